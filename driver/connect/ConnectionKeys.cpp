/*
 * Holds the one table that maps connection-string keys to ConnectionValues fields, and looks keys
 * up with ASCII letters folded to upper case. The first five entries name the source, file and
 * driver. The rest, starting at sourceKeys, must number exactly sourceKeyCount, which the
 * static_assert checks at compile time. Lookup scans the table in order and compares whole names.
 */
#include "connect/ConnectionKeys.h"

// The keys of the data source's own values come last, in the order of
// sourceKeys.
const ConnectionKey connectionKeys[] = {
    {u"DSN", &ConnectionValues::DSN, false},
    {u"FILEDSN", &ConnectionValues::FILEDSN, false},
    {u"SAVEDSN", &ConnectionValues::SAVEFILE, false},
    {u"SAVEFILE", &ConnectionValues::SAVEFILE, false},
    {u"DRIVER", &ConnectionValues::DRIVER, false},
    {u"UID", &ConnectionValues::UID, false},
    {u"PWD", &ConnectionValues::PWD, true},
    {u"ZEV_HOSTNAME", &ConnectionValues::ZEV_HOSTNAME, false},
    {u"ZEV", &ConnectionValues::ZEV, false},
    {u"ZEV_PROTOCOL", &ConnectionValues::ZEV_PROTOCOL, false},
    {u"ZEV_PORT", &ConnectionValues::ZEV_PORT, false},
    {u"ZEV_OSUSER", &ConnectionValues::ZEV_OSUSER, false},
    {u"ZEV_OSPASSWORD", &ConnectionValues::ZEV_OSPASSWORD, true},
    {u"KEY_STORE", &ConnectionValues::KEY_STORE, false},
    {u"KEY_STORE_PASSPHRASE", &ConnectionValues::KEY_STORE_PASSPHRASE, true},
    {u"TRUST_STORE", &ConnectionValues::TRUST_STORE, false},
    {u"TRUST_STORE_PASSPHRASE", &ConnectionValues::TRUST_STORE_PASSPHRASE, true},
    {u"ZEV_IDENTITY2", &ConnectionValues::ZEV_IDENTITY2, false},
    {u"ZEV_TENANT", &ConnectionValues::ZEV_TENANT, false},
    {u"PROPERTIES", &ConnectionValues::PROPERTIES, false},
};
const std::size_t connectionKeyCount = sizeof connectionKeys / sizeof connectionKeys[0];
// Skips DSN, FILEDSN, SAVEDSN, SAVEFILE and DRIVER, so the list starts at UID.
const ConnectionKey *const sourceKeys = connectionKeys + 5;
static_assert(sizeof connectionKeys / sizeof connectionKeys[0] == 5 + sourceKeyCount);

namespace {

char16_t folded(char16_t c)
{
    // Only a to z are folded, e.g. 'a' (97) becomes 'A' (65); other characters compare unchanged.
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
}

}  // namespace

const ConnectionKey *findConnectionKey(const char16_t *name, std::size_t length)
{
    // The table's names are upper case.
    for (const ConnectionKey &key : connectionKeys) {
        std::size_t i = 0;
        while (i < length && key.name[i] && folded(name[i]) == key.name[i])
            ++i;
        // Both must end together: "zev" with length 3 matches "ZEV", but against "ZEV_PORT"
        // key.name[3] is '_', so that entry is rejected.
        if (i == length && !key.name[i])
            return &key;
    }
    return nullptr;
}

const ConnectionKey *findConnectionKey(const char16_t *name)
{
    std::size_t length = 0;
    while (name[length])
        ++length;
    return findConnectionKey(name, length);
}

bool isPassPhraseKey(const char16_t *name)
{
    const ConnectionKey *key = findConnectionKey(name);
    // A name that is not in the table gives false.
    return key && key->passPhrase;
}
