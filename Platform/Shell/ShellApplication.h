#pragma once
// The shell's application object: it owns the back end, the run loop and the main window, and turns the
// back end's events into the life-cycle calls of its delegate:
//
//   DidFinishLaunching            once, before the run loop starts
//   DidBecomeActive               at the first turn of the run loop, and whenever the window regains focus
//   WillResignActive              when the window loses focus (or is minimised, before DidEnterBackground)
//   DidEnterBackground / WillEnterForeground   minimised and restored
//   DidReceiveMemoryWarning       scripted only
//   WillTerminate                 once, when the application ends (window closed, Terminate, the headless
//                                 frame count or duration reached)
//
// Back ends: "sdl" (a real window with an OpenGL ES context) and "headless" (no window system: Mesa's
// surfaceless EGL). ZORVA_SHELL selects one; without it the SDL2 back end is used when a display is there
// (DISPLAY or WAYLAND_DISPLAY set and SDL can open its video system), else headless.

#include "Platform/Shell/DisplayLink.h"
#include "Platform/Shell/GLSurface.h"
#include "Platform/Shell/NotificationCenter.h"
#include "Platform/Shell/RunLoop.h"
#include "Platform/Shell/ShellSettings.h"
#include "Platform/Shell/ShellWindow.h"

#include <memory>
#include <string>

namespace shell
{
class Application;
class Backend;

class ApplicationDelegate
{
  public:
    virtual ~ApplicationDelegate() = default;
    virtual bool DidFinishLaunching(Application& application) = 0;
    virtual void DidBecomeActive(Application& application) { (void)application; }
    virtual void WillResignActive(Application& application) { (void)application; }
    virtual void DidEnterBackground(Application& application) { (void)application; }
    virtual void WillEnterForeground(Application& application) { (void)application; }
    virtual void DidReceiveMemoryWarning(Application& application) { (void)application; }
    virtual void WillTerminate(Application& application) { (void)application; }
};

enum class ApplicationState : int
{
    kLaunching = 0,
    kInactive,
    kActive,
    kBackground,
    kTerminated,
};

class Application
{
  public:
    // The back end named by the settings ("sdl", "headless"), or chosen as the header says when empty.
    // Null with the reason when the named back end cannot start. `notice` (when given) gets a line for the
    // player when the choice is not the one the settings suggest: a display is there but the window cannot
    // open (the run goes on headless), or "sdl" is asked for without a display.
    static std::unique_ptr<Backend> CreateBackend(const ShellSettings& settings, std::string* failure,
                                                  std::string* notice = nullptr);

    Application(std::unique_ptr<Backend> backend, const ShellSettings& settings);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The running application (the one inside Run), or null.
    static Application* Shared();

    // Launches the delegate and runs the run loop until the application ends; answers the exit status
    // (0; 1 when the delegate's launch answered false). WillTerminate has run when it returns.
    int Run(ApplicationDelegate& delegate);
    // Ends the run loop after the current turn; WillTerminate follows (once).
    void Terminate();

    ApplicationDelegate* GetDelegate() const { return m_Delegate; }
    ApplicationState GetState() const { return m_State; }
    RunLoop& GetRunLoop() { return m_RunLoop; }
    NotificationCenter& GetNotificationCenter() { return NotificationCenter::Default(); }
    const ShellSettings& GetSettings() const { return m_Settings; }
    Backend& GetBackend() { return *m_Backend; }
    const char* GetBackendName() const;

    // The main window, made on first use at the back end's screen size.
    Window& GetMainWindow();
    // The main window's GL context: OpenGL ES at the highest level up to maxLevel (3, else 2) that the
    // platform offers, made current. Null with the reason when none can be made or when the window is larger
    // than its GL can render to (renderbuffer and viewport limits). Made once.
    GLContext* CreateMainGLContext(int maxLevel, std::string* failure);
    // The main context will be asked for soon, at a level up to maxLevel: the back end may begin making it
    // off this thread meanwhile (CreateMainGLContext then waits for it, and answers as without). Nothing once
    // the context exists.
    void PrepareMainGLContext(int maxLevel);
    GLContext* GetMainGLContext() const { return m_MainContext.get(); }

    // Life-cycle events as the back ends report them (tests drive them too). Each moves the state and calls
    // the delegate; an event that does not change the state (becoming active while active) is dropped.
    void SendBecomeActive();
    void SendResignActive();
    void SendEnterBackground();
    void SendEnterForeground();
    void SendMemoryWarning();

    // Display-link ticks of every link since launch (ZORVA_SHELL_FRAMES counts these).
    long long GetTickCount() const { return m_TickCount; }
    void CountTick() { ++m_TickCount; }

  private:
    std::unique_ptr<Backend> m_Backend;
    ShellSettings m_Settings;
    RunLoop m_RunLoop;
    std::unique_ptr<Window> m_MainWindow;
    std::unique_ptr<GLContext> m_MainContext;
    ApplicationDelegate* m_Delegate = nullptr;
    ApplicationState m_State = ApplicationState::kLaunching;
    long long m_TickCount = 0;
    bool m_TerminateSent = false;
};
} // namespace shell
