/*
 * Collects key and value pairs for a store and rejects text that would break the store's line
 * layout. The reason for the first refusal is kept in why. Pass phrases are scrambled by
 * PassScrambler before they are added.
 */
#include "connect/StoreBatch.h"

#include "connect/PassScrambler.h"

bool breaksStoreLines(const char16_t *text, int length)
{
    // A zero inside length also counts as a break.
    for (int i = 0; i < length; ++i) {
        if (text[i] == u'\n' || text[i] == u'\r' || text[i] == 0)
            return true;
    }
    return false;
}

void StoreBatch::refuse(const char16_t *format, const char16_t *key)
{
    // Only the first refusal is kept; later ones are dropped.
    if (why.IsEmpty())
        why.Format(format, key);
}

void StoreBatch::checkName(const char16_t *what, const JString &name)
{
    if (breaksStoreLines(name.getString(), name.length()))
        refuse(u"the %s holds a line break", what);
}

void StoreBatch::add(const char16_t *key, const JString &value)
{
    if (breaksStoreLines(value.getString(), value.length()))
        refuse(u"the value of %s holds a line break", key);
    // The pair is added even after a refusal, so callers must check why.
    list.push_back({key, value});
}

void StoreBatch::addPassPhrase(const char16_t *key, const JString &plain, bool emptyStaysEmpty)
{
    // Without emptyStaysEmpty, an empty value is scrambled into the 80-letter form that holds only
    // the header.
    if (plain.IsEmpty() && emptyStaysEmpty) {
        list.push_back({key, plain});
        return;
    }
    char16_t scrambled[PassScrambler::scrambledCapacity];
    // When scrambling fails, no pair is added for the key.
    if (PassScrambler().scramble(plain, scrambled)) {
        list.push_back({key, JString(scrambled)});
        return;
    }
    // Never cut: a cut pass phrase would be stored as another one.
    if (plain.length() > PassScrambler::maxPlainBytes)
        refuse(u"the value of %s is longer than the 87 characters a stored pass phrase can hold",
               key);
    else
        refuse(u"the value of %s holds a character that cannot be stored scrambled", key);
}
