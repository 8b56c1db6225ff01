/*
 * Implements JString over a heap block laid out as a 16-bit atomic sharer count, then the
 * characters, then a zero terminator. The string holds a pointer to the first character, so the
 * count sits one word before it. Copying takes a share through share(), and release() drops one
 * share and frees the block with the last. Every member that changes the text builds its new block
 * before it releases the old one. A text taken from the string itself therefore stays readable
 * while it is copied, and a failed allocation leaves the string as it was.
 */
#include "support/JString.h"

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <new>

#include "support/WideFormat.h"

namespace {

using Count = std::atomic<uint16_t>;
static_assert(sizeof(Count) == sizeof(char16_t) && alignof(Count) <= alignof(char16_t),
              "the sharer count takes exactly one 16-bit word before the characters");

// Room Format formats into: 1023 characters and the terminator.
constexpr std::size_t formatCapacity = 1024;

const char16_t emptyText[] = u"";

// The count lives in the word just before the first character, so text must come from newBlock.
Count &countOf(char16_t *text)
{
    return *reinterpret_cast<Count *>(text - 1);
}

// A zero-filled block for `room` characters after the count, with one sharer.
char16_t *newBlock(std::size_t room)
{
    // The block has room + 1 words: one for the count and room for characters. Zero filling gives
    // the terminator, since joined asks for one word more than it copies: a 3-character text gets
    // newBlock(4).
    char16_t *words = static_cast<char16_t *>(::operator new((room + 1) * sizeof(char16_t)));
    std::memset(words, 0, (room + 1) * sizeof(char16_t));
    new (words) Count(1);
    return words + 1;
}

void freeBlock(char16_t *text)
{
    // The count is destroyed and the allocation is freed from its real start, one word before
    // text.
    countOf(text).~Count();
    ::operator delete(text - 1);
}

// Takes one more share of the block; false when it already has the most sharers.
bool share(char16_t *text)
{
    Count &count = countOf(text);
    uint16_t current = count.load(std::memory_order_relaxed);
    // On failure, compare_exchange_weak reloads current when another thread changed the count, so
    // the limit is checked again on each retry.
    do {
        if (current >= JString::maxSharers)
            return false;
    } while (!count.compare_exchange_weak(current, current + 1, std::memory_order_relaxed));
    return true;
}

std::size_t lengthOf(const char16_t *text)
{
    std::size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

// Characters of text before its terminator, at most limit.
std::size_t boundedLength(const char16_t *text, std::size_t limit)
{
    std::size_t n = 0;
    while (n < limit && text[n])
        ++n;
    return n;
}

// A new block holding the two texts one after the other.
char16_t *joined(const char16_t *first, std::size_t firstLength, const char16_t *second,
                 std::size_t secondLength)
{
    char16_t *block = newBlock(firstLength + secondLength + 1);
    if (firstLength)
        std::memcpy(block, first, firstLength * sizeof(char16_t));
    if (secondLength)
        std::memcpy(block + firstLength, second, secondLength * sizeof(char16_t));
    return block;
}

char16_t folded(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
}

// Callers may hand null where a text is required; it reads as empty text.
const char16_t *orEmpty(const char16_t *text)
{
    return text ? text : emptyText;
}

}  // namespace

JString::JString() = default;

JString::JString(const char16_t *text)
{
    setString(text);
}

JString::JString(const char16_t *text, int32_t count)
{
    setString(text, count);
}

JString::JString(const JString &other)
{
    if (!other.text)
        return;
    // At maxSharers the copy gets its own block with count 1, so the 16-bit count cannot wrap.
    if (share(other.text))
        text = other.text;
    else
        text = joined(other.text, lengthOf(other.text), nullptr, 0);
}

JString::~JString()
{
    release();
}

JString &JString::operator=(const char16_t *newText)
{
    setString(newText);
    return *this;
}

JString &JString::operator=(const JString &other)
{
    // The copy takes its share before release, so a failed copy leaves this string unchanged.
    if (other.text == text)
        return *this;
    JString copy(other);
    release();
    text = copy.text;
    copy.text = nullptr;
    return *this;
}

void JString::setString(const char16_t *newText)
{
    // A null text leaves text null: the empty string without a block.
    if (!newText) {
        release();
        return;
    }
    char16_t *block = joined(newText, lengthOf(newText), nullptr, 0);
    release();
    text = block;
}

void JString::setString(const char16_t *newText, int32_t count)
{
    // Never read past the text's own terminator, nor a negative count.
    std::size_t n = (newText && count > 0) ? boundedLength(newText, static_cast<std::size_t>(count)) : 0;
    // A null text or a count of zero or less gives an empty text in a block of its own. ("abc",
    // 10) keeps 3 characters.
    char16_t *block = joined(orEmpty(newText), n, nullptr, 0);
    release();
    text = block;
}

void JString::append(const char16_t *more)
{
    // A string without a block takes a copy, so appending even an empty text gives it a block.
    if (!text) {
        setString(orEmpty(more));
        return;
    }
    more = orEmpty(more);
    // Both texts are read before release, so appending the string's own text works: "ab" then
    // gives "abab".
    char16_t *block = joined(text, lengthOf(text), more, lengthOf(more));
    release();
    text = block;
}

JString &JString::operator+=(const char16_t *more)
{
    append(more);
    return *this;
}

JString &JString::operator+=(const JString &other)
{
    if (!other.IsEmpty())
        append(other.text);
    return *this;
}

void JString::Format(const char16_t *format, ...)
{
    char16_t buffer[formatCapacity] = {};
    va_list args;
    va_start(args, format);
    formatWide(buffer, formatCapacity, format, args);
    va_end(args);
    setString(buffer);
}

const char16_t *JString::getString() const
{
    return text ? text : emptyText;
}

JString::operator const char16_t *() const
{
    return getString();
}

int32_t JString::length() const
{
    return text ? static_cast<int32_t>(lengthOf(text)) : 0;
}

bool JString::IsEmpty() const
{
    return !text || !text[0];
}

bool JString::operator==(const char16_t *other) const
{
    const char16_t *mine = getString();
    other = orEmpty(other);
    // The loop stops at the first difference or at the end of this text. "ab" == "abc" ends
    // comparing 0 with 'c' and answers false.
    while (*mine && *mine == *other) {
        ++mine;
        ++other;
    }
    return *mine == *other;
}

bool JString::operator!=(const char16_t *other) const
{
    return !(*this == other);
}

bool JString::equalsNoCase(const char16_t *other) const
{
    const char16_t *mine = getString();
    other = orEmpty(other);
    while (*mine && folded(*mine) == folded(*other)) {
        ++mine;
        ++other;
    }
    return folded(*mine) == folded(*other);
}

const char16_t *JString::after(char16_t c) const
{
    const char16_t *p = getString();
    while (*p && *p != c)
        ++p;
    // The pointer points into this string's block and stays valid only while the string keeps that
    // block.
    return *p ? p + 1 : p;
}

JString JString::before(char16_t c) const
{
    const char16_t *start = getString();
    const char16_t *p = start;
    while (*p && *p != c)
        ++p;
    if (!*p)
        return *this;
    // For example, "host:7150".before(':') gives "host".
    return JString(start, static_cast<int32_t>(p - start));
}

int32_t JString::findSubstring(const char16_t *text, const char16_t *sub)
{
    text = orEmpty(text);
    sub = orEmpty(sub);
    if (!*text)
        return -1;
    // The scan tries every start: in ("abcabd", "abd") the match fails at index 0 on the third
    // character and succeeds at 3.
    for (const char16_t *start = text; *start; ++start) {
        std::size_t i = 0;
        while (sub[i] && start[i] == sub[i])
            ++i;
        if (!sub[i])
            return static_cast<int32_t>(start - text);
    }
    return -1;
}

JString JString::upcase(const char16_t *source)
{
    // Constructing from a pointer always makes a fresh block, so folding in place never reaches
    // other sharers.
    JString result(orEmpty(source));
    for (char16_t *p = result.text; *p; ++p)
        *p = folded(*p);
    return result;
}

int JString::hash(int modulus) const
{
    return text ? hash(text, modulus) : 0;
}

int JString::hash(const char16_t *source, int modulus)
{
    if (modulus < 1)
        return 0;
    uint32_t h = 0;
    for (const char16_t *p = orEmpty(source); *p; ++p)
        h = h * 11u + folded(*p);
    if (static_cast<int32_t>(h) < 0)
        h = 0u - h;
    return static_cast<int>(h % static_cast<uint32_t>(modulus));
}

char16_t *JString::getBuffer(int32_t count)
{
    // The block holds room + 2 characters: count + 1 and a terminator. A count of 0 or less still
    // gives room for one character.
    std::size_t room = count > 0 ? static_cast<std::size_t>(count) : 0;
    char16_t *block = newBlock(room + 2);
    release();
    text = block;
    return text;
}

void JString::releaseBuffer()
{
}

void JString::alloc(unsigned int count)
{
    char16_t *block = newBlock(static_cast<std::size_t>(count) + 1);
    release();
    text = block;
}

void JString::release()
{
    if (!text)
        return;
    // fetch_sub answers the count before the decrement, so 1 means this was the last sharer. text
    // is cleared either way, so a second release does nothing.
    if (countOf(text).fetch_sub(1, std::memory_order_acq_rel) == 1)
        freeBlock(text);
    text = nullptr;
}
