// The platform screen manager: surface size reports with orientation correction, resolution and orientation
// requests with their swap rules, the deferred apply, sleep time-out, the console line of the refused
// orientation setter, and the base's rules it builds on.

#include "Platform/Device/DeviceInfo.h"
#include "Platform/Device/SystemServices.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/WindowArea.h"
#include "Runtime/Input/DeviceInformation.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/Input/ScreenOrientation.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The console hook is a plain function and cannot carry a context, so the text it collects is kept
// here.
std::string s_Console;

int CaptureConsole(int, const char* format, va_list args)
{
    char line[512];
    // Cuts a line at 511 characters plus the terminator instead of writing past the buffer.
    vsnprintf(line, sizeof(line), format, args);
    s_Console += line;
    return 0;
}

int s_RotationRequests = 0;

// The screen state, the idle timer and the rotation hook are shared by the process, so they are
// put back both before and after each test.
class ScreenManagerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ResetScreenState();
        CreateScreenManager();
        SetIdleTimerDisabled(false);
        s_RotationRequests = 0;
        // Replaces the real rotation attempt with a counter, which lets a test check how often one
        // was asked for.
        SetAttemptRotationHook([] { ++s_RotationRequests; });
    }
    void TearDown() override
    {
        DestroyScreenManager();
        ResetScreenState();
        SetIdleTimerDisabled(false);
        SetAttemptRotationHook(nullptr);
    }
    ScreenManager& Screen() { return GetScreenManager(); }
};

TEST_F(ScreenManagerTest, SurfaceReportsCorrectTheOrientationToTheShape)
{
    struct Case
    {
        int width, height, orientation;
        int stored;
    };
    // A wide surface turns 1 into 3 and 2 into 4; a tall one turns 3 into 2 and 4 into 1. The two
    // directions are not inverses: 1 becomes 3 on a wide surface, but that 3 becomes 2 on a tall
    // one. Square surfaces and values outside 1 to 4 pass unchanged.
    const Case cases[] = {
        {1024, 768, 1, 3}, {1024, 768, 2, 4}, {768, 1024, 3, 2}, {768, 1024, 4, 1}, {768, 1024, 1, 1},
        {1024, 768, 3, 3}, {768, 768, 1, 1},  {768, 768, 4, 4},  {1024, 768, 0, 0}, {768, 1024, 7, 7},
    };
    for (const Case& c : cases)
    {
        ScreenSurfaceSizeChanged(c.width, c.height, c.orientation);
        EXPECT_EQ(Screen().GetScreenOrientation(), c.stored) << c.width << "x" << c.height << " " << c.orientation;
        EXPECT_EQ(GetScreenState().systemWidth, c.width);
        EXPECT_EQ(GetScreenState().systemHeight, c.height);
        EXPECT_EQ(Screen().GetWidth(), c.width);
        EXPECT_EQ(Screen().GetHeight(), c.height);
    }
}

TEST_F(ScreenManagerTest, ResolutionRequestsFollowTheRequestedOrientation)
{
    struct Case
    {
        const char* name;
        int requestedOrientation; // 0: none requested
        int currentOrientation;   // from a surface report
        int width, height;
        int storedWidth, storedHeight;
    };
    // Orientations 1 and 2 want the height as the longer side, 3 and 4 the width, and 5 takes the
    // rule of the current orientation. So 480x320 under 1 is stored as 320x480, while with no
    // requested orientation 320x480 stays as it is, even on a landscape surface.
    const Case cases[] = {
        {"portrait swaps a wide request", 1, 1, 480, 320, 320, 480},
        {"upside down swaps a wide request", 2, 1, 480, 320, 320, 480},
        {"landscape swaps a tall request", 3, 3, 320, 480, 480, 320},
        {"landscape keeps a wide request", 4, 3, 480, 320, 480, 320},
        {"auto rotation uses the current orientation", 5, 3, 320, 480, 480, 320},
        {"auto rotation in portrait", 5, 1, 480, 320, 320, 480},
        {"no orientation requested keeps it", 0, 3, 320, 480, 320, 480},
        {"square stays", 1, 1, 500, 500, 500, 500},
        {"non-positive is no request", 3, 3, -1, -1, -1, -1},
        {"zero width is stored as given", 1, 1, 0, 480, 0, 480},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResetScreenState();
        // The surface is given the shape that fits the orientation, 640x960 for 1 and 2 and
        // 960x640 for 3 and 4. Otherwise the report would correct the orientation and the row
        // would test another case.
        ScreenSurfaceSizeChanged(c.currentOrientation <= 2 ? 640 : 960, c.currentOrientation <= 2 ? 960 : 640,
                                 c.currentOrientation);
        if (c.requestedOrientation != 0)
            Screen().RequestOrientation(c.requestedOrientation);
        Screen().RequestResolution(c.width, c.height, 1, -1);
        EXPECT_EQ(GetScreenState().requestedWidth, c.storedWidth);
        EXPECT_EQ(GetScreenState().requestedHeight, c.storedHeight);
        // The base keeps the request as asked until the deferred apply, which has nothing to do here.
        EXPECT_EQ(Screen().GetRequestedWidth(), c.width);
        // The first call finds the request and clears it, so the second finds none. This holds for
        // the -1 by -1 row as well, since a full-screen argument of 1 counts as a request even
        // without a size.
        EXPECT_TRUE(Screen().ApplyPendingChanges());
        EXPECT_EQ(Screen().GetRequestedWidth(), -1);
        EXPECT_FALSE(Screen().ApplyPendingChanges());
    }
}

TEST_F(ScreenManagerTest, RequestedSizeTakesEffectAtTheNextSurfaceReport)
{
    Screen().RequestOrientation(1);
    Screen().RequestResolution(480, 320, 1, -1);
    EXPECT_EQ(GetScreenState().requestedWidth, 320);
    EXPECT_EQ(GetScreenState().requestedHeight, 480);
    // The surface has 640x960 pixels, but the active request wins and the screen becomes 320x480.
    ScreenSurfaceSizeChanged(640, 960, 1);
    EXPECT_EQ(Screen().GetWidth(), 320);
    EXPECT_EQ(Screen().GetHeight(), 480);
    ScreenResolution current = Screen().GetCurrentResolution();
    EXPECT_EQ(current.width, 320);
    EXPECT_EQ(current.height, 480);
    // The platform manager reports 60 although the request passed -1 as its rate; the base class
    // reports 0.
    EXPECT_EQ(current.refreshRate, 60);

    // The device turns: the request follows the surface's shape.
    ScreenSurfaceSizeChanged(960, 640, 3);
    EXPECT_EQ(Screen().GetWidth(), 480);
    EXPECT_EQ(Screen().GetHeight(), 320);

    // -1 by -1 clears the request: the next report gives the surface size.
    Screen().RequestResolution(-1, -1, 1, -1);
    EXPECT_EQ(Screen().GetWidth(), 480); // until the next report
    ScreenSurfaceSizeChanged(960, 640, 3);
    EXPECT_EQ(Screen().GetWidth(), 960);
    EXPECT_EQ(Screen().GetHeight(), 640);

    // Static because the receiver is a lambda without captures, which can only reach objects of
    // static duration.
    static int s_Window[4];
    SetWindowAreaReceiver(
        [](int x, int y, int width, int height)
        {
            s_Window[0] = x;
            s_Window[1] = y;
            s_Window[2] = width;
            s_Window[3] = height;
        });
    // Sets the size at once, without waiting for a surface report, and passes the same size on as
    // a window area placed at 0, 0.
    ScreenSetRenderingSize(100, 200);
    SetWindowAreaReceiver(nullptr);
    EXPECT_EQ(Screen().GetWidth(), 100);
    EXPECT_EQ(Screen().GetHeight(), 200);
    const int* window = s_Window;
    EXPECT_EQ(window[0], 0);
    EXPECT_EQ(window[1], 0);
    EXPECT_EQ(window[2], 100);
    EXPECT_EQ(window[3], 200);
}

TEST_F(ScreenManagerTest, OrientationRequestsSwapAnActiveRequest)
{
    struct Case
    {
        int orientation;
        int width, height;
    };
    // Starting from a stored 320x480 request each time.
    const Case cases[] = {{1, 320, 480}, {2, 320, 480}, {3, 480, 320}, {4, 480, 320}, {5, 320, 480}, {0, 320, 480}};
    for (const Case& c : cases)
    {
        // Each row starts afresh; otherwise the swap made by one row would be the starting size of
        // the next.
        ResetScreenState();
        Screen().RequestOrientation(1);
        Screen().RequestResolution(320, 480, 1, -1);
        Screen().RequestOrientation(c.orientation);
        EXPECT_EQ(GetScreenState().requestedOrientation, c.orientation);
        EXPECT_EQ(Screen().GetRequestedOrientation(), c.orientation);
        EXPECT_EQ(GetScreenState().requestedWidth, c.width) << c.orientation;
        EXPECT_EQ(GetScreenState().requestedHeight, c.height) << c.orientation;
    }
    // Without a request nothing is swapped.
    ResetScreenState();
    Screen().RequestOrientation(3);
    // The size stays at its "none" value of -1, so an orientation request alone does not create a
    // resolution request.
    EXPECT_EQ(GetScreenState().requestedWidth, -1);
}

TEST_F(ScreenManagerTest, SleepTimeoutDrivesTheIdleTimer)
{
    struct Case
    {
        int set;
        bool idleTimerDisabled;
        int read;
    };
    // Only -1 disables the idle timer. The other values enable it and are not remembered: 30 reads
    // back as 15. The repeated -1 at the end shows that the timer can be disabled again after it
    // was enabled.
    const Case cases[] = {{0, false, 15}, {-1, true, -1}, {30, false, 15}, {-2, false, 15}, {-1, true, -1}};
    EXPECT_EQ(Screen().GetSleepTimeout(), 15);
    for (const Case& c : cases)
    {
        Screen().SetSleepTimeout(c.set);
        EXPECT_EQ(IsIdleTimerDisabled(), c.idleTimerDisabled) << c.set;
        EXPECT_EQ(Screen().GetSleepTimeout(), c.read) << c.set;
    }
}

TEST_F(ScreenManagerTest, SetScreenOrientationOnlyPrints)
{
    ScreenSurfaceSizeChanged(640, 960, 1);
    // Cleared and hooked after the surface report, so that only the setter's own output is
    // compared.
    s_Console.clear();
    SetConsoleHook(CaptureConsole);
    Screen().SetScreenOrientation(3);
    SetConsoleHook(nullptr);
    EXPECT_EQ(s_Console, "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
    // Still the orientation from the surface report: the setter's argument 3 had no effect.
    EXPECT_EQ(Screen().GetScreenOrientation(), 1);
}

TEST_F(ScreenManagerTest, DensityAndAllowedOrientations)
{
    DeviceSettings settings;
    settings.hardwareModel = "iPad2,5";
    settings.screenScale = 2.0f;
    SetDeviceSettings(&settings);
    // Device facts are cached, so new settings count only after this reset. The same pair of calls
    // below stops the local settings, and values derived from them, from lasting beyond this test.
    ResetDeviceInformationCache();
    EXPECT_EQ(Screen().GetDPI(), 326.0f);
    SetDeviceSettings(nullptr);
    ResetDeviceInformationCache();

    EXPECT_EQ(Screen().GetAllowedOrientations(), 0);
    Screen().SetAllowedOrientation(kAutorotateToPortrait, true);
    Screen().SetAllowedOrientation(kAutorotateToLandscapeRight, true);
    // Each change of an allowed orientation asks for one rotation attempt, and switching one off
    // counts too, which makes the third below.
    EXPECT_EQ(s_RotationRequests, 2);
    // The orientations are bits: 1 for portrait plus 8 for landscape right gives 9, and taking
    // portrait away leaves 8.
    EXPECT_EQ(Screen().GetAllowedOrientations(), 9);
    Screen().SetAllowedOrientation(kAutorotateToPortrait, false);
    EXPECT_EQ(Screen().GetAllowedOrientations(), 8);
    EXPECT_EQ(s_RotationRequests, 3);
    // The shell asks with a mask of auto-rotation bits: true when any of them is enabled.
    const std::pair<int, bool> masks[] = {{0, false}, {1, false}, {2, false}, {4, false}, {8, true},
                                          {3, false}, {5, false}, {12, true}, {15, true}};
    for (const auto& [mask, enabled] : masks)
        EXPECT_EQ(ShellIsOrientationEnabled(mask), enabled) << mask;
}

// Uses the base class directly, whose starting values differ from the platform manager's: the
// sleep time-out reads -1 here and 15 there.
TEST(ScreenManagerBase, DeviceIndependentRules)
{
    ScreenManager base;
    EXPECT_EQ(base.GetScreenOrientation(), 1);
    EXPECT_EQ(base.GetSleepTimeout(), -1);
    EXPECT_EQ(base.GetDPI(), 0.0f);
    // Sizes are rounded to the nearest whole number and not cut off: 319.5 gives 320 and 479.4
    // gives 479.
    base.SetScreenSize(319.5f, 479.4f);
    EXPECT_EQ(base.GetWidth(), 320);
    EXPECT_EQ(base.GetHeight(), 479);
    EXPECT_EQ(base.GetCurrentResolution().refreshRate, 0);
    // In the base this setter does store the value, unlike the platform override, which only
    // prints.
    base.SetScreenOrientation(4);
    EXPECT_EQ(base.GetScreenOrientation(), 4);

    // A full-screen request without a size is applied against the current size only when it changes state.
    base.RequestResolution(-1, -1, 0, -1);
    EXPECT_TRUE(base.ApplyPendingChanges());
    EXPECT_FALSE(base.ApplyPendingChanges());
    base.RequestResolution(640, 480, 1, 60);
    EXPECT_TRUE(base.ApplyPendingChanges());
    EXPECT_EQ(base.GetRequestedWidth(), -1);
    EXPECT_EQ(base.GetRequestedHeight(), -1);
}

// Records what the base's rules call on the overridable operations.
class RecordingScreenManager : public ScreenManager
{
  public:
    bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) override
    {
        // Writes the whole call as one text, such as "1024x768 full 60", so a single comparison
        // covers all four arguments.
        applied.push_back(std::to_string(width) + "x" + std::to_string(height) + (fullScreen ? " full " : " window ") +
                          std::to_string(refreshRate));
        // ApplyPendingChanges is still expected to give true after this false, so its result says
        // that a request was found and not that the resolution was set.
        return false;
    }
    void SetShowCursor(bool show) override { calls.push_back(show ? "show" : "hide"); }
    void SetLockCursor(bool lock) override { calls.push_back(lock ? "lock" : "unlock"); }
    void RequestOrientation(int orientation) override
    {
        // The base must run too, because GetRequestedOrientation reads what it stores.
        ScreenManager::RequestOrientation(orientation);
        calls.push_back("request " + std::to_string(orientation));
    }
    std::vector<std::string> applied;
    std::vector<std::string> calls;
};

TEST(ScreenManagerBase, AResolutionRequestAppliesOnceAndRoundsTheScreenSize)
{
    RecordingScreenManager screen;
    screen.RequestResolution(1024, 768, 1, 60);
    EXPECT_TRUE(screen.ApplyPendingChanges());
    EXPECT_FALSE(screen.ApplyPendingChanges());
    EXPECT_EQ(screen.applied, std::vector<std::string>{"1024x768 full 60"});
    // Full screen off while it is off: nothing to apply, yet a request was found.
    screen.RequestResolution(-1, -1, 0, -1);
    EXPECT_TRUE(screen.ApplyPendingChanges());
    EXPECT_EQ(screen.applied.size(), 1u);
    screen.SetScreenSize(1023.5f, 767.4f);
    EXPECT_EQ(screen.GetWidth(), 1024);
    EXPECT_EQ(screen.GetHeight(), 767);
}

TEST(ScreenManagerBase, FocusCursorAndResolutionsOfTheBase)
{
    RecordingScreenManager screen;
    EXPECT_TRUE(screen.GetResolutions().empty());
    EXPECT_TRUE(screen.GetShowCursor());
    EXPECT_FALSE(screen.GetLockCursor());
    EXPECT_FALSE(screen.GetStereoscopic());
    EXPECT_FALSE(screen.GetIsFocused());
    screen.SetIsFocused(true);
    EXPECT_TRUE(screen.GetIsFocused());
    EXPECT_TRUE(screen.GetAllowCursorLock());
    // Locking is already allowed, so this call must add nothing to the record. Only the withdrawal
    // that follows does: it first shows the cursor and then unlocks it.
    screen.SetAllowCursorLock(true);
    screen.SetAllowCursorLock(false);
    EXPECT_FALSE(screen.GetAllowCursorLock());
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"show", "unlock"}));
}

TEST(ScreenManagerBase, TheOrientationAppliersFollowThePlayerSettings)
{
    struct Case
    {
        int setting;
        int requested; // -1: no request
    };
    // The settings are numbered differently from the orientations: 0 gives 1, 1 gives 2, but 2
    // gives 4 and 3 gives 3. For 4 and -1 no request is made at all, which differs from requesting
    // 0.
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 4}, Case{3, 3}, Case{4, -1}, Case{-1, -1}})
    {
        // A new recorder for each row, so the check for an empty record is not upset by earlier
        // requests.
        RecordingScreenManager screen;
        screen.ApplyDefaultOrientation(c.setting);
        if (c.requested == -1)
            EXPECT_TRUE(screen.calls.empty()) << c.setting;
        else
            EXPECT_EQ(screen.GetRequestedOrientation(), c.requested) << c.setting;
    }
    RecordingScreenManager screen;
    // The first flag stands for portrait and the third for landscape right, as the resulting mask
    // shows.
    screen.ApplyAllowedOrientations(true, false, true, false);
    EXPECT_EQ(screen.GetAllowedOrientations(), kAutorotateToPortrait | kAutorotateToLandscapeRight);
    screen.SetAllowedOrientation(kAutorotateToLandscapeLeft, true);
    // Switching one bit on and off again must leave the other bits as they were.
    screen.SetAllowedOrientation(kAutorotateToLandscapeLeft, false);
    EXPECT_EQ(screen.GetAllowedOrientations(), kAutorotateToPortrait | kAutorotateToLandscapeRight);
}
} // namespace
