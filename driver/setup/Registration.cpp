// The driver's dealings with the ODBC installer: ConfigDSNW, which the
// installer calls to add, configure or remove a data source of this driver,
// and self-registration with DllRegisterServer and DllUnregisterServer.
#include <cstdint>
#include <string>

#include <odbcinst.h>

#include "connect/Installer.h"
#include "platform/DialogHost.h"
#include "platform/Module.h"
#include "setup/DataSourceSetup.h"
#include "setup/SetupDialog.h"
#include "support/Trace.h"

namespace {

// This library's absolute file name.
std::u16string driverLibrary()
{
    const std::string file = moduleFileOf(reinterpret_cast<const void *>(&driverLibrary));
    return std::u16string(file.begin(), file.end());
}

// The driver entry for the installer: NUL-separated items ending with an
// empty item. Driver and Setup name this library by its absolute path, since
// unixODBC loads them by the name it finds there.
std::u16string registrationList(const std::u16string &library)
{
    const std::u16string items[] = {
        registeredDriverName,
        u"Driver=" + library,
        u"Setup=" + library,
        u"APILevel=1",
        u"ConnectFunctions=YYY",
        u"FileUsage=0",
        u"DriverODBCVer=03.50",
        u"SQLLevel=1",
    };
    std::u16string list;
    for (const std::u16string &item : items) {
        list += item;
        list += u'\0';
    }
    list += u'\0';
    return list;
}

int32_t registerServer()
{
    const Installer &installer = Installer::get();
    initTraceFlags();
    traceFlow(u"->DllRegisterServer");
    const std::u16string library = driverLibrary();
    traceFlow(u"register %s", library.c_str());
    traceFlow(u"path %s", library.substr(0, library.rfind(u'/')).c_str());

    char16_t pathOut[1024] = {};
    WORD pathOutLength = 0;
    DWORD usageCount = 0;
    // No target path: unixODBC then writes the odbcinst.ini it reads itself.
    if (!installer.SQLInstallDriverExW(registrationList(library).c_str(), nullptr, pathOut, 1023,
                                       &pathOutLength, ODBC_INSTALL_COMPLETE, &usageCount)) {
        traceFlow(u"SQLInstallDriverEx failed");
        showInstallerError(u"Install Driver Failed", pathOut);
        return 1;
    }
    traceFlow(u"SQLInstallDriverEx returns path %s and useCount %d", pathOut, (int)usageCount);
    // Registering again leaves the count where one registration would.
    if (usageCount > 1) {
        traceFlow(u"calling SQLRemoveDriver");
        installer.SQLRemoveDriverW(registeredDriverName, installerFalse, &usageCount);
    }
    traceFlow(u"calling SQLConfigDriver(INSTALL)");
    traceFlow(u"Driver full name: %s", registeredDriverName);
    char16_t message[512] = {};
    WORD messageLength = 0;
    if (!installer.SQLConfigDriverW(nullptr, ODBC_INSTALL_DRIVER, registeredDriverName, nullptr, message,
                                    511, &messageLength))
        traceFlow(u"SQLConfigDriver(install) failed %s", message);
    traceFlow(u"DllRegisterServer succeeded");
    return 0;
}

int32_t unregisterServer()
{
    const Installer &installer = Installer::get();
    initTraceFlags();
    traceFlow(u"->DllUnregisterServer");
    char16_t message[513] = {};
    WORD messageLength = 0;
    if (!installer.SQLConfigDriverW(nullptr, ODBC_REMOVE_DRIVER, registeredDriverName, nullptr, message,
                                    512, &messageLength)) {
        traceFlow(u"SQLConfigDriver(remove) failed %s", message);
        showInstallerError(u"Config Uninstall", nullptr);
    } else {
        traceFlow(u"SQLConfigDriver(REMOVE) succeeded, now calling SQLRemoveDriver");
    }
    DWORD usageCount = 0;
    // The data sources stay: they may be wanted again after a new registration.
    if (!installer.SQLRemoveDriverW(registeredDriverName, installerFalse, &usageCount)) {
        traceFlow(u"SQLRemoveDriver failed");
        showInstallerError(u"Uninstall Driver", nullptr);
    }
    traceFlow(u"Use count = %d", (int)usageCount);
    traceFlow(u"DllUnregisterServer succeeded");
    return 0;
}

// Nothing may leave an export as an exception.
template <class Work, class Result>
Result guarded(Work work, Result onFailure)
{
    try {
        return work();
    } catch (...) {
        traceError(u"The installer call failed on an unexpected error");
        return onFailure;
    }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) BOOL INSTAPI ConfigDSNW(HWND window, WORD request,
                                                                LPCWSTR driver,
                                                                LPCWSTR attributes)
{
    return guarded(
        [&] {
            return configDsn(window, request, reinterpret_cast<const char16_t *>(driver),
                             reinterpret_cast<const char16_t *>(attributes));
        },
        BOOL(installerFalse));
}

__attribute__((visibility("default"))) int32_t DllRegisterServer()
{
    return guarded(registerServer, int32_t(1));
}

__attribute__((visibility("default"))) int32_t DllUnregisterServer()
{
    return guarded(unregisterServer, int32_t(0));
}

}  // extern "C"
