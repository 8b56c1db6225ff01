// Statement attributes, cursor names, the description of result columns,
// SQLFreeStmt and the statement's clean-up steps.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <limits>

#include "convert/CTypes.h"
#include "convert/ConversionContext.h"
#include "handles/OdbcConnection.h"
#include "handles/OdbcDesc.h"
#include "handles/OdbcStatement.h"
#include "handles/RowsetReader.h"
#include "info/Capabilities.h"
#include "support/Trace.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IPreparedStatement.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IResultSet.h"

namespace {

// 01S02: the driver keeps its own value for an attribute it cannot honour.
SQLRETURN optionChanged(OdbcObject &statement)
{
    // The warning is added and success returned. Callers return before storing anything, so the
    // statement keeps its earlier or fixed value.
    statement.addWarning(diag::OptionValueChanged);
    return statement.returnSuccess();
}

// Writes `number` into the application's buffer as a T and reports sizeof(T) as its length. Either
// pointer may be null, and then that write is skipped.
template <class T>
SQLRETURN writeAttribute(OdbcObject &statement, const char16_t *name, T number, SQLPOINTER value,
                         SQLINTEGER *stringLength)
{
    traceFlow(u"\t%s = %d = 0x%x", name, (int)(SQLLEN)number, (unsigned)(SQLULEN)number);
    if (value)
        *static_cast<T *>(value) = number;
    if (stringLength)
        *stringLength = sizeof(T);
    return statement.returnSuccess();
}

// Closes a Java object and releases its proxy; a failure to close is
// recorded on the handle and never stops the clean-up.
template <class Proxy>
void closeAndRelease(OdbcObject &handle, Proxy *&proxy)
{
    // A null proxy is a no-op, so closing something already released is harmless.
    if (!proxy)
        return;
    // close and delete each run in their own try block, so a failing close still frees the proxy.
    // The pointer is nulled in every case, so no later call sees a freed object.
    try {
        proxy->close();
    } catch (...) {
        handle.recordCaughtException();
    }
    try {
        delete proxy;
    } catch (...) {
        handle.recordCaughtException();
    }
    proxy = nullptr;
}

// A row's width in bytes goes into the descriptors' SQLINTEGER BIND_TYPE:
// a wider one, cut there, would read every row after the first from the
// wrong place.
bool fitsBindType(SQLULEN rowWidth)
{
    // For example, a width of 2^31 bytes, which fits a 64-bit SQLULEN, is refused here instead of
    // being stored as a negative SQLINTEGER.
    return rowWidth <= (SQLULEN)std::numeric_limits<SQLINTEGER>::max();
}

}  // namespace

// --- attributes ----------------------------------------------------------------------------

SQLRETURN OdbcStatement::sqlGetStmtAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                        SQLINTEGER *stringLength)
{
    return run([&]() -> SQLRETURN {
        // Each answer comes from the statement's own fields or from one of its four current
        // descriptors, whichever descriptors are set at the time of the call.
        OdbcDesc &ard = *applicationRowDescriptor;
        OdbcDesc &apd = *applicationParamDescriptor;
        OdbcDesc &ird = *implementationRowDescriptor;
        OdbcDesc &ipd = *implementationParamDescriptor;
        // numeric always writes a full SQLULEN and pointer writes a SQLPOINTER, so stringLength
        // reports the width that was written.
        auto numeric = [&](const char16_t *name, SQLULEN n) {
            return writeAttribute<SQLULEN>(*this, name, n, value, stringLength);
        };
        auto pointer = [&](const char16_t *name, const void *p) {
            return writeAttribute<SQLPOINTER>(*this, name, const_cast<void *>(p), value,
                                              stringLength);
        };
        switch (attribute) {
        case SQL_ATTR_CURSOR_SENSITIVITY: return numeric(u"SQL_ATTR_CURSOR_SENSITIVITY", cursorSensitivity);
        // Scrollable and async are answered with fixed values, the only ones sqlSetStmtAttr
        // accepts for them.
        case SQL_ATTR_CURSOR_SCROLLABLE: return numeric(u"SQL_ATTR_CURSOR_SCROLLABLE", SQL_NONSCROLLABLE);
        case SQL_ATTR_QUERY_TIMEOUT: return numeric(u"SQL_ATTR_QUERY_TIMEOUT", queryTimeout);
        case SQL_ATTR_MAX_ROWS: return numeric(u"SQL_ATTR_MAX_ROWS", maxRows);
        case SQL_ATTR_NOSCAN: return numeric(u"SQL_ATTR_NOSCAN", noScan);
        case SQL_ATTR_MAX_LENGTH: return numeric(u"SQL_ATTR_MAX_LENGTH", maxLength);
        case SQL_ATTR_ASYNC_ENABLE: return numeric(u"SQL_ATTR_ASYNC_ENABLE", SQL_ASYNC_ENABLE_OFF);
        case SQL_ATTR_ROW_BIND_TYPE: return numeric(u"SQL_ATTR_ROW_BIND_TYPE", (SQLULEN)ard.bindType);
        case SQL_ATTR_CURSOR_TYPE: return numeric(u"SQL_ATTR_CURSOR_TYPE", capabilities::cursorType);
        case SQL_ATTR_CONCURRENCY: return numeric(u"SQL_ATTR_CONCURRENCY", capabilities::concurrency);
        case SQL_ROWSET_SIZE: return numeric(u"SQL_ROWSET_SIZE", rowsetSize);
        case SQL_ATTR_RETRIEVE_DATA: return numeric(u"SQL_ATTR_RETRIEVE_DATA", retrieveData);
        case SQL_ATTR_USE_BOOKMARKS: return numeric(u"SQL_ATTR_USE_BOOKMARKS", useBookmarks);
        case SQL_ATTR_ROW_NUMBER: return numeric(u"SQL_ATTR_ROW_NUMBER", (SQLULEN)currentRow);
        // This attribute alone is written as a 32-bit SQLUINTEGER, so stringLength reports 4 bytes
        // instead of the width of SQLULEN.
        case SQL_ATTR_ENABLE_AUTO_IPD:
            return writeAttribute<SQLUINTEGER>(*this, u"SQL_ATTR_ENABLE_AUTO_IPD",
                                               (SQLUINTEGER)enableAutoIpd, value, stringLength);
        case SQL_ATTR_FETCH_BOOKMARK_PTR: return pointer(u"SQL_ATTR_FETCH_BOOKMARK_PTR", fetchBookmarkPtr);
        case SQL_ATTR_PARAM_BIND_OFFSET_PTR: return pointer(u"SQL_ATTR_PARAM_BIND_OFFSET_PTR", apd.bindOffsetPtr);
        case SQL_ATTR_PARAM_BIND_TYPE: return numeric(u"SQL_ATTR_PARAM_BIND_TYPE", (SQLULEN)apd.bindType);
        // The parameter operation array lives in the APD and the parameter status array in the
        // IPD; rows follow the same split between the ARD and the IRD.
        case SQL_ATTR_PARAM_OPERATION_PTR: return pointer(u"SQL_ATTR_PARAM_OPERATION_PTR", apd.arrayStatusPtr);
        case SQL_ATTR_PARAM_STATUS_PTR: return pointer(u"SQL_ATTR_PARAM_STATUS_PTR", ipd.arrayStatusPtr);
        case SQL_ATTR_PARAMS_PROCESSED_PTR: return pointer(u"SQL_ATTR_PARAMS_PROCESSED_PTR", ipd.rowsProcessedPtr);
        case SQL_ATTR_PARAMSET_SIZE: return numeric(u"SQL_ATTR_PARAMSET_SIZE", apd.arraySize);
        case SQL_ATTR_ROW_BIND_OFFSET_PTR: return pointer(u"SQL_ATTR_ROW_BIND_OFFSET_PTR", ard.bindOffsetPtr);
        case SQL_ATTR_ROW_OPERATION_PTR: return pointer(u"SQL_ATTR_ROW_OPERATION_PTR", ard.arrayStatusPtr);
        case SQL_ATTR_ROW_STATUS_PTR: return pointer(u"SQL_ATTR_ROW_STATUS_PTR", ird.arrayStatusPtr);
        case SQL_ATTR_ROWS_FETCHED_PTR: return pointer(u"SQL_ATTR_ROWS_FETCHED_PTR", ird.rowsProcessedPtr);
        case SQL_ATTR_ROW_ARRAY_SIZE: return numeric(u"SQL_ATTR_ROW_ARRAY_SIZE", ard.arraySize);
        // The descriptor attributes return the current descriptor objects, whether they are
        // implicit or were allocated by the application.
        case SQL_ATTR_APP_ROW_DESC: return pointer(u"SQL_ATTR_APP_ROW_DESC", applicationRowDescriptor);
        case SQL_ATTR_APP_PARAM_DESC: return pointer(u"SQL_ATTR_APP_PARAM_DESC", applicationParamDescriptor);
        case SQL_ATTR_IMP_ROW_DESC: return pointer(u"SQL_ATTR_IMP_ROW_DESC", implementationRowDescriptor);
        case SQL_ATTR_IMP_PARAM_DESC: return pointer(u"SQL_ATTR_IMP_PARAM_DESC", implementationParamDescriptor);
        default:
            // Any attribute not listed here gets the optional-feature error.
            return postError(diag::OptionalFeature);
        }
    });
}

SQLRETURN OdbcStatement::sqlSetStmtAttr(SQLINTEGER attribute, SQLPOINTER value,
                                        SQLINTEGER stringLength)
{
    return run([&]() -> SQLRETURN {
        // Integer attributes arrive in the pointer itself, in the ODBC
        // headers' widths.
        auto given = (SQLULEN)(uintptr_t)value;
        OdbcDesc &ard = *applicationRowDescriptor;
        OdbcDesc &apd = *applicationParamDescriptor;
        // stored only traces the value; each case assigns its field before calling it.
        auto stored = [&](const char16_t *name, SQLULEN n) {
            traceFlow(u"\t%s = %d = 0x%x", name, (int)n, (unsigned)n);
            return returnSuccess();
        };
        switch (attribute) {
        // SQL_SENSITIVE is refused with a warning and leaves the stored value unchanged; every
        // other value is stored without a check.
        case SQL_ATTR_CURSOR_SENSITIVITY:
            // The cursor cannot see changes made after it was opened.
            if (given == SQL_SENSITIVE)
                return optionChanged(*this);
            cursorSensitivity = given;
            return stored(u"SQL_ATTR_CURSOR_SENSITIVITY", given);
        case SQL_ATTR_CURSOR_SCROLLABLE:
            // Only the fixed value is accepted. Anything else warns and stores nothing, so
            // sqlGetStmtAttr keeps answering the fixed value.
            if (given != SQL_NONSCROLLABLE)
                return optionChanged(*this);
            return stored(u"SQL_ATTR_CURSOR_SCROLLABLE", given);
        case SQL_ATTR_CURSOR_TYPE:
            if (given != capabilities::cursorType)
                return optionChanged(*this);
            return stored(u"SQL_ATTR_CURSOR_TYPE", given);
        case SQL_ATTR_CONCURRENCY:
            if (given != capabilities::concurrency)
                return optionChanged(*this);
            return stored(u"SQL_ATTR_CONCURRENCY", given);
        case SQL_ATTR_QUERY_TIMEOUT:
            queryTimeout = given;
            // The Java call takes an int, so a timeout such as 2^32 seconds is passed as INT_MAX,
            // while queryTimeout keeps the full number. Without a prepared statement the value is
            // only stored.
            if (preparedStatement)
                preparedStatement->setQueryTimeout((jint)std::min<SQLULEN>(given, INT_MAX));
            return stored(u"SQL_ATTR_QUERY_TIMEOUT", given);
        case SQL_ATTR_MAX_ROWS:
            maxRows = given;
            return stored(u"SQL_ATTR_MAX_ROWS", given);
        case SQL_ATTR_NOSCAN:
            noScan = given;
            return stored(u"SQL_ATTR_NOSCAN", given);
        case SQL_ATTR_MAX_LENGTH:
            // A value, never a pointer to one.
            maxLength = given;
            return stored(u"SQL_ATTR_MAX_LENGTH", given);
        case SQL_ATTR_ASYNC_ENABLE:
            if (given != SQL_ASYNC_ENABLE_OFF)
                return optionChanged(*this);
            return stored(u"SQL_ATTR_ASYNC_ENABLE", given);
        case SQL_ATTR_ROW_BIND_TYPE:
            // The width is checked before it is narrowed into the SQLINTEGER field.
            if (!fitsBindType(given))
                return postError(diag::InvalidAttributeValue);
            ard.bindType = (SQLINTEGER)given;
            return stored(u"SQL_ATTR_ROW_BIND_TYPE", given);
        case SQL_ROWSET_SIZE:
            // Zero is refused, so rowsetSize stays at least one; sqlSetScrollOptions refuses zero
            // as well.
            if (given == 0)
                return postError(diag::InvalidAttributeValue);
            rowsetSize = given;
            return stored(u"SQL_ROWSET_SIZE", given);
        case SQL_ATTR_RETRIEVE_DATA:
            if (given != SQL_RD_ON && given != SQL_RD_OFF)
                return postError(diag::InvalidAttributeValue);
            retrieveData = given;
            return stored(u"SQL_ATTR_RETRIEVE_DATA", given);
        // Only the three ODBC bookmark settings are accepted; any other value leaves useBookmarks
        // as it was.
        case SQL_ATTR_USE_BOOKMARKS:
            if (given != SQL_UB_OFF && given != SQL_UB_ON && given != SQL_UB_VARIABLE)
                return postError(diag::InvalidAttributeValue);
            useBookmarks = given;
            applicationRowDescriptor->bookmarkRecord();
            return stored(u"SQL_ATTR_USE_BOOKMARKS", given);
        case SQL_ATTR_ENABLE_AUTO_IPD:
            enableAutoIpd = given;
            return stored(u"SQL_ATTR_ENABLE_AUTO_IPD", given);
        // Pointer attributes are stored as given, without checks; a null pointer clears them.
        case SQL_ATTR_FETCH_BOOKMARK_PTR:
            fetchBookmarkPtr = value;
            return stored(u"SQL_ATTR_FETCH_BOOKMARK_PTR", given);
        case SQL_ATTR_PARAM_BIND_OFFSET_PTR:
            apd.bindOffsetPtr = static_cast<SQLLEN *>(value);
            return stored(u"SQL_ATTR_PARAM_BIND_OFFSET_PTR", given);
        case SQL_ATTR_PARAM_BIND_TYPE:
            if (!fitsBindType(given))
                return postError(diag::InvalidAttributeValue);
            apd.bindType = (SQLINTEGER)given;
            return stored(u"SQL_ATTR_PARAM_BIND_TYPE", given);
        case SQL_ATTR_PARAM_OPERATION_PTR:
            apd.arrayStatusPtr = static_cast<SQLUSMALLINT *>(value);
            return stored(u"SQL_ATTR_PARAM_OPERATION_PTR", given);
        case SQL_ATTR_PARAM_STATUS_PTR:
            implementationParamDescriptor->arrayStatusPtr = static_cast<SQLUSMALLINT *>(value);
            return stored(u"SQL_ATTR_PARAM_STATUS_PTR", given);
        case SQL_ATTR_PARAMS_PROCESSED_PTR:
            implementationParamDescriptor->rowsProcessedPtr = static_cast<SQLULEN *>(value);
            return stored(u"SQL_ATTR_PARAMS_PROCESSED_PTR", given);
        case SQL_ATTR_PARAMSET_SIZE:
            // A parameter set size of zero is refused, as the row array size is below.
            if (given == 0)
                return postError(diag::InvalidAttributeValue);
            apd.arraySize = given;
            return stored(u"SQL_ATTR_PARAMSET_SIZE", given);
        case SQL_ATTR_ROW_BIND_OFFSET_PTR:
            ard.bindOffsetPtr = static_cast<SQLLEN *>(value);
            return stored(u"SQL_ATTR_ROW_BIND_OFFSET_PTR", given);
        case SQL_ATTR_ROW_OPERATION_PTR:
            ard.arrayStatusPtr = static_cast<SQLUSMALLINT *>(value);
            return stored(u"SQL_ATTR_ROW_OPERATION_PTR", given);
        case SQL_ATTR_ROW_STATUS_PTR:
            implementationRowDescriptor->arrayStatusPtr = static_cast<SQLUSMALLINT *>(value);
            return stored(u"SQL_ATTR_ROW_STATUS_PTR", given);
        case SQL_ATTR_ROWS_FETCHED_PTR:
            implementationRowDescriptor->rowsProcessedPtr = static_cast<SQLULEN *>(value);
            return stored(u"SQL_ATTR_ROWS_FETCHED_PTR", given);
        case SQL_ATTR_ROW_ARRAY_SIZE:
            if (given == 0)
                return postError(diag::InvalidAttributeValue);
            ard.arraySize = given;
            return stored(u"SQL_ATTR_ROW_ARRAY_SIZE", given);
        case SQL_ATTR_APP_ROW_DESC:
        case SQL_ATTR_APP_PARAM_DESC: {
            bool rows = attribute == SQL_ATTR_APP_ROW_DESC;
            // The value is a handle, and as unchecked as any: a pointer that
            // is no live descriptor would become the statement's.
            auto *descriptor = handleOf<OdbcDesc>(value);
            if (value && !descriptor)
                return postError(diag::InvalidAttributeValue);
            // An implicitly allocated descriptor is accepted only if it is this statement's own
            // implicit one of the matching kind. Explicitly allocated descriptors are accepted as
            // they are.
            if (descriptor && descriptor->allocType == SQL_DESC_ALLOC_AUTO &&
                descriptor != (rows ? implicitRowDescriptor : implicitParamDescriptor))
                return postError(diag::ImplicitDescriptorUse);
            if (rows)
                setApplicationRowDescriptor(descriptor);
            else
                setApplicationParamDescriptor(descriptor);
            return stored(rows ? u"SQL_ATTR_APP_ROW_DESC" : u"SQL_ATTR_APP_PARAM_DESC", given);
        }
        default:
            (void)stringLength;
            return postError(diag::OptionalFeature);
        }
    });
}

// The ODBC 2 scroll options: only the forward-only, read-only cursor.
SQLRETURN OdbcStatement::sqlSetScrollOptions(SQLUSMALLINT concurrency, SQLLEN keysetSize,
                                             SQLUSMALLINT rows)
{
    return run([&]() -> SQLRETURN {
        // The checks run in this order, so range errors win over "not capable". For example,
        // keysetSize 10 with 20 rows gives RowValueOutOfRange. Every valid combination other than
        // forward-only with the driver's concurrency gets DriverNotCapable, and zero rows are
        // refused last.
        if (concurrency < SQL_CONCUR_READ_ONLY || concurrency > SQL_CONCUR_VALUES)
            return postError(diag::ConcurrencyOutOfRange);
        if (keysetSize > 0 && keysetSize < (SQLLEN)rows)
            return postError(diag::RowValueOutOfRange);
        if (keysetSize != SQL_SCROLL_FORWARD_ONLY || concurrency != capabilities::concurrency)
            return postError(diag::DriverNotCapable);
        if (rows == 0)
            return postError(diag::InvalidAttributeValue);
        rowsetSize = rows;
        return returnSuccess();
    });
}

// --- cursor names ---------------------------------------------------------------------------

SQLRETURN OdbcStatement::sqlSetCursorName(SQLWCHAR *name, SQLSMALLINT nameLength)
{
    return run([&]() -> SQLRETURN {
        // A null name clears the cursor name and SQL_NTS takes the name up to its terminator. Any
        // other negative length is refused, and an explicit length, zero included, copies exactly
        // that many characters.
        if (!name)
            cursorName = u"";
        else if (nameLength == SQL_NTS)
            cursorName = wide(name);
        else if (nameLength < 0)
            return postError(diag::InvalidStringLength);
        else
            cursorName.setString(wide(name), nameLength);
        return returnSuccess();
    });
}

SQLRETURN OdbcStatement::sqlGetCursorName(SQLWCHAR *name, SQLSMALLINT bufferLength,
                                          SQLSMALLINT *nameLength)
{
    return run([&]() -> SQLRETURN {
        // Returns the name set last, or an empty one if none was set.
        return returnStringShort(name, bufferLength, nameLength, cursorName.getString());
    });
}

// --- column description ------------------------------------------------------------------

SQLSMALLINT OdbcStatement::applicationType(SQLSMALLINT sqlType) const
{
    // ODBC 2 applications get the old date, time and timestamp codes. Other types, and every other
    // ODBC version, pass through unchanged.
    if (connection->getOdbcVersion() != SQL_OV_ODBC2)
        return sqlType;
    switch (sqlType) {
    case SQL_TYPE_DATE: return SQL_DATE;
    case SQL_TYPE_TIME: return SQL_TIME;
    case SQL_TYPE_TIMESTAMP: return SQL_TIMESTAMP;
    default: return sqlType;
    }
}

SQLRETURN OdbcStatement::sqlNumResultCols(SQLSMALLINT *count)
{
    return run([&]() -> SQLRETURN {
        // The columns are settled first. With neither a prepared statement nor a result set the
        // count is zero, whatever columnCount holds.
        settleColumns();
        if (count)
            *count = preparedStatement || resultSet ? columnCount : 0;
        return returnSuccess();
    });
}

SQLRETURN OdbcStatement::sqlDescribeCol(SQLUSMALLINT column, SQLWCHAR *name,
                                        SQLSMALLINT bufferLength, SQLSMALLINT *nameLength,
                                        SQLSMALLINT *dataType, SQLULEN *columnSize,
                                        SQLSMALLINT *decimalDigits, SQLSMALLINT *nullable)
{
    return run([&]() -> SQLRETURN {
        // Describing columns needs something prepared or executed; otherwise the call is a
        // sequence error.
        if (!preparedStatement && !resultSet)
            return postError(diag::DescribeColSequence);
        settleColumns();
        // Column 0 is the bookmark. When bookmarks are on, it is described with no name, no
        // decimal digits and no nulls; when they are off, it is an invalid index.
        if (column == 0) {
            if (!bookmarksOn())
                return postError(diag::InvalidDescriptorIndex);
            DescRecord bookmark;
            describeBookmark(bookmark);
            if (dataType)
                *dataType = bookmark.conciseType;
            if (columnSize)
                *columnSize = bookmark.length;
            if (decimalDigits)
                *decimalDigits = 0;
            if (nullable)
                *nullable = SQL_NO_NULLS;
            return returnStringShort(name, bufferLength, nameLength, u"");
        }
        // The columns SQLNumResultCols counts: a call whose values go to
        // its markers has none.
        if (column < 1 || column > columnCount)
            return postError(diag::InvalidDescriptorIndex);
        const DescRecord &described = implementationRowDescriptor->describedColumn(column);
        const char16_t *text = described.name.getString();
        traceFlow(u"  column name = %s", text);
        if (dataType) {
            *dataType = applicationType(described.conciseType);
            traceFlow(u"\ttype = %d", (int)*dataType);
        }
        if (columnSize) {
            *columnSize = (SQLULEN)std::max<SQLINTEGER>(0, described.fullPrecision);
            traceFlow(u"\tprecision = %d", (int)*columnSize);
        }
        if (decimalDigits) {
            *decimalDigits = described.scale;
            traceFlow(u"\tscale = %d", (int)*decimalDigits);
        }
        if (nullable) {
            *nullable = described.nullable;
            traceFlow(u"\tnullable = %d", (int)*nullable);
        }
        // The name's buffer counts characters, as SQLDescribeColW defines it.
        return returnStringShort(name, bufferLength, nameLength, text);
    });
}

// Answers from the column's IRD record, which holds what is answered here.
SQLRETURN OdbcStatement::sqlColAttribute(SQLUSMALLINT column, SQLUSMALLINT fieldId,
                                         SQLPOINTER characterAttribute, SQLSMALLINT bufferLength,
                                         SQLSMALLINT *stringLength, SQLLEN *numericAttribute)
{
    return run([&]() -> SQLRETURN {
        if (!preparedStatement && !resultSet)
            return postError(diag::ColAttributeSequence);
        settleColumns();
        int count = columnCount;
        auto numeric = [&](const char16_t *name, SQLLEN n) {
            traceFlow(u"\t%s = %d = 0x%x", name, (int)n, (unsigned)n);
            if (numericAttribute)
                *numericAttribute = n;
            return returnSuccess();
        };
        // The column count is a header field: no column is needed for it.
        if (fieldId == SQL_COLUMN_COUNT || fieldId == SQL_DESC_COUNT)
            return numeric(u"SQL_COLUMN_COUNT", count);
        // Column 0 goes to the bookmark only when bookmarks are on; otherwise it fails the range
        // check below.
        if (column == 0 && bookmarksOn())
            return bookmarkAttribute(fieldId, characterAttribute, bufferLength, stringLength,
                                     numericAttribute);
        if (column < 1 || column > count)
            return postError(diag::InvalidDescriptorIndex);
        const DescRecord &d = implementationRowDescriptor->describedColumn(column);
        auto text = [&](const char16_t *name, const JString &value) {
            traceFlow(u"\t%s = %s", name, value.getString());
            // The text is copied with its length into a buffer that SQLColAttributeW measures in
            // bytes.
            copyStringBytes(value.getString(), value.length(), characterAttribute, bufferLength,
                            stringLength);
            return returnSuccess();
        };
        switch (fieldId) {
        case SQL_COLUMN_NAME:
        case SQL_DESC_NAME:
            return text(u"SQL_COLUMN_NAME", d.name);
        case SQL_DESC_BASE_COLUMN_NAME:
            return text(u"SQL_COLUMN_NAME", d.baseColumnName);
        case SQL_DESC_CONCISE_TYPE:
            // Only the concise type is mapped for ODBC 2; SQL_DESC_TYPE returns the record's
            // verbose type as stored.
            return numeric(u"SQL_DESC_TYPE", applicationType(d.conciseType));
        case SQL_DESC_TYPE:
            return numeric(u"SQL_DESC_TYPE", d.type);
        case SQL_COLUMN_LENGTH:
        case SQL_DESC_DISPLAY_SIZE:
            // The ODBC 2 column length is answered here with the display size.
            return numeric(u"SQL_COLUMN_LENGTH", d.displaySize);
        case SQL_DESC_LENGTH:
            return numeric(u"SQL_COLUMN_LENGTH", (SQLLEN)d.length);
        case SQL_DESC_OCTET_LENGTH:
            // Worked out again: the application may have changed its
            // locale since the column was described.
            return numeric(u"SQL_DESC_OCTET_LENGTH",
                           columnOctetLength(d.conciseType, d.fullPrecision));
        case SQL_COLUMN_PRECISION:
        case SQL_DESC_PRECISION:
            // The precision answered is the record's fullPrecision, the same value sqlDescribeCol
            // reports as the column size, but without the clamp at zero.
            return numeric(u"SQL_COLUMN_PRECISION", d.fullPrecision);
        case SQL_COLUMN_SCALE:
        case SQL_DESC_SCALE:
            return numeric(u"SQL_COLUMN_SCALE", d.scale);
        case SQL_COLUMN_NULLABLE:
        case SQL_DESC_NULLABLE:
            return numeric(u"SQL_COLUMN_NULLABLE", d.nullable);
        case SQL_DESC_UNSIGNED:
            return numeric(u"SQL_DESC_UNSIGNED", d.isUnsigned);
        case SQL_DESC_FIXED_PREC_SCALE:
            return numeric(u"SQL_DESC_FIXED_PREC_SCALE", d.fixedPrecScale);
        case SQL_DESC_UPDATABLE:
            return numeric(u"SQL_DESC_UPDATABLE", d.updatable);
        case SQL_DESC_AUTO_UNIQUE_VALUE:
            return numeric(u"SQL_DESC_AUTO_UNIQUE_VALUE", d.autoUniqueValue);
        case SQL_DESC_CASE_SENSITIVE:
            return numeric(u"SQL_DESC_CASE_SENSITIVE", d.caseSensitive);
        case SQL_DESC_SEARCHABLE:
            return numeric(u"SQL_DESC_SEARCHABLE", d.searchable);
        case SQL_DESC_TYPE_NAME:
            return text(u"SQL_DESC_TYPE_NAME", d.typeName);
        case SQL_DESC_TABLE_NAME:
            return text(u"SQL_DESC_TABLE_NAME", d.tableName);
        case SQL_DESC_BASE_TABLE_NAME:
            return text(u"SQL_DESC_TABLE_NAME", d.baseTableName);
        case SQL_DESC_SCHEMA_NAME:
            return text(u"SQL_DESC_SCHEMA_NAME", d.schemaName);
        case SQL_DESC_CATALOG_NAME:
            return text(u"SQL_DESC_CATALOG_NAME", d.catalogName);
        case SQL_DESC_LABEL:
            return text(u"SQL_DESC_LABEL", d.label);
        case SQL_DESC_UNNAMED:
            return numeric(u"SQL_DESC_UNNAMED", d.unnamed);
        // An unknown field id is reported with its number formatted into the message.
        default: {
            JString message;
            message.Format(diag::FieldIdOutOfRange.message, (int)fieldId);
            return postError(SQL_ERROR, diag::FieldIdOutOfRange.state, message, 0);
        }
        }
    });
}

// The bookmark column's attributes, from its description.
SQLRETURN OdbcStatement::bookmarkAttribute(SQLUSMALLINT fieldId, SQLPOINTER characterAttribute,
                                           SQLSMALLINT bufferLength, SQLSMALLINT *stringLength,
                                           SQLLEN *numericAttribute)
{
    // The bookmark's type, lengths, precision and sign come from describeBookmark; the rest are
    // fixed answers: no nulls, read-only, not searchable, unnamed.
    DescRecord bookmark;
    describeBookmark(bookmark);
    auto numeric = [&](SQLLEN n) {
        if (numericAttribute)
            *numericAttribute = n;
        return returnSuccess();
    };
    switch (fieldId) {
    case SQL_DESC_CONCISE_TYPE:
    case SQL_DESC_TYPE:
        return numeric(bookmark.conciseType);
    case SQL_COLUMN_LENGTH:
    case SQL_DESC_OCTET_LENGTH:
        return numeric(bookmark.octetLength);
    case SQL_DESC_LENGTH:
        return numeric((SQLLEN)bookmark.length);
    case SQL_DESC_DISPLAY_SIZE:
        return numeric(bookmark.displaySize);
    case SQL_COLUMN_PRECISION:
    case SQL_DESC_PRECISION:
        return numeric(bookmark.precision);
    case SQL_COLUMN_SCALE:
    case SQL_DESC_SCALE:
        return numeric(0);
    case SQL_COLUMN_NULLABLE:
    case SQL_DESC_NULLABLE:
        return numeric(SQL_NO_NULLS);
    case SQL_DESC_UNSIGNED:
        return numeric(bookmark.isUnsigned);
    case SQL_DESC_UPDATABLE:
        return numeric(SQL_ATTR_READONLY);
    case SQL_DESC_SEARCHABLE:
        return numeric(SQL_PRED_NONE);
    case SQL_DESC_AUTO_UNIQUE_VALUE:
    case SQL_DESC_CASE_SENSITIVE:
    case SQL_DESC_FIXED_PREC_SCALE:
        return numeric(0);
    case SQL_DESC_UNNAMED:
        return numeric(SQL_UNNAMED);
    case SQL_DESC_TYPE_NAME:
        // Only the type name carries text; every name field below answers with an empty string.
        copyStringBytes(bookmark.typeName.getString(), characterAttribute, bufferLength,
                        stringLength);
        return returnSuccess();
    case SQL_COLUMN_NAME:
    case SQL_DESC_BASE_COLUMN_NAME:
    case SQL_DESC_NAME:
    case SQL_DESC_LABEL:
    case SQL_DESC_TABLE_NAME:
    case SQL_DESC_BASE_TABLE_NAME:
    case SQL_DESC_SCHEMA_NAME:
    case SQL_DESC_CATALOG_NAME:
        copyStringBytes(u"", characterAttribute, bufferLength, stringLength);
        return returnSuccess();
    default: {
        JString message;
        message.Format(diag::FieldIdOutOfRange.message, (int)fieldId);
        return postError(SQL_ERROR, diag::FieldIdOutOfRange.state, message, 0);
    }
    }
}

// --- freeing and closing ------------------------------------------------------------------

SQLRETURN OdbcStatement::sqlFreeStmt(SQLUSMALLINT option)
{
    return run([&]() -> SQLRETURN {
        // The conversion offsets are cleared for every option, before the switch.
        conversionContext.setSourceOffsets(nullptr, nullptr);
        conversionContext.setTargetOffsets(nullptr, nullptr);
        switch (option) {
        case SQL_CLOSE:
            closeCursor();
            break;
        case SQL_UNBIND:
            unbindColumns();
            break;
        case SQL_RESET_PARAMS:
            resetParameters();
            break;
        // Any other option only clears the offsets and succeeds.
        default:
            break;
        }
        return returnSuccess();
    });
}

// The column bindings stay: executing again fills the same buffers. The
// columns stay described: their metadata holds while the statement stays
// prepared, and the next result of another statement attaches its own.
void OdbcStatement::closeCursor()
{
    // The IRD records are restarted only when a result set was open.
    if (resultSet) {
        closeAndRelease(*this, resultSet);
        implementationRowDescriptor->restartRecords();
    }
    // Every row position goes back to zero. The column text buffer and the reader's buffers give
    // back room beyond keptBytes, and the reader forgets its group.
    rowsFetched = 0;
    rowsetFirst = 0;
    rowsetRows = 0;
    currentRow = 0;
    javaRow = 0;
    aheadRows = 0;
    columnTextRow = 0;
    RowsetReader::giveBackIfLarge(columnText);
    if (rowsetReader)
        rowsetReader->discard();
    endOfResult = false;
    // Pieces left by partial reads are forgotten last, after the result set and the readers are
    // gone, together with the SQLGetData state.
    conversionContext.forgetPieces();
    dropGetData();
}

void OdbcStatement::closeStatement()
{
    // columnCount is zeroed, so sqlNumResultCols and sqlColAttribute see no columns. The cursor is
    // closed before the prepared statement is.
    endOfResult = false;
    canceled = false;
    columnCount = 0;
    closeCursor();
    closeAndRelease(*this, preparedStatement);
    // The statement counts as not prepared, whether or not closing the prepared statement
    // succeeded.
    applicationPrepared = false;
}

void OdbcStatement::unbindColumns()
{
    // The ARD records and the list of column bindings are cleared together, and enFetch goes back
    // to zero.
    applicationRowDescriptor->freeRecords();
    columnBindings.clear();
    enFetch = 0;
    dropGetData();
}

void OdbcStatement::resetParameters()
{
    // Parameter bindings and APD records are cleared together; the IPD is left as it is.
    parameterBindings.clear();
    applicationParamDescriptor->freeRecords();
}
