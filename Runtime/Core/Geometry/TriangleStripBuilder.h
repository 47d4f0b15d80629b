#pragma once
// Packs an indexed triangle list into one triangle strip.
//
// The faces are linked through their shared edges (TriangleAdjacency). Strips grow from the least-connected
// faces first, since those are the ones a greedy walk would otherwise strand. Through each start face three
// strips are tried, one per starting edge, each tracked forwards and then backwards; the longest wins. Its
// first triangle is made to keep the mesh's winding, and at the end all strips are joined into one with
// repeated indices (degenerate triangles). Runs on the calling thread; storage is under the label TempAlloc.
//
// A strip is a sequence of indices s; its triangle at position i is (s[i], s[i + 1], s[i + 2]) for even i
// and (s[i + 1], s[i], s[i + 2]) for odd i.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Geometry/ChunkedIntArray.h"
#include "Runtime/Core/Geometry/TriangleAdjacency.h"

#include <cstdint>
#include <optional>

// What TriangleStripBuilder::Compute produces; the pointers belong to the builder.
struct TriangleStripResult
{
    uint32_t stripCount = 0;
    const uint32_t* stripLengths = nullptr;
    const uint32_t* strips = nullptr; // all strips' indices, one after another
};

class TriangleStripBuilder
{
  public:
    TriangleStripBuilder() = default;
    TriangleStripBuilder(const TriangleStripBuilder&) = delete;
    TriangleStripBuilder& operator=(const TriangleStripBuilder&) = delete;

    // Three indices per face; the 16-bit array is used when given. False when the adjacency cannot be built
    // (no faces, or an edge shared by three or more faces).
    bool Init(uint32_t faceCount, const uint16_t* indices16, const uint32_t* indices32);

    // Builds the strips and joins them: on success the result holds one strip. False without an adjacency.
    bool Compute(TriangleStripResult& result);

  private:
    // Per-attempt buffers of ComputeBestStrip, made once per Compute.
    struct Attempt
    {
        core::vector<uint32_t, kMemTempAlloc> strip; // face count + 5 indices
        core::vector<uint32_t, kMemTempAlloc> faces; // face count + 2 faces
        core::vector<uint8_t, kMemTempAlloc> tags;   // a copy of the builder's tags
        uint32_t forwardLength = 0;
        uint32_t length = 0;
    };

    // Grows the best strip through a face into the strip arrays; answers the number of faces it took.
    uint32_t ComputeBestStrip(uint32_t face);
    // Walks from a face across its edges while the neighbours continue the strip; answers the number of
    // indices written to strip (faces are recorded in faces and tagged in tags).
    uint32_t TrackStrip(uint32_t face, uint32_t oldest, uint32_t middle, uint32_t parity, uint32_t* strip,
                        uint32_t* faces, uint8_t* tags) const;
    void ConnectAllStrips(TriangleStripResult& result);

    TriangleAdjacency m_Adjacency;
    core::vector<uint8_t, kMemTempAlloc> m_Tags; // face already in a strip
    uint32_t m_StripCount = 0;
    std::optional<ChunkedIntArray> m_StripLengths;
    std::optional<ChunkedIntArray> m_StripIndices;
    std::optional<ChunkedIntArray> m_SingleStrip; // the joined strip
    uint32_t m_TotalLength = 0;                   // of the joined strip
    Attempt m_Attempts[3];
};
