/*
 * Each string is one malloc block holding a 32-bit length header, then the UTF-16 units and a zero
 * unit. A BSTR points at the header, so BstrChars steps past it to reach the units, and
 * SysFreeString frees the whole block.
 */
#include "platform/Bstr.h"

#include <cstdlib>
#include <cstring>

// The length prefix; the units and their zero terminator follow it.
struct BstrData {
    std::uint32_t length;
};

BSTR SysAllocStringLen(const char16_t *chars, std::uint32_t length) {
    // This is the largest length whose header plus length + 1 units still fits in size_t, so the
    // size computed below cannot wrap.
    const std::size_t maxLength = (SIZE_MAX - sizeof(BstrData)) / sizeof(char16_t) - 1;
    if (length > maxLength)
        return nullptr;
    // The + 1 makes room for the zero unit: length 3 asks for the header plus 4 units of 2 bytes.
    void *memory = std::malloc(sizeof(BstrData) + (std::size_t(length) + 1) * sizeof(char16_t));
    if (!memory)
        return nullptr;
    BSTR text = static_cast<BSTR>(memory);
    text->length = length;
    char16_t *units = BstrChars(text);
    if (chars)
        std::memcpy(units, chars, length * sizeof(char16_t));
    else
        std::memset(units, 0, length * sizeof(char16_t));
    units[length] = u'\0';
    return text;
}

BSTR SysAllocString(const char16_t *text) {
    if (!text)
        return nullptr;
    std::uint32_t length = 0;
    // Counting stops at the first zero unit, so text passed this way never carries embedded zeros.
    while (text[length] != u'\0')
        ++length;
    return SysAllocStringLen(text, length);
}

std::uint32_t SysStringLen(BSTR text) {
    return text ? text->length : 0;
}

void SysFreeString(BSTR text) {
    std::free(text);
}

char16_t *BstrChars(BSTR text) {
    if (!text)
        return nullptr;
    // The units begin right after the header, at the address the allocation reserved for them.
    return reinterpret_cast<char16_t *>(reinterpret_cast<char *>(text) + sizeof(BstrData));
}
