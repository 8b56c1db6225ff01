// The java.lang, java.lang.annotation and java.lang.reflect proxies through
// the real virtual machine: a small table of calls per group of classes.
#include "LibraryCalls.h"

#include "java/lang/J_java_lang_AbstractStringBuilder.h"
#include "java/lang/J_java_lang_Appendable.h"
#include "java/lang/J_java_lang_AutoCloseable.h"
#include "java/lang/J_java_lang_CharSequence.h"
#include "java/lang/J_java_lang_ClassLoader.h"
#include "java/lang/J_java_lang_Comparable.h"
#include "java/lang/J_java_lang_Double.h"
#include "java/lang/J_java_lang_Enum.h"
#include "java/lang/J_java_lang_Integer.h"
#include "java/lang/J_java_lang_Iterable.h"
#include "java/lang/J_java_lang_Long.h"
#include "java/lang/J_java_lang_Number.h"
#include "java/lang/J_java_lang_Package.h"
#include "java/lang/J_java_lang_Runnable.h"
#include "java/lang/J_java_lang_String.h"
#include "java/lang/J_java_lang_StringBuffer.h"
#include "java/lang/J_java_lang_StringBuilder.h"
#include "java/lang/J_java_lang_Thread$State.h"
#include "java/lang/J_java_lang_Thread$UncaughtExceptionHandler.h"
#include "java/lang/J_java_lang_Thread.h"
#include "java/lang/J_java_lang_ThreadGroup.h"
#include "java/lang/annotation/J_java_lang_annotation_Annotation.h"
#include "java/lang/reflect/J_java_lang_reflect_AccessibleObject.h"
#include "java/lang/reflect/J_java_lang_reflect_AnnotatedElement.h"
#include "java/lang/reflect/J_java_lang_reflect_Constructor.h"
#include "java/lang/reflect/J_java_lang_reflect_Field.h"
#include "java/lang/reflect/J_java_lang_reflect_GenericDeclaration.h"
#include "java/lang/reflect/J_java_lang_reflect_Member.h"
#include "java/lang/reflect/J_java_lang_reflect_Method.h"
#include "java/lang/reflect/J_java_lang_reflect_Type.h"
#include "java/util/J_java_util_Iterator.h"
#include "java/util/J_java_util_Locale.h"
#include "java/util/J_java_util_Spliterator.h"
#include "java/util/stream/J_java_util_stream_IntStream.h"
#include "qvtest/fixture/J_qvtest_fixture_Library.h"

namespace {

using namespace proxytest;
using String = J_java_lang_String;
using Builder = J_java_lang_StringBuilder;

// Looks up a class by its dotted binary name, with '$' before nested class names as in
// "java.lang.Thread$State". A name that no loader finds makes the lookup throw
// ClassNotFoundException, which the unknownClass entry expects.
J_java_lang_Class classNamed(const char *name) { return J_java_lang_Class::forName(text(name)); }

J_java_lang_Class intClass() {
    // Class.forName cannot name a primitive type, so the int class is read from the static field
    // Integer.TYPE instead. The receiver passed to get is null because the field is static. The
    // returned Object is then rewrapped as a Class proxy for the reflective lookups of charAt(int)
    // and indexOf(int).
    return J_java_lang_Class(classNamed("java.lang.Integer").getField(text("TYPE"))
                                 .get(J_java_lang_Object(nullptr)));
}

// A Class[] for the reflective lookups.
jobjectArray classes(std::initializer_list<J_java_lang_Class> types) {
    // The array's element type is java/lang/Class and every slot starts null. The loop then fills
    // the slots in the order the types were listed, so the parameter order given by a caller
    // matches the Java method signature being looked up.
    jobjectArray array = env()->NewObjectArray(static_cast<jsize>(types.size()),
                                               env()->FindClass("java/lang/Class"), nullptr);
    jsize i = 0;
    for (const J_java_lang_Class &type : types)
        env()->SetObjectArrayElement(array, i++, type);
    return array;
}

// Every test below uses this empty fixture, so any setup and teardown come only from LibraryCalls.
class JavaLang : public LibraryCalls {};

TEST_F(JavaLang, RootInterfacesAndAbstractBases) {
    // Each entry pairs a name, a lambda that returns text, and the text expected from it. An
    // expectation of the form "threw X" names the Java exception the call should raise instead of
    // returning.
    runCalls({
        {"appendableAnswersItsDeclaredType", [] {
             Builder builder(text("ab"));
             const J_java_lang_Appendable &appendable = builder;
             // append(char) is reached through the Appendable base and returns the same builder.
             // Its text is therefore "ab" plus 'c', giving "abc".
             return javaText(appendable.append(static_cast<jchar>('c')));
         }, "abc"},
        {"charSequenceMembers", [] {
             // A String built from text, with a null second argument, is bound as a CharSequence.
             // In "hello", charAt(1) is 'e', whose code is 101, and subSequence(1, 3) covers
             // indices 1 and 2, giving "el".
             J_java_lang_CharSequence sequence(String(text("hello"), nullptr));
             return number(sequence.length()) + " " + number(sequence.charAt(1)) + " " +
                    show(sequence.subSequence(1, 3).toString());
         }, "5 101 el"},
        {"sequenceOutOfRange", [] {
             J_java_lang_CharSequence sequence(String(text("hi"), nullptr));
             // Index 5 lies past the end of the two-character "hi", so String.charAt throws
             // StringIndexOutOfBoundsException.
             return number(sequence.charAt(5));
         }, "threw java.lang.StringIndexOutOfBoundsException"},
        {"charsAndCodePointsAreDistinctMethods", [] {
             J_java_lang_CharSequence sequence(String(text("x"), nullptr));
             // chars() and codePoints() are separate Java methods that both return an IntStream.
             // The test only checks that each result is non-null.
             return nullOr(sequence.chars(), "stream") + " " + nullOr(sequence.codePoints(), "stream");
         }, "stream stream"},
        {"comparable", [] {
             const J_java_lang_Comparable &two = J_java_lang_Integer(2);
             // The argument is passed as Object, so the call goes through
             // Comparable.compareTo(Object). Comparing 2 with 3 gives -1.
             return number(two.compareTo(J_java_lang_Object(J_java_lang_Integer(3))));
         }, "-1"},
        {"iterable", [] {
             // The fixture's words() result is used only through the Iterable interface. Both
             // iterator() and spliterator() are expected to be non-null.
             J_java_lang_Iterable words = J_qvtest_fixture_Library::words();
             return nullOr(words.iterator(), "iterator") + " " + nullOr(words.spliterator(), "spliterator");
         }, "iterator spliterator"},
        {"runnableRunsOnTheCallingThread", [] {
             // A Thread built with no target has a run() that does nothing. Calling run directly
             // executes on the calling thread and starts no new thread.
             J_java_lang_Runnable runnable = J_java_lang_Thread();
             runnable.run();
             return std::string("ran");
         }, "ran"},
        {"autoCloseable", [] {
             // The StringWriter is made through its no-argument constructor, whose signature is
             // "()V". close() on a StringWriter has no effect, so the call is expected to return
             // normally.
             J_java_lang_AutoCloseable closeable(newJava("java/io/StringWriter", "()V"));
             closeable.close();
             return std::string("closed");
         }, "closed"},
        {"annotationType", [] {
             jobjectArray annotations = classNamed("java.lang.Runnable").getAnnotations();
             // Runnable carries exactly one runtime annotation, FunctionalInterface, so element 0
             // is that annotation.
             J_java_lang_annotation_Annotation first(env()->GetObjectArrayElement(annotations, 0));
             return lengthOf(annotations) + " " + show(first.annotationType().getName());
         }, "length 1 java.lang.FunctionalInterface"},
        {"enumByStaticValueOf", [] {
             // The static Enum.valueOf takes the enum class and a constant name. RUNNABLE is the
             // second constant of Thread.State, so its ordinal is 1.
             J_java_lang_Enum state = J_java_lang_Enum::valueOf(classNamed("java.lang.Thread$State"),
                                                               text("RUNNABLE"));
             return show(state.name()) + " " + number(state.ordinal()) + " " +
                    show(state.getDeclaringClass().getName());
         }, "RUNNABLE 1 java.lang.Thread$State"},
        {"enumValueOfUnknownName", [] {
             // A name that matches no constant makes valueOf throw IllegalArgumentException, not
             // return null.
             return javaText(J_java_lang_Enum::valueOf(classNamed("java.lang.Thread$State"),
                                                       text("SLEEPY")));
         }, "threw java.lang.IllegalArgumentException"},
        {"enumCompareToBindsBothDescriptors", [] {
             J_java_lang_Enum blocked = J_java_lang_Thread$State::valueOf(text("BLOCKED"));
             J_java_lang_Enum fresh = J_java_lang_Thread$State::valueOf(text("NEW"));
             // Both compareTo overloads return the difference of ordinals, BLOCKED (2) minus NEW
             // (0), so each prints 2.
             return number(blocked.compareTo(fresh)) + " " +
                    number(blocked.compareTo(J_java_lang_Object(static_cast<jobject>(fresh))));
         }, "2 2"},
        {"abstractNumberCannotBeMade", [] { return javaText(J_java_lang_Number()); },
         "threw java.lang.InstantiationException"},
        {"numberWidthsKeepSignAndFloat", [] {
             // byteValue keeps only the low eight bits of -129, which are 0x7F, so it gives 127.
             // shortValue still holds -129.
             J_java_lang_Number box = J_java_lang_Integer(-129);
             J_java_lang_Number third = J_java_lang_Double(1.0 / 3.0);
             // The comparison prints 1 only if the Double was narrowed to float on the Java side.
             // That yields exactly the C++ float of one third.
             return std::to_string(box.byteValue()) + " " + std::to_string(box.shortValue()) +
                    " " + std::to_string(third.floatValue() == static_cast<float>(1.0 / 3.0));
         }, "127 -129 1"},
    });
}

TEST_F(JavaLang, BoxedNumbers) {
    runCalls({
        {"constructors", [] {
             // The Integer(String) constructor parses "42". The Long is 1 shifted left 40 times,
             // which is 1099511627776.
             return number(J_java_lang_Integer(text("42")).intValue()) + " " +
                    number(J_java_lang_Long(static_cast<jlong>(1) << 40).longValue());
         }, "42 1099511627776"},
        {"textThatIsNoNumber", [] { return number(J_java_lang_Integer::parseInt(text("4x"))); },
         "threw java.lang.NumberFormatException"},
        {"constructorFromBadText", [] { return javaText(J_java_lang_Double(text("one"))); },
         "threw java.lang.NumberFormatException"},
        {"renamedMaxAndMin", [] {
             // Java's max and min are reached under the names _max and _min. std::to_string prints
             // a double with six decimals, so 0.5 appears as "0.500000".
             return number(J_java_lang_Integer::_max(3, 9)) + " " +
                    number(J_java_lang_Long::_min(-1, 1)) + " " +
                    std::to_string(J_java_lang_Double::_max(0.5, -0.5));
         }, "9 -1 0.500000"},
        {"longRadixIsAnInt", [] {
             // The radix argument of Long.toString is an int, and 255 in base 16 is "ff".
             // toUnsignedString reads the bits of -1 as 2^64 - 1, which is 18446744073709551615.
             return show(J_java_lang_Long::toString(static_cast<jlong>(255), 16)) + " " +
                    show(J_java_lang_Long::toUnsignedString(static_cast<jlong>(-1)));
         }, "ff 18446744073709551615"},
        {"integerUnsigned", [] { return number(J_java_lang_Integer::toUnsignedLong(-1)); },
         "4294967295"},
        {"staticAndVirtualHashCode", [] {
             // The static Integer.hashCode(7) and the instance hashCode of an Integer holding 7
             // both give 7. toString(7, 2) writes 7 in binary as "111".
             return number(J_java_lang_Integer::hashCode(7)) + " " +
                    number(J_java_lang_Integer(7).hashCode()) + " " +
                    show(J_java_lang_Integer::toString(7, 2));
         }, "7 7 111"},
        {"doubleBitsRoundTrip", [] {
             // The raw bits of -0.1 convert back to exactly -0.1, so the equality prints 1. The
             // second value is checked through isNaN, not compared with ==.
             jlong bits = J_java_lang_Double::doubleToRawLongBits(-0.1);
             return std::to_string(J_java_lang_Double::longBitsToDouble(bits) == -0.1) + " " +
                    std::to_string(J_java_lang_Double::isNaN(J_java_lang_Double::longBitsToDouble(
                        0x7ff8000000000000LL)));
         }, "1 1"},
        {"compareToBothForms", [] {
             J_java_lang_Long one(static_cast<jlong>(1));
             J_java_lang_Long two(static_cast<jlong>(2));
             // The Long overload and the Object overload of compareTo both compare 1 with 2, so
             // each gives -1.
             return number(one.compareTo(two)) + " " +
                    number(one.compareTo(J_java_lang_Object(static_cast<jobject>(two))));
         }, "-1 -1"},
        {"unsetPropertyGivesNull", [] {
             // Integer.getInteger returns null when no system property has the given name.
             return javaText(J_java_lang_Integer::getInteger(text("qvtest.no.such.property")));
         }, "<null>"},
        {"defaultBoxHoldingNull", [] {
             // Long.getLong returns its default when the property is unset. Here the default is a
             // Long proxy over null, so the result is null again.
             return javaText(J_java_lang_Long::getLong(text("qvtest.no.such.property"),
                                                       J_java_lang_Long(nullptr)));
         }, "<null>"},
    });
}

TEST_F(JavaLang, Strings) {
    runCalls({
        {"constructorFromStringMakesANewObject", [] {
             QOTString original = text("same");
             // The String(String) constructor makes a new object with the same characters.
             // IsSameObject therefore prints 0 even though the text is equal.
             String copy(original, nullptr);
             return show(copy.toString()) + " " +
                    std::to_string(env()->IsSameObject(copy, original.getJstring()));
         }, "same 0"},
        {"bytesInAndOut", [] {
             jbyteArray bytes = env()->NewByteArray(3);
             const jbyte abc[] = {'a', 'b', 'c'};
             env()->SetByteArrayRegion(bytes, 0, 3, abc);
             // The three bytes are decoded with the named charset. getBytes then encodes them back
             // to three bytes.
             String made(bytes, text("US-ASCII"));
             return show(made.toString()) + " " + lengthOf(made.getBytes());
         }, "abc length 3"},
        {"unknownCharset", [] {
             // A charset name that is not supported makes the constructor throw
             // UnsupportedEncodingException.
             return javaText(String(env()->NewByteArray(1), text("no-such-charset")));
         }, "threw java.io.UnsupportedEncodingException"},
        {"splitGivesAnArray", [] {
             // Splitting "a,b,c" on the comma regex yields three elements.
             return lengthOf(String(text("a,b,c"), nullptr).split(text(",")));
         }, "length 3"},
        {"formatWithArgumentArray", [] {
             // String.format takes its varargs as an Object[]. The Integer and the String fill %d
             // and %s in order, giving "7-x".
             jobjectArray args = javaArray("java/lang/Object",
                 {J_java_lang_Integer(7), String(text("x"), nullptr)});
             return show(String::format(text("%d-%s"), args));
         }, "7-x"},
        {"formatWithLocale", [] {
             jobjectArray args = javaArray("java/lang/Object", {J_java_lang_Double(1.5)});
             // With a null Locale, String.format applies no localization, so 1.5 prints with a dot
             // whatever the default locale is.
             return show(String::format(J_java_util_Locale(nullptr), text("%.1f"), args));
         }, "1.5"},
        {"staticValueOfByParameter", [] {
             // The C++ argument type picks the valueOf overload. jint 42 gives "42", jboolean 1
             // gives "true" and jchar 'z' gives "z", and the three are joined with no spaces.
             return show(String::valueOf(static_cast<jint>(42))) + show(String::valueOf(
                        static_cast<jboolean>(1))) + show(String::valueOf(static_cast<jchar>('z')));
         }, "42truez"},
        {"substringOutOfRange", [] { return show(String(text("abc"), nullptr).substring(5)); },
         "threw java.lang.StringIndexOutOfBoundsException"},
        {"compareToBothForms", [] {
             String b(text("b"), nullptr);
             // compareTo returns the difference of the first differing characters. "b" against "a"
             // gives 1, and "b" against "c" passed as Object gives -1.
             return number(b.compareTo(text("a"))) + " " +
                    number(b.compareTo(J_java_lang_Object(static_cast<jobject>(String(text("c"),
                                                                                   nullptr)))));
         }, "1 -1"},
        {"throughItsCharSequenceBase", [] {
             const J_java_lang_CharSequence &sequence = String(text("four"), nullptr);
             // The temporary String is bound to a const CharSequence reference, which keeps it
             // alive for the lambda. Its length is 4.
             return number(sequence.length()) + " " + nullOr(sequence.chars(), "stream");
         }, "4 stream"},
        {"nullStringArgument", [] {
             // A QOTString over a null jstring is passed to indexOf(String), which throws
             // NullPointerException on a null argument.
             return number(String(text("a"), nullptr).indexOf(QOTString(static_cast<jstring>(nullptr))));
         }, "threw java.lang.NullPointerException"},
    });
}

TEST_F(JavaLang, StringBuilders) {
    runCalls({
        {"builderMembersAnswerTheAbstractBuilder", [] {
             Builder builder(text("ab"));
             // append returns the AbstractStringBuilder that is the builder itself. The insert
             // made through same therefore changes builder: "ab" becomes "ab5" and then ">ab5",
             // and IsSameObject prints 1.
             J_java_lang_AbstractStringBuilder same = builder.append(static_cast<jint>(5));
             same.insert(0, static_cast<jchar>('>'));
             return show(builder.toString()) + " " +
                    std::to_string(env()->IsSameObject(same, builder));
         }, ">ab5 1"},
        {"deleteAndReverse", [] {
             J_java_lang_StringBuffer buffer(text("abcdef"));
             // _delete(1, 3) removes the characters at indices 1 and 2, turning "abcdef" into
             // "adef", whose reverse is "feda".
             buffer._delete(1, 3);
             return show(buffer.reverse().toString());
         }, "feda"},
        {"floatAndDoubleReachTheirOverloads", [] {
             // The jint argument selects the capacity constructor, so the builder starts empty
             // rather than holding the text "16".
             Builder builder(static_cast<jint>(16));
             // The float overload must be reached. Widened to double, 0.1f would print as
             // 0.10000000149011612 instead of 0.1.
             builder.append(0.1f);
             builder.append(static_cast<jchar>(' '));
             builder.append(0.1);
             return show(builder.toString());
         }, "0.1 0.1"},
        {"charArrays", [] {
             jcharArray chars = env()->NewCharArray(2);
             const jchar xy[] = {'x', 'y'};
             env()->SetCharArrayRegion(chars, 0, 2, xy);
             Builder builder(text("ab"));
             builder.append(chars);
             jcharArray out = env()->NewCharArray(4);
             // getChars copies builder indices 0 to 3 into out starting at 0. After "xy" is
             // appended to "ab", those indices hold "abxy".
             builder.getChars(0, 4, out, 0);
             jchar got[4];
             env()->GetCharArrayRegion(out, 0, 4, got);
             // Each jchar is narrowed to char, which keeps these ASCII letters unchanged.
             return std::string(got, got + 4);
         }, "abxy"},
        {"appendSequenceAnswersAppendable", [] {
             Builder builder(text("a"));
             // append(CharSequence, start, end) adds the characters from index 1 up to 2 of "bc",
             // which is "c". The result is the builder holding "ac", seen through the Appendable
             // it answers as.
             J_java_lang_Appendable appended = builder.append(J_java_lang_CharSequence(
                 static_cast<jobject>(String(text("bc"), nullptr))), 1, 2);
             return javaText(appended);
         }, "ac"},
        {"copyOfContentThroughCharSequence", [] {
             Builder original(text("abc"));
             // Braces with a CharSequence argument select StringBuffer's CharSequence constructor,
             // which copies the characters. Clearing the original with setLength(0) therefore
             // leaves the copy at "abc".
             J_java_lang_StringBuffer copy{J_java_lang_CharSequence(static_cast<jobject>(original))};
             original.setLength(0);
             return show(copy.toString()) + "|" + show(original.toString()) + "|" +
                    show(copy.substring(1)) + "|" + show(copy.subSequence(0, 1).toString());
         }, "abc||bc|a"},
        {"negativeLength", [] { Builder(text("a")).setLength(-1); return std::string("set"); },
         "threw java.lang.StringIndexOutOfBoundsException"},
        {"nullTextConstructor", [] {
             // StringBuilder(String) throws NullPointerException when given a null string.
             return javaText(Builder(QOTString(static_cast<jstring>(nullptr))));
         }, "threw java.lang.NullPointerException"},
        {"abstractBuilderOverABuilderObject", [] {
             // The abstract builder proxy wraps an actual StringBuilder object. In "xyz",
             // indexOf("z") is 2 and the length is 3.
             J_java_lang_AbstractStringBuilder any(static_cast<jobject>(Builder(text("xyz"))));
             return number(any.indexOf(text("z"))) + " " + number(any.length());
         }, "2 3"},
    });
}

TEST_F(JavaLang, ClassesLoadersAndPackages) {
    runCalls({
        {"forNameAndNames", [] {
             J_java_lang_Class cls = classNamed("java.lang.Thread$State");
             // getSimpleName drops the enclosing class, so Thread$State gives "State", and isEnum
             // prints 1.
             return show(cls.getName()) + " " + show(cls.getSimpleName()) + " " +
                    std::to_string(cls.isEnum());
         }, "java.lang.Thread$State State 1"},
        {"forNameWithLoader", [] {
             // The middle argument 0 asks forName not to initialize the class while loading it
             // through the system loader.
             return show(J_java_lang_Class::forName(text("java.lang.Integer"), 0,
                                                    J_java_lang_ClassLoader::getSystemClassLoader())
                             .getName());
         }, "java.lang.Integer"},
        {"unknownClass", [] { return show(classNamed("qvtest.NoSuchClass").getName()); },
         "threw java.lang.ClassNotFoundException"},
        {"nullSuperclassOfObject", [] {
             // Object has no superclass, so getSuperclass returns null.
             return javaText(classNamed("java.lang.Object").getSuperclass());
         }, "<null>"},
        {"nullArrayOfEnumConstants", [] {
             // getEnumConstants returns null for a class that is not an enum, such as String.
             return lengthOf(classNamed("java.lang.String").getEnumConstants());
         }, "<null>"},
        {"getMethodWithParameterArray", [] {
             J_java_lang_reflect_Method method = classNamed("java.lang.String")
                 .getMethod(text("charAt"), classes({intClass()}));
             return show(method.toGenericString());
         }, "public char java.lang.String.charAt(int)"},
        {"getMethodWithNullParameterArray", [] {
             // A null parameter array is treated as an empty one, so this finds the no-argument
             // length().
             return show(classNamed("java.lang.String").getMethod(text("length"), nullptr).getName());
         }, "length"},
        {"newInstanceAndIsInstance", [] {
             J_java_lang_Class cls = classNamed("java.lang.StringBuilder");
             // Class.newInstance runs the no-argument constructor, here giving an empty
             // StringBuilder.
             J_java_lang_Object made = cls.newInstance();
             return std::to_string(cls.isInstance(made)) + " " + javaClassOf(made);
         }, "1 java.lang.StringBuilder"},
        {"typeNameThroughTheTypeBase", [] {
             // Class is bound through its Type base. getTypeName keeps the '$' of the nested
             // class.
             const J_java_lang_reflect_Type &type = classNamed("java.lang.Thread$State");
             return show(type.getTypeName());
         }, "java.lang.Thread$State"},
        {"packageAndLoader", [] {
             J_java_lang_Package package = classNamed("java.lang.String").getPackage();
             // Classes of the bootstrap loader report a null class loader, so String's loader
             // prints "<null>".
             return show(package.getName()) + " " +
                    javaText(classNamed("java.lang.String").getClassLoader()) + " " +
                    show(J_java_lang_ClassLoader::getSystemClassLoader()
                             .loadClass(text("java.lang.Long")).getName());
         }, "java.lang <null> java.lang.Long"},
        {"annotationThroughThePackagesAnnotatedElement", [] {
             const J_java_lang_reflect_AnnotatedElement &element =
                 classNamed("java.lang.String").getPackage();
             // The package is bound through AnnotatedElement. The java.lang package carries no
             // annotations, so the array has length 0.
             return lengthOf(element.getAnnotations());
         }, "length 0"},
    });
}

TEST_F(JavaLang, Threads) {
    runCalls({
        {"currentThreadIsOneObject", [] {
             // Each call returns its own reference, so IsSameObject is needed to show that both
             // refer to one Thread.
             return std::to_string(env()->IsSameObject(J_java_lang_Thread::currentThread(),
                                                       J_java_lang_Thread::currentThread()));
         }, "1"},
        {"namedThreadStartsAndJoins", [] {
             J_java_lang_Thread thread(text("worker"));
             // A thread that was made but not started is in state NEW.
             std::string before = show(thread.getName()) + " " + javaText(thread.getState());
             thread.start();
             // join waits up to 10000 milliseconds. The thread has no target, so it ends at once
             // and its state becomes TERMINATED.
             thread.join(static_cast<jlong>(10000));
             return before + " " + javaText(thread.getState());
         }, "worker NEW TERMINATED"},
        {"threadInAGroupAroundARunnable", [] {
             J_java_lang_ThreadGroup group(text("qvtest"));
             // The target is a Thread with no target, wrapped as a Runnable. This thread is never
             // started.
             J_java_lang_Thread thread(group, J_java_lang_Runnable(J_java_lang_Thread()), text("t"));
             // enumerate counts only started, live threads, so none of the four slots is filled
             // and the count is 0.
             jobjectArray threads = env()->NewObjectArray(4, env()->FindClass("java/lang/Thread"),
                                                          nullptr);
             // A group made with only a name takes the calling thread's group as its parent, which
             // is expected to be "main".
             return show(thread.getThreadGroup().getName()) + " " +
                    number(group.enumerate(threads)) + " " + show(group.getParent().getName());
         }, "qvtest 0 main"},
        {"staticsOnTheCallingThread", [] {
             J_java_lang_Thread::sleep(static_cast<jlong>(1));
             J_java_lang_Thread::yield();
             // interrupted returns and clears the calling thread's interrupt flag, here 0.
             // holdsLock is 0 because no monitor on the current thread object is held during the
             // call.
             return std::to_string(J_java_lang_Thread::interrupted()) + " " +
                    std::to_string(J_java_lang_Thread::holdsLock(J_java_lang_Object(
                        static_cast<jobject>(J_java_lang_Thread::currentThread()))));
         }, "0 0"},
        {"negativeSleep", [] { J_java_lang_Thread::sleep(static_cast<jlong>(-1)); return std::string(); },
         "threw java.lang.IllegalArgumentException"},
        {"noDefaultHandler", [] {
             // No default handler has been installed, so the getter returns null.
             return javaText(J_java_lang_Thread::getDefaultUncaughtExceptionHandler());
         }, "<null>"},
        {"stackTraceArray", [] {
             return nullOr(J_java_lang_Thread::currentThread().getStackTrace(), "array");
         }, "array"},
        {"stateValues", [] {
             // Thread.State has six constants, and valueOf("WAITING") finds the one of that name.
             return lengthOf(J_java_lang_Thread$State::values()) + " " +
                    show(J_java_lang_Thread$State::valueOf(text("WAITING")).name());
         }, "length 6 WAITING"},
        {"groupAsHandler", [] {
             const J_java_lang_Thread$UncaughtExceptionHandler &handler =
                 J_java_lang_Thread::currentThread().getThreadGroup();
             return nullOr(static_cast<jobject>(handler), "handler");
         }, "handler"},
        {"countStackFramesThrows", [] { return number(J_java_lang_Thread().countStackFrames()); },
         "threw java.lang.UnsupportedOperationException"},
    });
}

// Thread.stop(Throwable) and Thread.destroy() are gone from the running
// Java: their members fail on every call with the virtual machine's error.
TEST_F(JavaLang, MembersOfRemovedThreadMethodsFailOnEveryCall) {
    // The thread is made once and never started. Every entry below acts on this same object.
    J_java_lang_Thread thread;
    J_java_lang_Throwable reason(text("stop"));
    // The lambdas capture thread and reason by reference. Both are locals that outlive the
    // runCalls call. Each removed method is called twice to show that the failure repeats and is
    // not only raised on the first call.
    runCalls({
        {"stopWithThrowable", [&] { thread.stop(reason); return std::string(); },
         "threw java.lang.NoSuchMethodError"},
        {"stopWithThrowableAgain", [&] { thread.stop(reason); return std::string(); },
         "threw java.lang.NoSuchMethodError"},
        {"destroy", [&] { thread.destroy(); return std::string(); },
         "threw java.lang.NoSuchMethodError"},
        {"destroyAgain", [&] { thread.destroy(); return std::string(); },
         "threw java.lang.NoSuchMethodError"},
        {"aliveAfterwards", [&] { return std::to_string(thread.isAlive()); }, "0"},
    });
}

TEST_F(JavaLang, ReflectionBases) {
    runCalls({
        {"annotatedElementOfAClass", [] {
             // Runnable is annotated with FunctionalInterface, so isAnnotationPresent prints 1 and
             // getAnnotation returns an annotation of that type.
             const J_java_lang_reflect_AnnotatedElement &element = classNamed("java.lang.Runnable");
             J_java_lang_Class marker = classNamed("java.lang.FunctionalInterface");
             return std::to_string(element.isAnnotationPresent(marker)) + " " +
                    show(element.getAnnotation(marker).annotationType().getName());
         }, "1 java.lang.FunctionalInterface"},
        {"missingAnnotationIsNull", [] {
             // String carries no FunctionalInterface annotation, so getAnnotation returns null.
             return javaText(classNamed("java.lang.String")
                                 .getAnnotation(classNamed("java.lang.FunctionalInterface")));
         }, "<null>"},
        {"memberOfAMethod", [] {
             J_java_lang_reflect_Method method =
                 classNamed("java.lang.Object").getMethod(text("hashCode"), nullptr);
             const J_java_lang_reflect_Member &member = method;
             // Bit 1 of the modifiers is Modifier.PUBLIC, and Object.hashCode is public, so the
             // masked value is 1.
             return show(member.getName()) + " " + show(member.getDeclaringClass().getName()) +
                    " " + number(member.getModifiers() & 1);
         }, "hashCode java.lang.Object 1"},
        {"accessibleFlag", [] {
             J_java_lang_reflect_Method method =
                 classNamed("java.lang.Object").getMethod(text("hashCode"), nullptr);
             const J_java_lang_reflect_AccessibleObject &accessible = method;
             // Allowing access is caller-sensitive and a JNI call has no
             // Java caller, so the flag is only cleared here.
             accessible.setAccessible(0);
             // The flag was just cleared, so isAccessible reports 0.
             return std::to_string(accessible.isAccessible());
         }, "0"},
        {"staticSetAccessibleWithNullArray", [] {
             // The static setAccessible(AccessibleObject[], boolean) throws NullPointerException
             // when the array is null.
             J_java_lang_reflect_AccessibleObject::setAccessible(nullptr, 0);
             return std::string();
         }, "threw java.lang.NullPointerException"},
        {"typeParametersOfAGenericDeclaration", [] {
             // Enum.valueOf(Class, String) declares one type parameter, T, so getTypeParameters
             // has length 1.
             J_java_lang_reflect_Method method = classNamed("java.lang.Enum")
                 .getMethod(text("valueOf"), classes({classNamed("java.lang.Class"), classNamed("java.lang.String")}));
             const J_java_lang_reflect_GenericDeclaration &declaration = method;
             return lengthOf(declaration.getTypeParameters());
         }, "length 1"},
        {"annotationsOnEitherPathOfAMethod", [] {
             // The no-argument Thread.stop is expected to carry one runtime annotation. Reading it
             // through the AccessibleObject base and through the GenericDeclaration base must give
             // the same count.
             J_java_lang_reflect_Method method = classNamed("java.lang.Thread")
                 .getMethod(text("stop"), nullptr);
             const J_java_lang_reflect_AccessibleObject &one = method;
             const J_java_lang_reflect_GenericDeclaration &other = method;
             return lengthOf(one.getAnnotations()) + " " + lengthOf(other.getAnnotations());
         }, "length 1 length 1"},
    });
}

TEST_F(JavaLang, ReflectiveMembers) {
    runCalls({
        {"invokeAStaticMethod", [] {
             J_java_lang_reflect_Method parse = classNamed("java.lang.Integer")
                 .getMethod(text("parseInt"), classes({classNamed("java.lang.String")}));
             jobjectArray args = javaArray("java/lang/Object", {String(text("12"), nullptr)});
             // invoke takes a null receiver because parseInt is static, and it returns the result
             // boxed, 12. getReturnType is the primitive int, and there is one parameter.
             return javaText(parse.invoke(J_java_lang_Object(nullptr), args)) + " " +
                    show(parse.getReturnType().getName()) + " " + number(parse.getParameterCount());
         }, "12 int 1"},
        {"invokeFailureArrivesWrapped", [] {
             J_java_lang_reflect_Method parse = classNamed("java.lang.Integer")
                 .getMethod(text("parseInt"), classes({classNamed("java.lang.String")}));
             jobjectArray args = javaArray("java/lang/Object", {String(text("x"), nullptr)});
             // The NumberFormatException thrown by parseInt("x") reaches the caller wrapped in
             // InvocationTargetException.
             return javaText(parse.invoke(J_java_lang_Object(nullptr), args));
         }, "threw java.lang.reflect.InvocationTargetException"},
        {"constructorNewInstance", [] {
             J_java_lang_reflect_Constructor make = classNamed("java.lang.StringBuilder")
                 .getConstructor(classes({classNamed("java.lang.String")}));
             jobjectArray args = javaArray("java/lang/Object", {String(text("made"), nullptr)});
             // The constructor takes one String and builds a StringBuilder holding "made".
             // getParameterTypes lists that single parameter.
             return javaText(make.newInstance(args)) + " " + lengthOf(make.getParameterTypes());
         }, "made length 1"},
        {"parameterAnnotationsAreAnArrayOfArrays", [] {
             J_java_lang_reflect_Method method = classNamed("java.lang.String")
                 .getMethod(text("indexOf"), classes({intClass()}));
             // getParameterAnnotations returns one inner annotation array per parameter.
             // indexOf(int) has one parameter, so the outer length is 1, and
             // getAnnotatedParameterTypes matches it.
             jarray outer = method.getParameterAnnotations();
             return lengthOf(outer) + " " + lengthOf(method.getAnnotatedParameterTypes());
         }, "length 1 length 1"},
        {"defaultValueOfAPlainMethodIsNull", [] {
             // getDefaultValue gives a value only for members of an annotation type. For
             // Object.toString it returns null.
             return javaText(classNamed("java.lang.Object").getMethod(text("toString"), nullptr)
                                 .getDefaultValue());
         }, "<null>"},
        {"typedFieldReads", [] {
             J_java_lang_reflect_Field max = classNamed("java.lang.Integer").getField(text("MAX_VALUE"));
             J_java_lang_reflect_Field nan = classNamed("java.lang.Double").getField(text("NaN"));
             J_java_lang_Object none(nullptr);
             // getLong widens the int field, so both reads give 2147483647. NaN never equals
             // itself, so the inequality prints 1.
             return number(max.getInt(none)) + " " + number(max.getLong(none)) + " " +
                    show(max.getType().getName()) + " " + std::to_string(nan.getDouble(none) !=
                                                                         nan.getDouble(none));
         }, "2147483647 2147483647 int 1"},
        {"writingAFinalField", [] {
             J_java_lang_reflect_Field max = classNamed("java.lang.Integer").getField(text("MAX_VALUE"));
             // MAX_VALUE is static and final, so writing it through the field throws
             // IllegalAccessException.
             max.setInt(J_java_lang_Object(nullptr), 1);
             return std::string();
         }, "threw java.lang.IllegalAccessException"},
        {"memberThroughTheMemberPartLooksUpOnItsOwnClass", [] {
             J_java_lang_reflect_Field field = classNamed("java.lang.Integer").getField(text("SIZE"));
             const J_java_lang_reflect_Member &member = field;
             // Field.toString lists the modifiers, the type, the declaring class and the name, as
             // the expected text shows.
             return show(member.getName()) + " " + show(field.toString());
         }, "SIZE public static final int java.lang.Integer.SIZE"},
    });
}

}  // namespace
