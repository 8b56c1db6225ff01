// The driver's side of the fetch benchmark: one query through unixODBC,
// fetched bound in rowsets of 100 (column-wise) or row by row with
// SQLGetData, as applications read results. Prints "rows seconds cpu-seconds
// rss-kB": the best elapsed time of the runs, the best processor time of the
// calling thread (which runs the query and the conversions, and is not
// disturbed by other work on a busy machine), and the resident memory read
// after the last run. Each run's text differs by a comment, so the database
// computes the rows every time instead of handing back a result it kept.
// Usage: fetch_bench <dsn> <bound|getdata> <rows> <query> [repeats]
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

long fetchGetData(SQLHSTMT statement)
{
    char buffer[512];
    SQLLEN indicator = 0;
    long rows = 0;
    for (;;) {
        SQLRETURN code = SQLFetch(statement);
        check(code, SQL_HANDLE_STMT, statement, "SQLFetch");
        if (code == SQL_NO_DATA)
            break;
        for (int c = 0; c < columnCount; ++c)
            check(SQLGetData(statement, c + 1, columns[c].cType, buffer, sizeof buffer, &indicator),
                  SQL_HANDLE_STMT, statement, "SQLGetData");
        ++rows;
    }
    return rows;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <dsn> <bound|getdata> <rows> <query> [repeats]\n", argv[0]);
        return 2;
    }
    std::string dsn = argv[1];
    bool bound = std::strcmp(argv[2], "bound") == 0;
    long expected = std::atol(argv[3]);
    std::string query = argv[4];
    int repeats = argc > 5 ? std::atoi(argv[5]) : 3;

    SQLHENV environment;
    SQLHDBC connection;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
    SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
    check(SQLConnect(connection, (SQLCHAR *)dsn.c_str(), SQL_NTS, nullptr, 0, nullptr, 0),
          SQL_HANDLE_DBC, connection, "SQLConnect");

    double best = 1e30, bestCpu = 1e30;
    for (int run = 0; run < repeats; ++run) {
        SQLHSTMT statement;
        SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
        std::string text = "/* run " + std::to_string(run) + " */ " + query;
        auto start = std::chrono::steady_clock::now();
        double startCpu = threadSeconds();
        check(SQLExecDirect(statement, (SQLCHAR *)text.c_str(), SQL_NTS), SQL_HANDLE_STMT,
              statement, "SQLExecDirect");
        long rows = bound ? fetchBound(statement) : fetchGetData(statement);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double cpu = threadSeconds() - startCpu;
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        if (rows != expected) {
            std::fprintf(stderr, "read %ld rows, expected %ld\n", rows, expected);
            return 1;
        }
        best = std::min(best, seconds);
        bestCpu = std::min(bestCpu, cpu);
    }
    std::printf("%ld %f %f %ld\n", expected, best, bestCpu, residentKilobytes());
    SQLDisconnect(connection);
    SQLFreeHandle(SQL_HANDLE_DBC, connection);
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
    return 0;
}
