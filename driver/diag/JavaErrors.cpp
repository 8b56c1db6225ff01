#include "diag/JavaErrors.h"

#include <exception>
#include <string>

#include "QOTString.h"
#include "WrapperRoot.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_DatabaseException.h"
#include "java/lang/J_java_lang_Throwable.h"

namespace {

const char databaseExceptionClass[] = "com/orvex/qv/dbc/base/database/DatabaseException";

JString fromNarrow(const char *prefix, const char *text)
{
    // ASCII texts of the bridge; a byte above 127 is kept as its code unit.
    std::u16string wideText;
    for (const char *p = prefix; *p; ++p)
        wideText += (char16_t)(unsigned char)*p;
    for (const char *p = text ? text : "(null)"; *p; ++p)
        wideText += (char16_t)(unsigned char)*p;
    return JString(wideText.c_str());
}

}  // namespace

JString toJString(QOTString &text)
{
    jint size = text.getSize();
    if (size <= 0)
        return JString();
    return JString(reinterpret_cast<const char16_t *>(text.getUnicode()), size);
}

JavaFailure describeJavaException(J_java_lang_Throwable &exception)
{
    JavaFailure failure;
    failure.state = u"HY000";
    try {
        QOTString message = exception.getMessage();
        failure.message = toJString(message);
    } catch (...) {
        // A throwable whose message cannot be read still gives a record.
    }
    try {
        // getSQLState and getErrorCode exist only on DatabaseException: calling
        // them on another class would crash the virtual machine.
        if (exception.isInstanceOf(databaseExceptionClass)) {
            J_com_orvex_qv_dbc_base_database_DatabaseException database(
                static_cast<_jobject *>(exception));
            jint code = database.getErrorCode();
            QOTString state = database.getSQLState();
            JString stateText = toJString(state);
            // A Java exception without a state is a general error.
            failure.state = stateText.IsEmpty() ? JString(u"HY000") : stateText;
            failure.nativeError = code;
        }
    } catch (...) {
        failure.state = u"HY000";
        failure.nativeError = 0;
    }
    return failure;
}

JavaFailure describeCurrentBridgeException()
{
    JavaFailure failure;
    failure.state = u"HY000";
    try {
        throw;
    } catch (J_java_lang_Throwable &exception) {
        return describeJavaException(exception);
    } catch (JavaClassLookupError &error) {
        failure.message = fromNarrow("Java class not found: ", error.getClass());
    } catch (JavaStackOverflowException &) {
        failure.message = u"Java stack overflow";
    } catch (const char *text) {
        // The bridge's words when the virtual machine cannot be started or joined.
        failure.message = fromNarrow("Java virtual machine not available: ", text);
    } catch (const std::exception &error) {
        failure.message = fromNarrow("", error.what());
    } catch (...) {
        failure.message = u"General Error";
    }
    return failure;
}
