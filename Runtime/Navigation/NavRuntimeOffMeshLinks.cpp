// Off-mesh connections that the scene adds at run time, kept outside the tile data in a record per slot with
// its own link and connection pools, and the run-time operations on the connections stored in tiles.

#include "Runtime/Navigation/NavMemory.h"
#include "Runtime/Navigation/NavTileStore.h"

#include <cmath>
#include <cstring>

namespace
{
// Ends the index lists of both pools and marks an empty head.
constexpr int32_t kNone = -1;
constexpr int32_t kInitialPoolCapacity = 4;
// Beyond this a doubled pool's byte size could overflow.
constexpr int32_t kMaxPoolCapacity = 1 << 24;

// Connection flags of an area: areas of 32 or more have no bit.
uint32_t AreaFlags(int area)
{
    return area >= 0 && area < 32 ? 1u << area : 0u;
}

// Links store their next index unsigned. Read as signed, the end mark must come out negative,
// since the loops here stop at any index below 0.
int32_t NextOf(const dtPolyLink& link)
{
    return static_cast<int32_t>(link.next);
}

// The bound on the count ends the walk even if the list ran in a circle.
int32_t CountFree(int32_t head, const dtPolyLink* links, int32_t capacity)
{
    int32_t count = 0;
    for (int32_t i = head; i >= 0 && i < capacity && count <= capacity; i = NextOf(links[i]))
        ++count;
    return count;
}

int32_t CountFree(int32_t head, const dtRuntimeOffMeshLink* conns, int32_t capacity)
{
    int32_t count = 0;
    for (int32_t i = head; i >= 0 && i < capacity && count <= capacity; i = conns[i].next)
        ++count;
    return count;
}

// The next capacity of a pool: 4, then doubled, at most limit; 0 when it cannot grow.
int32_t GrownCapacity(int32_t capacity, int32_t limit)
{
    // With a limit of 6, a capacity of 0 grows to 4, 4 grows to 6, and 6 gives 0. A pool already
    // larger than the limit gives 0 too.
    int32_t grown = capacity == 0 ? kInitialPoolCapacity : capacity * 2;
    if (grown > limit)
        grown = limit;
    return grown > capacity ? grown : 0;
}

// Grows the link pool until it has needed free links; the new links join the end of the free list, so the
// links are handed out in the order growing on demand would give. False when the pool cannot grow.
bool ReserveLinks(dtTileRuntimeLinks& record, int32_t needed)
{
    while (CountFree(record.linkFreeHead, record.links, record.linkCapacity) < needed)
    {
        const int32_t grown = GrownCapacity(record.linkCapacity, kMaxPoolCapacity);
        if (grown == 0)
            return false;
        // Growing may move the pool, so pointers to its links taken earlier must not be used
        // afterwards. The record is changed only once the memory is there.
        auto* links =
            static_cast<dtPolyLink*>(dtNavRealloc(record.links, sizeof(dtPolyLink) * static_cast<size_t>(grown)));
        if (links == nullptr)
            return false;
        record.links = links;
        for (int32_t k = record.linkCapacity; k < grown; ++k)
        {
            // Growing from 4 to 8 chains the new entries 4, 5, 6, 7 and ends the list at 7.
            std::memset(&links[k], 0, sizeof(dtPolyLink));
            links[k].next = k + 1 < grown ? static_cast<uint32_t>(k + 1) : kNavNullLink;
        }
        // An empty free list starts at the first new entry; otherwise the last free link is found
        // and led on to it.
        if (record.linkFreeHead < 0)
            record.linkFreeHead = record.linkCapacity;
        else
        {
            int32_t tail = record.linkFreeHead;
            while (NextOf(links[tail]) >= 0)
                tail = NextOf(links[tail]);
            links[tail].next = static_cast<uint32_t>(record.linkCapacity);
        }
        // Set last, because the old capacity is the index of the first new entry in the steps
        // above.
        record.linkCapacity = grown;
    }
    return true;
}

// The same for the connection pool, whose capacity is also held below limit (the polygon indices that the
// slot's references can still name).
bool ReserveConnection(dtTileRuntimeLinks& record, int32_t limit)
{
    // An add takes a single connection, so one free entry is enough.
    if (CountFree(record.connFreeHead, record.conns, record.connCapacity) > 0)
        return true;
    const int32_t grown = GrownCapacity(record.connCapacity, limit < kMaxPoolCapacity ? limit : kMaxPoolCapacity);
    if (grown == 0)
        return false;
    auto* conns = static_cast<dtRuntimeOffMeshLink*>(
        dtNavRealloc(record.conns, sizeof(dtRuntimeOffMeshLink) * static_cast<size_t>(grown)));
    if (conns == nullptr)
        return false;
    record.conns = conns;
    for (int32_t k = record.connCapacity; k < grown; ++k)
    {
        std::memset(&conns[k], 0, sizeof(dtRuntimeOffMeshLink));
        conns[k].firstLink = kNone;
        conns[k].next = k + 1 < grown ? k + 1 : kNone;
    }
    // Growth happens only with no free entry left, so the new entries are the whole free list and
    // nothing has to be joined.
    record.connFreeHead = record.connCapacity;
    record.connCapacity = grown;
    return true;
}

// The free list must not be empty: the head is used unchecked. addRuntimeOffMeshLink sees to that
// by calling ReserveLinks before it links anything.
int32_t TakeLink(dtTileRuntimeLinks& record)
{
    const int32_t index = record.linkFreeHead;
    record.linkFreeHead = NextOf(record.links[index]);
    return index;
}

// Goes to the front, so the link returned last is handed out first. Its next index is overwritten,
// and a walk over the old list must have read it before.
void ReturnLink(dtTileRuntimeLinks& record, int32_t index)
{
    record.links[index].next = static_cast<uint32_t>(record.linkFreeHead);
    record.linkFreeHead = index;
}

// Puts the link at the front of the list that head belongs to, either a polygon's or a
// connection's. The portal range stays 0 because portalPoints does not read it for run-time links,
// whose portal is a point.
void PushRuntimeLink(dtTileRuntimeLinks& record, int32_t& head, dtPolyRef target, uint8_t edge, uint8_t side)
{
    const int32_t index = TakeLink(record);
    dtPolyLink& link = record.links[index];
    link.ref = target;
    link.edge = edge;
    link.side = side;
    link.portalMin = 0;
    link.portalMax = 0;
    link.next = static_cast<uint32_t>(head);
    head = index;
}

// Takes every link of the list that the predicate names back into the pool.
template <class Predicate> void DropLinks(dtTileRuntimeLinks& record, int32_t& head, Predicate drop)
{
    // Stays on the last link kept, so several drops in a row still join up. Dropping 2 from the
    // list 5, 2, 7 sets the next of 5 to 7.
    int32_t previous = kNone;
    int32_t index = head;
    while (index >= 0 && index < record.linkCapacity)
    {
        // Has to be read first, since ReturnLink reuses the field for the free list.
        const int32_t next = NextOf(record.links[index]);
        if (drop(record.links[index]))
        {
            if (previous == kNone)
                head = next;
            else
                record.links[previous].next = static_cast<uint32_t>(next);
            ReturnLink(record, index);
        }
        else
            previous = index;
        index = next;
    }
}

// Frees every entry in index order and keeps the capacity. The first links of the polygons are not
// touched, so callers have to set those to kNone themselves, or they would point at free links.
void ResetPools(dtTileRuntimeLinks& record)
{
    for (int32_t k = 0; k < record.linkCapacity; ++k)
        record.links[k].next = k + 1 < record.linkCapacity ? static_cast<uint32_t>(k + 1) : kNavNullLink;
    record.linkFreeHead = record.linkCapacity > 0 ? 0 : kNone;
    for (int32_t k = 0; k < record.connCapacity; ++k)
    {
        record.conns[k].firstLink = kNone;
        record.conns[k].next = k + 1 < record.connCapacity ? k + 1 : kNone;
    }
    record.connFreeHead = record.connCapacity > 0 ? 0 : kNone;
    record.usedHead = kNone;
}

// Floor of a cell coordinate; false for values no cell has (not a number, past the int range).
bool CellOf(float value, int* outCell)
{
    const float cell = std::floor(value);
    // Written so that a value that is not a number fails as well. The upper bound is excluded
    // because it is one more than an int can hold. Flooring gives -0.25 the cell -1, where a plain
    // cast would give 0.
    if (!(cell >= -2147483648.0f && cell < 2147483648.0f))
        return false;
    *outCell = static_cast<int>(cell);
    return true;
}
} // namespace

// Takes ownership of firstLinks, which must hold polyCount entries and come from the allocator
// that dtNavFree serves: the next reset or release of the slot frees it. The pools left by an
// earlier tile are used again.
void dtNavMesh::resetRuntimeLinksOfSlot(int slot, int32_t* firstLinks, int polyCount)
{
    dtTileRuntimeLinks& record = m_runtime[slot];
    dtNavFree(record.firstLink);
    record.polyCount = polyCount;
    record.firstLink = firstLinks;
    for (int i = 0; i < polyCount; ++i)
        firstLinks[i] = kNone;
    ResetPools(record);
}

// Must run while the tile's header is still in place, as the neighbours are found from its cell.
// Their polygons may hold links to two-way connections that start in this tile, and those would
// otherwise outlive it.
void dtNavMesh::releaseRuntimeLinksOfSlot(int slot)
{
    const dtTileHeader* header = m_tiles[slot].header;
    for (int side = 0; side < 8; ++side)
    {
        const dtMeshTile* neighbours[kMaxTilesPerCell];
        const int count = neighbourTilesInCell(header->x, header->z, side, neighbours, kMaxTilesPerCell);
        // Sides are numbered round the tile in eight steps, so the opposite one is four further: 1
        // becomes 5, and 6 becomes 10 & 7 = 2. addRuntimeOffMeshLink stores this value in the link
        // it puts on the far polygon.
        const uint8_t opposite = static_cast<uint8_t>((side + 4) & 7);
        for (int i = 0; i < count; ++i)
        {
            dtTileRuntimeLinks& record = m_runtime[slotIndexOf(neighbours[i])];
            for (int p = 0; p < record.polyCount; ++p)
                DropLinks(record, record.firstLink[p], [&](const dtPolyLink& link) { return link.side == opposite; });
        }
    }
    // The link and connection pools stay allocated for the slot's next tile. With the used list
    // empty, mutableRuntimeLink finds no connection here in the meantime.
    dtTileRuntimeLinks& record = m_runtime[slot];
    record.polyCount = 0;
    dtNavFree(record.firstLink);
    record.firstLink = nullptr;
    record.usedHead = kNone;
}

// Finds the pool entry behind a reference, or null when the reference names a stored polygon, a
// slot out of range or an entry not in use. Being const does not protect the entry, since the
// pools are held by pointer.
dtRuntimeOffMeshLink* dtNavMesh::mutableRuntimeLink(dtPolyRef ref) const
{
    if (m_runtime == nullptr)
        return nullptr;
    const uint32_t slot = decodeSlot(ref);
    if (slot >= static_cast<uint32_t>(m_slotCount))
        return nullptr;
    const dtTileRuntimeLinks& record = m_runtime[slot];
    const uint32_t poly = decodePoly(ref);
    if (poly < static_cast<uint32_t>(record.polyCount))
        return nullptr;
    // Connections are numbered after the tile's polygons: with 100 polygons, index 102 is pool
    // entry 2.
    const uint32_t index = poly - static_cast<uint32_t>(record.polyCount);
    if (index >= static_cast<uint32_t>(record.connCapacity))
        return nullptr;
    // Only a connection in use is one: a freed entry of the pool keeps its old contents.
    int32_t steps = 0;
    for (int32_t i = record.usedHead; i >= 0 && i < record.connCapacity && steps <= record.connCapacity;
         i = record.conns[i].next, ++steps)
        if (i == static_cast<int32_t>(index))
            return &record.conns[i];
    return nullptr;
}

// Finds the tiles of both ends, snaps each end to a polygon, reserves the pool space and only then
// links the connection in, so a refusal returns 0 with nothing linked. The end has to lie in the
// start's tile or in one next to it, and both tiles are taken from layer 0. The connection lives
// in the record of the start's slot.
dtPolyRef dtNavMesh::addRuntimeOffMeshLink(const float* start, const float* end, uint32_t userId, bool bidirectional,
                                           int area)
{
    if (m_tileCount <= 0 || m_runtime == nullptr)
        return 0;
    int cellX, cellZ;
    if (!CellOf((start[0] - m_origin[0]) / m_tileWidth, &cellX) ||
        !CellOf((start[2] - m_origin[2]) / m_tileDepth, &cellZ))
        return 0;
    const dtMeshTile* startTile = tileAt(cellX, cellZ, 0);
    if (startTile == nullptr)
        return 0;
    const dtTileHeader& startHeader = *startTile->header;
    const uint8_t side = classifyOutsideTile(end, startHeader.boundsMin, startHeader.boundsMax);
    const dtMeshTile* endTile = startTile;
    if (side != kNavSideInternal)
    {
        endTile = nullptr;
        const dtMeshTile* neighbours[kMaxTilesPerCell];
        const int count = neighbourTilesInCell(cellX, cellZ, side, neighbours, kMaxTilesPerCell);
        for (int i = 0; i < count && endTile == nullptr; ++i)
            if (neighbours[i]->header->layer == 0)
                endTile = neighbours[i];
        if (endTile == nullptr)
            return 0;
    }

    const float radius = startHeader.radius;
    const float climb = startHeader.climb;
    // The start tile's agent size serves both ends, also when the end lies in another tile.
    const float extents[3] = {radius, climb, radius};
    float snappedStart[3], snappedEnd[3];
    const dtPolyRef startPoly = findNearestPolyInTile(startTile, start, extents, snappedStart);
    const dtPolyRef endPoly = findNearestPolyInTile(endTile, end, extents, snappedEnd);
    if (startPoly == 0 || endPoly == 0)
        return 0;
    const float* given[2] = {start, end};
    const float* snapped[2] = {snappedStart, snappedEnd};
    for (int e = 0; e < 2; ++e)
    {
        // The polygon search above works with box extents, so its answer is tested against a
        // circle here. With a radius of 0.5, an offset of 0.4 in both x and z gives 0.32 against
        // 0.25 and is refused. The height may differ by the climb either way.
        const float dx = snapped[e][0] - given[e][0], dz = snapped[e][2] - given[e][2];
        if (dx * dx + dz * dz > radius * radius || std::fabs(snapped[e][1] - given[e][1]) > climb)
            return 0;
    }

    const int startSlot = slotIndexOf(startTile);
    const int endSlot = slotIndexOf(endTile);
    dtTileRuntimeLinks& startRecord = m_runtime[startSlot];
    dtTileRuntimeLinks& endRecord = m_runtime[endSlot];
    // Everything the connection takes is reserved first, so a pool that cannot grow refuses the add whole.
    // Its polygon index (polygon count + pool index) must stay within the polygon bits of its reference.
    const int64_t indexLimit = (int64_t{1} << m_polyBits) - startRecord.polyCount;
    // With 10 polygon bits and 1000 polygons, 1024 - 1000 leaves room for 24 connections.
    const int32_t connectionLimit = indexLimit > kMaxPoolCapacity ? kMaxPoolCapacity : static_cast<int32_t>(indexLimit);
    // Two links go from the connection to its landing polygons and one from the start polygon to
    // the connection. A two-way connection needs a fourth on the end polygon, which comes from
    // this pool only when both ends share the slot.
    const int32_t startLinks = 3 + (bidirectional && endSlot == startSlot ? 1 : 0);
    if (connectionLimit <= 0 || !ReserveConnection(startRecord, connectionLimit) ||
        !ReserveLinks(startRecord, startLinks))
        return 0;
    if (bidirectional && endSlot != startSlot && !ReserveLinks(endRecord, 1))
        return 0;
    // A pool kept from a tile with fewer polygons may hold entries past the limit of this one.
    if (startRecord.connFreeHead >= connectionLimit)
        return 0;

    const int32_t index = startRecord.connFreeHead;
    // Nothing below grows a pool, so this reference stays valid to the end of the function.
    dtRuntimeOffMeshLink& connection = startRecord.conns[index];
    startRecord.connFreeHead = connection.next;
    connection.next = startRecord.usedHead;
    startRecord.usedHead = index;

    // The points as given are kept beside the snapped ones: portalPoints uses the former and
    // offMeshEndPoints the latter.
    std::memcpy(connection.start, start, sizeof(connection.start));
    std::memcpy(connection.end, end, sizeof(connection.end));
    connection.radius = radius;
    // The value that stands for no override, so the area's cost applies until
    // setOffMeshCostOverride changes it.
    connection.costOverride = -1.0f;
    connection.unused0 = 0;
    connection.bidirectional = bidirectional ? 1 : 0;
    connection.side = side;
    connection.userId = userId;
    connection.firstLink = kNone;
    std::memcpy(connection.snappedStart, snappedStart, sizeof(connection.snappedStart));
    std::memcpy(connection.snappedEnd, snappedEnd, sizeof(connection.snappedEnd));
    connection.unused1 = 0;
    // An area of 40 is stored but gets no flag bit, and the path filter refuses it.
    connection.flags = AreaFlags(area);
    connection.area = static_cast<uint8_t>(area);

    // The polygon count must be the one the slot has now, since mutableRuntimeLink subtracts it
    // again to get back to the pool entry.
    const dtPolyRef ref = encodeRef(startTile->salt, static_cast<uint32_t>(startSlot),
                                    static_cast<uint32_t>(startRecord.polyCount + index));
    // Edge 0 stands for the connection's start and 1 for its end, on the polygons' links as well
    // as on its own. portalPoints and offMeshEndPoints tell the ends apart by this number.
    PushRuntimeLink(startRecord, connection.firstLink, startPoly, 0, kNavSideInternal);
    PushRuntimeLink(startRecord, connection.firstLink, endPoly, 1, kNavSideInternal);
    PushRuntimeLink(startRecord, startRecord.firstLink[decodePoly(startPoly)], ref, 0, kNavSideInternal);
    // Without this link the end polygon does not know the connection, which makes it one-way. In
    // another tile the link carries the side that faces back to the start, by which
    // releaseRuntimeLinksOfSlot finds it.
    if (bidirectional)
        PushRuntimeLink(endRecord, endRecord.firstLink[decodePoly(endPoly)], ref, 1,
                        endSlot == startSlot ? kNavSideInternal : static_cast<uint8_t>((side + 4) & 7));
    bumpChangeCounter();
    return ref;
}

// Removes the polygons' links to the connection first, because only the connection's own links
// tell which polygons those are. Then its own links and its pool entry are freed. A reference that
// names no connection in use changes nothing.
void dtNavMesh::removeRuntimeOffMeshLink(dtPolyRef ref)
{
    if (mutableTileOfRef(ref) == nullptr)
        return;
    dtRuntimeOffMeshLink* connection = mutableRuntimeLink(ref);
    if (connection == nullptr)
        return;
    dtTileRuntimeLinks& record = m_runtime[decodeSlot(ref)];
    const int32_t index = static_cast<int32_t>(connection - record.conns);

    // A landing tile may have been taken out since the add, which leaves its slot with a polygon
    // count of 0, so the slot and the polygon index are both tested before the list is touched.
    for (int32_t i = connection->firstLink; i >= 0 && i < record.linkCapacity; i = NextOf(record.links[i]))
    {
        const dtPolyRef landing = record.links[i].ref;
        const uint32_t landingSlot = decodeSlot(landing);
        if (landingSlot >= static_cast<uint32_t>(m_slotCount))
            continue;
        dtTileRuntimeLinks& landingRecord = m_runtime[landingSlot];
        const uint32_t landingPoly = decodePoly(landing);
        if (landingPoly >= static_cast<uint32_t>(landingRecord.polyCount))
            continue;
        // The dropped link is in the polygon's list, not in the connection's, so this walk can go
        // on even when both lists share one pool.
        DropLinks(landingRecord, landingRecord.firstLink[landingPoly],
                  [&](const dtPolyLink& link) { return link.ref == ref; });
    }
    DropLinks(record, connection->firstLink, [](const dtPolyLink&) { return true; });
    connection->firstLink = kNone;

    int32_t previous = kNone;
    // The used list is linked one way only, so the entry before this one has to be found to close
    // the gap.
    for (int32_t i = record.usedHead; i >= 0; previous = i, i = record.conns[i].next)
    {
        if (i != index)
            continue;
        if (previous == kNone)
            record.usedHead = connection->next;
        else
            record.conns[previous].next = connection->next;
        break;
    }
    // The contents stay as they were; leaving the used list is what makes the old reference
    // invalid.
    connection->next = record.connFreeHead;
    record.connFreeHead = index;
    bumpChangeCounter();
}

// Empties every slot at once, so links between tiles need no unlinking one by one. The change
// counter moves only if there was a connection to remove.
void dtNavMesh::clearRuntimeLinks()
{
    if (m_runtime == nullptr)
        return;
    bool cleared = false;
    for (int slot = 0; slot < m_slotCount; ++slot)
    {
        dtTileRuntimeLinks& record = m_runtime[slot];
        // Has to be read before ResetPools, which empties the used list.
        cleared = cleared || record.usedHead != kNone;
        for (int p = 0; p < record.polyCount; ++p)
            record.firstLink[p] = kNone;
        ResetPools(record);
    }
    if (cleared)
        bumpChangeCounter();
}

// A stored polygon's first link is in the slot's table, a connection's in its own entry. The slot
// must be valid and the run-time records present, since neither is tested here.
const dtPolyLink* dtNavMesh::firstRuntimeLinkOfSlot(const dtMeshTile* tile, int slot, dtPolyRef ref) const
{
    const dtTileRuntimeLinks& record = m_runtime[slot];
    const uint32_t poly = decodePoly(ref);
    int32_t index;
    if (poly < static_cast<uint32_t>(record.polyCount))
        index = record.firstLink[poly];
    else
    {
        const dtRuntimeOffMeshLink* connection =
            mutableRuntimeLink(encodeRef(tile->salt, static_cast<uint32_t>(slot), poly));
        if (connection == nullptr)
            return nullptr;
        index = connection->firstLink;
    }
    if (index < 0 || index >= record.linkCapacity)
        return nullptr;
    // Points into the pool, so it holds only until an add grows that pool.
    return &record.links[index];
}

// The tile must be the one whose list the link came from: the next index counts within that slot's
// pool and would name an unrelated link in another.
const dtPolyLink* dtNavMesh::nextRuntimeLink(const dtMeshTile* tile, const dtPolyLink* link) const
{
    if (m_runtime == nullptr || tile == nullptr || link == nullptr)
        return nullptr;
    const int slot = slotIndexOf(tile);
    if (slot < 0 || slot >= m_slotCount)
        return nullptr;
    const dtTileRuntimeLinks& record = m_runtime[slot];
    const int32_t next = NextOf(*link);
    if (next < 0 || next >= record.linkCapacity)
        return nullptr;
    return &record.links[next];
}

// Tests just the step from a stored polygon onto a run-time connection. Other pairs give true,
// because there is no run-time link to look for. From the end polygon of a one-way connection the
// answer is false.
bool dtNavMesh::isRuntimeLinkReachable(dtPolyRef poly, dtPolyRef connection) const
{
    if (mutableRuntimeLink(connection) == nullptr || mutableRuntimeLink(poly) != nullptr)
        return true;
    const uint32_t slot = decodeSlot(poly);
    if (m_runtime == nullptr || slot >= static_cast<uint32_t>(m_slotCount))
        return false;
    const dtTileRuntimeLinks& record = m_runtime[slot];
    const uint32_t polyIndex = decodePoly(poly);
    if (polyIndex >= static_cast<uint32_t>(record.polyCount))
        return false;
    for (int32_t i = record.firstLink[polyIndex]; i >= 0 && i < record.linkCapacity; i = NextOf(record.links[i]))
        if (record.links[i].ref == connection)
            return true;
    return false;
}

// Off-mesh polygons take consecutive indices from offMeshBase, in the order of their records: with
// a base of 90, polygon 93 has record 3. outPoly is written only on success.
dtTileOffMeshLink* dtNavMesh::mutableTileOffMeshLink(dtPolyRef ref, dtPolygon** outPoly) const
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (dtStatusFailed(resolveRef(ref, &tile, &poly)) || poly->type() != kNavPolyTypeOffMesh)
        return nullptr;
    const int index = static_cast<int>(decodePoly(ref)) - tile->header->offMeshBase;
    if (index < 0 || index >= tile->header->offMeshCount)
        return nullptr;
    if (outPoly != nullptr)
        *outPoly = const_cast<dtPolygon*>(poly);
    return &tile->offMeshLinks[index];
}

// Unlike the function it calls, this one writes outPoly on failure too, as null.
const dtTileOffMeshLink* dtNavMesh::tileOffMeshLinkOf(dtPolyRef ref, const dtPolygon** outPoly) const
{
    dtPolygon* poly = nullptr;
    const dtTileOffMeshLink* connection = mutableTileOffMeshLink(ref, &poly);
    if (outPoly != nullptr)
        *outPoly = poly;
    return connection;
}

int dtNavMesh::offMeshLinkIndex(dtPolyRef ref) const
{
    if (mutableTileOffMeshLink(ref, nullptr) == nullptr)
        return -1;
    // The lookup above succeeded, so the reference has a tile and the difference is a valid record
    // index.
    return static_cast<int>(decodePoly(ref)) - tileOfRef(ref)->header->offMeshBase;
}

// Works for connections stored in tiles, not for run-time ones. Switching off clears the polygon's
// flags, and switching on builds them again from its area, so flags set in another way are not
// brought back.
dtStatusWord dtNavMesh::setOffMeshActive(dtPolyRef ref, bool active)
{
    dtPolygon* poly = nullptr;
    if (mutableTileOffMeshLink(ref, &poly) == nullptr)
        return kStatusFailure;
    poly->flags = active ? AreaFlags(poly->area()) : 0u;
    bumpChangeCounter();
    return kStatusSuccess;
}

dtStatusWord dtNavMesh::setOffMeshUserId(dtPolyRef ref, uint32_t userId)
{
    dtTileOffMeshLink* connection = mutableTileOffMeshLink(ref, nullptr);
    if (connection == nullptr)
        return kStatusFailure;
    // The user id has no part in costs or links, so the change counter is left alone, unlike for a
    // change of cost or activity.
    connection->userId = userId;
    return kStatusSuccess;
}

dtStatusWord dtNavMesh::setOffMeshCostOverride(dtPolyRef ref, float cost)
{
    // A negative cost, or one that is not a number, removes the override. Exactly -1 is stored
    // because polyCost compares with that value; 0 is a valid override.
    const float stored = cost >= 0.0f ? cost : -1.0f;
    if (dtRuntimeOffMeshLink* runtime = mutableRuntimeLink(ref))
        runtime->costOverride = stored;
    else if (dtTileOffMeshLink* connection = mutableTileOffMeshLink(ref, nullptr))
        connection->costOverride = stored;
    else
        return kStatusFailure;
    bumpChangeCounter();
    return kStatusSuccess;
}

dtStatusWord dtNavMesh::offMeshUserId(dtPolyRef ref, uint32_t* outUserId) const
{
    // On failure the output is not written.
    if (const dtRuntimeOffMeshLink* runtime = mutableRuntimeLink(ref))
        *outUserId = runtime->userId;
    else if (const dtTileOffMeshLink* connection = mutableTileOffMeshLink(ref, nullptr))
        *outUserId = connection->userId;
    else
        return kStatusFailure;
    return kStatusSuccess;
}

// Gives the two ends in the direction of travel, judged by the polygon that the connection is
// entered from.
dtStatusWord dtNavMesh::offMeshEndPoints(dtPolyRef previousRef, dtPolyRef ref, float* outStart, float* outEnd) const
{
    if (const dtRuntimeOffMeshLink* runtime = mutableRuntimeLink(ref))
    {
        const dtTileRuntimeLinks& record = m_runtime[decodeSlot(ref)];
        for (int32_t i = runtime->firstLink; i >= 0 && i < record.linkCapacity; i = NextOf(record.links[i]))
        {
            const dtPolyLink& link = record.links[i];
            if (link.ref != previousRef)
                continue;
            // The link at edge 0 leads to the start's polygon, so coming from there means
            // travelling from start to end.
            if (link.edge == 0)
            {
                std::memcpy(outStart, runtime->snappedStart, sizeof(float) * 3);
                std::memcpy(outEnd, runtime->snappedEnd, sizeof(float) * 3);
                return kStatusSuccess;
            }
            // Entered from the end's polygon, so the points are swapped.
            if (link.edge == 1)
            {
                std::memcpy(outStart, runtime->snappedEnd, sizeof(float) * 3);
                std::memcpy(outEnd, runtime->snappedStart, sizeof(float) * 3);
                return kStatusSuccess;
            }
            return kStatusFailure;
        }
        return kStatusFailure;
    }

    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (dtStatusFailed(resolveRef(ref, &tile, &poly)) || poly->type() != kNavPolyTypeOffMesh)
        return kStatusFailure;
    // Looks for the link at vertex 0. The capacity test keeps a bad index from reading past the
    // tile's links.
    const dtPolyLink* startLink = nullptr;
    for (uint32_t i = poly->firstLink; i != kNavNullLink && i < static_cast<uint32_t>(tile->header->linkCapacity);
         i = tile->links[i].next)
    {
        if (tile->links[i].edge == 0)
        {
            startLink = &tile->links[i];
            break;
        }
    }
    const float* v0 = &tile->verts[poly->verts[0] * 3];
    const float* v1 = &tile->verts[poly->verts[1] * 3];
    // Without a link at the start the stored order is kept. Otherwise any previous polygon but the
    // start's counts as arriving from the other end.
    const bool forward = startLink == nullptr || startLink->ref == previousRef;
    std::memcpy(outStart, forward ? v0 : v1, sizeof(float) * 3);
    std::memcpy(outEnd, forward ? v1 : v0, sizeof(float) * 3);
    return kStatusSuccess;
}
