#pragma once
// The natives of ZorvaEngine.LineRenderer and ZorvaEngine.TrailRenderer: each unwraps the script object to its
// renderer (a destroyed or missing one raises the null-reference error), then acts on it. Values passed by
// reference (INTERNAL_CALL_) arrive as pointers.

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>

namespace ZorvaEngine
{
// Both widths; the bounds are marked dirty.
void LineRenderer_CUSTOM_INTERNAL_CALL_SetWidth(ScriptingObjectPtr self, float start, float end);
// Each colour clamped to 0..1 per channel, times 255, truncated; nothing is notified.
void LineRenderer_CUSTOM_INTERNAL_CALL_SetColors(ScriptingObjectPtr self, const Color* start, const Color* end);
void LineRenderer_CUSTOM_INTERNAL_CALL_SetVertexCount(ScriptingObjectPtr self, int32_t count);
void LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition(ScriptingObjectPtr self, int32_t index, const Vector3* position);
float TrailRenderer_Get_Custom_PropTime(ScriptingObjectPtr self);
void TrailRenderer_Set_Custom_PropTime(ScriptingObjectPtr self, float value);
float TrailRenderer_Get_Custom_PropStartWidth(ScriptingObjectPtr self);
void TrailRenderer_Set_Custom_PropStartWidth(ScriptingObjectPtr self, float value);

void RegisterLineRendererInternalCalls();
} // namespace ZorvaEngine
