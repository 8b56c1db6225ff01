// The function-support answers of SQLGetInfo (numeric, string, system,
// time-date and aggregate functions): the database client names its
// functions in a list; each name the driver knows adds its ODBC bit.
#pragma once

#include <sql.h>

// One function name with the bit ODBC gives it in its list's answer.
struct FunctionName {
    const char16_t *name;  // upper case, compared exactly
    SQLUINTEGER bit;
};

// Each table ends with a name that is null.
extern const FunctionName numericFunctionNames[];
extern const FunctionName stringFunctionNames[];
extern const FunctionName systemFunctionNames[];
extern const FunctionName timeDateFunctionNames[];
extern const FunctionName aggregateFunctionNames[];

// The OR of the bits of the names in the list; names are separated by any
// run of commas and blanks. A name the table lacks adds nothing; a null or
// empty list answers 0.
SQLUINTEGER parseFunctionList(const char16_t *list, const FunctionName *names);
