// The driver's own UTF-16 string: reference counted and copy-on-write.
//
// Copies share one heap block; every member that changes the text gives the
// string a new block, so the other sharers keep the old text. The block holds
// a 16-bit sharer count, the characters and a terminator. The count is atomic,
// so copies of one string may live on different threads; one JString object
// is still used by one thread at a time. A block is shared by at most
// maxSharers strings: a copy beyond that gets a block of its own, so the count
// never wraps.
//
// Comparisons, case folding and hashing treat only the ASCII letters as letters.
#pragma once

#include <cstdint>

#include "support/DriverExport.h"

class QVODBC_API JString {
public:
    static constexpr unsigned maxSharers = 65535;

    JString();
    JString(const char16_t *text);                  // null gives the empty string
    JString(const char16_t *text, int32_t count);   // at most count characters
    JString(const JString &other);                  // shares the other's block
    ~JString();

    JString &operator=(const char16_t *text);       // null empties the string
    JString &operator=(const JString &other);

    void setString(const char16_t *text);
    void setString(const char16_t *text, int32_t count);
    void append(const char16_t *text);
    JString &operator+=(const char16_t *text);
    JString &operator+=(const JString &other);

    // printf-style (WideFormat.h); a result longer than 1023 characters is cut.
    void Format(const char16_t *format, ...);

    // Never null: the empty string gives an empty text.
    const char16_t *getString() const;
    operator const char16_t *() const;
    int32_t length() const;
    bool IsEmpty() const;

    bool operator==(const char16_t *text) const;
    bool operator!=(const char16_t *text) const;
    bool equalsNoCase(const char16_t *text) const;

    // Just past the first c, or the terminator when c does not occur.
    const char16_t *after(char16_t c) const;
    // The text before the first c; the whole string (shared) when c does not occur.
    JString before(char16_t c) const;

    // Index of the first occurrence of sub in text, or -1; an empty text
    // gives -1, an empty sub 0 otherwise.
    static int32_t findSubstring(const char16_t *text, const char16_t *sub);
    static JString upcase(const char16_t *text);

    // Folds a-z to A-Z, then h = h * 11 + c (32-bit, wrapping); a negative h
    // is negated; answers h modulo modulus (0 for a modulus below 1).
    int hash(int modulus) const;
    static int hash(const char16_t *text, int modulus);

    // A fresh zero-filled block with room for count + 1 characters and a
    // terminator; the text is what the caller writes, up to its first zero.
    char16_t *getBuffer(int32_t count);
    void releaseBuffer();

protected:
    // A fresh zero-filled block with room for count characters (an empty text).
    void alloc(unsigned int count);
    void release();

private:
    char16_t *text = nullptr;  // first character of the block, after its count
};
