#pragma once
// The natives of ZorvaEngine.Transform: local and world position, rotation and scale (value types by
// pointer), the matrices, the axis rotations and look-at, the point and direction conversions, the hierarchy
// (parent, root, children, sibling order, detaching), the path search and the changed flag. Every native
// resolves its receiver strictly (a null or destroyed transform raises the null-reference error first).

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

namespace ZorvaEngine
{
inline constexpr const char* kTransformChildOutOfBoundsMessage = "Transform child out of bounds";

ScriptingObjectPtr Transform_Get_Custom_PropParent(ScriptingObjectPtr self);
int32_t Transform_Get_Custom_PropChildCount(ScriptingObjectPtr self);
ScriptingObjectPtr Transform_CUSTOM_GetChild(ScriptingObjectPtr self, int32_t index);

void RegisterTransformInternalCalls();
} // namespace ZorvaEngine
