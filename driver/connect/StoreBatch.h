// The values one write puts into a data-source store, checked whole before
// the first is written: a source is written completely or not at all.
#pragma once

#include <vector>

#include "support/JString.h"

class StoreBatch {
public:
    // A value as it is to be stored.
    void add(const char16_t *key, const JString &value);
    // A pass phrase, stored scrambled; an empty one stays empty when
    // emptyStaysEmpty, otherwise its scrambled form is stored too.
    void addPassPhrase(const char16_t *key, const JString &plain, bool emptyStaysEmpty);
    // Checks a name that the store uses as a section or file name.
    void checkName(const char16_t *what, const JString &name);

    // Why nothing may be written (the first value found unstorable), or an
    // empty text.
    const JString &problem() const { return why; }

    struct Entry {
        const char16_t *key;
        JString value;
    };
    const std::vector<Entry> &entries() const { return list; }

private:
    void refuse(const char16_t *format, const char16_t *key);

    std::vector<Entry> list;
    JString why;
};

// True when the text holds a line break or a NUL character within its
// length: a store keeps one value per line, so such a value would add
// entries of its own.
bool breaksStoreLines(const char16_t *text, int length);
