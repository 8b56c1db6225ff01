// Bookmarks through the driver's own exports: each row's number in its
// result, bound as column 0 in rowsets of either layout, read with
// SQLGetData, used to position the cursor, and refused while bookmarks are
// off.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <string>
#include <vector>

#include "ConnectedStatement.h"

namespace {

// Rows numbered 1 to `rows`, in order.
std::string numbers(int rows)
{
    // The column n holds each row's position, so a test can compare every bookmark with the value
    // fetched beside it.
    return "select \"X\" n from system_range(1, " + std::to_string(rows) + ") order by n";
}

class BookmarkTest : public ConnectedStatement {
protected:
    // The mode is passed as the pointer value, as ODBC passes integer attributes. The driver's
    // answer is returned so a test can check a refusal, as with mode 7 giving HY024.
    SQLRETURN useBookmarks(SQLULEN mode)
    {
        return SQLSetStmtAttrW(stmt, SQL_ATTR_USE_BOOKMARKS, (SQLPOINTER)mode, 0);
    }
    // Rows 1 to `rows` with variable bookmarks, fetched three at a time.
    void openInRowsetsOfThree(int rows)
    {
        // Bookmarks are switched on before the statement runs, while no cursor is open yet.
        ASSERT_EQ(SQL_SUCCESS, useBookmarks(SQL_UB_VARIABLE));
        ASSERT_EQ(SQL_SUCCESS, exec(numbers(rows)));
        // The array size is set after the query runs and its return is not checked. Seven rows
        // then come as rowsets of 3, 3 and 1.
        SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)3, 0);
    }
    // Reads column 0 of the row the cursor is on into an 8-byte buffer. It uses EXPECT, not
    // ASSERT, because gtest's fatal assertions only work in functions that return void. A failed
    // read gives back 0.
    SQLULEN bookmarkOfCurrentRow()
    {
        SQLULEN bookmark = 0;
        SQLLEN length = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 0, SQL_C_VARBOOKMARK, &bookmark, sizeof bookmark, &length));
        EXPECT_EQ(8, length);
        return bookmark;
    }
    // SQL_C_SLONG has a fixed size, so the buffer length of 0 is not used.
    SQLINTEGER valueOfCurrentRow()
    {
        SQLINTEGER value = 0;
        SQLLEN indicator = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_SLONG, &value, 0, &indicator));
        return value;
    }
};

// Every row of a rowset gets its own bookmark, in both layouts, with each
// bookmark C type, bound with SQLBindCol or through ARD record 0 (field by
// field or with SQLSetDescRec); the next rowset goes on counting.
TEST_F(BookmarkTest, EveryRowOfARowsetHasItsBookmark)
{
    // These are the three ways to bind record 0: SQLBindCol, separate SQLSetDescField calls, or
    // one SQLSetDescRec.
    enum class How { BindCol, DescField, DescRec };
    struct Case {
        const char *name;
        SQLULEN mode;
        SQLSMALLINT cType;
        // width is also the buffer length given for the bookmark, and the length each row is
        // expected to report.
        SQLLEN width;  // bytes of one bookmark
        bool rowWise;
        How how;
    };
    const Case cases[] = {
        {"variable, column-wise", SQL_UB_VARIABLE, SQL_C_VARBOOKMARK, 8, false, How::BindCol},
        {"variable, row-wise", SQL_UB_VARIABLE, SQL_C_VARBOOKMARK, 8, true, How::BindCol},
        {"SQL_C_BOOKMARK, column-wise", SQL_UB_VARIABLE, SQL_C_BOOKMARK, 8, false, How::BindCol},
        {"ODBC 2 fixed, row-wise", SQL_UB_ON, SQL_C_ULONG, 4, true, How::BindCol},
        {"variable, column-wise, SQLSetDescField", SQL_UB_VARIABLE, SQL_C_VARBOOKMARK, 8, false,
         How::DescField},
        {"variable, row-wise, SQLSetDescRec", SQL_UB_VARIABLE, SQL_C_VARBOOKMARK, 8, true,
         How::DescRec},
        {"ODBC 2 fixed, column-wise, SQLSetDescField", SQL_UB_ON, SQL_C_ULONG, 4, false,
         How::DescField},
    };
    // Each case runs on the same statement, so the cursor is closed and every binding is dropped
    // first. That includes record 0 of the previous case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SQLFreeStmt(stmt, SQL_CLOSE);
        SQLFreeStmt(stmt, SQL_UNBIND);
        ASSERT_EQ(SQL_SUCCESS, useBookmarks(c.mode));
        ASSERT_EQ(SQL_SUCCESS, exec(numbers(5)));
        // With 5 rows and a rowset of 3, the first fetch brings rows 1 to 3 and the second brings
        // rows 4 and 5.
        SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)3, 0);
        SQLULEN fetched = 0;
        SQLSetStmtAttrW(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);

        // Row-wise: one row is {bookmark, its length, value, its indicator}.
        struct Row {
            unsigned char bookmark[8];
            SQLLEN bookmarkLength;
            SQLINTEGER value;
            SQLLEN indicator;
        };
        Row rows[3];
        // In the column-wise layout, bookmark i starts at byte i * width of this block. With width
        // 4, row 2 starts at byte 8.
        unsigned char bookmarks[4][8];  // a row more than the rowset, which nothing reaches
        SQLLEN lengths[3];
        SQLINTEGER values[3];
        SQLLEN indicators[3];
        // The 0xAB fill shows which bytes the driver left alone.
        std::memset(rows, 0xAB, sizeof rows);
        std::memset(bookmarks, 0xAB, sizeof bookmarks);
        SQLHDESC ard = nullptr;
        // The ARD is needed for the two descriptor binding paths.
        SQLGetStmtAttrW(stmt, SQL_ATTR_APP_ROW_DESC, &ard, 0, nullptr);
        auto bindBookmark = [&](void *data, SQLLEN *length) {
            if (c.how == How::BindCol)
                return SQLBindCol(stmt, 0, c.cType, data, c.width, length);
            if (c.how == How::DescRec)
                return SQLSetDescRec(ard, 0, c.cType, 0, c.width, 0, 0, data, length, length);
            // The small type code goes through SQLLEN so it fills the whole pointer width. The
            // data pointer is written last because writing it binds the record, and by then its
            // type and length are already set. Each step runs only if the one before it succeeded,
            // and the first failure is returned.
            SQLRETURN rc = SQLSetDescFieldW(ard, 0, SQL_DESC_TYPE, (SQLPOINTER)(SQLLEN)c.cType, 0);
            if (rc == SQL_SUCCESS)
                rc = SQLSetDescFieldW(ard, 0, SQL_DESC_OCTET_LENGTH, (SQLPOINTER)c.width, 0);
            if (rc == SQL_SUCCESS)
                rc = SQLSetDescFieldW(ard, 0, SQL_DESC_INDICATOR_PTR, length, 0);
            if (rc == SQL_SUCCESS)
                rc = SQLSetDescFieldW(ard, 0, SQL_DESC_DATA_PTR, data, 0);
            return rc;
        };
        if (c.rowWise) {
            SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_BIND_TYPE, (SQLPOINTER)sizeof(Row), 0);
            ASSERT_EQ(SQL_SUCCESS, bindBookmark(rows[0].bookmark, &rows[0].bookmarkLength));
            ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_SLONG, &rows[0].value, 0, &rows[0].indicator));
        } else {
            SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_BIND_TYPE, (SQLPOINTER)SQL_BIND_BY_COLUMN, 0);
            ASSERT_EQ(SQL_SUCCESS, bindBookmark(bookmarks, lengths));
            ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_SLONG, values, 0, indicators));
        }
        // first is the number of the first row in each rowset: 1 for rows 1 to 3, and 4 for rows 4
        // and 5.
        for (SQLULEN first : {1, 4}) {
            ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt)) << stateOf(stmt);
            SQLULEN expectedRows = first == 1 ? 3 : 2;
            ASSERT_EQ(expectedRows, fetched);
            for (SQLULEN i = 0; i < fetched; ++i) {
                const unsigned char *bytes =
                    c.rowWise ? rows[i].bookmark
                              : reinterpret_cast<const unsigned char *>(bookmarks) + i * c.width;
                SQLULEN bookmark = 0;
                // Only width bytes are copied into a zeroed SQLULEN, so a 4-byte bookmark leaves
                // the other bytes at zero.
                std::memcpy(&bookmark, bytes, (std::size_t)c.width);
                EXPECT_EQ(first + i, bookmark) << "row " << i;
                EXPECT_EQ(c.width, c.rowWise ? rows[i].bookmarkLength : lengths[i]);
                EXPECT_EQ((SQLINTEGER)(first + i), c.rowWise ? rows[i].value : values[i]);
            }
            // Byte 4 of the first row's bookmark lies just past a 4-byte bookmark, so it must
            // still hold the fill.
            if (c.width == 4 && c.rowWise) {
                EXPECT_EQ(0xAB, rows[0].bookmark[4]) << "a 32-bit bookmark writes 4 bytes";
            }
            // The byte at 3 * width is just past the third bookmark. No rowset has a fourth row,
            // so it keeps the fill through both fetches. With width 4 this is byte 12.
            if (!c.rowWise) {
                EXPECT_EQ(0xAB, reinterpret_cast<const unsigned char *>(bookmarks)[3 * c.width])
                    << "nothing past the third bookmark";
            }
        }
        // All 5 rows have been read, so a third fetch finds nothing.
        EXPECT_EQ(SQL_NO_DATA, SQLFetch(stmt));
    }
}

// Bookmarks count past 65,535 rows without wrapping.
TEST_F(BookmarkTest, BookmarksGoOnPastSixteenBits)
{
    ASSERT_EQ(SQL_SUCCESS, useBookmarks(SQL_UB_VARIABLE));
    ASSERT_EQ(SQL_SUCCESS, exec(numbers(70000)));
    // 70000 rows in rowsets of 1000 make exactly 70 full rowsets.
    const SQLULEN size = 1000;
    std::vector<SQLULEN> bookmarks(size);
    std::vector<SQLLEN> lengths(size);
    std::vector<SQLINTEGER> values(size);
    std::vector<SQLLEN> indicators(size);
    SQLULEN fetched = 0;
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)size, 0);
    SQLSetStmtAttrW(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    // Each bookmark has the width of SQLULEN, and the test compares that width with the number
    // each row holds.
    SQLBindCol(stmt, 0, SQL_C_VARBOOKMARK, bookmarks.data(), sizeof(SQLULEN), lengths.data());
    SQLBindCol(stmt, 1, SQL_C_SLONG, values.data(), 0, indicators.data());
    SQLULEN rows = 0, mismatches = 0, last = 0;
    SQLRETURN rc;
    // Any answer other than SQL_SUCCESS ends the loop. Only SQL_NO_DATA then passes the check
    // below it.
    while ((rc = SQLFetch(stmt)) == SQL_SUCCESS) {
        // Values run from 1 to 70000 in order, so a bookmark equal to its value is that row's
        // number.
        for (SQLULEN i = 0; i < fetched; ++i)
            if (bookmarks[i] != (SQLULEN)values[i])
                ++mismatches;
        rows += fetched;
        last = bookmarks[fetched - 1];
    }
    EXPECT_EQ(SQL_NO_DATA, rc) << stateOf(stmt);
    EXPECT_EQ(70000u, rows);
    EXPECT_EQ(0u, mismatches);
    // The last bookmark, 70000, is past 65535, so a 16-bit counter would have wrapped before
    // reaching it.
    EXPECT_EQ(70000u, last);
}

// SQLGetData(0) reads the bookmark of the row the cursor is on, also after
// SQLSetPos, once; a binary buffer too short is cut with 01004.
TEST_F(BookmarkTest, GetDataReadsTheCurrentRowsBookmark)
{
    openInRowsetsOfThree(7);
    SQLINTEGER values[3];
    SQLLEN indicators[3];
    // Only column 1 is bound. The bookmark is read with SQLGetData alone.
    SQLBindCol(stmt, 1, SQL_C_SLONG, values, 0, indicators);
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    // After the second fetch the rowset holds rows 4 to 6, and the cursor is on its first row,
    // bookmark 4.
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(4u, bookmarkOfCurrentRow());
    // SQLSetPos on row 3 of this rowset puts the cursor on row 6.
    ASSERT_EQ(SQL_SUCCESS, SQLSetPos(stmt, 3, SQL_POSITION, SQL_LOCK_NO_CHANGE));
    EXPECT_EQ(6u, bookmarkOfCurrentRow());
    SQLULEN again = 0;
    SQLLEN againLength = 0;
    EXPECT_EQ(SQL_NO_DATA, SQLGetData(stmt, 0, SQL_C_VARBOOKMARK, &again, sizeof again, &againLength))
        << "read whole, it is done";

    SQLULEN fixed = 0;
    SQLLEN length = 0;
    // A read with the fixed SQL_C_BOOKMARK type still answers 6, even after the variable read
    // ended. Its buffer length of 0 is not used.
    EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 0, SQL_C_BOOKMARK, &fixed, 0, &length));
    EXPECT_EQ(6u, fixed);
    unsigned char cut[3] = {0, 0, 0};
    // A 3-byte buffer cuts the 8-byte bookmark. The length still reports all 8 bytes, and the
    // first byte holds 6.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLGetData(stmt, 0, SQL_C_VARBOOKMARK, cut, sizeof cut, &length));
    EXPECT_EQ("01004", stateOf(stmt));
    EXPECT_EQ(8, length);
    EXPECT_EQ(6, cut[0]);
    // Column 0 accepts only bookmark C types, so SQL_C_SLONG is refused with 07006.
    EXPECT_EQ(SQL_ERROR, SQLGetData(stmt, 0, SQL_C_SLONG, &fixed, 0, &length));
    EXPECT_EQ("07006", stateOf(stmt));
}

// With SQL_ATTR_FETCH_BOOKMARK_PTR set, SQLSetPos counts its row from the
// bookmarked row (row 1 is that row), and reaches any row read so far.
TEST_F(BookmarkTest, PositionByBookmark)
{
    openInRowsetsOfThree(9);
    SQLULEN bookmarks[3];
    SQLLEN lengths[3];
    SQLBindCol(stmt, 0, SQL_C_VARBOOKMARK, bookmarks, sizeof(SQLULEN), lengths);
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    // The first rowset is rows 1 to 3, so its second bookmark is that of row 2.
    SQLULEN second = bookmarks[1];
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));  // rows 4 to 6

    SQLULEN wanted = second;
    // The driver reads the bookmark through this pointer. Changing wanted in the loop below
    // therefore changes the row that each SQLSetPos starts from.
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(stmt, SQL_ATTR_FETCH_BOOKMARK_PTR, &wanted, 0));
    struct Case {
        const char *name;
        SQLULEN bookmark;
        SQLSETPOSIROW row;
        SQLRETURN answer;
        SQLINTEGER value;  // of the row then current
    };
    // The target row is the bookmarked row plus the row number minus 1. For example, bookmark 2
    // with row 5 reaches row 6, the last row read, while row 6 would need row 7, which is not yet
    // read. With bookmark ~0 and row 3, the sum wraps round to 1, and it must still be refused.
    const Case cases[] = {
        {"the bookmarked row", second, 1, SQL_SUCCESS, 2},
        {"the row after it", second, 2, SQL_SUCCESS, 3},
        {"the last row read", second, 5, SQL_SUCCESS, 6},
        {"a row not read yet", second, 6, SQL_ERROR, 0},
        {"no such bookmark", 0, 1, SQL_ERROR, 0},
        {"a bookmark past the rows read", 7, 1, SQL_ERROR, 0},
        // The row number is unsigned: no row before the bookmarked one is
        // reached by wrapping around.
        {"row 0", 4, 0, SQL_ERROR, 0},
        {"the row before the bookmarked one", 4, (SQLSETPOSIROW)-1, SQL_ERROR, 0},
        {"two rows before it", 4, (SQLSETPOSIROW)-2, SQL_ERROR, 0},
        {"a bookmark that wraps with its row", ~(SQLULEN)0, 3, SQL_ERROR, 0},
        {"the last row read from bookmark 4", 4, 3, SQL_SUCCESS, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        wanted = c.bookmark;
        EXPECT_EQ(c.answer, SQLSetPos(stmt, c.row, SQL_POSITION, SQL_LOCK_NO_CHANGE));
        // On success, the row's value and its bookmark must both equal the row number that was
        // reached.
        if (c.answer == SQL_SUCCESS) {
            EXPECT_EQ(c.value, valueOfCurrentRow());
            EXPECT_EQ((SQLULEN)c.value, bookmarkOfCurrentRow());
        } else {
            // Every refused case reports HY107.
            EXPECT_EQ("HY107", stateOf(stmt));
        }
    }
    // The next rowset follows the last one fetched, wherever the cursor was put.
    SQLSetStmtAttrW(stmt, SQL_ATTR_FETCH_BOOKMARK_PTR, nullptr, 0);
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    // The six rows read so far are followed by rows 7 to 9.
    EXPECT_EQ(7u, bookmarks[0]);
    EXPECT_EQ(9u, bookmarks[2]);
}

// The bookmark column is described as IRD record 0, by SQLDescribeCol and
// SQLColAttribute; the cursor still reads forward only.
TEST_F(BookmarkTest, BookmarkColumnDescription)
{
    ASSERT_EQ(SQL_SUCCESS, useBookmarks(SQL_UB_VARIABLE));
    SQLULEN mode = 0;
    // The mode is read back as it was set.
    ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttrW(stmt, SQL_ATTR_USE_BOOKMARKS, &mode, 0, nullptr));
    EXPECT_EQ((SQLULEN)SQL_UB_VARIABLE, mode);
    ASSERT_EQ(SQL_SUCCESS, exec(numbers(3)));
    SQLSMALLINT type = 0, digits = -1, nullable = -1, nameLength = -1;
    SQLULEN size = 0;
    SQLWCHAR name[16];
    // Column 0 is described as 8 binary bytes with no name, never null.
    ASSERT_EQ(SQL_SUCCESS, SQLDescribeColW(stmt, 0, name, 16, &nameLength, &type, &size, &digits, &nullable));
    EXPECT_EQ(SQL_BINARY, type);
    EXPECT_EQ(8u, size);
    EXPECT_EQ(0, nameLength);
    EXPECT_EQ(SQL_NO_NULLS, nullable);
    SQLLEN number = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLColAttributeW(stmt, 0, SQL_DESC_TYPE, nullptr, 0, nullptr, &number));
    EXPECT_EQ(SQL_BINARY, number);
    ASSERT_EQ(SQL_SUCCESS, SQLColAttributeW(stmt, 0, SQL_DESC_OCTET_LENGTH, nullptr, 0, nullptr, &number));
    EXPECT_EQ(8, number);

    SQLHDESC ird = nullptr;
    SQLGetStmtAttrW(stmt, SQL_ATTR_IMP_ROW_DESC, &ird, 0, nullptr);
    SQLSMALLINT descType = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLGetDescFieldW(ird, 0, SQL_DESC_TYPE, &descType, 0, nullptr));
    EXPECT_EQ(SQL_BINARY, descType);

    // SQLFetchScroll by bookmark is refused with HY106.
    EXPECT_EQ(SQL_ERROR, SQLFetchScroll(stmt, SQL_FETCH_BOOKMARK, 0));
    EXPECT_EQ("HY106", stateOf(stmt));
    // 7 is not one of the bookmark modes, so it is refused with HY024.
    EXPECT_EQ(SQL_ERROR, useBookmarks(7));
    EXPECT_EQ("HY024", stateOf(stmt));
}

// While bookmarks are off, column 0 does not exist; while they are on it
// takes only the bookmark types.
TEST_F(BookmarkTest, ColumnZeroStates)
{
    // Bookmarks are off here, so every use of column 0 below is refused with 07009, both before
    // and after a fetch.
    ASSERT_EQ(SQL_SUCCESS, exec(numbers(3)));
    SQLULEN bookmark = 0;
    SQLLEN length = 0;
    EXPECT_EQ(SQL_ERROR, SQLBindCol(stmt, 0, SQL_C_VARBOOKMARK, &bookmark, 8, &length));
    EXPECT_EQ("07009", stateOf(stmt));
    SQLSMALLINT type = 0;
    EXPECT_EQ(SQL_ERROR, SQLDescribeColW(stmt, 0, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr));
    EXPECT_EQ("07009", stateOf(stmt));
    SQLLEN number = 0;
    EXPECT_EQ(SQL_ERROR, SQLColAttributeW(stmt, 0, SQL_DESC_TYPE, nullptr, 0, nullptr, &number));
    EXPECT_EQ("07009", stateOf(stmt));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(SQL_ERROR, SQLGetData(stmt, 0, SQL_C_VARBOOKMARK, &bookmark, 8, &length));
    EXPECT_EQ("07009", stateOf(stmt));

    ASSERT_EQ(SQL_SUCCESS, useBookmarks(SQL_UB_VARIABLE));
    ASSERT_EQ(SQL_SUCCESS, exec(numbers(3)));
    // With bookmarks on, column 0 exists but refuses a non-bookmark C type with 07006. A
    // varbookmark binding then gives the first row bookmark 1.
    EXPECT_EQ(SQL_ERROR, SQLBindCol(stmt, 0, SQL_C_SLONG, &bookmark, 0, &length));
    EXPECT_EQ("07006", stateOf(stmt));
    EXPECT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 0, SQL_C_VARBOOKMARK, &bookmark, 8, &length));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    EXPECT_EQ(1u, bookmark);
}

// SQL_ATTR_ROW_OPERATION_PTR is the current ARD's ARRAY_STATUS_PTR: it
// follows the descriptor the statement uses.
TEST_F(BookmarkTest, RowOperationArrayIsTheArdsStatusArray)
{
    // These pointers are only compared, never used to fetch rows.
    SQLUSMALLINT operations[3] = {SQL_ROW_PROCEED, SQL_ROW_IGNORE, SQL_ROW_PROCEED};
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_OPERATION_PTR, operations, 0));
    SQLHDESC implicitArd = nullptr;
    SQLGetStmtAttrW(stmt, SQL_ATTR_APP_ROW_DESC, &implicitArd, 0, nullptr);
    SQLPOINTER pointer = nullptr;
    // The statement attribute lands in the ARD in use at that moment, which here is the implicit
    // one.
    ASSERT_EQ(SQL_SUCCESS, SQLGetDescFieldW(implicitArd, 0, SQL_DESC_ARRAY_STATUS_PTR, &pointer, 0, nullptr));
    EXPECT_EQ((SQLPOINTER)operations, pointer);

    SQLHDESC ard = nullptr;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, dbc, &ard));
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(stmt, SQL_ATTR_APP_ROW_DESC, ard, 0));
    ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttrW(stmt, SQL_ATTR_ROW_OPERATION_PTR, &pointer, 0, nullptr));
    // A new explicit ARD has no status array, so the attribute reads back as null.
    EXPECT_EQ(nullptr, pointer);
    // While the explicit ARD is in use, setting the attribute writes into it and leaves the
    // implicit ARD unchanged.
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_OPERATION_PTR, &operations[1], 0));
    ASSERT_EQ(SQL_SUCCESS, SQLGetDescFieldW(ard, 0, SQL_DESC_ARRAY_STATUS_PTR, &pointer, 0, nullptr));
    EXPECT_EQ((SQLPOINTER)&operations[1], pointer);
    // Setting a null ARD brings back the implicit one, which still holds the first array.
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(stmt, SQL_ATTR_APP_ROW_DESC, nullptr, 0));
    ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttrW(stmt, SQL_ATTR_ROW_OPERATION_PTR, &pointer, 0, nullptr));
    EXPECT_EQ((SQLPOINTER)operations, pointer);
    SQLFreeHandle(SQL_HANDLE_DESC, ard);
}

}  // namespace
