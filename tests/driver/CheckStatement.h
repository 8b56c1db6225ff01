// A statement of its own on a connection, for the checks that the tests of
// the driver's own exports and those through unixODBC share: it runs SQL
// from a clean state, tells its first diagnostic, and is freed however the
// check ends.
#pragma once

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <string>

#include "TestText.h"

class CheckStatement {
public:
    explicit CheckStatement(SQLHDBC dbc)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)))
            stmt = nullptr;
    }
    ~CheckStatement()
    {
        if (stmt)
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }
    CheckStatement(const CheckStatement &) = delete;
    CheckStatement &operator=(const CheckStatement &) = delete;

    bool ok() const { return stmt != nullptr; }
    operator SQLHSTMT() const { return stmt; }

    // Runs SQL text with no cursor, column binding or parameter left from
    // before.
    SQLRETURN exec(const std::string &sql)
    {
        SQLFreeStmt(stmt, SQL_CLOSE);
        SQLFreeStmt(stmt, SQL_UNBIND);
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);
        WideArg text(sql);
        return SQLExecDirectW(stmt, text.get(), SQL_NTS);
    }

    // Makes a table of the given name anew, dropping one a run before left.
    SQLRETURN makeTable(const std::string &table, const std::string &columns)
    {
        exec("drop table if exists " + table);
        return exec("create table " + table + " (" + columns + ")");
    }

    // The SQLSTATE of the first diagnostic, "(none)" without one; with its
    // message after a space where asked.
    std::string firstState(bool withMessage = false) const
    {
        SQLWCHAR state[6] = {0}, message[512] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (SQLGetDiagRecW(SQL_HANDLE_STMT, stmt, 1, state, &native, message, 512, &length) ==
            SQL_NO_DATA)
            return "(none)";
        return withMessage ? narrow(state) + " " + narrow(message) : narrow(state);
    }

private:
    SQLHSTMT stmt = nullptr;
};
