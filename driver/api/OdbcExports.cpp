// The driver's ODBC API. Every entry point is a thin wrapper: trace the call,
// take the lock that guards the handle's family, call the handle's method,
// release the lock. Text-taking functions exist in their wide form only.
// Nothing here calls another exported function: shared steps are workers.

// The ODBC declarations made here are the library's exports.
#pragma GCC visibility push(default)
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>
#pragma GCC visibility pop

#include <functional>
#include <new>
#include <utility>

#include "api/LoadTables.h"
#include "handles/OdbcConnection.h"
#include "handles/OdbcDesc.h"
#include "handles/OdbcEnv.h"
#include "handles/OdbcStatement.h"
#include "support/Trace.h"

namespace {

// Locks. Applications call the driver from many threads at once (a pool of
// workers sharing one connection, a watchdog cancelling a query), and the
// Driver Manager serialises little of it, so the driver keeps its own rules:
// - A connection's mutex guards the connection, its statements and its
//   descriptors, their diagnostics included. Every call on any of them runs
//   under it, connected or not: a call that decided to lock only after
//   looking at the connection could run after SQLDisconnect finished, and
//   calls on an unconnected handle could free what another was reading.
//   Whether the connection is connected is read again under the mutex by
//   every call that needs the Java connection (08003 otherwise).
// - An environment's mutex guards its list of connections, its attributes,
//   listings and diagnostics. It is never taken while a connection's mutex
//   is held, nor the other way round: a query running for minutes on one
//   connection must not hold up allocating, connecting or freeing the
//   environment's other connections.
// - Two connections are locked together only by SQLCopyDesc, lower address
//   first, so that two copies in opposite directions cannot deadlock.
// - SQLCancel waits for no lock: it exists to reach a statement whose
//   connection is busy.

// Holds the given mutex (none when null) for the life of the guard.
class HeldLock {
public:
    // Takes the mutex at once, so that it is held for the whole scope. Early returns in onHandle
    // and SQLCopyDesc release it through the destructor. A null mutex makes the guard do nothing,
    // which SQLCopyDesc relies on when there is no second connection to lock.
    explicit HeldLock(Mutex *mutex) : held(mutex)
    {
        // The null test lets callers pass mutexOf of a handle whose connection pointer is null
        // without branching themselves.
        if (held)
            held->lock();
    }
    // When two guards are stacked, as in SQLCopyDesc, destruction runs in reverse order, so the
    // second connection's mutex is released before the first.
    ~HeldLock()
    {
        // Mirrors the constructor: a guard that locked nothing unlocks nothing.
        if (held)
            held->unlock();
    }
    // Copying is deleted because two guards over one pointer would unlock the same mutex twice.
    HeldLock(const HeldLock &) = delete;
    // Assignment is deleted for the same reason: the overwritten guard's mutex would never be
    // released.
    HeldLock &operator=(const HeldLock &) = delete;

private:
    // Set once at construction and never changed, so the destructor unlocks exactly what the
    // constructor locked.
    Mutex *held;  // null: nothing to lock
};

// Turns a possibly null connection into its mutex or null. Statements, descriptors and SQLCopyDesc
// reach their lock through it.
Mutex *mutexOf(OdbcConnection *connection) { return connection ? &connection->mutex : nullptr; }

// The lock that guards a handle: its connection's, or an environment's own.
Mutex *guardOf(OdbcEnv &environment) { return &environment.mutex; }
// A connection is guarded by its own mutex, the one its statements and descriptors share.
Mutex *guardOf(OdbcConnection &connection) { return &connection.mutex; }
// A statement has no mutex of its own. Two statements of one connection are therefore serialised,
// while statements of different connections can run in parallel.
Mutex *guardOf(OdbcStatement &statement) { return mutexOf(statement.connection); }
// A descriptor locks its connection's mutex. A null connection pointer yields no mutex, and
// HeldLock then locks nothing.
Mutex *guardOf(OdbcDesc &descriptor) { return mutexOf(descriptor.connection); }

// Handle methods record their own failures; this guards the few steps of an
// entry point outside them (making or freeing a handle), so that nothing ever
// leaves the driver as an exception. The failure is recorded on the handle
// when there is one.
template <class Work>
SQLRETURN guardEntry(OdbcObject *handle, Work &&work)
{
    // Catches everything, including std::bad_alloc from the new in allocHandle, so that each entry
    // point returns an SQLRETURN.
    try {
        // On the normal path the work's own return code passes through untouched.
        return work();
    } catch (...) {
        // With a handle, recordCaughtException puts the failure on it, where SQLGetDiagRec can
        // read it. Environment allocation passes null because no handle exists yet.
        if (handle)
            return handle->recordCaughtException();
        // Without a handle the failure can only be traced and answered as SQL_ERROR.
        return OdbcObject::traceReturn(SQL_ERROR);
    }
}

// Every entry point on a handle: a pointer that is no live handle of the
// class (null, freed, another kind, or no handle of the driver's at all)
// answers SQL_INVALID_HANDLE before anything is read through it; the method
// runs under the lock that guards the handle. The mark is read again under
// the lock: another thread may have freed the handle while this one waited.
template <class Handle, class Work>
SQLRETURN onHandle(SQLHANDLE handle, Work &&work)
{
    // This first lookup happens before any lock, because guardOf has to read through the object to
    // find the mutex. Reading through a bogus pointer is what this check prevents.
    Handle *object = handleOf<Handle>(handle);
    // Rejected here, nothing has been dereferenced and no lock was taken.
    if (!object)
        return SQL_INVALID_HANDLE;
    // For a statement or descriptor, guardOf reads its connection field to pick the connection's
    // mutex. The guard holds that mutex until onHandle returns.
    HeldLock lock(guardOf(*object));
    // The same lookup is repeated under the lock, because a thread that freed the handle while
    // this one waited has already removed its mark.
    if (!handleOf<Handle>(handle))
        return SQL_INVALID_HANDLE;
    // The object found by the first lookup is reused. The lambda adapts work, which takes the
    // handle by reference, to guardEntry's argumentless call, and exceptions are recorded on this
    // handle.
    return guardEntry(object, [&] { return work(*object); });
}

// A statement, descriptor or connection entry point: the owning connection
// is locked around the method.
template <class Work>
SQLRETURN onStatement(SQLHSTMT handle, Work &&work)
{
    // Statement calls that need no live connection use this, for example binding, attributes,
    // cursor names and the catalog functions.
    return onHandle<OdbcStatement>(handle, work);
}

// A statement entry point that reaches the database or what it answered:
// once the connection is closed there is nothing left to reach.
template <class Work>
SQLRETURN onConnectedStatement(SQLHSTMT handle, Work &&work)
{
    // Runs inside onStatement, so the connection's mutex is already held when the connected state
    // is read. A concurrent SQLDisconnect cannot slip in between the check and the work.
    return onStatement(handle, [&](OdbcStatement &statement) {
        // A statement of a closed connection gets 08003 posted on the statement itself, so the
        // application reads it through the statement handle.
        if (!statement.connection->isConnected())
            return statement.run(
                [&] { return statement.postError(diag::ConnectionDoesNotExist); });
        // Still under the connection's mutex: the work runs with the connection known to be open
        // for its whole length.
        return work(statement);
    });
}

// Connection calls that are valid whether connected or not, such as connecting, attributes,
// information and SQLGetFunctions, go through this.
template <class Work>
SQLRETURN onConnection(SQLHDBC handle, Work &&work)
{
    // Locks the connection's own mutex around the method.
    return onHandle<OdbcConnection>(handle, work);
}

// A connection entry point that needs an open connection: a closed one
// makes no statements or descriptors and has no transaction to end.
template <class Work>
SQLRETURN onOpenConnection(SQLHDBC handle, Work &&work)
{
    // Same pattern as onConnectedStatement, one level up: the connected state is read under the
    // connection's mutex.
    return onConnection(handle, [&](OdbcConnection &connection) {
        // A closed connection answers 08003 on the connection handle, and the work never runs.
        if (!connection.isConnected())
            return connection.run(
                [&] { return connection.postError(diag::ConnectionDoesNotExist); });
        // The work runs only with the connection open and still locked.
        return work(connection);
    });
}

// A descriptor call locks the owning connection's mutex, as guardOf for descriptors chooses.
template <class Work>
SQLRETURN onDescriptor(SQLHDESC handle, Work &&work)
{
    // Forwards to onHandle with the descriptor class, so a handle of any other kind is rejected.
    return onHandle<OdbcDesc>(handle, work);
}

// An environment call locks the environment's own mutex. Per the rules above, no connection's
// mutex is held at the same time.
template <class Work>
SQLRETURN onEnvironment(SQLHENV handle, Work &&work)
{
    // Forwards to onHandle with the environment class.
    return onHandle<OdbcEnv>(handle, work);
}

// The diagnostic functions name the handle's type: a handle of another kind
// is as invalid as no handle.
template <class Work>
SQLRETURN onHandleOfType(SQLSMALLINT handleType, SQLHANDLE handle, Work &&work)
{
    // The handle is checked against the declared type. A statement handle passed with
    // SQL_HANDLE_DBC fails the connection lookup and answers SQL_INVALID_HANDLE.
    switch (handleType) {
    case SQL_HANDLE_ENV: return onEnvironment(handle, work);
    case SQL_HANDLE_DBC: return onConnection(handle, work);
    case SQL_HANDLE_STMT: return onStatement(handle, work);
    case SQL_HANDLE_DESC: return onDescriptor(handle, work);
    // An unknown type code answers SQL_INVALID_HANDLE without reading the handle at all.
    default: return SQL_INVALID_HANDLE;
    }
}

// The one allocation path behind SQLAllocHandle and the three ODBC 2 allocators, so all of them
// validate and lock alike.
SQLRETURN allocHandle(SQLSMALLINT handleType, SQLHANDLE inputHandle, SQLHANDLE *outputHandle)
{
    // Tracing is set up on each allocation, before this call's own trace line is written.
    initTraceFlags();
    traceFlow(u"->SQLAllocHandle type=%d", (int)handleType);
    // With nowhere to write a handle, the call ends before anything is allocated.
    if (!outputHandle)
        return OdbcObject::traceReturn(SQL_ERROR);
    *outputHandle = nullptr;
    switch (handleType) {
    // Environment creation is the only step under the global mutex from LoadTables, which guards
    // the making of environments.
    case SQL_HANDLE_ENV: {
        // Taken before the parent check, so even a refused request serialises with other
        // environment allocations.
        MutexLock lock(globalMutex());
        // An environment has no parent, so a non-null input handle is refused.
        if (inputHandle)
            return SQL_ERROR;
        // guardEntry gets null because there is no handle yet to record a failure on. A failed new
        // becomes a traced SQL_ERROR and the output stays null.
        return guardEntry(nullptr, [&] {
            *outputHandle = new OdbcEnv;
            return OdbcObject::traceReturn(SQL_SUCCESS);
        });
    }
    // A connection is made by its environment under the environment's mutex, which guards its list
    // of connections.
    case SQL_HANDLE_DBC:
        // A non-environment input handle answers SQL_INVALID_HANDLE through onEnvironment.
        return onEnvironment(inputHandle, [&](OdbcEnv &environment) {
            return environment.allocHandle(handleType, outputHandle);
        });
    // Statements and descriptors share one path: both are made by their connection.
    case SQL_HANDLE_STMT:
    case SQL_HANDLE_DESC:
        // A closed connection refuses to allocate with 08003, so no statement or descriptor ever
        // belongs to a connection that was not open when it was made.
        return onOpenConnection(inputHandle, [&](OdbcConnection &connection) {
            return connection.allocHandle(handleType, outputHandle);
        });
    default:
        // An unknown handle type is traced and answered as SQL_ERROR, with the output left null.
        return OdbcObject::traceReturn(SQL_ERROR);
    }
}

// Shared by SQLFreeHandle for statements and SQLFreeStmt with SQL_DROP, so both paths free under
// the same lock.
SQLRETURN freeStatement(SQLHSTMT handle)
{
    // The lock held around the deletion is the connection's mutex, not part of the statement.
    // Releasing it after the statement is gone is still valid.
    return onStatement(handle, [](OdbcStatement &statement) {
        // Nothing reads the statement after this; the lambda returns only a code.
        delete &statement;
        return OdbcObject::traceReturn(SQL_SUCCESS);
    });
}

// The one freeing path behind SQLFreeHandle and the ODBC 2 free functions.
SQLRETURN freeHandle(SQLSMALLINT handleType, SQLHANDLE handle)
{
    traceFlow(u"->SQLFreeHandle type=%d", (int)handleType);
    switch (handleType) {
    case SQL_HANDLE_ENV: {
        // A null environment handle is answered with success without doing anything.
        if (!handle)
            return OdbcObject::traceReturn(SQL_SUCCESS);
        // Looked up before locking because the mutex lives inside the environment itself.
        OdbcEnv *environment = handleOf<OdbcEnv>(handle);
        if (!environment)
            return SQL_INVALID_HANDLE;
        {
            // Its connections are the application's to free first; freeing
            // it under them would leave them without their environment.
            MutexLock lock(environment->mutex);
            // The check runs under the environment's mutex, so it sees the connection list as
            // allocations and frees leave it.
            if (environment->hasConnections())
                return environment->run(
                    [&] { return environment->postError(diag::FunctionSequence); });
        }
        // The deletion is outside the lock's scope. The mutex is a member of the environment, and
        // a guard still holding it would unlock destroyed memory.
        delete environment;
        return OdbcObject::traceReturn(SQL_SUCCESS);
    }
    case SQL_HANDLE_DBC: {
        // Validated once here. onConnection below validates again under the connection's own lock.
        OdbcConnection *connection = handleOf<OdbcConnection>(handle);
        if (!connection)
            return SQL_INVALID_HANDLE;
        // Its own work under its own lock, then off the environment's list
        // under the environment's: never both locks at once.
        SQLRETURN released = onConnection(handle, [](OdbcConnection &c) {
            // release runs under the connection's lock.
            c.release();
            return SQL_SUCCESS;
        });
        // Any other result from the release still goes on to detach and delete; only a vanished
        // handle stops the free.
        if (released == SQL_INVALID_HANDLE)
            return SQL_INVALID_HANDLE;  // freed by another thread meanwhile
        // Only the environment's mutex is held from here on, never together with the connection's,
        // as the lock rules require.
        if (OdbcEnv *environment = connection->getEnvironment()) {
            MutexLock lock(environment->mutex);
            // The connection leaves the list that freeHandle for environments checks before
            // allowing an environment to be freed.
            environment->removeConnection(connection);
            // The connection is detached from its environment while that environment's lock is
            // still held.
            connection->detachEnvironment();
        }
        // Deleted with no lock held: the connection's mutex is its own member.
        delete connection;
        return OdbcObject::traceReturn(SQL_SUCCESS);
    }
    case SQL_HANDLE_STMT:
        // Statements free through the same worker as SQLFreeStmt with SQL_DROP.
        return freeStatement(handle);
    case SQL_HANDLE_DESC:
        // Descriptor freeing runs under the owning connection's mutex, like every descriptor call.
        return onDescriptor(handle, [](OdbcDesc &descriptor) {
            // A statement's own descriptors go with their statement. Freeing
            // one the application allocated sends the statements that use it
            // back to their own.
            if (descriptor.kind != OdbcDesc::applicationKind)
                return descriptor.run(
                    [&] { return descriptor.postError(diag::ImplicitDescriptorUse); });
            // Only a descriptor of application kind reaches this delete.
            delete &descriptor;
            return OdbcObject::traceReturn(SQL_SUCCESS);
        });
    default:
        // Unlike allocation, an unknown type here answers SQL_INVALID_HANDLE.
        return OdbcObject::traceReturn(SQL_INVALID_HANDLE);
    }
}

// Shared by SQLEndTran and SQLTransact for the environment case.
SQLRETURN endTransactionOfEnvironment(SQLHENV handle, SQLSMALLINT completionType)
{
    // Only the environment's mutex is taken here. Whatever sqlEndTran does for the connections
    // happens inside that method.
    return onEnvironment(handle, [&](OdbcEnv &environment) {
        return environment.sqlEndTran(completionType);
    });
}

// Shared by SQLEndTran and SQLTransact for the connection case.
SQLRETURN endTransactionOfConnection(SQLHDBC handle, SQLSMALLINT completionType)
{
    // A closed connection has no transaction, so it answers 08003 before sqlEndTran runs.
    return onOpenConnection(handle, [&](OdbcConnection &connection) {
        return connection.sqlEndTran(completionType);
    });
}

}  // namespace

extern "C" {

// --- handles ----------------------------------------------------------------

SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT HandleType, SQLHANDLE InputHandle,
                                 SQLHANDLE *OutputHandle)
{
    // The ODBC 3 allocator; the worker writes its own trace line.
    return allocHandle(HandleType, InputHandle, OutputHandle);
}

SQLRETURN SQL_API SQLAllocEnv(SQLHENV *EnvironmentHandle)
{
    traceFlow(u"->SQLAllocEnv");
    // ODBC 2 alias. The trace shows the alias name, then the worker's SQLAllocHandle line.
    return allocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, EnvironmentHandle);
}

SQLRETURN SQL_API SQLAllocConnect(SQLHENV EnvironmentHandle, SQLHDBC *ConnectionHandle)
{
    traceFlow(u"->SQLAllocConnect");
    // ODBC 2 alias that takes the environment-to-connection path.
    return allocHandle(SQL_HANDLE_DBC, EnvironmentHandle, ConnectionHandle);
}

SQLRETURN SQL_API SQLAllocStmt(SQLHDBC ConnectionHandle, SQLHSTMT *StatementHandle)
{
    traceFlow(u"->SQLAllocStmt");
    // ODBC 2 alias that takes the connection path, so it also needs an open connection.
    return allocHandle(SQL_HANDLE_STMT, ConnectionHandle, StatementHandle);
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT HandleType, SQLHANDLE Handle)
{
    // The ODBC 3 free function; all validation and locking happen in the worker.
    return freeHandle(HandleType, Handle);
}

SQLRETURN SQL_API SQLFreeEnv(SQLHENV EnvironmentHandle)
{
    traceFlow(u"->SQLFreeEnv");
    // ODBC 2 alias; a null handle gets the same immediate success as in SQLFreeHandle.
    return freeHandle(SQL_HANDLE_ENV, EnvironmentHandle);
}

SQLRETURN SQL_API SQLFreeConnect(SQLHDBC ConnectionHandle)
{
    traceFlow(u"->SQLFreeconnect");
    // ODBC 2 alias that takes the two-step, two-lock path for connections.
    return freeHandle(SQL_HANDLE_DBC, ConnectionHandle);
}

// SQLFreeStmt covers two kinds of work: SQL_DROP frees the handle, and the other options keep it.
SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT StatementHandle, SQLUSMALLINT Option)
{
    traceFlow(u"->SQLFreeStmt option=%d", (int)Option);
    // SQL_DROP destroys the handle, so it goes through the shared freeing worker rather than the
    // statement method.
    if (Option == SQL_DROP)
        return freeStatement(StatementHandle);
    // The remaining options leave the statement alive and are handled by the statement's own
    // method under the connection's mutex.
    return onStatement(StatementHandle, [&](OdbcStatement &s) { return s.sqlFreeStmt(Option); });
}

// --- environment ------------------------------------------------------------

SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV EnvironmentHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                SQLINTEGER BufferLength, SQLINTEGER *StringLength)
{
    traceFlow(u"->SQLGetEnvAttr attr=%d", (int)Attribute);
    // The environment's attribute reads happen under its own mutex, which guards its attributes.
    return onEnvironment(EnvironmentHandle, [&](OdbcEnv &e) {
        return e.sqlGetEnvAttr(Attribute, Value, BufferLength, StringLength);
    });
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV EnvironmentHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                SQLINTEGER StringLength)
{
    traceFlow(u"->SQLSetEnvAttr attr=%d", (int)Attribute);
    // Attribute changes are serialised with allocation of the environment's connections, which
    // holds the same mutex.
    return onEnvironment(EnvironmentHandle, [&](OdbcEnv &e) {
        return e.sqlSetEnvAttr(Attribute, Value, StringLength);
    });
}

SQLRETURN SQL_API SQLDataSourcesW(SQLHENV henv, SQLUSMALLINT fDirection, SQLWCHAR *szDSN,
                                  SQLSMALLINT cbDSNMax, SQLSMALLINT *pcbDSN,
                                  SQLWCHAR *szDescription, SQLSMALLINT cbDescriptionMax,
                                  SQLSMALLINT *pcbDescription)
{
    traceFlow(u"->SQLDataSources");
    // Data-source listings are guarded by the environment's mutex, per the lock rules.
    return onEnvironment(henv, [&](OdbcEnv &e) {
        return e.sqlDataSources(fDirection, szDSN, cbDSNMax, pcbDSN, szDescription,
                                cbDescriptionMax, pcbDescription);
    });
}

SQLRETURN SQL_API SQLDriversW(SQLHENV henv, SQLUSMALLINT fDirection, SQLWCHAR *szDriverDesc,
                              SQLSMALLINT cbDriverDescMax, SQLSMALLINT *pcbDriverDesc,
                              SQLWCHAR *szDriverAttributes, SQLSMALLINT cbDrvrAttrMax,
                              SQLSMALLINT *pcbDrvrAttr)
{
    traceFlow(u"->SQLDrivers");
    // Driver listings are likewise serialised with other calls on the same environment.
    return onEnvironment(henv, [&](OdbcEnv &e) {
        return e.sqlDrivers(fDirection, szDriverDesc, cbDriverDescMax, pcbDriverDesc,
                            szDriverAttributes, cbDrvrAttrMax, pcbDrvrAttr);
    });
}

// Only environment and connection handles end transactions.
SQLRETURN SQL_API SQLEndTran(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT CompletionType)
{
    traceFlow(u"->SQLEndTran");
    // Any other handle type, such as a statement or descriptor, answers SQL_INVALID_HANDLE.
    switch (HandleType) {
    case SQL_HANDLE_ENV: return endTransactionOfEnvironment(Handle, CompletionType);
    case SQL_HANDLE_DBC: return endTransactionOfConnection(Handle, CompletionType);
    default: return SQL_INVALID_HANDLE;
    }
}

// ODBC 2 form: a non-null environment handle wins. With both handles null, the connection path
// gets null and answers SQL_INVALID_HANDLE.
SQLRETURN SQL_API SQLTransact(SQLHENV EnvironmentHandle, SQLHDBC ConnectionHandle,
                              SQLUSMALLINT CompletionType)
{
    traceFlow(u"->SQLTransact");
    // A non-null environment handle is used even if a connection handle is also passed.
    if (EnvironmentHandle)
        return endTransactionOfEnvironment(EnvironmentHandle, CompletionType);
    // Reached with a null environment handle: the connection is used, so a connection that is not
    // open answers 08003.
    return endTransactionOfConnection(ConnectionHandle, CompletionType);
}

// --- diagnostics ------------------------------------------------------------

SQLRETURN SQL_API SQLErrorW(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, SQLWCHAR *szSqlState,
                            SQLINTEGER *pfNativeError, SQLWCHAR *szErrorMsg,
                            SQLSMALLINT cbErrorMsgMax, SQLSMALLINT *pcbErrorMsg)
{
    traceFlow(u"->SQLError");
    // The same callback serves all three handle kinds, since each is an OdbcObject.
    auto answer = [&](OdbcObject &handle) {
        return handle.sqlError(szSqlState, pfNativeError, szErrorMsg, cbErrorMsgMax, pcbErrorMsg);
    };
    // The most specific non-null handle is read. Called with an environment and a connection but
    // no statement, the connection's records are returned.
    if (hstmt)
        return onStatement(hstmt, answer);
    // Reached only when no statement handle was passed.
    if (hdbc)
        return onConnection(hdbc, answer);
    // The environment is read only when neither of the other handles was passed.
    if (henv)
        return onEnvironment(henv, answer);
    // With all three handles null there is nothing to read from.
    return SQL_ERROR;
}

SQLRETURN SQL_API SQLGetDiagRecW(SQLSMALLINT fHandleType, SQLHANDLE handle, SQLSMALLINT iRecord,
                                 SQLWCHAR *szSqlState, SQLINTEGER *pfNativeError,
                                 SQLWCHAR *szErrorMsg, SQLSMALLINT cbErrorMsgMax,
                                 SQLSMALLINT *pcbErrorMsg)
{
    traceFlow(u"->SQLGetDiagRec handle=%d recNumber=%d", (int)fHandleType, (int)iRecord);
    // The handle type is passed on as well as checked.
    return onHandleOfType(fHandleType, handle, [&](OdbcObject &diagnostics) {
        return diagnostics.sqlGetDiagRec(fHandleType, iRecord, szSqlState, pfNativeError,
                                         szErrorMsg, cbErrorMsgMax, pcbErrorMsg);
    });
}

SQLRETURN SQL_API SQLGetDiagFieldW(SQLSMALLINT fHandleType, SQLHANDLE handle, SQLSMALLINT iRecord,
                                   SQLSMALLINT fDiagField, SQLPOINTER rgbDiagInfo,
                                   SQLSMALLINT cbDiagInfoMax, SQLSMALLINT *pcbDiagInfo)
{
    traceFlow(u"->SQLGetDiagField handle=%d recNumber=%d Id=%d", (int)fHandleType, (int)iRecord,
              (int)fDiagField);
    // Unlike SQLGetDiagRec, the handle type is not passed to the method, only checked by
    // onHandleOfType.
    return onHandleOfType(fHandleType, handle, [&](OdbcObject &diagnostics) {
        return diagnostics.sqlGetDiagField(iRecord, fDiagField, rgbDiagInfo, cbDiagInfoMax,
                                           pcbDiagInfo);
    });
}

// --- connection ---------------------------------------------------------------

SQLRETURN SQL_API SQLConnectW(SQLHDBC hdbc, SQLWCHAR *szDSN, SQLSMALLINT cbDSN, SQLWCHAR *szUID,
                              SQLSMALLINT cbUID, SQLWCHAR *szAuthStr, SQLSMALLINT cbAuthStr)
{
    traceFlow(u"->SQLConnect");
    // Plain onConnection, since connecting is what makes the connection open.
    return onConnection(hdbc, [&](OdbcConnection &c) {
        return c.sqlConnect(szDSN, cbDSN, szUID, cbUID, szAuthStr, cbAuthStr);
    });
}

SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC hdbc, SQLHWND hwnd, SQLWCHAR *szConnStrIn,
                                    SQLSMALLINT cbConnStrIn, SQLWCHAR *szConnStrOut,
                                    SQLSMALLINT cbConnStrOutMax, SQLSMALLINT *pcbConnStrOut,
                                    SQLUSMALLINT fDriverCompletion)
{
    traceFlow(u"->SQLDriverConnect");
    // Also runs on an unconnected handle; the whole connect happens under the connection's mutex.
    return onConnection(hdbc, [&](OdbcConnection &c) {
        return c.sqlDriverConnect(hwnd, szConnStrIn, cbConnStrIn, szConnStrOut, cbConnStrOutMax,
                                  pcbConnStrOut, fDriverCompletion);
    });
}

SQLRETURN SQL_API SQLBrowseConnectW(SQLHDBC hdbc, SQLWCHAR *szConnStrIn, SQLSMALLINT cbConnStrIn,
                                    SQLWCHAR *szConnStrOut, SQLSMALLINT cbConnStrOutMax,
                                    SQLSMALLINT *pcbConnStrOut)
{
    traceFlow(u"->SQLBrowseConnect");
    // Browsing may take several calls; each one runs under the connection's mutex.
    return onConnection(hdbc, [&](OdbcConnection &c) {
        return c.sqlBrowseConnect(szConnStrIn, cbConnStrIn, szConnStrOut, cbConnStrOutMax,
                                  pcbConnStrOut);
    });
}

SQLRETURN SQL_API SQLDisconnect(SQLHDBC ConnectionHandle)
{
    traceFlow(u"->SQLDisconnect");
    // The connection's lock alone: it waits for the threads working on the
    // connection, and the environment has nothing to do with it.
    return onConnection(ConnectionHandle, [](OdbcConnection &c) { return c.sqlDisconnect(); });
}

SQLRETURN SQL_API SQLNativeSqlW(SQLHDBC hdbc, SQLWCHAR *szSqlStrIn, SQLINTEGER cbSqlStrIn,
                                SQLWCHAR *szSqlStr, SQLINTEGER cbSqlStrMax, SQLINTEGER *pcbSqlStr)
{
    traceFlow(u"->SQLNativeSql");
    // Runs without a connected-state check.
    return onConnection(hdbc, [&](OdbcConnection &c) {
        return c.sqlNativeSql(szSqlStrIn, cbSqlStrIn, szSqlStr, cbSqlStrMax, pcbSqlStr);
    });
}

SQLRETURN SQL_API SQLGetConnectAttrW(SQLHDBC hdbc, SQLINTEGER fAttribute, SQLPOINTER rgbValue,
                                     SQLINTEGER cbValueMax, SQLINTEGER *pcbValue)
{
    traceFlow(u"->SQLGetConnectAttr attr=%d", (int)fAttribute);
    // Attribute reads run whether the connection is open or not.
    return onConnection(hdbc, [&](OdbcConnection &c) {
        return c.sqlGetConnectAttr(fAttribute, rgbValue, cbValueMax, pcbValue);
    });
}

// ODBC 2 attribute read, mapped onto sqlGetConnectAttr with sizes it cannot pass itself.
SQLRETURN SQL_API SQLGetConnectOptionW(SQLHDBC hdbc, SQLUSMALLINT fOption, SQLPOINTER pvParam)
{
    traceFlow(u"->SQLGetConnectOption option=%d", (int)fOption);
    // Text options come with a buffer of the size ODBC 2 fixed for them.
    SQLINTEGER bufferLength = 0;
    // Only these three options are text; every other option gets a buffer length of 0.
    if (fOption == SQL_OPT_TRACEFILE || fOption == SQL_TRANSLATE_DLL ||
        fOption == SQL_CURRENT_QUALIFIER)
        bufferLength = 256;
    // The length is worked out before the lock is taken, since it depends only on the option.
    return onConnection(hdbc, [&](OdbcConnection &c) {
        // ODBC 2 gives these two a 32-bit value where ODBC 3 has SQLULEN:
        // writing the wider one would overrun the application's variable.
        if ((fOption == SQL_ASYNC_ENABLE || fOption == SQL_ODBC_CURSORS) && pvParam) {
            // The full-width value lands in this local first.
            SQLULEN value = 0;
            // A buffer length of 0 and no length pointer: the attribute is read as a fixed-size
            // value into the local.
            SQLRETURN code = c.sqlGetConnectAttr(fOption, &value, 0, nullptr);
            // The application's variable is written only on success. On failure it keeps what it
            // held.
            if (SQL_SUCCEEDED(code))
                *static_cast<SQLUINTEGER *>(pvParam) = static_cast<SQLUINTEGER>(value);
            return code;
        }
        // All other options pass the application's pointer straight through, with 256 or 0 as the
        // buffer length.
        return c.sqlGetConnectAttr(fOption, pvParam, bufferLength, nullptr);
    });
}

SQLRETURN SQL_API SQLSetConnectAttrW(SQLHDBC hdbc, SQLINTEGER fAttribute, SQLPOINTER rgbValue,
                                     SQLINTEGER cbValue)
{
    traceFlow(u"->SQLSetConnectAttr attr=%d", (int)fAttribute);
    // Attribute changes run under the connection's mutex, connected or not.
    return onConnection(hdbc, [&](OdbcConnection &c) {
        return c.sqlSetConnectAttr(fAttribute, rgbValue, cbValue);
    });
}

// ODBC 2 attribute change, mapped onto sqlSetConnectAttr.
SQLRETURN SQL_API SQLSetConnectOptionW(SQLHDBC hdbc, SQLUSMALLINT fOption, SQLULEN vParam)
{
    // Values are traced signed: an option set to -1 reads -1.
    traceFlow(u"->SQLSetConnectOption option=%d value=%ld", (int)fOption, (long)vParam);
    return onConnection(hdbc, [&](OdbcConnection &c) {
        // The integer value travels in the pointer argument with length 0, as ODBC does for
        // integer attributes.
        return c.sqlSetConnectAttr(fOption, (SQLPOINTER)vParam, 0);
    });
}

SQLRETURN SQL_API SQLGetInfoW(SQLHDBC hdbc, SQLUSMALLINT fInfoType, SQLPOINTER rgbInfoValue,
                              SQLSMALLINT cbInfoValueMax, SQLSMALLINT *pcbInfoValue)
{
    traceFlow(u"->SQLGetInfo type=%d", (int)fInfoType);
    // Information requests run without a connected-state check.
    return onConnection(hdbc, [&](OdbcConnection &c) {
        return c.sqlGetInfo(fInfoType, rgbInfoValue, cbInfoValueMax, pcbInfoValue);
    });
}

SQLRETURN SQL_API SQLGetFunctions(SQLHDBC ConnectionHandle, SQLUSMALLINT FunctionId,
                                  SQLUSMALLINT *Supported)
{
    traceFlow(u"->SQLGetFunctions function=%d", (int)FunctionId);
    // Answered under the connection's mutex; no connected state is required.
    return onConnection(ConnectionHandle, [&](OdbcConnection &c) {
        return c.sqlGetFunctions(FunctionId, Supported);
    });
}

// --- descriptors ----------------------------------------------------------------

SQLRETURN SQL_API SQLCopyDesc(SQLHDESC SourceDescHandle, SQLHDESC TargetDescHandle)
{
    traceFlow(u"->SQLCopyDesc");
    // Both lookups happen before any lock, because each descriptor's connection must be read to
    // choose what to lock.
    OdbcDesc *source = handleOf<OdbcDesc>(SourceDescHandle);
    OdbcDesc *target = handleOf<OdbcDesc>(TargetDescHandle);
    // A null target is let through to be reported on the source. A non-null target that is not a
    // live descriptor answers SQL_INVALID_HANDLE.
    if (!source || (TargetDescHandle && !target))
        return SQL_INVALID_HANDLE;
    // Two descriptors may belong to two connections: both are locked, the
    // lower address first.
    OdbcConnection *first = source->connection, *second = target ? target->connection : nullptr;
    // std::less gives a total order on pointers, where the built-in < between unrelated objects is
    // unspecified. After the swap, first holds the lower address.
    if (std::less<OdbcConnection *>()(second, first))
        std::swap(first, second);
    // The lower address is always locked first, so two copies in opposite directions take the two
    // mutexes in the same order.
    HeldLock firstLock(mutexOf(first));
    // When both descriptors share one connection its mutex is taken only once.
    HeldLock secondLock(second != first ? mutexOf(second) : nullptr);
    // Either may have been freed while this thread waited.
    if (!handleOf<OdbcDesc>(SourceDescHandle) ||
        (target && !handleOf<OdbcDesc>(TargetDescHandle)))
        return SQL_INVALID_HANDLE;
    // Failures are recorded on the source, the one descriptor sure to exist.
    return guardEntry(source, [&] {
        // Nothing to copy into: the source tells the application why.
        if (!target)
            return source->run([&] { return source->postError(diag::InvalidNullPointer); });
        // The target's method reads from the source while both connections are held.
        return target->sqlCopyDesc(source);
    });
}

SQLRETURN SQL_API SQLGetDescFieldW(SQLHDESC hdesc, SQLSMALLINT iRecord, SQLSMALLINT iField,
                                   SQLPOINTER rgbValue, SQLINTEGER cbValueMax, SQLINTEGER *pcbValue)
{
    traceFlow(u"->SQLGetDescField recNumber=%d fieldId=%d", (int)iRecord, (int)iField);
    // Descriptor fields are read under the owning connection's mutex.
    return onDescriptor(hdesc, [&](OdbcDesc &d) {
        return d.sqlGetDescField(iRecord, iField, rgbValue, cbValueMax, pcbValue);
    });
}

SQLRETURN SQL_API SQLGetDescRecW(SQLHDESC hdesc, SQLSMALLINT iRecord, SQLWCHAR *szName,
                                 SQLSMALLINT cbNameMax, SQLSMALLINT *pcbName, SQLSMALLINT *pfType,
                                 SQLSMALLINT *pfSubType, SQLLEN *pLength, SQLSMALLINT *pPrecision,
                                 SQLSMALLINT *pScale, SQLSMALLINT *pNullable)
{
    traceFlow(u"->SQLGetDescRec recNumber=%d", (int)iRecord);
    // A record is read under the owning connection's mutex.
    return onDescriptor(hdesc, [&](OdbcDesc &d) {
        return d.sqlGetDescRec(iRecord, szName, cbNameMax, pcbName, pfType, pfSubType, pLength,
                               pPrecision, pScale, pNullable);
    });
}

SQLRETURN SQL_API SQLSetDescFieldW(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber,
                                   SQLSMALLINT FieldIdentifier, SQLPOINTER Value,
                                   SQLINTEGER BufferLength)
{
    traceFlow(u"->SQLSetDescField recNumber=%d fieldId=%d", (int)RecNumber, (int)FieldIdentifier);
    // Field changes run under the owning connection's mutex.
    return onDescriptor(DescriptorHandle, [&](OdbcDesc &d) {
        return d.sqlSetDescField(RecNumber, FieldIdentifier, Value, BufferLength);
    });
}

SQLRETURN SQL_API SQLSetDescRec(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLSMALLINT Type,
                                SQLSMALLINT SubType, SQLLEN Length, SQLSMALLINT Precision,
                                SQLSMALLINT Scale, SQLPOINTER Data, SQLLEN *StringLength,
                                SQLLEN *Indicator)
{
    traceFlow(u"->SQLSetDescRec recNumber=%d type=%d subType=%d length=%ld", (int)RecNumber,
              (int)Type, (int)SubType, (long)Length);
    // All fields of one record are set in a single locked call.
    return onDescriptor(DescriptorHandle, [&](OdbcDesc &d) {
        return d.sqlSetDescRec(RecNumber, Type, SubType, Length, Precision, Scale, Data,
                               StringLength, Indicator);
    });
}

// --- statements -------------------------------------------------------------

SQLRETURN SQL_API SQLBindCol(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber,
                             SQLSMALLINT TargetType, SQLPOINTER TargetValue, SQLLEN BufferLength,
                             SQLLEN *StrLen_or_Ind)
{
    traceFlow(u"->SQLBindCol col=%d type=%d bufferlength=%ld", (int)ColumnNumber, (int)TargetType,
              (long)BufferLength);
    // Binding needs no live connection, so onStatement is used rather than onConnectedStatement.
    return onStatement(StatementHandle, [&](OdbcStatement &s) {
        return s.sqlBindCol(ColumnNumber, TargetType, TargetValue, BufferLength, StrLen_or_Ind);
    });
}

SQLRETURN SQL_API SQLBindParameter(SQLHSTMT hstmt, SQLUSMALLINT ipar, SQLSMALLINT fParamType,
                                   SQLSMALLINT fCType, SQLSMALLINT fSqlType, SQLULEN cbColDef,
                                   SQLSMALLINT ibScale, SQLPOINTER rgbValue, SQLLEN cbValueMax,
                                   SQLLEN *pcbValue)
{
    traceFlow(u"->SQLBindParameter param=%d paramType=%d cType=%d sqlType=%d", (int)ipar,
              (int)fParamType, (int)fCType, (int)fSqlType);
    // Parameter binding also works on a statement of a closed connection.
    return onStatement(hstmt, [&](OdbcStatement &s) {
        return s.sqlBindParameter(ipar, fParamType, fCType, fSqlType, cbColDef, ibScale, rgbValue,
                                  cbValueMax, pcbValue);
    });
}

SQLRETURN SQL_API SQLBulkOperations(SQLHSTMT StatementHandle, SQLSMALLINT Operation)
{
    traceFlow(u"->SQLBulkOperations: not yet implemented");
    // It now leaves a record on the statement, so it is locked like the rest.
    return onStatement(StatementHandle, [&](OdbcStatement &s) {
        return s.sqlBulkOperations(Operation);
    });
}

SQLRETURN SQL_API SQLCancel(SQLHSTMT StatementHandle)
{
    traceFlow(u"->SQLCancel");
    // Looked up without any lock, because SQLCancel must not wait.
    OdbcStatement *statement = handleOf<OdbcStatement>(StatementHandle);
    if (!statement)
        return SQL_INVALID_HANDLE;
    // Cancelling must reach a statement whose connection is busy, so it
    // never waits. With the connection free it cancels in full (data at
    // execution included); while another thread works on the connection it
    // only raises the statement's cancel flag, which touches nothing that
    // thread uses.
    OdbcConnection *connection = statement->connection;
    // tryLock fails while any thread holds the connection's mutex. In that case the call returns
    // at once.
    if (!connection->mutex.tryLock()) {
        // Only the statement's flag is touched, nothing the thread holding the lock is using.
        statement->flagCancel();
        return OdbcObject::traceReturn(SQL_SUCCESS);
    }
    // With the lock held, the handle is checked again, as onHandle does, before the full cancel
    // runs.
    SQLRETURN code = handleOf<OdbcStatement>(StatementHandle)
                         ? guardEntry(statement, [&] { return statement->sqlCancel(); })
                         : SQL_INVALID_HANDLE;
    // Unlocked by hand because tryLock was used instead of a HeldLock. Each path after a
    // successful tryLock reaches this line.
    connection->mutex.unlock();
    return code;
}

SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT StatementHandle)
{
    traceFlow(u"->SQLCloseCursor");
    // Closing a cursor runs without a connected-state check.
    return onStatement(StatementHandle, [&](OdbcStatement &s) { return s.sqlCloseCursor(); });
}

SQLRETURN SQL_API SQLColAttributeW(SQLHSTMT hstmt, SQLUSMALLINT iCol, SQLUSMALLINT iField,
                                   SQLPOINTER pCharAttr, SQLSMALLINT cbCharAttrMax,
                                   SQLSMALLINT *pcbCharAttr, SQLLEN *pNumAttr)
{
    traceFlow(u"->SQLColAttribute col=%d fieldId=%d", (int)iCol, (int)iField);
    // Column attributes need the database's answers, so a closed connection gives 08003.
    return onConnectedStatement(hstmt, [&](OdbcStatement &s) {
        return s.sqlColAttribute(iCol, iField, pCharAttr, cbCharAttrMax, pcbCharAttr, pNumAttr);
    });
}

SQLRETURN SQL_API SQLColAttributesW(SQLHSTMT hstmt, SQLUSMALLINT icol, SQLUSMALLINT fDescType,
                                    SQLPOINTER rgbDesc, SQLSMALLINT cbDescMax,
                                    SQLSMALLINT *pcbDesc, SQLLEN *pfDesc)
{
    traceFlow(u"->SQLColAttributes col=%d fieldId=%d", (int)icol, (int)fDescType);
    // The ODBC 2 call uses the same method, passing its field identifier unchanged.
    return onConnectedStatement(hstmt, [&](OdbcStatement &s) {
        return s.sqlColAttribute(icol, fDescType, rgbDesc, cbDescMax, pcbDesc, pfDesc);
    });
}

SQLRETURN SQL_API SQLColumnPrivilegesW(SQLHSTMT hstmt, SQLWCHAR *szCatalogName,
                                       SQLSMALLINT cbCatalogName, SQLWCHAR *szSchemaName,
                                       SQLSMALLINT cbSchemaName, SQLWCHAR *szTableName,
                                       SQLSMALLINT cbTableName, SQLWCHAR *szColumnName,
                                       SQLSMALLINT cbColumnName)
{
    traceFlow(u"->SQLColumnPrivileges");
    // Catalog functions use plain onStatement, without the connected check.
    return onStatement(hstmt, [&](OdbcStatement &s) {
        return s.sqlColumnPrivileges(szCatalogName, cbCatalogName, szSchemaName, cbSchemaName,
                                     szTableName, cbTableName, szColumnName, cbColumnName);
    });
}

SQLRETURN SQL_API SQLColumnsW(SQLHSTMT hstmt, SQLWCHAR *szCatalogName, SQLSMALLINT cbCatalogName,
                              SQLWCHAR *szSchemaName, SQLSMALLINT cbSchemaName,
                              SQLWCHAR *szTableName, SQLSMALLINT cbTableName,
                              SQLWCHAR *szColumnName, SQLSMALLINT cbColumnName)
{
    traceFlow(u"->SQLColumns");
    return onStatement(hstmt, [&](OdbcStatement &s) {
        return s.sqlColumns(szCatalogName, cbCatalogName, szSchemaName, cbSchemaName, szTableName,
                            cbTableName, szColumnName, cbColumnName);
    });
}

SQLRETURN SQL_API SQLDescribeColW(SQLHSTMT hstmt, SQLUSMALLINT icol, SQLWCHAR *szColName,
                                  SQLSMALLINT cbColNameMax, SQLSMALLINT *pcbColName,
                                  SQLSMALLINT *pfSqlType, SQLULEN *pcbColDef,
                                  SQLSMALLINT *pibScale, SQLSMALLINT *pfNullable)
{
    traceFlow(u"->SQLDescribeCol col=%d", (int)icol);
    // Describing a column needs the open connection.
    return onConnectedStatement(hstmt, [&](OdbcStatement &s) {
        return s.sqlDescribeCol(icol, szColName, cbColNameMax, pcbColName, pfSqlType, pcbColDef,
                                pibScale, pfNullable);
    });
}

SQLRETURN SQL_API SQLDescribeParam(SQLHSTMT hstmt, SQLUSMALLINT ipar, SQLSMALLINT *pfSqlType,
                                   SQLULEN *pcbParamDef, SQLSMALLINT *pibScale,
                                   SQLSMALLINT *pfNullable)
{
    traceFlow(u"->SQLDescribeParam param=%d", (int)ipar);
    // Parameter description needs the open connection.
    return onConnectedStatement(hstmt, [&](OdbcStatement &s) {
        return s.sqlDescribeParam(ipar, pfSqlType, pcbParamDef, pibScale, pfNullable);
    });
}

SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT hstmt, SQLWCHAR *szSqlStr, SQLINTEGER cbSqlStr)
{
    traceFlow(u"->SQLExecDirect");
    // Executes only on an open connection, with the connection locked for the whole execution.
    return onConnectedStatement(hstmt, [&](OdbcStatement &s) { return s.sqlExecDirect(szSqlStr, cbSqlStr); });
}

SQLRETURN SQL_API SQLExecute(SQLHSTMT StatementHandle)
{
    traceFlow(u"->SQLExecute");
    // Same path as SQLExecDirect for a prepared statement.
    return onConnectedStatement(StatementHandle, [&](OdbcStatement &s) { return s.sqlExecute(); });
}

SQLRETURN SQL_API SQLExtendedFetch(SQLHSTMT hstmt, SQLUSMALLINT fFetchType, SQLLEN irow,
                                   SQLULEN *pcrow, SQLUSMALLINT *rgfRowStatus)
{
    traceFlow(u"->SQLExtendedFetch fetchType=%d row=%ld", (int)fFetchType, (long)irow);
    // Fetching reads from the database, so it needs an open connection.
    return onConnectedStatement(hstmt, [&](OdbcStatement &s) {
        return s.sqlExtendedFetch(fFetchType, irow, pcrow, rgfRowStatus);
    });
}

SQLRETURN SQL_API SQLFetch(SQLHSTMT StatementHandle)
{
    traceFlow(u"->SQLFetch");
    // SQLFetch and SQLFetchScroll each hold the lock for the whole fetch.
    return onConnectedStatement(StatementHandle, [&](OdbcStatement &s) { return s.sqlFetch(); });
}

SQLRETURN SQL_API SQLFetchScroll(SQLHSTMT StatementHandle, SQLSMALLINT FetchOrientation,
                                 SQLLEN FetchOffset)
{
    traceFlow(u"->SQLFetchScroll orientation=%d offset=%ld", (int)FetchOrientation,
              (long)FetchOffset);
    return onConnectedStatement(StatementHandle, [&](OdbcStatement &s) {
        return s.sqlFetchScroll(FetchOrientation, FetchOffset);
    });
}

SQLRETURN SQL_API SQLForeignKeysW(SQLHSTMT hstmt, SQLWCHAR *szPkCatalogName,
                                  SQLSMALLINT cbPkCatalogName, SQLWCHAR *szPkSchemaName,
                                  SQLSMALLINT cbPkSchemaName, SQLWCHAR *szPkTableName,
                                  SQLSMALLINT cbPkTableName, SQLWCHAR *szFkCatalogName,
                                  SQLSMALLINT cbFkCatalogName, SQLWCHAR *szFkSchemaName,
                                  SQLSMALLINT cbFkSchemaName, SQLWCHAR *szFkTableName,
                                  SQLSMALLINT cbFkTableName)
{
    traceFlow(u"->SQLForeignKeys");
    return onStatement(hstmt, [&](OdbcStatement &s) {
        return s.sqlForeignKeys(szPkCatalogName, cbPkCatalogName, szPkSchemaName, cbPkSchemaName,
                                szPkTableName, cbPkTableName, szFkCatalogName, cbFkCatalogName,
                                szFkSchemaName, cbFkSchemaName, szFkTableName, cbFkTableName);
    });
}

SQLRETURN SQL_API SQLGetCursorNameW(SQLHSTMT hstmt, SQLWCHAR *szCursor, SQLSMALLINT cbCursorMax,
                                    SQLSMALLINT *pcbCursor)
{
    traceFlow(u"->SQLGetCursorName called\n");
    // Reading the cursor name needs no connection.
    return onStatement(hstmt, [&](OdbcStatement &s) {
        return s.sqlGetCursorName(szCursor, cbCursorMax, pcbCursor);
    });
}

SQLRETURN SQL_API SQLGetData(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber,
                             SQLSMALLINT TargetType, SQLPOINTER TargetValue, SQLLEN BufferLength,
                             SQLLEN *StrLen_or_Ind)
{
    traceFlow(u"->SQLGetData col=%d type=%d", (int)ColumnNumber, (int)TargetType);
    // Each SQLGetData call is locked separately, so calls from other threads can run between
    // chunks of one column.
    return onConnectedStatement(StatementHandle, [&](OdbcStatement &s) {
        return s.sqlGetData(ColumnNumber, TargetType, TargetValue, BufferLength, StrLen_or_Ind);
    });
}

SQLRETURN SQL_API SQLGetStmtAttrW(SQLHSTMT hstmt, SQLINTEGER fAttribute, SQLPOINTER rgbValue,
                                  SQLINTEGER cbValueMax, SQLINTEGER *pcbValue)
{
    traceFlow(u"->SQLGetStmtAttr attr=%d", (int)fAttribute);
    // Statement attributes are read connected or not.
    return onStatement(hstmt, [&](OdbcStatement &s) {
        return s.sqlGetStmtAttr(fAttribute, rgbValue, cbValueMax, pcbValue);
    });
}

SQLRETURN SQL_API SQLGetStmtOption(SQLHSTMT StatementHandle, SQLUSMALLINT Option, SQLPOINTER Value)
{
    traceFlow(u"->SQLGetStmtOption option=%d", (int)Option);
    return onStatement(StatementHandle, [&](OdbcStatement &s) {
        // ODBC 2 form: buffer length 0 and no length pointer, as for fixed-size values.
        return s.sqlGetStmtAttr(Option, Value, 0, nullptr);
    });
}

SQLRETURN SQL_API SQLGetTypeInfoW(SQLHSTMT StatementHandle, SQLSMALLINT DataType)
{
    traceFlow(u"->SQLGetTypeInfo dataType=%d", (int)DataType);
    // Type information comes from the database, so it needs an open connection.
    return onConnectedStatement(StatementHandle, [&](OdbcStatement &s) { return s.sqlGetTypeInfo(DataType); });
}

SQLRETURN SQL_API SQLMoreResults(SQLHSTMT hstmt)
{
    traceFlow(u"->SQLMoreResults");
    // Runs without a connected-state check.
    return onStatement(hstmt, [&](OdbcStatement &s) { return s.sqlMoreResults(); });
}

SQLRETURN SQL_API SQLNumParams(SQLHSTMT hstmt, SQLSMALLINT *pcpar)
{
    traceFlow(u"->SQLNumParams");
    // Parameter counts need the open connection.
    return onConnectedStatement(hstmt, [&](OdbcStatement &s) { return s.sqlNumParams(pcpar); });
}

SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT StatementHandle, SQLSMALLINT *ColumnCount)
{
    traceFlow(u"->SQLNumResultCols");
    return onConnectedStatement(StatementHandle, [&](OdbcStatement &s) {
        return s.sqlNumResultCols(ColumnCount);
    });
}

SQLRETURN SQL_API SQLParamData(SQLHSTMT StatementHandle, SQLPOINTER *Value)
{
    traceFlow(u"->SQLParamData");
    // Data-at-execution steps need the open connection.
    return onConnectedStatement(StatementHandle, [&](OdbcStatement &s) { return s.sqlParamData(Value); });
}

SQLRETURN SQL_API SQLParamOptions(SQLHSTMT hstmt, SQLULEN crow, SQLULEN *pirow)
{
    traceFlow(u"->SQLParamOptions rows=%ld", (long)crow);
    // Maps the ODBC 2 call onto two statement attributes under one lock.
    return onStatement(hstmt, [&](OdbcStatement &s) {
        // ODBC 2 applications check nothing here; the attributes answer for themselves.
        s.sqlSetStmtAttr(SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)crow, 0);
        // Only the pointer is passed; the statement writes through it later.
        s.sqlSetStmtAttr(SQL_ATTR_PARAMS_PROCESSED_PTR, pirow, 0);
        // Success is returned whatever the two attribute calls answered.
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLPrepareW(SQLHSTMT hstmt, SQLWCHAR *szSqlStr, SQLINTEGER cbSqlStr)
{
    traceFlow(u"->SQLPrepare");
    // Preparing needs the open connection.
    return onConnectedStatement(hstmt, [&](OdbcStatement &s) { return s.sqlPrepare(szSqlStr, cbSqlStr); });
}

SQLRETURN SQL_API SQLPrimaryKeysW(SQLHSTMT hstmt, SQLWCHAR *szCatalogName,
                                  SQLSMALLINT cbCatalogName, SQLWCHAR *szSchemaName,
                                  SQLSMALLINT cbSchemaName, SQLWCHAR *szTableName,
                                  SQLSMALLINT cbTableName)
{
    traceFlow(u"->SQLPrimaryKeys");
    return onStatement(hstmt, [&](OdbcStatement &s) {
        return s.sqlPrimaryKeys(szCatalogName, cbCatalogName, szSchemaName, cbSchemaName,
                                szTableName, cbTableName);
    });
}

SQLRETURN SQL_API SQLProcedureColumnsW(SQLHSTMT hstmt, SQLWCHAR *szCatalogName,
                                       SQLSMALLINT cbCatalogName, SQLWCHAR *szSchemaName,
                                       SQLSMALLINT cbSchemaName, SQLWCHAR *szProcName,
                                       SQLSMALLINT cbProcName, SQLWCHAR *szColumnName,
                                       SQLSMALLINT cbColumnName)
{
    traceFlow(u"->SQLProcedureColumns");
    return onStatement(hstmt, [&](OdbcStatement &s) {
        return s.sqlProcedureColumns(szCatalogName, cbCatalogName, szSchemaName, cbSchemaName,
                                     szProcName, cbProcName, szColumnName, cbColumnName);
    });
}

SQLRETURN SQL_API SQLProceduresW(SQLHSTMT hstmt, SQLWCHAR *szCatalogName,
                                 SQLSMALLINT cbCatalogName, SQLWCHAR *szSchemaName,
                                 SQLSMALLINT cbSchemaName, SQLWCHAR *szProcName,
                                 SQLSMALLINT cbProcName)
{
    traceFlow(u"->SQLProcedures");
    return onStatement(hstmt, [&](OdbcStatement &s) {
        return s.sqlProcedures(szCatalogName, cbCatalogName, szSchemaName, cbSchemaName,
                               szProcName, cbProcName);
    });
}

SQLRETURN SQL_API SQLPutData(SQLHSTMT StatementHandle, SQLPOINTER Data, SQLLEN StrLen_or_Ind)
{
    traceFlow(u"->SQLPutData");
    // Sending data at execution needs the open connection.
    return onConnectedStatement(StatementHandle, [&](OdbcStatement &s) {
        return s.sqlPutData(Data, StrLen_or_Ind);
    });
}

SQLRETURN SQL_API SQLRowCount(SQLHSTMT StatementHandle, SQLLEN *RowCount)
{
    traceFlow(u"->SQLRowCount");
    // The row count is read without a connected-state check.
    return onStatement(StatementHandle, [&](OdbcStatement &s) { return s.sqlRowCount(RowCount); });
}

SQLRETURN SQL_API SQLSetCursorNameW(SQLHSTMT hstmt, SQLWCHAR *szCursor, SQLSMALLINT cbCursor)
{
    traceFlow(u"->SQLSetCursorName");
    // Setting the cursor name needs no connection.
    return onStatement(hstmt, [&](OdbcStatement &s) {
        return s.sqlSetCursorName(szCursor, cbCursor);
    });
}

SQLRETURN SQL_API SQLSetParam(SQLHSTMT StatementHandle, SQLUSMALLINT ParameterNumber,
                              SQLSMALLINT ValueType, SQLSMALLINT ParameterType,
                              SQLULEN LengthPrecision, SQLSMALLINT ParameterScale,
                              SQLPOINTER ParameterValue, SQLLEN *StrLen_or_Ind)
{
    traceFlow(u"->SQLSetParam param=%d valueType=%d paramType=%d", (int)ParameterNumber,
              (int)ValueType, (int)ParameterType);
    // Passes the ODBC 2 binding to the statement's own sqlSetParam.
    return onStatement(StatementHandle, [&](OdbcStatement &s) {
        return s.sqlSetParam(ParameterNumber, ValueType, ParameterType, LengthPrecision,
                             ParameterScale, ParameterValue, StrLen_or_Ind);
    });
}

SQLRETURN SQL_API SQLSetPos(SQLHSTMT hstmt, SQLSETPOSIROW irow, SQLUSMALLINT fOption,
                            SQLUSMALLINT fLock)
{
    traceFlow(u"->SQLSetPos row=%ld option=%d lock=%d", (long)irow, (int)fOption,
              (int)fLock);
    // Positioning needs the open connection.
    return onConnectedStatement(hstmt, [&](OdbcStatement &s) { return s.sqlSetPos(irow, fOption, fLock); });
}

SQLRETURN SQL_API SQLSetScrollOptions(SQLHSTMT hstmt, SQLUSMALLINT fConcurrency,
                                      SQLLEN crowKeyset, SQLUSMALLINT crowRowset)
{
    traceFlow(u"->SQLSetScrollOptions concurrency=%d keySet=%ld rowSet=%d", (int)fConcurrency,
              (long)crowKeyset, (int)crowRowset);
    // Scroll options are passed to the statement method unchanged.
    return onStatement(hstmt, [&](OdbcStatement &s) {
        return s.sqlSetScrollOptions(fConcurrency, crowKeyset, crowRowset);
    });
}

SQLRETURN SQL_API SQLSetStmtAttrW(SQLHSTMT hstmt, SQLINTEGER fAttribute, SQLPOINTER rgbValue,
                                  SQLINTEGER cbValueMax)
{
    traceFlow(u"->SQLSetStmtAttr attr=%d", (int)fAttribute);
    // Statement attributes are set connected or not.
    return onStatement(hstmt, [&](OdbcStatement &s) {
        return s.sqlSetStmtAttr(fAttribute, rgbValue, cbValueMax);
    });
}

SQLRETURN SQL_API SQLSetStmtOption(SQLHSTMT StatementHandle, SQLUSMALLINT Option, SQLULEN Value)
{
    traceFlow(u"->SQLSetStmtOption option=%d value=%ld", (int)Option, (long)Value);
    // The integer value travels in the pointer argument with length 0, matching
    // SQLSetConnectOption.
    return onStatement(StatementHandle, [&](OdbcStatement &s) {
        return s.sqlSetStmtAttr(Option, (SQLPOINTER)Value, 0);
    });
}

SQLRETURN SQL_API SQLSpecialColumnsW(SQLHSTMT hstmt, SQLUSMALLINT fColType,
                                     SQLWCHAR *szCatalogName, SQLSMALLINT cbCatalogName,
                                     SQLWCHAR *szSchemaName, SQLSMALLINT cbSchemaName,
                                     SQLWCHAR *szTableName, SQLSMALLINT cbTableName,
                                     SQLUSMALLINT fScope, SQLUSMALLINT fNullable)
{
    traceFlow(u"->SQLSpecialColumns");
    // Catalog function with plain onStatement, like the others.
    return onStatement(hstmt, [&](OdbcStatement &s) {
        return s.sqlSpecialColumns(fColType, szCatalogName, cbCatalogName, szSchemaName,
                                   cbSchemaName, szTableName, cbTableName, fScope, fNullable);
    });
}

SQLRETURN SQL_API SQLStatisticsW(SQLHSTMT hstmt, SQLWCHAR *szCatalogName,
                                 SQLSMALLINT cbCatalogName, SQLWCHAR *szSchemaName,
                                 SQLSMALLINT cbSchemaName, SQLWCHAR *szTableName,
                                 SQLSMALLINT cbTableName, SQLUSMALLINT fUnique,
                                 SQLUSMALLINT fAccuracy)
{
    traceFlow(u"->SQLStatistics");
    // Statistics use plain onStatement, like the other catalog functions.
    return onStatement(hstmt, [&](OdbcStatement &s) {
        return s.sqlStatistics(szCatalogName, cbCatalogName, szSchemaName, cbSchemaName,
                               szTableName, cbTableName, fUnique, fAccuracy);
    });
}

SQLRETURN SQL_API SQLTablePrivilegesW(SQLHSTMT hstmt, SQLWCHAR *szCatalogName,
                                      SQLSMALLINT cbCatalogName, SQLWCHAR *szSchemaName,
                                      SQLSMALLINT cbSchemaName, SQLWCHAR *szTableName,
                                      SQLSMALLINT cbTableName)
{
    traceFlow(u"->SQLTablePrivileges");
    // Table privileges use the same plain onStatement path.
    return onStatement(hstmt, [&](OdbcStatement &s) {
        return s.sqlTablePrivileges(szCatalogName, cbCatalogName, szSchemaName, cbSchemaName,
                                    szTableName, cbTableName);
    });
}

SQLRETURN SQL_API SQLTablesW(SQLHSTMT hstmt, SQLWCHAR *szCatalogName, SQLSMALLINT cbCatalogName,
                             SQLWCHAR *szSchemaName, SQLSMALLINT cbSchemaName,
                             SQLWCHAR *szTableName, SQLSMALLINT cbTableName,
                             SQLWCHAR *szTableType, SQLSMALLINT cbTableType)
{
    traceFlow(u"->SQLTables");
    // The last catalog function, also without the connected check.
    return onStatement(hstmt, [&](OdbcStatement &s) {
        return s.sqlTables(szCatalogName, cbCatalogName, szSchemaName, cbSchemaName, szTableName,
                           cbTableName, szTableType, cbTableType);
    });
}

}  // extern "C"
