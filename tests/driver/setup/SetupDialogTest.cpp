// The setup dialog driven by scripted users: which boxes each protocol
// enables, what OK and Cancel leave in the fields, refused values, Help, and
// what the transcript shows (never a pass phrase).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "TestTemp.h"
#include "TestText.h"
#include "platform/DialogHost.h"
#include "setup/SetupDialog.h"

namespace {

// A script in a temporary file and the transcript of running it.
class Script {
public:
    // The temporary from the ofstream is destroyed at the end of this statement, so the script is
    // closed and complete on disk before run reads it.
    explicit Script(const std::string &steps) : folder("qvodbc-dialog")
    {
        std::ofstream(folder.file("script")) << steps;
    }

    // Shows the dialog to this script's user; answers its end value.
    int run(SetupDialog &dialog)
    {
        ScriptedDialogHost host(folder.file("script"), folder.file("transcript"));
        // The tests below show the answers: 1 after OK, 0 after Cancel, close or the script
        // running out, and -1 when the host could not read its script.
        return dialog.show(host);
    }

    std::string transcript() const
    {
        std::ifstream in(folder.file("transcript"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    testtemp::Folder folder;
};

// A substring search; an empty part is always found.
bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// A dialog for an existing data source with the plain login.
void fillPlain(SetupDialog &dialog)
{
    // A non-empty DSN stands for an existing data source, which makes the name box read-only (see
    // NameBoxIsReadOnlyForAnExistingDataSource).
    dialog.DSN = u"QvShop";
    dialog.ZEV_HOSTNAME = u"shophost";
    dialog.ZEV = u"shop";
    dialog.ZEV_PORT = u"7151";
    dialog.ZEV_OSUSER = u"clerk";
    dialog.ZEV_OSPASSWORD = u"clerk secret";
    // PROPERTIES is never touched by the scripts, so it shows that OK keeps fields the user left
    // alone.
    dialog.PROPERTIES = u"x=1";
}

struct EnablingCase {
    // Becomes the test name's suffix through the naming lambda of the instantiation.
    const char *name;
    const char16_t *protocol;
    const char *selected;           // the protocol box's text
    bool plainEnabled;              // user name and password
};

class ProtocolEnabling : public testing::TestWithParam<EnablingCase> {};

TEST_P(ProtocolEnabling, EnablesTheBoxesOfTheProtocol)
{
    const EnablingCase &c = GetParam();
    SetupDialog dialog(nullptr);
    dialog.ZEV_PROTOCOL = c.protocol;
    Script script("dump\npress Cancel\n");
    EXPECT_EQ(script.run(dialog), 0);
    const std::string t = script.transcript();
    // A dump line reads id, name, quoted text and an optional "disabled", e.g. 1023 ZEV_PROTOCOL
    // "TovoLoginSSL".
    EXPECT_TRUE(contains(t, std::string("1023 ZEV_PROTOCOL \"") + c.selected + "\"")) << t;
    // Only the protocol was set, so every box is empty; the trailing newline stops "" from also
    // matching a line that goes on with " disabled".
    const std::string plainState = c.plainEnabled ? "\"\"\n" : "\"\" disabled\n";
    const std::string sslState = c.plainEnabled ? "\"\" disabled\n" : "\"\"\n";
    EXPECT_TRUE(contains(t, "1005 ZEV_OSUSER " + plainState)) << t;
    EXPECT_TRUE(contains(t, "1008 ZEV_OSPASSWORD " + plainState)) << t;
    // The store and tenant boxes take the opposite state to the plain login's boxes.
    for (const char *box : {"1029 KEY_STORE ", "1030 KEY_STORE_PASSPHRASE ", "1032 TRUST_STORE ",
                            "1031 TRUST_STORE_PASSPHRASE ", "1034 ZEV_IDENTITY2 ",
                            "1033 ZEV_TENANT "})
        EXPECT_TRUE(contains(t, box + sslState)) << box << "\n" << t;
}

INSTANTIATE_TEST_SUITE_P(
    SetupDialog, ProtocolEnabling,
    testing::Values(EnablingCase{"Empty", u"", "TovoLogin", true},
                    EnablingCase{"Plain", u"TovoLogin", "TovoLogin", true},
                    EnablingCase{"Ssl", u"TovoLoginSSL", "TovoLoginSSL", false},
                    // Found by its beginning, but only the exact name enables the stores.
                    EnablingCase{"SslInLowerCase", u"tovologinssl", "TovoLoginSSL", true},
                    EnablingCase{"Unknown", u"Kerberos", "Kerberos", true}),
    [](const testing::TestParamInfo<EnablingCase> &info) { return info.param.name; });

TEST(SetupDialog, StartsWithThePlainLoginAndItsPort)
{
    SetupDialog dialog(nullptr);
    EXPECT_EQ(narrow(dialog.ZEV_PROTOCOL), "TovoLogin");
    EXPECT_EQ(narrow(dialog.ZEV_PORT), "7150");
    EXPECT_TRUE(dialog.DSN.IsEmpty());
}

// The dialog still answers 1 for OK; only the set on the read-only box is refused.
TEST(SetupDialog, NameBoxIsReadOnlyForAnExistingDataSource)
{
    SetupDialog existing(nullptr);
    existing.DSN = u"QvShop";
    Script named("set DSN Other\npress OK\n");
    EXPECT_EQ(named.run(existing), 1);
    EXPECT_EQ(narrow(existing.DSN), "QvShop");
    EXPECT_TRUE(contains(named.transcript(), "refused: the control is read-only"));

    SetupDialog fresh(nullptr);
    Script unnamed("set DSN QvNew\npress OK\n");
    EXPECT_EQ(unnamed.run(fresh), 1);
    EXPECT_EQ(narrow(fresh.DSN), "QvNew");
}

TEST(SetupDialog, OkTakesTheBoxesAndEmptiesTheOtherProtocol)
{
    SetupDialog dialog(nullptr);
    fillPlain(dialog);
    // Controls are addressed by name or by id: 1031 is TRUST_STORE_PASSPHRASE, as the dump ids in
    // ProtocolEnabling show, and 1021 turns out to be the host name by the assertion below.
    Script script("select ZEV_PROTOCOL TovoLoginSSL\n"
                  "dump\n"
                  "set KEY_STORE /keys/shop.jks\n"
                  "set KEY_STORE_PASSPHRASE key secret\n"
                  "set 1031 trust secret\n"
                  "set ZEV_TENANT north\n"
                  "set 1021 newhost\n"
                  "press OK\n");
    EXPECT_EQ(script.run(dialog), 1);
    EXPECT_EQ(narrow(dialog.ZEV_PROTOCOL), "TovoLoginSSL");
    EXPECT_EQ(narrow(dialog.ZEV_HOSTNAME), "newhost");
    EXPECT_EQ(narrow(dialog.KEY_STORE), "/keys/shop.jks");
    EXPECT_EQ(narrow(dialog.KEY_STORE_PASSPHRASE), "key secret");
    EXPECT_EQ(narrow(dialog.TRUST_STORE_PASSPHRASE), "trust secret");
    EXPECT_EQ(narrow(dialog.ZEV_TENANT), "north");
    // OK empties the plain login's fields because the chosen protocol is the SSL one, even though
    // the dump shows they still held text.
    EXPECT_TRUE(dialog.ZEV_OSUSER.IsEmpty());
    EXPECT_TRUE(dialog.ZEV_OSPASSWORD.IsEmpty());
    EXPECT_EQ(narrow(dialog.PROPERTIES), "x=1");
    EXPECT_EQ(narrow(dialog.DSN), "QvShop");
    // The user name box was filled but turned off by the switch.
    EXPECT_TRUE(contains(script.transcript(), "1005 ZEV_OSUSER \"clerk\" disabled"));
}

TEST(SetupDialog, CancelKeepsTheFieldsAsTheyWere)
{
    // The empty ending lets the script simply run out; all three endings must answer 0 and leave
    // both fields as they were.
    for (const char *end : {"press Cancel\n", "close\n", ""}) {
        SetupDialog dialog(nullptr);
        fillPlain(dialog);
        // 1008 is ZEV_OSPASSWORD, so the password is changed by id and the host name by name.
        Script script(std::string("set ZEV_HOSTNAME elsewhere\nset 1008 other\n") + end);
        EXPECT_EQ(script.run(dialog), 0) << end;
        EXPECT_EQ(narrow(dialog.ZEV_HOSTNAME), "shophost") << end;
        EXPECT_EQ(narrow(dialog.ZEV_OSPASSWORD), "clerk secret") << end;
    }
}

TEST(SetupDialog, TranscriptMasksPassPhrases)
{
    SetupDialog dialog(nullptr);
    fillPlain(dialog);
    Script script("set ZEV_OSPASSWORD typed secret\ndump\npress OK\n");
    EXPECT_EQ(script.run(dialog), 1);
    // Masking applies to the transcript only; the field receives the real text.
    EXPECT_EQ(narrow(dialog.ZEV_OSPASSWORD), "typed secret");
    const std::string t = script.transcript();
    // fillPlain's password also holds "secret", so this checks both the dump and the echoed
    // command.
    EXPECT_FALSE(contains(t, "secret")) << t;
    EXPECT_TRUE(contains(t, "1008 ZEV_OSPASSWORD \"********\"")) << t;
    EXPECT_TRUE(contains(t, "> set ZEV_OSPASSWORD \"********\"")) << t;
}

struct RefusedCase {
    std::string name;
    std::string steps;
    std::string message;  // in the message box, or the refusal
};

class RefusedValues : public testing::TestWithParam<RefusedCase> {};

// A value that cannot be kept whole keeps the dialog open and the fields
// unchanged; the user is told why.
TEST_P(RefusedValues, KeepTheDialogOpen)
{
    const RefusedCase &c = GetParam();
    SetupDialog dialog(nullptr);
    fillPlain(dialog);
    // The first OK is refused and keeps the dialog open; the Cancel that follows makes the answer
    // 0, and the unchanged fields show the refused OK wrote nothing.
    Script script(c.steps + "press OK\npress Cancel\n");
    EXPECT_EQ(script.run(dialog), 0);
    EXPECT_EQ(narrow(dialog.ZEV_HOSTNAME), "shophost");
    EXPECT_EQ(narrow(dialog.ZEV_OSPASSWORD), "clerk secret");
    EXPECT_TRUE(contains(script.transcript(), c.message)) << script.transcript();
}

INSTANTIATE_TEST_SUITE_P(
    SetupDialog, RefusedValues,
    testing::Values(
        RefusedCase{"HostOf256", "set ZEV_HOSTNAME " + std::string(256, 'h') + "\n",
                    "The Hostname is longer than 255 characters."},
        RefusedCase{"PasswordOf88", "set ZEV_OSPASSWORD " + std::string(88, 'p') + "\n",
                    "The Password cannot be stored"},
        RefusedCase{"PasswordBeyondOneByte", "set ZEV_OSPASSWORD caf\xc3\xa9\n",
                    "The Password cannot be stored"}),
    [](const testing::TestParamInfo<RefusedCase> &info) { return info.param.name; });

TEST(SetupDialog, PortBoxTakesDigitsOnly)
{
    SetupDialog dialog(nullptr);
    // The first set is refused whole, not trimmed to its digits; the second is taken.
    Script script("set ZEV_PORT 71a\nset ZEV_PORT 7200\npress OK\n");
    EXPECT_EQ(script.run(dialog), 1);
    EXPECT_EQ(narrow(dialog.ZEV_PORT), "7200");
    EXPECT_TRUE(contains(script.transcript(), "refused: the control takes digits only"));
}

TEST(SetupDialog, HostOf255IsTakenWhole)
{
    SetupDialog dialog(nullptr);
    Script script("set ZEV_HOSTNAME " + std::string(255, 'h') + "\npress OK\n");
    EXPECT_EQ(script.run(dialog), 1);
    EXPECT_EQ(dialog.ZEV_HOSTNAME.length(), 255);
}

// The page lies beside the driver's library; these tests hold the driver's
// code in a program of their own, where there is no page.
TEST(SetupDialog, HelpWithoutThePageSaysSo)
{
    const std::string page = narrow(driverHelpFile());
    // rfind equals size minus 12 only when the path ends in "/qvodbc.html", which is 12 characters
    // long.
    ASSERT_EQ(page.rfind("/qvodbc.html"), page.size() - 12) << page;
    ASSERT_EQ(page[0], '/');
    // The page must be absent, or Help would not take the error path checked below.
    ASSERT_NE(access(page.c_str(), F_OK), 0) << page;
    SetupDialog dialog(nullptr);
    Script script("press Help\npress Cancel\n");
    EXPECT_EQ(script.run(dialog), 0);
    const std::string t = script.transcript();
    EXPECT_TRUE(contains(t, "message box \"Korrin for ODBC Data Source Setup\" error:\n"
                            "  | Cannot load help file\n"))
        << t;
    // No help line means the host was never asked to show a page.
    EXPECT_FALSE(contains(t, "help \"")) << t;
}

TEST(SetupDialog, NameThatWouldAddKeysIsRefused)
{
    // Each name holds one of the characters the refusal lists.
    for (const char *name : {"a;UID=x", "a=b", "{a}", "[a]"}) {
        SetupDialog dialog(nullptr);
        Script script(std::string("set DSN ") + name + "\npress Test\npress OK\npress Cancel\n");
        EXPECT_EQ(script.run(dialog), 0);
        EXPECT_TRUE(dialog.DSN.IsEmpty());
        const std::string t = script.transcript();
        EXPECT_TRUE(contains(t, "message box \"Korrin for ODBC Data Source Setup\" error:")) << t;
        const std::string refusal = "must not hold ';', '=', braces or brackets";
        // Test and OK each show the refusal, so its first and last positions differ; the final
        // Cancel gives 0 and the fresh name box stays empty.
        EXPECT_NE(t.find(refusal), t.rfind(refusal)) << "Test and OK both refuse\n" << t;
    }
}

TEST(SetupDialog, HeadlessHostAnswersCancelledAndTracesMessages)
{
    std::u16string traced;
    // The callback collects every message the host traces instead of showing it.
    HeadlessDialogHost host([&](const std::u16string &text) { traced += text; });
    SetupDialog dialog(nullptr);
    fillPlain(dialog);
    EXPECT_FALSE(host.interactive());
    // Without an interactive host, show answers 0 as a cancel and leaves the fields untouched.
    EXPECT_EQ(dialog.show(host), 0);
    EXPECT_EQ(narrow(dialog.ZEV_HOSTNAME.getString()), "shophost");
    host.messageBox(u"Install failed", u"Orvex QV ODBC Driver", MessageIcon::Error);
    // The trace puts the caption, the second argument, first, then ": " and the text.
    EXPECT_EQ(narrow(traced.c_str()), "Orvex QV ODBC Driver: Install failed");
}

TEST(SetupDialog, UnreadableScriptCannotShowTheDialog)
{
    ScriptedDialogHost host("/nonexistent/script", "/dev/null");
    EXPECT_FALSE(host.problem().empty());
    SetupDialog dialog(nullptr);
    // -1 keeps a host that cannot run apart from a user's cancel, which answers 0.
    EXPECT_EQ(dialog.show(host), -1);
}

}  // namespace
