/*
 * Cuts polygons and parametric lines down to the part inside a plane or slab, and bounds what is
 * left after projection. The polygon clip walks the edges once and takes its cut points from
 * IntersectSegmentPlane; the bounds function runs it on one polygon after another, then projects
 * the result into the caller's box. The ray step stands apart: its state is the caller's interval,
 * which successive calls narrow.
 */
#include "Runtime/Core/Geometry/PolygonClipping.h"

#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <cmath>

namespace
{
constexpr float kClipParallelEpsilon = 1e-10f;
constexpr int kMaxByteCount = 255;
} // namespace

// The walk emits the end of each edge, so vertex 0, if kept, comes last. A triangle with just
// vertex 0 behind the plane gives hit, 1, 2, hit: four vertices and two new points. newCount is
// never reset here, so the caller must initialise it.
bool ClipPolygonAgainstPlane(uint8_t count, const Vector3f* in, const Plane& plane, uint8_t& outCount, Vector3f* out,
                             uint8_t& newCount, Vector3f* newPoints)
{
    const int n = count;
    if (n <= 2)
    {
        outCount = 0;
        return false;
    }

    int emitted = 0;
    auto emit = [&](const Vector3f& v)
    {
        if (emitted < kMaxByteCount)
            out[emitted++] = v;
    };
    auto emitIntersection = [&](const Vector3f& a, const Vector3f& b)
    {
        Vector3f hit;
        // Can fail even though the ends lie on different sides, when their distances differ by
        // less than 0.000001; that edge then adds no cut point.
        if (!IntersectSegmentPlane(a, b, plane, hit))
            return;
        emit(hit);
        if (newCount < kMaxByteCount)
            newPoints[newCount++] = hit;
    };

    bool insideI = !(plane.GetDistanceToPoint(in[0]) < 0.0f);
    for (int i = 0; i < n; ++i)
    {
        const int j = (i + 1) % n;
        const bool insideJ = !(plane.GetDistanceToPoint(in[j]) < 0.0f);
        if (insideI && insideJ)
            emit(in[j]);
        else if (insideI)
            emitIntersection(in[i], in[j]);
        else if (insideJ)
        {
            emitIntersection(in[i], in[j]);
            emit(in[j]);
        }
        insideI = insideJ;
    }
    outCount = static_cast<uint8_t>(emitted);
    return emitted != 0;
}

// Dividing by a negative den flips the inequality, giving a lower bound: den -2 and num -1 mean t
// >= 0.5. An interval shrunk to one point is still accepted, and a false result leaves both limits
// unchanged.
bool ClipRayParameter(float& tMin, float& tMax, float den, float num)
{
    if (den < -kClipParallelEpsilon)
    {
        const float r = num / den;
        if (r > tMax)
            return false;
        if (r > tMin)
            tMin = r;
        return true;
    }
    if (den > kClipParallelEpsilon)
    {
        const float r = num / den;
        if (r < tMin)
            return false;
        if (r < tMax)
            tMax = r;
        return true;
    }
    return num >= 0.0f;
}

void ProjectClippedPolygonsBounds(const Vector3f* vertices, const uint8_t* counts, uint8_t polygonCount,
                                  const Plane& plane, const Matrix4x4f& m, MinMaxAABB& box)
{
    // One polygon at a time through buffers sized for the largest clip a byte-counted polygon can give, so
    // no input can overrun them.
    Vector3f clipped[kMaxByteCount];
    Vector3f newPoints[kMaxByteCount];
    const Vector3f* polygon = vertices;
    for (int p = 0; p < polygonCount; ++p)
    {
        const uint8_t n = counts[p];
        uint8_t clippedCount = 0;
        uint8_t newCount = 0;
        if (ClipPolygonAgainstPlane(n, polygon, plane, clippedCount, clipped, newCount, newPoints))
        {
            for (int i = 0; i < clippedCount; ++i)
            {
                const Vector4f h = m.MultiplyPoint4(clipped[i]);
                Vector3f projected(0.0f, 0.0f, 0.0f);
                if (std::fabs(h.w) > kProjectionMinW)
                    projected = Vector3f(h.x / h.w, h.y / h.w, h.z / h.w);
                box.Encapsulate(projected);
            }
        }
        // Advances past dropped polygons too, since the next one's vertices start after them.
        polygon += n;
    }

    if (box.m_Min.x < -1.0f)
        box.m_Min.x = -1.0f;
    if (box.m_Min.y < -1.0f)
        box.m_Min.y = -1.0f;
    if (box.m_Max.x > 1.0f)
        box.m_Max.x = 1.0f;
    if (box.m_Max.y > 1.0f)
        box.m_Max.y = 1.0f;
}
