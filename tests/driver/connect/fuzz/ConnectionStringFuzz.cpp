// Any connection string: read without reading or writing out of bounds, and
// the completed string built from what was read reads back the same.
#include "FuzzValues.h"

#include "diag/Diagnostics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    const std::u16string text = fuzz::textOf(data, size);
    ConnectionValues values;
    try {
        readConnectionString(text.c_str(), text.size(), values);
    } catch (const OdbcError &) {
        // A value too long: refused whole, what was read before stays.
    }
    const OutString out = buildConnectionString(values, false);
    ConnectionValues back;
    readConnectionString(out.text.getString(), out.text.length(), back);
    fuzz::checkReadsBack(values, out, back);
    buildConnectionString(values, true);
    return 0;
}
