#include "Runtime/Serialize/Player/PlayerLoop.h"

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Scene/BehaviourManager.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxFrameCycle.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/ShellEvents.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Runtime/Serialize/Player/BuildSettings.h"
#include "Runtime/Serialize/Player/PlayerServices.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>

namespace
{
bool g_InPlayerLoop = false;

// The script heap is only collected where the engine asks for it. After a level load is not enough: a game
// that plays one ride after another in one scene would keep every string and array its scripts ever made.
// The frame's end is a safe point (no invocation is running, no engine code holds a managed pointer in a
// local), so a collection runs there once the heap holds kScriptGrowthBeforeCollection more objects, or
// twice as many, as were left by the last collection, whichever is more: the cost of a full collection
// stays proportional to what it frees.
constexpr size_t kScriptGrowthBeforeCollection = 16384;
size_t g_ScriptObjectsAfterCollection = 0;
size_t g_ScriptCollectionsSeen = 0;

void CollectScriptGarbageOnceGrown(const PlayerServices& services)
{
    if (services.collectScriptGarbage == nullptr)
        return;
    const size_t collections = scripthost::Heap::GetCollectionCount();
    const size_t live = scripthost::Heap::GetLiveObjectCount();
    // Someone else collected (a level load, a script reload): what it left is the new baseline.
    if (collections != g_ScriptCollectionsSeen || live < g_ScriptObjectsAfterCollection)
    {
        g_ScriptCollectionsSeen = collections;
        g_ScriptObjectsAfterCollection = live;
        return;
    }
    if (live - g_ScriptObjectsAfterCollection < std::max(kScriptGrowthBeforeCollection, g_ScriptObjectsAfterCollection))
        return;
    services.collectScriptGarbage();
    g_ScriptCollectionsSeen = scripthost::Heap::GetCollectionCount();
    g_ScriptObjectsAfterCollection = scripthost::Heap::GetLiveObjectCount();
}
// The device's side of the frame; the loop and the device share it.
GfxFrameCycle g_FrameCycle;
FrameTimingStats g_Stats;

// Delayed-call passes.
constexpr uint32_t kDelayedFixedStep = 1;
constexpr uint32_t kDelayedAfterUpdate = 2;
constexpr uint32_t kDelayedStartup = 4;
constexpr uint32_t kDelayedEndOfFrame = 32;

// Frames of disuse after which pooled entries are released.
constexpr int kTemporaryRenderTextureMaxAge = 15;
constexpr int kTextGeneratorMaxAge = 5;

constexpr float kStandingStillTimeScale = 1e-6f;

int64_t Ticks()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Adds the ticks spent in its scope to one of the statistics.
class PhaseTimer
{
  public:
    explicit PhaseTimer(int64_t& counter) : m_Counter(counter), m_Start(Ticks()) {}
    ~PhaseTimer() { m_Counter += Ticks() - m_Start; }
    PhaseTimer(const PhaseTimer&) = delete;
    PhaseTimer& operator=(const PhaseTimer&) = delete;

  private:
    int64_t& m_Counter;
    int64_t m_Start;
};

void Call(ModuleHookTable::Hook hook)
{
    if (hook != nullptr)
        hook();
}

// The current device, or null: without one the frame runs as if the device were valid and presents nothing.
GfxDevice* CurrentDevice()
{
    return IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
}

bool IsDeviceValid()
{
    GfxDevice* device = CurrentDevice();
    return device == nullptr || device->IsValidState();
}

void DelayedCalls(uint32_t mask)
{
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
    {
        PhaseTimer timer(g_Stats.delayedCalls);
        manager->Update(mask);
    }
}

// The cameras, the canvas and the GUI inside the device's frame; a device lost while rendering skips them.
void RenderFrame()
{
    const PlayerServices& services = GetPlayerServices();
    GfxDevice* device = CurrentDevice();
    if (device != nullptr && !g_FrameCycle.BeginRendering(*device))
        return;
    Call(services.renderOffscreenCameras);
    Call(services.renderOnscreenCameras);
    Call(GetModuleHookTable().canvasRender);

    if (InputManager* input = GetInputManagerIfExists())
        input->SetTextFieldInput(false);
    Call(services.repaintGUI);
    if (services.isStereoActive != nullptr && services.isStereoActive())
    {
        if (services.setStereoEye != nullptr)
            services.setStereoEye(1);
        Call(services.repaintGUI);
        if (services.setStereoEye != nullptr)
            services.setStereoEye(0);
    }
}

void NetworkUpdate(int slot)
{
    if (Object* manager = GetManagerFromTable(slot))
        if (manager->IsDerivedFrom(GameManager::kClassID))
            static_cast<GameManager*>(manager)->NetworkUpdate();
}
} // namespace

bool PlayerLoop()
{
    // 1. The re-entrancy guard.
    if (g_InPlayerLoop)
    {
        ReportMessage("PlayerLoop called recursively!", 0, "", 0, kModeError);
        return true;
    }
    g_InPlayerLoop = true;

    const PlayerServices& services = GetPlayerServices();
    const ModuleHookTable& hooks = GetModuleHookTable();

    // 2. A lost device that cannot be restored skips the frame; a device that presents late presents the
    // frame still pending.
    GfxDevice* device = CurrentDevice();
    if (device != nullptr && !g_FrameCycle.BeginLoopFrame(*device))
    {
        g_InPlayerLoop = false;
        return false;
    }

    // 3-5.
    Call(services.proceduralTextureTick);
    InputManager* input = GetInputManagerIfExists();
    ScreenManager* screen = GetScreenManagerPtr();
    if (input != nullptr && screen != nullptr)
    {
        const float x = input->GetMousePositionX();
        const float y = input->GetMousePositionY();
        const bool inside = x >= 0.0f && x <= static_cast<float>(screen->GetWidth()) && y >= 0.0f &&
                            y <= static_cast<float>(screen->GetHeight());
        if (services.setMouseInsideScreen != nullptr)
            services.setMouseInsideScreen(inside);
    }

    // 6-12: time, downloads, background loads, renderer changes and pool trimming.
    TimeManager* time = GetTimeManagerIfExists();
    if (time != nullptr)
        time->UpdateFrameTime();
    Call(services.updateWebStreams);
    GetBackgroundLoadQueue().UpdateQueue();
    Call(services.applyPendingRendererChanges);
    if (services.releaseTemporaryRenderTextures != nullptr)
        services.releaseTemporaryRenderTextures(kTemporaryRenderTextureMaxAge);
    if (services.releaseTextGeneratorEntries != nullptr)
        services.releaseTextGeneratorEntries(kTextGeneratorMaxAge);
    Call(hooks.canvasFrameStart);

    // 13-16: input, the start-up pass, time standing still, the shell's events.
    input = GetInputManagerIfExists();
    if (input != nullptr)
        input->ProcessInput();
    DelayedCalls(kDelayedStartup);
    time = GetTimeManagerIfExists();
    if (time != nullptr && std::fabs(time->GetTimeScale()) < kStandingStillTimeScale)
        Call(hooks.physicsWhileTimeStandsStill);
    DispatchShellEvents();

    // 17. The fixed-step loop.
    const bool behaviours = AreBehaviourManagersCreated();
    int fixedSteps = 0;
    while (time != nullptr && time->AdvanceFixedStep())
    {
        if (fixedSteps == 0)
            Call(hooks.physicsBeforeFirstFixedStep);
        ++fixedSteps;
        Call(services.audioFixedUpdate);
        if (behaviours)
        {
            PhaseTimer timer(g_Stats.fixedBehaviourUpdate);
            GetFixedBehaviourManager().Update();
        }
        {
            PhaseTimer timer(g_Stats.animation);
            Call(hooks.animatorFixedUpdate);
            Call(hooks.legacyAnimationUpdate);
        }
        {
            PhaseTimer timer(g_Stats.fixedPhysics);
            Call(hooks.physicsFixedStep);
            Call(hooks.physics2DFixedStep);
        }
        Call(hooks.animatorAfterFixedPhysics);
        DelayedCalls(kDelayedFixedStep);
        time = GetTimeManagerIfExists();
    }
    g_Stats.fixedStepCount = fixedSteps;

    // 18-21.
    Call(hooks.physicsAfterFixedSteps);
    Call(hooks.physics2DAfterFixedSteps);
    input = GetInputManagerIfExists();
    const bool textFieldBefore = input != nullptr && input->GetTextFieldInput();
    Call(services.dispatchGUIInputEvents);
    const BuildSettings* build = GetBuildSettings();
    if (build != nullptr && build->usesOnMouseEvents && services.sendMouseEvents != nullptr)
        services.sendMouseEvents(services.guiMouseEventsFlag != nullptr && services.guiMouseEventsFlag(), 1);
    Call(hooks.navigationUpdate);

    // 22-25: Update, animation, network, particles, LateUpdate.
    if (AreBehaviourManagersCreated())
    {
        PhaseTimer timer(g_Stats.behaviourUpdate);
        GetBehaviourManager().Update();
    }
    DelayedCalls(kDelayedAfterUpdate);
    {
        PhaseTimer timer(g_Stats.animation);
        Call(hooks.animatorFrameUpdate);
        Call(hooks.legacyAnimationUpdate);
        Call(hooks.animatorLateFrameUpdate);
    }
    NetworkUpdate(kNetworkManagerSlot);
    NetworkUpdate(kMasterServerInterfaceSlot);
    Call(services.particleSystemsBeginUpdate);
    if (AreBehaviourManagersCreated())
    {
        PhaseTimer timer(g_Stats.behaviourUpdate);
        GetLateBehaviourManager().Update();
    }
    DelayedCalls(kDelayedAfterUpdate);

    // 26-31: audio, particles, physics frame, skinning, the update manager, canvas.
    Call(services.audioFrameUpdate);
    Call(services.particleEmittersUpdate);
    if (IsDeviceValid())
        Call(hooks.physicsFrameUpdate);
    Call(services.particleSystemsEndUpdate);
    Call(services.renderPreRenderStep);
    if (IsDeviceValid() && services.updateSkinnedMeshes != nullptr)
    {
        PhaseTimer timer(g_Stats.skinning);
        services.updateSkinnedMeshes();
    }
    Call(services.drainNativePluginMessages);
    if (AreBehaviourManagersCreated())
        GetUpdateManager().Update();
    if (IsDeviceValid())
        Call(services.videoTextureUpdate);
    Call(hooks.canvasUpdate);

    // 32. The render phase.
    {
        const int64_t start = Ticks();
        RenderFrame();
        DelayedCalls(kDelayedEndOfFrame);
        // Counted before presenting, which hands the record to the shell and zeroes it.
        g_Stats.rendering += Ticks() - start;
        device = CurrentDevice();
        if (device == nullptr || g_FrameCycle.EndLoopFrame(*device))
            g_Stats = FrameTimingStats();
    }

    // 33-35.
    Call(services.clearRendererFrameList);
    screen = GetScreenManagerPtr();
    if (screen != nullptr && screen->ApplyPendingChanges())
        g_FrameCycle.ForgetPresentedFrames();
    input = GetInputManagerIfExists();
    if (input != nullptr)
        input->InputEndFrame();
    Call(services.clearGUIEventQueue);
    Call(services.incrementFontFrame);
    Call(services.shaderFrameCleanup);
    if (input != nullptr && !textFieldBefore && input->GetTextFieldInput())
        input->ResetInputAxes();

    // 36-39.
    GetMemoryManager().FrameMaintenance(false);
    Call(services.deliverGameNetworkResult);
    device = CurrentDevice();
    if (device != nullptr)
        g_FrameCycle.FinishLoopFrame(*device);
    CollectScriptGarbageOnceGrown(services);
    g_InPlayerLoop = false;
    return true;
}

const FrameTimingStats& GetFrameTimingStats()
{
    return g_Stats;
}

bool IsInPlayerLoop()
{
    return g_InPlayerLoop;
}

bool IsFramePending()
{
    return g_FrameCycle.IsFramePending();
}

bool HasPresentedFrame()
{
    return g_FrameCycle.HasPresentedFirstFrame();
}

void ResetPlayerLoopState()
{
    g_InPlayerLoop = false;
    g_FrameCycle = GfxFrameCycle();
    g_Stats = FrameTimingStats();
}
