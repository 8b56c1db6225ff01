/*
 * Masks connection values for traces: traceableValue looks one key up with findConnectionKey, and
 * both list functions go through maskPairs. maskPairs splits the text at each separator and
 * rebuilds it, keeping keys and separators as written and replacing only values.
 */
#include "connect/TraceMask.h"

#include <cstddef>
#include <string>

#include "connect/ConnectionKeys.h"

namespace {

const char16_t masked[] = u"****";

bool isSeparator(char16_t c)
{
    return c == u';' || c == u'\n' || c == u'\r';
}

// traceablePairs and traceableProperties: every value masked, or those of
// pass phrases and unknown keys only.
JString maskPairs(const char16_t *pairs, bool maskEveryValue)
{
    // A null list traces as an empty text.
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
        // No '=' before the separator: the item is copied whole, unmasked.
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
            // The key is kept as written with its '='. For ' *K:a=v' the lookup gets K, and the
            // output keeps ' *K:a='.
            out.append(item, equals + 1);
            if (maskEveryValue || !known || known->passPhrase)
                out.append(masked);
            else
                out.append(equals + 1, end);
        }
        if (!*end)
            break;
        // The separator itself is kept, so the output keeps the input's layout.
        out.push_back(*end);
        item = end + 1;
    }
    return JString(out.c_str());
}

}  // namespace

const char16_t *traceableValue(const char16_t *key, const char16_t *value)
{
    // A null key is masked, since nothing can be looked up.
    if (!key)
        return masked;
    const ConnectionKey *known = findConnectionKey(key);
    return (!known || known->passPhrase) ? masked : value;
}

JString traceablePairs(const char16_t *pairs)
{
    return maskPairs(pairs, false);
}

JString traceableProperties(const char16_t *properties)
{
    return maskPairs(properties, true);
}
