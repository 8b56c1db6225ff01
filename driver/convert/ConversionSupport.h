// Steps every conversion routine shares: SQL NULL, reading the result text,
// writing lengths and the parameter text. Internal to convert/.
#pragma once

#include <sql.h>

#include <cstring>
#include <string>

#include "convert/ConversionContext.h"
#include "handles/DescRecord.h"

namespace convert {

// Length and indicator words of the application may lie at any byte (row-wise
// binding with an odd offset): they are read and written byte-wise.
inline SQLLEN readLength(const SQLLEN *word)
{
    SQLLEN value;
    std::memcpy(&value, word, sizeof value);
    return value;
}

inline void writeLength(SQLLEN *word, SQLLEN value)
{
    std::memcpy(word, &value, sizeof value);
}

// SQL NULL in the source: the target's indicator receives SQL_NULL_DATA and
// nothing else is written. True when the value was NULL; `answer` is then the
// routine's answer (22002 when a result column has nowhere to say NULL).
inline bool deliverNull(ConversionContext &context, const DescRecord &source,
                        const DescRecord &target, SQLRETURN &answer)
{
    SQLLEN *indicator = context.sourceIndicator(source);
    if (!indicator || readLength(indicator) != SQL_NULL_DATA)
        return false;
    answer = SQL_SUCCESS;
    if (SQLLEN *targetIndicator = context.targetIndicator(target))
        writeLength(targetIndicator, SQL_NULL_DATA);
    else if (!target.implementation)
        answer = context.fail(diag::IndicatorRequired);
    return true;
}

// The length of a delivered value. SQLBindCol gives one word for length and
// indicator; an application that set SQL_DESC_OCTET_LENGTH_PTR and
// SQL_DESC_INDICATOR_PTR apart reads the length from the first and 0 ("not
// NULL") from the second. SQL_NULL_DATA goes to the indicator only.
inline void setLength(ConversionContext &context, const DescRecord &target, SQLLEN length)
{
    SQLLEN *indicator = context.targetIndicator(target);
    SQLLEN *octetLength = context.targetOctetLength(target);
    if (length == SQL_NULL_DATA || !octetLength || octetLength == indicator) {
        if (indicator)
            writeLength(indicator, length);
        return;
    }
    writeLength(octetLength, length);
    if (indicator)
        writeLength(indicator, 0);
}

// The result text of a column: its characters and their count (the word
// behind the source's INDICATOR_PTR, or up to the terminator). A missing
// text reads as empty.
struct Text {
    const char16_t *characters;
    SQLLEN length;
};

inline Text resultText(ConversionContext &context, const DescRecord &source)
{
    auto *characters = static_cast<const char16_t *>(context.sourceData(source));
    if (!characters)
        return {u"", 0};
    SQLLEN *indicator = context.sourceIndicator(source);
    if (indicator && readLength(indicator) >= 0)
        return {characters, readLength(indicator)};
    SQLLEN length = 0;
    while (characters[length])
        ++length;
    return {characters, length};
}

// The text form ODBC gives a date, time or timestamp (2024-02-29,
// 13:45:30, 2024-02-29 13:45:30.125: a fraction without trailing zeros),
// which fits the column size, from the client's escape literal: a part of
// the literal itself in the client's layout, else written into `room`.
// Text that is no such literal is answered as it is.
constexpr int plainDateTimeRoom = 32;
Text plainDateTime(Text literal, char16_t (&room)[plainDateTimeRoom]);

// Room, in characters, of the work buffer a parameter's text goes to: the
// target record's LENGTH, which the statement sizes by the value.
inline SQLLEN parameterRoom(const DescRecord &target)
{
    SQLLEN room = static_cast<SQLLEN>(target.length);
    return room > 0 ? room : 0;
}

// Writes a parameter's whole text into the work buffer (terminated) and its
// length into the target's indicator; 22003 when it does not fit, since a
// number or a date cut short would be another value.
inline SQLRETURN writeParameterText(ConversionContext &context, const DescRecord &target,
                                    const char16_t *text, SQLLEN length)
{
    if (length > parameterRoom(target))
        return context.fail(diag::NumericOutOfRange);
    if (auto *buffer = static_cast<char16_t *>(context.targetData(target))) {
        std::memcpy(buffer, text, length * sizeof(char16_t));
        buffer[length] = 0;
    }
    setLength(context, target, length);
    return SQL_SUCCESS;
}

// The same for an ASCII text.
inline SQLRETURN writeParameterText(ConversionContext &context, const DescRecord &target,
                                    const std::string &text)
{
    std::u16string wide(text.begin(), text.end());
    return writeParameterText(context, target, wide.c_str(), (SQLLEN)wide.size());
}

}  // namespace convert
