/*
 * Reduces segments to axis-aligned boxes: one function grows a single box over the end points of a
 * whole list, the other compares one segment's box with candidate boxes and stops at the first
 * overlap.
 */
#include "Runtime/Core/Modules/RaycastBatchGeometry.h"

#include <algorithm>
#include <cmath>

MinMaxAABB ComputeSegmentListBounds(const RaycastSegment* segments, int count)
{
    MinMaxAABB bounds;
    for (int i = 0; i < count; ++i)
        for (const Vector3f& point : {segments[i].start, segments[i].end})
        {
            // std::min and std::max keep their first argument when the comparison is false, so a
            // NaN coordinate leaves the bounds unchanged.
            bounds.m_Min.x = std::min(bounds.m_Min.x, point.x);
            bounds.m_Min.y = std::min(bounds.m_Min.y, point.y);
            bounds.m_Min.z = std::min(bounds.m_Min.z, point.z);
            bounds.m_Max.x = std::max(bounds.m_Max.x, point.x);
            bounds.m_Max.y = std::max(bounds.m_Max.y, point.y);
            bounds.m_Max.z = std::max(bounds.m_Max.z, point.z);
        }
    return bounds;
}

bool SegmentBoxOverlapsAny(const RaycastSegment& segment, const AABB* boxes, int count)
{
    const Vector3f center((segment.start.x + segment.end.x) * 0.5f, (segment.start.y + segment.end.y) * 0.5f,
                          (segment.start.z + segment.end.z) * 0.5f);
    const Vector3f extent(std::fabs(segment.end.x - segment.start.x) * 0.5f,
                          std::fabs(segment.end.y - segment.start.y) * 0.5f,
                          std::fabs(segment.end.z - segment.start.z) * 0.5f);
    for (int i = 0; i < count; ++i)
    {
        const AABB& box = boxes[i];
        // True is only a coarse answer: the segment (0,0,0) to (4,4,0) has centre and extent
        // (2,2,0), so a box at (4,0,0) with extents 0.5 passes (2 <= 2.5 in x and y) though the
        // line misses it.
        if (std::fabs(center.x - box.m_Center.x) <= extent.x + box.m_Extent.x &&
            std::fabs(center.y - box.m_Center.y) <= extent.y + box.m_Extent.y &&
            std::fabs(center.z - box.m_Center.z) <= extent.z + box.m_Extent.z)
            return true;
    }
    return false;
}
