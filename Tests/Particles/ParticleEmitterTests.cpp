// Older emitters on game objects run frames through the player loop on a manual clock: the frame guard,
// rate emission with its carried fraction, the reserve cap, one-shot bursts, script emission and the emit
// switch, the capacity limit without an animator, the update list, and the natives.

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Runtime/ScriptInterface/ParticleEmitterBindings.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Tests/Particles/OlderParticleTestSupport.h"

#include <cmath>

namespace
{
using Emitter = EllipsoidParticleEmitter;

// Zero radii remove the random offset, so a particle is born exactly at the emitter's position and
// tests can compare positions directly.
void StillPoint(Emitter& e)
{
    e.m_Ellipsoid = Vector3f(0.0f, 0.0f, 0.0f);
}

// Adds nothing to the shared fixture but a suite name. The tests advance time by hand with Frame,
// so the number of particles to expect is rate times frame time, with the fraction carried over:
// 100 per second for 0.05 seconds gives 5.
class ParticleEmitterTest : public OlderParticleTest
{
};

// The first frame, 0.00005 seconds, is under the limit and skips the whole update, so the info
// keeps its initial values although emission is switched on. The second frame is long enough to
// fill in the info and emit.
TEST_F(ParticleEmitterTest, BelowATenThousandthOfASecondNoEmitterUpdatesNotEvenItsInfo)
{
    GameObject& object = MakeObject("tiny");
    Emitter& emitter = Add<Emitter>(object, [](Emitter& e) { SteadyEmission(e, 100.0f, 1.0f); });
    Add<ParticleAnimator>(object);
    Frame(0.00005);
    EXPECT_EQ(0u, emitter.GetParticleCount());
    EXPECT_FALSE(emitter.GetInfo().isEmitting);
    EXPECT_EQ(0.0f, emitter.GetInfo().maxEnergy);
    Frame(0.05);
    EXPECT_TRUE(emitter.GetInfo().isEmitting);
    EXPECT_TRUE(emitter.GetInfo().hadEmitted);
    EXPECT_EQ(1.0f, emitter.GetInfo().maxEnergy);
    EXPECT_EQ(5u, emitter.GetParticleCount());
}

// Each frame adds 10 / 60, about 0.167, to the accumulator, and roughly every sixth frame it
// reaches 1, emits a particle and keeps the rest. Dropping the fraction would mean that nothing is
// ever emitted at this rate.
TEST_F(ParticleEmitterTest, TenPerSecondAtSixtyFramesGivesAtMostOneAFrameWithTheFractionCarried)
{
    GameObject& object = MakeObject("drip");
    Emitter& emitter = Add<Emitter>(object, [](Emitter& e) { SteadyEmission(e, 10.0f, 100.0f); });
    Add<ParticleAnimator>(object);
    size_t previous = 0;
    int framesWithOne = 0;
    for (int frame = 0; frame < 60; ++frame)
    {
        Frame(1.0 / 60.0);
        const size_t count = emitter.GetParticleCount();
        // Both counts are unsigned, so a drop would wrap to a huge number and fail here too. With
        // an energy of 100 no particle dies during the second.
        ASSERT_LE(count - previous, 1u) << "frame " << frame;
        framesWithOne += count > previous ? 1 : 0;
        previous = count;
        EXPECT_GE(emitter.GetEmissionAccumulator(), 0.0f);
        EXPECT_LT(emitter.GetEmissionAccumulator(), 1.0f);
    }
    // Sixty additions of a rounded sixth may end just short of 10, so the tenth particle may be
    // missing.
    EXPECT_GE(framesWithOne, 9);
    EXPECT_LE(framesWithOne, 10);
}

// Particles age in the animator, so without one none is removed and no room is freed. One particle
// a frame fills the thirty places after about thirty frames, and the remaining frames must add
// nothing.
TEST_F(ParticleEmitterTest, WithoutAnAnimatorParticlesStayAndEmissionStopsAtTheReservedCapacity)
{
    GameObject& object = MakeObject("heap");
    // Reserve: trunc(10 × 3 + 0.99999994) = 30.
    Emitter& emitter = Add<Emitter>(object,
                                    [](Emitter& e)
                                    {
                                        SteadyEmission(e, 10.0f, 3.0f);
                                        StillPoint(e);
                                    });
    Frames(100, 0.1); // ten seconds: 100 particles at the rate
    EXPECT_EQ(30u, emitter.GetParticleCount());
    // The array must stay at its reserve: emission stops at the capacity instead of growing the
    // storage.
    EXPECT_EQ(30u, emitter.GetParticles().capacity());
    for (const Particle& p : emitter.GetParticles())
        EXPECT_GT(p.energy, 3.0f); // nothing ages them
}

// Rate times energy would ask for 120000 places, far above the cap, so both the reserve and the
// rate are cut down.
TEST_F(ParticleEmitterTest, AReserveAboveTheCapIsTheCapAndTheRateIsCappedThere)
{
    GameObject& object = MakeObject("flood");
    Emitter& emitter = Add<Emitter>(object, [](Emitter& e) { SteadyEmission(e, 40000.0f, 3.0f); });
    Add<ParticleAnimator>(object);
    Frame(0.1);
    EXPECT_EQ(kMaxParticlesPerEmitter, emitter.GetParticles().capacity());
    // 16250 per second for a tenth of a second.
    EXPECT_NEAR(1625.0, static_cast<double>(emitter.GetParticleCount()), 1.0);
    Frames(20, 0.1);
    // At about 1625 a frame, twenty-one frames could give some 34000 particles, yet the count
    // stops at the cap. The 2.1 seconds are shorter than the energy of 3, so no particle has died
    // by then.
    EXPECT_EQ(kMaxParticlesPerEmitter, emitter.GetParticleCount());
}

// In one-shot mode the emission value is the size of a burst and not a rate: the first frame gives
// 50 at once, where a rate would give 2 or 3. An empty array triggers the next burst, unless
// autodestruct has already found the emitter finished.
TEST_F(ParticleEmitterTest, OneShotBurstsWheneverTheArrayIsEmptyAndNotAgainOnceAutodestructTriggered)
{
    GameObject& object = MakeObject("burst");
    Emitter& emitter = Add<Emitter>(object,
                                    [](Emitter& e)
                                    {
                                        SteadyEmission(e, 50.0f, 0.25f);
                                        e.GetSettings().m_OneShot = true;
                                    });
    Add<ParticleAnimator>(object);
    Frame(0.05);
    EXPECT_EQ(50u, emitter.GetParticleCount());        // trunc(50 + 0.5)
    EXPECT_EQ(50u, emitter.GetParticles().capacity()); // trunc(50 + 0.5)
    // Four frames make 0.2 seconds, less than the energy of 0.25, so the first burst is still
    // alive and no second one may be added.
    Frames(3, 0.05);
    EXPECT_EQ(50u, emitter.GetParticleCount());
    Frames(3, 0.05); // the burst dies; the next frame finds the array empty and bursts again
    Frames(2, 0.05);
    EXPECT_EQ(50u, emitter.GetParticleCount());

    GameObject& once = MakeObject("once");
    const int onceID = once.GetInstanceID();
    Emitter& oneOff = Add<Emitter>(once,
                                   [](Emitter& e)
                                   {
                                       SteadyEmission(e, 50.0f, 0.25f);
                                       e.GetSettings().m_OneShot = true;
                                   });
    Add<ParticleAnimator>(once, [](ParticleAnimator& a) { a.SetAutodestruct(true); });
    Frame(0.05);
    EXPECT_EQ(50u, oneOff.GetParticleCount());
    int frames = 0;
    // The ID is checked because oneOff dangles once its object is destroyed. The limit of twenty
    // frames ends the loop if the destruction never comes.
    while (Object::FindLiveObject(onceID) != nullptr && frames < 20)
    {
        EXPECT_LE(oneOff.GetParticleCount(), 50u);
        // Taken before the frame, because a burst happens in the frame that starts with an empty
        // array.
        const bool wasEmpty = oneOff.GetParticleCount() == 0;
        Frame(0.05);
        ++frames;
        // The object may live on for a moment after its last particle, since destruction is
        // scheduled and carried out later. In that gap the emitter must stay empty, and its count
        // may be read only while the object still exists.
        if (wasEmpty && Object::FindLiveObject(onceID) != nullptr)
        {
            EXPECT_EQ(0u, oneOff.GetParticleCount()) << "a second burst";
        }
    }
    EXPECT_EQ(nullptr, Object::FindLiveObject(onceID));
    // The burst lasts about five frames, and finding it finished and destroying the object takes a
    // few more.
    EXPECT_LT(frames, 10);
}

// The emitter moves at 10 units per second with a velocity scale of 1, so inherited movement would
// show in the particles' velocity. Particles from a script call must start at rest, at the last
// position (3, 0, 0).
TEST_F(ParticleEmitterTest, ScriptEmitInheritsNoEmitterVelocityWorksWithEmitOffAndIgnoresCountsBelowOne)
{
    GameObject& object = MakeObject("thrown");
    Emitter& emitter = Add<Emitter>(object,
                                    [](Emitter& e)
                                    {
                                        StillPoint(e);
                                        e.GetSettings().m_Emit = false;
                                        e.GetSettings().emitterVelocityScale = 1.0f;
                                    });
    ScriptingObjectPtr self = Wrapper(emitter);
    ASSERT_NE(nullptr, self);
    Transform& transform = *object.GetTransformPtr();
    // One unit per frame of 0.1 seconds, so the emitter is clearly in motion when the script
    // emits.
    for (int i = 1; i <= 3; ++i)
    {
        transform.SetPosition(Vector3f(static_cast<float>(i), 0.0f, 0.0f));
        Frame(0.1);
    }
    ZorvaEngine::ParticleEmitter_CUSTOM_Emit2(self, 0);
    // A negative count must be refused before it is used as a size, where it would turn into a
    // huge unsigned number.
    ZorvaEngine::ParticleEmitter_CUSTOM_Emit2(self, -5);
    EXPECT_EQ(0, ZorvaEngine::ParticleEmitter_Get_Custom_PropParticleCount(self));
    ZorvaEngine::ParticleEmitter_CUSTOM_Emit2(self, 3);
    ASSERT_EQ(3, ZorvaEngine::ParticleEmitter_Get_Custom_PropParticleCount(self));
    for (const Particle& p : emitter.GetParticles())
    {
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), p.velocity);
        EXPECT_EQ(Vector3f(3.0f, 0.0f, 0.0f), p.position);
    }
    ZorvaEngine::ParticleEmitter_CUSTOM_INTERNAL_CALL_ClearParticles(self);
    EXPECT_EQ(0, ZorvaEngine::ParticleEmitter_Get_Custom_PropParticleCount(self));
}

// The object jumps from 0 to 10 while emission is off. Switching it on must begin a new path at
// the current position, or the first particles would be spread between 0 and 10.
TEST_F(ParticleEmitterTest, EmitOnAfterMovingStartsTheNewParticlesAtTheCurrentPosition)
{
    GameObject& object = MakeObject("switched");
    Emitter& emitter = Add<Emitter>(object,
                                    [](Emitter& e)
                                    {
                                        StillPoint(e);
                                        SteadyEmission(e, 100.0f, 10.0f);
                                    });
    ScriptingObjectPtr self = Wrapper(emitter);
    Frame(0.1);
    ZorvaEngine::ParticleEmitter_Set_Custom_PropEmit(self, 0);
    EXPECT_FALSE(ZorvaEngine::ParticleEmitter_Get_Custom_PropEmit(self));
    // Removes the particles born at 0 in the first frame, so the loop below sees new ones alone.
    ZorvaEngine::ParticleEmitter_CUSTOM_INTERNAL_CALL_ClearParticles(self);
    object.GetTransformPtr()->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    Frame(0.1);
    ZorvaEngine::ParticleEmitter_Set_Custom_PropEmit(self, 2); // any non-zero value is true
    EXPECT_TRUE(ZorvaEngine::ParticleEmitter_Get_Custom_PropEmit(self));
    Frame(0.1);
    ASSERT_GT(emitter.GetParticleCount(), 0u);
    for (const Particle& p : emitter.GetParticles())
        EXPECT_NEAR(10.0f, p.position.x, 1e-4f);

    // Without the switch the emitter's path of the frame is spread over: from 10 to 12.
    object.GetTransformPtr()->SetPosition(Vector3f(12.0f, 0.0f, 0.0f));
    // Cleared again so that the lowest position comes from this frame's path from 10 to 12 and not
    // from the particles at 10.
    emitter.ClearParticles();
    Frame(0.1);
    float lowest = 100.0f;
    for (const Particle& p : emitter.GetParticles())
        lowest = std::min(lowest, p.position.x);
    // About ten particles spread along the path must put at least one below its middle at 11. If
    // none were emitted, the starting value of 100 would fail the check as well.
    EXPECT_LT(lowest, 11.0f);
}

// Positions are relative to the object here, so moving it from 5 to 9 must not show. The current
// and previous emitter positions are both zero, which gives the frame's path no length to spread
// particles over. The world velocity still arrives unchanged, as the object is not rotated.
TEST_F(ParticleEmitterTest, ALocalSpaceEmitterKeepsItsPositionsAtTheOrigin)
{
    GameObject& object = MakeObject("local");
    object.GetTransformPtr()->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    Emitter& emitter = Add<Emitter>(object,
                                    [](Emitter& e)
                                    {
                                        StillPoint(e);
                                        SteadyEmission(e, 20.0f, 10.0f);
                                        e.GetSettings().useWorldSpace = false;
                                        e.GetSettings().worldVelocity = Vector3f(0.0f, 1.0f, 0.0f);
                                    });
    Frame(0.1);
    object.GetTransformPtr()->SetPosition(Vector3f(9.0f, 0.0f, 0.0f));
    Frame(0.1);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), emitter.GetEmitterPosition());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), emitter.GetPreviousEmitterPosition());
    ASSERT_GT(emitter.GetParticleCount(), 0u);
    EXPECT_EQ(0.0f, emitter.GetParticles()[0].position.x);
    EXPECT_EQ(1.0f, emitter.GetParticles()[0].velocity.y);
}

TEST_F(ParticleEmitterTest, TheEmitterIsListedExactlyWhileItsGameObjectIsActive)
{
    GameObject& object = MakeObject("listed");
    Emitter& emitter = Add<Emitter>(object, [](Emitter& e) { SteadyEmission(e, 100.0f, 10.0f); });
    // Taken after the emitter was added, so it includes this one. Comparing with before - 1 works
    // however many other emitters are listed.
    const int before = ParticleEmitter::GetUpdateListSize();
    EXPECT_TRUE(emitter.IsInUpdateList());
    Frame(0.1);
    const size_t count = emitter.GetParticleCount();
    ASSERT_GT(count, 0u);
    object.SetActive(false);
    EXPECT_FALSE(emitter.IsInUpdateList());
    // Leaving the list also resets the record of past emission.
    EXPECT_FALSE(emitter.GetInfo().hadEmitted);
    EXPECT_EQ(before - 1, ParticleEmitter::GetUpdateListSize());
    Frame(0.1);
    EXPECT_EQ(count, emitter.GetParticleCount()); // kept, not updated
    object.SetActive(true);
    EXPECT_TRUE(emitter.IsInUpdateList());
    // The object is active and listed again at this point, so its destruction must unlist it.
    // Afterwards object and emitter dangle, and the test asks the static list size alone.
    DestroyGameObjectHierarchy(object);
    EXPECT_EQ(before - 1, ParticleEmitter::GetUpdateListSize());
}

TEST_F(ParticleEmitterTest, NativesAreRegisteredAndADestroyedEmitterRaisesTheNullReferenceError)
{
    struct Entry
    {
        const char* name;
        void* function;
    };
    // The functions have different signatures; casting them to void* lets one table compare them
    // with what the lookup by name returns.
    for (const Entry& e : {Entry{"ZorvaEngine.ParticleEmitter::get_emit",
                                 reinterpret_cast<void*>(&ZorvaEngine::ParticleEmitter_Get_Custom_PropEmit)},
                           Entry{"ZorvaEngine.ParticleEmitter::Emit2",
                                 reinterpret_cast<void*>(&ZorvaEngine::ParticleEmitter_CUSTOM_Emit2)},
                           Entry{"ZorvaEngine.ParticleEmitter::get_maxEmission",
                                 reinterpret_cast<void*>(&ZorvaEngine::ParticleEmitter_Get_Custom_PropMaxEmission)},
                           Entry{"ZorvaEngine.ParticleAnimator::set_autodestruct",
                                 reinterpret_cast<void*>(&ZorvaEngine::ParticleAnimator_Set_Custom_PropAutodestruct)}})
        EXPECT_EQ(e.function, reinterpret_cast<void*>(scripthost::LookupInternalCall(e.name))) << e.name;

    GameObject& object = MakeObject("gone");
    Emitter& emitter = Add<Emitter>(object,
                                    [](Emitter& e)
                                    {
                                        // Two different values, so a getter that returned the
                                        // wrong end of the range would be noticed.
                                        e.GetSettings().minEmission = 7.0f;
                                        e.GetSettings().maxEmission = 9.0f;
                                    });
    ScriptingObjectPtr self = Wrapper(emitter);
    ASSERT_NE(nullptr, self);
    EXPECT_EQ(&scripthost::ClassOf<ZorvaEngine::ParticleEmitter>(), GetScriptingObjectClass(self));
    EXPECT_EQ(7.0f, ZorvaEngine::ParticleEmitter_Get_Custom_PropMinEmission(self));
    EXPECT_EQ(9.0f, ZorvaEngine::ParticleEmitter_Get_Custom_PropMaxEmission(self));
    // Destroys the native component while the script object stays, so self now refers to an
    // emitter that is gone. The next native call must raise the script error instead of using the
    // dead pointer.
    DestroyObjectImmediate(&emitter);
    try
    {
        ZorvaEngine::ParticleEmitter_Get_Custom_PropParticleCount(self);
        // Reached only if the call returns normally; without it a missing exception would pass
        // unnoticed.
        ADD_FAILURE() << "nothing raised";
    }
    catch (const scripthost::ScriptExceptionThrow& thrown)
    {
        EXPECT_EQ("System.NullReferenceException", thrown.exception->GetClass()->GetFullName());
    }
}
} // namespace
