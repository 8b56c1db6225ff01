// The fetch benchmark's runs: one query through unixODBC, fetched bound in
// rowsets of 100 (column-wise) or row by row with SQLGetData, as
// applications read results, and the same rows read in Java by FetchFloor in
// the driver's own virtual machine (the floor). The sides take turns within
// each repeat, so a busy spell of the machine, the collector or the
// processor's speed hits no side alone. Prints a line per side, "side rows
// seconds cpu-seconds rss-kB": the best elapsed time of the runs, the best
// processor time of the calling thread (which runs the query, the
// conversions and the floor's Java code), and the resident memory read after
// the last run. Each run's text differs by a comment, so the database
// computes the rows every time instead of handing back a result it kept.
// Usage: fetch_bench <dsn> <rows> <query> [repeats] [side,...]
// (sides: floor, bound, getdata; all three by default; char-pieces and
// wchar-pieces read the first column of each row with SQLGetData in pieces
// of 4096 bytes as SQL_C_CHAR or SQL_C_WCHAR, as PHP's odbc and DBD::ODBC
// read long values; char-rowset-pieces and wchar-rowset-pieces the same in
// rowsets of two rows with no column bound, where the fetch reads no value)
#include <jni.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr SQLULEN rowsetSize = 100;

void check(SQLRETURN code, SQLSMALLINT type, SQLHANDLE handle, const char *what)
{
    if (SQL_SUCCEEDED(code) || code == SQL_NO_DATA)
        return;
    SQLCHAR state[6] = {0}, message[512] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length);
    std::fprintf(stderr, "%s failed: %s %s\n", what, state, message);
    std::exit(1);
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// The eight columns as an application binds them: integer, big integer,
// decimal, double, short text, long text, date, timestamp.
struct Column {
    SQLSMALLINT cType;
    SQLLEN size;
};
const Column columns[] = {
    {SQL_C_SLONG, sizeof(SQLINTEGER)},
    {SQL_C_SBIGINT, sizeof(SQLBIGINT)},
    {SQL_C_DOUBLE, sizeof(double)},
    {SQL_C_DOUBLE, sizeof(double)},
    {SQL_C_WCHAR, 64},
    {SQL_C_WCHAR, 512},
    {SQL_C_TYPE_DATE, sizeof(SQL_DATE_STRUCT)},
    {SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT)},
};
constexpr int columnCount = sizeof columns / sizeof columns[0];

long fetchBound(SQLHSTMT statement)
{
    std::vector<std::vector<char>> buffers;
    std::vector<std::vector<SQLLEN>> indicators(columnCount, std::vector<SQLLEN>(rowsetSize));
    for (int c = 0; c < columnCount; ++c)
        buffers.emplace_back(columns[c].size * rowsetSize);
    SQLULEN fetched = 0;
    std::vector<SQLUSMALLINT> status(rowsetSize);
    check(SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)rowsetSize, 0),
          SQL_HANDLE_STMT, statement, "SQL_ATTR_ROW_ARRAY_SIZE");
    check(SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0), SQL_HANDLE_STMT,
          statement, "SQL_ATTR_ROWS_FETCHED_PTR");
    check(SQLSetStmtAttr(statement, SQL_ATTR_ROW_STATUS_PTR, status.data(), 0), SQL_HANDLE_STMT,
          statement, "SQL_ATTR_ROW_STATUS_PTR");
    for (int c = 0; c < columnCount; ++c)
        check(SQLBindCol(statement, c + 1, columns[c].cType, buffers[c].data(), columns[c].size,
                         indicators[c].data()),
              SQL_HANDLE_STMT, statement, "SQLBindCol");
    long rows = 0;
    for (;;) {
        SQLRETURN code = SQLFetch(statement);
        check(code, SQL_HANDLE_STMT, statement, "SQLFetch");
        if (code == SQL_NO_DATA)
            break;
        rows += (long)fetched;
    }
    return rows;
}

// Fetches row by row until SQL_NO_DATA, reading each row with `read`;
// answers the number of rows.
template <class Read>
long eachRow(SQLHSTMT statement, Read read)
{
    long rows = 0;
    for (;;) {
        SQLRETURN code = SQLFetch(statement);
        check(code, SQL_HANDLE_STMT, statement, "SQLFetch");
        if (code == SQL_NO_DATA)
            return rows;
        read();
        ++rows;
    }
}

long fetchGetData(SQLHSTMT statement)
{
    char buffer[512];
    SQLLEN indicator = 0;
    return eachRow(statement, [&] {
        for (int c = 0; c < columnCount; ++c)
            check(SQLGetData(statement, c + 1, columns[c].cType, buffer, sizeof buffer, &indicator),
                  SQL_HANDLE_STMT, statement, "SQLGetData");
    });
}

// Reads the first column of every row (of the first row of every rowset of
// `rowset` rows) in pieces of 4096 bytes until SQL_NO_DATA; the pieces must
// add up to the length the first one reported.
long fetchPieces(SQLHSTMT statement, SQLSMALLINT cType, SQLULEN rowset)
{
    check(SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)rowset, 0),
          SQL_HANDLE_STMT, statement, "SQL_ATTR_ROW_ARRAY_SIZE");
    constexpr SQLLEN pieceBytes = 4096;
    const SQLLEN terminator = cType == SQL_C_WCHAR ? 2 : 1;
    char piece[pieceBytes];
    return eachRow(statement, [&] {
        SQLLEN announced = -1, read = 0, indicator = 0;
        SQLRETURN code;
        while ((code = SQLGetData(statement, 1, cType, piece, pieceBytes, &indicator)) !=
               SQL_NO_DATA) {
            check(code, SQL_HANDLE_STMT, statement, "SQLGetData");
            if (announced < 0)
                announced = indicator;
            read += code == SQL_SUCCESS_WITH_INFO ? pieceBytes - terminator : indicator;
        }
        if (read != announced) {
            std::fprintf(stderr, "pieces add up to %ld bytes, the value has %ld\n", (long)read,
                         (long)announced);
            std::exit(1);
        }
    });
}

// The floor, read by FetchFloor in the virtual machine the driver started
// (CLASSPATH names its jar).
class Floor {
public:
    Floor()
    {
        JavaVM *machine = nullptr;
        jsize count = 0;
        if (JNI_GetCreatedJavaVMs(&machine, 1, &count) != JNI_OK || count != 1)
            fail("the driver started no Java virtual machine");
        if (machine->AttachCurrentThread(reinterpret_cast<void **>(&env), nullptr) != JNI_OK)
            fail("cannot attach to the Java virtual machine");
        jclass type = env->FindClass("FetchFloor");
        check("FetchFloor (is its jar on CLASSPATH?)");
        readMethod = env->GetMethodID(type, "read", "(Ljava/lang/String;)J");
        check("FetchFloor.read");
        jobject floor = env->NewObject(type, env->GetMethodID(type, "<init>", "()V"));
        check("new FetchFloor");
        floorObject = env->NewGlobalRef(floor);
        env->DeleteLocalRef(floor);
        env->DeleteLocalRef(type);
    }

    long read(const std::string &query)
    {
        jstring text = env->NewStringUTF(query.c_str());
        jlong rows = env->CallLongMethod(floorObject, readMethod, text);
        check("FetchFloor.read");
        env->DeleteLocalRef(text);
        return (long)rows;
    }

private:
    [[noreturn]] static void fail(const char *what)
    {
        std::fprintf(stderr, "floor: %s\n", what);
        std::exit(1);
    }

    void check(const char *what)
    {
        if (!env->ExceptionCheck())
            return;
        env->ExceptionDescribe();
        fail(what);
    }

    JNIEnv *env = nullptr;
    jmethodID readMethod = nullptr;
    jobject floorObject = nullptr;
};

struct Side {
    std::string name;
    double best = 1e30, bestCpu = 1e30;
};

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <dsn> <rows> <query> [repeats] [side,...]\n", argv[0]);
        return 2;
    }
    std::string dsn = argv[1];
    long expected = std::atol(argv[2]);
    std::string query = argv[3];
    int repeats = argc > 4 ? std::atoi(argv[4]) : 3;
    std::vector<Side> sides;
    std::istringstream names(argc > 5 ? argv[5] : "floor,bound,getdata");
    for (std::string name; std::getline(names, name, ',');) {
        const char *known[] = {"floor", "bound", "getdata", "char-pieces", "wchar-pieces",
                               "char-rowset-pieces", "wchar-rowset-pieces"};
        if (std::find(std::begin(known), std::end(known), name) == std::end(known)) {
            std::fprintf(stderr, "unknown side %s (floor, bound, getdata, char-pieces, "
                                 "wchar-pieces, char-rowset-pieces or wchar-rowset-pieces)\n",
                         name.c_str());
            return 2;
        }
        sides.push_back({name});
    }

    // SQL_C_CHAR text in the code set of the environment's locale.
    std::setlocale(LC_CTYPE, "");
    SQLHENV environment;
    SQLHDBC connection;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
    SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
    check(SQLConnect(connection, (SQLCHAR *)dsn.c_str(), SQL_NTS, nullptr, 0, nullptr, 0),
          SQL_HANDLE_DBC, connection, "SQLConnect");
    bool anyFloor = std::any_of(sides.begin(), sides.end(),
                                [](const Side &side) { return side.name == "floor"; });
    std::unique_ptr<Floor> floor = anyFloor ? std::make_unique<Floor>() : nullptr;

    int textNumber = 0;
    for (int run = 0; run < repeats; ++run) {
        for (Side &side : sides) {
            std::string text = "/* run " + std::to_string(textNumber++) + " */ " + query;
            SQLHSTMT statement = SQL_NULL_HSTMT;
            if (side.name != "floor")
                SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
            auto start = std::chrono::steady_clock::now();
            double startCpu = threadSeconds();
            long rows;
            if (side.name == "floor") {
                rows = floor->read(text);
            } else {
                check(SQLExecDirect(statement, (SQLCHAR *)text.c_str(), SQL_NTS), SQL_HANDLE_STMT,
                      statement, "SQLExecDirect");
                if (side.name == "bound")
                    rows = fetchBound(statement);
                else if (side.name == "getdata")
                    rows = fetchGetData(statement);
                else
                    rows = fetchPieces(statement, side.name[0] == 'c' ? SQL_C_CHAR : SQL_C_WCHAR,
                                       side.name.find("rowset") != std::string::npos ? 2 : 1);
            }
            double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            double cpu = threadSeconds() - startCpu;
            if (statement != SQL_NULL_HSTMT)
                SQLFreeHandle(SQL_HANDLE_STMT, statement);
            if (rows != expected) {
                std::fprintf(stderr, "%s read %ld rows, expected %ld\n", side.name.c_str(), rows,
                             expected);
                return 1;
            }
            side.best = std::min(side.best, seconds);
            side.bestCpu = std::min(side.bestCpu, cpu);
        }
    }
    long resident = residentKilobytes();
    for (const Side &side : sides)
        std::printf("%s %ld %f %f %ld\n", side.name.c_str(), expected, side.best, side.bestCpu,
                    resident);
    SQLDisconnect(connection);
    SQLFreeHandle(SQL_HANDLE_DBC, connection);
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
    return 0;
}
