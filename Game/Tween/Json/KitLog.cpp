#include "Game/Tween/Json/KitLog.h"

#include "Game/Tween/Json/JsonFacade.h"
#include "Game/Tween/Json/JsonPrettyPrinter.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/Utf16Text.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <cstdio>
#include <limits>

namespace
{
// Null logs the script log's text for null. When the log itself fails (no script host to take the line),
// the line goes to standard output.
void WriteLine(const std::u16string* text)
{
    std::u16string limited;
    if (text != nullptr)
    {
        limited = text->substr(0, KitLog::MaxLineLength());
        // A cut through a surrogate pair would leave half a character.
        if (limited.size() < text->size() && !limited.empty() && limited.back() >= 0xD800 && limited.back() <= 0xDBFF)
            limited.pop_back();
    }
    try
    {
        ZorvaEngine::Debug::Log(text != nullptr ? scripthost::NewStringFromUtf16(limited) : nullptr);
    }
    catch (const scripthost::ScriptExceptionThrow&)
    {
        const std::string utf8 =
            text != nullptr ? scripthost::Utf16ToUtf8(limited) : ZorvaEngine::kDebugNullMessageText;
        std::fprintf(stdout, "%s\n", utf8.c_str());
        std::fflush(stdout);
    }
}
} // namespace

size_t KitLog::MaxLineLength()
{
#if defined(NDEBUG)
    return kReleaseLogLimit;
#else
    return std::numeric_limits<size_t>::max();
#endif
}

void KitLog::LogObject(const JsonValue& value)
{
    LogJson(JsonFacade::Encode(value));
}

void KitLog::LogJson(const std::optional<std::u16string>& json)
{
    if (!json.has_value())
    {
        const std::u16string empty;
        WriteLine(&empty);
        return;
    }
    const std::optional<std::u16string> pretty = JsonPrettyPrinter::Format(*json);
    WriteLine(pretty.has_value() ? &*pretty : nullptr);
}

void KitLog::LogText(std::u16string_view text)
{
    const std::u16string line(text);
    WriteLine(&line);
}
