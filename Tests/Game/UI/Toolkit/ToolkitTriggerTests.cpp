// The toolkit's play triggers through the real player loop: the mouse (platform 0) hovers box-collidered
// objects and the triggers run their group's tweens by the event; toggling, activating an inactive target,
// the hover-out effect of a trigger re-enabled after its object lost the highlight, and the animation trigger.

#include "Game/UI/Toolkit/Controls/UIPlayTriggers.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Toolkit/Tweens/UITweenKinds.h"
#include "Tests/Game/UI/Toolkit/Support/InputSceneFixture.h"

#include <gtest/gtest.h>

namespace
{
namespace api = ZorvaEngine;
using api::Vector2;
using Toolkit::UIPlayTrigger;
using Toolkit::UITweenTrigger;
using Direction = Toolkit::UIAnimationPlayer::PlayDirection;

// The finish callback is a plain function with no target, so it counts in this variable. SetUp
// sets it back to 0 for each test.
int s_TriggerFinishes = 0;
void CountTriggerFinish(scripthost::ManagedObject*)
{
    ++s_TriggerFinishes;
}

class ToolkitTriggerTest : public InputSceneFixture
{
  protected:
    void SetUp() override
    {
        InputSceneFixture::SetUp();
        s_TriggerFinishes = 0;
        SetPlatform(0);
        m_Camera = MakeCamera("UICam");
        m_Camera->mouseEmulatesTouch = false;
        // The pointer is parked above the targets, which the tests place at height 0, and a frame
        // is run. Each test thus begins with nothing highlighted, and moving over a target is a
        // real change.
        Away();
        Frame();
    }
    void TearDown() override
    {
        // The platform setting outlives the test, so it is put back before the base class tears
        // the scene down.
        SetPlatform(kDevicePlatform);
        InputSceneFixture::TearDown();
    }
    void Away() { MouseAt(Screen(m_Camera, 0.0f, 45.0f)); }
    void Over(float x, float y) { MouseAt(Screen(m_Camera, x, y)); }
    // A stopped tween half-way through its pass, in a group (an alpha tween of an object with nothing to fade,
    // so the object stays where the pointer finds it).
    static Toolkit::UIAlphaTween* HalfwayTween(api::GameObject* object, int32_t group = 0)
    {
        auto* tween = object->AddComponent<Toolkit::UIAlphaTween>();
        tween->set_enabled(false);
        // From 0.5 a tween has way to go in both directions, so whichever way a trigger starts it,
        // it is still enabled when the test looks.
        tween->progress = 0.5f;
        tween->groupId = group;
        return tween;
    }

    Toolkit::UICamera* m_Camera = nullptr;
};

TEST_F(ToolkitTriggerTest, HoverOutPlaysBackwardsOnLeavingAndHoverAnyBothWays)
{
    struct Case
    {
        UIPlayTrigger trigger;
        float x;
        bool runsOnEntering;
    };
    // The targets stand 60 apart, since the first one is still in the scene when the second case
    // runs and must not lie under the pointer.
    const Case cases[] = {{UIPlayTrigger::HoverOut, -30.0f, false}, {UIPlayTrigger::HoverAny, 30.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.trigger));
        api::GameObject* target = MakeTarget("Hovered", c.x, 0.0f);
        Toolkit::UIAlphaTween* tween = HalfwayTween(target);
        target->AddComponent<UITweenTrigger>()->trigger = c.trigger;
        Frame();
        Over(c.x, 0.0f);
        Frame();
        // HoverOut lets the pointer enter without starting anything, while HoverAny plays
        // forwards. On leaving, both play backwards.
        EXPECT_EQ(tween->get_enabled(), c.runsOnEntering);
        if (c.runsOnEntering)
        {
            EXPECT_EQ(tween->GetDirection(), 1);
        }
        Away();
        Frame();
        EXPECT_TRUE(tween->get_enabled());
        EXPECT_EQ(tween->GetDirection(), -1);
    }
}

TEST_F(ToolkitTriggerTest, ToggleReversesEachTweenOfTheGroupAndTheFinishListRunsOnceForAll)
{
    api::GameObject* target = MakeTarget("Panel", 0, 0);
    Toolkit::UIAlphaTween* first = HalfwayTween(target, 3);
    Toolkit::UIAlphaTween* second = HalfwayTween(target, 3);
    Toolkit::UIAlphaTween* other = HalfwayTween(target, 0);
    // Toggle picks the direction from where a tween stands. At 0 it goes forwards, and after the
    // two frames below have moved it off 0, the next Play turns it round.
    first->progress = second->progress = 0.0f;
    auto* trigger = target->AddComponent<UITweenTrigger>();
    trigger->tweenGroup = 3;
    trigger->playDirection = Direction::Toggle;
    Toolkit::UICallback::AddFunction(trigger->GetFinishList(),
                                     Toolkit::UICallbackFunction::Create(&CountTriggerFinish, nullptr, "Count"));
    Frame();
    trigger->Play(true);
    EXPECT_TRUE(first->get_enabled());
    EXPECT_TRUE(second->get_enabled());
    EXPECT_EQ(first->GetDirection(), 1);
    EXPECT_FALSE(other->get_enabled());
    Frames(2, 0.2);
    trigger->Play(true);
    EXPECT_EQ(first->GetDirection(), -1);
    EXPECT_EQ(second->GetDirection(), -1);
    Frames(10, 0.2);
    EXPECT_FALSE(first->get_enabled());
    EXPECT_EQ(first->GetProgress(), 0.0f);
    // Two tweens ran and Play was called twice, yet the finish list runs once, after the whole
    // group is back at 0. The tween in group 0 takes no part.
    EXPECT_EQ(s_TriggerFinishes, 1);
}

TEST_F(ToolkitTriggerTest, AnInactiveTargetIsActivatedOnlyByActivateThenPlay)
{
    api::GameObject* target = api::GameObject::Create(InputText("Drawer"));
    Toolkit::UIAlphaTween* tween = HalfwayTween(target);
    target->SetActive(false);
    api::GameObject* button = MakeTarget("Opener", 0, 0);
    auto* trigger = button->AddComponent<UITweenTrigger>();
    trigger->tweenTarget = target;
    Frame();
    // Under the default start rule an inactive target is left alone: it is not activated and its
    // tween is not started.
    trigger->Play(true);
    EXPECT_FALSE(target->get_activeSelf());
    EXPECT_FALSE(tween->get_enabled());

    trigger->startRule = Toolkit::UIAnimationPlayer::StartRule::ActivateThenPlay;
    trigger->Play(true);
    EXPECT_TRUE(target->get_activeSelf());
    EXPECT_TRUE(tween->get_enabled());
    EXPECT_EQ(tween->GetDirection(), 1);
}

TEST_F(ToolkitTriggerTest, DeactivateAfterReverseDeactivatesTheTargetOnlyAfterTheGroupPlayedBackwards)
{
    api::GameObject* target = api::GameObject::Create(InputText("Sheet"));
    Toolkit::UIAlphaTween* tween = HalfwayTween(target);
    api::GameObject* button = MakeTarget("Closer", 0, 0);
    auto* trigger = button->AddComponent<UITweenTrigger>();
    trigger->tweenTarget = target;
    trigger->endRule = Toolkit::UIAnimationPlayer::EndRule::DeactivateAfterReverse;
    Frame();
    trigger->Play(true);
    // Six frames of 0.25 make 1.5 seconds, enough to finish the pass from 0.5. The end rule looks
    // at the direction, so a forward finish leaves the sheet active and the backward one switches
    // it off.
    Frames(6, 0.25);
    EXPECT_FALSE(tween->get_enabled());
    EXPECT_TRUE(target->get_activeSelf()) << "finished forwards";
    trigger->Play(false);
    Frames(6, 0.25);
    EXPECT_EQ(tween->GetProgress(), 0.0f);
    EXPECT_FALSE(target->get_activeSelf()) << "finished backwards";
}

TEST_F(ToolkitTriggerTest, ATriggerReEnabledAfterItsObjectLostTheHighlightPlaysTheHoverOutEffect)
{
    api::GameObject* target = MakeTarget("Hovered", 0, 0);
    Toolkit::UIAlphaTween* tween = HalfwayTween(target);
    auto* trigger = target->AddComponent<UITweenTrigger>();
    trigger->trigger = UIPlayTrigger::HoverOut;
    Frame();
    Over(0, 0);
    Frame();
    // The trigger is switched off while the pointer is still over its object, so it last saw the
    // object highlighted and misses the loss of it.
    trigger->set_enabled(false);
    Away();
    Frame();
    EXPECT_FALSE(tween->get_enabled()) << "a disabled trigger ignores the hover change";
    trigger->set_enabled(true);
    // No frame runs after set_enabled(true): enabling itself compares the remembered highlight
    // with the present one and starts the tween backwards at once.
    EXPECT_TRUE(tween->get_enabled());
    EXPECT_EQ(tween->GetDirection(), -1);
}

TEST_F(ToolkitTriggerTest, AnAnimationTriggerPlaysItsAnimationOnAClickAndReportsTheEnd)
{
    api::GameObject* target = MakeTarget("Animated", 0, 0);
    auto* animation = dynamic_cast<api::Animation*>(target->AddComponent(InputText("Animation")));
    api::AnimationClip* clip = api::AnimationClip::Create();
    animation->AddClip(clip, InputText("pulse"));
    animation->set_clip(clip);
    auto* trigger = target->AddComponent<Toolkit::UIAnimationTrigger>();
    Toolkit::UICallback::AddFunction(trigger->GetFinishList(),
                                     Toolkit::UICallbackFunction::Create(&CountTriggerFinish, nullptr, "Count"));
    Frame();
    // The test never sets targetAnimation; by the end of the first frame the trigger has found the
    // animation on its own object.
    EXPECT_EQ(trigger->targetAnimation, animation);
    Over(0, 0);
    Frame();
    // Press and release fall into separate frames with the pointer still over the target, which
    // together make the click.
    MouseButton(0, true);
    Frame();
    MouseButton(0, false);
    Frame();
    auto* player = target->GetComponent<Toolkit::UIAnimationPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->playedDirection, Direction::Forward);
    // Eight frames of 0.25 take the clip to its end. The finish list has then run once, and
    // pendingFinishes is back at 0, so nothing is left to report.
    Frames(8, 0.25);
    EXPECT_EQ(s_TriggerFinishes, 1);
    EXPECT_EQ(trigger->pendingFinishes, 0);
}
} // namespace
