#include "Environment.h"

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "JvmOptions.h"
#include "JvmStartReport.h"

namespace {

// Thrown as char * so that `catch (char *)` sees it, as startFailure is.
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

// A start that failed is remembered and never tried again: on Java 17 a
// second JNI_CreateJavaVM in a process whose first one failed ends the
// process. Written once under startLock before startFailed is set.
char startFailure[4096];
std::atomic<bool> startFailed{false};

// What the start left out for its size (getStartNotes); published once.
char startNotes[2048];
std::atomic<const char *> publishedNotes{""};

// While JNI_CreateJavaVM runs, the machine's words are kept (they say why a
// start fails) and its exit and abort hooks report an end of the process.
std::atomic<bool> starting{false};
// Read by the hooks: what to tell the user if the machine ends the process.
std::string startAdviceText;
std::mutex wordsLock;
char startWords[2048];
std::size_t startWordsLength = 0;

// Copies text into a fixed buffer, cut to fit. Fixed buffers, since the
// texts are read on the way out of the process and thrown as char *.
void copyInto(char *buffer, std::size_t size, const std::string &text) {
    std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

void report(const std::string &text) {
    std::fprintf(stderr, "qvdbcstd: %s\n", text.c_str());
    std::fflush(stderr);
}

std::string vmWords() {
    std::lock_guard<std::mutex> guard(wordsLock);
    return qvbridge::vmWordsInOneLine(std::string(startWords, startWordsLength));
}

// The machine prints through this hook. Its output goes where it would have
// gone (flushed, as the machine writes unbuffered); while it starts, a copy
// is kept.
extern "C" jint JNICALL forwardVmOutput(FILE *stream, const char *format, va_list args) {
    if (starting.load()) {
        va_list copy;
        va_copy(copy, args);
        char line[512];
        int n = std::vsnprintf(line, sizeof line, format, copy);
        va_end(copy);
        if (n > 0) {
            std::lock_guard<std::mutex> guard(wordsLock);
            std::size_t take = std::min({static_cast<std::size_t>(n), sizeof line - 1,
                                         sizeof startWords - startWordsLength});
            std::memcpy(startWords + startWordsLength, line, take);
            startWordsLength += take;
        }
    }
    int written = std::vfprintf(stream, format, args);
    std::fflush(stream);
    return written;
}

// The machine ends the process while starting: say why, before it goes.
// Exits after the start (System.exit) are none of the bridge's business.
void reportEnd(jint exitCode) {
    if (!starting.load())
        return;
    std::string text = qvbridge::startEndedText(exitCode, vmWords(), startAdviceText);
    copyInto(startFailure, sizeof startFailure, text);
    startFailed = true;
    report(text);
}

extern "C" void JNICALL onVmExit(jint code) {
    reportEnd(code);
}

extern "C" void JNICALL onVmAbort() {
    reportEnd(-1);
}

// A thread the bridge attached holds attachedKey, its value the machine, and
// is detached when it ends: an application that runs each task on a thread
// of its own would otherwise leave a Java thread behind for every thread
// that ever called the bridge. The application's thread_local objects are
// destroyed before any key's destructor runs, so proxies kept in them still
// find the thread attached.
pthread_key_t attachedKey;

extern "C" void detachAtThreadEnd(void *value) {
    JavaVM *vm = static_cast<JavaVM *>(value);
    void *env = nullptr;
    // Not attached any more: the application detached it itself.
    if (vm->GetEnv(&env, JNI_VERSION_1_8) != JNI_OK)
        return;
    // The environment kept for callers never names one that has ended.
    JNIEnv *ending = static_cast<JNIEnv *>(env);
    environment.compare_exchange_strong(ending, nullptr);
    vm->DetachCurrentThread();
}

// Made on the first attach. Without it (the process has used up its keys)
// threads simply stay attached.
bool attachedKeyMade() {
    static const bool made = pthread_key_create(&attachedKey, detachAtThreadEnd) == 0;
    return made;
}

// The calling thread was attached by the bridge. Marked again after a
// detach: a later key destructor that calls the bridge attaches the thread
// once more, and the marking gives it another detach.
void detachAtEnd(JavaVM *vm) {
    if (attachedKeyMade())
        pthread_setspecific(attachedKey, vm);
}

// A thread attached already, by the bridge or by someone else (a thread
// Java started, a host's own), keeps its environment; only a thread that is
// not is attached here, and then detached when it ends.
JNIEnv *attach(JavaVM *vm) {
    void *env = nullptr;
    jint state = vm->GetEnv(&env, JNI_VERSION_1_8);
    if (state == JNI_OK)
        return static_cast<JNIEnv *>(env);
    if (vm->AttachCurrentThread(&env, nullptr) < 0)
        throw kAttachFailed;
    if (state == JNI_EDETACHED)
        detachAtEnd(vm);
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

// The class data sharing archive the build made beside the bridge, and the
// class path it was made for (both empty when either is missing).
void archiveBesideBridge(std::string &archive, std::string &classPath) {
    Dl_info library{};
    if (!dladdr(reinterpret_cast<void *>(&Environment::getEnvironment), &library) || !library.dli_fname)
        return;
    std::string path = library.dli_fname;
    path = path.substr(0, path.rfind('/') + 1) + "qvdbcstd.jsa";
    std::ifstream recorded(path + ".classpath");
    if (access(path.c_str(), R_OK) != 0 || !std::getline(recorded, classPath))
        return;
    archive = path;
}

// The machine's start sets the whole process locale from the environment
// (setlocale(LC_ALL, "")), and the application would go on in it: a program
// in the C locale would print "3,14" under a German LANG, read "2.5" as 2 and
// narrow its text in another code set. The machine has read what it needs
// from the locale by the time the start returns, so the application's own is
// put back, whether the start succeeded or not.
class ApplicationLocale {
public:
    ApplicationLocale() {
        if (const char *current = std::setlocale(LC_ALL, nullptr))
            saved = current;  // copied: the next setlocale overwrites it
    }
    ~ApplicationLocale() {
        if (!saved.empty())
            std::setlocale(LC_ALL, saved.c_str());
    }
    ApplicationLocale(const ApplicationLocale &) = delete;
    ApplicationLocale &operator=(const ApplicationLocale &) = delete;

private:
    std::string saved;
};

// Creates the machine with the options from the environment variables;
// null when it does not start, its reason then remembered.
JNIEnv *create(JavaVM **vm) {
    std::vector<std::string> leftOut;
    std::vector<std::string> options = qvbridge::buildJvmOptions(
        std::getenv("CLASSPATH"), std::getenv("QVDBC_JVM_OPTIONS"), &leftOut);
    std::string notes;
    for (const std::string &note : leftOut) {
        report(note);
        notes += (notes.empty() ? "" : ". ") + note;
    }
    copyInto(startNotes, sizeof startNotes, notes);
    publishedNotes = startNotes;
    startAdviceText = qvbridge::startAdvice(options.size() > 1, leftOut);
    // Before the user's options, so that theirs (-Xshare:off, an archive of
    // their own, -XX:+UsePerfData, -XX:-DisableAttachMechanism) win. The
    // machine lives in an application's process: it publishes no
    // performance-counter file under /tmp, which it would make and map at
    // every start (some 15 ms of a first connect).
    std::string archive, archiveClassPath;
    archiveBesideBridge(archive, archiveClassPath);
    std::vector<std::string> defaults;
    std::string sharing = qvbridge::sharedArchiveOption(options[0], archive, archiveClassPath);
    if (!sharing.empty())
        defaults.push_back(sharing);
    defaults.push_back("-XX:-UsePerfData");
    // Nor an attach socket: with -Xrs below, SIGQUIT cannot wake the attach
    // listener, so the machine starts it at once and binds /tmp/.java_pid<pid>
    // in every application that loads the driver; a process killed, crashed
    // or ended without its exit handlers leaves that socket in /tmp.
    // -XX:-DisableAttachMechanism brings it back for jcmd and its kind.
    defaults.push_back("-XX:+DisableAttachMechanism");
    // The process's SIGINT, SIGTERM, SIGHUP and SIGQUIT stay the
    // application's: the machine would otherwise take Ctrl-C for its own
    // shutdown and close the client's database under the running
    // application, which never learns of it.
    defaults.push_back("-Xrs");
    options.insert(options.begin() + 1, defaults.begin(), defaults.end());

    const std::vector<JavaVMOption> hooks{
        {const_cast<char *>("vfprintf"), reinterpret_cast<void *>(&forwardVmOutput)},
        {const_cast<char *>("exit"), reinterpret_cast<void *>(&onVmExit)},
        {const_cast<char *>("abort"), reinterpret_cast<void *>(&onVmAbort)},
    };
    qvbridge::JvmStartArgs args(options, hooks);
    void *env = nullptr;
    jint code;
    {
        ApplicationLocale locale;
        starting = true;
        code = JNI_CreateJavaVM(vm, &env, args.get());
        starting = false;
    }
    if (code >= 0) {
        detachAtEnd(*vm);  // the creation attached this thread
        return static_cast<JNIEnv *>(env);
    }
    // Another party may have started one meanwhile.
    *vm = runningVm();
    if (!*vm) {
        std::string text = qvbridge::startFailureText(code, vmWords(), startAdviceText);
        copyInto(startFailure, sizeof startFailure, text);
        startFailed = true;
        report("the Java virtual machine did not start: " + text);
    }
    return nullptr;
}

// Joins the machine already running in the process, or creates one. Called
// with startLock held.
JNIEnv *createOrJoin() {
    // Look before creating: on some JDKs (17.0.15 among them) a creation
    // attempt that finds a machine already running leaves
    // JNI_GetCreatedJavaVMs reporting none, so joining after it would fail.
    JavaVM *vm = runningVm();
    if (!vm) {
        if (JNIEnv *env = create(&vm)) {
            jvm = vm;
            return env;
        }
        if (!vm)
            throw startFailure;  // create remembered why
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
        // Answered without waiting for the lock: the start may have failed
        // on this very thread (a hook reporting from inside the start).
        if (startFailed.load())
            throw startFailure;
        std::lock_guard<std::mutex> guard(startLock);
        vm = jvm.load();  // another thread may have started it meanwhile
        if (vm)
            env = attach(vm);
        else if (startFailed.load())
            throw startFailure;
        else
            env = createOrJoin();
    }
    environment = env;
    return env;
}

const char *Environment::getStartNotes() {
    return publishedNotes.load();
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
