#pragma once
// Small helpers of the slope core: script strings from and to UTF-8 and the existence test of engine objects
// (the same rules as the game flow's; this area sits below it).

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <string>
#include <string_view>

namespace terraintext
{
inline scripthost::ManagedString* Str(std::string_view utf8)
{
    scripthost::ManagedString* s = scripthost::NewStringFromUtf8(utf8);
    return s != nullptr ? s : scripthost::NewEmptyString();
}
inline std::string Utf8(const scripthost::ManagedString* s)
{
    return s != nullptr ? scripthost::StringToUtf8(s) : std::string();
}
// Present and not destroyed, under the engine's object equality.
inline bool IsLive(ZorvaEngine::Object* object)
{
    return object != nullptr && !ZorvaEngine::Object::op_Equality(object, nullptr);
}
template <class T> scripthost::ArrayOf<T>* NewArray(int32_t length)
{
    return scripthost::NewArrayOf<T>(&scripthost::ClassOf<T>(), length);
}
} // namespace terraintext
