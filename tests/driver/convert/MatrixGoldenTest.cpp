// The whole conversion matrix as one golden file: every sample value of the
// stand-in client's column types into every C type, and sample C values into
// every parameter SQL type, with the bytes, length, answer and SQLSTATEs.
// QVDBC_UPDATE_GOLDENS=1 rewrites the file from the current output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "ConversionTestSupport.h"
#include "convert/CTypes.h"

#ifndef QVODBC_CONVERT_GOLDEN
#error QVODBC_CONVERT_GOLDEN must name the golden file
#endif

using namespace convtest;

namespace {

// Each sample is read into every entry here in this order, which is also the order of lines in the
// golden, so adding or moving an entry means accepting a new golden.
const SQLSMALLINT allCTypes[] = {
    SQL_C_TINYINT, SQL_C_STINYINT, SQL_C_UTINYINT, SQL_C_SHORT, SQL_C_SSHORT, SQL_C_USHORT,
    SQL_C_LONG, SQL_C_SLONG, SQL_C_ULONG, SQL_C_SBIGINT, SQL_C_UBIGINT, SQL_C_NUMERIC, 3,
    SQL_C_FLOAT, SQL_C_DOUBLE, SQL_C_WCHAR, SQL_C_CHAR, SQL_C_DATE, SQL_C_TYPE_DATE, SQL_C_TIME,
    SQL_C_TYPE_TIME, SQL_C_TIMESTAMP, SQL_C_TYPE_TIMESTAMP, SQL_C_INTERVAL_DAY,
    SQL_C_INTERVAL_SECOND, SQL_C_BIT, SQL_C_BINARY, SQL_C_DEFAULT};

// Only the SQL types used by the samples and the parameter targets have a name. Any other type
// prints "?", so a new type in either list needs a case here to stay readable in the golden.
const char *sqlTypeName(SQLSMALLINT type)
{
    switch (type) {
    case SQL_INTEGER: return "SQL_INTEGER";
    case SQL_SMALLINT: return "SQL_SMALLINT";
    case SQL_DOUBLE: return "SQL_DOUBLE";
    case SQL_VARCHAR: return "SQL_VARCHAR";
    case SQL_TYPE_DATE: return "SQL_TYPE_DATE";
    case SQL_TYPE_TIMESTAMP: return "SQL_TYPE_TIMESTAMP";
    case SQL_INTERVAL_DAY: return "SQL_INTERVAL_DAY";
    case SQL_INTERVAL_SECOND: return "SQL_INTERVAL_SECOND";
    case SQL_DATE: return "SQL_DATE";
    case SQL_TIMESTAMP: return "SQL_TIMESTAMP";
    case SQL_CHAR: return "SQL_CHAR";
    default: return "?";
    }
}

std::string ascii(const char16_t *text)
{
    // A null text is the SQL NULL sample and prints as "(null)". For any other text, the length
    // for narrowText comes from a u16string built over it.
    return text ? narrowText(text, std::u16string(text).size()) : "(null)";
}

// Values as the stand-in client gives them for each of its column types.
struct Sample {
    SQLSMALLINT sqlType;
    const char16_t *text;
};

// Each entry is converted into every C type in allCTypes, in this order, so the line order of the
// golden follows this table.
const Sample samples[] = {
    {SQL_INTEGER, u"400"},
    {SQL_INTEGER, nullptr},
    {SQL_SMALLINT, u"7"},
    {SQL_SMALLINT, u"1"},
    {SQL_DOUBLE, u"-99.95"},
    {SQL_DOUBLE, u"1000000.25"},
    {SQL_DOUBLE, u"1.50"},
    {SQL_DOUBLE, u"9223372036854775807"},
    {SQL_VARCHAR, u"Africa"},
    {SQL_VARCHAR, u""},
    {SQL_VARCHAR, u"10:11:12"},
    {SQL_TYPE_TIMESTAMP, u"{ts '2024-02-29 23:59:59.500000000'}"},
    {SQL_TYPE_TIMESTAMP, u"{ts '2024-01-15 08:30:00'}"},
    {SQL_TYPE_DATE, u"{d '2024-02-29'}"},
    {SQL_INTERVAL_DAY, u"-3"},
    {SQL_INTERVAL_SECOND, u"90"},
    {SQL_INTERVAL_SECOND, u"90.5"},
};

// The bytes of today's year, month and day in a timestamp structure: a time
// alone read into a timestamp takes them, and the golden shows them as
// "(today)".
std::string todayBytes()
{
    // The date comes from the local clock at the moment the lines are built, so it matches
    // whatever day the test runs on.
    std::time_t now = std::time(nullptr);
    std::tm day{};
    localtime_r(&now, &day);
    unsigned fields[] = {unsigned(day.tm_year + 1900), unsigned(day.tm_mon + 1),
                         unsigned(day.tm_mday)};
    char hex[16];
    std::string bytes;
    for (unsigned field : fields) {
        // Each field takes two bytes, low byte first, as the little-endian 16-bit year, month and
        // day of a timestamp. A year of 2024 (0x07e8) becomes "e807" and month 2 becomes "0200",
        // giving 12 hex digits for the three fields.
        std::snprintf(hex, sizeof hex, "%02x%02x", field & 0xff, field >> 8);
        bytes += hex;
    }
    return bytes;
}

std::string columnLines()
{
    const std::string today = todayBytes();
    std::ostringstream out;
    for (const Sample &sample : samples) {
        for (SQLSMALLINT cType : allCTypes) {
            // Every conversion starts from a freshly built Bench, so nothing left by the previous
            // pair can show up in this one.
            Bench bench;
            bench.implementation.baseColumnName = u"C";
            ColumnOutcome result =
                convertColumn(bench, sample.text, sample.sqlType, cType, 32, 12, 32);
            // Only the bytes a routine wrote are shown: untouched ones read ee.
            std::string bytes = result.bytes;
            // The bytes are hex, so pairs are stripped two digits at a time, and a string's size
            // counts hex digits, not bytes.
            while (bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "ee") == 0)
                bytes.resize(bytes.size() - 2);
            // A 32-digit result is a full 16-byte timestamp with no trailing untouched bytes. Only
            // when it begins with today's date bytes is that prefix swapped for "(today)", which
            // keeps the golden the same from one day to the next.
            if (bytes.size() == 32 && bytes.compare(0, today.size(), today) == 0)
                bytes = "(today)" + bytes.substr(today.size());
            out << sqlTypeName(sample.sqlType) << " " << ascii(sample.text) << " -> "
                << narrowText(cTypeName(cType), std::u16string(cTypeName(cType)).size()) << ": "
                << result.answer << " [" << result.states << "] length "
                << (result.indicator == 0x7777777777777777 ? std::string("untouched")
                                                             : std::to_string(result.indicator))
                << " bytes " << (bytes.empty() ? "-" : bytes)
                << (result.intact ? "" : " OVERRUN") << "\n";
        }
    }
    return out.str();
}

struct ParameterSample {
    SQLSMALLINT cType;
    std::string value;
    const char *shown;
};

// The object's bytes are copied exactly as they lie in memory, in host byte order and including
// any padding, which is what a bound C buffer holds.
template <class T>
std::string raw(const T &value)
{
    return std::string(reinterpret_cast<const char *>(&value), sizeof value);
}

std::string parameterLines()
{
    SQL_NUMERIC_STRUCT numeric{};
    numeric.precision = 5;
    numeric.scale = 2;
    numeric.sign = 0;
    // 12345 is 0x3039, stored low byte first in val. A sign of 0 marks the value negative in ODBC,
    // so with scale 2 the value is -123.45.
    numeric.val[0] = 0x39;
    numeric.val[1] = 0x30;  // 12345
    const ParameterSample values[] = {
        {SQL_C_STINYINT, raw<int8_t>(-7), "-7"},
        {SQL_C_USHORT, raw<uint16_t>(65535), "65535"},
        {SQL_C_SLONG, raw<int32_t>(400), "400"},
        {SQL_C_SBIGINT, raw<int64_t>(-9223372036854775807LL - 1), "INT64_MIN"},
        {SQL_C_NUMERIC, raw(numeric), "-123.45 (12345 scale 2)"},
        {SQL_C_FLOAT, raw<float>(0.1f), "0.1f"},
        {SQL_C_DOUBLE, raw<double>(-99.95), "-99.95"},
        {SQL_C_WCHAR, std::string("A\0f\0r\0i\0c\0a\0\0\0", 14), "u\"Africa\""},
        {SQL_C_CHAR, std::string("Africa\0", 7), "\"Africa\""},
        {SQL_C_TYPE_DATE, raw(DATE_STRUCT{2024, 2, 29}), "2024-02-29"},
        {SQL_C_TYPE_TIME, raw(TIME_STRUCT{10, 11, 12}), "10:11:12"},
        {SQL_C_TYPE_TIMESTAMP, raw(TIMESTAMP_STRUCT{2024, 2, 29, 23, 59, 59, 500000000}),
         "2024-02-29 23:59:59.5"},
        {SQL_C_BIT, raw<unsigned char>(1), "1"},
        {SQL_C_BINARY, std::string("\x01\x02", 2), "0102"},
    };
    const SQLSMALLINT sqlTypes[] = {SQL_INTEGER, SQL_SMALLINT, SQL_DOUBLE, SQL_VARCHAR,
                                    SQL_DATE, SQL_TYPE_DATE, SQL_TIMESTAMP, SQL_TYPE_TIMESTAMP,
                                    SQL_INTERVAL_DAY, SQL_INTERVAL_SECOND, SQL_CHAR};
    std::ostringstream out;
    for (const ParameterSample &value : values) {
        for (SQLSMALLINT sqlType : sqlTypes) {
            Bench bench;
            // The value is padded with 64 zero bytes, so any read beyond its own size stays inside
            // the string and finds zeros.
            std::string bytes = value.value + std::string(64, '\0');
            ParameterOutcome result = convertParameter(bench, bytes.data(), value.cType, sqlType, 3092);
            out << narrowText(cTypeName(value.cType), std::u16string(cTypeName(value.cType)).size())
                << " " << value.shown << " -> " << sqlTypeName(sqlType) << ": " << result.answer
                << " [" << result.states << "] length " << result.length << " text \""
                << result.text << "\"" << (result.intact ? "" : " OVERRUN") << "\n";
        }
    }
    return out.str();
}

TEST(ConversionMatrix, MatchesTheGolden)
{
    std::string current = "# result columns: SQL type and text -> C type: answer [states] "
                          "length, bytes written (12-byte buffer length)\n" +
                          columnLines() +
                          "# parameters: C type and value -> SQL type: answer [states] length, "
                          "text sent\n" +
                          parameterLines();
    // Only the exact value "1" rewrites the file, and then the test passes without comparing. Any
    // other value, or none, compares against the file.
    const char *update = std::getenv("QVDBC_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        std::ofstream(QVODBC_CONVERT_GOLDEN) << current;
        return;
    }
    std::ifstream in(QVODBC_CONVERT_GOLDEN);
    // ASSERT stops the test when the file cannot be opened, so a missing golden fails outright
    // rather than being compared as empty text.
    ASSERT_TRUE(in) << QVODBC_CONVERT_GOLDEN << " is missing; QVDBC_UPDATE_GOLDENS=1 makes it";
    std::stringstream golden;
    // The whole file is read at once, so the comparison covers the exact text, line ends included.
    golden << in.rdbuf();
    EXPECT_EQ(golden.str(), current) << "the matrix changed; QVDBC_UPDATE_GOLDENS=1 accepts it";
}

}  // namespace
