// Any browse string, on a connection that already holds a data source: read
// without reading or writing out of bounds; the request string is built;
// the level-2 string reads back the same.
#include "FuzzValues.h"

#include "diag/Diagnostics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    const std::u16string text = fuzz::textOf(data, size);
    ConnectionValues values;
    values.DSN = u"QvHand";
    int level = 0;
    try {
        level = readBrowseString(text.c_str(), text.size(), values).level;
    } catch (const OdbcError &) {
    }
    if (level < 0 || level > 2)
        __builtin_trap();
    buildBrowseRequest(values);
    const OutString out = buildConnectionString(values, false);
    ConnectionValues back;
    back.DSN = values.DSN;
    back.DRIVER = values.DRIVER;
    readBrowseString(out.text.getString(), out.text.length(), back);
    fuzz::checkReadsBack(values, out, back);
    return 0;
}
