// The environment handle: the application's ODBC version, the connections
// made from it, environment attributes and the data-source and driver lists.
#pragma once

#include <sql.h>

#include <atomic>
#include <vector>

#include "support/JString.h"
#include "handles/OdbcObject.h"
#include "platform/Mutex.h"

class OdbcConnection;

class OdbcEnv final : public OdbcObject {
public:
    static constexpr HandleKind handleKind = HandleKind::environment;

    OdbcEnv();
    ~OdbcEnv();

    SQLRETURN allocHandle(SQLSMALLINT handleType, SQLHANDLE *outputHandle) override;
    void removeConnection(OdbcConnection *connection);

    SQLRETURN sqlEndTran(SQLSMALLINT completionType);
    SQLRETURN sqlGetEnvAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                            SQLINTEGER *stringLength);
    SQLRETURN sqlSetEnvAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength);
    SQLRETURN sqlDataSources(SQLUSMALLINT direction, SQLWCHAR *serverName,
                             SQLSMALLINT bufferLength1, SQLSMALLINT *nameLength1,
                             SQLWCHAR *description, SQLSMALLINT bufferLength2,
                             SQLSMALLINT *nameLength2);
    SQLRETURN sqlDrivers(SQLUSMALLINT direction, SQLWCHAR *driverDescription,
                         SQLSMALLINT bufferLength1, SQLSMALLINT *descriptionLength,
                         SQLWCHAR *driverAttributes, SQLSMALLINT bufferLength2,
                         SQLSMALLINT *attributesLength);

    // Fill the lists from the ODBC configuration.
    void loadDataSources(int configMode);
    void loadDrivers();

    // Read by connections as they connect, without the environment's lock.
    SQLINTEGER getOdbcVersion() const { return odbcVersion; }
    // Whether connections allocated from it are still alive; read under mutex.
    bool hasConnections() const { return connections != nullptr; }

    Mutex mutex;

private:
    // A listing and its two cursors: the name answered last (-1 before the
    // first and after the end) and the one the next SQL_FETCH_NEXT answers.
    struct Listing {
        std::vector<JString> names;
        int current = -1;
        int next = -1;
    };
    using Loader = void (OdbcEnv::*)(int);
    SQLRETURN answerListing(Listing &listing, SQLUSMALLINT direction, Loader load,
                            SQLWCHAR *name, SQLSMALLINT bufferLength1, SQLSMALLINT *nameLength1,
                            SQLWCHAR *description, SQLSMALLINT bufferLength2,
                            SQLSMALLINT *nameLength2);
    void loadDriverList(int);
    void writeName(const JString &text, SQLWCHAR *buffer, SQLSMALLINT bufferLength,
                   SQLSMALLINT *length);

    Listing dataSources;
    Listing drivers;
    std::atomic<SQLINTEGER> odbcVersion{3};
    OdbcObject *connections = nullptr;  // OdbcConnection objects, linked by next
};
