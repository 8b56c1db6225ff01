// Values read from the database and written back through parameters, as
// editing and copying tools do: the text a read hands out, bound again as
// SQL_C_CHAR or SQL_C_WCHAR, must store the same value, for every type the
// database lists.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ConnectedStatement.h"

namespace {

// A column type, a value of it in a literal, and what happens to it. The
// database compares every one of them with =.
struct TypeCase {
    const char *listed;        // TYPE_NAME in SQLGetTypeInfo
    const char *declared;      // the column's type
    const char *literal;       // a value, as SQL writes it
    SQLSMALLINT ownType;       // the SQL type an application would name for it
    const char *refused;       // SQLSTATE of writing it back, null when it is taken
};

const TypeCase typeCases[] = {
    {"TINYINT", "TINYINT", "-12", SQL_TINYINT, nullptr},
    // beyond a double's exact integers
    {"BIGINT", "BIGINT", "9007199254740993", SQL_BIGINT, nullptr},
    {"BINARY VARYING", "BINARY VARYING(10)", "X'00FF10'", SQL_VARBINARY, nullptr},
    {"BINARY", "BINARY(4)", "X'00FF1020'", SQL_BINARY, nullptr},
    {"UUID", "UUID", "'12345678-1234-1234-1234-123456789abc'", SQL_GUID, nullptr},
    {"CHARACTER", "CHARACTER(5)", "'ab'", SQL_CHAR, nullptr},
    {"NUMERIC", "NUMERIC(12,3)", "1234.500", SQL_NUMERIC, nullptr},
    {"DECFLOAT", "DECFLOAT", "1.25E+30", SQL_DECIMAL, nullptr},
    {"INTEGER", "INTEGER", "-7", SQL_INTEGER, nullptr},
    {"SMALLINT", "SMALLINT", "300", SQL_SMALLINT, nullptr},
    {"REAL", "REAL", "0.1", SQL_REAL, nullptr},
    {"DOUBLE PRECISION", "DOUBLE PRECISION", "0.30000000000000004", SQL_DOUBLE, nullptr},
    {"CHARACTER VARYING", "CHARACTER VARYING(20)", "'it''s'", SQL_WVARCHAR, nullptr},
    {"VARCHAR_IGNORECASE", "VARCHAR_IGNORECASE(10)", "'MiXed'", SQL_VARCHAR, nullptr},
    {"BOOLEAN", "BOOLEAN", "TRUE", SQL_BIT, nullptr},
    {"DATE", "DATE", "DATE '2024-02-29'", SQL_TYPE_DATE, nullptr},
    {"TIME", "TIME(3)", "TIME '10:11:12.125'", SQL_TYPE_TIME, nullptr},
    {"TIMESTAMP", "TIMESTAMP(9)", "TIMESTAMP '2024-01-02 10:11:12.123456789'", SQL_TYPE_TIMESTAMP,
     nullptr},
    {"INTERVAL YEAR", "INTERVAL YEAR", "INTERVAL '3' YEAR", SQL_INTERVAL_YEAR, nullptr},
    {"INTERVAL MONTH", "INTERVAL MONTH", "INTERVAL '14' MONTH", SQL_INTERVAL_MONTH, nullptr},
    {"INTERVAL DAY", "INTERVAL DAY", "INTERVAL '-5' DAY", SQL_INTERVAL_DAY, nullptr},
    {"INTERVAL HOUR", "INTERVAL HOUR", "INTERVAL '7' HOUR", SQL_INTERVAL_HOUR, nullptr},
    {"INTERVAL MINUTE", "INTERVAL MINUTE", "INTERVAL '90' MINUTE", SQL_INTERVAL_MINUTE, nullptr},
    {"INTERVAL SECOND", "INTERVAL SECOND(4, 3)", "INTERVAL '90.5' SECOND", SQL_INTERVAL_SECOND,
     nullptr},
    {"INTERVAL YEAR TO MONTH", "INTERVAL YEAR TO MONTH", "INTERVAL '1-2' YEAR TO MONTH",
     SQL_INTERVAL_YEAR_TO_MONTH, nullptr},
    {"INTERVAL DAY TO HOUR", "INTERVAL DAY TO HOUR", "INTERVAL '1 02' DAY TO HOUR",
     SQL_INTERVAL_DAY_TO_HOUR, nullptr},
    {"INTERVAL DAY TO MINUTE", "INTERVAL DAY TO MINUTE", "INTERVAL '1 02:03' DAY TO MINUTE",
     SQL_INTERVAL_DAY_TO_MINUTE, nullptr},
    {"INTERVAL DAY TO SECOND", "INTERVAL DAY TO SECOND", "INTERVAL '1 02:03:04.5' DAY TO SECOND",
     SQL_INTERVAL_DAY_TO_SECOND, nullptr},
    {"INTERVAL HOUR TO MINUTE", "INTERVAL HOUR TO MINUTE", "INTERVAL '02:03' HOUR TO MINUTE",
     SQL_INTERVAL_HOUR_TO_MINUTE, nullptr},
    {"INTERVAL HOUR TO SECOND", "INTERVAL HOUR TO SECOND", "INTERVAL '02:03:04.5' HOUR TO SECOND",
     SQL_INTERVAL_HOUR_TO_SECOND, nullptr},
    {"INTERVAL MINUTE TO SECOND", "INTERVAL MINUTE TO SECOND", "INTERVAL '03:04.5' MINUTE TO SECOND",
     SQL_INTERVAL_MINUTE_TO_SECOND, nullptr},
    {"ENUM", "ENUM('x', 'y')", "'y'", SQL_VARCHAR, nullptr},
    {"GEOMETRY", "GEOMETRY", "'POINT (1 2)'", SQL_VARCHAR, nullptr},
    {"JSON", "JSON", "JSON '{\"a\":[1,2]}'", SQL_WLONGVARCHAR, nullptr},
    // a serialized Java string, "abc"
    {"JAVA_OBJECT", "JAVA_OBJECT", "X'ACED000574000361626300'", SQL_LONGVARBINARY, nullptr},
    {"BINARY LARGE OBJECT", "BINARY LARGE OBJECT", "X'00FF'", SQL_LONGVARBINARY, nullptr},
    {"CHARACTER LARGE OBJECT", "CHARACTER LARGE OBJECT", "'a long text'", SQL_LONGVARCHAR,
     nullptr},
    {"TIME WITH TIME ZONE", "TIME WITH TIME ZONE", "TIME WITH TIME ZONE '10:11:12+02:00'",
     SQL_TYPE_TIME, nullptr},
    // an offset that is not the session's: the instant must survive
    {"TIMESTAMP WITH TIME ZONE", "TIMESTAMP(3) WITH TIME ZONE",
     "TIMESTAMP WITH TIME ZONE '2024-01-02 10:11:12.5+02:00'", SQL_TYPE_TIMESTAMP, nullptr},
    // text the database cannot take back: refused, never stored changed
    {"ARRAY", "CHARACTER VARYING(10) ARRAY", "ARRAY['a', 'b']", SQL_VARCHAR, "07006"},
    {"ROW", "ROW(a INTEGER, b CHARACTER VARYING(5))", "ROW(1, 'x')", SQL_VARCHAR, "07006"},
};

class WrittenBackTest : public ConnectedStatement {
protected:
    SQLRETURN exec(const std::string &sql)
    {
        WideArg text(sql);
        SQLFreeStmt(stmt, SQL_CLOSE);
        return SQLExecDirectW(stmt, text.get(), SQL_NTS);
    }

    // The first column of the query's first row, read whole as the C type
    // (the values here are ASCII); "(null)" for NULL.
    std::string read(const std::string &sql, SQLSMALLINT cType)
    {
        EXPECT_EQ(SQL_SUCCESS, exec(sql)) << sql << ": " << firstMessage(SQL_HANDLE_STMT, stmt);
        EXPECT_EQ(SQL_SUCCESS, SQLFetch(stmt)) << sql;
        std::string value;
        SQLLEN length = 0;
        if (cType == SQL_C_WCHAR) {
            SQLWCHAR buffer[512] = {0};
            EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_WCHAR, buffer, sizeof buffer, &length));
            value = narrow(buffer);
        } else {
            char buffer[512] = {0};
            EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_CHAR, buffer, sizeof buffer, &length));
            value = buffer;
        }
        SQLFreeStmt(stmt, SQL_CLOSE);
        return length == SQL_NULL_DATA ? "(null)" : value;
    }

    long count(const std::string &sql)
    {
        std::string text = read(sql, SQL_C_CHAR);
        return text.empty() || text == "(null)" ? -1 : std::stol(text);
    }

    // Binds a text as SQL_C_CHAR or SQL_C_WCHAR for parameter `number` of
    // the prepared statement, with the SQL type the driver describes or
    // the one given. The buffers live in the object until the next call.
    void bindText(SQLUSMALLINT number, SQLSMALLINT cType, const std::string &text,
                  SQLSMALLINT sqlType = 0)
    {
        SQLSMALLINT described = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        ASSERT_EQ(SQL_SUCCESS, SQLDescribeParam(stmt, number, &described, &size, &digits, &nullable));
        Buffer &b = buffers[number];
        b.narrow = text;
        b.wide = wideText(text);
        b.length = (SQLLEN)(cType == SQL_C_WCHAR ? b.wide.size() * 2 : b.narrow.size());
        void *data = cType == SQL_C_WCHAR ? (void *)b.wide.data() : (void *)b.narrow.data();
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, number, SQL_PARAM_INPUT, cType,
                                                sqlType ? sqlType : described, text.size(), 0, data,
                                                b.length, &b.length));
    }

    struct Buffer {
        std::string narrow;
        std::u16string wide;
        SQLLEN length = 0;
    };
    Buffer buffers[2];
};

const char *cTypeName(SQLSMALLINT cType) { return cType == SQL_C_WCHAR ? "SQL_C_WCHAR" : "SQL_C_CHAR"; }

// Every type of the list: written with a literal, read as SQL_C_CHAR and as
// SQL_C_WCHAR, written back as SQL_C_CHAR with the described SQL type and
// as SQL_C_WCHAR with the application's own, then read again, compared in
// the database and looked for with the text as a parameter.
TEST_F(WrittenBackTest, EveryTypeReadsBackAsItWasWritten)
{
    std::set<std::string> listed;
    ASSERT_EQ(SQL_SUCCESS, SQLGetTypeInfoW(stmt, SQL_ALL_TYPES));
    while (SQLFetch(stmt) == SQL_SUCCESS) {
        SQLWCHAR name[130] = {0};
        SQLLEN length = 0;
        SQLGetData(stmt, 1, SQL_C_WCHAR, name, sizeof name, &length);
        listed.insert(narrow(name));
    }
    SQLFreeStmt(stmt, SQL_CLOSE);
    std::set<std::string> covered;
    for (const TypeCase &c : typeCases)
        covered.insert(c.listed);
    EXPECT_EQ(listed, covered) << "every listed type has its case here";

    // One case at a time, so that a failing type leaves the others tried.
    auto check = [&](const TypeCase &c) {
        exec("drop table if exists written_back");
        ASSERT_EQ(SQL_SUCCESS, exec("create table written_back (id integer, v " +
                                    std::string(c.declared) + ")"));
        ASSERT_EQ(SQL_SUCCESS, exec("insert into written_back values (1, " + std::string(c.literal) + ")"))
            << firstMessage(SQL_HANDLE_STMT, stmt);
        std::string original = read("select v from written_back where id = 1", SQL_C_CHAR);
        EXPECT_EQ(original, read("select v from written_back where id = 1", SQL_C_WCHAR));
        ASSERT_NE("(null)", original);

        struct Write {
            SQLINTEGER id;
            SQLSMALLINT cType, sqlType;  // 0: the described type
        };
        const Write writes[] = {{2, SQL_C_CHAR, 0}, {3, SQL_C_WCHAR, c.ownType}};
        for (const Write &w : writes) {
            SCOPED_TRACE(cTypeName(w.cType));
            WideArg insert("insert into written_back values (" + std::to_string(w.id) + ", ?)");
            ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(stmt, insert.get(), SQL_NTS));
            bindText(1, w.cType, original, w.sqlType);
            SQLRETURN rc = SQLExecute(stmt);
            if (c.refused) {
                EXPECT_EQ(SQL_ERROR, rc);
                EXPECT_EQ(c.refused, stateOf(stmt));
                continue;
            }
            ASSERT_EQ(SQL_SUCCESS, rc) << firstMessage(SQL_HANDLE_STMT, stmt);
            std::string where = "select v from written_back where id = " + std::to_string(w.id);
            EXPECT_EQ(original, read(where, SQL_C_CHAR));
            EXPECT_EQ(original, read(where, SQL_C_WCHAR));
        }
        long rows = c.refused ? 1 : 3;
        EXPECT_EQ(rows, count("select count(*) from written_back"));
        EXPECT_EQ(rows, count("select count(*) from written_back a join written_back b "
                              "on a.v = b.v where a.id = 1"));
        if (c.refused)
            return;
        for (SQLSMALLINT cType : {SQL_C_CHAR, SQL_C_WCHAR}) {
            SCOPED_TRACE(cTypeName(cType));
            WideArg where(std::string("select count(*) from written_back where v = ?"));
            ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(stmt, where.get(), SQL_NTS));
            bindText(1, cType, original);
            ASSERT_EQ(SQL_SUCCESS, SQLExecute(stmt)) << firstMessage(SQL_HANDLE_STMT, stmt);
            SQLINTEGER found = -1;
            SQLLEN length = 0;
            ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
            SQLGetData(stmt, 1, SQL_C_SLONG, &found, 0, &length);
            EXPECT_EQ(3, found);
            SQLFreeStmt(stmt, SQL_CLOSE);
        }
    };
    for (const TypeCase &c : typeCases) {
        SCOPED_TRACE(c.declared);
        check(c);
    }
    exec("drop table if exists written_back");
}

// A parameter as SQLDescribeParam gives it.
struct ParameterDescription {
    SQLSMALLINT type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    bool operator==(const ParameterDescription &o) const
    {
        return type == o.type && digits == o.digits && nullable == o.nullable && size == o.size;
    }
};

std::ostream &operator<<(std::ostream &out, const ParameterDescription &d)
{
    return out << "type " << d.type << ", size " << d.size << ", digits " << d.digits << ", nullable "
               << d.nullable;
}

ParameterDescription describeParameter(SQLHSTMT stmt, SQLUSMALLINT number)
{
    ParameterDescription d;
    EXPECT_EQ(SQL_SUCCESS, SQLDescribeParam(stmt, number, &d.type, &d.size, &d.digits, &d.nullable));
    return d;
}

// One prepared insert, run again and again as applications copy rows, with
// NULLs among the values: one row at a time and as parameter arrays, a
// value first and a NULL first. What a run stores and how the parameter is
// described never depend on what an earlier run was given.
TEST_F(WrittenBackTest, EveryRunOfAPreparedInsertStoresWhatItIsGiven)
{
    constexpr SQLULEN rowsAtMost = 3;
    constexpr SQLLEN room = 128;
    struct Run {
        std::vector<bool> values;  // per row: the value, or NULL
        bool asArray;
    };
    const Run runs[] = {
        {{true}, false}, {{false}, false}, {{true}, false},  // value, NULL, value
        {{false}, false}, {{true}, false},                    // NULL first
        {{true, false, true}, true},
        {{false, true}, true},
    };
    auto check = [&](const TypeCase &c) {
        exec("drop table if exists runs");
        ASSERT_EQ(SQL_SUCCESS, exec("create table runs (id integer, v " + std::string(c.declared) + ")"));
        ASSERT_EQ(SQL_SUCCESS, exec("insert into runs values (0, " + std::string(c.literal) + ")"));
        std::string original = read("select v from runs where id = 0", SQL_C_CHAR);
        ASSERT_LT(original.size(), (size_t)room);

        WideArg insert("insert into runs values (?, ?)");
        ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(stmt, insert.get(), SQL_NTS));
        const ParameterDescription prepared = describeParameter(stmt, 2);
        SQLINTEGER ids[rowsAtMost] = {0};
        SQLLEN idLengths[rowsAtMost] = {0};
        char texts[rowsAtMost][room] = {{0}};
        SQLLEN textLengths[rowsAtMost] = {0};
        SQLUSMALLINT statuses[rowsAtMost] = {0};
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                                ids, 0, idLengths));
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, prepared.type,
                                                prepared.size, prepared.digits, texts, room,
                                                textLengths));
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(stmt, SQL_ATTR_PARAM_STATUS_PTR, statuses, 0));

        std::vector<bool> stored;  // per id from 1: a value or NULL
        for (const Run &run : runs) {
            SQLULEN rows = run.values.size();
            ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)rows, 0));
            for (SQLULEN row = 0; row < rows; ++row) {
                ids[row] = (SQLINTEGER)stored.size() + 1;
                stored.push_back(run.values[row]);
                snprintf(texts[row], room, "%s", original.c_str());
                textLengths[row] = run.values[row] ? SQL_NTS : SQL_NULL_DATA;
            }
            SCOPED_TRACE("rows from id " + std::to_string(ids[0]) + (run.asArray ? " as an array" : ""));
            ASSERT_EQ(SQL_SUCCESS, SQLExecute(stmt)) << firstMessage(SQL_HANDLE_STMT, stmt);
            for (SQLULEN row = 0; row < rows; ++row)
                EXPECT_EQ(SQL_PARAM_SUCCESS, statuses[row]) << "row " << row;
            EXPECT_EQ(prepared, describeParameter(stmt, 2));
        }
        SQLSetStmtAttrW(stmt, SQL_ATTR_PARAM_STATUS_PTR, nullptr, 0);
        SQLSetStmtAttrW(stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)1, 0);
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);

        long values = 0;
        for (size_t i = 0; i < stored.size(); ++i) {
            std::string where = "select v from runs where id = " + std::to_string(i + 1);
            EXPECT_EQ(stored[i] ? original : "(null)", read(where, SQL_C_CHAR)) << where;
            values += stored[i] ? 1 : 0;
        }
        EXPECT_EQ(1 + values, count("select count(*) from runs a join runs b on a.v = b.v where a.id = 0"));
    };
    for (const TypeCase &c : typeCases) {
        if (c.refused)
            continue;
        SCOPED_TRACE(c.declared);
        check(c);
    }
    exec("drop table if exists runs");
}

// Columns whose longest text is far from the database's own precision: the
// longest values of intervals, arrays and zoned times, and text in fixed
// columns. With the cases of the type list they must fit their sizes.
const struct {
    const char *declared, *literal;
} longestTexts[] = {
    {"INTERVAL YEAR", "INTERVAL '-99' YEAR"},
    {"INTERVAL YEAR(5) TO MONTH", "INTERVAL '-99999-11' YEAR(5) TO MONTH"},
    {"INTERVAL MONTH", "INTERVAL '-99' MONTH"},
    {"INTERVAL DAY", "INTERVAL '-99' DAY"},
    {"INTERVAL DAY(7)", "INTERVAL '-9999999' DAY(7)"},
    {"INTERVAL HOUR", "INTERVAL '-99' HOUR"},
    {"INTERVAL MINUTE", "INTERVAL '-99' MINUTE"},
    {"INTERVAL SECOND", "INTERVAL '-99.999999' SECOND"},
    {"INTERVAL SECOND(9, 9)", "INTERVAL '-999999999.999999999' SECOND(9, 9)"},
    {"INTERVAL SECOND(3, 0)", "INTERVAL '-999' SECOND(3)"},
    {"INTERVAL DAY TO HOUR", "INTERVAL '-99 23' DAY TO HOUR"},
    {"INTERVAL DAY TO MINUTE", "INTERVAL '-99 23:59' DAY TO MINUTE"},
    {"INTERVAL DAY TO SECOND", "INTERVAL '-99 23:59:59.999999' DAY TO SECOND"},
    {"INTERVAL DAY(5) TO SECOND(9)", "INTERVAL '-99999 23:59:59.999999999' DAY(5) TO SECOND(9)"},
    {"INTERVAL HOUR TO MINUTE", "INTERVAL '-99:59' HOUR TO MINUTE"},
    {"INTERVAL HOUR TO SECOND", "INTERVAL '-99:59:59.999999' HOUR TO SECOND"},
    {"INTERVAL MINUTE TO SECOND(0)", "INTERVAL '-99:59' MINUTE TO SECOND"},
    {"INTEGER ARRAY[3]", "ARRAY[-2147483648, -2147483648, -2147483648]"},
    {"CHARACTER VARYING(5) ARRAY[2]", "ARRAY['abcde', 'fghij']"},
    {"INTEGER ARRAY[2] ARRAY[2]", "ARRAY[ARRAY[-2147483648, -2147483648], ARRAY[NULL, NULL]]"},
    {"BOOLEAN ARRAY[2]", "ARRAY[FALSE, FALSE]"},
    {"NUMERIC(5, 2) ARRAY[2]", "ARRAY[-999.99, -0.01]"},
    {"TIMESTAMP(9) ARRAY[1]", "ARRAY[TIMESTAMP '2024-01-02 10:11:12.123456789']"},
    {"INTERVAL DAY(5) TO SECOND(9) ARRAY[1]",
     "ARRAY[INTERVAL '-99999 23:59:59.999999999' DAY(5) TO SECOND(9)]"},
    {"UUID ARRAY[1]", "ARRAY[UUID '12345678-1234-1234-1234-123456789abc']"},
    {"TIME(9) WITH TIME ZONE", "TIME WITH TIME ZONE '23:59:59.999999999-18:00'"},
    {"TIMESTAMP(9) WITH TIME ZONE", "TIMESTAMP WITH TIME ZONE '2024-01-02 10:11:12.123456789+14:00'"},
    {"CHARACTER(5)", "'ab'"},
    {"ENUM('x', 'longest')", "'longest'"},
};

// The text every column hands out fits what the driver says of it, as
// applications size their buffers: the display size and SQL_DESC_LENGTH in
// characters, the column size for all but numbers (whose size counts
// digits), the octet length in bytes of both C character types for text;
// the column list and a parameter into the column describe it alike.
TEST_F(WrittenBackTest, TextFitsTheDescribedSizes)
{
    auto check = [&](const std::string &declared, const std::string &literal) {
        exec("drop table if exists sizes");
        ASSERT_EQ(SQL_SUCCESS, exec("create table sizes (v " + declared + ")"));
        ASSERT_EQ(SQL_SUCCESS, exec("insert into sizes values (" + literal + ")"))
            << firstMessage(SQL_HANDLE_STMT, stmt);

        ASSERT_EQ(SQL_SUCCESS, exec("select v from sizes"));
        SQLSMALLINT type = 0, digits = 0, nullable = 0, nameLength = 0;
        SQLULEN size = 0;
        SQLWCHAR name[64];
        ASSERT_EQ(SQL_SUCCESS,
                  SQLDescribeColW(stmt, 1, name, 64, &nameLength, &type, &size, &digits, &nullable));
        SQLLEN length = 0, displaySize = 0, octetLength = 0;
        SQLColAttributeW(stmt, 1, SQL_DESC_LENGTH, nullptr, 0, nullptr, &length);
        SQLColAttributeW(stmt, 1, SQL_DESC_DISPLAY_SIZE, nullptr, 0, nullptr, &displaySize);
        SQLColAttributeW(stmt, 1, SQL_DESC_OCTET_LENGTH, nullptr, 0, nullptr, &octetLength);
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
        char narrowText[1024];
        SQLWCHAR wideText[1024];
        SQLLEN bytes = 0, wideBytes = 0;
        ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_CHAR, narrowText, sizeof narrowText, &bytes));
        ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_WCHAR, wideText, sizeof wideText, &wideBytes));
        SQLFreeStmt(stmt, SQL_CLOSE);
        SQLLEN characters = wideBytes / 2;
        SCOPED_TRACE(std::string("text ") + narrowText);
        EXPECT_EQ(bytes, characters) << "the test's texts are ASCII";
        EXPECT_LE(characters, displaySize);
        EXPECT_LE(characters, length);
        bool number = type == SQL_INTEGER || type == SQL_SMALLINT || type == SQL_DOUBLE;
        if (!number) {
            EXPECT_LE((SQLULEN)characters, size);
        }
        if (type == SQL_VARCHAR) {
            EXPECT_LE(bytes, octetLength);
            EXPECT_LE(wideBytes, octetLength);
        }

        WideArg table("SIZES"), column("V");
        ASSERT_EQ(SQL_SUCCESS, SQLColumnsW(stmt, nullptr, 0, nullptr, 0, table.get(), SQL_NTS,
                                           column.get(), SQL_NTS));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
        SQLINTEGER listedSize = -1;
        SQLLEN indicator = 0;
        SQLGetData(stmt, 7, SQL_C_SLONG, &listedSize, 0, &indicator);
        EXPECT_EQ(size, (SQLULEN)listedSize) << "COLUMN_SIZE of SQLColumns";
        SQLFreeStmt(stmt, SQL_CLOSE);

        WideArg insert("insert into sizes values (?)");
        ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(stmt, insert.get(), SQL_NTS));
        ParameterDescription parameter = describeParameter(stmt, 1);
        EXPECT_EQ(type, parameter.type);
        EXPECT_EQ(size, parameter.size);
        EXPECT_EQ(digits, parameter.digits);
    };
    for (const TypeCase &c : typeCases) {
        SCOPED_TRACE(c.declared);
        check(c.declared, c.literal);
    }
    for (const auto &c : longestTexts) {
        SCOPED_TRACE(c.declared);
        check(c.declared, c.literal);
    }
    exec("drop table if exists sizes");
}

// Text for a binary value is two hexadecimal digits a byte, bound with the
// application's binary type or the described character type; anything else
// is refused, and a value too long for its column too. A UUID also takes its
// usual text with hyphens.
TEST_F(WrittenBackTest, BinaryTextIsHexadecimal)
{
    struct Case {
        const char *column, *text;
        SQLSMALLINT sqlType;  // 0: the described type
        const char *state;    // null: stored
        const char *readBack;
    };
    const Case cases[] = {
        {"BINARY VARYING(4)", "00FF", SQL_VARBINARY, nullptr, "00FF"},
        {"BINARY VARYING(4)", "00ff", 0, nullptr, "00FF"},
        {"BINARY VARYING(4)", "", 0, nullptr, ""},
        {"BINARY VARYING(4)", "0G", 0, "22018", nullptr},
        {"BINARY VARYING(4)", "ABC", SQL_VARBINARY, "22018", nullptr},
        {"BINARY VARYING(4)", "00 FF", 0, "22018", nullptr},
        {"BINARY VARYING(4)", "0011223344", 0, "22001", nullptr},
        {"BINARY(2)", "00112233", SQL_BINARY, "22001", nullptr},
        {"BINARY LARGE OBJECT", "0x00", SQL_LONGVARBINARY, "22018", nullptr},
        {"UUID", "12345678-1234-1234-1234-123456789abc", SQL_GUID, nullptr,
         "12345678123412341234123456789ABC"},
        {"UUID", "12345678123412341234123456789abc", 0, nullptr, "12345678123412341234123456789ABC"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " <- '" + c.text + "'");
        exec("drop table if exists binary_text");
        ASSERT_EQ(SQL_SUCCESS, exec("create table binary_text (v " + std::string(c.column) + ")"));
        WideArg insert("insert into binary_text values (?)");
        ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(stmt, insert.get(), SQL_NTS));
        bindText(1, SQL_C_CHAR, c.text, c.sqlType);
        SQLRETURN rc = SQLExecute(stmt);
        if (c.state) {
            EXPECT_EQ(SQL_ERROR, rc);
            EXPECT_EQ(c.state, stateOf(stmt));
            EXPECT_EQ(0, count("select count(*) from binary_text"));
        } else {
            EXPECT_EQ(SQL_SUCCESS, rc) << firstMessage(SQL_HANDLE_STMT, stmt);
            EXPECT_EQ(c.readBack, read("select v from binary_text", SQL_C_CHAR));
        }
    }
    exec("drop table if exists binary_text");
}

// A truth value is described as a small integer: a number sent so compares
// with it, and a number that is no truth value is out of range.
TEST_F(WrittenBackTest, TruthValuesTakeTheSmallIntegerTheyAreDescribedAs)
{
    ASSERT_EQ(SQL_SUCCESS, exec("create table truths (id integer, b boolean)"));
    ASSERT_EQ(SQL_SUCCESS, exec("insert into truths values (1, true), (2, false), (3, true), (4, null)"));
    WideArg where("select count(*) from truths where b = ?");
    ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(stmt, where.get(), SQL_NTS));
    SQLSMALLINT value = 0;
    SQLLEN length = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SSHORT, SQL_SMALLINT, 0, 0,
                                            &value, 0, &length));
    struct Case {
        SQLSMALLINT value;
        SQLRETURN answer;
        SQLINTEGER found;
        const char *state;
    };
    for (const Case &c : {Case{1, SQL_SUCCESS, 2, "(none)"}, Case{0, SQL_SUCCESS, 1, "(none)"},
                          Case{2, SQL_ERROR, -1, "22003"}}) {
        SCOPED_TRACE(c.value);
        value = c.value;
        ASSERT_EQ(c.answer, SQLExecute(stmt));
        EXPECT_EQ(c.state, stateOf(stmt));
        if (c.answer != SQL_SUCCESS)
            continue;
        SQLINTEGER found = -1;
        SQLLEN indicator = 0;
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
        SQLGetData(stmt, 1, SQL_C_SLONG, &found, 0, &indicator);
        EXPECT_EQ(c.found, found);
        SQLFreeStmt(stmt, SQL_CLOSE);
    }
    exec("drop table truths");
}

// An empty text bound as editing tools bind it, with no data pointer and a
// length of 0, is stored as the empty string, not as NULL; a length other
// than 0 without data stays an error.
TEST_F(WrittenBackTest, EmptyTextWithoutADataPointer)
{
    ASSERT_EQ(SQL_SUCCESS, exec("create table empty_text (id integer, t varchar(10))"));
    WideArg insert("insert into empty_text values (?, ?)");
    ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(stmt, insert.get(), SQL_NTS));
    struct Case {
        SQLSMALLINT cType;
        SQLLEN length;
        SQLRETURN answer;
        const char *state;
    };
    const Case cases[] = {
        {SQL_C_CHAR, 0, SQL_SUCCESS, "(none)"},
        {SQL_C_WCHAR, 0, SQL_SUCCESS, "(none)"},
        {SQL_C_CHAR, 2, SQL_ERROR, "07002"},
        {SQL_C_WCHAR, SQL_NTS, SQL_ERROR, "07002"},
    };
    SQLINTEGER id = 0;
    SQLLEN idLength = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                            &id, 0, &idLength));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(cTypeName(c.cType)) + ", length " + std::to_string(c.length));
        ++id;
        SQLLEN length = c.length;
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, c.cType, SQL_VARCHAR, 10, 0,
                                                nullptr, 0, &length));
        EXPECT_EQ(c.answer, SQLExecute(stmt));
        EXPECT_EQ(c.state, stateOf(stmt));
    }
    EXPECT_EQ(2, count("select count(*) from empty_text where t = '' and t is not null"));
    EXPECT_EQ(2, count("select count(*) from empty_text"));
    exec("drop table empty_text");
}

// NaN and the infinities, as SQL_C_DOUBLE and SQL_C_FLOAT parameters: a
// floating column stores them, and they read back the same as SQL_C_DOUBLE
// and as the text a read gives them; a column of exact numbers or of truth
// values cannot hold them and refuses them (22003), storing nothing.
TEST_F(WrittenBackTest, NotANumberAndInfinitiesAsParameters)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const struct Value {
        const char *text;  // as a read gives it
        double value;
    } values[] = {{"NaN", std::numeric_limits<double>::quiet_NaN()},
                  {"Infinity", infinity},
                  {"-Infinity", -infinity}};
    const struct Column {
        const char *declared;
        const char *refused;  // SQLSTATE, null where the value is stored
    } columns[] = {{"DOUBLE PRECISION", nullptr},
                   {"REAL", nullptr},
                   {"FLOAT", nullptr},
                   {"DECIMAL(10, 2)", "22003"},
                   {"INTEGER", "22003"},
                   {"BOOLEAN", "22003"}};
    SQLINTEGER id = 0;
    SQLLEN idLength = 0, valueLength = 0;
    double asDouble = 0;
    float asFloat = 0;
    for (const Column &column : columns) {
        SCOPED_TRACE(column.declared);
        exec("drop table if exists specials");
        ASSERT_EQ(SQL_SUCCESS,
                  exec("create table specials (id integer, v " + std::string(column.declared) + ")"));
        for (const Value &v : values) {
            for (SQLSMALLINT cType : {SQL_C_DOUBLE, SQL_C_FLOAT}) {
                SCOPED_TRACE(std::string(v.text) + (cType == SQL_C_DOUBLE ? " as SQL_C_DOUBLE"
                                                                          : " as SQL_C_FLOAT"));
                ++id;
                asDouble = v.value;
                asFloat = (float)v.value;
                WideArg insert("insert into specials values (?, ?)");
                ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(stmt, insert.get(), SQL_NTS));
                SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0,
                                 &idLength);
                SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, cType,
                                 cType == SQL_C_DOUBLE ? SQL_DOUBLE : SQL_REAL, 0, 0,
                                 cType == SQL_C_DOUBLE ? (void *)&asDouble : (void *)&asFloat, 0,
                                 &valueLength);
                SQLRETURN rc = SQLExecute(stmt);
                std::string where = "from specials where id = " + std::to_string(id);
                if (column.refused) {
                    EXPECT_EQ(SQL_ERROR, rc);
                    EXPECT_EQ(column.refused, stateOf(stmt));
                    // the message names the value refused
                    EXPECT_NE(std::string::npos, firstMessage(SQL_HANDLE_STMT, stmt).find(v.text))
                        << firstMessage(SQL_HANDLE_STMT, stmt);
                    EXPECT_EQ(0, count("select count(*) " + where));
                    continue;
                }
                ASSERT_EQ(SQL_SUCCESS, rc) << firstMessage(SQL_HANDLE_STMT, stmt);
                EXPECT_EQ(v.text, read("select v " + where, SQL_C_CHAR));
                SQLFreeStmt(stmt, SQL_CLOSE);
                ASSERT_EQ(SQL_SUCCESS, exec("select v " + where));
                ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
                double back = 0;
                SQLLEN length = 0;
                ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_DOUBLE, &back, 0, &length));
                if (std::isnan(v.value))
                    EXPECT_TRUE(std::isnan(back)) << back;
                else
                    EXPECT_EQ(v.value, back);
                SQLFreeStmt(stmt, SQL_CLOSE);
                // the value stored is the database's own NaN or infinity
                EXPECT_EQ(1, count("select count(*) " + where + " and v = cast('" + v.text +
                                   "' as double precision)"));
            }
        }
    }
    exec("drop table specials");
}

}  // namespace
