#pragma once
// The engine's screen manager: screen size, requested resolution changes (applied later, between frames),
// sleep time-out, orientation and the auto-rotation orientations. The base keeps the requested and current
// values and the device-independent rules; the platform's subclass (ScreenManagerIPhone) answers from the
// shell. One current screen manager, created and destroyed with the engine.
//
// Orientation codes: 1 portrait, 2 portrait upside down, 3 landscape left, 4 landscape right, 5 auto rotation
// (only as a request). Auto-rotation mask bits: 1 portrait, 2 upside down, 4 landscape left, 8 landscape
// right.

#include "Runtime/Core/Containers/CoreContainers.h"

#include <cstdint>

enum ScreenOrientation
{
    kScreenOrientationUnknown = 0,
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kAutoRotation = 5,
};

enum OrientationMaskBit
{
    kAutorotateToPortrait = 1,
    kAutorotateToPortraitUpsideDown = 2,
    kAutorotateToLandscapeLeft = 4,
    kAutorotateToLandscapeRight = 8,
};

struct ScreenResolution
{
    int width = 0;
    int height = 0;
    int refreshRate = 0; // Hz; 0 when unknown
};

class ScreenManager
{
  public:
    ScreenManager() = default;
    virtual ~ScreenManager() = default;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // Records a resolution change (full screen: -1 none, 0 windowed, 1 full screen) for ApplyPendingChanges.
    virtual void RequestResolution(int width, int height, int fullScreen, int refreshRate);
    // Applies a recorded request through SetResolutionImmediate and clears it; true when something applied.
    bool ApplyPendingChanges();
    virtual bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate);
    // The full-screen resolutions the display offers (none here).
    virtual core::vector<ScreenResolution> GetResolutions() const { return {}; }
    virtual ScreenResolution GetCurrentResolution() const;

    // The hardware cursor: always shown and never locked on a touch screen.
    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool) {}
    virtual bool GetLockCursor() const { return false; }
    virtual void SetLockCursor(bool) {}

    // Seconds of inactivity before the device sleeps; -1 never sleeps.
    virtual int GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int timeout) {}

    virtual bool GetIsFocused() const { return m_IsFocused; }
    // Stores the focus, then shows the cursor as it stands.
    virtual void SetIsFocused(bool focused);

    virtual int GetWidth() const { return m_Width; }
    virtual int GetHeight() const { return m_Height; }
    virtual float GetDPI() const { return 0.0f; }
    virtual bool GetIsFullscreen() const { return m_IsFullscreen; }
    virtual bool GetStereoscopic() const { return false; }

    virtual void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    virtual int GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }
    // Each rounded by adding 0.5 and truncating.
    virtual void SetScreenSize(float width, float height);
    // Sets or clears an auto-rotation mask bit, then asks the device to re-evaluate its orientation.
    virtual void SetAllowedOrientation(int orientationBit, bool allowed);
    bool IsOrientationAllowed(int orientationBit) const { return (m_AllowedOrientations & orientationBit) != 0; }
    int GetAllowedOrientations() const { return m_AllowedOrientations; }
    int GetRequestedOrientation() const { return m_RequestedOrientation; }

    // Cleared while the engine is paused or quitting (which also unlocks the cursor).
    void SetAllowCursorLock(bool allow);
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    // The player settings' default orientation: 0 portrait, 1 upside down, 2 landscape right, 3 landscape
    // left; any other value (automatic rotation) requests nothing.
    void ApplyDefaultOrientation(int defaultOrientation);
    // The player settings' four auto-rotation switches, in the order portrait, upside down, landscape right,
    // landscape left.
    void ApplyAllowedOrientations(bool portrait, bool portraitUpsideDown, bool landscapeRight, bool landscapeLeft);

    // The texture a lower-resolution frame is drawn to the screen through, by instance ID (Runtime/Graphics
    // makes it on first use and keeps it here; GetLowerResBlitTexture there).
    int GetLowerResBlitTextureID() const { return m_LowerResBlitTexture; }
    void SetLowerResBlitTextureID(int instanceID) { m_LowerResBlitTexture = instanceID; }

    int GetRequestedWidth() const { return m_RequestedWidth; }
    int GetRequestedHeight() const { return m_RequestedHeight; }

    // Whether the input manager's mouse position lies inside the screen; the player loop says so every frame
    // and a pause says it is not.
    void SetMouseInsideScreen(bool inside) { m_MouseInsideScreen = inside; }
    bool IsMouseInsideScreen() const { return m_MouseInsideScreen; }
    // The cursor state: locked to the screen, shown. A pause releases the lock; the quit sequence also
    // shows the cursor again and drops a pending full-screen request.
    void SetCursorLocked(bool locked) { m_CursorLocked = locked; }
    bool IsCursorLocked() const { return m_CursorLocked; }
    void SetCursorVisible(bool visible) { m_CursorVisible = visible; }
    bool IsCursorVisible() const { return m_CursorVisible; }
    void ReleaseCursorState() { m_CursorLocked = false; }
    void ResetCursorAndFullScreen();

  protected:
    int m_RequestedWidth = -1;
    int m_RequestedHeight = -1;
    int m_RequestedFullscreen = -1;
    int m_RequestedRefreshRate = -1;
    bool m_AllowCursorLock = true;
    bool m_IsFocused = false;
    bool m_IsFullscreen = false;
    int m_Width = 0;
    int m_Height = 0;
    int m_AllowedOrientations = 0;
    int m_ScreenOrientation = kPortrait;
    int m_RequestedOrientation = kScreenOrientationUnknown;
    bool m_MouseInsideScreen = true;
    bool m_CursorLocked = false;
    bool m_CursorVisible = true;
    int m_LowerResBlitTexture = 0; // instance ID
};

// The current screen manager (null before CreateScreenManager and after DestroyScreenManager).
ScreenManager& GetScreenManager();
ScreenManager* GetScreenManagerPtr();
// Creates the platform's screen manager (a ScreenManagerIPhone) and makes it current.
void CreateScreenManager();
void DestroyScreenManager();
