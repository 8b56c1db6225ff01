/*
 * Gives every proxy one global reference to its Java object and turns Java failures into C++
 * throws. Copies take their own reference, and destructors release it, swallowing a failed
 * environment lookup instead of throwing. Proxy members look classes up through getJavaClass and
 * check each JNI call with checkExceptions, which clears the pending exception and throws it as
 * J_java_lang_Throwable. They use throwNullReceiver when their object is null, and
 * JavaClassLookupError reports a core class that cannot be found.
 */
#include "WrapperRoot.h"

#include <cstring>
#include <string>

#include "Environment.h"
#include "java/lang/J_java_lang_Throwable.h"

namespace {

// Classes the bridge cannot do without; their absence is reported as
// JavaClassLookupError rather than as a Java exception.
bool isCoreClass(const char *name) {
    static const char *const kCoreClasses[] = {"java/lang/Throwable", "java/lang/Exception",
                                               "java/lang/NoClassDefFoundError", "java/lang/String"};
    for (const char *core : kCoreClasses)
        if (std::strcmp(name, core) == 0)
            return true;
    return false;
}

jobject newGlobalRef(jobject obj) {
    // A null object needs no environment, so a proxy of null is made without touching the virtual
    // machine.
    return obj ? Environment::getEnvironment()->NewGlobalRef(obj) : nullptr;
}

void deleteGlobalRef(jobject obj) {
    if (!obj)
        return;
    // Called from destructors: without an environment the reference is left
    // behind rather than thrown about.
    try {
        Environment::getEnvironment()->DeleteGlobalRef(obj);
    } catch (char *) {
    }
}

}  // namespace

WrapperRoot::WrapperRoot(_jobject *obj) : javaObject(newGlobalRef(obj)) {}

WrapperRoot::WrapperRoot(const WrapperRoot &other) : javaObject(newGlobalRef(other.javaObject)) {}

WrapperRoot &WrapperRoot::operator=(const WrapperRoot &other) {
    if (this != &other) {
        // The new reference is taken before the old one is released, so if the lookup throws, this
        // proxy still holds its object.
        jobject taken = newGlobalRef(other.javaObject);
        deleteGlobalRef(javaObject);
        javaObject = taken;
    }
    return *this;
}

WrapperRoot::~WrapperRoot() {
    deleteGlobalRef(javaObject);
}

WrapperRoot::operator _jobject *() const {
    return javaObject;
}

bool WrapperRoot::isInstanceOf(const char *jniClassName) const {
    if (!javaObject || !jniClassName)
        return false;
    JNIEnv *env = Environment::getEnvironment();
    jclass cls = env->FindClass(jniClassName);
    if (!cls) {
        // FindClass leaves an exception pending when it fails; it is cleared so the answer is
        // simply false.
        env->ExceptionClear();
        return false;
    }
    bool result = env->IsInstanceOf(javaObject, cls) == JNI_TRUE;
    env->DeleteLocalRef(cls);
    return result;
}

void WrapperRoot::checkExceptions(JNIEnv_ *env) {
    jthrowable pending = env->ExceptionOccurred();
    if (!pending)
        return;
    // The exception is cleared before the throwable is wrapped, so the JNI calls made from here on
    // run with no exception pending.
    env->ExceptionClear();
    J_java_lang_Throwable thrown(pending);
    env->DeleteLocalRef(pending);
    throw thrown;
}

jclass WrapperRoot::getJavaClass(JNIEnv_ *env, const char *name) {
    jclass local = env->FindClass(name);
    if (local) {
        jclass global = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
        return global;
    }
    // A missing core class throws JavaClassLookupError. Any other missing class throws Java's own
    // pending error through checkExceptions, and the null return is reached only when nothing is
    // pending.
    if (isCoreClass(name)) {
        // Leave no exception pending under the native one: every later JNI
        // call on this thread would run with it.
        env->ExceptionClear();
        throw JavaClassLookupError(name);
    }
    checkExceptions(env);
    return nullptr;
}

void WrapperRoot::throwNullReceiver(JNIEnv_ *env, const char *member) {
    const char kNullPointerException[] = "java/lang/NullPointerException";
    // For the member "getName", the message reads "getName called on a proxy of Java null".
    std::string message = std::string(member ? member : "a method") +
                          " called on a proxy of Java null";
    jclass cls = env->FindClass(kNullPointerException);
    if (cls) {
        env->ThrowNew(cls, message.c_str());
        env->DeleteLocalRef(cls);
    }
    checkExceptions(env);
    // Only reached if Java raised nothing at all.
    throw JavaClassLookupError(kNullPointerException);
}

JavaClassLookupError::JavaClassLookupError(const char *name) {
    // Names longer than 1023 characters are cut at that length, and a null name gives an empty
    // one.
    std::strncpy(className, name ? name : "", sizeof className - 1);
    className[sizeof className - 1] = '\0';
}

JavaClassLookupError::JavaClassLookupError(const JavaClassLookupError &other) {
    std::memcpy(className, other.className, sizeof className);
}

JavaClassLookupError &JavaClassLookupError::operator=(const JavaClassLookupError &other) {
    if (this != &other)
        std::memcpy(className, other.className, sizeof className);
    return *this;
}

JavaClassLookupError::~JavaClassLookupError() {}

char *JavaClassLookupError::getClass() {
    return className;
}

JavaStackOverflowException::JavaStackOverflowException() {}
JavaStackOverflowException::JavaStackOverflowException(const JavaStackOverflowException &) {}
JavaStackOverflowException &JavaStackOverflowException::operator=(const JavaStackOverflowException &) {
    return *this;
}
JavaStackOverflowException::~JavaStackOverflowException() {}
