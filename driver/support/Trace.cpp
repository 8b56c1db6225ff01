#include "support/Trace.h"

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <string>

#include "connect/ConnectionKeys.h"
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

const char16_t masked[] = u"****";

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

bool isSeparator(char16_t c)
{
    return c == u';' || c == u'\n' || c == u'\r';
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

const char16_t *traceableValue(const char16_t *key, const char16_t *value)
{
    if (!key)
        return masked;
    const ConnectionKey *known = findConnectionKey(key);
    return (!known || known->passPhrase) ? masked : value;
}

namespace {

// traceablePairs and traceableProperties: every value masked, or those of
// pass phrases and unknown keys only.
JString maskPairs(const char16_t *pairs, bool maskEveryValue)
{
    if (!pairs)
        return JString();
    std::u16string out;
    const char16_t *item = pairs;
    while (*item) {
        const char16_t *end = item;
        while (*end && !isSeparator(*end))
            ++end;
        const char16_t *equals = item;
        while (equals < end && *equals != u'=')
            ++equals;
        if (equals == end) {
            out.append(item, end);
        } else {
            const char16_t *key = item;
            while (key < equals && (*key == u' ' || *key == u'*'))
                ++key;
            const char16_t *keyEnd = key;
            while (keyEnd < equals && *keyEnd != u':')
                ++keyEnd;
            const ConnectionKey *known =
                findConnectionKey(key, static_cast<std::size_t>(keyEnd - key));
            out.append(item, equals + 1);
            if (maskEveryValue || !known || known->passPhrase)
                out.append(masked);
            else
                out.append(equals + 1, end);
        }
        if (!*end)
            break;
        out.push_back(*end);
        item = end + 1;
    }
    return JString(out.c_str());
}

}  // namespace

JString traceablePairs(const char16_t *pairs)
{
    return maskPairs(pairs, false);
}

JString traceableProperties(const char16_t *properties)
{
    return maskPairs(properties, true);
}
