#pragma once
// Natives of ZorvaEngine.Bounds's internal calls (value types by pointer; a bool result as 0 or 1), and
// their table under the registered names.

#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/Math/InternalCallEntry.h"

namespace ZorvaEngine
{
inline constexpr const char* kBoundsInternalContainsName = "ZorvaEngine.Bounds::INTERNAL_CALL_Internal_Contains";

// In 32-bit floats: outside as soon as, on x, then y, then z, the coordinate is below center - extents or
// above center + extents; inside otherwise (faces included, NaN coordinates never exclude).
bool Bounds_INTERNAL_CALL_Internal_Contains(const Bounds* bounds, const Vector3* point);

// Every internal call of ZorvaEngine.Bounds.
InternalCallTable GetBoundsInternalCalls();
} // namespace ZorvaEngine
