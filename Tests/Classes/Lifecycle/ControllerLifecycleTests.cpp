// The application controller over the headless layer and the real engine in this process: resign pauses the
// engine, runs one last presented frame and saves the preferences; becoming active resumes and saves again;
// the frame of showGameUI is not presented; a script's quit request ends the process with status 0 from
// inside the frame; the main display's presented frame is the cleared one at the window's size, and its
// surface is rebuilt only when a compared setting changes.

#include "Classes/EngineEntrySurface.h"
#include "Classes/ShellRegistration.h"
#include "Classes/Zorva/DisplayConnection.h"
#include "Classes/Zorva/DisplayShellServices.h"
#include "Classes/Zorva/GLES/GLESContext.h"
#include "Classes/Zorva/GLES/GLLayer.h"
#include "Classes/ZorvaAppController.h"
#include "Platform/GLES/GLDispatch.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/Shell/ShellBackend.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxShell.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/PlatformPaths.h"
#include "Runtime/Input/PlayerPrefs.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/ScriptInterface/RuntimeSupportClasses.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerSettings.h"
#include "Runtime/Serialize/Player/Screenshot.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Classes/ShellTestBundle.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Frames the main display has presented (through its layer into the window).
long long PresentedFrames(const ZorvaAppController& controller)
{
    const DisplayConnection* main = controller.mainDisplay();
    return main != nullptr && main->surface().layer != nullptr ? main->surface().layer->GetPresentCount() : 0;
}

// Counts the frames the device hands to the shell, whichever device the GL level gave, and forwards
// everything to the shell the wiring installed.
class CountingGfxShell final : public GfxShell
{
  public:
    GfxShell* inner = nullptr;
    int presents = 0;

    bool CreateGLContext(int& outWidth, int& outHeight, int& outGLLevel) override
    {
        return inner->CreateGLContext(outWidth, outHeight, outGLLevel);
    }
    int GetPhysicalMemoryMB() override { return inner->GetPhysicalMemoryMB(); }
    double GetTimeSinceStartup() override { return inner->GetTimeSinceStartup(); }
    void PresentFrame() override
    {
        ++presents;
        inner->PresentFrame();
    }
};

class RecordingController : public ZorvaAppController
{
  public:
    bool DidFinishLaunching(shell::Application& application) override
    {
        const bool launched = ZorvaAppController::DidFinishLaunching(application);
        m_CountingShell.inner = &GetGfxShell();
        SetGfxShell(&m_CountingShell);
        return launched;
    }
    ~RecordingController() override { SetGfxShell(m_CountingShell.inner); }
    void WillResignActive(shell::Application& application) override
    {
        const long long presentedBefore = PresentedFrames(*this);
        PlayerPrefs::SetInt("ResignCount", ++resignCount);
        ZorvaAppController::WillResignActive(application);
        pauseAfterResign = GetEnginePause();
        lastFramePresented = PresentedFrames(*this) == presentedBefore + 1;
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
        allowedAtStart = GetScreenManager().GetAllowedOrientations();
        requestedAtStart = GetScreenState().requestedOrientation;
        TryOrientationSettings();
        videoMemoryMB = GetGraphicsCaps().videoMemoryMB;
        devicePresents = m_CountingShell.presents;
        controllerPresents = PresentedFrames(*this);
        apiLevel = mainDisplay()->surface().context != nullptr ? mainDisplay()->surface().context->GetApiLevel() : 0;
        ZorvaAppController::WillTerminate(application);
    }

    // The start-up's orientation step over the loaded player settings, for each default orientation and a
    // set of the four auto-rotation switches: the requested orientation (0 when nothing was requested) and the
    // screen manager's mask. The settings are put back afterwards.
    void TryOrientationSettings()
    {
        PlayerSettings& settings = *GetPlayerSettings();
        const int keptDefault = settings.defaultScreenOrientation;
        const bool kept[] = {settings.allowedAutorotateToPortrait, settings.allowedAutorotateToPortraitUpsideDown,
                             settings.allowedAutorotateToLandscapeRight, settings.allowedAutorotateToLandscapeLeft};
        for (int value = -1; value <= 5; ++value)
        {
            settings.defaultScreenOrientation = value;
            settings.allowedAutorotateToPortrait = value == 0 || value == 4;
            settings.allowedAutorotateToPortraitUpsideDown = value == 1 || value == 4;
            settings.allowedAutorotateToLandscapeRight = value == 2 || value == 4;
            settings.allowedAutorotateToLandscapeLeft = value == 3 || value == 4;
            GetScreenManager().RequestOrientation(0);
            ShellApplyOrientationSettings(settings);
            orientationTrials.push_back(
                {GetScreenState().requestedOrientation, GetScreenManager().GetAllowedOrientations()});
        }
        settings.defaultScreenOrientation = keptDefault;
        settings.allowedAutorotateToPortrait = kept[0];
        settings.allowedAutorotateToPortraitUpsideDown = kept[1];
        settings.allowedAutorotateToLandscapeRight = kept[2];
        settings.allowedAutorotateToLandscapeLeft = kept[3];
        ShellApplyOrientationSettings(settings);
    }

    std::string preferencesPath;
    int allowedAtStart = -1;
    int requestedAtStart = -1;
    std::vector<std::pair<int, int>> orientationTrials;
    int resignCount = 0;
    int pauseAfterResign = -1;
    int pauseAfterResume = -1;
    bool lastFramePresented = false;
    std::string preferencesAfterResign;
    std::string preferencesAfterResume;
    int devicePresents = 0;
    long long controllerPresents = 0;
    int apiLevel = 0;
    float videoMemoryMB = 0.0f;

  private:
    CountingGfxShell m_CountingShell;
};

TEST(ControllerLifecycleTest, ResignPausesPresentsALastFrameAndSavesPreferencesResumeRunsAgain)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartShellProcess(bundle);
    // Before launch: the modules and the plugin entry points are registered, the internal calls not yet (they
    // come with the script host's start inside the launch).
    EXPECT_NE(scripthost::LookupInternalCall("_GetAppVersion"), nullptr);
    size_t callCount = 0;
    const char* const* calls = GetInternalCallTable(&callCount);
    ASSERT_GT(callCount, 0u);
    size_t registeredBeforeLaunch = 0;
    for (size_t i = 0; i < callCount; ++i)
        registeredBeforeLaunch += scripthost::LookupInternalCall(calls[i]) != nullptr ? 1 : 0;
    EXPECT_EQ(registeredBeforeLaunch, 0u);
    RecordingController controller;
    controller.preferencesPath = bundle.home + "/Library/Preferences/Tumblecrest.userdefaults";
    const shell::ShellSettings settings =
        shell::ParseShellSettings("headless", "320x240", "8", nullptr, "1", "3:resign;5:active", nullptr);
    {
        shell::Application application(shell::CreateHeadlessBackend(), settings);
        EXPECT_EQ(application.Run(controller), 0);
    }
    // After launch every call of the table is served, by its native or by the stand-in.
    size_t unserved = 0;
    for (size_t i = 0; i < callCount; ++i)
        unserved += scripthost::LookupInternalCall(calls[i]) == nullptr ? 1 : 0;
    EXPECT_EQ(unserved, 0u);
    EXPECT_EQ(controller.resignCount, 1);
    EXPECT_EQ(controller.pauseAfterResign, kEnginePaused);
    EXPECT_TRUE(controller.lastFramePresented);
    EXPECT_NE(controller.preferencesAfterResign.find("ResignCount"), std::string::npos);
    EXPECT_EQ(controller.pauseAfterResume, kEngineRunning);
    EXPECT_NE(controller.preferencesAfterResume.find("ResumeCount"), std::string::npos);
    // The surfaceless context offers level 3 and the game's player settings target it.
    EXPECT_EQ(controller.apiLevel, 3);
    // The device sized its video memory from the machine's physical memory, which the shell reports.
    EXPECT_GT(controller.videoMemoryMB, 0.0f);
    // Only showGameUI's first frame went unpresented; ticks while resigned ran no frame at all.
    EXPECT_EQ(controller.devicePresents - controller.controllerPresents, 1);
    EXPECT_GE(controller.controllerPresents, 4);
    // The built player settings: auto rotation between the two landscape orientations (mask 4 | 8).
    EXPECT_EQ(controller.requestedAtStart, 5);
    EXPECT_EQ(controller.allowedAtStart, 12);
    // Default orientations 0 portrait, 1 upside down, 2 landscape right, 3 landscape left, 4 auto rotation;
    // others request nothing. Switches: portrait bit 1, upside down 2, landscape right 8, landscape left 4.
    EXPECT_EQ(controller.orientationTrials,
              (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {4, 8}, {3, 4}, {5, 15}, {0, 0}}));
}

// The process's start and a headless run of the controller, with the action on the main thread on the turn
// after activation (after the start). The run must end the process from inside: it never comes back here.
[[noreturn]] void RunAndActAfterTheStart(const ShellTestBundle& bundle, void (*action)())
{
    StartShellProcess(bundle);
    ZorvaAppController controller;
    const shell::ShellSettings settings =
        shell::ParseShellSettings("headless", "320x240", "50", nullptr, "1", nullptr, nullptr);
    shell::Application application(shell::CreateHeadlessBackend(), settings);
    application.GetRunLoop().PerformAfterDelay(
        0.0, [&] { application.GetRunLoop().PerformAfterDelay(0.0, [action] { action(); }); });
    application.Run(controller);
    _exit(7);
}

TEST(ControllerLifecycleTest, AScriptQuitRequestEndsTheProcessWithStatusZeroFromTheFrame)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    // The next frame sees the request.
    EXPECT_EXIT(RunAndActAfterTheStart(bundle, [] { GetInputManager().SetShouldQuit(true); }),
                ::testing::ExitedWithCode(0), "");
}

TEST(ControllerLifecycleTest, AnUnhandledScriptExceptionOnTheMainThreadEndsTheProcessThroughTheAbortPath)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    EXPECT_EXIT(
        {
            // The console lines go to the error output, which the death test reads.
            dup2(2, 1);
            // The handler the engine registers with the host gets an exception that no script caught.
            RunAndActAfterTheStart(
                bundle,
                []
                {
                    ZorvaEngine::UnhandledExceptionHandler::HandleUnhandledException(
                        nullptr,
                        scripthost::NewException(&scripthost::ClassOf<scripthost::Exception>(), "nobody caught this"));
                });
        },
        ::testing::KilledBySignal(SIGABRT), "Unhandled Exception: System.Exception: nobody caught this");
}
} // namespace

namespace
{
int g_SurfaceRecreations = 0;
std::vector<std::string> g_GLErrorLines;

int RecordGLErrors(int, const char* format, va_list args)
{
    if (std::strncmp(format, "OpenGLES error", 14) == 0)
    {
        char line[256];
        std::vsnprintf(line, sizeof(line), format, args);
        g_GLErrorLines.emplace_back(line);
    }
    return 0;
}

// Pixels of the framebuffer bound now that still show the red paint (or were never read), out of width x
// height: the frame the cameras cleared covers every one.
int StillRedPixels(int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0x5A);
    GetGL().glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int count = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        const bool red = pixels[i] == 255 && pixels[i + 1] == 0 && pixels[i + 2] == 0;
        const bool unread = pixels[i] == 0x5A && pixels[i + 1] == 0x5A && pixels[i + 2] == 0x5A;
        count += red || unread ? 1 : 0;
    }
    return count;
}

// Paints the main surface's system framebuffer and the window's own red, so that a frame shown afterwards
// must have covered both the framebuffer it was drawn into and the window.
void PaintFramebuffersRed(const ZorvaRenderingSurface& surface)
{
    const GLDispatchTable& gl = GetGL();
    for (const uint32_t framebuffer : {surface.systemFB, 0u})
    {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
    }
}

struct PresentCheck
{
    long long presentsBefore = 0;
    long long presentsAfter = 0;
    uint32_t systemW = 0;
    uint32_t systemH = 0;
    uint32_t targetFB = 0;
    bool drawnIntoWindow = false; // the frame went straight into the window's framebuffer
    int stillRedSystem = -1;      // of the framebuffer the frame reached first: the system's, or the window's
    int stillRedWindow = -1;
    int recreations = 0;
    int renderer = 0; // of the device that drew the frame
};

// Runs the checks one turn after the start: by then the display link exists and one frame was presented.
class PresentCheckingController : public ZorvaAppController
{
  public:
    void DidBecomeActive(shell::Application& application) override
    {
        ZorvaAppController::DidBecomeActive(application);
        if (checked)
            return;
        checked = true;
        application.GetRunLoop().PerformAfterDelay(0.0, [this, &application] { Check(application); });
    }

    PresentCheck Frame()
    {
        PresentCheck check;
        const ZorvaRenderingSurface& surface = mainDisplay()->surface();
        PaintFramebuffersRed(surface);
        check.presentsBefore = PresentedFrames(*this);
        repaint();
        check.presentsAfter = PresentedFrames(*this);
        check.systemW = surface.systemW;
        check.systemH = surface.systemH;
        check.targetFB = surface.targetFB;
        check.recreations = g_SurfaceRecreations;
        check.renderer = GetGfxDevice().GetRenderer();
        check.drawnIntoWindow = surface.drawsIntoWindow;
        const GLDispatchTable& gl = GetGL();
        gl.glBindFramebuffer(GL_FRAMEBUFFER, surface.drawsIntoWindow ? 0u : surface.systemFB);
        check.stillRedSystem = StillRedPixels(static_cast<int>(surface.systemW), static_cast<int>(surface.systemH));
        // The window's own framebuffer, which the presenter copied the system framebuffer into (or the engine drew
        // into straight away).
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        check.stillRedWindow = StillRedPixels(window()->GetWidth(), window()->GetHeight());
        return check;
    }

    void Check(shell::Application& application)
    {
        recreationsAtStart = g_SurfaceRecreations;
        atSystemSize = Frame();
        unchanged = Frame();
        ShellRequestRenderingResolution(160, 120);
        lowerResolution = Frame();
        lowerResolutionTarget = mainDisplay()->surface().targetW * 1000 + mainDisplay()->surface().targetH;
        lowerResolutionAgain = Frame();
        application.Terminate();
    }

    bool checked = false;
    int recreationsAtStart = 0;
    PresentCheck atSystemSize;
    PresentCheck unchanged;
    PresentCheck lowerResolution;
    uint32_t lowerResolutionTarget = 0;
    PresentCheck lowerResolutionAgain;
};

TEST(MainDisplayPresentTest, PresentedFrameIsTheClearedOneAtSystemSizeAndTheSurfaceRebuildsOnlyOnChange)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartShellProcess(bundle);
    // The render delegate's before-recreation notice counts the main surface's recreations.
    GetDisplayShellServices().onBeforeMainDisplaySurfaceRecreate = [](const RenderingSurfaceParams&)
    { ++g_SurfaceRecreations; };
    SetConsoleHook(&RecordGLErrors);
    PresentCheckingController controller;
    const shell::ShellSettings settings =
        shell::ParseShellSettings("headless", "320x240", "100", nullptr, "1", nullptr, nullptr);
    {
        shell::Application application(shell::CreateHeadlessBackend(), settings);
        EXPECT_EQ(application.Run(controller), 0);
    }
    SetConsoleHook(nullptr);
    ASSERT_TRUE(controller.checked);

    // Graphics start and showGameUI each build the surface once; the window's size is the system size.
    EXPECT_EQ(controller.recreationsAtStart, 2);
    const PresentCheck& first = controller.atSystemSize;
    EXPECT_EQ(first.presentsAfter, first.presentsBefore + 1);
    EXPECT_EQ(first.systemW, 320u);
    EXPECT_EQ(first.systemH, 240u);
    EXPECT_EQ(first.targetFB, 0u) << "at the system size the engine renders into the system framebuffer";
    EXPECT_TRUE(first.drawnIntoWindow) << "which is the window's own framebuffer: a copy would change nothing";
    EXPECT_EQ(first.stillRedSystem, 0);
    EXPECT_EQ(first.stillRedWindow, 0);
    EXPECT_EQ(first.recreations, 2) << "nothing changed: no rebuild before the frame";
    EXPECT_EQ(controller.unchanged.recreations, 2);
    EXPECT_EQ(controller.unchanged.stillRedSystem, 0);

    // A lower rendering resolution rebuilds once: the frame is rendered into the target, scaled onto the
    // whole system framebuffer and shown.
    const PresentCheck& lower = controller.lowerResolution;
    EXPECT_EQ(lower.recreations, 3);
    EXPECT_NE(lower.targetFB, 0u);
    EXPECT_FALSE(lower.drawnIntoWindow);
    EXPECT_EQ(controller.lowerResolutionTarget, 160u * 1000 + 120u);
    EXPECT_EQ(lower.systemW, 320u);
    EXPECT_EQ(lower.systemH, 240u);
    EXPECT_EQ(lower.presentsAfter, lower.presentsBefore + 1);
    EXPECT_EQ(lower.stillRedSystem, 0);
    EXPECT_EQ(lower.stillRedWindow, 0);
    EXPECT_EQ(controller.lowerResolutionAgain.recreations, 3);
    EXPECT_EQ(controller.lowerResolutionAgain.stillRedSystem, 0);
    EXPECT_EQ(g_GLErrorLines, std::vector<std::string>{});
}

// Requests a screenshot one turn after the start and repaints: the main display's present serves it, and the
// writer thread's PNG has the window's size.
class ScreenshotController : public ZorvaAppController
{
  public:
    void DidBecomeActive(shell::Application& application) override
    {
        ZorvaAppController::DidBecomeActive(application);
        if (requested)
            return;
        requested = true;
        application.GetRunLoop().PerformAfterDelay(0.0,
                                                   [this, &application]
                                                   {
                                                       RequestScreenshot("presented.png", 1);
                                                       repaint();
                                                       pendingAfterFrame = IsScreenshotRequested();
                                                       WaitForScreenshotWriter();
                                                       path = (GetDocumentsDirectory() + "/presented.png").c_str();
                                                       application.Terminate();
                                                   });
    }

    bool requested = false;
    bool pendingAfterFrame = true;
    // A standard string: the engine's strings come from its memory manager, which the shell's shut-down
    // stops before the controller goes, and a block freed after that is left alone.
    std::string path;
};

TEST(MainDisplayPresentTest, APendingScreenshotIsCapturedFromThePresentedFrame)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartShellProcess(bundle);
    ScreenshotController controller;
    const shell::ShellSettings settings =
        shell::ParseShellSettings("headless", "320x240", "100", nullptr, "1", nullptr, nullptr);
    {
        shell::Application application(shell::CreateHeadlessBackend(), settings);
        EXPECT_EQ(application.Run(controller), 0);
    }
    ASSERT_TRUE(controller.requested);
    EXPECT_FALSE(controller.pendingAfterFrame);
    const std::string png = ReadFile(controller.path.c_str());
    ASSERT_GE(png.size(), 24u) << controller.path.c_str();
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // The header chunk's width and height, big-endian.
    auto bigEndian = [&png](size_t at)
    {
        return (static_cast<uint32_t>(static_cast<uint8_t>(png[at])) << 24) |
               (static_cast<uint32_t>(static_cast<uint8_t>(png[at + 1])) << 16) |
               (static_cast<uint32_t>(static_cast<uint8_t>(png[at + 2])) << 8) |
               static_cast<uint32_t>(static_cast<uint8_t>(png[at + 3]));
    };
    EXPECT_EQ(bigEndian(16), 320u);
    EXPECT_EQ(bigEndian(20), 240u);
}
} // namespace

namespace
{
// Player settings that allow OpenGL ES 3.0 (as a game whose settings target it has them), set once the
// settings are loaded and before graphics start; one turn after the start the frame is checked as above.
class LevelThreeController : public PresentCheckingController
{
  public:
    void DidBecomeActive(shell::Application& application) override
    {
        if (PlayerSettings* settings = GetPlayerSettings(); settings != nullptr && !IsGfxDeviceCreated())
            settings->targetGlesGraphics = -1;
        PresentCheckingController::DidBecomeActive(application);
    }
};

std::string g_LevelThreeConsole;

int RecordConsoleAndGLErrors(int level, const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    char line[1024];
    std::vsnprintf(line, sizeof(line), format, copy);
    va_end(copy);
    g_LevelThreeConsole += line;
    return RecordGLErrors(level, format, args);
}

TEST(MainDisplayPresentTest, ALevelThreeContextRunsTheOpenGLES30DeviceThroughThePlayerLoopAndShowsTheClearedFrame)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartShellProcess(bundle);
    g_GLErrorLines.clear();
    SetConsoleHook(&RecordConsoleAndGLErrors);
    LevelThreeController controller;
    const shell::ShellSettings settings =
        shell::ParseShellSettings("headless", "320x240", "100", nullptr, "1", nullptr, nullptr);
    {
        shell::Application application(shell::CreateHeadlessBackend(), settings);
        EXPECT_EQ(application.Run(controller), 0);
    }
    SetConsoleHook(nullptr);
    ASSERT_TRUE(controller.checked);

    EXPECT_NE(g_LevelThreeConsole.find("Creating OpenGL ES 3.0 graphics device\n"), std::string::npos)
        << g_LevelThreeConsole;
    EXPECT_NE(g_LevelThreeConsole.find("Renderer: "), std::string::npos);
    EXPECT_EQ(g_LevelThreeConsole.find("Creating OpenGLES2.0"), std::string::npos);
    EXPECT_EQ(controller.atSystemSize.renderer, kGfxRendererOpenGLES30);
    // Frames ran through the player loop and the presented one covers the red paint, at system size and at a
    // lower rendering resolution blitted up.
    const PresentCheck& first = controller.atSystemSize;
    EXPECT_EQ(first.presentsAfter, first.presentsBefore + 1);
    EXPECT_EQ(first.systemW, 320u);
    EXPECT_EQ(first.stillRedSystem, 0);
    EXPECT_EQ(first.stillRedWindow, 0);
    const PresentCheck& lower = controller.lowerResolution;
    EXPECT_NE(lower.targetFB, 0u);
    EXPECT_EQ(lower.stillRedSystem, 0);
    EXPECT_EQ(lower.stillRedWindow, 0);
    EXPECT_EQ(g_GLErrorLines, std::vector<std::string>{});
}
} // namespace
