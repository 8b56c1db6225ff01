/*
 * Checks PassScrambler, which turns a pass phrase of up to 87 bytes into a text made only of
 * letters A to P, and turns that text back. The helpers scramble and unscramble into fixed buffers
 * sized by scrambledCapacity and plainCapacity. wellFormed states the shape every scrambled text
 * must have. The tests cover round trips at every length, output that depends only on the value,
 * refused input, one fixed stored form, the rule plainPassPhrase applies to given values, and the
 * effect of the current locale.
 */
#include "connect/PassScrambler.h"

#include <clocale>
#include <string>

#include <gtest/gtest.h>

namespace {

std::u16string scrambled(const std::u16string &plain)
{
    char16_t out[PassScrambler::scrambledCapacity];
    EXPECT_TRUE(PassScrambler().scramble(JString(plain.c_str()), out));
    return out;
}

// The plain text, or "<refused>" when unscramble answers false.
std::u16string unscrambled(const std::u16string &text)
{
    // The '?' lets the check below tell whether unscramble wrote a terminator at the start.
    char16_t out[PassScrambler::plainCapacity];
    out[0] = u'?';
    const bool ok = PassScrambler().unscramble(JString(text.c_str()), out);
    // A refused text must leave out empty. A successful one leaves it empty only for an empty
    // plain value, whose form is 80 letters long.
    EXPECT_EQ(out[0] == 0, !ok || text.size() == 80);  // refused leaves it empty
    return ok ? std::u16string(out) : u"<refused>";
}

bool wellFormed(const std::u16string &text)
{
    // 80 letters is the form of an empty value, and each plain byte adds two more, so 80 + 2 × 87
    // = 254 is the longest form.
    if (text.size() % 2 != 0 || text.size() < 80 || text.size() > 254)
        return false;
    for (char16_t c : text) {
        // Each plain byte becomes two letters, each one of these sixteen, which gives just enough
        // combinations for all 256 byte values.
        if (c < u'A' || c > u'P')
            return false;
    }
    return true;
}

// Printable ASCII cycled over the length, so every position sees other bytes.
std::u16string sample(std::size_t length, int seed)
{
    std::u16string value;
    for (std::size_t i = 0; i < length; ++i)
        value.push_back(static_cast<char16_t>(u' ' + (seed * 7 + i * 13) % 95));
    return value;
}

TEST(PassScrambler, RoundTripsEveryLengthFrom0To87)
{
    // This covers 88 lengths times 3 seeds; maxPlainBytes is the 87-byte limit.
    for (std::size_t length = 0; length <= PassScrambler::maxPlainBytes; ++length) {
        for (int seed = 0; seed < 3; ++seed) {
            const std::u16string plain = sample(length, seed);
            const std::u16string text = scrambled(plain);
            // For example, a plain value of length 5 gives 80 + 10 = 90 letters.
            EXPECT_EQ(text.size(), 80 + 2 * length);
            EXPECT_TRUE(wellFormed(text)) << length;
            EXPECT_EQ(unscrambled(text), plain) << length;
        }
    }
}

TEST(PassScrambler, FormLengthsAtTheEnds)
{
    const std::u16string empty = scrambled(u"");
    EXPECT_EQ(empty.size(), 80u);
    EXPECT_EQ(unscrambled(empty), u"");
    EXPECT_EQ(scrambled(std::u16string(87, u'k')).size(), 254u);
}

TEST(PassScrambler, SameValueSameTextWhateverCameBefore)
{
    const std::u16string alone = scrambled(u"secret");
    // The result is thrown away; the call only runs first, to show that earlier scrambling leaves
    // nothing behind that changes a later result.
    scrambled(u"something else first");
    EXPECT_EQ(scrambled(u"secret"), alone);

    // One object for one value: even a reused object gives the same text.
    PassScrambler reused;
    char16_t first[PassScrambler::scrambledCapacity];
    char16_t second[PassScrambler::scrambledCapacity];
    reused.scramble(JString(u"other"), first);
    // A second scramble on the same object gives the same text a fresh object gives.
    reused.scramble(JString(u"secret"), second);
    EXPECT_EQ(std::u16string(second), alone);
}

TEST(PassScrambler, DifferentValuesDifferentTexts)
{
    EXPECT_NE(scrambled(u"secret1"), scrambled(u"secret2"));
    EXPECT_NE(scrambled(u"a"), scrambled(u"b"));
    // The header does not carry the value's bytes in the clear.
    EXPECT_EQ(scrambled(u"secret").find(u"secret"), std::u16string::npos);
}

// The stored form is what data sources keep: it must not change between releases.
TEST(PassScrambler, KnownForm)
{
    const std::u16string text = scrambled(u"demo");
    // The length follows the rule above: 80 + 2 × 4 = 88 letters for the four bytes of demo.
    EXPECT_EQ(text, u"GDDKOHFNBKOEBBIBECKCGPBLMBLDJDANHECMKDBLJFPOMAGGKFCNOHGEODJLGFNDCHKKEFNFHLMAAJCPMMNKPHAC");
    EXPECT_EQ(unscrambled(text), u"demo");
}

TEST(PassScrambler, RefusesWhatItCannotKeep)
{
    struct Case {
        const char *name;
        std::u16string value;
    };
    const Case cases[] = {
        {"88 bytes", std::u16string(88, u'x')},
        {"no one-byte form in the C locale", u"p\u00e4ss"},
        {"outside the 16-bit plane", u"p\U0001F600"},
    };
    for (const Case &c : cases) {
        char16_t out[PassScrambler::scrambledCapacity];
        // The '?' shows that a refusal also writes an empty result.
        out[0] = u'?';
        EXPECT_FALSE(PassScrambler().scramble(JString(c.value.c_str()), out)) << c.name;
        EXPECT_EQ(out[0], 0) << c.name;
    }
}

TEST(PassScrambler, MalformedTextsUnscrambleToNothing)
{
    std::u16string good = scrambled(u"secret");
    std::u16string damagedPayload = good;
    // Swapping the last letter between A and B keeps it inside A to P and keeps the length, so the
    // damaged text still passes every test of wellFormed and must be refused on its content.
    damagedPayload.back() = damagedPayload.back() == u'A' ? u'B' : u'A';
    std::u16string damagedHeader = good;
    // The same swap on the first letter damages the header instead of the payload.
    damagedHeader[0] = damagedHeader[0] == u'A' ? u'B' : u'A';
    struct Case {
        const char *name;
        std::u16string text;
    };
    const Case cases[] = {
        {"odd length", good.substr(0, good.size() - 1)},
        {"even but below 80", std::u16string(42, u'A')},
        {"above 254", std::u16string(256, u'A')},
        {"letter outside A to P", good.substr(0, 80) + u"QA"},
        {"lower case", u"a" + good.substr(1)},
        {"damaged payload", damagedPayload},
        {"damaged header", damagedHeader},
        {"plain text of 41 characters and more", u"this is a long plain password, not scrambled"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(unscrambled(c.text), u"<refused>") << c.name;
}

// What connection strings and stores give is read by one rule: a scrambled
// form unscrambles, anything else is the pass phrase as it was typed.
TEST(PassScrambler, PlainPassPhraseOfAGivenValue)
{
    const std::u16string good = scrambled(u"secret");
    const std::u16string longPlain = u"this is a long plain password, not scrambled at all";
    std::u16string damaged = good;
    damaged.back() = damaged.back() == u'A' ? u'B' : u'A';
    struct Case {
        const char *name;
        std::u16string given;
        std::u16string expected;
    };
    const Case cases[] = {
        {"short plain", u"secret", u"secret"},
        {"40 characters", std::u16string(40, u'p'), std::u16string(40, u'p')},
        {"long plain", longPlain, longPlain},
        {"odd length of scrambled letters", good.substr(0, 81), good.substr(0, 81)},
        {"82 letters A to P, not written by the scrambler", damaged, damaged},
        {"scrambled", good, u"secret"},
        {"scrambled empty value", scrambled(u""), u""},
        {"empty", u"", u""},
    };
    for (const Case &c : cases) {
        JString plain = PassScrambler::plainPassPhrase(JString(c.given.c_str()));
        EXPECT_EQ(std::u16string(plain.getString()), c.expected) << c.name;
    }
}

// In a UTF-8 locale ASCII keeps one byte per character; other characters
// take more and are refused rather than stored as something else.
TEST(PassScrambler, FollowsTheCurrentLocale)
{
    // The locale name is saved so it can be restored after the test. If C.UTF-8 cannot be set, the
    // locale stays as it was and the test is skipped.
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        GTEST_SKIP() << "no C.UTF-8 locale";
    EXPECT_EQ(unscrambled(scrambled(u"plain ascii")), u"plain ascii");
    char16_t out[PassScrambler::scrambledCapacity];
    // é takes two bytes in UTF-8, so this value is refused.
    EXPECT_FALSE(PassScrambler().scramble(JString(u"\u00e9t\u00e9"), out));
    std::setlocale(LC_CTYPE, saved.c_str());
}

}  // namespace
