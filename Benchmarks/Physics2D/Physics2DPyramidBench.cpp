// A 40-row pyramid of 820 unit boxes on a wide ground box (821 boxes), stepped 60 times at 50 Hz with 8 velocity
// and 3 position iterations: once through our components (Rigidbody2D and BoxCollider2D on game objects, the
// manager's fixed step with its transform write-back and contact reports) and once in raw Box2D 2.4.1 with the
// same bodies, fixtures and settings. Compare BM_ComponentPyramid with BM_RawBox2DPyramid: the ratio of their
// times is the figure of interest (goal: at most 1.05). Scenes are built outside the timed part.
// BM_PyramidComponentsOverRaw runs the two by turns, round after round, and reports the ratio of their median
// thread CPU times (counter "ratio"): on a shared machine the load changes between two benchmarks run one after
// the other, less between two halves of one round, and CPU time leaves out the waits for a core.

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DClassRegistrations.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tests/Support/TestGameObjects.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
constexpr int kRows = 40;
constexpr int kSteps = 60;
constexpr float kTimeStep = 0.02f;

template <class Place> void ForEachPyramidBox(Place place)
{
    for (int row = 0; row < kRows; ++row)
    {
        const int count = kRows - row;
        for (int i = 0; i < count; ++i)
            place(static_cast<float>(i) - 0.5f * static_cast<float>(count - 1), 0.5f + static_cast<float>(row));
    }
}

// The engine with the 2D module started once for the process.
struct ComponentEngine
{
    ComponentEngine()
    {
        InitializeObjectModule();
        AddSceneClassRegistrations();
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        ProvidePhysics2DClassRegistrations();
        AddProvidedClassRegistrations(nullptr);
        RunClassRegistrations();
        MessageHandlerTable& table = CreateMessageHandlerTable();
        NumberMessages(table);
        RunClassInitializers();
        BuildMessageHandlerTableFromForwarders(table, GetRegisteredMessageForwarders());
        auto* settings = static_cast<Physics2DSettings*>(
            Object::Produce(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        settings->Reset();
        SetManagerInTable(kPhysics2DSettingsSlot, settings);
        settings->AwakeAfterLoad(0);
    }
};

// The raw side builds a new world for every run; so does this one (the module's world is otherwise one for the
// process, and a world that has held many scenes keeps its pools spread out).
void FreshWorld()
{
    CleanupPhysics2DModule();
    InitializePhysics2DModule();
    GetPhysics2DSettingsPtr()->AwakeAfterLoad(0);
}

ComponentEngine& Engine()
{
    static ComponentEngine s_Engine;
    return s_Engine;
}

void BuildComponentPyramid()
{
    GameObject* ground = MakeGameObjectFromCode("ground");
    ground->GetTransformPtr()->SetPosition(Vector3f(0.0f, -0.5f, 0.0f));
    auto* floor = static_cast<BoxCollider2D*>(AddComponent(*ground, BoxCollider2D::kClassID));
    floor->m_Size = Vector2f(100.0f, 1.0f);
    floor->RecreateFixtures(false, nullptr);
    ForEachPyramidBox(
        [](float x, float y)
        {
            GameObject* box = MakeGameObjectFromCode("box");
            box->GetTransformPtr()->SetPosition(Vector3f(x, y, 0.0f));
            AddComponent(*box, Rigidbody2D::kClassID);
            AddComponent(*box, BoxCollider2D::kClassID);
        });
}

void BM_ComponentPyramid(benchmark::State& state)
{
    Engine();
    for (auto _ : state)
    {
        state.PauseTiming();
        BuildComponentPyramid();
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
            GetPhysics2DManager()->FixedStep2D();
        state.PauseTiming();
        DestroyRootGameObjects();
        FreshWorld();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ComponentPyramid)->Unit(benchmark::kMillisecond);

// What the components make, built directly: static ground, dynamic boxes of mass 1, friction 0.4.
std::unique_ptr<b2World> BuildRawPyramid()
{
    auto world = std::make_unique<b2World>(b2Vec2(0.0f, -9.81f));
    b2BodyDef groundDefinition;
    groundDefinition.position.Set(0.0f, -0.5f);
    b2Body* ground = world->CreateBody(&groundDefinition);
    b2PolygonShape floor;
    floor.SetAsBox(50.0f, 0.5f);
    b2FixtureDef floorFixture;
    floorFixture.shape = &floor;
    floorFixture.friction = 0.4f;
    floorFixture.density = 1.0f;
    ground->CreateFixture(&floorFixture);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    b2FixtureDef boxFixture;
    boxFixture.shape = &box;
    boxFixture.friction = 0.4f;
    boxFixture.density = 1.0f;
    ForEachPyramidBox(
        [&](float x, float y)
        {
            b2BodyDef definition;
            definition.type = b2_dynamicBody;
            definition.position.Set(x, y);
            definition.angularDamping = 0.05f;
            world->CreateBody(&definition)->CreateFixture(&boxFixture);
        });
    return world;
}

void BM_RawBox2DPyramid(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<b2World> world = BuildRawPyramid();
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
            world->Step(kTimeStep, 8, 3);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawBox2DPyramid)->Unit(benchmark::kMillisecond);

double ThreadSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The calling thread's CPU time: time spent waiting for a core on a loaded machine is left out.
double SecondsOf(void (*run)())
{
    const double start = ThreadSeconds();
    run();
    return ThreadSeconds() - start;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_PyramidComponentsOverRaw(benchmark::State& state)
{
    constexpr int kRounds = 15;
    Engine();
    std::vector<double> component;
    std::vector<double> raw;
    std::unique_ptr<b2World> world;
    for (auto _ : state)
    {
        for (int round = 0; round < kRounds; ++round)
        {
            world = BuildRawPyramid();
            static b2World* s_World = nullptr;
            s_World = world.get();
            raw.push_back(SecondsOf(
                []
                {
                    for (int step = 0; step < kSteps; ++step)
                        s_World->Step(kTimeStep, 8, 3);
                }));
            world.reset();
            BuildComponentPyramid();
            component.push_back(SecondsOf(
                []
                {
                    for (int step = 0; step < kSteps; ++step)
                        GetPhysics2DManager()->FixedStep2D();
                }));
            DestroyRootGameObjects();
            FreshWorld();
        }
        state.SetIterationTime(Median(component));
    }
    state.counters["component_ms"] = 1000.0 * Median(component);
    state.counters["raw_ms"] = 1000.0 * Median(raw);
    state.counters["ratio"] = Median(component) / Median(raw);
    state.counters["rounds"] = static_cast<double>(component.size());
}
BENCHMARK(BM_PyramidComponentsOverRaw)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
