#pragma once
// A cache of collision planes keyed by a quantised position and the dominant axis of a direction, used by
// particle collisions: a particle that hits near where an earlier one hit, travelling the same way, reuses
// the plane found then instead of casting again. The key is MurmurHash64A of the position's cell, with the
// direction's axis code in its low bits; cells are s wide in x and z and 4 s tall in y.

#include "Runtime/Core/Geometry/Plane.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <google/dense_hash_map>
#include <optional>

struct PlaneCacheRecord
{
    Plane plane;
    int value1 = 0;
    int value2 = 0;
};

class PlaneCache
{
  public:
    PlaneCache();

    // Inserts or overwrites the record of the cell and direction. cellSize in world units (greater than 0).
    void Store(const Vector3f& position, const Vector3f& direction, float cellSize, const Plane& plane, int value1,
               int value2);
    // The stored record of the cell and direction, or false.
    bool Find(const Vector3f& position, const Vector3f& direction, float cellSize, PlaneCacheRecord& record) const;

    // Records held.
    size_t GetCount() const;

    static uint64_t ComputeKey(const Vector3f& position, const Vector3f& direction, float cellSize);
    // The key of a cell given by its three integer coordinates, before the direction code is applied.
    static uint64_t ComputeCellKey(int32_t x, int32_t y, int32_t z);
    // +x 0, -x 1, +y 2, -y 3, +z 4, -z 5; x wins ties with y and z, y wins ties with z.
    static uint32_t DominantAxisCode(const Vector3f& direction);

  private:
    using Table = google::dense_hash_map<uint64_t, PlaneCacheRecord>;
    Table m_Table;
    // The table cannot hold its own empty and deleted keys, yet a real cell can hash to them (the all-zero
    // cell travelling +x gives the deleted key exactly). Records under those two keys live here instead.
    std::optional<PlaneCacheRecord> m_EmptyKeyRecord;
    std::optional<PlaneCacheRecord> m_DeletedKeyRecord;
    uint64_t m_EmptyKey;
    uint64_t m_DeletedKey;
};
