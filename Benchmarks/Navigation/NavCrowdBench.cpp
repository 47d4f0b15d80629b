// One crowd update of 200 agents crossing a 24 x 24 grid fixture (a block of cells left out in the middle),
// with the steering phases on 3 job workers against the same update with 0 workers (all phases on the
// calling thread). Two identical crowds are stepped in lockstep, so both measure the same frame: a crowd
// steps the same on any number of workers. BM_CrowdThreeWorkersOverZero reports the ratio of the median wall
// times of the two (counter "ratio"; goal at most 0.6 on a machine of at least 4 cores, counter "cores").

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Navigation/NavMemory.h"
#include "Tools/NavMeshFixtures/NavMeshFixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr int kCells = 24;
constexpr int kAgents = 200;
constexpr float kFrameSeconds = 1.0f / 30.0f;

struct CrowdFixture
{
    dtNavMesh* mesh = nullptr;
    dtPolyRef base = 0;
    std::unique_ptr<dtAgentCrowd> crowd = std::make_unique<dtAgentCrowd>();

    CrowdFixture()
    {
        NavFixtureTile tile;
        tile.tileWidth = tile.tileDepth = static_cast<float>(kCells);
        tile.cellsX = tile.cellsZ = kCells;
        tile.bvTree = true;
        const int h = kCells / 2 - 2;
        tile.cellPresent = [h](int i, int k) { return !(i >= h && i < h + 4 && k >= h && k < h + 2); };
        mesh = CreateSingleTileNavMesh(tile, &base);
        crowd->init(kAgents, 4000);
        crowd->setNavMesh(mesh, 0.5f);
        for (int i = 0; i < kAgents; ++i)
        {
            const float x = 1.5f + static_cast<float>(i % 20), z = 1.5f + static_cast<float>(i / 20) * 1.1f;
            dtAgentParams params;
            params.radius = 0.35f;
            params.avoidanceQuality = static_cast<uint8_t>(i % 5);
            const float point[3] = {x, 0.0f, z};
            int handle = -1;
            crowd->addAgent(&handle, point, params);
            const float target[3] = {23.0f - x, 0.0f, 23.0f - z};
            const float extents[3] = {1.0f, 1.0f, 1.0f};
            dtPolyRef ref = 0;
            float nearest[3];
            crowd->query()->findNearestPoly(target, extents, crowd->getAgentFilter(handle), &ref, nearest);
            if (handle >= 0 && ref != 0)
                crowd->requestMoveTarget(handle, ref, nearest);
        }
    }
    ~CrowdFixture()
    {
        crowd.reset();
        destroyNavMesh(mesh);
    }
};

void UseWorkers(int workers)
{
    if (GetJobSchedulerPointer() != nullptr && GetJobSchedulerPointer()->GetWorkerCount() == workers)
        return;
    if (GetJobSchedulerPointer() != nullptr)
        DestroyJobScheduler();
    CreateJobScheduler(workers);
}

double UpdateSeconds(CrowdFixture& fixture)
{
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(fixture.crowd->update(kFrameSeconds));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The crowds are stepped through their first 40 frames (the paths planned, the agents in the thick of the
// crossing) before timing; then each iteration times the next 20 frames of one crowd on 3 workers and of
// the other on 0 (the scheduler is made again only between the batches); after 200 frames a fresh pair
// starts.
void BM_CrowdThreeWorkersOverZero(benchmark::State& state)
{
    // The workers' memory set-up and clean-up need the main thread recorded.
    StartRuntime();
    constexpr int kBatch = 20;
    std::unique_ptr<CrowdFixture> parallel, serial;
    int frame = 0;
    std::vector<double> parallelTimes, serialTimes;
    for (auto _ : state)
    {
        if (parallel == nullptr || frame >= 200)
        {
            state.PauseTiming();
            parallel = std::make_unique<CrowdFixture>();
            serial = std::make_unique<CrowdFixture>();
            UseWorkers(0);
            for (frame = 0; frame < 40; ++frame)
            {
                parallel->crowd->update(kFrameSeconds);
                serial->crowd->update(kFrameSeconds);
            }
            state.ResumeTiming();
        }
        UseWorkers(3);
        for (int i = 0; i < kBatch; ++i)
            parallelTimes.push_back(UpdateSeconds(*parallel));
        UseWorkers(0);
        for (int i = 0; i < kBatch; ++i)
            serialTimes.push_back(UpdateSeconds(*serial));
        frame += kBatch;
    }
    DestroyJobScheduler();
    const auto median = [](std::vector<double>& v)
    {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    if (!parallelTimes.empty())
    {
        state.counters["ratio"] = median(parallelTimes) / std::max(median(serialTimes), 1e-12);
        state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
    }
}
BENCHMARK(BM_CrowdThreeWorkersOverZero)->Iterations(40)->UseRealTime();
} // namespace
