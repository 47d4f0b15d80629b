// The tween runner, tweens and configurations in the player, started from the content builder's Data
// folder and run through the real player loop on a test clock: the passes, pausing, completion, the
// runner's enabling, destroyed targets, delays, GoTo, waits and from-tweens. The tests animate their own
// float property.

#include "Game/Module/GameScriptModule.h"
#include "Game/Tween/GoNamedProperties.h"
#include "Game/Tween/GoPathPreview.h"
#include "Game/Tween/GoShortcuts.h"
#include "Game/Tween/GoTweenCollections.h"
#include "Game/Tween/GoTweenProperties.h"
#include "Game/Tween/TweenRunner.h"
#include "Platform/Clock/Clock.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Player/ApplicationBindings.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/PlayerDataFolderTest.h"
#include "Tests/Support/QuietGameRun.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestBundleFolders.h"
#include "Tests/Support/TestDataFolder.h"
#include "Tools/ContentBuilder/ContentBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A plain script object with one float the tests animate.
class TweenProbeTarget : public scripthost::ManagedObject
{
    // Makes the class known to the script host, so that tests can create it on the script heap.
    // DeclareProbeModule adds it to the test module.
    ZORVA_SCRIPT_CLASS(TweenProbeTarget, scripthost::ManagedObject, "", "TweenProbeTarget")
  public:
    float value = 0.0f;
};

// Animates TweenProbeTarget::value (or nothing, for an engine object target) from its start to its end.
class ProbeFloatProperty : public AbstractGoTweenProperty
{
    ZORVA_SCRIPT_CLASS(ProbeFloatProperty, AbstractGoTweenProperty, "", "ProbeFloatProperty")
  public:
    // Makes a property that ends at `end`, or moves by `end` when relative. The start is left open
    // until PrepareForUse reads it from the target.
    static ProbeFloatProperty* Create(float end, bool relative = false)
    {
        auto* p = scripthost::Heap::New<ProbeFloatProperty>(&scripthost::ClassOf<ProbeFloatProperty>());
        p->configuredEnd = end;
        p->isRelative = relative;
        return p;
    }
    // Gives null when the property has no owner yet or the owner's target is another kind of
    // object. Read then answers 0 and Tick writes nothing.
    TweenProbeTarget* Target() const
    {
        return owner != nullptr ? dynamic_cast<TweenProbeTarget*>(owner->GetTarget()) : nullptr;
    }
    float Read() const { return Target() != nullptr ? Target()->value : 0.0f; }
    // Fixes start, end and difference from the target's present value. With a value of 3 and a
    // configured end of 9, a plain tween gets start 3 and difference 6; a from-tween swaps the two
    // and gets start 9 and difference -6. The end is taken afresh from configuredEnd each time,
    // because the swap overwrites endValue.
    void PrepareForUse() override
    {
        endValue = configuredEnd;
        if (owner->IsFrom())
        {
            startValue = endValue;
            endValue = Read();
        }
        else
            startValue = Read();
        // A relative end is itself the distance: end 2 on a value of 3 gives difference 2 and
        // finishes at 5. For a from-tween endValue already holds the target's own value, so the
        // difference is taken between the two.
        diffValue = isRelative && !owner->IsFrom() ? endValue : endValue - startValue;
        ++prepared;
    }
    void Tick(float t) override
    {
        // Recorded before the target is looked at, so tests can tell a skipped tween from one that
        // was ticked without writing.
        ticks.push_back(t);
        // The ease function gets the elapsed time, the start, the distance and the duration, in
        // that order, and returns the finished value.
        if (TweenProbeTarget* target = Target())
            target->value = easeFunction->Invoke(t, startValue, diffValue, owner->GetDuration());
    }
    // Copies the configuration but not the start, the end or the recorded ticks, so a clone used
    // by a second tween reads its own target when it is prepared.
    AbstractGoTweenProperty* Clone() const override
    {
        ProbeFloatProperty* copy = Create(configuredEnd, isRelative);
        CopyConfigurationTo(*copy);
        return copy;
    }

    // The end as the test asked for it. PrepareForUse reads it and leaves it unchanged, so the
    // property can be prepared again.
    float configuredEnd = 0.0f;
    float startValue = 0.0f;
    float endValue = 0.0f;
    float diffValue = 0.0f;
    int prepared = 0;
    // The times handed to Tick, oldest first. Many tests judge a tween by the number and the
    // values of these entries.
    std::vector<float> ticks;
};

// A game class whose members the named properties reach through its registered properties.
class TweenProbeWidget : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(TweenProbeWidget, scripthost::ManagedObject, "", "TweenProbeWidget")
  public:
    float get_alpha() const { return alpha; }
    void set_alpha(float value) { alpha = value; }
    int32_t get_count() const { return count; }
    void set_count(int32_t value) { count = value; }
    ZorvaEngine::Color get_tint() const { return tint; }
    void set_tint(ZorvaEngine::Color value) { tint = value; }
    ZorvaEngine::Vector3 get_offset() const { return offset; }
    void set_offset(ZorvaEngine::Vector3 value)
    {
        offset = value;
        ++offsetWrites;
    }
    ZorvaEngine::Vector2 get_size() const { return size; }
    void set_size(ZorvaEngine::Vector2 value) { size = value; }
    ZorvaEngine::Vector4 get_rect() const { return rect; }
    void set_rect(ZorvaEngine::Vector4 value) { rect = value; }
    // Registered below without a setter, which makes "locked" a member that can be read but not
    // animated.
    float get_locked() const { return alpha; }

    float alpha = 0.0f;
    int32_t count = 0;
    ZorvaEngine::Color tint;
    ZorvaEngine::Vector3 offset;
    ZorvaEngine::Vector2 size;
    ZorvaEngine::Vector4 rect;
    int offsetWrites = 0;
};

// The script host takes a single registration callback, so the interface's calls and the player's
// are combined in this one.
void RegisterEveryInternalCall()
{
    RegisterAllScriptInterfaceInternalCalls();
    RegisterPlayerInternalCalls();
}

// Declares the test module's classes. The strings given here are the names by which the named
// properties find a member, so they must match the ones in the tests.
void DeclareProbeModule(scripthost::ModuleBuilder& m)
{
    m.Class<TweenProbeTarget>().Field<&TweenProbeTarget::value>("value");
    m.Class<ProbeFloatProperty>();
    m.Class<TweenProbeWidget>()
        .Property<&TweenProbeWidget::get_alpha, &TweenProbeWidget::set_alpha>("alpha")
        .Property<&TweenProbeWidget::get_count, &TweenProbeWidget::set_count>("count")
        .Property<&TweenProbeWidget::get_tint, &TweenProbeWidget::set_tint>("tint")
        .Property<&TweenProbeWidget::get_offset, &TweenProbeWidget::set_offset>("offset")
        .Property<&TweenProbeWidget::get_size, &TweenProbeWidget::set_size>("size")
        .Property<&TweenProbeWidget::get_rect, &TweenProbeWidget::set_rect>("rect")
        .Property<&TweenProbeWidget::get_locked>("locked");
}

// The tweens' reports; level 0's network time answers at a moment set by the real clock (later on a loaded
// machine), so its lines are left out.
std::vector<std::string> g_Reports;
// Keeps the text and drops the log type, so the tests tell reports apart by their number and
// wording.
void OnTweenReport(const char* message, const char*, LogType)
{
    if (IsNetworkTimeReport(message))
        return;
    g_Reports.emplace_back(message);
}

// Counts the calls of both completion handlers below. SetUp puts it back to 0 for each test.
int g_Completions = 0;
void CountCompletion(scripthost::ManagedObject*, AbstractGoTween*)
{
    ++g_Completions;
}

// A completion handler that destroys every other tween in the runner.
void DestroyEveryOtherTween(scripthost::ManagedObject*, AbstractGoTween* tween)
{
    ++g_Completions;
    // Works on a copy of the list, because Destroy takes a tween out of the runner's own list and
    // would upset a loop running over it.
    const std::vector<AbstractGoTween*> tweens = TweenRunner::GetTweens();
    for (AbstractGoTween* other : tweens)
        if (other != tween)
            other->Destroy();
}

// Starts a player for each test on its own Data folder, with time supplied by a manual clock, and
// shuts it down again afterwards. A test starts tweens on m_Target or on targets of its own, moves
// time on with Frame and reads the values, the tween states and the collected reports.
class TweenRunnerTest : public PlayerDataFolderTest
{
  protected:
    void SetUp() override
    {
        MakeDataFolder("zorva-tween");
        // A fatal assertion inside a helper leaves just the helper, so SetUp has to ask for the
        // failure and return by itself.
        if (HasFatalFailure())
            return;
        const std::string& data = m_Data;
        // The runner's list and settings are static and outlast a single test, so they are put
        // back before the player starts.
        TweenRunner::ResetForTests();
        scripthost::RegisterModule("TweenTestScripts.dll", &DeclareProbeModule);
        RegisterGameScriptModule();
        RegisterZorvaEngineScriptModule();
        SetScriptInterfaceInternalCallRegistration(&RegisterEveryInternalCall);
        // A failed ASSERT from here on leaves SetUp with m_Started still false, and TearDown then
        // skips the shutdown of a player that did not come up.
        ASSERT_TRUE(StartScriptHostOn(data + "/Managed"));
        ASSERT_TRUE(PlayerInitEngineNoGraphics(data.c_str(), m_Bundle.c_str())) << ConsoleText();
        ASSERT_TRUE(PlayerInitEngineGraphics());
        LoadFirstLevel();
        // Level 0 as a plain scene: its game run (whose theme flashes when the game starts) stays off.
        QuietLevelZeroGameRun();
        // Level 0's game manager set the runner's first and third defaults when it woke; these tests start
        // from the runner's own.
        TweenRunner::defaultEase = 0;
        TweenRunner::defaultUpdatePass = 0;
        // Set once the engine is up and level 0 is loaded. TearDown runs its last frame and the
        // shutdown on the strength of this flag.
        m_Started = true;
        // Cleared after the start, so that the tests which count reports begin at zero.
        g_Reports.clear();
        g_Completions = 0;
        SetLogCallback(&OnTweenReport, false);
        m_Target = scripthost::Heap::New<TweenProbeTarget>(&scripthost::ClassOf<TweenProbeTarget>());
        // The handle keeps the target from being collected while the test holds it by a plain
        // pointer. TearDown frees it.
        m_TargetHandle = scripthost::Heap::NewHandle(m_Target);
    }

    // Undoes SetUp in an order that matters: the log callback goes first so that shutdown lines
    // are not collected, then the tweens and the target's handle are let go, and then one frame
    // and a collection run while the host is still alive.
    void TearDown() override
    {
        SetLogCallback(nullptr, false);
        TweenRunner::ResetForTests();
        scripthost::Heap::FreeHandle(m_TargetHandle);
        if (m_Started)
        {
            // With the list empty the real-time pass ends on the next frame; its coroutine object releases
            // the coroutine record in its finalizer, which the host's shutdown does not run.
            Frame();
            // Has to come after the frame above, which lets the coroutine object go, and before
            // the shutdown, which would not run its finalizer.
            scripthost::Heap::Collect();
            EXPECT_TRUE(ShutdownPlayer(true, true));
            // The shell services are shared by the whole process, so they return to their defaults
            // for the next test.
            GetPlayerShellServices() = PlayerShellServices();
        }
        SetScriptInterfaceInternalCallRegistration(nullptr);
        RemoveDataFolder();
    }

    std::string ConsoleText() const
    {
        std::string text;
        for (const std::string& line : m_Console)
            text += line + "\n";
        return text;
    }

    // Moves the test clock on and runs the player loop once. The step the scripts see may be
    // shorter than `seconds`, as in the first frames after a level load, so exact tests read
    // Time::get_deltaTime or run a few frames first.
    void Frame(double seconds = 0.1)
    {
        m_Clock.Advance(seconds);
        ASSERT_TRUE(PlayerLoop());
    }

    // Makes a configuration with one probe property and the given pass. The ease is left at the
    // runner's default, so tests that need exact values on the way set Linear themselves.
    TweenConfig* Config(float end, GoUpdatePass pass = GoUpdatePass::Update)
    {
        TweenConfig* config = TweenConfig::Create();
        config->AddTweenProperty(ProbeFloatProperty::Create(end))->SetUpdatePass(pass);
        return config;
    }

    // Gives the tween's first property as a probe. It throws when the tween has no property and
    // gives null when the first one is of another class.
    static ProbeFloatProperty* PropertyOf(GoTween* tween)
    {
        return dynamic_cast<ProbeFloatProperty*>(tween->AllTweenProperties().at(0));
    }

    ManualClock m_Clock{100.0};
    // Declared after m_Clock because it refers to it: members are built in this order and
    // destroyed in reverse, so the scope ends while its clock still exists.
    ScopedClockSource m_ClockScope{m_Clock};
    bool m_Started = false;
    TweenProbeTarget* m_Target = nullptr;
    // Keeps m_Target alive from SetUp to TearDown, also while no tween refers to it.
    scripthost::GCHandle m_TargetHandle = 0;
};
} // namespace

TEST_F(TweenRunnerTest, EachPassAdvancesItsTweens)
{
    for (GoUpdatePass pass :
         {GoUpdatePass::Update, GoUpdatePass::LateUpdate, GoUpdatePass::FixedUpdate, GoUpdatePass::RealTimeUpdate})
    {
        m_Target->value = 0.0f;
        GoTween* tween = TweenRunner::StartTween(m_Target, 10.0f, Config(10.0f, pass));
        // The handle keeps the tween readable after the runner has let go of it; the plain pointer
        // alone does not.
        scripthost::GCHandle keep = scripthost::Heap::NewHandle(tween);
        for (int i = 0; i < 5; ++i)
            Frame(0.1);
        EXPECT_GT(m_Target->value, 0.0f) << static_cast<int>(pass);
        // At most 0.5 seconds of a 10 second tween towards 10 have passed, a twentieth of the way,
        // so the value has left 0 but is still below 1.
        EXPECT_LT(m_Target->value, 1.0f) << static_cast<int>(pass);
        EXPECT_EQ(GoTweenStatus::Running, tween->GetState());
        // Ends this pass's tween before the next round, since all four rounds write to the same
        // target.
        tween->Destroy();
        scripthost::Heap::FreeHandle(keep);
    }
}

TEST_F(TweenRunnerTest, RealTimePassUsesUnclampedRealTimeDifferences)
{
    GoTween* tween = TweenRunner::StartTween(m_Target, 100.0f, Config(100.0f, GoUpdatePass::RealTimeUpdate));
    scripthost::GCHandle keep = scripthost::Heap::NewHandle(tween);
    // The first frame gives the real-time pass an earlier moment to measure from, so the next
    // difference is exactly one frame long.
    Frame(0.1);
    const float before = tween->GetTotalElapsed();
    // Scaled time stands still from here on, so whatever the tween gains must come from real time.
    ZorvaEngine::Time::set_timeScale(0.0f);
    // A deliberately long frame: if the pass used a clamped step, the tween would gain less than
    // the full 5 seconds checked below.
    Frame(5.0);
    EXPECT_NEAR(5.0f, tween->GetTotalElapsed() - before, 1e-3f);
    ZorvaEngine::Time::set_timeScale(1.0f);
    scripthost::Heap::FreeHandle(keep);
}

TEST_F(TweenRunnerTest, TimeScaleZeroHoldsStillAndPausedTweensAreSkipped)
{
    GoTween* held = TweenRunner::StartTween(m_Target, 1.0f, Config(10.0f));
    // This is the tween's own time scale, not the engine's. The tween stays Running and gains no
    // time.
    held->SetTimeScale(0.0f);
    TweenProbeTarget* other = scripthost::Heap::New<TweenProbeTarget>(&scripthost::ClassOf<TweenProbeTarget>());
    scripthost::GCHandle keep = scripthost::Heap::NewHandle(other);
    GoTween* paused = TweenRunner::StartTween(other, 1.0f, Config(10.0f)->StartPaused());
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(0.0f, held->GetTotalElapsed());
    EXPECT_EQ(GoTweenStatus::Running, held->GetState());
    // An empty list, and not a list of zeros, shows that the runner passes over a paused tween
    // without ticking it.
    EXPECT_TRUE(PropertyOf(paused)->ticks.empty());
    EXPECT_EQ(0.0f, other->value);
    scripthost::Heap::FreeHandle(keep);
}

TEST_F(TweenRunnerTest, CompletionRemovalAndRunnerEnabling)
{
    GoTween* kept =
        TweenRunner::StartTween(m_Target, 0.2f, Config(1.0f)->OnComplete(GoTweenHandler::Create(&CountCompletion)));
    // Without this the runner would drop the tween on completion, and there would be no finished
    // tween left in its list to look at.
    kept->SetRemoveWhenComplete(false);
    scripthost::GCHandle keep = scripthost::Heap::NewHandle(kept);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(GoTweenStatus::Complete, kept->GetState());
    // The tween of 0.2 seconds ended well before the fifth frame, and the frames after it must not
    // call the handler again.
    EXPECT_EQ(1, g_Completions);
    EXPECT_EQ(1.0f, m_Target->value);
    ASSERT_EQ(1u, TweenRunner::GetTweens().size());
    TweenRunner* runner = TweenRunner::get_Instance();
    ASSERT_NE(nullptr, runner);
    // A finished tween that stays listed keeps the runner enabled: what counts is whether the list
    // is empty, not whether anything is moving.
    EXPECT_TRUE(runner->get_enabled());

    kept->Destroy();
    EXPECT_TRUE(TweenRunner::GetTweens().empty());
    // Removing the last tween switches the runner off at once, without waiting for a frame.
    EXPECT_FALSE(runner->get_enabled());
    // Asking for a tween that is no longer listed is answered with false and does no harm to the
    // list.
    EXPECT_FALSE(TweenRunner::RemoveTween(kept));
    GoTween* next = TweenRunner::StartTween(m_Target, 0.2f, Config(2.0f));
    // Adding a tween has to switch the runner on again, or the new tween would get no update.
    EXPECT_TRUE(runner->get_enabled());
    for (int i = 0; i < 5; ++i)
        Frame();
    // This tween keeps the default removal, so it passes from complete to Destroyed and leaves the
    // list by itself.
    EXPECT_EQ(GoTweenStatus::Destroyed, next->GetState());
    EXPECT_TRUE(TweenRunner::GetTweens().empty());
    EXPECT_FALSE(runner->get_enabled());
    scripthost::Heap::FreeHandle(keep);
}

TEST_F(TweenRunnerTest, DestroyedTargetLogsAWarningAndTheTweenIsDestroyed)
{
    ZorvaEngine::GameObject* object = ZorvaEngine::GameObject::Create(scripthost::NewStringFromUtf8("Target"));
    // The probe property has nothing to write on a game object; the tween is here for its target's
    // lifetime alone.
    GoTween* tween = TweenRunner::StartTween(object, 1.0f, Config(1.0f));
    scripthost::GCHandle keep = scripthost::Heap::NewHandle(tween);
    Frame();
    ZorvaEngine::Object::DestroyImmediate(object);
    // The runner notices the dead target when it next advances the tween, so the state is checked
    // after this frame.
    Frame();
    EXPECT_EQ(GoTweenStatus::Destroyed, tween->GetState());
    EXPECT_TRUE(TweenRunner::GetTweens().empty());
    // The tween lets go of its target, so later code cannot reach the destroyed object through it.
    EXPECT_EQ(nullptr, tween->GetTarget());
    EXPECT_FALSE(g_Reports.empty());
    scripthost::Heap::FreeHandle(keep);
}

TEST_F(TweenRunnerTest, DelayIsMeasuredInPassTimeAndItsLastFrameTicksNothing)
{
    // A step of 1/16 second is exact in binary floating point, so sixteen of them add up to 1
    // without rounding error.
    Frame(0.0625);
    // At time scale 2 a scaled delay would be over after 0.5 seconds. The loop below measures that
    // the full second passes.
    GoTween* tween = TweenRunner::StartTween(m_Target, 1.0f, Config(1.0f)->SetDelay(1.0f)->SetTimeScale(2));
    ProbeFloatProperty* property = PropertyOf(tween);
    // Pass time (the frame deltas) until the delay is over: 1 s of it, not 0.5 s, at time scale 2.
    double passTime = 0.0;
    int frames = 0;
    // The limit of 100 frames makes a delay that does not end fail the checks below instead of
    // hanging the test.
    while (!tween->delayDone && frames < 100)
    {
        Frame(0.0625);
        passTime += ZorvaEngine::Time::get_deltaTime();
        ++frames;
        EXPECT_TRUE(property->ticks.empty()) << "frame " << frames;
    }
    // Together the two checks say that the delay ended on the first frame to reach one second: the
    // sum is there now, and without the last step it was still short.
    EXPECT_GE(passTime, 0.999);
    EXPECT_LT(passTime - ZorvaEngine::Time::get_deltaTime(), 1.0);
    Frame(0.0625);
    ASSERT_EQ(1u, property->ticks.size());
    // The first tick covers one frame's time, doubled by the time scale. Nothing left over from
    // the delay is added to it.
    EXPECT_FLOAT_EQ(2.0f * ZorvaEngine::Time::get_deltaTime(), property->ticks[0]);
}

TEST_F(TweenRunnerTest, ZeroIterationsTicksTimeZeroForever)
{
    GoTween* tween = TweenRunner::StartTween(m_Target, 1.0f, Config(1.0f)->SetIterations(0));
    // Twenty frames of 0.1 seconds reach about twice the duration, far enough for a tween with one
    // iteration to have ended.
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(GoTweenStatus::Running, tween->GetState());
    const std::vector<float>& ticks = PropertyOf(tween)->ticks;
    // One tick per frame: the tween is still being advanced, but its time stays at 0.
    EXPECT_EQ(20u, ticks.size());
    for (float t : ticks)
        EXPECT_EQ(0.0f, t);
}

TEST_F(TweenRunnerTest, ZeroDurationJumpsToTheEndOnTheFirstUpdate)
{
    GoTween* tween = TweenRunner::StartTween(m_Target, 0.0f, Config(4.0f));
    scripthost::GCHandle keep = scripthost::Heap::NewHandle(tween);
    Frame();
    // With no duration to spread the change over, the first update writes the end value itself,
    // and the tween is finished and removed in that same update.
    EXPECT_EQ(4.0f, m_Target->value);
    EXPECT_EQ(GoTweenStatus::Destroyed, tween->GetState());
    scripthost::Heap::FreeHandle(keep);
}

TEST_F(TweenRunnerTest, GoToPastTheEndCompletesAndOnAPausedTweenOnlyMovesTheValues)
{
    GoTween* tween =
        TweenRunner::StartTween(m_Target, 1.0f, Config(1.0f)->OnComplete(GoTweenHandler::Create(&CountCompletion)));
    scripthost::GCHandle keep = scripthost::Heap::NewHandle(tween);
    // The time is held to the end of the tween: 5 seconds on a tween of 1 second gives the end
    // value, completes it and calls the handler, all inside this call and without a frame.
    tween->GoTo(5.0f);
    EXPECT_EQ(GoTweenStatus::Complete, tween->GetState());
    EXPECT_EQ(1, g_Completions);
    EXPECT_EQ(1.0f, m_Target->value);

    m_Target->value = 0.0f;
    // Linear, so that half the time gives exactly half the distance in the check below.
    GoTween* paused = TweenRunner::StartTween(m_Target, 1.0f, Config(1.0f)->SetEase(GoEase::Linear)->StartPaused());
    paused->GoTo(0.5f);
    // Moving a paused tween writes its values but does not set it going.
    EXPECT_EQ(GoTweenStatus::Paused, paused->GetState());
    EXPECT_FLOAT_EQ(0.5f, m_Target->value);
    scripthost::Heap::FreeHandle(keep);
}

TEST_F(TweenRunnerTest, WaitForCompletionEndsAtCompleteOrDestroyed)
{
    // The tween is made without the runner, so its state changes just where the test sets it.
    GoTween* tween = GoTween::Create(m_Target, 1.0f, Config(1.0f));
    auto* wait = dynamic_cast<GoTweenCompletionWait*>(tween->WaitForCompletion());
    ASSERT_NE(nullptr, wait);
    EXPECT_TRUE(wait->MoveNext());
    tween->SetState(GoTweenStatus::Paused);
    // Pausing is not an end: a coroutine waiting on the tween must go on waiting until it is
    // completed or destroyed.
    EXPECT_TRUE(wait->MoveNext());
    tween->SetState(GoTweenStatus::Complete);
    EXPECT_FALSE(wait->MoveNext());
    tween->SetState(GoTweenStatus::Destroyed);
    EXPECT_FALSE(wait->MoveNext());
}

TEST_F(TweenRunnerTest, FromTweensJumpAtTheRightMoment)
{
    m_Target->value = 3.0f;
    TweenRunner::StartFromTween(m_Target, 1.0f, Config(9.0f));
    // No frame has run: a from-tween that is ready to go writes its starting value inside the
    // start call, so the old value is not shown for a frame.
    EXPECT_EQ(9.0f, m_Target->value);

    // Clears the runner, so the tween of the part before does not write to the shared target
    // during the next one.
    TweenRunner::ResetForTests();
    m_Target->value = 3.0f;
    GoTween* paused = TweenRunner::StartFromTween(m_Target, 1.0f, Config(9.0f)->StartPaused());
    // A paused from-tween leaves the target as it is; the jump to 9 waits until the tween is
    // played.
    EXPECT_EQ(3.0f, m_Target->value);
    paused->Play();
    Frame();
    // One frame is at most a tenth of the way from 9 back to 3. On a straight line that is 8.4, so
    // a value above 8 means the jump to 9 came first.
    EXPECT_GT(m_Target->value, 8.0f);

    TweenRunner::ResetForTests();
    m_Target->value = 3.0f;
    GoTween* delayed = TweenRunner::StartFromTween(m_Target, 1.0f, Config(9.0f)->SetDelay(0.5f));
    // A delay puts the jump off as well: the target keeps 3 and the property has not been ticked.
    EXPECT_EQ(3.0f, m_Target->value);
    EXPECT_TRUE(PropertyOf(delayed)->ticks.empty());
}

TEST_F(TweenRunnerTest, ConfigurationsCloneTheirPropertiesAndKeepTheFromFlag)
{
    TweenConfig* config = Config(1.0f);
    scripthost::GCHandle keep = scripthost::Heap::NewHandle(config);
    TweenProbeTarget* other = scripthost::Heap::New<TweenProbeTarget>(&scripthost::ClassOf<TweenProbeTarget>());
    scripthost::GCHandle keepOther = scripthost::Heap::NewHandle(other);
    // The first tween made from a configuration takes over the configuration's own property
    // objects; a later one gets clones.
    GoTween* first = TweenRunner::StartFromTween(m_Target, 1.0f, config);
    GoTween* second = TweenRunner::StartTween(other, 1.0f, config);
    EXPECT_TRUE(config->isFrom);
    // Starting from a value marks the configuration itself, so a later plain StartTween with the
    // same configuration is a from-tween too.
    EXPECT_TRUE(second->IsFrom());
    EXPECT_EQ(config->properties[0], first->AllTweenProperties()[0]);
    // The two tweens must not share a property, since it stores the start value and the owner of
    // one tween.
    EXPECT_NE(first->AllTweenProperties()[0], second->AllTweenProperties()[0]);
    EXPECT_EQ(second, second->AllTweenProperties()[0]->GetOwner());
    scripthost::Heap::FreeHandle(keep);
    scripthost::Heap::FreeHandle(keepOther);
}

TEST_F(TweenRunnerTest, AddingWithoutARunnerMakesOne)
{
    // Level 0's runner (if any) is destroyed; the next tween makes a new one on a new game object.
    if (TweenRunner* runner = TweenRunner::get_Instance())
        ZorvaEngine::Object::DestroyImmediate(runner->get_gameObject());
    // The stored runner's script object outlives a collection, so the check reads a live object.
    scripthost::Heap::Collect();
    // The getter must give null for a runner whose engine object is destroyed, even though the
    // stored script object still exists.
    EXPECT_EQ(nullptr, TweenRunner::get_Instance());
    TweenRunner::StartTween(m_Target, 1.0f, Config(1.0f));
    ASSERT_NE(nullptr, TweenRunner::get_Instance());
    Frame();
    EXPECT_GT(m_Target->value, 0.0f);
}

TEST_F(TweenRunnerTest, LevelZeroHoldsTheRunnerAndItsTweensRunThere)
{
    TweenRunner* runner = TweenRunner::get_Instance();
    ASSERT_NE(nullptr, runner);
    // The level holds its own runner, found by its object's name, so StartTween below has no need
    // to make one.
    EXPECT_EQ(ZorvaEngine::GameObject::Find(scripthost::NewStringFromUtf8("TweenRunner")), runner->get_gameObject());
    TweenRunner::StartTween(m_Target, 1.0f, Config(1.0f));
    EXPECT_EQ(runner, TweenRunner::get_Instance());
    Frame();
    EXPECT_GT(m_Target->value, 0.0f);
}

TEST_F(TweenRunnerTest, AHandlerDestroyingOtherTweensDuringAPassIsSafe)
{
    // Collects handles for the targets and the tweens alike, since the tweens drop out of the
    // runner's list while the test still reads them.
    std::vector<scripthost::GCHandle> keep;
    std::vector<GoTween*> tweens;
    for (int i = 0; i < 4; ++i)
    {
        auto* target = scripthost::Heap::New<TweenProbeTarget>(&scripthost::ClassOf<TweenProbeTarget>());
        keep.push_back(scripthost::Heap::NewHandle(target));
        // The last one added is advanced first; it completes at once and destroys the others.
        const float duration = i == 3 ? 0.0f : 5.0f;
        TweenConfig* config = Config(1.0f);
        if (i == 3)
            config->OnComplete(GoTweenHandler::Create(&DestroyEveryOtherTween));
        tweens.push_back(TweenRunner::StartTween(target, duration, config));
        keep.push_back(scripthost::Heap::NewHandle(tweens.back()));
    }
    Frame();
    // A second completion would mean that a tween already destroyed by the handler was still
    // advanced later in the same pass.
    EXPECT_EQ(1, g_Completions);
    // The last tween is destroyed by its own completion, the other three by its handler in the
    // middle of the pass.
    for (GoTween* tween : tweens)
        EXPECT_EQ(GoTweenStatus::Destroyed, tween->GetState());
    EXPECT_TRUE(TweenRunner::GetTweens().empty());
    for (scripthost::GCHandle handle : keep)
        scripthost::Heap::FreeHandle(handle);
}

TEST_F(TweenRunnerTest, DuplicateRulesDecideBetweenTwoTweensOfOneProperty)
{
    struct Case
    {
        GoDuplicateRule rule;
        size_t listed;            // tweens in the runner after the second is added
        size_t runningProperties; // properties the first tween keeps
    };
    // Ignore lets both tweens run with their properties. RemoveFromRunning takes the property from
    // the first tween but leaves that tween listed, now empty. RejectNew keeps the first whole and
    // does not list the second.
    const Case cases[] = {
        {GoDuplicateRule::Ignore, 2, 1},
        {GoDuplicateRule::RemoveFromRunning, 2, 0},
        {GoDuplicateRule::RejectNew, 1, 1},
    };
    for (const Case& k : cases)
    {
        // Starts each rule with an empty runner; tweens left from the rule before would spoil the
        // counts.
        TweenRunner::ResetForTests();
        TweenRunner::duplicateRule = static_cast<int32_t>(k.rule);
        GoTween* running = TweenRunner::StartTween(m_Target, 1.0f, Config(1.0f));
        scripthost::GCHandle keep = scripthost::Heap::NewHandle(running);
        // Another end value, but the same kind of property on the same target, which is what makes
        // the two duplicates.
        TweenRunner::StartTween(m_Target, 1.0f, Config(2.0f));
        EXPECT_EQ(k.listed, TweenRunner::GetTweens().size()) << static_cast<int>(k.rule);
        EXPECT_EQ(k.runningProperties, running->AllTweenProperties().size()) << static_cast<int>(k.rule);
        scripthost::Heap::FreeHandle(keep);
    }
}

TEST_F(TweenRunnerTest, FindAndStopByTargetAndId)
{
    TweenProbeTarget* other = scripthost::Heap::New<TweenProbeTarget>(&scripthost::ClassOf<TweenProbeTarget>());
    scripthost::GCHandle keep = scripthost::Heap::NewHandle(other);
    GoTween* first = TweenRunner::StartTween(m_Target, 1.0f, Config(1.0f)->SetId(7));
    TweenRunner::StartTween(other, 1.0f, Config(1.0f)->SetId(8));
    GoTween* third = TweenRunner::StartTween(m_Target, 1.0f, Config(1.0f)->SetId(7));
    std::vector<AbstractGoTween*> found;
    ASSERT_NE(nullptr, TweenRunner::FindTweensById(7, &found));
    // Matches come back in the order in which the tweens were added, not in the reverse order in
    // which a pass advances them.
    EXPECT_EQ((std::vector<AbstractGoTween*>{first, third}), found);
    // The result is a null pointer, not an empty list, when no tween has the id.
    EXPECT_EQ(nullptr, TweenRunner::FindTweensById(9, &found));
    // The flag widens the search to tweens held inside collections. These two stand in the runner
    // directly and are found in any case.
    EXPECT_EQ((std::vector<GoTween*>{first, third}), TweenRunner::FindTweensByTarget(m_Target, true));
    TweenRunner::StopAllForTarget(m_Target);
    EXPECT_EQ(GoTweenStatus::Destroyed, first->GetState());
    EXPECT_EQ(GoTweenStatus::Destroyed, third->GetState());
    // The tween of the other target is left: stopping goes by target and must not touch its
    // neighbours.
    EXPECT_EQ(1u, TweenRunner::GetTweens().size());
    scripthost::Heap::FreeHandle(keep);
}

TEST_F(TweenRunnerTest, LogVerbosityGatesWarningsAndErrors)
{
    struct Case
    {
        int32_t verbosity;
        size_t reports; // of one info, one warning and one error
    };
    // Levels 0 and 1 let the info line through alone, level 2 lets two lines through and level 3
    // all three.
    const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}};
    for (const Case& k : cases)
    {
        g_Reports.clear();
        TweenRunner::logVerbosity = k.verbosity;
        TweenRunner::LogInfo("info {0}", {3});
        TweenRunner::LogWarning("warning {0}", {1.5f});
        TweenRunner::LogError("error");
        EXPECT_EQ(k.reports, g_Reports.size()) << k.verbosity;
        ASSERT_FALSE(g_Reports.empty());
        // The info line comes first at each of the four levels, with {0} replaced by the argument.
        EXPECT_EQ("info 3", g_Reports[0]);
    }
}

namespace
{
// The transform properties on a transform of a new game object.
class TweenPropertyTest : public TweenRunnerTest
{
  protected:
    // Gives each tween an object of its own, so tweens in one test do not meet as duplicates on a
    // shared target.
    ZorvaEngine::Transform* NewTransform()
    {
        ZorvaEngine::GameObject* object = ZorvaEngine::GameObject::Create(scripthost::NewStringFromUtf8("Target"));
        return object->get_transform();
    }

    // Starts a tween of one property in the runner and holds it until TearDown, so a test may read
    // its state after the runner has dropped it. Linear by default, which makes the values on the
    // way proportional to the time.
    GoTween* Start(ZorvaEngine::Transform* target, float duration, AbstractGoTweenProperty* property,
                   GoEase ease = GoEase::Linear, bool from = false)
    {
        TweenConfig* config = TweenConfig::Create()->AddTweenProperty(property)->SetEase(ease);
        // The flag has to be in the configuration before the tween starts, because the start is
        // when a from-tween jumps to its value.
        if (from)
            config->SetFrom();
        GoTween* tween = TweenRunner::StartTween(target, duration, config);
        m_Keep.push_back(scripthost::Heap::NewHandle(tween));
        return tween;
    }

    void TearDown() override
    {
        // The handles go before the base class's TearDown, which collects the heap and shuts the
        // script host down.
        for (scripthost::GCHandle handle : m_Keep)
            scripthost::Heap::FreeHandle(handle);
        TweenRunnerTest::TearDown();
    }

    std::vector<scripthost::GCHandle> m_Keep;
};

using ZorvaEngine::Vector3;
} // namespace

TEST_F(TweenPropertyTest, RelativePunchScaleSwingsAroundTheScaleAndEndsOnIt)
{
    ZorvaEngine::Transform* punched = NewTransform();
    ZorvaEngine::Transform* expo = NewTransform();
    // Relative to a scale of 1, the punch swings around 1 with an amplitude drawn from 0.2 and
    // comes back. The second tween has the same numbers with an ordinary ease and so ends at 1.2.
    Start(punched, 0.5f, GoScaleProperty::Create(Vector3(0.2f, 0.2f, 0.2f), true), GoEase::Punch);
    Start(expo, 0.5f, GoScaleProperty::Create(Vector3(0.2f, 0.2f, 0.2f), true), GoEase::ExpoOut);
    float highest = 1.0f;
    float lowest = 1.0f;
    // Sixty frames of 0.01 seconds make 0.6, enough to pass the end of both tweens at 0.5.
    for (int i = 0; i < 60; ++i)
    {
        Frame(0.01);
        highest = std::max(highest, punched->get_localScale().x);
        lowest = std::min(lowest, punched->get_localScale().x);
    }
    // The highest point lies between 0.1 and 0.13 above the resting scale, so the swing reaches
    // more than half of the given 0.2 but not all of it.
    EXPECT_GT(highest, 1.1f);
    EXPECT_LT(highest, 1.13f);
    EXPECT_LT(lowest, 1.0f);
    EXPECT_NEAR(1.0f, punched->get_localScale().x, 1e-5f);
    EXPECT_NEAR(1.2f, expo->get_localScale().y, 1e-5f);
}

TEST_F(TweenPropertyTest, PositionFromTweenJumpsToTheEndAndMovesBackRelativeOrNot)
{
    // In a from-tween the relative flag makes no difference here: both rounds begin at the given
    // (0, 5, 0) and return to (1, 0, 0).
    for (bool relative : {false, true})
    {
        ZorvaEngine::Transform* target = NewTransform();
        target->set_position(Vector3(1.0f, 0.0f, 0.0f));
        Start(target, 1.0f, GoPositionProperty::Create(Vector3(0.0f, 5.0f, 0.0f), relative), GoEase::Linear, true);
        Frame(0.01);
        // After 0.01 of 1 second the position is about (0.01, 4.95, 0), which the tolerance of 0.1
        // allows for.
        EXPECT_NEAR(5.0f, target->get_position().y, 0.1f) << relative;
        EXPECT_NEAR(0.0f, target->get_position().x, 0.1f) << relative;
        for (int i = 0; i < 12; ++i)
            Frame(0.1);
        EXPECT_NEAR(1.0f, target->get_position().x, 1e-5f) << relative;
        EXPECT_NEAR(0.0f, target->get_position().y, 1e-5f) << relative;
    }
}

TEST_F(TweenPropertyTest, RotationTakesTheShortestTurnAndEulerAnglesTheLongOne)
{
    ZorvaEngine::Transform* turned = NewTransform();
    ZorvaEngine::Transform* spun = NewTransform();
    turned->set_eulerAngles(Vector3(0.0f, 350.0f, 0.0f));
    spun->set_eulerAngles(Vector3(0.0f, 350.0f, 0.0f));
    // From 350 to 10 degrees the rotation goes 20 degrees forward through 0, so its middle is 0.
    // The Euler angles below count down by 340, so their middle is 180.
    GoTween* rotation = Start(turned, 1.0f, GoRotationProperty::Create(Vector3(0.0f, 10.0f, 0.0f)));
    GoTween* euler = Start(spun, 1.0f, GoEulerAnglesProperty::Create(Vector3(0.0f, 10.0f, 0.0f)));
    // One frame lets both tweens start and read 350 as their start. Ticking a property before that
    // would work from values not yet set.
    Frame(0.01);
    rotation->Pause();
    euler->Pause();
    // With the tweens paused, the property is ticked by hand to land exactly on the middle of the
    // turn.
    rotation->AllTweenProperties().at(0)->Tick(0.5f);
    euler->AllTweenProperties().at(0)->Tick(0.5f);
    // DeltaAngle compares on the circle, so a result just below 360 counts as close to 0.
    EXPECT_NEAR(0.0f, ZorvaEngine::Mathf::DeltaAngle(0.0f, turned->get_eulerAngles().y), 0.01f);
    EXPECT_NEAR(0.0f, ZorvaEngine::Mathf::DeltaAngle(180.0f, spun->get_eulerAngles().y), 0.01f);
}

TEST_F(TweenPropertyTest, ShakeMovesOnEveryFrameModulusTickAndSettlesOnItsStart)
{
    for (int i = 0; i < 3; ++i)
        Frame(0.1);
    struct Case
    {
        int32_t modulus;
        int expectedMoves;
    };
    // Modulus 2 moves the target on every second tick, so 4 times in 8 frames. Modulus 1 moves it
    // on each tick, and 0 behaves like 1 instead of dividing by zero.
    for (Case c : {Case{2, 4}, Case{1, 8}, Case{0, 8}})
    {
        ZorvaEngine::Transform* target = NewTransform();
        target->set_position(Vector3(3.0f, 0.0f, 0.0f));
        // Ten seconds is far more than the eight frames need, so the shake cannot run out while
        // moves are being counted.
        GoTween* tween = Start(target, 10.0f,
                               GoShakeProperty::Create(Vector3(1.0f, 1.0f, 1.0f),
                                                       static_cast<int32_t>(GoShakeFlags::Position), c.modulus));
        int moves = 0;
        Vector3 last = target->get_position();
        for (int i = 0; i < 8; ++i)
        {
            Frame(0.01);
            const Vector3 now = target->get_position();
            // An exact comparison is right here, since a frame without a shake leaves the position
            // as it was.
            if (now.x != last.x || now.y != last.y || now.z != last.z)
                ++moves;
            last = now;
        }
        EXPECT_EQ(c.expectedMoves, moves) << c.modulus;
        tween->Complete();
        Frame(0.01);
        // Completion must take the offset away again: the target ends at its start of (3, 0, 0),
        // not at the last shaken place.
        EXPECT_NEAR(3.0f, target->get_position().x, 1e-4f) << c.modulus;
        EXPECT_NEAR(0.0f, target->get_position().y, 1e-4f) << c.modulus;
    }
}

TEST_F(TweenPropertyTest, DuplicatesFollowClassSpaceAndChannel)
{
    const Vector3 v(1.0f, 1.0f, 1.0f);
    const int32_t position = static_cast<int32_t>(GoShakeFlags::Position);
    const int32_t scale = static_cast<int32_t>(GoShakeFlags::Scale);
    auto path = std::make_shared<GoPath>(std::vector<Vector3>{Vector3(0, 0, 0), Vector3(1, 1, 1)}, false);
    struct Case
    {
        AbstractGoTweenProperty* a;
        AbstractGoTweenProperty* b;
        bool equal;
    };
    // Two properties are duplicates when they write the same thing. The relative flag does not
    // matter, but world and local space differ. A path pairs with the plain property of its
    // channel and Euler angles with rotation; shakes pair by their flags, named properties by the
    // member name whatever the value type, and material colours by the colour they address.
    const Case cases[] = {
        {GoPositionProperty::Create(v), GoPositionProperty::Create(v, true), true},
        {GoPositionProperty::Create(v), GoPositionProperty::Create(v, false, true), false},
        {GoEulerAnglesProperty::Create(v, false, true), GoRotationProperty::Create(v, false, true), true},
        {GoRotationProperty::Create(v), GoEulerAnglesProperty::Create(v, false, true), false},
        {GoScaleProperty::Create(v), GoScaleProperty::Create(v, true), true},
        {GoScaleProperty::Create(v), GoPositionProperty::Create(v), false},
        {GoShakeProperty::Create(v, position), GoShakeProperty::Create(v, position, 3), true},
        {GoShakeProperty::Create(v, position), GoShakeProperty::Create(v, scale), false},
        {GoShakeProperty::Create(v, position), GoPositionProperty::Create(v), false},
        {GoPositionProperty::Create(v), GoPositionPathProperty::Create(path), true},
        {GoPositionProperty::Create(v, false, true), GoPositionPathProperty::Create(path, false, true), true},
        {GoPositionProperty::Create(v), GoPositionPathProperty::Create(path, false, true), false},
        {GoPositionPathProperty::Create(path), GoPositionPathProperty::Create(path, true), true},
        {GoFloatProperty::Create("tint", 1.0f), GoColorProperty::Create("tint", ZorvaEngine::Color()), true},
        {GoFloatProperty::Create("alpha", 1.0f), GoColorProperty::Create("tint", ZorvaEngine::Color()), false},
        {GoVector3XProperty::Create("offset", 1.0f), GoVector3PathProperty::Create("offset", path), true},
        {GoMaterialColorProperty::Create(ZorvaEngine::Color()),
         GoMaterialColorProperty::Create(ZorvaEngine::Color(), GoMaterialColorKind::Color, true), true},
        {GoMaterialColorProperty::Create(ZorvaEngine::Color()),
         GoMaterialColorProperty::Create(ZorvaEngine::Color(), GoMaterialColorKind::TintColor), false},
        {GoMaterialColorProperty::Create(ZorvaEngine::Color()), GoColorProperty::Create("_Color", ZorvaEngine::Color()),
         false},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.equal, c.a->Equals(c.b)) << index;
        // Asked both ways round, because either property may belong to the tween that is already
        // running.
        EXPECT_EQ(c.equal, c.b->Equals(c.a)) << index;
        ++index;
    }
}

TEST_F(TweenPropertyTest, TransformPropertiesRefuseOtherTargets)
{
    ZorvaEngine::GameObject* object = ZorvaEngine::GameObject::Create(scripthost::NewStringFromUtf8("Plain"));
    // Two transform properties in one configuration, used for both targets. A game object is
    // refused as well, although it has a transform.
    TweenConfig* config = TweenConfig::Create()
                              ->AddTweenProperty(GoScaleProperty::Create(Vector3(2.0f, 2.0f, 2.0f)))
                              ->AddTweenProperty(GoPositionProperty::Create(Vector3(2.0f, 2.0f, 2.0f)));
    GoTween* onObject = GoTween::Create(object, 1.0f, config);
    GoTween* onProbe = GoTween::Create(m_Target, 1.0f, config);
    // Refused properties are left out with a report, while the tween itself is still made, merely
    // with nothing to animate.
    EXPECT_TRUE(onObject->AllTweenProperties().empty());
    EXPECT_TRUE(onProbe->AllTweenProperties().empty());
    EXPECT_FALSE(g_Reports.empty());
}

TEST_F(TweenPropertyTest, SmoothedVectorGlidesToItsTargetInTwoTenths)
{
    // The first frames after the level load run on a short step.
    for (int i = 0; i < 3; ++i)
        Frame(0.1);
    GoSmoothedVector3 smoothed(Vector3(0.0f, 0.0f, 0.0f));
    // Sets where the value should go and starts a glide of 0.2 seconds towards it, so after 0.1
    // seconds x stands at 0.5.
    smoothed.SetSmoothValue(Vector3(1.0f, 0.0f, 0.0f));
    Frame(0.1);
    EXPECT_NEAR(0.5f, smoothed.GetSmoothValue().x, 1e-4f);
    EXPECT_EQ(0.0f, smoothed.GetY());
    Frame(0.1);
    EXPECT_NEAR(1.0f, smoothed.GetSmoothValue().x, 1e-5f);
    // A third step goes past the glide's end; the value must rest on the target and not run beyond
    // it.
    Frame(0.1);
    EXPECT_NEAR(1.0f, smoothed.GetSmoothValue().x, 1e-5f);
    // A component write restarts the glide from where it stands.
    smoothed.SetY(2.0f);
    Frame(0.1);
    // Half of the new glide from 0 to 2 is 1, while x, already on its target, keeps its 1.
    EXPECT_NEAR(1.0f, smoothed.GetSmoothValue().y, 1e-4f);
    EXPECT_NEAR(1.0f, smoothed.GetX(), 1e-5f);
}

TEST_F(TweenPropertyTest, ScalePathGrowsAlongItsPointsAndPairsWithScale)
{
    ZorvaEngine::Transform* target = NewTransform();
    auto path = std::make_shared<GoPath>(std::vector<Vector3>{Vector3(0, 0, 0), Vector3(1, 1, 1)}, false);
    Start(target, 0.1f, GoScalePathProperty::Create(path));
    // A tenth of the way along the path the scale is still small. That it is not near 1 shows that
    // the path starts at its first point, not at the object's own scale.
    Frame(0.01);
    EXPECT_LT(target->get_localScale().x, 0.5f);
    for (int i = 0; i < 15; ++i)
        Frame(0.01);
    EXPECT_NEAR(1.0f, target->get_localScale().x, 1e-5f);
    EXPECT_NEAR(1.0f, target->get_localScale().z, 1e-5f);
    // Equality has to hold in both directions, so that a scale path and a plain scale on one
    // target are seen as duplicates whichever comes first.
    EXPECT_TRUE(GoScalePathProperty::Create(path)->Equals(GoScaleProperty::Create(Vector3(1, 1, 1))));
    EXPECT_TRUE(GoScaleProperty::Create(Vector3(1, 1, 1))->Equals(GoScalePathProperty::Create(path)));
    // A path property on a game object is refused.
    ZorvaEngine::GameObject* object = ZorvaEngine::GameObject::Create(scripthost::NewStringFromUtf8("Plain"));
    EXPECT_FALSE(GoScalePathProperty::Create(path)->ValidateTarget(object));
}

TEST_F(TweenPropertyTest, PositionPathMovesAlongItsPointsAndTurnsByItsLookMode)
{
    for (int i = 0; i < 3; ++i)
        Frame(0.1);
    auto path = std::make_shared<GoPath>(std::vector<Vector3>{Vector3(0, 0, 0), Vector3(4, 0, 0)}, false);
    ZorvaEngine::Transform* mover = NewTransform();
    Start(mover, 0.5f, GoPositionPathProperty::Create(path, false, false, GoLookMode::NextPathPoint));
    Frame(0.01);
    EXPECT_GT(mover->get_position().x, 0.0f);
    // Another 0.6 seconds, beyond the tween's 0.5, so the mover stands on the last point.
    for (int i = 0; i < 60; ++i)
        Frame(0.01);
    EXPECT_NEAR(4.0f, mover->get_position().x, 1e-4f);
    // Travelling along +x, the forward axis has turned that way with the smoothed lag.
    const Vector3 forward = mover->get_rotation() * Vector3(0, 0, 1);
    EXPECT_GT(forward.x, 0.9f);

    // Relative: the points are offsets from the start; LookTarget keeps facing the other transform.
    ZorvaEngine::Transform* watcher = NewTransform();
    ZorvaEngine::Transform* focus = NewTransform();
    focus->set_position(Vector3(10, 0, 10));
    watcher->set_position(Vector3(10, 0, 0));
    auto up = std::make_shared<GoPath>(std::vector<Vector3>{Vector3(0, 0, 0), Vector3(0, 2, 0)}, false);
    // Relative points add to the start: (10, 0, 0) and (0, 2, 0) make the end (10, 2, 0). Read as
    // world positions, the same points would take the watcher to x = 0.
    Start(watcher, 0.2f, GoPositionPathProperty::Create(up, true, false, GoLookMode::LookTarget, focus));
    for (int i = 0; i < 30; ++i)
        Frame(0.01);
    EXPECT_NEAR(10.0f, watcher->get_position().x, 1e-4f);
    EXPECT_NEAR(2.0f, watcher->get_position().y, 1e-4f);
    const Vector3 look = watcher->get_rotation() * Vector3(0, 0, 1);
    // From (10, 2, 0) to the focus at (10, 0, 10) the direction is (0, -2, 10), whose z is about
    // 0.98 at unit length, so 0.9 leaves room for the smoothing.
    EXPECT_GT(look.z, 0.9f);

    // Only transforms take a path property.
    EXPECT_FALSE(GoPositionPathProperty::Create(path)->ValidateTarget(m_Target));
    EXPECT_TRUE(GoPositionPathProperty::Create(path)->ValidateTarget(mover));
}

TEST_F(TweenPropertyTest, NextPathPointOnTheCurrentPositionWantsTheIdentity)
{
    for (int i = 0; i < 3; ++i)
        Frame(0.1);
    ZorvaEngine::Transform* mover = NewTransform();
    // The mover starts turned away from the identity, so an identity found below must come from
    // the look mode and not from the rotation it had.
    mover->set_rotation(ZorvaEngine::Quaternion::Euler(Vector3(0, 90, 0)));
    // Both points are the same, so the next point lies on the mover and gives no direction to look
    // in.
    auto path = std::make_shared<GoPath>(std::vector<Vector3>{Vector3(0, 0, 0), Vector3(0, 0, 0)}, false);
    GoTween* tween = Start(mover, 1.0f, GoPositionPathProperty::Create(path, false, false, GoLookMode::NextPathPoint));
    Frame(0.01);
    auto* property = dynamic_cast<GoPositionPathProperty*>(tween->AllTweenProperties().at(0));
    ASSERT_NE(nullptr, property);
    // Reads the rotation the smoothing is heading for. The mover's own rotation is still gliding
    // towards it and would not show the value exactly.
    const ZorvaEngine::Quaternion wanted = property->smoothedRotation.target;
    EXPECT_EQ(0.0f, wanted.x);
    EXPECT_EQ(0.0f, wanted.y);
    EXPECT_EQ(1.0f, wanted.w);
}

TEST_F(TweenPropertyTest, SmoothedQuaternionGlidesToItsTargetInTwoTenths)
{
    for (int i = 0; i < 3; ++i)
        Frame(0.1);
    const ZorvaEngine::Quaternion identity = ZorvaEngine::Quaternion::get_identity();
    const ZorvaEngine::Quaternion turned = ZorvaEngine::Quaternion::Euler(Vector3(0, 90, 0));
    GoSmoothedQuaternion smoothed(identity);
    smoothed.SetSmoothValue(turned);
    Frame(0.1);
    const ZorvaEngine::Quaternion half = smoothed.GetSmoothValue();
    // Half of the 0.2 seconds has passed, so the value should be the linear blend at 0.5, the mode
    // the object starts with.
    const ZorvaEngine::Quaternion expected = ZorvaEngine::Quaternion::Lerp(identity, turned, 0.5f);
    EXPECT_NEAR(expected.y, half.y, 1e-4f);
    EXPECT_NEAR(expected.w, smoothed.GetW(), 1e-4f);
    Frame(0.1);
    EXPECT_NEAR(turned.y, smoothed.GetSmoothValue().y, 1e-5f);
    // Changes the blend for the next glide; writing one component then starts that glide, and a
    // single frame of 0.2 seconds covers it whole.
    smoothed.smoothingMode = GoSmoothingMode::Slerp;
    smoothed.SetY(0.0f);
    Frame(0.2);
    EXPECT_NEAR(0.0f, smoothed.GetSmoothValue().y, 1e-5f);
}

TEST_F(TweenPropertyTest, AGameClassAnimatesByMemberNameAndAMissingMemberIsNotAdded)
{
    auto* widget = scripthost::Heap::New<TweenProbeWidget>(&scripthost::ClassOf<TweenProbeWidget>());
    m_Keep.push_back(scripthost::Heap::NewHandle(widget));
    // A start other than zero, to show later that animating y leaves x alone and that the relative
    // path counts from here.
    widget->offset = Vector3(1, 1, 1);
    auto path = std::make_shared<GoPath>(std::vector<Vector3>{Vector3(0, 0, 0), Vector3(0, 0, 3)}, false);
    TweenConfig* config = TweenConfig::Create()
                              ->AddFloatProperty("alpha", 1.0f)
                              ->AddColorProperty("tint", ZorvaEngine::Color(1, 0.5f, 0, 1))
                              ->AddVector2Property("size", ZorvaEngine::Vector2(2, 4))
                              ->AddVector4Property("rect", ZorvaEngine::Vector4(1, 2, 3, 4))
                              ->AddVector3YProperty("offset", 5.0f)
                              ->AddIntProperty("count", 10)
                              ->AddFloatProperty("nothing", 1.0f)
                              ->AddFloatProperty("locked", 1.0f)
                              ->AddIntProperty("alpha", 1);
    config->SetEase(GoEase::Linear);
    GoTween* tween = TweenRunner::StartTween(widget, 1.0f, config);
    m_Keep.push_back(scripthost::Heap::NewHandle(tween));
    // A missing or read-only member, and a second property of one member, are logged and left out.
    EXPECT_EQ(6u, tween->AllTweenProperties().size());
    // Searches the reports for a piece of text, since the member's name is what matters and not
    // the whole wording.
    const auto logged = [](const char* text)
    {
        return std::any_of(g_Reports.begin(), g_Reports.end(),
                           [&](const std::string& r) { return r.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(logged("nothing"));
    EXPECT_TRUE(logged("locked"));
    for (int i = 0; i < 3; ++i)
        Frame(0.1);
    // About 0.3 of 1 second has passed, so the value has to lie strictly between its start and its
    // end.
    EXPECT_GT(widget->alpha, 0.0f);
    EXPECT_LT(widget->alpha, 1.0f);
    for (int i = 0; i < 12; ++i)
        Frame(0.1);
    EXPECT_FLOAT_EQ(1.0f, widget->alpha);
    EXPECT_FLOAT_EQ(0.5f, widget->tint.g);
    EXPECT_FLOAT_EQ(4.0f, widget->size.y);
    EXPECT_FLOAT_EQ(3.0f, widget->rect.z);
    EXPECT_FLOAT_EQ(5.0f, widget->offset.y);
    // The property for y alone must write the rest of the vector back unchanged, so x keeps its 1.
    EXPECT_FLOAT_EQ(1.0f, widget->offset.x);
    EXPECT_EQ(10, widget->count);

    // A named Vector3 along a path, relative to the member's start.
    TweenConfig* along = TweenConfig::Create()->AddVector3PathProperty("offset", path, true);
    GoTween* pathTween = TweenRunner::StartTween(widget, 0.2f, along);
    m_Keep.push_back(scripthost::Heap::NewHandle(pathTween));
    for (int i = 0; i < 4; ++i)
        Frame(0.1);
    EXPECT_FLOAT_EQ(4.0f, widget->offset.z);
    EXPECT_FLOAT_EQ(5.0f, widget->offset.y);
}

TEST_F(TweenPropertyTest, AnIntPropertyRoundsHalvesToEven)
{
    auto* widget = scripthost::Heap::New<TweenProbeWidget>(&scripthost::ClassOf<TweenProbeWidget>());
    m_Keep.push_back(scripthost::Heap::NewHandle(widget));
    struct Case
    {
        int32_t from;
        int32_t to;
        int32_t half;
    };
    // Halfway from 2 to 3 is 2.5 and gives 2; from 3 to 4 it is 3.5 and gives 4. Rounding halves
    // up would give 3 in the first case, and cutting off the fraction would give 3 in the second.
    // From 0 to 10 the middle is a whole 5.
    for (Case c : {Case{2, 3, 2}, Case{3, 4, 4}, Case{0, 10, 5}})
    {
        widget->count = c.from;
        TweenConfig* config = TweenConfig::Create()->AddIntProperty("count", c.to)->StartPaused();
        GoTween* tween = GoTween::Create(widget, 1.0f, config);
        scripthost::GCHandle keep = scripthost::Heap::NewHandle(tween);
        // Starts the tween at time 0, so the property has read the member's value before it is
        // ticked by hand.
        tween->GoTo(0.0f);
        tween->AllTweenProperties().at(0)->Tick(0.5f);
        EXPECT_EQ(c.half, widget->count) << c.from << " to " << c.to;
        scripthost::Heap::FreeHandle(keep);
    }
}

TEST_F(TweenPropertyTest, MaterialColoursNeedAMaterial)
{
    ZorvaEngine::GameObject* bare = ZorvaEngine::GameObject::Create(scripthost::NewStringFromUtf8("Bare"));
    const ZorvaEngine::Color red = ZorvaEngine::Color::get_red();
    struct Case
    {
        scripthost::ManagedObject* target;
        const char* what;
    };
    // None of the four has a material to offer, and a missing target must be answered with false
    // like the others, not with a crash.
    for (Case c : {Case{bare, "game object without renderer"}, Case{bare->get_transform(), "its transform"},
                   Case{m_Target, "a plain object"}, Case{nullptr, "no target"}})
        EXPECT_FALSE(GoMaterialColorProperty::Create(red)->ValidateTarget(c.target)) << c.what;
    // Refused when the tween is made: the tween has no property and its ticks touch nothing.
    GoTween* tween = GoShortcuts::ColorTo(bare, 0.1f, red, GoMaterialColorKind::Color);
    m_Keep.push_back(scripthost::Heap::NewHandle(tween));
    EXPECT_TRUE(tween->AllTweenProperties().empty());
    // These frames run the empty tween to and past its end of 0.1 seconds, to show that having no
    // property does not upset the runner.
    Frame(0.05);
    Frame(0.1);

    // A material target is taken as it is, and the tween starts from the material's own colour: on this
    // device Diffuse keeps its subshader for the shadow passes in it, so the material has the white _Color
    // of the shader's properties.
    ZorvaEngine::Shader* shader = ZorvaEngine::Shader::Find(scripthost::NewStringFromUtf8("Diffuse"));
    ASSERT_NE(nullptr, shader);
    ZorvaEngine::Material* material = ZorvaEngine::Material::Create(shader);
    m_Keep.push_back(scripthost::Heap::NewHandle(material));
    GoTween* fade = GoShortcuts::ColorTo(material, 0.2f, red, GoMaterialColorKind::Color);
    m_Keep.push_back(scripthost::Heap::NewHandle(fade));
    ASSERT_EQ(1u, fade->AllTweenProperties().size());
    auto* colour = dynamic_cast<GoMaterialColorProperty*>(fade->AllTweenProperties().at(0));
    // The property holds the given material itself, not a copy, so the colour is written to the
    // caller's object.
    EXPECT_EQ(material, colour->material);
    // The start colour is read when the tween first runs, so a frame has to pass before startValue
    // and diffValue mean anything.
    Frame(0.1);
    EXPECT_NEAR(1.0f, colour->startValue.r, 1e-6f);
    EXPECT_NEAR(1.0f, colour->startValue.g, 1e-6f);
    // From white (1, 1, 1) to red (1, 0, 0) the red channel stays and the other two lose 1 each.
    EXPECT_NEAR(0.0f, colour->diffValue.r, 1e-6f);
    EXPECT_NEAR(-1.0f, colour->diffValue.g, 1e-6f);
    EXPECT_NEAR(-1.0f, colour->diffValue.b, 1e-6f);
    for (int i = 0; i < 3; ++i)
        Frame(0.1);
    // The four frames together are longer than 0.2 seconds, so the tween has completed and the
    // runner has removed it.
    EXPECT_EQ(GoTweenStatus::Destroyed, fade->GetState());
}

TEST_F(TweenPropertyTest, BuildersAndShortcutsMakeTheirProperties)
{
    auto path = std::make_shared<GoPath>(std::vector<Vector3>{Vector3(0, 0, 0), Vector3(1, 1, 1)}, false);
    const Vector3 v(1, 2, 3);
    TweenConfig* config = TweenConfig::Create()
                              ->AddPositionProperty(v)
                              ->AddLocalPositionProperty(v)
                              ->AddPositionPathProperty(path, false, GoLookMode::None)
                              ->AddUniformScaleProperty(2.0f)
                              ->AddScalePathProperty(path)
                              ->AddEulerAnglesProperty(v)
                              ->AddLocalRotationProperty(v)
                              ->AddMaterialColorProperty(ZorvaEngine::Color(), GoMaterialColorKind::TintColor)
                              ->AddShakeProperty(v, static_cast<int32_t>(GoShakeFlags::Scale));
    // In the order of the calls above. The local and the world position builders make the same
    // class and differ in its useLocal flag, as the checks further down show.
    const char* expected[] = {"GoPositionProperty", "GoPositionProperty",      "GoPositionPathProperty",
                              "GoScaleProperty",    "GoScalePathProperty",     "GoEulerAnglesProperty",
                              "GoRotationProperty", "GoMaterialColorProperty", "GoShakeProperty"};
    // An ASSERT, because the loop below takes its index from the expected list and would read past
    // the end of a shorter one.
    ASSERT_EQ(std::size(expected), config->GetProperties().size());
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(expected[i], config->GetProperties()[i]->GetClass()->name) << i;
    EXPECT_TRUE(dynamic_cast<GoPositionProperty*>(config->GetProperties()[1])->useLocal);
    EXPECT_TRUE(dynamic_cast<GoRotationProperty*>(config->GetProperties()[6])->useLocal);
    // The uniform builder spreads its single number over the three axes.
    EXPECT_TRUE(
        dynamic_cast<GoScaleProperty*>(config->GetProperties()[3])->configuredEndValue.Equals(Vector3(2, 2, 2)));
    EXPECT_EQ("_TintColor", dynamic_cast<GoMaterialColorProperty*>(config->GetProperties()[7])->materialColorName);

    ZorvaEngine::Transform* target = NewTransform();
    GoTween* move = GoShortcuts::LocalPositionTo(target, 0.1f, Vector3(0, 3, 0));
    m_Keep.push_back(scripthost::Heap::NewHandle(move));
    for (int i = 0; i < 4; ++i)
        Frame(0.1);
    // The frames go beyond the tween's 0.1 seconds, so the target is at the end position.
    EXPECT_NEAR(3.0f, target->get_localPosition().y, 1e-5f);
    GoTween* grow = GoShortcuts::ScaleFrom(target, 1.0f, Vector3(4, 4, 4));
    m_Keep.push_back(scripthost::Heap::NewHandle(grow));
    EXPECT_TRUE(grow->IsFrom());
    // The jump comes inside the shortcut's call: no frame has run since the tween was made.
    EXPECT_NEAR(4.0f, target->get_localScale().x, 1e-5f);
}

TEST_F(TweenPropertyTest, PathFilesAreReadFromThePlatformFolderOfTheDataPath)
{
    const std::string dataPath = scripthost::StringToUtf8(ZorvaEngine::Application::get_dataPath());
    const std::string folder = dataPath + "/Raw";
    ASSERT_EQ(0, system(("mkdir -p '" + folder + "'").c_str()));
    // Six floats make two nodes of x, y and z, 12 bytes each. The file holds them raw, with no
    // header.
    const float nodes[] = {1.0f, 2.0f, 3.0f, -4.0f, 5.5f, 0.25f};
    {
        std::ofstream out(folder + "/route.asset", std::ios::binary);
        out.write(reinterpret_cast<const char*>(nodes), sizeof(nodes));
        // Brings the file to 29 bytes: two whole nodes of 24 bytes and 5 bytes that cannot fill a
        // third.
        out.write("\x01\x02\x03\x04\x05", 5); // a partial third node
    }
    g_Reports.clear();
    const std::vector<Vector3> read = GoPath::LoadNodes("route");
    // Asserted before the nodes are read by index. The incomplete node is dropped and not filled
    // up.
    ASSERT_EQ(2u, read.size());
    EXPECT_TRUE(read[0].Equals(Vector3(1, 2, 3)));
    EXPECT_TRUE(read[1].Equals(Vector3(-4, 5.5f, 0.25f)));
    // The leftover bytes are reported once, while the whole nodes in front of them are still
    // returned.
    EXPECT_EQ(1u, g_Reports.size());
    // The extension is not appended twice, and the constructor builds the path from the file.
    GoPath path = GoPath::FromFile("route.asset", false);
    // Two nodes are enough for a straight line and no more, so that is the kind of path the file
    // gives.
    EXPECT_EQ(GoPathType::StraightLine, path.GetPathType());
    EXPECT_EQ(2u, path.Nodes().size());
    g_Reports.clear();
    // A file that is not there gives an empty list and one report, so callers have to be ready for
    // a path without nodes.
    EXPECT_TRUE(GoPath::LoadNodes("missing").empty());
    EXPECT_EQ(1u, g_Reports.size());
    std::remove((folder + "/route.asset").c_str());
}

TEST_F(TweenPropertyTest, ThePathPreviewDrawsNothingInThePlayer)
{
    ZorvaEngine::GameObject* object = ZorvaEngine::GameObject::Create(scripthost::NewStringFromUtf8("Preview"));
    GoPathPreview* preview = object->AddComponent<GoPathPreview>();
    ASSERT_NE(nullptr, preview);
    // A preview just added comes with two nodes and 50 segments, so it has something to show
    // before anyone edits it.
    EXPECT_EQ(2u, preview->nodes.size());
    EXPECT_EQ(50, preview->segments);
    preview->nodes = {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 1, 0), Vector3(0, 1, 0), Vector3(0, 2, 0)};
    // Called directly with five nodes, and below with three, to take different kinds of path
    // through the drawing code. Reaching the end of the test is the result.
    preview->OnDrawGizmos();
    GoPath::DrawGizmos({Vector3(0, 0, 0), Vector3(1, 2, 0), Vector3(2, 0, 0)}, 4.0f);
    Frame(0.1);
}

// ---- collections

class TweenCollectionTest : public TweenPropertyTest
{
  protected:
    void SetUp() override
    {
        TweenPropertyTest::SetUp();
        // The first frames after the level load run on a short step.
        for (int i = 0; i < 3; ++i)
            Frame(0.1);
    }

    // Holds the object until TearDown and hands it back, so that a creation can be wrapped in one
    // expression.
    template <class T> T* Keep(T* object)
    {
        m_Keep.push_back(scripthost::Heap::NewHandle(object));
        return object;
    }

    // Makes a tween without giving it to the runner: a collection is to advance it, and a tween
    // listed in the runner as well would be advanced twice.
    GoTween* Tween(scripthost::ManagedObject* target, float duration, AbstractGoTweenProperty* property,
                   GoEase ease = GoEase::Linear)
    {
        TweenConfig* config = TweenConfig::Create()->AddTweenProperty(property)->SetEase(ease);
        return Keep(GoTween::Create(target, duration, config));
    }
};

TEST_F(TweenCollectionTest, PopInChainScalesUpThenPunchesAroundOne)
{
    ZorvaEngine::Transform* widget = NewTransform();
    auto path = std::make_shared<GoPath>(std::vector<Vector3>{Vector3(0, 0, 0), Vector3(1, 1, 1)}, false);
    TweenConfig* grow = TweenConfig::Create()->AddScalePathProperty(path);
    grow->ease = GoEase::Linear;
    GoTween* first = Keep(GoTween::Create(widget, 0.1f, grow));
    TweenConfig* punch = TweenConfig::Create()->AddUniformScaleProperty(0.2f, true);
    punch->ease = GoEase::Punch;
    GoTween* second = Keep(GoTween::Create(widget, 0.5f, punch));
    GoTweenChain* chain = Keep(GoTweenChain::Create());
    chain->Append(first)->Append(second);
    // The items follow one another, so the length is their sum, 0.1 and 0.5 seconds.
    EXPECT_FLOAT_EQ(0.6f, chain->GetDuration());
    // A new collection waits: nothing moves until its state is set to Running or Play is called.
    EXPECT_EQ(GoTweenStatus::Paused, chain->GetState());
    EXPECT_EQ(GoUpdatePass::Update, chain->GetUpdatePass());
    chain->SetState(GoTweenStatus::Running);

    for (int i = 0; i < 5; ++i)
        Frame(0.01);
    // 0.05 of the 0.1 seconds on a linear path from 0 to 1.
    EXPECT_NEAR(0.5f, widget->get_localScale().x, 1e-3f);
    for (int i = 0; i < 4; ++i)
        Frame(0.01);
    // At 0.09 seconds the scale-up is still going. If the punch had started now, it would have
    // taken a scale below 1 as its centre.
    EXPECT_FALSE(second->started);
    Frame(0.01);
    Frame(0.01);
    // Just after 0.1 seconds the punch reads its start: the end of the scale-up.
    ASSERT_TRUE(second->started);
    auto* punched = dynamic_cast<GoScaleProperty*>(second->AllTweenProperties().at(0));
    ASSERT_NE(nullptr, punched);
    EXPECT_NEAR(1.0f, punched->startValue.x, 1e-5f);
    // Begun below and above any expected scale, so the first frame replaces both.
    float highest = 0.0f;
    float lowest = 2.0f;
    // 46 frames bring the time from 0.11 to 0.57, just short of the 0.6 seconds, and the four
    // after them to 0.61.
    for (int i = 0; i < 46; ++i)
    {
        Frame(0.01);
        highest = std::max(highest, widget->get_localScale().x);
        lowest = std::min(lowest, widget->get_localScale().x);
    }
    EXPECT_NE(GoTweenStatus::Complete, chain->GetState());
    for (int i = 0; i < 4; ++i)
        Frame(0.01);
    EXPECT_EQ(GoTweenStatus::Complete, chain->GetState());
    EXPECT_GT(highest, 1.1f);
    EXPECT_LT(highest, 1.13f);
    EXPECT_LT(lowest, 1.0f);
    // The punch is relative to the scale it found, so the widget comes to rest at 1 and not at
    // 1.2.
    EXPECT_NEAR(1.0f, widget->get_localScale().x, 1e-5f);
    // A completed collection stays in the runner.
    const std::vector<AbstractGoTween*>& tweens = TweenRunner::GetTweens();
    EXPECT_NE(tweens.end(), std::find(tweens.begin(), tweens.end(), chain));
}

TEST_F(TweenCollectionTest, ADelayItemLeavesTheTargetAlone)
{
    ZorvaEngine::Transform* target = NewTransform();
    GoTween* out = Tween(target, 0.1f, GoPositionProperty::Create(Vector3(1, 0, 0)));
    GoTween* up = Tween(target, 0.1f, GoPositionProperty::Create(Vector3(1, 5, 0)));
    GoTweenChain* chain = Keep(GoTweenChain::Create());
    chain->Append(out)->AppendDelay(0.25f)->Append(up);
    // 0.1, a gap of 0.25 and another 0.1 seconds. The gap is an item of its own that has no tween,
    // so code going through the items must expect a null there.
    EXPECT_FLOAT_EQ(0.45f, chain->GetDuration());
    ASSERT_EQ(3u, chain->GetItems().size());
    EXPECT_EQ(nullptr, chain->GetItems()[1].tween);
    // The third item starts after the first and the gap: 0.1 + 0.25.
    EXPECT_FLOAT_EQ(0.35f, chain->GetItems()[2].startTime);
    chain->Play();
    for (int i = 0; i < 12; ++i)
        Frame(0.01);
    EXPECT_NEAR(1.0f, target->get_position().x, 1e-5f);
    // From 0.12 to 0.34 seconds, inside the gap that ends at 0.35. The target must stay where the
    // first tween left it.
    for (int i = 0; i < 22; ++i)
    {
        Frame(0.01);
        EXPECT_NEAR(0.0f, target->get_position().y, 1e-6f) << i;
    }
    EXPECT_FALSE(up->started);
    // Up to 0.49 seconds, past the chain's end at 0.45.
    for (int i = 0; i < 15; ++i)
        Frame(0.01);
    EXPECT_NEAR(5.0f, target->get_position().y, 1e-5f);
}

TEST_F(TweenCollectionTest, IterationsCountOnlyForItemsAddedAfterThem)
{
    struct Case
    {
        int32_t iterations;
        bool before;
        float total;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The total is worked out when an item is added, from the iterations set by then. Set before,
    // 2 iterations of 0.3 seconds give 0.6; set afterwards, the total stays at 0.3. Both -1 and 0
    // mean endless, and the largest int is an ordinary, very long count.
    for (Case c : {Case{2, false, 0.3f}, Case{2, true, 0.6f}, Case{-1, true, inf}, Case{0, true, inf},
                   Case{2147483647, true, 0.3f * 2147483647.0f}})
    {
        GoTweenChain* chain = Keep(GoTweenChain::Create());
        if (c.before)
            chain->SetIterations(c.iterations);
        chain->Append(Tween(m_Target, 0.1f, ProbeFloatProperty::Create(1.0f)))
            ->Append(Tween(m_Target, 0.2f, ProbeFloatProperty::Create(2.0f)));
        if (!c.before)
            chain->SetIterations(c.iterations);
        EXPECT_FLOAT_EQ(0.3f, chain->GetDuration()) << c.iterations;
        EXPECT_EQ(c.total, chain->GetTotalDuration()) << c.iterations << " " << c.before;
    }
    // Complete does nothing on an endless collection.
    GoTweenChain* endless = Keep(GoTweenChain::Create());
    endless->SetIterations(-1);
    endless->Append(Tween(m_Target, 0.1f, ProbeFloatProperty::Create(1.0f)));
    endless->Complete();
    // An endless collection has no end to jump to, so Complete leaves the state and the elapsed
    // time as they were.
    EXPECT_EQ(GoTweenStatus::Paused, endless->GetState());
    EXPECT_EQ(0.0f, endless->GetTotalElapsed());
}

TEST_F(TweenCollectionTest, AnItemsOwnDelayIsSkippedAndEndlessItemsAreRefused)
{
    TweenConfig* delayed = TweenConfig::Create()->AddTweenProperty(ProbeFloatProperty::Create(1.0f))->SetDelay(1.0f);
    GoTween* tween = Keep(GoTween::Create(m_Target, 0.2f, delayed));
    TweenConfig* forever = TweenConfig::Create()->AddTweenProperty(ProbeFloatProperty::Create(1.0f))->SetIterations(-1);
    GoTween* endless = Keep(GoTween::Create(m_Target, 0.2f, forever));
    GoTweenChain* chain = Keep(GoTweenChain::Create());
    g_Reports.clear();
    chain->Append(tween)->Append(endless);
    // The endless tween is turned away with one report, since nothing could follow an item without
    // an end. The chain keeps the other one.
    EXPECT_EQ(1u, chain->GetItems().size());
    EXPECT_EQ(1u, g_Reports.size());
    chain->Play();
    // 0.05 seconds is far less than the tween's own delay of 1 second, so a value above 0 shows
    // that the chain started it without that delay.
    Frame(0.05);
    EXPECT_GT(m_Target->value, 0.0f);
}

TEST_F(TweenCollectionTest, APrependedItemIsStoredLastAndWritesLast)
{
    GoTween* later = Tween(m_Target, 0.2f, ProbeFloatProperty::Create(10.0f));
    GoTween* early = Tween(m_Target, 0.1f, ProbeFloatProperty::Create(-3.0f));
    GoTweenChain* chain = Keep(GoTweenChain::Create());
    chain->Append(later)->Prepend(early);
    ASSERT_EQ(2u, chain->GetItems().size());
    EXPECT_EQ(later, chain->GetItems()[0].tween);
    // The item added first moves back by the prepended tween's 0.1 seconds to make room, but keeps
    // its place in the list.
    EXPECT_FLOAT_EQ(0.1f, chain->GetItems()[0].startTime);
    EXPECT_EQ(early, chain->GetItems()[1].tween);
    EXPECT_FLOAT_EQ(0.0f, chain->GetItems()[1].startTime);
    EXPECT_FLOAT_EQ(0.3f, chain->GetDuration());
    chain->Play();
    // 0.2 seconds: the prepended tween ended at 0.1, and the other one, running from 0.1 to 0.3,
    // is in its middle.
    for (int i = 0; i < 20; ++i)
        Frame(0.01);
    // The later item has started, but the prepended one's end value is written after it.
    EXPECT_TRUE(later->started);
    // Items are written in list order, so where both drive one member, the one stored last decides
    // the value.
    EXPECT_FLOAT_EQ(-3.0f, m_Target->value);
}

TEST_F(TweenCollectionTest, StoppingATargetInsideARunningChainLeavesADeadItem)
{
    GoTween* inner = Tween(m_Target, 1.0f, ProbeFloatProperty::Create(1.0f));
    GoTweenChain* chain = Keep(GoTweenChain::Create());
    chain->Append(inner)->Play();
    for (int i = 0; i < 3; ++i)
        Frame(0.1);
    // With the flag set the search goes into the chain and finds the inner tween; without it just
    // the runner's own entries are looked at, and the chain itself has no such target.
    const std::vector<GoTween*> found = TweenRunner::FindTweensByTarget(m_Target, true);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(inner, found[0]);
    EXPECT_TRUE(TweenRunner::FindTweensByTarget(m_Target, false).empty());
    EXPECT_EQ(1u, chain->AllTweenProperties().size());

    TweenRunner::StopAllForTarget(m_Target);
    EXPECT_EQ(GoTweenStatus::Destroyed, inner->GetState());
    // Stopping destroys the tween but not the chain's entry, so a running chain has to cope with
    // an item whose tween is dead.
    ASSERT_EQ(1u, chain->GetItems().size());
    const float value = m_Target->value;
    // Cleared here so that the count below covers the next two frames and nothing from the stop
    // itself.
    g_Reports.clear();
    Frame(0.1);
    Frame(0.1);
    EXPECT_EQ(value, m_Target->value);
    // One report for each of the two frames: the dead item is reported whenever the chain comes to
    // it, and nothing is written to the target.
    EXPECT_EQ(2u, g_Reports.size());
    EXPECT_EQ(GoTweenStatus::Running, chain->GetState());
}

TEST_F(TweenCollectionTest, FlowsOverlapTheirItemsBySortedStartTimes)
{
    auto* widget = Keep(scripthost::Heap::New<TweenProbeWidget>(&scripthost::ClassOf<TweenProbeWidget>()));
    GoTween* alpha = Tween(widget, 0.2f, GoFloatProperty::Create("alpha", 1.0f));
    GoTween* count = Tween(widget, 0.2f, GoIntProperty::Create("count", 4));
    GoTweenFlow* flow = Keep(GoTweenFlow::Create());
    flow->Insert(0.1f, alpha)->Insert(0.0f, count);
    ASSERT_EQ(2u, flow->GetItems().size());
    // Inserted second but starting at 0, so it is sorted to the front.
    EXPECT_EQ(count, flow->GetItems()[0].tween);
    // The flow lasts until its latest end: 0.1 + 0.2 for "alpha", against 0.2 for "count".
    EXPECT_FLOAT_EQ(0.3f, flow->GetDuration());
    EXPECT_EQ(2u, flow->AllTweenProperties().size());
    // The end values differ, 0 here and 1 in the flow; the member's name alone makes them match.
    EXPECT_TRUE(flow->ContainsTweenProperty(GoFloatProperty::Create("alpha", 0.0f)));
    flow->Play();
    // At 0.15 seconds "alpha" is 0.05 into its 0.2 and so near 0.25, and "count" is three quarters
    // of the way to 4.
    for (int i = 0; i < 15; ++i)
        Frame(0.01);
    EXPECT_GT(widget->alpha, 0.0f);
    EXPECT_LT(widget->alpha, 1.0f);
    EXPECT_GT(widget->count, 0);
    // Complete shows every item's end at once.
    flow->Complete();
    // The end values are there before another frame runs; the state is checked after the next one.
    EXPECT_FLOAT_EQ(1.0f, widget->alpha);
    EXPECT_EQ(4, widget->count);
    Frame(0.01);
    EXPECT_EQ(GoTweenStatus::Complete, flow->GetState());
    // Takes out the item's property that equals the given one, found by member name as above, and
    // leaves the one for "count".
    EXPECT_TRUE(flow->RemoveTweenProperty(GoFloatProperty::Create("alpha", 0.0f)));
    EXPECT_EQ(1u, flow->AllTweenProperties().size());
}
