/*
 * Builds the point sets that shadow set-up needs from frustum corners, a light direction and
 * bounds. Corner arrays share one order in which i and i + 4 are the near and far ends of the same
 * edge, and the slicing, the face table and the choice of sphere points all depend on it. For the
 * focused hull, the slice's faces are first clipped to the bounds, and then each remaining vertex
 * is pushed against the light direction to the boundary.
 */
#include "Runtime/Core/Geometry/ShadowGeometry.h"

#include "Runtime/Core/Geometry/PolygonClipping.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <cmath>
#include <cstdint>

namespace
{
// Far enough that the first slab the light ray leaves through always narrows it.
constexpr float kRayParameterInfinity = 1e30f;
// The running count of new points is a byte, so the fit test admits at most 255 of them, one less
// than the buffer holds.
constexpr int kMaxNewPointsPerPlane = 256;
constexpr int kMaxPolygonVertices = 255; // a polygon's count is a byte

constexpr Vector3f kNdcCorners[8] = {
    Vector3f(-1.0f, -1.0f, -1.0f), Vector3f(1.0f, -1.0f, -1.0f), Vector3f(1.0f, 1.0f, -1.0f),
    Vector3f(-1.0f, 1.0f, -1.0f),  Vector3f(-1.0f, -1.0f, 1.0f), Vector3f(1.0f, -1.0f, 1.0f),
    Vector3f(1.0f, 1.0f, 1.0f),    Vector3f(-1.0f, 1.0f, 1.0f),
};

// The six faces of the slice as quads of corner indices: near, far, then the four sides, each wound so
// that it faces outwards.
constexpr uint8_t kSliceFaces[6][4] = {
    {0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2},
};

inline Vector3f LerpPoints(const Vector3f& a, const Vector3f& b, float t)
{
    return a * (1.0f - t) + b * t;
}
} // namespace

void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f outCorners[8])
{
    for (int i = 0; i < 8; ++i)
    {
        const Vector4f h = clipToWorld.MultiplyPoint4(kNdcCorners[i]);
        // A corner with w near zero has no usable position after the division; a NaN w fails this
        // test too and gives the origin.
        if (std::fabs(h.w) > kProjectionMinW)
            outCorners[i] = Vector3f(h.x / h.w, h.y / h.w, h.z / h.w);
        else
            outCorners[i] = Vector3f(0.0f, 0.0f, 0.0f);
    }
}

void GetFrustumSlicePoints(const Vector3f corners[8], float nearT, float farT, Vector3f outCorners[8])
{
    for (int i = 0; i < 4; ++i)
    {
        // The output must not be the input array: the next statement reads corners[i] after
        // outCorners[i] has been written.
        outCorners[i] = LerpPoints(corners[i], corners[i + 4], nearT);
        outCorners[i + 4] = LerpPoints(corners[i], corners[i + 4], farT);
    }
}

bool ClipFrustumSliceToBounds(const Vector3f corners[8], const MinMaxAABB& bounds, FocusedHullPolygons& out)
{
    // Two polygon sets, clipped from one into the other plane by plane.
    FocusedHullPolygons buffers[2];
    FocusedHullPolygons* src = &buffers[0];
    FocusedHullPolygons* dst = &buffers[1];
    for (int f = 0; f < 6; ++f)
    {
        for (int k = 0; k < 4; ++k)
            src->vertices[src->vertexCount++] = corners[kSliceFaces[f][k]];
        // Six quads take 6 polygon slots and 24 vertices, well inside the 128 and 256 available,
        // so this loop needs no check.
        src->counts[src->polygonCount++] = 4;
    }

    const Vector3f& lo = bounds.m_Min;
    const Vector3f& hi = bounds.m_Max;
    // Read as ax + by + cz + d, each plane is positive inside the bounds: with lo.y = 2 and hi.y =
    // 5 the first two are y - 2 and 5 - y.
    const Plane planes[6] = {
        Plane(0.0f, 1.0f, 0.0f, -lo.y), Plane(0.0f, -1.0f, 0.0f, hi.y), Plane(1.0f, 0.0f, 0.0f, -lo.x),
        Plane(-1.0f, 0.0f, 0.0f, hi.x), Plane(0.0f, 0.0f, 1.0f, -lo.z), Plane(0.0f, 0.0f, -1.0f, hi.z),
    };

    Vector3f newPoints[kMaxNewPointsPerPlane];
    for (int p = 0; p < 6; ++p)
    {
        dst->polygonCount = 0;
        dst->vertexCount = 0;
        uint8_t newCount = 0;
        const Vector3f* polygon = src->vertices;
        for (int i = 0; i < src->polygonCount; ++i)
        {
            const uint8_t n = src->counts[i];
            // The stack buffers hold far more than a clipped hexahedron needs; a polygon that would not fit
            // is dropped rather than written past them.
            const bool fits = dst->polygonCount < FocusedHullPolygons::kMaxPolygons &&
                              dst->vertexCount + MaxClippedPolygonVertices(n) <= FocusedHullPolygons::kMaxVertices &&
                              newCount + n <= kMaxNewPointsPerPlane - 1;
            uint8_t outCount = 0;
            if (fits && ClipPolygonAgainstPlane(n, polygon, planes[p], outCount, dst->vertices + dst->vertexCount,
                                                newCount, newPoints))
            {
                // The clipper writes straight behind the vertices in use; only these two counters
                // make its output part of the set, so a rejected polygon's leftovers are simply
                // overwritten.
                dst->counts[dst->polygonCount++] = outCount;
                dst->vertexCount += outCount;
            }
            // Vertices are packed without offsets, so the cursor must advance even when a polygon
            // was dropped, or all later ones would be read from the wrong place.
            polygon += n;
        }

        // The new points of this plane close the cut: one more polygon, in creation order, for the next
        // plane. After the last plane the set is final.
        if (p < 5 && newCount > 0 && dst->polygonCount < FocusedHullPolygons::kMaxPolygons)
        {
            int added = newCount < kMaxPolygonVertices ? newCount : kMaxPolygonVertices;
            // A closing polygon that does not fit is left out whole, which keeps the sum of counts
            // equal to vertexCount.
            if (dst->vertexCount + added > FocusedHullPolygons::kMaxVertices)
                added = 0;
            if (added > 0)
            {
                for (int k = 0; k < added; ++k)
                    dst->vertices[dst->vertexCount + k] = newPoints[k];
                dst->vertexCount += added;
                dst->counts[dst->polygonCount++] = static_cast<unsigned char>(added);
            }
        }

        // After the swap src holds the newest set, which is why the result is read from src below;
        // dst is emptied at the start of the next plane.
        FocusedHullPolygons* swap = src;
        src = dst;
        dst = swap;
    }

    // out is left untouched when nothing remains.
    if (src->polygonCount == 0)
        return false;
    out.polygonCount = src->polygonCount;
    out.vertexCount = src->vertexCount;
    for (int i = 0; i < src->polygonCount; ++i)
        out.counts[i] = src->counts[i];
    for (int i = 0; i < src->vertexCount; ++i)
        out.vertices[i] = src->vertices[i];
    return true;
}

bool ProjectPointOntoBoundsAlongLight(const Vector3f& v, const Vector3f& d, const MinMaxAABB& b, Vector3f& outPoint)
{
    float tMin = 0.0f;
    float tMax = kRayParameterInfinity;
    // r(t) = v - t·d stays inside the bounds on every axis: slab by slab, z first.
    const float slabs[6][2] = {
        {d.z, v.z - b.m_Min.z},  {-d.z, b.m_Max.z - v.z}, {d.y, v.y - b.m_Min.y},
        {-d.y, b.m_Max.y - v.y}, {d.x, v.x - b.m_Min.x},  {-d.x, b.m_Max.x - v.x},
    };
    for (const auto& slab : slabs)
    {
        if (!ClipRayParameter(tMin, tMax, slab[0], slab[1]))
            return false;
    }
    // The far end of the remaining range is the exit point. With d = (0, -1, 0), v.y = 1 and
    // bounds from y = 0 to 4, the y slabs limit t to 3 and the point lands at y = 4, on the side
    // the light comes from.
    if (tMax >= 0.0f)
    {
        outPoint = v - d * tMax;
        return true;
    }
    if (tMin >= 0.0f)
    {
        outPoint = v - d * tMin;
        return true;
    }
    return false;
}

void SphereThroughFourPoints(const Vector3f p[4], Vector3f& outCenter, float& outRadius)
{
    Matrix4x4f ma, mx, my, mz, mc;
    for (int i = 0; i < 4; ++i)
    {
        const float x = p[i].x, y = p[i].y, z = p[i].z;
        // A point on the sphere satisfies s = 2cx * x + 2cy * y + 2cz * z + k, with k = r * r -
        // |c| * |c|. Four points give a linear system, solved by Cramer's rule: rowX, rowY and
        // rowZ each put s in place of one coordinate column of rowA.
        const float s = x * x + y * y + z * z;
        const float rowA[4] = {x, y, z, 1.0f};
        const float rowX[4] = {s, y, z, 1.0f};
        const float rowY[4] = {x, s, z, 1.0f};
        const float rowZ[4] = {x, y, s, 1.0f};
        const float rowC[4] = {s, x, y, z};
        for (int c = 0; c < 4; ++c)
        {
            ma.Get(i, c) = rowA[c];
            mx.Get(i, c) = rowX[c];
            my.Get(i, c) = rowY[c];
            mz.Get(i, c) = rowZ[c];
            mc.Get(i, c) = rowC[c];
        }
    }
    const float a = static_cast<float>(ma.GetDeterminant());
    const float dx = static_cast<float>(mx.GetDeterminant());
    const float dy = static_cast<float>(my.GetDeterminant());
    const float dz = static_cast<float>(mz.GetDeterminant());
    const float c = static_cast<float>(mc.GetDeterminant());

    const double twoA = 2.0 * static_cast<double>(a);
    outCenter = Vector3f(static_cast<float>(dx / twoA), static_cast<float>(dy / twoA), static_cast<float>(dz / twoA));
    // k equals -c / a: mc has s as its first column instead of its last, and moving it there takes
    // three column swaps, which flip the sign.
    outRadius = std::sqrt(SqrMagnitude(outCenter) - c / a);
}

void CalculateBoundingSphereOfFrustumSlice(const Vector3f corners[8], Vector3f& outCenter, float& outRadius)
{
    const Vector3f p0 = corners[0];
    const Vector3f p1 = corners[3];
    const Vector3f p2 = corners[5];
    const Vector3f p3 = corners[7];

    // The sphere on the far diagonal first: for wide slices it is usually the smallest that fits.
    {
        // Corners 5 and 7 are opposite corners of the far face, so c is the centre of that face.
        // Testing corners 0 and 3 is enough because in a symmetric slice corners 1 and 2 are just
        // as far from it.
        const Vector3f c = (p2 + p3) * 0.5f;
        const float r2 = SqrMagnitude(p2 - c);
        if (SqrMagnitude(p0 - c) <= r2 && SqrMagnitude(p1 - c) <= r2)
        {
            outCenter = c;
            outRadius = std::sqrt(r2);
            return;
        }
    }
    {
        const Vector3f c = (p0 + p1) * 0.5f;
        const float r2 = SqrMagnitude(p0 - c);
        if (SqrMagnitude(p2 - c) <= r2 && SqrMagnitude(p3 - c) <= r2)
        {
            outCenter = c;
            outRadius = std::sqrt(r2);
            return;
        }
    }
    // Corners 0, 3 and 7 lie on one side face and 5 lies off it, so the four are not coplanar, as
    // the determinants require. By symmetry the sphere also passes through the other four corners.
    const Vector3f points[4] = {p0, p1, p2, p3};
    SphereThroughFourPoints(points, outCenter, outRadius);
}

void GetSpotLightPyramidPoints(float range, float cotangent, const Matrix4x4f& lightToWorld, Vector3f outPoints[5])
{
    // Half the width of the pyramid's base at distance range: range 10 and cotangent 2 give h = 5.
    // A zero cotangent has no finite result.
    const float h = range / cotangent;
    const Vector3f apex = lightToWorld.GetPosition();
    outPoints[0] = apex;
    const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    for (int i = 0; i < 4; ++i)
        outPoints[i + 1] = apex + lightToWorld.MultiplyVector3(Vector3f(corners[i][0], corners[i][1], range));
}
