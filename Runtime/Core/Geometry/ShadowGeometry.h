#pragma once
// Frustum and light geometry that shadow-map and per-light set-up build on: frustum corners from an inverse
// projection, slices of them for shadow cascades, the hull of everything that can cast a shadow into a
// slice, bounding spheres of slices, and the corners of a spot light's pyramid.
//
// Frustum corners are eight points in the order (-1,-1,-1), (+1,-1,-1), (+1,+1,-1), (-1,+1,-1) (a loop
// around the near face), then the same four with z = +1 (the far face), in normalised device coordinates:
// the order of MinMaxAABB::GetVertices.

#include "Runtime/Core/Geometry/AABB.h"

#include <cstddef>

struct Matrix4x4f;

// The eight corners transformed by clipToWorld with perspective division; a corner whose |w| <= 1e-7 is
// returned as the origin.
void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f outCorners[8]);
// out[i] = lerp(corner[i], corner[i+4], nearT), out[i+4] = lerp(corner[i], corner[i+4], farT), for i < 4,
// with lerp(a, b, t) = (1 - t)·a + t·b.
void GetFrustumSlicePoints(const Vector3f corners[8], float nearT, float farT, Vector3f outCorners[8]);

// Sphere enclosing a symmetric frustum slice: the sphere on the far diagonal, else the one on the near
// diagonal, when it holds the other two points; otherwise the sphere through corners 0, 3, 5 and 7.
void CalculateBoundingSphereOfFrustumSlice(const Vector3f corners[8], Vector3f& outCenter, float& outRadius);
// Circumscribed sphere of four points (from 4x4 determinants in double). The points must not be coplanar:
// the result is not finite otherwise.
void SphereThroughFourPoints(const Vector3f points[4], Vector3f& outCenter, float& outRadius);

// Apex (the translation of lightToWorld) and the four far corners translation + R·(±h, ±h, range) with
// h = range / cotangent, in the order (-h,-h), (+h,-h), (+h,+h), (-h,+h).
void GetSpotLightPyramidPoints(float range, float cotangent, const Matrix4x4f& lightToWorld, Vector3f outPoints[5]);

// The slice's faces clipped to the bounds, the working set of CalculateFocusedLightHull.
struct FocusedHullPolygons
{
    static constexpr int kMaxPolygons = 128;
    static constexpr int kMaxVertices = 256;

    Vector3f vertices[kMaxVertices];
    unsigned char counts[kMaxPolygons];
    int polygonCount = 0;
    int vertexCount = 0;
};

// Clips the six faces of the slice against the six planes of bounds (each plane's new intersection points
// closing the cut as one more polygon for the next plane). Returns false when nothing is left.
bool ClipFrustumSliceToBounds(const Vector3f corners[8], const MinMaxAABB& bounds, FocusedHullPolygons& out);
// Where the ray v - t·lightDir (t >= 0) leaves bounds; false when the ray misses them (nothing to append).
bool ProjectPointOntoBoundsAlongLight(const Vector3f& v, const Vector3f& lightDir, const MinMaxAABB& bounds,
                                      Vector3f& outPoint);

// Appends the points whose convex hull covers every caster that can shade the slice: each vertex of the
// slice clipped to bounds, followed by its projection away from the light onto the boundary of bounds.
// Leaves points unchanged when the slice misses the bounds (the caller then falls back to a default light
// projection). Points is any growable array of Vector3f with size, reserve and push_back (core::vector,
// dynamic_array).
template <class PointArray>
void CalculateFocusedLightHull(const Vector3f corners[8], const Vector3f& lightDir, const MinMaxAABB& bounds,
                               PointArray& points)
{
    FocusedHullPolygons polygons;
    if (!ClipFrustumSliceToBounds(corners, bounds, polygons))
        return;
    points.reserve(points.size() + static_cast<size_t>(polygons.vertexCount) * 2);
    for (int i = 0; i < polygons.vertexCount; ++i)
    {
        const Vector3f& v = polygons.vertices[i];
        points.push_back(v);
        Vector3f projected;
        if (ProjectPointOntoBoundsAlongLight(v, lightDir, bounds, projected))
            points.push_back(projected);
    }
}
