// SQL_C_DEFAULT as ODBC defines it: the default C type of the SQL type, of a
// parameter as the application gives it and of a column as the driver
// describes it, whatever the buffer's length. Each value is handed over or
// read once as the C type it stands for and again as SQL_C_DEFAULT, bound
// and through the descriptor (and with SQLGetData for columns), from and
// into a buffer on the heap exactly as long as the value, so a read or a
// write past it is seen; every way must answer alike. Where the driver
// cannot take that C type, SQL_C_DEFAULT is refused as the C type itself
// is, and nothing is stored. Used on the driver's own exports and through
// unixODBC; narrow text is UTF-8: the caller sets a UTF-8 locale.
#pragma once

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CheckStatement.h"
#include "TestText.h"

namespace defaults {

template <class T>
std::string raw(const T &value)
{
    return std::string(reinterpret_cast<const char *>(&value), sizeof value);
}
// Narrow text with its terminator.
inline std::string terminated(const std::string &text) { return text + '\0'; }
// UTF-16 text with its terminator.
inline std::string terminated(const std::u16string &text)
{
    return std::string(reinterpret_cast<const char *>(text.c_str()), (text.size() + 1) * 2);
}

// A buffer on the heap exactly `bytes` long (one byte at least).
struct Buffer {
    explicit Buffer(const std::string &bytes)
        : size(bytes.size()), data(new char[bytes.empty() ? 1 : bytes.size()])
    {
        std::memcpy(data.get(), bytes.data(), bytes.size());
    }
    std::string bytes() const { return std::string(data.get(), size); }
    std::size_t size;
    std::unique_ptr<char[]> data;
};

struct Parameter {
    const char *name;
    SQLSMALLINT sqlType;  // the parameter's type as the application gives it
    SQLSMALLINT cType;    // ODBC's default C type of it
    const char *column;   // of the table
    std::string value;    // the buffer's bytes
    SQLLEN length;        // its length word
    std::optional<std::string> stored;  // the column as text; none: refused
    const char *state = "";             // the refusal's SQLSTATE
    bool atBinding = false;             // refused by SQLBindParameter
};

inline std::vector<Parameter> parameters()
{
    const SQL_DATE_STRUCT day{2026, 12, 15};
    const SQL_TIME_STRUCT noon{12, 34, 56};
    const SQL_TIMESTAMP_STRUCT stamp{2026, 12, 15, 12, 34, 56, 0};
    const SQLGUID guid{};
    const SQL_INTERVAL_STRUCT interval{};
    return {
        {"Char", SQL_CHAR, SQL_C_CHAR, "v", terminated("hello"), SQL_NTS, "hello"},
        {"Varchar", SQL_VARCHAR, SQL_C_CHAR, "v", terminated("hello"), SQL_NTS, "hello"},
        {"VarcharOfUtf8", SQL_VARCHAR, SQL_C_CHAR, "v", terminated("caf\xc3\xa9"), SQL_NTS,
         "caf\xc3\xa9"},
        // SQL_NTS looks for the terminator within the buffer's length.
        {"VarcharFillingItsBuffer", SQL_VARCHAR, SQL_C_CHAR, "v", "ab", SQL_NTS, "ab"},
        {"LongVarchar", SQL_LONGVARCHAR, SQL_C_CHAR, "v", terminated("hello"), SQL_NTS, "hello"},
        {"WChar", SQL_WCHAR, SQL_C_WCHAR, "v", terminated(u"h\u00e9llo"), SQL_NTS, "h\xc3\xa9llo"},
        {"WVarchar", SQL_WVARCHAR, SQL_C_WCHAR, "v", terminated(u"hello"), SQL_NTS, "hello"},
        {"WLongVarchar", SQL_WLONGVARCHAR, SQL_C_WCHAR, "v", terminated(u"hello"), SQL_NTS,
         "hello"},
        {"Decimal", SQL_DECIMAL, SQL_C_CHAR, "dec", terminated("12.5"), SQL_NTS, "12.50"},
        {"Numeric", SQL_NUMERIC, SQL_C_CHAR, "dec", terminated("-0.25"), SQL_NTS, "-0.25"},
        // The type the application gives decides, not the column's.
        {"VarcharIntoAnInteger", SQL_VARCHAR, SQL_C_CHAR, "n", terminated("42"), SQL_NTS, "42"},
        {"TinyInt", SQL_TINYINT, SQL_C_STINYINT, "s", raw((SQLSCHAR)-7), 0, "-7"},
        {"SmallInt", SQL_SMALLINT, SQL_C_SSHORT, "s", raw((SQLSMALLINT)-1234), 0, "-1234"},
        {"Integer", SQL_INTEGER, SQL_C_SLONG, "n", raw((SQLINTEGER)123456789), 0, "123456789"},
        {"BigInt", SQL_BIGINT, SQL_C_SBIGINT, "b", raw((SQLBIGINT)1234567890123), 0,
         "1234567890123"},
        {"Real", SQL_REAL, SQL_C_FLOAT, "d", raw((SQLREAL)2.5f), 0, "2.5"},
        {"Float", SQL_FLOAT, SQL_C_DOUBLE, "d", raw((SQLDOUBLE)0.125), 0, "0.125"},
        {"Double", SQL_DOUBLE, SQL_C_DOUBLE, "d", raw((SQLDOUBLE)-1.5), 0, "-1.5"},
        {"Date", SQL_TYPE_DATE, SQL_C_TYPE_DATE, "dt", raw(day), 0, "2026-12-15"},
        {"Time", SQL_TYPE_TIME, SQL_C_TYPE_TIME, "tm", raw(noon), 0, "12:34:56"},
        {"Timestamp", SQL_TYPE_TIMESTAMP, SQL_C_TYPE_TIMESTAMP, "ts", raw(stamp), 0,
         "2026-12-15 12:34:56"},
        // C types the driver sends no value of.
        {"Bit", SQL_BIT, SQL_C_BIT, "s", raw((SQLCHAR)1), 0, std::nullopt, "07006"},
        {"Binary", SQL_BINARY, SQL_C_BINARY, "v", "\x01\x02", 2, std::nullopt, "07006"},
        {"VarBinary", SQL_VARBINARY, SQL_C_BINARY, "v", "\x01\x02", 2, std::nullopt, "07006"},
        {"LongVarBinary", SQL_LONGVARBINARY, SQL_C_BINARY, "v", "\x01\x02", 2, std::nullopt,
         "07006"},
        // C types it takes no binding of.
        {"Guid", SQL_GUID, SQL_C_GUID, "v", raw(guid), 0, std::nullopt, "S1C00", true},
        {"IntervalDay", SQL_INTERVAL_DAY, SQL_C_INTERVAL_DAY, "v", raw(interval), 0, std::nullopt,
         "S1C00", true},
        {"IntervalYearToMonth", SQL_INTERVAL_YEAR_TO_MONTH, SQL_C_INTERVAL_YEAR_TO_MONTH, "v",
         raw(interval), 0, std::nullopt, "S1C00", true},
    };
}

struct Column {
    const char *name;
    const char *expression;  // selected
    SQLSMALLINT cType;       // ODBC's default C type of the column as described
    SQLLEN bufferLength;
    SQLLEN indicator;
    std::optional<std::string> value;  // the bytes written; none: as the C type writes them
};

inline std::vector<Column> columns()
{
    const SQL_DATE_STRUCT day{2026, 12, 15};
    const SQL_TIMESTAMP_STRUCT stamp{2026, 12, 15, 12, 34, 56, 0};
    return {
        {"Varchar", "cast('abc' as varchar(10))", SQL_C_CHAR, 4, 3, terminated("abc")},
        {"VarcharOfUtf8", "'caf' || char(233)", SQL_C_CHAR, 6, 5, terminated("caf\xc3\xa9")},
        {"Integer", "cast(42 as integer)", SQL_C_SLONG, 4, 4, raw((SQLINTEGER)42)},
        {"SmallInt", "cast(-7 as smallint)", SQL_C_SSHORT, 2, 2, raw((SQLSMALLINT)-7)},
        {"Double", "cast(2.5 as double)", SQL_C_DOUBLE, 8, 8, raw((SQLDOUBLE)2.5)},
        {"Date", "date '2026-12-15'", SQL_C_TYPE_DATE, 6, 6, raw(day)},
        // The lengths of the date's and the timestamp's text change nothing.
        {"DateInTheLengthOfItsText", "date '2026-12-15'", SQL_C_TYPE_DATE, 11, 6, std::nullopt},
        {"Timestamp", "timestamp '2026-12-15 12:34:56'", SQL_C_TYPE_TIMESTAMP, 16, 16, raw(stamp)},
        {"TimestampInTheLengthOfItsText", "timestamp '2026-12-15 12:34:56'",
         SQL_C_TYPE_TIMESTAMP, 25, 16, std::nullopt},
        {"IntervalDay", "interval '3' day", SQL_C_INTERVAL_DAY, 28, 28, std::nullopt},
        {"IntervalSecond", "interval '90.5' second", SQL_C_INTERVAL_SECOND, 28, 28, std::nullopt},
    };
}

enum Way { explicitType, defaultType, throughDescriptor };
inline const char *nameOf(Way way)
{
    return way == explicitType ? "as its C type"
           : way == defaultType ? "as SQL_C_DEFAULT"
                                : "as SQL_C_DEFAULT through the descriptor";
}

// Column size and decimal digits that the parameter's SQL type takes.
inline std::pair<SQLULEN, SQLSMALLINT> sizeOf(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_DECIMAL: case SQL_NUMERIC: return {10, 2};
    case SQL_TYPE_DATE: return {10, 0};
    case SQL_TYPE_TIME: return {8, 0};
    case SQL_TYPE_TIMESTAMP: return {19, 0};
    default: return {100, 0};
    }
}

inline SQLHDESC descriptor(SQLHSTMT stmt, SQLINTEGER attribute)
{
    SQLHDESC desc = nullptr;
    EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttrW(stmt, attribute, &desc, 0, nullptr));
    return desc;
}

// Makes record `n` of an application descriptor SQL_C_DEFAULT and binds its
// buffer again, which a change of type leaves unbound.
inline void defaultThroughDescriptor(SQLHDESC desc, SQLSMALLINT n, SQLPOINTER data,
                                     SQLLEN *indicator)
{
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(desc, n, SQL_DESC_CONCISE_TYPE,
                                           (SQLPOINTER)(SQLLEN)SQL_C_DEFAULT, 0));
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(desc, n, SQL_DESC_INDICATOR_PTR, indicator, 0));
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(desc, n, SQL_DESC_OCTET_LENGTH_PTR, indicator, 0));
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(desc, n, SQL_DESC_DATA_PTR, data, 0));
}

}  // namespace defaults

// Runs every parameter, the outputs of a procedure call and every column on
// a statement of the connection, in a table of the given name that the
// check makes and drops.
inline void checkDefaultCTypes(SQLHDBC dbc, const std::string &table, bool throughDriverManager)
{
    using namespace defaults;
    CheckStatement stmt(dbc);
    ASSERT_TRUE(stmt.ok());
    ASSERT_EQ(SQL_SUCCESS, stmt.makeTable(table, "id integer, v varchar(100), dec decimal(10, 2), "
                                                 "s smallint, n integer, b bigint, d double, "
                                                 "dt date, tm time, ts timestamp"));
    // The column of a row as text, none for no row.
    auto stored = [&](int id, const char *column) -> std::optional<std::string> {
        EXPECT_EQ(SQL_SUCCESS, stmt.exec("select cast(" + std::string(column) +
                                    " as varchar(100)) from " + table +
                                    " where id = " + std::to_string(id)));
        if (SQLFetch(stmt) != SQL_SUCCESS)
            return std::nullopt;
        char text[128] = {0};
        SQLLEN length = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_CHAR, text, sizeof text, &length));
        return length < 0 ? std::string("(null)") : std::string(text, (std::size_t)length);
    };

    int id = 0;
    for (const Parameter &p : parameters()) {
        // Terminated text also with no buffer length, as most applications
        // bind an input: the terminator is then looked for without a bound.
        std::vector<bool> lengthGiven{true};
        if (p.length == SQL_NTS && p.value.back() == '\0')
            lengthGiven.push_back(false);
        for (bool withLength : lengthGiven) {
            for (Way way : {explicitType, defaultType, throughDescriptor}) {
                if (way == throughDescriptor && p.atBinding)
                    continue;  // nothing was bound to change
                SCOPED_TRACE(std::string("parameter ") + p.name + " " + nameOf(way) +
                             (withLength ? "" : ", no buffer length"));
                SQLFreeStmt(stmt, SQL_CLOSE);
                SQLFreeStmt(stmt, SQL_RESET_PARAMS);
                WideArg insert("insert into " + table + " (id, " + p.column + ") values (?, ?)");
                ASSERT_EQ(SQL_SUCCESS, SQLPrepareW(stmt, insert.get(), SQL_NTS));
                SQLINTEGER key = ++id;
                ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG,
                                                        SQL_INTEGER, 0, 0, &key, 0, nullptr));
                Buffer buffer(p.value);
                SQLLEN length = p.length;
                std::pair<SQLULEN, SQLSMALLINT> size = sizeOf(p.sqlType);
                SQLRETURN bound = SQLBindParameter(
                    stmt, 2, SQL_PARAM_INPUT, way == defaultType ? SQL_C_DEFAULT : p.cType,
                    p.sqlType, size.first, size.second, buffer.data.get(),
                    withLength ? (SQLLEN)buffer.size : 0, &length);
                if (p.atBinding) {
                    // unixODBC gives an ODBC 3 application the driver's "not
                    // capable" in ODBC 3's code.
                    EXPECT_EQ(SQL_ERROR, bound);
                    EXPECT_EQ(throughDriverManager ? "HYC00" : p.state, stmt.firstState());
                    continue;
                }
                ASSERT_EQ(SQL_SUCCESS, bound) << stmt.firstState();
                if (way == throughDescriptor)
                    ASSERT_NO_FATAL_FAILURE(defaultThroughDescriptor(
                        descriptor(stmt, SQL_ATTR_APP_PARAM_DESC), 2, buffer.data.get(), &length));
                SQLRETURN executed = SQLExecute(stmt);
                if (p.stored) {
                    EXPECT_EQ(SQL_SUCCESS, executed) << stmt.firstState();
                } else {
                    EXPECT_EQ(SQL_ERROR, executed);
                    EXPECT_EQ(p.state, stmt.firstState());
                }
                EXPECT_EQ(p.value, buffer.bytes());
                EXPECT_EQ(p.stored, stored(key, p.column));
            }
        }
    }

    // {call qv_describe(in n, out number, out amount, out text, out stamp)},
    // the text's buffer just long enough for "item 3".
    {
        struct Output {
            SQLSMALLINT sqlType, cType;
            std::size_t bufferLength;
            SQLLEN indicator;
        } outputs[] = {
            {SQL_INTEGER, SQL_C_SLONG, 4, 4},
            {SQL_DOUBLE, SQL_C_DOUBLE, 8, 8},
            {SQL_VARCHAR, SQL_C_CHAR, 7, 6},
            {SQL_TYPE_TIMESTAMP, SQL_C_TYPE_TIMESTAMP, 16, 16},
        };
        std::vector<std::string> asTheirType;
        for (Way way : {explicitType, defaultType, throughDescriptor}) {
            SCOPED_TRACE(std::string("outputs ") + nameOf(way));
            SQLFreeStmt(stmt, SQL_CLOSE);
            SQLFreeStmt(stmt, SQL_RESET_PARAMS);
            SQLINTEGER n = 3;
            ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG,
                                                    SQL_INTEGER, 0, 0, &n, 0, nullptr));
            std::vector<Buffer> buffers;
            SQLLEN indicators[4] = {-7, -7, -7, -7};
            for (const Output &o : outputs)
                buffers.emplace_back(std::string(o.bufferLength, '\xA5'));
            for (int k = 0; k < 4; ++k) {
                const Output &o = outputs[k];
                std::pair<SQLULEN, SQLSMALLINT> size = sizeOf(o.sqlType);
                ASSERT_EQ(SQL_SUCCESS,
                          SQLBindParameter(stmt, (SQLUSMALLINT)(k + 2), SQL_PARAM_OUTPUT,
                                           way == defaultType ? SQL_C_DEFAULT : o.cType,
                                           o.sqlType, size.first, size.second,
                                           buffers[k].data.get(), (SQLLEN)o.bufferLength,
                                           &indicators[k]))
                    << stmt.firstState();
                if (way == throughDescriptor)
                    ASSERT_NO_FATAL_FAILURE(
                        defaultThroughDescriptor(descriptor(stmt, SQL_ATTR_APP_PARAM_DESC),
                                                 (SQLSMALLINT)(k + 2), buffers[k].data.get(),
                                                 &indicators[k]));
            }
            WideArg call("{call qv_describe(?, ?, ?, ?, ?)}");
            ASSERT_EQ(SQL_SUCCESS, SQLExecDirectW(stmt, call.get(), SQL_NTS)) << stmt.firstState();
            for (int k = 0; k < 4; ++k) {
                SCOPED_TRACE("output " + std::to_string(k + 2));
                EXPECT_EQ(outputs[k].indicator, indicators[k]);
                if (way == explicitType)
                    asTheirType.push_back(buffers[k].bytes());
                else
                    EXPECT_EQ(asTheirType[k], buffers[k].bytes());
            }
            EXPECT_EQ(terminated("item 3"), buffers[2].bytes());
        }
    }

    for (const Column &c : columns()) {
        enum Read { bound, getData };
        std::string asItsType;
        for (Read read : {bound, getData}) {
            for (Way way : {explicitType, defaultType, throughDescriptor}) {
                if (read == getData && way == throughDescriptor)
                    continue;  // SQLGetData takes no descriptor record but SQL_ARD_TYPE's
                SCOPED_TRACE(std::string("column ") + c.name + (read == bound ? " bound " : " read ") +
                             nameOf(way));
                ASSERT_EQ(SQL_SUCCESS, stmt.exec(std::string("select ") + c.expression));
                Buffer buffer(std::string((std::size_t)c.bufferLength, '\xA5'));
                SQLLEN indicator = -7;
                SQLSMALLINT type = way == defaultType ? SQL_C_DEFAULT : c.cType;
                SQLRETURN answer;
                if (read == bound) {
                    ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, type, buffer.data.get(),
                                                      c.bufferLength, &indicator));
                    if (way == throughDescriptor)
                        ASSERT_NO_FATAL_FAILURE(defaultThroughDescriptor(
                            descriptor(stmt, SQL_ATTR_APP_ROW_DESC), 1, buffer.data.get(),
                            &indicator));
                    answer = SQLFetch(stmt);
                } else {
                    ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
                    answer = SQLGetData(stmt, 1, type, buffer.data.get(), c.bufferLength,
                                        &indicator);
                }
                EXPECT_EQ(SQL_SUCCESS, answer) << stmt.firstState();
                EXPECT_EQ(c.indicator, indicator);
                std::string bytes = buffer.bytes();
                if (c.value)
                    EXPECT_EQ(*c.value, bytes.substr(0, c.value->size()));
                if (asItsType.empty())
                    asItsType = bytes;
                else
                    EXPECT_EQ(asItsType, bytes);
            }
        }
    }

    // A named C type after SQL_C_DEFAULT converts as if no SQL_C_DEFAULT had
    // come before: the column's SCALE, which SQL_C_DEFAULT took on, goes
    // when the type changes (-91.699 read as an integer is -91, not 0), by
    // SQLBindCol, by the descriptor's CONCISE_TYPE and by SQLGetData.
    enum Again { bindAgain, typeThroughDescriptor, readAgain };
    for (Again again : {bindAgain, typeThroughDescriptor, readAgain}) {
        bool bind = again != readAgain;
        SCOPED_TRACE(again == bindAgain ? "decimal bound as SQL_C_DEFAULT, then SQL_C_SLONG"
                     : again == typeThroughDescriptor
                         ? "decimal bound as SQL_C_DEFAULT, then CONCISE_TYPE SQL_C_SLONG"
                         : "decimal read as SQL_C_DEFAULT, then SQL_C_SBIGINT");
        ASSERT_EQ(SQL_SUCCESS,
                  stmt.exec("select cast(-91.699 as decimal(10, 3)) from (values (1), (2))"));
        SQLDOUBLE asDefault = 0;
        SQLINTEGER asLong = 0;
        SQLBIGINT asBigInt = 0;
        SQLLEN indicator = 0;
        SQLRETURN answer;
        if (bind) {
            ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_DEFAULT, &asDefault, sizeof asDefault,
                                              &indicator));
            ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
            if (again == bindAgain) {
                ASSERT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_SLONG, &asLong, 0, &indicator));
            } else {
                SQLHDESC ard = descriptor(stmt, SQL_ATTR_APP_ROW_DESC);
                ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 1, SQL_DESC_CONCISE_TYPE,
                                                       (SQLPOINTER)(SQLLEN)SQL_C_SLONG, 0));
                ASSERT_EQ(SQL_SUCCESS, SQLSetDescFieldW(ard, 1, SQL_DESC_DATA_PTR, &asLong, 0));
            }
            answer = SQLFetch(stmt);
        } else {
            ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
            ASSERT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_DEFAULT, &asDefault, sizeof asDefault,
                                              &indicator));
            ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
            answer = SQLGetData(stmt, 1, SQL_C_SBIGINT, &asBigInt, 0, &indicator);
        }
        EXPECT_EQ(-91.699, asDefault);
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO, answer);
        EXPECT_EQ("01S07", stmt.firstState());
        EXPECT_EQ(-91, bind ? asLong : asBigInt);
    }
    stmt.exec("drop table " + table);
}
