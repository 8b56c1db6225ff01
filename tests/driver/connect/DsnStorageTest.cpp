// Filling a connection's values from its data source: which store wins,
// which values are kept, the pass-phrase rule and the length limit.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "handles/OdbcConnection.h"
#include "handles/OdbcEnv.h"
#include "OdbcIni.h"
#include "connect/PassScrambler.h"
#include "TestText.h"

namespace {

// Gives the scrambled form of a value as narrow text for building configuration files; a refused
// value fails the running test through EXPECT_TRUE.
std::string scrambled(const char16_t *plain)
{
    char16_t out[PassScrambler::scrambledCapacity];
    EXPECT_TRUE(PassScrambler().scramble(JString(plain), out));
    return narrow(out);
}

// A 40-character PWD written in the clear, which loading must give back unchanged.
const std::string plain40(40, 'p');
// 404 characters in all, longer than the 338 a stored value is read up to, so QvLong shows where
// the value is cut.
const std::string longProperties = "url=" + std::string(400, 'x');

// QvHand mixes a plain PWD, a scrambled ZEV_OSPASSWORD and keys that the file data source also
// sets, so the tests can see which source wins. QvLong holds only the overlong PROPERTIES.
std::string dataSources()
{
    return "[QvHand]\n"
           "Driver=Orvex QV ODBC Driver\n"
           "UID=handuser\n"
           "PWD=" + plain40 + "\n"
           "ZEV_OSPASSWORD=" + scrambled(u"os secret") + "\n"
           "ZEV_HOSTNAME=machinehost\n"
           "ZEV=machinezev\n"
           "PROPERTIES=machineprops\n"
           "\n"
           "[QvLong]\n"
           "Driver=Orvex QV ODBC Driver\n"
           "PROPERTIES=" + longProperties + "\n"
           "\n";
}

class DsnStorageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ini = new OdbcIni(dataSources());
        fileDsn = ini->directory + "/file.dsn";
        // The file names QvHand through DSN. It shares UID, ZEV_HOSTNAME and PROPERTIES with that
        // source and adds a scrambled KEY_STORE_PASSPHRASE that QvHand lacks; which of these
        // values survive shows which store wins.
        std::ofstream(fileDsn) << "[ODBC]\n"
                                  "DSN=QvHand\n"
                                  "UID=fileuser\n"
                                  "ZEV_HOSTNAME=filehost\n"
                                  "PROPERTIES=fileprops\n"
                                  "KEY_STORE_PASSPHRASE=" + scrambled(u"ks secret") + "\n";
    }
    static void TearDownTestSuite()
    {
        std::remove(fileDsn.c_str());
        delete ini;
    }

    static OdbcIni *ini;
    static std::string fileDsn;
    // gtest builds a new fixture for each test, so every test starts from an empty environment and
    // connection.
    OdbcEnv env;
    OdbcConnection connection{&env};
    // Bound to this test's connection; the tests set and read its values through this name.
    ConnectionValues &v = connection.values;
};

OdbcIni *DsnStorageTest::ini = nullptr;
std::string DsnStorageTest::fileDsn;

TEST_F(DsnStorageTest, MachineDataSourceFillsOnlyWhatIsEmpty)
{
    v.DSN = u"QvHand";
    // The blank UID is kept rather than replaced by handuser, so a value counts as given even when
    // it holds only blanks.
    v.UID = u" ";  // given, although blank
    connection.loadDsnAttributes();
    EXPECT_EQ(" ", narrow(v.UID.getString()));
    EXPECT_EQ("machinehost", narrow(v.ZEV_HOSTNAME.getString()));
    EXPECT_EQ("machineprops", narrow(v.PROPERTIES.getString()));
    // QvHand has no ZEV_PORT, so the field stays empty.
    EXPECT_EQ("", narrow(v.ZEV_PORT.getString()));
}

TEST_F(DsnStorageTest, PassPhrasesUpTo40CharactersArePlainLongerOnesScrambled)
{
    v.DSN = u"QvHand";
    connection.loadDsnAttributes();
    // plain40 was written in the clear and comes back as is; ZEV_OSPASSWORD was written through
    // scrambled and comes back unscrambled.
    EXPECT_EQ(plain40, narrow(v.PWD.getString()));
    EXPECT_EQ("os secret", narrow(v.ZEV_OSPASSWORD.getString()));
}

TEST_F(DsnStorageTest, MachineDataSourceWinsOverAFileDataSource)
{
    v.DSN = u"QvHand";
    // The path goes through WideArg and is passed to FILEDSN as char16_t text.
    WideArg file(fileDsn);
    v.FILEDSN = reinterpret_cast<const char16_t *>(file.get());
    // With both DSN and FILEDSN given, the file's UID and its KEY_STORE_PASSPHRASE are both left
    // unused.
    connection.loadDsnAttributes();
    EXPECT_EQ("handuser", narrow(v.UID.getString()));
    EXPECT_EQ("", narrow(v.KEY_STORE_PASSPHRASE.getString()));
}

TEST_F(DsnStorageTest, FileDataSourceFirstThenTheMachineOneItNames)
{
    WideArg file(fileDsn);
    v.FILEDSN = reinterpret_cast<const char16_t *>(file.get());
    // With only FILEDSN given, the file's values come first, and the DSN it names then fills the
    // remaining fields.
    connection.loadDsnAttributes();
    EXPECT_EQ("QvHand", narrow(v.DSN.getString()));
    EXPECT_EQ("fileuser", narrow(v.UID.getString()));
    EXPECT_EQ("filehost", narrow(v.ZEV_HOSTNAME.getString()));
    EXPECT_EQ("ks secret", narrow(v.KEY_STORE_PASSPHRASE.getString()));
    // Filled from the machine data source where the file is silent...
    EXPECT_EQ("machinezev", narrow(v.ZEV.getString()));
    // ...whose PROPERTIES wins over the file's.
    EXPECT_EQ("machineprops", narrow(v.PROPERTIES.getString()));
}

TEST_F(DsnStorageTest, StoredValueIsReadUpTo338Characters)
{
    v.DSN = u"QvLong";
    connection.loadDsnAttributes();
    // Only the first 338 of the 404 stored characters arrive.
    EXPECT_EQ(longProperties.substr(0, 338), narrow(v.PROPERTIES.getString()));
}

TEST_F(DsnStorageTest, NoDataSourceReadsNothing)
{
    // With neither DSN nor FILEDSN set nothing is loaded, and a DSN that names no source leaves
    // the fields empty as well.
    connection.loadDsnAttributes();
    EXPECT_TRUE(v.ZEV_HOSTNAME.IsEmpty());
    v.DSN = u"NoSuchSource";
    connection.loadDsnAttributes();
    EXPECT_TRUE(v.ZEV_HOSTNAME.IsEmpty());
}

TEST_F(DsnStorageTest, SavedFileDataSourceReadsBackWithNoPassPhraseInTheClear)
{
    // Written into the suite's directory and removed at the end, so no saved file is left behind.
    const std::string path = ini->directory + "/saved.dsn";
    WideArg file(path);
    // SAVEFILE names where saveFileDsnAttributes writes; an empty returned text means the save
    // went through.
    v.SAVEFILE = reinterpret_cast<const char16_t *>(file.get());
    // The driver name is given in braces, but the file holds it without them.
    v.DRIVER = u"{Orvex QV ODBC Driver}";
    v.UID = u"saveuser";
    v.PWD = u"pwd secret";
    v.ZEV_HOSTNAME = u"savehost";
    v.ZEV_PROTOCOL = u"TovoLogin";
    v.ZEV_OSPASSWORD = u"os secret";
    v.PROPERTIES = u"a=b";
    EXPECT_EQ("", narrow(connection.saveFileDsnAttributes().getString()));

    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Both pass phrases contain "secret", so its absence shows PWD and ZEV_OSPASSWORD were
    // scrambled in the file.
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    EXPECT_NE(text.find("[ODBC]"), std::string::npos) << text;
    EXPECT_NE(text.find("DRIVER=Orvex QV ODBC Driver\n"), std::string::npos) << text;

    // A second connection reads the saved file through FILEDSN, so what it gets is what the file
    // holds, not values left on the first connection.
    OdbcConnection other{&env};
    other.values.FILEDSN = v.SAVEFILE;
    other.loadDsnAttributes();
    const ConnectionValues &r = other.values;
    EXPECT_EQ("saveuser", narrow(r.UID.getString()));
    EXPECT_EQ("pwd secret", narrow(r.PWD.getString()));
    EXPECT_EQ("savehost", narrow(r.ZEV_HOSTNAME.getString()));
    EXPECT_EQ("TovoLogin", narrow(r.ZEV_PROTOCOL.getString()));
    EXPECT_EQ("os secret", narrow(r.ZEV_OSPASSWORD.getString()));
    // Empty pass phrases went scrambled and come back empty.
    EXPECT_EQ("", narrow(r.KEY_STORE_PASSPHRASE.getString()));
    EXPECT_EQ("a=b", narrow(r.PROPERTIES.getString()));
    std::remove(path.c_str());
}

TEST_F(DsnStorageTest, UnstorableValueWritesNoFileDataSource)
{
    const std::string path = ini->directory + "/refused.dsn";
    WideArg file(path);
    v.SAVEFILE = reinterpret_cast<const char16_t *>(file.get());
    v.UID = u"user";
    // 88 characters, one more than a stored pass phrase can hold; the save returns its problem
    // text rather than a flag.
    v.PWD = JString(std::u16string(88, u'x').c_str());
    EXPECT_EQ("the value of PWD is longer than the 87 characters a stored pass phrase can hold",
              narrow(connection.saveFileDsnAttributes().getString()));
    v.PWD = u"short";
    // The embedded line break would put a DSN line of its own into the file; the check after it
    // shows that neither refused save created the file.
    v.PROPERTIES = u"a=b\nDSN=Elsewhere";
    EXPECT_EQ("the value of PROPERTIES holds a line break",
              narrow(connection.saveFileDsnAttributes().getString()));
    EXPECT_FALSE(std::ifstream(path).good());
}

}  // namespace
