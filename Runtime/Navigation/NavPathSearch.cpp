/*
 * Runs an A* search over the polygons of the navigation mesh in slices, so that a long path can be
 * spread over several calls. beginPathSearch fills m_search and opens the start node,
 * continuePathSearch pops the cheapest open nodes within a budget and hands their links to
 * expandNeighbour, and a finish function writes the corridor and clears the state. They share
 * m_search, the node pool, the open list and m_heuristics, so a query carries one search at a
 * time. The filter is kept by pointer and must outlive the search.
 */
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Runtime/Navigation/NavQueryInternal.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

using namespace navquery;

namespace
{

// A search with the top byte replaced by success; its detail bits stay.
dtStatusWord Succeeded(dtStatusWord status)
{
    return kStatusSuccess | (status & kStatusDetailMask);
}

// Only the upper bound is tested, so callers must pass an area that is not negative.
float AreaCost(const dtQueryFilter& filter, int area)
{
    // Area bytes reach 63 but the table holds 32: such areas are not walkable.
    return area < kNavAreaCount ? filter.areaCost[area] : FLT_MAX;
}
} // namespace

// The result is a factor per unit of distance, not a total. Run-time connections are asked for
// first because their polygon index lies past the tile's stored polygons, where resolveRef finds
// nothing. An override of -1 means none is set, and a reference that no longer resolves costs
// FLT_MAX.
float dtNavMesh::polyCost(const dtQueryFilter& filter, dtPolyRef ref) const
{
    if (const dtRuntimeOffMeshLink* runtime = runtimeOffMeshLinkOf(ref))
        return runtime->costOverride != -1.0f ? runtime->costOverride : AreaCost(filter, runtime->area);
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (dtStatusFailed(resolveRef(ref, &tile, &poly)))
        return FLT_MAX;
    // A stored connection's override wins over its area; without one it falls through to the area
    // cost like a ground polygon.
    if (poly->type() == kNavPolyTypeOffMesh)
        if (const dtTileOffMeshLink* connection = tileOffMeshLinkOf(ref))
            if (connection->costOverride != -1.0f)
                return connection->costOverride;
    return AreaCost(filter, poly->area());
}

// A run-time connection has no polygon flags, so the bit of its area stands in for them: area 5 is
// tested as 1 << 5 = 32. The range test comes first so that the shift stays within 32 bits. A
// connection without links leads nowhere and is refused.
bool dtNavMeshQuery::passesFilter(dtPolyRef ref, const dtQueryFilter& filter) const
{
    if (const dtRuntimeOffMeshLink* runtime = m_navMesh->runtimeOffMeshLinkOf(ref))
        return runtime->area < kNavAreaCount && filter.passesFlags(1u << runtime->area) && runtime->firstLink >= 0;
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (dtStatusFailed(m_navMesh->resolveRef(ref, &tile, &poly)))
        return false;
    return poly->area() < kNavAreaCount && filter.passesFlags(poly->flags);
}

// When both references resolve to stored polygons the portal comes from the tile's links,
// otherwise from the run-time link record. A portal at an off-mesh connection is a single point,
// given as equal left and right ends. The types are written before the link is looked for, so they
// can be set even when the call fails.
dtStatusWord dtNavMeshQuery::portalPoints(dtPolyRef from, dtPolyRef to, float* outLeft, float* outRight,
                                          uint8_t* outFromType, uint8_t* outToType) const
{
    const dtMeshTile* tiles[2] = {nullptr, nullptr};
    const dtPolygon* polys[2] = {nullptr, nullptr};
    uint8_t types[2];
    const dtPolyRef refs[2] = {from, to};
    for (int k = 0; k < 2; ++k)
    {
        if (dtStatusSucceeded(m_navMesh->resolveRef(refs[k], &tiles[k], &polys[k])))
            types[k] = polys[k]->type();
        else
        {
            // A reference that does not resolve is taken for a run-time connection as long as its
            // slot holds a tile. If it is not one, the search for its link below fails.
            polys[k] = nullptr;
            tiles[k] = m_navMesh->tileByIndex(static_cast<int>(m_navMesh->decodeSlot(refs[k])));
            if (tiles[k] == nullptr || tiles[k]->header == nullptr)
                return kInvalidRef;
            types[k] = kNavPolyTypeOffMesh;
        }
    }
    if (outFromType != nullptr)
        *outFromType = types[0];
    if (outToType != nullptr)
        *outToType = types[1];

    if (polys[0] != nullptr && polys[1] != nullptr)
    {
        const dtMeshTile* fromTile = tiles[0];
        const dtPolygon* fromPoly = polys[0];
        const dtPolyLink* link = nullptr;
        for (uint32_t i = fromPoly->firstLink; i != kNavNullLink; i = fromTile->links[i].next)
            if (fromTile->links[i].ref == to)
            {
                link = &fromTile->links[i];
                break;
            }
        if (link == nullptr)
            return kInvalidRef;
        // Leaving a connection, the link's edge names the end vertex it departs from.
        if (fromPoly->type() == kNavPolyTypeOffMesh)
        {
            const float* v = TileVertex(fromTile, fromPoly->verts[link->edge]);
            Copy(outLeft, v);
            Copy(outRight, v);
            return kStatusSuccess;
        }
        // Entering a connection, the link found above names an edge of the ground polygon, not an
        // end of the connection. That end is known to the connection's own link back, so its list
        // is searched for the polygon being left.
        if (polys[1]->type() == kNavPolyTypeOffMesh)
        {
            const dtMeshTile* toTile = tiles[1];
            for (uint32_t i = polys[1]->firstLink; i != kNavNullLink; i = toTile->links[i].next)
                if (toTile->links[i].ref == from)
                {
                    const float* v = TileVertex(toTile, polys[1]->verts[toTile->links[i].edge]);
                    Copy(outLeft, v);
                    Copy(outRight, v);
                    return kStatusSuccess;
                }
            return kInvalidRef;
        }
        // Edge k runs from vertex k to the next one, wrapping at the end: in a polygon of 5
        // vertices edge 4 joins vertices 4 and 0.
        const float* a = TileVertex(fromTile, fromPoly->verts[link->edge]);
        const float* b = TileVertex(fromTile, fromPoly->verts[(link->edge + 1) % fromPoly->vertCount]);
        Copy(outLeft, a);
        Copy(outRight, b);
        // A link to another tile may cover just part of the edge, stored in steps of 1/255. With
        // 51 and 204 the fractions are 0.2 and 0.8, so on an edge from x = 0 to x = 10 the portal
        // runs from 2 to 8.
        if (link->side != kNavSideInternal && (link->portalMin != 0 || link->portalMax != 255))
        {
            const float low = std::fmax(static_cast<float>(link->portalMin) / 255.0f, 0.0f);
            const float high = std::fmin(static_cast<float>(link->portalMax) / 255.0f, 1.0f);
            Lerp(outLeft, a, b, low);
            Lerp(outRight, a, b, high);
        }
        return kStatusSuccess;
    }

    // The link must be in the list of the side being left, so a one-way connection is not found
    // from its far polygon.
    const dtPolyLink* link = m_navMesh->firstRuntimeLink(tiles[0], from);
    while (link != nullptr && link->ref != to)
        link = m_navMesh->nextRuntimeLink(tiles[0], link);
    if (link == nullptr)
        return kStatusFailure;
    // Either side of the step may be the connection. Its links use edge 0 for the start and 1 for
    // the end whichever way they point, so the point is chosen the same way for both.
    const dtRuntimeOffMeshLink* connection = m_navMesh->runtimeOffMeshLinkOf(from);
    if (connection == nullptr)
        connection = m_navMesh->runtimeOffMeshLinkOf(to);
    if (connection == nullptr)
        return kStatusFailure;
    const float* point = link->edge == 0 ? connection->start : connection->end;
    Copy(outLeft, point);
    Copy(outRight, point);
    return kStatusSuccess;
}

// The returned status is also stored in m_search, and continuePathSearch does nothing unless it is
// in progress. Equal start and end succeed at once without making a node, a case that the finish
// functions treat apart.
dtStatusWord dtNavMeshQuery::beginPathSearch(dtPolyRef startRef, dtPolyRef endRef, const float* startPos,
                                             const float* endPos, const dtQueryFilter* filter)
{
    // The state is replaced before any check, so even a refused call ends the search that was
    // under way.
    m_search = PathSearchState();
    m_search.startRef = startRef;
    m_search.endRef = endRef;
    Copy(m_search.startPos, startPos);
    Copy(m_search.endPos, endPos);
    m_search.filter = filter;
    // A query set up without nodes cannot search.
    if (!m_mainPool.isReady() || !m_openList.isReady() || filter == nullptr)
        return m_search.status = kStatusFailure | kStatusOutOfNodes;
    const dtMeshTile* tile;
    const dtPolygon* startPoly;
    if (startRef == 0 || endRef == 0 || dtStatusFailed(m_navMesh->resolveRef(startRef, &tile, &startPoly)) ||
        !m_navMesh->isRefValid(endRef))
        return m_search.status = kInvalidRef;
    // The end is not filtered here; it is tested like other polygons when a link reaches it.
    if (!filter->passesFlags(startPoly->flags))
        return m_search.status = kStatusFailure;
    if (startRef == endRef)
        return m_search.status = kStatusSuccess;

    m_mainPool.clear();
    m_openList.clear();
    float closest[3];
    closestPointOnPolygon(startRef, endPos, closest);
    // The factor holds the estimate just under the straight distance: 100 units count as 99.9. It
    // is not scaled by area costs, so with costs below 1 it can exceed the true remaining cost and
    // the path found need not be the cheapest.
    const float heuristic = Distance(endPos, closest) * 0.999f;
    // Pool indices start at 1, with 0 for no node, hence the - 1 wherever m_heuristics is indexed.
    dtSearchNode* start = m_mainPool.acquire(startRef);
    // Cached like every other node's: a search that reaches the start again reads it.
    m_heuristics[m_mainPool.indexOf(start) - 1] = heuristic;
    Copy(start->pos, startPos);
    start->cost = 0.0f;
    start->total = heuristic;
    // Assigned rather than or-ed, so the parent index is cleared too; having no parent is what
    // marks the start when the chain is walked back.
    start->parentAndFlags = kSearchNodeOpen;
    m_openList.push(start);
    // The start counts as the best node until something nearer is placed, so a search that cannot
    // leave it still yields a path of one polygon.
    m_search.bestNode = start;
    m_search.bestHeuristic = heuristic;
    return m_search.status = kStatusInProgress;
}

// Weighs one step from the current node, either improving a node already placed or placing a new
// one. It reads m_currentCost, m_currentTileBits and m_currentRuntimePolys, which
// continuePathSearch must have set for this node. A null currentPoly says that the link comes from
// a run-time list, and then portalPoints finds the portal.
[[gnu::always_inline]] inline void dtNavMeshQuery::expandNeighbour(const dtPolyLink& link, dtPolyRef parentRef,
                                                                   dtPolyRef currentRef, const dtMeshTile* currentTile,
                                                                   const dtPolygon* currentPoly, dtSearchNode* current,
                                                                   uint32_t currentIndex)
{
    const dtPolyRef neighbour = link.ref;
    if (neighbour == 0 || neighbour == parentRef)
        return;
    // One lookup of the neighbour serves the filter, the portal and the heuristic (the tests of passesFilter,
    // portalPoints and closestPointOnPolygon, in their order, on what it found).
    const dtRuntimeOffMeshLink* runtime = nullptr;
    const dtMeshTile* tile = nullptr;
    const dtPolygon* poly = nullptr;
    // Besides answering, this fills runtime, tile and poly, which the code for a new node reads
    // further down, so it has to run before them.
    const auto passes = [&]()
    {
        if (currentPoly != nullptr && m_navMesh->tileBitsOf(neighbour) == m_currentTileBits)
        {
            // A reference of the current polygon's tile, which resolved: of the two lookups only the polygon
            // index's ranges are left to test.
            const uint32_t polyIndex = m_navMesh->decodePoly(neighbour);
            // Run-time connections are numbered from the tile's polygon count on. With 100
            // polygons, indices 0 to 99 skip this lookup and 100 is the first pool entry.
            if (polyIndex >= m_currentRuntimePolys)
                runtime = m_navMesh->runtimeOffMeshLinkOf(neighbour);
            if (runtime == nullptr)
            {
                if (polyIndex >= static_cast<uint32_t>(currentTile->header->polyCount))
                    return false;
                tile = currentTile;
                poly = &currentTile->polys[polyIndex];
            }
        }
        else
        {
            // In another tile nothing is known beforehand, so the reference gets both full
            // lookups.
            runtime = m_navMesh->runtimeOffMeshLinkOf(neighbour);
            if (runtime == nullptr && dtStatusFailed(m_navMesh->resolveRef(neighbour, &tile, &poly)))
                return false;
        }
        if (runtime != nullptr)
            return runtime->area < kNavAreaCount && m_search.filter->passesFlags(1u << runtime->area) &&
                   runtime->firstLink >= 0;
        return poly->area() < kNavAreaCount && m_search.filter->passesFlags(poly->flags);
    };

    // A node placed before changes only when the way through the current node is shorter, so only then are the
    // filter's tests asked (they passed when it was placed, and its heuristic was weighed against the best one
    // then). Deciding this once, where the pool looks the reference up, leaves the search one branch it cannot
    // predict per neighbour instead of several.
    uint32_t nodeIndex = 0;
    // A node can be in the pool yet neither open nor closed: its portal failed after it was
    // acquired. It is then handled as new below.
    dtSearchNode* node = m_mainPool.find(neighbour, &nodeIndex);
    if (node != nullptr && (node->isOpen() || node->isClosed()))
    {
        float* cachedHeuristic = &m_heuristics[nodeIndex - 1];
        // A placed node keeps its first position; only the way to it is priced again. From a cost
        // of 10, a distance of 4 at a factor of 2 gives 18.
        float cost = current->cost + Distance(node->pos, current->pos) * m_currentCost;
        float heuristic = *cachedHeuristic;
        if (neighbour == m_search.endRef)
        {
            // The last leg inside the end polygon is added here, so the end's total is the whole
            // path's cost and nothing is left to estimate.
            cost += Distance(m_search.endPos, node->pos) * m_navMesh->polyCost(*m_search.filter, neighbour);
            heuristic = 0.0f;
        }
        const float total = cost + heuristic;
        // A tie keeps the old parent, and the negated test also turns away a total that is not a
        // number. The cheap comparison stands first to spare the lookups in passes.
        if (!(total < node->total) || !passes())
            return;
        *cachedHeuristic = heuristic;
        if (heuristic < m_search.bestHeuristic)
        {
            m_search.bestHeuristic = heuristic;
            m_search.bestNode = node;
        }
        node->setParentIndex(currentIndex);
        node->cost = cost;
        node->total = total;
        node->ref = neighbour;
        node->parentAndFlags &= ~kSearchNodeClosed;
        // An open node is already in the list and just moves to suit its lower total. A closed one
        // has left the list and must be pushed again, so that its own neighbours get the better
        // cost.
        if (node->isOpen())
            m_openList.modify(node);
        else
        {
            node->parentAndFlags |= kSearchNodeOpen;
            m_openList.push(node);
        }
        return;
    }

    if (!passes())
        return;
    bool made;
    node = m_mainPool.acquire(neighbour, &made, &nodeIndex);
    if (node == nullptr)
    {
        // A full pool does not stop the search: it goes on with the nodes it has, and this bit
        // stays in the status to tell the caller that polygons were left out.
        m_search.status |= kStatusOutOfNodes;
        return;
    }
    float* cachedHeuristic = &m_heuristics[nodeIndex - 1];

    float position[3];
    float left[3], right[3];
    // The portal's ends: the edge's vertices where they are in the tile when the portal is the whole edge.
    const float* portalLeft = left;
    const float* portalRight = right;
    if (currentPoly != nullptr && poly != nullptr && currentPoly->type() != kNavPolyTypeOffMesh &&
        poly->type() != kNavPolyTypeOffMesh)
    {
        // Between two ground polygons the portal is the part of this link's edge that it covers: the link is
        // the first of the current polygon's links to the neighbour, the one portalPoints finds.
        const float* a = TileVertex(currentTile, currentPoly->verts[link.edge]);
        // The edge's far end, without a division (the tile's own links name edges below the count).
        const int after = link.edge + 1 < currentPoly->vertCount ? link.edge + 1 : 0;
        const float* b = TileVertex(currentTile, currentPoly->verts[after]);
        portalLeft = a;
        portalRight = b;
        if (link.side != kNavSideInternal && (link.portalMin != 0 || link.portalMax != 255))
        {
            Lerp(left, a, b, std::fmax(static_cast<float>(link.portalMin) / 255.0f, 0.0f));
            Lerp(right, a, b, std::fmin(static_cast<float>(link.portalMax) / 255.0f, 1.0f));
            portalLeft = left;
            portalRight = right;
        }
    }
    else if (dtStatusFailed(portalPoints(currentRef, neighbour, left, right, nullptr, nullptr)))
        return;
    const float d[3] = {portalRight[0] - portalLeft[0], portalRight[1] - portalLeft[1], portalRight[2] - portalLeft[2]};
    const float lengthSq = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // A portal no longer than 0.01 is taken as a point. This also covers the connections, whose
    // two ends are equal and would make the division below one by zero.
    if (lengthSq <= 1e-4f)
        Copy(position, portalLeft);
    else
    {
        const float rel[3] = {current->pos[0] - portalLeft[0], current->pos[1] - portalLeft[1],
                              current->pos[2] - portalLeft[2]};
        // Projects the current position onto the portal, 0 being its left end and 1 its right. On
        // a portal from x = 0 to x = 10 with the current position at x = 12, t is 1.2, is held at
        // 0.95 and places the node at 9.5.
        float t = (rel[0] * d[0] + rel[1] * d[1] + rel[2] * d[2]) / lengthSq;
        // Keeping off the portal's ends keeps the corridor away from the corners it will bend round. As
        // std::fmin(std::fmax(t, 0.05f), 0.95f), a NaN included, without the library calls.
        t = t > 0.05f ? t : 0.05f;
        t = t < 0.95f ? t : 0.95f;
        Lerp(position, portalLeft, portalRight, t);
    }

    // The way to the portal lies in the polygon being left, so that polygon's cost applies and not
    // the neighbour's.
    float cost = current->cost + Distance(position, current->pos) * m_currentCost;
    float heuristic;
    if (neighbour == m_search.endRef)
    {
        // The rest of the way lies in the end polygon and is priced with its own cost.
        cost += Distance(m_search.endPos, position) * m_navMesh->polyCost(*m_search.filter, neighbour);
        heuristic = 0.0f;
    }
    else if (poly != nullptr)
    {
        float closest[3] = {0.0f, 0.0f, 0.0f}; // written below; zeros keep the compiler from doubting it
        // A connection is touched only at its two ends, so the nearer one to the goal gives the
        // estimate.
        if (poly->type() == kNavPolyTypeOffMesh)
        {
            const float* v0 = TileVertex(tile, poly->verts[0]);
            const float* v1 = TileVertex(tile, poly->verts[1]);
            Copy(closest, DistanceSq(m_search.endPos, v0) < DistanceSq(m_search.endPos, v1) ? v0 : v1);
        }
        else
            closestPointOnGroundPoly(tile, poly, m_search.endPos, closest);
        heuristic = Distance(m_search.endPos, closest) * 0.999f;
    }
    else
        heuristic = std::fmin(Distance(m_search.endPos, runtime->start), Distance(m_search.endPos, runtime->end));
    *cachedHeuristic = heuristic;
    if (heuristic < m_search.bestHeuristic)
    {
        m_search.bestHeuristic = heuristic;
        m_search.bestNode = node;
    }
    Copy(node->pos, position);
    node->setParentIndex(currentIndex);
    node->cost = cost;
    // The total has to be final before the push, since the open list orders its nodes by it.
    node->total = cost + heuristic;
    node->ref = neighbour;
    node->parentAndFlags |= kSearchNodeOpen;
    m_openList.push(node);
}

// Each node popped counts as one iteration, and a search that uses up the budget stays in progress
// for the next call. When no search is in progress, or one of its ends has become invalid,
// outIterations is not written, so callers should set it beforehand.
dtStatusWord dtNavMeshQuery::continuePathSearch(int maxIterations, int* outIterations)
{
    if ((m_search.status & kStatusInProgress) == 0)
        return m_search.status;
    // Tiles may have changed since the last call, so both ends are checked again before any stored
    // node is used.
    if (!m_navMesh->isRefValid(m_search.startRef) || !m_navMesh->isRefValid(m_search.endRef))
        return m_search.status = kStatusFailure;

    // The tile of the stored polygon expanded last in this call, whose reference's tile bits m_currentTileBits
    // holds: the store does not change while the search runs, so a polygon of the same tile bits resolves by
    // its index alone (the slot, salt and header tests would give the same answers).
    const dtMeshTile* currentTile = nullptr;
    bool currentTileHasRuntimeLinks = false;
    // Nothing about the current tile is carried over between calls, as that tile may have been
    // replaced meanwhile.
    m_currentTileBits = 0;
    int iterations = 0;
    const auto report = [&]()
    {
        if (outIterations != nullptr)
            *outIterations = iterations;
        return m_search.status;
    };
    while (iterations < maxIterations && !m_openList.empty())
    {
        dtSearchNode* current = m_openList.pop();
        current->parentAndFlags = (current->parentAndFlags & ~kSearchNodeOpen) | kSearchNodeClosed;
        ++iterations;
        const dtPolyRef currentRef = current->ref;
        // The end is accepted when it is popped, not when it is first placed, because a cheaper
        // way to it may turn up while it waits in the open list.
        if (currentRef == m_search.endRef)
        {
            m_search.bestNode = current;
            m_search.status = Succeeded(m_search.status);
            return report();
        }

        const dtMeshTile* tile = nullptr;
        const dtPolygon* poly = nullptr;
        const uint32_t polyIndex = m_navMesh->decodePoly(currentRef);
        // The index test also keeps run-time connections out of this shortcut, since their indices
        // start at the polygon count.
        if (currentTile != nullptr && m_navMesh->tileBitsOf(currentRef) == m_currentTileBits &&
            polyIndex < static_cast<uint32_t>(currentTile->header->polyCount))
        {
            tile = currentTile;
            poly = &tile->polys[polyIndex];
        }
        else if (dtStatusSucceeded(m_navMesh->resolveRef(currentRef, &tile, &poly)))
        {
            currentTile = tile;
            m_currentTileBits = m_navMesh->tileBitsOf(currentRef);
            const dtTileRuntimeLinks* record =
                m_navMesh->runtimeLinksOfSlot(static_cast<int>(m_navMesh->decodeSlot(currentRef)));
            // Without a record the slot has no run-time connections; the largest value makes
            // expandNeighbour skip that lookup for the indices of this tile.
            m_currentRuntimePolys = record != nullptr ? static_cast<uint32_t>(record->polyCount) : UINT32_MAX;
            currentTileHasRuntimeLinks = m_navMesh->firstRuntimeLinkMayExist(tile);
        }
        else
        {
            // From here on a null poly marks a run-time connection, of which only the tile is
            // needed.
            poly = nullptr;
            tile = m_navMesh->tileByIndex(static_cast<int>(m_navMesh->decodeSlot(currentRef)));
            if (tile == nullptr || tile->header == nullptr)
            {
                m_search.status = kStatusFailure;
                return report();
            }
        }

        // Stays 0 for the start node, which has no parent to avoid.
        dtPolyRef parentRef = 0;
        if (const dtSearchNode* parent = m_mainPool.nodeAt(current->parentIndex()))
        {
            parentRef = parent->ref;
            // A stored polygon of the current polygon's tile is valid as it is; anything else is looked up.
            const bool parentInTile = poly != nullptr && parentRef != 0 &&
                                      m_navMesh->tileBitsOf(parentRef) == m_currentTileBits &&
                                      m_navMesh->decodePoly(parentRef) < static_cast<uint32_t>(tile->header->polyCount);
            if (!parentInTile)
            {
                const dtMeshTile* parentTile =
                    m_navMesh->tileByIndex(static_cast<int>(m_navMesh->decodeSlot(parentRef)));
                // A parent that has vanished fails the whole search, since the corridor would run
                // through it.
                if (parentTile == nullptr || parentTile->header == nullptr ||
                    (m_navMesh->runtimeOffMeshLinkOf(parentRef) == nullptr && !m_navMesh->isRefValid(parentRef)))
                {
                    m_search.status = kStatusFailure;
                    return report();
                }
            }
        }

        // Ground polygons take their area's cost directly; connections go through polyCost because
        // they may carry an override.
        m_currentCost = poly != nullptr && poly->type() != kNavPolyTypeOffMesh
                            ? AreaCost(*m_search.filter, poly->area())
                            : m_navMesh->polyCost(*m_search.filter, currentRef);
        const uint32_t currentIndex = m_mainPool.indexOf(current);
        // A run-time link joins a ground polygon and a run-time connection: it takes the general portal.
        if (poly == nullptr || currentTileHasRuntimeLinks)
            for (const dtPolyLink* link = m_navMesh->firstRuntimeLink(tile, currentRef); link != nullptr;
                 link = m_navMesh->nextRuntimeLink(tile, link))
                expandNeighbour(*link, parentRef, currentRef, tile, nullptr, current, currentIndex);
        // The link back to the parent and an empty link are passed over here, as expandNeighbour would.
        if (poly != nullptr)
            for (uint32_t i = poly->firstLink; i != kNavNullLink; i = tile->links[i].next)
                if (tile->links[i].ref != 0 && tile->links[i].ref != parentRef)
                    expandNeighbour(tile->links[i], parentRef, currentRef, tile, poly, current, currentIndex);
    }
    // An exhausted search succeeds as well, even when the end was never reached. finishPathSearch
    // tells the two apart by comparing the best node with the end.
    if (m_openList.empty())
        m_search.status = Succeeded(m_search.status);
    return report();
}

// Turns the chain round in place, so no second buffer is needed. A chain C, B, A becomes A, B, C,
// and with room for two the path is A, B: a short buffer loses the far end, never the start. The
// parent links point forward afterwards, so the search cannot be resumed.
int dtNavMeshQuery::writePathFrom(dtSearchNode* node, dtPolyRef* outPath, int maxCount, dtStatusWord* inOutDetail)
{
    // Reverse the parent chain so that it runs from the start.
    dtSearchNode* previous = nullptr;
    while (node != nullptr)
    {
        // Read before the index is overwritten. The first node gets no parent, which ends the
        // second walk at the path's last polygon.
        dtSearchNode* next = m_mainPool.nodeAt(node->parentIndex());
        node->setParentIndex(m_mainPool.indexOf(previous));
        previous = node;
        node = next;
    }
    int count = 0;
    for (node = previous; node != nullptr; node = m_mainPool.nodeAt(node->parentIndex()))
    {
        if (count >= maxCount)
        {
            *inOutDetail |= kStatusBufferTooSmall;
            break;
        }
        outPath[count++] = node->ref;
    }
    return count;
}

void dtNavMeshQuery::clearPathSearch()
{
    m_search = PathSearchState();
    m_search.status = 0;
}

dtStatusWord dtNavMeshQuery::finishAlong(dtSearchNode* node, dtStatusWord detail, dtPolyRef* outPath, int* outCount,
                                         int maxCount)
{
    int count = 0;
    // Equal ends made no nodes, so the one polygon is written directly instead of from a chain.
    if (m_search.startRef == m_search.endRef)
    {
        if (maxCount > 0)
            outPath[count++] = m_search.startRef;
        else
            detail |= kStatusBufferTooSmall;
    }
    else if (node != nullptr)
        count = writePathFrom(node, outPath, maxCount, &detail);
    // Cleared only now, because the lines above still read the start and end.
    clearPathSearch();
    *outCount = count;
    return kStatusSuccess | detail;
}

// Writes the way to the best node: the end if it was popped, otherwise the placed polygon with the
// lowest estimate, and then the partial bit is set. A search still in progress is not refused and
// gives the best it has so far.
dtStatusWord dtNavMeshQuery::finishPathSearch(dtPolyRef* outPath, int* outCount, int maxCount)
{
    *outCount = 0;
    if (dtStatusFailed(m_search.status) || !m_mainPool.isReady())
    {
        clearPathSearch();
        return kStatusFailure;
    }
    dtStatusWord detail = m_search.status & kStatusDetailMask;
    if (m_search.startRef != m_search.endRef && m_search.bestNode != nullptr &&
        m_search.bestNode->ref != m_search.endRef)
        detail |= kStatusPartialResult;
    return finishAlong(m_search.bestNode, detail, outPath, outCount, maxCount);
}

// Writes the way to the furthest polygon of an older corridor that this search has a node for.
// With an old corridor A, B, C, D and nodes for A, B and C, the new path ends at C. The partial
// bit is not set for it.
dtStatusWord dtNavMeshQuery::finishPathSearchPartial(const dtPolyRef* existing, int existingCount, dtPolyRef* outPath,
                                                     int* outCount, int maxCount)
{
    *outCount = 0;
    if (existing == nullptr || existingCount <= 0)
        return kStatusFailure;
    if (dtStatusFailed(m_search.status) || !m_mainPool.isReady())
    {
        clearPathSearch();
        return kStatusFailure;
    }
    dtSearchNode* node = nullptr;
    // With equal ends the pool was not cleared and may still hold nodes of an earlier search, so
    // it is not asked.
    if (m_search.startRef != m_search.endRef)
    {
        // The last polygon of the old corridor that the search reached.
        for (int i = existingCount - 1; i >= 0 && node == nullptr; --i)
            node = m_mainPool.find(existing[i]);
        // The search state is kept here, so finishPathSearch can still be called for the same
        // search.
        if (node == nullptr)
            return kStatusFailure;
    }
    return finishAlong(node, m_search.status & kStatusDetailMask, outPath, outCount, maxCount);
}
