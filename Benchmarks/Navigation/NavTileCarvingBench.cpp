// Re-carving one tile of 64 square polygons (an 8 x 8 fixture tile) under one box obstacle turned 30 degrees:
// restoring the baked tile from the tile set, cutting the box out, writing the carved tile and putting it back
// under its own reference (linked again), against restoring the same tile from the set alone. Goal: the
// re-carve costs at most 10x the restore. BM_RecarveOverRestore runs the two by turns and reports the ratio of
// their median CPU times (counter "ratio").

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Navigation/NavTileCarving.h"
#include "Tools/NavMeshFixtures/NavMeshFixtures.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Benchmarks/CpuTimeRatio.h"

namespace
{
struct Fixture
{
    std::vector<unsigned char> set;
    dtNavMesh* store = nullptr;
    CarveObstacleShape box{};

    Fixture()
    {
        NavFixtureTile tile;
        tile.tileWidth = tile.tileDepth = 8.0f;
        tile.cellsX = tile.cellsZ = 8;
        tile.bvTree = true;
        dtNavMeshSetup setup{};
        setup.tileWidth = setup.tileDepth = 8.0f;
        setup.maxTiles = 1;
        setup.maxPolys = 256;
        set = BuildNavFixtureTileSet(setup, {{NavFixtureTileRef(setup, 0), BuildNavFixtureTile(tile)}});
        store = createNavMesh();
        store->loadTileSet(set.data(), static_cast<int>(set.size()));
        Matrix4x4f matrix;
        matrix.SetTRS(Vector3f(4.0f, 0.5f, 4.0f), EulerToQuaternion(Vector3f(0.0f, 0.5235988f, 0.0f)),
                      Vector3f(1.0f, 1.0f, 1.0f));
        std::memcpy(box.matrix, matrix.m_Data, sizeof(box.matrix));
        const float e[3] = {0.6f, 0.5f, 0.6f};
        std::memcpy(box.halfExtents, e, sizeof(e));
        for (int k = 0; k < 3; ++k)
        {
            // The turned box's world bounds: its corners reach |cos| + |sin| times the half-extent sideways.
            const float reach = k == 1 ? e[1] : e[0] * 1.3660254f;
            box.boundsMin[k] = matrix.m_Data[12 + k] - reach;
            box.boundsMax[k] = matrix.m_Data[12 + k] + reach;
        }
    }
    ~Fixture() { destroyNavMesh(store); }

    void Restore() { store->reloadTileFromSet(set.data(), static_cast<int>(set.size()), 0); }
    void Recarve()
    {
        Restore();
        CarveTile(store->tileByIndex(0), *store, 1, &box);
    }
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_RestoreTile(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    for (auto _ : state)
        fixture.Restore();
}
BENCHMARK(BM_RestoreTile);

void BM_RecarveTile(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    for (auto _ : state)
        fixture.Recarve();
    state.counters["polygons"] = fixture.store->tileByIndex(0)->header->polyCount;
}
BENCHMARK(BM_RecarveTile);

void BM_RecarveOverRestore(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    std::vector<double> recarve, restore;
    for (auto _ : state)
    {
        const double t0 = benchratio::CpuSeconds();
        fixture.Recarve();
        const double t1 = benchratio::CpuSeconds();
        fixture.Restore();
        const double t2 = benchratio::CpuSeconds();
        recarve.push_back(t1 - t0);
        restore.push_back(t2 - t1);
    }
    if (!recarve.empty())
        state.counters["ratio"] = benchratio::MedianRatio(recarve, restore);
}
BENCHMARK(BM_RecarveOverRestore);
} // namespace
