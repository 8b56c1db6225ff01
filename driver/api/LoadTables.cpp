// The driver's read-only tables and its global mutex are built by one static
// initialiser when the library is loaded; nothing here touches Java.
#include "api/LoadTables.h"

#include "convert/PowersOfTen.h"
#include "diag/Diagnostics.h"
#include "info/FunctionSupport.h"

namespace {

// Members are built in declaration order: the function tables, the powers
// of ten, the global mutex, then the SQLSTATE buckets.
struct LoadTimeTables {
    bool functionTablesBuilt = (initFunctionTables(), true);
    bool powersOfTenBuilt = (initPowersOfTen(), true);
    Mutex globalMutex;  // closed when the library is unloaded
    bool sqlStateTableBuilt = (initSqlStateTable(), true);
};

LoadTimeTables tables;

}  // namespace

Mutex &globalMutex()
{
    return tables.globalMutex;
}
