// The test battery: connecting in two ways, the driver information, catalog
// functions, queries, parameterised queries, block fetches with column-wise
// and row-wise binding, forty threads on one connection, and an error case.
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "CountedString.h"
#include "DriverTest.h"
#include "Print.h"

// Runs the tests in a fixed order and stops at the first one that returns false, so the later
// tests are skipped. testConnect opens and closes its own connections, and connect then opens the
// options-based connection and allocates the statement. Two later groups first call
// allocateStatement, which puts a new handle into the statement member. A failure with a tolerated
// state returns true from checkResult, so the tests can continue after an error has been counted.
bool DriverTest::runTests()
{
    if (!testConnect() || !connect() || !testInfo() || !testMetaData() || !testQueries() ||
        !testParameterQueries() || !testExtendedFetch1())
        return false;
    if (!allocateStatement() || !testExtendedFetch2())
        return false;
    if (!allocateStatement() || !testMultithreaded() || !testErrors())
        return false;
    return disconnect();
}

// Connects twice, first through SQLDriverConnect with only "DSN=name" and then through SQLConnect
// with an empty user and password. It disconnects after each, so connect() later finds the
// connection closed. The completed-string buffer holds 2048 bytes, and 2047 is passed as its
// length.
bool DriverTest::testConnect()
{
    std::printf("Test Connect: ");
    CountedString text("DSN=");
    text.append(dataSourceName);
    SQLCHAR completed[2048];
    SQLSMALLINT length = 0;
    if (!checkResult(SQLDriverConnect(connection, nullptr, (SQLCHAR *)text.c_str(), SQL_NTS,
                                      completed, 2047, &length, SQL_DRIVER_NOPROMPT),
                     connection, "SQLDriverConnect", SQL_HANDLE_DBC))
        return false;
    if (!checkResult(SQLDisconnect(connection), connection, "SQLDisconnect", SQL_HANDLE_DBC))
        return false;
    if (!checkResult(SQLConnect(connection, (SQLCHAR *)dataSourceName, SQL_NTS, (SQLCHAR *)"", 0,
                                (SQLCHAR *)"", 0),
                     connection, "SQLConnect", SQL_HANDLE_DBC))
        return false;
    if (!checkResult(SQLDisconnect(connection), connection, "SQLDisconnect", SQL_HANDLE_DBC))
        return false;
    std::printf("OK\n");
    return true;
}

// Runs the call and checks its result on the statement member, then prints the result set and
// compares the number of rows printed with the rule. For example, Rows::atLeast with rows 3 and 2
// rows fetched is wrong. A count mismatch prints the mismatch text, whose %d receives the count,
// and adds an error, but it still returns true, so the battery goes on. Only a failed call that is
// not tolerated returns false. A rule other than exactly or atLeast checks no count.
bool DriverTest::step(const char *heading, const char *label,
                      const std::function<SQLRETURN()> &call, Rows rule, int rows,
                      const char *mismatch)
{
    if (display)
        std::printf("%s", heading);
    if (!checkResult(call(), statement, label, SQL_HANDLE_STMT))
        return false;
    Print print(*this, statement);
    int fetched = print.printResult(true);
    bool wrong = (rule == Rows::exactly && fetched != rows) ||
                 (rule == Rows::atLeast && fetched < rows);
    if (wrong) {
        std::printf(mismatch, fetched);
        ++errors;
    }
    return true;
}

namespace {

// The ODBC functions take non-const SQLCHAR pointers, so string literals are cast here before they
// are passed.
SQLCHAR *text(const char *value)
{
    return (SQLCHAR *)value;
}

}  // namespace

bool DriverTest::testMetaData()
{
    std::printf("Test MetaData: ");
    // The handle is copied so that the lambdas capture the handle value instead of this.
    SQLHSTMT s = statement;
    // Each helper returns a lambda holding the handle and the table name pointers, which point to
    // string literals. Empty strings are passed for catalog and schema, and "%" asks for every
    // column.
    auto columns = [s](const char *table) {
        return [s, table] {
            return SQLColumns(s, text(""), SQL_NTS, text(""), SQL_NTS, text(table), SQL_NTS,
                              text("%"), SQL_NTS);
        };
    };
    auto primaryKeys = [s](const char *table) {
        return [s, table] {
            return SQLPrimaryKeys(s, text(""), SQL_NTS, text(""), SQL_NTS, text(table), SQL_NTS);
        };
    };
    // The first name is the table holding the primary key and the second the table holding the
    // foreign key. An empty name leaves that side open, which gives the export, import and
    // crossref cases named in the headings.
    auto foreignKeys = [s](const char *primary, const char *foreign) {
        return [s, primary, foreign] {
            return SQLForeignKeys(s, text(""), SQL_NTS, text(""), SQL_NTS, text(primary), SQL_NTS,
                                  text(""), SQL_NTS, text(""), SQL_NTS, text(foreign), SQL_NTS);
        };
    };
    // One format is shared by the three steps that expect no rows.
    const char noRows[] = "Error: SQLForeignKeys should not return any rows (%d)\n";
    // The && chain stops at the first step whose call fails in a way that is not tolerated.
    bool passed =
        step("\nSQLGetTypeInfo(SQL_ALL_TYPES)", "SQLGetTypeInfo",
             [s] { return SQLGetTypeInfo(s, SQL_ALL_TYPES); }) &&
        step("\nSQLGetTypeInfo(SQL_INTEGER) ", "SQLGetTypeInfo",
             [s] { return SQLGetTypeInfo(s, SQL_INTEGER); }, Rows::exactly, 1,
             "Error: SQLGetTypeInfo should return 1 row (%d)\n") &&
        step("\nSQLTables(ww%)", "SQLTables(ww%)",
             [s] {
                 // "ww%" matches table names that begin with ww. The type filter is the quoted
                 // text 'TABLE'.
                 return SQLTables(s, text(""), SQL_NTS, text(""), SQL_NTS, text("ww%"), SQL_NTS,
                                  text("'TABLE'"), SQL_NTS);
             },
             Rows::atLeast, 3, "Error: SQLTables should return at least 3 rows (%d)\n") &&
        step("\nSQLColumns(wwplm310)", "SQLColumns(wwplm310)", columns("wwplm310")) &&
        step("\nSQLColumns(wwplm320)", "SQLColumns(wwplm320)", columns("wwplm320")) &&
        step("\nSQLColumns(wwplm330)", "SQLColumns(wwplm330)", columns("wwplm330")) &&
        step("\nSQLPrimaryKeys(wwplm310)", "SQLPrimaryKeys(wwplm310)", primaryKeys("wwplm310"),
             Rows::exactly, 2, "Error: SQLPrimaryKeys should return 2 rows (%d)\n") &&
        step("\nSQLPrimaryKeys(wwplm320)", "SQLPrimaryKeys(wwplm320)", primaryKeys("wwplm320"),
             Rows::exactly, 4, "Error: SQLPrimaryKeys should return 4 rows (%d)\n") &&
        step("\nSQLPrimaryKeys(wwplm330)", "SQLPrimaryKeys(wwplm330)", primaryKeys("wwplm330"),
             Rows::exactly, 2, "Error: SQLPrimaryKeys should return 2 rows (%d)\n") &&
        step("\nSQLForeignKeys(references to wwplm310 = export)", "SQLForeignKeys(export)",
             foreignKeys("wwplm310", "")) &&
        step("\nSQLForeignKeys(references from wwplm320 = import)", "SQLForeignKeys(import)",
             foreignKeys("", "wwplm320")) &&
        step("\nSQLForeignKeys(references from wwplm320 to wwplm310 = crossref)",
             "SQLForeignKeys(crossref)", foreignKeys("wwplm310", "wwplm320")) &&
        step("\nSQLForeignKeys(no references from wwplm310 = import)", "SQLForeignKeys(import)",
             foreignKeys("", "wwplm310"), Rows::exactly, 0, noRows) &&
        step("\nSQLForeignKeys(no references to wwplm320 = export)", "SQLForeignKeys(export)",
             foreignKeys("wwplm320", ""), Rows::exactly, 0, noRows) &&
        step("\nSQLForeignKeys(no references from wwplm310 to wwplm320 = crossref)",
             "SQLForeignKeys(crossref)", foreignKeys("wwplm320", "wwplm310"), Rows::exactly, 0,
             noRows);
    if (!passed)
        return false;
    std::printf("OK\n");
    return true;
}

bool DriverTest::testQueries()
{
    std::printf("Test Queries: ");
    SQLHSTMT s = statement;
    // The first query runs once through prepare and execute, and then again below through
    // SQLExecDirect. No row counts are checked here.
    const char first[] = "select * from wwplm310 where company_nr=0";
    if (display)
        std::printf("\nPrepare+Execute(%s)", first);
    if (!checkResult(SQLPrepare(s, text(first), SQL_NTS), s, "SQLPrepare", SQL_HANDLE_STMT))
        return false;
    if (!step("", "SQLExecute", [s] { return SQLExecute(s); }))
        return false;
    const char *const queries[] = {
        "select * from wwplm310 where company_nr=0",
        "select * from wwplm320 where company_nr=0",
        "select * from wwplm330 where company_nr=0",
        "select * from wwplm320 where bdat < DATE '1970-01-01' and company_nr=0",
        "select yyord440.orno, yyord440.odat Order_Date, yyord440.ddat, yyord440.prdt, "
        "yyord440.company_nr, yyord440.ddat - yyord440.odat datetime_diff from yyord440 as set "
        "with 10 rows",
        "select * from kkorg620 where user='demo' and company_nr=0",
        "select * from zzgds051 where item='         CLOTH'",
        "select item,text_content(txta),txta from zzgds051 where item='         CLOTH'",
        "select user,utyp,enum_description(utyp),uico,enum_description(uico) from kkorg620 where "
        "user='demo' and company_nr=0",
        "select user as U,utyp as T,enum_description(utyp) as E from kkorg620 where user='demo' "
        "and company_nr=0",
    };
    for (const char *query : queries) {
        // The heading string lives until step returns, so its c_str pointer stays valid for the
        // call.
        std::string heading = std::string("\nExecDirect(") + query + ")";
        if (!step(heading.c_str(), "SQLExecDirect",
                  [s, query] { return SQLExecDirect(s, text(query), SQL_NTS); }))
            return false;
    }
    std::printf("OK\n");
    return true;
}

bool DriverTest::testParameterQueries()
{
    std::printf("Test Parameter Queries: ");
    SQLHSTMT s = statement;
    // The driver is given the addresses of these locals and reads them at each SQLExecute.
    // Changing a value between executes therefore changes the parameter, and the buffers must
    // outlive every execute below.
    SQLSMALLINT streetCode = 0, streetNumber = 0;
    // The zero indicators are not SQL_NULL_DATA, so the values are used. SQL_NTS marks streetName
    // as a text that ends with a terminator.
    SQLLEN codeIndicator = 0, numberIndicator = 0, nameIndicator = SQL_NTS;
    char streetName[1024] = {0};
    auto execute = [s] { return SQLExecute(s); };
    // The lambda captures by reference, which lets it read display and call checkResult through
    // this.
    auto prepare = [&](const char *query) {
        if (display)
            std::printf("\nPrepare+Bind+Execute(%s)", query);
        return checkResult(SQLPrepare(s, text(query), SQL_NTS), s, "SQLPrepare",
                           SQL_HANDLE_STMT);
    };
    auto bindShort = [&](SQLUSMALLINT number, SQLSMALLINT *value, SQLLEN *indicator) {
        return checkResult(SQLBindParameter(s, number, SQL_PARAM_INPUT, SQL_C_SSHORT, SQL_INTEGER,
                                            0, 0, value, 0, indicator),
                           s, "SQLBindParameter", SQL_HANDLE_STMT);
    };

    if (!prepare("select * from wwplm310 where wwplm310.strc = ? and company_nr=0") ||
        !bindShort(1, &streetCode, &codeIndicator))
        return false;
    // Only streetCode changes between executes. On the second pass it is 5, and the heading reads
    // "Parameter wwplm310.strc = 5)".
    for (SQLSMALLINT code : {3, 5, 7}) {
        streetCode = code;
        char heading[64];
        std::snprintf(heading, sizeof heading, "\nParameter wwplm310.strc = %d)", code);
        if (!step(heading, "SQLExecute", execute))
            return false;
    }

    // The second query is prepared with two markers, and both are bound.
    if (!prepare("select * from wwplm310 where wwplm310.strc = ? or wwplm310.numb = ? and "
                 "company_nr=0") ||
        !bindShort(1, &streetCode, &codeIndicator) ||
        !bindShort(2, &streetNumber, &numberIndicator))
        return false;
    // The values are set after binding and before the execute, which is when the driver reads
    // them.
    streetCode = 3;
    streetNumber = 5;
    char heading[64];
    std::snprintf(heading, sizeof heading, "\nParameters strc = %d or numb = %d)", 3, 5);
    if (!step(heading, "SQLExecute", execute))
        return false;

    // The text parameter is bound with column size 100, and its buffer holds 1024 bytes.
    if (!prepare("select * from wwplm310 where wwplm310.stre = ? and company_nr=0") ||
        !checkResult(SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 100, 0,
                                      streetName, 0, &nameIndicator),
                     s, "SQLBindParameter", SQL_HANDLE_STMT))
        return false;
    for (const char *name : {"4", "6"}) {
        // Writes the new text into the bound buffer itself, with its terminator, for the next
        // execute.
        std::snprintf(streetName, sizeof streetName, "%s", name);
        std::snprintf(heading, sizeof heading, "\nParameter wwplm310.stre = %s)", name);
        if (!step(heading, "SQLExecute", execute))
            return false;
    }
    std::printf("OK\n");
    return true;
}

bool DriverTest::testMultithreaded()
{
    std::printf("Test Multithreaded: ");
    // Flushing first makes the heading appear before any output from the threads.
    std::fflush(stdout);
    std::vector<std::thread> threads;
    for (int i = 0; i < 40; ++i) {
        try {
            // All forty threads share the one connection. Each thread allocates its own statement
            // in threadMain.
            threads.emplace_back([this] { threadMain(); });
        } catch (const std::system_error &) {
            std::printf("Failed to create thread %d\n", i);
            // Threads already started are joined before the early return, because destroying a
            // joinable std::thread calls std::terminate.
            for (std::thread &thread : threads)
                thread.join();
            return false;
        }
    }
    // The result is true once every thread has ended. Query failures inside the threads show only
    // in the error count.
    for (std::thread &thread : threads)
        thread.join();
    std::printf("OK\n");
    return true;
}

void DriverTest::threadMain()
{
    // The Linux thread id is fetched only to label the displayed output.
    auto id = (long)syscall(SYS_gettid);
    if (display)
        std::printf("started thread %ld\n", id);
    SQLHSTMT own = nullptr;
    // A failed allocation is reported on the connection handle, since no statement exists yet.
    if (!checkResult(SQLAllocHandle(SQL_HANDLE_STMT, connection, &own), connection,
                     "SQLAllocHandle(STMT)", SQL_HANDLE_DBC))
        return;
    const char query[] = "select * from wwplm310 where company_nr=0";
    if (checkResult(SQLPrepare(own, text(query), SQL_NTS), own, "SQLPrepare", SQL_HANDLE_STMT) &&
        checkResult(SQLExecute(own), own, "SQLExecute", SQL_HANDLE_STMT)) {
        Print print(*this, own);
        print.printResult(true);
    }
    // The handle is freed whether or not the prepare and execute succeeded.
    SQLFreeHandle(SQL_HANDLE_STMT, own);
    if (display)
        std::printf("finished thread %ld\n", id);
}

bool DriverTest::testErrors()
{
    std::printf("Test Errors: ");
    if (display)
        std::printf("\nTest unknown table ");
    // checkFailure treats a success as an error and requires at least one diagnostic record from
    // the failure.
    if (!checkFailure(SQLExecDirect(statement, text("select * from xyzzy"), SQL_NTS), statement,
                      "SQLExecDirect", SQL_HANDLE_STMT))
        return false;
    std::printf("OK\n");
    return true;
}
