/*
 * Turns flat calls into calls on the engine's managers, and hands engine state back as plain
 * numbers, flags and strings. Start-up goes from the script host and the data to the graphics and
 * then the first level; a step that reports failure there ends the process through FailStartup,
 * with nothing unwound. The settings queries read the loaded settings afresh at each call and have
 * a fallback for when there are none. The state kept here is the GL extension string and the
 * motion values, plain globals without a lock, which is why the calls belong on one thread.
 */
#include "Classes/EngineEntrySurface.h"

#include "Classes/MotionSensors.h"
#include "Classes/ShellRegistration.h"
#include "Classes/Zorva/ZorvaView.h"
#include "Classes/ZorvaAppController.h"
#include "Platform/GLES/EGLContextGLES.h"
#include "Platform/GLES/GLDispatch.h"
#include "Platform/Shell/OverlayViews.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Runtime/CommandLine.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Input/DeviceInformation.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Input/PlayerPrefs.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/Input/ShellEvents.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/Player/DataFolderManifest.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Serialize/Player/PlayerSettings.h"
#include "Runtime/Serialize/Player/QualitySettings.h"
#include "Runtime/Serialize/Player/Screenshot.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Does not return, so callers go on below it as if the failed step had succeeded. It leaves
// through ShellExit rather than std::exit, to get the wait for background context creation.
[[noreturn]] void FailStartup(const char* reason)
{
    PrintConsoleLine("   %s\n", reason);
    ShellExit(1);
}

std::string g_ExtensionString;
ShellMotionStores g_MotionStores;
// Set only once a non-empty text has been read; until then g_ExtensionString means nothing and
// ShellHasGLExtension asks the driver again.
bool g_ExtensionStringRead = false;
} // namespace

void ShellExit(int status)
{
    // The exit's clean-up frees what a context still being made allocates from.
    FinishCreatingInBackground();
    std::fflush(stdout);
    std::exit(status);
}

// ---- Life cycle ----------------------------------------------------------------------------------------------

int ShellParseCommandLine(int argc, char** argv)
{
    StartRuntime();
    // The main window's context may be being made already (main begins it before the runtime starts): the
    // exit waits for it before the runtime's clean-up, which frees what Mesa's compiler allocates from.
    RegisterBackgroundCreationExitWait();
    ParseEngineCommandLine(argc, argv);
    return 1;
}

void ShellInitEngine(const char* bundlePath)
{
    // A null path counts as an empty one, so the joins below still have a text to work on.
    const core::string bundle = bundlePath != nullptr ? bundlePath : "";
    const core::string dataFolder = JoinPathNames(bundle, "Data");
    const core::string managedFolder = JoinPathNames(dataFolder, "Managed");

    // The program plays only a Data folder its builder vouched for: without the manifest a file emptied, cut or
    // left from another build would load as nothing or as garbage, with nothing to tell which. (A bundle with
    // no mainData at all is the player's own report.)
    std::string manifestProblem;
    if (IsFileCreated(JoinPathNames(dataFolder, "mainData")) &&
        !HasDataFolderManifest(std::string(dataFolder.c_str()), &manifestProblem))
    {
        PrintConsoleLine("%s; rebuild the Data folder. Quitting player!\n", manifestProblem.c_str());
        FailStartup("engine intialization failed");
    }

    core::vector<core::string> searchPaths;
    searchPaths.push_back(managedFolder);
    if (!InitializeScriptHost(searchPaths, managedFolder))
        FailStartup("mono intialization failed");

    if (!PlayerInitEngineNoGraphics(dataFolder, bundle))
        FailStartup("engine intialization failed");

    // Has to follow PlayerInitEngineNoGraphics, which is given the data folder. If there are still
    // no settings, no orientation is allowed or requested from here.
    if (const PlayerSettings* settings = GetPlayerSettings())
        ShellApplyOrientationSettings(*settings);
}

void ShellApplyOrientationSettings(const PlayerSettings& settings)
{
    // Mask bits: 1 portrait, 2 upside down, 4 landscape left, 8 landscape right.
    ScreenManager& screen = GetScreenManager();
    screen.SetAllowedOrientation(kAutorotateToPortrait, settings.allowedAutorotateToPortrait);
    screen.SetAllowedOrientation(kAutorotateToPortraitUpsideDown, settings.allowedAutorotateToPortraitUpsideDown);
    screen.SetAllowedOrientation(kAutorotateToLandscapeRight, settings.allowedAutorotateToLandscapeRight);
    screen.SetAllowedOrientation(kAutorotateToLandscapeLeft, settings.allowedAutorotateToLandscapeLeft);
    // Indexed by the stored setting, whose order differs from that of the mask bits: 2 requests
    // kLandscapeRight and 3 kLandscapeLeft. The range test below guards the index and has to
    // change with the table's length.
    static const int kRequested[] = {kPortrait, kPortraitUpsideDown, kLandscapeRight, kLandscapeLeft, kAutoRotation};
    const int value = settings.defaultScreenOrientation;
    if (value >= 0 && value <= 4)
        screen.RequestOrientation(kRequested[value]);
}

bool ShellCreateGfxDevice()
{
    return CreateGraphicsDevice();
}

void ShellInitGraphics()
{
    if (!ShellCreateGfxDevice())
        FailStartup("gfx device intialization failed");
    // The shell is told between the two halves: the device exists by now, but the engine's
    // graphics half has not started.
    ShellGfxInited();
    if (!PlayerInitEngineGraphics())
        FailStartup("gfx intialization failed");
    SensorsStart();
    ResetTouches();
}

void ShellBeginLoadingFirstLevel()
{
    BeginLoadingFirstLevel();
}

void ShellStartEngine()
{
    FinishLoadingFirstLevel();
    if (IsGfxDeviceCreated())
        GetGfxDevice().BeginFrameStats();
    // ZORVA_DUMP_BOOT=1: the seams this start left open.
    DumpWiringReportIfRequested();
}

int ShellRunFrame()
{
    const int pause = GetEnginePause();
    if (pause != kEngineRunning)
        return pause;
    PlayerLoop();
    const InputManager* input = GetInputManagerIfExists();
    // Looked at after the player loop, so the frame in which a script asks to quit still runs to
    // its end.
    if (input != nullptr && input->ShouldQuit())
    {
        // The player goes first, then the device, then the runtime, the same order as
        // ShellShutdown followed by ShellStopRuntime. ShellExit does not return, so the 0 below is
        // reached only when no quit was requested.
        ShutdownPlayer(true, true);
        DestroyGraphicsDevice();
        StopRuntime();
        ShellExit(0);
    }
    return 0;
}

void ShellRunFrameWhilePausing()
{
    PlayerLoop();
}

int ShellUpdateInput()
{
    // While paused, neither the motion values nor the touch phases are advanced from here.
    const int pause = GetEnginePause();
    if (pause != kEngineRunning)
        return pause;
    SensorsUpdate();
    UpdateTouchPhases();
    return 0;
}

void ShellSetPaused(bool paused)
{
    SetEnginePause(paused ? kEnginePaused : kEngineRunning);
    PlayerPrefs::Save();
}

void ShellShutdown()
{
    ShutdownPlayer(true, true);
}

void ShellStopRuntime()
{
    DestroyGraphicsDevice();
    StopRuntime();
}

// ---- Graphics ------------------------------------------------------------------------------------------------

bool ShellIsGLESApiAllowed(int apiLevel)
{
    if (apiLevel == 2)
        return true;
    if (apiLevel != 3)
        return false;
    const PlayerSettings* settings = GetPlayerSettings();
    // Missing settings count as -1, the automatic choice, so level 3 is allowed before they are
    // loaded. With settings, 0 and 1 refuse level 3, while 2 and above allow it.
    const int target = settings != nullptr ? settings->targetGlesGraphics : -1;
    return target > 1 || target == -1;
}

bool ShellHasGLExtension(const char* name)
{
    // A name with a space in it could match across two neighbouring words of the list, and an
    // empty one would be found at once, so both are refused up front.
    if (name == nullptr || *name == '\0' || std::strchr(name, ' ') != nullptr)
        return false;
    if (!g_ExtensionStringRead)
    {
        const GLDispatchTable& gl = GetGL();
        // The table's entry can be null, and so can the driver's answer. Neither is cached: this
        // call answers false and a later one tries again.
        const GLubyte* text = gl.glGetString != nullptr ? gl.glGetString(GL_EXTENSIONS) : nullptr;
        if (text != nullptr && *text != '\0')
        {
            g_ExtensionString = reinterpret_cast<const char*>(text);
            g_ExtensionStringRead = true;
        }
    }
    if (!g_ExtensionStringRead)
        return false;
    const size_t length = std::strlen(name);
    // A bare find would accept part of a longer name. Looking for "GL_EXT_texture" in
    // "GL_EXT_texture_lod GL_EXT_texture", the hit at 0 is followed by '_' and rejected; the
    // search resumes at 1 and finds the whole word at 19, which ends the text.
    for (size_t at = g_ExtensionString.find(name); at != std::string::npos; at = g_ExtensionString.find(name, at + 1))
    {
        const bool startOk = at == 0 || g_ExtensionString[at - 1] == ' ';
        const bool endOk = at + length == g_ExtensionString.size() || g_ExtensionString[at + length] == ' ';
        if (startOk && endOk)
            return true;
    }
    return false;
}

void ShellResetGLExtensionCache()
{
    // Text and flag are reset together, so the next query reads the current context's list instead
    // of the old one.
    g_ExtensionString.clear();
    g_ExtensionStringRead = false;
}

void ShellFinishRendering()
{
    if (IsGfxDeviceCreated())
        GetGfxDevice().FinishRendering();
}

bool ShellIsScreenshotPending()
{
    return IsScreenshotRequested();
}

void ShellCaptureScreenshot()
{
    CaptureRequestedScreenshot();
}

void ShellPresentFrame()
{
    // Without a device the callback gets a null pointer in place of the frame statistics, so it
    // has to accept one.
    ShellCallbackPresent(IsGfxDeviceCreated() ? &GetGfxDevice().GetFrameStats() : nullptr);
}

// ---- Screen and settings queries -----------------------------------------------------------------------------

void ShellRequestRenderingResolution(unsigned width, unsigned height)
{
    PrintConsoleLine("Requesting Resolution: %ux%u\n", width, height);
    GetScreenManager().RequestResolution(static_cast<int>(width), static_cast<int>(height), 1, -1);
}

void ShellGetRenderingSize(int& outWidth, int& outHeight)
{
    const ScreenManager& screen = GetScreenManager();
    // Each side is chosen on its own, and a requested size counts only above zero: a request of
    // 800 by 0 gives 800 by the current height.
    outWidth = screen.GetRequestedWidth() > 0 ? screen.GetRequestedWidth() : screen.GetWidth();
    outHeight = screen.GetRequestedHeight() > 0 ? screen.GetRequestedHeight() : screen.GetHeight();
}

void ShellGetSystemSurfaceSize(int& outWidth, int& outHeight)
{
    outWidth = GetScreenState().systemWidth;
    outHeight = GetScreenState().systemHeight;
}

void ShellSurfaceSizeChanged(int width, int height, int orientation)
{
    ScreenSurfaceSizeChanged(width, height, orientation);
}

void ShellSetRenderingSize(int width, int height)
{
    ScreenSetRenderingSize(width, height);
}

int ShellRequestedOrientation()
{
    return GetScreenManager().GetRequestedOrientation();
}

// Before the settings are loaded the fields' defaults answer (a query that early is a start-up order fault,
// but must not crash).
bool ShellUse32BitDisplayBuffer()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? settings->use32BitDisplayBuffer : true;
}

bool ShellUse24BitDepthBuffer()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? settings->use24BitDepthBuffer : true;
}

bool ShellUseOSAutorotation()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? settings->useOSAutorotation : true;
}

int ShellTargetResolution()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? settings->targetResolution : 0;
}

int ShellAccelerometerFrequency()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? settings->accelerometerFrequency : 60;
}

int ShellAntiAliasingLevel(int defaultLevel)
{
    const QualitySettings* quality = GetQualitySettings();
    // The clamp below covers the caller's default as well as the quality level's value: a default
    // of 8 gives 4, and -1 gives 0.
    int level = quality != nullptr ? quality->GetCurrent().antiAliasing : defaultLevel;
    if (level < 0)
        level = 0;
    if (level > 4)
        level = 4;
    return level;
}

int ShellTargetFrameRate()
{
    const int rate = GetTargetFrameRate();
    if (rate < 1)
        return 30;
    return rate > 60 ? 60 : rate;
}

// ---- Event forwarders ----------------------------------------------------------------------------------------

void ShellSetJoystickPosition(int joystick, int axis, float value)
{
    GetInputManager().SetJoystickAxis(joystick, axis, value);
}

void ShellSetKeyState(int key, bool down)
{
    GetInputManager().SetKeyState(key, down);
}

int ShellKeyCodeForName(const char* name)
{
    if (name == nullptr)
        return 0;
    const int key = StringToKey(name);
    // Results of zero or below are folded into 0, so callers have a single value to test for "no
    // such key".
    return key > 0 ? key : 0;
}

// ---- Motion stores -------------------------------------------------------------------------------------------

namespace
{
// Takes the array by reference with its length, so a store of another size, such as the four-float
// attitude, does not compile here.
void Store3(float (&store)[3], float x, float y, float z)
{
    store[0] = x;
    store[1] = y;
    store[2] = z;
}
} // namespace

void ShellSetGyroRotationRate(float x, float y, float z)
{
    Store3(g_MotionStores.gyroRotationRate, x, y, z);
}

void ShellSetRotationRateUnbiased(float x, float y, float z)
{
    Store3(g_MotionStores.rotationRateUnbiased, x, y, z);
}

void ShellSetUserAcceleration(float x, float y, float z)
{
    Store3(g_MotionStores.userAcceleration, x, y, z);
}

void ShellSetGravity(float x, float y, float z)
{
    Store3(g_MotionStores.gravity, x, y, z);
}

void ShellSetAttitude(float x, float y, float z, float w)
{
    // The w part goes last, matching the store's initial 0, 0, 0, 1, which is no rotation.
    g_MotionStores.attitude[0] = x;
    g_MotionStores.attitude[1] = y;
    g_MotionStores.attitude[2] = z;
    g_MotionStores.attitude[3] = w;
}

const ShellMotionStores& GetShellMotionStores()
{
    // This is the live store, not a snapshot: the next setter call changes what the caller sees,
    // so copy the values to keep them.
    return g_MotionStores;
}

// ---- Views ---------------------------------------------------------------------------------------------------

int ShellContentOrientation()
{
    const ZorvaAppController* controller = GetAppController();
    // The cast gives null for a null view and for a view of another type, so both end in the
    // answer 1, as a missing controller does.
    const ZorvaView* view = controller != nullptr ? dynamic_cast<const ZorvaView*>(controller->zorvaView()) : nullptr;
    return view != nullptr ? view->contentOrientation() : 1;
}

std::string ShellRootViewController()
{
    const ZorvaAppController* controller = GetAppController();
    return controller != nullptr ? controller->rootViewController() : std::string();
}

void ShellBannerActionFinished()
{
    RaiseBannerClickedEvent();
}

void ShellBannerLoaded()
{
    RaiseBannerLoadedEvent();
}

void ShellInterstitialLoaded()
{
    RaiseInterstitialLoadedEvent();
}

// A null url is passed on as an empty text.
void ShellOpenURL(const char* url)
{
    // The platform's answer is not read.
    shell::OpenURL(url != nullptr ? url : "");
}
