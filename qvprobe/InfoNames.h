// The names of the ODBC constants that the information test prints, and
// its two printers: a set of bits by name and one value by name.
#pragma once

#include <sql.h>
#include <sqlext.h>

// A constant of the ODBC headers with its name; a table ends with a null name.
struct InfoValueName {
    SQLUINTEGER value;
    const char *name;
};

extern const InfoValueName aggregateFunctions[];
extern const InfoValueName asyncModes[];
extern const InfoValueName bookmarkPersistence[];
extern const InfoValueName cursorAttributes1[];
extern const InfoValueName cursorAttributes2[];
extern const InfoValueName concatNullBehavior[];
extern const InfoValueName correlationNames[];
extern const InfoValueName conversions[];
extern const InfoValueName datetimeLiterals[];
extern const InfoValueName fileUsage[];
extern const InfoValueName numericFunctions[];
extern const InfoValueName stringFunctions[];
extern const InfoValueName systemFunctions[];
extern const InfoValueName timeDateFunctions[];
extern const InfoValueName timestampIntervals[];
extern const InfoValueName groupBy[];
extern const InfoValueName getDataExtensions[];
extern const InfoValueName identifierCase[];
extern const InfoValueName nullCollation[];
extern const InfoValueName nonNullableColumns[];
extern const InfoValueName interfaceConformance[];
extern const InfoValueName outerJoins[];
extern const InfoValueName paramArrayRowCounts[];
extern const InfoValueName paramArraySelects[];
extern const InfoValueName posOperations[];
extern const InfoValueName sqlConformance[];
extern const InfoValueName cliConformance[];
extern const InfoValueName datetimeFunctions[];
extern const InfoValueName cursorSensitivity[];
extern const InfoValueName scrollOptions[];
extern const InfoValueName predicates[];
extern const InfoValueName subqueries[];
extern const InfoValueName joinOperators[];
extern const InfoValueName rowValueConstructors[];
extern const InfoValueName sql92StringFunctions[];
extern const InfoValueName valueExpressions[];
extern const InfoValueName txnCapable[];

// Each set bit, lowest first, by its name in the table, as a decimal number
// when the table has none, in hexadecimal without a table; " -" for 0.
void printBitmask(SQLUINTEGER value, const InfoValueName *names);
// The value's name in the table, or the value as a decimal number.
void printValueName(SQLUINTEGER value, const InfoValueName *names);
