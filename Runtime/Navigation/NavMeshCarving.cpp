/*
 * Keeps a record for each added obstacle and re-cuts the navigation tiles their boxes touch.
 * Adding hands out the record's array position, and removal moves the last record into the gap, so
 * the indices held by obstacles must follow the array. Removal and re-snapshotting both queue the
 * old bounds as a dirty region; Update then passes on to RebuildTiles, which clears the queue.
 * While no mesh is available Update returns early and the queue waits for a later call.
 */
#include "Runtime/Navigation/NavMeshCarving.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavTileStore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Centre distance below the sum of the extents on every axis: boxes that only touch do not overlap.
bool CarveBoxesOverlap(const float* aMin, const float* aMax, const float* bMin, const float* bMax)
{
    // Boxes spanning 0..2 and 2..4 on an axis have centres 1 and 3 and a reach of 2, so they do
    // not overlap. The negated less-than also makes a NaN bound count as no overlap.
    for (int k = 0; k < 3; ++k)
    {
        const float distance = std::fabs((aMin[k] + aMax[k]) * 0.5f - (bMin[k] + bMax[k]) * 0.5f);
        const float reach = (aMax[k] - aMin[k]) * 0.5f + (bMax[k] - bMin[k]) * 0.5f;
        if (!(distance < reach))
            return false;
    }
    return true;
}

// Used only for comparing sizes, so no square root is taken: half extents 1, 2, 2 give 9. The
// matrix's scale is not included.
float CarveSquaredExtent(const CarveObstacleShape& shape)
{
    const float* e = shape.halfExtents;
    return e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
}

// Left to right, then front to back, bottom to top, and the larger of two boxes at one place first: carving
// the same set of boxes in one order whatever the registry's order gives the same polygons.
bool CarvesBefore(const CarveObstacleShape& a, const CarveObstacleShape& b)
{
    if (a.matrix[12] != b.matrix[12])
        return a.matrix[12] < b.matrix[12];
    if (a.matrix[14] != b.matrix[14])
        return a.matrix[14] < b.matrix[14];
    if (a.matrix[13] != b.matrix[13])
        return a.matrix[13] < b.matrix[13];
    // Boxes that tie here too are equivalent, and the stable sort in RebuildTiles leaves them in
    // record order.
    return CarveSquaredExtent(a) > CarveSquaredExtent(b);
}
} // namespace

void NavMeshCarving::AddObstacle(NavMeshObstacle& obstacle, int& outIndex)
{
    Record record;
    // RemoveObstacle and Update read these bounds even before a first snapshot, so they must not
    // stay uninitialised.
    std::memset(&record.shape, 0, sizeof(record.shape));
    record.obstacle = &obstacle;
    outIndex = static_cast<int>(m_Records.size());
    m_Records.push_back(record);
}

void NavMeshCarving::RemoveObstacle(int& inOutIndex)
{
    const int index = inOutIndex;
    inOutIndex = -1;
    if (index < 0 || index >= static_cast<int>(m_Records.size()))
        return;
    const CarveObstacleShape& shape = m_Records[index].shape;
    Region region;
    std::memcpy(region.boundsMin, shape.boundsMin, sizeof(region.boundsMin));
    std::memcpy(region.boundsMax, shape.boundsMax, sizeof(region.boundsMax));
    m_DirtyRegions.push_back(region);
    const int last = static_cast<int>(m_Records.size()) - 1;
    // With records A, B, C and index 0, C is copied to slot 0, its obstacle is told 0, and the
    // array shrinks to two. Without that write C would go on using index 2, which no longer
    // exists.
    if (index != last)
    {
        m_Records[index] = m_Records[last];
        m_Records[index].obstacle->CarveIndex() = index;
    }
    m_Records.resize(static_cast<size_t>(last));
}

void NavMeshCarving::TakeSnapshot(Record& record)
{
    NavMeshObstacle& obstacle = *record.obstacle;
    CarveObstacleShape& shape = record.shape;
    GameObject* gameObject = obstacle.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    const Matrix4x4f matrix = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f();
    std::memcpy(shape.matrix, matrix.m_Data, sizeof(shape.matrix));
    const Vector3f e = obstacle.CarveHalfExtents();
    shape.halfExtents[0] = e.x;
    shape.halfExtents[1] = e.y;
    shape.halfExtents[2] = e.z;
    obstacle.TakeCarveSnapshot(e);
    Vector3f low(0.0f, 0.0f, 0.0f);
    Vector3f high(0.0f, 0.0f, 0.0f);
    // The bits of corner pick the signs: 5 is binary 101, so +x, -y, +z. Corner 0 seeds low and
    // high, as the zeros above would otherwise stretch the box to the world origin.
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3f local((corner & 1) != 0 ? e.x : -e.x, (corner & 2) != 0 ? e.y : -e.y,
                             (corner & 4) != 0 ? e.z : -e.z);
        const Vector3f world = matrix.MultiplyPoint3(local);
        low = corner == 0 ? world
                          : Vector3f(std::min(low.x, world.x), std::min(low.y, world.y), std::min(low.z, world.z));
        high = corner == 0 ? world
                           : Vector3f(std::max(high.x, world.x), std::max(high.y, world.y), std::max(high.z, world.z));
    }
    shape.boundsMin[0] = low.x;
    shape.boundsMin[1] = low.y;
    shape.boundsMin[2] = low.z;
    shape.boundsMax[0] = high.x;
    shape.boundsMax[1] = high.y;
    shape.boundsMax[2] = high.z;
}

bool NavMeshCarving::Update()
{
    NavMeshSettings* settings = GetNavMeshSettings();
    NavMesh* asset = settings != nullptr ? settings->m_NavMesh.Resolve() : nullptr;
    dtNavMesh* store = asset != nullptr ? asset->GetNavMesh() : nullptr;
    if (store == nullptr)
        return false;
    bool changed = false;
    for (size_t i = 0; i < m_Records.size(); ++i)
    {
        Record& record = m_Records[i];
        if (!record.obstacle->NeedsRecarve())
            continue;
        // The old bounds must be saved before TakeSnapshot overwrites them, or tiles the box has
        // left would keep its hole.
        Region left;
        std::memcpy(left.boundsMin, record.shape.boundsMin, sizeof(left.boundsMin));
        std::memcpy(left.boundsMax, record.shape.boundsMax, sizeof(left.boundsMax));
        m_DirtyRegions.push_back(left);
        TakeSnapshot(record);
        changed = true;
    }
    // A removed obstacle has no record left to set changed, so its queued region alone must be
    // enough to go on.
    if (!changed && m_DirtyRegions.empty())
        return false;
    const dynamic_array<uint8_t>& set = asset->GetMeshData();
    return RebuildTiles(*store, set.data(), static_cast<int>(set.size())) > 0;
}

int NavMeshCarving::RebuildTiles(dtNavMesh& store, const unsigned char* tileSet, int tileSetSize)
{
    int restored = 0;
    std::vector<CarveObstacleShape> overlapping;
    // Every slot, not only the first tileCount(): a slot left empty would otherwise hide the highest tiles.
    for (int slot = 0; slot < store.slotCount(); ++slot)
    {
        const dtMeshTile* tile = store.tileByIndex(slot);
        if (tile == nullptr || tile->header == nullptr)
            continue;
        const dtTileHeader& header = *tile->header;
        const float r = header.radius;
        // The tile's box grows by the radius sideways and upwards but not downwards: with radius
        // 0.5, an x range of 0..10 is tested as -0.5..10.5, so an obstacle just outside the tile
        // still counts.
        const float testMin[3] = {header.boundsMin[0] - r, header.boundsMin[1], header.boundsMin[2] - r};
        const float testMax[3] = {header.boundsMax[0] + r, header.boundsMax[1] + r, header.boundsMax[2] + r};
        overlapping.clear();
        for (size_t i = 0; i < m_Records.size(); ++i)
        {
            const CarveObstacleShape& shape = m_Records[i].shape;
            if (CarveBoxesOverlap(shape.boundsMin, shape.boundsMax, testMin, testMax))
                overlapping.push_back(shape);
        }
        std::stable_sort(overlapping.begin(), overlapping.end(), CarvesBefore);
        // A tile under any box is rebuilt even if that box did not move; dirty regions decide only
        // for tiles that no box overlaps now, which are restored and left uncut.
        bool dirty = !overlapping.empty();
        for (size_t i = 0; i < m_DirtyRegions.size() && !dirty; ++i)
            dirty = CarveBoxesOverlap(m_DirtyRegions[i].boundsMin, m_DirtyRegions[i].boundsMax, testMin, testMax);
        if (!dirty)
            continue;
        // Copied out because header refers into the tile that the reload replaces; the fresh tile
        // is looked up by these coordinates.
        const int x = header.x;
        const int z = header.z;
        const int layer = header.layer;
        // Counted even when the set cannot give the tile back: the old tile is gone either way, and the agents on
        // it must be placed again.
        ++restored;
        if (dtStatusFailed(store.reloadTileFromSet(tileSet, tileSetSize, slot)) || overlapping.empty())
            continue;
        const dtMeshTile* baked = store.tileAt(x, z, layer);
        const int count = static_cast<int>(overlapping.size());
        // A carved tile the store refuses (too many polygons for the reference bits) would leave a hole in the
        // mesh: the baked tile goes back instead, uncarved until the next re-cut.
        if (CarveTile(baked, store, count, overlapping.data()) == CarveTileResult::Removed)
            store.reloadTileFromSet(tileSet, tileSetSize, slot);
    }
    m_DirtyRegions.clear();
    return restored;
}
