// One mapping from whatever the bridge throws (a Java exception, a missing
// core class, a virtual machine that cannot start) to a diagnostic.
#pragma once

#include <sql.h>

#include "support/JString.h"

class J_java_lang_Throwable;
class QOTString;

struct JavaFailure {
    JString state;
    JString message;
    SQLINTEGER nativeError = 0;
};

// The throwable's message; the SQL state and error code when it is the
// database client's DatabaseException, "HY000" and 0 otherwise.
JavaFailure describeJavaException(J_java_lang_Throwable &exception);

// Call only inside a catch block: describes the exception being handled,
// whatever its type.
JavaFailure describeCurrentBridgeException();

// The message for the text the bridge throws when the Java virtual machine
// did not start or cannot be joined (the bridge's text says why and which
// variable to check).
JString bridgeFailureMessage(const char *text);

// A Java string as driver text; a Java null gives the empty string.
JString toJString(QOTString &text);
