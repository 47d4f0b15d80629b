// The engine-services script API in the player after a real start from the content builder's Data folder:
// coroutines waiting on wait objects, coroutines and operations in the player loop's passes, level loads by
// name and index, time, random numbers and preferences, the log handler, external calls, resources, bundles
// and user authorisation, all called through the script API and its internal calls.

#include "Platform/Clock/Clock.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/EngineServicesBindings.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/SmallScriptTypes.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Player/ApplicationBindings.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Tests/Game/Plugins/GameNetwork/GameCenterRecording.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/PlayerDataFolderTest.h"
#include "Tests/Support/RaisedScriptException.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestBundleFolders.h"
#include "Tests/Support/TestDataFolder.h"
#include "Tools/ContentBuilder/ContentBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using scripthost::ManagedObject;
using scripthost::ManagedString;

// The shared record of the tests. Probe callbacks and coroutine steps append to g_Passes through
// Pass, and the tests read order and timing back from positions and frame numbers. SetUp clears it
// after the first level has loaded, so entries from the engine's start don't count.
std::vector<std::string> g_Passes;
std::vector<std::string> g_Reports;

ManagedString* S(const std::string& text)
{
    return scripthost::NewStringFromUtf8(text);
}

std::string FrameNumber()
{
    return std::to_string(GetTimeManager().GetFrameCount());
}

// An entry is the step's name, the frame number and, inside a fixed step, the word fixed: "update
// 12" or "after fixed update 12 fixed". Tests match entries by their beginning, and some parse the
// number after the last space.
void Pass(const std::string& what)
{
    g_Passes.push_back(what + " " + FrameNumber() + (GetTimeManager().IsUsingFixedTimeStep() ? " fixed" : ""));
}

// Tests compare the whole list of reports or its exact size, so messages that IsNetworkTimeReport
// recognises are dropped before they are recorded.
void OnReport(const char* message, const char*, LogType)
{
    if (IsNetworkTimeReport(message))
        return;
    g_Reports.emplace_back(message);
}

// The operation two coroutines yield, held by a strong handle.
scripthost::GCHandle g_SharedOperation = 0;

// The cast gives null when the handle's target is not an AsyncOperation, which lets a test check
// that the first coroutine really yielded one before it starts the second.
ZorvaEngine::AsyncOperation* SharedOperation()
{
    return dynamic_cast<ZorvaEngine::AsyncOperation*>(scripthost::Heap::GetHandleTarget(g_SharedOperation));
}

// The coroutines of the tests: each kind is a fixed sequence of yields.
enum RoutineKind : int32_t
{
    kWaits = 1,
    kOperation = 2,
    kSameOperation = 3,
    kWaitForRoutine = 4,
    kTwoFrames = 5,
    kAuthorization = 6,
};

class ServiceProbe;

// The modes the authorisation routine asks for.
int32_t g_RequestedMode = 1;

// A hand-written enumerator standing where a script's iterator method would be. The kind picks the
// sequence, moves is the position in it, and whatever a step leaves in current is what the
// coroutine waits on.
class Routine : public ManagedObject
{
    ZORVA_SCRIPT_CLASS(Routine, ManagedObject, "", "Routine")
  public:
    int32_t kind = 0;
    int32_t moves = 0;
    // MoveNext clears this before every step, so a step that returns true without setting it
    // yields null and goes on in the next frame.
    ManagedObject* current = nullptr;
    // Holds the ServiceProbe that started the routine. MoveNext casts it statically, so no other
    // type may be stored here.
    ManagedObject* owner = nullptr;

    bool MoveNext();
    ManagedObject* GetCurrent() { return current; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<Routine>& c)
    {
        // MoveNext and get_Current are the member names of IEnumerator, so the strings must stay
        // exactly as they are for the routine to be driven through that interface.
        c.Implements<scripthost::corlib::IEnumerator>()
            .Field<&Routine::current>("current", scripthost::kFieldPrivate)
            .Field<&Routine::owner>("owner", scripthost::kFieldPrivate)
            .Method<&Routine::MoveNext>("MoveNext")
            .Method<&Routine::GetCurrent>("get_Current");
    }
};

// The component that runs the routines. Its Update and LateUpdate entries are the landmarks in
// g_Passes against which the coroutine steps are placed.
class ServiceProbe : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ServiceProbe, ZorvaEngine::MonoBehaviour, "", "ServiceProbe")
  public:
    void Update() { Pass("update"); }
    void LateUpdate() { Pass("late"); }
    // Stores the two time values and writes no pass. An entry from here could land between a
    // coroutine's fixed-step entry and the following update, which the coroutine test expects to
    // be neighbours.
    void FixedUpdate()
    {
        fixedDeltas.push_back(ZorvaEngine::Time::get_deltaTime());
        fixedSteps.push_back(ZorvaEngine::Time::get_fixedDeltaTime());
    }
    // Runs a new routine on this probe and returns its coroutine, which another routine can yield
    // in turn. The first step runs inside this call: callers read the shared operation or the
    // pending authorisation request straight after it.
    ZorvaEngine::Coroutine* Start(int32_t kind)
    {
        auto* routine = static_cast<Routine*>(scripthost::Heap::NewObject(&scripthost::ClassOf<Routine>()));
        // Kind and owner must be set before StartCoroutine, because the first MoveNext already
        // reads them. A kind left at 0 would fall to the default case and end the routine at once.
        routine->kind = kind;
        routine->owner = this;
        return StartCoroutine(routine);
    }
    static void DeclareScriptMembers(scripthost::ClassBuilder<ServiceProbe>& c)
    {
        // Start is not declared here, since it takes a kind and is called from C++ code alone.
        c.Method<&ServiceProbe::Update>("Update")
            .Method<&ServiceProbe::LateUpdate>("LateUpdate")
            .Method<&ServiceProbe::FixedUpdate>("FixedUpdate");
    }
    std::vector<float> fixedDeltas;
    std::vector<float> fixedSteps;
};

// Returns true while there is something to wait for and false at the end. Steps log as they are
// entered, so an entry's frame and pass show where the previous yield resumed.
bool Routine::MoveNext()
{
    // Counted before the switch, so the first call sees moves as 1 and the case numbers start
    // there.
    ++moves;
    current = nullptr;
    auto* probe = static_cast<ServiceProbe*>(owner);
    switch (kind)
    {
    case kWaits:
        switch (moves)
        {
        case 1:
            Pass("start");
            current = ZorvaEngine::WaitForFixedUpdate::Create();
            return true;
        case 2:
            Pass("after fixed update");
            current = ZorvaEngine::WaitForEndOfFrame::Create();
            return true;
        case 3:
            Pass("after end of frame");
            // At the default 0.02 seconds a frame, two frames make 0.04 and three make 0.06, so
            // this wait ends in the third frame after it begins.
            current = ZorvaEngine::WaitForSeconds::Create(0.05f);
            return true;
        case 4:
            Pass("after seconds");
            // The inner routine logs its first "inner" inside this call, directly after "after
            // seconds" and in the same frame.
            current = probe->Start(kTwoFrames);
            return true;
        case 5:
            Pass("after coroutine");
            return false;
        }
        return false;
    case kOperation:
        if (moves == 1)
        {
            current = ZorvaEngine::Application::LoadLevelAdditiveAsync(1);
            // The strong handle keeps the operation reachable for the second routine and for the
            // test. TearDown frees it.
            g_SharedOperation = scripthost::Heap::NewHandle(current);
            Pass("load queued");
            return true;
        }
        Pass("load done");
        return false;
    case kSameOperation:
        if (moves == 1)
        {
            // Yields the object that the kOperation routine is already waiting on, so that routine
            // has to be started first. Without it current would stay null and the step would be a
            // plain one-frame wait.
            current = SharedOperation();
            return true;
        }
        Pass("second yielder resumed");
        return false;
    case kTwoFrames:
        // Moves 1 and 2 log and yield null. Move 3 ends the routine without an entry, so a routine
        // whose last "inner" is in frame 11 ends in frame 12.
        if (moves <= 2)
        {
            Pass("inner");
            return true;
        }
        return false;
    case kAuthorization:
        if (moves == 1)
        {
            // The mode is read in the first step, inside Start, so a test sets g_RequestedMode
            // before it starts the routine.
            current = ZorvaEngine::Application::RequestUserAuthorization(g_RequestedMode);
            return true;
        }
        Pass("authorized");
        return false;
    default:
        return false;
    }
}

// A handler that records what it is given.
std::vector<std::string> g_Handled;
// Keeps the text and the numeric type and leaves out the stack trace: a warning saying "seen"
// becomes "seen 2".
void RecordHandled(ManagedObject*, ManagedString* condition, ManagedString*, int32_t type)
{
    g_Handled.push_back(scripthost::StringToUtf8(condition) + " " + std::to_string(type));
}

// The test module's classes register with the host before the engine starts.
void DeclareTestModule(scripthost::ModuleBuilder& m)
{
    m.Class<Routine>();
    m.Class<ServiceProbe>();
}

// The engine takes a single registration function, so this one chains the script interface's
// calls, the player's and those of the game network plug-in's test natives.
void RegisterEveryInternalCall()
{
    RegisterAllScriptInterfaceInternalCalls();
    RegisterPlayerInternalCalls();
    gamecentertest::RegisterGameCenterNatives();
}

// These three writers report failure without storing anything. Installed as the preference
// writers, they make a PlayerPrefs setter raise its exception.
bool RefusingIntWriter(const core::string&, int)
{
    return false;
}
bool RefusingFloatWriter(const core::string&, float)
{
    return false;
}
bool RefusingStringWriter(const core::string&, const core::string&)
{
    return false;
}

// Starts a whole player for each test and shuts it down afterwards. Time comes from a manual
// clock, so it moves on when a test advances it and frame times don't depend on the machine.
class EngineServicesAPITest : public PlayerDataFolderTest
{
  protected:
    void SetUp() override
    {
        MakeDataFolder("zorva-services");
        // A fatal assertion inside MakeDataFolder returns from that function alone, so SetUp has
        // to check for it before it uses the folder.
        if (HasFatalFailure())
            return;
        const std::string& data = m_Data;
        // Both modules and the internal-call registration are handed over before the script host
        // starts on the Managed folder, so they are in place when it does.
        scripthost::RegisterModule("ServicesTestScripts.dll", &DeclareTestModule);
        RegisterZorvaEngineScriptModule();
        SetScriptInterfaceInternalCallRegistration(&RegisterEveryInternalCall);
        ASSERT_TRUE(StartScriptHostOn(data + "/Managed"));
        ASSERT_TRUE(PlayerInitEngineNoGraphics(data.c_str(), m_Bundle.c_str()));
        ASSERT_TRUE(PlayerInitEngineGraphics());
        LoadFirstLevel();
        // Set once every start step has passed. After a failed assertion above it stays false, and
        // TearDown doesn't shut down a player that never came up.
        m_Started = true;
        g_Passes.clear();
        g_Reports.clear();
        g_Handled.clear();
        // Installed last, so the reports of the engine's start and of the first level load don't
        // reach g_Reports.
        SetLogCallback(&OnReport, false);
    }

    void TearDown() override
    {
        SetLogCallback(nullptr, false);
        // This static outlives the test and may still refer to a handler on the script heap, which
        // the shutdown frees.
        ZorvaEngine::Application::s_LogCallbackHandler = nullptr;
        ZorvaEngine::SetPreferenceWriters(nullptr);
        // Must come before the collection below. While the strong handle exists the operation
        // stays reachable, and its finalizer would not run.
        if (g_SharedOperation != 0)
            scripthost::Heap::FreeHandle(g_SharedOperation);
        g_SharedOperation = 0;
        if (m_Started)
        {
            // The operation objects the scripts dropped release their operations in their finalizers; the
            // host's shutdown frees its heap without running them.
            GetBackgroundLoadQueue().WaitUntilIdle();
            Frame();
            scripthost::Heap::Collect();
            EXPECT_TRUE(ShutdownPlayer(true, true));
            // Takes out the openURL function a test may have installed, so the next test starts
            // with default services.
            GetPlayerShellServices() = PlayerShellServices();
        }
        SetScriptInterfaceInternalCallRegistration(nullptr);
        RemoveDataFolder();
    }

    // Advances the clock first, so the loop sees a frame of the given length. The assertion in
    // here returns from this helper alone, and the calling test runs on after a failure.
    void Frame(double seconds = 0.02)
    {
        m_Clock.Advance(seconds);
        ASSERT_TRUE(PlayerLoop());
    }

    // Frames until the condition holds, waiting for the loading thread between them.
    bool FramesUntil(const std::function<bool()>& done, int frames = 500)
    {
        // The condition is tested before each frame and once more at the end, so a result reached
        // in the last frame still counts. The limit of 500 frames is 10 seconds of engine time.
        for (int i = 0; i < frames && !done(); ++i)
        {
            Frame();
            // Real time has to pass here: the manual clock moves the engine's time but gives the
            // loading thread no time to work.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }

    ServiceProbe* AddProbe(const char* name)
    {
        // The unqualified GameObject is the engine's native object, reached through the script
        // wrapper's cached pointer. The next line goes back from it to a wrapper, on which the
        // script API's AddComponent is called.
        GameObject* owner = static_cast<GameObject*>(ZorvaEngine::GameObject::Create(S(name))->m_CachedPtr);
        auto* wrapper = dynamic_cast<ZorvaEngine::GameObject*>(GetOrCreateScriptingObject(owner));
        return dynamic_cast<ServiceProbe*>(wrapper->AddComponent(ZorvaEngine::TypeOf<ServiceProbe>()));
    }

    // Declared before m_ClockScope, which takes a reference to it. Members are destroyed in
    // reverse order, so the scope ends while the clock still exists.
    ManualClock m_Clock{100.0};
    ScopedClockSource m_ClockScope{m_Clock};
    bool m_Started = false;
};

TEST_F(EngineServicesAPITest, NoInternalCallOfTheseClassesIsLeftUnbound)
{
    const char* const prefixes[] = {"ZorvaEngine.Time::",
                                    "ZorvaEngine.Random::",
                                    "ZorvaEngine.PlayerPrefs::",
                                    "ZorvaEngine.Application::",
                                    "ZorvaEngine.AsyncOperation::",
                                    "ZorvaEngine.AssetBundle::",
                                    "ZorvaEngine.AssetBundleCreateRequest::",
                                    "ZorvaEngine.Resources::",
                                    "ZorvaEngine.SystemInfo::",
                                    "ZorvaEngine.Profiler::",
                                    "ZorvaEngine.LayerMask::",
                                    "ZorvaEngine.Behaviour::",
                                    "ZorvaEngine.Coroutine::",
                                    "ZorvaEngine.ScriptableObject::",
                                    "ZorvaEngine.ZorvaLogWriter::"};
    // Entries are looked up by full class and method name. A further internal call is checked once
    // its name is added here.
    const char* const names[] = {"ZorvaEngine.Time::get_deltaTime",
                                 "ZorvaEngine.Time::set_timeScale",
                                 "ZorvaEngine.Random::RandomRangeInt",
                                 "ZorvaEngine.Random::get_onUnitSphere",
                                 "ZorvaEngine.PlayerPrefs::TrySetSetString",
                                 "ZorvaEngine.Application::LoadLevelAsync",
                                 "ZorvaEngine.Application::CommitSuicide",
                                 "ZorvaEngine.Application::RequestUserAuthorization",
                                 "ZorvaEngine.Application::CaptureScreenshot",
                                 "ZorvaEngine.Application::DontDestroyOnLoad",
                                 "ZorvaEngine.AsyncOperation::InternalDestroy",
                                 "ZorvaEngine.AssetBundle::Unload",
                                 "ZorvaEngine.AssetBundleCreateRequest::get_assetBundle",
                                 "ZorvaEngine.Resources::UnloadUnusedAssets",
                                 "ZorvaEngine.SystemInfo::get_maxTextureSize",
                                 "ZorvaEngine.Profiler::GetRuntimeMemorySize",
                                 "ZorvaEngine.LayerMask::NameToLayer",
                                 "ZorvaEngine.Behaviour::set_enabled",
                                 "ZorvaEngine.ZorvaLogWriter::WriteStringToZorvaLog"};
    (void)prefixes;
    for (const char* name : names)
    {
        EXPECT_NE(scripthost::LookupInternalCall(name), nullptr) << name;
        EXPECT_FALSE(scripthost::IsStandInInternalCall(name)) << name;
    }
}

TEST_F(EngineServicesAPITest, CoroutinesResumeInThePassesOfWhatTheyYield)
{
    ServiceProbe* probe = AddProbe("Waiter");
    ASSERT_NE(probe, nullptr);
    Frame();
    g_Passes.clear();
    probe->Start(kWaits);
    // Eight frames leave room to spare. If the fixed pass comes in frame 1, the 0.05 seconds end
    // in frame 4, the inner steps fall in frames 4 and 5, and the waiter finishes in frame 6.
    for (int i = 0; i < 8; ++i)
        Frame();
    // Keep the passes of the coroutine and the frames around them.
    const std::vector<std::string>& p = g_Passes;
    // Index of the first entry that begins with the text, or -1. A missing step fails the ordering
    // assertions below, because each index must be greater than the one before and the first must
    // be at least 0.
    auto at = [&](const std::string& what)
    {
        for (size_t i = 0; i < p.size(); ++i)
        {
            if (p[i].rfind(what, 0) == 0)
                return static_cast<int>(i);
        }
        return -1;
    };
    const int start = at("start");
    const int fixed = at("after fixed update");
    const int endOfFrame = at("after end of frame");
    const int seconds = at("after seconds");
    const int after = at("after coroutine");
    ASSERT_GE(start, 0);
    ASSERT_GT(fixed, start);
    // The fixed-step pass of the next frame, before that frame's Update.
    EXPECT_NE(p[fixed].find("fixed"), std::string::npos) << p[fixed];
    EXPECT_EQ(p[fixed + 1].rfind("update", 0), 0u) << p[fixed + 1];
    // End of frame: after the frame's LateUpdate.
    ASSERT_GT(endOfFrame, fixed);
    EXPECT_EQ(p[endOfFrame - 1].rfind("late", 0), 0u) << p[endOfFrame - 1];
    // Seconds: after a later frame's Update, before its LateUpdate.
    ASSERT_GT(seconds, endOfFrame);
    EXPECT_EQ(p[seconds - 1].rfind("update", 0), 0u) << p[seconds - 1];
    EXPECT_EQ(p[seconds + 1].rfind("inner", 0), 0u) << p[seconds + 1];
    // The yielded coroutine runs its two frames; the waiter goes on in the pass in which it ends, the frame
    // after its last step.
    ASSERT_GT(after, seconds);
    // The inner routine's last move logs nothing, so the entry just before the waiter's is that
    // frame's update.
    EXPECT_EQ(p[after - 1].rfind("update", 0), 0u) << p[after - 1];
    int lastInner = -1;
    for (int i = 0; i < after; ++i)
    {
        if (p[i].rfind("inner", 0) == 0)
            lastInner = i;
    }
    ASSERT_GT(lastInner, seconds);
    // Reads the number after the last space, so "inner 11" gives 11. An entry ending in "fixed"
    // has no number there and std::stoi would throw.
    const auto frameOf = [](const std::string& entry) { return std::stoi(entry.substr(entry.rfind(' ') + 1)); };
    EXPECT_EQ(frameOf(p[after]), frameOf(p[lastInner]) + 1);
}

TEST_F(EngineServicesAPITest, ALevelOperationResumesItsYielderAndASecondYielderNextFrame)
{
    ServiceProbe* probe = AddProbe("Loader");
    Frame();
    g_Passes.clear();
    probe->Start(kOperation);
    // The first step has already run inside Start. This makes sure there is an operation for the
    // second routine to yield.
    ASSERT_NE(SharedOperation(), nullptr);
    probe->Start(kSameOperation);
    ASSERT_EQ(g_Reports.size(), 1u);
    EXPECT_EQ(g_Reports[0], "This asynchronous operation is already being yielded from another coroutine. An "
                            "asynchronous operation can only be yielded once.");
    // No frame has run since the load was queued, so this rebuilds the text that the routine
    // logged.
    const std::string queued = "load queued " + FrameNumber();
    ASSERT_TRUE(FramesUntil(
        []
        {
            return std::find_if(g_Passes.begin(), g_Passes.end(),
                                [](const std::string& s) { return s.rfind("load done", 0) == 0; }) != g_Passes.end();
        }));
    // The second yielder goes on in the next frame's passes.
    const std::string second = "second yielder resumed " + std::to_string(std::stoi(queued.substr(12)) + 1);
    EXPECT_NE(std::find(g_Passes.begin(), g_Passes.end(), second), g_Passes.end());
    // An additive load leaves the loaded level alone.
    EXPECT_EQ(ZorvaEngine::Application::get_loadedLevel(), 0);
}

TEST_F(EngineServicesAPITest, LevelsLoadByNameAndIndexAndOnlyReplacingLoadsChangeTheLoadedLevel)
{
    using ZorvaEngine::Application;
    EXPECT_EQ(Application::get_levelCount(), 2);
    EXPECT_EQ(Application::get_loadedLevel(), 0);
    EXPECT_EQ(scripthost::StringToUtf8(Application::get_loadedLevelName()), "Start");
    struct Progress
    {
        int index;
        float expected;
    };
    for (const Progress& c : {Progress{0, 1.0f}, Progress{1, 1.0f}, Progress{-1, 0.0f}, Progress{2, 0.0f}})
        EXPECT_EQ(Application::GetStreamProgressForLevel(c.index), c.expected) << c.index;
    // By name an unknown level answers 1, while an index out of range answers 0. A progress of 1
    // therefore doesn't prove that a named level exists; CanStreamedLevelBeLoaded answers that.
    EXPECT_EQ(Application::GetStreamProgressForLevel(S("No Such Level")), 1.0f);

    // Names are matched without regard to case, and the loaded name comes back as the scene spells
    // it, "Course". After this and the later loads the test waits for the queue and runs one frame
    // before it looks at the result.
    Application::LoadLevel(S("course"));
    GetBackgroundLoadQueue().WaitUntilIdle();
    Frame();
    EXPECT_EQ(Application::get_loadedLevel(), 1);
    EXPECT_EQ(scripthost::StringToUtf8(Application::get_loadedLevelName()), "Course");
    EXPECT_NE(ZorvaEngine::GameObject::Find(S("Finish Line")), nullptr);

    Application::LoadLevelAdditive(0);
    GetBackgroundLoadQueue().WaitUntilIdle();
    Frame();
    EXPECT_EQ(Application::get_loadedLevel(), 1);
    EXPECT_EQ(scripthost::StringToUtf8(Application::get_loadedLevelName()), "Course");
    // "Game" belongs to level 0 and "Finish Line" to level 1. Finding both shows that the additive
    // load kept the first level's objects.
    EXPECT_NE(ZorvaEngine::GameObject::Find(S("Game")), nullptr);
    EXPECT_NE(ZorvaEngine::GameObject::Find(S("Finish Line")), nullptr);

    Application::LoadLevel(0);
    GetBackgroundLoadQueue().WaitUntilIdle();
    Frame();
    EXPECT_EQ(Application::get_loadedLevel(), 0);
    EXPECT_EQ(ZorvaEngine::GameObject::Find(S("Finish Line")), nullptr);

    // A name with a folder or an extension names no scene.
    for (const char* name : {"Scenes/Course", "Course.scene", "Assets/Scenes/Course.scene"})
    {
        g_Reports.clear();
        EXPECT_EQ(Application::LoadLevelAsync(S(name)), nullptr) << name;
        EXPECT_EQ(g_Reports.size(), 1u) << name;
        EXPECT_FALSE(Application::CanStreamedLevelBeLoaded(S(name))) << name;
    }
    EXPECT_TRUE(Application::CanStreamedLevelBeLoaded(S("START")));
    // The two results differ by 0x8000, which comes from the letter alone: the numbers 4, 5, 5 and
    // 1 are the same in both strings.
    EXPECT_EQ(Application::GetNumericZorvaVersion(S("4.5.5v1")), 0x04550001);
    EXPECT_EQ(Application::GetNumericZorvaVersion(S("4.5.5f1")), 0x04558001);
    EXPECT_EQ(scripthost::StringToUtf8(Application::get_zorvaVersion()), "4.5.5v1");
    EXPECT_EQ(Application::get_platform(), 8);
    EXPECT_FALSE(Application::get_isWebPlayer());
    EXPECT_TRUE(Application::get_isPlayer());

    g_Reports.clear();
    // Index 5 is past the two levels. The call returns null and reports once, with an empty name
    // because the level was asked for by index.
    EXPECT_EQ(Application::LoadLevelAsync(5), nullptr);
    ASSERT_EQ(g_Reports.size(), 1u);
    EXPECT_NE(g_Reports[0].find("Level '' (5) couldn't be loaded"), std::string::npos) << g_Reports[0];
}

TEST_F(EngineServicesAPITest, TimeRandomAndPreferences)
{
    using namespace ZorvaEngine;
    ServiceProbe* probe = AddProbe("Timer");
    for (int i = 0; i < 4; ++i)
        Frame(0.05);
    // Two empty lists would compare equal, so at least one fixed step must have run before the
    // comparison means anything. Inside FixedUpdate, deltaTime has to read as the fixed step.
    ASSERT_FALSE(probe->fixedDeltas.empty());
    EXPECT_EQ(probe->fixedDeltas, probe->fixedSteps);

    // Real time runs on while the engine is paused and ignores the time scale.
    Time::set_timeScale(0.5f);
    const float before = Time::get_realtimeSinceStartup();
    SetEnginePause(kEnginePaused);
    // No frame runs here, so the 2 seconds must come from the clock itself. Scaled by 0.5 they
    // would show as 1.
    m_Clock.Advance(2.0);
    EXPECT_NEAR(Time::get_realtimeSinceStartup() - before, 2.0f, 1e-3f);
    SetEnginePause(kEngineRunning);
    g_Reports.clear();
    Time::set_timeScale(100.5f);
    // A value out of range is refused, not clamped: the scale stays at 0.5 and doesn't become 100.
    EXPECT_EQ(Time::get_timeScale(), 0.5f);
    EXPECT_EQ(g_Reports, std::vector<std::string>{"Time.timeScale is out of range. Needs to be between 0 and 100."});

    // A fixed seed makes the 100 draws the same on every run.
    SeedRandomGenerator(1234);
    for (int i = 0; i < 100; ++i)
    {
        const Vector3 v = Random::get_onUnitSphere();
        // The length is computed in double, so the check adds almost no rounding of its own to the
        // 1e-6 tolerance.
        EXPECT_NEAR(std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z), 1.0, 1e-6);
        EXPECT_EQ(Random::Range(0, 1), 0);
        // The second bound is left out in both directions. Range(0, 1) can give 0 alone, and
        // Range(3, 0) counts down from 3 and gives 3, 2 or 1.
        const int32_t r = Random::Range(3, 0);
        EXPECT_TRUE(r >= 1 && r <= 3) << r;
    }
    const RandomState state = GetRandomState();
    // An empty range returns its bound without drawing a number, so the generator's state must not
    // move.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(GetRandomState().w, state.w);

    PlayerPrefs::SetInt(S("services.count"), 7);
    // Reading a key as another type gives that type's default, "" or 0, and leaves the stored
    // value alone, as the next line shows.
    EXPECT_EQ(scripthost::StringToUtf8(PlayerPrefs::GetString(S("services.count"))), "");
    EXPECT_EQ(PlayerPrefs::GetInt(S("services.count")), 7);
    PlayerPrefs::SetFloat(S("services.ratio"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetFloat(S("services.ratio")), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetInt(S("services.ratio")), 0);
    // Takes the test's keys out again, so they don't stay in the preference store after the test.
    PlayerPrefs::DeleteKey(S("services.count"));
    PlayerPrefs::DeleteKey(S("services.ratio"));

    // Static because a pointer to it stays installed until TearDown, after this function's locals
    // are gone.
    static const PreferenceWriters refusing = {&RefusingIntWriter, &RefusingFloatWriter, &RefusingStringWriter};
    SetPreferenceWriters(&refusing);
    std::string exceptionClass;
    const std::string raised = RaisedMessage([] { PlayerPrefs::SetInt(S("services.refused"), 1); }, &exceptionClass);
    EXPECT_EQ(exceptionClass, "ZorvaEngine.PreferenceStoreException");
    EXPECT_EQ(raised, kPreferenceStoreFailedMessage);
}

TEST_F(EngineServicesAPITest, LogHandlerExternalCallsAndCommitSuicide)
{
    using namespace ZorvaEngine;
    Application::RegisterLogCallback(ApplicationLogCallback::Create(&RecordHandled));
    ReportMessage("seen", 0, "", 0, kModeWarning);
    std::thread worker([] { ReportMessage("from a worker", 0, "", 0, kModeWarning); });
    // Joined before the check, so the worker's report has been fully handled. Its absence from
    // g_Handled shows that the handler is not called for reports from another thread.
    worker.join();
    EXPECT_EQ(g_Handled, std::vector<std::string>{"seen 2"});
    Application::RegisterLogCallback(nullptr);
    ReportMessage("unseen", 0, "", 0, kModeLog);
    EXPECT_EQ(g_Handled, std::vector<std::string>{"seen 2"});
    // Registering null took the one log hook away; the test's own listener goes back in.
    SetLogCallback(&OnReport, false);

    struct Eval
    {
        const char* script;
        const char* report;
    };
    // A missing semicolon is added, an existing one is not doubled, and an empty script stays
    // empty.
    for (const Eval& c :
         {Eval{"go()", "External Call: go();"}, Eval{"go();", "External Call: go();"}, Eval{"", "External Call: "}})
    {
        g_Reports.clear();
        Application::ExternalEval(S(c.script));
        EXPECT_EQ(g_Reports, std::vector<std::string>{c.report}) << c.script;
    }

    g_Reports.clear();
    Application::CommitSuicide(1);
    EXPECT_EQ(g_Reports, std::vector<std::string>{"Intentionally caused fatal error"});
    // Static so that the lambda below needs no capture, which it must not have to convert to a
    // plain function pointer. The replacement counts the abort in place of carrying it out.
    static int aborts = 0;
    SetCommitSuicideAbortFunction([] { ++aborts; });
    m_Console.clear();
    Application::CommitSuicide(0);
    EXPECT_EQ(aborts, 1);
    ASSERT_FALSE(m_Console.empty());
    EXPECT_EQ(m_Console.back(), "Committing suicide -- Intentionally Dereferencing NULL pointer\n");
    Application::CommitSuicide(2);
    Application::CommitSuicide(7);
    SetCommitSuicideAbortFunction(nullptr);
    // Modes 2 and 7 together add a single abort to the one from mode 0.
    EXPECT_EQ(aborts, 2);
}

std::vector<std::string> g_OpenedURLs;
void RecordOpenedURL(const char* url)
{
    g_OpenedURLs.emplace_back(url);
}

TEST_F(EngineServicesAPITest, QuitOpenURLAndSystemQueries)
{
    using namespace ZorvaEngine;
    Application::Quit();
    // Quit just sets a request on the input manager. No frame runs between the two calls, so
    // CancelQuit can still take it back.
    EXPECT_TRUE(GetInputManager().ShouldQuit());
    Application::CancelQuit();
    EXPECT_FALSE(GetInputManager().ShouldQuit());

    g_OpenedURLs.clear();
    // Called before a shell function is installed, this must do nothing. The list below has two
    // entries, for the second call and for the null one, which arrives as an empty string.
    Application::OpenURL(S("https://example.org/tumblecrest"));
    GetPlayerShellServices().openURL = &RecordOpenedURL;
    Application::OpenURL(S("https://example.org/tumblecrest"));
    Application::OpenURL(nullptr);
    EXPECT_EQ(g_OpenedURLs, (std::vector<std::string>{"https://example.org/tumblecrest", ""}));

    EXPECT_FALSE(scripthost::StringToUtf8(SystemInfo::get_operatingSystem()).empty());
    EXPECT_EQ(scripthost::StringToUtf8(SystemInfo::get_deviceUniqueIdentifier()),
              scripthost::StringToUtf8(SystemInfo::get_deviceUniqueIdentifier()));
    EXPECT_EQ(SystemInfo::get_systemMemorySize(), SystemInfo::get_systemMemorySize());
    EXPECT_GT(SystemInfo::get_maxTextureSize(), 0);
    EXPECT_FALSE(scripthost::StringToUtf8(Application::get_dataPath()).empty());
    EXPECT_EQ(scripthost::StringToUtf8(Application::get_streamingAssetsPath()),
              scripthost::StringToUtf8(Application::get_dataPath()) + "/Raw");
}

TEST_F(EngineServicesAPITest, ResourcesBundlesAndUserAuthorization)
{
    using namespace ZorvaEngine;
    // A resource game object with a transform only, and a text asset, under mixed-case paths.
    ::GameObject* prop = static_cast<::GameObject*>(ZorvaEngine::GameObject::Create(S("Prop"))->m_CachedPtr);
    ::Object* text = ::Object::Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    // An object made directly by Produce has not gone through loading, so the test resets, names
    // and awakens it by hand before adding it as a resource.
    text->Reset();
    text->SetName("Note");
    text->AwakeAfterLoad(0);
    ResourceManager* resources = GetResourceManager();
    ASSERT_NE(resources, nullptr);
    resources->AddResource("props/prop", prop);
    resources->AddResource("notes/note", text);

    EXPECT_NE(Resources::Load(S("Props/PROP"), TypeOf<ZorvaEngine::GameObject>()), nullptr);
    // The path names a game object, but asking for a component type returns that component of it.
    // Prop has no MonoBehaviour, so the same path gives null for that type.
    ZorvaEngine::Object* transform = Resources::Load(S("props/prop"), TypeOf<ZorvaEngine::Transform>());
    ASSERT_NE(transform, nullptr);
    EXPECT_NE(dynamic_cast<ZorvaEngine::Transform*>(transform), nullptr);
    EXPECT_EQ(Resources::Load(S("props/prop"), TypeOf<ZorvaEngine::MonoBehaviour>()), nullptr);
    EXPECT_NE(Resources::Load(S("NOTES/note")), nullptr);
    EXPECT_EQ(Resources::Load(S("notes/missing")), nullptr);
    EXPECT_EQ(Profiler::GetRuntimeMemorySize(nullptr), 0);
    EXPECT_EQ(LayerMask::NameToLayer(S("no such layer")), -1);

    // Granted modes answer a finished operation; a new mode stays pending until the reply.
    EXPECT_TRUE(Application::HasUserAuthorization(0));
    const auto authorized = []
    {
        return std::count_if(g_Passes.begin(), g_Passes.end(),
                             [](const std::string& s) { return s.rfind("authorized", 0) == 0; });
    };
    ServiceProbe* probe = AddProbe("Asker");
    g_RequestedMode = 1;
    probe->Start(kAuthorization);
    Frame();
    Frame();
    // Mode 1 needs no reply: the routine goes on within two frames. The count stays at 1 through
    // the three frames of the pending request below.
    EXPECT_EQ(authorized(), 1);

    g_RequestedMode = 8;
    EXPECT_FALSE(Application::HasUserAuthorization(8));
    probe->Start(kAuthorization);
    EXPECT_EQ(Application::GetUserAuthorizationRequestMode(), 8);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(authorized(), 1);
    // The reply does two things: it clears the pending mode back to 0 and grants mode 8, after
    // which the waiting routine can resume.
    Application::ReplyToUserAuthorizationRequest(true);
    EXPECT_EQ(Application::GetUserAuthorizationRequestMode(), 0);
    EXPECT_TRUE(Application::HasUserAuthorization(8));
    EXPECT_TRUE(Application::HasUserAuthorization(0));
    Frame();
    Frame();
    EXPECT_EQ(authorized(), 2);
}

TEST_F(EngineServicesAPITest, DontDestroyOnLoadKeepsAnObjectAcrossAReplacingLoad)
{
    using ZorvaEngine::Application;
    ServiceProbe* probe = AddProbe("Keeper");
    Application::DontDestroyOnLoad(probe->get_gameObject());
    // Null must be accepted without effect.
    Application::DontDestroyOnLoad(nullptr);
    Application::LoadLevel(1);
    GetBackgroundLoadQueue().WaitUntilIdle();
    Frame();
    EXPECT_EQ(Application::get_loadedLevel(), 1);
    EXPECT_NE(ZorvaEngine::GameObject::Find(S("Keeper")), nullptr);
    // "Game" came with level 0. Its absence shows that the load really replaced the level, so
    // finding "Keeper" means it was kept.
    EXPECT_EQ(ZorvaEngine::GameObject::Find(S("Game")), nullptr);
}
} // namespace
