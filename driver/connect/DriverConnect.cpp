// SQLDriverConnect and SQLBrowseConnect: connecting with a connection string,
// completing it from the data source and the user, and handing back the
// completed string.
#include <sqlext.h>

#include "connect/ConnectPrompt.h"
#include "connect/ConnectionString.h"
#include "connect/TraceMask.h"
#include "handles/OdbcConnection.h"
#include "support/Trace.h"

namespace {

// Hands an out string to the application: into a buffer of bufferLength
// characters, cut with 01004 when it does not fit. The length output always
// receives the whole string's length, so that an application can size its
// buffer and ask again.
void handOut(OdbcObject &handle, const JString &text, SQLWCHAR *buffer, SQLSMALLINT bufferLength,
             SQLSMALLINT *outLength)
{
    // Values are at most 339 characters, so the string fits a SQLSMALLINT.
    if (outLength)
        *outLength = (SQLSMALLINT)text.length();
    if (!buffer || bufferLength == 0)
        return;
    if (copyText(text.getString(), text.length(), wide(buffer), bufferLength).truncated)
        handle.addWarning(diag::StringTruncated);
}

void warnLeftOut(OdbcObject &handle, const OutString &out)
{
    if (out.leftOut.IsEmpty())
        return;
    JString message;
    message.Format(diag::PassPhraseLeftOut.message, out.leftOut.getString());
    handle.addWarning(diag::PassPhraseLeftOut.state, message);
}

bool lacksServerValues(const ConnectionValues &v)
{
    return v.ZEV_HOSTNAME.IsEmpty() || v.ZEV_PROTOCOL.IsEmpty() || v.ZEV.IsEmpty() ||
           v.ZEV_PORT.IsEmpty();
}

bool namesAnotherSource(const ConnectionValues &given, const ConnectionValues &held)
{
    if (given.DSN.IsEmpty() && given.FILEDSN.IsEmpty() && given.DRIVER.IsEmpty())
        return false;
    return held.DSN != given.DSN || held.FILEDSN != given.FILEDSN ||
           held.DRIVER != given.DRIVER;
}

bool succeeded(SQLRETURN code)
{
    return code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO;
}

}  // namespace

SQLRETURN OdbcConnection::sqlDriverConnect(SQLHWND windowHandle, SQLWCHAR *inConnectionString,
                                           SQLSMALLINT inLength, SQLWCHAR *outConnectionString,
                                           SQLSMALLINT bufferLength, SQLSMALLINT *outLength,
                                           SQLUSMALLINT driverCompletion)
{
    return run([&]() -> SQLRETURN {
        if (isConnected())
            return postError(diag::ConnectionNameInUse);
        if ((inLength < 0 && inLength != SQL_NTS) || bufferLength < 0)
            return postError(diag::InvalidStringLength);
        if (driverCompletion != SQL_DRIVER_NOPROMPT && driverCompletion != SQL_DRIVER_COMPLETE &&
            driverCompletion != SQL_DRIVER_PROMPT &&
            driverCompletion != SQL_DRIVER_COMPLETE_REQUIRED)
            return postError(diag::InvalidDriverCompletion);
        if (driverCompletion == SQL_DRIVER_PROMPT && !windowHandle)
            return postError(diag::InvalidAttribute);

        const char16_t *text = wide(inConnectionString);
        const size_t length = (size_t)stringArgumentLength(inConnectionString, inLength);
        // A string that names another source than an earlier attempt on this
        // handle starts from no values: that attempt's server and pass
        // phrases must not fill what the new source leaves empty. A string
        // naming none (or the same) goes on where the attempt stopped.
        ConnectionValues given;
        readConnectionString(text, length, given);
        if (namesAnotherSource(given, values))
            values = ConnectionValues();
        readConnectionString(text, length, values);
        loadDsnAttributes();

        // Where no user can answer a dialog (no display), the call goes on
        // as SQL_DRIVER_NOPROMPT would and answers that connect's result.
        if (driverCompletion != SQL_DRIVER_NOPROMPT && lacksServerValues(values) &&
            canPrompt()) {
            // A user's Cancel ends the call unconnected, as ODBC has it; a
            // dialog that cannot be made leaves the values to the connect.
            if (promptServerValues(windowHandle, values) == PromptAnswer::cancelled) {
                traceFlow(u"connection dialog cancelled");
                return traceReturn(SQL_NO_DATA);
            }
        }
        // A string that named no data source completes to one that names none
        // either: a name of two quotation marks would send the Driver Manager
        // looking for that data source when the string connects again.

        const ConnectionValues &v = values;
        traceFlow(u"protocol=%s, port=%s, hostname=%s, zev=%s, os_user=%s, key_store=%s, "
                  u"trust_store=%s, identity2=%s, tenant=%s, properties=%s",
                  v.ZEV_PROTOCOL.getString(), v.ZEV_PORT.getString(), v.ZEV_HOSTNAME.getString(),
                  v.ZEV.getString(), v.ZEV_OSUSER.getString(), v.KEY_STORE.getString(),
                  v.TRUST_STORE.getString(), v.ZEV_IDENTITY2.getString(),
                  v.ZEV_TENANT.getString(),
                  traceableProperties(v.PROPERTIES.getString()).getString());

        const SQLRETURN code = connect();
        if (!succeeded(code))
            return traceReturn(code);
        browseLevel = 0;

        const OutString out = buildConnectionString(values, true);
        warnLeftOut(*this, out);
        handOut(*this, out.text, outConnectionString, bufferLength, outLength);

        if (!values.SAVEFILE.IsEmpty()) {
            // The connection stands either way; a file not written is told.
            const JString problem = saveFileDsnAttributes();
            if (!problem.IsEmpty()) {
                JString message;
                message.Format(diag::FileDsnNotWritten.message, problem.getString());
                addWarning(diag::FileDsnNotWritten.state, message);
            }
        }
        return returnSuccess();
    });
}

SQLRETURN OdbcConnection::sqlBrowseConnect(SQLWCHAR *inConnectionString, SQLSMALLINT inLength,
                                           SQLWCHAR *outConnectionString,
                                           SQLSMALLINT bufferLength, SQLSMALLINT *outLength)
{
    return run([&]() -> SQLRETURN {
        if (isConnected())
            return postError(diag::ConnectionNameIsUse);
        if ((inLength < 0 && inLength != SQL_NTS) || bufferLength < 0)
            return postError(diag::InvalidStringLength);

        traceFlow(u"BrowseConnect level was %d", browseLevel);
        browseLevel = 0;
        browseLevel = readBrowseString(wide(inConnectionString),
                                       (size_t)stringArgumentLength(inConnectionString, inLength),
                                       values)
                          .level;
        traceFlow(u"BrowseConnect level is %d", browseLevel);
        if (browseLevel == 1)
            loadDsnAttributes();
        traceFlow(u"\tdsn=%s, user=%s", values.DSN.getString(), values.UID.getString());

        OutString out;
        if (browseLevel == 1)
            out = buildBrowseRequest(values);
        else if (browseLevel == 2)
            out = buildConnectionString(values, false);
        warnLeftOut(*this, out);
        if (outConnectionString && bufferLength != 0 && flowTraceEnabled())
            traceFlow(u"Out ConnectionString=%s", traceablePairs(out.text.getString()).getString());
        handOut(*this, out.text, outConnectionString, bufferLength, outLength);

        if (browseLevel != 2)
            return traceReturn(SQL_NEED_DATA);
        const SQLRETURN code = connect();
        if (!succeeded(code))
            return traceReturn(code);
        browseLevel = 0;
        return returnSuccess();
    });
}
