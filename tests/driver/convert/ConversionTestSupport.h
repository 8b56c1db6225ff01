// Runs one conversion routine the way a statement does, on buffers guarded
// by canary bytes, and reports what it wrote and recorded.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <string>
#include <vector>

#include "convert/ConversionContext.h"
#include "convert/Converters.h"
#include "handles/OdbcDesc.h"

namespace convtest {

constexpr unsigned char canary = 0xA5;
constexpr size_t guard = 16;

// A byte area with canaries on both sides; the routine gets the middle.
struct Guarded {
    explicit Guarded(size_t size, unsigned char fill = 0xEE) : bytes(size + 2 * guard, canary)
    {
        std::memset(data(), fill, size);
        this->size = size;
    }
    unsigned char *data() { return bytes.data() + guard; }
    bool intact() const
    {
        for (size_t i = 0; i < guard; ++i)
            if (bytes[i] != canary || bytes[guard + size + i] != canary)
                return false;
        return true;
    }
    std::string hex(size_t count) const
    {
        static const char digits[] = "0123456789abcdef";
        std::string out;
        for (size_t i = 0; i < count && i < size; ++i) {
            out += digits[bytes[guard + i] >> 4];
            out += digits[bytes[guard + i] & 15];
        }
        return out;
    }
    std::vector<unsigned char> bytes;
    size_t size;
};

// The states recorded on a handle, joined by blanks ("" for none).
inline std::string statesOf(const OdbcObject &handle)
{
    std::string out;
    for (const ErrorRecord &record : handle.records()) {
        if (!out.empty())
            out += ' ';
        for (const char16_t *p = record.sqlState.getString(); *p; ++p)
            out += char(*p);
    }
    return out;
}

inline std::string narrowText(const char16_t *text, SQLLEN length)
{
    std::string out;
    for (SQLLEN i = 0; i < length; ++i)
        out += text[i] < 128 ? char(text[i]) : '?';
    return out;
}

// A statement stand-in: the diagnostics sink, a context, an implementation
// record and an application record.
struct Bench {
    OdbcDesc sink{nullptr, OdbcDesc::applicationKind};
    ConversionContext context{&sink};
    SQLULEN rowsFetched = 1;
    DescRecord implementation;
    DescRecord application;

    Bench()
    {
        implementation.implementation = true;
        context.rowsFetched = &rowsFetched;
    }
};

// Outcome of one column conversion.
struct ColumnOutcome {
    SQLRETURN answer;
    std::string bytes;  // hex of the first `shown` bytes of the buffer
    SQLLEN indicator;
    std::string states;
    bool intact;
};

// Delivers `text` (null: SQL NULL) of a column of `sqlType` into a buffer of
// `capacity` bytes declared with `bufferLength`, through the routine that
// selectConverter picks. The application record takes its C type as a
// binding gives it, then the precision asked (-1: the C type's own).
inline ColumnOutcome convertColumn(Bench &bench, const char16_t *text, SQLSMALLINT sqlType,
                                   SQLSMALLINT cType, size_t capacity, SQLLEN bufferLength,
                                   size_t shown, SQLSMALLINT targetScale = 0,
                                   SQLSMALLINT sourceScale = 0, SQLSMALLINT targetPrecision = -1)
{
    DescRecord &ird = bench.implementation;
    DescRecord &app = bench.application;
    // Typed as the driver describes a column; its precision stays the one
    // the case gives (a type with seconds would bring its own).
    SQLSMALLINT sourcePrecision = ird.precision;
    ird.setConciseType(sqlType);
    ird.precision = sourcePrecision;
    ird.scale = sourceScale;
    app.setConciseType(cType);
    if (targetPrecision >= 0)
        app.precision = targetPrecision;
    app.scale = targetScale;
    app.octetLength = bufferLength;
    Guarded buffer(capacity);
    Guarded indicator(sizeof(SQLLEN), 0x77);
    SQLLEN length = SQL_NULL_DATA;
    std::u16string value;
    if (text) {
        value = text;
        length = static_cast<SQLLEN>(value.size());
    }
    ird.dataPtr = text ? &value[0] : nullptr;
    ird.indicatorPtr = &length;
    app.dataPtr = buffer.data();
    app.indicatorPtr = reinterpret_cast<SQLLEN *>(indicator.data());
    bench.sink.clearErrors();
    Converter converter = selectConverter(ird, app);
    ColumnOutcome outcome;
    outcome.answer = converter(bench.context, ird, app);
    outcome.bytes = buffer.hex(shown);
    std::memcpy(&outcome.indicator, indicator.data(), sizeof(SQLLEN));
    outcome.states = statesOf(bench.sink);
    outcome.intact = buffer.intact() && indicator.intact();
    return outcome;
}

// Outcome of one parameter conversion.
struct ParameterOutcome {
    SQLRETURN answer;
    std::string text;  // what the work buffer holds, up to the length written
    SQLLEN length;
    std::string states;
    bool intact;
};

// Converts the application's value at `value` (null with nullIndicator:
// SQL NULL) of `cType` for a parameter of `sqlType` into a work buffer of
// `room` characters.
inline ParameterOutcome convertParameter(Bench &bench, const void *value, SQLSMALLINT cType,
                                         SQLSMALLINT sqlType, SQLLEN room,
                                         SQLLEN *lengthWord = nullptr, SQLSMALLINT sourceScale = 0,
                                         SQLSMALLINT targetScale = 0, SQLLEN sourceLength = 0)
{
    DescRecord &apd = bench.application;
    DescRecord &ipd = bench.implementation;
    apd.type = cType;
    apd.conciseType = cType;
    apd.scale = sourceScale;
    apd.octetLength = sourceLength;
    apd.dataPtr = const_cast<void *>(value);
    apd.indicatorPtr = lengthWord;
    apd.octetLengthPtr = lengthWord;
    ipd.type = sqlType;
    ipd.scale = targetScale;
    ipd.length = static_cast<SQLULEN>(room);
    Guarded buffer((room + 1) * sizeof(char16_t), 0x5A);
    SQLLEN written = -12345;
    ipd.dataPtr = buffer.data();
    ipd.indicatorPtr = &written;
    bench.sink.clearErrors();
    Converter converter = selectConverter(apd, ipd);
    ParameterOutcome outcome;
    outcome.answer = converter(bench.context, apd, ipd);
    outcome.length = written;
    outcome.text = written >= 0 && written <= room
                       ? narrowText(reinterpret_cast<const char16_t *>(buffer.data()), written)
                       : "";
    // The text is terminated where its length says.
    if (written >= 0 && written <= room &&
        reinterpret_cast<const char16_t *>(buffer.data())[written] != 0)
        outcome.text += "<unterminated>";
    outcome.states = statesOf(bench.sink);
    outcome.intact = buffer.intact();
    return outcome;
}

}  // namespace convtest
