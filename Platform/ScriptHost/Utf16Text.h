#pragma once
// UTF-8 and UTF-16 text without a managed string around it: the base library's lenient conversions, which
// never fail (NewStringFromUtf8 instead refuses ill-formed UTF-8).

#include <string>
#include <string_view>

namespace scripthost
{
// Every byte that begins no well-formed sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);
} // namespace scripthost
