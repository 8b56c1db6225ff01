// Reading and writing decimal numbers as the conversions exchange them with
// the Java side. Internal to convert/ (and its tests).
#pragma once

#include <sql.h>

#include <string>

using Magnitude = unsigned __int128;

// A decimal number as written: value = digits x 10^exponent, with a sign;
// or one of Java's forms for NaN and the infinities.
struct DecimalText {
    enum Kind { Number, NotANumber, PlusInfinity, MinusInfinity } kind = Number;
    bool negative = false;
    std::string digits;  // the integer digits, then the fraction digits
    long exponent = 0;
};

// Reads a number: blanks around it, a sign, digits (grouping marks ',', '\'',
// '`' and blanks may stand between integer digits), a fraction after '.',
// an exponent after 'e' or 'E'; or NaN, Infinity, Inf with any sign and case.
// False for anything else.
bool parseDecimal(const char16_t *text, SQLLEN length, DecimalText &number);

struct IntegerValue {
    Magnitude magnitude = 0;
    bool negative = false;
    bool fractionLost = false;  // non-zero digits were dropped
    bool overflow = false;      // beyond 128 bits
};

// The integer part of number / 10^scale (cut toward zero).
IntegerValue integerOf(const DecimalText &number, long scale);

// Decimal digits of a magnitude.
std::string decimalDigits(Magnitude magnitude);

// A double (or a float widened to one) as parameter text: the fewest
// significant digits that read back as the same value, in full up to 6
// (float) or 14 (double) integer digits and down to 0.0001, otherwise with an
// exponent of at least three digits (1.23e-005, 1e+020); NaN, Infinity and
// -Infinity as Java writes them.
std::string formatDouble(double value, bool single);
