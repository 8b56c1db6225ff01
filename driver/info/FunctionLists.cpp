/*
 * Turns a client's list of function names into the ODBC bit masks SQLGetInfo answers with, using
 * one constant table per function group. parseFunctionList scans the list once, cutting it into
 * words at runs of commas and spaces. Each word is looked up by a linear walk over the chosen
 * table, and the first entry that matches adds its bit. Each table must end with an entry whose
 * name is null, because that entry is what stops the walk.
 */
#include "info/FunctionLists.h"

#include <sqlext.h>

const FunctionName numericFunctionNames[] = {
    {u"ABS", SQL_FN_NUM_ABS},         {u"ACOS", SQL_FN_NUM_ACOS},
    {u"ASIN", SQL_FN_NUM_ASIN},       {u"ATAN", SQL_FN_NUM_ATAN},
    {u"ATAN2", SQL_FN_NUM_ATAN2},     {u"CEILING", SQL_FN_NUM_CEILING},
    {u"COS", SQL_FN_NUM_COS},         {u"COT", SQL_FN_NUM_COT},
    {u"DEGREES", SQL_FN_NUM_DEGREES}, {u"EXP", SQL_FN_NUM_EXP},
    {u"FLOOR", SQL_FN_NUM_FLOOR},     {u"LOG", SQL_FN_NUM_LOG},
    {u"LOG10", SQL_FN_NUM_LOG10},     {u"MOD", SQL_FN_NUM_MOD},
    {u"PI", SQL_FN_NUM_PI},           {u"POWER", SQL_FN_NUM_POWER},
    {u"RADIANS", SQL_FN_NUM_RADIANS}, {u"RAND", SQL_FN_NUM_RAND},
    {u"ROUND", SQL_FN_NUM_ROUND},     {u"SIGN", SQL_FN_NUM_SIGN},
    {u"SIN", SQL_FN_NUM_SIN},         {u"SQRT", SQL_FN_NUM_SQRT},
    {u"TAN", SQL_FN_NUM_TAN},         {u"TRUNCATE", SQL_FN_NUM_TRUNCATE},
    {nullptr, 0},
};

// SQL_FN_STR_LOCATE_2 has no name of its own: the list cannot tell the
// two-argument LOCATE apart.
const FunctionName stringFunctionNames[] = {
    {u"ASCII", SQL_FN_STR_ASCII},
    {u"BIT_LENGTH", SQL_FN_STR_BIT_LENGTH},
    {u"CHAR", SQL_FN_STR_CHAR},
    {u"CHAR_LENGTH", SQL_FN_STR_CHAR_LENGTH},
    {u"CHARACTER_LENGTH", SQL_FN_STR_CHARACTER_LENGTH},
    {u"CONCAT", SQL_FN_STR_CONCAT},
    {u"DIFFERENCE", SQL_FN_STR_DIFFERENCE},
    {u"INSERT", SQL_FN_STR_INSERT},
    {u"LCASE", SQL_FN_STR_LCASE},
    {u"LEFT", SQL_FN_STR_LEFT},
    {u"LENGTH", SQL_FN_STR_LENGTH},
    {u"LOCATE", SQL_FN_STR_LOCATE},
    {u"LTRIM", SQL_FN_STR_LTRIM},
    {u"OCTET_LENGTH", SQL_FN_STR_OCTET_LENGTH},
    {u"POSITION", SQL_FN_STR_POSITION},
    {u"REPEAT", SQL_FN_STR_REPEAT},
    {u"REPLACE", SQL_FN_STR_REPLACE},
    {u"RIGHT", SQL_FN_STR_RIGHT},
    {u"RTRIM", SQL_FN_STR_RTRIM},
    {u"SOUNDEX", SQL_FN_STR_SOUNDEX},
    {u"SPACE", SQL_FN_STR_SPACE},
    {u"SUBSTRING", SQL_FN_STR_SUBSTRING},
    {u"UCASE", SQL_FN_STR_UCASE},
    {nullptr, 0},
};

const FunctionName systemFunctionNames[] = {
    {u"DBNAME", SQL_FN_SYS_DBNAME},
    {u"IFNULL", SQL_FN_SYS_IFNULL},
    {u"USERNAME", SQL_FN_SYS_USERNAME},
    {nullptr, 0},
};

const FunctionName timeDateFunctionNames[] = {
    {u"CURRENT_DATE", SQL_FN_TD_CURRENT_DATE},
    {u"CURRENT_TIME", SQL_FN_TD_CURRENT_TIME},
    {u"CURRENT_TIMESTAMP", SQL_FN_TD_CURRENT_TIMESTAMP},
    {u"CURDATE", SQL_FN_TD_CURDATE},
    {u"CURTIME", SQL_FN_TD_CURTIME},
    {u"DAYNAME", SQL_FN_TD_DAYNAME},
    {u"DAYOFMONTH", SQL_FN_TD_DAYOFMONTH},
    {u"DAYOFWEEK", SQL_FN_TD_DAYOFWEEK},
    {u"DAYOFYEAR", SQL_FN_TD_DAYOFYEAR},
    {u"EXTRACT", SQL_FN_TD_EXTRACT},
    {u"HOUR", SQL_FN_TD_HOUR},
    {u"MINUTE", SQL_FN_TD_MINUTE},
    {u"MONTH", SQL_FN_TD_MONTH},
    {u"MONTHNAME", SQL_FN_TD_MONTHNAME},
    {u"NOW", SQL_FN_TD_NOW},
    {u"QUARTER", SQL_FN_TD_QUARTER},
    {u"SECOND", SQL_FN_TD_SECOND},
    {u"TIMESTAMPADD", SQL_FN_TD_TIMESTAMPADD},
    {u"TIMESTAMPDIFF", SQL_FN_TD_TIMESTAMPDIFF},
    {u"WEEK", SQL_FN_TD_WEEK},
    {u"YEAR", SQL_FN_TD_YEAR},
    {nullptr, 0},
};

const FunctionName aggregateFunctionNames[] = {
    {u"ALL", SQL_AF_ALL}, {u"AVG", SQL_AF_AVG}, {u"COUNT", SQL_AF_COUNT},
    {u"DISTINCT", SQL_AF_DISTINCT}, {u"MAX", SQL_AF_MAX}, {u"MIN", SQL_AF_MIN},
    {u"SUM", SQL_AF_SUM}, {nullptr, 0},
};

namespace {

// Only the comma and the ASCII space separate names. A tab or another blank stays inside the word,
// so that word matches no entry.
bool isSeparator(char16_t c) { return c == u',' || c == u' '; }

// Compares the slice [start, end) with the null-terminated name, character by character and
// case-sensitive, so "abs" adds nothing.
bool sameName(const char16_t *name, const char16_t *start, const char16_t *end)
{
    for (; start < end; ++start, ++name)
        if (*name != *start)
            return false;
    // A prefix is not a match: for the slice "LOG" against "LOG10" the loop ends on '1', so the
    // answer is false.
    return *name == 0;
}

}  // namespace

SQLUINTEGER parseFunctionList(const char16_t *list, const FunctionName *names)
{
    SQLUINTEGER bits = 0;
    if (!list)
        return bits;
    const char16_t *p = list;
    // For "ABS, PI" the first pass reads "ABS" and the second reads "PI", which gives
    // SQL_FN_NUM_ABS | SQL_FN_NUM_PI.
    while (*p) {
        while (*p && isSeparator(*p))
            ++p;
        const char16_t *start = p;
        while (*p && !isSeparator(*p))
            ++p;
        // This is reached only when trailing separators have brought p to the end of the list, as
        // in "ABS, ", so the empty word is never looked up.
        if (p == start)
            break;
        for (const FunctionName *entry = names; entry->name; ++entry) {
            if (sameName(entry->name, start, p)) {
                // A name listed twice ORs the same bit again, which changes nothing.
                bits |= entry->bit;
                break;
            }
        }
    }
    return bits;
}
