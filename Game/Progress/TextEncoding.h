#pragma once
// UTF-8 text as the progress code keeps it: every string is UTF-8 in a std::string. Text that arrives from
// outside (documents of other devices) is made well-formed on reading, as the base library's UTF-8 decoder
// does: each byte that does not begin a well-formed sequence (bad lead or continuation bytes, overlong forms,
// surrogates, code points above U+10FFFF, a sequence cut short) becomes U+FFFD. The decoding itself is the
// script host's (scripthost::DecodeUtf8At); its UTF-16 form is scripthost::Utf8ToUtf16.

#include <string>
#include <string_view>

namespace Tumblecrest
{
// The text with every ill-formed byte replaced by U+FFFD (well-formed text comes back unchanged).
std::string SanitizeUtf8(std::string_view bytes);
} // namespace Tumblecrest
