/*
 * Holds the list of exported ODBC function names with their ids, and turns it into the two answer
 * forms of SQLGetFunctions. On first use a function-local static builds both forms from the list,
 * skipping ids that isReportedFunction rejects. One form is a 100-entry SQL_TRUE/SQL_FALSE array
 * for the low ids; the other is the ODBC 3 bitmap of 16-bit words. answerGetFunctions copies one
 * form into the caller's buffer or tests a single bit, and initFunctionTables only chooses when
 * the build happens. Nothing writes to the tables after they are built.
 */
#include "info/FunctionSupport.h"

#include <algorithm>
#include <iterator>

#include <sqlext.h>

// In the order of their names, as the driver exports them.
const DriverFunction driverFunctions[] = {
    {"SQLAllocConnect", SQL_API_SQLALLOCCONNECT},
    {"SQLAllocEnv", SQL_API_SQLALLOCENV},
    {"SQLAllocHandle", SQL_API_SQLALLOCHANDLE},
    {"SQLAllocStmt", SQL_API_SQLALLOCSTMT},
    {"SQLBindCol", SQL_API_SQLBINDCOL},
    {"SQLBindParameter", SQL_API_SQLBINDPARAMETER},
    {"SQLBrowseConnectW", SQL_API_SQLBROWSECONNECT},
    {"SQLBulkOperations", SQL_API_SQLBULKOPERATIONS},
    {"SQLCancel", SQL_API_SQLCANCEL},
    {"SQLCloseCursor", SQL_API_SQLCLOSECURSOR},
    {"SQLColAttributeW", SQL_API_SQLCOLATTRIBUTE},
    {"SQLColAttributesW", SQL_API_SQLCOLATTRIBUTES},
    {"SQLColumnPrivilegesW", SQL_API_SQLCOLUMNPRIVILEGES},
    {"SQLColumnsW", SQL_API_SQLCOLUMNS},
    {"SQLConnectW", SQL_API_SQLCONNECT},
    {"SQLCopyDesc", SQL_API_SQLCOPYDESC},
    {"SQLDataSourcesW", SQL_API_SQLDATASOURCES},
    {"SQLDescribeColW", SQL_API_SQLDESCRIBECOL},
    {"SQLDescribeParam", SQL_API_SQLDESCRIBEPARAM},
    {"SQLDisconnect", SQL_API_SQLDISCONNECT},
    {"SQLDriverConnectW", SQL_API_SQLDRIVERCONNECT},
    {"SQLDriversW", SQL_API_SQLDRIVERS},
    {"SQLEndTran", SQL_API_SQLENDTRAN},
    {"SQLErrorW", SQL_API_SQLERROR},
    {"SQLExecDirectW", SQL_API_SQLEXECDIRECT},
    {"SQLExecute", SQL_API_SQLEXECUTE},
    {"SQLExtendedFetch", SQL_API_SQLEXTENDEDFETCH},
    {"SQLFetch", SQL_API_SQLFETCH},
    {"SQLFetchScroll", SQL_API_SQLFETCHSCROLL},
    {"SQLForeignKeysW", SQL_API_SQLFOREIGNKEYS},
    {"SQLFreeConnect", SQL_API_SQLFREECONNECT},
    {"SQLFreeEnv", SQL_API_SQLFREEENV},
    {"SQLFreeHandle", SQL_API_SQLFREEHANDLE},
    {"SQLFreeStmt", SQL_API_SQLFREESTMT},
    {"SQLGetConnectAttrW", SQL_API_SQLGETCONNECTATTR},
    {"SQLGetConnectOptionW", SQL_API_SQLGETCONNECTOPTION},
    {"SQLGetCursorNameW", SQL_API_SQLGETCURSORNAME},
    {"SQLGetData", SQL_API_SQLGETDATA},
    {"SQLGetDescFieldW", SQL_API_SQLGETDESCFIELD},
    {"SQLGetDescRecW", SQL_API_SQLGETDESCREC},
    {"SQLGetDiagFieldW", SQL_API_SQLGETDIAGFIELD},
    {"SQLGetDiagRecW", SQL_API_SQLGETDIAGREC},
    {"SQLGetEnvAttr", SQL_API_SQLGETENVATTR},
    {"SQLGetFunctions", SQL_API_SQLGETFUNCTIONS},
    {"SQLGetInfoW", SQL_API_SQLGETINFO},
    {"SQLGetStmtAttrW", SQL_API_SQLGETSTMTATTR},
    {"SQLGetStmtOption", SQL_API_SQLGETSTMTOPTION},
    {"SQLGetTypeInfoW", SQL_API_SQLGETTYPEINFO},
    {"SQLMoreResults", SQL_API_SQLMORERESULTS},
    {"SQLNativeSqlW", SQL_API_SQLNATIVESQL},
    {"SQLNumParams", SQL_API_SQLNUMPARAMS},
    {"SQLNumResultCols", SQL_API_SQLNUMRESULTCOLS},
    {"SQLParamData", SQL_API_SQLPARAMDATA},
    {"SQLParamOptions", SQL_API_SQLPARAMOPTIONS},
    {"SQLPrepareW", SQL_API_SQLPREPARE},
    {"SQLPrimaryKeysW", SQL_API_SQLPRIMARYKEYS},
    {"SQLProcedureColumnsW", SQL_API_SQLPROCEDURECOLUMNS},
    {"SQLProceduresW", SQL_API_SQLPROCEDURES},
    {"SQLPutData", SQL_API_SQLPUTDATA},
    {"SQLRowCount", SQL_API_SQLROWCOUNT},
    {"SQLSetConnectAttrW", SQL_API_SQLSETCONNECTATTR},
    {"SQLSetConnectOptionW", SQL_API_SQLSETCONNECTOPTION},
    {"SQLSetCursorNameW", SQL_API_SQLSETCURSORNAME},
    {"SQLSetDescFieldW", SQL_API_SQLSETDESCFIELD},
    {"SQLSetDescRec", SQL_API_SQLSETDESCREC},
    {"SQLSetEnvAttr", SQL_API_SQLSETENVATTR},
    {"SQLSetParam", SQL_API_SQLSETPARAM},
    {"SQLSetPos", SQL_API_SQLSETPOS},
    {"SQLSetScrollOptions", SQL_API_SQLSETSCROLLOPTIONS},
    {"SQLSetStmtAttrW", SQL_API_SQLSETSTMTATTR},
    {"SQLSetStmtOption", SQL_API_SQLSETSTMTOPTION},
    {"SQLSpecialColumnsW", SQL_API_SQLSPECIALCOLUMNS},
    {"SQLStatisticsW", SQL_API_SQLSTATISTICS},
    {"SQLTablePrivilegesW", SQL_API_SQLTABLEPRIVILEGES},
    {"SQLTablesW", SQL_API_SQLTABLES},
    {"SQLTransact", SQL_API_SQLTRANSACT},
};
// The count comes from the array's size, so adding an entry to driverFunctions needs no other
// change.
const std::size_t driverFunctionCount = sizeof driverFunctions / sizeof driverFunctions[0];

namespace {

// The database client has no procedures or privileges to list; its cursors
// are read-only and fetch forward only, so there are no bulk operations.
constexpr SQLUSMALLINT unreportedFunctions[] = {
    SQL_API_SQLBULKOPERATIONS,   SQL_API_SQLCOLUMNPRIVILEGES, SQL_API_SQLPROCEDURECOLUMNS,
    SQL_API_SQLPROCEDURES,       SQL_API_SQLTABLEPRIVILEGES,
};

}  // namespace

// This is a linear search of the five unreported ids. Any id not on that list counts as reported,
// even one the driver does not export, so the result means something only for ids taken from
// driverFunctions.
bool isReportedFunction(SQLUSMALLINT id)
{
    return std::find(std::begin(unreportedFunctions), std::end(unreportedFunctions), id) ==
           std::end(unreportedFunctions);
}

namespace {

// Ids below this have an entry in the SQL_API_ALL_FUNCTIONS answer.
constexpr std::size_t odbc2TableSize = 100;
// The bitmap's words hold the ids below this.
constexpr unsigned bitmapIds = SQL_API_ODBC3_ALL_FUNCTIONS_SIZE * 16;

// Both answer forms, filled once by the constructor and only read afterwards. The = {}
// initialisers make every id the constructor skips read as SQL_FALSE or as a clear bit.
struct AnswerTables {
    // Indexed directly by id, and only ids below 100 have a slot, so an id such as
    // SQL_API_SQLALLOCHANDLE (1001) shows up only in the bitmap.
    SQLUSMALLINT functionsExist[odbc2TableSize] = {};
    // Bit (id & 0xF) of word (id >> 4) is set for a reported id; for example, 1001 goes to word
    // 62, bit 9.
    SQLUSMALLINT functionsBitmap[SQL_API_ODBC3_ALL_FUNCTIONS_SIZE] = {};

    AnswerTables()
    {
        // An id that appears twice in the list sets the same slot and bit again, which changes
        // nothing.
        for (std::size_t i = 0; i < driverFunctionCount; ++i) {
            const SQLUSMALLINT id = driverFunctions[i].id;
            if (!isReportedFunction(id))
                continue;
            if (id < odbc2TableSize)
                functionsExist[id] = SQL_TRUE;
            // The word index is not checked here, so this step relies on every listed id being
            // below bitmapIds.
            functionsBitmap[id >> 4] |= static_cast<SQLUSMALLINT>(1u << (id & 0xF));
        }
    }

    // The bound is checked first: ids at or above 4000 (250 words of 16 bits) would read past the
    // bitmap, so they are answered as unsupported.
    bool has(SQLUSMALLINT id) const
    {
        return id < bitmapIds && (functionsBitmap[id >> 4] & (1u << (id & 0xF))) != 0;
    }
};

// As a function-local static, the tables are built on the first call, and C++ constructs them once
// even when several threads make that first call together.
const AnswerTables &tables()
{
    static const AnswerTables built;
    return built;
}

}  // namespace

void initFunctionTables()
{
    // Called only so that the tables get built.
    tables();
}

void answerGetFunctions(SQLUSMALLINT functionId, SQLUSMALLINT *supported)
{
    // A null buffer is skipped silently, with no diagnostic.
    if (!supported)
        return;
    const AnswerTables &answers = tables();
    switch (functionId) {
    case SQL_API_ALL_FUNCTIONS:
        // Writes all 100 entries, so the caller's buffer must hold at least 100 SQLUSMALLINT
        // values.
        std::copy(std::begin(answers.functionsExist), std::end(answers.functionsExist), supported);
        break;
    case SQL_API_ODBC3_ALL_FUNCTIONS:
        // Writes the whole bitmap; SQL_FUNC_EXISTS then reads the same word and bit layout that
        // has() uses.
        std::copy(std::begin(answers.functionsBitmap), std::end(answers.functionsBitmap), supported);
        break;
    default:
        *supported = answers.has(functionId) ? SQL_TRUE : SQL_FALSE;
        break;
    }
}
