// Process-wide access to the Java virtual machine: the first bridge call
// starts it (or joins the one already running) and every bridge call asks
// here for the calling thread's JNI environment.
#pragma once

#include <jni.h>

#include "BridgeExport.h"

class QVDBCSTD_API Environment {
public:
    // The calling thread's environment; starts or joins the virtual machine on
    // the first call. Throws a char * text when that fails.
    static JNIEnv_ *getEnvironment();
    // Adopts the virtual machine of a host that already runs Java.
    static void setEnvironment(JNIEnv_ *env);
    static void unsetEnvironment();
    // Kept for callers; the start-up takes the class path from CLASSPATH only.
    static void setClassPath(const char *path);

private:
    Environment();
};
