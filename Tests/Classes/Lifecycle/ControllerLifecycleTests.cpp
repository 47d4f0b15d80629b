// The application controller over the headless layer and the real engine in this process: resign pauses the
// engine, runs one last presented frame and saves the preferences; becoming active resumes and saves again;
// the frame of showGameUI is not presented; a script's quit request ends the process with status 0 from
// inside the frame.

#include "Classes/EngineEntrySurface.h"
#include "Classes/ShellRegistration.h"
#include "Classes/StandIns/ClearFrameGfxDevice.h"
#include "Classes/ZorvaAppController.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/Shell/ShellBackend.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/PlayerPrefs.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Tests/Classes/ShellTestBundle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class RecordingController : public ZorvaAppController
{
  public:
    void WillResignActive(shell::Application& application) override
    {
        const long long presentedBefore = mainDisplay().presentedFrames;
        PlayerPrefs::SetInt("ResignCount", ++resignCount);
        ZorvaAppController::WillResignActive(application);
        pauseAfterResign = GetEnginePause();
        lastFramePresented = mainDisplay().presentedFrames == presentedBefore + 1;
        preferencesAfterResign = ReadFile(preferencesPath);
    }
    void DidBecomeActive(shell::Application& application) override
    {
        const bool resuming = GetShellFlags().appReady;
        if (resuming)
            PlayerPrefs::SetInt("ResumeCount", 1);
        ZorvaAppController::DidBecomeActive(application);
        if (resuming)
        {
            pauseAfterResume = GetEnginePause();
            preferencesAfterResume = ReadFile(preferencesPath);
        }
    }
    void WillTerminate(shell::Application& application) override
    {
        devicePresents = static_cast<ClearFrameGfxDevice&>(GetGfxDevice()).GetFramesPresented();
        controllerPresents = mainDisplay().presentedFrames;
        apiLevel = mainDisplay().context != nullptr ? mainDisplay().context->GetAPILevel() : 0;
        ZorvaAppController::WillTerminate(application);
    }

    std::string preferencesPath;
    int resignCount = 0;
    int pauseAfterResign = -1;
    int pauseAfterResume = -1;
    bool lastFramePresented = false;
    std::string preferencesAfterResign;
    std::string preferencesAfterResume;
    int devicePresents = 0;
    long long controllerPresents = 0;
    int apiLevel = 0;
};

void StartShell(const ShellTestBundle& bundle)
{
    setenv("ZORVA_BUNDLE_PATH", bundle.bundle.c_str(), 1);
    setenv("ZORVA_HOME", bundle.home.c_str(), 1);
    char name[] = "Tumblecrest";
    char* argv[] = {name, nullptr};
    ShellParseCommandLine(1, argv);
    ShellRegisterModules();
    InstallClearFrameGfxDeviceFactories();
}

TEST(ControllerLifecycleTest, ResignPausesPresentsALastFrameAndSavesPreferencesResumeRunsAgain)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartShell(bundle);
    // Before launch: the modules and the plugin entry points are registered, the internal calls not yet (they
    // come with the script host's start inside the launch).
    EXPECT_NE(scripthost::LookupInternalCall("_GetAppVersion"), nullptr);
    EXPECT_EQ(scripthost::LookupInternalCall("ZorvaEngine.Camera::get_depth"), nullptr);
    RecordingController controller;
    controller.preferencesPath = bundle.home + "/Library/Preferences/Tumblecrest.userdefaults";
    const shell::ShellSettings settings =
        shell::ParseShellSettings("headless", "320x240", "8", nullptr, "1", "3:resign;5:active", nullptr);
    {
        shell::Application application(shell::CreateHeadlessBackend(), settings);
        EXPECT_EQ(application.Run(controller), 0);
    }
    EXPECT_TRUE(IsInternalCallStandIn("ZorvaEngine.Camera::get_depth"));
    EXPECT_EQ(controller.resignCount, 1);
    EXPECT_EQ(controller.pauseAfterResign, kEnginePaused);
    EXPECT_TRUE(controller.lastFramePresented);
    EXPECT_NE(controller.preferencesAfterResign.find("ResignCount"), std::string::npos);
    EXPECT_EQ(controller.pauseAfterResume, kEngineRunning);
    EXPECT_NE(controller.preferencesAfterResume.find("ResumeCount"), std::string::npos);
    // The surfaceless context offers level 3, but the default player settings allow level 2 only.
    EXPECT_EQ(controller.apiLevel, 2);
    // Only showGameUI's first frame went unpresented; ticks while resigned ran no frame at all.
    EXPECT_EQ(controller.devicePresents - controller.controllerPresents, 1);
    EXPECT_GE(controller.controllerPresents, 4);
}

TEST(ControllerLifecycleTest, AScriptQuitRequestEndsTheProcessWithStatusZeroFromTheFrame)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    EXPECT_EXIT(
        {
            StartShell(bundle);
            ZorvaAppController controller;
            const shell::ShellSettings settings =
                shell::ParseShellSettings("headless", "320x240", "50", nullptr, "1", nullptr, nullptr);
            shell::Application application(shell::CreateHeadlessBackend(), settings);
            // Runs on the turn after activation, after the start: the next frame sees the request.
            application.GetRunLoop().PerformAfterDelay(
                0.0, [&]
                { application.GetRunLoop().PerformAfterDelay(0.0, [] { GetInputManager().SetShouldQuit(true); }); });
            application.Run(controller);
            _exit(7); // the run must not come back
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace
