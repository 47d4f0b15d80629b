#include "Runtime/Core/Geometry/TriangleAdjacency.h"

#include "Runtime/Core/Geometry/RadixSorter.h"

#include <algorithm>

bool TriangleAdjacency::Init(uint32_t faceCount, const uint16_t* indices16, const uint32_t* indices32)
{
    m_Faces.clear();
    // A link keeps the face index in 30 bits.
    if (faceCount == 0 || faceCount > kFaceMask || (indices16 == nullptr && indices32 == nullptr))
        return false;

    m_Faces.resize(faceCount);
    m_EdgeSmall.clear();
    m_EdgeLarge.clear();
    m_EdgeFace.clear();
    m_EdgeSmall.reserve(size_t(faceCount) * 3);
    m_EdgeLarge.reserve(size_t(faceCount) * 3);
    m_EdgeFace.reserve(size_t(faceCount) * 3);
    for (uint32_t face = 0; face < faceCount; ++face)
    {
        const size_t base = size_t(face) * 3;
        if (indices16 != nullptr)
            AddTriangle(face, indices16[base], indices16[base + 1], indices16[base + 2]);
        else
            AddTriangle(face, indices32[base], indices32[base + 1], indices32[base + 2]);
    }

    const bool built = CreateDatabase();
    m_EdgeSmall = {};
    m_EdgeLarge = {};
    m_EdgeFace = {};
    if (!built)
        m_Faces.clear();
    return built;
}

void TriangleAdjacency::AddEdge(uint32_t ref0, uint32_t ref1, uint32_t face)
{
    m_EdgeSmall.push_back(std::min(ref0, ref1));
    m_EdgeLarge.push_back(std::max(ref0, ref1));
    m_EdgeFace.push_back(face);
}

void TriangleAdjacency::AddTriangle(uint32_t face, uint32_t a, uint32_t b, uint32_t c)
{
    AdjacentTriangle& t = m_Faces[face];
    t.ref[0] = a;
    t.ref[1] = b;
    t.ref[2] = c;
    t.link[0] = t.link[1] = t.link[2] = kOpenEdge;
    AddEdge(a, b, face);
    AddEdge(a, c, face);
    AddEdge(b, c, face);
}

bool TriangleAdjacency::CreateDatabase()
{
    const uint32_t edgeCount = static_cast<uint32_t>(m_EdgeFace.size());
    // Least significant key first: the result is ordered by larger reference, then smaller, then face.
    RadixSorter sorter;
    sorter.Sort(m_EdgeFace.data(), edgeCount, true);
    sorter.Sort(m_EdgeSmall.data(), edgeCount, true);
    sorter.Sort(m_EdgeLarge.data(), edgeCount, true);
    const uint32_t* ranks = sorter.GetRanks();

    uint32_t runFaces[2] = {0, 0};
    uint32_t runLength = 0;
    uint32_t runSmall = m_EdgeSmall[ranks[0]];
    uint32_t runLarge = m_EdgeLarge[ranks[0]];
    for (uint32_t k = 0; k < edgeCount; ++k)
    {
        const uint32_t e = ranks[k];
        const uint32_t small = m_EdgeSmall[e];
        const uint32_t large = m_EdgeLarge[e];
        if (small == runSmall && large == runLarge)
        {
            // Each edge may join at most two faces.
            if (runLength == 2)
                return false;
            runFaces[runLength++] = m_EdgeFace[e];
        }
        else
        {
            if (runLength == 2 && !UpdateLink(runFaces[0], runFaces[1], runSmall, runLarge))
                return false;
            runLength = 0;
            runFaces[runLength++] = m_EdgeFace[e];
            runSmall = small;
            runLarge = large;
        }
    }
    if (runLength == 2 && !UpdateLink(runFaces[0], runFaces[1], runSmall, runLarge))
        return false;
    return true;
}

bool TriangleAdjacency::UpdateLink(uint32_t face0, uint32_t face1, uint32_t ref0, uint32_t ref1)
{
    const uint32_t edge0 = FindEdge(face0, ref0, ref1);
    const uint32_t edge1 = FindEdge(face1, ref0, ref1);
    if (edge0 == kNoEdge || edge1 == kNoEdge)
        return false;
    m_Faces[face0].link[edge0] = face1 | (edge1 << 30);
    m_Faces[face1].link[edge1] = face0 | (edge0 << 30);
    return true;
}

uint32_t TriangleAdjacency::FindEdge(uint32_t face, uint32_t v0, uint32_t v1) const
{
    const uint32_t* r = m_Faces[face].ref;
    if ((r[0] == v0 && r[1] == v1) || (r[0] == v1 && r[1] == v0))
        return 0;
    if ((r[0] == v0 && r[2] == v1) || (r[0] == v1 && r[2] == v0))
        return 1;
    if ((r[1] == v0 && r[2] == v1) || (r[1] == v1 && r[2] == v0))
        return 2;
    return kNoEdge;
}

uint32_t TriangleAdjacency::OppositeVertex(uint32_t face, uint32_t v0, uint32_t v1) const
{
    switch (FindEdge(face, v0, v1))
    {
    case 0:
        return m_Faces[face].ref[2];
    case 1:
        return m_Faces[face].ref[1];
    case 2:
        return m_Faces[face].ref[0];
    default:
        return kNoVertex;
    }
}

bool TriangleAdjacency::FindDirectedEdge(uint32_t face, uint32_t from, uint32_t to) const
{
    const uint32_t* r = m_Faces[face].ref;
    return (r[0] == from && r[1] == to) || (r[2] == from && r[0] == to) || (r[1] == from && r[2] == to);
}
