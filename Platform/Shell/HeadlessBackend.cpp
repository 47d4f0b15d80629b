// The headless back end: no window system. The main window is a size only; its GL context is Mesa's
// surfaceless EGL context with a pbuffer from the GLES layer (the same context the graphics device runs on
// in tests). The run ends after the configured duration (the frame count ends any back end's run);
// life-cycle and input events come from the configured script.

#include "Platform/Clock/Clock.h"
#include "Platform/GLES/EGLContextGLES.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellBackend.h"
#include "Platform/Shell/TouchTracking.h"

#include <time.h>

namespace shell
{
namespace
{
class HeadlessGLContext final : public GLContext
{
  public:
    explicit HeadlessGLContext(int level) : m_Level(level) {}
    ~HeadlessGLContext() override { ClearCurrentGLContext(this); }

    EGLContextGLES& GetEGL() { return m_EGL; }
    int GetAPILevel() const override { return m_Level; }
    int GetWidth() const override { return m_EGL.GetWidth(); }
    int GetHeight() const override { return m_EGL.GetHeight(); }
    const GLDispatchTable& GetDispatch() const override { return m_EGL.GetDispatch(); }
    // A pbuffer has no front buffer to swap to; presenting means the frame's GL work is complete.
    void Present() override
    {
        if (m_EGL.GetDispatch().glFinish != nullptr)
            m_EGL.GetDispatch().glFinish();
    }

  protected:
    bool MakeCurrentImpl() override { return m_EGL.MakeCurrent(); }

  private:
    EGLContextGLES m_EGL;
    int m_Level;
};

class HeadlessBackend final : public Backend
{
  public:
    const char* GetName() const override { return "headless"; }

    void Configure(const ShellSettings& settings) override { m_Settings = &settings; }

    bool Start(Application& application, std::string* failure) override
    {
        (void)application;
        (void)failure;
        m_StartTime = GetTimeSinceStartup();
        return true;
    }

    void GetScreenSize(int& outWidth, int& outHeight) const override
    {
        outWidth = m_Settings != nullptr ? m_Settings->windowWidth : 1136;
        outHeight = m_Settings != nullptr ? m_Settings->windowHeight : 640;
    }

    std::unique_ptr<GLContext> CreateGLContext(int maxLevel, int width, int height, std::string* failure) override
    {
        std::string reason;
        for (int level = maxLevel >= 3 ? 3 : 2; level >= 2; --level)
        {
            auto context = std::make_unique<HeadlessGLContext>(level);
            if (context->GetEGL().Create(level, width, height, &reason))
                return context;
        }
        if (failure != nullptr)
            *failure = reason;
        return nullptr;
    }

    void PumpEvents(Application& application) override
    {
        if (m_Settings == nullptr)
            return;
        if (m_Settings->secondsLimit > 0.0 && GetTimeSinceStartup() - m_StartTime >= m_Settings->secondsLimit)
        {
            application.Terminate();
            return;
        }
        const std::vector<ScriptedEvent>& script = m_Settings->script;
        while (m_NextEvent < script.size() && script[m_NextEvent].tick <= application.GetTickCount())
        {
            Play(application, script[m_NextEvent++]);
            if (application.GetRunLoop().IsStopped())
                return;
        }
    }

    void WaitUntil(double time) override
    {
        const double wait = time - GetTimeSinceStartup();
        if (wait <= 0.0)
            return;
        timespec duration;
        duration.tv_sec = static_cast<time_t>(wait);
        duration.tv_nsec = static_cast<long>((wait - static_cast<double>(duration.tv_sec)) * 1e9);
        nanosleep(&duration, nullptr);
    }

  private:
    void Play(Application& application, const ScriptedEvent& event)
    {
        switch (event.kind)
        {
        case ScriptedEventKind::kResignActive:
            application.SendResignActive();
            return;
        case ScriptedEventKind::kBecomeActive:
            application.SendBecomeActive();
            return;
        case ScriptedEventKind::kEnterBackground:
            application.SendEnterBackground();
            return;
        case ScriptedEventKind::kEnterForeground:
            application.SendEnterForeground();
            return;
        case ScriptedEventKind::kMemoryWarning:
            application.SendMemoryWarning();
            return;
        case ScriptedEventKind::kTerminate:
            application.Terminate();
            return;
        case ScriptedEventKind::kPointerDown:
        case ScriptedEventKind::kPointerMove:
        case ScriptedEventKind::kPointerUp:
            PlayPointer(application, event);
            return;
        default:
            PlayTouch(application, event);
            return;
        }
    }

    void PlayPointer(Application& application, const ScriptedEvent& event)
    {
        PointerEvent pointer;
        pointer.action = event.kind == ScriptedEventKind::kPointerDown ? PointerAction::kDown
                         : event.kind == ScriptedEventKind::kPointerUp ? PointerAction::kUp
                                                                       : PointerAction::kMove;
        pointer.button = event.button;
        pointer.x = event.x;
        pointer.y = event.y;
        pointer.timestamp = GetTimeSinceStartup();
        if (View* view = application.GetMainWindow().GetRootView())
            view->DeliverPointerEvent(pointer);
    }

    void PlayTouch(Application& application, const ScriptedEvent& event)
    {
        const TouchPhase phase = event.kind == ScriptedEventKind::kTouchBegan   ? TouchPhase::kBegan
                                 : event.kind == ScriptedEventKind::kTouchMoved ? TouchPhase::kMoved
                                 : event.kind == ScriptedEventKind::kTouchEnded ? TouchPhase::kEnded
                                                                                : TouchPhase::kCancelled;
        TouchEvent touch;
        if (!m_Touches.Track(static_cast<intptr_t>(event.touchId), phase, event.x, event.y, GetTimeSinceStartup(),
                             touch))
            return; // no such touch on the view: the platform would never report it
        if (View* view = application.GetMainWindow().GetRootView())
            view->DeliverTouchEvent(touch);
    }

    const ShellSettings* m_Settings = nullptr;
    double m_StartTime = 0.0;
    size_t m_NextEvent = 0;
    TouchTracker m_Touches;
};
} // namespace

std::unique_ptr<Backend> CreateHeadlessBackend()
{
    return std::make_unique<HeadlessBackend>();
}
} // namespace shell
