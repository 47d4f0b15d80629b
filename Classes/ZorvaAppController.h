#pragma once
// ZorvaAppController: the application delegate. It owns the main display connection (its window, the main
// view and, from the graphics start, the window's GL context and rendering surface) and the display link,
// turns the shell's life-cycle callbacks into entry-surface calls and decides the start order: the engine
// without graphics at launch; the graphics device, level 0, the game UI and the display link at the first
// activation. It republishes notification and URL callbacks as named notifications for plug-ins. The
// rendering half (display link, repaint, graphics and present callbacks) is in
// ZorvaAppControllerRendering.cpp.
//
// Life-cycle lines go to standard output ("-> applicationDidBecomeActive()" and the like).

#include "Platform/Shell/ShellApplication.h"

#include <any>
#include <memory>
#include <optional>
#include <string>

class DisplayConnection;
class SelectorResponder;
class ShellWindowPresenter;

// Process-wide flags of the shell, all false at start.
struct ShellFlags
{
    bool appReady = false;        // set by showGameUI, never cleared
    bool skipPresent = false;     // set around the frames that must not be presented
    bool didResignActive = false; // set on resign, cleared on activation
    bool renderingInited = false; // set once by callbackGfxInited
};
ShellFlags& GetShellFlags();

// Notification names plug-ins observe.
extern const char* const kZorvaDidReceiveLocalNotification;
extern const char* const kZorvaDidReceiveRemoteNotification;
extern const char* const kZorvaDidRegisterForRemoteNotificationsWithDeviceToken;
extern const char* const kZorvaDidFailToRegisterForRemoteNotificationsWithError;
extern const char* const kZorvaOnOpenURL;

class ZorvaAppController : public shell::ApplicationDelegate
{
  public:
    ZorvaAppController();
    ~ZorvaAppController() override;

    // ---- life cycle ----
    bool DidFinishLaunching(shell::Application& application) override;
    void DidBecomeActive(shell::Application& application) override;
    void WillResignActive(shell::Application& application) override;
    void DidEnterBackground(shell::Application& application) override;
    void WillEnterForeground(shell::Application& application) override;
    void DidReceiveMemoryWarning(shell::Application& application) override;
    void WillTerminate(shell::Application& application) override;

    // ---- start-up and views ----
    void startZorva();
    virtual void preStartZorva() {}
    virtual void shouldAttachRenderDelegate() {}
    // The optional render-plugin delegate (Classes/PluginBase/RenderPluginDelegate.h), kept alive here.
    const std::shared_ptr<SelectorResponder>& renderDelegate() const { return m_RenderDelegate; }
    void setRenderDelegate(std::shared_ptr<SelectorResponder> delegate) { m_RenderDelegate = std::move(delegate); }
    void createViewHierarchy();
    // Override point: must leave the root view and root controller assigned.
    virtual void createViewHierarchyImpl();
    shell::View* initZorvaView();
    virtual std::shared_ptr<shell::View> initZorvaViewImpl();
    void releaseViewHierarchy();
    void showGameUI();

    // ---- orientation (engine orientations 1..4; anything else is portrait) ----
    void orientZorva(int orientation);
    void onForcedOrientation(int orientation);
    void updateOrientationFromController(int interfaceOrientation);
    static int supportedInterfaceOrientationsForWindow() { return 30; }
    int GetContentOrientation() const { return m_ContentOrientation; }

    // ---- notifications and URLs (user information as the platform hands it over) ----
    void didReceiveLocalNotification(const std::any& notification);
    void didReceiveRemoteNotification(const std::any& payload);
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::any& token);
    void didFailToRegisterForRemoteNotificationsWithError(const std::any& error);
    bool openURL(const std::string& url, const std::optional<std::string>& sourceApplication,
                 const std::optional<std::any>& annotation);

    // ---- rendering ----
    void createDisplayLink();
    void repaintDisplayLink();
    void repaint();
    void callbackGfxInited();
    void callbackPresent(const void* frameStats);
    void callbackFramerateChange(int framesPerSecond);
    void prepareFirstPresent();
    // Prepares the main display's context (ShellCreateMainContext): the rendering resolution is requested,
    // the main connection adopts the window's context and its layer presents into the window.
    bool createMainContext(int* outWidth, int* outHeight, int* outApiLevel);

    shell::View* zorvaView() const { return m_ZorvaView.get(); }
    shell::Window* window() const { return m_Window; }
    shell::View* rootView() const { return m_RootView.get(); }
    // The root view controller's name: what movies and ads are presented from.
    const std::string& rootViewController() const { return m_RootController; }
    // The main screen's connection (from launch until termination), else null.
    DisplayConnection* mainDisplay() const { return m_MainDisplay; }
    shell::DisplayLink* displayLink() const { return m_DisplayLink.get(); }

  protected:
    std::shared_ptr<shell::View> m_ZorvaView;
    std::shared_ptr<shell::View> m_RootView;
    // The root view controller's name (the default controller until the views exist).
    std::string m_RootController;

  private:
    // Ends the display manager (the main connection, its surface and context) with that context current.
    void releaseMainDisplay();

    shell::Application* m_Application = nullptr;
    shell::Window* m_Window = nullptr;
    DisplayConnection* m_MainDisplay = nullptr; // owned by the display manager
    // Shows the main surface in the window; lives as long as the window's context.
    std::unique_ptr<ShellWindowPresenter> m_Presenter;
    std::unique_ptr<shell::DisplayLink> m_DisplayLink;
    std::shared_ptr<SelectorResponder> m_RenderDelegate;
    int m_ContentOrientation = 1;
};

// The display-link frame interval at creation (from ShellTargetFrameRate's clamped rate) and after a later
// rate change (below 1: 1; else 60 divided by the rate, at least 1).
int DisplayLinkIntervalAtCreation(int clampedFramesPerSecond);
int DisplayLinkIntervalForRateChange(int framesPerSecond);

// The running application's controller, or null.
ZorvaAppController* GetAppController();

// The engine's ways to the controller (do nothing without one).
void ShellGfxInited();
void ShellCallbackPresent(const void* frameStats);
void ShellFramerateChanged(int framesPerSecond);
// The player's first-present preparation (PlayerShellServices.prepareFirstPresent): the main display's
// presenter builds its GL programs while the first level loads.
void ShellPrepareFirstPresent();
// Answers 1 with the main display's window, the rendering size and the context's API level, the context
// current; 0 when there is no controller or no context could be made.
int ShellCreateMainContext(void** outWindow, int* outWidth, int* outHeight, int* outApiLevel);

// Performs the selector on the running controller's render delegate, only when it responds to it (with the
// argument: an int orientation, a RenderingSurfaceParams, a ZorvaRenderingSurface*).
void ShellNotifyRenderDelegate(const char* selector);
void ShellNotifyRenderDelegateWithArg(const char* selector, const std::any& argument);

// Controller classes by name: the process entry makes the one GetAppControllerClassName names.
using AppControllerFactory = std::unique_ptr<ZorvaAppController> (*)();
void RegisterAppControllerClass(const char* name, AppControllerFactory factory);
std::unique_ptr<ZorvaAppController> CreateAppControllerByName(const char* name);
