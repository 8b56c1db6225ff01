#include "Environment.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "JvmOptions.h"

namespace {

// Failure texts, thrown as char * so that `catch (char *)` sees them.
char kNoVirtualMachine[] = "JNI_GetCreatedJavaVMs failed";
char kAttachFailed[] = "AttachCurrentThread failed";

// The process's virtual machine: null until created, joined or adopted,
// never reset.
std::atomic<JavaVM *> jvm{nullptr};
// The environment last handed out or adopted; kept for callers, never read.
std::atomic<JNIEnv *> environment{nullptr};
// Keeps two threads from starting the machine at once.
std::mutex startLock;
// The text last given to setClassPath; the start-up does not use it.
char classpath[32768];

JNIEnv *attach(JavaVM *vm) {
    void *env = nullptr;
    if (vm->AttachCurrentThread(&env, nullptr) < 0)
        throw kAttachFailed;
    return static_cast<JNIEnv *>(env);
}

// The virtual machine already running in the process, if any.
JavaVM *runningVm() {
    JavaVM *vm = nullptr;
    jsize count = 0;
    if (JNI_GetCreatedJavaVMs(&vm, 1, &count) < 0 || count < 1)
        return nullptr;
    return vm;
}

// Joins the machine already running in the process, or creates one with the
// options from the environment variables. Called with startLock held.
JNIEnv *createOrJoin() {
    // Look before creating: on some JDKs (17.0.15 among them) a creation
    // attempt that finds a machine already running leaves
    // JNI_GetCreatedJavaVMs reporting none, so joining after it would fail.
    JavaVM *vm = runningVm();
    if (!vm) {
        std::vector<std::string> options = qvbridge::buildJvmOptions(
            std::getenv("CLASSPATH"), std::getenv("QVDBC_JVM_OPTIONS"));
        qvbridge::JvmStartArgs args(options);
        void *env = nullptr;
        if (JNI_CreateJavaVM(&vm, &env, args.get()) >= 0) {
            jvm = vm;  // the creating thread is attached already
            return static_cast<JNIEnv *>(env);
        }
        // Another party may have started one meanwhile.
        vm = runningVm();
        if (!vm)
            throw kNoVirtualMachine;
    }
    jvm = vm;
    return attach(vm);
}

}  // namespace

JNIEnv_ *Environment::getEnvironment() {
    JNIEnv *env = nullptr;
    if (JavaVM *vm = jvm.load()) {
        env = attach(vm);
    } else {
        std::lock_guard<std::mutex> guard(startLock);
        vm = jvm.load();  // another thread may have started it meanwhile
        env = vm ? attach(vm) : createOrJoin();
    }
    environment = env;
    return env;
}

void Environment::setEnvironment(JNIEnv_ *env) {
    std::lock_guard<std::mutex> guard(startLock);
    JavaVM *vm = nullptr;
    if (env && env->GetJavaVM(&vm) == JNI_OK && vm)
        jvm = vm;
    environment = env;
}

void Environment::unsetEnvironment() {
    environment = nullptr;
}

void Environment::setClassPath(const char *path) {
    std::lock_guard<std::mutex> guard(startLock);
    std::strncpy(classpath, path ? path : "", sizeof classpath - 2);
    classpath[sizeof classpath - 2] = '\0';
}
