// The C types the driver knows, in one list: their names for traces, the
// size of one element of a bound array, and whether SQLBindCol and
// SQLBindParameter accept them; and the C types that stand for SQL types.
#pragma once

#include <sql.h>
#include <sqlext.h>

struct CTypeInfo {
    SQLSMALLINT code;
    const char16_t *name;
    SQLLEN elementSize;   // 0: the buffer length (character and other variable types)
    bool forColumns;      // accepted by SQLBindCol (else HY003)
    bool forParameters;   // accepted by SQLBindParameter (else S1C00)
};

// The entry of a C type, or null for a code that is no C type of ODBC.
const CTypeInfo *findCType(SQLSMALLINT code);
// Its name, or "unknown C type".
const char16_t *cTypeName(SQLSMALLINT code);
bool acceptedForColumn(SQLSMALLINT cType);
// The C types of the bookmark column: SQL_C_BOOKMARK (SQL_C_UBIGINT here, an
// ODBC 2 application's SQL_C_ULONG) and SQL_C_VARBOOKMARK (SQL_C_BINARY).
inline bool isBookmarkType(SQLSMALLINT cType)
{
    return cType == SQL_C_UBIGINT || cType == SQL_C_ULONG || cType == SQL_C_BINARY;
}
bool acceptedForParameter(SQLSMALLINT cType);
// Whether a code is one of ODBC's SQL types (those the driver converts and
// those it does not).
bool isOdbcSqlType(SQLSMALLINT sqlType);

// ODBC's default C type of an SQL type: the C type that SQL_C_DEFAULT stands
// for in an application record bound to a value of that type, whatever its
// buffer's length. SQL_C_DEFAULT again for a code that is no SQL type of
// ODBC's.
SQLSMALLINT defaultCType(SQLSMALLINT sqlType);
// Bytes of one element of an array of this C type.
SQLLEN elementSize(SQLSMALLINT cType, SQLLEN bufferLength);
// Bytes that hold any value of a column of this SQL type and precision in
// its default C type: fixed for numbers, dates and intervals; for text as
// many as a character takes as SQL_C_WCHAR (two) or as SQL_C_CHAR in the
// code set of the application's locale at the time of asking, never more
// than four (PHP sizes its buffers by this).
SQLLEN columnOctetLength(SQLSMALLINT sqlType, SQLINTEGER precision);
