// One navigation manager step with 100 agents (the link and carving passes, the crowd update, every agent's
// post-crowd step and its Transform write-back) against the crowd update alone over the same agents: a second
// crowd with the same agents and destinations on the same mesh, stepped in lockstep with the scene's, so both
// measure the same frame. BM_ManagerStepOverCrowdUpdate reports the ratio of the median wall times (counter
// "ratio"; goal at most 1.2). The steering phases run on the calling thread in both.

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Tests/Navigation/NavComponentEngine.h"
#include "Tools/NavMeshFixtures/NavMeshFixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr int kCells = 24;
constexpr int kAgents = 100;
constexpr float kFrameSeconds = 1.0f / 30.0f;

std::vector<unsigned char> GridTileSet()
{
    NavFixtureTile tile;
    tile.tileWidth = tile.tileDepth = static_cast<float>(kCells);
    tile.cellsX = tile.cellsZ = kCells;
    tile.bvTree = true;
    const int h = kCells / 2 - 2;
    tile.cellPresent = [h](int i, int k) { return !(i >= h && i < h + 4 && k >= h && k < h + 2); };
    dtNavMeshSetup setup{};
    setup.tileWidth = setup.tileDepth = static_cast<float>(kCells);
    setup.maxTiles = 1;
    setup.maxPolys = kCells * kCells;
    return BuildNavFixtureTileSet(setup, {{NavFixtureTileRef(setup, 0), BuildNavFixtureTile(tile)}});
}

Vector3f StartOf(int i)
{
    return Vector3f(1.5f + static_cast<float>(i % 20), 0.0f, 1.5f + static_cast<float>(i / 20) * 1.1f);
}

Vector3f TargetOf(int i)
{
    const Vector3f start = StartOf(i);
    return Vector3f(23.0f - start.x, 0.0f, 23.0f - start.z);
}

// The engine as the player starts it for navigation: the object model, the scene, time and navigation classes,
// the message table, the time manager, the layers and the scene's settings.
void StartNavigationEngine()
{
    static const bool s_Started = []
    {
        StartRuntime();
        InitializeObjectModule();
        StartNavigationComponentClasses();
        return true;
    }();
    (void)s_Started;
}

template <class T> T* MakeManager(int slot)
{
    T* manager = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    manager->AwakeAfterLoad(0);
    SetManagerInTable(slot, manager);
    return manager;
}

// The scene: the mesh asset loaded through the settings, 100 agents on game objects sent to their targets.
struct NavigationScene
{
    TimeManager* time = nullptr;
    NavMeshSettings* settings = nullptr;
    NavMesh* mesh = nullptr;
    std::vector<GameObject*> objects;
    double now = 0.0;

    NavigationScene()
    {
        time = MakeManager<TimeManager>(kTimeManagerSlot);
        MakeManager<NavMeshLayers>(kNavMeshLayersSlot);
        settings = MakeManager<NavMeshSettings>(kNavMeshSettingsSlot);
        mesh = static_cast<NavMesh*>(Object::Produce(NavMesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        const std::vector<unsigned char> tiles = GridTileSet();
        mesh->SetMeshData(tiles.data(), tiles.size());
        settings->m_NavMesh = mesh;
        settings->AwakeAfterLoad(0);
        for (int i = 0; i < kAgents; ++i)
        {
            GameObject* object = CreateGameObject("Agent", "Transform", nullptr);
            object->GetTransformPtr()->SetPosition(StartOf(i));
            auto* agent = static_cast<NavMeshAgent*>(AddComponent(*object, NavMeshAgent::kClassID));
            agent->m_Radius = 0.35f;
            agent->m_ObstacleAvoidanceType = i % 5;
            agent->UpdateCrowdParameters();
            agent->SetDestination(TargetOf(i));
            objects.push_back(object);
        }
    }
    ~NavigationScene()
    {
        for (GameObject* object : objects)
            DestroyGameObjectHierarchy(*object);
        SetManagerInTable(kNavMeshSettingsSlot, nullptr);
        DestroySingleObject(settings);
        DestroySingleObject(mesh);
    }
    void Step()
    {
        now += kFrameSeconds;
        time->SetTime(now);
        GetNavMeshManager().Update();
    }
};

// The same agents and targets in a crowd of its own over the same tile set.
struct BareCrowd
{
    dtNavMesh* mesh = createNavMesh();
    std::unique_ptr<dtAgentCrowd> crowd = std::make_unique<dtAgentCrowd>();

    BareCrowd()
    {
        const std::vector<unsigned char> tiles = GridTileSet();
        mesh->loadTileSet(tiles.data(), static_cast<int>(tiles.size()));
        crowd->init(NavMeshManager::kCrowdAgentCapacity, NavMeshManager::kPathIterationsPerUpdate);
        crowd->setNavMesh(mesh, NavMeshManager::kPlacementRadii * mesh->tileByIndex(0)->header->radius);
        // The avoidance quality sets the manager gives its crowd.
        for (int set = 1; set < dtAgentCrowd::kAvoidanceParamSets; ++set)
        {
            dtAvoidanceParams params = crowd->getAvoidanceParams(0);
            params.divisions = NavMeshManager::kAvoidanceQualities[set - 1].divisions;
            params.rings = NavMeshManager::kAvoidanceQualities[set - 1].rings;
            params.depth = NavMeshManager::kAvoidanceQualities[set - 1].depth;
            crowd->setAvoidanceParams(set, params);
        }
        for (int i = 0; i < kAgents; ++i)
        {
            dtAgentParams params;
            params.radius = 0.35f;
            params.avoidanceQuality = static_cast<uint8_t>(i % 5);
            const Vector3f start = StartOf(i);
            const float point[3] = {start.x, start.y, start.z};
            int handle = -1;
            crowd->addAgent(&handle, point, params);
            const Vector3f target = TargetOf(i);
            const float goal[3] = {target.x, target.y, target.z};
            dtPolyRef ref = 0;
            float nearest[3];
            crowd->query()->findNearestPoly(goal, crowd->placementExtents(), crowd->getAgentFilter(handle), &ref,
                                            nearest);
            if (handle >= 0 && ref != 0)
                crowd->requestMoveTarget(handle, ref, nearest);
        }
    }
    ~BareCrowd()
    {
        crowd.reset();
        destroyNavMesh(mesh);
    }
};

double MedianSeconds(std::vector<double>& times)
{
    std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
    return times[times.size() / 2];
}

template <class F> double Seconds(F&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both are stepped through their first 20 frames (paths planned) before timing; each iteration then times the
// next 10 frames of each; after 150 frames a fresh pair starts.
void BM_ManagerStepOverCrowdUpdate(benchmark::State& state)
{
    StartNavigationEngine();
    if (GetJobSchedulerPointer() != nullptr)
        DestroyJobScheduler();
    CreateJobScheduler(0);
    constexpr int kBatch = 10;
    std::unique_ptr<NavigationScene> scene;
    std::unique_ptr<BareCrowd> bare;
    int frame = 0;
    std::vector<double> stepTimes, crowdTimes;
    for (auto _ : state)
    {
        if (scene == nullptr || frame >= 150)
        {
            state.PauseTiming();
            bare.reset();
            scene.reset();
            scene = std::make_unique<NavigationScene>();
            bare = std::make_unique<BareCrowd>();
            for (frame = 0; frame < 20; ++frame)
            {
                scene->Step();
                bare->crowd->update(kFrameSeconds);
            }
            state.ResumeTiming();
        }
        for (int i = 0; i < kBatch; ++i)
        {
            stepTimes.push_back(Seconds([&] { scene->Step(); }));
            crowdTimes.push_back(Seconds([&] { benchmark::DoNotOptimize(bare->crowd->update(kFrameSeconds)); }));
        }
        frame += kBatch;
    }
    bare.reset();
    scene.reset();
    DestroyJobScheduler();
    if (!stepTimes.empty())
    {
        state.counters["ratio"] = MedianSeconds(stepTimes) / std::max(MedianSeconds(crowdTimes), 1e-12);
        state.counters["agents"] = kAgents;
    }
}
BENCHMARK(BM_ManagerStepOverCrowdUpdate)->Iterations(60)->UseRealTime();
} // namespace
