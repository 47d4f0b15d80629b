#pragma once
// What the sessions of the whole game in the test's process share: the current screen's name, a finger that
// taps widgets by name through the interface camera (or open slope) via the main window's touch delivery,
// the console lines that tell of a failure, and a session on a new profile played step by step.

#include "Classes/ZorvaAppController.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/Player.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/MenuScreen.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Platform/Clock/Clock.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellWindow.h"
#include "Platform/Shell/TouchTracking.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace playsession
{
namespace api = ZorvaEngine;

// The seed of the engine's random generator for a session: it is seeded from the calendar time at start-up,
// so a session that does not seed it meets another slope every second.
constexpr uint32_t kSessionSeed = 12345;

inline std::string ScreenName(MenuScreen* screen)
{
    return api::Object::op_Implicit(screen) ? scripthost::StringToUtf8(screen->get_gameObject()->get_name()) : "-";
}

// The menu manager's current screen ("-" without one).
inline std::string CurrentScreenName()
{
    return ScreenName(MenuManager::Live() != nullptr ? MenuManager::Live()->GetCurrentScreen() : nullptr);
}

inline std::string Utf8(api::ManagedString* text)
{
    return text != nullptr ? scripthost::StringToUtf8(text) : std::string();
}

// A finger on the main window: taps on a widget found by its object name (through the interface camera), or
// on open slope.
class Finger
{
  public:
    explicit Finger(int height) : m_Height(height) {}

    // Starts a tap at the screen point (pixels, origin bottom left); it ends `held` frames later.
    void Down(float x, float y, long long tick, long long held)
    {
        Send(shell::TouchPhase::kBegan, x, m_Height - y);
        m_UpTick = tick + held;
        m_X = x;
        m_Y = m_Height - y;
    }
    void Step(long long tick)
    {
        if (m_UpTick >= 0 && tick >= m_UpTick)
        {
            Send(shell::TouchPhase::kEnded, m_X, m_Y);
            m_UpTick = -1;
        }
    }
    bool IsDown() const { return m_UpTick >= 0; }
    // Taps the active object of that name under the interface root; false when there is none.
    bool TapObject(const char* name, long long tick)
    {
        api::GameObject* object = FindActive(name);
        api::Camera* camera = InterfaceCamera();
        if (object == nullptr || camera == nullptr)
            return false;
        const api::Vector3 at = camera->WorldToScreenPoint(object->get_transform()->get_position());
        Down(at.x, at.y, tick, 4);
        return true;
    }
    static api::GameObject* FindActive(const char* name)
    {
        scripthost::ManagedArray* all = api::Object::FindObjectsOfType(api::TypeOf<api::Transform>());
        for (int32_t i = 0; all != nullptr && i < all->GetLength(); ++i)
            if (auto* t = dynamic_cast<api::Transform*>(all->At<scripthost::ManagedObject*>(i)))
                if (t->get_gameObject()->get_activeInHierarchy() && Utf8(t->get_gameObject()->get_name()) == name)
                    return t->get_gameObject();
        return nullptr;
    }
    static api::Camera* InterfaceCamera()
    {
        scripthost::ManagedArray* cameras = api::Object::FindObjectsOfType(api::TypeOf<api::Camera>());
        for (int32_t i = 0; cameras != nullptr && i < cameras->GetLength(); ++i)
            if (auto* camera = dynamic_cast<api::Camera*>(cameras->At<scripthost::ManagedObject*>(i)))
                if (camera->get_gameObject()->GetComponent<Toolkit::UICamera>() != nullptr)
                    return camera;
        return nullptr;
    }

  private:
    void Send(shell::TouchPhase phase, float x, float y)
    {
        shell::Application* application = shell::Application::Shared();
        shell::TouchEvent event;
        if (application == nullptr || !m_Touches.Track(1, phase, x, y, 0.0, event))
            return;
        application->GetMainWindow().DeliverTouchEvent(event);
    }

    shell::TouchTracker m_Touches;
    int m_Height = 0;
    long long m_UpTick = -1;
    float m_X = 0.0f, m_Y = 0.0f;
};

// The console lines that tell of a failure: exceptions and errors the engine or the game reported. The engine's
// start-up note about the script host's missing exception catcher and the GL extension list are no failures.
// Runs the shell headless for the frames at the window size; at each new tick the manual clock advances a
// frame and the finger a step, then the body sees the tick (once).
inline void RunFingerTicks(ZorvaAppController& controller, const char* windowSize, long long frames, ManualClock& clock,
                           Finger& finger, const std::function<void(long long)>& body)
{
    RunClockedFrames(controller, windowSize, frames, "", clock, 1.0 / 60.0,
                     [&](long long tick)
                     {
                         finger.Step(tick);
                         body(tick);
                     });
}

// Ends the session after this run-loop turn, once its steps are done: a session plays the frames its checks
// need, not the rest of its frame limit (the limit stays as the bound of a session that does not get there).
inline void EndSession()
{
    if (shell::Application* application = shell::Application::Shared())
        application->Terminate();
}

inline std::vector<std::string> FailureLines(const std::string& console)
{
    std::vector<std::string> failures;
    size_t start = 0;
    while (start < console.size())
    {
        size_t end = console.find('\n', start);
        if (end == std::string::npos)
            end = console.size();
        const std::string line = console.substr(start, end - start);
        start = end + 1;
        if (line.find("UnhandledExceptionHandler") != std::string::npos || line.rfind("GL_", 0) == 0 ||
            line.find(" GL_") != std::string::npos)
            continue;
        if (line.find("Exception") != std::string::npos || line.rfind("ERROR", 0) == 0 || line.rfind("Error", 0) == 0 ||
            line.find("Missing internal call") != std::string::npos)
            failures.push_back(line);
    }
    return failures;
}
// The steps a session on a new profile takes from the start to the running main menu: the first-run tutorial's
// two pages and its finish button (which starts a run), that run ended at once, its record screen continued and
// the end screen left with the back key. `tap(name, wait)` taps a widget and `next(wait)` moves on to the next
// step after `wait` ticks; false once `step` is past these steps.
template <typename Tap, typename Next>
bool FirstRunToTheMenu(int step, SlopeGameManager& manager, MenuManager& menu, const Tap& tap, const Next& next)
{
    switch (step)
    {
    case 0:
        next(100);
        return true;
    case 1:
    case 2:
        tap("Next Button", 60);
        return true;
    case 3:
        tap("Finish Button", 300);
        return true;
    case 4:
        if (Player::current != nullptr)
            manager.OnPlayerDied(Player::current);
        next(240);
        return true;
    case 5:
        tap("Continue Button", 240);
        return true;
    case 6:
        menu.HandleBack();
        next(240);
        return true;
    default:
        return false;
    }
}

// A session on a new profile played step by step on the manual clock (it stands for the clock while the
// session lasts): the finger on the 640-pixel-high window, the step the session is at, and the widgets it found
// no way to tap.
class StepSession
{
  public:
    ManualClock clock{100.0};
    Finger finger{640};
    int step = 0;
    std::vector<std::string> missing;

    // The tick body that plays the session (for RunFingerTicks or another run). At a tick where the game's
    // managers are live, the finger is up and the step's wait is over, it takes the steps from the start to the
    // running menu (FirstRunToTheMenu), then hands the tick to `body` for the session's own steps (7 on). A body
    // ends the session (EndSession()) once its steps are done.
    std::function<void(long long)> Steps(std::function<void(long long)> body)
    {
        return [this, body = std::move(body)](long long tick)
        {
            SlopeGameManager* manager = SlopeGameManager::Live();
            MenuManager* menu = MenuManager::Live();
            if (manager == nullptr || menu == nullptr || finger.IsDown() || tick < m_StepTick)
                return;
            m_Tick = tick;
            const auto next = [this](long long wait) { Next(wait); };
            const auto tap = [this](const char* name, long long wait) { Tap(name, wait); };
            if (!FirstRunToTheMenu(step, *manager, *menu, tap, next))
                body(tick);
        };
    }
    // Within a step: moves on to the next step, `wait` ticks from this one.
    void Next(long long wait)
    {
        ++step;
        m_StepTick = m_Tick + wait;
    }
    // Within a step: taps the active widget of that name (it goes to the missing ones when there is none), then
    // moves on as Next does.
    void Tap(const char* name, long long wait)
    {
        if (!finger.TapObject(name, m_Tick))
            missing.push_back(name);
        Next(wait);
    }

  private:
    ScopedClockSource m_ClockScope{clock};
    long long m_StepTick = 0; // the tick the step waits for
    long long m_Tick = 0;     // the tick being played
};

// With ZORVA_SCREEN_GALLERY set to a folder, copies the picture file there under the name, to be looked at.
inline void CopyToGallery(const std::string& file, const std::string& name)
{
    const char* gallery = std::getenv("ZORVA_SCREEN_GALLERY");
    if (gallery == nullptr || *gallery == '\0')
        return;
    std::filesystem::create_directories(gallery);
    std::filesystem::copy_file(file, std::filesystem::path(gallery) / name,
                               std::filesystem::copy_options::overwrite_existing);
}

} // namespace playsession
