// The toolkit's toggle and its followers through the real player loop on platform 0: taps on box-collidered
// toggles, radio groups, states set from code before and after start, the check mark's fade on the interface
// clock, the check animation, and the followers' lists.

#include "Game/UI/Toolkit/Controls/UIToggleSwitch.h"
#include "Game/UI/Toolkit/Tweens/UIAnimationPlayer.h"
#include "Game/UI/Toolkit/Tweens/UITweenKinds.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Tests/Game/UI/Toolkit/Support/ValueControlSceneFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using api::Vector3;
using Toolkit::UIToggleSwitch;

// Toggles made in one test share a single probe, so the change log shows the order and value of
// reports but not which toggle sent them. The tests tell senders apart by order of creation or by
// reading each toggle's value.
class ToolkitToggleTest : public ValueControlSceneFixture
{
  protected:
    // A 20 × 20 box-collidered toggle at (x, 0) with a check-mark quad below it, reporting to the probe.
    UIToggleSwitch* MakeToggle(const char* name, float x, int32_t group = 0, bool startsChecked = false)
    {
        api::GameObject* object = api::GameObject::Create(InputText(name));
        object->get_transform()->set_position(Vector3(x, 0, 0));
        AddBox(object, Vector3(20, 20, 1));
        api::GameObject* mark = Toolkit::UIToolkitTools::CreateChildObject(object);
        auto* widget = mark->AddComponent<TestQuadWidget>();
        widget->SetWidth(16);
        widget->SetHeight(16);
        // These fields are written after AddComponent, which is early enough because the toggle
        // takes its start state in the first Frame. A test may still change them between
        // MakeToggle and that frame.
        auto* toggle = object->AddComponent<UIToggleSwitch>();
        toggle->checkmark = widget;
        toggle->group = group;
        toggle->startsChecked = startsChecked;
        // With the instant mark, MarkAlpha holds its final 0 or 1 right after a tap, so tests need
        // no extra frames. The fade test switches this off again.
        toggle->instantCheckmark = true;
        toggle->messageTarget = m_Probe;
        return toggle;
    }
    void TapToggle(UIToggleSwitch* toggle)
    {
        const Vector3 at = toggle->get_transform()->get_position();
        Tap(at.x, at.y);
    }
    static float MarkAlpha(UIToggleSwitch* toggle) { return toggle->checkmark->GetAlpha(); }
    static int Count(scripthost::ManagedList* list) { return Toolkit::HostLists::Count(list); }
    static scripthost::ManagedObject* At(scripthost::ManagedList* list, int i)
    {
        return Toolkit::HostLists::At(list, i);
    }

    void SetUp() override
    {
        ValueControlSceneFixture::SetUp();
        m_Probe = MakeProbe("Probe");
    }
    api::GameObject* m_Probe = nullptr;
};

TEST_F(ToolkitToggleTest, TappingARadioButtonUnchecksTheOtherFirstAndTheCheckedOneStaysUnlessNoneIsAllowed)
{
    UIToggleSwitch* first = MakeToggle("First", -40, 1, true);
    UIToggleSwitch* second = MakeToggle("Second", 0, 1);
    UIToggleSwitch* third = MakeToggle("Third", 40, 1);
    Frame();
    // The reports come in order of creation: first starts checked, the other two do not.
    // TakeChanges also empties the log, so each later comparison sees just what happened since the
    // previous one.
    EXPECT_EQ(TakeChanges(), (std::vector<std::string>{"Probe OnToggleChanged(true)", "Probe OnToggleChanged(false)",
                                                       "Probe OnToggleChanged(false)"}))
        << "start reports each start state once";
    EXPECT_EQ(UIToggleSwitch::GetAll()->count, 3);

    TapToggle(second);
    EXPECT_FALSE(first->GetValue());
    EXPECT_TRUE(second->GetValue());
    EXPECT_FALSE(third->GetValue());
    EXPECT_EQ(MarkAlpha(first), 0.0f);
    EXPECT_EQ(MarkAlpha(second), 1.0f);
    // Checking second unchecks first before it reports itself, so false precedes true. There are
    // two entries and not three because third was already unchecked and has no change to report.
    EXPECT_EQ(TakeChanges(), (std::vector<std::string>{"Probe OnToggleChanged(false)", "Probe OnToggleChanged(true)"}));

    // A second tap on the checked radio button would leave group 1 with none checked, so it is
    // refused without a report. With allowNoneInGroup set below, the same tap goes through.
    TapToggle(second);
    EXPECT_TRUE(second->GetValue());
    EXPECT_TRUE(TakeChanges().empty());
    second->allowNoneInGroup = true;
    TapToggle(second);
    EXPECT_FALSE(second->GetValue());
    EXPECT_EQ(TakeChanges(), (std::vector<std::string>{"Probe OnToggleChanged(false)"}));

    // A disabled toggle leaves the group: checking another does not touch it.
    second->SetValue(true);
    second->set_enabled(false);
    // This throws away the report from SetValue(true), so the comparison below holds nothing but
    // the report of third. Two toggles with group 1 then read true at once, because second is
    // disabled and no longer takes part.
    TakeChanges();
    TapToggle(third);
    EXPECT_TRUE(second->GetValue());
    EXPECT_EQ(TakeChanges(), (std::vector<std::string>{"Probe OnToggleChanged(true)"}));
}

TEST_F(ToolkitToggleTest, FalseFromCodeOnAGroupedToggleIsAppliedBeforeStartAndIgnoredAfter)
{
    UIToggleSwitch* toggle = MakeToggle("Grouped", 0, 2, true);
    // Before start there is no checked state to protect in the group, so false is taken and lands
    // in startsChecked, overwriting the true given to MakeToggle.
    toggle->SetValue(false);
    EXPECT_FALSE(toggle->GetValue());
    EXPECT_FALSE(toggle->startsChecked);
    Frame();
    EXPECT_FALSE(toggle->GetValue());
    toggle->SetValue(true);
    EXPECT_TRUE(toggle->GetValue());
    // After start the same call would leave group 2 without a checked toggle. It is dropped, and
    // both the value and the mark stay as they were. allowNoneInGroup keeps its default here.
    toggle->SetValue(false);
    EXPECT_TRUE(toggle->GetValue());
    EXPECT_EQ(MarkAlpha(toggle), 1.0f);
}

TEST_F(ToolkitToggleTest, AStateSetBeforeStartIsTheStartStateAndStartReportsIt)
{
    UIToggleSwitch* toggle = MakeToggle("Early", 0);
    // Before start the state reads true, as the field is written, whatever the start state.
    EXPECT_TRUE(toggle->GetValue());
    EXPECT_FALSE(toggle->startsChecked);
    UIToggleSwitch* plain = MakeToggle("Plain", 40);
    // Before start, Set stores the state in startsChecked and sends nothing. The first frame then
    // reports it once, as a start state, and plain reports its own false after it.
    toggle->Set(true);
    EXPECT_TRUE(toggle->startsChecked);
    EXPECT_TRUE(TakeChanges().empty()) << "nothing is reported before start";
    Frame();
    EXPECT_TRUE(toggle->GetValue());
    EXPECT_FALSE(plain->GetValue());
    EXPECT_EQ(TakeChanges(), (std::vector<std::string>{"Probe OnToggleChanged(true)", "Probe OnToggleChanged(false)"}));
}

TEST_F(ToolkitToggleTest, WithoutAnInstantCheckMarkTheMarkReachesItsAlphaAfterAFadeOfAFifteenthSecond)
{
    UIToggleSwitch* toggle = MakeToggle("Fading", 0, 0, true);
    toggle->instantCheckmark = false;
    // Ten frames of 0.05 make 0.5 seconds, well past a fade of 0.15, so the mark is settled at 1
    // before the tap begins the fade under test.
    Frames(10, 0.05);
    ASSERT_EQ(MarkAlpha(toggle), 1.0f);

    TapToggle(toggle);
    ASSERT_FALSE(toggle->GetValue());
    // The test adds no tween itself: the toggle puts the alpha tween on the check mark's own
    // object, and it is looked up there by type.
    auto* fade = toggle->checkmark->GetComponent<Toolkit::UIAlphaTween>();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->lengthSeconds, 0.15f);
    EXPECT_EQ(fade->endValue, 0.0f);
    // Two frames of 0.05 add 0.10 of the 0.15 seconds, so the alpha lies strictly between its
    // ends. Two more bring the sum to 0.20, past the end, where the alpha is exactly 0 and the
    // tween has turned itself off.
    Frames(2, 0.05);
    EXPECT_GT(MarkAlpha(toggle), 0.0f);
    EXPECT_LT(MarkAlpha(toggle), 1.0f);
    Frames(2, 0.05);
    EXPECT_EQ(MarkAlpha(toggle), 0.0f);
    EXPECT_FALSE(fade->get_enabled());
}

TEST_F(ToolkitToggleTest, CallbacksReplaceTheMessageAndTheCheckAnimationPlaysWithTheState)
{
    UIToggleSwitch* toggle = MakeToggle("Animated", 0);
    // MakeToggle has already set messageTarget to the probe. Once the callback list has an entry,
    // changes go to the counter and the probe hears nothing, which the empty log further down
    // confirms.
    Toolkit::UICallback::AddFunction(toggle->GetChangeCallbacks(), Counter());
    api::GameObject* lid = api::GameObject::Create(InputText("Lid"));
    auto* animation = dynamic_cast<api::Animation*>(lid->AddComponent(InputText("Animation")));
    api::AnimationClip* clip = api::AnimationClip::Create();
    clip->set_name(InputText("open"));
    animation->AddClip(clip, InputText("open"));
    animation->set_clip(clip);
    toggle->checkAnimation = animation;
    Frame();
    // The one change counted so far is the start report, although the toggle starts unchecked.
    EXPECT_EQ(s_Changes, 1);
    TapToggle(toggle);
    EXPECT_EQ(s_Changes, 2);
    EXPECT_TRUE(TakeChanges().empty());
    // The player was not added by the test. Playing the check animation puts it on the animation's
    // object, and the second tap is read from the same player, now in reverse.
    auto* player = lid->GetComponent<Toolkit::UIAnimationPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->playedDirection, Toolkit::UIAnimationPlayer::PlayDirection::Forward);
    TapToggle(toggle);
    EXPECT_EQ(player->playedDirection, Toolkit::UIAnimationPlayer::PlayDirection::Reverse);
}

TEST_F(ToolkitToggleTest, FollowersMoveALegacyTargetIntoAnEmptyListOnWakeAndFollowTheToggle)
{
    api::GameObject* panel = api::GameObject::Create(InputText("Panel"));
    api::GameObject* hint = api::GameObject::Create(InputText("Hint"));
    api::GameObject* object = api::GameObject::Create(InputText("Options"));
    // The object stays inactive while it is built, because an active one would wake each follower
    // inside AddComponent, before its legacyTarget could be set. SetActive(true) below then wakes
    // them with the fields in place.
    object->SetActive(false);
    object->get_transform()->set_position(Vector3(0, 0, 0));
    AddBox(object, Vector3(20, 20, 1));
    auto* toggle = object->AddComponent<UIToggleSwitch>();
    auto* objects = object->AddComponent<Toolkit::UIToggleFollowerObjects>();
    objects->legacyTarget = panel;
    auto* inverse = object->AddComponent<Toolkit::UIToggleFollowerObjects>();
    inverse->legacyTarget = hint;
    inverse->legacyInverse = true;
    auto* components = object->AddComponent<Toolkit::UIToggleFollowerComponents>();
    auto* shown = panel->AddComponent<TestQuadWidget>();
    components->legacyTarget = shown;
    object->SetActive(true);

    // No frame has run yet, so the move into the lists belongs to waking and not to start.
    // legacyInverse decides the list: panel goes to activateOnCheck, hint to deactivateOnCheck.
    ASSERT_EQ(Count(objects->activateOnCheck), 1);
    EXPECT_EQ(At(objects->activateOnCheck, 0), panel);
    EXPECT_EQ(Count(objects->deactivateOnCheck), 0);
    EXPECT_EQ(objects->legacyTarget, nullptr);
    ASSERT_EQ(Count(inverse->deactivateOnCheck), 1);
    EXPECT_EQ(At(inverse->deactivateOnCheck, 0), hint);
    ASSERT_EQ(Count(components->enableOnCheck), 1);
    EXPECT_EQ(At(components->enableOnCheck, 0), shown);

    // The first frame applies the unchecked start state to the followers, so panel is switched off
    // and hint stays on before the first tap.
    Frame();
    EXPECT_FALSE(toggle->GetValue());
    EXPECT_FALSE(panel->get_activeSelf());
    EXPECT_TRUE(hint->get_activeSelf());
    Tap(0, 0);
    EXPECT_TRUE(toggle->GetValue());
    EXPECT_TRUE(panel->get_activeSelf());
    EXPECT_FALSE(hint->get_activeSelf());
    EXPECT_TRUE(shown->get_enabled());
    // With objects disabled, the next tap unchecks the toggle but leaves panel active. The
    // components follower is still enabled and turns shown off, which proves that the toggle did
    // change.
    objects->set_enabled(false);
    Tap(0, 0);
    EXPECT_TRUE(panel->get_activeSelf()) << "a disabled follower does not follow";
    EXPECT_FALSE(shown->get_enabled());

    // A list with entries keeps the legacy target out.
    api::GameObject* other = api::GameObject::Create(InputText("Other"));
    other->SetActive(false);
    auto* follower = other->AddComponent<Toolkit::UIToggleFollowerObjects>();
    follower->activateOnCheck = Toolkit::HostLists::New(Toolkit::UIToggleFollowerObjects::ListClass());
    Toolkit::HostLists::Append(follower->activateOnCheck, hint);
    follower->legacyTarget = panel;
    other->SetActive(true);
    // The legacy field is cleared even though neither list took panel: activateOnCheck still holds
    // hint alone and deactivateOnCheck stays empty.
    EXPECT_EQ(follower->legacyTarget, nullptr);
    EXPECT_EQ(Count(follower->activateOnCheck), 1);
    EXPECT_EQ(Count(follower->deactivateOnCheck), 0);
}
} // namespace
