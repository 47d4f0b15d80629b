#pragma once
// Edge adjacency of an indexed triangle list, for the strip builder. Every face keeps its three vertex
// references A, B, C in index-list order and one link per edge: kOpenEdge, or the neighbour's face index in
// the low 30 bits with the number of the shared edge within the neighbour in the top two bits. Edge numbers
// within a face: 0 is A-B, 1 is A-C, 2 is B-C.
//
// An edge may join at most two faces; a third face on one edge fails the build. Storage is under the label
// TempAlloc.

#include "Runtime/Core/Containers/CoreContainers.h"

#include <cstdint>

struct AdjacentTriangle
{
    uint32_t ref[3];  // A, B, C
    uint32_t link[3]; // per edge number
};

class TriangleAdjacency
{
  public:
    static constexpr uint32_t kOpenEdge = 0xFFFFFFFFu;
    static constexpr uint32_t kFaceMask = 0x3FFFFFFFu;
    static constexpr uint32_t kNoEdge = 0xFFFFFFFFu;
    static constexpr uint32_t kNoVertex = 0xFFFFFFFFu;

    // Three references per face from indices16 when given, else from indices32. False (and no adjacency)
    // when there are no faces or no indices, more faces than a link can name, or an edge with three faces.
    bool Init(uint32_t faceCount, const uint16_t* indices16, const uint32_t* indices32);

    bool IsValid() const { return !m_Faces.empty(); }
    uint32_t GetFaceCount() const { return static_cast<uint32_t>(m_Faces.size()); }
    const AdjacentTriangle& GetFace(uint32_t face) const { return m_Faces[face]; }

    // The edge number (0 A-B, 1 A-C, 2 B-C) holding v0 and v1 in either order, or kNoEdge.
    uint32_t FindEdge(uint32_t face, uint32_t v0, uint32_t v1) const;
    // The face's vertex opposite the edge (v0, v1), or kNoVertex when the face has no such edge.
    uint32_t OppositeVertex(uint32_t face, uint32_t v0, uint32_t v1) const;
    // True when the face's winding A->B->C->A runs from `from` to `to` along one of its edges.
    bool FindDirectedEdge(uint32_t face, uint32_t from, uint32_t to) const;

  private:
    void AddTriangle(uint32_t face, uint32_t a, uint32_t b, uint32_t c);
    bool CreateDatabase();
    bool UpdateLink(uint32_t face0, uint32_t face1, uint32_t ref0, uint32_t ref1);
    void AddEdge(uint32_t ref0, uint32_t ref1, uint32_t face);

    core::vector<AdjacentTriangle, kMemTempAlloc> m_Faces;
    // The edge table, only while building: (smaller reference, larger reference, face), three per face.
    core::vector<uint32_t, kMemTempAlloc> m_EdgeSmall;
    core::vector<uint32_t, kMemTempAlloc> m_EdgeLarge;
    core::vector<uint32_t, kMemTempAlloc> m_EdgeFace;
};
