// The driver's SQLSTATEs with their message texts, the error that driver code
// throws to report one, and the lookups the diagnostic functions need.
#pragma once

#include <sql.h>

#include "support/JString.h"

// One SQLSTATE with the text the driver records for it.
struct SqlStateText {
    const char16_t *state;
    const char16_t *message;
};

// Every state the driver itself records. A text with a printf-style format
// is formatted by the code that records it.
namespace diag {
extern const SqlStateText StringTruncated;          // 01004
extern const SqlStateText OptionValueChanged;       // 01S02
extern const SqlStateText DataTruncatedForColumn;   // 01004, %s column
extern const SqlStateText DataTruncated;            // 01004
extern const SqlStateText CountFieldIncorrect;      // 07002
extern const SqlStateText RestrictedDataType;       // 07006
extern const SqlStateText InvalidDefaultParameter;  // 07S01
extern const SqlStateText InvalidDescriptorIndex;   // 07009
extern const SqlStateText ConnectionNameInUse;      // 08002
extern const SqlStateText ConnectionNameIsUse;      // 08002, as browse connect words it
extern const SqlStateText ConnectionDoesNotExist;   // 08003
extern const SqlStateText InvalidDatetimeFormat;    // 22007
extern const SqlStateText InvalidCursorState;       // 24000
extern const SqlStateText GeneralError;             // HY000
extern const SqlStateText ParamDataGeneralError;    // HY000
extern const SqlStateText PutDataGeneralError;      // HY000
extern const SqlStateText MemoryAllocationError;    // HY001
extern const SqlStateText InvalidApplicationType;   // HY003, %d type
extern const SqlStateText InvalidSqlType;           // HY004, %d type
extern const SqlStateText StatementNotPrepared;     // HY007
extern const SqlStateText InvalidNullPointer;       // HY009
extern const SqlStateText FunctionSequence;         // HY010
extern const SqlStateText ParamDataSequence;        // HY010
extern const SqlStateText PutDataSequence;          // HY010
extern const SqlStateText ColAttributeSequence;     // HY010
extern const SqlStateText DescribeColSequence;      // HY010
extern const SqlStateText CannotModifyIrd;          // HY016
extern const SqlStateText ImplicitDescriptorUse;    // HY017
extern const SqlStateText PiecesOfFixedData;        // HY019
extern const SqlStateText NullInPieces;             // HY020
extern const SqlStateText InconsistentDescriptor;   // HY021
extern const SqlStateText InvalidAttributeValue;    // HY024
extern const SqlStateText InvalidStringLength;      // HY090
extern const SqlStateText InvalidDescriptorField;   // HY091
extern const SqlStateText FieldIdOutOfRange;        // HY091, %d field
extern const SqlStateText InvalidAttribute;         // HY092
extern const SqlStateText InfoTypeOutOfRange;       // HY096
extern const SqlStateText InvalidRetrievalCode;     // HY103
extern const SqlStateText InvalidParameterType;     // HY105
extern const SqlStateText FetchTypeOutOfRange;      // HY106
extern const SqlStateText OptionalFeature;          // HYC00
extern const SqlStateText NotSupported;             // IM001
extern const SqlStateText DataSourceNotFound;       // IM002
extern const SqlStateText OperationCanceled;        // S1008
extern const SqlStateText InvalidParameterNumber;   // S1093
extern const SqlStateText RowValueOutOfRange;       // S1107, ODBC 2's SQLSetScrollOptions
extern const SqlStateText RowOutOfRange;            // HY107, SQLSetPos
extern const SqlStateText ConcurrencyOutOfRange;    // S1108
extern const SqlStateText DriverNotCapable;         // S1C00
extern const SqlStateText ValueInjectsKeys;         // 08001, %s key: a value holding ';'
// Conversions of values.
extern const SqlStateText FractionalTruncation;     // 01S07
extern const SqlStateText IndicatorRequired;        // 22002
extern const SqlStateText NumericOutOfRange;        // 22003
extern const SqlStateText InvalidCharacterValue;    // 22018
extern const SqlStateText CharacterNotInRepertoire; // 22021, %d parameter, %s code set, %ld offset
extern const SqlStateText UnpairedSurrogate;        // 22021, %d parameter, %ld offset
extern const SqlStateText HalfWideCharacter;        // 22021, %d parameter, %ld bytes
// Connecting.
extern const SqlStateText ValueTooLong;             // 08001, %s key, %d limit
extern const SqlStateText InvalidDriverCompletion;  // HY110
extern const SqlStateText PassPhraseLeftOut;        // 01000, %s keys
extern const SqlStateText FileDsnNotWritten;        // 01000, %s reason
}  // namespace diag

// What driver code throws to end a handle method with a diagnostic record;
// the handle's funnel records it and answers SQL_ERROR. A failure about one
// value names its row and column: throw OdbcError(text).at(row, column).
class OdbcError {
public:
    OdbcError(const SqlStateText &text) : state(text.state), message(text.message) {}
    OdbcError(const char16_t *state, JString message, SQLINTEGER nativeError = 0)
        : state(state), message(message), nativeError(nativeError) {}

    OdbcError &at(SQLLEN row, SQLINTEGER column)
    {
        rowNumber = row;
        columnNumber = column;
        return *this;
    }

    JString state;  // owned: the text it came from may not outlive the throw
    JString message;
    SQLINTEGER nativeError = 0;
    SQLLEN rowNumber = 0;
    SQLINTEGER columnNumber = 0;
};

// Name of a return code ("SQL_SUCCESS", ...) or null for a code without one.
const char16_t *returnCodeName(SQLRETURN code);

// True when the ODBC standard defines the state's subclass, found through the
// state's hash bucket and compared as text.
bool isOdbcDefinedState(const char16_t *state);

// The 101 buckets of the ODBC-defined states, built when the driver loads.
struct SqlStateEntry {
    const char16_t *state;
    const SqlStateEntry *nextInBucket;
};
constexpr int sqlStateBucketCount = 101;
const SqlStateEntry *sqlStateBucket(int index);
void initSqlStateTable();
