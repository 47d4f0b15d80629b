// A full path search corner to corner across a 64 x 64 grid of square polygons (one tile, 4096 polygons),
// once through the navigation query (sliced search with nodes on the portals, node pool and open list) and
// once as a plain A* over the same polygon adjacency with a std::priority_queue and lazy deletion, nodes at the
// polygon centres, costs the same distance times the same area cost. Compare BM_QueryPathSearch with
// BM_PlainAStar (goal: at most 2x). BM_QueryOverPlainAStar runs the two by turns and reports the ratio of their
// median CPU times (counter "ratio"), which the machine's load disturbs less than two separate runs.

#include "Runtime/Navigation/NavMemory.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Tools/NavMeshFixtures/NavMeshFixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

namespace
{
constexpr int kCells = 64;

struct Grid
{
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtPolyRef base = 0;
    dtQueryFilter filter;
    std::vector<float> centres;               // per polygon, 3 floats
    std::vector<std::vector<int>> neighbours; // per polygon, from its links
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
        centres.resize(static_cast<size_t>(count) * 3);
        neighbours.resize(static_cast<size_t>(count));
        for (int p = 0; p < count; ++p)
        {
            const dtPolygon& poly = t->polys[p];
            for (int j = 0; j < poly.vertCount; ++j)
                for (int axis = 0; axis < 3; ++axis)
                    centres[p * 3 + axis] += t->verts[poly.verts[j] * 3 + axis] / poly.vertCount;
            for (uint32_t k = poly.firstLink; k != kNavNullLink; k = t->links[k].next)
                neighbours[p].push_back(static_cast<int>(mesh->decodePoly(t->links[k].ref)));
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

int PlainAStar(Grid& grid)
{
    const int count = static_cast<int>(grid.neighbours.size());
    const int goal = count - 1;
    std::vector<float> cost(static_cast<size_t>(count), 3.4e38f);
    std::vector<int> parent(static_cast<size_t>(count), -1);
    std::vector<char> closed(static_cast<size_t>(count), 0);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    cost[0] = 0.0f;
    open.push({Distance(&grid.centres[0], &grid.centres[goal * 3]), 0});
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
        for (int next : grid.neighbours[current])
        {
            if (closed[next])
                continue;
            const float c = cost[current] + Distance(&grid.centres[current * 3], &grid.centres[next * 3]) * areaCost;
            if (c < cost[next])
            {
                cost[next] = c;
                parent[next] = current;
                open.push({c + Distance(&grid.centres[next * 3], &grid.centres[goal * 3]) * 0.999f, next});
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

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_QueryOverPlainAStar(benchmark::State& state)
{
    Grid& grid = TheGrid();
    std::vector<double> queryTimes, plainTimes;
    for (auto _ : state)
    {
        double t0 = CpuSeconds();
        benchmark::DoNotOptimize(QueryPathSearch(grid));
        double t1 = CpuSeconds();
        benchmark::DoNotOptimize(PlainAStar(grid));
        double t2 = CpuSeconds();
        queryTimes.push_back(t1 - t0);
        plainTimes.push_back(t2 - t1);
    }
    const auto median = [](std::vector<double>& v)
    {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    if (!queryTimes.empty())
        state.counters["ratio"] = median(queryTimes) / std::max(median(plainTimes), 1e-12);
}
BENCHMARK(BM_QueryOverPlainAStar);
} // namespace
