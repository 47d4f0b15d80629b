// The headless back end's scripted touches through the main view into the touch table, frame by frame, as
// the application runs them: the display connection puts the ZorvaView into the main window, the back end
// delivers the script's touches to it, and every display-link tick advances the touch phases first.

#include "Classes/Zorva/DisplayConnection.h"
#include "Classes/Zorva/DisplayManager.h"
#include "Classes/Zorva/DisplayScreen.h"
#include "Classes/Zorva/DisplayShellServices.h"
#include "Classes/Zorva/ZorvaView.h"
#include "Platform/Shell/DisplayLink.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellBackend.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/Input/TouchInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Runs a scripted headless application for six ticks and compares a text trace of the touch table
// with the expected frames. Run calls back into the delegate, which builds the display and touch
// state at launch, starts the display link on activation and takes everything down at termination.
// Each tick appends one line to the trace, and the sixth asks the application to stop. The
// delegate's callbacks reach the application through a file-level pointer, so it has to be set
// before Run and cleared only afterwards.
shell::Application* s_Application = nullptr;

class TouchRecordingDelegate final : public shell::ApplicationDelegate
{
  public:
    bool DidFinishLaunching(shell::Application& application) override
    {
        shell::Window& window = application.GetMainWindow();
        SetMainDisplayScreen(static_cast<float>(window.GetWidth()), static_cast<float>(window.GetHeight()), 1.0f);
        DisplayShellServices& services = GetDisplayShellServices();
        // Looks the application up when called, so this function must not outlive the run; the
        // test puts the default services back afterwards.
        services.mainWindow = [] { return &s_Application->GetMainWindow(); };
        services.initZorvaView = []() -> std::shared_ptr<shell::View> { return ZorvaView::InitFromMainScreen(); };
        DisplayManager::Initialize();
        DisplayManager::Instance().mainDisplay()->createView(true);
        CreateScreenManager();
        ResetScreenState();
        ScreenSetRenderingSize(window.GetWidth(), window.GetHeight());
        ResetTouches();
        return true;
    }
    void DidBecomeActive(shell::Application& application) override
    {
        // A second activation keeps the existing link; replacing it would start another one in the
        // middle of the count.
        if (link != nullptr)
            return;
        link = std::make_unique<shell::DisplayLink>([this] { Tick(); });
        link->AddToRunLoop(application.GetRunLoop());
    }
    void WillTerminate(shell::Application&) override
    {
        // The link goes first because its callback holds this delegate and reads the touch table
        // that is reset below.
        link.reset();
        DisplayManager::Destroy();
        DestroyScreenManager();
        ResetTouches();
    }

    void Tick()
    {
        UpdateTouchPhases();
        std::string line = "tick " + std::to_string(++ticks) + ":";
        // Indexed by the numeric value of the phase, so the order of the names must match the
        // enumeration.
        static const char* const kPhases[] = {"began", "moved", "stationary", "ended", "cancelled"};
        for (int i = 0; i < GetTouchCount(); ++i)
        {
            Touch touch;
            GetTouch(i, touch);
            // Prints the finger id, not the index: in tick 5 finger 1 is the only entry left, at
            // index 0, and still shows as 1. Rounding keeps float noise out of the comparison.
            line += " " + std::to_string(touch.fingerId) + " " + kPhases[touch.phase] + " at " +
                    std::to_string(std::lround(touch.position[0])) + "," +
                    std::to_string(std::lround(touch.position[1])) + " moved " +
                    std::to_string(std::lround(touch.deltaPosition[0])) + "," +
                    std::to_string(std::lround(touch.deltaPosition[1]));
        }
        trace.push_back(line);
        if (ticks == 6)
            s_Application->Terminate();
    }

    std::unique_ptr<shell::DisplayLink> link;
    int ticks = 0;
    std::vector<std::string> trace;
};
} // namespace

TEST(HeadlessTouchTest, ScriptedTouchesReachTheTouchTableFrameByFrame)
{
    ResetDisplayScreens();
    GetDisplayShellServices() = MakeDefaultDisplayShellServices();
    // Window 160 x 120 pixels at scale 1; the second finger is the mouse (button 0). The delegate ends the run
    // after six ticks (the 30 seconds only guard against a run that never ticks).
    const shell::ShellSettings settings = shell::ParseShellSettings(
        "headless", "160x120", "6", "30", "1",
        "0:touch-began 1 40 30;1:touch-moved 1 60 30;1:touch-moved 1 80 60;2:pointer-down 10 110 0;"
        "3:touch-ended 1 80 60;3:pointer-move 20 100;4:pointer-up 20 100 0",
        nullptr);
    shell::Application application(shell::CreateHeadlessBackend(), settings);
    s_Application = &application;
    TouchRecordingDelegate delegate;
    EXPECT_EQ(application.Run(delegate), 0);
    s_Application = nullptr;
    GetDisplayShellServices() = MakeDefaultDisplayShellServices();
    ResetDisplayScreens();

    // Script steps count from 0 and ticks from 1, so step 0 shows in tick 1. Script y runs down
    // and table y runs up: 30 in a window 120 high becomes 90. Both moves of step 1 merge into one
    // entry, from 40,90 to 80,60, hence 40,-30. An ended touch stays for one tick and is gone in
    // the next.
    const std::vector<std::string> expected = {
        "tick 1: 0 began at 40,90 moved 0,0",
        "tick 2: 0 moved at 80,60 moved 40,-30",
        "tick 3: 0 stationary at 80,60 moved 0,0 1 began at 10,10 moved 0,0",
        "tick 4: 0 ended at 80,60 moved 0,0 1 moved at 20,20 moved 10,10",
        "tick 5: 1 ended at 20,20 moved 0,0",
        "tick 6:",
    };
    EXPECT_EQ(delegate.trace, expected);
}
