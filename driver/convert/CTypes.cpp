#include "convert/CTypes.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>

#include "platform/CodePage.h"

namespace {

// Code, name, element size (0: the buffer length), SQLBindCol, SQLBindParameter.
// Code 3 is no ODBC C type; the driver has always accepted it as a numeric one.
// The C types of ODBC that neither accepts are listed too: a binding answers
// "not capable" for them, and "invalid type" (HY003) for a code outside the list.
const CTypeInfo cTypes[] = {
    {SQL_C_CHAR, u"SQL_C_CHAR", 0, true, true},
    {SQL_C_WCHAR, u"SQL_C_WCHAR", 0, true, true},
    {SQL_C_TINYINT, u"SQL_C_TINYINT", 1, true, true},
    {SQL_C_STINYINT, u"SQL_C_STINYINT", 1, true, true},
    {SQL_C_UTINYINT, u"SQL_C_UTINYINT", 1, true, true},
    {SQL_C_SHORT, u"SQL_C_SHORT", 2, true, true},
    {SQL_C_SSHORT, u"SQL_C_SSHORT", 2, true, true},
    {SQL_C_USHORT, u"SQL_C_USHORT", 2, true, true},
    {SQL_C_LONG, u"SQL_C_LONG", 4, true, true},
    {SQL_C_SLONG, u"SQL_C_SLONG", 4, true, true},
    {SQL_C_ULONG, u"SQL_C_ULONG", 4, true, true},
    {SQL_C_SBIGINT, u"SQL_C_SBIGINT", 8, true, true},
    {SQL_C_UBIGINT, u"SQL_C_UBIGINT", 8, true, true},
    {SQL_C_FLOAT, u"SQL_C_FLOAT", 4, true, true},
    {SQL_C_DOUBLE, u"SQL_C_DOUBLE", 8, true, true},
    {SQL_C_NUMERIC, u"SQL_C_NUMERIC", 19, true, true},
    {3, u"SQL_C_DECIMAL", 8, true, true},
    {SQL_C_DATE, u"SQL_C_DATE", 6, true, true},
    {SQL_C_TIME, u"SQL_C_TIME", 6, true, true},
    {SQL_C_TIMESTAMP, u"SQL_C_TIMESTAMP", 16, true, true},
    {SQL_C_TYPE_DATE, u"SQL_C_TYPE_DATE", 6, true, true},
    {SQL_C_TYPE_TIME, u"SQL_C_TYPE_TIME", 6, true, true},
    {SQL_C_TYPE_TIMESTAMP, u"SQL_C_TYPE_TIMESTAMP", 16, true, true},
    {SQL_C_INTERVAL_DAY, u"SQL_C_INTERVAL_DAY", 28, true, false},
    {SQL_C_INTERVAL_SECOND, u"SQL_C_INTERVAL_SECOND", 28, true, false},
    {SQL_C_DEFAULT, u"SQL_C_DEFAULT", 0, true, false},
    {SQL_C_BIT, u"SQL_C_BIT", 1, false, true},
    {SQL_C_BINARY, u"SQL_C_BINARY", 0, false, true},
    {SQL_C_GUID, u"SQL_C_GUID", 16, false, false},
    {SQL_C_INTERVAL_YEAR, u"SQL_C_INTERVAL_YEAR", 28, false, false},
    {SQL_C_INTERVAL_MONTH, u"SQL_C_INTERVAL_MONTH", 28, false, false},
    {SQL_C_INTERVAL_HOUR, u"SQL_C_INTERVAL_HOUR", 28, false, false},
    {SQL_C_INTERVAL_MINUTE, u"SQL_C_INTERVAL_MINUTE", 28, false, false},
    {SQL_C_INTERVAL_YEAR_TO_MONTH, u"SQL_C_INTERVAL_YEAR_TO_MONTH", 28, false, false},
    {SQL_C_INTERVAL_DAY_TO_HOUR, u"SQL_C_INTERVAL_DAY_TO_HOUR", 28, false, false},
    {SQL_C_INTERVAL_DAY_TO_MINUTE, u"SQL_C_INTERVAL_DAY_TO_MINUTE", 28, false, false},
    {SQL_C_INTERVAL_DAY_TO_SECOND, u"SQL_C_INTERVAL_DAY_TO_SECOND", 28, false, false},
    {SQL_C_INTERVAL_HOUR_TO_MINUTE, u"SQL_C_INTERVAL_HOUR_TO_MINUTE", 28, false, false},
    {SQL_C_INTERVAL_HOUR_TO_SECOND, u"SQL_C_INTERVAL_HOUR_TO_SECOND", 28, false, false},
    {SQL_C_INTERVAL_MINUTE_TO_SECOND, u"SQL_C_INTERVAL_MINUTE_TO_SECOND", 28, false, false},
};

}  // namespace

const CTypeInfo *findCType(SQLSMALLINT code)
{
    for (const CTypeInfo &info : cTypes)
        if (info.code == code)
            return &info;
    return nullptr;
}

const char16_t *cTypeName(SQLSMALLINT code)
{
    const CTypeInfo *info = findCType(code);
    return info ? info->name : u"unknown C type";
}

bool acceptedForColumn(SQLSMALLINT cType)
{
    const CTypeInfo *info = findCType(cType);
    return info && info->forColumns;
}

bool acceptedForParameter(SQLSMALLINT cType)
{
    const CTypeInfo *info = findCType(cType);
    return info && info->forParameters;
}

bool isOdbcSqlType(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_CHAR: case SQL_VARCHAR: case SQL_LONGVARCHAR:
    case SQL_WCHAR: case SQL_WVARCHAR: case SQL_WLONGVARCHAR:
    case SQL_NUMERIC: case SQL_DECIMAL: case SQL_INTEGER: case SQL_SMALLINT:
    case SQL_FLOAT: case SQL_REAL: case SQL_DOUBLE:
    case SQL_BIGINT: case SQL_TINYINT: case SQL_BIT:
    case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARBINARY: case SQL_GUID:
    // 9, 10 and 11 are ODBC 2's date, time and timestamp (9 and 10 also the
    // verbose SQL_DATETIME and SQL_INTERVAL).
    case SQL_DATE: case SQL_TIME: case SQL_TIMESTAMP:
    case SQL_TYPE_DATE: case SQL_TYPE_TIME: case SQL_TYPE_TIMESTAMP:
        return true;
    default:
        return sqlType >= SQL_INTERVAL_YEAR && sqlType <= SQL_INTERVAL_MINUTE_TO_SECOND;
    }
}

SQLSMALLINT defaultCType(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    // Text, and exact numbers, which only text holds whole.
    case SQL_CHAR: case SQL_VARCHAR: case SQL_LONGVARCHAR:
    case SQL_DECIMAL: case SQL_NUMERIC:
        return SQL_C_CHAR;
    case SQL_WCHAR: case SQL_WVARCHAR: case SQL_WLONGVARCHAR: return SQL_C_WCHAR;
    case SQL_BIT: return SQL_C_BIT;
    // Signed: the driver describes no unsigned column or parameter.
    case SQL_TINYINT: return SQL_C_STINYINT;
    case SQL_SMALLINT: return SQL_C_SSHORT;
    case SQL_INTEGER: return SQL_C_SLONG;
    case SQL_BIGINT: return SQL_C_SBIGINT;
    case SQL_REAL: return SQL_C_FLOAT;
    case SQL_FLOAT: case SQL_DOUBLE: return SQL_C_DOUBLE;
    case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARBINARY: return SQL_C_BINARY;
    case SQL_GUID: return SQL_C_GUID;
    // The date, time and timestamp structures, ODBC 2's and ODBC 3's, have
    // the numbers of their SQL types.
    case SQL_DATE: case SQL_TIME: case SQL_TIMESTAMP:
    case SQL_TYPE_DATE: case SQL_TYPE_TIME: case SQL_TYPE_TIMESTAMP:
        return sqlType;
    default:
        // Each interval's C type has its SQL type's number.
        if (sqlType >= SQL_INTERVAL_YEAR && sqlType <= SQL_INTERVAL_MINUTE_TO_SECOND)
            return sqlType;
        return SQL_C_DEFAULT;
    }
}

SQLLEN elementSize(SQLSMALLINT cType, SQLLEN bufferLength)
{
    const CTypeInfo *info = findCType(cType);
    return info && info->elementSize ? info->elementSize : bufferLength;
}

SQLLEN columnOctetLength(SQLSMALLINT sqlType, SQLINTEGER precision)
{
    SQLLEN size = elementSize(defaultCType(sqlType), 0);
    if (size == 0)
        size = std::max<SQLLEN>(precision, 0) *
               std::max<SQLLEN>((SQLLEN)narrowCharacterBytes(), 2);
    return size;
}
