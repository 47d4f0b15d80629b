/*
 * Answers questions about local movement by stepping from polygon to polygon: it slides a point
 * along the surface, casts straight rays, gathers the polygons near a point and lists the walls of
 * one polygon. The slide and the gathering run breadth first through LocalStack and share
 * m_smallPool, which each of them clears at its start, so the nodes of one call do not outlive the
 * next. The rays and the wall listing are const and use no nodes. Throughout, edge j runs from
 * corner j to the corner after it, and neis[j] and link.edge go by that same number.
 */
#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Runtime/Navigation/NavQueryInternal.h"

#include <cfloat>
#include <cmath>
#include <utility>

using namespace navquery;

namespace
{
// Further links on the same border edge are not followed by slideAlongSurface.
constexpr int kMaxSlideNeighbours = 8;
// Room for 14 links beside the two end markers that wallSegments adds.
constexpr int kMaxEdgeIntervals = 16;

// The breadth-first stack of the local searches: taken from the front, added at the back.
struct LocalStack
{
    dtSearchNode* nodes[dtNavMeshQuery::kLocalStackSize];
    int count = 0;

    bool hasRoom() const { return count < dtNavMeshQuery::kLocalStackSize; }
    // Writes without a bounds check, so callers ask hasRoom first; only the start node goes in
    // unasked, into an empty stack.
    void push(dtSearchNode* node) { nodes[count++] = node; }
    // Needs count above 0. The remaining nodes move down one place, which keeps them in the order
    // they were found.
    dtSearchNode* takeFront()
    {
        dtSearchNode* front = nodes[0];
        --count;
        for (int i = 0; i < count; ++i)
            nodes[i] = nodes[i + 1];
        return front;
    }
};

// Empties the small pool and starts a breadth-first search at ref: its node closed, without parent.
dtSearchNode* BeginLocalSearch(dtSearchNodePool& pool, dtPolyRef ref, LocalStack& stack)
{
    // Closed marks left from an earlier search would make its polygons look visited, so the pool
    // is emptied before the first node is taken.
    pool.clear();
    dtSearchNode* start = pool.acquire(ref);
    start->parentAndFlags = kSearchNodeClosed;
    stack.push(start);
    return start;
}

// The front node of the stack and its polygon; false when the stack is empty.
bool NextLocalPolygon(const dtNavMesh& mesh, LocalStack& stack, dtSearchNode** outNode, const dtMeshTile** outTile,
                      const dtPolygon** outPoly)
{
    // A node whose reference leads to no tile is dropped and the next one tried, so a true result
    // comes with a tile that is not null.
    while (stack.count > 0)
    {
        *outNode = stack.takeFront();
        mesh.resolveRefUnchecked((*outNode)->ref, outTile, outPoly);
        if (*outTile != nullptr)
            return true;
    }
    return false;
}

// castRayWithCost reads areaCost only after this test has accepted the polygon, so the range check
// on the area also guards that lookup.
bool Walkable(const dtPolygon& poly, const dtQueryFilter& filter)
{
    return poly.area() < kNavAreaCount && filter.passesFlags(poly.flags);
}

// Each stored link on a border edge whose target passes the filter's mask.
template <class Visit>
void ForEachWalkableEdgeLink(const dtNavMesh& mesh, const dtMeshTile* tile, const dtPolygon* poly, int edge,
                             const dtQueryFilter& filter, Visit visit)
{
    // A polygon's links form a list threaded by index through the tile's link array and ended by
    // kNavNullLink.
    for (uint32_t k = poly->firstLink; k != kNavNullLink; k = tile->links[k].next)
    {
        const dtPolyLink& link = tile->links[k];
        if (link.edge != edge || link.ref == 0)
            continue;
        const dtMeshTile* targetTile;
        const dtPolygon* target;
        mesh.resolveRefUnchecked(link.ref, &targetTile, &target);
        if (target != nullptr && Walkable(*target, filter))
            visit(link);
    }
}

// A stretch of one edge in portal units: 0 is the edge's first corner, 255 its second. The end
// markers carry ref 0 and reach to -1 and 256, which is why the limits are signed and wider than a
// byte.
struct EdgeInterval
{
    dtPolyRef ref;
    int16_t tmin;
    int16_t tmax;
};

// Keeps the list sorted by tmin, which the gap search in wallSegments depends on. With 0 and 128
// stored, 64 moves 128 up and takes index 1. An equal tmin goes in front of the stored one, and a
// full list ignores the call.
void InsertInterval(EdgeInterval* intervals, int& count, int tmin, int tmax, dtPolyRef ref)
{
    if (count >= kMaxEdgeIntervals)
        return;
    int at = 0;
    while (at < count && tmin > intervals[at].tmin)
        ++at;
    // Copies from the top down, so no interval is overwritten before it has been moved.
    for (int i = count; i > at; --i)
        intervals[i] = intervals[i - 1];
    intervals[at] = {ref, static_cast<int16_t>(tmin), static_cast<int16_t>(tmax)};
    ++count;
}

// Works on x and z and leaves v[1] alone. A vector without length stays zero instead of being
// divided by zero.
void Normalise2D(float* v)
{
    const float length = std::sqrt(v[0] * v[0] + v[2] * v[2]);
    if (length > 0.0f)
    {
        v[0] /= length;
        v[2] /= length;
    }
}
} // namespace

// Floods outward from the start polygon and keeps the point nearest to endPos in the ground plane:
// endPos itself if a visited polygon contains it, else the best point on a visited edge. The
// height of outPos is therefore that of endPos or of the edge, not a sample of the detail surface.
// outVisited receives the chain of polygons from the start to the one holding outPos. When the
// start is refused, outPos is not written and the count is 0.
dtStatusWord dtNavMeshQuery::slideAlongSurface(dtPolyRef startRef, const float* startPos, const float* endPos,
                                               const dtQueryFilter& filter, float* outPos, dtPolyRef* outVisited,
                                               int* outVisitedCount, int maxVisited)
{
    *outVisitedCount = 0;
    const dtMeshTile* startTile;
    const dtPolygon* startPoly;
    if (startRef == 0 || dtStatusFailed(m_navMesh->resolveRef(startRef, &startTile, &startPoly)))
        return kInvalidRef;
    if (!Walkable(*startPoly, filter))
        return kStatusFailure;

    LocalStack stack;
    Copy(BeginLocalSearch(m_smallPool, startRef, stack)->pos, startPos);

    float bestPos[3];
    Copy(bestPos, startPos);
    // The first edge measured beats this value, so startPos remains the answer only if no polygon
    // could be examined.
    float bestDistanceSq = FLT_MAX;
    dtSearchNode* bestNode = nullptr;
    float centre[3];
    // The search is limited to a circle with the move as its diameter. A move of 4 units gives a
    // radius of 2.001; the small extra keeps the radius above 0 when start and end coincide.
    Lerp(centre, startPos, endPos, 0.5f);
    const float radius = Distance(startPos, endPos) * 0.5f + 0.001f;
    const float radiusSq = radius * radius;

    dtSearchNode* current;
    const dtMeshTile* tile;
    const dtPolygon* poly;
    while (NextLocalPolygon(*m_navMesh, stack, &current, &tile, &poly))
    {
        float verts[kNavMaxPolyVerts * 3];
        const int count = PolyVerts(tile, poly, verts);
        // No point can be nearer than endPos itself, so the flood ends here and the rest of the
        // stack is left unread.
        if (pointInConvexPoly2D(endPos, verts, count))
        {
            bestNode = current;
            Copy(bestPos, endPos);
            break;
        }
        const dtPolyRef base = m_navMesh->refOfTile(tile);
        // j trails i by one: with four corners the edges come in the order 3, 0, 1, 2.
        for (int i = 0, j = count - 1; i < count; j = i++)
        {
            dtPolyRef neighbours[kMaxSlideNeighbours];
            int neighbourCount = 0;
            // Three cases: the border bit means the neighbours are found through links, 0 means a
            // wall, and another value names a polygon of this tile.
            const uint16_t code = poly->neis[j];
            if ((code & kNavBorderEdge) != 0)
            {
                ForEachWalkableEdgeLink(*m_navMesh, tile, poly, j, filter,
                                        [&](const dtPolyLink& link)
                                        {
                                            if (neighbourCount < kMaxSlideNeighbours)
                                                neighbours[neighbourCount++] = link.ref;
                                        });
            }
            else if (code != 0)
            {
                // The code is the index plus one, which leaves 0 free for a wall: code 5 is
                // polygon 4.
                const int index = code - 1;
                if (index < tile->header->polyCount && Walkable(tile->polys[index], filter))
                    neighbours[neighbourCount++] = base | static_cast<dtPolyRef>(index);
            }

            const float* vj = &verts[j * 3];
            const float* vi = &verts[i * 3];
            float t;
            // Edges with a neighbour are measured as well, because that neighbour may stay
            // unvisited for lack of range, nodes or stack room. On a tie the polygon reached first
            // is kept.
            const float distanceSq = pointSegmentDistanceSq2D(endPos, vj, vi, &t);
            if (distanceSq < bestDistanceSq)
            {
                bestDistanceSq = distanceSq;
                Lerp(bestPos, vj, vi, t);
                bestNode = current;
            }

            for (int n = 0; n < neighbourCount; ++n)
            {
                dtSearchNode* node = m_smallPool.acquire(neighbours[n]);
                // No node is left in the pool, or the polygon has already been queued.
                if (node == nullptr || node->isClosed())
                    continue;
                float tc;
                // The edge must come within the circle. A neighbour refused here stays open, so a
                // nearer edge can still admit it later.
                if (pointSegmentDistanceSq2D(centre, vj, vi, &tc) <= radiusSq && stack.hasRoom())
                {
                    node->setParentIndex(m_smallPool.indexOf(current));
                    // Closed when queued, not when taken out, so two polygons sharing a neighbour
                    // cannot queue it twice.
                    node->parentAndFlags |= kSearchNodeClosed;
                    stack.push(node);
                }
            }
        }
    }

    dtStatusWord status = kStatusSuccess;
    dtPolyRef chain[kSmallPoolNodes];
    int chainCount = 0;
    // Follows the parents from the best polygon back to the start, which yields the chain in
    // reverse; the loop after it writes the chain out start first.
    for (dtSearchNode* node = bestNode; node != nullptr && chainCount < kSmallPoolNodes;
         node = m_smallPool.nodeAt(node->parentIndex()))
        chain[chainCount++] = node->ref;
    int written = 0;
    for (int i = chainCount - 1; i >= 0; --i)
    {
        // A short array keeps the start of the chain and loses its far end, while outPos is still
        // the final point.
        if (written >= maxVisited)
        {
            status |= kStatusBufferTooSmall;
            break;
        }
        outVisited[written++] = chain[i];
    }
    Copy(outPos, bestPos);
    *outVisitedCount = written;
    return status;
}

// Follows the segment in the ground plane, leaving each polygon through a link on its exit edge.
// outT becomes FLT_MAX when endPos is reached, otherwise the fraction travelled: 0.25 on a move of
// 8 units is a stop after 2. The start polygon is checked for validity but not against the filter.
// outHitPos is written only at a wall, and outHitNormal stays zero without one.
dtStatusWord dtNavMeshQuery::castRay(dtPolyRef startRef, const float* startPos, const float* endPos,
                                     const dtQueryFilter& filter, float* outT, float* outHitPos, float* outHitNormal,
                                     dtPolyRef* outPath, int* outPathCount, int maxPath) const
{
    *outT = 0.0f;
    *outPathCount = 0;
    if (startRef == 0 || !m_navMesh->isRefValid(startRef))
        return kInvalidRef;
    if (outHitNormal != nullptr)
        outHitNormal[0] = outHitNormal[1] = outHitNormal[2] = 0.0f;
    dtStatusWord status = kStatusSuccess;
    int pathCount = 0;
    float t = 0.0f;

    dtPolyRef current = startRef;
    while (current != 0)
    {
        const dtMeshTile* tile;
        const dtPolygon* poly;
        m_navMesh->resolveRefUnchecked(current, &tile, &poly);
        if (tile == nullptr)
            break;
        float verts[kNavMaxPolyVerts * 3];
        const int count = PolyVerts(tile, poly, verts);
        float tmin, tmax;
        int entryEdge, exitEdge;
        if (!clipSegmentByConvexPoly2D(startPos, endPos, verts, count, &tmin, &tmax, &entryEdge, &exitEdge))
            break; // the ray left the surface through a gap: t stays where the last polygon ended
        // The whole segment is clipped against each polygon, so rounding can give a tmax slightly
        // below the previous one; the maximum keeps t from going back.
        t = std::fmax(t, tmax);
        // A full array cuts only the list. The ray goes on, so t still tells where it really ends.
        if (pathCount < maxPath)
            outPath[pathCount++] = current;
        else
            status |= kStatusBufferTooSmall;
        // The segment ends inside this polygon. FLT_MAX keeps this case apart from a wall met
        // exactly at t = 1.
        if (exitEdge == -1)
        {
            t = FLT_MAX;
            break;
        }

        const float* left = &verts[exitEdge * 3];
        const float* right = &verts[((exitEdge + 1) % count) * 3];
        dtPolyRef next = 0;
        for (uint32_t k = poly->firstLink; k != kNavNullLink && next == 0; k = tile->links[k].next)
        {
            const dtPolyLink& link = tile->links[k];
            if (link.edge != exitEdge || link.ref == 0)
                continue;
            const dtMeshTile* targetTile;
            const dtPolygon* target;
            m_navMesh->resolveRefUnchecked(link.ref, &targetTile, &target);
            // Off-mesh connections are passed over, since the ray can only run along the surface.
            if (target == nullptr || target->type() == kNavPolyTypeOffMesh || !Walkable(*target, filter))
                continue;
            // The whole edge is open, so there is no need to compare the crossing point with the
            // portal limits.
            if (link.side == kNavSideInternal || (link.portalMin == 0 && link.portalMax == 255))
            {
                next = link.ref;
                continue;
            }
            // A partly open edge lies on a side of the tile, where x or z is constant, so the
            // place along it is read from the other axis: z on sides 0 and 4, x on sides 2 and 6.
            // Links with another side value are not followed.
            int axis;
            if (link.side == 0 || link.side == 4)
                axis = 2;
            else if (link.side == 2 || link.side == 6)
                axis = 0;
            else
                continue;
            // The limits are fractions of the edge in steps of 1/255. On an edge from z = 10 to z
            // = 20, portalMin 51 and portalMax 204 open the stretch from 12 to 18.
            const float s = static_cast<float>(link.portalMin) / 255.0f;
            const float e = static_cast<float>(link.portalMax) / 255.0f;
            float low = left[axis] + (right[axis] - left[axis]) * s;
            float high = left[axis] + (right[axis] - left[axis]) * e;
            // The edge may run towards smaller coordinates, which would turn the range round and
            // make the test below fail.
            if (low > high)
                std::swap(low, high);
            // Uses tmax, where the ray leaves this very polygon, and not t, which may hold a
            // larger value from an earlier one.
            const float at = startPos[axis] + (endPos[axis] - startPos[axis]) * tmax;
            if (at >= low && at <= high)
                next = link.ref;
        }

        if (next == 0)
        {
            if (outHitNormal != nullptr)
            {
                // The edge's direction turned by a quarter in the ground plane: an edge from x 5,
                // z 3 to x 5, z -1 gives (-1, 0, 0).
                outHitNormal[0] = right[2] - left[2];
                outHitNormal[1] = 0.0f;
                outHitNormal[2] = -(right[0] - left[0]);
                Normalise2D(outHitNormal);
            }
            if (outHitPos != nullptr)
            {
                Lerp(outHitPos, startPos, endPos, t);
                // The hit takes x and z from the segment but its height from the wall: it is
                // projected onto the edge and y is interpolated between the two corners. The
                // segment's own y need not touch the surface. An edge without horizontal length
                // uses the left corner's height.
                const float edge[3] = {right[0] - left[0], 0.0f, right[2] - left[2]};
                const float lengthSq = edge[0] * edge[0] + edge[2] * edge[2];
                const float s =
                    lengthSq > 0.0f
                        ? ((outHitPos[0] - left[0]) * edge[0] + (outHitPos[2] - left[2]) * edge[2]) / lengthSq
                        : 0.0f;
                outHitPos[1] = left[1] + s * (right[1] - left[1]);
            }
            break;
        }
        current = next;
    }
    *outT = t;
    *outPathCount = pathCount;
    return status;
}

// Walks like castRay, but tests each polygon after entering it, the start included, and sums up
// the cost of the way. Arrival gives t = 1. A polygon that is refused gives its own flags and a
// cost of FLT_MAX; an edge without neighbour gives flags 0 and the cost up to it. All outputs but
// outT may be null, and an invalid start writes none of them.
dtStatusWord dtNavMeshQuery::castRayWithCost(dtPolyRef startRef, const float* startPos, const float* endPos,
                                             const dtQueryFilter& filter, float* outT, float* outNormal,
                                             uint32_t* outFlags, float* outCost, float* outHeight) const
{
    if (startRef == 0 || !m_navMesh->isRefValid(startRef))
        return kInvalidRef;
    // A move without horizontal length makes all side values below 0, so no edge counts as
    // crossed, the division by lengthSq is not reached, and a walkable start returns t = 1 at cost
    // 0.
    const float d[3] = {endPos[0] - startPos[0], 0.0f, endPos[2] - startPos[2]};
    const float lengthSq = d[0] * d[0] + d[2] * d[2];
    const float length = std::sqrt(lengthSq);
    float entry = 0.0f, cost = 0.0f, t = 0.0f;
    uint32_t flags = 0;
    bool haveExitEdge = false;
    float exitA[3] = {0, 0, 0}, exitB[3] = {0, 0, 0};

    dtPolyRef current = startRef;
    for (;;)
    {
        const dtMeshTile* tile;
        const dtPolygon* poly;
        m_navMesh->resolveRefUnchecked(current, &tile, &poly);
        if (tile == nullptr || !Walkable(*poly, filter))
        {
            cost = FLT_MAX;
            // The ray stops where it came in: at the edge shared with the previous polygon, or at
            // 0 if the start itself is refused.
            t = entry;
            flags = poly != nullptr ? poly->flags : 0;
            break;
        }
        float verts[kNavMaxPolyVerts * 3];
        const int count = PolyVerts(tile, poly, verts);
        // Puts the ray's start at the origin, as side and te expect. Only the local copy is
        // shifted, and y is not needed here.
        for (int v = 0; v < count; ++v)
        {
            verts[v * 3 + 0] -= startPos[0];
            verts[v * 3 + 2] -= startPos[2];
        }
        // Positive on one side of the ray's line, negative on the other and 0 on it.
        const auto side = [&](const float* v) { return d[0] * v[2] - d[2] * v[0]; };
        float exit = 1.0f;
        int exitEdge = -1;
        dtPolyRef neighbour = 0;
        for (int i = 0, j = count - 1; i < count; j = i++)
        {
            const float* vj = &verts[j * 3];
            const float* vi = &verts[i * 3];
            const float cj = side(vj), ci = side(vi);
            // Only an edge going from the positive side to the other one is a way out; the
            // opposite direction is where the ray came in. The tolerance gives a corner lying on
            // the ray to one edge. In both cases cj - ci is above 0.0001, so te does not divide by
            // zero.
            const bool crossed = (cj > 1e-4f && ci <= 0.0f) || (cj >= 0.0f && cj <= 1e-4f && ci < -1e-4f);
            if (!crossed)
                continue;
            const float dvi = d[0] * vi[0] + d[2] * vi[2];
            const float dvj = d[0] * vj[0] + d[2] * vj[2];
            // Weighs the two corners' distances along the ray by their side values. For d = (10,
            // 0) and an edge from x 4, z 1 to x 4, z -1, cj is 10, ci is -10 and both products are
            // 40, so te = 800 / 20 / 100 = 0.4.
            const float te = (cj * dvi - ci * dvj) / (cj - ci) / lengthSq;
            // The earliest way out wins. On a tie, as when the ray passes through a corner, a
            // later edge replaces one that leads nowhere.
            if (te < exit || (te == exit && neighbour == 0))
            {
                exit = te;
                exitEdge = j;
                neighbour = 0;
                for (uint32_t k = poly->firstLink; k != kNavNullLink; k = tile->links[k].next)
                    if (tile->links[k].edge == j)
                    {
                        neighbour = tile->links[k].ref;
                        break;
                    }
            }
        }
        // Charges the length inside this polygon at its area's rate: from 0.25 to 0.75 of a move
        // of 8 units at cost 2 adds 8.
        cost += (exit - entry) * length * filter.areaCost[poly->area()];
        // Rounding may leave exit just short of 1. t is set to exactly 1 because the normal below
        // is decided by comparing with that value.
        if (exit > 0.9999f)
        {
            t = 1.0f;
            flags = poly->flags;
            break;
        }
        // exit can be negative when startPos lies outside the start polygon.
        entry = std::fmax(0.0f, exit);
        if (exitEdge >= 0)
        {
            // Kept outside the loop because a refusal is noticed only in the next polygon, when
            // verts already holds other corners.
            haveExitEdge = true;
            Copy(exitA, &tile->verts[poly->verts[exitEdge] * 3]);
            Copy(exitB, &tile->verts[poly->verts[(exitEdge + 1) % count] * 3]);
        }
        if (neighbour == 0)
        {
            t = entry;
            flags = 0;
            break;
        }
        current = neighbour;
    }

    *outT = t;
    if (outNormal != nullptr)
    {
        outNormal[0] = outNormal[1] = outNormal[2] = 0.0f;
        // Without a crossed edge, as when the start polygon is refused, the normal stays zero.
        if (t != 1.0f && haveExitEdge)
        {
            outNormal[0] = exitB[2] - exitA[2];
            outNormal[2] = exitA[0] - exitB[0];
            Normalise2D(outNormal);
        }
    }
    if (outFlags != nullptr)
        *outFlags = flags;
    if (outCost != nullptr)
        *outCost = cost;
    // current is the last polygon entered, which after a refusal is the refused one. If no height
    // is found there, *outHeight keeps the caller's value.
    if (outHeight != nullptr)
    {
        float at[3], height;
        Lerp(at, startPos, endPos, t);
        if (dtStatusSucceeded(polygonHeight(current, at, &height)))
            *outHeight = height;
    }
    return kStatusSuccess;
}

// Gathers polygons breadth first through portals that come within radius of centre in the ground
// plane. startRef is stored first, without a test of filter or distance. outParents, if given,
// names the polygon each was reached from, with 0 for the start; a parent stands before its
// children in the list.
dtStatusWord dtNavMeshQuery::collectLocalPolys(dtPolyRef startRef, const float* centre, float radius,
                                               const dtQueryFilter& filter, dtPolyRef* outRefs, dtPolyRef* outParents,
                                               int* outCount, int maxCount)
{
    *outCount = 0;
    if (startRef == 0 || !m_navMesh->isRefValid(startRef))
        return kInvalidRef;
    LocalStack stack;
    BeginLocalSearch(m_smallPool, startRef, stack);
    const float radiusSq = radius * radius;

    // The answer for an array without room, replaced as soon as the start has been stored.
    dtStatusWord status = kStatusSuccess | kStatusBufferTooSmall;
    int count = 0;
    if (maxCount >= 1)
    {
        outRefs[count] = startRef;
        if (outParents != nullptr)
            outParents[count] = 0;
        ++count;
        status = kStatusSuccess;
    }

    dtSearchNode* current;
    const dtMeshTile* tile;
    const dtPolygon* poly;
    while (NextLocalPolygon(*m_navMesh, stack, &current, &tile, &poly))
    {
        for (uint32_t k = poly->firstLink; k != kNavNullLink; k = tile->links[k].next)
        {
            const dtPolyRef targetRef = tile->links[k].ref;
            if (targetRef == 0)
                continue;
            dtSearchNode* node = m_smallPool.acquire(targetRef);
            // A polygon refused by the filter or the radius below stays open, so it may still be
            // admitted through another portal.
            if (node == nullptr || node->isClosed())
                continue;
            const dtMeshTile* targetTile;
            const dtPolygon* target;
            m_navMesh->resolveRefUnchecked(targetRef, &targetTile, &target);
            if (target == nullptr || target->type() == kNavPolyTypeOffMesh || !Walkable(*target, filter))
                continue;
            float left[3], right[3];
            if (dtStatusFailed(portalPoints(current->ref, targetRef, left, right, nullptr, nullptr)))
                continue;
            float t;
            // The opening has to be in range, not the whole polygon: with radius 3, a large
            // polygon behind a portal 2 units away is taken in full.
            if (pointSegmentDistanceSq2D(centre, left, right, &t) > radiusSq)
                continue;
            // Closed before the overlap test, so a polygon dropped there is not tried again from
            // another neighbour.
            node->parentAndFlags |= kSearchNodeClosed;
            node->setParentIndex(m_smallPool.indexOf(current));

            // Of polygons that overlap in the ground plane (stacked floors), only the first reached is kept.
            float verts[kNavMaxPolyVerts * 3];
            const int vertCount = PolyVerts(targetTile, target, verts);
            bool overlaps = false;
            for (int r = 0; r < count && !overlaps; ++r)
            {
                // Linked polygons touch along their shared edge, which must not be taken for an
                // overlap, so such pairs are not compared.
                bool linked = false;
                for (uint32_t m = target->firstLink; m != kNavNullLink && !linked; m = targetTile->links[m].next)
                    linked = targetTile->links[m].ref == outRefs[r];
                if (linked)
                    continue;
                const dtMeshTile* otherTile;
                const dtPolygon* other;
                m_navMesh->resolveRefUnchecked(outRefs[r], &otherTile, &other);
                float otherVerts[kNavMaxPolyVerts * 3];
                const int otherCount = PolyVerts(otherTile, other, otherVerts);
                overlaps = convexPolysOverlap2D(verts, vertCount, otherVerts, otherCount);
            }
            if (overlaps)
                continue;
            if (count < maxCount)
            {
                outRefs[count] = targetRef;
                if (outParents != nullptr)
                    outParents[count] = current->ref;
                ++count;
            }
            else
                status |= kStatusBufferTooSmall;
            // With a full stack the polygon is still in the result, but the search does not go on
            // from it.
            if (stack.hasRoom())
                stack.push(node);
        }
    }
    *outCount = count;
    return status;
}

// Cuts the polygon's edges into segments. With outRefs null only walls are listed; otherwise
// openings are listed too, each with its neighbour's reference, and walls have 0.
dtStatusWord dtNavMeshQuery::wallSegments(dtPolyRef ref, const dtQueryFilter& filter, dtWallSegment* outSegments,
                                          dtPolyRef* outRefs, int* outCount, int maxCount) const
{
    *outCount = 0;
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (dtStatusFailed(m_navMesh->resolveRef(ref, &tile, &poly)))
        return kInvalidRef;
    dtStatusWord status = kStatusSuccess;
    int count = 0;
    // from and to are fractions of the edge from vj to vi. When the array is full the segment is
    // dropped and the status says so.
    const auto store = [&](const float* vj, const float* vi, float from, float to, dtPolyRef neighbour)
    {
        if (count >= maxCount)
        {
            status |= kStatusBufferTooSmall;
            return;
        }
        Lerp(outSegments[count].start, vj, vi, from);
        Lerp(outSegments[count].end, vj, vi, to);
        if (outRefs != nullptr)
            outRefs[count] = neighbour;
        ++count;
    };
    const dtPolyRef base = m_navMesh->refOfTile(tile);
    const int vertCount = poly->vertCount;
    for (int i = 0, j = vertCount - 1; i < vertCount; j = i++)
    {
        const float* vj = TileVertex(tile, poly->verts[j]);
        const float* vi = TileVertex(tile, poly->verts[i]);
        const uint16_t code = poly->neis[j];
        if ((code & kNavBorderEdge) != 0)
        {
            EdgeInterval intervals[kMaxEdgeIntervals];
            int intervalCount = 0;
            ForEachWalkableEdgeLink(
                *m_navMesh, tile, poly, j, filter,
                [&](const dtPolyLink& link)
                { InsertInterval(intervals, intervalCount, link.portalMin, link.portalMax, link.ref); });
            // The markers put an entry before and after all links, so each gap lies between two
            // entries. Links over 0 to 100 and 180 to 255 leave one wall, from 100 to 180. An edge
            // without links leaves the single gap from 0 to 255, the whole edge.
            InsertInterval(intervals, intervalCount, -1, 0, 0);
            InsertInterval(intervals, intervalCount, 255, 256, 0);
            // Entry 0 is the lower marker and has nothing to store, so the loop starts at 1 and
            // looks back for the gap.
            for (int k = 1; k < intervalCount; ++k)
            {
                if (outRefs != nullptr && intervals[k].ref != 0)
                    store(vj, vi, intervals[k].tmin / 255.0f, intervals[k].tmax / 255.0f, intervals[k].ref);
                const int16_t from = intervals[k - 1].tmax, to = intervals[k].tmin;
                if (from != to)
                    store(vj, vi, from / 255.0f, to / 255.0f, 0);
            }
            continue;
        }
        const dtPolyRef neighbour =
            code != 0 && code - 1 < tile->header->polyCount ? base | static_cast<dtPolyRef>(code - 1) : 0;
        if (outRefs != nullptr)
            store(vj, vi, 0.0f, 1.0f, neighbour);
        else if (neighbour == 0 || !Walkable(tile->polys[code - 1], filter))
            store(vj, vi, 0.0f, 1.0f, 0);
    }
    *outCount = count;
    return status;
}
