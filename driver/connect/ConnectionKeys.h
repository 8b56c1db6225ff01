// The keys of connection strings and data sources, and the nineteen texts a
// connection keeps under them. One table serves reading, writing and tracing.
#pragma once

#include <cstddef>

#include "connect/ServerValues.h"
#include "support/JString.h"

// The server values and those that say which data source and login.
struct ConnectionValues : ServerValues {
    JString DSN;
    JString DRIVER;
    JString FILEDSN;
    JString SAVEFILE;  // keys SAVEDSN and SAVEFILE
    JString UID;
    JString PWD;
};

// The name the driver is registered under.
constexpr const char16_t *registeredDriverName = u"Orvex QV ODBC Driver";

// A connection-string key and the value it names.
struct ConnectionKey {
    const char16_t *name;
    JString ConnectionValues::*field;
    bool passPhrase;  // stored scrambled, never traced
};

// Every key, SAVEDSN and SAVEFILE both naming the SAVEFILE value.
extern const ConnectionKey connectionKeys[];
extern const std::size_t connectionKeyCount;

// The values that a completed connection string carries after DSN and
// DRIVER, and that a file data source keeps, in their order.
// Keys compare whole, so the table's order only serves this list.
extern const ConnectionKey *const sourceKeys;
constexpr std::size_t sourceKeyCount = 15;

// The key named by the first `length` characters of `name` (ASCII letter
// case ignored), or null.
const ConnectionKey *findConnectionKey(const char16_t *name, std::size_t length);
// The same for a terminated name.
const ConnectionKey *findConnectionKey(const char16_t *name);

// True for PWD, ZEV_OSPASSWORD, KEY_STORE_PASSPHRASE and TRUST_STORE_PASSPHRASE.
bool isPassPhraseKey(const char16_t *name);
