// A machine data source written and read back by the configuration object,
// and the values it refuses to store.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <odbcinst.h>

#include "connect/DsnAttributes.h"
#include "connect/Installer.h"
#include "connect/PassScrambler.h"
#include "OdbcIni.h"
#include "TestText.h"

namespace {

// A plain pass phrase longer than 40 characters and not in scrambled form; the typed-source test
// expects it back exactly as written.
const std::string longPlain = "a plain pass phrase typed by hand, longer than forty characters";

class DsnAttributesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Built once for the whole suite. QvTyped holds hand-typed pass phrases of exactly 40
        // characters and of more, neither in scrambled form, and it has no ZEV key, which the load
        // test relies on.
        ini = new OdbcIni("[QvTyped]\n"
                          "Driver=Orvex QV ODBC Driver\n"
                          "ZEV_HOSTNAME=typedhost\n"
                          "ZEV_OSPASSWORD=" + std::string(40, 'p') + "\n"
                          "KEY_STORE_PASSPHRASE=" + longPlain + "\n"
                          "\n");
    }
    static void TearDownTestSuite() { delete ini; }

    // Reads the whole odbc.ini as bytes, so tests can search for clear text and compare the file
    // before and after a refused save.
    static std::string odbcIni()
    {
        std::ifstream in(ini->directory + "/odbc.ini");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Every value set, pass phrases included.
    static DsnAttributes filled(const char16_t *dsn)
    {
        DsnAttributes a;
        a.DSN = dsn;
        a.ZEV_HOSTNAME = u"db.example";
        a.ZEV = u"prod";
        a.ZEV_PROTOCOL = u"TovoLoginSSL";
        a.ZEV_PORT = u"7150";
        a.ZEV_OSUSER = u"osuser";
        a.ZEV_OSPASSWORD = u"os secret";
        a.KEY_STORE = u"/keys/store.p12";
        a.KEY_STORE_PASSPHRASE = u"key secret";
        a.TRUST_STORE = u"/keys/trust.p12";
        // Left empty so the round trip also covers an empty pass phrase, whose key is still
        // written.
        a.TRUST_STORE_PASSPHRASE = u"";
        a.ZEV_IDENTITY2 = u"second";
        a.ZEV_TENANT = u"tenant 1";
        a.PROPERTIES = u"a=b;c=d";
        return a;
    }

    // Shared by every test, so data sources saved by one test remain in the file for the later
    // ones.
    static OdbcIni *ini;
};

OdbcIni *DsnAttributesTest::ini = nullptr;

// Compares through narrow, so a failure prints the expected and actual text as ordinary strings.
#define EXPECT_TEXT(expected, value) EXPECT_EQ(std::string(expected), narrow((value).getString()))

TEST_F(DsnAttributesTest, SavedValuesComeBackUnchanged)
{
    const DsnAttributes saved = filled(u"QvSaved");
    ASSERT_TRUE(saved.saveToIni());

    DsnAttributes loaded;
    loaded.DSN = u"QvSaved";
    // A value set before loading; the later expectation of "tenant 1" shows that loading
    // overwrites a field that already holds something.
    loaded.ZEV_TENANT = u"stale";
    loaded.loadFromIni();
    EXPECT_TEXT("db.example", loaded.ZEV_HOSTNAME);
    EXPECT_TEXT("prod", loaded.ZEV);
    EXPECT_TEXT("TovoLoginSSL", loaded.ZEV_PROTOCOL);
    EXPECT_TEXT("7150", loaded.ZEV_PORT);
    EXPECT_TEXT("osuser", loaded.ZEV_OSUSER);
    EXPECT_TEXT("os secret", loaded.ZEV_OSPASSWORD);
    EXPECT_TEXT("/keys/store.p12", loaded.KEY_STORE);
    EXPECT_TEXT("key secret", loaded.KEY_STORE_PASSPHRASE);
    EXPECT_TEXT("/keys/trust.p12", loaded.TRUST_STORE);
    EXPECT_TEXT("", loaded.TRUST_STORE_PASSPHRASE);
    EXPECT_TEXT("second", loaded.ZEV_IDENTITY2);
    EXPECT_TEXT("tenant 1", loaded.ZEV_TENANT);
    EXPECT_TEXT("a=b;c=d", loaded.PROPERTIES);

    // In the file: pass phrases scrambled, an empty one empty, no clear text.
    const std::string file = odbcIni();
    // Both clear pass phrases contain "secret", so its absence anywhere in the file shows both
    // were scrambled when written.
    EXPECT_EQ(file.find("secret"), std::string::npos);
    EXPECT_NE(file.find("TRUST_STORE_PASSPHRASE="), std::string::npos);
    // readIniValue gives the stored form without unscrambling, which is why the next line can test
    // ZEV_OSPASSWORD for scrambled form.
    EXPECT_EQ(narrow(loaded.readIniValue(u"TRUST_STORE_PASSPHRASE").getString()), "");
    EXPECT_TRUE(PassScrambler::isScrambledForm(loaded.readIniValue(u"ZEV_OSPASSWORD")));
}

TEST_F(DsnAttributesTest, LoadEmptiesWhatTheSourceLacksAndKeepsTypedPassPhrases)
{
    DsnAttributes loaded;
    loaded.DSN = u"QvTyped";
    // QvTyped has no ZEV, so the empty result below shows loading clears a field the source lacks
    // instead of keeping the old value.
    loaded.ZEV = u"left over";
    loaded.loadFromIni();
    EXPECT_TEXT("typedhost", loaded.ZEV_HOSTNAME);
    EXPECT_TEXT("", loaded.ZEV);
    // Neither typed value is in scrambled form, so both come back unchanged rather than being
    // refused.
    EXPECT_TEXT(std::string(40, 'p'), loaded.ZEV_OSPASSWORD);
    EXPECT_TEXT(longPlain, loaded.KEY_STORE_PASSPHRASE);
}

TEST_F(DsnAttributesTest, UnstorableValuesWriteNothing)
{
    // The field is held as a pointer to member so one loop can set any attribute; problem is the
    // exact text storageProblem must give.
    struct Case {
        const char *name;
        JString DsnAttributes::*field;
        JString value;
        const char *problem;
    };
    // 88 characters is one past the 87 that LongestStorablePassPhrase shows can still be saved.
    const Case cases[] = {
        {"line feed", &DsnAttributes::PROPERTIES, u"a=b\n[Injected]", "the value of PROPERTIES holds a line break"},
        {"carriage return", &DsnAttributes::ZEV_HOSTNAME, u"host\rX=1", "the value of ZEV_HOSTNAME holds a line break"},
        {"line break in the name", &DsnAttributes::DSN, u"QvBad\nName", "the data source name holds a line break"},
        {"88-character pass phrase", &DsnAttributes::ZEV_OSPASSWORD, JString(std::u16string(88, u'x').c_str()),
         "the value of ZEV_OSPASSWORD is longer than the 87 characters a stored pass phrase can hold"},
        {"character without a one-byte form", &DsnAttributes::TRUST_STORE_PASSPHRASE, u"p\u00e4ss",
         "the value of TRUST_STORE_PASSPHRASE holds a character that cannot be stored scrambled"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A snapshot of the file, so the test can show that a refused save leaves it unchanged
        // byte for byte.
        const std::string before = odbcIni();
        DsnAttributes a = filled(u"QvRefused");
        a.*(c.field) = c.value;
        a.readIniValue(u"ZEV");  // an installer call clears its error queue
        EXPECT_TEXT(c.problem, a.storageProblem());
        EXPECT_FALSE(a.saveToIni());
        EXPECT_EQ(before, odbcIni());

        DWORD code = 0;
        char16_t message[512];
        // Because the queue was cleared before the save, record 1 is the save's refusal, and its
        // message must contain the same problem text.
        ASSERT_EQ(SQL_SUCCESS, Installer::get().SQLInstallerErrorW(1, &code, message, 512, nullptr));
        EXPECT_EQ(DWORD(ODBC_ERROR_INVALID_KEYWORD_VALUE), code);
        EXPECT_NE(narrow(message).find(c.problem), std::string::npos) << narrow(message);
    }
}

TEST_F(DsnAttributesTest, LongestStorablePassPhrase)
{
    DsnAttributes a = filled(u"QvLongest");
    // 87 characters is the longest pass phrase that can be stored; its scrambled form takes 80 + 2
    // × 87 = 254 letters.
    a.KEY_STORE_PASSPHRASE = JString(std::u16string(87, u'k').c_str());
    ASSERT_TRUE(a.saveToIni());
    DsnAttributes loaded;
    loaded.DSN = u"QvLongest";
    loaded.loadFromIni();
    EXPECT_TEXT(std::string(87, 'k'), loaded.KEY_STORE_PASSPHRASE);
}

}  // namespace
