// The snowball roller and the snowball form through the real fixed steps: growth up to the largest size, the
// jump on a press on the ground, the spin on the ground and in the air, the surface switch on a line of another
// kind; the ball's lifetime, its protection, the spin-out and what both endings hand on.

#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerSnowball.h"
#include "Game/Player/SnowballRoller.h"
#include "Game/World/FXSurfaceEffect.h"
#include "Game/World/TrailLine.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Tests/Game/Player/SkierTestSupport.h"

namespace
{
// Runs the roller and the ball on pooled copies of prefabs built in code. NewBall and NewRoller
// make an inactive object, set it up and then wake it; a test spawns a copy, sets its velocity or
// spin by hand and advances it with Steps, Frame or Follow. Ground tests go through
// RollerOnGround. Air tests give the motor no world and no gravity, so the ball stays where it was
// spawned in height and only the air rules act. Player::current tells which form has control after
// an ending, so a test despawns its form before the next case spawns one.
class SnowballTest : public SkierPlayerTest
{
  protected:
    // A snowball prefab: a motor with gravity, the roller with a ball child (its rolling part and visual), a
    // trail line child, the rolling sound's source and the form, configured before they wake.
    PlayerSnowball*
    NewBall(const char* name,
            const std::function<void(PlayerSnowball&, SnowballRoller&, CircleCollider&)>& configure = {})
    {
        ZorvaEngine::GameObject* object = NewObject(name);
        // Components added to an inactive object do not wake yet, so the references between
        // roller, ball, trail and sound are complete before any of them starts.
        object->SetActive(false);
        // The prefab is itself a live object once it is activated, so it is parked far from x = 0,
        // where the tests spawn their copies.
        object->get_transform()->set_position({-5000.0f, 5000.0f, 0.0f});
        auto* motor = object->AddComponent<CircleCollider>();
        motor->gravity = -30.0f;
        auto* source = object->AddComponent<ZorvaEngine::AudioSource>();
        // The base of the volume check: at half of the top speed the rolling sound is expected at
        // 0.8 * 0.5 = 0.4.
        source->set_volume(0.8f);
        auto* roller = object->AddComponent<SnowballRoller>();
        auto* ball = object->AddComponent<PlayerSnowball>();
        ball->identifier = flowtext::Str(name);
        ZorvaEngine::GameObject* body = NewObject("Ball");
        body->get_transform()->set_parent(object->get_transform());
        roller->rollingPart = body->get_transform();
        roller->visual = body->get_transform();
        ZorvaEngine::GameObject* trail = NewObject("Trail");
        trail->get_transform()->set_parent(object->get_transform());
        auto* line = trail->AddComponent<TrailLine>();
        // The width at size 1. The trail test expects it multiplied by the size, so 0.5 becomes
        // 0.75 at size 1.5.
        line->width = 0.5f;
        ball->trailLine = line;
        ball->speedDriven = source;
        // Last before the wake, so a test can override every default above. The check is needed
        // because calling an empty std::function throws.
        if (configure)
            configure(*ball, *roller, *motor);
        object->SetActive(true);
        return ball;
    }
    // A roller alone on a motor with gravity, for the rolling rules.
    SnowballRoller* NewRoller(const std::function<void(SnowballRoller&, CircleCollider&)>& configure = {})
    {
        // No PlayerSnowball is added, so no lifetime, break or spin-out can end a run that only
        // looks at the rolling.
        ZorvaEngine::GameObject* object = NewObject("Roller");
        object->SetActive(false);
        object->get_transform()->set_position({-5000.0f, 5000.0f, 0.0f});
        auto* motor = object->AddComponent<CircleCollider>();
        motor->gravity = -30.0f;
        auto* roller = object->AddComponent<SnowballRoller>();
        ZorvaEngine::GameObject* body = NewObject("Ball");
        body->get_transform()->set_parent(object->get_transform());
        roller->rollingPart = body->get_transform();
        roller->visual = body->get_transform();
        if (configure)
            configure(*roller, *motor);
        object->SetActive(true);
        return roller;
    }
    // A copy of the roller prefab on the flat ground, moving at the velocity, settled for a few steps.
    SnowballRoller* RollerOnGround(SnowballRoller* prefab, Vector3 velocity)
    {
        ZorvaEngine::GameObject* copy =
            ObjectPool::Spawn(prefab->get_gameObject(), OnGround(0.0f, 1.0f), ZorvaEngine::Quaternion::get_identity());
        auto* roller = copy != nullptr ? copy->GetComponent<SnowballRoller>() : nullptr;
        // Returns null instead of asserting, because the fatal ASSERT macros work only in
        // functions that return void. The callers assert on the result.
        if (roller == nullptr)
            return nullptr;
        roller->GetMotor()->velocity = velocity;
        // The number of steps matters: the growth test counts exactly these three in the size it
        // expects after settling.
        Steps(3);
        return roller;
    }
    // Frames of one fixed step each with the camera over the ball, so the flat world builds ahead of it.
    void Follow(ZorvaEngine::Component& ball, int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            // Placed before the frame, at the position the last step left, so the ground ahead
            // exists by the time the ball moves on.
            PlaceCamera(ball.get_transform()->get_position().x, 0.0f);
            Frame(FixedStep());
        }
    }
};
} // namespace

// Growth is 0.5 per second and counts from size 1, so the limit of 2 is reached after two seconds.
// The run is split in two to see the rate first and the limit afterwards.
TEST_F(SnowballTest, RollingTwoSecondsFromSizeOneReachesSizeTwoAndStopsGrowingOnTheGround)
{
    // A base radius other than zero keeps size and radius apart; with zero, a mix-up of the two
    // would pass unnoticed.
    SnowballRoller* prefab = NewRoller([](SnowballRoller& r, CircleCollider&) { r.baseRadius = 0.25f; });
    SnowballRoller* roller = RollerOnGround(prefab, Vector3(8.0f, 0.0f, 0.0f));
    ASSERT_NE(roller, nullptr);
    CircleCollider* motor = roller->GetMotor();
    ASSERT_TRUE(motor->IsGrounded());
    const float settled = roller->GetSize();
    // The three settling steps have already added to the size. With a step of 0.02 s that would be
    // 1 + 3 * 0.01 = 1.03.
    EXPECT_NEAR(1.0f + 3 * 0.5f * FixedStep(), settled, 1e-4f) << "the size starts at 1 and grows on the ground";
    Follow(*roller, static_cast<int>(1.0f / FixedStep()));
    EXPECT_NEAR(settled + 0.5f, roller->GetSize(), 1e-3f);
    // Another 1.5 s would add 0.75 and end near 2.28 without the limit, so the exact 2 below shows
    // that the size is held and does not merely pass by.
    Follow(*roller, static_cast<int>(1.5f / FixedStep()));
    EXPECT_FLOAT_EQ(2.0f, roller->GetSize());
    EXPECT_FLOAT_EQ(2.25f, motor->radius) << "the motor's radius is the size plus the base radius";
    // The visual is scaled by the size alone, so it shows 2 while the motor's radius is 2.25.
    EXPECT_FLOAT_EQ(2.0f, roller->visual->get_localScale().x);
    // Grown to its largest, the ball rests on the ground instead of rising a little every step.
    const float y = roller->get_transform()->get_position().y;
    Follow(*roller, 25);
    EXPECT_TRUE(motor->IsGrounded());
    EXPECT_NEAR(y, roller->get_transform()->get_position().y, 0.02f);
    // The flat ground lies at height 0, so a resting ball has its centre one radius above it, at
    // about 2.25.
    EXPECT_NEAR(motor->radius, roller->get_transform()->get_position().y, 0.05f);
}

// A jump needs two things at once: the input must rise to 1 from a lower value, and the motor must
// be on the ground. SetInput records the request and the next fixed step uses it up.
TEST_F(SnowballTest, APressOnTheGroundJumpsOnceAndAPressInTheAirQueuesNothing)
{
    SnowballRoller* roller = RollerOnGround(NewRoller(), Vector3(5.0f, 0.0f, 0.0f));
    ASSERT_NE(roller, nullptr);
    CircleCollider* motor = roller->GetMotor();
    roller->SetInput(1.0f);
    // Read before any step runs, since the step that performs the jump sets the request back to
    // zero.
    EXPECT_FLOAT_EQ(1.0f, roller->jumpRequest);
    EXPECT_FLOAT_EQ(0.0f, motor->groundStick) << "no ground stick while a jump is due";
    Steps(1);
    EXPECT_FALSE(motor->IsGrounded());
    // The bound lies well below the speed of a full jump, as gravity of -30 may already have taken
    // a little off within the step.
    EXPECT_GT(motor->velocity.y, 5.0f);
    EXPECT_FLOAT_EQ(0.0f, roller->jumpRequest);
    // Held, the touch does not jump again; a fresh press in the air queues nothing.
    roller->SetInput(1.0f);
    EXPECT_FLOAT_EQ(0.0f, roller->jumpRequest);
    roller->SetInput(0.0f);
    // After the release this is a real new press, so being in the air is the one thing left that
    // can refuse it.
    roller->SetInput(1.0f);
    EXPECT_FLOAT_EQ(0.0f, roller->jumpRequest);
    // Released before landing; a touch still held on the ground would not count as a new press
    // below.
    roller->SetInput(0.0f);
    // The time limit turns a ball that never lands into a failed test instead of an endless loop.
    ASSERT_TRUE(StepUntil([&] { return motor->IsGrounded(); }, 3.0f));
    roller->SetInput(1.0f);
    EXPECT_FLOAT_EQ(1.0f, roller->jumpRequest) << "pressed again after landing";
}

// A ball that rolls without slipping turns by speed / radius radians per second. The air's least
// spin must not apply here, so slow and backward rolling keep their true values, while the largest
// spin still holds.
TEST_F(SnowballTest, OnTheGroundTheSpinFollowsTheGroundSpeedWithoutALowerBound)
{
    struct Case
    {
        const char* name;
        float speed;    // along the flat ground
        float maxSpeed; // the motor's cap
        float spin;     // where the spin settles, degrees per second
    };
    // Radius 1: the ground spin is the speed in radians per second.
    const Case cases[] = {
        {"slow: below the least spin", 1.0f, 40.0f, 1.0f * 57.29578f},
        {"rolling backwards", -2.0f, 40.0f, -2.0f * 57.29578f},
        {"very fast: held at the largest spin", 500.0f, 1000.0f, 10000.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SnowballRoller* prefab = NewRoller(
            [&](SnowballRoller& r, CircleCollider&)
            {
                // Without acceleration and growth the speed and the radius stay as spawned, so the
                // expected spin can be worked out from the table alone.
                r.rollAcceleration = 0.0f;
                r.growthRate = 0.0f;
                // Raised to 1000 in the fast case, or the speed of 500 would be cut before it
                // could push the spin past its limit.
                r.rollMaxSpeed = c.maxSpeed;
            });
        SnowballRoller* roller = RollerOnGround(prefab, Vector3(c.speed, 0.0f, 0.0f));
        ASSERT_NE(roller, nullptr);
        // The spin approaches the ground's value over time, so it gets 150 steps to settle before
        // it is compared.
        Follow(*roller, 150);
        ASSERT_TRUE(roller->GetMotor()->IsGrounded());
        EXPECT_NEAR(c.spin, roller->GetSpin(), std::abs(c.spin) * 0.01f + 0.1f);
        // The tolerance above is one percent, about 100 at a spin of 10000, so the limit itself
        // needs this strict check.
        EXPECT_LE(roller->GetSpin(), roller->maxSpin);
        ObjectPool::Despawn(roller->get_gameObject());
    }
}

// Without a brake the spin drifts towards minSpin from either side. With the touch held and a
// brake set, it falls by a fixed amount per second instead, except below the least spin with the
// ball upside down, where the drift takes over again.
TEST_F(SnowballTest, InTheAirTheSpinDriftsBackToTheLeastSpinAndTheHeldBrakeSlowsIt)
{
    struct Case
    {
        const char* name;
        float spin;  // at the start
        float input; // held touch
        float brake; // airSpinBrake
        float roll;  // of the rolling part at the start, degrees
        bool below;  // whether it ends below the least spin
        bool braked; // whether the brake took the spin down throughout
    };
    const Case cases[] = {
        {"from above", 3000.0f, 0.0f, 0.0f, 0.0f, false, false},
        {"from below", 10.0f, 0.0f, 0.0f, 0.0f, true, false},
        {"held without a brake drifts the same", 3000.0f, 1.0f, 0.0f, 0.0f, false, false},
        {"braked near upright", 100.0f, 1.0f, 720.0f, 0.0f, true, true},
        // Below the least spin and upside down the brake lets go: the spin drifts back up.
        {"braked upside down", 60.0f, 1.0f, 720.0f, 180.0f, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SnowballRoller* prefab = NewRoller(
            [&](SnowballRoller& r, CircleCollider& m)
            {
                // No world and no gravity: the ball meets no ground during the run, so ground spin
                // cannot mix into the result.
                m.worldIndex = kNoWorld;
                m.gravity = 0.0f;
                r.airSpinDamping = 2.0f;
                r.airSpinBrake = c.brake;
            });
        ZorvaEngine::GameObject* copy =
            ObjectPool::Spawn(prefab->get_gameObject(), OnGround(0.0f, 20.0f), ZorvaEngine::Quaternion::get_identity());
        auto* roller = copy->GetComponent<SnowballRoller>();
        roller->spin = c.spin;
        // Written to the field directly instead of through SetInput, so the touch counts as held
        // without passing through the press logic.
        roller->input = c.input;
        roller->rollingPart->set_rotation(ZorvaEngine::Quaternion::Euler(0.0f, 0.0f, c.roll));
        // The distance from the least spin at the start; a drifting case has to end closer than
        // this, whichever side it came from.
        const float before = std::abs(c.spin - roller->minSpin);
        Steps(10);
        EXPECT_FALSE(roller->GetMotor()->IsGrounded());
        // Drift must not carry the spin across the least value in ten steps: 3000 stays above it
        // and 10 stays below.
        EXPECT_EQ(c.below, roller->GetSpin() < roller->minSpin);
        // Braking is linear, so the end value can be worked out. With a step of 0.02 s, ten steps
        // would take 720 * 0.2 = 144 off, and 100 would end at -44: the brake also goes through
        // zero.
        if (c.braked)
            EXPECT_NEAR(c.spin - c.brake * 10.0f * FixedStep(), roller->GetSpin(), 1e-2f) << "braked, not drifting";
        else
            EXPECT_LT(std::abs(roller->GetSpin() - roller->minSpin), before) << "towards the least spin";
        ObjectPool::Despawn(copy);
    }
}

// The roller keeps one current effect, picked by the surface kind of the contact. A switch passes
// on whether the old effect was emitting and silences the old one, and a return to the first kind
// brings back the same instance.
TEST_F(SnowballTest, ALineOfAnotherSurfaceKindSwitchesTheEffectAndItKeepsEmittingWhenTheOldOneDid)
{
    auto effectPrefab = [&](const char* name, SurfaceType kind)
    {
        auto* effect = NewBehaviour<FXSurfaceEffect>(name);
        effect->surfaceType = kind;
        return static_cast<SurfaceEffectRef*>(effect);
    };
    SurfaceEffectRef* snow = effectPrefab("Snow Effect", SurfaceTypeDefault);
    SurfaceEffectRef* ice = effectPrefab("Ice Effect", SurfaceTypeIce);
    SnowballRoller* prefab = NewRoller(
        [&](SnowballRoller& r, CircleCollider&) {
            r.surfaceEffectPrefabs = ArrayOf<SurfaceEffectRef>({snow, ice});
        });
    // The line needs no shape, because the contact is built by hand and only its surface kind is
    // read from it.
    auto* iceLine = NewBehaviour<LineCollider>("Ice Line");
    iceLine->surfaceType = SurfaceTypeIce;
    // The case without emission shows that a switch alone does not start an effect that was meant
    // to be silent.
    for (bool emitting : {true, false})
    {
        SCOPED_TRACE(emitting);
        SnowballRoller* roller = RollerOnGround(prefab, Vector3(5.0f, 0.0f, 0.0f));
        ASSERT_NE(roller, nullptr);
        auto* onSnow = dynamic_cast<FXSurfaceEffect*>(roller->currentEffect);
        ASSERT_NE(onSnow, nullptr);
        EXPECT_EQ(SurfaceTypeDefault, onSnow->surfaceType);
        // Set by hand, so that both states are covered whatever the settled ball was doing.
        onSnow->SetEmitting(emitting);
        ContactInfo contact = CircleCollider::EmptyContact();
        contact.normal = Vector3(0.0f, 1.0f, 0.0f);
        contact.collider = iceLine;
        // Called directly and with no step in between; a step would bring in the real ground's
        // contact and could switch the surface back.
        roller->OnContact(contact);
        // The switch replaces the pointer, so the current effect has to be read again.
        auto* onIce = dynamic_cast<FXSurfaceEffect*>(roller->currentEffect);
        ASSERT_NE(onIce, nullptr);
        EXPECT_EQ(SurfaceTypeIce, onIce->surfaceType);
        EXPECT_EQ(iceLine, roller->currentCollider);
        EXPECT_EQ(emitting, onIce->IsEmitting());
        EXPECT_FALSE(onSnow->IsEmitting());
        // Back on bare terrain: the default surface.
        contact.collider = nullptr;
        roller->OnContact(contact);
        // Compares the instance and not just its kind: the snow effect was kept through the
        // switch.
        EXPECT_EQ(onSnow, roller->currentEffect);
        EXPECT_EQ(emitting, onSnow->IsEmitting());
        ObjectPool::Despawn(roller->get_gameObject());
    }
}

// The speed of 15 is above minSpeed and 5 is below it. The slow ball is due to break from the
// start, but the protection holds it together for its first second; the fast one lasts the full
// lifetime.
TEST_F(SnowballTest, AFastBallBreaksAfterExactlyItsLifetimeAndASlowOneNotWhileProtected)
{
    PlayerSkier* skier = NewSkierForm("Skier");
    struct Case
    {
        const char* name;
        float speed;
        float breaksAfter; // seconds after enable
    };
    // The default lifetime of 10 s and protection of 1 s.
    const Case cases[] = {{"faster than minSpeed", 15.0f, 10.0f}, {"slower than minSpeed", 5.0f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayerSnowball* prefab = NewBall("Snowball",
                                         [&](PlayerSnowball& b, SnowballRoller&, CircleCollider& m)
                                         {
                                             // The form a break spawns and hands control to; its
                                             // velocity is checked at the end.
                                             b.restoreForm = skier->get_gameObject();
                                             m.worldIndex = kNoWorld;
                                             m.gravity = 0.0f;
                                         });
        auto* ball = dynamic_cast<PlayerSnowball*>(Spawn(prefab, OnGround(0.0f, 20.0f)));
        ASSERT_NE(ball, nullptr);
        ball->motor->velocity = Vector3(c.speed, 0.0f, 0.0f);
        Player* broke = nullptr;
        // The handler captures locals by reference, so it must be removed before they go out of
        // scope. A break of some other ball would leave broke null.
        auto token =
            PlayerSnowball::Broke.Add([&](PlayerSnowball* b, Player* next) { broke = b == ball ? next : nullptr; });
        float passed = 0.0f;
        // The limit of 12 s lies beyond the longest expected life of 10 s, so a ball that does not
        // break fails on the time check.
        while (Player::current == ball && passed < 12.0f)
        {
            Frame(FixedStep());
            passed += FixedStep();
        }
        PlayerSnowball::Broke.Remove(token);
        // Breaking can happen only on a step, so the time is exact to about one step; the half
        // step more covers rounding in the sum.
        EXPECT_NEAR(c.breaksAfter, passed, 1.5f * FixedStep());
        ASSERT_TRUE(IsLive(broke));
        EXPECT_EQ(Player::current, broke);
        EXPECT_EQ("Skier", NameOf(broke->get_gameObject()));
        EXPECT_NEAR(c.speed, broke->motor->velocity.x, 1e-3f) << "the skier takes the ball's velocity";
        ObjectPool::Despawn(broke->get_gameObject());
    }
}

TEST_F(SnowballTest, TheTrailWidensWithTheBallAndTheRollingSoundFollowsItsSpeed)
{
    PlayerSnowball* prefab = NewBall("Snowball",
                                     [](PlayerSnowball&, SnowballRoller& r, CircleCollider& m)
                                     {
                                         m.worldIndex = kNoWorld;
                                         m.gravity = 0.0f;
                                         // The ball is in the air and does not grow there, so the
                                         // size is still 1.5 when the width is read.
                                         r.startSize = 1.5f;
                                     });
    auto* ball = dynamic_cast<PlayerSnowball*>(Spawn(prefab, OnGround(0.0f, 20.0f)));
    ASSERT_NE(ball, nullptr);
    ball->motor->velocity = Vector3(20.0f, 0.0f, 0.0f);
    Steps(2);
    EXPECT_FLOAT_EQ(0.5f * 1.5f, dynamic_cast<TrailLine*>(ball->trailLine)->GetWidth());
    // Half the cap of 40: half the source's volume at the wake.
    EXPECT_NEAR(0.4f, ball->speedDriven->get_volume(), 1e-3f);
}

// A ball spins out once its spin has fallen to followUpSpin. In the air the spin settles at the
// least spin of 90, so a threshold of 120 is crossed on the way down from 2000 and one of 0 is
// never met.
TEST_F(SnowballTest, WithFollowUpSpinZeroASpinThatNeverReachesZeroNeverSpinsOut)
{
    PlayerSkier* skier = NewSkierForm("Skier");
    PlayerSkier* popped = NewSkierForm("Popped Skier");
    struct Case
    {
        float followUpSpin;
        bool spinsOut;
    };
    for (const Case& c : {Case{0.0f, false}, Case{120.0f, true}})
    {
        SCOPED_TRACE(c.followUpSpin);
        PlayerSnowball* prefab = NewBall("Snowball",
                                         [&](PlayerSnowball& b, SnowballRoller& r, CircleCollider& m)
                                         {
                                             b.restoreForm = skier->get_gameObject();
                                             b.followUpForm = popped->get_gameObject();
                                             b.followUpSpin = c.followUpSpin;
                                             // Longer than the wait of 5 s, so the ball cannot
                                             // break of old age before the spin decides.
                                             b.lifetime = 100.0f;
                                             m.worldIndex = kNoWorld;
                                             m.gravity = 0.0f;
                                             // In the air the spin drifts quickly down to the least spin (90).
                                             r.airSpinDamping = 5.0f;
                                         });
        auto* ball = dynamic_cast<PlayerSnowball*>(Spawn(prefab, OnGround(0.0f, 20.0f)));
        ASSERT_NE(ball, nullptr);
        // Fast enough to stay above minSpeed, which rules out a break for being slow once the
        // protection ends.
        ball->motor->velocity = Vector3(20.0f, 0.0f, 0.0f);
        ball->GetRoller()->spin = 2000.0f;
        Player* next = nullptr;
        auto token =
            PlayerSnowball::SpunOut.Add([&](PlayerSnowball* b, Player* cont) { next = b == ball ? cont : nullptr; });
        // The result is left unused on purpose: with threshold 0 the wait is expected to run out,
        // and the checks below tell the two outcomes apart.
        StepUntil([&] { return Player::current != ball; }, 5.0f);
        PlayerSnowball::SpunOut.Remove(token);
        if (!c.spinsOut)
        {
            EXPECT_EQ(Player::current, ball);
            EXPECT_EQ(nullptr, next);
            // The spin did come down to its floor without crossing it; the small margin allows for
            // rounding.
            EXPECT_GE(ball->GetRoller()->GetSpin(), ball->GetRoller()->minSpin - 0.01f);
            ObjectPool::Despawn(ball->get_gameObject());
            continue;
        }
        ASSERT_TRUE(IsLive(next));
        EXPECT_EQ(Player::current, next);
        EXPECT_EQ("Popped Skier", NameOf(next->get_gameObject()));
        EXPECT_TRUE(ConsoleHas(PlayerConstants::kSpinOutLogStart));
        ObjectPool::Despawn(next->get_gameObject());
    }
}

// Both endings go to a different form, and each must pass on the power level and the hat. The same
// prefabs serve all three forms, so whatever the next form holds was handed over by the ball.
TEST_F(SnowballTest, ThePowerLevelAndTheAttachmentsSurviveBothEndings)
{
    ZorvaEngine::GameObject* power = NewPowerUpPrefab();
    auto withNode = [&](PlayerSkier& p, Skier&, CircleCollider&)
    {
        p.powerUpPrefab = power;
        // The nodes of ball and skiers have different names but the same 1 << 1, so the hat finds
        // its place without a match by name.
        p.attachNodes = Nodes({NewNode(&p, "Head", 1 << 1)});
    };
    PlayerSkier* skier = NewSkierForm("Skier", withNode);
    PlayerSkier* popped = NewSkierForm("Popped Skier", withNode);
    for (bool spinOut : {false, true})
    {
        SCOPED_TRACE(spinOut ? "spin-out" : "break");
        PlayerSnowball* prefab = NewBall("Snowball",
                                         [&](PlayerSnowball& b, SnowballRoller&, CircleCollider& m)
                                         {
                                             b.restoreForm = skier->get_gameObject();
                                             b.followUpForm = popped->get_gameObject();
                                             b.powerUpPrefab = power;
                                             b.attachNodes = Nodes({NewNode(&b, "Hat Node", 1 << 1)});
                                             m.worldIndex = kNoWorld;
                                             m.gravity = 0.0f;
                                         });
        auto* ball = dynamic_cast<PlayerSnowball*>(Spawn(prefab, OnGround(0.0f, 20.0f)));
        ASSERT_NE(ball, nullptr);
        ball->motor->velocity = Vector3(20.0f, 0.0f, 0.0f);
        ASSERT_TRUE(ball->RaisePowerUp(1));
        ASSERT_NE(ball->TryAttach(NewAttachment("Hat", 1), false), nullptr);
        // The endings are called directly, with no steps before them, so neither the lifetime nor
        // the spin can choose one first.
        if (spinOut)
            ball->SpinOut();
        else
            ball->Break();
        // Read straight after the call: the handover is finished when Break or SpinOut returns.
        Player* next = Player::current;
        ASSERT_TRUE(IsLive(next));
        EXPECT_NE(next, ball);
        EXPECT_EQ(spinOut ? "Popped Skier" : "Skier", NameOf(next->get_gameObject()));
        EXPECT_EQ(1, next->GetPowerLevel());
        EXPECT_TRUE(next->HasAttachmentNamed(flowtext::Str("Hat")));
        ObjectPool::Despawn(next->get_gameObject());
    }
}
