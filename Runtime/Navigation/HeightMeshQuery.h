#pragma once
// The height source a NavMesh asset installs when its tiles carry no usable detail meshes or when it lists
// terrains: it answers from the polygon's detail triangles and from the terrains' heightmaps, taking whichever
// surface lies nearer to the asked height (a bridge over a terrain answers the bridge on the bridge). It only
// reads and resolves the terrains through the thread-safe instance-ID lookup, because the crowd's steering
// jobs ask it from worker threads.

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Navigation/NavMeshQuery.h"

#include <cstddef>

// One terrain of a NavMesh asset: where it stands and its terrain data.
struct HeightmapData
{
    Vector3f position;
    PPtr<Object> terrainData;

    static const char* GetTypeString() { return "HeightmapData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The position is shown as a plain vector, not as a transform's position.
        transfer.Transfer(position, "position", 0x200000);
        transfer.Transfer(terrainData, "terrainData");
    }
};

class HeightMeshQuery : public dtHeightQuery
{
  public:
    // heightmaps (not owned, may be null) is the asset's list; verticalOffset is 1.05 x the tiles' climb, so the
    // question is asked from a little above the position.
    void Init(const HeightmapData* heightmaps, size_t heightmapCount, float verticalOffset);

    dtStatusWord getHeight(const dtMeshTile* tile, const dtPolygon* poly, const float* pos,
                           float* outHeight) const override
    {
        return GetHeight(tile, poly, pos, outHeight);
    }
    // Success with the nearer surface height, or failure 0x80000000 with the position's own y.
    dtStatusWord GetHeight(const dtMeshTile* tile, const dtPolygon* poly, const float* pos, float* outHeight) const;

  private:
    bool DetailHeight(const dtMeshTile* tile, const dtPolygon* poly, const float* query, float* outHeight) const;
    bool TerrainHeight(const float* query, float* outHeight) const;

    const HeightmapData* m_heightmaps = nullptr;
    size_t m_heightmapCount = 0;
    float m_verticalOffset = 0.0f;
};
