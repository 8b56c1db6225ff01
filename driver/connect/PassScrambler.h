// Reversible scrambling of pass phrases into upper-case letters, so that
// passwords are not kept in the clear in data sources and out connection
// strings. It is obfuscation without a key, not encryption: whoever has this
// code can read the values back.
//
// A plain value is taken in its 8-bit form, one byte per character, made
// with wcrtomb in the process's current locale (LC_CTYPE); a character that
// the locale cannot write as exactly one byte is refused. In the default "C"
// locale that means ASCII. The scrambled form is 40 header bytes and then
// the n value bytes, each byte written as two letters 'A' to 'P' (high half
// first): 80 + 2n letters, from 80 to 254.
//
// Make one PassScrambler per value; it is not reused for another value.
#pragma once

#include <cstdint>

#include "support/JString.h"

class PassScrambler {
public:
    static constexpr int maxPlainBytes = 87;
    static constexpr int headerBytes = 40;
    // Output room each member needs, terminator included.
    static constexpr int scrambledCapacity = 2 * (headerBytes + maxPlainBytes) + 1;  // 255
    static constexpr int plainCapacity = maxPlainBytes + 1;                          // 88

    PassScrambler();

    // Writes the scrambled form of value into out (at least scrambledCapacity
    // characters). A value longer than maxPlainBytes, or with a character that
    // has no one-byte form, is refused: out is left empty and the answer is
    // false, so the caller can report it rather than store something else.
    bool scramble(JString value, char16_t *out);

    // Writes the plain value of a scrambled text into out (at least
    // plainCapacity characters). A text that is not a well-formed scrambled
    // form (odd length, outside 80 to 254 letters, letters outside 'A' to 'P',
    // a header that does not belong to its value) leaves out empty and
    // answers false.
    bool unscramble(JString value, char16_t *out);

    // A pass phrase as a connection string or a store gives it, made plain:
    // a well-formed scrambled form that unscrambles gives its plain value;
    // any other text (up to 40 characters, or a long plain pass phrase typed
    // by hand) is the pass phrase as written, so nothing typed is lost.
    static JString plainPassPhrase(const JString &given);
    // Even length from 80 to 254, letters 'A' to 'P' only.
    static bool isScrambledForm(const JString &text);

private:
    struct Generator {
        uint8_t state[6];
        int32_t position;
    };

    void deriveHeader(const uint8_t *plain, int length);
    void seed();
    uint8_t nextStreamByte();

    uint8_t header[headerBytes];
    Generator generators[4];
    int generatorCount;
};
