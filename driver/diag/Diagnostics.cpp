/*
 * Defines the driver's diagnostic records as pairs of a SQLSTATE and its message text, names the
 * ODBC return codes, and keeps a hash table of the SQLSTATEs whose subclass ODBC defines.
 * initSqlStateTable links the static odbcSqlStates entries into chains hung from buckets.
 * sqlStateBucket hands out one chain, and isOdbcDefinedState searches the chain its state hashes
 * to. Only initSqlStateTable fills the table, so lookups made before it runs find every bucket
 * empty and answer false or null.
 */
#include "diag/Diagnostics.h"

#include <sqlext.h>

#include <cstring>

namespace diag {
// Several records share one SQLSTATE and differ only in text (01004 here and below, also HY010,
// HY000, 08002 and 22021), so the state alone does not tell which record was raised.
const SqlStateText StringTruncated{u"01004", u"String data, right truncated"};
const SqlStateText OptionValueChanged{u"01S02", u"Option value changed"};
const SqlStateText DataTruncatedForColumn{u"01004", u"Data truncated for column %s"};
const SqlStateText DataTruncated{u"01004", u"Data truncated"};
const SqlStateText CountFieldIncorrect{u"07002", u"COUNT field incorrect"};
const SqlStateText RestrictedDataType{u"07006", u"Restricted data type attribute violation"};
const SqlStateText InvalidDefaultParameter{u"07S01", u"Invalid use of default parameter"};
const SqlStateText InvalidDescriptorIndex{u"07009", u"Invalid descriptor index"};
const SqlStateText ConnectionNameInUse{u"08002", u"Connection name in use"};
const SqlStateText ConnectionNameIsUse{u"08002", u"Connection name is use"};
const SqlStateText ConnectionDoesNotExist{u"08003", u"Connection does not exist"};
const SqlStateText InvalidDatetimeFormat{u"22007", u"Invalid datetime format"};
const SqlStateText InvalidCursorState{u"24000", u"Invalid cursor state"};
const SqlStateText GeneralError{u"HY000", u"General Error"};
const SqlStateText ParamDataGeneralError{u"HY000", u"General error :: OdbcStatement::sqlParamData"};
const SqlStateText PutDataGeneralError{u"HY000", u"General error :: OdbcStatement::sqlPutData"};
const SqlStateText MemoryAllocationError{u"HY001", u"Memory allocation error"};
const SqlStateText InvalidApplicationType{u"HY003", u"Invalid application datatype (%d)"};
const SqlStateText InvalidSqlType{u"HY004", u"Invalid SQL data type (%d)"};
const SqlStateText StatementNotPrepared{u"HY007", u"Associated statement is not prepared"};
const SqlStateText InvalidNullPointer{u"HY009", u"Invalid use of null pointer"};
const SqlStateText FunctionSequence{u"HY010", u"Function sequence error"};
const SqlStateText ParamDataSequence{u"HY010", u"Function sequence error :: OdbcStatement::sqlParamData"};
const SqlStateText PutDataSequence{u"HY010", u"Function sequence error :: OdbcStatement::sqlPutData"};
const SqlStateText ColAttributeSequence{u"HY010", u"Function sequence error :: OdbcStatement::sqlColAttribute"};
const SqlStateText DescribeColSequence{u"HY010", u"Function sequence error :: OdbcStatement::sqlDescribeCol"};
const SqlStateText CannotModifyIrd{u"HY016", u"Cannot modify an implementation row descriptor"};
const SqlStateText ImplicitDescriptorUse{u"HY017", u"Invalid use of an automatically allocated descriptor handle"};
const SqlStateText PiecesOfFixedData{u"HY019", u"Non-character and non-binary data sent in pieces"};
const SqlStateText NullInPieces{u"HY020", u"Attempt to concatenate a null value"};
const SqlStateText InconsistentDescriptor{u"HY021", u"Inconsistent descriptor information"};
const SqlStateText InvalidAttributeValue{u"HY024", u"Invalid attribute value"};
const SqlStateText InvalidStringLength{u"HY090", u"Invalid string or buffer length"};
const SqlStateText InvalidDescriptorField{u"HY091", u"Invalid descriptor field identifier"};
const SqlStateText FieldIdOutOfRange{u"HY091", u"field id (%d) out of range"};
const SqlStateText InvalidAttribute{u"HY092", u"Invalid attribute/option identifier"};
const SqlStateText InfoTypeOutOfRange{u"HY096", u"Information type out of range"};
const SqlStateText InvalidRetrievalCode{u"HY103", u"Invalid retrieval code"};
const SqlStateText InvalidParameterType{u"HY105", u"Invalid parameter type"};
const SqlStateText FetchTypeOutOfRange{u"HY106", u"Fetch type out of range"};
const SqlStateText OptionalFeature{u"HYC00", u"Optional feature not implemented"};
const SqlStateText NotSupported{u"IM001", u"Driver does not support this function"};
const SqlStateText DataSourceNotFound{u"IM002", u"Data source name not found"};
const SqlStateText OperationCanceled{u"S1008", u"Operation canceled"};
const SqlStateText InvalidParameterNumber{u"S1093", u"Invalid parameter number"};
const SqlStateText RowValueOutOfRange{u"S1107", u"Row value out of range"};
// Same text as RowValueOutOfRange but with state HY107 rather than S1107, so choosing between the
// two decides which state the application sees.
const SqlStateText RowOutOfRange{u"HY107", u"Row value out of range"};
const SqlStateText ConcurrencyOutOfRange{u"S1108", u"Concurrency option out of range"};
const SqlStateText DriverNotCapable{u"S1C00", u"Driver not capable"};
const SqlStateText ValueInjectsKeys{
    u"08001", u"Client unable to establish connection: the value of %s may not contain ';'"};
const SqlStateText FractionalTruncation{u"01S07", u"Fractional truncation"};
const SqlStateText IndicatorRequired{u"22002", u"Indicator variable required but not supplied"};
const SqlStateText NumericOutOfRange{u"22003", u"Numeric value out of range"};
const SqlStateText InvalidCharacterValue{u"22018", u"Invalid character value for conversion"};
// The slots run %d, %s, %ld in that order, so values for this message must be given in that order
// and with those widths.
const SqlStateText CharacterNotInRepertoire{
    u"22021",
    u"Character not in repertoire: parameter %d is not %s text (byte offset %ld begins no character)"};
const SqlStateText UnpairedSurrogate{
    u"22021",
    u"Character not in repertoire: parameter %d is not UTF-16 text (character %ld is a surrogate "
    u"without its pair)"};
const SqlStateText HalfWideCharacter{
    u"22021",
    u"Character not in repertoire: parameter %d is not UTF-16 text (half a character is left: "
    u"an odd number of bytes, %ld)"};
const SqlStateText ValueTooLong{
    u"08001", u"Client unable to establish connection: the value of %s is longer than %d characters"};
const SqlStateText InvalidDriverCompletion{u"HY110", u"Invalid driver completion"};
const SqlStateText PassPhraseLeftOut{
    u"01000", u"General warning: the connection string leaves out %s: a pass phrase is handed "
              u"out scrambled only, and this one cannot be scrambled"};
const SqlStateText FileDsnNotWritten{
    u"01000", u"General warning: the file data source was not written: %s"};
}  // namespace diag

// Maps the seven listed return codes to their macro names. Any other value gives nullptr, so a
// caller printing the name must test for it first.
const char16_t *returnCodeName(SQLRETURN code)
{
    switch (code) {
    case SQL_INVALID_HANDLE: return u"SQL_INVALID_HANDLE";
    case SQL_ERROR: return u"SQL_ERROR";
    case SQL_SUCCESS: return u"SQL_SUCCESS";
    case SQL_SUCCESS_WITH_INFO: return u"SQL_SUCCESS_WITH_INFO";
    case SQL_STILL_EXECUTING: return u"SQL_STILL_EXECUTING";
    case SQL_NEED_DATA: return u"SQL_NEED_DATA";
    case SQL_NO_DATA: return u"SQL_NO_DATA";
    default: return nullptr;
    }
}

namespace {

// The states whose subclass the ODBC standard defines, in table order; each
// entry is linked into its bucket when the driver loads.
SqlStateEntry odbcSqlStates[] = {
    {u"01S00", nullptr}, {u"01S01", nullptr}, {u"01S02", nullptr}, {u"01S06", nullptr},
    {u"01S07", nullptr}, {u"07S01", nullptr}, {u"08S01", nullptr}, {u"21S01", nullptr},
    {u"21S02", nullptr}, {u"25S01", nullptr}, {u"25S02", nullptr}, {u"25S03", nullptr},
    {u"42S01", nullptr}, {u"42S02", nullptr}, {u"42S11", nullptr}, {u"42S12", nullptr},
    {u"42S21", nullptr}, {u"42S22", nullptr}, {u"HY095", nullptr}, {u"HY097", nullptr},
    {u"HY098", nullptr}, {u"HY099", nullptr}, {u"HY100", nullptr}, {u"HY101", nullptr},
    {u"HY105", nullptr}, {u"HY107", nullptr}, {u"HY109", nullptr}, {u"HY110", nullptr},
    {u"HY111", nullptr}, {u"HYT00", nullptr}, {u"HYT01", nullptr}, {u"IM001", nullptr},
    {u"IM002", nullptr}, {u"IM003", nullptr}, {u"IM004", nullptr}, {u"IM005", nullptr},
    {u"IM006", nullptr}, {u"IM007", nullptr}, {u"IM008", nullptr}, {u"IM010", nullptr},
    {u"IM011", nullptr}, {u"IM012", nullptr},
};

// Heads of the chains, one per hash value, all null until initSqlStateTable runs. Afterwards each
// points into odbcSqlStates, whose nextInBucket links are written there, which is why that array
// cannot be const.
const SqlStateEntry *buckets[sqlStateBucketCount];

// Compares two zero-terminated UTF-16 strings in full. The loop stops at the end of a or at the
// first difference, and the strings match only if both stop on the same character. For example,
// "01S0" against "01S00" stops at a's terminator, compares 0 with '0' and answers false.
bool sameText(const char16_t *a, const char16_t *b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

}  // namespace

void initSqlStateTable()
{
    // Clearing first makes a second call rebuild the same chains; without it an entry already at a
    // bucket's head would be linked to itself.
    for (auto &bucket : buckets)
        bucket = nullptr;
    // Pushing each at its bucket's head leaves a bucket in reverse table order.
    for (auto &entry : odbcSqlStates) {
        // This is the same hash isOdbcDefinedState applies to its argument, so each state lands in
        // the bucket a later search for it will walk.
        int index = JString::hash(entry.state, sqlStateBucketCount);
        // Taking the old head before making this entry the head keeps the rest of the chain
        // reachable; swapping the two lines would point the entry at itself.
        entry.nextInBucket = buckets[index];
        buckets[index] = &entry;
    }
}

const SqlStateEntry *sqlStateBucket(int index)
{
    // An index outside 0 to sqlStateBucketCount - 1 gives nullptr, the same answer as an empty
    // bucket.
    return index >= 0 && index < sqlStateBucketCount ? buckets[index] : nullptr;
}

bool isOdbcDefinedState(const char16_t *state)
{
    // Only the chain the state hashes to is walked. Different states can share a bucket, so
    // sameText settles each match on the full text.
    for (auto *entry = buckets[JString::hash(state, sqlStateBucketCount)]; entry;
         entry = entry->nextInBucket) {
        if (sameText(entry->state, state))
            return true;
    }
    // Reached on an empty bucket or on a chain with no equal text, for example "01004", which is
    // not in the table, or for any state before initSqlStateTable has run.
    return false;
}
