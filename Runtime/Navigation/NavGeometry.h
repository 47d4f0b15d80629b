#pragma once
// Geometry helpers of the navigation core. Points are 3 x f32 with y up; "2D" means x and z with y ignored.
// Polygons are arrays of points (count at most 6); edge j runs from vertex j to vertex j + 1, the last back
// to vertex 0. Arithmetic is f32 as written (no contraction), so results are reproducible bit for bit. The
// tests the path search makes for every polygon it reaches are inline.

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The point of triangle abc nearest to p (3D).
void closestPointOnTriangle(float* out, const float* p, const float* a, const float* b, const float* c);
// True and the height of the triangle's plane under p when p lies over the triangle (2D), up to 1e-4 of the
// barycentric weights outside it; otherwise false and the height is not written.
inline bool heightOnTriangle(const float* p, const float* a, const float* b, const float* c, float* outHeight)
{
    const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float v[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    const float d11 = e1[0] * e1[0] + e1[2] * e1[2];
    const float d12 = e1[0] * e2[0] + e1[2] * e2[2];
    const float d22 = e2[0] * e2[0] + e2[2] * e2[2];
    const float d1v = e1[0] * v[0] + e1[2] * v[2];
    const float d2v = e2[0] * v[0] + e2[2] * v[2];
    const float inverse = 1.0f / (d22 * d11 - d12 * d12);
    const float u = (d22 * d1v - d12 * d2v) * inverse;
    const float w = (d11 * d2v - d12 * d1v) * inverse;
    // The tolerance lets points on a shared edge hit one of the two triangles despite rounding; 1.0001f is
    // the float 0x3F800347.
    constexpr float kEpsilon = 1e-4f;
    if (u >= -kEpsilon && w >= -kEpsilon && (u + w) <= 1.0001f)
    {
        *outHeight = a[1] + u * e1[1] + w * e2[1];
        return true;
    }
    return false;
}
// Squared 2D distance from p to segment s-e; outT the parameter of the nearest point (0 for s == e).
inline float pointSegmentDistanceSq2D(const float* p, const float* s, const float* e, float* outT)
{
    const float sx = e[0] - s[0];
    const float sz = e[2] - s[2];
    float dx = p[0] - s[0];
    float dz = p[2] - s[2];
    const float d = sx * sx + sz * sz;
    float t = 0.0f;
    if (d != 0.0f)
    {
        t = (sx * dx + sz * dz) / d;
        if (t < 0.0f)
            t = 0.0f;
        else if (t > 1.0f)
            t = 1.0f;
    }
    dx = s[0] + t * sx - p[0];
    dz = s[2] + t * sz - p[2];
    *outT = t;
    return dx * dx + dz * dz;
}
// Inside or on the border of a convex polygon.
bool pointInConvexPoly2D(const float* p, const float* verts, int count);
// pointPolyEdgeDistances2D one edge after the other, for any count.
inline bool pointPolyEdgeDistances2DOneByOne(const float* p, const float* verts, int count, float* outDistances,
                                             float* outParameters)
{
    bool inside = false;
    for (int i = 0, j = count - 1; i < count; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        if ((p[2] < vj[2]) != (p[2] < vi[2]) && p[0] < vi[0] + (p[2] - vi[2]) * (vj[0] - vi[0]) / (vj[2] - vi[2]))
            inside = !inside;
        outDistances[j] = pointSegmentDistanceSq2D(p, vj, vi, &outParameters[j]);
    }
    return inside;
}
#if defined(__SSE2__)
// pointPolyEdgeDistances2D for one to four vertices given as four points (those past the count repeat vertex
// 0): edge e in lane e, each lane with the operations of the scalar steps in their order (a comparison that
// picks a value stands for each branch). All four lanes are stored (out4Distances and out4Parameters hold four
// floats); those past the count are not to be read.
inline bool pointPolyEdgeDistances2DAllLanes(const float* p, const float* const* corners, int count,
                                             float* out4Distances, float* out4Parameters)
{
    // Vertex 4 is vertex 0 again, the end of the last edge.
    const auto at = [&](int v, int axis) { return corners[v & 3][axis]; };
    const __m128 sx0 = _mm_setr_ps(at(0, 0), at(1, 0), at(2, 0), at(3, 0));
    const __m128 sz0 = _mm_setr_ps(at(0, 2), at(1, 2), at(2, 2), at(3, 2));
    const __m128 ex0 = _mm_setr_ps(at(1, 0), at(2, 0), at(3, 0), at(4, 0));
    const __m128 ez0 = _mm_setr_ps(at(1, 2), at(2, 2), at(3, 2), at(4, 2));
    const __m128 px = _mm_set1_ps(p[0]), pz = _mm_set1_ps(p[2]);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    // pointSegmentDistanceSq2D(p, vertex e, vertex e + 1).
    const __m128 sx = _mm_sub_ps(ex0, sx0), sz = _mm_sub_ps(ez0, sz0);
    const __m128 d = _mm_add_ps(_mm_mul_ps(sx, sx), _mm_mul_ps(sz, sz));
    __m128 t = _mm_div_ps(_mm_add_ps(_mm_mul_ps(sx, _mm_sub_ps(px, sx0)), _mm_mul_ps(sz, _mm_sub_ps(pz, sz0))), d);
    t = _mm_andnot_ps(_mm_cmpeq_ps(d, zero), t);
    t = _mm_andnot_ps(_mm_cmplt_ps(t, zero), t);
    const __m128 above = _mm_cmpgt_ps(t, one);
    t = _mm_or_ps(_mm_and_ps(above, one), _mm_andnot_ps(above, t));
    const __m128 dx = _mm_sub_ps(_mm_add_ps(sx0, _mm_mul_ps(t, sx)), px);
    const __m128 dz = _mm_sub_ps(_mm_add_ps(sz0, _mm_mul_ps(t, sz)), pz);
    _mm_storeu_ps(out4Distances, _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz)));
    _mm_storeu_ps(out4Parameters, t);
    // The crossing test with vi the edge's end and vj its start.
    const __m128 straddles = _mm_xor_ps(_mm_cmplt_ps(pz, sz0), _mm_cmplt_ps(pz, ez0));
    const __m128 crossX =
        _mm_add_ps(ex0, _mm_div_ps(_mm_mul_ps(_mm_sub_ps(pz, ez0), _mm_sub_ps(sx0, ex0)), _mm_sub_ps(sz0, ez0)));
    const int crossings = _mm_movemask_ps(_mm_and_ps(straddles, _mm_cmplt_ps(px, crossX))) & ((1 << count) - 1);
    return (__builtin_popcount(static_cast<unsigned>(crossings)) & 1) != 0;
}
// The same, storing only the count's lanes.
inline bool pointPolyEdgeDistances2DLanes(const float* p, const float* const* corners, int count, float* outDistances,
                                          float* outParameters)
{
    float distances[4], parameters[4];
    const bool inside = pointPolyEdgeDistances2DAllLanes(p, corners, count, distances, parameters);
    for (int e = 0; e < count; ++e)
    {
        outDistances[e] = distances[e];
        outParameters[e] = parameters[e];
    }
    return inside;
}
#endif
// True when p lies inside (crossing test); per edge the squared distance and the parameter.
inline bool pointPolyEdgeDistances2D(const float* p, const float* verts, int count, float* outDistances,
                                     float* outParameters)
{
#if defined(__SSE2__)
    if (count >= 1 && count <= 4)
    {
        const float* const corners[4] = {verts, &verts[(1 < count ? 1 : 0) * 3], &verts[(2 < count ? 2 : 0) * 3],
                                         &verts[(3 < count ? 3 : 0) * 3]};
        return pointPolyEdgeDistances2DLanes(p, corners, count, outDistances, outParameters);
    }
#endif
    return pointPolyEdgeDistances2DOneByOne(p, verts, count, outDistances, outParameters);
}
// True when segment start-end meets the convex polygon; the segment parameters where it enters and leaves and
// the edges it crosses there (-1 when it starts or ends inside). The outputs are written in every case.
bool clipSegmentByConvexPoly2D(const float* start, const float* end, const float* verts, int count, float* outTMin,
                               float* outTMax, int* outEntryEdge, int* outExitEdge);
// True when two convex polygons overlap by more than 1e-4; touching along an edge is no overlap.
bool convexPolysOverlap2D(const float* polyA, int countA, const float* polyB, int countB);
// The range of the dot products of the vertices with the 2D axis (x, z).
void projectPolyOnAxis2D(const float* axis, const float* verts, int count, float* outMin, float* outMax);
