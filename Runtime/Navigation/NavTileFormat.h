#pragma once
// The stored forms of the navigation mesh: one tile ('DNAV', version 13), a block of polygon data built
// offline that the tile store keeps as it is and points into, and the tile set ('MSET', version 1), the
// container in which the NavMesh asset keeps all tiles of a scene. Little-endian, 4-byte fields, no padding
// between sections; the records below are those bytes (the sizes are pinned), so a block that is 4-byte
// aligned is read in place.
//
// Tile block: header, then vertices, polygons, links, detail meshes, detail vertices, detail triangles,
// bounding-volume nodes and off-mesh connections, each count taken from the header.

#include "Runtime/Navigation/NavStatus.h"

#include <cstddef>
#include <cstdint>

// A salted polygon reference: polygon index, tile slot, slot salt from the lowest bit up (see dtNavMesh).
using dtPolyRef = uint32_t;

constexpr uint32_t kNavTileMagic = 0x444E4156; // 'DNAV'; the bytes read 56 41 4E 44
constexpr int32_t kNavTileVersion = 13;
constexpr uint32_t kNavTileSetMagic = 0x4D534554; // 'MSET'; the bytes read 54 45 53 4D
constexpr int32_t kNavTileSetVersion = 1;

constexpr int kNavMaxPolyVerts = 6;
// Neighbour code bit 15: the edge lies on the tile border, its low byte names the side of the neighbour.
constexpr uint16_t kNavBorderEdge = 0x8000;
constexpr uint32_t kNavNullLink = 0xFFFFFFFFu;
// Side byte of links inside a tile (and of off-mesh connections whose end lies in their own tile).
constexpr uint8_t kNavSideInternal = 0xFF;
// Header flag bit 0: the tile has no usable detail meshes; heights come from the query's height source.
constexpr uint32_t kNavTileFlagNoDetailMeshes = 1;
// Polygon type, bits 6-7 of the area byte.
constexpr uint8_t kNavPolyTypeGround = 0;
constexpr uint8_t kNavPolyTypeOffMesh = 1;
// Off-mesh connection flag bit 0: it may be crossed both ways.
constexpr uint8_t kNavOffMeshBidirectional = 1;

struct dtTileHeader
{
    uint32_t magic;
    int32_t version;
    int32_t x;
    int32_t z;
    int32_t layer;
    uint32_t userValue; // not read by the core
    int32_t polyCount;  // ground polygons and off-mesh connection polygons
    int32_t vertCount;
    int32_t linkCapacity;
    int32_t detailMeshCount;
    int32_t detailVertCount;
    int32_t detailTriCount;
    int32_t bvNodeCount;
    int32_t offMeshCount;
    int32_t offMeshBase; // index of the first off-mesh connection polygon
    uint32_t flags;      // kNavTileFlagNoDetailMeshes
    float agentHeight;   // not read by the core (the asset and the carving read it)
    float radius;        // horizontal tolerance when off-mesh ends are attached to polygons, world units
    float climb;         // vertical tolerance for the same, world units
    float boundsMin[3];
    float boundsMax[3];
    float bvQuantFactor; // quantised units per world unit of the bounding-volume tree
};
static_assert(sizeof(dtTileHeader) == 104);

struct dtPolygon
{
    uint32_t firstLink;               // index into the tile's links, kNavNullLink for none; rebuilt on add
    uint16_t verts[kNavMaxPolyVerts]; // indices into the tile's vertices
    uint16_t neis[kNavMaxPolyVerts];  // per edge: 0 wall, 1..0x7FFF polygon index + 1, kNavBorderEdge | side
    uint32_t flags;                   // area bit mask a query filter tests
    uint8_t vertCount;                // at most 6; an off-mesh polygon: vertex 0 start, vertex 1 end
    uint8_t areaAndType;              // area bits 0-5, type bits 6-7
    uint8_t padding[2];

    uint8_t area() const { return areaAndType & 0x3F; }
    uint8_t type() const { return static_cast<uint8_t>(areaAndType >> 6); }
};
static_assert(sizeof(dtPolygon) == 36);

struct dtPolyLink
{
    dtPolyRef ref;     // the polygon (or connection) the link leads to
    uint32_t next;     // index of the owner's next link, kNavNullLink ends the list
    uint8_t edge;      // the owner's edge; for an off-mesh polygon 0 its start, 1 its end
    uint8_t side;      // kNavSideInternal inside the tile, else the side 0..7 of the tile it leads into
    uint8_t portalMin; // the part of the owner's edge the neighbour covers, in 1/255 steps
    uint8_t portalMax;
};
static_assert(sizeof(dtPolyLink) == 12);

struct dtDetailSubMesh
{
    uint32_t vertBase; // first detail vertex of the polygon
    uint32_t triBase;  // first detail triangle of the polygon
    uint16_t unused;
    uint16_t triCount;
};
static_assert(sizeof(dtDetailSubMesh) == 12);

// A detail triangle: vertex indices k below the polygon's vertex count name the polygon's k-th vertex, larger
// ones the detail vertex (vertBase + k - vertex count); the fourth entry is not read.
constexpr int kNavDetailTriStride = 4;

struct dtBVTreeNode
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int32_t index; // >= 0 a leaf naming a polygon; < 0 an inner node, -index nodes in its subtree
};
static_assert(sizeof(dtBVTreeNode) == 16);

struct dtTileOffMeshLink
{
    float start[3];
    float end[3];
    float radius;       // for attaching the ends to polygons, world units
    float costOverride; // -1: the area cost applies
    uint16_t poly;      // the connection's polygon in the tile
    uint8_t flags;      // kNavOffMeshBidirectional
    uint8_t side;       // kNavSideInternal when the end lies in this tile, else the side of the end's tile
    uint32_t userId;
};
static_assert(sizeof(dtTileOffMeshLink) == 40);

struct dtNavMeshSetup
{
    float origin[3];
    float tileWidth; // x extent of one tile, world units
    float tileDepth; // z extent of one tile, world units
    int32_t maxTiles;
    int32_t maxPolys; // per tile
};
static_assert(sizeof(dtNavMeshSetup) == 28);

// Tile set header; tileCount entries follow, each a tile reference (u32), a data size (i32) and that many
// bytes of stored tile. An entry with reference 0 or size 0 holds no tile.
struct dtTileSetHeader
{
    uint32_t magic;
    int32_t version;
    int32_t tileCount;
    dtNavMeshSetup setup;
};
static_assert(sizeof(dtTileSetHeader) == 40);
constexpr size_t kNavTileSetEntryHeaderSize = 8;

// Whether the block's sections fit its size and every index in it is in range (vertex indices, neighbour
// codes, off-mesh polygons, detail meshes and triangles, tree leaves and skips), so that the store can point
// into it and link it without reading past its end. The magic and version are not tested here.
bool dtTileDataIsSound(const unsigned char* data, int dataSize);
