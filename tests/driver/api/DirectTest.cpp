// The driver's own exports, called without the Driver Manager, which would
// answer these cases itself: handle-type and null-handle rules, pointers that
// are no live handle, the lists of data sources and drivers, SQLGetFunctions,
// and a connection shared by many threads.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "handles/OdbcConnection.h"
#include "OdbcIni.h"
#include "TestText.h"

namespace {

// Reads only diagnostic record 1 of the handle. The state buffer holds a five-character SQLSTATE
// plus its terminator. Returns "(none)" when the call answers SQL_NO_DATA. Both buffers start
// zeroed, so any other failure that writes nothing yields an empty state. The message is filled
// whenever a pointer is given, even when there is no record.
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

// Each test gets a freshly allocated environment and connection. The ini object is created once
// before the suite's first test and deleted after its last, so it outlives every test.
class DirectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ini = new OdbcIni; }
    static void TearDownTestSuite() { delete ini; }

    void SetUp() override
    {
        // The connection is allocated straight after the environment, with no environment
        // attribute set in between. ASSERT stops the test if either allocation fails.
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env));
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc));
    }
    void TearDown() override
    {
        // The connection must be freed before the environment, because an environment with a live
        // connection refuses to be freed. Return codes are ignored, so a test that has already
        // disconnected, or freed and reallocated dbc, still tears down.
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }

    // Connects dbc to the "QvDemo" data source with no user or password and returns the raw code.
    // Callers test it with SQL_SUCCEEDED, so SQL_SUCCESS_WITH_INFO also counts as connected.
    SQLRETURN connectDemo()
    {
        WideArg dsn("QvDemo");
        return SQLConnectW(dbc, dsn.get(), SQL_NTS, nullptr, 0, nullptr, 0);
    }

    static OdbcIni *ini;
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
};

// Static member definition; it stays null until SetUpTestSuite runs.
OdbcIni *DirectTest::ini = nullptr;

TEST_F(DirectTest, AllocHandleRules)
{
    // The output starts as its own address, a non-null value, so the following check proves the
    // driver wrote null into it on failure.
    SQLHANDLE out = &out;
    EXPECT_EQ(SQL_ERROR, SQLAllocHandle(SQL_HANDLE_ENV, env, &out));
    EXPECT_EQ(nullptr, out);
    out = &out;
    // Type 5 lies outside the four handle types. It is refused with SQL_ERROR rather than
    // SQL_INVALID_HANDLE, because the parent env is valid.
    EXPECT_EQ(SQL_ERROR, SQLAllocHandle(5, env, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLAllocHandle(SQL_HANDLE_DBC, nullptr, &out));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLAllocHandle(SQL_HANDLE_STMT, nullptr, &out));
    // A null output pointer is an ordinary error, not an invalid handle, since the parent is live.
    EXPECT_EQ(SQL_ERROR, SQLAllocHandle(SQL_HANDLE_DBC, env, nullptr));
}

TEST_F(DirectTest, FreeHandleRules)
{
    // An unknown handle type gives SQL_INVALID_HANDLE even with a live handle.
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLFreeHandle(0, env));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLFreeHandle(5, env));
    // Freeing a null environment is accepted as a no-op. The loop below shows that null handles of
    // the other three types are not.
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
    // The refusal leaves its record on the environment itself, which is still live and readable.
    EXPECT_EQ("HY010", firstState(SQL_HANDLE_ENV, otherEnv));
    // The connection was never connected, so disconnecting fails with 08003 but leaves the handle
    // usable.
    EXPECT_EQ(SQL_ERROR, SQLDisconnect(otherDbc));
    EXPECT_EQ("08003", firstState(SQL_HANDLE_DBC, otherDbc));
    // Both frees succeeding in this order proves that the refused environment free released
    // nothing.
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, otherDbc));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_ENV, otherEnv));
}

TEST_F(DirectTest, EndTranAndTransact)
{
    ASSERT_TRUE(SQL_SUCCEEDED(connectDemo())) << firstState(SQL_HANDLE_DBC, dbc);
    // The handle type must match the handle: a connection passed as a statement is an invalid
    // handle.
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLEndTran(SQL_HANDLE_STMT, dbc, SQL_COMMIT));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLEndTran(SQL_HANDLE_ENV, nullptr, SQL_COMMIT));
    EXPECT_EQ(SQL_SUCCESS, SQLEndTran(SQL_HANDLE_ENV, env, SQL_COMMIT));
    EXPECT_EQ(SQL_SUCCESS, SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK));
    // SQLTransact takes either the environment or the connection, with the other one null. With
    // both null there is nothing to address, which gives the invalid-handle result checked below.
    EXPECT_EQ(SQL_SUCCESS, SQLTransact(env, nullptr, SQL_COMMIT));
    EXPECT_EQ(SQL_SUCCESS, SQLTransact(nullptr, dbc, SQL_ROLLBACK));
    // Successful transaction calls leave no diagnostic record on either handle.
    EXPECT_EQ("(none)", firstState(SQL_HANDLE_ENV, env));
    EXPECT_EQ("(none)", firstState(SQL_HANDLE_DBC, dbc));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLTransact(nullptr, nullptr, SQL_ROLLBACK));
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}

// A connection that is not open makes no statements or descriptors and has
// no transaction to end, whether it never connected or has disconnected.
TEST_F(DirectTest, ClosedConnectionMakesNoHandlesAndEndsNoTransaction)
{
    // The same dbc serves both passes. On the second pass it connects and disconnects first, so
    // the closed state is reached by disconnecting rather than by never connecting.
    for (bool connectedBefore : {false, true}) {
        SCOPED_TRACE(connectedBefore ? "disconnected" : "never connected");
        if (connectedBefore) {
            ASSERT_TRUE(SQL_SUCCEEDED(connectDemo())) << firstState(SQL_HANDLE_DBC, dbc);
            ASSERT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
        }
        for (SQLSMALLINT type : {SQL_HANDLE_STMT, SQL_HANDLE_DESC}) {
            // This is the same self-address sentinel as in AllocHandleRules: a failed allocation
            // must write null.
            SQLHANDLE out = &out;
            EXPECT_EQ(SQL_ERROR, SQLAllocHandle(type, dbc, &out));
            EXPECT_EQ(nullptr, out);
            // The failure is recorded on the parent connection, because no child handle exists to
            // hold it.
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
    // The statement is allocated while connected. The disconnect below then succeeds with the
    // statement still alive, leaving it attached to a closed connection.
    ASSERT_TRUE(SQL_SUCCEEDED(connectDemo())) << firstState(SQL_HANDLE_DBC, dbc);
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt));
    ASSERT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
    WideArg sql("select 1");
    // Return codes of these two calls are ignored; they only leave records. The statement gets
    // 08003 and the environment gets the HYC00 checked below.
    SQLExecDirectW(stmt, sql.get(), SQL_NTS);
    SQLGetEnvAttr(env, 4711, nullptr, 0, nullptr);

    SQLWCHAR state[6], message[128];
    SQLINTEGER native;
    // With all three handles null, SQLErrorW answers SQL_ERROR rather than SQL_INVALID_HANDLE.
    EXPECT_EQ(SQL_ERROR, SQLErrorW(nullptr, nullptr, nullptr, state, &native, message, 128, nullptr));
    // Given both env and stmt, the statement's record answers first.
    EXPECT_EQ(SQL_SUCCESS, SQLErrorW(env, nullptr, stmt, state, &native, message, 128, nullptr));
    EXPECT_EQ("08003", narrow(state));  // the connection is not connected
    // The first call removed the statement's record. With stmt still given, the call reports
    // SQL_NO_DATA and does not fall back to the environment's record.
    EXPECT_EQ(SQL_NO_DATA, SQLErrorW(env, nullptr, stmt, state, &native, message, 128, nullptr));
    // Only with stmt null does the environment's own record come out.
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
    // SQL_ADD is refused. The statement carries both the state and its exact message text.
    EXPECT_EQ(SQL_ERROR, SQLBulkOperations(stmt, SQL_ADD));
    std::string message;
    EXPECT_EQ("HYC00", firstState(SQL_HANDLE_STMT, stmt, &message));
    EXPECT_EQ("Optional feature not implemented", message);
    // With no statement there is nowhere to record a state, so the answer is SQL_INVALID_HANDLE.
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLBulkOperations(nullptr, SQL_ADD));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(stmt, SQL_DROP));
}

TEST_F(DirectTest, CopyDescWithoutATargetSaysSoOnTheSource)
{
    SQLHDESC source;
    ASSERT_TRUE(SQL_SUCCEEDED(connectDemo())) << firstState(SQL_HANDLE_DBC, dbc);
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, dbc, &source));
    // A missing target is an argument error, so it is recorded on the source descriptor.
    EXPECT_EQ(SQL_ERROR, SQLCopyDesc(source, nullptr));
    EXPECT_EQ("HY009", firstState(SQL_HANDLE_DESC, source));
    // A missing source leaves no handle to record on, hence SQL_INVALID_HANDLE.
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLCopyDesc(nullptr, source));
    // The descriptor is freed while the connection is still open, before disconnecting.
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, source));
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}

TEST_F(DirectTest, DiagnosticsOfANullOrUnknownHandle)
{
    SQLWCHAR state[6];
    // A null connection handle gives SQL_INVALID_HANDLE, even though state is a real buffer.
    EXPECT_EQ(SQL_INVALID_HANDLE,
              SQLGetDiagRecW(SQL_HANDLE_DBC, nullptr, 1, state, nullptr, nullptr, 0, nullptr));
    SQLINTEGER number;
    EXPECT_EQ(SQL_INVALID_HANDLE,
              SQLGetDiagFieldW(SQL_HANDLE_STMT, nullptr, 0, SQL_DIAG_NUMBER, &number, 0, nullptr));
    // Type 9 is outside the four handle types, so even the live env is refused.
    EXPECT_EQ(SQL_INVALID_HANDLE,
              SQLGetDiagFieldW(9, env, 0, SQL_DIAG_NUMBER, &number, 0, nullptr));
}

// --- pointers that are no live handle -----------------------------------------

// What unixODBC's cursor library hands the driver's wide functions in place of
// a handle: a structure of its own, whose first fields are pointers (its
// function table, then the driver's real handle).
struct ForeignHandle {
    // Sixteen pointer-sized words. badHandles sets words 0 and 1; the rest keep the byte pattern
    // the caller filled in.
    void *words[16];
};

// One entry point with a handle of one kind in one of its handle arguments.
struct HandleCall {
    // Printed in failure messages to identify the entry point and its use.
    const char *name;
    SQLSMALLINT kind;                              // the kind the argument takes
    std::function<SQLRETURN(SQLHANDLE bad)> call;  // the other arguments valid
};

// Extends DirectTest with a connected dbc, a live statement and descriptor, and a list of handles
// that were freed during SetUp.
class InvalidHandleTest : public DirectTest {
protected:
    void SetUp() override
    {
        DirectTest::SetUp();
        // The connection must be open first, because a closed connection makes no statements or
        // descriptors.
        ASSERT_TRUE(SQL_SUCCEEDED(connectDemo())) << firstState(SQL_HANDLE_DBC, dbc);
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt));
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, dbc, &desc));

        // Every handle to be freed is made first: handles made after the
        // frees could take over their memory.
        SQLHANDLE freedEnv, freedDbc, freedStmt, freedDesc, ownerDbc, ownedStmt, statementOfIrd;
        // A second environment, separate from env, is allocated only to be freed.
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, nullptr, &freedEnv));
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, env, &freedDbc));
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &freedStmt));
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, dbc, &freedDesc));
        // This second connection is connected so that it can own a statement, which is then freed
        // only by freeing the connection.
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, env, &ownerDbc));
        WideArg dsn("QvDemo");
        ASSERT_TRUE(
            SQL_SUCCEEDED(SQLConnectW(ownerDbc, dsn.get(), SQL_NTS, nullptr, 0, nullptr, 0)));
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, ownerDbc, &ownedStmt));
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &statementOfIrd));
        SQLHANDLE ird = nullptr;
        // The implicit row descriptor of statementOfIrd. It is never freed directly; it goes away
        // when its statement is freed.
        ASSERT_EQ(SQL_SUCCESS,
                  SQLGetStmtAttrW(statementOfIrd, SQL_ATTR_IMP_ROW_DESC, &ird, 0, nullptr));

        ASSERT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_ENV, freedEnv));
        ASSERT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, freedDbc));
        ASSERT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, freedStmt));
        ASSERT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, freedDesc));
        // Freeing the connected ownerDbc takes ownedStmt with it. Every handle in freed therefore
        // points at released memory.
        ASSERT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, ownerDbc));  // and its statement
        ASSERT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, statementOfIrd));  // and its IRD
        // Two of these entries were never passed to a free call themselves: ownedStmt and the IRD.
        // They test handles released through their owner.
        freed = {{SQL_HANDLE_ENV, "freed environment", freedEnv},
                 {SQL_HANDLE_DBC, "freed connection", freedDbc},
                 {SQL_HANDLE_STMT, "freed statement", freedStmt},
                 {SQL_HANDLE_STMT, "statement of a freed connection", ownedStmt},
                 {SQL_HANDLE_DESC, "freed descriptor", freedDesc},
                 {SQL_HANDLE_DESC, "row descriptor of a freed statement", ird}};
    }
    void TearDown() override
    {
        // Children are freed before dbc is disconnected, and the base TearDown then frees dbc and
        // env in order. Return codes are ignored.
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        SQLFreeHandle(SQL_HANDLE_DESC, desc);
        SQLDisconnect(dbc);
        DirectTest::TearDown();
    }

    // Maps a handle kind to this test's live handle of that kind. Any value other than the first
    // three falls through to the descriptor.
    SQLHANDLE live(SQLSMALLINT kind) const
    {
        switch (kind) {
        case SQL_HANDLE_ENV: return env;
        case SQL_HANDLE_DBC: return dbc;
        case SQL_HANDLE_STMT: return stmt;
        default: return desc;
        }
    }

    struct BadHandle {
        // The kind the handle stands in for, not its real kind. A live statement listed for
        // SQL_HANDLE_DBC carries SQL_HANDLE_DBC here.
        SQLSMALLINT kind;  // the kind it stands in for
        std::string name;
        SQLHANDLE handle;
    };
    // In place of a handle of the given kind: the cursor library's sort of
    // structure, each live handle of another kind, and the freed ones.
    std::vector<BadHandle> badHandles(SQLSMALLINT kind, ForeignHandle &foreign) const
    {
        // The first word points back at the structure and the second at the live handle of the
        // requested kind. A driver that followed this structure to the real handle would therefore
        // act on a live handle, and the final checks would see it.
        foreign.words[0] = &foreign;
        foreign.words[1] = live(kind);
        // The counts per kind are: environment 1 + 3 + 1 = 5 bad handles, connection 5, statement
        // 1 + 3 + 2 = 6, descriptor 1 + 3 + 2 = 6.
        std::vector<BadHandle> bad{{kind, "foreign structure", &foreign}};
        for (SQLSMALLINT other : {SQL_HANDLE_ENV, SQL_HANDLE_DBC, SQL_HANDLE_STMT, SQL_HANDLE_DESC})
            if (other != kind)
                bad.push_back({kind, "live handle of type " + std::to_string(other), live(other)});
        for (const BadHandle &f : freed)
            if (f.kind == kind)
                bad.push_back(f);
        return bad;
    }

    SQLHSTMT stmt = nullptr;
    SQLHDESC desc = nullptr;
    std::vector<BadHandle> freed;
};

TEST_F(InvalidHandleTest, EveryEntryPointAnswersInvalidHandle)
{
    SQLWCHAR text[64], state[6];
    SQLINTEGER integer = 0;
    SQLSMALLINT shortLength = 0;
    SQLLEN length = 0;
    SQLULEN count = 0;
    SQLUSMALLINT supported = 0;
    // These locals are shared by all the lambdas below, which capture them by reference and run
    // only within this test body.
    SQLHANDLE out = nullptr;
    // Declared before the table so that their wide strings outlive every call that uses them.
    WideArg query("select 1"), dsn("QvDemo"), connection("DSN=QvDemo"), table("%");
    // Each call passes valid values for every argument except the handle under test. A result
    // other than SQL_INVALID_HANDLE can then only come from how the handle was treated.
    const HandleCall calls[] = {
        {"SQLAllocHandle of a connection", SQL_HANDLE_ENV,
         [&](SQLHANDLE h) { return SQLAllocHandle(SQL_HANDLE_DBC, h, &out); }},
        {"SQLAllocConnect", SQL_HANDLE_ENV, [&](SQLHANDLE h) { return SQLAllocConnect(h, &out); }},
        {"SQLGetEnvAttr", SQL_HANDLE_ENV,
         [&](SQLHANDLE h) {
             return SQLGetEnvAttr(h, SQL_ATTR_ODBC_VERSION, &integer, 0, nullptr);
         }},
        {"SQLSetEnvAttr", SQL_HANDLE_ENV,
         [&](SQLHANDLE h) {
             return SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC2, 0);
         }},
        {"SQLDataSourcesW", SQL_HANDLE_ENV,
         [&](SQLHANDLE h) {
             return SQLDataSourcesW(h, SQL_FETCH_FIRST, text, 64, nullptr, nullptr, 0, nullptr);
         }},
        {"SQLDriversW", SQL_HANDLE_ENV,
         [&](SQLHANDLE h) {
             return SQLDriversW(h, SQL_FETCH_FIRST, text, 64, nullptr, nullptr, 0, nullptr);
         }},
        {"SQLEndTran of an environment", SQL_HANDLE_ENV,
         [&](SQLHANDLE h) { return SQLEndTran(SQL_HANDLE_ENV, h, SQL_COMMIT); }},
        {"SQLTransact of an environment", SQL_HANDLE_ENV,
         [&](SQLHANDLE h) { return SQLTransact(h, nullptr, SQL_COMMIT); }},
        {"SQLFreeHandle of an environment", SQL_HANDLE_ENV,
         [&](SQLHANDLE h) { return SQLFreeHandle(SQL_HANDLE_ENV, h); }},
        {"SQLFreeEnv", SQL_HANDLE_ENV, [&](SQLHANDLE h) { return SQLFreeEnv(h); }},

        {"SQLAllocHandle of a statement", SQL_HANDLE_DBC,
         [&](SQLHANDLE h) { return SQLAllocHandle(SQL_HANDLE_STMT, h, &out); }},
        {"SQLAllocHandle of a descriptor", SQL_HANDLE_DBC,
         [&](SQLHANDLE h) { return SQLAllocHandle(SQL_HANDLE_DESC, h, &out); }},
        {"SQLAllocStmt", SQL_HANDLE_DBC, [&](SQLHANDLE h) { return SQLAllocStmt(h, &out); }},
        {"SQLConnectW", SQL_HANDLE_DBC,
         [&](SQLHANDLE h) { return SQLConnectW(h, dsn.get(), SQL_NTS, nullptr, 0, nullptr, 0); }},
        {"SQLDriverConnectW", SQL_HANDLE_DBC,
         [&](SQLHANDLE h) {
             return SQLDriverConnectW(h, nullptr, connection.get(), SQL_NTS, text, 64, &shortLength,
                                      SQL_DRIVER_NOPROMPT);
         }},
        {"SQLBrowseConnectW", SQL_HANDLE_DBC,
         [&](SQLHANDLE h) {
             return SQLBrowseConnectW(h, connection.get(), SQL_NTS, text, 64, &shortLength);
         }},
        {"SQLDisconnect", SQL_HANDLE_DBC, [&](SQLHANDLE h) { return SQLDisconnect(h); }},
        {"SQLNativeSqlW", SQL_HANDLE_DBC,
         [&](SQLHANDLE h) { return SQLNativeSqlW(h, query.get(), SQL_NTS, text, 64, &integer); }},
        {"SQLGetConnectAttrW", SQL_HANDLE_DBC,
         [&](SQLHANDLE h) {
             return SQLGetConnectAttrW(h, SQL_ATTR_AUTOCOMMIT, &integer, 0, nullptr);
         }},
        {"SQLSetConnectAttrW", SQL_HANDLE_DBC,
         [&](SQLHANDLE h) {
             return SQLSetConnectAttrW(h, SQL_ATTR_ODBC_CURSORS, (SQLPOINTER)SQL_CUR_USE_DRIVER, 0);
         }},
        {"SQLGetConnectOptionW", SQL_HANDLE_DBC,
         [&](SQLHANDLE h) { return SQLGetConnectOptionW(h, SQL_ODBC_CURSORS, &integer); }},
        {"SQLSetConnectOptionW", SQL_HANDLE_DBC,
         [&](SQLHANDLE h) {
             return SQLSetConnectOptionW(h, SQL_ODBC_CURSORS, SQL_CUR_USE_DRIVER);
         }},
        {"SQLGetInfoW", SQL_HANDLE_DBC,
         [&](SQLHANDLE h) {
             return SQLGetInfoW(h, SQL_DBMS_NAME, text, sizeof text, &shortLength);
         }},
        {"SQLGetFunctions", SQL_HANDLE_DBC,
         [&](SQLHANDLE h) { return SQLGetFunctions(h, SQL_API_SQLFETCH, &supported); }},
        {"SQLEndTran of a connection", SQL_HANDLE_DBC,
         [&](SQLHANDLE h) { return SQLEndTran(SQL_HANDLE_DBC, h, SQL_COMMIT); }},
        {"SQLTransact of a connection", SQL_HANDLE_DBC,
         [&](SQLHANDLE h) { return SQLTransact(nullptr, h, SQL_COMMIT); }},
        {"SQLFreeHandle of a connection", SQL_HANDLE_DBC,
         [&](SQLHANDLE h) { return SQLFreeHandle(SQL_HANDLE_DBC, h); }},
        {"SQLFreeConnect", SQL_HANDLE_DBC, [&](SQLHANDLE h) { return SQLFreeConnect(h); }},

        {"SQLExecDirectW", SQL_HANDLE_STMT,
         [&](SQLHANDLE h) { return SQLExecDirectW(h, query.get(), SQL_NTS); }},
        {"SQLPrepareW", SQL_HANDLE_STMT,
         [&](SQLHANDLE h) { return SQLPrepareW(h, query.get(), SQL_NTS); }},
        {"SQLExecute", SQL_HANDLE_STMT, [&](SQLHANDLE h) { return SQLExecute(h); }},
        {"SQLFetch", SQL_HANDLE_STMT, [&](SQLHANDLE h) { return SQLFetch(h); }},
        {"SQLFetchScroll", SQL_HANDLE_STMT,
         [&](SQLHANDLE h) { return SQLFetchScroll(h, SQL_FETCH_NEXT, 0); }},
        {"SQLExtendedFetch", SQL_HANDLE_STMT,
         [&](SQLHANDLE h) { return SQLExtendedFetch(h, SQL_FETCH_NEXT, 0, &count, nullptr); }},
        {"SQLGetData", SQL_HANDLE_STMT,
         [&](SQLHANDLE h) { return SQLGetData(h, 1, SQL_C_LONG, &integer, 0, &length); }},
        {"SQLBindCol", SQL_HANDLE_STMT,
         [&](SQLHANDLE h) { return SQLBindCol(h, 1, SQL_C_LONG, &integer, 0, &length); }},
        {"SQLBindParameter", SQL_HANDLE_STMT,
         [&](SQLHANDLE h) {
             return SQLBindParameter(h, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &integer,
                                     0, &length);
         }},
        {"SQLNumResultCols", SQL_HANDLE_STMT,
         [&](SQLHANDLE h) { return SQLNumResultCols(h, &shortLength); }},
        {"SQLColAttributeW", SQL_HANDLE_STMT,
         [&](SQLHANDLE h) {
             return SQLColAttributeW(h, 1, SQL_DESC_TYPE, nullptr, 0, nullptr, &length);
         }},
        {"SQLGetStmtAttrW", SQL_HANDLE_STMT,
         [&](SQLHANDLE h) { return SQLGetStmtAttrW(h, SQL_ATTR_APP_ROW_DESC, &out, 0, nullptr); }},
        {"SQLSetStmtAttrW", SQL_HANDLE_STMT,
         [&](SQLHANDLE h) {
             return SQLSetStmtAttrW(h, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)2, 0);
         }},
        {"SQLTablesW", SQL_HANDLE_STMT,
         [&](SQLHANDLE h) {
             return SQLTablesW(h, nullptr, 0, nullptr, 0, table.get(), SQL_NTS, nullptr, 0);
         }},
        {"SQLPutData", SQL_HANDLE_STMT, [&](SQLHANDLE h) { return SQLPutData(h, text, 2); }},
        {"SQLCancel", SQL_HANDLE_STMT, [&](SQLHANDLE h) { return SQLCancel(h); }},
        {"SQLCloseCursor", SQL_HANDLE_STMT, [&](SQLHANDLE h) { return SQLCloseCursor(h); }},
        {"SQLFreeStmt with SQL_CLOSE", SQL_HANDLE_STMT,
         [&](SQLHANDLE h) { return SQLFreeStmt(h, SQL_CLOSE); }},
        {"SQLFreeStmt with SQL_DROP", SQL_HANDLE_STMT,
         [&](SQLHANDLE h) { return SQLFreeStmt(h, SQL_DROP); }},
        {"SQLFreeHandle of a statement", SQL_HANDLE_STMT,
         [&](SQLHANDLE h) { return SQLFreeHandle(SQL_HANDLE_STMT, h); }},
        {"SQLErrorW of a statement", SQL_HANDLE_STMT,
         [&](SQLHANDLE h) {
             // The live env and dbc are passed alongside, so only the statement argument is bad.
             return SQLErrorW(env, dbc, h, state, &integer, text, 64, &shortLength);
         }},

        {"SQLGetDescFieldW", SQL_HANDLE_DESC,
         [&](SQLHANDLE h) {
             return SQLGetDescFieldW(h, 0, SQL_DESC_COUNT, &shortLength, 0, nullptr);
         }},
        {"SQLSetDescFieldW", SQL_HANDLE_DESC,
         [&](SQLHANDLE h) {
             // If the foreign structure were followed to the live desc, this would change its
             // array size from 1 to 5. The check after the loop would catch that.
             return SQLSetDescFieldW(h, 0, SQL_DESC_ARRAY_SIZE, (SQLPOINTER)5, 0);
         }},
        {"SQLGetDescRecW", SQL_HANDLE_DESC,
         [&](SQLHANDLE h) {
             return SQLGetDescRecW(h, 1, text, 64, &shortLength, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
         }},
        {"SQLSetDescRec", SQL_HANDLE_DESC,
         [&](SQLHANDLE h) {
             return SQLSetDescRec(h, 1, SQL_C_LONG, 0, 4, 0, 0, &integer, nullptr, nullptr);
         }},
        {"SQLCopyDesc from it", SQL_HANDLE_DESC, [&](SQLHANDLE h) { return SQLCopyDesc(h, desc); }},
        {"SQLCopyDesc into it", SQL_HANDLE_DESC, [&](SQLHANDLE h) { return SQLCopyDesc(desc, h); }},
        {"SQLFreeHandle of a descriptor", SQL_HANDLE_DESC,
         [&](SQLHANDLE h) { return SQLFreeHandle(SQL_HANDLE_DESC, h); }},
    };
    // The diagnostic functions of every kind, and SQLErrorW in each place.
    std::vector<HandleCall> diagnostics;
    // One diagnostic pair for each handle type: 4 × 2 = 8 calls, plus the 2 SQLErrorW calls below,
    // gives 10.
    for (SQLSMALLINT kind : {SQL_HANDLE_ENV, SQL_HANDLE_DBC, SQL_HANDLE_STMT, SQL_HANDLE_DESC}) {
        // kind is captured by value because the loop variable changes. Everything else is captured
        // by reference, as in the table.
        diagnostics.push_back({"SQLGetDiagRecW", kind, [&, kind](SQLHANDLE h) {
                                   return SQLGetDiagRecW(kind, h, 1, state, &integer, text, 64,
                                                         &shortLength);
                               }});
        diagnostics.push_back({"SQLGetDiagFieldW", kind, [&, kind](SQLHANDLE h) {
                                   return SQLGetDiagFieldW(kind, h, 0, SQL_DIAG_NUMBER, &integer, 0,
                                                           nullptr);
                               }});
    }
    diagnostics.push_back({"SQLErrorW of an environment", SQL_HANDLE_ENV, [&](SQLHANDLE h) {
                               return SQLErrorW(h, nullptr, nullptr, state, &integer, text, 64,
                                                &shortLength);
                           }});
    diagnostics.push_back({"SQLErrorW of a connection", SQL_HANDLE_DBC, [&](SQLHANDLE h) {
                               return SQLErrorW(env, h, nullptr, state, &integer, text, 64,
                                                &shortLength);
                           }});

    // Table calls run first, then the diagnostic calls.
    std::vector<HandleCall> all(std::begin(calls), std::end(calls));
    all.insert(all.end(), diagnostics.begin(), diagnostics.end());
    for (const HandleCall &c : all) {
        // A fresh structure for each entry point, filled with a byte pattern so that any write by
        // the driver changes its bytes.
        ForeignHandle foreign;
        std::memset(&foreign, 0xA5, sizeof foreign);
        for (const BadHandle &bad : badHandles(c.kind, foreign)) {
            // The snapshot is taken after badHandles has set words 0 and 1, so only the driver's
            // own writes can differ.
            ForeignHandle before = foreign;
            EXPECT_EQ(SQL_INVALID_HANDLE, c.call(bad.handle)) << c.name << " with " << bad.name;
            // Nothing was written into what is not the driver's.
            EXPECT_EQ(0, std::memcmp(&before, &foreign, sizeof foreign)) << c.name;
        }
    }

    // The live handles came to no harm: nothing was freed, connected or
    // changed through the wrong kind.
    EXPECT_EQ(SQL_SUCCESS, SQLExecDirectW(stmt, query.get(), SQL_NTS))
        << firstState(SQL_HANDLE_STMT, stmt);
    EXPECT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    // "select 1" yields a single row whose first column is 1 when read as SQL_C_LONG.
    EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_LONG, &integer, 0, &length));
    EXPECT_EQ(1, integer);
    // A descriptor's array size is 1 unless it has been set. Seeing 1 here shows that no
    // SQLSetDescFieldW reached desc through the foreign structure.
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(desc, 0, SQL_DESC_ARRAY_SIZE, &count, 0, nullptr));
    EXPECT_EQ(1u, count);
    // Only success is checked here, not which version the environment reports.
    EXPECT_EQ(SQL_SUCCESS, SQLGetEnvAttr(env, SQL_ATTR_ODBC_VERSION, &integer, 0, nullptr));
}

// A descriptor handle is also a statement attribute's value: one that is no
// live descriptor is refused and the statement keeps its own.
TEST_F(InvalidHandleTest, DescriptorAttributeTakesOnlyALiveDescriptor)
{
    // The application row and parameter descriptors are both statement attributes that take a
    // descriptor handle.
    for (SQLINTEGER attribute : {SQL_ATTR_APP_ROW_DESC, SQL_ATTR_APP_PARAM_DESC}) {
        SQLHANDLE own = nullptr;
        // The descriptor the statement holds now, before any set. Every refused set must leave
        // this value in place.
        ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttrW(stmt, attribute, &own, 0, nullptr));
        ForeignHandle foreign;
        std::memset(&foreign, 0xA5, sizeof foreign);
        // The bad handles are the foreign structure, the live env, dbc and stmt, the freed
        // descriptor, and the freed statement's row descriptor.
        for (const BadHandle &bad : badHandles(SQL_HANDLE_DESC, foreign)) {
            EXPECT_EQ(SQL_ERROR, SQLSetStmtAttrW(stmt, attribute, bad.handle, 0)) << bad.name;
            // The state is recorded on the statement, which is live, even though the handle given
            // as the value is not.
            EXPECT_EQ("HY024", firstState(SQL_HANDLE_STMT, stmt)) << bad.name;
            SQLHANDLE current = nullptr;
            EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttrW(stmt, attribute, &current, 0, nullptr));
            EXPECT_EQ(own, current) << bad.name;
        }
        // A live, explicitly allocated descriptor is accepted. The check is that the rule refuses
        // only bad values.
        EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(stmt, attribute, desc, 0));
    }
}

// The answers come from the driver's function tables, before and after
// connecting; one identifier and the bitmap agree.
TEST_F(DirectTest, FunctionsAnsweredFromTheTables)
{
    // Filled on a connection that has not connected.
    SQLUSMALLINT bitmap[SQL_API_ODBC3_ALL_FUNCTIONS_SIZE];
    // Asks for the ODBC 3 bitmap in a single call.
    ASSERT_EQ(SQL_SUCCESS, SQLGetFunctions(dbc, SQL_API_ODBC3_ALL_FUNCTIONS, bitmap));
    for (SQLUSMALLINT id : {SQL_API_SQLGETINFO, SQL_API_SQLFETCHSCROLL, SQL_API_SQLGETDIAGREC,
                            SQL_API_SQLCONNECT, SQL_API_SQLDISCONNECT}) {
        // Starts at 7, neither SQL_TRUE nor SQL_FALSE, so a call that wrote nothing would fail the
        // check.
        SQLUSMALLINT supported = 7;
        EXPECT_EQ(SQL_SUCCESS, SQLGetFunctions(dbc, id, &supported));
        EXPECT_EQ(SQL_TRUE, supported) << "function " << id;
        EXPECT_TRUE(SQL_FUNC_EXISTS(bitmap, id)) << "function " << id;
    }
    SQLUSMALLINT supported = 7;
    // An identifier beyond every known function still returns SQL_SUCCESS, with SQL_FALSE written.
    EXPECT_EQ(SQL_SUCCESS, SQLGetFunctions(dbc, 65535, &supported));
    EXPECT_EQ(SQL_FALSE, supported);
}

// --- the lists of data sources and drivers ----------------------------------

struct Listed {
    // One SQLDataSourcesW answer: its return code, and the name and description converted by
    // narrow.
    SQLRETURN code;
    std::string name;
    std::string description;
};

// nameBuffer is the length in characters reported to the driver, not the array size. It lets
// callers claim less room than the 64-character array. The returned lengths are discarded.
Listed dataSource(SQLHENV env, SQLUSMALLINT direction, SQLSMALLINT nameBuffer = 64)
{
    // Zeroed, so an answer that writes nothing still converts to an empty string.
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
    // The position is kept between calls on this environment: after FIRST, NEXT gives the second
    // source.
    EXPECT_EQ("QvLogin", dataSource(env, SQL_FETCH_NEXT).name);
    // There are exactly two data sources; the third fetch reaches the end.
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
    // The truncated fetch still moved the position, so NEXT reaches the second source.
    EXPECT_EQ(SQL_SUCCESS, dataSource(env, SQL_FETCH_NEXT).code);
}

TEST_F(DirectTest, NullNameBufferStillTellsTheLength)
{
    // "QvDemo" is the first data source; every driver name is at least one character.
    SQLSMALLINT length = -1;
    EXPECT_EQ(SQL_SUCCESS, SQLDataSourcesW(env, SQL_FETCH_FIRST, nullptr, 0, &length, nullptr,
                                           0, nullptr));
    // With no buffer at all, the length of "QvDemo" (six characters) is still reported, and the
    // answer is plain success.
    EXPECT_EQ(6, length);
    SQLSMALLINT descriptionLength = -1;
    EXPECT_EQ(SQL_SUCCESS, SQLDataSourcesW(env, SQL_FETCH_FIRST, nullptr, 0, nullptr, nullptr,
                                           0, &descriptionLength));
    EXPECT_EQ(20, descriptionLength);  // "Orvex QV ODBC Driver"
    length = -1;
    EXPECT_EQ(SQL_SUCCESS,
              SQLDriversW(env, SQL_FETCH_FIRST, nullptr, 0, &length, nullptr, 0, nullptr));
    // The driver list is only checked for a positive length, not an exact value.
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
        // Pre-filled text, so an empty result shows that the driver really wrote a terminator.
        setText(description, "untouched");
        EXPECT_EQ(c.code, SQLDataSourcesW(env, SQL_FETCH_FIRST, nullptr, 0, nullptr, description,
                                          c.buffer, nullptr));
        EXPECT_EQ(c.text, narrow(description));
    }
}

TEST_F(DirectTest, UnknownDirectionsAndNegativeBuffers)
{
    // Neither direction is accepted for the data-source list, and each leaves HY103 on the
    // environment.
    for (SQLUSMALLINT direction : {3, 30}) {
        EXPECT_EQ(SQL_ERROR, dataSource(env, direction).code);
        EXPECT_EQ("HY103", firstState(SQL_HANDLE_ENV, env));
    }
    SQLWCHAR name[8];
    // Drivers have no user or system lists.
    EXPECT_EQ(SQL_ERROR, SQLDriversW(env, SQL_FETCH_FIRST_USER, nullptr, 0, nullptr, nullptr, 0,
                                     nullptr));
    EXPECT_EQ("HY103", firstState(SQL_HANDLE_ENV, env));
    // A negative name buffer length is refused with HY090, even though a name buffer is present.
    EXPECT_EQ(SQL_ERROR, SQLDataSourcesW(env, SQL_FETCH_FIRST, name, -1, nullptr, nullptr, 0,
                                         nullptr));
    EXPECT_EQ("HY090", firstState(SQL_HANDLE_ENV, env));
}

TEST_F(DirectTest, DriversListsTheInstalledDrivers)
{
    SQLWCHAR name[64], attributes[64];
    // Only the name and attribute text are read; both lengths are passed as null.
    EXPECT_EQ(SQL_SUCCESS, SQLDriversW(env, SQL_FETCH_FIRST, name, 64, nullptr, attributes, 64,
                                       nullptr));
    // The single installed driver's name and its attribute text are the same string.
    EXPECT_EQ("Orvex QV ODBC Driver", narrow(name));
    EXPECT_EQ("Orvex QV ODBC Driver", narrow(attributes));
    // One driver only: the next fetch is the end.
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
    // A second connect on a connected handle is refused with 08002 and does not drop the first
    // connection.
    EXPECT_EQ(SQL_ERROR, connectDemo());
    EXPECT_EQ("08002", firstState(SQL_HANDLE_DBC, dbc));
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
    // A second disconnect finds nothing open and records 08003.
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
        // Built even for the null case so the object exists; the null pointer itself is what gets
        // passed.
        WideArg name(c.name ? c.name : "");
        std::string message;
        EXPECT_EQ(SQL_ERROR, SQLConnectW(dbc, c.name ? name.get() : nullptr, c.length, nullptr,
                                         0, nullptr, 0))
            << (c.name ? c.name : "(null)");
        EXPECT_EQ("IM002", firstState(SQL_HANDLE_DBC, dbc, &message));
        // Only a part of the message text is required, so any surrounding text is allowed.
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
    // The connection is freed while connected and still holding a statement and a descriptor,
    // neither of which the test frees itself.
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, dbc));
    // A new dbc is allocated so TearDown has a live connection to free.
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc));
}

// A thread working on the connection holds its mutex; disconnecting waits
// for it instead of taking the Java connection away underneath.
TEST_F(DirectTest, DisconnectWaitsForTheThreadWorkingOnTheConnection)
{
    ASSERT_TRUE(SQL_SUCCEEDED(connectDemo())) << firstState(SQL_HANDLE_DBC, dbc);
    // Without a Driver Manager, the connection handle is the driver's OdbcConnection object
    // itself, so its mutex can be taken directly.
    auto *connection = static_cast<OdbcConnection *>(dbc);
    std::atomic<bool> holding{false}, workDone{false};
    // The worker sets workDone before unlocking. Disconnect can only see it as true if it waited
    // for the unlock.
    std::thread worker([&] {
        connection->mutex.lock();
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        workDone = true;
        connection->mutex.unlock();
    });
    // Spins until the worker really holds the mutex, so the disconnect is certain to start while
    // it is held.
    while (!holding)
        std::this_thread::yield();
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
    // This holds only if SQLDisconnect blocked through the worker's 200 ms hold.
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
    // 40 threads × 25 rounds gives 1000 statements, each allocated, failed once and freed on the
    // shared dbc.
    for (int t = 0; t < 40; ++t) {
        // t is captured by value so each thread keeps its own index. dbc and failures are shared
        // by reference.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 25; ++round) {
                SQLHSTMT stmt = nullptr;
                // A failed allocation counts once and ends that thread, since later rounds would
                // fail the same way.
                if (SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt) != SQL_SUCCESS) {
                    ++failures;
                    return;
                }
                // Each thread's statement fails in its own way: a table of its own.
                std::string table = "missing_" + std::to_string(t);
                WideArg sql("select * from " + table);
                SQLRETURN rc = SQLExecDirectW(stmt, sql.get(), SQL_NTS);
                SQLINTEGER count = -1;
                // Must be exactly one record. A second record would mean another thread's failure
                // landed on this statement.
                SQLGetDiagFieldW(SQL_HANDLE_STMT, stmt, 0, SQL_DIAG_NUMBER, &count, 0, nullptr);
                std::string message;
                std::string state = firstState(SQL_HANDLE_STMT, stmt, &message);
                // Checks that the call fails, leaves one record with state 42S02, and that the
                // message names this thread's own table and not another thread's.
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
    // The connection is still open and usable after all threads have finished.
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
}

}  // namespace
