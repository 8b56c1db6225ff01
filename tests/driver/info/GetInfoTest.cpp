// SQLGetInfoW through the driver's own export, for every information type,
// connected to the demo database and not connected: the width of each
// answer, the fixed answers, the answers read from the demo database, and
// the buffer and length rules. unixODBC answers some of these types itself,
// so they are asked without it.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <string>
#include <vector>

#include "QOTString.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IDatabaseInformation.h"
#include "handles/OdbcConnection.h"
#include "info/Capabilities.h"
#include "java/lang/J_java_lang_Throwable.h"
#include "OdbcIni.h"
#include "TestText.h"

namespace {

// How an answer is laid out: a wide text, or a number of 2, 4 or sizeof(SQLULEN) bytes.
enum class Width { text, u16, u32, ulen };

// One information type and what a connected handle must answer. The
// handle answers (number 0 here) are checked against the handles.
struct Expected {
    SQLUSMALLINT type;
    // The type's macro name, shown by SCOPED_TRACE.
    const char *name;
    Width width;
    const char *text;  // text answers
    SQLULEN number;    // the others
};

// #type turns the macro name into the trace text. ULEN entries carry no fixed number because their
// answers are compared with the test's own handles.
#define TEXT(type, answer) {type, #type, Width::text, answer, 0}
#define U16(type, answer) {type, #type, Width::u16, nullptr, answer}
#define U32(type, answer) {type, #type, Width::u32, nullptr, answer}
#define ULEN(type) {type, #type, Width::ulen, nullptr, 0}

// Answers of the demo database (the embedded H2 behind the stand-in client).
const char demoVersion[] = "02.01.0214 (2022-06-13)";
// The names of the database's function lists that ODBC names too (it says
// CEIL, TRUNC, LOWER and UPPER where ODBC says CEILING, TRUNCATE, LCASE and
// UCASE, and lists none of ODBC's system functions).
constexpr SQLULEN demoNumericFunctions =
    SQL_FN_NUM_ABS | SQL_FN_NUM_ACOS | SQL_FN_NUM_ASIN | SQL_FN_NUM_ATAN | SQL_FN_NUM_ATAN2 |
    SQL_FN_NUM_COS | SQL_FN_NUM_COT | SQL_FN_NUM_DEGREES | SQL_FN_NUM_EXP | SQL_FN_NUM_FLOOR |
    SQL_FN_NUM_LOG | SQL_FN_NUM_LOG10 | SQL_FN_NUM_MOD | SQL_FN_NUM_PI | SQL_FN_NUM_POWER |
    SQL_FN_NUM_RADIANS | SQL_FN_NUM_RAND | SQL_FN_NUM_ROUND | SQL_FN_NUM_SIGN | SQL_FN_NUM_SIN |
    SQL_FN_NUM_SQRT | SQL_FN_NUM_TAN;
// Bits the driver must set in SQL_STRING_FUNCTIONS from the database's string function list.
constexpr SQLULEN demoStringFunctions =
    SQL_FN_STR_ASCII | SQL_FN_STR_BIT_LENGTH | SQL_FN_STR_CHAR | SQL_FN_STR_CHAR_LENGTH |
    SQL_FN_STR_CONCAT | SQL_FN_STR_DIFFERENCE | SQL_FN_STR_INSERT | SQL_FN_STR_LEFT |
    SQL_FN_STR_LOCATE | SQL_FN_STR_LTRIM | SQL_FN_STR_OCTET_LENGTH | SQL_FN_STR_REPEAT |
    SQL_FN_STR_REPLACE | SQL_FN_STR_RIGHT | SQL_FN_STR_RTRIM | SQL_FN_STR_SOUNDEX |
    SQL_FN_STR_SPACE | SQL_FN_STR_SUBSTRING;
constexpr SQLULEN demoTimeDateFunctions =
    SQL_FN_TD_CURRENT_DATE | SQL_FN_TD_CURRENT_TIME | SQL_FN_TD_CURRENT_TIMESTAMP |
    SQL_FN_TD_DAYNAME | SQL_FN_TD_EXTRACT | SQL_FN_TD_HOUR | SQL_FN_TD_MINUTE | SQL_FN_TD_MONTH |
    SQL_FN_TD_MONTHNAME | SQL_FN_TD_QUARTER | SQL_FN_TD_SECOND | SQL_FN_TD_WEEK | SQL_FN_TD_YEAR;

// Listed in ascending type order. TheTableHoldsEveryTypeOnce compares this order with the order in
// which a walk over all numbers finds answered types, so an entry out of place fails there.
const Expected expectedAnswers[] = {
    U16(SQL_MAX_DRIVER_CONNECTIONS, 0),
    U16(SQL_MAX_CONCURRENT_ACTIVITIES, 0),
    TEXT(SQL_DATA_SOURCE_NAME, "QvDemo"),
    ULEN(SQL_DRIVER_HDBC),
    ULEN(SQL_DRIVER_HENV),
    ULEN(SQL_DRIVER_HSTMT),
    TEXT(SQL_DRIVER_NAME, "qvodbc"),
    TEXT(SQL_DRIVER_VER, "10.05.3113"),
    U32(SQL_FETCH_DIRECTION, SQL_FD_FETCH_NEXT),
    U16(SQL_ODBC_API_CONFORMANCE, SQL_OAC_LEVEL1),
    TEXT(SQL_ODBC_VER, "03.50.0000"),
    TEXT(SQL_ROW_UPDATES, "N"),
    U16(SQL_ODBC_SAG_CLI_CONFORMANCE, SQL_OSCC_COMPLIANT),
    TEXT(SQL_SERVER_NAME, ""),
    TEXT(SQL_SEARCH_PATTERN_ESCAPE, "\\"),
    U16(SQL_ODBC_SQL_CONFORMANCE, SQL_OSC_CORE),
    TEXT(SQL_DATABASE_NAME, ""),
    TEXT(SQL_DBMS_NAME, "H2"),
    TEXT(SQL_DBMS_VER, demoVersion),
    TEXT(SQL_ACCESSIBLE_TABLES, "Y"),
    TEXT(SQL_ACCESSIBLE_PROCEDURES, "N"),
    TEXT(SQL_PROCEDURES, "N"),
    U16(SQL_CONCAT_NULL_BEHAVIOR, SQL_CB_NULL),
    U16(SQL_CURSOR_COMMIT_BEHAVIOR, SQL_CB_CLOSE),
    U16(SQL_CURSOR_ROLLBACK_BEHAVIOR, SQL_CB_CLOSE),
    TEXT(SQL_DATA_SOURCE_READ_ONLY, "N"),
    U32(SQL_DEFAULT_TXN_ISOLATION, 0),
    TEXT(SQL_EXPRESSIONS_IN_ORDERBY, "Y"),
    U16(SQL_IDENTIFIER_CASE, SQL_IC_MIXED),
    TEXT(SQL_IDENTIFIER_QUOTE_CHAR, "\""),
    U16(SQL_MAX_COLUMN_NAME_LEN, 0),
    U16(SQL_MAX_CURSOR_NAME_LEN, 0),
    U16(SQL_MAX_SCHEMA_NAME_LEN, 0),
    U16(SQL_MAX_PROCEDURE_NAME_LEN, 0),
    U16(SQL_MAX_CATALOG_NAME_LEN, 0),
    U16(SQL_MAX_TABLE_NAME_LEN, 0),
    TEXT(SQL_MULT_RESULT_SETS, "N"),
    TEXT(SQL_MULTIPLE_ACTIVE_TXN, "Y"),
    TEXT(SQL_OUTER_JOINS, "Y"),
    TEXT(SQL_SCHEMA_TERM, ""),
    TEXT(SQL_PROCEDURE_TERM, ""),
    TEXT(SQL_CATALOG_NAME_SEPARATOR, ""),
    TEXT(SQL_CATALOG_TERM, ""),
    U32(SQL_SCROLL_CONCURRENCY, SQL_SCCO_READ_ONLY),
    U32(SQL_SCROLL_OPTIONS, SQL_SO_FORWARD_ONLY),
    TEXT(SQL_TABLE_TERM, "table"),
    U16(SQL_TXN_CAPABLE, SQL_TC_NONE),
    TEXT(SQL_USER_NAME, ""),
    U32(SQL_CONVERT_FUNCTIONS, SQL_FN_CVT_CONVERT | SQL_FN_CVT_CAST),
    U32(SQL_NUMERIC_FUNCTIONS, demoNumericFunctions),
    U32(SQL_STRING_FUNCTIONS, demoStringFunctions),
    U32(SQL_SYSTEM_FUNCTIONS, 0),
    U32(SQL_TIMEDATE_FUNCTIONS, demoTimeDateFunctions),
    U32(SQL_CONVERT_BIGINT, 0xbf),
    U32(SQL_CONVERT_BINARY, 0),
    U32(SQL_CONVERT_BIT, 0),
    U32(SQL_CONVERT_CHAR, 0x2e1ff),
    U32(SQL_CONVERT_DATE, 0x28001),
    U32(SQL_CONVERT_DECIMAL, 0x60ff),
    U32(SQL_CONVERT_DOUBLE, 0x60ff),
    U32(SQL_CONVERT_FLOAT, 0x60ff),
    U32(SQL_CONVERT_INTEGER, 0x60ff),
    U32(SQL_CONVERT_LONGVARCHAR, 1),
    U32(SQL_CONVERT_NUMERIC, 0x60bf),
    U32(SQL_CONVERT_REAL, 0x60ff),
    U32(SQL_CONVERT_SMALLINT, 0x60ff),
    U32(SQL_CONVERT_TIME, 0x30001),
    U32(SQL_CONVERT_TIMESTAMP, 0x38001),
    U32(SQL_CONVERT_TINYINT, 0x60ff),
    U32(SQL_CONVERT_VARBINARY, 0),
    U32(SQL_CONVERT_VARCHAR, 0x3e1ff),
    U32(SQL_CONVERT_LONGVARBINARY, 1),
    U32(SQL_TXN_ISOLATION_OPTION, 0),
    TEXT(SQL_INTEGRITY, "Y"),
    U16(SQL_CORRELATION_NAME, SQL_CN_ANY),
    U16(SQL_NON_NULLABLE_COLUMNS, SQL_NNC_NON_NULL),
    ULEN(SQL_DRIVER_HLIB),
    TEXT(SQL_DRIVER_ODBC_VER, "03.50"),
    U32(SQL_LOCK_TYPES, 0),
    U32(SQL_POS_OPERATIONS, capabilities::posOperations),
    U32(SQL_POSITIONED_STATEMENTS, capabilities::positionedStatements),
    U32(SQL_GETDATA_EXTENSIONS, capabilities::getDataExtensions),
    U32(SQL_BOOKMARK_PERSISTENCE, SQL_BP_SCROLL),
    U32(SQL_STATIC_SENSITIVITY, 0),
    U16(SQL_FILE_USAGE, SQL_FILE_NOT_SUPPORTED),
    U16(SQL_NULL_COLLATION, SQL_NC_LOW),
    U32(SQL_ALTER_TABLE, 0),
    TEXT(SQL_COLUMN_ALIAS, "Y"),
    U16(SQL_GROUP_BY, SQL_GB_NO_RELATION),
    TEXT(SQL_KEYWORDS, nullptr),  // checked below: the database's own list
    TEXT(SQL_ORDER_BY_COLUMNS_IN_SELECT, "N"),
    // The database has neither catalogs nor schemas: no statement may name one.
    U32(SQL_SCHEMA_USAGE, 0),
    U32(SQL_CATALOG_USAGE, 0),
    U16(SQL_QUOTED_IDENTIFIER_CASE, SQL_IC_MIXED),
    TEXT(SQL_SPECIAL_CHARACTERS, ""),
    U32(SQL_SUBQUERIES, SQL_SQ_COMPARISON | SQL_SQ_EXISTS | SQL_SQ_IN | SQL_SQ_QUANTIFIED |
                            SQL_SQ_CORRELATED_SUBQUERIES),
    U32(SQL_UNION, SQL_U_UNION | SQL_U_UNION_ALL),
    U16(SQL_MAX_COLUMNS_IN_GROUP_BY, 0),
    U16(SQL_MAX_COLUMNS_IN_INDEX, 0),
    U16(SQL_MAX_COLUMNS_IN_ORDER_BY, 0),
    U16(SQL_MAX_COLUMNS_IN_SELECT, 0),
    U16(SQL_MAX_COLUMNS_IN_TABLE, 0),
    U32(SQL_MAX_INDEX_SIZE, 0),
    TEXT(SQL_MAX_ROW_SIZE_INCLUDES_LONG, "Y"),
    U32(SQL_MAX_ROW_SIZE, 0),
    U32(SQL_MAX_STATEMENT_LEN, 0),
    U16(SQL_MAX_TABLES_IN_SELECT, 0),
    U16(SQL_MAX_USER_NAME_LEN, 0),
    U32(SQL_MAX_CHAR_LITERAL_LEN, 0),
    U32(SQL_TIMEDATE_ADD_INTERVALS, 0),
    U32(SQL_TIMEDATE_DIFF_INTERVALS, 0),
    TEXT(SQL_NEED_LONG_DATA_LEN, "N"),
    U32(SQL_MAX_BINARY_LITERAL_LEN, 0),
    TEXT(SQL_LIKE_ESCAPE_CLAUSE, "Y"),
    U16(SQL_CATALOG_LOCATION, 0),
    U32(SQL_OJ_CAPABILITIES, SQL_OJ_LEFT | SQL_OJ_RIGHT),
    U16(SQL_ACTIVE_ENVIRONMENTS, 0),
    U32(SQL_ALTER_DOMAIN, 0),
    U32(SQL_SQL_CONFORMANCE, SQL_SC_SQL92_ENTRY),
    U32(SQL_DATETIME_LITERALS, SQL_DL_SQL92_DATE | SQL_DL_SQL92_TIMESTAMP),
    U32(SQL_BATCH_ROW_COUNT, 0),
    U32(SQL_BATCH_SUPPORT, 0),
    U32(SQL_CONVERT_WCHAR, 0),
    U32(SQL_CONVERT_INTERVAL_DAY_TIME, 0),
    U32(SQL_CONVERT_INTERVAL_YEAR_MONTH, 0),
    U32(SQL_CONVERT_WLONGVARCHAR, 0),
    U32(SQL_CONVERT_WVARCHAR, 0),
    U32(SQL_CREATE_ASSERTION, 0),
    U32(SQL_CREATE_CHARACTER_SET, 0),
    U32(SQL_CREATE_COLLATION, 0),
    U32(SQL_CREATE_DOMAIN, 0),
    U32(SQL_CREATE_SCHEMA, 0),
    U32(SQL_CREATE_TABLE, 0),
    U32(SQL_CREATE_TRANSLATION, 0),
    U32(SQL_CREATE_VIEW, 0),
    ULEN(SQL_DRIVER_HDESC),
    U32(SQL_DROP_ASSERTION, 0),
    U32(SQL_DROP_CHARACTER_SET, 0),
    U32(SQL_DROP_COLLATION, 0),
    U32(SQL_DROP_DOMAIN, 0),
    U32(SQL_DROP_SCHEMA, 0),
    U32(SQL_DROP_TABLE, 0),
    U32(SQL_DROP_TRANSLATION, 0),
    U32(SQL_DROP_VIEW, 0),
    // Only forward-only cursors: an application that trusts these answers
    // never asks the statements for what they cannot do.
    U32(SQL_DYNAMIC_CURSOR_ATTRIBUTES1, 0),
    U32(SQL_DYNAMIC_CURSOR_ATTRIBUTES2, 0),
    U32(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, capabilities::forwardOnlyCursorAttributes1),
    U32(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, capabilities::forwardOnlyCursorAttributes2),
    U32(SQL_INDEX_KEYWORDS, 0),
    U32(SQL_INFO_SCHEMA_VIEWS, 0),
    U32(SQL_KEYSET_CURSOR_ATTRIBUTES1, 0),
    U32(SQL_KEYSET_CURSOR_ATTRIBUTES2, 0),
    U32(SQL_ODBC_INTERFACE_CONFORMANCE, SQL_OIC_CORE),
    U32(SQL_PARAM_ARRAY_ROW_COUNTS, capabilities::paramArrayRowCounts),
    U32(SQL_PARAM_ARRAY_SELECTS, capabilities::paramArraySelects),
    U32(SQL_SQL92_DATETIME_FUNCTIONS, SQL_SDF_CURRENT_DATE | SQL_SDF_CURRENT_TIMESTAMP),
    U32(SQL_SQL92_FOREIGN_KEY_DELETE_RULE, 0),
    U32(SQL_SQL92_FOREIGN_KEY_UPDATE_RULE, 0),
    U32(SQL_SQL92_GRANT, 0),
    U32(SQL_SQL92_NUMERIC_VALUE_FUNCTIONS, 0),
    U32(SQL_SQL92_PREDICATES, 0x3eff),
    U32(SQL_SQL92_RELATIONAL_JOIN_OPERATORS, 0x158),
    U32(SQL_SQL92_REVOKE, 0),
    U32(SQL_SQL92_ROW_VALUE_CONSTRUCTOR, 0xb),
    U32(SQL_SQL92_STRING_FUNCTIONS, 0),
    U32(SQL_SQL92_VALUE_EXPRESSIONS, 0xf),
    U32(SQL_STANDARD_CLI_CONFORMANCE, SQL_SCC_XOPEN_CLI_VERSION1 | SQL_SCC_ISO92_CLI),
    U32(SQL_STATIC_CURSOR_ATTRIBUTES1, 0),
    U32(SQL_STATIC_CURSOR_ATTRIBUTES2, 0),
    U32(SQL_AGGREGATE_FUNCTIONS, SQL_AF_ALL | SQL_AF_AVG | SQL_AF_COUNT | SQL_AF_DISTINCT |
                                     SQL_AF_MAX | SQL_AF_MIN | SQL_AF_SUM),
    U32(SQL_DDL_INDEX, 0),
    TEXT(SQL_DM_VER, ""),
    U32(SQL_INSERT_STATEMENT, 0),
    U32(SQL_CONVERT_GUID, 0),
    TEXT(SQL_XOPEN_CLI_YEAR, "2003"),
    U32(SQL_CURSOR_SENSITIVITY, SQL_UNSPECIFIED),
    TEXT(SQL_DESCRIBE_PARAMETER, "N"),
    TEXT(SQL_CATALOG_NAME, "N"),
    TEXT(SQL_COLLATION_SEQ, ""),
    U16(SQL_MAX_IDENTIFIER_LEN, 31),
    U32(SQL_ASYNC_MODE, SQL_AM_STATEMENT),
    U32(SQL_MAX_ASYNC_CONCURRENT_STATEMENTS, 0),
};

#undef TEXT
#undef U16
#undef U32
#undef ULEN

// The bytes a number answer fills, which is also the length the driver must report for it. Text
// gives 0, as its length depends on the answer.
size_t widthBytes(Width width)
{
    switch (width) {
    case Width::u16: return 2;
    case Width::u32: return 4;
    case Width::ulen: return sizeof(SQLULEN);
    case Width::text: break;
    }
    return 0;
}

// Reads the connection's first diagnostic record through SQLGetDiagRecW. SQL_NO_DATA, meaning
// nothing was recorded, is reported as "(none)".
std::string firstState(SQLHDBC dbc)
{
    SQLWCHAR state[6] = {0}, text[512] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRecW(SQL_HANDLE_DBC, dbc, 1, state, &native, text, 512, &length);
    return rc == SQL_NO_DATA ? "(none)" : narrow(state);
}

// An answer buffer with canary bytes: whatever the driver writes past the
// answer's width shows.
struct Answer {
    // Twice the 4096 bytes passed by default, so a write past the stated buffer length lands on
    // canary bytes.
    static constexpr size_t size = 8192;
    static constexpr unsigned char canary = 0xA5;

    Answer() { std::memset(bytes, canary, sizeof bytes); }

    // True when every byte from offset to the end still holds the canary.
    bool untouchedFrom(size_t offset) const
    {
        for (size_t i = offset; i < sizeof bytes; ++i)
            if (bytes[i] != canary)
                return false;
        return true;
    }
    // Copied out with memcpy, so the byte array is read without alignment or aliasing concerns.
    template <class T>
    T number() const
    {
        T value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    // The text up to its terminator; "(unterminated)" when the buffer has none.
    std::string text() const
    {
        std::string out;
        // i + 1 < sizeof bytes reads only whole 2-byte units. Non-ASCII units become '?'.
        for (size_t i = 0; i + 1 < sizeof bytes; i += 2) {
            SQLWCHAR c;
            std::memcpy(&c, bytes + i, sizeof c);
            if (c == 0)
                return out;
            out += c < 128 ? (char)c : '?';
        }
        return "(unterminated)";
    }

    // Aligned to 8 so the driver can store SQLULEN and handle answers at the start.
    alignas(8) unsigned char bytes[size];
    // -7 marks the length as not yet written by the driver.
    SQLSMALLINT length = -7;
};

class GetInfoTest : public ::testing::Test {
protected:
    // One OdbcIni for the whole suite, created before the first test and deleted after the last.
    static void SetUpTestSuite() { ini = new OdbcIni; }
    static void TearDownTestSuite() { delete ini; }

    // Each test gets a fresh environment and connection, so records and connection state do not
    // carry over.
    void SetUp() override
    {
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env));
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc));
    }
    void TearDown() override
    {
        // Called whether or not the test connected; its result is ignored.
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }

    void connectDemo()
    {
        WideArg dsn("QvDemo");
        ASSERT_EQ(SQL_SUCCESS, SQLConnectW(dbc, dsn.get(), SQL_NTS, nullptr, 0, nullptr, 0))
            << firstState(dbc);
    }

    // bufferLength defaults to 4096 bytes, half of the Answer, so a test may pass a smaller or
    // negative length.
    SQLRETURN getInfo(SQLUSMALLINT type, Answer &answer, SQLSMALLINT bufferLength = 4096)
    {
        return SQLGetInfoW(dbc, type, answer.bytes, bufferLength, &answer.length);
    }

    static OdbcIni *ini;
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
};

OdbcIni *GetInfoTest::ini = nullptr;

TEST_F(GetInfoTest, EveryTypeConnectedAnswersAtItsWidth)
{
    connectDemo();
    SQLHSTMT stmt = nullptr;
    SQLHDESC desc = nullptr;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt));
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, dbc, &desc));
    for (const Expected &e : expectedAnswers) {
        SCOPED_TRACE(e.name);
        Answer answer;
        // The application passes the handle whose driver handle it asks.
        if (e.type == SQL_DRIVER_HSTMT)
            std::memcpy(answer.bytes, &stmt, sizeof stmt);
        if (e.type == SQL_DRIVER_HDESC)
            std::memcpy(answer.bytes, &desc, sizeof desc);
        // firstState shows the recorded SQLSTATE when an information type fails.
        ASSERT_EQ(SQL_SUCCESS, getInfo(e.type, answer)) << firstState(dbc);
        switch (e.width) {
        case Width::text: {
            std::string text = answer.text();
            if (e.text) {
                EXPECT_EQ(e.text, text);
            }
            // The text length is in bytes, two per character, without the terminator. The two
            // bytes right after the text must be that terminator.
            EXPECT_EQ((SQLSMALLINT)(2 * text.size()), answer.length);
            EXPECT_EQ(0, answer.bytes[2 * text.size()] | answer.bytes[2 * text.size() + 1]);
            break;
        }
        case Width::u16:
            EXPECT_EQ(e.number, answer.number<SQLUSMALLINT>());
            break;
        case Width::u32:
            EXPECT_EQ(e.number, answer.number<SQLUINTEGER>());
            break;
        case Width::ulen: {
            // Each handle answer must equal the handle this test holds. SQL_DRIVER_HLIB, the
            // remaining ulen type, expects 0.
            SQLULEN expected = e.type == SQL_DRIVER_HDBC    ? (SQLULEN)dbc
                               : e.type == SQL_DRIVER_HENV  ? (SQLULEN)env
                               : e.type == SQL_DRIVER_HSTMT ? (SQLULEN)stmt
                               : e.type == SQL_DRIVER_HDESC ? (SQLULEN)desc
                                                            : 0;
            EXPECT_EQ(expected, answer.number<SQLULEN>());
            break;
        }
        }
        // A number answer reports exactly its width, and no byte past that width changes.
        if (e.width != Width::text) {
            EXPECT_EQ((SQLSMALLINT)widthBytes(e.width), answer.length);
            EXPECT_TRUE(answer.untouchedFrom(widthBytes(e.width)));
        }
    }
    SQLFreeHandle(SQL_HANDLE_DESC, desc);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

TEST_F(GetInfoTest, KeywordsAreTheDatabasesList)
{
    connectDemo();
    Answer answer;
    ASSERT_EQ(SQL_SUCCESS, getInfo(SQL_KEYWORDS, answer));
    std::string keywords = answer.text();
    // The text of 103 characters that the demo database gives, which includes LIMIT.
    EXPECT_EQ(103u, keywords.size());
    EXPECT_NE(std::string::npos, keywords.find("LIMIT")) << keywords;
}

TEST_F(GetInfoTest, TheTableHoldsEveryTypeOnce)
{
    // Every type the driver answers is expected above, and no other:
    // walking all numbers finds exactly the expected ones.
    connectDemo();
    std::vector<SQLUSMALLINT> answered;
    // All 65536 numbers. Each one not answered must fail with HY096, and any other state stops the
    // test.
    for (unsigned type = 0; type <= 0xFFFF; ++type) {
        Answer answer;
        SQLRETURN rc = getInfo((SQLUSMALLINT)type, answer);
        if (rc == SQL_SUCCESS)
            answered.push_back((SQLUSMALLINT)type);
        else
            ASSERT_EQ("HY096", firstState(dbc)) << type;
    }
    std::vector<SQLUSMALLINT> expected;
    for (const Expected &e : expectedAnswers)
        expected.push_back(e.type);
    EXPECT_EQ(expected, answered);
    // 182 information types in all.
    EXPECT_EQ(182u, expected.size());
}

TEST_F(GetInfoTest, UnconnectedOnlyTheDriversOwnVersionsAnswer)
{
    for (const Expected &e : expectedAnswers) {
        SCOPED_TRACE(e.name);
        Answer answer;
        SQLRETURN rc = getInfo(e.type, answer);
        // Only these four answer without a connection. SQL_ODBC_API_CONFORMANCE is the 2-byte
        // number among them; the others are text.
        if (e.type == SQL_DRIVER_VER || e.type == SQL_ODBC_API_CONFORMANCE ||
            e.type == SQL_ODBC_VER || e.type == SQL_DRIVER_ODBC_VER) {
            ASSERT_EQ(SQL_SUCCESS, rc);
            if (e.width == Width::text)
                EXPECT_EQ(e.text, answer.text());
            else
                EXPECT_EQ(e.number, answer.number<SQLUSMALLINT>());
        } else {
            // Every other type fails with 08003 and leaves the whole buffer untouched.
            EXPECT_EQ(SQL_ERROR, rc);
            EXPECT_EQ("08003", firstState(dbc));
            EXPECT_TRUE(answer.untouchedFrom(0));
        }
    }
}

TEST_F(GetInfoTest, UnknownTypesAnswerHY096ConnectedOrNot)
{
    // 200-205 and 221-222 are where 10000-10005 and 10021-10022 would land
    // if the numbers were folded onto a smaller table.
    const SQLUSMALLINT unknown[] = {174, 199, 200, 201, 205, 206, 221, 222, 9999,
                                    10006, 10020, 10023, 10200, 65535};
    // The same numbers are refused the same way before and after connecting, with the buffer
    // untouched.
    for (bool connected : {false, true}) {
        if (connected)
            connectDemo();
        for (SQLUSMALLINT type : unknown) {
            Answer answer;
            EXPECT_EQ(SQL_ERROR, getInfo(type, answer)) << type;
            EXPECT_EQ("HY096", firstState(dbc)) << type;
            EXPECT_TRUE(answer.untouchedFrom(0)) << type;
        }
    }
}

TEST_F(GetInfoTest, TextCutToItsBufferReportsTheWholeLength)
{
    connectDemo();
    struct Case {
        const char *name;
        SQLSMALLINT bufferLength;
        SQLRETURN code;
        const char *written;
    };
    // SQL_DRIVER_NAME is "qvodbc": 12 bytes and a terminator.
    const Case cases[] = {
        {"room for all", 14, SQL_SUCCESS, "qvodbc"},
        {"no room for the terminator", 12, SQL_SUCCESS_WITH_INFO, "qvodb"},
        {"odd length", 9, SQL_SUCCESS_WITH_INFO, "qvo"},
        {"room for the terminator only", 2, SQL_SUCCESS_WITH_INFO, ""},
        {"no room at all", 0, SQL_SUCCESS_WITH_INFO, nullptr},
    };
    // Lengths are in bytes and rounded down to whole characters. 12 holds 5 characters and a
    // terminator, 9 holds 3, and 2 only the terminator. 0 writes nothing. Every cut reports 01004
    // and the full 12.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Answer answer;
        EXPECT_EQ(c.code, getInfo(SQL_DRIVER_NAME, answer, c.bufferLength));
        EXPECT_EQ(12, answer.length);
        if (c.code == SQL_SUCCESS_WITH_INFO) {
            EXPECT_EQ("01004", firstState(dbc));
        }
        if (c.written) {
            EXPECT_EQ(c.written, answer.text());
        }
        // Nothing at or beyond bufferLength bytes changes, the odd ninth byte included.
        EXPECT_TRUE(answer.untouchedFrom(c.bufferLength));
    }
}

TEST_F(GetInfoTest, NullBufferStillReportsTheLength)
{
    connectDemo();
    SQLSMALLINT length = 0;
    // "10.05.3113" is 10 characters, so 20 bytes are reported without a buffer.
    EXPECT_EQ(SQL_SUCCESS, SQLGetInfoW(dbc, SQL_DRIVER_VER, nullptr, 0, &length));
    EXPECT_EQ(20, length);
    // A 2-byte number reports 2 without a buffer.
    EXPECT_EQ(SQL_SUCCESS, SQLGetInfoW(dbc, SQL_TXN_CAPABLE, nullptr, 0, &length));
    EXPECT_EQ(2, length);
    // Neither a buffer nor a length pointer: the call still succeeds.
    EXPECT_EQ(SQL_SUCCESS, SQLGetInfoW(dbc, SQL_DRIVER_HDBC, nullptr, 0, nullptr));
}

TEST_F(GetInfoTest, NegativeTextBufferLengthIsRefused)
{
    connectDemo();
    Answer answer;
    // -2 bytes for a text answer is refused with HY090, and nothing is written.
    EXPECT_EQ(SQL_ERROR, getInfo(SQL_DBMS_NAME, answer, -2));
    EXPECT_EQ("HY090", firstState(dbc));
    EXPECT_TRUE(answer.untouchedFrom(0));
}

TEST_F(GetInfoTest, ThirtyTwoBitAnswerInATwoByteBuffer)
{
    connectDemo();
    Answer answer;
    // A 32-bit answer in a 2-byte buffer. The two bytes must equal the value cut to 16 bits, the
    // length must say 2, and nothing past them may change. With 4 bytes the whole value comes
    // back.
    EXPECT_EQ(SQL_SUCCESS, getInfo(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, answer, 2));
    EXPECT_EQ(2, answer.length);
    EXPECT_EQ((SQLUSMALLINT)capabilities::forwardOnlyCursorAttributes1,
              answer.number<SQLUSMALLINT>());
    EXPECT_TRUE(answer.untouchedFrom(2));

    Answer wide;
    EXPECT_EQ(SQL_SUCCESS, getInfo(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, wide, 4));
    EXPECT_EQ(4, wide.length);
    EXPECT_EQ(capabilities::forwardOnlyCursorAttributes1, wide.number<SQLUINTEGER>());
}

TEST_F(GetInfoTest, UserNameIsTheConnectionsLogin)
{
    WideArg dsn("QvLogin"), user("demo"), password("demo");
    // Connects through QvLogin with the user and password demo instead of connectDemo.
    ASSERT_EQ(SQL_SUCCESS, SQLConnectW(dbc, dsn.get(), SQL_NTS, user.get(), SQL_NTS,
                                       password.get(), SQL_NTS))
        << firstState(dbc);
    Answer answer;
    ASSERT_EQ(SQL_SUCCESS, getInfo(SQL_USER_NAME, answer));
    // SQL_USER_NAME reports the login used, and SQL_DATA_SOURCE_NAME the DSN that was connected
    // to.
    EXPECT_EQ("demo", answer.text());
    Answer name;
    ASSERT_EQ(SQL_SUCCESS, getInfo(SQL_DATA_SOURCE_NAME, name));
    EXPECT_EQ("QvLogin", name.text());
}

TEST_F(GetInfoTest, ReconnectingAsksTheNewConnection)
{
    // Two rounds on one handle: after each disconnect the next connect must answer from its own
    // connection.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        connectDemo();
        Answer name, collation;
        ASSERT_EQ(SQL_SUCCESS, getInfo(SQL_DBMS_NAME, name));
        EXPECT_EQ("H2", name.text());
        ASSERT_EQ(SQL_SUCCESS, getInfo(SQL_NULL_COLLATION, collation));
        EXPECT_EQ(SQL_NC_LOW, collation.number<SQLUSMALLINT>());
        ASSERT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
        Answer unconnected;
        // After the disconnect the same type fails again.
        EXPECT_EQ(SQL_ERROR, getInfo(SQL_NULL_COLLATION, unconnected));
    }
}

// The demo database's information object with some members failing as a
// Java call fails.
class FailingInformation : public J_com_orvex_qv_dbc_base_database_IDatabaseInformation {
public:
    // WrapperRoot is named in the initializer list, which the language allows for an indirect base
    // only when it is virtual, so this most derived class initialises it. Both bases are
    // initialised from the real object.
    explicit FailingInformation(const J_com_orvex_qv_dbc_base_database_IDatabaseInformation &real)
        : WrapperRoot(real), J_com_orvex_qv_dbc_base_database_IDatabaseInformation(real)
    {
    }
    // These four members throw. The others come from the base built from the real object.
    jboolean supportsSubqueriesInExists() const override { fail(); }
    jboolean supportsStoredProcedures() const override { fail(); }
    QOTString getSQLKeywords() const override { fail(); }
    jboolean supportsFullOuterJoins() const override { fail(); }

private:
    // Throws the Java Throwable wrapper with a message, as a failing Java call does.
    [[noreturn]] static void fail()
    {
        throw J_java_lang_Throwable(QOTString(u"the information member failed"));
    }
};

TEST_F(GetInfoTest, AJavaFailureAnswersWhatWasWorkedOutBefore)
{
    connectDemo();
    Answer first;
    ASSERT_EQ(SQL_SUCCESS, getInfo(SQL_SUBQUERIES, first));  // fetches the information object
    auto *connection = static_cast<OdbcConnection *>(dbc);
    ASSERT_NE(nullptr, connection->information);
    // The failing object is built from the real one before that is deleted. The connection then
    // holds only the failing object.
    auto *failing = new FailingInformation(*connection->information);
    delete connection->information;
    connection->information = failing;

    struct Case {
        const char *name;
        SQLUSMALLINT type;
        SQLULEN number;
        const char *text;
    };
    const Case cases[] = {
        // Composed: comparisons were asked and true before exists failed.
        {"SQL_SUBQUERIES", SQL_SUBQUERIES, SQL_SQ_COMPARISON, nullptr},
        {"SQL_OJ_CAPABILITIES", SQL_OJ_CAPABILITIES, SQL_OJ_LEFT | SQL_OJ_RIGHT, nullptr},
        // Single members: the built-in default.
        {"SQL_PROCEDURES", SQL_PROCEDURES, 0, "N"},
        {"SQL_KEYWORDS", SQL_KEYWORDS, 0, ""},
    };
    // Each call still succeeds and records no diagnostic, though a member it used threw.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Answer answer;
        ASSERT_EQ(SQL_SUCCESS, getInfo(c.type, answer));
        EXPECT_EQ("(none)", firstState(dbc));
        if (c.text) {
            EXPECT_EQ(c.text, answer.text());
        } else {
            EXPECT_EQ(c.number, answer.number<SQLUINTEGER>());
        }
    }
    // Members that do not fail still answer from the database.
    Answer union_;
    ASSERT_EQ(SQL_SUCCESS, getInfo(SQL_UNION, union_));
    // SQL_UNION uses no failing member and still answers both flags.
    EXPECT_EQ((SQLUINTEGER)(SQL_U_UNION | SQL_U_UNION_ALL), union_.number<SQLUINTEGER>());
}

}  // namespace
