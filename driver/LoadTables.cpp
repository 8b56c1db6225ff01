// The driver's read-only tables and its global mutex are built by one static
// initialiser when the library is loaded; nothing here touches Java.
#include "LoadTables.h"

#include "Diagnostics.h"
#include "FunctionSupport.h"

namespace {

struct LoadTimeTables {
    LoadTimeTables()
    {
        initFunctionTables();
        initSqlStateTable();
    }
    Mutex globalMutex;  // closed when the library is unloaded
};

LoadTimeTables tables;

}  // namespace

Mutex &globalMutex()
{
    return tables.globalMutex;
}
