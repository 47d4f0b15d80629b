/*
 * Routes JSON decoding and encoding to one of two codecs, chosen by a static flag read on each
 * call. Encoders pass their result through a shared check that logs a failure and still returns
 * the empty optional, so callers must test it. The string helpers decode through the same switch
 * and hand out shared containers.
 */
#include "Game/Tween/Json/JsonFacade.h"

#include "Game/Tween/Json/KitLog.h"
#include "Game/Tween/Json/PlainJson.h"
#include "Game/Tween/Json/StrategyJson.h"
#include "Platform/ScriptHost/Utf16Text.h"

// Shared by all callers; EncodePlain ignores it and uses the plain writer either way.
bool JsonFacade::useStrategyCodec = true;

namespace
{
std::optional<std::u16string> Checked(std::optional<std::u16string> json, const JsonValue& value)
{
    if (!json.has_value())
    {
        // Named by its plain text: logging the value as JSON would run the failing writer again.
        KitLog::LogText(u"JSON: the value could not be encoded");
        KitLog::LogText(scripthost::Utf8ToUtf16(value.ToPlainText()));
    }
    return json;
}
} // namespace

JsonValue JsonFacade::Decode(std::u16string_view json)
{
    if (useStrategyCodec)
        return StrategyJson::Deserialize(json);
    JsonValue value = PlainJsonReader::Read(json);
    // A null value is the only sign of failure looked at here, and it is still returned after
    // logging.
    if (value.IsNull())
        KitLog::LogObject(u"JSON: the text could not be read: " + std::u16string(json));
    return value;
}

JsonValue JsonFacade::Decode(const std::u16string* json)
{
    // A null pointer gives a default value without reaching a codec or the log.
    return json != nullptr ? Decode(std::u16string_view(*json)) : JsonValue();
}

JsonValue JsonFacade::Decode(std::u16string_view json, const scripthost::HostType& target, const char* key)
{
    if (useStrategyCodec)
        return StrategyJson::Deserialize(json, &target, key);
    return PlainJsonMapper::Decode(json, target, key);
}

std::optional<std::u16string> JsonFacade::Encode(const JsonValue& value)
{
    if (useStrategyCodec)
        return Checked(StrategyJson::Serialize(value), value);
    return Checked(PlainJsonWriter::Write(value), value);
}

std::optional<std::u16string> JsonFacade::EncodePlain(const JsonValue& value)
{
    return Checked(PlainJsonWriter::Write(value), value);
}

std::shared_ptr<JsonList> JsonStringExtensions::ToJsonList(std::u16string_view json)
{
    // The decoded value is a temporary, so the returned shared pointer is what keeps the list
    // alive.
    return JsonFacade::Decode(json).ShareList();
}

std::shared_ptr<JsonDictionary> JsonStringExtensions::ToJsonDictionary(std::u16string_view json)
{
    return JsonFacade::Decode(json).ShareDictionary();
}
