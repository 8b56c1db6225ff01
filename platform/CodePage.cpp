#include "platform/CodePage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

namespace {

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
const char kUtf16[] = "UTF-16LE";
#else
const char kUtf16[] = "UTF-16BE";
#endif

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

bool startsSurrogatePair(const char *bytes) {
    char16_t first, second;
    std::memcpy(&first, bytes, sizeof first);
    std::memcpy(&second, bytes + sizeof first, sizeof second);
    return first >= 0xD800 && first <= 0xDBFF && second >= 0xDC00 && second <= 0xDFFF;
}

// Converts `inputBytes` bytes of `input`, `inputUnit` bytes per code unit.
// Where iconv refuses a character, writes `replacement` and goes on after it;
// with `invalidAt`, stops there instead and stores the refused character's
// byte offset (kept at narrowTextValid when all converts). An incomplete
// character at the end is refused too, unless `unfinished` is given: its
// bytes are then left unconverted and counted there.
// Should iconv not know the code set (its conversion modules are missing),
// only ASCII passes.
template <typename Out>
Out convert(const char *to, const char *from, const char *input, std::size_t inputBytes,
            std::size_t inputUnit, typename Out::value_type replacement,
            std::size_t *unfinished = nullptr, std::size_t *invalidAt = nullptr) {
    if (unfinished)
        *unfinished = 0;
    if (invalidAt)
        *invalidAt = narrowTextValid;
    using Unit = typename Out::value_type;
    Out result;
    iconv_t cd = iconv_open(to, from);
    if (cd == kNoConverter) {
        for (std::size_t i = 0; i + inputUnit <= inputBytes; i += inputUnit) {
            Unit unit = 0;
            if (inputUnit == 1)
                unit = static_cast<unsigned char>(input[i]);
            else {
                char16_t wide;
                std::memcpy(&wide, input + i, sizeof wide);
                unit = wide;
            }
            if (unit >= 0x80 && invalidAt) {
                *invalidAt = i;
                break;
            }
            result.push_back(unit < 0x80 ? unit : replacement);
        }
        return result;
    }

    char *in = const_cast<char *>(input);
    std::size_t inLeft = inputBytes;
    Unit buffer[256];
    while (inLeft > 0) {
        char *out = reinterpret_cast<char *>(buffer);
        std::size_t outLeft = sizeof buffer;
        std::size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
        int error = errno;
        result.append(buffer, (sizeof buffer - outLeft) / sizeof(Unit));
        if (rc != static_cast<std::size_t>(-1) || error == E2BIG)
            continue;
        if (error == EINVAL && unfinished) {
            *unfinished = inLeft;
            break;
        }
        if (invalidAt) {
            *invalidAt = inputBytes - inLeft;
            break;
        }
        result.push_back(replacement);
        if (error != EILSEQ)  // an incomplete character at the end
            break;
        std::size_t skip = inputUnit;
        if (inputUnit == sizeof(char16_t) && inLeft >= 4 && startsSurrogatePair(in))
            skip = 4;  // a character outside the BMP that the code set lacks
        skip = skip < inLeft ? skip : inLeft;
        in += skip;
        inLeft -= skip;
    }
    // A stateful code set may need a closing shift sequence.
    char *out = reinterpret_cast<char *>(buffer);
    std::size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &out, &outLeft);
    result.append(buffer, (sizeof buffer - outLeft) / sizeof(Unit));
    iconv_close(cd);
    return result;
}

// The names glibc and others give the code set of a plain ASCII locale.
bool isAsciiCodeSet(const char *name) {
    for (const char *ascii : {"ANSI_X3.4-1968", "ASCII", "US-ASCII", "646"})
        if (strcasecmp(name, ascii) == 0)
            return true;
    return false;
}

}  // namespace

const char *narrowCodeSet() {
    const char *name = nl_langinfo(CODESET);
    return !name || !*name || isAsciiCodeSet(name) ? "UTF-8" : name;
}

std::size_t narrowCharacterBytes() {
    if (strcasecmp(narrowCodeSet(), "UTF-8") == 0)
        return 4;
    std::size_t most = MB_CUR_MAX;
    return most < 1 ? 1 : most > 4 ? 4 : most;
}

std::u16string narrowToUtf16(const char *text, std::size_t length) {
    if (!text || length == 0)
        return std::u16string();
    return convert<std::u16string>(kUtf16, narrowCodeSet(), text, length, 1, u'?');
}

std::u16string narrowToUtf16Strict(const char *text, std::size_t length, std::size_t &invalidAt,
                                   std::size_t *unfinished) {
    invalidAt = narrowTextValid;
    if (unfinished)
        *unfinished = 0;
    if (!text || length == 0)
        return std::u16string();
    return convert<std::u16string>(kUtf16, narrowCodeSet(), text, length, 1, u'?', unfinished,
                                   &invalidAt);
}

std::string utf16ToNarrow(const char16_t *text, std::size_t length) {
    if (!text || length == 0)
        return std::string();
    return convert<std::string>(narrowCodeSet(), kUtf16, reinterpret_cast<const char *>(text),
                                length * sizeof(char16_t), sizeof(char16_t), '?');
}

std::string utf16ToUtf8(const std::u16string &text) {
    if (text.empty())
        return std::string();
    return convert<std::string>("UTF-8", kUtf16, reinterpret_cast<const char *>(text.data()),
                                text.size() * sizeof(char16_t), sizeof(char16_t), '?');
}

std::u16string utf8ToUtf16(const std::string &text) {
    if (text.empty())
        return std::u16string();
    return convert<std::u16string>(kUtf16, "UTF-8", text.data(), text.size(), 1, u'\uFFFD');
}
