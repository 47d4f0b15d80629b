// The flame power-up on a character motor over a flat slope, through the real fixed steps: the level ladder,
// the charge effects, the wait for the ground, the push to the level's minimum speed and the burn-down back
// to the base values.

#include "Game/Player/CircleCollider.h"
#include "Game/Player/Skier.h"
#include "Game/World/FlamePowerup.h"
#include "Game/World/TrailLine.h"
#include "Tests/Game/World/Terrain/TerrainTestSupport.h"

#include <cmath>

namespace
{
// Fixture with a flat slope at height 0 and riders built by hand. m_Motor and m_Tuning belong to
// the rider made last, so a test that makes a second one loses its hold on the first through them.
class FlamePowerupTest : public TerrainPlayerTest
{
  protected:
    void SetUp() override
    {
        TerrainPlayerTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from there, so without this check the
        // world would be built on a player that did not start.
        if (HasFatalFailure())
            return;
        m_World = FlatWorld(0.0f);
        // The slope is built around the camera, so it is placed at x = 10, where the riders are
        // set down, before the two frames run.
        PlaceCamera(10.0f, 0.0f);
        Frame(0.02);
        Frame(0.02);
    }

    static ZorvaEngine::GameObject* WithComponents(const char* name, std::initializer_list<const char*> components)
    {
        ZorvaEngine::GameObject* object = NewObject(name);
        // Added in the order given, each one checked, so a wrong name shows up here and not as a
        // null component later.
        for (const char* component : components)
            EXPECT_NE(nullptr, object->AddComponent(flowtext::Str(component))) << component;
        return object;
    }
    // A level with its own emitter and trail prefab. The duration is left at its default, which
    // the tests see as 3 s for level 1.
    static FlamePowerupLevel* NewLevel(float speedBonus, float tuningBonus, bool enabled = true)
    {
        auto* level = scripthost::Heap::New<FlamePowerupLevel>(&scripthost::ClassOf<FlamePowerupLevel>());
        level->speedBonus = speedBonus;
        level->tuningBonus = tuningBonus;
        level->enabled = enabled;
        level->emitterPrefab = dynamic_cast<ZorvaEngine::ParticleEmitter*>(
            WithComponents("Flame", {"EllipsoidParticleEmitter", "ParticleAnimator"})->get_particleEmitter());
        // The line renderer comes first because the trail added next draws through it.
        ZorvaEngine::GameObject* trail = WithComponents("Flame Trail", {"LineRenderer"});
        level->trailPrefab = trail->AddComponent<TrailLine>();
        return level;
    }

    // A rider at (x, y) with its power-up on a child object, the motor and its skier (the tuning) handed over.
    FlamePowerup* NewRider(float x, float y, bool secondLevelEnabled = true)
    {
        ZorvaEngine::GameObject* rider = NewObject("Rider");
        // The rider stays inactive until its position and top speed are set, so the motor does not
        // wake at the origin with other values.
        rider->SetActive(false);
        rider->get_transform()->set_position({x, y, 0.0f});
        m_Motor = rider->AddComponent<CircleCollider>();
        // This becomes the base speed that a level's bonus is added to and that returns when the
        // level ends.
        m_Motor->maxSpeed = 20.0f;
        m_Tuning = rider->AddComponent<Skier>();
        rider->SetActive(true);

        // The power-up sits on a separate inactive child, so its levels and charge prefabs can be
        // filled in after the rider is already awake.
        ZorvaEngine::GameObject* holder = NewObject("Power-up");
        holder->SetActive(false);
        holder->get_transform()->set_parent(rider->get_transform());
        auto* power = holder->AddComponent<FlamePowerup>();
        // The speed bonuses rise by 5 and the tuning bonuses by 2 a level, so each level can be
        // told from the others by its numbers.
        power->level1 = NewLevel(5.0f, 2.0f);
        power->level2 = NewLevel(10.0f, 4.0f, secondLevelEnabled);
        power->level3 = NewLevel(15.0f, 6.0f);
        power->level4 = NewLevel(20.0f, 8.0f);
        power->chargeEmitterPrefab = dynamic_cast<ZorvaEngine::ParticleEmitter*>(
            WithComponents("Charge", {"EllipsoidParticleEmitter", "ParticleAnimator"})->get_particleEmitter());
        power->chargeSystemPrefab =
            WithComponents("Charge Glow", {"ParticleSystem"})->GetComponent<ZorvaEngine::ParticleSystem>();
        holder->SetActive(true);
        // The motor and the tuning are handed over only after the power-up has woken.
        power->SetMotor(m_Motor);
        power->SetConfig(m_Tuning);
        return power;
    }
    // Waits up to 200 frames, 4 s of game time, for the rider to land. The final ASSERT leaves
    // only this helper, so a caller still runs on after a failure.
    void UntilGrounded()
    {
        for (int frame = 0; frame < 200 && !m_Motor->IsGrounded(); ++frame)
            Frame(0.02);
        ASSERT_TRUE(m_Motor->IsGrounded());
    }

    TerrainWorld* m_World = nullptr;
    CircleCollider* m_Motor = nullptr;
    Skier* m_Tuning = nullptr;
};
} // namespace

TEST_F(FlamePowerupTest, RequestsClimbOneLevelUpToThreeAndOnlyAnExplicitRequestReachesFour)
{
    FlamePowerup* power = NewRider(10.0f, 0.5f);
    struct Step
    {
        int32_t requested;
        int32_t level;
    };
    // Asking for 1 again climbs a step, but stops at 3. Asking for 2 at level 3 does not lower it,
    // only 4 leads to 4, and a later 1 keeps it there.
    for (const Step& s : {Step{1, 1}, Step{1, 2}, Step{1, 3}, Step{1, 3}, Step{2, 3}, Step{4, 4}, Step{1, 4}})
    {
        // The request succeeds even when the level stays the same, because it still refreshes the
        // time.
        EXPECT_TRUE(power->RequestLevel(s.requested)) << s.requested;
        EXPECT_EQ(s.level, power->GetLevel()) << s.requested;
        EXPECT_FLOAT_EQ(power->GetLevelRecord(s.level)->duration, power->timeLeft) << "every request refreshes";
    }
    // A disabled second level keeps (and refreshes) the first.
    FlamePowerup* other = NewRider(20.0f, 0.5f, false);
    // A disabled level is reported as having no record at all, although its object was filled in.
    EXPECT_EQ(nullptr, other->GetLevelRecord(2));
    EXPECT_FALSE(other->CanReachLevel(2));
    EXPECT_TRUE(other->RequestLevel(1));
    // Shortened by hand so that the refresh back to the full 3 s can be seen.
    other->timeLeft = 1.0f;
    EXPECT_TRUE(other->RequestLevel(1));
    EXPECT_EQ(1, other->GetLevel());
    EXPECT_FLOAT_EQ(3.0f, other->timeLeft);
    // Without any reachable level a request fails.
    other->level1->enabled = false;
    // Going off and on puts the power-up back to level 0 with level 1 now disabled. Levels 3 and 4
    // are still enabled, yet a request for 1 does not skip up to them.
    other->set_enabled(false);
    other->set_enabled(true);
    EXPECT_FALSE(other->RequestLevel(1));
    EXPECT_EQ(0, other->GetLevel());
}

TEST_F(FlamePowerupTest, TheChargeThresholdsStartAndStopTheChargeEffects)
{
    FlamePowerup* power = NewRider(10.0f, 0.5f);
    ASSERT_TRUE(IsLive(power->chargeEmitter));
    ASSERT_TRUE(IsLive(power->chargeSystem));
    EXPECT_EQ(power->anchor, power->chargeEmitter->get_transform()->get_parent());
    // Four charges walk through the thresholds: 0.2 starts nothing, 0.5 only the emitter, 0.7 the
    // particle system as well, and 0.1 stops both.
    power->SetCharge(0.2f);
    EXPECT_FALSE(power->IsCharging());
    power->SetCharge(0.5f);
    EXPECT_TRUE(power->chargeEmitter->get_emit());
    EXPECT_FALSE(power->chargeSystem->get_enableEmission());
    // Gives the emitter time to make particles; without any the check below that stopping clears
    // them would prove nothing.
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.02);
    EXPECT_GT(power->chargeEmitter->get_particleCount(), 0);
    power->SetCharge(0.7f);
    EXPECT_TRUE(power->chargeSystem->get_enableEmission());
    EXPECT_TRUE(power->IsCharging());
    power->SetCharge(0.1f);
    EXPECT_FALSE(power->chargeEmitter->get_emit());
    EXPECT_FALSE(power->chargeSystem->get_enableEmission());
    EXPECT_EQ(0, power->chargeEmitter->get_particleCount()) << "stopping clears the particles";
    EXPECT_FALSE(power->IsCharging());

    // A full charge lights the next level's effects; a level's trail at intensity 0.5.
    FlamePowerupLevel* first = power->level1;
    // At level 0 the next level is level 1, so its effects light up while the level itself is not
    // yet taken.
    power->SetCharge(1.0f);
    EXPECT_TRUE(first->active);
    EXPECT_TRUE(first->trail->get_gameObject()->get_activeSelf());
    // One intensity sets both the trail's width and the alpha of its start colour.
    first->SetIntensity(0.5f);
    EXPECT_FLOAT_EQ(0.4875f, first->trail->GetWidth());
    EXPECT_FLOAT_EQ(0.65f, first->trail->GetStartColor().a);
    EXPECT_EQ(0, power->GetLevel()) << "charging changes no level";
}

TEST_F(FlamePowerupTest, ALevelLitInTheAirKeepsItsTimeUntilTheFirstGroundedStep)
{
    FlamePowerup* power = NewRider(10.0f, 6.0f);
    Frame(0.02);
    ASSERT_FALSE(m_Motor->IsGrounded());
    // Standing still in the air: the push goes forward instead of scaling a zero velocity.
    m_Motor->velocity = Vector3(0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(power->RequestLevel(1));
    // The cap with level 1 is 20 + 5 = 25, and 0.65 of it gives 16.25 as the minimum speed.
    const float minSpeed = 25.0f * 0.65f;
    EXPECT_FLOAT_EQ(minSpeed, m_Motor->velocity.x);
    EXPECT_EQ(0.0f, m_Motor->velocity.y);
    // Stops the push again, so the rider drops straight down and stays over the part of the slope
    // built around the camera.
    m_Motor->velocity = Vector3(0.0f, 0.0f, 0.0f);
    int airborneSteps = 0;
    for (int frame = 0; frame < 200 && !m_Motor->IsGrounded(); ++frame)
    {
        Frame(0.02);
        // The frame that lands the rider is left out, since the time may start to run in it.
        if (!m_Motor->IsGrounded())
        {
            ++airborneSteps;
            // Compared exactly: even one step of burning would change the value.
            ASSERT_EQ(3.0f, power->timeLeft) << "no burn in the air";
            EXPECT_FALSE(power->HasCountdownStarted());
        }
    }
    // Makes sure the loop really saw steps in the air; a rider that landed at once would pass its
    // checks unseen.
    ASSERT_GT(airborneSteps, 5);
    ASSERT_TRUE(m_Motor->IsGrounded());
    Frame(0.02);
    Frame(0.02);
    EXPECT_TRUE(power->HasCountdownStarted());
    EXPECT_LT(power->timeLeft, 3.0f);
    // Only a few steps of 0.02 s can have burned by now, so far less than 0.2 s may be gone.
    EXPECT_GT(power->timeLeft, 2.8f);
}

TEST_F(FlamePowerupTest, ALevelRaisesTheCapPushesToItsMinimumSpeedAndBurnsDownToTheBase)
{
    FlamePowerup* power = NewRider(10.0f, 0.6f);
    UntilGrounded();
    ASSERT_FLOAT_EQ(20.0f, power->baseMaxSpeed);
    // Slow but not standing, so the push has to raise an existing speed of 1 to 16.25.
    m_Motor->velocity = Vector3(1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(power->RequestLevel(1));
    EXPECT_FLOAT_EQ(25.0f, m_Motor->maxSpeed);
    EXPECT_NEAR(25.0f * 0.65f, m_Motor->velocity.x, 1e-4f) << "along the ground's tangent";
    // Level 1's tuning bonus of 2 goes on both jump speeds, 10 and 20.
    EXPECT_FLOAT_EQ(12.0f, m_Tuning->jumpSpeedMin);
    EXPECT_FLOAT_EQ(22.0f, m_Tuning->jumpSpeedMax);
    FlamePowerupLevel* lit = power->level1;
    EXPECT_TRUE(lit->trail->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(lit->emitter->get_emit());

    float lastWidth = lit->trail->GetWidth();
    bool faded = false;
    // 200 frames of 0.05 s are 10 s, well over the level's 3 s, so only a level that never ends
    // runs into the limit.
    for (int frame = 0; frame < 200 && power->IsActive(); ++frame)
    {
        // Keep the rider on the flat part of the slope the world builds around the camera.
        PlaceCamera(m_Motor->physicsPosition.x, 0.0f);
        Frame(0.05);
        // The frame that ends the level also hides its trail, so widths are compared only while it
        // burns.
        if (power->IsActive())
        {
            // Remembers a single narrowing from one frame to the next; the width need not shrink
            // in every frame.
            faded = faded || lit->trail->GetWidth() < lastWidth;
            lastWidth = lit->trail->GetWidth();
        }
    }
    EXPECT_TRUE(faded) << "the trail narrows as the level burns down";
    EXPECT_FALSE(power->IsActive());
    EXPECT_EQ(0, power->GetLevel());
    // The cap and both jump speeds return to the base values, so the bonuses were not added for
    // good.
    EXPECT_FLOAT_EQ(20.0f, m_Motor->maxSpeed);
    EXPECT_FLOAT_EQ(10.0f, m_Tuning->jumpSpeedMin);
    EXPECT_FLOAT_EQ(20.0f, m_Tuning->jumpSpeedMax);
    EXPECT_FALSE(lit->trail->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(lit->emitter->get_emit());
    // The ladder starts over, with level 1 as the next one.
    EXPECT_EQ(power->level1, power->next);
}
