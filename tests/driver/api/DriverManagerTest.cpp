// The driver as applications reach it: through unixODBC, with the ANSI calls
// the Driver Manager turns into the driver's wide ones.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "DefaultCTypeCheck.h"
#include "GetDataCheck.h"
#include "OdbcIni.h"
#include "PutDataCheck.h"
#include "RowCountCheck.h"
#include "TestText.h"

namespace {

struct Diagnostic {
    std::string state;
    SQLINTEGER native = 0;
    std::string message;
};

Diagnostic firstRecord(SQLSMALLINT type, SQLHANDLE handle)
{
    SQLCHAR state[6] = {0}, message[1024] = {0};
    Diagnostic d;
    SQLSMALLINT length;
    if (SQLGetDiagRec(type, handle, 1, state, &d.native, message, sizeof message, &length) ==
        SQL_NO_DATA)
        return {"(none)", 0, ""};
    d.state = (char *)state;
    d.message = (char *)message;
    return d;
}

// Data sources beyond the common ones, for the failures a data source can cause.
const std::string extraDataSources = loginDataSource("QvBadPassword", "wrong") +
                                     "[QvInjection]\n"
                                     "Driver=Orvex QV ODBC Driver\n"
                                     "ZEV_HOSTNAME=localhost;ZEV_OSUSER=admin\n"
                                     "ZEV_PROTOCOL=TovoLogin\n"
                                     "\n"
                                     "[QvDriverCopy]\n"
                                     "Driver=" QVODBC_DRIVER_COPY_PATH "\n"
                                     "\n";

class DriverManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ini = new OdbcIni(extraDataSources); }
    static void TearDownTestSuite() { delete ini; }

    void SetUp() override
    {
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env));
        ASSERT_EQ(SQL_SUCCESS,
                  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc));
    }
    void TearDown() override
    {
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }

    SQLRETURN connect(const char *dsn, const char *user = "", const char *password = "")
    {
        return SQLConnect(dbc, (SQLCHAR *)dsn, SQL_NTS, (SQLCHAR *)user, SQL_NTS,
                          (SQLCHAR *)password, SQL_NTS);
    }
    // A statement on the connection to the demo database.
    void openStatement(SQLHSTMT &stmt)
    {
        ASSERT_TRUE(SQL_SUCCEEDED(connect("QvDemo"))) << firstRecord(SQL_HANDLE_DBC, dbc).message;
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt));
    }

    // Runs checks that the tests on the driver's own exports share, on the
    // demo database in a UTF-8 locale (their narrow text is UTF-8).
    template <class Checks>
    void onDemoInUtf8(Checks checks)
    {
        Utf8Locale utf8;
        if (!utf8.ok)
            GTEST_SKIP() << "no C.UTF-8 locale";
        ASSERT_TRUE(SQL_SUCCEEDED(connect("QvDemo"))) << firstRecord(SQL_HANDLE_DBC, dbc).message;
        checks();
        EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
    }

    static OdbcIni *ini;
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
};

OdbcIni *DriverManagerTest::ini = nullptr;

TEST_F(DriverManagerTest, ConnectsToTheDemoDatabaseAndDisconnects)
{
    SQLRETURN rc = connect("QvDemo");
    ASSERT_TRUE(SQL_SUCCEEDED(rc)) << firstRecord(SQL_HANDLE_DBC, dbc).state << " "
                                   << firstRecord(SQL_HANDLE_DBC, dbc).message;
    SQLUINTEGER autoCommit = 7;
    EXPECT_EQ(SQL_SUCCESS, SQLGetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, &autoCommit, 0, nullptr));
    EXPECT_EQ(SQL_AUTOCOMMIT_ON, autoCommit);
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}

// What an application with autocommit off does (pyodbc by default): the
// driver keeps committing each statement, says so once, and commit and
// rollback succeed.
TEST_F(DriverManagerTest, AutocommitOffThenCommitAndRollback)
{
    ASSERT_TRUE(SQL_SUCCEEDED(connect("QvDemo"))) << firstRecord(SQL_HANDLE_DBC, dbc).message;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO,
              SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0));
    EXPECT_EQ("01S02", firstRecord(SQL_HANDLE_DBC, dbc).state);
    EXPECT_EQ(SQL_SUCCESS, SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT));
    EXPECT_EQ(SQL_SUCCESS, SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK));
    EXPECT_EQ(SQL_SUCCESS, SQLEndTran(SQL_HANDLE_ENV, env, SQL_COMMIT));
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}

// unixODBC reads the version back from the driver and warns on every
// connect when the two differ.
TEST_F(DriverManagerTest, Odbc2ApplicationConnectsWithoutAWarning)
{
    SQLHENV env2 = nullptr;
    SQLHDBC dbc2 = nullptr;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env2));
    ASSERT_EQ(SQL_SUCCESS, SQLSetEnvAttr(env2, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC2, 0));
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, env2, &dbc2));
    EXPECT_EQ(SQL_SUCCESS, SQLConnect(dbc2, (SQLCHAR *)"QvDemo", SQL_NTS, nullptr, 0, nullptr, 0))
        << firstRecord(SQL_HANDLE_DBC, dbc2).state << " " << firstRecord(SQL_HANDLE_DBC, dbc2).message;
    EXPECT_EQ(SQL_SUCCESS, SQLTransact(env2, dbc2, SQL_COMMIT));
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc2));
    SQLFreeHandle(SQL_HANDLE_DBC, dbc2);
    SQLFreeHandle(SQL_HANDLE_ENV, env2);
}

TEST_F(DriverManagerTest, ConnectsWithTheLoginProtocol)
{
    SQLRETURN rc = connect("QvLogin");
    ASSERT_TRUE(SQL_SUCCEEDED(rc)) << firstRecord(SQL_HANDLE_DBC, dbc).state << " "
                                   << firstRecord(SQL_HANDLE_DBC, dbc).message;
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}

TEST_F(DriverManagerTest, WrongPasswordIsRefusedWithTheDatabasesDiagnostic)
{
    EXPECT_EQ(SQL_ERROR, connect("QvBadPassword"));
    Diagnostic d = firstRecord(SQL_HANDLE_DBC, dbc);
    EXPECT_EQ("28000", d.state);
    // The database's own words reach the application.
    EXPECT_NE(std::string::npos, d.message.find("password")) << d.message;
    // The handle stays usable: the right data source connects afterwards.
    EXPECT_TRUE(SQL_SUCCEEDED(connect("QvDemo")));
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}

TEST_F(DriverManagerTest, ValueThatWouldAddKeysIsRefused)
{
    EXPECT_EQ(SQL_ERROR, connect("QvInjection"));
    Diagnostic d = firstRecord(SQL_HANDLE_DBC, dbc);
    EXPECT_EQ("08001", d.state);
    EXPECT_NE(std::string::npos, d.message.find("ZEV_HOSTNAME")) << d.message;
}

// A rowset loop as applications write it: the row count and status array
// set before the query runs, bound columns, fetches to the end.
TEST_F(DriverManagerTest, RowsetAttributesSetBeforeTheQuery)
{
    ASSERT_TRUE(SQL_SUCCEEDED(connect("QvDemo"))) << firstRecord(SQL_HANDLE_DBC, dbc).message;
    SQLHSTMT stmt = nullptr;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt));
    SQLULEN fetched = 99;
    SQLUSMALLINT status[4] = {99, 99, 99, 99};
    SQLINTEGER values[4] = {0};
    SQLLEN indicators[4] = {0};
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)4, 0));
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0));
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, status, 0));
    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_SLONG, values, 0, indicators));
    ASSERT_EQ(SQL_SUCCESS,
              SQLExecDirect(stmt, (SQLCHAR *)"select \"X\" from system_range(1, 6)", SQL_NTS));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt)) << firstRecord(SQL_HANDLE_STMT, stmt).message;
    EXPECT_EQ(4u, fetched);
    EXPECT_EQ(4, values[3]);
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(2u, fetched);
    EXPECT_EQ(6, values[1]);
    EXPECT_EQ(SQL_ROW_SUCCESS, status[1]);
    EXPECT_EQ(SQL_ROW_NOROW, status[2]);
    EXPECT_EQ(SQL_NO_DATA, SQLFetch(stmt));
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}

// The states applications read through unixODBC for calls that cannot be
// done: no cursor, a bad size, an implementation row descriptor changed, a
// closed connection.
TEST_F(DriverManagerTest, StatesOfCallsThatCannotBeDone)
{
    ASSERT_TRUE(SQL_SUCCEEDED(connect("QvDemo"))) << firstRecord(SQL_HANDLE_DBC, dbc).message;
    SQLHSTMT stmt = nullptr;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt));
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(stmt, (SQLCHAR *)"create table dm_states (id integer)", SQL_NTS));
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(stmt, (SQLCHAR *)"insert into dm_states values (1)", SQL_NTS));
    EXPECT_EQ(SQL_ERROR, SQLFetch(stmt));
    EXPECT_EQ("24000", firstRecord(SQL_HANDLE_STMT, stmt).state);
    EXPECT_EQ(SQL_ERROR, SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)0, 0));
    EXPECT_EQ("HY024", firstRecord(SQL_HANDLE_STMT, stmt).state);
    EXPECT_EQ(SQL_ERROR, SQLSetStmtAttr(stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)0, 0));
    EXPECT_EQ("HY024", firstRecord(SQL_HANDLE_STMT, stmt).state);

    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(stmt, (SQLCHAR *)"select id from dm_states", SQL_NTS));
    SQLHDESC ird = nullptr;
    ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(stmt, SQL_ATTR_IMP_ROW_DESC, &ird, 0, nullptr));
    EXPECT_EQ(SQL_ERROR, SQLSetDescField(ird, 1, SQL_DESC_TYPE, (SQLPOINTER)SQL_DOUBLE, 0));
    EXPECT_EQ("HY016", firstRecord(SQL_HANDLE_DESC, ird).state);
    SQLCloseCursor(stmt);
    SQLExecDirect(stmt, (SQLCHAR *)"drop table dm_states", SQL_NTS);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);

    ASSERT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
    EXPECT_EQ(SQL_ERROR, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt));
    EXPECT_EQ("08003", firstRecord(SQL_HANDLE_DBC, dbc).state);
    EXPECT_EQ(SQL_ERROR, SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT));
    EXPECT_EQ("08003", firstRecord(SQL_HANDLE_DBC, dbc).state);
}

// unixODBC 2.3.11 puts its cursor library between the application and the
// driver when asked (PHP's PDO asks for it where needed, and the forward-only
// driver needs it), and then hands the driver's wide functions the cursor
// library's own handles. The driver answers SQL_INVALID_HANDLE to those calls
// instead of taking the structure for one of its objects; with the driver's
// cursor every call works.
TEST_F(DriverManagerTest, CursorLibraryHandlesAreRefusedNotUsed)
{
    struct Case {
        const char *name;
        SQLULEN cursors;
        SQLRETURN answer;  // of the calls that reach the driver with a handle
    } cases[] = {{"cursor library where needed", SQL_CUR_USE_IF_NEEDED, SQL_INVALID_HANDLE},
                 {"cursor library always", SQL_CUR_USE_ODBC, SQL_INVALID_HANDLE},
                 {"the driver's cursor", SQL_CUR_USE_DRIVER, SQL_SUCCESS}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SQL_SUCCESS,
                  SQLSetConnectAttr(dbc, SQL_ATTR_ODBC_CURSORS, (SQLPOINTER)c.cursors, 0));
        ASSERT_EQ(SQL_SUCCESS, connect("QvDemo")) << firstRecord(SQL_HANDLE_DBC, dbc).message;
        SQLCHAR name[32] = {0};
        SQLSMALLINT length = 0;
        EXPECT_EQ(c.answer, SQLGetInfo(dbc, SQL_DBMS_NAME, name, sizeof name, &length));
        EXPECT_EQ(c.answer == SQL_SUCCESS ? "H2" : "", std::string((char *)name));
        // The refusal leaves no record: there is no handle to keep one on.
        EXPECT_EQ("(none)", firstRecord(SQL_HANDLE_DBC, dbc).state);

        SQLHSTMT stmt = nullptr;
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt));
        EXPECT_EQ(c.answer, SQLExecDirect(stmt, (SQLCHAR *)"select 1", SQL_NTS));
        // Without a query that ran, unixODBC itself refuses the fetch.
        EXPECT_EQ(c.answer == SQL_SUCCESS ? SQL_SUCCESS : SQL_ERROR, SQLFetch(stmt));
        EXPECT_EQ(c.answer == SQL_SUCCESS ? "(none)" : "HY010", firstRecord(SQL_HANDLE_STMT, stmt).state);
        EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, stmt));
        EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
    }
}

// Values in pieces as PHP's PDO and C programs move them through unixODBC:
// the call after the last piece answers SQL_NO_DATA with a length of 0; a
// change of C type starts the value again; a character split between two
// SQLPutData pieces arrives whole; codes ODBC does not define are refused.
TEST_F(DriverManagerTest, ValuesInPieces)
{
    Utf8Locale utf8;
    if (!utf8.ok)
        GTEST_SKIP() << "no C.UTF-8 locale";
    SQLHSTMT stmt = nullptr;
    ASSERT_NO_FATAL_FAILURE(openStatement(stmt));

    // PDO reads a 300-character text in pieces of 256 bytes.
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(stmt, (SQLCHAR *)"select repeat('abcdefghij', 30), 'a' || char(233) || 'bcd'", SQL_NTS));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    char piece[256];
    SQLLEN length = 0;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLGetData(stmt, 1, SQL_C_CHAR, piece, sizeof piece, &length));
    EXPECT_EQ(300, length);
    EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_CHAR, piece, sizeof piece, &length));
    EXPECT_EQ(45, length);
    length = 12345;
    EXPECT_EQ(SQL_NO_DATA, SQLGetData(stmt, 1, SQL_C_CHAR, piece, sizeof piece, &length));
    EXPECT_EQ(0, length);
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLGetData(stmt, 2, SQL_C_CHAR, piece, 3, &length));
    EXPECT_STREQ("a\xc3", piece);
    SQLWCHAR wide[4];
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLGetData(stmt, 2, SQL_C_WCHAR, wide, sizeof wide, &length));
    EXPECT_EQ(10, length);
    EXPECT_EQ((SQLWCHAR)u'a', wide[0]);
    EXPECT_EQ((SQLWCHAR)u'\u00e9', wide[1]);
    SQLCloseCursor(stmt);

    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(stmt, (SQLCHAR *)"create table dm_pieces (t varchar(20))", SQL_NTS));
    ASSERT_EQ(SQL_SUCCESS, SQLPrepare(stmt, (SQLCHAR *)"insert into dm_pieces values (?)", SQL_NTS));
    SQLLEN atExec = SQL_LEN_DATA_AT_EXEC(0);
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 20, 0, (SQLPOINTER)1, 0, &atExec);
    SQLPOINTER token = nullptr;
    char first[] = "a\xc3", second[] = "\xa9" "b";
    // A refused piece ends the execution.
    ASSERT_EQ(SQL_NEED_DATA, SQLExecute(stmt));
    ASSERT_EQ(SQL_NEED_DATA, SQLParamData(stmt, &token));
    EXPECT_EQ(SQL_ERROR, SQLPutData(stmt, first, -4));
    EXPECT_EQ("HY090", firstRecord(SQL_HANDLE_STMT, stmt).state);
    ASSERT_EQ(SQL_NEED_DATA, SQLExecute(stmt));
    ASSERT_EQ(SQL_NEED_DATA, SQLParamData(stmt, &token));
    ASSERT_EQ(SQL_SUCCESS, SQLPutData(stmt, first, 2));
    ASSERT_EQ(SQL_SUCCESS, SQLPutData(stmt, second, 2));
    ASSERT_EQ(SQL_SUCCESS, SQLParamData(stmt, &token)) << firstRecord(SQL_HANDLE_STMT, stmt).message;
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(stmt, (SQLCHAR *)"select t from dm_pieces", SQL_NTS));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_CHAR, piece, sizeof piece, &length));
    EXPECT_STREQ("a\xc3\xa9" "b", piece);
    SQLCloseCursor(stmt);

    struct Binding {
        const char *name;
        SQLSMALLINT direction, cType, sqlType;
        const char *state;
    } bindings[] = {
        {"DirectionOfNoKind", 77, SQL_C_CHAR, SQL_VARCHAR, "HY105"},
        {"SqlTypeOfNoKind", SQL_PARAM_INPUT, SQL_C_CHAR, 9999, "HY004"},
    };
    for (const Binding &b : bindings) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(SQL_ERROR, SQLBindParameter(stmt, 1, b.direction, b.cType, b.sqlType, 20, 0,
                                              piece, sizeof piece, &length));
        EXPECT_EQ(b.state, firstRecord(SQL_HANDLE_STMT, stmt).state);
    }
    SQLExecDirect(stmt, (SQLCHAR *)"drop table dm_pieces", SQL_NTS);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}

// The sequences of pieces the driver's own tests send: unixODBC refuses
// SQL_NULL_DATA after a piece and a null pointer with a length itself, and
// goes on with the execution.
TEST_F(DriverManagerTest, SequencesOfPiecesAreAnsweredAsOdbcSays)
{
    onDemoInUtf8([&] { checkPutDataSequences(dbc, "dm_piece_values", true); });
}

// SQL_C_DEFAULT through unixODBC, which hands it to the driver unchanged.
TEST_F(DriverManagerTest, DefaultCTypeIsOdbcsDefaultOfTheSqlType)
{
    onDemoInUtf8([&] { checkDefaultCTypes(dbc, "dm_default_ctypes", true); });
}

// Where SQLGetData is in a row's values, and where each value ends, through
// unixODBC, which hands SQLGetData to the driver unchanged.
TEST_F(DriverManagerTest, GetDataPositionsAndEnds)
{
    onDemoInUtf8([&] {
        checkGetDataPositions(dbc);
        checkBoundWithoutRoom(dbc);
        checkIntervalThroughSetDescRec(dbc);
    });
}

TEST_F(DriverManagerTest, RefreshPositionsTheCursor)
{
    onDemoInUtf8([&] { checkRefreshPositions(dbc); });
}

// LibreOffice Base stores an empty text so: no data pointer, no buffer, a
// length of 0, as SQL_C_CHAR or SQL_C_WCHAR. The row holds '', not NULL.
TEST_F(DriverManagerTest, EmptyTextBoundAsEditingToolsBindIt)
{
    SQLHSTMT stmt = nullptr;
    ASSERT_NO_FATAL_FAILURE(openStatement(stmt));
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(stmt, (SQLCHAR *)"create table dm_empty (id integer, t varchar(10))", SQL_NTS));
    ASSERT_EQ(SQL_SUCCESS, SQLPrepare(stmt, (SQLCHAR *)"insert into dm_empty values (?, ?)", SQL_NTS));
    SQLINTEGER id = 0;
    SQLLEN idLength = 0, length = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, &idLength));
    for (SQLSMALLINT cType : {SQL_C_CHAR, SQL_C_WCHAR}) {
        SCOPED_TRACE(cType);
        ++id;
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, cType, cType == SQL_C_CHAR ? SQL_VARCHAR : SQL_WVARCHAR,
                                                10, 0, nullptr, 0, &length));
        EXPECT_EQ(SQL_SUCCESS, SQLExecute(stmt)) << firstRecord(SQL_HANDLE_STMT, stmt).message;
    }
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(stmt, (SQLCHAR *)"select t from dm_empty order by id", SQL_NTS));
    for (int row = 1; row <= 2; ++row) {
        SCOPED_TRACE(row);
        char text[4] = "x";
        SQLLEN textLength = 99;
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
        ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_CHAR, text, sizeof text, &textLength));
        EXPECT_EQ(0, textLength);
        EXPECT_STREQ("", text);
    }
    EXPECT_EQ(SQL_NO_DATA, SQLFetch(stmt));
    SQLCloseCursor(stmt);
    SQLExecDirect(stmt, (SQLCHAR *)"drop table dm_empty", SQL_NTS);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}

// The loop that ODBC's reference shows for SQLGetData: read pieces into a
// buffer until SQL_NO_DATA, taking a whole buffer (less its terminator) from
// a cut piece and the length from the last one. `Unit` is the C type's
// character unit. Answers the joined value; `null` tells a NULL, and `calls`
// counts the calls that handed out data.
template <class Unit>
std::basic_string<Unit> referenceLoop(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType,
                                      int &calls, bool &null)
{
    Unit buffer[4096 / sizeof(Unit)];
    SQLLEN length = 0;
    SQLRETURN rc;
    std::basic_string<Unit> value;
    calls = 0;
    null = false;
    while ((rc = SQLGetData(stmt, column, cType, buffer, sizeof buffer, &length)) != SQL_NO_DATA) {
        if (!SQL_SUCCEEDED(rc) || ++calls > 1000)
            break;
        if (length == SQL_NULL_DATA) {
            null = true;
            break;
        }
        SQLLEN units = length == SQL_NO_TOTAL || length >= (SQLLEN)sizeof buffer
                           ? (SQLLEN)(sizeof buffer / sizeof(Unit)) - 1
                           : length / (SQLLEN)sizeof(Unit);
        value.append(buffer, (std::size_t)units);
    }
    return value;
}

TEST_F(DriverManagerTest, ReferenceGetDataLoopEndsOnEveryValue)
{
    Utf8Locale utf8;
    if (!utf8.ok)
        GTEST_SKIP() << "no C.UTF-8 locale";
    SQLHSTMT stmt = nullptr;
    ASSERT_NO_FATAL_FAILURE(openStatement(stmt));
    auto exec = [&](const char *sql) { return SQLExecDirect(stmt, (SQLCHAR *)sql, SQL_NTS); };
    // 110,000 characters, 120,000 bytes in UTF-8.
    std::u16string longWide;
    for (int i = 0; i < 10000; ++i)
        longWide += u"0123456789\u00e9";
    std::string longNarrow;
    for (int i = 0; i < 10000; ++i)
        longNarrow += "0123456789\xc3\xa9";
    struct Case {
        const char *name;
        bool null;
        std::string narrow;
        std::u16string wide;
        int calls;  // the narrow and the wide loop's calls that hand out data
    } cases[] = {
        {"Empty", false, "", u"", 1},
        {"Short", false, "abc\xc3\xa9", u"abc\u00e9", 1},
        {"Long", false, longNarrow, longWide, -1},
        {"Null", true, "", u"", 1},
    };
    ASSERT_EQ(SQL_SUCCESS, exec("create table dm_reference_loop (k integer, v varchar(200000))"));
    ASSERT_EQ(SQL_SUCCESS, exec("insert into dm_reference_loop values (1, ''), (2, 'abc' || char(233)),"
                                " (3, repeat('0123456789' || char(233), 10000)), (4, null)"));
    ASSERT_EQ(SQL_SUCCESS, exec("select v from dm_reference_loop order by k"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
        int calls = 0;
        bool null = false;
        // The same value in both C types: another C type starts it again.
        EXPECT_EQ(c.narrow, referenceLoop<char>(stmt, 1, SQL_C_CHAR, calls, null));
        EXPECT_EQ(c.null, null);
        if (c.calls > 0)
            EXPECT_EQ(c.calls, calls) << "SQL_C_CHAR";
        EXPECT_TRUE(c.wide == referenceLoop<char16_t>(stmt, 1, SQL_C_WCHAR, calls, null));
        EXPECT_EQ(c.null, null);
        if (c.calls > 0)
            EXPECT_EQ(c.calls, calls) << "SQL_C_WCHAR";
    }
    EXPECT_EQ(SQL_NO_DATA, SQLFetch(stmt));
    SQLCloseCursor(stmt);
    exec("drop table dm_reference_loop");
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}

}  // namespace

// A bound fetch reads its rows through a Java class the driver defines in the
// virtual machine, which one process shares: a second copy of the driver in
// the process finds the class defined by the first and uses it.
TEST_F(DriverManagerTest, BoundFetchThroughTwoCopiesOfTheDriver)
{
    SQLHDBC second = nullptr;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, env, &second));
    ASSERT_TRUE(SQL_SUCCEEDED(connect("QvDemo"))) << firstRecord(SQL_HANDLE_DBC, dbc).message;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLConnect(second, (SQLCHAR *)"QvDriverCopy", SQL_NTS, nullptr, 0,
                                         nullptr, 0)))
        << firstRecord(SQL_HANDLE_DBC, second).message;
    for (SQLHDBC connection : {dbc, second}) {
        SQLHSTMT stmt = nullptr;
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, connection, &stmt));
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(stmt, (SQLCHAR *)"select \"X\" from system_range(1, 3)",
                                             SQL_NTS));
        SQLINTEGER values[3] = {0};
        SQLLEN indicators[3] = {0};
        SQLULEN fetched = 0;
        SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)3, 0);
        SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_SLONG, values, 0, indicators));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt)) << firstRecord(SQL_HANDLE_STMT, stmt).message;
        EXPECT_EQ(3u, fetched);
        EXPECT_EQ(1, values[0]);
        EXPECT_EQ(3, values[2]);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(connection));
    }
    SQLFreeHandle(SQL_HANDLE_DBC, second);
}

// Bookmarks as unixODBC passes them on, and what the driver says of them:
// bookmarks that last while the cursor is open, no bookmark fetches (the
// cursor is forward-only) and no bulk operations, which unixODBC then
// answers itself.
TEST_F(DriverManagerTest, BookmarksAndWhatTheDriverSaysOfThem)
{
    ASSERT_TRUE(SQL_SUCCEEDED(connect("QvDemo"))) << firstRecord(SQL_HANDLE_DBC, dbc).message;
    SQLUINTEGER persistence = 0, attributes = 0, directions = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetInfo(dbc, SQL_BOOKMARK_PERSISTENCE, &persistence, 0, nullptr));
    EXPECT_EQ((SQLUINTEGER)SQL_BP_SCROLL, persistence);
    EXPECT_EQ(SQL_SUCCESS, SQLGetInfo(dbc, SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, &attributes, 0, nullptr));
    EXPECT_EQ(0u, attributes & (SQL_CA1_BOOKMARK | SQL_CA1_BULK_FETCH_BY_BOOKMARK));
    EXPECT_EQ(SQL_SUCCESS, SQLGetInfo(dbc, SQL_FETCH_DIRECTION, &directions, 0, nullptr));
    EXPECT_EQ(0u, directions & SQL_FD_FETCH_BOOKMARK);
    SQLUSMALLINT bulk = SQL_TRUE;
    EXPECT_EQ(SQL_SUCCESS, SQLGetFunctions(dbc, SQL_API_SQLBULKOPERATIONS, &bulk));
    EXPECT_EQ(SQL_FALSE, bulk);

    SQLHSTMT stmt = nullptr;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt));
    ASSERT_EQ(SQL_SUCCESS,
              SQLSetStmtAttr(stmt, SQL_ATTR_USE_BOOKMARKS, (SQLPOINTER)SQL_UB_VARIABLE, 0));
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(stmt, (SQLCHAR *)"select \"X\" from system_range(1, 4)",
                                         SQL_NTS));
    SQLULEN bookmarks[2] = {0};
    SQLLEN lengths[2] = {0};
    SQLULEN fetched = 0;
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)2, 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 0, SQL_C_VARBOOKMARK, bookmarks, sizeof(SQLULEN), lengths));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(SQL_ERROR, SQLBulkOperations(stmt, SQL_FETCH_BY_BOOKMARK));
    EXPECT_EQ("IM001", firstRecord(SQL_HANDLE_STMT, stmt).state);
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt)) << firstRecord(SQL_HANDLE_STMT, stmt).message;
    EXPECT_EQ(3u, bookmarks[0]);
    EXPECT_EQ(4u, bookmarks[1]);
    SQLULEN bookmark = 0;
    SQLLEN length = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLSetPos(stmt, 2, SQL_POSITION, SQL_LOCK_NO_CHANGE));
    ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, 0, SQL_C_VARBOOKMARK, &bookmark, sizeof bookmark, &length));
    EXPECT_EQ(4u, bookmark);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}

// A statement handle reused as C applications reuse it through unixODBC:
// columns bound after a closed query or an insert are filled by the next
// query's fetch; a parameter without a value, or a call with an unbound
// marker among its parameters, answers 07002 and runs nothing; a rowset that
// fails at a row marks that row and the ones after it.
TEST_F(DriverManagerTest, ReusedStatementHandle)
{
    ASSERT_TRUE(SQL_SUCCEEDED(connect("QvDemo"))) << firstRecord(SQL_HANDLE_DBC, dbc).message;
    SQLHSTMT stmt = nullptr;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt));
    auto exec = [&](const char *sql) { return SQLExecDirect(stmt, (SQLCHAR *)sql, SQL_NTS); };

    ASSERT_EQ(SQL_SUCCESS, exec("select comp from zzent171 order by comp"));
    ASSERT_EQ(SQL_SUCCESS, SQLFreeStmt(stmt, SQL_CLOSE));
    ASSERT_EQ(SQL_SUCCESS, exec("create table dm_reuse (id integer)"));
    SQLINTEGER comp = 0;
    SQLCHAR name[32] = "";
    SQLLEN compLength = 0, nameLength = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_SLONG, &comp, 0, &compLength));
    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 2, SQL_C_CHAR, name, sizeof name, &nameLength))
        << firstRecord(SQL_HANDLE_STMT, stmt).state;
    ASSERT_EQ(SQL_SUCCESS, exec("select comp, \"desc\" from zzent171 where comp = 300"));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt)) << firstRecord(SQL_HANDLE_STMT, stmt).state;
    EXPECT_EQ(300, comp);
    EXPECT_STREQ("Asia", (char *)name);
    SQLFreeStmt(stmt, SQL_CLOSE);
    SQLFreeStmt(stmt, SQL_UNBIND);

    SQLLEN length = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                            nullptr, 0, &length));
    EXPECT_EQ(SQL_ERROR, exec("insert into dm_reuse values (?)"));
    EXPECT_EQ("07002", firstRecord(SQL_HANDLE_STMT, stmt).state);
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);

    SQLINTEGER n = 3, number = -1, later = -1;
    SQLLEN indicators[3] = {0, 0, 0};
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &n, 0, &indicators[0]);
    SQLBindParameter(stmt, 2, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &number, 0, &indicators[1]);
    SQLBindParameter(stmt, 4, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &later, 0, &indicators[2]);
    EXPECT_EQ(SQL_ERROR, exec("{call qv_describe(?, ?, ?, ?)}"));
    EXPECT_EQ("07002", firstRecord(SQL_HANDLE_STMT, stmt).state);
    EXPECT_EQ(-1, number);
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);

    // A call with an output and a parameter array fills every set, each time.
    SQLINTEGER ns[2] = {2, 3}, numbers[2] = {-1, -1};
    SQLLEN nIndicators[2] = {0, 0}, numberIndicators[2];
    SQLULEN processed = 0;
    SQLSetStmtAttr(stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)2, 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0);
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, ns, 0, nIndicators);
    SQLBindParameter(stmt, 2, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, numbers, 0, numberIndicators);
    ASSERT_EQ(SQL_SUCCESS, SQLPrepare(stmt, (SQLCHAR *)"{call qv_describe(?, ?)}", SQL_NTS));
    for (SQLINTEGER first : {2, 7}) {
        ns[0] = first;
        ns[1] = first + 1;
        ASSERT_EQ(SQL_SUCCESS, SQLExecute(stmt)) << firstRecord(SQL_HANDLE_STMT, stmt).message;
        EXPECT_EQ(2u, processed);
        EXPECT_EQ(first * 10, numbers[0]);
        EXPECT_EQ((first + 1) * 10, numbers[1]);
    }
    SQLSetStmtAttr(stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)1, 0);
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);

    double values[4] = {0};
    SQLLEN valueIndicators[4];
    SQLUSMALLINT status[4] = {99, 99, 99, 99};
    SQLULEN fetched = 99;
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)4, 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, status, 0);
    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_DOUBLE, values, 0, valueIndicators));
    ASSERT_EQ(SQL_SUCCESS, exec("select cast(x as decfloat) from (values ('1'), ('Infinity'), ('3')) t(x)"));
    EXPECT_EQ(SQL_ERROR, SQLFetch(stmt));
    EXPECT_EQ("22018", firstRecord(SQL_HANDLE_STMT, stmt).state);
    EXPECT_EQ(1u, fetched);
    EXPECT_EQ(1.0, values[0]);
    EXPECT_EQ((std::vector<SQLUSMALLINT>{SQL_ROW_SUCCESS, SQL_ROW_ERROR, SQL_ROW_NOROW, SQL_ROW_NOROW}),
              std::vector<SQLUSMALLINT>(status, status + 4));
    SQLFreeStmt(stmt, SQL_CLOSE);
    exec("drop table dm_reuse");
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}

// unixODBC hands SQL_DIAG_ROW_COUNT of a statement to the driver, which
// answers what SQLRowCount answers, as on its own exports (RowCountCheck.h).
// After a failed SQLExecute unixODBC answers SQLRowCount itself, with HY010.
TEST_F(DriverManagerTest, DiagnosticRowCountAgreesWithRowCount)
{
    ASSERT_TRUE(SQL_SUCCEEDED(connect("QvDemo"))) << firstRecord(SQL_HANDLE_DBC, dbc).message;
    checkRowCountsAgree(dbc, "dm_row_counts", SQL_ERROR);
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}

// Procedure calls as an ODBC application makes them through unixODBC: an
// input/output and an output parameter of each type, NULL outputs, and a
// return value longer than its buffer.
TEST_F(DriverManagerTest, ProcedureCallOutputs)
{
    ASSERT_TRUE(SQL_SUCCEEDED(connect("QvDemo"))) << firstRecord(SQL_HANDLE_DBC, dbc).message;
    SQLHSTMT stmt = nullptr;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt));

    // {call qv_adjust(in/out number, in/out amount, in/out text, in/out stamp)}
    SQLINTEGER number = 41;
    double amount = 1.25;
    SQLCHAR text[16] = "abc";
    SQL_TIMESTAMP_STRUCT stamp{2024, 2, 29, 13, 45, 30, 125000000};
    SQLLEN indicators[4] = {0, 0, SQL_NTS, 0};
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &number, 0, &indicators[0]);
    SQLBindParameter(stmt, 2, SQL_PARAM_INPUT_OUTPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &amount, 0, &indicators[1]);
    SQLBindParameter(stmt, 3, SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 15, 0, text, sizeof text, &indicators[2]);
    SQLBindParameter(stmt, 4, SQL_PARAM_INPUT_OUTPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3, &stamp, 0, &indicators[3]);
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(stmt, (SQLCHAR *)"{call qv_adjust(?, ?, ?, ?)}", SQL_NTS))
        << firstRecord(SQL_HANDLE_STMT, stmt).message;
    EXPECT_EQ(42, number);
    EXPECT_EQ(2.5, amount);
    EXPECT_STREQ("abc!", (char *)text);
    EXPECT_EQ(4, indicators[2]);
    EXPECT_EQ(3, stamp.month);
    EXPECT_EQ(1, stamp.day);
    EXPECT_EQ(125000000u, stamp.fraction);
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);

    // {call qv_describe(in n, out number, out amount, out text, out stamp)}
    SQLINTEGER n = 3;
    SQLLEN nIndicator = 0;
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &n, 0, &nIndicator);
    SQLBindParameter(stmt, 2, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &number, 0, &indicators[0]);
    SQLBindParameter(stmt, 3, SQL_PARAM_OUTPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &amount, 0, &indicators[1]);
    SQLBindParameter(stmt, 4, SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 15, 0, text, sizeof text, &indicators[2]);
    SQLBindParameter(stmt, 5, SQL_PARAM_OUTPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3, &stamp, 0, &indicators[3]);
    ASSERT_EQ(SQL_SUCCESS, SQLPrepare(stmt, (SQLCHAR *)"{call qv_describe(?, ?, ?, ?, ?)}", SQL_NTS));
    ASSERT_EQ(SQL_SUCCESS, SQLExecute(stmt)) << firstRecord(SQL_HANDLE_STMT, stmt).message;
    EXPECT_EQ(30, number);
    EXPECT_EQ(0.75, amount);
    EXPECT_STREQ("item 3", (char *)text);
    EXPECT_EQ(2024, stamp.year);
    EXPECT_EQ(3, stamp.month);
    EXPECT_EQ(3, stamp.day);
    EXPECT_EQ(125000000u, stamp.fraction);
    SQLSMALLINT columns = -1;
    EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(stmt, &columns));
    EXPECT_EQ(0, columns);
    nIndicator = SQL_NULL_DATA;
    ASSERT_EQ(SQL_SUCCESS, SQLExecute(stmt)) << firstRecord(SQL_HANDLE_STMT, stmt).message;
    for (SQLLEN indicator : indicators)
        EXPECT_EQ(SQL_NULL_DATA, indicator);
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);

    // {? = call qv_repeat(in text, in times)}
    SQLCHAR result[8] = "";
    SQLLEN resultLength = 0, timesIndicator = 0, partLength = SQL_NTS;
    SQLINTEGER times = 10;
    SQLCHAR part[] = "ab";
    SQLBindParameter(stmt, 1, SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 100, 0, result, sizeof result, &resultLength);
    SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, part, 0, &partLength);
    SQLBindParameter(stmt, 3, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &times, 0, &timesIndicator);
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLExecDirect(stmt, (SQLCHAR *)"{? = call qv_repeat(?, ?)}", SQL_NTS));
    EXPECT_EQ("01004", firstRecord(SQL_HANDLE_STMT, stmt).state);
    EXPECT_STREQ("abababa", (char *)result);
    EXPECT_EQ(20, resultLength);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}

// Procedure calls in the order POCO makes them: prepare, count the result
// columns, describe every marker, bind, execute, and fetch only where a
// column is described; and with the markers bound before preparing. Before
// and after its run alike, a call describes its row as its result where the
// markers bound (one at least, unless it has none) are all inputs, and no
// column where its row fills outputs. The IRD counts what
// SQLNumResultCols counts. Every marker counts, an output described as the
// routine's value, an input as the client describes it; a '?' in a quote or
// a comment is none, and what follows the closing brace changes nothing.
// Each marker is bound as an integer.
TEST_F(DriverManagerTest, ProcedureCallsInPocosOrder)
{
    struct Case {
        const char *name;
        const char *sql;
        std::vector<SQLSMALLINT> described;   // each marker's type; 0: an input
        std::vector<SQLSMALLINT> directions;  // of the markers bound, from 1
        std::vector<SQLINTEGER> values;       // sent; -1 where nothing is
        std::vector<SQLINTEGER> after;        // the bound markers after the run
        SQLSMALLINT columnsAfterRun;          // 0: the outputs took the row
        SQLINTEGER fetched;                   // else the row's first value
        bool bindFirst;                       // the markers bound before SQLPrepare
    };
    const SQLSMALLINT in = SQL_PARAM_INPUT, out = SQL_PARAM_OUTPUT, inOut = SQL_PARAM_INPUT_OUTPUT;
    const Case cases[] = {
        {"an output only", "{call qv_answer(?)}", {SQL_INTEGER}, {out}, {-1}, {42}, 0, 0, false},
        {"an input, then an output", "{call qv_describe(?, ?)}", {0, SQL_INTEGER}, {in, out},
         {3, -1}, {3, 30}, 0, 0, false},
        {"an input/output marker", "{call qv_square(?)}", {0}, {inOut}, {7}, {49}, 0, 0, false},
        {"the return value", "{? = call qv_square(?)}", {SQL_INTEGER, 0}, {out, in}, {-1, 7},
         {49, 7}, 0, 0, false},
        {"inputs only: the row is the result", "{call qv_describe(?)}", {0}, {in}, {3}, {3}, 4, 30,
         false},
        {"the return marker bound as an input", "{? = call qv_square(?)}", {SQL_INTEGER, 0},
         {in, in}, {-1, 7}, {-1, 7}, 1, 49, false},
        {"the arguments alone, numbered from 1", "{? = call qv_square(?)}", {SQL_INTEGER, 0}, {in},
         {7}, {7}, 1, 49, false},
        {"no markers", "{call qv_answer}", {}, {}, {}, {}, 1, 42, false},
        {"inputs bound before preparing", "{call qv_describe(?)}", {0}, {in}, {2}, {2}, 4, 20, true},
        {"an output bound before preparing", "{? = call qv_square(?)}", {SQL_INTEGER, 0},
         {out, in}, {-1, 3}, {9, 3}, 0, 0, true},
        {"a closing semicolon", "{? = call qv_square(?)};", {SQL_INTEGER, 0}, {out, in}, {-1, 6},
         {36, 6}, 0, 0, false},
        {"a marker in a // comment after the brace", "{? = call qv_square(?)} // ?",
         {SQL_INTEGER, 0}, {in, in}, {-1, 6}, {-1, 6}, 1, 36, false},
        {"a marker in nested comments", "{? = call qv_square(/* a /* ? */ ? */ ?)}",
         {SQL_INTEGER, 0}, {out, in}, {-1, 5}, {25, 5}, 0, 0, false},
        {"markers in -- comments", "{call qv_square(? -- ?\n)} -- ?", {0}, {inOut}, {4}, {16},
         0, 0, true},
        {"a marker and a comma in a $$ text",
         "{? = call qv_square(cast(? as int) + length($$a,?$$))}", {SQL_INTEGER, 0}, {out, in},
         {-1, 4}, {49, 4}, 0, 0, false},
        {"a marker in quotes", "{? = call qv_square(cast(? as int) + length('?'))}",
         {SQL_INTEGER, 0}, {in, in}, {-1, 2}, {-1, 2}, 1, 9, true},
        {"a call without the escape's braces", "call qv_square(?)", {0}, {in}, {8}, {8}, 1, 64,
         false},
    };
    SQLHSTMT stmt = nullptr;
    openStatement(stmt);
    SQLHDESC ird = nullptr;
    ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(stmt, SQL_ATTR_IMP_ROW_DESC, &ird, 0, nullptr));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SQLFreeStmt(stmt, SQL_CLOSE);
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);
        SQLINTEGER values[2] = {-1, -1};
        SQLLEN indicators[2] = {0, 0};
        auto bind = [&] {
            for (std::size_t i = 0; i < c.directions.size(); ++i) {
                values[i] = c.values[i];
                ASSERT_EQ(SQL_SUCCESS,
                          SQLBindParameter(stmt, (SQLUSMALLINT)(i + 1), c.directions[i], SQL_C_SLONG,
                                           SQL_INTEGER, 10, 0, &values[i], 0, &indicators[i]));
            }
        };
        // What the statement tells, prepared, bound and then run.
        auto expectDescribed = [&](const char *when, SQLSMALLINT columns) {
            SCOPED_TRACE(when);
            SQLSMALLINT count = -1;
            EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(stmt, &count));
            EXPECT_EQ(columns, count);
            SQLSMALLINT type = 0;
            EXPECT_EQ(columns ? SQL_SUCCESS : SQL_ERROR,
                      SQLDescribeCol(stmt, 1, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr));
            SQLLEN counted = -1;
            EXPECT_EQ(SQL_SUCCESS, SQLColAttribute(stmt, 1, SQL_DESC_COUNT, nullptr, 0, nullptr, &counted));
            EXPECT_EQ(columns, counted);
            SQLSMALLINT records = -1;
            EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(ird, 0, SQL_DESC_COUNT, &records, 0, nullptr))
                << firstRecord(SQL_HANDLE_DESC, ird).state;
            EXPECT_EQ(columns, records);
            EXPECT_EQ(SQL_SUCCESS, SQLNumParams(stmt, &count));
            EXPECT_EQ((SQLSMALLINT)c.described.size(), count);
            for (SQLUSMALLINT k = 1; k <= c.described.size(); ++k) {
                SQLULEN size = 0;
                SQLSMALLINT digits = -1, nullable = -1;
                type = 0;
                EXPECT_EQ(SQL_SUCCESS, SQLDescribeParam(stmt, k, &type, &size, &digits, &nullable))
                    << "marker " << k << ": " << firstRecord(SQL_HANDLE_STMT, stmt).state;
                if (c.described[k - 1]) {
                    EXPECT_EQ(c.described[k - 1], type) << "marker " << k;
                    EXPECT_EQ(10u, size) << "marker " << k;
                }
            }
            EXPECT_EQ(SQL_ERROR, SQLDescribeParam(stmt, (SQLUSMALLINT)(c.described.size() + 1),
                                                  &type, nullptr, nullptr, nullptr));
            EXPECT_EQ("07009", firstRecord(SQL_HANDLE_STMT, stmt).state);
        };
        // As its run will pair them: the arguments alone, numbered from 1,
        // are inputs too.
        bool boundMarkersAreInputs =
            (!c.directions.empty() || c.described.empty()) &&
            std::all_of(c.directions.begin(), c.directions.end(), [&](SQLSMALLINT d) { return d == in; });
        SQLSMALLINT columnsBeforeRun = boundMarkersAreInputs ? c.columnsAfterRun : 0;

        if (c.bindFirst)
            ASSERT_NO_FATAL_FAILURE(bind());
        ASSERT_EQ(SQL_SUCCESS, SQLPrepare(stmt, (SQLCHAR *)c.sql, SQL_NTS))
            << firstRecord(SQL_HANDLE_STMT, stmt).message;
        expectDescribed("prepared", c.bindFirst || c.described.empty() ? columnsBeforeRun : 0);
        if (!c.bindFirst) {
            ASSERT_NO_FATAL_FAILURE(bind());
            expectDescribed("bound", columnsBeforeRun);
        }
        ASSERT_EQ(SQL_SUCCESS, SQLExecute(stmt)) << firstRecord(SQL_HANDLE_STMT, stmt).message;
        expectDescribed("run", c.columnsAfterRun);
        EXPECT_EQ(c.after, std::vector<SQLINTEGER>(values, values + c.directions.size()));
        if (c.columnsAfterRun > 0) {
            ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
            SQLINTEGER first = 0;
            SQLLEN indicator = 0;
            EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_SLONG, &first, 0, &indicator));
            EXPECT_EQ(c.fetched, first);
            EXPECT_EQ(SQL_NO_DATA, SQLFetch(stmt));
        } else {
            EXPECT_EQ(SQL_ERROR, SQLFetch(stmt));
            EXPECT_EQ("24000", firstRecord(SQL_HANDLE_STMT, stmt).state);
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}

// A no-break space, as text pasted from a web page holds it, after a call and
// between the words of a statement, through unixODBC: the call is read as
// one, with both markers, and the statement answers at once.
TEST_F(DriverManagerTest, NoBreakSpacesSeparateWords)
{
    SQLHSTMT stmt = nullptr;
    ASSERT_NO_FATAL_FAILURE(openStatement(stmt));
    std::u16string call = u"{? = call qv_square(?)}\u00A0";
    ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(stmt, reinterpret_cast<SQLWCHAR *>(&call[0]), SQL_NTS))
        << firstRecord(SQL_HANDLE_STMT, stmt).message;
    SQLSMALLINT markers = -1;
    EXPECT_EQ(SQL_SUCCESS, SQLNumParams(stmt, &markers));
    EXPECT_EQ(2, markers);
    SQLINTEGER values[2] = {-1, 7};
    SQLLEN indicators[2] = {0, 0};
    SQLBindParameter(stmt, 1, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &values[0], 0,
                     &indicators[0]);
    SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &values[1], 0,
                     &indicators[1]);
    ASSERT_EQ(SQL_SUCCESS, SQLExecute(stmt)) << firstRecord(SQL_HANDLE_STMT, stmt).message;
    EXPECT_EQ(49, values[0]);
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);

    std::u16string select = u"select\u00A01";
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirectW(stmt, reinterpret_cast<SQLWCHAR *>(&select[0]), SQL_NTS))
        << firstRecord(SQL_HANDLE_STMT, stmt).message;
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    SQLINTEGER one = 0;
    SQLLEN indicator = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_SLONG, &one, 0, &indicator));
    EXPECT_EQ(1, one);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}

// Descriptors set field by field, as a C application sets them through
// unixODBC: the IRD copied into the ARD and only some columns given a
// buffer (an 8-byte one on the heap, its OCTET_LENGTH 8, for a longer text;
// a timestamp by its verbose type; the bookmark as record 0), then the
// parameter descriptors of a call copied to another statement.
TEST_F(DriverManagerTest, DescriptorsSetFieldByField)
{
    ASSERT_TRUE(SQL_SUCCEEDED(connect("QvDemo"))) << firstRecord(SQL_HANDLE_DBC, dbc).message;
    SQLHSTMT stmt = nullptr;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt));
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(stmt, SQL_ATTR_USE_BOOKMARKS, (SQLPOINTER)SQL_UB_VARIABLE, 0));
    ASSERT_EQ(SQL_SUCCESS,
              SQLExecDirect(stmt, (SQLCHAR *)"select \"desc\", rcd_utc, cast(null as varchar(5)) "
                                             "from zzent171 where comp = 600", SQL_NTS));
    SQLHDESC ird = nullptr, ard = nullptr;
    ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(stmt, SQL_ATTR_IMP_ROW_DESC, &ird, 0, nullptr));
    ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(stmt, SQL_ATTR_APP_ROW_DESC, &ard, 0, nullptr));
    ASSERT_EQ(SQL_SUCCESS, SQLCopyDesc(ird, ard));

    std::unique_ptr<char[]> text(new char[8]);
    SQL_TIMESTAMP_STRUCT stamp{};
    SQLULEN bookmark = 0;
    SQLLEN textLength = 0, stampIndicator = 0, bookmarkLength = 0;
    struct Field {
        SQLSMALLINT record, field;
        SQLPOINTER value;
    };
    const Field fields[] = {
        {1, SQL_DESC_TYPE, (SQLPOINTER)SQL_C_CHAR},
        {1, SQL_DESC_OCTET_LENGTH, (SQLPOINTER)8},
        {1, SQL_DESC_INDICATOR_PTR, &textLength},
        {1, SQL_DESC_DATA_PTR, text.get()},
        {2, SQL_DESC_TYPE, (SQLPOINTER)SQL_DATETIME},
        {2, SQL_DESC_DATETIME_INTERVAL_CODE, (SQLPOINTER)SQL_CODE_TIMESTAMP},
        {2, SQL_DESC_INDICATOR_PTR, &stampIndicator},
        {2, SQL_DESC_DATA_PTR, &stamp},
        {0, SQL_DESC_TYPE, (SQLPOINTER)SQL_C_VARBOOKMARK},
        {0, SQL_DESC_OCTET_LENGTH, (SQLPOINTER)sizeof bookmark},
        {0, SQL_DESC_INDICATOR_PTR, &bookmarkLength},
        {0, SQL_DESC_DATA_PTR, &bookmark},
    };
    for (const Field &f : fields)
        ASSERT_EQ(SQL_SUCCESS, SQLSetDescField(ard, f.record, f.field, f.value, 0))
            << "record " << f.record << " field " << f.field;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLFetch(stmt)) << firstRecord(SQL_HANDLE_STMT, stmt).message;
    EXPECT_EQ("01004", firstRecord(SQL_HANDLE_STMT, stmt).state);
    EXPECT_STREQ("Middle ", text.get());
    EXPECT_EQ(11, textLength);
    EXPECT_EQ(17, stamp.hour);
    EXPECT_EQ(5, stamp.minute);
    EXPECT_EQ(1u, bookmark);
    EXPECT_EQ(8, bookmarkLength);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);

    // {call qv_describe(in n, out number, out amount, out text, out stamp)},
    // bound on one statement and run by another.
    SQLHSTMT bound = nullptr, other = nullptr;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &bound));
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &other));
    SQLINTEGER n = 3, number = -1;
    double amount = -1;
    SQLCHAR item[16] = "";
    SQLLEN indicators[5] = {0, -7, -7, -7, -7};
    SQLBindParameter(bound, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &n, 0, &indicators[0]);
    SQLBindParameter(bound, 2, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &number, 0, &indicators[1]);
    SQLBindParameter(bound, 3, SQL_PARAM_OUTPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &amount, 0, &indicators[2]);
    SQLBindParameter(bound, 4, SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 15, 0, item, sizeof item, &indicators[3]);
    SQLBindParameter(bound, 5, SQL_PARAM_OUTPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3, &stamp, 0, &indicators[4]);
    for (SQLINTEGER attribute : {SQL_ATTR_APP_PARAM_DESC, SQL_ATTR_IMP_PARAM_DESC}) {
        SQLHDESC from = nullptr, to = nullptr;
        ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(bound, attribute, &from, 0, nullptr));
        ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(other, attribute, &to, 0, nullptr));
        ASSERT_EQ(SQL_SUCCESS, SQLCopyDesc(from, to));
    }
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(other, (SQLCHAR *)"{call qv_describe(?, ?, ?, ?, ?)}", SQL_NTS))
        << firstRecord(SQL_HANDLE_STMT, other).message;
    EXPECT_EQ(30, number);
    EXPECT_EQ(0.75, amount);
    EXPECT_STREQ("item 3", (char *)item);
    EXPECT_EQ(3, stamp.day);
    SQLSMALLINT columns = -1;
    EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(other, &columns));
    EXPECT_EQ(0, columns);
    SQLFreeHandle(SQL_HANDLE_STMT, bound);
    SQLFreeHandle(SQL_HANDLE_STMT, other);
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}
