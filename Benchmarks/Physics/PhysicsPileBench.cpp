// 500 boxes on rigid bodies falling into a pile on a static ground, 600 fixed steps on Bullet: through the
// engine's components (PhysicsFixedStep: the kit's step with its contact bookkeeping, the write-back of every
// pose into its Transform and the report dispatch, with a collision probe on every box) against stepping the same
// Bullet world of the same pile directly (btDiscreteDynamicsWorld::stepSimulation) in the same run. The figure of
// interest is the ratio of BM_ComponentPile to BM_BulletPile (BM_PileRatio measures both alternately and keeps the
// fastest of each); the goal is at most 1.2.

#include "Platform/Physics3D/BulletPhysicsKit.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Physics/PhysicsClassRegistrations.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/TestGameObjects.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <chrono>
#include <vector>

namespace
{
constexpr int kBoxCount = 500;
constexpr int kStepCount = 600;
constexpr float kStep = 0.02f;

// A component that asks for the enter and exit collision messages, as a script with those handlers does.
class PileProbe : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(PileProbe, Component, 232, false)

  public:
    explicit PileProbe(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Component(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<PileProbe>(); }
    uint32_t GetSupportedMessages() override { return 2; }
};

struct Setup
{
    physkit::BulletPhysicsKit kit;

    Setup()
    {
        InitializeObjectModule();
        AddSceneClassRegistrations();
        AddClassRegistration(GameManager::kClassID, &GameManager::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(GlobalGameManager::kClassID, &GlobalGameManager::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(PileProbe::kClassID, &PileProbe::RegisterClass, nullptr, nullptr, nullptr);
        ProvidePhysicsClassRegistrations();
        AddProvidedClassRegistrations(nullptr);
        RunClassRegistrations();
        physkit::SetPhysicsKit(&kit);
        MessageHandlerTable& table = CreateMessageHandlerTable();
        NumberMessages(table);
        RunClassInitializers();
        BuildMessageHandlerTableFromForwarders(table, GetRegisteredMessageForwarders());
        auto* manager = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        SetManagerInTable(kPhysicsManagerSlot, manager);
        manager->AwakeAfterLoad(0);
    }
};

Setup& GetSetup()
{
    static Setup s_Setup;
    return s_Setup;
}

template <class T> T* Add(GameObject& object)
{
    T* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    component->Reset();
    object.AddComponentInternal(component);
    component->AwakeAfterLoad(0);
    return component;
}

// The ground and the boxes in a 10 x 10 grid of columns five high, slightly offset so the pile tumbles.
void BuildPile()
{
    DestroyLiveObjects(Component::kClassID);
    DestroyLiveObjects(GameObject::kClassID);
    GameObject* ground = MakeGameObjectFromCode("ground");
    ground->GetTransformPtr()->SetPosition(Vector3f(0.0f, -0.5f, 0.0f));
    Add<BoxCollider>(*ground)->SetSize(Vector3f(100.0f, 1.0f, 100.0f));
    for (int i = 0; i < kBoxCount; ++i)
    {
        GameObject* box = MakeGameObjectFromCode("box");
        const int column = i % 100, level = i / 100;
        box->GetTransformPtr()->SetPosition(Vector3f(static_cast<float>(column % 10) * 1.1f + 0.05f * level,
                                                     1.0f + 1.2f * static_cast<float>(level),
                                                     static_cast<float>(column / 10) * 1.1f));
        Add<PileProbe>(*box);
        Add<Rigidbody>(*box);
        Add<BoxCollider>(*box);
        box->UpdateSupportedMessages();
    }
}

// The boxes whose bodies sleep at the end (the piles of both runs come to rest alike).
int CountSleeping()
{
    core::vector<int> bodies;
    Object::FindInstanceIDsOfClass(Rigidbody::kClassID, &bodies, false);
    int asleep = 0;
    for (int instanceID : bodies)
        if (auto* body = static_cast<Rigidbody*>(Object::FindLiveObject(instanceID)))
            asleep += body->IsSleeping() ? 1 : 0;
    return asleep;
}

void BM_ComponentPile(benchmark::State& state)
{
    GetSetup();
    for (auto _ : state)
    {
        state.PauseTiming();
        BuildPile();
        state.ResumeTiming();
        for (int i = 0; i < kStepCount; ++i)
            PhysicsFixedStep();
    }
    state.counters["asleep"] = static_cast<double>(CountSleeping());
}
BENCHMARK(BM_ComponentPile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BulletPile(benchmark::State& state)
{
    Setup& setup = GetSetup();
    for (auto _ : state)
    {
        state.PauseTiming();
        BuildPile();
        auto* world = static_cast<btDiscreteDynamicsWorld*>(setup.kit.GetCollisionWorld(GetPhysicsScene()));
        state.ResumeTiming();
        for (int i = 0; i < kStepCount; ++i)
            world->stepSimulation(kStep, 0, kStep);
    }
    int asleep = 0;
    auto* world = static_cast<btDiscreteDynamicsWorld*>(setup.kit.GetCollisionWorld(GetPhysicsScene()));
    for (int i = 0; i < world->getNumCollisionObjects(); ++i)
        asleep += world->getCollisionObjectArray()[i]->getActivationState() == ISLAND_SLEEPING &&
                          world->getCollisionObjectArray()[i]->getUserIndex() == 0
                      ? 1
                      : 0;
    state.counters["asleep"] = asleep;
}
BENCHMARK(BM_BulletPile)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both runs alternately, five times each, on a shared machine: the ratio of the fastest component run to the
// fastest direct run (counter "ratio").
void BM_PileRatio(benchmark::State& state)
{
    Setup& setup = GetSetup();
    using Clock = std::chrono::steady_clock;
    double components = 1e30, direct = 1e30;
    for (auto _ : state)
    {
        for (int round = 0; round < 5; ++round)
        {
            BuildPile();
            Clock::time_point start = Clock::now();
            for (int i = 0; i < kStepCount; ++i)
                PhysicsFixedStep();
            components = std::min(components, std::chrono::duration<double>(Clock::now() - start).count());
            BuildPile();
            auto* world = static_cast<btDiscreteDynamicsWorld*>(setup.kit.GetCollisionWorld(GetPhysicsScene()));
            start = Clock::now();
            for (int i = 0; i < kStepCount; ++i)
                world->stepSimulation(kStep, 0, kStep);
            direct = std::min(direct, std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
    state.counters["components_ms"] = components * 1000.0;
    state.counters["direct_ms"] = direct * 1000.0;
    state.counters["ratio"] = components / direct;
}
BENCHMARK(BM_PileRatio)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
