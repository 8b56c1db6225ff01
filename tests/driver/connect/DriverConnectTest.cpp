// SQLDriverConnectW and SQLBrowseConnectW through the driver's own exports,
// without the Driver Manager (which reads FILEDSN and answers some cases
// itself): completion and prompting, the out string, SAVEFILE and FILEDSN,
// the browse levels, and a trace that never shows a pass phrase.
//
// The stand-in's demo user logs in with a long plain pass phrase here, so
// that every connection also shows that such a pass phrase, typed in a
// string or by hand in a data source, arrives unchanged.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "OdbcIni.h"
#include "TestTemp.h"
#include "TestText.h"

namespace {

// Handed to the Java side as the demo password and used as ZEV_OSPASSWORD in the data sources; it
// is then searched for in out strings, files, transcripts and the trace, where it must never show
// in the clear.
const std::string longPass = "a long plain pass phrase typed by hand, 4711";
// The Java side's trace, in a folder of the process's own.
const testtemp::Folder traceFolder("qvodbc-connect-trace");
// The trace file the Java side writes because of the options set below; TraceShowsNoPassPhrase
// reads it.
const std::string tracePath = traceFolder.file("trace.log");

// The Java side starts with the first handle: its options must be set first.
struct JavaOptions {
    // Constructed with the other globals, before any test's SetUp allocates a handle; setenv
    // overwrites any QVDBC_JVM_OPTIONS already set, and the options are joined by ';'.
    JavaOptions()
    {
        const std::string options = "-Dqvdbc.log.flow=true;-Dqvdbc.log.file=" + tracePath +
                                    ";-Dqvdbc.demo.password=" + longPass;
        setenv("QVDBC_JVM_OPTIONS", options.c_str(), 1);
    }
} javaOptions;

std::string dataSources()
{
    // QvLong comes from loginDataSource with longPass. QvNoPort has no ZEV_PORT, which a browse
    // then asks for, and holds its pass phrase in plain text.
    return loginDataSource("QvLong", longPass) +
           "[QvNoPort]\n"
           "Driver=Orvex QV ODBC Driver\n"
           "ZEV_HOSTNAME=localhost\n"
           "ZEV=demo\n"
           "ZEV_PROTOCOL=TovoLogin\n"
           "ZEV_OSUSER=demo\n"
           "ZEV_OSPASSWORD=" + longPass + "\n\n";
}

// Returns the whole file, or an empty string when it cannot be opened.
std::string readFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// The value of KEY in a "KEY=value;..." string, or "(absent)".
std::string valueOf(const std::string &text, const std::string &key)
{
    // Prefixing ';' lets the first key match like later ones, and the shift cancels out. In
    // "A=1;B=2", ";B=" is found at 4 in ";A=1;B=2", which is where B stands in text, so start is 6
    // and the value "2" runs to the end because no ';' follows.
    const std::size_t at = (";" + text).find(";" + key + "=");
    if (at == std::string::npos)
        return "(absent)";
    const std::size_t start = at + key.size() + 1;
    return text.substr(start, text.find(';', start) - start);
}

bool scrambledForm(const std::string &text)
{
    // Tells a scrambled value from a plain one by shape only: an even length from 80 to 254, with
    // every character one of A to P.
    if (text.size() % 2 || text.size() < 80 || text.size() > 254)
        return false;
    return text.find_first_not_of("ABCDEFGHIJKLMNOP") == std::string::npos;
}

// outLength starts at -1, so a call that never sets it shows.
struct Answer {
    SQLRETURN code;
    std::string out;
    SQLSMALLINT outLength;
};

class DriverConnectTest : public ::testing::Test {
protected:
    // The data sources are set up once for the suite; ini->directory is where the SAVEFILE tests
    // write their files.
    static void SetUpTestSuite() { ini = new OdbcIni(dataSources()); }
    static void TearDownTestSuite() { delete ini; }

    void SetUp() override
    {
        // ODBC needs SQL_ATTR_ODBC_VERSION on the environment before a connection handle is
        // allocated from it.
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env));
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
        dbc = newConnection();
    }
    void TearDown() override
    {
        // Both handles are disconnected whatever state they are in, and the result is ignored;
        // other stays null in tests that never use it.
        for (SQLHDBC handle : {dbc, other}) {
            if (handle) {
                SQLDisconnect(handle);
                SQLFreeHandle(SQL_HANDLE_DBC, handle);
            }
        }
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }

    SQLHDBC newConnection()
    {
        SQLHDBC handle = nullptr;
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, env, &handle));
        return handle;
    }

    // A bufferLength of 0 passes a null out buffer, which still returns the length. out is zeroed
    // first, so if nothing is written it reads as empty; bufferLength must stay within out's 1024
    // characters.
    static Answer driverConnect(SQLHDBC handle, const std::string &in,
                                SQLUSMALLINT completion = SQL_DRIVER_NOPROMPT,
                                SQLHWND window = nullptr, SQLSMALLINT bufferLength = 1024)
    {
        WideArg text(in);
        SQLWCHAR out[1024] = {0};
        Answer answer{0, "", -1};
        answer.code = SQLDriverConnectW(handle, window, text.get(), SQL_NTS,
                                        bufferLength ? out : nullptr, bufferLength,
                                        &answer.outLength, completion);
        answer.out = narrow(out);
        return answer;
    }

    static Answer browse(SQLHDBC handle, const std::string &in)
    {
        WideArg text(in);
        SQLWCHAR out[1024] = {0};
        Answer answer{0, "", -1};
        answer.code = SQLBrowseConnectW(handle, text.get(), SQL_NTS, out, 1024, &answer.outLength);
        answer.out = narrow(out);
        return answer;
    }

    // Reads one diagnostic record of the connection, or "(none)" when there is none, and fills
    // message only when one is asked for.
    static std::string state(SQLHDBC handle, std::string *message = nullptr, SQLSMALLINT record = 1)
    {
        SQLWCHAR sqlState[6] = {0}, text[512] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (SQLGetDiagRecW(SQL_HANDLE_DBC, handle, record, sqlState, &native, text, 512, &length) ==
            SQL_NO_DATA)
            return "(none)";
        if (message)
            *message = narrow(text);
        return narrow(sqlState);
    }

    static OdbcIni *ini;
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLHDBC other = nullptr;
};

OdbcIni *DriverConnectTest::ini = nullptr;

TEST_F(DriverConnectTest, CompletedStringNamesTheDriverAndConnectsAgain)
{
    // The out string holds DSN first, then the driver name without braces, then the data source's
    // values, with the pass phrase scrambled.
    const Answer first = driverConnect(dbc, "DSN=QvLong");
    ASSERT_EQ(SQL_SUCCESS, first.code) << state(dbc);
    EXPECT_EQ(first.outLength, (SQLSMALLINT)first.out.size());
    const std::string pass = valueOf(first.out, "ZEV_OSPASSWORD");
    EXPECT_TRUE(scrambledForm(pass)) << first.out;
    EXPECT_EQ("DSN=QvLong;DRIVER=Orvex QV ODBC Driver;ZEV_HOSTNAME=localhost;ZEV=demo;"
              "ZEV_PROTOCOL=TovoLogin;ZEV_PORT=0;ZEV_OSUSER=demo;ZEV_OSPASSWORD=" + pass,
              first.out);

    // A connected handle refuses a second connect with 08002.
    const Answer again = driverConnect(dbc, "DSN=QvLong");
    EXPECT_EQ(SQL_ERROR, again.code);
    EXPECT_EQ("08002", state(dbc));

    // Handed back, with or without its data source, it connects again.
    other = newConnection();
    EXPECT_EQ(SQL_SUCCESS, driverConnect(other, first.out).code) << state(other);
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(other));
    // From the first ';' on, which drops the DSN item; a DSN-less string also comes back without a
    // DSN, still starting with ';'.
    const std::string withoutDsn = first.out.substr(first.out.find(';'));
    SQLFreeHandle(SQL_HANDLE_DBC, other);
    other = newConnection();
    const Answer dsnLess = driverConnect(other, withoutDsn);
    EXPECT_EQ(SQL_SUCCESS, dsnLess.code) << state(other);
    EXPECT_EQ(withoutDsn, dsnLess.out);
}

TEST_F(DriverConnectTest, LongPlainPassPhraseTypedInTheStringArrivesUnchanged)
{
    // Typed in plain, the pass phrase must still connect, and the out string carries it scrambled,
    // so the plain text never shows.
    const Answer answer = driverConnect(dbc, "DSN=QvLogin;ZEV_OSPASSWORD=" + longPass);
    ASSERT_EQ(SQL_SUCCESS, answer.code) << state(dbc);
    EXPECT_FALSE(contains(answer.out, longPass));
}

TEST_F(DriverConnectTest, ArgumentsRefused)
{
    struct Case {
        const char *name;
        SQLSMALLINT inLength;
        SQLSMALLINT bufferLength;
        SQLUSMALLINT completion;
        SQLHWND window;
        const char *state;
    };
    // Completion 4 is no completion mode. Each argument error leaves the handle unconnected, which
    // the SQLDisconnect after the loop shows.
    const Case cases[] = {
        {"negative in-string length", -5, 100, SQL_DRIVER_NOPROMPT, nullptr, "HY090"},
        {"negative buffer length", SQL_NTS, -1, SQL_DRIVER_NOPROMPT, nullptr, "HY090"},
        {"prompt without a window", SQL_NTS, 100, SQL_DRIVER_PROMPT, nullptr, "HY092"},
        {"unknown completion", SQL_NTS, 100, 4, nullptr, "HY110"},
    };
    WideArg in("DSN=QvLong");
    for (const Case &c : cases) {
        SQLWCHAR out[100];
        SQLSMALLINT length = 0;
        EXPECT_EQ(SQL_ERROR, SQLDriverConnectW(dbc, c.window, in.get(), c.inLength, out,
                                               c.bufferLength, &length, c.completion))
            << c.name;
        EXPECT_EQ(c.state, state(dbc)) << c.name;
    }
    EXPECT_EQ(SQL_ERROR, SQLDisconnect(dbc));  // never connected
}

TEST_F(DriverConnectTest, OutStringCutToTheBufferReportsItsWholeLength)
{
    // A buffer of 10 holds 9 characters and the closing NUL, so the text is cut to "DSN=QvLon"
    // with state 01004, while outLength gives the length of the whole string.
    const Answer cut = driverConnect(dbc, "DSN=QvLong", SQL_DRIVER_NOPROMPT, nullptr, 10);
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, cut.code);
    EXPECT_EQ("DSN=QvLon", cut.out);
    EXPECT_EQ("01004", state(dbc));
    const SQLSMALLINT whole = cut.outLength;
    EXPECT_GT(whole, 200);

    SQLDisconnect(dbc);
    // With no buffer nothing is cut, so the same whole length comes back with plain SQL_SUCCESS.
    const Answer none = driverConnect(dbc, "DSN=QvLong", SQL_DRIVER_NOPROMPT, nullptr, 0);
    EXPECT_EQ(SQL_SUCCESS, none.code);
    EXPECT_EQ(whole, none.outLength);
}

// No user can answer a dialog without a display: a mode that would prompt
// connects with the values at hand, as SQL_DRIVER_NOPROMPT does, and answers
// that connect's own result.
TEST_F(DriverConnectTest, WithoutDisplayPromptingModesConnectAsNoPromptWould)
{
    // A dialog script supplies a user, so these expectations would not hold.
    if (getenv("QVODBC_DIALOG_SCRIPT"))
        GTEST_SKIP() << "a scripted user answers the dialog";
    struct Case {
        const char *name;
        const char *in;
        SQLUSMALLINT completion;
        SQLHWND window;
        SQLRETURN code;
        const char *state;
    };
    // (SQLHWND)this only serves as a window handle that is not null, which SQL_DRIVER_PROMPT
    // needs.
    const Case cases[] = {
        {"complete", "DSN=QvDemo;UID=me", SQL_DRIVER_COMPLETE, nullptr, SQL_SUCCESS, "(none)"},
        {"complete required", "DSN=QvDemo;UID=me", SQL_DRIVER_COMPLETE_REQUIRED, nullptr,
         SQL_SUCCESS, "(none)"},
        {"prompt", "DSN=QvDemo;UID=me", SQL_DRIVER_PROMPT, (SQLHWND)this, SQL_SUCCESS,
         "(none)"},
        // The port is missing and the login refused: the connect's own error.
        {"complete, refused", "DSN=QvNoPort;ZEV_OSPASSWORD=wrong", SQL_DRIVER_COMPLETE, nullptr,
         SQL_ERROR, "28000"},
        {"prompt, refused", "DSN=QvNoPort;ZEV_OSPASSWORD=wrong", SQL_DRIVER_PROMPT,
         (SQLHWND)this, SQL_ERROR, "28000"},
    };
    for (const Case &c : cases) {
        // Each case connects twice, prompting and with SQL_DRIVER_NOPROMPT, each on its own
        // handle, and the two must agree in code, out string and state.
        SQLHDBC prompting = newConnection();
        SQLHDBC plain = newConnection();
        const Answer answer = driverConnect(prompting, c.in, c.completion, c.window);
        const Answer expected = driverConnect(plain, c.in, SQL_DRIVER_NOPROMPT);
        EXPECT_EQ(c.code, answer.code) << c.name;
        EXPECT_EQ(c.state, state(prompting)) << c.name;
        EXPECT_EQ(expected.code, answer.code) << c.name;
        EXPECT_EQ(expected.out, answer.out) << c.name;
        EXPECT_EQ(state(plain), state(prompting)) << c.name;
        for (SQLHDBC handle : {prompting, plain}) {
            SQLDisconnect(handle);
            SQLFreeHandle(SQL_HANDLE_DBC, handle);
        }
    }
}

// Run with QVODBC_DIALOG_SCRIPT naming prompt.script: its user fills in the
// first dialog and cancels the second.
TEST_F(DriverConnectTest, ScriptedUserAnswersTheDialog)
{
    const char *transcriptPath = getenv("QVODBC_DIALOG_TRANSCRIPT");
    if (!getenv("QVODBC_DIALOG_SCRIPT") || !transcriptPath)
        GTEST_SKIP() << "no scripted user";
    // The script fills in the first dialog, so COMPLETE connects with values the in-string lacked.
    const Answer filled = driverConnect(dbc, "DSN=QvDemo;UID=me", SQL_DRIVER_COMPLETE);
    ASSERT_EQ(SQL_SUCCESS, filled.code) << state(dbc);
    EXPECT_EQ(0u, filled.out.rfind("DSN=QvDemo;DRIVER=Orvex QV ODBC Driver;UID=me;ZEV_HOSTNAME=localhost;"
                                   "ZEV=demo;ZEV_PROTOCOL=TovoLogin;ZEV_PORT=0;ZEV_OSUSER=demo;"
                                   "ZEV_OSPASSWORD=", 0))
        << filled.out;
    EXPECT_TRUE(scrambledForm(valueOf(filled.out, "ZEV_OSPASSWORD"))) << filled.out;

    other = newConnection();
    const Answer cancelled = driverConnect(other, "DSN=QvDemo", SQL_DRIVER_PROMPT, (SQLHWND)this);
    // Cancelling gives SQL_NO_DATA and leaves the handle unconnected.
    EXPECT_EQ(SQL_NO_DATA, cancelled.code);
    EXPECT_EQ(SQL_ERROR, SQLDisconnect(other));

    // The transcript of what the dialog showed must contain "< File DSN >" and never the plain
    // pass phrase.
    const std::string transcript = readFile(transcriptPath);
    EXPECT_TRUE(contains(transcript, "< File DSN >")) << transcript;
    EXPECT_FALSE(contains(transcript, longPass)) << transcript;
}

TEST_F(DriverConnectTest, CompleteServerValuesNeedNoDialog)
{
    // QvLong holds every value the connect needs, so even COMPLETE opens no dialog.
    const Answer byDsn = driverConnect(dbc, "DSN=QvLong", SQL_DRIVER_COMPLETE);
    ASSERT_EQ(SQL_SUCCESS, byDsn.code) << state(dbc);
    EXPECT_EQ(0u, byDsn.out.rfind("DSN=QvLong;DRIVER=Orvex QV ODBC Driver;", 0));

    // Without a data source, the completed string names none either: a name
    // it made up would send the Driver Manager looking for that source.
    other = newConnection();
    const Answer dsnLess =
        driverConnect(other, "DRIVER={Orvex QV ODBC Driver};ZEV_HOSTNAME=localhost;ZEV_PORT=0;ZEV=demo;"
                             "ZEV_PROTOCOL=TovoLogin;ZEV_OSUSER=demo;ZEV_OSPASSWORD=" + longPass,
                      SQL_DRIVER_COMPLETE_REQUIRED);
    ASSERT_EQ(SQL_SUCCESS, dsnLess.code) << state(other);
    // The out string starts at ';' and keeps the DRIVER item braced as it was given.
    EXPECT_EQ(0u, dsnLess.out.rfind(";DRIVER={Orvex QV ODBC Driver};ZEV_HOSTNAME=localhost;", 0))
        << dsnLess.out;
}

TEST_F(DriverConnectTest, SavedFileConnectsAgainAndHoldsNoPassPhraseInTheClear)
{
    const std::string path = ini->directory + "/saved.dsn";
    // SAVEFILE writes the connection's values to path, and the out string does not carry SAVEFILE.
    const Answer saved =
        driverConnect(dbc, "DSN=QvLong;UID=fileuser;PWD=pwd4711;SAVEFILE=" + path);
    ASSERT_EQ(SQL_SUCCESS, saved.code) << state(dbc);
    EXPECT_FALSE(contains(saved.out, "SAVEFILE"));
    const std::string file = readFile(path);
    EXPECT_TRUE(contains(file, "[ODBC]")) << file;
    EXPECT_TRUE(contains(file, "UID=fileuser")) << file;
    // Named for the Driver Manager, which loads the driver a FILEDSN names.
    EXPECT_TRUE(contains(file, "DRIVER=Orvex QV ODBC Driver")) << file;
    // Neither pass phrase is in the file in plain text.
    EXPECT_FALSE(contains(file, "pwd4711")) << file;
    EXPECT_FALSE(contains(file, longPass)) << file;

    other = newConnection();
    const Answer fromFile = driverConnect(other, "FILEDSN=" + path);
    ASSERT_EQ(SQL_SUCCESS, fromFile.code) << state(other);
    // The same values, so the same scrambled pass phrases.
    EXPECT_EQ(valueOf(saved.out, "PWD"), valueOf(fromFile.out, "PWD"));
    EXPECT_EQ(valueOf(saved.out, "ZEV_OSPASSWORD"), valueOf(fromFile.out, "ZEV_OSPASSWORD"));
    // fromFile.out has no DSN item, so it is compared with the saved out string from that string's
    // first ';'.
    EXPECT_EQ(saved.out.substr(saved.out.find(';')), fromFile.out);
    // Removed so that a later run starts without the file.
    std::remove(path.c_str());
}

TEST_F(DriverConnectTest, UnstorableValuesLeaveTheConnectionWithAWarning)
{
    const std::string path = ini->directory + "/refused.dsn";
    // A line break in UID cannot be stored in the file: the connect still succeeds, with warning
    // 01000, and no file is written.
    WideArg in("DSN=QvLong;UID=me\nX=1;SAVEFILE=" + path);
    SQLWCHAR out[1024];
    SQLSMALLINT length;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO,
              SQLDriverConnectW(dbc, nullptr, in.get(), SQL_NTS, out, 1024, &length,
                                SQL_DRIVER_NOPROMPT));
    std::string message;
    EXPECT_EQ("01000", state(dbc, &message));
    EXPECT_EQ("General warning: the file data source was not written: the value of UID holds a "
              "line break",
              message);
    EXPECT_FALSE(std::ifstream(path).good());
    SQLDisconnect(dbc);

    // A pass phrase too long to scramble is left out of the out string.
    const Answer tooLong = driverConnect(dbc, "DSN=QvLong;PWD=" + std::string(88, 'x'));
    // 88 characters is too many for the scrambler: the connect succeeds with info, and the warning
    // names the key left out.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, tooLong.code);
    EXPECT_EQ("(absent)", valueOf(tooLong.out, "PWD"));
    EXPECT_EQ("01000", state(dbc, &message));
    EXPECT_TRUE(contains(message, "leaves out PWD")) << message;
}

TEST_F(DriverConnectTest, BrowseWalksItsLevelsAndConnects)
{
    // A new data source stops the reading at level 1, so UID=ignored is never read and UID is
    // asked for like any missing key.
    const Answer request = browse(dbc, "DSN=QvNoPort;UID=ignored");
    EXPECT_EQ(SQL_NEED_DATA, request.code);
    const std::string pass = valueOf(request.out, "*ZEV_OSPASSWORD");
    EXPECT_TRUE(scrambledForm(pass)) << request.out;
    EXPECT_EQ("ZEV_HOSTNAME=localhost;*UID=?;*PWD=?;*ZEV=demo;*ZEV_PROTOCOL=TovoLogin;*ZEV_PORT=?;"
              "*ZEV_OSUSER=demo;*ZEV_OSPASSWORD=" + pass + ";*KEY_STORE=?;*KEY_STORE_PASSPHRASE=?;"
              "*TRUST_STORE=?;*TRUST_STORE_PASSPHRASE=?;*ZEV_IDENTITY2=?;*ZEV_TENANT=?;"
              "*PROPERTIES=?",
              request.out);

    // The wrong password fails at level 2, with the level-2 string handed out.
    const Answer wrong = browse(dbc, "ZEV_PORT=0;*ZEV_OSPASSWORD=wrong");
    // The failed login does not end the browse: the next call goes on from the values gathered so
    // far, still with DSN QvNoPort.
    EXPECT_EQ(SQL_ERROR, wrong.code);
    EXPECT_EQ(0u, wrong.out.rfind("DSN=QvNoPort;ZEV_HOSTNAME=localhost;", 0)) << wrong.out;

    // The "*"-marked items sent back as they stand connect.
    const Answer connected = browse(dbc, "*ZEV_PORT=0;*ZEV_OSPASSWORD=" + pass + ";PASSWORD=UnknownKey4711");
    ASSERT_EQ(SQL_SUCCESS, connected.code) << state(dbc);
    EXPECT_EQ("DSN=QvNoPort;ZEV_HOSTNAME=localhost;ZEV=demo;ZEV_PROTOCOL=TovoLogin;ZEV_PORT=0;"
              "ZEV_OSUSER=demo;ZEV_OSPASSWORD=" + pass,
              connected.out);

    std::string message;
    // Once connected, a further browse is refused with 08002.
    EXPECT_EQ(SQL_ERROR, browse(dbc, "DSN=QvLong").code);
    EXPECT_EQ("08002", state(dbc, &message));
    EXPECT_EQ("Connection name is use", message);
}

TEST_F(DriverConnectTest, DisconnectEndsAnUnfinishedBrowse)
{
    // Starts a browse that stays unfinished.
    EXPECT_EQ(SQL_NEED_DATA, browse(dbc, "DSN=QvNoPort").code);
    // The same data source again adds nothing.
    const Answer same = browse(dbc, "DSN=QvNoPort");
    EXPECT_EQ(SQL_NEED_DATA, same.code);
    EXPECT_EQ("", same.out);
    // Another data source also leaves the browse unfinished.
    EXPECT_EQ(SQL_NEED_DATA, browse(dbc, "DSN=QvLong").code);
    // SQLDisconnect ends the unfinished browse with SQL_SUCCESS; after that the handle counts as
    // not connected, so a second call fails with 08003.
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(dbc));
    EXPECT_EQ(SQL_ERROR, SQLDisconnect(dbc));
    EXPECT_EQ("08003", state(dbc));
}

// Runs after the connecting tests when the tests share a process, and does
// its own work when alone: no pass phrase, plain or scrambled, in the trace.
TEST_F(DriverConnectTest, TraceShowsNoPassPhrase)
{
    // Browse first, so the trace gets an out string with pass phrase keys; then finish it with a
    // plain PWD, an unknown PASSWORD and a FILEDSN, which browse skips.
    const Answer request = browse(dbc, "DSN=QvNoPort");
    ASSERT_EQ(SQL_NEED_DATA, request.code);
    const std::string pass = valueOf(request.out, "*ZEV_OSPASSWORD");
    ASSERT_EQ(SQL_SUCCESS,
              browse(dbc, "ZEV_PORT=0;PWD=pwd4711;PASSWORD=UnknownKey4711;FILEDSN=/x.dsn;"
                          "*ZEV_OSPASSWORD=" + pass).code);
    SQLDisconnect(dbc);
    // A driver connect with a plain PWD adds one more pass phrase for the trace to hide.
    ASSERT_EQ(SQL_SUCCESS, driverConnect(dbc, "DSN=QvLong;PWD=pwd4711").code);

    const std::string trace = readFile(tracePath);
    // An unknown key's value is masked as "****", while FILEDSN's path shows as it is.
    EXPECT_TRUE(contains(trace, "Ignore connection property PASSWORD with value ****")) << trace;
    EXPECT_TRUE(contains(trace, "Ignore connection property FILEDSN with value /x.dsn")) << trace;
    // Pass phrase items in a traced out string show "****".
    EXPECT_TRUE(contains(trace, "Out ConnectionString=ZEV_HOSTNAME=localhost;*UID=?;*PWD=****;"))
        << trace;
    EXPECT_TRUE(contains(trace, "*ZEV_OSPASSWORD=****")) << trace;
    // None of the plain pass phrases, the unknown key's value or the scrambled form from the
    // request may appear anywhere in the trace.
    for (const std::string &secret : {longPass, std::string("pwd4711"), std::string("UnknownKey4711"), pass})
        EXPECT_FALSE(contains(trace, secret)) << secret;
}

}  // namespace
