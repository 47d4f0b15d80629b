// The toolkit's button feedback and button actions through the real player loop, with the mouse and keys of
// platform 0 over box-collidered widgets: tint and scale feedback for hover and press, the click button's
// callbacks and disabled state, messages to a hierarchy, key shortcuts and keyboard navigation.

#include "Game/UI/Toolkit/Controls/UIButtonActions.h"
#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Toolkit/Input/UIInputField.h"
#include "Game/UI/Toolkit/Tweens/UITweenKinds.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Tests/Game/UI/Toolkit/Support/InputSceneFixture.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestScripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
namespace api = ZorvaEngine;
using api::Color;
using api::Vector3;
using Toolkit::UIClickButton;
using Toolkit::UIColorTween;

// Each test sets up widgets, puts the mouse or a key into a state and runs a frame so the toolkit
// handles it. Results are then read in one of three ways: from the colours and tween end values,
// from the click statics below, or from the transcript that the widgets' recorders write. TakeLog
// hands over that transcript and starts afresh, so tests call it just before the step they
// measure. The fixture keeps one camera, which turns widget positions into mouse positions.
int s_Clicks = 0;
UIClickButton* s_ClickingSeen = nullptr;
// The button is noted during the callback because clickingButton holds it just while callbacks
// run: the click test finds it here and reads null once the click is over.
void CountClick(scripthost::ManagedObject*)
{
    ++s_Clicks;
    s_ClickingSeen = UIClickButton::clickingButton;
}

// Compares with a tolerance because faded colours come out of float arithmetic; the label tells
// which step of a test failed.
void ExpectColour(Color actual, Color expected, const char* what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

class ToolkitButtonTest : public InputSceneFixture
{
  protected:
    void SetUp() override
    {
        InputSceneFixture::SetUp();
        // Statics outlive the fixture object, so a count from an earlier test in the same process
        // would carry over.
        s_Clicks = 0;
        s_ClickingSeen = nullptr;
        SetPlatform(0);
        m_Camera = MakeCamera("UICam");
        m_Camera->mouseEmulatesTouch = false;
        // One frame runs with the pointer off the widgets, so a later Over is a real entry and
        // raises a hover change.
        Away();
        Frame();
    }
    void TearDown() override
    {
        // Undone before the base teardown, so platform 0 is not left set after the test.
        SetPlatform(kDevicePlatform);
        InputSceneFixture::TearDown();
    }
    // The tests place their objects within 30 units of the origin on each axis, so y 45 is clear
    // of their positions.
    void Away() { MouseAt(Screen(m_Camera, 0.0f, 45.0f)); }
    void Over(float x, float y) { MouseAt(Screen(m_Camera, x, y)); }
    // Press and release get a frame each; with both set before a single frame, the button would
    // already be up again when the input is read. Callers move the pointer over the target first.
    void Click()
    {
        MouseButton(0, true);
        Frame();
        MouseButton(0, false);
        Frame();
    }
    // A box-collidered white widget with a recorder.
    api::GameObject* MakeButton(const char* name, float x, float y)
    {
        api::GameObject* object = MakeTarget(name, x, y);
        object->AddComponent<TestQuadWidget>();
        return object;
    }
    static void CountClicksOf(UIClickButton* button)
    {
        Toolkit::UICallback::AddFunction(button->GetClickCallbacks(),
                                         Toolkit::UICallbackFunction::Create(&CountClick, nullptr, "Count"));
    }
    // Counts lines that contain the text anywhere, and a line counts once. A short text such as an
    // object's name therefore matches whatever that object logged, while "ChildA OnDropReceived"
    // narrows it to one receiver and message.
    static int CountLines(const Transcript& log, const std::string& text)
    {
        return static_cast<int>(std::count_if(log.begin(), log.end(),
                                              [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    Toolkit::UICamera* m_Camera = nullptr;
};

// Checks where the tweens are heading, not the current look, so no waiting is needed: endValue
// changes in the frame that handles the input. The scale goes 1.1 on hover, 1.05 while pressed,
// 1.1 after release and 1.0 after leaving.
TEST_F(ToolkitButtonTest, ReleasingAPressStillOverTheObjectReturnsToTheHoverValue)
{
    api::GameObject* button = MakeButton("Tinted", 0, 0);
    auto* tint = button->AddComponent<Toolkit::UIFeedbackTint>();
    auto* scale = button->AddComponent<Toolkit::UIFeedbackScale>();
    Frame();
    ExpectColour(tint->get_restTint(), Color(1, 1, 1, 1), "rest");

    Over(0, 0);
    Frame();
    // Fetched once and read after each later step, so the test also requires the feedback to
    // retarget this same tween.
    auto* colour = button->GetComponent<UIColorTween>();
    ASSERT_NE(colour, nullptr);
    ExpectColour(colour->endValue, tint->hoverColor, "hover");
    MouseButton(0, true);
    Frame();
    ExpectColour(colour->endValue, tint->pressedColor, "pressed");
    auto* grow = button->GetComponent<Toolkit::UIScaleTween>();
    ASSERT_NE(grow, nullptr);
    EXPECT_NEAR(grow->endValue.x, 1.05f, 1e-5f);
    EXPECT_EQ(grow->easing, Toolkit::UITweenBase::Easing::SineInOut);
    MouseButton(0, false);
    Frame();
    ExpectColour(colour->endValue, tint->hoverColor, "released over the object");
    EXPECT_NEAR(grow->endValue.x, 1.1f, 1e-5f);
    Away();
    Frame();
    ExpectColour(colour->endValue, Color(1, 1, 1, 1), "left");
    EXPECT_NEAR(grow->endValue.x, 1.0f, 1e-5f);
    (void)scale;
}

TEST_F(ToolkitButtonTest, AClickButtonWithADisabledColliderShowsItsDisabledColourAtOnceAndIgnoresThePointer)
{
    api::GameObject* object = MakeButton("Locked", 0, 0);
    auto* box = dynamic_cast<api::Collider*>(object->get_collider());
    // The collider is switched off before the click button is added, so the button starts out
    // disabled and has no earlier colour to fade from.
    box->set_enabled(false);
    auto* button = object->AddComponent<UIClickButton>();
    CountClicksOf(button);
    Frame();
    auto* widget = object->GetComponent<TestQuadWidget>();
    ExpectColour(widget->GetColor(), button->disabledColor, "at once");
    EXPECT_FALSE(button->get_isClickable());

    Over(0, 0);
    Frame();
    // The notifications are also sent directly, so the test does not rest on the pointer missing a
    // disabled collider: the button itself has to ignore them.
    bool over = true;
    object->SendMessage(InputText("OnHoverChanged"),
                        scripthost::Box(scripthost::registration::TypeOf<bool>().klass, &over),
                        api::DontRequireReceiver);
    object->SendMessage(InputText("OnActivated"), api::DontRequireReceiver);
    // Gives a wrongly started tween three frames in which to move the colour.
    Frames(3);
    ExpectColour(widget->GetColor(), button->disabledColor, "ignored");
    EXPECT_EQ(s_Clicks, 0);
}

TEST_F(ToolkitButtonTest, ClicksRunTheCallbacksAndDisablingFadesToTheDisabledColour)
{
    api::GameObject* object = MakeButton("Play", 0, 0);
    auto* button = object->AddComponent<UIClickButton>();
    CountClicksOf(button);
    Frame();
    EXPECT_TRUE(button->get_isClickable());
    Over(0, 0);
    Frame();
    Click();
    EXPECT_EQ(s_Clicks, 1);
    EXPECT_EQ(s_ClickingSeen, button);
    EXPECT_EQ(UIClickButton::clickingButton, nullptr);

    Away();
    // Twenty steps of 0.05 add up to 1.0, long enough for the hover colour to fade out, so the
    // disabling fade below starts from white.
    Frames(20, 0.05);
    auto* widget = object->GetComponent<TestQuadWidget>();
    ExpectColour(widget->GetColor(), Color(1, 1, 1, 1), "rest");
    button->set_enabled(false);
    auto* fade = object->GetComponent<UIColorTween>();
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->get_enabled());
    EXPECT_EQ(fade->lengthSeconds, 0.15f);
    ExpectColour(fade->endValue, button->disabledColor, "fading to");
    // Two steps make 0.10 of the 0.15 fade, so the colour must have left white without being at
    // its end. Four more bring the total to 0.30, past the end, where the tween also switches
    // itself off.
    Frames(2, 0.05);
    EXPECT_GT(widget->GetColor().r, 0.5f);
    EXPECT_LT(widget->GetColor().r, 1.0f);
    Frames(4, 0.05);
    ExpectColour(widget->GetColor(), button->disabledColor, "faded");
    EXPECT_FALSE(fade->get_enabled());
}

TEST_F(ToolkitButtonTest, DisablingAPlainTintSnapsItsTweenBackToTheRestColour)
{
    api::GameObject* button = MakeButton("Plain", 0, 0);
    auto* tint = button->AddComponent<Toolkit::UIFeedbackTint>();
    Frame();
    Over(0, 0);
    Frame();
    auto* colour = button->GetComponent<UIColorTween>();
    ASSERT_NE(colour, nullptr);
    EXPECT_TRUE(colour->get_enabled());
    tint->set_enabled(false);
    // No frame runs between disabling the tint and these checks, so the snap has to happen inside
    // set_enabled, unlike the click button's fade.
    EXPECT_FALSE(colour->get_enabled());
    ExpectColour(button->GetComponent<TestQuadWidget>()->GetColor(), Color(1, 1, 1, 1), "rest at once");
}

TEST_F(ToolkitButtonTest, AHoverOffMessageGoesOutOnLeavingOnlyAndAnEmptyNameSendsNothing)
{
    api::GameObject* target = MakeTarget("Listener", 30, 30);
    api::GameObject* sender = MakeButton("Sender", 0, 0);
    auto* leaving = sender->AddComponent<Toolkit::UIMessageOnEvent>();
    leaving->messageTarget = target;
    leaving->messageName = InputText("OnDropReceived");
    leaving->trigger = Toolkit::UIMessageOnEvent::Trigger::HoverOff;
    // Has a trigger but no message name, so entering the object fires it with nothing to send. Its
    // target must still be null at the end, so the sender is not filled in as a default either.
    auto* unnamed = sender->AddComponent<Toolkit::UIMessageOnEvent>();
    unnamed->trigger = Toolkit::UIMessageOnEvent::Trigger::HoverOn;
    Frame();
    TakeLog();
    Over(0, 0);
    Frame();
    // Taking the log here also empties it, so the count of one below covers the leaving alone.
    EXPECT_EQ(CountLines(TakeLog(), "Listener OnDropReceived"), 0);
    Away();
    Frame();
    EXPECT_EQ(CountLines(TakeLog(), "Listener OnDropReceived(Sender)"), 1);
    EXPECT_EQ(unnamed->messageTarget, nullptr);
}

TEST_F(ToolkitButtonTest, AMessageToChildrenReachesTheTargetAndEachChild)
{
    api::GameObject* target = MakeTarget("Target", 30, 30);
    MakeTarget("ChildA", 30, 30, target);
    MakeTarget("ChildB", 30, 30, target);
    api::GameObject* sender = MakeButton("Sender", 0, 0);
    auto* message = sender->AddComponent<Toolkit::UIMessageOnEvent>();
    message->messageTarget = target;
    message->messageName = InputText("OnDropReceived");
    message->toChildren = true;
    Frame();
    Over(0, 0);
    Frame();
    // Drops the lines logged by the hover, leaving those of the click.
    TakeLog();
    Click();
    const Transcript log = TakeLog();
    // Three lines are the target plus its two children. The counts by name then show that each got
    // the message once, since a total of three could also hide a duplicate and a gap.
    EXPECT_EQ(CountLines(log, "OnDropReceived(Sender)"), 3) << ::testing::PrintToString(log);
    EXPECT_EQ(CountLines(log, "Target OnDropReceived"), 1);
    EXPECT_EQ(CountLines(log, "ChildA OnDropReceived"), 1);
    EXPECT_EQ(CountLines(log, "ChildB OnDropReceived"), 1);
}

TEST_F(ToolkitButtonTest, AKeyShortcutPressesAndClicksUnlessATextFieldHasTheFocus)
{
    api::GameObject* object = MakeButton("Shortcut", 0, 0);
    object->AddComponent<Toolkit::UIKeyShortcut>()->shortcutKey = 97;
    Frame();
    TakeLog();
    Key(97, true);
    Frame();
    Key(97, false);
    Frame();
    Transcript log = TakeLog();
    EXPECT_EQ(CountLines(log, "Shortcut OnPressChanged(true)"), 1) << ::testing::PrintToString(log);
    EXPECT_EQ(CountLines(log, "Shortcut OnPressChanged(false)"), 1);
    EXPECT_EQ(CountLines(log, "Shortcut OnActivated"), 1);

    api::GameObject* field = api::GameObject::Create(InputText("Field"));
    field->AddComponent<Toolkit::UIInputField>();
    Toolkit::UICamera::SetSelection(field);
    Frames(2);
    // Without this the silence checked below could simply mean that the field never got the focus.
    ASSERT_TRUE(Toolkit::UICamera::textFieldFocused);
    TakeLog();
    Key(97, true);
    Frame();
    Key(97, false);
    Frame();
    log = TakeLog();
    EXPECT_EQ(CountLines(log, "Shortcut"), 0) << ::testing::PrintToString(log);
}

TEST_F(ToolkitButtonTest, ShiftTabOnANavigatorWithOnlyADownNeighbourSelectsIt)
{
    api::GameObject* first = MakeButton("First", -20, 0);
    api::GameObject* second = MakeButton("Second", 20, 0);
    auto* from = first->AddComponent<Toolkit::UIKeyboardNavigator>();
    auto* to = second->AddComponent<Toolkit::UIKeyboardNavigator>();
    // Only the down link is set, so backwards navigation finds no neighbour on the other sides and
    // has to fall back to this one.
    from->downNeighbour = to;
    from->selectAtStart = true;
    Frames(2);
    ASSERT_EQ(Toolkit::UICamera::GetSelection(), first);

    // Key 304 goes down a frame ahead of key 9, so it already counts as held when 9 is pressed.
    Key(304, true);
    Frame();
    Key(9, true);
    Frame();
    Key(9, false);
    Key(304, false);
    Frame();
    EXPECT_EQ(Toolkit::UICamera::GetSelection(), second);
}
} // namespace
