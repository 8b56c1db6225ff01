#include "handles/OdbcConnection.h"

#include <sqlext.h>

#include "connect/OdbcConfig.h"
#include "connect/TraceMask.h"
#include "diag/JavaErrors.h"
#include "info/FunctionSupport.h"
#include "handles/OdbcDesc.h"
#include "handles/OdbcEnv.h"
#include "handles/OdbcStatement.h"
#include "QOTString.h"
#include "support/Trace.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IConnection.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IDatabaseInformation.h"
#include "com/orvex/qv/dbc/odbc/J_com_orvex_qv_dbc_odbc_ODBC_Connection.h"
#include "java/lang/J_java_lang_Throwable.h"

namespace {
// Room the counted arguments of SQLConnect share once terminated.
constexpr size_t connectScratchSize = 2048;
}  // namespace

OdbcConnection::OdbcConnection(OdbcEnv *environment)
    : OdbcObject(handleKind), environment(environment)
{
}

OdbcConnection::~OdbcConnection()
{
    release();
    if (environment)
        environment->removeConnection(this);
}

void OdbcConnection::release()
{
    closeJavaConnection();
    while (statements)
        delete static_cast<OdbcStatement *>(statements);  // unlinks itself
    while (descriptors)
        delete static_cast<OdbcDesc *>(descriptors);  // unlinks itself
}

// Closes and releases the Java connection; a failure to close is recorded
// and does not keep the handle connected. The statements' cursors and
// prepared statements go first: they belong to the connection being closed.
void OdbcConnection::closeJavaConnection()
{
    for (OdbcObject *statement = statements; statement; statement = statement->next)
        static_cast<OdbcStatement *>(statement)->releaseJavaObjects();
    // Its answers belong to the connection being closed, not to the next one.
    if (J_com_orvex_qv_dbc_base_database_IDatabaseInformation *old = information) {
        information = nullptr;
        try {
            delete old;
        } catch (...) {
            recordCaughtException();
        }
    }
    J_com_orvex_qv_dbc_base_database_IConnection *connection = javaConnection.exchange(nullptr);
    if (!connection)
        return;
    try {
        connection->close();
    } catch (...) {
        recordCaughtException();
    }
    try {
        delete connection;
    } catch (...) {
        recordCaughtException();
    }
}

SQLRETURN OdbcConnection::allocHandle(SQLSMALLINT handleType, SQLHANDLE *outputHandle)
{
    return run([&]() -> SQLRETURN {
        if (!outputHandle)
            return postError(diag::InvalidNullPointer);
        switch (handleType) {
        case SQL_HANDLE_STMT: {
            *outputHandle = nullptr;
            auto *statement = new OdbcStatement(this, statementCounter++);
            statement->next = statements;
            statements = statement;
            *outputHandle = statement;
            return returnSuccess();
        }
        case SQL_HANDLE_DESC: {
            OdbcDesc *descriptor = allocDescriptor(OdbcDesc::applicationKind);
            descriptor->allocType = SQL_DESC_ALLOC_USER;
            *outputHandle = descriptor;
            return returnSuccess();
        }
        default:
            return postError(diag::GeneralError);
        }
    });
}

OdbcDesc *OdbcConnection::allocDescriptor(int kind)
{
    auto *descriptor = new OdbcDesc(this, kind);
    descriptor->next = descriptors;
    descriptors = descriptor;
    return descriptor;
}

static void unlink(OdbcObject *&list, OdbcObject *object)
{
    for (OdbcObject **link = &list; *link; link = &(*link)->next) {
        if (*link == object) {
            *link = object->next;
            object->next = nullptr;
            return;
        }
    }
}

void OdbcConnection::removeStatement(OdbcStatement *statement)
{
    unlink(statements, statement);
}

void OdbcConnection::removeDescriptor(OdbcDesc *descriptor)
{
    unlink(descriptors, descriptor);
    // Statements that use a descriptor the application frees go back to
    // their own.
    if (descriptor->kind == OdbcDesc::applicationKind)
        for (OdbcObject *statement = statements; statement; statement = statement->next)
            static_cast<OdbcStatement *>(statement)->releaseDescriptor(descriptor);
}

// --- connecting -------------------------------------------------------------

SQLRETURN OdbcConnection::sqlConnect(SQLWCHAR *serverName, SQLSMALLINT nameLength1,
                                     SQLWCHAR *userName, SQLSMALLINT nameLength2,
                                     SQLWCHAR *authentication, SQLSMALLINT nameLength3)
{
    return run([&]() -> SQLRETURN {
        if (isConnected())
            return postError(diag::ConnectionNameInUse);
        char16_t scratch[connectScratchSize];
        ScratchArea area(scratch, connectScratchSize);
        const char16_t *dsn = area.stringArgument(serverName, nameLength1, u"");
        const char16_t *uid = area.stringArgument(userName, nameLength2, u"");
        const char16_t *pwd = area.stringArgument(authentication, nameLength3, u"");
        // Without this, a mistyped name would reach the database client's
        // default database instead of the one the application meant.
        if (!*dsn || odbcconfig::readKeyNames(dsn, odbcconfig::dataSourceFile).empty())
            return postError(diag::DataSourceNotFound);
        // The call names its data source: nothing of an earlier attempt's
        // may fill what that source leaves empty.
        values = ConnectionValues();
        values.DSN = dsn;
        values.UID = uid;
        values.PWD = pwd;
        loadDsnAttributes();

        const ConnectionValues &v = values;
        traceFlow(u"\tdsn=%s, user=%s", v.DSN.getString(), v.UID.getString());
        traceFlow(u"\tprotocol=%s, port=%s, thostname=%s, zev=%s, os_user=%s, key_store=%s, "
                  u"trust_store=%s, identity2=%s, tenant=%s",
                  v.ZEV_PROTOCOL.getString(), v.ZEV_PORT.getString(), v.ZEV_HOSTNAME.getString(),
                  v.ZEV.getString(), v.ZEV_OSUSER.getString(), v.KEY_STORE.getString(),
                  v.TRUST_STORE.getString(), v.ZEV_IDENTITY2.getString(),
                  v.ZEV_TENANT.getString());
        traceFlow(u"\tproperties=%s",
                  traceableProperties(v.PROPERTIES.getString()).getString());

        SQLRETURN code = connect();
        if (code != SQL_SUCCESS && code != SQL_SUCCESS_WITH_INFO)
            return traceReturn(code);
        browseLevel = 0;
        return returnSuccess();
    });
}

SQLRETURN OdbcConnection::connect()
{
    JString attributes = buildAttributeString(values);
    // ODBC 3 unless the application declared another version.
    jint version = environment ? environment->getOdbcVersion() : SQL_OV_ODBC3;
    odbcVersion = version;
    try {
        J_com_orvex_qv_dbc_base_database_IConnection connection =
            J_com_orvex_qv_dbc_odbc_ODBC_Connection::create(QOTString(attributes.getString()),
                                                            version);
        if (!static_cast<_jobject *>(connection)) {
            // A client that answers no connection and no exception has not
            // connected; saying so beats failing at the first statement.
            return postError(SQL_ERROR, diag::GeneralError.state,
                             u"General Error: the database client returned no connection", 0);
        }
        javaConnection = new J_com_orvex_qv_dbc_base_database_IConnection(connection);
        return SQL_SUCCESS;
    } catch (J_java_lang_Throwable &exception) {
        javaConnection = nullptr;
        return handleException(exception);
    } catch (const char *unavailable) {
        // The Java virtual machine did not start: the client cannot be reached.
        javaConnection = nullptr;
        return postError(SQL_ERROR, u"08001", bridgeFailureMessage(unavailable), 0);
    }
}

SQLRETURN OdbcConnection::sqlDisconnect()
{
    return run([&]() -> SQLRETURN {
        // The values belonged to the connection that ends here: a later
        // connect on this handle (a pooling Driver Manager reuses it) must
        // not fill what its data source leaves empty with the server or pass
        // phrases of this one. An attempt that did not connect leaves them
        // for the next attempt.
        if (isConnected()) {
            closeJavaConnection();
            values = ConnectionValues();
            return returnSuccess();
        }
        if (browseLevel != 0) {
            // An unfinished browse connect ends here.
            browseLevel = 0;
            values = ConnectionValues();
            return returnSuccess();
        }
        return postError(diag::ConnectionDoesNotExist);
    });
}

SQLRETURN OdbcConnection::sqlGetFunctions(SQLUSMALLINT functionId, SQLUSMALLINT *supported)
{
    return run([&]() -> SQLRETURN {
        answerGetFunctions(functionId, supported);
        return SQL_SUCCESS;
    });
}

// --- statements of the connection -------------------------------------------

// The driver sends a statement's text to the client as the application
// wrote it (a call's escape only without its comments and a closing ';',
// which change nothing), so the text given is the native text. Its length
// is the whole text's, also when the buffer holds only the beginning.
SQLRETURN OdbcConnection::sqlNativeSql(SQLWCHAR *inText, SQLINTEGER inLength, SQLWCHAR *outText,
                                       SQLINTEGER bufferLength, SQLINTEGER *outLength)
{
    return run([&]() -> SQLRETURN {
        if (!inText)
            return postError(diag::InvalidNullPointer);
        if ((inLength != SQL_NTS && inLength < 0) || (outText && bufferLength < 0))
            return postError(diag::InvalidStringLength);
        // A copy first: the application may pass one buffer for both texts.
        std::u16string text = inLength == SQL_NTS ? std::u16string(wide(inText))
                                                  : std::u16string(wide(inText), inLength);
        if (outLength)
            *outLength = (SQLINTEGER)text.size();
        if (!outText)
            return returnSuccess();
        if (copyText(text.data(), (SQLLEN)text.size(), wide(outText), bufferLength).truncated) {
            addWarning(diag::StringTruncated);
            return SQL_SUCCESS_WITH_INFO;
        }
        return returnSuccess();
    });
}

SQLRETURN OdbcConnection::sqlEndTran(SQLSMALLINT)
{
    // The database client commits every statement as it runs, so there is
    // never work to commit or roll back: ODBC's answer for a connection in
    // autocommit mode.
    return run([&] { return returnSuccess(); });
}

// --- attributes -------------------------------------------------------------

namespace {

template <class T>
SQLRETURN writeAttribute(OdbcObject &handle, const char16_t *name, T number, SQLPOINTER value,
                         SQLINTEGER *stringLength)
{
    traceFlow(u"\t%s = %d = 0x%x", name, (int)number, (unsigned)number);
    if (value)
        *static_cast<T *>(value) = number;
    if (stringLength)
        *stringLength = sizeof(T);
    return handle.returnSuccess();
}

}  // namespace

SQLRETURN OdbcConnection::sqlGetConnectAttr(SQLINTEGER attribute, SQLPOINTER value,
                                            SQLINTEGER bufferLength, SQLINTEGER *stringLength)
{
    return run([&]() -> SQLRETURN {
        switch (attribute) {
        case SQL_ATTR_ASYNC_ENABLE:
            return writeAttribute<SQLULEN>(*this, u"SQL_ATTR_ASYNC_ENABLE", asyncEnable, value,
                                           stringLength);
        case SQL_ATTR_ACCESS_MODE:
            return writeAttribute<SQLUINTEGER>(*this, u"SQL_ATTR_ACCESS_MODE", accessMode, value,
                                               stringLength);
        case SQL_ATTR_AUTOCOMMIT:
            return writeAttribute<SQLUINTEGER>(*this, u"SQL_AUTOCOMMIT", autoCommit ? 1 : 0,
                                               value, stringLength);
        case SQL_ATTR_TXN_ISOLATION:
            return writeAttribute<SQLUINTEGER>(*this, u"SQL_TXN_ISOLATION", txnIsolation, value,
                                               stringLength);
        case SQL_ATTR_CURRENT_CATALOG:
            // ODBC counts a wide attribute buffer in bytes.
            traceFlow(u"\t%s = %s", u"SQL_ATTR_CURRENT_CATALOG", u"");
            return returnString(static_cast<SQLWCHAR *>(value),
                                bufferLength / (SQLINTEGER)sizeof(SQLWCHAR), stringLength, u"");
        case SQL_ATTR_ODBC_CURSORS:
            return writeAttribute<SQLULEN>(*this, u"SQL_ATTR_ODBC_CURSORS", odbcCursors, value,
                                           stringLength);
        case SQL_ATTR_CONNECTION_TIMEOUT:
            return writeAttribute<SQLUINTEGER>(*this, u"SQL_ATTR_CONNECTION_TIMEOUT",
                                               loginTimeout, value, stringLength);
        case SQL_ATTR_CONNECTION_DEAD:
            return writeAttribute<SQLUINTEGER>(*this, u"SQL_ATTR_CONNECTION_DEAD", 0, value,
                                               stringLength);
        case SQL_ATTR_AUTO_IPD:
            return writeAttribute<SQLUINTEGER>(*this, u"SQL_ATTR_AUTO_IPD", 1, value,
                                               stringLength);
        default:
            return postError(diag::OptionalFeature);
        }
    });
}

SQLRETURN OdbcConnection::sqlSetConnectAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER)
{
    return run([&]() -> SQLRETURN {
        // Integer attributes arrive in the pointer itself.
        auto number = (SQLULEN)(uintptr_t)value;
        const char16_t *name = nullptr;
        SQLULEN stored = 0;
        switch (attribute) {
        case SQL_ATTR_ASYNC_ENABLE:
            name = u"SQL_ATTR_ASYNC_ENABLE";
            stored = asyncEnable = number;
            break;
        case SQL_ATTR_ACCESS_MODE:
            name = u"SQL_ATTR_ACCESS_MODE";
            stored = accessMode = (SQLUINTEGER)number;
            break;
        case SQL_ATTR_AUTOCOMMIT:
            // Every statement is committed as it runs (capabilities::txnCapable);
            // a request to turn that off is answered, not silently ignored.
            name = u"SQL_ATTR_AUTOCOMMIT";
            if (number != SQL_AUTOCOMMIT_ON)
                addWarning(diag::OptionValueChanged);
            stored = autoCommit ? 1 : 0;
            break;
        case SQL_ATTR_LOGIN_TIMEOUT:
        case SQL_ATTR_CONNECTION_TIMEOUT:
            name = u"SQL_ATTR_LOGIN_TIMEOUT";
            stored = loginTimeout = (SQLUINTEGER)number;
            break;
        case SQL_ATTR_TXN_ISOLATION:
            name = u"SQL_ATTR_TXN_ISOLATION";
            stored = txnIsolation = (SQLUINTEGER)number;
            break;
        case SQL_ATTR_ODBC_CURSORS:
            name = u"SQL_ATTR_ODBC_CURSORS";
            stored = odbcCursors = number;
            break;
        default:
            traceFlow(u"\tConnect attribute %d not changed", (int)attribute);
            return returnSuccess();
        }
        traceFlow(u"\t%s = %d = 0x%x", name, (int)stored, (unsigned)stored);
        return returnSuccess();
    });
}
