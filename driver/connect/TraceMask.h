// What the trace may show of connection values: pass phrases, and values
// of keys the driver does not know (a misspelt pass phrase), are masked.
#pragma once

#include "support/JString.h"

// The text to trace for the value of a connection-string key: "****" for a
// pass phrase (PWD, ZEV_OSPASSWORD, KEY_STORE_PASSPHRASE,
// TRUST_STORE_PASSPHRASE) and for a key the driver does not know (it may be
// a misspelt pass phrase), the value itself otherwise. Keys are compared
// without regard to case.
const char16_t *traceableValue(const char16_t *key, const char16_t *value);

// A list of KEY=value items separated by ';', line feed or carriage return
// (connection strings, browse strings, attribute lists) with every value
// replaced as traceableValue says. The key is what stands before the first
// '=', without leading blanks and '*' and without a ":label" part; an item
// without '=' is kept as it is.
JString traceablePairs(const char16_t *pairs);

// The PROPERTIES value, which hands the database client pairs of its own
// (a database URL can carry its password): the same list with every value
// replaced by "****", keys shown.
JString traceableProperties(const char16_t *properties);
