// One first connect of a process through unixODBC to the demo database, as
// bench/connect-bench runs it in fresh processes. "first" times SQLConnect
// alone (the Java virtual machine starts inside it) and prints its seconds.
// "parts" starts the machine through the bridge first, as the driver's
// connect would, then connects, and prints "jvm before-client client
// creation after-client" in seconds: the machine's start, the driver's work
// before the client's connect (the Driver Manager loading the driver, the
// client's classes found), the client's connect (read from the stand-in's
// marks), the demo database's creation within it, and the driver's work
// after it.
// Usage: connect_bench <dsn> first|parts
#include <jni.h>
#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "Environment.h"

namespace {

double now()
{
    // CLOCK_MONOTONIC, as Java's System.nanoTime
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool connect(const char *dsn)
{
    SQLHENV environment;
    SQLHDBC connection;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
    SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
    SQLRETURN code = SQLConnect(connection, (SQLCHAR *)dsn, SQL_NTS, nullptr, 0, nullptr, 0);
    if (!SQL_SUCCEEDED(code)) {
        SQLCHAR state[6] = {0}, message[512] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLGetDiagRec(SQL_HANDLE_DBC, connection, 1, state, &native, message, sizeof message, &length);
        std::fprintf(stderr, "SQLConnect failed: %s %s\n", state, message);
        return false;
    }
    return true;  // left connected: the process ends here
}

// A static long of the stand-in's class, in seconds.
double standInSeconds(JNIEnv *env, const char *className, const char *field)
{
    jclass type = env->FindClass(className);
    jfieldID id = type ? env->GetStaticFieldID(type, field, "J") : nullptr;
    if (!id) {
        env->ExceptionDescribe();
        std::fprintf(stderr, "no %s.%s in the client\n", className, field);
        return 0;
    }
    return (double)env->GetStaticLongField(type, id) / 1e9;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3 || (std::strcmp(argv[2], "first") != 0 && std::strcmp(argv[2], "parts") != 0)) {
        std::fprintf(stderr, "usage: %s <dsn> first|parts\n", argv[0]);
        return 2;
    }
    if (std::strcmp(argv[2], "first") == 0) {
        double start = now();
        if (!connect(argv[1]))
            return 1;
        std::printf("%f\n", now() - start);
        return 0;
    }
    double start = now();
    JNIEnv *env = nullptr;
    try {
        env = Environment::getEnvironment();
    } catch (const char *failure) {
        std::fprintf(stderr, "the Java virtual machine did not start: %s\n", failure);
        return 1;
    }
    double started = now();
    if (!connect(argv[1]))
        return 1;
    double connected = now();
    double clientStart = standInSeconds(env, "com/orvex/qv/dbc/odbc/ODBC_Connection", "createStarted");
    double clientEnd = standInSeconds(env, "com/orvex/qv/dbc/odbc/ODBC_Connection", "createEnded");
    double creation = standInSeconds(env, "com/orvex/qv/dbc/odbc/DemoDatabase", "creationNanos");
    std::printf("%f %f %f %f %f\n", started - start, clientStart - started, clientEnd - clientStart,
                creation, connected - clientEnd);
    return 0;
}
