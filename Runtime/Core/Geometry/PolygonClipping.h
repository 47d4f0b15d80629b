#pragma once
// Clipping of polygons against planes and of rays against slabs, for the shadow and light set-up of the
// render loops. Polygon sets are a flat array of vertices plus one byte per polygon giving its vertex count;
// polygons follow one another in the vertex array. Pure functions over caller-owned arrays.

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Geometry/Plane.h"

#include <cstdint>

struct Matrix4x4f;

// Most vertices one clip can emit for a polygon of n vertices: each edge emits at most two, and only an edge
// entering the inside emits two, so at most n + n / 2 (n + 1 for a convex polygon). The emitted count is a
// byte, so emission stops at 255 vertices.
constexpr int MaxClippedPolygonVertices(int n)
{
    return n + n / 2 < 255 ? n + n / 2 : 255;
}

// Sutherland-Hodgman clip of the polygon in[0 .. count-1] against plane; the inside is the side of
// non-negative distance (a vertex on the plane is inside). Emits into out and sets outCount; every
// intersection emitted is also appended to newPoints at newCount, which is incremented (and stays at most
// 255: later intersections are still emitted but no longer appended). out needs room for
// MaxClippedPolygonVertices(count) vertices, newPoints for count points past newCount. A polygon with fewer
// than three vertices gives outCount 0. Returns outCount != 0.
bool ClipPolygonAgainstPlane(uint8_t count, const Vector3f* in, const Plane& plane, uint8_t& outCount, Vector3f* out,
                             uint8_t& newCount, Vector3f* newPoints);

// One slab step of a parametric (Liang-Barsky) clip for the constraint t·den <= num: narrows [tMin, tMax]
// and returns false when the interval becomes empty. With |den| <= 1e-10 the line is parallel to the slab
// and is accepted exactly when num >= 0.
bool ClipRayParameter(float& tMin, float& tMax, float den, float num);

// Clips each polygon to plane, projects the surviving vertices with m (dividing by w when |w| > 1e-7, else
// the origin) and grows box (starting from whatever it holds) by them; then clamps x and y of the box to
// [-1, 1] (z is not clamped).
void ProjectClippedPolygonsBounds(const Vector3f* vertices, const uint8_t* counts, uint8_t polygonCount,
                                  const Plane& plane, const Matrix4x4f& m, MinMaxAABB& box);
