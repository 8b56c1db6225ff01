// Column binding and fetching: rows move from the Java result set into the
// application's buffers, one next() per row and one getRawData per column
// read and row, called in Java by RowsetReader a group of rows at a time,
// each value converted by the routine chosen when the column was bound. The
// cursor reads forward only.
#include <algorithm>
#include <cstring>

#include "convert/CTypes.h"
#include "convert/ConversionContext.h"
#include "convert/Converters.h"
#include "handles/OdbcConnection.h"
#include "handles/OdbcDesc.h"
#include "handles/OdbcStatement.h"
#include "handles/RowsetReader.h"
#include "info/Capabilities.h"
#include "support/Restore.h"
#include "support/Trace.h"
#include "Environment.h"
#include "QOTString.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IResultSet.h"

namespace {

// A row's status from the worst answer of its columns.
SQLUSMALLINT rowStatus(SQLRETURN code)
{
    switch (code) {
    case SQL_SUCCESS: return SQL_ROW_SUCCESS;
    case SQL_SUCCESS_WITH_INFO: return SQL_ROW_SUCCESS_WITH_INFO;
    default: return SQL_ROW_ERROR;
    }
}

// The worse of two answers of one row: an error beats a warning.
SQLRETURN worse(SQLRETURN a, SQLRETURN b)
{
    if (a == SQL_ERROR || b == SQL_ERROR)
        return SQL_ERROR;
    if (a == SQL_SUCCESS_WITH_INFO || b == SQL_SUCCESS_WITH_INFO)
        return SQL_SUCCESS_WITH_INFO;
    return SQL_SUCCESS;
}

}  // namespace

// --- the Java calls of SQLGetData ------------------------------------------------------
// For a row outside the group read last (SQLSetPos in a rowset read in two
// groups), IResultSet.getRawData is called by hand here rather than through
// the proxy: a value then costs one local reference, released at once,
// instead of a global one made and dropped per value.

JNIEnv *OdbcStatement::javaRows()
{
    JNIEnv *env = Environment::getEnvironment();
    if (!rawDataMethod) {
        jobject self = *resultSet;
        if (!self)
            resultSet->next();  // the proxy reports a result set of Java null
        jclass type = env->GetObjectClass(self);
        rawDataMethod = env->GetMethodID(type, "getRawData", "(I)Ljava/lang/String;");
        env->DeleteLocalRef(type);
        throwPendingJava(env);
    }
    return env;
}

// --- binding ----------------------------------------------------------------------------

SQLRETURN OdbcStatement::sqlBindCol(SQLUSMALLINT column, SQLSMALLINT targetType,
                                    SQLPOINTER targetValue, SQLLEN bufferLength,
                                    SQLLEN *indicator)
{
    return run([&]() -> SQLRETURN {
        settleColumns();
        OdbcDesc &ard = *applicationRowDescriptor;
        OdbcDesc &ird = *implementationRowDescriptor;
        // A list paired with the descriptor as it stood stays paired after
        // the one change made here; other statements sharing the ARD pair
        // theirs again.
        bool paired = columnBindings.pairedAt(ard.revision(), ird.revision());
        if (!targetValue && !indicator) {
            // Both pointers null unbind the column.
            columnBindings.remove(column);
            if (DescRecord *record = ard.findRecord(column)) {
                record->ready = false;
                ard.changed();
            }
            if (paired)
                columnBindings.markPaired(ard.revision(), ird.revision());
            return returnSuccess();
        }
        // No bookmark column while bookmarks are off, and no column past the
        // last of the result the next fetch reads (an open cursor's, or the
        // one SQLPrepare described): a binding there would never be filled
        // while every fetch answered success. Without such a result (a
        // closed cursor of SQLExecDirect, a statement that made none, no
        // statement yet) the next execution decides the columns, and a
        // column it lacks is not delivered.
        bool resultKnown = (resultSet || applicationPrepared) && columnCount > 0;
        if ((column == 0 && !bookmarksOn()) || (resultKnown && column > columnCount))
            return postError(diag::InvalidDescriptorIndex);
        if (column == 0 && !isBookmarkType(targetType))
            return postError(diag::RestrictedDataType);
        if (column > 0 && !acceptedForColumn(targetType))
            return postInvalidType(diag::InvalidApplicationType, targetType);
        if (bufferLength < 0)
            return postError(diag::InvalidStringLength);
        DescRecord &record = *ard.getRecord(column);
        record.parameterType = SQL_PARAM_OUTPUT;
        if (record.describedByColumn)
            record.dropDescription();
        record.setConciseType(targetType);
        record.indicatorPtr = record.octetLengthPtr = indicator;
        record.dataPtr = targetValue;
        record.length = (SQLULEN)bufferLength;
        record.octetLength = bufferLength;
        record.ready = true;
        ard.changed();
        // The bookmark is written by the fetch itself, never read from Java.
        if (column > 0 && ird.hasResultMetaData())
            bindColumn(column, record);
        if (paired)
            columnBindings.markPaired(ard.revision(), ird.revision());
        return returnSuccess();
    });
}

// Pairs an application record with its result column: the converter and the
// element size are chosen here, once, for every row to come.
void OdbcStatement::bindColumn(int column, DescRecord &application)
{
    OdbcDesc &ird = *implementationRowDescriptor;
    if (!ird.hasResultMetaData() || column < 1 || column > columnCount)
        return;  // the bookmark column and columns the result lacks stay unbound
    DescRecord &implementation = *ird.getRecord(column);
    if (!implementation.ready)
        ird.describeColumn(column, implementation);
    if (application.conciseType == SQL_C_DEFAULT)
        adoptDescription(implementation, application);
    implementation.converter = selectConverter(implementation, application);
    application.elementSize = elementSize(application.conciseType, application.bufferLength());
    columnBindings.findOrInsert(column) = Binding{column, &implementation, &application};
}

// Pairs the application's bound records with the result's columns: records
// bound before the result existed, set through the descriptor, or changed
// through another statement that shares the ARD.
void OdbcStatement::bindApplicationColumns()
{
    OdbcDesc &ard = *applicationRowDescriptor;
    OdbcDesc &ird = *implementationRowDescriptor;
    if (columnBindings.pairedAt(ard.revision(), ird.revision()))
        return;
    columnBindings.clear();
    int last = std::min<int>(columnCount, ard.count);
    for (int n = 1; n <= last; ++n) {
        DescRecord *record = ard.findRecord(n);
        if (record && record->isBound())
            bindColumn(n, *record);
    }
    columnBindings.markPaired(ard.revision(), ird.revision());
}

// --- fetching ----------------------------------------------------------------------------

// The checks every fetch function makes before it reads.
SQLRETURN OdbcStatement::startFetch(SQLUSMALLINT orientation)
{
    // A statement that made no result (an INSERT, say) has no cursor.
    if (!resultSet || columnCount == 0)
        return postError(diag::InvalidCursorState);
    if (canceled) {
        closeCursor();
        canceled = false;
        return postError(diag::OperationCanceled);
    }
    // The cursor reads forward only: any other orientation would deliver
    // the next rowset as if it were the one asked for.
    if (orientation != SQL_FETCH_NEXT)
        return postError(diag::FetchTypeOutOfRange);
    if (enFetch == 0)
        conversionContext.setSourceOffsets(nullptr, nullptr);
    bindApplicationColumns();
    return SQL_SUCCESS;
}

SQLRETURN OdbcStatement::sqlFetch()
{
    return run([&]() -> SQLRETURN {
        SQLRETURN code = startFetch(SQL_FETCH_NEXT);
        if (code != SQL_SUCCESS)
            return code;
        if (enFetch == 0)
            enFetch = 1;
        return fetchRowset();
    });
}

SQLRETURN OdbcStatement::sqlFetchScroll(SQLSMALLINT orientation, SQLLEN offset)
{
    return run([&]() -> SQLRETURN {
        traceFlow(u"->sqlFetchScroll orientation=%d offset=%d", (int)orientation, (int)offset);
        SQLRETURN code = startFetch(orientation);
        if (code != SQL_SUCCESS)
            return code;
        if (enFetch == 0)
            enFetch = 3;
        return fetchRowset();
    });
}

// The ODBC 2 form: its row count, status array and rowset size stand in
// for the descriptors' for this call only.
SQLRETURN OdbcStatement::sqlExtendedFetch(SQLUSMALLINT orientation, SQLLEN offset,
                                          SQLULEN *rowCount, SQLUSMALLINT *rowStatus)
{
    return run([&]() -> SQLRETURN {
        traceFlow(u"->sqlExtendedFetch orientation=%d offset=%d", (int)orientation, (int)offset);
        SQLRETURN code = startFetch(orientation);
        if (code != SQL_SUCCESS)
            return code;
        if (enFetch == 0)
            enFetch = 2;
        OdbcDesc &ird = *implementationRowDescriptor;
        OdbcDesc &ard = *applicationRowDescriptor;
        Restore<SQLULEN *> keptCount(ird.rowsProcessedPtr);
        Restore<SQLUSMALLINT *> keptStatus(ird.arrayStatusPtr);
        Restore<SQLULEN> keptSize(ard.arraySize);
        ird.rowsProcessedPtr = rowCount;
        ird.arrayStatusPtr = rowStatus;
        ard.arraySize = rowsetSize ? rowsetSize : 1;
        return fetchRowset();
    });
}

// Reads the next rowset. Each row's status tells what its columns gave: a
// column that could not be converted makes the row SQL_ROW_ERROR (its other
// columns are still delivered), a truncation SQL_ROW_SUCCESS_WITH_INFO.
SQLRETURN OdbcStatement::fetchRowset()
{
    OdbcDesc &ard = *applicationRowDescriptor;
    OdbcDesc &ird = *implementationRowDescriptor;
    SQLULEN asked = std::max<SQLULEN>(ard.arraySize, 1);
    SQLULEN *processed = ird.rowsProcessedPtr;
    SQLUSMALLINT *status = ird.arrayStatusPtr;
    if (processed)
        *processed = 0;
    conversionContext.forgetPieces();
    if (endOfResult) {
        // Past the end: no row to position on or to read with SQLGetData.
        rowsetRows = 0;
        currentRow = 0;
        return traceReturn(SQL_NO_DATA);
    }

    SQLULEN n = 0, failed = 0;
    // With SQL_RD_OFF the fetch only positions: the rows are counted and
    // their statuses set, no bound buffer is written (SQLGetData still
    // reads the row).
    bool retrieve = retrieveData != SQL_RD_OFF;
    rowsetFirst = (SQLLEN)rowsFetched + 1;
    rowsetRows = 0;
    // The rowset ends at element n, which is `atEnd` (SQL_ROW_ERROR where a
    // row failed), the elements after it holding no row; the cursor is on
    // the rowset's first row when one was delivered, else on none.
    auto endRowset = [&](SQLUSMALLINT atEnd) {
        currentRow = n ? rowsetFirst : 0;
        if (status)
            for (SQLULEN row = n; row < asked; ++row)
                status[row] = row == n ? atEnd : SQL_ROW_NOROW;
    };
    try {
        if (!*resultSet)
            resultSet->next();  // the proxy reports a result set of Java null
        JNIEnv *env = Environment::getEnvironment();
        if (!rowsetReader)
            rowsetReader = std::make_unique<RowsetReader>();
        RowsetReader &reader = *rowsetReader;
        // Rows come from the group read last; the rows read whole are
        // delivered before a failure of the group is thrown.
        while (n < asked) {
            if (maxRows && rowsFetched >= maxRows)
                break;
            if (reader.unread() == 0) {
                if (reader.failed()) {
                    if (reader.onUnfinishedRow())
                        moveToNextRow();
                    reader.throwFailure(env);
                }
                if (reader.ended())
                    break;
                readGroup(env, asked - n);
                if (reader.rows() == 0 && !reader.failed())
                    break;
                continue;
            }
            moveToNextRow();
            reader.take();
            SQLRETURN code = retrieve ? deliverRow(n) : SQL_SUCCESS;
            if (code == SQL_ERROR)
                ++failed;
            if (status)
                status[n] = rowStatus(code);
            ++n;
            rowsetRows = n;
            if (processed)
                *processed = n;
        }
    } catch (...) {
        conversionContext.inTransfer = false;
        conversionContext.setTargetOffsets(nullptr, nullptr);
        endRowset(SQL_ROW_ERROR);
        throw;
    }
    endRowset(SQL_ROW_NOROW);
    if (n < asked)
        endOfResult = true;
    if (n == 0) {
        rowsetRows = 0;
        return traceReturn(SQL_NO_DATA);
    }
    if (failed == n)
        return traceReturn(SQL_ERROR);
    return returnSuccess();
}

// Reads the next group of rows from Java. A rowset of several rows reads its
// bound columns, as many rows as it still lacks. A fetch of one row, as
// applications that read with SQLGetData make, reads every column and a few
// rows ahead (more with every group, so a result read for its first row
// costs little): the rows' later fetches and their SQLGetData calls then
// find their values without entering Java.
void OdbcStatement::readGroup(JNIEnv *env, SQLULEN lacking)
{
    constexpr SQLULEN firstAhead = 8, mostAhead = 256;
    readColumns.clear();
    SQLULEN wanted = lacking;
    if (lacking == 1) {
        for (int column = 1; column <= columnCount; ++column)
            readColumns.push_back(column);
        wanted = aheadRows = std::clamp<SQLULEN>(aheadRows * 2, firstAhead, mostAhead);
    } else {
        for (const Binding &binding : columnBindings)
            readColumns.push_back(binding.number);
    }
    if (maxRows)
        wanted = std::min(wanted, maxRows - rowsFetched);
    // After SQLSetPos or SQLGetData moved it, the Java cursor goes back to
    // the last row read.
    moveJavaCursorTo((SQLLEN)rowsFetched);
    rowsetReader->read(env, *resultSet, readColumns, wanted, (SQLLEN)rowsFetched + 1);
    // The Java cursor stays on the last row read, or the unfinished one
    // after it; once next() found no more rows it is past the last (0: on
    // no row), and SQLGetData of a column the read left out moves it back.
    javaRow = rowsetReader->ended() ? 0
                                    : (SQLLEN)rowsFetched + (SQLLEN)rowsetReader->rows() +
                                          (rowsetReader->onUnfinishedRow() ? 1 : 0);
}

// The cursor steps onto the next row of the result.
void OdbcStatement::moveToNextRow()
{
    ++rowsFetched;
    ++rowGeneration;
}

// Delivers the bound columns of the row the cursor is on into element `row`
// of the bound arrays; answers the worst code of its columns. A value whose
// reading failed in Java fails the fetch, as its read would have.
SQLRETURN OdbcStatement::deliverRow(SQLULEN row)
{
    OdbcDesc &ard = *applicationRowDescriptor;
    ConversionContext &context = conversionContext;
    SQLRETURN worst = SQL_SUCCESS;
    context.inTransfer = true;
    context.rowNumber = (SQLLEN)row + 1;
    if (DescRecord *bookmark = boundBookmark()) {
        RowOffsets offsets = rowOffsets(ard.bindOffsetPtr, ard.bindType,
                                        elementSize(bookmark->conciseType, bookmark->bufferLength()),
                                        row);
        context.setTargetOffsets(&offsets.data, &offsets.indicator);
        context.columnNumber = 0;
        worst = context.writeBookmark(*bookmark, rowsFetched);
    }
    for (const Binding &binding : columnBindings) {
        DescRecord &application = *binding.application;
        DescRecord &implementation = *binding.implementation;
        RowOffsets offsets = rowOffsets(ard.bindOffsetPtr, ard.bindType, application.elementSize, row);
        context.setTargetOffsets(&offsets.data, &offsets.indicator);
        context.columnNumber = binding.number;
        readValue(binding.number, (SQLLEN)rowsFetched, implementation);
        worst = worse(worst, implementation.converter(context, implementation, application));
    }
    context.inTransfer = false;
    context.setTargetOffsets(nullptr, nullptr);
    return worst;
}

// Points an implementation record at the text of a column of result row
// `row`: from the group read last when it holds the value (throwing what its
// getRawData threw), else read from Java.
void OdbcStatement::readValue(int column, SQLLEN row, DescRecord &implementation)
{
    RowsetReader::Value value;
    if (rowsetReader && rowsetReader->find(row, column, value)) {
        if (value.failed)
            rowsetReader->throwFailureOf(Environment::getEnvironment(), column);
        implementation.dataPtr = const_cast<char16_t *>(value.text);
        valueLength = value.length;
        implementation.indicatorPtr = &valueLength;
        return;
    }
    if (row != columnTextRow || column != columnTextColumn) {
        moveJavaCursorTo(row);
        JNIEnv *env = javaRows();
        if (jstring text = readColumn(env, *resultSet, column, implementation))
            env->DeleteLocalRef(text);
        columnTextRow = row;
        columnTextColumn = column;
        columnTextLength = valueLength;
    }
    valueLength = columnTextLength;
    implementation.dataPtr = valueLength == SQL_NULL_DATA ? nullptr : columnText.data();
    implementation.indicatorPtr = &valueLength;
}

std::size_t OdbcStatement::heldTextBytes() const
{
    std::size_t held = columnText.capacity() * sizeof(char16_t);
    if (rowsetReader)
        held += rowsetReader->heldTextBytes(Environment::getEnvironment());
    return held;
}

// One getRawData, its characters copied into the statement's own buffer
// (which keeps its room as the reader's buffers do), so that a value costs
// no allocation but the Java string. Its local reference is the caller's to
// release.
jstring OdbcStatement::readColumn(JNIEnv *env, jobject rows, int column, DescRecord &implementation)
{
    columnTextRow = 0;
    jvalue argument;
    argument.i = (jint)column;
    jstring text = static_cast<jstring>(env->CallObjectMethodA(rows, rawDataMethod, &argument));
    throwPendingJava(env);
    if (!text) {
        valueLength = SQL_NULL_DATA;
        implementation.dataPtr = nullptr;
    } else {
        jsize length = env->GetStringLength(text);
        std::size_t needed = (std::size_t)length + 1;
        if (columnText.size() < needed)
            columnText.resize(needed);
        else if (RowsetReader::holdsTooMuch(columnText.capacity() * sizeof(char16_t),
                                            needed * sizeof(char16_t)))
            std::vector<char16_t>(needed).swap(columnText);
        env->GetStringRegion(text, 0, length, reinterpret_cast<jchar *>(columnText.data()));
        columnText[length] = 0;
        valueLength = length;
        implementation.dataPtr = columnText.data();
    }
    implementation.indicatorPtr = &valueLength;
    return text;
}

// The row a procedure call hands back holds its output values: each goes
// to its parameter's buffer of set `set`, converted as a fetched value would
// be (a call without a row gives SQL NULL). The row is no result of its own:
// the statement has no cursor after it, also when reading it failed, so no
// row is delivered twice.
SQLRETURN OdbcStatement::receiveOutputs(SQLULEN set)
{
    OdbcDesc &apd = *applicationParamDescriptor;
    OdbcDesc &ird = *implementationRowDescriptor;
    ConversionContext &context = conversionContext;
    SQLRETURN worst = SQL_SUCCESS;
    context.rowNumber = (SQLLEN)set + 1;
    auto finish = [&] {
        context.inTransfer = context.fillingOutputs = false;
        context.setTargetOffsets(nullptr, nullptr);
        closeCursor();
        columnCount = 0;
    };
    try {
        JNIEnv *env = javaRows();
        bool row = resultSet->next();
        context.inTransfer = context.fillingOutputs = true;
        for (std::size_t c = 0; c < callOutputs.size(); ++c) {
            int column = (int)c + 1;
            DescRecord *bound = apd.findRecord(callOutputs[c]);
            if (!bound)
                continue;  // its record went with SQLCopyDesc or SQL_RESET_PARAMS
            DescRecord &application = *bound;
            DescRecord &implementation = *ird.getRecord(column);
            if (!implementation.ready)
                ird.describeColumn(column, implementation);
            if (application.conciseType == SQL_C_DEFAULT)
                adoptParameterDescription(callOutputs[c], implementation, application);
            RowOffsets offsets =
                rowOffsets(apd.bindOffsetPtr, apd.bindType,
                           elementSize(application.conciseType, application.bufferLength()), set);
            context.setTargetOffsets(&offsets.data, &offsets.indicator);
            context.columnNumber = callOutputs[c];
            if (!row) {
                valueLength = SQL_NULL_DATA;
                implementation.dataPtr = nullptr;
                implementation.indicatorPtr = &valueLength;
            } else if (jstring text = readColumn(env, *resultSet, column, implementation)) {
                env->DeleteLocalRef(text);
            }
            Converter converter = selectConverter(implementation, application);
            worst = worse(worst, converter(context, implementation, application));
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return worst == SQL_ERROR ? SQL_ERROR : SQL_SUCCESS;
}

void OdbcStatement::moveJavaCursorTo(SQLLEN row)
{
    if (row > 0 && javaRow != row) {
        resultSet->absolute((jlong)row);
        javaRow = row;
    }
}

// --- SQLGetData ----------------------------------------------------------------------------

SQLRETURN OdbcStatement::sqlGetData(SQLUSMALLINT column, SQLSMALLINT targetType,
                                    SQLPOINTER targetValue, SQLLEN bufferLength,
                                    SQLLEN *indicator)
{
    return run([&]() -> SQLRETURN {
        if (!resultSet || currentRow == 0)
            return postError(diag::InvalidCursorState);
        if ((column == 0 && !bookmarksOn()) || column > columnCount)
            return postError(diag::InvalidDescriptorIndex);
        if (bufferLength < 0)
            return postError(diag::InvalidStringLength);
        if (column == 0)
            return getBookmarkData(targetType, targetValue, bufferLength, indicator);
        if (!getDataDescriptor) {
            getDataBindings.clear();
            getDataDescriptor = connection->allocDescriptor(OdbcDesc::getDataKind);
        }
        DescRecord &record = *getDataDescriptor->getRecord(column);
        // SQL_ARD_TYPE reads the ARD as it stands now, whole, and nothing
        // of an earlier read: a record the application never set is ODBC's
        // default one, SQL_C_DEFAULT (a fixed-size type left from before
        // would write its structure into a buffer sized for text).
        if (record.lastGetDataType != targetType || targetType == SQL_ARD_TYPE) {
            record.parameterType = SQL_PARAM_OUTPUT;
            if (targetType == SQL_ARD_TYPE) {
                const DescRecord unset;
                const DescRecord *set = applicationRowDescriptor->findRecord(column);
                record.copyFrom(set ? set : &unset);
            } else {
                // Nothing of an earlier type's description stays: a SCALE
                // that SQL_C_DEFAULT took from the column would divide a
                // number read as an integer.
                record.dropDescription();
                record.setConciseType(targetType);
                record.octetLength = bufferLength;
            }
            record.lastGetDataType = targetType;
            bindGetDataColumn(column, record);
        } else if (!record.inBindingList) {
            bindGetDataColumn(column, record);
        }
        record.dataPtr = targetValue;
        record.octetLength = bufferLength;
        record.indicatorPtr = record.octetLengthPtr = indicator;

        DescRecord &implementation = *getDataBindings[column].implementation;
        ConversionContext &context = conversionContext;
        context.setTargetOffsets(nullptr, nullptr);
        context.rowNumber = 1;
        context.columnNumber = column;
        // A position in bytes of the narrow form is none in characters.
        if (beginsGetDataValue(column, record.conciseType)) {
            implementation.restartTransfer();
            context.forgetPieces();
        }
        // Text keeps its own place in the value; any other value is written
        // whole, and once it is out the value is done, as text is after its
        // last piece. A NULL is no value handed out: it answers again.
        bool whole = !handsOutPieces(record.converter);
        if (whole && getDataValueDone)
            return traceReturn(SQL_NO_DATA);
        // A row read with its group hands each call, also for the next
        // piece, the same text without entering Java.
        readValue(column, currentRow, implementation);
        SQLRETURN code = record.converter(context, implementation, record);
        if (code != SQL_SUCCESS && code != SQL_SUCCESS_WITH_INFO)
            return traceReturn(code);
        getDataValueDone = whole && valueLength != SQL_NULL_DATA;
        return returnSuccess();
    });
}

// Another column, another C type or another row than SQLGetData's call
// before: ODBC makes earlier offsets invalid on a change of column, so the
// value starts again (SQL_GD_ANY_ORDER: a column read before may be read
// again). True when it does.
bool OdbcStatement::beginsGetDataValue(int column, SQLSMALLINT cType)
{
    if (column == piecesColumn && cType == piecesType && piecesRow == rowGeneration)
        return false;
    piecesColumn = column;
    piecesType = cType;
    piecesRow = rowGeneration;
    getDataValueDone = false;
    bookmarkBytesOut = 0;
    return true;
}

// SQLGetData of column 0: the bookmark of the row the cursor is on. A
// number comes once; a variable bookmark is binary data, handed out in
// pieces to a buffer too short for it.
SQLRETURN OdbcStatement::getBookmarkData(SQLSMALLINT targetType, SQLPOINTER targetValue,
                                         SQLLEN bufferLength, SQLLEN *indicator)
{
    DescRecord bookmark;
    bookmark.conciseType = targetType;
    if (targetType == SQL_ARD_TYPE) {
        DescRecord *bound = applicationRowDescriptor->findRecord(0);
        bookmark.conciseType = bound ? bound->conciseType : SQL_C_DEFAULT;
    }
    if (bookmark.conciseType == SQL_C_DEFAULT)
        bookmark.conciseType = useBookmarks == SQL_UB_VARIABLE ? SQL_C_VARBOOKMARK : SQL_C_ULONG;
    if (!isBookmarkType(bookmark.conciseType))
        return postError(diag::RestrictedDataType);
    beginsGetDataValue(0, bookmark.conciseType);
    if (getDataValueDone)
        return traceReturn(SQL_NO_DATA);
    bookmark.dataPtr = targetValue;
    bookmark.octetLength = bufferLength;
    bookmark.indicatorPtr = indicator;
    conversionContext.setTargetOffsets(nullptr, nullptr);
    conversionContext.rowNumber = 1;
    conversionContext.columnNumber = 0;
    SQLRETURN code = conversionContext.writeBookmark(bookmark, (SQLULEN)currentRow,
                                                     bookmarkBytesOut, getDataValueDone);
    return code == SQL_ERROR ? traceReturn(code) : returnSuccess();
}

void OdbcStatement::bindGetDataColumn(int column, DescRecord &record)
{
    OdbcDesc &ird = *implementationRowDescriptor;
    DescRecord &implementation = *ird.getRecord(column);
    if (!implementation.ready)
        ird.describeColumn(column, implementation);
    if (record.conciseType == SQL_C_DEFAULT)
        adoptDescription(implementation, record);
    record.converter = selectConverter(implementation, record);
    record.inBindingList = true;
    if (getDataBindings.size() < (std::size_t)column + 1)
        getDataBindings.resize((std::size_t)column + 1);
    getDataBindings[column] = Binding{column, &implementation, &record};
}

// --- bookmarks ------------------------------------------------------------------------------

DescRecord *OdbcStatement::boundBookmark() const
{
    if (!bookmarksOn())
        return nullptr;
    DescRecord *record = applicationRowDescriptor->findRecord(0);
    return record && record->isBound() ? record : nullptr;
}

void OdbcStatement::describeBookmark(DescRecord &record) const
{
    record.reset();
    bool variable = useBookmarks == SQL_UB_VARIABLE;
    record.type = record.conciseType = variable ? SQL_BINARY : SQL_INTEGER;
    record.isUnsigned = variable ? 0 : 1;
    record.octetLength = variable ? 8 : 4;
    record.length = variable ? 8 : 10;
    record.precision = variable ? 0 : 10;
    record.displaySize = variable ? 16 : 10;
    record.typeName = variable ? u"BINARY" : u"INTEGER";
    record.ready = true;
}

SQLULEN OdbcStatement::fetchBookmark() const
{
    if (useBookmarks == SQL_UB_VARIABLE) {
        SQLULEN value;
        std::memcpy(&value, fetchBookmarkPtr, sizeof value);
        return value;
    }
    SQLUINTEGER value;
    std::memcpy(&value, fetchBookmarkPtr, sizeof value);
    return value;
}

// --- positioning and closing --------------------------------------------------------------

SQLRETURN OdbcStatement::sqlSetPos(SQLSETPOSIROW row, SQLUSMALLINT operation, SQLUSMALLINT)
{
    return run([&]() -> SQLRETURN {
        switch (operation) {
        case SQL_POSITION:
            return positionCursor(row, false);
        case SQL_REFRESH:
            // A read-only cursor's rows are as current as the fetch read
            // them: refreshing reads nothing again and leaves bound buffers
            // alone, but puts the cursor on the row it names, as ODBC has
            // it; row 0 puts it back where the fetch left it.
            return positionCursor(row, true);
        case SQL_UPDATE:
        case SQL_DELETE:
        case SQL_ADD:
            return postError(diag::OptionalFeature);
        default:
            return postError(diag::InvalidAttribute);
        }
    });
}

// Puts the cursor on row `row` of the rowset (with a fetch bookmark, of the
// rows counted from the bookmarked one); SQLGetData then starts each value
// of that row again. Row 0 names the rowset's first row where `wholeRowset`
// allows it (an operation on every row of the rowset).
SQLRETURN OdbcStatement::positionCursor(SQLSETPOSIROW row, bool wholeRowset)
{
    if (!resultSet || rowsetRows == 0)
        return postError(diag::InvalidCursorState);
    SQLLEN target;
    if (row == 0 && wholeRowset) {
        target = rowsetFirst;
    } else if (fetchBookmarkPtr && bookmarksOn()) {
        // Row 1 is the row the bookmark names, row 2 the one after it; any
        // row read so far can be reached. Compared without adding, so that
        // no row number wraps to another row.
        SQLULEN bookmark = fetchBookmark();
        if (bookmark == 0 || bookmark > rowsFetched || row == 0 ||
            row - 1 > rowsFetched - bookmark)
            return postError(diag::RowOutOfRange);
        target = (SQLLEN)(bookmark + (row - 1));
    } else {
        if (row == 0 || row > rowsetRows)
            return postError(diag::RowOutOfRange);
        target = rowsetFirst + (SQLLEN)row - 1;
    }
    currentRow = target;
    ++rowGeneration;  // SQLGetData starts each column again
    conversionContext.forgetPieces();
    return returnSuccess();
}

SQLRETURN OdbcStatement::sqlCloseCursor()
{
    return run([&]() -> SQLRETURN {
        closeCursor();
        return returnSuccess();
    });
}
