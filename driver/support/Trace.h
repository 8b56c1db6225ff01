// The driver's trace, written through the database client's logging facade
// (LogUtil) on the Java side. Formats are UTF-16 printf-style (WideFormat.h).
//
// Flow and info messages are written only when the Java side's flags, read
// once per process by initTraceFlags, say so; error messages always. A
// message that cannot be handed to Java is dropped: tracing never fails the
// traced call.
//
// Pass phrases are never traced, neither in clear nor scrambled: trace a
// connection value through traceableValue and a whole KEY=value list through
// traceablePairs.
#pragma once

#include "support/JString.h"

// Asks the Java side for the flow and info flags, once per process (this
// starts or joins the Java virtual machine). A failed query leaves its flag off.
void initTraceFlags();

// Whether flow messages are written; lets a caller skip building a message.
bool flowTraceEnabled();

void traceFlow(const char16_t *format, ...);   // at most 1022 characters
void traceInfo(const char16_t *format, ...);   // at most 1023 characters
void traceError(const char16_t *format, ...);  // at most 1023 characters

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
