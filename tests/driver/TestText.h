// UTF-16 text helpers for the driver's tests (test texts are ASCII).
#pragma once

#include <sql.h>
#include <sqlucode.h>

#include <clocale>
#include <string>

inline std::string narrow(const char16_t *text)
{
    std::string out;
    for (; text && *text; ++text)
        out += *text < 128 ? (char)*text : '?';
    return out;
}

inline std::string narrow(const SQLWCHAR *text)
{
    return narrow(reinterpret_cast<const char16_t *>(text));
}

inline std::u16string wideText(const std::string &text)
{
    return std::u16string(text.begin(), text.end());
}

// Writes a terminated ASCII text into a wide buffer.
inline void setText(SQLWCHAR *buffer, const char *text)
{
    while (*text)
        *buffer++ = (SQLWCHAR)*text++;
    *buffer = 0;
}

// An ASCII text as the driver's API takes it; lives as long as the result.
struct WideArg {
    explicit WideArg(const std::string &text) : value(text.begin(), text.end()) {}
    SQLWCHAR *get() { return reinterpret_cast<SQLWCHAR *>(&value[0]); }
    std::u16string value;
};

// LC_CTYPE in the named locale while it lives (SQL_C_CHAR text is in the
// locale's code set); `ok` is false where the system lacks the locale.
class CtypeLocale {
public:
    explicit CtypeLocale(const char *name)
        : saved(std::setlocale(LC_CTYPE, nullptr)), ok(std::setlocale(LC_CTYPE, name))
    {
    }
    ~CtypeLocale() { std::setlocale(LC_CTYPE, saved.c_str()); }
    CtypeLocale(const CtypeLocale &) = delete;
    CtypeLocale &operator=(const CtypeLocale &) = delete;

private:
    std::string saved;

public:
    const bool ok;
};

class Utf8Locale : public CtypeLocale {
public:
    Utf8Locale() : CtypeLocale("C.UTF-8") {}
};

// The Latin-1 locale the set-up generates.
constexpr const char *latin1Locale = "de_DE.ISO-8859-1";

// The blanks of a statement's text: Java's white space and space characters
// (Character.isWhitespace or isSpaceChar), as Java 17 lists them.
constexpr char16_t javaBlanks[] = {
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x001C, 0x001D, 0x001E, 0x001F, 0x0020,
    0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007,
    0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};
