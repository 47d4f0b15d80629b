#pragma once
// Indents JSON text for log lines: objects open on a line of their own, members one per line, a tab per
// level; the text inside strings is left alone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class JsonContext : uint8_t
{
    Object = 0,
    Array = 1,
};

class JsonPrettyPrinter
{
  public:
    static constexpr char16_t kIndent = u'\t';
    static constexpr char16_t kSeparator = u' ';

    // The formatted text, or nothing on an error (a closing bracket with no open one).
    static std::optional<std::u16string> Format(std::u16string_view json);
};
