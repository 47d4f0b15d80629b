/*
 * Turns a position and direction into one 64-bit key and files a plane record under it. Store and
 * Find both go through ComputeKey, so a lookup has to pass the cellSize that was used to store.
 * The hash table reserves two key values for its own bookkeeping, and both methods divert those to
 * side records before touching the table. Records stay until they are overwritten or the cache is
 * destroyed.
 */
#include "Runtime/Core/Utilities/PlaneCache.h"

#include "Runtime/Core/Utilities/MurmurHash.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace
{
constexpr uint64_t kPlaneCacheSeed = (0xdeadbeefull << 32) | 409413374ull;

// floor(value) as a 32-bit cell coordinate. Out-of-range values saturate and NaN maps to cell 0, where a plain
// conversion would be undefined.
int32_t CellCoordinate(float value)
{
    // Floor, not truncation, keeps cells equally wide across zero: -0.5 falls in cell -1, not in
    // cell 0.
    const float cell = std::floor(value);
    if (std::isnan(cell))
        return 0;
    // The limit is 2^31, which a float holds exactly, as it cannot hold INT32_MAX; -2^31 fits an
    // int32_t and so passes the test below.
    if (cell >= 2147483648.0f)
        return INT32_MAX;
    if (cell < -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(cell);
}
} // namespace

uint64_t PlaneCache::ComputeCellKey(int32_t x, int32_t y, int32_t z)
{
    const int32_t cell[3] = {x, y, z};
    return ComputeMurmurHash64(cell, sizeof(cell), kPlaneCacheSeed);
}

uint32_t PlaneCache::DominantAxisCode(const Vector3f& direction)
{
    const float ax = std::fabs(direction.x);
    const float ay = std::fabs(direction.y);
    const float az = std::fabs(direction.z);
    // A zero direction passes this test with x not above 0 and gets code 1.
    if (ax >= ay && ax >= az)
        return direction.x > 0.0f ? 0u : 1u;
    if (ay >= az)
        return direction.y > 0.0f ? 2u : 3u;
    return direction.z > 0.0f ? 4u : 5u;
}

uint64_t PlaneCache::ComputeKey(const Vector3f& position, const Vector3f& direction, float cellSize)
{
    // With cellSize 2, position (5, 5, -1) lies in cell (2, 0, -1): 2.5, 0.625 and -0.5 floored.
    const int32_t x = CellCoordinate(position.x / cellSize);
    const int32_t y = CellCoordinate(position.y / (4.0f * cellSize));
    const int32_t z = CellCoordinate(position.z / cellSize);
    return ComputeCellKey(x, y, z) ^ static_cast<uint64_t>(DominantAxisCode(direction));
}

PlaneCache::PlaneCache()
    : m_EmptyKey(ComputeCellKey(0x7fffffff, 0x7fffffff, 0x7fffffff)), m_DeletedKey(ComputeCellKey(0, 0, 0))
{
    // dense_hash_map needs its empty key before the first insertion, and the two keys must differ.
    m_Table.set_empty_key(m_EmptyKey);
    m_Table.set_deleted_key(m_DeletedKey);
}

void PlaneCache::Store(const Vector3f& position, const Vector3f& direction, float cellSize, const Plane& plane,
                       int value1, int value2)
{
    PlaneCacheRecord record;
    record.plane = plane;
    record.value1 = value1;
    record.value2 = value2;
    const uint64_t key = ComputeKey(position, direction, cellSize);
    // A position that saturates to INT32_MAX on all three axes, travelling mainly along +x, gives
    // exactly this key.
    if (key == m_EmptyKey)
        m_EmptyKeyRecord = record;
    else if (key == m_DeletedKey)
        m_DeletedKeyRecord = record;
    else
        m_Table[key] = record;
}

bool PlaneCache::Find(const Vector3f& position, const Vector3f& direction, float cellSize,
                      PlaneCacheRecord& record) const
{
    const uint64_t key = ComputeKey(position, direction, cellSize);
    const std::optional<PlaneCacheRecord>* side = nullptr;
    if (key == m_EmptyKey)
        side = &m_EmptyKeyRecord;
    else if (key == m_DeletedKey)
        side = &m_DeletedKeyRecord;
    if (side)
    {
        // A miss leaves the caller's record unchanged.
        if (!side->has_value())
            return false;
        record = **side;
        return true;
    }
    const Table::const_iterator found = m_Table.find(key);
    if (found == m_Table.end())
        return false;
    record = found->second;
    return true;
}

size_t PlaneCache::GetCount() const
{
    return m_Table.size() + (m_EmptyKeyRecord ? 1 : 0) + (m_DeletedKeyRecord ? 1 : 0);
}
