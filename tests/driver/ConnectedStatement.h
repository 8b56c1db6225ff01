// A test fixture with a statement on a connection to the demo database,
// made through the driver's exports before each test and freed after it.
#pragma once

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <string>

#include "OdbcIni.h"
#include "TestText.h"

// The SQLSTATE of a statement's diagnostic record, "(none)" without one.
inline std::string stateOf(SQLHSTMT statement, int record = 1)
{
    SQLWCHAR state[6] = {0}, text[512] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // Only this record's SQLSTATE is returned. The message text is fetched but not used, and
    // SQL_NO_DATA, meaning no such record, gives "(none)".
    SQLRETURN rc = SQLGetDiagRecW(SQL_HANDLE_STMT, statement, record, state, &native, text, 512,
                                  &length);
    return rc == SQL_NO_DATA ? "(none)" : narrow(state);
}

class ConnectedStatement : public ::testing::Test {
protected:
    // One OdbcIni exists for the whole suite, made before the first test and deleted after the
    // last.
    static void SetUpTestSuite() { ini = new OdbcIni; }
    static void TearDownTestSuite()
    {
        delete ini;
        ini = nullptr;
    }

    void SetUp() override
    {
        // The ODBC version must be set on the environment before a connection handle is allocated
        // from it. A failed ASSERT ends SetUp, and TearDown still runs.
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env));
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc));
        WideArg dsn("QvDemo");
        SQLRETURN rc = SQLConnectW(dbc, dsn.get(), SQL_NTS, nullptr, 0, nullptr, 0);
        ASSERT_TRUE(SQL_SUCCEEDED(rc)) << "SQLConnectW: " << firstMessage(SQL_HANDLE_DBC, dbc);
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt));
    }
    void TearDown() override
    {
        // Handles are freed in the reverse order of their making: the statement first, then the
        // connection once disconnected, then the environment.
        if (stmt)
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }

    // exec and prepare use the fixture's statement as it stands; no earlier cursor or binding is
    // cleared first.
    SQLRETURN exec(const std::string &sql)
    {
        WideArg text(sql);
        return SQLExecDirectW(stmt, text.get(), SQL_NTS);
    }
    SQLRETURN prepare(const std::string &sql)
    {
        WideArg text(sql);
        return SQLPrepareW(stmt, text.get(), SQL_NTS);
    }
    // The first column of a query's first row as a number, on a statement
    // of its own (a count(*)).
    long count(const std::string &sql)
    {
        // A separate statement leaves the fixture's cursor and prepared SQL untouched. If the
        // query or fetch fails, the failure is recorded and value stays -1.
        SQLHSTMT other = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &other);
        WideArg text(sql);
        SQLINTEGER value = -1;
        SQLLEN indicator = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLExecDirectW(other, text.get(), SQL_NTS)) << sql;
        EXPECT_EQ(SQL_SUCCESS, SQLFetch(other)) << sql;
        EXPECT_EQ(SQL_SUCCESS, SQLGetData(other, 1, SQL_C_SLONG, &value, 0, &indicator));
        SQLFreeHandle(SQL_HANDLE_STMT, other);
        return value;
    }

    // Joins the first record's SQLSTATE and message with a space, or answers "(no diagnostic)"
    // when there is none.
    static std::string firstMessage(SQLSMALLINT type, SQLHANDLE handle)
    {
        SQLWCHAR state[6] = {0}, text[512] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (SQLGetDiagRecW(type, handle, 1, state, &native, text, 512, &length) == SQL_NO_DATA)
            return "(no diagnostic)";
        return narrow(state) + " " + narrow(text);
    }

    static inline OdbcIni *ini = nullptr;
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLHSTMT stmt = nullptr;
};
