// One record of a descriptor: a column or parameter (record 0 is the
// bookmark). Application records (ARD, APD, the SQLGetData descriptor, the
// ones the application allocates) describe the application's buffers;
// implementation records (IRD, IPD) describe the values on the Java side.
//
// Widths are those the ODBC headers give each SQL_DESC_* field, so that
// SQLGetDescField and SQLSetDescField move each one whole on 64-bit builds.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include "support/JString.h"

class ConversionContext;
struct DescRecord;

// A conversion routine: moves one value from the source record to the
// target record (see convert/Converters.h). Answers SQL_SUCCESS,
// SQL_SUCCESS_WITH_INFO, SQL_ERROR or SQL_NO_DATA.
using Converter = SQLRETURN (*)(ConversionContext &context, DescRecord &source,
                                DescRecord &target);

struct DescRecord {
    // --- the driver's own state -------------------------------------------
    // Application record: bound (SQLBindCol, SQLBindParameter, SQL_DESC_DATA_PTR,
    // SQLCopyDesc). Implementation record: described from the Java metadata.
    bool ready = false;
    // A SQLGetData record the statement has paired with its column.
    bool inBindingList = false;
    // Set on every record of an IPD or IRD.
    bool implementation = false;
    // An IPD record whose description the application wrote (SQLBindParameter,
    // SQLSetDescField, SQLSetDescRec, SQLCopyDesc): it stays as written, and
    // preparing describes only the records without it.
    bool setByApplication = false;
    // An application record whose description SQL_C_DEFAULT took from its
    // column (see dropDescription).
    bool describedByColumn = false;
    // C type of the last SQLGetData through this record.
    SQLSMALLINT lastGetDataType = 0;
    // Application parameter record whose value comes through SQLPutData.
    bool dataAtExecution = false;
    bool dataSupplied = false;
    // Bytes of one element of a column-wise bound array of this record.
    SQLLEN elementSize = 0;
    // Units of the current value already handed out by SQLGetData (UTF-16
    // characters, or bytes of the narrow form for SQL_C_CHAR), whether its
    // last piece is out (an empty value's too, whose position never moves),
    // and the statement's count of fetched rows for which they hold.
    SQLLEN transferPosition = 0;
    bool transferComplete = false;
    SQLULEN positionRow = 0;
    // A result column's precision whole, as the metadata gives it: PRECISION
    // keeps 16 bits, a text column's size can be far larger, and
    // SQLDescribeCol and SQLColAttribute answer it whole.
    SQLINTEGER fullPrecision = 0;

    // --- the ODBC fields ----------------------------------------------------
    SQLSMALLINT type = SQL_C_DEFAULT;
    SQLSMALLINT datetimeIntervalCode = 0;
    SQLSMALLINT conciseType = SQL_C_DEFAULT;  // SQL_C_DEFAULT: no C type chosen yet
    SQLINTEGER autoUniqueValue = 0;
    JString baseColumnName;
    JString baseTableName;
    SQLINTEGER caseSensitive = 0;
    JString catalogName;
    SQLINTEGER datetimeIntervalPrecision = 0;
    SQLLEN displaySize = 0;
    SQLSMALLINT fixedPrecScale = 0;
    JString label;
    // Descriptive: a character type's length in characters, also of an
    // implementation parameter record (its value's text may be longer).
    SQLULEN length = 0;
    JString literalPrefix;
    JString literalSuffix;
    JString localTypeName;
    JString name;
    SQLSMALLINT nullable = 0;
    // For an application record the length in bytes of its buffer
    // (SQLBindCol's, SQLGetData's and SQLBindParameter's BufferLength): no
    // value is written, or read, beyond it (see bufferLength()).
    SQLLEN octetLength = 0;
    SQLLEN *octetLengthPtr = nullptr;
    SQLSMALLINT parameterType = SQL_PARAM_INPUT;
    SQLSMALLINT precision = 0;
    SQLSMALLINT scale = 0;
    JString schemaName;
    SQLSMALLINT searchable = 0;
    JString tableName;
    JString typeName;
    SQLSMALLINT unnamed = 0;
    SQLSMALLINT isUnsigned = 0;  // SQL_DESC_UNSIGNED
    SQLSMALLINT updatable = 0;
    SQLLEN *indicatorPtr = nullptr;
    SQLPOINTER dataPtr = nullptr;
    // Chosen by selectConverter when the record is bound; called by the
    // statement as converter(context, source, target).
    Converter converter = nullptr;

    // The length of an application record's buffer, as the application
    // handed it over: a negative one means no room at all.
    SQLLEN bufferLength() const { return octetLength; }

    // An application record bound for the fetch: it has somewhere to put the
    // value or, as SQLBindCol allows, at least its length.
    bool isBound() const { return ready && (dataPtr || indicatorPtr); }

    // TYPE, DATETIME_INTERVAL_CODE and CONCISE_TYPE kept as ODBC keeps them
    // together: a concise date, time or interval type has the verbose TYPE
    // SQL_DATETIME or SQL_INTERVAL and a subcode; a verbose TYPE with a
    // subcode names its concise type; any other type is both, without a
    // subcode. Each also sets what ODBC sets along with the type: an interval
    // with seconds holds 6 fraction digits (PRECISION) until the application
    // sets another number after the type.
    void setConciseType(SQLSMALLINT concise);
    void setVerboseType(SQLSMALLINT verbose);
    void setIntervalCode(SQLSMALLINT code);
    // Keeps a column size and decimal digits where ODBC keeps them for the
    // record's SQL type (CONCISE_TYPE): LENGTH for text, binary and date
    // types, PRECISION and SCALE for decimals, PRECISION for floating types
    // and for the fraction digits of times and timestamps.
    void setColumnSize(SQLULEN columnSize, SQLSMALLINT decimalDigits);

    // Copies the description and the application's pointers of another
    // record (not its texts, PARAMETER_TYPE, flags, position or converter).
    // False, and nothing changed, when other is null.
    bool copyFrom(const DescRecord *other);
    // Copies every ODBC field of another record, as SQLCopyDesc does (none of
    // the driver's own state).
    void copyFieldsFrom(const DescRecord &other);
    // Gives target this record's description, target's own INDICATOR_PTR and
    // DATA_PTR kept.
    void copyDescriptionTo(DescRecord &target) const;
    // Back to the description of a record nobody described, its pointers
    // and buffer length kept: a record bound in a named C type after
    // SQL_C_DEFAULT converts as if the column's SCALE and the rest had never
    // been taken.
    void dropDescription();
    // The description of the bookmark column.
    void reset();
    // SQLGetData hands the value out again from its first character.
    void restartTransfer()
    {
        transferPosition = 0;
        transferComplete = false;
    }

private:
    // What a new type brings along (see setConciseType).
    void typeChanged();
};

// The concise type that a TYPE and its DATETIME_INTERVAL_CODE name: the
// subcode picks the date, time or interval type of a verbose TYPE; any other
// TYPE is concise already.
SQLSMALLINT conciseTypeOf(SQLSMALLINT type, SQLSMALLINT code);
