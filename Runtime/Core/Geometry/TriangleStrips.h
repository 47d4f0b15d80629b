#pragma once
// Conversions between triangle strips and indexed triangle lists.
//
// A strip is a sequence of indices s; its triangle at position i is (s[i], s[i + 1], s[i + 2]) for even i
// and (s[i + 1], s[i], s[i + 2]) for odd i, so every triangle keeps the winding of the first. A triangle
// with two equal indices is degenerate: strips use them to join pieces, and unpacking drops them. A strip
// of fewer than three indices holds no triangle.

#include "Runtime/Core/Geometry/TriangleStripBuilder.h"

#include <cstdint>

// The number of positions i in 0 .. count - 3 whose three indices are pairwise different.
int CountTrianglesInStrip(const uint16_t* strip, int count);
int CountTrianglesInStrip32(const uint32_t* strip, int count);

// Write three indices per non-degenerate triangle of the strip, wound as above; the output needs room for
// 3 * CountTrianglesInStrip indices. Answer the number of triangles written.
int StripToTriangleList(const uint16_t* strip, int count, uint16_t* triangles);
int StripToTriangleList16To32(const uint16_t* strip, int count, uint32_t* triangles);
int StripToTriangleList32(const uint32_t* strip, int count, uint32_t* triangles);

// Grow a 32-bit index list (any vector of uint32_t) by the strip's triangles, after its existing indices.
template <class IndexList> void AppendStripTriangles16(const uint16_t* strip, int count, IndexList& indices)
{
    const size_t start = indices.size();
    indices.resize(start + 3 * size_t(CountTrianglesInStrip(strip, count)));
    StripToTriangleList16To32(strip, count, indices.data() + start);
}

template <class IndexList> void AppendStripTriangles32(const uint32_t* strip, int count, IndexList& indices)
{
    const size_t start = indices.size();
    indices.resize(start + 3 * size_t(CountTrianglesInStrip32(strip, count)));
    StripToTriangleList32(strip, count, indices.data() + start);
}

// Packs a 32-bit triangle list (three indices per triangle; a trailing partial triangle is ignored) into one
// strip. The output (any vector of uint32_t) is emptied first; false, with it empty, for an empty list or
// when the triangles cannot be linked (an edge shared by three or more triangles).
template <class IndexList> bool TriangleListToStrip(const uint32_t* indices, int count, IndexList& strip)
{
    strip.clear();
    if (count <= 0 || indices == nullptr)
        return false;
    TriangleStripBuilder builder;
    TriangleStripResult result;
    if (!builder.Init(static_cast<uint32_t>(count / 3), nullptr, indices) || !builder.Compute(result))
        return false;
    strip.assign(result.strips, result.strips + result.stripLengths[0]);
    return true;
}
