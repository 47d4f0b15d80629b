/*
 * Answers the screen manager's questions from one static record, s_Screen, which both the shell's
 * reports and the engine's requests write to. A surface report corrects the orientation to the
 * surface's shape, turns the requested resolution to match, and then chooses the rendering size. A
 * requested resolution therefore reaches GetWidth and GetHeight with the next surface report, not
 * at the moment of the request.
 */
#include "Runtime/Input/ScreenManagerIPhone.h"

#include "Platform/Device/SystemServices.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/WindowArea.h"
#include "Runtime/Input/DeviceInformation.h"

#include <utility>

namespace
{
ScreenState s_Screen;

constexpr int kSleepTimeoutWhileIdleTimerActive = 15; // seconds
constexpr int kRefreshRate = 60;                      // Hz

bool IsPortrait(int orientation)
{
    return orientation == kPortrait || orientation == kPortraitUpsideDown;
}

bool IsLandscape(int orientation)
{
    return orientation == kLandscapeLeft || orientation == kLandscapeRight;
}

bool HasResolutionRequest()
{
    return s_Screen.requestedWidth > 0 && s_Screen.requestedHeight > 0;
}

// Whether a width by height request has the other long side than the orientation wants.
bool ShapeDisagrees(int orientation, int width, int height)
{
    // A square size agrees with every orientation, and codes that are neither portrait nor
    // landscape (0 and 5) never disagree.
    return (IsPortrait(orientation) && height < width) || (IsLandscape(orientation) && width < height);
}

void SwapRequestWhenShapeDisagrees(int orientation)
{
    if (HasResolutionRequest() && ShapeDisagrees(orientation, s_Screen.requestedWidth, s_Screen.requestedHeight))
        std::swap(s_Screen.requestedWidth, s_Screen.requestedHeight);
}
} // namespace

const ScreenState& GetScreenState()
{
    return s_Screen;
}

void ResetScreenState()
{
    s_Screen = ScreenState();
}

void ScreenSurfaceSizeChanged(int width, int height, int orientation)
{
    s_Screen.systemWidth = width;
    s_Screen.systemHeight = height;

    // The surface's shape wins over the reported orientation. Portrait with a 1136 by 640 surface
    // becomes landscape left; landscape left with 640 by 1136 becomes portrait upside down. Equal
    // sides change nothing.
    if (IsPortrait(orientation) && width > height)
        orientation = orientation == kPortrait ? kLandscapeLeft : kLandscapeRight;
    else if (IsLandscape(orientation) && height > width)
        orientation = orientation == kLandscapeLeft ? kPortraitUpsideDown : kPortrait;
    s_Screen.orientation = orientation;

    // Needs the corrected orientation and must precede the size choice below. With a 640 by 1136
    // portrait surface, a stored request of 1280 by 720 turns into 720 by 1280, which then becomes
    // the rendering size.
    SwapRequestWhenShapeDisagrees(orientation);
    s_Screen.width = s_Screen.requestedWidth > 0 ? s_Screen.requestedWidth : width;
    s_Screen.height = s_Screen.requestedHeight > 0 ? s_Screen.requestedHeight : height;
}

void ScreenSetRenderingSize(int width, int height)
{
    s_Screen.width = width;
    s_Screen.height = height;
    ReportWindowArea(0, 0, width, height);
}

void ScreenManagerIPhone::RequestResolution(int width, int height, int fullScreen, int refreshRate)
{
    // The base keeps the caller's unswapped numbers; ApplyPendingChanges later clears those, but
    // not the copy in s_Screen.
    ScreenManager::RequestResolution(width, height, fullScreen, refreshRate);
    // Auto rotation has no shape of its own, so the current content orientation decides.
    const int orientation =
        s_Screen.requestedOrientation == kAutoRotation ? s_Screen.orientation : s_Screen.requestedOrientation;
    if (width >= 1 && height >= 1 && ShapeDisagrees(orientation, width, height))
        std::swap(width, height);
    // Stored even when not positive, which drops an earlier request: the next surface report then
    // falls back to the surface size.
    s_Screen.requestedWidth = width;
    s_Screen.requestedHeight = height;
}

bool ScreenManagerIPhone::SetResolutionImmediate(int, int, bool, int)
{
    return true;
}

ScreenResolution ScreenManagerIPhone::GetCurrentResolution() const
{
    ScreenResolution resolution;
    resolution.width = s_Screen.width;
    resolution.height = s_Screen.height;
    resolution.refreshRate = kRefreshRate;
    return resolution;
}

int ScreenManagerIPhone::GetSleepTimeout() const
{
    // The seconds given to SetSleepTimeout are not kept, so setting 120 does not read back as 120.
    return IsIdleTimerDisabled() ? -1 : kSleepTimeoutWhileIdleTimerActive;
}

void ScreenManagerIPhone::SetSleepTimeout(int timeout)
{
    SetIdleTimerDisabled(timeout == -1);
}

int ScreenManagerIPhone::GetWidth() const
{
    return s_Screen.width;
}

int ScreenManagerIPhone::GetHeight() const
{
    return s_Screen.height;
}

float ScreenManagerIPhone::GetDPI() const
{
    return ShellScreenDPI();
}

void ScreenManagerIPhone::RequestOrientation(int orientation)
{
    ScreenManager::RequestOrientation(orientation);
    s_Screen.requestedOrientation = orientation;
    // Turns a resolution requested earlier, so the order of the two requests does not matter for a
    // fixed orientation. Requesting auto rotation leaves it as it is.
    SwapRequestWhenShapeDisagrees(orientation);
}

int ScreenManagerIPhone::GetScreenOrientation() const
{
    return s_Screen.orientation;
}

void ScreenManagerIPhone::SetScreenOrientation(int)
{
    PrintConsoleLine("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}
