// Starts (or joins) the Java virtual machine through the bridge, the way the
// driver does, and prints the running Java version. The class path comes
// from CLASSPATH, further options from QVDBC_JVM_OPTIONS.
#include <cstdio>

#include "Environment.h"

namespace {

// Prints a Java system property's value; false when it cannot be read (a Java
// exception on the way is cleared, so the program can still report it).
bool printProperty(JNIEnv *env, const char *name) {
    jclass system = env->FindClass("java/lang/System");
    if (!system) {
        env->ExceptionClear();
        return false;
    }
    jmethodID getProperty =
        env->GetStaticMethodID(system, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;");
    if (!getProperty) {
        env->ExceptionClear();
        env->DeleteLocalRef(system);
        return false;
    }
    jstring key = env->NewStringUTF(name);
    jstring value = key ? static_cast<jstring>(env->CallStaticObjectMethod(system, getProperty, key))
                        : nullptr;
    bool failed = env->ExceptionCheck();
    if (failed)
        env->ExceptionClear();
    bool printed = false;
    if (!failed && value) {
        if (const char *text = env->GetStringUTFChars(value, nullptr)) {
            std::printf("%s\n", text);
            env->ReleaseStringUTFChars(value, text);
            printed = true;
        }
    }
    env->DeleteLocalRef(value);
    env->DeleteLocalRef(key);
    env->DeleteLocalRef(system);
    return printed;
}

}  // namespace

int main() {
    JNIEnv *env = nullptr;
    try {
        env = Environment::getEnvironment();
    } catch (char *text) {
        std::fprintf(stderr, "qvjavaversion: cannot start Java: %s\n", text);
        return 1;
    }
    if (!printProperty(env, "java.version")) {
        std::fprintf(stderr, "qvjavaversion: cannot read java.version\n");
        return 1;
    }
    return 0;
}
