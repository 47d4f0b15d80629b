// A full path search corner to corner across a 64 x 64 grid of square polygons (one tile, 4096 polygons),
// once through the navigation query (sliced search with nodes on the portals, node pool and open list) and
// once as a plain A* over the same polygon adjacency with a std::priority_queue and lazy deletion, with the
// same costs: a polygon's node sits where the search first reaches it, on the portal from the polygon it came
// from (the point of the portal nearest the previous node, kept off the portal's ends), a step costs the
// distance between nodes times the area cost of the polygon left, and reaching the goal adds the stretch to
// the end position. Its heuristic is the plain one, the distance from the node to the end position (the
// query's, the distance to the polygon's closest point with its detail height, is the query's own work).
// Compare BM_QueryPathSearch with BM_PlainAStar (goal: at most 2x). BM_QueryOverPlainAStar runs the two by
// turns and reports the ratio of their median CPU times (counter "ratio"), which the machine's load disturbs
// less than two separate runs.

#include "Runtime/Navigation/NavMemory.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Tools/NavMeshFixtures/NavMeshFixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "Benchmarks/CpuTimeRatio.h"

namespace
{
constexpr int kCells = 64;

struct Grid
{
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtPolyRef base = 0;
    dtQueryFilter filter;
    struct Neighbour
    {
        int poly;
        float left[3], right[3]; // the portal: the shared edge as the current polygon runs along it
    };
    std::vector<std::vector<Neighbour>> neighbours; // per polygon, from its links
    float start[3] = {0.5f, 0.0f, 0.5f};
    float end[3] = {kCells - 0.5f, 0.0f, kCells - 0.5f};

    Grid()
    {
        NavFixtureTile tile;
        tile.tileWidth = tile.tileDepth = static_cast<float>(kCells);
        tile.cellsX = tile.cellsZ = kCells;
        tile.bvTree = true;
        mesh = CreateSingleTileNavMesh(tile, &base);
        query = createNavMeshQuery(mesh, kCells * kCells);
        const dtMeshTile* t = mesh->tileOfRef(base);
        const int count = t->header->polyCount;
        neighbours.resize(static_cast<size_t>(count));
        for (int p = 0; p < count; ++p)
        {
            const dtPolygon& poly = t->polys[p];
            for (uint32_t k = poly.firstLink; k != kNavNullLink; k = t->links[k].next)
            {
                const dtPolyLink& link = t->links[k];
                Neighbour n{static_cast<int>(mesh->decodePoly(link.ref)), {}, {}};
                for (int axis = 0; axis < 3; ++axis)
                {
                    n.left[axis] = t->verts[poly.verts[link.edge] * 3 + axis];
                    n.right[axis] = t->verts[poly.verts[(link.edge + 1) % poly.vertCount] * 3 + axis];
                }
                neighbours[p].push_back(n);
            }
        }
    }
    ~Grid()
    {
        destroyNavMeshQuery(query);
        destroyNavMesh(mesh);
    }
};

Grid& TheGrid()
{
    static Grid grid;
    return grid;
}

float Distance(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

int QueryPathSearch(Grid& grid)
{
    const dtPolyRef startRef = grid.base;
    const dtPolyRef endRef = grid.base | static_cast<dtPolyRef>(kCells * kCells - 1);
    grid.query->beginPathSearch(startRef, endRef, grid.start, grid.end, &grid.filter);
    grid.query->continuePathSearch(1 << 20, nullptr);
    dtPolyRef path[256];
    int count = 0;
    grid.query->finishPathSearch(path, &count, 256);
    return count;
}

// The point of the portal nearest from, kept off its ends by 5% of its length.
void PortalPoint(const Grid::Neighbour& n, const float* from, float* out)
{
    const float d[3] = {n.right[0] - n.left[0], n.right[1] - n.left[1], n.right[2] - n.left[2]};
    const float lengthSq = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    float t = 0.0f;
    if (lengthSq > 1e-4f)
        t = std::clamp(((from[0] - n.left[0]) * d[0] + (from[1] - n.left[1]) * d[1] + (from[2] - n.left[2]) * d[2]) /
                           lengthSq,
                       0.05f, 0.95f);
    for (int axis = 0; axis < 3; ++axis)
        out[axis] = n.left[axis] + d[axis] * t;
}

int PlainAStar(Grid& grid)
{
    const int count = static_cast<int>(grid.neighbours.size());
    const int goal = count - 1;
    std::vector<float> cost(static_cast<size_t>(count), 3.4e38f);
    std::vector<float> pos(static_cast<size_t>(count) * 3);
    std::vector<int> parent(static_cast<size_t>(count), -1);
    std::vector<char> closed(static_cast<size_t>(count), 0);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    cost[0] = 0.0f;
    std::copy(grid.start, grid.start + 3, pos.begin());
    open.push({Distance(grid.start, grid.end) * 0.999f, 0});
    const float goalCost = grid.mesh->polyCost(grid.filter, grid.base | static_cast<dtPolyRef>(goal));
    while (!open.empty())
    {
        const int current = open.top().second;
        open.pop();
        if (closed[current])
            continue;
        closed[current] = 1;
        if (current == goal)
            break;
        const float areaCost = grid.mesh->polyCost(grid.filter, grid.base | static_cast<dtPolyRef>(current));
        const float* from = &pos[current * 3];
        for (const Grid::Neighbour& n : grid.neighbours[current])
        {
            const int next = n.poly;
            if (closed[next])
                continue;
            float* at = &pos[next * 3];
            const bool seen = cost[next] < 3.4e38f;
            if (!seen)
                PortalPoint(n, from, at);
            float c = cost[current] + Distance(from, at) * areaCost;
            const float heuristic = next == goal ? 0.0f : Distance(at, grid.end) * 0.999f;
            if (next == goal)
                c += Distance(grid.end, at) * goalCost;
            if (c < cost[next])
            {
                cost[next] = c;
                parent[next] = current;
                open.push({c + heuristic, next});
            }
        }
    }
    int length = 0;
    for (int p = goal; p >= 0; p = parent[p])
        ++length;
    return length;
}

void BM_QueryPathSearch(benchmark::State& state)
{
    Grid& grid = TheGrid();
    for (auto _ : state)
        benchmark::DoNotOptimize(QueryPathSearch(grid));
}
BENCHMARK(BM_QueryPathSearch);

void BM_PlainAStar(benchmark::State& state)
{
    Grid& grid = TheGrid();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainAStar(grid));
}
BENCHMARK(BM_PlainAStar);

void BM_QueryOverPlainAStar(benchmark::State& state)
{
    Grid& grid = TheGrid();
    std::vector<double> queryTimes, plainTimes;
    for (auto _ : state)
    {
        double t0 = benchratio::CpuSeconds();
        benchmark::DoNotOptimize(QueryPathSearch(grid));
        double t1 = benchratio::CpuSeconds();
        benchmark::DoNotOptimize(PlainAStar(grid));
        double t2 = benchratio::CpuSeconds();
        queryTimes.push_back(t1 - t0);
        plainTimes.push_back(t2 - t1);
    }
    if (!queryTimes.empty())
        state.counters["ratio"] = benchratio::MedianRatio(queryTimes, plainTimes);
}
BENCHMARK(BM_QueryOverPlainAStar);
} // namespace
