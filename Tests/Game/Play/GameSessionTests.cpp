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
#include "Tests/Game/Play/PlaySessionSupport.h"
#include "Tests/Game/Play/PlaySessionTest.h"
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
using playsession::FailureLines;
using playsession::Finger;
using playsession::ScreenName;
using playsession::Utf8;

// The tutorial has shown and its page has faded in by this frame.
constexpr long long kLookTick = 100;
constexpr long long kSessionTicks = kLookTick + 2;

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

class GameSessionTest : public PlaySessionTest
{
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

// A new player's session, in a landscape window as the game is laid out for: the tutorial's pages turn with
// taps on its next button, its finish button starts the first run, the skier rides the slope for twenty
// seconds under taps and holds on open slope, the run ends as when the avalanche catches the skier, and the
// record screen's continue button leads on to the run's end screen.
TEST_F(GameSessionTest, TapsTurnTheTutorialStartTheRunAndRideItToItsEnd)
{
    ManualClock clock(100.0);
    ScopedClockSource clockScope(clock);
    ScopedConsoleCapture console;
    api::SeedRandomGenerator(playsession::kSessionSeed);
    constexpr int kWidth = 568, kHeight = 320;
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
    RunFingerTicks(
        controller, "568x320", 60 * 40, clock, finger,
        [&](long long tick)
        {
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
                playsession::EndSession();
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
