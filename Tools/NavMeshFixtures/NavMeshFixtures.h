#pragma once
// Navigation tiles made in code: a grid of square (or triangle) polygons over one tile of a tiled mesh, with
// border codes towards the neighbouring tiles, an optional bounding-volume tree, detail meshes (or header
// flag bit 0) and stored off-mesh connections, written as a 'DNAV' version 13 block; and 'MSET' tile sets of
// such blocks. DescribeNavMesh prints what a tile store made of them: references, every polygon's links and
// the run-time connections.

#include "Runtime/Navigation/NavTileFormat.h"
#include "Runtime/Navigation/NavTileStore.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct NavFixtureOffMeshLink
{
    float start[3] = {0, 0, 0};
    float end[3] = {0, 0, 0};
    float radius = 0.5f;
    float costOverride = -1.0f;
    bool bidirectional = true;
    uint8_t area = 0;
    uint32_t userId = 0;
    uint8_t side = kNavSideInternal; // the side of the tile holding the end, kNavSideInternal for this one
};

struct NavFixtureTile
{
    int x = 0;
    int z = 0;
    int layer = 0;
    // The mesh's origin and tile size: tile (x, z) covers origin + (x * width .. (x + 1) * width) in x, the
    // same with depth in z.
    float origin[3] = {0, 0, 0};
    float tileWidth = 4.0f;
    float tileDepth = 4.0f;
    int cellsX = 2;         // polygons along x
    int cellsZ = 2;         // polygons along z
    bool triangles = false; // each cell split into two triangles along its diagonal
    // When set, only the cells it accepts get polygons (corridors, L-shapes); edges towards a left-out cell
    // are walls. Polygons keep the grid order, rows of z, then x.
    std::function<bool(int i, int k)> cellPresent;
    float height = 0.0f;
    std::function<float(float x, float z)> heightAt; // when set, the height of each vertex
    bool borderCodes = true; // border edges carry kNavBorderEdge | side; otherwise they are walls
    bool bvTree = false;
    bool detailMeshes = true; // false sets header flag bit 0 and writes no detail meshes
    int linkCapacity = -1;    // -1: room for every link the tile can make
    float radius = 0.5f;
    float climb = 0.25f;
    float agentHeight = 2.0f;
    uint8_t area = 0;
    float bvQuantFactor = 16.0f;
    std::vector<NavFixtureOffMeshLink> offMeshLinks;
};

std::vector<unsigned char> BuildNavFixtureTile(const NavFixtureTile& tile);

// Polygon index of cell (i, k) of a fixture grid (the first triangle of a split cell), -1 for a left-out cell.
int NavFixturePolyIndex(const NavFixtureTile& tile, int i, int k);

struct NavFixtureTileSetEntry
{
    uint32_t ref = 0;
    std::vector<unsigned char> data;
};

std::vector<unsigned char> BuildNavFixtureTileSet(const dtNavMeshSetup& setup,
                                                  const std::vector<NavFixtureTileSetEntry>& entries);

// The tile reference a store set up with the setup gives the tile in the slot (a set's entry without one is
// left out when the set is loaded).
uint32_t NavFixtureTileRef(const dtNavMeshSetup& setup, int slot, uint32_t salt = 1);

// A copy of a block in the navigation core's memory, for insertTile with kNavTileOwnsData.
unsigned char* CopyNavFixtureBlock(const std::vector<unsigned char>& block);

// A store of one slot sized for the tile (its tile size, its polygon count), holding the tile at its cell
// (owned by the store); outBase receives the tile reference. Null when the store cannot take the tile.
dtNavMesh* CreateSingleTileNavMesh(const NavFixtureTile& tile, dtPolyRef* outBase);

// One line per present tile ("tile <slot> (<x>,<z>,<layer>) ref <hex>"), one per polygon with its links in
// list order ("[<target hex> e<edge> s<side> p<min>-<max>]"), then the slot's run-time connections and the
// run-time links of its polygons.
std::string DescribeNavMesh(const dtNavMesh& mesh);
