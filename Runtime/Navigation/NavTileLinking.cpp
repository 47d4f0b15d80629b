// Links between the polygons of a tile and across tile borders, the attachment of stored off-mesh connections,
// and the two tile-level searches that linking needs: the polygons of a tile overlapping a box, and the
// polygon of a tile nearest to a point.

#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavTileStore.h"

#include <cfloat>
#include <cmath>

namespace
{
// World units. Used both to shorten edge spans at each end and as the largest distance between two
// border edges' planes.
constexpr float kSlabTolerance = 0.01f;

// Pops the head of the tile's free list, which is threaded through the links' own next fields. The
// returned link still holds its old next, so the caller must overwrite it.
uint32_t AllocateLink(dtMeshTile* tile)
{
    if (tile->linksFreeList == kNavNullLink)
        return kNavNullLink;
    const uint32_t link = tile->linksFreeList;
    tile->linksFreeList = tile->links[link].next;
    return link;
}

// Overwrites the link's next field, so a caller walking a polygon's list has to read next, and
// take the link out of that list, beforehand.
void FreeLink(dtMeshTile* tile, uint32_t link)
{
    tile->links[link].next = tile->linksFreeList;
    tile->linksFreeList = link;
}

// Pushes a link at the front of the polygon's list; silently nothing when the tile's links are exhausted.
void PushLink(dtMeshTile* tile, dtPolygon& poly, dtPolyRef target, uint8_t edge, uint8_t side, uint8_t portalMin,
              uint8_t portalMax)
{
    const uint32_t index = AllocateLink(tile);
    if (index == kNavNullLink)
        return;
    dtPolyLink& link = tile->links[index];
    link.ref = target;
    link.edge = edge;
    link.side = side;
    link.portalMin = portalMin;
    link.portalMax = portalMax;
    // The old head has to be saved in the new link before firstLink changes, or the rest of the
    // polygon's list would be lost.
    link.next = poly.firstLink;
    poly.firstLink = index;
}

const float* Vertex(const dtMeshTile* tile, int index)
{
    return &tile->verts[index * 3];
}

// A parameter along an edge in 1/255 steps; out-of-range (or undefined, for an edge without length on the
// slab axis) values are pinned to the ends.
uint8_t PortalLimit(float t)
{
    if (t < 0.0f)
        return 0;
    if (t > 1.0f)
        return 255;
    // True only for a value that is not a number, since such a value fails both comparisons above;
    // converting it to an integer would be undefined.
    if (!(t >= 0.0f))
        return 0;
    // Truncates: 0.25 gives 63 (from 63.75) and 0.75 gives 191 (from 191.25).
    return static_cast<uint8_t>(static_cast<int>(t * 255.0f));
}

// Compares two edges seen face on from across the border: entry 0 is the position along the
// border, entry 1 the height there. They match when they share a stretch of the border and, within
// it, their heights cross or come within climbLimit at either end of it.
bool SlabsOverlap(const float* aMin, const float* aMax, const float* bMin, const float* bMax, float climbLimit)
{
    const float lowA = aMin[0] + kSlabTolerance, lowB = bMin[0] + kSlabTolerance;
    const float highA = aMax[0] - kSlabTolerance, highB = bMax[0] - kSlabTolerance;
    const float minU = lowA > lowB ? lowA : lowB;
    const float maxU = highA < highB ? highA : highB;
    // Shortening the spans keeps edges that merely touch at a corner from matching: 0..4 and 4..8
    // give minU 4.01 and maxU 3.99. Spans 0..4 and 3..6 share 3.01..3.99.
    if (minU > maxU)
        return false;
    // At ordinary coordinates a span without length has already returned above, so this does not
    // divide by zero.
    const float aSlope = (aMax[1] - aMin[1]) / (aMax[0] - aMin[0]);
    const float aIntercept = aMin[1] - aSlope * aMin[0];
    const float bSlope = (bMax[1] - bMin[1]) / (bMax[0] - bMin[0]);
    const float bIntercept = bMin[1] - bSlope * bMin[0];
    const float dMin = (bSlope * minU + bIntercept) - (aSlope * minU + aIntercept);
    const float dMax = (bSlope * maxU + bIntercept) - (aSlope * maxU + aIntercept);
    // Height differences of opposite sign at the two ends mean that the edges cross in between,
    // however far apart the ends are.
    if (dMin * dMax < 0.0f)
        return true;
    const float limitSq = climbLimit * climbLimit;
    return dMin * dMin <= limitSq || dMax * dMax <= limitSq;
}

// The coordinate across the border, x for sides 0 and 4, z for 2 and 6. Any other side yields 0
// for both edges, but slabExtents then gives empty spans that SlabsOverlap rejects, so diagonal
// sides never produce an edge link.
float SlabPosition(const float* point, int side)
{
    if (side == 0 || side == 4)
        return point[0];
    if (side == 2 || side == 6)
        return point[2];
    return 0.0f;
}

// Converts a quantised box coordinate to int; values a sound tile never produces (huge, negative, not a
// number) are pinned instead of overflowing the conversion.
int QuantisedCoordinate(float value)
{
    if (!(value >= 0.0f))
        return 0;
    if (value > 1073741824.0f)
        return 1073741824;
    return static_cast<int>(value);
}

float Clamp(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

// Keeps the nearest polygon over all batches that collectTilePolys hands it. A reference of 0 at
// the end means that no polygon offered a point. Only the pointer to the centre is kept, so the
// caller's point must outlive the query.
class NearestQuery final : public dtQueryCallback
{
  public:
    explicit NearestQuery(const float* centre) : m_centre(centre) {}

    void process(const dtMeshTile* tile, const dtPolyRef* refs, dtPolygon** polys, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            float closest[3];
            if (!closestPointOnPolyDetail(tile, polys[i], m_centre, closest))
                continue;
            const float dx = closest[0] - m_centre[0], dy = closest[1] - m_centre[1], dz = closest[2] - m_centre[2];
            const float distanceSq = dx * dx + dy * dy + dz * dz;
            // Strict, so the first of equally near polygons wins. A polygon whose closest point
            // was left at FLT_MAX gets an infinite squared distance and cannot win either.
            if (distanceSq < m_bestDistanceSq)
            {
                m_bestDistanceSq = distanceSq;
                m_bestRef = refs[i];
                m_bestPoint[0] = closest[0];
                m_bestPoint[1] = closest[1];
                m_bestPoint[2] = closest[2];
            }
        }
    }

    dtPolyRef m_bestRef = 0;
    float m_bestDistanceSq = FLT_MAX;
    const float* m_centre;
    float m_bestPoint[3] = {0, 0, 0};
};
} // namespace

// Orders the edge's ends by their position along the border, not by height; each height stays with
// its end. For side 0, ends with (y 1, z 8) and (y 5, z 3) give outMin (3, 5) and outMax (8, 1),
// so outMin[1] may exceed outMax[1]. SlabsOverlap relies on this to compute slopes.
void slabExtents(const float* edgeStart, const float* edgeEnd, float* outMin, float* outMax, int side)
{
    int axis;
    if (side == 0 || side == 4)
        axis = 2;
    else if (side == 2 || side == 6)
        axis = 0;
    else
    {
        outMin[0] = outMin[1] = outMax[0] = outMax[1] = 0.0f;
        return;
    }
    const float* low = edgeStart[axis] < edgeEnd[axis] ? edgeStart : edgeEnd;
    // Compares pointers rather than coordinates, so that two ends at the same position still yield
    // one of each.
    const float* high = low == edgeStart ? edgeEnd : edgeStart;
    outMin[0] = low[axis];
    outMin[1] = low[1];
    outMax[0] = high[axis];
    outMax[1] = high[1];
}

// Measures against the polygon's triangles: its detail triangles, or a fan around vertex 0 when
// the tile is flagged as having none. False means that there are no detail triangles to measure,
// and outPoint then stays at FLT_MAX. The flagged path returns true even for fewer than three
// vertices, also leaving FLT_MAX.
bool closestPointOnPolyDetail(const dtMeshTile* tile, const dtPolygon* poly, const float* point, float* outPoint)
{
    outPoint[0] = outPoint[1] = outPoint[2] = FLT_MAX;
    float best = FLT_MAX;
    // The first of equal distances is kept.
    auto consider = [&](const float* a, const float* b, const float* c)
    {
        float closest[3];
        closestPointOnTriangle(closest, point, a, b, c);
        const float dx = closest[0] - point[0], dy = closest[1] - point[1], dz = closest[2] - point[2];
        const float d = dx * dx + dy * dy + dz * dz;
        if (d < best)
        {
            best = d;
            outPoint[0] = closest[0];
            outPoint[1] = closest[1];
            outPoint[2] = closest[2];
        }
    };
    const int vertCount = poly->vertCount;
    if ((tile->header->flags & kNavTileFlagNoDetailMeshes) != 0)
    {
        // A fan of n - 2 triangles: five vertices give 0-1-2, 0-2-3 and 0-3-4.
        for (int i = 1; i + 1 < vertCount; ++i)
            consider(Vertex(tile, poly->verts[0]), Vertex(tile, poly->verts[i]), Vertex(tile, poly->verts[i + 1]));
        return true;
    }
    // The detail record is found by the polygon's position, so poly must point into this tile's
    // own array; a copy would give a meaningless index.
    const int polyIndex = static_cast<int>(poly - tile->polys);
    if (polyIndex >= tile->header->detailMeshCount)
        return false;
    const dtDetailSubMesh& mesh = tile->detailMeshes[polyIndex];
    if (mesh.triCount == 0)
        return false;
    for (int t = 0; t < mesh.triCount; ++t)
    {
        const uint16_t* tri = &tile->detailTris[(static_cast<size_t>(mesh.triBase) + t) * kNavDetailTriStride];
        const float* v[3];
        for (int k = 0; k < 3; ++k)
        {
            if (tri[k] < vertCount)
                v[k] = Vertex(tile, poly->verts[tri[k]]);
            else
                v[k] = &tile->detailVerts[(static_cast<size_t>(mesh.vertBase) + tri[k] - vertCount) * 3];
        }
        consider(v[0], v[1], v[2]);
    }
    return true;
}

// Resets each polygon's link list before filling it, so it has to run before the other linking
// steps on the same tile; run later, it would drop their links without returning them to the free
// list. Off-mesh polygons are only reset here.
void dtNavMesh::linkInnerEdges(dtMeshTile* tile)
{
    const dtPolyRef base = refOfTile(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        dtPolygon& poly = tile->polys[i];
        poly.firstLink = kNavNullLink;
        if (poly.type() == kNavPolyTypeOffMesh)
            continue;
        // Backwards, so that the list (pushed at the front) reads in increasing edge order.
        for (int j = poly.vertCount - 1; j >= 0; --j)
        {
            const uint16_t code = poly.neis[j];
            if (code == 0 || (code & kNavBorderEdge) != 0)
                continue;
            // Code 7 leads to polygon 6. The portal range stays 0..0, as inner edges carry no
            // partial span.
            PushLink(tile, poly, base | static_cast<dtPolyRef>(code - 1), static_cast<uint8_t>(j), kNavSideInternal, 0,
                     0);
        }
    }
}

// Attaches the connections stored in this tile to its own ground: the start in each case, the end
// only if it lies here too. Ends in another tile are left to linkOffMeshForeignEnds. An end that
// finds no polygon stays unlinked without stopping the other.
void dtNavMesh::linkOffMeshOwnEnds(dtMeshTile* tile)
{
    const dtPolyRef base = refOfTile(tile);
    for (int i = 0; i < tile->header->offMeshCount; ++i)
    {
        dtTileOffMeshLink& connection = tile->offMeshLinks[i];
        dtPolygon& poly = tile->polys[connection.poly];
        const int ends = connection.side == kNavSideInternal ? 2 : 1;
        for (int e = 0; e < ends; ++e)
        {
            const float extents[3] = {connection.radius, tile->header->climb, connection.radius};
            const float* endPoint = e == 0 ? connection.start : connection.end;
            float nearest[3];
            const dtPolyRef landing = findNearestPolyInTile(tile, endPoint, extents, nearest);
            if (landing == 0)
                continue;
            const float dx = nearest[0] - endPoint[0], dz = nearest[2] - endPoint[2];
            // The search works with boxes, so a hit can be farther away than the radius. With
            // radius 1, an offset of 0.8 on both axes gives 1.28 > 1 and is refused.
            if (dx * dx + dz * dz > connection.radius * connection.radius)
                continue;
            // Moves the polygon's vertex in the tile's data onto the ground. The connection's own
            // start and end stay as stored, so a later attachment searches from the original point
            // again.
            float* vertex = &tile->verts[poly.verts[e] * 3];
            vertex[0] = nearest[0];
            vertex[1] = nearest[1];
            vertex[2] = nearest[2];
            PushLink(tile, poly, landing, static_cast<uint8_t>(e), kNavSideInternal, 0, 0);
            // The landing polygon at the start always gets a link into the connection; the one at
            // the end gets it only if the connection may be crossed both ways.
            if (e == 1 && (connection.flags & kNavOffMeshBidirectional) == 0)
                break;
            dtPolygon& landingPoly = tile->polys[decodePoly(landing)];
            // Edge 0xFF is no real edge index, as polygons have at most six; the link enters the
            // connection from the polygon's surface.
            PushLink(tile, landingPoly, base | connection.poly, 0xFF, kNavSideInternal, 0, 0);
        }
    }
}

// Adds links from tile into target only; the way back needs a second call with the two swapped. A
// side of -1 takes border edges of any side, otherwise only those facing that side.
void dtNavMesh::linkBorderEdges(dtMeshTile* tile, dtMeshTile* target, int side)
{
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        dtPolygon& poly = tile->polys[i];
        const int vertCount = poly.vertCount;
        for (int j = 0; j < vertCount; ++j)
        {
            const uint16_t code = poly.neis[j];
            if ((code & kNavBorderEdge) == 0)
                continue;
            const int edgeSide = code & 0xFF;
            if (side != -1 && edgeSide != side)
                continue;
            const float* va = Vertex(tile, poly.verts[j]);
            const float* vb = Vertex(tile, poly.verts[(j + 1) % vertCount]);
            dtPolyRef refs[kMaxBorderNeighbours];
            float spans[kMaxBorderNeighbours * 2];
            // Sides run 0..7 and the opposite is four steps on: side 6 gives 10 & 7 = 2.
            const int found = borderNeighbours(va, vb, target, (edgeSide + 4) & 7, refs, spans, kMaxBorderNeighbours);
            for (int k = 0; k < found; ++k)
            {
                // Turns the shared world span into fractions of the edge from va to vb. For an
                // edge from x 10 to x 2 and a span of 4..8 this gives 0.75 and 0.25.
                float tMin = 0.0f, tMax = 0.0f;
                if (edgeSide == 0 || edgeSide == 4)
                {
                    tMin = (spans[k * 2 + 0] - va[2]) / (vb[2] - va[2]);
                    tMax = (spans[k * 2 + 1] - va[2]) / (vb[2] - va[2]);
                }
                else if (edgeSide == 2 || edgeSide == 6)
                {
                    tMin = (spans[k * 2 + 0] - va[0]) / (vb[0] - va[0]);
                    tMax = (spans[k * 2 + 1] - va[0]) / (vb[0] - va[0]);
                }
                // An edge that runs towards smaller coordinates yields the limits reversed; the
                // portal needs the smaller one first.
                if (tMin > tMax)
                {
                    const float swap = tMin;
                    tMin = tMax;
                    tMax = swap;
                }
                PushLink(tile, poly, refs[k], static_cast<uint8_t>(j), static_cast<uint8_t>(edgeSide),
                         PortalLimit(tMin), PortalLimit(tMax));
            }
        }
    }
}

// Finds the polygons of tile with an edge on the given side that faces the given edge, in index
// order and at most maxResults of them. Each span is the shared stretch in world coordinates along
// the border, which linkBorderEdges turns into portal limits.
int dtNavMesh::borderNeighbours(const float* edgeStart, const float* edgeEnd, const dtMeshTile* tile, int side,
                                dtPolyRef* outRefs, float* outSpans, int maxResults) const
{
    float aMin[2], aMax[2];
    slabExtents(edgeStart, edgeEnd, aMin, aMax, side);
    const float aPosition = SlabPosition(edgeStart, side);
    const uint16_t wanted = static_cast<uint16_t>(kNavBorderEdge | side);
    const dtPolyRef base = refOfTile(tile);
    // Twice the climb of the tile being searched, not of the tile that owns the edge.
    const float climbLimit = tile->header->climb * 2.0f;
    int found = 0;
    for (int i = 0; i < tile->header->polyCount && found < maxResults; ++i)
    {
        const dtPolygon& poly = tile->polys[i];
        const int vertCount = poly.vertCount;
        for (int j = 0; j < vertCount; ++j)
        {
            if (poly.neis[j] != wanted)
                continue;
            const float* vc = Vertex(tile, poly.verts[j]);
            const float* vd = Vertex(tile, poly.verts[(j + 1) % vertCount]);
            // Both edges must lie on the same border plane; overlap along the border alone would
            // also match edges at a different depth.
            if (std::fabs(aPosition - SlabPosition(vc, side)) > kSlabTolerance)
                continue;
            float bMin[2], bMax[2];
            slabExtents(vc, vd, bMin, bMax, side);
            if (!SlabsOverlap(aMin, aMax, bMin, bMax, climbLimit))
                continue;
            outRefs[found] = base | static_cast<dtPolyRef>(i);
            // The stored span is the full overlap, without the tolerance used for the test: 0..4
            // and 3..6 give 3..4.
            outSpans[found * 2 + 0] = aMin[0] > bMin[0] ? aMin[0] : bMin[0];
            outSpans[found * 2 + 1] = aMax[0] < bMax[0] ? aMax[0] : bMax[0];
            ++found;
            // One match per polygon is enough, so a polygon is not reported twice for two edges on
            // the same side.
            break;
        }
    }
    return found;
}

// The connections belong to target and their ends are looked up in tile, the reverse of the roles
// in linkBorderEdges. The stored side is seen from target, hence the comparison with the opposite:
// if target lies on side 0 of tile, its connections must name side 4.
void dtNavMesh::linkOffMeshForeignEnds(dtMeshTile* tile, dtMeshTile* target, int side)
{
    const uint8_t opposite = static_cast<uint8_t>((side + 4) & 7);
    const dtPolyRef targetBase = refOfTile(target);
    for (int i = 0; i < target->header->offMeshCount; ++i)
    {
        dtTileOffMeshLink& connection = target->offMeshLinks[i];
        if (connection.side != opposite)
            continue;
        const float extents[3] = {connection.radius, target->header->climb, connection.radius};
        float nearest[3];
        const dtPolyRef landing = findNearestPolyInTile(tile, connection.end, extents, nearest);
        if (landing == 0)
            continue;
        const float dx = nearest[0] - connection.end[0], dz = nearest[2] - connection.end[2];
        // Same circular test as for ends in their own tile, against the connection's stored end
        // rather than the moved vertex.
        if (dx * dx + dz * dz > connection.radius * connection.radius)
            continue;
        dtPolygon& poly = target->polys[connection.poly];
        float* vertex = &target->verts[poly.verts[1] * 3];
        vertex[0] = nearest[0];
        vertex[1] = nearest[1];
        vertex[2] = nearest[2];
        // Each link comes from the pool of the tile that owns the polygon: this one from target,
        // the way back from tile. Edge 1 marks the connection's end.
        PushLink(target, poly, landing, 1, opposite, 0, 0);
        if ((connection.flags & kNavOffMeshBidirectional) != 0)
        {
            dtPolygon& landingPoly = tile->polys[decodePoly(landing)];
            PushLink(tile, landingPoly, targetBase | connection.poly, 0xFF,
                     side == -1 ? kNavSideInternal : static_cast<uint8_t>(side), 0, 0);
        }
    }
}

// Takes the links that lead into target out of tile's lists and returns them to tile's pool; links
// in the other direction are untouched. Only the slot is compared, not the salt, and target must
// still occupy its slot so that the slot can be determined.
void dtNavMesh::unlinkFromTile(dtMeshTile* tile, dtMeshTile* target)
{
    const uint32_t targetSlot = static_cast<uint32_t>(slotIndexOf(target));
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        dtPolygon& poly = tile->polys[i];
        uint32_t previous = kNavNullLink;
        uint32_t index = poly.firstLink;
        while (index != kNavNullLink)
        {
            dtPolyLink& link = tile->links[index];
            // Read before FreeLink reuses the field for the free list.
            const uint32_t next = link.next;
            if (link.side != kNavSideInternal && decodeSlot(link.ref) == targetSlot)
            {
                if (previous == kNavNullLink)
                    poly.firstLink = next;
                else
                    tile->links[previous].next = next;
                FreeLink(tile, index);
            }
            else
                previous = index;
            index = next;
        }
    }
}

// Passes the polygons whose bounds meet the box to the callback, in batches of at most
// kPolyBatchSize. These are candidates: a box can overlap where the polygon itself does not. The
// callback is not called when nothing is found, and the arrays it receives are reused for the next
// batch.
void dtNavMesh::collectTilePolys(const dtMeshTile* tile, const float* centre, const float* extents,
                                 dtQueryCallback& callback) const
{
    dtPolyRef refs[kPolyBatchSize];
    dtPolygon* polys[kPolyBatchSize];
    int gathered = 0;
    const dtPolyRef base = refOfTile(tile);
    const dtTileHeader& header = *tile->header;
    const float queryMin[3] = {centre[0] - extents[0], centre[1] - extents[1], centre[2] - extents[2]};
    const float queryMax[3] = {centre[0] + extents[0], centre[1] + extents[1], centre[2] + extents[2]};

    auto add = [&](int polyIndex)
    {
        refs[gathered] = base | static_cast<dtPolyRef>(polyIndex);
        polys[gathered] = &tile->polys[polyIndex];
        // Handing over a full batch at once keeps the next write inside the arrays.
        if (++gathered == kPolyBatchSize)
        {
            callback.process(tile, refs, polys, gathered);
            gathered = 0;
        }
    };

    if (tile->bvTree != nullptr)
    {
        int quantMin[3], quantMax[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            const float low =
                Clamp(queryMin[axis], header.boundsMin[axis], header.boundsMax[axis]) - header.boundsMin[axis];
            const float high =
                Clamp(queryMax[axis], header.boundsMin[axis], header.boundsMax[axis]) - header.boundsMin[axis];
            // Rounds outwards, the minimum down to an even and the maximum up to an odd value, so
            // that quantising cannot lose a touching polygon. With factor 10, a range of
            // 1.35..1.57 becomes 12 and 17.
            quantMin[axis] = QuantisedCoordinate(header.bvQuantFactor * low) & 0xFFFE;
            quantMax[axis] = QuantisedCoordinate(header.bvQuantFactor * high + 1.0f) | 1;
        }
        int i = 0;
        // Nodes lie parent first, so an overlapping inner node is entered by stepping to the next
        // one, while a missed one is skipped with its whole subtree: node 2 with index -5
        // continues at node 7. The tree check in dtTileDataIsSound keeps the skip within the node
        // count.
        while (i < header.bvNodeCount)
        {
            const dtBVTreeNode& node = tile->bvTree[i];
            bool overlap = true;
            for (int axis = 0; axis < 3; ++axis)
                if (quantMin[axis] > node.bmax[axis] || quantMax[axis] < node.bmin[axis])
                    overlap = false;
            const bool leaf = node.index >= 0;
            if (leaf && overlap)
                add(node.index);
            if (overlap || leaf)
                ++i;
            else
                i += -node.index;
        }
    }
    else
    {
        for (int i = 0; i < header.polyCount; ++i)
        {
            const dtPolygon& poly = tile->polys[i];
            // Without vertices there is no first vertex to start the bounds from; connections are
            // not ground to land on.
            if (poly.type() == kNavPolyTypeOffMesh || poly.vertCount == 0)
                continue;
            float low[3], high[3];
            const float* v0 = Vertex(tile, poly.verts[0]);
            for (int axis = 0; axis < 3; ++axis)
                low[axis] = high[axis] = v0[axis];
            for (int j = 1; j < poly.vertCount; ++j)
            {
                const float* v = Vertex(tile, poly.verts[j]);
                for (int axis = 0; axis < 3; ++axis)
                {
                    low[axis] = v[axis] < low[axis] ? v[axis] : low[axis];
                    high[axis] = v[axis] > high[axis] ? v[axis] : high[axis];
                }
            }
            bool overlap = true;
            for (int axis = 0; axis < 3; ++axis)
                if (queryMin[axis] > high[axis] || queryMax[axis] < low[axis])
                    overlap = false;
            if (overlap)
                add(i);
        }
    }
    // Delivers the last, partly filled batch, which would otherwise be lost.
    if (gathered > 0)
        callback.process(tile, refs, polys, gathered);
}

// Returns 0 when no polygon was found, with the point at (0, 0, 0), so the reference must be
// tested before the point is used. The extents only select candidates by their bounds; the nearest
// point, chosen by 3D distance, may lie outside the box, which is why the off-mesh linking checks
// the radius again.
dtPolyRef dtNavMesh::findNearestPolyInTile(const dtMeshTile* tile, const float* centre, const float* extents,
                                           float* outNearestPoint) const
{
    NearestQuery query(centre);
    collectTilePolys(tile, centre, extents, query);
    if (outNearestPoint != nullptr)
    {
        outNearestPoint[0] = query.m_bestPoint[0];
        outNearestPoint[1] = query.m_bestPoint[1];
        outNearestPoint[2] = query.m_bestPoint[2];
    }
    return query.m_bestRef;
}
