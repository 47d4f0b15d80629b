// Sub-emitters on systems running through the player loop with jobs on the worker threads: the birth window,
// death bursts at the dying particle along its velocity, the event cap, shared sub-emitters, local parents
// feeding world-space sub-emitters, the lifetime chain through systems that list each other, and where the
// output goes (queued by threaded updates, the staging store in synchronous fast-forward).

#include "Tests/ParticleSystem/ParticleModuleTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using SystemSetup = std::function<void(ParticleSystem&)>;

// A sub-emitter: emits only what its parents give it, particles that live 10 s at speed 1, no shape.
SystemSetup SubEmitter(std::function<void(ParticleSystem&)> more = {})
{
    // The extra setup is captured by value, because the returned function is called after this one
    // has returned.
    return [more](ParticleSystem& s)
    {
        QuietSystem(s);
        s.GetInitialModule().startSpeed.scalar = 1.0f;
        // The limit lies well above the 2000 events raised by the event cap test, so the 1024
        // particles there are due to the cap on events and not to this one.
        s.GetInitialModule().maxNumParticles = 5000;
        // Calling an empty std::function throws, and the default argument is an empty one.
        if (more)
            more(s);
    };
}

// A single burst at time 0 goes off as soon as an event starts the sub-emitter, so every event
// yields exactly this many particles and counts can be checked as events times burst size. The
// count is stored in 16 bits.
SystemSetup DeathBurst(int count)
{
    return SubEmitter(
        [count](ParticleSystem& s)
        {
            s.GetEmissionModule().GetSettings().burstsInUse = 1;
            s.GetEmissionModule().GetSettings().burstTime[0] = 0.0f;
            s.GetEmissionModule().GetSettings().burstCount[0] = static_cast<uint16_t>(count);
        });
}

// The player loop's hook is a plain function pointer that can capture nothing, so the systems to
// watch and the results pass through these globals. Both pointers must be set before the hook is
// installed.
ParticleSystem* g_Parent = nullptr;
ParticleSystem* g_Sub = nullptr;
struct Recorded
{
    size_t parentCount = 0;
    size_t events = 0;
    size_t subLive = 0;
    size_t subStaging = 0;
} g_Recorded;

// Stands in for the usual begin hook: it runs the real update first, then notes the sizes before
// the later post-update can touch them. The numbers mean something only when the jobs run inline,
// since worker threads could still be writing at this point.
void BeginAndRecord()
{
    ParticleSystem::BeginUpdateAll();
    g_Recorded.parentCount = g_Parent->GetParticles().GetCount();
    g_Recorded.events = g_Parent->GetState().subEmitterEvents.size();
    g_Recorded.subLive = g_Sub->GetParticles().GetCount();
    g_Recorded.subStaging = g_Sub->GetStagingParticles().GetCount();
}

// Enables the module along with filling the slot. A second call with the same parent, kind and
// slot replaces the first entry, so tests with several sub-emitters use different kinds or
// parents.
void Attach(ParticleSystem& parent, int kind, ParticleSystem& sub, int slot = 0)
{
    parent.GetSubModule().SetEnabled(true);
    parent.GetSubModule().subEmitters[kind][slot] = &sub;
}
} // namespace

class ParticleSubEmitterTest : public ParticleModuleTest
{
  protected:
    // A parent emitting on request, particles with the given lifetime moving along +z at speed 2.
    ParticleSystem& Parent(const char* name, float lifetime, bool local = true)
    {
        return MakeSystem(name,
                          [lifetime, local](ParticleSystem& s)
                          {
                              QuietSystem(s);
                              s.GetReadOnlyState().moveWithTransform = local;
                              s.GetInitialModule().startLifetime.scalar = lifetime;
                              s.GetInitialModule().startSpeed.scalar = 2.0f;
                              s.GetInitialModule().maxNumParticles = 5000;
                          });
    }
};

TEST_F(ParticleSubEmitterTest, ABirthSubEmitterEmitsOverItsWindowOfTheParentsLife)
{
    ParticleSystem& sub = MakeSystem("trail", SubEmitter(
                                                  [](ParticleSystem& s)
                                                  {
                                                      // A delay of 0.5 s and a length of 1 s without
                                                      // looping put the emission between ages 0.5 and 1.5
                                                      // of the parent particle. At 20 per second that
                                                      // makes 20 particles in all.
                                                      s.GetReadOnlyState().looping = false;
                                                      s.GetReadOnlyState().lengthInSec = 1.0f;
                                                      s.GetReadOnlyState().startDelay = 0.5f;
                                                      s.GetEmissionModule().GetSettings().rate.scalar = 20.0f;
                                                  }));
    ParticleSystem& parent = Parent("rocket", 3.0f);
    Attach(parent, kSubEmitterBirth, sub);
    Frame(0.05);
    parent.Emit(1);
    std::vector<size_t> counts; // after every 0.05 s of the parent particle's life
    // Entry f is taken at age 0.05 · (f + 1), so counts[8] is age 0.45 and counts[29] is age 1.5.
    // The run ends at 2.5 s, before the parent particle dies at 3 s and long before the
    // sub-emitter's 10 s particles do, so the count cannot fall.
    for (int f = 0; f < 50; ++f)
    {
        Frame(0.05);
        counts.push_back(sub.GetParticles().GetCount());
    }
    EXPECT_EQ(0u, counts[8]) << "age 0.45";
    EXPECT_GT(counts[11], 0u) << "age 0.6";
    // One particle either way is allowed, for the frame in which a fractional emission falls due.
    EXPECT_NEAR(10.0, static_cast<double>(counts[19]), 1.0) << "age 1.0: half of the window";
    EXPECT_NEAR(20.0, static_cast<double>(counts[29]), 1.0) << "age 1.5: the window is over";
    EXPECT_EQ(counts[29], counts[49]) << "nothing after the window";
    EXPECT_TRUE(sub.GetState().isSubEmitter);
    // The sub-emitter's own emission stays stopped; the particles come from its parents' events.
    EXPECT_TRUE(sub.GetState().stopEmitting);
}

TEST_F(ParticleSubEmitterTest, DeathBurstsComeFromTheDyingParticleAlongItsVelocity)
{
    ParticleSystem& sub = MakeSystem("sparks", DeathBurst(10));
    ParticleSystem& parent = Parent("shell", 0.5f);
    Attach(parent, kSubEmitterDeath, sub);
    Frame(0.02);
    parent.Emit(3);
    // 24 frames make 0.48 s, just short of the 0.5 s lifetime. The next three pass it, and the 3
    // deaths with a burst of 10 each give 30 particles.
    Frames(24, 0.02);
    EXPECT_EQ(3u, parent.GetParticles().GetCount());
    EXPECT_EQ(0u, sub.GetParticles().GetCount());
    Frames(3, 0.02);
    EXPECT_EQ(0u, parent.GetParticles().GetCount());
    ASSERT_EQ(30u, sub.GetParticles().GetCount());
    for (size_t i = 0; i < 30; ++i)
    {
        const Vector3f& p = sub.GetParticles().position[i];
        EXPECT_NEAR(0.0f, p.x, 1e-4f);
        // The tolerance covers the frame steps: in 0.02 s the parent moves 0.04, and the new
        // particles move on a little themselves.
        EXPECT_NEAR(1.0f, p.z, 0.1f) << "where the parent died, after 0.5 s at speed 2";
        // The parent's velocity gives the direction only. The speed is the sub-emitter's own start
        // speed of 1, not the parent's 2.
        EXPECT_NEAR(1.0f, sub.GetParticles().velocity[i].z, 1e-5f) << "along the parent's velocity";
    }
    // Nobody called Play on the sub-emitter; the parent's event has started it and put it on the
    // update list, without which its particles would not move or age.
    EXPECT_TRUE(sub.GetState().playing);
    EXPECT_TRUE(sub.IsInUpdateList());
}

TEST_F(ParticleSubEmitterTest, OnlyTheFirst1024EventsOfAFrameEmit)
{
    ParticleSystem& sub = MakeSystem("dust", DeathBurst(1));
    ParticleSystem& parent = Parent("cloud", 0.3f);
    Attach(parent, kSubEmitterDeath, sub);
    Frame(0.02);
    // All particles share the 0.3 s lifetime and so die in the same frame, raising 2000 events at
    // once. With a burst of 1, the particle count equals the number of events that were served.
    parent.Emit(2000);
    Frames(20, 0.02);
    EXPECT_EQ(0u, parent.GetParticles().GetCount());
    EXPECT_EQ(1024u, sub.GetParticles().GetCount());
}

TEST_F(ParticleSubEmitterTest, TwoParentsFeedOneSubEmitterAndALocalParentGivesWorldPositions)
{
    ParticleSystem& sub = MakeSystem("shared", DeathBurst(2));
    // The sub-emitter keeps its particles in world space, so positions from the local parent must
    // be converted when its event is written, while those of the world-space parent are used as
    // they are.
    sub.GetReadOnlyState().moveWithTransform = false;
    ParticleSystem& local = Parent("local", 0.2f, true);
    ParticleSystem& world = Parent("world", 0.2f, false);
    local.GetGameObject().GetTransformPtr()->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    world.GetGameObject().GetTransformPtr()->SetPosition(Vector3f(-10.0f, 0.0f, 0.0f));
    Attach(local, kSubEmitterDeath, sub);
    Attach(world, kSubEmitterDeath, sub);
    Frame(0.02);
    local.Emit(1);
    world.Emit(1);
    Frames(15, 0.02);
    const ParticleSystemParticles& ps = sub.GetParticles();
    ASSERT_EQ(4u, ps.GetCount());
    int nearLocal = 0, nearWorld = 0;
    for (size_t i = 0; i < 4; ++i)
    {
        // Adding the comparison counts the matches. Parent and sub-emitter particles both move
        // along z, so x still tells where the parent stood.
        nearLocal += std::fabs(ps.position[i].x - 10.0f) < 1e-3f;
        nearWorld += std::fabs(ps.position[i].x + 10.0f) < 1e-3f;
    }
    EXPECT_EQ(2, nearLocal) << "the local parent's particle died at its world position";
    EXPECT_EQ(2, nearWorld);
}

TEST_F(ParticleSubEmitterTest, ThreadedUpdatesOnlyQueueEventsInTheParent)
{
    ParticleSystem& sub = MakeSystem("queued", DeathBurst(5));
    ParticleSystem& parent = Parent("queuer", 0.05f);
    Attach(parent, kSubEmitterDeath, sub);
    Frame(0.02);
    parent.Emit(4);
    // Jobs run inline without a scheduler; the loop's particle step records what the update left before the
    // post-update.
    DestroyJobScheduler();
    g_Parent = &parent;
    g_Sub = &sub;
    GetPlayerServices().particleSystemsBeginUpdate = &BeginAndRecord;
    // One 0.1 s step outlives the 0.05 s lifetime, so all four particles die in this single
    // update. The recorded state must show four queued events and an untouched sub-emitter; after
    // the frame, the post-update has turned them into 4 · 5 = 20 particles and emptied the queue.
    Frame(0.1);
    EXPECT_EQ(0u, g_Recorded.parentCount);
    EXPECT_EQ(4u, g_Recorded.events);
    EXPECT_EQ(0u, g_Recorded.subLive);
    EXPECT_EQ(0u, g_Recorded.subStaging);
    EXPECT_EQ(20u, sub.GetParticles().GetCount());
    EXPECT_TRUE(parent.GetState().subEmitterEvents.empty());
    // The scheduler taken away above is put back. The checks before this line do not end the test
    // when they fail, so it is reached either way.
    CreateJobScheduler(3);
}

TEST_F(ParticleSubEmitterTest, TheLifetimeChainCountsEachSystemOnce)
{
    auto lifetime = [](float seconds)
    { return SubEmitter([seconds](ParticleSystem& s) { s.GetInitialModule().startLifetime.scalar = seconds; }); };
    ParticleSystem& a = MakeSystem("a", lifetime(1.0f));
    ParticleSystem& b = MakeSystem("b", lifetime(2.0f));
    ParticleSystem& c = MakeSystem("c", lifetime(4.0f));
    Attach(a, kSubEmitterDeath, a);
    // The argument, the system's own lifetime, counts only when some other system follows it in
    // the chain: with just itself listed the result is 0, and with b and c below it is 1 + 2 + 4 =
    // 7.
    EXPECT_EQ(0.0f, a.SubEmitterLifetimeChain(1.0f)) << "a system listing itself adds nothing";
    Attach(a, kSubEmitterBirth, b);
    Attach(b, kSubEmitterDeath, a);
    Attach(b, kSubEmitterCollision, c);
    // a -> b (2) -> c (4); b's way back to a is not followed.
    EXPECT_FLOAT_EQ(1.0f + 2.0f + 4.0f, a.SubEmitterLifetimeChain(1.0f));
    // Systems feeding each other run without end of frames: each frame is bounded.
    Frame(0.02);
    // Both systems are given particles, and the births and deaths feed back into each other for 20
    // frames. Getting to the end is the check, since an unbounded exchange would not return from a
    // frame.
    a.Emit(3);
    b.Emit(3);
    Frames(20, 0.05);
    SUCCEED();
}

TEST_F(ParticleSubEmitterTest, SynchronousFastForwardWritesOnlyTheStagingStore)
{
    ParticleSystem& sub = MakeSystem("staged", DeathBurst(3));
    ParticleSystem& parent = Parent("forwarded", 0.1f);
    parent.GetEmissionModule().GetSettings().rate.scalar = 20.0f;
    Attach(parent, kSubEmitterDeath, sub);
    // At 20 particles per second and a lifetime of 0.1 s, many die within the simulated second.
    // Their events are handled at once, so no queue is left over and the bursts of 3 wait in the
    // staging store, whose count is thus a multiple of 3.
    parent.Simulate(1.0f, true);
    EXPECT_FALSE(parent.GetState().deferSubEmitters);
    EXPECT_TRUE(parent.GetState().subEmitterEvents.empty());
    EXPECT_EQ(0u, sub.GetParticles().GetCount());
    const size_t staged = sub.GetStagingParticles().GetCount();
    EXPECT_GT(staged, 0u);
    EXPECT_EQ(0u, staged % 3);
    // Being on the update list is what gets the staged particles picked up in the next frame.
    EXPECT_TRUE(sub.IsInUpdateList());
    Frame(0.02); // the sub-emitter's own update takes them in
    EXPECT_EQ(0u, sub.GetStagingParticles().GetCount());
    EXPECT_EQ(staged, sub.GetParticles().GetCount());
}
