// Shared steps of the two in-string fuzz targets: the input as UTF-16 text,
// and the check that an out string reads back as the values it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "connect/ConnectionString.h"

namespace fuzz {

// The input's bytes as UTF-16 units (an odd last byte is dropped).
inline std::u16string textOf(const uint8_t *data, std::size_t size)
{
    std::u16string text(size / 2, u'\0');
    std::memcpy(&text[0], data, text.size() * sizeof(char16_t));
    return text;
}

inline bool leftOut(const OutString &out, const char16_t *key)
{
    for (const char16_t *at = out.leftOut.getString(); *at;) {
        const char16_t *end = at;
        while (*end && *end != u',')
            ++end;
        if (JString(at, (int32_t)(end - at)) == key)
            return true;
        at = *end ? end + 2 : end;  // past ", "
    }
    return false;
}

// Every value the out string carries must come back unchanged.
inline void checkReadsBack(const ConnectionValues &values, const OutString &out,
                           const ConnectionValues &back)
{
    if (JString(back.DSN) != values.DSN.getString() || JString(back.DRIVER) != values.DRIVER.getString())
        __builtin_trap();
    for (std::size_t i = 0; i < sourceKeyCount; ++i) {
        const ConnectionKey &key = sourceKeys[i];
        if (leftOut(out, key.name))
            continue;
        if ((back.*(key.field)) != (values.*(key.field)).getString())
            __builtin_trap();
    }
}

}  // namespace fuzz
