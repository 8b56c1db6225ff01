// A small ODBC application for the set-up tests, run in a process of its own
// so that each run gets its own dialog host (chosen once per process):
//
//   setup_probe config REQUEST DRIVER ATTRIBUTES [window]
//       SQLConfigDataSource of the installer library; ATTRIBUTES are items
//       separated by '|'. With "window" a parent window is given. Prints
//       "TRUE" or "FALSE", then the installer's error records.
//   setup_probe dsn NAME
//       SQLConnect to the data source. Prints the return code and the
//       diagnostic records.
//   setup_probe connect CONNECTION-STRING COMPLETION
//       SQLDriverConnect through the Driver Manager with a parent window and
//       the completion (0 to 3). Prints the return code, the out connection
//       string and the diagnostic records.
#include <sql.h>
#include <sqlext.h>
#include <odbcinst.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Stands for a parent window: unixODBC and the driver only pass it on.
int windowStandIn;

int config(int request, const char *driver, const std::string &items, bool withWindow)
{
    std::string list = items;
    for (char &c : list)
        if (c == '|')
            c = '\0';
    list += '\0';  // with the terminator, the empty item that ends the list
    const BOOL done = SQLConfigDataSource(withWindow ? (HWND)&windowStandIn : nullptr,
                                          (WORD)request, driver, list.c_str());
    std::printf("%s\n", done ? "TRUE" : "FALSE");
    for (WORD record = 1; record <= 8; ++record) {
        DWORD code = 0;
        char message[512] = {};
        WORD length = 0;
        if (SQLInstallerError(record, &code, message, sizeof message, &length) != SQL_SUCCESS)
            break;
        std::printf("installer error %lu: %s\n", (unsigned long)code, message);
    }
    return 0;
}

void printRecords(SQLSMALLINT type, SQLHANDLE handle)
{
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, record, state, &native, message,
                                         sizeof message, &length)))
            break;
        std::printf("record %s %s\n", state, message);
    }
}

// Connects with `open` on a fresh connection, then prints the records and
// disconnects.
template <class Open>
int connectWith(Open open)
{
    SQLHENV environment = nullptr;
    SQLHDBC connection = nullptr;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
    SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
    const SQLRETURN rc = open(connection);
    printRecords(SQL_HANDLE_DBC, connection);
    if (SQL_SUCCEEDED(rc))
        SQLDisconnect(connection);
    SQLFreeHandle(SQL_HANDLE_DBC, connection);
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
    return 0;
}

int connect(const char *connectionString, int completion)
{
    return connectWith([&](SQLHDBC connection) {
        SQLCHAR out[2048] = {};
        SQLSMALLINT outLength = 0;
        const SQLRETURN rc = SQLDriverConnect(connection, (SQLHWND)&windowStandIn,
                                              (SQLCHAR *)connectionString, SQL_NTS, out,
                                              sizeof out, &outLength, (SQLUSMALLINT)completion);
        std::printf("return %d\nout %s\n", (int)rc, SQL_SUCCEEDED(rc) ? (const char *)out : "");
        return rc;
    });
}

int connectToDsn(const char *name)
{
    return connectWith([&](SQLHDBC connection) {
        const SQLRETURN rc =
            SQLConnect(connection, (SQLCHAR *)name, SQL_NTS, nullptr, 0, nullptr, 0);
        std::printf("return %d\n", (int)rc);
        return rc;
    });
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "config") == 0)
        return config(std::atoi(argv[2]), argv[3], argv[4],
                      argc > 5 && std::strcmp(argv[5], "window") == 0);
    if (argc == 3 && std::strcmp(argv[1], "dsn") == 0)
        return connectToDsn(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "connect") == 0)
        return connect(argv[2], std::atoi(argv[3]));
    std::fprintf(stderr, "usage: setup_probe config REQUEST DRIVER ATTRIBUTES [window]\n"
                         "       setup_probe dsn NAME\n"
                         "       setup_probe connect CONNECTION-STRING COMPLETION\n");
    return 2;
}
