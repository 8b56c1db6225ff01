/*
 * Prints one statement's result set as a fixed-width text table, with each column in its own area
 * of a single line buffer. describeColumns asks the driver for the column count and each column's
 * description, picks a C type and a width, and lays the columns out one after another with one
 * byte between them. printHeader prints six header lines and, in bound mode, binds each column
 * into its area of the line. printRow fills the line for the current row, either by reading each
 * column as text or by formatting the bound values in place. printResult runs these steps in that
 * order for every fetched row, then closes the cursor and, in bound mode, unbinds the columns.
 */
#include "Print.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DriverTest.h"

namespace {

// The ODBC 2 interval types, as ODBC 2 drivers describe them.
constexpr SQLSMALLINT odbc2IntervalDay = -83;
constexpr SQLSMALLINT odbc2IntervalSecond = -86;

// Maps an SQL type reported by SQLDescribeCol to the C type the column is bound as and the name
// shown in the header.
struct TypeChoice {
    SQLSMALLINT sqlType;
    SQLSMALLINT valueType;
    const char *typeName;
};

// Standard and 2.x interval codes both map to the same C interval types, so either way of
// describing an interval prints the same.
const TypeChoice typeChoices[] = {
    {SQL_INTEGER, SQL_C_LONG, "INTEGER"},
    {SQL_SMALLINT, SQL_C_SHORT, "SMALLINT"},
    {SQL_DOUBLE, SQL_C_DOUBLE, "DOUBLE"},
    {SQL_DATE, SQL_C_DATE, "DATE(2.x)"},
    {SQL_TIMESTAMP, SQL_C_TIMESTAMP, "TIMESTAMP(2.x)"},
    {SQL_TYPE_DATE, SQL_C_TYPE_DATE, "DATE"},
    {SQL_TYPE_TIMESTAMP, SQL_C_TYPE_TIMESTAMP, "TIMESTAMP"},
    {SQL_INTERVAL_DAY, SQL_C_INTERVAL_DAY, "INTERVAL_DAY"},
    {SQL_INTERVAL_SECOND, SQL_C_INTERVAL_SECOND, "INTERVAL_SECOND"},
    {odbc2IntervalDay, SQL_C_INTERVAL_DAY, "INTERVAL_DAY (2.x)"},
    {odbc2IntervalSecond, SQL_C_INTERVAL_SECOND, "INTERVAL_SECOND (2.x)"},
};

// Both timestamp codes get width 19 in columnWidth, the length of "YYYY-MM-DD HH:MM:SS" as
// formatValue writes it.
bool isTimestamp(SQLSMALLINT sqlType)
{
    return sqlType == SQL_TIMESTAMP || sqlType == SQL_TYPE_TIMESTAMP;
}

// Any of these four codes gives the column width 28 in columnWidth.
bool isInterval(SQLSMALLINT sqlType)
{
    return sqlType == SQL_INTERVAL_DAY || sqlType == SQL_INTERVAL_SECOND ||
           sqlType == odbc2IntervalDay || sqlType == odbc2IntervalSecond;
}

// Appends text at the column's offset, or right after the previous text
// when that reaches further.
void placeText(std::string &line, int offset, const char *text)
{
    // For example, line "ab" at offset 5 gets three spaces and then the text. If earlier text
    // already passed the offset, the text follows it with no space.
    if ((int)line.size() < offset)
        line.append(offset - line.size(), ' ');
    line += text;
}

template <class T>
T readValue(const unsigned char *bytes)
{
    // Bound values sit at any offset of the line: copied, never read in place.
    T value;
    // memcpy works at any alignment, so a value bound at an odd offset of the line is read without
    // an unaligned access.
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

}  // namespace

void chooseValueType(ColumnInfo &column)
{
    // These defaults remain for any SQL type not in typeChoices, so that column is bound and read
    // as text.
    column.valueType = SQL_C_CHAR;
    // snprintf cuts the name to 31 characters and always ends it with a NUL.
    std::snprintf(column.typeName, sizeof column.typeName, "%s", "VARCHAR");
    for (const TypeChoice &choice : typeChoices) {
        if (choice.sqlType == column.sqlType) {
            column.valueType = choice.valueType;
            std::snprintf(column.typeName, sizeof column.typeName, "%s", choice.typeName);
            return;
        }
    }
}

// Byte size of one value for the fixed-size C types. Character and unknown types get textSize back
// unchanged.
SQLLEN valueSize(SQLSMALLINT valueType, SQLLEN textSize)
{
    switch (valueType) {
    case SQL_C_LONG: return sizeof(SQLINTEGER);
    case SQL_C_SHORT: return sizeof(SQLSMALLINT);
    case SQL_C_DOUBLE: return sizeof(SQLDOUBLE);
    case SQL_C_DATE:
    case SQL_C_TYPE_DATE: return sizeof(SQL_DATE_STRUCT);
    case SQL_C_TIMESTAMP:
    case SQL_C_TYPE_TIMESTAMP: return sizeof(SQL_TIMESTAMP_STRUCT);
    case SQL_C_INTERVAL_DAY:
    case SQL_C_INTERVAL_SECOND: return sizeof(SQL_INTERVAL_STRUCT);
    default: return textSize;
    }
}

void formatValue(char *out, size_t size, SQLSMALLINT valueType, const unsigned char *value)
{
    // Each fixed type is copied out of the buffer with readValue and printed. The output is cut to
    // size by snprintf.
    switch (valueType) {
    case SQL_C_LONG:
        std::snprintf(out, size, "%d", (int)readValue<SQLINTEGER>(value));
        break;
    case SQL_C_SHORT:
        std::snprintf(out, size, "%d", (int)readValue<SQLSMALLINT>(value));
        break;
    case SQL_C_DOUBLE:
        std::snprintf(out, size, "%g", readValue<SQLDOUBLE>(value));
        break;
    case SQL_C_DATE:
    case SQL_C_TYPE_DATE: {
        auto date = readValue<SQL_DATE_STRUCT>(value);
        std::snprintf(out, size, "%04d-%02d-%02d", date.year, date.month, date.day);
        break;
    }
    case SQL_C_TIMESTAMP:
    case SQL_C_TYPE_TIMESTAMP: {
        auto stamp = readValue<SQL_TIMESTAMP_STRUCT>(value);
        std::snprintf(out, size, "%04d-%02d-%02d %02d:%02d:%02d", stamp.year, stamp.month,
                      stamp.day, stamp.hour, stamp.minute, stamp.second);
        break;
    }
    case SQL_C_INTERVAL_DAY:
    case SQL_C_INTERVAL_SECOND: {
        auto interval = readValue<SQL_INTERVAL_STRUCT>(value);
        // The DAY type prints the day field and the SECOND type prints the seconds field. For
        // example, day 3 with interval_sign SQL_TRUE prints "-3".
        long long number = valueType == SQL_C_INTERVAL_DAY ? interval.intval.day_second.day
                                                           : interval.intval.day_second.second;
        if (interval.interval_sign == SQL_TRUE)
            number = -number;
        std::snprintf(out, size, "%lld", number);
        break;
    }
    default:
        // Any other type is taken to be NUL-terminated text already in the buffer.
        std::snprintf(out, size, "%s", reinterpret_cast<const char *>(value));
        break;
    }
}

int columnWidth(const ColumnInfo &column)
{
    // The size counts as a signed 32-bit number, as the console's layout always had it.
    long long width = (int32_t)column.columnSize;
    width = std::min(width, 25LL);
    if (isTimestamp(column.sqlType))
        width = 19;
    if (isInterval(column.sqlType))
        width = 28;
    // Worked example: a 50-character column named "description" gives min(50,25)=25, then
    // max(25,11)=25 and max(25,10)=25. A timestamp named "ts" gives 19.
    width = std::max(width, (long long)strnlen(column.name, sizeof column.name));
    return (int)std::max(width, 10LL);
}

void Print::freeBuffers()
{
    // columns comes from new[] and line from calloc, so each is freed to match. Nulling both makes
    // a second call and the destructor harmless.
    delete[] columns;
    columns = nullptr;
    std::free(line);
    line = nullptr;
}

void Print::describeColumns()
{
    // Runs at the start of each printResult, so buffers from a previous result are released first.
    freeBuffers();
    columnCount = 0;
    lineWidth = 0;
    if (!runner.checkResult(SQLNumResultCols(statement, &columnCount), statement,
                            "SQLNumResultCols", SQL_HANDLE_STMT))
        return;
    if (columnCount < 0)
        columnCount = 0;
    columns = new ColumnInfo[columnCount + 1];
    for (int i = 0; i < columnCount; ++i) {
        ColumnInfo &column = columns[i];
        SQLSMALLINT nameLength = 0;
        SQLRETURN code = SQLDescribeCol(statement, (SQLUSMALLINT)(i + 1), (SQLCHAR *)column.name,
                                        sizeof column.name, &nameLength, &column.sqlType,
                                        &column.columnSize, &column.decimalDigits,
                                        &column.nullable);
        // On a failed description, line stays null. printHeader and printRow then return at once.
        if (!runner.checkResult(code, statement, "SQLDescribeCol", SQL_HANDLE_STMT))
            return;
        chooseValueType(column);
        column.width = columnWidth(column);
        // Each column starts one byte after the previous one's width. For example, widths 10 and
        // 25 give offsets 0 and 11 and a lineWidth of 37.
        column.offset = lineWidth;
        lineWidth += column.width + 1;
    }
    // The last column's bound area of width+1 bytes ends exactly at lineWidth. Zero-filling means
    // unwritten areas read as empty strings.
    line = static_cast<char *>(std::calloc((size_t)lineWidth + 2, 1));
    if (!line)
        throw std::bad_alloc();
}

void Print::printHeader(bool boundMode)
{
    if (!line)
        return;
    // The six rows are name, type name, column size, decimal digits, nullability and an underline
    // of '='.
    std::string lines[6];
    for (int i = 0; i < columnCount; ++i) {
        const ColumnInfo &column = columns[i];
        char number[32];
        placeText(lines[0], column.offset, column.name);
        placeText(lines[1], column.offset, column.typeName);
        std::snprintf(number, sizeof number, "%d", (int)(int32_t)column.columnSize);
        placeText(lines[2], column.offset, number);
        std::snprintf(number, sizeof number, "%d", column.decimalDigits);
        placeText(lines[3], column.offset, number);
        placeText(lines[4], column.offset,
                  column.nullable == SQL_NO_NULLS  ? "false"
                  : column.nullable == SQL_NULLABLE ? "true"
                                                    : "?");
        placeText(lines[5], column.offset, std::string(column.width, '=').c_str());
    }
    // The header is built even when display is off. In that case only the printing is skipped, and
    // binding still follows.
    if (runner.isDisplay()) {
        std::printf("\n%s\n", lines[0].c_str());
        for (int i = 1; i < 6; ++i)
            std::printf("%s\n", lines[i].c_str());
    }
    if (!boundMode)
        return;
    for (int i = 0; i < columnCount; ++i) {
        ColumnInfo &column = columns[i];
        // Each area is width+1 bytes and the next column starts at offset+width+1, so the bound
        // buffers touch but do not overlap. SQLFetch writes the indicator into the ColumnInfo.
        SQLRETURN code = SQLBindCol(statement, (SQLUSMALLINT)(i + 1), column.valueType,
                                    line + column.offset, column.width + 1, &column.indicator);
        // Binding stops at the first failure, and later columns stay unbound.
        if (!runner.checkResult(code, statement, "SQLBindCol", SQL_HANDLE_STMT))
            break;
    }
}

void Print::nullCheck(const ColumnInfo &column)
{
    // A NULL in a column the driver described as SQL_NO_NULLS is reported through checkResult as
    // an SQL_ERROR with no handle.
    if (column.nullable == SQL_NO_NULLS)
        runner.checkResult(SQL_ERROR, nullptr, "Data null check", 0);
}

bool Print::printRow(bool boundMode)
{
    if (!line)
        return true;
    // position is the end of the text written so far. The gap up to the next offset is filled with
    // spaces, because bound areas end in NULs.
    int position = 0;
    for (int i = 0; i < columnCount; ++i) {
        ColumnInfo &column = columns[i];
        char *target = line + column.offset;
        if (position < column.offset)
            std::memset(line + position, ' ', column.offset - position);
        if (!boundMode) {
            column.indicator = 0;
            // The value is read as text into the column's own area. The width+1 length leaves room
            // for the NUL, so longer text is cut by the driver.
            SQLRETURN code = SQLGetData(statement, (SQLUSMALLINT)(i + 1), SQL_C_CHAR, target,
                                        column.width + 1, &column.indicator);
            if (column.indicator == SQL_NULL_DATA) {
                nullCheck(column);
                // The 7 bytes include the NUL, and every width is at least 10, so this stays
                // inside the area.
                std::memcpy(target, "<null>", 7);
            }
            if (!runner.checkResult(code, statement, "SQLGetData", SQL_HANDLE_STMT))
                return false;
        } else if (column.indicator == SQL_NULL_DATA) {
            nullCheck(column);
            std::memcpy(target, "<null>", 7);
        } else if (column.valueType != SQL_C_CHAR) {
            char text[64];
            // The text goes to a separate buffer first, because the binary value and its printed
            // form share the same bytes of the line.
            formatValue(text, sizeof text, column.valueType,
                        reinterpret_cast<const unsigned char *>(target));
            std::snprintf(target, (size_t)column.width + 1, "%s", text);
        }
        // strnlen is capped at the width, so position never runs past this column's area.
        position = column.offset + (int)strnlen(target, (size_t)column.width);
    }
    // The line ends after the last column's text, which drops any trailing NULs or stale bytes.
    line[position] = 0;
    if (runner.isDisplay())
        std::printf("%s\n", line);
    return true;
}

int Print::printResult(bool boundMode)
{
    describeColumns();
    printHeader(boundMode);
    int rows = 0;
    for (;;) {
        // The loop ends on SQL_NO_DATA or on the first fetch that checkResult rejects. Every
        // fetched row is counted, whatever printRow returns.
        SQLRETURN code = SQLFetch(statement);
        if (code == SQL_NO_DATA)
            break;
        if (!runner.checkResult(code, statement, "SQLFetch", SQL_HANDLE_STMT))
            break;
        printRow(boundMode);
        ++rows;
    }
    // The Driver Manager keeps the cursor open until it is closed, and the
    // columns stay bound into this printer's line buffer until unbound.
    runner.checkResult(SQLFreeStmt(statement, SQL_CLOSE), statement, "SQLFreeStmt(SQL_CLOSE)",
                       SQL_HANDLE_STMT);
    // Only bound mode bound the columns, so only that mode unbinds them.
    if (boundMode)
        runner.checkResult(SQLFreeStmt(statement, SQL_UNBIND), statement,
                           "SQLFreeStmt(SQL_UNBIND)", SQL_HANDLE_STMT);
    return rows;
}
