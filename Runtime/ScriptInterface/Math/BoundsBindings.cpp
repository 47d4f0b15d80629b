#include "Runtime/ScriptInterface/Math/BoundsBindings.h"

#include "Runtime/Core/Geometry/AABB.h"

#include <bit>

namespace ZorvaEngine
{
namespace
{
// The engine's AABB::IsInside tests "inside" with >= and <=, so a NaN coordinate fails it; the script test
// asks the opposite question ("outside?") so that a NaN never excludes a point, and is written out here.
bool AABBContainsPoint(const AABB& box, const Vector3f& p)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        const float c = box.m_Center[axis];
        const float e = box.m_Extent[axis];
        if (p[axis] < c - e)
            return false;
        if (p[axis] > c + e)
            return false;
    }
    return true;
}
} // namespace

bool Bounds_INTERNAL_CALL_Internal_Contains(const Bounds* bounds, const Vector3* point)
{
    static_assert(sizeof(Bounds) == sizeof(AABB));
    const AABB box = std::bit_cast<AABB>(*bounds);
    return AABBContainsPoint(box, Vector3f(point->x, point->y, point->z));
}

InternalCallTable GetBoundsInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        {kBoundsInternalContainsName, ToInternalCallFunction(&Bounds_INTERNAL_CALL_Internal_Contains)},
    };
    return kCalls;
}
} // namespace ZorvaEngine
