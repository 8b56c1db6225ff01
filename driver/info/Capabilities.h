// What the driver's cursors and statements can do, in SQLGetInfo's terms.
// The statement functions and the SQLGetInfo answers both read these
// constants, so that what the driver says about itself is what it does: an
// application that trusts an answer must not run into an error.
#pragma once

#include <sql.h>
#include <sqlext.h>

namespace capabilities {

// One kind of cursor: forward-only and read-only. Asking for another cursor
// type or concurrency answers 01S02 "Option value changed" and keeps these.
constexpr SQLULEN cursorType = SQL_CURSOR_FORWARD_ONLY;
constexpr SQLULEN concurrency = SQL_CONCUR_READ_ONLY;

constexpr SQLUINTEGER scrollOptions = SQL_SO_FORWARD_ONLY;
// Only SQL_FETCH_NEXT; any other orientation answers HY106.
constexpr SQLUINTEGER fetchDirection = SQL_FD_FETCH_NEXT;
// SQLSetPos moves to a row of the rowset (SQL_POSITION); SQL_UPDATE,
// SQL_DELETE and SQL_ADD answer HYC00.
constexpr SQLUINTEGER posOperations = SQL_POS_POSITION;
constexpr SQLUINTEGER positionedStatements = 0;
// Bookmarks are rows' numbers in their result: valid while the cursor is
// open, however it moves; never used to fetch (SQL_FETCH_BOOKMARK answers
// HY106, so neither SQL_FD_FETCH_BOOKMARK nor SQL_CA1_BOOKMARK).
constexpr SQLUINTEGER bookmarkPersistence = SQL_BP_SCROLL;
constexpr SQLUINTEGER forwardOnlyCursorAttributes1 = SQL_CA1_NEXT | SQL_CA1_POS_POSITION;
constexpr SQLUINTEGER forwardOnlyCursorAttributes2 = SQL_CA2_READ_ONLY_CONCURRENCY;
// No static, keyset-driven or dynamic cursors.
constexpr SQLUINTEGER otherCursorAttributes1 = 0;
constexpr SQLUINTEGER otherCursorAttributes2 = 0;

// SQLGetData on any column, in any order, on bound columns and in rowsets
// (after SQLSetPos positions the cursor on a row).
constexpr SQLUINTEGER getDataExtensions =
    SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BLOCK | SQL_GD_BOUND;

// Parameter arrays: every set runs as its own execution and has its entry in
// the parameter status array; the row count is one for the whole array. A
// statement that makes a result set is refused with a parameter array.
constexpr SQLUINTEGER paramArrayRowCounts = SQL_PARC_NO_BATCH;
constexpr SQLUINTEGER paramArraySelects = SQL_PAS_NO_SELECT;

// No transaction control: the database client commits every statement as
// it runs. Autocommit off answers 01S02 and keeps reading on; SQLEndTran
// answers SQL_SUCCESS.
constexpr SQLUSMALLINT txnCapable = SQL_TC_NONE;

}  // namespace capabilities
