// Procedure calls with output parameters through the driver's own exports,
// on the demo database's routines (each hands back its outputs as one row).
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <string>

#include "ConnectedStatement.h"

namespace {

bool sameStamp(const SQL_TIMESTAMP_STRUCT &a, const SQL_TIMESTAMP_STRUCT &b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second && a.fraction == b.fraction;
}

// One parameter of each type the routines hand back, bound in one direction.
struct Values {
    SQLINTEGER number = -1;
    double amount = -1;
    char text[32] = "";
    SQL_TIMESTAMP_STRUCT stamp{};
    SQLLEN indicators[4] = {-7, -7, -7, -7};
};

class OutputParameterTest : public ConnectedStatement {
protected:
    SQLRETURN exec(const std::string &sql)
    {
        WideArg text(sql);
        return SQLExecDirectW(stmt, text.get(), SQL_NTS);
    }
    // Binds the four values as parameters first to first + 3.
    void bind(Values &v, SQLUSMALLINT first, SQLSMALLINT direction)
    {
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, first, direction, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                                &v.number, 0, &v.indicators[0]));
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, first + 1, direction, SQL_C_DOUBLE, SQL_DOUBLE, 0,
                                                0, &v.amount, 0, &v.indicators[1]));
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, first + 2, direction, SQL_C_CHAR, SQL_VARCHAR,
                                                30, 0, v.text, sizeof v.text, &v.indicators[2]));
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, first + 3, direction, SQL_C_TYPE_TIMESTAMP,
                                                SQL_TYPE_TIMESTAMP, 23, 3, &v.stamp, 0,
                                                &v.indicators[3]));
    }
    // {call qv_describe(in n, out number, out amount, out text, out stamp)}:
    // n as parameter 1, the four values as outputs 2 to 5.
    void bindDescribe(SQLINTEGER &n, SQLLEN &nIndicator, Values &v)
    {
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0,
                                                0, &n, 0, &nIndicator));
        bind(v, 2, SQL_PARAM_OUTPUT);
    }
    // The four values the call handed back, and its row went to the
    // parameters: the statement has no cursor.
    void expectReceived(const Values &v, SQLINTEGER number, double amount, const char *text,
                        const SQL_TIMESTAMP_STRUCT &stamp, SQLHSTMT statement = nullptr)
    {
        SQLHSTMT target = statement ? statement : stmt;
        EXPECT_EQ(number, v.number);
        EXPECT_EQ(amount, v.amount);
        EXPECT_STREQ(text, v.text);
        EXPECT_EQ((SQLLEN)std::strlen(text), v.indicators[2]);
        EXPECT_TRUE(sameStamp(stamp, v.stamp));
        SQLSMALLINT columns = -1;
        EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(target, &columns));
        EXPECT_EQ(0, columns);
        EXPECT_EQ(SQL_ERROR, SQLFetch(target));
        EXPECT_EQ("24000", stateOf(target));
    }
};

// Input/output parameters send their values and receive the routine's.
TEST_F(OutputParameterTest, InputOutputParametersOfEachType)
{
    Values v;
    bind(v, 1, SQL_PARAM_INPUT_OUTPUT);
    v.number = 41;
    v.amount = 1.25;
    std::strcpy(v.text, "abc");
    v.stamp = {2024, 2, 29, 13, 45, 30, 125000000};
    v.indicators[0] = v.indicators[1] = v.indicators[3] = 0;
    v.indicators[2] = SQL_NTS;
    ASSERT_EQ(SQL_SUCCESS, exec("{call qv_adjust(?, ?, ?, ?)}")) << firstMessage(SQL_HANDLE_STMT, stmt);
    expectReceived(v, 42, 2.5, "abc!", {2024, 3, 1, 13, 45, 30, 125000000});

    // A NULL sent in comes back NULL, its buffer untouched.
    SQLFreeStmt(stmt, SQL_CLOSE);
    v.indicators[3] = SQL_NULL_DATA;
    v.indicators[2] = SQL_NTS;
    std::strcpy(v.text, "abc");
    v.number = 41;
    v.amount = 1.25;
    ASSERT_EQ(SQL_SUCCESS, exec("{call qv_adjust(?, ?, ?, ?)}")) << firstMessage(SQL_HANDLE_STMT, stmt);
    EXPECT_EQ(SQL_NULL_DATA, v.indicators[3]);
    EXPECT_EQ(2024, v.stamp.year);
    EXPECT_EQ(1, v.stamp.day);

    // Executed again, the values received are sent on.
    SQLFreeStmt(stmt, SQL_CLOSE);
    v.indicators[2] = SQL_NTS;
    ASSERT_EQ(SQL_SUCCESS, exec("{call qv_adjust(?, ?, ?, ?)}")) << stateOf(stmt);
    EXPECT_EQ(43, v.number);
    EXPECT_EQ(5.0, v.amount);
    EXPECT_STREQ("abc!!", v.text);
}

// Output parameters after an input take the row's columns in their order;
// a NULL value sets the indicator alone; a second execution reads anew.
TEST_F(OutputParameterTest, OutputParametersAndNulls)
{
    SQLINTEGER n = 3;
    SQLLEN nIndicator = 0;
    Values v;
    bindDescribe(n, nIndicator, v);
    WideArg call("{call qv_describe(?, ?, ?, ?, ?)}");
    ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(stmt, call.get(), SQL_NTS));
    SQLSMALLINT parameters = -1;
    EXPECT_EQ(SQL_SUCCESS, SQLNumParams(stmt, &parameters));
    EXPECT_EQ(1, parameters) << "the client counts the call's inputs";
    ASSERT_EQ(SQL_SUCCESS, SQLExecute(stmt)) << stateOf(stmt);
    expectReceived(v, 30, 0.75, "item 3", {2024, 3, 3, 13, 45, 30, 125000000});

    nIndicator = SQL_NULL_DATA;
    std::strcpy(v.text, "kept");
    ASSERT_EQ(SQL_SUCCESS, SQLExecute(stmt)) << stateOf(stmt);
    for (SQLLEN indicator : v.indicators)
        EXPECT_EQ(SQL_NULL_DATA, indicator);
    EXPECT_STREQ("kept", v.text);
}

// The return value is the first output; a text longer than its buffer is
// cut with 01004 and its whole length reported.
TEST_F(OutputParameterTest, ReturnValueLongerThanItsBuffer)
{
    char result[8] = "";
    SQLLEN resultLength = 0;
    char text[] = "ab";
    SQLINTEGER times = 10;
    SQLLEN textLength = SQL_NTS, timesIndicator = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 100,
                                            0, result, sizeof result, &resultLength));
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0,
                                            text, 0, &textLength));
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 3, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                            &times, 0, &timesIndicator));
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, exec("{? = call qv_repeat(?, ?)}"));
    EXPECT_EQ("01004", stateOf(stmt));
    EXPECT_STREQ("abababa", result);
    EXPECT_EQ(20, resultLength);
}

// The failures outputs can meet: a value its C type cannot hold (22003, the
// other outputs still filled), an output parameter beyond the row's columns
// (07002, nothing run), an output parameter of a statement that is no
// procedure call (HY105).
TEST_F(OutputParameterTest, OutputFailures)
{
    SQLINTEGER n = 100;
    SQLLEN nIndicator = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                            &n, 0, &nIndicator));
    SQLSCHAR tiny = 0;
    double amount = 0;
    SQLLEN indicators[2] = {0, 0};
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 2, SQL_PARAM_OUTPUT, SQL_C_STINYINT, SQL_INTEGER, 0,
                                            0, &tiny, 0, &indicators[0]));
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 3, SQL_PARAM_OUTPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0,
                                            &amount, 0, &indicators[1]));
    EXPECT_EQ(SQL_ERROR, exec("{call qv_describe(?, ?, ?)}"));
    EXPECT_EQ("22003", stateOf(stmt));
    EXPECT_EQ(25.0, amount);

    Values v;
    bind(v, 2, SQL_PARAM_OUTPUT);
    SQLINTEGER extra = 0;
    SQLLEN extraIndicator = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 6, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                            &extra, 0, &extraIndicator));
    EXPECT_EQ(SQL_ERROR, exec("{call qv_describe(?, ?, ?, ?, ?, ?)}"));
    EXPECT_EQ("07002", stateOf(stmt));

    SQLFreeStmt(stmt, SQL_RESET_PARAMS);
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                            &n, 0, &nIndicator));
    EXPECT_EQ(SQL_ERROR, exec("select comp from zzent171 where comp = ?"));
    EXPECT_EQ("HY105", stateOf(stmt));
}

// Without output parameters bound, the call's row is an ordinary result
// (how applications that bind only inputs read a call's outputs).
TEST_F(OutputParameterTest, CallWithInputsOnlyAnswersARow)
{
    SQLINTEGER n = 2;
    SQLLEN nIndicator = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                            &n, 0, &nIndicator));
    ASSERT_EQ(SQL_SUCCESS, exec("{call qv_describe(?)}")) << stateOf(stmt);
    SQLSMALLINT columns = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(stmt, &columns));
    EXPECT_EQ(4, columns);
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    SQLINTEGER number = 0;
    SQLLEN indicator = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_SLONG, &number, 0, &indicator));
    EXPECT_EQ(20, number);
    EXPECT_EQ(SQL_NO_DATA, SQLFetch(stmt));
}

// Descriptors copied to another statement keep each parameter's direction:
// the other statement's call fills the outputs as this one's would.
TEST_F(OutputParameterTest, CopiedDescriptorsKeepTheDirection)
{
    SQLINTEGER n = 3;
    SQLLEN nIndicator = 0;
    Values v;
    bindDescribe(n, nIndicator, v);
    SQLHSTMT other = nullptr;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &other));
    for (SQLINTEGER attribute : {SQL_ATTR_APP_PARAM_DESC, SQL_ATTR_IMP_PARAM_DESC}) {
        SQLHDESC from = nullptr, to = nullptr;
        ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttrW(stmt, attribute, &from, 0, nullptr));
        ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttrW(other, attribute, &to, 0, nullptr));
        ASSERT_EQ(SQL_SUCCESS, SQLCopyDesc(from, to));
    }
    WideArg call("{call qv_describe(?, ?, ?, ?, ?)}");
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirectW(other, call.get(), SQL_NTS)) << stateOf(other);
    expectReceived(v, 30, 0.75, "item 3", {2024, 3, 3, 13, 45, 30, 125000000}, other);
    SQLFreeHandle(SQL_HANDLE_STMT, other);
}

}  // namespace
