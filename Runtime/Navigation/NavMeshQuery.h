#pragma once
// dtNavMeshQuery, the questions agents and the crowd ask of one tile store: the nearest polygon, closest
// points and surface heights, sliced A* path searches over polygons, corner paths through a corridor, and the
// local moves and rays along the surface. It owns the search nodes: a small pool (64 nodes) for the local
// searches, so they can run while a path search is in progress, and a main pool with its open list sized at
// set-up (none when that size is 0). It holds one path search at a time and takes no locks: everything runs
// on the main thread except the height source, which steering jobs may call.
//
// Files: NavMeshQuery.cpp (set-up, polygon search, closest points, heights), NavPathSearch.cpp (filter, costs,
// portals, the sliced search), NavCornerPath.cpp (the funnel), NavSurfaceMoves.cpp (slides, rays, local
// polygon sets and wall segments).

#include "Runtime/Navigation/NavSearchNodes.h"
#include "Runtime/Navigation/NavStatus.h"
#include "Runtime/Navigation/NavTileStore.h"

#include <cstdint>

constexpr int kNavAreaCount = 32;

// Per-area costs and the allowed areas of one agent. Area bytes reach 63; an area of 32 or more has no cost
// and no mask bit and is never walkable.
struct dtQueryFilter
{
    float areaCost[kNavAreaCount]; // per unit of distance, usually 1
    uint32_t includeMask;          // bit a allows area a

    dtQueryFilter() : includeMask(0xFFFFFFFFu)
    {
        for (float& cost : areaCost)
            cost = 1.0f;
    }
    bool passesFlags(uint32_t flags) const { return (flags & includeMask) != 0; }
};

// A source of ground heights that replaces the tiles' own detail heights (the height mesh query).
class dtHeightQuery
{
  public:
    virtual ~dtHeightQuery() = default;
    // Success with the surface height under the position, or failure 0x80000000.
    virtual dtStatusWord getHeight(const dtMeshTile* tile, const dtPolygon* poly, const float* pos,
                                   float* outHeight) const = 0;
};

// Point flags of a corner path.
constexpr uint8_t kCornerStart = 1;
constexpr uint8_t kCornerEnd = 2;
constexpr uint8_t kCornerOffMesh = 4;

// One wall or opening of a polygon edge, two points.
struct dtWallSegment
{
    float start[3];
    float end[3];
};

class dtNavMeshQuery
{
  public:
    static constexpr int kSmallPoolNodes = 64;
    static constexpr int kSmallPoolBuckets = 32;
    static constexpr int kLocalStackSize = 48;

    dtNavMeshQuery();
    ~dtNavMeshQuery();
    dtNavMeshQuery(const dtNavMeshQuery&) = delete;
    dtNavMeshQuery& operator=(const dtNavMeshQuery&) = delete;

    // maxNodes 0 leaves the query without a main pool: it answers the polygon and surface questions, but a
    // path search fails on it.
    dtStatusWord setup(const dtNavMesh* navMesh, int maxNodes);
    const dtNavMesh* navMesh() const { return m_navMesh; }
    // Not owned; null puts the tiles' detail heights back.
    void setHeightQuery(const dtHeightQuery* heightQuery) { m_heightQuery = heightQuery; }
    const dtHeightQuery* heightQuery() const { return m_heightQuery; }

    // Polygon search and heights (NavMeshQuery.cpp).
    dtStatusWord findNearestPoly(const float* centre, const float* extents, const dtQueryFilter& filter,
                                 dtPolyRef* outRef, float* outPoint) const;
    dtStatusWord closestPointOnPolygon(dtPolyRef ref, const float* pos, float* outPoint) const;
    dtStatusWord closestPointOnBoundary(dtPolyRef ref, const float* pos, float* outPoint) const;
    dtStatusWord polygonHeight(dtPolyRef ref, const float* pos, float* outHeight) const;

    // The sliced path search (NavPathSearch.cpp).
    bool passesFilter(dtPolyRef ref, const dtQueryFilter& filter) const;
    dtStatusWord portalPoints(dtPolyRef from, dtPolyRef to, float* outLeft, float* outRight, uint8_t* outFromType,
                              uint8_t* outToType) const;
    dtStatusWord beginPathSearch(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                                 const dtQueryFilter* filter);
    dtStatusWord continuePathSearch(int maxIterations, int* outIterations);
    dtStatusWord finishPathSearch(dtPolyRef* outPath, int* outCount, int maxCount);
    dtStatusWord finishPathSearchPartial(const dtPolyRef* existing, int existingCount, dtPolyRef* outPath,
                                         int* outCount, int maxCount);

    // Corner path (NavCornerPath.cpp).
    dtStatusWord cornerPath(const float* startPos, const float* endPos, const dtPolyRef* corridor, int corridorCount,
                            float* outPoints, uint8_t* outFlags, dtPolyRef* outRefs, int* outCount, int maxCount) const;

    // Surface moves and rays (NavSurfaceMoves.cpp); they use only the small pool.
    dtStatusWord slideAlongSurface(dtPolyRef startRef, const float* startPos, const float* endPos,
                                   const dtQueryFilter& filter, float* outPos, dtPolyRef* outVisited,
                                   int* outVisitedCount, int maxVisited);
    dtStatusWord castRay(dtPolyRef startRef, const float* startPos, const float* endPos, const dtQueryFilter& filter,
                         float* outT, float* outHitPos, float* outHitNormal, dtPolyRef* outPath, int* outPathCount,
                         int maxPath) const;
    dtStatusWord castRayWithCost(dtPolyRef startRef, const float* startPos, const float* endPos,
                                 const dtQueryFilter& filter, float* outT, float* outNormal, uint32_t* outFlags,
                                 float* outCost, float* outHeight) const;
    dtStatusWord collectLocalPolys(dtPolyRef startRef, const float* centre, float radius, const dtQueryFilter& filter,
                                   dtPolyRef* outRefs, dtPolyRef* outParents, int* outCount, int maxCount);
    dtStatusWord wallSegments(dtPolyRef ref, const dtQueryFilter& filter, dtWallSegment* outSegments,
                              dtPolyRef* outRefs, int* outCount, int maxCount) const;

    // For tests and the crowd's diagnostics: the pools the searches use.
    const dtSearchNodePool& mainPool() const { return m_mainPool; }
    const dtSearchNodePool& smallPool() const { return m_smallPool; }

  private:
    struct PathSearchState
    {
        dtStatusWord status = kStatusFailure;
        dtSearchNode* bestNode = nullptr;
        float bestHeuristic = 0.0f;
        dtPolyRef startRef = 0;
        dtPolyRef endRef = 0;
        float startPos[3] = {0, 0, 0};
        float endPos[3] = {0, 0, 0};
        const dtQueryFilter* filter = nullptr;
    };

    // The ground polygon's height at pos from the height source or the detail triangles.
    // Inline: defined beside the closest point, which asks it for every polygon the path search reaches.
    inline dtStatusWord groundHeight(const dtMeshTile* tile, const dtPolygon* poly, const float* pos,
                                     float* outHeight) const;
    // The ground case of closestPointOnPolygon, for a polygon already resolved.
    void closestPointOnGroundPoly(const dtMeshTile* tile, const dtPolygon* poly, const float* pos,
                                  float* outPoint) const;
    // currentPoly is null while expanding a run-time connection or a run-time link; currentIndex is the current
    // node's pool index + 1. Inline: it is defined where the search loop calls it, once for every link of every
    // polygon expanded.
    inline void expandNeighbour(const dtPolyLink& link, dtPolyRef parentRef, dtPolyRef currentRef,
                                const dtMeshTile* currentTile, const dtPolygon* currentPoly, dtSearchNode* current,
                                uint32_t currentIndex);
    int writePathFrom(dtSearchNode* node, dtPolyRef* outPath, int maxCount, dtStatusWord* inOutDetail);
    // The corridor from the start to node (the start alone when it is the end), then the search is cleared.
    dtStatusWord finishAlong(dtSearchNode* node, dtStatusWord detail, dtPolyRef* outPath, int* outCount, int maxCount);
    void clearPathSearch();

    const dtNavMesh* m_navMesh = nullptr;
    const dtHeightQuery* m_heightQuery = nullptr;
    PathSearchState m_search;
    dtSearchNodePool m_smallPool;
    dtSearchNodePool m_mainPool;
    dtSearchOpenList m_openList;
    // Per main-pool node its heuristic, written when the node is first placed: a polygon's heuristic depends
    // only on it and the end, and computing it (a closest point with its height) is most of an expansion.
    float* m_heuristics = nullptr;
    float m_currentCost = 0.0f; // the cost per unit of the polygon being expanded
    // While a stored polygon is expanded: its reference's tile bits, and the polygon count of its slot's run-time
    // record (the indices at and above it may be run-time connections; the largest value without a record).
    dtPolyRef m_currentTileBits = 0;
    uint32_t m_currentRuntimePolys = 0;
};

// A new query over the store, null when set-up fails; destroyNavMeshQuery frees it (null is ignored).
dtNavMeshQuery* createNavMeshQuery(const dtNavMesh* navMesh, int maxNodes);
void destroyNavMeshQuery(dtNavMeshQuery* query);
