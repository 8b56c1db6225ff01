// The conversion routines between the Java side's text and the application's
// C buffers, and the choice of routine for a pair of records.
//
// How a statement uses them:
//  1. Binding: once per bound column or parameter, store
//       ird.converter         = selectConverter(ird, ard)           (columns)
//       description.converter = selectConverter(apd, description)   (parameters)
//     and the application record's elementSize (convert/CTypes.h). selectConverter
//     never fails: a pair without a conversion gets convUnsupported, which
//     answers 07006 at the first transfer of a value (a NULL passes as NULL).
//  2. Column direction (fetch, SQLGetData): point the IRD record's DATA_PTR at
//     the value's UTF-16 characters (terminated) and its INDICATOR_PTR at a
//     word holding their count, or SQL_NULL_DATA when Java gave no text. Aim
//     the context's target offsets at the words of the row being filled
//     (rowOffsets() in ConversionContext.h gives them; source offsets at
//     nothing), set context.rowNumber and columnNumber for the diagnostics,
//     set context.inTransfer while delivering bound columns (not for
//     SQLGetData), keep *context.rowsFetched counting fetched rows, then call
//     ird.converter(context, ird, ard).
//  3. Parameter direction (execute, SQLPutData): the target is the
//     statement's description of the parameter (an implementation record, not
//     the application's IPD record). Point its DATA_PTR at a work buffer of
//     LENGTH + 1 UTF-16 units, LENGTH sized by the value, and its
//     INDICATOR_PTR at a length word; aim the source offsets at the APD's bind
//     offset, then call its converter(context, apd, target). The text to send is
//     the buffer's first *indicator characters; SQL_NULL_DATA in the word means
//     SQL NULL (nothing written).
//  4. Answers: SQL_SUCCESS, SQL_SUCCESS_WITH_INFO (a warning such as 01004 or
//     01S07 is recorded), SQL_ERROR (the value was not converted and must not be
//     delivered or sent: 07006, 22003, 22007, 22018), and SQL_NO_DATA from the
//     character routines when SQLGetData has handed the whole value out.
//     Diagnostics go to context.statement.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include "handles/DescRecord.h"

// The routine for a pair of records. When target is an implementation record
// the pair is a parameter (source: APD record, target: the parameter's
// description); otherwise a result column (source: IRD record, target:
// application record).
Converter selectConverter(const DescRecord &source, const DescRecord &target);

// 07006 for a value of a pair without a conversion; a NULL arrives as NULL.
SQLRETURN convUnsupported(ConversionContext &context, DescRecord &source, DescRecord &target);

// --- numbers (NumericConversions.cpp) -----------------------------------------
// Column direction: result text to C numbers.
SQLRETURN convStringToTinyInt(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convStringToShort(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convStringToLong(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convStringToBigInt(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convStringToNumeric(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convStringToFloat(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convScaledStringToFloat(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convStringToDouble(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convScaledStringToDouble(ConversionContext &, DescRecord &, DescRecord &);
// Parameter direction: C numbers to text.
SQLRETURN convTinyIntToString(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convShortToString(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convLongToString(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convBigIntToString(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convNumericToString(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convFloatToString(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convDoubleToString(ConversionContext &, DescRecord &, DescRecord &);

// --- dates and times (DateTimeConversions.cpp) ---------------------------------
// Reads a date, time or timestamp in one of ODBC's forms (2024-02-29,
// 13:05:07[.f], 2024-02-29 13:05:07[.f], each also as an escape literal
// {d '...'}, {t '...'}, {ts '...'}; blanks around are ignored) into a
// timestamp structure, the parts it lacks 0; kind receives 0 date, 1 time,
// 2 timestamp. Anything but Read puts the reason in the flow trace.
enum class DateTimeText {
    Read,
    NoDateTime,  // in none of the forms (22018)
    NoSuchDate,  // in a form, but no real date or time (22007)
};
DateTimeText convertStringDateTimeToTimestamp(const char16_t *text, SQLLEN length,
                                              TIMESTAMP_STRUCT &stamp, int &kind);
SQLRETURN convStringToDate(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convStringToTime(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convStringToTimestamp(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convStringToIntervalDay(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convStringToIntervalSecond(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convDateToDateLiteral(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convDateToTimestampLiteral(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convTimeToTimeLiteral(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convTimeToTimestampLiteral(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convTimestampToTimestampLiteral(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convTimestampToDateLiteral(ConversionContext &, DescRecord &, DescRecord &);

// --- characters (CharacterConversions.cpp) -------------------------------------
SQLRETURN convStringToString(ConversionContext &, DescRecord &, DescRecord &);   // to SQL_C_WCHAR
SQLRETURN convStringToStringA(ConversionContext &, DescRecord &, DescRecord &);  // to SQL_C_CHAR
// Date and timestamp columns in ODBC's text form (2024-02-29 13:45:30.125).
SQLRETURN convDateTimeToString(ConversionContext &, DescRecord &, DescRecord &);   // to SQL_C_WCHAR
SQLRETURN convDateTimeToStringA(ConversionContext &, DescRecord &, DescRecord &);  // to SQL_C_CHAR
// Whether a column routine hands a value out in pieces, keeping its own
// place in the value (the four above). Every other routine writes a value
// whole, so SQLGetData hands it out once.
bool handsOutPieces(Converter converter);
// Characters of an SQL_C_WCHAR parameter's value (bytes of an SQL_C_CHAR
// one, at least its characters): its length word, else up to its
// terminator; 0 for SQL NULL and for the other C types, whose text is short.
SQLLEN parameterCharacters(ConversionContext &context, const DescRecord &source);
// The offset, in UTF-16 units, of the first surrogate without its pair in
// `length` units of text (read byte-wise: the application's text may lie at
// any byte), or -1 when the text is whole UTF-16.
SQLLEN unpairedSurrogate(const void *text, SQLLEN length);
SQLRETURN convWStringToString(ConversionContext &, DescRecord &, DescRecord &);  // from SQL_C_WCHAR
SQLRETURN convAStringToString(ConversionContext &, DescRecord &, DescRecord &);  // from SQL_C_CHAR
// The counted layout: a 16-bit count, two unused bytes, then the characters.
SQLRETURN convStringToCounted(ConversionContext &, DescRecord &, DescRecord &);
SQLRETURN convCountedToString(ConversionContext &, DescRecord &, DescRecord &);
