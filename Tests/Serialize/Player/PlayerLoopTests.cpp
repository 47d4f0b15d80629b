// The player loop: one frame with every hook and service set and a device, traced and compared with the
// frame's order written out here; the fixed-step loop; time standing still; the re-entrancy guard; the lost
// device (reported as a log line); presentation through the device frame cycle and the frame statistics; a
// frame without any module or device.

#include "Platform/Clock/ManualClock.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/BehaviourManager.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/ShellEvents.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/Player/BuildSettings.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/TestManagers.h"

#include <algorithm>
#include <functional>

#include "PlayerTestSupport.h"

namespace
{
// Runs whole frames of PlayerLoop against objects that append a line to one global trace when the
// loop calls them, so a frame can be compared as a list of strings. Two managers, a behaviour, the
// device and the hook and service tables do the tracing; the managers and the device's frame steps
// also pass the call on to their base class. A manual clock decides how much time a frame sees.
// The trace, the device flags and the step count are globals reset by the fixture, and WarmUp runs
// two frames and empties the trace before the frame under test.
std::vector<std::string> g_Trace;
// Here -1 means that no frame was presented since SetUp, while 0 is a real result: a frame
// presented without fixed steps.
int g_FixedStepsAtPresent = -1;

void Trace(const std::string& what)
{
    g_Trace.push_back(what);
}

// The time manager, traced when it takes the frame's time.
class TracingTimeManager : public TimeManager
{
    // Declared under the name and number of the real manager, not as a class of its own as
    // TracingBehaviour is; the fixture puts it in the time manager's slot.
    ZORVA_DECLARE_OBJECT_CLASS(TimeManager, TimeManager, 5, false)

  public:
    explicit TracingTimeManager(MemLabelIdentifier label) : TimeManager(label) {}
    void UpdateFrameTime() override
    {
        Trace("time");
        TimeManager::UpdateFrameTime();
    }
};

// The delayed-call manager, traced by pass.
class TracingDelayedCallManager : public DelayedCallManager
{
    ZORVA_DECLARE_OBJECT_CLASS(DelayedCallManager, DelayedCallManager, 98, false)

  public:
    explicit TracingDelayedCallManager(MemLabelIdentifier label) : DelayedCallManager(label) {}
    void Update(uint32_t modeMask) override
    {
        // The mask is part of the line and tells the passes of one frame apart: 4 before the fixed
        // steps, 1 within a fixed step, 2 after Update and again after LateUpdate, 32 near the
        // end.
        Trace("delayed " + std::to_string(modeMask));
        DelayedCallManager::Update(modeMask);
    }
};

// A behaviour in the Update, FixedUpdate and LateUpdate managers, or (updateManagerOnly) in the update
// manager alone.
class TracingBehaviour : public Behaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(TracingBehaviour, Behaviour, 230, false)

  public:
    explicit TracingBehaviour(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Behaviour(label, mode), updateNode(this), fixedNode(this), lateNode(this)
    {
    }
    void Update() override
    {
        // The two kinds leave different lines, since the update manager runs at another point of
        // the frame than the behaviour manager.
        Trace(updateManagerOnly ? "update manager" : "Update");
        // Empty by default, and calling an empty std::function throws.
        if (onUpdate)
            onUpdate();
    }
    void FixedUpdate() override { Trace("FixedUpdate"); }
    void LateUpdate() override { Trace("LateUpdate"); }
    void AddToManagers() override
    {
        // The flag is read here, so it has to be set before the behaviour joins its managers. Both
        // branches use updateNode, and the early return keeps it from being added twice.
        if (updateManagerOnly)
        {
            GetUpdateManager().AddBehaviour(updateNode, 0);
            return;
        }
        GetBehaviourManager().AddBehaviour(updateNode, 0);
        GetFixedBehaviourManager().AddBehaviour(fixedNode, 0);
        GetLateBehaviourManager().AddBehaviour(lateNode, 0);
    }
    void RemoveFromManagers() override
    {
        // All three nodes are unlinked whichever branch added them, so Unlink also runs on nodes
        // that were never added.
        updateNode.Unlink();
        fixedNode.Unlink();
        lateNode.Unlink();
    }
    static void RegisterClass() { RegisterObjectClass<TracingBehaviour>(); }

    BehaviourListNode updateNode;
    BehaviourListNode fixedNode;
    BehaviourListNode lateNode;
    bool updateManagerOnly = false;
    std::function<void()> onUpdate;
};

// Together the two flags play a device loss: invalid without a restore skips the frame, invalid
// with a restore lets it run.
bool g_DeviceValid = true;
bool g_DeviceRestores = false;

// The loop's device: its frame steps go into the trace (validity queries are not traced: the loop may ask
// them more than once).
class TracingDevice final : public RecordingGfxDevice
{
  public:
    void BeginFrame() override
    {
        Trace("begin frame");
        RecordingGfxDevice::BeginFrame();
    }
    void EndFrame() override
    {
        Trace("end frame");
        RecordingGfxDevice::EndFrame();
    }
    void PresentFrame() override
    {
        Trace("present");
        // The count has to be taken here, because it is back at 0 by the time PlayerLoop returns.
        g_FixedStepsAtPresent = GetFrameTimingStats().fixedStepCount;
        RecordingGfxDevice::PresentFrame();
    }
    void BeginFrameStats() override
    {
        Trace("begin frame stats");
        RecordingGfxDevice::BeginFrameStats();
    }
    bool IsValidState() override { return g_DeviceValid; }
    bool HandleInvalidState() override
    {
        Trace("handle invalid device");
        // The outcome sticks: after a successful restore IsValidState gives true again, and after
        // a failed one the next frame has to try once more.
        g_DeviceValid = g_DeviceRestores;
        return g_DeviceRestores;
    }
};

void FillEveryHook()
{
    ModuleHookTable& hooks = GetModuleHookTable();
    hooks.animatorAfterFixedPhysics = [] { Trace("hook 0 animator after fixed physics"); };
    hooks.animatorLateFrameUpdate = [] { Trace("hook 1 animator late"); };
    hooks.animatorFrameUpdate = [] { Trace("hook 2 animator frame"); };
    hooks.animatorFixedUpdate = [] { Trace("hook 3 animator fixed"); };
    hooks.physicsFixedStep = [] { Trace("hook 4 physics fixed"); };
    hooks.physicsAfterFixedSteps = [] { Trace("hook 5 physics after fixed"); };
    hooks.physicsWhileTimeStandsStill = [] { Trace("hook 6 physics time still"); };
    hooks.physicsFrameUpdate = [] { Trace("hook 7 physics frame"); };
    hooks.physicsBeforeFirstFixedStep = [] { Trace("hook 8 physics before first fixed"); };
    hooks.physics2DAfterFixedSteps = [] { Trace("hook 9 physics2d after fixed"); };
    hooks.physics2DFixedStep = [] { Trace("hook 10 physics2d fixed"); };
    hooks.navigationUpdate = [] { Trace("hook 11 navigation"); };
    // Filled so that a call would show up and fail the comparison of the full frame. The loop
    // calls hook 13 instead, in the fixed steps as well as once in the frame's own part.
    hooks.legacyAnimationFixedUpdate = [] { Trace("hook 12 never called"); };
    hooks.legacyAnimationUpdate = [] { Trace("hook 13 legacy animation"); };
    hooks.canvasUpdate = [] { Trace("hook 14 canvas update"); };
    hooks.canvasRender = [] { Trace("hook 15 canvas render"); };
    hooks.canvasFrameStart = [] { Trace("hook 16 canvas frame start"); };

    PlayerServices& s = GetPlayerServices();
    // With stereo on, the expected frame has two GUI repaints: eye 1 is selected before the
    // second, and eye 0 is put back after it.
    s.isStereoActive = [] { return true; };
    s.setStereoEye = [](int eye) { Trace("eye " + std::to_string(eye)); };
    s.proceduralTextureTick = [] { Trace("procedural tick"); };
    s.proceduralTextureTickIfIdle = [](bool) { Trace("procedural idle tick"); };
    s.uploadFinishedTextures = [] { Trace("upload textures"); };
    s.releaseTemporaryRenderTextures = [](int age) { Trace("render textures " + std::to_string(age)); };
    s.shaderFrameCleanup = [] { Trace("shader cleanup"); };
    s.applyPendingRendererChanges = [] { Trace("renderer changes"); };
    s.clearRendererFrameList = [] { Trace("clear renderer list"); };
    s.renderPreRenderStep = [] { Trace("pre-render"); };
    s.updateSkinnedMeshes = [] { Trace("skinning"); };
    s.renderOffscreenCameras = [] { Trace("offscreen cameras"); };
    s.renderOnscreenCameras = [] { Trace("onscreen cameras"); };
    s.releaseTextGeneratorEntries = [](int age) { Trace("text entries " + std::to_string(age)); };
    s.incrementFontFrame = [] { Trace("font frame"); };
    s.particleSystemsBeginUpdate = [] { Trace("particles first half"); };
    s.particleSystemsEndUpdate = [] { Trace("particles second half"); };
    s.particleEmittersUpdate = [] { Trace("particle emitters"); };
    s.audioFixedUpdate = [] { Trace("audio fixed"); };
    s.audioFrameUpdate = [] { Trace("audio frame"); };
    s.videoTextureUpdate = [] { Trace("video textures"); };
    s.dispatchGUIInputEvents = [] { Trace("gui input events"); };
    s.repaintGUI = [] { Trace("gui repaint"); };
    s.clearGUIEventQueue = [] { Trace("gui clear events"); };
    s.guiMouseEventsFlag = [] { return true; };
    // std::to_string prints the bool as 1 or 0, so the expected line reads "mouse events 1 1".
    s.sendMouseEvents = [](bool flag, int value)
    { Trace("mouse events " + std::to_string(flag) + " " + std::to_string(value)); };
    s.updateWebStreams = [] { Trace("web streams"); };
    s.drainNativePluginMessages = [] { Trace("native plugin messages"); };
    s.deliverGameNetworkResult = [] { Trace("game network result"); };
    s.setMouseInsideScreen = [](bool inside) { Trace(std::string("mouse inside ") + (inside ? "1" : "0")); };
}

// Turns an event sent to the shell into a trace line such as "Display.FireDisplaysUpdated", which
// places it among the frame's other steps.
void ShellEventTrace(const char* className, const char* methodName)
{
    Trace(std::string(className) + "." + methodName);
}

class PlayerLoopTest : public PlayerTest
{
  protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // The base class is registered before the one derived from it, and both before
        // AddBehaviour produces an object by its class number.
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(TracingBehaviour::kClassID, &TracingBehaviour::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        // Globals keep what the last test left, such as an invalid device, so they all start again
        // here.
        g_Trace.clear();
        g_FixedStepsAtPresent = -1;
        g_DeviceValid = true;
        g_DeviceRestores = false;
        time = MakeManager<TracingTimeManager>(kTimeManagerSlot);
        MakeManager<TracingDelayedCallManager>(kDelayedCallManagerSlot);
        InstallBuildSettings({"Only"});
        SetShellEventInvoker(&ShellEventTrace);
        // Key names are set up before the input manager, and TearDown removes them last, after the
        // base class has taken down its part.
        InitializeKeyNames();
        input = MakeManager<InputManager>(kInputManagerSlot);
        CreateScreenManager();
        GetScreenManager().SetScreenSize(320.0f, 480.0f);
    }
    void TearDown() override
    {
        // The device is a member of the fixture and is destroyed with it, so the current-device
        // pointer must be cleared first.
        SetGfxDevice(nullptr);
        DestroyScreenManager();
        SetShellEventInvoker(nullptr);
        PlayerTest::TearDown();
        CleanupKeyNames();
    }

    TracingBehaviour* AddBehaviour(GameObject* owner, bool updateManagerOnly)
    {
        TracingBehaviour* behaviour = static_cast<TracingBehaviour*>(
            Object::Produce(TracingBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->Reset();
        // Assembling the component by hand leaves room for this line: the flag has to be set
        // before the component is added and awakened, since AddToManagers reads it to choose the
        // lists.
        behaviour->updateManagerOnly = updateManagerOnly;
        owner->AddComponentInternal(behaviour);
        behaviour->AwakeAfterLoad(0);
        return behaviour;
    }

    // A first frame (which advances no time), then the clock moves by the seconds.
    void WarmUp(double seconds)
    {
        // The first frame advances no time, the second one the time manager's start-up step.
        ASSERT_TRUE(PlayerLoop());
        clock.Advance(0.01);
        ASSERT_TRUE(PlayerLoop());
        // Drops the lines of both warm-up frames, so the trace holds nothing but what comes after
        // them.
        g_Trace.clear();
        // Comes last, so the whole amount falls into the next PlayerLoop call and not into a
        // warm-up frame.
        clock.Advance(seconds);
    }

    // Every hook, and the device as the current one.
    void FillEveryHookAndDevice()
    {
        FillEveryHook();
        SetGfxDevice(&device);
    }

    TracingDevice device;
    // Declared before clockScope, which refers to it. Members are built in this order and
    // destroyed in reverse, so the clock outlives its use as the time source.
    ManualClock clock{100.0};
    ScopedClockSource clockScope{clock};
    TracingTimeManager* time = nullptr;
    InputManager* input = nullptr;
};

TEST_F(PlayerLoopTest, OneFrameWithEveryHookRunsItsStepsInOrder)
{
    FillEveryHookAndDevice();
    GameObject* owner = MakeObject("Behaviours");
    // One behaviour of each kind: the first gives FixedUpdate, Update and LateUpdate, the second
    // the "update manager" line, which comes much later, after skinning.
    AddBehaviour(owner, false);
    AddBehaviour(owner, true);
    // With 0.065 s the frame has three fixed steps, which is the repeat count of the loop below
    // and the value expected in g_FixedStepsAtPresent.
    WarmUp(0.065);
    // Raised after the warm-up, or one of its frames would deliver the event and the line would be
    // erased with the trace.
    RaiseDisplaysUpdatedEvent();

    ASSERT_TRUE(PlayerLoop());

    // One fixed step in full. Audio comes first, scripts run before animation and physics, the 2D
    // step follows the other physics step, and the delayed calls with mask 1 close it.
    const std::vector<std::string> fixedStep = {"audio fixed",
                                                "FixedUpdate",
                                                "hook 3 animator fixed",
                                                "hook 13 legacy animation",
                                                "hook 4 physics fixed",
                                                "hook 10 physics2d fixed",
                                                "hook 0 animator after fixed physics",
                                                "delayed 1"};
    // What runs once before the fixed steps. Hook 8 ends this part and is not repeated with the
    // steps, so it stays out of the list above.
    std::vector<std::string> expected = {"procedural tick",
                                         "mouse inside 1",
                                         "time",
                                         "web streams",
                                         "upload textures",
                                         "procedural idle tick",
                                         "renderer changes",
                                         "render textures 15",
                                         "text entries 5",
                                         "hook 16 canvas frame start",
                                         "delayed 4",
                                         "Display.FireDisplaysUpdated",
                                         "hook 8 physics before first fixed"};
    for (int step = 0; step < 3; ++step)
        expected.insert(expected.end(), fixedStep.begin(), fixedStep.end());
    // Runs once, after the last fixed step. "delayed 2" is there twice on purpose, after Update
    // and after LateUpdate, and the particle update is split in two halves with LateUpdate, audio
    // and the physics frame hook between them.
    const std::vector<std::string> rest = {"hook 5 physics after fixed",
                                           "hook 9 physics2d after fixed",
                                           "gui input events",
                                           "mouse events 1 1",
                                           "hook 11 navigation",
                                           "Update",
                                           "delayed 2",
                                           "hook 2 animator frame",
                                           "hook 13 legacy animation",
                                           "hook 1 animator late",
                                           "particles first half",
                                           "LateUpdate",
                                           "delayed 2",
                                           "audio frame",
                                           "particle emitters",
                                           "hook 7 physics frame",
                                           "particles second half",
                                           "pre-render",
                                           "skinning",
                                           "native plugin messages",
                                           "update manager",
                                           "video textures",
                                           "hook 14 canvas update",
                                           "begin frame",
                                           "offscreen cameras",
                                           "onscreen cameras",
                                           "hook 15 canvas render",
                                           "gui repaint",
                                           "eye 1",
                                           "gui repaint",
                                           "eye 0",
                                           "delayed 32",
                                           "end frame",
                                           "present",
                                           "clear renderer list",
                                           "gui clear events",
                                           "font frame",
                                           "shader cleanup",
                                           "game network result",
                                           "begin frame stats"};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(g_Trace, expected);
    EXPECT_EQ(g_FixedStepsAtPresent, 3);
    // Must be false again after a completed frame, or the next call would be refused as recursive.
    EXPECT_FALSE(IsInPlayerLoop());
    EXPECT_TRUE(HasPresentedFrame());
    // This device presents at the end of the frame, so nothing is left waiting.
    EXPECT_FALSE(IsFramePending());
    // Presentation zeroed the record.
    EXPECT_EQ(GetFrameTimingStats().fixedStepCount, 0);
}

TEST_F(PlayerLoopTest, WithTimeStandingStillNoFixedStepRunsAndHookSixDoes)
{
    FillEveryHookAndDevice();
    GameObject* owner = MakeObject("Behaviours");
    AddBehaviour(owner, false);
    WarmUp(0.1);
    // Set after the warm-up, so its two frames still run at the normal scale. The clock has moved
    // by 0.1 s, enough for fixed steps, and the scale of 0 is what holds them back.
    time->SetTimeScale(0.0f);
    ASSERT_TRUE(PlayerLoop());
    EXPECT_EQ(std::count(g_Trace.begin(), g_Trace.end(), "hook 6 physics time still"), 1);
    EXPECT_EQ(std::count(g_Trace.begin(), g_Trace.end(), "FixedUpdate"), 0);
    EXPECT_EQ(std::count(g_Trace.begin(), g_Trace.end(), "hook 8 physics before first fixed"), 0);
    // The value is 0 and not -1, so the frame was still presented although time stood still.
    EXPECT_EQ(g_FixedStepsAtPresent, 0);
}

TEST_F(PlayerLoopTest, ABehaviourThatRunsTheFrameAgainIsRefusedAndTheFrameGoesOn)
{
    GameObject* owner = MakeObject("Behaviours");
    TracingBehaviour* behaviour = AddBehaviour(owner, false);
    bool inner = false;
    // Calls the loop from within Update, in the middle of the outer frame.
    behaviour->onUpdate = [&inner] { inner = PlayerLoop(); };
    WarmUp(0.01);
    // The warm-up frames ran this behaviour too, so its messages and the value of inner are left
    // over from them and have to be reset.
    messages.clear();
    inner = false;
    ASSERT_TRUE(PlayerLoop());
    // A refused call returns true just like a normal frame; the message is what shows the refusal.
    EXPECT_TRUE(inner);
    EXPECT_EQ(messages, std::vector<std::string>{"PlayerLoop called recursively!"});
    // LateUpdate still ran after the refused call.
    EXPECT_EQ(std::count(g_Trace.begin(), g_Trace.end(), "LateUpdate"), 1);
    EXPECT_FALSE(IsInPlayerLoop());
}

TEST_F(PlayerLoopTest, ALostDeviceThatCannotBeRestoredSkipsTheFrame)
{
    FillEveryHookAndDevice();
    WarmUp(0.01);
    // Comes after the warm-up, whose frames need a valid device to return true.
    g_DeviceValid = false;
    messages.clear();
    messageTypes.clear();
    EXPECT_FALSE(PlayerLoop());
    // The frame ends at the failed restore: not even the time manager takes the new time.
    EXPECT_EQ(g_Trace, std::vector<std::string>{"handle invalid device"});
    EXPECT_EQ(messages, std::vector<std::string>{"Skipped frame because GfxDevice is in invalid state (device lost)"});
    // Device loss is expected on mobile GPUs: a log line, not a warning.
    EXPECT_EQ(messageTypes, std::vector<LogType>{kLogTypeLog});
    EXPECT_FALSE(IsInPlayerLoop());

    // Restored: the frame runs.
    g_Trace.clear();
    // g_DeviceValid is still false from the failed attempt, so the next frame asks for a restore
    // again and now gets it.
    g_DeviceRestores = true;
    EXPECT_TRUE(PlayerLoop());
    // Stops the test if the trace is too short, since the next two checks index into it.
    ASSERT_GE(g_Trace.size(), 2u);
    EXPECT_EQ(g_Trace[0], "handle invalid device");
    EXPECT_EQ(g_Trace[1], "procedural tick");
}

TEST_F(PlayerLoopTest, WithoutMouseEventsOrModulesTheRemainingStepsRun)
{
    // Mouse events are off in the build settings, and the test sets no hook, service or device, so
    // the exact list below holds just time, behaviours and delayed calls.
    GetBuildSettings()->usesOnMouseEvents = false;
    GameObject* owner = MakeObject("Behaviours");
    AddBehaviour(owner, false);
    WarmUp(0.03);
    ASSERT_TRUE(PlayerLoop());
    // A frame of 0.03 s has a single fixed step, so "FixedUpdate" and "delayed 1" come once,
    // against three times for 0.065 s.
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"time", "delayed 4", "FixedUpdate", "delayed 1", "Update", "delayed 2",
                                                 "LateUpdate", "delayed 2", "delayed 32"}));
}

// A scene that is never left (one ride after another) still gets its script garbage collected: at the end of
// the frame in which the heap has grown by 16384 objects, or doubled, since the last collection; what a
// handle holds stays.
TEST_F(PlayerLoopTest, ScriptGarbageIsCollectedAtTheFrameEndOnceTheHeapHasGrown)
{
    // The loop decides when to call this service. The lambda traces the call and also does a real
    // collection, so the object counts below drop.
    GetPlayerServices().collectScriptGarbage = []
    {
        Trace("collect script garbage");
        scripthost::Heap::Collect();
    };
    // Garbage from earlier tests goes first, so it is neither part of the baseline nor taken for
    // growth.
    scripthost::Heap::Collect();
    WarmUp(0.01);
    const size_t baseline = scripthost::Heap::GetLiveObjectCount();
    // The one new object that has to survive, which is why the count after the collection is the
    // baseline plus 1.
    const scripthost::GCHandle kept = scripthost::Heap::NewHandle(scripthost::NewStringFromUtf8("kept"));
    const auto makeGarbage = [](int count)
    {
        // No handle holds these strings, so a collection can take them all.
        for (int i = 0; i < count; ++i)
            scripthost::NewStringFromUtf8("garbage");
    };
    // Runs one frame with a fresh trace and tells whether a collection happened in it.
    const auto collectedThisFrame = [&]
    {
        g_Trace.clear();
        clock.Advance(0.01);
        EXPECT_TRUE(PlayerLoop());
        return std::find(g_Trace.begin(), g_Trace.end(), "collect script garbage") != g_Trace.end();
    };

    // With the held string that makes 16001 new objects, below 16384, so this frame must not
    // collect.
    makeGarbage(16000);
    EXPECT_FALSE(collectedThisFrame());
    EXPECT_EQ(scripthost::Heap::GetLiveObjectCount(), baseline + 16001);
    // Growth counts from the last collection and not per frame: 16001 + 1000 = 17001 passes 16384,
    // although just 1000 objects are new since the previous frame.
    makeGarbage(1000);
    EXPECT_TRUE(collectedThisFrame());
    EXPECT_EQ(scripthost::Heap::GetLiveObjectCount(), baseline + 1);
    EXPECT_EQ(
        scripthost::StringToUtf8(static_cast<scripthost::ManagedString*>(scripthost::Heap::GetHandleTarget(kept))),
        "kept");
    // The next frame has nothing new to collect.
    EXPECT_FALSE(collectedThisFrame());
    // Ends the hold on the string, so it does not stay alive into later tests.
    scripthost::Heap::FreeHandle(kept);
}

TEST_F(PlayerLoopTest, KeyStatesAreClearedAtTheEndOfTheFrameInWhichATextFieldTookFocus)
{
    FillEveryHookAndDevice();
    // Static because the lambda below captures nothing. The value is assigned in a statement of
    // its own, as a static initializer runs once per process while the fixture makes a new input
    // manager for each test.
    static InputManager* s_Input = nullptr;
    s_Input = input;
    static bool s_Focus;
    s_Focus = false;
    // Plays a text field that takes focus while the GUI is painted, well after the frame's start.
    // It has to be set after FillEveryHookAndDevice, which would put the tracing repaint back in
    // its place.
    GetPlayerServices().repaintGUI = [] { s_Input->SetTextFieldInput(s_Focus); };
    const int key = 'a';
    WarmUp(0.01);
    input->SetKeyState(key, true);
    ASSERT_TRUE(PlayerLoop());
    // Without a change of focus a pressed key stays down across the end of the frame.
    EXPECT_TRUE(input->GetKey(key));

    // The flag is now false when the frame starts and true when it ends, and that change is what
    // clears the key states.
    s_Focus = true;
    ASSERT_TRUE(PlayerLoop());
    EXPECT_FALSE(input->GetKey(key));

    // Focus kept: the flag was already set when the frame started, so nothing is cleared.
    input->SetKeyState(key, true);
    ASSERT_TRUE(PlayerLoop());
    EXPECT_TRUE(input->GetKey(key));
}

TEST_F(PlayerLoopTest, ADeviceThatPresentsLatePresentsTheFirstFrameAtOnceAndLaterOnesAtTheNextFrameStart)
{
    FillEveryHookAndDevice();
    // There is no warm-up in this test, because the very first frame is the special case and
    // WarmUp would use it up.
    device.presentsAtEndOfFrame = false;
    ASSERT_TRUE(PlayerLoop());
    EXPECT_EQ(std::count(g_Trace.begin(), g_Trace.end(), "present"), 1);
    EXPECT_FALSE(IsFramePending());
    g_Trace.clear();
    ASSERT_TRUE(PlayerLoop());
    // Nothing was pending at the start; the statistics restart there, and this frame waits.
    EXPECT_EQ(std::count(g_Trace.begin(), g_Trace.end(), "present"), 0);
    // Calling front() on an empty vector is undefined, so an empty trace has to stop the test
    // here.
    ASSERT_FALSE(g_Trace.empty());
    EXPECT_EQ(g_Trace.front(), "begin frame stats");
    EXPECT_EQ(std::count(g_Trace.begin(), g_Trace.end(), "begin frame stats"), 1);
    EXPECT_TRUE(IsFramePending());
    g_Trace.clear();
    ASSERT_TRUE(PlayerLoop());
    // The next frame starts by presenting the one pending.
    ASSERT_GE(g_Trace.size(), 2u);
    EXPECT_EQ(g_Trace[0], "present");
    EXPECT_EQ(g_Trace[1], "begin frame stats");
    // One call presents the old frame and holds back the new one, so a frame is pending again
    // afterwards.
    EXPECT_TRUE(IsFramePending());
}

TEST_F(PlayerLoopTest, WithoutADeviceTheFrameRunsAndPresentsNothing)
{
    FillEveryHook();
    WarmUp(0.01);
    ASSERT_TRUE(PlayerLoop());
    // The camera service is called without a device too; what drops out is the presentation.
    EXPECT_EQ(std::count(g_Trace.begin(), g_Trace.end(), "onscreen cameras"), 1);
    EXPECT_EQ(std::count(g_Trace.begin(), g_Trace.end(), "present"), 0);
    EXPECT_FALSE(HasPresentedFrame());
}
} // namespace
