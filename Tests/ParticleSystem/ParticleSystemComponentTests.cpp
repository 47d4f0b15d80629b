// Particle systems on game objects run frames through the player loop on a manual clock: jobs on worker
// threads and inline give the same particles; the script natives follow the state table; emission by rate,
// bursts, distance and Emit; the cap and the stored limits; the shared seed counter; inherited velocity and
// gravity from the physics module; the stored settings through the serialized-file writer and reader.

#include "Platform/Clock/ManualClock.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ScriptInterface/ParticleSystemBindings.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Support/EngineScriptModuleTest.h"
#include "Tests/Support/SerializedFileRoundTrip.h"
#include "Tests/Support/TestGameObjects.h"
#include "Tests/Support/TestManagers.h"
#include "Tests/Support/TypeTreeFields.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// A physics module with fixed answers: gravity points down at 9.81 and rigidbodies stand still, so
// any inherited velocity in these tests comes from moving the transform.
class GravityPhysics : public IPhysics
{
  public:
    void SetCapsuleHeight(Object&, float) override {}
    void GetRigidbodyVelocity(Object&, float velocity[3]) override { velocity[0] = velocity[1] = velocity[2] = 0.0f; }
    Vector3f GetGravity() override { return Vector3f(0.0f, -9.81f, 0.0f); }
};

using Configure = std::function<void(ParticleSystem&)>;

// The game objects made by MakeSystem are kept in a list and destroyed in TearDown, so tests can
// hold plain references to their systems. Time passes only through Frame, which makes the step
// sizes, and with them the particle counts, repeatable.
class ParticleSystemComponentTest : public EngineScriptModuleTest
{
  protected:
    void AddTestClassRegistrations() override
    {
        AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(GameObject::kClassID, &GameObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Component::kClassID, &Component::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(GameManager::kClassID, &GameManager::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(GlobalGameManager::kClassID, &GlobalGameManager::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(TimeManager::kClassID, &TimeManager::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(DelayedCallManager::kClassID, &DelayedCallManager::RegisterClass, nullptr, nullptr,
                             nullptr);
        // The particle system is the one class here with functions to run at class initialization
        // and cleanup.
        AddClassRegistration(ParticleSystem::kClassID, &ParticleSystem::RegisterClass, &ParticleSystem::InitializeClass,
                             nullptr, &ParticleSystem::CleanupClass);
    }

    void SetUp() override
    {
        // The base class goes first, since the managers made next need the classes to be
        // registered.
        EngineScriptModuleTest::SetUp();
        MakeManager<TimeManager>(kTimeManagerSlot);
        MakeManager<DelayedCallManager>(kDelayedCallManagerSlot);
        // The loop state, the services and the module hooks are global and could hold values from
        // an earlier test. The particle hooks are set after this reset, which would otherwise wipe
        // them.
        ResetPlayerLoopState();
        GetPlayerServices() = PlayerServices();
        GetModuleHookTable() = ModuleHookTable();
        // As the player's wiring fills them.
        GetPlayerServices().particleSystemsBeginUpdate = &ParticleSystem::BeginUpdateAll;
        GetPlayerServices().particleSystemsEndUpdate = &ParticleSystem::EndUpdateAll;
        // Two frames pass before any system exists, so the loop already has a previous time to
        // measure from when a test runs its first Frame.
        PlayerLoop();
        m_Clock.Advance(0.01);
        PlayerLoop();
    }

    void TearDown() override
    {
        // Running jobs still use the systems, so they must end before the scheduler goes and
        // before the game objects are destroyed.
        ParticleSystem::FinishPendingUpdates();
        // Tests register a physics object from their own stack frame, so the pointer must not stay
        // set for the next test.
        SetIPhysics(nullptr);
        DestroyJobScheduler();
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(*gameObject);
        m_GameObjects.clear();
        // Bound by reference, so that the slots of the table itself are cleared. The base class's
        // own m_Manager keeps its slot.
        for (Object*& manager : GetManagerTable().managers)
            if (manager != nullptr && manager != m_Manager)
                manager = nullptr;
        GetPlayerServices() = PlayerServices();
        EngineScriptModuleTest::TearDown();
    }

    // A system on a new game object: configured, then added and so woken.
    ParticleSystem& MakeSystem(const char* name, const Configure& configure = {})
    {
        GameObject* gameObject = MakeGameObjectFromCode(name);
        m_GameObjects.push_back(gameObject);
        auto* system = static_cast<ParticleSystem*>(
            Object::Produce(ParticleSystem::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The defaults come first, then the test's changes, and only then is the component added.
        // Adding wakes it, and waking already uses settings such as playOnAwake and randomSeed, so
        // changing those afterwards would come too late.
        system->Reset();
        if (configure)
            configure(*system);
        // Adding to an active game object wakes the component.
        gameObject->AddComponentInternal(system);
        return *system;
    }

    void Frame(double seconds)
    {
        // The clock moves before the loop runs, so this very frame sees the step as its delta
        // time.
        m_Clock.Advance(seconds);
        PlayerLoop();
    }
    void Frames(int count, double seconds)
    {
        for (int i = 0; i < count; ++i)
            Frame(seconds);
    }

    ScriptingObjectPtr Wrapper(ParticleSystem& system) { return GetOrCreateScriptingObject(&system); }

    // The order of these two members matters: the scope refers to the clock, so the clock must be
    // constructed first and destroyed last.
    ManualClock m_Clock{50.0};
    ScopedClockSource m_ClockScope{m_Clock};
    std::vector<GameObject*> m_GameObjects;
};

void NotOnAwake(ParticleSystem& system)
{
    system.GetReadOnlyState().playOnAwake = false;
}

// One flat list of floats, so two runs can be compared with the defaulted operator and without any
// tolerance.
struct ParticleSnapshot
{
    std::vector<float> values;
    bool operator==(const ParticleSnapshot&) const = default;
};

void AppendParticles(const ParticleSystem& system, ParticleSnapshot& snapshot)
{
    const ParticleSystemParticles& ps = system.GetParticles();
    // The count goes in ahead of the particles, so a run with a different number of particles
    // differs here already and not just in the values that follow.
    snapshot.values.push_back(static_cast<float>(ps.GetCount()));
    for (size_t i = 0; i < ps.GetCount(); ++i)
        for (float v : {ps.position[i].x, ps.position[i].y, ps.position[i].z, ps.velocity[i].y, ps.lifetime[i],
                        ps.size[i], static_cast<float>(ps.randomSeed[i])})
            snapshot.values.push_back(v);
}
} // namespace

TEST_F(ParticleSystemComponentTest, JobsOnWorkersAndInlineGiveIdenticalParticles)
{
    GravityPhysics physics;
    SetIPhysics(&physics);
    // One complete run: scheduler, four systems, 40 frames, and everything torn down again, so
    // that the second run starts from the same point as the first.
    auto run = [&](int workers)
    {
        CreateJobScheduler(workers);
        std::vector<ParticleSystem*> systems;
        for (int s = 0; s < 4; ++s)
            systems.push_back(&MakeSystem("sparks",
                                          [s](ParticleSystem& system)
                                          {
                                              // The seeds are fixed and not zero. With seed 0 each
                                              // system would draw from the shared counter, which
                                              // has moved on by the second run, and the runs would
                                              // differ for that reason alone.
                                              system.GetReadOnlyState().randomSeed = 77u + static_cast<uint32_t>(s);
                                              // Systems 0 and 2 simulate in local space, 1 and 3
                                              // in world space, so both ways of placing and moving
                                              // particles are compared.
                                              system.GetReadOnlyState().moveWithTransform = (s % 2) == 0;
                                              system.GetInitialModule().gravityModifier = 1.0f;
                                              system.GetInitialModule().inheritVelocity = 0.5f;
                                              system.GetInitialModule().startLifetime.scalar = 0.8f;
                                              // Two constants on the unoptimized path make the
                                              // start speed depend on the random draws, so a
                                              // different order of drawing would show up in the
                                              // velocities.
                                              system.GetInitialModule().startSpeed.minMaxState = kMMCTwoConstants;
                                              system.GetInitialModule().startSpeed.isOptimized = false;
                                              system.GetEmissionModule().GetSettings().rate.scalar = 200.0f;
                                              system.GetEmissionModule().GetSettings().burstsInUse = 1;
                                              system.GetEmissionModule().GetSettings().burstTime[0] = 0.5f;
                                          }));
        ParticleSnapshot snapshot;
        for (int frame = 0; frame < 40; ++frame)
        {
            // System 0 stays at the origin and the others move faster by index, which gives the
            // inherited velocity something to work on.
            for (size_t s = 0; s < systems.size(); ++s)
                systems[s]->GetGameObject().GetTransformPtr()->SetPosition(
                    Vector3f(0.1f * frame * static_cast<float>(s), 0.0f, 0.0f));
            // Every third frame is a long one, so the comparison does not rest on a single step
            // size.
            Frame(frame % 3 == 0 ? 0.07 : 0.02);
            // The jobs may still be writing when the loop returns, so they are waited for before
            // the particles are read.
            ParticleSystem::FinishPendingUpdates();
            for (ParticleSystem* system : systems)
                AppendParticles(*system, snapshot);
        }
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(*gameObject);
        // The list is cleared because its objects are gone; TearDown would otherwise destroy them
        // a second time.
        m_GameObjects.clear();
        DestroyJobScheduler();
        return snapshot;
    };
    const ParticleSnapshot onWorkers = run(4);
    const ParticleSnapshot inline0 = run(0);
    // Guards against two equal but nearly empty runs. The counts alone give 40 · 4 = 160 values
    // and each particle adds 7, so passing 1000 takes at least 120 particle records.
    EXPECT_GT(onWorkers.values.size(), 1000u);
    EXPECT_TRUE(onWorkers == inline0);
}

TEST_F(ParticleSystemComponentTest, NativesFollowTheStateTable)
{
    ParticleSystem& system = MakeSystem("natives",
                                        [](ParticleSystem& s)
                                        {
                                            NotOnAwake(s);
                                            s.GetEmissionModule().GetSettings().rate.scalar = 20.0f;
                                        });
    ScriptingObjectPtr self = Wrapper(system);
    ASSERT_NE(nullptr, self);
    // Idle.
    EXPECT_FALSE(ZorvaEngine::ParticleSystem_CUSTOM_Internal_IsAlive(self));
    ZorvaEngine::ParticleSystem_CUSTOM_Internal_Play(self);
    EXPECT_TRUE(system.GetState().playing);
    EXPECT_FALSE(system.GetState().stopEmitting);
    // Half a second at 20 per second makes about ten particles, all of them younger than the 1 s
    // lifetime, so none should be lost by the checks after Stop.
    Frames(10, 0.05);
    const size_t playing = system.GetParticles().GetCount();
    EXPECT_GT(playing, 0u);
    // Stop keeps the particles; Clear after it makes the system idle at once.
    ZorvaEngine::ParticleSystem_CUSTOM_Internal_Stop(self);
    Frame(0.05);
    // Alive means having particles left, even though the system no longer emits.
    EXPECT_TRUE(ZorvaEngine::ParticleSystem_CUSTOM_Internal_IsAlive(self));
    EXPECT_GE(system.GetParticles().GetCount(), playing - 1);
    ZorvaEngine::ParticleSystem_CUSTOM_Internal_Clear(self);
    EXPECT_EQ(0u, system.GetParticles().GetCount());
    // No frame runs between Clear and these checks, so the native itself must end the playing
    // state and take the system off the update list.
    EXPECT_FALSE(system.GetState().playing);
    EXPECT_FALSE(system.IsInUpdateList());
    EXPECT_FALSE(ZorvaEngine::ParticleSystem_CUSTOM_Internal_IsAlive(self));
    // Emit(0) does nothing; Emit(5) makes five particles that live out without the system emitting.
    ZorvaEngine::ParticleSystem_CUSTOM_INTERNAL_CALL_Emit(self, 0);
    EXPECT_FALSE(system.GetState().playing);
    ZorvaEngine::ParticleSystem_CUSTOM_INTERNAL_CALL_Emit(self, 5);
    EXPECT_EQ(5u, system.GetParticles().GetCount());
    // Emission is enabled at 20 per second, yet a system started by Emit alone does not emit by
    // rate. That is why the count is still 5 after the next half second.
    EXPECT_TRUE(system.GetState().stopEmitting);
    Frames(10, 0.05);
    EXPECT_EQ(5u, system.GetParticles().GetCount());
    // Together with the ten frames before, this makes 1.5 s, past the 1 s lifetime. The death of
    // the last particle takes the system off the update list.
    Frames(20, 0.05); // lifetime 1 s
    EXPECT_EQ(0u, system.GetParticles().GetCount());
    EXPECT_FALSE(ZorvaEngine::ParticleSystem_CUSTOM_Internal_IsAlive(self));
    EXPECT_FALSE(system.IsInUpdateList());
    // The script properties.
    EXPECT_TRUE(ZorvaEngine::ParticleSystem_Get_Custom_PropEnableEmission(self));
    // The flag crosses the script boundary as an integer, with 0 for false.
    ZorvaEngine::ParticleSystem_Set_Custom_PropEnableEmission(self, 0);
    EXPECT_FALSE(ZorvaEngine::ParticleSystem_Get_Custom_PropEnableEmission(self));
    ZorvaEngine::ParticleSystem_Set_Custom_PropStartLifetime(self, 3.0f);
    EXPECT_EQ(3.0f, ZorvaEngine::ParticleSystem_Get_Custom_PropStartLifetime(self));
    EXPECT_EQ(1.0f, ZorvaEngine::ParticleSystem_Get_Custom_PropStartSpeed(self));
}

TEST_F(ParticleSystemComponentTest, NativesAreRegisteredAndADestroyedSystemRaisesTheNullReferenceError)
{
    struct Entry
    {
        const char* name;
        void* function;
    };
    // The names must match what the script side asks for exactly, so the lookup is compared with
    // the address of each function and not just checked for being found.
    for (const Entry& e : {Entry{"ZorvaEngine.ParticleSystem::Internal_Play",
                                 reinterpret_cast<void*>(&ZorvaEngine::ParticleSystem_CUSTOM_Internal_Play)},
                           Entry{"ZorvaEngine.ParticleSystem::INTERNAL_CALL_Emit",
                                 reinterpret_cast<void*>(&ZorvaEngine::ParticleSystem_CUSTOM_INTERNAL_CALL_Emit)},
                           Entry{"ZorvaEngine.ParticleSystem::set_startLifetime",
                                 reinterpret_cast<void*>(&ZorvaEngine::ParticleSystem_Set_Custom_PropStartLifetime)}})
        EXPECT_EQ(e.function, reinterpret_cast<void*>(scripthost::LookupInternalCall(e.name))) << e.name;

    ParticleSystem& system = MakeSystem("gone", NotOnAwake);
    ScriptingObjectPtr self = Wrapper(system);
    ASSERT_NE(nullptr, self);
    EXPECT_EQ(&scripthost::ClassOf<ZorvaEngine::ParticleSystem>(), GetScriptingObjectClass(self));
    // The native system is gone but the script wrapper in self lives on. A native called with such
    // a wrapper has to raise the script error and not touch the destroyed object.
    DestroyObjectImmediate(&system);
    try
    {
        ZorvaEngine::ParticleSystem_CUSTOM_Internal_IsAlive(self);
        // Reached only if the call returned normally, which would otherwise let the test pass
        // without checking anything.
        ADD_FAILURE() << "nothing raised";
    }
    catch (const scripthost::ScriptExceptionThrow& thrown)
    {
        EXPECT_EQ("System.NullReferenceException", thrown.exception->GetClass()->GetFullName());
    }
}

TEST_F(ParticleSystemComponentTest, PlayOnAPlayingSystemRestartsItsCycleAndKeepsItsParticles)
{
    ParticleSystem& system = MakeSystem("restart");
    Frames(10, 0.05);
    const size_t count = system.GetParticles().GetCount();
    // Ten frames are 0.5 s; the limit of 0.3 leaves room, as the point is just that the time is
    // well away from 0 before Play.
    EXPECT_GT(system.GetState().time, 0.3f);
    system.Play();
    EXPECT_EQ(0.0f, system.GetState().time);
    EXPECT_EQ(count, system.GetParticles().GetCount());
}

TEST_F(ParticleSystemComponentTest, ANonLoopingSystemStopsEmittingAtItsEndAndIdlesWhenItsLastParticleDies)
{
    ParticleSystem& system = MakeSystem("once",
                                        [](ParticleSystem& s)
                                        {
                                            s.GetReadOnlyState().looping = false;
                                            s.GetReadOnlyState().lengthInSec = 2.0f;
                                            s.GetEmissionModule().GetSettings().rate.scalar = 20.0f;
                                        });
    // 38 frames are 1.9 s, still inside the 2 s cycle. Four more reach 2.1 s, past its end.
    Frames(38, 0.05);
    EXPECT_FALSE(system.GetState().stopEmitting);
    Frames(4, 0.05);
    EXPECT_TRUE(system.GetState().stopEmitting);
    // The time stops exactly at the length and does not keep the 0.1 s overshoot, hence the exact
    // comparison.
    EXPECT_EQ(2.0f, system.GetState().time);
    const size_t atEnd = system.GetParticles().GetCount();
    EXPECT_GT(atEnd, 0u);
    Frame(0.05);
    EXPECT_LE(system.GetParticles().GetCount(), atEnd);
    EXPECT_TRUE(system.IsAlive());
    // The last particles were made by 2 s and live for 1 s, and this runs the system to about 3.4
    // s. It must then go idle by itself, without a call to Stop.
    Frames(25, 0.05);
    EXPECT_EQ(0u, system.GetParticles().GetCount());
    EXPECT_FALSE(system.GetState().playing);
    EXPECT_FALSE(system.IsAlive());
    system.Play();
    EXPECT_EQ(0.0f, system.GetState().time);
    // Play makes the system alive at once, before any particle has been emitted.
    EXPECT_TRUE(system.IsAlive());
}

TEST_F(ParticleSystemComponentTest, EmissionFollowsDelayBurstsCapAndDistance)
{
    ParticleSystem& delayed = MakeSystem("delayed",
                                         [](ParticleSystem& s)
                                         {
                                             // The first 19 frames reach 0.95 s, just short of the
                                             // delay, and the system's time must still be 0 then.
                                             // Three more frames go past 1 s and bring the first
                                             // particles.
                                             s.GetReadOnlyState().startDelay = 1.0f;
                                             s.GetEmissionModule().GetSettings().rate.scalar = 50.0f;
                                         });
    ParticleSystem& capped = MakeSystem("capped",
                                        [](ParticleSystem& s)
                                        {
                                            // The burst asks for 30 with room for 10, so it is cut
                                            // to the room that is left. The check at 0.95 s comes
                                            // before those ten reach the end of their 1 s life.
                                            s.GetInitialModule().maxNumParticles = 10;
                                            s.GetEmissionModule().GetSettings().rate.scalar = 0.0f;
                                            s.GetEmissionModule().GetSettings().burstsInUse = 1;
                                            s.GetEmissionModule().GetSettings().burstCount[0] = 30;
                                        });
    ParticleSystem& still = MakeSystem("still",
                                       [](ParticleSystem& s)
                                       {
                                           s.GetReadOnlyState().moveWithTransform = false;
                                           // Type 1 emits per distance travelled instead of per
                                           // second, so even an enormous rate gives nothing while
                                           // the object stands still.
                                           s.GetEmissionModule().GetSettings().type = 1;
                                           s.GetEmissionModule().GetSettings().rate.scalar = 1e30f;
                                       });
    Frames(19, 0.05);
    EXPECT_EQ(0u, delayed.GetParticles().GetCount());
    EXPECT_EQ(0.0f, delayed.GetState().time);
    EXPECT_EQ(10u, capped.GetParticles().GetCount());
    EXPECT_EQ(0u, still.GetParticles().GetCount());
    Frames(3, 0.05);
    EXPECT_GT(delayed.GetParticles().GetCount(), 0u);
    // A huge distance rate while moving fills up to the cap and no further.
    still.GetGameObject().GetTransformPtr()->SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    Frame(0.05);
    // The product of rate and distance is far beyond any integer, so it must be limited before it
    // is turned into a count. The result is the default cap of 1000.
    EXPECT_EQ(1000u, still.GetParticles().GetCount());
}

TEST_F(ParticleSystemComponentTest, RateTenPerSecondInThirtyMillisecondStepsCarriesItsRemainder)
{
    ParticleSystemParticles unused;
    ParticleEmissionSettings settings;
    settings.rate.scalar = 10.0f;
    // The fraction left over from one call is kept in this pair and used by the next, so the same
    // pair must be passed through the whole loop. With a new one for each step, 0.3 particles
    // would round down to nothing every time.
    float pair[2] = {0.0f, 0.0f};
    std::vector<int> counts;
    float t = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        const float t1 = t + 0.03f;
        counts.push_back(EmitCount(pair, settings, Vector3f(), t, t1, 0.03f, 5.0f, 1000).total);
        t = t1;
    }
    // Each step adds 0.3: the sum reaches 1.2 in the fourth step, which emits one and keeps 0.2,
    // and then 1.1 in the seventh.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 1, 0, 0, 1}), std::vector<int>(counts.begin(), counts.begin() + 7));
    int total = 0;
    for (int c : counts)
        total += c;
    // 3 seconds; the summed step times fall a little short of 3 in single precision.
    EXPECT_GE(total, 29);
    EXPECT_LE(total, 30);
    // NaN and huge rates stay within the room.
    settings.rate.scalar = std::numeric_limits<float>::quiet_NaN();
    // A new pair, so the remainder of the loop above cannot affect these counts.
    float fresh[2] = {0.0f, 0.0f};
    EXPECT_EQ(0, EmitCount(fresh, settings, Vector3f(), 0.0f, 1.0f, 1.0f, 5.0f, 1000).total);
    settings.rate.scalar = 1e38f;
    // The last argument is the room left, and an oversized rate fills exactly that.
    EXPECT_EQ(7, EmitCount(fresh, settings, Vector3f(), 0.0f, 1.0f, 1.0f, 5.0f, 7).total);
}

TEST_F(ParticleSystemComponentTest, BurstsCountOverTheirIntervalIncludingOneThatWrapsPastTheCycleEnd)
{
    ParticleEmissionSettings settings;
    // With no rate, the totals consist of bursts alone.
    settings.rate.scalar = 0.0f;
    settings.burstsInUse = 2;
    settings.burstTime[0] = 0.0f;
    settings.burstCount[0] = 3;
    settings.burstTime[1] = 2.0f; // exactly the cycle's length
    settings.burstCount[1] = 5;
    settings.burstTime[2] = 0.5f; // not in use
    struct Case
    {
        float t0, t1;
        int expected;
    };
    // A burst counts if it lies in [t0, t1), so the one at 2 is left out of 1.97..2. When t1 is
    // below t0 the interval runs over the cycle's end and on from 0: 1.99..0.02 takes both the
    // burst of 5 at 2 and the burst of 3 at 0, which makes 8. The last case covers the third
    // burst, which is set but not in use.
    for (const Case& c : {Case{0.0f, 0.03f, 3}, Case{0.03f, 0.06f, 0}, Case{1.97f, 2.0f, 0}, Case{1.99f, 0.02f, 8},
                          Case{0.4f, 0.6f, 0}})
    {
        float pair[2] = {0.0f, 0.0f};
        EXPECT_EQ(c.expected, EmitCount(pair, settings, Vector3f(), c.t0, c.t1, 0.03f, 2.0f, 1000).total)
            << c.t0 << ".." << c.t1;
    }
    // A damaged stored burst count above four counts the four bursts there are: bursts 0, 2 and 3 (30 at
    // time 0 by default) lie in [0, 1).
    settings.burstsInUse = 200;
    EXPECT_EQ(3 + 30 + 30, settings.CountBursts(0.0f, 1.0f));
}

TEST_F(ParticleSystemComponentTest, SystemsWithSeedZeroTakeTheNextTwoCounterValues)
{
    // Read before the systems are made, because waking them advances the counter by two each: one
    // value for the initial module's generator and one for the shape module's.
    const uint32_t before = GetParticleSystemSeedCounter();
    // Neither system plays on waking, so no particle has drawn from the generators and they can be
    // compared with freshly seeded ones. All four state words are compared, not just the first
    // draw.
    ParticleSystem& first = MakeSystem("first", NotOnAwake);
    ParticleSystem& second = MakeSystem("second", NotOnAwake);
    auto same = [](const ParticleRandom& a, const ParticleRandom& b)
    { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; };
    EXPECT_TRUE(same(ParticleRandom(before + 1), first.GetInitialModule().GetRandom()));
    EXPECT_TRUE(same(ParticleRandom(before + 2), first.GetShapeModule().GetRandom()));
    EXPECT_TRUE(same(ParticleRandom(before + 3), second.GetInitialModule().GetRandom()));
    EXPECT_TRUE(same(ParticleRandom(before + 4), second.GetShapeModule().GetRandom()));
}

TEST_F(ParticleSystemComponentTest, AWorldSpaceSystemGivesItsVelocityToZeroSpeedParticlesAndGravityPulls)
{
    GravityPhysics physics;
    SetIPhysics(&physics);
    ParticleSystem& moving = MakeSystem("moving",
                                        [](ParticleSystem& s)
                                        {
                                            s.GetReadOnlyState().moveWithTransform = false;
                                            s.GetInitialModule().inheritVelocity = 1.0f;
                                            // With start speed 0 and emission off, the one
                                            // particle made by Emit has no velocity but the
                                            // inherited one.
                                            s.GetInitialModule().startSpeed.scalar = 0.0f;
                                            s.GetEmissionModule().SetEnabled(false);
                                        });
    Transform& transform = *moving.GetGameObject().GetTransformPtr();
    // Moving by 0.1 in a frame of 0.05 s gives the system a speed of 2 along x.
    transform.SetPosition(Vector3f(0.1f, 0.0f, 0.0f));
    Frame(0.05); // (2, 0, 0) per second
    // The update has to be complete before Emit adds a particle to the same store.
    ParticleSystem::FinishPendingUpdates();
    moving.Emit(1);
    ASSERT_EQ(1u, moving.GetParticles().GetCount());
    EXPECT_NEAR(2.0f, moving.GetParticles().velocity[0].x, 1e-4f);
    EXPECT_EQ(0.0f, moving.GetParticles().velocity[0].y);
    // Gravity is turned on after the particle was made, so y is known to be 0 and one step of 0.02
    // s must bring it to -9.81 · 0.02 = -0.1962.
    moving.GetInitialModule().gravityModifier = 1.0f;
    transform.SetPosition(Vector3f(0.2f, 0.0f, 0.0f));
    Frame(0.02);
    ParticleSystem::FinishPendingUpdates();
    EXPECT_NEAR(-9.81f * 0.02f, moving.GetParticles().velocity[0].y, 1e-5f);
}

TEST_F(ParticleSystemComponentTest, DeactivationClearsTheSystemAndAnInactiveOneIgnoresPlayAndEmit)
{
    ParticleSystem& system =
        MakeSystem("switched", [](ParticleSystem& s) { s.GetEmissionModule().GetSettings().rate.scalar = 50.0f; });
    Frames(5, 0.05);
    ASSERT_GT(system.GetParticles().GetCount(), 0u);
    // Deactivation takes effect within the call: the particles and the place on the update list
    // are gone before another frame runs.
    system.GetGameObject().SetActive(false);
    EXPECT_EQ(0u, system.GetParticles().GetCount());
    EXPECT_FALSE(system.IsInUpdateList());
    EXPECT_TRUE(system.GetState().stopEmitting);
    // Both calls are made while the object is inactive and must leave no trace, neither particles
    // nor a return to the update list.
    system.Play();
    system.Emit(4);
    EXPECT_FALSE(system.IsInUpdateList());
    EXPECT_EQ(0u, system.GetParticles().GetCount());
    Frame(0.05);
    system.GetGameObject().SetActive(true);
    // After reactivation the system works again: 0.25 s at 50 per second gives about twelve
    // particles.
    system.Play();
    Frames(5, 0.05);
    EXPECT_GT(system.GetParticles().GetCount(), 0u);
}

TEST_F(ParticleSystemComponentTest, TinyFramesAdvanceNothing)
{
    ParticleSystem& system = MakeSystem("tiny");
    Frame(0.05);
    const float time = system.GetState().time;
    // A step of 0.05 ms is too small to be simulated, so the time must stay exactly the same. The
    // system keeps its place on the update list and goes on with the next normal frame.
    Frame(0.00005);
    EXPECT_EQ(time, system.GetState().time);
    EXPECT_TRUE(system.IsInUpdateList());
}

TEST_F(ParticleSystemComponentTest, StoredSettingsRoundTripThroughASerializedFileClampedOnLoad)
{
    ParticleSystem& system = MakeSystem("stored", NotOnAwake);
    system.GetReadOnlyState().lengthInSec = 3.5f;
    system.GetReadOnlyState().randomSeed = 1234u;
    system.GetReadOnlyState().looping = false;
    // Three of these settings are out of range on purpose: a lifetime of 0.01, a cap of -5 and a
    // burst time of -1. Reading them back must give 0.05, 0 and 0, while the values within their
    // range come back unchanged.
    system.GetInitialModule().startLifetime.scalar = 0.01f;
    system.GetInitialModule().startSize.scalar = 2.5f;
    system.GetInitialModule().maxNumParticles = -5;
    system.GetInitialModule().startColor.minMaxState = kMMGTwoColors;
    system.GetInitialModule().startColor.minColor = ColorRGBA32(1, 2, 3, 4);
    system.GetEmissionModule().GetSettings().burstsInUse = 2;
    system.GetEmissionModule().GetSettings().burstTime[1] = -1.0f;
    system.GetEmissionModule().GetSettings().burstCount[1] = 12;
    system.GetEmissionModule().GetSettings().rate.scalar = 7.0f;

    // Writes the system out and reads it into a new object, so the original can be changed and
    // stored again. The cast gives null if an object of another class came back.
    auto readBack = [&]() -> ParticleSystem*
    {
        Object* object = ReadBackThroughSerializedFile(system);
        return dynamic_cast<ParticleSystem*>(object);
    };
    ParticleSystem* back = readBack();
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(3.5f, back->GetReadOnlyState().lengthInSec);
    EXPECT_EQ(1234u, back->GetReadOnlyState().randomSeed);
    EXPECT_FALSE(back->GetReadOnlyState().looping);
    EXPECT_EQ(0.05f, back->GetInitialModule().startLifetime.scalar);
    EXPECT_EQ(2.5f, back->GetInitialModule().startSize.scalar);
    EXPECT_EQ(0, back->GetInitialModule().maxNumParticles);
    EXPECT_EQ(kMMGTwoColors, back->GetInitialModule().startColor.minMaxState);
    EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), back->GetInitialModule().startColor.minColor);
    EXPECT_EQ(2, back->GetEmissionModule().GetSettings().burstsInUse);
    EXPECT_EQ(0.0f, back->GetEmissionModule().GetSettings().burstTime[1]);
    EXPECT_EQ(12, back->GetEmissionModule().GetSettings().burstCount[1]);
    EXPECT_EQ(7.0f, back->GetEmissionModule().GetSettings().rate.scalar);
    // A system that has just been loaded starts with its procedural state marked invalid.
    EXPECT_TRUE(back->GetState().proceduralInvalid);
    // The object read back belongs to no game object in the fixture's list, so the test has to
    // destroy it itself.
    DestroySingleObject(back);

    // The same limit from the other side: a lifetime of 200000 comes back as 100000.
    system.GetInitialModule().startLifetime.scalar = 200000.0f;
    back = readBack();
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(100000.0f, back->GetInitialModule().startLifetime.scalar);
    DestroySingleObject(back);
}

TEST_F(ParticleSystemComponentTest, TheTypeTreeHoldsTheSettingsThenEveryModuleInItsFixedOrder)
{
    ParticleSystem& system = MakeSystem("typed", NotOnAwake);
    TypeTree tree;
    GenerateTypeTree(system, tree, 0);
    EXPECT_EQ("Base:ParticleSystem", std::string(tree.m_Name.c_str()) + ":" + tree.m_Type.c_str());
    // Names, types and order together describe the stored form of a system. Renaming, moving or
    // adding a field changes that form, and this list has to change along with it.
    EXPECT_EQ((std::vector<std::string>{"m_GameObject:PPtr<GameObject>",
                                        "lengthInSec:float",
                                        "startDelay:float",
                                        "speed:float",
                                        "randomSeed:unsigned int",
                                        "looping:bool",
                                        "prewarm:bool",
                                        "playOnAwake:bool",
                                        "moveWithTransform:bool",
                                        "InitialModule:InitialModule",
                                        "ShapeModule:ShapeModule",
                                        "EmissionModule:EmissionModule",
                                        "SizeModule:SizeModule",
                                        "RotationModule:RotationModule",
                                        "ColorModule:ColorModule",
                                        "UVModule:UVModule",
                                        "VelocityModule:VelocityModule",
                                        "ForceModule:ForceModule",
                                        "ExternalForcesModule:ExternalForcesModule",
                                        "ClampVelocityModule:ClampVelocityModule",
                                        "SizeBySpeedModule:SizeBySpeedModule",
                                        "RotationBySpeedModule:RotationBySpeedModule",
                                        "ColorBySpeedModule:ColorBySpeedModule",
                                        "CollisionModule:CollisionModule",
                                        "SubModule:SubModule"}),
              FieldsOf(tree));
    // Children are found by position in the list above, counted from 0: 9 is the initial module,
    // 11 the emission module and 24 the sub-emitter module. A new field ahead of them shifts these
    // indices.
    const TypeTree& initial = *tree.m_Children[9];
    EXPECT_EQ(
        (std::vector<std::string>{"enabled:bool", "startLifetime:MinMaxCurve", "startSpeed:MinMaxCurve",
                                  "startColor:MinMaxGradient", "startSize:MinMaxCurve", "startRotation:MinMaxCurve",
                                  "gravityModifier:float", "inheritVelocity:float", "maxNumParticles:int"}),
        FieldsOf(initial));
    // Within the initial module, child 1 is the start lifetime and child 3 the start colour, one
    // example each of a stored curve and a stored gradient.
    EXPECT_EQ((std::vector<std::string>{"scalar:float", "maxCurve:AnimationCurve", "minCurve:AnimationCurve",
                                        "minMaxState:SInt16"}),
              FieldsOf(*initial.m_Children[1]));
    EXPECT_EQ((std::vector<std::string>{"maxGradient:GradientNEW", "minGradient:GradientNEW", "minColor:ColorRGBA",
                                        "maxColor:ColorRGBA", "minMaxState:SInt16"}),
              FieldsOf(*initial.m_Children[3]));
    // All four burst slots are stored whatever the number in use, first the counts and then the
    // times. The number in use comes last in one byte, which is how a value above four can be
    // loaded.
    EXPECT_EQ((std::vector<std::string>{"enabled:bool", "m_Type:int", "rate:MinMaxCurve", "cnt0:UInt16", "cnt1:UInt16",
                                        "cnt2:UInt16", "cnt3:UInt16", "time0:float", "time1:float", "time2:float",
                                        "time3:float", "m_BurstCount:UInt8"}),
              FieldsOf(*tree.m_Children[11]));
    // Every kind of event has two slots, stored as a first and a second reference in the order
    // birth, collision, death.
    EXPECT_EQ((std::vector<std::string>{
                  "enabled:bool", "subEmitterBirth:PPtr<ParticleSystem>", "subEmitterBirth1:PPtr<ParticleSystem>",
                  "subEmitterCollision:PPtr<ParticleSystem>", "subEmitterCollision1:PPtr<ParticleSystem>",
                  "subEmitterDeath:PPtr<ParticleSystem>", "subEmitterDeath1:PPtr<ParticleSystem>"}),
              FieldsOf(*tree.m_Children[24]));
}

TEST_F(ParticleSystemComponentTest, AnEmptyCapKeepsTheSystemWithoutParticles)
{
    ParticleSystem& system = MakeSystem("none",
                                        [](ParticleSystem& s)
                                        {
                                            // A cap of 0 is a valid setting and must hold for both
                                            // ways in: the rate, which would give about 25
                                            // particles in these 0.25 s, and the direct Emit.
                                            s.GetInitialModule().maxNumParticles = 0;
                                            s.GetEmissionModule().GetSettings().rate.scalar = 100.0f;
                                        });
    Frames(5, 0.05);
    system.Emit(3);
    EXPECT_EQ(0u, system.GetParticles().GetCount());
}
