// The program that the start-up tests (JvmStartTest.cpp) run in a process of
// its own, under the environment of one case: it calls the driver's exports
// that need the Java virtual machine and prints one line per call,
// "call: <function> <return code> <SQLSTATE or -> <first message>", then
// exits with 0. Whatever the virtual machine prints stays around these lines.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdio>
#include <string>

#include "OdbcIni.h"
#include "TestText.h"

namespace {

SQLRETURN show(const char *function, SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle)
{
    SQLWCHAR state[6] = {0}, message[2048] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    bool hasRecord = handle && SQL_SUCCEEDED(SQLGetDiagRecW(type, handle, 1, state, &native,
                                                            message, 2048, &length));
    std::printf("call: %s %d %s %s\n", function, (int)rc, hasRecord ? narrow(state).c_str() : "-",
                hasRecord ? narrow(message).c_str() : "");
    std::fflush(stdout);
    return rc;
}

}  // namespace

int main()
{
    OdbcIni ini;
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    show("SQLAllocHandle(ENV)", SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env),
         SQL_HANDLE_ENV, nullptr);
    if (!env)
        return 2;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
    show("SQLAllocHandle(DBC)", SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_HANDLE_ENV, env);
    if (!dbc)
        return 2;

    WideArg dsn("QvDemo");
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (SQL_SUCCEEDED(show("SQLConnectW",
                               SQLConnectW(dbc, dsn.get(), SQL_NTS, nullptr, 0, nullptr, 0),
                               SQL_HANDLE_DBC, dbc)))
            SQLDisconnect(dbc);
    }
    WideArg connectionString("DSN=QvDemo");
    SQLWCHAR out[1024];
    SQLSMALLINT outLength = 0;
    if (SQL_SUCCEEDED(show("SQLDriverConnectW",
                           SQLDriverConnectW(dbc, nullptr, connectionString.get(), SQL_NTS, out,
                                             1024, &outLength, SQL_DRIVER_NOPROMPT),
                           SQL_HANDLE_DBC, dbc)))
        SQLDisconnect(dbc);

    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return 0;
}
