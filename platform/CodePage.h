// Conversion between narrow text in the process locale's code set (the code
// set of LC_CTYPE as the program has set it) and UTF-16.
#pragma once

#include <cstddef>
#include <string>

// Narrow text of `length` bytes to UTF-16. A byte sequence that is not valid
// in the code set becomes '?'. With `unfinished`, the bytes of a character
// that the text ends in the middle of are left out and counted there (text
// that comes in pieces); without, that character becomes '?' as well.
std::u16string narrowToUtf16(const char *text, std::size_t length,
                             std::size_t *unfinished = nullptr);

// UTF-16 text of `length` units to narrow text. A character that the code
// set cannot hold, and a lone surrogate, becomes '?'.
std::string utf16ToNarrow(const char16_t *text, std::size_t length);

// UTF-8 and UTF-16, whatever the locale: for files that other tools read as
// UTF-8. A lone surrogate becomes '?', a malformed UTF-8 sequence U+FFFD.
std::string utf16ToUtf8(const std::u16string &text);
std::u16string utf8ToUtf16(const std::string &text);
