// The conversion matrix: one table per direction, rows C types, columns SQL
// types, each cell a routine. The few refinements (SCALE, the counted layout)
// follow the lookup.
#include <sqlext.h>

#include "convert/ConversionContext.h"
#include "convert/ConversionSupport.h"
#include "convert/Converters.h"

namespace {

// Rows: groups of C types that share their routines.
enum CRow { TinyInt, Short, Long, BigInt, Numeric, Float, Double, WChar, Char, Date, Time,
            Timestamp, IntervalDay, IntervalSecond, cRowCount, NoRow = cRowCount };

CRow rowOf(SQLSMALLINT cType)
{
    switch (cType) {
    case SQL_C_TINYINT: case SQL_C_STINYINT: case SQL_C_UTINYINT: return TinyInt;
    case SQL_C_SHORT: case SQL_C_SSHORT: case SQL_C_USHORT: return Short;
    case SQL_C_LONG: case SQL_C_SLONG: case SQL_C_ULONG: return Long;
    case SQL_C_SBIGINT: case SQL_C_UBIGINT: return BigInt;
    case SQL_C_NUMERIC: case 3: return Numeric;
    case SQL_C_FLOAT: return Float;
    case SQL_C_DOUBLE: return Double;
    case SQL_C_WCHAR: return WChar;
    case SQL_C_CHAR: return Char;
    case SQL_C_DATE: case SQL_C_TYPE_DATE: return Date;
    case SQL_C_TIME: case SQL_C_TYPE_TIME: return Time;
    case SQL_C_TIMESTAMP: case SQL_C_TYPE_TIMESTAMP: return Timestamp;
    case SQL_C_INTERVAL_DAY: return IntervalDay;
    case SQL_C_INTERVAL_SECOND: return IntervalSecond;
    default: return NoRow;
    }
}

constexpr Converter none = convUnsupported;

// --- result columns: the SQL type of the value, the C type of the buffer ---

enum ColumnSqlType { CInteger, CVarchar, CIntervalDay, CIntervalSecond, CDouble, CDate,
                     CTimestamp, columnSqlTypeCount, NoColumnType = columnSqlTypeCount };

ColumnSqlType columnOf(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_INTEGER: case SQL_SMALLINT: return CInteger;
    case SQL_VARCHAR: return CVarchar;
    case SQL_INTERVAL_DAY: return CIntervalDay;
    case SQL_INTERVAL_SECOND: return CIntervalSecond;
    case SQL_DOUBLE: return CDouble;
    case SQL_TYPE_DATE: return CDate;
    case SQL_TYPE_TIMESTAMP: return CTimestamp;
    default: return NoColumnType;
    }
}

// clang-format off
const Converter columnMatrix[cRowCount][columnSqlTypeCount] = {
    //                4, 5                        12                          103                         106                         8                           91                     93
    /* tinyint   */ {convStringToTinyInt,        convStringToTinyInt,        convStringToTinyInt,        convStringToTinyInt,        convStringToTinyInt,        none,                  none},
    /* short     */ {convStringToShort,          convStringToShort,          convStringToShort,          convStringToShort,          convStringToShort,          none,                  none},
    /* long      */ {convStringToLong,           convStringToLong,           convStringToLong,           convStringToLong,           convStringToLong,           none,                  none},
    /* bigint    */ {convStringToBigInt,         convStringToBigInt,         convStringToBigInt,         convStringToBigInt,         convStringToBigInt,         none,                  none},
    /* numeric   */ {convStringToNumeric,        convStringToNumeric,        convStringToNumeric,        convStringToNumeric,        convStringToNumeric,        none,                  none},
    /* float     */ {convStringToFloat,          convStringToFloat,          convStringToFloat,          convStringToFloat,          convStringToFloat,          none,                  none},
    /* double    */ {convStringToDouble,         convStringToDouble,         convStringToDouble,         convStringToDouble,         convStringToDouble,         none,                  none},
    /* wchar     */ {convStringToString,         convStringToString,         convStringToString,         convStringToString,         convStringToString,         convDateTimeToString,  convDateTimeToString},
    /* char      */ {convStringToStringA,        convStringToStringA,        convStringToStringA,        convStringToStringA,        convStringToStringA,        convDateTimeToStringA, convDateTimeToStringA},
    /* date      */ {none,                       convStringToDate,           none,                       none,                       none,                       convStringToDate,      convStringToDate},
    /* time      */ {none,                       convStringToTime,           none,                       none,                       none,                       none,                  convStringToTime},
    /* timestamp */ {none,                       convStringToTimestamp,      none,                       none,                       none,                       convStringToTimestamp, convStringToTimestamp},
    /* iv day    */ {none,                       none,                       convStringToIntervalDay,    none,                       none,                       none,                  none},
    /* iv second */ {none,                       none,                       none,                       convStringToIntervalSecond, none,                       none,                  none},
};
// clang-format on

Converter selectColumnConverter(const DescRecord &ird, const DescRecord &app)
{
    CRow row = rowOf(app.conciseType);
    ColumnSqlType column = columnOf(ird.conciseType);
    if (row == NoRow || column == NoColumnType)
        return none;
    Converter chosen = columnMatrix[row][column];
    bool scaled = ird.scale != 0 || app.scale != 0;
    if (column == CInteger && scaled && chosen == convStringToFloat)
        return convScaledStringToFloat;
    if (column == CInteger && scaled && chosen == convStringToDouble)
        return convScaledStringToDouble;
    // An application record typed SQL_VARCHAR takes the counted layout.
    bool textColumn = column == CVarchar || column == CIntervalDay || column == CIntervalSecond;
    if (textColumn && app.type == SQL_VARCHAR && (row == WChar || row == Char))
        return convStringToCounted;
    return chosen;
}

// --- parameters: the C type of the buffer, the SQL type of the parameter ---

enum ParameterSqlType { PNumber, PVarchar, PDate, PTimestamp, PInterval, parameterSqlTypeCount,
                        NoParameterType = parameterSqlTypeCount };

ParameterSqlType parameterColumnOf(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_INTEGER: case SQL_SMALLINT: case SQL_DOUBLE: return PNumber;
    case SQL_VARCHAR: return PVarchar;
    case SQL_DATE: case SQL_TYPE_DATE: return PDate;
    case SQL_TIMESTAMP: case SQL_TYPE_TIMESTAMP: return PTimestamp;
    case SQL_INTERVAL_DAY: case SQL_INTERVAL_SECOND: return PInterval;
    default: return NoParameterType;
    }
}

// An interval parameter takes text, the form its column reads in (whole
// days, seconds with their fraction), so a value read can be written back.
// clang-format off
const Converter parameterMatrix[cRowCount][parameterSqlTypeCount] = {
    //                4, 5, 8                 12                               9, 91                       11, 93                           103, 106
    /* tinyint   */ {convTinyIntToString,    convTinyIntToString,             none,                       none,                            none},
    /* short     */ {convShortToString,      convShortToString,               none,                       none,                            none},
    /* long      */ {convLongToString,       convLongToString,                none,                       none,                            none},
    /* bigint    */ {convBigIntToString,     convBigIntToString,              none,                       none,                            none},
    /* numeric   */ {convNumericToString,    convNumericToString,             none,                       none,                            none},
    /* float     */ {convFloatToString,      convFloatToString,               none,                       none,                            none},
    /* double    */ {convDoubleToString,     convDoubleToString,              none,                       none,                            none},
    /* wchar     */ {convWStringToString,    convWStringToString,             convWStringToString,        convWStringToString,             convWStringToString},
    /* char      */ {convAStringToString,    convAStringToString,             convAStringToString,        convAStringToString,             convAStringToString},
    /* date      */ {none,                   convDateToDateLiteral,           convDateToDateLiteral,      convDateToTimestampLiteral,      none},
    /* time      */ {none,                   convTimeToTimeLiteral,           none,                       convTimeToTimestampLiteral,      none},
    /* timestamp */ {none,                   convTimestampToTimestampLiteral, convTimestampToDateLiteral, convTimestampToTimestampLiteral, none},
    /* iv day    */ {none,                   none,                            none,                       none,                            none},
    /* iv second */ {none,                   none,                            none,                       none,                            none},
};
// clang-format on

// Character parameters are read as the application's ordinary buffers, also
// when bound for SQL_VARCHAR: reading their first four bytes as a count
// would garble every such value of a standard application.
Converter selectParameterConverter(const DescRecord &apd, const DescRecord &ipd)
{
    CRow row = rowOf(apd.conciseType);
    ParameterSqlType column = parameterColumnOf(conciseTypeOf(ipd.type, ipd.datetimeIntervalCode));
    if (row == NoRow || column == NoParameterType)
        return none;
    return parameterMatrix[row][column];
}

}  // namespace

Converter selectConverter(const DescRecord &source, const DescRecord &target)
{
    if (!target.implementation)
        return selectColumnConverter(source, target);
    return selectParameterConverter(source, target);
}

SQLRETURN convUnsupported(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    // A NULL has no value to convert: it arrives as NULL whatever the C
    // type (applications bind a NULL parameter as SQL_C_BINARY).
    SQLRETURN answer;
    if (convert::deliverNull(context, source, target, answer))
        return answer;
    return context.fail(diag::RestrictedDataType);
}
