#pragma once
// GfxShell: what the graphics device asks of the application shell: the GL context the shell made, the
// machine's physical memory, the time since start-up, the presentation of a rendered frame and the native
// render-event callbacks. The shell installs its implementation at start-up (Classes/ShellWiring.cpp).

#include "Runtime/Core/Containers/CoreContainers.h"

using RenderEventCallback = void (*)(int eventId);

class GfxShell
{
  public:
    virtual ~GfxShell() = default;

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

// The installed shell; a default one (no context, no memory figure, no present) until the application shell
// installs its own at start-up. Passing null restores the default.
GfxShell& GetGfxShell();
void SetGfxShell(GfxShell* shell);
