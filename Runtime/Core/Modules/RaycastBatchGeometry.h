#pragma once
// Two pieces of geometry of the ray-cast service's batch query: the bounds of a list of segments, and the
// test whether a segment's box overlaps any of a list of boxes. The query widens the list bounds by 1e-5
// on every side, collects the candidate boxes inside them, and tests each segment with
// SegmentBoxOverlapsAny before casting it. Pure functions: no allocation, no state, no reporting.

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

// One segment of a batch: the caller's index, then the two end points (world units).
struct RaycastSegment
{
    int32_t index;
    Vector3f start;
    Vector3f end;
};

// The component-wise minimum and maximum of both end points of every segment; an empty list gives the
// inverted box min (+inf, +inf, +inf), max (-inf, -inf, -inf).
MinMaxAABB ComputeSegmentListBounds(const RaycastSegment* segments, int count);

// The segment's box (centre (start + end) / 2, extents |end - start| / 2 per axis) against each of the count
// boxes: true when on every axis the distance of the centres is at most the sum of the extents (touching
// counts) for at least one box.
bool SegmentBoxOverlapsAny(const RaycastSegment& segment, const AABB* boxes, int count);
