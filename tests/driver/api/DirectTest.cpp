// The driver's own exports, called without the Driver Manager, which would
// answer these cases itself: handle-type and null-handle rules, the lists of
// data sources and drivers, SQLGetFunctions, and a connection shared by many
// threads.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "handles/OdbcConnection.h"
#include "OdbcIni.h"
#include "TestText.h"

namespace {

std::string firstState(SQLSMALLINT type, SQLHANDLE handle, std::string *message = nullptr)
{
    SQLWCHAR state[6] = {0}, text[512] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRecW(type, handle, 1, state, &native, text, 512, &length);
    if (message)
        *message = narrow(text);
    return rc == SQL_NO_DATA ? "(none)" : narrow(state);
}

class DirectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ini = new OdbcIni; }
    static void TearDownTestSuite() { delete ini; }

    void SetUp() override
    {
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env));
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc));
    }
    void TearDown() override
    {
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }

    SQLRETURN connectDemo()
    {
        WideArg dsn("QvDemo");
        return SQLConnectW(dbc, dsn.get(), SQL_NTS, nullptr, 0, nullptr, 0);
    }

    static OdbcIni *ini;
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
};

OdbcIni *DirectTest::ini = nullptr;

TEST_F(DirectTest, AllocHandleRules)
{
    SQLHANDLE out = &out;
    EXPECT_EQ(SQL_ERROR, SQLAllocHandle(SQL_HANDLE_ENV, env, &out));
    EXPECT_EQ(nullptr, out);
    out = &out;
    EXPECT_EQ(SQL_ERROR, SQLAllocHandle(5, env, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLAllocHandle(SQL_HANDLE_DBC, nullptr, &out));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLAllocHandle(SQL_HANDLE_STMT, nullptr, &out));
    EXPECT_EQ(SQL_ERROR, SQLAllocHandle(SQL_HANDLE_DBC, env, nullptr));
}

TEST_F(DirectTest, FreeHandleRules)
{
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLFreeHandle(0, env));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLFreeHandle(5, env));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_ENV, nullptr));
    for (SQLSMALLINT type : {SQL_HANDLE_DBC, SQL_HANDLE_STMT, SQL_HANDLE_DESC})
        EXPECT_EQ(SQL_INVALID_HANDLE, SQLFreeHandle(type, nullptr));
}

TEST_F(DirectTest, EnvironmentWithALiveConnectionIsNotFreed)
{
    SQLHENV otherEnv;
    SQLHDBC otherDbc;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &otherEnv));
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, otherEnv, &otherDbc));
    // Refused while the connection lives, and nothing is freed.
    EXPECT_EQ(SQL_ERROR, SQLFreeHandle(SQL_HANDLE_ENV, otherEnv));
    EXPECT_EQ("HY010", firstState(SQL_HANDLE_ENV, otherEnv));
    EXPECT_EQ(SQL_ERROR, SQLDisconnect(otherDbc));
    EXPECT_EQ("08003", firstState(SQL_HANDLE_DBC, otherDbc));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, otherDbc));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_ENV, otherEnv));
}

TEST_F(DirectTest, EndTranAndTransact)
{
    ASSERT_TRUE(SQL_SUCCEEDED(connectDemo())) << firstState(SQL_HANDLE_DBC, dbc);
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLEndTran(SQL_HANDLE_STMT, dbc, SQL_COMMIT));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLEndTran(SQL_HANDLE_ENV, nullptr, SQL_COMMIT));
    EXPECT_EQ(SQL_SUCCESS, SQLEndTran(SQL_HANDLE_ENV, env, SQL_COMMIT));
    EXPECT_EQ(SQL_SUCCESS, SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK));
    EXPECT_EQ(SQL_SUCCESS, SQLTransact(env, nullptr, SQL_COMMIT));
    EXPECT_EQ(SQL_SUCCESS, SQLTransact(nullptr, dbc, SQL_ROLLBACK));
    EXPECT_EQ("(none)", firstState(SQL_HANDLE_ENV, env));
    EXPECT_EQ("(none)", firstState(SQL_HANDLE_DBC, dbc));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLTransact(nullptr, nullptr, SQL_ROLLBACK));
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}

// A connection that is not open makes no statements or descriptors and has
// no transaction to end, whether it never connected or has disconnected.
TEST_F(DirectTest, ClosedConnectionMakesNoHandlesAndEndsNoTransaction)
{
    for (bool connectedBefore : {false, true}) {
        SCOPED_TRACE(connectedBefore ? "disconnected" : "never connected");
        if (connectedBefore) {
            ASSERT_TRUE(SQL_SUCCEEDED(connectDemo())) << firstState(SQL_HANDLE_DBC, dbc);
            ASSERT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
        }
        for (SQLSMALLINT type : {SQL_HANDLE_STMT, SQL_HANDLE_DESC}) {
            SQLHANDLE out = &out;
            EXPECT_EQ(SQL_ERROR, SQLAllocHandle(type, dbc, &out));
            EXPECT_EQ(nullptr, out);
            EXPECT_EQ("08003", firstState(SQL_HANDLE_DBC, dbc));
        }
        EXPECT_EQ(SQL_ERROR, SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT));
        EXPECT_EQ("08003", firstState(SQL_HANDLE_DBC, dbc));
        EXPECT_EQ(SQL_ERROR, SQLTransact(nullptr, dbc, SQL_ROLLBACK));
        EXPECT_EQ("08003", firstState(SQL_HANDLE_DBC, dbc));
        // The environment ends the transactions of its open connections: none.
        EXPECT_EQ(SQL_SUCCESS, SQLEndTran(SQL_HANDLE_ENV, env, SQL_COMMIT));
    }
}

TEST_F(DirectTest, ErrorAnswersFromTheInnermostHandle)
{
    SQLHSTMT stmt;
    ASSERT_TRUE(SQL_SUCCEEDED(connectDemo())) << firstState(SQL_HANDLE_DBC, dbc);
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt));
    ASSERT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
    WideArg sql("select 1");
    SQLExecDirectW(stmt, sql.get(), SQL_NTS);
    SQLGetEnvAttr(env, 4711, nullptr, 0, nullptr);

    SQLWCHAR state[6], message[128];
    SQLINTEGER native;
    EXPECT_EQ(SQL_ERROR, SQLErrorW(nullptr, nullptr, nullptr, state, &native, message, 128, nullptr));
    EXPECT_EQ(SQL_SUCCESS, SQLErrorW(env, nullptr, stmt, state, &native, message, 128, nullptr));
    EXPECT_EQ("08003", narrow(state));  // the connection is not connected
    EXPECT_EQ(SQL_NO_DATA, SQLErrorW(env, nullptr, stmt, state, &native, message, 128, nullptr));
    EXPECT_EQ(SQL_SUCCESS, SQLErrorW(env, nullptr, nullptr, state, &native, message, 128, nullptr));
    EXPECT_EQ("HYC00", narrow(state));
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

// Reported as present (unixODBC would otherwise disable it), so its failure
// must say why.
TEST_F(DirectTest, BulkOperationsFailsWithOptionalFeatureNotImplemented)
{
    SQLHSTMT stmt;
    ASSERT_TRUE(SQL_SUCCEEDED(connectDemo())) << firstState(SQL_HANDLE_DBC, dbc);
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt));
    EXPECT_EQ(SQL_ERROR, SQLBulkOperations(stmt, SQL_ADD));
    std::string message;
    EXPECT_EQ("HYC00", firstState(SQL_HANDLE_STMT, stmt, &message));
    EXPECT_EQ("Optional feature not implemented", message);
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLBulkOperations(nullptr, SQL_ADD));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(stmt, SQL_DROP));
}

TEST_F(DirectTest, CopyDescWithoutATargetSaysSoOnTheSource)
{
    SQLHDESC source;
    ASSERT_TRUE(SQL_SUCCEEDED(connectDemo())) << firstState(SQL_HANDLE_DBC, dbc);
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, dbc, &source));
    EXPECT_EQ(SQL_ERROR, SQLCopyDesc(source, nullptr));
    EXPECT_EQ("HY009", firstState(SQL_HANDLE_DESC, source));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLCopyDesc(nullptr, source));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, source));
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}

TEST_F(DirectTest, DiagnosticsOfANullOrUnknownHandle)
{
    SQLWCHAR state[6];
    EXPECT_EQ(SQL_INVALID_HANDLE,
              SQLGetDiagRecW(SQL_HANDLE_DBC, nullptr, 1, state, nullptr, nullptr, 0, nullptr));
    SQLINTEGER number;
    EXPECT_EQ(SQL_INVALID_HANDLE,
              SQLGetDiagFieldW(SQL_HANDLE_STMT, nullptr, 0, SQL_DIAG_NUMBER, &number, 0, nullptr));
    EXPECT_EQ(SQL_INVALID_HANDLE,
              SQLGetDiagFieldW(9, env, 0, SQL_DIAG_NUMBER, &number, 0, nullptr));
}

// The answers come from the driver's function tables, before and after
// connecting; one identifier and the bitmap agree.
TEST_F(DirectTest, FunctionsAnsweredFromTheTables)
{
    SQLUSMALLINT bitmap[SQL_API_ODBC3_ALL_FUNCTIONS_SIZE];
    ASSERT_EQ(SQL_SUCCESS, SQLGetFunctions(dbc, SQL_API_ODBC3_ALL_FUNCTIONS, bitmap));
    for (SQLUSMALLINT id : {SQL_API_SQLGETINFO, SQL_API_SQLFETCHSCROLL, SQL_API_SQLGETDIAGREC,
                            SQL_API_SQLCONNECT, SQL_API_SQLDISCONNECT}) {
        SQLUSMALLINT supported = 7;
        EXPECT_EQ(SQL_SUCCESS, SQLGetFunctions(dbc, id, &supported));
        EXPECT_EQ(SQL_TRUE, supported) << "function " << id;
        EXPECT_TRUE(SQL_FUNC_EXISTS(bitmap, id)) << "function " << id;
    }
    SQLUSMALLINT supported = 7;
    EXPECT_EQ(SQL_SUCCESS, SQLGetFunctions(dbc, 65535, &supported));
    EXPECT_EQ(SQL_FALSE, supported);
}

// --- the lists of data sources and drivers ----------------------------------

struct Listed {
    SQLRETURN code;
    std::string name;
    std::string description;
};

Listed dataSource(SQLHENV env, SQLUSMALLINT direction, SQLSMALLINT nameBuffer = 64)
{
    SQLWCHAR name[64] = {0}, description[64] = {0};
    SQLSMALLINT nameLength = 0, descriptionLength = 0;
    SQLRETURN code = SQLDataSourcesW(env, direction, name, nameBuffer, &nameLength, description,
                                     64, &descriptionLength);
    return {code, narrow(name), narrow(description)};
}

TEST_F(DirectTest, DataSourcesListsOnlyThisDriversInConfigurationOrder)
{
    Listed first = dataSource(env, SQL_FETCH_FIRST);
    EXPECT_EQ(SQL_SUCCESS, first.code);
    EXPECT_EQ("QvDemo", first.name);
    EXPECT_EQ("Orvex QV ODBC Driver", first.description);
    EXPECT_EQ("QvLogin", dataSource(env, SQL_FETCH_NEXT).name);
    EXPECT_EQ(SQL_NO_DATA, dataSource(env, SQL_FETCH_NEXT).code);
    // After the end the list starts over without reading the configuration again.
    EXPECT_EQ("QvDemo", dataSource(env, SQL_FETCH_NEXT).name);
}

TEST_F(DirectTest, DataSourceNameCutToItsBuffer)
{
    SQLWCHAR name[8];
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO,
              SQLDataSourcesW(env, SQL_FETCH_FIRST, name, 5, &length, nullptr, 0, nullptr));
    EXPECT_EQ("QvDe", narrow(name));
    EXPECT_EQ(4, length);
    EXPECT_EQ("01004", firstState(SQL_HANDLE_ENV, env));
    EXPECT_EQ(SQL_SUCCESS, dataSource(env, SQL_FETCH_NEXT).code);
}

TEST_F(DirectTest, NullNameBufferStillTellsTheLength)
{
    // "QvDemo" is the first data source; every driver name is at least one character.
    SQLSMALLINT length = -1;
    EXPECT_EQ(SQL_SUCCESS, SQLDataSourcesW(env, SQL_FETCH_FIRST, nullptr, 0, &length, nullptr,
                                           0, nullptr));
    EXPECT_EQ(6, length);
    SQLSMALLINT descriptionLength = -1;
    EXPECT_EQ(SQL_SUCCESS, SQLDataSourcesW(env, SQL_FETCH_FIRST, nullptr, 0, nullptr, nullptr,
                                           0, &descriptionLength));
    EXPECT_EQ(20, descriptionLength);  // "Orvex QV ODBC Driver"
    length = -1;
    EXPECT_EQ(SQL_SUCCESS,
              SQLDriversW(env, SQL_FETCH_FIRST, nullptr, 0, &length, nullptr, 0, nullptr));
    EXPECT_GT(length, 0);
}

TEST_F(DirectTest, DescriptionBufferSizes)
{
    struct {
        SQLSMALLINT buffer;
        SQLRETURN code;
        const char *text;
    } cases[] = {{21, SQL_SUCCESS, "Orvex QV ODBC Driver"},
                 {10, SQL_SUCCESS_WITH_INFO, "Orvex QV "},
                 {1, SQL_SUCCESS, ""}};
    for (auto &c : cases) {
        SQLWCHAR description[32];
        setText(description, "untouched");
        EXPECT_EQ(c.code, SQLDataSourcesW(env, SQL_FETCH_FIRST, nullptr, 0, nullptr, description,
                                          c.buffer, nullptr));
        EXPECT_EQ(c.text, narrow(description));
    }
}

TEST_F(DirectTest, UnknownDirectionsAndNegativeBuffers)
{
    for (SQLUSMALLINT direction : {3, 30}) {
        EXPECT_EQ(SQL_ERROR, dataSource(env, direction).code);
        EXPECT_EQ("HY103", firstState(SQL_HANDLE_ENV, env));
    }
    SQLWCHAR name[8];
    // Drivers have no user or system lists.
    EXPECT_EQ(SQL_ERROR, SQLDriversW(env, SQL_FETCH_FIRST_USER, nullptr, 0, nullptr, nullptr, 0,
                                     nullptr));
    EXPECT_EQ("HY103", firstState(SQL_HANDLE_ENV, env));
    EXPECT_EQ(SQL_ERROR, SQLDataSourcesW(env, SQL_FETCH_FIRST, name, -1, nullptr, nullptr, 0,
                                         nullptr));
    EXPECT_EQ("HY090", firstState(SQL_HANDLE_ENV, env));
}

TEST_F(DirectTest, DriversListsTheInstalledDrivers)
{
    SQLWCHAR name[64], attributes[64];
    EXPECT_EQ(SQL_SUCCESS, SQLDriversW(env, SQL_FETCH_FIRST, name, 64, nullptr, attributes, 64,
                                       nullptr));
    EXPECT_EQ("Orvex QV ODBC Driver", narrow(name));
    EXPECT_EQ("Orvex QV ODBC Driver", narrow(attributes));
    EXPECT_EQ(SQL_NO_DATA,
              SQLDriversW(env, SQL_FETCH_NEXT, name, 64, nullptr, attributes, 64, nullptr));
}

TEST_F(DirectTest, OdbcTwoGetterWritesThirtyTwoBitOptions)
{
    struct Case {
        SQLUSMALLINT option;
        SQLUINTEGER expected;
    } cases[] = {{SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF}, {SQL_ODBC_CURSORS, SQL_CUR_USE_DRIVER}};
    for (const Case &c : cases) {
        // The word after the value belongs to the application.
        SQLUINTEGER words[2] = {0xDEADBEEF, 0xDEADBEEF};
        EXPECT_EQ(SQL_SUCCESS, SQLGetConnectOptionW(dbc, c.option, words)) << c.option;
        EXPECT_EQ(c.expected, words[0]) << c.option;
        EXPECT_EQ(0xDEADBEEFu, words[1]) << c.option;
    }
}

// --- connecting ---------------------------------------------------------------

TEST_F(DirectTest, ConnectTwiceIsRefusedAndDisconnectEndsIt)
{
    ASSERT_TRUE(SQL_SUCCEEDED(connectDemo())) << firstState(SQL_HANDLE_DBC, dbc);
    EXPECT_EQ(SQL_ERROR, connectDemo());
    EXPECT_EQ("08002", firstState(SQL_HANDLE_DBC, dbc));
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
    EXPECT_EQ(SQL_ERROR, SQLDisconnect(dbc));
    EXPECT_EQ("08003", firstState(SQL_HANDLE_DBC, dbc));
    // The handle can connect again.
    EXPECT_TRUE(SQL_SUCCEEDED(connectDemo()));
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}

TEST_F(DirectTest, ConnectToAnUnknownDataSourceIsRefused)
{
    struct Case {
        const char *name;  // nullptr: no name at all
        SQLSMALLINT length;
    } cases[] = {{"NoSuchSource", SQL_NTS}, {"", SQL_NTS}, {nullptr, 0}, {"QvDemo", 0}};
    for (const Case &c : cases) {
        WideArg name(c.name ? c.name : "");
        std::string message;
        EXPECT_EQ(SQL_ERROR, SQLConnectW(dbc, c.name ? name.get() : nullptr, c.length, nullptr,
                                         0, nullptr, 0))
            << (c.name ? c.name : "(null)");
        EXPECT_EQ("IM002", firstState(SQL_HANDLE_DBC, dbc, &message));
        EXPECT_NE(std::string::npos, message.find("Data source name not found")) << message;
    }
    // The handle was left unconnected and still connects to a known source.
    EXPECT_TRUE(SQL_SUCCEEDED(connectDemo())) << firstState(SQL_HANDLE_DBC, dbc);
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}

TEST_F(DirectTest, FreeingAConnectedConnectionClosesIt)
{
    ASSERT_TRUE(SQL_SUCCEEDED(connectDemo())) << firstState(SQL_HANDLE_DBC, dbc);
    SQLHSTMT stmt;
    SQLHDESC descriptor;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt));
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, dbc, &descriptor));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, dbc));
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc));
}

// A thread working on the connection holds its mutex; disconnecting waits
// for it instead of taking the Java connection away underneath.
TEST_F(DirectTest, DisconnectWaitsForTheThreadWorkingOnTheConnection)
{
    ASSERT_TRUE(SQL_SUCCEEDED(connectDemo())) << firstState(SQL_HANDLE_DBC, dbc);
    auto *connection = static_cast<OdbcConnection *>(dbc);
    std::atomic<bool> holding{false}, workDone{false};
    std::thread worker([&] {
        connection->mutex.lock();
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        workDone = true;
        connection->mutex.unlock();
    });
    while (!holding)
        std::this_thread::yield();
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
    EXPECT_TRUE(workDone.load());
    worker.join();
}

// Forty threads share one connected connection, each with its own statement:
// every failing call must leave exactly its own record on its own statement.
TEST_F(DirectTest, FortyThreadsOnOneConnection)
{
    ASSERT_TRUE(SQL_SUCCEEDED(connectDemo())) << firstState(SQL_HANDLE_DBC, dbc);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 40; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 25; ++round) {
                SQLHSTMT stmt = nullptr;
                if (SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt) != SQL_SUCCESS) {
                    ++failures;
                    return;
                }
                // Each thread's statement fails in its own way: a table of its own.
                std::string table = "missing_" + std::to_string(t);
                WideArg sql("select * from " + table);
                SQLRETURN rc = SQLExecDirectW(stmt, sql.get(), SQL_NTS);
                SQLINTEGER count = -1;
                SQLGetDiagFieldW(SQL_HANDLE_STMT, stmt, 0, SQL_DIAG_NUMBER, &count, 0, nullptr);
                std::string message;
                std::string state = firstState(SQL_HANDLE_STMT, stmt, &message);
                if (rc != SQL_ERROR || count != 1 || state != "42S02" ||
                    message.find(table) == std::string::npos)
                    ++failures;
                if (SQLFreeHandle(SQL_HANDLE_STMT, stmt) != SQL_SUCCESS)
                    ++failures;
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}

}  // namespace
