#pragma once
// Tile carving: cuts obstacle boxes, grown by the agent size the tile was built for (its header's radius
// sideways, its agent height downwards), out of a tile's ground polygons and puts the result into the store as
// a new stored tile under the tile's own reference, so that its slot and salt stay and its neighbours link to it
// again. The carving registry (NavMeshCarving.h) restores the tile from the asset's tile set first; carving
// always starts from the baked polygons.

#include "Runtime/Navigation/NavCarvePolygons.h"
#include "Runtime/Navigation/NavTileStore.h"

#include <cstdint>

// One carving obstacle as the registry hands it over: its local-to-world matrix (16 floats, column-major: the
// scaled axes X, Y, Z, then the translation), half-extents in its own space and world bounds (min, max).
struct CarveObstacleShape
{
    float matrix[16];
    float halfExtents[3];
    float boundsMin[3];
    float boundsMax[3];
};

// Up to 12 planes: six faces, then two for each world axis no box axis lies within 10 degrees of. Relative to
// the tile centre. False (no hull) when an axis of the matrix has a squared length below 1e-8.
bool BuildCarveHull(const CarveObstacleShape& shape, const float* centre, float agentRadius, float agentHeight,
                    CarveHull& out);

enum class CarveTileResult
{
    Unchanged, // nothing to cut, or the new block could not be allocated: the tile is as it was
    Replaced,  // the carved tile took the old one's place
    Removed,   // the old tile was taken out and the carved one refused: the slot is empty
};

// Cuts the obstacles (in the registry's sorted order) out of the tile.
CarveTileResult CarveTile(const dtMeshTile* tile, dtNavMesh& store, int count, const CarveObstacleShape* obstacles);

// A stored tile of the mesh's polygons (absolute positions around centre) and the old tile's off-mesh
// connections, from dtNavAlloc; null (size 0) when it cannot be allocated.
unsigned char* WriteCarvedTile(const CarvePolyMesh& mesh, const dtMeshTile& oldTile, const float* centre, int* outSize);
