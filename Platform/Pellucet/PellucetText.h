#pragma once
// The few text forms the native side reads and writes: the JSON arrays of strings the script side sends
// (alert buttons, text-message recipients), JSON string literals for the messages it builds, and the base64
// of HTTP basic authentication. The script side's JSON writer makes the arrays, so only that subset is read.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellucet
{
// The strings of a JSON array of strings (escapes and \u pairs decoded to UTF-8); none for any other text.
std::optional<std::vector<std::string>> ParseStringArray(std::string_view json);
// The text as a JSON string literal, quotes included.
std::string QuoteJson(std::string_view text);
std::string Base64(std::string_view bytes);
} // namespace pellucet
