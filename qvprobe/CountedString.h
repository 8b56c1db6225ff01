// The console's narrow string: one pointer to text in a shared heap buffer
// whose byte before the text counts its holders. Copies share; a change
// makes a new buffer, so the other holders keep the old text.
#pragma once

#include <cstdarg>

class CountedString {
public:
    CountedString() = default;
    CountedString(const char *text) { assign(text); }
    CountedString(const char *text, int length) { assign(text, length); }
    CountedString(const CountedString &other) { assign(other); }
    ~CountedString() { release(); }

    CountedString &operator=(const CountedString &other);

    void assign(const char *text);
    void assign(const char *text, int length);
    void assign(const CountedString &other);
    void append(const char *text);
    void append(const CountedString &other) { append(other.c_str()); }
    static CountedString plus(const CountedString &string, const char *text);

    // Never null: the empty string gives an empty text.
    const char *c_str() const { return text ? text : ""; }
    int length() const;
    bool isEmpty() const { return !text || !*text; }

    bool equals(const char *other) const;
    bool notEquals(const char *other) const { return !equals(other); }
    bool equalsIgnoreCase(const char *other) const;
    static CountedString toUpper(const char *text);
    // Index of the first occurrence of pattern in text, or -1.
    static int find(const char *text, const char *pattern);
    // The text after the first c, or the end of the text without one.
    const char *after(char c) const;
    // The text before the first c; the whole string, shared, without one.
    CountedString before(char c) const;

    // Formats into a 1024-character buffer (a longer result is cut).
    void format(const char *format, ...) __attribute__((format(printf, 2, 3)));
    // Multiplies by 11 and adds each character (a-z taken as A-Z) in 32-bit
    // arithmetic; the absolute value modulo the modulus; 0 when empty.
    int hash(int modulus) const;
    // A zero-filled buffer with room for n characters, to write into.
    char *reserve(int n);

private:
    static constexpr unsigned maxHolders = 255;

    unsigned char &holders() const { return reinterpret_cast<unsigned char *>(text)[-1]; }
    // A fresh zero-filled buffer for n characters held once.
    static char *allocate(int n);
    void release();

    char *text = nullptr;
};
