// The toolkit's animation player over the engine's legacy animation component, in the started player: it
// drives the clip states itself on the real-time clock with the component disabled, toggles and reverses,
// deactivates after the chosen direction, and reports the end of a play once.

#include "Game/UI/Toolkit/Core/UIRealClock.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Toolkit/Tweens/UIAnimationPlayer.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
namespace api = ZorvaEngine;
using Toolkit::UIAnimationPlayer;
using Direction = UIAnimationPlayer::PlayDirection;
using StartRule = UIAnimationPlayer::StartRule;
using EndRule = UIAnimationPlayer::EndRule;

api::ManagedString* AnimText(const std::string& text)
{
    return scripthost::NewStringFromUtf8(text);
}

int s_PlayerFinishes = 0;
// The callback is a plain function without access to the fixture, so its results go into statics,
// which SetUp resets for each test.
UIAnimationPlayer* s_FinishingPlayer = nullptr;
void CountPlayerFinish(scripthost::ManagedObject*)
{
    ++s_PlayerFinishes;
    // Copied during the callback because the player's finishing pointer is null again once the
    // report is over.
    s_FinishingPlayer = UIAnimationPlayer::finishing;
}

class ToolkitAnimationPlayerTest : public ToolkitTestFixture
{
  protected:
    void SetUp() override
    {
        ToolkitTestFixture::SetUp();
        s_PlayerFinishes = 0;
        s_FinishingPlayer = nullptr;
        Toolkit::UIRealClock::GetTime();
        // These frames leave a real-time delta of 0.25 s behind, which a test that needs a zero
        // delta has to flush first.
        Frames(2, 0.25);
    }
    // An object with an animation holding one clip "open" (one second long, the default clip), which moves
    // the object's local x from 5 to 15.
    api::Animation* MakeAnimated(const char* name)
    {
        api::GameObject* object = api::GameObject::Create(AnimText(name));
        auto* animation = dynamic_cast<api::Animation*>(object->AddComponent(AnimText("Animation")));
        api::AnimationClip* clip = api::AnimationClip::Create();
        clip->set_name(AnimText("open"));
        // The curve makes x equal to 5 + 10 * time, so the position tells which clip time was last
        // sampled: 5 at the start, 10 halfway, 15 at the end.
        clip->SetCurve(AnimText(""), api::TypeOf<api::Transform>(), AnimText("m_LocalPosition.x"),
                       api::AnimationCurve::Linear(0.0f, 5.0f, 1.0f, 15.0f));
        animation->AddClip(clip, AnimText("open"));
        // The clip is also made the default one, so that launches with a null name or no name play
        // it; State finds the same clip by its name.
        animation->set_clip(clip);
        return animation;
    }
    static api::AnimationState* State(api::Animation* animation) { return animation->GetState(AnimText("open")); }
    // Where the last sampling put the object.
    static float PositionX(api::Animation* animation) { return animation->get_transform()->get_localPosition().x; }
    // The callback goes into the player's own list, so the player must exist first, either from
    // Launch or added by hand.
    static void CountFinishesOf(UIAnimationPlayer* player)
    {
        Toolkit::UICallback::AddFunction(player->GetFinishedCallbacks(),
                                         Toolkit::UICallbackFunction::Create(&CountPlayerFinish, nullptr, "Count"));
    }
};

TEST_F(ToolkitAnimationPlayerTest, AnInactiveObjectIsPlayedOnlyWhenTheRuleActivatesIt)
{
    api::Animation* animation = MakeAnimated("Hidden");
    api::GameObject* object = animation->get_gameObject();
    object->SetActive(false);
    // Without a start rule Launch leaves an inactive object alone: it returns null and does not
    // even add the player component.
    EXPECT_EQ(UIAnimationPlayer::Launch(animation, AnimText("open"), Direction::Forward), nullptr);
    EXPECT_FALSE(object->get_activeSelf());
    EXPECT_EQ(object->GetComponent<UIAnimationPlayer>(), nullptr);

    UIAnimationPlayer* player = UIAnimationPlayer::Launch(animation, AnimText("open"), Direction::Forward,
                                                          StartRule::ActivateThenPlay, EndRule::KeepActive);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(object->get_activeSelf());
    EXPECT_TRUE(player->get_enabled());
    // The player drives the clip: the component stays off, and the first pose is sampled at once.
    EXPECT_FALSE(animation->get_enabled());
    // No frame has run since Launch, so the pose for time 0 was sampled inside that call.
    EXPECT_EQ(PositionX(animation), 5.0f);
}

TEST_F(ToolkitAnimationPlayerTest, ToggleAlternatesAndReverseAtTheStartPlaysFromTheEnd)
{
    api::Animation* animation = MakeAnimated("Panel");
    UIAnimationPlayer* player = UIAnimationPlayer::Launch(animation, Direction::Toggle);
    ASSERT_NE(player, nullptr);
    // With no earlier play to turn round, Toggle goes forward.
    EXPECT_EQ(player->playedDirection, Direction::Forward);
    EXPECT_GT(State(animation)->get_speed(), 0.0f);
    CountFinishesOf(player);
    // Six frames of 0.25 s make 1.5 s, more than the one-second clip needs; the state's time must
    // still stop at exactly 1.
    Frames(6, 0.25);
    EXPECT_FALSE(player->get_enabled());
    EXPECT_EQ(State(animation)->get_time(), 1.0f);
    EXPECT_EQ(s_PlayerFinishes, 1);
    EXPECT_EQ(s_FinishingPlayer, player);
    EXPECT_EQ(UIAnimationPlayer::finishing, nullptr);

    UIAnimationPlayer::Launch(animation, Direction::Toggle);
    // The first player pointer is read again here because the second Launch reuses the component
    // already on the object.
    EXPECT_EQ(player->playedDirection, Direction::Reverse);
    EXPECT_LT(State(animation)->get_speed(), 0.0f);
    EXPECT_TRUE(player->IsRunning());
    Frames(6, 0.25);
    EXPECT_EQ(State(animation)->get_time(), 0.0f);
    EXPECT_FALSE(player->IsRunning());

    // Reverse from time 0 starts at the end; forward from the end starts at 0.
    UIAnimationPlayer::Launch(animation, AnimText("open"), Direction::Reverse);
    EXPECT_EQ(State(animation)->get_time(), 1.0f);
    Frames(6, 0.25);
    // The reverse play left the time at 0, so it is put at the end by hand to show that a forward
    // launch rewinds it.
    State(animation)->set_time(1.0f);
    UIAnimationPlayer::Launch(animation, AnimText("open"), Direction::Forward);
    EXPECT_EQ(State(animation)->get_time(), 0.0f);
}

TEST_F(ToolkitAnimationPlayerTest, DeactivateAfterReverseDeactivatesOnlyAfterAReversePlay)
{
    api::Animation* animation = MakeAnimated("Popup");
    api::GameObject* object = animation->get_gameObject();
    // The null name selects the default clip. The forward play runs past its end with the same end
    // rule, and the object must stay active.
    UIAnimationPlayer::Launch(animation, nullptr, Direction::Forward, StartRule::LeaveInactive,
                              EndRule::DeactivateAfterReverse);
    Frames(6, 0.25);
    EXPECT_TRUE(object->get_activeSelf());
    UIAnimationPlayer::Launch(animation, nullptr, Direction::Reverse, StartRule::LeaveInactive,
                              EndRule::DeactivateAfterReverse);
    // Only 0.25 s into the one-second reverse play the object must still be active; the six frames
    // after it run past the end.
    Frame(0.25);
    EXPECT_TRUE(object->get_activeSelf());
    Frames(6, 0.25);
    EXPECT_FALSE(object->get_activeSelf());
}

TEST_F(ToolkitAnimationPlayerTest, AZeroRealTimeDeltaAdvancesAndReportsNothing)
{
    api::Animation* animation = MakeAnimated("Paused");
    // Flushes the 0.25 s delta left by SetUp, so the player meets a delta of 0 from its launch on.
    Frames(2, 0.0);
    UIAnimationPlayer* player = UIAnimationPlayer::Launch(animation, Direction::Forward);
    CountFinishesOf(player);
    EXPECT_EQ(PositionX(animation), 5.0f);
    Frames(3, 0.0);
    EXPECT_EQ(State(animation)->get_time(), 0.0f);
    EXPECT_EQ(PositionX(animation), 5.0f);
    // Standing still at time 0 must not count as having reached an end: the player stays enabled
    // and waits for time to move.
    EXPECT_TRUE(player->get_enabled());
    EXPECT_EQ(s_PlayerFinishes, 0);

    // Two seconds in all, enough to finish the one-second clip, and the end is still reported just
    // once.
    Frames(8, 0.25);
    EXPECT_EQ(s_PlayerFinishes, 1);
    EXPECT_EQ(PositionX(animation), 15.0f);
}

TEST_F(ToolkitAnimationPlayerTest, ACallbackListSupersedesTheReceiverAndMessageAtStart)
{
    api::Animation* animation = MakeAnimated("Legacy");
    // The player is added by hand instead of through Launch, so the receiver, message and callback
    // are all in place before its first frame.
    auto* player = animation->get_gameObject()->AddComponent<UIAnimationPlayer>();
    player->legacyReceiver = animation->get_gameObject();
    player->legacyMessage = AnimText("OnOpened");
    CountFinishesOf(player);
    Frame(0.25);
    // That first frame clears both legacy fields because the callback list is not empty.
    EXPECT_EQ(player->legacyReceiver, nullptr);
    EXPECT_EQ(player->legacyMessage, nullptr);
}
} // namespace
