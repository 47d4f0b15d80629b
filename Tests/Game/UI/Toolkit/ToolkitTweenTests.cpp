// The toolkit's tweens in the started player, on the fixture's clock stepped by the test through the real
// player loop: the progress rules of the repeat modes, a zero-length pass, rewinding, real and scaled time,
// what a launch keeps, and the kinds' targets and rules.

#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIRealClock.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Toolkit/Tweens/TweenLiterals.h"
#include "Game/UI/Toolkit/Tweens/UITweenKinds.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestScripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using api::Color;
using api::Vector3;
using Toolkit::UICallback;
using Toolkit::UICallbackFunction;
using Toolkit::UITweenBase;

api::ManagedString* TweenText(const std::string& text)
{
    return scripthost::NewStringFromUtf8(text);
}

// These two statics outlast a single test, so SetUp clears them. Without that, a finish counted in
// one test would show up in the next one's expectations.
int s_Finishes = 0;
UITweenBase* s_FinishingSeen = nullptr;
// Reads UITweenBase::finishingTween while the callback runs. That is the moment to catch it, since
// the zero-length test expects the static to be null again once the finish is over.
void CountFinish(scripthost::ManagedObject*)
{
    ++s_Finishes;
    s_FinishingSeen = UITweenBase::finishingTween;
}

class ToolkitTweenTest : public ToolkitTestFixture
{
  protected:
    void SetUp() override
    {
        ToolkitTestFixture::SetUp();
        s_Finishes = 0;
        s_FinishingSeen = nullptr;
        // The interface clock exists before the tweens read it (made on first use, it reports a delta of 0
        // until its own first update).
        Toolkit::UIRealClock::GetTime();
        Frames(2, 0.25);
    }
    // Each test gets its own new object, so a tween component left by another test cannot be
    // picked up by Launch.
    api::GameObject* Make(const char* name) { return api::GameObject::Create(TweenText(name)); }
    static void AddFinishCounter(UITweenBase* tween)
    {
        UICallback::AddFunction(tween->finishCallbacks, UICallbackFunction::Create(&CountFinish, nullptr, "Count"));
    }
    // A running position tween from (0, 0, 0) to (1, 0, 0), past its first frame.
    Toolkit::UIPositionTween* RunningPositionTween(const char* name, float length = 1.0f)
    {
        // A fresh object sits at the origin and the target lies one unit along x, so with unshaped
        // progress the tween's x value equals its progress. Tests below compare the two directly.
        api::GameObject* object = Make(name);
        auto* tween = Toolkit::UIPositionTween::StartOn(object, length, Vector3(1.0f, 0.0f, 0.0f));
        Frames(2, 0.25);
        return tween;
    }
};

TEST_F(ToolkitTweenTest, RepeatModesWrapAndReflectTheProgress)
{
    struct Case
    {
        const char* what;
        UITweenBase::RepeatMode mode;
        float progress;
        bool forward;
        float expectedProgress;
        int expectedDirection;
    };
    // One frame of 0.25 s at a rate of 1 per second moves the progress by 0.25. Back and forth
    // mirrors at the ends: 1.0 + 0.25 = 1.25 becomes 0.75 and turns backward, 0 - 0.25 becomes
    // 0.25 and turns forward. Repeat keeps the direction and drops whole passes: 2.05 + 0.25 = 2.3
    // becomes 0.3, and 0.1 - 0.25 = -0.15 becomes 0.85.
    const Case cases[] = {
        {"back and forth past 1", UITweenBase::RepeatMode::BackAndForth, 1.0f, true, 0.75f, -1},
        {"back and forth below 0", UITweenBase::RepeatMode::BackAndForth, 0.0f, false, 0.25f, 1},
        {"repeat past 2", UITweenBase::RepeatMode::Repeat, 2.05f, true, 0.3f, 1},
        // Below 0 too: a backward repeating tween keeps running.
        {"repeat below 0", UITweenBase::RepeatMode::Repeat, 0.1f, false, 0.85f, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Toolkit::UIPositionTween* tween = RunningPositionTween(c.what);
        // Mode, progress and rate are written straight into the running tween, so the single frame
        // below is the only step between the case's input and its result. The sign of stepRate
        // carries the direction.
        tween->repeatMode = c.mode;
        tween->progress = c.progress;
        tween->stepRate = c.forward ? 1.0f : -1.0f;
        Frame(0.25);
        EXPECT_NEAR(tween->GetProgress(), c.expectedProgress, 1e-4f);
        EXPECT_EQ(tween->GetDirection(), c.expectedDirection);
        // Neither mode ends a pass by itself, so the tween has to stay enabled after crossing an
        // end.
        EXPECT_TRUE(tween->get_enabled());
        EXPECT_NEAR(tween->get_value().x, c.expectedProgress, 1e-4f);
    }
}

TEST_F(ToolkitTweenTest, AZeroLengthPassFinishesOnTheFirstUpdateLongerThanAMillisecond)
{
    // Frames of no real time: no progress, no finish.
    Frames(2, 0.0);
    api::GameObject* object = Make("Zero");
    auto* tween = UITweenBase::Launch<Toolkit::UIPositionTween>(object, 0.0f);
    // Launch takes only the object and the length, so the end value is filled in afterwards. This
    // works because no frame has passed since the launch.
    tween->endValue = Vector3(3.0f, 0.0f, 0.0f);
    AddFinishCounter(tween);
    Frames(2, 0.0);
    EXPECT_TRUE(tween->get_enabled());
    EXPECT_EQ(s_Finishes, 0);
    EXPECT_EQ(tween->GetProgress(), 0.0f);

    // Each frame of 2 ms is longer than the millisecond limit. Two are stepped while exactly one
    // finish is expected, so a finished tween must not report again on the following frame.
    Frames(2, 0.002);
    EXPECT_EQ(tween->GetProgress(), 1.0f);
    EXPECT_EQ(object->get_transform()->get_localPosition().x, 3.0f);
    EXPECT_EQ(s_Finishes, 1);
    // The callback saw this tween in the static, and the static is null afterwards. Code that
    // needs to know which tween is finishing has to read it inside the callback.
    EXPECT_EQ(s_FinishingSeen, tween);
    EXPECT_EQ(UITweenBase::finishingTween, nullptr);
    EXPECT_FALSE(tween->get_enabled());
    // More frames after the finish must leave the count at 1, because the tween has switched
    // itself off.
    Frames(2);
    EXPECT_EQ(s_Finishes, 1);
}

TEST_F(ToolkitTweenTest, RewindingABackwardTweenShowsItsEndValueWithoutStartingIt)
{
    Toolkit::UIPositionTween* tween = RunningPositionTween("Back");
    // The tween is turned backward and then disabled, so nothing but Rewind can move the object.
    // The position of 0.5 set next is neither end of the path, which makes Rewind's write visible.
    tween->RunBackward();
    tween->set_enabled(false);
    tween->get_transform()->set_localPosition(Vector3(0.5f, 0.0f, 0.0f));
    tween->Rewind();
    // Rewinding goes to the beginning of the current direction. For a backward pass that is
    // progress 1, so the value jumps from 0.5 to the end value 1.
    EXPECT_EQ(tween->GetProgress(), 1.0f);
    EXPECT_EQ(tween->get_value().x, 1.0f);
    // Rewind clears the started state and does not enable the tween, so the half second of frames
    // below leaves the value at 1.
    EXPECT_FALSE(tween->hasStarted);
    EXPECT_FALSE(tween->get_enabled());
    Frames(2, 0.25);
    EXPECT_EQ(tween->get_value().x, 1.0f);
}

TEST_F(ToolkitTweenTest, RealTimeTweensRunAtTimeScaleZeroAndScaledOnesStand)
{
    // A length of 10 s keeps both tweens far from finishing. It also gives the expected step: two
    // frames of 0.1 s are 0.2 / 10 = 0.02 of the progress.
    Toolkit::UIPositionTween* real = RunningPositionTween("Real", 10.0f);
    Toolkit::UIPositionTween* scaled = RunningPositionTween("Scaled", 10.0f);
    scaled->useRealTime = false;
    SetTimeScale(0.0f);
    // One frame passes under the new scale before the readings are taken, so the comparison covers
    // only time spent at scale zero.
    Frame(0.1);
    const float realBefore = real->GetProgress();
    const float scaledBefore = scaled->GetProgress();
    Frames(2, 0.1);
    EXPECT_NEAR(real->GetProgress() - realBefore, 0.02f, 1e-4f);
    EXPECT_EQ(scaled->GetProgress(), scaledBefore);
    // EXPECT checks do not leave the test when they fail, so the scale is put back to 1 in either
    // case.
    SetTimeScale(1.0f);
}

TEST_F(ToolkitTweenTest, AStartDelayHoldsTheValueAndReverseTurnsByTheProgress)
{
    api::GameObject* object = Make("Delayed");
    // The start position of 5 differs from the end value of 1, so a value applied too early would
    // show as a move away from 5.
    object->get_transform()->set_localPosition(Vector3(5.0f, 0.0f, 0.0f));
    auto* tween = UITweenBase::Launch<Toolkit::UIPositionTween>(object, 1.0f);
    tween->endValue = Vector3(1.0f, 0.0f, 0.0f);
    tween->startDelay = 2.0f;
    // Seven frames of 0.25 s make 1.75 s, still inside the 2 s delay. The two frames further down
    // bring it to 2.25 s, after which progress must have begun.
    Frames(7, 0.25);
    EXPECT_EQ(object->get_transform()->get_localPosition().x, 5.0f) << "nothing applied during the delay";
    EXPECT_EQ(tween->GetProgress(), 0.0f);
    Frames(2, 0.25);
    EXPECT_GT(tween->GetProgress(), 0.0f);

    // Reverse: forward from 0; by the progress otherwise.
    struct Case
    {
        float progress;
        float rate;
        int direction;
    };
    // At 0.4 the direction flips: a rate of 1 turns to -1 and a rate of -1 turns to 1. At 0 there
    // is nothing to run back through, so the result is forward.
    const Case cases[] = {{0.0f, -1.0f, 1}, {0.4f, 1.0f, -1}, {0.4f, -1.0f, 1}};
    for (const Case& c : cases)
    {
        // Disabling first makes the enabled check below prove that Reverse itself starts the tween
        // again. No frame is stepped before the checks, so the progress has to be exactly what was
        // set.
        tween->set_enabled(false);
        tween->progress = c.progress;
        tween->stepRate = c.rate;
        tween->Reverse();
        EXPECT_EQ(tween->GetDirection(), c.direction) << c.progress << " " << c.rate;
        EXPECT_TRUE(tween->get_enabled());
        EXPECT_EQ(tween->GetProgress(), c.progress);
    }
}

TEST_F(ToolkitTweenTest, LaunchKeepsEasingDelayCallbacksAndGroupAndResetsThePass)
{
    Toolkit::UIPositionTween* tween = RunningPositionTween("Again");
    AddFinishCounter(tween);
    // Each setting is given a value that can be told apart after the relaunch. The checks then
    // split them into those a caller may rely on keeping and those that have to be set again after
    // every Launch.
    tween->easing = UITweenBase::Easing::SineInOut;
    tween->startDelay = 0.5f;
    tween->sharperEasing = true;
    tween->useRealTime = false;
    tween->groupId = 7;
    tween->repeatMode = UITweenBase::RepeatMode::BackAndForth;
    tween->finishTarget = tween->get_gameObject();
    tween->finishMessage = TweenText("Done");
    // The old curve is remembered so that the check below can tell a new curve object from the
    // same one reset in place.
    api::AnimationCurve* curve = tween->shapeCurve;
    tween->stepRate = -2.0f;
    // Switched off here so that the final enabled check shows Launch switching it on.
    tween->set_enabled(false);

    auto* again = UITweenBase::Launch<Toolkit::UIPositionTween>(tween->get_gameObject(), 2.0f);
    // Launch reuses the tween of the same kind already on the object instead of adding a second
    // one. Everything after this compares the state of that one component, so the test stops here
    // if it differs.
    ASSERT_EQ(again, tween);
    EXPECT_EQ(again->easing, UITweenBase::Easing::SineInOut);
    EXPECT_EQ(again->startDelay, 0.5f);
    EXPECT_TRUE(again->sharperEasing);
    EXPECT_FALSE(again->useRealTime);
    EXPECT_EQ(again->groupId, 7);
    EXPECT_EQ(Toolkit::HostLists::Count(again->finishCallbacks), 1);
    // Repeat mode, finish target and finish message fall back to their plain state. A looping
    // tween that is relaunched runs once unless its mode is set again.
    EXPECT_EQ(again->repeatMode, UITweenBase::RepeatMode::Single);
    EXPECT_EQ(again->finishTarget, nullptr);
    EXPECT_EQ(again->finishMessage, nullptr);
    EXPECT_NE(again->shapeCurve, curve);
    // The replacement curve is a straight line: 0.25 in gives 0.25 out.
    EXPECT_EQ(again->shapeCurve->Evaluate(0.25f), 0.25f);
    EXPECT_EQ(again->lengthSeconds, 2.0f);
    EXPECT_EQ(again->GetProgress(), 0.0f);
    // The rate keeps its size and loses its sign, -2 becoming 2, so a tween that last ran backward
    // is launched forward.
    EXPECT_EQ(again->stepRate, 2.0f);
    EXPECT_FALSE(again->hasStarted);
    EXPECT_TRUE(again->get_enabled());
}

TEST_F(ToolkitTweenTest, EasingsShapeTheProgress)
{
    Toolkit::UIPositionTween* tween = RunningPositionTween("Eased");
    // With the tween disabled, the ApplyProgress calls below are what writes the value. The path
    // from 0 to 1 on x then shows the eased progress directly.
    tween->set_enabled(false);
    tween->startValue = Vector3();
    tween->endValue = Vector3(1.0f, 0.0f, 0.0f);
    struct Case
    {
        UITweenBase::Easing easing;
        bool sharper;
        float progress;
        float value;
    };
    // The expected values can be worked out by hand. SineInOut at 0.25 is 0.25 - sin(90°) / 2π =
    // 0.25 - 0.1592 = 0.0908. SineIn at 0.5 is 1 - sin(45°) = 0.2929, and SineOut is sin(45°) =
    // 0.7071. The two bounces mirror each other: 1 - 0.7656 = 0.2344. The last row shows that the
    // number 9 leaves the progress unshaped.
    const Case cases[] = {
        {UITweenBase::Easing::SineInOut, false, 0.25f, 0.0908f},
        {UITweenBase::Easing::SineInOut, true, 0.25f, 0.0165f},
        {UITweenBase::Easing::SineInOut, false, 0.5f, 0.5f},
        {UITweenBase::Easing::SineInOut, true, 0.5f, 0.5f},
        {UITweenBase::Easing::SineIn, false, 0.5f, 0.2929f},
        {UITweenBase::Easing::SineOut, false, 0.5f, 0.7071f},
        {UITweenBase::Easing::BounceAtEnd, false, 0.5f, 0.7656f},
        {UITweenBase::Easing::BounceAtStart, false, 0.5f, 0.2344f},
        {static_cast<UITweenBase::Easing>(9), false, 0.3f, 0.3f},
    };
    for (const Case& c : cases)
    {
        tween->easing = c.easing;
        tween->sharperEasing = c.sharper;
        tween->ApplyProgress(c.progress, false);
        // The table is rounded to four decimals, which is why the tolerance is 2e-4 and not exact
        // equality.
        EXPECT_NEAR(tween->get_value().x, c.value, 2e-4f) << static_cast<int>(c.easing) << " " << c.sharper;
    }
}

// ---- Kinds ----------------------------------------------------------------------------------------------

TEST_F(ToolkitTweenTest, AlphaStartsAtOnceWithoutFinishingAndPrefersThePanel)
{
    api::GameObject* widgetObject = Make("Widget");
    auto* widget = widgetObject->AddComponent<TestQuadWidget>();
    Frame();
    auto* alpha = Toolkit::UIAlphaTween::StartOn(widgetObject, 1.0f, 1.0f);
    AddFinishCounter(alpha);
    Frame();
    // With a length of 0, StartOn writes the alpha within the call and leaves the tween disabled,
    // so no frame is needed before the checks. This differs from a zero-length Launch, which waits
    // for an update and then runs the finish callbacks.
    alpha = Toolkit::UIAlphaTween::StartOn(widgetObject, 0.0f, 0.25f);
    EXPECT_EQ(widget->GetAlpha(), 0.25f);
    EXPECT_FALSE(alpha->get_enabled());
    Frames(2);
    EXPECT_EQ(s_Finishes, 0);

    // A panel and a widget on one object: only the panel fades.
    api::GameObject* both = Make("Both");
    auto* panel = both->AddComponent<Toolkit::UIPanel>();
    auto* own = both->AddComponent<TestQuadWidget>();
    Frame();
    Toolkit::UIAlphaTween::StartOn(both, 0.0f, 0.5f);
    EXPECT_EQ(panel->GetAlpha(), 0.5f);
    EXPECT_EQ(own->GetAlpha(), 1.0f);
}

TEST_F(ToolkitTweenTest, AColourTweenSwitchesALightByItsChannelSum)
{
    api::GameObject* lamp = Make("Lamp");
    // Adding a component by its name gives a general pointer, so the cast and the null check come
    // before anything reads the light.
    auto* light = dynamic_cast<api::Light*>(lamp->AddComponent(TweenText("Light")));
    ASSERT_NE(light, nullptr);
    Frame();
    // The three colour channels decide, not the alpha: 3 × 0.003 = 0.009 leaves the light off and
    // 3 × 0.004 = 0.012 switches it on. Alpha is 1 in each call, so counting it would keep the
    // light on throughout. The colour is written even when the light goes off.
    Toolkit::UIColorTween::StartOn(lamp, 0.0f, Color(0.003f, 0.003f, 0.003f, 1.0f));
    EXPECT_FALSE(light->get_enabled());
    EXPECT_NEAR(light->get_color().r, 0.003f, 1e-6f);
    Toolkit::UIColorTween::StartOn(lamp, 0.0f, Color(0.004f, 0.004f, 0.004f, 1.0f));
    EXPECT_TRUE(light->get_enabled());
    Toolkit::UIColorTween::StartOn(lamp, 0.0f, Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FALSE(light->get_enabled());
}

TEST_F(ToolkitTweenTest, ATransformTweenWithoutAStartMovesFromWhereTheObjectWasAtItsFirstUpdate)
{
    api::GameObject* mover = Make("Mover");
    mover->get_transform()->set_position(Vector3(10.0f, 0.0f, 0.0f));
    api::GameObject* goal = Make("Goal");
    goal->get_transform()->set_position(Vector3(20.0f, 0.0f, 0.0f));
    goal->get_transform()->set_localScale(Vector3(3.0f, 3.0f, 3.0f));
    // Only the goal is given. The first update records the mover's pose, x = 10 and scale 1, as
    // the start of the path.
    auto* tween = Toolkit::UITransformTween::StartOn(mover, 1.0f, goal->get_transform());
    tween->reparentOnFinish = true;
    Frame(0.25);
    ASSERT_TRUE(tween->get_enabled());
    // Moved by hand between updates: the tween still blends from where it started.
    mover->get_transform()->set_position(Vector3(-100.0f, 0.0f, 0.0f));
    Frame(0.25);
    // The expected pose is built from the tween's own progress, so the test does not depend on how
    // much of the first frame counted. At a progress of 0.5, for example, x would be 15 and the
    // scale 2; a start taken from the hand-moved -100 would give -40.
    const float p = tween->GetProgress();
    EXPECT_NEAR(mover->get_transform()->get_position().x, 10.0f + 10.0f * p, 1e-3f);
    EXPECT_NEAR(mover->get_transform()->get_localScale().x, 1.0f + 2.0f * p, 1e-3f);
    // Four frames of 0.25 s cover the whole 1 s length, so the pass ends whatever progress it had.
    // Reparenting is checked only then, because it belongs to the finish.
    Frames(4, 0.25);
    EXPECT_FALSE(tween->get_enabled());
    EXPECT_EQ(mover->get_transform()->get_parent(), goal->get_transform());
}

TEST_F(ToolkitTweenTest, AVolumeTweenDisablesItsSourceAtZeroAndEnablesItAbove)
{
    api::GameObject* speaker = Make("Speaker");
    auto* source = dynamic_cast<api::AudioSource*>(speaker->AddComponent(TweenText("AudioSource")));
    ASSERT_NE(source, nullptr);
    Frame();
    // A zero length applies the volume within the call, so both checks can follow without a frame.
    // Starting again above zero has to enable the source that the previous call disabled.
    Toolkit::UIVolumeTween::StartOn(speaker, 0.0f, 0.0f);
    EXPECT_EQ(source->get_volume(), 0.0f);
    EXPECT_FALSE(source->get_enabled());
    Toolkit::UIVolumeTween::StartOn(speaker, 0.0f, 0.5f);
    EXPECT_EQ(source->get_volume(), 0.5f);
    EXPECT_TRUE(source->get_enabled());

    // Without any source: one error and the tween stops.
    ClearReports();
    api::GameObject* mute = Make("Mute");
    auto* silent = UITweenBase::Launch<Toolkit::UIVolumeTween>(mute, 1.0f);
    // Three frames with exactly one report show that the tween stops itself after the error and
    // does not log it on every update.
    Frames(3);
    EXPECT_FALSE(silent->get_enabled());
    EXPECT_EQ(CountReports(kLogTypeError, Toolkit::VolumeTweenNoSourceText), 1) << ReportText();
}

TEST_F(ToolkitTweenTest, SizeAndCameraTweensWithoutTheirTargetWarnOnceAndStop)
{
    struct Case
    {
        const char* text;
        // Launch is a template, so each kind needs its own small function. The lambdas capture
        // nothing and name the base class as their return type, because conversion to this pointer
        // type needs an exact match.
        UITweenBase* (*launch)(api::GameObject*);
    };
    const Case cases[] = {
        {Toolkit::HeightTweenNoWidgetText,
         [](api::GameObject* o) -> UITweenBase* { return UITweenBase::Launch<Toolkit::UIHeightTween>(o, 1.0f); }},
        {Toolkit::WidthTweenNoWidgetText,
         [](api::GameObject* o) -> UITweenBase* { return UITweenBase::Launch<Toolkit::UIWidthTween>(o, 1.0f); }},
        {Toolkit::FieldOfViewTweenNoCameraText,
         [](api::GameObject* o) -> UITweenBase* { return UITweenBase::Launch<Toolkit::UIFieldOfViewTween>(o, 1.0f); }},
        {Toolkit::OrthoSizeTweenNoCameraText,
         [](api::GameObject* o) -> UITweenBase* { return UITweenBase::Launch<Toolkit::UIOrthoSizeTween>(o, 1.0f); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Cleared for each case, so the count of 1 belongs to this kind alone.
        ClearReports();
        UITweenBase* tween = c.launch(Make("Bare"));
        Frames(3);
        EXPECT_FALSE(tween->get_enabled());
        EXPECT_EQ(CountReports(kLogTypeWarning, c.text), 1) << ReportText();
        EXPECT_EQ(CountReports(kLogTypeError, ""), 0) << ReportText();
    }

    // With their targets they drive them: a height from 100 to 101 rounds the tie to the even integer.
    api::GameObject* object = Make("Sized");
    auto* widget = object->AddComponent<TestQuadWidget>();
    Frame();
    auto* height = Toolkit::UIHeightTween::StartOn(widget, 1.0f, 101);
    height->set_enabled(false);
    // ApplyProgress writes the height without a frame. Progress 0.5 gives 100.5, a tie that goes
    // to the even 100, while 0.51 gives 100.51 and rounds up to 101.
    height->ApplyProgress(0.5f, false);
    EXPECT_EQ(widget->GetHeight(), 100);
    height->ApplyProgress(0.51f, false);
    EXPECT_EQ(widget->GetHeight(), 101);
}
} // namespace
