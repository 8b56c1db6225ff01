/*
 * Checks the masking applied to connection text before it is traced. traceableValue handles one
 * key and value, traceablePairs handles a list of key=value items, and traceableProperties handles
 * the inner list that PROPERTIES holds. A masked value becomes four asterisks whatever its length.
 * Pass-phrase keys match in any letter case, and keys the table does not know, including empty and
 * null ones, are masked too.
 */
#include "connect/TraceMask.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(TraceMask, ValuesOfConnectionKeys)
{
    struct Case {
        const char16_t *key;
        const char16_t *value;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"PWD", u"secret", u"****"},
        {u"pwd", u"secret", u"****"},
        {u"Zev_OsPassword", u"secret", u"****"},
        {u"KEY_STORE_PASSPHRASE", u"secret", u"****"},
        {u"trust_store_passphrase", u"secret", u"****"},
        {u"PASSWORD", u"secret", u"****"},  // unknown: may be a misspelt pass phrase
        {u"PWD ", u"secret", u"****"},
        {u"", u"secret", u"****"},
        {nullptr, u"secret", u"****"},
        {u"UID", u"demo", u"demo"},
        {u"zev_hostname", u"db.example", u"db.example"},
        {u"KEY_STORE", u"/keys/store.p12", u"/keys/store.p12"},
        {u"PROPERTIES", u"a=b", u"a=b"},
    };
    for (const Case &c : cases) {
        // The result is never null, even when the key is null.
        const char16_t *shown = traceableValue(c.key, c.value);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(std::u16string(shown), c.expected) << (c.key ? std::string(c.key, c.key + 3) : "null");
    }
}

TEST(TraceMask, PairLists)
{
    struct Case {
        const char16_t *text;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"DSN=QvDemo;UID=demo;PWD=secret", u"DSN=QvDemo;UID=demo;PWD=****"},
        {u"DSN=x;ZEV_OSPASSWORD=ABCDEFGHIJKLMNOP;PROPERTIES=k=v", u"DSN=x;ZEV_OSPASSWORD=****;PROPERTIES=k=v"},
        {u"PWD=a=b;UID=c", u"PWD=****;UID=c"},  // '=' inside a pass phrase
        {u"Password=secret;DSN=x", u"Password=****;DSN=x"},
        {u"UID=demo;", u"UID=demo;"},
        {u";;UID=demo", u";;UID=demo"},
        {u"no pairs here", u"no pairs here"},
        {u"DSN=a\nPWD=b\rUID=c", u"DSN=a\nPWD=****\rUID=c"},
        // Browse strings: blanks and '*' before a key, and KEY:label.
        {u"*PWD:Password=?;ZEV_HOSTNAME:Host=?", u"*PWD:Password=****;ZEV_HOSTNAME:Host=?"},
        {u" KEY_STORE_PASSPHRASE=x", u" KEY_STORE_PASSPHRASE=****"},
        {u"", u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(std::u16string(traceablePairs(c.text).getString()), c.expected);
    // A null list gives an empty result.
    EXPECT_TRUE(traceablePairs(nullptr).IsEmpty());
}

TEST(TraceMask, PropertiesShowKeysOnly)
{
    struct Case {
        const char16_t *text;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"url=jdbc:h2:mem:x;password=secret", u"url=****;password=****"},
        {u"user=sa", u"user=****"},  // a known-looking key is masked too
        {u"UID=demo;PWD=x", u"UID=****;PWD=****"},
        {u"k=a=b;flag", u"k=****;flag"},
        {u"", u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(std::u16string(traceableProperties(c.text).getString()), c.expected);
    EXPECT_TRUE(traceableProperties(nullptr).IsEmpty());
}

}  // namespace
