// The bridge string: construction from every kind of native text and from
// Java, its views, copies and assignment.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <memory>
#include <string>

#include "Environment.h"
#include "JavaTestSupport.h"
#include "QOTString.h"

namespace {

// The views of the tests are those of a UTF-8 locale unless a test says other.
class StringTest : public ::testing::Test {
protected:
    // The JNIEnv is used to check reference types. The locale is saved first so TearDown restores
    // it even when the assertion below fails.
    void SetUp() override {
        env = Environment::getEnvironment();
        savedLocale = std::setlocale(LC_CTYPE, nullptr);
        ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    }
    void TearDown() override { std::setlocale(LC_CTYPE, savedLocale.c_str()); }

    JNIEnv *env = nullptr;
    std::string savedLocale;
};

// One construction and all the views it must give; isNull marks strings with no Java string behind
// them, whose views other than size and BSTR are null.
struct StringCase {
    const char *name;
    std::function<QOTString()> make;
    bool isNull;
    std::u16string units;
    std::string utf;     // modified UTF-8
    std::string native;  // in the UTF-8 locale; ends at the first zero unit
};

std::ostream &operator<<(std::ostream &out, const StringCase &c) {
    return out << c.name;
}

// A char * argument selects the modified UTF-8 constructor rather than the one taking an encoding,
// so const text is cast to reach it.
char *mutableText(const char *text) {
    return const_cast<char *>(text);
}

// The BSTR is freed right after construction, so the string has to keep its own copy of the units.
QOTString fromBstr(const char16_t *units, std::uint32_t length) {
    BSTR text = SysAllocStringLen(units, length);
    QOTString result(text);
    SysFreeString(text);
    return result;
}

// Unsigned short units match the constructor taking a unit count; the zero in the middle tests
// that the count, not a zero unit, ends the text.
const unsigned short kEmbeddedZero[] = {u'a', 0, u'b'};

// Checks every view of `s` against `c`, and that asking again gives the same
// view.
void expectViews(QOTString &s, const StringCase &c) {
    // The size counts UTF-16 units.
    EXPECT_EQ(s.getSize(), static_cast<jint>(c.units.size()));
    BSTR bstr = s.getBSTR();
    ASSERT_NE(bstr, nullptr) << "a null string still has an empty BSTR";
    EXPECT_EQ(std::u16string(BstrChars(bstr), SysStringLen(bstr)), c.units);
    // Asking twice returns the same pointer: the view is made once and kept.
    EXPECT_EQ(s.getBSTR(), bstr);
    if (c.isNull) {
        EXPECT_EQ(s.getJstring(), nullptr);
        EXPECT_EQ(s.getUnicode(), nullptr);
        EXPECT_EQ(s.getNativeW(), nullptr);
        EXPECT_EQ(s.getUTF(), nullptr);
        EXPECT_EQ(s.getNative(), nullptr);
        return;
    }
    ASSERT_NE(s.getJstring(), nullptr);
    char16_t *wide = s.getNativeW();
    ASSERT_NE(wide, nullptr);
    // getUnicode and getNativeW give the same buffer.
    EXPECT_EQ(static_cast<void *>(s.getUnicode()), static_cast<void *>(wide));
    EXPECT_EQ(std::u16string(wide, c.units.size()), c.units);
    EXPECT_EQ(wide[c.units.size()], u'\0') << "the UTF-16 view must end with a zero unit";
    ASSERT_NE(s.getUTF(), nullptr);
    EXPECT_EQ(std::string(s.getUTF()), c.utf);
    ASSERT_NE(s.getNative(), nullptr);
    // The native view is a C string, so for the embedded zero cases it stops at the zero unit and
    // reads "a".
    EXPECT_EQ(std::string(s.getNative()), c.native);
    EXPECT_EQ(s.getNativeW(), wide);
    EXPECT_EQ(s.getUTF(), s.getUTF());
    EXPECT_EQ(s.getNative(), s.getNative());
}

class StringCases : public StringTest, public ::testing::WithParamInterface<StringCase> {};

TEST_P(StringCases, ViewsMatchTheText) {
    QOTString s = GetParam().make();
    expectViews(s, GetParam());
}

TEST_P(StringCases, CopyOutlivesItsSource) {
    auto source = std::make_unique<QOTString>(GetParam().make());
    // A view is made on the source first, so the copy is checked to build its own views rather
    // than use the source's.
    source->getUTF();  // views are not copied
    QOTString copy(*source);
    // Destroying the source before the checks shows the copy holds its own Java reference.
    source.reset();
    expectViews(copy, GetParam());
    if (!GetParam().isNull) {
        // A copy holds a global reference even when its source held a local one from native text.
        EXPECT_EQ(env->GetObjectRefType(copy.getJstring()), JNIGlobalRefType);
    }
}

const std::string kGruesse = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC";  // "Grüße €"
const std::string kGrinningUtf8 = "\xF0\x9F\x98\x80";                  // U+1F600
// Modified UTF-8 writes U+1F600 as its two surrogates, three bytes each, where standard UTF-8 uses
// four bytes.
const std::string kGrinningModified = "\xED\xA0\xBD\xED\xB8\x80";      // its surrogates

// Rows: every null input but a null BSTR gives a null string; a null BSTR, zero units or a
// negative length give an empty, non-null one. Modified UTF-8 writes a zero unit as C0 80, while
// the native view in the UTF-8 locale uses the standard four-byte form outside the BMP.
INSTANTIATE_TEST_SUITE_P(
    Table, StringCases,
    ::testing::Values(
        StringCase{"NullModifiedUtf8", [] { return QOTString(static_cast<char *>(nullptr)); }, true, u"", "", ""},
        StringCase{"NullNarrowNative", [] { return QOTString(nullptr, ENCODING_NATIVE); }, true, u"", "", ""},
        StringCase{"NullNarrowUtf", [] { return QOTString(nullptr, ENCODING_UTF); }, true, u"", "", ""},
        StringCase{"NullWide", [] { return QOTString(static_cast<const char16_t *>(nullptr)); }, true, u"", "", ""},
        StringCase{"NullBstrIsEmpty", [] { return QOTString(static_cast<BSTR>(nullptr)); }, false, u"", "", ""},
        StringCase{"NoUnits", [] { return QOTString(static_cast<const unsigned short *>(nullptr), 0); }, false, u"", "", ""},
        StringCase{"NegativeLengthIsEmpty", [] { return QOTString(kEmbeddedZero, -1); }, false, u"", "", ""},
        StringCase{"EmptyNative", [] { return QOTString("", ENCODING_NATIVE); }, false, u"", "", ""},
        StringCase{"Ascii", [] { return QOTString("abc", ENCODING_UTF); }, false, u"abc", "abc", "abc"},
        StringCase{"EmbeddedZeroUnits", [] { return QOTString(kEmbeddedZero, 3); }, false,
                   std::u16string(u"a\0b", 3), "a\xC0\x80" "b", "a"},
        StringCase{"EmbeddedZeroBstr", [] { return fromBstr(u"a\0b", 3); }, false,
                   std::u16string(u"a\0b", 3), "a\xC0\x80" "b", "a"},
        StringCase{"NonAsciiNative", [] { return QOTString(kGruesse.c_str(), ENCODING_NATIVE); }, false,
                   u"Grüße €", kGruesse, kGruesse},
        StringCase{"NonAsciiModifiedUtf8", [] { return QOTString(mutableText(kGruesse.c_str())); }, false,
                   u"Grüße €", kGruesse, kGruesse},
        StringCase{"OutsideTheBmpNative", [] { return QOTString(kGrinningUtf8.c_str(), ENCODING_NATIVE); },
                   false, u"\U0001F600", kGrinningModified, kGrinningUtf8},
        StringCase{"OutsideTheBmpModifiedUtf8", [] { return QOTString(kGrinningModified.c_str(), ENCODING_UTF); },
                   false, u"\U0001F600", kGrinningModified, kGrinningUtf8},
        StringCase{"Wide", [] { return QOTString(u"wide \u00e4"); }, false, u"wide \u00e4",
                   "wide \xC3\xA4", "wide \xC3\xA4"}),
    [](const ::testing::TestParamInfo<StringCase> &info) { return std::string(info.param.name); });

// Native text yields a local reference, valid only in the current frame; a jstring passed in is
// held through a new global reference, so the caller may delete its local one.
TEST_F(StringTest, NativeTextHoldsALocalReferenceAJavaStringAGlobalOne) {
    QOTString native("local", ENCODING_UTF);
    EXPECT_EQ(env->GetObjectRefType(native.getJstring()), JNILocalRefType);

    jstring local = env->NewStringUTF("from Java");
    QOTString fromJava(local);
    EXPECT_EQ(env->GetObjectRefType(fromJava.getJstring()), JNIGlobalRefType);
    // The caller's own reference stays its own.
    EXPECT_EQ(testsupport::utfOf(env, local), "from Java");
    env->DeleteLocalRef(local);
    EXPECT_STREQ(fromJava.getUTF(), "from Java");

    // A null jobject gives a string with no Java string.
    QOTString nullFromJava(static_cast<jobject>(nullptr));
    EXPECT_EQ(nullFromJava.getJstring(), nullptr);
}

// Self-assignment through a reference keeps the same Java reference and the same cached UTF view,
// which stays readable.
TEST_F(StringTest, SelfAssignmentKeepsStringAndViews) {
    QOTString s("same", ENCODING_UTF);
    jstring before = s.getJstring();
    char *view = s.getUTF();
    QOTString &alias = s;
    s = alias;
    EXPECT_EQ(s.getJstring(), before);
    EXPECT_EQ(s.getUTF(), view);
    EXPECT_STREQ(view, "same");
}

// Views cached before the assignment must not outlive it: afterwards the UTF and BSTR views show
// "two" and three units.
TEST_F(StringTest, AssignmentTakesTheOtherStringAndRemakesViews) {
    QOTString target("one", ENCODING_UTF);
    target.getUTF();
    target.getBSTR();
    {
        QOTString source("two", ENCODING_UTF);
        // source ends at the closing brace, so target has to hold its own global reference.
        target = source;
    }
    EXPECT_EQ(env->GetObjectRefType(target.getJstring()), JNIGlobalRefType);
    EXPECT_STREQ(target.getUTF(), "two");
    EXPECT_EQ(SysStringLen(target.getBSTR()), 3u);

    // Assigning a null string clears the Java reference, the size and the UTF view.
    target = QOTString(static_cast<char *>(nullptr));
    EXPECT_EQ(target.getJstring(), nullptr);
    EXPECT_EQ(target.getSize(), 0);
    EXPECT_EQ(target.getUTF(), nullptr);
}

TEST_F(StringTest, NativeViewFollowsTheLocaleCodeSet) {
    // Saved here as well because the test switches locale twice; this restores C.UTF-8 at the end,
    // and TearDown then restores the locale from before the test.
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    // The C locale's ASCII reads and writes UTF-8.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    QOTString wide(u"Gr\u00fc\u00dfe \U0001F600");
    EXPECT_STREQ(wide.getNative(), "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80");
    QOTString narrow("Gr\xC3\xBC" "n", ENCODING_NATIVE);
    // Size 4 counts UTF-16 units: ü is two bytes here but one unit.
    EXPECT_EQ(narrow.getSize(), 4);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(narrow.getUnicode())), u"Gr\u00fcn");
    // A code set that lacks a character: it arrives as '?', never as a
    // shorter text.
    ASSERT_NE(std::setlocale(LC_CTYPE, "de_DE.ISO-8859-1"), nullptr) << "no Latin-1 locale";
    // Latin-1 has neither € nor U+1F600; each becomes a single '?', the surrogate pair included.
    QOTString latin(u"Gr\u00fc\u00dfe \u20AC \U0001F600");
    EXPECT_STREQ(latin.getNative(), "Gr\xFC\xDF" "e ? ?");
    QOTString fromLatin("Gr\xFC" "n", ENCODING_NATIVE);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(fromLatin.getUnicode())), u"Gr\u00fcn");
    // Back to C.UTF-8 before TearDown's own restore.
    std::setlocale(LC_CTYPE, saved.c_str());
}

}  // namespace
