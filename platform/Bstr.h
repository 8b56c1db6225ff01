// Length-prefixed UTF-16 strings in the manner of OLE automation strings.
// BSTR is a pointer to an opaque type, so no plain wide-character pointer can
// be passed where a BSTR is wanted; BstrChars gives the characters.
#pragma once

#include <cstdint>

struct BstrData;
typedef BstrData *BSTR;

// A new string of `length` units copied from `chars` (zero-filled when
// `chars` is null), followed by a zero unit. Null when memory runs out.
BSTR SysAllocStringLen(const char16_t *chars, std::uint32_t length);
// A new string holding `text` up to its zero unit; null for a null `text`.
BSTR SysAllocString(const char16_t *text);
// The length in UTF-16 units, embedded zero units included; 0 for null.
std::uint32_t SysStringLen(BSTR text);
// Frees a string made by SysAllocString or SysAllocStringLen; null is allowed.
void SysFreeString(BSTR text);
// The units, followed by a zero unit; null for a null string.
char16_t *BstrChars(BSTR text);
