// Helpers of the class-library proxy tests: a local frame per test, the
// Java arrays and static constants that callers make through JNI (the
// bridge has no array operations), and the class of a thrown exception.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "ProxyTestSupport.h"
#include "java/lang/J_java_lang_Throwable.h"

namespace librarytest {

using proxytest::env;

// Releases every local reference a test makes (array results, constants)
// when it ends, so the checked run sees no local reference left behind.
class LocalFrameTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(env()->PushLocalFrame(64), 0); }
    void TearDown() override {
        EXPECT_FALSE(env()->ExceptionCheck()) << "a Java exception was left pending";
        env()->PopLocalFrame(nullptr);
    }
};

// The value of a static object field, as a local reference.
inline jobject staticField(const char *jniClass, const char *name, const char *signature) {
    jclass cls = env()->FindClass(jniClass);
    jobject value = env()->GetStaticObjectField(cls, env()->GetStaticFieldID(cls, name, signature));
    env()->DeleteLocalRef(cls);
    return value;
}

// An enum constant of the named enum class ("java/nio/file/StandardOpenOption").
inline jobject enumConstant(const char *jniClass, const char *name) {
    return staticField(jniClass, name, ("L" + std::string(jniClass) + ";").c_str());
}

// A Java array of `elementClass` holding `items`, as a local reference.
inline jobjectArray objectArray(const char *elementClass, const std::vector<jobject> &items) {
    jclass cls = env()->FindClass(elementClass);
    jobjectArray array = env()->NewObjectArray(static_cast<jsize>(items.size()), cls, nullptr);
    jsize i = 0;
    for (jobject item : items)
        env()->SetObjectArrayElement(array, i++, item);
    env()->DeleteLocalRef(cls);
    return array;
}

inline jbyteArray byteArray(std::initializer_list<jbyte> bytes) {
    jbyteArray array = env()->NewByteArray(static_cast<jsize>(bytes.size()));
    env()->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), bytes.begin());
    return array;
}

// A new object of a test class through its constructor taking one string.
inline jobject newWithText(const char *jniClass, const char *utf8) {
    jclass cls = env()->FindClass(jniClass);
    jstring arg = env()->NewStringUTF(utf8);
    jobject made = env()->NewObject(cls, env()->GetMethodID(cls, "<init>", "(Ljava/lang/String;)V"),
                                    arg);
    env()->DeleteLocalRef(arg);
    env()->DeleteLocalRef(cls);
    return made;
}

// The Java class name of what `call` throws, "nothing thrown" if it returns.
inline std::string thrownClass(const std::function<void()> &call) {
    try {
        call();
    } catch (const J_java_lang_Throwable &thrown) {
        jclass cls = env()->GetObjectClass(static_cast<jobject>(thrown));
        jclass classClass = env()->FindClass("java/lang/Class");
        jmethodID getName = env()->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
        jobject local = env()->CallObjectMethod(cls, getName);
        std::string shown = proxytest::show(QOTString(static_cast<jstring>(local)));
        env()->DeleteLocalRef(local);
        env()->DeleteLocalRef(classClass);
        env()->DeleteLocalRef(cls);
        return shown;
    }
    return "nothing thrown";
}

// Two proxies (or references) stand for the same Java object.
inline bool same(jobject a, jobject b) { return env()->IsSameObject(a, b); }

}  // namespace librarytest
