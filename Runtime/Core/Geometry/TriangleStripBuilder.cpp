#include "Runtime/Core/Geometry/TriangleStripBuilder.h"

#include "Runtime/Core/Geometry/RadixSorter.h"

#include <algorithm>

bool TriangleStripBuilder::Init(uint32_t faceCount, const uint16_t* indices16, const uint32_t* indices32)
{
    return m_Adjacency.Init(faceCount, indices16, indices32);
}

bool TriangleStripBuilder::Compute(TriangleStripResult& result)
{
    result = TriangleStripResult();
    if (!m_Adjacency.IsValid())
        return false;

    const uint32_t faceCount = m_Adjacency.GetFaceCount();
    m_StripLengths.emplace();
    m_StripIndices.emplace();
    m_StripCount = 0;
    m_Tags.assign(faceCount, 0);
    for (Attempt& attempt : m_Attempts)
    {
        attempt.strip.assign(size_t(faceCount) + 5, 0);
        attempt.faces.assign(size_t(faceCount) + 2, 0);
    }

    // Least-connected faces first; the sort is stable, so equal counts keep ascending face order.
    core::vector<uint32_t, kMemTempAlloc> connectivity(faceCount, 0);
    for (uint32_t face = 0; face < faceCount; ++face)
    {
        const AdjacentTriangle& t = m_Adjacency.GetFace(face);
        for (uint32_t link : t.link)
        {
            if (link != TriangleAdjacency::kOpenEdge)
                ++connectivity[face];
        }
    }
    RadixSorter sorter;
    sorter.Sort(connectivity.data(), faceCount, true);
    const uint32_t* order = sorter.GetRanks();

    uint32_t taken = 0;
    uint32_t position = 0;
    while (taken < faceCount)
    {
        while (position < faceCount && m_Tags[order[position]] != 0)
            ++position;
        // Every face is tagged once it is in a strip, so this only guards against a miscount.
        if (position == faceCount)
            break;
        taken += ComputeBestStrip(order[position]);
        ++m_StripCount;
    }

    m_Tags = {};
    for (Attempt& attempt : m_Attempts)
    {
        attempt.strip = {};
        attempt.faces = {};
        attempt.tags = {};
    }

    result.stripCount = m_StripCount;
    result.stripLengths = m_StripLengths->Collapse();
    result.strips = m_StripIndices->Collapse();
    ConnectAllStrips(result);
    return true;
}

uint32_t TriangleStripBuilder::ComputeBestStrip(uint32_t face)
{
    const uint32_t* r = m_Adjacency.GetFace(face).ref;
    // The three starting edges in the face's own winding: A->B, C->A, B->C.
    const uint32_t oldest[3] = {r[0], r[2], r[1]};
    const uint32_t middle[3] = {r[1], r[0], r[2]};

    int best = 0;
    for (int j = 0; j < 3; ++j)
    {
        Attempt& attempt = m_Attempts[j];
        attempt.tags = m_Tags;
        uint32_t* strip = attempt.strip.data();
        uint32_t* faces = attempt.faces.data();

        const uint32_t forward = TrackStrip(face, oldest[j], middle[j], 0, strip, faces, attempt.tags.data());
        // Turn the strip around so the start face is last, then extend it from the start face's other side.
        std::reverse(strip, strip + forward);
        std::reverse(faces, faces + (forward - 2));
        const uint32_t backward = TrackStrip(face, strip[forward - 3], strip[forward - 2], 1, strip + forward - 3,
                                             faces + forward - 3, attempt.tags.data());
        attempt.forwardLength = forward;
        attempt.length = forward + backward - 3;
        if (attempt.length > m_Attempts[best].length)
            best = j;
    }

    Attempt& winner = m_Attempts[best];
    uint32_t length = winner.length;
    const uint32_t facesTaken = length - 2;
    for (uint32_t k = 0; k < facesTaken; ++k)
        m_Tags[winner.faces[k]] = 1;

    // The start face was walked against its winding by the backward pass and sits at position
    // forwardLength - 3; when that position is even the whole strip is wound the wrong way round.
    uint32_t* strip = winner.strip.data();
    const uint32_t forward = winner.forwardLength;
    if ((forward & 1) != 0)
    {
        if (length == 3 || length == 4)
            std::swap(strip[1], strip[2]);
        else
        {
            std::reverse(strip, strip + length);
            // Reversing an even-length strip also moves every triangle to a position of the other parity:
            // one repeated index in front restores it.
            if (((length - forward) & 1) != 0)
            {
                for (uint32_t k = length; k > 0; --k)
                    strip[k] = strip[k - 1];
                ++length;
            }
        }
    }

    for (uint32_t k = 0; k < length; ++k)
        m_StripIndices->Store(strip[k]);
    m_StripLengths->Store(length);
    return facesTaken;
}

uint32_t TriangleStripBuilder::TrackStrip(uint32_t face, uint32_t oldest, uint32_t middle, uint32_t parity,
                                          uint32_t* strip, uint32_t* faces, uint8_t* tags) const
{
    uint32_t length = 2;
    uint32_t faceCount = 0;
    strip[0] = oldest;
    strip[1] = middle;
    for (;;)
    {
        const uint32_t newest = m_Adjacency.OppositeVertex(face, oldest, middle);
        strip[length++] = newest;
        faces[faceCount++] = face;
        tags[face] = 1;

        const uint32_t edge = m_Adjacency.FindEdge(face, middle, newest);
        if (edge == TriangleAdjacency::kNoEdge)
            break;
        const uint32_t link = m_Adjacency.GetFace(face).link[edge];
        if (link == TriangleAdjacency::kOpenEdge)
            break;
        const uint32_t neighbour = link & TriangleAdjacency::kFaceMask;
        if (tags[neighbour] != 0)
            break;
        // The neighbour continues the strip only when it is wound consistently with this face.
        const bool continues = parity == 0 ? m_Adjacency.FindDirectedEdge(neighbour, newest, middle)
                                           : m_Adjacency.FindDirectedEdge(neighbour, middle, newest);
        if (!continues)
            break;
        oldest = middle;
        middle = newest;
        parity ^= 1;
        face = neighbour;
    }
    return length;
}

void TriangleStripBuilder::ConnectAllStrips(TriangleStripResult& result)
{
    m_SingleStrip.emplace();
    m_TotalLength = 0;
    const uint32_t* indices = result.strips;
    uint32_t previousLast = 0;
    for (uint32_t s = 0; s < result.stripCount; ++s)
    {
        const uint32_t* strip = indices;
        uint32_t length = result.stripLengths[s];
        indices += length;
        const uint32_t last = strip[length - 1];
        if (s > 0)
        {
            // Two repeated indices bridge the strips with degenerate triangles; a third keeps the next strip
            // on an even position so its winding survives, unless its first index can be dropped instead.
            const uint32_t first = strip[0];
            m_SingleStrip->Store(previousLast);
            m_SingleStrip->Store(first);
            m_TotalLength += 2;
            if ((m_TotalLength & 1) != 0)
            {
                if (strip[1] == first)
                {
                    ++strip;
                    --length;
                }
                else
                {
                    m_SingleStrip->Store(first);
                    m_TotalLength += 1;
                }
            }
        }
        for (uint32_t k = 0; k < length; ++k)
            m_SingleStrip->Store(strip[k]);
        m_TotalLength += length;
        previousLast = last;
    }

    m_StripLengths.emplace();
    m_StripLengths->Store(m_TotalLength);
    result.stripCount = 1;
    result.stripLengths = m_StripLengths->Collapse();
    result.strips = m_SingleStrip->Collapse();
}
