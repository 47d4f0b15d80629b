/*
 * Creates stores and tiles with small defaults, so that a test names just the values it cares
 * about, and gives direct access to the records in a tile block. The offset functions build on one
 * another in block order: header, vertices, polygons, links, detail meshes, detail vertices,
 * detail triangles, tree nodes, off-mesh connections. They read the counts from the block's own
 * header, so a test must take an offset before it damages a count that the offset depends on.
 */
#pragma once
// Shared by the navigation tests: a store of 4 x 4 unit tiles at the origin, and access to a block's records.

#include "Runtime/Navigation/NavMemory.h"
#include "Runtime/Navigation/NavTileStore.h"
#include "Tools/NavMeshFixtures/NavMeshFixtures.h"

#include <cstring>
#include <memory>
#include <vector>

// Lets unique_ptr release a store through destroyNavMesh, the counterpart of createNavMesh.
struct NavMeshDeleter
{
    void operator()(dtNavMesh* mesh) const { destroyNavMesh(mesh); }
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

inline dtNavMeshSetup TestNavSetup(int maxTiles = 16, int maxPolys = 64)
{
    dtNavMeshSetup setup{};
    setup.tileWidth = 4.0f;
    setup.tileDepth = 4.0f;
    setup.maxTiles = maxTiles;
    setup.maxPolys = maxPolys;
    return setup;
}

// Returns null when the store cannot be created or the setup is refused, for instance with more
// slots than the tile bits can name.
inline NavMeshPtr MakeTestNavMesh(int slots = 16, int maxTiles = 16, int maxPolys = 64)
{
    NavMeshPtr mesh(createNavMesh());
    if (mesh != nullptr && !dtStatusSucceeded(mesh->setup(TestNavSetup(maxTiles, maxPolys), slots)))
        mesh.reset();
    return mesh;
}

inline NavFixtureTile TestTile(int x, int z, int layer = 0)
{
    NavFixtureTile tile;
    tile.x = x;
    tile.z = z;
    tile.layer = layer;
    return tile;
}

// Adds a fixture tile owned by the store; its tile reference, 0 when the add fails.
inline dtPolyRef AddTile(dtNavMesh& mesh, const NavFixtureTile& tile, dtPolyRef lastRef = 0,
                         dtStatusWord* outStatus = nullptr)
{
    const std::vector<unsigned char> block = BuildNavFixtureTile(tile);
    // The store takes over this copy, because the vector releases its own memory on return.
    unsigned char* copy = CopyNavFixtureBlock(block);
    dtPolyRef ref = 0;
    const dtStatusWord status = mesh.insertTile(copy, static_cast<int>(block.size()), kNavTileOwnsData, lastRef, &ref);
    if (outStatus != nullptr)
        *outStatus = status;
    // After a failed insert the block still belongs to the caller, so it is freed here; after a
    // successful one the store owns it.
    if (!dtStatusSucceeded(status))
    {
        dtNavFree(copy);
        return 0;
    }
    return ref;
}

// A view into the vector's memory: writes change the block, and resizing the vector may leave the
// reference dangling.
inline dtTileHeader& HeaderOf(std::vector<unsigned char>& block)
{
    return *reinterpret_cast<dtTileHeader*>(block.data());
}

inline dtPolygon* PolysOf(std::vector<unsigned char>& block)
{
    // A vertex takes 12 bytes, so 9 vertices put the polygons 108 bytes after the header.
    return reinterpret_cast<dtPolygon*>(block.data() + sizeof(dtTileHeader) + HeaderOf(block).vertCount * 12);
}

// Byte offset of the detail meshes, bounding-volume nodes and off-mesh connections of a block.
inline size_t DetailMeshOffset(std::vector<unsigned char>& block)
{
    const dtTileHeader& h = HeaderOf(block);
    return sizeof(dtTileHeader) + h.vertCount * 12 + h.polyCount * sizeof(dtPolygon) + h.linkCapacity * 12;
}
inline size_t DetailTriOffset(std::vector<unsigned char>& block)
{
    const dtTileHeader& h = HeaderOf(block);
    return DetailMeshOffset(block) + h.detailMeshCount * 12 + h.detailVertCount * 12;
}
inline size_t TreeOffset(std::vector<unsigned char>& block)
{
    return DetailTriOffset(block) + HeaderOf(block).detailTriCount * 8;
}
inline size_t OffMeshOffset(std::vector<unsigned char>& block)
{
    return TreeOffset(block) + HeaderOf(block).bvNodeCount * 16;
}
