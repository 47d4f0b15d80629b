/*
 * Answers nearest-point, containment, clipping and overlap questions on raw float arrays, keeping
 * no state between calls. Containment and clipping share one winding rule: a point is inside when
 * its side value is zero or more for each edge, so a polygon wound the other way rejects its own
 * interior. The polygon loops that walk edges let j trail i and start at the last vertex, which
 * brings in the closing edge.
 */
#include "Runtime/Navigation/NavGeometry.h"

#include <cmath>

namespace
{
inline void vsub(float* out, const float* a, const float* b)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}
inline float vdot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline float vdot2D(const float* a, const float* b)
{
    return a[0] * b[0] + a[2] * b[2];
}
// out = a + d * s
inline void vmad(float* out, const float* a, const float* d, float s)
{
    out[0] = a[0] + d[0] * s;
    out[1] = a[1] + d[1] * s;
    out[2] = a[2] + d[2] * s;
}
inline void vcopy(float* out, const float* a)
{
    out[0] = a[0];
    out[1] = a[1];
    out[2] = a[2];
}
} // namespace

// Tries the corner and edge regions before the face and returns at the first that holds p. Later
// tests reuse the dot products of earlier ones, so the order matters.
void closestPointOnTriangle(float* out, const float* p, const float* a, const float* b, const float* c)
{
    float ab[3], ac[3], ap[3];
    vsub(ab, b, a);
    vsub(ac, c, a);
    vsub(ap, p, a);
    const float d1 = vdot(ab, ap);
    const float d2 = vdot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
    {
        vcopy(out, a);
        return;
    }
    float bp[3];
    vsub(bp, p, b);
    const float d3 = vdot(ab, bp);
    const float d4 = vdot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
    {
        vcopy(out, b);
        return;
    }
    // vc, vb and va are the unscaled barycentric weights of c, b and a; a weight at or below zero
    // puts p on or beyond the opposite edge.
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
    {
        // d1 - d3 is the squared length of ab, so v is the fraction of the way to b: 3 and -1 give
        // 0.75.
        const float v = d1 / (d1 - d3);
        vmad(out, a, ab, v);
        return;
    }
    float cp[3];
    vsub(cp, p, c);
    const float d5 = vdot(ab, cp);
    const float d6 = vdot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
    {
        vcopy(out, c);
        return;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
    {
        const float w = d2 / (d2 - d6);
        vmad(out, a, ac, w);
        return;
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    {
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        float bc[3];
        vsub(bc, c, b);
        vmad(out, b, bc, w);
        return;
    }
    const float denom = 1.0f / (va + vb + vc);
    const float v = vb * denom;
    const float w = vc * denom;
    out[0] = a[0] + ab[0] * v + ac[0] * w;
    out[1] = a[1] + ab[1] * v + ac[1] * w;
    out[2] = a[2] + ab[2] * v + ac[2] * w;
}

bool pointInConvexPoly2D(const float* p, const float* verts, int count)
{
    for (int i = 0, j = count - 1; i < count; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        // For an edge running towards +z this rejects a smaller x than the edge's. Equality
        // passes, which keeps the border inside.
        if ((p[0] - vj[0]) * (vi[2] - vj[2]) < (p[2] - vj[2]) * (vi[0] - vj[0]))
            return false;
    }
    return true;
}

// Narrows the range 0 to 1 edge by edge. After a false return the outputs hold the range reached
// so far, not a usable crossing.
bool clipSegmentByConvexPoly2D(const float* start, const float* end, const float* verts, int count, float* outTMin,
                               float* outTMax, int* outEntryEdge, int* outExitEdge)
{
    constexpr float kParallel = 1e-8f;
    *outTMin = 0.0f;
    *outTMax = 1.0f;
    *outEntryEdge = -1;
    *outExitEdge = -1;
    float dir[3];
    vsub(dir, end, start);
    for (int i = 0, j = count - 1; i < count; j = i++)
    {
        float edge[3], diff[3];
        vsub(edge, &verts[i * 3], &verts[j * 3]);
        vsub(diff, start, &verts[j * 3]);
        // The numerator is the start's side value, negative outside; the denominator tells how
        // fast that value falls along the segment.
        const float numerator = edge[2] * diff[0] - edge[0] * diff[2];
        const float denominator = dir[2] * edge[0] - dir[0] * edge[2];
        if (std::fabs(denominator) < kParallel)
        {
            if (numerator < 0.0f)
                return false;
            continue;
        }
        // With an edge at x = 0, an interior towards +x and a segment from x = -5 to 15, t is 0.25
        // and the negative denominator marks an entry.
        const float t = numerator / denominator;
        if (denominator < 0.0f)
        {
            if (t > *outTMin)
            {
                *outTMin = t;
                *outEntryEdge = j;
                if (*outTMin > *outTMax)
                    return false;
            }
        }
        else
        {
            if (t < *outTMax)
            {
                *outTMax = t;
                *outExitEdge = j;
                if (*outTMax < *outTMin)
                    return false;
            }
        }
    }
    return true;
}

// Starts from vertex 0, so count must be at least 1.
void projectPolyOnAxis2D(const float* axis, const float* verts, int count, float* outMin, float* outMax)
{
    float lowest = vdot2D(axis, &verts[0]);
    float highest = lowest;
    for (int i = 1; i < count; ++i)
    {
        const float d = vdot2D(axis, &verts[i * 3]);
        if (d < lowest)
            lowest = d;
        if (d > highest)
            highest = d;
    }
    *outMin = lowest;
    *outMax = highest;
}

// Separating axis test: one edge normal of either polygon on which the two ranges stay apart
// proves there is no overlap.
bool convexPolysOverlap2D(const float* polyA, int countA, const float* polyB, int countB)
{
    constexpr float kEpsilon = 1e-4f;
    const float* polys[2] = {polyA, polyB};
    const int counts[2] = {countA, countB};
    for (int which = 0; which < 2; ++which)
    {
        const float* poly = polys[which];
        const int count = counts[which];
        for (int i = 0, j = count - 1; i < count; j = i++)
        {
            const float* va = &poly[j * 3];
            const float* vb = &poly[i * 3];
            const float axis[3] = {vb[2] - va[2], 0.0f, -(vb[0] - va[0])};
            float aMin, aMax, bMin, bMax;
            projectPolyOnAxis2D(axis, polyA, countA, &aMin, &aMax);
            projectPolyOnAxis2D(axis, polyB, countB, &bMin, &bMax);
            if (bMax < aMin + kEpsilon || bMin > aMax - kEpsilon)
                return false;
        }
    }
    return true;
}
