#pragma once
// The one collation of the game's progress code, used wherever its behaviour asks for the current culture's
// string comparison or upper-casing. It is fixed, so results never depend on the machine's locale:
//
// - Comparison: first the two texts with the ASCII letters A-Z folded to a-z, compared code point by code
//   point (UTF-8 bytes compare in code-point order), a shorter text before a longer one that begins with it;
//   when those are equal, the first position where the letter cases differ decides, lower case first; texts
//   that are equal in both ways are identical. So "a" < "A" < "b" < "B", and zero means identical text.
// - Upper case: the ASCII letters a-z become A-Z; every other character stays as it is.

#include <string>
#include <string_view>

namespace Tumblecrest
{
// Negative when a sorts before b, zero when they are identical, positive when a sorts after b.
int CompareCultureText(std::string_view a, std::string_view b);

std::string ToUpperCulture(std::string_view text);
} // namespace Tumblecrest
