// The memory a parameter's value takes follows the value, never the size of
// the column it goes to: the database describes a VARCHAR without a length,
// a CLOB or a JSON column as a billion characters, and applications pass the
// described size, or 2^31-1, as the column size. Each case writes short
// values and checks what was stored and how far the process's peak resident
// size grew.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ConnectedStatement.h"

namespace {

// The process's peak resident size, in kilobytes.
long peakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// A case may grow the peak by a few megabytes (the Java side compiles and
// loads as it goes, for some rounds of the table); the column sizes at
// stake are gigabytes.
constexpr long allowedGrowthKb = 16 * 1024;

struct ColumnType {
    const char *name;
    const char *declared;
    // The text of value i, as the column reads it back: text with
    // characters beyond ASCII (one beyond the basic plane), JSON text, the
    // hexadecimal of a Java object's bytes.
    std::u16string (*value)(int i);
};

std::u16string number(int i)
{
    std::string digits = std::to_string(i);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string textValue(int i) { return u"h\u00e9llo w\u00f6rld \U0001F600 " + number(i); }
std::u16string jsonValue(int i) { return u"{\"k\":\"h\u00e9llo " + number(i) + u"\"}"; }
std::u16string objectValue(int i)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "CAFEBABE%04X", i);
    return std::u16string(hex, hex + std::strlen(hex));
}

const ColumnType columnTypes[] = {
    {"VarcharWithLength", "varchar(100)", textValue},
    {"VarcharWithoutLength", "varchar", textValue},
    {"Clob", "clob", textValue},
    {"VarcharIgnorecase", "varchar_ignorecase", textValue},
    {"Json", "json", jsonValue},
    {"JavaObject", "java_object", objectValue},
};

enum class Size { OfTheValue, Described, Largest };
enum class Path { Bound, Array, Pieces };
constexpr int arraySets = 200;

std::string utf8(const std::u16string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += (char)c;
        } else if (c < 0x800) {
            out += (char)(0xC0 | c >> 6);
            out += (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += (char)(0xE0 | c >> 12);
            out += (char)(0x80 | (c >> 6 & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        } else {
            out += (char)(0xF0 | c >> 18);
            out += (char)(0x80 | (c >> 12 & 0x3F));
            out += (char)(0x80 | (c >> 6 & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A value as the application's buffer holds it in its C type.
std::string bytesOf(const std::u16string &text, SQLSMALLINT cType)
{
    if (cType == SQL_C_CHAR)
        return utf8(text);
    return std::string(reinterpret_cast<const char *>(text.data()), text.size() * 2);
}

class ParameterMemoryTest : public ConnectedStatement {
protected:
    // A small young generation is touched whole while warming up: otherwise
    // the Java heap's first use of its pages would grow the peak from case
    // to case. A small heap also makes a Java side that sized anything by
    // the column fail at once.
    static void SetUpTestSuite()
    {
        setenv("QVDBC_JVM_OPTIONS", "-Xmx128m;-Xmn8m", 1);
        ConnectedStatement::SetUpTestSuite();
    }


    // Inserts `sets` values (1 to sets) into mem_t through `path`.
    void insert(Path path, SQLSMALLINT cType, Size size, const ColumnType &type, int sets)
    {
        WideArg sql("insert into mem_t values (?, ?)");
        ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(stmt, sql.get(), SQL_NTS));
        SQLSMALLINT sqlType = cType == SQL_C_CHAR ? SQL_VARCHAR : SQL_WVARCHAR;
        SQLULEN columnSize = 0;
        switch (size) {
        case Size::OfTheValue:
            columnSize = type.value(sets).size();
            break;
        case Size::Described: {
            SQLSMALLINT described = 0, digits = 0, nullable = 0;
            ASSERT_EQ(SQL_SUCCESS,
                      SQLDescribeParam(stmt, 2, &described, &columnSize, &digits, &nullable));
            break;
        }
        case Size::Largest:
            columnSize = 0x7FFFFFFF;
            break;
        }
        std::vector<SQLINTEGER> ids(sets);
        std::vector<std::string> values(sets);
        std::size_t element = 0;
        for (int i = 0; i < sets; ++i) {
            ids[i] = i + 1;
            values[i] = bytesOf(type.value(i + 1), cType);
            element = std::max(element, values[i].size() + 2);
        }
        if (path == Path::Pieces) {
            SQLINTEGER id = 1;
            SQLLEN atExecution = SQL_LEN_DATA_AT_EXEC(0);
            SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0,
                             nullptr);
            SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, cType, sqlType, columnSize, 0, &id, 0,
                             &atExecution);
            ASSERT_EQ(SQL_NEED_DATA, SQLExecute(stmt)) << firstMessage(SQL_HANDLE_STMT, stmt);
            SQLPOINTER token = nullptr;
            ASSERT_EQ(SQL_NEED_DATA, SQLParamData(stmt, &token));
            // Pieces of four bytes: characters and surrogate pairs split.
            const std::string &value = values[0];
            for (std::size_t at = 0; at < value.size(); at += 4) {
                std::string piece = value.substr(at, 4);
                ASSERT_EQ(SQL_SUCCESS, SQLPutData(stmt, &piece[0], (SQLLEN)piece.size()))
                    << firstMessage(SQL_HANDLE_STMT, stmt);
            }
            ASSERT_EQ(SQL_SUCCESS, SQLParamData(stmt, &token))
                << firstMessage(SQL_HANDLE_STMT, stmt);
            return;
        }
        // Column-wise arrays, of one set for a single bound value: one
        // element per set, each with its length.
        std::vector<char> buffer(element * sets, 0);
        std::vector<SQLLEN> lengths(sets);
        for (int i = 0; i < sets; ++i) {
            std::memcpy(&buffer[i * element], values[i].data(), values[i].size());
            lengths[i] = (SQLLEN)values[i].size();
        }
        SQLUSMALLINT status[arraySets] = {};
        if (path == Path::Array) {
            SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)(SQLULEN)sets, 0);
            SQLSetStmtAttrW(stmt, SQL_ATTR_PARAM_STATUS_PTR, status, 0);
        }
        SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, ids.data(), 0,
                         nullptr);
        SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, cType, sqlType, columnSize, 0, buffer.data(),
                         (SQLLEN)element, lengths.data());
        EXPECT_EQ(SQL_SUCCESS, SQLExecute(stmt)) << firstMessage(SQL_HANDLE_STMT, stmt);
        for (int i = 0; i < sets; ++i)
            EXPECT_EQ(SQL_PARAM_SUCCESS, status[i]) << "set " << i + 1;
        SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)1, 0);
        SQLSetStmtAttrW(stmt, SQL_ATTR_PARAM_STATUS_PTR, nullptr, 0);
    }

    // The values stored, read back whole as UTF-16.
    std::vector<std::u16string> stored()
    {
        std::vector<std::u16string> values;
        EXPECT_EQ(SQL_SUCCESS, exec("select v from mem_t order by id"));
        while (SQLFetch(stmt) == SQL_SUCCESS) {
            std::u16string value;
            SQLWCHAR piece[64];
            SQLLEN length = 0;
            SQLRETURN rc;
            while ((rc = SQLGetData(stmt, 1, SQL_C_WCHAR, piece, sizeof piece, &length)) !=
                   SQL_NO_DATA) {
                EXPECT_TRUE(SQL_SUCCEEDED(rc)) << firstMessage(SQL_HANDLE_STMT, stmt);
                if (!SQL_SUCCEEDED(rc) || length == SQL_NULL_DATA)
                    break;
                std::size_t units = std::min<std::size_t>(length / 2, sizeof piece / 2 - 1);
                value.append(reinterpret_cast<const char16_t *>(piece), units);
            }
            values.push_back(value);
        }
        SQLFreeStmt(stmt, SQL_CLOSE);
        return values;
    }

    void run(Path path, SQLSMALLINT cType, Size size, const ColumnType &type)
    {
        ASSERT_EQ(SQL_SUCCESS, exec("delete from mem_t"));
        int sets = path == Path::Array ? arraySets : 1;
        insert(path, cType, size, type, sets);
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);
        SQLFreeStmt(stmt, SQL_CLOSE);
        std::vector<std::u16string> expected;
        for (int i = 1; i <= sets; ++i)
            expected.push_back(type.value(i));
        EXPECT_EQ(expected, stored());
    }

    void makeTable(const ColumnType &type)
    {
        exec("drop table if exists mem_t");
        ASSERT_EQ(SQL_SUCCESS, exec(std::string("create table mem_t (id integer, v ") +
                                    type.declared + ")"));
    }
};

TEST_F(ParameterMemoryTest, ParametersTakeWhatTheirValuesTakeWhateverTheColumnSize)
{
    const Path paths[] = {Path::Bound, Path::Array, Path::Pieces};
    const char *pathNames[] = {"Bound", "Array", "Pieces"};
    const Size sizes[] = {Size::OfTheValue, Size::Described, Size::Largest};
    const char *sizeNames[] = {"OfTheValue", "Described", "Largest"};
    const SQLSMALLINT cTypes[] = {SQL_C_CHAR, SQL_C_WCHAR};
    // Every path once on a column of modest size: what the Java side and the
    // driver touch at their first use is not the cases' growth.
    makeTable(columnTypes[0]);
    for (Path path : paths)
        for (SQLSMALLINT cType : cTypes)
            run(path, cType, Size::OfTheValue, columnTypes[0]);
    ASSERT_GT(peakResidentKb(), 0);
    for (const ColumnType &type : columnTypes) {
        makeTable(type);
        for (Size size : sizes)
            for (int p = 0; p < 3; ++p)
                for (SQLSMALLINT cType : cTypes) {
                    SCOPED_TRACE(std::string(type.name) + " " + sizeNames[(int)size] + " " +
                                 pathNames[p] + (cType == SQL_C_CHAR ? " SQL_C_CHAR" : " SQL_C_WCHAR"));
                    long caseBefore = peakResidentKb();
                    run(paths[p], cType, size, type);
                    EXPECT_LE(peakResidentKb() - caseBefore, allowedGrowthKb);
                }
    }
    exec("drop table mem_t");
}

}  // namespace
