// Data-source configuration and self-registration. Not built yet: each entry
// point says so through the installer's error queue and the error trace, so
// that the caller sees why it failed.
#include <cstdint>

#include <odbcinst.h>

#include "connect/Installer.h"
#include "support/Trace.h"

namespace {

// COM's "not implemented" result.
constexpr int32_t notImplemented = (int32_t)0x80004001;

void reportNotSupported(const char16_t *function)
{
    initTraceFlags();
    traceError(u"%s: not supported yet", function);
    Installer::get().SQLPostInstallerErrorW(ODBC_ERROR_REQUEST_FAILED,
                                            u"This driver does not configure data sources or "
                                            u"register itself yet");
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) BOOL INSTAPI ConfigDSNW(HWND, WORD, LPCWSTR, LPCWSTR)
{
    reportNotSupported(u"ConfigDSNW");
    return 0;  // FALSE: nothing configured
}

__attribute__((visibility("default"))) int32_t DllRegisterServer()
{
    reportNotSupported(u"DllRegisterServer");
    return notImplemented;
}

__attribute__((visibility("default"))) int32_t DllUnregisterServer()
{
    reportNotSupported(u"DllUnregisterServer");
    return notImplemented;
}

}  // extern "C"
