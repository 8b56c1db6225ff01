// Dates, times, timestamps and intervals: result literals into the C
// structures, and the structures into parameter literals.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "ConversionTestSupport.h"

using namespace convtest;

namespace {

// Writes the value's bytes in memory order as two lowercase hex digits each, the same form
// Guarded::hex gives, so an expected structure compares directly with what a routine left in the
// buffer.
template <class T>
std::string le(const T &value)
{
    static const char digits[] = "0123456789abcdef";
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof raw);
    std::string out;
    for (unsigned char b : raw) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

DATE_STRUCT date(int y, int m, int d)
{
    return DATE_STRUCT{SQLSMALLINT(y), SQLUSMALLINT(m), SQLUSMALLINT(d)};
}

TIME_STRUCT time(int h, int m, int s)
{
    return TIME_STRUCT{SQLUSMALLINT(h), SQLUSMALLINT(m), SQLUSMALLINT(s)};
}

TIMESTAMP_STRUCT stamp(int y, int mo, int d, int h, int mi, int s, SQLUINTEGER fraction)
{
    return TIMESTAMP_STRUCT{SQLSMALLINT(y), SQLUSMALLINT(mo), SQLUSMALLINT(d), SQLUSMALLINT(h),
                            SQLUSMALLINT(mi), SQLUSMALLINT(s), fraction};
}

// Zeroes the whole structure first, so unused members and padding are zero and compare byte for
// byte through le. SQL_IS_DAY puts the count in day; every other type puts it in second.
SQL_INTERVAL_STRUCT interval(SQLINTERVAL type, bool negative, SQLUINTEGER count)
{
    SQL_INTERVAL_STRUCT value;
    std::memset(&value, 0, sizeof value);
    value.interval_type = type;
    value.interval_sign = negative ? SQL_TRUE : SQL_FALSE;
    if (type == SQL_IS_DAY)
        value.intval.day_second.day = count;
    else
        value.intval.day_second.second = count;
    return value;
}

// Matches an indicator that Guarded filled with 0x77 bytes when SQLLEN is eight bytes, so an
// expected indicator of this value means the routine never wrote it.
constexpr SQLLEN untouched = 0x7777777777777777;

// One row of a column table. bytes is the expected buffer as hex, and its length also sets the
// buffer size (two digits per byte). indicator is the expected length or SQL_NULL_DATA, and states
// holds the expected SQLSTATEs joined by blanks.
struct ColumnCase {
    const char *name;
    SQLSMALLINT sqlType;
    SQLSMALLINT cType;
    const char16_t *text;
    std::string bytes;
    SQLLEN indicator;
    SQLRETURN answer;
    const char *states;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
std::ostream &operator<<(std::ostream &out, const ColumnCase &c) { return out << c.name; }

class DateTimeColumn : public ::testing::TestWithParam<ColumnCase> {};

// Buffer capacity and the number of bytes shown both equal the expected structure's size, so any
// write past it breaks a canary. The declared length is 0, since fixed-size structures are written
// whole.
TEST_P(DateTimeColumn, Converts)
{
    const ColumnCase &c = GetParam();
    Bench bench;
    size_t size = c.bytes.size() / 2;
    ColumnOutcome out = convertColumn(bench, c.text, c.sqlType, c.cType, size, 0, size);
    EXPECT_EQ(c.answer, out.answer);
    EXPECT_EQ(c.bytes, out.bytes);
    EXPECT_EQ(c.indicator, out.indicator);
    EXPECT_EQ(c.states, out.states);
    EXPECT_TRUE(out.intact);
}

// Twelve 'e' digits are six bytes still holding Guarded's 0xEE fill, which is an untouched DATE or
// TIME structure. The 32-digit form is the same for a 16-byte timestamp.
const std::string untouched6(12, 'e');
const std::string untouched16(32, 'e');

// Each successful case expects the indicator to hold the structure's size: 6 for date and time, 16
// for timestamp, 28 for intervals. Invalid calendar values give 22007 and malformed text gives
// 22018. WrappingNumber's month 65538 would become 2 if cut to 16 bits, and it still has to be
// refused as 22018.
const ColumnCase dateTimeColumnCases[] = {
    {"Date", SQL_TYPE_DATE, SQL_C_TYPE_DATE, u"{d '2024-02-29'}", le(date(2024, 2, 29)), 6,
     SQL_SUCCESS, ""},
    {"DateCapitalAndBlanks", SQL_TYPE_DATE, SQL_C_TYPE_DATE, u"  { D '2024-02-29' } ",
     le(date(2024, 2, 29)), 6, SQL_SUCCESS, ""},
    {"OldDateType", SQL_TYPE_DATE, SQL_C_DATE, u"{d '1999-12-31'}", le(date(1999, 12, 31)), 6,
     SQL_SUCCESS, ""},
    {"NotLeapYear", SQL_TYPE_DATE, SQL_C_TYPE_DATE, u"{d '2023-02-29'}", untouched6, untouched,
     SQL_ERROR, "22007"},
    {"FebruaryThirtieth", SQL_TYPE_DATE, SQL_C_TYPE_DATE, u"{d '2024-02-30'}", untouched6,
     untouched, SQL_ERROR, "22007"},
    {"CenturyNotLeap", SQL_TYPE_DATE, SQL_C_TYPE_DATE, u"{d '1900-02-29'}", untouched6, untouched,
     SQL_ERROR, "22007"},
    {"FourHundredLeap", SQL_TYPE_DATE, SQL_C_TYPE_DATE, u"{d '2000-02-29'}", le(date(2000, 2, 29)),
     6, SQL_SUCCESS, ""},
    {"MonthThirteen", SQL_TYPE_DATE, SQL_C_TYPE_DATE, u"{d '2024-13-01'}", untouched6, untouched,
     SQL_ERROR, "22007"},
    {"NoKind", SQL_TYPE_DATE, SQL_C_TYPE_DATE, u"{x '2024-02-29'}", untouched6, untouched,
     SQL_ERROR, "22018"},
    {"NoClosingQuote", SQL_TYPE_DATE, SQL_C_TYPE_DATE, u"{d '2024-02-29}", untouched6, untouched,
     SQL_ERROR, "22018"},
    {"TrailingJunkInValue", SQL_TYPE_DATE, SQL_C_TYPE_DATE, u"{d '2024-02-29x'}", untouched6,
     untouched, SQL_ERROR, "22018"},
    {"WrappingNumber", SQL_TYPE_DATE, SQL_C_TYPE_DATE, u"{d '2024-65538-01'}", untouched6,
     untouched, SQL_ERROR, "22018"},
    {"Empty", SQL_TYPE_DATE, SQL_C_TYPE_DATE, u"", untouched6, untouched, SQL_ERROR, "22018"},
    {"DateOfTimestamp", SQL_TYPE_TIMESTAMP, SQL_C_TYPE_DATE, u"{ts '2024-02-29 13:05:07'}",
     le(date(2024, 2, 29)), 6, SQL_SUCCESS_WITH_INFO, "01S07"},
    {"DateOfMidnight", SQL_TYPE_TIMESTAMP, SQL_C_TYPE_DATE, u"{ts '2024-02-29 00:00:00'}",
     le(date(2024, 2, 29)), 6, SQL_SUCCESS, ""},
    {"TimeIsNoDate", SQL_VARCHAR, SQL_C_TYPE_DATE, u"{t '13:05:07'}", untouched6, untouched,
     SQL_ERROR, "22018"},
    {"TimeOfTimestamp", SQL_TYPE_TIMESTAMP, SQL_C_TYPE_TIME, u"{ts '2024-02-29 13:05:07'}",
     le(time(13, 5, 7)), 6, SQL_SUCCESS, ""},
    {"TimeDropsFraction", SQL_TYPE_TIMESTAMP, SQL_C_TIME, u"{ts '2024-02-29 13:05:07.5'}",
     le(time(13, 5, 7)), 6, SQL_SUCCESS_WITH_INFO, "01S07"},
    {"TimeFromText", SQL_VARCHAR, SQL_C_TYPE_TIME, u"{t '23:59:59'}", le(time(23, 59, 59)), 6,
     SQL_SUCCESS, ""},
    {"TimeOfDateIsMidnight", SQL_VARCHAR, SQL_C_TYPE_TIME, u"{d '2024-02-29'}", le(time(0, 0, 0)),
     6, SQL_SUCCESS, ""},
    {"HourTwentyFour", SQL_VARCHAR, SQL_C_TYPE_TIME, u"{t '24:00:00'}", untouched6, untouched,
     SQL_ERROR, "22007"},
    {"Timestamp", SQL_TYPE_TIMESTAMP, SQL_C_TYPE_TIMESTAMP, u"{ts '2024-02-29 13:05:07'}",
     le(stamp(2024, 2, 29, 13, 5, 7, 0)), 16, SQL_SUCCESS, ""},
    {"TimestampKeepsFraction", SQL_TYPE_TIMESTAMP, SQL_C_TYPE_TIMESTAMP,
     u"{ts '2024-02-29 13:05:07.250'}", le(stamp(2024, 2, 29, 13, 5, 7, 250000000)), 16,
     SQL_SUCCESS, ""},
    {"TimestampNanoseconds", SQL_TYPE_TIMESTAMP, SQL_C_TIMESTAMP,
     u"{ts '2024-02-29 13:05:07.000000005'}", le(stamp(2024, 2, 29, 13, 5, 7, 5)), 16,
     SQL_SUCCESS, ""},
    {"TimestampOfDate", SQL_TYPE_DATE, SQL_C_TYPE_TIMESTAMP, u"{d '2024-02-29'}",
     le(stamp(2024, 2, 29, 0, 0, 0, 0)), 16, SQL_SUCCESS, ""},
    {"TimestampWithoutTime", SQL_TYPE_TIMESTAMP, SQL_C_TYPE_TIMESTAMP, u"{ts '2024-02-29'}",
     untouched16, untouched, SQL_ERROR, "22018"},
    {"TimestampNull", SQL_TYPE_TIMESTAMP, SQL_C_TYPE_TIMESTAMP, nullptr, untouched16,
     SQL_NULL_DATA, SQL_SUCCESS, ""},
    {"IntervalDayNegative", SQL_INTERVAL_DAY, SQL_C_INTERVAL_DAY, u"-3",
     le(interval(SQL_IS_DAY, true, 3)), 28, SQL_SUCCESS, ""},
    {"IntervalSecond", SQL_INTERVAL_SECOND, SQL_C_INTERVAL_SECOND, u"86400",
     le(interval(SQL_IS_SECOND, false, 86400)), 28, SQL_SUCCESS, ""},
    {"IntervalBeyond32Bits", SQL_INTERVAL_SECOND, SQL_C_INTERVAL_SECOND, u"4294967296",
     std::string(56, 'e'), untouched, SQL_ERROR, "22003"},
    {"IntervalNotANumber", SQL_INTERVAL_DAY, SQL_C_INTERVAL_DAY, u"three", std::string(56, 'e'),
     untouched, SQL_ERROR, "22018"},
};

// Each case's name becomes its test name, so names in one table must stay unique and use only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, DateTimeColumn, ::testing::ValuesIn(dateTimeColumnCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Text columns in ODBC's plain forms (a time column reads as 13:45:30), as
// applications and the database write dates and times as text.
const ColumnCase plainTextColumnCases[] = {
    {"Date", SQL_VARCHAR, SQL_C_TYPE_DATE, u"2024-02-29", le(date(2024, 2, 29)), 6, SQL_SUCCESS,
     ""},
    {"DatePaddedAsInAFixedColumn", SQL_VARCHAR, SQL_C_DATE, u" 2024-02-29    ",
     le(date(2024, 2, 29)), 6, SQL_SUCCESS, ""},
    {"DateOfTimestamp", SQL_VARCHAR, SQL_C_TYPE_DATE, u"2024-02-29 13:45:30",
     le(date(2024, 2, 29)), 6, SQL_SUCCESS_WITH_INFO, "01S07"},
    {"Time", SQL_VARCHAR, SQL_C_TYPE_TIME, u"13:45:30", le(time(13, 45, 30)), 6, SQL_SUCCESS, ""},
    {"TimeWithFraction", SQL_VARCHAR, SQL_C_TIME, u"13:45:30.125", le(time(13, 45, 30)), 6,
     SQL_SUCCESS_WITH_INFO, "01S07"},
    {"TimeWithZeroFraction", SQL_VARCHAR, SQL_C_TYPE_TIME, u"13:45:30.000", le(time(13, 45, 30)),
     6, SQL_SUCCESS, ""},
    {"EscapedTimeWithFraction", SQL_VARCHAR, SQL_C_TYPE_TIME, u"{t '13:45:30.5'}",
     le(time(13, 45, 30)), 6, SQL_SUCCESS_WITH_INFO, "01S07"},
    {"TimeOfTimestamp", SQL_VARCHAR, SQL_C_TYPE_TIME, u"2024-02-29 13:45:30",
     le(time(13, 45, 30)), 6, SQL_SUCCESS, ""},
    {"TimeIsNoDate", SQL_VARCHAR, SQL_C_TYPE_DATE, u"13:45:30", untouched6, untouched, SQL_ERROR,
     "22018"},
    {"Timestamp", SQL_VARCHAR, SQL_C_TYPE_TIMESTAMP, u"2024-02-29 13:45:30.125",
     le(stamp(2024, 2, 29, 13, 45, 30, 125000000)), 16, SQL_SUCCESS, ""},
    {"TimestampOfDate", SQL_VARCHAR, SQL_C_TIMESTAMP, u"2024-02-29",
     le(stamp(2024, 2, 29, 0, 0, 0, 0)), 16, SQL_SUCCESS, ""},
    {"Word", SQL_VARCHAR, SQL_C_TYPE_DATE, u"Africa", untouched6, untouched, SQL_ERROR, "22018"},
    {"HalfADate", SQL_VARCHAR, SQL_C_TYPE_DATE, u"2024-02", untouched6, untouched, SQL_ERROR,
     "22018"},
    {"TimeWithoutSeconds", SQL_VARCHAR, SQL_C_TYPE_TIME, u"13:45", untouched6, untouched,
     SQL_ERROR, "22018"},
    {"LetterBetweenDateAndTime", SQL_VARCHAR, SQL_C_TYPE_TIMESTAMP, u"2024-02-29T13:45:30",
     untouched16, untouched, SQL_ERROR, "22018"},
    {"JunkAfterTime", SQL_VARCHAR, SQL_C_TYPE_TIME, u"13:45:30 pm", untouched6, untouched,
     SQL_ERROR, "22018"},
    {"NoSuchDay", SQL_VARCHAR, SQL_C_TYPE_DATE, u"2024-02-30", untouched6, untouched, SQL_ERROR,
     "22007"},
    {"NoSuchMinute", SQL_VARCHAR, SQL_C_TYPE_TIME, u"13:60:00", untouched6, untouched, SQL_ERROR,
     "22007"},
};

// Joins the plain-text table to the same DateTimeColumn test, so these cases use the same buffer
// sizing and canary checks.
INSTANTIATE_TEST_SUITE_P(PlainText, DateTimeColumn, ::testing::ValuesIn(plainTextColumnCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Second intervals arrive as seconds with their fraction (90.5); the
// structure keeps as many fraction digits as the application record's
// precision says (6 unless set after the type, at most 9), and cuts the rest
// toward zero with 01S07.
struct SecondsCase {
    const char *name;
    const char16_t *text;
    // With -1, convertColumn leaves app.precision as setConciseType left it for
    // SQL_C_INTERVAL_SECOND.
    SQLSMALLINT precision;  // -1: as binding the C type leaves it
    bool negative;
    SQLUINTEGER second, fraction;
    SQLRETURN answer;
    const char *states;
};

std::ostream &operator<<(std::ostream &out, const SecondsCase &c) { return out << c.name; }

class IntervalSeconds : public ::testing::TestWithParam<SecondsCase> {};

// The expected structure is the interval with its fraction put in afterward. On SQL_ERROR it
// expects 28 untouched bytes (56 'e') and an indicator never written.
TEST_P(IntervalSeconds, KeepTheFractionToThePrecision)
{
    const SecondsCase &c = GetParam();
    Bench bench;
    ColumnOutcome out = convertColumn(bench, c.text, SQL_INTERVAL_SECOND, SQL_C_INTERVAL_SECOND,
                                      28, 0, 28, 0, 0, c.precision);
    SQL_INTERVAL_STRUCT expected = interval(SQL_IS_SECOND, c.negative, c.second);
    expected.intval.day_second.fraction = c.fraction;
    EXPECT_EQ(c.answer, out.answer);
    EXPECT_EQ(c.answer == SQL_ERROR ? std::string(56, 'e') : le(expected), out.bytes);
    EXPECT_EQ(c.answer == SQL_ERROR ? untouched : 28, out.indicator);
    EXPECT_EQ(c.states, out.states);
    EXPECT_TRUE(out.intact);
}

// The fraction counts units at the chosen precision: 90.5 at 6 gives 500000 and at 3 gives 500. At
// 6, -90.123456789 keeps 123456 and warns 01S07. CutToZero shows that when every digit is cut, the
// sign is cleared too. Precision 12 still reads only nine digits. Dropping trailing zeros loses
// nothing, so no warning. 4294967296 is one past the largest SQLUINTEGER.
const SecondsCase secondsCases[] = {
    {"HalfAtTheDefaultSix", u"90.5", -1, false, 90, 500000, SQL_SUCCESS, ""},
    {"WholeSeconds", u"86400", -1, false, 86400, 0, SQL_SUCCESS, ""},
    {"NineDigitsCutToSix", u"-90.123456789", -1, true, 90, 123456, SQL_SUCCESS_WITH_INFO,
     "01S07"},
    {"NineDigitsKept", u"-90.123456789", 9, true, 90, 123456789, SQL_SUCCESS, ""},
    {"ThreeDigits", u"90.5", 3, false, 90, 500, SQL_SUCCESS, ""},
    {"NoFractionDigits", u"90.5", 0, false, 90, 0, SQL_SUCCESS_WITH_INFO, "01S07"},
    {"NegativeBelowOneSecond", u"-0.5", -1, true, 0, 500000, SQL_SUCCESS, ""},
    {"TrailingZerosLoseNothing", u"1.500000000", -1, false, 1, 500000, SQL_SUCCESS, ""},
    {"BeyondNineDigitsTakesNine", u"1.000000001", 12, false, 1, 1, SQL_SUCCESS, ""},
    {"CutToZeroHasNoSign", u"-0.000000001", -1, false, 0, 0, SQL_SUCCESS_WITH_INFO, "01S07"},
    {"LargestCount", u"4294967295.999999", -1, false, 4294967295u, 999999, SQL_SUCCESS, ""},
    {"BeyondTheCount", u"4294967296.5", -1, false, 0, 0, SQL_ERROR, "22003"},
};

// Names each interval case after its row, as the column tables do.
INSTANTIATE_TEST_SUITE_P(Table, IntervalSeconds, ::testing::ValuesIn(secondsCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A time alone into a timestamp is taken on the current date.
TEST(DateTimeColumnTime, IntoTimestampTakesToday)
{
    // A time alone, given in plain form and in escape form, into a timestamp.
    for (const char16_t *text : {u"13:45:30.5", u"{t '13:45:30.5'}"}) {
        Bench bench;
        // The clock is read before and after the call, and either local date is accepted. This
        // keeps the test passing when midnight falls during the conversion.
        std::time_t before = std::time(nullptr);
        ColumnOutcome out = convertColumn(bench, text, SQL_VARCHAR, SQL_C_TYPE_TIMESTAMP, 16, 0, 16);
        std::time_t after = std::time(nullptr);
        ASSERT_EQ(SQL_SUCCESS, out.answer);
        std::string expected[2];
        for (int i = 0; i < 2; ++i) {
            std::tm day{};
            // localtime_r gives the local calendar date. tm_year counts from 1900 and tm_mon from
            // 0, hence the additions. The .5 second becomes 500000000 billionths.
            localtime_r(i == 0 ? &before : &after, &day);
            expected[i] = le(stamp(day.tm_year + 1900, day.tm_mon + 1, day.tm_mday, 13, 45, 30,
                                   500000000));
        }
        EXPECT_TRUE(out.bytes == expected[0] || out.bytes == expected[1]) << out.bytes;
        // 16 is the size of TIMESTAMP_STRUCT, the length reported for the full structure.
        EXPECT_EQ(16, out.indicator);
    }
}

// Literals laid out as the database client writes every value (each field
// in its place, up to nine fraction digits), with fields drawn at random
// around their limits: each is read back field by field, and one that names
// no real date or time (February 29th of a common year, a 31st of a short
// month, hour 24, minute or second 60) is refused.
TEST(DateTimeLiteral, ClientLayoutReadsEveryFieldOrRefuses)
{
    // A fixed-seed xorshift generator, so every run draws the same 30000 literals and a failing
    // text can be reproduced from its message.
    std::uint64_t state = 0x2545f4914f6cdd1du;
    auto next = [&state](std::uint64_t bound) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return int(state % bound);
    };
    for (int i = 0; i < 30000; ++i) {
        // Each bound reaches one past the field's limit: hour 24, minute 60, second 60 and day 31
        // in every month. That way both refusals and edge values are drawn. Years run 0 to 9999 to
        // fill the four-digit layout.
        int y = next(10000), mo = 1 + next(12), d = 1 + next(31);
        int h = next(25), mi = next(61), s = next(61);
        int fractionDigits = next(10);
        int kind = next(3);  // 0 date, 1 time, 2 timestamp
        std::string fraction;
        for (int f = 0; f < fractionDigits; ++f)
            fraction += char('0' + next(10));
        // The longest literal, a timestamp with nine fraction digits, takes 36 characters, well
        // within 64.
        char text[64];
        if (kind == 0)
            std::snprintf(text, sizeof text, "{d '%04d-%02d-%02d'}", y, mo, d);
        else if (kind == 1)
            std::snprintf(text, sizeof text, "{t '%02d:%02d:%02d'}", h, mi, s);
        else
            std::snprintf(text, sizeof text, "{ts '%04d-%02d-%02d %02d:%02d:%02d%s%s'}", y, mo, d, h,
                          mi, s, fraction.empty() ? "" : ".", fraction.c_str());
        // Gregorian rule. 1900 is not leap, 2000 is, and year 0 counts as leap because 0 % 400 ==
        // 0.
        bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // For example, month 4 gives monthDays[3] = 30, so day 31 does not exist.
        bool dateExists = d <= (mo == 2 && leap ? 29 : monthDays[mo - 1]);
        bool timeExists = h < 24 && mi < 60 && s < 60;
        // A time literal is judged only on its time fields, and a date literal only on its date
        // fields.
        bool exists = (kind == 1 || dateExists) && (kind == 0 || timeExists);
        // Widens byte by byte; the literal is plain ASCII, so each char maps to one char16_t.
        std::u16string wide(text, text + std::strlen(text));
        TIMESTAMP_STRUCT read{};
        int kindRead = -1;
        bool ok = convertStringDateTimeToTimestamp(wide.c_str(), SQLLEN(wide.size()), read,
                                                   kindRead) == DateTimeText::Read;
        ASSERT_EQ(exists, ok) << text;
        if (!ok)
            continue;
        // Pads the drawn digits to nine places, so "25" becomes 250000000 billionths.
        SQLUINTEGER billionths = 0;
        for (int f = 0; f < 9; ++f)
            billionths = billionths * 10 + (f < fractionDigits ? fraction[f] - '0' : 0);
        // A date reads with a zero time, and a time reads with zero year, month and day. A
        // timestamp keeps its fraction.
        TIMESTAMP_STRUCT expected =
            kind == 0   ? stamp(y, mo, d, 0, 0, 0, 0)
            : kind == 1 ? stamp(0, 0, 0, h, mi, s, 0)
                        : stamp(y, mo, d, h, mi, s, fractionDigits ? billionths : 0);
        ASSERT_EQ(le(expected), le(read)) << text;
        // The kind reported must use the same 0 date, 1 time, 2 timestamp numbering the loop
        // draws.
        ASSERT_EQ(kind, kindRead) << text;
    }
}

// --- parameters ------------------------------------------------------------------

struct ParameterCase {
    // One row of a parameter table. value holds the C structure's bytes and room the work buffer's
    // size in characters. A length of -12345 is convertParameter's preset, which means the routine
    // never reported a length, and then text is empty.
    const char *name;
    SQLSMALLINT cType;
    SQLSMALLINT sqlType;
    std::string value;
    SQLLEN room;
    const char *text;
    SQLLEN length;
    SQLRETURN answer;
    const char *states;
};

std::ostream &operator<<(std::ostream &out, const ParameterCase &c) { return out << c.name; }

// Copies an object's bytes into a string so a C structure can sit in a table row. Its data() is
// then passed as the application's value.
template <class T>
std::string raw(const T &value)
{
    return std::string(reinterpret_cast<const char *>(&value), sizeof value);
}

class DateTimeParameter : public ::testing::TestWithParam<ParameterCase> {};

// No length word is passed, so the application's indicator and octet-length pointers are null for
// these fixed-size structures.
TEST_P(DateTimeParameter, Converts)
{
    const ParameterCase &c = GetParam();
    Bench bench;
    ParameterOutcome out = convertParameter(bench, c.value.data(), c.cType, c.sqlType, c.room);
    EXPECT_EQ(c.answer, out.answer);
    EXPECT_EQ(c.text, out.text);
    EXPECT_EQ(c.length, out.length);
    EXPECT_EQ(c.states, out.states);
    EXPECT_TRUE(out.intact);
}

// A room of 3092 leaves ample space. DateDoesNotFit allows only 10 characters for the 16 of "{d
// '2024-02-29'}" and expects 22003 with nothing written. Year 24 is padded to four digits. A time
// sent as a timestamp takes the date 1900-01-01. A timestamp sent as a date drops its time without
// a warning. A fraction of 1000000000 is a whole second, so it is refused as 22007. A nonzero
// fraction is written with nine digits, giving length 36.
const ParameterCase dateTimeParameterCases[] = {
    {"DateLiteral", SQL_C_TYPE_DATE, SQL_TYPE_DATE, raw(date(2024, 2, 29)), 3092,
     "{d '2024-02-29'}", 16, SQL_SUCCESS, ""},
    {"DateAsText", SQL_C_DATE, SQL_VARCHAR, raw(date(24, 1, 5)), 3092, "{d '0024-01-05'}", 16,
     SQL_SUCCESS, ""},
    {"DateForTimestamp", SQL_C_TYPE_DATE, SQL_TYPE_TIMESTAMP, raw(date(2024, 2, 29)), 3092,
     "{ts '2024-02-29 00:00:00'}", 26, SQL_SUCCESS, ""},
    {"InvalidDate", SQL_C_TYPE_DATE, SQL_TYPE_DATE, raw(date(2024, 2, 30)), 3092, "", -12345,
     SQL_ERROR, "22007"},
    {"DateDoesNotFit", SQL_C_TYPE_DATE, SQL_TYPE_DATE, raw(date(2024, 2, 29)), 10, "", -12345,
     SQL_ERROR, "22003"},
    {"TimeLiteral", SQL_C_TYPE_TIME, SQL_VARCHAR, raw(time(8, 30, 0)), 3092, "{t '08:30:00'}", 14,
     SQL_SUCCESS, ""},
    {"TimeForTimestamp", SQL_C_TYPE_TIME, SQL_TYPE_TIMESTAMP, raw(time(8, 30, 0)), 3092,
     "{ts '1900-01-01 08:30:00'}", 26, SQL_SUCCESS, ""},
    {"InvalidTime", SQL_C_TIME, SQL_VARCHAR, raw(time(8, 60, 0)), 3092, "", -12345, SQL_ERROR,
     "22007"},
    {"TimestampWithoutFraction", SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP,
     raw(stamp(2024, 2, 29, 13, 5, 7, 0)), 3092, "{ts '2024-02-29 13:05:07'}", 26, SQL_SUCCESS,
     ""},
    {"TimestampNanoseconds", SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP,
     raw(stamp(2024, 2, 29, 13, 5, 7, 5)), 3092, "{ts '2024-02-29 13:05:07.000000005'}", 36,
     SQL_SUCCESS, ""},
    {"TimestampForDate", SQL_C_TIMESTAMP, SQL_TYPE_DATE, raw(stamp(2024, 2, 29, 13, 5, 7, 0)),
     3092, "{d '2024-02-29'}", 16, SQL_SUCCESS, ""},
    {"TimestampFractionTooLarge", SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP,
     raw(stamp(2024, 2, 29, 13, 5, 7, 1000000000)), 3092, "", -12345, SQL_ERROR, "22007"},
};

// Test names come from the parameter cases' names, as in the column tables.
INSTANTIATE_TEST_SUITE_P(Table, DateTimeParameter, ::testing::ValuesIn(dateTimeParameterCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
