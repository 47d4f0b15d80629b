// The headless back end: no window system. The main window is a size only; its GL context is Mesa's
// surfaceless EGL context with a pbuffer from the GLES layer (the same context the graphics device runs on
// in tests). The run ends after the configured duration (the frame count ends any back end's run);
// life-cycle and input events come from the configured script. What the overlays show (the view transcript)
// is written to standard output as "view: <line>", in order with the shell's life-cycle lines. A termination
// signal (SIGTERM, SIGINT) ends the run as the system's termination of the application does.

#include "Platform/Clock/Clock.h"
#include "Platform/GLES/EGLContextGLES.h"
#include "Platform/Shell/GameController.h"
#include "Platform/Shell/LocationManager.h"
#include "Platform/Shell/MotionManager.h"
#include "Platform/Shell/OverlayViews.h"
#include "Platform/Shell/PluginScriptLines.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellBackend.h"
#include "Platform/Shell/TextInput.h"
#include "Platform/Shell/TouchTracking.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <time.h>

namespace shell
{
namespace
{
// Set by the termination signals' handler; the run loop's next event pump ends the run.
volatile std::sig_atomic_t g_TerminationRequested = 0;

extern "C" void RequestTermination(int)
{
    g_TerminationRequested = 1;
}

// The handlers for the termination signals while a headless run lasts; the earlier ones come back after it.
// Libraries that install handlers of their own later (SDL's audio start does, and then waits for an event
// loop that the headless shell does not have) keep ours, as they only replace the default action.
class TerminationSignals
{
  public:
    TerminationSignals()
    {
        g_TerminationRequested = 0;
        struct sigaction action = {};
        action.sa_handler = RequestTermination;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < kSignalCount; ++i)
            m_Installed[i] = sigaction(kSignals[i], &action, &m_Previous[i]) == 0;
    }
    ~TerminationSignals()
    {
        for (size_t i = 0; i < kSignalCount; ++i)
            if (m_Installed[i])
                sigaction(kSignals[i], &m_Previous[i], nullptr);
    }
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    static bool Requested() { return g_TerminationRequested != 0; }

  private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT};
    static constexpr size_t kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
    struct sigaction m_Previous[kSignalCount] = {};
    bool m_Installed[kSignalCount] = {};
};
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
    // A pbuffer has no front buffer to swap to; presenting hands the frame's GL work to the driver, as a swap
    // does, without waiting for it: what reads the frame back (glReadPixels, a readback) waits for it there, and
    // the next frame's draws follow it in order. Waiting here put the rasteriser's whole frame and two thread
    // wake-ups on the main thread each frame.
    void Present() override
    {
        if (m_EGL.GetDispatch().glFlush != nullptr)
            m_EGL.GetDispatch().glFlush();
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
    ~HeadlessBackend() override
    {
        SetViewEventPrinter(nullptr);
        FinishCreatingInBackground();
    }
    const char* GetName() const override { return "headless"; }

    void Configure(const ShellSettings& settings) override { m_Settings = &settings; }

    bool Start(Application& application, std::string* failure) override
    {
        (void)failure;
        m_StartTime = GetTimeSinceStartup();
        (void)application;
        m_Signals = std::make_unique<TerminationSignals>();
        SetViewEventPrinter(
            [](const std::string& line)
            {
                std::printf("view: %s\n", line.c_str());
                std::fflush(stdout);
            });
        // The headless screen has one pixel per point.
        int width = 0;
        int height = 0;
        GetScreenSize(width, height);
        softkeyboard::SetScreenSize(static_cast<float>(width), static_cast<float>(height));
        return true;
    }

    void GetScreenSize(int& outWidth, int& outHeight) const override
    {
        outWidth = m_Settings != nullptr ? m_Settings->windowWidth : 1136;
        outHeight = m_Settings != nullptr ? m_Settings->windowHeight : 640;
    }

    std::unique_ptr<GLContext> CreateGLContext(int maxLevel, int width, int height, std::string* failure) override
    {
        if (m_Prepared != nullptr)
        {
            FinishCreatingInBackground();
            std::unique_ptr<HeadlessGLContext> prepared = std::move(m_Prepared);
            if (prepared->GetEGL().IsCreated() && prepared->GetAPILevel() == (maxLevel >= 3 ? 3 : 2) &&
                prepared->GetWidth() == width && prepared->GetHeight() == height)
                return prepared;
            // Made for other arguments, or not made: made anew below as without it, with the same answer.
        }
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

    // Mesa's surfaceless display opens (its driver loads and starts) and the context is made on a thread of
    // its own meanwhile, at the first level CreateGLContext tries.
    void PrepareGLContext(int maxLevel, int width, int height) override
    {
        if (m_Prepared != nullptr)
            return;
        const int level = maxLevel >= 3 ? 3 : 2;
        auto context = std::make_unique<HeadlessGLContext>(level);
        if (BeginCreatingInBackground(context->GetEGL(), level, width, height))
            m_Prepared = std::move(context);
    }

    bool UsesSDL() const override { return false; }

    void PumpEvents(Application& application) override
    {
        if (m_Signals != nullptr && TerminationSignals::Requested())
        {
            application.Terminate();
            return;
        }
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
        case ScriptedEventKind::kTouchBegan:
        case ScriptedEventKind::kTouchMoved:
        case ScriptedEventKind::kTouchEnded:
        case ScriptedEventKind::kTouchCancelled:
            PlayTouch(application, event);
            return;
        case ScriptedEventKind::kKeyDown:
        case ScriptedEventKind::kKeyUp:
            application.GetMainWindow().DeliverKeyEvent(
                KeyEvent{static_cast<int>(event.values[0]), event.kind == ScriptedEventKind::kKeyDown});
            return;
        default:
            PlayDevice(event);
            return;
        }
    }

    // Motion, pads, location, the on-screen keyboard and the plugin lines.
    void PlayDevice(const ScriptedEvent& event)
    {
        if (PlayPluginScriptLine(event))
            return;
        const std::vector<double>& v = event.values;
        switch (event.kind)
        {
        case ScriptedEventKind::kTilt:
            motionhardware::SetAcceleration(v[0], v[1], v[2]);
            return;
        case ScriptedEventKind::kPadConnect:
        {
            auto pad = std::make_shared<GameController>(event.text == "standard" ? GamepadProfile::kStandard
                                                                                 : GamepadProfile::kExtended);
            m_Pads.push_back(pad);
            ConnectGameController(pad);
            return;
        }
        case ScriptedEventKind::kPadButton:
            if (GameController* pad = Pad(v[0]))
                SetPadButton(pad->GetState(), event.text, v[1] != 0.0);
            return;
        case ScriptedEventKind::kPadAxis:
            if (GameController* pad = Pad(v[0]))
                SetPadAxis(pad->GetState(), event.text, static_cast<float>(v[1]));
            return;
        case ScriptedEventKind::kPadPause:
            if (GameController* pad = Pad(v[0]))
                pad->PressPause();
            return;
        case ScriptedEventKind::kPadRemove:
            if (GameController* pad = Pad(v[0]))
            {
                DisconnectGameController(pad);
                m_Pads.erase(m_Pads.begin() + static_cast<long>(v[0]));
            }
            return;
        case ScriptedEventKind::kLocation:
        {
            Location location;
            location.timestamp = static_cast<double>(std::time(nullptr));
            location.latitude = v[0];
            location.longitude = v[1];
            location.altitude = v[2];
            location.horizontalAccuracy = v[3];
            location.verticalAccuracy = v[4];
            LocationManager::DeliverLocation(location);
            return;
        }
        case ScriptedEventKind::kHeading:
        {
            Heading heading;
            heading.magneticHeading = v[0];
            heading.trueHeading = v[1];
            heading.x = v[2];
            heading.y = v[3];
            heading.z = v[4];
            heading.timestamp = static_cast<double>(std::time(nullptr));
            // A scripted compass always asks whether to calibrate first.
            LocationManager::DeliverHeading(heading, true);
            return;
        }
        case ScriptedEventKind::kLocationFail:
            LocationManager::DeliverFailure(0);
            return;
        case ScriptedEventKind::kKeyboardFrame:
            softkeyboard::MoveTo(Rect{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                                      static_cast<float>(v[3])});
            return;
        case ScriptedEventKind::kType:
            softkeyboard::Type(event.text);
            return;
        case ScriptedEventKind::kKeyReturn:
            softkeyboard::PressReturn();
            return;
        case ScriptedEventKind::kKeyboardDone:
            softkeyboard::TapToolbarItem(0);
            return;
        case ScriptedEventKind::kKeyboardCancel:
            softkeyboard::TapToolbarItem(1);
            return;
        default:
            return;
        }
    }

    GameController* Pad(double index) const
    {
        if (!(index >= 0.0) || index >= static_cast<double>(m_Pads.size()) || std::floor(index) != index)
            return nullptr;
        return m_Pads[static_cast<size_t>(index)].get();
    }

    static void SetPadButton(GamepadState& state, const std::string& name, bool pressed)
    {
        struct Button
        {
            const char* name;
            bool GamepadState::*member;
        };
        static const Button kButtons[] = {
            {"up", &GamepadState::dpadUp},       {"right", &GamepadState::dpadRight},
            {"down", &GamepadState::dpadDown},   {"left", &GamepadState::dpadLeft},
            {"a", &GamepadState::buttonA},       {"b", &GamepadState::buttonB},
            {"x", &GamepadState::buttonX},       {"y", &GamepadState::buttonY},
            {"l1", &GamepadState::leftShoulder}, {"r1", &GamepadState::rightShoulder},
            {"l2", &GamepadState::leftTrigger},  {"r2", &GamepadState::rightTrigger},
        };
        for (const Button& button : kButtons)
            if (name == button.name)
                state.*button.member = pressed;
    }

    static void SetPadAxis(GamepadState& state, const std::string& name, float value)
    {
        if (name == "lx")
            state.leftStickX = value;
        else if (name == "ly")
            state.leftStickY = value;
        else if (name == "rx")
            state.rightStickX = value;
        else if (name == "ry")
            state.rightStickY = value;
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
        application.GetMainWindow().DeliverPointerEvent(pointer);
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
        application.GetMainWindow().DeliverTouchEvent(touch);
    }

    const ShellSettings* m_Settings = nullptr;
    double m_StartTime = 0.0;
    size_t m_NextEvent = 0;
    std::unique_ptr<TerminationSignals> m_Signals;
    TouchTracker m_Touches;
    std::vector<std::shared_ptr<GameController>> m_Pads; // scripted pads in connection order
    // Being made, or made, by PrepareGLContext; CreateGLContext takes it.
    std::unique_ptr<HeadlessGLContext> m_Prepared;
};
} // namespace

std::unique_ptr<Backend> CreateHeadlessBackend()
{
    return std::make_unique<HeadlessBackend>();
}
} // namespace shell
