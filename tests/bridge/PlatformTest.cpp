// BSTR strings and conversion between the locale's code set and UTF-16.
#include <gtest/gtest.h>

#include <clocale>
#include <langinfo.h>
#include <string>

#include "platform/Bstr.h"
#include "platform/CodePage.h"

namespace {

TEST(Bstr, KeepsEmbeddedZeroUnitsAndEndsWithAZeroUnit) {
    const char16_t units[] = {u'a', 0, u'b'};
    BSTR text = SysAllocStringLen(units, 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(std::u16string(BstrChars(text), 4), std::u16string(u"a\0b\0", 4));
    SysFreeString(text);
}

TEST(Bstr, NullAndEmpty) {
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(BstrChars(nullptr), nullptr);
    SysFreeString(nullptr);

    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    EXPECT_EQ(BstrChars(empty)[0], u'\0');
    SysFreeString(empty);

    BSTR zeroed = SysAllocStringLen(nullptr, 2);
    ASSERT_NE(zeroed, nullptr);
    EXPECT_EQ(std::u16string(BstrChars(zeroed), 3), std::u16string(3, u'\0'));
    SysFreeString(zeroed);
}

// Switches LC_CTYPE for one test and back.
class LocaleScope {
public:
    explicit LocaleScope(const char *name) {
        saved = std::setlocale(LC_CTYPE, nullptr);
        ok = std::setlocale(LC_CTYPE, name) != nullptr;
    }
    ~LocaleScope() { std::setlocale(LC_CTYPE, saved.c_str()); }
    bool ok;

private:
    std::string saved;
};

// The Latin-1 locale the set-up generates.
const char kLatin1[] = "de_DE.ISO-8859-1";

struct CodePageCase {
    const char *name;
    const char *locale;
    std::string narrow;        // what narrow text converts to UTF-16 ...
    std::u16string wide;       // ... and what UTF-16 converts back from
    std::string narrowBack;    // UTF-16 to narrow
};

std::ostream &operator<<(std::ostream &out, const CodePageCase &c) {
    return out << c.name;
}

class CodePage : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(CodePage, ConvertsBothWays) {
    const CodePageCase &c = GetParam();
    LocaleScope scope(c.locale);
    ASSERT_TRUE(scope.ok) << c.locale << " is not installed";
    EXPECT_EQ(narrowToUtf16(c.narrow.data(), c.narrow.size()), c.wide);
    EXPECT_EQ(utf16ToNarrow(c.wide.data(), c.wide.size()), c.narrowBack);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CodePage,
    ::testing::Values(
        CodePageCase{"Empty", "C.UTF-8", "", u"", ""},
        CodePageCase{"Ascii", "C", "plain text", u"plain text", "plain text"},
        CodePageCase{"Utf8", "C.UTF-8", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", u"Grüße €",
                     "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"},
        CodePageCase{"OutsideTheBmp", "C.UTF-8", "\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},
        CodePageCase{"EmbeddedZero", "C.UTF-8", std::string("a\0b", 3), std::u16string(u"a\0b", 3),
                     std::string("a\0b", 3)},
        // The C locale's code set is ASCII, and text beyond it is UTF-8.
        CodePageCase{"CLocaleReadsUtf8", "C", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", u"Grüße €",
                     "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"},
        CodePageCase{"CLocaleOutsideTheBmp", "C", "\xF0\x9F\x98\x80", u"\U0001F600",
                     "\xF0\x9F\x98\x80"},
        // The lossy form (the bridge's native strings); parameters take the
        // strict one below.
        CodePageCase{"CLocaleInvalidUtf8", "C", "Gr\xFC\xDF" "e", u"Gr??e", "Gr??e"},
        CodePageCase{"InvalidUtf8", "C.UTF-8", "a\xFF" "b", u"a?b", "a?b"},
        CodePageCase{"TruncatedUtf8", "C.UTF-8", "ab\xE2\x82", u"ab?", "ab?"},
        // A single-byte code set: the upper half both ways.
        CodePageCase{"Latin1", kLatin1, "Gr\xFC\xDF" "e \xA4", u"Grüße ¤", "Gr\xFC\xDF" "e \xA4"}),
    [](const ::testing::TestParamInfo<CodePageCase> &info) { return std::string(info.param.name); });

// The strict form stops at the first byte that begins no character of the
// code set and says where it is; in Latin-1 every byte is a character. With
// `unfinished`, a character cut at the end waits for more.
TEST(CodePageStrict, FindsTheFirstByteThatIsNoText) {
    // More than one conversion buffer before the fault.
    std::string longText;
    std::u16string longWide;
    for (int i = 0; i < 300; ++i) {
        longText += "\xC3\xA9";
        longWide += u'\u00e9';
    }
    const struct {
        const char *name;
        std::string narrow;
        std::u16string utf8;     // the text, or the part before the fault
        std::size_t invalidAt;   // in UTF-8
    } cases[] = {
        {"Text", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"a\u00e9\u20ac\U0001F600",
         narrowTextValid},
        {"LoneContinuation", "ab\x80z", u"ab", 2},
        {"FF", "\xFFz", u"", 0},
        {"Overlong", "a\xC0\xAFz", u"a", 1},
        {"EncodedSurrogate", "a\xED\xA0\x80z", u"a", 1},
        {"CutAtTheEnd", "x\xE2\x82", u"x", 1},
        {"FaultAfterALongText", longText + "\x80", longWide, 600},
    };
    for (const char *locale : {"C", "C.UTF-8", kLatin1}) {
        LocaleScope scope(locale);
        ASSERT_TRUE(scope.ok) << locale;
        bool latin1 = locale == kLatin1;
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(locale) + " " + c.name);
            std::u16string expected = c.utf8;
            if (latin1)
                expected = std::u16string(reinterpret_cast<const unsigned char *>(c.narrow.data()),
                                          reinterpret_cast<const unsigned char *>(c.narrow.data()) +
                                              c.narrow.size());
            std::size_t invalidAt = 0;
            EXPECT_EQ(narrowToUtf16Strict(c.narrow.data(), c.narrow.size(), invalidAt), expected);
            EXPECT_EQ(invalidAt, latin1 ? narrowTextValid : c.invalidAt);
        }
    }
    LocaleScope scope("C.UTF-8");
    std::size_t invalidAt = 0, unfinished = 0;
    EXPECT_EQ(narrowToUtf16Strict("x\xE2\x82", 3, invalidAt, &unfinished), u"x");
    EXPECT_EQ(invalidAt, narrowTextValid);
    EXPECT_EQ(unfinished, 2u);
    EXPECT_EQ(narrowToUtf16Strict("x\x82\xE2", 3, invalidAt, &unfinished), u"x");
    EXPECT_EQ(invalidAt, 1u);
}

// What the code set lacks becomes '?', one per character, a surrogate pair
// included.
TEST(CodePageReplacement, CharactersTheCodeSetLacksBecomeQuestionMarks) {
    LocaleScope scope(kLatin1);
    ASSERT_TRUE(scope.ok) << kLatin1;
    const std::u16string wide = u"a\U0001F600b\u20ACc\u00e9";
    EXPECT_EQ(utf16ToNarrow(wide.data(), wide.size()), "a?b?c\xE9");
}

TEST(CodePageReplacement, LoneSurrogateIsNoCharacter) {
    for (const char *locale : {"C", "C.UTF-8", kLatin1}) {
        LocaleScope scope(locale);
        ASSERT_TRUE(scope.ok) << locale;
        const char16_t lone[] = {u'x', 0xD800, u'y'};
        EXPECT_EQ(utf16ToNarrow(lone, 3), "x?y") << locale;
    }
}

// Buffers for SQL_C_CHAR text are sized by it.
TEST(CodePageReplacement, CharacterBytesFollowTheCodeSet) {
    const struct {
        const char *locale;
        std::size_t bytes;
    } cases[] = {{"C", 4}, {"C.UTF-8", 4}, {kLatin1, 1}};
    for (const auto &c : cases) {
        LocaleScope scope(c.locale);
        ASSERT_TRUE(scope.ok) << c.locale;
        EXPECT_EQ(narrowCharacterBytes(), c.bytes) << c.locale;
    }
}

TEST(CodePageReplacement, NullOrEmptyInputGivesEmptyText) {
    EXPECT_EQ(narrowToUtf16(nullptr, 5), u"");
    EXPECT_EQ(utf16ToNarrow(nullptr, 5), "");
}

TEST(CodePageLength, TextLongerThanOneConversionBufferArrivesWhole) {
    LocaleScope scope("C.UTF-8");
    std::u16string wide;
    for (int i = 0; i < 5000; ++i)
        wide += u"\u00e9\U0001F600x";
    std::string narrow = utf16ToNarrow(wide.data(), wide.size());
    EXPECT_EQ(narrow.size(), 5000u * (2 + 4 + 1));
    EXPECT_EQ(narrowToUtf16(narrow.data(), narrow.size()), wide);
}

}  // namespace
