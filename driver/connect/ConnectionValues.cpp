/*
 * Turns a connection's values into the attribute string the database client reads: the server
 * pairs, then the login protocol's group, each through appendPair, then PROPERTIES unchecked. A
 * value holding ';' throws, so no string comes back.
 */
#include "connect/ConnectionValues.h"

#include "diag/Diagnostics.h"

namespace {

// Appends ";KEY=value" (or "KEY=value" at the start), refusing a value that
// would end its pair early.
void appendPair(JString &attributes, const char16_t *key, const JString &value)
{
    // The whole value is scanned before anything is appended, so a throw leaves attributes
    // unchanged.
    for (const char16_t *c = value.getString(); *c; ++c) {
        if (*c == u';') {
            JString message;
            message.Format(diag::ValueInjectsKeys.message, key);
            throw OdbcError(diag::ValueInjectsKeys.state, message);
        }
    }
    // An empty value still adds "KEY=", so the four server keys appear in every string built with
    // a host.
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
    if (v.ZEV_HOSTNAME.IsEmpty())
        return attributes;
    appendPair(attributes, u"ZEV_PROTOCOL", v.ZEV_PROTOCOL);
    appendPair(attributes, u"ZEV_PORT", v.ZEV_PORT);
    appendPair(attributes, u"ZEV_HOSTNAME", v.ZEV_HOSTNAME);
    appendPair(attributes, u"ZEV", v.ZEV);
    // Only these two exact protocol names add a group; with any other protocol the string holds
    // the four server pairs and PROPERTIES alone.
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
