#include "setup/DataSourceSetup.h"

#include <string>

#include <odbcinst.h>

#include "connect/Installer.h"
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
    Installer::get().SQLInstallerErrorW(1, &errorCode, message, 511, nullptr);
    std::u16string text = operation;
    text += u" (";
    if (detail)
        text += detail;
    text += u") failed with " + number(static_cast<long>(errorCode)) + u"\n" + message + u"\n";
    traceError(u"%s", text.c_str());
    DialogHost &host = driverDialogHost();
    if (host.interactive())
        host.messageBox(text, driverName, MessageIcon::Error);
}

BOOL configDsn(HWND, WORD, const char16_t *, const char16_t *)
{
    initTraceFlags();
    traceError(u"ConfigDSNW: not supported yet");
    Installer::get().SQLPostInstallerErrorW(ODBC_ERROR_REQUEST_FAILED,
                                            u"This driver does not configure data sources yet");
    return installerFalse;
}
