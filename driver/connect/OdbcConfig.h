// Reads of the ODBC configuration through the installer library, in the
// shapes the driver needs. A library that cannot be reached reads as empty.
#pragma once

#include <vector>

#include "support/JString.h"

namespace odbcconfig {

// The installer's names of the data-source and driver configurations.
constexpr const char16_t *dataSourceFile = u"ODBC.INI";
constexpr const char16_t *driverFile = u"ODBCINST.INI";

// The key names of a section, read with a buffer of 2047 characters.
std::vector<JString> readKeyNames(const char16_t *section, const char16_t *file);

// A key's value, at most bufferSize - 1 characters; empty when absent.
JString readValue(const char16_t *section, const char16_t *key, const char16_t *file,
                  int bufferSize);

// A key's value in section "ODBC" of a file data source; empty on failure.
JString readFileDsnValue(const char16_t *fileName, const char16_t *key, int bufferSize);

// Writes one key of a section; false when the installer refused.
bool writeValue(const char16_t *section, const char16_t *key, const char16_t *value,
                const char16_t *file);

// Writes one key into section "ODBC" of a file data source; false on failure.
bool writeFileDsnValue(const char16_t *fileName, const char16_t *key, const char16_t *value);

// User (1), system (2) or both (0) data sources for later reads.
void setConfigMode(int mode);

}  // namespace odbcconfig
