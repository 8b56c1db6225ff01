// How the console lays out and prints what the driver answers.
#include "InfoNames.h"
#include "Print.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Captures what printBitmask writes to standard output and returns it, so each expectation
// compares the exact text, leading spaces included.
std::string bitmask(SQLUINTEGER value, const InfoValueName *names)
{
    testing::internal::CaptureStdout();
    printBitmask(value, names);
    return testing::internal::GetCapturedStdout();
}

// Same capture for printValueName, which prints one value rather than a set of bits.
std::string valueName(SQLUINTEGER value, const InfoValueName *names)
{
    testing::internal::CaptureStdout();
    printValueName(value, names);
    return testing::internal::GetCapturedStdout();
}

TEST(InfoNames, BitsLowestFirstByNameNumberOrHexadecimal)
{
    EXPECT_EQ(" SQL_AF_AVG SQL_AF_ALL", bitmask(SQL_AF_AVG | SQL_AF_ALL, aggregateFunctions));
    // Without a name table each set bit prints in hexadecimal with no prefix: 0x22 holds bits 0x2
    // and 0x20, giving " 2 20".
    EXPECT_EQ(" 2 20", bitmask(0x22, nullptr));
    // A zero value prints a lone dash, with or without a table.
    EXPECT_EQ(" -", bitmask(0, nullptr));
    EXPECT_EQ(" -", bitmask(0, conversions));
    // Bit 21 has no name in the conversion table.
    EXPECT_EQ(" SQL_CVT_CHAR 2097152", bitmask(SQL_CVT_CHAR | (1u << 21), conversions));
    // A combination of bits is never a bit's name.
    EXPECT_EQ(std::string::npos,
              bitmask(SQL_CA2_MAX_ROWS_AFFECTS_ALL, cursorAttributes2).find("AFFECTS_ALL"));
    // Bits are listed from bit 0 upwards, up to the top bit, which prints as 80000000.
    EXPECT_EQ(" 1 2 4 8 80000000", bitmask(0x8000000f, nullptr));
}

TEST(InfoNames, OneValueByNameOrNumber)
{
    EXPECT_EQ(" SQL_TC_ALL", valueName(SQL_TC_ALL, txnCapable));
    // A value the table does not name falls back to its number.
    EXPECT_EQ(" 7", valueName(7, txnCapable));
    EXPECT_EQ(" SQL_NC_LOW", valueName(SQL_NC_LOW, nullCollation));
}

TEST(Print, ColumnWidths)
{
    struct Case {
        const char *name;
        const char *column;
        SQLSMALLINT sqlType;
        SQLULEN size;
        int width;
    };
    // Widths are not simply the column size: an integer stays 10 even at size 4, text of 40 is
    // held to 25, a timestamp of 26 gets 19 to fit the seconds-only text below, an interval gets
    // 28, a 31-character name widens its column to 31, and a size of 0x80000000 gives 10.
    const Case cases[] = {
        {"integer of size 10", "id", SQL_INTEGER, 10, 10},
        {"narrow integer", "id", SQL_INTEGER, 4, 10},
        {"long text", "description", SQL_VARCHAR, 40, 25},
        {"timestamp", "stamp", SQL_TYPE_TIMESTAMP, 26, 19},
        {"interval", "span", SQL_INTERVAL_DAY, 5, 28},
        {"long name", "a_column_name_of_31_characters_", SQL_INTEGER, 10, 31},
        {"size beyond 32 bits", "text", SQL_LONGVARCHAR, 0x80000000u, 10},
    };
    for (const Case &c : cases) {
        ColumnInfo column;
        std::strncpy(column.name, c.column, sizeof column.name - 1);
        column.sqlType = c.sqlType;
        column.columnSize = c.size;
        EXPECT_EQ(c.width, columnWidth(column)) << c.name;
    }
}

TEST(Print, ValuesReadFromAnyOffset)
{
    // Bound values sit at odd offsets of the line buffer.
    alignas(8) unsigned char line[64] = {};
    // The nanoseconds 123456789 are dropped: the expected text stops at seconds.
    SQL_TIMESTAMP_STRUCT stamp{2024, 2, 29, 13, 5, 9, 123456789};
    // Offset 3 leaves the struct misaligned, so formatValue has to read it without relying on
    // alignment.
    std::memcpy(line + 3, &stamp, sizeof stamp);
    char text[64];
    formatValue(text, sizeof text, SQL_C_TYPE_TIMESTAMP, line + 3);
    EXPECT_STREQ("2024-02-29 13:05:09", text);

    SQLDOUBLE amount = 1234.5;
    std::memcpy(line + 1, &amount, sizeof amount);
    formatValue(text, sizeof text, SQL_C_DOUBLE, line + 1);
    EXPECT_STREQ("1234.5", text);

    SQL_INTERVAL_STRUCT interval{};
    interval.interval_type = SQL_IS_DAY;
    // An interval_sign of SQL_TRUE marks a negative interval, so 12 days prints as -12.
    interval.interval_sign = SQL_TRUE;
    interval.intval.day_second.day = 12;
    std::memcpy(line + 5, &interval, sizeof interval);
    formatValue(text, sizeof text, SQL_C_INTERVAL_DAY, line + 5);
    EXPECT_STREQ("-12", text);
}

}  // namespace
