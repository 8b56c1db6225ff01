/*
 * Holds the parts of the driver test outside the battery: parameter value storage, setup and
 * teardown of ODBC handles, error reporting and the interactive query runner. The constructor
 * allocates the environment and the connection handle. connect opens the connection from the
 * options and allocates the shared statement, and disconnect and the destructor release the
 * handles again. checkResult and checkFailure read diagnostics through readDiagnostics, print them
 * and raise the shared error count. runQuery prepares, binds and executes one query repeatCount
 * times. Values for missing parameters are read from standard input and kept in the ParameterList,
 * so later runs reuse them.
 */
#include "DriverTest.h"

#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CountedString.h"
#include "Print.h"

// --- parameter values -------------------------------------------------------

bool ParameterList::add(const char *text)
{
    // The call fails when the list is full or the copy cannot be allocated. In both cases the list
    // is unchanged.
    if (valueCount >= capacity)
        return false;
    size_t length = std::strlen(text);
    auto *copy = static_cast<char *>(std::malloc(length + 2));
    if (!copy)
        return false;
    std::memcpy(copy, text, length + 1);
    // A slot may still hold a value from an earlier fill, so that value is freed first. allocated
    // records the highest slot ever filled, so destroy reaches every copy.
    if (values[valueCount])
        std::free(values[valueCount]);
    values[valueCount++] = copy;
    if (allocated < valueCount)
        allocated = valueCount;
    return true;
}

void ParameterList::destroy()
{
    // Each slot up to allocated is freed, not only those below valueCount.
    for (int i = 0; i < allocated; ++i) {
        std::free(values[i]);
        values[i] = nullptr;
    }
    allocated = valueCount = 0;
}

// --- the runner -------------------------------------------------------------

namespace {

// These are the same three states that DefaultTest::check lets pass.
bool isTolerated(const char *state)
{
    return std::strcmp(state, "22005") == 0 || std::strcmp(state, "22008") == 0 ||
           std::strcmp(state, "NA000") == 0;
}

double secondsSince(const timeval &start, const timeval &end)
{
    // Microseconds are cut to whole milliseconds before the subtraction. From 1.999500 s to
    // 2.000400 s this gives 1 + (0 - 999) / 1000 = 0.001 s.
    return (double)(end.tv_sec - start.tv_sec) +
           (double)(end.tv_usec / 1000 - start.tv_usec / 1000) / 1000.0;
}

}  // namespace

DriverTest::DriverTest(const char *dataSourceName, const ConnectionOptions &options, bool display,
                       int repeatCount, int odbcVersion)
    : dataSourceName(dataSourceName), display(display), repeatCount(repeatCount),
      options(options), odbcVersion(odbcVersion)
{
    // Without an environment, environment is set to null and nothing else is allocated. The call
    // passes a null handle because there is no handle to read diagnostics from.
    if (!checkResult(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment), nullptr,
                     "SQLAllocHandle(ENV)", 0)) {
        environment = nullptr;
        return;
    }
    // 2 selects ODBC 2 and 3 selects ODBC 3. Any other value selects ODBC 3.80.
    SQLULEN version = odbcVersion == 2   ? SQL_OV_ODBC2
                      : odbcVersion == 3 ? SQL_OV_ODBC3
                                         : SQL_OV_ODBC3_80;
    if (!checkResult(SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)version,
                                   SQL_IS_UINTEGER),
                     environment, "SQLSetEnvAttr(ODBC_VERSION)", SQL_HANDLE_ENV))
        return;
    if (!checkResult(SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection), environment,
                     "SQLAllocHandle(DBC)", SQL_HANDLE_ENV))
        connection = nullptr;
}

DriverTest::~DriverTest()
{
    // Handles are freed child first: statement, then connection, then environment.
    if (statement)
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
    if (connection) {
        // A connection that is still open cannot be freed.
        SQLDisconnect(connection);
        SQLFreeHandle(SQL_HANDLE_DBC, connection);
    }
    if (environment)
        SQLFreeHandle(SQL_HANDLE_ENV, environment);
}

int DriverTest::readDiagnostics(SQLHANDLE handle, SQLSMALLINT handleType, CountedString &message,
                                bool &tolerated)
{
    int read = 0;
    // Reads at most nine records and appends each one as "\nSTATE (text) native". tolerated is
    // only ever set, never cleared, and the count of records read is returned.
    for (SQLSMALLINT record = 1; record <= 9; ++record) {
        SQLCHAR state[128] = {0}, text[512] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN code =
            SQLGetDiagRec(handleType, handle, record, state, &native, text, 511, &length);
        if (code < 0 || code == SQL_NO_DATA)
            break;
        char entry[1024];
        std::snprintf(entry, sizeof entry, "\n%s (%s) %d", (char *)state, (char *)text,
                      (int)native);
        message.append(entry);
        if (isTolerated((char *)state))
            tolerated = true;
        ++read;
    }
    return read;
}

bool DriverTest::checkResult(SQLRETURN code, SQLHANDLE handle, const char *label,
                             SQLSMALLINT handleType)
{
    // SQL_SUCCESS_WITH_INFO passes silently here, unlike in DefaultTest::check.
    if (code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO)
        return true;
    CountedString message(label);
    message.append(" failed");
    bool tolerated = false;
    if (handle)
        readDiagnostics(handle, handleType, message, tolerated);
    // Every failure is printed and counted, even a tolerated one. For a tolerated failure the
    // function still returns true, so the caller carries on.
    ++errors;
    std::printf("\n%s\n", message.c_str());
    return tolerated;
}

bool DriverTest::checkFailure(SQLRETURN code, SQLHANDLE handle, const char *label,
                              SQLSMALLINT handleType)
{
    // A success on a call that was meant to fail is itself an error.
    if (code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO) {
        std::printf("\n%s should have failed\n", label);
        ++errors;
        return false;
    }
    CountedString message(label);
    message.append(" failed as expected");
    bool tolerated = false;
    // A failure that leaves no diagnostic record is counted as an error, because the error path
    // itself was under test.
    if (!handle || readDiagnostics(handle, handleType, message, tolerated) == 0) {
        std::printf("\n%s has failed, but no diagnostic record available\n", label);
        ++errors;
        return false;
    }
    if (display)
        std::printf("\n%s\n", message.c_str());
    return true;
}

bool DriverTest::connect()
{
    // An allocated statement means the connection is already open, so the call reports success
    // without reconnecting.
    if (statement)
        return true;
    // Each absent option is written into the string as the text "(null)".
    auto value = [](const char *text) { return text ? text : "(null)"; };
    const ConnectionOptions &o = options;
    char text[2048];
    int length = std::snprintf(
        text, sizeof text,
        "DSN=%s;ZEV_PROTOCOL=%s;ZEV_PORT=%s;ZEV_HOSTNAME=%s;ZEV=%s;ZEV_OSUSER=%s;"
        "ZEV_OSPASSWORD=%s;KEY_STORE=%s;KEY_STORE_PASSPHRASE=%s;TRUST_STORE=%s;"
        "TRUST_STORE_PASSPHRASE=%s;ZEV_IDENTITY2=%s;ZEV_TENANT=%s;PROPERTIES=%s",
        dataSourceName, value(o.protocol), value(o.port), value(o.hostName),
        value(o.serverEnvironment), value(o.osUser), value(o.osPassword), value(o.keyStore),
        value(o.keyStorePassphrase), value(o.trustStore), value(o.trustStorePassphrase),
        value(o.identity2), value(o.tenant), value(o.properties));
    if (length < 0 || length > 2046) {
        // A cut string would connect with some values missing.
        std::printf("\nThe connection string is longer than 2046 characters\n");
        ++errors;
        return false;
    }
    SQLCHAR completed[2048];
    SQLSMALLINT completedLength = 0;
    SQLRETURN code = SQLDriverConnect(connection, nullptr, (SQLCHAR *)text, SQL_NTS, completed,
                                      2047, &completedLength, SQL_DRIVER_NOPROMPT);
    if (!checkResult(code, connection, "SQLDriverConnect", SQL_HANDLE_DBC))
        return false;
    // The statement member is set only if this allocation succeeds.
    return allocateStatement();
}

bool DriverTest::allocateStatement()
{
    SQLHSTMT made = nullptr;
    if (!checkResult(SQLAllocHandle(SQL_HANDLE_STMT, connection, &made), connection,
                     "SQLAllocHandle(STMT)", SQL_HANDLE_DBC))
        return false;
    // The member is replaced only after a successful allocation.
    statement = made;
    return true;
}

bool DriverTest::disconnect()
{
    // Without a statement there is nothing to close, and the call returns true.
    if (!statement)
        return true;
    if (!checkResult(SQLFreeHandle(SQL_HANDLE_STMT, statement), nullptr, "SQLFreeHandle(STMT)",
                     0))
        return false;
    statement = nullptr;
    if (!checkResult(SQLDisconnect(connection), connection, "SQLDisconnect", SQL_HANDLE_DBC))
        return false;
    SQLFreeHandle(SQL_HANDLE_DBC, connection);
    // Clearing the handle stops the destructor from freeing the connection a second time.
    connection = nullptr;
    return true;
}

void DriverTest::runQuery(const char *query, ParameterList &parameters)
{
    std::printf("Execute Query: %s\n", query);
    if (!connect())
        return;
    Print print(*this, statement);
    int rows = 0;
    timeval start, finish;
    gettimeofday(&start, nullptr);
    // finish starts equal to start, so a repeatCount of 0 reports 0 rows in 0 seconds.
    finish = start;
    for (int i = 1; i <= repeatCount; ++i) {
        timeval begin;
        gettimeofday(&begin, nullptr);
        // Each repetition prepares and binds again. The parameter values are already in the list
        // after the first run, so later runs do not prompt.
        if (!checkResult(SQLPrepare(statement, (SQLCHAR *)query, SQL_NTS), statement,
                         "SQLPrepare", SQL_HANDLE_STMT))
            return;
        if (bindParameters(parameters) == -1)
            return;
        if (!checkResult(SQLExecute(statement), statement, "SQLExecute", SQL_HANDLE_STMT))
            return;
        rows = print.printResult(false);
        gettimeofday(&finish, nullptr);
        if (repeatCount > 1)
            std::printf("%d;%d;%6.3f\n", i, rows, secondsSince(begin, finish));
    }
    // The total covers the time from the first start to the last finish. rows holds the count from
    // the last run.
    double seconds = secondsSince(start, finish);
    if (repeatCount < 2)
        std::printf("Query returns %d rows in %6.3f seconds.\n", rows, seconds);
    else
        std::printf("Query returns %d x %d rows in %6.3f seconds.\n", repeatCount, rows, seconds);
    disconnect();
}

int DriverTest::bindParameters(ParameterList &parameters)
{
    SQLSMALLINT count = 0;
    if (!checkResult(SQLNumParams(statement, &count), statement, "SQLNumParams",
                     SQL_HANDLE_STMT))
        return -1;
    // Parameters are bound in order 1 to count, and the first failure stops the binding.
    for (int number = 1; number <= count; ++number)
        if (bindParameter(parameters, number) == -1)
            return -1;
    return 0;
}

int DriverTest::bindParameter(ParameterList &parameters, int number)
{
    // Prompts until the list holds at least number values. Because bindParameters goes in order,
    // each call asks for at most one new value.
    while (parameters.count() < number) {
        std::printf("Enter value for parameter number %d: ", parameters.count() + 1);
        std::fflush(stdout);
        char value[2000];
        if (!std::fgets(value, sizeof value, stdin)) {
            std::printf("\nNo value for parameter number %d\n", parameters.count() + 1);
            ++errors;
            return -1;
        }
        // fgets keeps the newline, and strcspn finds it so that it can be cut.
        value[std::strcspn(value, "\n")] = 0;
        if (!parameters.add(value)) {
            std::printf("\nNo room for the value of parameter number %d\n",
                        parameters.count() + 1);
            ++errors;
            return -1;
        }
    }
    char *value = parameters.get(number);
    std::printf("Value for parameter number %d: %s\n", number, value);
    // A null length pointer tells the driver that the value ends with a terminator. The bound
    // pointer belongs to the list, which must outlive the execute.
    SQLRETURN code = SQLBindParameter(statement, (SQLUSMALLINT)number, SQL_PARAM_INPUT,
                                      SQL_C_CHAR, SQL_CHAR, std::strlen(value), 0, value, 0,
                                      nullptr);
    return checkResult(code, statement, "SQLBindParameter", SQL_HANDLE_STMT) ? 0 : -1;
}
