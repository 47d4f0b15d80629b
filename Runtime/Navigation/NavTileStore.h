#pragma once
// dtNavMesh, the tile store of the run-time navigation mesh: a fixed number of tile slots, each holding one
// tile block (NavTileFormat.h) located by cell (x, z) and layer through a hash table, linked to the tiles
// around it when it is added. Every polygon, stored off-mesh connection and run-time connection is named by a
// salted dtPolyRef, so a reference to a removed or replaced tile is recognised as stale.
//
// Sides of a tile are 0-7: 0 = +x, 1 = +x+z, 2 = +z, 3 = -x+z, 4 = -x, 5 = -x-z, 6 = -z, 7 = +x-z; the
// opposite of side s is (s + 4) & 7. The core works in 3D with y up; its 2D tests use x and z.
//
// Files: NavTileStore.cpp (set-up, adding and removing tiles, tile sets, lookups), NavTileLinking.cpp (links between
// polygons and tiles, the tile polygon search), NavRuntimeOffMeshLinks.cpp (run-time off-mesh connections and the
// operations on stored ones), NavTileFormat.cpp (the soundness check of a block).

#include "Runtime/Navigation/NavStatus.h"
#include "Runtime/Navigation/NavTileFormat.h"

#include <atomic>
#include <cstdint>

// The ground heights at a stored polygon's corners as a query without a height source works them out, each
// kept once a query has: its bits say which corner's height is known (bit i), which corner's point the tile
// itself can move and so is never kept (bit 8 + i) and which known corner has a height (bit 16 + i; none: the
// polygon's triangles are not over it). Queries on several threads fill them, so the bits and heights are
// read and written atomically: a height is stored before its known bit.
struct dtPolyCornerHeights
{
    float height[kNavMaxPolyVerts];
    uint32_t bits;
};
constexpr uint32_t dtCornerHeightKnown(int corner)
{
    return 1u << corner;
}
constexpr uint32_t dtCornerHeightNever(int corner)
{
    return 1u << (8 + corner);
}
constexpr uint32_t dtCornerHeightFound(int corner)
{
    return 1u << (16 + corner);
}
inline uint32_t dtLoadCornerHeightBits(dtPolyCornerHeights& heights)
{
    return std::atomic_ref<uint32_t>(heights.bits).load(std::memory_order_acquire);
}
inline float dtLoadCornerHeight(dtPolyCornerHeights& heights, int corner)
{
    return std::atomic_ref<float>(heights.height[corner]).load(std::memory_order_relaxed);
}
inline void dtStoreCornerHeight(dtPolyCornerHeights& heights, int corner, bool found, float height)
{
    if (found)
        std::atomic_ref<float>(heights.height[corner]).store(height, std::memory_order_relaxed);
    std::atomic_ref<uint32_t>(heights.bits)
        .fetch_or(dtCornerHeightKnown(corner) | (found ? dtCornerHeightFound(corner) : 0u), std::memory_order_release);
}

struct dtMeshTile
{
    uint32_t salt;
    uint32_t linksFreeList; // head of the unused links, kNavNullLink when exhausted
    dtTileHeader* header;   // null while the slot is empty
    dtPolygon* polys;
    float* verts;
    dtPolyLink* links;
    dtDetailSubMesh* detailMeshes;
    float* detailVerts;
    uint16_t* detailTris;
    dtBVTreeNode* bvTree; // null when the tile has no nodes
    dtTileOffMeshLink* offMeshLinks;
    unsigned char* data;
    int32_t dataSize;
    uint32_t flags;   // kNavTileOwnsData
    dtMeshTile* next; // the free-slot list or the hash chain, as a slot is in exactly one of them
    // Per stored polygon the ground heights at its corners (the detail triangles', or the fan's on a tile
    // without detail meshes), kept by the queries as they work them out; null when the allocation failed. A
    // corner whose vertex an off-mesh connection also uses is never kept, as linking moves such a vertex.
    dtPolyCornerHeights* cornerHeights;
};

// insertTile flag bit 0: the store owns the block and frees it when the tile is removed.
constexpr uint32_t kNavTileOwnsData = 1;

// A connection the scene adds at run time, kept in its start slot's pool.
struct dtRuntimeOffMeshLink
{
    float start[3]; // as given
    float end[3];
    float radius;       // the start tile's header radius
    float costOverride; // -1: the area cost applies
    uint16_t unused0;
    uint8_t bidirectional; // 1 both ways, else one way
    uint8_t side;          // side of the start tile holding the end, kNavSideInternal inside it
    uint32_t userId;
    int32_t firstLink;     // into the start slot's run-time link pool, -1 for none
    float snappedStart[3]; // the start on its landing polygon
    float snappedEnd[3];
    uint16_t unused1;
    uint32_t flags; // 1 << area (0 for an area of 32 or more)
    uint8_t area;
    int32_t next; // in the in-use list or the free list
};

// The run-time record of one slot.
struct dtTileRuntimeLinks
{
    int32_t polyCount;  // the stored polygon count of the slot's tile, 0 while the slot is empty
    int32_t* firstLink; // per stored polygon its first run-time link, -1 for none
    int32_t linkFreeHead;
    int32_t linkCapacity;
    dtPolyLink* links;
    int32_t connFreeHead;
    int32_t connCapacity;
    dtRuntimeOffMeshLink* conns;
    int32_t usedHead; // connections in use, -1 for none
};

// Receives the polygons a tile search collects, in batches of at most 32.
class dtQueryCallback
{
  public:
    virtual ~dtQueryCallback() = default;
    virtual void process(const dtMeshTile* tile, const dtPolyRef* refs, dtPolygon** polys, int count) = 0;
};

struct dtQueryFilter;

class dtNavMesh
{
  public:
    static constexpr int kMaxTilesPerCell = 32;
    static constexpr int kMaxBorderNeighbours = 4;
    static constexpr int kPolyBatchSize = 32;

    dtNavMesh();
    ~dtNavMesh();
    dtNavMesh(const dtNavMesh&) = delete;
    dtNavMesh& operator=(const dtNavMesh&) = delete;

    // Slots, hash table and bit layout; a second set-up of one store is refused (invalid parameter).
    dtStatusWord setup(const dtNavMeshSetup& params, int slotCount);
    // Reads a tile set of setSize bytes: set-up from its parameters, then each entry back into the slot and
    // salt it had when written.
    dtStatusWord loadTileSet(const unsigned char* set, int setSize);
    // flags kNavTileOwnsData hands the block to the store. lastRef 0 takes any free slot, else the slot and
    // salt of that reference. outRef (optional) receives the tile reference.
    dtStatusWord insertTile(unsigned char* data, int dataSize, uint32_t flags, dtPolyRef lastRef, dtPolyRef* outRef);
    // Outputs (optional) receive the block when the caller still owns it, else null and 0.
    dtStatusWord eraseTile(dtPolyRef ref, unsigned char** outData, int* outDataSize);
    // Rebuilds slot index from entry index of the set.
    dtStatusWord reloadTileFromSet(const unsigned char* set, int setSize, int index);

    // Lookups; an unset store answers null, 0 or failure to each.
    const dtMeshTile* tileAt(int x, int z, int layer) const;
    int tilesInCell(int x, int z, const dtMeshTile** out, int maxTiles) const;
    int neighbourTilesInCell(int x, int z, int side, const dtMeshTile** out, int maxTiles) const;
    const dtMeshTile* tileByIndex(int index) const;
    dtPolyRef refOfTile(const dtMeshTile* tile) const;
    const dtMeshTile* tileOfRef(dtPolyRef ref) const;
    // Inline: the path search resolves every reference it meets.
    dtStatusWord resolveRef(dtPolyRef ref, const dtMeshTile** outTile, const dtPolygon** outPoly) const
    {
        if (ref == 0)
            return kStatusFailure;
        const uint32_t slot = decodeSlot(ref);
        if (slot >= static_cast<uint32_t>(m_slotCount))
            return kStatusFailure | kStatusInvalidParam;
        const dtMeshTile* tile = &m_tiles[slot];
        if (tile->salt != decodeSalt(ref) || tile->header == nullptr)
            return kStatusFailure | kStatusInvalidParam;
        const uint32_t poly = decodePoly(ref);
        if (poly >= static_cast<uint32_t>(tile->header->polyCount))
            return kStatusFailure | kStatusInvalidParam;
        if (outTile != nullptr)
            *outTile = tile;
        if (outPoly != nullptr)
            *outPoly = &tile->polys[poly];
        return kStatusSuccess;
    }
    // Decodes slot and polygon of an already validated reference (only the slot range is tested).
    void resolveRefUnchecked(dtPolyRef ref, const dtMeshTile** outTile, const dtPolygon** outPoly) const;
    bool isRefValid(dtPolyRef ref) const { return dtStatusSucceeded(resolveRef(ref, nullptr, nullptr)); }
    dtPolyRef offMeshLinkRef(int slotIndex, int k) const;

    int slotCount() const { return m_slotCount; }
    int hashSize() const { return m_hashSize; }
    int tileCount() const { return m_tileCount; }
    uint32_t changeCounter() const { return m_changeCounter; }
    const float* origin() const { return m_origin; }
    float tileWidth() const { return m_tileWidth; }
    float tileDepth() const { return m_tileDepth; }
    int saltBits() const { return m_saltBits; }
    int tileBits() const { return m_tileBits; }
    int polyBits() const { return m_polyBits; }

    dtPolyRef encodeRef(uint32_t salt, uint32_t slot, uint32_t poly) const;
    // A field whose shift reaches 32 bits decodes as 0 (its mask is then 0).
    uint32_t decodeSalt(dtPolyRef ref) const { return (ref >> m_saltShift) & m_saltMask; }
    uint32_t decodeSlot(dtPolyRef ref) const { return (ref >> m_slotShift) & m_slotMask; }
    uint32_t decodePoly(dtPolyRef ref) const { return ref & m_polyMask; }
    // All but the polygon bits: two references with the same such bits decode to the same salt and slot.
    dtPolyRef tileBitsOf(dtPolyRef ref) const { return ref & ~m_polyMask; }

    // Tile linking and the tile polygon search (NavTileLinking.cpp).
    void linkInnerEdges(dtMeshTile* tile);
    void linkOffMeshOwnEnds(dtMeshTile* tile);
    void linkBorderEdges(dtMeshTile* tile, dtMeshTile* target, int side);
    void linkOffMeshForeignEnds(dtMeshTile* tile, dtMeshTile* target, int side);
    void unlinkFromTile(dtMeshTile* tile, dtMeshTile* target);
    int borderNeighbours(const float* edgeStart, const float* edgeEnd, const dtMeshTile* tile, int side,
                         dtPolyRef* outRefs, float* outSpans, int maxResults) const;
    void collectTilePolys(const dtMeshTile* tile, const float* centre, const float* extents,
                          dtQueryCallback& callback) const;
    dtPolyRef findNearestPolyInTile(const dtMeshTile* tile, const float* centre, const float* extents,
                                    float* outNearestPoint) const;

    // The polygons in centre +- extents of every tile whose cell the box reaches, cells by z then x, all
    // layers of a cell (NavMeshQuery.cpp). Always success.
    dtStatusWord collectPolys(const float* centre, const float* extents, dtQueryCallback& callback) const;
    // Cost per unit of distance of crossing the polygon or connection under the filter (NavPathSearch.cpp);
    // 3.4028235e38 for a reference that is neither, or for an area outside the filter's cost table.
    float polyCost(const dtQueryFilter& filter, dtPolyRef ref) const;

    // Run-time off-mesh connections (NavRuntimeOffMeshLinks.cpp). Adding answers 0 when it cannot be placed.
    dtPolyRef addRuntimeOffMeshLink(const float* start, const float* end, uint32_t userId, bool bidirectional,
                                    int area);
    void removeRuntimeOffMeshLink(dtPolyRef ref);
    void clearRuntimeLinks();
    // A stored polygon of a slot is never a run-time connection: that answer needs no call.
    const dtRuntimeOffMeshLink* runtimeOffMeshLinkOf(dtPolyRef ref) const
    {
        if (m_runtime == nullptr)
            return nullptr;
        const uint32_t slot = decodeSlot(ref);
        if (slot >= static_cast<uint32_t>(m_slotCount) ||
            decodePoly(ref) < static_cast<uint32_t>(m_runtime[slot].polyCount))
            return nullptr;
        return mutableRuntimeLink(ref);
    }
    // False when firstRuntimeLink answers null for every reference of the tile's slot (its link pool was never
    // grown), which a search expanding many polygons of one tile asks once.
    bool firstRuntimeLinkMayExist(const dtMeshTile* tile) const
    {
        if (m_runtime == nullptr || tile == nullptr)
            return false;
        const int slot = slotIndexOf(tile);
        return slot >= 0 && slot < m_slotCount && m_runtime[slot].linkCapacity > 0;
    }
    // Walk the run-time links of a stored polygon or of a run-time connection of the tile; null ends. Inline:
    // the path search asks for every polygon it expands, and a slot whose link pool was never grown has none.
    const dtPolyLink* firstRuntimeLink(const dtMeshTile* tile, dtPolyRef ref) const
    {
        if (m_runtime == nullptr || tile == nullptr)
            return nullptr;
        const int slot = slotIndexOf(tile);
        if (slot < 0 || slot >= m_slotCount || m_runtime[slot].linkCapacity <= 0)
            return nullptr;
        return firstRuntimeLinkOfSlot(tile, slot, ref);
    }
    const dtPolyLink* nextRuntimeLink(const dtMeshTile* tile, const dtPolyLink* link) const;
    bool isRuntimeLinkReachable(dtPolyRef poly, dtPolyRef connection) const;
    // Stored connections.
    const dtTileOffMeshLink* tileOffMeshLinkOf(dtPolyRef ref, const dtPolygon** outPoly = nullptr) const;
    int offMeshLinkIndex(dtPolyRef ref) const;
    dtStatusWord setOffMeshActive(dtPolyRef ref, bool active);
    dtStatusWord setOffMeshUserId(dtPolyRef ref, uint32_t userId);
    // Both kinds, the run-time connection looked up first.
    dtStatusWord setOffMeshCostOverride(dtPolyRef ref, float cost);
    dtStatusWord offMeshUserId(dtPolyRef ref, uint32_t* outUserId) const;
    dtStatusWord offMeshEndPoints(dtPolyRef previousRef, dtPolyRef ref, float* outStart, float* outEnd) const;
    // The run-time record of a slot, null outside the slot range.
    const dtTileRuntimeLinks* runtimeLinksOfSlot(int slot) const;

  private:
    int slotIndexOf(const dtMeshTile* tile) const { return static_cast<int>(tile - m_tiles); }
    // firstRuntimeLink past its slot checks.
    const dtPolyLink* firstRuntimeLinkOfSlot(const dtMeshTile* tile, int slot, dtPolyRef ref) const;
    dtMeshTile* mutableTileOfRef(dtPolyRef ref) const;
    int hashCell(int x, int z) const;
    void freeSetup();
    void bumpChangeCounter();
    dtRuntimeOffMeshLink* mutableRuntimeLink(dtPolyRef ref) const;
    dtTileOffMeshLink* mutableTileOffMeshLink(dtPolyRef ref, dtPolygon** outPoly) const;
    void resetRuntimeLinksOfSlot(int slot, int32_t* firstLinks, int polyCount);
    void releaseRuntimeLinksOfSlot(int slot);
    void dropRuntimeLinksTo(int slot, int poly, dtPolyRef target);

    dtTileRuntimeLinks* m_runtime = nullptr;
    float m_origin[3] = {0, 0, 0};
    float m_tileWidth = 0;
    float m_tileDepth = 0;
    int m_slotCount = 0;
    int m_hashSize = 0;
    int m_hashMask = 0;
    int m_tileCount = 0;
    dtMeshTile** m_hash = nullptr;
    dtMeshTile* m_nextFree = nullptr;
    dtMeshTile* m_tiles = nullptr;
    int m_saltBits = 0;
    int m_tileBits = 0;
    int m_polyBits = 0;
    // The reference fields' shifts and masks, from the bits above (updateRefFields).
    int m_saltShift = 0;
    int m_slotShift = 0;
    uint32_t m_saltMask = 0;
    uint32_t m_slotMask = 0;
    uint32_t m_polyMask = 0;
    void updateRefFields();
    uint32_t m_changeCounter = 1;
};

// A new empty store (change counter 1), null when the allocation fails; destroyNavMesh frees it and all it
// owns (null is ignored).
dtNavMesh* createNavMesh();
void destroyNavMesh(dtNavMesh* navMesh);

// The two ends of an edge in slab coordinates (u, y) of a border side: u is z for sides 0 and 4, x for 2 and
// 6; the lower end has the smaller u (the edge end on a tie). Other sides give two zero points.
void slabExtents(const float* edgeStart, const float* edgeEnd, float* outMin, float* outMax, int side);
// The point of the polygon's surface nearest to point: its fan triangles when the tile has no detail meshes,
// else its detail triangles. False (no point) for a polygon without detail triangles.
bool closestPointOnPolyDetail(const dtMeshTile* tile, const dtPolygon* poly, const float* point, float* outPoint);

// Side 0..7 of a tile's bounds on which the point lies outside it, 0xFF inside (x and z only).
uint8_t classifyOutsideTile(const float* point, const float* boundsMin, const float* boundsMax);
