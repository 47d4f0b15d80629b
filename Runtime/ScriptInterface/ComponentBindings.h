#pragma once
// Natives of ZorvaEngine.Component's internal calls. Every one but InternalGetGameObject works on the
// component's game object: a component without one raises ZorvaEngine.ZorvaException
// "The component is not attached to any game object!". The component getters of both Component and
// GameObject are generated here from one table of (name, engine class ID, exact or derived match).

#include "Runtime/Mono/ScriptingTypes.h"

namespace ZorvaEngine
{
inline constexpr const char* kComponentNotAttachedMessage = "The component is not attached to any game object!";

ScriptingObjectPtr Component_CUSTOM_InternalGetTransform(ScriptingObjectPtr self);
ScriptingObjectPtr Component_CUSTOM_InternalGetGameObject(ScriptingObjectPtr self);
ScriptingObjectPtr Component_CUSTOM_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type);
ScriptingArrayPtr Component_CUSTOM_GetComponentsWithCorrectReturnType(ScriptingObjectPtr self, ScriptingObjectPtr type);

void RegisterComponentInternalCalls();
} // namespace ZorvaEngine
