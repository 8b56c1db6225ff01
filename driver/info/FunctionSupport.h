// Which ODBC functions the driver has: the one list of its exported ODBC
// functions, and the SQLGetFunctions answers built from it.
//
// unixODBC asks SQLGetFunctions after connecting and stops calling every
// function reported missing, answering IM001 for it itself. So the answers
// come from the export list itself: a function is reported exactly when the
// driver exports it and does its work. The few exported functions whose work
// the database client cannot do are not reported, so that applications learn
// it from SQLGetFunctions rather than from a failed call.
#pragma once

#include <cstddef>

#include <sql.h>

struct DriverFunction {
    const char *exportName;  // the symbol the driver library exports
    SQLUSMALLINT id;         // its SQL_API_ number
};

// Every ODBC function the driver exports (besides these it exports
// ConfigDSNW, DllRegisterServer and DllUnregisterServer, which are not ODBC
// API functions). SQLColAttributeW and SQLColAttributesW share one id.
extern const DriverFunction driverFunctions[];
extern const std::size_t driverFunctionCount;

// Exported but not reported: procedures and privileges (called directly,
// they answer IM001), and SQLBulkOperations (HYC00).
bool isReportedFunction(SQLUSMALLINT id);

// Builds the answer tables; safe to call more than once and from any thread.
void initFunctionTables();

// The SQLGetFunctions answer for one id: SQL_API_ALL_FUNCTIONS (0) fills 100
// SQLUSMALLINT entries with SQL_TRUE or SQL_FALSE, SQL_API_ODBC3_ALL_FUNCTIONS
// (999) fills the SQL_API_ODBC3_ALL_FUNCTIONS_SIZE words of the bitmap that
// SQL_FUNC_EXISTS reads, any other id gets one SQL_TRUE or SQL_FALSE. A null
// answer pointer receives nothing.
void answerGetFunctions(SQLUSMALLINT functionId, SQLUSMALLINT *supported);
