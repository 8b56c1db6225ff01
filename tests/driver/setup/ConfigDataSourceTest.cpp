// Data sources added, configured and removed through unixODBC's
// SQLConfigDataSource, which reaches the driver's ConfigDSNW through the
// Setup entry of odbcinst.ini: without a window from the attribute list,
// with one through the setup dialog, which a scripted user answers. Each
// call runs in a probe process of its own, with its own dialog host.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

#include <odbcinst.h>

#include "IniFile.h"
#include "OdbcIni.h"

#ifndef SETUP_PROBE_PATH
#error SETUP_PROBE_PATH must name the probe program
#endif

namespace {

// The default driver name passed to SQLConfigDataSource, and the value expected under the Driver
// key of each added data source.
const char driver[] = "Orvex QV ODBC Driver";

// Wraps text in single quotes for the shell. Each embedded quote becomes '\'' (close, escaped
// quote, reopen), so it's becomes 'it'\''s'.
std::string quote(const std::string &text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A demo login for the attribute list, items separated by '|'.
const std::string demoLogin =
    "ZEV_HOSTNAME=localhost|ZEV_PORT=0|ZEV=demo|ZEV_OSUSER=demo|ZEV_OSPASSWORD=demo";

class ConfigDataSource : public testing::Test {
protected:
    // ini is a member, so it is built before this body runs and its directory already exists here.
    // Opening in append mode keeps the sections already in odbcinst.ini.
    ConfigDataSource()
    {
        // Two more names for the driver: one that begins with its name, one
        // that does not; both lead unixODBC to this driver's ConfigDSNW.
        std::ofstream(ini.directory + "/odbcinst.ini", std::ios::app)
            << "\n[Orvex QV ODBC Driver 2]\nDriver=" QVODBC_DRIVER_PATH
               "\nSetup=" QVODBC_DRIVER_PATH "\n"
               "\n[Other Driver]\nDriver=" QVODBC_DRIVER_PATH "\nSetup=" QVODBC_DRIVER_PATH
               "\n";
        odbcIni = ini.directory + "/odbc.ini";
        script = ini.directory + "/script";
        transcriptFile = ini.directory + "/transcript";
    }
    // Runs the probe; with dialog steps, under a scripted user.
    std::string probe(const std::string &arguments, const std::string &steps = "")
    {
        // The environment variables are set only when there are steps. Without them the probe gets
        // no scripted user and no transcript.
        std::string command;
        if (!steps.empty()) {
            std::ofstream(script) << steps;
            command = "QVODBC_DIALOG_SCRIPT=" + quote(script) +
                      " QVODBC_DIALOG_TRANSCRIPT=" + quote(transcriptFile) + " ";
        }
        // stderr is merged into stdout so that error records appear in the text the tests compare,
        // for example "FALSE\n" followed by the installer error.
        command += quote(SETUP_PROBE_PATH) + " " + arguments + " 2>&1";
        std::string output;
        // If popen fails the output stays empty, and every comparison against "TRUE\n" fails.
        // fgets reads at most 511 characters at a time, and the pieces are appended in order.
        if (FILE *pipe = popen(command.c_str(), "r")) {
            char buffer[512];
            while (fgets(buffer, sizeof buffer, pipe))
                output += buffer;
            pclose(pipe);
        }
        return output;
    }

    // Builds "config <request> '<name>' '<attributes>'", adding " window" when asked. The
    // attribute items stay separated by '|'.
    std::string config(int request, const std::string &attributes, bool window = false,
                       const std::string &steps = "", const std::string &name = driver)
    {
        return probe("config " + std::to_string(request) + " " + quote(name) + " " +
                         quote(attributes) + (window ? " window" : ""),
                     steps);
    }

    // Whether the data source connects through SQLConnect.
    bool connects(const std::string &name)
    {
        // The expectation records the probe's output on failure, and the returned bool lets the
        // caller assert on it as well.
        const std::string output = probe("dsn " + quote(name));
        EXPECT_TRUE(contains(output, "return 0")) << output;
        return contains(output, "return 0");
    }

    std::map<std::string, std::string> source(const std::string &name)
    {
        return section(odbcIni, name);
    }

    std::string transcript() { return readFile(transcriptFile); }

    // odbcIni, script and transcriptFile all lie in ini's directory. They are set in the
    // constructor body, after ini exists.
    OdbcIni ini;
    std::string odbcIni;
    std::string script;
    std::string transcriptFile;
};

TEST_F(ConfigDataSource, AddWithoutWindowStoresPassPhrasesScrambledAndConnects)
{
    // No ZEV_PROTOCOL is given, so the stored one is the default. TRUST_STORE_PASSPHRASE is not
    // given either and is stored empty.
    const std::string output =
        config(ODBC_ADD_DSN, "DSN=QvAdded|" + demoLogin + "|KEY_STORE_PASSPHRASE=key secret");
    ASSERT_EQ(output, "TRUE\n");
    auto added = source("QvAdded");
    EXPECT_EQ(added["Driver"], driver);
    EXPECT_EQ(added["ZEV_PROTOCOL"], "TovoLogin");  // none given
    EXPECT_EQ(added["ZEV_HOSTNAME"], "localhost");
    EXPECT_TRUE(isScrambled(added["ZEV_OSPASSWORD"])) << added["ZEV_OSPASSWORD"];
    EXPECT_TRUE(isScrambled(added["KEY_STORE_PASSPHRASE"]));
    EXPECT_EQ(added["TRUST_STORE_PASSPHRASE"], "");
    // Searching the whole file for the plain passphrase shows that scrambling covers
    // KEY_STORE_PASSPHRASE and not just the password.
    EXPECT_FALSE(contains(readFile(odbcIni), "secret"));
    EXPECT_TRUE(connects("QvAdded"));
}

TEST_F(ConfigDataSource, ConfigureWithoutWindowChangesTheNamedValuesOnly)
{
    ASSERT_EQ(config(ODBC_ADD_DSN, "DSN=QvChanged|" + demoLogin + "|ZEV_TENANT=north"),
              "TRUE\n");
    // The scrambled password is kept so the test can show that configuring replaces it.
    const std::string before = source("QvChanged")["ZEV_OSPASSWORD"];
    // An empty ZEV_TENANT clears the stored value. ZEV_HOSTNAME is not named, so it must stay
    // "localhost".
    ASSERT_EQ(config(ODBC_CONFIG_DSN, "DSN=QvChanged|ZEV_OSPASSWORD=wrong|ZEV_TENANT="),
              "TRUE\n");
    auto changed = source("QvChanged");
    EXPECT_TRUE(isScrambled(changed["ZEV_OSPASSWORD"]));
    EXPECT_NE(changed["ZEV_OSPASSWORD"], before);
    EXPECT_EQ(changed["ZEV_TENANT"], "");
    EXPECT_EQ(changed["ZEV_HOSTNAME"], "localhost");
    // The demo server refuses the new password; the old one lets in again.
    EXPECT_TRUE(contains(probe("dsn QvChanged"), "return -1"));
    ASSERT_EQ(config(ODBC_CONFIG_DSN, "DSN=QvChanged|ZEV_OSPASSWORD=demo"), "TRUE\n");
    EXPECT_TRUE(connects("QvChanged"));
}

TEST_F(ConfigDataSource, RemoveTakesTheSectionAway)
{
    ASSERT_EQ(config(ODBC_ADD_DSN, "DSN=QvGone|" + demoLogin), "TRUE\n");
    EXPECT_EQ(config(ODBC_REMOVE_DSN, "DSN=QvGone"), "TRUE\n");
    EXPECT_TRUE(source("QvGone").empty());
    // QvLogin was not added by this test. It is already in the fixture's odbc.ini, and removing
    // QvGone must leave it in place.
    EXPECT_FALSE(source("QvLogin").empty());  // the others stay
    // Nothing named: nothing to do.
    EXPECT_EQ(config(ODBC_REMOVE_DSN, "ZEV=demo"), "TRUE\n");
}

struct RefusalCase {
    const char *name;
    int request;
    std::string attributes;
    std::string driverName;
    std::string error;  // the installer's error record
};

class ConfigRefusals : public ConfigDataSource, public testing::WithParamInterface<RefusalCase> {
};

TEST_P(ConfigRefusals, AnswerFalseWithAnInstallerError)
{
    const RefusalCase &c = GetParam();
    // A snapshot of odbc.ini taken before the call; comparing it afterwards shows that a refusal
    // writes nothing.
    const std::string before = readFile(odbcIni);
    const std::string output = config(c.request, c.attributes, false, "", c.driverName);
    EXPECT_TRUE(contains(output, "FALSE\n")) << output;
    EXPECT_TRUE(contains(output, c.error)) << output;
    EXPECT_EQ(readFile(odbcIni), before);  // nothing written
}

// The length cases bracket the limits. A 338-character PROPERTIES value is stored whole
// (ValueOf338IsStoredWhole), while 339 is refused, and an 88-character passphrase is not saved.
INSTANTIATE_TEST_SUITE_P(
    ConfigDataSource, ConfigRefusals,
    testing::Values(
        RefusalCase{"OtherDriver", ODBC_ADD_DSN, "DSN=QvX|" + demoLogin, "Other Driver",
                    "installer error 7: Invalid driver name"},
        RefusalCase{"ConfigureMissing", ODBC_CONFIG_DSN, "DSN=QvMissing|ZEV=demo", driver,
                    "Data source QvMissing does not exist"},
        RefusalCase{"RemoveMissing", ODBC_REMOVE_DSN, "DSN=QvMissing", driver,
                    "Data source QvMissing does not exist"},
        RefusalCase{"AddWithoutName", ODBC_ADD_DSN, demoLogin, driver,
                    "No data source name (DSN) was given"},
        RefusalCase{"NameWithBracket", ODBC_ADD_DSN, "DSN=Qv]X|" + demoLogin, driver,
                    "not saved"},
        RefusalCase{"PassPhraseOf88", ODBC_ADD_DSN,
                    "DSN=QvLong|" + demoLogin + "|KEY_STORE_PASSPHRASE=" + std::string(88, 'k'),
                    driver, "not saved"},
        RefusalCase{"ValueOf339", ODBC_ADD_DSN,
                    "DSN=QvLong|" + demoLogin + "|PROPERTIES=" + std::string(339, 'p'), driver,
                    "longer than 338 characters"}),
    [](const testing::TestParamInfo<RefusalCase> &info) { return info.param.name; });

// A window is given, but the process has no display and no scripted user:
// nobody could answer the dialog, so the attribute list says it all.
TEST_F(ConfigDataSource, WithoutDisplayTheWindowWaitsForNoDialog)
{
    // No steps are passed, so the probe has no scripted user, and the attribute list alone decides
    // the outcome even with a window.
    ASSERT_EQ(config(ODBC_ADD_DSN, "DSN=QvHeadless|" + demoLogin, true), "TRUE\n");
    EXPECT_TRUE(isScrambled(source("QvHeadless")["ZEV_OSPASSWORD"]));
    ASSERT_EQ(config(ODBC_CONFIG_DSN, "DSN=QvHeadless|ZEV_TENANT=south", true), "TRUE\n");
    EXPECT_EQ(source("QvHeadless")["ZEV_TENANT"], "south");
    EXPECT_EQ(source("QvHeadless")["ZEV"], "demo");
    // Without a DSN the headless add fails, just as it does without a window.
    const std::string unnamed = config(ODBC_ADD_DSN, demoLogin, true);
    EXPECT_TRUE(contains(unnamed, "FALSE\n")) << unnamed;
    EXPECT_TRUE(connects("QvHeadless"));
}

TEST_F(ConfigDataSource, DriverNameThatBeginsWithTheDriversIsAccepted)
{
    // The name passed is the second odbcinst.ini section, and that exact name is what gets stored
    // under Driver.
    EXPECT_EQ(config(ODBC_ADD_DSN, "DSN=QvSecond|" + demoLogin, false, "",
                     "Orvex QV ODBC Driver 2"),
              "TRUE\n");
    EXPECT_EQ(source("QvSecond")["Driver"], "Orvex QV ODBC Driver 2");
}

TEST_F(ConfigDataSource, ValueOf338IsStoredWhole)
{
    const std::string properties(338, 'p');
    ASSERT_EQ(config(ODBC_ADD_DSN, "DSN=QvWide|" + demoLogin + "|PROPERTIES=" + properties),
              "TRUE\n");
    EXPECT_EQ(source("QvWide")["PROPERTIES"], properties);
}

TEST_F(ConfigDataSource, AddThroughTheDialogStoresWhatTheUserEntered)
{
    // The list's ZEV only pre-fills the dialog; the scripted user then overwrites ZEV with "demo"
    // and supplies DSN, which the list lacks.
    const std::string output = config(ODBC_ADD_DSN, "ZEV=prefilled", true,
                                      "set DSN QvDialog\n"
                                      "set ZEV_HOSTNAME localhost\n"
                                      "set ZEV_PORT 0\n"
                                      "set ZEV demo\n"
                                      "set ZEV_OSUSER demo\n"
                                      "set ZEV_OSPASSWORD demo\n"
                                      "press OK\n");
    ASSERT_EQ(output, "TRUE\n");
    const std::string t = transcript();
    // Transcript lines show each control's number, its key and its quoted value; an empty,
    // editable DSN box means a new name can be entered.
    EXPECT_TRUE(contains(t, "1022 ZEV \"prefilled\"")) << t;  // filled from the list
    EXPECT_TRUE(contains(t, "1000 DSN \"\"\n")) << t;        // a new name can be typed
    EXPECT_TRUE(contains(t, "dialog ended with 1")) << t;
    // The typed password "demo" must never appear as a shown value just before the OK press.
    EXPECT_FALSE(contains(t, "\"demo\"\n> press")) << t;    // the password never shows
    auto added = source("QvDialog");
    EXPECT_EQ(added["Driver"], driver);
    EXPECT_EQ(added["ZEV"], "demo");
    EXPECT_TRUE(isScrambled(added["ZEV_OSPASSWORD"]));
    EXPECT_TRUE(connects("QvDialog"));
}

TEST_F(ConfigDataSource, CancelledDialogStoresNothing)
{
    const std::string before = readFile(odbcIni);
    // Cancelling still answers TRUE; only the unchanged odbc.ini shows that nothing was stored.
    EXPECT_EQ(config(ODBC_ADD_DSN, "", true, "set DSN QvNever\nset ZEV demo\npress Cancel\n"),
              "TRUE\n");
    EXPECT_EQ(readFile(odbcIni), before);
}

TEST_F(ConfigDataSource, ConfigureShowsTheStoredValuesWhateverTheListSays)
{
    // The list's ZEV_HOSTNAME is ignored in favour of the stored value. The tenant step is refused
    // because its box is disabled, while ZEV_PORT is accepted.
    const std::string output = config(ODBC_CONFIG_DSN, "DSN=QvLogin|ZEV_HOSTNAME=elsewhere",
                                      true, "set ZEV_TENANT ignored\nset ZEV_PORT 0\npress OK\n");
    ASSERT_EQ(output, "TRUE\n");
    const std::string t = transcript();
    EXPECT_TRUE(contains(t, "1000 DSN \"QvLogin\" read-only")) << t;
    EXPECT_TRUE(contains(t, "1021 ZEV_HOSTNAME \"localhost\"")) << t;
    EXPECT_TRUE(contains(t, "1008 ZEV_OSPASSWORD \"********\"")) << t;
    EXPECT_TRUE(contains(t, "refused: the control is disabled")) << t;  // the tenant's box
    auto stored = source("QvLogin");
    EXPECT_EQ(stored["ZEV_HOSTNAME"], "localhost");
    EXPECT_TRUE(isScrambled(stored["ZEV_OSPASSWORD"]));  // stored again, now scrambled
    EXPECT_EQ(stored["ZEV_TENANT"], "");
    EXPECT_TRUE(connects("QvLogin"));
}

TEST_F(ConfigDataSource, HelpAsksForThePageBesideTheDriver)
{
    // The help page is expected in the driver library's directory. For a library at /a/b/lib.so
    // the transcript would show help "/a/b/qvodbc.html".
    config(ODBC_ADD_DSN, "", true, "press Help\npress Cancel\n");
    const std::string library = QVODBC_DRIVER_PATH;
    const std::string help = "help \"" + library.substr(0, library.rfind('/')) + "/qvodbc.html\"";
    EXPECT_TRUE(contains(transcript(), help)) << transcript();
    EXPECT_FALSE(contains(transcript(), "message box")) << transcript();
}

TEST_F(ConfigDataSource, TestThenCancelLeavesNoDataSource)
{
    // Test connects through a temporary data source; Cancel must then leave neither QvTried nor
    // that temporary section in odbc.ini.
    config(ODBC_ADD_DSN, "", true,
           "set DSN QvTried\nset ZEV_HOSTNAME localhost\nset ZEV_PORT 0\nset ZEV demo\n"
           "set ZEV_OSUSER demo\nset ZEV_OSPASSWORD demo\npress Test\npress Cancel\n");
    const std::string t = transcript();
    EXPECT_TRUE(contains(t, "message box \"Korrin for ODBC Data Source Setup\"")) << t;
    EXPECT_TRUE(source("QvTried").empty());
    // Nor the data source the test itself used.
    EXPECT_FALSE(contains(readFile(odbcIni), "[qvodbc connection test")) << readFile(odbcIni);
}

TEST_F(ConfigDataSource, TestAgainstAnUnreachableServerShowsTheFailedStep)
{
    // A wrong password makes the test connection fail. The message box shows the failed
    // SQLDriverConnect step, and the typed word itself never appears.
    config(ODBC_CONFIG_DSN, "DSN=QvLogin", true,
           "set ZEV_OSPASSWORD wrong\npress Test\npress Cancel\n");
    const std::string t = transcript();
    EXPECT_TRUE(contains(t, "message box \"Korrin for ODBC Data Source Setup\" error:")) << t;
    EXPECT_TRUE(contains(t, "  | SQLDriverConnect failed")) << t;
    EXPECT_FALSE(contains(t, "wrong")) << t;
}

TEST_F(ConfigDataSource, TestAgainstTheDemoDatabaseSucceeds)
{
    // QvLogin's stored values reach the demo database, so the message box is informational and
    // lists a row of the queried data.
    config(ODBC_CONFIG_DSN, "DSN=QvLogin", true, "press Test\npress Cancel\n");
    const std::string t = transcript();
    EXPECT_TRUE(contains(t, "message box \"Korrin for ODBC Data Source Setup\" information:"))
        << t;
    EXPECT_TRUE(contains(t, "  | Connection succesful")) << t;
    EXPECT_TRUE(contains(t, "  | company = ")) << t;
}

}  // namespace

namespace {

// SQLDriverConnect asks through the setup dialog for the server values that
// neither the connection string nor the data source gave.
class PromptDialog : public ConfigDataSource {
protected:
    // The connection string gives only DSN and ZEV, and the flag 1 lets SQLDriverConnect prompt.
    // The script fills in the server values that are still missing and presses OK.
    std::string prompt(const std::string &password)
    {
        const std::string output = probe("connect 'DSN=QvDemo;ZEV=demo' 1",
                                         "set ZEV_HOSTNAME localhost\n"
                                         "set ZEV_PORT 0\n"
                                         "set ZEV_OSUSER demo\n"
                                         "set ZEV_OSPASSWORD " + password + "\n"
                                         "press OK\n");
        return output;
    }
};

TEST_F(PromptDialog, OkConnectsWithTheValuesEntered)
{
    const std::string output = prompt("demo");
    EXPECT_TRUE(contains(output, "return 0\n")) << output;
    EXPECT_TRUE(contains(output, "ZEV_HOSTNAME=localhost")) << output;
    EXPECT_TRUE(contains(output, "ZEV_OSUSER=demo")) << output;
    const std::string t = transcript();
    // In the prompt the DSN box is read-only and holds a placeholder rather than a data source
    // name.
    EXPECT_TRUE(contains(t, "1000 DSN \"< File DSN >\" read-only")) << t;
    EXPECT_TRUE(contains(t, "1022 ZEV \"demo\"")) << t;  // from the connection string
    EXPECT_TRUE(contains(t, "dialog ended with 1")) << t;
    EXPECT_FALSE(contains(t, "demo\"\n> press OK")) << t;

    // The password entered is the one used: a wrong one is refused.
    const std::string refused = prompt("wrong");
    // The second prompt overwrites the transcript, so this check covers only the run with the
    // wrong password.
    EXPECT_FALSE(contains(refused, "return 0\n")) << refused;
    EXPECT_FALSE(contains(transcript(), "wrong")) << transcript();
}

}  // namespace
