// The driver as applications reach it: through unixODBC, with the ANSI calls
// the Driver Manager turns into the driver's wide ones.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <string>

#include "OdbcIni.h"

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
