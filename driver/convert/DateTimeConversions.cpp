// Dates and timestamps cross the Java boundary as ODBC escape literals
// ({d '2024-02-29'}, {ts '2024-02-29 13:05:07.25'}); text columns may hold
// any of ODBC's date and time forms, plain or escaped (13:05:07); the
// interval types travel as a count of days, or of seconds with their
// fraction (90.5).
//
// A literal or structure that names no real date or time (February 30th, a
// 25th hour, a fraction of a second or more) is refused with 22007 in both
// directions, text in none of the forms with 22018; a part that the C type
// cannot hold is dropped with 01S07.
#include <sqlext.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "convert/ConversionSupport.h"
#include "convert/Converters.h"
#include "convert/NumericText.h"
#include "support/Trace.h"

using namespace convert;

namespace {

enum class LiteralKind { Date, Time, Timestamp };

// The fields a literal names; those a date or a time lacks stay 0.
struct LiteralFields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    SQLUINTEGER fraction = 0;

    bool deliver(LiteralKind kind, TIMESTAMP_STRUCT &stamp, int &kindOut) const
    {
        stamp.year = static_cast<SQLSMALLINT>(year);
        stamp.month = static_cast<SQLUSMALLINT>(month);
        stamp.day = static_cast<SQLUSMALLINT>(day);
        stamp.hour = static_cast<SQLUSMALLINT>(hour);
        stamp.minute = static_cast<SQLUSMALLINT>(minute);
        stamp.second = static_cast<SQLUSMALLINT>(second);
        stamp.fraction = fraction;
        kindOut = static_cast<int>(kind);
        return true;
    }
};

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

bool validDate(int year, int month, int day)
{
    return year >= 0 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

bool validTime(int hour, int minute, int second)
{
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// Reads the value between the apostrophes of a literal.
class ValueReader {
public:
    ValueReader(const char16_t *from, const char16_t *end) : p(from), end(end) {}

    // An unsigned number of 1 to `maxDigits` digits.
    bool number(int &value, int maxDigits)
    {
        int digits = 0;
        value = 0;
        while (p < end && *p >= u'0' && *p <= u'9') {
            if (++digits > maxDigits)
                return false;
            value = value * 10 + (*p++ - u'0');
        }
        return digits > 0;
    }
    bool take(char16_t c)
    {
        if (p < end && *p == c) {
            ++p;
            return true;
        }
        return false;
    }
    void skipBlanks()
    {
        while (p < end && (*p == u' ' || *p == u'\t'))
            ++p;
    }
    bool blank() const { return p < end && (*p == u' ' || *p == u'\t'); }
    bool atEnd()
    {
        skipBlanks();
        return p == end;
    }
    // Billionths from the digits after a decimal point; digits beyond the
    // ninth are below what the structure holds.
    bool fraction(SQLUINTEGER &value)
    {
        int digits = 0;
        value = 0;
        while (p < end && *p >= u'0' && *p <= u'9') {
            if (digits < 9)
                value = value * 10 + (*p - u'0');
            ++digits;
            ++p;
        }
        for (int i = digits; i < 9; ++i)
            value *= 10;
        return digits > 0;
    }

private:
    const char16_t *p;
    const char16_t *end;
};

// `count` digits at p, or false.
bool fixedDigits(const char16_t *p, int count, int &value)
{
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < u'0' || p[i] > u'9')
            return false;
        value = value * 10 + (p[i] - u'0');
    }
    return true;
}

bool fixedDate(const char16_t *p, int &year, int &month, int &day)
{
    return fixedDigits(p, 4, year) && p[4] == u'-' && fixedDigits(p + 5, 2, month) &&
           p[7] == u'-' && fixedDigits(p + 8, 2, day);
}

bool fixedTime(const char16_t *p, int &hour, int &minute, int &second)
{
    return fixedDigits(p, 2, hour) && p[2] == u':' && fixedDigits(p + 3, 2, minute) &&
           p[5] == u':' && fixedDigits(p + 6, 2, second);
}

bool startsWith(const char16_t *p, SQLLEN length, const char16_t *prefix, SQLLEN prefixLength)
{
    return length >= prefixLength && std::equal(prefix, prefix + prefixLength, p);
}

// The literals as the database client writes every value, each field in
// its place ({d 'yyyy-mm-dd'}, {t 'hh:mm:ss'}, {ts 'yyyy-mm-dd hh:mm:ss'}
// with up to nine fraction digits), read by position. False for any other
// layout and for a date or time that does not exist: the general reading
// below then takes the text and says what is wrong with it.
bool readFixedLayout(const char16_t *p, SQLLEN length, TIMESTAMP_STRUCT &stamp, int &kindOut)
{
    LiteralFields f;
    LiteralKind kind;
    if (length == 16 && startsWith(p, length, u"{d '", 4)) {
        if (!fixedDate(p + 4, f.year, f.month, f.day))
            return false;
        kind = LiteralKind::Date;
    } else if (length == 14 && startsWith(p, length, u"{t '", 4)) {
        if (!fixedTime(p + 4, f.hour, f.minute, f.second))
            return false;
        kind = LiteralKind::Time;
    } else if (length >= 26 && length != 27 && length <= 36 && startsWith(p, length, u"{ts '", 5)) {
        if (!fixedDate(p + 5, f.year, f.month, f.day) || p[15] != u' ' ||
            !fixedTime(p + 16, f.hour, f.minute, f.second))
            return false;
        if (length > 26) {
            int digits = static_cast<int>(length) - 27;
            int value = 0;
            if (p[24] != u'.' || !fixedDigits(p + 25, digits, value))
                return false;
            f.fraction = static_cast<SQLUINTEGER>(value);
            for (int i = digits; i < 9; ++i)
                f.fraction *= 10;
        }
        kind = LiteralKind::Timestamp;
    } else {
        return false;
    }
    if (p[length - 2] != u'\'' || p[length - 1] != u'}')
        return false;
    if ((kind != LiteralKind::Time && !validDate(f.year, f.month, f.day)) ||
        !validTime(f.hour, f.minute, f.second))
        return false;
    return f.deliver(kind, stamp, kindOut);
}

DateTimeText failParse(DateTimeText answer, const char16_t *reason, const Text &text)
{
    std::u16string whole(text.characters, text.characters + text.length);
    JString message(u"convertStringDateTimeToTimestamp failed: ");
    message += reason;
    traceFlow(message.getString(), whole.c_str());
    return answer;
}

// hh:mm:ss with an optional fraction.
bool readTime(ValueReader &value, LiteralFields &f)
{
    if (!(value.number(f.hour, 2) && value.take(u':') && value.number(f.minute, 2) &&
          value.take(u':') && value.number(f.second, 2)))
        return false;
    return !value.take(u'.') || value.fraction(f.fraction);
}

// A value in one of ODBC's forms, up to the end of the reader: a date, a
// time, or a date and a time apart by blanks. False for any other text.
bool readValue(ValueReader &value, LiteralFields &f, LiteralKind &kind)
{
    value.skipBlanks();
    ValueReader start = value;
    if (value.number(f.year, 4) && value.take(u'-')) {
        if (!(value.number(f.month, 2) && value.take(u'-') && value.number(f.day, 2)))
            return false;
        kind = LiteralKind::Date;
        if (!value.blank() || value.atEnd())  // a time follows the date after blanks
            return value.atEnd();
        kind = LiteralKind::Timestamp;
    } else {
        value = start;
        kind = LiteralKind::Time;
    }
    return readTime(value, f) && value.atEnd();
}

const char16_t *improperReason(LiteralKind kind)
{
    return kind == LiteralKind::Date   ? u"%s does not contain proper date"
           : kind == LiteralKind::Time ? u"%s does not contain proper time"
                                       : u"%s does not contain proper timestamp";
}

}  // namespace

DateTimeText convertStringDateTimeToTimestamp(const char16_t *characters, SQLLEN length,
                                              TIMESTAMP_STRUCT &stamp, int &kindOut)
{
    Text text{characters, length};
    if (!characters || length <= 0)
        return failParse(DateTimeText::NoDateTime, u"empty input string", text);
    if (readFixedLayout(characters, length, stamp, kindOut))
        return DateTimeText::Read;
    const char16_t *p = characters;
    const char16_t *end = characters + length;
    while (p < end && (*p == u' ' || *p == u'\t'))
        ++p;
    LiteralFields f;
    LiteralKind kind;
    if (p == end || *p != u'{') {
        // ODBC's plain forms, as a text column holds them.
        ValueReader value(p, end);
        if (!readValue(value, f, kind))
            return failParse(DateTimeText::NoDateTime, u"%s is no date, time or timestamp",
                             text);
    } else {
        ++p;
        while (p < end && (*p == u' ' || *p == u'\t'))
            ++p;
        LiteralKind escaped;
        if (p < end && (*p == u'd' || *p == u'D')) {
            escaped = LiteralKind::Date;
        } else if (p < end && (*p == u't' || *p == u'T')) {
            escaped = p + 1 < end && (p[1] == u's' || p[1] == u'S') ? LiteralKind::Timestamp
                                                                     : LiteralKind::Time;
        } else {
            return failParse(DateTimeText::NoDateTime, u"%s does not contain type d, t or ts",
                             text);
        }
        const char16_t *open = p;
        while (open < end && *open != u'\'')
            ++open;
        if (open == end)
            return failParse(DateTimeText::NoDateTime, u"%s does not contain start quote '",
                             text);
        const char16_t *close = open + 1;
        while (close < end && *close != u'\'')
            ++close;
        if (close == end)
            return failParse(DateTimeText::NoDateTime, u"%s does not contain end quote '", text);
        ValueReader value(open + 1, close);
        if (!readValue(value, f, kind) || kind != escaped)
            return failParse(DateTimeText::NoDateTime, improperReason(escaped), text);
    }
    if ((kind != LiteralKind::Time && !validDate(f.year, f.month, f.day)) ||
        !validTime(f.hour, f.minute, f.second))
        return failParse(DateTimeText::NoSuchDate, improperReason(kind), text);
    f.deliver(kind, stamp, kindOut);
    return DateTimeText::Read;
}

namespace {

// Writes `count` digits of value at p (leading zeros), answers the end.
char16_t *putDigits(char16_t *p, unsigned value, int count)
{
    for (int i = count - 1; i >= 0; --i, value /= 10)
        p[i] = char16_t(u'0' + value % 10);
    return p + count;
}

// A fraction's digits after the point, without trailing zeros; none for 0.
char16_t *putFraction(char16_t *p, SQLUINTEGER fraction)
{
    if (fraction == 0)
        return p;
    *p++ = u'.';
    int digits = 9;
    for (; fraction % 10 == 0; fraction /= 10)
        --digits;
    return putDigits(p, fraction, digits);
}

}  // namespace

Text convert::plainDateTime(Text literal, char16_t (&room)[plainDateTimeRoom])
{
    const char16_t *p = literal.characters;
    SQLLEN length = literal.length;
    // The client's own layout: the text form is a part of the literal.
    if (length == 16 && startsWith(p, length, u"{d '", 4) && p[14] == u'\'' && p[15] == u'}')
        return {p + 4, 10};
    if (length >= 26 && length <= 36 && startsWith(p, length, u"{ts '", 5) &&
        p[length - 2] == u'\'' && p[length - 1] == u'}' && (length == 26 || p[24] == u'.')) {
        SQLLEN end = length - 2;
        if (length > 26) {
            while (p[end - 1] == u'0')
                --end;
            if (p[end - 1] == u'.')
                --end;
        }
        return {p + 5, end - 5};
    }
    TIMESTAMP_STRUCT stamp{};
    int kind = 0;
    if (convertStringDateTimeToTimestamp(p, length, stamp, kind) != DateTimeText::Read)
        return literal;  // no literal: the text is all there is
    char16_t *out = room;
    if (kind != static_cast<int>(LiteralKind::Time)) {
        out = putDigits(out, static_cast<unsigned>(stamp.year), 4);
        *out++ = u'-';
        out = putDigits(out, stamp.month, 2);
        *out++ = u'-';
        out = putDigits(out, stamp.day, 2);
    }
    if (kind == static_cast<int>(LiteralKind::Timestamp))
        *out++ = u' ';
    if (kind != static_cast<int>(LiteralKind::Date)) {
        out = putDigits(out, stamp.hour, 2);
        *out++ = u':';
        out = putDigits(out, stamp.minute, 2);
        *out++ = u':';
        out = putDigits(out, stamp.second, 2);
        out = putFraction(out, stamp.fraction);
    }
    return {room, out - room};
}

namespace {

template <class T>
void store(void *target, const T &value)
{
    if (target)
        std::memcpy(target, &value, sizeof value);
}

// The date or time of a result column; false, with 22018 or 22007 recorded,
// when it has none.
bool readResult(ConversionContext &context, DescRecord &source, TIMESTAMP_STRUCT &stamp,
                LiteralKind &kind)
{
    Text text = resultText(context, source);
    int kindCode = 0;
    switch (convertStringDateTimeToTimestamp(text.characters, text.length, stamp, kindCode)) {
    case DateTimeText::Read:
        kind = static_cast<LiteralKind>(kindCode);
        return true;
    case DateTimeText::NoDateTime:
        context.fail(diag::InvalidCharacterValue);
        return false;
    case DateTimeText::NoSuchDate:
        break;
    }
    context.fail(diag::InvalidDatetimeFormat);
    return false;
}

SQLRETURN withTruncation(ConversionContext &context, bool truncated)
{
    if (!truncated)
        return SQL_SUCCESS;
    context.warn(diag::FractionalTruncation);
    return SQL_SUCCESS_WITH_INFO;
}

// The fraction digits an interval target with seconds holds: its
// SQL_DESC_PRECISION, which ODBC sets to 6 with the C type and allows from 0
// to 9.
int fractionDigits(const DescRecord &target)
{
    return std::clamp<int>(target.precision, 0, 9);
}

// A count of days, or of seconds with their fraction, as an interval
// structure. The fraction is kept to the target's precision (5 tenths are
// 500000 at 6 digits); digits beyond it are cut with 01S07.
SQLRETURN textToInterval(ConversionContext &context, DescRecord &source, DescRecord &target,
                         SQLINTERVAL intervalType)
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
    bool seconds = intervalType == SQL_IS_SECOND;
    int digits = seconds ? fractionDigits(target) : 0;
    // The value in units of the last digit kept: seconds times 10^digits.
    IntegerValue value = integerOf(number, seconds ? -digits : target.scale);
    Magnitude unit = 1;
    for (int i = 0; i < digits; ++i)
        unit *= 10;
    Magnitude whole = value.magnitude / unit;
    if (value.overflow || whole > 0xFFFFFFFFu)
        return context.fail(diag::NumericOutOfRange);
    SQL_INTERVAL_STRUCT interval;
    std::memset(&interval, 0, sizeof interval);
    interval.interval_type = intervalType;
    interval.interval_sign = value.negative && value.magnitude != 0 ? SQL_TRUE : SQL_FALSE;
    if (seconds) {
        interval.intval.day_second.second = static_cast<SQLUINTEGER>(whole);
        interval.intval.day_second.fraction = static_cast<SQLUINTEGER>(value.magnitude % unit);
    } else {
        interval.intval.day_second.day = static_cast<SQLUINTEGER>(whole);
    }
    store(context.targetData(target), interval);
    setLength(context, target, sizeof interval);
    return withTruncation(context, value.fractionLost);
}

}  // namespace

// --- result literals to structures ------------------------------------------------

SQLRETURN convStringToDate(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    SQLRETURN answer;
    if (deliverNull(context, source, target, answer))
        return answer;
    TIMESTAMP_STRUCT stamp{};
    LiteralKind kind;
    if (!readResult(context, source, stamp, kind))
        return SQL_ERROR;
    // A time alone names no date.
    if (kind == LiteralKind::Time)
        return context.fail(diag::InvalidCharacterValue);
    DATE_STRUCT date{stamp.year, stamp.month, stamp.day};
    store(context.targetData(target), date);
    setLength(context, target, sizeof date);
    return withTruncation(context, stamp.hour || stamp.minute || stamp.second || stamp.fraction);
}

SQLRETURN convStringToTime(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    SQLRETURN answer;
    if (deliverNull(context, source, target, answer))
        return answer;
    TIMESTAMP_STRUCT stamp{};
    LiteralKind kind;
    if (!readResult(context, source, stamp, kind))
        return SQL_ERROR;
    // A date alone reads as its midnight.
    TIME_STRUCT time{stamp.hour, stamp.minute, stamp.second};
    store(context.targetData(target), time);
    setLength(context, target, sizeof time);
    return withTruncation(context, stamp.fraction != 0);
}

SQLRETURN convStringToTimestamp(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    SQLRETURN answer;
    if (deliverNull(context, source, target, answer))
        return answer;
    TIMESTAMP_STRUCT stamp{};
    LiteralKind kind;
    if (!readResult(context, source, stamp, kind))
        return SQL_ERROR;
    if (kind == LiteralKind::Time) {
        // A time alone is taken on the current date, as ODBC reads it.
        std::time_t now = std::time(nullptr);
        std::tm today{};
        localtime_r(&now, &today);
        stamp.year = static_cast<SQLSMALLINT>(today.tm_year + 1900);
        stamp.month = static_cast<SQLUSMALLINT>(today.tm_mon + 1);
        stamp.day = static_cast<SQLUSMALLINT>(today.tm_mday);
    }
    store(context.targetData(target), stamp);
    setLength(context, target, sizeof stamp);
    return SQL_SUCCESS;
}

SQLRETURN convStringToIntervalDay(ConversionContext &context, DescRecord &source,
                                  DescRecord &target)
{
    return textToInterval(context, source, target, SQL_IS_DAY);
}

SQLRETURN convStringToIntervalSecond(ConversionContext &context, DescRecord &source,
                                     DescRecord &target)
{
    return textToInterval(context, source, target, SQL_IS_SECOND);
}

// --- structures to parameter literals ------------------------------------------------

namespace {

// Reads the application's structure; false when there is none (sent as NULL).
template <class T>
bool readStructure(ConversionContext &context, const DescRecord &source, T &value)
{
    const void *data = context.sourceData(source);
    if (!data)
        return false;
    std::memcpy(&value, data, sizeof value);
    return true;
}

SQLRETURN sendLiteral(ConversionContext &context, const DescRecord &target, const char *format,
                      ...) __attribute__((format(printf, 3, 4)));

SQLRETURN sendLiteral(ConversionContext &context, const DescRecord &target, const char *format, ...)
{
    char literal[96];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(literal, sizeof literal, format, arguments);
    va_end(arguments);
    return writeParameterText(context, target, std::string(literal, length > 0 ? length : 0));
}

SQLRETURN sentNull(ConversionContext &context, const DescRecord &target)
{
    setLength(context, target, SQL_NULL_DATA);
    return SQL_SUCCESS;
}

bool isValid(const DATE_STRUCT &date)
{
    return validDate(date.year, date.month, date.day);
}

bool isValid(const TIME_STRUCT &time)
{
    return validTime(time.hour, time.minute, time.second);
}

bool isValid(const TIMESTAMP_STRUCT &stamp)
{
    return validDate(stamp.year, stamp.month, stamp.day) &&
           validTime(stamp.hour, stamp.minute, stamp.second) && stamp.fraction <= 999999999u;
}

// The steps every literal shares: a NULL indicator or a missing structure
// sends NULL, a value that is no real date or time answers 22007. False when
// one of them has answered the call (in `answer`); true with a valid value.
template <class T>
bool readLiteralValue(ConversionContext &context, DescRecord &source, DescRecord &target,
                      T &value, SQLRETURN &answer)
{
    if (deliverNull(context, source, target, answer))
        return false;
    if (!readStructure(context, source, value)) {
        answer = sentNull(context, target);
        return false;
    }
    if (!isValid(value)) {
        answer = context.fail(diag::InvalidDatetimeFormat);
        return false;
    }
    return true;
}

}  // namespace

SQLRETURN convDateToDateLiteral(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    DATE_STRUCT date;
    SQLRETURN answer;
    if (!readLiteralValue(context, source, target, date, answer))
        return answer;
    return sendLiteral(context, target, "{d '%04d-%02d-%02d'}", date.year, date.month, date.day);
}

SQLRETURN convDateToTimestampLiteral(ConversionContext &context, DescRecord &source,
                                     DescRecord &target)
{
    DATE_STRUCT date;
    SQLRETURN answer;
    if (!readLiteralValue(context, source, target, date, answer))
        return answer;
    return sendLiteral(context, target, "{ts '%04d-%02d-%02d 00:00:00'}", date.year, date.month,
                       date.day);
}

SQLRETURN convTimeToTimeLiteral(ConversionContext &context, DescRecord &source, DescRecord &target)
{
    TIME_STRUCT time;
    SQLRETURN answer;
    if (!readLiteralValue(context, source, target, time, answer))
        return answer;
    return sendLiteral(context, target, "{t '%02u:%02u:%02u'}", time.hour, time.minute,
                       time.second);
}

// A time for a timestamp parameter is taken on the first day of 1900, the
// date the Java side has always been given for it.
SQLRETURN convTimeToTimestampLiteral(ConversionContext &context, DescRecord &source,
                                     DescRecord &target)
{
    TIME_STRUCT time;
    SQLRETURN answer;
    if (!readLiteralValue(context, source, target, time, answer))
        return answer;
    return sendLiteral(context, target, "{ts '1900-01-01 %02u:%02u:%02u'}", time.hour,
                       time.minute, time.second);
}

SQLRETURN convTimestampToTimestampLiteral(ConversionContext &context, DescRecord &source,
                                          DescRecord &target)
{
    TIMESTAMP_STRUCT stamp;
    SQLRETURN answer;
    if (!readLiteralValue(context, source, target, stamp, answer))
        return answer;
    if (stamp.fraction == 0)
        return sendLiteral(context, target, "{ts '%04d-%02d-%02d %02u:%02u:%02u'}", stamp.year,
                           stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second);
    return sendLiteral(context, target, "{ts '%04d-%02d-%02d %02u:%02u:%02u.%09u'}", stamp.year,
                       stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second,
                       stamp.fraction);
}

SQLRETURN convTimestampToDateLiteral(ConversionContext &context, DescRecord &source,
                                     DescRecord &target)
{
    TIMESTAMP_STRUCT stamp;
    SQLRETURN answer;
    if (!readLiteralValue(context, source, target, stamp, answer))
        return answer;
    // The time of day is dropped: a date parameter holds none.
    return sendLiteral(context, target, "{d '%04d-%02d-%02d'}", stamp.year, stamp.month,
                       stamp.day);
}
