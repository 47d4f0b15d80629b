#pragma once
// What the tile fuzz target does with one input, shared with the tests that keep the inputs it found. The
// first byte picks the reader and how the rest is used:
//   0: the rest is a tile block, added to a store beside two fixture tiles (one on each of its sides 0 and 2);
//   1: the rest is a tile set, loaded and then reloaded entry by entry;
//   2: a sound fixture tile (with a tree, detail meshes and off-mesh connections), then pairs of input bytes
//      (offset, value) written into it, then added as in 0;
//   3: a sound fixture tile set, patched the same way, then read as in 1.
// Every store that takes a tile is then searched, linked to run-time connections and emptied again.

#include "Runtime/Navigation/NavTileStore.h"
#include "Tools/NavMeshFixtures/NavMeshFixtures.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace NavTileFuzz
{
inline NavFixtureTile RichTile(int x, int z)
{
    NavFixtureTile tile;
    tile.x = x;
    tile.z = z;
    tile.bvTree = true;
    tile.triangles = (x & 1) != 0;
    tile.heightAt = [](float px, float pz) { return 0.05f * px - 0.03f * pz; };
    NavFixtureOffMeshLink inside;
    inside.start[0] = 0.5f + 4.0f * x, inside.start[2] = 0.5f + 4.0f * z;
    inside.end[0] = 3.5f + 4.0f * x, inside.end[2] = 3.5f + 4.0f * z;
    NavFixtureOffMeshLink across = inside;
    across.end[0] = 4.5f + 4.0f * x;
    across.side = 0;
    across.bidirectional = false;
    tile.offMeshLinks = {inside, across};
    return tile;
}

inline void Patch(std::vector<unsigned char>& bytes, const uint8_t* data, size_t size)
{
    if (bytes.empty())
        return;
    // Offsets in two bytes reach every field of the small fixtures.
    for (size_t i = 0; i + 2 < size; i += 3)
    {
        const size_t offset = (static_cast<size_t>(data[i]) | static_cast<size_t>(data[i + 1]) << 8) % bytes.size();
        bytes[offset] = data[i + 2];
    }
}

inline dtNavMeshSetup FuzzSetup()
{
    dtNavMeshSetup setup{};
    setup.tileWidth = 4.0f;
    setup.tileDepth = 4.0f;
    setup.maxTiles = 16;
    setup.maxPolys = 256;
    return setup;
}

// Reads everything the store holds: each tile's links, searches over and beside it, run-time connections
// on it, the stored connections' end points.
inline void Exercise(dtNavMesh& mesh)
{
    (void)DescribeNavMesh(mesh);
    std::vector<dtPolyRef> added;
    for (int slot = 0; slot < mesh.slotCount(); ++slot)
    {
        const dtMeshTile* tile = mesh.tileByIndex(slot);
        if (tile->header == nullptr)
            continue;
        const dtTileHeader& header = *tile->header;
        const float centre[3] = {(header.boundsMin[0] + header.boundsMax[0]) * 0.5f, header.boundsMin[1],
                                 (header.boundsMin[2] + header.boundsMax[2]) * 0.5f};
        const float extents[3] = {1.5f, 2.0f, 1.5f};
        float nearest[3];
        (void)mesh.findNearestPolyInTile(tile, centre, extents, nearest);
        const float beside[3] = {centre[0] + 9.0f, centre[1], centre[2] - 7.0f};
        (void)mesh.findNearestPolyInTile(tile, beside, extents, nearest);
        const float end[3] = {centre[0] + 1.0f, centre[1], centre[2] + 1.0f};
        const float across[3] = {header.boundsMax[0] + 0.5f, centre[1], centre[2]};
        added.push_back(mesh.addRuntimeOffMeshLink(centre, end, 1, true, 3));
        added.push_back(mesh.addRuntimeOffMeshLink(centre, across, 2, true, 40));
        const dtPolyRef base = mesh.refOfTile(tile);
        for (int k = 0; k < header.offMeshCount; ++k)
        {
            const dtPolyRef ref = mesh.offMeshLinkRef(slot, k);
            float a[3], b[3];
            (void)mesh.offMeshEndPoints(base, ref, a, b);
            (void)mesh.setOffMeshActive(ref, true);
        }
    }
    (void)DescribeNavMesh(mesh);
    for (dtPolyRef ref : added)
    {
        float a[3], b[3];
        (void)mesh.offMeshEndPoints(0, ref, a, b);
        mesh.removeRuntimeOffMeshLink(ref);
    }
}

inline void AddBlock(std::vector<unsigned char> block)
{
    dtNavMesh mesh;
    if (!dtStatusSucceeded(mesh.setup(FuzzSetup(), 8)))
        return;
    NavFixtureTile east;
    east.x = 1;
    NavFixtureTile north;
    north.z = 1;
    north.triangles = true;
    std::vector<unsigned char> eastBlock = BuildNavFixtureTile(east), northBlock = BuildNavFixtureTile(north);
    mesh.insertTile(eastBlock.data(), static_cast<int>(eastBlock.size()), 0, 0, nullptr);
    mesh.insertTile(northBlock.data(), static_cast<int>(northBlock.size()), 0, 0, nullptr);
    dtPolyRef ref = 0;
    if (!dtStatusSucceeded(mesh.insertTile(block.data(), static_cast<int>(block.size()), 0, 0, &ref)))
        return;
    Exercise(mesh);
    mesh.eraseTile(ref, nullptr, nullptr);
    Exercise(mesh);
}

inline void LoadSet(const std::vector<unsigned char>& set)
{
    dtNavMesh mesh;
    const int size = static_cast<int>(set.size());
    if (!dtStatusSucceeded(mesh.loadTileSet(set.data(), size)))
        return;
    Exercise(mesh);
    for (int i = 0; i < mesh.slotCount() + 1; ++i)
        mesh.reloadTileFromSet(set.data(), size, i);
    Exercise(mesh);
}

inline void Run(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    const uint8_t mode = data[0] % 4;
    ++data;
    --size;
    switch (mode)
    {
    case 0:
        AddBlock(std::vector<unsigned char>(data, data + size));
        break;
    case 1:
        LoadSet(std::vector<unsigned char>(data, data + size));
        break;
    case 2:
    {
        std::vector<unsigned char> block = BuildNavFixtureTile(RichTile(0, 0));
        Patch(block, data, size);
        AddBlock(block);
        break;
    }
    default:
    {
        const dtPolyRef first = 1u << 12, second = (1u << 12) | (1u << 8);
        std::vector<unsigned char> set = BuildNavFixtureTileSet(
            FuzzSetup(), {{first, BuildNavFixtureTile(RichTile(0, 0))}, {second, BuildNavFixtureTile(RichTile(1, 0))}});
        Patch(set, data, size);
        LoadSet(set);
        break;
    }
    }
}
} // namespace NavTileFuzz
