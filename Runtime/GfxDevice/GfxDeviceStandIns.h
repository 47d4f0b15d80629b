#pragma once
// Seams through which the device base reaches services of other subsystems that are not built yet. Each is
// a small named stand-in with the operations the device needs; the owning subsystem replaces it (by
// installing its own implementation or by taking over the type) when it lands.
//
//   GfxShellStandIn         application shell: the GL context it made, physical memory, time since
//                           start-up, the native render-event callbacks
//   GfxJobSchedulerStandIn  job groups for the skinning jobs

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexChannels.h"

#include <cstdint>

// ---- Application shell -------------------------------------------------------------------------------------

using RenderEventCallback = void (*)(int eventId);

class GfxShellStandIn
{
  public:
    virtual ~GfxShellStandIn() = default;

    // The shell side of graphics start-up: creates the GL context and reports the drawable's size and the GL
    // level (2 or 3); false when no context could be made. The default has no context.
    virtual bool CreateGLContext(int& outWidth, int& outHeight, int& outGLLevel);
    // Physical memory in megabytes; 0 when it cannot be determined.
    virtual int GetPhysicalMemoryMB() { return 0; }
    // Seconds since start-up on the monotonic clock.
    virtual double GetTimeSinceStartup();
    // Hands the rendered frame to the platform view (the shell's ShellPresentFrame); the default shows
    // nothing.
    virtual void PresentFrame() {}

    // Native plug-ins in registration order; an entry may lack a render-event callback (null).
    void RegisterRenderEventCallback(RenderEventCallback callback) { m_RenderEventCallbacks.push_back(callback); }
    void ClearRenderEventCallbacks() { m_RenderEventCallbacks.clear(); }
    const core::vector<RenderEventCallback, kMemGfxDevice>& GetRenderEventCallbacks() const
    {
        return m_RenderEventCallbacks;
    }

  private:
    core::vector<RenderEventCallback, kMemGfxDevice> m_RenderEventCallbacks;
};

// The installed shell (a default one until the shell installs its own). Passing null restores the default.
GfxShellStandIn& GetGfxShellStandIn();
void SetGfxShellStandIn(GfxShellStandIn* shell);

// ---- Job scheduler -----------------------------------------------------------------------------------------

using GfxJobFunction = void (*)(void* userData);

// Job groups: with no worker threads every job runs at once on the caller, which is what the default does.
class GfxJobSchedulerStandIn
{
  public:
    virtual ~GfxJobSchedulerStandIn() = default;
    virtual int BeginJobGroup(int jobCount);
    virtual void SubmitJob(int group, GfxJobFunction function, void* userData);
    virtual void WaitForJobGroup(int group);

  private:
    int m_NextGroup = 0;
};

// The one scheduler (jobs run at once on the caller) until the engine's job system takes the skinning jobs.
GfxJobSchedulerStandIn& GetGfxJobSchedulerStandIn();
