#pragma once
// Welding of vertices that share exactly the same position (optionally also a matching per-vertex record),
// for collision meshes: the positions are compacted to their distinct entries, a remap table gives every old
// vertex its new index, and the 16-bit index list is rewritten through it. One pass with an open hash table
// whose chains are threaded through one flat array of links, so nothing is allocated per vertex.
//
// Positions compare as floats (so +0 and -0 are equal, but they hash from their bit patterns and merge only
// when they land in the same bucket; a NaN coordinate never merges). Indices and remap entries are 16-bit,
// so at most 65,536 vertices can be welded.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

// An optional per-vertex record that must match too: floats within 1e-6 of each other, integers equal.
struct VertexWeldRecord
{
    float values[4];
    int32_t ints[4];
};
static_assert(sizeof(VertexWeldRecord) == 32, "four floats followed by four 32-bit integers");

constexpr size_t kMaxWeldVertexCount = 65536;

// Compacts positions (and records, when given) in place and writes remap[0 .. count); answers the distinct
// count. Needs count <= kMaxWeldVertexCount.
uint32_t WeldVertices(Vector3f* positions, VertexWeldRecord* records, uint32_t count, uint16_t* remap);

// True when at least one vertex was merged: positions and records shrink to the distinct entries and every
// index v becomes remap[v]. False when every vertex is distinct: nothing changes and remap is the identity.
// Also false, with nothing changed, for inputs it cannot weld: more than 65,536 positions (remap left empty)
// or a non-empty record array whose size differs from the positions' (remap the identity).
template <class Positions, class Records, class Indices, class Remap>
bool RemoveDuplicateVertices(Positions& positions, Records& records, Indices& indices, Remap& remap)
{
    const size_t count = positions.size();
    remap.clear();
    if (count > kMaxWeldVertexCount)
        return false;
    remap.resize(count);
    if (!records.empty() && records.size() != count)
    {
        for (size_t i = 0; i < count; ++i)
            remap[i] = static_cast<uint16_t>(i);
        return false;
    }

    const uint32_t distinct = WeldVertices(positions.data(), records.empty() ? nullptr : records.data(),
                                           static_cast<uint32_t>(count), remap.data());
    if (distinct == count)
        return false;

    positions.resize(distinct);
    if (!records.empty())
        records.resize(distinct);
    for (auto& index : indices)
    {
        // An index past the old vertices cannot be mapped; it is left as it was.
        if (index < count)
            index = remap[index];
    }
    return true;
}

template <class Positions, class Indices, class Remap>
bool RemoveDuplicatePositions(Positions& positions, Indices& indices, Remap& remap)
{
    core::vector<VertexWeldRecord, kMemDynamicArray> noRecords;
    return RemoveDuplicateVertices(positions, noRecords, indices, remap);
}
