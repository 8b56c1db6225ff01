// The connection handle: the connection values, the Java connection opened
// with them, connection attributes, and the statements and descriptors made
// on it, which it owns.
#pragma once

#include <sql.h>

#include <atomic>

#include "connect/ConnectionValues.h"
#include "support/JString.h"
#include "handles/OdbcObject.h"
#include "platform/Mutex.h"

class J_com_orvex_qv_dbc_base_database_IConnection;
class J_com_orvex_qv_dbc_base_database_IDatabaseInformation;
class OdbcDesc;
class OdbcEnv;
class OdbcStatement;

class OdbcConnection final : public OdbcObject {
public:
    static constexpr HandleKind handleKind = HandleKind::connection;

    explicit OdbcConnection(OdbcEnv *environment);
    ~OdbcConnection();

    SQLRETURN allocHandle(SQLSMALLINT handleType, SQLHANDLE *outputHandle) override;

    SQLRETURN sqlConnect(SQLWCHAR *serverName, SQLSMALLINT nameLength1, SQLWCHAR *userName,
                         SQLSMALLINT nameLength2, SQLWCHAR *authentication,
                         SQLSMALLINT nameLength3);
    SQLRETURN sqlDriverConnect(SQLHWND windowHandle, SQLWCHAR *inConnectionString,
                               SQLSMALLINT inLength, SQLWCHAR *outConnectionString,
                               SQLSMALLINT bufferLength, SQLSMALLINT *outLength,
                               SQLUSMALLINT driverCompletion);
    SQLRETURN sqlBrowseConnect(SQLWCHAR *inConnectionString, SQLSMALLINT inLength,
                               SQLWCHAR *outConnectionString, SQLSMALLINT bufferLength,
                               SQLSMALLINT *outLength);
    SQLRETURN sqlDisconnect();
    SQLRETURN sqlNativeSql(SQLWCHAR *inText, SQLINTEGER inLength, SQLWCHAR *outText,
                           SQLINTEGER bufferLength, SQLINTEGER *outLength);
    SQLRETURN sqlEndTran(SQLSMALLINT completionType);
    SQLRETURN sqlGetConnectAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                SQLINTEGER *stringLength);
    SQLRETURN sqlSetConnectAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength);
    SQLRETURN sqlGetInfo(SQLUSMALLINT infoType, SQLPOINTER infoValue, SQLSMALLINT bufferLength,
                         SQLSMALLINT *stringLength);
    SQLRETURN sqlGetFunctions(SQLUSMALLINT functionId, SQLUSMALLINT *supported);

    // Opens the Java connection from the connection values: SQL_SUCCESS, or
    // SQL_ERROR with the Java side's diagnostic.
    SQLRETURN connect();

    // Fills the values the application left empty from the data source.
    void loadDsnAttributes();
    JString readDsnValue(const char16_t *key);
    JString readFileDsnValue(const char16_t *key);
    // Writes the values into the file data source named by SAVEFILE, pass
    // phrases scrambled. Answers why nothing was written, or an empty text
    // when the values went to the installer (which reports its own failures).
    JString saveFileDsnAttributes();

    // Makes a descriptor of the given kind and lists it on this connection.
    OdbcDesc *allocDescriptor(int kind);
    void removeStatement(OdbcStatement *statement);
    // Unlinks a descriptor being destroyed; statements that use one the
    // application allocated go back to their own.
    void removeDescriptor(OdbcDesc *descriptor);

    // Closes the Java connection and destroys the statements and descriptors;
    // the handle itself stays until it is deleted.
    void release();

    bool isConnected() const { return javaConnection.load() != nullptr; }
    J_com_orvex_qv_dbc_base_database_IConnection *getJavaConnection() const { return javaConnection; }
    OdbcEnv *getEnvironment() const { return environment; }
    // The application's ODBC version as the last connect told the client,
    // whose catalogs answer in its type codes.
    SQLINTEGER getOdbcVersion() const { return odbcVersion; }
    // Called when the environment goes before its connection.
    void detachEnvironment() { environment = nullptr; }

    ConnectionValues values;
    // The database client's information object: fetched by the first
    // SQLGetInfo that needs it, dropped with the Java connection.
    J_com_orvex_qv_dbc_base_database_IDatabaseInformation *information = nullptr;
    int browseLevel = 0;
    Mutex mutex;

private:
    void closeJavaConnection();

    std::atomic<J_com_orvex_qv_dbc_base_database_IConnection *> javaConnection{nullptr};
    SQLULEN asyncEnable = 0;
    const bool autoCommit = true;  // the database client commits every statement
    SQLUINTEGER accessMode = 0;
    SQLUINTEGER txnIsolation = 2;
    SQLULEN odbcCursors = 2;
    SQLUINTEGER loginTimeout = 0;
    SQLINTEGER odbcVersion = 3;  // SQL_OV_ODBC3
    long statementCounter = 0;
    OdbcEnv *environment;
    OdbcObject *statements = nullptr;   // OdbcStatement objects, linked by next
    OdbcObject *descriptors = nullptr;  // OdbcDesc objects, linked by next
};
