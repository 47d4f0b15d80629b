#pragma once
// The script classes of the engine's script API module ("ZorvaEngine.dll") whose storage is the wrapper of
// an engine object, and the API's own exception class. Their API members join them with the script API;
// here they carry the wrapper layout (instance ID, cached native pointer) that the natives read.

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Mono/ScriptingTypes.h"

namespace ZorvaEngine
{
class Object : public ScriptingObject
{
    ZORVA_SCRIPT_CLASS(Object, scripthost::ManagedObject, "ZorvaEngine", "Object")
};

class Component : public Object
{
    ZORVA_SCRIPT_CLASS(Component, Object, "ZorvaEngine", "Component")
};

class GameObject : public Object
{
    ZORVA_SCRIPT_CLASS(GameObject, Object, "ZorvaEngine", "GameObject")
};

class Transform : public Component
{
    ZORVA_SCRIPT_CLASS(Transform, Component, "ZorvaEngine", "Transform")
};

class TextAsset : public Object
{
    ZORVA_SCRIPT_CLASS(TextAsset, Object, "ZorvaEngine", "TextAsset")
};

// ZorvaEngine.ZorvaException: raised by internal calls for invalid arguments.
class ZorvaException : public scripthost::SystemException
{
    ZORVA_SCRIPT_CLASS(ZorvaException, scripthost::SystemException, "ZorvaEngine", "ZorvaException")
};
} // namespace ZorvaEngine
