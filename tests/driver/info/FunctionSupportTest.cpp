/*
 * These tests check the driver's SQLGetFunctions answers against its table of exported functions,
 * and that table's names for duplicates. A single id answers SQL_TRUE only for a function that is
 * exported and reported. SQL_API_ALL_FUNCTIONS fills a 100-entry table, and
 * SQL_API_ODBC3_ALL_FUNCTIONS fills a bitmap of exactly SQL_API_ODBC3_ALL_FUNCTIONS_SIZE words.
 * initFunctionTables runs before every test, so every answer is taken after it.
 */
#include "info/FunctionSupport.h"

#include <set>
#include <string>
#include <vector>

#include <sqlext.h>

#include <gtest/gtest.h>

namespace {

SQLUSMALLINT answerFor(SQLUSMALLINT id)
{
    // 0xABCD is neither SQL_TRUE nor SQL_FALSE, so an answer left unwritten shows.
    SQLUSMALLINT answer = 0xABCD;
    answerGetFunctions(id, &answer);
    return answer;
}

class FunctionSupport : public testing::Test {
protected:
    void SetUp() override { initFunctionTables(); }
};

TEST_F(FunctionSupport, ExportListHasEachNameOnce)
{
    std::set<std::string> names;
    for (std::size_t i = 0; i < driverFunctionCount; ++i)
        EXPECT_TRUE(names.insert(driverFunctions[i].exportName).second)
            << driverFunctions[i].exportName;
    // 76 exported names, each under its own name.
    EXPECT_EQ(driverFunctionCount, 76u);
}

TEST_F(FunctionSupport, SingleIds)
{
    struct Case {
        SQLUSMALLINT id;
        SQLUSMALLINT expected;
    };
    const Case cases[] = {
        {SQL_API_SQLGETINFO, SQL_TRUE},
        {SQL_API_SQLFETCHSCROLL, SQL_TRUE},
        {SQL_API_SQLGETDIAGREC, SQL_TRUE},
        {SQL_API_SQLCOLATTRIBUTE, SQL_TRUE},
        {SQL_API_SQLNATIVESQL, SQL_TRUE},
        // Exported but doing no work: unixODBC answers for them.
        {SQL_API_SQLBULKOPERATIONS, SQL_FALSE},
        {SQL_API_SQLPROCEDURES, SQL_FALSE},
        {SQL_API_SQLPROCEDURECOLUMNS, SQL_FALSE},
        {SQL_API_SQLCOLUMNPRIVILEGES, SQL_FALSE},
        {SQL_API_SQLTABLEPRIVILEGES, SQL_FALSE},
        // Not exported.
        {SQL_API_SQLBINDPARAM, SQL_FALSE},
        {SQL_API_SQLCANCELHANDLE, SQL_FALSE},
        {SQL_API_SQLALLOCHANDLESTD, SQL_FALSE},
        {1013, SQL_FALSE},
        {3999, SQL_FALSE},
        {4000, SQL_FALSE},
        {65535, SQL_FALSE},
    };
    for (const Case &c : cases)
        EXPECT_EQ(answerFor(c.id), c.expected) << c.id;
}

TEST_F(FunctionSupport, AllFunctionsMatchesTheExportList)
{
    // Prefilled with 0xABCD, so each of the 100 entries must be written, unsupported ones as
    // SQL_FALSE.
    std::vector<SQLUSMALLINT> table(100, 0xABCD);
    answerGetFunctions(SQL_API_ALL_FUNCTIONS, table.data());
    std::vector<SQLUSMALLINT> expected(100, SQL_FALSE);
    for (std::size_t i = 0; i < driverFunctionCount; ++i) {
        // Ids of 100 and above have no entry in this table.
        if (driverFunctions[i].id < 100 && isReportedFunction(driverFunctions[i].id))
            expected[driverFunctions[i].id] = SQL_TRUE;
    }
    EXPECT_EQ(table, expected);
    // In numbers: 1 to 72 but 25 to 39 and the five unreported, all else 0.
    const std::set<SQLUSMALLINT> unreported = {24, 56, 66, 67, 70};
    for (SQLUSMALLINT id = 0; id < 100; ++id) {
        const bool exported = id >= 1 && id <= 72 && !(id >= 25 && id <= 39) && !unreported.count(id);
        EXPECT_EQ(table[id], exported ? SQL_TRUE : SQL_FALSE) << id;
    }
}

TEST_F(FunctionSupport, Odbc3BitmapMatchesTheExportList)
{
    // One word more than the bitmap needs. It keeps 0xABCD only if the driver writes no further
    // than the bitmap's size.
    std::vector<SQLUSMALLINT> bitmap(SQL_API_ODBC3_ALL_FUNCTIONS_SIZE + 1, 0xABCD);
    answerGetFunctions(SQL_API_ODBC3_ALL_FUNCTIONS, bitmap.data());
    EXPECT_EQ(bitmap.back(), 0xABCD);  // exactly SQL_API_ODBC3_ALL_FUNCTIONS_SIZE words
    bitmap.pop_back();

    std::set<SQLUSMALLINT> exported;
    for (std::size_t i = 0; i < driverFunctionCount; ++i) {
        if (isReportedFunction(driverFunctions[i].id))
            exported.insert(driverFunctions[i].id);
    }
    // SQL_FUNC_EXISTS reads bit id % 16 of word id / 16. Every bit must agree with the export
    // list, and so must the single-id answer for the same id.
    for (unsigned id = 0; id < SQL_API_ODBC3_ALL_FUNCTIONS_SIZE * 16; ++id) {
        EXPECT_EQ(SQL_FUNC_EXISTS(bitmap.data(), id) == SQL_TRUE, exported.count(id) == 1) << id;
        if (id != SQL_API_ALL_FUNCTIONS && id != SQL_API_ODBC3_ALL_FUNCTIONS) {  // they fill tables
            EXPECT_EQ(answerFor(static_cast<SQLUSMALLINT>(id)),
                      exported.count(id) ? SQL_TRUE : SQL_FALSE)
                << id;
        }
    }

    // The words that are set, as the layout puts them.
    const std::vector<std::pair<int, SQLUSMALLINT>> words = {
        {0, 0xfffe}, {1, 0xff}, {2, 0xff00}, {3, 0xfeff}, {4, 0x1b3}, {62, 0xfa00}, {63, 0x3f5f}};
    // Every word not listed must be 0.
    std::vector<SQLUSMALLINT> expected(SQL_API_ODBC3_ALL_FUNCTIONS_SIZE, 0);
    for (const auto &word : words)
        expected[word.first] = word.second;
    EXPECT_EQ(bitmap, expected);
}

// Null answer pointers must be accepted for the table, the bitmap and a single id. The test passes
// when none of the calls crashes.
TEST_F(FunctionSupport, NullAnswerPointerReceivesNothing)
{
    answerGetFunctions(SQL_API_ALL_FUNCTIONS, nullptr);
    answerGetFunctions(SQL_API_ODBC3_ALL_FUNCTIONS, nullptr);
    answerGetFunctions(SQL_API_SQLFETCH, nullptr);
}

}  // namespace
