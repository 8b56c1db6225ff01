/*
 * Stores a descriptor's records and fills its implementation records from Java metadata proxies.
 * Records sit in a vector of slots indexed by record number, slot 0 being the bookmark; getRecord
 * makes records on demand and raises COUNT. Each change a binding could see takes a fresh revision
 * from one process-wide counter. setMetaData stores the proxies and sizes the records: an IPD
 * takes its COUNT from the parameter count, and an IRD frees its records and reserves one per
 * column. Columns are then described lazily by readRecord, or in bulk by describeAllColumns. The
 * describe functions record Java failures on the descriptor, while fillColumn, the marker
 * descriptions and describedColumn let them propagate.
 */
#include "handles/OdbcDesc.h"

#include <algorithm>
#include <atomic>
#include <climits>

#include "convert/CTypes.h"
#include "diag/JavaErrors.h"
#include "handles/OdbcConnection.h"
#include "handles/OdbcStatement.h"
#include "QOTString.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IParameterMetaData.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IResultSetMetaData.h"
#include "java/lang/J_java_lang_Throwable.h"

using ParameterMetaData = J_com_orvex_qv_dbc_base_database_IParameterMetaData;
using ResultSetMetaData = J_com_orvex_qv_dbc_base_database_IResultSetMetaData;

// Defined here, where the proxy headers are included, so the header can hold unique_ptrs to types
// it only declares.
void OdbcDesc::ProxyDeleter::operator()(ParameterMetaData *proxy) const
{
    delete proxy;
}

void OdbcDesc::ProxyDeleter::operator()(ResultSetMetaData *proxy) const
{
    delete proxy;
}

namespace {

// Descriptors of every connection number their states from one sequence.
std::uint64_t nextRevision()
{
    // One counter for all descriptors and threads; pre-increment makes 1 the first number handed
    // out.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

}  // namespace

// An IRD starts unreadable until a result is described; every other kind is readable at once.
OdbcDesc::OdbcDesc(OdbcConnection *connection, int kind)
    : OdbcObject(handleKind), connection(connection), kind(kind), recordsValid(kind != irdKind),
      revisionNumber(nextRevision())
{
}

void OdbcDesc::changed()
{
    // A new number from the shared sequence, not this descriptor's own number plus one, so it can
    // never equal another descriptor's revision.
    revisionNumber = nextRevision();
}

void OdbcDesc::settleColumns()
{
    // Null for a descriptor not serving as a statement's IRD, and then nothing is settled.
    if (statement)
        statement->settleColumns();
}

OdbcDesc::~OdbcDesc()
{
    // A test descriptor has no connection and stands on no list.
    if (connection)
        connection->removeDescriptor(this);
}

// --- recordSlots ----------------------------------------------------------------

DescRecord *OdbcDesc::getRecord(int n, bool growBy20)
{
    // COUNT is a 16-bit field: a record beyond it could never be counted.
    if (n < 0 || n > SHRT_MAX)
        throw OdbcError(diag::InvalidDescriptorIndex);
    // Example: n = 5 with 3 slots grows to 25 slots (0 to 24), or to exactly 6 without growBy20;
    // an existing slot never shrinks the array.
    if (n >= capacity())
        recordSlots.resize(static_cast<size_t>(n) + (growBy20 ? 20 : 1));
    if (n > count)
        count = static_cast<SQLSMALLINT>(n);
    // The reference is taken after the resize, which may move the slots, and a record is only
    // allocated when first asked for.
    std::unique_ptr<DescRecord> &slot = recordSlots[n];
    if (!slot) {
        slot = std::make_unique<DescRecord>();
        slot->implementation = isImplementation();
    }
    return slot.get();
}

DescRecord *OdbcDesc::findRecord(int n) const
{
    if (n < 0 || n >= capacity())
        return nullptr;
    return recordSlots[n].get();
}

void OdbcDesc::freeRecords()
{
    // Clearing and shrinking releases the slots' memory; capacity is 0, so the next getRecord
    // allocates again.
    recordSlots.clear();
    recordSlots.shrink_to_fit();
    count = 0;
    changed();
}

void OdbcDesc::invalidateRecords()
{
    // The record objects survive, keeping fields the application set; only their described state
    // and read position reset.
    for (auto &record : recordSlots) {
        if (record) {
            record->ready = false;
            record->positionRow = 0;
        }
    }
    recordsValid = false;
}

void OdbcDesc::restartRecords()
{
    for (auto &record : recordSlots)
        if (record)
            record->positionRow = 0;
}

// --- implementation recordSlots from the Java metadata ---------------------------

namespace {

const char16_t quotationMark[] = u"\"";

JString text(QOTString value)
{
    return toJString(value);
}

// A number of the metadata in a 16-bit field: a text column's precision can
// be far larger, and wrapping would make it small or negative.
SQLSMALLINT small(jint value)
{
    // Example: a precision of 2147483647 becomes 32767, and -40000 becomes -32768.
    return static_cast<SQLSMALLINT>(value > SHRT_MAX ? SHRT_MAX : value < SHRT_MIN ? SHRT_MIN : value);
}

// The metadata's "nullable unknown" is taken for nullable: a value may be NULL.
SQLSMALLINT nullability(jint nullable)
{
    return nullable ? SQL_NULLABLE : SQL_NO_NULLS;
}

SQLSMALLINT yesOrNo(bool value)
{
    return value ? SQL_TRUE : SQL_FALSE;
}

}  // namespace

void OdbcDesc::dropMetaData()
{
    resultSetMetaData.reset();
    parameterMetaData.reset();
    if (kind == irdKind)
        invalidateRecords();
}

void OdbcDesc::setMetaData(ResultSetMetaData &resultSet, ParameterMetaData &parameters)
{
    try {
        // The parameter proxy is always kept, even when it wraps no Java object, while the result
        // proxy is kept only when a result exists, so hasResultMetaData tells whether there are
        // columns.
        parameterMetaData.reset(new ParameterMetaData(parameters));
        resultSetMetaData.reset();
        if (static_cast<_jobject *>(resultSet))
            resultSetMetaData.reset(new ResultSetMetaData(resultSet));
        if (kind == ipdKind) {
            // Without a Java parameter object the IPD keeps its records and COUNT unchanged.
            if (static_cast<_jobject *>(*parameterMetaData)) {
                int parameterCount = parameterMetaData->getParameterCount();
                // A negative count reads as 0; example: 3 parameters give COUNT 3 and 24 slots,
                // with only record 3 made here and the others made when described.
                count = small(parameterCount > 0 ? parameterCount : 0);
                if (parameterCount > 0)
                    getRecord(parameterCount, true);
                changed();
            }
            // Returning here keeps the IPD's records, which the application may have set, from
            // being freed.
            return;
        }
        // The header stays: the application sets where the rows' count and
        // statuses go before it runs the statement.
        recordsValid = false;
        // recordsValid is already false, so if getColumnCount throws the IRD stays unreadable with
        // COUNT 0. Example: 5 columns give COUNT 5 and 25 slots, with only record 5 made.
        freeRecords();
        if (resultSetMetaData) {
            int columnCount = resultSetMetaData->getColumnCount();
            if (columnCount > 0)
                getRecord(columnCount, true);
        }
        // A statement without columns (an insert) reads as COUNT 0, as
        // SQLNumResultCols counts it; only an unprepared one has no count.
        recordsValid = true;
    } catch (J_java_lang_Throwable &exception) {
        handleException(exception);
    }
}

void OdbcDesc::describeColumn(int n, DescRecord &record)
{
    // Without result metadata the record is left as it was and not ready.
    if (!resultSetMetaData)
        return;
    try {
        fillColumn(n, record);
    } catch (J_java_lang_Throwable &exception) {
        handleException(exception);
    }
}

namespace {

// A marker described by parameter or column n of the metadata.
template <class Meta>
MarkerDescription describedBy(Meta &meta, int n, jint type, QOTString typeName)
{
    MarkerDescription d;
    d.type = small(type);
    // A negative precision becomes size 0, since the size is unsigned.
    d.size = static_cast<SQLULEN>(std::max<jint>(meta.getPrecision(n), 0));
    d.digits = small(meta.getScale(n));
    d.nullable = nullability(meta.isNullable(n));
    d.typeName = text(typeName);
    return d;
}

}  // namespace

MarkerDescription OdbcDesc::parameterDescription(int n)
{
    // Expects parameter metadata to be present; the proxy is dereferenced without a check.
    ParameterMetaData &meta = *parameterMetaData;
    return describedBy(meta, n, meta.getParameterType(n), meta.getParameterTypeName(n));
}

MarkerDescription OdbcDesc::columnMarkerDescription(int n)
{
    ResultSetMetaData &meta = *resultSetMetaData;
    return describedBy(meta, n, meta.getColumnType(n), meta.getColumnTypeName(n));
}

void OdbcDesc::describeMarker(DescRecord &record, const MarkerDescription &d)
{
    record.autoUniqueValue = 0;
    record.caseSensitive = 0;
    record.displaySize = 0;
    record.fixedPrecScale = 0;
    record.catalogName = u"";
    record.label = u"";
    record.name = u"";
    record.baseColumnName = u"";
    record.schemaName = u"";
    record.tableName = u"";
    record.baseTableName = u"";
    record.literalPrefix = quotationMark;
    record.literalSuffix = quotationMark;
    record.localTypeName = d.typeName;
    record.typeName = d.typeName;
    record.setConciseType(d.type);
    // The size and digits stand where ODBC keeps them for the type; the
    // other fields hold them too, as the metadata gives them.
    record.length = d.size;
    // Twice the size: a size of 10 gives 20 octets.
    record.octetLength = 2 * static_cast<SQLLEN>(d.size);
    // Capped to the 16-bit field: a size of 100000 gives precision 32767.
    record.precision = (SQLSMALLINT)std::min<SQLULEN>(d.size, SHRT_MAX);
    record.scale = d.digits;
    record.setColumnSize(d.size, d.digits);
    record.nullable = d.nullable;
    record.searchable = 0;
    record.isUnsigned = 0;
    record.updatable = 1;
    record.unnamed = 1;
    // Marked ready so a later read does not describe the record again.
    record.ready = true;
}

void OdbcDesc::describeParameter(int n, DescRecord &record)
{
    if (!parameterMetaData)
        return;
    try {
        describeMarker(record, parameterDescription(n));
    } catch (J_java_lang_Throwable &exception) {
        handleException(exception);
    }
}

void OdbcDesc::describeMarkers(int markers,
                               const std::function<MarkerDescription(int)> &describe)
{
    // Starts at record 1, so the bookmark record is never described; each marker has its own try,
    // so one failure leaves the rest described.
    for (int k = 1; k <= markers; ++k) {
        DescRecord &record = *getRecord(k);
        if (record.setByApplication)
            continue;
        try {
            describeMarker(record, describe(k));
        } catch (J_java_lang_Throwable &exception) {
            handleException(exception);
        }
    }
}

void OdbcDesc::describeAllColumns()
{
    try {
        // With no slots (no columns reserved) nothing is described; a column whose slot was never
        // made stays null until readRecord makes it.
        if (resultSetMetaData && !recordSlots.empty()) {
            int columns = resultSetMetaData->getColumnCount();
            for (int n = 1; n <= columns; ++n) {
                DescRecord *record = findRecord(n);
                if (record && !record->ready)
                    describeColumn(n, *record);
            }
        }
    } catch (J_java_lang_Throwable &exception) {
        handleException(exception);
    }
    // Set even after a Java failure: the undescribed records are retried when they are read.
    recordsValid = true;
}

DescRecord *OdbcDesc::readRecord(int n)
{
    DescRecord *record = getRecord(n, true);
    // Only an IRD describes lazily, and record 0, the bookmark, never is.
    if (kind == irdKind && n > 0 && !record->ready)
        describeColumn(n, *record);
    return record;
}

void OdbcDesc::describeEveryColumn()
{
    // Goes up to COUNT, so for an IRD every column reserved by setMetaData gets a record.
    for (int n = 1; n <= count; ++n)
        readRecord(n);
}

DescRecord &OdbcDesc::describedColumn(int n)
{
    DescRecord &record = *getRecord(n, true);
    // A ready record, or any record without result metadata, is returned unchanged.
    if (!record.ready && resultSetMetaData)
        fillColumn(n, record);
    return record;
}

void OdbcDesc::fillColumn(int n, DescRecord &record)
{
    ResultSetMetaData &meta = *resultSetMetaData;
    // First: a date, time or interval type sets its own PRECISION.
    record.setConciseType(small(meta.getColumnType(n)));
    // The full precision is kept for the octet length, while PRECISION is clamped: a precision of
    // 1000000 stores 32767 but passes 1000000 to columnOctetLength.
    record.fullPrecision = meta.getPrecision(n);
    record.precision = small(record.fullPrecision);
    record.scale = small(meta.getScale(n));
    record.displaySize = meta.getColumnDisplaySize(n);
    record.length = static_cast<SQLULEN>(record.displaySize);
    record.octetLength = columnOctetLength(record.conciseType, record.fullPrecision);
    record.nullable = nullability(meta.isNullable(n));
    record.isUnsigned = yesOrNo(!meta.isSigned(n));
    record.fixedPrecScale = yesOrNo(meta.isCurrency(n));
    record.updatable = meta.isWritable(n) ? SQL_ATTR_WRITE : SQL_ATTR_READONLY;
    record.autoUniqueValue = yesOrNo(meta.isAutoIncrement(n));
    record.caseSensitive = yesOrNo(meta.isCaseSensitive(n));
    record.searchable = meta.isSearchable(n) ? SQL_PRED_SEARCHABLE : SQL_PRED_NONE;
    record.name = text(meta.getColumnName(n));
    // The metadata gives one column name and one table name, and each serves as the base name too.
    record.baseColumnName = record.name;
    record.unnamed = record.name.IsEmpty() ? SQL_UNNAMED : SQL_NAMED;
    record.label = text(meta.getColumnLabel(n));
    record.tableName = text(meta.getTableName(n));
    record.baseTableName = record.tableName;
    record.schemaName = text(meta.getSchemaName(n));
    record.catalogName = text(meta.getCatalogName(n));
    record.typeName = text(meta.getColumnTypeName(n));
    record.localTypeName = record.typeName;
    record.literalPrefix = quotationMark;
    record.literalSuffix = quotationMark;
    record.ready = true;
}
