// Numbers: result text into every C number type, and C numbers into the
// parameter text sent to the Java side.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "ConversionTestSupport.h"

using namespace convtest;

namespace {

// The value's bytes are written as lowercase hex in memory order. On a little-endian host that is
// low byte first: le<int32_t>(42) is "2a000000".
template <class T>
std::string le(T value)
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

// These are the hex of 4 or 8 target bytes still reading 0xee, which is what a refused conversion
// leaves behind.
const std::string untouched4 = "eeeeeeee";
const std::string untouched8 = "eeeeeeeeeeeeeeee";
// The value the indicator keeps when a conversion never writes a length.
constexpr SQLLEN indicatorUntouched = 0x7777777777777777;

// A row pairs column text and its SQL type with a C type. The bytes field is both the expected
// result in hex and, through its length, the size of the buffer given.
struct ColumnCase {
    const char *name;
    SQLSMALLINT sqlType;
    SQLSMALLINT cType;
    const char16_t *text;
    SQLSMALLINT targetScale;
    SQLSMALLINT sourceScale;
    std::string bytes;
    SQLLEN indicator;
    SQLRETURN answer;
    const char *states;
};

std::ostream &operator<<(std::ostream &out, const ColumnCase &c) { return out << c.name; }

class NumericColumn : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(NumericColumn, Converts)
{
    const ColumnCase &c = GetParam();
    Bench bench;
    // bytes holds two hex digits per byte, so the buffer is exactly as big as the expected value;
    // for example, "07" gives 1 byte for SQL_C_STINYINT.
    size_t size = c.bytes.size() / 2;
    ColumnOutcome out = convertColumn(bench, c.text, c.sqlType, c.cType, size, 0, size,
                                      c.targetScale, c.sourceScale);
    EXPECT_EQ(c.answer, out.answer);
    EXPECT_EQ(c.bytes, out.bytes);
    EXPECT_EQ(c.indicator, out.indicator);
    EXPECT_EQ(c.states, out.states);
    EXPECT_TRUE(out.intact);
}

// Fractions are cut toward zero with 01S07. Out-of-range values give 22003 and non-numbers 22018,
// and both leave the bytes and the indicator untouched. A target scale of 2 turns 12345 into 123
// for SQL_C_SLONG but into 1234500.0 for SQL_C_DOUBLE. A column scale of 2 is ignored into
// SQL_C_SLONG and for VARCHAR, yet it makes an integer column 123.45 in a double. NULL only sets
// the indicator to SQL_NULL_DATA.
const ColumnCase numericColumnCases[] = {
    {"IntegerIntoLong", SQL_INTEGER, SQL_C_SLONG, u"42", 0, 0, le<int32_t>(42), 4, SQL_SUCCESS, ""},
    {"FractionDroppedFromInteger", SQL_INTEGER, SQL_C_SLONG, u"2.5", 0, 0, le<int32_t>(2), 4,
     SQL_SUCCESS_WITH_INFO, "01S07"},
    // A dropped fraction is cut toward zero, as 01S07 says, for every SQL type.
    {"DoubleHalfCutTowardZero", SQL_DOUBLE, SQL_C_SLONG, u"12.5", 0, 0, le<int32_t>(12), 4,
     SQL_SUCCESS_WITH_INFO, "01S07"},
    {"NegativeDoubleHalfCutTowardZero", SQL_DOUBLE, SQL_C_SLONG, u"-2.5", 0, 0,
     le<int32_t>(-2), 4, SQL_SUCCESS_WITH_INFO, "01S07"},
    {"DoubleNearlyWholeCutTowardZero", SQL_DOUBLE, SQL_C_STINYINT, u"7.999", 0, 0, "07", 1,
     SQL_SUCCESS_WITH_INFO, "01S07"},
    {"DoubleFractionBelowHalf", SQL_DOUBLE, SQL_C_SBIGINT, u"7.49", 0, 0, le<int64_t>(7), 8,
     SQL_SUCCESS_WITH_INFO, "01S07"},
    {"DoubleWithExponentCut", SQL_DOUBLE, SQL_C_SSHORT, u"1.2345E2", 0, 0, le<int16_t>(123), 2,
     SQL_SUCCESS_WITH_INFO, "01S07"},
    {"DoubleHighestBigIntNotRoundedUp", SQL_DOUBLE, SQL_C_SBIGINT, u"9223372036854775807.5", 0,
     0, le<int64_t>(INT64_MAX), 8, SQL_SUCCESS_WITH_INFO, "01S07"},
    {"WholeDoubleNoWarning", SQL_DOUBLE, SQL_C_SSHORT, u"12.000", 0, 0, le<int16_t>(12), 2,
     SQL_SUCCESS, ""},
    {"ScaledColumnIntegerIgnoresColumnScale", SQL_INTEGER, SQL_C_SLONG, u"12345", 0, 2,
     le<int32_t>(12345), 4, SQL_SUCCESS, ""},
    {"TargetScaleMovesPoint", SQL_INTEGER, SQL_C_SLONG, u"12345", 2, 0, le<int32_t>(123), 4,
     SQL_SUCCESS_WITH_INFO, "01S07"},
    {"TinyIntOverflowRefused", SQL_INTEGER, SQL_C_TINYINT, u"300", 0, 0, "ee",
     indicatorUntouched, SQL_ERROR, "22003"},
    {"TinyIntLowest", SQL_INTEGER, SQL_C_STINYINT, u"-128", 0, 0, "80", 1, SQL_SUCCESS, ""},
    {"TinyIntBelowLowest", SQL_INTEGER, SQL_C_STINYINT, u"-129", 0, 0, "ee", indicatorUntouched,
     SQL_ERROR, "22003"},
    {"UnsignedTinyIntHighest", SQL_INTEGER, SQL_C_UTINYINT, u"255", 0, 0, "ff", 1, SQL_SUCCESS,
     ""},
    {"UnsignedTinyIntNegative", SQL_INTEGER, SQL_C_UTINYINT, u"-1", 0, 0, "ee",
     indicatorUntouched, SQL_ERROR, "22003"},
    {"UnsignedNegativeZero", SQL_INTEGER, SQL_C_ULONG, u"-0", 0, 0, le<uint32_t>(0), 4,
     SQL_SUCCESS, ""},
    {"ShortHighest", SQL_SMALLINT, SQL_C_SHORT, u"32767", 0, 0, le<int16_t>(32767), 2,
     SQL_SUCCESS, ""},
    {"ShortOverflow", SQL_SMALLINT, SQL_C_SSHORT, u"32768", 0, 0, "eeee", indicatorUntouched,
     SQL_ERROR, "22003"},
    {"UnsignedShortHighest", SQL_SMALLINT, SQL_C_USHORT, u"65535", 0, 0, le<uint16_t>(65535), 2,
     SQL_SUCCESS, ""},
    {"LongLowest", SQL_INTEGER, SQL_C_LONG, u"-2147483648", 0, 0, le<int32_t>(INT32_MIN), 4,
     SQL_SUCCESS, ""},
    {"LongOverflow", SQL_INTEGER, SQL_C_SLONG, u"2147483648", 0, 0, untouched4,
     indicatorUntouched, SQL_ERROR, "22003"},
    {"UnsignedLongHighest", SQL_INTEGER, SQL_C_ULONG, u"4294967295", 0, 0,
     le<uint32_t>(4294967295u), 4, SQL_SUCCESS, ""},
    {"BigIntHighest", SQL_VARCHAR, SQL_C_SBIGINT, u"9223372036854775807", 0, 0,
     le<int64_t>(INT64_MAX), 8, SQL_SUCCESS, ""},
    {"BigIntLowest", SQL_VARCHAR, SQL_C_SBIGINT, u"-9223372036854775808", 0, 0,
     le<int64_t>(INT64_MIN), 8, SQL_SUCCESS, ""},
    {"BigIntOverflow", SQL_VARCHAR, SQL_C_SBIGINT, u"9223372036854775808", 0, 0, untouched8,
     indicatorUntouched, SQL_ERROR, "22003"},
    {"UnsignedBigIntHighest", SQL_VARCHAR, SQL_C_UBIGINT, u"18446744073709551615", 0, 0,
     le<uint64_t>(UINT64_MAX), 8, SQL_SUCCESS, ""},
    {"HugeNumberOverflow", SQL_VARCHAR, SQL_C_SBIGINT, u"1e400", 0, 0, untouched8,
     indicatorUntouched, SQL_ERROR, "22003"},
    {"ExponentForm", SQL_DOUBLE, SQL_C_SLONG, u"1.5E3", 0, 0, le<int32_t>(1500), 4, SQL_SUCCESS,
     ""},
    {"GroupedDigitsAndBlanks", SQL_VARCHAR, SQL_C_SLONG, u" 12,345 ", 0, 0, le<int32_t>(12345), 4,
     SQL_SUCCESS, ""},
    {"PlusSign", SQL_VARCHAR, SQL_C_SLONG, u"+7", 0, 0, le<int32_t>(7), 4, SQL_SUCCESS, ""},
    {"TrailingLettersRefused", SQL_VARCHAR, SQL_C_SLONG, u"-7x9", 0, 0, untouched4,
     indicatorUntouched, SQL_ERROR, "22018"},
    {"EmptyTextRefused", SQL_VARCHAR, SQL_C_SLONG, u"", 0, 0, untouched4, indicatorUntouched,
     SQL_ERROR, "22018"},
    {"WordRefused", SQL_VARCHAR, SQL_C_DOUBLE, u"abc", 0, 0, untouched8, indicatorUntouched,
     SQL_ERROR, "22018"},
    {"LoneSignRefused", SQL_VARCHAR, SQL_C_SLONG, u"-", 0, 0, untouched4, indicatorUntouched,
     SQL_ERROR, "22018"},
    {"NanIntoIntegerRefused", SQL_DOUBLE, SQL_C_SLONG, u"NaN", 0, 0, untouched4,
     indicatorUntouched, SQL_ERROR, "22003"},
    {"NullIntoLong", SQL_INTEGER, SQL_C_SLONG, nullptr, 0, 0, untouched4, SQL_NULL_DATA,
     SQL_SUCCESS, ""},
    {"IntervalTextIntoLong", SQL_INTERVAL_DAY, SQL_C_SLONG, u"-3", 0, 0, le<int32_t>(-3), 4,
     SQL_SUCCESS, ""},
    {"DoubleIntoDouble", SQL_DOUBLE, SQL_C_DOUBLE, u"123.456", 0, 0, le<double>(123.456), 8,
     SQL_SUCCESS, ""},
    {"IntegerIntoFloat", SQL_INTEGER, SQL_C_FLOAT, u"42", 0, 0, le<float>(42.0f), 4, SQL_SUCCESS,
     ""},
    {"ScaledColumnIntoDouble", SQL_INTEGER, SQL_C_DOUBLE, u"12345", 0, 2, le<double>(123.45), 8,
     SQL_SUCCESS, ""},
    {"ScaledTargetIntoDouble", SQL_INTEGER, SQL_C_DOUBLE, u"12345", 2, 0, le<double>(1234500.0),
     8, SQL_SUCCESS, ""},
    {"ScaledColumnIntoFloat", SQL_SMALLINT, SQL_C_FLOAT, u"125", 0, 1, le<float>(12.5f), 4,
     SQL_SUCCESS, ""},
    {"VarcharScaleNotApplied", SQL_VARCHAR, SQL_C_DOUBLE, u"12345", 0, 2, le<double>(12345.0), 8,
     SQL_SUCCESS, ""},
    {"FloatNearestTenth", SQL_DOUBLE, SQL_C_FLOAT, u"0.1", 0, 0, le<float>(0.1f), 4, SQL_SUCCESS,
     ""},
    {"FloatOverflow", SQL_DOUBLE, SQL_C_FLOAT, u"1e39", 0, 0, untouched4, indicatorUntouched,
     SQL_ERROR, "22003"},
    {"DoubleOverflow", SQL_DOUBLE, SQL_C_DOUBLE, u"1e400", 0, 0, untouched8, indicatorUntouched,
     SQL_ERROR, "22003"},
    {"NanIntoDouble", SQL_DOUBLE, SQL_C_DOUBLE, u"NaN", 0, 0,
     le<double>(std::numeric_limits<double>::quiet_NaN()), 8, SQL_SUCCESS, ""},
    {"MinusInfinityIntoDouble", SQL_DOUBLE, SQL_C_DOUBLE, u"-Infinity", 0, 0,
     le<double>(-std::numeric_limits<double>::infinity()), 8, SQL_SUCCESS, ""},
    {"ManyDigitsRoundCorrectly", SQL_DOUBLE, SQL_C_DOUBLE, u"0.30000000000000001665", 0, 0,
     le<double>(0.3), 8, SQL_SUCCESS, ""},
};

// Test names come from the name field, so each must be unique and contain only letters, digits and
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Table, NumericColumn, ::testing::ValuesIn(numericColumnCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A small generator of reproducible pseudo-random numbers.
struct Shuffle {
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    // Three xor-shifts by 13, 7 and 17 on a fixed nonzero seed, so every run draws the same
    // sequence and a failing text comes back on the next run. A state of zero would stay zero.
    std::uint64_t operator()()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
};

std::string randomDigits(Shuffle &next, int count)
{
    std::string digits;
    for (int d = 0; d < count; ++d)
        digits += char('0' + next() % 10);
    return digits;
}

// Text into SQL_C_DOUBLE is the correctly rounded value, as the C library
// reads it, inside and around the short forms the driver reads by itself
// (at most 15 digits, a power of ten up to 22): digits, decimal point and
// exponent placed every way, with both signs, with and without an exponent.
TEST(NumericColumnDouble, MatchesTheLibrarysReadingOfTheText)
{
    Shuffle next;
    for (int i = 0; i < 40000; ++i) {
        // The text has 1 to 18 digits and the point goes anywhere from before the first digit to
        // after the last. A sign of "-", "+" or none each comes up a third of the time, and an
        // exponent, added half the time, runs from -30 to 30.
        int digitCount = 1 + int(next() % 18);
        std::string digits = randomDigits(next, digitCount);
        int point = int(next() % (digitCount + 1));
        std::string text = (next() % 3 == 0 ? "-" : next() % 2 ? "+" : "") + digits.substr(0, point);
        // When digits follow the point, the point and those digits are always written. When every
        // digit is before it, a bare trailing point such as "123." is added half the time, and
        // "-.5" style texts arise when the point comes first.
        if (point < digitCount || next() % 2)
            text += "." + digits.substr(point);
        if (next() % 2)
            text += "e" + std::to_string(int(next() % 61) - 30);
        std::u16string wide(text.begin(), text.end());
        Bench bench;
        ColumnOutcome out = convertColumn(bench, wide.c_str(), SQL_DOUBLE, SQL_C_DOUBLE, 8, 0, 8, 0, 0);
        ASSERT_EQ(SQL_SUCCESS, out.answer) << text;
        // The expected value is strtod's reading of the same narrow text. The two are compared
        // byte for byte, so a difference of even one unit in the last place fails, prints the text
        // and, through ASSERT, ends the loop.
        ASSERT_EQ(le(std::strtod(text.c_str(), nullptr)), out.bytes) << text;
    }
}

// Integer text of every length around the short form the driver reads by
// itself (a sign and at most 18 digits) into SQL_C_SBIGINT: the C library's
// reading, or 22003 beyond the type's range.
TEST(NumericColumnBigInt, MatchesTheLibrarysReadingOfTheText)
{
    Shuffle next;
    for (int i = 0; i < 20000; ++i) {
        // With 1 to 21 digits, the texts run past the 19 digits of the int64 range on both signs.
        int digitCount = 1 + int(next() % 21);
        std::string text = (next() % 2 ? "-" : next() % 2 ? "+" : "") + randomDigits(next, digitCount);
        std::u16string wide(text.begin(), text.end());
        Bench bench;
        ColumnOutcome out = convertColumn(bench, wide.c_str(), SQL_INTEGER, SQL_C_SBIGINT, 8, 0, 8, 0, 0);
        // strtoll sets errno to ERANGE on overflow but never clears it, so errno has to be zeroed
        // first to tell a clamped result from a real one.
        errno = 0;
        long long expected = std::strtoll(text.c_str(), nullptr, 10);
        if (errno == ERANGE) {
            // Where strtoll would clamp, the driver is expected to refuse with 22003 instead of
            // storing the clamped value.
            ASSERT_EQ(SQL_ERROR, out.answer) << text;
            ASSERT_EQ("22003", out.states) << text;
        } else {
            ASSERT_EQ(SQL_SUCCESS, out.answer) << text << " " << out.states;
            ASSERT_EQ(le<int64_t>(expected), out.bytes) << text;
        }
    }
}

// The low and high 64-bit halves are copied into val in host order. On a little-endian host this
// is the 128-bit magnitude low byte first; sign 1 is positive and 0 negative.
SQL_NUMERIC_STRUCT numeric(SQLCHAR precision, SQLSCHAR scale, SQLCHAR sign, uint64_t low,
                           uint64_t high = 0)
{
    SQL_NUMERIC_STRUCT value{};
    value.precision = precision;
    value.scale = scale;
    value.sign = sign;
    std::memcpy(value.val, &low, 8);
    std::memcpy(value.val + 8, &high, 8);
    return value;
}

TEST(NumericColumnStruct, CarriesTheColumnsScaleAndAllSixteenBytes)
{
    // ScaledInteger carries the column's precision 10 and scale 2 with val 12345, without moving
    // the point. NegativeDropsFraction turns -123.45 at scale 0 into 123 with sign 0 and 01S07.
    // Beyond64Bits is 2^64, which puts 1 in the high half. "-0" comes out positive.
    struct Case {
        const char *name;
        SQLSMALLINT sqlType;
        const char16_t *text;
        SQLSMALLINT sourcePrecision, sourceScale, targetPrecision, targetScale;
        SQL_NUMERIC_STRUCT expected;
        SQLRETURN answer;
        const char *states;
    } cases[] = {
        {"ScaledInteger", SQL_INTEGER, u"12345", 10, 2, 0, 0, numeric(10, 2, 1, 12345),
         SQL_SUCCESS, ""},
        {"NegativeDropsFraction", SQL_VARCHAR, u"-123.45", 0, 0, 0, 0, numeric(0, 0, 0, 123),
         SQL_SUCCESS_WITH_INFO, "01S07"},
        // Decimal text is the value itself, held at the application's
        // precision and scale (SQL_ARD_TYPE), 0 when it set none.
        {"DecimalAtTheApplicationsScale", SQL_DOUBLE, u"12.34", 15, 2, 10, 2,
         numeric(10, 2, 1, 1234), SQL_SUCCESS, ""},
        {"DecimalWithZerosBeyondTheScale", SQL_DOUBLE, u"-12.3400", 15, 4, 6, 2,
         numeric(6, 2, 0, 1234), SQL_SUCCESS, ""},
        {"DecimalCutToTheApplicationsScale", SQL_DOUBLE, u"12.345", 15, 3, 10, 2,
         numeric(10, 2, 1, 1234), SQL_SUCCESS_WITH_INFO, "01S07"},
        {"DecimalAtScaleZeroByDefault", SQL_DOUBLE, u"12.50", 15, 2, 0, 0,
         numeric(15, 0, 1, 12), SQL_SUCCESS_WITH_INFO, "01S07"},
        {"TargetScaleMultiplies", SQL_VARCHAR, u"12345", 0, 0, 0, 2, numeric(0, 2, 1, 1234500),
         SQL_SUCCESS, ""},
        {"NegativeTargetScaleDivides", SQL_VARCHAR, u"12345", 0, 0, 0, -2, numeric(0, -2, 1, 123),
         SQL_SUCCESS_WITH_INFO, "01S07"},
        {"Beyond64Bits", SQL_VARCHAR, u"18446744073709551616", 0, 0, 0, 0,
         numeric(0, 0, 1, 0, 1), SQL_SUCCESS, ""},
        {"ZeroIsPositive", SQL_VARCHAR, u"-0", 0, 0, 0, 0, numeric(0, 0, 1, 0), SQL_SUCCESS, ""},
    };
    for (const Case &c : cases) {
        Bench bench;
        // convertColumn receives scales but not precisions, so the two precisions are set on the
        // records directly.
        bench.implementation.precision = c.sourcePrecision;
        bench.application.precision = c.targetPrecision;
        // 19 is sizeof(SQL_NUMERIC_STRUCT): precision, scale and sign at one byte each plus 16
        // bytes of val. That is also the length every case expects in the indicator.
        ColumnOutcome out = convertColumn(bench, c.text, c.sqlType, SQL_C_NUMERIC, 19, 0, 19,
                                          c.targetScale, c.sourceScale);
        EXPECT_EQ(c.answer, out.answer) << c.name;
        EXPECT_EQ(le(c.expected), out.bytes) << c.name;
        EXPECT_EQ(19, out.indicator) << c.name;
        EXPECT_EQ(c.states, out.states) << c.name;
        EXPECT_TRUE(out.intact) << c.name;
    }
    Bench bench;
    // This number is 2^128, one past what the 16 bytes of val can hold, so it is refused with
    // 22003.
    ColumnOutcome out = convertColumn(bench, u"340282366920938463463374607431768211456",
                                      SQL_VARCHAR, SQL_C_NUMERIC, 19, 0, 19);
    EXPECT_EQ(SQL_ERROR, out.answer);
    EXPECT_EQ("22003", out.states);
}

// The application record gets no indicator pointer while the column is NULL. The expected outcome
// is 22002 with the target still holding 99.
TEST(NumericColumnNull, WithoutAnIndicatorIsAnError)
{
    Bench bench;
    SQLLEN nullLength = SQL_NULL_DATA;
    int32_t target = 99;
    bench.implementation.type = SQL_INTEGER;
    bench.implementation.indicatorPtr = &nullLength;
    bench.application.conciseType = SQL_C_SLONG;
    bench.application.dataPtr = &target;
    // convStringToLong is called directly rather than through convertColumn, so both records are
    // set up by hand.
    EXPECT_EQ(SQL_ERROR, convStringToLong(bench.context, bench.implementation, bench.application));
    EXPECT_EQ("22002", statesOf(bench.sink));
    EXPECT_EQ(99, target);
}

TEST(NumericColumnOffsets, WriteAtTheOffsetsOnly)
{
    Bench bench;
    int32_t values[3] = {-1, -1, -1};
    SQLLEN indicators[3] = {-5, -5, -5};
    std::u16string text = u"17";
    SQLLEN length = 2;
    bench.implementation.type = SQL_INTEGER;
    bench.implementation.dataPtr = &text[0];
    bench.implementation.indicatorPtr = &length;
    bench.application.conciseType = SQL_C_SLONG;
    bench.application.dataPtr = values;
    bench.application.indicatorPtr = indicators;
    // Column-wise, third row: data steps by the element, lengths by SQLLEN.
    RowOffsets row = rowOffsets(nullptr, SQL_BIND_BY_COLUMN, sizeof(int32_t), 2);
    bench.context.setTargetOffsets(&row.data, &row.indicator);
    EXPECT_EQ(SQL_SUCCESS, convStringToLong(bench.context, bench.implementation, bench.application));
    EXPECT_EQ(17, values[2]);
    // The length written is 4, the size of SQL_C_SLONG, and not the 2 characters of the text.
    EXPECT_EQ(4, indicators[2]);
    EXPECT_EQ(-1, values[0]);
    EXPECT_EQ(-5, indicators[1]);

    // A bind offset of 3 bytes writes 3 bytes past DATA_PTR; no indicator
    // buffer means none is written.
    unsigned char raw[16];
    std::memset(raw, 0xEE, sizeof raw);
    SQLLEN bindOffset = 3;
    bench.application.dataPtr = raw;
    bench.application.indicatorPtr = nullptr;
    // With bind type 8 and row 0, both offsets are just the bind offset of 3. raw[2] and raw[7]
    // still read 0xEE, which shows that exactly bytes 3 to 6 were written.
    row = rowOffsets(&bindOffset, 8, sizeof(int32_t), 0);
    bench.context.setTargetOffsets(&row.data, &row.indicator);
    EXPECT_EQ(SQL_SUCCESS, convStringToLong(bench.context, bench.implementation, bench.application));
    int32_t written;
    std::memcpy(&written, raw + 3, 4);
    EXPECT_EQ(17, written);
    EXPECT_EQ(0xEE, raw[2]);
    EXPECT_EQ(0xEE, raw[7]);

    // Row-wise, second row of 24-byte rows: both step by the row.
    RowOffsets second = rowOffsets(&bindOffset, 24, 4, 1);
    EXPECT_EQ(27, second.data);
    EXPECT_EQ(27, second.indicator);
}

// --- parameters ------------------------------------------------------------------

struct ParameterCase {
    const char *name;
    SQLSMALLINT cType;
    std::string value;  // the application's bytes
    SQLSMALLINT sourceScale;
    SQLSMALLINT targetScale;
    // The space for the text sent. With room 4, "1234" fits exactly while 123456 is refused with
    // 22003, so no terminator is counted in the room.
    SQLLEN room;
    const char *text;
    SQLLEN length;
    SQLRETURN answer;
    const char *states;
};

std::ostream &operator<<(std::ostream &out, const ParameterCase &c) { return out << c.name; }

// Same byte copy as in the matrix test, taking its argument by value.
template <class T>
std::string raw(T value)
{
    return std::string(reinterpret_cast<const char *>(&value), sizeof value);
}

class NumericParameter : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(NumericParameter, Converts)
{
    const ParameterCase &c = GetParam();
    Bench bench;
    // Every row of the table targets SQL_INTEGER, so only the C type, the scales and the room
    // change the text.
    ParameterOutcome out = convertParameter(bench, c.value.data(), c.cType, SQL_INTEGER, c.room,
                                            nullptr, c.sourceScale, c.targetScale);
    EXPECT_EQ(c.answer, out.answer);
    EXPECT_EQ(c.text, out.text);
    EXPECT_EQ(c.length, out.length);
    EXPECT_EQ(c.states, out.states);
    EXPECT_TRUE(out.intact);
}

// A source scale puts a point into an integer with no leading zero: 7 at scale 2 is ".07", -1234
// at scale 1 is "-123.4", and 7 at scale 11 is ".00000000007" (12 characters). Zero stays "0" and
// a negative source scale is ignored. A numeric's value is multiplied by 10 to the power of the
// target scale minus its own: 12 at scale 1, negative, goes to "-120" at target scale 2. Floats
// show 7 significant digits and doubles 15, with three-digit exponents such as "1.234567e+006".
const ParameterCase numericParameterCases[] = {
    {"ZeroWithScale", SQL_C_SLONG, raw<int32_t>(0), 2, 0, 3092, "0", 1, SQL_SUCCESS, ""},
    {"ScaleMakesFraction", SQL_C_SLONG, raw<int32_t>(7), 2, 0, 3092, ".07", 3, SQL_SUCCESS, ""},
    {"NegativeScaled", SQL_C_SLONG, raw<int32_t>(-1234), 1, 0, 3092, "-123.4", 6, SQL_SUCCESS, ""},
    {"PointInside", SQL_C_SLONG, raw<int32_t>(12345), 2, 0, 3092, "123.45", 6, SQL_SUCCESS, ""},
    {"NegativeScaleIgnored", SQL_C_SLONG, raw<int32_t>(5), -2, 0, 3092, "5", 1, SQL_SUCCESS, ""},
    {"ScaleBeyondDigits", SQL_C_SLONG, raw<int32_t>(7), 11, 0, 3092, ".00000000007", 12,
     SQL_SUCCESS, ""},
    {"DoesNotFit", SQL_C_SLONG, raw<int32_t>(123456), 0, 0, 4, "", -12345, SQL_ERROR, "22003"},
    {"FitsExactly", SQL_C_SLONG, raw<int32_t>(1234), 0, 0, 4, "1234", 4, SQL_SUCCESS, ""},
    {"UnsignedShortHighest", SQL_C_USHORT, raw<uint16_t>(65535), 0, 0, 3092, "65535", 5,
     SQL_SUCCESS, ""},
    {"SignedShort", SQL_C_SHORT, raw<int16_t>(-32768), 0, 0, 3092, "-32768", 6, SQL_SUCCESS, ""},
    {"UnsignedTinyInt", SQL_C_UTINYINT, raw<uint8_t>(200), 0, 0, 3092, "200", 3, SQL_SUCCESS, ""},
    {"SignedTinyInt", SQL_C_STINYINT, raw<int8_t>(-5), 0, 0, 3092, "-5", 2, SQL_SUCCESS, ""},
    {"TinyIntIsSigned", SQL_C_TINYINT, raw<int8_t>(-128), 0, 0, 3092, "-128", 4, SQL_SUCCESS, ""},
    {"UnsignedLongHighest", SQL_C_ULONG, raw<uint32_t>(4294967295u), 0, 0, 3092, "4294967295", 10,
     SQL_SUCCESS, ""},
    {"BigIntLowest", SQL_C_SBIGINT, raw<int64_t>(INT64_MIN), 0, 0, 3092, "-9223372036854775808",
     20, SQL_SUCCESS, ""},
    {"UnsignedBigIntHighest", SQL_C_UBIGINT, raw<uint64_t>(UINT64_MAX), 0, 0, 3092,
     "18446744073709551615", 20, SQL_SUCCESS, ""},
    {"NumericRescaledNegative", SQL_C_NUMERIC, raw(numeric(5, 1, 0, 12)), 0, 2, 3092, "-120", 4,
     SQL_SUCCESS, ""},
    {"NumericDownscaledDropsFraction", SQL_C_NUMERIC, raw(numeric(5, 2, 1, 12345)), 0, 0, 3092,
     "123", 3, SQL_SUCCESS_WITH_INFO, "01S07"},
    {"NumericAllSixteenBytes", SQL_C_NUMERIC, raw(numeric(38, 0, 1, 0, 1)), 0, 0, 3092,
     "18446744073709551616", 20, SQL_SUCCESS, ""},
    {"NumericRescaleOverflows", SQL_C_NUMERIC, raw(numeric(38, 0, 1, 1, 1ull << 62)), 0, 10, 3092,
     "", -12345, SQL_ERROR, "22003"},
    {"FloatTenth", SQL_C_FLOAT, raw<float>(0.1f), 0, 0, 3092, "0.1", 3, SQL_SUCCESS, ""},
    {"FloatSixDigits", SQL_C_FLOAT, raw<float>(123456.0f), 0, 0, 3092, "123456", 6, SQL_SUCCESS,
     ""},
    {"FloatSevenDigitsExponent", SQL_C_FLOAT, raw<float>(1234567.0f), 0, 0, 3092,
     "1.234567e+006", 13, SQL_SUCCESS, ""},
    {"DoubleFixed", SQL_C_DOUBLE, raw<double>(123.456), 0, 0, 3092, "123.456", 7, SQL_SUCCESS, ""},
    {"DoubleAllDigits", SQL_C_DOUBLE, raw<double>(3.14159265358979), 0, 0, 3092,
     "3.14159265358979", 16, SQL_SUCCESS, ""},
    {"DoubleSmallExponent", SQL_C_DOUBLE, raw<double>(0.0000123), 0, 0, 3092, "1.23e-005", 9,
     SQL_SUCCESS, ""},
    {"DoubleSmallFixed", SQL_C_DOUBLE, raw<double>(0.000123), 0, 0, 3092, "0.000123", 8,
     SQL_SUCCESS, ""},
    {"DoubleLargeExponent", SQL_C_DOUBLE, raw<double>(1e20), 0, 0, 3092, "1e+020", 6, SQL_SUCCESS,
     ""},
    {"DoubleNegative", SQL_C_DOUBLE, raw<double>(-1.5), 0, 0, 3092, "-1.5", 4, SQL_SUCCESS, ""},
    {"DoubleExactInteger", SQL_C_DOUBLE, raw<double>(9007199254740992.0), 0, 0, 3092,
     "9.007199254740992e+015", 22, SQL_SUCCESS, ""},
    {"DoubleNegativeZero", SQL_C_DOUBLE, raw<double>(-0.0), 0, 0, 3092, "0", 1, SQL_SUCCESS, ""},
    {"DoubleNan", SQL_C_DOUBLE, raw<double>(std::numeric_limits<double>::quiet_NaN()), 0, 0,
     3092, "NaN", 3, SQL_SUCCESS, ""},
    {"DoubleInfinity", SQL_C_DOUBLE, raw<double>(-std::numeric_limits<double>::infinity()), 0, 0,
     3092, "-Infinity", 9, SQL_SUCCESS, ""},
    {"DoubleTooLongForRoom", SQL_C_DOUBLE, raw<double>(3.14159265358979), 0, 0, 10, "", -12345,
     SQL_ERROR, "22003"},
};

// Test names come from the name field, as for the column table.
INSTANTIATE_TEST_SUITE_P(Table, NumericParameter, ::testing::ValuesIn(numericParameterCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Here the numeric is sent as its own value. A negative 12345 at scale 2 is "-123.45". 5 at scale
// 2 is "0.05", with a leading zero unlike the scaled SQL_C_SLONG case. A scale of -2 multiplies 5
// up to "500", zero at scale 3 is "0", and into SQL_INTEGER the fraction is cut, giving "-123".
TEST(NumericParameterDecimal, OtherParametersTakeTheValueItself)
{
    struct Case {
        SQL_NUMERIC_STRUCT value;
        SQLSMALLINT sqlType;
        const char *text;
    } cases[] = {
        {numeric(5, 2, 0, 12345), SQL_DOUBLE, "-123.45"},
        {numeric(5, 2, 1, 5), SQL_VARCHAR, "0.05"},
        {numeric(5, -2, 1, 5), SQL_DOUBLE, "500"},
        {numeric(5, 3, 0, 0), SQL_DOUBLE, "0"},
        {numeric(5, 2, 0, 12345), SQL_INTEGER, "-123"},
    };
    for (const Case &c : cases) {
        Bench bench;
        ParameterOutcome out = convertParameter(bench, &c.value, SQL_C_NUMERIC, c.sqlType, 3092);
        EXPECT_EQ(c.text, out.text);
    }
}

TEST(NumericParameterNull, GivesNoText)
{
    Bench bench;
    int32_t value = 5;
    SQLLEN indicator = SQL_NULL_DATA;
    // The indicator's SQL_NULL_DATA takes precedence over the value 5. The length reported is
    // SQL_NULL_DATA and no state is raised.
    ParameterOutcome out =
        convertParameter(bench, &value, SQL_C_SLONG, SQL_INTEGER, 3092, &indicator);
    EXPECT_EQ(SQL_SUCCESS, out.answer);
    EXPECT_EQ(SQL_NULL_DATA, out.length);
    EXPECT_EQ("", out.states);
}

// Parameters read from a bind offset (the APD's), rows of 8 bytes.
TEST(NumericParameterOffsets, ReadAtTheSourceOffset)
{
    Bench bench;
    int32_t rows[4] = {1, 2, 3, 4};
    SQLLEN offset = 8;
    // An offset of 8 bytes steps over two int32 rows, so the value read is rows[2], which is 3.
    // The same offset pointer serves as both offsets.
    bench.context.setSourceOffsets(&offset, &offset);
    ParameterOutcome out = convertParameter(bench, rows, SQL_C_SLONG, SQL_INTEGER, 3092);
    EXPECT_EQ("3", out.text);
}

}  // namespace
