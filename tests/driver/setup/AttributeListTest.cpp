// Reading the installer's attribute list: separators, how keys match, and
// where the lookup stops.
#include <gtest/gtest.h>

#include <string>

#include "TestText.h"
#include "connect/DsnAttributes.h"

namespace {

struct LookupCase {
    const char *name;
    std::u16string list;  // NULs inside; the empty item at the end is added
    const char16_t *key;
    const char *value;
};

class AttributeLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(AttributeLookup, FindsTheFirstMatchingItem)
{
    const LookupCase &c = GetParam();
    // The list is copied so two NULs can be appended: the first ends the last item and the second
    // is the empty item that ends the list. For "DSN=QvA" the lookup then sees "DSN=QvA", then an
    // empty item.
    std::u16string list = c.list;
    list += u'\0';
    list += u'\0';
    DsnAttributes attributes(nullptr, u"Orvex QV ODBC Driver", list.c_str());
    EXPECT_EQ(narrow(attributes.getAttribute(c.key)), c.value);
}

using namespace std::string_literals;

// The lambda makes each case's name the suffix of its test name, so every name must be unique and
// made of letters, digits or underscores. In WithinReach the whole list is 4103 characters long;
// in BeyondReach the ZEV item begins at offset 4105, so the lookup's limit lies between the two.
INSTANTIATE_TEST_SUITE_P(
    DsnAttributes, AttributeLookup,
    testing::Values(
        LookupCase{"NulSeparated", u"DSN=QvA\0ZEV=demo"s, u"ZEV", "demo"},
        LookupCase{"SemicolonSeparated", u"DSN=QvA;ZEV=demo"s, u"ZEV", "demo"},
        LookupCase{"LineSeparated", u"DSN=QvA\r\nZEV=demo"s, u"ZEV", "demo"},
        LookupCase{"LongerKeyIsNotTaken", u"ZEV_HOSTNAME=host;ZEV=demo"s, u"ZEV", "demo"},
        LookupCase{"LaterLettersIgnoreCase", u"Dsn=QvA"s, u"DSN", "QvA"},
        LookupCase{"FirstLetterKeepsCase", u"dSN=QvA"s, u"DSN", ""},
        LookupCase{"BlanksAroundEquals", u"ZEV \t= \tdemo  ;DSN=x"s, u"ZEV", "demo  "},
        LookupCase{"FirstMatchWins", u"ZEV=one\0ZEV=two"s, u"ZEV", "one"},
        LookupCase{"EmptyItemEndsTheList", u"DSN=QvA\0\0ZEV=demo"s, u"ZEV", ""},
        LookupCase{"ValueMayHoldEquals", u"PROPERTIES=url=jdbc:h2:mem:x"s, u"PROPERTIES",
                   "url=jdbc:h2:mem:x"},
        LookupCase{"Absent", u"DSN=QvA"s, u"ZEV", ""},
        LookupCase{"ItemWithoutEquals", u"ZEV;ZEV=demo"s, u"ZEV", "demo"},
        LookupCase{"WithinReach", u"DSN=" + std::u16string(4090, u'x') + u";ZEV=near",
                   u"ZEV", "near"},
        LookupCase{"BeyondReach", u"DSN=" + std::u16string(4100, u'x') + u";ZEV=far", u"ZEV",
                   ""}),
    [](const testing::TestParamInfo<LookupCase> &info) { return info.param.name; });

// A null list behaves like an empty one: lookups give empty text, and takeGivenAttributes
// overwrites nothing.
TEST(DsnAttributes, NullListReadsAsEmpty)
{
    DsnAttributes attributes(nullptr, u"Orvex QV ODBC Driver", nullptr);
    EXPECT_TRUE(attributes.getAttribute(u"DSN").IsEmpty());
    attributes.ZEV = u"kept";
    attributes.takeGivenAttributes();
    EXPECT_EQ(narrow(attributes.ZEV), "kept");
}

// ZEV_TENANT is given with an empty value, so it still counts as given and clears "north". ZEV is
// absent from the list, so "kept" survives.
TEST(DsnAttributes, TakesOnlyTheGivenValues)
{
    const std::u16string list = u"DSN=QvA\0ZEV_TENANT=\0ZEV_PORT=7200\0\0"s;
    DsnAttributes attributes(nullptr, u"Orvex QV ODBC Driver", list.c_str());
    attributes.ZEV = u"kept";
    attributes.ZEV_TENANT = u"north";
    attributes.takeGivenAttributes();
    EXPECT_EQ(narrow(attributes.ZEV), "kept");
    EXPECT_EQ(narrow(attributes.ZEV_TENANT), "");
    EXPECT_EQ(narrow(attributes.ZEV_PORT), "7200");
}

}  // namespace
