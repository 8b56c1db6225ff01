// The console's test runner: owns the environment, connection and statement
// handles of one run, connects with the console's connection string, checks
// every ODBC return code in one way, runs one query with timing, and runs the
// test battery.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <atomic>
#include <functional>

// Values for parameter markers, in marker order; each stays allocated until
// the list goes, so a bound value outlives every execution.
class ParameterList {
public:
    static constexpr int capacity = 2048;

    ParameterList() = default;
    ParameterList(const ParameterList &) = delete;
    ParameterList &operator=(const ParameterList &) = delete;
    ~ParameterList() { destroy(); }

    void clear() { valueCount = 0; }
    // False when the list is full; the value is then not kept.
    bool add(const char *text);
    int count() const { return valueCount; }
    // Value number n, counted from 1.
    char *get(int n) const { return values[n - 1]; }
    void destroy();

private:
    char *values[capacity] = {};
    int valueCount = 0;
    int allocated = 0;  // values to free, also after clear()
};

// The connection values of the command line, in connection-string order;
// null when not given.
struct ConnectionOptions {
    const char *protocol = nullptr;
    const char *port = nullptr;
    const char *hostName = nullptr;
    const char *serverEnvironment = nullptr;
    const char *osUser = nullptr;
    const char *osPassword = nullptr;
    const char *keyStore = nullptr;
    const char *keyStorePassphrase = nullptr;
    const char *trustStore = nullptr;
    const char *trustStorePassphrase = nullptr;
    const char *identity2 = nullptr;
    const char *tenant = nullptr;
    const char *properties = nullptr;
};

class DriverTest {
public:
    DriverTest(const char *dataSourceName, const ConnectionOptions &options, bool display,
               int repeatCount, int odbcVersion);
    ~DriverTest();
    DriverTest(const DriverTest &) = delete;
    DriverTest &operator=(const DriverTest &) = delete;

    int errorCount() const { return errors.load(); }
    bool isDisplay() const { return display; }

    // True when the caller may go on: the call passed, or failed with a
    // state the console tolerates (22005, 22008, NA000).
    bool checkResult(SQLRETURN code, SQLHANDLE handle, const char *label, SQLSMALLINT handleType);
    // True when the call failed, as it should have.
    bool checkFailure(SQLRETURN code, SQLHANDLE handle, const char *label,
                      SQLSMALLINT handleType);
    // Counts one error that no ODBC call reported.
    void countError() { ++errors; }

    bool connect();
    bool disconnect();

    void runQuery(const char *query, ParameterList &parameters);
    int bindParameters(ParameterList &parameters);
    int bindParameter(ParameterList &parameters, int number);

    // The battery.
    bool runTests();
    bool testConnect();
    bool testInfo();
    bool testMetaData();
    bool testQueries();
    bool testParameterQueries();
    bool testExtendedFetch1();
    bool testExtendedFetch2();
    bool testMultithreaded();
    bool testErrors();

    SQLHDBC connectionHandle() const { return connection; }

private:
    // Reads the handle's diagnostic records 1 to 9 into the message;
    // answers how many it read and whether a tolerated state was among them.
    int readDiagnostics(SQLHANDLE handle, SQLSMALLINT handleType, class CountedString &message,
                        bool &tolerated);
    // One step of a test on the runner's statement: the heading, the call,
    // its check and the result set, whose row count must meet the rule
    // (mismatch is then printed with the count and counted).
    enum class Rows { any, exactly, atLeast };
    bool step(const char *heading, const char *label, const std::function<SQLRETURN()> &call,
              Rows rule = Rows::any, int rows = 0, const char *mismatch = nullptr);
    bool extendedFetch(const char *query);
    void threadMain();
    bool allocateStatement();

    std::atomic<int> errors{0};
    const char *dataSourceName;
    bool display;
    int repeatCount;
    ConnectionOptions options;
    SQLHENV environment = nullptr;
    SQLHDBC connection = nullptr;
    SQLHSTMT statement = nullptr;  // allocated while connected
    int odbcVersion;
};
