#pragma once
// The platform's screen manager. The screen state it answers from (the surface size the shell last
// reported, the size the engine renders at, the requested rendering resolution and the orientations) is
// one record per process, owned here and kept across engine restarts.

#include "Runtime/Input/ScreenManager.h"

struct ScreenState
{
    int systemWidth = 0; // pixel size of the main view's surface, as last reported
    int systemHeight = 0;
    int width = 0; // what GetWidth and GetHeight answer
    int height = 0;
    int requestedWidth = -1; // requested rendering resolution; not positive means none
    int requestedHeight = -1;
    int orientation = 0;          // current content orientation, corrected to the surface's shape
    int requestedOrientation = 0; // last orientation requested (1 to 5)
};

const ScreenState& GetScreenState();
// Back to the initial state (tests; the engine never resets it).
void ResetScreenState();

// The shell reports a new surface size (pixels) and the interface orientation it was laid out for.
void ScreenSurfaceSizeChanged(int width, int height, int orientation);
// The shell renders at this size from now on; the render manager's window rectangle becomes (0, 0, width,
// height).
void ScreenSetRenderingSize(int width, int height);

class ScreenManagerIPhone : public ScreenManager
{
  public:
    void RequestResolution(int width, int height, int fullScreen, int refreshRate) override;
    // The shell resizes its surfaces itself; nothing to do here, and the request is done with.
    bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) override;
    ScreenResolution GetCurrentResolution() const override;
    // 15 while the idle timer is active, -1 while it is disabled.
    int GetSleepTimeout() const override;
    // -1 disables the idle timer (never sleep); any other value enables it.
    void SetSleepTimeout(int timeout) override;
    int GetWidth() const override;
    int GetHeight() const override;
    float GetDPI() const override;
    void RequestOrientation(int orientation) override;
    int GetScreenOrientation() const override;
    // The orientation follows the device and the requests; this only says so on the console.
    void SetScreenOrientation(int orientation) override;
};
