#pragma once
// Small helpers of the slope core: script strings from and to UTF-8 and the existence test of engine objects
// (the same rules as the game flow's; this area sits below it).

#include "Platform/ScriptHost/HostClass.h"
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
// The instance float field of that name on the object's class or a parent, or null: reaches settings of
// classes above the caller's area by name.
inline float* FloatField(scripthost::ManagedObject* object, const char* name)
{
    if (object == nullptr)
        return nullptr;
    for (const scripthost::HostClass* klass = object->GetClass(); klass != nullptr; klass = klass->parent)
        if (const scripthost::HostField* field = klass->FindField(name))
            if (field->type.code == scripthost::kTypeR4 && !field->IsStatic())
                return reinterpret_cast<float*>(reinterpret_cast<char*>(object) + field->offset);
    return nullptr;
}
template <class T> scripthost::ArrayOf<T>* NewArray(int32_t length)
{
    return scripthost::NewArrayOf<T>(&scripthost::ClassOf<T>(), length);
}
} // namespace terraintext
