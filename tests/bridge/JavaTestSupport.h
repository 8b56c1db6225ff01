// Raw JNI helpers for the bridge tests: they look at the virtual machine
// without going through the code under test.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace testsupport {

// Virtual machines running in this process.
jsize createdVmCount();

// Starts a virtual machine with these options, as a host program would.
JNIEnv *createVmDirectly(const std::vector<std::string> &options);

// System.getProperty(name); "<null>" when unset. Fails the test on a Java
// exception.
std::string systemProperty(JNIEnv *env, const char *name);

// Runtime.getRuntime().maxMemory().
jlong maxMemory(JNIEnv *env);

// Whether FindClass finds the class; clears the failed lookup's exception.
bool canFindClass(JNIEnv *env, const char *name);

// Throwable.getMessage() of a Java throwable; "<null>" for no message.
std::string messageOf(JNIEnv *env, jobject throwable);

// Turns a Java string into modified UTF-8.
std::string utfOf(JNIEnv *env, jstring text);

}  // namespace testsupport
