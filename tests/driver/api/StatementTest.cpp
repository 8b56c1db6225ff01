// Statements through the driver's own exports on the demo database:
// rowsets with their status arrays, SQLGetData in pieces, data at execution,
// parameter arrays, cancelling, closing cursors, positioning, attributes
// and catalogs, where the Driver Manager would hide what the driver answers.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <clocale>
#include <cstddef>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ConnectedStatement.h"
#include "DefaultCTypeCheck.h"
#include "GetDataCheck.h"
#include "RowCountCheck.h"

namespace {

std::string text16(const SQLWCHAR *text, SQLLEN bytes)
{
    std::string out;
    for (SQLLEN i = 0; i < bytes / 2 && text[i]; ++i)
        out += text[i] < 128 ? (char)text[i] : '?';
    return out;
}

// Runs one call of a statement on a thread of its own and ends the test
// program, failing, when it gives no answer within a minute: a statement
// that never answers keeps its connection, so no later test could run.
SQLRETURN answered(const std::string &what, const std::function<SQLRETURN()> &call)
{
    auto answer = std::make_shared<std::promise<SQLRETURN>>();
    std::future<SQLRETURN> future = answer->get_future();
    std::thread([answer, call] { answer->set_value(call()); }).detach();
    if (future.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
        std::fprintf(stderr, "%s: no answer within a minute\n", what.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    return future.get();
}

class StatementTest : public ConnectedStatement {
protected:
    // A column of the row fetched last, read whole as SQL_C_WCHAR in pieces.
    std::u16string wideValue(SQLUSMALLINT column)
    {
        std::u16string value;
        SQLWCHAR piece[1024];
        SQLLEN length = 0;
        SQLRETURN rc;
        while ((rc = SQLGetData(stmt, column, SQL_C_WCHAR, piece, sizeof piece, &length)) ==
               SQL_SUCCESS_WITH_INFO)
            value.append(reinterpret_cast<const char16_t *>(piece), sizeof piece / 2 - 1);
        EXPECT_EQ(SQL_SUCCESS, rc) << stateOf(stmt);
        if (rc == SQL_SUCCESS && length >= 0)
            value.append(reinterpret_cast<const char16_t *>(piece), (std::size_t)length / 2);
        return value;
    }
};

TEST_F(StatementTest, RowsetReportsRowsAndStatus)
{
    SQLULEN fetched = 99;
    SQLUSMALLINT status[5];
    SQLINTEGER comp[5] = {0};
    SQLLEN indicators[5] = {0};
    ASSERT_EQ(SQL_SUCCESS, exec("select comp from zzent171 where comp <= 200 order by comp"));
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)5, 0);
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_STATUS_PTR, status, 0);
    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_SLONG, comp, 0, indicators));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(2u, fetched);
    EXPECT_EQ(100, comp[0]);
    EXPECT_EQ(200, comp[1]);
    std::vector<SQLUSMALLINT> expected{SQL_ROW_SUCCESS, SQL_ROW_SUCCESS, SQL_ROW_NOROW,
                                       SQL_ROW_NOROW, SQL_ROW_NOROW};
    EXPECT_EQ(expected, std::vector<SQLUSMALLINT>(status, status + 5));
    EXPECT_EQ(SQL_NO_DATA, SQLFetch(stmt));
    EXPECT_EQ(0u, fetched);
}

// Columns of a rowset bound column-wise: a truncated value warns and marks
// its row, and the columns after it are still filled.
TEST_F(StatementTest, TruncationMarksTheRowAndLaterColumnsAreFilled)
{
    SQLWCHAR names[3][5];
    SQLLEN nameLengths[3];
    SQLINTEGER comps[3];
    SQLLEN compIndicators[3];
    SQLUSMALLINT status[3];
    ASSERT_EQ(SQL_SUCCESS, exec("select \"desc\", comp from zzent171 where comp in (100, 200, 300) "
                                "order by comp"));
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)3, 0);
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_STATUS_PTR, status, 0);
    SQLBindCol(stmt, 1, SQL_C_WCHAR, names, sizeof names[0], nameLengths);
    SQLBindCol(stmt, 2, SQL_C_SLONG, comps, 0, compIndicators);
    ASSERT_EQ(SQL_SUCCESS_WITH_INFO, SQLFetch(stmt));
    EXPECT_EQ("01004", stateOf(stmt));
    EXPECT_EQ("Euro", text16(names[0], sizeof names[0]));
    EXPECT_EQ(6 * 2, nameLengths[0]);  // "Europe", whole length in bytes
    EXPECT_EQ("Asia", text16(names[2], sizeof names[2]));
    EXPECT_EQ(SQL_ROW_SUCCESS_WITH_INFO, status[0]);
    EXPECT_EQ(SQL_ROW_SUCCESS_WITH_INFO, status[1]);
    EXPECT_EQ(SQL_ROW_SUCCESS, status[2]);  // "Asia" fits with its terminator
    EXPECT_EQ((std::vector<SQLINTEGER>{100, 200, 300}), std::vector<SQLINTEGER>(comps, comps + 3));
}

// A value that cannot be converted makes its row an error row; the rows and
// columns around it are delivered.
TEST_F(StatementTest, FailedConversionMarksTheRowAsError)
{
    SQLINTEGER numbers[3] = {0}, comps[3] = {0};
    SQLLEN numberIndicators[3], compIndicators[3];
    SQLUSMALLINT status[3];
    ASSERT_EQ(SQL_SUCCESS, exec("select case when comp = 200 then 'two hundred' else cast(comp as "
                                "varchar(10)) end, comp from zzent171 where comp <= 300 order by comp"));
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)3, 0);
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_STATUS_PTR, status, 0);
    SQLBindCol(stmt, 1, SQL_C_SLONG, numbers, 0, numberIndicators);
    SQLBindCol(stmt, 2, SQL_C_SLONG, comps, 0, compIndicators);
    ASSERT_EQ(SQL_SUCCESS_WITH_INFO, SQLFetch(stmt));
    EXPECT_EQ(SQL_ROW_SUCCESS, status[0]);
    EXPECT_EQ(SQL_ROW_ERROR, status[1]);
    EXPECT_EQ(SQL_ROW_SUCCESS, status[2]);
    EXPECT_EQ(100, numbers[0]);
    EXPECT_EQ(300, numbers[2]);
    EXPECT_EQ((std::vector<SQLINTEGER>{100, 200, 300}), std::vector<SQLINTEGER>(comps, comps + 3));
    SQLLEN row = 0;
    SQLGetDiagFieldW(SQL_HANDLE_STMT, stmt, 1, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr);
    EXPECT_EQ(2, row);
}

TEST_F(StatementTest, RowWiseBindingWithOffset)
{
    struct Row {
        SQLINTEGER comp;
        SQLLEN compIndicator;
        SQL_TIMESTAMP_STRUCT stamp;
        SQLLEN stampIndicator;
    } rows[4] = {};
    SQLLEN offset = sizeof(Row);  // the first element stays untouched
    SQLULEN fetched = 0;
    ASSERT_EQ(SQL_SUCCESS, exec("select comp, rcd_utc from zzent171 where comp >= 300 order by comp"));
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_BIND_TYPE, (SQLPOINTER)sizeof(Row), 0);
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)3, 0);
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_BIND_OFFSET_PTR, &offset, 0);
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    SQLBindCol(stmt, 1, SQL_C_SLONG, &rows[0].comp, 0, &rows[0].compIndicator);
    SQLBindCol(stmt, 2, SQL_C_TYPE_TIMESTAMP, &rows[0].stamp, 0, &rows[0].stampIndicator);
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(3u, fetched);
    EXPECT_EQ(0, rows[0].comp);
    EXPECT_EQ(300, rows[1].comp);
    EXPECT_EQ(400, rows[2].comp);
    EXPECT_EQ(29, rows[2].stamp.day);
    EXPECT_EQ(500000000u, rows[2].stamp.fraction);
    EXPECT_EQ(460, rows[3].comp);
    EXPECT_EQ(SQL_SUCCESS, SQLFetch(stmt));  // 500 and 600
    EXPECT_EQ(2u, fetched);
    EXPECT_EQ(SQL_NO_DATA, SQLFetch(stmt));
}

TEST_F(StatementTest, GetDataInPiecesThenNoData)
{
    ASSERT_EQ(SQL_SUCCESS, exec("select cnam, comp from kkorg610 where comp = 100"));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    SQLWCHAR piece[8];
    SQLLEN length = 0;
    std::string whole;
    SQLRETURN rc;
    while ((rc = SQLGetData(stmt, 1, SQL_C_WCHAR, piece, sizeof piece, &length)) ==
           SQL_SUCCESS_WITH_INFO) {
        EXPECT_EQ("01004", stateOf(stmt));
        whole += text16(piece, sizeof piece);
    }
    ASSERT_EQ(SQL_SUCCESS, rc);
    whole += text16(piece, sizeof piece);
    EXPECT_EQ("Demo Company Europe", whole);
    EXPECT_EQ(SQL_NO_DATA, SQLGetData(stmt, 1, SQL_C_WCHAR, piece, sizeof piece, &length));
    SQLINTEGER comp = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 2, SQL_C_SLONG, &comp, 0, &length));
    EXPECT_EQ(100, comp);
    EXPECT_EQ(SQL_NO_DATA, SQLFetch(stmt));
    EXPECT_EQ(SQL_ERROR, SQLGetData(stmt, 2, SQL_C_SLONG, &comp, 0, &length));
    EXPECT_EQ("24000", stateOf(stmt));
}

// A result of many rowsets read whole, bound and with SQLGetData: every row
// arrives once and in order. Run under -Xcheck:jni as well (see
// CMakeLists.txt), where a Java reference kept past its row is reported.
TEST_F(StatementTest, LongResultReadWholeBoundAndWithGetData)
{
    const std::string query = "select cast(n as int), 'row ' || n, cast(n / 4.0 as double)"
                              " from (select \"X\" n from system_range(1, 2000)) order by n";
    constexpr SQLULEN rowset = 64;
    SQLINTEGER ids[rowset];
    SQLWCHAR names[rowset][16];
    double quarters[rowset];
    SQLLEN lengths[3][rowset];
    SQLULEN fetched = 0;
    ASSERT_EQ(SQL_SUCCESS, exec(query));
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)rowset, 0);
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    SQLBindCol(stmt, 1, SQL_C_SLONG, ids, 0, lengths[0]);
    SQLBindCol(stmt, 2, SQL_C_WCHAR, names, sizeof names[0], lengths[1]);
    SQLBindCol(stmt, 3, SQL_C_DOUBLE, quarters, 0, lengths[2]);
    SQLINTEGER next = 1;
    SQLRETURN rc;
    while ((rc = SQLFetch(stmt)) == SQL_SUCCESS) {
        for (SQLULEN row = 0; row < fetched; ++row, ++next) {
            ASSERT_EQ(next, ids[row]);
            ASSERT_EQ("row " + std::to_string(next), text16(names[row], sizeof names[row]));
            ASSERT_EQ(next / 4.0, quarters[row]);
        }
    }
    EXPECT_EQ(SQL_NO_DATA, rc);
    EXPECT_EQ(2001, next);

    SQLFreeStmt(stmt, SQL_UNBIND);
    SQLFreeStmt(stmt, SQL_CLOSE);
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)1, 0);
    ASSERT_EQ(SQL_SUCCESS, exec(query));
    next = 1;
    while ((rc = SQLFetch(stmt)) == SQL_SUCCESS) {
        SQLINTEGER id = 0;
        SQLWCHAR name[16];
        double quarter = 0;
        SQLLEN length = 0;
        ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_SLONG, &id, 0, &length));
        ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, 2, SQL_C_WCHAR, name, sizeof name, &length));
        ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, 3, SQL_C_DOUBLE, &quarter, 0, &length));
        ASSERT_EQ(next, id);
        ASSERT_EQ("row " + std::to_string(next), text16(name, sizeof name));
        ASSERT_EQ(next / 4.0, quarter);
        ++next;
    }
    EXPECT_EQ(SQL_NO_DATA, rc);
    EXPECT_EQ(2001, next);
}

// Long values come from Java a few rows at a time: every value, and every
// NULL between them, lands in its own row across the groups of a rowset.
TEST_F(StatementTest, LongValuesAndNullsAcrossRowGroups)
{
    constexpr SQLULEN rowset = 10;
    constexpr std::size_t width = 9100;
    auto expected = [](int n) { return std::to_string(n) + ":" + std::string(9000 + n, 'x'); };
    std::vector<SQLWCHAR> texts(rowset * width);
    SQLINTEGER ids[rowset];
    SQLLEN idLengths[rowset], textLengths[rowset];
    SQLULEN fetched = 0;
    ASSERT_EQ(SQL_SUCCESS, exec("select cast(n as int), case when mod(n, 3) = 0 then null else "
                                "n || ':' || repeat('x', 9000 + n) end"
                                " from (select \"X\" n from system_range(1, 25)) order by n"));
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)rowset, 0);
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    SQLBindCol(stmt, 1, SQL_C_SLONG, ids, 0, idLengths);
    SQLBindCol(stmt, 2, SQL_C_WCHAR, texts.data(), width * sizeof(SQLWCHAR), textLengths);
    int next = 1;
    SQLRETURN rc;
    while ((rc = SQLFetch(stmt)) == SQL_SUCCESS) {
        for (SQLULEN row = 0; row < fetched; ++row, ++next) {
            ASSERT_EQ(next, ids[row]);
            if (next % 3 == 0) {
                EXPECT_EQ(SQL_NULL_DATA, textLengths[row]) << "row " << next;
                continue;
            }
            ASSERT_EQ((SQLLEN)expected(next).size() * 2, textLengths[row]) << "row " << next;
            ASSERT_EQ(expected(next), text16(&texts[row * width], width * sizeof(SQLWCHAR)));
        }
    }
    EXPECT_EQ(SQL_NO_DATA, rc);
    EXPECT_EQ(26, next);
}

// A value Java cannot read fails the fetch with the database's state; the
// rows before it are delivered and counted.
TEST_F(StatementTest, JavaFailureKeepsTheRowsReadBefore)
{
    double values[4] = {0};
    SQLLEN indicators[4];
    SQLULEN fetched = 0;
    ASSERT_EQ(SQL_SUCCESS, exec("select cast(x as decfloat) from (values ('1'), ('2'), "
                                "('Infinity'), ('4')) t(x)"));
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)4, 0);
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    SQLBindCol(stmt, 1, SQL_C_DOUBLE, values, 0, indicators);
    EXPECT_EQ(SQL_ERROR, SQLFetch(stmt));
    EXPECT_EQ("22018", stateOf(stmt));
    EXPECT_EQ(2u, fetched);
    EXPECT_EQ(1.0, values[0]);
    EXPECT_EQ(2.0, values[1]);
}

// A value Java cannot read inside a rowset ends the rowset at its row:
// the rows before it are delivered, its element is an error and the ones
// after it hold no row; SQLGetData and SQLSetPos see only the rows
// delivered (none when the first row failed, never the previous rowset's),
// and the next fetch goes on after the failing row. Rows fetched one at a
// time are read ahead, and the failure still waits for its row.
TEST_F(StatementTest, FailureInsideARowsetEndsItAtTheFailingRow)
{
    struct Case {
        const char *name;
        SQLULEN rowset;
        int failing;        // result row whose value cannot be read
        SQLULEN delivered;  // rows of the failing fetch before it
    };
    const Case cases[] = {
        {"rowsets of 8, row 300", 8, 300, 3},
        {"rowsets of 8, the rowset's first row", 8, 297, 0},
        {"rowsets of 8, the rowset's last row", 8, 304, 7},
        {"single rows read ahead", 1, 300, 0},
    };
    constexpr SQLULEN most = 8;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SQLFreeStmt(stmt, SQL_CLOSE);
        SQLFreeStmt(stmt, SQL_UNBIND);
        ASSERT_EQ(SQL_SUCCESS,
                  exec("select n, cast(case when n = " + std::to_string(c.failing) +
                       " then 'Infinity' else cast(n as varchar(9)) end as decfloat)"
                       " from (select cast(\"X\" as int) n from system_range(1, 320)) order by n"));
        SQLINTEGER ids[most];
        double values[most];
        SQLLEN idIndicators[most], valueIndicators[most];
        SQLUSMALLINT status[most];
        SQLULEN fetched = 99;
        SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)c.rowset, 0);
        SQLSetStmtAttrW(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
        SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_STATUS_PTR, status, 0);
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_SLONG, ids, 0, idIndicators));
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 2, SQL_C_DOUBLE, values, 0, valueIndicators));
        SQLINTEGER first = 1;  // of the rowset fetched next
        SQLRETURN rc;
        while ((rc = SQLFetch(stmt)) == SQL_SUCCESS) {
            ASSERT_EQ(c.rowset, fetched);
            ASSERT_EQ(first, ids[0]);
            ASSERT_EQ((double)first, values[0]);
            first += (SQLINTEGER)c.rowset;
        }
        ASSERT_EQ(SQL_ERROR, rc);
        EXPECT_EQ("22018", stateOf(stmt));
        EXPECT_EQ(c.failing, first + (SQLINTEGER)c.delivered);
        EXPECT_EQ(c.delivered, fetched);
        for (SQLULEN row = 0; row < c.rowset; ++row) {
            SQLUSMALLINT expected = row < c.delivered    ? SQL_ROW_SUCCESS
                                    : row == c.delivered ? SQL_ROW_ERROR
                                                         : SQL_ROW_NOROW;
            EXPECT_EQ(expected, status[row]) << "element " << row;
            if (row < c.delivered) {
                EXPECT_EQ(first + (SQLINTEGER)row, ids[row]);
            }
        }

        SQLINTEGER id = 0;
        SQLLEN indicator = 0;
        if (c.delivered == 0) {
            EXPECT_EQ(SQL_ERROR, SQLGetData(stmt, 1, SQL_C_SLONG, &id, 0, &indicator));
            EXPECT_EQ("24000", stateOf(stmt));
            EXPECT_EQ(SQL_ERROR, SQLSetPos(stmt, 1, SQL_POSITION, SQL_LOCK_NO_CHANGE));
            EXPECT_EQ("24000", stateOf(stmt));
        } else {
            EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_SLONG, &id, 0, &indicator));
            EXPECT_EQ(first, id) << "the failing rowset's first row";
            ASSERT_EQ(SQL_SUCCESS, SQLSetPos(stmt, (SQLSETPOSIROW)c.delivered, SQL_POSITION,
                                             SQL_LOCK_NO_CHANGE));
            EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_SLONG, &id, 0, &indicator));
            EXPECT_EQ(c.failing - 1, id);
            EXPECT_EQ(SQL_ERROR, SQLSetPos(stmt, (SQLSETPOSIROW)c.delivered + 1, SQL_POSITION,
                                           SQL_LOCK_NO_CHANGE));
            EXPECT_EQ("HY107", stateOf(stmt));
        }

        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt)) << stateOf(stmt);
        EXPECT_EQ(c.failing + 1, ids[0]);
        EXPECT_EQ(SQL_ROW_SUCCESS, status[0]);
    }
}

// After SQL_NO_DATA that follows a short last rowset the cursor is past the
// end: SQLGetData and SQLSetPos find no row, as after any SQL_NO_DATA.
TEST_F(StatementTest, NoRowAfterTheEndOfAShortLastRowset)
{
    SQLINTEGER ids[4];
    SQLLEN indicators[4];
    SQLULEN fetched = 0;
    ASSERT_EQ(SQL_SUCCESS, exec("select cast(\"X\" as int) from system_range(1, 10)"));
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)4, 0);
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_SLONG, ids, 0, indicators));
    for (SQLULEN rows : {4, 4, 2}) {
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
        ASSERT_EQ(rows, fetched);
    }
    ASSERT_EQ(SQL_SUCCESS, SQLSetPos(stmt, 2, SQL_POSITION, SQL_LOCK_NO_CHANGE));
    SQLINTEGER id = 0;
    SQLLEN indicator = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_SLONG, &id, 0, &indicator));
    EXPECT_EQ(10, id);
    for (int again = 0; again < 2; ++again) {
        ASSERT_EQ(SQL_NO_DATA, SQLFetch(stmt));
        EXPECT_EQ(0u, fetched);
        EXPECT_EQ(SQL_ERROR, SQLGetData(stmt, 1, SQL_C_SLONG, &id, 0, &indicator));
        EXPECT_EQ("24000", stateOf(stmt));
        EXPECT_EQ(SQL_ERROR, SQLSetPos(stmt, 1, SQL_POSITION, SQL_LOCK_NO_CHANGE));
        EXPECT_EQ("24000", stateOf(stmt));
    }
}

// Rows fetched one at a time are read a group ahead with every column: a
// value Java cannot read fails where it is asked for, as its own read would
// have: the SQLGetData of that column on that row (the row and its other
// columns arrive), or the fetch when the column is bound; the rows before it
// arrive whole and the fetch after it goes on with the next row.
TEST_F(StatementTest, JavaFailureInARowReadAheadSurfacesWhereTheValueIsAsked)
{
    struct Case {
        const char *name;
        bool bound;  // the failing column bound, or read with SQLGetData
    };
    const Case cases[] = {{"read with SQLGetData", false}, {"bound", true}};
    // row 10 lies in the second group read ahead
    std::string rows = "('1', 1)";
    for (int n = 2; n <= 12; ++n)
        rows += ", ('" + std::string(n == 10 ? "Infinity" : std::to_string(n)) + "', " +
                std::to_string(n) + ")";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SQLFreeStmt(stmt, SQL_UNBIND);
        ASSERT_EQ(SQL_SUCCESS, exec("select n, cast(x as decfloat) from (values " + rows + ") t(x, n) order by n"));
        double bound = 0;
        SQLLEN boundIndicator = 0;
        if (c.bound)
            SQLBindCol(stmt, 2, SQL_C_DOUBLE, &bound, 0, &boundIndicator);
        for (int n = 1; n <= 12; ++n) {
            SCOPED_TRACE("row " + std::to_string(n));
            SQLINTEGER id = 0;
            double value = 0;
            SQLLEN indicator = 0;
            SQLRETURN fetched = SQLFetch(stmt);
            if (n == 10 && c.bound) {
                EXPECT_EQ(SQL_ERROR, fetched);
                EXPECT_EQ("22018", stateOf(stmt));
                continue;
            }
            ASSERT_EQ(SQL_SUCCESS, fetched);
            EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_SLONG, &id, 0, &indicator));
            EXPECT_EQ(n, id);
            if (n == 10) {
                for (int again = 0; again < 2; ++again) {
                    EXPECT_EQ(SQL_ERROR, SQLGetData(stmt, 2, SQL_C_DOUBLE, &value, 0, &indicator));
                    EXPECT_EQ("22018", stateOf(stmt));
                }
                continue;
            }
            EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 2, SQL_C_DOUBLE, &value, 0, &indicator));
            EXPECT_EQ((double)n, value);
            if (c.bound)
                EXPECT_EQ((double)n, bound);
        }
        EXPECT_EQ(SQL_NO_DATA, SQLFetch(stmt));
        SQLFreeStmt(stmt, SQL_CLOSE);
    }
}

// SQLGetData reads a row's columns in any order (a text read whole answers
// SQL_NO_DATA when asked again at once, and is read from its start again
// after another column), on rows across the groups read ahead; a change of
// the rowset size in the middle of the result and a row limit keep the rows
// in order.
TEST_F(StatementTest, GetDataInAnyColumnOrderAcrossGroups)
{
    struct Case {
        const char *name;
        std::vector<SQLUSMALLINT> columns;
    };
    const Case cases[] = {
        {"in order", {1, 2, 3}},
        {"backwards", {3, 2, 1}},
        {"repeated and skipping", {2, 2, 3, 1, 3}},
        {"one column", {3}},
    };
    const std::string query = "select cast(n as int), 'row ' || n, cast(n * 2 as bigint)"
                              " from (select \"X\" n from system_range(1, 60)) order by n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SQL_SUCCESS, exec(query));
        int n = 0;
        SQLRETURN rc;
        while ((rc = SQLFetch(stmt)) == SQL_SUCCESS) {
            ++n;
            SQLUSMALLINT last = 0;
            for (SQLUSMALLINT column : c.columns) {
                SQLWCHAR text[32];
                SQLLEN length = 0;
                SQLRETURN got = SQLGetData(stmt, column, SQL_C_WCHAR, text, sizeof text, &length);
                if (column == last) {  // handed out whole just before
                    ASSERT_EQ(SQL_NO_DATA, got) << "row " << n << " column " << column;
                    continue;
                }
                last = column;
                ASSERT_EQ(SQL_SUCCESS, got) << "row " << n << " column " << column;
                std::string expected = column == 1 ? std::to_string(n)
                                       : column == 2 ? "row " + std::to_string(n)
                                                     : std::to_string(n * 2);
                ASSERT_EQ(expected, text16(text, sizeof text)) << "row " << n << " column " << column;
                EXPECT_EQ((SQLLEN)expected.size() * 2, length);
            }
        }
        EXPECT_EQ(SQL_NO_DATA, rc);
        EXPECT_EQ(60, n);
        SQLFreeStmt(stmt, SQL_CLOSE);
    }

    // single rows, then rowsets of 4 bound, then single rows again, with a
    // limit of 30 rows
    SQLSetStmtAttrW(stmt, SQL_ATTR_MAX_ROWS, (SQLPOINTER)30, 0);
    ASSERT_EQ(SQL_SUCCESS, exec(query));
    SQLINTEGER ids[4];
    SQLLEN indicators[4];
    SQLULEN fetched = 0;
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    int next = 1;
    auto fetchRows = [&](SQLULEN size, int times) {
        SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)size, 0);
        for (int i = 0; i < times; ++i) {
            ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
            ASSERT_EQ(size, fetched);
            for (SQLULEN row = 0; row < size; ++row, ++next)
                ASSERT_EQ(next, ids[row]) << "row " << next;
        }
    };
    SQLBindCol(stmt, 1, SQL_C_SLONG, ids, 0, indicators);
    fetchRows(1, 3);
    fetchRows(4, 5);
    fetchRows(1, 7);
    EXPECT_EQ(31, next);
    EXPECT_EQ(SQL_NO_DATA, SQLFetch(stmt));
    SQLSetStmtAttrW(stmt, SQL_ATTR_MAX_ROWS, (SQLPOINTER)0, 0);
}

// Values longer than a group's text come a row at a time; SQLGetData hands
// them out in pieces, and NULLs between them stay NULL.
TEST_F(StatementTest, LongValuesInPiecesAcrossGroups)
{
    auto expected = [](int n) { return std::to_string(n) + ":" + std::string(20000 + 37 * n, 'x'); };
    ASSERT_EQ(SQL_SUCCESS, exec("select cast(n as int), case when mod(n, 4) = 0 then null else "
                                "n || ':' || repeat('x', 20000 + 37 * n) end"
                                " from (select \"X\" n from system_range(1, 12)) order by n"));
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE("row " + std::to_string(n));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
        SQLWCHAR piece[1000];
        SQLLEN length = 0;
        if (n % 4 == 0) {
            EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 2, SQL_C_WCHAR, piece, sizeof piece, &length));
            EXPECT_EQ(SQL_NULL_DATA, length);
            continue;
        }
        std::string whole;
        SQLLEN left = (SQLLEN)expected(n).size() * 2;
        SQLRETURN rc;
        while ((rc = SQLGetData(stmt, 2, SQL_C_WCHAR, piece, sizeof piece, &length)) ==
               SQL_SUCCESS_WITH_INFO) {
            EXPECT_EQ(left, length);
            whole += text16(piece, sizeof piece);
            left -= (SQLLEN)sizeof piece - 2;
        }
        ASSERT_EQ(SQL_SUCCESS, rc);
        EXPECT_EQ(left, length);
        whole += text16(piece, sizeof piece);
        EXPECT_EQ(expected(n), whole);
        EXPECT_EQ(SQL_NO_DATA, SQLGetData(stmt, 2, SQL_C_WCHAR, piece, sizeof piece, &length));
        SQLINTEGER id = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_SLONG, &id, 0, &length));
        EXPECT_EQ(n, id);
    }
    EXPECT_EQ(SQL_NO_DATA, SQLFetch(stmt));
}

// SQL_C_CHAR pieces of long UTF-8 values of one length on the rows of a
// rowset, read partly, then on another row after SQLSetPos, then again from
// the start: every piece comes from its own row's value (the value is
// converted once for all its pieces).
TEST_F(StatementTest, NarrowPiecesOfRowsInTurn)
{
    const std::string locale = std::setlocale(LC_CTYPE, nullptr);
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        GTEST_SKIP() << "no C.UTF-8 locale";
    auto expected = [](int n) {
        std::string unit = "\xc3\xa4" + std::to_string(n) + "\xe2\x82\xac";  // a umlaut, n, euro
        std::string value;
        for (int i = 0; i < 3000; ++i)
            value += unit;
        return value;
    };
    ASSERT_EQ(SQL_SUCCESS, exec("select cast(n as int), repeat(char(228) || n || char(8364), 3000)"
                                " from (select \"X\" n from system_range(1, 3)) order by n"));
    SQLINTEGER ids[3];
    SQLLEN idIndicators[3];
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)3, 0);
    SQLBindCol(stmt, 1, SQL_C_SLONG, ids, 0, idIndicators);
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    struct Turn {
        const char *name;
        SQLSETPOSIROW row;
        int pieces;  // 0: to SQL_NO_DATA
    } turns[] = {
        {"first row, two pieces", 1, 2},
        {"third row, whole", 3, 0},
        {"first row again from its start", 1, 0},
        {"second row, one piece", 2, 1},
        {"second row, on to the end", 0, 0},
    };
    std::string read[4];
    SQLSETPOSIROW row = 1;
    for (const Turn &turn : turns) {
        SCOPED_TRACE(turn.name);
        if (turn.row) {
            ASSERT_EQ(SQL_SUCCESS, SQLSetPos(stmt, turn.row, SQL_POSITION, SQL_LOCK_NO_CHANGE));
            row = turn.row;
            read[row].clear();
        }
        const std::string whole = expected((int)row);
        char piece[1000];
        SQLLEN length = 0;
        for (int n = 0; turn.pieces == 0 || n < turn.pieces; ++n) {
            SQLRETURN rc = SQLGetData(stmt, 2, SQL_C_CHAR, piece, sizeof piece, &length);
            if (rc == SQL_NO_DATA)
                break;
            ASSERT_TRUE(SQL_SUCCEEDED(rc)) << stateOf(stmt);
            EXPECT_EQ((SQLLEN)(whole.size() - read[row].size()), length);
            read[row] += piece;
        }
        // Long texts: the first byte that differs, rather than both texts.
        std::size_t same =
            std::mismatch(read[row].begin(), read[row].end(), whole.begin(), whole.end()).first -
            read[row].begin();
        EXPECT_EQ(read[row].size(), same) << "the pieces differ from the value at byte " << same;
        if (turn.pieces == 0)
            EXPECT_EQ(whole.size(), read[row].size());
    }
    std::setlocale(LC_CTYPE, locale.c_str());
}

// SQLGetData of a column that a rowset's read leaves out (only bound columns
// are read) reads each result's own value, on the same row number and
// column as the result before.
TEST_F(StatementTest, UnboundColumnOfEachResult)
{
    struct Result {
        const char *name;
        const char *query;
        const char *expected;
    } results[] = {
        {"first", "select 1, 'first value' from (values (1))", "first value"},
        {"second", "select 1, 'second value' from (values (1))", "second value"},
        {"null", "select 1, cast(null as varchar(9)) from (values (1))", nullptr},
        {"third", "select 1, 'third value' from (values (1))", "third value"},
    };
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)2, 0);
    SQLINTEGER ids[2];
    SQLLEN idIndicators[2];
    SQLBindCol(stmt, 1, SQL_C_SLONG, ids, 0, idIndicators);
    for (const Result &result : results) {
        SCOPED_TRACE(result.name);
        ASSERT_EQ(SQL_SUCCESS, exec(result.query));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
        char piece[8];
        std::string value;
        SQLLEN length = 0;
        SQLRETURN rc;
        while ((rc = SQLGetData(stmt, 2, SQL_C_CHAR, piece, sizeof piece, &length)) ==
               SQL_SUCCESS_WITH_INFO)
            value += piece;
        ASSERT_EQ(SQL_SUCCESS, rc) << stateOf(stmt);
        // A NULL answers NULL again; a value read whole is done.
        if (!result.expected) {
            EXPECT_EQ(SQL_NULL_DATA, length);
            EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 2, SQL_C_CHAR, piece, sizeof piece, &length));
            EXPECT_EQ(SQL_NULL_DATA, length);
        } else {
            EXPECT_EQ(result.expected, value + piece);
            EXPECT_EQ(SQL_NO_DATA, SQLGetData(stmt, 2, SQL_C_CHAR, piece, sizeof piece, &length));
        }
        ASSERT_EQ(SQL_SUCCESS, SQLCloseCursor(stmt));
    }
}

// A binding that no fetch would fill is refused: the bookmark column (no
// bookmarks on this cursor) and a column past the result's last.
TEST_F(StatementTest, BindingOutsideTheResultIsRefused)
{
    ASSERT_EQ(SQL_SUCCESS, exec("select comp, \"desc\" from zzent171 order by comp"));
    SQLINTEGER value = 0;
    SQLLEN indicator = 0;
    for (SQLUSMALLINT column : {0, 3, 200}) {
        EXPECT_EQ(SQL_ERROR, SQLBindCol(stmt, column, SQL_C_SLONG, &value, 0, &indicator)) << column;
        EXPECT_EQ("07009", stateOf(stmt)) << column;
    }
    EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(stmt, SQL_ATTR_USE_BOOKMARKS, (SQLPOINTER)SQL_UB_OFF, 0));
    EXPECT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_SLONG, &value, 0, &indicator));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(100, value);
}

// A column is bound against the result the next fetch reads. Where the
// statement holds none (a cursor closed after SQLExecDirect, a statement
// that made no result, none run yet) the binding waits for the next query,
// whose fetch fills it; where it holds one (an open cursor, a statement
// prepared with SQLPrepare) a column past its last is refused.
TEST_F(StatementTest, BindingBeforeTheNextQuery)
{
    enum class Closing { none, freeStmt, closeCursor };
    struct Case {
        const char *name;
        const char *sql;  // run before binding (none: a new statement)
        bool prepared;    // with SQLPrepare, executed only when closed after
        Closing closing;
        SQLRETURN answer;  // of binding column 2
    };
    const char *oneColumn = "select comp from zzent171 order by comp";
    const Case cases[] = {
        {"a new statement", nullptr, false, Closing::none, SQL_SUCCESS},
        {"a query closed with SQL_CLOSE", oneColumn, false, Closing::freeStmt, SQL_SUCCESS},
        {"a query closed with SQLCloseCursor", oneColumn, false, Closing::closeCursor, SQL_SUCCESS},
        {"a table made", "create table stmt_rebind (id integer)", false, Closing::none, SQL_SUCCESS},
        {"an insert", "insert into stmt_rebind values (1)", false, Closing::none, SQL_SUCCESS},
        {"a prepared insert", "insert into stmt_rebind values (2)", true, Closing::none, SQL_SUCCESS},
        {"an open cursor of one column", oneColumn, false, Closing::none, SQL_ERROR},
        {"a query prepared with SQLPrepare", oneColumn, true, Closing::none, SQL_ERROR},
        {"a prepared query executed and closed", oneColumn, true, Closing::freeStmt, SQL_ERROR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt));
        if (c.sql) {
            ASSERT_EQ(SQL_SUCCESS, c.prepared ? prepare(c.sql) : exec(c.sql));
            if (c.prepared && c.closing != Closing::none) {
                ASSERT_EQ(SQL_SUCCESS, SQLExecute(stmt));
            }
            if (c.closing == Closing::freeStmt) {
                ASSERT_EQ(SQL_SUCCESS, SQLFreeStmt(stmt, SQL_CLOSE));
            }
            if (c.closing == Closing::closeCursor) {
                ASSERT_EQ(SQL_SUCCESS, SQLCloseCursor(stmt));
            }
        }
        SQLINTEGER comp = 0;
        SQLWCHAR name[32] = {0};
        SQLLEN compLength = 0, nameLength = 0;
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_SLONG, &comp, 0, &compLength));
        ASSERT_EQ(c.answer, SQLBindCol(stmt, 2, SQL_C_WCHAR, name, sizeof name, &nameLength));
        if (c.answer != SQL_SUCCESS) {
            EXPECT_EQ("07009", stateOf(stmt));
            continue;
        }
        SQLCloseCursor(stmt);
        ASSERT_EQ(SQL_SUCCESS, exec("select comp, \"desc\" from zzent171 order by comp"));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt)) << stateOf(stmt);
        EXPECT_EQ(100, comp);
        EXPECT_EQ("Europe", text16(name, sizeof name));

        // A result without the column leaves its buffer alone.
        ASSERT_EQ(SQL_SUCCESS, exec("select comp from zzent171 where comp = 200"));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt)) << stateOf(stmt);
        EXPECT_EQ(200, comp);
        EXPECT_EQ("Europe", text16(name, sizeof name));
    }
    exec("drop table stmt_rebind");
}

// SQLSetPos puts the cursor on a row of the rowset; SQLGetData reads that
// row, and the next fetch goes on after the rowset.
TEST_F(StatementTest, PositionInRowsetThenGetData)
{
    SQLINTEGER comps[3];
    SQLLEN indicators[3];
    ASSERT_EQ(SQL_SUCCESS, exec("select comp, \"desc\" from zzent171 order by comp"));
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)3, 0);
    SQLBindCol(stmt, 1, SQL_C_SLONG, comps, 0, indicators);
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    SQLWCHAR name[32];
    SQLLEN length;
    ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, 2, SQL_C_WCHAR, name, sizeof name, &length));
    EXPECT_EQ("Europe", text16(name, sizeof name));  // the rowset's first row
    ASSERT_EQ(SQL_SUCCESS, SQLSetPos(stmt, 3, SQL_POSITION, SQL_LOCK_NO_CHANGE));
    ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, 2, SQL_C_WCHAR, name, sizeof name, &length));
    EXPECT_EQ("Asia", text16(name, sizeof name));
    EXPECT_EQ(SQL_ERROR, SQLSetPos(stmt, 4, SQL_POSITION, SQL_LOCK_NO_CHANGE));
    EXPECT_EQ("HY107", stateOf(stmt));
    for (SQLUSMALLINT operation : {SQL_UPDATE, SQL_DELETE, SQL_ADD}) {
        EXPECT_EQ(SQL_ERROR, SQLSetPos(stmt, 1, operation, SQL_LOCK_NO_CHANGE));
        EXPECT_EQ("HYC00", stateOf(stmt));
    }
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ((std::vector<SQLINTEGER>{400, 460, 500}), std::vector<SQLINTEGER>(comps, comps + 3));
}

TEST_F(StatementTest, OnlyForwardFetchesAndCursorTypeStays)
{
    ASSERT_EQ(SQL_SUCCESS_WITH_INFO,
              SQLSetStmtAttrW(stmt, SQL_ATTR_CURSOR_TYPE, (SQLPOINTER)SQL_CURSOR_STATIC, 0));
    EXPECT_EQ("01S02", stateOf(stmt));
    SQLULEN value = 99;
    SQLGetStmtAttrW(stmt, SQL_ATTR_CURSOR_TYPE, &value, 0, nullptr);
    EXPECT_EQ((SQLULEN)SQL_CURSOR_FORWARD_ONLY, value);
    ASSERT_EQ(SQL_SUCCESS, exec("select comp from zzent171 order by comp"));
    EXPECT_EQ(SQL_ERROR, SQLFetchScroll(stmt, SQL_FETCH_PRIOR, 0));
    EXPECT_EQ("HY106", stateOf(stmt));
    EXPECT_EQ(SQL_ERROR, SQLFetchScroll(stmt, SQL_FETCH_ABSOLUTE, 3));
    EXPECT_EQ(SQL_SUCCESS, SQLFetchScroll(stmt, SQL_FETCH_NEXT, 0));
    SQLINTEGER comp = 0;
    SQLLEN indicator;
    SQLGetData(stmt, 1, SQL_C_SLONG, &comp, 0, &indicator);
    EXPECT_EQ(100, comp);
}

TEST_F(StatementTest, AttributesTakeTheHeadersWidths)
{
    SQLULEN size = 0;
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)(SQLULEN)100000, 0);
    SQLGetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, &size, 0, nullptr);
    EXPECT_EQ(100000u, size);
    // A value, never a pointer to one.
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(stmt, SQL_ATTR_MAX_LENGTH, (SQLPOINTER)4096, SQL_IS_POINTER));
    SQLULEN maxLength = 0;
    SQLGetStmtAttrW(stmt, SQL_ATTR_MAX_LENGTH, &maxLength, 0, nullptr);
    EXPECT_EQ(4096u, maxLength);
    SQLULEN fetched;
    SQLPOINTER pointer = nullptr;
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    SQLGetStmtAttrW(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &pointer, 0, nullptr);
    EXPECT_EQ((void *)&fetched, pointer);
}

// The row count and status array set before the statement runs stay set
// and are filled, whatever makes the result.
TEST_F(StatementTest, RowsetAttributesSetBeforeTheResultStay)
{
    enum Way { direct, prepared, catalog };
    struct Case {
        const char *name;
        Way way;
        const char *text;  // the query, or the catalog's table
        SQLULEN rows;
    };
    const Case cases[] = {
        {"executed directly", direct, "select comp from zzent171 where comp <= 200", 2},
        {"prepared, then executed", prepared, "select comp from zzent171 where comp <= 300", 3},
        {"catalog", catalog, "wwplm310", 1},
    };
    auto run = [&](const Case &c) {
        WideArg text(c.text);
        switch (c.way) {
        case direct: return SQLExecDirectW(stmt, text.get(), SQL_NTS);
        case prepared: {
            SQLRETURN rc = SQLPrepareW(stmt, text.get(), SQL_NTS);
            return rc == SQL_SUCCESS ? SQLExecute(stmt) : rc;
        }
        default: return SQLTablesW(stmt, nullptr, 0, nullptr, 0, text.get(), SQL_NTS, nullptr, 0);
        }
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SQLULEN fetched = 99;
        SQLUSMALLINT status[5] = {99, 99, 99, 99, 99};
        SQLFreeStmt(stmt, SQL_CLOSE);
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)5, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_STATUS_PTR, status, 0));
        ASSERT_EQ(SQL_SUCCESS, run(c)) << stateOf(stmt);
        SQLPOINTER fetchedPointer = nullptr, statusPointer = nullptr;
        SQLGetStmtAttrW(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetchedPointer, 0, nullptr);
        SQLGetStmtAttrW(stmt, SQL_ATTR_ROW_STATUS_PTR, &statusPointer, 0, nullptr);
        EXPECT_EQ((void *)&fetched, fetchedPointer);
        EXPECT_EQ((void *)status, statusPointer);
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
        EXPECT_EQ(c.rows, fetched);
        for (SQLULEN row = 0; row < 5; ++row)
            EXPECT_EQ(row < c.rows ? SQL_ROW_SUCCESS : SQL_ROW_NOROW, status[row]) << row;
    }
}

// A rowset or parameter set of no rows is a bad value; the size stays.
TEST_F(StatementTest, SizeOfZeroIsAnInvalidValue)
{
    struct Case {
        const char *name;
        SQLINTEGER attribute;
    };
    const Case cases[] = {
        {"row array size", SQL_ATTR_ROW_ARRAY_SIZE},
        {"parameter set size", SQL_ATTR_PARAMSET_SIZE},
        {"ODBC 2 rowset size", SQL_ROWSET_SIZE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(stmt, c.attribute, (SQLPOINTER)3, 0));
        EXPECT_EQ(SQL_ERROR, SQLSetStmtAttrW(stmt, c.attribute, (SQLPOINTER)0, 0));
        EXPECT_EQ("HY024", stateOf(stmt));
        SQLULEN size = 0;
        SQLGetStmtAttrW(stmt, c.attribute, &size, 0, nullptr);
        EXPECT_EQ(3u, size);
    }
    EXPECT_EQ(SQL_ERROR, SQLSetScrollOptions(stmt, SQL_CONCUR_READ_ONLY, SQL_SCROLL_FORWARD_ONLY, 0));
    EXPECT_EQ("HY024", stateOf(stmt));
}

// A row wider than the descriptors' SQLINTEGER bind type can hold (pyodbc
// asks for one where a parameter may take 2 GB of text) is refused, never
// cut: every row after the first would be read from the wrong place.
TEST_F(StatementTest, RowWiderThanTheBindTypeHoldsIsAnInvalidValue)
{
    for (SQLINTEGER attribute : {SQL_ATTR_ROW_BIND_TYPE, SQL_ATTR_PARAM_BIND_TYPE}) {
        SCOPED_TRACE(attribute);
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(stmt, attribute, (SQLPOINTER)(SQLULEN)0x7FFFFFFF, 0));
        for (SQLULEN width : {(SQLULEN)0x80000000u, (SQLULEN)0x100000016u}) {
            EXPECT_EQ(SQL_ERROR, SQLSetStmtAttrW(stmt, attribute, (SQLPOINTER)width, 0));
            EXPECT_EQ("HY024", stateOf(stmt));
        }
        SQLULEN kept = 0;
        SQLGetStmtAttrW(stmt, attribute, &kept, 0, nullptr);
        EXPECT_EQ(0x7FFFFFFFu, kept);
    }
}

// Two data-at-execution parameters, the first sent in two pieces that are
// joined.
TEST_F(StatementTest, DataAtExecutionJoinsThePieces)
{
    ASSERT_EQ(SQL_SUCCESS, prepare("select comp from kkorg610 where cnam = ? and ccur = ?"));
    SQLLEN atExec = SQL_DATA_AT_EXEC;
    int tokens[2] = {1, 2};
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 40, 0, &tokens[0], 0, &atExec);
    SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 3, 0, &tokens[1], 0, &atExec);
    ASSERT_EQ(SQL_NEED_DATA, SQLExecute(stmt));
    SQLPOINTER token = nullptr;
    ASSERT_EQ(SQL_NEED_DATA, SQLParamData(stmt, &token));
    EXPECT_EQ(&tokens[0], token);
    char first[] = "Demo Company ", second[] = "Africa", currency[] = "ZAR";
    ASSERT_EQ(SQL_SUCCESS, SQLPutData(stmt, first, SQL_NTS));
    ASSERT_EQ(SQL_SUCCESS, SQLPutData(stmt, second, 6));
    ASSERT_EQ(SQL_NEED_DATA, SQLParamData(stmt, &token));
    EXPECT_EQ(&tokens[1], token);
    ASSERT_EQ(SQL_SUCCESS, SQLPutData(stmt, currency, SQL_NTS));
    ASSERT_EQ(SQL_SUCCESS, SQLParamData(stmt, &token));
    SQLINTEGER comp = 0;
    SQLLEN indicator;
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    SQLGetData(stmt, 1, SQL_C_SLONG, &comp, 0, &indicator);
    EXPECT_EQ(400, comp);
    EXPECT_EQ(SQL_ERROR, SQLParamData(stmt, &token));
    EXPECT_EQ("HY010", stateOf(stmt));
}

// SQL_C_CHAR text is in the locale's code set, and the C locale's ASCII is
// read and written as UTF-8: a bound parameter, one sent a byte a piece
// (every character of several bytes split), the middle set of a parameter
// array, a bound column and SQLGetData in pieces each keep the text whole
// where the code set holds it. Bytes that are no text there are refused with
// 22021, and nothing of their set is stored, where a '?' once stood for each;
// Latin-1 has a character for every byte. What the code set lacks is read as
// '?'.
TEST_F(StatementTest, NarrowTextFollowsTheLocaleCodeSet)
{
    struct Bytes {
        const char *name;
        std::string narrow;
        std::u16string utf8;  // the text as UTF-8 ...
        SQLLEN refusedAt;     // ... or the first byte that begins no character
    } const kinds[] = {
        {"Ascii", "plain", u"plain", -1},
        {"TwoBytes", "h\xc3\xa9llo", u"h\u00e9llo", -1},
        {"ThreeBytes", "5 \xe2\x82\xac \xe2\x98\x83", u"5 \u20ac \u2603", -1},
        {"FourBytes", "clef \xf0\x9d\x84\x9e \xf0\x9f\x98\x80!", u"clef \U0001D11E \U0001F600!", -1},
        {"Latin1Text", "Gr\xfc\xdf" "e", u"", 2},
        {"LoneContinuation", "a\x80z", u"", 1},
        {"FF", "a\xffz", u"", 1},
        {"Overlong", "a\xc0\xafz", u"", 1},
        {"EncodedSurrogate", "a\xed\xa0\x80z", u"", 1},
        {"CutAtTheEnd", "x\xe2\x82", u"", 1},
    };
    exec("drop table if exists stmt_narrow");
    ASSERT_EQ(SQL_SUCCESS, exec("create table stmt_narrow (id integer, t varchar(100))"));
    for (const std::string localeName : {"C", "C.UTF-8", latin1Locale}) {
        CtypeLocale locale(localeName.c_str());
        ASSERT_TRUE(locale.ok) << localeName << " is not installed";
        bool latin1 = localeName == latin1Locale;
        for (const Bytes &kind : kinds) {
            SCOPED_TRACE(localeName + " " + kind.name);
            std::u16string stored = kind.utf8;
            SQLLEN refusedAt = kind.refusedAt;
            if (latin1) {
                stored.clear();
                for (unsigned char byte : kind.narrow)
                    stored += (char16_t)byte;
                refusedAt = -1;
            }
            // The answer, and for a refused value its diagnostic.
            auto expectAnswer = [&](SQLRETURN answer, SQLRETURN whenRefused) {
                std::string message = firstMessage(SQL_HANDLE_STMT, stmt);
                if (refusedAt < 0) {
                    EXPECT_EQ(SQL_SUCCESS, answer) << message;
                    return;
                }
                EXPECT_EQ(whenRefused, answer);
                EXPECT_EQ(0u, message.find("22021 Character not in repertoire: parameter 2 "))
                    << message;
                EXPECT_NE(std::string::npos,
                          message.find("byte offset " + std::to_string(refusedAt) + " "))
                    << message;
            };
            ASSERT_EQ(SQL_SUCCESS, exec("delete from stmt_narrow"));
            SQLFreeStmt(stmt, SQL_CLOSE);
            ASSERT_EQ(SQL_SUCCESS, prepare("insert into stmt_narrow values (?, ?)"));
            SQLINTEGER id = 1;
            std::string value = kind.narrow;
            SQLLEN length = SQL_NTS;
            SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, nullptr);
            SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 100, 0, &value[0],
                             (SQLLEN)value.size() + 1, &length);
            expectAnswer(SQLExecute(stmt), SQL_ERROR);

            id = 2;
            length = SQL_LEN_DATA_AT_EXEC(0);
            ASSERT_EQ(SQL_NEED_DATA, SQLExecute(stmt));
            SQLPOINTER asked = nullptr;
            ASSERT_EQ(SQL_NEED_DATA, SQLParamData(stmt, &asked));
            for (char byte : kind.narrow)
                ASSERT_EQ(SQL_SUCCESS, SQLPutData(stmt, &byte, 1)) << stateOf(stmt);
            // Refused once whole, by the call that would send it.
            expectAnswer(SQLParamData(stmt, &asked), SQL_ERROR);
            SQLFreeStmt(stmt, SQL_RESET_PARAMS);

            SQLINTEGER ids[3] = {3, 4, 5};
            char texts[3][32] = {"before", "", "after"};
            std::memcpy(texts[1], kind.narrow.data(), kind.narrow.size());
            SQLLEN lengths[3] = {SQL_NTS, (SQLLEN)kind.narrow.size(), SQL_NTS};
            SQLUSMALLINT status[3] = {99, 99, 99};
            SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)3, 0);
            SQLSetStmtAttrW(stmt, SQL_ATTR_PARAM_STATUS_PTR, status, 0);
            SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, ids, 0, nullptr);
            SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 100, 0, texts,
                             sizeof texts[0], lengths);
            // Only the middle set is refused; the others run.
            expectAnswer(SQLExecute(stmt), SQL_SUCCESS_WITH_INFO);
            SQLUSMALLINT middle = refusedAt < 0 ? SQL_PARAM_SUCCESS : SQL_PARAM_ERROR;
            EXPECT_EQ((std::vector<SQLUSMALLINT>{SQL_PARAM_SUCCESS, middle, SQL_PARAM_SUCCESS}),
                      std::vector<SQLUSMALLINT>(status, status + 3));
            if (refusedAt >= 0) {
                SQLLEN row = 0;
                SQLGetDiagFieldW(SQL_HANDLE_STMT, stmt, 1, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr);
                EXPECT_EQ(2, row);
            }
            SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)1, 0);
            SQLSetStmtAttrW(stmt, SQL_ATTR_PARAM_STATUS_PTR, nullptr, 0);
            SQLFreeStmt(stmt, SQL_RESET_PARAMS);

            struct Row {
                SQLINTEGER id;
                std::string narrow;
                std::u16string stored;
            };
            std::vector<Row> rows;
            if (refusedAt < 0)
                rows = {{1, kind.narrow, stored}, {2, kind.narrow, stored}, {3, "before", u"before"},
                        {4, kind.narrow, stored}, {5, "after", u"after"}};
            else
                rows = {{3, "before", u"before"}, {5, "after", u"after"}};
            ASSERT_EQ(SQL_SUCCESS, exec("select id, t, t, t from stmt_narrow order by id"));
            SQLINTEGER readId = 0;
            char bound[64];
            SQLLEN boundLength = 0;
            SQLBindCol(stmt, 1, SQL_C_SLONG, &readId, 0, nullptr);
            SQLBindCol(stmt, 2, SQL_C_CHAR, bound, sizeof bound, &boundLength);
            for (const Row &row : rows) {
                ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
                EXPECT_EQ(row.id, readId);
                EXPECT_EQ(row.narrow, std::string(bound));
                EXPECT_EQ((SQLLEN)row.narrow.size(), boundLength);
                EXPECT_EQ(row.stored, wideValue(3));
                // Three bytes and a terminator a piece.
                std::string pieces;
                char piece[4];
                SQLLEN left = 0;
                SQLRETURN rc;
                while ((rc = SQLGetData(stmt, 4, SQL_C_CHAR, piece, sizeof piece, &left)) ==
                           SQL_SUCCESS_WITH_INFO ||
                       rc == SQL_SUCCESS)
                    pieces += piece;
                EXPECT_EQ(SQL_NO_DATA, rc);
                EXPECT_EQ(row.narrow, pieces);
            }
            EXPECT_EQ(SQL_NO_DATA, SQLFetch(stmt));
            SQLFreeStmt(stmt, SQL_UNBIND);
            SQLFreeStmt(stmt, SQL_CLOSE);
        }
    }
    struct Lacking {
        const char *locale;
        std::string read;
    } lacking[] = {
        {"C", "\xc3\xa9\xe2\x98\x83"},
        {"C.UTF-8", "\xc3\xa9\xe2\x98\x83"},
        {latin1Locale, "\xe9?"},
    };
    for (const Lacking &c : lacking) {
        SCOPED_TRACE(c.locale);
        CtypeLocale locale(c.locale);
        ASSERT_TRUE(locale.ok);
        ASSERT_EQ(SQL_SUCCESS, exec("select char(233) || char(9731)"));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
        char read[16] = {0};
        SQLLEN readLength = 0;
        ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_CHAR, read, sizeof read, &readLength));
        EXPECT_EQ(c.read, std::string(read));
        SQLFreeStmt(stmt, SQL_CLOSE);
    }
    exec("drop table stmt_narrow");
}

// SQL_C_CHAR text for a number or a date goes through the same narrowing:
// bytes that are no text are refused as such (22021), before the database
// could take the text for a bad number (22018) or, worse, a '?' for a value.
TEST_F(StatementTest, NarrowBytesThatAreNoTextAreRefusedForEveryType)
{
    Utf8Locale utf8;
    ASSERT_TRUE(utf8.ok);
    struct Case {
        const char *name;
        std::string values[3];  // integer, date, double
        int refused;            // the parameter, or 0
    } cases[] = {
        {"AllText", {"42", "2024-01-02", "1.5"}, 0},
        {"Integer", {"4\x80" "2", "2024-01-02", "1.5"}, 1},
        {"Date", {"42", "2024-01-0\xff", "1.5"}, 2},
        {"Double", {"42", "2024-01-02", "1.5\xc3"}, 3},
    };
    exec("drop table if exists stmt_typed");
    ASSERT_EQ(SQL_SUCCESS, exec("create table stmt_typed (n integer, d date, x double)"));
    const SQLSMALLINT types[3] = {SQL_INTEGER, SQL_TYPE_DATE, SQL_DOUBLE};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SQL_SUCCESS, exec("delete from stmt_typed"));
        ASSERT_EQ(SQL_SUCCESS, prepare("insert into stmt_typed values (?, ?, ?)"));
        std::string values[3] = {c.values[0], c.values[1], c.values[2]};
        SQLLEN lengths[3];
        for (int i = 0; i < 3; ++i) {
            lengths[i] = (SQLLEN)values[i].size();
            SQLBindParameter(stmt, i + 1, SQL_PARAM_INPUT, SQL_C_CHAR, types[i], 20, 0,
                             &values[i][0], 0, &lengths[i]);
        }
        SQLRETURN rc = SQLExecute(stmt);
        std::string message = firstMessage(SQL_HANDLE_STMT, stmt);
        EXPECT_EQ(c.refused ? SQL_ERROR : SQL_SUCCESS, rc) << message;
        if (c.refused)
            EXPECT_EQ(0u, message.find("22021 Character not in repertoire: parameter " +
                                       std::to_string(c.refused) + " "))
                << message;
        EXPECT_EQ(c.refused ? 0 : 1, count("select count(*) from stmt_typed"));
    }
    exec("drop table stmt_typed");
}

// SQL_C_CHAR pieces join into the text of the whole value, also where a
// character of several bytes is split between them (PHP's PDO sends a
// stream in pieces of 8192 bytes); terminated pieces are read to their
// terminator whatever the bound buffer's length. A value that ends in the
// middle of a character is refused when it is whole, as the same bytes bound
// whole are.
TEST_F(StatementTest, DataAtExecutionJoinsCharactersSplitBetweenPieces)
{
    Utf8Locale utf8;
    if (!utf8.ok)
        GTEST_SKIP() << "no C.UTF-8 locale";
    struct Case {
        std::string name;
        std::vector<std::string> pieces;
        std::u16string expected;
        bool terminated;
        SQLLEN refusedAt = -1;  // the byte where the value stops being text
    };
    std::vector<Case> cases = {
        {"TwoBytes", {"a\xc3", "\xa9" "b"}, u"a\u00e9b", false},
        {"ThreeBytesAfterTheFirst", {"a\xe2", "\x82\xac" "b"}, u"a\u20acb", false},
        {"ThreeBytesAfterTheSecond", {"a\xe2\x82", "\xac" "b"}, u"a\u20acb", false},
        {"FourBytesAcrossThreePieces", {"a\xf0\x9d", "\x84", "\x9e" "b"}, u"a\U0001D11Eb", false},
        {"TerminatedPieces", {"a\xc3", "\xa9" "bcd"}, u"a\u00e9bcd", true},
        {"EndsMidCharacter", {"ab\xe2\x82"}, u"", false, 2},
        {"EndsMidCharacterOfASplit", {"a\xf0", "\x9d\x84"}, u"", false, 1},
    };
    // A long accented text in the pieces PDO sends: most boundaries fall
    // inside a character.
    std::string longText;
    std::u16string longExpected;
    for (int i = 0; i < 12000; ++i) {
        longText += "a\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e";
        longExpected += u"a\u00e9\u20ac\U0001D11E";
    }
    Case stream{"LongTextIn8192BytePieces", {}, longExpected, false};
    for (std::size_t at = 0; at < longText.size(); at += 8192)
        stream.pieces.push_back(longText.substr(at, 8192));
    cases.push_back(stream);

    exec("drop table if exists stmt_pieces");
    ASSERT_EQ(SQL_SUCCESS, exec("create table stmt_pieces (id integer, t varchar(1000000))"));
    ASSERT_EQ(SQL_SUCCESS, prepare("insert into stmt_pieces values (?, ?)"));
    SQLINTEGER id = 0;
    SQLLEN idIndicator = 0, atExec = SQL_LEN_DATA_AT_EXEC(0);
    char token[2] = "t";
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, &idIndicator);
    // A buffer length shorter than any piece: the pieces are not the buffer.
    SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1000000, 0, token,
                     sizeof token, &atExec);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        id = (SQLINTEGER)i;
        ASSERT_EQ(SQL_NEED_DATA, SQLExecute(stmt));
        SQLPOINTER asked = nullptr;
        ASSERT_EQ(SQL_NEED_DATA, SQLParamData(stmt, &asked));
        for (std::string piece : cases[i].pieces)
            ASSERT_EQ(SQL_SUCCESS, SQLPutData(stmt, &piece[0],
                                              cases[i].terminated ? SQL_NTS : (SQLLEN)piece.size()))
                << stateOf(stmt);
        if (cases[i].refusedAt < 0) {
            ASSERT_EQ(SQL_SUCCESS, SQLParamData(stmt, &asked)) << stateOf(stmt);
            continue;
        }
        EXPECT_EQ(SQL_ERROR, SQLParamData(stmt, &asked));
        std::string message = firstMessage(SQL_HANDLE_STMT, stmt);
        EXPECT_NE(std::string::npos,
                  message.find("byte offset " + std::to_string(cases[i].refusedAt) + " "))
            << message;
    }
    ASSERT_EQ(SQL_SUCCESS, exec("select id, t from stmt_pieces order by id"));
    for (const Case &c : cases) {
        if (c.refusedAt >= 0)
            continue;  // nothing stored
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
        std::u16string value = wideValue(2);
        // Long texts: the first character that differs, rather than both texts.
        std::size_t same = std::mismatch(value.begin(), value.end(), c.expected.begin(),
                                         c.expected.end()).first - value.begin();
        EXPECT_EQ(c.expected.size(), same) << "the text differs at character " << same;
        EXPECT_EQ(c.expected.size(), value.size());
    }
    exec("drop table stmt_pieces");
}

// Lengths, types and directions that ODBC does not define are refused where
// they are given; after a refused piece the statement runs again from the
// start (the Driver Manager ends the execution there).
TEST_F(StatementTest, CodesOdbcDoesNotDefineAreRefused)
{
    struct PutCase {
        const char *name;
        bool nullData;
        SQLLEN length;
        SQLRETURN answer;
        const char *state;
    } puts[] = {
        {"NegativeLength", false, -4, SQL_ERROR, "HY090"},
        {"DataAtExecutionLength", false, SQL_LEN_DATA_AT_EXEC(5), SQL_ERROR, "HY090"},
        {"DataAtExecution", false, SQL_DATA_AT_EXEC, SQL_ERROR, "HY090"},
        {"NullPointerWithALength", true, 5, SQL_ERROR, "HY009"},
        // The client takes a value for every parameter: none has a default.
        {"DefaultParameter", true, SQL_DEFAULT_PARAM, SQL_ERROR, "07S01"},
        {"NullPointerEmpty", true, 0, SQL_SUCCESS, "(none)"},
        {"NullValue", true, SQL_NULL_DATA, SQL_SUCCESS, "(none)"},
    };
    ASSERT_EQ(SQL_SUCCESS, prepare("select comp from kkorg610 where cnam = ?"));
    SQLLEN atExec = SQL_DATA_AT_EXEC;
    int token = 1;
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 40, 0, &token, 0, &atExec);
    for (const PutCase &c : puts) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SQL_NEED_DATA, SQLExecute(stmt));
        SQLPOINTER asked = nullptr;
        ASSERT_EQ(SQL_NEED_DATA, SQLParamData(stmt, &asked));
        char bytes[] = "Demo";
        EXPECT_EQ(c.answer, SQLPutData(stmt, c.nullData ? nullptr : bytes, c.length));
        EXPECT_EQ(c.state, stateOf(stmt));
        if (c.answer == SQL_SUCCESS) {
            SQLCancel(stmt);
            continue;
        }
        ASSERT_EQ(SQL_NEED_DATA, SQLExecute(stmt));
        ASSERT_EQ(SQL_NEED_DATA, SQLParamData(stmt, &asked));
        EXPECT_EQ(&token, asked);
        char name[] = "Demo Company Europe";
        ASSERT_EQ(SQL_SUCCESS, SQLPutData(stmt, name, SQL_NTS));
        ASSERT_EQ(SQL_SUCCESS, SQLParamData(stmt, &asked)) << stateOf(stmt);
        SQLINTEGER comp = 0;
        SQLLEN indicator = 0;
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
        EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_SLONG, &comp, 0, &indicator));
        EXPECT_EQ(100, comp);
        SQLFreeStmt(stmt, SQL_CLOSE);
    }

    // SQL types ODBC defines and the driver does not convert are taken at
    // binding, as are C types it converts from only some SQL types.
    struct BindCase {
        const char *name;
        SQLSMALLINT direction, cType, sqlType;
        SQLRETURN answer;
        const char *state;
    } binds[] = {
        {"DirectionOfNoKind", 77, SQL_C_CHAR, SQL_VARCHAR, SQL_ERROR, "HY105"},
        {"StreamedOutput", SQL_PARAM_OUTPUT_STREAM, SQL_C_CHAR, SQL_VARCHAR, SQL_ERROR, "HY105"},
        {"CTypeOfNoKind", SQL_PARAM_INPUT, 9999, SQL_VARCHAR, SQL_ERROR, "HY003"},
        {"SqlTypeOfNoKind", SQL_PARAM_INPUT, SQL_C_CHAR, 9999, SQL_ERROR, "HY004"},
        {"DefaultCTypeOfAnSqlTypeOfNoKind", SQL_PARAM_INPUT, SQL_C_DEFAULT, 9999, SQL_ERROR, "HY004"},
        {"CTypeTheDriverCannotSend", SQL_PARAM_INPUT, SQL_C_GUID, SQL_GUID, SQL_ERROR, "S1C00"},
        {"SqlTypeTheDriverDoesNotConvert", SQL_PARAM_INPUT, SQL_C_CHAR, SQL_GUID, SQL_SUCCESS, "(none)"},
        {"IntervalSqlType", SQL_PARAM_INPUT, SQL_C_CHAR, SQL_INTERVAL_YEAR_TO_MONTH, SQL_SUCCESS, "(none)"},
        {"Output", SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, SQL_SUCCESS, "(none)"},
    };
    for (const BindCase &c : binds) {
        SCOPED_TRACE(c.name);
        char buffer[8] = "";
        SQLLEN indicator = SQL_NTS;
        EXPECT_EQ(c.answer, SQLBindParameter(stmt, 1, c.direction, c.cType, c.sqlType, 7, 0, buffer,
                                             sizeof buffer, &indicator));
        EXPECT_EQ(c.state, stateOf(stmt));
    }
}

// After the last piece SQLGetData answers SQL_NO_DATA with a length of 0 and
// leaves the buffer alone: PHP's PDO reads a long value in pieces until
// SQL_NO_DATA and takes that length as the size of a last piece.
TEST_F(StatementTest, NoDataAfterTheLastPieceGivesNoLength)
{
    Utf8Locale utf8;
    if (!utf8.ok)
        GTEST_SKIP() << "no C.UTF-8 locale";
    struct Case {
        const char *name;
        const char *query;
        SQLSMALLINT cType;
        SQLLEN bufferLength;
        SQLLEN total;  // the length the first piece reports
    } cases[] = {
        {"Narrow300", "select repeat('abcdefghij', 30)", SQL_C_CHAR, 256, 300},
        {"Wide300", "select repeat('abcdefghij', 30)", SQL_C_WCHAR, 256, 600},
        {"NarrowAccented", "select repeat(char(233) || char(8364), 50)", SQL_C_CHAR, 64, 250},
        {"WholeInOnePiece", "select 'abc'", SQL_C_CHAR, 16, 3},
        {"DateAsNarrowText", "select cast('2024-02-29' as date)", SQL_C_CHAR, 6, 10},
        {"TimestampAsWideText", "select cast('2024-02-29 13:45:30.125' as timestamp)", SQL_C_WCHAR,
         10, 46},
    };
    constexpr unsigned char canary = 0xA5;
    constexpr SQLLEN canaryLength = 0x5A5A5A5A;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SQL_SUCCESS, exec(c.query));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
        SQLLEN unit = c.cType == SQL_C_WCHAR ? 2 : 1;
        std::vector<unsigned char> buffer((std::size_t)c.bufferLength);
        SQLLEN received = 0, length = 0;
        SQLRETURN rc;
        for (int call = 1;; ++call) {
            ASSERT_LT(call, 100) << "no SQL_NO_DATA";
            std::fill(buffer.begin(), buffer.end(), canary);
            length = canaryLength;
            rc = SQLGetData(stmt, 1, c.cType, buffer.data(), c.bufferLength, &length);
            if (rc == SQL_NO_DATA)
                break;
            ASSERT_TRUE(SQL_SUCCEEDED(rc)) << stateOf(stmt);
            if (call == 1) {
                EXPECT_EQ(c.total, length);
            }
            // What a piece holds: a cut one fills the buffer, the last one
            // its length.
            received += rc == SQL_SUCCESS ? length : c.bufferLength - unit;
        }
        EXPECT_EQ(c.total, received);
        EXPECT_EQ(0, length);
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [&](unsigned char b) { return b == canary; }));
        SQLFreeStmt(stmt, SQL_CLOSE);
    }
}

// Pieces go on while the column, the C type and the row stay; a change of
// any starts the value again, never inside one (ODBC: prior offsets are no
// longer valid). A value that is no text comes once, and every value ends
// in SQL_NO_DATA.
TEST_F(StatementTest, GetDataPositionsBelongToOneColumnAndType)
{
    Utf8Locale utf8;
    if (!utf8.ok)
        GTEST_SKIP() << "no C.UTF-8 locale";
    checkGetDataPositions(dbc);
    checkBoundWithoutRoom(dbc);
}

TEST_F(StatementTest, RefreshPositionsTheCursor)
{
    checkRefreshPositions(dbc);
}

// SQL_C_DEFAULT of every SQL type, as a parameter, an output and a column.
TEST_F(StatementTest, DefaultCTypeIsOdbcsDefaultOfTheSqlType)
{
    Utf8Locale utf8;
    if (!utf8.ok)
        GTEST_SKIP() << "no C.UTF-8 locale";
    checkDefaultCTypes(dbc, "default_ctypes", false);
}

TEST_F(StatementTest, BindingsMadeBeforeExecDirectAreUsed)
{
    SQLINTEGER comp = 460;
    SQLLEN indicator = 0;
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &comp, 0, &indicator);
    SQLWCHAR name[40];
    SQLLEN nameLength;
    SQLBindCol(stmt, 1, SQL_C_WCHAR, name, sizeof name, &nameLength);
    ASSERT_EQ(SQL_SUCCESS, exec("select \"desc\" from zzent171 where comp = ?"));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ("Benelux", text16(name, sizeof name));
}

// A parameter whose value cannot be converted is not sent as empty text:
// the execution fails with the conversion's diagnostic and runs nothing.
TEST_F(StatementTest, FailedParameterConversionStopsTheExecution)
{
    ASSERT_EQ(SQL_SUCCESS, exec("create table stmt_conv (id integer)"));
    SQL_DATE_STRUCT date{2024, 2, 29};
    SQLLEN indicator = 0;
    ASSERT_EQ(SQL_SUCCESS, prepare("insert into stmt_conv values (?)"));
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0, &date, 0, &indicator);
    EXPECT_EQ(SQL_ERROR, SQLExecute(stmt));
    EXPECT_EQ("07006", stateOf(stmt));
    EXPECT_EQ(0, count("select count(*) from stmt_conv"));
    exec("drop table stmt_conv");
}

// A parameter bound without a value is sent only as SQL NULL: with any other
// indicator (or none) the execution answers 07002 and runs nothing, never
// with the value the statement was last given; a routine's default cannot
// be asked for (07S01), with or without a buffer.
TEST_F(StatementTest, ParameterWithoutAValue)
{
    struct Case {
        const char *name;
        bool value;       // a buffer holding 5
        bool indicator;   // an indicator, holding `length`
        SQLLEN length;
        SQLRETURN answer;
        const char *state;
        long nulls;       // rows with a NULL id after it
    };
    const Case cases[] = {
        {"no buffer, no indicator", false, false, 0, SQL_ERROR, "07002", 0},
        {"no buffer, a length", false, true, 4, SQL_ERROR, "07002", 0},
        {"no buffer, SQL_NTS", false, true, SQL_NTS, SQL_ERROR, "07002", 0},
        {"no buffer, SQL_NULL_DATA", false, true, SQL_NULL_DATA, SQL_SUCCESS, "(none)", 1},
        {"no buffer, SQL_DEFAULT_PARAM", false, true, SQL_DEFAULT_PARAM, SQL_ERROR, "07S01", 1},
        {"a buffer, SQL_DEFAULT_PARAM", true, true, SQL_DEFAULT_PARAM, SQL_ERROR, "07S01", 1},
    };
    ASSERT_EQ(SQL_SUCCESS, exec("create table stmt_novalue (id integer)"));
    ASSERT_EQ(SQL_SUCCESS, prepare("insert into stmt_novalue values (?)"));
    SQLINTEGER seven = 7, five = 5;
    SQLLEN length = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0,
                                            0, &seven, 0, &length));
    ASSERT_EQ(SQL_SUCCESS, SQLExecute(stmt));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        length = c.length;
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER,
                                                0, 0, c.value ? &five : nullptr, 0,
                                                c.indicator ? &length : nullptr));
        EXPECT_EQ(c.answer, SQLExecute(stmt));
        EXPECT_EQ(c.state, stateOf(stmt));
        EXPECT_EQ(c.nulls, count("select count(*) from stmt_novalue where id is null"));
    }
    EXPECT_EQ(1, count("select count(*) from stmt_novalue where id = 7"));
    EXPECT_EQ(0, count("select count(*) from stmt_novalue where id = 5"));
    exec("drop table stmt_novalue");
}

// A NULL has no value to convert: bound in a C type the driver does not
// convert (Qt binds an untyped NULL as SQL_C_BINARY), it is sent as NULL,
// and a NULL column reads as NULL into such a type. A value in it is refused.
TEST_F(StatementTest, NullInACTypeWithoutConversion)
{
    ASSERT_EQ(SQL_SUCCESS, exec("create table stmt_null_binary (t varchar(10), i integer)"));
    ASSERT_EQ(SQL_SUCCESS, prepare("insert into stmt_null_binary values (?, ?)"));
    unsigned char bytes[1] = {0};
    SQLLEN length = SQL_NULL_DATA;
    for (SQLUSMALLINT n : {1, 2})
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY,
                                                1, 0, bytes, 1, &length));
    EXPECT_EQ(SQL_SUCCESS, SQLExecute(stmt)) << firstMessage(SQL_HANDLE_STMT, stmt);
    length = 1;
    EXPECT_EQ(SQL_ERROR, SQLExecute(stmt));
    EXPECT_EQ("07006", stateOf(stmt));
    EXPECT_EQ(1, count("select count(*) from stmt_null_binary where t is null and i is null"));

    ASSERT_EQ(SQL_SUCCESS, exec("select i from stmt_null_binary"));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    length = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_BINARY, bytes, sizeof bytes, &length));
    EXPECT_EQ(SQL_NULL_DATA, length);
    SQLFreeStmt(stmt, SQL_CLOSE);
    exec("drop table stmt_null_binary");
}

// A time column is described as text of its own length and reads as ODBC
// writes a time; a time parameter, sent as the client's escape literal,
// lands in it, and the text reads back into the time structure.
TEST_F(StatementTest, TimeColumnsReadAsTimeText)
{
    ASSERT_EQ(SQL_SUCCESS, exec("create table stmt_time (at time, fine time(3))"));
    SQL_TIME_STRUCT time{13, 45, 30};
    SQLLEN indicator = 0;
    ASSERT_EQ(SQL_SUCCESS, prepare("insert into stmt_time values (?, '13:45:30.125')"));
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_TYPE_TIME, SQL_TYPE_TIME, 8, 0, &time, 0,
                     &indicator);
    ASSERT_EQ(SQL_SUCCESS, SQLExecute(stmt));
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);
    ASSERT_EQ(SQL_SUCCESS, exec("select at, fine from stmt_time"));
    struct Column {
        SQLSMALLINT type;
        SQLULEN size;
        std::string text;
        SQL_TIME_STRUCT time;
        SQLRETURN timeAnswer;
    };
    const Column columns[] = {
        {SQL_VARCHAR, 8, "13:45:30", {13, 45, 30}, SQL_SUCCESS},
        {SQL_VARCHAR, 12, "13:45:30.125", {13, 45, 30}, SQL_SUCCESS_WITH_INFO},
    };
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    for (SQLUSMALLINT n = 1; n <= 2; ++n) {
        const Column &c = columns[n - 1];
        SQLWCHAR name[20];
        SQLSMALLINT nameLength, type, digits, nullable;
        SQLULEN size;
        SQLDescribeColW(stmt, n, name, 20, &nameLength, &type, &size, &digits, &nullable);
        EXPECT_EQ(c.type, type) << n;
        EXPECT_EQ(c.size, size) << n;
        char text[20];
        SQLLEN length;
        ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, n, SQL_C_CHAR, text, sizeof text, &length)) << n;
        EXPECT_EQ(c.text, std::string(text, length)) << n;
        SQL_TIME_STRUCT read{};
        EXPECT_EQ(c.timeAnswer, SQLGetData(stmt, n, SQL_C_TYPE_TIME, &read, sizeof read, &length))
            << n;
        EXPECT_EQ(c.time.hour, read.hour) << n;
        EXPECT_EQ(c.time.minute, read.minute) << n;
        EXPECT_EQ(c.time.second, read.second) << n;
        if (c.timeAnswer == SQL_SUCCESS_WITH_INFO) {
            EXPECT_EQ("01S07", stateOf(stmt)) << n;
        }
    }
    exec("drop table stmt_time");
}

// Second intervals arrive with their fraction: as text, and in the interval
// structure at the application record's precision, which is 6 unless the
// application sets SQL_DESC_PRECISION after the type; digits beyond it are
// cut with 01S07.
TEST_F(StatementTest, IntervalSecondsKeepTheirFraction)
{
    const char *half = "select interval '90.5' second";
    const char *nine = "select interval '-90.123456789' second(2, 9)";
    for (const char *query : {half, nine}) {
        SCOPED_TRACE(query);
        std::string expected = query == half ? "90.5" : "-90.123456789";
        for (SQLSMALLINT cType : {SQL_C_CHAR, SQL_C_WCHAR}) {
            SQLFreeStmt(stmt, SQL_CLOSE);
            ASSERT_EQ(SQL_SUCCESS, exec(query));
            ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
            SQLWCHAR text[20];
            SQLLEN length = 0;
            ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, cType, text, sizeof text, &length));
            EXPECT_EQ(expected, cType == SQL_C_CHAR ? std::string((char *)text, length)
                                                    : text16(text, length));
        }
    }

    enum Way { getData, bound, boundDefault, ardType };
    struct Case {
        const char *name;
        const char *query;
        Way way;
        SQLSMALLINT precision;  // set on the ARD record after the type; -1: left
        bool negative;
        SQLUINTEGER second, fraction;
        SQLRETURN answer;
        const char *state;
    } cases[] = {
        {"SQLGetData, six digits", half, getData, -1, false, 90, 500000, SQL_SUCCESS, "(none)"},
        {"bound, six digits", half, bound, -1, false, 90, 500000, SQL_SUCCESS, "(none)"},
        {"bound as SQL_C_DEFAULT, six digits", half, boundDefault, -1, false, 90, 500000,
         SQL_SUCCESS, "(none)"},
        {"bound, three digits", half, bound, 3, false, 90, 500, SQL_SUCCESS, "(none)"},
        {"bound, no fraction digits", half, bound, 0, false, 90, 0, SQL_SUCCESS_WITH_INFO,
         "01S07"},
        {"SQLGetData, nine digits cut to six", nine, getData, -1, true, 90, 123456,
         SQL_SUCCESS_WITH_INFO, "01S07"},
        {"SQL_ARD_TYPE, nine digits", nine, ardType, 9, true, 90, 123456789, SQL_SUCCESS,
         "(none)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SQLFreeStmt(stmt, SQL_CLOSE);
        SQLFreeStmt(stmt, SQL_UNBIND);
        SQLHDESC ard = nullptr;
        ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttrW(stmt, SQL_ATTR_APP_ROW_DESC, &ard, 0, nullptr));
        SQL_INTERVAL_STRUCT value;
        std::memset(&value, 0xEE, sizeof value);
        SQLLEN length = 0;
        ASSERT_EQ(SQL_SUCCESS, exec(c.query));
        if (c.way == bound || c.way == boundDefault) {
            ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1,
                                              c.way == bound ? SQL_C_INTERVAL_SECOND
                                                             : SQL_C_DEFAULT,
                                              &value, sizeof value, &length));
        } else if (c.way == ardType) {
            ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 1, SQL_DESC_CONCISE_TYPE,
                                                    (SQLPOINTER)SQL_C_INTERVAL_SECOND, 0));
        }
        if (c.way == bound && c.precision < 0) {
            SQLSMALLINT precision = -1;
            ASSERT_EQ(SQL_SUCCESS, SQLGetDescFieldW(ard, 1, SQL_DESC_PRECISION, &precision, 0,
                                                    nullptr));
            EXPECT_EQ(6, precision);
        }
        if (c.precision >= 0) {
            ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 1, SQL_DESC_PRECISION,
                                                    (SQLPOINTER)(intptr_t)c.precision, 0));
            if (c.way == bound) {
                ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 1, SQL_DESC_DATA_PTR, &value, 0));
            }
        }
        SQLRETURN answer = SQLFetch(stmt);
        if (c.way == getData || c.way == ardType) {
            ASSERT_EQ(SQL_SUCCESS, answer);
            answer = SQLGetData(stmt, 1, c.way == getData ? SQL_C_INTERVAL_SECOND : SQL_ARD_TYPE,
                                &value, sizeof value, &length);
        }
        EXPECT_EQ(c.answer, answer);
        EXPECT_EQ(c.state, stateOf(stmt));
        EXPECT_EQ((SQLLEN)sizeof value, length);
        EXPECT_EQ(SQL_IS_SECOND, value.interval_type);
        EXPECT_EQ(c.negative ? SQL_TRUE : SQL_FALSE, value.interval_sign);
        EXPECT_EQ(0u, value.intval.day_second.day);
        EXPECT_EQ(c.second, value.intval.day_second.second);
        EXPECT_EQ(c.fraction, value.intval.day_second.fraction);
    }
}

// Every set of a parameter array runs; the status array tells each set's
// fate.
TEST_F(StatementTest, ParameterArrayRunsEverySet)
{
    ASSERT_EQ(SQL_SUCCESS, exec("create table stmt_array (id integer primary key, name varchar(10))"));
    SQLINTEGER ids[4] = {1, 2, 1, 3};
    SQLLEN idIndicators[4] = {0, 0, 0, 0};
    SQLCHAR names[4][10] = {"one", "two", "again", "three"};
    SQLLEN nameIndicators[4] = {SQL_NTS, SQL_NTS, SQL_NTS, SQL_NTS};
    SQLUSMALLINT status[4] = {99, 99, 99, 99};
    SQLULEN processed = 0;
    ASSERT_EQ(SQL_SUCCESS, prepare("insert into stmt_array values (?, ?)"));
    SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)4, 0);
    SQLSetStmtAttrW(stmt, SQL_ATTR_PARAM_STATUS_PTR, status, 0);
    SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0);
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, ids, 0, idIndicators);
    SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, names, 10, nameIndicators);
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLExecute(stmt));
    EXPECT_EQ(4u, processed);
    EXPECT_EQ((std::vector<SQLUSMALLINT>{SQL_PARAM_SUCCESS, SQL_PARAM_SUCCESS, SQL_PARAM_ERROR,
                                         SQL_PARAM_SUCCESS}),
              std::vector<SQLUSMALLINT>(status, status + 4));
    // The database's refusal of the third set names that set.
    EXPECT_EQ("23000", stateOf(stmt));
    SQLLEN row = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetDiagFieldW(SQL_HANDLE_STMT, stmt, 1, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr));
    EXPECT_EQ(3, row);
    EXPECT_EQ(3, count("select count(*) from stmt_array"));
    EXPECT_EQ(1, count("select count(*) from stmt_array where name = 'three'"));

    // A query cannot take a parameter array: it would make several results.
    ASSERT_EQ(SQL_SUCCESS, prepare("select name from stmt_array where id = ?"));
    EXPECT_EQ(SQL_ERROR, SQLExecute(stmt));
    EXPECT_EQ("HYC00", stateOf(stmt));
    SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)1, 0);
    exec("drop table stmt_array");
}

// A text parameter of any length is sent whole, and only the database judges
// its fit: a text that fits its column leaves no message (where texts longer
// than the work buffer's first size once warned of a cut they had not
// suffered), and one too long for it answers 22001 alone. Bound and sent with
// SQLPutData, narrow and wide.
TEST_F(StatementTest, LongTextParametersAreSentWholeWithoutFalseWarnings)
{
    struct Case {
        const char *name;
        SQLSMALLINT cType;
        SQLLEN characters;
        bool atExecution;
        SQLRETURN answer;
        const char *state;  // of the first record
    } cases[] = {
        {"narrow, short", SQL_C_CHAR, 5, false, SQL_SUCCESS, ""},
        {"narrow, two below the first room", SQL_C_CHAR, 3090, false, SQL_SUCCESS, ""},
        {"narrow, one below the first room", SQL_C_CHAR, 3091, false, SQL_SUCCESS, ""},
        {"narrow, at the first room", SQL_C_CHAR, 3092, false, SQL_SUCCESS, ""},
        {"narrow, one beyond the first room", SQL_C_CHAR, 3093, false, SQL_SUCCESS, ""},
        {"narrow, far beyond the first room", SQL_C_CHAR, 4000, false, SQL_SUCCESS, ""},
        {"narrow, the column's size", SQL_C_CHAR, 10000, false, SQL_SUCCESS, ""},
        {"narrow, too long for the column", SQL_C_CHAR, 10001, false, SQL_ERROR, "22001"},
        {"wide, one below the first room", SQL_C_WCHAR, 3091, false, SQL_SUCCESS, ""},
        {"wide, at the first room", SQL_C_WCHAR, 3092, false, SQL_SUCCESS, ""},
        {"wide, one beyond the first room", SQL_C_WCHAR, 3093, false, SQL_SUCCESS, ""},
        {"wide, far beyond the first room", SQL_C_WCHAR, 4000, false, SQL_SUCCESS, ""},
        {"wide, too long for the column", SQL_C_WCHAR, 10001, false, SQL_ERROR, "22001"},
        {"narrow at execution, far beyond the first room", SQL_C_CHAR, 4000, true, SQL_SUCCESS, ""},
        {"wide at execution, at the first room", SQL_C_WCHAR, 3092, true, SQL_SUCCESS, ""},
        {"wide at execution, too long for the column", SQL_C_WCHAR, 10001, true, SQL_ERROR, "22001"},
    };
    exec("drop table if exists stmt_long");
    ASSERT_EQ(SQL_SUCCESS, exec("create table stmt_long (t varchar(10000))"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SQLFreeStmt(stmt, SQL_CLOSE);
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);
        ASSERT_EQ(SQL_SUCCESS, exec("delete from stmt_long"));
        ASSERT_EQ(SQL_SUCCESS, prepare("insert into stmt_long values (?)"));
        std::string narrowText((std::size_t)c.characters, 'x');
        std::u16string wideText((std::size_t)c.characters, u'x');
        bool wide = c.cType == SQL_C_WCHAR;
        SQLPOINTER data = wide ? (SQLPOINTER)wideText.c_str() : (SQLPOINTER)narrowText.c_str();
        SQLLEN bytes = c.characters * (wide ? 2 : 1);
        SQLLEN indicator = c.atExecution ? SQL_LEN_DATA_AT_EXEC(bytes) : bytes;
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, c.cType, SQL_VARCHAR,
                                                10000, 0, data, bytes, &indicator));
        SQLRETURN rc = SQLExecute(stmt);
        if (c.atExecution) {
            ASSERT_EQ(SQL_NEED_DATA, rc);
            SQLPOINTER token = nullptr;
            ASSERT_EQ(SQL_NEED_DATA, SQLParamData(stmt, &token));
            ASSERT_EQ(SQL_SUCCESS, SQLPutData(stmt, data, bytes));
            rc = SQLParamData(stmt, &token);
        }
        EXPECT_EQ(c.answer, rc);
        SQLINTEGER records = 0;
        SQLGetDiagFieldW(SQL_HANDLE_STMT, stmt, 0, SQL_DIAG_NUMBER, &records, 0, nullptr);
        EXPECT_EQ(*c.state ? 1 : 0, records) << firstMessage(SQL_HANDLE_STMT, stmt);
        if (*c.state) {
            EXPECT_EQ(c.state, stateOf(stmt));
        }
        EXPECT_EQ(c.answer == SQL_SUCCESS ? 1 : 0,
                  count("select count(*) from stmt_long where char_length(t) = " +
                        std::to_string(c.characters)));
    }
    exec("drop table stmt_long");
}

// The answer to a parameter array in which sets are refused: with a status
// array the statuses tell which, and a partial failure answers
// SQL_SUCCESS_WITH_INFO; without one (ODBC 2's SQLParamOptions has none) any
// refused set answers SQL_ERROR, since applications take
// SQL_SUCCESS_WITH_INFO for success. Every set runs either way, the others
// stay stored, and each diagnostic names its set.
TEST_F(StatementTest, ParameterArrayAnswerTellsOfRefusedSets)
{
    enum Layout { columnWise, rowWise, paramOptions };
    struct Case {
        const char *name;
        bool statusBound;
        Layout layout;
        SQLINTEGER ids[3];  // key 3 is taken before the run
        SQLRETURN answer;
    } cases[] = {
        {"status array, none refused, column-wise", true, columnWise, {1, 2, 4}, SQL_SUCCESS},
        {"status array, none refused, row-wise", true, rowWise, {1, 2, 4}, SQL_SUCCESS},
        {"status array, one refused, column-wise", true, columnWise, {1, 3, 4}, SQL_SUCCESS_WITH_INFO},
        {"status array, one refused, row-wise", true, rowWise, {1, 3, 4}, SQL_SUCCESS_WITH_INFO},
        {"status array, every one refused, column-wise", true, columnWise, {3, 3, 3}, SQL_ERROR},
        {"status array, every one refused, row-wise", true, rowWise, {3, 3, 3}, SQL_ERROR},
        {"no status array, none refused, column-wise", false, columnWise, {1, 2, 4}, SQL_SUCCESS},
        {"no status array, none refused, row-wise", false, rowWise, {1, 2, 4}, SQL_SUCCESS},
        {"no status array, one refused, column-wise", false, columnWise, {1, 3, 4}, SQL_ERROR},
        {"no status array, one refused, row-wise", false, rowWise, {1, 3, 4}, SQL_ERROR},
        {"no status array, every one refused, column-wise", false, columnWise, {3, 3, 3}, SQL_ERROR},
        {"no status array, every one refused, row-wise", false, rowWise, {3, 3, 3}, SQL_ERROR},
        {"SQLParamOptions, none refused", false, paramOptions, {1, 2, 4}, SQL_SUCCESS},
        {"SQLParamOptions, one refused", false, paramOptions, {1, 3, 4}, SQL_ERROR},
    };
    struct Row {
        SQLINTEGER id;
        SQLLEN idIndicator;
        SQLCHAR name[8];
        SQLLEN nameIndicator;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt));
        exec("drop table if exists stmt_refused");
        ASSERT_EQ(SQL_SUCCESS, exec("create table stmt_refused (id integer primary key, name varchar(8))"));
        ASSERT_EQ(SQL_SUCCESS, exec("insert into stmt_refused values (3, 'taken')"));
        ASSERT_EQ(SQL_SUCCESS, prepare("insert into stmt_refused values (?, ?)"));

        Row rows[3];
        SQLINTEGER ids[3];
        SQLLEN idIndicators[3] = {0, 0, 0};
        SQLCHAR names[3][8];
        SQLLEN nameIndicators[3] = {SQL_NTS, SQL_NTS, SQL_NTS};
        for (int i = 0; i < 3; ++i) {
            ids[i] = c.ids[i];
            std::snprintf(reinterpret_cast<char *>(names[i]), 8, "set %d", i + 1);
            rows[i] = Row{ids[i], 0, {}, SQL_NTS};
            std::memcpy(rows[i].name, names[i], 8);
        }
        SQLUSMALLINT status[3] = {99, 99, 99};
        SQLULEN processed = 99;
        if (c.layout == paramOptions) {
            ASSERT_EQ(SQL_SUCCESS, SQLParamOptions(stmt, 3, &processed));
        } else {
            SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)3, 0);
            SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0);
        }
        if (c.statusBound)
            SQLSetStmtAttrW(stmt, SQL_ATTR_PARAM_STATUS_PTR, status, 0);
        if (c.layout == rowWise) {
            SQLSetStmtAttrW(stmt, SQL_ATTR_PARAM_BIND_TYPE, (SQLPOINTER)sizeof(Row), 0);
            SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &rows[0].id,
                             0, &rows[0].idIndicator);
            SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 8, 0,
                             rows[0].name, 8, &rows[0].nameIndicator);
        } else {
            SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, ids, 0,
                             idIndicators);
            SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 8, 0, names, 8,
                             nameIndicators);
        }
        EXPECT_EQ(c.answer, SQLExecute(stmt)) << firstMessage(SQL_HANDLE_STMT, stmt);
        EXPECT_EQ(3u, processed);

        std::vector<SQLLEN> refusedSets, diagnosedSets;
        std::vector<SQLUSMALLINT> expectedStatus;
        for (int i = 0; i < 3; ++i) {
            bool refused = c.ids[i] == 3;
            if (refused)
                refusedSets.push_back(i + 1);
            expectedStatus.push_back(refused ? SQL_PARAM_ERROR : SQL_PARAM_SUCCESS);
            std::string name = "set " + std::to_string(i + 1);
            EXPECT_EQ(refused ? 0 : 1, count("select count(*) from stmt_refused where id = " +
                                             std::to_string(c.ids[i]) + " and name = '" + name + "'"))
                << name;
        }
        std::vector<SQLUSMALLINT> untouched(3, 99);
        EXPECT_EQ(c.statusBound ? expectedStatus : untouched,
                  std::vector<SQLUSMALLINT>(status, status + 3));
        for (SQLSMALLINT record = 1;; ++record) {
            SQLLEN row = 0;
            if (SQLGetDiagFieldW(SQL_HANDLE_STMT, stmt, record, SQL_DIAG_ROW_NUMBER, &row, 0,
                                 nullptr) != SQL_SUCCESS)
                break;
            EXPECT_EQ("23000", stateOf(stmt, record));
            diagnosedSets.push_back(row);
        }
        EXPECT_EQ(refusedSets, diagnosedSets);
    }
    exec("drop table stmt_refused");
}

// Row-wise sets bound at offsets from a null base, the rows' address given as
// the bind offset, as pyodbc's fast_executemany binds them (nothing at offset
// 0: a null address stays null).
TEST_F(StatementTest, ParameterArrayRowWiseFromBindOffset)
{
    ASSERT_EQ(SQL_SUCCESS, exec("create table stmt_rows (id integer, name varchar(10))"));
    struct Row {
        SQLLEN unused;
        SQLINTEGER id;
        SQLLEN idIndicator;
        SQLCHAR name[10];
        SQLLEN nameIndicator;
    } rows[3] = {{0, 1, 0, "one", SQL_NTS}, {0, 2, 0, "two", SQL_NTS},
                 {0, 3, SQL_NULL_DATA, "", SQL_NULL_DATA}};
    SQLLEN base = reinterpret_cast<SQLLEN>(rows);
    ASSERT_EQ(SQL_SUCCESS, prepare("insert into stmt_rows values (?, ?)"));
    SQLSetStmtAttrW(stmt, SQL_ATTR_PARAM_BIND_TYPE, (SQLPOINTER)sizeof(Row), 0);
    SQLSetStmtAttrW(stmt, SQL_ATTR_PARAM_BIND_OFFSET_PTR, &base, 0);
    SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)3, 0);
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                     (SQLPOINTER)offsetof(Row, id), 0, (SQLLEN *)offsetof(Row, idIndicator));
    SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0,
                     (SQLPOINTER)offsetof(Row, name), 10, (SQLLEN *)offsetof(Row, nameIndicator));
    EXPECT_EQ(SQL_SUCCESS, SQLExecute(stmt)) << firstMessage(SQL_HANDLE_STMT, stmt);
    SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)1, 0);
    EXPECT_EQ(3, count("select count(*) from stmt_rows"));
    EXPECT_EQ(1, count("select count(*) from stmt_rows where id = 2 and name = 'two'"));
    EXPECT_EQ(1, count("select count(*) from stmt_rows where id is null and name is null"));
    exec("drop table stmt_rows");
}

TEST_F(StatementTest, CancelEndsTheCursorAtTheNextFetch)
{
    ASSERT_EQ(SQL_SUCCESS, prepare("select comp from zzent171"));
    ASSERT_EQ(SQL_SUCCESS, SQLExecute(stmt));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(SQL_SUCCESS, SQLCancel(stmt));
    EXPECT_EQ(SQL_ERROR, SQLFetch(stmt));
    EXPECT_EQ("S1008", stateOf(stmt));
    EXPECT_EQ(SQL_ERROR, SQLFetch(stmt));
    EXPECT_EQ("24000", stateOf(stmt));
    ASSERT_EQ(SQL_SUCCESS, SQLExecute(stmt));
    EXPECT_EQ(SQL_SUCCESS, SQLFetch(stmt));
}

TEST_F(StatementTest, ClosingKeepsBindings)
{
    SQLINTEGER comp = 0;
    SQLLEN indicator;
    ASSERT_EQ(SQL_SUCCESS, prepare("select comp from zzent171 order by comp"));
    ASSERT_EQ(SQL_SUCCESS, SQLExecute(stmt));
    SQLBindCol(stmt, 1, SQL_C_SLONG, &comp, 0, &indicator);
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(200, comp);
    EXPECT_EQ(SQL_SUCCESS, SQLCloseCursor(stmt));
    EXPECT_EQ(SQL_ERROR, SQLFetch(stmt));
    EXPECT_EQ("24000", stateOf(stmt));
    ASSERT_EQ(SQL_SUCCESS, SQLExecute(stmt));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(100, comp);
    EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(stmt, SQL_CLOSE));
    ASSERT_EQ(SQL_SUCCESS, SQLExecute(stmt));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(100, comp);
}

// A statement that makes no result leaves no cursor to fetch from.
TEST_F(StatementTest, FetchAfterAStatementWithoutResult)
{
    struct Case {
        const char *name;
        const char *sql;
    };
    const Case cases[] = {
        {"create", "create table stmt_nocursor (id integer)"},
        {"insert", "insert into stmt_nocursor values (1)"},
        {"update", "update stmt_nocursor set id = 2"},
        {"delete", "delete from stmt_nocursor"},
        {"drop", "drop table stmt_nocursor"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SQL_SUCCESS, exec(c.sql)) << stateOf(stmt);
        SQLSMALLINT columns = -1;
        EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(stmt, &columns));
        EXPECT_EQ(0, columns);
        EXPECT_EQ(SQL_ERROR, SQLFetch(stmt));
        EXPECT_EQ("24000", stateOf(stmt));
        EXPECT_EQ(SQL_ERROR, SQLFetchScroll(stmt, SQL_FETCH_NEXT, 0));
        EXPECT_EQ("24000", stateOf(stmt));
        SQLULEN rows = 0;
        SQLUSMALLINT status = 0;
        EXPECT_EQ(SQL_ERROR, SQLExtendedFetch(stmt, SQL_FETCH_NEXT, 0, &rows, &status));
        EXPECT_EQ("24000", stateOf(stmt));
    }
}

TEST_F(StatementTest, DescriptionOfColumns)
{
    SQLSMALLINT columns = -1;
    ASSERT_EQ(SQL_SUCCESS, prepare("select comp, \"desc\", rcd_utc from zzent171"));
    SQLNumResultCols(stmt, &columns);
    EXPECT_EQ(3, columns);
    SQLWCHAR name[3];
    SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    // The name's buffer counts characters.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO,
              SQLDescribeColW(stmt, 2, name, 3, &nameLength, &type, &size, &digits, &nullable));
    EXPECT_EQ("de", narrow(name));
    EXPECT_EQ(SQL_VARCHAR, type);
    EXPECT_EQ(30u, size);
    EXPECT_EQ(SQL_NO_NULLS, nullable);
    // Without a buffer only the length is asked for: nothing is cut.
    nameLength = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLDescribeColW(stmt, 2, nullptr, 0, &nameLength, &type, &size, &digits,
                                           &nullable));
    EXPECT_EQ(4, nameLength);
    nameLength = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLColAttributeW(stmt, 2, SQL_DESC_NAME, nullptr, 0, &nameLength, nullptr));
    EXPECT_EQ(8, nameLength);  // bytes
    SQLLEN count = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLColAttributeW(stmt, 0, SQL_DESC_COUNT, nullptr, 0, nullptr, &count));
    EXPECT_EQ(3, count);
    // Octet lengths hold any value: fixed C types by their size, text in the
    // application's code set (SQL_C_WCHAR where it has one byte per character;
    // the C locale's text is UTF-8).
    const std::string locale = std::setlocale(LC_CTYPE, nullptr);
    struct OctetCase {
        const char *name;
        const char *locale;
        SQLUSMALLINT column;
        SQLLEN octets;
    } octetCases[] = {
        {"integer", "C", 1, 4},
        {"varchar(30) in the C locale", "C", 2, 120},
        {"varchar(30) in UTF-8", "C.UTF-8", 2, 120},
        {"varchar(30) in Latin-1", "de_DE.ISO-8859-1", 2, 60},
        {"timestamp", "C.UTF-8", 3, 16},
    };
    for (const OctetCase &c : octetCases) {
        ASSERT_TRUE(std::setlocale(LC_CTYPE, c.locale)) << c.locale << " is not installed";
        SQLLEN octets = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLColAttributeW(stmt, c.column, SQL_DESC_OCTET_LENGTH, nullptr, 0,
                                                nullptr, &octets)) << c.name;
        EXPECT_EQ(c.octets, octets) << c.name;
    }
    std::setlocale(LC_CTYPE, locale.c_str());
    EXPECT_EQ(SQL_ERROR, SQLColAttributeW(stmt, 1, 19, nullptr, 0, nullptr, &count));
    EXPECT_EQ("HY091", stateOf(stmt));
    EXPECT_EQ(SQL_ERROR, SQLColAttributeW(stmt, 4, SQL_DESC_TYPE, nullptr, 0, nullptr, &count));
    EXPECT_EQ("07009", stateOf(stmt));
}

TEST_F(StatementTest, ErrorsCarryTheirStates)
{
    EXPECT_EQ(SQL_ERROR, exec("select * from xyzzy"));
    EXPECT_EQ("42S02", stateOf(stmt));
    SQLLEN rows = 0;
    ASSERT_EQ(SQL_SUCCESS, exec("select comp from zzent171"));
    SQLRowCount(stmt, &rows);
    EXPECT_EQ(-1, rows);
    EXPECT_EQ(SQL_NO_DATA, SQLMoreResults(stmt));
}

// SQL_DIAG_ROW_COUNT answers what SQLRowCount answers after an insert, an
// update and parameter arrays with a refused set (RowCountCheck.h).
TEST_F(StatementTest, DiagnosticRowCountAgreesWithRowCount)
{
    checkRowCountsAgree(dbc, "stmt_row_counts");
}

// The database has neither catalogs nor schemas: '%' or an empty name
// restricts nothing, another name answers HYC00, and ODBC's enumerations
// list no catalog or schema and every table type, in the table list's layout.
// A table name of '' is a pattern for an empty name and lists no table;
// left out it lists every one.
TEST_F(StatementTest, TableListArguments)
{
    struct Case {
        const char *name;
        const char *catalog, *schema, *table, *types;  // null: left out
        SQLRETURN answer;
        const char *state;
        int rows;                // -1: at least one
        const char *tableName;   // column 3 of every row ("": NULL; null: any)
        const char *tableType;   // column 4 of some row
    } cases[] = {
        {"catalog % restricts nothing", "%", nullptr, "wwplm310", nullptr, SQL_SUCCESS, "", 1,
         "wwplm310", "TABLE"},
        {"empty catalog and schema % restrict nothing", "", "%", "wwplm310", "", SQL_SUCCESS, "", 1,
         "wwplm310", "TABLE"},
        {"the catalogs", "%", "", "", nullptr, SQL_SUCCESS, "", 0, nullptr, nullptr},
        {"the schemas", "", "%", "", nullptr, SQL_SUCCESS, "", 0, nullptr, nullptr},
        {"the table types", "", "", "", "%", SQL_SUCCESS, "", -1, "", "TABLE"},
        // DBD::ODBC leaves the catalog out where DBI says ''.
        {"the schemas, catalog left out", nullptr, "%", "", nullptr, SQL_SUCCESS, "", 0, nullptr,
         nullptr},
        {"the table types, catalog left out", nullptr, "", "", "%", SQL_SUCCESS, "", -1, "",
         "TABLE"},
        {"'%' among other arguments names every type", nullptr, nullptr, "wwplm310", "%",
         SQL_SUCCESS, "", 1, "wwplm310", "TABLE"},
        // DBD::ODBC leaves out catalog and schema for DBI's table_info('', '', '', '%').
        {"the table types, catalog and schema left out", nullptr, nullptr, "", "%", SQL_SUCCESS,
         "", -1, "", "TABLE"},
        {"an empty table name", nullptr, nullptr, "", nullptr, SQL_SUCCESS, "", 0, nullptr,
         nullptr},
        {"every name empty", "", "", "", "", SQL_SUCCESS, "", 0, nullptr, nullptr},
        {"an empty table name of every type", nullptr, nullptr, "", "'TABLE','VIEW'", SQL_SUCCESS,
         "", 0, nullptr, nullptr},
        {"catalog % with an empty table name", "%", nullptr, "", "%", SQL_SUCCESS, "", 0, nullptr,
         nullptr},
        {"the table name left out", nullptr, nullptr, nullptr, nullptr, SQL_SUCCESS, "", -1,
         nullptr, "TABLE"},
        {"the table name %", "", "", "%", "TABLE", SQL_SUCCESS, "", -1, nullptr, "TABLE"},
        {"a catalog's name", "demo", nullptr, nullptr, nullptr, SQL_ERROR, "HYC00", 0, nullptr,
         nullptr},
        {"a schema's name", nullptr, "PUBLIC", "wwplm310", nullptr, SQL_ERROR, "HYC00", 0, nullptr,
         nullptr},
    };
    for (const Case &c : cases) {
        SQLFreeStmt(stmt, SQL_CLOSE);
        auto arg = [](const char *text) {
            return std::unique_ptr<WideArg>(text ? new WideArg(text) : nullptr);
        };
        auto catalog = arg(c.catalog), schema = arg(c.schema), table = arg(c.table),
             types = arg(c.types);
        auto text = [](std::unique_ptr<WideArg> &a) { return a ? a->get() : nullptr; };
        ASSERT_EQ(c.answer, SQLTablesW(stmt, text(catalog), SQL_NTS, text(schema), SQL_NTS,
                                       text(table), SQL_NTS, text(types), SQL_NTS)) << c.name;
        if (c.answer == SQL_ERROR) {
            EXPECT_EQ(c.state, stateOf(stmt)) << c.name;
            continue;
        }
        SQLSMALLINT columns = 0;
        SQLNumResultCols(stmt, &columns);
        EXPECT_EQ(5, columns) << c.name;
        int rows = 0;
        bool typeSeen = false;
        while (SQLFetch(stmt) == SQL_SUCCESS) {
            ++rows;
            SQLWCHAR value[130];
            SQLLEN length = 0;
            SQLGetData(stmt, 3, SQL_C_WCHAR, value, sizeof value, &length);
            if (c.tableName) {
                EXPECT_EQ(c.tableName, length == SQL_NULL_DATA ? std::string() : narrow(value))
                    << c.name;
            }
            SQLGetData(stmt, 4, SQL_C_WCHAR, value, sizeof value, &length);
            typeSeen = typeSeen || (length != SQL_NULL_DATA && narrow(value) == c.tableType);
        }
        if (c.rows >= 0) {
            EXPECT_EQ(c.rows, rows) << c.name;
        } else {
            EXPECT_LT(0, rows) << c.name;
        }
        if (c.tableType) {
            EXPECT_TRUE(typeSeen) << c.name;
        }
    }
}

// A statement on a connection of its own, for an application that declared
// the given ODBC version; the demo database holds the table odbc2_dates.
struct VersionedStatement {
    explicit VersionedStatement(SQLINTEGER version)
    {
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env));
        EXPECT_EQ(SQL_SUCCESS,
                  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)(intptr_t)version, 0));
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc));
        WideArg dsn("QvDemo");
        EXPECT_TRUE(SQL_SUCCEEDED(SQLConnectW(dbc, dsn.get(), SQL_NTS, nullptr, 0, nullptr, 0)));
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt));
        WideArg table("create table if not exists odbc2_dates (noted date, stamp timestamp(3),"
                      " primary key (noted, stamp))");
        EXPECT_EQ(SQL_SUCCESS, SQLExecDirectW(stmt, table.get(), SQL_NTS));
        SQLFreeStmt(stmt, SQL_CLOSE);
    }
    ~VersionedStatement()
    {
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLHSTMT stmt = nullptr;
};

// A small integer of the current row, -1 for NULL.
SQLSMALLINT smallOf(SQLHSTMT stmt, SQLUSMALLINT column)
{
    SQLSMALLINT value = 0;
    SQLLEN length = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, column, SQL_C_SSHORT, &value, 0, &length));
    return length == SQL_NULL_DATA ? -1 : value;
}

std::string textOf(SQLHSTMT stmt, SQLUSMALLINT column)
{
    SQLWCHAR value[130] = {0};
    SQLLEN length = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, column, SQL_C_WCHAR, value, sizeof value, &length));
    return length == SQL_NULL_DATA ? "(null)" : narrow(value);
}

// ODBC 2 applications know dates and timestamps by codes of their own
// (SQL_DATE 9, SQL_TIMESTAMP 11), and catalogs give them those in DATA_TYPE
// and SQL_DATA_TYPE, with no date-time subcode; ODBC 3 applications see
// SQL_TYPE_DATE 91 and SQL_TYPE_TIMESTAMP 93, SQL_DATA_TYPE SQL_DATETIME and
// the subcode. unixODBC hands catalog rows through unchanged.
TEST_F(StatementTest, DateTimeCodesInCatalogsFollowTheOdbcVersion)
{
    struct Layout {
        SQLUSMALLINT name, type, verboseType, subcode;  // 0: the result has no such column
    };
    const Layout columns{4, 5, 14, 15}, specialColumns{2, 3, 0, 0}, typeInfo{1, 2, 16, 17};
    WideArg table("odbc2_dates");
    auto sqlColumns = [&](SQLHSTMT s) {
        return SQLColumnsW(s, nullptr, 0, nullptr, 0, table.get(), SQL_NTS, nullptr, 0);
    };
    auto sqlSpecialColumns = [&](SQLHSTMT s) {
        return SQLSpecialColumnsW(s, SQL_BEST_ROWID, nullptr, 0, nullptr, 0, table.get(), SQL_NTS,
                                  SQL_SCOPE_SESSION, SQL_NULLABLE);
    };
    auto sqlGetTypeInfo = [](SQLSMALLINT type) {
        return [type](SQLHSTMT s) { return SQLGetTypeInfoW(s, type); };
    };
    struct Case {
        const char *name;
        SQLINTEGER version;
        std::function<SQLRETURN(SQLHSTMT)> call;
        Layout layout;
        const char *date, *timestamp;  // the rows' names; null: no such row asked
        SQLSMALLINT dateType, timestampType;
    };
    const Case cases[] = {
        {"SQLColumns, ODBC 2", SQL_OV_ODBC2, sqlColumns, columns, "noted", "stamp", SQL_DATE,
         SQL_TIMESTAMP},
        {"SQLColumns, ODBC 3", SQL_OV_ODBC3, sqlColumns, columns, "noted", "stamp", SQL_TYPE_DATE,
         SQL_TYPE_TIMESTAMP},
        {"SQLColumns, ODBC 3.80", SQL_OV_ODBC3_80, sqlColumns, columns, "noted", "stamp",
         SQL_TYPE_DATE, SQL_TYPE_TIMESTAMP},
        {"SQLSpecialColumns, ODBC 2", SQL_OV_ODBC2, sqlSpecialColumns, specialColumns, "noted",
         "stamp", SQL_DATE, SQL_TIMESTAMP},
        {"SQLSpecialColumns, ODBC 3", SQL_OV_ODBC3, sqlSpecialColumns, specialColumns, "noted",
         "stamp", SQL_TYPE_DATE, SQL_TYPE_TIMESTAMP},
        {"SQLGetTypeInfo all, ODBC 2", SQL_OV_ODBC2, sqlGetTypeInfo(SQL_ALL_TYPES), typeInfo,
         "DATE", "TIMESTAMP", SQL_DATE, SQL_TIMESTAMP},
        {"SQLGetTypeInfo all, ODBC 3", SQL_OV_ODBC3, sqlGetTypeInfo(SQL_ALL_TYPES), typeInfo,
         "DATE", "TIMESTAMP", SQL_TYPE_DATE, SQL_TYPE_TIMESTAMP},
        // Each version asks by its own codes and by the other's.
        {"SQLGetTypeInfo SQL_DATE, ODBC 2", SQL_OV_ODBC2, sqlGetTypeInfo(SQL_DATE), typeInfo,
         "DATE", nullptr, SQL_DATE, 0},
        {"SQLGetTypeInfo SQL_TYPE_DATE, ODBC 2", SQL_OV_ODBC2, sqlGetTypeInfo(SQL_TYPE_DATE),
         typeInfo, "DATE", nullptr, SQL_DATE, 0},
        {"SQLGetTypeInfo SQL_TIMESTAMP, ODBC 2", SQL_OV_ODBC2, sqlGetTypeInfo(SQL_TIMESTAMP),
         typeInfo, nullptr, "TIMESTAMP", 0, SQL_TIMESTAMP},
        {"SQLGetTypeInfo SQL_TYPE_TIMESTAMP, ODBC 2", SQL_OV_ODBC2,
         sqlGetTypeInfo(SQL_TYPE_TIMESTAMP), typeInfo, nullptr, "TIMESTAMP", 0, SQL_TIMESTAMP},
        {"SQLGetTypeInfo SQL_DATE, ODBC 3", SQL_OV_ODBC3, sqlGetTypeInfo(SQL_DATE), typeInfo,
         "DATE", nullptr, SQL_TYPE_DATE, 0},
        {"SQLGetTypeInfo SQL_TYPE_DATE, ODBC 3", SQL_OV_ODBC3, sqlGetTypeInfo(SQL_TYPE_DATE),
         typeInfo, "DATE", nullptr, SQL_TYPE_DATE, 0},
        {"SQLGetTypeInfo SQL_TIMESTAMP, ODBC 3", SQL_OV_ODBC3, sqlGetTypeInfo(SQL_TIMESTAMP),
         typeInfo, nullptr, "TIMESTAMP", 0, SQL_TYPE_TIMESTAMP},
        {"SQLGetTypeInfo SQL_TYPE_TIMESTAMP, ODBC 3", SQL_OV_ODBC3,
         sqlGetTypeInfo(SQL_TYPE_TIMESTAMP), typeInfo, nullptr, "TIMESTAMP", 0,
         SQL_TYPE_TIMESTAMP},
    };
    for (const Case &c : cases) {
        VersionedStatement v(c.version);
        ASSERT_EQ(SQL_SUCCESS, c.call(v.stmt)) << c.name;
        bool dateSeen = false, timestampSeen = false;
        std::vector<SQLSMALLINT> order;
        while (SQLFetch(v.stmt) == SQL_SUCCESS) {
            std::string name = textOf(v.stmt, c.layout.name);
            SQLSMALLINT type = smallOf(v.stmt, c.layout.type);
            order.push_back(type);
            bool isDate = c.date && name == c.date;
            bool isTimestamp = c.timestamp && name == c.timestamp;
            if (!isDate && !isTimestamp)
                continue;
            (isDate ? dateSeen : timestampSeen) = true;
            SQLSMALLINT expected = isDate ? c.dateType : c.timestampType;
            EXPECT_EQ(expected, type) << c.name << ": DATA_TYPE of " << name;
            bool odbc2 = c.version == SQL_OV_ODBC2;
            if (c.layout.verboseType) {
                EXPECT_EQ(odbc2 ? expected : SQL_DATETIME, smallOf(v.stmt, c.layout.verboseType))
                    << c.name << ": SQL_DATA_TYPE of " << name;
                EXPECT_EQ(odbc2 ? -1 : isDate ? SQL_CODE_DATE : SQL_CODE_TIMESTAMP,
                          smallOf(v.stmt, c.layout.subcode))
                    << c.name << ": SQL_DATETIME_SUB of " << name;
            }
        }
        EXPECT_EQ(c.date != nullptr, dateSeen) << c.name;
        EXPECT_EQ(c.timestamp != nullptr, timestampSeen) << c.name;
        if (c.layout.name == typeInfo.name) {
            // The type list is ordered by DATA_TYPE as the application has it.
            EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << c.name;
        }
    }
}
// Column and parameter descriptions give an ODBC 2 application its own date
// and timestamp codes too, as the driver answers them itself (unixODBC maps
// some of these on the way).
TEST_F(StatementTest, DateTimeCodesInDescriptionsFollowTheOdbcVersion)
{
    using Describe = std::function<SQLSMALLINT(SQLHSTMT, SQLUSMALLINT)>;
    Describe describeCol = [](SQLHSTMT s, SQLUSMALLINT column) {
        SQLWCHAR name[32];
        SQLSMALLINT type = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLDescribeColW(s, column, name, 32, nullptr, &type, nullptr,
                                               nullptr, nullptr));
        return type;
    };
    auto attribute = [](SQLUSMALLINT field) -> Describe {
        return [field](SQLHSTMT s, SQLUSMALLINT column) {
            SQLLEN value = 0;
            EXPECT_EQ(SQL_SUCCESS, SQLColAttributeW(s, column, field, nullptr, 0, nullptr, &value));
            return (SQLSMALLINT)value;
        };
    };
    Describe columnType = [](SQLHSTMT s, SQLUSMALLINT column) {
        SQLLEN value = 0;
        EXPECT_EQ(SQL_SUCCESS,
                  SQLColAttributesW(s, column, SQL_COLUMN_TYPE, nullptr, 0, nullptr, &value));
        return (SQLSMALLINT)value;
    };
    Describe describeParam = [](SQLHSTMT s, SQLUSMALLINT parameter) {
        SQLSMALLINT type = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLDescribeParam(s, parameter, &type, nullptr, nullptr, nullptr));
        return type;
    };
    struct Case {
        const char *name;
        SQLINTEGER version;
        Describe describe;
        SQLSMALLINT date, timestamp;  // of column or parameter 1 and 2
    };
    const Case cases[] = {
        {"SQLDescribeCol, ODBC 2", SQL_OV_ODBC2, describeCol, SQL_DATE, SQL_TIMESTAMP},
        {"SQLDescribeCol, ODBC 3", SQL_OV_ODBC3, describeCol, SQL_TYPE_DATE, SQL_TYPE_TIMESTAMP},
        {"SQLColAttribute SQL_DESC_CONCISE_TYPE, ODBC 2", SQL_OV_ODBC2,
         attribute(SQL_DESC_CONCISE_TYPE), SQL_DATE, SQL_TIMESTAMP},
        {"SQLColAttribute SQL_DESC_CONCISE_TYPE, ODBC 3", SQL_OV_ODBC3,
         attribute(SQL_DESC_CONCISE_TYPE), SQL_TYPE_DATE, SQL_TYPE_TIMESTAMP},
        // The verbose type, as ODBC 3 defines the field.
        {"SQLColAttribute SQL_DESC_TYPE, ODBC 2", SQL_OV_ODBC2, attribute(SQL_DESC_TYPE),
         SQL_DATETIME, SQL_DATETIME},
        {"SQLColAttribute SQL_DESC_TYPE, ODBC 3", SQL_OV_ODBC3, attribute(SQL_DESC_TYPE),
         SQL_DATETIME, SQL_DATETIME},
        {"SQLColAttributes SQL_COLUMN_TYPE, ODBC 2", SQL_OV_ODBC2, columnType, SQL_DATE,
         SQL_TIMESTAMP},
        {"SQLColAttributes SQL_COLUMN_TYPE, ODBC 3", SQL_OV_ODBC3, columnType, SQL_TYPE_DATE,
         SQL_TYPE_TIMESTAMP},
        {"SQLDescribeParam, ODBC 2", SQL_OV_ODBC2, describeParam, SQL_DATE, SQL_TIMESTAMP},
        {"SQLDescribeParam, ODBC 3", SQL_OV_ODBC3, describeParam, SQL_TYPE_DATE,
         SQL_TYPE_TIMESTAMP},
    };
    for (const Case &c : cases) {
        VersionedStatement v(c.version);
        WideArg query("select noted, stamp from odbc2_dates where noted = ? and stamp = ?");
        ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(v.stmt, query.get(), SQL_NTS)) << c.name;
        EXPECT_EQ(c.date, c.describe(v.stmt, 1)) << c.name;
        EXPECT_EQ(c.timestamp, c.describe(v.stmt, 2)) << c.name;
    }
}

// ODBC 2's date and time codes come through unixODBC unchanged (RODBC asks
// for dates with 9): each lists the matching type; the client has no type
// of its own for times.
TEST_F(StatementTest, TypeListingTakesOdbc2DateTimeCodes)
{
    struct Case {
        const char *name;
        SQLSMALLINT dataType;
        SQLSMALLINT listedType;
        std::vector<std::string> typeNames;
    };
    const Case cases[] = {
        {"SQL_DATE", SQL_DATE, SQL_TYPE_DATE, {"DATE"}},
        {"SQL_TYPE_DATE", SQL_TYPE_DATE, SQL_TYPE_DATE, {"DATE"}},
        {"SQL_TIME", SQL_TIME, SQL_TYPE_TIME, {}},
        {"SQL_TIMESTAMP", SQL_TIMESTAMP, SQL_TYPE_TIMESTAMP, {"TIMESTAMP", "TIMESTAMP WITH TIME ZONE"}},
        {"SQL_TYPE_TIMESTAMP", SQL_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP,
         {"TIMESTAMP", "TIMESTAMP WITH TIME ZONE"}},
    };
    for (const Case &c : cases) {
        SQLFreeStmt(stmt, SQL_CLOSE);
        ASSERT_EQ(SQL_SUCCESS, SQLGetTypeInfoW(stmt, c.dataType)) << c.name;
        std::vector<std::string> names;
        while (SQLFetch(stmt) == SQL_SUCCESS) {
            SQLWCHAR name[130];
            SQLSMALLINT type = 0;
            SQLLEN length = 0;
            SQLGetData(stmt, 1, SQL_C_WCHAR, name, sizeof name, &length);
            SQLGetData(stmt, 2, SQL_C_SSHORT, &type, 0, &length);
            names.push_back(narrow(name));
            EXPECT_EQ(c.listedType, type) << c.name;
        }
        EXPECT_EQ(c.typeNames, names) << c.name;
    }
}

// ODBC lists the types of one DATA_TYPE closest first, and applications take
// the first (DBI's type_info): the database's own type of that kind, not one
// described down to it, with a size that declares a column.
TEST_F(StatementTest, TypeListGivesEachCodesOwnTypeFirst)
{
    struct Case {
        const char *name;
        SQLSMALLINT dataType;
        const char *typeName;
    } cases[] = {
        {"text", SQL_VARCHAR, "CHARACTER VARYING"},
        {"floating", SQL_DOUBLE, "DOUBLE PRECISION"},
        {"small integer", SQL_SMALLINT, "SMALLINT"},
        {"integer", SQL_INTEGER, "INTEGER"},
        {"timestamp", SQL_TYPE_TIMESTAMP, "TIMESTAMP"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SQLFreeStmt(stmt, SQL_CLOSE);
        ASSERT_EQ(SQL_SUCCESS, SQLGetTypeInfoW(stmt, c.dataType));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
        SQLWCHAR name[130], parameters[130];
        SQLINTEGER size = 0;
        SQLLEN length = 0, parametersLength = 0;
        ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_WCHAR, name, sizeof name, &length));
        EXPECT_EQ(c.typeName, narrow(name));
        ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, 3, SQL_C_SLONG, &size, 0, &length));
        ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, 6, SQL_C_WCHAR, parameters, sizeof parameters,
                                          &parametersLength));
        SQLFreeStmt(stmt, SQL_CLOSE);
        std::string type = narrow(name);
        if (parametersLength != SQL_NULL_DATA && narrow(parameters) == "LENGTH")
            type += "(" + std::to_string(size) + ")";
        ASSERT_EQ(SQL_SUCCESS, exec("create table type_first (c " + type + ")"))
            << type << ": " << firstMessage(SQL_HANDLE_STMT, stmt);
        exec("drop table type_first");
    }
}

// A type list whose SEARCHABLE offers LIKE must mean it: an application
// builds its WHERE clauses from it. Every type that can be declared from its
// row (a LENGTH of 10 where it takes one) is tried with LIKE.
TEST_F(StatementTest, TypesThatOfferLikeTakeIt)
{
    struct Type {
        std::string name, parameters;
        SQLSMALLINT searchable;
    };
    std::vector<Type> types;
    ASSERT_EQ(SQL_SUCCESS, SQLGetTypeInfoW(stmt, SQL_ALL_TYPES));
    while (SQLFetch(stmt) == SQL_SUCCESS)
        types.push_back({textOf(stmt, 1), textOf(stmt, 6), smallOf(stmt, 9)});
    SQLFreeStmt(stmt, SQL_CLOSE);
    auto searchableOf = [&](const std::string &name) {
        for (const Type &t : types)
            if (t.name == name)
                return t.searchable;
        return (SQLSMALLINT)-1;
    };
    EXPECT_EQ(SQL_SEARCHABLE, searchableOf("CHARACTER VARYING"));
    EXPECT_EQ(SQL_PRED_BASIC, searchableOf("INTEGER"));
    int tried = 0;
    for (const Type &t : types) {
        if (t.searchable != SQL_SEARCHABLE && t.searchable != SQL_PRED_CHAR)
            continue;
        std::string declared = t.name + (t.parameters == "LENGTH" ? "(10)" : "");
        if (exec("create table like_type (c " + declared + ")") != SQL_SUCCESS)
            continue;
        ++tried;
        EXPECT_EQ(SQL_SUCCESS, exec("select c from like_type where c like 'a%'"))
            << t.name << ": " << firstMessage(SQL_HANDLE_STMT, stmt);
        SQLFreeStmt(stmt, SQL_CLOSE);
        exec("drop table like_type");
    }
    EXPECT_LT(0, tried);
}

// Identifiers are not case-sensitive and stored as the database folds them,
// which SQL_IDENTIFIER_CASE tells (SQL_IC_MIXED): a table created unquoted is
// found by its name in the case that answer names, and in any other case;
// escaped pattern characters stand for themselves.
TEST_F(StatementTest, CatalogNamesMatchWithoutRegardToCase)
{
    SQLUSMALLINT identifierCase = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLGetInfoW(dbc, SQL_IDENTIFIER_CASE, &identifierCase, sizeof identifierCase,
                                       nullptr));
    EXPECT_EQ(SQL_IC_MIXED, identifierCase);
    exec("drop table if exists QtCase");
    exec("drop table if exists Qt_Case");
    ASSERT_EQ(SQL_SUCCESS, exec("create table QtCase (a integer primary key, b varchar(5))"));
    ASSERT_EQ(SQL_SUCCESS, exec("create table Qt_Case (a integer)"));
    SQLFreeStmt(stmt, SQL_CLOSE);
    auto inReportedCase = [&](std::string name) {
        for (char &c : name)
            if (identifierCase == SQL_IC_UPPER)
                c = (char)std::toupper((unsigned char)c);
            else if (identifierCase == SQL_IC_LOWER)
                c = (char)std::tolower((unsigned char)c);
        return name;
    };
    auto rows = [&](SQLRETURN rc) {
        EXPECT_EQ(SQL_SUCCESS, rc) << firstMessage(SQL_HANDLE_STMT, stmt);
        int n = 0;
        while (SQLFetch(stmt) == SQL_SUCCESS)
            ++n;
        SQLFreeStmt(stmt, SQL_CLOSE);
        return n;
    };
    auto tables = [&](const std::string &pattern) {
        WideArg table(pattern);
        return rows(SQLTablesW(stmt, nullptr, 0, nullptr, 0, table.get(), SQL_NTS, nullptr, 0));
    };
    auto columns = [&](const std::string &pattern, const char *column) {
        WideArg table(pattern), name(column);
        return rows(SQLColumnsW(stmt, nullptr, 0, nullptr, 0, table.get(), SQL_NTS, name.get(), SQL_NTS));
    };
    auto primaryKeys = [&](const std::string &name) {
        WideArg table(name);
        return rows(SQLPrimaryKeysW(stmt, nullptr, 0, nullptr, 0, table.get(), SQL_NTS));
    };
    auto specialColumns = [&](const std::string &name) {
        WideArg table(name);
        return rows(SQLSpecialColumnsW(stmt, SQL_BEST_ROWID, nullptr, 0, nullptr, 0, table.get(),
                                       SQL_NTS, SQL_SCOPE_SESSION, SQL_NULLABLE));
    };
    EXPECT_EQ(1, tables(inReportedCase("QtCase")));
    EXPECT_EQ(2, columns(inReportedCase("QtCase"), "%"));
    struct Case {
        const char *name;
        std::function<int()> count;
        int rows;
    } cases[] = {
        {"SQLTables as created", [&] { return tables("QtCase"); }, 1},
        {"SQLTables in lower case", [&] { return tables("qtcase"); }, 1},
        {"SQLTables in upper case", [&] { return tables("QTCASE"); }, 1},
        {"SQLTables with a pattern", [&] { return tables("QT%CASE"); }, 2},
        {"SQLTables with an escaped '_'", [&] { return tables("QT\\_CASE"); }, 1},
        {"SQLTables with '_' for one character", [&] { return tables("qt_ase"); }, 1},
        {"SQLColumns of a column in another case", [&] { return columns("QTCASE", "B"); }, 1},
        {"SQLPrimaryKeys in upper case", [&] { return primaryKeys("QTCASE"); }, 1},
        {"SQLSpecialColumns in upper case", [&] { return specialColumns("QTCASE"); }, 1},
        {"SQLPrimaryKeys of no table", [&] { return primaryKeys("QtCaseX"); }, 0},
        // '' is a name no table has, as in SQLTables; left out, the name
        // stands for every table.
        {"SQLColumns of an empty table name", [&] { return columns("", "%"); }, 0},
        {"SQLColumns of every table", [&] {
             return rows(SQLColumnsW(stmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0)) >= 3;
         }, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.rows, c.count()) << c.name;
    exec("drop table QtCase");
    exec("drop table Qt_Case");
}

// Every number type's size counts decimal digits, and NUM_PREC_RADIX says
// so (a radix of 2 would read INTEGER's 10 as bits); types without a radix
// leave it NULL. In the column list and in the type list alike.
TEST_F(StatementTest, NumberSizesCountDecimalDigits)
{
    exec("drop table if exists stmt_radix");
    ASSERT_EQ(SQL_SUCCESS, exec("create table stmt_radix (i integer, s smallint, b bigint,"
                                " d double precision, r real, n decimal(20, 2), o boolean,"
                                " v varchar(5), t date)"));
    SQLFreeStmt(stmt, SQL_CLOSE);
    struct Case {
        const char *column;
        SQLSMALLINT type;   // for the type list
        SQLINTEGER size;    // in the column list
        SQLINTEGER radix;   // -1: NULL
    } cases[] = {
        // Big integers and decimals are given as doubles, truth values as
        // small integers.
        {"i", SQL_INTEGER, 10, 10},      {"s", SQL_SMALLINT, 5, 10},
        {"b", SQL_DOUBLE, 19, 10},       {"d", SQL_DOUBLE, 15, 10},
        {"r", SQL_DOUBLE, 15, 10},       {"n", SQL_DOUBLE, 20, 10},
        {"o", SQL_SMALLINT, 5, 10},      {"v", SQL_VARCHAR, 5, -1},
        {"t", SQL_TYPE_DATE, 10, -1},
    };
    auto integerOf = [&](SQLUSMALLINT column) {
        SQLINTEGER value = 0;
        SQLLEN length = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, column, SQL_C_SLONG, &value, 0, &length));
        return length == SQL_NULL_DATA ? -1 : value;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        WideArg table("stmt_radix"), column(c.column);
        ASSERT_EQ(SQL_SUCCESS, SQLColumnsW(stmt, nullptr, 0, nullptr, 0, table.get(), SQL_NTS,
                                           column.get(), SQL_NTS));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
        EXPECT_EQ(c.size, integerOf(7));
        EXPECT_EQ(c.radix, integerOf(10));
        SQLFreeStmt(stmt, SQL_CLOSE);
        ASSERT_EQ(SQL_SUCCESS, SQLGetTypeInfoW(stmt, c.type));
        while (SQLFetch(stmt) == SQL_SUCCESS)
            EXPECT_EQ(c.radix, integerOf(18)) << textOf(stmt, 1);
        SQLFreeStmt(stmt, SQL_CLOSE);
    }
    exec("drop table stmt_radix");
}

// The database has neither catalogs nor schemas, as the enumerations say:
// every catalog result leaves its catalog and schema columns null (so that an
// application can hand them back to SQLTables), a result column names none,
// and the table list holds the application's tables, not the embedded
// database's information schema.
TEST_F(StatementTest, CatalogResultsNameNoCatalogOrSchema)
{
    WideArg t310("wwplm310"), t320("wwplm320");
    struct Case {
        const char *name;
        std::function<SQLRETURN()> call;
        std::vector<SQLUSMALLINT> nullColumns;
    } cases[] = {
        {"SQLTables", [&] { return SQLTablesW(stmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0); },
         {1, 2}},
        {"SQLColumns", [&] { return SQLColumnsW(stmt, nullptr, 0, nullptr, 0, t310.get(), SQL_NTS,
                                                nullptr, 0); }, {1, 2}},
        {"SQLPrimaryKeys", [&] { return SQLPrimaryKeysW(stmt, nullptr, 0, nullptr, 0, t320.get(),
                                                        SQL_NTS); }, {1, 2}},
        {"SQLForeignKeys", [&] { return SQLForeignKeysW(stmt, nullptr, 0, nullptr, 0, t310.get(),
                                                        SQL_NTS, nullptr, 0, nullptr, 0, t320.get(),
                                                        SQL_NTS); }, {1, 2, 5, 6}},
        {"SQLStatistics", [&] { return SQLStatisticsW(stmt, nullptr, 0, nullptr, 0, t320.get(),
                                                      SQL_NTS, SQL_INDEX_ALL, SQL_QUICK); },
         {1, 2, 5}},
    };
    for (const Case &c : cases) {
        SQLFreeStmt(stmt, SQL_CLOSE);
        ASSERT_EQ(SQL_SUCCESS, c.call()) << c.name;
        int rows = 0;
        while (SQLFetch(stmt) == SQL_SUCCESS) {
            ++rows;
            for (SQLUSMALLINT column : c.nullColumns) {
                SQLWCHAR value[130];
                SQLLEN length = 0;
                ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, column, SQL_C_WCHAR, value, sizeof value,
                                                  &length)) << c.name;
                EXPECT_EQ(SQL_NULL_DATA, length) << c.name << " column " << column << ": "
                                                 << narrow(value);
            }
            if (std::string(c.name) == "SQLTables") {
                SQLWCHAR table[130];
                SQLLEN length = 0;
                SQLGetData(stmt, 3, SQL_C_WCHAR, table, sizeof table, &length);
                std::string name = narrow(table);
                for (char &ch : name)
                    ch = (char)std::tolower((unsigned char)ch);
                EXPECT_NE("columns", name) << "the information schema's table";
            }
        }
        EXPECT_LT(0, rows) << c.name;
    }

    SQLFreeStmt(stmt, SQL_CLOSE);
    ASSERT_EQ(SQL_SUCCESS, exec("select comp from zzent171"));
    for (SQLUSMALLINT field : {SQL_DESC_CATALOG_NAME, SQL_DESC_SCHEMA_NAME}) {
        SQLWCHAR value[64] = {'?', 0};
        SQLSMALLINT length = -1;
        ASSERT_EQ(SQL_SUCCESS, SQLColAttributeW(stmt, 1, field, value, sizeof value, &length,
                                                nullptr)) << field;
        EXPECT_EQ(0, length) << field;
    }
}

// Every blank of Java's, no-break and other Unicode spaces among them,
// separates words as a space does, before, inside and after a call escape or
// another statement: the driver and the client read the same call with the
// same markers, and the database is handed blanks it reads, so that every
// statement answers (it would spin for ever on a no-break space). Blanks in
// quotes and comments stay as written. Each marker is bound as an integer.
TEST_F(StatementTest, UnicodeBlanksSeparateWordsAsSpacesDo)
{
    struct Case {
        const char *name;
        std::u16string sql;                   // '#' stands for the blank
        bool direct;                          // SQLExecDirect, else SQLPrepare and SQLExecute
        std::vector<SQLSMALLINT> directions;  // of the markers bound, from 1
        std::vector<SQLINTEGER> values;       // sent; -1 where nothing is
        std::vector<SQLINTEGER> after;        // the bound markers after the run
        SQLSMALLINT markers;
        std::u16string row;                   // its first value; empty: the outputs took it
    };
    const SQLSMALLINT in = SQL_PARAM_INPUT, out = SQL_PARAM_OUTPUT;
    const Case cases[] = {
        {"before a call", u"#{? = call qv_square(?)}", false, {out, in}, {-1, 7}, {49, 7}, 2, u""},
        {"inside a call", u"{#?#=#call#qv_square#(#?#)#}", false, {out, in}, {-1, 7}, {49, 7}, 2,
         u""},
        {"after a call", u"{? = call qv_square(?)}#", false, {out, in}, {-1, 7}, {49, 7}, 2, u""},
        {"around a call's semicolon", u"{? = call qv_square(?)}#;#", false, {out, in}, {-1, 3},
         {9, 3}, 2, u""},
        {"after a call whose return marker is bound as an input", u"{? = call qv_square(?)}#",
         false, {in, in}, {-1, 7}, {-1, 7}, 2, u"49"},
        {"inside a call's argument", u"{? = call qv_square(cast(?#as#int)#+#1)}", false,
         {out, in}, {-1, 6}, {49, 6}, 2, u""},
        {"after a call run directly", u"{? = call qv_square(?)}#", true, {out, in}, {-1, 5},
         {25, 5}, 2, u""},
        {"around a call without the escape's braces", u"#call#qv_square(?)#", false, {in}, {8},
         {8}, 1, u"64"},
        {"around the words of a statement", u"#select#cast(?#as#int)#*#2#", false, {in}, {21},
         {21}, 1, u"42"},
        {"in a statement run directly", u"select#cast(?#as#int)#*#2", true, {in}, {4}, {4}, 1,
         u"8"},
        {"in quotes and comments", u"select#'?#'#/*#?#*/", false, {}, {}, {}, 0, u"?#"},
    };
    for (char16_t blank : javaBlanks) {
        char code[8];
        std::snprintf(code, sizeof code, "U+%04X", (unsigned)blank);
        auto withBlank = [&](std::u16string text) {
            std::replace(text.begin(), text.end(), u'#', blank);
            return text;
        };
        for (const Case &c : cases) {
            const std::string name = std::string(c.name) + ", " + code;
            SCOPED_TRACE(name);
            SQLFreeStmt(stmt, SQL_CLOSE);
            SQLFreeStmt(stmt, SQL_RESET_PARAMS);
            std::u16string sql = withBlank(c.sql);
            SQLWCHAR *text = reinterpret_cast<SQLWCHAR *>(&sql[0]);
            SQLINTEGER values[2] = {-1, -1};
            SQLLEN indicators[2] = {0, 0};
            auto bind = [&] {
                for (std::size_t i = 0; i < c.directions.size(); ++i) {
                    values[i] = c.values[i];
                    ASSERT_EQ(SQL_SUCCESS,
                              SQLBindParameter(stmt, (SQLUSMALLINT)(i + 1), c.directions[i],
                                               SQL_C_SLONG, SQL_INTEGER, 10, 0, &values[i], 0,
                                               &indicators[i]));
                }
            };
            SQLSMALLINT markers = -1;
            if (c.direct) {
                ASSERT_NO_FATAL_FAILURE(bind());
                ASSERT_EQ(SQL_SUCCESS,
                          answered(name, [&] { return SQLExecDirectW(stmt, text, SQL_NTS); }))
                    << stateOf(stmt);
            } else {
                ASSERT_EQ(SQL_SUCCESS,
                          answered(name, [&] { return SQLPrepareW(stmt, text, SQL_NTS); }))
                    << stateOf(stmt);
                EXPECT_EQ(SQL_SUCCESS, SQLNumParams(stmt, &markers));
                EXPECT_EQ(c.markers, markers);
                ASSERT_NO_FATAL_FAILURE(bind());
                ASSERT_EQ(SQL_SUCCESS, answered(name, [&] { return SQLExecute(stmt); }))
                    << stateOf(stmt);
            }
            EXPECT_EQ(SQL_SUCCESS, SQLNumParams(stmt, &markers));
            EXPECT_EQ(c.markers, markers);
            EXPECT_EQ(c.after, std::vector<SQLINTEGER>(values, values + c.directions.size()));
            SQLSMALLINT columns = -1;
            EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(stmt, &columns));
            EXPECT_EQ(c.row.empty() ? 0 : 1, columns);
            if (!c.row.empty()) {
                ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
                EXPECT_EQ(withBlank(c.row), wideValue(1));
            }
        }
    }
}

TEST_F(StatementTest, CatalogCalls)
{
    WideArg table("wwplm310");
    EXPECT_EQ(SQL_SUCCESS, SQLTablesW(stmt, nullptr, 0, nullptr, 0, table.get(), SQL_NTS, nullptr, 0));
    SQLWCHAR type[16];
    SQLLEN length;
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    SQLGetData(stmt, 4, SQL_C_WCHAR, type, sizeof type, &length);
    EXPECT_EQ("TABLE", narrow(type));
    EXPECT_EQ(SQL_SUCCESS, SQLForeignKeysW(stmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                                           nullptr, 0, nullptr, 0));
    EXPECT_EQ(SQL_ERROR, SQLFetch(stmt));
    EXPECT_EQ("24000", stateOf(stmt));
    ASSERT_EQ(SQL_SUCCESS, prepare("select comp from zzent171"));
    ASSERT_EQ(SQL_SUCCESS, SQLColumnsW(stmt, nullptr, 0, nullptr, 0, table.get(), SQL_NTS, nullptr, 0));
    EXPECT_EQ(SQL_ERROR, SQLExecute(stmt));
    EXPECT_EQ("HY010", stateOf(stmt));
    EXPECT_EQ(SQL_ERROR, SQLProceduresW(stmt, nullptr, 0, nullptr, 0, nullptr, 0));
    EXPECT_EQ("IM001", stateOf(stmt));
    ASSERT_EQ(SQL_SUCCESS, SQLGetTypeInfoW(stmt, SQL_ALL_TYPES));
    SQLSMALLINT columns = 0;
    SQLNumResultCols(stmt, &columns);
    EXPECT_EQ(19, columns);
}

}  // namespace
