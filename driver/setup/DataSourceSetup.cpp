/*
 * Carries out the installer's ConfigDSN requests for this driver: configDsn checks the driver
 * name, takes the DSN from the attribute list and hands the request to the add, configure or
 * remove step. Every refusal goes through refuse, which traces the message and posts it as the
 * installer error the caller reads. showInstallerError works the other way round, reading the
 * installer's own first error and reporting it.
 */
#include "setup/DataSourceSetup.h"

#include <string>

#include <odbcinst.h>

#include "connect/DsnAttributes.h"
#include "connect/Installer.h"
#include "connect/OdbcConfig.h"
#include "connect/TraceMask.h"
#include "platform/DialogHost.h"
#include "setup/SetupDialog.h"
#include "support/Trace.h"

namespace {

std::u16string number(long value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

void showInstallerError(const char16_t *operation, const char16_t *detail)
{
    DWORD errorCode = 0;
    char16_t message[512] = {};
    // Asks for error record 1 with room for 511 characters in the zeroed 512-element array, so the
    // message stays terminated.
    Installer::get().SQLInstallerErrorW(1, &errorCode, message, 511, nullptr);
    std::u16string text = operation;
    text += u" (";
    if (detail)
        text += detail;
    text += u") failed with " + number(static_cast<long>(errorCode)) + u"\n" + message + u"\n";
    traceError(u"%s", text.c_str());
    DialogHost &host = driverDialogHost();
    // The error is always traced; the box appears only when the host can show one.
    if (host.interactive())
        host.messageBox(text, registeredDriverName, MessageIcon::Error);
}

namespace {

// Posts an installer error for the caller and traces it; answers FALSE.
BOOL refuse(DWORD errorCode, const std::u16string &message)
{
    traceError(u"ConfigDSN: %s", message.c_str());
    Installer::get().SQLPostInstallerErrorW(errorCode, message.c_str());
    // Answers FALSE so that callers can end with return refuse(...).
    return installerFalse;
}

bool dataSourceExists(const JString &name)
{
    // The name counts as an existing data source when at least one key is read under it in the
    // data-source file.
    return !odbcconfig::readKeyNames(name.getString(), odbcconfig::dataSourceFile).empty();
}

// The attribute list up to its first NUL, for the trace.
JString firstItems(const char16_t *attributes)
{
    return traceablePairs(attributes ? attributes : u"");
}

// Whether the installer's caller can be asked through the setup dialog.
bool userCanAnswer(HWND window)
{
    return window && driverDialogHost().interactive();
}

BOOL addDataSource(DsnAttributes &source, HWND window)
{
    // An empty name is refused only when nobody can be asked; with a dialog at hand addDsn
    // receives the empty name.
    if (!userCanAnswer(window) && source.DSN.IsEmpty())
        return refuse(ODBC_ERROR_INVALID_DSN,
                      u"No data source name (DSN) was given, and no dialog can ask for one");
    return source.addDsn() ? installerTrue : installerFalse;
}

BOOL configureDataSource(DsnAttributes &source, HWND window)
{
    // A named but unknown data source is refused before anything is read or shown.
    if (!source.DSN.IsEmpty() && !dataSourceExists(source.DSN))
        return refuse(ODBC_ERROR_REQUEST_FAILED,
                      u"Data source " + std::u16string(source.DSN.getString()) +
                          u" does not exist");
    if (!userCanAnswer(window)) {
        // Nobody can answer a dialog: the attribute list says what changes.
        if (source.DSN.IsEmpty())
            return refuse(ODBC_ERROR_INVALID_DSN,
                          u"No data source name (DSN) was given, and no dialog can ask for one");
        // Stored values are loaded first and the given attributes laid over them, so an attribute
        // missing from the list keeps its stored value.
        source.loadFromIni();
        source.takeGivenAttributes();
        return source.saveToIni() ? installerTrue : installerFalse;
    }
    if (!source.DSN.IsEmpty())
        source.loadFromIni();
    // Only a negative result fails the request; zero still answers TRUE.
    return source.showDialog() < 0 ? installerFalse : installerTrue;
}

BOOL removeDataSource(const DsnAttributes &source)
{
    if (source.DSN.IsEmpty())
        return installerTrue;  // nothing named, nothing to do
    if (!dataSourceExists(source.DSN))
        return refuse(ODBC_ERROR_REMOVE_DSN_FAILED,
                      u"Data source " + std::u16string(source.DSN.getString()) +
                          u" does not exist");
    if (!Installer::get().SQLRemoveDSNFromIniW(source.DSN.getString()))
        return refuse(ODBC_ERROR_REMOVE_DSN_FAILED,
                      u"Data source " + std::u16string(source.DSN.getString()) +
                          u" cannot be removed");
    return installerTrue;
}

}  // namespace

BOOL configDsn(HWND window, WORD request, const char16_t *driver, const char16_t *attributes)
{
    initTraceFlags();
    traceFlow(u"->ConfigDSN request=%d driver=%s, attributes=%s", (int)request,
              driver ? driver : u"(null)", firstItems(attributes).getString());
    const std::u16string name(registeredDriverName);
    // Compares only the start: a driver string that begins with the registered name and goes on
    // with more text is accepted. Null is refused.
    if (!driver || std::u16string(driver).compare(0, name.size(), name) != 0)
        return refuse(ODBC_ERROR_INVALID_NAME, u"Invalid driver name");

    DsnAttributes source(window, driver, attributes);
    source.DSN = source.getAttribute(u"DSN");
    switch (request) {
    case ODBC_ADD_DSN: return addDataSource(source, window);
    case ODBC_CONFIG_DSN: return configureDataSource(source, window);
    case ODBC_REMOVE_DSN: return removeDataSource(source);
    default:
        return refuse(ODBC_ERROR_INVALID_REQUEST_TYPE,
                      u"Request " + number(request) + u" is not one of adding, configuring "
                                                      u"or removing a data source");
    }
}
