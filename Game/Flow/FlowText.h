#pragma once
// Small helpers of the game-flow code: script strings from and to UTF-8, the empty test and the existence
// test of engine objects.

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <string>
#include <string_view>

namespace flowtext
{
// A new script string (never null: text that is no valid UTF-8 gives the empty string).
inline scripthost::ManagedString* Str(std::string_view utf8)
{
    scripthost::ManagedString* s = scripthost::NewStringFromUtf8(utf8);
    return s != nullptr ? s : scripthost::NewEmptyString();
}
inline std::string Utf8(const scripthost::ManagedString* s)
{
    return scripthost::StringToUtf8(s);
}
inline bool IsNullOrEmpty(const scripthost::ManagedString* s)
{
    return s == nullptr || s->text.empty();
}
// Composite formatting with one argument: every "{0}" of the format takes the value.
inline std::string FormatOne(std::string format, const std::string& value)
{
    constexpr std::string_view kPlaceholder = "{0}";
    for (size_t at = format.find(kPlaceholder); at != std::string::npos;
         at = format.find(kPlaceholder, at + value.size()))
        format.replace(at, kPlaceholder.size(), value);
    return format;
}
// Present and not destroyed, under the engine's object equality.
inline bool IsLive(ZorvaEngine::Object* object)
{
    return object != nullptr && !ZorvaEngine::Object::op_Equality(object, nullptr);
}
} // namespace flowtext
