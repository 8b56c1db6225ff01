// The two in-string grammars and the strings handed back, without a
// connection: what each item does to the values, and that an out string
// read back gives the same values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connect/ConnectionString.h"
#include "connect/PassScrambler.h"
#include "diag/Diagnostics.h"
#include "TestText.h"

namespace {

// Returns the scrambler's form of plain so a case can put a scrambled value into a string;
// scramble writes into a buffer of PassScrambler::scrambledCapacity characters, and the return
// converts that buffer up to its first NUL.
std::u16string scrambled(const char16_t *plain)
{
    char16_t out[PassScrambler::scrambledCapacity];
    EXPECT_TRUE(PassScrambler().scramble(JString(plain), out));
    return out;
}

using Field = JString ConnectionValues::*;
// Pairs a pointer to a ConnectionValues member with the text that member must hold after reading;
// only the listed members are checked, so a case says nothing about the others.
struct Expected {
    Field field;
    std::u16string value;
};

// Reads each expected member through its pointer and compares its text; the scan of connectionKeys
// only finds a key name for the failure message, keeping the last entry whose field matches, or
// "?" when none does.
void checkValues(const ConnectionValues &values, const std::vector<Expected> &expected)
{
    for (const Expected &e : expected) {
        const ConnectionKey *key = nullptr;
        for (std::size_t i = 0; i < connectionKeyCount; ++i) {
            if (connectionKeys[i].field == e.field)
                key = &connectionKeys[i];
        }
        EXPECT_EQ(std::u16string((values.*(e.field)).getString()), e.value)
            << "key " << narrow(key ? key->name : u"?");
    }
}

// Values already held when the string is read.
ConnectionValues held()
{
    // DSN and UID start filled so a case can tell a kept value from an emptied one: "UID=(null)"
    // must leave "olduser", while "UID=" must give "".
    ConnectionValues v;
    v.DSN = u"QvHand";
    v.UID = u"olduser";
    return v;
}

// Each case starts from held(), reads one in-string and checks only the members it lists.
TEST(ConnectionString, ItemsAndTheirValues)
{
    // Plain pass phrases of 40 and more characters must come through as typed, not be taken for a
    // scrambled form.
    const std::u16string plain40(40, u'p');
    const std::u16string longPlain = u"a plain password typed in the string, over forty characters";
    // Exactly the longest value accepted; ValueOver339CharactersIsRefusedNotCut shows that one
    // more character is refused.
    const std::u16string value339(339, u'v');
    struct Case {
        const char *name;
        std::u16string text;
        std::vector<Expected> expected;
    };
    // Keys match without regard to case, but a blank before a key or before its '=' makes it
    // unknown; the value runs from the first '=' to the next ';', blanks and braces kept; the last
    // of a repeated key wins; a key without '=' or with nothing after it empties its value;
    // "(null)" in lower case keeps the held value. PASSWORD is no key, so PWD stays empty; SAVEDSN
    // fills SAVEFILE; a scrambled value is made plain only for a pass phrase key.
    const Case cases[] = {
        {"keys without regard to case", u"dsn=QvDemo;Uid=me;zev_port=7150",
         {{&ConnectionValues::DSN, u"QvDemo"}, {&ConnectionValues::UID, u"me"},
          {&ConnectionValues::ZEV_PORT, u"7150"}}},
        {"(null) keeps the value held", u"UID=(null);DSN=(null);ZEV=(null)",
         {{&ConnectionValues::UID, u"olduser"}, {&ConnectionValues::DSN, u"QvHand"},
          {&ConnectionValues::ZEV, u""}}},
        {"(null) counts case", u"UID=(NULL)", {{&ConnectionValues::UID, u"(NULL)"}}},
        {"a blank before a key makes it unknown", u" UID=x;UID =y", {{&ConnectionValues::UID, u"olduser"}}},
        {"blanks in a value stay", u"ZEV= prod ", {{&ConnectionValues::ZEV, u" prod "}}},
        {"'=' inside a value", u"PROPERTIES=a=b=c", {{&ConnectionValues::PROPERTIES, u"a=b=c"}}},
        {"';' ends a value", u"PROPERTIES=a=b;c=d;ZEV=z",
         {{&ConnectionValues::PROPERTIES, u"a=b"}, {&ConnectionValues::ZEV, u"z"}}},
        {"braces mean nothing", u"DRIVER={Orvex QV ODBC Driver};ZEV={a;b}",
         {{&ConnectionValues::DRIVER, u"{Orvex QV ODBC Driver}"}, {&ConnectionValues::ZEV, u"{a"}}},
        {"last of a repeated key", u"UID=a;UID=b", {{&ConnectionValues::UID, u"b"}}},
        {"an empty value empties", u"UID=", {{&ConnectionValues::UID, u""}}},
        {"a key without '=' empties", u"UID;ZEV=z", {{&ConnectionValues::UID, u""}, {&ConnectionValues::ZEV, u"z"}}},
        {"empty items and unknown keys", u";;=x;PASSWORD=secret;ZEV=z;",
         {{&ConnectionValues::ZEV, u"z"}, {&ConnectionValues::PWD, u""}, {&ConnectionValues::UID, u"olduser"}}},
        {"SAVEDSN and SAVEFILE fill one value", u"SAVEDSN=/a.dsn;FILEDSN=/b.dsn",
         {{&ConnectionValues::SAVEFILE, u"/a.dsn"}, {&ConnectionValues::FILEDSN, u"/b.dsn"}}},
        {"SAVEFILE", u"SAVEFILE=/c.dsn", {{&ConnectionValues::SAVEFILE, u"/c.dsn"}}},
        {"pass phrase of 40 characters as given", u"PWD=" + plain40, {{&ConnectionValues::PWD, plain40}}},
        {"long plain pass phrase as given", u"KEY_STORE_PASSPHRASE=" + longPlain,
         {{&ConnectionValues::KEY_STORE_PASSPHRASE, longPlain}}},
        {"scrambled pass phrase made plain", u"ZEV_OSPASSWORD=" + scrambled(u"os secret"),
         {{&ConnectionValues::ZEV_OSPASSWORD, u"os secret"}}},
        {"scrambled form of another key is no pass phrase", u"ZEV=" + scrambled(u"x"),
         {{&ConnectionValues::ZEV, scrambled(u"x")}}},
        {"a value of 339 characters", u"PROPERTIES=" + value339, {{&ConnectionValues::PROPERTIES, value339}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case, so no case sees values that another one read.
        ConnectionValues values = held();
        readConnectionString(c.text.c_str(), c.text.size(), values);
        checkValues(values, c.expected);
    }
}

TEST(ConnectionString, CountedTextsEndAtTheirCountOrANul)
{
    ConnectionValues values;
    const std::u16string text = u"DSN=abcdef";
    // The count of 6 covers only "DSN=ab", so the value stops there although the text runs on.
    readConnectionString(text.c_str(), 6, values);
    EXPECT_EQ(std::u16string(values.DSN.getString()), u"ab");

    const char16_t withNul[] = u"UID=ab\0ZEV=z";
    // The count leaves out the array's closing NUL but still covers "ZEV=z"; reading stops at the
    // NUL inside, so ZEV is never set.
    readConnectionString(withNul, sizeof withNul / sizeof withNul[0] - 1, values);
    EXPECT_EQ(std::u16string(values.UID.getString()), u"ab");
    EXPECT_TRUE(values.ZEV.IsEmpty());

    // A null text with a nonzero count reads nothing: UID still holds "ab" from the call before,
    // since all three calls share values.
    readConnectionString(nullptr, 10, values);
    EXPECT_EQ(std::u16string(values.UID.getString()), u"ab");
}

TEST(ConnectionString, ValueOver339CharactersIsRefusedNotCut)
{
    // The key is written "Properties" in one case: the error message repeats the key as it stands
    // in the string, while the length check still applies to the PROPERTIES value.
    for (const std::u16string key : {u"PWD", u"Properties"}) {
        ConnectionValues values = held();
        // 340 characters, one over the limit; UID=new comes first, so the refusal comes after
        // another item was read.
        const std::u16string text = u"UID=new;" + key + u"=" + std::u16string(340, u'v');
        try {
            readConnectionString(text.c_str(), text.size(), values);
            ADD_FAILURE() << "not refused";
        } catch (const OdbcError &error) {
            EXPECT_EQ(std::u16string(error.state), u"08001");
            EXPECT_EQ(narrow(error.message.getString()),
                      "Client unable to establish connection: the value of " + narrow(key.c_str()) +
                          " is longer than 339 characters");
        }
        // held() starts both empty, so these show that the overlong value was not stored in cut
        // form.
        EXPECT_TRUE(values.PWD.IsEmpty());
        EXPECT_TRUE(values.PROPERTIES.IsEmpty());
    }
    // An unknown key is skipped whatever its value's length.
    ConnectionValues values;
    // Only known keys are measured: an unknown key's value of 1000 characters is skipped without
    // an error.
    const std::u16string text = u"NOTES=" + std::u16string(1000, u'n');
    EXPECT_NO_THROW(readConnectionString(text.c_str(), text.size(), values));
}

// Browse reading reports a level. In these cases it is 1 when the string names a data source or
// driver other than the one held, which stops the reading before later items; 2 when a known key
// was read; and 0 when nothing was read beyond the held data source.
TEST(BrowseString, LevelsAndValues)
{
    struct Case {
        const char *name;
        std::u16string text;
        int level;
        std::vector<Expected> expected;
    };
    // Unlike the in-string grammar, '*' and blanks before a key are dropped, "(null)" is plain
    // text, and FILEDSN and SAVEFILE are skipped like unknown keys.
    const Case cases[] = {
        {"a new data source stops the reading", u"DSN=QvOther;UID=me", 1,
         {{&ConnectionValues::DSN, u"QvOther"}, {&ConnectionValues::UID, u"olduser"}}},
        {"the same data source reads on", u"DSN=QvHand;ZEV_HOSTNAME=h", 2,
         {{&ConnectionValues::DSN, u"QvHand"}, {&ConnectionValues::ZEV_HOSTNAME, u"h"}}},
        {"the data source compares with case", u"DSN=qvhand", 1, {{&ConnectionValues::DSN, u"qvhand"}}},
        {"a new driver stops the reading", u"DSN=QvHand;driver={X};ZEV=z", 1,
         {{&ConnectionValues::DRIVER, u"{X}"}, {&ConnectionValues::ZEV, u""}}},
        {"'*' and blanks before a key", u"ZEV_HOSTNAME=h;*UID=me; **ZEV=z", 2,
         {{&ConnectionValues::UID, u"me"}, {&ConnectionValues::ZEV, u"z"}}},
        {"request string pass phrase sent back", u"*PWD=" + scrambled(u"pwd secret"), 2,
         {{&ConnectionValues::PWD, u"pwd secret"}}},
        {"no (null) rule", u"UID=(null)", 2, {{&ConnectionValues::UID, u"(null)"}}},
        {"unknown keys and file keys are skipped", u"PASSWORD=x;FILEDSN=/f.dsn;SAVEFILE=/g.dsn", 0,
         {{&ConnectionValues::FILEDSN, u""}, {&ConnectionValues::SAVEFILE, u""}}},
        {"the same data source alone", u"DSN=QvHand", 0, {{&ConnectionValues::DSN, u"QvHand"}}},
        {"nothing", u"", 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConnectionValues values = held();
        // held() supplies DSN "QvHand", the data source each case compares with.
        EXPECT_EQ(readBrowseString(c.text.c_str(), c.text.size(), values).level, c.level);
        checkValues(values, c.expected);
    }
}

// One value per key. Each pass phrase holds the word "secret" so an out string can be searched for
// it in the clear; KEY_STORE_PASSPHRASE is empty; FILEDSN and SAVEFILE hold paths that no out
// string may carry.
ConnectionValues everyValue()
{
    ConnectionValues v;
    v.DSN = u"QvDemo";
    v.DRIVER = u"{Orvex QV ODBC Driver}";
    v.FILEDSN = u"/never/read.dsn";
    v.SAVEFILE = u"/never/written.dsn";
    v.UID = u"user";
    v.PWD = u"pwd secret";
    v.ZEV_HOSTNAME = u"db.example";
    v.ZEV = u"prod";
    v.ZEV_PROTOCOL = u"TovoLoginSSL";
    v.ZEV_PORT = u"7150";
    v.ZEV_OSUSER = u"osuser";
    v.ZEV_OSPASSWORD = u"os secret";
    v.KEY_STORE = u"/keys/k.p12";
    v.KEY_STORE_PASSPHRASE = u"";
    v.TRUST_STORE = u"/keys/t.p12";
    v.TRUST_STORE_PASSPHRASE = u"trust secret";
    v.ZEV_IDENTITY2 = u"id2";
    v.ZEV_TENANT = u"t1";
    v.PROPERTIES = u"url=jdbc:h2:mem:x";
    return v;
}

// Compares every key in connectionKeys except FILEDSN and SAVEFILE, which the out strings leave
// out.
void expectSameValues(const ConnectionValues &a, const ConnectionValues &b)
{
    for (std::size_t i = 0; i < connectionKeyCount; ++i) {
        const ConnectionKey &key = connectionKeys[i];
        if (key.field == &ConnectionValues::FILEDSN || key.field == &ConnectionValues::SAVEFILE)
            continue;
        EXPECT_EQ(std::u16string((a.*(key.field)).getString()),
                  std::u16string((b.*(key.field)).getString()))
            << narrow(key.name);
    }
}

TEST(OutString, ReadsBackAsTheValuesItWasBuiltFrom)
{
    const ConnectionValues values = everyValue();
    // Built once naming the driver and once not; with DRIVER set in the values, both give the same
    // leading items.
    for (bool namedDriver : {true, false}) {
        const OutString out = buildConnectionString(values, namedDriver);
        EXPECT_TRUE(out.leftOut.IsEmpty());
        const std::string text = narrow(out.text.getString());
        EXPECT_EQ(text.rfind("DSN=QvDemo;DRIVER={Orvex QV ODBC Driver};UID=user;PWD=", 0), 0u) << text;
        // Pass phrases are written scrambled, so none of the plain "secret" values shows.
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
        EXPECT_EQ(text.find("DSN=/never"), std::string::npos) << text;
        // The empty KEY_STORE_PASSPHRASE is left out entirely rather than written as an empty
        // item.
        EXPECT_EQ(text.find("KEY_STORE_PASSPHRASE"), std::string::npos) << text;

        ConnectionValues back;
        readConnectionString(out.text.getString(), out.text.length(), back);
        expectSameValues(values, back);
        ConnectionValues browsed;
        // Browse reading stops at a data source or driver other than the held one, so both are set
        // to the string's own before it is read.
        browsed.DSN = values.DSN;
        browsed.DRIVER = values.DRIVER;
        readBrowseString(out.text.getString(), out.text.length(), browsed);
        expectSameValues(values, browsed);
    }
}

TEST(OutString, DriverPartAndEmptyValues)
{
    ConnectionValues v;
    // With no values, naming the driver gives an empty DSN item before it, so the string starts
    // with ';' and the name has no braces; not naming it gives an empty string.
    EXPECT_EQ(narrow(buildConnectionString(v, true).text.getString()), ";DRIVER=Orvex QV ODBC Driver");
    EXPECT_EQ(narrow(buildConnectionString(v, false).text.getString()), "");
    // A DSN of two quote characters is written as it stands.
    v.DSN = u"\"\"";
    v.ZEV = u"z";
    EXPECT_EQ(narrow(buildConnectionString(v, true).text.getString()),
              "DSN=\"\";DRIVER=Orvex QV ODBC Driver;ZEV=z");
    v.DSN = u"";
    // An empty DSN still leaves its ';' in front of the items that follow.
    EXPECT_EQ(narrow(buildConnectionString(v, false).text.getString()), ";ZEV=z");
}

TEST(OutString, PassPhraseTheScramblerCannotCarryIsLeftOut)
{
    ConnectionValues v;
    v.UID = u"user";
    // 88 characters is too many for the scrambler, and the ä in ZEV_OSPASSWORD is one it cannot
    // carry, so both keys are left out and named in leftOut, joined by ", ".
    v.PWD = JString(std::u16string(88, u'x').c_str());
    v.ZEV_OSPASSWORD = u"p\u00e4ss";
    v.ZEV = u"z";
    const OutString out = buildConnectionString(v, false);
    EXPECT_EQ(narrow(out.text.getString()), ";UID=user;ZEV=z");
    EXPECT_EQ(narrow(out.leftOut.getString()), "PWD, ZEV_OSPASSWORD");

    const OutString request = buildBrowseRequest(v);
    // The browse request shows "?" for such a pass phrase, as for a missing one, and names the
    // same keys.
    EXPECT_NE(narrow(request.text.getString()).find(";*PWD=?;"), std::string::npos);
    EXPECT_EQ(narrow(request.leftOut.getString()), "PWD, ZEV_OSPASSWORD");
}

TEST(BrowseRequest, QuestionMarksForWhatIsMissing)
{
    ConnectionValues v;
    v.DSN = u"QvHand";
    v.ZEV_HOSTNAME = u"h";
    v.ZEV_PORT = u"7150";
    // DSN is not in the request. ZEV_HOSTNAME, which is given, comes first without '*'; the other
    // keys, DRIVER and the file keys aside, follow '*'-marked, each with its value or "?" when
    // empty.
    EXPECT_EQ(narrow(buildBrowseRequest(v).text.getString()),
              "ZEV_HOSTNAME=h;*UID=?;*PWD=?;*ZEV=?;*ZEV_PROTOCOL=?;*ZEV_PORT=7150;*ZEV_OSUSER=?;"
              "*ZEV_OSPASSWORD=?;*KEY_STORE=?;*KEY_STORE_PASSPHRASE=?;*TRUST_STORE=?;"
              "*TRUST_STORE_PASSPHRASE=?;*ZEV_IDENTITY2=?;*ZEV_TENANT=?;*PROPERTIES=?");

    // Sent back as it stands, with every value known, it gives the values.
    const ConnectionValues values = everyValue();
    const OutString request = buildBrowseRequest(values);
    // Known pass phrases go out scrambled, so "secret" never shows.
    EXPECT_EQ(narrow(request.text.getString()).find("secret"), std::string::npos);
    ConnectionValues back;
    // DSN and DRIVER match the request's values so the reading goes past level 1.
    back.DSN = values.DSN;
    back.DRIVER = values.DRIVER;
    // An empty pass phrase shows "?", which is what comes back for it.
    EXPECT_EQ(readBrowseString(request.text.getString(), request.text.length(), back).level, 2);
    EXPECT_EQ(std::u16string(back.KEY_STORE_PASSPHRASE.getString()), u"?");
    back.KEY_STORE_PASSPHRASE = u"";
    expectSameValues(values, back);
}

}  // namespace
