#include "handles/DescRecord.h"

bool DescRecord::copyFrom(const DescRecord *other)
{
    if (!other)
        return false;
    dataAtExecution = other->dataAtExecution;
    dataSupplied = other->dataSupplied;
    type = other->type;
    datetimeIntervalCode = other->datetimeIntervalCode;
    conciseType = other->conciseType;
    autoUniqueValue = other->autoUniqueValue;
    caseSensitive = other->caseSensitive;
    datetimeIntervalPrecision = other->datetimeIntervalPrecision;
    displaySize = other->displaySize;
    fixedPrecScale = other->fixedPrecScale;
    length = other->length;
    nullable = other->nullable;
    octetLength = other->octetLength;
    octetLengthPtr = other->octetLengthPtr;
    precision = other->precision;
    scale = other->scale;
    searchable = other->searchable;
    isUnsigned = other->isUnsigned;
    updatable = other->updatable;
    indicatorPtr = other->indicatorPtr;
    unnamed = other->unnamed;
    dataPtr = other->dataPtr;
    // A record described only by TYPE still names its C type.
    if (type != SQL_C_DEFAULT && conciseType == SQL_C_DEFAULT)
        conciseType = type;
    // One length-and-indicator word serves both, as SQLBindCol binds it.
    if (indicatorPtr && !octetLengthPtr)
        octetLengthPtr = indicatorPtr;
    return true;
}

void DescRecord::copyFieldsFrom(const DescRecord &other)
{
    copyFrom(&other);
    baseColumnName = other.baseColumnName;
    baseTableName = other.baseTableName;
    catalogName = other.catalogName;
    label = other.label;
    literalPrefix = other.literalPrefix;
    literalSuffix = other.literalSuffix;
    localTypeName = other.localTypeName;
    name = other.name;
    parameterType = other.parameterType;
    schemaName = other.schemaName;
    tableName = other.tableName;
    typeName = other.typeName;
}

void DescRecord::copyDescriptionTo(DescRecord &target) const
{
    // The target's buffer stays the application's: its pointers and its
    // buffer length are not the implementation record's to give.
    SQLPOINTER data = target.dataPtr;
    SQLLEN *indicator = target.indicatorPtr;
    SQLLEN *octetLengthWord = target.octetLengthPtr;
    SQLULEN bufferLength = target.length;
    SQLLEN octets = target.octetLength;
    target.copyFrom(this);
    target.dataPtr = data;
    target.indicatorPtr = indicator;
    target.octetLengthPtr = octetLengthWord;
    target.length = bufferLength;
    target.octetLength = octets;
}

void DescRecord::reset()
{
    autoUniqueValue = 0;
    caseSensitive = 0;
    displaySize = 8;
    datetimeIntervalCode = 0;
    fixedPrecScale = 0;
    octetLength = 4;
    nullable = 0;
    precision = 4;
    scale = 0;
    searchable = 0;
    unnamed = 1;
    isUnsigned = 0;
    updatable = 0;
    catalogName = u"";
    label = u"";
    literalPrefix = u"";
    literalSuffix = u"";
    localTypeName = u"";
    name = u"";
    schemaName = u"";
    tableName = u"";
    typeName = u"";
}
