// The database client's proxies against the stand-in client and its demo
// database, called the way the driver calls them: connecting, preparing and
// executing, reading rows and metadata, the client's exception, its log and
// its database information.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "ProxyTestSupport.h"
#include "com/orvex/base/dom/J_com_orvex_base_dom_Element.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_DatabaseException.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IConnection.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IDatabaseInformation.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IPreparedStatement.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IResultSet.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IResultSetMetaData.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IStatement.h"
#include "com/orvex/qv/dbc/odbc/J_com_orvex_qv_dbc_odbc_LogUtil.h"
#include "com/orvex/qv/dbc/odbc/J_com_orvex_qv_dbc_odbc_ODBC_Connection.h"
#include "java/lang/J_java_lang_Throwable.h"

namespace {

using proxytest::env;
using proxytest::show;
using proxytest::text;
using DatabaseException = J_com_orvex_qv_dbc_base_database_DatabaseException;
using IConnection = J_com_orvex_qv_dbc_base_database_IConnection;
using IPreparedStatement = J_com_orvex_qv_dbc_base_database_IPreparedStatement;
using IResultSet = J_com_orvex_qv_dbc_base_database_IResultSet;
using IStatement = J_com_orvex_qv_dbc_base_database_IStatement;
using LogUtil = J_com_orvex_qv_dbc_odbc_LogUtil;
using Rows = std::vector<std::vector<std::string>>;

const char kDatabaseException[] = "com/orvex/qv/dbc/base/database/DatabaseException";

// One connection to the demo database per test. The virtual machine starts
// with the client's flow log on, written to a file of this process.
class DbClient : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Keeps what the test run itself asks for (the JNI-checking run).
        const char *outer = std::getenv("QVDBC_JVM_OPTIONS");
        std::string options = "-Dqvdbc.log.flow=true;-Dqvdbc.log.file=" + logFile() + ";" +
                              (outer ? outer : "");
        setenv("QVDBC_JVM_OPTIONS", options.c_str(), 1);
    }

    // The client keeps the file open; unlinking it is harmless.
    static void TearDownTestSuite() { std::remove(logFile().c_str()); }

    void SetUp() override {
        connection = J_com_orvex_qv_dbc_odbc_ODBC_Connection::create(QOTString(u""), 3);
        ASSERT_NE(static_cast<jobject>(connection), nullptr);
    }

    void TearDown() override {
        if (static_cast<jobject>(connection) != nullptr)
            connection.close();
        EXPECT_FALSE(env()->ExceptionCheck()) << "a Java exception was left pending";
    }

    static std::string logFile() {
        return testing::TempDir() + "qvdbc-proxy-log-" + std::to_string(getpid()) + ".txt";
    }

    // Every row of a result set as text, "<null>" for SQL NULL.
    static Rows readAll(const IResultSet &rows, int columns) {
        Rows all;
        while (rows.next()) {
            all.emplace_back();
            for (int column = 1; column <= columns; ++column)
                all.back().push_back(show(rows.getRawData(column)));
        }
        return all;
    }

    // The SQL state of the client exception that `call` raises.
    static std::string stateOfFailure(const std::function<void()> &call) {
        try {
            call();
        } catch (const J_java_lang_Throwable &thrown) {
            if (!thrown.isInstanceOf(kDatabaseException))
                return "not a DatabaseException: " + show(thrown.toString());
            return show(DatabaseException(static_cast<jobject>(thrown)).getSQLState());
        }
        return "nothing thrown";
    }

    IConnection connection{nullptr};
};

TEST_F(DbClient, QueryReadsEveryRowAsText) {
    IPreparedStatement statement = connection.prepareStatement(
        text("select strc, city from wwplm310 where company_nr = 0 order by strc"));
    IResultSet rows = statement.executeQuery();
    EXPECT_EQ(readAll(rows, 2), (Rows{{"1", "Amsterdam"},
                                      {"3", "Rotterdam"},
                                      {"5", "Utrecht"},
                                      {"7", "Den Haag"},
                                      {"9", "<null>"}}));
    EXPECT_EQ(rows.next(), 0);  // stays at the end
    rows.close();
    statement.close();
}

TEST_F(DbClient, ParameterTextReachesTheQuery) {
    IPreparedStatement statement =
        connection.prepareStatement(text("select cnam from kkorg610 where comp = ?"));
    statement.setParameter(1, text("300"));
    EXPECT_EQ(readAll(statement.executeQuery(), 1), (Rows{{"Demo Company Asia"}}));
    statement.close();
}

// The statement's members, called through a prepared statement, run on the
// prepared statement's Java object.
TEST_F(DbClient, StatementMembersReachThePreparedStatement) {
    IPreparedStatement prepared = connection.prepareStatement(text("select comp from kkorg610"));
    const IStatement &statement = prepared;
    statement.setQueryTimeout(7);
    EXPECT_EQ(statement.getQueryTimeout(), 7);
    EXPECT_EQ(prepared.getQueryTimeout(), 7);
    statement.close();
    // Closed through the statement's slot: the database's "object already closed"
    // (its own code 90007, which the client reports as ODBC's general error).
    EXPECT_EQ(stateOfFailure([&] { prepared.executeQuery(); }), "HY000");
}

TEST_F(DbClient, MetadataDescribesTheColumns) {
    IPreparedStatement statement =
        connection.prepareStatement(text("select orno, odat, cuno from yyord440"));
    auto metadata = statement.getMetaData();
    ASSERT_EQ(metadata.getColumnCount(), 3);
    struct Column {
        const char *name;
        jint sqlType;  // the ODBC SQL type the client reports
    };
    const Column expected[] = {{"orno", 4}, {"odat", 91}, {"cuno", 12}};
    for (jint i = 0; i < 3; ++i) {
        EXPECT_EQ(show(metadata.getColumnName(i + 1)), expected[i].name);
        EXPECT_EQ(metadata.getColumnType(i + 1), expected[i].sqlType) << expected[i].name;
    }
    statement.close();
}

TEST_F(DbClient, FailuresArriveAsTheClientsException) {
    struct Failure {
        const char *what;
        std::function<void()> call;
        const char *state;
    };
    const Failure failures[] = {
        {"missing table", [&] {
             connection.prepareStatement(text("select * from xyzzy")).executeQuery();
         }, "42S02"},
        // A QOTString without a string reaches Java as null.
        {"null statement text", [&] {
             connection.prepareStatement(QOTString(static_cast<jstring>(nullptr)));
         }, "HY009"},
        {"parameter number out of range", [&] {
             connection.prepareStatement(text("select comp from kkorg610 where comp = ?"))
                 .setParameter(2, text("1"));
         }, "07009"},
        {"column number out of range", [&] {
             IResultSet rows =
                 connection.prepareStatement(text("select comp from kkorg610")).executeQuery();
             rows.next();
             rows.getRawData(2);
         }, "07009"},
    };
    for (const Failure &failure : failures)
        EXPECT_EQ(stateOfFailure(failure.call), failure.state) << failure.what;
}

TEST_F(DbClient, ExceptionProxyReadsTheCaughtThrowable) {
    try {
        connection.prepareStatement(text("select * from xyzzy"));
        FAIL() << "nothing thrown";
    } catch (const J_java_lang_Throwable &thrown) {
        ASSERT_TRUE(thrown.isInstanceOf(kDatabaseException));
        DatabaseException exception(static_cast<jobject>(thrown));
        EXPECT_EQ(show(exception.getSQLState()), "42S02");
        EXPECT_NE(exception.getErrorCode(), 0);
        EXPECT_NE(show(thrown.getMessage()).find("xyzzy"), std::string::npos);
    }
    DatabaseException made = J_com_orvex_qv_dbc_odbc_ODBC_Connection::createException();
    EXPECT_EQ(show(made.getSQLState()), "HY000");
    EXPECT_EQ(made.getErrorCode(), 0);
    DatabaseException withoutState(text("m"), QOTString(static_cast<jstring>(nullptr)), 5);
    EXPECT_EQ(withoutState.getSQLState().getSize(), 0);
    EXPECT_EQ(show(withoutState.getSQLState()), "<null>");
    EXPECT_EQ(withoutState.getErrorCode(), 5);
}

TEST_F(DbClient, LogUtilCarriesMessagesUnchanged) {
    EXPECT_EQ(LogUtil::isFlowEnabled(), 1);
    EXPECT_EQ(LogUtil::isInfoEnabled(), 0);
    const std::string marker = "pid " + std::to_string(getpid()) + " gr\xc3\xbc\xc3\x9f" "e";
    LogUtil::flowMessage(text(("flow " + marker).c_str()));
    LogUtil::errorMessage(text(("error " + marker).c_str()));
    LogUtil::infoMessage(text(("info " + marker).c_str()));  // info is off

    std::ifstream file(logFile());
    std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("FLOW flow " + marker), std::string::npos) << log;
    EXPECT_NE(log.find("ERROR error " + marker), std::string::npos) << log;
    EXPECT_EQ(log.find("info " + marker), std::string::npos) << log;
}

TEST_F(DbClient, DatabaseInformationAnswers) {
    auto information = connection.getInformation();
    EXPECT_EQ(show(information.getIdentifierQuoteString()), "\"");
    EXPECT_EQ(information.supportsTransactions(), 1);
    EXPECT_EQ(show(information.getAggregateFunctions()), "ALL,AVG,COUNT,DISTINCT,MAX,MIN,SUM");
    // An object result of another package's proxy.
    J_com_orvex_base_dom_Element description = information.getXMLData();
    EXPECT_EQ(show(description.getAttribute(text("productName"))),
              show(connection.getDatabaseProductName()));
}

// Each kind of member, many times over: under the JNI-checking run a member
// that left one local reference behind would pass the thread's capacity.
TEST_F(DbClient, MembersLeaveNoLocalReferencesBehind) {
    IPreparedStatement statement =
        connection.prepareStatement(text("select cnam from kkorg610 where comp = ?"));
    for (int i = 0; i < 50; ++i) {
        statement.setParameter(1, text("100"));                   // string argument
        IResultSet rows = statement.executeQuery();               // object result
        ASSERT_EQ(rows.next(), 1);                                // primitive result
        EXPECT_EQ(show(rows.getRawData(1)), "Demo Company Europe");  // string result
        rows.close();
        EXPECT_EQ(LogUtil::isInfoEnabled(), 0);                   // static member
        DatabaseException made(text("made"));                    // Java constructor
        EXPECT_EQ(stateOfFailure([&] { connection.prepareStatement(text("select * from xyzzy")); }),
                  "42S02");                                       // exception path
    }
    statement.close();
}

}  // namespace
