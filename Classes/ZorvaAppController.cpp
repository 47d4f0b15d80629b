#include "Classes/ZorvaAppController.h"

#include "Classes/EngineEntrySurface.h"
#include "Classes/FullScreenMovie.h"
#include "Classes/KeyboardDelegate.h"
#include "Classes/LaunchScreen.h"
#include "Classes/MotionSensors.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/ShellRegistration.h"
#include "Classes/ShellWiring.h"
#include "Classes/Zorva/DisplayConnection.h"
#include "Classes/Zorva/DisplayManager.h"
#include "Classes/Zorva/DisplayScreen.h"
#include "Classes/Zorva/GLES/GLESContext.h"
#include "Classes/Zorva/GLES/GlesHelper.h"
#include "Classes/Zorva/ShellGLESContext.h"
#include "Classes/Zorva/ZorvaView.h"
#include "Game/Plugins/PluginClasses.h"
#include "Platform/Clock/Clock.h"
#include "Platform/Core/ApplicationFolders.h"
#include "Platform/Shell/ViewCompositor.h"

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

const char* const kZorvaDidReceiveLocalNotification = "kZorvaDidReceiveLocalNotification";
const char* const kZorvaDidReceiveRemoteNotification = "kZorvaDidReceiveRemoteNotification";
const char* const kZorvaDidRegisterForRemoteNotificationsWithDeviceToken =
    "kZorvaDidRegisterForRemoteNotificationsWithDeviceToken";
const char* const kZorvaDidFailToRegisterForRemoteNotificationsWithError =
    "kZorvaDidFailToRegisterForRemoteNotificationsWithError";
const char* const kZorvaOnOpenURL = "kZorvaOnOpenURL";

namespace
{
void WriteLifeCycleLine(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Engine orientations 1..4 are the interface orientations of the same numbers; anything else is portrait.
int ConvertOrientation(int orientation)
{
    return orientation >= 1 && orientation <= 4 ? orientation : 1;
}

std::map<std::string, AppControllerFactory>& ControllerClasses()
{
    static std::map<std::string, AppControllerFactory> classes;
    return classes;
}

// The shell's own controller class is always there.
const bool g_BaseClassRegistered = []
{
    RegisterAppControllerClass("ZorvaAppController", [] { return std::make_unique<ZorvaAppController>(); });
    return true;
}();
} // namespace

ShellFlags& GetShellFlags()
{
    static ShellFlags flags;
    return flags;
}

void RegisterAppControllerClass(const char* name, AppControllerFactory factory)
{
    ControllerClasses()[name] = factory;
}

std::unique_ptr<ZorvaAppController> CreateAppControllerByName(const char* name)
{
    (void)g_BaseClassRegistered;
    auto found = ControllerClasses().find(name != nullptr ? name : "");
    if (found == ControllerClasses().end())
        return nullptr;
    return found->second();
}

ZorvaAppController* GetAppController()
{
    shell::Application* application = shell::Application::Shared();
    return application != nullptr ? dynamic_cast<ZorvaAppController*>(application->GetDelegate()) : nullptr;
}

ZorvaAppController::ZorvaAppController() = default;

ZorvaAppController::~ZorvaAppController()
{
    SensorsStop();
    releaseViewHierarchy();
    // Normally gone with the termination. Without a context the connection holds no GL objects and goes
    // now; with one it stays: the window's context may have ended with the application already.
    if (m_MainDisplay != nullptr && m_MainDisplay->surface().context == nullptr)
    {
        DisplayManager::Destroy();
        m_MainDisplay = nullptr;
    }
}

void ZorvaAppController::releaseMainDisplay()
{
    if (m_MainDisplay == nullptr)
        return;
    if (GLESContext* context = m_MainDisplay->surface().context)
    {
        // The engine's clean-up may have left another dispatch installed: make the context current anew.
        SetCurrentGLESContext(context);
    }
    if (m_MainDisplay->surface().layer != nullptr)
        m_MainDisplay->surface().layer->SetPresenter(nullptr);
    DisplayManager::Destroy();
    m_MainDisplay = nullptr;
    m_Presenter.reset();
}

bool ZorvaAppController::DidFinishLaunching(shell::Application& application)
{
    WriteLifeCycleLine("-> applicationDidFinishLaunching()");
    m_Application = &application;
    // The graphics start after the engine's: the platform makes the main context meanwhile, off this thread.
    // The level the player settings allow is known only then; a start whose settings refuse level 3 has its
    // context made anew.
    application.PrepareMainGLContext(3);
    // The main screen is the platform's main window at its pixel size; its connection takes that window and
    // makes the main view (through initZorvaView), not shown yet.
    m_Window = &application.GetMainWindow();
    SetMainDisplayScreen(static_cast<float>(m_Window->GetWidth()), static_cast<float>(m_Window->GetHeight()), 1.0f);
    InstallShellWiring();
    DisplayManager::Initialize();
    m_MainDisplay = DisplayManager::Instance().mainDisplay();
    m_MainDisplay->createView(true, false);
    if (m_MainDisplay->window() != nullptr)
        m_Window = m_MainDisplay->window();
    KeyboardDelegate::Initialize();
    createViewHierarchy();
    preStartZorva();
    ShellInitEngine(GetBundlePath().c_str());
    return true;
}

shell::View* ZorvaAppController::initZorvaView()
{
    m_ZorvaView = initZorvaViewImpl();
    return m_ZorvaView.get();
}

std::shared_ptr<shell::View> ZorvaAppController::initZorvaViewImpl()
{
    // A ZorvaView of the main screen; showGameUI puts it into the window, from then on the back end's
    // touches and mouse reach the touch table through it.
    return ZorvaView::InitFromMainScreen();
}

void ZorvaAppController::createViewHierarchyImpl()
{
    m_RootView = m_ZorvaView;
    m_RootController = "ZorvaDefaultViewController";
}

void ZorvaAppController::createViewHierarchy()
{
    assert(m_ZorvaView != nullptr && "_zorvaView should be inited at this point");
    assert(m_Window != nullptr && "_window should be inited at this point");
    createViewHierarchyImpl();
    assert(m_RootView != nullptr && "createViewHierarchyImpl must assign _rootView");
    assert(!m_RootController.empty() && "createViewHierarchyImpl must assign _rootController");
    m_Window->MakeKeyAndVisible();
    ShowSplashScreen(*m_Window);
    // Absent, or no int: no indicator. Values beyond an int's range count as absent too.
    const std::optional<int64_t> style = ReadBundleInfo().GetInteger("Zorva_LoadingActivityIndicatorStyle");
    const bool styleFits = style.has_value() && *style >= INT32_MIN && *style <= INT32_MAX;
    ShowActivityIndicator(SplashScreen::Instance(), styleFits ? static_cast<int>(*style) : -1);
}

void ZorvaAppController::releaseViewHierarchy()
{
    HideActivityIndicator();
    HideSplashScreen();
}

void ZorvaAppController::DidBecomeActive(shell::Application& application)
{
    WriteLifeCycleLine("-> applicationDidBecomeActive()");
    ShellFlags& flags = GetShellFlags();
    if (!flags.appReady)
    {
        // Started on the next turn, so the activation itself returns first.
        application.GetRunLoop().PerformAfterDelay(0.0, [this] { startZorva(); });
    }
    else if (flags.didResignActive)
    {
        ShellSetPaused(false);
    }
    flags.didResignActive = false;
}

void ZorvaAppController::startZorva()
{
    // Resigned before the start ran: the start waits for the next activation.
    if (GetShellFlags().appReady)
        return;
    ShellInitGraphics();
    // The first level's files are read on the loading thread from now, while the launch views present.
    ShellBeginLoadingFirstLevel();
    // The platform composites the window while the engine loads its first level: the launch image and the
    // indicator show from now until the game's first frame replaces them.
    if (m_Application != nullptr && m_Window != nullptr && m_Application->GetMainGLContext() != nullptr)
        shell::PresentLaunchViews(*m_Application->GetMainGLContext(), *m_Window, GetTimeSinceStartup());
    DisplayManager::Instance().updateDisplayListInZorva();
    const SplashScreenController* splash = SplashScreenController::Instance();
    updateOrientationFromController(splash != nullptr ? splash->interfaceOrientation : m_ContentOrientation);
    ShellStartEngine();
    // The plugins' native sides may answer before any script touches their managers: the managers' objects
    // are there before the first frame delivers what was posted.
    CreateNativePluginManagers();
    showGameUI();
    createDisplayLink();
}

void ZorvaAppController::showGameUI()
{
    HideActivityIndicator();
    HideSplashScreen();
    updateOrientationFromController(m_ContentOrientation);
    if (ZorvaView* view = dynamic_cast<ZorvaView*>(m_ZorvaView.get()))
        view->recreateGLESSurface();
    if (m_Window != nullptr && m_RootView != nullptr && m_Window->GetRootView() != m_RootView.get())
        m_Window->SetRootView(m_RootView);
    ShellFlags& flags = GetShellFlags();
    flags.appReady = true;
    flags.skipPresent = true;
    if (m_MainDisplay != nullptr)
        SetEngineBackBuffer(&m_MainDisplay->surface());
    ShellRunFrame();
    flags.skipPresent = false;
    repaint();
}

void ZorvaAppController::WillResignActive(shell::Application&)
{
    WriteLifeCycleLine("-> applicationWillResignActive()");
    ShellFlags& flags = GetShellFlags();
    if (flags.appReady)
    {
        ShellSetPaused(true);
        StopCurrentMovie();
        ShellRunFrameWhilePausing();
        repaintDisplayLink();
    }
    flags.didResignActive = true;
}

void ZorvaAppController::DidEnterBackground(shell::Application&)
{
    WriteLifeCycleLine("-> applicationDidEnterBackground()");
}

void ZorvaAppController::WillEnterForeground(shell::Application&)
{
    WriteLifeCycleLine("-> applicationWillEnterForeground()");
    if (ZorvaView* view = dynamic_cast<ZorvaView*>(m_ZorvaView.get()))
        view->recreateGLESSurfaceIfNeeded();
}

void ZorvaAppController::DidReceiveMemoryWarning(shell::Application&)
{
    WriteLifeCycleLine("WARNING -> applicationDidReceiveMemoryWarning()");
}

void ZorvaAppController::WillTerminate(shell::Application&)
{
    WriteLifeCycleLine("-> applicationWillTerminate()");
    ShellShutdown();
    // The process ends: the main connection's GL objects go while the window's context, the device and the
    // engine's allocators still exist.
    releaseMainDisplay();
    ShellStopRuntime();
}

void ZorvaAppController::updateOrientationFromController(int interfaceOrientation)
{
    const int orientation = ConvertOrientation(interfaceOrientation);
    ShellNotifyRenderDelegateWithArg(kOnOrientationChange, orientation);
    orientZorva(orientation);
}

void ZorvaAppController::orientZorva(int orientation)
{
    if (GetShellFlags().appReady)
        ShellFinishRendering();
    KeyboardDelegate::StartReorientation();
    onForcedOrientation(orientation);
    KeyboardDelegate::FinishReorientation();
}

void ZorvaAppController::onForcedOrientation(int orientation)
{
    const int contentOrientation = ConvertOrientation(orientation);
    ZorvaView* view = dynamic_cast<ZorvaView*>(m_ZorvaView.get());
    if (view != nullptr)
        view->willRotateTo(contentOrientation);
    m_ContentOrientation = contentOrientation;
    // The window does not turn on this platform, so the root view keeps its bounds; a size that changed
    // meanwhile still rebuilds the surface at didRotate.
    if (view != nullptr)
    {
        view->layoutSubviews();
        view->didRotate();
    }
}

void ZorvaAppController::didReceiveLocalNotification(const std::any& notification)
{
    shell::NotificationCenter::Default().Post(kZorvaDidReceiveLocalNotification, this,
                                              {{"notification", notification}});
}

void ZorvaAppController::didReceiveRemoteNotification(const std::any& payload)
{
    shell::NotificationCenter::Default().Post(kZorvaDidReceiveRemoteNotification, this, {{"payload", payload}});
}

void ZorvaAppController::didRegisterForRemoteNotificationsWithDeviceToken(const std::any& token)
{
    shell::NotificationCenter::Default().Post(kZorvaDidRegisterForRemoteNotificationsWithDeviceToken, this,
                                              {{"deviceToken", token}});
}

void ZorvaAppController::didFailToRegisterForRemoteNotificationsWithError(const std::any& error)
{
    shell::NotificationCenter::Default().Post(kZorvaDidFailToRegisterForRemoteNotificationsWithError, this,
                                              {{"error", error}});
}

bool ZorvaAppController::openURL(const std::string& url, const std::optional<std::string>& sourceApplication,
                                 const std::optional<std::any>& annotation)
{
    std::map<std::string, std::any> userInfo;
    userInfo["url"] = url;
    if (sourceApplication.has_value())
        userInfo["sourceApplication"] = *sourceApplication;
    if (annotation.has_value())
        userInfo["annotation"] = *annotation;
    shell::NotificationCenter::Default().Post(kZorvaOnOpenURL, this, std::move(userInfo));
    return true;
}
