// The whole game in the shipped program's process: the headless shell on Mesa's OpenGL ES 2.0 and a manual
// clock of one sixtieth of a second per frame. The session takes its screenshots through the engine's own
// screenshot path (into the documents folder).

#include "Classes/ZorvaAppController.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/Player.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/MenuScreen.h"
#include "Game/UI/Toolkit/Core/UIDrawBatch.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellWindow.h"
#include "Platform/Shell/TouchTracking.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/EngineServicesBindings.h"
#include "Runtime/Serialize/Player/Screenshot.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Game/Player/Run/LevelZeroRun.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using levelzerorun::kFrameSeconds;

// The tutorial has shown and its page has faded in by this frame.
constexpr long long kLookTick = 100;
constexpr long long kSessionTicks = kLookTick + 2;

std::string ScreenName(MenuScreen* screen)
{
    return api::Object::op_Implicit(screen) ? scripthost::StringToUtf8(screen->get_gameObject()->get_name()) : "-";
}

std::string Utf8(api::ManagedString* text)
{
    return text != nullptr ? scripthost::StringToUtf8(text) : std::string();
}

// What the interface draws at one moment: its cameras and the vertices of its draw batches by material.
struct InterfaceSight
{
    std::string uiCamera;
    int32_t uiMask = 0;
    int32_t mainMask = 0;
    int atlasVertices = 0;
    int fontVertices = 0;
};

InterfaceSight LookAtTheInterface()
{
    InterfaceSight sight;
    scripthost::ManagedArray* cameras = api::Object::FindObjectsOfType(api::TypeOf<api::Camera>());
    for (int32_t i = 0; cameras != nullptr && i < cameras->GetLength(); ++i)
        if (auto* camera = dynamic_cast<api::Camera*>(cameras->At<scripthost::ManagedObject*>(i)))
        {
            if (camera->get_gameObject()->GetComponent<Toolkit::UICamera>() != nullptr)
            {
                sight.uiCamera = Utf8(camera->get_gameObject()->get_name());
                sight.uiMask = camera->get_cullingMask();
            }
            else if (camera == api::Camera::get_main())
                sight.mainMask = camera->get_cullingMask();
        }
    Toolkit::GrowableList<Toolkit::UIDrawBatch*>* batches = Toolkit::UIDrawBatch::GetAllBatches();
    for (int32_t i = 0; batches != nullptr && i < batches->count; ++i)
    {
        Toolkit::UIDrawBatch* batch = (*batches)[i];
        if (!api::Object::op_Implicit(batch) || batch->batchMaterial == nullptr)
            continue;
        // The batch writes its two meshes by turns; the one filled last holds its geometry.
        int vertices = 0;
        for (api::Mesh* mesh : {batch->meshA, batch->meshB})
            if (mesh != nullptr)
                vertices = std::max(vertices, static_cast<int>(mesh->get_vertexCount()));
        const std::string material = Utf8(batch->batchMaterial->get_name());
        if (material.find("Interface Atlas") != std::string::npos)
            sight.atlasVertices += vertices;
        else if (material.find("Font") != std::string::npos)
            sight.fontVertices += vertices;
    }
    return sight;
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

class GameSessionTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const ShellTestBundle& bundle = ShellTestBundle::Get();
        ASSERT_FALSE(bundle.bundle.empty());
        StartShellProcess(bundle);
        m_Home = bundle.home;
    }
    std::string m_Home;
};
} // namespace

TEST_F(GameSessionTest, TheInterfaceCameraDrawsTheFirstScreensWidgetsAndTextOverTheSlope)
{
    ManualClock clock(100.0);
    ScopedClockSource clockScope(clock);
    ScopedConsoleCapture console;
    long long lastTick = -1;
    InterfaceSight sight;
    std::string screen;
    ZorvaAppController controller;
    RunHeadlessFrames(controller, "320x480", kSessionTicks, "",
                      [&](long long tick)
                      {
                          if (tick == lastTick)
                              return;
                          clock.Advance(kFrameSeconds);
                          lastTick = tick;
                          if (tick != kLookTick)
                              return;
                          sight = LookAtTheInterface();
                          screen = ScreenName(MenuManager::Live() != nullptr ? MenuManager::Live()->GetCurrentScreen()
                                                                             : nullptr);
                          RequestScreenshot("first screen.png", 0);
                      });
    WaitForScreenshotWriter();

    EXPECT_EQ("First Run Screen", screen) << "a new player starts on the tutorial";
    EXPECT_EQ("UI Camera", sight.uiCamera) << "the interface root has the input camera";
    EXPECT_EQ(1 << 5, sight.uiMask) << "the interface camera draws the interface layer only";
    EXPECT_EQ(0, sight.mainMask & (1 << 5)) << "the scene's camera leaves the interface layer alone";
    EXPECT_GE(sight.atlasVertices, 4 * 4) << "the tutorial's panel and page dots are drawn from the atlas";
    EXPECT_GE(sight.fontVertices, 4 * 8) << "the page's text is drawn";
    EXPECT_TRUE(std::filesystem::exists(m_Home + "/Documents/first screen.png")) << console.GetText();
}

// The console lines that tell of a failure: exceptions and errors the engine or the game reported. The engine's
// start-up note about the script host's missing exception catcher and the GL extension list are no failures.
std::vector<std::string> FailureLines(const std::string& console)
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

// A new player's session, in a landscape window as the game is laid out for: the tutorial's pages turn with
// taps on its next button, its finish button starts the first run, the skier rides the slope for twenty
// seconds under taps and holds on open slope, the run ends as when the avalanche catches the skier, and the
// record screen's continue button leads on to the run's end screen.
TEST_F(GameSessionTest, TapsTurnTheTutorialStartTheRunAndRideItToItsEnd)
{
    ManualClock clock(100.0);
    ScopedClockSource clockScope(clock);
    ScopedConsoleCapture console;
    constexpr int kWidth = 568, kHeight = 320;
    long long lastTick = -1;
    std::vector<std::string> screens;
    std::vector<std::string> taps;
    int step = 0;
    long long stepTick = 0;
    long long rideUntil = 0;
    int presses = 0;
    float distance = 0.0f;
    bool playerLeft = false;
    float best = -1.0f;
    Finger finger(kHeight);
    ZorvaAppController controller;
    RunHeadlessFrames(
        controller, "568x320", 60 * 40, "",
        [&](long long tick)
        {
            if (tick == lastTick)
                return;
            clock.Advance(kFrameSeconds);
            lastTick = tick;
            finger.Step(tick);
            SlopeGameManager* manager = SlopeGameManager::Live();
            if (manager == nullptr)
                return;
            const std::string screen =
                ScreenName(MenuManager::Live() != nullptr ? MenuManager::Live()->GetCurrentScreen() : nullptr);
            if (screens.empty() || screens.back() != screen)
                screens.push_back(screen);
            if (finger.IsDown() || tick < stepTick)
                return;
            const auto next = [&](long long wait)
            {
                ++step;
                stepTick = tick + wait;
            };
            const auto tap = [&](const char* name, long long wait)
            {
                taps.push_back(std::string(name) + (finger.TapObject(name, tick) ? "" : " (missing)"));
                next(wait);
            };
            const auto shot = [&](const char* name) { RequestScreenshot((std::string(name) + ".png").c_str(), 0); };
            const bool playing = manager->state == SlopeGameManager::State::Playing;
            switch (step)
            {
            case 0:
                if (tick >= 90)
                {
                    shot("tutorial");
                    tap("Next Button", 60);
                }
                break;
            case 1:
                tap("Next Button", 60);
                break;
            case 2:
                tap("Finish Button", 60);
                break;
            case 3:
                shot("run");
                manager->Pressed.Add([&presses](Player*) { ++presses; });
                rideUntil = tick + 60 * 20;
                next(0);
                break;
            case 4:
                // A short tap (a jump) and a hold (a charged spin) by turns, every two seconds.
                if (tick < rideUntil && playing)
                {
                    finger.Down(kWidth * 0.5f, kHeight * 0.5f, tick, (tick / 120) % 2 == 1 ? 50 : 6);
                    stepTick = tick + 120;
                }
                else if (tick >= rideUntil)
                {
                    distance = manager->distance;
                    if (Player::current != nullptr)
                        manager->OnPlayerDied(Player::current);
                    next(240);
                }
                break;
            case 5:
                shot("run over");
                playerLeft = !api::Object::op_Implicit(Player::current);
                best = GameStateStore::GetFloat(GameConstants::kBestDistanceKey);
                tap("Continue Button", 120);
                break;
            case 6:
                shot("run end");
                next(0);
                break;
            default:
                break;
            }
        });
    WaitForScreenshotWriter();

    EXPECT_EQ((std::vector<std::string>{"Next Button", "Next Button", "Finish Button", "Continue Button"}), taps);
    // The run's end screen after the record depends on what the run achieved (the summary, the prize screen
    // when the store has news, or the screen of completed goals).
    ASSERT_EQ(4u, screens.size()) << ::testing::PrintToString(screens);
    EXPECT_EQ((std::vector<std::string>{"First Run Screen", "HUD Screen", "Result Screen"}),
              std::vector<std::string>(screens.begin(), screens.begin() + 3))
        << "the tutorial, the run's screen, then the record of the run";
    EXPECT_TRUE(screens[3] == "Run Summary Screen" || screens[3] == "Prize Screen" || screens[3] == "Goal Screen")
        << screens[3];
    EXPECT_EQ(7, step) << "the session ran to its end";
    EXPECT_GE(presses, 8) << "taps on open slope reach the skier through the interface camera's misses";
    EXPECT_GT(distance, 50.0f) << "twenty seconds down the slope";
    EXPECT_FLOAT_EQ(distance, best) << "the first run's distance is the best";
    EXPECT_TRUE(playerLeft) << "the skier is gone once the run is over";
    for (const char* name : {"tutorial", "run", "run over", "run end"})
        EXPECT_TRUE(std::filesystem::exists(m_Home + "/Documents/" + name + ".png")) << name;
    EXPECT_EQ(std::vector<std::string>(), FailureLines(console.GetText()));
}
