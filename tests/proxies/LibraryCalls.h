// Tables of calls on the class-library proxies through the real virtual
// machine: each call shows its answer as text, a Java exception as
// "threw <its Java class>", so one table reads as the behaviour it checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "ProxyTestSupport.h"
#include "java/lang/J_java_lang_Class.h"
#include "java/lang/J_java_lang_Object.h"
#include "java/lang/J_java_lang_Throwable.h"

namespace proxytest {

struct Call {
    const char *name;
    std::function<std::string()> run;
    std::string expected;
};

inline std::string javaClassOf(jobject object) {
    return show(J_java_lang_Object(object).getClass().getName());
}

inline void runCalls(const std::vector<Call> &calls) {
    for (const Call &call : calls) {
        std::string shown;
        try {
            shown = call.run();
        } catch (const J_java_lang_Throwable &e) {
            shown = "threw " + javaClassOf(e);
        }
        EXPECT_EQ(shown, call.expected) << "call: " << call.name;
        EXPECT_FALSE(env()->ExceptionCheck()) << "call: " << call.name;
    }
}

// What `call` throws, as the tables show it: "threw <its Java class>".
inline std::string thrownBy(const std::function<void()> &call) {
    try {
        call();
    } catch (const J_java_lang_Throwable &e) {
        return "threw " + javaClassOf(e);
    }
    return "nothing thrown";
}

// Every test runs in a local frame of its own, so the local references of
// array results and of the JNI set-up are released when it ends.
class LibraryCalls : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(env()->PushLocalFrame(512), 0); }
    void TearDown() override { env()->PopLocalFrame(nullptr); }
};

// A new Java object made through JNI, for classes the tests only need as
// arguments; a local reference of the test's frame.
inline jobject newJava(const char *jniClass, const char *descriptor, ...) {
    JNIEnv_ *e = env();
    jclass cls = e->FindClass(jniClass);
    jmethodID init = e->GetMethodID(cls, "<init>", descriptor);
    va_list args;
    va_start(args, descriptor);
    jobject made = e->NewObjectV(cls, init, args);
    va_end(args);
    return made;
}

inline jobjectArray javaArray(const char *elementClass, std::initializer_list<jobject> items) {
    JNIEnv_ *e = env();
    jobjectArray array = e->NewObjectArray(static_cast<jsize>(items.size()),
                                           e->FindClass(elementClass), nullptr);
    jsize i = 0;
    for (jobject item : items)
        e->SetObjectArrayElement(array, i++, item);
    return array;
}

inline std::string lengthOf(jarray array) {
    return array == nullptr ? "<null>" : "length " + std::to_string(env()->GetArrayLength(array));
}

inline std::string nullOr(jobject object, const std::string &otherwise) {
    return object == nullptr ? "<null>" : otherwise;
}

// What Java's toString gives for any proxy's object ("<null>" for null).
inline std::string javaText(jobject object) {
    return object == nullptr ? "<null>" : show(J_java_lang_Object(object).toString());
}

inline std::string number(long long value) { return std::to_string(value); }

}  // namespace proxytest
