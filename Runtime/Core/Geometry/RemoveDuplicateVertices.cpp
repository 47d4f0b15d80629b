/*
 * Each vertex is hashed by the bits of its position and looked up among the vertices kept so far;
 * a match gives its remap entry, otherwise the vertex is appended to the front part of the same
 * arrays. The bucket heads and links hold compacted indices, which lets the lookup read the arrays
 * being compacted.
 */
#include "Runtime/Core/Geometry/RemoveDuplicateVertices.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr uint32_t kEndOfChain = 0xFFFFFFFFu;
constexpr float kRecordFloatTolerance = 1e-6f;

uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

uint32_t HashPosition(const Vector3f& p, uint32_t bucketMask)
{
    // Unsigned arithmetic: the same bits as the wrapping signed sum.
    uint32_t h = (FloatBits(p.x) + 11u * FloatBits(p.y) - 17u * FloatBits(p.z)) & 0x7FFFFFFFu;
    h = (h ^ (h >> 12) ^ (h >> 22)) & bucketMask;
    return h;
}

bool RecordsMatch(const VertexWeldRecord& a, const VertexWeldRecord& b)
{
    for (int i = 0; i < 4; ++i)
    {
        // Written as a negated less-than so that a NaN difference counts as a mismatch.
        if (!(std::fabs(a.values[i] - b.values[i]) < kRecordFloatTolerance))
            return false;
    }
    for (int i = 0; i < 4; ++i)
    {
        if (a.ints[i] != b.ints[i])
            return false;
    }
    return true;
}

uint32_t BucketCountFor(uint32_t count)
{
    // The smallest power of two not below count, so that buckets - 1 is a usable bit mask: count 5
    // gives 8 buckets and mask 7.
    uint32_t buckets = 1;
    while (buckets < count)
        buckets <<= 1;
    return buckets;
}
} // namespace

uint32_t WeldVertices(Vector3f* positions, VertexWeldRecord* records, uint32_t count, uint16_t* remap)
{
    if (count == 0)
        return 0;

    // One allocation: the bucket heads, then one chain link per compacted vertex.
    const uint32_t buckets = BucketCountFor(count);
    uint32_t* table = static_cast<uint32_t*>(
        AllocateWithLabel((size_t(buckets) + count) * sizeof(uint32_t), kMemTempAlloc, 16, "", 0));
    uint32_t* heads = table;
    uint32_t* links = table + buckets;
    for (uint32_t b = 0; b < buckets; ++b)
        heads[b] = kEndOfChain;

    uint32_t distinct = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const Vector3f p = positions[i];
        const uint32_t bucket = HashPosition(p, buckets - 1);

        uint32_t match = kEndOfChain;
        for (uint32_t k = heads[bucket]; k != kEndOfChain; k = links[k])
        {
            const Vector3f& q = positions[k];
            if (q.x == p.x && q.y == p.y && q.z == p.z && (records == nullptr || RecordsMatch(records[k], records[i])))
            {
                match = k;
                break;
            }
        }

        if (match != kEndOfChain)
        {
            remap[i] = static_cast<uint16_t>(match);
            continue;
        }
        remap[i] = static_cast<uint16_t>(distinct);
        // distinct never exceeds i, so this overwrites only entries the loop has already read.
        positions[distinct] = p;
        if (records != nullptr)
            records[distinct] = records[i];
        // The old head must be saved as the link before the head is replaced, or the rest of the
        // chain would be lost.
        links[distinct] = heads[bucket];
        heads[bucket] = distinct;
        ++distinct;
    }

    FreeWithLabel(table, kMemTempAlloc);
    return distinct;
}
