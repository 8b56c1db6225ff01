// The driver's two in-string grammars (SQLDriverConnect's connection string
// and SQLBrowseConnect's browse string) and the strings it hands back.
//
// Both grammars read items "KEY=value" separated by ';': a key runs to the
// first '=' or ';', a value from '=' to the next ';'. There is no quoting
// and no trimming: braces have no meaning, and a value may hold '=' but
// never ';'. A counted text ends at a NUL character within its count.
#pragma once

#include <cstddef>

#include "connect/ConnectionKeys.h"
#include "support/JString.h"

// A key or value of an in-string holds at most this many characters; a
// longer value is refused rather than cut (a cut pass phrase or property
// would connect as something else).
constexpr std::size_t maxInStringItem = 339;

// Reads a connection string into the values. Keys are matched without
// regard to case; a value of exactly "(null)" is skipped, as are unknown and
// empty keys; pass phrases follow PassScrambler::plainPassPhrase. A value
// longer than maxInStringItem throws OdbcError (08001) naming its key and
// leaves the values as far as they were read.
void readConnectionString(const char16_t *text, std::size_t length, ConnectionValues &values);

// What one reading of a browse string did.
struct BrowseReading {
    int level = 0;  // 0 nothing new, 1 a new data source or driver, 2 server values
};

// Reads a browse string into the values: blanks and '*' before a key are
// skipped; a DSN or DRIVER that differs from the value held is stored and
// ends the reading at level 1; any other known key (all but FILEDSN,
// SAVEDSN and SAVEFILE) is stored and raises the level to 2. Unknown keys
// are traced with a masked value and skipped. Long values throw as above.
BrowseReading readBrowseString(const char16_t *text, std::size_t length,
                               ConnectionValues &values);

// A string handed back to the application, and the pass-phrase keys left
// out of it because the scrambler cannot carry their values.
struct OutString {
    JString text;
    JString leftOut;  // "PWD, KEY_STORE_PASSPHRASE", or empty
};

// The connection string of a connected handle: "KEY=value" parts of the
// values that are set, pass phrases scrambled, FILEDSN and SAVEFILE never.
// With namedDriver an empty DRIVER is written as this driver's name, so the
// DRIVER part is always there (SQLDriverConnect); without it an empty DRIVER
// is left out (SQLBrowseConnect).
OutString buildConnectionString(const ConnectionValues &values, bool namedDriver);

// The request string of browse level 1: every server value with what is
// known of it, "?" where nothing is; all but ZEV_HOSTNAME marked optional
// with '*'.
OutString buildBrowseRequest(const ConnectionValues &values);
