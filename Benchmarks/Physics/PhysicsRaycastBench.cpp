// Closest ray casts on Bullet: 1,000 rays against 200 static box colliders through PhysicsManager::Raycast,
// against the same rays through btCollisionWorld::rayTest on the same world (the baseline) in the same run.
// The figure of interest is the ratio of BM_ManagerRaycast to BM_BulletRayTest; the goal is at most 1.2.

#include "Platform/Physics3D/BulletPhysicsKit.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Physics/PhysicsClassRegistrations.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Tests/Support/TestGameObjects.h"

#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <random>
#include <vector>

namespace
{
// Builds one static scene and one list of rays on first use, then lets both benchmarks walk that
// same list and count hits. The manager route passes a ray and a length, while the direct route
// turns them into two end points inside the timed loop. GetSetup() has to run before
// GetPhysicsScene() is used, since the setup is what installs the kit and the manager.
constexpr int kBoxCount = 200;
constexpr int kRayCount = 1000;
constexpr float kRayLength = 100.0f;

struct Setup
{
    physkit::BulletPhysicsKit kit;
    PhysicsManager* manager = nullptr;
    std::vector<Ray> rays;

    Setup()
    {
        InitializeObjectModule();
        AddSceneClassRegistrations();
        AddClassRegistration(GameManager::kClassID, &GameManager::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(GlobalGameManager::kClassID, &GlobalGameManager::RegisterClass, nullptr, nullptr, nullptr);
        ProvidePhysicsClassRegistrations();
        AddProvidedClassRegistrations(nullptr);
        RunClassRegistrations();
        // The kit is installed before the manager is produced and woken. It is handed over by
        // address, so it lives in the static Setup.
        physkit::SetPhysicsKit(&kit);
        RunClassInitializers();
        manager = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        SetManagerInTable(kPhysicsManagerSlot, manager);
        manager->AwakeAfterLoad(0);

        // UI-like boxes on a 20 x 10 grid in the plane z = 0, rays from in front towards the grid.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
        // Box 37 lands in column 17, row 1, at (34, 2). Boxes 1.5 wide at a spacing of 2 leave
        // gaps of 0.5, so rays can miss as well as hit.
        for (int i = 0; i < kBoxCount; ++i)
        {
            GameObject* object = MakeGameObjectFromCode("button");
            object->GetTransformPtr()->SetPosition(
                Vector3f(static_cast<float>(i % 20) * 2.0f, static_cast<float>(i / 20) * 2.0f, jitter(random)));
            auto* box = static_cast<BoxCollider*>(
                Object::Produce(BoxCollider::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            box->Reset();
            object->AddComponentInternal(box);
            box->SetSize(Vector3f(1.5f, 1.5f, 0.2f));
        }
        // The start points reach one unit beyond the outer box centres, which span 0 to 38 and 0
        // to 18.
        std::uniform_real_distribution<float> x(-1.0f, 39.0f), y(-1.0f, 19.0f);
        for (int i = 0; i < kRayCount; ++i)
        {
            Vector3f direction(jitter(random) * 0.2f, jitter(random) * 0.2f, 1.0f);
            // Unit length makes kRayLength a true distance in both benchmarks. The sideways part
            // is at most 0.06 per axis, so a ray drifts about 0.6 at most on its way to the grid.
            direction = direction / Magnitude(direction);
            rays.emplace_back(Vector3f(x(random), y(random), -10.0f), direction);
        }
    }
};

Setup& GetSetup()
{
    static Setup s_Setup;
    return s_Setup;
}

void BM_ManagerRaycast(benchmark::State& state)
{
    Setup& setup = GetSetup();
    int hits = 0;
    for (auto _ : state)
        for (const Ray& ray : setup.rays)
        {
            RaycastHit hit;
            hits += setup.manager->Raycast(ray, kRayLength, hit) ? 1 : 0;
        }
    // Keeps the hit count alive, so the casts cannot be dropped as unused work.
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kRayCount);
}
BENCHMARK(BM_ManagerRaycast);

void BM_BulletRayTest(benchmark::State& state)
{
    Setup& setup = GetSetup();
    btCollisionWorld* world = setup.kit.GetCollisionWorld(GetPhysicsScene());
    int hits = 0;
    for (auto _ : state)
        for (const Ray& ray : setup.rays)
        {
            const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
            const Vector3f end = ray.origin + ray.direction * kRayLength;
            const btVector3 to(end.x, end.y, end.z);
            // A callback remembers the closest hit so far, so a fresh one is needed for each ray;
            // a reused one would carry the last ray's hit into the next.
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            world->rayTest(from, to, callback);
            hits += callback.hasHit() ? 1 : 0;
        }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kRayCount);
}
BENCHMARK(BM_BulletRayTest);
} // namespace
