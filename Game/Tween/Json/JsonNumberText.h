#pragma once
// Number text for the JSON codecs, always in the invariant culture ('.' as the decimal point, no group
// separators) whatever the device's locale: the writers' forms of floats and doubles and the readers'
// parsers of a number run (the characters 0-9, '+', '-', '.', 'e' and 'E').

#include <cstdint>
#include <string>
#include <string_view>

namespace JsonNumberText
{
// A double's default text: 15 significant digits ("2.5", "1E+20"; "NaN", "Infinity" for the others).
std::string General(double value);
// A float's default text: 7 significant digits.
std::string Single(float value);
// The shortest of 15 or 17 significant digits that reads back as the same double.
std::string RoundTrip(double value);

// A signed 64-bit integer: an optional leading sign and digits only; false on anything else or overflow.
bool ParseInt64(std::u16string_view run, int64_t& value);
// The permissive rules of the strategy reader: a sign in front or behind, digits.
bool ParsePermissiveInt64(std::u16string_view run, int64_t& value);
// A double: digits with an optional point and exponent, a leading sign (or, permissive, a trailing one);
// values too small become zero, values too large fail.
bool ParseDouble(std::u16string_view run, double& value, bool permissive);
} // namespace JsonNumberText
