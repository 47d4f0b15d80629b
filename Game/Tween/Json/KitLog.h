#pragma once
// The plugin kit's log lines: values and JSON text, pretty-printed, through the script log
// (ZorvaEngine.Debug.Log). Payloads may carry player identifiers or tokens, so release builds (NDEBUG) log at
// most the first kReleaseLogLimit characters of a line.

#include "Game/Tween/Json/JsonValue.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class KitLog
{
  public:
    static constexpr size_t kReleaseLogLimit = 256;

    // The value encoded by JsonFacade::Encode, then logged as JSON text.
    static void LogObject(const JsonValue& value);
    // Pretty-printed JSON text; nothing gives an empty line, text the printer refuses the script log's text
    // for null.
    static void LogJson(const std::optional<std::u16string>& json);
    // Text logged as it is (after the length limit).
    static void LogText(std::u16string_view text);

    // The longest line this build logs (characters of UTF-16 text).
    static size_t MaxLineLength();
};
