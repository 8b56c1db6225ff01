/*
 * Maps connection-string keys to ConnectionValues fields by a letter-case-ignoring linear search
 * of one table, and builds the attribute string for the client from those fields.
 * buildAttributeString adds each pair through appendPair, which refuses any value containing ';'.
 * It adds only the pairs that belong to the protocol in use.
 */
#include "ConnectionValues.h"

#include "Diagnostics.h"

// The table has twenty entries, two of which (SAVEDSN and SAVEFILE) write the same field; the last
// flag marks the four passphrase keys.
const ConnectionKey connectionKeys[] = {
    {u"DSN", &ConnectionValues::DSN, false},
    {u"FILEDSN", &ConnectionValues::FILEDSN, false},
    {u"SAVEDSN", &ConnectionValues::SAVEFILE, false},
    {u"SAVEFILE", &ConnectionValues::SAVEFILE, false},
    {u"DRIVER", &ConnectionValues::DRIVER, false},
    {u"UID", &ConnectionValues::UID, false},
    {u"PWD", &ConnectionValues::PWD, true},
    {u"ZEV_PROTOCOL", &ConnectionValues::ZEV_PROTOCOL, false},
    {u"ZEV_PORT", &ConnectionValues::ZEV_PORT, false},
    {u"ZEV_HOSTNAME", &ConnectionValues::ZEV_HOSTNAME, false},
    {u"ZEV", &ConnectionValues::ZEV, false},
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
const int connectionKeyCount = sizeof connectionKeys / sizeof connectionKeys[0];

const ConnectionKey *findConnectionKey(const char16_t *name)
{
    for (const ConnectionKey &key : connectionKeys) {
        // The first match in table order wins, and an unknown name gives null.
        if (JString(key.name).equalsNoCase(name))
            return &key;
    }
    return nullptr;
}

bool isPassPhraseKey(const char16_t *name)
{
    const ConnectionKey *key = findConnectionKey(name);
    // An unknown key counts as not being a passphrase.
    return key && key->passPhrase;
}

namespace {

// Appends ";KEY=value" (or "KEY=value" at the start), refusing a value that
// would end its pair early.
void appendPair(JString &attributes, const char16_t *key, const JString &value)
{
    for (const char16_t *c = value.getString(); *c; ++c) {
        if (*c == u';') {
            JString message;
            // The message names only the key, so the value never appears in the error.
            message.Format(diag::ValueInjectsKeys.message, key);
            throw OdbcError(diag::ValueInjectsKeys.state, message);
        }
    }
    if (!attributes.IsEmpty())
        attributes += u";";
    attributes += key;
    attributes += u"=";
    attributes += value;
}

}  // namespace

JString buildAttributeString(const ConnectionValues &v)
{
    JString attributes;
    // Without a host nothing at all is sent, whatever the other fields hold.
    if (v.ZEV_HOSTNAME.IsEmpty())
        return attributes;
    appendPair(attributes, u"ZEV_PROTOCOL", v.ZEV_PROTOCOL);
    appendPair(attributes, u"ZEV_PORT", v.ZEV_PORT);
    appendPair(attributes, u"ZEV_HOSTNAME", v.ZEV_HOSTNAME);
    appendPair(attributes, u"ZEV", v.ZEV);
    // Empty values are still sent as "KEY=". Any protocol other than the two named here sends just
    // the four server pairs.
    if (v.ZEV_PROTOCOL == u"TovoLogin") {
        appendPair(attributes, u"ZEV_OSUSER", v.ZEV_OSUSER);
        appendPair(attributes, u"ZEV_OSPASSWORD", v.ZEV_OSPASSWORD);
    }
    if (v.ZEV_PROTOCOL == u"TovoLoginSSL") {
        appendPair(attributes, u"KEY_STORE", v.KEY_STORE);
        appendPair(attributes, u"KEY_STORE_PASSPHRASE", v.KEY_STORE_PASSPHRASE);
        appendPair(attributes, u"TRUST_STORE", v.TRUST_STORE);
        appendPair(attributes, u"TRUST_STORE_PASSPHRASE", v.TRUST_STORE_PASSPHRASE);
        appendPair(attributes, u"ZEV_IDENTITY2", v.ZEV_IDENTITY2);
        appendPair(attributes, u"ZEV_TENANT", v.ZEV_TENANT);
    }
    // PROPERTIES carries further pairs of its own and goes on as given.
    attributes += u";";
    attributes += v.PROPERTIES;
    return attributes;
}
