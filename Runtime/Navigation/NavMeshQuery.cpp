/*
 * Answers point questions on the navigation mesh: the nearest polygon in a box, the closest point
 * on a polygon or its outline, and the height at a position. A search goes from findNearestPoly to
 * collectPolys, which picks the tiles under the box and feeds their polygons to a callback that
 * keeps the nearest. Closest points are found in two steps, first on the outline seen from above,
 * then lifted to the ground height there. Polygons of up to four vertices have a shorter SSE2
 * route with remembered corner heights, which must give the same results as the general one. Query
 * objects are set up before use and come from the navigation allocator.
 */
#include "Runtime/Navigation/NavMeshQuery.h"

#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavMemory.h"
#include "Runtime/Navigation/NavQueryInternal.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

using namespace navquery;

namespace
{

// The smallest power of two at least value, 1 for 0.
int NextPowerOfTwo(int value)
{
    // Doubling from 1 turns 5 into 8 and leaves 8 as it is.
    int result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

// The first fan triangle (vertex 0, i - 1, i) over pos gives the height.
dtStatusWord FanHeight(const dtMeshTile* tile, const dtPolygon* poly, const float* pos, float* outHeight)
{
    if (outHeight == nullptr)
        return kInvalidRef;
    const float* v0 = TileVertex(tile, poly->verts[0]);
    // A quad is tried as (0, 1, 2) and then (0, 2, 3), which covers it because it is convex. With
    // fewer than three vertices the loop does not run and the answer is a failure.
    for (int i = 2; i < poly->vertCount; ++i)
        if (heightOnTriangle(pos, v0, TileVertex(tile, poly->verts[i - 1]), TileVertex(tile, poly->verts[i]),
                             outHeight))
            return kStatusSuccess;
    return kStatusFailure;
}

// Lerps out along the nearest edge (the first of equal distances) to its parameter and answers that edge;
// corner(i) is vertex i.
template <typename Corner>
int ToNearestEdge(float* out, const float* distances, const float* parameters, int count, Corner corner)
{
    // Edge i runs from corner i to corner i + 1, and the last one back to corner 0: with four
    // corners, edge 3 joins 3 and 0. The strict comparison keeps the first of equal edges.
    int nearest = 0;
    for (int i = 1; i < count; ++i)
        nearest = distances[i] < distances[nearest] ? i : nearest;
    // The edge's far end, without a division.
    Lerp(out, corner(nearest), corner(nearest + 1 < count ? nearest + 1 : 0), parameters[nearest]);
    return nearest;
}

// pos itself when it lies inside the polygon (2D) or the polygon has no vertices (a stored tile may hold
// such a polygon), else the point of the polygon's outline nearest to it.
void ClosestPointOnOutline(const dtMeshTile* tile, const dtPolygon* poly, const float* pos, float* outPoint)
{
    // When pos lies inside, the copy keeps the height of pos, so a caller that wants the ground
    // height must look it up afterwards.
    const int count = poly->vertCount;
    if (count == 0)
    {
        Copy(outPoint, pos);
        return;
    }
    float distances[kNavMaxPolyVerts], parameters[kNavMaxPolyVerts];
#if defined(__SSE2__)
    // Up to four vertices the edges are measured on the tile's vertices where they are.
    if (count <= 4)
    {
        // The four-lane measurement reads four corners whatever the count, so missing ones repeat
        // corner 0: a triangle passes v0, v1, v2, v0.
        const float* const corners[4] = {
            TileVertex(tile, poly->verts[0]), TileVertex(tile, poly->verts[1 < count ? 1 : 0]),
            TileVertex(tile, poly->verts[2 < count ? 2 : 0]), TileVertex(tile, poly->verts[3 < count ? 3 : 0])};
        if (pointPolyEdgeDistances2DAllLanes(pos, corners, count, distances, parameters))
            Copy(outPoint, pos);
        else
            ToNearestEdge(outPoint, distances, parameters, count, [&](int i) { return corners[i]; });
        return;
    }
#endif
    // Larger polygons are gathered into one flat array first. Its size makes kNavMaxPolyVerts the
    // upper limit for vertCount.
    float verts[kNavMaxPolyVerts * 3];
    PolyVerts(tile, poly, verts);
    if (pointPolyEdgeDistances2D(pos, verts, count, distances, parameters))
        Copy(outPoint, pos);
    else
        ToNearestEdge(outPoint, distances, parameters, count, [&](int i) { return &verts[i * 3]; });
}

// Collects the best candidate over all the batches collectPolys hands it. It refers to the query
// and the filter without owning them, so it must not outlive the findNearestPoly call that makes
// it.
class NearestPolyQuery : public dtQueryCallback
{
  public:
    NearestPolyQuery(const dtNavMeshQuery& query, const dtQueryFilter& filter, const float* centre)
        : m_query(query), m_filter(filter)
    {
        Copy(m_centre, centre);
    }

    void process(const dtMeshTile*, const dtPolyRef* refs, dtPolygon** polys, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            // The flag test is cheap and comes before the geometry, so excluded polygons cost
            // almost nothing.
            if (!m_filter.passesFlags(polys[i]->flags))
                continue;
            float closest[3];
            if (dtStatusFailed(m_query.closestPointOnPolygon(refs[i], m_centre, closest)))
                continue; // no point written (the tile's own references resolve)
            const float distanceSq = DistanceSq(closest, m_centre);
            // Strictly nearer, so the first of equally near polygons stays, and a NaN distance
            // never replaces a result. The distance includes height, which lets the nearer of two
            // stacked floors win.
            if (distanceSq < m_bestDistanceSq)
            {
                m_bestDistanceSq = distanceSq;
                m_bestRef = refs[i];
                Copy(m_bestPoint, closest);
            }
        }
    }

    const dtNavMeshQuery& m_query;
    const dtQueryFilter& m_filter;
    // Stays 0 when no polygon qualifies, which is how findNearestPoly reports a miss.
    dtPolyRef m_bestRef = 0;
    float m_bestDistanceSq = FLT_MAX;
    float m_centre[3];
    float m_bestPoint[3] = {0, 0, 0};
};
} // namespace

dtNavMeshQuery* createNavMeshQuery(const dtNavMesh* navMesh, int maxNodes)
{
    void* memory = dtNavAlloc(sizeof(dtNavMeshQuery));
    if (memory == nullptr)
        return nullptr;
    // Built in place in memory from dtNavAlloc, so it has to be released with destroyNavMeshQuery
    // and not with delete.
    dtNavMeshQuery* query = new (memory) dtNavMeshQuery();
    // A setup that fails halfway may already hold memory; destroying the query releases it, and
    // the caller sees just null.
    if (dtStatusFailed(query->setup(navMesh, maxNodes)))
    {
        destroyNavMeshQuery(query);
        return nullptr;
    }
    return query;
}

void destroyNavMeshQuery(dtNavMeshQuery* query)
{
    if (query == nullptr)
        return;
    // The destructor runs first, while the memory it works on is still allocated.
    query->~dtNavMeshQuery();
    dtNavFree(query);
}

dtNavMeshQuery::dtNavMeshQuery() = default;
dtNavMeshQuery::~dtNavMeshQuery()
{
    dtNavFree(m_heuristics);
}

// May be called again on a used query: the search state, the pools and the heuristics of the
// earlier setup are dropped before anything new is allocated. The mesh is stored, not copied, and
// must outlive its use here.
dtStatusWord dtNavMeshQuery::setup(const dtNavMesh* navMesh, int maxNodes)
{
    m_navMesh = navMesh;
    m_search = PathSearchState();
    m_mainPool.release();
    m_openList.release();
    dtNavFree(m_heuristics);
    m_heuristics = nullptr;
    if (!m_smallPool.init(kSmallPoolNodes, kSmallPoolBuckets))
        return kStatusFailure | kStatusOutOfMemory;
    // With no nodes asked for, the query has just its small pool and setup still succeeds.
    if (maxNodes <= 0)
        return kStatusSuccess;
    // Node indices are 16-bit: a larger pool could not be addressed.
    if (maxNodes > dtSearchNodePool::kMaxCapacity)
        return kStatusFailure | kStatusInvalidParam;
    // One hash bucket for about four nodes, rounded up to a power of two: 1000 nodes give 250 and
    // so 256 buckets, and 3 nodes give 0 and so 1.
    if (!m_mainPool.init(maxNodes, NextPowerOfTwo(maxNodes / 4)))
        return kStatusFailure | kStatusOutOfMemory;
    // The open list tracks positions in the main pool's nodes, so the pool has to be initialised
    // before it.
    if (!m_openList.init(maxNodes) || !m_openList.trackPositions(m_mainPool.nodes(), maxNodes))
        return kStatusFailure | kStatusOutOfMemory;
    // One float for each node of the main pool.
    m_heuristics = static_cast<float*>(dtNavAlloc(sizeof(float) * static_cast<size_t>(maxNodes)));
    if (m_heuristics == nullptr)
    {
        // Both are released again so that a failed setup does not leave a search pool without its
        // heuristics.
        m_mainPool.release();
        m_openList.release();
        return kStatusFailure | kStatusOutOfMemory;
    }
    return kStatusSuccess;
}

dtStatusWord dtNavMesh::collectPolys(const float* centre, const float* extents, dtQueryCallback& callback) const
{
    // A mesh without tile storage is an empty one: success, with no callback made.
    if (m_tiles == nullptr)
        return kStatusSuccess;
    // A box that is not finite (an agent of damaged stored size, say) names no tile cells.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(centre[i]) || !std::isfinite(extents[i]))
            return kStatusFailure | kStatusInvalidParam;
    // Cells in double, held to half the int range: a huge box neither overflows nor walks billions of cells.
    const auto cell = [](float value, float origin, float size)
    {
        // Floor, not truncation: with origin 0 and size 10, -0.5 belongs to cell -1, whereas a
        // plain cast would put it in cell 0.
        const double c = std::floor((static_cast<double>(value) - origin) / size);
        constexpr double kLimit = std::numeric_limits<int>::max() / 2;
        return c >= -kLimit && c <= kLimit ? static_cast<int>(c)
                                           : (c > 0.0 ? static_cast<int>(kLimit) : -static_cast<int>(kLimit));
    };
    // The extents are half sizes. Centre 12 with extent 5 spans 7 to 17, which on tiles 10 wide
    // from origin 0 is cells 0 to 1.
    const int minX = cell(centre[0] - extents[0], m_origin[0], m_tileWidth);
    const int maxX = cell(centre[0] + extents[0], m_origin[0], m_tileWidth);
    const int minZ = cell(centre[2] - extents[2], m_origin[2], m_tileDepth);
    const int maxZ = cell(centre[2] + extents[2], m_origin[2], m_tileDepth);
    // Counted in 64 bits. With cells held to half the int range a side has fewer than 2^31 of
    // them, so the product stays below 2^62.
    const int64_t cells = (int64_t{maxX} - minX + 1) * (int64_t{maxZ} - minZ + 1);
    // A box over 3 by 3 cells on a mesh of four slots takes this way: four slot checks instead of
    // nine cell lookups.
    if (cells > m_slotCount)
    {
        // More cells than tile slots: the tiles are visited once each instead, those inside the cell range.
        for (int slot = 0; slot < m_slotCount; ++slot)
        {
            const dtMeshTile* tile = &m_tiles[slot];
            // A slot without a header holds no tile and is passed over.
            if (tile->header != nullptr && tile->header->x >= minX && tile->header->x <= maxX &&
                tile->header->z >= minZ && tile->header->z <= maxZ)
                collectTilePolys(tile, centre, extents, callback);
        }
        return kStatusSuccess;
    }
    // Several tiles can share a cell, so each lookup fills a small array, up to kMaxTilesPerCell.
    const dtMeshTile* tiles[kMaxTilesPerCell];
    for (int z = minZ; z <= maxZ; ++z)
        for (int x = minX; x <= maxX; ++x)
        {
            const int count = tilesInCell(x, z, tiles, kMaxTilesPerCell);
            for (int i = 0; i < count; ++i)
                collectTilePolys(tiles[i], centre, extents, callback);
        }
    return kStatusSuccess;
}

dtStatusWord dtNavMeshQuery::findNearestPoly(const float* centre, const float* extents, const dtQueryFilter& filter,
                                             dtPolyRef* outRef, float* outPoint) const
{
    // The box selects the candidates, but they are ranked by distance from its centre.
    NearestPolyQuery query(*this, filter, centre);
    const dtStatusWord status = m_navMesh->collectPolys(centre, extents, query);
    // Both outputs are written whatever the status. A box with no match succeeds with reference 0
    // and point (0, 0, 0), so a caller has to test the reference, not just the status.
    if (outRef != nullptr)
        *outRef = query.m_bestRef;
    if (outPoint != nullptr)
        Copy(outPoint, query.m_bestPoint);
    return status;
}

#if defined(__SSE2__)
namespace
{
// The ground height at point of a polygon of one to four vertices whose corners are looked up, as
// groundHeight (without a height source) and FanHeight work it out.
bool SmallGroundPolyHeight(const dtMeshTile* tile, const dtPolygon* poly, const float* const* corners, int polyIndex,
                           const float* point, float* outHeight)
{
    // Follows the order of the general route: a tile flagged as having no detail meshes uses the
    // polygon's own fan, any other tile its detail triangles, and a polygon without detail has no
    // height.
    const dtTileHeader* header = tile->header;
    if ((header->flags & kNavTileFlagNoDetailMeshes) != 0)
        return dtStatusSucceeded(FanHeight(tile, poly, point, outHeight));
    if (tile->detailMeshes == nullptr || polyIndex >= header->detailMeshCount)
        return false;
    const int count = poly->vertCount;
    const dtDetailSubMesh& mesh = tile->detailMeshes[polyIndex];
    const uint16_t* tri = &tile->detailTris[mesh.triBase * kNavDetailTriStride];
    // With a triCount of 0 this equals the start, the loop does not run and the result is false.
    const uint16_t* const trisEnd = tri + mesh.triCount * kNavDetailTriStride;
    // Detail vertex i (at or above the polygon's count) is detailVerts[(vertBase + i - count) * 3].
    const float* const detailVerts = tile->detailVerts;
    // May wrap below zero on purpose: vertBase 0 with four corners gives 2^32 - 4, and adding
    // detail index 4 wraps back to 0. The unsigned type is what makes this well defined.
    const uint32_t detailBase = mesh.vertBase - static_cast<uint32_t>(count);
    // An index below the polygon's count names a corner. For a quad with vertBase 10, index 5 is
    // detail vertex 10 - 4 + 5 = 11, which starts at float 33.
    const auto vertex = [&](uint16_t i) { return i < count ? corners[i] : &detailVerts[(detailBase + i) * 3]; };
    for (; tri != trisEnd; tri += kNavDetailTriStride)
        if (heightOnTriangle(point, vertex(tri[0]), vertex(tri[1]), vertex(tri[2]), outHeight))
            return true;
    return false;
}

// The closest point of a ground polygon of one to four vertices with its ground height, as ClosestPointOnOutline
// and then groundHeight (without a height source) and FanHeight compute it, step for step: the corners are
// looked up once and serve the outline and the detail triangles' polygon vertices. A point on a corner (often
// the nearest point of a polygon far from pos) takes the corner's height once it is worked out.
void ClosestPointOnSmallGroundPoly(const dtMeshTile* tile, const dtPolygon* poly, const float* pos, float* outPoint)
{
    // The caller guarantees one to four vertices; corner 0 is read without a test and fills the
    // unused places.
    const int count = poly->vertCount;
    const float* const verts = tile->verts;
    const float* const corners[4] = {&verts[poly->verts[0] * 3], &verts[poly->verts[1 < count ? 1 : 0] * 3],
                                     &verts[poly->verts[2 < count ? 2 : 0] * 3],
                                     &verts[poly->verts[3 < count ? 3 : 0] * 3]};
    float distances[4], parameters[4];
    const int polyIndex = static_cast<int>(poly - tile->polys);
    // Stays null unless the point falls on a corner whose height may still be stored, so that it
    // alone decides whether the last step writes.
    dtPolyCornerHeights* heights = nullptr;
    int corner = 0;
    // Inside the polygon the height depends on pos, so nothing is looked up or remembered.
    if (pointPolyEdgeDistances2DAllLanes(pos, corners, count, distances, parameters))
        Copy(outPoint, pos);
    else
    {
        const int nearest = ToNearestEdge(outPoint, distances, parameters, count, [&](int i) { return corners[i]; });
        if (tile->cornerHeights != nullptr)
        {
            // The point lies on the nearest edge, so just that edge's two ends can coincide with
            // it. Anywhere between them corner becomes -1 and the height is worked out in full.
            const int after = nearest + 1 < count ? nearest + 1 : 0;
            corner = SameGroundPosition(outPoint, corners[nearest]) ? nearest
                     : SameGroundPosition(outPoint, corners[after]) ? after
                                                                    : -1;
            if (corner >= 0)
            {
                heights = &tile->cornerHeights[polyIndex];
                // Loaded once, so that the tests below judge the same state.
                const uint32_t bits = dtLoadCornerHeightBits(*heights);
                if ((bits & dtCornerHeightKnown(corner)) != 0)
                {
                    // Known without found means an earlier search met no triangle at this corner;
                    // the point then keeps its outline height, just as a new search would leave
                    // it.
                    if ((bits & dtCornerHeightFound(corner)) != 0)
                        outPoint[1] = dtLoadCornerHeight(*heights, corner);
                    return;
                }
                // A corner marked this way has its height worked out on each visit and not stored.
                if ((bits & dtCornerHeightNever(corner)) != 0)
                    heights = nullptr;
            }
        }
    }
    float height;
    // Sampled at outPoint, which is already on the polygon, and not at pos, which may lie outside
    // it.
    const bool found = SmallGroundPolyHeight(tile, poly, corners, polyIndex, outPoint, &height);
    if (found)
        outPoint[1] = height;
    if (heights != nullptr)
        dtStoreCornerHeight(*heights, corner, found, height);
}
} // namespace
#endif

void dtNavMeshQuery::closestPointOnGroundPoly(const dtMeshTile* tile, const dtPolygon* poly, const float* pos,
                                              float* outPoint) const
{
#if defined(__SSE2__)
    // The short route ignores height sources and remembers heights per corner, so it is taken only
    // when none is set. A polygon without vertices must go the general way, as the short one reads
    // corner 0 at once.
    if (m_heightQuery == nullptr && poly->vertCount >= 1 && poly->vertCount <= 4)
    {
        ClosestPointOnSmallGroundPoly(tile, poly, pos, outPoint);
        return;
    }
#endif
    ClosestPointOnOutline(tile, poly, pos, outPoint);

    float height;
    // The fan is the fallback just for tiles flagged as having no detail meshes. If no height is
    // found, the point keeps the one the outline step gave it.
    if (dtStatusSucceeded(groundHeight(tile, poly, outPoint, &height)))
        outPoint[1] = height;
    else if ((tile->header->flags & kNavTileFlagNoDetailMeshes) != 0 &&
             dtStatusSucceeded(FanHeight(tile, poly, outPoint, &height)))
        outPoint[1] = height;
}

dtStatusWord dtNavMeshQuery::closestPointOnPolygon(dtPolyRef ref, const float* pos, float* outPoint) const
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    // A reference that no longer resolves leaves outPoint unwritten, so callers must check the
    // status before reading it.
    if (m_navMesh == nullptr || dtStatusFailed(m_navMesh->resolveRef(ref, &tile, &poly)))
        return kInvalidRef;
    // A link has two end points and no surface, so the answer is the nearer end, and the second
    // one when both are equally far.
    if (poly->type() == kNavPolyTypeOffMesh)
    {
        const float* v0 = TileVertex(tile, poly->verts[0]);
        const float* v1 = TileVertex(tile, poly->verts[1]);
        Copy(outPoint, DistanceSq(pos, v0) < DistanceSq(pos, v1) ? v0 : v1);
        return kStatusSuccess;
    }
    closestPointOnGroundPoly(tile, poly, pos, outPoint);
    return kStatusSuccess;
}

// Unlike closestPointOnPolygon, this does no height lookup: a point inside comes back with its own
// height, and one outside gets the height along the edge.
dtStatusWord dtNavMeshQuery::closestPointOnBoundary(dtPolyRef ref, const float* pos, float* outPoint) const
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (m_navMesh == nullptr || dtStatusFailed(m_navMesh->resolveRef(ref, &tile, &poly)))
        return kInvalidRef;
    // Refused here because ClosestPointOnOutline would hand back pos itself, as if it lay on the
    // polygon.
    if (poly->vertCount == 0)
        return kInvalidRef;
    ClosestPointOnOutline(tile, poly, pos, outPoint);
    return kStatusSuccess;
}

// A height source, when set, answers alone. Otherwise the first detail triangle over pos gives the
// height. A tile without detail meshes yields kStatusFailure, not a fan height;
// closestPointOnGroundPoly adds that fallback itself, while polygonHeight passes the failure on.
[[gnu::always_inline]] inline dtStatusWord dtNavMeshQuery::groundHeight(const dtMeshTile* tile, const dtPolygon* poly,
                                                                        const float* pos, float* outHeight) const
{
    if (m_heightQuery != nullptr)
        return m_heightQuery->getHeight(tile, poly, pos, outHeight);
    if ((tile->header->flags & kNavTileFlagNoDetailMeshes) != 0)
        return kStatusFailure;
    // The detail meshes run parallel to the polygons, so poly must point into this tile's own
    // array for the index to be right.
    const int polyIndex = static_cast<int>(poly - tile->polys);
    if (tile->detailMeshes == nullptr || polyIndex >= tile->header->detailMeshCount)
        return kInvalidRef;
    const dtDetailSubMesh& mesh = tile->detailMeshes[polyIndex];
    if (mesh.triCount == 0)
        return kInvalidRef;
    for (int t = 0; t < mesh.triCount; ++t)
    {
        const uint16_t* tri = &tile->detailTris[(mesh.triBase + static_cast<uint32_t>(t)) * kNavDetailTriStride];
        const float* v[3];
        // Detail triangles mix two vertex sources: indices below vertCount are the polygon's
        // corners, and the rest count on from vertBase in detailVerts.
        for (int k = 0; k < 3; ++k)
            v[k] = tri[k] < poly->vertCount ? TileVertex(tile, poly->verts[tri[k]])
                                            : &tile->detailVerts[(mesh.vertBase + tri[k] - poly->vertCount) * 3];
        float height;
        if (heightOnTriangle(pos, v[0], v[1], v[2], &height))
        {
            // A null outHeight is allowed on this route and turns the call into a test for ground
            // at pos.
            if (outHeight != nullptr)
                *outHeight = height;
            return kStatusSuccess;
        }
    }
    return kInvalidRef;
}

dtStatusWord dtNavMeshQuery::polygonHeight(dtPolyRef ref, const float* pos, float* outHeight) const
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (m_navMesh == nullptr || dtStatusFailed(m_navMesh->resolveRef(ref, &tile, &poly)))
        return kInvalidRef;
    if (poly->type() == kNavPolyTypeOffMesh)
    {
        if (outHeight != nullptr)
        {
            // The height is blended by the distances to both ends, without projecting pos onto the
            // link. With end heights 2 and 6 and distances 1 and 3 it is 2 + 4 * 1 / 4 = 3.
            const float* a = TileVertex(tile, poly->verts[0]);
            const float* b = TileVertex(tile, poly->verts[1]);
            const float da = Distance(pos, a), db = Distance(pos, b);
            // Both ends in one point: its height.
            *outHeight = da + db > 0.0f ? a[1] + (b[1] - a[1]) * da / (da + db) : a[1];
        }
        return kStatusSuccess;
    }
    return groundHeight(tile, poly, pos, outHeight);
}
