// The belly slide, the frozen form and the timed-emote form on a flat slope through the real fixed steps.

#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerSkierBellyslide.h"
#include "Game/Player/PlayerSkierFrozen.h"
#include "Game/Player/PlayerSkierTimedEmote.h"
#include "Tests/Game/Player/SkierTestSupport.h"

namespace
{
// Spawns the belly slide, frozen and timed-emote forms on flat ground and follows each until it
// hands over, plays its clip or is returned to the pool. Taps go through SetInput, time passes
// through fixed steps, and a handover shows as a change of Player::current. The ending forms name
// their successor in nextFormPrefab, usually the one NextForm builds. NextForm also fills m_Power,
// so it has to run before a test copies that field into its own prefab.
class SkiingFormKindTest : public SkierPlayerTest
{
  protected:
    // The plain skier the other forms hand over to, with a power-up so a level can be seen.
    PlayerSkier* NextForm()
    {
        // Assigned before the form is built, because the callback below reads the member through
        // the captured this.
        m_Power = NewPowerUpPrefab();
        return NewSkierForm("Freed Skier", [&](PlayerSkier& p, Skier&, CircleCollider&) { p.powerUpPrefab = m_Power; });
    }
    ZorvaEngine::GameObject* m_Power = nullptr;
};
} // namespace

// ---- Belly slide ----

TEST_F(SkiingFormKindTest, TheLandingPushComesOnlyWithinAQuarterSecondOfAirAfterEnable)
{
    struct Case
    {
        float height; // above resting on the ground
        bool pushed;
    };
    // Under a pull of 30 a drop of 0.05 takes about 0.06 s, inside the quarter second, and a drop
    // of 3 about 0.45 s, well past it.
    for (const Case& c : {Case{0.05f, true}, Case{3.0f, false}})
    {
        SCOPED_TRACE(c.height);
        auto* prefab = NewSkierForm<PlayerSkierBellyslide>("Slide");
        // 0.5 is the height of the centre at rest, so the case's height is the free fall below the
        // body.
        PlayerSkierBellyslide* slide = SpawnForm(prefab, OnGround(0.0f, 0.5f + c.height));
        ASSERT_NE(slide, nullptr);
        slide->motor->gravity = -30.0f;
        ASSERT_TRUE(StepUntil([&] { return slide->motor->IsGrounded(); }, 3.0f));
        // The contact appears first and the push follows from it, so the velocity is read two
        // steps later.
        Steps(2);
        EXPECT_EQ(c.pushed, slide->pushed);
        // Along the slope's tangent of the flat ground: +x (the fall's righting adds a little of its own).
        EXPECT_NEAR(c.pushed ? slide->landingPush : 0.0f, slide->motor->velocity.x, 2.0f);
        // The next case has to start from a newly enabled slide, since the air time that allows
        // the push is measured from there.
        ObjectPool::Despawn(slide->get_gameObject());
    }
}

TEST_F(SkiingFormKindTest, WithoutLimitsTheSlideEndsOnlyByATapOrAPowerUp)
{
    PlayerSkier* next = NextForm();
    auto* prefab = NewSkierForm<PlayerSkierBellyslide>("Slide",
                                                       [&](PlayerSkierBellyslide& p, Skier&, CircleCollider&)
                                                       {
                                                           p.nextFormPrefab = next->get_gameObject();
                                                           p.powerUpPrefab = m_Power;
                                                       });
    // Negative values switch off the time limit and the stop speed. Checking the prefab's defaults
    // makes sure the long wait below really tests a slide without limits.
    ASSERT_LT(prefab->slideDuration, 0.0f);
    ASSERT_LT(prefab->stopSpeed, 0.0f);
    int ended = 0;
    auto token = PlayerSkierBellyslide::SlideEnded.Add([&](PlayerSkierBellyslide*, Player*) { ++ended; });

    // Ridden and stopped for a long while: it stays.
    PlayerSkierBellyslide* slide = SpawnForm(prefab, OnGround(0.0f));
    ASSERT_NE(slide, nullptr);
    slide->motor->gravity = -30.0f;
    // The slide stands still the whole time; with a stop speed in force this would end it.
    Steps(250);
    EXPECT_EQ(Player::current, slide);
    EXPECT_FLOAT_EQ(-1.0f, slide->RemainingTime());
    // The first counted tap ends it: the end clip, then the next form after the end delay.
    slide->SetInput(1.0f);
    // A tap takes 0.1 off even without a limit, from -1 to -1.1. That makes the remaining time a
    // handy record of which taps were counted.
    EXPECT_FLOAT_EQ(-1.1f, slide->RemainingTime());
    // The slide is still the current form here: the tap starts a countdown, and the handover comes
    // when it has run out.
    EXPECT_GT(slide->endLeft, 0.0f);
    slide->SetInput(0.0f);
    slide->SetInput(1.0f);
    EXPECT_FLOAT_EQ(-1.1f, slide->RemainingTime()) << "input is ignored while ending";
    // The wait is bounded, so a slide that fails to end stops the test here instead of hanging it.
    ASSERT_TRUE(StepUntil([&] { return Player::current != slide; }, 2.0f));
    EXPECT_EQ("Freed Skier", NameOf(Player::current->get_gameObject()));
    // One announcement for the whole ending, although there were two presses and a countdown.
    EXPECT_EQ(1, ended);
    // The exit launches forward and upward.
    EXPECT_GT(Player::current->motor->velocity.x, 0.0f);
    ObjectPool::Despawn(Player::current->get_gameObject());

    // A power-up ends the next slide at once and the new form takes the level.
    slide = SpawnForm(prefab, OnGround(0.0f));
    ASSERT_NE(slide, nullptr);
    // No step runs between this call and the checks: the power-up skips the end delay, and the
    // handover is complete when it returns.
    EXPECT_TRUE(slide->RaisePowerUp(1));
    EXPECT_NE(Player::current, slide);
    EXPECT_EQ(2, ended);
    // The level arrives on the new form, which can show it because NextForm gave it a power-up
    // prefab.
    EXPECT_EQ(1, Player::current->GetPowerLevel());
    PlayerSkierBellyslide::SlideEnded.Remove(token);
}

TEST_F(SkiingFormKindTest, TapsWithinTheCooldownAndAHeldTouchCountOnce)
{
    auto* prefab = NewSkierForm<PlayerSkierBellyslide>("Slide",
                                                       [](PlayerSkierBellyslide& p, Skier&, CircleCollider&)
                                                       {
                                                           p.slideDuration = 5.0f;
                                                           p.startPhaseTime = 0.0f;
                                                       });
    PlayerSkierBellyslide* slide = SpawnForm(prefab, OnGround(0.0f));
    ASSERT_NE(slide, nullptr);
    slide->SetInput(1.0f);
    // The same value again without a release is no new touch, so it costs nothing: 5 less one tap
    // is 4.9.
    slide->SetInput(1.0f);
    EXPECT_FLOAT_EQ(4.9f, slide->RemainingTime()) << "held: one tap";
    slide->SetInput(0.0f);
    slide->SetInput(1.0f);
    EXPECT_FLOAT_EQ(4.9f, slide->RemainingTime()) << "within the cooldown";
    slide->SetInput(0.0f);
    // Lets the tap cooldown pass. The waiting itself is expected to take nothing off, as 4.8 is
    // 4.9 less exactly one tap.
    Steps(12);
    slide->SetInput(1.0f);
    EXPECT_FLOAT_EQ(4.8f, slide->RemainingTime());
}

TEST_F(SkiingFormKindTest, WithoutAnEndDelayTheSlideStandsUpAtOnce)
{
    PlayerSkier* next = NextForm();
    auto* prefab = NewSkierForm<PlayerSkierBellyslide>("Slide",
                                                       [&](PlayerSkierBellyslide& p, Skier&, CircleCollider&)
                                                       {
                                                           p.nextFormPrefab = next->get_gameObject();
                                                           p.endDelay = 0.0f;
                                                       });
    PlayerSkierBellyslide* slide = SpawnForm(prefab, OnGround(0.0f));
    ASSERT_NE(slide, nullptr);
    // The ending tap: with no countdown to run, the next form takes over in the same call.
    slide->SetInput(1.0f);
    // Checked without a step in between. The old pointer is only compared, as its form has already
    // been handed back.
    ASSERT_NE(Player::current, slide);
    EXPECT_EQ("Freed Skier", NameOf(Player::current->get_gameObject()));
}

// ---- Frozen ----

TEST_F(SkiingFormKindTest, WithoutTapsTheIceBreaksAfterTenSecondsAndTheFreedFormGetsALevel)
{
    PlayerSkier* next = NextForm();
    auto* prefab = NewSkierForm<PlayerSkierFrozen>("Ice", [&](PlayerSkierFrozen& p, Skier&, CircleCollider&)
                                                   { p.nextFormPrefab = next->get_gameObject(); });
    std::vector<Player*> freed;
    auto token = PlayerSkierFrozen::BrokenFree.Add([&](Player* p) { freed.push_back(p); });
    std::vector<int32_t> levels;
    // Records every level change of any player, so an extra raise or a wrong level would show up
    // in the list.
    auto levelToken = Player::PowerLevelChanged.Add([&](Player*, int32_t level) { levels.push_back(level); });
    PlayerSkierFrozen* ice = SpawnForm(prefab, OnGround(0.0f));
    ASSERT_NE(ice, nullptr);
    float passed = 0.0f;
    // The limit of 12 s lies just above the expected 10 s. Ice that fails to break leaves the loop
    // and fails the time check.
    while (passed < 12.0f && Player::current == ice)
    {
        Frame(FixedStep());
        passed += FixedStep();
    }
    // Allows the break to fall one step early or late, plus the rounding of the added step times.
    EXPECT_NEAR(10.0f, passed, 1.5f * FixedStep());
    // An assertion, because the lines after it index the list and an empty one must not be read.
    ASSERT_EQ(1u, freed.size());
    EXPECT_EQ(Player::current, freed[0]);
    EXPECT_EQ("Freed Skier", NameOf(freed[0]->get_gameObject()));
    EXPECT_EQ((std::vector<int32_t>{1}), levels) << "the freed form is raised to level 1";
    // Launched forward and upward with the touch held.
    EXPECT_EQ(1.0f, freed[0]->GetInput());
    PlayerSkierFrozen::BrokenFree.Remove(token);
    Player::PowerLevelChanged.Remove(levelToken);
}

TEST_F(SkiingFormKindTest, ATapCracksTheIceAndTheBreakingTapPlaysNoTapClip)
{
    PlayerSkier* next = NextForm();
    AnimatedQuadSprite* body = nullptr;
    auto* prefab = NewSkierForm<PlayerSkierFrozen>(
        "Ice",
        [&](PlayerSkierFrozen& p, Skier&, CircleCollider&)
        {
            p.nextFormPrefab = next->get_gameObject();
            body = NewSprite(p, {PlayerConstants::kFrozenIdleClip, PlayerConstants::kFrozenTapClip});
            body->defaultAnimation = flowtext::Str(PlayerConstants::kFrozenIdleClip);
            p.bodySprite = body;
        });
    PlayerSkierFrozen* ice = SpawnForm(prefab, OnGround(0.0f));
    ASSERT_NE(ice, nullptr);
    // The callback's sprite belongs to the prefab. The spawned form has its own copy, so the clip
    // has to be read through the form's reference.
    auto* sprite = dynamic_cast<AnimatedQuadSprite*>(ice->bodySprite);
    ASSERT_NE(sprite, nullptr);
    Frame(FixedStep());
    ASSERT_EQ(PlayerConstants::kFrozenIdleClip, ClipOf(sprite));
    const float before = ice->freezeLeft;
    ice->SetInput(1.0f);
    // The tap shortens the freeze immediately, inside SetInput, without waiting for a step.
    EXPECT_FLOAT_EQ(before - 0.1f, ice->freezeLeft);
    EXPECT_EQ(PlayerConstants::kFrozenTapClip, ClipOf(sprite));
    ice->SetInput(0.0f);
    // Released and past the cooldown, so that the last tap below is counted.
    Steps(12);
    // Back to idle, because a tap clip left over from the first tap would look the same as one
    // played by the breaking tap.
    sprite->Play(flowtext::Str(PlayerConstants::kFrozenIdleClip), true);
    // Nearly melted: the next counted tap breaks it, without the tap clip.
    ice->freezeLeft = 0.05f;
    // With 0.05 s left, a tap worth 0.1 s uses up the rest and breaks the ice within this call.
    ice->SetInput(1.0f);
    EXPECT_NE(Player::current, ice);
    EXPECT_EQ(PlayerConstants::kFrozenIdleClip, ClipOf(sprite));
}

TEST_F(SkiingFormKindTest, AHitThatWouldOnlySlowASkierFreesAFrozenOne)
{
    PlayerSkier* next = NextForm();
    auto* prefab = NewSkierForm<PlayerSkierFrozen>("Ice", [&](PlayerSkierFrozen& p, Skier&, CircleCollider&)
                                                   { p.nextFormPrefab = next->get_gameObject(); });
    PlayerSkierFrozen* ice = SpawnForm(prefab, OnGround(0.0f));
    ASSERT_NE(ice, nullptr);
    // Cleared so that leftover protection cannot decide the outcome instead of the hit.
    ice->protectionTimer = 0.0f;
    ice->TakeHit(5.0f, 0);
    ASSERT_NE(Player::current, ice);
    EXPECT_EQ("Freed Skier", NameOf(Player::current->get_gameObject()));
}

// ---- Timed emote ----

TEST_F(SkiingFormKindTest, TheEmotePlaysOnceTwoSecondsAfterEachEnableAndNeverWithoutADelay)
{
    // Zero and negative delays both mean that the emote is switched off, not that it plays
    // immediately.
    for (float delay : {2.0f, 0.0f, -1.0f})
    {
        SCOPED_TRACE(delay);
        AnimatedQuadSprite* emote = nullptr;
        auto* prefab = NewSkierForm<PlayerSkierTimedEmote>("Emote",
                                                           [&](PlayerSkierTimedEmote& p, Skier&, CircleCollider&)
                                                           {
                                                               emote = NewSprite(p, {PlayerConstants::kEmoteClip});
                                                               p.emoteSprite = emote;
                                                               p.emoteDelay = delay;
                                                           });
        // The second life reuses the pooled object. If the played flag or the timer survived the
        // despawn, the emote would seem to play in the first frame instead of after the delay.
        for (int life = 0; life < 2; ++life)
        {
            SCOPED_TRACE(life);
            PlayerSkierTimedEmote* form = SpawnForm(prefab, OnGround(0.0f));
            ASSERT_NE(form, nullptr);
            auto* sprite = dynamic_cast<AnimatedQuadSprite*>(form->emoteSprite);
            ASSERT_NE(sprite, nullptr);
            float playedAt = -1.0f;
            // Three seconds are enough to pass the 2 s delay, and long enough to show that the
            // other two delays play nothing.
            for (float passed = 0.0f; passed < 3.0f; passed += FixedStep())
            {
                Frame(FixedStep());
                // Takes the first frame in which the flag is set; -1 marks that it has not been
                // seen, so later frames leave the time alone.
                if (form->emotePlayed && playedAt < 0.0f)
                    playedAt = passed + FixedStep();
            }
            if (delay > 0.0f)
            {
                EXPECT_NEAR(delay, playedAt, 1.5f * FixedStep());
                EXPECT_EQ(PlayerConstants::kEmoteClip, ClipOf(sprite));
            }
            else
                EXPECT_FALSE(form->emotePlayed);
            // Back to the pool; the next life is the same object, enabled again.
            ObjectPool::Despawn(form->get_gameObject());
        }
    }
}
