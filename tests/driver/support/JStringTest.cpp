/*
 * Unit tests that pin down what JString does, a UTF-16 string whose copies share one storage block
 * until one of them changes. The tests build strings through each constructor and assignment, and
 * check that null, empty and counted input all read back as an empty, terminated text. They
 * compare getString() pointers to tell whether two strings still share a block. Later groups cover
 * the sharer limit, copying across threads, the comparison and search helpers, hashing, and the
 * members that write straight into the buffer.
 */
#include "support/JString.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Copies the text into a std::u16string so EXPECT_EQ compares contents, not pointers.
std::u16string text(const JString &s)
{
    return s.getString();
}

// --- construction and assignment ----------------------------------------------

TEST(JString, NullAndEmptyReadAsEmpty)
{
    const JString none;
    const JString fromNull(static_cast<const char16_t *>(nullptr));
    JString emptied(u"abc");
    emptied = static_cast<const char16_t *>(nullptr);
    // All three routes to "no text" must behave alike, and getString must never return null, so
    // callers can read it without a check.
    const JString *strings[] = {&none, &fromNull, &emptied};
    for (const JString *s : strings) {
        ASSERT_NE(s->getString(), nullptr);
        EXPECT_EQ(text(*s), u"");
        EXPECT_EQ(s->length(), 0);
        EXPECT_TRUE(s->IsEmpty());
        EXPECT_TRUE(*s == u"");
        EXPECT_FALSE(*s == u"a");
    }
    // A real empty literal is not null, but it still counts as empty with length 0.
    JString terminatorOnly(u"");
    EXPECT_TRUE(terminatorOnly.IsEmpty());
    EXPECT_EQ(terminatorOnly.length(), 0);
}

TEST(JString, CountedConstructionStopsAtCountOrTerminator)
{
    // The count caps the length: "abcdef" with 3 keeps "abc", while a zero or negative count, or a
    // null source, gives empty text.
    EXPECT_EQ(text(JString(u"abcdef", 3)), u"abc");
    EXPECT_EQ(text(JString(u"ab", 10)), u"ab");  // never reads past the terminator
    EXPECT_EQ(text(JString(u"abc", 0)), u"");
    EXPECT_EQ(text(JString(u"abc", -4)), u"");
    EXPECT_EQ(text(JString(nullptr, 3)), u"");
    JString s;
    // setString with a count follows the same rule as the counted constructor, so "xyz" with 2
    // keeps "xy".
    s.setString(u"xyz", 2);
    EXPECT_EQ(text(s), u"xy");
}

TEST(JString, CopiesShareUntilOneChanges)
{
    JString b(u"old");
    JString a;
    a = b;
    EXPECT_EQ(a.getString(), b.getString());  // one block
    // Appending must give b its own block first, which is why a still reads "old".
    b += u" and new";
    EXPECT_EQ(text(a), u"old");
    EXPECT_EQ(text(b), u"old and new");

    JString c(a);
    c = u"other";
    EXPECT_EQ(text(a), u"old");
    a = a;  // self-assignment keeps the text
    EXPECT_EQ(text(a), u"old");
}

TEST(JString, ChangingMembersLeaveOtherSharersAlone)
{
    struct Change {
        const char *name;
        void (*apply)(JString &);
        std::u16string expected;
    };
    // Each entry pairs a member that changes the string with the text it should leave. The
    // getBuffer row expects "q" because the buffer starts zero-filled, so the old text is gone.
    const Change changes[] = {
        {"setString", [](JString &s) { s.setString(u"x"); }, u"x"},
        {"assign text", [](JString &s) { s = u"y"; }, u"y"},
        {"append", [](JString &s) { s.append(u"+"); }, u"shared+"},
        {"+= text", [](JString &s) { s += u"-"; }, u"shared-"},
        {"+= JString", [](JString &s) { s += JString(u"!"); }, u"shared!"},
        {"Format", [](JString &s) { s.Format(u"%d", 7); }, u"7"},
        {"getBuffer", [](JString &s) { s.getBuffer(3)[0] = u'q'; }, u"q"},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        // A fresh pair is built for each case so that one change cannot leak into the next.
        JString original(u"shared");
        JString changed(original);
        change.apply(changed);
        EXPECT_EQ(text(changed), change.expected);
        EXPECT_EQ(text(original), u"shared");
    }
}

TEST(JString, AppendingToItselfAndEmpty)
{
    JString s(u"ab");
    // The source pointer lies inside the string's own storage, and the test expects "abab", so
    // append must handle that overlap.
    s.append(s.getString());
    EXPECT_EQ(text(s), u"abab");
    s += JString();
    EXPECT_EQ(text(s), u"abab");
    JString none;
    // Appending to a default-constructed string works like appending to empty text.
    none.append(u"x");
    EXPECT_EQ(text(none), u"x");
}

// A block holds at most maxSharers strings; one more copy gets its own block
// instead of wrapping the count (which would free the block under the others).
TEST(JString, SharerCountAtItsLimit)
{
    JString original(u"limit");
    // The vector fills the block to exactly maxSharers holders.
    std::vector<JString> copies(JString::maxSharers - 1, original);  // original + 65534
    for (const JString &copy : copies)
        ASSERT_EQ(copy.getString(), original.getString());

    // Copy construction and assignment are each checked at the limit, because both must take a
    // fresh block there.
    JString beyond(original);
    EXPECT_NE(beyond.getString(), original.getString());
    EXPECT_EQ(text(beyond), u"limit");

    JString assigned;
    assigned = original;
    EXPECT_NE(assigned.getString(), original.getString());
    EXPECT_EQ(text(assigned), u"limit");

    // Releasing a share makes room again.
    copies.pop_back();
    JString again(original);
    EXPECT_EQ(again.getString(), original.getString());

    // Dropping every copy must leave the original's block alive with its text.
    copies.clear();
    EXPECT_EQ(text(original), u"limit");
}

TEST(JString, CopiesMayLiveOnOtherThreads)
{
    const JString original(u"threads");
    std::vector<std::thread> threads;
    // Each iteration adds two shares of the same block and then drops both, across eight threads.
    // A lost update would leave the count off, which the probe at the end would show.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&original] {
            for (int i = 0; i < 20000; ++i) {
                JString copy(original);
                JString another;
                another = copy;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(text(original), u"threads");
    JString probe(original);  // the count came back to 1: sharing still works
    EXPECT_EQ(probe.getString(), original.getString());
}

// --- reading ---------------------------------------------------------------

TEST(JString, Comparisons)
{
    struct Case {
        const char16_t *string;
        const char16_t *other;
        bool equal;
        bool equalNoCase;
    };
    // A trailing space and a shorter prefix both count as unequal, so the comparison covers the
    // full length. A null string equals "" but not "a".
    const Case cases[] = {
        {u"dsn", u"DSN", false, true},
        {u"DSN", u"DSN ", false, false},
        {u"DSN", u"DS", false, false},
        {u"", u"", true, true},
        {nullptr, u"", true, true},
        {nullptr, u"a", false, false},
        {u"a_z", u"A_Z", false, true},
        {u"\u00e9", u"\u00c9", false, false},  // only ASCII letters fold
        {u"same", u"same", true, true},
    };
    for (const Case &c : cases) {
        JString s(c.string);
        // The row index, taken from the pointer difference, names the failing case.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(s == c.other, c.equal);
        EXPECT_EQ(s != c.other, !c.equal);
        EXPECT_EQ(s.equalsNoCase(c.other), c.equalNoCase);
    }
}

TEST(JString, BeforeAndAfter)
{
    struct Case {
        const char16_t *string;
        std::u16string before;
        std::u16string after;
    };
    // Text splits at the first '=': "a=b=c" gives "a" and "b=c". Without any '=', before is the
    // whole text and after is empty.
    const Case cases[] = {
        {u"abc=def", u"abc", u"def"},
        {u"=def", u"", u"def"},
        {u"abc=", u"abc", u""},
        {u"abc", u"abc", u""},
        {u"a=b=c", u"a", u"b=c"},
        {nullptr, u"", u""},
    };
    for (const Case &c : cases) {
        JString s(c.string);
        EXPECT_EQ(text(s.before(u'=')), c.before);
        // after returns a pointer into the string rather than a JString, so it is wrapped for
        // comparison.
        EXPECT_EQ(std::u16string(s.after(u'=')), c.after);
    }
    JString whole(u"abc");
    EXPECT_EQ(whole.before(u'=').getString(), whole.getString());  // shares when absent
    // The terminator is never "found": after() stays inside the text.
    EXPECT_EQ(whole.after(u'\0'), whole.getString() + 3);
}

TEST(JString, FindSubstring)
{
    struct Case {
        const char16_t *text;
        const char16_t *sub;
        int32_t expected;
    };
    // For "aab" and "ab", the match at 0 fails at the second character and succeeds at index 1. An
    // empty sub gives 0 in "abc" but -1 in empty text.
    const Case cases[] = {
        {u"abcabc", u"ca", 2}, {u"abcabc", u"abc", 0}, {u"abcabc", u"cb", -1},
        {u"", u"", -1},        {u"abc", u"", 0},       {u"ab", u"abc", -1},
        {u"aab", u"ab", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JString::findSubstring(c.text, c.sub), c.expected);
}

TEST(JString, Upcase)
{
    // Only ASCII lowercase letters change; digits, underscores and 'é' stay as they are.
    EXPECT_EQ(text(JString::upcase(u"key_Store1")), u"KEY_STORE1");
    EXPECT_EQ(text(JString::upcase(u"")), u"");
    EXPECT_EQ(text(JString::upcase(u"\u00e9z")), u"\u00e9Z");
}

TEST(JString, Hash)
{
    struct Case {
        const char16_t *text;
        int modulus;
        int expected;
    };
    // "ab" and "AB" give the same residue, so the hash ignores ASCII case.
    const Case cases[] = {
        {u"HY000", 101, 22}, {u"IM001", 101, 5}, {u"01S00", 101, 98},
        {u"ab", 101, 74},    {u"AB", 101, 74},   {u"", 101, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(JString::hash(c.text, c.modulus), c.expected);
        EXPECT_EQ(JString(c.text).hash(c.modulus), c.expected);
    }
    // A default string hashes to 0, the same as empty text.
    EXPECT_EQ(JString().hash(101), 0);
    // A long text wraps the 32-bit value; the answer stays in range.
    const std::u16string longText(200, u'Z');
    const int h = JString::hash(longText.c_str(), 101);
    EXPECT_GE(h, 0);
    EXPECT_LT(h, 101);
    EXPECT_EQ(JString::hash(u"HY000", 0), 0);  // no division by zero
}

// --- writing into the string -------------------------------------------------

TEST(JString, FormatCutsAt1023)
{
    // Formatting 2000 characters through %s leaves 1023, so the extra output is dropped.
    const std::u16string longText(2000, u'x');
    JString s;
    s.Format(u"%s", longText.c_str());
    EXPECT_EQ(s.length(), 1023);
    // A second Format replaces the earlier text; it does not append to it.
    s.Format(u"%s=%d", u"count", 42);
    EXPECT_EQ(text(s), u"count=42");
}

TEST(JString, GetBufferGivesRoomForCountAndMore)
{
    JString s(u"old");
    // getBuffer(4) keeps none of "old". Six zero characters are checked, then five are written, so
    // the sixth still ends "abcde".
    char16_t *buffer = s.getBuffer(4);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(buffer[i], 0);  // zero-filled: n + 1 characters and a terminator
    buffer[0] = u'a';
    buffer[1] = u'b';
    buffer[2] = u'c';
    buffer[3] = u'd';
    buffer[4] = u'e';
    s.releaseBuffer();
    EXPECT_EQ(text(s), u"abcde");
}

// alloc is protected: a string that uses it as its derived classes would.
struct AllocatingString : JString {
    using JString::alloc;
    using JString::release;
};

TEST(JString, AllocAndRelease)
{
    // alloc(10) discards the text set just before it and leaves an empty string. Calling release
    // afterwards still reads as empty.
    AllocatingString s;
    s.setString(u"abc");
    s.alloc(10);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.length(), 0);
    s.release();
    EXPECT_TRUE(s.IsEmpty());
}

}  // namespace
