/*
 * Keeps a descriptor record's TYPE, DATETIME_INTERVAL_CODE and CONCISE_TYPE consistent whichever
 * of them is set, and places a column size and decimal digits in LENGTH, PRECISION or SCALE by
 * concise type. The three type setters derive the other two fields, then call typeChanged.
 * copyFrom is the common core of the copying methods; copyDescriptionTo and dropDescription put
 * the target's pointers and buffer lengths back after it.
 */
#include "handles/DescRecord.h"

#include <algorithm>
#include <climits>

// Relies on the subcodes running in the same order as the concise types: SQL_DATETIME with
// SQL_CODE_TIMESTAMP (3) gives SQL_TYPE_DATE (91) - 1 + 3 = 93, SQL_TYPE_TIMESTAMP. A subcode out
// of range, 0 included, answers the verbose type itself.
SQLSMALLINT conciseTypeOf(SQLSMALLINT type, SQLSMALLINT code)
{
    if (type == SQL_DATETIME && code >= SQL_CODE_DATE && code <= SQL_CODE_TIMESTAMP)
        return static_cast<SQLSMALLINT>(SQL_TYPE_DATE - SQL_CODE_DATE + code);
    if (type == SQL_INTERVAL && code >= SQL_CODE_YEAR && code <= SQL_CODE_MINUTE_TO_SECOND)
        return static_cast<SQLSMALLINT>(SQL_INTERVAL_YEAR - SQL_CODE_YEAR + code);
    return type;
}

namespace {

bool hasSeconds(SQLSMALLINT concise)
{
    return concise == SQL_INTERVAL_SECOND || concise == SQL_INTERVAL_DAY_TO_SECOND ||
           concise == SQL_INTERVAL_HOUR_TO_SECOND || concise == SQL_INTERVAL_MINUTE_TO_SECOND;
}

}  // namespace

void DescRecord::typeChanged()
{
    // Only the four interval types with a seconds field are touched; any other type keeps whatever
    // PRECISION it had.
    if (hasSeconds(conciseType))
        precision = 6;
}

void DescRecord::setConciseType(SQLSMALLINT concise)
{
    conciseType = concise;
    // The inverse of conciseTypeOf: SQL_TYPE_TIME (92) gives SQL_DATETIME with code 92 - 91 + 1 =
    // 2.
    if (concise >= SQL_TYPE_DATE && concise <= SQL_TYPE_TIMESTAMP) {
        type = SQL_DATETIME;
        datetimeIntervalCode = static_cast<SQLSMALLINT>(concise - SQL_TYPE_DATE + SQL_CODE_DATE);
    } else if (concise >= SQL_INTERVAL_YEAR && concise <= SQL_INTERVAL_MINUTE_TO_SECOND) {
        type = SQL_INTERVAL;
        datetimeIntervalCode =
            static_cast<SQLSMALLINT>(concise - SQL_INTERVAL_YEAR + SQL_CODE_YEAR);
    } else {
        type = concise;
        datetimeIntervalCode = 0;
    }
    typeChanged();
}

void DescRecord::setVerboseType(SQLSMALLINT verbose)
{
    // ODBC 2's date (9) and time (10) are these codes too: without a subcode
    // they stay what they were.
    if (verbose == SQL_DATETIME || verbose == SQL_INTERVAL) {
        type = verbose;
        // Keeps the subcode already stored, so with code 0 CONCISE_TYPE becomes the verbose type
        // itself until setIntervalCode supplies one.
        conciseType = conciseTypeOf(verbose, datetimeIntervalCode);
        typeChanged();
    } else {
        setConciseType(verbose);
    }
}

void DescRecord::setIntervalCode(SQLSMALLINT code)
{
    datetimeIntervalCode = code;
    // For any other TYPE the subcode is only stored; CONCISE_TYPE stays as it was.
    if (type == SQL_DATETIME || type == SQL_INTERVAL) {
        conciseType = conciseTypeOf(type, code);
        typeChanged();
    }
}

void DescRecord::setColumnSize(SQLULEN columnSize, SQLSMALLINT decimalDigits)
{
    // A text column's size can be far larger than PRECISION holds.
    SQLSMALLINT sizeAsPrecision = (SQLSMALLINT)std::min<SQLULEN>(columnSize, SHRT_MAX);
    // Interval concise types are not listed here and reach the default branch, which tells them
    // apart by the verbose TYPE that setConciseType gave them.
    switch (conciseType) {
    case SQL_WCHAR: case SQL_WVARCHAR: case SQL_WLONGVARCHAR: case SQL_LONGVARBINARY:
    case SQL_VARBINARY: case SQL_BINARY: case SQL_LONGVARCHAR: case SQL_CHAR: case SQL_DATETIME:
    case SQL_VARCHAR: case SQL_TYPE_DATE:
        length = columnSize;
        break;
    case SQL_NUMERIC: case SQL_DECIMAL:
        scale = decimalDigits;
        // A size of 100000 keeps 32767 here.
        precision = sizeAsPrecision;
        break;
    case SQL_FLOAT: case SQL_REAL: case SQL_DOUBLE:
        precision = sizeAsPrecision;
        break;
    case SQL_TIME: case SQL_TIMESTAMP: case SQL_TYPE_TIME: case SQL_TYPE_TIMESTAMP:
        precision = decimalDigits;
        length = columnSize;
        break;
    default:
        if (type == SQL_INTERVAL) {
            length = columnSize;
            if (hasSeconds(conciseType))
                precision = decimalDigits;
        }
        break;
    }
}

bool DescRecord::copyFrom(const DescRecord *other)
{
    // Null leaves every field as it was.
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
        conciseType = conciseTypeOf(type, datetimeIntervalCode);
    // One length-and-indicator word serves both, as SQLBindCol binds it.
    if (indicatorPtr && !octetLengthPtr)
        octetLengthPtr = indicatorPtr;
    return true;
}

void DescRecord::copyFieldsFrom(const DescRecord &other)
{
    // The text fields copyFrom leaves alone, listed as member pointers so one loop copies them
    // all.
    static JString DescRecord::*const texts[] = {
        &DescRecord::baseColumnName, &DescRecord::baseTableName, &DescRecord::catalogName,
        &DescRecord::label,          &DescRecord::literalPrefix, &DescRecord::literalSuffix,
        &DescRecord::localTypeName,  &DescRecord::name,          &DescRecord::schemaName,
        &DescRecord::tableName,      &DescRecord::typeName,
    };
    // Runs first, so its CONCISE_TYPE and octet-length pointer fallbacks also hold for a
    // whole-field copy.
    copyFrom(&other);
    for (JString DescRecord::*text : texts)
        this->*text = other.*text;
    parameterType = other.parameterType;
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
    // Also overwrites the target's pointers and lengths, which is why they are saved first and
    // restored right after.
    target.copyFrom(this);
    target.dataPtr = data;
    target.indicatorPtr = indicator;
    target.octetLengthPtr = octetLengthWord;
    target.length = bufferLength;
    target.octetLength = octets;
}

void DescRecord::dropDescription()
{
    // A default-constructed record supplies SQL_C_DEFAULT types and zero precision, scale and
    // flags, while copyDescriptionTo keeps this record's buffer.
    DescRecord().copyDescriptionTo(*this);
    describedByColumn = false;
}

// Leaves TYPE, CONCISE_TYPE, LENGTH, DATETIME_INTERVAL_PRECISION, the pointers and the base column
// and table names as they are.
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
