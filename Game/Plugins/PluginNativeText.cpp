#include "Game/Plugins/PluginNativeText.h"

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/Utf16Text.h"

#include <cstdlib>

namespace plugins
{
NativeTextArgument::NativeTextArgument(scripthost::ManagedString* text) : m_Null(text == nullptr)
{
    if (text != nullptr)
        m_Text = scripthost::StringToUtf8(text);
}

std::optional<std::string> TakeNativeUtf8(char* text)
{
    if (text == nullptr)
        return std::nullopt;
    std::string value(text);
    std::free(text);
    return value;
}

scripthost::ManagedString* TakeNativeString(char* text)
{
    const std::optional<std::string> value = TakeNativeUtf8(text);
    return value ? scripthost::NewStringFromUtf8(*value) : nullptr;
}

std::string Utf8Of(scripthost::ManagedString* text)
{
    return text != nullptr ? scripthost::StringToUtf8(text) : std::string();
}

scripthost::ArrayOf<scripthost::ManagedString*>* NewStringArray(const std::vector<std::string>& items)
{
    auto* array = scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(),
                                                                     static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = scripthost::NewStringFromUtf8(items[i]);
    return array;
}
} // namespace plugins
