// The driver information test: which ODBC functions the driver reports,
// then 165 SQLGetInfo items, each printed in the form of its kind: text, a
// Y/N answer, a number, a set of named bits or one named value.
#include <cstdio>
#include <cstring>
#include <string>

#include "DriverTest.h"
#include "InfoNames.h"

namespace {

// One ODBC function number with its constant's name as text, used for the support lists printed in
// display mode.
struct FunctionId {
    SQLUSMALLINT id;
    const char *name;
};

// ODBC 3.8 numbers it; the Driver Manager's headers may not.
#ifndef SQL_API_SQLCOMPLETEASYNC
#define SQL_API_SQLCOMPLETEASYNC 1033
#endif

// Stringizes the argument, so each entry's name is exactly the constant written in the table and
// cannot drift from its number.
#define FUNCTION(id) {id, #id}

// The functions whose support is printed from both SQLGetFunctions answers. The static_assert
// below fixes their count.
const FunctionId functionIds[] = {
    FUNCTION(SQL_API_SQLALLOCCONNECT), FUNCTION(SQL_API_SQLALLOCENV),
    FUNCTION(SQL_API_SQLALLOCSTMT), FUNCTION(SQL_API_SQLBINDCOL),
    FUNCTION(SQL_API_SQLBINDPARAMETER), FUNCTION(SQL_API_SQLBROWSECONNECT),
    FUNCTION(SQL_API_SQLBULKOPERATIONS), FUNCTION(SQL_API_SQLCANCEL),
    FUNCTION(SQL_API_SQLCLOSECURSOR), FUNCTION(SQL_API_SQLCOLATTRIBUTE),
    FUNCTION(SQL_API_SQLCOLUMNPRIVILEGES), FUNCTION(SQL_API_SQLCOLUMNS),
    FUNCTION(SQL_API_SQLCOMPLETEASYNC), FUNCTION(SQL_API_SQLCONNECT),
    FUNCTION(SQL_API_SQLDATASOURCES), FUNCTION(SQL_API_SQLDESCRIBECOL),
    FUNCTION(SQL_API_SQLDESCRIBEPARAM), FUNCTION(SQL_API_SQLDISCONNECT),
    FUNCTION(SQL_API_SQLDRIVERCONNECT), FUNCTION(SQL_API_SQLDRIVERS),
    FUNCTION(SQL_API_SQLERROR), FUNCTION(SQL_API_SQLEXECDIRECT), FUNCTION(SQL_API_SQLEXECUTE),
    FUNCTION(SQL_API_SQLEXTENDEDFETCH), FUNCTION(SQL_API_SQLFETCH),
    FUNCTION(SQL_API_SQLFETCHSCROLL), FUNCTION(SQL_API_SQLFOREIGNKEYS),
    FUNCTION(SQL_API_SQLFREECONNECT), FUNCTION(SQL_API_SQLFREEENV),
    FUNCTION(SQL_API_SQLFREEHANDLE), FUNCTION(SQL_API_SQLFREESTMT),
    FUNCTION(SQL_API_SQLGETCONNECTOPTION), FUNCTION(SQL_API_SQLGETCURSORNAME),
    FUNCTION(SQL_API_SQLGETDATA), FUNCTION(SQL_API_SQLGETDESCFIELD),
    FUNCTION(SQL_API_SQLGETDESCREC), FUNCTION(SQL_API_SQLGETDIAGFIELD),
    FUNCTION(SQL_API_SQLGETDIAGREC), FUNCTION(SQL_API_SQLGETENVATTR),
    FUNCTION(SQL_API_SQLGETFUNCTIONS), FUNCTION(SQL_API_SQLGETINFO),
    FUNCTION(SQL_API_SQLGETSTMTATTR), FUNCTION(SQL_API_SQLGETSTMTOPTION),
    FUNCTION(SQL_API_SQLGETTYPEINFO), FUNCTION(SQL_API_SQLMORERESULTS),
    FUNCTION(SQL_API_SQLNATIVESQL), FUNCTION(SQL_API_SQLNUMPARAMS),
    FUNCTION(SQL_API_SQLNUMRESULTCOLS), FUNCTION(SQL_API_SQLPARAMDATA),
    FUNCTION(SQL_API_SQLPARAMOPTIONS), FUNCTION(SQL_API_SQLPREPARE),
    FUNCTION(SQL_API_SQLPRIMARYKEYS), FUNCTION(SQL_API_SQLPROCEDURECOLUMNS),
    FUNCTION(SQL_API_SQLPROCEDURES), FUNCTION(SQL_API_SQLPUTDATA), FUNCTION(SQL_API_SQLROWCOUNT),
    FUNCTION(SQL_API_SQLSETCONNECTATTR), FUNCTION(SQL_API_SQLSETCONNECTOPTION),
    FUNCTION(SQL_API_SQLSETCURSORNAME), FUNCTION(SQL_API_SQLSETDESCFIELD),
    FUNCTION(SQL_API_SQLSETDESCREC), FUNCTION(SQL_API_SQLSETENVATTR),
    FUNCTION(SQL_API_SQLSETPARAM), FUNCTION(SQL_API_SQLSETPOS),
    FUNCTION(SQL_API_SQLSETSCROLLOPTIONS), FUNCTION(SQL_API_SQLSETSTMTATTR),
    FUNCTION(SQL_API_SQLSETSTMTOPTION), FUNCTION(SQL_API_SQLSPECIALCOLUMNS),
    FUNCTION(SQL_API_SQLSTATISTICS), FUNCTION(SQL_API_SQLTABLEPRIVILEGES),
    FUNCTION(SQL_API_SQLTABLES), FUNCTION(SQL_API_SQLTRANSACT),
};

// Sets how an item is read and printed. text and yesNo are read into the character buffer, num16
// and value16 into a 16-bit number, and the rest into a 32-bit number. hexBits and bits print as a
// bit set, while value16 and value32 print as one named value.
enum class ItemKind { text, yesNo, num16, num32, hexBits, bits, value16, value32 };

// One SQLGetInfo item: its info type, the constant's name for labels and output, its kind, and the
// name table that printBitmask or printValueName uses. The table is null for kinds that print
// plain numbers, text or hexadecimal bits.
struct InfoItem {
    SQLUSMALLINT type;
    const char *name;
    ItemKind kind;
    const InfoValueName *names;
};

// Each macro builds one item from an info type constant, stringizing it for the name. X gives no
// table, so printBitmask prints those bits in hexadecimal. BITS, V16 and V32 name a table declared
// in InfoNames.h.
#define S(type) {type, #type, ItemKind::text, nullptr}
#define YN(type) {type, #type, ItemKind::yesNo, nullptr}
#define N16(type) {type, #type, ItemKind::num16, nullptr}
#define N32(type) {type, #type, ItemKind::num32, nullptr}
#define X(type) {type, #type, ItemKind::hexBits, nullptr}
#define BITS(type, names) {type, #type, ItemKind::bits, names}
#define V16(type, names) {type, #type, ItemKind::value16, names}
#define V32(type, names) {type, #type, ItemKind::value32, names}

// The items, in the order they are asked and printed. An item's kind must match the size the
// driver writes for that info type, since a 16-bit kind gets a 2-byte buffer and a 32-bit kind a
// 4-byte one.
const InfoItem infoItems[] = {
    YN(SQL_ACCESSIBLE_PROCEDURES), YN(SQL_ACCESSIBLE_TABLES), N16(SQL_ACTIVE_ENVIRONMENTS),
    BITS(SQL_AGGREGATE_FUNCTIONS, aggregateFunctions), X(SQL_ALTER_DOMAIN), X(SQL_ALTER_TABLE),
    V32(SQL_ASYNC_MODE, asyncModes), X(SQL_BATCH_ROW_COUNT), X(SQL_BATCH_SUPPORT),
    BITS(SQL_BOOKMARK_PERSISTENCE, bookmarkPersistence), N16(SQL_CATALOG_LOCATION),
    YN(SQL_CATALOG_NAME), S(SQL_CATALOG_NAME_SEPARATOR), S(SQL_CATALOG_TERM),
    X(SQL_CATALOG_USAGE), S(SQL_COLLATION_SEQ), YN(SQL_COLUMN_ALIAS),
    V16(SQL_CONCAT_NULL_BEHAVIOR, concatNullBehavior), BITS(SQL_CONVERT_BIGINT, conversions),
    BITS(SQL_CONVERT_BINARY, conversions), BITS(SQL_CONVERT_BIT, conversions),
    BITS(SQL_CONVERT_CHAR, conversions), BITS(SQL_CONVERT_GUID, conversions),
    BITS(SQL_CONVERT_DATE, conversions), BITS(SQL_CONVERT_DECIMAL, conversions),
    BITS(SQL_CONVERT_DOUBLE, conversions), BITS(SQL_CONVERT_FLOAT, conversions),
    BITS(SQL_CONVERT_INTEGER, conversions), BITS(SQL_CONVERT_INTERVAL_YEAR_MONTH, conversions),
    BITS(SQL_CONVERT_INTERVAL_DAY_TIME, conversions),
    BITS(SQL_CONVERT_LONGVARBINARY, conversions), BITS(SQL_CONVERT_LONGVARCHAR, conversions),
    BITS(SQL_CONVERT_NUMERIC, conversions), BITS(SQL_CONVERT_REAL, conversions),
    BITS(SQL_CONVERT_SMALLINT, conversions), BITS(SQL_CONVERT_TIME, conversions),
    BITS(SQL_CONVERT_TIMESTAMP, conversions), BITS(SQL_CONVERT_TINYINT, conversions),
    BITS(SQL_CONVERT_VARBINARY, conversions), BITS(SQL_CONVERT_VARCHAR, conversions),
    X(SQL_CONVERT_FUNCTIONS), V16(SQL_CORRELATION_NAME, correlationNames),
    X(SQL_CREATE_ASSERTION), X(SQL_CREATE_CHARACTER_SET), X(SQL_CREATE_COLLATION),
    X(SQL_CREATE_DOMAIN), X(SQL_CREATE_SCHEMA), X(SQL_CREATE_TABLE), X(SQL_CREATE_TRANSLATION),
    X(SQL_CREATE_VIEW), N16(SQL_CURSOR_COMMIT_BEHAVIOR), N16(SQL_CURSOR_ROLLBACK_BEHAVIOR),
    V32(SQL_CURSOR_SENSITIVITY, cursorSensitivity), S(SQL_DATA_SOURCE_NAME),
    YN(SQL_DATA_SOURCE_READ_ONLY), S(SQL_DATABASE_NAME),
    BITS(SQL_DATETIME_LITERALS, datetimeLiterals), S(SQL_DBMS_NAME), S(SQL_DBMS_VER),
    N32(SQL_DDL_INDEX), N32(SQL_DEFAULT_TXN_ISOLATION), YN(SQL_DESCRIBE_PARAMETER),
    S(SQL_DM_VER), S(SQL_DRIVER_NAME), S(SQL_DRIVER_ODBC_VER), S(SQL_DRIVER_VER),
    X(SQL_DROP_ASSERTION), X(SQL_DROP_CHARACTER_SET), X(SQL_DROP_COLLATION), X(SQL_DROP_DOMAIN),
    X(SQL_DROP_SCHEMA), X(SQL_DROP_TABLE), X(SQL_DROP_TRANSLATION), X(SQL_DROP_VIEW),
    BITS(SQL_DYNAMIC_CURSOR_ATTRIBUTES1, cursorAttributes1),
    BITS(SQL_DYNAMIC_CURSOR_ATTRIBUTES2, cursorAttributes2), YN(SQL_EXPRESSIONS_IN_ORDERBY),
    V16(SQL_FILE_USAGE, fileUsage), BITS(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, cursorAttributes1),
    BITS(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, cursorAttributes2),
    BITS(SQL_GETDATA_EXTENSIONS, getDataExtensions), V16(SQL_GROUP_BY, groupBy),
    V16(SQL_IDENTIFIER_CASE, identifierCase), S(SQL_IDENTIFIER_QUOTE_CHAR),
    X(SQL_INDEX_KEYWORDS), X(SQL_INFO_SCHEMA_VIEWS), X(SQL_INSERT_STATEMENT), YN(SQL_INTEGRITY),
    BITS(SQL_KEYSET_CURSOR_ATTRIBUTES1, cursorAttributes1),
    BITS(SQL_KEYSET_CURSOR_ATTRIBUTES2, cursorAttributes2), S(SQL_KEYWORDS),
    YN(SQL_LIKE_ESCAPE_CLAUSE), N32(SQL_MAX_ASYNC_CONCURRENT_STATEMENTS),
    N32(SQL_MAX_BINARY_LITERAL_LEN), N16(SQL_MAX_CATALOG_NAME_LEN), N32(SQL_MAX_CHAR_LITERAL_LEN),
    N16(SQL_MAX_COLUMN_NAME_LEN), N16(SQL_MAX_COLUMNS_IN_GROUP_BY), N16(SQL_MAX_COLUMNS_IN_INDEX),
    N16(SQL_MAX_COLUMNS_IN_ORDER_BY), N16(SQL_MAX_COLUMNS_IN_SELECT),
    N16(SQL_MAX_COLUMNS_IN_TABLE), N16(SQL_MAX_CONCURRENT_ACTIVITIES),
    N16(SQL_MAX_CURSOR_NAME_LEN), N16(SQL_MAX_DRIVER_CONNECTIONS), N16(SQL_MAX_IDENTIFIER_LEN),
    N32(SQL_MAX_INDEX_SIZE), N16(SQL_MAX_PROCEDURE_NAME_LEN), N32(SQL_MAX_ROW_SIZE),
    YN(SQL_MAX_ROW_SIZE_INCLUDES_LONG), N16(SQL_MAX_SCHEMA_NAME_LEN), N32(SQL_MAX_STATEMENT_LEN),
    N16(SQL_MAX_TABLE_NAME_LEN), N16(SQL_MAX_TABLES_IN_SELECT), N16(SQL_MAX_USER_NAME_LEN),
    YN(SQL_MULT_RESULT_SETS), YN(SQL_MULTIPLE_ACTIVE_TXN), YN(SQL_NEED_LONG_DATA_LEN),
    V16(SQL_NON_NULLABLE_COLUMNS, nonNullableColumns), V16(SQL_NULL_COLLATION, nullCollation),
    BITS(SQL_NUMERIC_FUNCTIONS, numericFunctions),
    V32(SQL_ODBC_INTERFACE_CONFORMANCE, interfaceConformance), S(SQL_ODBC_VER),
    BITS(SQL_OJ_CAPABILITIES, outerJoins), YN(SQL_ORDER_BY_COLUMNS_IN_SELECT),
    V32(SQL_PARAM_ARRAY_ROW_COUNTS, paramArrayRowCounts),
    V32(SQL_PARAM_ARRAY_SELECTS, paramArraySelects), S(SQL_PROCEDURE_TERM), YN(SQL_PROCEDURES),
    BITS(SQL_POS_OPERATIONS, posOperations), V16(SQL_QUOTED_IDENTIFIER_CASE, identifierCase),
    YN(SQL_ROW_UPDATES), S(SQL_SCHEMA_TERM), X(SQL_SCHEMA_USAGE),
    BITS(SQL_SCROLL_OPTIONS, scrollOptions), S(SQL_SEARCH_PATTERN_ESCAPE), S(SQL_SERVER_NAME),
    S(SQL_SPECIAL_CHARACTERS), V32(SQL_SQL_CONFORMANCE, sqlConformance),
    BITS(SQL_SQL92_DATETIME_FUNCTIONS, datetimeFunctions), X(SQL_SQL92_FOREIGN_KEY_DELETE_RULE),
    X(SQL_SQL92_FOREIGN_KEY_UPDATE_RULE), X(SQL_SQL92_GRANT), X(SQL_SQL92_NUMERIC_VALUE_FUNCTIONS),
    BITS(SQL_SQL92_PREDICATES, predicates),
    BITS(SQL_SQL92_RELATIONAL_JOIN_OPERATORS, joinOperators), X(SQL_SQL92_REVOKE),
    BITS(SQL_SQL92_ROW_VALUE_CONSTRUCTOR, rowValueConstructors),
    BITS(SQL_SQL92_STRING_FUNCTIONS, sql92StringFunctions),
    BITS(SQL_SQL92_VALUE_EXPRESSIONS, valueExpressions),
    BITS(SQL_STANDARD_CLI_CONFORMANCE, cliConformance),
    BITS(SQL_STATIC_CURSOR_ATTRIBUTES1, cursorAttributes1),
    BITS(SQL_STATIC_CURSOR_ATTRIBUTES2, cursorAttributes2),
    BITS(SQL_STRING_FUNCTIONS, stringFunctions), BITS(SQL_SUBQUERIES, subqueries),
    BITS(SQL_SYSTEM_FUNCTIONS, systemFunctions), S(SQL_TABLE_TERM),
    BITS(SQL_TIMEDATE_ADD_INTERVALS, timestampIntervals),
    BITS(SQL_TIMEDATE_DIFF_INTERVALS, timestampIntervals),
    BITS(SQL_TIMEDATE_FUNCTIONS, timeDateFunctions), V16(SQL_TXN_CAPABLE, txnCapable),
    X(SQL_TXN_ISOLATION_OPTION), X(SQL_UNION), S(SQL_USER_NAME), S(SQL_XOPEN_CLI_YEAR),
};

// Adding or removing an entry without changing these counts stops the build.
static_assert(sizeof infoItems / sizeof infoItems[0] == 165, "the console asks 165 items");
static_assert(sizeof functionIds / sizeof functionIds[0] == 72, "the console lists 72 functions");

}  // namespace

// Any SQLGetFunctions or SQLGetInfo call that checkResult rejects ends the test with false, and
// "OK" is never printed. A malformed Y/N answer is only counted in errors and the test goes on.
// Output beyond the heading and "OK" appears only when display is set.
bool DriverTest::testInfo()
{
    std::printf("Test Info:");
    // Zero-filled, so ids the call leaves unset read as 0 and print "no". Every id in functionIds
    // is below 2000, the largest being 1033, so each lookup stays inside the array.
    SQLUSMALLINT functions[2000] = {0};
    if (!checkResult(SQLGetFunctions(connection, SQL_API_ALL_FUNCTIONS, functions), connection,
                     "SQLGetFunctions(SQL_API_ALL_FUNCTIONS)", SQL_HANDLE_DBC))
        return false;
    if (display) {
        std::printf("\nSQLGetFunctions(SQL_API_ALL_FUNCTIONS):\n");
        for (const FunctionId &f : functionIds)
            std::printf("\t%-30s (%4d): %s\n", f.name, f.id, functions[f.id] ? "yes" : "no");
    }
    // The ODBC 3 form answers a bitmap of 16-bit words, and SQL_FUNC_EXISTS tests the id's bit
    // there. Id 1033, for example, falls in word 64 at bit 9.
    SQLUSMALLINT bitmap[SQL_API_ODBC3_ALL_FUNCTIONS_SIZE] = {0};
    if (!checkResult(SQLGetFunctions(connection, SQL_API_ODBC3_ALL_FUNCTIONS, bitmap), connection,
                     "SQLGetFunctions(SQL_API_ODBC3_ALL_FUNCTIONS)", SQL_HANDLE_DBC))
        return false;
    if (display) {
        std::printf("\nSQLGetFunctions(SQL_API_ODBC3_ALL_FUNCTIONS):\n");
        for (const FunctionId &f : functionIds)
            std::printf("\t%-30s (%4d): %s\n", f.name, f.id,
                        SQL_FUNC_EXISTS(bitmap, f.id) ? "yes" : "no");
    }
    // Asking for a single function writes one SQL_TRUE or SQL_FALSE value, which is printed as a
    // number.
    SQLUSMALLINT paramOptions = 0;
    if (!checkResult(SQLGetFunctions(connection, SQL_API_SQLPARAMOPTIONS, &paramOptions),
                     connection, "SQLGetFunctions(SQL_API_SQLPARAMOPTIONS)", SQL_HANDLE_DBC))
        return false;
    if (display) {
        std::printf("\nSQLGetFunctions(SQL_API_SQLPARAMOPTIONS) = %d\n", paramOptions);
        std::printf("\nSQLGetInfo():\n");
    }

    for (const InfoItem &item : infoItems) {
        char text[1024];
        SQLUSMALLINT number16 = 0;
        SQLUINTEGER number32 = 0;
        SQLRETURN code;
        // isText and is16 pick which of the three buffers this item's SQLGetInfo call writes. The
        // other two keep their zero.
        bool isText = item.kind == ItemKind::text || item.kind == ItemKind::yesNo;
        bool is16 = item.kind == ItemKind::num16 || item.kind == ItemKind::value16;
        if (isText) {
            // Cleared for each item so no text of an earlier item shows through. The returned
            // length is not asked for, because the printed text ends at the first 0.
            std::memset(text, 0, sizeof text);
            code = SQLGetInfo(connection, item.type, text, sizeof text, nullptr);
        } else if (is16) {
            code = SQLGetInfo(connection, item.type, &number16, sizeof number16, nullptr);
        } else {
            code = SQLGetInfo(connection, item.type, &number32, sizeof number32, nullptr);
        }
        // Built per item, so the diagnostics of a failure name the info type, as in
        // SQLGetInfo(SQL_DBMS_NAME).
        std::string label = std::string("SQLGetInfo(") + item.name + ")";
        if (!checkResult(code, connection, label.c_str(), SQL_HANDLE_DBC))
            return false;
        // Forces a terminator into the last byte, whatever the driver wrote, before the text is
        // tested or printed.
        text[sizeof text - 1] = 0;
        // Checked even when display is off. A yesNo answer must start with Y or N. Anything else,
        // including an empty answer, is printed with the numeric info type and counted, and the
        // loop goes on.
        if (item.kind == ItemKind::yesNo && text[0] != 'Y' && text[0] != 'N') {
            std::printf("Error: SQLGetInfo(%d) should return Y or N (%s) \n", item.type, text);
            ++errors;
        }
        // Without display, the items are only fetched and checked.
        if (!display)
            continue;
        switch (item.kind) {
        case ItemKind::text:
            std::printf("\t%-36s = '%s'\n", item.name, text);
            break;
        case ItemKind::yesNo:
            std::printf("\t%-36s = %s\n", item.name, text);
            break;
        case ItemKind::num16:
            std::printf("\t%-36s = %d\n", item.name, number16);
            break;
        case ItemKind::num32:
            std::printf("\t%-36s = %d\n", item.name, (int)number32);
            break;
        // Both bit kinds read a 32-bit value and differ only in whether a name table is given.
        case ItemKind::hexBits:
        case ItemKind::bits:
            std::printf("\t%-36s =", item.name);
            printBitmask(number32, item.names);
            std::printf("\n");
            break;
        case ItemKind::value16:
        case ItemKind::value32:
            std::printf("\t%-36s =", item.name);
            // is16 holds for value16 and is false for value32, so each kind passes the buffer it
            // was read into, widened to SQLUINTEGER.
            printValueName(is16 ? number16 : number32, item.names);
            std::printf("\n");
            break;
        }
    }
    // Reached only when every function query and every item passed or was tolerated by
    // checkResult.
    std::printf("OK\n");
    return true;
}
