/*
 * Thin readers and writers of the ODBC configuration over Installer::get(). The read functions
 * hand the installer fewer units than their vectors hold, so the spare units stay zero. They clamp
 * the counts it reports and return a JString, which is empty when the installer answers nothing.
 * The file data-source functions always use section "ODBC".
 */
#include "connect/OdbcConfig.h"

#include <algorithm>
#include <vector>

#include "connect/Installer.h"

namespace odbcconfig {

namespace {
// Room for the key names of a section, terminator included.
constexpr int keyNamesSize = 2048;
}  // namespace

std::vector<JString> readKeyNames(const char16_t *section, const char16_t *file)
{
    // Names one after another, each terminated; two zeros end the list. The
    // buffer has one spare zero so that a full buffer still ends the list.
    std::vector<char16_t> names(keyNamesSize + 1, 0);
    // The key is null to ask for key names. The room is keyNamesSize - 1, so the last two units of
    // the vector stay zero.
    int count = Installer::get().SQLGetPrivateProfileStringW(section, nullptr, u"", names.data(),
                                                              keyNamesSize - 1, file);
    count = std::clamp(count, 0, keyNamesSize - 1);
    std::vector<JString> result;
    // Stops at count or at an empty name; for example "a\0bc\0\0" gives "a", then "bc", and stops
    // at index 5.
    for (int i = 0; i < count && names[i];) {
        JString name(&names[i]);
        i += name.length() + 1;
        result.push_back(name);
    }
    return result;
}

JString readValue(const char16_t *section, const char16_t *key, const char16_t *file,
                  int bufferSize)
{
    std::vector<char16_t> value(bufferSize + 1, 0);
    int count = Installer::get().SQLGetPrivateProfileStringW(section, key, u"", value.data(),
                                                              bufferSize, file);
    // A negative count becomes 0, and the count is capped to what the buffer could hold.
    count = std::clamp(count, 0, bufferSize - 1);
    return JString(value.data(), count);
}

JString readFileDsnValue(const char16_t *fileName, const char16_t *key, int bufferSize)
{
    std::vector<char16_t> value(bufferSize + 1, 0);
    WORD length = 0;
    if (!Installer::get().SQLReadFileDSNW(fileName, u"ODBC", key, value.data(), (WORD)bufferSize,
                                          &length))
        return JString();
    // length is in units, as writeBack reports it.
    return JString(value.data(), std::min<int>(length, bufferSize - 1));
}

bool writeValue(const char16_t *section, const char16_t *key, const char16_t *value,
                const char16_t *file)
{
    return Installer::get().SQLWritePrivateProfileStringW(section, key, value, file) != 0;
}

bool writeFileDsnValue(const char16_t *fileName, const char16_t *key, const char16_t *value)
{
    return Installer::get().SQLWriteFileDSNW(fileName, u"ODBC", key, value) != 0;
}

void setConfigMode(int mode)
{
    // The installer's answer is discarded.
    Installer::get().SQLSetConfigMode((UWORD)mode);
}

}  // namespace odbcconfig
