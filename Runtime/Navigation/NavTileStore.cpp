/*
 * Keeps navigation mesh tiles in a fixed array of slots and names them, and the polygons in them,
 * by 32-bit references packed from salt, slot and polygon index. setup sizes the slots and the bit
 * fields, and has to succeed before a tile can be inserted; loadTileSet does both from one
 * serialized buffer. A slot's next pointer threads it either on the free list or on the hash chain
 * of its grid cell, so inserting and erasing move it from one to the other. Inserting also links
 * the tile with those in its own cell and the eight around it, and erasing undoes that. Erasing
 * changes the slot's salt, which is how old references are recognised as stale.
 */
#include "Runtime/Navigation/NavTileStore.h"

#include "Runtime/Navigation/NavMemory.h"

#include <cstring>
#include <new>

namespace
{
// The exponent of the smallest power of two at least v (0 for v of 0 or 1).
int BitsFor(int v)
{
    // For example v = 1000 gives 10, since 512 is too small and 1024 is enough. The result stops
    // at 31.
    int bits = 0;
    while (bits < 31 && (int64_t{1} << bits) < v)
        ++bits;
    return bits;
}

// A mask of the lowest bits, so 10 gives 0x3FF and 0 gives 0. The full width is handled apart
// because shifting a 32-bit value by 32 is undefined.
uint32_t LowMask(int bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

// Shifts of 32 or more are undefined in C++, so they are answered with 0 here. encodeRef meets
// that case when the lower fields take up the whole reference.
uint32_t ShiftLeft(uint32_t value, int bits)
{
    return bits >= 32 ? 0u : value << bits;
}

// Returns the section at the cursor and moves the cursor past count elements of T. Nothing is
// bounds-checked, so the calls must follow the order of the sections in the data, and the counts
// must have been validated beforehand.
template <class T> T* SectionAt(unsigned char*& cursor, int32_t count)
{
    T* section = reinterpret_cast<T*>(cursor);
    cursor += static_cast<size_t>(count) * sizeof(T);
    return section;
}

// Walks the entries of a tile set of setSize bytes: false when an entry header or its data runs past the end
// (or has a negative size). On success entryOffsets (tileCount + 1 values, optional) hold each entry's start.
bool TileSetEntriesFit(const unsigned char* set, int setSize, int tileCount, int* outEntryOffset, int entryIndex)
{
    // Kept in 64 bits so that adding a size close to the int limit cannot overflow before it is
    // compared with setSize.
    int64_t offset = sizeof(dtTileSetHeader);
    for (int i = 0; i < tileCount; ++i)
    {
        if (offset + int64_t{kNavTileSetEntryHeaderSize} > setSize)
            return false;
        int32_t size;
        // An entry is a reference in its first four bytes, the data size in the next four, and the
        // data after the entry header. The bytes are copied out because the buffer need not be
        // aligned for an int32_t.
        std::memcpy(&size, set + offset + 4, sizeof(size));
        if (size < 0 || offset + int64_t{kNavTileSetEntryHeaderSize} + size > setSize)
            return false;
        if (i == entryIndex && outEntryOffset != nullptr)
            *outEntryOffset = static_cast<int>(offset);
        offset += int64_t{kNavTileSetEntryHeaderSize} + size;
    }
    return true;
}

// Magic and version of a tile set; kStatusSuccess when both are right and the header fits.
dtStatusWord CheckTileSetHeader(const unsigned char* set, int setSize, dtTileSetHeader& outHeader)
{
    // The length is checked in stages, just enough for the next field each time, so a short buffer
    // with a foreign magic is reported as wrong magic and not as an invalid parameter.
    if (set == nullptr || setSize < 4)
        return kStatusFailure | kStatusInvalidParam;
    uint32_t magic;
    std::memcpy(&magic, set, sizeof(magic));
    if (magic != kNavTileSetMagic)
        return kStatusFailure | kStatusWrongMagic;
    if (setSize < 8)
        return kStatusFailure | kStatusInvalidParam;
    int32_t version;
    std::memcpy(&version, set + 4, sizeof(version));
    if (version != kNavTileSetVersion)
        return kStatusFailure | kStatusWrongVersion;
    if (setSize < static_cast<int>(sizeof(dtTileSetHeader)))
        return kStatusFailure | kStatusInvalidParam;
    // outHeader is written only once magic, version and length have passed, so callers may read it
    // only after checking the status.
    std::memcpy(&outHeader, set, sizeof(outHeader));
    if (outHeader.tileCount < 0)
        return kStatusFailure | kStatusInvalidParam;
    return kStatusSuccess;
}
} // namespace

dtNavMesh* createNavMesh()
{
    void* memory = dtNavAlloc(sizeof(dtNavMesh));
    if (memory == nullptr)
        return nullptr;
    // The memory comes from dtNavAlloc, so the object is built in place, and destroyNavMesh must
    // pair this with an explicit destructor call and dtNavFree instead of delete.
    return new (memory) dtNavMesh();
}

void destroyNavMesh(dtNavMesh* navMesh)
{
    if (navMesh == nullptr)
        return;
    // The destructor has to run first, because it frees the tiles and arrays through members that
    // live in this memory.
    navMesh->~dtNavMesh();
    dtNavFree(navMesh);
}

namespace
{
// The tile's corner height records, none known yet, a corner whose vertex an off-mesh connection uses marked
// never to be kept (see dtMeshTile::cornerHeights); null when an allocation fails.
dtPolyCornerHeights* NewCornerHeights(const dtMeshTile* tile)
{
    const dtTileHeader* header = tile->header;
    // A tile without polygons also yields null, so null alone does not tell that memory ran out.
    if (header->polyCount <= 0)
        return nullptr;
    auto* records = static_cast<dtPolyCornerHeights*>(
        dtNavAlloc(sizeof(dtPolyCornerHeights) * static_cast<size_t>(header->polyCount)));
    if (records == nullptr)
        return nullptr;
    std::memset(static_cast<void*>(records), 0, sizeof(dtPolyCornerHeights) * static_cast<size_t>(header->polyCount));
    if (header->offMeshCount <= 0)
        return records;
    const size_t vertCount = static_cast<size_t>(header->vertCount > 0 ? header->vertCount : 1);
    // Scratch array with one byte per vertex, set to 1 where an off-mesh polygon uses that vertex.
    auto* offMeshVertex = static_cast<unsigned char*>(dtNavAlloc(vertCount));
    if (offMeshVertex == nullptr)
    {
        dtNavFree(records);
        return nullptr;
    }
    std::memset(offMeshVertex, 0, vertCount);
    for (int p = 0; p < header->polyCount; ++p)
    {
        const dtPolygon& poly = tile->polys[p];
        // At least two vertices are read for an off-mesh polygon, its two ends, even if its
        // vertCount is lower.
        if (poly.type() == kNavPolyTypeOffMesh)
            for (int i = 0; i < (poly.vertCount < 2 ? 2 : poly.vertCount); ++i)
                offMeshVertex[poly.verts[i]] = 1;
    }
    // This needs a second pass: a polygon may come before the off-mesh polygon that shares its
    // vertex, so every mark must be set before corners are tested.
    for (int p = 0; p < header->polyCount; ++p)
    {
        const dtPolygon& poly = tile->polys[p];
        for (int i = 0; i < poly.vertCount; ++i)
            if (poly.type() != kNavPolyTypeOffMesh && offMeshVertex[poly.verts[i]] != 0)
                records[p].bits |= dtCornerHeightNever(i);
    }
    dtNavFree(offMeshVertex);
    return records;
}
} // namespace

dtNavMesh::dtNavMesh() = default;

dtNavMesh::~dtNavMesh()
{
    freeSetup();
}

// Returns the store to its state before setup, so that setup can be called again. What the slots
// own is freed before the arrays holding them, and m_slotCount is cleared only after both loops
// have used it.
void dtNavMesh::freeSetup()
{
    if (m_runtime != nullptr)
    {
        for (int i = 0; i < m_slotCount; ++i)
        {
            dtNavFree(m_runtime[i].firstLink);
            dtNavFree(m_runtime[i].links);
            dtNavFree(m_runtime[i].conns);
        }
        dtNavFree(m_runtime);
        m_runtime = nullptr;
    }
    if (m_tiles != nullptr)
    {
        for (int i = 0; i < m_slotCount; ++i)
        {
            // Tile data is freed only when the store was given ownership of it; other buffers
            // still belong to whoever passed them in.
            if ((m_tiles[i].flags & kNavTileOwnsData) != 0)
                dtNavFree(m_tiles[i].data);
            dtNavFree(m_tiles[i].cornerHeights);
        }
        dtNavFree(m_tiles);
        m_tiles = nullptr;
    }
    dtNavFree(m_hash);
    m_hash = nullptr;
    m_nextFree = nullptr;
    m_slotCount = 0;
    m_hashSize = 0;
    m_hashMask = 0;
    m_tileCount = 0;
    m_saltBits = m_tileBits = m_polyBits = 0;
    updateRefFields();
}

// Allocates the slots and the cell hash, puts all slots on the free list and divides the 32
// reference bits. A failure after the first check goes through freeSetup, which leaves the store
// ready for another attempt.
dtStatusWord dtNavMesh::setup(const dtNavMeshSetup& params, int slotCount)
{
    // A second set-up would orphan the tiles and records of the first.
    if (m_tiles != nullptr || m_runtime != nullptr || slotCount < 0)
        return kStatusFailure | kStatusInvalidParam;
    std::memcpy(m_origin, params.origin, sizeof(m_origin));
    m_tileWidth = params.tileWidth;
    m_tileDepth = params.tileDepth;
    m_slotCount = slotCount;

    // The table size is a power of two so that hashCell can use a mask instead of a division. With
    // 100 slots the target is 25, which gives 32 chains; small stores get a single chain.
    int hashSize = 1;
    while (hashSize < slotCount / 4)
        hashSize <<= 1;
    m_hashSize = hashSize;
    m_hashMask = hashSize - 1;

    // Allocated with at least one entry so that a zero-slot store still has its arrays.
    const size_t slots = slotCount > 0 ? static_cast<size_t>(slotCount) : 1;
    m_runtime = static_cast<dtTileRuntimeLinks*>(dtNavAlloc(sizeof(dtTileRuntimeLinks) * slots));
    m_tiles = static_cast<dtMeshTile*>(dtNavAlloc(sizeof(dtMeshTile) * slots));
    m_hash = static_cast<dtMeshTile**>(dtNavAlloc(sizeof(dtMeshTile*) * static_cast<size_t>(hashSize)));
    if (m_runtime == nullptr || m_tiles == nullptr || m_hash == nullptr)
    {
        freeSetup();
        return kStatusFailure | kStatusOutOfMemory;
    }
    for (size_t i = 0; i < slots; ++i)
    {
        m_runtime[i] = dtTileRuntimeLinks{0, nullptr, -1, 0, nullptr, -1, 0, nullptr, -1};
        m_tiles[i] = dtMeshTile{};
    }
    std::memset(m_hash, 0, sizeof(dtMeshTile*) * static_cast<size_t>(hashSize));

    m_nextFree = nullptr;
    // Running backwards leaves slot 0 at the head of the free list, so a fresh store hands out its
    // slots in ascending order.
    for (int i = slotCount - 1; i >= 0; --i)
    {
        // Salts start at 1 because a salt of 0 would make slot 0, polygon 0 encode to 0, the null
        // reference.
        m_tiles[i].salt = 1;
        m_tiles[i].linksFreeList = kNavNullLink;
        m_tiles[i].next = m_nextFree;
        m_nextFree = &m_tiles[i];
    }

    m_tileBits = BitsFor(params.maxTiles);
    m_polyBits = BitsFor(params.maxPolys);
    // The salt gets whatever the other two fields leave. With maxTiles 1000 and maxPolys 4096 that
    // is 32 - 10 - 12 = 10 bits, the fewest accepted below; one more bit for tiles or polygons
    // makes setup fail.
    const int saltBits = 32 - m_tileBits - m_polyBits;
    m_saltBits = saltBits < 31 ? saltBits : 31;
    updateRefFields();
    // Too few salt bits would let stale references come back valid too soon; more slots than the tile bits
    // can name would give two slots one reference.
    if (m_saltBits < 10 || (int64_t{1} << m_tileBits) < slotCount)
    {
        freeSetup();
        return kStatusFailure | kStatusInvalidParam;
    }
    return kStatusSuccess;
}

// Layout from the top: salt, slot, polygon. With 10 tile bits and 12 polygon bits, salt 1, slot 3,
// polygon 5 becomes (1 << 22) | (3 << 12) | 5 = 4206597. The arguments are not masked, so each
// must already fit its field.
dtPolyRef dtNavMesh::encodeRef(uint32_t salt, uint32_t slot, uint32_t poly) const
{
    return ShiftLeft(salt, m_polyBits + m_tileBits) | ShiftLeft(slot, m_polyBits) | poly;
}

// Derives the shifts and masks from the three bit widths, and so must run whenever those change. A
// field pushed past bit 31 gets shift 0 with mask 0, which reads as 0 without an undefined shift.
void dtNavMesh::updateRefFields()
{
    // ShiftRight(ref, bits) & LowMask(width): past 32 bits of shift nothing is left.
    const int saltShift = m_polyBits + m_tileBits;
    m_saltShift = saltShift >= 32 ? 0 : saltShift;
    m_saltMask = saltShift >= 32 ? 0u : LowMask(m_saltBits);
    m_slotShift = m_polyBits >= 32 ? 0 : m_polyBits;
    m_slotMask = m_polyBits >= 32 ? 0u : LowMask(m_tileBits);
    m_polyMask = LowMask(m_polyBits);
}

int dtNavMesh::hashCell(int x, int z) const
{
    // The arithmetic is unsigned, so negative coordinates and large products wrap in a defined
    // way. Different cells can land on one chain, which is why the lookups compare x and z again.
    const uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u + static_cast<uint32_t>(z) * 0xD8163841u;
    return static_cast<int>(h & static_cast<uint32_t>(m_hashMask));
}

void dtNavMesh::bumpChangeCounter()
{
    // Skips 0 when the counter wraps, so the value after a bump is never 0.
    ++m_changeCounter;
    if (m_changeCounter == 0)
        m_changeCounter = 1;
}

// Validates the data, picks a slot, then links the tile into the mesh. Each failure returns before
// the store is changed and leaves data with the caller; on success the tile points straight into
// data, which must therefore outlive it. A non-zero lastRef asks for the slot and salt in that
// reference, so references saved earlier resolve again.
dtStatusWord dtNavMesh::insertTile(unsigned char* data, int dataSize, uint32_t flags, dtPolyRef lastRef,
                                   dtPolyRef* outRef)
{
    if (data == nullptr || dataSize < 4)
        return kStatusFailure | kStatusInvalidParam;
    uint32_t magic;
    std::memcpy(&magic, data, sizeof(magic));
    if (magic != kNavTileMagic)
        return kStatusFailure | kStatusWrongMagic;
    if (dataSize < 8)
        return kStatusFailure | kStatusInvalidParam;
    int32_t version;
    std::memcpy(&version, data + 4, sizeof(version));
    if (version != kNavTileVersion)
        return kStatusFailure | kStatusWrongVersion;
    // Everything below trusts the counts in the header, and the sections are cut from the buffer
    // without further checks, so this test has to come first.
    if (!dtTileDataIsSound(data, dataSize))
        return kStatusFailure | kStatusInvalidParam;
    dtTileHeader* header = reinterpret_cast<dtTileHeader*>(data);
    // Polygon indices past the polygon bits would spill into the slot field of their references.
    if (m_slotCount > 0 && int64_t{header->polyCount} > (int64_t{1} << m_polyBits))
        return kStatusFailure | kStatusInvalidParam;

    // One tile at most may hold a given cell and layer; a second one is refused, not swapped in.
    if (tileAt(header->x, header->z, header->layer) != nullptr)
        return kStatusFailure;

    dtMeshTile* tile = nullptr;
    if (lastRef != 0)
    {
        const uint32_t slot = decodeSlot(lastRef);
        if (slot >= static_cast<uint32_t>(m_slotCount))
            return kStatusFailure | kStatusOutOfMemory;
        // Salt 0 never names a slot: it would make the reference of polygon 0 of slot 0 the null reference.
        if (decodeSalt(lastRef) == 0)
            return kStatusFailure | kStatusInvalidParam;
        dtMeshTile* target = &m_tiles[slot];
        // Finding the slot on the free list proves that it is unoccupied. A slot that already
        // holds a tile is reported as out of memory.
        dtMeshTile* cursor = m_nextFree;
        while (cursor != nullptr && cursor != target)
            cursor = cursor->next;
        if (cursor == nullptr)
            return kStatusFailure | kStatusOutOfMemory;
        // Taken off the free list below, once nothing else can fail.
        tile = target;
    }
    else
    {
        if (m_nextFree == nullptr)
            return kStatusFailure | kStatusOutOfMemory;
        tile = m_nextFree;
    }

    int32_t* firstRuntimeLinks = nullptr;
    if (header->polyCount > 0)
    {
        // Allocated before the slot leaves the free list, as this is the last step that can make
        // the insertion fail.
        firstRuntimeLinks = static_cast<int32_t*>(dtNavAlloc(sizeof(int32_t) * static_cast<size_t>(header->polyCount)));
        if (firstRuntimeLinks == nullptr)
            return kStatusFailure | kStatusOutOfMemory;
    }

    // Take the slot off the free list.
    if (m_nextFree == tile)
        m_nextFree = tile->next;
    else
    {
        dtMeshTile* previous = m_nextFree;
        while (previous->next != tile)
            previous = previous->next;
        previous->next = tile->next;
    }
    if (lastRef != 0)
        tile->salt = decodeSalt(lastRef);

    // The slot must be off the free list by now, because next is reused here for the hash chain.
    const int h = hashCell(header->x, header->z);
    tile->next = m_hash[h];
    m_hash[h] = tile;

    // The section order and element sizes here define the tile format, so changing one of them
    // shifts every section after it.
    unsigned char* cursor = data + sizeof(dtTileHeader);
    tile->verts = SectionAt<float>(cursor, header->vertCount * 3);
    tile->polys = SectionAt<dtPolygon>(cursor, header->polyCount);
    tile->links = SectionAt<dtPolyLink>(cursor, header->linkCapacity);
    tile->detailMeshes = SectionAt<dtDetailSubMesh>(cursor, header->detailMeshCount);
    tile->detailVerts = SectionAt<float>(cursor, header->detailVertCount * 3);
    tile->detailTris = SectionAt<uint16_t>(cursor, header->detailTriCount * kNavDetailTriStride);
    tile->bvTree = SectionAt<dtBVTreeNode>(cursor, header->bvNodeCount);
    tile->offMeshLinks = SectionAt<dtTileOffMeshLink>(cursor, header->offMeshCount);
    if (header->bvNodeCount == 0)
        tile->bvTree = nullptr;

    // Chains all the tile's link records into a free list by index. A capacity of 3 gives 0, 1, 2
    // and then kNavNullLink. It must be ready before the linking steps below.
    tile->linksFreeList = header->linkCapacity > 0 ? 0 : kNavNullLink;
    for (int i = 0; i < header->linkCapacity; ++i)
        tile->links[i].next = i + 1 < header->linkCapacity ? static_cast<uint32_t>(i + 1) : kNavNullLink;

    tile->header = header;
    tile->data = data;
    tile->dataSize = dataSize;
    tile->flags = flags;

    linkInnerEdges(tile);
    linkOffMeshOwnEnds(tile);
    tile->cornerHeights = NewCornerHeights(tile);

    const dtMeshTile* neighbours[kMaxTilesPerCell];
    // The tile is already on its hash chain, so this search finds it too, and the loop has to skip
    // it. Side -1 stands for another layer of the same cell.
    int count = tilesInCell(header->x, header->z, neighbours, kMaxTilesPerCell);
    for (int i = 0; i < count; ++i)
    {
        dtMeshTile* other = const_cast<dtMeshTile*>(neighbours[i]);
        if (other == tile)
            continue;
        linkBorderEdges(tile, other, -1);
        linkBorderEdges(other, tile, -1);
        linkOffMeshForeignEnds(tile, other, -1);
        linkOffMeshForeignEnds(other, tile, -1);
    }
    for (int side = 0; side < 8; ++side)
    {
        count = neighbourTilesInCell(header->x, header->z, side, neighbours, kMaxTilesPerCell);
        // The same border seen from the other tile: side 3 (-x, +z) pairs with side 7 (+x, -z).
        // Links are made in both directions because each tile keeps its own.
        const int opposite = (side + 4) & 7;
        for (int i = 0; i < count; ++i)
        {
            dtMeshTile* other = const_cast<dtMeshTile*>(neighbours[i]);
            linkBorderEdges(tile, other, side);
            linkBorderEdges(other, tile, opposite);
            linkOffMeshForeignEnds(tile, other, side);
            linkOffMeshForeignEnds(other, tile, opposite);
        }
    }

    if (outRef != nullptr)
        *outRef = refOfTile(tile);
    resetRuntimeLinksOfSlot(slotIndexOf(tile), firstRuntimeLinks, header->polyCount);
    ++m_tileCount;
    return kStatusSuccess;
}

// Removes the tile and frees its slot. Data owned by the store is freed and reported as null and
// 0, while other data is handed back through the optional outputs. On failure the outputs are left
// untouched.
dtStatusWord dtNavMesh::eraseTile(dtPolyRef ref, unsigned char** outData, int* outDataSize)
{
    if (ref == 0)
        return kStatusFailure | kStatusInvalidParam;
    const uint32_t slot = decodeSlot(ref);
    if (slot >= static_cast<uint32_t>(m_slotCount))
        return kStatusFailure | kStatusInvalidParam;
    dtMeshTile* tile = &m_tiles[slot];
    // A different salt means the reference is stale, and a null header means the slot is empty.
    if (tile->salt != decodeSalt(ref) || tile->header == nullptr)
        return kStatusFailure | kStatusInvalidParam;

    releaseRuntimeLinksOfSlot(static_cast<int>(slot));

    // The tile leaves its chain first, so that the neighbour search below cannot return it, and
    // because next is needed for the free list at the end. The header must stay readable until the
    // neighbours are unlinked.
    const int h = hashCell(tile->header->x, tile->header->z);
    dtMeshTile* previous = nullptr;
    for (dtMeshTile* cursor = m_hash[h]; cursor != nullptr; previous = cursor, cursor = cursor->next)
    {
        if (cursor != tile)
            continue;
        if (previous != nullptr)
            previous->next = cursor->next;
        else
            m_hash[h] = cursor->next;
        break;
    }

    const dtMeshTile* neighbours[kMaxTilesPerCell];
    int count = tilesInCell(tile->header->x, tile->header->z, neighbours, kMaxTilesPerCell);
    for (int i = 0; i < count; ++i)
        unlinkFromTile(const_cast<dtMeshTile*>(neighbours[i]), tile);
    for (int side = 0; side < 8; ++side)
    {
        count = neighbourTilesInCell(tile->header->x, tile->header->z, side, neighbours, kMaxTilesPerCell);
        for (int i = 0; i < count; ++i)
            unlinkFromTile(const_cast<dtMeshTile*>(neighbours[i]), tile);
    }

    if ((tile->flags & kNavTileOwnsData) != 0)
    {
        dtNavFree(tile->data);
        if (outData != nullptr)
            *outData = nullptr;
        if (outDataSize != nullptr)
            *outDataSize = 0;
    }
    else
    {
        if (outData != nullptr)
            *outData = tile->data;
        if (outDataSize != nullptr)
            *outDataSize = tile->dataSize;
    }

    tile->flags = 0;
    tile->linksFreeList = kNavNullLink;
    // The null header is what marks the slot as empty for the lookups.
    tile->header = nullptr;
    tile->polys = nullptr;
    tile->verts = nullptr;
    tile->links = nullptr;
    tile->detailMeshes = nullptr;
    tile->detailVerts = nullptr;
    tile->detailTris = nullptr;
    tile->bvTree = nullptr;
    tile->offMeshLinks = nullptr;
    tile->data = nullptr;
    tile->dataSize = 0;
    dtNavFree(tile->cornerHeights);
    tile->cornerHeights = nullptr;

    // The new salt makes references to the erased tile stop matching. With 10 salt bits, 1023 is
    // followed by 0, which is reserved, and so becomes 1.
    tile->salt = (tile->salt + 1) & LowMask(m_saltBits);
    if (tile->salt == 0)
        tile->salt = 1;

    // The slot goes to the head of the list, so the next insertion without a lastRef takes it
    // again.
    tile->next = m_nextFree;
    m_nextFree = tile;
    --m_tileCount;
    return kStatusSuccess;
}

// Creates one slot per entry and inserts a private copy of each tile, so the buffer may be
// released afterwards. If an entry fails, loading stops there and the tiles inserted before it
// stay in the store.
dtStatusWord dtNavMesh::loadTileSet(const unsigned char* set, int setSize)
{
    dtTileSetHeader header;
    const dtStatusWord status = CheckTileSetHeader(set, setSize, header);
    if (dtStatusFailed(status))
        return status;
    // A set whose entries run past its end is refused before anything is set up.
    if (!TileSetEntriesFit(set, setSize, header.tileCount, nullptr, -1))
        return kStatusFailure | kStatusInvalidParam;
    if (header.tileCount == 0)
    {
        m_tileCount = 0;
        return kStatusSuccess;
    }
    const dtStatusWord setupStatus = setup(header.setup, header.tileCount);
    if (dtStatusFailed(setupStatus))
        return setupStatus;

    int64_t offset = sizeof(dtTileSetHeader);
    for (int i = 0; i < header.tileCount; ++i)
    {
        dtPolyRef ref;
        int32_t size;
        std::memcpy(&ref, set + offset, sizeof(ref));
        std::memcpy(&size, set + offset + 4, sizeof(size));
        const unsigned char* entryData = set + offset + kNavTileSetEntryHeaderSize;
        // Advanced before the skip below, so that an empty entry is stepped over as well. Such an
        // entry leaves a slot free.
        offset += int64_t{kNavTileSetEntryHeaderSize} + size;
        if (ref == 0 || size == 0)
            continue;
        unsigned char* copy = static_cast<unsigned char*>(dtNavAlloc(static_cast<size_t>(size)));
        if (copy == nullptr)
            return kStatusFailure | kStatusOutOfMemory;
        std::memcpy(copy, entryData, static_cast<size_t>(size));
        // Passing the saved reference restores slot and salt. insertTile takes over the copy only
        // when it succeeds, hence the free on failure.
        const dtStatusWord added = insertTile(copy, size, kNavTileOwnsData, ref, nullptr);
        if (dtStatusFailed(added))
        {
            dtNavFree(copy);
            return added;
        }
    }
    return kStatusSuccess;
}

// Replaces the tile in slot index with entry index of the set. The erased slot heads the free
// list, so the insertion without a lastRef lands in it again, under a new salt.
dtStatusWord dtNavMesh::reloadTileFromSet(const unsigned char* set, int setSize, int index)
{
    dtTileSetHeader header;
    const dtStatusWord status = CheckTileSetHeader(set, setSize, header);
    if (dtStatusFailed(status))
        return status;

    // Only a slot of this store is named: a reference built from a larger index would alias another slot.
    if (index >= 0 && index < m_slotCount)
        eraseTile(encodeRef(m_tiles[index].salt, static_cast<uint32_t>(index), 0), nullptr, nullptr);

    if (index < 0 || index >= header.tileCount)
        return kStatusFailure;
    int entryOffset = 0;
    // Walks only as far as the wanted entry; entries after it are not checked.
    if (!TileSetEntriesFit(set, setSize, index + 1, &entryOffset, index))
        return kStatusFailure | kStatusInvalidParam;
    dtPolyRef ref;
    int32_t size;
    std::memcpy(&ref, set + entryOffset, sizeof(ref));
    std::memcpy(&size, set + entryOffset + 4, sizeof(size));
    if (ref == 0 || size == 0)
        return kStatusFailure;
    unsigned char* copy = static_cast<unsigned char*>(dtNavAlloc(static_cast<size_t>(size)));
    if (copy == nullptr)
        return kStatusFailure | kStatusOutOfMemory;
    std::memcpy(copy, set + entryOffset + kNavTileSetEntryHeaderSize, static_cast<size_t>(size));
    const dtStatusWord added = insertTile(copy, size, kNavTileOwnsData, 0, nullptr);
    if (dtStatusFailed(added))
        dtNavFree(copy);
    return added;
}

const dtMeshTile* dtNavMesh::tileAt(int x, int z, int layer) const
{
    if (m_hash == nullptr)
        return nullptr;
    for (const dtMeshTile* tile = m_hash[hashCell(x, z)]; tile != nullptr; tile = tile->next)
        if (tile->header != nullptr && tile->header->x == x && tile->header->z == z && tile->header->layer == layer)
            return tile;
    return nullptr;
}

// Collects the layers of one cell, in chain order. Tiles beyond maxTiles are dropped without
// notice, so a result equal to maxTiles may be incomplete.
int dtNavMesh::tilesInCell(int x, int z, const dtMeshTile** out, int maxTiles) const
{
    if (m_hash == nullptr)
        return 0;
    int count = 0;
    for (const dtMeshTile* tile = m_hash[hashCell(x, z)]; tile != nullptr && count < maxTiles; tile = tile->next)
        if (tile->header != nullptr && tile->header->x == x && tile->header->z == z)
            out[count++] = tile;
    return count;
}

int dtNavMesh::neighbourTilesInCell(int x, int z, int side, const dtMeshTile** out, int maxTiles) const
{
    // Unsigned steps: cells at the ends of the int range wrap rather than overflow.
    uint32_t nx = static_cast<uint32_t>(x);
    uint32_t nz = static_cast<uint32_t>(z);
    // Sides run in eighth turns from +x towards +z, so even sides are straight and odd ones
    // diagonal. Side 3 of cell (5, 2) is (4, 3). Any other side leaves the cell unchanged.
    switch (side)
    {
    case 0:
        nx += 1;
        break;
    case 1:
        nx += 1;
        nz += 1;
        break;
    case 2:
        nz += 1;
        break;
    case 3:
        nx -= 1;
        nz += 1;
        break;
    case 4:
        nx -= 1;
        break;
    case 5:
        nx -= 1;
        nz -= 1;
        break;
    case 6:
        nz -= 1;
        break;
    case 7:
        nx += 1;
        nz -= 1;
        break;
    default:
        break;
    }
    return tilesInCell(static_cast<int>(nx), static_cast<int>(nz), out, maxTiles);
}

// Empty slots are returned too, so a caller must check header before using the tile.
const dtMeshTile* dtNavMesh::tileByIndex(int index) const
{
    if (index < 0 || index >= m_slotCount)
        return nullptr;
    return &m_tiles[index];
}

dtPolyRef dtNavMesh::refOfTile(const dtMeshTile* tile) const
{
    if (tile == nullptr || m_tiles == nullptr)
        return 0;
    // The tile must be one of this store's slots, since its index is derived from the pointer.
    // Polygon index 0 makes this also the reference of the tile's first polygon.
    return encodeRef(tile->salt, static_cast<uint32_t>(slotIndexOf(tile)), 0);
}

dtMeshTile* dtNavMesh::mutableTileOfRef(dtPolyRef ref) const
{
    if (ref == 0)
        return nullptr;
    const uint32_t slot = decodeSlot(ref);
    if (slot >= static_cast<uint32_t>(m_slotCount))
        return nullptr;
    dtMeshTile* tile = &m_tiles[slot];
    // Only the salt is compared. An empty slot whose present salt matches is returned as well,
    // with a null header.
    if (tile->salt != decodeSalt(ref))
        return nullptr;
    return tile;
}

const dtMeshTile* dtNavMesh::tileOfRef(dtPolyRef ref) const
{
    return mutableTileOfRef(ref);
}

// Skips the salt comparison and does not check the polygon index, so it is meant for references
// already known to be current. Only an unknown slot or one without polygons gives null for both
// outputs.
void dtNavMesh::resolveRefUnchecked(dtPolyRef ref, const dtMeshTile** outTile, const dtPolygon** outPoly) const
{
    const uint32_t slot = decodeSlot(ref);
    if (slot >= static_cast<uint32_t>(m_slotCount) || m_tiles[slot].polys == nullptr)
    {
        *outTile = nullptr;
        *outPoly = nullptr;
        return;
    }
    *outTile = &m_tiles[slot];
    *outPoly = &m_tiles[slot].polys[decodePoly(ref)];
}

dtPolyRef dtNavMesh::offMeshLinkRef(int slotIndex, int k) const
{
    if (slotIndex < 0 || slotIndex >= m_slotCount || m_tiles[slotIndex].header == nullptr)
        return 0;
    const dtMeshTile& tile = m_tiles[slotIndex];
    // The polygons of off-mesh connections follow one another from offMeshBase, so with a base of
    // 40, connection 2 is polygon 42. The value of k is not checked.
    return encodeRef(tile.salt, static_cast<uint32_t>(slotIndex), static_cast<uint32_t>(tile.header->offMeshBase + k));
}

const dtTileRuntimeLinks* dtNavMesh::runtimeLinksOfSlot(int slot) const
{
    if (m_runtime == nullptr || slot < 0 || slot >= m_slotCount)
        return nullptr;
    return &m_runtime[slot];
}

// Tells on which side of the tile a point lies, using x and z only and the same side numbers as
// neighbourTilesInCell; 0xFF means inside. The minimum edge counts as inside and the maximum edge
// as outside, so a point on a shared border belongs to just one of the two tiles.
uint8_t classifyOutsideTile(const float* point, const float* boundsMin, const float* boundsMax)
{
    unsigned code = 0;
    if (point[0] >= boundsMax[0])
        code |= 1;
    if (point[2] >= boundsMax[2])
        code |= 2;
    if (point[0] < boundsMin[0])
        code |= 4;
    if (point[2] < boundsMin[2])
        code |= 8;
    // Each bit is one crossed edge: 1 for +x, 2 for +z, 4 for -x, 8 for -z. A point past +x and
    // before the minimum z gives 1 | 8 = 9, which is side 7.
    switch (code)
    {
    case 1:
        return 0;
    case 3:
        return 1;
    case 2:
        return 2;
    case 6:
        return 3;
    case 4:
        return 4;
    case 12:
        return 5;
    case 8:
        return 6;
    case 9:
        return 7;
    default:
        return 0xFF;
    }
}
