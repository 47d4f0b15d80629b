// Legacy animation states stepped on a test clock and printed step by step: wrapping (with the loop's
// double-precision time), fades and their rates, the automatic fade-out of a clip played once, stopping at
// either end, enabling, unknown wrap modes, and the clip-modified and clip-destroyed hook.

#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/GameTimeSource.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Tests/Animation/AnimationClassesSupport.h"
#include "Tests/Support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Drives AnimationState objects by hand from a settable clock and compares the results with exact
// text traces. The fixture installs the clock as the game's time source, builds a clip ranged 0 to
// 2 seconds, and lets Play put one enabled, full-weight state on it. Step then advances the clock,
// calls Update with the absolute time and formats the outcome. Play has to come before Step, which
// uses the current state, and the clock keeps its value between steps, so calls within a test
// depend on their order.
class TestClock : public IGameTimeSource
{
  public:
    double GetCurTime() const override { return now; }
    int GetFrameCount() const override { return 0; }
    double now = 0.0;
};

// A clip whose range is (start, stop): one float curve keyed at both ends.
AnimationClip* ClipOfRange(float start, float stop)
{
    AnimationClip* clip = NewAnimationClip("walk");
    FloatCurve record;
    record.path = "";
    record.attribute = "m_Speed";
    record.classID = 114;
    Keyframe first{};
    first.time = start;
    Keyframe last{};
    last.time = stop;
    last.value = 1.0f;
    record.curve.AddKey(first);
    record.curve.AddKey(last);
    clip->GetFloatCurves().push_back(record);
    // The curve was pushed straight into the clip's own list, so the clip has to be told that its
    // curves changed.
    clip->ClipWasModified(false);
    return clip;
}

class AnimationStateTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        RegisterAnimationClassesOnce();
        SetGameTimeSource(&m_Clock);
        CaptureConsoleLines(&m_Lines);
        m_Owner = MakeGameObjectWithTransform("Skier");
        m_Clip = ClipOfRange(0.0f, 2.0f);
    }
    // The clock and line buffer are fixture members, so the global hooks let go of them first. The
    // state goes before its clip, because its destructor takes it out of the clip's state list.
    void TearDown() override
    {
        CaptureConsoleLines(nullptr);
        SetGameTimeSource(nullptr);
        m_State.reset();
        if (m_Clip != nullptr)
            DestroyObjectImmediate(m_Clip);
        DestroyObjectImmediate(m_Owner);
    }

    // A state of the clip, playing at full weight from the clock's now.
    AnimationState& Play(int32_t wrapMode, float fadeOutLength = 0.0f)
    {
        // A second call destroys the previous state, so a reference returned earlier must not be
        // used afterwards.
        m_State = std::make_unique<AnimationState>();
        m_State->Init("walk", m_Clip, m_Clock.now, wrapMode, false);
        m_State->SetEnabled(true);
        m_State->SetWeightNow(1.0f, false);
        m_State->SetFadeOutLength(fadeOutLength);
        return *m_State;
    }

    // Moves the second of ClipOfRange's two keys. ClipWasModified passes the new range on to
    // states already playing the clip; a state made later picks it up in Init.
    void SetLastKeyTime(float time)
    {
        AnimationCurve& curve = m_Clip->GetFloatCurves()[0].curve;
        Keyframe key = curve.GetKey(1);
        key.time = time;
        curve.SetKey(1, key);
        m_Clip->ClipWasModified(false);
    }

    // One frame of dt seconds: "time wrapped weight enabled [stopped]".
    std::string Step(double dt)
    {
        // Update takes absolute time, so a dt of 0 still shows time that passed on the clock
        // outside Step.
        m_Clock.now += dt;
        const bool stopped = m_State->Update(m_Clock.now, Component());
        char line[128];
        // Values are read after Update, so a state that stopped prints its rewound time. The
        // traced tests step by binary fractions such as 0.25, which add up exactly and let %g text
        // be compared literally.
        std::snprintf(line, sizeof(line), "%g %g %g %s%s", m_State->m_Time, static_cast<double>(m_State->m_WrappedTime),
                      static_cast<double>(m_State->m_Weight), m_State->m_Enabled ? "on" : "off",
                      stopped ? " stopped" : "");
        return line;
    }
    std::vector<std::string> Steps(int count, double dt)
    {
        std::vector<std::string> trace;
        for (int i = 0; i < count; ++i)
            trace.push_back(Step(dt));
        return trace;
    }
    int CountLines(const std::string& text) const
    {
        return static_cast<int>(std::count_if(m_Lines.begin(), m_Lines.end(),
                                              [&](const std::string& line)
                                              { return line.find(text) != std::string::npos; }));
    }
    ::Component& Component() { return *m_Owner->FindComponentOfExactClass(Transform::kClassID); }

    TestClock m_Clock;
    std::vector<std::string> m_Lines;
    GameObject* m_Owner = nullptr;
    AnimationClip* m_Clip = nullptr;
    std::unique_ptr<AnimationState> m_State;
};

TEST(AnimationStateWrapTime, FoldsTimesIntoTheRangeByMode)
{
    struct Case
    {
        int32_t mode;
        float time;
        float expected;
    };
    // The range is 0 to 2. Loop has period 2 and its end folds to the start, so 2 gives 0 and -0.5
    // gives 1.5. Ping-pong has period 4: 3 is on the way back and gives 4 - 3 = 1, while 5 is 1
    // into the next round. The default mode and the unknown mode 3 leave the time unfolded.
    const Case cases[] = {
        {kWrapLoop, 5.0f, 1.0f},
        {kWrapLoop, -0.5f, 1.5f},
        {kWrapLoop, 2.0f, 0.0f},
        {kWrapPingPong, 3.0f, 1.0f},
        {kWrapPingPong, 5.0f, 1.0f},
        {kWrapPingPong, -0.5f, 0.5f},
        {kWrapClampOnce, 3.0f, 2.0f},
        {kWrapClampOnce, -1.0f, 0.0f},
        {kWrapClampHold, 7.0f, 2.0f},
        {kWrapDefault, 3.0f, 3.0f},
        {3, 3.0f, 3.0f},
        {kWrapLoop, 1.25f, 1.25f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(WrapAnimationTime(c.time, {0.0f, 2.0f}, c.mode), c.expected)
            << "mode " << c.mode << " time " << c.time;
    // A state without clip has an empty range: nothing to fold into.
    EXPECT_EQ(WrapAnimationTime(3.0f, {0.0f, 0.0f}, kWrapLoop), 0.0f);
}

TEST_F(AnimationStateTest, InitTakesTheClipsRangeAndJoinsItsStateList)
{
    AnimationState& state = Play(kWrapClampOnce);
    EXPECT_EQ(state.m_Range, std::make_pair(0.0f, 2.0f));
    EXPECT_EQ(state.m_StopTime, 2.0f);
    EXPECT_EQ(state.m_DirtyMask, AnimationState::kDirtyRebind | AnimationState::kDirtyResort);
    EXPECT_EQ(state.m_EventCursorState, AnimationState::kEventCursorReseek);
    EXPECT_EQ(m_Clip->GetAnimationStates().GetCount(), 1);
    m_State.reset();
    EXPECT_EQ(m_Clip->GetAnimationStates().GetCount(), 0);

    AnimationState loop;
    loop.Init("loop", m_Clip, 0.0, kWrapLoop, false);
    // A loop has no end to reach, so its stop time is infinite, with the sign following the
    // direction of play.
    EXPECT_EQ(loop.m_StopTime, std::numeric_limits<float>::infinity());
    loop.SetSpeed(-1.0f);
    EXPECT_EQ(loop.m_StopTime, -std::numeric_limits<float>::infinity());
}

TEST_F(AnimationStateTest, LoopWrapsFromItsDoublePrecisionTimeWithoutDrift)
{
    // Must precede Play, so that Init already sees the short range.
    SetLastKeyTime(0.3f);
    AnimationState& state = Play(kWrapLoop);
    ASSERT_FLOAT_EQ(state.GetLength(), 0.3f);
    // Taken from the state's float length, not written as 0.3: the float is about 1.2e-8 larger,
    // which over some 1111 loops adds up to 1.3e-5, more than the tolerance below.
    const double length = state.GetLength();
    // 20000 frames of 1/60 s: more than a thousand loops. Summing the steps into the wrapped time in single
    // precision would have drifted far beyond the tolerance by now.
    for (int i = 0; i < 20000; ++i)
        Step(1.0 / 60.0);
    const double expected = std::fmod(state.m_Time, length);
    EXPECT_NEAR(state.m_WrappedTime, expected, 1e-5);
    EXPECT_TRUE(state.m_Enabled);
    EXPECT_EQ(state.m_Weight, 1.0f);
}

TEST_F(AnimationStateTest, FadeToTheSameTargetKeepsTheFasterRate)
{
    AnimationState& state = Play(kWrapLoop);
    state.SetWeightNow(0.0f, false);
    state.FadeTo(1.0f, 0.5f, false);
    // The rate is the weight distance over the fade length: 1 / 0.5 = 2. The next call would give
    // 1 / 2 = 0.5, which is slower, so 2 stays.
    EXPECT_FLOAT_EQ(state.m_FadeSpeed, 2.0f);
    state.FadeTo(1.0f, 2.0f, false);
    EXPECT_FLOAT_EQ(state.m_FadeSpeed, 2.0f);
    // A slower fade to another target takes its own rate.
    state.FadeTo(0.5f, 2.0f, false);
    // No step has run, so the weight is still 0 and the rate is 0.5 / 2 = 0.25.
    EXPECT_FLOAT_EQ(state.m_FadeSpeed, 0.25f);
    // A target already reached still ends at the next step.
    state.SetWeightNow(0.5f, false);
    state.FadeTo(0.5f, 1.0f, true);
    // With no distance left the computed rate would be 0 and the fade would never finish, hence
    // the instant rate.
    EXPECT_EQ(state.m_FadeSpeed, kAnimationInstantFadeRate);
    EXPECT_EQ(Step(0.25), "0 0 0.5 off stopped");

    Play(kWrapLoop).SetWeightNow(0.0f, false);
    m_State->FadeTo(1.0f, 0.5f, false);
    // Rate 2 over 0.25 s moves the weight by 0.5 a step, so the second step reaches 1 and ends the
    // fade.
    EXPECT_EQ(Steps(3, 0.25), (std::vector<std::string>{"0.25 0.25 0.5 on", "0.5 0.5 1 on", "0.75 0.75 1 on"}));
    EXPECT_FALSE(m_State->IsFading());
}

TEST_F(AnimationStateTest, OnceStateFadesOutBeforeItsEndAndStopsRewound)
{
    // The fade rate is 1 / 0.5 = 2. The step to 1.75 overshoots 1.5 by 0.25, taking off 0.5, and
    // the whole step takes off another 0.5, so the weight drops from 1 to 0 at once.
    AnimationState& state = Play(kWrapClampOnce, 0.5f);
    // Fading begins in the step that passes 1.5: the weight moves by the overshoot and then by the whole step.
    EXPECT_EQ(Steps(8, 0.25),
              (std::vector<std::string>{"0.25 0.25 1 on", "0.5 0.5 1 on", "0.75 0.75 1 on", "1 1 1 on",
                                        "1.25 1.25 1 on", "1.5 1.5 1 on", "1.75 1.75 0 on", "0 0 0 off stopped"}));
    EXPECT_EQ(state.m_StoppedWrappedTime, 2.0f);
    EXPECT_FALSE(state.m_Enabled);
    EXPECT_FALSE(state.m_Fading);
}

TEST_F(AnimationStateTest, OnceStateWithoutFadeStopsInTheStepThatPassesItsEnd)
{
    AnimationState& state = Play(kWrapDefault);
    EXPECT_EQ(Steps(3, 0.75), (std::vector<std::string>{"0.75 0.75 1 on", "1.5 1.5 1 on", "0 0 0 off stopped"}));
    // The default mode does not clamp, so the recorded time is the overshot 2.25, not the range
    // end of 2.
    EXPECT_EQ(state.m_StoppedWrappedTime, 2.25f);
}

TEST_F(AnimationStateTest, NegativeSpeedRunsAOnceStateToTheRangeStart)
{
    AnimationState& state = Play(kWrapClampOnce);
    state.SetTime(1.0);
    state.SetSpeed(-1.0f);
    EXPECT_EQ(state.m_StopTime, 0.0f);
    // Landing exactly on 0 keeps the state on; only the fifth step, which would reach -0.25, stops
    // it.
    EXPECT_EQ(Steps(5, 0.25), (std::vector<std::string>{"0.75 0.75 1 on", "0.5 0.5 1 on", "0.25 0.25 1 on", "0 0 1 on",
                                                        "0 0 0 off stopped"}));
}

TEST_F(AnimationStateTest, EnablingStartsTheStepClockAtNow)
{
    AnimationState& state = Play(kWrapLoop);
    state.Stop();
    m_Clock.now = 5.0;
    state.SetEnabled(true);
    // Had the step clock not restarted on enabling, this step would have jumped 5 seconds.
    EXPECT_EQ(Step(0.0), "0 0 1 on");
    EXPECT_EQ(Step(0.5), "0.5 0.5 1 on");
    // Enabling an enabled state leaves its clock alone.
    m_Clock.now += 1.0;
    state.SetEnabled(true);
    // The second that passed before the repeated enable still counts: 0.5 + 1 = 1.5.
    EXPECT_EQ(Step(0.0), "1.5 1.5 1 on");
}

TEST_F(AnimationStateTest, UnknownWrapModeIsReportedInEveryFrameItPlays)
{
    Play(3);
    // An unknown mode has no end either: the time runs past 2 unfolded and the state stays on.
    EXPECT_EQ(Steps(3, 1.0), (std::vector<std::string>{"1 1 1 on", "2 2 1 on", "3 3 1 on"}));
    EXPECT_EQ(CountLines("Unknown wrapMode"), 3);
    // A frame that does not move the time reports nothing.
    Step(0.0);
    EXPECT_EQ(CountLines("Unknown wrapMode"), 3);
}

TEST_F(AnimationStateTest, StoppingAQueuedStateMarksItForDestruction)
{
    AnimationState& state = Play(kWrapLoop);
    state.m_Queued = true;
    Step(0.5);
    state.Stop();
    EXPECT_TRUE(state.m_Destroy);
    EXPECT_EQ(state.m_Time, 0.0);
    EXPECT_EQ(state.m_Weight, 1.0f);

    AnimationState idle;
    idle.Init("idle", m_Clip, 0.0, kWrapLoop, true);
    idle.m_Queued = true;
    // This state was never enabled, so Stop has nothing to end and leaves the queued state
    // unmarked.
    idle.Stop();
    EXPECT_FALSE(idle.m_Destroy);
}

TEST_F(AnimationStateTest, ClipChangesRefreshTheStateAndADestroyedClipLeavesItDrivingNothing)
{
    AnimationState& state = Play(kWrapLoop);
    state.m_DirtyMask = 0;
    SetLastKeyTime(4.0f);
    EXPECT_EQ(state.m_Range, std::make_pair(0.0f, 4.0f));
    EXPECT_EQ(state.m_DirtyMask, AnimationState::kDirtyRebind);

    state.FadeTo(0.0f, 2.0f, false);
    Step(0.5);
    state.m_DirtyMask = 0;
    DestroyObjectImmediate(m_Clip);
    // Keeps TearDown from destroying the clip a second time.
    m_Clip = nullptr;
    EXPECT_EQ(state.GetClip(), nullptr);
    EXPECT_EQ(state.m_DirtyMask, AnimationState::kDirtyRebind);
    EXPECT_FALSE(state.ShouldBeSampled());
    EXPECT_EQ(state.GetName(), "walk");
    // Time and fade go on.
    EXPECT_EQ(Steps(2, 0.5), (std::vector<std::string>{"1 1 0.5 on", "1.5 1.5 0.25 on"}));
}

TEST_F(AnimationStateTest, AStateWithoutClipKeepsAnEmptyNameAndRange)
{
    AnimationState state;
    state.Init("nothing", nullptr, 0.0, kWrapLoop, false);
    EXPECT_EQ(state.GetName(), "");
    EXPECT_EQ(state.m_Range, std::make_pair(0.0f, 0.0f));
    state.SetEnabled(true);
    m_Clock.now = 1.0;
    state.Update(1.0, Component());
    EXPECT_EQ(state.m_Time, 1.0);
    // The time advances, but an empty range folds every time to 0.
    EXPECT_EQ(state.m_WrappedTime, 0.0f);
}
} // namespace
