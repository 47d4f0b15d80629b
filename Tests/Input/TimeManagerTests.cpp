// The time manager stepped frame by frame on a manual clock: the start-up frames, the clamp and the scale,
// frames that follow the real clock exactly, fixed steps, the level-load and pause rules, the setters with
// their limits and message, and the three serialized settings.

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Scene/GameTimeSource.h"
#include "Runtime/Input/InputClassRegistrations.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "ManagerTestSupport.h"

namespace
{
// Compared word for word with the reported message, so a change to the manager's text has to be
// made here too.
constexpr const char* kTimeScaleMessage = "Time.timeScale is out of range. Needs to be between 0 and 100.";
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Puts a new TimeManager in the manager table for each test and drives it from a manual clock. The
// clock reads 100 when the manager is created, which is why real time is checked as Now() - 100.
class TimeManagerTest : public ManagerTest
{
  protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        time = MakeManager<TimeManager>();
        // The global accessors and the core's game clock find the manager through this slot.
        SetManagerInTable(kTimeManagerSlot, time);
    }

    // One frame that took the given real seconds.
    void Frame(double seconds)
    {
        // The clock must move before the update, which measures the time since the previous one.
        clock.Advance(seconds);
        time->UpdateFrameTime();
    }
    // The two start-up frames after a reset (the first advances nothing, the second 0.02 x scale), then the
    // fixed loop as the player loop runs it, so fixed time has caught up.
    void StartFrames()
    {
        Frame(0.016);
        Frame(0.016);
        // At scale 1 this grants two steps, the free one at time 0 and one to 0.02. Tests that
        // count steps afterwards start with fixed time level with frame time.
        RunFixedLoop();
    }
    // Runs fixed steps until one is refused and returns how many were granted. The refusing call
    // also switches the active time back to frame time, so leaving the loop early would leave
    // readers on fixed time.
    int RunFixedLoop()
    {
        int steps = 0;
        while (time->AdvanceFixedStep())
        {
            EXPECT_TRUE(time->IsUsingFixedTimeStep());
            // During a step the active time is the fixed time, so GetDeltaTime answers the fixed
            // timestep.
            EXPECT_EQ(time->GetActiveTime().curFrameTime, time->GetFixedTime().curFrameTime);
            EXPECT_EQ(time->GetDeltaTime(), time->GetFixedDeltaTime());
            ++steps;
            // Stops a loop that would never be refused, so a broken manager fails the test instead
            // of hanging it.
            if (steps > 1000)
                break;
        }
        return steps;
    }
    // The raw clock reading, not game time: it neither starts at 0 nor follows the scale.
    double Now() const { return clock.GetTimeSinceStartup(); }

    TimeManager* time = nullptr;
};

TEST_F(TimeManagerTest, CreatedFromCodeWithDefaultsAndResetTime)
{
    EXPECT_EQ(GetTimeManagerIfExists(), time);
    EXPECT_EQ(&GetTimeManager(), time);
    EXPECT_EQ(time->GetFixedDeltaTime(), 0.02f);
    EXPECT_EQ(time->GetMaximumTimestep(), 0.33333334f);
    EXPECT_EQ(time->GetTimeScale(), 1.0f);
    EXPECT_EQ(time->GetFixedTime().invDeltaTime, 1.0f / 0.02f);
    EXPECT_EQ(time->GetFixedTime().smoothDeltaTime, 0.02f); // awake after creation

    const TimeHolder& dynamic = time->GetDynamicTime();
    EXPECT_EQ(dynamic.curFrameTime, 0.0);
    EXPECT_EQ(dynamic.lastFrameTime, 0.0);
    EXPECT_EQ(dynamic.deltaTime, 0.02f);
    EXPECT_EQ(dynamic.invDeltaTime, 50.0f);
    // Frame smoothing starts empty and is filled by the first measured delta, whereas the fixed
    // holder's smoothed value equals the timestep from the start.
    EXPECT_EQ(dynamic.smoothDeltaTime, 0.0f);
    EXPECT_EQ(dynamic.smoothingWeight, 0.0f);
    EXPECT_EQ(time->GetActiveTime().deltaTime, 0.02f);
    EXPECT_EQ(time->GetFrameCount(), 0);
    EXPECT_EQ(time->GetRenderFrameCount(), 0);
    // Zero time is the clock reading at which game time would be 0. Nothing has advanced yet, so
    // it equals the clock's start value.
    EXPECT_EQ(time->GetZeroTime(), 100.0);
    EXPECT_EQ(time->GetRealtime(), 0.0);
    EXPECT_TRUE(time->IsFirstFrame());
    EXPECT_TRUE(time->IsFirstFrameAfterPause());
    EXPECT_FALSE(time->IsUsingFixedTimeStep());
}

TEST_F(TimeManagerTest, StartFramesThenTheRealClockAtEveryScale)
{
    for (float scale : {1.0f, 0.5f, 2.0f, 0.0f})
    {
        SCOPED_TRACE(scale);
        time->SetTimeScale(scale);
        // Restarts game time, the frame counts and the start-up frames, so each scale goes through
        // the same three frames.
        time->ResetTime();

        // First update: time does not move, the frame still counts.
        Frame(0.016);
        EXPECT_EQ(time->GetDynamicTime().curFrameTime, 0.0);
        EXPECT_EQ(time->GetDeltaTime(), 0.02f);
        EXPECT_EQ(time->GetFrameCount(), 1);

        // Second: exactly 0.02 x scale (the product in float), whatever the clock did.
        Frame(0.5);
        // Multiplied in float and widened afterwards, because the comparisons are exact and a
        // product taken in double could differ in the last bits.
        const double second = static_cast<double>(0.02f * scale);
        EXPECT_EQ(time->GetDynamicTime().curFrameTime, second);
        EXPECT_EQ(time->GetDeltaTime(), static_cast<float>(second));
        EXPECT_EQ(time->GetDynamicTime().smoothingWeight, 0.0f);
        EXPECT_EQ(time->GetActiveTime().smoothingWeight, 0.0f);
        // The anchor moves with the start step, which drops the 0.5 s the clock really took. The
        // next frame then measures only its own time.
        EXPECT_EQ(time->GetZeroTime(), Now() - second);

        // Third: the real time since the second, scaled.
        const double anchor = time->GetZeroTime();
        Frame(0.016);
        const double elapsed = (Now() - anchor) - second;
        if (scale == 1.0f)
        {
            // Unscaled frames follow the real clock without rounding the elapsed time to float.
            EXPECT_EQ(time->GetDynamicTime().curFrameTime, Now() - time->GetZeroTime());
            EXPECT_EQ(time->GetDeltaTime(), static_cast<float>(elapsed));
        }
        else
        {
            // Elapsed time is rounded to float before scaling. At scale 0.5 the second frame ends
            // at 0.01 and this one adds 0.016 x 0.5 = 0.008, giving 0.018. The anchor is then
            // shifted so that clock minus zero time still equals game time.
            EXPECT_EQ(time->GetDynamicTime().curFrameTime,
                      second + static_cast<double>(static_cast<float>(elapsed) * scale));
            EXPECT_EQ(time->GetZeroTime(), Now() - time->GetDynamicTime().curFrameTime);
        }
        // A looser check against plain arithmetic, independent of the rounding steps repeated
        // above.
        EXPECT_NEAR(time->GetDynamicTime().curFrameTime - second, 0.016 * scale, 1e-6);
        EXPECT_EQ(time->GetFrameCount(), 3);
        EXPECT_EQ(time->GetRenderFrameCount(), 3);
    }
}

TEST_F(TimeManagerTest, ClampedAndTinyFramesAdvanceByTheirBoundTimesTheScale)
{
    struct Case
    {
        const char* label;
        double frameSeconds;
        float advanceBeforeScale;
    };
    // A negative advance marks a row where no bound applies and the frame's own time counts. The
    // bounds hold before scaling: at scale 3 the 2 s frame advances about 1 s of game time, and an
    // empty frame advances 3e-5 rather than nothing.
    const Case cases[] = {
        {"a frame of 2 s is clamped to the maximum", 2.0, 0.33333334f},
        {"a frame of exactly the maximum is not clamped", static_cast<double>(0.33333334f), -1.0f},
        {"two updates within one clock tick", 0.0, 1e-5f},
    };
    for (const Case& c : cases)
        for (float scale : {1.0f, 0.25f, 3.0f})
        {
            SCOPED_TRACE(testing::Message() << c.label << ", scale " << scale);
            time->SetTimeScale(scale);
            time->ResetTime();
            // The frame under test must come after the start-up frames, which ignore the measured
            // time and would hide the bounds.
            StartFrames();
            const double before = time->GetDynamicTime().curFrameTime;
            Frame(c.frameSeconds);
            const double expected =
                c.advanceBeforeScale >= 0.0f
                    ? before + static_cast<double>(c.advanceBeforeScale * scale)
                    : before + (scale == 1.0f ? c.frameSeconds
                                              : static_cast<double>(static_cast<float>(c.frameSeconds) * scale));
            // The tolerance is for the unbounded row, whose elapsed time comes from differences of
            // clock readings. Bounded rows don't depend on the clock and are compared exactly
            // below.
            EXPECT_NEAR(time->GetDynamicTime().curFrameTime, expected, 1e-9);
            if (c.advanceBeforeScale >= 0.0f)
            {
                EXPECT_EQ(time->GetDynamicTime().curFrameTime, expected);
                // The clock is re-anchored: the next frame measures from the end of this one.
                const double after = time->GetDynamicTime().curFrameTime;
                Frame(0.01);
                const double next = time->GetDynamicTime().curFrameTime - after;
                // After the 2 s frame the roughly 1.67 s cut off by the clamp are lost for good.
                // If they were carried over, this frame would advance by far more than 0.01 x
                // scale.
                EXPECT_NEAR(next, 0.01 * scale, 1e-6);
            }
        }
}

TEST_F(TimeManagerTest, RealDeltaIsUnscaledAndUnclamped)
{
    time->SetTimeScale(0.5f);
    StartFrames();
    // Gives the next frame an ordinary predecessor, so that the real delta covers exactly the 2 s
    // between two updates.
    Frame(0.1);
    Frame(2.0);
    // Game time moved by only about 0.167 in this frame (0.33333334 x 0.5), while the real delta
    // keeps the full 2 s.
    EXPECT_NEAR(time->GetRealDeltaTime(), 2.0, 1e-9);
    EXPECT_NEAR(time->GetRealtimeStartOfFrame(), Now() - 100.0, 1e-12);
    EXPECT_EQ(time->GetRealtime(), Now() - 100.0);
}

TEST_F(TimeManagerTest, ZeroScaleStandsStillAndGrantsNoFurtherFixedSteps)
{
    time->SetTimeScale(0.0f);
    Frame(0.016);
    Frame(0.016);
    EXPECT_EQ(RunFixedLoop(), 1); // the first step after a reset always runs
    for (int frame = 0; frame < 5; ++frame)
    {
        Frame(0.016);
        EXPECT_EQ(time->GetDeltaTime(), 0.0f);
        EXPECT_EQ(time->GetDynamicTime().curFrameTime, 0.0);
        // Frame time stays at 0, so it never reaches the next step at 0.02.
        EXPECT_EQ(RunFixedLoop(), 0);
    }
    // Two start-up frames and five in the loop: frames are counted even while time stands still.
    EXPECT_EQ(time->GetFrameCount(), 7);
}

TEST_F(TimeManagerTest, FixedLoopGrantsWholeStepsAndKeepsTheLag)
{
    // First step after a reset: granted at time 0 even though frame time is 0, and fixed time stays 0.
    EXPECT_TRUE(time->AdvanceFixedStep());
    EXPECT_EQ(time->GetFixedTime().curFrameTime, 0.0);
    EXPECT_EQ(time->GetActiveTime().deltaTime, 0.02f);
    // The next step would end at 0.02, beyond the frame time of 0. The refusal also puts the
    // active time back to frame time.
    EXPECT_FALSE(time->AdvanceFixedStep());
    EXPECT_FALSE(time->IsUsingFixedTimeStep());

    Frame(0.016);
    Frame(0.016); // frame time 0.02 (as float): one step to 0.02
    EXPECT_EQ(RunFixedLoop(), 1);
    EXPECT_EQ(time->GetFixedTime().curFrameTime, static_cast<double>(0.02f));

    // A frame that advances 0.05: two steps, 0.01 of lag left for the next frame.
    Frame(0.05);
    // Frame time goes from 0.02 to 0.07. Steps to 0.04 and 0.06 fit, and one to 0.08 doesn't.
    EXPECT_EQ(RunFixedLoop(), 2);
    EXPECT_NEAR(time->GetDynamicTime().curFrameTime - time->GetFixedTime().curFrameTime, 0.01, 1e-6);
    // Fixed time is kept as a double to which the float timestep is added, so the expected value
    // widens 0.02f first.
    EXPECT_EQ(time->GetFixedTime().lastFrameTime, time->GetFixedTime().curFrameTime - static_cast<double>(0.02f));

    // After the loop readers see frame time again.
    const TimeHolder& active = time->GetActiveTime();
    const TimeHolder& dynamic = time->GetDynamicTime();
    // A byte comparison covers the whole holder, so a field not restored at the end of the loop is
    // caught as well.
    EXPECT_EQ(std::memcmp(&active, &dynamic, sizeof(TimeHolder)), 0);
    EXPECT_FALSE(time->IsUsingFixedTimeStep());

    // The lag carries: a frame of 0.012 makes up one more step.
    Frame(0.012);
    // The 0.01 left over plus 0.012 makes 0.022, enough for one step of 0.02.
    EXPECT_EQ(RunFixedLoop(), 1);
}

TEST_F(TimeManagerTest, ClampBoundsTheFixedStepsOfOneFrame)
{
    // Leaves frame time and fixed time both at 0.02. The clamped frame then ends near 0.353:
    // sixteen steps reach 0.34 and the next would reach 0.36.
    StartFrames();
    Frame(10.0);
    // 1/3 s of game time at most: 16 steps of 0.02 (the seventeenth would pass frame time).
    EXPECT_EQ(RunFixedLoop(), 16);
}

TEST_F(TimeManagerTest, LevelLoadSkipsTheLoadingTime)
{
    for (float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(scale);
        time->SetTimeScale(scale);
        time->ResetTime();
        StartFrames();
        // Stays below the maximum timestep, so the level loads at about 0.27 at scale 1 and 0.54
        // at scale 2.
        Frame(0.25);
        const double loadedAt = time->GetDynamicTime().curFrameTime;

        time->DidLoadLevel();
        // The offset is the negated game time at the load. Adding it to the current time gives the
        // time since the load, which is 0 at this moment.
        EXPECT_EQ(time->GetLevelLoadOffset(), -loadedAt);
        EXPECT_EQ(time->GetTimeSinceLevelLoad(), 0.0);
        const int frames = time->GetFrameCount();

        Frame(5.0); // the load took 5 s: nothing advances
        // The whole 5 s are ignored rather than clamped: even the maximum timestep would have
        // moved game time here.
        EXPECT_EQ(time->GetDynamicTime().curFrameTime, loadedAt);
        EXPECT_EQ(time->GetFrameCount(), frames + 1);

        Frame(0.016); // then exactly 0.02 x scale
        EXPECT_EQ(time->GetDynamicTime().curFrameTime, loadedAt + static_cast<double>(0.02f * scale));
        EXPECT_NEAR(time->GetTimeSinceLevelLoad(), 0.02 * scale, 1e-7);

        Frame(0.016); // and the clock measures from there
        EXPECT_NEAR(time->GetDeltaTime(), 0.016f * scale, 1e-6f);
    }
}

TEST_F(TimeManagerTest, PauseAndResumeEachAdvanceTheStartStep)
{
    time->SetTimeScale(0.5f);
    StartFrames();
    Frame(0.016);
    Frame(0.016);
    // The weight must be non-zero beforehand, or the checks that a pause change clears it would
    // prove nothing.
    ASSERT_NE(time->GetDynamicTime().smoothingWeight, 0.0f);

    // The same notification serves both changes, so a pause and its resume each cost one start
    // step.
    for (const char* change : {"pause", "resume"})
    {
        SCOPED_TRACE(change);
        time->NotifyPauseChanged();
        // Advanced after the notification and before the update, so a manager that measured this
        // frame would show a jump up to the clamp.
        clock.Advance(30.0); // the time spent paused (or in the pause transition) never shows up
        const double before = time->GetDynamicTime().curFrameTime;
        time->UpdateFrameTime();
        // The step is 0.02 x 0.5 = 0.01 of game time, independent of the 30 s.
        EXPECT_EQ(time->GetDynamicTime().curFrameTime, before + static_cast<double>(0.02f * 0.5f));
        EXPECT_EQ(time->GetDynamicTime().smoothingWeight, 0.0f);
        EXPECT_EQ(time->GetActiveTime().smoothingWeight, 0.0f);
        Frame(0.016);
        // The frame after the start step is measured normally again: 0.016 x 0.5 = 0.008.
        EXPECT_NEAR(time->GetDeltaTime(), 0.008f, 1e-6f);
    }
}

TEST_F(TimeManagerTest, SetTimeSmoothsTheDeltaAndReanchors)
{
    time->SetTime(0.1);
    const TimeHolder& dynamic = time->GetDynamicTime();
    EXPECT_EQ(dynamic.deltaTime, static_cast<float>(0.1));
    // The weight follows w = 0.8 w + 0.2 from 0, and the new delta's share is 0.2 / w. The first
    // share is therefore 0.2 / 0.2 = 1.
    EXPECT_EQ(dynamic.smoothingWeight, 0.2f);
    EXPECT_EQ(dynamic.smoothDeltaTime, dynamic.deltaTime); // the first delta replaces the smoothed value
    EXPECT_EQ(dynamic.invDeltaTime, 1.0f / static_cast<float>(0.1));
    EXPECT_EQ(time->GetZeroTime(), Now() - 0.1);

    // Copied now, because dynamic is a reference and the next SetTime overwrites the value the
    // formula needs.
    const float previousSmooth = dynamic.smoothDeltaTime;
    time->SetTime(0.4);
    // Subtracted in double and then rounded. The difference of two rounded floats could miss the
    // exact comparison.
    const float delta = static_cast<float>(0.4 - 0.1);
    const float weight = 0.2f * 0.8f + 0.2f;
    const float k = 0.2f / weight;
    EXPECT_EQ(dynamic.lastFrameTime, 0.1);
    EXPECT_EQ(dynamic.deltaTime, delta);
    EXPECT_EQ(dynamic.smoothingWeight, weight);
    // The weight is now 0.36 and the share about 0.556, so the deltas 0.3 and 0.1 blend to about
    // 0.211. As the weight nears 1 the share settles at 0.2.
    EXPECT_EQ(dynamic.smoothDeltaTime, delta * k + (1.0f - k) * previousSmooth);
    EXPECT_EQ(time->GetSmoothDeltaTime(), dynamic.smoothDeltaTime);

    // A step of no time keeps the inverse finite.
    time->SetTime(0.4);
    EXPECT_EQ(dynamic.deltaTime, 0.0f);
    EXPECT_EQ(dynamic.invDeltaTime, 1.0f);
}

TEST_F(TimeManagerTest, CalcInvDeltaTime)
{
    struct Case
    {
        float delta;
        float expected;
    };
    // Deltas of 1e-5 and below, negative ones included, answer 1 instead of a huge, infinite or
    // negative inverse; 2e-5 is still inverted.
    for (const Case& c : {Case{0.5f, 2.0f}, Case{0.02f, 1.0f / 0.02f}, Case{2e-5f, 1.0f / 2e-5f}, Case{1e-5f, 1.0f},
                          Case{0.0f, 1.0f}, Case{-0.5f, 1.0f}})
        EXPECT_EQ(CalcInvDeltaTime(c.delta), c.expected) << c.delta;
}

TEST_F(TimeManagerTest, TimeScaleRange)
{
    struct Case
    {
        float scale;
        bool accepted;
    };
    // Both ends of the range are accepted. NaN and infinity are refused like any other value
    // outside it.
    for (const Case& c : {Case{100.0f, true}, Case{0.0f, true}, Case{0.5f, true}, Case{100.5f, false},
                          Case{-0.1f, false}, Case{kNaN, false}, Case{std::numeric_limits<float>::infinity(), false}})
    {
        SCOPED_TRACE(c.scale);
        // A valid value that no row sets, so a refused scale shows up as 3 still being there.
        time->SetTimeScale(3.0f);
        reports.clear();
        time->SetTimeScale(c.scale);
        if (c.accepted)
        {
            EXPECT_EQ(time->GetTimeScale(), c.scale);
            EXPECT_TRUE(reports.empty());
        }
        else
        {
            // The setter refuses a bad value and keeps the old one with a single message. Loaded
            // settings are treated differently: a stored 150 becomes 100.
            EXPECT_EQ(time->GetTimeScale(), 3.0f);
            EXPECT_EQ(reports, std::vector<std::string>{kTimeScaleMessage});
        }
    }
}

TEST_F(TimeManagerTest, FixedDeltaTimeLimits)
{
    struct Case
    {
        float seconds;
        float fixed;
        float maximum;
    };
    // The timestep is held between 0.0001 and 10, and the maximum is raised whenever it would fall
    // below it. So 0.5 lifts the maximum to 0.5, and 20 becomes 10 for both.
    for (const Case& c : {Case{0.0f, 0.0001f, 0.33333334f}, Case{-1.0f, 0.0001f, 0.33333334f},
                          Case{0.05f, 0.05f, 0.33333334f}, Case{0.5f, 0.5f, 0.5f}, Case{20.0f, 10.0f, 10.0f}})
    {
        SCOPED_TRACE(c.seconds);
        // A new manager for each row, because a maximum raised by one row would spoil the default
        // expected by another.
        TimeManager* fresh = MakeManager<TimeManager>();
        fresh->SetFixedDeltaTime(c.seconds);
        EXPECT_EQ(fresh->GetFixedDeltaTime(), c.fixed);
        EXPECT_EQ(fresh->GetFixedTime().smoothDeltaTime, c.fixed);
        // The inverse and the smoothed value change with the setter itself, without waiting for a
        // frame.
        EXPECT_EQ(fresh->GetFixedTime().invDeltaTime, 1.0f / c.fixed);
        EXPECT_EQ(fresh->GetMaximumTimestep(), c.maximum);
        DestroySingleObject(fresh);
    }
    // NaN leaves the timestep alone (a NaN fixed time would never end the fixed loop).
    time->SetFixedDeltaTime(0.04f);
    time->SetFixedDeltaTime(kNaN);
    EXPECT_EQ(time->GetFixedDeltaTime(), 0.04f);
    EXPECT_TRUE(reports.empty());
}

// --- Serialized form -----------------------------------------------------------------------------------------

SerializationBuffer SettingsBytes(float fixed, float maximum, float scale)
{
    // Builds the stored form by hand, so that values the setters would reject or limit can be
    // loaded: timestep at 0, maximum at 4, scale at 8.
    SerializationBuffer bytes(12);
    std::memcpy(bytes.data(), &fixed, 4);
    std::memcpy(bytes.data() + 4, &maximum, 4);
    std::memcpy(bytes.data() + 8, &scale, 4);
    return bytes;
}

TEST_F(TimeManagerTest, WritesThreeLittleEndianFloats)
{
    SerializationBuffer bytes = WriteObjectBytes(*time);
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(FloatAt(bytes, 0), 0.02f);
    EXPECT_EQ(FloatAt(bytes, 4), 0.33333334f);
    EXPECT_EQ(FloatAt(bytes, 8), 1.0f);
    const uint8_t expectedFirst[4] = {0x0A, 0xD7, 0xA3, 0x3C}; // 0.02f, low byte first
    EXPECT_EQ(std::memcmp(bytes.data(), expectedFirst, 4), 0);

    // Moves two settings off their defaults, so that a read which changed nothing could not pass.
    time->SetFixedDeltaTime(0.05f);
    time->SetTimeScale(2.0f);
    TimeManager* copy = ProduceManager<TimeManager>();
    // The read returns the number of bytes it consumed, which must be the full 12.
    EXPECT_EQ(ReadObjectFromVector(*copy, WriteObjectBytes(*time), 0), 12u);
    EXPECT_EQ(copy->GetFixedDeltaTime(), 0.05f);
    EXPECT_EQ(copy->GetMaximumTimestep(), 0.33333334f);
    EXPECT_EQ(copy->GetTimeScale(), 2.0f);
    // Writing the copy again checks the whole round trip byte for byte, beyond the three getters.
    EXPECT_EQ(WriteObjectBytes(*copy), WriteObjectBytes(*time));
}

TEST_F(TimeManagerTest, TypeTreeOfTheSettings)
{
    TypeTree tree;
    GenerateTypeTree(*time, tree, 0);
    EXPECT_EQ(tree.m_Type, "TimeManager");
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_ByteSize, 12);
    ASSERT_EQ(tree.m_Children.size(), 3u);
    // The order matches the byte order of the written floats. Two of the names contain spaces, and
    // they have to match exactly.
    const char* names[] = {"Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale"};
    for (int i = 0; i < 3; ++i)
    {
        const TypeTree& node = *tree.m_Children[i];
        EXPECT_EQ(node.m_Name, names[i]);
        EXPECT_EQ(node.m_Type, "float");
        EXPECT_EQ(node.m_ByteSize, 4);
        EXPECT_EQ(node.m_MetaFlag, 0x800);
    }
}

TEST_F(TimeManagerTest, LoadedSettingsAreNormalised)
{
    struct Case
    {
        const char* label;
        float fixed, maximum, scale;
        float expectedFixed, expectedMaximum, expectedScale;
    };
    // Loading uses the timestep limits of the setter, but NaN falls back to the default of each
    // setting and the scale is clamped. In the zero row both the timestep and the maximum end at
    // 0.0001.
    const Case cases[] = {
        {"as stored", 0.01f, 0.1f, 0.5f, 0.01f, 0.1f, 0.5f},
        {"a zero timestep", 0.0f, 0.00001f, 1.0f, 0.0001f, 0.0001f, 1.0f},
        {"a timestep above the maximum", 20.0f, 0.33333334f, 1.0f, 10.0f, 10.0f, 1.0f},
        {"NaN settings", kNaN, kNaN, kNaN, 0.02f, 0.33333334f, 1.0f},
        {"a scale out of range", 0.02f, 0.33333334f, 150.0f, 0.02f, 0.33333334f, 100.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        TimeManager* loaded = ProduceManager<TimeManager>();
        EXPECT_EQ(ReadObjectFromVector(*loaded, SettingsBytes(c.fixed, c.maximum, c.scale), 0), 12u);
        // The repair runs before the awake here, so the inverse is first derived from a timestep
        // already in range.
        loaded->CheckConsistency();
        loaded->AwakeAfterLoad(0);
        EXPECT_EQ(loaded->GetFixedDeltaTime(), c.expectedFixed);
        EXPECT_EQ(loaded->GetFixedTime().invDeltaTime, 1.0f / c.expectedFixed);

        // Awakened before the repair: the derived values still follow the repaired timestep.
        ReadObjectFromVector(*loaded, SettingsBytes(c.fixed, c.maximum, c.scale), 0);
        loaded->AwakeAfterLoad(0);
        loaded->CheckConsistency();
        EXPECT_EQ(loaded->GetFixedDeltaTime(), c.expectedFixed);
        EXPECT_EQ(loaded->GetMaximumTimestep(), c.expectedMaximum);
        EXPECT_EQ(loaded->GetTimeScale(), c.expectedScale);
        // The zero row would fail here if the repair left the values derived at awake alone: the
        // inverse has to match 0.0001, not the stored 0.
        EXPECT_EQ(loaded->GetFixedTime().invDeltaTime, 1.0f / c.expectedFixed);
        EXPECT_EQ(loaded->GetFixedTime().smoothDeltaTime, c.expectedFixed);
        DestroySingleObject(loaded);
    }
}

TEST_F(TimeManagerTest, IsTheCoresGameClock)
{
    // Found in the time-manager slot without being installed.
    EXPECT_EQ(GetGameTimeSource(), time);
    StartFrames();
    Frame(0.25);
    EXPECT_EQ(GetGameTime(), time->GetDynamicTime().curFrameTime);
    // Two start-up frames and the one of 0.25.
    EXPECT_EQ(GetGameFrameCount(), 3);
    // Inside a fixed step the core sees fixed time, as scripts do.
    Frame(0.05);
    // Must be granted, or the next check would compare against frame time. The 0.25 frame ran no
    // fixed loop, so several steps are owed here.
    ASSERT_TRUE(time->AdvanceFixedStep());
    EXPECT_EQ(GetGameTime(), time->GetFixedTime().curFrameTime);
    // Uses up the remaining steps. The refused call at the end is what returns the core to frame
    // time.
    while (time->AdvanceFixedStep())
    {
    }
    EXPECT_EQ(GetGameTime(), time->GetDynamicTime().curFrameTime);
    SetManagerInTable(kTimeManagerSlot, nullptr);
    // The source follows the table, so emptying the slot takes the game clock away at once.
    EXPECT_EQ(GetGameTimeSource(), nullptr);
}

TEST_F(TimeManagerTest, RegistersAsClassFiveUnderTheGlobalManagers)
{
    // Starts from an empty list, so the checks below can only be met by the call that follows.
    ClearProvidedClassRegistrations();
    ProvideInputClassRegistrations();
    EXPECT_TRUE(IsClassRegistrationProvided(5));
    EXPECT_TRUE(IsClassRegistrationProvided(13));
    ClearProvidedClassRegistrations();

    // The class stays known to Object although the provided list has just been cleared: the two
    // are separate.
    const ClassInfo* info = Object::FindClassInfo(5);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "TimeManager");
    EXPECT_EQ(Object::GetParentClassID(5), 6);
    EXPECT_FALSE(info->isAbstract);
    EXPECT_EQ(time->GetClassID(), 5);
    EXPECT_STREQ(time->GetName(), "TimeManager");
}
} // namespace
