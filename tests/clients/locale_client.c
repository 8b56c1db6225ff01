/* A C program as most are written: it never calls setlocale, so it runs in
 * the C locale whatever LANG says, and formats and parses numbers with a
 * decimal point. Connecting through unixODBC must leave it so, and its UTF-8
 * text must travel whole as SQL_C_CHAR. Run under a German LANG with the
 * driver's private data source QvDemo (scripts/with-demo-dsn). */
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int passed, failed;

static void check(int ok, const char *what)
{
    if (ok) {
        passed++;
    } else {
        failed++;
        printf("FAIL: %s\n", what);
    }
}

static void report(SQLSMALLINT type, SQLHANDLE handle, const char *call)
{
    SQLCHAR state[6] = "", text[512] = "";
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof text, &length);
    printf("FAIL: %s: %s %s\n", call, state, text);
    failed++;
}

/* What the locale decides for the program: its name, a number printed and a
 * number read. */
struct Formatting {
    char locale[512];
    char printed[32];
    double read;
};

static void readFormatting(struct Formatting *f)
{
    const char *name = setlocale(LC_ALL, NULL);
    snprintf(f->locale, sizeof f->locale, "%s", name ? name : "(none)");
    snprintf(f->printed, sizeof f->printed, "%.2f", 3.14);
    f->read = strtod("2.5", NULL);
}

int main(void)
{
    struct Formatting before, after;
    readFormatting(&before);

    SQLHENV env;
    SQLHDBC dbc;
    SQLHSTMT stmt;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    SQLRETURN rc = SQLDriverConnect(dbc, NULL, (SQLCHAR *)"DSN=QvDemo", SQL_NTS, NULL, 0, NULL,
                                    SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        report(SQL_HANDLE_DBC, dbc, "SQLDriverConnect");
        return 1;
    }

    readFormatting(&after);
    printf("locale before connecting: %s, after: %s\n", before.locale, after.locale);
    check(strcmp(before.locale, after.locale) == 0, "the locale is the same after connecting");
    check(strcmp(after.printed, "3.14") == 0, "printf(\"%.2f\", 3.14) prints 3.14 after connecting");
    check(after.read == 2.5, "strtod(\"2.5\") reads 2.5 after connecting");

    /* UTF-8 text as SQL_C_CHAR in the C locale: stored as the characters it
     * holds, read back as the same bytes. */
    const char text[] = "h\xc3\xa9llo \xe2\x98\x83 \xf0\x9f\x98\x80";
    const SQLWCHAR stored[] = {'h', 0xE9, 'l', 'l', 'o', ' ', 0x2603, ' ', 0xD83D, 0xDE00};
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    SQLExecDirect(stmt, (SQLCHAR *)"create table locale_client (t varchar(40))", SQL_NTS);
    SQLLEN length = SQL_NTS;
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 40, 0, (SQLPOINTER)text,
                     sizeof text, &length);
    rc = SQLExecDirect(stmt, (SQLCHAR *)"insert into locale_client values (?)", SQL_NTS);
    if (!SQL_SUCCEEDED(rc))
        report(SQL_HANDLE_STMT, stmt, "insert");
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);

    rc = SQLExecDirect(stmt, (SQLCHAR *)"select t, t from locale_client", SQL_NTS);
    if (!SQL_SUCCEEDED(rc) || !SQL_SUCCEEDED(SQLFetch(stmt))) {
        report(SQL_HANDLE_STMT, stmt, "select");
    } else {
        char narrow[64] = "";
        SQLWCHAR wide[64] = {0};
        SQLLEN narrowLength = 0, wideLength = 0;
        SQLGetData(stmt, 1, SQL_C_CHAR, narrow, sizeof narrow, &narrowLength);
        SQLGetData(stmt, 2, SQL_C_WCHAR, wide, sizeof wide, &wideLength);
        check(strcmp(narrow, text) == 0, "UTF-8 text reads back as written");
        check(narrowLength == (SQLLEN)strlen(text), "its length counts its bytes");
        check(wideLength == (SQLLEN)sizeof stored && memcmp(wide, stored, sizeof stored) == 0,
              "the database holds its characters");
    }
    SQLFreeStmt(stmt, SQL_CLOSE);
    SQLExecDirect(stmt, (SQLCHAR *)"drop table locale_client", SQL_NTS);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);

    printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
