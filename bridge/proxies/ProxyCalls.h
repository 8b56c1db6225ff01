// The steps that every generated proxy member shares: the cached class and
// method lookups, the receiver check and the conversion of object results.
// Internal to the generated sources; hand-written so that each step is read
// and fixed in one place.
#pragma once

#include <atomic>

#include "Environment.h"
#include "QOTString.h"
#include "WrapperRoot.h"

// Derives from WrapperRoot only to reach its protected services; never built.
class ProxyCalls : public WrapperRoot {
public:
    ProxyCalls() = delete;

    using ClassLookup = jclass (*)(JNIEnv_ *env);

    // The class reference kept in *cache, looked up on first use. The cache
    // is the proxy class's exported static; two threads that miss it at once
    // both look up, and the later one deletes its surplus global reference.
    static jclass cachedClass(JNIEnv_ *env, jclass *cache, const char *jniName) {
        jclass found = __atomic_load_n(cache, __ATOMIC_ACQUIRE);
        if (found != nullptr)
            return found;
        found = WrapperRoot::getJavaClass(env, jniName);
        if (found == nullptr)  // a failed lookup always leaves an exception pending
            throw JavaClassLookupError(jniName);
        jclass expected = nullptr;
        if (!__atomic_compare_exchange_n(cache, &expected, found, false, __ATOMIC_ACQ_REL,
                                         __ATOMIC_ACQUIRE)) {
            env->DeleteGlobalRef(found);
            found = expected;
        }
        return found;
    }

    // A method identifier kept in `cache`, looked up on first use. A failed
    // lookup throws and leaves the cache empty, so the next call looks again.
    static jmethodID method(JNIEnv_ *env, std::atomic<jmethodID> &cache, ClassLookup javaClass,
                            const char *name, const char *descriptor) {
        return lookUp(env, cache, javaClass, name, descriptor, false);
    }

    static jmethodID staticMethod(JNIEnv_ *env, std::atomic<jmethodID> &cache,
                                  ClassLookup javaClass, const char *name,
                                  const char *descriptor) {
        return lookUp(env, cache, javaClass, name, descriptor, true);
    }

    // The Java object an instance member runs on, taken through the proxy's
    // own conversion. A proxy of Java null never reaches the virtual machine:
    // the call throws Java's NullPointerException naming `member`.
    static jobject receiver(JNIEnv_ *env, const WrapperRoot &proxy, const char *member) {
        jobject self = proxy;
        if (self == nullptr)
            throwNullReceiver(env, member);
        return self;
    }

    // A string result with its own global reference; the call's local one
    // is released.
    static QOTString stringResult(JNIEnv_ *env, jobject local) {
        QOTString result(static_cast<jstring>(local));
        if (local != nullptr)
            env->DeleteLocalRef(local);
        return result;
    }

    // A proxy of the declared result class with its own global reference.
    template <class Proxy>
    static Proxy proxyResult(JNIEnv_ *env, jobject local) {
        Proxy result(local);
        if (local != nullptr)
            env->DeleteLocalRef(local);
        return result;
    }

    // A global reference to an object a Java constructor just made; the
    // local reference is released and cleared.
    static jobject adoptCreated(JNIEnv_ *env, jobject &local) {
        jobject global = local != nullptr ? env->NewGlobalRef(local) : nullptr;
        if (local != nullptr)
            env->DeleteLocalRef(local);
        local = nullptr;
        return global;
    }

private:
    static jmethodID lookUp(JNIEnv_ *env, std::atomic<jmethodID> &cache, ClassLookup javaClass,
                            const char *name, const char *descriptor, bool isStatic) {
        jmethodID id = cache.load(std::memory_order_acquire);
        if (id == nullptr) {
            jclass cls = javaClass(env);
            id = isStatic ? env->GetStaticMethodID(cls, name, descriptor)
                          : env->GetMethodID(cls, name, descriptor);
            checkExceptions(env);
            cache.store(id, std::memory_order_release);
        }
        return id;
    }
};
