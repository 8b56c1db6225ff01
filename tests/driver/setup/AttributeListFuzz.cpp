// Reads random installer attribute lists: the lookup must stay inside the
// list (which ends with an empty item) whatever its items, separators and
// lengths, and take only what it finds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "connect/DsnAttributes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Two bytes a character; the list ends with an empty item.
    std::vector<char16_t> list(size / 2 + 2, u'\0');
    for (size_t i = 0; i + 1 < size; i += 2)
        list[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    DsnAttributes attributes(nullptr, u"Orvex QV ODBC Driver", list.data());
    for (const char16_t *key : {u"DSN", u"ZEV", u"ZEV_HOSTNAME", u"PROPERTIES", u"D", u""})
        attributes.getAttribute(key);
    attributes.takeGivenAttributes();
    return 0;
}
