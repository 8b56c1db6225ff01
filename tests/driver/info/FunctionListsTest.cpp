/*
 * These tests check the parser that turns a comma- and blank-separated list of function names into
 * the ODBC bitmask for one function group, and the information-type table's order and lookup. They
 * also check how a database version text is rewritten into the ##.##.#### form of SQL_DBMS_VER.
 * Each parse uses the name table passed with it, so the same name can give a bit for one group and
 * nothing for another.
 */
#include "info/FunctionLists.h"
#include "info/InfoTypes.h"

#include <sqlext.h>

#include <gtest/gtest.h>

namespace {

// A name must match a table entry exactly. Lower case, prefixes, longer names and names of other
// groups add no bit, while null, empty and separator-only lists give 0.
TEST(FunctionLists, NamesSeparatedByCommasAndBlanks)
{
    struct Case {
        const char *name;
        const char16_t *list;
        const FunctionName *names;
        SQLUINTEGER bits;
    };
    const Case cases[] = {
        {"mixed separators", u"ASCII, CHAR,CONCAT  SUBSTRING", stringFunctionNames,
         SQL_FN_STR_ASCII | SQL_FN_STR_CHAR | SQL_FN_STR_CONCAT | SQL_FN_STR_SUBSTRING},
        {"leading and trailing separators", u" ,ABS,, PI , ", numericFunctionNames,
         SQL_FN_NUM_ABS | SQL_FN_NUM_PI},
        {"lower case is not known", u"abs,Pi,PI", numericFunctionNames, SQL_FN_NUM_PI},
        {"unknown names add nothing", u"FOO,IFNULL,BAR", systemFunctionNames, SQL_FN_SYS_IFNULL},
        {"a prefix is not a name", u"CHAR_LENGTHS,CHA,LOCATE", stringFunctionNames,
         SQL_FN_STR_LOCATE},
        {"a name of another list", u"ABS", stringFunctionNames, 0},
        {"empty", u"", aggregateFunctionNames, 0},
        {"separators only", u" , ,", aggregateFunctionNames, 0},
        {"null", nullptr, aggregateFunctionNames, 0},
        {"every aggregate", u"ALL,AVG,COUNT,DISTINCT,MAX,MIN,SUM", aggregateFunctionNames,
         SQL_AF_ALL | SQL_AF_AVG | SQL_AF_COUNT | SQL_AF_DISTINCT | SQL_AF_MAX | SQL_AF_MIN |
             SQL_AF_SUM},
        {"time and date", u"CURDATE,EXTRACT,TIMESTAMPDIFF,YEAR", timeDateFunctionNames,
         SQL_FN_TD_CURDATE | SQL_FN_TD_EXTRACT | SQL_FN_TD_TIMESTAMPDIFF | SQL_FN_TD_YEAR},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.bits, parseFunctionList(c.list, c.names)) << c.name;
}

TEST(InfoTypes, RowsAreInTypeOrderAndEachTypeOnce)
{
    // Strictly ascending types also rule out duplicates.
    for (std::size_t i = 1; i < infoRowCount; ++i)
        EXPECT_LT(infoRows[i - 1].type, infoRows[i].type) << i;
    // findInfoRow must return the row itself, not merely a row with the same type.
    for (std::size_t i = 0; i < infoRowCount; ++i)
        EXPECT_EQ(&infoRows[i], findInfoRow(infoRows[i].type));
}

}  // namespace

namespace {

// SQL_DBMS_VER: applications read ##.##.#### from the start of the text.
TEST(DbmsVersion, LeadingNumbersInOdbcForm)
{
    struct Case {
        const char *name;
        const char16_t *version;
        const char *expected;
    };
    const Case cases[] = {
        {"numbers and a date", u"2.1.214 (2022-06-13)", "02.01.0214 (2022-06-13)"},
        {"already in form", u"10.05.3113", "10.05.3113"},
        {"two numbers", u"15.4", "15.04.0000"},
        {"a word after the numbers", u"8.0.33-log", "08.00.0033 -log"},
        {"a fourth number stays in the description", u"1.2.3.4", "01.02.0003 .4"},
        {"no numbers", u"unknown", "00.00.0000 unknown"},
        {"empty", u"", "00.00.0000"},
        {"numbers too large for their places", u"123.456.78901 x", "99.99.9999 x"},
    };
    // Each of the first three numbers is zero-padded to 2, 2 and 4 digits. A missing number
    // becomes zeros, and one too large for its place becomes all nines. The rest of the text
    // follows after one blank: "8.0.33-log" gives "08.00.0033 -log", and an empty rest adds
    // nothing.
    for (const Case &c : cases) {
        JString text = odbcVersionText(JString(c.version));
        std::string got;
        // Narrowed one character at a time; every expected text is ASCII.
        for (const char16_t *p = text.getString(); *p; ++p)
            got += (char)*p;
        EXPECT_EQ(c.expected, got) << c.name;
    }
}

}  // namespace
