#pragma once
// Outlines of the opaque areas of an RGBA32 pixel block, as polygons on the grid of pixel corners.
//
//   SpriteOutlineTracer::Trace   alpha threshold -> optional mask growth -> corner grid -> one traced border
//                                per region (solids "+", and holes "-" on request) -> straight runs reduced
//                                to their ends and pushed outwards -> simplification (OutlineSimplify.cpp)
//                                -> every vertex rounded to whole corner coordinates.
//   GetCleanPath / Tessellate    read the finished outlines: a path without its near-collinear vertices, or
//                                every path triangulated into one welded triangle list.
//
// Coordinates are corner units of the block: the corner (x, y) is the corner of pixel (x, y) with the smallest
// coordinates, x grows along a row and y with the row index. Solid outlines run counter-clockwise (positive
// signed area with y up), holes clockwise. Everything runs on the calling thread; nothing is global.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

#include <cstdint>

// A bit per grid point, bit x + y * width, in 32-bit words, least significant bit first. Points outside the
// grid are never set: tests answer false, toggles and clears do nothing.
class CornerGrid
{
  public:
    CornerGrid() = default;
    CornerGrid(int32_t width, int32_t height);

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    bool Test(int32_t x, int32_t y) const;
    void Set(int32_t x, int32_t y);
    void Toggle(int32_t x, int32_t y);
    void Clear(int32_t x, int32_t y);
    // The first set point in bit order (row by row, x fastest); false when none is set.
    bool FindFirstSet(int32_t& x, int32_t& y) const;

  private:
    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    size_t BitIndex(int32_t x, int32_t y) const;

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    core::vector<uint32_t, kMemSprites> m_Bits;
};

struct OutlineVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float nx = 0.0f; // unit normal, (0, 0) when degenerate; away from the solid on a solid outline
    float ny = 0.0f;
    int32_t sign = 0;             // +1 a notch, -1 a corner (set by the simplifier)
    float accumulatedCost = 0.0f; // costs of removed neighbours charged to this vertex
    float cost = 0.0f;            // removal cost; -1 marks a vertex that may not be removed
    float t = 0.0f;               // how far the neighbours move along their normals when this corner goes
};

using OutlineVertexList = core::vector<OutlineVertex, kMemSprites>;

// Path signs: the characters '+' (a solid region) and '-' (a hole).
constexpr int32_t kOutlineSolid = '+';
constexpr int32_t kOutlineHole = '-';

// Simplification strategies (the tracer's mode): area decimation, or (any other value) span subdivision.
constexpr int kOutlineAreaDecimation = 1;
constexpr int kOutlineSpanSubdivision = 0;

class OutlinePath
{
  public:
    OutlinePath() = default;
    // A path from traced corner points: straight runs reduced to their ends and pushed outwards by pushOut,
    // its bounds, and the result kept as the base list that simplification restarts from.
    OutlinePath(const core::vector<Vector2f, kMemSprites>& corners, int32_t width, int32_t height, int32_t sign,
                float area, float pushOut);

    // Replaces the working vertices with the base list cut down to base count * (1 - tolerance) vertices
    // (tolerance clamped to [0, 1]) by the strategy of the mode. Area decimation never moves the outline into
    // the solid and clips solid outlines back to their bounds.
    void Simplify(float tolerance, int mode);

    // --- Steps, each on the working list (indices are cyclic) ------------------------------------------------
    void ComputeNormal(int index);
    void ComputeSign(int index);
    void ComputeNotchCost(int index);
    void ComputeCornerCost(int index);
    int PickCheapestVertex() const;
    bool RemoveCheapestVertex();
    bool SegmentCrossesOutline(const Vector2f& a, const Vector2f& b) const;
    void ClipToBounds();

    OutlineVertexList& GetVertices() { return m_Vertices; }
    const OutlineVertexList& GetVertices() const { return m_Vertices; }
    const OutlineVertexList& GetBaseVertices() const { return m_BaseVertices; }
    core::vector<int32_t, kMemSprites>& GetDirtyIndices() { return m_Dirty; }
    int32_t GetSign() const { return m_Sign; }
    float GetArea() const { return m_Area; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    float GetMinX() const { return m_MinX; }
    float GetMinY() const { return m_MinY; }
    float GetMaxX() const { return m_MaxX; }
    float GetMaxY() const { return m_MaxY; }

    // Sets the working (and base) list directly, with bounds as given; for tests of the single steps.
    void SetForTesting(const OutlineVertexList& vertices, int32_t sign, float minX, float minY, float maxX, float maxY);

  private:
    // The reduced vertex list of traced corner points (at least 3), normals computed, pushed out.
    void ReduceStraightRuns(const core::vector<Vector2f, kMemSprites>& corners, float pushOut);
    void ComputeBounds();
    void DecimateByArea(int target);
    void SubdivideSpans(int target);
    OutlineVertex& At(int index);
    const OutlineVertex& At(int index) const;

    OutlineVertexList m_Vertices;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Sign = kOutlineSolid;
    float m_Area = 0.0f;
    float m_MinX = 0.0f;
    float m_MinY = 0.0f;
    float m_MaxX = 0.0f;
    float m_MaxY = 0.0f;
    OutlineVertexList m_BaseVertices;
    core::vector<int32_t, kMemSprites> m_Dirty;
};

// Distance from p to the segment a-b, the projection clamped to the segment's ends.
float OutlinePointSegmentDistance(const OutlineVertex& p, const OutlineVertex& a, const OutlineVertex& b);

// Removes near-collinear vertices (within 1e-4 of the segment joining their neighbours): front to back,
// then the first vertex, then the last, each only while at least 3 remain.
void CleanupNearCollinear(OutlineVertexList& vertices);

class SpriteOutlineTracer
{
  public:
    // pixels: width x height RGBA32 texels, rows one after another, alpha in the fourth byte.
    // tolerance: share of vertices to remove, 0 to 1, or negative to choose automatically (which also drops
    // holes smaller than a quarter of the block). A pixel is solid when its alpha is above alphaThreshold.
    // extrude: mask growth in pixels (city-block distance), 0 for none. pushOut: how far the reduced outline
    // moves outwards (1 for sprites). mode: kOutlineAreaDecimation or span subdivision.
    // A block with a non-positive size, or no pixels, gives no path.
    void Trace(const uint8_t* pixels, int32_t width, int32_t height, float tolerance, uint32_t alphaThreshold,
               bool keepHoles, int extrude, float pushOut, int mode);

    int GetPathCount() const { return static_cast<int>(m_Paths.size()); }
    const OutlinePath& GetPath(int index) const { return m_Paths[static_cast<size_t>(index)]; }

    // A copy of the path's working vertices passed through CleanupNearCollinear.
    OutlineVertexList GetCleanPath(int index) const;
    // Every cleaned path as a contour, tessellated with the non-zero rule into triangles; corners welded by
    // position (1e-5) and rounded to whole coordinates. A failed tessellation gives no triangles.
    void Tessellate(core::vector<Vector2f, kMemSprites>& points, core::vector<int32_t, kMemSprites>& indices) const;
    // The union of all paths' bounds; false when there is no path.
    bool GetBounds(Rectf& bounds) const;

    // The steps of Trace, exposed for tests.
    static void BuildCornerGrid(const uint8_t* solid, int32_t width, int32_t height, CornerGrid& grid);
    static void DilateMask(uint8_t* solid, int32_t width, int32_t height, int extrude);

  private:
    // Traces the border starting at the first set point of the working grid into corners; false when no
    // point is left. sign and signedArea describe the traced border.
    bool TraceNextPath(core::vector<Vector2f, kMemSprites>& corners, int32_t& sign, float& signedArea);
    bool FindNextCorner(int32_t currentX, int32_t currentY, int32_t previousX, int32_t previousY, int32_t& nextX,
                        int32_t& nextY) const;
    void XorPathInterior(const core::vector<Vector2f, kMemSprites>& corners);
    float ComputeAutoTolerance(float netArea) const;

    core::vector<OutlinePath, kMemSprites> m_Paths;
    CornerGrid m_Untouched;
    CornerGrid m_Working;
};
