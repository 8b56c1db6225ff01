// Values read from the database and written back through parameters, as
// editing and copying tools do: the text a read hands out, bound again as
// SQL_C_CHAR or SQL_C_WCHAR, must store the same value, for every type the
// database lists.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <set>
#include <string>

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

}  // namespace
