// The nineteen texts a connection keeps, named by their connection-string
// keys, and the attribute string built from them for the database client.
#pragma once

#include "JString.h"

struct ConnectionValues {
    JString DSN;
    JString DRIVER;
    JString FILEDSN;
    JString SAVEFILE;  // keys SAVEDSN and SAVEFILE
    JString UID;
    JString PWD;
    JString ZEV_HOSTNAME;
    JString ZEV;
    JString ZEV_PROTOCOL;
    JString ZEV_PORT;
    JString ZEV_OSUSER;
    JString ZEV_OSPASSWORD;
    JString KEY_STORE;
    JString KEY_STORE_PASSPHRASE;
    JString TRUST_STORE;
    JString TRUST_STORE_PASSPHRASE;
    JString ZEV_IDENTITY2;
    JString ZEV_TENANT;
    JString PROPERTIES;
};

// A connection-string key and the value it names.
struct ConnectionKey {
    const char16_t *name;
    JString ConnectionValues::*field;
    bool passPhrase;  // stored scrambled, never traced
};

// Every key, SAVEDSN and SAVEFILE both naming the SAVEFILE value.
extern const ConnectionKey connectionKeys[];
extern const int connectionKeyCount;

// The key of that name (letter case ignored), or null.
const ConnectionKey *findConnectionKey(const char16_t *name);

// True for PWD, ZEV_OSPASSWORD, KEY_STORE_PASSPHRASE and TRUST_STORE_PASSPHRASE.
bool isPassPhraseKey(const char16_t *name);

// The attribute string handed to ODBC_Connection.create: empty without a
// host; otherwise the server pairs, the group of the login protocol, then
// ';' and PROPERTIES as given. A value holding ';' would add keys of its own,
// so it is refused with an OdbcError (08001) naming its key.
JString buildAttributeString(const ConnectionValues &values);
