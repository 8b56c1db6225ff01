#include "convert/ConversionContext.h"

#include <cstring>

#include "handles/DescRecord.h"
#include "handles/OdbcObject.h"

ConversionContext::ConversionContext(OdbcObject *statement) : statement(statement) {}

void ConversionContext::setTargetOffsets(const SQLLEN *data, const SQLLEN *indicator)
{
    targetDataOffset = data ? data : &zero;
    targetIndicatorOffset = indicator ? indicator : &zero;
}

void ConversionContext::setSourceOffsets(const SQLLEN *data, const SQLLEN *indicator)
{
    sourceDataOffset = data ? data : &zero;
    sourceIndicatorOffset = indicator ? indicator : &zero;
}

void ConversionContext::writeBookmark(DescRecord &record, SQLULEN value)
{
    if (void *data = targetData(record)) {
        SQLUINTEGER bookmark = static_cast<SQLUINTEGER>(value + 1);
        std::memcpy(data, &bookmark, sizeof bookmark);
    }
    if (SQLLEN *indicator = targetIndicator(record)) {
        SQLLEN length = sizeof(SQLUINTEGER);
        std::memcpy(indicator, &length, sizeof length);
    }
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

RowOffsets rowOffsets(const SQLLEN *bindOffsetPtr, SQLINTEGER bindType, SQLLEN elementSize,
                      SQLULEN row)
{
    SQLLEN base = bindOffsetPtr ? *bindOffsetPtr : 0;
    SQLLEN index = static_cast<SQLLEN>(row);
    if (bindType > 0)
        return {base + index * bindType, base + index * bindType};
    return {base + index * elementSize, base + index * static_cast<SQLLEN>(sizeof(SQLLEN))};
}
