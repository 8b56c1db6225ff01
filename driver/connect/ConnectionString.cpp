#include "connect/ConnectionString.h"

#include <string>

#include "connect/PassScrambler.h"
#include "connect/TraceMask.h"
#include "diag/Diagnostics.h"
#include "support/Trace.h"

namespace {

// Calls visit(key, keyLength, value, valueLength) for each item of the text.
template <class Visit>
void forEachItem(const char16_t *text, std::size_t length, Visit visit)
{
    if (!text)
        return;
    std::size_t end = 0;
    while (end < length && text[end])
        ++end;
    std::size_t i = 0;
    while (i < end) {
        const std::size_t key = i;
        while (i < end && text[i] != u'=' && text[i] != u';')
            ++i;
        const std::size_t keyLength = i - key;
        std::size_t value = i, valueLength = 0;
        if (i < end && text[i] == u'=') {
            value = ++i;
            while (i < end && text[i] != u';')
                ++i;
            valueLength = i - value;
        }
        if (i < end)
            ++i;  // the ';'
        if (!visit(text + key, keyLength, text + value, valueLength))
            return;
    }
}

void refuseLongValue(const char16_t *key, std::size_t keyLength, std::size_t valueLength)
{
    if (valueLength <= maxInStringItem)
        return;
    JString message;
    message.Format(diag::ValueTooLong.message, JString(key, (int32_t)keyLength).getString(),
                   (int)maxInStringItem);
    throw OdbcError(diag::ValueTooLong.state, message);
}

void store(const ConnectionKey &key, const char16_t *value, std::size_t length,
           ConnectionValues &values)
{
    JString text(value, (int32_t)length);
    values.*(key.field) = key.passPhrase ? PassScrambler::plainPassPhrase(text) : text;
}

bool isFileKey(const ConnectionKey &key)
{
    return key.field == &ConnectionValues::FILEDSN || key.field == &ConnectionValues::SAVEFILE;
}

// Builds the parts of an out string; pass phrases go scrambled or, when the
// scrambler cannot carry them, are noted as left out.
class PartWriter {
public:
    // The prefix (";KEY=") and the value, when the value is set.
    void optional(const char16_t *prefix, const JString &value, bool passPhrase = false)
    {
        if (value.IsEmpty())
            return;
        JString shown = value;
        if (passPhrase && !scramble(prefix, value, shown))
            return;
        out.text += prefix;
        out.text += shown;
    }
    // The prefix and the value, or "?" when it is not set or cannot be shown.
    void requested(const char16_t *prefix, const JString &value, bool passPhrase)
    {
        JString shown = value;
        if (value.IsEmpty() || (passPhrase && !scramble(prefix, value, shown)))
            shown = u"?";
        out.text += prefix;
        out.text += shown;
    }

    OutString out;

private:
    bool scramble(const char16_t *prefix, const JString &value, JString &shown)
    {
        char16_t scrambled[PassScrambler::scrambledCapacity];
        if (PassScrambler().scramble(value, scrambled)) {
            shown = scrambled;
            return true;
        }
        // The key is the prefix without its ';', '*' and '='.
        while (*prefix == u';' || *prefix == u'*')
            ++prefix;
        if (!out.leftOut.IsEmpty())
            out.leftOut += u", ";
        out.leftOut += JString(prefix).before(u'=');
        return false;
    }
};

}  // namespace

void readConnectionString(const char16_t *text, std::size_t length, ConnectionValues &values)
{
    forEachItem(text, length, [&](const char16_t *key, std::size_t keyLength,
                                  const char16_t *value, std::size_t valueLength) {
        // The test console sends "(null)" for what it was not given.
        if (valueLength == 6 && std::char_traits<char16_t>::compare(value, u"(null)", 6) == 0)
            return true;
        const ConnectionKey *known = findConnectionKey(key, keyLength);
        if (!known)
            return true;
        refuseLongValue(key, keyLength, valueLength);
        store(*known, value, valueLength, values);
        return true;
    });
}

BrowseReading readBrowseString(const char16_t *text, std::size_t length,
                               ConnectionValues &values)
{
    BrowseReading reading;
    forEachItem(text, length, [&](const char16_t *key, std::size_t keyLength,
                                  const char16_t *value, std::size_t valueLength) {
        // Optional keys of a request string come back with their '*'.
        while (keyLength > 0 && (*key == u' ' || *key == u'*')) {
            ++key;
            --keyLength;
        }
        const ConnectionKey *known = findConnectionKey(key, keyLength);
        if (!known || isFileKey(*known)) {
            if (flowTraceEnabled()) {
                // An unknown key may be a misspelt pass phrase: its value is masked.
                const JString name(key, (int32_t)keyLength);
                const JString given(value, (int32_t)valueLength);
                traceFlow(u"Ignore connection property %s with value %s", name.getString(),
                          traceableValue(name.getString(), given.getString()));
            }
            return true;
        }
        refuseLongValue(key, keyLength, valueLength);
        const JString given(value, (int32_t)valueLength);
        if (known->field == &ConnectionValues::DSN || known->field == &ConnectionValues::DRIVER) {
            if (given == (values.*(known->field)).getString())
                return true;
            values.*(known->field) = given;
            reading.level = 1;
            return false;  // the rest belongs to the named source
        }
        store(*known, value, valueLength, values);
        reading.level = 2;
        return true;
    });
    return reading;
}

// ";KEY=" or ";*KEY=".
JString prefixOf(const ConnectionKey &key, bool optional)
{
    JString prefix(optional ? u";*" : u";");
    prefix += key.name;
    prefix += u"=";
    return prefix;
}

OutString buildConnectionString(const ConnectionValues &v, bool namedDriver)
{
    PartWriter w;
    w.optional(u"DSN=", v.DSN);
    // Named always for SQLDriverConnect: a string without DSN then starts
    // with ";DRIVER=".
    w.optional(u";DRIVER=", namedDriver && v.DRIVER.IsEmpty() ? JString(registeredDriverName) : v.DRIVER);
    for (std::size_t i = 0; i < sourceKeyCount; ++i) {
        const ConnectionKey &key = sourceKeys[i];
        w.optional(prefixOf(key, false), v.*(key.field), key.passPhrase);
    }
    return w.out;
}

OutString buildBrowseRequest(const ConnectionValues &v)
{
    // The host is the one value a browse must be given.
    PartWriter w;
    w.requested(u"ZEV_HOSTNAME=", v.ZEV_HOSTNAME, false);
    for (std::size_t i = 0; i < sourceKeyCount; ++i) {
        const ConnectionKey &key = sourceKeys[i];
        if (key.field != &ConnectionValues::ZEV_HOSTNAME)
            w.requested(prefixOf(key, true), v.*(key.field), key.passPhrase);
    }
    return w.out;
}
