#include "support/Trace.h"

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <string>

#include "Environment.h"
#include "QOTString.h"
#include "support/WideFormat.h"
#include "com/orvex/qv/dbc/odbc/J_com_orvex_qv_dbc_odbc_LogUtil.h"

namespace {

using LogUtil = J_com_orvex_qv_dbc_odbc_LogUtil;

// Plain flags: two threads reading them at once both ask Java and both
// store the same answers.
std::atomic<bool> flowEnabled{false};
std::atomic<bool> infoEnabled{false};
std::atomic<bool> traceFlagsRead{false};

// Every message is formatted into this many characters, terminator included.
constexpr std::size_t traceBufferSize = 1024;
// Flow messages keep one character less than the others.
constexpr std::size_t flowCapacity = traceBufferSize - 1;

enum class Level { Flow, Info, Error };

void writeMessage(Level level, std::size_t capacity, const char16_t *format, va_list args)
{
    char16_t buffer[traceBufferSize] = {};
    try {
        formatWide(buffer, capacity, format, args);
        QOTString message(buffer);
        switch (level) {
        case Level::Flow: LogUtil::flowMessage(message); break;
        case Level::Info: LogUtil::infoMessage(message); break;
        case Level::Error: LogUtil::errorMessage(message); break;
        }
    } catch (...) {
        // The formatter may run out of memory and the bridge throws Java
        // exceptions and plain texts alike; a lost trace line must not change
        // what the traced call answers.
    }
}

}  // namespace

void initTraceFlags()
{
    if (traceFlagsRead.load(std::memory_order_acquire))
        return;
    try {
        flowEnabled = LogUtil::isFlowEnabled() != 0;
        infoEnabled = LogUtil::isInfoEnabled() != 0;
    } catch (...) {
        // A flag that could not be read stays off for the life of the process.
    }
    traceFlagsRead.store(true, std::memory_order_release);
    // The first query started the virtual machine: what it left out of
    // CLASSPATH or QVDBC_JVM_OPTIONS for their size belongs in the trace.
    if (const char *notes = Environment::getStartNotes(); notes && *notes) {
        std::u16string text(notes, notes + std::strlen(notes));
        traceError(u"%s", text.c_str());
    }
}

bool flowTraceEnabled()
{
    return flowEnabled.load(std::memory_order_relaxed);
}

void traceFlow(const char16_t *format, ...)
{
    if (!flowTraceEnabled())
        return;
    va_list args;
    va_start(args, format);
    writeMessage(Level::Flow, flowCapacity, format, args);
    va_end(args);
}

void traceInfo(const char16_t *format, ...)
{
    if (!infoEnabled.load(std::memory_order_relaxed))
        return;
    va_list args;
    va_start(args, format);
    writeMessage(Level::Info, traceBufferSize, format, args);
    va_end(args);
}

void traceError(const char16_t *format, ...)
{
    va_list args;
    va_start(args, format);
    writeMessage(Level::Error, traceBufferSize, format, args);
    va_end(args);
}
