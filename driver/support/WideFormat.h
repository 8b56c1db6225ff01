// printf-style formatting of UTF-16 format strings into a fixed buffer.
//
// Conversions: %s and %ls (UTF-16 text; a null pointer prints "(null)"), %c
// (one UTF-16 unit, passed as int), %d %i %u %x %X %o, %e %f %g %a (and upper
// case), %p and %%, with the flags "-+ #0", width and precision (numbers or
// '*'), and the length modifiers hh h l ll z j t L, so an argument can be
// described by its real size (SQLLEN is long on 64-bit Linux). Numbers are
// written as in the "C" locale whatever locale the application has set.
//
// A conversion that is not listed (%n among them) ends the formatting: the
// rest of the format is copied as it stands, since the arguments it would
// have taken can no longer be matched safely.
#pragma once

#include <cstdarg>
#include <cstddef>

// Formats into buffer, writing at most capacity - 1 characters and always a
// terminator (nothing at all when capacity is 0). Answers the number of
// characters written, without the terminator; a longer result is cut.
int formatWide(char16_t *buffer, std::size_t capacity, const char16_t *format, va_list args);
