/*
 * Formats UTF-16 printf-style text into a caller's buffer of fixed capacity. formatWide walks the
 * format, copies plain characters and parses each conversion into a Conversion: flags, width,
 * precision, length and letter. Output writes the results, drops whatever does not fit and keeps
 * one place for the terminator. Text and characters are written directly as UTF-16. Numbers,
 * pointers and floating values are rebuilt as a narrow conversion, handed to snprintf, and its
 * output is widened. A conversion that cannot be matched to an argument type ends the formatting,
 * and the rest of the format is copied as plain text.
 */
#include "support/WideFormat.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <locale.h>
#include <string>
#include <sys/types.h>

namespace {

// Writes into the caller's buffer, keeping room for the terminator.
class Output {
public:
    Output(char16_t *buffer, std::size_t capacity) : buffer(buffer), capacity(capacity) {}

    void put(char16_t c)
    {
        // The last place is kept for the terminator. With capacity 4, three characters are stored
        // and later ones are dropped silently.
        if (length + 1 < capacity)
            buffer[length++] = c;
    }
    void put(const char16_t *text, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            put(text[i]);
    }
    void putNarrow(const char *text, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            put(static_cast<char16_t>(static_cast<unsigned char>(text[i])));
    }
    void pad(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            put(u' ');
    }
    // full() is true once only the terminator's place is left; formatWide stops reading the format
    // then.
    bool full() const { return length + 1 >= capacity; }
    int finish()
    {
        // finish answers the number of characters stored, not the length the whole result would
        // have had.
        if (capacity > 0)
            buffer[length] = 0;
        return static_cast<int>(length);
    }

private:
    char16_t *buffer;
    std::size_t capacity;
    std::size_t length = 0;
};

// The length modifiers are kept so the conversion can be rebuilt for snprintf and its argument
// read at the right type.
enum class Length { None, Char, Short, Long, LongLong, Size, Max, PtrDiff, LongDouble };

const char *lengthText(Length length)
{
    switch (length) {
    case Length::Char: return "hh";
    case Length::Short: return "h";
    case Length::Long: return "l";
    case Length::LongLong: return "ll";
    case Length::Size: return "z";
    case Length::Max: return "j";
    case Length::PtrDiff: return "t";
    case Length::LongDouble: return "L";
    case Length::None: break;
    }
    return "";
}

// One parsed conversion, '*' already resolved.
struct Conversion {
    std::string flags;
    int width = -1;      // none
    int precision = -1;  // none
    Length length = Length::None;
    char letter = 0;  // d, s, x, ...

    bool leftAligned() const { return flags.find('-') != std::string::npos; }

    // The same conversion for snprintf.
    std::string narrow() const
    {
        // Flags "-", width 5, precision 2, Length::Long and letter 'd' give "%-5.2ld".
        std::string text = "%" + flags;
        if (width >= 0)
            text += std::to_string(width);
        if (precision >= 0)
            text += "." + std::to_string(precision);
        return text + lengthText(length) + letter;
    }
};

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// A number of the format, held below `limit` so it cannot overflow.
int readNumber(const char16_t *&p, int limit)
{
    int value = 0;
    for (; isDigit(*p); ++p) {
        value = value * 10 + (*p - u'0');
        // Clamping at each digit keeps value * 10 + 9 within int, since limit is at most 100000.
        // With limit 1024, "99999" reads as 1024.
        if (value > limit)
            value = limit;
    }
    return value;
}

Length readLength(const char16_t *&p)
{
    switch (*p) {
    case u'h':
        if (p[1] == u'h') {
            p += 2;
            return Length::Char;
        }
        ++p;
        return Length::Short;
    case u'l':
        if (p[1] == u'l') {
            p += 2;
            return Length::LongLong;
        }
        ++p;
        return Length::Long;
    case u'z': ++p; return Length::Size;
    case u'j': ++p; return Length::Max;
    case u't': ++p; return Length::PtrDiff;
    case u'L': ++p; return Length::LongDouble;
    default: return Length::None;
    }
}

// Runs snprintf on one value; numbers are ASCII whatever the locale.
template <class T>
void putNumber(Output &out, const Conversion &conversion, T value)
{
    const std::string format = conversion.narrow();
    char small[128];
    // snprintf answers the full length even when it cuts. A result of 128 characters or more, such
    // as one at width 200, is formatted again into a string of exactly that size.
    int needed = std::snprintf(small, sizeof small, format.c_str(), value);
    // A negative answer means snprintf failed, and the conversion writes nothing.
    if (needed < 0)
        return;
    if (static_cast<std::size_t>(needed) < sizeof small) {
        out.putNarrow(small, static_cast<std::size_t>(needed));
        return;
    }
    std::string large(static_cast<std::size_t>(needed) + 1, '\0');
    std::snprintf(&large[0], large.size(), format.c_str(), value);
    out.putNarrow(large.data(), static_cast<std::size_t>(needed));
}

// Floating conversions use the "C" locale's decimal point, not the one the
// application may have chosen with setlocale.
template <class T>
void putFloating(Output &out, const Conversion &conversion, T value)
{
    // The locale is made once per process. uselocale changes only the calling thread's locale, and
    // the previous one is put back afterwards. When newlocale fails, the current locale is used.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    locale_t previous = cLocale ? uselocale(cLocale) : static_cast<locale_t>(0);
    putNumber(out, conversion, value);
    if (cLocale)
        uselocale(previous);
}

void putPadded(Output &out, const Conversion &conversion, const char16_t *text, std::size_t count)
{
    // Padding is spaces only: "ab" at width 5 gets three spaces before it, or after it with the
    // '-' flag.
    std::size_t width = conversion.width > 0 ? static_cast<std::size_t>(conversion.width) : 0;
    std::size_t padding = width > count ? width - count : 0;
    if (!conversion.leftAligned())
        out.pad(padding);
    out.put(text, count);
    if (conversion.leftAligned())
        out.pad(padding);
}

std::size_t textLength(const char16_t *text, int precision)
{
    std::size_t count = 0;
    // A precision stops the count early: %.3s of "abcdef" counts 3. Without a precision the count
    // runs to the terminator.
    while (text[count] && (precision < 0 || count < static_cast<std::size_t>(precision)))
        ++count;
    return count;
}

}  // namespace

int formatWide(char16_t *buffer, std::size_t capacity, const char16_t *format, va_list args)
{
    Output out(buffer, capacity);
    // A zero capacity or a null buffer gets nothing written, not even a terminator. A null format
    // gives an empty text.
    if (capacity == 0 || !buffer)
        return 0;
    if (!format)
        return out.finish();

    // Widths and precisions beyond the buffer could only make text that is cut.
    const int limit = capacity > 100000 ? 100000 : static_cast<int>(capacity);
    va_list ap;
    // Arguments are read from a copy, so the caller's args is not advanced here.
    va_copy(ap, args);
    const char16_t *p = format;
    while (*p && !out.full()) {
        if (*p != u'%') {
            out.put(*p++);
            continue;
        }
        const char16_t *start = p++;
        Conversion conversion;
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0')
            conversion.flags += static_cast<char>(*p++);
        if (*p == u'*') {
            ++p;
            int width = va_arg(ap, int);
            // A negative '*' width means left alignment with its magnitude. INT_MIN cannot be
            // negated, so it becomes limit.
            if (width < 0) {
                conversion.flags += '-';
                width = width == INT_MIN ? limit : -width;
            }
            conversion.width = width > limit ? limit : width;
        } else if (isDigit(*p)) {
            conversion.width = readNumber(p, limit);
        }
        if (*p == u'.') {
            ++p;
            if (*p == u'*') {
                ++p;
                int precision = va_arg(ap, int);
                // A negative '*' precision counts as no precision.
                conversion.precision = precision < 0 ? -1 : (precision > limit ? limit : precision);
            } else {
                // A '.' without digits reads as precision 0.
                conversion.precision = readNumber(p, limit);
            }
        }
        conversion.length = readLength(p);
        // A non-ASCII letter becomes '?', which no case accepts. At the format's end the letter is
        // 0, so "50%" ends in an unknown conversion and prints "50%".
        conversion.letter = *p < 0x80 ? static_cast<char>(*p) : '?';
        if (*p)
            ++p;

        const Length length = conversion.length;
        bool known = true;
        switch (conversion.letter) {
        case '%':
            out.put(u'%');
            break;
        case 's': {
            // %s and %ls are UTF-16 text; a narrow %hs is not offered.
            if (length != Length::None && length != Length::Long) {
                known = false;
                break;
            }
            // Both %s and %ls take a char16_t pointer; a null pointer prints "(null)".
            const char16_t *text = va_arg(ap, const char16_t *);
            if (!text)
                text = u"(null)";
            putPadded(out, conversion, text, textLength(text, conversion.precision));
            break;
        }
        case 'c': {
            if (length != Length::None && length != Length::Long) {
                known = false;
                break;
            }
            // The char16_t argument arrives promoted to int, so it is read back as int.
            const char16_t c = static_cast<char16_t>(va_arg(ap, int));
            putPadded(out, conversion, &c, 1);
            break;
        }
        case 'd':
        case 'i':
            switch (length) {
            case Length::None:
            case Length::Char:
            case Length::Short: putNumber(out, conversion, va_arg(ap, int)); break;
            case Length::Long: putNumber(out, conversion, va_arg(ap, long)); break;
            case Length::LongLong: putNumber(out, conversion, va_arg(ap, long long)); break;
            case Length::Size: putNumber(out, conversion, va_arg(ap, ssize_t)); break;
            case Length::Max: putNumber(out, conversion, va_arg(ap, intmax_t)); break;
            case Length::PtrDiff: putNumber(out, conversion, va_arg(ap, ptrdiff_t)); break;
            case Length::LongDouble: known = false; break;
            }
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            switch (length) {
            case Length::None:
            case Length::Char:
            // Char and short arguments arrive promoted, so they are read as unsigned int. The
            // narrow format keeps hh or h, and snprintf narrows the value: %hhu of 300 prints 44.
            case Length::Short: putNumber(out, conversion, va_arg(ap, unsigned int)); break;
            case Length::Long: putNumber(out, conversion, va_arg(ap, unsigned long)); break;
            case Length::LongLong: putNumber(out, conversion, va_arg(ap, unsigned long long)); break;
            case Length::Size: putNumber(out, conversion, va_arg(ap, size_t)); break;
            case Length::Max: putNumber(out, conversion, va_arg(ap, uintmax_t)); break;
            case Length::PtrDiff: putNumber(out, conversion, va_arg(ap, ptrdiff_t)); break;
            case Length::LongDouble: known = false; break;
            }
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            // %Lf reads a long double. %f and %lf both read a double, since float arguments are
            // promoted.
            if (length == Length::LongDouble)
                putFloating(out, conversion, va_arg(ap, long double));
            else if (length == Length::None || length == Length::Long)
                putFloating(out, conversion, va_arg(ap, double));
            else
                known = false;
            break;
        case 'p':
            if (length == Length::None)
                putNumber(out, conversion, va_arg(ap, void *));
            else
                known = false;
            break;
        default:
            known = false;
            break;
        }
        if (!known) {
            // The arguments can no longer be matched: the rest is plain text.
            for (p = start; *p; ++p)
                out.put(*p);
            break;
        }
    }
    va_end(ap);
    return out.finish();
}
