// Applications call the driver from many threads at once, and the Driver
// Manager serialises little of it: these tests call the driver's own exports
// from several threads on one connection, one environment or two
// connections, and check that every call gets a sound answer and that the
// sanitizer build sees no memory fault. A call that never returns (a lock
// order that can deadlock, a lock held behind another connection's work)
// ends the program with a message instead of hanging the test run.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "handles/OdbcConnection.h"
#include "java/lang/J_java_lang_Thread.h"
#include "java/util/J_java_util_Map.h"
#include "OdbcIni.h"
#include "TestText.h"

namespace {

using namespace std::chrono_literals;

std::string stateOf(SQLSMALLINT type, SQLHANDLE handle)
{
    SQLWCHAR state[6] = {0}, text[512] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRecW(type, handle, 1, state, &native, text, 512, &length);
    return rc == SQL_NO_DATA ? "(none)" : narrow(state);
}

// Runs the threads' work and waits for all of it; work still running after
// the limit means a call is blocked for good, which no later test could
// survive: say which and end the program.
void runAll(std::vector<std::function<void()>> work, std::chrono::seconds limit,
            const char *what)
{
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (auto &w : work)
        threads.emplace_back([&finished, w] {
            w();
            ++finished;
        });
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (finished < (int)threads.size()) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "%s: calls still blocked after %lld s\n", what,
                         (long long)limit.count());
            std::_Exit(1);
        }
        std::this_thread::sleep_for(10ms);
    }
    for (auto &t : threads)
        t.join();
}

// Problems that threads report, read by the test once they are done.
class Problems {
public:
    void add(const std::string &problem)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (list.size() < 20)
            list.push_back(problem);
        ++count;
    }
    std::string summary() const
    {
        std::string text = std::to_string(count) + " problem(s)";
        for (const auto &p : list)
            text += "\n  " + p;
        return text;
    }
    int size() const { return count; }

private:
    std::mutex lock;
    std::vector<std::string> list;
    int count = 0;
};

// Holds a connection's lock from another thread, as a statement running on
// that connection does, until it is let go.
class BusyConnection {
public:
    explicit BusyConnection(SQLHDBC dbc)
        : holder([this, dbc] {
              auto *connection = static_cast<OdbcConnection *>(dbc);
              connection->mutex.lock();
              holding = true;
              while (!release)
                  std::this_thread::sleep_for(1ms);
              connection->mutex.unlock();
          })
    {
        while (!holding)
            std::this_thread::yield();
    }
    ~BusyConnection() { letGo(); }
    void letGo()
    {
        release = true;
        if (holder.joinable())
            holder.join();
    }

private:
    std::atomic<bool> holding{false}, release{false};
    std::thread holder;
};

class ThreadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ini = new OdbcIni(loginDataSource("QvWrongLogin", "wrong"));
    }
    static void TearDownTestSuite() { delete ini; }

    void SetUp() override
    {
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env));
        ASSERT_EQ(SQL_SUCCESS, SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc));
    }
    void TearDown() override
    {
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }

    static SQLRETURN connect(SQLHDBC handle, const std::string &dsn)
    {
        WideArg name(dsn);
        return SQLConnectW(handle, name.get(), SQL_NTS, nullptr, 0, nullptr, 0);
    }
    static SQLRETURN exec(SQLHSTMT stmt, const std::string &sql)
    {
        WideArg text(sql);
        return SQLExecDirectW(stmt, text.get(), SQL_NTS);
    }

    static OdbcIni *ini;
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
};

OdbcIni *ThreadTest::ini = nullptr;

// One thread disconnects while others go on with statements of the
// connection. A call either does its work or answers 08003; once the
// disconnect has returned, nothing reaches the database any more.
TEST_F(ThreadTest, DisconnectWhileOtherThreadsRunStatements)
{
    ASSERT_TRUE(SQL_SUCCEEDED(connect(dbc, "QvDemo"))) << stateOf(SQL_HANDLE_DBC, dbc);
    constexpr int workers = 6;
    std::atomic<bool> disconnecting{false}, disconnected{false}, stop{false};
    std::atomic<int> rounds{0}, roundsAfter{0};
    Problems problems;

    // A statement call that must do its work or answer 08003, and only the
    // latter once the disconnect had returned before the call began.
    auto check = [&](const char *call, SQLRETURN rc, SQLHSTMT stmt, bool after) {
        if (rc == SQL_ERROR) {
            std::string state = stateOf(SQL_HANDLE_STMT, stmt);
            if (state != "08003")
                problems.add(std::string(call) + " answered " + state);
        } else if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
            problems.add(std::string(call) + " returned " + std::to_string(rc));
        } else if (after) {
            problems.add(std::string(call) + " worked after the disconnect");
        }
    };

    std::vector<std::function<void()>> work;
    for (int t = 0; t < workers; ++t) {
        work.push_back([&, t] {
            SQLHSTMT stmt = nullptr;
            if (SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt) != SQL_SUCCESS) {
                if (!disconnecting)
                    problems.add("SQLAllocHandle failed");
                return;
            }
            for (int round = 0; !stop; ++round) {
                bool after = disconnected;
                check("SQLExecDirectW", exec(stmt, "select comp, \"desc\" from zzent171"), stmt,
                      after);
                SQLSMALLINT columns = 0;
                check("SQLNumResultCols", SQLNumResultCols(stmt, &columns), stmt, after);
                check("SQLFetch", SQLFetch(stmt), stmt, after);
                SQLCHAR text[32];
                SQLLEN indicator = 0;
                check("SQLGetData",
                      SQLGetData(stmt, 2, SQL_C_CHAR, text, sizeof text, &indicator), stmt,
                      after);
                if (SQLFreeStmt(stmt, SQL_CLOSE) != SQL_SUCCESS)
                    problems.add("SQLFreeStmt(SQL_CLOSE) failed");
                // Some threads change statements as they go: a freed
                // handle is never used again. A closed connection makes no
                // new statement (08003); the old one goes on.
                if ((round + t) % 3 == 0) {
                    SQLHSTMT fresh = nullptr;
                    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, dbc, &fresh);
                    if (rc == SQL_SUCCESS) {
                        if (SQLFreeHandle(SQL_HANDLE_STMT, stmt) != SQL_SUCCESS)
                            problems.add("SQLFreeHandle failed");
                        stmt = fresh;
                    } else if (!disconnecting) {
                        problems.add("SQLAllocHandle failed");
                    }
                }
                ++rounds;
                if (after)
                    ++roundsAfter;
            }
            if (SQLFreeHandle(SQL_HANDLE_STMT, stmt) != SQL_SUCCESS)
                problems.add("SQLFreeHandle failed");
        });
    }
    work.push_back([&] {
        while (rounds < workers * 3)
            std::this_thread::sleep_for(1ms);
        disconnecting = true;
        if (SQLDisconnect(dbc) != SQL_SUCCESS)
            problems.add("SQLDisconnect answered " + stateOf(SQL_HANDLE_DBC, dbc));
        disconnected = true;
        while (roundsAfter < workers * 3)
            std::this_thread::sleep_for(1ms);
        stop = true;
    });
    runAll(work, 120s, "DisconnectWhileOtherThreadsRunStatements");
    EXPECT_EQ(0, problems.size()) << problems.summary();
}

// Eight threads connect one handle at once: one connects, the rest find it
// connected. Each round also mixes the two ways of connecting.
TEST_F(ThreadTest, EightThreadsConnectOneHandle)
{
    for (int round = 0; round < 4; ++round) {
        std::atomic<int> ready{0}, connected{0}, inUse{0};
        Problems problems;
        std::vector<std::function<void()>> work;
        for (int t = 0; t < 8; ++t) {
            work.push_back([&, t] {
                ++ready;
                while (ready < 8)
                    std::this_thread::yield();
                SQLRETURN rc;
                if ((t + round) % 2 == 0) {
                    rc = connect(dbc, "QvDemo");
                } else {
                    WideArg text("DSN=QvDemo");
                    rc = SQLDriverConnectW(dbc, nullptr, text.get(), SQL_NTS, nullptr, 0,
                                           nullptr, SQL_DRIVER_NOPROMPT);
                }
                if (SQL_SUCCEEDED(rc)) {
                    ++connected;
                } else {
                    std::string state = stateOf(SQL_HANDLE_DBC, dbc);
                    if (rc == SQL_ERROR && state == "08002")
                        ++inUse;
                    else
                        problems.add("connect returned " + std::to_string(rc) + " " + state);
                }
            });
        }
        runAll(work, 120s, "EightThreadsConnectOneHandle");
        EXPECT_EQ(1, connected.load()) << "round " << round;
        EXPECT_EQ(7, inUse.load()) << "round " << round;
        EXPECT_EQ(0, problems.size()) << problems.summary();
        EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
    }
}

// Attribute and diagnostic calls from many threads on a connection that is
// not connected and on its environment: each call leaves or reads whole
// records of its own handle.
TEST_F(ThreadTest, AttributeAndDiagnosticCallsOnUnconnectedHandles)
{
    const std::string connectionStates = "01S02 HYC00 (none)";
    const std::string environmentStates = "HYC00 (none)";
    // What a diagnostic call read: a known state or nothing.
    auto readRecord = [](SQLSMALLINT type, SQLHANDLE handle, const std::string &known) {
        SQLWCHAR state[6] = {0}, text[256] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRecW(type, handle, 1, state, &native, text, 256, &length);
        if (rc == SQL_NO_DATA)
            return std::string();
        if (rc != SQL_SUCCESS || known.find(narrow(state)) == std::string::npos ||
            length != (SQLSMALLINT)narrow(text).size() || length == 0)
            return "SQLGetDiagRecW read " + std::to_string(rc) + " " + narrow(state) + " '" +
                   narrow(text) + "'";
        return std::string();
    };
    auto readFields = [](SQLSMALLINT type, SQLHANDLE handle) {
        SQLINTEGER number = -1;
        SQLRETURN rc = SQLGetDiagFieldW(type, handle, 0, SQL_DIAG_NUMBER, &number, 0, nullptr);
        if (!SQL_SUCCEEDED(rc) || number < 0 || number > 1)
            return "SQL_DIAG_NUMBER read " + std::to_string(number);
        SQLWCHAR text[256];
        SQLSMALLINT length = 0;
        rc = SQLGetDiagFieldW(type, handle, 1, SQL_DIAG_MESSAGE_TEXT, text, sizeof text, &length);
        if (rc != SQL_SUCCESS && rc != SQL_NO_DATA)
            return "SQL_DIAG_MESSAGE_TEXT returned " + std::to_string(rc);
        return std::string();
    };
    auto takeError = [](SQLHENV e, SQLHDBC c, const std::string &known) {
        SQLWCHAR state[6] = {0}, text[256] = {0};
        SQLINTEGER native = 0;
        SQLRETURN rc = SQLErrorW(e, c, nullptr, state, &native, text, 256, nullptr);
        if (rc == SQL_NO_DATA || (rc == SQL_SUCCESS && known.find(narrow(state)) != std::string::npos))
            return std::string();
        return "SQLErrorW read " + std::to_string(rc) + " " + narrow(state);
    };

    struct Call {
        const char *name;
        std::function<std::string()> run;  // a problem, or empty
    };
    auto expect = [](const char *name, SQLRETURN rc, SQLRETURN expected) {
        return rc == expected ? std::string()
                              : std::string(name) + " returned " + std::to_string(rc);
    };
    const std::vector<Call> calls = {
        {"autocommit off",
         [&] {
             return expect("SQLSetConnectAttrW", SQLSetConnectAttrW(dbc, SQL_ATTR_AUTOCOMMIT,
                                                                    (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0),
                           SQL_SUCCESS_WITH_INFO);
         }},
        {"access mode",
         [&] {
             return expect("SQLSetConnectAttrW",
                           SQLSetConnectAttrW(dbc, SQL_ATTR_ACCESS_MODE,
                                              (SQLPOINTER)SQL_MODE_READ_ONLY, 0),
                           SQL_SUCCESS);
         }},
        {"unknown connection attribute",
         [&] {
             SQLINTEGER value;
             return expect("SQLGetConnectAttrW", SQLGetConnectAttrW(dbc, 4711, &value, 0, nullptr),
                           SQL_ERROR);
         }},
        {"current catalog",
         [&] {
             SQLWCHAR text[8];
             SQLINTEGER length;
             return expect("SQLGetConnectAttrW",
                           SQLGetConnectAttrW(dbc, SQL_ATTR_CURRENT_CATALOG, text, sizeof text,
                                              &length),
                           SQL_SUCCESS);
         }},
        {"connection record", [&] { return readRecord(SQL_HANDLE_DBC, dbc, connectionStates); }},
        {"connection fields", [&] { return readFields(SQL_HANDLE_DBC, dbc); }},
        {"connection error", [&] { return takeError(nullptr, dbc, connectionStates); }},
        {"version",
         [&] {
             return expect("SQLSetEnvAttr",
                           SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0),
                           SQL_SUCCESS);
         }},
        {"unknown environment attribute",
         [&] {
             return expect("SQLSetEnvAttr", SQLSetEnvAttr(env, 4711, nullptr, 0), SQL_ERROR);
         }},
        {"read version",
         [&] {
             SQLINTEGER version = 0;
             SQLRETURN rc = SQLGetEnvAttr(env, SQL_ATTR_ODBC_VERSION, &version, 0, nullptr);
             if (rc != SQL_SUCCESS || version != SQL_OV_ODBC3)
                 return "SQLGetEnvAttr read " + std::to_string(version);
             return std::string();
         }},
        {"environment record",
         [&] { return readRecord(SQL_HANDLE_ENV, env, environmentStates); }},
        {"environment fields", [&] { return readFields(SQL_HANDLE_ENV, env); }},
        {"environment error", [&] { return takeError(env, nullptr, environmentStates); }},
    };

    Problems problems;
    std::vector<std::function<void()>> work;
    for (int t = 0; t < 8; ++t) {
        work.push_back([&, t] {
            for (int i = 0; i < 400; ++i) {
                const Call &call = calls[(t * 5 + i) % calls.size()];
                std::string problem = call.run();
                if (!problem.empty())
                    problems.add(std::string(call.name) + ": " + problem);
            }
        });
    }
    runAll(work, 120s, "AttributeAndDiagnosticCallsOnUnconnectedHandles");
    EXPECT_EQ(0, problems.size()) << problems.summary();
}

// A copy between descriptors of two connections, in both directions at once
// and while the records change: both connections are locked, always in the
// same order.
TEST_F(ThreadTest, CopyDescBetweenTwoConnections)
{
    SQLHDBC other;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, env, &other));
    ASSERT_TRUE(SQL_SUCCEEDED(connect(dbc, "QvDemo"))) << stateOf(SQL_HANDLE_DBC, dbc);
    ASSERT_TRUE(SQL_SUCCEEDED(connect(other, "QvDemo"))) << stateOf(SQL_HANDLE_DBC, other);
    SQLHDESC first, second;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, dbc, &first));
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, other, &second));

    Problems problems;
    auto copying = [&](SQLHDESC from, SQLHDESC to) {
        return [&, from, to] {
            for (int i = 0; i < 1000; ++i) {
                SQLRETURN rc = SQLCopyDesc(from, to);
                if (!SQL_SUCCEEDED(rc))
                    problems.add("SQLCopyDesc returned " + std::to_string(rc) + " " +
                                 stateOf(SQL_HANDLE_DESC, to));
            }
        };
    };
    auto resizing = [&](SQLHDESC descriptor) {
        return [&, descriptor] {
            for (int i = 0; i < 1000; ++i) {
                SQLRETURN rc = SQLSetDescFieldW(descriptor, 0, SQL_DESC_COUNT,
                                                (SQLPOINTER)(SQLLEN)(i % 2 ? 1 : 40), 0);
                if (rc != SQL_SUCCESS)
                    problems.add("SQLSetDescFieldW returned " + std::to_string(rc));
            }
        };
    };
    runAll({copying(first, second), copying(second, first), resizing(first), resizing(second)},
           120s, "CopyDescBetweenTwoConnections");
    EXPECT_EQ(0, problems.size()) << problems.summary();
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(other));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, other));
}

// A statement running on one connection holds that connection's lock; the
// environment and its other connections must not wait for it, not even
// while another thread waits to disconnect the busy connection.
TEST_F(ThreadTest, BusyConnectionBlocksNoOtherConnection)
{
    ASSERT_TRUE(SQL_SUCCEEDED(connect(dbc, "QvDemo"))) << stateOf(SQL_HANDLE_DBC, dbc);
    BusyConnection busy(dbc);
    std::atomic<bool> disconnectReturned{false};
    std::thread disconnecting([&] {
        EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
        disconnectReturned = true;
    });
    std::this_thread::sleep_for(100ms);  // the disconnect is waiting now

    runAll({[&] {
               SQLHDBC other;
               ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, env, &other));
               EXPECT_TRUE(SQL_SUCCEEDED(connect(other, "QvDemo")))
                   << stateOf(SQL_HANDLE_DBC, other);
               SQLINTEGER version = 0;
               EXPECT_EQ(SQL_SUCCESS, SQLGetEnvAttr(env, SQL_ATTR_ODBC_VERSION, &version, 0, nullptr));
               EXPECT_EQ("(none)", stateOf(SQL_HANDLE_ENV, env));
               EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(other));
               EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, other));
           }},
           60s, "BusyConnectionBlocksNoOtherConnection");
    EXPECT_FALSE(disconnectReturned.load());
    busy.letGo();
    disconnecting.join();
    EXPECT_TRUE(disconnectReturned.load());
}

// SQLCancel must reach a statement whose connection is busy with another
// call, without waiting for it; the cancelled cursor ends at its next fetch.
TEST_F(ThreadTest, CancelDoesNotWaitForTheConnection)
{
    ASSERT_TRUE(SQL_SUCCEEDED(connect(dbc, "QvDemo"))) << stateOf(SQL_HANDLE_DBC, dbc);
    SQLHSTMT stmt;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt));
    ASSERT_EQ(SQL_SUCCESS, exec(stmt, "select comp from zzent171"));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    {
        BusyConnection busy(dbc);
        runAll({[&] { EXPECT_EQ(SQL_SUCCESS, SQLCancel(stmt)); }}, 20s,
               "CancelDoesNotWaitForTheConnection");
    }
    EXPECT_EQ(SQL_ERROR, SQLFetch(stmt));
    EXPECT_EQ("S1008", stateOf(SQL_HANDLE_STMT, stmt));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, stmt));
}

// A watchdog cancels a statement while its query runs: the cursor that the
// query opens ends at its first fetch instead of delivering rows.
TEST_F(ThreadTest, CancelDuringExecutionEndsTheCursorAtItsFirstFetch)
{
    ASSERT_TRUE(SQL_SUCCEEDED(connect(dbc, "QvDemo"))) << stateOf(SQL_HANDLE_DBC, dbc);
    SQLHSTMT stmt;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt));
    // A query of some length; each case its own, as the database keeps
    // the answers of a query it has run before.
    auto slow = [](int rows) {
        return "select count(*) from system_range(1, " + std::to_string(rows) +
               ") a, system_range(1, 2) b";
    };
    struct Case {
        const char *name;
        std::function<SQLRETURN()> run;
    } cases[] = {
        {"SQLExecDirectW", [&] { return exec(stmt, slow(600000)); }},
        {"SQLExecute",
         [&] {
             WideArg text(slow(600001));
             SQLRETURN rc = SQLPrepareW(stmt, text.get(), SQL_NTS);
             return SQL_SUCCEEDED(rc) ? SQLExecute(stmt) : rc;
         }},
    };
    for (const Case &c : cases) {
        std::atomic<bool> returned{false};
        SQLRETURN executed = SQL_ERROR;
        auto started = std::chrono::steady_clock::now();
        runAll({[&] {
                    executed = c.run();
                    returned = true;
                },
                [&] {
                    // Until the execution has returned, whenever it is under way.
                    while (!returned) {
                        EXPECT_EQ(SQL_SUCCESS, SQLCancel(stmt));
                        std::this_thread::sleep_for(5ms);
                    }
                }},
               120s, "CancelDuringExecutionEndsTheCursorAtItsFirstFetch");
        auto took = std::chrono::steady_clock::now() - started;
        ASSERT_EQ(SQL_SUCCESS, executed) << c.name << " " << stateOf(SQL_HANDLE_STMT, stmt);
        ASSERT_GT(took, 50ms) << c.name << ": the query ran too fast to be cancelled";
        EXPECT_EQ(SQL_ERROR, SQLFetch(stmt)) << c.name;
        EXPECT_EQ("S1008", stateOf(SQL_HANDLE_STMT, stmt)) << c.name;
    }
    // Executed again without a cancel, it delivers its row.
    EXPECT_EQ(SQL_SUCCESS, SQLExecute(stmt));
    EXPECT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, stmt));
}

// A server that runs each task on a thread of its own calls the driver from
// thousands of threads that end soon after: each leaves no Java thread
// behind, so the virtual machine's threads stay as many as the process's.
TEST_F(ThreadTest, ShortLivedThreadsLeaveNoJavaThreadsBehind)
{
    ASSERT_TRUE(SQL_SUCCEEDED(connect(dbc, "QvDemo"))) << stateOf(SQL_HANDLE_DBC, dbc);
    auto liveJavaThreads = [] { return J_java_lang_Thread::getAllStackTraces().size(); };
    const int before = liveJavaThreads();
    constexpr int threads = 3000, atOnce = 8;
    Problems problems;
    auto query = [&] {
        SQLHSTMT stmt = nullptr;
        if (SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt) != SQL_SUCCESS)
            return problems.add("SQLAllocHandle failed");
        SQLINTEGER value = 0;
        SQLLEN indicator = 0;
        if (exec(stmt, "select 1") != SQL_SUCCESS || SQLFetch(stmt) != SQL_SUCCESS ||
            SQLGetData(stmt, 1, SQL_C_SLONG, &value, 0, &indicator) != SQL_SUCCESS || value != 1)
            problems.add("select 1 answered " + stateOf(SQL_HANDLE_STMT, stmt));
        if (SQLFreeHandle(SQL_HANDLE_STMT, stmt) != SQL_SUCCESS)
            problems.add("SQLFreeHandle failed");
    };
    for (int started = 0; started < threads; started += atOnce)
        runAll(std::vector<std::function<void()>>(atOnce, query), 120s,
               "ShortLivedThreadsLeaveNoJavaThreadsBehind");
    EXPECT_EQ(0, problems.size()) << problems.summary();
    // runAll has joined every thread: none of them runs any more.
    EXPECT_LE(liveJavaThreads(), before + 2) << "before: " << before;
}

// --- one thread: what a disconnect leaves behind ------------------------------------

// The statements of a connection outlive a disconnect, their cursors and
// prepared statements do not: they belonged to the closed connection.
TEST_F(ThreadTest, DisconnectEndsTheStatementsCursorsAndPreparedStatements)
{
    ASSERT_TRUE(SQL_SUCCEEDED(connect(dbc, "QvDemo"))) << stateOf(SQL_HANDLE_DBC, dbc);
    SQLHSTMT cursor, prepared;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &cursor));
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &prepared));
    ASSERT_EQ(SQL_SUCCESS, exec(cursor, "select comp from zzent171"));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(cursor));
    WideArg sql("select comp from zzent171");
    ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(prepared, sql.get(), SQL_NTS));

    ASSERT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
    EXPECT_EQ(SQL_ERROR, SQLFetch(cursor));
    EXPECT_EQ("08003", stateOf(SQL_HANDLE_STMT, cursor));
    EXPECT_EQ(SQL_ERROR, SQLExecute(prepared));
    EXPECT_EQ("08003", stateOf(SQL_HANDLE_STMT, prepared));

    // Connected again, neither reads from the former connection.
    ASSERT_TRUE(SQL_SUCCEEDED(connect(dbc, "QvDemo"))) << stateOf(SQL_HANDLE_DBC, dbc);
    EXPECT_EQ(SQL_ERROR, SQLFetch(cursor));
    EXPECT_EQ("24000", stateOf(SQL_HANDLE_STMT, cursor));
    EXPECT_EQ(SQL_ERROR, SQLExecute(prepared));
    EXPECT_EQ("HY010", stateOf(SQL_HANDLE_STMT, prepared));
    // Both work on the new connection.
    EXPECT_EQ(SQL_SUCCESS, exec(cursor, "select comp from zzent171"));
    EXPECT_EQ(SQL_SUCCESS, SQLFetch(cursor));
    EXPECT_EQ(SQL_SUCCESS, SQLPrepareW(prepared, sql.get(), SQL_NTS));
    EXPECT_EQ(SQL_SUCCESS, SQLExecute(prepared));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, cursor));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, prepared));
}

// A handle connected again (as a pooling Driver Manager does) takes only
// the new data source's values: a password that the new source does not
// give must not come from the former one.
TEST_F(ThreadTest, ConnectingAgainKeepsNoFormerValues)
{
    struct Case {
        const char *name;
        std::function<SQLRETURN(const std::string &)> connectTo;
    } cases[] = {
        {"SQLConnectW", [&](const std::string &dsn) { return connect(dbc, dsn); }},
        {"SQLDriverConnectW",
         [&](const std::string &dsn) {
             WideArg text("DSN=" + dsn);
             return SQLDriverConnectW(dbc, nullptr, text.get(), SQL_NTS, nullptr, 0, nullptr,
                                      SQL_DRIVER_NOPROMPT);
         }},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(SQL_SUCCEEDED(c.connectTo("QvLogin"))) << c.name << " "
                                                           << stateOf(SQL_HANDLE_DBC, dbc);
        ASSERT_EQ(SQL_SUCCESS, SQLDisconnect(dbc)) << c.name;
        EXPECT_EQ(SQL_ERROR, c.connectTo("QvWrongLogin")) << c.name;
        EXPECT_EQ("28000", stateOf(SQL_HANDLE_DBC, dbc)) << c.name;
        // Nor does an attempt that failed lend its values to another source.
        EXPECT_TRUE(SQL_SUCCEEDED(c.connectTo("QvLogin")))
            << c.name << " " << stateOf(SQL_HANDLE_DBC, dbc);
        EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc)) << c.name;
    }
}

}  // namespace
