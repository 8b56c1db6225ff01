// Character data between the UTF-16 text of the Java side and the
// application's SQL_C_WCHAR and SQL_C_CHAR buffers.
//
// Result values may be read piece by piece with SQLGetData: the source record
// keeps how many characters were handed out, for the row it was counted on.
// Bound-column delivery (context.inTransfer) never moves that position, so a
// bound column always receives a value from its first character.
//
// SQL_C_CHAR text is in the process's narrow code set; its lengths count bytes.
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "convert/ConversionSupport.h"
#include "convert/Converters.h"
#include "platform/CodePage.h"

using namespace convert;

namespace {

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

// Fewer characters than asked when the last one would split a surrogate pair.
SQLLEN wholeCharacters(const char16_t *text, SQLLEN count, SQLLEN available)
{
    if (count > 0 && count < available && isHighSurrogate(text[count - 1]))
        return count - 1;
    return count;
}

bool isAscii(const char16_t *text, SQLLEN length)
{
    for (SQLLEN i = 0; i < length; ++i)
        if (text[i] >= 0x80)
            return false;
    return true;
}

// UTF-16 text in the narrow code set; ASCII needs no converter.
std::string toNarrow(const char16_t *text, SQLLEN length)
{
    if (length <= 0)
        return std::string();
    if (isAscii(text, length))
        return std::string(text, text + length);
    return utf16ToNarrow(text, static_cast<std::size_t>(length));
}

bool isAscii(const char *text, SQLLEN length)
{
    return std::all_of(text, text + length, [](char c) { return (unsigned char)c < 0x80; });
}

// The application's narrow text in UTF-16, refused where a byte begins no
// character of the code set (a '?' in its place would be stored as if the
// application had sent it). `invalidAt` receives that byte's offset, or -1;
// with `unfinished`, see narrowToUtf16Strict. ASCII needs no converter.
std::u16string toWide(const char *text, SQLLEN length, SQLLEN &invalidAt,
                      std::size_t *unfinished = nullptr)
{
    invalidAt = -1;
    if (unfinished)
        *unfinished = 0;
    if (length <= 0)
        return std::u16string();
    if (isAscii(text, length))
        return std::u16string(text, text + length);
    std::size_t invalid = narrowTextValid;
    std::u16string wide =
        narrowToUtf16Strict(text, static_cast<std::size_t>(length), invalid, unfinished);
    if (invalid != narrowTextValid)
        invalidAt = static_cast<SQLLEN>(invalid);
    return wide;
}

// A piece of data at execution after the bytes that the piece before left
// of an unfinished character (in `joined` when there were any); counted.
std::string_view joinPiece(ConversionContext::PieceValue &value, const char *data, SQLLEN bytes,
                           std::string &joined)
{
    std::size_t size = static_cast<std::size_t>(std::max<SQLLEN>(bytes, 0));
    value.bytes += static_cast<SQLLEN>(size);
    if (value.unfinished.empty())
        return std::string_view(data, size);
    joined.swap(value.unfinished);
    joined.append(data, size);
    return joined;
}

// A piece of narrow data at execution in UTF-16: the bytes that the piece
// before left of an unfinished character come first, and those that this
// piece leaves of one wait for the next. After bytes that are no text the
// value is refused when whole: later pieces only count.
std::u16string pieceToWide(ConversionContext::PieceValue &value, const char *data, SQLLEN bytes)
{
    SQLLEN start = value.bytes - static_cast<SQLLEN>(value.unfinished.size());
    std::string joined;
    std::string_view piece = joinPiece(value, data, bytes, joined);
    if (value.invalidAt >= 0)
        return std::u16string();
    std::size_t left = 0;
    SQLLEN invalidAt = -1;
    std::u16string text = toWide(piece.data(), static_cast<SQLLEN>(piece.size()), invalidAt, &left);
    if (invalidAt >= 0)
        value.invalidAt = start + invalidAt;
    else
        value.unfinished.assign(piece.data() + piece.size() - left, left);
    return text;
}

// A piece of wide data at execution as UTF-16 units: a byte that the piece
// before left of a unit comes first, and a byte that this piece leaves of
// one waits for the next. The pieces are one stream of bytes, whatever
// length each has.
std::u16string wideUnits(ConversionContext::PieceValue &value, const char *data, SQLLEN bytes)
{
    std::string joined;
    std::string_view piece = joinPiece(value, data, bytes, joined);
    std::size_t units = piece.size() / 2;
    value.unfinished.assign(piece.data() + units * 2, piece.size() % 2);
    std::u16string text(units, u'\0');
    std::memcpy(&text[0], piece.data(), units * 2);
    return text;
}

// Restarts piecewise retrieval when the statement has moved to another row;
// answers the position, never beyond the text.
SQLLEN currentPosition(ConversionContext &context, DescRecord &source, SQLLEN total)
{
    SQLULEN row = *context.rowsFetched;
    if (source.positionRow != row) {
        source.restartTransfer();
        source.positionRow = row;
    }
    if (source.transferPosition < 0 || source.transferPosition > total)
        source.restartTransfer();
    return source.transferPosition;
}

SQLRETURN truncatedColumn(ConversionContext &context, const DescRecord &source)
{
    // The column's name, cut where the message would grow too long.
    JString name(source.baseColumnName.getString(), 98);
    context.warn(diag::DataTruncatedForColumn, name.getString());
    return SQL_SUCCESS_WITH_INFO;
}

// Where a parameter's character data is and how many bytes it has: the
// length word (OCTET_LENGTH_PTR, else INDICATOR_PTR) when it gives a length,
// otherwise up to the terminator. A value is as long as its length word
// says, whatever the buffer length: an input's buffer length steps from one
// element of an array to the next, and applications bind a short buffer
// length with the value's whole length. Only the search for a terminator
// stops at the end of a buffer whose length the application gave.
struct ParameterBytes {
    const char *data;
    SQLLEN bytes;
};

ParameterBytes parameterBytes(ConversionContext &context, const DescRecord &source,
                              std::size_t unit)
{
    const char *data = static_cast<const char *>(context.sourceData(source));
    SQLLEN *word = context.sourceOctetLength(source);
    if (!word)
        word = context.sourceIndicator(source);
    if (word && readLength(word) >= 0)
        return {data, readLength(word)};
    // Terminated text (SQL_NTS or no length word).
    SQLLEN limit = source.bufferLength() > 0 ? source.bufferLength() : -1;
    SQLLEN bytes = 0;
    while (limit < 0 || bytes + (SQLLEN)unit <= limit) {
        bool terminator = true;
        for (std::size_t i = 0; i < unit; ++i)
            terminator = terminator && data[bytes + i] == 0;
        if (terminator)
            break;
        bytes += unit;
    }
    return {data, bytes};
}

// Writes a parameter's text into the work buffer, cut to the room there with
// 01004 when it does not fit. `announced` is the length by which the fit is
// judged (see convAStringToString).
SQLRETURN writeCharacterParameter(ConversionContext &context, const DescRecord &target,
                                  const char16_t *text, SQLLEN length, SQLLEN announced)
{
    SQLLEN room = parameterRoom(target);
    auto *buffer = static_cast<char16_t *>(context.targetData(target));
    if (!buffer) {
        setLength(context, target, length);
        return SQL_SUCCESS;
    }
    SQLRETURN answer = SQL_SUCCESS;
    SQLLEN n = length;
    if (announced + 1 > room) {
        n = wholeCharacters(text, std::min(length, room), length);
        context.warn(diag::DataTruncated);
        answer = SQL_SUCCESS_WITH_INFO;
    }
    std::memcpy(buffer, text, n * sizeof(char16_t));
    buffer[n] = 0;
    setLength(context, target, n);
    return answer;
}

}  // namespace

// --- result values ---------------------------------------------------------------

namespace {

// Hands out a value of `total` units (UTF-16 characters for SQL_C_WCHAR,
// bytes for SQL_C_CHAR) from where SQLGetData got to: the length word says
// what remained before the piece. Success means the rest of the value and
// its terminator are in the buffer; a call that leaves any of it out, the
// terminator of an empty value too, answers 01004, and what it left out is
// still to be read. Once the last piece is out, this call and every one
// after it on the row answer SQL_NO_DATA with a length of 0, so that a loop
// that reads until SQL_NO_DATA ends. `copy(buffer, from, count)` writes
// `count` units of the value from unit `from`.
template <class Copy>
SQLRETURN deliverPieces(ConversionContext &context, DescRecord &source, DescRecord &target,
                        SQLLEN total, SQLLEN unit, Copy copy)
{
    SQLLEN position = currentPosition(context, source, total);
    if (source.transferComplete && !context.inTransfer) {
        // Applications that read pieces until SQL_NO_DATA (PHP's PDO) take
        // the length word as the size of a last piece.
        setLength(context, target, 0);
        return SQL_NO_DATA;
    }
    SQLLEN remaining = total - position;
    setLength(context, target, remaining * unit);
    // The application's buffer may lie at any byte (row-wise binding with
    // an odd offset): it is written byte-wise.
    auto *buffer = static_cast<char *>(context.targetData(target));
    if (target.bufferLength() < unit) {
        // No room even for the terminator. Without a buffer, a bound column
        // or SQLGetData only asks for the length; an output parameter's
        // buffer is its value's whole room.
        return buffer || context.fillingOutputs ? truncatedColumn(context, source) : SQL_SUCCESS;
    }
    if (!buffer)
        return SQL_SUCCESS;
    // A cut value fills the buffer: applications that read it in pieces
    // (pyodbc, DBD::ODBC's odbc_lob_read) take the buffer as full and go on
    // from there, so a pair of surrogates, or the bytes of a narrow
    // character, may be split between two pieces. Only the piece and its
    // terminator are written: a buffer sized for an unbounded column may be
    // a gigabyte (DBD::ODBC sizes it by the display size), too much to clear
    // for every value.
    SQLLEN n = std::min(remaining, target.bufferLength() / unit - 1);
    copy(buffer, position, n);
    std::memset(buffer + n * unit, 0, static_cast<size_t>(unit));
    if (!context.inTransfer) {
        source.transferPosition = position + n;
        source.transferComplete = n == remaining;
    }
    return n < remaining ? truncatedColumn(context, source) : SQL_SUCCESS;
}

// A result text into an SQL_C_WCHAR buffer, piece by piece for SQLGetData.
SQLRETURN deliverWide(ConversionContext &context, DescRecord &source, DescRecord &target,
                      Text text)
{
    return deliverPieces(context, source, target, text.length, sizeof(char16_t),
                         [&](char *buffer, SQLLEN from, SQLLEN count) {
                             std::memcpy(buffer, text.characters + from,
                                         static_cast<size_t>(count) * sizeof(char16_t));
                         });
}

// The narrow form of a value: its bytes, or null where each piece is
// narrowed from the characters themselves (ASCII); its byte count.
struct NarrowForm {
    const char *bytes;
    SQLLEN total;
};

NarrowForm narrowForm(Text text, std::string &converted)
{
    if (isAscii(text.characters, text.length))
        return {nullptr, text.length};
    if (text.length > 0)
        converted = utf16ToNarrow(text.characters, static_cast<std::size_t>(text.length));
    return {converted.data(), static_cast<SQLLEN>(converted.size())};
}

// The pieces SQLGetData hands out of one value share one narrow form, kept
// in the context from the first cut piece to the last: a conversion per
// piece made reading a long value quadratic. The value is known by its
// column's own characters, before a date is reshaped into a buffer of the
// caller's. After the last piece only the length is kept, for SQL_NO_DATA;
// a value read again after that is converted again.
bool keepsFormOf(ConversionContext &context, const DescRecord &source)
{
    const ConversionContext::NarrowPieces &kept = context.narrowPieces;
    Text value = resultText(context, source);
    return !context.inTransfer && kept.source == &source && kept.row == *context.rowsFetched &&
           kept.characters == value.characters && kept.length == value.length &&
           (!kept.done || source.transferPosition == kept.total);
}

void keepForm(ConversionContext &context, const DescRecord &source, NarrowForm form,
              std::string &converted)
{
    ConversionContext::NarrowPieces &kept = context.narrowPieces;
    Text value = resultText(context, source);
    kept.source = &source;
    kept.row = *context.rowsFetched;
    kept.characters = value.characters;
    kept.length = value.length;
    kept.ascii = form.bytes == nullptr;
    kept.done = false;
    kept.narrow = std::move(converted);
    kept.total = form.total;
}

// The same into an SQL_C_CHAR buffer, in the narrow code set; pieces of
// narrow text are counted in its bytes.
SQLRETURN deliverNarrow(ConversionContext &context, DescRecord &source, DescRecord &target,
                        Text text)
{
    ConversionContext::NarrowPieces &pieces = context.narrowPieces;
    std::string converted;
    bool kept = keepsFormOf(context, source);
    NarrowForm form = !kept ? narrowForm(text, converted)
                            : NarrowForm{pieces.ascii || pieces.done ? nullptr : pieces.narrow.data(),
                                         pieces.total};
    SQLRETURN answer = deliverPieces(context, source, target, form.total, 1,
                                     [&](char *buffer, SQLLEN from, SQLLEN count) {
                                         if (form.bytes)
                                             std::memcpy(buffer, form.bytes + from,
                                                         static_cast<size_t>(count));
                                         else
                                             std::copy(text.characters + from,
                                                       text.characters + from + count, buffer);
                                     });
    if (!context.inTransfer) {
        SQLLEN handedOut = source.transferPosition;
        if (!kept && handedOut > 0 && handedOut < form.total) {
            keepForm(context, source, form, converted);
        } else if (kept && handedOut == form.total) {
            // The last piece is out: the form goes, its length stays for SQL_NO_DATA.
            pieces.done = true;
            std::string().swap(pieces.narrow);
        }
    }
    return answer;
}

// A result value into a character buffer through `deliver`; dates and
// timestamps (`dateTime`) in ODBC's text form, which their column size
// holds, not as the client's escape literal.
template <SQLRETURN (*deliver)(ConversionContext &, DescRecord &, DescRecord &, Text), bool dateTime>
SQLRETURN resultToCharacters(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    SQLRETURN answer;
    if (deliverNull(context, source, target, answer))
        return answer;
    Text text = resultText(context, source);
    char16_t room[plainDateTimeRoom];
    if (dateTime)
        text = plainDateTime(text, room);
    return deliver(context, source, target, text);
}

}  // namespace

SQLRETURN convStringToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return resultToCharacters<deliverWide, false>(context, source, target);
}

SQLRETURN convStringToStringA(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return resultToCharacters<deliverNarrow, false>(context, source, target);
}

SQLRETURN convDateTimeToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return resultToCharacters<deliverWide, true>(context, source, target);
}

SQLRETURN convDateTimeToStringA(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return resultToCharacters<deliverNarrow, true>(context, source, target);
}

bool handsOutPieces(Converter converter)
{
    return converter == convStringToString || converter == convStringToStringA ||
           converter == convDateTimeToString || converter == convDateTimeToStringA;
}

// --- parameter values ------------------------------------------------------------

SQLLEN parameterCharacters(ConversionContext &context, const DescRecord &source)
{
    bool wide = source.conciseType == SQL_C_WCHAR;
    if (!wide && source.conciseType != SQL_C_CHAR)
        return 0;
    SQLLEN *indicator = context.sourceIndicator(source);
    if (!context.sourceData(source) || (indicator && readLength(indicator) == SQL_NULL_DATA))
        return 0;
    std::size_t unit = wide ? sizeof(char16_t) : 1;
    return parameterBytes(context, source, unit).bytes / static_cast<SQLLEN>(unit);
}

SQLLEN unpairedSurrogate(const void *text, SQLLEN length)
{
    auto unitAt = [text](SQLLEN i) {
        char16_t unit;
        std::memcpy(&unit, static_cast<const char *>(text) + i * 2, sizeof unit);
        return unit;
    };
    for (SQLLEN i = 0; i < length; ++i) {
        char16_t unit = unitAt(i);
        if (unit < 0xD800 || unit > 0xDFFF)
            continue;
        if (!isHighSurrogate(unit) || i + 1 == length)
            return i;
        char16_t next = unitAt(i + 1);
        if (next < 0xDC00 || next > 0xDFFF)
            return i;
        ++i;
    }
    return -1;
}

namespace {

// A text parameter without a data pointer is NULL. A piece of data at
// execution without one is empty (SQLPutData takes a null pointer only with
// a length of 0): it adds nothing, and a character the pieces before it left
// unfinished waits on for the next.
SQLRETURN deliverNoData(ConversionContext &context, DescRecord &target)
{
    setLength(context, target, context.pieceValue ? 0 : SQL_NULL_DATA);
    return SQL_SUCCESS;
}

}  // namespace

SQLRETURN convWStringToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    SQLRETURN answer;
    if (deliverNull(context, source, target, answer))
        return answer;
    if (!context.sourceData(source))
        return deliverNoData(context, target);
    ParameterBytes value = parameterBytes(context, source, sizeof(char16_t));
    std::u16string text;
    if (context.pieceValue) {
        // The statement checks the joined value: a piece may end inside a
        // unit, or between the two surrogates of a pair.
        text = wideUnits(*context.pieceValue, value.data, value.bytes);
    } else {
        // Half a unit, or a surrogate without its pair, is no character:
        // stored, it would be lost or read as '?' ever after.
        if (value.bytes % 2 != 0)
            return context.failHalfUnit(value.bytes);
        SQLLEN unpairedAt = unpairedSurrogate(value.data, value.bytes / 2);
        if (unpairedAt >= 0)
            return context.failNotUtf16(unpairedAt);
        text.resize(static_cast<std::size_t>(value.bytes / 2));
        std::memcpy(&text[0], value.data, static_cast<std::size_t>(value.bytes));
    }
    SQLLEN length = static_cast<SQLLEN>(text.size());
    return writeCharacterParameter(context, target, text.c_str(), length, length);
}

SQLRETURN convAStringToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    SQLRETURN answer;
    if (deliverNull(context, source, target, answer))
        return answer;
    if (!context.sourceData(source))
        return deliverNoData(context, target);
    ParameterBytes value = parameterBytes(context, source, 1);
    std::u16string text;
    if (context.pieceValue) {
        text = pieceToWide(*context.pieceValue, value.data, value.bytes);
    } else {
        SQLLEN invalidAt = -1;
        text = toWide(value.data, value.bytes, invalidAt);
        if (invalidAt >= 0)
            return context.failNotText(invalidAt);
    }
    SQLLEN length = static_cast<SQLLEN>(text.size());
    // The fit of narrow text has always been judged with its terminator
    // counted, one character sooner than for wide text; applications see
    // the 01004 at that length and the Java side the same text.
    return writeCharacterParameter(context, target, text.c_str(), length, length + 1);
}

// --- the counted layout ------------------------------------------------------------
// A 16-bit count, two bytes left alone, then the characters from the fifth
// byte: UTF-16 units for SQL_C_WCHAR, narrow bytes for SQL_C_CHAR. Nothing is
// read or written beyond the buffer length.

namespace {
constexpr SQLLEN countedHeader = 4;
}  // namespace

SQLRETURN convStringToCounted(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    SQLRETURN answer;
    if (deliverNull(context, source, target, answer))
        return answer;
    Text text = resultText(context, source);
    bool wide = target.conciseType == SQL_C_WCHAR;
    std::string narrow;
    if (!wide)
        narrow = toNarrow(text.characters, text.length);
    SQLLEN unit = wide ? 2 : 1;
    SQLLEN available = wide ? text.length : static_cast<SQLLEN>(narrow.size());
    SQLLEN bufferLength = target.bufferLength();
    SQLLEN room = bufferLength > countedHeader ? (bufferLength - countedHeader) / unit : 0;
    SQLLEN n = std::min<SQLLEN>({available, room, 0xFFFF});
    if (wide)
        n = wholeCharacters(text.characters, n, available);
    if (auto *buffer = static_cast<char *>(context.targetData(target))) {
        if (bufferLength >= 2) {
            std::uint16_t count = static_cast<std::uint16_t>(n);
            std::memcpy(buffer, &count, sizeof count);
        }
        if (n > 0)
            std::memcpy(buffer + countedHeader, wide ? static_cast<const void *>(text.characters)
                                                     : static_cast<const void *>(narrow.data()),
                        static_cast<size_t>(n * unit));
    }
    setLength(context, target, n + 2);
    if (n < available) {
        context.warn(diag::DataTruncated);
        return SQL_SUCCESS_WITH_INFO;
    }
    return SQL_SUCCESS;
}

SQLRETURN convCountedToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    SQLRETURN answer;
    if (deliverNull(context, source, target, answer))
        return answer;
    const char *data = static_cast<const char *>(context.sourceData(source));
    if (!data) {
        setLength(context, target, SQL_NULL_DATA);
        return SQL_SUCCESS;
    }
    bool wide = source.conciseType == SQL_C_WCHAR;
    SQLLEN unit = wide ? 2 : 1;
    SQLLEN sourceLength = source.bufferLength();
    if (sourceLength > 0 && sourceLength < 2) {
        setLength(context, target, 0);
        return SQL_SUCCESS;
    }
    std::uint16_t count;
    std::memcpy(&count, data, sizeof count);
    SQLLEN k = count;
    // A count beyond the application's buffer reads only what the buffer holds.
    if (sourceLength > 0)
        k = std::min<SQLLEN>(k, std::max<SQLLEN>(sourceLength - countedHeader, 0) / unit);
    std::u16string text;
    if (wide) {
        text.resize(static_cast<size_t>(k));
        if (k > 0)
            std::memcpy(&text[0], data + countedHeader, static_cast<size_t>(k * 2));
    } else {
        SQLLEN invalidAt = -1;
        text = toWide(data + countedHeader, k, invalidAt);
        if (invalidAt >= 0)
            return context.failNotText(invalidAt);
    }
    SQLLEN length = static_cast<SQLLEN>(text.size());
    SQLLEN room = parameterRoom(target);
    SQLRETURN result = SQL_SUCCESS;
    if (length + 1 > room) {
        context.warn(diag::DataTruncated);
        length = std::max<SQLLEN>(room - 1, 0);
        result = SQL_SUCCESS_WITH_INFO;
    }
    if (auto *buffer = static_cast<char16_t *>(context.targetData(target))) {
        std::memcpy(buffer, text.data(), static_cast<size_t>(length) * sizeof(char16_t));
        buffer[length] = 0;
    }
    setLength(context, target, length);
    return result;
}
