// Numbers between the decimal text of the Java side and the C number types.
//
// Result text is read exactly, as decimal digits and an exponent, so that a
// value is either delivered whole, delivered with its fraction dropped
// (01S07), or refused: 22018 for text that is no number, 22003 for a number
// the C type cannot hold. Never its low bits.
//
// SCALE: a scaled integer column's text carries the unscaled number, and the
// application record's SCALE moves the decimal point of what is read (the
// text 12345 with SCALE 2 reads as 123.45); a parameter's SCALE places a
// decimal point in the text sent. The Java side relies on these forms.
#include <sqlext.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "convert/ConversionSupport.h"
#include "convert/Converters.h"
#include "convert/NumericText.h"
#include "convert/PowersOfTen.h"

using namespace convert;

// --- reading decimal text -------------------------------------------------------

namespace {

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Grouping marks that may stand between the digits of the integer part.
bool isGroupMark(char16_t c)
{
    return c == u',' || c == u'\'' || c == u'`' || c == u' ';
}

// Consumes `word` (lower case ASCII) at p, ignoring case.
bool takeWord(const char16_t *&p, const char16_t *end, const char *word)
{
    const char16_t *q = p;
    for (; *word; ++word, ++q) {
        if (q == end)
            return false;
        char16_t c = *q >= u'A' && *q <= u'Z' ? char16_t(*q + 32) : *q;
        if (c != char16_t(*word))
            return false;
    }
    p = q;
    return true;
}

// Exponents beyond this make every value overflow or vanish alike.
constexpr long exponentLimit = 1000000;

}  // namespace

bool parseDecimal(const char16_t *text, SQLLEN length, DecimalText &number)
{
    number = DecimalText{};
    const char16_t *p = text;
    const char16_t *end = text + (length > 0 ? length : 0);
    while (p < end && isBlank(*p))
        ++p;
    while (end > p && isBlank(end[-1]))
        --end;
    if (p < end && (*p == u'+' || *p == u'-')) {
        number.negative = *p == u'-';
        ++p;
    }
    // The forms Java gives the values that are no finite number.
    const char16_t *word = p;
    if (takeWord(word, end, "nan") && word == end) {
        number.kind = DecimalText::NotANumber;
        return true;
    }
    word = p;
    if ((takeWord(word, end, "infinity") || takeWord(word, end, "inf")) && word == end) {
        number.kind = number.negative ? DecimalText::MinusInfinity : DecimalText::PlusInfinity;
        return true;
    }

    bool anyDigit = false;
    while (p < end) {
        if (isDigit(*p)) {
            number.digits += char(*p);
            anyDigit = true;
        } else if (!(anyDigit && isGroupMark(*p) && p + 1 < end && isDigit(p[1]))) {
            break;
        }
        ++p;
    }
    if (p < end && *p == u'.') {
        for (++p; p < end && isDigit(*p); ++p) {
            number.digits += char(*p);
            --number.exponent;
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return false;
    if (p < end && (*p == u'e' || *p == u'E')) {
        ++p;
        bool negativeExponent = false;
        if (p < end && (*p == u'+' || *p == u'-'))
            negativeExponent = *p++ == u'-';
        if (p == end || !isDigit(*p))
            return false;
        long exponent = 0;
        for (; p < end && isDigit(*p); ++p)
            if (exponent < exponentLimit)
                exponent = exponent * 10 + (*p - u'0');
        number.exponent += negativeExponent ? -exponent : exponent;
    }
    return p == end;
}

IntegerValue integerOf(const DecimalText &number, long scale)
{
    IntegerValue value;
    value.negative = number.negative;
    if (scale > exponentLimit)
        scale = exponentLimit;
    if (scale < -exponentLimit)
        scale = -exponentLimit;
    const std::string &digits = number.digits;
    long size = static_cast<long>(digits.size());
    long integerDigits = size + number.exponent - scale;  // may be negative
    const Magnitude largest = ~Magnitude(0);
    for (long i = 0; i < integerDigits; ++i) {
        unsigned digit = i < size ? unsigned(digits[i] - '0') : 0;
        if (value.magnitude == 0 && digit == 0)
            continue;
        if (value.magnitude > (largest - digit) / 10) {
            value.overflow = true;
            return value;
        }
        value.magnitude = value.magnitude * 10 + digit;
    }
    long firstFraction = integerDigits < 0 ? 0 : integerDigits;
    for (long i = firstFraction; i < size; ++i) {
        if (digits[i] != '0') {
            value.fractionLost = true;
            break;
        }
    }
    return value;
}

// --- result text to C numbers ----------------------------------------------------

namespace {

bool isUnsignedCType(SQLSMALLINT cType)
{
    return cType == SQL_C_UTINYINT || cType == SQL_C_USHORT || cType == SQL_C_ULONG ||
           cType == SQL_C_UBIGINT;
}

template <class T>
void store(void *target, T value)
{
    if (target)
        std::memcpy(target, &value, sizeof value);
}

// Stores an integer in `size` bytes; false when the C type cannot hold it.
bool storeInteger(void *target, const IntegerValue &value, int size, bool isUnsigned)
{
    int bits = size * 8;
    if (isUnsigned) {
        if (value.negative && value.magnitude != 0)
            return false;
        Magnitude largest = (Magnitude(1) << bits) - 1;
        if (value.magnitude > largest)
            return false;
        std::uint64_t v = static_cast<std::uint64_t>(value.magnitude);
        switch (size) {
        case 1: store(target, static_cast<std::uint8_t>(v)); break;
        case 2: store(target, static_cast<std::uint16_t>(v)); break;
        case 4: store(target, static_cast<std::uint32_t>(v)); break;
        default: store(target, v); break;
        }
        return true;
    }
    Magnitude limit = Magnitude(1) << (bits - 1);  // magnitude of the most negative value
    if (value.magnitude > (value.negative ? limit : limit - 1))
        return false;
    std::int64_t v = value.negative ? -static_cast<std::int64_t>(value.magnitude - 1) - 1
                                    : static_cast<std::int64_t>(value.magnitude);
    if (value.magnitude == 0)
        v = 0;
    switch (size) {
    case 1: store(target, static_cast<std::int8_t>(v)); break;
    case 2: store(target, static_cast<std::int16_t>(v)); break;
    case 4: store(target, static_cast<std::int32_t>(v)); break;
    default: store(target, v); break;
    }
    return true;
}

// Most integer column text is a sign and a few digits: read here directly,
// as parseDecimal and integerOf would read it. False for any other form
// (blanks, grouping marks, a fraction, an exponent, more than 18 digits),
// which the general reading takes.
bool plainInteger(const char16_t *text, SQLLEN length, IntegerValue &value)
{
    const char16_t *p = text;
    const char16_t *end = text + (length > 0 ? length : 0);
    bool negative = p < end && *p == u'-';
    if (p < end && (*p == u'-' || *p == u'+'))
        ++p;
    if (p == end || end - p > 18)
        return false;
    std::uint64_t magnitude = 0;
    for (; p < end; ++p) {
        if (!isDigit(*p))
            return false;
        magnitude = magnitude * 10 + std::uint64_t(*p - u'0');
    }
    value = IntegerValue{};
    value.magnitude = magnitude;
    value.negative = negative;
    return true;
}

SQLRETURN textToInteger(ConversionContext &context, DescRecord &source, DescRecord &target,
                        int size)
{
    SQLRETURN answer;
    if (deliverNull(context, source, target, answer))
        return answer;
    Text text = resultText(context, source);
    IntegerValue value;
    if (target.scale != 0 || !plainInteger(text.characters, text.length, value)) {
        DecimalText number;
        if (!parseDecimal(text.characters, text.length, number))
            return context.fail(diag::InvalidCharacterValue);
        if (number.kind != DecimalText::Number)
            return context.fail(diag::NumericOutOfRange);
        value = integerOf(number, target.scale);
        if (value.overflow)
            return context.fail(diag::NumericOutOfRange);
    }
    // Checked before anything is written: a refused value leaves the buffer as it was.
    if (!storeInteger(nullptr, value, size, isUnsignedCType(target.conciseType)))
        return context.fail(diag::NumericOutOfRange);
    storeInteger(context.targetData(target), value, size, isUnsignedCType(target.conciseType));
    setLength(context, target, size);
    if (value.fractionLost) {
        context.warn(diag::FractionalTruncation);
        return SQL_SUCCESS_WITH_INFO;
    }
    return SQL_SUCCESS;
}

// The value of at most 15 digits times a power of ten up to 10^22, the most
// common form of column text, is one correctly rounded multiplication or
// division of two exactly held doubles: the value strtod gives, without
// building its text. False when the number lies outside that form.
bool exactDouble(std::uint64_t digits, long exponent, bool negative, double &value)
{
    static const double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr long largestPower = sizeof powers / sizeof powers[0] - 1;
    if (exponent > largestPower || exponent < -largestPower)
        return false;
    double magnitude = static_cast<double>(digits);
    magnitude = exponent >= 0 ? magnitude * powers[exponent] : magnitude / powers[-exponent];
    value = negative ? -magnitude : magnitude;
    return true;
}

constexpr std::size_t exactDigits = 15;

bool exactDouble(const DecimalText &number, long shift, double &value)
{
    if (number.digits.size() > exactDigits)
        return false;
    std::uint64_t digits = 0;
    for (char digit : number.digits)
        digits = digits * 10 + std::uint64_t(digit - '0');
    return exactDouble(digits, number.exponent + shift, number.negative, value);
}

// The plain decimal text of most numeric columns (a sign, digits, a decimal
// point, at most 15 digits in all) read straight into exactDouble, without
// collecting its digits first. False for any other form, which the general
// reading takes.
bool plainExactDouble(const char16_t *text, SQLLEN length, long shift, double &value)
{
    const char16_t *p = text;
    const char16_t *end = text + (length > 0 ? length : 0);
    bool negative = p < end && *p == u'-';
    if (p < end && (*p == u'-' || *p == u'+'))
        ++p;
    std::uint64_t digits = 0;
    std::size_t count = 0;
    long exponent = shift;
    bool point = false;
    for (; p < end; ++p) {
        if (isDigit(*p)) {
            if (++count > exactDigits)
                return false;
            digits = digits * 10 + std::uint64_t(*p - u'0');
            if (point)
                --exponent;
        } else if (*p == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return count > 0 && exactDouble(digits, exponent, negative, value);
}

// The text as a C double or float, its decimal point moved by `shift` places
// to the right.
SQLRETURN textToFloating(ConversionContext &context, DescRecord &source, DescRecord &target,
                         bool single, long shift)
{
    SQLRETURN answer;
    if (deliverNull(context, source, target, answer))
        return answer;
    Text text = resultText(context, source);
    double value = 0;
    if (!single && plainExactDouble(text.characters, text.length, shift, value)) {
        store(context.targetData(target), value);
        setLength(context, target, sizeof(double));
        return SQL_SUCCESS;
    }
    DecimalText number;
    if (!parseDecimal(text.characters, text.length, number))
        return context.fail(diag::InvalidCharacterValue);
    switch (number.kind) {
    case DecimalText::NotANumber: value = std::numeric_limits<double>::quiet_NaN(); break;
    case DecimalText::PlusInfinity: value = std::numeric_limits<double>::infinity(); break;
    case DecimalText::MinusInfinity: value = -std::numeric_limits<double>::infinity(); break;
    case DecimalText::Number: {
        if (!single && exactDouble(number, shift, value))
            break;
        // Digits and exponent only: no decimal point, so the locale plays no part.
        std::string plain = (number.negative ? "-" : "") + number.digits + "e" +
                            std::to_string(number.exponent + shift);
        errno = 0;
        value = single ? std::strtof(plain.c_str(), nullptr) : std::strtod(plain.c_str(), nullptr);
        if (errno == ERANGE && std::isinf(value))
            return context.fail(diag::NumericOutOfRange);
        break;
    }
    }
    if (single)
        store(context.targetData(target), static_cast<float>(value));
    else
        store(context.targetData(target), value);
    setLength(context, target, single ? sizeof(float) : sizeof(double));
    return SQL_SUCCESS;
}

long scaledShift(const DescRecord &source, const DescRecord &target)
{
    long shift = 0;
    if (target.scale >= 1)
        shift += target.scale;
    if (source.scale > 0)
        shift -= source.scale;
    return shift;
}

}  // namespace

SQLRETURN convStringToTinyInt(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return textToInteger(context, source, target, 1);
}

SQLRETURN convStringToShort(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return textToInteger(context, source, target, 2);
}

SQLRETURN convStringToLong(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return textToInteger(context, source, target, 4);
}

SQLRETURN convStringToBigInt(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return textToInteger(context, source, target, 8);
}

SQLRETURN convStringToNumeric(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    SQLRETURN answer;
    if (deliverNull(context, source, target, answer))
        return answer;
    Text text = resultText(context, source);
    DecimalText number;
    if (!parseDecimal(text.characters, text.length, number))
        return context.fail(diag::InvalidCharacterValue);
    if (number.kind != DecimalText::Number)
        return context.fail(diag::NumericOutOfRange);
    // A scaled integer column's text is its unscaled number, which the
    // structure keeps with the column's scale. Any other text is the value
    // itself, brought to the scale the application record gives (0 unless
    // it set one): 12.345 at scale 2 is 1234, with 01S07 for the dropped 5.
    bool scaledInteger =
        (source.conciseType == SQL_INTEGER || source.conciseType == SQL_SMALLINT) &&
        source.scale != 0;
    IntegerValue value = scaledInteger ? integerOf(number, target.scale)
                                       : integerOf(number, -static_cast<long>(target.scale));
    if (value.overflow)
        return context.fail(diag::NumericOutOfRange);
    SQL_NUMERIC_STRUCT numeric{};
    numeric.precision = static_cast<SQLCHAR>(
        !scaledInteger && target.precision > 0 ? target.precision : source.precision);
    numeric.scale = static_cast<SQLSCHAR>(scaledInteger ? source.scale : target.scale);
    numeric.sign = value.negative && value.magnitude != 0 ? 0 : 1;
    Magnitude magnitude = value.magnitude;
    for (int i = 0; i < SQL_MAX_NUMERIC_LEN; ++i, magnitude >>= 8)
        numeric.val[i] = static_cast<SQLCHAR>(magnitude & 0xff);
    store(context.targetData(target), numeric);
    setLength(context, target, sizeof numeric);
    if (value.fractionLost) {
        context.warn(diag::FractionalTruncation);
        return SQL_SUCCESS_WITH_INFO;
    }
    return SQL_SUCCESS;
}

SQLRETURN convStringToFloat(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return textToFloating(context, source, target, true, 0);
}

SQLRETURN convScaledStringToFloat(ConversionContext &context, DescRecord &source,
                                  DescRecord &target)
{
    return textToFloating(context, source, target, true, scaledShift(source, target));
}

SQLRETURN convStringToDouble(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return textToFloating(context, source, target, false, 0);
}

SQLRETURN convScaledStringToDouble(ConversionContext &context, DescRecord &source,
                                   DescRecord &target)
{
    return textToFloating(context, source, target, false, scaledShift(source, target));
}

// --- C numbers to parameter text -------------------------------------------------

std::string decimalDigits(Magnitude magnitude)
{
    if (magnitude == 0)
        return "0";
    std::string digits;
    for (; magnitude; magnitude /= 10)
        digits.insert(digits.begin(), char('0' + unsigned(magnitude % 10)));
    return digits;
}

std::string formatDouble(double value, bool single)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0)
        return "0";
    // The fewest significant digits that read back as the same value.
    char printed[64];
    int significant = 1;
    for (; significant < 17; ++significant) {
        std::snprintf(printed, sizeof printed, "%.*e", significant - 1, value);
        bool same = single ? std::strtof(printed, nullptr) == static_cast<float>(value)
                           : std::strtod(printed, nullptr) == value;
        if (same)
            break;
    }
    std::snprintf(printed, sizeof printed, "%.*e", significant - 1, value);
    // Only the digits and the exponent are taken, whatever decimal point the
    // locale printed.
    std::string digits;
    const char *p = printed;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    // Up to this many integer digits print in full; more, and numbers below
    // 0.0001, print with an exponent of three digits or more.
    const int fullDigits = single ? 6 : 14;
    std::string text = value < 0 ? "-" : "";
    char exponentText[16];
    if (exponent >= fullDigits || exponent < -4) {
        text += digits[0];
        if (digits.size() > 1)
            text += "." + digits.substr(1);
        std::snprintf(exponentText, sizeof exponentText, "e%c%03d", exponent < 0 ? '-' : '+',
                      std::abs(exponent));
        text += exponentText;
    } else if (exponent >= 0) {
        size_t integerDigits = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= integerDigits) {
            text += digits + std::string(integerDigits - digits.size(), '0');
        } else {
            text += digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
        }
    } else {
        text += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    return text;
}

namespace {

// The application's integer, read with the width and sign of its C type.
bool readInteger(const void *data, SQLSMALLINT cType, int size, IntegerValue &value)
{
    if (!data)
        return false;
    bool isUnsigned = isUnsignedCType(cType);
    std::int64_t v = 0;
    std::uint64_t u = 0;
    switch (size) {
    case 1: {
        std::uint8_t raw;
        std::memcpy(&raw, data, 1);
        u = raw;
        v = static_cast<std::int8_t>(raw);
        break;
    }
    case 2: {
        std::uint16_t raw;
        std::memcpy(&raw, data, 2);
        u = raw;
        v = static_cast<std::int16_t>(raw);
        break;
    }
    case 4: {
        std::uint32_t raw;
        std::memcpy(&raw, data, 4);
        u = raw;
        v = static_cast<std::int32_t>(raw);
        break;
    }
    default:
        std::memcpy(&u, data, 8);
        v = static_cast<std::int64_t>(u);
        break;
    }
    if (isUnsigned || v >= 0) {
        value.negative = false;
        value.magnitude = isUnsigned ? u : static_cast<std::uint64_t>(v);
    } else {
        value.negative = true;
        value.magnitude = static_cast<std::uint64_t>(-(v + 1)) + 1;
    }
    return true;
}

// Text of an integer whose SCALE puts a decimal point before its last digits:
// 12345 with SCALE 2 is 123.45, 5 is .05. A SCALE of 0 or below sends the
// integer as it is.
SQLRETURN integerToText(ConversionContext &context, DescRecord &source, DescRecord &target,
                        int size)
{
    SQLRETURN answer;
    if (deliverNull(context, source, target, answer))
        return answer;
    IntegerValue value;
    if (!readInteger(context.sourceData(source), source.conciseType, size, value)) {
        setLength(context, target, SQL_NULL_DATA);
        return SQL_SUCCESS;
    }
    std::string digits = decimalDigits(value.magnitude);
    std::string text;
    size_t scale = source.scale > 0 ? static_cast<size_t>(source.scale) : 0;
    if (value.magnitude == 0) {
        text = "0";
    } else {
        if (scale == 0)
            text = digits;
        else if (digits.size() <= scale)
            text = "." + std::string(scale - digits.size(), '0') + digits;
        else
            text = digits.substr(0, digits.size() - scale) + "." + digits.substr(digits.size() - scale);
        if (value.negative)
            text.insert(text.begin(), '-');
    }
    return writeParameterText(context, target, text);
}

}  // namespace

SQLRETURN convTinyIntToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return integerToText(context, source, target, 1);
}

SQLRETURN convShortToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return integerToText(context, source, target, 2);
}

SQLRETURN convLongToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return integerToText(context, source, target, 4);
}

SQLRETURN convBigIntToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    return integerToText(context, source, target, 8);
}

// For an integer parameter the structure's value is brought to the
// parameter's SCALE and sent as an integer, without a decimal point (value 12,
// scale 1, negative, for SCALE 2 is sent as -120): the scaled integer columns
// take their unscaled number. Any other parameter takes the value itself as
// decimal text (-1.2).
SQLRETURN convNumericToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    SQLRETURN answer;
    if (deliverNull(context, source, target, answer))
        return answer;
    const void *data = context.sourceData(source);
    if (!data) {
        setLength(context, target, SQL_NULL_DATA);
        return SQL_SUCCESS;
    }
    SQL_NUMERIC_STRUCT numeric;
    std::memcpy(&numeric, data, sizeof numeric);
    Magnitude magnitude = 0;
    for (int i = SQL_MAX_NUMERIC_LEN - 1; i >= 0; --i)
        magnitude = (magnitude << 8) | numeric.val[i];
    if (target.type != SQL_INTEGER && target.type != SQL_SMALLINT) {
        std::string digits = decimalDigits(magnitude);
        std::string text;
        if (magnitude == 0)
            text = "0";
        else if (numeric.scale <= 0)
            text = digits + std::string(size_t(-numeric.scale), '0');
        else if (digits.size() <= size_t(numeric.scale))
            text = "0." + std::string(numeric.scale - digits.size(), '0') + digits;
        else
            text = digits.substr(0, digits.size() - numeric.scale) + "." +
                   digits.substr(digits.size() - numeric.scale);
        if (numeric.sign == 0 && magnitude != 0)
            text.insert(text.begin(), '-');
        return writeParameterText(context, target, text);
    }
    bool fractionLost = false;
    const Magnitude largest = ~Magnitude(0);
    for (int scale = numeric.scale; scale < target.scale; ++scale) {
        if (magnitude > largest / 10)
            return context.fail(diag::NumericOutOfRange);
        magnitude *= 10;
    }
    for (int scale = numeric.scale; scale > target.scale && magnitude; --scale) {
        fractionLost = fractionLost || magnitude % 10 != 0;
        magnitude /= 10;
    }
    std::string text = decimalDigits(magnitude);
    if (numeric.sign == 0 && magnitude != 0)
        text.insert(text.begin(), '-');
    SQLRETURN written = writeParameterText(context, target, text);
    if (written == SQL_SUCCESS && fractionLost) {
        context.warn(diag::FractionalTruncation);
        return SQL_SUCCESS_WITH_INFO;
    }
    return written;
}

SQLRETURN convFloatToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    SQLRETURN answer;
    if (deliverNull(context, source, target, answer))
        return answer;
    const void *data = context.sourceData(source);
    if (!data) {
        setLength(context, target, SQL_NULL_DATA);
        return SQL_SUCCESS;
    }
    float value;
    std::memcpy(&value, data, sizeof value);
    return writeParameterText(context, target, formatDouble(value, true));
}

SQLRETURN convDoubleToString(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    SQLRETURN answer;
    if (deliverNull(context, source, target, answer))
        return answer;
    const void *data = context.sourceData(source);
    if (!data) {
        setLength(context, target, SQL_NULL_DATA);
        return SQL_SUCCESS;
    }
    double value;
    std::memcpy(&value, data, sizeof value);
    return writeParameterText(context, target, formatDouble(value, false));
}
