// Where SQLGetData is in a row's values. Text comes in pieces while the
// column and the C type stay the same; any other value comes whole, once.
// After its end a value answers SQL_NO_DATA for as long as its column, C
// type and row stay, so a loop that reads until SQL_NO_DATA ends; another
// column, another C type or the next row starts a value again. The bookmark
// (column 0) follows the same rule. Used on the driver's own exports and
// through unixODBC; narrow text is UTF-8: the caller sets a UTF-8 locale.
#pragma once

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <string>
#include <vector>

#include "CheckStatement.h"

namespace getdata {

template <class T>
std::string raw(const T &value)
{
    return std::string(reinterpret_cast<const char *>(&value), sizeof value);
}

// The bytes of a wide text, as an SQL_C_WCHAR buffer holds them.
inline std::string wide(const std::u16string &text)
{
    return std::string(reinterpret_cast<const char *>(text.data()), text.size() * 2);
}

// A buffer byte the call did not write, and a length it did not write.
constexpr char untouched = '\xA5';
constexpr SQLLEN lengthUntouched = -7;

struct Step {
    SQLUSMALLINT column;
    SQLSMALLINT cType;
    SQLLEN bufferLength;
    SQLRETURN answer;
    std::string bytes;  // the start of the buffer after the call
    SQLLEN length;
    bool fetch = false;  // no read: SQLFetch moves to the next row
    bool judged = true;  // false: a read whose answer the case does not judge
};
inline const Step nextRow{0, 0, 0, SQL_SUCCESS, "", 0, true};

// An ARD record given a C type (and no buffer) before the first fetch.
struct ArdType {
    SQLUSMALLINT column;
    SQLSMALLINT cType;
};

struct Case {
    std::string name;
    std::vector<Step> steps;
    SQLULEN bookmarks = SQL_UB_OFF;
    std::vector<ArdType> ard = {};
};

// Two rows alike: column 1 holds 10 characters, 13 bytes in UTF-8.
inline const char *query()
{
    return "select 'a' || char(233) || char(8364) || 'bcdefgh', 'klmnop', 42, "
           "cast(-91.699 as decimal(10, 3)), date '2026-12-15', "
           "timestamp '2026-12-15 12:34:56', '' from (values (1), (2))";
}

// A value that is no text, in a C type and buffer; `text` is the column as
// SQL_C_CHAR reads it.
struct Whole {
    const char *name;
    SQLUSMALLINT column;
    SQLSMALLINT cType;
    SQLLEN bufferLength;
    std::string bytes;
    SQLLEN length;
    std::string text;
};

inline std::vector<Whole> wholeValues()
{
    const SQL_DATE_STRUCT day{2026, 12, 15};
    const SQL_TIMESTAMP_STRUCT stamp{2026, 12, 15, 12, 34, 56, 0};
    const std::string number = "42", decimal = "-91.699", date = "2026-12-15",
                      timestamp = "2026-12-15 12:34:56";
    return {
        {"SLong", 3, SQL_C_SLONG, 0, raw((SQLINTEGER)42), 4, number},
        {"SShort", 3, SQL_C_SSHORT, 0, raw((SQLSMALLINT)42), 2, number},
        {"SBigInt", 3, SQL_C_SBIGINT, 0, raw((SQLBIGINT)42), 8, number},
        {"UTinyInt", 3, SQL_C_UTINYINT, 0, raw((SQLCHAR)42), 1, number},
        {"Double", 4, SQL_C_DOUBLE, 0, raw(-91.699), 8, decimal},
        {"Float", 4, SQL_C_FLOAT, 0, raw(-91.699f), 4, decimal},
        {"Numeric", 3, SQL_C_NUMERIC, 0, "", 19, number},
        {"TypeDate", 5, SQL_C_TYPE_DATE, 0, raw(day), 6, date},
        {"OdbcTwoDate", 5, SQL_C_DATE, 0, raw(day), 6, date},
        {"TypeTimestamp", 6, SQL_C_TYPE_TIMESTAMP, 0, raw(stamp), 16, timestamp},
        {"DefaultOfANumber", 3, SQL_C_DEFAULT, 4, raw((SQLINTEGER)42), 4, number},
        {"DefaultOfADateIn11Bytes", 5, SQL_C_DEFAULT, 11, raw(day), 6, date},
        {"DefaultOfATimestampIn25Bytes", 6, SQL_C_DEFAULT, 25, raw(stamp), 16, timestamp},
    };
}

inline std::vector<Case> cases()
{
    const std::string none(1, untouched);
    std::vector<Case> all = {
        {"NarrowThenWide",
         {{1, SQL_C_CHAR, 4, SQL_SUCCESS_WITH_INFO, "a\xc3\xa9", 13},
          {1, SQL_C_WCHAR, 8, SQL_SUCCESS_WITH_INFO, wide(u"a\u00e9\u20ac"), 20},
          {1, SQL_C_WCHAR, 8, SQL_SUCCESS_WITH_INFO, wide(u"bcd"), 14}}},
        {"WideThenNarrow",
         {{1, SQL_C_WCHAR, 6, SQL_SUCCESS_WITH_INFO, wide(u"a\u00e9"), 20},
          {1, SQL_C_CHAR, 5, SQL_SUCCESS_WITH_INFO, "a\xc3\xa9\xe2", 13},
          {1, SQL_C_CHAR, 5, SQL_SUCCESS_WITH_INFO, "\x82\xac" "bc", 9}}},
        {"BackToAColumnAfterAnother",
         {{1, SQL_C_CHAR, 4, SQL_SUCCESS_WITH_INFO, "a\xc3\xa9", 13},
          {2, SQL_C_CHAR, 4, SQL_SUCCESS_WITH_INFO, "klm", 6},
          {1, SQL_C_CHAR, 4, SQL_SUCCESS_WITH_INFO, "a\xc3\xa9", 13},
          {1, SQL_C_CHAR, 4, SQL_SUCCESS_WITH_INFO, "\xe2\x82\xac", 10},
          {2, SQL_C_CHAR, 4, SQL_SUCCESS_WITH_INFO, "klm", 6}}},
        {"NumberBetween",
         {{1, SQL_C_WCHAR, 6, SQL_SUCCESS_WITH_INFO, wide(u"a\u00e9"), 20},
          {3, SQL_C_SLONG, 0, SQL_SUCCESS, raw((SQLINTEGER)42), 4},
          {1, SQL_C_WCHAR, 6, SQL_SUCCESS_WITH_INFO, wide(u"a\u00e9"), 20}}},
        {"BackToAColumnReadWhole",
         {{2, SQL_C_WCHAR, 20, SQL_SUCCESS, wide(u"klmnop"), 12},
          {1, SQL_C_WCHAR, 6, SQL_SUCCESS_WITH_INFO, wide(u"a\u00e9"), 20},
          {2, SQL_C_WCHAR, 20, SQL_SUCCESS, wide(u"klmnop"), 12},
          {2, SQL_C_WCHAR, 20, SQL_NO_DATA, none, 0}}},
        {"SameColumnAndTypeGoOn",
         {{1, SQL_C_WCHAR, 8, SQL_SUCCESS_WITH_INFO, wide(u"a\u00e9\u20ac"), 20},
          {1, SQL_C_WCHAR, 8, SQL_SUCCESS_WITH_INFO, wide(u"bcd"), 14},
          {1, SQL_C_WCHAR, 20, SQL_SUCCESS, wide(u"efgh"), 8},
          {1, SQL_C_WCHAR, 20, SQL_NO_DATA, none, 0}}},
        // SQL_C_DEFAULT of a VARCHAR column is SQL_C_CHAR, the same type.
        {"DefaultTypeGoesOnFromItsOwn",
         {{1, SQL_C_CHAR, 4, SQL_SUCCESS_WITH_INFO, "a\xc3\xa9", 13},
          {1, SQL_C_DEFAULT, 4, SQL_SUCCESS_WITH_INFO, "\xe2\x82\xac", 10},
          {1, SQL_C_CHAR, 20, SQL_SUCCESS, "bcdefgh", 7},
          {1, SQL_C_DEFAULT, 20, SQL_NO_DATA, none, 0}}},
        // The end stays the end, whatever the buffer; the next row begins.
        {"TextEndsOnce",
         {{2, SQL_C_CHAR, 20, SQL_SUCCESS, std::string("klmnop\0", 7), 6},
          {2, SQL_C_CHAR, 0, SQL_NO_DATA, none, 0},
          {2, SQL_C_CHAR, 20, SQL_NO_DATA, none, 0},
          {2, SQL_C_CHAR, 20, SQL_NO_DATA, none, 0},
          nextRow,
          {2, SQL_C_CHAR, 20, SQL_SUCCESS, "klmnop", 6}}},
        // A buffer without room for the terminator holds none of the value:
        // the call asks for its length, and the value is still to be read.
        {"LengthFirst",
         {{2, SQL_C_CHAR, 0, SQL_SUCCESS_WITH_INFO, none, 6},
          {2, SQL_C_WCHAR, 1, SQL_SUCCESS_WITH_INFO, none, 12},
          {2, SQL_C_WCHAR, 14, SQL_SUCCESS, wide(std::u16string(u"klmnop\0", 7)), 12},
          {2, SQL_C_WCHAR, 0, SQL_NO_DATA, none, 0}}},
        {"EmptyText",
         {{7, SQL_C_WCHAR, 1, SQL_SUCCESS_WITH_INFO, none, 0},
          {7, SQL_C_WCHAR, 2, SQL_SUCCESS, std::string(2, '\0'), 0},
          {7, SQL_C_WCHAR, 2, SQL_NO_DATA, none, 0},
          {7, SQL_C_CHAR, 0, SQL_SUCCESS_WITH_INFO, none, 0},
          {7, SQL_C_CHAR, 1, SQL_SUCCESS, std::string(1, '\0'), 0},
          {7, SQL_C_CHAR, 1, SQL_NO_DATA, none, 0}}},
        // A bookmark is a number, or binary data handed out in pieces.
        {"FixedBookmark",
         {{0, SQL_C_ULONG, 0, SQL_SUCCESS, raw((SQLUINTEGER)1), 4},
          {0, SQL_C_ULONG, 0, SQL_NO_DATA, none, lengthUntouched},
          {3, SQL_C_SLONG, 0, SQL_SUCCESS, raw((SQLINTEGER)42), 4},
          {0, SQL_C_ULONG, 0, SQL_SUCCESS, raw((SQLUINTEGER)1), 4},
          nextRow,
          {0, SQL_C_ULONG, 0, SQL_SUCCESS, raw((SQLUINTEGER)2), 4},
          {0, SQL_C_ULONG, 0, SQL_NO_DATA, none, lengthUntouched}},
         SQL_UB_ON},
        {"VariableBookmark",
         {{0, SQL_C_VARBOOKMARK, 8, SQL_SUCCESS, raw((SQLULEN)1), 8},
          {0, SQL_C_VARBOOKMARK, 8, SQL_NO_DATA, none, lengthUntouched},
          nextRow,
          {0, SQL_C_VARBOOKMARK, 0, SQL_SUCCESS_WITH_INFO, none, 8},
          {0, SQL_C_VARBOOKMARK, 3, SQL_SUCCESS_WITH_INFO, raw((SQLULEN)2).substr(0, 3), 8},
          {0, SQL_C_VARBOOKMARK, 8, SQL_SUCCESS, raw((SQLULEN)2).substr(3), 5},
          {0, SQL_C_VARBOOKMARK, 8, SQL_NO_DATA, none, lengthUntouched}},
         SQL_UB_VARIABLE},
    };
    // SQL_ARD_TYPE takes the ARD record as it stands at the call, and
    // nothing of the C type the column was read in before: a record nobody
    // set is SQL_C_DEFAULT (SQL_C_CHAR of a VARCHAR, SQL_C_SLONG of an
    // INTEGER). A buffer length of 0 then only asks for the text's length.
    const SQL_DATE_STRUCT day{2026, 12, 15};
    all.push_back({"ArdTypeAfterAFailedType",
                   {{1, SQL_C_TYPE_TIME, 16, SQL_ERROR, none, lengthUntouched},
                    {1, SQL_ARD_TYPE, 16, SQL_SUCCESS,
                     std::string("a\xc3\xa9\xe2\x82\xac" "bcdefgh\0", 14), 13}}});
    all.push_back({"ArdTypeOnTheNextRow",
                   {{3, SQL_C_CHAR, 20, SQL_SUCCESS, std::string("42\0", 3), 2},
                    nextRow,
                    {3, SQL_ARD_TYPE, 4, SQL_SUCCESS, raw((SQLINTEGER)42), 4},
                    {3, SQL_ARD_TYPE, 4, SQL_NO_DATA, none, lengthUntouched}}});
    all.push_back({"ArdTypeOfSetRecords",
                   {{3, SQL_C_DOUBLE, 0, SQL_SUCCESS, raw(42.0), 8},
                    {3, SQL_ARD_TYPE, 0, SQL_SUCCESS, raw((SQLSMALLINT)42), 2},
                    {3, SQL_ARD_TYPE, 0, SQL_NO_DATA, none, lengthUntouched},
                    {5, SQL_C_CHAR, 20, SQL_SUCCESS, std::string("2026-12-15\0", 11), 10},
                    {5, SQL_ARD_TYPE, 0, SQL_SUCCESS, raw(day), 6},
                    {2, SQL_C_NUMERIC, 0, SQL_ERROR, none, lengthUntouched},
                    {2, SQL_ARD_TYPE, 20, SQL_SUCCESS, std::string("klmnop\0", 7), 6}},
                   SQL_UB_OFF,
                   {{3, SQL_C_SSHORT}, {5, SQL_C_DEFAULT}}});
    struct Earlier {
        const char *name;
        SQLSMALLINT cType;
    };
    const Earlier earlier[] = {
        {"Time", SQL_C_TYPE_TIME},     {"Timestamp", SQL_C_TYPE_TIMESTAMP},
        {"Date", SQL_C_TYPE_DATE},     {"Numeric", SQL_C_NUMERIC},
        {"Double", SQL_C_DOUBLE},      {"SShort", SQL_C_SSHORT},
        {"Wide", SQL_C_WCHAR},         {"Interval", SQL_C_INTERVAL_SECOND},
    };
    for (const Earlier &e : earlier) {
        Step read{2, e.cType, 16, SQL_SUCCESS, "", 0};
        read.judged = false;
        // Room for no byte: the length alone, none of the 19 bytes of a
        // numeric structure or the 16 of a timestamp.
        Step lengthOnly{2, SQL_ARD_TYPE, 0, SQL_SUCCESS_WITH_INFO, std::string(20, untouched), 6};
        all.push_back({std::string("ArdTypeAfter") + e.name,
                       {read, nextRow, lengthOnly, read, lengthOnly}});
    }
    // Every value that is no text: once, then SQL_NO_DATA; again after
    // another column and after another C type of its own column; again on
    // the next row.
    for (const Whole &w : wholeValues()) {
        Step read{w.column, w.cType, w.bufferLength, SQL_SUCCESS, w.bytes, w.length};
        Step done{w.column, w.cType, w.bufferLength, SQL_NO_DATA, none, lengthUntouched};
        Step asText{w.column, SQL_C_CHAR, 40, SQL_SUCCESS, w.text + '\0',
                    (SQLLEN)w.text.size()};
        Step otherColumn{2, SQL_C_CHAR, 20, SQL_SUCCESS, "klmnop", 6};
        all.push_back({std::string("Once") + w.name,
                       {read, done, done, otherColumn, read, done, asText, read, done, nextRow,
                        read, done}});
    }
    return all;
}

}  // namespace getdata

// Runs every case on a statement of the connection: the query, its first
// row, then the case's steps, each into a fresh buffer.
inline void checkGetDataPositions(SQLHDBC dbc)
{
    using namespace getdata;
    CheckStatement stmt(dbc);
    ASSERT_TRUE(stmt.ok());
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        // Not while a cursor is open (unixODBC answers HY011).
        SQLFreeStmt(stmt, SQL_CLOSE);
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(stmt, SQL_ATTR_USE_BOOKMARKS,
                                               (SQLPOINTER)c.bookmarks, 0));
        ASSERT_EQ(SQL_SUCCESS, stmt.exec(query())) << stmt.firstState(true);
        if (!c.ard.empty()) {
            SQLHDESC ard = nullptr;
            ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttrW(stmt, SQL_ATTR_APP_ROW_DESC, &ard, 0, nullptr));
            for (const ArdType &a : c.ard)
                ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, a.column, SQL_DESC_CONCISE_TYPE,
                                                        (SQLPOINTER)(SQLLEN)a.cType, 0));
        }
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
        int n = 0;
        for (const Step &step : c.steps) {
            SCOPED_TRACE("step " + std::to_string(++n));
            if (step.fetch) {
                ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
                continue;
            }
            unsigned char buffer[48];
            std::memset(buffer, untouched, sizeof buffer);
            SQLLEN length = lengthUntouched;
            SQLRETURN answer =
                SQLGetData(stmt, step.column, step.cType, buffer, step.bufferLength, &length);
            if (!step.judged)
                continue;
            EXPECT_EQ(step.answer, answer) << stmt.firstState(true);
            EXPECT_EQ(step.bytes, std::string(reinterpret_cast<char *>(buffer), step.bytes.size()));
            EXPECT_EQ(step.length, length);
        }
    }
    SQLFreeStmt(stmt, SQL_CLOSE);
    SQLSetStmtAttrW(stmt, SQL_ATTR_USE_BOOKMARKS, (SQLPOINTER)SQL_UB_OFF, 0);
}

// Bound columns take the same rule: a buffer without room for the
// terminator holds none of the value, an empty one's included, and the
// fetch warns.
inline void checkBoundWithoutRoom(SQLHDBC dbc)
{
    CheckStatement stmt(dbc);
    ASSERT_TRUE(stmt.ok());
    ASSERT_EQ(SQL_SUCCESS, stmt.exec(getdata::query()));
    char text[1] = {getdata::untouched};
    char empty[1] = {getdata::untouched};
    SQLLEN textLength = 0, emptyLength = -1;
    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 2, SQL_C_CHAR, text, 0, &textLength));
    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 7, SQL_C_WCHAR, empty, 1, &emptyLength));
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLFetch(stmt));
    EXPECT_EQ("01004", stmt.firstState());
    EXPECT_EQ(6, textLength);
    EXPECT_EQ(0, emptyLength);
    EXPECT_EQ(getdata::untouched, text[0]);
    EXPECT_EQ(getdata::untouched, empty[0]);
    SQLFreeStmt(stmt, SQL_CLOSE);
}

// SQLSetDescRec sets the record as its arguments say: the precision given
// stands over the 6 fraction digits an interval with seconds brings along.
inline void checkIntervalThroughSetDescRec(SQLHDBC dbc)
{
    CheckStatement stmt(dbc);
    ASSERT_TRUE(stmt.ok());
    ASSERT_EQ(SQL_SUCCESS, stmt.exec("select interval '90.5' second"));
    SQLHDESC ard = nullptr;
    ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttrW(stmt, SQL_ATTR_APP_ROW_DESC, &ard, 0, nullptr));
    SQL_INTERVAL_STRUCT value;
    SQLLEN indicator = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescRec(ard, 1, SQL_INTERVAL, SQL_CODE_SECOND, sizeof value, 2, 0,
                                         &value, &indicator, &indicator));
    SQLSMALLINT precision = -1;
    EXPECT_EQ(SQL_SUCCESS,
              SQLGetDescFieldW(ard, 1, SQL_DESC_PRECISION, &precision, 0, nullptr));
    EXPECT_EQ(2, precision);
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt)) << stmt.firstState(true);
    EXPECT_EQ(SQL_IS_SECOND, value.interval_type);
    EXPECT_EQ(90u, value.intval.day_second.second);
    EXPECT_EQ(50u, value.intval.day_second.fraction);
    SQLFreeStmt(stmt, SQL_CLOSE);
}

// SQLSetPos(SQL_REFRESH) puts the cursor on the row it names, as
// SQL_POSITION does, and reads nothing again: SQLGetData starts that row's
// values over, and the bound buffers keep what the application made of
// them. Row 0 puts the cursor back on the rowset's first row.
inline void checkRefreshPositions(SQLHDBC dbc)
{
    struct Move {
        SQLUSMALLINT operation;
        SQLSETPOSIROW row;
        int value;  // of the row the cursor is then on; 0: refused with HY107
    };
    struct Case {
        SQLULEN rowset;
        std::vector<Move> moves;
        SQLINTEGER nextFirst;  // the next rowset's first row
    };
    const Case cases[] = {
        {1,
         {{SQL_REFRESH, 1, 1}, {SQL_REFRESH, 0, 1}, {SQL_REFRESH, 2, 0}, {SQL_POSITION, 0, 0}},
         2},
        {3,
         {{SQL_REFRESH, 2, 2},
          {SQL_REFRESH, 2, 2},
          {SQL_POSITION, 3, 3},
          {SQL_REFRESH, 0, 1},
          {SQL_REFRESH, 3, 3},
          {SQL_REFRESH, 4, 0},
          {SQL_POSITION, 0, 0}},
         4},
    };
    CheckStatement stmt(dbc);
    ASSERT_TRUE(stmt.ok());
    for (const Case &c : cases) {
        SCOPED_TRACE("rowset of " + std::to_string(c.rowset));
        ASSERT_EQ(SQL_SUCCESS, stmt.exec("select cast(\"X\" as int), 'row ' || \"X\""
                                         " from system_range(1, 7) order by 1"))
            << stmt.firstState(true);
        EXPECT_EQ(SQL_ERROR, SQLSetPos(stmt, 1, SQL_REFRESH, SQL_LOCK_NO_CHANGE))
            << "no row before the first fetch";
        SQLINTEGER bound[3];
        SQLLEN indicators[3];
        ASSERT_EQ(SQL_SUCCESS,
                  SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)c.rowset, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_SLONG, bound, 0, indicators));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
        bound[0] = -1;
        char text[16];
        SQLLEN length = 0;
        ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, 2, SQL_C_CHAR, text, sizeof text, &length));
        EXPECT_STREQ("row 1", text);
        for (const Move &move : c.moves) {
            SCOPED_TRACE((move.operation == SQL_REFRESH ? "refresh of row " : "position on row ") +
                         std::to_string(move.row));
            if (move.value == 0) {
                EXPECT_EQ(SQL_ERROR, SQLSetPos(stmt, move.row, move.operation, SQL_LOCK_NO_CHANGE));
                EXPECT_EQ("HY107", stmt.firstState());
                // The cursor stays where it was, its value read out.
                EXPECT_EQ(SQL_NO_DATA,
                          SQLGetData(stmt, 2, SQL_C_CHAR, text, sizeof text, &length));
                continue;
            }
            ASSERT_EQ(SQL_SUCCESS, SQLSetPos(stmt, move.row, move.operation, SQL_LOCK_NO_CHANGE))
                << stmt.firstState(true);
            ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, 2, SQL_C_CHAR, text, sizeof text, &length));
            EXPECT_EQ("row " + std::to_string(move.value), std::string(text));
            EXPECT_EQ(SQL_NO_DATA, SQLGetData(stmt, 2, SQL_C_CHAR, text, sizeof text, &length));
        }
        EXPECT_EQ(-1, bound[0]) << "a refresh reads no row into the buffers again";
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
        EXPECT_EQ(c.nextFirst, bound[0]);
        SQLFreeStmt(stmt, SQL_CLOSE);
        SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)1, 0);
    }
}
