#include "Classes/ShellWiring.h"

#include "Classes/EngineEntrySurface.h"
#include "Classes/GameCenter/GameCenter.h"
#include "Classes/HardwareStatistics.h"
#include "Classes/KeyboardDelegate.h"
#include "Classes/MotionSensors.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/ShellLowerResBlit.h"
#include "Classes/ShellRegistration.h"
#include "Classes/WWWConnection.h"
#include "Classes/Zorva/DisplayManager.h"
#include "Classes/Zorva/DisplayShellServices.h"
#include "Classes/Zorva/GLES/RenderingSurfaceHooks.h"
#include "Classes/Zorva/GLES/RenderingSurfaceRebuild.h"
#include "Classes/Zorva/GLES/ShellTextureCache.h"
#include "Classes/Zorva/ShellCaptureTextureCache.h"
#include "Classes/ZorvaAppController.h"
#include "Classes/iPhoneWWW.h"
#include "Platform/Ads/BrandrelService.h"
#include "Platform/Clock/Clock.h"
#include "Platform/Cloud/CloudService.h"
#include "Platform/Core/ApplicationFolders.h"
#include "Platform/GameNetwork/GameCenterPlugin.h"
#include "Platform/GameNetwork/GameNetwork.h"
#include "Platform/Network/URLConnection.h"
#include "Platform/Pellucet/PellucetService.h"
#include "Platform/Pellucet/PellucetWebServices.h"
#include "Platform/Shell/ShellApplication.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShell.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Input/SystemInfo.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Mono/PluginMessageQueue.h"
#include "Runtime/ScriptInterface/RuntimeSupportClasses.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerServices.h"

#include <string>
#include <utility>

namespace
{
std::shared_ptr<shell::View> ControllerZorvaView()
{
    ZorvaAppController* controller = GetAppController();
    if (controller == nullptr)
        return nullptr;
    shell::View* view = controller->zorvaView() != nullptr ? controller->zorvaView() : controller->initZorvaView();
    // The controller keeps the view alive; the connection only refers to it.
    return std::shared_ptr<shell::View>(std::shared_ptr<shell::View>(), view);
}

shell::Window* ControllerWindow()
{
    ZorvaAppController* controller = GetAppController();
    return controller != nullptr ? controller->window() : nullptr;
}

// The device's shell: the GL context comes from the application controller's main display.
class ControllerGfxShell final : public GfxShell
{
  public:
    bool CreateGLContext(int& outWidth, int& outHeight, int& outGLLevel) override
    {
        void* window = nullptr;
        return ShellCreateMainContext(&window, &outWidth, &outHeight, &outGLLevel) == 1;
    }
    // The machine's memory sizes the GPU detection's video-memory estimate.
    int GetPhysicalMemoryMB() override { return ::GetPhysicalMemoryMB(); }
    double GetTimeSinceStartup() override { return ::GetTimeSinceStartup(); }
    void PresentFrame() override { ShellPresentFrame(); }
};

void InstallDisplayServices()
{
    DisplayShellServices& services = GetDisplayShellServices();
    services.use32BitDisplayBuffer = &ShellUse32BitDisplayBuffer;
    services.use24BitDepthBuffer = &ShellUse24BitDepthBuffer;
    services.antiAliasingLevel = &ShellAntiAliasingLevel;
    services.getRenderingSize = &ShellGetRenderingSize;
    services.getSystemSurfaceSize = &ShellGetSystemSurfaceSize;
    services.setRenderingSize = &ShellSetRenderingSize;
    services.surfaceSizeChanged = &ShellSurfaceSizeChanged;
    services.requestRenderingResolution = &ShellRequestRenderingResolution;
    services.runFrame = &ShellRunFrame;
    services.finishRendering = &ShellFinishRendering;
    services.initZorvaView = &ControllerZorvaView;
    services.mainWindow = &ControllerWindow;
    services.isSystemVersion8OrLater = [] { return GetOSVersionFlag(kOSVersion80); };
    services.isRenderingInited = [] { return GetShellFlags().renderingInited; };
    services.isAppReady = [] { return GetShellFlags().appReady; };
    services.setSkipPresent = [](bool skip) { GetShellFlags().skipPresent = skip; };
    // The main view's notices go to the render delegate; a test's own double in an entry stays.
    const DisplayShellServices defaults = MakeDefaultDisplayShellServices();
    if (services.onOrientationChange == defaults.onOrientationChange)
        services.onOrientationChange = [](int orientation)
        { ShellNotifyRenderDelegateWithArg(kOnOrientationChange, orientation); };
    if (services.onBeforeMainDisplaySurfaceRecreate == defaults.onBeforeMainDisplaySurfaceRecreate)
        services.onBeforeMainDisplaySurfaceRecreate = [](const RenderingSurfaceParams& params)
        { ShellNotifyRenderDelegateWithArg(kOnBeforeMainDisplaySurfaceRecreate, params); };
    if (services.onAfterMainDisplaySurfaceRecreate == defaults.onAfterMainDisplaySurfaceRecreate)
        services.onAfterMainDisplaySurfaceRecreate = []
        { ShellNotifyRenderDelegate(kOnAfterMainDisplaySurfaceRecreate); };

    RenderingSurfaceHooks& hooks = GetRenderingSurfaceHooks();
    hooks.isGLESApiAllowed = &ShellIsGLESApiAllowed;
    hooks.hasGLExtension = &ShellHasGLExtension;
    hooks.isSystemVersion7OrLater = [] { return GetOSVersionFlag(kOSVersion70); };
    hooks.isScreenshotPending = &ShellIsScreenshotPending;
    hooks.captureScreenshot = &ShellCaptureScreenshot;
    // The lower-resolution present goes through the screen manager's blit texture.
    hooks.blitToSystemFramebuffer = &ShellBlitToSystemFramebuffer;
    MarkSeamFilledByProduction("DisplayShellServices");
    MarkSeamFilledByProduction("RenderingSurfaceHooks");

    // Texture caches exist from OS 5.0 on; the resolved frame reaches the render delegate.
    hooks.isSystemVersion5OrLater = [] { return GetOSVersionFlag(kOSVersion50); };
    hooks.createTextureCache = &ShellCreateTextureCache;
    hooks.createCacheRenderTexture = &ShellCreateCacheRenderTexture;
    hooks.textureName = &ShellTextureName;
    hooks.releaseTextureCacheObject = &ShellReleaseTextureCacheObject;
    MarkSeamFilledByProduction("RenderingSurfaceHooks.textureCache");
    hooks.notifyFrameResolved = [] { ShellNotifyRenderDelegate(kOnFrameResolved); };
    MarkSeamFilledByProduction("RenderingSurfaceHooks.notifyFrameResolved");
    // Non-readable camera textures show their frames through the texture cache (where it exists).
    SetCaptureTextureCacheHooks(MakeShellCaptureTextureCacheHooks());
    MarkSeamFilledByProduction("SetCaptureTextureCacheHooks");
}
void InstallDownloads()
{
    if (GetPlatformDownloadFactory() == nullptr)
        SetPlatformDownloadFactory(&CreateiPhoneWWW);
    if (GetPlatformDownloadFactory() == &CreateiPhoneWWW)
        MarkSeamFilledByProduction("SetPlatformDownloadFactory");
    // Downloads are this platform's connections, moved on by the main run loop while any runs.
    net::SetURLConnectionStartObserver(
        []
        {
            if (shell::Application* application = shell::Application::Shared())
                PumpURLConnectionsOnRunLoop(application->GetRunLoop());
        });
}
// The device-utilities plugin's native side answers scripts through the engine's plugin message queue and
// writes its own lines to the console.
const SeamDeclaration kPellucetMessageSinkDeclaration("pellucet::SetMessageSink", "Shell");
// Its registration and JSON-post web services are answered in process: nothing it sends leaves the machine.
const SeamDeclaration kPellucetWebServicesDeclaration("pellucet::WebServices::Install", "Shell");
const SeamDeclaration kCloudMessageSinkDeclaration("cloud::SetMessageSink", "Shell");
const SeamDeclaration kCloudLaunchDeclaration("cloud::Service::Launch", "Shell");
// The game network plugin's native side answers the same way, and pauses the engine while its screens show.
const SeamDeclaration kGameCenterMessageSinkDeclaration("gamecenter::SetMessageSink", "Shell");
const SeamDeclaration kGameCenterPauseSinkDeclaration("gamecenter::SetPauseSink", "Shell");
// The ads SDK's native side answers the same way; its application credentials come from the configuration.
const SeamDeclaration kBrandrelMessageSinkDeclaration("brandrel::SetMessageSink", "Shell");
const SeamDeclaration kBrandrelCredentialsDeclaration("brandrel::CredentialsFromConfiguration", "Shell");
constexpr const char* kDesktopPlayerId = "G:desktop";
constexpr const char* kDesktopPlayerAlias = "You";
// The game's one leaderboard as it is configured on the network, with the title the network's screens show.
constexpr const char* kDesktopLeaderboard = "slope.alpine";
constexpr const char* kDesktopLeaderboardTitle = "Best runs";

void PellucetLogLine(const char* line)
{
    PrintConsoleLine("%s\n", line);
}

void InstallPluginNatives()
{
    pellucet::SetMessageSink(&ZorvaSendMessage);
    pellucet::SetLogSink(&PellucetLogLine);
    MarkSeamFilledByProduction("pellucet::SetMessageSink");
    pellucet::WebServices::Get().Install();
    MarkSeamFilledByProduction("pellucet::WebServices::Install");
    // The document cloud's native side: the same queue and console; launching starts its container search.
    cloud::SetMessageSink(&ZorvaSendMessage);
    cloud::SetLogSink(&PellucetLogLine);
    MarkSeamFilledByProduction("cloud::SetMessageSink");
    cloud::Service::Get().Reset(cloud::SettingsFromEnvironment());
    cloud::Service::Get().Launch();
    MarkSeamFilledByProduction("cloud::Service::Launch");
    gamecenter::SetMessageSink(&ZorvaSendMessage);
    gamecenter::SetLogSink(&PellucetLogLine);
    gamecenter::SetPauseSink(&ShellSetPaused);
    gamecenter::SetPresentingControllerSource(&ShellRootViewController);
    // This desktop has no account with a game network: its local player is the one at the keyboard, who
    // signs in without a prompt.
    gamenet::Service& network = gamenet::GetService();
    if (!network.GetLocalPlayerID())
    {
        gamenet::Player local;
        local.playerID = kDesktopPlayerId;
        local.alias = kDesktopPlayerAlias;
        network.SetLocalPlayer(local, true, false);
    }
    network.SetLeaderboardTitle(kDesktopLeaderboard, kDesktopLeaderboardTitle);
    MarkSeamFilledByProduction("gamecenter::SetMessageSink");
    MarkSeamFilledByProduction("gamecenter::SetPauseSink");
    brandrel::SetMessageSink(&ZorvaSendMessage);
    brandrel::SetLogSink(&PellucetLogLine);
    brandrel::SetUrlOpener(&ShellOpenURL);
    MarkSeamFilledByProduction("brandrel::SetMessageSink");
    // Shipped data holds no credentials: the game's start-up component passes empty ones, and the service
    // takes these (kept in memory only; a settings file that cannot be read is named, never shown).
    brandrel::Settings ads;
    // The fake service's one campaign: the game's more-games placement. The main menu's own placement gets no
    // content, so nothing covers the menu when it opens.
    ads.placementsWithContent = {"more_games"};
    std::string problem;
    ads.configured = brandrel::CredentialsFromConfiguration(GetLibraryFolder(), &problem);
    if (!problem.empty())
        PrintConsoleLine("Brandrel: %s\n", problem.c_str());
    brandrel::Service::Get().Reset(std::move(ads));
    MarkSeamFilledByProduction("brandrel::CredentialsFromConfiguration");
}
} // namespace

void InstallShellWiring()
{
    InstallDisplayServices();
    InstallDownloads();
    InstallPluginNatives();

    // An unhandled script exception on the main thread ends the process through the shell's abort, so that
    // crash reporters record it.
    ZorvaEngine::SetAbnormalTerminationFunction(&ShellAbortOnUnhandledException);
    MarkSeamFilledByProduction("SetAbnormalTerminationFunction");

    // The script host calls the internal-call registration right after its root domain exists.
    SetScriptInterfaceInternalCallRegistration(&ShellRegisterInternalCalls);
    MarkSeamFilledByProduction("SetScriptInterfaceInternalCallRegistration");

    PlayerShellServices& player = GetPlayerShellServices();
    player.targetFrameRateChanged = &ShellFramerateChanged;
    MarkSeamFilledByProduction("PlayerShellServices.targetFrameRateChanged");
    player.openURL = &ShellOpenURL;
    MarkSeamFilledByProduction("PlayerShellServices.openURL");
    player.prepareFirstPresent = &ShellPrepareFirstPresent;
    MarkSeamFilledByProduction("PlayerShellServices.prepareFirstPresent");
    // The report runs only to the endpoint a build configures (none by default).
    SetHardwareStatisticsEndpoint(ZORVA_HWSTATS_URL, ZORVA_HWSTATS_SALT);
    FillSeamIfEmpty(player.startHardwareStatistics, &StartHardwareStatisticsHook,
                    "PlayerShellServices.startHardwareStatistics");
    FillSeamIfEmpty(player.releaseHardwareStatistics, &ReleaseHardwareStatisticsHook,
                    "PlayerShellServices.releaseHardwareStatistics");

    // The player loop's last step hands one queued game-network result to scripts.
    FillSeamIfEmpty(GetPlayerServices().deliverGameNetworkResult, &ProcessGameCenterCallbacks,
                    "PlayerServices.deliverGameNetworkResult");

    // The touch table's phase step polls the game controllers. This platform's shell never starts the device's
    // orientation notifications, so the two orientation hooks stay empty (answering "not generating").
    TouchInputHooks touchHooks;
    touchHooks.pollGameControllers = &GameControllersUpdate;
    SetTouchInputHooks(touchHooks);
    MarkSeamFilledByProduction("SetTouchInputHooks");

    // The engine's on-screen keyboard talks to the keyboard delegate.
    KeyboardShellFunctions& keyboard = GetKeyboardShellFunctions();
    FillSeamIfEmpty(keyboard.show, &KeyboardShow, "KeyboardShellFunctions.show");
    FillSeamIfEmpty(keyboard.hide, &KeyboardHide, "KeyboardShellFunctions.hide");
    FillSeamIfEmpty(keyboard.setText, &KeyboardSetText, "KeyboardShellFunctions.setText");
    FillSeamIfEmpty(keyboard.getText, &KeyboardGetText, "KeyboardShellFunctions.getText");
    FillSeamIfEmpty(keyboard.isActive, &KeyboardIsActive, "KeyboardShellFunctions.isActive");
    FillSeamIfEmpty(keyboard.isDone, &KeyboardIsDone, "KeyboardShellFunctions.isDone");
    FillSeamIfEmpty(keyboard.wasCanceled, &KeyboardWasCanceled, "KeyboardShellFunctions.wasCanceled");

    // Cameras whose target display is beyond the shell's displays disable themselves.
    SetDisplayCountQuery(&ShellDisplayCount);
    MarkSeamFilledByProduction("SetDisplayCountQuery");

    static ControllerGfxShell s_GfxShell;
    SetGfxShell(&s_GfxShell);
    MarkSeamFilledByProduction("SetGfxShell");
    // The shell's context level picks the device: OpenGL ES 3.0 contexts get the 3.0 device, 2.0 contexts the
    // 2.0 device.
    SetGfxDeviceFactory(kGfxLevelGLES20, &CreateGLES20Device);
    SetGfxDeviceFactory(kGfxLevelGLES30, &CreateGLES30Device);
    MarkSeamFilledByProduction("SetGfxDeviceFactory");
}
