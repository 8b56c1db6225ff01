// Starting, joining and adopting the virtual machine. Most cases need a
// process in which no machine runs yet; ctest runs each test in its own.
#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Environment.h"
#include "JavaTestSupport.h"
#include "JvmOptions.h"
#include "TestTemp.h"

using namespace testsupport;

namespace {

#define REQUIRE_FRESH_PROCESS()                                                       \
    if (createdVmCount() > 0)                                                         \
    GTEST_SKIP() << "needs a process without a virtual machine (run it through ctest)"

JavaVM *vmOf(JNIEnv *env) {
    JavaVM *vm = nullptr;
    EXPECT_EQ(env->GetJavaVM(&vm), JNI_OK);
    return vm;
}

// Calls getEnvironment on a new thread; what it answers, its machine, and
// what that thread sees of a system property. The environment is only
// compared afterwards: it ended with the thread.
struct OtherThread {
    JNIEnv *env = nullptr;
    JavaVM *vm = nullptr;
    std::string property;

    explicit OtherThread(const char *propertyName) {
        std::thread([this, propertyName] {
            env = Environment::getEnvironment();
            vm = vmOf(env);
            property = systemProperty(env, propertyName);
        }).join();
    }
};

TEST(EnvironmentStart, OneThreadGetsTheSameEnvironmentEveryTime) {
    JNIEnv *first = Environment::getEnvironment();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Environment::getEnvironment(), first);
    // Forgetting the remembered environment keeps the machine.
    Environment::unsetEnvironment();
    EXPECT_EQ(Environment::getEnvironment(), first);
    EXPECT_EQ(createdVmCount(), 1);
}

TEST(EnvironmentStart, ThreadsStartingAtOnceShareOneMachine) {
    REQUIRE_FRESH_PROCESS();
    const int kThreads = 8;
    std::atomic<bool> go{false};
    std::atomic<int> answered{0};
    std::vector<JNIEnv *> envs(kThreads, nullptr);
    std::vector<JavaVM *> vms(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            while (!go)
                std::this_thread::yield();
            try {
                envs[i] = Environment::getEnvironment();
                envs[i]->GetJavaVM(&vms[i]);
            } catch (char *) {
            }
            // A thread that ends is detached, and a later one may get its
            // environment's address: all stay until every one has its own.
            ++answered;
            while (answered < kThreads)
                std::this_thread::yield();
        });
    }
    go = true;
    for (std::thread &t : threads)
        t.join();

    EXPECT_EQ(createdVmCount(), 1);
    std::set<JNIEnv *> distinct(envs.begin(), envs.end());
    EXPECT_EQ(distinct.count(nullptr), 0u);
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads));
    for (JavaVM *vm : vms)
        EXPECT_EQ(vm, vms[0]);
}

// A start that fails is not tried again (a second JNI_CreateJavaVM in the
// process would end it on Java 17): every later call answers the first
// failure's text, which names the machine's reason and the variable.
TEST(EnvironmentStart, FailedStartIsAnsweredAgainWithoutATry) {
    REQUIRE_FRESH_PROCESS();
    setenv("QVDBC_JVM_OPTIONS", "-Xss1k", 1);
    std::vector<std::string> answers;
    for (int call = 0; call < 3; ++call) {
        try {
            Environment::getEnvironment();
            ADD_FAILURE() << "the machine started with -Xss1k";
        } catch (char *text) {
            answers.push_back(text);
        }
    }
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_NE(answers[0].find("stack size"), std::string::npos) << answers[0];
    EXPECT_NE(answers[0].find("QVDBC_JVM_OPTIONS"), std::string::npos) << answers[0];
    EXPECT_EQ(answers[1], answers[0]);
    EXPECT_EQ(answers[2], answers[0]);
    EXPECT_EQ(createdVmCount(), 0);
}

// A host that runs Java already, found either by a failed creation (join) or
// handed over by the host (setEnvironment).
enum class Handover { Join, SetEnvironment };

class EnvironmentHost : public ::testing::TestWithParam<Handover> {};

TEST_P(EnvironmentHost, UsesTheHostMachine) {
    REQUIRE_FRESH_PROCESS();
    JNIEnv *host = createVmDirectly({"-Djava.class.path=/dev/null/none", "-Dqvdbc.test.host=yes"});
    ASSERT_NE(host, nullptr);
    if (GetParam() == Handover::SetEnvironment)
        Environment::setEnvironment(host);

    EXPECT_EQ(Environment::getEnvironment(), host);
    OtherThread other("qvdbc.test.host");
    ASSERT_NE(other.env, nullptr);
    EXPECT_NE(other.env, host);
    EXPECT_EQ(other.vm, vmOf(host));
    EXPECT_EQ(other.property, "yes");
    EXPECT_EQ(createdVmCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Handovers, EnvironmentHost,
                         ::testing::Values(Handover::Join, Handover::SetEnvironment),
                         [](const ::testing::TestParamInfo<Handover> &info) {
                             return info.param == Handover::Join ? "Join" : "SetEnvironment";
                         });

// The java.lang.Thread the calling thread is in Java, as a global reference.
jobject currentJavaThread(JNIEnv *env) {
    jclass type = env->FindClass("java/lang/Thread");
    jmethodID current = env->GetStaticMethodID(type, "currentThread", "()Ljava/lang/Thread;");
    jobject thread = env->CallStaticObjectMethod(type, current);
    EXPECT_FALSE(env->ExceptionCheck());
    jobject global = env->NewGlobalRef(thread);
    env->DeleteLocalRef(thread);
    env->DeleteLocalRef(type);
    return global;
}

bool isAlive(JNIEnv *env, jobject thread) {
    jclass type = env->GetObjectClass(thread);
    jboolean alive = env->CallBooleanMethod(thread, env->GetMethodID(type, "isAlive", "()Z"));
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(type);
    return alive;
}

// How a thread meets the bridge. Every case ends with no Java thread left
// of it: the bridge detaches what it attached, the host what it attached.
struct ThreadEndCase {
    const char *name;
    bool hostAttaches;         // the host attaches the thread before its first bridge call
    bool hostDetachesBetween;  // and detaches it between two bridge calls
    bool bridgeCalledAtEnd;    // the host's end-of-thread hook calls the bridge
    bool attachedAtHook;       // what that hook finds as it starts
};

// What the host's end-of-thread hook saw and did.
struct AtThreadEnd {
    const ThreadEndCase *test = nullptr;
    JavaVM *vm = nullptr;
    bool attached = false;
    std::string separator;  // read from Java in the hook: the environment works
    std::vector<jobject> *javaThreads = nullptr;
};

// The host's own end-of-thread hook, a key made after the bridge's, so
// that it runs after the bridge's detach.
extern "C" void hostThreadEnds(void *value) {
    auto *end = static_cast<AtThreadEnd *>(value);
    void *env = nullptr;
    end->attached = end->vm->GetEnv(&env, JNI_VERSION_1_8) == JNI_OK;
    if (end->test->bridgeCalledAtEnd) {
        JNIEnv *again = Environment::getEnvironment();
        end->javaThreads->push_back(currentJavaThread(again));
        end->separator = systemProperty(again, "file.separator");
    }
    if (end->test->hostAttaches) {
        EXPECT_EQ(end->vm->DetachCurrentThread(), JNI_OK);
    }
}

class EnvironmentThreadEnd : public ::testing::TestWithParam<ThreadEndCase> {};

TEST_P(EnvironmentThreadEnd, LeavesNoJavaThreadBehind) {
    const ThreadEndCase &c = GetParam();
    JNIEnv *env = Environment::getEnvironment();  // the bridge's key exists from here on
    static pthread_key_t hook;
    static const bool hookMade = pthread_key_create(&hook, hostThreadEnds) == 0;
    ASSERT_TRUE(hookMade);

    std::vector<jobject> javaThreads;
    AtThreadEnd end;
    end.test = &c;
    end.vm = vmOf(env);
    end.javaThreads = &javaThreads;
    std::string separator;
    std::thread([&] {
        JNIEnv *host = nullptr;
        if (c.hostAttaches) {
            ASSERT_EQ(end.vm->AttachCurrentThread(reinterpret_cast<void **>(&host), nullptr), JNI_OK);
        }
        JNIEnv *mine = Environment::getEnvironment();
        if (c.hostAttaches) {
            EXPECT_EQ(mine, host);
        }
        javaThreads.push_back(currentJavaThread(mine));
        if (c.hostDetachesBetween) {
            ASSERT_EQ(end.vm->DetachCurrentThread(), JNI_OK);
            mine = Environment::getEnvironment();
            javaThreads.push_back(currentJavaThread(mine));
        }
        separator = systemProperty(mine, "file.separator");
        pthread_setspecific(hook, &end);
    }).join();

    EXPECT_EQ(separator, "/");
    EXPECT_EQ(end.attached, c.attachedAtHook);
    if (c.bridgeCalledAtEnd) {
        EXPECT_EQ(end.separator, "/");
    }
    for (jobject thread : javaThreads) {
        EXPECT_FALSE(isAlive(env, thread));
        env->DeleteGlobalRef(thread);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EnvironmentThreadEnd,
    ::testing::Values(
        ThreadEndCase{"AttachedByTheBridge", false, false, false, false},
        ThreadEndCase{"AttachedByTheHost", true, false, false, true},
        ThreadEndCase{"AttachedAgainAfterTheHostDetachedIt", false, true, false, false},
        ThreadEndCase{"AttachedAgainAsItEnds", false, false, true, false}),
    [](const ::testing::TestParamInfo<ThreadEndCase> &info) { return std::string(info.param.name); });

TEST(EnvironmentOptions, MachineSeesTheOptionsOfQvdbcJvmOptions) {
    REQUIRE_FRESH_PROCESS();
    // Keeps what the test run itself asks for (the JNI-checking run).
    const char *outer = std::getenv("QVDBC_JVM_OPTIONS");
    std::string options = std::string(";;-Xmx256m;;-Dfoo=bar;") + (outer ? outer : "");
    setenv("QVDBC_JVM_OPTIONS", options.c_str(), 1);

    JNIEnv *env = Environment::getEnvironment();
    EXPECT_EQ(systemProperty(env, "foo"), "bar");
    EXPECT_LE(maxMemory(env), jlong(256) * 1024 * 1024);
}

// The value of a virtual machine flag, read through the machine's
// diagnostic bean.
std::string vmFlag(JNIEnv *env, const char *name) {
    jclass factory = env->FindClass("java/lang/management/ManagementFactory");
    jclass beanType = env->FindClass("com/sun/management/HotSpotDiagnosticMXBean");
    jmethodID platformBean = env->GetStaticMethodID(
        factory, "getPlatformMXBean",
        "(Ljava/lang/Class;)Ljava/lang/management/PlatformManagedObject;");
    jobject bean = env->CallStaticObjectMethod(factory, platformBean, beanType);
    EXPECT_FALSE(env->ExceptionCheck());
    jmethodID getOption = env->GetMethodID(beanType, "getVMOption",
                                           "(Ljava/lang/String;)Lcom/sun/management/VMOption;");
    jstring flagName = env->NewStringUTF(name);
    jobject option = env->CallObjectMethod(bean, getOption, flagName);
    EXPECT_FALSE(env->ExceptionCheck());
    jclass optionType = env->GetObjectClass(option);
    jmethodID getValue = env->GetMethodID(optionType, "getValue", "()Ljava/lang/String;");
    jstring value = static_cast<jstring>(env->CallObjectMethod(option, getValue));
    EXPECT_FALSE(env->ExceptionCheck());
    std::string text = utfOf(env, value);
    for (jobject local : {(jobject)factory, (jobject)beanType, bean, (jobject)flagName, option,
                          (jobject)optionType, (jobject)value})
        env->DeleteLocalRef(local);
    return text;
}

// The attach listener's socket, /tmp/.java_pid<pid> (/tmp whatever
// java.io.tmpdir says): under -Xrs the machine would bind it at its start in
// every application, and a process that ends without its exit handlers
// would leave it there. Not made unless the user asks, and then there for
// jcmd to attach.
struct AttachCase {
    const char *name;
    const char *options;
    bool listening;
};

class EnvironmentAttach : public ::testing::TestWithParam<AttachCase> {};

TEST_P(EnvironmentAttach, SocketOnlyWhenTheUserAsks) {
    REQUIRE_FRESH_PROCESS();
    const AttachCase &c = GetParam();
    const char *outer = std::getenv("QVDBC_JVM_OPTIONS");
    setenv("QVDBC_JVM_OPTIONS", (std::string(c.options) + ";" + (outer ? outer : "")).c_str(), 1);
    const testtemp::RemovedAtEnd socket("/tmp/.java_pid" + std::to_string(getpid()));

    JNIEnv *env = Environment::getEnvironment();
    EXPECT_EQ(vmFlag(env, "DisableAttachMechanism"), c.listening ? "false" : "true");
    // The listener binds the socket on a thread of its own, just after the start.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(c.listening ? 10 : 1);
    bool there = access(socket.path().c_str(), F_OK) == 0;
    while (!there && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        there = access(socket.path().c_str(), F_OK) == 0;
    }
    EXPECT_EQ(there, c.listening) << socket.path();
}

INSTANTIATE_TEST_SUITE_P(
    Table, EnvironmentAttach,
    ::testing::Values(AttachCase{"ByDefault", "", false},
                      AttachCase{"TurnedOnByTheUser",
                                 "-XX:-DisableAttachMechanism;-Djava.io.tmpdir=/nonexistent", true}),
    [](const ::testing::TestParamInfo<AttachCase> &info) { return std::string(info.param.name); });

// The build's class data sharing archive beside the bridge is mapped on the
// class path it was made for; on another the machine starts as before,
// sharing the Java runtime's own classes.
struct ArchiveCase {
    const char *name;
    const char *classpath;
    bool archiveNamed;
};

class EnvironmentArchive : public ::testing::TestWithParam<ArchiveCase> {};

TEST_P(EnvironmentArchive, MappedOnlyOnItsClassPath) {
    REQUIRE_FRESH_PROCESS();
    const ArchiveCase &c = GetParam();
    setenv("CLASSPATH", c.classpath, 1);
    JNIEnv *env = Environment::getEnvironment();
    std::string archive = vmFlag(env, "SharedArchiveFile");
    if (c.archiveNamed)
        EXPECT_EQ(archive.substr(archive.rfind('/') + 1), "qvdbcstd.jsa");
    else
        EXPECT_EQ(archive.find("qvdbcstd.jsa"), std::string::npos) << archive;
    EXPECT_NE(systemProperty(env, "java.vm.info").find("sharing"), std::string::npos);
    EXPECT_EQ(canFindClass(env, "com/orvex/qv/dbc/odbc/ODBC_Connection"), c.archiveNamed);
}

INSTANTIATE_TEST_SUITE_P(
    ClassPaths, EnvironmentArchive,
    ::testing::Values(ArchiveCase{"MadeFor", QVDBC_CLIENT_CLASSPATH, true},
                      ArchiveCase{"Other", QVDBC_TEST_PROBE_CLASSES, false}),
    [](const ::testing::TestParamInfo<ArchiveCase> &info) { return std::string(info.param.name); });

// Run in a directory holding Probe.class: Probe must load only where the
// class path names that directory.
struct ClassPathCase {
    const char *name;
    const char *classpath;  // null: unset
    bool probeVisible;
};

class EnvironmentClassPath : public ::testing::TestWithParam<ClassPathCase> {};

TEST_P(EnvironmentClassPath, WorkingDirectoryOnlyWhenNamed) {
    REQUIRE_FRESH_PROCESS();
    const ClassPathCase &c = GetParam();
    ASSERT_EQ(chdir(QVDBC_TEST_PROBE_CLASSES), 0);
    if (c.classpath)
        setenv("CLASSPATH", c.classpath, 1);
    else
        unsetenv("CLASSPATH");

    JNIEnv *env = Environment::getEnvironment();
    EXPECT_EQ(canFindClass(env, "Probe"), c.probeVisible)
        << "java.class.path=" << systemProperty(env, "java.class.path");
}

INSTANTIATE_TEST_SUITE_P(
    Table, EnvironmentClassPath,
    ::testing::Values(ClassPathCase{"Unset", nullptr, false},
                      ClassPathCase{"Empty", "", false},
                      ClassPathCase{"OnlySeparators", "::", false},
                      ClassPathCase{"EmptyEntryInside", "/nonexistent/a.jar::/nonexistent/b.jar", false},
                      ClassPathCase{"TrailingSeparator", "/nonexistent/a.jar:", false},
                      ClassPathCase{"ExplicitDot", "/nonexistent/a.jar:.", true},
                      ClassPathCase{"Absolute", QVDBC_TEST_PROBE_CLASSES, true}),
    [](const ::testing::TestParamInfo<ClassPathCase> &info) { return std::string(info.param.name); });

TEST(EnvironmentClassPathSetting, SetClassPathDoesNotChangeTheClassPath) {
    REQUIRE_FRESH_PROCESS();
    unsetenv("CLASSPATH");
    Environment::setClassPath(QVDBC_TEST_PROBE_CLASSES);
    Environment::setClassPath(nullptr);  // tolerated, stores an empty text
    Environment::setClassPath(QVDBC_TEST_PROBE_CLASSES);

    JNIEnv *env = Environment::getEnvironment();
    EXPECT_FALSE(canFindClass(env, "Probe"));
    EXPECT_EQ(systemProperty(env, "java.class.path"), qvbridge::kNoClassPath);
}

}  // namespace
