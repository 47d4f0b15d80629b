/*
 * Implements the device-independent half of the screen manager and owns the one current instance,
 * held in s_ScreenManager. A resolution request is only recorded, with -1 meaning "nothing asked",
 * until ApplyPendingChanges hands it to the virtual SetResolutionImmediate. Orientation settings
 * are translated into the engine's own codes and mask bits, and each mask change is followed by a
 * request to the device to look at its orientation again.
 */
#include "Runtime/Input/ScreenManager.h"

#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/Input/ScreenOrientation.h"

#include <cassert>

namespace
{
ScreenManager* s_ScreenManager = nullptr;
} // namespace

void ScreenManager::RequestResolution(int width, int height, int fullScreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullScreen;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::ApplyPendingChanges()
{
    bool applied = false;
    if (m_RequestedWidth != -1 && m_RequestedHeight != -1)
    {
        SetResolutionImmediate(m_RequestedWidth, m_RequestedHeight, m_RequestedFullscreen == 1, m_RequestedRefreshRate);
        // Clearing the full-screen field here as well keeps the block below from applying the same
        // request twice. A request of (1280, 720, 1, 60) makes one call with (1280, 720, true, 60)
        // and leaves all four fields at -1.
        m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreen = m_RequestedRefreshRate = -1;
        applied = true;
    }
    // Still set only when the request lacked a size, such as (-1, -1, 1, 0): the mode changes and
    // the present size is kept. The result is true even when the mode already matched.
    if (m_RequestedFullscreen != -1)
    {
        const bool fullScreen = m_RequestedFullscreen == 1;
        if (fullScreen != GetIsFullscreen())
            SetResolutionImmediate(GetWidth(), GetHeight(), fullScreen, 0);
        m_RequestedFullscreen = -1;
        applied = true;
    }
    return applied;
}

void ScreenManager::ResetCursorAndFullScreen()
{
    m_CursorLocked = false;
    m_CursorVisible = true;
    // A full-screen switch still pending would apply after the quit; the device stays as it is.
    m_RequestedFullscreen = -1;
}

bool ScreenManager::SetResolutionImmediate(int, int, bool, int)
{
    return false;
}

ScreenResolution ScreenManager::GetCurrentResolution() const
{
    ScreenResolution resolution;
    resolution.width = GetWidth();
    resolution.height = GetHeight();
    resolution.refreshRate = 0;
    return resolution;
}

void ScreenManager::SetScreenSize(float width, float height)
{
    // The cast truncates toward zero, so adding 0.5 rounds to nearest for sizes that are not
    // negative: 374.6 becomes 375.1, then 375.
    m_Width = static_cast<int>(width + 0.5f);
    m_Height = static_cast<int>(height + 0.5f);
}

void ScreenManager::SetIsFocused(bool focused)
{
    m_IsFocused = focused;
    SetShowCursor(GetShowCursor());
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    if (!allow)
        SetLockCursor(false);
}

void ScreenManager::ApplyDefaultOrientation(int defaultOrientation)
{
    // The settings number the orientations differently from ScreenOrientation, so the value cannot
    // be passed straight on: 2 here is kLandscapeRight, which is 4.
    switch (defaultOrientation)
    {
    case 0:
        RequestOrientation(kPortrait);
        break;
    case 1:
        RequestOrientation(kPortraitUpsideDown);
        break;
    case 2:
        RequestOrientation(kLandscapeRight);
        break;
    case 3:
        RequestOrientation(kLandscapeLeft);
        break;
    default:
        break; // automatic rotation: the allowed orientations decide
    }
}

void ScreenManager::ApplyAllowedOrientations(bool portrait, bool portraitUpsideDown, bool landscapeRight,
                                             bool landscapeLeft)
{
    SetAllowedOrientation(kAutorotateToPortrait, portrait);
    SetAllowedOrientation(kAutorotateToPortraitUpsideDown, portraitUpsideDown);
    SetAllowedOrientation(kAutorotateToLandscapeRight, landscapeRight);
    SetAllowedOrientation(kAutorotateToLandscapeLeft, landscapeLeft);
}

void ScreenManager::SetAllowedOrientation(int orientationBit, bool allowed)
{
    if (allowed)
        m_AllowedOrientations |= orientationBit;
    else
        m_AllowedOrientations &= ~orientationBit;
    // Comes after the mask update, because the auto-rotation answers in ScreenOrientation.cpp read
    // this mask.
    ShellAttemptRotationToDeviceOrientation();
}

ScreenManager& GetScreenManager()
{
    // The assert vanishes in builds that define NDEBUG. Code that may run before creation or after
    // destruction has to use GetScreenManagerPtr and test for null.
    assert(s_ScreenManager != nullptr && "the screen manager is created at engine start");
    return *s_ScreenManager;
}

ScreenManager* GetScreenManagerPtr()
{
    return s_ScreenManager;
}

void CreateScreenManager()
{
    // A second call replaces the instance, so references obtained earlier from GetScreenManager
    // become invalid.
    delete s_ScreenManager;
    s_ScreenManager = new ScreenManagerIPhone();
}

void DestroyScreenManager()
{
    delete s_ScreenManager;
    s_ScreenManager = nullptr;
}
