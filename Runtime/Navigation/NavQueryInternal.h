#pragma once
// What only the navigation core's own files (the query and the crowd) share: small vector steps in f32 as
// written and the gathering of a polygon's vertices.

#include "Runtime/Navigation/NavTileStore.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace navquery
{
constexpr dtStatusWord kInvalidRef = kStatusFailure | kStatusInvalidParam;

inline void Copy(float* out, const float* v)
{
    out[0] = v[0];
    out[1] = v[1];
    out[2] = v[2];
}
inline void Lerp(float* out, const float* a, const float* b, float t)
{
    out[0] = a[0] + (b[0] - a[0]) * t;
    out[1] = a[1] + (b[1] - a[1]) * t;
    out[2] = a[2] + (b[2] - a[2]) * t;
}
inline float DistanceSq(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return dx * dx + dy * dy + dz * dz;
}
inline float Distance(const float* a, const float* b)
{
#if defined(__SSE2__)
    // The same correctly rounded root as std::sqrt, without its error-number branch.
    return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set1_ps(DistanceSq(a, b))));
#else
    return std::sqrt(DistanceSq(a, b));
#endif
}
inline float DistanceSq2D(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    return dx * dx + dz * dz;
}
// Two points closer than 1/16384 in 3D are one point for the corner path.
inline bool SamePoint(const float* a, const float* b)
{
    return DistanceSq(a, b) < 3.7252903e-9f;
}
inline const float* TileVertex(const dtMeshTile* tile, int index)
{
    return &tile->verts[index * 3];
}
// The polygon's vertices into out (kNavMaxPolyVerts * 3 floats); the count.
inline int PolyVerts(const dtMeshTile* tile, const dtPolygon* poly, float* out)
{
    const int count = poly->vertCount;
    for (int i = 0; i < count; ++i)
        Copy(&out[i * 3], TileVertex(tile, poly->verts[i]));
    return count;
}
// Bitwise equal x and z: every test of a ground height at the two points reads the same inputs.
inline bool SameGroundPosition(const float* a, const float* b)
{
    uint32_t bits[4];
    std::memcpy(&bits[0], &a[0], 4);
    std::memcpy(&bits[1], &b[0], 4);
    std::memcpy(&bits[2], &a[2], 4);
    std::memcpy(&bits[3], &b[2], 4);
    return ((bits[0] ^ bits[1]) | (bits[2] ^ bits[3])) == 0;
}
} // namespace navquery
