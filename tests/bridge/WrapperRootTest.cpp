// The proxy root's reference handling, the exception check and the class
// lookup, and the bridge's own exception classes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Environment.h"
#include "JavaTestSupport.h"
#include "WrapperRoot.h"
#include "java/lang/J_java_lang_Throwable.h"

using testsupport::messageOf;

namespace {

// Opens the protected services to the tests.
class ExposedRoot : public WrapperRoot {
public:
    using WrapperRoot::WrapperRoot;
    using WrapperRoot::checkExceptions;
    using WrapperRoot::getJavaClass;
    using WrapperRoot::throwNullReceiver;
};

// Each test gets the environment in SetUp, and TearDown fails the test if a Java exception is
// still pending. Any test that raises one therefore relies on the code under test to clear it.
class WrapperRootTest : public ::testing::Test {
protected:
    void SetUp() override { env = Environment::getEnvironment(); }
    void TearDown() override { EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending"; }

    // Leaves a Java exception of the named class pending, carrying the message. The class's local
    // reference is dropped at once, so only the pending exception remains.
    void raise(const char *className, const char *message) {
        jclass cls = env->FindClass(className);
        env->ThrowNew(cls, message);
        env->DeleteLocalRef(cls);
    }

    // The Java throwable that `call` throws as J_java_lang_Throwable; none
    // when it throws nothing.
    static std::optional<J_java_lang_Throwable> thrownBy(const std::function<void()> &call) {
        // Only J_java_lang_Throwable is caught here, so any other C++ exception goes on to gtest
        // and fails the test.
        try {
            call();
        } catch (const J_java_lang_Throwable &thrown) {
            return thrown;
        }
        return std::nullopt;
    }

    JNIEnv *env = nullptr;
};

// A proxy of null stays null when copied or assigned, and isInstanceOf on it answers false.
// Assigning the empty proxy over one that holds a string leaves that one null too.
TEST_F(WrapperRootTest, ProxyOfNullHoldsNothing) {
    ExposedRoot empty(nullptr);
    EXPECT_EQ(static_cast<jobject>(empty), nullptr);
    ExposedRoot copy(empty);
    EXPECT_EQ(static_cast<jobject>(copy), nullptr);
    EXPECT_FALSE(copy.isInstanceOf("java/lang/Object"));
    jstring text = env->NewStringUTF("x");
    ExposedRoot holder(text);
    // The local reference is deleted right after construction, so the proxy must not depend on the
    // caller's reference.
    env->DeleteLocalRef(text);
    holder = empty;
    EXPECT_EQ(static_cast<jobject>(holder), nullptr);
}

TEST_F(WrapperRootTest, EveryCopyHoldsItsOwnGlobalReference) {
    jstring text = env->NewStringUTF("held");
    auto original = std::make_unique<ExposedRoot>(text);
    env->DeleteLocalRef(text);  // the caller's reference stays the caller's
    // held is the global reference that original keeps, not the deleted local one.
    jobject held = *original;
    EXPECT_EQ(env->GetObjectRefType(held), JNIGlobalRefType);

    ExposedRoot copy(*original);
    ExposedRoot assigned(nullptr);
    assigned = *original;
    // Each copy must hold a different handle to the same object, so that resetting original, which
    // releases its reference, leaves both copies usable.
    for (jobject other : {static_cast<jobject>(copy), static_cast<jobject>(assigned)}) {
        EXPECT_NE(other, held);
        EXPECT_TRUE(env->IsSameObject(other, held));
    }
    original.reset();
    EXPECT_TRUE(copy.isInstanceOf("java/lang/String"));
    EXPECT_TRUE(assigned.isInstanceOf("java/lang/String"));
}

// Assigning a proxy to itself through an alias must keep the very same handle and leave it valid,
// so the reference is never released before it is copied.
TEST_F(WrapperRootTest, SelfAssignmentKeepsTheReference) {
    jstring text = env->NewStringUTF("self");
    ExposedRoot root(text);
    env->DeleteLocalRef(text);
    jobject before = root;
    ExposedRoot &alias = root;
    root = alias;
    EXPECT_EQ(static_cast<jobject>(root), before);
    EXPECT_TRUE(root.isInstanceOf("java/lang/CharSequence"));
}

// isInstanceOf answers false for an unknown class name and for nullptr instead of throwing.
// TearDown also checks that the failed lookup of no/such/Type left no pending Java error.
TEST_F(WrapperRootTest, IsInstanceOfAnswersFalseForUnknownClasses) {
    jstring text = env->NewStringUTF("x");
    ExposedRoot root(text);
    env->DeleteLocalRef(text);
    EXPECT_TRUE(root.isInstanceOf("java/lang/Object"));
    EXPECT_FALSE(root.isInstanceOf("java/lang/Integer"));
    EXPECT_FALSE(root.isInstanceOf("no/such/Type"));
    EXPECT_FALSE(root.isInstanceOf(nullptr));
}

TEST_F(WrapperRootTest, CheckExceptionsWithNothingPendingReturns) {
    EXPECT_NO_THROW(ExposedRoot::checkExceptions(env));
}

// checkExceptions clears the pending exception before throwing it as a J_java_lang_Throwable,
// which keeps the class and message of the Java original.
TEST_F(WrapperRootTest, CheckExceptionsThrowsThePendingExceptionAsThrowable) {
    raise("java/lang/IllegalStateException", "boom");
    auto thrown = thrownBy([&] { ExposedRoot::checkExceptions(env); });
    ASSERT_TRUE(thrown) << "nothing thrown";
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(thrown->isInstanceOf("java/lang/IllegalStateException"));
    EXPECT_EQ(messageOf(env, *thrown), "boom");
}

// The handlers are ordered so that a StackOverflowError turned into the bridge's
// JavaStackOverflowException would hit the first catch. The test requires that it arrives as a
// WrapperRoot instead.
TEST_F(WrapperRootTest, ThrownExceptionIsCatchableAsItsRoot) {
    raise("java/lang/StackOverflowError", "deep");
    try {
        ExposedRoot::checkExceptions(env);
        FAIL() << "nothing thrown";
    } catch (const JavaStackOverflowException &) {
        FAIL() << "a Java stack overflow arrives as a Java throwable";
    } catch (const WrapperRoot &thrown) {
        EXPECT_TRUE(thrown.isInstanceOf("java/lang/StackOverflowError"));
    }
}

// getJavaClass returns a global reference that the caller owns and must delete, as this test does
// last.
TEST_F(WrapperRootTest, GetJavaClassAnswersAGlobalReference) {
    jclass found = ExposedRoot::getJavaClass(env, "java/lang/Runnable");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(env->GetObjectRefType(found), JNIGlobalRefType);
    jclass local = env->FindClass("java/lang/Runnable");
    EXPECT_TRUE(env->IsSameObject(found, local));
    env->DeleteLocalRef(local);
    env->DeleteGlobalRef(found);
}

// For an ordinary class, a failed lookup arrives as the Java NoClassDefFoundError, thrown as
// J_java_lang_Throwable.
TEST_F(WrapperRootTest, MissingApplicationClassThrowsNoClassDefFoundError) {
    auto thrown = thrownBy([&] { ExposedRoot::getJavaClass(env, "com/example/NoSuchClass"); });
    ASSERT_TRUE(thrown) << "nothing thrown";
    EXPECT_TRUE(thrown->isInstanceOf("java/lang/NoClassDefFoundError"));
}

// The NullPointerException's message must contain the member name passed in.
TEST_F(WrapperRootTest, NullReceiverRaisesNullPointerExceptionNamingTheMember) {
    auto thrown = thrownBy([&] { ExposedRoot::throwNullReceiver(env, "getMessage"); });
    ASSERT_TRUE(thrown) << "nothing thrown";
    EXPECT_TRUE(thrown->isInstanceOf("java/lang/NullPointerException"));
    EXPECT_NE(messageOf(env, *thrown).find("getMessage"), std::string::npos) << messageOf(env, *thrown);
}

// A JNI environment in which one class cannot be found, as if the machine
// lacked it; every other call used goes to the real environment. (The core
// classes cannot be taken from a real machine.)
class MissingClassEnv {
public:
    // Only five entries of the function table are set, so any other JNI call through this
    // environment calls a null pointer. The static current routes the static functions to this
    // instance, so only one may exist at a time, and the destructor clears it.
    MissingClassEnv(JNIEnv *real, const char *missing) : real(real), missing(missing) {
        table.FindClass = &findClass;
        table.ExceptionClear = &exceptionClear;
        table.ExceptionOccurred = &exceptionOccurred;
        table.NewGlobalRef = &newGlobalRef;
        table.DeleteLocalRef = &deleteLocalRef;
        fake.functions = &table;
        current = this;
    }
    ~MissingClassEnv() { current = nullptr; }
    JNIEnv *get() { return &fake; }

private:
    // For the missing name it throws NoClassDefFoundError on the real environment and returns
    // null, as a failed FindClass does. Every other name goes to the real environment.
    static jclass JNICALL findClass(JNIEnv *, const char *name) {
        JNIEnv *env = current->real;
        if (std::strcmp(name, current->missing) != 0)
            return env->FindClass(name);
        jclass error = env->FindClass("java/lang/NoClassDefFoundError");
        env->ThrowNew(error, name);
        env->DeleteLocalRef(error);
        return nullptr;
    }
    static void JNICALL exceptionClear(JNIEnv *) { current->real->ExceptionClear(); }
    static jthrowable JNICALL exceptionOccurred(JNIEnv *) { return current->real->ExceptionOccurred(); }
    static jobject JNICALL newGlobalRef(JNIEnv *, jobject obj) { return current->real->NewGlobalRef(obj); }
    static void JNICALL deleteLocalRef(JNIEnv *, jobject obj) { current->real->DeleteLocalRef(obj); }

    static MissingClassEnv *current;
    JNIEnv *real;
    const char *missing;
    JNINativeInterface_ table{};  // unused entries stay null
    JNIEnv fake{};
};

MissingClassEnv *MissingClassEnv::current = nullptr;

// Runs the same test once for each class name given at instantiation.
class MissingCoreClass : public WrapperRootTest, public ::testing::WithParamInterface<const char *> {};

// When one of these core classes is missing, the Java throwable cannot be built. getJavaClass must
// then throw the C++ JavaClassLookupError naming the class, with the Java error cleared.
TEST_P(MissingCoreClass, ThrowsJavaClassLookupErrorWithNothingPending) {
    MissingClassEnv missing(env, GetParam());
    try {
        ExposedRoot::getJavaClass(missing.get(), GetParam());
        FAIL() << "nothing thrown";
    } catch (JavaClassLookupError &error) {
        EXPECT_STREQ(error.getClass(), GetParam());
    }
    // TearDown checks that the failed lookup's Java error was cleared.
}

// Test names take the text after the last slash: "java/lang/NoClassDefFoundError" becomes
// "NoClassDefFoundError".
INSTANTIATE_TEST_SUITE_P(CoreClasses, MissingCoreClass,
                         ::testing::Values("java/lang/Throwable", "java/lang/Exception",
                                           "java/lang/NoClassDefFoundError", "java/lang/String"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(std::strrchr(info.param, '/') + 1);
                         });

// java/lang/Integer is not in the core list, so its absence still arrives as a Java throwable.
TEST_F(WrapperRootTest, MissingOtherClassStaysAJavaError) {
    MissingClassEnv missing(env, "java/lang/Integer");
    EXPECT_THROW(ExposedRoot::getJavaClass(missing.get(), "java/lang/Integer"), J_java_lang_Throwable);
}

// A 2000-character name keeps only its first 1023 characters. Copy construction, copy assignment
// and self-assignment all keep the stored text.
TEST(JavaClassLookupErrorTest, KeepsAtMost1023CharactersAndCopies) {
    std::string longName(2000, 'x');
    JavaClassLookupError longError(longName.c_str());
    EXPECT_EQ(std::string(longError.getClass()), longName.substr(0, 1023));

    JavaClassLookupError error("java/lang/String");
    JavaClassLookupError copy(error);
    EXPECT_STREQ(copy.getClass(), "java/lang/String");
    copy = longError;
    EXPECT_EQ(std::strlen(copy.getClass()), 1023u);
    JavaClassLookupError &alias = copy;
    copy = alias;
    EXPECT_EQ(std::strlen(copy.getClass()), 1023u);
}

}  // namespace
