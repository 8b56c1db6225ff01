// The block-fetch tests: one query fetched three rows at a time with
// SQLExtendedFetch, first into column-wise arrays, then into an array of
// rows. Every buffer is laid out from the described column types, so no
// value lands outside its slot whatever the query answers.
#include <cstdio>
#include <cstring>
#include <vector>

#include "DriverTest.h"
#include "Print.h"

namespace {

// Rows asked of each SQLExtendedFetch call. It also sizes the status array, each column-wise
// length array and the row-wise buffer, and it is passed by value as the SQL_ROWSET_SIZE
// attribute.
constexpr int rowsetSize = 3;
// Buffer length given to SQLBindCol for text values and passed to valueSize. printValue never
// reads more than this many bytes of a text value, so a value that fills its slot without a
// terminator is still read within it.
constexpr SQLLEN textLength = 32;  // buffer length of text values

// Where a column's value and length sit: in its own arrays (column-wise) or
// at an offset of each row (row-wise).
struct Layout {
    // Taken from valueSize for the column's C type. It is also the column's payload in each
    // row-wise row, rounded up to a multiple of 8 there.
    SQLLEN elementSize;  // spacing of a column's values in column-wise arrays
    // Byte offset of the column's SQLLEN length or indicator, counted from the start of a row-wise
    // row.
    size_t lengthOffset;
    // Byte offset of the value, which sits just after its length.
    size_t valueOffset;
};

// Rounds up to a multiple of 8, so 4 becomes 8 and 32 stays 32. Each row-wise offset is then a sum
// of sizeof(SQLLEN) values and multiples of 8. When SQLLEN is 4 or 8 bytes, every length and value
// in every row therefore starts on a boundary of at least sizeof(SQLLEN).
size_t roundUp(size_t size)
{
    return (size + 7) / 8 * 8;
}

// Copies the value out byte by byte because the bound buffers are plain byte vectors whose slots
// need not be aligned for T.
template <class T>
T read(const unsigned char *bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// One value line: the counter, the value's length and the value.
void printValue(int counter, SQLSMALLINT valueType, SQLLEN length, const unsigned char *value)
{
    // A length of SQL_NULL_DATA means the driver wrote no value, so the bytes are not read. Any
    // other length is only printed, and the C type alone decides how many bytes are read.
    int shownLength = (int)length;
    if (length == SQL_NULL_DATA) {
        std::printf("%d buffer length %d value %s \n", counter, shownLength, "<null>");
        return;
    }
    switch (valueType) {
    case SQL_C_LONG:
        std::printf("%d buffer length %d value %d \n", counter, shownLength,
                    (int)read<SQLINTEGER>(value));
        break;
    case SQL_C_SHORT:
        std::printf("%d buffer length %d value %d \n", counter, shownLength,
                    (int)read<SQLSMALLINT>(value));
        break;
    case SQL_C_DOUBLE:
        std::printf("%d buffer length %d value %5.2lf \n", counter, shownLength,
                    read<SQLDOUBLE>(value));
        break;
    case SQL_C_DATE:
    case SQL_C_TYPE_DATE: {
        auto date = read<SQL_DATE_STRUCT>(value);
        std::printf("%d buffer length %d value %d-%d-%d\n", counter, shownLength, date.year,
                    date.month, date.day);
        break;
    }
    case SQL_C_TIMESTAMP:
    case SQL_C_TYPE_TIMESTAMP: {
        auto stamp = read<SQL_TIMESTAMP_STRUCT>(value);
        std::printf("%d buffer length %d value %d-%d-%d %d:%d:%d\n", counter, shownLength,
                    stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second);
        break;
    }
    case SQL_C_CHAR:
        std::printf("%d buffer length %d value %.*s \n", counter, shownLength,
                    (int)strnlen(reinterpret_cast<const char *>(value), textLength),
                    reinterpret_cast<const char *>(value));
        break;
    // Types not listed above are handed to formatValue with a 64-byte text buffer.
    default: {
        char text[64];
        formatValue(text, sizeof text, valueType, value);
        std::printf("%d buffer length %d value %s \n", counter, shownLength, text);
        break;
    }
    }
}

}  // namespace

bool DriverTest::testExtendedFetch1()
{
    return extendedFetch("select zzent171.comp, zzent171.desc, zzent171.rcd_utc from zzent171");
}

bool DriverTest::testExtendedFetch2()
{
    return extendedFetch("select vvacc112.vamt, vvacc112.dcdt from vvacc112");
}

// Runs two passes. The first executes the query on the runner's statement, lays out buffers from
// the described columns, fetches column-wise and frees the statement. The second allocates a new
// statement, executes again and fetches row-wise. Any failing check returns false at once. After
// both passes the statement member is left null.
bool DriverTest::extendedFetch(const char *query)
{
    std::printf("Execute Test Extended Fetch: %s\n", query);
    // Sets the rowset size, sets the row-wise bind type when rowSize is not 0, and then executes
    // the query. Passing 0 skips SQL_BIND_TYPE, leaving the bind type as the statement already has
    // it.
    auto prepareRowset = [&](SQLULEN rowSize) {
        if (!checkResult(SQLSetStmtAttr(statement, SQL_ROWSET_SIZE, (SQLPOINTER)rowsetSize, 0),
                         statement, "SQLSetStmtAttr(SQL_ROWSET_SIZE)", SQL_HANDLE_STMT))
            return false;
        if (rowSize && !checkResult(SQLSetStmtAttr(statement, SQL_BIND_TYPE,
                                                   (SQLPOINTER)rowSize, 0),
                                    statement, "SQLSetStmtAttr(SQL_BIND_TYPE)", SQL_HANDLE_STMT))
            return false;
        return checkResult(SQLExecDirect(statement, (SQLCHAR *)query, SQL_NTS), statement,
                           "SQLExecDirect", SQL_HANDLE_STMT);
    };
    if (!prepareRowset(0))
        return false;

    SQLSMALLINT columnCount = 0;
    if (!checkResult(SQLNumResultCols(statement, &columnCount), statement, "SQLNumResultCols",
                     SQL_HANDLE_STMT))
        return false;
    // A negative count is treated as no columns, so the vector sizes below cannot wrap to huge
    // values.
    if (columnCount < 0)
        columnCount = 0;
    std::vector<ColumnInfo> columns(columnCount + 1);
    std::vector<Layout> layout(columnCount);
    // Holds 32 bytes per column label. SQLColAttributes is given only 31 of them, so the last byte
    // keeps its 0 and a truncated label stays terminated.
    std::vector<char> headings(columnCount * 32, 0);
    size_t rowSize = 0;
    for (int n = 0; n < columnCount; ++n) {
        ColumnInfo &column = columns[n];
        SQLDescribeCol(statement, (SQLUSMALLINT)(n + 1), nullptr, 0, nullptr, &column.sqlType,
                       &column.columnSize, &column.decimalDigits, &column.nullable);
        // The column.valueType left here drives the layout, both binds and printValue.
        chooseValueType(column);
        SQLSMALLINT headingLength = 0;
        SQLLEN numeric = 0;
        if (!checkResult(SQLColAttributes(statement, (SQLUSMALLINT)(n + 1), SQL_COLUMN_LABEL,
                                          &headings[n * 32], 31, &headingLength, &numeric),
                         statement, "SQLColAttributes", SQL_HANDLE_STMT))
            return false;
        Layout &place = layout[n];
        place.elementSize = valueSize(column.valueType, textLength);
        // Example with an 8-byte SQLLEN and element sizes 4 then 32. Column 1 has its length at 0
        // and its value at 8, and rowSize becomes 16. Column 2 has its length at 16 and its value
        // at 24, and rowSize ends at 56.
        place.lengthOffset = rowSize;
        place.valueOffset = rowSize + sizeof(SQLLEN);
        rowSize = place.valueOffset + roundUp((size_t)place.elementSize);
    }

    // Column-wise: each column's values, then its lengths, three of each.
    std::vector<std::vector<unsigned char>> values(columnCount);
    std::vector<std::vector<SQLLEN>> lengths(columnCount, std::vector<SQLLEN>(rowsetSize));
    char label[32];
    for (int n = 0; n < columnCount; ++n) {
        // Each array holds three elements at the larger of the element size and textLength. Three
        // values therefore fit whether they are spaced by the C type's size or by the bound buffer
        // length.
        values[n].assign(rowsetSize * (size_t)std::max(layout[n].elementSize, textLength), 0);
        std::snprintf(label, sizeof label, "SQLBindCol(%d)", n + 1);
        if (!checkResult(SQLBindCol(statement, (SQLUSMALLINT)(n + 1), columns[n].valueType,
                                    values[n].data(), textLength, lengths[n].data()),
                         statement, label, SQL_HANDLE_STMT))
            return false;
    }

    // Fetches rowsets until one is short; answers the last fetch's code.
    auto fetchAll = [&](auto valueAt, auto lengthAt) {
        // Numbers every printed value across all rowsets of one pass, row by row and column by
        // column.
        int counter = 1;
        SQLRETURN code;
        for (;;) {
            SQLULEN fetched = 0;
            SQLUSMALLINT status[rowsetSize] = {};
            code = SQLExtendedFetch(statement, SQL_FETCH_NEXT, 0, &fetched, status);
            // An error ends the pass, and endPass then checks the code against the statement's
            // diagnostics.
            if (code == SQL_ERROR)
                break;
            // No data ends the rowsets whatever the count says; a count
            // beyond the rowset is never read past the buffers.
            if (code == SQL_NO_DATA)
                fetched = 0;
            if (fetched > (SQLULEN)rowsetSize)
                fetched = rowsetSize;
            // With 7 rows the fetches report 3, 3 and 1, giving two "Next 3 Rows" blocks, then
            // "Last 1 Rows", and the loop stops. With 6 rows a third fetch answers SQL_NO_DATA,
            // which prints "Last 0 Rows" before stopping.
            std::printf(fetched >= rowsetSize ? "Next %i Rows \n" : "Last %i Rows \n",
                        (int)fetched);
            for (SQLULEN row = 0; row < fetched; ++row)
                for (int n = 0; n < columnCount; ++n)
                    printValue(counter++, columns[n].valueType, lengthAt(n, row),
                               valueAt(n, row));
            // SQL_SUCCESS_WITH_INFO keeps fetching just as SQL_SUCCESS does.
            if (code == SQL_NO_DATA || fetched < rowsetSize)
                break;
        }
        return code;
    };
    auto printHeadings = [&](const char *title) {
        std::printf("%s", title);
        for (int n = 0; n < columnCount; ++n)
            std::printf("%s     ", &headings[n * 32]);
        std::printf("\n--------\n");
    };

    // Checks how the last fetch ended, then frees the pass's statement.
    auto endPass = [&](SQLRETURN code) {
        // SQL_NO_DATA is the normal end and skips the check. Any other last code goes through
        // checkResult, so an error with a tolerated state still lets the pass finish.
        if (code != SQL_NO_DATA &&
            !checkResult(code, statement, "SQLExtendedFetch(SQL_FETCH_NEXT)", SQL_HANDLE_STMT))
            return false;
        // The handle no longer exists after this call, so no handle is passed for diagnostics.
        // Nulling the member means the row-wise pass must call allocateStatement before using the
        // statement again.
        if (!checkResult(SQLFreeHandle(SQL_HANDLE_STMT, statement), nullptr,
                         "SQLFreeHandle(STMT)", 0))
            return false;
        statement = nullptr;
        return true;
    };

    printHeadings("\nColumn Based Results ... \n");
    // Column-wise: a row's value in column n starts row times elementSize into that column's
    // array, and its length sits in a parallel SQLLEN array.
    SQLRETURN code = fetchAll(
        [&](int n, SQLULEN row) { return values[n].data() + row * layout[n].elementSize; },
        [&](int n, SQLULEN row) { return lengths[n][row]; });
    if (!endPass(code))
        return false;

    // Row-wise: three rows, each holding every column's length and value.
    if (!allocateStatement() || !prepareRowset(rowSize))
        return false;
    // Three zeroed rows of rowSize bytes. Because SQL_BIND_TYPE was set to rowSize, the driver
    // places row r at r times rowSize past each bound address.
    std::vector<unsigned char> rows(rowsetSize * rowSize, 0);
    for (int n = 0; n < columnCount; ++n) {
        std::snprintf(label, sizeof label, "SQLBindCol(%d)", n + 1);
        // Text keeps the textLength buffer of the column-wise pass. Other types get their element
        // size, which fits in the rounded-up slot.
        SQLLEN bufferLength = columns[n].valueType == SQL_C_CHAR ? textLength
                                                                 : layout[n].elementSize;
        if (!checkResult(SQLBindCol(statement, (SQLUSMALLINT)(n + 1), columns[n].valueType,
                                    rows.data() + layout[n].valueOffset, bufferLength,
                                    reinterpret_cast<SQLLEN *>(rows.data() +
                                                               layout[n].lengthOffset)),
                         statement, label, SQL_HANDLE_STMT))
            return false;
    }
    printHeadings("\nRow Based Results ... \n");
    code = fetchAll(
        [&](int n, SQLULEN row) { return rows.data() + row * rowSize + layout[n].valueOffset; },
        [&](int n, SQLULEN row) {
            // The length lives inside the byte buffer rather than in an SQLLEN array, so it is
            // copied out with read.
            return read<SQLLEN>(rows.data() + row * rowSize + layout[n].lengthOffset);
        });
    std::printf("\n");
    // This endPass frees the row-wise statement and leaves the member null.
    return endPass(code);
}
