// Fast-forward on systems running through the player loop: prewarm, Simulate with and without restart, the
// simulation window, the precision failure, script changes that keep a system out of procedural mode,
// visibility culling with its catch-up, and the procedural placement against stepped simulation.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ScriptInterface/ParticleSystemBindings.h"
#include "Tests/ParticleSystem/ParticleModuleTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using SystemSetup = std::function<void(ParticleSystem&)>;

// Looping, 10 particles a second living 1 s at speed 1 along +z, no shape, not playing on awake.
SystemSetup Fountain(std::function<void(ParticleSystem&)> more = {})
{
    return [more](ParticleSystem& s)
    {
        s.GetReadOnlyState().playOnAwake = false;
        s.GetReadOnlyState().randomSeed = 5;
        s.GetReadOnlyState().lengthInSec = 2.0f;
        s.GetShapeModule().SetEnabled(false);
        s.GetEmissionModule().GetSettings().rate.scalar = 10.0f;
        s.GetInitialModule().startLifetime.scalar = 1.0f;
        if (more)
            more(s);
    };
}

struct Snapshot
{
    float lifetime;
    Vector3f position;
    Vector3f velocity;
};

std::vector<Snapshot> ByLifetime(const ParticleSystemParticles& ps)
{
    std::vector<Snapshot> out;
    for (size_t i = 0; i < ps.GetCount(); ++i)
        out.push_back({ps.lifetime[i], ps.position[i], ps.velocity[i] + ps.animatedVelocity[i]});
    std::sort(out.begin(), out.end(), [](const Snapshot& a, const Snapshot& b) { return a.lifetime < b.lifetime; });
    return out;
}
} // namespace

class ParticleFastForwardTest : public ParticleModuleTest
{
};

TEST_F(ParticleFastForwardTest, APrewarmedLoopingSystemStartsWithAWholeLifetimeOfParticles)
{
    for (bool procedural : {true, false})
    {
        SCOPED_TRACE(procedural);
        ParticleSystem& system = MakeSystem("prewarmed", Fountain(
                                                             [procedural](ParticleSystem& s)
                                                             {
                                                                 s.GetReadOnlyState().prewarm = true;
                                                                 s.GetReadOnlyState().playOnAwake = true;
                                                                 // Empty of sources, but not closed-form.
                                                                 s.GetExternalForcesModule().SetEnabled(!procedural);
                                                             }));
        EXPECT_EQ(procedural, system.CanSimulateProcedurally());
        const ParticleSystemParticles& ps = system.GetParticles();
        EXPECT_NEAR(10.0, static_cast<double>(ps.GetCount()), 1.0);
        EXPECT_EQ(0.0f, system.GetState().time) << "the cycle starts over";
        EXPECT_TRUE(system.GetState().playing);
        EXPECT_TRUE(system.IsInUpdateList());
        for (size_t i = 0; i < ps.GetCount(); ++i)
        {
            EXPECT_GE(ps.lifetime[i], 0.0f);
            EXPECT_NEAR(1.0f - ps.lifetime[i], ps.position[i].z, 0.03f) << "moved for its age";
        }
        Frame(0.05);
        EXPECT_NEAR(10.0, static_cast<double>(ps.GetCount()), 1.0) << "as many die as are born";
    }
}

TEST_F(ParticleFastForwardTest, SimulateWithoutRestartLeavesTheSystemPausedUntilPlay)
{
    ParticleSystem& system = MakeSystem("paused", Fountain());
    system.Play();
    Frames(5, 0.05);
    const float timeBefore = system.GetState().time;
    system.Simulate(0.5f, false);
    EXPECT_FALSE(system.GetState().playing);
    EXPECT_FALSE(system.GetState().restartOnPlay);
    EXPECT_FALSE(system.IsInUpdateList());
    EXPECT_TRUE(system.IsAlive());
    EXPECT_NEAR(timeBefore + 0.5f, system.GetState().time, 0.021f);
    const size_t count = system.GetParticles().GetCount();
    ASSERT_GT(count, 0u);
    const Vector3f before = system.GetParticles().position[0];
    Frames(5, 0.05);
    EXPECT_EQ(before, system.GetParticles().position[0]) << "nothing moves while paused";
    EXPECT_EQ(count, system.GetParticles().GetCount());
    const float pausedTime = system.GetState().time;
    system.Play();
    EXPECT_EQ(pausedTime, system.GetState().time) << "Play after Simulate does not restart";
    Frame(0.05);
    EXPECT_NE(before, system.GetParticles().position[0]);
}

TEST_F(ParticleFastForwardTest, TheWindowOfARestartIsTheLastLifetimeOfTheRequestedTime)
{
    // Fixed step 0.02 (the time manager's default): T = 10.5 simulates the last second, from cycle time 1.5.
    ParticleSystem& system = MakeSystem("window", Fountain());
    system.Simulate(10.5f, true);
    EXPECT_NEAR(0.5f, system.GetState().time, 1e-3f) << "1.5 + 1 wrapped by the cycle of 2";
    EXPECT_NEAR(10.0, static_cast<double>(system.GetParticles().GetCount()), 1.0);
    EXPECT_FALSE(system.GetState().playing);
    // A second restart starts from nothing again.
    const size_t first = system.GetParticles().GetCount();
    system.Simulate(10.5f, true);
    EXPECT_EQ(first, system.GetParticles().GetCount());

    // An hour ahead: whole cycles are not stepped, and the result is that of the same cycle time.
    ParticleSystem& hour = MakeSystem("hour", Fountain());
    hour.Simulate(3600.5f, true);
    EXPECT_NEAR(0.5f, hour.GetState().time, 1e-2f);
    EXPECT_NEAR(static_cast<double>(system.GetParticles().GetCount()),
                static_cast<double>(hour.GetParticles().GetCount()), 1.0);

    // A non-looping system asked past its end and its particles' lifetimes is left empty, without a message.
    ParticleSystem& once =
        MakeSystem("once", Fountain([](ParticleSystem& s) { s.GetReadOnlyState().looping = false; }));
    once.Simulate(3.5f, true);
    EXPECT_EQ(0u, once.GetParticles().GetCount());
    EXPECT_TRUE(once.GetState().restartOnPlay);
    EXPECT_TRUE(once.GetState().stopEmitting);

    // A start time whose step is lost in float precision fails with the report.
    ParticleSystem& huge =
        MakeSystem("huge", Fountain([](ParticleSystem& s) { s.GetReadOnlyState().lengthInSec = 100000.0f; }));
    huge.Simulate(9.0e7f, true);
    EXPECT_EQ(0u, huge.GetParticles().GetCount());
    EXPECT_TRUE(huge.GetState().stopEmitting);
}

TEST_F(ParticleFastForwardTest, AScriptChangeKeepsTheSystemOutOfProceduralModeUntilItsRestart)
{
    ParticleSystem& system = MakeSystem("scripted", Fountain());
    EXPECT_TRUE(system.CanSimulateProcedurally());
    ScriptingObjectPtr self = GetOrCreateScriptingObject(&system);
    ZorvaEngine::ParticleSystem_Set_Custom_PropStartLifetime(self, 1.0f);
    EXPECT_FALSE(system.CanSimulateProcedurally());
    system.Play();
    EXPECT_TRUE(system.CanSimulateProcedurally()) << "a restart allows it again";
    ZorvaEngine::ParticleSystem_Set_Custom_PropEnableEmission(self, 1);
    EXPECT_FALSE(system.CanSimulateProcedurally());
    // Rate-per-distance emission, clamped velocities and collisions are never closed-form.
    ParticleSystem& other = MakeSystem("other", Fountain());
    other.GetClampVelocityModule().SetEnabled(true);
    EXPECT_FALSE(other.CanSimulateProcedurally());
}

TEST_F(ParticleFastForwardTest, ProceduralPlacementAgreesWithSteppedSimulation)
{
    // The same fountain with velocity, force and rotation curves, fast-forwarded to 7.3 s procedurally and by
    // stepping (an enabled external-forces module without sources keeps it out of closed form). Tolerance:
    // 0.03 units in position, 0.02 s of lifetime, and 0.07 units per second in velocity: a stepped particle's
    // animated velocity is the curve at the start of its last step, up to 0.02 s behind its age, on a curve
    // rising by up to 3 units per second. The stepped emission spreads particles over the step with the same
    // spacing, so both hold the same particles.
    auto curves = [](bool procedural)
    {
        return Fountain(
            [procedural](ParticleSystem& s)
            {
                s.GetInitialModule().startSpeed.scalar = 2.0f;
                s.GetInitialModule().startRotation.scalar = 0.0f;
                VelocityModule& v = s.GetVelocityModule();
                v.SetEnabled(true);
                v.x.SetScalar(0.0f);
                v.z.SetScalar(0.0f);
                v.y.minMaxState = kMMCCurve;
                const Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 2.0f)};
                v.y.maxCurve.AssignKeys(keys, 2);
                v.y.isOptimized = v.y.BuildOptimized();
                ForceModule& f = s.GetForceModule();
                f.SetEnabled(true);
                f.x.SetScalar(1.5f);
                f.y.SetScalar(0.0f);
                f.z.SetScalar(-1.0f);
                s.GetExternalForcesModule().SetEnabled(!procedural);
            });
    };
    ParticleSystem& closed = MakeSystem("closed", curves(true));
    ParticleSystem& stepped = MakeSystem("stepped", curves(false));
    ASSERT_TRUE(closed.CanSimulateProcedurally());
    ASSERT_FALSE(stepped.CanSimulateProcedurally());
    closed.Simulate(7.3f, true);
    stepped.Simulate(7.3f, true);
    EXPECT_EQ(closed.GetState().time, stepped.GetState().time);
    const std::vector<Snapshot> a = ByLifetime(closed.GetParticles());
    const std::vector<Snapshot> b = ByLifetime(stepped.GetParticles());
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GE(a.size(), 8u);
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_NEAR(a[i].lifetime, b[i].lifetime, 0.02f) << i;
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(a[i].position[k], b[i].position[k], 0.03f) << i << " axis " << k;
            EXPECT_NEAR(a[i].velocity[k], b[i].velocity[k], 0.07f) << i << " axis " << k;
        }
    }
}

class ParticleCullingTest : public ParticleModuleTest
{
  protected:
    void AddTestClassRegistrations() override
    {
        ParticleModuleTest::AddTestClassRegistrations();
        AddClassRegistration(Renderer::kClassID, &Renderer::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(ParticleSystemRenderer::kClassID, &ParticleSystemRenderer::RegisterClass, nullptr, nullptr,
                             nullptr);
    }
    void SetUp() override
    {
        ParticleModuleTest::SetUp();
        Renderer::PostInitializeClass();
        MakeRendererScene();
    }
    void TearDown() override
    {
        // The hidden holder of the default render transform is the renderers' own: it goes with them.
        if (Transform* transform = GetDefaultRenderTransform())
            DestroyGameObjectHierarchy(transform->GetGameObject());
        ParticleModuleTest::TearDown();
        DisposeRendererScene();
        Renderer::CleanupClass();
    }

    ParticleSystemRenderer& AddRenderer(ParticleSystem& system)
    {
        auto* renderer = static_cast<ParticleSystemRenderer*>(
            Object::Produce(ParticleSystemRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->Reset();
        system.GetGameObject().AddComponentInternal(renderer);
        ProcessPendingSceneUpdates();
        return *renderer;
    }
};

TEST_F(ParticleCullingTest, AnInvisibleSystemStopsSimulatingAndCatchesUpWhenSeen)
{
    ParticleSystem& system = MakeSystem("culled", Fountain());
    ParticleSystemRenderer& renderer = AddRenderer(system);
    ASSERT_TRUE(renderer.IsInScene());
    system.Play();
    Frames(10, 0.05);
    ASSERT_GT(system.GetParticles().GetCount(), 0u);
    renderer.BecameInvisible();
    EXPECT_TRUE(system.GetState().culled);
    EXPECT_FALSE(system.IsInUpdateList());
    EXPECT_EQ(0u, system.GetParticles().GetCount());
    EXPECT_TRUE(system.GetState().playing) << "it keeps its cycle";
    Frames(30, 0.05);
    EXPECT_EQ(0u, system.GetParticles().GetCount());
    renderer.BecameVisible();
    EXPECT_FALSE(system.GetState().culled);
    EXPECT_TRUE(system.IsInUpdateList());
    EXPECT_NEAR(10.0, static_cast<double>(system.GetParticles().GetCount()), 1.0) << "a lifetime's worth";
    // 0.5 s before and 1.5 s while culled: the cycle of 2 s has come round.
    const float time = system.GetState().time;
    EXPECT_LT(std::min(time, 2.0f - time), 0.03f) << time;
    Frame(0.05);
    EXPECT_NEAR(10.0, static_cast<double>(system.GetParticles().GetCount()), 1.0);

    // Play on a culled system that can be fast-forwarded culls it again instead of listing it.
    renderer.BecameInvisible();
    system.Play();
    EXPECT_FALSE(system.IsInUpdateList());
    EXPECT_TRUE(system.GetState().culled);

    // A stretched renderer is never culled.
    ParticleSystem& stretched = MakeSystem("stretched", Fountain());
    ParticleSystemRenderer& long_ = AddRenderer(stretched);
    long_.SetRenderMode(kParticleRenderStretched);
    stretched.Play();
    Frames(3, 0.05);
    long_.BecameInvisible();
    EXPECT_FALSE(stretched.GetState().culled);
    EXPECT_TRUE(stretched.IsInUpdateList());
}
