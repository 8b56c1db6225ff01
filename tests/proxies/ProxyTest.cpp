// Generated proxies against the Java fixture (qvtest.fixture): conversions of
// every result and argument kind, constructors, static members, exceptions,
// inherited interface members, method caching and calls on null proxies.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ProxyTestSupport.h"
#include "java/io/J_java_io_Serializable.h"
#include "java/lang/J_java_lang_Class.h"
#include "java/lang/J_java_lang_Exception.h"
#include "java/lang/J_java_lang_Object.h"
#include "java/lang/J_java_lang_Throwable.h"
#include "qvtest/fixture/J_qvtest_fixture_Kinds.h"
#include "qvtest/fixture/J_qvtest_fixture_Polygon.h"
#include "qvtest/fixture/J_qvtest_fixture_Shape.h"
#include "qvtest/fixture/J_qvtest_fixture_Square.h"

namespace {

using Kinds = J_qvtest_fixture_Kinds;
using proxytest::env;
using proxytest::show;
using proxytest::text;

// Prints the value in hexadecimal floating form, which is exact, so two results match as text only
// when they are the same double. A float widens to double without loss, so the float cases compare
// at float precision.
std::string showFloat(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", value);
    return buffer;
}

// Consumes a non-null array: its local reference is deleted after the length is read, so the array
// must not be used afterwards. A Java null gives "<null>" and deletes nothing.
std::string showArray(jarray array) {
    if (array == nullptr)
        return "<null>";
    std::string shown = "length " + std::to_string(env()->GetArrayLength(array));
    env()->DeleteLocalRef(array);  // array results belong to the caller
    return shown;
}

// Tells null from non-null only; unlike showArray it leaves the reference in place.
std::string showObject(jobject object) { return object == nullptr ? "<null>" : "object"; }

// The fixture's "Kinds" object every case runs on, made once per process.
const Kinds &kinds() {
    // Built on the first call and never deleted, so no destructor touches the Java object at
    // process exit; function-local static initialisation runs exactly once.
    static const Kinds *shared = new Kinds(text("fixture"));
    return *shared;
}

// Records the method lookups of the calling thread while it lives, by
// putting a copy of the JNI function table in front of the thread's own.
// Java code run meanwhile (class loading) reaches the copy too, so the hook
// only compares references and makes no JNI call that could load classes.
class LookupRecorder {
public:
    // Only one recorder may be live at a time, since the hook finds it through the static active
    // pointer. The table is copied by value, then patched and installed, so the thread's original
    // table itself is never modified.
    LookupRecorder() : jni(env()), original(jni->functions), table(*jni->functions) {
        // FindClass runs before the swap, so these lookups go through the original table. Global
        // references keep the classes comparable for the recorder's whole life, past the local
        // frame.
        for (const char *name : kFixtureClasses) {
            jclass local = jni->FindClass(name);
            fixtureClasses.push_back(static_cast<jclass>(jni->NewGlobalRef(local)));
            jni->DeleteLocalRef(local);
        }
        // Only GetMethodID is replaced; every other entry of the copy still points at the original
        // implementation.
        table.GetMethodID = &recordingGetMethodID;
        // From here on every JNI call made through this JNIEnv goes through the copy, including
        // the proxies' GetMethodID calls.
        jni->functions = &table;
        active = this;
    }
    ~LookupRecorder() {
        // The original table goes back before active is cleared, so no call can reach the hook
        // while active is null; the global references are dropped only after that.
        jni->functions = original;
        active = nullptr;
        for (jclass cls : fixtureClasses)
            jni->DeleteGlobalRef(cls);
    }

    int count(const std::string &name) const {
        // Counts across all classes, failed lookups included; two calls of a method that does not
        // exist give 2.
        int n = 0;
        for (const auto &lookup : lookups)
            n += lookup.name == name;
        return n;
    }
    // The last lookup of `name` ran on the named fixture class.
    bool lastRanOn(const std::string &name, const std::string &jniClass) const {
        // Scans from the newest lookup and stops at the first with this name, so only the most
        // recent one decides; a name never looked up gives false.
        for (auto it = lookups.rbegin(); it != lookups.rend(); ++it)
            if (it->name == name)
                return it->onClass == jniClass;
        return false;
    }

private:
    // One GetMethodID call: the method name and either an entry of kFixtureClasses or "other".
    struct Lookup {
        std::string name;
        std::string onClass;
    };
    // Index-aligned with fixtureClasses: the hook reports the string at the index whose class
    // matched.
    static constexpr const char *kFixtureClasses[] = {
        "qvtest/fixture/Kinds", "qvtest/fixture/Shape", "qvtest/fixture/Polygon",
        "qvtest/fixture/Square"};

    // Calls IsSameObject and GetMethodID through the saved original table rather than through e.
    // The lookup is recorded before it is forwarded, so a lookup that fails still counts.
    static jmethodID JNICALL recordingGetMethodID(JNIEnv *e, jclass cls, const char *name,
                                                  const char *sig) {
        // A class outside the fixture list, such as a JDK class, is recorded as "other".
        std::string onClass = "other";
        for (std::size_t i = 0; i < active->fixtureClasses.size(); ++i)
            if (active->original->IsSameObject(e, cls, active->fixtureClasses[i]))
                onClass = kFixtureClasses[i];
        active->lookups.push_back({name, onClass});
        // The real result is handed back unchanged, including a null ID with NoSuchMethodError
        // pending.
        return active->original->GetMethodID(e, cls, name, sig);
    }

    // Static because a JNI function pointer receives only the environment and its arguments, with
    // no slot for the recorder.
    static LookupRecorder *active;
    JNIEnv_ *jni;
    // The thread's table from before the swap: the hook forwards through it and the destructor
    // restores it.
    const JNINativeInterface_ *original;
    JNINativeInterface_ table;
    // Global references in the order of kFixtureClasses.
    std::vector<jclass> fixtureClasses;
    std::vector<Lookup> lookups;
};
LookupRecorder *LookupRecorder::active = nullptr;

// The name becomes the test name suffix, so it may hold only letters, digits and underscores and
// must be unique within an instantiation. call runs inside the test, while expected is computed
// once when the suite is instantiated.
struct ConversionCase {
    const char *name;
    std::function<std::string()> call;
    std::string expected;
};

// Lets gtest print a case by its name in failure messages instead of dumping the struct's bytes.
void PrintTo(const ConversionCase &c, std::ostream *os) { *os << c.name; }

// Each case converts one kind of result or argument and shows what arrived.
class Conversions : public testing::TestWithParam<ConversionCase> {};

TEST_P(Conversions, ArriveUnchanged) {
    // call runs in the test body, after the virtual machine is available; every lambda reaches the
    // shared kinds() object.
    EXPECT_EQ(GetParam().call(), GetParam().expected);
}

// Every lambda returns text, so all result kinds share one comparison. "int" and "string" also
// appear in ArgumentKinds, which is allowed because the suite prefixes differ.
INSTANTIATE_TEST_SUITE_P(
    ResultKinds, Conversions,
    testing::Values(
        ConversionCase{"void", [] { kinds().doNothing(); return std::string("done"); }, "done"},
        ConversionCase{"booleanTrue", [] { return std::to_string(kinds().yes()); }, "1"},
        ConversionCase{"booleanFalse", [] { return std::to_string(kinds().no()); }, "0"},
        ConversionCase{"byte", [] { return std::to_string(kinds().minusOne()); }, "-1"},
        ConversionCase{"char", [] { return std::to_string(kinds().maxChar()); }, "65535"},
        ConversionCase{"short", [] { return std::to_string(kinds().minShort()); }, "-32768"},
        ConversionCase{"int", [] { return std::to_string(kinds().minInt()); }, "-2147483648"},
        ConversionCase{"long", [] { return std::to_string(kinds().maxLong()); },
                       "9223372036854775807"},
        ConversionCase{"float", [] { return showFloat(kinds().third()); },
                       showFloat(1.0f / 3.0f)},
        ConversionCase{"double", [] { return showFloat(kinds().tiny()); }, showFloat(4.9e-324)},
        ConversionCase{"string", [] { return show(kinds().text()); },
                       "gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac"},
        ConversionCase{"emptyString", [] {
                           // An empty Java string is a non-null jstring of size 0; the null check
                           // keeps it apart from a Java null.
                           QOTString s = kinds().emptyText();
                           return s.getJstring() ? "size " + std::to_string(s.getSize())
                                                 : std::string("<null>");
                       }, "size 0"},
        ConversionCase{"nullString", [] {
                           QOTString s = kinds().nullText();
                           // A null string also reports size 0, so only show tells it from an
                           // empty one.
                           return show(s) + " size " + std::to_string(s.getSize());
                       }, "<null> size 0"},
        ConversionCase{"object", [] { return show(kinds().self().getLabel()); }, "fixture"},
        ConversionCase{"nullObject", [] { return showObject(kinds().nothing()); }, "<null>"},
        ConversionCase{"primitiveArray", [] { return showArray(kinds().numbers()); },
                       "length 3"},
        ConversionCase{"nullArray", [] { return showArray(kinds().noNumbers()); }, "<null>"},
        ConversionCase{"objectArray", [] { return showArray(kinds().words()); }, "length 2"},
        ConversionCase{"arrayOfArrays", [] { return showArray(kinds().grid()); }, "length 2"}),
    [](const testing::TestParamInfo<ConversionCase> &info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    ArgumentKinds, Conversions,
    testing::Values(
        ConversionCase{"boolean", [] { return std::to_string(kinds().echoBoolean(1)); }, "1"},
        ConversionCase{"byteMinusOne", [] { return std::to_string(kinds().echoByte(-1)); },
                       "-1"},
        ConversionCase{"charFFFF", [] { return std::to_string(kinds().echoChar(0xFFFF)); },
                       "65535"},
        ConversionCase{"shortMin", [] { return std::to_string(kinds().echoShort(-32768)); },
                       "-32768"},
        ConversionCase{"int", [] { return std::to_string(kinds().echoInt(-7)); }, "-7"},
        ConversionCase{"longMin", [] {
                           // The expected text is built from the same constant, so the comparison
                           // does not depend on a hand-written literal.
                           return std::to_string(kinds().echoLong(INT64_MIN));
                       }, std::to_string(INT64_MIN)},
        // Widened to double for the variable argument list and narrowed back.
        ConversionCase{"floatThird", [] { return showFloat(kinds().echoFloat(1.0f / 3.0f)); },
                       showFloat(1.0f / 3.0f)},
        ConversionCase{"floatSmallest", [] { return showFloat(kinds().echoFloat(1e-45f)); },
                       showFloat(1e-45f)},
        ConversionCase{"double", [] { return showFloat(kinds().echoDouble(-0.1)); },
                       showFloat(-0.1)},
        ConversionCase{"string", [] { return show(kinds().echoText(text("abc"))); }, "abc"},
        ConversionCase{"nullString", [] {
                           // A null jstring passes a Java null, and the echo returns it unchanged.
                           return show(kinds().echoText(QOTString(static_cast<jstring>(nullptr))));
                       }, "<null>"},
        ConversionCase{"object", [] {
                           // The Kinds proxy is passed where the method takes an Object.
                           // IsSameObject checks that the very same Java object comes back, not
                           // just an equal one.
                           J_java_lang_Object back = kinds().echoObject(kinds());
                           return std::string(env()->IsSameObject(back, kinds()) ? "same"
                                                                                  : "other");
                       }, "same"},
        ConversionCase{"nullObject", [] {
                           return showObject(kinds().echoObject(J_java_lang_Object(nullptr)));
                       }, "<null>"},
        ConversionCase{"array", [] {
                           // A zero-filled five-element array; getting the same object back shows
                           // the array goes to Java by reference. back is a separate local
                           // reference even when it points to sent, so both are deleted.
                           jintArray sent = env()->NewIntArray(5);
                           jintArray back = kinds().echoInts(sent);
                           bool same = env()->IsSameObject(sent, back);
                           env()->DeleteLocalRef(back);
                           env()->DeleteLocalRef(sent);
                           return std::string(same ? "same" : "other");
                       }, "same"},
        ConversionCase{"nullArray", [] { return showArray(kinds().echoObjects(nullptr)); },
                       "<null>"},
        ConversionCase{"everyKindInOneCall", [] {
                           // Mixing every kind in one call checks that each argument lands in its
                           // own slot. A shift would misplace a field of the pipe-separated
                           // answer, for example 0.5 appearing where -2.25 belongs.
                           return show(kinds().describe(1, -1, 0xFFFF, -32768, 2147483647,
                                                        INT64_MIN, 0.5f, -2.25, text("t"),
                                                        kinds()));
                       }, "true|-1|65535|-32768|2147483647|-9223372036854775808|0.5|-2.25|t|Kinds"}),
    [](const testing::TestParamInfo<ConversionCase> &info) { return info.param.name; });

TEST(Proxy, StaticMembersNeedNoObject) {
    // Static members are called on the class, with no Kinds object.
    EXPECT_EQ(Kinds::twice(21), 42);
    EXPECT_EQ(show(Kinds::greet(text("you"))), "hello you");
    EXPECT_EQ(show(Kinds::make(text("made")).getLabel()), "made");
    // A static method of an interface, given an interface proxy.
    J_qvtest_fixture_Polygon polygon(kinds().square());
    // The Polygon proxy is passed to a static member of Shape; the fixture's square has 4 corners.
    EXPECT_EQ(J_qvtest_fixture_Shape::cornersOf(polygon), 4);
}

TEST(Proxy, JavaConstructorsMakeNewObjects) {
    // Runs the Java no-argument constructor, which labels the object "plain".
    Kinds plain;
    Kinds labelled(text("x"));
    Kinds copied(labelled, nullptr);  // the Java constructor from a Kinds
    Kinds sameObject(labelled);       // the proxy copy: no new Java object
    EXPECT_EQ(show(plain.getLabel()), "plain");
    EXPECT_EQ(show(labelled.getLabel()), "x");
    EXPECT_EQ(show(copied.getLabel()), "copy of x");
    // sameObject holds the same Java object as labelled, while copied is a distinct object, though
    // built from it.
    EXPECT_TRUE(env()->IsSameObject(sameObject, labelled));
    EXPECT_FALSE(env()->IsSameObject(copied, labelled));
}

TEST(Proxy, CppKeywordNamesGetAnUnderscore) {
    EXPECT_EQ(show(kinds()._delete()), "deleted");
    // max gets the underscore too, though unlike delete and and it is no C++ keyword.
    EXPECT_EQ(kinds()._max(3, 9), 9);
    EXPECT_EQ(kinds()._and(1, 0), 0);
}

// A Java exception arrives as J_java_lang_Throwable and is caught as each
// of its native bases with the same Java object.
template <class Caught>
jobject thrownObject(const char *message) {
    // Returns a new local reference, so the caller holds the Java object after the caught proxy is
    // gone; the caller deletes it. The result is null only when fail returns normally.
    try {
        kinds().fail(text(message));
    } catch (const Caught &e) {
        return env()->NewLocalRef(e);
    }
    return nullptr;
}

TEST(Proxy, JavaExceptionsArriveAsThrowable) {
    try {
        kinds().fail(text("boom"));
        // Reached only when fail returns; FAIL ends the test body there.
        FAIL() << "no exception";
    } catch (const J_java_lang_Throwable &e) {
        EXPECT_EQ(show(e.getMessage()), "boom");
        // Class names are given in JNI form, with slashes.
        EXPECT_TRUE(e.isInstanceOf("java/lang/IllegalStateException"));
    }
    // Three catches with three messages: each native base receives a Java object of the same
    // class.
    for (jobject caught : {thrownObject<J_java_lang_Throwable>("a"),
                           thrownObject<J_java_io_Serializable>("b"),
                           thrownObject<WrapperRoot>("c")}) {
        // ASSERT stops the test here, before a null reference reaches IsInstanceOf or
        // DeleteLocalRef.
        ASSERT_NE(caught, nullptr);
        jclass expected = env()->FindClass("java/lang/IllegalStateException");
        EXPECT_TRUE(env()->IsInstanceOf(caught, expected));
        env()->DeleteLocalRef(expected);
        env()->DeleteLocalRef(caught);
    }
    // No Java exception is left pending after the C++ catches; while one is pending, JNI allows
    // only a few calls.
    EXPECT_FALSE(env()->ExceptionCheck());
}

TEST(Proxy, ExceptionWithoutMessageHasNullMessage) {
    try {
        kinds().failWithoutMessage();
        FAIL() << "no exception";
    } catch (const J_java_lang_Throwable &e) {
        QOTString message = e.getMessage();
        // A Java null message arrives as a null jstring of size 0, as with nullText.
        EXPECT_EQ(message.getJstring(), nullptr);
        EXPECT_EQ(message.getSize(), 0);
    }
}

TEST(Proxy, MissingMethodThrowsOnEveryCall) {
    // Installed before the first call, so both attempts are recorded.
    LookupRecorder recorder;
    // Two attempts: the second must throw again, which shows the failed lookup left nothing
    // cached.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            kinds().vanished();
            FAIL() << "no exception";
        } catch (const J_java_lang_Throwable &e) {
            EXPECT_TRUE(e.isInstanceOf("java/lang/NoSuchMethodError"));
        }
    }
    EXPECT_EQ(recorder.count("vanished"), 2);  // a failed lookup is not cached
}

TEST(Proxy, MethodIsLookedUpOnceForEveryObject) {
    // Exactly one lookup is expected, so ping must not have been resolved before the recorder
    // started; no other test here calls it.
    LookupRecorder recorder;
    Kinds other(text("other"));
    EXPECT_EQ(kinds().ping(), 7);
    // A second Kinds object reuses the same method ID: the lookup is kept per class, not per
    // object.
    EXPECT_EQ(other.ping(), 7);
    EXPECT_EQ(kinds().ping(), 7);
    EXPECT_EQ(recorder.count("ping"), 1);
}

TEST(Proxy, NullReceiverThrowsNullPointerException) {
    // nothing answers a Java null, so none is a proxy holding null.
    Kinds none = kinds().nothing();
    try {
        none.getLabel();
        FAIL() << "no exception";
    } catch (const J_java_lang_Throwable &e) {
        EXPECT_TRUE(e.isInstanceOf("java/lang/NullPointerException"));
        // The message names the method that was called on the null proxy.
        EXPECT_NE(show(e.getMessage()).find("getLabel"), std::string::npos);
    }
    // The NullPointerException arrives as a C++ exception and leaves no Java exception pending.
    EXPECT_FALSE(env()->ExceptionCheck());
}

TEST(Proxy, InheritedInterfaceMembersRunOnTheDerivedProxysObject) {
    LookupRecorder recorder;
    J_java_lang_Object object = kinds().square();
    // The Polygon proxy is built from a plain Object reference to the square.
    J_qvtest_fixture_Polygon polygon(object);
    EXPECT_EQ(polygon.corners(), 4);  // declared by Shape
    // corners is looked up on Shape, where it is declared, not on Polygon.
    EXPECT_TRUE(recorder.lastRanOn("corners", "qvtest/fixture/Shape"));
    EXPECT_EQ(polygon.sides(), 4);
    // name with an argument prefixes it: "a " and "square" give "a square".
    EXPECT_EQ(show(polygon.name(text("a "))), "a square");
    // Bound to its Shape base, the same proxy still answers with the square's name.
    const J_qvtest_fixture_Shape &shape = polygon;
    EXPECT_EQ(show(shape.name()), "square");
}

TEST(Proxy, OverrideTakesTheBaseSlotAndLooksUpOnItsOwnClass) {
    LookupRecorder recorder;
    J_qvtest_fixture_Square square(kinds().square());
    const J_qvtest_fixture_Shape &shape = square;
    // Reached through a Shape reference, the call still lands on Square's member, and that member
    // looks up name on Square.
    EXPECT_EQ(show(shape.name()), "square");
    EXPECT_TRUE(recorder.lastRanOn("name", "qvtest/fixture/Square"));
}

TEST(RootTypes, ObjectMembers) {
    // getClass answers the Kinds class itself, so IsSameObject with FindClass's result holds.
    J_java_lang_Class cls = kinds().getClass();
    jclass expected = env()->FindClass("qvtest/fixture/Kinds");
    EXPECT_TRUE(env()->IsSameObject(cls, expected));
    env()->DeleteLocalRef(expected);
    EXPECT_EQ(kinds().equals(kinds().self()), 1);
    EXPECT_EQ(kinds().equals(J_java_lang_Object(nullptr)), 0);
    // self answers an object equal to kinds, so both hash codes agree.
    EXPECT_EQ(kinds().hashCode(), kinds().self().hashCode());
    // Kinds keeps Object's toString form: the class name, then @ and the hash in hex.
    EXPECT_NE(show(kinds().toString()).find("qvtest.fixture.Kinds@"), std::string::npos);
}

TEST(RootTypes, ThrowableConstructorsAndCause) {
    J_java_lang_Throwable cause(text("root cause"));
    // Exception(String, Throwable) stores the cause, and getCause returns that same object.
    J_java_lang_Exception wrapped(text("outer"), cause);
    EXPECT_EQ(show(wrapped.getMessage()), "outer");
    EXPECT_TRUE(env()->IsSameObject(wrapped.getCause(), cause));
    EXPECT_TRUE(wrapped.isInstanceOf("java/lang/Exception"));

    // Java's Throwable(Throwable) takes the cause's text as its message.
    J_java_lang_Throwable fromCause(cause, nullptr);
    EXPECT_EQ(show(fromCause.getMessage()), "java.lang.Throwable: root cause");
    // The cause keeps its own message: "root cause" has 10 characters.
    EXPECT_EQ(fromCause.getCause().getMessage().getSize(), 10);
    // A Throwable built with no arguments has a null message.
    EXPECT_EQ(show(J_java_lang_Throwable().getMessage()), "<null>");
}

TEST(RootTypes, ExceptionProxyRunsThrowableMembersOnAnyThrowable) {
    J_java_lang_Throwable plain(text("not an exception"));
    // The wrapped object is a Throwable but not an Exception; members declared by Throwable still
    // run on it.
    J_java_lang_Exception asException(static_cast<jobject>(plain));
    EXPECT_EQ(show(asException.getMessage()), "not an exception");
    // getStackTrace answers a local reference to a Java array, deleted once it is checked.
    jobjectArray trace = asException.getStackTrace();
    ASSERT_NE(trace, nullptr);
    env()->DeleteLocalRef(trace);
}

}  // namespace
