#pragma once
// NavMeshCarving: the navigation manager's registry of carving obstacles. Each frame it asks every obstacle
// whether it moved, turned or was scaled past its threshold; for those that did it keeps the box they left as a
// dirty region and takes a new snapshot of their shape. Then every tile that a carving box or a dirty region
// touches is restored from the asset's tile set, and the boxes that overlap it are cut out again (tile carving,
// NavTileCarving.h), so carving never compounds: a tile is always cut from its baked state.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Navigation/NavTileCarving.h"

class NavMeshObstacle;
class dtNavMesh;

class NavMeshCarving
{
  public:
    struct Record
    {
        CarveObstacleShape shape;  // at the last snapshot; zero until the first one
        NavMeshObstacle* obstacle; // not owned; the obstacle removes itself before it goes
    };
    struct Region
    {
        float boundsMin[3];
        float boundsMax[3];
    };

    void AddObstacle(NavMeshObstacle& obstacle, int& outIndex);
    // Marks the area the obstacle covered for restoring and drops its record; the index becomes -1.
    void RemoveObstacle(int& inOutIndex);
    // Re-cuts what changed; true when at least one tile was restored (tiles changed).
    bool Update();

    // Restores and re-cuts every tile a record or a dirty region overlaps, then forgets the regions; answers the
    // number of tiles restored. Without a tile set nothing is restored.
    int RebuildTiles(dtNavMesh& store, const unsigned char* tileSet, int tileSetSize);

    const dynamic_array<Record>& Records() const { return m_Records; }
    const dynamic_array<Region>& DirtyRegions() const { return m_DirtyRegions; }

  private:
    static void TakeSnapshot(Record& record);

    dynamic_array<Record> m_Records;
    dynamic_array<Region> m_DirtyRegions;
};
