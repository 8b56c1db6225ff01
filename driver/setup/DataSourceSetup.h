// Data-source configuration for the installer (ConfigDSNW) and the error box
// that reports installer failures.
#pragma once

#include <sqltypes.h>

// BOOL answers of the installer's functions (unixODBC's headers name none).
constexpr BOOL installerFalse = 0;
constexpr BOOL installerTrue = 1;

// The driver's name in the installer's records.
constexpr const char16_t *registeredDriverName = u"Orvex QV ODBC Driver";

// Adds (1), configures (2) or removes (3) a data source of this driver, as
// ConfigDSNW. Answers FALSE with an installer error when the driver name is
// not this driver's, the request is unknown, the data source to configure or
// remove does not exist, a value cannot be stored, or a write fails.
BOOL configDsn(HWND window, WORD request, const char16_t *driver, const char16_t *attributes);

// Reports the installer's first error for the operation: in the error trace,
// and in a message box when a user can see one.
void showInstallerError(const char16_t *operation, const char16_t *detail);
