// The animator through its emitter's frames: damping and growth per second, removal of dead particles, the
// colour ramp, the box and the maximum size, stopSimulation, and autodestruct with its natives.

#include "Runtime/ScriptInterface/ParticleEmitterBindings.h"
#include "Tests/Particles/OlderParticleTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
// Drives animators through whole player-loop frames, or calls AnimateParticles directly on a
// hand-built array where single energies matter. The shared helper puts an emitter and an animator
// on one game object with emission off by default, so a test decides when particles are born with
// Emit and then steps frames over them. The animator changes the emitter's own particles, so
// results are read back from the emitter's array and info. The autodestruct tests use the same
// pair but look at the object's lifetime and the animator's state.
class ParticleAnimatorTest : public OlderParticleTest
{
  protected:
    // A still point emitter with emission off (particles come from Emit) and an animator.
    EllipsoidParticleEmitter& MakePair(const char* name, const std::function<void(ParticleAnimator&)>& configure = {},
                                       const std::function<void(EllipsoidParticleEmitter&)>& emitterSetup = {})
    {
        GameObject& object = MakeObject(name);
        auto& emitter = Add<EllipsoidParticleEmitter>(object,
                                                      [&](EllipsoidParticleEmitter& e)
                                                      {
                                                          e.m_Ellipsoid = Vector3f(0.0f, 0.0f, 0.0f);
                                                          e.GetSettings().m_Emit = false;
                                                          // Rate 10 and energy 100: the long life keeps
                                                          // particles alive through tests that run for about a
                                                          // second.
                                                          SteadyEmission(e, 10.0f, 100.0f);
                                                          // Runs last so that a test can override the defaults
                                                          // above, as the "fizzle" emitter does when it turns
                                                          // emission back on with a rate of 0.
                                                          if (emitterSetup)
                                                              emitterSetup(e);
                                                      });
        Add<ParticleAnimator>(object, configure);
        return emitter;
    }
};

// Damping is a factor per second, so the sixty per-frame factors must multiply to 0.5 and turn 2
// into 1. Applied in full at every frame, it would leave 2 × 0.5^60, practically nothing.
TEST_F(ParticleAnimatorTest, DampingOfAHalfHalvesTheVelocityOverOneSecondAtSixtyFrames)
{
    auto& emitter = MakePair(
        "damped", [](ParticleAnimator& a) { a.GetSettings().damping = 0.5f; },
        [](EllipsoidParticleEmitter& e) { e.GetSettings().localVelocity = Vector3f(2.0f, 0.0f, 0.0f); });
    Frame(1.0 / 60.0);
    // Emitted after the first frame, so exactly sixty frames act on the particle.
    emitter.Emit(1);
    Frames(60, 1.0 / 60.0);
    ASSERT_EQ(1u, emitter.GetParticleCount());
    EXPECT_NEAR(1.0f, emitter.GetParticles()[0].velocity.x, 1e-4f);
}

// Growth works as a factor of 1 + sizeGrow per second: -0.5 turns 0.8 into 0.4 after thirty frames
// of a thirtieth.
TEST_F(ParticleAnimatorTest, AShrinkingGrowthHalvesSizesPerSecondWhileTheMaximumSizeStays)
{
    auto& emitter = MakePair(
        "shrinking", [](ParticleAnimator& a) { a.GetSettings().sizeGrow = -0.5f; },
        [](EllipsoidParticleEmitter& e) { e.GetSettings().minSize = e.GetSettings().maxSize = 0.8f; });
    emitter.Emit(1);
    Frames(30, 1.0 / 30.0);
    ASSERT_EQ(1u, emitter.GetParticleCount());
    EXPECT_NEAR(0.4f, emitter.GetParticles()[0].size, 1e-5f);
    // The reported maximum covers the whole life. A shrinking particle is largest at birth, so the
    // bound stays 0.8 although the particle is now 0.4.
    EXPECT_EQ(0.8f, emitter.GetInfo().maxParticleSize);

    auto& growing = MakePair(
        "growing", [](ParticleAnimator& a) { a.GetSettings().sizeGrow = 1.0f; },
        [](EllipsoidParticleEmitter& e)
        {
            e.GetSettings().minSize = e.GetSettings().maxSize = 0.5f;
            // Replaces the helper's energy of 100, which is the exponent of the bound: 0.5 × 2^2 =
            // 2 here, against 0.5 × 2^100 without this line.
            SteadyEmission(e, 10.0f, 2.0f);
        });
    growing.Emit(1);
    Frame(0.1);
    EXPECT_FLOAT_EQ(0.5f * 4.0f, growing.GetInfo().maxParticleSize); // (1 + 1)^maxEnergy
}

// After the step of 0.1 the energies are 0.9, NaN, 0, 1.9 and -0.1, and the two positive ones
// stay. NaN compares false with everything, so a plain "energy <= 0" test would keep it.
TEST_F(ParticleAnimatorTest, EnergyOfZeroOrNaNRemovesTheParticleWithoutKeepingOrder)
{
    GameObject& object = MakeObject("ages");
    auto& animator = Add<ParticleAnimator>(object);
    ParticleRecordArray particles(kMemParticles);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float energy : {1.0f, nan, 0.1f, 2.0f, 0.0f})
    {
        Particle p;
        p.energy = energy;
        p.startEnergy = 2.0f;
        // The starting energy doubles as the x position, so the box below tells which particles
        // were counted. A removed one at 0.1 or 0 would pull the minimum below 1.
        p.position = Vector3f(energy, 0.0f, 0.0f);
        particles.push_back(p);
    }
    ParticleEmitterInfo info;
    animator.AnimateParticles(particles, info, 0.1f);
    ASSERT_EQ(2u, particles.size());
    EXPECT_FLOAT_EQ(0.9f, particles[0].energy);
    EXPECT_FLOAT_EQ(1.9f, particles[1].energy); // the last one moved into the gap
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), info.aabbMin);
    EXPECT_EQ(Vector3f(2.0f, 0.0f, 0.0f), info.aabbMax);
}

// The five keys bound four segments, and the position on the ramp is (1 - energy / startEnergy) ×
// 4. Energy 3 of 4 gives 1, key 1, red 40. Energy 0.5 gives 3.5, halfway between 120 and 160, so
// 140.
TEST_F(ParticleAnimatorTest, TheColourRampRunsFromTheFirstKeyAtBirthToTheLastAtDeath)
{
    GameObject& object = MakeObject("ramp");
    auto& animator = Add<ParticleAnimator>(object,
                                           [](ParticleAnimator& a)
                                           {
                                               for (int i = 0; i < 5; ++i)
                                                   a.GetSettings().colorAnimation[i] =
                                                       ColorRGBA32(static_cast<uint8_t>(40 * i), 200, 0, 255);
                                           });
    struct Case
    {
        float energyAfter; // of a start energy of 4
        ColorRGBA32 expected;
    };
    // The last case has more energy than it started with, which makes the age negative; the colour
    // must stay at the first key.
    for (const Case& c : {Case{3.0f, ColorRGBA32(40, 200, 0, 255)}, Case{2.0f, ColorRGBA32(80, 200, 0, 255)},
                          Case{1.0f, ColorRGBA32(120, 200, 0, 255)}, Case{0.5f, ColorRGBA32(140, 200, 0, 255)},
                          Case{4.001f, ColorRGBA32(0, 200, 0, 255)}})
    {
        ParticleRecordArray particles(kMemParticles);
        Particle p;
        // The step is added beforehand because the colour follows the energy left after ageing.
        // For the 0.5 case, the energy before the step would give 120, not 140.
        p.energy = c.energyAfter + 0.5f;
        p.startEnergy = 4.0f;
        particles.push_back(p);
        ParticleEmitterInfo info;
        animator.AnimateParticles(particles, info, 0.5f);
        ASSERT_EQ(1u, particles.size());
        EXPECT_EQ(c.expected, particles[0].color) << c.energyAfter;
    }
    // A start energy of 0 counts as birth.
    ParticleRecordArray particles(kMemParticles);
    Particle p;
    p.energy = 1.0f;
    particles.push_back(p);
    ParticleEmitterInfo info;
    animator.AnimateParticles(particles, info, 0.5f);
    // Dividing by the start energy of 0 would give no usable age, so the first key is expected.
    EXPECT_EQ(ColorRGBA32(0, 200, 0, 255), particles[0].color);
}

TEST_F(ParticleAnimatorTest, StopSimulationFreezesAgesPositionsAndTheBox)
{
    auto& emitter = MakePair(
        "frozen", [](ParticleAnimator& a) { a.GetSettings().stopSimulation = true; },
        [](EllipsoidParticleEmitter& e) { e.GetSettings().localVelocity = Vector3f(1.0f, 0.0f, 0.0f); });
    emitter.Emit(2);
    // A copy, because the array element itself would change along with the simulation and the
    // comparison would prove nothing.
    const Particle before = emitter.GetParticles()[0];
    const Vector3f boxMax = emitter.GetInfo().aabbMax;
    // Half a second at speed 1 would move the particles by 0.5 and take 0.5 off their energy if
    // the animator ran.
    Frames(5, 0.1);
    EXPECT_EQ(before.energy, emitter.GetParticles()[0].energy);
    EXPECT_EQ(before.position, emitter.GetParticles()[0].position);
    EXPECT_EQ(boxMax, emitter.GetInfo().aabbMax);
}

TEST_F(ParticleAnimatorTest, AutodestructAfterEmissionRanAndStoppedBeforeAnyParticleDestroysAtTheNextUpdate)
{
    auto& emitter = MakePair(
        "fizzle", [](ParticleAnimator& a) { a.SetAutodestruct(true); },
        [](EllipsoidParticleEmitter& e)
        {
            e.GetSettings().m_Emit = true;
            // With a rate of 0 no particle is ever born, so the destruction has to rest on
            // emission having run and stopped, not on particles having been seen.
            SteadyEmission(e, 0.0f, 1.0f);
        });
    GameObject& object = emitter.GetGameObject();
    // The ID outlives the object. After the last frame the references to the object and its
    // emitter dangle, so the test looks up the ID instead.
    const int id = object.GetInstanceID();
    Frames(3, 0.1);
    EXPECT_NE(nullptr, Object::FindLiveObject(id)); // still emitting
    emitter.SetEmit(false);
    Frame(0.1); // the update finds it finished and schedules the destruction
    EXPECT_NE(nullptr, Object::FindLiveObject(id));
    Frame(0.1);
    EXPECT_EQ(nullptr, Object::FindLiveObject(id));
}

TEST_F(ParticleAnimatorTest, AutodestructNativesArmAndRearm)
{
    auto& emitter = MakePair("armed");
    auto& animator = *static_cast<ParticleAnimator*>(emitter.GetGameObject().FindComponentDerivedFrom(12));
    ScriptingObjectPtr self = Wrapper(animator);
    ASSERT_NE(nullptr, self);
    EXPECT_FALSE(ZorvaEngine::ParticleAnimator_Get_Custom_PropAutodestruct(self));
    ZorvaEngine::ParticleAnimator_Set_Custom_PropAutodestruct(self, 3);
    EXPECT_TRUE(ZorvaEngine::ParticleAnimator_Get_Custom_PropAutodestruct(self));
    EXPECT_EQ(ParticleAnimator::kAutodestructArmed, animator.GetAutodestructState());
    emitter.Emit(1);
    Frame(0.1);
    EXPECT_EQ(ParticleAnimator::kAutodestructSawParticles, animator.GetAutodestructState());
    // Setting the flag again while a particle is alive goes back to the armed state and forgets
    // that particles were seen.
    ZorvaEngine::ParticleAnimator_Set_Custom_PropAutodestruct(self, 1);
    EXPECT_EQ(ParticleAnimator::kAutodestructArmed, animator.GetAutodestructState());
    ZorvaEngine::ParticleAnimator_Set_Custom_PropAutodestruct(self, 0);
    EXPECT_EQ(ParticleAnimator::kAutodestructOff, animator.GetAutodestructState());
}
} // namespace
