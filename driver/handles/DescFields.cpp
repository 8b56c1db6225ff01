// The descriptor functions. Every SQL_DESC_* field is one row of a table:
// where it lives, its width as the ODBC headers declare it, which kinds of
// descriptor may read and write it, and the few side effects of writing.
#include <sqlext.h>

#include <cstring>

#include "handles/OdbcDesc.h"
#include "support/Trace.h"

namespace {

// Kinds of descriptor, as bits.
enum : unsigned {
    U = 1u << OdbcDesc::applicationKind,
    A = 1u << OdbcDesc::apdKind,
    I = 1u << OdbcDesc::ipdKind,
    R = 1u << OdbcDesc::ardKind,
    D = 1u << OdbcDesc::irdKind,
    G = 1u << OdbcDesc::getDataKind,
    // All holds the six bits, and no kind passes allows() with Never. A field whose set mask is
    // Never is read-only for every kind.
    All = U | A | I | R | D | G,
    Never = 0,
};

// Decides how many bytes sqlGetDescField copies out, and how storeNumber narrows the value that
// arrives inside the pointer argument. Text fields are JStrings and take their own branch in both
// functions. Pointer is the default case of each switch below.
enum class Width { Small, Integer, Length, UnsignedLength, Pointer, Text };

// A field's storage: in the header when record is null, else in the record.
using Address = void *(*)(OdbcDesc &descriptor, DescRecord *record);

// What writing a field does besides storing the value.
enum class Effect { None, ConciseType, VerboseType, IntervalCode, DataPointer, OctetLength };

// One row per SQL_DESC_* id. header says whether address() ignores the record, which may then be
// null. get and set are masks of kind bits. effect names what sqlSetDescField does instead of, or
// besides, a plain store.
struct DescField {
    SQLSMALLINT id;
    const char16_t *name;
    bool header;
    Width width;
    // Kinds that sqlGetDescField and sqlGetDescRec-style reads accept for this field, tested with
    // allows(get, kind).
    unsigned get;
    // Kinds that sqlSetDescField accepts. On an IRD, a field outside this mask gives HY016 rather
    // than HY091.
    unsigned set;
    Address address;
    Effect effect;
};

// Captureless lambdas, so they convert to the Address function pointer. RECORD dereferences the
// record, so it is called only once a record has been found or made.
#define HEADER(member) [](OdbcDesc &d, DescRecord *) -> void * { return &d.member; }
#define RECORD(member) [](OdbcDesc &, DescRecord *r) -> void * { return &r->member; }

// Searched linearly by findField, so the order of the rows does not matter. An id missing from the
// table is an unknown field to every function below.
const DescField descFields[] = {
    {SQL_DESC_ARRAY_SIZE, u"SQL_DESC_ARRAY_SIZE", true, Width::UnsignedLength, U | A | R, U | A | R, HEADER(arraySize), Effect::None},
    {SQL_DESC_ARRAY_STATUS_PTR, u"SQL_DESC_ARRAY_STATUS_PTR", true, Width::Pointer, All, All, HEADER(arrayStatusPtr), Effect::None},
    {SQL_DESC_BIND_OFFSET_PTR, u"SQL_DESC_BIND_OFFSET_PTR", true, Width::Pointer, U | A | R, U | A | R, HEADER(bindOffsetPtr), Effect::None},
    {SQL_DESC_BIND_TYPE, u"SQL_DESC_BIND_TYPE", true, Width::Integer, U | A | R, U | A | R, HEADER(bindType), Effect::None},
    {SQL_DESC_ROWS_PROCESSED_PTR, u"SQL_DESC_ROWS_PROCESSED_PTR", true, Width::Pointer, I | D, I | D, HEADER(rowsProcessedPtr), Effect::None},
    {SQL_DESC_COUNT, u"SQL_DESC_COUNT", true, Width::Small, All, U | A | I | R, HEADER(count), Effect::None},
    // Read by sqlGetDescField itself for the implementation and SQLGetData kinds.
    {SQL_DESC_ALLOC_TYPE, u"SQL_DESC_ALLOC_TYPE", true, Width::Small, All, Never, HEADER(allocType), Effect::None},
    {SQL_DESC_CONCISE_TYPE, u"SQL_DESC_CONCISE_TYPE", false, Width::Small, All, U | A | I | R, RECORD(conciseType), Effect::ConciseType},
    {SQL_DESC_DISPLAY_SIZE, u"SQL_DESC_DISPLAY_SIZE", false, Width::Length, D, Never, RECORD(displaySize), Effect::None},
    {SQL_DESC_UNSIGNED, u"SQL_DESC_UNSIGNED", false, Width::Small, I | D, Never, RECORD(isUnsigned), Effect::None},
    {SQL_DESC_FIXED_PREC_SCALE, u"SQL_DESC_FIXED_PREC_SCALE", false, Width::Small, I | D, Never, RECORD(fixedPrecScale), Effect::None},
    {SQL_DESC_UPDATABLE, u"SQL_DESC_UPDATABLE", false, Width::Small, D, Never, RECORD(updatable), Effect::None},
    {SQL_DESC_AUTO_UNIQUE_VALUE, u"SQL_DESC_AUTO_UNIQUE_VALUE", false, Width::Integer, D, Never, RECORD(autoUniqueValue), Effect::None},
    {SQL_DESC_CASE_SENSITIVE, u"SQL_DESC_CASE_SENSITIVE", false, Width::Integer, I | D, Never, RECORD(caseSensitive), Effect::None},
    {SQL_DESC_SEARCHABLE, u"SQL_DESC_SEARCHABLE", false, Width::Small, D, Never, RECORD(searchable), Effect::None},
    {SQL_DESC_TYPE_NAME, u"SQL_DESC_TYPE_NAME", false, Width::Text, I | D, Never, RECORD(typeName), Effect::None},
    {SQL_DESC_TABLE_NAME, u"SQL_DESC_TABLE_NAME", false, Width::Text, D, Never, RECORD(tableName), Effect::None},
    {SQL_DESC_SCHEMA_NAME, u"SQL_DESC_SCHEMA_NAME", false, Width::Text, D, Never, RECORD(schemaName), Effect::None},
    {SQL_DESC_CATALOG_NAME, u"SQL_DESC_CATALOG_NAME", false, Width::Text, D, Never, RECORD(catalogName), Effect::None},
    {SQL_DESC_LABEL, u"SQL_DESC_LABEL", false, Width::Text, D, Never, RECORD(label), Effect::None},
    {SQL_DESC_BASE_COLUMN_NAME, u"SQL_DESC_BASE_COLUMN_NAME", false, Width::Text, D, Never, RECORD(baseColumnName), Effect::None},
    {SQL_DESC_BASE_TABLE_NAME, u"SQL_DESC_BASE_TABLE_NAME", false, Width::Text, D, Never, RECORD(baseTableName), Effect::None},
    {SQL_DESC_DATETIME_INTERVAL_PRECISION, u"SQL_DESC_DATETIME_INTERVAL_PRECISION", false, Width::Integer, All, U | A | I | R, RECORD(datetimeIntervalPrecision), Effect::None},
    {SQL_DESC_LITERAL_PREFIX, u"SQL_DESC_LITERAL_PREFIX", false, Width::Text, D, Never, RECORD(literalPrefix), Effect::None},
    {SQL_DESC_LITERAL_SUFFIX, u"SQL_DESC_LITERAL_SUFFIX", false, Width::Text, D, Never, RECORD(literalSuffix), Effect::None},
    {SQL_DESC_LOCAL_TYPE_NAME, u"SQL_DESC_LOCAL_TYPE_NAME", false, Width::Text, D, Never, RECORD(localTypeName), Effect::None},
    {SQL_DESC_PARAMETER_TYPE, u"SQL_DESC_PARAMETER_TYPE", false, Width::Small, I, I, RECORD(parameterType), Effect::None},
    {SQL_DESC_TYPE, u"SQL_DESC_TYPE", false, Width::Small, All, U | A | I | R, RECORD(type), Effect::VerboseType},
    {SQL_DESC_LENGTH, u"SQL_DESC_LENGTH", false, Width::UnsignedLength, All, U | A | I | R, RECORD(length), Effect::None},
    {SQL_DESC_OCTET_LENGTH_PTR, u"SQL_DESC_OCTET_LENGTH_PTR", false, Width::Pointer, U | A | R, U | A | R, RECORD(octetLengthPtr), Effect::None},
    {SQL_DESC_PRECISION, u"SQL_DESC_PRECISION", false, Width::Small, All, U | A | I | R, RECORD(precision), Effect::None},
    {SQL_DESC_SCALE, u"SQL_DESC_SCALE", false, Width::Small, All, U | A | I | R, RECORD(scale), Effect::None},
    {SQL_DESC_DATETIME_INTERVAL_CODE, u"SQL_DESC_DATETIME_INTERVAL_CODE", false, Width::Small, All, U | A | I | R, RECORD(datetimeIntervalCode), Effect::IntervalCode},
    {SQL_DESC_NULLABLE, u"SQL_DESC_NULLABLE", false, Width::Small, I | D, Never, RECORD(nullable), Effect::None},
    {SQL_DESC_INDICATOR_PTR, u"SQL_DESC_INDICATOR_PTR", false, Width::Pointer, U | A | R, U | A | R, RECORD(indicatorPtr), Effect::None},
    // An IPD accepts a data pointer and keeps none.
    {SQL_DESC_DATA_PTR, u"SQL_DESC_DATA_PTR", false, Width::Pointer, U | A | R, U | A | I | R, RECORD(dataPtr), Effect::DataPointer},
    {SQL_DESC_NAME, u"SQL_DESC_NAME", false, Width::Text, I | D, I, RECORD(name), Effect::None},
    {SQL_DESC_UNNAMED, u"SQL_DESC_UNNAMED", false, Width::Small, I | D, I, RECORD(unnamed), Effect::None},
    {SQL_DESC_OCTET_LENGTH, u"SQL_DESC_OCTET_LENGTH", false, Width::Length, All, U | A | I | R, RECORD(octetLength), Effect::OctetLength},
};

#undef HEADER
#undef RECORD

// The first row with a matching id wins. The result is null for an id that is not in the table,
// and each caller turns null into a diagnostic.
const DescField *findField(SQLSMALLINT id)
{
    for (const DescField &field : descFields)
        if (field.id == id)
            return &field;
    return nullptr;
}

// Example: a field with get = I | D, read on an IPD, tests the ipdKind bit and passes. The same
// field read on an APD fails.
bool allows(unsigned kinds, int kind)
{
    return (kinds & (1u << kind)) != 0;
}

// The byte count that is copied into the application's buffer and reported through stringLength.
// Text fields return before this is reached, so the default case serves Pointer fields.
SQLINTEGER widthInBytes(Width width)
{
    switch (width) {
    case Width::Small: return sizeof(SQLSMALLINT);
    case Width::Integer: return sizeof(SQLINTEGER);
    case Width::Length: return sizeof(SQLLEN);
    case Width::UnsignedLength: return sizeof(SQLULEN);
    default: return sizeof(SQLPOINTER);
    }
}

// A numeric field's value, widened for the trace.
long long numberAt(const void *storage, Width width)
{
    // Reads the stored value back at its own width so the trace can print it. An SQLULEN above the
    // range of long long prints as a negative decimal, while the hex form still shows its bits.
    switch (width) {
    case Width::Small: return *static_cast<const SQLSMALLINT *>(storage);
    case Width::Integer: return *static_cast<const SQLINTEGER *>(storage);
    case Width::Length: return *static_cast<const SQLLEN *>(storage);
    case Width::UnsignedLength: return (long long)*static_cast<const SQLULEN *>(storage);
    default: return (long long)(intptr_t)*static_cast<void *const *>(storage);
    }
}

// Prints the value both ways. For example, -1 in a Small field traces as "= -1 =
// 0xffffffffffffffff".
void traceNumber(const char16_t *name, long long value)
{
    traceFlow(u"\t%s = %lld = 0x%llx", name, value, (unsigned long long)value);
}

// Stores a value that travels in the pointer argument itself.
void storeNumber(void *storage, Width width, SQLPOINTER value)
{
    // Integer fields arrive as the pointer's value, not as a pointer to one. The value is
    // converted through intptr_t and then narrowed: (SQLPOINTER)5 stores 5 in a Small field, and
    // high bits beyond the field's width are dropped.
    intptr_t raw = reinterpret_cast<intptr_t>(value);
    switch (width) {
    case Width::Small: *static_cast<SQLSMALLINT *>(storage) = static_cast<SQLSMALLINT>(raw); break;
    case Width::Integer: *static_cast<SQLINTEGER *>(storage) = static_cast<SQLINTEGER>(raw); break;
    case Width::Length: *static_cast<SQLLEN *>(storage) = static_cast<SQLLEN>(raw); break;
    case Width::UnsignedLength: *static_cast<SQLULEN *>(storage) = static_cast<SQLULEN>(raw); break;
    default: *static_cast<void **>(storage) = value; break;
    }
}

}  // namespace

// Checks run in order: descriptor validity, then record number, then field and kind. The field is
// located through the table's address function, and text and numbers are delivered separately.
// Text lengths are in bytes, two per char16_t.
SQLRETURN OdbcDesc::sqlGetDescField(SQLSMALLINT recNumber, SQLSMALLINT fieldId, SQLPOINTER value,
                                    SQLINTEGER bufferLength, SQLINTEGER *stringLength)
{
    return run([&]() -> SQLRETURN {
        // Settled before recordsValid and count are read, since both checks below depend on them.
        settleColumns();
        if (!recordsValid)
            return postError(diag::InvalidDescriptorField);
        // A record past COUNT answers SQL_NO_DATA, but still posts a record carrying the
        // InconsistentDescriptor state and text.
        if (recNumber > count)
            return postError(SQL_NO_DATA, diag::InconsistentDescriptor.state,
                             diag::InconsistentDescriptor.message, 0);
        const DescField *field = findField(fieldId);
        DescRecord *record = nullptr;
        // An unknown id also reaches readRecord here, before the allows() check below rejects it
        // with HY091.
        if (!field || !field->header) {
            if (recNumber == 0 && kind == ipdKind)
                return postError(diag::InvalidDescriptorField);
            record = readRecord(recNumber);
        }
        if (!field || !allows(field->get, kind))
            return postError(diag::InvalidDescriptorField);

        // Example: a 10-unit text with bufferLength 12 copies at most 6 code units, reports 20
        // bytes in stringLength and adds 01004. A negative bufferLength is refused only when a
        // buffer is given, so the length alone can still be asked for.
        if (field->width == Width::Text) {
            const JString &text = *static_cast<JString *>(field->address(*this, record));
            traceFlow(u"\t%s = %s", field->name, text.getString());
            if (bufferLength < 0 && value)
                return postError(diag::InvalidStringLength);
            SQLLEN bytes = static_cast<SQLLEN>(text.length()) * 2;
            if (stringLength)
                *stringLength = static_cast<SQLINTEGER>(bytes);
            if (value && copyText(text.getString(), text.length(), static_cast<char16_t *>(value),
                                  bufferLength / 2)
                             .truncated)
                addWarning(diag::StringTruncated);
            return returnSuccess();
        }

        // ALLOC_TYPE is answered from this local copy, so the descriptor's own allocType is never
        // overwritten.
        SQLSMALLINT allocValue = allocType;
        void *storage = field->address(*this, record);
        if (fieldId == SQL_DESC_ALLOC_TYPE) {
            // The statement's implementation descriptors are always its own;
            // the SQLGetData one answers without a value.
            if (kind == getDataKind)
                return returnSuccess();
            if (isImplementation())
                allocValue = SQL_DESC_ALLOC_AUTO;
            storage = &allocValue;
        }
        // With no buffer, a numeric field returns success without writing stringLength or tracing.
        if (!value)
            return returnSuccess();
        // For numeric fields bufferLength is ignored: the width comes from the table row, and that
        // width is reported as the length.
        SQLINTEGER width = widthInBytes(field->width);
        std::memcpy(value, storage, static_cast<size_t>(width));
        if (stringLength)
            *stringLength = width;
        traceNumber(field->name, numberAt(storage, field->width));
        return returnSuccess();
    });
}

// Checks, record creation and the change mark run before anything is stored. On the error paths
// after getRecord, the record named may already have been made, and changed() may already have
// run.
SQLRETURN OdbcDesc::sqlSetDescField(SQLSMALLINT recNumber, SQLSMALLINT fieldId, SQLPOINTER value,
                                    SQLINTEGER bufferLength)
{
    return run([&]() -> SQLRETURN {
        const DescField *field = findField(fieldId);
        // An IRD tells the application about the result; it takes only where
        // the rows' count and statuses go.
        if (kind == irdKind && (!field || !allows(field->set, kind)))
            return postError(diag::CannotModifyIrd);
        // Naming a record makes it, whatever the field.
        DescRecord *record = recNumber != 0 ? getRecord(recNumber, true) : nullptr;
        // Checked after getRecord, so even an unknown field or a kind that may not write it leaves
        // the named record in place.
        if (!field || !allows(field->set, kind))
            return postError(diag::InvalidDescriptorField);
        // What a binding reads changes: the statements pair theirs anew.
        if (!field->header || fieldId == SQL_DESC_COUNT)
            changed();
        // recNumber 0 did not make a record above, so a record field at 0 makes the bookmark
        // record here.
        if (!field->header && recNumber == 0) {
            // An IPD has no bookmark record; in the other kinds record 0 is
            // the bookmark column, bound field by field as SQLBindCol binds it.
            if (kind == ipdKind)
                return returnSuccess();
            record = getRecord(0, true);
        }
        // The application describes the parameter itself: preparing leaves
        // the record as written.
        if (record && !field->header && kind == ipdKind)
            record->setByApplication = true;
        // For a header field the record may be null, and HEADER ignores it.
        void *storage = field->address(*this, record);

        // A null text empties the field. SQL_NTS reads up to the terminator. A byte count is
        // halved to code units (7 bytes keep 3 units). Any other negative length gives HY090.
        if (field->width == Width::Text) {
            auto *text = static_cast<const char16_t *>(value);
            JString &target = *static_cast<JString *>(storage);
            if (!text)
                target = u"";
            else if (bufferLength == SQL_NTS)
                target = text;
            else if (bufferLength >= 0)
                target = JString(text, bufferLength / 2);
            else
                return postError(diag::InvalidStringLength);
            traceFlow(u"\t%s = %s", field->name, target.getString());
            return returnSuccess();
        }

        // Every field with an effect other than None is a record field, and a record has been
        // found or made by this point, so the record pointer is non-null in these cases.
        switch (field->effect) {
        case Effect::DataPointer:
            // Returns before the trace, so nothing is stored or traced for an IPD.
            if (kind == ipdKind)
                return returnSuccess();
            record->dataPtr = value;
            // Bound: the statements pair the record at their next fetch or
            // execution.
            record->ready = true;
            break;
        case Effect::ConciseType:
            // A new type takes nothing of what SQL_C_DEFAULT took from the column.
            if (record->describedByColumn)
                record->dropDescription();
            // The value is narrowed through intptr_t and handed to the record's setter, not
            // written through storeNumber.
            record->setConciseType(static_cast<SQLSMALLINT>(reinterpret_cast<intptr_t>(value)));
            break;
        case Effect::VerboseType:
            if (record->describedByColumn)
                record->dropDescription();
            record->setVerboseType(static_cast<SQLSMALLINT>(reinterpret_cast<intptr_t>(value)));
            break;
        case Effect::IntervalCode:
            record->setIntervalCode(static_cast<SQLSMALLINT>(reinterpret_cast<intptr_t>(value)));
            break;
        // LENGTH follows OCTET_LENGTH only while it is still 0. For example, octet length 20 with
        // length 0 sets both to 20, while a length that was already set stays.
        case Effect::OctetLength:
            record->octetLength = static_cast<SQLLEN>(reinterpret_cast<intptr_t>(value));
            if (record->length == 0)
                record->length = static_cast<SQLULEN>(record->octetLength);
            break;
        case Effect::None:
            storeNumber(storage, field->width, value);
            break;
        }
        // Traced from storage after the store, so the line shows what the record now holds.
        traceNumber(field->name, numberAt(storage, field->width));
        return returnSuccess();
    });
}

// Uses the same validity, record number and IPD bookmark checks as sqlGetDescField. Here the
// name's length and bufferLength count characters, not bytes. The subtype is the interval code,
// and the length is the octet length.
SQLRETURN OdbcDesc::sqlGetDescRec(SQLSMALLINT recNumber, SQLWCHAR *name, SQLSMALLINT bufferLength,
                                  SQLSMALLINT *stringLength, SQLSMALLINT *type,
                                  SQLSMALLINT *subType, SQLLEN *length, SQLSMALLINT *precision,
                                  SQLSMALLINT *scale, SQLSMALLINT *nullable)
{
    return run([&]() -> SQLRETURN {
        settleColumns();
        if (!recordsValid)
            return postError(diag::InvalidDescriptorField);
        if (recNumber > count)
            return postError(SQL_NO_DATA, diag::InconsistentDescriptor.state,
                             diag::InconsistentDescriptor.message, 0);
        if (recNumber == 0 && kind == ipdKind)
            return postError(diag::InvalidDescriptorField);
        DescRecord *record = readRecord(recNumber);
        traceFlow(u"\tname = %s", record->name.getString());
        // The length is written before bufferLength is checked, so it is reported even when HY090
        // follows.
        if (stringLength)
            *stringLength = static_cast<SQLSMALLINT>(record->name.length());
        if (name && bufferLength < 0)
            return postError(diag::InvalidStringLength);
        if (name && copyText(record->name.getString(), record->name.length(), wide(name),
                             bufferLength)
                        .truncated)
            addWarning(diag::StringTruncated);
        if (type) {
            *type = record->type;
            traceFlow(u"\ttype = %d", (int)record->type);
        }
        if (subType) {
            *subType = record->datetimeIntervalCode;
            traceFlow(u"\tsubtype = %d", (int)record->datetimeIntervalCode);
        }
        if (length) {
            *length = record->octetLength;
            traceFlow(u"\tlength = %ld", (long)record->octetLength);
        }
        if (precision) {
            *precision = record->precision;
            traceFlow(u"\tprecision = %d", (int)record->precision);
        }
        if (scale) {
            *scale = record->scale;
            traceFlow(u"\tscale = %d", (int)record->scale);
        }
        if (nullable) {
            *nullable = record->nullable;
            traceFlow(u"\tnullable = %d", (int)record->nullable);
        }
        return returnSuccess();
    });
}

// Writes a whole record at once. Unlike sqlGetDescRec, it does not settle columns first, and every
// argument is traced before any check on the record.
SQLRETURN OdbcDesc::sqlSetDescRec(SQLSMALLINT recNumber, SQLSMALLINT type, SQLSMALLINT subType,
                                  SQLLEN length, SQLSMALLINT precision, SQLSMALLINT scale,
                                  SQLPOINTER data, SQLLEN *stringLength, SQLLEN *indicator)
{
    return run([&]() -> SQLRETURN {
        if (kind == irdKind)
            return postError(diag::CannotModifyIrd);
        if (!recordsValid)
            return postError(diag::InvalidDescriptorField);
        traceFlow(u"\ttype = %d", (int)type);
        traceFlow(u"\tsubtype = %d", (int)subType);
        traceFlow(u"\tlength = %ld", (long)length);
        traceFlow(u"\tprecision = %d", (int)precision);
        traceFlow(u"\tscale = %d", (int)scale);
        traceFlow(u"\tdataPtr = %p", data);
        traceFlow(u"\tstringLengthPtr = %p", (void *)stringLength);
        traceFlow(u"\tindicatorPtr = %p", (void *)indicator);
        // An IPD has no bookmark record; in the other kinds record 0 is the
        // bookmark column.
        if (recNumber == 0 && kind == ipdKind) {
            traceFlow(u"\trecord = %ld", 0L);
            return returnSuccess();
        }
        // A record past COUNT is made, as SQLSetDescField makes it.
        DescRecord *record = getRecord(recNumber, true);
        // Marked changed before any field is written, so statements pair their bindings again at
        // their next fetch or execution.
        changed();
        record->octetLength = length;
        record->dataPtr = data;
        record->octetLengthPtr = stringLength;
        record->indicatorPtr = indicator;
        // The record is described and bound as a whole: its concise type
        // follows TYPE and its subcode, and the precision and scale given
        // stand over what the type brings along (an interval's 6 digits).
        record->datetimeIntervalCode = subType;
        record->setVerboseType(type);
        record->precision = precision;
        record->scale = scale;
        // Implementation kinds keep the length that their type gave them and are not marked ready.
        // An application record is ready only when a data pointer was given.
        if (!isImplementation()) {
            record->length = static_cast<SQLULEN>(length);
            record->ready = data != nullptr;
        }
        // Written for every kind, so a record written on another kind clears any earlier flag.
        record->setByApplication = kind == ipdKind;
        return returnSuccess();
    });
}

// Replaces this descriptor's records and header fields with the source's. An IRD source is made to
// describe every column first, and an implementation source leaves its buffer pointers behind.
SQLRETURN OdbcDesc::sqlCopyDesc(OdbcDesc *source)
{
    return run([&]() -> SQLRETURN {
        if (kind == irdKind)
            return postError(diag::CannotModifyIrd);
        source->settleColumns();
        if (source->kind == irdKind && !source->recordsValid)
            return postError(diag::StatementNotPrepared);
        // Must come before freeRecords, which would otherwise free the records that are about to
        // be copied.
        if (source == this)
            return returnSuccess();
        freeRecords();
        // Makes the records up to the source's COUNT in one step. The loop then fills them in.
        getRecord(source->count, true);
        arraySize = source->arraySize;
        arrayStatusPtr = source->arrayStatusPtr;
        bindOffsetPtr = source->bindOffsetPtr;
        rowsProcessedPtr = source->rowsProcessedPtr;
        bindType = source->bindType;
        // An IRD describes its columns when they are first asked for: the
        // copy takes every column's description.
        if (source->kind == irdKind)
            source->describeEveryColumn();
        // Starts at 0, so the bookmark record is copied too. A number that the source has no
        // record for leaves the newly made record as it was made.
        for (int n = 0; n <= source->count; ++n) {
            DescRecord *record = getRecord(n, true);
            const DescRecord *from = source->findRecord(n);
            if (!from)
                continue;
            record->copyFieldsFrom(*from);
            // An implementation record's pointers are the driver's own
            // (the value being delivered), never an application's buffer.
            if (source->isImplementation()) {
                record->dataPtr = nullptr;
                record->indicatorPtr = nullptr;
                record->octetLengthPtr = nullptr;
            }
            // Bound where the source's record was bound (a described
            // implementation record stays described); a record without a
            // buffer receives nothing at the fetch.
            record->ready = from->ready && from->implementation == record->implementation;
            record->setByApplication = kind == ipdKind;
        }
        return returnSuccess();
    });
}
