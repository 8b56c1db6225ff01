// Procedure calls with output parameters through the driver's own exports,
// on the demo database's routines (each hands back its outputs as one row).
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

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
    // {? = call qv_repeat(in part, in times)}: "ab" `times` times, returned
    // into `result` of `size` bytes.
    struct Repeat {
        char part[3] = "ab";
        SQLINTEGER times = 0;
        SQLLEN resultLength = 0, partLength = SQL_NTS, timesIndicator = 0;
    };
    void bindRepeat(Repeat &r, char *result, SQLLEN size)
    {
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR,
                                                100, 0, result, size, &r.resultLength));
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                                10, 0, r.part, 0, &r.partLength));
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 3, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER,
                                                0, 0, &r.times, 0, &r.timesIndicator));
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

// Output parameters after an input take the row's columns in their order,
// and are described as those columns; a NULL value sets the indicator
// alone; a second execution reads anew.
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
    EXPECT_EQ(5, parameters) << "every marker, the outputs' too";
    const SQLSMALLINT outputTypes[] = {SQL_INTEGER, SQL_DOUBLE, SQL_VARCHAR, SQL_TYPE_TIMESTAMP};
    for (SQLUSMALLINT k = 2; k <= 5; ++k) {
        SQLSMALLINT type = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLDescribeParam(stmt, k, &type, nullptr, nullptr, nullptr));
        EXPECT_EQ(outputTypes[k - 2], type) << "marker " << k;
    }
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
    Repeat r;
    r.times = 10;
    bindRepeat(r, result, sizeof result);
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, exec("{? = call qv_repeat(?, ?)}"));
    EXPECT_EQ("01004", stateOf(stmt));
    EXPECT_STREQ("abababa", result);
    EXPECT_EQ(20, r.resultLength);
}

// An output value cut short answers 01004 with its whole length in the
// indicator, a buffer of 0 included (nothing is written into it); one that
// fits, exactly or with room to spare, answers SQL_SUCCESS. An empty value
// needs room for its terminator too.
TEST_F(OutputParameterTest, OutputBufferLengths)
{
    struct Case {
        const char *name;
        SQLSMALLINT cType;
        SQLLEN bufferLength;  // bytes
        SQLINTEGER times;     // of "ab"
        SQLRETURN rc;
        const char *written;  // "ababab" cut to the room, "#" where nothing is
    };
    const Case cases[] = {
        {"narrow, a buffer of 0", SQL_C_CHAR, 0, 3, SQL_SUCCESS_WITH_INFO, "#"},
        {"narrow, too small", SQL_C_CHAR, 4, 3, SQL_SUCCESS_WITH_INFO, "aba"},
        {"narrow, without room for the terminator", SQL_C_CHAR, 6, 3, SQL_SUCCESS_WITH_INFO, "ababa"},
        {"narrow, exact", SQL_C_CHAR, 7, 3, SQL_SUCCESS, "ababab"},
        {"narrow, larger", SQL_C_CHAR, 32, 3, SQL_SUCCESS, "ababab"},
        {"narrow, empty into a buffer of 0", SQL_C_CHAR, 0, 0, SQL_SUCCESS_WITH_INFO, "#"},
        {"narrow, empty, exact", SQL_C_CHAR, 1, 0, SQL_SUCCESS, ""},
        {"wide, a buffer of 0", SQL_C_WCHAR, 0, 3, SQL_SUCCESS_WITH_INFO, "#"},
        {"wide, too small", SQL_C_WCHAR, 8, 3, SQL_SUCCESS_WITH_INFO, "aba"},
        {"wide, exact", SQL_C_WCHAR, 14, 3, SQL_SUCCESS, "ababab"},
        {"wide, larger", SQL_C_WCHAR, 64, 3, SQL_SUCCESS, "ababab"},
        {"wide, empty into a buffer of 0", SQL_C_WCHAR, 0, 0, SQL_SUCCESS_WITH_INFO, "#"},
        {"wide, empty into half a character", SQL_C_WCHAR, 1, 0, SQL_SUCCESS_WITH_INFO, "#"},
        {"wide, empty, exact", SQL_C_WCHAR, 2, 0, SQL_SUCCESS, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);
        SQLCHAR narrowResult[32];
        SQLWCHAR wideResult[32];
        std::memset(narrowResult, '#', sizeof narrowResult);
        for (SQLWCHAR &w : wideResult)
            w = u'#';
        bool wide = c.cType == SQL_C_WCHAR;
        SQLPOINTER result = wide ? (SQLPOINTER)wideResult : (SQLPOINTER)narrowResult;
        Repeat r;
        r.times = c.times;
        bindRepeat(r, nullptr, 0);
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_OUTPUT, c.cType, SQL_VARCHAR, 100,
                                                0, result, c.bufferLength, &r.resultLength));
        EXPECT_EQ(c.rc, exec("{? = call qv_repeat(?, ?)}")) << stateOf(stmt);
        EXPECT_EQ(c.rc == SQL_SUCCESS ? "(none)" : "01004", stateOf(stmt));
        EXPECT_EQ(2 * c.times * (wide ? 2 : 1), r.resultLength);
        std::string written;
        for (int i = 0; i < 32; ++i) {
            char ch = wide ? (char)wideResult[i] : (char)narrowResult[i];
            if (ch == 0 || (ch == '#' && i > 0))
                break;
            written += ch;
        }
        EXPECT_EQ(c.written, written);
    }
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

// Every marker before the last bound parameter must be bound: a gap answers
// 07002 and runs nothing, in a call as in any statement, instead of moving
// the parameters after it to the wrong places and leaving outputs unwritten.
TEST_F(OutputParameterTest, UnboundMarkerAmongTheBoundOnes)
{
    struct Bound {
        SQLUSMALLINT number;
        SQLSMALLINT direction;
    };
    struct Case {
        const char *name;
        const char *sql;
        std::vector<Bound> bound;  // each an integer parameter
    };
    const Case cases[] = {
        {"a call's output after a gap", "{call qv_describe(?, ?, ?)}",
         {{1, SQL_PARAM_INPUT}, {3, SQL_PARAM_OUTPUT}}},
        {"a gap between a call's outputs", "{call qv_describe(?, ?, ?, ?)}",
         {{1, SQL_PARAM_INPUT}, {2, SQL_PARAM_OUTPUT}, {4, SQL_PARAM_OUTPUT}}},
        {"a call's input after its unbound return value", "{? = call qv_repeat(?, ?)}",
         {{2, SQL_PARAM_INPUT}, {3, SQL_PARAM_INPUT}}},
        {"a query's second marker alone", "select comp from zzent171 where comp = ? or comp = ?",
         {{2, SQL_PARAM_INPUT}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SQLFreeStmt(stmt, SQL_CLOSE);
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);
        SQLINTEGER values[4] = {2, 2, 2, 2};
        SQLLEN indicators[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < c.bound.size(); ++i)
            ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, c.bound[i].number, c.bound[i].direction,
                                                    SQL_C_SLONG, SQL_INTEGER, 0, 0, &values[i], 0,
                                                    &indicators[i]));
        EXPECT_EQ(SQL_ERROR, exec(c.sql));
        EXPECT_EQ("07002", stateOf(stmt));
        EXPECT_EQ((std::vector<SQLINTEGER>{2, 2, 2, 2}), std::vector<SQLINTEGER>(values, values + 4));
        EXPECT_EQ(SQL_ERROR, SQLFetch(stmt)) << "no row of a statement that did not run";
        EXPECT_EQ("24000", stateOf(stmt));
    }
}

// A call with outputs and a parameter array runs every set and fills each
// set's outputs from its own row, bound column-wise or row-wise, the first
// time and every time after; a set whose output cannot be converted is that
// set's error alone. A call without outputs would make a result per set and
// is refused every time.
TEST_F(OutputParameterTest, CallWithOutputsAndAParameterArray)
{
    struct Row {
        SQLINTEGER n;
        SQLLEN nIndicator;
        SQLSCHAR number;
        SQLLEN numberIndicator;
        double amount;
        SQLLEN amountIndicator;
    };
    struct Case {
        const char *name;
        bool rowWise;
    };
    const Case cases[] = {{"column-wise", false}, {"row-wise", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);
        Row rows[3] = {};
        SQLINTEGER n[3];
        SQLSCHAR number[3];
        double amount[3];
        SQLLEN nIndicators[3] = {0, 0, 0}, numberIndicators[3], amountIndicators[3];
        SQLUSMALLINT status[3];
        SQLULEN processed = 0;
        SQLSetStmtAttrW(stmt, SQL_ATTR_PARAM_BIND_TYPE,
                        (SQLPOINTER)(c.rowWise ? sizeof(Row) : SQL_PARAM_BIND_BY_COLUMN), 0);
        SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)3, 0);
        SQLSetStmtAttrW(stmt, SQL_ATTR_PARAM_STATUS_PTR, status, 0);
        SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0);
        if (c.rowWise) {
            SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &rows[0].n, 0,
                             &rows[0].nIndicator);
            SQLBindParameter(stmt, 2, SQL_PARAM_OUTPUT, SQL_C_STINYINT, SQL_INTEGER, 0, 0,
                             &rows[0].number, 0, &rows[0].numberIndicator);
            SQLBindParameter(stmt, 3, SQL_PARAM_OUTPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0,
                             &rows[0].amount, 0, &rows[0].amountIndicator);
        } else {
            SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, n, 0, nIndicators);
            SQLBindParameter(stmt, 2, SQL_PARAM_OUTPUT, SQL_C_STINYINT, SQL_INTEGER, 0, 0, number, 0,
                             numberIndicators);
            SQLBindParameter(stmt, 3, SQL_PARAM_OUTPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, amount, 0,
                             amountIndicators);
        }
        WideArg call("{call qv_describe(?, ?, ?)}");
        ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(stmt, call.get(), SQL_NTS));
        const SQLINTEGER inputs[2][3] = {{2, 3, 4}, {5, 13, 6}};  // 13 gives 130: no tinyint
        for (int time = 0; time < 2; ++time) {
            SCOPED_TRACE("execution " + std::to_string(time + 1));
            for (int set = 0; set < 3; ++set) {
                (c.rowWise ? rows[set].n : n[set]) = inputs[time][set];
                (c.rowWise ? rows[set].number : number[set]) = -1;
                (c.rowWise ? rows[set].amount : amount[set]) = -1;
            }
            std::fill(status, status + 3, 99);
            SQLRETURN rc = SQLExecute(stmt);
            EXPECT_EQ(time == 0 ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO, rc) << stateOf(stmt);
            EXPECT_EQ(3u, processed);
            for (int set = 0; set < 3; ++set) {
                SQLINTEGER in = inputs[time][set];
                bool fits = in * 10 <= 127;
                EXPECT_EQ(fits ? SQL_PARAM_SUCCESS : SQL_PARAM_ERROR, status[set]) << "set " << set;
                if (fits) {
                    EXPECT_EQ(in * 10, c.rowWise ? rows[set].number : number[set]) << "set " << set;
                }
                EXPECT_EQ(in / 4.0, c.rowWise ? rows[set].amount : amount[set]) << "set " << set;
            }
            if (time == 1) {
                EXPECT_EQ("22003", stateOf(stmt));
                SQLLEN row = 0;
                SQLGetDiagFieldW(SQL_HANDLE_STMT, stmt, 1, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr);
                EXPECT_EQ(2, row);
            }
        }
        SQLSMALLINT columns = -1;
        EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(stmt, &columns));
        EXPECT_EQ(0, columns);

        // Inputs only: each set's row would be a result.
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);
        SQLSetStmtAttrW(stmt, SQL_ATTR_PARAM_BIND_TYPE, (SQLPOINTER)SQL_PARAM_BIND_BY_COLUMN, 0);
        SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, n, 0, nIndicators);
        WideArg inputsOnly("{call qv_describe(?)}");
        ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(stmt, inputsOnly.get(), SQL_NTS));
        for (int time = 0; time < 2; ++time) {
            EXPECT_EQ(SQL_ERROR, SQLExecute(stmt));
            EXPECT_EQ("HYC00", stateOf(stmt));
        }
        SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)1, 0);
    }
}

// A prepared call describes its row only where the run will leave it as
// its result: the markers already bound all inputs (bindings made
// before preparing stay). Otherwise its values go to its markers, or may,
// and it describes no columns; the implementation row descriptor agrees.
// Queries describe the row they were prepared with.
TEST_F(OutputParameterTest, PreparedCallDescribesItsRowOnlyAsItsResult)
{
    struct Case {
        const char *name;
        const char *sql;
        std::vector<SQLSMALLINT> bound;  // directions of markers 1, 2, ... bound before
        SQLSMALLINT columns;
    } cases[] = {
        {"a return value", "{? = call qv_repeat(?, ?)}", {}, 0},
        {"a return value, written tightly", "{ ?=call qv_repeat(?, ?)}", {}, 0},
        {"an unbound marker", "{call qv_describe(?)}", {}, 0},
        {"an input bound before", "{call qv_describe(?)}", {SQL_PARAM_INPUT}, 4},
        {"an input/output bound before", "{call qv_describe(?)}", {SQL_PARAM_INPUT_OUTPUT}, 0},
        {"an output bound before", "{call qv_describe(?, ?)}", {SQL_PARAM_INPUT, SQL_PARAM_OUTPUT}, 0},
        {"no markers", "{call qv_answer}", {}, 1},
        {"a query", "select comp from zzent171 where comp = ?", {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);
        SQLINTEGER values[2] = {2, 2};
        SQLLEN indicators[2] = {0, 0};
        for (std::size_t i = 0; i < c.bound.size(); ++i)
            ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, (SQLUSMALLINT)(i + 1), c.bound[i],
                                                    SQL_C_SLONG, SQL_INTEGER, 0, 0, &values[i], 0,
                                                    &indicators[i]));
        WideArg text(c.sql);
        ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(stmt, text.get(), SQL_NTS));
        SQLSMALLINT columns = -1;
        EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(stmt, &columns));
        EXPECT_EQ(c.columns, columns);
        SQLLEN count = -1;
        EXPECT_EQ(SQL_SUCCESS, SQLColAttributeW(stmt, 0, SQL_DESC_COUNT, nullptr, 0, nullptr, &count));
        EXPECT_EQ(c.columns, count);
        SQLSMALLINT type = 0;
        EXPECT_EQ(c.columns ? SQL_SUCCESS : SQL_ERROR,
                  SQLDescribeColW(stmt, 1, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr));
        SQLHDESC ird = nullptr;
        ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttrW(stmt, SQL_ATTR_IMP_ROW_DESC, &ird, 0, nullptr));
        SQLSMALLINT records = -1;
        EXPECT_EQ(SQL_SUCCESS, SQLGetDescFieldW(ird, 0, SQL_DESC_COUNT, &records, 0, nullptr));
        EXPECT_EQ(c.columns, records);
    }
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);

    // Prepared, bound, run: the value is in the first marker and no cursor
    // is open, as the description said.
    WideArg call("{? = call qv_repeat(?, ?)}");
    ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(stmt, call.get(), SQL_NTS));
    char result[16] = "";
    Repeat r;
    r.times = 3;
    bindRepeat(r, result, sizeof result);
    ASSERT_EQ(SQL_SUCCESS, SQLExecute(stmt)) << firstMessage(SQL_HANDLE_STMT, stmt);
    EXPECT_STREQ("ababab", result);
    SQLSMALLINT columns = -1;
    EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(stmt, &columns));
    EXPECT_EQ(0, columns);
    EXPECT_EQ(SQL_ERROR, SQLFetch(stmt));
    EXPECT_EQ("24000", stateOf(stmt));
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
