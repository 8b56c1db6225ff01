/*
 * Keeps narrow text in a heap block laid out as a one-byte holder count, the characters, then a
 * zero terminator, with the member pointing just past the count. allocate builds such a block and
 * release drops one holder or frees the block. The assign overloads either share another string's
 * block by raising its count or copy into a new block. Every change (append, format, reserve,
 * assign) fills a fresh block before releasing the old one, so the other sharers keep their text.
 * The count stops at 255, after which a further copy gets its own block.
 */
#include "CountedString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// Asks for n + 2 zeroed bytes: for n = 5 that is 7 bytes, with the count in byte 0, the text in
// bytes 1 to 5 and calloc's zero in byte 6 as the terminator. It throws std::bad_alloc rather than
// returning null.
char *CountedString::allocate(int n)
{
    auto *block = static_cast<unsigned char *>(std::calloc((size_t)n + 2, 1));
    if (!block)
        throw std::bad_alloc();
    block[0] = 1;
    return reinterpret_cast<char *>(block + 1);
}

// The last holder frees from one byte before the text, where the block starts. Any other holder
// only lowers the count. In both cases this object ends up empty.
void CountedString::release()
{
    if (!text)
        return;
    if (holders() <= 1)
        std::free(text - 1);
    else
        --holders();
    text = nullptr;
}

CountedString &CountedString::operator=(const CountedString &other)
{
    assign(other);
    return *this;
}

// A null pointer leaves the string empty instead of copying.
void CountedString::assign(const char *newText)
{
    if (!newText) {
        release();
        return;
    }
    assign(newText, (int)std::strlen(newText));
}

// Only length bytes are copied and the terminator comes from the zeroed block, so the source need
// not end there: ("abc", 2) gives "ab", which is what before() relies on.
void CountedString::assign(const char *newText, int length)
{
    // The new text may live in the buffer being released.
    char *copy = allocate(length);
    std::memcpy(copy, newText, (size_t)length);
    release();
    text = copy;
}

// The same block, or two empty strings, needs no work. Otherwise this object shares the other
// block and raises its count.
void CountedString::assign(const CountedString &other)
{
    if (other.text == text)
        return;
    release();
    if (!other.text)
        return;
    if (other.holders() >= maxHolders) {
        // The count would wrap: this holder gets a buffer of its own.
        assign(other.text, (int)std::strlen(other.text));
        return;
    }
    text = other.text;
    ++holders();
}

// An empty string takes the addition through assign, so a null addition to an empty string leaves
// it empty. The old text is copied before release, because release may free it: "DSN=" plus "demo"
// makes one 8-character block of 10 bytes.
void CountedString::append(const char *more)
{
    if (isEmpty()) {
        assign(more);
        return;
    }
    if (!more)
        return;
    size_t oldLength = std::strlen(text), moreLength = std::strlen(more);
    char *joined = allocate((int)(oldLength + moreLength));
    std::memcpy(joined, text, oldLength);
    std::memcpy(joined + oldLength, more, moreLength);
    release();
    text = joined;
}

// The copy first shares the original block, and append then moves it to a new one, so string
// itself never changes.
CountedString CountedString::plus(const CountedString &string, const char *more)
{
    CountedString result(string);
    result.append(more);
    return result;
}

int CountedString::length() const
{
    return text ? (int)std::strlen(text) : 0;
}

bool CountedString::equals(const char *other) const
{
    return std::strcmp(c_str(), other ? other : "") == 0;
}

static char upper(char c)
{
    return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
}

// Only a to z are folded. The loop stops at the first terminator, so the strings are equal only if
// both ended at the same point.
bool CountedString::equalsIgnoreCase(const char *other) const
{
    const char *mine = c_str();
    if (!other)
        other = "";
    for (; *mine && *other; ++mine, ++other)
        if (upper(*mine) != upper(*other))
            return false;
    return *mine == *other;
}

// The char pointer constructor always copies into a block held once, so the letters can be
// rewritten in place without touching any other holder.
CountedString CountedString::toUpper(const char *source)
{
    CountedString result(source);
    if (result.text)
        for (char *p = result.text; *p; ++p)
            *p = upper(*p);
    return result;
}

// An empty pattern matches at index 0.
int CountedString::find(const char *haystack, const char *pattern)
{
    const char *found = std::strstr(haystack, pattern);
    return found ? (int)(found - haystack) : -1;
}

// For "a=b" and '=' this gives "b". Without the character it gives a pointer to the terminator, an
// empty text.
const char *CountedString::after(char c) const
{
    const char *found = std::strchr(c_str(), c);
    return found ? found + 1 : c_str() + length();
}

// For "key=val" and '=' this returns a new string "key". Without '=' it returns a copy that shares
// the whole block.
CountedString CountedString::before(char c) const
{
    const char *found = text ? std::strchr(text, c) : nullptr;
    if (!found)
        return *this;
    return CountedString(text, (int)(found - text));
}

void CountedString::format(const char *formatText, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, formatText);
    std::vsnprintf(buffer, sizeof buffer, formatText, args);
    va_end(args);
    assign(buffer);
}

// For "ab" with modulus 7 the value is 65, then 65 * 11 + 66 = 781, and 781 % 7 = 4. The 32-bit
// result is widened to long long before it is negated, so a value of INT_MIN does not overflow.
int CountedString::hash(int modulus) const
{
    if (isEmpty() || modulus < 1)
        return 0;
    unsigned value = 0;
    for (const char *p = text; *p; ++p)
        value = value * 11u + (unsigned)(int)(signed char)upper(*p);
    long long sum = (int)value;
    if (sum < 0)
        sum = -sum;
    return (int)(sum % modulus);
}

// Any text held before is dropped. allocate(n + 1) zeroes n + 3 bytes, so the block still ends in
// a terminator even when n + 1 characters are written.
char *CountedString::reserve(int n)
{
    release();
    text = allocate(n + 1);
    return text;
}
