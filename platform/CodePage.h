// Conversion between narrow text in the process locale's code set (the code
// set of LC_CTYPE as the program has set it) and UTF-16.
//
// A locale whose code set is plain ASCII (the C and POSIX locales: no LANG in
// a container, a service, a program that never calls setlocale) counts as
// UTF-8. ASCII is a subset of UTF-8, so what converts in ASCII converts the
// same; the text such programs hand over is UTF-8 far more often than not,
// and turning all of it into '?' lost it both ways.
#pragma once

#include <cstddef>
#include <string>

// Narrow text of `length` bytes to UTF-16. A byte sequence that is not valid
// in the code set, or a character that the text ends in the middle of,
// becomes '?'.
std::u16string narrowToUtf16(const char *text, std::size_t length);

// The same for text that must arrive as it was meant: the conversion stops at
// the first byte that begins no valid character of the code set (a character
// that the text ends in the middle of included) and `invalidAt` receives its
// offset; the result holds the characters before it. All text converted,
// `invalidAt` is narrowTextValid. With `unfinished`, a character that the text
// ends in the middle of is no fault: its bytes are left out and counted there
// (text that comes in pieces).
constexpr std::size_t narrowTextValid = static_cast<std::size_t>(-1);
std::u16string narrowToUtf16Strict(const char *text, std::size_t length, std::size_t &invalidAt,
                                   std::size_t *unfinished = nullptr);

// UTF-16 text of `length` units to narrow text. A character that the code
// set cannot hold, and a lone surrogate, becomes '?'.
std::string utf16ToNarrow(const char16_t *text, std::size_t length);

// The code set narrow text is read and written in (an iconv name).
const char *narrowCodeSet();

// The most bytes one character takes in that code set, for sizing buffers:
// MB_CUR_MAX, and 4 for UTF-8 (where MB_CUR_MAX says 6, or 1 for ASCII).
std::size_t narrowCharacterBytes();

// UTF-8 and UTF-16, whatever the locale: for files that other tools read as
// UTF-8. A lone surrogate becomes '?', a malformed UTF-8 sequence U+FFFD.
std::string utf16ToUtf8(const std::u16string &text);
std::u16string utf8ToUtf16(const std::string &text);
