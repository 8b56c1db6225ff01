/*
 * Runs a standalone connection check that writes all of its output into a buffer the caller
 * provides. The run allocates an environment, sets ODBC 3, allocates a connection and connects
 * with "DSN=name;". It then queries kkorg610, binds columns 1, 2 and 5 as text and reports up to
 * three rows before it frees the handles. check turns each return code and its diagnostic records
 * into the message and decides whether run may go on.
 */
#include "DefaultTest.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Appends text to the message, cut to its buffer.
void appendText(char *message, std::size_t size, const char *text)
{
    // The count is bounded at size - 1, so at least one byte is left for snprintf, which cuts the
    // text to fit. With size 10 and 8 characters used, appending "xyz" writes only "x" and a
    // terminator.
    std::size_t used = strnlen(message, size - 1);
    std::snprintf(message + used, size - used, "%s", text);
}

}  // namespace

// SQL_SUCCESS returns at once and leaves the message as it is. Any other code writes the label,
// the outcome and up to nine diagnostic records into the message. It returns true for
// SQL_SUCCESS_WITH_INFO, or for a failure whose records include state 22005, 22008 or NA000.
bool DefaultTest::check(SQLRETURN code, SQLHANDLE handle, char *message, std::size_t size,
                        const char *label, SQLSMALLINT handleType)
{
    if (code == SQL_SUCCESS)
        return true;
    std::string text = label;
    text += code == SQL_SUCCESS_WITH_INFO ? " succeeded with information" : " failed";
    bool tolerated = false;
    // A null handle, as passed for environment allocation and the frees, has no records to read.
    if (handle) {
        for (SQLSMALLINT record = 1; record <= 9; ++record) {
            SQLCHAR state[128] = {0}, recordText[512] = {0};
            SQLINTEGER native = 0;
            SQLSMALLINT length = 0;
            SQLRETURN read = SQLGetDiagRec(handleType, handle, record, state, &native, recordText,
                                           511, &length);
            // An error or SQL_NO_DATA from the read ends the list of records.
            if (read < 0 || read == SQL_NO_DATA)
                break;
            char entry[1024];
            std::snprintf(entry, sizeof entry, "\n%s (%s) %d", (char *)state, (char *)recordText,
                          (int)native);
            text += entry;
            const char *s = (const char *)state;
            if (!std::strcmp(s, "22005") || !std::strcmp(s, "22008") || !std::strcmp(s, "NA000"))
                tolerated = true;
        }
    }
    // The message is overwritten, not appended to, so only the latest reported call remains in it,
    // cut to at most 2048 bytes.
    std::snprintf(message, std::min<std::size_t>(size, 2048), "\n%s\n", text.c_str());
    return code == SQL_SUCCESS_WITH_INFO || tolerated;
}

bool DefaultTest::run(const char *dataSourceName, char *message, std::size_t size)
{
    // Zeroing the message makes appendText start from an empty text.
    std::memset(message, 0, size);
    char connection[2048];
    // snprintf returns the full length it wanted, so anything above 2046 means the 2048-byte
    // buffer cut the connection string.
    int length = std::snprintf(connection, sizeof connection, "DSN=%s;", dataSourceName);
    if (length < 0 || length > 2046) {
        appendText(message, size, "\nThe data source name is too long\n");
        return false;
    }
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLHSTMT stmt = nullptr;
    if (!check(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), nullptr, message, size,
               "SQLAllocHandle(ENV)", 0) ||
        !check(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0), env,
               message, size, "SQLSetEnvAttr(ODBC_VERSION)", SQL_HANDLE_ENV) ||
        !check(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), env, message, size,
               "SQLAllocHandle(DBC)", SQL_HANDLE_ENV))
        return false;
    SQLCHAR completed[2048];
    SQLSMALLINT completedLength = 0;
    if (!check(SQLDriverConnect(dbc, nullptr, (SQLCHAR *)connection, SQL_NTS, completed, 2047,
                                &completedLength, SQL_DRIVER_NOPROMPT),
               dbc, message, size, "SQLDriverConnect", SQL_HANDLE_DBC))
        return false;
    // Clears any informational message from the steps before, so a successful connection leaves
    // only the report.
    std::memset(message, 0, size);

    char company[100] = {0}, name[100] = {0}, packages[100] = {0};
    SQLLEN indicator = 0;
    // Columns are bound after the execute and before the first fetch. All three columns share one
    // indicator.
    if (!check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), dbc, message, size,
               "SQLAllocHandle(STMT)", SQL_HANDLE_DBC) ||
        !check(SQLPrepare(stmt, (SQLCHAR *)"select * from kkorg610 where company_nr=0", SQL_NTS),
               stmt, message, size, "SQLPrepare", SQL_HANDLE_STMT) ||
        !check(SQLExecute(stmt), stmt, message, size, "SQLExecute", SQL_HANDLE_STMT) ||
        !check(SQLBindCol(stmt, 1, SQL_C_CHAR, company, 99, &indicator), stmt, message, size,
               "SQLBindCol", SQL_HANDLE_STMT) ||
        !check(SQLBindCol(stmt, 2, SQL_C_CHAR, name, 99, &indicator), stmt, message, size,
               "SQLBindCol", SQL_HANDLE_STMT) ||
        !check(SQLBindCol(stmt, 5, SQL_C_CHAR, packages, 99, &indicator), stmt, message, size,
               "SQLBindCol", SQL_HANDLE_STMT))
        return false;
    appendText(message, size, "\nConnection succesful\n\n");

    // The fetch comes before the count test, so a table of five rows is fetched four times and
    // three rows are reported.
    int reported = 0;
    for (;;) {
        SQLRETURN code = SQLFetch(stmt);
        if (code != SQL_SUCCESS && code != SQL_SUCCESS_WITH_INFO)
            break;
        if (reported == 3)
            break;
        char block[400];
        std::snprintf(block, sizeof block, "company = %s\nname=%s\npackage combination=%s\n\n",
                      company, name, packages);
        appendText(message, size, block);
        ++reported;
    }
    // The handles are released from the statement out to the environment. The && chain stops at
    // the first check that fails, and the handles after it are not released.
    return check(SQLFreeHandle(SQL_HANDLE_STMT, stmt), nullptr, message, size,
                 "SQLFreeHandle(STMT)", 0) &&
           check(SQLDisconnect(dbc), dbc, message, size, "SQLDisconnect", SQL_HANDLE_DBC) &&
           check(SQLFreeHandle(SQL_HANDLE_DBC, dbc), nullptr, message, size,
                 "SQLFreeHandle(connection)", 0) &&
           check(SQLFreeHandle(SQL_HANDLE_ENV, env), nullptr, message, size, "SQLFreeHandle(env)",
                 0);
}
