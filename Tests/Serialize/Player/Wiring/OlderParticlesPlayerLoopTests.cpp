// The older particle system in a started player: the start wires the emitters' step and binds their
// natives, and ellipsoid and mesh emitters with animators, run through the real player loop on a manual
// clock after a real level load, give the same particles after the next level load (the emitters' four
// generators are reseeded at every load). A trail follows its object through the player's frames, its
// update run by the render manager's pre-render step as the start wired it.

#include "Platform/Clock/ManualClock.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/TrailRenderer.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Tests/Serialize/Player/Wiring/StartedPlayerOnDataTest.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class OlderParticlesPlayerLoopTest : public StartedPlayerOnDataTest
{
  protected:
    void SetUp() override { StartPlayer("zorva-older-particles"); }

    void Frame(double seconds)
    {
        m_Clock.Advance(seconds);
        ASSERT_TRUE(PlayerLoop());
    }

    void LoadLevelOne()
    {
        core::string levelPath, sharedAssetsPath;
        int levelIndex = -1;
        ASSERT_TRUE(ResolveLevelFiles("", 1, levelPath, sharedAssetsPath, levelIndex));
        ReleaseAsyncOperation(LoadLevel(levelPath, sharedAssetsPath, levelIndex, kLoadLevelReplace, true));
        GetBackgroundLoadQueue().WaitUntilIdle();
        ASSERT_EQ(GetLoadedLevelIndex(), 1);
    }

    // A moving ellipsoid emitter and a mesh emitter over a quad strip, each with an animator, for 40 frames;
    // every particle field of every frame.
    std::vector<float> RunEffects()
    {
        std::vector<float> values;
        // A whole game time to start from (and a frame to settle on it), then steps of powers of two on a clock
        // at a whole time: every sum is exact, so both runs see the same deltas.
        TimeManager& time = GetTimeManager();
        time.SetTime(std::floor(time.GetCurTime()) + 1024.0);
        Frame(1.0 / 16.0);
        GameObject* sparks = CreateGameObject("sparks", "Transform", nullptr);
        auto* ellipsoid =
            static_cast<EllipsoidParticleEmitter*>(AddComponent(*sparks, EllipsoidParticleEmitter::kClassID));
        auto* sparksAnimator = static_cast<ParticleAnimator*>(AddComponent(*sparks, ParticleAnimator::kClassID));
        GameObject* dust = CreateGameObject("dust", "Transform", nullptr);
        auto* meshEmitter = static_cast<MeshParticleEmitter*>(AddComponent(*dust, MeshParticleEmitter::kClassID));
        auto* dustAnimator = static_cast<ParticleAnimator*>(AddComponent(*dust, ParticleAnimator::kClassID));
        if (ellipsoid == nullptr || sparksAnimator == nullptr || meshEmitter == nullptr || dustAnimator == nullptr)
        {
            ADD_FAILURE() << "the older particle components are not registered";
            return values;
        }
        ParticleEmitterSettings& s = ellipsoid->GetSettings();
        s.minEmission = 40.0f;
        s.maxEmission = 80.0f;
        s.minEnergy = 0.2f;
        s.maxEnergy = 0.6f;
        s.rndVelocity = Vector3f(1.0f, 2.0f, 0.5f);
        s.rndRotation = true;
        s.rndAngularVelocity = 90.0f;
        s.tangentVelocity = Vector3f(0.5f, 0.25f, 1.0f);
        sparksAnimator->GetSettings().rndForce = Vector3f(3.0f, 3.0f, 3.0f);
        sparksAnimator->GetSettings().damping = 0.8f;
        sparksAnimator->GetSettings().sizeGrow = 0.5f;

        auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->AwakeAfterLoad(4);
        const Vector3f vertices[4] = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}};
        const Vector3f normals[4] = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};
        const uint32_t strip[4] = {0, 1, 2, 3};
        mesh->SetVertices(vertices, 4);
        mesh->SetNormals(normals, 4);
        mesh->SetSubMeshCount(1);
        EXPECT_TRUE(mesh->SetIndices(strip, 4, 0, kMeshTopologyTriangleStrip, 0));
        meshEmitter->SetMesh(PPtr<Mesh>(mesh));
        meshEmitter->m_InterpolateTriangles = true;
        meshEmitter->m_MinNormalVelocity = 0.5f;
        meshEmitter->m_MaxNormalVelocity = 2.0f;
        meshEmitter->GetSettings().minEnergy = 0.3f;
        meshEmitter->GetSettings().maxEnergy = 0.5f;
        meshEmitter->GetSettings().minEmission = meshEmitter->GetSettings().maxEmission = 30.0f;
        dustAnimator->GetSettings().force = Vector3f(0.0f, -1.0f, 0.0f);

        for (int frame = 0; frame < 40; ++frame)
        {
            sparks->GetTransformPtr()->SetPosition(Vector3f(0.05f * static_cast<float>(frame), 0.0f, 0.0f));
            Frame(frame % 4 == 0 ? 1.0 / 16.0 : 1.0 / 64.0);
            if (frame > 0) // the first frame after a level load advances the start step
            {
                EXPECT_EQ(static_cast<float>(frame % 4 == 0 ? 1.0 / 16.0 : 1.0 / 64.0),
                          GetTimeManager().GetDeltaTime());
            }
            for (const ParticleEmitter* emitter :
                 {static_cast<ParticleEmitter*>(ellipsoid), static_cast<ParticleEmitter*>(meshEmitter)})
            {
                values.push_back(static_cast<float>(emitter->GetParticleCount()));
                for (const Particle& p : emitter->GetParticles())
                    values.insert(values.end(),
                                  {p.position.x, p.position.y, p.position.z, p.velocity.x, p.velocity.y, p.velocity.z,
                                   p.size, p.rotation, p.angularVelocity, p.energy, static_cast<float>(p.color.a)});
            }
        }
        return values;
    }

    ManualClock m_Clock{128.0};
    ScopedClockSource m_ClockScope{m_Clock};
};

TEST_F(OlderParticlesPlayerLoopTest, TheStartWiresTheEmittersStepAndBindsTheirNatives)
{
    EXPECT_TRUE(IsSeamFilledByProduction("PlayerServices.particleEmittersUpdate"));
    EXPECT_EQ(&ParticleEmitter::UpdateAll, GetPlayerServices().particleEmittersUpdate);
    for (const char* name :
         {"ZorvaEngine.ParticleEmitter::get_emit", "ZorvaEngine.ParticleEmitter::set_emit",
          "ZorvaEngine.ParticleEmitter::get_minEmission", "ZorvaEngine.ParticleEmitter::get_maxEmission",
          "ZorvaEngine.ParticleEmitter::get_particleCount", "ZorvaEngine.ParticleEmitter::INTERNAL_CALL_ClearParticles",
          "ZorvaEngine.ParticleEmitter::Emit2", "ZorvaEngine.ParticleAnimator::get_autodestruct",
          "ZorvaEngine.ParticleAnimator::set_autodestruct"})
    {
        EXPECT_NE(nullptr, scripthost::LookupInternalCall(name)) << name;
        EXPECT_FALSE(scripthost::IsStandInInternalCall(name)) << name;
    }
}

TEST_F(OlderParticlesPlayerLoopTest, ATrailFollowsItsObjectAndItsPointsLeaveAfterTheirTime)
{
    EXPECT_TRUE(IsSeamFilledByProduction("PlayerServices.renderPreRenderStep"));
    EXPECT_TRUE(IsSeamFilledByProduction("RenderManagerSceneSteps.processPendingSceneUpdates"));
    GameObject* comet = CreateGameObject("comet", "Transform", nullptr);
    auto* trail = static_cast<TrailRenderer*>(AddComponent(*comet, TrailRenderer::kClassID));
    ASSERT_NE(nullptr, trail);
    trail->SetTime(0.5f);
    Frame(1.0 / 16.0);
    for (int i = 1; i <= 4; ++i)
    {
        comet->GetTransformPtr()->SetPosition(Vector3f(static_cast<float>(i), 0.0f, 0.0f));
        Frame(1.0 / 16.0);
    }
    ASSERT_EQ(5u, trail->GetPoints().size());
    EXPECT_EQ(Vector3f(4.0f, 0.0f, 0.0f), trail->GetPoints().front().position);
    EXPECT_TRUE(trail->HasTrailed());
    // At rest the trail shortens to nothing within its time.
    for (int i = 0; i < 10; ++i)
        Frame(1.0 / 16.0);
    EXPECT_TRUE(trail->GetPoints().empty());
}

TEST_F(OlderParticlesPlayerLoopTest, EmittersWithAnimatorsGiveEqualParticlesAfterEachLevelLoad)
{
    LoadLevelOne();
    const std::vector<float> first = RunEffects();
    LoadLevelOne();
    const std::vector<float> second = RunEffects();
    EXPECT_GT(first.size(), 2000u);
    EXPECT_TRUE(first == second);
    // Without the reseed the generators would go on from where the first run left them.
    const std::vector<float> third = RunEffects();
    EXPECT_FALSE(first == third);
}
} // namespace
