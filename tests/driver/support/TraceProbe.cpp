// Runs a short session on the driver's own exports so that a test script can
// read the trace the Java side wrote: connects with a password, fails once
// with a wrong one, and frees everything.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdio>

#include "OdbcIni.h"
#include "TestText.h"

int main()
{
    OdbcIni ini(loginDataSource("QvProbeLogin", "OsPassPhrase4711",
                                "KEY_STORE_PASSPHRASE=KeyPassPhrase4711\n"));
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env) != SQL_SUCCESS ||
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc) != SQL_SUCCESS) {
        std::fprintf(stderr, "cannot allocate handles\n");
        return 1;
    }
    WideArg demo("QvDemo"), user("someone"), password("UserPassPhrase4711"), login("QvProbeLogin");
    SQLRETURN rc = SQLConnectW(dbc, demo.get(), SQL_NTS, user.get(), SQL_NTS, password.get(), SQL_NTS);
    std::printf("connect QvDemo: %d\n", (int)rc);
    if (SQL_SUCCEEDED(rc))
        SQLDisconnect(dbc);
    // A signed option value traces as the number the application passed.
    SQLSetConnectOptionW(dbc, 12345, (SQLULEN)-1);
    rc = SQLConnectW(dbc, login.get(), SQL_NTS, nullptr, 0, nullptr, 0);
    std::printf("connect QvProbeLogin: %d\n", (int)rc);
    if (SQL_SUCCEEDED(rc))
        SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return 0;
}
