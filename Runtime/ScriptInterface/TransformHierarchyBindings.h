#pragma once
// The hierarchy natives of ZorvaEngine.Transform that the component searches of the game-object API walk:
// the parent, the child count and a child by index ("Transform child out of bounds" for a bad index).

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

namespace ZorvaEngine
{
inline constexpr const char* kTransformChildOutOfBoundsMessage = "Transform child out of bounds";

ScriptingObjectPtr Transform_Get_Custom_PropParent(ScriptingObjectPtr self);
int32_t Transform_Get_Custom_PropChildCount(ScriptingObjectPtr self);
ScriptingObjectPtr Transform_CUSTOM_GetChild(ScriptingObjectPtr self, int32_t index);

void RegisterTransformHierarchyInternalCalls();
} // namespace ZorvaEngine
