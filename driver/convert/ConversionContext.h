// What a conversion routine needs of its statement: where in the bound
// buffers the current row or parameter set lies, where its diagnostics go,
// and whether bound columns are being delivered.
#pragma once

#include <sql.h>

#include <string>

#include "diag/Diagnostics.h"
#include "handles/DescRecord.h"

class OdbcObject;

class ConversionContext {
public:
    // Diagnostics of the routines go to `statement` (any handle in tests).
    explicit ConversionContext(OdbcObject *statement);
    ConversionContext(const ConversionContext &) = delete;
    ConversionContext &operator=(const ConversionContext &) = delete;

    // Points the byte offsets added to the target's (source's) DATA_PTR and
    // INDICATOR_PTR at the given words, read at every call; a null argument
    // means no offset.
    void setTargetOffsets(const SQLLEN *data, const SQLLEN *indicator);
    void setSourceOffsets(const SQLLEN *data, const SQLLEN *indicator);

    // A bookmark (a row's number in its result) into the record's buffer, as
    // its C type holds it: SQL_C_ULONG 32 bits (22003 beyond), SQL_C_UBIGINT
    // and SQL_C_BINARY 8 bytes (01004 when the binary buffer is shorter);
    // any other type 07006.
    SQLRETURN writeBookmark(DescRecord &record, SQLULEN value);
    // The same for SQLGetData: a binary bookmark is written from byte
    // `position` on, which moves past what was written; `whole` tells
    // whether the bookmark is now out to its last byte.
    SQLRETURN writeBookmark(DescRecord &record, SQLULEN value, SQLLEN &position, bool &whole);

    // Addresses of the current value: the record's pointer plus the offset,
    // or null when the pointer is null.
    void *sourceData(const DescRecord &record) const;
    SQLLEN *sourceIndicator(const DescRecord &record) const;
    SQLLEN *sourceOctetLength(const DescRecord &record) const;
    void *targetData(const DescRecord &record) const;
    SQLLEN *targetIndicator(const DescRecord &record) const;
    SQLLEN *targetOctetLength(const DescRecord &record) const;

    // Records a diagnostic of the value being converted on the statement,
    // with rowNumber and columnNumber below. fail() answers SQL_ERROR.
    void warn(const SqlStateText &text);
    void warn(const SqlStateText &text, const char16_t *argument);
    SQLRETURN fail(const SqlStateText &text);
    // Refuses the current parameter's narrow text, whose byte `offset` (from
    // 0) begins no character of the code set it is read in (22021).
    SQLRETURN failNotText(SQLLEN offset);
    // Refuses the current parameter's wide text, whose UTF-16 unit `offset`
    // (from 0) is a surrogate without its pair (22021).
    SQLRETURN failNotUtf16(SQLLEN offset);
    // Refuses the current parameter's wide text of an odd number of `bytes`
    // (22021): its last byte is half a UTF-16 unit.
    SQLRETURN failHalfUnit(SQLLEN bytes);

    OdbcObject *const statement;
    // Set by the statement while it delivers a row's bound columns: the
    // character routines then leave their transfer position alone, so that
    // bound columns always receive a value from its first character.
    bool inTransfer = false;
    // Set while a procedure call's row fills its output parameters: a value
    // cut short warns also where the buffer has no room at all, which for
    // bound columns and SQLGetData only asks for the length.
    bool fillingOutputs = false;
    // The statement's count of rows fetched since its result was attached;
    // piecewise retrieval starts again when it changes.
    const SQLULEN *rowsFetched = &zeroCount;
    // A value of character data at execution while its pieces come. The
    // bytes of a character that a piece ends in the middle of wait here for
    // the next piece, which begins with them (a value sent in pieces is the
    // same text as sent whole): for SQL_C_CHAR a character of the code set,
    // for SQL_C_WCHAR a UTF-16 unit. What is no text is refused once the
    // value is whole: a piece may yet finish a character, or a surrogate
    // pair.
    struct PieceValue {
        std::string unfinished;
        SQLLEN bytes = 0;       // of all pieces so far, `unfinished` included
        SQLLEN invalidAt = -1;  // SQL_C_CHAR: offset of the first byte that is no text
        // SQL_C_CHAR: where the whole value stops being text, or -1.
        SQLLEN firstInvalidByte() const
        {
            if (invalidAt >= 0 || unfinished.empty())
                return invalidAt;
            return bytes - static_cast<SQLLEN>(unfinished.size());
        }
    };
    // Set by SQLPutData while it converts a piece of SQL_C_CHAR or
    // SQL_C_WCHAR data.
    PieceValue *pieceValue = nullptr;
    // Row (in the rowset or parameter set, from 1) and column or parameter
    // number that diagnostics carry; 0 when unknown.
    SQLLEN rowNumber = 0;
    SQLINTEGER columnNumber = 0;

    // The SQL_C_CHAR form of the value SQLGetData is handing out in pieces,
    // converted at its first piece for all of them (CharacterConversions.cpp).
    // Which value it is: the source record, the row count above, and the
    // value's characters and length.
    struct NarrowPieces {
        const DescRecord *source = nullptr;
        SQLULEN row = 0;
        const char16_t *characters = nullptr;
        SQLLEN length = 0;
        bool ascii = false;  // narrowed from the characters themselves, nothing kept
        bool done = false;   // the last piece is out: only `total` is kept
        std::string narrow;
        SQLLEN total = 0;    // bytes of the narrow form
    };
    NarrowPieces narrowPieces;
    // Drops the kept form (a fetch, SQLSetPos, a closed cursor): a value
    // left unfinished holds no memory after its row.
    void forgetPieces()
    {
        if (narrowPieces.source) {
            // Assigning an empty string would keep the form's room.
            std::string().swap(narrowPieces.narrow);
            narrowPieces = NarrowPieces();
        }
    }

private:
    static char *offsetBy(void *pointer, const SQLLEN *offset);

    SQLLEN zero = 0;
    static constexpr SQLULEN zeroCount = 0;
    const SQLLEN *targetDataOffset = &zero;
    const SQLLEN *targetIndicatorOffset = &zero;
    const SQLLEN *sourceDataOffset = &zero;
    const SQLLEN *sourceIndicatorOffset = &zero;
};

// The accessors run for every value of a fetch: inline.
inline char *ConversionContext::offsetBy(void *pointer, const SQLLEN *offset)
{
    return pointer ? static_cast<char *>(pointer) + *offset : nullptr;
}

inline void *ConversionContext::sourceData(const DescRecord &record) const
{
    return offsetBy(record.dataPtr, sourceDataOffset);
}

inline SQLLEN *ConversionContext::sourceIndicator(const DescRecord &record) const
{
    return reinterpret_cast<SQLLEN *>(offsetBy(record.indicatorPtr, sourceIndicatorOffset));
}

inline SQLLEN *ConversionContext::sourceOctetLength(const DescRecord &record) const
{
    return reinterpret_cast<SQLLEN *>(offsetBy(record.octetLengthPtr, sourceIndicatorOffset));
}

inline void *ConversionContext::targetData(const DescRecord &record) const
{
    return offsetBy(record.dataPtr, targetDataOffset);
}

inline SQLLEN *ConversionContext::targetIndicator(const DescRecord &record) const
{
    return reinterpret_cast<SQLLEN *>(offsetBy(record.indicatorPtr, targetIndicatorOffset));
}

inline SQLLEN *ConversionContext::targetOctetLength(const DescRecord &record) const
{
    return reinterpret_cast<SQLLEN *>(offsetBy(record.octetLengthPtr, targetIndicatorOffset));
}

// Byte offsets of element `row` (from 0) of a bound array, bind offset
// included: row-wise binding (bindType > 0 bytes per row) steps data and
// length alike; column-wise binding steps the data by the record's element
// size and the indicator and octet-length arrays by sizeof(SQLLEN).
struct RowOffsets {
    SQLLEN data;
    SQLLEN indicator;
};
RowOffsets rowOffsets(const SQLLEN *bindOffsetPtr, SQLINTEGER bindType, SQLLEN elementSize,
                      SQLULEN row);
