/*
 * Tests a data source by calling the driver's own ODBC functions, looked up once by name in the
 * module holding this code, instead of the Driver Manager's. testConnection walks from environment
 * through fetch and back to freeing, passing each return code to checkTestStep, which decides
 * whether to go on and writes the text the user sees. TestHandles releases whatever is still held
 * when a step stops the test; testConnection clears each member as it frees it, so nothing is
 * freed twice. testDialogValues stores the dialog's values under a throwaway name, tests it and
 * removes it.
 */
#include "setup/ConnectionTest.h"

#include <atomic>

#include <sqlext.h>
#include <unistd.h>
#include <sqlucode.h>

#include "connect/DsnAttributes.h"
#include "connect/Installer.h"
#include "platform/Module.h"
#include "setup/SetupDialog.h"

namespace {

// The demo query; its columns 1, 2 and 5 are bound below, so a changed query needs those column
// numbers checked too.
const char16_t testQuery[] = u"select * from kkorg610 where company_nr=0";
// Rows listed after a successful connection.
constexpr int listedRows = 3;
// Characters of a listed column value, terminator included.
constexpr int columnChars = 100;

// The driver's own entry points, found in the driver's module, so that the
// test never reaches the Driver Manager's functions of the same names.
struct DriverEntries {
    decltype(&::SQLAllocHandle) allocHandle;
    decltype(&::SQLSetEnvAttr) setEnvAttr;
    decltype(&::SQLDriverConnectW) driverConnect;
    decltype(&::SQLPrepareW) prepare;
    decltype(&::SQLExecute) execute;
    decltype(&::SQLBindCol) bindCol;
    decltype(&::SQLFetch) fetch;
    decltype(&::SQLFreeHandle) freeHandle;
    decltype(&::SQLDisconnect) disconnect;
    decltype(&::SQLGetDiagRecW) getDiagRec;

    // True only when every lookup found its function; testConnection refuses to start otherwise,
    // since every step calls through these pointers.
    bool complete() const
    {
        return allocHandle && setEnvAttr && driverConnect && prepare && execute && bindCol &&
               fetch && freeHandle && disconnect && getDiagRec;
    }
};

// Asks for the named export of the module that holds testDialogValues, a function defined in this
// file, so the lookup lands in this driver's library; complete() then catches any lookup that came
// back null.
template <class Function>
void find(Function *&target, const char *name)
{
    target = reinterpret_cast<Function *>(
        moduleExportOf(reinterpret_cast<const void *>(&testDialogValues), name));
}

const DriverEntries &driverEntries()
{
    // A function-local static: the lookups run once, on the first call, and later calls share the
    // result.
    static const DriverEntries entries = [] {
        DriverEntries e{};
        find(e.allocHandle, "SQLAllocHandle");
        find(e.setEnvAttr, "SQLSetEnvAttr");
        find(e.driverConnect, "SQLDriverConnectW");
        find(e.prepare, "SQLPrepareW");
        find(e.execute, "SQLExecute");
        find(e.bindCol, "SQLBindCol");
        find(e.fetch, "SQLFetch");
        find(e.freeHandle, "SQLFreeHandle");
        find(e.disconnect, "SQLDisconnect");
        find(e.getDiagRec, "SQLGetDiagRecW");
        return e;
    }();
    return entries;
}

SQLWCHAR *wide(const char16_t *text)
{
    return reinterpret_cast<SQLWCHAR *>(const_cast<char16_t *>(text));
}

std::u16string fromWide(const SQLWCHAR *text)
{
    return std::u16string(reinterpret_cast<const char16_t *>(text));
}

// The digits and minus sign from std::to_string are ASCII, so widening each char gives the same
// text: -42 becomes u"-42".
std::u16string number(long value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

void cut(std::u16string &text)
{
    if (text.size() > ConnectionTest::maxText)
        text.resize(ConnectionTest::maxText);
}

// The handles of one test, released whatever step it stops at.
struct TestHandles {
    const DriverEntries &odbc;
    SQLHENV environment = nullptr;
    SQLHDBC connection = nullptr;
    SQLHSTMT statement = nullptr;
    bool connected = false;

    // Frees child handles before their parents and disconnects before freeing the connection; each
    // member is acted on only while still set, which lets testConnection take over a step by
    // clearing the member.
    ~TestHandles()
    {
        if (statement)
            odbc.freeHandle(SQL_HANDLE_STMT, statement);
        if (connected)
            odbc.disconnect(connection);
        if (connection)
            odbc.freeHandle(SQL_HANDLE_DBC, connection);
        if (environment)
            odbc.freeHandle(SQL_HANDLE_ENV, environment);
    }
};

// A column value as listed: SQL NULL lists as nothing.
std::u16string columnText(const SQLWCHAR *buffer, SQLLEN indicator)
{
    // The buffer was zeroed and bound with its full size, so when the value is not SQL NULL it
    // holds terminated text of at most 99 characters.
    return indicator == SQL_NULL_DATA ? std::u16string() : fromWide(buffer);
}

}  // namespace

bool ConnectionTest::checkTestStep(SQLRETURN code, SQLHANDLE handle, std::u16string &text,
                                   const char16_t *label, SQLSMALLINT handleType)
{
    if (code == SQL_SUCCESS)
        return true;
    std::u16string message = label;
    message += code == SQL_SUCCESS_WITH_INFO ? u" succeeded with information" : u" failed";
    // SQL_SUCCESS_WITH_INFO lets the test go on; any other code stops it unless a record below
    // names one of the conversion states. Example: SQLExecute answering SQL_ERROR with a 22005
    // record still returns true.
    bool passes = code == SQL_SUCCESS_WITH_INFO;
    const DriverEntries &odbc = driverEntries();
    // Reads at most nine records, and none when the handle is null or SQLGetDiagRecW was not
    // found.
    for (SQLSMALLINT record = 1; handle && odbc.getDiagRec && record <= 9; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR recordText[512] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc =
            odbc.getDiagRec(handleType, handle, record, state, &native, recordText, 511, &length);
        // Negative codes such as SQL_ERROR and SQL_INVALID_HANDLE end the reading, as does
        // SQL_NO_DATA; a record returned with SQL_SUCCESS_WITH_INFO is still added.
        if (rc < 0 || rc == SQL_NO_DATA)
            break;
        const std::u16string sqlState = fromWide(state);
        message += u"\n" + sqlState + u" (" + fromWide(recordText) + u") " + number(native);
        // Conversion problems of single values do not make the test fail.
        if (sqlState == u"22005" || sqlState == u"22008" || sqlState == u"NA000")
            passes = true;
    }
    // Replaces whatever text held, such as rows listed earlier, and then keeps it within maxText.
    text = u"\n" + message + u"\n";
    cut(text);
    return passes;
}

bool ConnectionTest::testConnection(const JString &dataSourceName, std::u16string &text)
{
    text.clear();
    const DriverEntries &odbc = driverEntries();
    if (!odbc.complete()) {
        text = u"\nThe driver's own entry points cannot be found\n";
        return false;
    }
    // Declared before any call, so its destructor releases every handle on each early return
    // below.
    TestHandles h{odbc};
    const std::u16string connectionString =
        u"DSN=" + std::u16string(dataSourceName.getString()) + u";";

    if (!checkTestStep(odbc.allocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h.environment),
                       h.environment, text, u"SQLAllocHandle(ENV)", SQL_HANDLE_ENV))
        return false;
    if (!checkTestStep(odbc.setEnvAttr(h.environment, SQL_ATTR_ODBC_VERSION,
                                       reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
                       h.environment, text, u"SQLSetEnvAttr(ODBC_VERSION)", SQL_HANDLE_ENV))
        return false;
    // A failed allocation records on the environment.
    if (!checkTestStep(odbc.allocHandle(SQL_HANDLE_DBC, h.environment, &h.connection),
                       h.environment, text, u"SQLAllocHandle(DBC)", SQL_HANDLE_ENV))
        return false;
    // 2047 is passed for a 2048-element array so a full output string stays terminated; the output
    // itself is not used.
    SQLWCHAR outString[2048] = {};
    SQLSMALLINT outLength = 0;
    const SQLRETURN connected =
        odbc.driverConnect(h.connection, nullptr, wide(connectionString.c_str()), SQL_NTS,
                           outString, 2047, &outLength, SQL_DRIVER_NOPROMPT);
    // Set from the return code before it is judged, so that the destructor disconnects whenever
    // the connect succeeded, also when a later step stops the test.
    h.connected = SQL_SUCCEEDED(connected);
    if (!checkTestStep(connected, h.connection, text, u"SQLDriverConnect", SQL_HANDLE_DBC))
        return false;
    // A failed statement allocation records on the connection, hence the connection handle for its
    // diagnostics.
    if (!checkTestStep(odbc.allocHandle(SQL_HANDLE_STMT, h.connection, &h.statement),
                       h.connection, text, u"SQLAllocHandle(STMT)", SQL_HANDLE_DBC))
        return false;
    if (!checkTestStep(odbc.prepare(h.statement, wide(testQuery), SQL_NTS), h.statement, text,
                       u"SQLPrepare", SQL_HANDLE_STMT))
        return false;
    if (!checkTestStep(odbc.execute(h.statement), h.statement, text, u"SQLExecute",
                       SQL_HANDLE_STMT))
        return false;

    // Company number, name and package combination.
    const SQLUSMALLINT columns[] = {1, 2, 5};
    // Three buffers of 100 characters each; sizeof gives their size in bytes, the length
    // SQLBindCol takes for SQL_C_WCHAR.
    SQLWCHAR values[3][columnChars] = {};
    SQLLEN indicators[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (!checkTestStep(odbc.bindCol(h.statement, columns[i], SQL_C_WCHAR, values[i],
                                        sizeof values[i], &indicators[i]),
                           h.statement, text, u"SQLBindCol", SQL_HANDLE_STMT))
            return false;
    }

    text += u"\nConnection succesful\n\n";
    // Lists up to listedRows rows; SQL_NO_DATA or an error just ends the list, and neither is
    // reported.
    for (int row = 0; row < listedRows; ++row) {
        const SQLRETURN fetched = odbc.fetch(h.statement);
        if (!SQL_SUCCEEDED(fetched))
            break;
        text += u"company = " + columnText(values[0], indicators[0]) + u"\nname=" +
                columnText(values[1], indicators[1]) + u"\npackage combination=" +
                columnText(values[2], indicators[2]) + u"\n\n";
    }
    cut(text);

    // A freed handle has no records to read; one that could not be freed has.
    SQLRETURN code = odbc.freeHandle(SQL_HANDLE_STMT, h.statement);
    // Only SQL_ERROR leaves the member set, keeping the handle for its records and for the
    // destructor; SQL_INVALID_HANDLE clears it too.
    if (code != SQL_ERROR)
        h.statement = nullptr;
    if (!checkTestStep(code, h.statement, text, u"SQLFreeHandle(STMT)", SQL_HANDLE_STMT))
        return false;
    code = odbc.disconnect(h.connection);
    // A failed disconnect stays marked connected, so the destructor tries once more.
    h.connected = !SQL_SUCCEEDED(code);
    if (!checkTestStep(code, h.connection, text, u"SQLDisconnect", SQL_HANDLE_DBC))
        return false;
    code = odbc.freeHandle(SQL_HANDLE_DBC, h.connection);
    if (code != SQL_ERROR)
        h.connection = nullptr;
    if (!checkTestStep(code, h.connection, text, u"SQLFreeHandle(connection)", SQL_HANDLE_DBC))
        return false;
    code = odbc.freeHandle(SQL_HANDLE_ENV, h.environment);
    if (code != SQL_ERROR)
        h.environment = nullptr;
    return checkTestStep(code, h.environment, text, u"SQLFreeHandle(env)", SQL_HANDLE_ENV);
}

bool testDialogValues(const SetupDialog &dialog, std::u16string &text)
{
    // Checks the name typed in the dialog and refuses before anything is stored.
    if (!SetupDialog::isSafeDataSourceName(dialog.DSN)) {
        text = u"\nThe data source name must not hold ';', '=', braces or brackets.\n";
        return false;
    }
    // A data source of the test's own, named apart from every other.
    static std::atomic<int> tests{0};
    // Process id plus a process-wide counter: in process 4321 the second test is named "qvodbc
    // connection test 4321-2", so tests in other processes or on other threads do not collide.
    JString name;
    name.Format(u"qvodbc connection test %d-%d", (int)getpid(), ++tests);
    DsnAttributes trial;
    trial.takeFromDialog(dialog);
    trial.DSN = name;
    if (!trial.writeDataSource()) {
        const JString problem = trial.storageProblem();
        text = u"\nThe values cannot be stored for the test" +
               (problem.IsEmpty() ? std::u16string() : u": " + std::u16string(problem)) +
               u"\n";
        // The name is removed on this path as well as after the test.
        Installer::get().SQLRemoveDSNFromIniW(name);
        return false;
    }
    // Removal follows whatever the test answered, so the throwaway data source does not outlive
    // the call.
    const bool passed = ConnectionTest().testConnection(name, text);
    Installer::get().SQLRemoveDSNFromIniW(name);
    return passed;
}
