/*
 * Runs the installer wrapper against a private unixODBC configuration: the suite writes
 * odbcinst.ini and odbc.ini into a temporary folder and points ODBCSYSINI, ODBCINSTINI and ODBCINI
 * at them before any test runs. Installer::get() hands every test one shared object, through which
 * they read and write data source keys, write and read a file data source and post and read
 * installer errors. The read helper wraps SQLGetPrivateProfileStringW with a 339-character buffer
 * by default. All tests share the same files, so a key written by one test is still there for the
 * next.
 */
#include "connect/Installer.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "TestTemp.h"

namespace {

// A private ODBC configuration in a temporary directory, with one data source.
class InstallerTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The folder lives for the whole suite and is deleted only in TearDownTestSuite.
        folder = new testtemp::Folder("qvodbc-installer");
        std::ofstream(folder->file("odbcinst.ini")) << "[ODBC]\n";
        // QvStored's keys are written in a fixed order, which the key-listing test expects back.
        // LATIN1 holds one byte that is not valid UTF-8, and LONG_VALUE holds 400 characters, more
        // than the default read buffer can take.
        std::ofstream(folder->file("odbc.ini")) << "[ODBC Data Sources]\n"
                                                   "QvStored=Orvex QV ODBC Driver\n"
                                                   "\n"
                                                   "[QvStored]\n"
                                                   "Driver=Orvex QV ODBC Driver\n"
                                                   "ZEV_HOSTNAME=stored.example\n"
                                                   "LATIN1=caf\xe9\n"
                                                   "LONG_VALUE="
                                                << std::string(400, 'v') << "\n";
        // These are set after the files exist and before any test calls the installer; the third
        // argument 1 replaces values already in the environment. ODBCINSTINI is given as a bare
        // file name, ODBCINI as a full path.
        setenv("ODBCSYSINI", folder->path().c_str(), 1);
        setenv("ODBCINSTINI", "odbcinst.ini", 1);
        setenv("ODBCINI", folder->file("odbc.ini").c_str(), 1);
    }

    static void TearDownTestSuite()
    {
        delete folder;
    }

    // The buffer is prefilled with '#' so any unit the call did not write would show up in a
    // comparison. The return value n is the number of characters given back; a negative n fails
    // the test and yields an empty result. A null key makes the call list the section's key names
    // instead.
    static std::u16string read(const char16_t *section, const char16_t *key, int size = 339)
    {
        std::u16string buffer(size, u'#');
        int n = Installer::get().SQLGetPrivateProfileStringW(section, key, u"", &buffer[0], size,
                                                             u"ODBC.INI");
        EXPECT_GE(n, 0);
        return buffer.substr(0, n > 0 ? n : 0);
    }

    static testtemp::Folder *folder;
};

testtemp::Folder *InstallerTest::folder = nullptr;

TEST_F(InstallerTest, EveryFunctionIsFound)
{
    EXPECT_TRUE(Installer::get().available()) << Installer::get().problem();
    // Both calls return the same address, so get always hands out one shared instance.
    EXPECT_EQ(&Installer::get(), &Installer::get());
}

TEST_F(InstallerTest, ReadsADataSourceValue)
{
    EXPECT_EQ(read(u"QvStored", u"ZEV_HOSTNAME"), u"stored.example");
    // A missing key and a missing section both give the default passed in, the empty string.
    EXPECT_EQ(read(u"QvStored", u"NO_SUCH_KEY"), u"");
    // A byte that is not UTF-8 (a file written in another code set) reads as U+FFFD.
    EXPECT_EQ(read(u"QvStored", u"LATIN1"), u"caf\ufffd");
    EXPECT_EQ(read(u"NoSuchSection", u"ZEV_HOSTNAME"), u"");
    // A buffer of 339 characters holds at most 338 of a longer value.
    EXPECT_EQ(read(u"QvStored", u"LONG_VALUE"), std::u16string(338, u'v'));
}

TEST_F(InstallerTest, WrittenValueReadsBack)
{
    const Installer &installer = Installer::get();
    // Writing an empty value succeeds, and the value reads back as empty.
    EXPECT_TRUE(installer.SQLWritePrivateProfileStringW(u"QvWritten", u"ZEV", u"prod", u"ODBC.INI"));
    EXPECT_TRUE(installer.SQLWritePrivateProfileStringW(u"QvWritten", u"ZEV_PORT", u"", u"ODBC.INI"));
    EXPECT_EQ(read(u"QvWritten", u"ZEV"), u"prod");
    EXPECT_EQ(read(u"QvWritten", u"ZEV_PORT"), u"");
}

// unixODBC's own wide functions keep only the low byte of each character;
// text beyond ASCII must come back as it went in, and be UTF-8 in the file.
TEST_F(InstallerTest, TextBeyondAsciiSurvives)
{
    // The three characters beyond ASCII take 2, 3 and 4 bytes in UTF-8, and the last one is a
    // surrogate pair in UTF-16; the byte string searched below is exactly their UTF-8 form.
    const std::u16string tenant = u"M\u00fcller \u20ac \U0001F600";
    EXPECT_TRUE(Installer::get().SQLWritePrivateProfileStringW(u"QvWide", u"ZEV_TENANT",
                                                               tenant.c_str(), u"ODBC.INI"));
    EXPECT_EQ(read(u"QvWide", u"ZEV_TENANT"), tenant);

    std::ifstream file(folder->file("odbc.ini"));
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("ZEV_TENANT=M\xc3\xbcller \xe2\x82\xac \xf0\x9f\x98\x80"), std::string::npos);

    // Cut by characters, never inside one.
    EXPECT_EQ(read(u"QvWide", u"ZEV_TENANT", 3), u"M\u00fc");
}

TEST_F(InstallerTest, ListsKeyNamesOfASection)
{
    // The length 38 counts each name plus its zero: Driver 7, ZEV_HOSTNAME 13, LATIN1 7,
    // LONG_VALUE 11. The 2047-unit buffer leaves ample room for them.
    const std::u16string names = read(u"QvStored", nullptr, 2047);
    EXPECT_EQ(names, std::u16string(u"Driver\0ZEV_HOSTNAME\0LATIN1\0LONG_VALUE\0", 38));
}

TEST_F(InstallerTest, FileDataSourceRoundTrip)
{
    const Installer &installer = Installer::get();
    const std::string file = folder->file("saved.dsn");
    const std::u16string fileName(file.begin(), file.end());
    const std::u16string value = u"Gr\u00fc\u00dfe from a file";
    EXPECT_TRUE(installer.SQLWriteFileDSNW(fileName.c_str(), u"ODBC", u"ZEV_TENANT", value.c_str()));

    // length receives the value's size in characters: 17, with ü and ß counted as one each.
    char16_t buffer[339] = {};
    WORD length = 0;
    EXPECT_TRUE(installer.SQLReadFileDSNW(fileName.c_str(), u"ODBC", u"ZEV_TENANT", buffer, 339,
                                          &length));
    EXPECT_EQ(std::u16string(buffer), value);
    EXPECT_EQ(length, value.size());
}

TEST_F(InstallerTest, PostedErrorReadsBack)
{
    const Installer &installer = Installer::get();
    // A posted code and message read back unchanged as record 1.
    installer.SQLPostInstallerErrorW(ODBC_ERROR_INVALID_NAME, u"Invalid driver name");
    DWORD code = 0;
    char16_t message[512] = {};
    WORD length = 0;
    EXPECT_EQ(installer.SQLInstallerErrorW(1, &code, message, 512, &length), SQL_SUCCESS);
    EXPECT_EQ(code, static_cast<DWORD>(ODBC_ERROR_INVALID_NAME));
    EXPECT_EQ(std::u16string(message), u"Invalid driver name");
}

}  // namespace
