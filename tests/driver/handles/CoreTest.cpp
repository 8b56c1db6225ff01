// The driver's handle classes without a Driver Manager and without a
// database: text output, string arguments, the attribute string, and the
// attributes and children of environments and connections.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <memory>
#include <string>

#include "connect/ConnectionValues.h"
#include "handles/OdbcConnection.h"
#include "handles/OdbcDesc.h"
#include "handles/OdbcEnv.h"
#include "handles/OdbcObject.h"
#include "handles/OdbcStatement.h"
#include "TestText.h"

namespace {

// A plain OdbcObject with nothing added, so the tests get a handle of their own to call the
// inherited text helpers on and to read its diagnostic records.
struct Handle : OdbcObject {};

// Returns the SQLSTATE of the record at index, or "(none)" when the handle has fewer records. The
// tests compare with "(none)" to check that a call recorded nothing.
std::string stateOf(const OdbcObject &handle, size_t index = 0)
{
    if (index >= handle.records().size())
        return "(none)";
    return narrow(handle.records()[index].sqlState.getString());
}

// --- text out in characters --------------------------------------------------

struct ReturnStringCase {
    const char *text;
    SQLINTEGER bufferLength;  // characters; -1: null buffer
    SQLRETURN code;
    // The buffer read back afterwards. "untouched" means returnString wrote nothing into it.
    const char *written;
    SQLINTEGER length;
    // Whether the first diagnostic record must be 01004 rather than absent.
    bool truncationRecord;
};

class ReturnString : public ::testing::TestWithParam<ReturnStringCase> {};

// Each case starts from a buffer holding "untouched" and a length of -7, so a buffer or length the
// call leaves alone shows up in the comparison.
TEST_P(ReturnString, CopiesAndReportsTruncation)
{
    const auto &c = GetParam();
    Handle handle;
    SQLWCHAR buffer[32];
    setText(buffer, "untouched");
    SQLINTEGER length = -7;
    std::u16string text = wideText(c.text);
    // A negative bufferLength in the table stands for a null buffer. The -1 itself is also passed
    // on as the buffer length.
    SQLRETURN code = handle.returnString(c.bufferLength < 0 ? nullptr : buffer, c.bufferLength,
                                         &length, text.c_str());
    EXPECT_EQ(c.code, code);
    EXPECT_EQ(c.written, narrow(buffer));
    EXPECT_EQ(c.length, length);
    EXPECT_EQ(c.truncationRecord ? "01004" : "(none)", stateOf(handle));
}

// "abcdef" is 6 characters, so 7 holds it and its terminator. With 6, five characters and a
// terminator are written, and the length reported is the 5 copied, not the full 6. A zero-length
// buffer copies nothing and reports 0. A null buffer succeeds, reports the full 6 and records
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReturnString,
    ::testing::Values(ReturnStringCase{"abcdef", 7, SQL_SUCCESS, "abcdef", 6, false},
                      ReturnStringCase{"abcdef", 32, SQL_SUCCESS, "abcdef", 6, false},
                      ReturnStringCase{"abcdef", 6, SQL_SUCCESS_WITH_INFO, "abcde", 5, true},
                      ReturnStringCase{"abcdef", 2, SQL_SUCCESS_WITH_INFO, "a", 1, true},
                      ReturnStringCase{"abcdef", 1, SQL_SUCCESS_WITH_INFO, "", 0, true},
                      ReturnStringCase{"abcdef", 0, SQL_SUCCESS_WITH_INFO, "untouched", 0, true},
                      ReturnStringCase{"abcdef", -1, SQL_SUCCESS, "untouched", 6, false},
                      ReturnStringCase{"", 1, SQL_SUCCESS, "", 0, false}));

// With no buffer, the SQLSMALLINT length of a 40000-character text stops at 32766 instead of
// wrapping. With a 4-character buffer, 3 characters and a terminator are written and 3 is
// reported.
TEST(ReturnStringShort, LengthStopsAt32766)
{
    Handle handle;
    std::u16string text(40000, u'x');
    SQLSMALLINT length = 0;
    SQLWCHAR buffer[4];
    handle.returnStringShort(nullptr, 4, &length, text.c_str());
    EXPECT_EQ(32766, length);
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, handle.returnStringShort(buffer, 4, &length, text.c_str()));
    EXPECT_EQ(3, length);
}

// --- text out in bytes -------------------------------------------------------

struct CopyBytesCase {
    SQLLEN bufferLength;  // bytes; -1: null buffer
    // What copyStringBytes returns: true whenever the whole text was not copied, a null buffer
    // included.
    bool truncated;
    const char *written;
};

class CopyStringBytes : public ::testing::TestWithParam<CopyBytesCase> {};

// u"abcdef" is 6 UTF-16 characters, 12 bytes, and 14 bytes hold it with its terminator. Only whole
// characters are copied: 12 and 13 bytes both give five characters plus a terminator, and 3 bytes
// give only a terminator.
TEST_P(CopyStringBytes, ClearsCopiesWholeCharactersAndReportsTheFullLength)
{
    const auto &c = GetParam();
    Handle handle;
    SQLWCHAR buffer[16];
    setText(buffer, "untouched");
    SQLSMALLINT length = 0;
    bool truncated = handle.copyStringBytes(u"abcdef", c.bufferLength < 0 ? nullptr : buffer,
                                            c.bufferLength, &length);
    EXPECT_EQ(c.truncated, truncated);
    EXPECT_EQ(c.written, narrow(buffer));
    // The full length in bytes (6 × 2) is reported whatever the buffer, the null one included.
    EXPECT_EQ(12, length);
    // A null buffer is the caller's choice and records nothing.
    bool cut = c.truncated && c.bufferLength >= 0;
    EXPECT_EQ(cut ? "01004" : "(none)", stateOf(handle));
}

// The last case passes a null buffer with length -1. It counts as truncated but, as the test body
// checks, records no 01004.
INSTANTIATE_TEST_SUITE_P(Cases, CopyStringBytes,
                         ::testing::Values(CopyBytesCase{14, false, "abcdef"},
                                           CopyBytesCase{32, false, "abcdef"},
                                           CopyBytesCase{12, true, "abcde"},
                                           CopyBytesCase{13, true, "abcde"},
                                           CopyBytesCase{3, true, ""},
                                           CopyBytesCase{-1, true, "untouched"}));

// --- counted string arguments --------------------------------------------------

TEST(ScratchArea, TerminatesCountedTextsWithinItsRoom)
{
    // Eight characters of room, shared by every counted argument the area copies in turn.
    char16_t room[8];
    ScratchArea area(room, 8);
    WideArg text("abcdefgh");
    // A null text gives back the fallback, whatever length comes with it.
    EXPECT_EQ(u"fallback", std::u16string(area.stringArgument(nullptr, 3, u"fallback")));
    // With SQL_NTS the caller's own pointer comes back and none of the room is used.
    EXPECT_EQ(text.get(), (const SQLWCHAR *)area.stringArgument(text.get(), SQL_NTS, u""));
    // A counted text is copied into the room and terminated: 3 characters take 4 of the 8.
    EXPECT_EQ(u"abc", std::u16string(area.stringArgument(text.get(), 3, u"")));
    EXPECT_EQ(u"ab", std::u16string(area.stringArgument(text.get(), 2, u"")));
    // Two texts took 3 + 1 and 2 + 1 of the 8 characters: a third of 2 no longer fits.
    EXPECT_THROW(area.stringArgument(text.get(), 2, u""), OdbcError);
    // A zero length still yields an empty text after the refused request.
    EXPECT_EQ(u"", std::u16string(area.stringArgument(text.get(), 0, u"")));
}

TEST(ScratchArea, NegativeLengthOtherThanNtsIsRefused)
{
    char16_t room[8];
    ScratchArea area(room, 8);
    WideArg text("abc");
    // Every negative length other than SQL_NTS (-3) is refused with HY090. -2 and -4 sit on either
    // side of it.
    for (SQLLEN length : {-1, -2, -4, -100}) {
        try {
            area.stringArgument(text.get(), length, u"");
            ADD_FAILURE() << "accepted length " << length;
        } catch (const OdbcError &error) {
            EXPECT_EQ("HY090", narrow(error.state));
        }
    }
}

// A null text counts 0 whatever length is given. SQL_NTS counts up to the terminator, and a
// non-negative count is taken as it stands.
TEST(StringArgumentLength, CountsTheText)
{
    WideArg text("abcd");
    EXPECT_EQ(0, stringArgumentLength(nullptr, 3));
    EXPECT_EQ(4, stringArgumentLength(text.get(), SQL_NTS));
    EXPECT_EQ(2, stringArgumentLength(text.get(), 2));
}

// --- the attribute string for the database client ------------------------------

struct AttributeCase {
    const char *name;
    ConnectionValues values;
    const char16_t *expected;
};

// Gives every connection value its own recognisable text, so the built string shows which keys a
// protocol sends. Only the protocol and the extra properties vary between cases.
ConnectionValues server(const char16_t *protocol, const char16_t *properties)
{
    ConnectionValues v;
    v.ZEV_PROTOCOL = protocol;
    v.ZEV_PORT = u"3300";
    v.ZEV_HOSTNAME = u"erp1";
    v.ZEV = u"prod";
    v.ZEV_OSUSER = u"os";
    v.ZEV_OSPASSWORD = u"ospw";
    v.KEY_STORE = u"ks";
    v.KEY_STORE_PASSPHRASE = u"kspw";
    v.TRUST_STORE = u"ts";
    v.TRUST_STORE_PASSPHRASE = u"tspw";
    v.ZEV_IDENTITY2 = u"id2";
    v.ZEV_TENANT = u"t1";
    v.PROPERTIES = properties;
    v.UID = u"user";
    v.PWD = u"secret";
    v.DSN = u"dsn";
    return v;
}

// The login values with an empty host name.
ConnectionValues noHost()
{
    ConnectionValues v = server(u"TovoLogin", u"a=b");
    v.ZEV_HOSTNAME = u"";
    return v;
}

class AttributeString : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(AttributeString, Built)
{
    EXPECT_EQ(GetParam().expected,
              std::u16string(buildAttributeString(GetParam().values).getString()));
}

// An empty host name gives an empty string. TovoLogin sends the four common keys plus the OS user
// and password. TovoLoginSSL sends the stores, identity and tenant instead. Protocol names match
// case-sensitively, so "tovologin" sends only the common keys. Properties follow the last key's
// semicolon without one of their own. UID, PWD and DSN appear in no string.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttributeString,
    ::testing::Values(
        AttributeCase{"NoHost", noHost(), u""},
        AttributeCase{"Login", server(u"TovoLogin", u""),
                      u"ZEV_PROTOCOL=TovoLogin;ZEV_PORT=3300;ZEV_HOSTNAME=erp1;ZEV=prod;"
                      u"ZEV_OSUSER=os;ZEV_OSPASSWORD=ospw;"},
        AttributeCase{"LoginSsl", server(u"TovoLoginSSL", u"x=1;y=2"),
                      u"ZEV_PROTOCOL=TovoLoginSSL;ZEV_PORT=3300;ZEV_HOSTNAME=erp1;ZEV=prod;"
                      u"KEY_STORE=ks;KEY_STORE_PASSPHRASE=kspw;TRUST_STORE=ts;"
                      u"TRUST_STORE_PASSPHRASE=tspw;ZEV_IDENTITY2=id2;ZEV_TENANT=t1;x=1;y=2"},
        AttributeCase{"ProtocolCaseCounts", server(u"tovologin", u"p=q"),
                      u"ZEV_PROTOCOL=tovologin;ZEV_PORT=3300;ZEV_HOSTNAME=erp1;ZEV=prod;p=q"},
        AttributeCase{"EmptyValues", server(u"", u""),
                      u"ZEV_PROTOCOL=;ZEV_PORT=3300;ZEV_HOSTNAME=erp1;ZEV=prod;"}),
    [](const auto &info) { return std::string(info.param.name); });

// Each of three fields that TovoLogin sends gets a value whose semicolon would start a second key.
// The build must throw 08001 with a message that names the field's key but not the text that
// follows the semicolon.
TEST(AttributeString, ValueWithSemicolonIsRefusedNamingItsKey)
{
    struct {
        // Pointer to the ConnectionValues member that the case overwrites.
        JString ConnectionValues::*field;
        const char *key;
    } cases[] = {{&ConnectionValues::ZEV_HOSTNAME, "ZEV_HOSTNAME"},
                 {&ConnectionValues::ZEV, "ZEV"},
                 {&ConnectionValues::ZEV_OSPASSWORD, "ZEV_OSPASSWORD"}};
    for (auto &c : cases) {
        ConnectionValues v = server(u"TovoLogin", u"");
        v.*c.field = u"x;ZEV_OSUSER=admin";
        try {
            buildAttributeString(v);
            ADD_FAILURE() << c.key << " accepted";
        } catch (const OdbcError &error) {
            EXPECT_EQ("08001", narrow(error.state));
            std::string message = narrow(error.message.getString());
            EXPECT_NE(std::string::npos, message.find(c.key)) << message;
            // The injected key's value "admin" must not be echoed into the message.
            EXPECT_EQ(std::string::npos, message.find("admin")) << message;
        }
    }
    // Values of the other protocol's group are not sent, so they cannot inject.
    ConnectionValues v = server(u"TovoLogin", u"");
    v.KEY_STORE = u"a;b";
    EXPECT_NO_THROW(buildAttributeString(v));
}

// "pwd" counts as a pass phrase just as "PWD" does. SAVEDSN and SAVEFILE lead to the same field,
// and a trailing blank makes a key unknown.
TEST(ConnectionKeys, PassPhrasesAndLookup)
{
    for (const char16_t *key : {u"PWD", u"pwd", u"ZEV_OSPASSWORD", u"KEY_STORE_PASSPHRASE",
                                u"TRUST_STORE_PASSPHRASE"})
        EXPECT_TRUE(isPassPhraseKey(key)) << narrow(key);
    for (const char16_t *key : {u"UID", u"KEY_STORE", u"PROPERTIES", u"NOSUCHKEY"})
        EXPECT_FALSE(isPassPhraseKey(key)) << narrow(key);
    EXPECT_EQ(findConnectionKey(u"SAVEDSN")->field, findConnectionKey(u"SAVEFILE")->field);
    EXPECT_EQ(nullptr, findConnectionKey(u"DSN "));
}

// --- environment ----------------------------------------------------------------

TEST(Environment, Attributes)
{
    // A new environment reports ODBC 3 with a 4-byte length, and output NTS as true. NTS can be
    // set to true but not to false, and pooling can be neither set nor read; each refusal records
    // HYC00.
    OdbcEnv env;
    SQLINTEGER value = 0, length = 0;
    EXPECT_EQ(SQL_SUCCESS, env.sqlGetEnvAttr(SQL_ATTR_ODBC_VERSION, &value, 0, &length));
    EXPECT_EQ(SQL_OV_ODBC3, value);
    EXPECT_EQ(4, length);
    EXPECT_EQ(SQL_SUCCESS, env.sqlGetEnvAttr(SQL_ATTR_OUTPUT_NTS, &value, 0, nullptr));
    EXPECT_EQ(SQL_TRUE, value);

    // The value travels in the pointer argument: 1 is SQL_TRUE.
    EXPECT_EQ(SQL_SUCCESS, env.sqlSetEnvAttr(SQL_ATTR_OUTPUT_NTS, (SQLPOINTER)1, 0));
    EXPECT_EQ(SQL_ERROR, env.sqlSetEnvAttr(SQL_ATTR_OUTPUT_NTS, (SQLPOINTER)0, 0));
    EXPECT_EQ("HYC00", stateOf(env));
    EXPECT_EQ(SQL_ERROR, env.sqlSetEnvAttr(SQL_ATTR_CONNECTION_POOLING, (SQLPOINTER)0, 0));
    EXPECT_EQ("HYC00", stateOf(env));
    EXPECT_EQ(SQL_ERROR, env.sqlGetEnvAttr(SQL_ATTR_CONNECTION_POOLING, &value, 0, nullptr));
    EXPECT_EQ("HYC00", stateOf(env));
}

// The version reads back as set: the Driver Manager compares it with what
// the application declared.
TEST(Environment, OdbcVersionReadsBackAsSetAndOnlyKnownVersionsAreTaken)
{
    OdbcEnv env;
    // Each accepted version reads back through the attribute and through getOdbcVersion.
    // SQL_OV_ODBC3 comes last, so it is the one in force afterwards.
    for (SQLINTEGER version : {SQL_OV_ODBC2, SQL_OV_ODBC3_80, SQL_OV_ODBC3}) {
        EXPECT_EQ(SQL_SUCCESS,
                  env.sqlSetEnvAttr(SQL_ATTR_ODBC_VERSION, (SQLPOINTER)(intptr_t)version, 0));
        SQLINTEGER value = 0;
        EXPECT_EQ(SQL_SUCCESS, env.sqlGetEnvAttr(SQL_ATTR_ODBC_VERSION, &value, 0, nullptr));
        EXPECT_EQ(version, value);
        EXPECT_EQ(version, env.getOdbcVersion());
    }
    // Any other value fails with HY024 and leaves the version set by the first loop, SQL_OV_ODBC3.
    for (SQLINTEGER version : {0, 1, 4, 300, -1}) {
        EXPECT_EQ(SQL_ERROR,
                  env.sqlSetEnvAttr(SQL_ATTR_ODBC_VERSION, (SQLPOINTER)(intptr_t)version, 0))
            << version;
        EXPECT_EQ("HY024", stateOf(env));
        EXPECT_EQ(SQL_OV_ODBC3, env.getOdbcVersion());
    }
}

TEST(Environment, ChildrenAreConnectionsOnly)
{
    OdbcEnv env;
    // Starts non-null, so that the failed allocation setting it to null is visible.
    SQLHANDLE out = &env;
    EXPECT_EQ(SQL_ERROR, env.allocHandle(SQL_HANDLE_STMT, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ("HY000", stateOf(env));
    // A null output pointer is caught as HY009 before any child is made.
    EXPECT_EQ(SQL_ERROR, env.allocHandle(SQL_HANDLE_DBC, nullptr));
    EXPECT_EQ("HY009", stateOf(env));
}

// Every statement is committed as it runs: ending a transaction has nothing
// to do and succeeds, on the environment and on each connection.
TEST(Environment, EndTranSucceedsWithAndWithoutConnections)
{
    OdbcEnv env;
    EXPECT_EQ(SQL_SUCCESS, env.sqlEndTran(SQL_COMMIT));
    SQLHANDLE first = nullptr, second = nullptr;
    // Two connections, so the environment-level end covers more than one child.
    ASSERT_EQ(SQL_SUCCESS, env.allocHandle(SQL_HANDLE_DBC, &first));
    ASSERT_EQ(SQL_SUCCESS, env.allocHandle(SQL_HANDLE_DBC, &second));
    for (SQLSMALLINT completion : {SQL_COMMIT, SQL_ROLLBACK})
        EXPECT_EQ(SQL_SUCCESS, env.sqlEndTran(completion));
    EXPECT_TRUE(env.records().empty());
    for (SQLHANDLE h : {first, second}) {
        // The handle allocHandle gives out is the OdbcConnection itself, and the test deletes it.
        auto *connection = static_cast<OdbcConnection *>(h);
        EXPECT_EQ(SQL_SUCCESS, connection->sqlEndTran(SQL_ROLLBACK));
        EXPECT_TRUE(connection->records().empty());
        delete connection;
    }
}

// --- connection ------------------------------------------------------------------

class ConnectionTest : public ::testing::Test {
protected:
    OdbcEnv env;
    // Declared after env, so env is constructed first and destroyed after the connection that
    // points to it.
    OdbcConnection connection{&env};
};

// Autocommit is fixed on. Any other value returns 01S02 and still reads back as on. The login
// timeout is stored as the connection timeout and cannot be read under its own name. Unknown
// attributes are accepted without a record.
TEST_F(ConnectionTest, AttributesAsStored)
{
    SQLUINTEGER number = 99;
    SQLULEN wide = 99;
    // Autocommit stays on; asking for anything else says so with 01S02.
    for (SQLULEN value : {SQL_AUTOCOMMIT_OFF, (SQLULEN)5}) {
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO,
                  connection.sqlSetConnectAttr(SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)value, 0));
        EXPECT_EQ("01S02", stateOf(connection));
        EXPECT_EQ(SQL_SUCCESS,
                  connection.sqlGetConnectAttr(SQL_ATTR_AUTOCOMMIT, &number, 0, nullptr));
        EXPECT_EQ(SQL_AUTOCOMMIT_ON, number);
    }
    EXPECT_EQ(SQL_SUCCESS,
              connection.sqlSetConnectAttr(SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0));

    // The 30 set here reads back below through SQL_ATTR_CONNECTION_TIMEOUT.
    connection.sqlSetConnectAttr(SQL_ATTR_LOGIN_TIMEOUT, (SQLPOINTER)30, 0);
    EXPECT_EQ(SQL_ERROR, connection.sqlGetConnectAttr(SQL_ATTR_LOGIN_TIMEOUT, &number, 0, nullptr));
    EXPECT_EQ("HYC00", stateOf(connection));
    EXPECT_EQ(SQL_SUCCESS,
              connection.sqlGetConnectAttr(SQL_ATTR_CONNECTION_TIMEOUT, &number, 0, nullptr));
    EXPECT_EQ(30u, number);

    // Pointer-sized attributes are written whole.
    std::memset(&wide, 0xff, sizeof wide);
    // Read into a full SQLULEN filled with 0xff bytes: any byte the driver does not write would
    // keep 0xff.
    connection.sqlSetConnectAttr(SQL_ATTR_ODBC_CURSORS, (SQLPOINTER)SQL_CUR_USE_DRIVER, 0);
    EXPECT_EQ(SQL_SUCCESS, connection.sqlGetConnectAttr(SQL_ATTR_ODBC_CURSORS, &wide, 0, nullptr));
    EXPECT_EQ((SQLULEN)SQL_CUR_USE_DRIVER, wide);

    SQLINTEGER length = 0;
    // 2 is SQL_TXN_READ_COMMITTED, reported as a 4-byte value.
    EXPECT_EQ(SQL_SUCCESS, connection.sqlGetConnectAttr(SQL_ATTR_TXN_ISOLATION, &number, 0, &length));
    EXPECT_EQ(2u, number);
    EXPECT_EQ(4, length);
    connection.sqlGetConnectAttr(SQL_ATTR_AUTO_IPD, &number, 0, nullptr);
    EXPECT_EQ(1u, number);
    // 0 is SQL_CD_FALSE: the connection is not reported dead.
    connection.sqlGetConnectAttr(SQL_ATTR_CONNECTION_DEAD, &number, 0, nullptr);
    EXPECT_EQ(0u, number);

    // 12345 is no known attribute, yet setting it succeeds and records nothing.
    EXPECT_EQ(SQL_SUCCESS, connection.sqlSetConnectAttr(12345, (SQLPOINTER)1, 0));
    EXPECT_TRUE(connection.records().empty());
}

TEST_F(ConnectionTest, CurrentCatalogIsEmptyAndStaysInItsBuffer)
{
    SQLWCHAR buffer[4];
    setText(buffer, "xyz");
    SQLINTEGER length = -1;
    EXPECT_EQ(SQL_SUCCESS, connection.sqlGetConnectAttr(SQL_ATTR_CURRENT_CATALOG, buffer,
                                                        sizeof buffer, &length));
    EXPECT_EQ("", narrow(buffer));
    EXPECT_EQ(0, length);
    // One byte has no room for a wide terminator: nothing is written.
    setText(buffer, "xyz");
    connection.sqlGetConnectAttr(SQL_ATTR_CURRENT_CATALOG, buffer, 1, &length);
    EXPECT_EQ("xyz", narrow(buffer));
}

// SQLNativeSql hands the text back as the driver sends it, unchanged: its
// length is the whole text's, and a buffer too small holds a terminated
// beginning with 01004.
TEST_F(ConnectionTest, NativeSqlIsTheTextAsGiven)
{
    struct Case {
        const char *name;
        const char *text;  // null: no text
        // Passed as given: SQL_NTS, a count, or a negative length.
        SQLINTEGER textLength;
        SQLINTEGER bufferLength;  // characters; -100: no buffer
        SQLRETURN answer;
        const char *state;     // of the first record
        const char *written;   // the buffer afterwards
        SQLINTEGER length;     // the length output, -1: left alone
    } cases[] = {
        {"a terminated text", "{call f(?)} -- as written", SQL_NTS, 64, SQL_SUCCESS, "(none)",
         "{call f(?)} -- as written", 25},
        {"a counted text", "select 1 from t", 8, 64, SQL_SUCCESS, "(none)", "select 1", 8},
        {"a buffer with room for the terminator", "select 1", SQL_NTS, 9, SQL_SUCCESS, "(none)",
         "select 1", 8},
        {"a buffer one character short", "select 1", SQL_NTS, 8, SQL_SUCCESS_WITH_INFO, "01004",
         "select ", 8},
        {"a buffer of no characters", "select 1", SQL_NTS, 0, SQL_SUCCESS_WITH_INFO, "01004",
         "untouched", 8},
        {"no buffer, the length alone", "select 1", SQL_NTS, -100, SQL_SUCCESS, "(none)", "untouched", 8},
        {"an empty text", "", SQL_NTS, 64, SQL_SUCCESS, "(none)", "", 0},
        {"no text", nullptr, SQL_NTS, 64, SQL_ERROR, "HY009", "untouched", -1},
        {"a negative text length", "select 1", -2, 64, SQL_ERROR, "HY090", "untouched", -1},
        {"a negative buffer length", "select 1", SQL_NTS, -1, SQL_ERROR, "HY090", "untouched", -1},
    };
    // "select 1" is 8 characters. A buffer of 8 holds "select " and a terminator while the length
    // still says 8, the whole text's. Error cases leave both the buffer and the -1 length
    // untouched.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A null text in the table becomes a null argument. Otherwise WideArg supplies the wide
        // copy.
        std::unique_ptr<WideArg> text(c.text ? new WideArg(c.text) : nullptr);
        SQLWCHAR out[64];
        setText(out, "untouched");
        SQLINTEGER length = -1;
        EXPECT_EQ(c.answer,
                  connection.sqlNativeSql(text ? text->get() : nullptr, c.textLength,
                                          c.bufferLength == -100 ? nullptr : out,
                                          c.bufferLength == -100 ? 0 : c.bufferLength, &length));
        EXPECT_EQ(c.state, stateOf(connection));
        EXPECT_EQ(c.written, narrow(out));
        EXPECT_EQ(c.length, length);
    }
    // One buffer for both texts.
    SQLWCHAR both[16];
    setText(both, "select 2");
    SQLINTEGER length = 0;
    // Input and output are the same array: copying the 8-character text onto itself must leave it
    // intact.
    EXPECT_EQ(SQL_SUCCESS, connection.sqlNativeSql(both, SQL_NTS, both, 16, &length));
    EXPECT_EQ("select 2", narrow(both));
    EXPECT_EQ(8, length);
}

TEST_F(ConnectionTest, DisconnectWithoutConnection)
{
    // Without a connection and with browseLevel 0, disconnect fails with 08003.
    EXPECT_EQ(SQL_ERROR, connection.sqlDisconnect());
    EXPECT_EQ("08003", stateOf(connection));
    connection.browseLevel = 1;
    // With browseLevel at 1 the same call succeeds and returns browseLevel to 0.
    EXPECT_EQ(SQL_SUCCESS, connection.sqlDisconnect());
    EXPECT_EQ(0, connection.browseLevel);
}

TEST_F(ConnectionTest, ConnectRefusesAnOverlongCountedArgument)
{
    std::string longName(3000, 'd');
    WideArg dsn(longName);
    // A counted DSN of 3000 characters is refused with HY090, and the connection stays
    // unconnected.
    EXPECT_EQ(SQL_ERROR, connection.sqlConnect(dsn.get(), 3000, nullptr, 0, nullptr, 0));
    EXPECT_EQ("HY090", stateOf(connection));
    EXPECT_FALSE(connection.isConnected());
}

TEST_F(ConnectionTest, StatementsAreNumberedInOrderAndOwnedByTheConnection)
{
    SQLHANDLE handles[3];
    for (SQLHANDLE &h : handles)
        ASSERT_EQ(SQL_SUCCESS, connection.allocHandle(SQL_HANDLE_STMT, &h));
    // The statement handle is the OdbcStatement itself, deleted directly here while its siblings
    // stay with the connection.
    delete static_cast<OdbcStatement *>(handles[1]);
    SQLHANDLE fourth;
    connection.allocHandle(SQL_HANDLE_STMT, &fourth);
    // Numbers are not reused: after statement 1 is deleted, the next statement gets 3, not 1.
    EXPECT_EQ(0, static_cast<OdbcStatement *>(handles[0])->number);
    EXPECT_EQ(2, static_cast<OdbcStatement *>(handles[2])->number);
    EXPECT_EQ(3, static_cast<OdbcStatement *>(fourth)->number);

    SQLHANDLE descriptor;
    ASSERT_EQ(SQL_SUCCESS, connection.allocHandle(SQL_HANDLE_DESC, &descriptor));
    // A descriptor allocated on the connection is user-allocated.
    EXPECT_EQ(SQL_DESC_ALLOC_USER, static_cast<OdbcDesc *>(descriptor)->allocType);
    // A connection cannot allocate an environment. The request fails with HY000.
    EXPECT_EQ(SQL_ERROR, connection.allocHandle(SQL_HANDLE_ENV, &descriptor));
    EXPECT_EQ("HY000", stateOf(connection));
    // The rest goes with the connection (a leak checker would see it otherwise).
}

TEST_F(ConnectionTest, StatementOfAnUnconnectedConnectionSaysWhy)
{
    SQLHANDLE h;
    ASSERT_EQ(SQL_SUCCESS, connection.allocHandle(SQL_HANDLE_STMT, &h));
    auto *statement = static_cast<OdbcStatement *>(h);
    WideArg sql("select 1");
    // Executing on a statement whose connection never connected fails with 08003.
    EXPECT_EQ(SQL_ERROR, statement->sqlExecDirect(sql.get(), SQL_NTS));
    EXPECT_EQ("08003", stateOf(*statement));
    // Cancelling keeps what the last call recorded.
    EXPECT_EQ(SQL_SUCCESS, statement->sqlCancel());
    EXPECT_EQ("08003", stateOf(*statement));
}

}  // namespace
