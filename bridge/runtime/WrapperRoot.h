// Virtual base of every proxy: owns one global reference to a Java object and
// offers the exception check and the class lookup every proxy member uses.
#pragma once

#include <jni.h>

#include "BridgeExport.h"

class QVDBCSTD_API WrapperRoot {
public:
    WrapperRoot(_jobject *obj);
    WrapperRoot(const WrapperRoot &other);
    WrapperRoot &operator=(const WrapperRoot &other);
    virtual ~WrapperRoot();
    virtual operator _jobject *() const;

    // True when the held object is an instance of the named class (JNI form,
    // "a/b/C"); false for a proxy of null or a class that cannot be found.
    // Lets a caller check a caught throwable's class before calling members
    // that only exist on that class.
    bool isInstanceOf(const char *jniClassName) const;

protected:
    // Turns a pending Java exception into a thrown J_java_lang_Throwable.
    static void checkExceptions(JNIEnv_ *env);
    // A new global reference to the named class (JNI form), kept by the caller.
    static jclass getJavaClass(JNIEnv_ *env, const char *name);
    // A member called on a proxy of Java null: raises and throws Java's
    // NullPointerException (as J_java_lang_Throwable) naming the member.
    [[noreturn]] static void throwNullReceiver(JNIEnv_ *env, const char *member);

    jobject javaObject;
};

class QVDBCSTD_API JavaClassLookupError {
public:
    JavaClassLookupError(const char *name);
    JavaClassLookupError(const JavaClassLookupError &other);
    JavaClassLookupError &operator=(const JavaClassLookupError &other);
    virtual ~JavaClassLookupError();
    char *getClass();

private:
    char className[1024];
};

class QVDBCSTD_API JavaStackOverflowException {
public:
    JavaStackOverflowException();
    JavaStackOverflowException(const JavaStackOverflowException &other);
    JavaStackOverflowException &operator=(const JavaStackOverflowException &other);
    virtual ~JavaStackOverflowException();
};
