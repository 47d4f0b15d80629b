/*
 * Picks a back end, runs the delegate's life inside one run loop, and keeps the state that decides
 * which life-cycle calls get through. The back end from CreateBackend goes to the constructor; Run
 * then hooks its event pump, waiter and tick call into the run loop. Events come back through the
 * Send methods, which test the state, change it, call the delegate and then post the matching
 * notification. The main window and its GL context are made on first request, and the context
 * depends on the window for its size.
 */
#include "Platform/Shell/ShellApplication.h"

#include "Platform/Shell/ApplicationNotifications.h"
#include "Platform/Shell/ShellBackend.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace shell
{
namespace
{
// Not owned. Run sets it on entry and clears it on each way out; the destructor clears it only
// when it still points at the object being destroyed.
Application* g_Shared = nullptr;

void PostApplicationNotification(Application& application, const char* name)
{
    NotificationCenter::Default().Post(name, &application);
}

// A variable set to an empty string counts as unset.
bool HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// The window must fit the GL's largest renderbuffer and viewport: a larger drawable would be cut or fail
// later at the first framebuffer. Limits the GL does not answer (0) are not checked.
bool WindowFitsContext(const GLContext& context, int width, int height, std::string* failure)
{
    const GLDispatchTable& gl = context.GetDispatch();
    if (gl.glGetIntegerv == nullptr)
        return true;
    // Zero stands for "no answer": a query the GL rejects leaves these values as they are.
    GLint renderbuffer = 0;
    GLint viewport[2] = {0, 0};
    gl.glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    gl.glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // The smaller known limit wins, and an unknown one yields to the other: 4096 and 8192 give
    // 4096, 0 and 8192 give 8192. With both unknown the result is not positive, which the test
    // below takes as no limit.
    auto limit = [](GLint a, GLint b) { return a <= 0 ? b : (b <= 0 ? a : std::min(a, b)); };
    const GLint maxWidth = limit(renderbuffer, viewport[0]);
    const GLint maxHeight = limit(renderbuffer, viewport[1]);
    if ((maxWidth <= 0 || width <= maxWidth) && (maxHeight <= 0 || height <= maxHeight))
        return true;
    if (failure != nullptr)
        *failure = "the window size " + std::to_string(width) + "x" + std::to_string(height) +
                   " is beyond what the GL context can hold (at most " + std::to_string(maxWidth) + "x" +
                   std::to_string(maxHeight) + ")";
    return false;
}
} // namespace

std::unique_ptr<Backend> Application::CreateBackend(const ShellSettings& settings, std::string* failure,
                                                    std::string* notice)
{
    if (settings.backend == "headless")
        return CreateHeadlessBackend();
    if (settings.backend == "sdl")
    {
        // No driver is named, so SDL2 picks one itself; that is why the notice asks for its name
        // afterwards. A null result is returned as it is: a back end asked for by name has no
        // fallback.
        std::unique_ptr<Backend> backend = CreateSDLBackend(failure);
        if (backend != nullptr && !HasDisplay() && notice != nullptr)
            *notice = "ZORVA_SHELL=sdl: neither DISPLAY nor WAYLAND_DISPLAY is set; the window goes to SDL2's '" +
                      GetSDLVideoDriverName() + "' video driver";
        return backend;
    }
    // The display the environment names, or none: a display that does not open is said before the fallback.
    std::string problems;
    // Null has two causes: the variable is unset, which is passed over silently, or the driver did
    // not start, which adds to problems. Two failures read "on DISPLAY=:0 (SDL2: ...), nor on
    // WAYLAND_DISPLAY=wayland-0 (SDL2: ...)".
    const auto tryDisplay = [&problems](const char* variable, const char* driver) -> std::unique_ptr<Backend>
    {
        const char* display = std::getenv(variable);
        if (display == nullptr || *display == '\0')
            return nullptr;
        std::string why;
        if (std::unique_ptr<Backend> backend = CreateSDLBackend(&why, driver))
            return backend;
        problems +=
            (problems.empty() ? "on " : ", nor on ") + std::string(variable) + "=" + display + " (SDL2: " + why + ")";
        return nullptr;
    };
    if (std::unique_ptr<Backend> backend = tryDisplay("DISPLAY", "x11"))
        return backend;
    if (std::unique_ptr<Backend> backend = tryDisplay("WAYLAND_DISPLAY", "wayland"))
        return backend;
    // With neither variable set, problems is empty and the headless choice is made without a
    // notice.
    if (!problems.empty() && notice != nullptr)
        *notice = "The window could not open " + problems + "; the game runs headless";
    return CreateHeadlessBackend();
}

Application::Application(std::unique_ptr<Backend> backend, const ShellSettings& settings)
    : m_Backend(std::move(backend)), m_Settings(settings)
{
    // The back end must not be null here, so a null from CreateBackend has to be handled before
    // construction. It gets the member copy of the settings, which does not depend on the caller's
    // object.
    m_Backend->Configure(m_Settings);
}

Application::~Application()
{
    // Has to come before the reset, while the pointer still names a live context.
    if (m_MainContext != nullptr)
        ClearCurrentGLContext(m_MainContext.get());
    m_MainContext.reset();
    if (g_Shared == this)
        g_Shared = nullptr;
}

Application* Application::Shared()
{
    return g_Shared;
}

const char* Application::GetBackendName() const
{
    return m_Backend->GetName();
}

int Application::Run(ApplicationDelegate& delegate)
{
    g_Shared = this;
    m_Delegate = &delegate;
    std::string failure;
    if (!m_Backend->Start(*this, &failure))
    {
        m_State = ApplicationState::kTerminated;
        g_Shared = nullptr;
        return 1;
    }
    // The loop is fully set up before DidFinishLaunching, so work the delegate schedules there
    // meets the final pacing and hooks.
    m_RunLoop.SetRefreshPeriod(m_Backend->GetRefreshPeriod());
    m_RunLoop.SetPaced(!m_Settings.unpaced);
    m_RunLoop.SetEventPump([this] { m_Backend->PumpEvents(*this); });
    m_RunLoop.SetWaiter([this](double until) { m_Backend->WaitUntil(until); });
    m_RunLoop.SetTickObserver(
        [this]
        {
            // Counted first, so AfterTick sees a count that includes this tick. With a frameLimit
            // of 3 the third tick still reaches the back end before the loop is stopped.
            ++m_TickCount;
            m_Backend->AfterTick(*this);
            if (m_Settings.frameLimit > 0 && m_TickCount >= m_Settings.frameLimit)
                Terminate();
        });

    if (!delegate.DidFinishLaunching(*this))
    {
        m_State = ApplicationState::kTerminated;
        g_Shared = nullptr;
        return 1;
    }
    PostApplicationNotification(*this, kApplicationDidFinishLaunchingNotification);
    // Until this line the state is kLaunching, in which the Send methods drop everything but a
    // memory warning.
    m_State = ApplicationState::kInactive;
    // The platform makes a launched application active on the first turn of its run loop.
    m_RunLoop.PerformAfterDelay(0.0, [this] { SendBecomeActive(); });
    m_RunLoop.Run();

    if (!m_TerminateSent)
    {
        m_TerminateSent = true;
        // Set before the delegate is told, so activation or background events sent from inside
        // WillTerminate are dropped.
        m_State = ApplicationState::kTerminated;
        delegate.WillTerminate(*this);
        PostApplicationNotification(*this, kApplicationWillTerminateNotification);
    }
    m_Delegate = nullptr;
    g_Shared = nullptr;
    return 0;
}

void Application::Terminate()
{
    // Only stops the loop. Run sends WillTerminate once the loop has returned, so a caller inside
    // a tick or event handler is not torn down midway.
    m_RunLoop.Stop();
}

Window& Application::GetMainWindow()
{
    if (m_MainWindow == nullptr)
    {
        int width = 0;
        int height = 0;
        m_Backend->GetScreenSize(width, height);
        m_MainWindow = std::make_unique<Window>(width, height);
        m_MainWindow->SetRootView(std::make_shared<View>(width, height));
    }
    return *m_MainWindow;
}

GLContext* Application::CreateMainGLContext(int maxLevel, std::string* failure)
{
    // maxLevel counts only for the call that makes the context; later calls get the existing one,
    // whatever they ask for.
    if (m_MainContext == nullptr)
    {
        Window& window = GetMainWindow();
        std::unique_ptr<GLContext> context =
            m_Backend->CreateGLContext(maxLevel, window.GetWidth(), window.GetHeight(), failure);
        if (context == nullptr)
            return nullptr;
        // glGetIntegerv answers for the current context, so this must precede the size check.
        context->MakeCurrent();
        if (!WindowFitsContext(*context, window.GetWidth(), window.GetHeight(), failure))
            return nullptr;
        // Stored only after the check: a refused context is destroyed with the local pointer, and
        // a later call starts over.
        m_MainContext = std::move(context);
    }
    m_MainContext->MakeCurrent();
    return m_MainContext.get();
}

void Application::PrepareMainGLContext(int maxLevel)
{
    if (m_MainContext != nullptr)
        return;
    Window& window = GetMainWindow();
    m_Backend->PrepareGLContext(maxLevel, window.GetWidth(), window.GetHeight());
}

void Application::SendBecomeActive()
{
    if (m_Delegate == nullptr)
        return;
    // From the background the delegate gets WillEnterForeground first, then DidBecomeActive.
    if (m_State == ApplicationState::kBackground)
        SendEnterForeground();
    // Tested after the step above because the delegate may have changed the state during it.
    if (m_State != ApplicationState::kInactive)
        return;
    m_State = ApplicationState::kActive;
    m_Delegate->DidBecomeActive(*this);
    PostApplicationNotification(*this, kApplicationDidBecomeActiveNotification);
}

void Application::SendResignActive()
{
    if (m_Delegate == nullptr || m_State != ApplicationState::kActive)
        return;
    m_State = ApplicationState::kInactive;
    m_Delegate->WillResignActive(*this);
    PostApplicationNotification(*this, kApplicationWillResignActiveNotification);
}

void Application::SendEnterBackground()
{
    if (m_Delegate == nullptr)
        return;
    // An active application passes through kInactive, so WillResignActive comes before
    // DidEnterBackground.
    if (m_State == ApplicationState::kActive)
        SendResignActive();
    if (m_State != ApplicationState::kInactive)
        return;
    m_State = ApplicationState::kBackground;
    m_Delegate->DidEnterBackground(*this);
    PostApplicationNotification(*this, kApplicationDidEnterBackgroundNotification);
}

void Application::SendEnterForeground()
{
    if (m_Delegate == nullptr || m_State != ApplicationState::kBackground)
        return;
    // Ends inactive, not active; SendBecomeActive is a separate step.
    m_State = ApplicationState::kInactive;
    m_Delegate->WillEnterForeground(*this);
    PostApplicationNotification(*this, kApplicationWillEnterForegroundNotification);
}

void Application::SendMemoryWarning()
{
    if (m_Delegate == nullptr)
        return;
    m_Delegate->DidReceiveMemoryWarning(*this);
    PostApplicationNotification(*this, kApplicationDidReceiveMemoryWarningNotification);
}
} // namespace shell
