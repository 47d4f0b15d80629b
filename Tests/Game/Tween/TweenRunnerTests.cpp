// The tween runner, tweens and configurations in the player, started from the content builder's Data
// folder and run through the real player loop on a test clock: the passes, pausing, completion, the
// runner's enabling, destroyed targets, delays, GoTo, waits and from-tweens. The tests animate their own
// float property.

#include "Game/Module/GameScriptModule.h"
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
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestBundleFolders.h"
#include "Tests/Support/TestDataFolder.h"
#include "Tools/ContentBuilder/ContentBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A plain script object with one float the tests animate.
class TweenProbeTarget : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(TweenProbeTarget, scripthost::ManagedObject, "", "TweenProbeTarget")
  public:
    float value = 0.0f;
};

// Animates TweenProbeTarget::value (or nothing, for an engine object target) from its start to its end.
class ProbeFloatProperty : public AbstractGoTweenProperty
{
    ZORVA_SCRIPT_CLASS(ProbeFloatProperty, AbstractGoTweenProperty, "", "ProbeFloatProperty")
  public:
    static ProbeFloatProperty* Create(float end, bool relative = false)
    {
        auto* p = scripthost::Heap::New<ProbeFloatProperty>(&scripthost::ClassOf<ProbeFloatProperty>());
        p->configuredEnd = end;
        p->isRelative = relative;
        return p;
    }
    TweenProbeTarget* Target() const
    {
        return owner != nullptr ? dynamic_cast<TweenProbeTarget*>(owner->GetTarget()) : nullptr;
    }
    float Read() const { return Target() != nullptr ? Target()->value : 0.0f; }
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
        diffValue = isRelative && !owner->IsFrom() ? endValue : endValue - startValue;
        ++prepared;
    }
    void Tick(float t) override
    {
        ticks.push_back(t);
        if (TweenProbeTarget* target = Target())
            target->value = easeFunction->Invoke(t, startValue, diffValue, owner->GetDuration());
    }
    AbstractGoTweenProperty* Clone() const override
    {
        ProbeFloatProperty* copy = Create(configuredEnd, isRelative);
        CopyConfigurationTo(*copy);
        return copy;
    }

    float configuredEnd = 0.0f;
    float startValue = 0.0f;
    float endValue = 0.0f;
    float diffValue = 0.0f;
    int prepared = 0;
    std::vector<float> ticks;
};

void RegisterEveryInternalCall()
{
    RegisterAllScriptInterfaceInternalCalls();
    RegisterPlayerInternalCalls();
}

void DeclareProbeModule(scripthost::ModuleBuilder& m)
{
    m.Class<TweenProbeTarget>().Field<&TweenProbeTarget::value>("value");
    m.Class<ProbeFloatProperty>();
}

std::vector<std::string> g_Reports;
void OnTweenReport(const char* message, const char*, LogType)
{
    g_Reports.emplace_back(message);
}

int g_Completions = 0;
void CountCompletion(scripthost::ManagedObject*, AbstractGoTween*)
{
    ++g_Completions;
}

// A completion handler that destroys every other tween in the runner.
void DestroyEveryOtherTween(scripthost::ManagedObject*, AbstractGoTween* tween)
{
    ++g_Completions;
    const std::vector<AbstractGoTween*> tweens = TweenRunner::GetTweens();
    for (AbstractGoTween* other : tweens)
        if (other != tween)
            other->Destroy();
}

class TweenRunnerTest : public PlayerDataFolderTest
{
  protected:
    void SetUp() override
    {
        MakeDataFolder("zorva-tween");
        if (HasFatalFailure())
            return;
        const std::string& data = m_Data;
        TweenRunner::ResetForTests();
        scripthost::RegisterModule("TweenTestScripts.dll", &DeclareProbeModule);
        RegisterGameScriptModule();
        RegisterZorvaEngineScriptModule();
        SetScriptInterfaceInternalCallRegistration(&RegisterEveryInternalCall);
        ASSERT_TRUE(StartScriptHostOn(data + "/Managed"));
        ASSERT_TRUE(PlayerInitEngineNoGraphics(data.c_str(), m_Bundle.c_str())) << ConsoleText();
        ASSERT_TRUE(PlayerInitEngineGraphics());
        LoadFirstLevel();
        m_Started = true;
        g_Reports.clear();
        g_Completions = 0;
        SetLogCallback(&OnTweenReport, false);
        m_Target = scripthost::Heap::New<TweenProbeTarget>(&scripthost::ClassOf<TweenProbeTarget>());
        m_TargetHandle = scripthost::Heap::NewHandle(m_Target);
    }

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
            scripthost::Heap::Collect();
            EXPECT_TRUE(ShutdownPlayer(true, true));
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

    void Frame(double seconds = 0.1)
    {
        m_Clock.Advance(seconds);
        ASSERT_TRUE(PlayerLoop());
    }

    TweenConfig* Config(float end, GoUpdatePass pass = GoUpdatePass::Update)
    {
        TweenConfig* config = TweenConfig::Create();
        config->AddTweenProperty(ProbeFloatProperty::Create(end))->SetUpdatePass(pass);
        return config;
    }

    static ProbeFloatProperty* PropertyOf(GoTween* tween)
    {
        return dynamic_cast<ProbeFloatProperty*>(tween->AllTweenProperties().at(0));
    }

    ManualClock m_Clock{100.0};
    ScopedClockSource m_ClockScope{m_Clock};
    bool m_Started = false;
    TweenProbeTarget* m_Target = nullptr;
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
        scripthost::GCHandle keep = scripthost::Heap::NewHandle(tween);
        for (int i = 0; i < 5; ++i)
            Frame(0.1);
        EXPECT_GT(m_Target->value, 0.0f) << static_cast<int>(pass);
        EXPECT_LT(m_Target->value, 1.0f) << static_cast<int>(pass);
        EXPECT_EQ(GoTweenStatus::Running, tween->GetState());
        tween->Destroy();
        scripthost::Heap::FreeHandle(keep);
    }
}

TEST_F(TweenRunnerTest, RealTimePassUsesUnclampedRealTimeDifferences)
{
    GoTween* tween = TweenRunner::StartTween(m_Target, 100.0f, Config(100.0f, GoUpdatePass::RealTimeUpdate));
    scripthost::GCHandle keep = scripthost::Heap::NewHandle(tween);
    Frame(0.1);
    const float before = tween->GetTotalElapsed();
    ZorvaEngine::Time::set_timeScale(0.0f);
    Frame(5.0);
    EXPECT_NEAR(5.0f, tween->GetTotalElapsed() - before, 1e-3f);
    ZorvaEngine::Time::set_timeScale(1.0f);
    scripthost::Heap::FreeHandle(keep);
}

TEST_F(TweenRunnerTest, TimeScaleZeroHoldsStillAndPausedTweensAreSkipped)
{
    GoTween* held = TweenRunner::StartTween(m_Target, 1.0f, Config(10.0f));
    held->SetTimeScale(0.0f);
    TweenProbeTarget* other = scripthost::Heap::New<TweenProbeTarget>(&scripthost::ClassOf<TweenProbeTarget>());
    scripthost::GCHandle keep = scripthost::Heap::NewHandle(other);
    GoTween* paused = TweenRunner::StartTween(other, 1.0f, Config(10.0f)->StartPaused());
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(0.0f, held->GetTotalElapsed());
    EXPECT_EQ(GoTweenStatus::Running, held->GetState());
    EXPECT_TRUE(PropertyOf(paused)->ticks.empty());
    EXPECT_EQ(0.0f, other->value);
    scripthost::Heap::FreeHandle(keep);
}

TEST_F(TweenRunnerTest, CompletionRemovalAndRunnerEnabling)
{
    GoTween* kept =
        TweenRunner::StartTween(m_Target, 0.2f, Config(1.0f)->OnComplete(GoTweenHandler::Create(&CountCompletion)));
    kept->SetRemoveWhenComplete(false);
    scripthost::GCHandle keep = scripthost::Heap::NewHandle(kept);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(GoTweenStatus::Complete, kept->GetState());
    EXPECT_EQ(1, g_Completions);
    EXPECT_EQ(1.0f, m_Target->value);
    ASSERT_EQ(1u, TweenRunner::GetTweens().size());
    TweenRunner* runner = TweenRunner::get_Instance();
    ASSERT_NE(nullptr, runner);
    EXPECT_TRUE(runner->get_enabled());

    kept->Destroy();
    EXPECT_TRUE(TweenRunner::GetTweens().empty());
    EXPECT_FALSE(runner->get_enabled());
    EXPECT_FALSE(TweenRunner::RemoveTween(kept));
    GoTween* next = TweenRunner::StartTween(m_Target, 0.2f, Config(2.0f));
    EXPECT_TRUE(runner->get_enabled());
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(GoTweenStatus::Destroyed, next->GetState());
    EXPECT_TRUE(TweenRunner::GetTweens().empty());
    EXPECT_FALSE(runner->get_enabled());
    scripthost::Heap::FreeHandle(keep);
}

TEST_F(TweenRunnerTest, DestroyedTargetLogsAWarningAndTheTweenIsDestroyed)
{
    ZorvaEngine::GameObject* object = ZorvaEngine::GameObject::Create(scripthost::NewStringFromUtf8("Target"));
    GoTween* tween = TweenRunner::StartTween(object, 1.0f, Config(1.0f));
    scripthost::GCHandle keep = scripthost::Heap::NewHandle(tween);
    Frame();
    ZorvaEngine::Object::DestroyImmediate(object);
    Frame();
    EXPECT_EQ(GoTweenStatus::Destroyed, tween->GetState());
    EXPECT_TRUE(TweenRunner::GetTweens().empty());
    EXPECT_EQ(nullptr, tween->GetTarget());
    EXPECT_FALSE(g_Reports.empty());
    scripthost::Heap::FreeHandle(keep);
}

TEST_F(TweenRunnerTest, DelayIsMeasuredInPassTimeAndItsLastFrameTicksNothing)
{
    Frame(0.0625);
    GoTween* tween = TweenRunner::StartTween(m_Target, 1.0f, Config(1.0f)->SetDelay(1.0f)->SetTimeScale(2));
    ProbeFloatProperty* property = PropertyOf(tween);
    // Pass time (the frame deltas) until the delay is over: 1 s of it, not 0.5 s, at time scale 2.
    double passTime = 0.0;
    int frames = 0;
    while (!tween->delayDone && frames < 100)
    {
        Frame(0.0625);
        passTime += ZorvaEngine::Time::get_deltaTime();
        ++frames;
        EXPECT_TRUE(property->ticks.empty()) << "frame " << frames;
    }
    EXPECT_GE(passTime, 0.999);
    EXPECT_LT(passTime - ZorvaEngine::Time::get_deltaTime(), 1.0);
    Frame(0.0625);
    ASSERT_EQ(1u, property->ticks.size());
    EXPECT_FLOAT_EQ(2.0f * ZorvaEngine::Time::get_deltaTime(), property->ticks[0]);
}

TEST_F(TweenRunnerTest, ZeroIterationsTicksTimeZeroForever)
{
    GoTween* tween = TweenRunner::StartTween(m_Target, 1.0f, Config(1.0f)->SetIterations(0));
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(GoTweenStatus::Running, tween->GetState());
    const std::vector<float>& ticks = PropertyOf(tween)->ticks;
    EXPECT_EQ(20u, ticks.size());
    for (float t : ticks)
        EXPECT_EQ(0.0f, t);
}

TEST_F(TweenRunnerTest, ZeroDurationJumpsToTheEndOnTheFirstUpdate)
{
    GoTween* tween = TweenRunner::StartTween(m_Target, 0.0f, Config(4.0f));
    scripthost::GCHandle keep = scripthost::Heap::NewHandle(tween);
    Frame();
    EXPECT_EQ(4.0f, m_Target->value);
    EXPECT_EQ(GoTweenStatus::Destroyed, tween->GetState());
    scripthost::Heap::FreeHandle(keep);
}

TEST_F(TweenRunnerTest, GoToPastTheEndCompletesAndOnAPausedTweenOnlyMovesTheValues)
{
    GoTween* tween =
        TweenRunner::StartTween(m_Target, 1.0f, Config(1.0f)->OnComplete(GoTweenHandler::Create(&CountCompletion)));
    scripthost::GCHandle keep = scripthost::Heap::NewHandle(tween);
    tween->GoTo(5.0f);
    EXPECT_EQ(GoTweenStatus::Complete, tween->GetState());
    EXPECT_EQ(1, g_Completions);
    EXPECT_EQ(1.0f, m_Target->value);

    m_Target->value = 0.0f;
    GoTween* paused = TweenRunner::StartTween(m_Target, 1.0f, Config(1.0f)->SetEase(GoEase::Linear)->StartPaused());
    paused->GoTo(0.5f);
    EXPECT_EQ(GoTweenStatus::Paused, paused->GetState());
    EXPECT_FLOAT_EQ(0.5f, m_Target->value);
    scripthost::Heap::FreeHandle(keep);
}

TEST_F(TweenRunnerTest, WaitForCompletionEndsAtCompleteOrDestroyed)
{
    GoTween* tween = GoTween::Create(m_Target, 1.0f, Config(1.0f));
    auto* wait = dynamic_cast<GoTweenCompletionWait*>(tween->WaitForCompletion());
    ASSERT_NE(nullptr, wait);
    EXPECT_TRUE(wait->MoveNext());
    tween->SetState(GoTweenStatus::Paused);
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
    EXPECT_EQ(9.0f, m_Target->value);

    TweenRunner::ResetForTests();
    m_Target->value = 3.0f;
    GoTween* paused = TweenRunner::StartFromTween(m_Target, 1.0f, Config(9.0f)->StartPaused());
    EXPECT_EQ(3.0f, m_Target->value);
    paused->Play();
    Frame();
    EXPECT_GT(m_Target->value, 8.0f);

    TweenRunner::ResetForTests();
    m_Target->value = 3.0f;
    GoTween* delayed = TweenRunner::StartFromTween(m_Target, 1.0f, Config(9.0f)->SetDelay(0.5f));
    EXPECT_EQ(3.0f, m_Target->value);
    EXPECT_TRUE(PropertyOf(delayed)->ticks.empty());
}

TEST_F(TweenRunnerTest, ConfigurationsCloneTheirPropertiesAndKeepTheFromFlag)
{
    TweenConfig* config = Config(1.0f);
    scripthost::GCHandle keep = scripthost::Heap::NewHandle(config);
    TweenProbeTarget* other = scripthost::Heap::New<TweenProbeTarget>(&scripthost::ClassOf<TweenProbeTarget>());
    scripthost::GCHandle keepOther = scripthost::Heap::NewHandle(other);
    GoTween* first = TweenRunner::StartFromTween(m_Target, 1.0f, config);
    GoTween* second = TweenRunner::StartTween(other, 1.0f, config);
    EXPECT_TRUE(config->isFrom);
    EXPECT_TRUE(second->IsFrom());
    EXPECT_EQ(config->properties[0], first->AllTweenProperties()[0]);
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
    EXPECT_EQ(ZorvaEngine::GameObject::Find(scripthost::NewStringFromUtf8("TweenRunner")), runner->get_gameObject());
    TweenRunner::StartTween(m_Target, 1.0f, Config(1.0f));
    EXPECT_EQ(runner, TweenRunner::get_Instance());
    Frame();
    EXPECT_GT(m_Target->value, 0.0f);
}

TEST_F(TweenRunnerTest, AHandlerDestroyingOtherTweensDuringAPassIsSafe)
{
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
    EXPECT_EQ(1, g_Completions);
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
    const Case cases[] = {
        {GoDuplicateRule::Ignore, 2, 1},
        {GoDuplicateRule::RemoveFromRunning, 2, 0},
        {GoDuplicateRule::RejectNew, 1, 1},
    };
    for (const Case& k : cases)
    {
        TweenRunner::ResetForTests();
        TweenRunner::duplicateRule = static_cast<int32_t>(k.rule);
        GoTween* running = TweenRunner::StartTween(m_Target, 1.0f, Config(1.0f));
        scripthost::GCHandle keep = scripthost::Heap::NewHandle(running);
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
    EXPECT_EQ((std::vector<AbstractGoTween*>{first, third}), found);
    EXPECT_EQ(nullptr, TweenRunner::FindTweensById(9, &found));
    EXPECT_EQ((std::vector<GoTween*>{first, third}), TweenRunner::FindTweensByTarget(m_Target, true));
    TweenRunner::StopAllForTarget(m_Target);
    EXPECT_EQ(GoTweenStatus::Destroyed, first->GetState());
    EXPECT_EQ(GoTweenStatus::Destroyed, third->GetState());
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
        EXPECT_EQ("info 3", g_Reports[0]);
    }
}

namespace
{
// The transform properties on a transform of a new game object.
class TweenPropertyTest : public TweenRunnerTest
{
  protected:
    ZorvaEngine::Transform* NewTransform()
    {
        ZorvaEngine::GameObject* object = ZorvaEngine::GameObject::Create(scripthost::NewStringFromUtf8("Target"));
        return object->get_transform();
    }

    GoTween* Start(ZorvaEngine::Transform* target, float duration, AbstractGoTweenProperty* property,
                   GoEase ease = GoEase::Linear, bool from = false)
    {
        TweenConfig* config = TweenConfig::Create()->AddTweenProperty(property)->SetEase(ease);
        if (from)
            config->SetFrom();
        GoTween* tween = TweenRunner::StartTween(target, duration, config);
        m_Keep.push_back(scripthost::Heap::NewHandle(tween));
        return tween;
    }

    void TearDown() override
    {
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
    Start(punched, 0.5f, GoScaleProperty::Create(Vector3(0.2f, 0.2f, 0.2f), true), GoEase::Punch);
    Start(expo, 0.5f, GoScaleProperty::Create(Vector3(0.2f, 0.2f, 0.2f), true), GoEase::ExpoOut);
    float highest = 1.0f;
    float lowest = 1.0f;
    for (int i = 0; i < 60; ++i)
    {
        Frame(0.01);
        highest = std::max(highest, punched->get_localScale().x);
        lowest = std::min(lowest, punched->get_localScale().x);
    }
    EXPECT_GT(highest, 1.1f);
    EXPECT_LT(highest, 1.13f);
    EXPECT_LT(lowest, 1.0f);
    EXPECT_NEAR(1.0f, punched->get_localScale().x, 1e-5f);
    EXPECT_NEAR(1.2f, expo->get_localScale().y, 1e-5f);
}

TEST_F(TweenPropertyTest, PositionFromTweenJumpsToTheEndAndMovesBackRelativeOrNot)
{
    for (bool relative : {false, true})
    {
        ZorvaEngine::Transform* target = NewTransform();
        target->set_position(Vector3(1.0f, 0.0f, 0.0f));
        Start(target, 1.0f, GoPositionProperty::Create(Vector3(0.0f, 5.0f, 0.0f), relative), GoEase::Linear, true);
        Frame(0.01);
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
    GoTween* rotation = Start(turned, 1.0f, GoRotationProperty::Create(Vector3(0.0f, 10.0f, 0.0f)));
    GoTween* euler = Start(spun, 1.0f, GoEulerAnglesProperty::Create(Vector3(0.0f, 10.0f, 0.0f)));
    Frame(0.01);
    rotation->Pause();
    euler->Pause();
    rotation->AllTweenProperties().at(0)->Tick(0.5f);
    euler->AllTweenProperties().at(0)->Tick(0.5f);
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
    for (Case c : {Case{2, 4}, Case{1, 8}, Case{0, 8}})
    {
        ZorvaEngine::Transform* target = NewTransform();
        target->set_position(Vector3(3.0f, 0.0f, 0.0f));
        GoTween* tween = Start(target, 10.0f,
                               GoShakeProperty::Create(Vector3(1.0f, 1.0f, 1.0f),
                                                       static_cast<int32_t>(GoShakeFlags::Position), c.modulus));
        int moves = 0;
        Vector3 last = target->get_position();
        for (int i = 0; i < 8; ++i)
        {
            Frame(0.01);
            const Vector3 now = target->get_position();
            if (now.x != last.x || now.y != last.y || now.z != last.z)
                ++moves;
            last = now;
        }
        EXPECT_EQ(c.expectedMoves, moves) << c.modulus;
        tween->Complete();
        Frame(0.01);
        EXPECT_NEAR(3.0f, target->get_position().x, 1e-4f) << c.modulus;
        EXPECT_NEAR(0.0f, target->get_position().y, 1e-4f) << c.modulus;
    }
}

TEST_F(TweenPropertyTest, DuplicatesFollowClassSpaceAndChannel)
{
    const Vector3 v(1.0f, 1.0f, 1.0f);
    const int32_t position = static_cast<int32_t>(GoShakeFlags::Position);
    const int32_t scale = static_cast<int32_t>(GoShakeFlags::Scale);
    struct Case
    {
        AbstractGoTweenProperty* a;
        AbstractGoTweenProperty* b;
        bool equal;
    };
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
    };
    int index = 0;
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.equal, c.a->Equals(c.b)) << index;
        EXPECT_EQ(c.equal, c.b->Equals(c.a)) << index;
        ++index;
    }
}

TEST_F(TweenPropertyTest, TransformPropertiesRefuseOtherTargets)
{
    ZorvaEngine::GameObject* object = ZorvaEngine::GameObject::Create(scripthost::NewStringFromUtf8("Plain"));
    TweenConfig* config = TweenConfig::Create()
                              ->AddTweenProperty(GoScaleProperty::Create(Vector3(2.0f, 2.0f, 2.0f)))
                              ->AddTweenProperty(GoPositionProperty::Create(Vector3(2.0f, 2.0f, 2.0f)));
    GoTween* onObject = GoTween::Create(object, 1.0f, config);
    GoTween* onProbe = GoTween::Create(m_Target, 1.0f, config);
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
    smoothed.SetSmoothValue(Vector3(1.0f, 0.0f, 0.0f));
    Frame(0.1);
    EXPECT_NEAR(0.5f, smoothed.GetSmoothValue().x, 1e-4f);
    EXPECT_EQ(0.0f, smoothed.GetY());
    Frame(0.1);
    EXPECT_NEAR(1.0f, smoothed.GetSmoothValue().x, 1e-5f);
    Frame(0.1);
    EXPECT_NEAR(1.0f, smoothed.GetSmoothValue().x, 1e-5f);
    // A component write restarts the glide from where it stands.
    smoothed.SetY(2.0f);
    Frame(0.1);
    EXPECT_NEAR(1.0f, smoothed.GetSmoothValue().y, 1e-4f);
    EXPECT_NEAR(1.0f, smoothed.GetX(), 1e-5f);
}

TEST_F(TweenPropertyTest, ScalePathGrowsAlongItsPointsAndPairsWithScale)
{
    ZorvaEngine::Transform* target = NewTransform();
    auto path = std::make_shared<GoPath>(std::vector<Vector3>{Vector3(0, 0, 0), Vector3(1, 1, 1)}, false);
    Start(target, 0.1f, GoScalePathProperty::Create(path));
    Frame(0.01);
    EXPECT_LT(target->get_localScale().x, 0.5f);
    for (int i = 0; i < 15; ++i)
        Frame(0.01);
    EXPECT_NEAR(1.0f, target->get_localScale().x, 1e-5f);
    EXPECT_NEAR(1.0f, target->get_localScale().z, 1e-5f);
    EXPECT_TRUE(GoScalePathProperty::Create(path)->Equals(GoScaleProperty::Create(Vector3(1, 1, 1))));
    EXPECT_TRUE(GoScaleProperty::Create(Vector3(1, 1, 1))->Equals(GoScalePathProperty::Create(path)));
    // A path property on a game object is refused.
    ZorvaEngine::GameObject* object = ZorvaEngine::GameObject::Create(scripthost::NewStringFromUtf8("Plain"));
    EXPECT_FALSE(GoScalePathProperty::Create(path)->ValidateTarget(object));
}
