#include "diag/JavaErrors.h"

#include <cstdlib>
#include <exception>
#include <string>

#include "Environment.h"
#include "QOTString.h"
#include "WrapperRoot.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_DatabaseException.h"
#include "java/lang/J_java_lang_Throwable.h"

namespace {

const char databaseExceptionClass[] = "com/orvex/qv/dbc/base/database/DatabaseException";

// ASCII texts of the bridge; a byte above 127 is kept as its code unit.
std::u16string widen(const char *text)
{
    std::u16string wideText;
    for (const char *p = text ? text : "(null)"; *p; ++p)
        wideText += (char16_t)(unsigned char)*p;
    return wideText;
}

// What the start of the virtual machine left out of CLASSPATH or
// QVDBC_JVM_OPTIONS, for a message that it may explain.
std::u16string startNotes()
{
    const char *notes = Environment::getStartNotes();
    return notes && *notes ? u". " + widen(notes) : std::u16string();
}

bool isMissingClass(J_java_lang_Throwable &exception)
{
    return exception.isInstanceOf("java/lang/NoClassDefFoundError") ||
           exception.isInstanceOf("java/lang/ClassNotFoundException");
}

// The class that Java could not find or load, told with the variable that
// decides where Java looks. NoClassDefFoundError names the class in JNI form
// ("a/b/C"), ClassNotFoundException in dotted form; a message with blanks
// ("Could not initialize class ...") is kept as it stands.
JString missingClassMessage(const std::u16string &javaMessage)
{
    std::u16string text;
    if (!javaMessage.empty() && javaMessage.find(u' ') == std::u16string::npos) {
        std::u16string name = javaMessage;
        for (char16_t &c : name)
            if (c == u'/')
                c = u'.';
        text = u"Java class " + name + u" not found";
    } else {
        text = u"Java class could not be loaded (" + javaMessage + u")";
    }
    text += u": check that CLASSPATH names the database client's classes";
    const char *classpath = std::getenv("CLASSPATH");
    if (!classpath || !*classpath)
        text += u" (CLASSPATH is not set)";
    text += startNotes();
    return JString(text.c_str());
}

}  // namespace

JString toJString(QOTString &text)
{
    jint size = text.getSize();
    if (size <= 0)
        return JString();
    return JString(reinterpret_cast<const char16_t *>(text.getUnicode()), size);
}

JString bridgeFailureMessage(const char *text)
{
    return JString((u"Java virtual machine not available: " + widen(text)).c_str());
}

JavaFailure describeJavaException(J_java_lang_Throwable &exception)
{
    JavaFailure failure;
    failure.state = u"HY000";
    try {
        QOTString message = exception.getMessage();
        failure.message = toJString(message);
        if (isMissingClass(exception))
            failure.message = missingClassMessage(failure.message.getString());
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
        // Core classes come with Java itself, not from CLASSPATH.
        failure.message = JString((u"Java class " + widen(error.getClass()) +
                                   u" not found: check the Java installation and "
                                   u"QVDBC_JVM_OPTIONS")
                                      .c_str());
    } catch (JavaStackOverflowException &) {
        failure.message = u"Java stack overflow";
    } catch (const char *text) {
        // The bridge's words when the virtual machine cannot be started or joined.
        failure.message = bridgeFailureMessage(text);
    } catch (const std::exception &error) {
        failure.message = JString(widen(error.what()).c_str());
    } catch (...) {
        failure.message = u"General Error";
    }
    return failure;
}
