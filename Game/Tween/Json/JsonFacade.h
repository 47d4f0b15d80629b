#pragma once
// The plugin kit's one entry point for JSON: decoding payloads from native plugin code and encoding values
// for it. It takes the strategy codec (StrategyJson) unless useStrategyCodec is off, then the compact one
// (PlainJsonReader, PlainJsonWriter, PlainJsonMapper). Failures are logged and give null.

#include "Game/Tween/Json/JsonValue.h"
#include "Platform/ScriptHost/HostClass.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class JsonFacade
{
  public:
    static bool useStrategyCodec;

    static JsonValue Decode(std::u16string_view json);
    // A null text decodes to null.
    static JsonValue Decode(const std::u16string* json);
    // The decoded value made into the target type (with a key, the member of that name).
    static JsonValue Decode(std::u16string_view json, const scripthost::HostType& target, const char* key);
    // The text, or nothing (after a log line naming the value) when the value cannot be written.
    static std::optional<std::u16string> Encode(const JsonValue& value);
    // Always the compact writer.
    static std::optional<std::u16string> EncodePlain(const JsonValue& value);
};

// What the plugin managers call on the payload text of their native callbacks.
class JsonStringExtensions
{
  public:
    // The decoded array, or null when the text decodes to something else (or not at all).
    static std::shared_ptr<JsonList> ToJsonList(std::u16string_view json);
    // The decoded object, or null when the text decodes to something else (or not at all).
    static std::shared_ptr<JsonDictionary> ToJsonDictionary(std::u16string_view json);
};
