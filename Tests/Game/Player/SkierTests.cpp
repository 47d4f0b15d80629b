// The skier on a flat slope through the real fixed steps: the landing fade of ground stick and drag, a held
// input, air jumps, landing sounds, the spin limit by velocity, consumed presses, interrupted charges, the
// height curves without a slope world, and handing every skier back to the pool.

#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Tests/Game/Player/SkierTestSupport.h"

#include <cmath>

namespace
{
// Spawns pooled skiers over flat ground, drives them with real fixed steps and reads the motor's
// and skier's state back. SpawnSkier builds a prefab through the configure callback, so those
// settings are in place before the copy exists, and writes gravity to the copy's motor afterwards.
// A typical test then steps until the motor is grounded, changes the input and runs one more frame
// to see that step's effect. Listeners go on static events shared by all skiers, so each test that
// adds one removes its token before its locals go out of scope.
class SkierTest : public SkierPlayerTest
{
  protected:
    // A spawned skiing form with the skier configured; the motor falls with the gravity given.
    PlayerSkier* SpawnSkier(Vector3 at, float gravity, const std::function<void(Skier&)>& configure = {})
    {
        PlayerSkier* prefab = NewSkierForm("Skier",
                                           [&](PlayerSkier&, Skier& skier, CircleCollider&)
                                           {
                                               if (configure)
                                                   configure(skier);
                                           });
        PlayerSkier* player = SpawnForm(prefab, at);
        EXPECT_NE(player, nullptr);
        if (player != nullptr)
            player->motor->gravity = gravity;
        return player;
    }
    bool UntilGrounded(PlayerSkier* player)
    {
        return StepUntil([&] { return player->motor->IsGrounded(); }, 5.0f);
    }
    static float Roll(Player* player) { return player->get_transform()->get_eulerAngles().z; }
};
} // namespace

TEST_F(SkierTest, AfterLandingGroundStickAndDragRiseLinearlyOverAQuarterSecondOfGroundTime)
{
    // Starting well above rest leaves a few airborne steps, so the air values can be read before
    // the landing replaces them.
    PlayerSkier* player = SpawnSkier(OnGround(0.0f, 1.0f), -10.0f,
                                     [](Skier& s)
                                     {
                                         s.landedGroundStick = 8.0f;
                                         s.landedDrag = 2.0f;
                                         s.airDrag = 0.5f;
                                     });
    ASSERT_NE(player, nullptr);
    Skier* skier = player->GetSkier();
    Steps(2);
    ASSERT_FALSE(player->motor->IsGrounded());
    EXPECT_EQ(0.0f, player->motor->groundStick);
    EXPECT_EQ(0.5f, player->motor->drag) << "the air's drag";
    ASSERT_TRUE(UntilGrounded(player));
    int between = 0;
    // The loop has to outlast the fade, because the checks after it expect the full landed values
    // of 8 and 2.
    for (int step = 0; step < 25; ++step)
    {
        Frame(FixedStep());
        // Losing the ground inside the loop would make the ground time useless as a measure of the
        // fade, so the test stops there.
        ASSERT_TRUE(player->motor->IsGrounded());
        // The step set the values from the ground time before it added its own.
        const float before = skier->groundTime - FixedStep();
        // The blend grows with ground time and is capped at 1. With a fade of 0.25 s, a ground
        // time of 0.125 s gives 0.5, hence a stick of 4 and a drag of 1.
        const float blend = std::min(1.0f, before / Skier::kLandingFadeTime);
        EXPECT_NEAR(8.0f * blend, player->motor->groundStick, 1e-4f) << before;
        EXPECT_NEAR(2.0f * blend, player->motor->drag, 1e-4f) << before;
        // Counts the steps strictly inside the ramp. The comparisons above would also hold if the
        // fade time were so short that each step saw 0 or 1, and this count rules that out.
        between += blend > 0.0f && blend < 1.0f ? 1 : 0;
    }
    EXPECT_GE(between, 10) << "a ramp, not a jump to the settings";
    EXPECT_FLOAT_EQ(8.0f, player->motor->groundStick);
    EXPECT_FLOAT_EQ(2.0f, player->motor->drag);
}

TEST_F(SkierTest, AHeldInputCountsAsAirborneOnTheGroundOnlyWithAJumpSpeed)
{
    struct Case
    {
        float jumpSpeedMax;
        float stick, drag;
    };
    // With a jump speed of 20 the held input keeps the air values, stick 0 and drag 0.5. With no
    // jump speed there is nothing to prepare for, and the landed values 8 and 2 stay.
    for (const Case& c : {Case{20.0f, 0.0f, 0.5f}, Case{0.0f, 8.0f, 2.0f}})
    {
        SCOPED_TRACE(c.jumpSpeedMax);
        PlayerSkier* player = SpawnSkier(OnGround(0.0f, 0.6f), -10.0f,
                                         [&](Skier& s)
                                         {
                                             s.landedGroundStick = 8.0f;
                                             s.landedDrag = 2.0f;
                                             s.airDrag = 0.5f;
                                             s.jumpSpeedMin = 0.0f;
                                             s.jumpSpeedMax = c.jumpSpeedMax;
                                         });
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(UntilGrounded(player));
        // Gives the landing fade time to finish, so the second case compares against the full
        // landed values and not a point on the ramp.
        Steps(20);
        // Held, without the press that would jump.
        player->GetSkier()->jumpInput = 1.0f;
        // Writing jumpInput directly leaves jumpPressed untouched, whereas SetInput raises it as
        // well. The skier therefore stays on the ground while the input counts as held.
        Steps(3);
        ASSERT_TRUE(player->motor->IsGrounded());
        EXPECT_FLOAT_EQ(c.stick, player->motor->groundStick);
        EXPECT_FLOAT_EQ(c.drag, player->motor->drag);
        // Returned to the pool before the next case, so the two configurations are not on the
        // slope together.
        ObjectPool::Despawn(player->get_gameObject());
    }
}

TEST_F(SkierTest, AnAirJumpNeedsMoreThanTheIntervalInTheAirAndRestartsIt)
{
    // The weak gravity keeps the skier up far longer than the interval: a take-off at 10 against a
    // pull of 2 lasts about 10 s without drag. Equal minimum and maximum speeds take the charge
    // out of the result.
    PlayerSkier* player = SpawnSkier(OnGround(0.0f, 0.5f), -2.0f,
                                     [](Skier& s)
                                     {
                                         s.airJumpInterval = 0.5f;
                                         s.jumpSpeedMin = 10.0f;
                                         s.jumpSpeedMax = 10.0f;
                                     });
    ASSERT_NE(player, nullptr);
    Skier* skier = player->GetSkier();
    int jumps = 0;
    // The event is raised for any skier, so the listener counts this one alone.
    auto token = Skier::onJumpAny.Add([&](Skier* s) { jumps += s == skier ? 1 : 0; });
    ASSERT_TRUE(UntilGrounded(player));
    // The take-off: a press on the ground jumps in the same step.
    player->SetInput(1.0f);
    Frame(FixedStep());
    EXPECT_EQ(1, jumps);
    player->SetInput(0.0f);
    // Stops short of the interval with room to spare: one more step must still leave the timer
    // under 0.5.
    ASSERT_TRUE(StepUntil([&] { return skier->airJumpTimer >= 0.37f; }, 1.0f));
    // About 0.4 s after take-off: the press is spent, nothing jumps.
    player->SetInput(1.0f);
    Frame(FixedStep());
    // Checks the test's own timing. It shows that the press really fell inside the interval, so
    // the unchanged jump count means a refusal.
    EXPECT_LE(skier->airJumpTimer, 0.45f);
    EXPECT_EQ(1, jumps);
    EXPECT_EQ(0.0f, skier->jumpPressed);
    player->SetInput(0.0f);
    // Strictly greater, since a timer equal to the interval is not yet enough. The release before
    // it makes the next SetInput a new press.
    ASSERT_TRUE(StepUntil([&] { return skier->airJumpTimer > 0.5f; }, 1.0f));
    player->SetInput(1.0f);
    Frame(FixedStep());
    EXPECT_EQ(2, jumps);
    // The jump resets the timer within the step, so at most that one step's time can have been
    // added since.
    EXPECT_LE(skier->airJumpTimer, FixedStep() + 1e-6f) << "the interval starts again";
    EXPECT_FALSE(player->motor->IsGrounded());
    // The lambda holds references to locals of this test; left registered, a later jump would call
    // it with those gone.
    Skier::onJumpAny.Remove(token);
}

TEST_F(SkierTest, ALandingIsHardOnlyAboveTheHardLandingSpeedAndWithHardSounds)
{
    Sound* land = NewSound("Land");
    Sound* hard = NewSound("Hard Land");
    struct Case
    {
        float impactSpeed;
        bool hardSounds;
        Sound* expected;
    };
    // The limit itself still counts as a normal landing: 20 plays the land sound and 20.5 the hard
    // one. At 25 without hard sounds the skier falls back to the land sound instead of staying
    // silent.
    const Case cases[] = {{20.0f, true, land}, {20.5f, true, hard}, {25.0f, false, land}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.impactSpeed);
        PlayerSkier* prefab = NewSkierForm("Skier",
                                           [&](PlayerSkier& p, Skier& s, CircleCollider&)
                                           {
                                               p.get_gameObject()->AddComponent<ZorvaEngine::AudioSource>();
                                               p.get_gameObject()->AddComponent<SoundEmitter>();
                                               s.landSounds = SoundsOf({land});
                                               s.hardLandSounds = c.hardSounds ? SoundsOf({hard}) : SoundsOf({});
                                               // Nothing but the fall changes the velocity in the air.
                                               s.rightingRateMin = 0.0f;
                                               s.rightingRateMax = 0.0f;
                                           });
        // Spawned without SpawnSkier, so no gravity is written to the motor. The impact has to
        // equal the starting speed exactly, or the cases at 20 and 20.5 would not fall on either
        // side of the limit.
        PlayerSkier* player = SpawnForm(prefab, OnGround(0.0f, 2.0f));
        ASSERT_NE(player, nullptr);
        player->motor->velocity = Vector3(0.0f, -c.impactSpeed, 0.0f);
        auto* source = player->get_gameObject()->GetComponent<ZorvaEngine::AudioSource>();
        ASSERT_TRUE(UntilGrounded(player));
        // Being grounded shows the contact; the extra frame lets the skier react to it and choose
        // its sound.
        Frame(FixedStep());
        // Speeds into the surface are negative: a fall at 20 is reported as -20.
        EXPECT_FLOAT_EQ(-c.impactSpeed, player->motor->GetGroundContact().impactSpeed);
        EXPECT_EQ(c.expected->clip, source->get_clip());
        ObjectPool::Despawn(player->get_gameObject());
    }
}

TEST_F(SkierTest, TheSpinLimitFollowsTheDirectionOfTravelAndSpinsBackPastIt)
{
    // Without gravity and 30 up, the skier stays airborne through every case and its direction of
    // travel is the one set below. Zero righting rates leave the held spin as the turning under
    // test.
    PlayerSkier* player = SpawnSkier(OnGround(0.0f, 30.0f), 0.0f,
                                     [](Skier& s)
                                     {
                                         s.spinAngleLimit = 90.0f;
                                         s.limitSpinByVelocity = true;
                                         s.spinRateMin = 100.0f;
                                         s.spinRateMax = 200.0f;
                                         s.rightingRateMin = 0.0f;
                                         s.rightingRateMax = 0.0f;
                                     });
    ASSERT_NE(player, nullptr);
    Skier* skier = player->GetSkier();
    // Travel at -30 degrees: the limit is min(90, -30 + 90) = 60.
    const float radians = -30.0f / 57.29578f;
    struct Case
    {
        float roll;
        bool forward;
    };
    // 50 and 59 lie below the limit of 60, 61 and 170 above it. 200 and 300 are -160 and -60 as
    // signed angles, so they are below it again and spin forward.
    for (const Case& c : {Case{50.0f, true}, Case{59.0f, true}, Case{61.0f, false}, Case{170.0f, false},
                          Case{200.0f, true}, Case{300.0f, true}})
    {
        SCOPED_TRACE(c.roll);
        // Velocity, rotation and charge are set anew for each case, because the step of the
        // previous case has turned the body and built up charge.
        player->motor->velocity = Vector3(10.0f * std::cos(radians), 10.0f * std::sin(radians), 0.0f);
        player->get_transform()->set_rotation(ZorvaEngine::Quaternion::Euler(0.0f, 0.0f, c.roll));
        skier->jumpInput = 1.0f;
        skier->charge = 0.0f;
        Frame(FixedStep());
        ASSERT_FALSE(player->motor->IsGrounded());
        // Charge grows by one step's time for each held step, so from 0 it tells how many fixed
        // steps the frame ran. Rounding removes the floating-point error of the division.
        const int steps = static_cast<int>(std::lround(skier->charge / FixedStep()));
        ASSERT_GE(steps, 1);
        // DeltaAngle gives the signed shortest turn, so a roll read back as 57 after 61 counts as
        // -4 and a pass through 360 does no harm.
        const float turned = ZorvaEngine::Mathf::DeltaAngle(c.roll, Roll(player));
        // Forward, only the minimum rate can be demanded, less one percent, as the rate lies
        // between 100 and 200. Backward the rate is fixed at 200, so a single step of 0.02 s would
        // give -4 degrees.
        if (c.forward)
            EXPECT_GT(turned, 100.0f * FixedStep() * steps * 0.99f);
        else
            EXPECT_NEAR(-200.0f * FixedStep() * steps, turned, 1e-2f) << "back at the full rate";
    }
}

TEST_F(SkierTest, APressIsConsumedEvenWhenNothingJumps)
{
    PlayerSkier* player = SpawnSkier(OnGround(0.0f, 1.5f), -10.0f);
    ASSERT_NE(player, nullptr);
    Skier* skier = player->GetSkier();
    int jumps = 0;
    auto token = Skier::onJumpAny.Add([&](Skier*) { ++jumps; });
    // In the air without air jumps: the press lasts one step and is gone by the landing.
    player->SetInput(1.0f);
    // SetInput records the press at once, before any step has run; the step is what clears it.
    EXPECT_EQ(1.0f, skier->jumpPressed);
    Frame(FixedStep());
    EXPECT_EQ(0.0f, skier->jumpPressed);
    ASSERT_TRUE(UntilGrounded(player));
    // The input is still held during these steps, so they show that neither the old press nor
    // holding alone causes a jump on the ground.
    Steps(5);
    EXPECT_EQ(0, jumps) << "the landing does not jump for an old press";
    // A new press on the ground jumps in its step.
    player->SetInput(0.0f);
    // The input has been at 1 since the first press, so the release just before is what makes this
    // a new one.
    player->SetInput(1.0f);
    Frame(FixedStep());
    EXPECT_EQ(1, jumps);
    EXPECT_FALSE(player->motor->IsGrounded());
    Skier::onJumpAny.Remove(token);
}

TEST_F(SkierTest, AChargeEndedWithoutAJumpIsAnnouncedAndChargingFollowsIt)
{
    // A take-off at 8 against a pull of 10 gives about 1.6 s in the air without drag. That leaves
    // room for a full charge, its release and a second charge before the landing.
    PlayerSkier* player = SpawnSkier(OnGround(0.0f, 0.5f), -10.0f,
                                     [](Skier& s)
                                     {
                                         s.jumpSpeedMin = 8.0f;
                                         s.jumpSpeedMax = 8.0f;
                                     });
    ASSERT_NE(player, nullptr);
    Skier* skier = player->GetSkier();
    int interrupted = 0;
    auto token = Skier::ChargeInterrupted.Add([&](Skier* s) { interrupted += s == skier ? 1 : 0; });
    ASSERT_TRUE(UntilGrounded(player));
    // Held from the take-off: the charge builds in the air.
    player->SetInput(1.0f);
    Steps(5);
    EXPECT_TRUE(player->IsCharging());
    EXPECT_FALSE(skier->IsFullyCharged());
    // Five steps must leave the charge partial and thirty more must complete it, all in the same
    // flight.
    Steps(30);
    EXPECT_TRUE(skier->IsFullyCharged());
    EXPECT_EQ(0, interrupted);
    // Released in the air: the charge ends without a jump.
    player->SetInput(0.0f);
    Frame(FixedStep());
    EXPECT_FALSE(player->IsCharging());
    EXPECT_EQ(1, interrupted);
    // Landing while holding ends the next charge too.
    player->SetInput(1.0f);
    ASSERT_TRUE(UntilGrounded(player));
    // The landing is handled in a step after the motor first reports ground, so the interruption
    // is looked for one frame later.
    Frame(FixedStep());
    EXPECT_EQ(2, interrupted);
    EXPECT_EQ(0.0f, skier->charge);
    Skier::ChargeInterrupted.Remove(token);
}

TEST_F(SkierTest, HeightCurvesAndTheHighAirTiltSkipTheSampleWithoutASlopeWorld)
{
    PlayerSkier* player = SpawnSkier(OnGround(0.0f, 10.0f), -10.0f,
                                     [](Skier& s)
                                     {
                                         s.useGravityCurve = true;
                                         s.useGroundPullCurve = true;
                                         s.tiltHeightFull = 5.0f;
                                         s.tiltHeightStart = 1.0f;
                                     });
    ASSERT_NE(player, nullptr);
    player->GetSkier()->jumpInput = 1.0f;
    // With the world the gravity follows the curve (-50 at any height by default).
    Frame(FixedStep());
    EXPECT_FLOAT_EQ(-50.0f, player->motor->gravity);
    // Put back to a value the curve does not give, so that even one write of -50 in the coming
    // steps would show.
    player->motor->gravity = -10.0f;
    TerrainWorld* world = TerrainWorld::instances[0];
    // Empties the shared slot for just these steps. It is refilled before the expectation, so a
    // mismatch cannot leave the following tests without a world.
    TerrainWorld::instances[0] = nullptr;
    Steps(3);
    TerrainWorld::instances[0] = world;
    EXPECT_FLOAT_EQ(-10.0f, player->motor->gravity) << "no sample, no curve";
}

TEST_F(SkierTest, DespawnAllHandsEverySkierBackAndDropsOneThePoolCannotTake)
{
    PlayerSkier* prefab = NewSkierForm("Skier");
    PlayerSkier* first = SpawnForm(prefab, OnGround(0.0f, 5.0f));
    PlayerSkier* second = SpawnForm(prefab, OnGround(4.0f, 5.0f));
    ASSERT_TRUE(first != nullptr && second != nullptr);
    // A skier on an object of its own, not from the pool: the pool destroys it at the end of the frame.
    Skier* loose = NewBehaviour<Skier>("Loose Skier");
    // The prefab's own skier is counted too: with the two copies and the loose one that makes
    // four.
    ASSERT_GE(Skier::GetAll().size(), 4u);
    Skier::DespawnAll();
    // The list is already empty when the call returns, before a frame has run, although the loose
    // skier's object is still waiting to be destroyed.
    EXPECT_TRUE(Skier::GetAll().empty());
    EXPECT_FALSE(first->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(second->get_gameObject()->get_activeSelf());
    // Destruction is deferred to the end of the frame, so the loose skier can be checked only
    // after one has passed.
    Frame(FixedStep());
    EXPECT_FALSE(IsLive(loose));
}
