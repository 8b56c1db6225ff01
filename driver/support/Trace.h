// The driver's trace, written through the database client's logging facade
// (LogUtil) on the Java side. Formats are UTF-16 printf-style (WideFormat.h).
//
// Flow and info messages are written only when the Java side's flags, read
// once per process by initTraceFlags, say so; error messages always. A
// message that cannot be handed to Java is dropped: tracing never fails the
// traced call.
//
// Pass phrases are never traced, neither in clear nor scrambled: connection
// values go through connect/TraceMask.h first.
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
