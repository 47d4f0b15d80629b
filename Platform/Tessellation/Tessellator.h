#pragma once
// The polygon tessellator as the engine calls it: the operations of libtess2 (a new tessellator, 2D
// contours added one by one, one tessellation into triangles, the output vertices and elements, deletion),
// served by the GLU tessellator of Mesa. GLU's triangles are merged, as libtess2 does, into convex polygons of
// at most polySize vertices (counter-clockwise) across their shared edges. Output vertices are the input and
// intersection points that the polygons use, each listed once, in the order the polygons first reach them;
// elements are polySize vertex indices per polygon, padded with TESS_UNDEF.
//
// Failure (a GLU error such as a coordinate out of range, or running out of memory) makes tessTesselate
// answer 0 and leaves no vertices and no elements, so a caller never sees half a result.

#include <cstddef>
#include <vector>

enum TessWindingRule : int
{
    TESS_WINDING_ODD = 0,
    TESS_WINDING_NONZERO = 1,
    TESS_WINDING_POSITIVE = 2,
    TESS_WINDING_NEGATIVE = 3,
    TESS_WINDING_ABS_GEQ_TWO = 4,
};

enum TessElementType : int
{
    TESS_POLYGONS = 0, // polySize vertex indices per element (polySize 3 to 8)
};

// An unused element slot (libtess2 pads polygons smaller than polySize with it).
constexpr int TESS_UNDEF = -1;

struct TESStesselator;

// A new, empty tessellator; null when it cannot be made.
TESStesselator* tessNewTess();
void tessDeleteTess(TESStesselator* tess);

// Adds one closed contour of count vertices, each `size` floats (2 or 3; z is ignored for 2D output), the
// next vertex `stride` bytes after the previous one. Contours with fewer than 3 vertices add no area.
void tessAddContour(TESStesselator* tess, int size, const void* pointer, int stride, int count);

// Tessellates every contour added so far. windingRule decides which areas are inside; elementType must be
// TESS_POLYGONS with polySize 3 (triangles) to 8; vertexSize 2 gives (x, y) output vertices, 3 gives (x, y, 0). normal
// is ignored: contours lie in the xy plane. Returns 1 on success, 0 on failure (no output then).
int tessTesselate(TESStesselator* tess, int windingRule, int elementType, int polySize, int vertexSize,
                  const float* normal);

int tessGetVertexCount(TESStesselator* tess);
// vertexSize floats per output vertex.
const float* tessGetVertices(TESStesselator* tess);
int tessGetElementCount(TESStesselator* tess);
// polySize indices per element.
const int* tessGetElements(TESStesselator* tess);
