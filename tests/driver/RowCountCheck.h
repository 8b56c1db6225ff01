// What a statement says of the rows it changed, read the two ways an
// application may read it: SQL_DIAG_ROW_COUNT of the diagnostics' header,
// right after the run, and SQLRowCount. The client counts no rows, so both
// answer -1 ("not known"): an application that read 0 took it for a definite
// count, though rows were stored. Used on the driver's own exports and
// through unixODBC, which may answer header fields itself.
#pragma once

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <string>

#include "TestText.h"

// Runs an insert, an update, an update and a delete that change no row, and
// two parameter arrays whose second set is refused (one with a status
// array, one without), each on a new statement
// of the connection, in a table of the given name that the check makes and
// drops. `countAfterFailure` is SQLRowCount's answer after the run that
// fails: unixODBC itself refuses it after a failed SQLExecute (HY010), and
// the header field is then the application's one count.
inline void checkRowCountsAgree(SQLHDBC dbc, const std::string &table,
                                SQLRETURN countAfterFailure = SQL_SUCCESS)
{
    struct Case {
        const char *name;
        std::string sql;
        SQLINTEGER firstId;  // 0: no parameters; else a parameter array from it
        bool statusBound;
        SQLRETURN answer;
    } cases[] = {
        {"insert", "insert into " + table + " values (1, 'one')", 0, false, SQL_SUCCESS},
        {"update", "update " + table + " set name = 'uno' where id = 1", 0, false, SQL_SUCCESS},
        // Not SQL_NO_DATA: with no count, no run can say it changed nothing.
        {"update of no row", "update " + table + " set name = 'none' where id = 99", 0, false,
         SQL_SUCCESS},
        {"delete of no row", "delete from " + table + " where id = 99", 0, false, SQL_SUCCESS},
        {"parameter array with a refused set and a status array",
         "insert into " + table + " values (?, 'set')", 10, true, SQL_SUCCESS_WITH_INFO},
        {"parameter array with a refused set and no status array",
         "insert into " + table + " values (?, 'set')", 20, false, SQL_ERROR},
    };
    SQLHSTMT stmt = nullptr;
    auto renew = [&] {
        if (stmt)
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    };
    auto exec = [&](const std::string &sql) {
        renew();
        WideArg text(sql);
        return SQLExecDirectW(stmt, text.get(), SQL_NTS);
    };
    exec("drop table if exists " + table);
    ASSERT_EQ(SQL_SUCCESS, exec("create table " + table + " (id integer primary key, name varchar(8))"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SQLRETURN answer;
        if (c.firstId == 0) {
            answer = exec(c.sql);
        } else {
            // Key 1 is the insert's: the second set is refused.
            SQLINTEGER ids[3] = {c.firstId, 1, c.firstId + 1};
            SQLLEN indicators[3] = {0, 0, 0};
            SQLUSMALLINT status[3];
            renew();
            WideArg text(c.sql);
            ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(stmt, text.get(), SQL_NTS));
            SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)3, 0);
            if (c.statusBound)
                SQLSetStmtAttrW(stmt, SQL_ATTR_PARAM_STATUS_PTR, status, 0);
            ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG,
                                                    SQL_INTEGER, 0, 0, ids, 0, indicators));
            answer = SQLExecute(stmt);
        }
        EXPECT_EQ(c.answer, answer);
        SQLLEN diagnostic = 77, counted = 77;
        EXPECT_EQ(SQL_SUCCESS, SQLGetDiagFieldW(SQL_HANDLE_STMT, stmt, 0, SQL_DIAG_ROW_COUNT,
                                                &diagnostic, 0, nullptr));
        EXPECT_EQ(-1, diagnostic);
        if (answer == SQL_ERROR && countAfterFailure != SQL_SUCCESS) {
            EXPECT_EQ(countAfterFailure, SQLRowCount(stmt, &counted));
            continue;
        }
        EXPECT_EQ(SQL_SUCCESS, SQLRowCount(stmt, &counted));
        EXPECT_EQ(diagnostic, counted);
    }
    exec("drop table " + table);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}
