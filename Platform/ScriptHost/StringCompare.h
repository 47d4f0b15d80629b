#pragma once
// The core library's string comparisons: culture-aware ones with the invariant culture (ICU's root
// collator and root-locale case mapping), and the ordinal case-insensitive equality. Main thread or not:
// the collator is made once and only read afterwards.

#include "Platform/ScriptHost/ManagedTypes.h"

#include <cstdint>
#include <string>

namespace scripthost
{
// String.Compare(a, b) with the invariant culture: negative, 0 or positive; null sorts before every string.
int32_t CompareCulture(const ManagedString* a, const ManagedString* b);
int32_t CompareCulture(const std::u16string& a, const std::u16string& b);
// a.StartsWith(prefix) with the invariant culture (the prefix compares equal to a leading part of a).
bool StartsWithCulture(const ManagedString* text, const ManagedString* prefix);
// ToLower with the invariant culture.
std::u16string ToLowerCulture(const std::u16string& text);
ManagedString* ToLowerCulture(const ManagedString* text);
// String.Equals(a, b, OrdinalIgnoreCase): code units compared after simple upper-casing.
bool EqualsOrdinalIgnoreCase(const ManagedString* a, const ManagedString* b);
} // namespace scripthost
