// Bindings follow the descriptors as they stand at each execution and fetch:
// records replaced by SQLCopyDesc, freed by SQL_UNBIND or SQL_RESET_PARAMS
// through another statement that shares the descriptor, or changed through
// SQLSetDescField between two executions. Through the driver's own exports;
// labelled sanitize, where a binding left pointing at a freed record shows.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <string>

#include "ConnectedStatement.h"

namespace {

std::string stateOf(SQLSMALLINT type, SQLHANDLE handle)
{
    SQLWCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRecW(type, handle, 1, state, &native, nullptr, 0, &length);
    return rc == SQL_NO_DATA ? "(none)" : narrow(state);
}

class BindingTest : public ConnectedStatement {
protected:
    void TearDown() override
    {
        if (other)
            SQLFreeHandle(SQL_HANDLE_STMT, other);
        if (descriptor)
            SQLFreeHandle(SQL_HANDLE_DESC, descriptor);
        ConnectedStatement::TearDown();
    }

    static SQLRETURN exec(SQLHSTMT statement, const std::string &sql)
    {
        WideArg text(sql);
        return SQLExecDirectW(statement, text.get(), SQL_NTS);
    }
    static SQLRETURN prepare(SQLHSTMT statement, const std::string &sql)
    {
        WideArg text(sql);
        return SQLPrepareW(statement, text.get(), SQL_NTS);
    }
    static SQLHDESC currentDescriptor(SQLHSTMT statement, SQLINTEGER attribute)
    {
        SQLHDESC current = nullptr;
        EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttrW(statement, attribute, &current, 0, nullptr));
        return current;
    }
    // A second statement, and a descriptor of the application's that both
    // statements use as their ARD or APD.
    void shareDescriptor(SQLINTEGER attribute)
    {
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &other));
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, dbc, &descriptor));
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(stmt, attribute, descriptor, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(other, attribute, descriptor, 0));
    }
    // Record 1 of an application's descriptor bound to an integer buffer,
    // field by field.
    static void bindInteger(SQLHDESC target, SQLINTEGER *value, SQLLEN *length)
    {
        ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(target, 1, SQL_DESC_TYPE, (SQLPOINTER)SQL_C_SLONG, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(target, 1, SQL_DESC_INDICATOR_PTR, length, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(target, 1, SQL_DESC_OCTET_LENGTH_PTR, length, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(target, 1, SQL_DESC_DATA_PTR, value, 0));
    }
    // The "desc" of the row whose comp the statement's parameter names.
    std::string descOfParameter(SQLHSTMT statement)
    {
        SQLWCHAR name[40] = {0};
        SQLLEN length = 0;
        SQLRETURN rc = SQLExecute(statement);
        if (rc != SQL_SUCCESS)
            return "SQLExecute " + std::to_string(rc) + " " + stateOf(SQL_HANDLE_STMT, statement);
        rc = SQLFetch(statement);
        if (rc == SQL_SUCCESS)
            SQLGetData(statement, 1, SQL_C_WCHAR, name, sizeof name, &length);
        SQLFreeStmt(statement, SQL_CLOSE);
        return rc == SQL_SUCCESS ? narrow(name) : "SQLFetch " + std::to_string(rc);
    }

    SQLHSTMT other = nullptr;
    SQLHDESC descriptor = nullptr;
};

const char *const ordered = "select comp, \"desc\" from zzent171 order by comp";
const char *const byComp = "select \"desc\" from zzent171 where comp = ?";

// The ARD the fetches use is replaced by a copy with fewer records: the next
// fetch fills what the copy binds and nothing of what it no longer holds.
TEST_F(BindingTest, CopyIntoTheCurrentArd)
{
    SQLINTEGER comp = 0, copied = 0;
    SQLWCHAR name[40] = {0};
    SQLLEN compLength = 0, nameLength = 0, copiedLength = 0;
    ASSERT_EQ(SQL_SUCCESS, exec(stmt, ordered));
    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_SLONG, &comp, 0, &compLength));
    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 2, SQL_C_WCHAR, name, sizeof name, &nameLength));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(100, comp);
    EXPECT_EQ("Europe", narrow(name));

    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, dbc, &descriptor));
    bindInteger(descriptor, &copied, &copiedLength);
    ASSERT_EQ(SQL_SUCCESS, SQLCopyDesc(descriptor, currentDescriptor(stmt, SQL_ATTR_APP_ROW_DESC)));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(200, copied);
    EXPECT_EQ(100, comp);
    EXPECT_EQ("Europe", narrow(name));
}

// The same for the APD: the next execution sends what the copy binds.
TEST_F(BindingTest, CopyIntoTheCurrentApd)
{
    SQLINTEGER comp = 100, copied = 300;
    SQLLEN length = 0, copiedLength = 0;
    ASSERT_EQ(SQL_SUCCESS, prepare(stmt, byComp));
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0,
                                            0, &comp, 0, &length));
    EXPECT_EQ("Europe", descOfParameter(stmt));

    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, dbc, &descriptor));
    bindInteger(descriptor, &copied, &copiedLength);
    ASSERT_EQ(SQL_SUCCESS, SQLCopyDesc(descriptor, currentDescriptor(stmt, SQL_ATTR_APP_PARAM_DESC)));
    EXPECT_EQ("Asia", descOfParameter(stmt));
}

// Two statements fetch through one ARD: a column bound through either is
// delivered by both, and SQL_UNBIND through one leaves the other with no
// column to fill.
TEST_F(BindingTest, UnbindOnASharedArd)
{
    shareDescriptor(SQL_ATTR_APP_ROW_DESC);
    SQLINTEGER comp = 0;
    SQLLEN length = 0;
    ASSERT_EQ(SQL_SUCCESS, exec(stmt, ordered));
    ASSERT_EQ(SQL_SUCCESS, exec(other, ordered));
    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_SLONG, &comp, 0, &length));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(100, comp);
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(other));
    EXPECT_EQ(100, comp);
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(other));
    EXPECT_EQ(200, comp);

    // Bound anew through the other statement, as a double.
    double asDouble = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(other, 1, SQL_C_DOUBLE, &asDouble, 0, &length));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(200.0, asDouble);

    ASSERT_EQ(SQL_SUCCESS, SQLFreeStmt(stmt, SQL_UNBIND));
    comp = 0;
    asDouble = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(other));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(0, comp);
    EXPECT_EQ(0.0, asDouble);
}

// Two statements execute through one APD: SQL_RESET_PARAMS through one
// leaves the other's parameter unbound.
TEST_F(BindingTest, ResetParamsOnASharedApd)
{
    shareDescriptor(SQL_ATTR_APP_PARAM_DESC);
    SQLINTEGER comp = 460;
    SQLLEN length = 0;
    ASSERT_EQ(SQL_SUCCESS, prepare(stmt, byComp));
    ASSERT_EQ(SQL_SUCCESS, prepare(other, byComp));
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0,
                                            0, &comp, 0, &length));
    EXPECT_EQ("Benelux", descOfParameter(other));
    EXPECT_EQ("Benelux", descOfParameter(stmt));

    ASSERT_EQ(SQL_SUCCESS, SQLFreeStmt(stmt, SQL_RESET_PARAMS));
    EXPECT_EQ(SQL_ERROR, SQLExecute(other));
    EXPECT_EQ("07002", stateOf(SQL_HANDLE_STMT, other));
}

// A record's C type changed through SQLSetDescField between two executions
// or two fetches is converted as it now stands.
TEST_F(BindingTest, TypeChangedThroughTheDescriptor)
{
    union {
        SQLINTEGER integer;
        double real;
    } parameter{};
    parameter.integer = 100;
    SQLLEN length = 0;
    ASSERT_EQ(SQL_SUCCESS, prepare(stmt, byComp));
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0,
                                            0, &parameter, 0, &length));
    EXPECT_EQ("Europe", descOfParameter(stmt));
    SQLHDESC apd = currentDescriptor(stmt, SQL_ATTR_APP_PARAM_DESC);
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(apd, 1, SQL_DESC_TYPE, (SQLPOINTER)SQL_C_DOUBLE, 0));
    parameter.real = 300.0;
    EXPECT_EQ("Asia", descOfParameter(stmt));

    union {
        SQLINTEGER integer;
        double real;
    } column{};
    ASSERT_EQ(SQL_SUCCESS, exec(stmt, ordered));
    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_SLONG, &column, 0, &length));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(100, column.integer);
    SQLHDESC ard = currentDescriptor(stmt, SQL_ATTR_APP_ROW_DESC);
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 1, SQL_DESC_CONCISE_TYPE, (SQLPOINTER)SQL_C_DOUBLE, 0));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(200.0, column.real);
}

}  // namespace
