// The script display list over headless shell frames with the controller and the real engine in this
// process: the shell's screen handles reach ZorvaEngine.Display at start-up and again when a screen
// connects, and the scripts' handler runs in the frame after the change.

#include "Classes/Zorva/DisplayManager.h"
#include "Classes/Zorva/DisplayScreen.h"
#include "Classes/ZorvaAppController.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/ScriptInterface/DisplayAPI.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_Lines;
int g_DisplaysUpdated = 0;

// vsnprintf cuts a longer line to 1023 characters and the terminator, so the buffer cannot
// overflow.
int RecordConsole(int, const char* format, va_list args)
{
    char line[1024];
    std::vsnprintf(line, sizeof(line), format, args);
    g_Lines.emplace_back(line);
    return 0;
}

TEST(ShellDisplayListTest, TheShellsScreensReachTheScriptsAndAChangeRunsTheirHandlerOnce)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartShellProcess(bundle);
    g_Lines.clear();
    // Set before the run so that start-up output is recorded too; it is taken off again before the
    // lines are checked.
    SetConsoleHook(&RecordConsole);
    ZorvaAppController controller;
    DisplayScreen external;
    external.boundsWidth = 64.0f;
    external.boundsHeight = 48.0f;
    size_t startCount = 0;
    void* startMain = nullptr;
    // -1 differs from the expected 0, so a connection that was never tried cannot pass as a
    // handler that had not run yet.
    int updatedBeforeFrame = -1;
    size_t connectedCount = 0;
    void* connectedSecond = nullptr;
    int updatedAfterFrame = -1;
    int step = 0;
    RunHeadlessFrames(controller, "320x480", 12, "",
                      [&](long long)
                      {
                          // Turns before the application is ready do not count as steps, so step 0
                          // is the first turn at which the display list is looked at.
                          if (!GetShellFlags().appReady)
                              return;
                          if (step == 0)
                          {
                              startCount = static_cast<size_t>(ZorvaEngine::Display::get_displays()->GetLength());
                              startMain = ZorvaEngine::Display::get_main()->nativeDisplay;
                              ZorvaEngine::Display::add_onDisplaysUpdated(ZorvaEngine::DisplaysUpdatedDelegate::Create(
                                  [](scripthost::ManagedObject*) { ++g_DisplaysUpdated; }));
                              // Cleared between adding the handler and connecting the screen, so
                              // the count covers this change alone. The values read after the
                              // connection show the list already at 2 while the handler has not
                              // yet run.
                              g_DisplaysUpdated = 0;
                              ConnectDisplayScreen(&external);
                              updatedBeforeFrame = g_DisplaysUpdated;
                              connectedCount = static_cast<size_t>(ZorvaEngine::Display::get_displays()->GetLength());
                              // Entry 1 exists only once the list has a second screen; otherwise
                              // the pointer stays null and the later check fails without an
                              // out-of-range index.
                              if (connectedCount == 2)
                                  connectedSecond = (*ZorvaEngine::Display::get_displays())[1]->nativeDisplay;
                          }
                          else if (step == 1)
                          {
                              // Read before the disconnection, whose own update must not be
                              // counted. The screen is a local passed by address, so it is
                              // disconnected during the run, before it goes out of scope.
                              updatedAfterFrame = g_DisplaysUpdated;
                              DisconnectDisplayScreen(&external);
                          }
                          ++step;
                      });
    SetConsoleHook(nullptr);
    EXPECT_GE(step, 2);
    EXPECT_EQ(startCount, 1u);
    EXPECT_EQ(startMain, GetMainDisplayScreen());
    EXPECT_EQ(updatedBeforeFrame, 0) << "the handler runs from the frame";
    EXPECT_EQ(connectedCount, 2u);
    EXPECT_EQ(connectedSecond, &external);
    EXPECT_EQ(updatedAfterFrame, 1);
    EXPECT_FALSE(g_Lines.empty()) << "the console was recorded";
    for (const std::string& line : g_Lines)
        EXPECT_EQ(line.find("RecreateDisplayList"), std::string::npos) << line;
}
} // namespace
