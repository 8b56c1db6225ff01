/*
 * Raw JNI calls that let the bridge tests inspect a virtual machine without the code under test:
 * they count machines, start one with JNI_CreateJavaVM, and read a system property, the heap
 * limit, a class lookup or a throwable's message. Each reader looks up its class and method and
 * makes one call. It checks for a pending Java exception through expectNoException and converts
 * any result string with utfOf. It then deletes the local references it made. All of them need a
 * JNIEnv attached to the calling thread.
 */
#include "JavaTestSupport.h"

#include <gtest/gtest.h>

#include "JvmOptions.h"

namespace testsupport {

namespace {

// A pending Java exception here is a fault of the test itself.
void expectNoException(JNIEnv *env, const char *what) {
    // ExceptionDescribe prints the exception and clears it, so the test's next JNI call is not
    // made with an exception pending.
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        ADD_FAILURE() << "Java exception in " << what;
    }
}

}  // namespace

// The buffer holds one machine pointer, but count reports the total number created, so the result
// is the real count either way. The JNI status is checked as a test expectation rather than
// returned.
jsize createdVmCount() {
    JavaVM *vm = nullptr;
    jsize count = 0;
    EXPECT_EQ(JNI_GetCreatedJavaVMs(&vm, 1, &count), JNI_OK);
    return count;
}

// Its own creation on purpose: the tests of joining need a machine that a
// host started, not the bridge. The start-up record is the bridge's.
JNIEnv *createVmDirectly(const std::vector<std::string> &options) {
    // No performance-data file: the test process ends without the machine's
    // shutdown, which would remove it from /tmp/hsperfdata_<user>.
    std::vector<std::string> all{"-XX:-UsePerfData"};
    // Caller options come after -XX:-UsePerfData in the list.
    all.insert(all.end(), options.begin(), options.end());
    // JvmStartArgs turns the strings into the JavaVMInitArgs record; it lives until this function
    // returns, past the JNI_CreateJavaVM call that reads it.
    qvbridge::JvmStartArgs args(all);
    JavaVM *vm = nullptr;
    void *env = nullptr;
    // On failure the caller gets null; on success only the env is returned and the JavaVM pointer
    // is dropped.
    if (JNI_CreateJavaVM(&vm, &env, args.get()) != JNI_OK)
        return nullptr;
    return static_cast<JNIEnv *>(env);
}

std::string utfOf(JNIEnv *env, jstring text) {
    // A null jstring yields the marker "<null>" rather than an empty string, so tests can tell an
    // unset value from an empty one.
    if (!text)
        return "<null>";
    const char *chars = env->GetStringUTFChars(text, nullptr);
    // GetStringUTFChars gives null when it cannot allocate, which becomes an empty string; the
    // characters are copied before the release because the buffer is gone afterwards.
    std::string result = chars ? chars : "";
    env->ReleaseStringUTFChars(text, chars);
    return result;
}

std::string systemProperty(JNIEnv *env, const char *name) {
    jclass system = env->FindClass("java/lang/System");
    jmethodID getProperty =
        env->GetStaticMethodID(system, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;");
    jstring key = env->NewStringUTF(name);
    // An unset property gives a null jstring, which utfOf reports as "<null>".
    auto value = static_cast<jstring>(env->CallStaticObjectMethod(system, getProperty, key));
    expectNoException(env, "System.getProperty");
    std::string result = utfOf(env, value);
    env->DeleteLocalRef(value);
    env->DeleteLocalRef(key);
    env->DeleteLocalRef(system);
    return result;
}

jlong maxMemory(JNIEnv *env) {
    jclass runtimeClass = env->FindClass("java/lang/Runtime");
    jmethodID getRuntime =
        env->GetStaticMethodID(runtimeClass, "getRuntime", "()Ljava/lang/Runtime;");
    jobject runtime = env->CallStaticObjectMethod(runtimeClass, getRuntime);
    expectNoException(env, "Runtime.getRuntime");
    // maxMemory is an instance method, so it is called on the Runtime object that getRuntime
    // returned.
    jmethodID maxMemoryId = env->GetMethodID(runtimeClass, "maxMemory", "()J");
    jlong result = env->CallLongMethod(runtime, maxMemoryId);
    expectNoException(env, "Runtime.maxMemory");
    env->DeleteLocalRef(runtime);
    env->DeleteLocalRef(runtimeClass);
    return result;
}

bool canFindClass(JNIEnv *env, const char *name) {
    jclass cls = env->FindClass(name);
    // A failed FindClass leaves an error pending; clearing it keeps the test's later JNI calls
    // valid.
    if (!cls) {
        env->ExceptionClear();
        return false;
    }
    env->DeleteLocalRef(cls);
    return true;
}

std::string messageOf(JNIEnv *env, jobject throwable) {
    jclass throwableClass = env->FindClass("java/lang/Throwable");
    jmethodID getMessage = env->GetMethodID(throwableClass, "getMessage", "()Ljava/lang/String;");
    // getMessage returns null for a throwable made without a message; utfOf reports that as
    // "<null>".
    auto message = static_cast<jstring>(env->CallObjectMethod(throwable, getMessage));
    expectNoException(env, "Throwable.getMessage");
    std::string result = utfOf(env, message);
    env->DeleteLocalRef(message);
    env->DeleteLocalRef(throwableClass);
    return result;
}

}  // namespace testsupport
