/*
 * Opens the installer library at run time and looks up each of its functions by name, noting any
 * that are missing in problemText. Each member turns its UTF-16 arguments into UTF-8 through Utf8
 * or Utf8List temporaries and calls the narrow function. Answers come back into a zeroed UTF-8
 * buffer held by Utf8Answer, which converts them and copies them into the caller's UTF-16 buffer.
 * A member whose function pointer is null answers its failure value at once. All members use the
 * one instance that get() builds on its first call, so the load and the lookups happen once per
 * process.
 */
#include "connect/Installer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <dlfcn.h>

namespace {

// RTLD_LOCAL in the constructor keeps this library's symbols out of the global lookup scope.
const char libraryName[] = "libodbcinst.so.2";

// The installer's answer for a failed call (its headers name no FALSE here).
constexpr BOOL failed = 0;

const char16_t replacement = 0xFFFD;

// Writes a code point as 1 to 4 bytes chosen by its range; for example U+00E9 gives 0xC3 0xA9.
// Callers pass only values from toUtf8, which are never surrogates and never above 0x10FFFF.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string toUtf8(const char16_t *text, std::size_t length)
{
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // A high surrogate followed by a low one makes one code point, and ++i consumes the
            // low one; for example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Reached by a high surrogate with no low one after it, or by a low surrogate standing
            // alone.
            c = replacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD. Zero bytes are kept
// (lists of key names are zero-separated).
std::u16string fromUtf8(const char *bytes, std::size_t length)
{
    std::u16string out;
    std::size_t i = 0;
    while (i < length) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        // The lead byte sets the number of continuation bytes. A stray continuation byte or a byte
        // of 0xF8 and above gives -1; F5 to F7 pass here but are rejected by the range check
        // below.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2
                                    : (lead >> 3) == 0x1E ? 3 : -1;
        char32_t c = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F
                                                                               : lead & 0x07;
        // Every continuation byte must lie inside length. When extra is -1, ok is false and the &&
        // stops smallest[extra] from being read.
        bool ok = extra >= 0 && i + extra < length;
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            ok = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Rejects overlong forms: C0 80 decodes to 0 with one extra byte, which is below 0x80, so
        // it gives U+FFFD.
        static const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        ok = ok && c >= smallest[extra] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        // Only one byte is skipped, so the next byte is read again as a lead; for example E2 41
        // gives U+FFFD and then 'A'.
        if (!ok) {
            out += replacement;
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += extra + 1;
    }
    return out;
}

// A text argument in UTF-8; a null pointer stays null (it means something
// to several installer functions).
class Utf8 {
public:
    explicit Utf8(const char16_t *text) : isNull(!text)
    {
        if (text)
            bytes = toUtf8(text, std::char_traits<char16_t>::length(text));
    }
    // The implicit conversion lets a temporary Utf8 be passed straight to a narrow function. Its
    // pointer lives as long as the object, which for a temporary argument is until the call
    // returns.
    operator const char *() const { return isNull ? nullptr : bytes.c_str(); }

protected:
    Utf8() = default;
    bool isNull = true;
    std::string bytes;
};

// A list of zero-terminated items that ends with an empty item.
class Utf8List : public Utf8 {
public:
    // For example u"A\0B\0\0" gives "A\0B\0\0", and c_str() adds the zero that ends the list.
    explicit Utf8List(const char16_t *items)
    {
        isNull = !items;
        if (!items)
            return;
        const char16_t *item = items;
        while (*item) {
            const std::size_t length = std::char_traits<char16_t>::length(item);
            bytes += toUtf8(item, length);
            bytes += '\0';
            item += length + 1;
        }
        bytes += '\0';  // c_str() adds the second zero
    }
};

// Room in bytes for `units` UTF-16 units in UTF-8, with a terminator.
std::size_t utf8Room(std::size_t units)
{
    // A UTF-16 unit needs at most 3 UTF-8 bytes, and a surrogate pair (2 units) needs 4; for
    // example 10 units gives 34 bytes.
    return units * 3 + 4;
}

// Copies text into the caller's buffer of `size` units: at most size - 1
// units and a terminator. Answers the number of units copied.
std::size_t copyOut(const std::u16string &text, char16_t *buffer, std::size_t size)
{
    if (!buffer || size == 0)
        return 0;
    // For example 5 units into a buffer of size 3 copies 2 units and sets buffer[2] to 0.
    const std::size_t count = std::min(text.size(), size - 1);
    std::copy(text.begin(), text.begin() + count, buffer);
    buffer[count] = 0;
    return count;
}

void clear(char16_t *buffer, std::size_t size)
{
    if (buffer && size > 0)
        buffer[0] = 0;
}

// Capped because the installer measures this room in a WORD; for example 30000 units gives 90004,
// which is cut to 65535.
WORD wordRoom(WORD units)
{
    return static_cast<WORD>(std::min<std::size_t>(utf8Room(units), 0xFFFF));
}

// A UTF-16 output buffer of the caller, with the UTF-8 room the installer
// writes its answer into; a null buffer gives the installer none.
class Utf8Answer {
public:
    // Clearing at construction means that every early failure return leaves the caller's buffer
    // empty.
    Utf8Answer(char16_t *buffer, WORD size)
        : buffer(buffer), size(size), bytes(wordRoom(size), '\0')
    {
        clear(buffer, size);
    }
    char *data() { return buffer ? bytes.data() : nullptr; }
    WORD room() const { return buffer ? static_cast<WORD>(bytes.size()) : 0; }

    // Copies the answer into the caller's buffer, cut to fit and terminated;
    // `length` (when given) receives the units copied.
    void writeBack(WORD *length) const
    {
        // The bytes start zeroed and strnlen stops at the vector's end, so an answer with no
        // terminator is still bounded. The count is in UTF-16 units, not bytes.
        const std::size_t count = copyOut(
            fromUtf8(bytes.data(), strnlen(bytes.data(), bytes.size())), buffer, size);
        if (length)
            *length = static_cast<WORD>(count);
    }

private:
    char16_t *buffer;
    WORD size;
    std::vector<char> bytes;
};

}  // namespace

// A function-local static, so it is built once, on the first call, with thread-safe
// initialisation.
Installer &Installer::get()
{
    static Installer instance;
    return instance;
}

// The library stays open for the life of the process: the Driver Manager
// has usually opened it already, and its configuration mode is shared state.
Installer::Installer()
{
    library = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    // All pointers then stay null, so every member answers its failure value.
    if (!library) {
        const char *reason = dlerror();
        problemText = std::string("the ODBC installer library ") + libraryName +
                      " cannot be loaded: " + (reason ? reason : "unknown reason");
        return;
    }
    resolve(getPrivateProfileString, "SQLGetPrivateProfileString");
    resolve(writePrivateProfileString, "SQLWritePrivateProfileString");
    resolve(readFileDsn, "SQLReadFileDSN");
    resolve(writeFileDsn, "SQLWriteFileDSN");
    resolve(writeDsnToIni, "SQLWriteDSNToIni");
    resolve(removeDsnFromIni, "SQLRemoveDSNFromIni");
    resolve(postInstallerError, "SQLPostInstallerError");
    resolve(installerError, "SQLInstallerError");
    resolve(installDriverEx, "SQLInstallDriverEx");
    resolve(removeDriver, "SQLRemoveDriver");
    resolve(configDriver, "SQLConfigDriver");
    resolve(setConfigMode, "SQLSetConfigMode");
}

template <class Function>
void Installer::resolve(Function *&target, const char *name)
{
    target = reinterpret_cast<Function *>(dlsym(library, name));
    if (target)
        return;
    // The first missing name starts the message and later ones are appended, giving for example
    // "... lacks A, B".
    problemText += problemText.empty() ? std::string("the ODBC installer library ") +
                                             libraryName + " lacks " + name
                                       : std::string(", ") + name;
}

int Installer::SQLGetPrivateProfileStringW(const char16_t *section, const char16_t *key,
                                           const char16_t *defaultValue, char16_t *buffer,
                                           int bufferSize, const char16_t *fileName) const
{
    // The buffer is emptied before the checks, so every 0 answer comes with empty text. A size of
    // 0 or below touches nothing.
    clear(buffer, bufferSize > 0 ? bufferSize : 0);
    if (!getPrivateProfileString || !buffer || bufferSize <= 0)
        return 0;
    std::vector<char> bytes(utf8Room(bufferSize));
    // A null key is passed on as null; readKeyNames uses this to get the list of key names.
    const int n = getPrivateProfileString(Utf8(section), Utf8(key), Utf8(defaultValue),
                                          bytes.data(), static_cast<int>(bytes.size()),
                                          Utf8(fileName));
    if (n <= 0)
        return 0;
    // n counts bytes and is capped to the room. Zeros between items are kept by fromUtf8, so a
    // list of names survives. The answer is in units: "é" is 2 bytes but 1 unit.
    const std::size_t length = std::min<std::size_t>(n, bytes.size());
    return static_cast<int>(copyOut(fromUtf8(bytes.data(), length), buffer, bufferSize));
}

BOOL Installer::SQLWritePrivateProfileStringW(const char16_t *section, const char16_t *key,
                                              const char16_t *value,
                                              const char16_t *fileName) const
{
    return writePrivateProfileString
               ? writePrivateProfileString(Utf8(section), Utf8(key), Utf8(value), Utf8(fileName))
               : failed;
}

BOOL Installer::SQLReadFileDSNW(const char16_t *fileName, const char16_t *section,
                                const char16_t *key, char16_t *buffer, WORD bufferSize,
                                WORD *length) const
{
    Utf8Answer answer(buffer, bufferSize);
    if (length)
        *length = 0;
    if (!readFileDsn || !buffer || bufferSize == 0)
        return failed;
    // byteLength is not used; writeBack measures the answer itself.
    WORD byteLength = 0;
    if (!readFileDsn(Utf8(fileName), Utf8(section), Utf8(key), answer.data(), answer.room(),
                     &byteLength))
        return failed;
    answer.writeBack(length);
    return !failed;
}

BOOL Installer::SQLWriteFileDSNW(const char16_t *fileName, const char16_t *section,
                                 const char16_t *key, const char16_t *value) const
{
    return writeFileDsn ? writeFileDsn(Utf8(fileName), Utf8(section), Utf8(key), Utf8(value))
                        : failed;
}

BOOL Installer::SQLWriteDSNToIniW(const char16_t *dsn, const char16_t *driver) const
{
    return writeDsnToIni ? writeDsnToIni(Utf8(dsn), Utf8(driver)) : failed;
}

BOOL Installer::SQLRemoveDSNFromIniW(const char16_t *dsn) const
{
    return removeDsnFromIni ? removeDsnFromIni(Utf8(dsn)) : failed;
}

SQLRETURN Installer::SQLPostInstallerErrorW(DWORD errorCode, const char16_t *message) const
{
    return postInstallerError ? postInstallerError(errorCode, Utf8(message)) : SQL_ERROR;
}

SQLRETURN Installer::SQLInstallerErrorW(WORD record, DWORD *errorCode, char16_t *message,
                                        WORD messageSize, WORD *messageLength) const
{
    Utf8Answer answer(message, messageSize);
    if (!installerError)
        return SQL_ERROR;
    WORD byteLength = 0;
    const SQLRETURN code =
        installerError(record, errorCode, answer.data(), answer.room(), &byteLength);
    // This runs whatever code comes back; when nothing was written, the zeroed bytes give an empty
    // message.
    answer.writeBack(messageLength);
    return code;
}

BOOL Installer::SQLInstallDriverExW(const char16_t *driver, const char16_t *pathIn,
                                    char16_t *pathOut, WORD pathOutSize, WORD *pathOutLength,
                                    WORD request, DWORD *usageCount) const
{
    Utf8Answer answer(pathOut, pathOutSize);
    if (!installDriverEx)
        return failed;
    WORD byteLength = 0;
    // The driver argument is sent as a list of zero-terminated items, not as a single text.
    const BOOL result = installDriverEx(Utf8List(driver), Utf8(pathIn), answer.data(),
                                        answer.room(), &byteLength, request, usageCount);
    answer.writeBack(pathOutLength);
    return result;
}

BOOL Installer::SQLRemoveDriverW(const char16_t *driver, BOOL removeDsn, DWORD *usageCount) const
{
    return removeDriver ? removeDriver(Utf8(driver), removeDsn, usageCount) : failed;
}

BOOL Installer::SQLConfigDriverW(HWND window, WORD request, const char16_t *driver,
                                 const char16_t *arguments, char16_t *message, WORD messageSize,
                                 WORD *messageLength) const
{
    Utf8Answer answer(message, messageSize);
    if (!configDriver)
        return failed;
    WORD byteLength = 0;
    const BOOL result = configDriver(window, request, Utf8(driver), Utf8(arguments),
                                     answer.data(), answer.room(), &byteLength);
    answer.writeBack(messageLength);
    return result;
}

BOOL Installer::SQLSetConfigMode(UWORD mode) const
{
    return setConfigMode ? setConfigMode(mode) : failed;
}
