// Shared steps of the two in-string fuzz targets: the input as UTF-16 text,
// and the check that an out string reads back as the values it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "connect/ConnectionString.h"

namespace fuzz {

// The input as text, one unit per byte, except that the bytes 1 to 20 stand
// for the keys of the connection-key table and 21 for "(null)": random
// bytes then make items the grammars act on. Bytes from 0x80 up give
// characters that have no one-byte form for the scrambler.
inline std::u16string textOf(const uint8_t *data, std::size_t size)
{
    std::u16string text;
    for (std::size_t i = 0; i < size; ++i) {
        const uint8_t byte = data[i];
        if (byte >= 1 && byte <= connectionKeyCount)
            text += connectionKeys[byte - 1].name;
        else if (byte == connectionKeyCount + 1)
            text += u"(null)";
        else
            text += static_cast<char16_t>(byte);
    }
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
