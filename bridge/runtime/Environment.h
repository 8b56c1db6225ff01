// Process-wide access to the Java virtual machine: the first bridge call
// starts it (or joins the one already running) and every bridge call asks
// here for the calling thread's JNI environment.
#pragma once

#include <jni.h>

#include "BridgeExport.h"

class QVDBCSTD_API Environment {
public:
    // The calling thread's environment; starts or joins the virtual machine on
    // the first call. A thread that is not attached yet is attached, and
    // detached again when it ends; a thread attached by someone else stays
    // as it is. Throws a char * text when that fails. A start that
    // failed is not tried again (a second start ends the process on Java
    // 17): every later call throws the same text, which says why and which
    // variable to check.
    static JNIEnv_ *getEnvironment();
    // What the start left out of CLASSPATH and QVDBC_JVM_OPTIONS for their
    // size, as sentences joined by ". "; empty when nothing was left out or
    // no start has run. The start writes each to standard error too, as it
    // does when the machine does not start or ends the process while
    // starting.
    static const char *getStartNotes();
    // Adopts the virtual machine of a host that already runs Java.
    static void setEnvironment(JNIEnv_ *env);
    static void unsetEnvironment();
    // Kept for callers; the start-up takes the class path from CLASSPATH only.
    static void setClassPath(const char *path);

private:
    Environment();
};
