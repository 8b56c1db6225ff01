/*
 * Answers SQLGetInfo for each information type from one table of rows sorted by type. Each row
 * holds the type, its name for tracing, the width of the answer, a default and an optional source
 * function. findInfoRow binary-searches the table, and the caller starts an InfoAnswer from the
 * row's default and then runs the source, which replaces the default or adds to it. Most sources
 * are templates that call a member of the database information object through a member pointer.
 * InfoSources::information fetches that object once per connection and keeps it there, and
 * odbcVersionText reshapes the database's version text for the DBMS version row.
 */
#include "info/InfoTypes.h"

#include <sqlext.h>

#include <algorithm>

#include "QOTString.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IConnection.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IDatabaseInformation.h"
#include "diag/JavaErrors.h"
#include "handles/OdbcConnection.h"
#include "info/Capabilities.h"
#include "info/FunctionLists.h"

using Info = J_com_orvex_qv_dbc_base_database_IDatabaseInformation;

// --- where answers come from ------------------------------------------------

J_com_orvex_qv_dbc_base_database_IConnection &InfoSources::javaConnection()
{
    // Rows with a source are asked only on a connected handle.
    return *connection.getJavaConnection();
}

// Fetches the database information once per connection and keeps a heap copy on the connection, so
// every later source call on that connection reads the same object.
Info &InfoSources::information()
{
    if (!connection.information) {
        // A failure throws before anything is kept, so the next call asks again.
        Info fetched = javaConnection().getInformation();
        connection.information = new Info(fetched);
    }
    return *connection.information;
}

// Applications read the first ten characters as major, minor and release
// (##.##.####); the database states its version in its own way (2.1.214
// (2022-06-13)). Its leading numbers are put in that form and what follows
// them is kept as the description.
JString odbcVersionText(const JString &version)
{
    // For example, "2.1.214 beta" gives the parts 2, 1 and 214 and becomes "02.01.0214 beta"; an
    // empty string becomes "00.00.0000".
    const char16_t *p = version.getString();
    while (*p == u' ')
        ++p;
    unsigned long parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const char16_t *digits = p;
        if (i > 0) {
            // A part after the first must start with a dot followed by a digit. Otherwise parsing
            // stops with p on the dot, and the dot starts the kept remainder, so "1.x" becomes
            // "01.00.0000 .x".
            if (*p != u'.' || p[1] < u'0' || p[1] > u'9')
                break;
            digits = ++p;
        }
        unsigned long value = 0;
        for (; *p >= u'0' && *p <= u'9'; ++p)
            value = value < 100000 ? value * 10 + (unsigned long)(*p - u'0') : value;
        // If there are no digits, the part stays 0 and parsing stops.
        if (p == digits)
            break;
        parts[i] = value;
    }
    JString text;
    // The caps keep each field within its width: a major number of 123 prints as 99.
    text.Format(u"%02lu.%02lu.%04lu", std::min(parts[0], 99ul), std::min(parts[1], 99ul),
                std::min(parts[2], 9999ul));
    while (*p == u' ')
        ++p;
    // A non-empty remainder is appended after one space; trailing text made only of spaces adds
    // nothing.
    if (*p) {
        text += u" ";
        text += p;
    }
    return text;
}

namespace {

// The row's default is the answer.
constexpr InfoSource fixed = nullptr;

template <jboolean (Info::*member)() const>
void yesNo(InfoSources &sources, InfoAnswer &answer)
{
    // Turns a boolean member into the "Y" or "N" text answer.
    answer.text = (sources.information().*member)() ? u"Y" : u"N";
}

template <QOTString (Info::*member)() const>
void text(InfoSources &sources, InfoAnswer &answer)
{
    QOTString value = (sources.information().*member)();
    answer.text = toJString(value);
}

template <jint (Info::*member)() const>
void limit(InfoSources &sources, InfoAnswer &answer)
{
    jint value = (sources.information().*member)();
    // ODBC has no negative limits; 0 says there is none or it is unknown.
    answer.number = value < 0 ? 0 : (SQLULEN)value;
    // Marks the number so that GetInfo saturates it to the row's width instead of truncating it.
    answer.isLimit = true;
}

template <QOTString (Info::*member)() const, const FunctionName *names>
void functionList(InfoSources &sources, InfoAnswer &answer)
{
    // The member's text is passed to parseFunctionList with the row's name table, and the result
    // replaces the row's default.
    QOTString list = (sources.information().*member)();
    answer.number = parseFunctionList(toJString(list).getString(), names);
}

// A flag that, when true, makes the answer the given number.
template <jboolean (Info::*member)() const, SQLULEN value>
void numberWhen(InfoSources &sources, InfoAnswer &answer)
{
    // When the flag is false the default stays; for example, SQL_IDENTIFIER_CASE remains
    // SQL_IC_UPPER.
    if ((sources.information().*member)())
        answer.number = value;
}

// Pairs an Info flag member with the value it stands for. flagBits, lastTrueFlag and firstTrueFlag
// each walk tables of these pairs.
struct FlagBit {
    jboolean (Info::*member)() const;
    SQLULEN bit;
};

// ORs the bit of each true flag into the answer, one flag at a time.
template <const FlagBit *bits, std::size_t count>
void flagBits(InfoSources &sources, InfoAnswer &answer)
{
    Info &information = sources.information();
    // The bits are ORed onto the row's default, which is already in answer.number; the rows that
    // use flagBits have a default of 0.
    for (std::size_t i = 0; i < count; ++i)
        if ((information.*bits[i].member)())
            answer.number |= bits[i].bit;
}

// The answer is the bit of the last true flag, asked in order.
template <const FlagBit *bits, std::size_t count>
void lastTrueFlag(InfoSources &sources, InfoAnswer &answer)
{
    Info &information = sources.information();
    // Order decides the result. In groupBy, when supportsGroupBy and supportsGroupByUnrelated are
    // both true, the answer is SQL_GB_NO_RELATION; when no flag is true, the default stays.
    for (std::size_t i = 0; i < count; ++i)
        if ((information.*bits[i].member)())
            answer.number = bits[i].bit;
}

// The answer is the value of the first true flag, asked in order; the
// default when none is true.
template <const FlagBit *bits, std::size_t count>
void firstTrueFlag(InfoSources &sources, InfoAnswer &answer)
{
    Info &information = sources.information();
    for (std::size_t i = 0; i < count; ++i) {
        if ((information.*bits[i].member)()) {
            // Returns at the first true flag, so if nullsAreSortedHigh and nullsAreSortedAtEnd are
            // both true, the answer is SQL_NC_HIGH.
            answer.number = bits[i].bit;
            return;
        }
    }
}

// --- the connection's own values --------------------------------------------

void dataSourceName(InfoSources &sources, InfoAnswer &answer)
{
    // Answered from the DSN value held on the connection; the database is not asked.
    answer.text = sources.connection.values.DSN;
}

void userName(InfoSources &sources, InfoAnswer &answer)
{
    answer.text = sources.connection.values.UID;
}

void connectionHandle(InfoSources &sources, InfoAnswer &answer)
{
    // The handle is the address of this connection object, widened to SQLULEN for the
    // pointer-width row.
    answer.number = (SQLULEN)(uintptr_t)&sources.connection;
}

void environmentHandle(InfoSources &sources, InfoAnswer &answer)
{
    // The environment pointer the connection returns, widened in the same way as the connection
    // handle.
    answer.number = (SQLULEN)(uintptr_t)sources.connection.getEnvironment();
}

// The driver's statement or descriptor handle for the one the application
// passes in: the driver's handles are what applications hold.
void passedHandle(InfoSources &sources, InfoAnswer &answer)
{
    // Reads the handle from the application's buffer, and GetInfo later writes the answer into
    // that same buffer, so the value passed in comes back unchanged. A null buffer leaves the
    // default of 0.
    if (sources.infoValue)
        answer.number = *static_cast<const SQLULEN *>(sources.infoValue);
}

void driverVersion(InfoSources &, InfoAnswer &answer)
{
    // Fixed text in ##.##.#### form that replaces the row's default.
    answer.text.Format(u"%02d.%02d.%04d", 10, 5, 3113);
}

void dbmsName(InfoSources &sources, InfoAnswer &answer)
{
    // Asked of the connection object itself rather than of the cached information object.
    QOTString name = sources.javaConnection().getDatabaseProductName();
    answer.text = toJString(name);
}

void dbmsVersion(InfoSources &sources, InfoAnswer &answer)
{
    QOTString version = sources.javaConnection().getDatabaseProductVersion();
    // Reshaped by odbcVersionText so that the first ten characters read as ##.##.####.
    answer.text = odbcVersionText(toJString(version));
}

// --- answers composed of several members ------------------------------------

void searchPatternEscape(InfoSources &sources, InfoAnswer &answer)
{
    Info &information = sources.information();
    // Without support for the LIKE escape clause the answer is empty, even if the database names
    // an escape string.
    if (information.supportsLikeEscapeClause()) {
        QOTString escape = information.getSearchStringEscape();
        answer.text = toJString(escape);
    } else {
        answer.text = u"";
    }
}

void orderByColumnsInSelect(InfoSources &sources, InfoAnswer &answer)
{
    // The answer is inverted: a database that can order by columns missing from the select list
    // answers "N".
    answer.text = sources.information().supportsOrderByUnrelated() ? u"N" : u"Y";
}

void odbcSqlConformance(InfoSources &sources, InfoAnswer &answer)
{
    Info &information = sources.information();
    information.supportsMinimumSQLGrammar();
    bool core = information.supportsCoreSQLGrammar();
    bool extended = information.supportsExtendedSQLGrammar();
    // The highest grammar level that holds wins: extended over core, and core over minimum.
    answer.number = extended ? SQL_OSC_EXTENDED : core ? SQL_OSC_CORE : SQL_OSC_MINIMUM;
}

// What a commit or a rollback does to open cursors and prepared statements.
template <jboolean (Info::*keepsCursors)() const, jboolean (Info::*keepsStatements)() const>
void cursorBehavior(InfoSources &sources, InfoAnswer &answer)
{
    Info &information = sources.information();
    // Kept cursors give SQL_CB_PRESERVE. Otherwise, kept prepared statements give SQL_CB_CLOSE,
    // and if neither is kept the answer is SQL_CB_DELETE.
    if ((information.*keepsCursors)())
        answer.number = SQL_CB_PRESERVE;
    else
        answer.number = (information.*keepsStatements)() ? SQL_CB_CLOSE : SQL_CB_DELETE;
}

void correlationName(InfoSources &sources, InfoAnswer &answer)
{
    Info &information = sources.information();
    bool any = information.supportsTableCorrelationNames();
    bool different = information.supportsDifferentTableCorrelationNames();
    // SQL_CN_DIFFERENT outranks SQL_CN_ANY, so a database that reports both answers
    // SQL_CN_DIFFERENT.
    answer.number = different ? SQL_CN_DIFFERENT : any ? SQL_CN_ANY : SQL_CN_NONE;
}

void ojCapabilities(InfoSources &sources, InfoAnswer &answer)
{
    Info &information = sources.information();
    // Replaces the default outright. Full outer joins add SQL_OJ_FULL to left and right; if only
    // full outer joins are reported, the answer is SQL_OJ_FULL alone.
    answer.number = information.supportsOuterJoins() ? SQL_OJ_LEFT | SQL_OJ_RIGHT : 0;
    if (information.supportsFullOuterJoins())
        answer.number |= SQL_OJ_FULL;
}

// SQL_NULL_COLLATION is one value, never several: the database sorts NULL
// one way.
constexpr FlagBit nullCollations[] = {
    {&Info::nullsAreSortedHigh, SQL_NC_HIGH},
    {&Info::nullsAreSortedLow, SQL_NC_LOW},
    {&Info::nullsAreSortedAtStart, SQL_NC_START},
    {&Info::nullsAreSortedAtEnd, SQL_NC_END},
};

// Ordered from the narrowest relation to the broadest, so that lastTrueFlag picks the broadest one
// that is true.
constexpr FlagBit groupBy[] = {
    {&Info::supportsGroupBy, SQL_GB_GROUP_BY_EQUALS_SELECT},
    {&Info::supportsGroupByBeyondSelect, SQL_GB_GROUP_BY_CONTAINS_SELECT},
    {&Info::supportsGroupByUnrelated, SQL_GB_NO_RELATION},
};

// Ordered entry, intermediate, full, so that lastTrueFlag answers with the highest level the
// database claims.
constexpr FlagBit sql92Conformance[] = {
    {&Info::supportsANSI92EntryLevelSQL, SQL_SC_SQL92_ENTRY},
    {&Info::supportsANSI92IntermediateSQL, SQL_SC_SQL92_INTERMEDIATE},
    {&Info::supportsANSI92FullSQL, SQL_SC_SQL92_FULL},
};

// Each true flag adds its own bit, so for flagBits the order of entries does not affect the
// answer.
constexpr FlagBit schemaUsage[] = {
    {&Info::supportsSchemasInDataManipulation, SQL_SU_DML_STATEMENTS},
    {&Info::supportsSchemasInProcedureCalls, SQL_SU_PROCEDURE_INVOCATION},
    {&Info::supportsSchemasInTableDefinitions, SQL_SU_TABLE_DEFINITION},
    {&Info::supportsSchemasInIndexDefinitions, SQL_SU_INDEX_DEFINITION},
    {&Info::supportsSchemasInPrivilegeDefinitions, SQL_SU_PRIVILEGE_DEFINITION},
};

constexpr FlagBit catalogUsage[] = {
    {&Info::supportsCatalogsInDataManipulation, SQL_CU_DML_STATEMENTS},
    {&Info::supportsCatalogsInTableDefinitions, SQL_CU_TABLE_DEFINITION},
    {&Info::supportsCatalogsInIndexDefinitions, SQL_CU_INDEX_DEFINITION},
    {&Info::supportsCatalogsInPrivilegeDefinitions, SQL_CU_PRIVILEGE_DEFINITION},
    {&Info::supportsCatalogsInProcedureCalls, SQL_CU_PROCEDURE_INVOCATION},
};

constexpr FlagBit subqueries[] = {
    {&Info::supportsSubqueriesInComparisons, SQL_SQ_COMPARISON},
    {&Info::supportsSubqueriesInExists, SQL_SQ_EXISTS},
    {&Info::supportsSubqueriesInIns, SQL_SQ_IN},
    {&Info::supportsSubqueriesInQuantifieds, SQL_SQ_QUANTIFIED},
    {&Info::supportsCorrelatedSubqueries, SQL_SQ_CORRELATED_SUBQUERIES},
};

constexpr FlagBit unions[] = {
    {&Info::supportsUnion, SQL_U_UNION},
    {&Info::supportsUnionAll, SQL_U_UNION_ALL},
};

// std::size passes each table's length along with the table, so a table and its count cannot drift
// apart.
#define FLAG_BITS(list) flagBits<list, std::size(list)>
#define LAST_TRUE(list) lastTrueFlag<list, std::size(list)>
#define FIRST_TRUE(list) firstTrueFlag<list, std::size(list)>

}  // namespace

// The driver's cursors are read-only, so it scrolls with read-only concurrency.
static_assert(capabilities::concurrency == SQL_CONCUR_READ_ONLY);

// One row per information type, in type order; the kind on the line is the
// answer's width.
#define TEXT_ROW(type, answer, source) {type, u"" #type, InfoKind::text, answer, 0, source}
// Numeric rows carry no default text, and the type's macro name is turned into a UTF-16 literal
// for tracing.
#define U16_ROW(type, answer, source) {type, u"" #type, InfoKind::u16, nullptr, answer, source}
#define U32_ROW(type, answer, source) {type, u"" #type, InfoKind::u32, nullptr, answer, source}
#define ULEN_ROW(type, answer, source) {type, u"" #type, InfoKind::ulen, nullptr, answer, source}

// The table must stay sorted by ascending type for findInfoRow's binary search; a row out of order
// can make its own type, or a neighbouring one, impossible to find.
const InfoRow infoRows[] = {
    U16_ROW(SQL_MAX_DRIVER_CONNECTIONS, 0, limit<&Info::getMaxConnections>),
    U16_ROW(SQL_MAX_CONCURRENT_ACTIVITIES, 0, fixed),
    TEXT_ROW(SQL_DATA_SOURCE_NAME, u"", dataSourceName),
    ULEN_ROW(SQL_DRIVER_HDBC, 0, connectionHandle),
    ULEN_ROW(SQL_DRIVER_HENV, 0, environmentHandle),
    ULEN_ROW(SQL_DRIVER_HSTMT, 0, passedHandle),
    TEXT_ROW(SQL_DRIVER_NAME, u"qvodbc", fixed),
    TEXT_ROW(SQL_DRIVER_VER, u"00.00.0000", driverVersion),
    U32_ROW(SQL_FETCH_DIRECTION, capabilities::fetchDirection, fixed),
    U16_ROW(SQL_ODBC_API_CONFORMANCE, SQL_OAC_LEVEL1, fixed),
    TEXT_ROW(SQL_ODBC_VER, u"03.50.0000", fixed),
    TEXT_ROW(SQL_ROW_UPDATES, u"N", fixed),
    U16_ROW(SQL_ODBC_SAG_CLI_CONFORMANCE, SQL_OSCC_COMPLIANT, fixed),
    TEXT_ROW(SQL_SERVER_NAME, u"", fixed),
    TEXT_ROW(SQL_SEARCH_PATTERN_ESCAPE, u"", searchPatternEscape),
    U16_ROW(SQL_ODBC_SQL_CONFORMANCE, SQL_OSC_MINIMUM, odbcSqlConformance),
    TEXT_ROW(SQL_DATABASE_NAME, u"", fixed),
    TEXT_ROW(SQL_DBMS_NAME, u"", dbmsName),
    TEXT_ROW(SQL_DBMS_VER, u"00.00.0000", dbmsVersion),
    TEXT_ROW(SQL_ACCESSIBLE_TABLES, u"N", yesNo<&Info::allTablesAreSelectable>),
    TEXT_ROW(SQL_ACCESSIBLE_PROCEDURES, u"N", fixed),
    TEXT_ROW(SQL_PROCEDURES, u"N", yesNo<&Info::supportsStoredProcedures>),
    U16_ROW(SQL_CONCAT_NULL_BEHAVIOR, SQL_CB_NULL, fixed),
    U16_ROW(SQL_CURSOR_COMMIT_BEHAVIOR, SQL_CB_DELETE,
            (cursorBehavior<&Info::supportsOpenCursorsAcrossCommit,
                            &Info::supportsOpenStatementsAcrossCommit>)),
    U16_ROW(SQL_CURSOR_ROLLBACK_BEHAVIOR, SQL_CB_DELETE,
            (cursorBehavior<&Info::supportsOpenCursorsAcrossRollback,
                            &Info::supportsOpenStatementsAcrossRollback>)),
    TEXT_ROW(SQL_DATA_SOURCE_READ_ONLY, u"Y", yesNo<&Info::isReadOnly>),
    U32_ROW(SQL_DEFAULT_TXN_ISOLATION, 0, fixed),
    TEXT_ROW(SQL_EXPRESSIONS_IN_ORDERBY, u"N", yesNo<&Info::supportsExpressionsInOrderBy>),
    U16_ROW(SQL_IDENTIFIER_CASE, SQL_IC_UPPER,
            (numberWhen<&Info::supportsMixedCaseIdentifiers, SQL_IC_MIXED>)),
    TEXT_ROW(SQL_IDENTIFIER_QUOTE_CHAR, u"\"", text<&Info::getIdentifierQuoteString>),
    U16_ROW(SQL_MAX_COLUMN_NAME_LEN, 0, limit<&Info::getMaxColumnNameLength>),
    U16_ROW(SQL_MAX_CURSOR_NAME_LEN, 0, limit<&Info::getMaxCursorNameLength>),
    U16_ROW(SQL_MAX_SCHEMA_NAME_LEN, 0, limit<&Info::getMaxSchemaNameLength>),
    U16_ROW(SQL_MAX_PROCEDURE_NAME_LEN, 0, limit<&Info::getMaxProcedureNameLength>),
    U16_ROW(SQL_MAX_CATALOG_NAME_LEN, 0, limit<&Info::getMaxCatalogNameLength>),
    U16_ROW(SQL_MAX_TABLE_NAME_LEN, 0, limit<&Info::getMaxTableNameLength>),
    TEXT_ROW(SQL_MULT_RESULT_SETS, u"N", yesNo<&Info::supportsMultipleResultSets>),
    TEXT_ROW(SQL_MULTIPLE_ACTIVE_TXN, u"N", yesNo<&Info::supportsMultipleTransactions>),
    TEXT_ROW(SQL_OUTER_JOINS, u"Y", yesNo<&Info::supportsOuterJoins>),
    TEXT_ROW(SQL_SCHEMA_TERM, u"", fixed),
    TEXT_ROW(SQL_PROCEDURE_TERM, u"", fixed),
    TEXT_ROW(SQL_CATALOG_NAME_SEPARATOR, u"", fixed),
    TEXT_ROW(SQL_CATALOG_TERM, u"", fixed),
    U32_ROW(SQL_SCROLL_CONCURRENCY, SQL_SCCO_READ_ONLY, fixed),
    U32_ROW(SQL_SCROLL_OPTIONS, capabilities::scrollOptions, fixed),
    TEXT_ROW(SQL_TABLE_TERM, u"table", fixed),
    U16_ROW(SQL_TXN_CAPABLE, capabilities::txnCapable, fixed),
    TEXT_ROW(SQL_USER_NAME, u"", userName),
    U32_ROW(SQL_CONVERT_FUNCTIONS, SQL_FN_CVT_CONVERT | SQL_FN_CVT_CAST, fixed),
    U32_ROW(SQL_NUMERIC_FUNCTIONS, 0,
            (functionList<&Info::getNumericFunctions, numericFunctionNames>)),
    U32_ROW(SQL_STRING_FUNCTIONS, 0, (functionList<&Info::getStringFunctions, stringFunctionNames>)),
    U32_ROW(SQL_SYSTEM_FUNCTIONS, 0, (functionList<&Info::getSystemFunctions, systemFunctionNames>)),
    U32_ROW(SQL_TIMEDATE_FUNCTIONS, 0,
            (functionList<&Info::getTimeDateFunctions, timeDateFunctionNames>)),
    U32_ROW(SQL_CONVERT_BIGINT, 0xbf, fixed),
    U32_ROW(SQL_CONVERT_BINARY, 0, fixed),
    U32_ROW(SQL_CONVERT_BIT, 0, fixed),
    U32_ROW(SQL_CONVERT_CHAR, 0x2e1ff, fixed),
    U32_ROW(SQL_CONVERT_DATE, 0x28001, fixed),
    U32_ROW(SQL_CONVERT_DECIMAL, 0x60ff, fixed),
    U32_ROW(SQL_CONVERT_DOUBLE, 0x60ff, fixed),
    U32_ROW(SQL_CONVERT_FLOAT, 0x60ff, fixed),
    U32_ROW(SQL_CONVERT_INTEGER, 0x60ff, fixed),
    U32_ROW(SQL_CONVERT_LONGVARCHAR, 1, fixed),
    U32_ROW(SQL_CONVERT_NUMERIC, 0x60bf, fixed),
    U32_ROW(SQL_CONVERT_REAL, 0x60ff, fixed),
    U32_ROW(SQL_CONVERT_SMALLINT, 0x60ff, fixed),
    U32_ROW(SQL_CONVERT_TIME, 0x30001, fixed),
    U32_ROW(SQL_CONVERT_TIMESTAMP, 0x38001, fixed),
    U32_ROW(SQL_CONVERT_TINYINT, 0x60ff, fixed),
    U32_ROW(SQL_CONVERT_VARBINARY, 0, fixed),
    U32_ROW(SQL_CONVERT_VARCHAR, 0x3e1ff, fixed),
    U32_ROW(SQL_CONVERT_LONGVARBINARY, 1, fixed),
    U32_ROW(SQL_TXN_ISOLATION_OPTION, 0, fixed),
    // Also named SQL_INTEGRITY.
    TEXT_ROW(SQL_ODBC_SQL_OPT_IEF, u"Y", yesNo<&Info::supportsIntegrityEnhancementFacility>),
    U16_ROW(SQL_CORRELATION_NAME, SQL_CN_NONE, correlationName),
    U16_ROW(SQL_NON_NULLABLE_COLUMNS, SQL_NNC_NULL,
            (numberWhen<&Info::supportsNonNullableColumns, SQL_NNC_NON_NULL>)),
    ULEN_ROW(SQL_DRIVER_HLIB, 0, fixed),
    TEXT_ROW(SQL_DRIVER_ODBC_VER, u"03.50", fixed),
    U32_ROW(SQL_LOCK_TYPES, 0, fixed),
    U32_ROW(SQL_POS_OPERATIONS, capabilities::posOperations, fixed),
    U32_ROW(SQL_POSITIONED_STATEMENTS, capabilities::positionedStatements, fixed),
    U32_ROW(SQL_GETDATA_EXTENSIONS, capabilities::getDataExtensions, fixed),
    U32_ROW(SQL_BOOKMARK_PERSISTENCE, capabilities::bookmarkPersistence, fixed),
    U32_ROW(SQL_STATIC_SENSITIVITY, 0, fixed),
    U16_ROW(SQL_FILE_USAGE, SQL_FILE_NOT_SUPPORTED, fixed),
    U16_ROW(SQL_NULL_COLLATION, SQL_NC_HIGH, FIRST_TRUE(nullCollations)),
    U32_ROW(SQL_ALTER_TABLE, 0, fixed),
    TEXT_ROW(SQL_COLUMN_ALIAS, u"Y", yesNo<&Info::supportsColumnAliasing>),
    U16_ROW(SQL_GROUP_BY, SQL_GB_NOT_SUPPORTED, LAST_TRUE(groupBy)),
    TEXT_ROW(SQL_KEYWORDS, u"", text<&Info::getSQLKeywords>),
    TEXT_ROW(SQL_ORDER_BY_COLUMNS_IN_SELECT, u"N", orderByColumnsInSelect),
    U32_ROW(SQL_SCHEMA_USAGE, 0, FLAG_BITS(schemaUsage)),
    U32_ROW(SQL_CATALOG_USAGE, 0, FLAG_BITS(catalogUsage)),
    U16_ROW(SQL_QUOTED_IDENTIFIER_CASE, SQL_IC_UPPER,
            (numberWhen<&Info::supportsMixedCaseQuotedIdentifiers, SQL_IC_MIXED>)),
    TEXT_ROW(SQL_SPECIAL_CHARACTERS, u"", text<&Info::getExtraNameCharacters>),
    U32_ROW(SQL_SUBQUERIES, 0, FLAG_BITS(subqueries)),
    U32_ROW(SQL_UNION, 0, FLAG_BITS(unions)),
    U16_ROW(SQL_MAX_COLUMNS_IN_GROUP_BY, 0, limit<&Info::getMaxColumnsInGroupBy>),
    U16_ROW(SQL_MAX_COLUMNS_IN_INDEX, 0, limit<&Info::getMaxColumnsInIndex>),
    U16_ROW(SQL_MAX_COLUMNS_IN_ORDER_BY, 0, limit<&Info::getMaxColumnsInOrderBy>),
    U16_ROW(SQL_MAX_COLUMNS_IN_SELECT, 0, limit<&Info::getMaxColumnsInSelect>),
    U16_ROW(SQL_MAX_COLUMNS_IN_TABLE, 0, limit<&Info::getMaxColumnsInTable>),
    U32_ROW(SQL_MAX_INDEX_SIZE, 0, limit<&Info::getMaxIndexLength>),
    TEXT_ROW(SQL_MAX_ROW_SIZE_INCLUDES_LONG, u"Y", fixed),
    U32_ROW(SQL_MAX_ROW_SIZE, 0, limit<&Info::getMaxRowSize>),
    U32_ROW(SQL_MAX_STATEMENT_LEN, 0, limit<&Info::getMaxStatementLength>),
    U16_ROW(SQL_MAX_TABLES_IN_SELECT, 0, limit<&Info::getMaxTablesInSelect>),
    U16_ROW(SQL_MAX_USER_NAME_LEN, 0, limit<&Info::getMaxUserNameLength>),
    U32_ROW(SQL_MAX_CHAR_LITERAL_LEN, 0, limit<&Info::getMaxCharLiteralLength>),
    U32_ROW(SQL_TIMEDATE_ADD_INTERVALS, 0, fixed),
    U32_ROW(SQL_TIMEDATE_DIFF_INTERVALS, 0, fixed),
    TEXT_ROW(SQL_NEED_LONG_DATA_LEN, u"N", fixed),
    U32_ROW(SQL_MAX_BINARY_LITERAL_LEN, 0, limit<&Info::getMaxBinaryLiteralLength>),
    TEXT_ROW(SQL_LIKE_ESCAPE_CLAUSE, u"Y", yesNo<&Info::supportsLikeEscapeClause>),
    U16_ROW(SQL_CATALOG_LOCATION, 0, fixed),
    U32_ROW(SQL_OJ_CAPABILITIES, 0, ojCapabilities),
    U16_ROW(SQL_ACTIVE_ENVIRONMENTS, 0, fixed),
    U32_ROW(SQL_ALTER_DOMAIN, 0, fixed),
    U32_ROW(SQL_SQL_CONFORMANCE, SQL_SC_SQL92_ENTRY, LAST_TRUE(sql92Conformance)),
    U32_ROW(SQL_DATETIME_LITERALS, SQL_DL_SQL92_DATE | SQL_DL_SQL92_TIMESTAMP, fixed),
    U32_ROW(SQL_BATCH_ROW_COUNT, 0, fixed),
    U32_ROW(SQL_BATCH_SUPPORT, 0, fixed),
    U32_ROW(SQL_CONVERT_WCHAR, 0, fixed),
    U32_ROW(SQL_CONVERT_INTERVAL_DAY_TIME, 0, fixed),
    U32_ROW(SQL_CONVERT_INTERVAL_YEAR_MONTH, 0, fixed),
    U32_ROW(SQL_CONVERT_WLONGVARCHAR, 0, fixed),
    U32_ROW(SQL_CONVERT_WVARCHAR, 0, fixed),
    U32_ROW(SQL_CREATE_ASSERTION, 0, fixed),
    U32_ROW(SQL_CREATE_CHARACTER_SET, 0, fixed),
    U32_ROW(SQL_CREATE_COLLATION, 0, fixed),
    U32_ROW(SQL_CREATE_DOMAIN, 0, fixed),
    U32_ROW(SQL_CREATE_SCHEMA, 0, fixed),
    U32_ROW(SQL_CREATE_TABLE, 0, fixed),
    U32_ROW(SQL_CREATE_TRANSLATION, 0, fixed),
    U32_ROW(SQL_CREATE_VIEW, 0, fixed),
    ULEN_ROW(SQL_DRIVER_HDESC, 0, passedHandle),
    U32_ROW(SQL_DROP_ASSERTION, 0, fixed),
    U32_ROW(SQL_DROP_CHARACTER_SET, 0, fixed),
    U32_ROW(SQL_DROP_COLLATION, 0, fixed),
    U32_ROW(SQL_DROP_DOMAIN, 0, fixed),
    U32_ROW(SQL_DROP_SCHEMA, 0, fixed),
    U32_ROW(SQL_DROP_TABLE, 0, fixed),
    U32_ROW(SQL_DROP_TRANSLATION, 0, fixed),
    U32_ROW(SQL_DROP_VIEW, 0, fixed),
    U32_ROW(SQL_DYNAMIC_CURSOR_ATTRIBUTES1, capabilities::otherCursorAttributes1, fixed),
    U32_ROW(SQL_DYNAMIC_CURSOR_ATTRIBUTES2, capabilities::otherCursorAttributes2, fixed),
    U32_ROW(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, capabilities::forwardOnlyCursorAttributes1, fixed),
    U32_ROW(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, capabilities::forwardOnlyCursorAttributes2, fixed),
    U32_ROW(SQL_INDEX_KEYWORDS, 0, fixed),
    U32_ROW(SQL_INFO_SCHEMA_VIEWS, 0, fixed),
    U32_ROW(SQL_KEYSET_CURSOR_ATTRIBUTES1, capabilities::otherCursorAttributes1, fixed),
    U32_ROW(SQL_KEYSET_CURSOR_ATTRIBUTES2, capabilities::otherCursorAttributes2, fixed),
    U32_ROW(SQL_ODBC_INTERFACE_CONFORMANCE, SQL_OIC_CORE, fixed),
    U32_ROW(SQL_PARAM_ARRAY_ROW_COUNTS, capabilities::paramArrayRowCounts, fixed),
    U32_ROW(SQL_PARAM_ARRAY_SELECTS, capabilities::paramArraySelects, fixed),
    U32_ROW(SQL_SQL92_DATETIME_FUNCTIONS, SQL_SDF_CURRENT_DATE | SQL_SDF_CURRENT_TIMESTAMP, fixed),
    U32_ROW(SQL_SQL92_FOREIGN_KEY_DELETE_RULE, 0, fixed),
    U32_ROW(SQL_SQL92_FOREIGN_KEY_UPDATE_RULE, 0, fixed),
    U32_ROW(SQL_SQL92_GRANT, 0, fixed),
    U32_ROW(SQL_SQL92_NUMERIC_VALUE_FUNCTIONS, 0, fixed),
    U32_ROW(SQL_SQL92_PREDICATES, 0x3eff, fixed),
    U32_ROW(SQL_SQL92_RELATIONAL_JOIN_OPERATORS, 0x158, fixed),
    U32_ROW(SQL_SQL92_REVOKE, 0, fixed),
    U32_ROW(SQL_SQL92_ROW_VALUE_CONSTRUCTOR, 0xb, fixed),
    U32_ROW(SQL_SQL92_STRING_FUNCTIONS, 0, fixed),
    U32_ROW(SQL_SQL92_VALUE_EXPRESSIONS, 0xf, fixed),
    U32_ROW(SQL_STANDARD_CLI_CONFORMANCE, SQL_SCC_XOPEN_CLI_VERSION1 | SQL_SCC_ISO92_CLI, fixed),
    U32_ROW(SQL_STATIC_CURSOR_ATTRIBUTES1, capabilities::otherCursorAttributes1, fixed),
    U32_ROW(SQL_STATIC_CURSOR_ATTRIBUTES2, capabilities::otherCursorAttributes2, fixed),
    U32_ROW(SQL_AGGREGATE_FUNCTIONS, 0,
            (functionList<&Info::getAggregateFunctions, aggregateFunctionNames>)),
    U32_ROW(SQL_DDL_INDEX, 0, fixed),
    // The Driver Manager's own version; the driver has none to give.
    TEXT_ROW(SQL_DM_VER, u"", fixed),
    U32_ROW(SQL_INSERT_STATEMENT, 0, fixed),
    U32_ROW(SQL_CONVERT_GUID, 0, fixed),
    TEXT_ROW(SQL_XOPEN_CLI_YEAR, u"2003", fixed),
    U32_ROW(SQL_CURSOR_SENSITIVITY, SQL_UNSPECIFIED, fixed),
    TEXT_ROW(SQL_DESCRIBE_PARAMETER, u"N", fixed),
    TEXT_ROW(SQL_CATALOG_NAME, u"N", fixed),
    TEXT_ROW(SQL_COLLATION_SEQ, u"", fixed),
    U16_ROW(SQL_MAX_IDENTIFIER_LEN, 31, fixed),
    U32_ROW(SQL_ASYNC_MODE, SQL_AM_STATEMENT, fixed),
    U32_ROW(SQL_MAX_ASYNC_CONCURRENT_STATEMENTS, 0, fixed),
};

#undef TEXT_ROW
#undef U16_ROW
#undef U32_ROW
#undef ULEN_ROW

// Derived from the array, so adding or removing a row needs no other change.
const std::size_t infoRowCount = std::size(infoRows);

const InfoRow *findInfoRow(SQLUSMALLINT type)
{
    // The rows are in type order (a test checks it); each type is matched
    // exactly, so no number can answer for another.
    const InfoRow *end = infoRows + infoRowCount;
    // lower_bound finds the first row whose type is not below the requested one. A type that falls
    // between two rows lands on the larger row, fails the equality test and gives null, which
    // GetInfo reports as out of range.
    const InfoRow *row = std::lower_bound(
        infoRows, end, type, [](const InfoRow &r, SQLUSMALLINT t) { return r.type < t; });
    return row != end && row->type == type ? row : nullptr;
}

bool answersUnconnected(SQLUSMALLINT type)
{
    // Only these four types, whose answers need no database, are answered before a connection
    // exists; GetInfo refuses every other type on an unconnected handle.
    return type == SQL_DRIVER_VER || type == SQL_ODBC_API_CONFORMANCE || type == SQL_ODBC_VER ||
           type == SQL_DRIVER_ODBC_VER;
}
