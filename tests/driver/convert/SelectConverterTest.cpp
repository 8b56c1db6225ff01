// The conversion matrix in both directions, and the C-type tables.
#include <gtest/gtest.h>

#include "ConversionTestSupport.h"
#include <sqlucode.h>
#include "convert/CTypes.h"

using namespace convtest;

namespace {

// Builds a column case: the implementation record gets the SQL type and source scale, and the
// application record gets the C type and target scale. selectConverter is then called with the
// source first and the target second. When targetType is zero, app.type equals cType. A nonzero
// value lets a test give app.type a value different from the concise C type.
Converter column(SQLSMALLINT sqlType, SQLSMALLINT cType, SQLSMALLINT sourceScale = 0,
                 SQLSMALLINT targetScale = 0, SQLSMALLINT targetType = 0)
{
    DescRecord ird, app;
    ird.implementation = true;
    ird.setConciseType(sqlType);
    ird.scale = sourceScale;
    app.conciseType = cType;
    app.type = targetType ? targetType : cType;
    app.scale = targetScale;
    return selectConverter(ird, app);
}

// The parameter direction reverses the roles: the application record (apd) is the source and the
// implementation record (ipd) is the target. ipd gets only its type, assigned directly rather than
// through setConciseType. A zero apdType means apd.type equals cType.
Converter parameter(SQLSMALLINT cType, SQLSMALLINT sqlType, SQLSMALLINT apdType = 0)
{
    DescRecord apd, ipd;
    ipd.implementation = true;
    apd.conciseType = cType;
    apd.type = apdType ? apdType : cType;
    ipd.type = sqlType;
    return selectConverter(apd, ipd);
}

TEST(SelectConverter, ColumnMatrix)
{
    const SQLSMALLINT integerTypes[] = {SQL_INTEGER, SQL_SMALLINT};
    // Integer sources convert to every numeric C type and to both character types, but never to
    // date or interval C types.
    for (SQLSMALLINT sql : integerTypes) {
        EXPECT_EQ(convStringToTinyInt, column(sql, SQL_C_UTINYINT));
        EXPECT_EQ(convStringToShort, column(sql, SQL_C_USHORT));
        EXPECT_EQ(convStringToLong, column(sql, SQL_C_LONG));
        EXPECT_EQ(convStringToBigInt, column(sql, SQL_C_UBIGINT));
        EXPECT_EQ(convStringToNumeric, column(sql, 3));
        EXPECT_EQ(convStringToFloat, column(sql, SQL_C_FLOAT));
        // A nonzero source scale (2 here) moves SQL_C_FLOAT from convStringToFloat to the scaled
        // converter.
        EXPECT_EQ(convScaledStringToFloat, column(sql, SQL_C_FLOAT, 2));
        // A nonzero target scale (1) with source scale 0 also selects the scaled converter. So
        // either scale being nonzero is enough for these integer sources.
        EXPECT_EQ(convScaledStringToDouble, column(sql, SQL_C_DOUBLE, 0, 1));
        EXPECT_EQ(convStringToString, column(sql, SQL_C_WCHAR));
        EXPECT_EQ(convStringToStringA, column(sql, SQL_C_CHAR));
        EXPECT_EQ(convUnsupported, column(sql, SQL_C_TYPE_DATE));
        EXPECT_EQ(convUnsupported, column(sql, SQL_C_INTERVAL_DAY));
    }
    EXPECT_EQ(convStringToTinyInt, column(SQL_DOUBLE, SQL_C_STINYINT));
    EXPECT_EQ(convStringToShort, column(SQL_DOUBLE, SQL_C_SHORT));
    EXPECT_EQ(convStringToLong, column(SQL_DOUBLE, SQL_C_SLONG));
    EXPECT_EQ(convStringToBigInt, column(SQL_DOUBLE, SQL_C_SBIGINT));
    EXPECT_EQ(convStringToDouble, column(SQL_DOUBLE, SQL_C_DOUBLE, 2));  // no scaling for 8
    // A VARCHAR source with source scale 2 still gets the plain double converter, as the
    // SQL_DOUBLE source does just above.
    EXPECT_EQ(convStringToDouble, column(SQL_VARCHAR, SQL_C_DOUBLE, 2));
    EXPECT_EQ(convUnsupported, column(SQL_DOUBLE, SQL_C_TIME));

    EXPECT_EQ(convStringToDate, column(SQL_VARCHAR, SQL_C_DATE));
    EXPECT_EQ(convStringToTime, column(SQL_VARCHAR, SQL_C_TYPE_TIME));
    EXPECT_EQ(convStringToTimestamp, column(SQL_VARCHAR, SQL_C_TIMESTAMP));
    EXPECT_EQ(convUnsupported, column(SQL_VARCHAR, SQL_C_INTERVAL_DAY));
    // With app.type set to SQL_VARCHAR and concise type SQL_C_WCHAR, the choice becomes
    // convStringToCounted instead of convStringToString. Selection therefore reads app.type, not
    // only the concise type.
    EXPECT_EQ(convStringToCounted, column(SQL_VARCHAR, SQL_C_WCHAR, 0, 0, SQL_VARCHAR));
    // An interval source read into SQL_C_CHAR with app.type SQL_VARCHAR also takes the counted
    // converter.
    EXPECT_EQ(convStringToCounted, column(SQL_INTERVAL_DAY, SQL_C_CHAR, 0, 0, SQL_VARCHAR));
    // A date source keeps convDateTimeToString under the same app.type, so the counted path does
    // not apply to datetime sources.
    EXPECT_EQ(convDateTimeToString, column(SQL_TYPE_DATE, SQL_C_WCHAR, 0, 0, SQL_VARCHAR));

    // Interval sources convert only to their own interval C type, never to another interval or a
    // date. They still convert to numeric C types, as SQL_C_SLONG shows.
    EXPECT_EQ(convStringToIntervalDay, column(SQL_INTERVAL_DAY, SQL_C_INTERVAL_DAY));
    EXPECT_EQ(convStringToIntervalSecond, column(SQL_INTERVAL_SECOND, SQL_C_INTERVAL_SECOND));
    EXPECT_EQ(convUnsupported, column(SQL_INTERVAL_DAY, SQL_C_INTERVAL_SECOND));
    EXPECT_EQ(convUnsupported, column(SQL_INTERVAL_SECOND, SQL_C_DATE));
    EXPECT_EQ(convStringToLong, column(SQL_INTERVAL_SECOND, SQL_C_SLONG));

    // A date source converts to date and timestamp but not to time or integers. A timestamp source
    // converts to each datetime C type.
    EXPECT_EQ(convStringToDate, column(SQL_TYPE_DATE, SQL_C_TYPE_DATE));
    EXPECT_EQ(convUnsupported, column(SQL_TYPE_DATE, SQL_C_TYPE_TIME));
    EXPECT_EQ(convStringToTimestamp, column(SQL_TYPE_DATE, SQL_C_TYPE_TIMESTAMP));
    EXPECT_EQ(convUnsupported, column(SQL_TYPE_DATE, SQL_C_SLONG));
    EXPECT_EQ(convStringToDate, column(SQL_TYPE_TIMESTAMP, SQL_C_TYPE_DATE));
    EXPECT_EQ(convStringToTime, column(SQL_TYPE_TIMESTAMP, SQL_C_TYPE_TIME));
    EXPECT_EQ(convStringToTimestamp, column(SQL_TYPE_TIMESTAMP, SQL_C_TYPE_TIMESTAMP));
    // SQL_C_CHAR takes the narrow datetime-to-string converter and SQL_C_WCHAR the wide one.
    EXPECT_EQ(convDateTimeToStringA, column(SQL_TYPE_TIMESTAMP, SQL_C_CHAR));
    EXPECT_EQ(convDateTimeToString, column(SQL_TYPE_TIMESTAMP, SQL_C_WCHAR));

    // C types without a conversion, and SQL types the driver does not convert.
    const SQLSMALLINT noCType[] = {SQL_C_DEFAULT, SQL_C_BIT, SQL_C_BINARY, SQL_C_GUID};
    // SQL_C_DEFAULT is not resolved to a real C type during selection, so it yields
    // convUnsupported here. acceptedForColumn still answers true for it further down.
    for (SQLSMALLINT c : noCType)
        EXPECT_EQ(convUnsupported, column(SQL_INTEGER, c)) << c;
    const SQLSMALLINT noSqlType[] = {SQL_CHAR, SQL_NUMERIC, SQL_DECIMAL, SQL_FLOAT, SQL_REAL,
                                     SQL_DATE, SQL_TIME, SQL_TIMESTAMP, SQL_TYPE_TIME,
                                     SQL_LONGVARCHAR, SQL_WCHAR, SQL_BIGINT};
    // Only the SQL types listed earlier are sources. SQL_CHAR, SQL_WCHAR and SQL_BIGINT give
    // convUnsupported even toward SQL_C_WCHAR, while SQL_VARCHAR converts.
    for (SQLSMALLINT s : noSqlType)
        EXPECT_EQ(convUnsupported, column(s, SQL_C_WCHAR)) << s;
}

TEST(SelectConverter, ParameterMatrix)
{
    const SQLSMALLINT numbers[] = {SQL_INTEGER, SQL_SMALLINT, SQL_DOUBLE, SQL_VARCHAR};
    // Each numeric and character C type has one to-string converter for all four target SQL types.
    // Signed and unsigned variants (SQL_C_TINYINT, SQL_C_ULONG) share a converter.
    for (SQLSMALLINT sql : numbers) {
        EXPECT_EQ(convTinyIntToString, parameter(SQL_C_TINYINT, sql));
        EXPECT_EQ(convShortToString, parameter(SQL_C_SSHORT, sql));
        EXPECT_EQ(convLongToString, parameter(SQL_C_ULONG, sql));
        EXPECT_EQ(convBigIntToString, parameter(SQL_C_SBIGINT, sql));
        EXPECT_EQ(convNumericToString, parameter(SQL_C_NUMERIC, sql));
        EXPECT_EQ(convFloatToString, parameter(SQL_C_FLOAT, sql));
        EXPECT_EQ(convDoubleToString, parameter(SQL_C_DOUBLE, sql));
        EXPECT_EQ(convWStringToString, parameter(SQL_C_WCHAR, sql));
        EXPECT_EQ(convAStringToString, parameter(SQL_C_CHAR, sql));
    }
    // Numbers do not convert to datetime targets, and a date does not convert to an integer.
    EXPECT_EQ(convUnsupported, parameter(SQL_C_SLONG, SQL_TYPE_DATE));
    EXPECT_EQ(convUnsupported, parameter(SQL_C_DOUBLE, SQL_TIMESTAMP));
    EXPECT_EQ(convUnsupported, parameter(SQL_C_TYPE_DATE, SQL_INTEGER));
    // Datetime C types become literals. A VARCHAR target keeps the C type's own kind, a date
    // widens to a timestamp literal, a timestamp narrows to a date literal, and a time gives no
    // date.
    EXPECT_EQ(convDateToDateLiteral, parameter(SQL_C_TYPE_DATE, SQL_VARCHAR));
    EXPECT_EQ(convDateToDateLiteral, parameter(SQL_C_DATE, SQL_DATE));
    EXPECT_EQ(convDateToTimestampLiteral, parameter(SQL_C_TYPE_DATE, SQL_TYPE_TIMESTAMP));
    EXPECT_EQ(convTimeToTimeLiteral, parameter(SQL_C_TIME, SQL_VARCHAR));
    EXPECT_EQ(convUnsupported, parameter(SQL_C_TYPE_TIME, SQL_TYPE_DATE));
    EXPECT_EQ(convTimeToTimestampLiteral, parameter(SQL_C_TYPE_TIME, SQL_TIMESTAMP));
    EXPECT_EQ(convTimestampToTimestampLiteral, parameter(SQL_C_TYPE_TIMESTAMP, SQL_VARCHAR));
    EXPECT_EQ(convTimestampToDateLiteral, parameter(SQL_C_TIMESTAMP, SQL_TYPE_DATE));
    EXPECT_EQ(convTimestampToTimestampLiteral, parameter(SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP));
    // Character buffers pass through to datetime targets as they are.
    EXPECT_EQ(convWStringToString, parameter(SQL_C_WCHAR, SQL_TYPE_DATE));
    EXPECT_EQ(convAStringToString, parameter(SQL_C_CHAR, SQL_TIMESTAMP));
    // SQL_CHAR is refused as a target even for a wide buffer.
    EXPECT_EQ(convUnsupported, parameter(SQL_C_WCHAR, SQL_CHAR));
    EXPECT_EQ(convUnsupported, parameter(SQL_C_BINARY, SQL_VARCHAR));
    EXPECT_EQ(convUnsupported, parameter(SQL_C_INTERVAL_DAY, SQL_VARCHAR));
    // A character buffer bound for SQL_VARCHAR is read as it stands.
    EXPECT_EQ(convAStringToString, parameter(SQL_C_CHAR, SQL_VARCHAR, SQL_VARCHAR));
    // A wide buffer whose apd type is SQL_VARCHAR still takes convWStringToString for an integer
    // target.
    EXPECT_EQ(convWStringToString, parameter(SQL_C_WCHAR, SQL_INTEGER, SQL_VARCHAR));
}

// Selection only picks convUnsupported. The failure appears when the conversion runs, as SQL_ERROR
// with the single state 07006.
TEST(SelectConverter, UnsupportedAnswers07006AtTransfer)
{
    Bench bench;
    ColumnOutcome out = convertColumn(bench, u"1", SQL_INTEGER, SQL_C_BINARY, 4, 4, 4);
    EXPECT_EQ(SQL_ERROR, out.answer);
    EXPECT_EQ("07006", out.states);
    EXPECT_EQ("eeeeeeee", out.bytes);
}

// ODBC's table of default C types, whatever the buffer's length.
TEST(CTypes, DefaultTypes)
{
    // Each case pairs an SQL type with the C type that defaultCType should answer.
    struct Case {
        SQLSMALLINT sqlType, byDefault;
    } cases[] = {
        {SQL_CHAR, SQL_C_CHAR},
        {SQL_VARCHAR, SQL_C_CHAR},
        {SQL_LONGVARCHAR, SQL_C_CHAR},
        {SQL_DECIMAL, SQL_C_CHAR},
        {SQL_NUMERIC, SQL_C_CHAR},
        {SQL_WCHAR, SQL_C_WCHAR},
        {SQL_WVARCHAR, SQL_C_WCHAR},
        {SQL_WLONGVARCHAR, SQL_C_WCHAR},
        {SQL_BIT, SQL_C_BIT},
        {SQL_TINYINT, SQL_C_STINYINT},
        {SQL_SMALLINT, SQL_C_SSHORT},
        {SQL_INTEGER, SQL_C_SLONG},
        {SQL_BIGINT, SQL_C_SBIGINT},
        {SQL_REAL, SQL_C_FLOAT},
        {SQL_FLOAT, SQL_C_DOUBLE},
        {SQL_DOUBLE, SQL_C_DOUBLE},
        {SQL_BINARY, SQL_C_BINARY},
        {SQL_VARBINARY, SQL_C_BINARY},
        {SQL_LONGVARBINARY, SQL_C_BINARY},
        {SQL_GUID, SQL_C_GUID},
        {SQL_DATE, SQL_C_DATE},
        {SQL_TIME, SQL_C_TIME},
        {SQL_TIMESTAMP, SQL_C_TIMESTAMP},
        {SQL_TYPE_DATE, SQL_C_TYPE_DATE},
        {SQL_TYPE_TIME, SQL_C_TYPE_TIME},
        {SQL_TYPE_TIMESTAMP, SQL_C_TYPE_TIMESTAMP},
        {SQL_INTERVAL_YEAR, SQL_C_INTERVAL_YEAR},
        {SQL_INTERVAL_DAY, SQL_C_INTERVAL_DAY},
        {SQL_INTERVAL_SECOND, SQL_C_INTERVAL_SECOND},
        {SQL_INTERVAL_MINUTE_TO_SECOND, SQL_C_INTERVAL_MINUTE_TO_SECOND},
        {9999, SQL_C_DEFAULT},
        {SQL_INTERVAL_MINUTE_TO_SECOND + 1, SQL_C_DEFAULT},
    };
    // Unknown codes such as 9999 or one past SQL_INTERVAL_MINUTE_TO_SECOND answer SQL_C_DEFAULT.
    // Streaming the SQL type names the failing case.
    for (const Case &c : cases)
        EXPECT_EQ(c.byDefault, defaultCType(c.sqlType)) << c.sqlType;
}

TEST(CTypes, ElementSizesAndAcceptance)
{
    // Fixed-size C types ignore the buffer length: 99 still gives 1, 2 or 4, and 0 is accepted.
    EXPECT_EQ(1, elementSize(SQL_C_UTINYINT, 99));
    EXPECT_EQ(2, elementSize(SQL_C_SSHORT, 99));
    EXPECT_EQ(4, elementSize(SQL_C_FLOAT, 99));
    EXPECT_EQ(8, elementSize(3, 99));
    EXPECT_EQ(8, elementSize(SQL_C_SBIGINT, 0));
    // Struct C types report a fixed size: numeric 19, time 6, timestamp 16, interval 28.
    EXPECT_EQ(19, elementSize(SQL_C_NUMERIC, 0));
    EXPECT_EQ(6, elementSize(SQL_C_TYPE_TIME, 0));
    EXPECT_EQ(16, elementSize(SQL_C_TIMESTAMP, 0));
    EXPECT_EQ(28, elementSize(SQL_C_INTERVAL_SECOND, 0));
    // SQL_C_WCHAR has no fixed size, so the buffer length (40) is the element size.
    EXPECT_EQ(40, elementSize(SQL_C_WCHAR, 40));
    // Acceptance differs by direction: columns accept SQL_C_DEFAULT but not SQL_C_BIT, and
    // parameters accept SQL_C_BIT.
    EXPECT_TRUE(acceptedForColumn(SQL_C_DEFAULT));
    EXPECT_FALSE(acceptedForColumn(SQL_C_BINARY));
    EXPECT_FALSE(acceptedForColumn(SQL_C_BIT));
    EXPECT_TRUE(acceptedForParameter(SQL_C_BIT));
    EXPECT_FALSE(acceptedForParameter(SQL_C_INTERVAL_DAY));
    EXPECT_FALSE(acceptedForParameter(SQL_C_GUID));
    // cTypeName answers the constant's name as UTF-16 text.
    EXPECT_EQ(std::u16string(u"SQL_C_WCHAR"), cTypeName(SQL_C_WCHAR));
}

}  // namespace

// An application that sets SQL_DESC_OCTET_LENGTH_PTR and
// SQL_DESC_INDICATOR_PTR to separate words reads the length from the first
// and "not NULL" (0) or SQL_NULL_DATA from the second.
TEST(SelectConverter, SeparateLengthAndIndicatorWords)
{
    struct Case {
        const char16_t *text;  // null: SQL NULL
        SQLSMALLINT sqlType, cType;
        SQLLEN length, indicator;
    };
    // Expected words per case: "abc" as char gives 3 bytes, and as wide gives 6 (three UTF-16
    // units × 2). SLONG gives 4, and a date gives the struct size. For NULL, only the indicator
    // receives SQL_NULL_DATA and the length word keeps its -7 sentinel.
    const Case cases[] = {
        {u"abc", SQL_VARCHAR, SQL_C_CHAR, 3, 0},
        {u"abc", SQL_VARCHAR, SQL_C_WCHAR, 6, 0},
        {u"42", SQL_INTEGER, SQL_C_SLONG, 4, 0},
        {u"{d '2024-02-29'}", SQL_TYPE_DATE, SQL_C_TYPE_DATE, sizeof(SQL_DATE_STRUCT), 0},
        {nullptr, SQL_VARCHAR, SQL_C_CHAR, -7, SQL_NULL_DATA},
    };
    for (const Case &c : cases) {
        // SCOPED_TRACE labels each failure with the narrowed input text, or "NULL".
        SCOPED_TRACE(c.text ? narrowText(c.text, std::char_traits<char16_t>::length(c.text)) : std::string("NULL"));
        Bench bench;
        DescRecord &ird = bench.implementation;
        DescRecord &ard = bench.application;
        ird.setConciseType(c.sqlType);
        ard.type = ard.conciseType = c.cType;
        // An empty string still has an addressable first element, so dataPtr is valid for the NULL
        // case too.
        std::u16string value = c.text ? c.text : u"";
        // The source length counts UTF-16 units, so "abc" gives 3. NULL is signalled through
        // SQL_NULL_DATA.
        SQLLEN sourceLength = c.text ? (SQLLEN)value.size() : SQL_NULL_DATA;
        ird.dataPtr = &value[0];
        ird.indicatorPtr = &sourceLength;
        char buffer[64] = {0};
        // The -7 sentinels show which of the two words the conversion wrote.
        SQLLEN length = -7, indicator = -7;
        ard.dataPtr = buffer;
        ard.octetLength = sizeof buffer;
        ard.octetLengthPtr = &length;
        ard.indicatorPtr = &indicator;
        // selectConverter returns a callable that runs with the bench context and both records. On
        // failure, the message lists the states collected in the sink.
        EXPECT_EQ(SQL_SUCCESS, selectConverter(ird, ard)(bench.context, ird, ard))
            << statesOf(bench.sink);
        EXPECT_EQ(c.length, length);
        EXPECT_EQ(c.indicator, indicator);
    }
}
