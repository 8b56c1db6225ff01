/*
 * Holds what conversion routines share with their statement: offset words that move each record
 * pointer to the current row, and the row and column that diagnostics carry. Each offset pointer
 * falls back to the context's own zero word, so the accessors can always read it. Bookmarks are
 * written through the target accessors. Every diagnostic goes to the statement's addWarning.
 * rowOffsets gives the byte offsets a statement aims those pointers at for each row.
 */
#include "convert/ConversionContext.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "handles/DescRecord.h"
#include "handles/OdbcObject.h"
#include "platform/CodePage.h"

ConversionContext::ConversionContext(OdbcObject *statement) : statement(statement) {}

void ConversionContext::setTargetOffsets(const SQLLEN *data, const SQLLEN *indicator)
{
    // A null argument is replaced by the member zero word, so offsetBy can read the offset without
    // testing it first.
    targetDataOffset = data ? data : &zero;
    targetIndicatorOffset = indicator ? indicator : &zero;
}

void ConversionContext::setSourceOffsets(const SQLLEN *data, const SQLLEN *indicator)
{
    sourceDataOffset = data ? data : &zero;
    sourceIndicatorOffset = indicator ? indicator : &zero;
}

SQLRETURN ConversionContext::writeBookmark(DescRecord &record, SQLULEN value)
{
    SQLLEN position = 0;
    bool whole = false;
    // With a fresh position of 0, a binary bookmark is written from its first byte, as far as the
    // buffer holds.
    return writeBookmark(record, value, position, whole);
}

SQLRETURN ConversionContext::writeBookmark(DescRecord &record, SQLULEN value, SQLLEN &position,
                                           bool &whole)
{
    unsigned char bytes[sizeof(SQLULEN)];
    SQLLEN length = sizeof(SQLULEN);
    bool binary = false;
    switch (record.conciseType) {
    case SQL_C_ULONG: {
        // An ODBC 2 bookmark: a 32-bit number.
        if (value > 0xFFFFFFFFu)
            return fail(diag::NumericOutOfRange);
        SQLUINTEGER narrow = static_cast<SQLUINTEGER>(value);
        length = sizeof narrow;
        std::memcpy(bytes, &narrow, sizeof narrow);
        break;
    }
    case SQL_C_UBIGINT:
        std::memcpy(bytes, &value, sizeof value);
        break;
    case SQL_C_BINARY:
        std::memcpy(bytes, &value, sizeof value);
        binary = true;
        break;
    default:
        return fail(diag::RestrictedDataType);
    }
    // A number is written whole; binary data from where the pieces got to,
    // as much as the buffer holds.
    SQLLEN from = binary ? std::clamp<SQLLEN>(position, 0, length) : 0;
    SQLLEN left = length - from;
    // A negative buffer length counts as no room. A number ignores the buffer length, because its
    // C type fixes its size.
    SQLLEN room = binary ? std::min(std::max<SQLLEN>(record.bufferLength(), 0), left) : left;
    void *data = targetData(record);
    if (data)
        std::memcpy(data, bytes + from, (std::size_t)room);
    if (SQLLEN *indicator = targetIndicator(record))
        std::memcpy(indicator, &left, sizeof left);
    // Without a data buffer only the length is reported and position stays put. A binary bookmark
    // is then not whole, so a later call can still hand it out.
    if (!data) {
        whole = !binary;
        return SQL_SUCCESS;
    }
    position = from + room;
    whole = room == left;
    if (!whole) {
        warn(diag::DataTruncated);
        return SQL_SUCCESS_WITH_INFO;
    }
    return SQL_SUCCESS;
}

void ConversionContext::warn(const SqlStateText &text)
{
    statement->addWarning(text, rowNumber, columnNumber);
}

void ConversionContext::warn(const SqlStateText &text, const char16_t *argument)
{
    JString message;
    message.Format(text.message, argument);
    statement->addWarning(text.state, message, rowNumber, columnNumber);
}

SQLRETURN ConversionContext::fail(const SqlStateText &text)
{
    warn(text);
    return SQL_ERROR;
}

SQLRETURN ConversionContext::failNotText(SQLLEN offset)
{
    const char *name = narrowCodeSet();  // an iconv name: ASCII
    // Each byte of the ASCII name is widened to one char16_t, giving the UTF-16 text that Format
    // is handed here.
    std::u16string codeSet(name, name + std::strlen(name));
    JString message;
    message.Format(diag::CharacterNotInRepertoire.message, (int)columnNumber, codeSet.c_str(),
                   (long)offset);
    statement->addWarning(diag::CharacterNotInRepertoire.state, message, rowNumber, columnNumber);
    return SQL_ERROR;
}

SQLRETURN ConversionContext::failNotUtf16(SQLLEN offset)
{
    JString message;
    message.Format(diag::UnpairedSurrogate.message, (int)columnNumber, (long)offset);
    statement->addWarning(diag::UnpairedSurrogate.state, message, rowNumber, columnNumber);
    return SQL_ERROR;
}

SQLRETURN ConversionContext::failHalfUnit(SQLLEN bytes)
{
    JString message;
    message.Format(diag::HalfWideCharacter.message, (int)columnNumber, (long)bytes);
    statement->addWarning(diag::HalfWideCharacter.state, message, rowNumber, columnNumber);
    return SQL_ERROR;
}

RowOffsets rowOffsets(const SQLLEN *bindOffsetPtr, SQLINTEGER bindType, SQLLEN elementSize,
                      SQLULEN row)
{
    SQLLEN base = bindOffsetPtr ? *bindOffsetPtr : 0;
    // Example with bind offset 8 and row 2: row-wise with 40-byte rows gives data and indicator
    // both 88. Column-wise with elementSize 4 and an 8-byte SQLLEN gives data 16 and indicator 24.
    SQLLEN index = static_cast<SQLLEN>(row);
    if (bindType > 0)
        return {base + index * bindType, base + index * bindType};
    return {base + index * elementSize, base + index * static_cast<SQLLEN>(sizeof(SQLLEN))};
}
