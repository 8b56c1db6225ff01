// The room a statement holds for the text it fetches, its Java reader's
// included: after one long value the next rows, a closed cursor or a new
// query on the same handle give it back, since applications keep their
// statements open for as long as they run.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "handles/OdbcStatement.h"
#include "handles/RowsetReader.h"
#include "ConnectedStatement.h"

namespace {

// Row 1 holds 4 Mi characters (8 MiB of UTF-16), the others one.
constexpr const char *longFirst =
    "select case when n = 1 then repeat('a', 4194304) else 'b' end "
    "from (values (1), (2), (3), (4)) as t(n) order by n";

enum class Then { NextRows, CloseCursor, NewQuery };

struct RoomCase {
    const char *name;
    SQLULEN rowsetSize;  // 1: the fetch reads the value; 2, nothing bound: SQLGetData does
    Then then;
};

void PrintTo(const RoomCase &c, std::ostream *out)
{
    *out << c.name;
}

class FetchRoom : public ConnectedStatement, public ::testing::WithParamInterface<RoomCase> {
protected:
    // The first character of column 1 of the current row, 01004 unless it is short.
    void getData(SQLRETURN expected, SQLWCHAR first)
    {
        SQLWCHAR buffer[64] = {0};
        SQLLEN indicator = 0;
        ASSERT_EQ(expected, SQLGetData(stmt, 1, SQL_C_WCHAR, buffer, sizeof buffer, &indicator));
        if (expected == SQL_SUCCESS_WITH_INFO) {
            EXPECT_EQ("01004", stateOf(stmt));
        }
        EXPECT_EQ(first, buffer[0]);
    }
    std::size_t held() { return static_cast<OdbcStatement *>(stmt)->heldTextBytes(); }
};

TEST_P(FetchRoom, OneLongValueIsNotHeldAfterIt)
{
    const RoomCase &c = GetParam();
    ASSERT_EQ(SQL_SUCCESS,
              SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)c.rowsetSize, 0));
    WideArg query(longFirst);
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirectW(stmt, query.get(), SQL_NTS));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
    getData(SQL_SUCCESS_WITH_INFO, u'a');
    EXPECT_GE(held(), std::size_t(8) << 20);

    switch (c.then) {
    case Then::NextRows:
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
        getData(SQL_SUCCESS, u'b');
        break;
    case Then::CloseCursor:
        ASSERT_EQ(SQL_SUCCESS, SQLCloseCursor(stmt));
        break;
    case Then::NewQuery: {
        ASSERT_EQ(SQL_SUCCESS, SQLFreeStmt(stmt, SQL_CLOSE));
        WideArg small("select 'b' from (values (1))");
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirectW(stmt, small.get(), SQL_NTS));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
        getData(SQL_SUCCESS, u'b');
        break;
    }
    }
    EXPECT_LE(held(), RowsetReader::keptBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FetchRoom,
    ::testing::Values(RoomCase{"ReadAheadThenNextRow", 1, Then::NextRows},
                      RoomCase{"ReadAheadThenCloseCursor", 1, Then::CloseCursor},
                      RoomCase{"ReadAheadThenNewQuery", 1, Then::NewQuery},
                      RoomCase{"GetDataThenNextRowset", 2, Then::NextRows},
                      RoomCase{"GetDataThenCloseCursor", 2, Then::CloseCursor},
                      RoomCase{"GetDataThenNewQuery", 2, Then::NewQuery}),
    [](const ::testing::TestParamInfo<RoomCase> &info) { return std::string(info.param.name); });

}  // namespace
