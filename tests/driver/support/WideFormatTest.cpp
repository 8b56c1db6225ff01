/*
 * Tests formatWide, a printf-style formatter that writes UTF-16 text into a caller's buffer of a
 * given capacity and returns how many units it stored before the terminator. formatInto puts that
 * buffer between two guard units, so any write outside it shows up, and it hands back the count
 * and the terminated text. format wraps formatInto with a capacity large enough that nothing is
 * cut, then checks the guards and that the count matches the text length. The cases cover
 * conversions, UTF-16 text, cutting at capacity, huge widths, unknown conversions and a null
 * format.
 */
#include "support/WideFormat.h"

#include <climits>
#include <cstdint>
#include <string>

#include <sql.h>

#include <gtest/gtest.h>

namespace {

// Turns each byte into one UTF-16 unit, which is only right for ASCII, so expected texts must be
// plain ASCII.
std::u16string wide(const char *ascii)
{
    return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii));
}

// Formats into a buffer of the given capacity, guarded on both sides.
struct Formatted {
    std::u16string text;
    int written;
    bool guardsIntact;
};

Formatted formatInto(std::size_t capacity, const char16_t *format, ...)
{
    const char16_t guard = 0xBEEF;
    // The area holds capacity plus two units: index 0 and the last index are guards, and
    // formatWide gets the capacity units from index 1. For capacity 5 the area has 7 units and the
    // writes must stay in indexes 1 to 5.
    std::u16string area(capacity + 2, guard);
    va_list args;
    va_start(args, format);
    int written = formatWide(&area[1], capacity, format, args);
    va_end(args);
    Formatted result;
    result.written = written;
    result.guardsIntact = area.front() == guard && area.back() == guard;
    // With capacity 0 formatWide writes no terminator, so the text is not read back from the area.
    result.text = capacity > 0 ? std::u16string(area.c_str() + 1) : std::u16string();
    return result;
}

template <class... Args>
std::u16string format(const char16_t *fmt, Args... args)
{
    // 256 units is more than any text in these cases needs, so no output is cut.
    Formatted f = formatInto(256, fmt, args...);
    EXPECT_TRUE(f.guardsIntact);
    EXPECT_EQ(static_cast<std::size_t>(f.written), f.text.size());
    return f.text;
}

TEST(WideFormat, Conversions)
{
    struct Case {
        std::u16string actual;
        const char *expected;
    };
    const SQLLEN minusOne = -1;
    const SQLULEN big = 4000000000ul;
    const Case cases[] = {
        {format(u"plain text"), "plain text"},
        {format(u"100%%"), "100%"},
        {format(u"%d|%i|%u", -42, 7, 3000000000u), "-42|7|3000000000"},
        {format(u"%x|%X|%o|%#x", 255u, 255u, 8u, 255u), "ff|FF|10|0xff"},
        {format(u"%hhd|%hd|%hu", 300, 70000, 65535), "44|4464|65535"},
        {format(u"%ld|%lu", -5000000000l, 5000000000ul), "-5000000000|5000000000"},
        {format(u"%lld|%llx", -1ll, 0x123456789abcull), "-1|123456789abc"},
        {format(u"%zu|%zd", static_cast<size_t>(12), static_cast<ssize_t>(-12)), "12|-12"},
        {format(u"%jd|%td", static_cast<intmax_t>(INT64_MIN), static_cast<ptrdiff_t>(-3)),
         "-9223372036854775808|-3"},
        {format(u"%ld|%lu", minusOne, big), "-1|4000000000"},  // SQLLEN is long here
        {format(u"%s and %s", u"one", u"two"), "one and two"},
        {format(u"[%s]", static_cast<const char16_t *>(nullptr)), "[(null)]"},
        {format(u"%c%c", u'o', u'k'), "ok"},
        {format(u"[%5d|%-5d|%05d|%+d|% d]", 42, 42, 42, 42, 42), "[   42|42   |00042|+42| 42]"},
        {format(u"[%.3d|%8.3d]", 5, 5), "[005|     005]"},
        {format(u"[%6s|%-6s|%.2s|%6.2s]", u"abc", u"abc", u"abc", u"abc"),
         "[   abc|abc   |ab|    ab]"},
        {format(u"[%*d|%-*d|%.*s]", 4, 1, 3, 2, 1, u"xyz"), "[   1|2  |x]"},
        {format(u"[%*d]", -4, 9), "[9   ]"},  // a negative '*' width aligns left
        {format(u"[%3c]", u'z'), "[  z]"},
        {format(u"%02d.%02d.%04d", 10, 5, 3113), "10.05.3113"},
        {format(u"%6.3f|%g|%5.2lf|%e", 3.14159, 0.5, 2.0, 1.0), " 3.142|0.5| 2.00|1.000000e+00"},
        {format(u"%Lf", 1.5L), "1.500000"},
        {format(u"%p", reinterpret_cast<void *>(0x1234)), "0x1234"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, wide(c.expected));
}

TEST(WideFormat, TextKeepsUtf16)
{
    EXPECT_EQ(format(u"%s", u"Gr\u00fc\u00dfe \u20ac \U0001F600"), u"Gr\u00fc\u00dfe \u20ac \U0001F600");
    EXPECT_EQ(format(u"%c", 0x20AC), u"\u20ac");
    EXPECT_EQ(format(u"\u00e9%d", 1), u"\u00e91");
}

TEST(WideFormat, CutsAtCapacityAndAlwaysTerminates)
{
    struct Case {
        std::size_t capacity;
        const char *expected;
    };
    // Capacity counts the terminator: capacity 5 keeps the four units "valu", and 10 is exactly
    // enough for the nine units of "value=123".
    const Case cases[] = {{1, ""}, {2, "v"}, {5, "valu"}, {9, "value=12"}, {10, "value=123"},
                          {64, "value=123"}};
    for (const Case &c : cases) {
        Formatted f = formatInto(c.capacity, u"%s=%d", u"value", 123);
        EXPECT_TRUE(f.guardsIntact) << c.capacity;
        EXPECT_EQ(f.text, wide(c.expected)) << c.capacity;
        EXPECT_EQ(f.written, static_cast<int>(f.text.size()));
    }
    // Capacity 0 writes nothing at all, not even the terminator.
    Formatted none = formatInto(0, u"abc");
    EXPECT_TRUE(none.guardsIntact);
    EXPECT_EQ(none.written, 0);
}

TEST(WideFormat, HugeWidthsAndLongTextsStayInTheBuffer)
{
    const std::u16string longText(5000, u'y');
    struct Case {
        Formatted f;
        std::size_t expectedLength;
    };
    const Case cases[] = {
        {formatInto(1024, u"%s", longText.c_str()), 1023},
        {formatInto(1023, u"%s", longText.c_str()), 1022},
        {formatInto(16, u"%999999999d", 1), 15},
        {formatInto(16, u"%.999999999d", 1), 15},
        {formatInto(16, u"%*d", INT_MAX, 1), 15},
        {formatInto(16, u"%*d", INT_MIN, 1), 15},
        {formatInto(300, u"%200d", 1), 200},
        {formatInto(300, u"%.250f", 1.0), 252},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(c.f.guardsIntact);
        EXPECT_EQ(c.f.text.size(), c.expectedLength);
    }
}

// An unknown conversion ends the formatting: the arguments after it could not
// be matched to the conversions that follow.
TEST(WideFormat, UnknownConversionCopiesTheRestLiterally)
{
    // The text up to the unknown %q is formatted ("a=1 "), and everything from %q on is copied
    // unchanged, with no further arguments read.
    EXPECT_EQ(format(u"a=%d %q then %s", 1, u"never read"), u"a=1 %q then %s");
    EXPECT_EQ(format(u"count%n %s", u"x"), u"count%n %s");
    // %Ld counts as unknown here, just as %n and %hs in the cases around it do.
    EXPECT_EQ(format(u"%Ld %s", u"x"), u"%Ld %s");
    EXPECT_EQ(format(u"end %"), u"end %");
    EXPECT_EQ(format(u"%hs %d", 1), u"%hs %d");
}

TEST(WideFormat, NullFormatGivesEmptyText)
{
    Formatted f = formatInto(8, nullptr);
    EXPECT_EQ(f.text, u"");
    EXPECT_EQ(f.written, 0);
}

}  // namespace
