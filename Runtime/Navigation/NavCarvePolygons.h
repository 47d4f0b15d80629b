#pragma once
// The polygon operations of tile carving: an editable copy of a tile's ground polygons (CarvePolyMesh) and the
// operations that cut obstacle hulls out of it: clipping a polygon by a plane or a convex hull, subtracting the
// clipped part (a convex hole) as a fan of triangles, merging those back into convex polygons of at most six
// corners, snapping new vertices to a 0.01 grid and rebuilding the neighbour slots.
//
// Areas and winding are taken in the xz plane, y is carried along. All coordinates are relative to the tile
// centre, so that the 0.01 grid is fine enough near the tile and exact equality after snapping can stand for
// "the same point": two pieces share an edge only when its snapped end points are bit-for-bit equal.

#include "Runtime/Navigation/NavTileStore.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

using CarvePoint = std::array<float, 3>;

// A polygon given by its points, kept inline: carving makes and drops a few thousand of these per tile, and
// the heap would cost more than the geometry. A convex hexagon clipped by a full hull of 12 planes has at most
// 18 points; points beyond the capacity are dropped.
class CarvePoints
{
  public:
    static constexpr size_t kCapacity = kNavMaxPolyVerts + 12;

    CarvePoints() = default;
    CarvePoints(std::initializer_list<CarvePoint> points)
    {
        for (const CarvePoint& point : points)
            push_back(point);
    }

    size_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }
    void clear() { m_Count = 0; }
    void push_back(const CarvePoint& point)
    {
        if (m_Count < kCapacity)
            m_Points[m_Count++] = point;
    }
    CarvePoint& operator[](size_t i) { return m_Points[i]; }
    const CarvePoint& operator[](size_t i) const { return m_Points[i]; }
    CarvePoint* data() { return m_Points.data(); }
    const CarvePoint* data() const { return m_Points.data(); }
    CarvePoint* begin() { return m_Points.data(); }
    CarvePoint* end() { return m_Points.data() + m_Count; }
    const CarvePoint* begin() const { return m_Points.data(); }
    const CarvePoint* end() const { return m_Points.data() + m_Count; }

  private:
    std::array<CarvePoint, kCapacity> m_Points;
    size_t m_Count = 0;
};
// A convex volume: planes (nx, ny, nz, d); a point p is inside when n.p + d <= 0 for every plane.
using CarvePlane = std::array<float, 4>;
using CarveHull = std::vector<CarvePlane>;

// floor(100 t + 0.5) * 0.01, the integer part taken towards zero after the half is added (below zero after
// 0.99999994 is taken off), times 0.01 (a product: a division by 100 would round differently).
// Inline: carving snaps every vertex it loads, makes or looks up.
inline float CarveSnap(float t)
{
    const float u = 100.0f * t + 0.5f;
    // Below zero the step down is taken in double: in float, -1 - 0.99999994 rounds to -2 and would floor a
    // whole number one step too far (snap(-0.015) must stay -0.01).
    const float whole = u >= 0.0f ? std::trunc(u) : static_cast<float>(std::trunc(double{u} - 0.99999994));
    return whole * 0.01f;
}
inline CarvePoint CarveSnapPoint(const CarvePoint& p)
{
    return {CarveSnap(p[0]), CarveSnap(p[1]), CarveSnap(p[2])};
}

// A polygon of at least three points with a positive xz area (the winding every stored polygon has) that is
// not a sliver: A > 0 and A^2 > 9.999999e-9 * D, D the largest squared 3D distance from the first point.
bool IsValidCarvePolygon(const CarvePoint* points, int count);
inline bool IsValidCarvePolygon(const CarvePoints& points)
{
    return IsValidCarvePolygon(points.data(), static_cast<int>(points.size()));
}

// The part of the polygon where n.p + d <= 0.
CarvePoints ClipPolygonByPlane(const CarvePoints& points, const CarvePlane& plane);
// Clipped by each plane in turn; empty as soon as one leaves nothing.
CarvePoints ClipPolygonByHull(const CarvePoints& points, const CarveHull& planes);
void ClipPolygonByHull(const CarvePoints& points, const CarveHull& planes, CarvePoints& out);
// Triangles covering outer minus the convex hole lying inside it; the outer points must already be snapped,
// the hole's points come back snapped in the kept triangles.
std::vector<CarvePoints> SubtractConvexHole(const CarvePoints& outer, const CarvePoints& hole);
// The same into out (emptied first), so that a caller cutting many polygons keeps one vector.
void SubtractConvexHole(const CarvePoints& outer, const CarvePoints& hole, std::vector<CarvePoints>& out);
// The union of two convex polygons sharing an edge (opposite directions, exact equality), when it is convex and
// has at most six points; false otherwise.
bool MergePolygons(const CarvePoints& a, const CarvePoints& b, CarvePoints& merged);
// Merges pieces greedily: each piece absorbs the later ones it can, tried from the last.
void MergePieces(std::vector<CarvePoints>& pieces);

struct CarvePolygon
{
    uint16_t neis[kNavMaxPolyVerts];  // polygon index + 1, 0 for none; slot j for the edge j -> j + 1
    uint16_t verts[kNavMaxPolyVerts]; // indices into the mesh's vertices
    int32_t vertCount;                // at most 6
    int32_t carved;                   // 1 for polygons made by carving, 0 for those loaded from the tile
};

class CarvePolyMesh
{
  public:
    // Every vertex of the tile relative to centre and snapped (equal ones are not merged), and a record per
    // ground polygon (type 0) whose source is its index in the tile. False without a tile or header.
    bool LoadTile(const dtMeshTile* tile, const float* centre);
    // The index of the first vertex equal to the snapped point, else of the appended one.
    int AddVertex(const CarvePoint& point);
    // Appends the piece unless it is not a valid polygon, before or after its points are snapped.
    void AddPiece(const CarvePoints& points, int source, int carved);
    void RemovePolygon(int index);
    // Cuts the hulls out in order; true when a polygon was cut.
    bool CarveHulls(const std::vector<CarveHull>& hulls);
    void RemoveDegenerate();
    void BuildAdjacency();
    void Finish()
    {
        RemoveDegenerate();
        LinkEdges(false); // every polygon left is valid
    }

    CarvePoints PointsOf(int polygon) const;
    bool IsValidPolygon(int polygon) const;

    const std::vector<CarvePolygon>& Polygons() const { return m_Polygons; }
    const std::vector<CarvePoint>& Vertices() const { return m_Vertices; }
    const std::vector<int32_t>& Sources() const { return m_Sources; }

  private:
    // True when every corner of the polygon lies outside one plane of the hull (it cannot be cut).
    bool OutsideAPlane(int polygon, const CarveHull& hull) const;
    int FindVertex(const CarvePoint& point) const;
    void InsertVertexIndex(int index);
    void IndexVertices();
    // The adjacency, with or without skipping the polygons that are not valid.
    void LinkEdges(bool checkPolygons);

    struct EdgeOwner
    {
        uint16_t other;  // the edge's larger vertex index
        int32_t polygon; // its first owner
        int32_t slot;    // -1: already linked to its second owner
        int32_t next;    // the next edge of the same smaller vertex, -1 at the end
    };

    std::vector<CarvePolygon> m_Polygons;
    std::vector<CarvePoint> m_Vertices;
    std::vector<int32_t> m_Sources;      // per polygon, the index of the tile polygon it came from
    std::vector<int32_t> m_VertexLookup; // vertex indices by position hash, -1 empty; built on the first add
    std::vector<EdgeOwner> m_EdgeOwners; // the adjacency's edges with their first owners
    std::vector<int32_t> m_EdgeChains;   // per vertex its first edge (as the smaller vertex), -1 for none
};
