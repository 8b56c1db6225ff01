/*
 * Unit tests that fix CountedString's outward behaviour: a copy keeps its text when the original
 * is later appended to, null and default construction both give an empty text, exact and
 * case-blind comparisons, splitting around a character, static search and upper-casing helpers, a
 * case-blind hash, and many copies of one text.
 */
#include "CountedString.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CountedString, AppendingLeavesASharingCopyAlone)
{
    CountedString first("a");
    CountedString copy(first);
    first.append("b");
    EXPECT_STREQ("ab", first.c_str());
    EXPECT_STREQ("a", copy.c_str());
}

TEST(CountedString, EmptyGivesAnEmptyText)
{
    CountedString empty;
    EXPECT_STREQ("", empty.c_str());
    EXPECT_TRUE(empty.isEmpty());
    CountedString fromNull(nullptr);
    EXPECT_STREQ("", fromNull.c_str());
    empty.append("x");
    EXPECT_STREQ("x", empty.c_str());
}

TEST(CountedString, Comparisons)
{
    CountedString abc("abc");
    EXPECT_TRUE(abc.equalsIgnoreCase("ABC"));
    EXPECT_FALSE(abc.equalsIgnoreCase("ABCD"));
    // A length mismatch in either direction fails even when the shorter text is a prefix of the
    // longer.
    EXPECT_FALSE(abc.equalsIgnoreCase("AB"));
    EXPECT_TRUE(CountedString().equalsIgnoreCase(""));
    EXPECT_FALSE(CountedString().equalsIgnoreCase("a"));
    EXPECT_TRUE(abc.equals("abc"));
    EXPECT_TRUE(abc.notEquals("ABC"));
}

TEST(CountedString, PiecesOfTheText)
{
    CountedString pair("key=value");
    EXPECT_STREQ("value", pair.after('='));
    EXPECT_STREQ("", pair.after('#'));
    EXPECT_STREQ("key", pair.before('=').c_str());
    EXPECT_STREQ("key=value", pair.before('#').c_str());
    EXPECT_EQ(3, CountedString::find("key=value", "=v"));
    EXPECT_EQ(-1, CountedString::find("key", "x"));
    EXPECT_STREQ("KEY=VALUE1", CountedString::toUpper("key=value1").c_str());
    // The hash ignores case, so "abc" and "ABC" must give the same value for the same argument.
    EXPECT_EQ(CountedString("abc").hash(101), CountedString("ABC").hash(101));
    EXPECT_EQ(0, CountedString().hash(101));
}

TEST(CountedString, MoreHoldersThanTheCountHoldsGetTheirOwnBuffer)
{
    CountedString original("shared");
    std::vector<CountedString> copies(300, original);
    for (const CountedString &copy : copies)
        EXPECT_STREQ("shared", copy.c_str());
    // Destroying all 300 copies must leave the original's text readable and unchanged.
    copies.clear();
    EXPECT_STREQ("shared", original.c_str());
}

}  // namespace
