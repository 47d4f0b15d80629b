// The in-run menu through the shipped program's player loop on level 0 (the headless shell on Mesa's OpenGL ES
// 2.0, a manual clock of one sixtieth of a second per frame, taps through the interface camera): the pause
// button pauses the run (the time scale and the skier stop), its resume button continues the run, its play
// again button starts a new run and its menu button leaves for the main menu.

#include "Classes/ZorvaAppController.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/Player.h"
#include "Platform/Clock/ManualClock.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/EngineServicesBindings.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Game/Play/PlaySessionSupport.h"
#include "Tests/Game/Play/PlaySessionTest.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace runmenusession
{
namespace api = ZorvaEngine;
using playsession::CurrentScreenName;
using playsession::FailureLines;
using playsession::Finger;

// What the session saw at one of its checks.
struct Sight
{
    std::string what;
    // Holds "-" when no screen was current at the time of the check.
    std::string screen;
    SlopeGameManager::State state = SlopeGameManager::State::Resetting;
    float timeScale = -1.0f;
    float skierX = NAN;
    // Read from runsThisSession and compared only as differences between sights, so the value it
    // starts from does not matter.
    int32_t runs = -1;
};

// NAN when there is no live skier. NAN equals nothing, itself included, and is neither above nor
// below any number, so a position check that met no skier fails instead of passing by accident.
float SkierX()
{
    return api::Object::op_Implicit(Player::current) ? Player::current->get_transform()->get_position().x : NAN;
}

class RunMenuSessionTest : public PlaySessionTest
{
};

TEST_F(RunMenuSessionTest, ThePauseButtonPausesTheRunAndItsMenuResumesRestartsOrLeaves)
{
    // Declared before the scope that installs it, so it is destroyed after that scope has ended.
    ManualClock clock(100.0);
    ScopedClockSource clockScope(clock);
    // In place before the controller exists, so that lines printed at start-up also reach the
    // failure check at the end.
    ScopedConsoleCapture console;
    api::SeedRandomGenerator(playsession::kSessionSeed);
    constexpr int kHeight = 640;
    // The step to play and the earliest tick it may play at. They live outside the tick body
    // because the body returns every frame and picks up here on the next one; one tick plays at
    // most one step.
    int step = 0;
    long long stepTick = 0;
    std::vector<std::string> taps;
    std::vector<Sight> sights;
    Finger finger(kHeight);
    ZorvaAppController controller;
    // 1800 frames are only the upper bound. With the manager live by tick 90, the waits below add
    // up to tick 1230 for the last look, and the session ends on the tick after it.
    RunFingerTicks(controller, "1136x640", 60 * 30, clock, finger,
                   [&](long long tick)
                   {
                       // A step also waits for the finger to be up: a second touch would overwrite
                       // the end tick of the first, which would then never be lifted.
                       SlopeGameManager* manager = SlopeGameManager::Live();
                       if (manager == nullptr || finger.IsDown() || tick < stepTick)
                           return;
                       const auto next = [&](long long wait)
                       {
                           ++step;
                           stepTick = tick + wait;
                       };
                       const auto tap = [&](const char* name, long long wait)
                       {
                           // A widget that cannot be tapped does not stop the session. Its name is
                           // kept with " (missing)" added, so the comparison of the taps fails and
                           // names it.
                           taps.push_back(std::string(name) + (finger.TapObject(name, tick) ? "" : " (missing)"));
                           next(wait);
                       };
                       const auto look = [&](const char* what)
                       {
                           // The values follow the order of the fields in Sight. Steps that look
                           // and tap look first, so a sight shows what the previous step led to.
                           sights.push_back({what, CurrentScreenName(), manager->state, api::Time::get_timeScale(),
                                             SkierX(), manager->runsThisSession});
                       };
                       switch (step)
                       {
                       case 0:
                           // Until tick 90 neither the step nor its wait changes, so this case is
                           // simply tried again on the next tick.
                           if (tick >= 90)
                               tap("Next Button", 60);
                           break;
                       case 1:
                           tap("Next Button", 60);
                           break;
                       case 2:
                           tap("Finish Button", 240);
                           break;
                       case 3:
                           look("riding");
                           tap("Pause Button", 60);
                           break;
                       case 4:
                           // The waits count frames of the manual clock, not scaled game time, so
                           // the steps go on while the time scale is 0.
                           look("paused");
                           next(60);
                           break;
                       case 5:
                           look("still paused");
                           tap("Resume Button", 60);
                           break;
                       case 6:
                           look("resumed");
                           next(60);
                           break;
                       case 7:
                           look("riding on");
                           tap("Pause Button", 60);
                           break;
                       case 8:
                           // No look is taken of this second pause; finding the button is what
                           // shows that the menu opened again.
                           tap("Play Again Button", 240);
                           break;
                       case 9:
                           look("second run");
                           tap("Pause Button", 60);
                           break;
                       case 10:
                           tap("Quit Button", 180);
                           break;
                       case 11:
                           look("left");
                           next(0);
                           break;
                       default:
                           playsession::EndSession();
                           break;
                       }
                   });

    EXPECT_EQ((std::vector<std::string>{"Next Button", "Next Button", "Finish Button", "Pause Button", "Resume Button",
                                        "Pause Button", "Play Again Button", "Pause Button", "Quit Button"}),
              taps);
    // Fatal, because the sights are read by index below and a session cut off by the frame limit
    // has fewer. The indexes follow the order of the looks, so a look added in between shifts the
    // later ones.
    ASSERT_EQ(7u, sights.size()) << "the session ran to its end";
    const Sight& riding = sights[0];
    const Sight& paused = sights[1];
    const Sight& stillPaused = sights[2];
    const Sight& resumed = sights[3];
    const Sight& ridingOn = sights[4];
    const Sight& second = sights[5];
    const Sight& left = sights[6];
    EXPECT_EQ("HUD Screen", riding.screen);
    EXPECT_EQ(SlopeGameManager::State::Playing, riding.state);

    EXPECT_EQ("Run Menu Screen", paused.screen) << "the pause button opens the in-run menu";
    EXPECT_EQ(SlopeGameManager::State::Paused, paused.state);
    EXPECT_EQ(0.0f, paused.timeScale) << "the run's time stops";
    EXPECT_EQ("Run Menu Screen", stillPaused.screen);
    EXPECT_EQ(paused.skierX, stillPaused.skierX) << "the skier stands still while the run is paused";

    EXPECT_EQ("HUD Screen", resumed.screen) << "resume goes back to the run";
    EXPECT_EQ(SlopeGameManager::State::Playing, resumed.state);
    EXPECT_EQ(1.0f, resumed.timeScale);
    EXPECT_GT(ridingOn.skierX, resumed.skierX) << "the skier rides on";

    EXPECT_EQ("HUD Screen", second.screen) << "play again starts a new run at once";
    EXPECT_EQ(SlopeGameManager::State::Playing, second.state);
    EXPECT_EQ(1.0f, second.timeScale);
    EXPECT_EQ(riding.runs + 1, second.runs) << "the first run was left";
    // The second run is seen at most 240 ticks after its start, the first at "riding on" after
    // about 360 unpaused ones (240 before the pause, 120 after resuming).
    EXPECT_LT(second.skierX, ridingOn.skierX) << "the new run starts at the top of the slope";

    EXPECT_EQ("Main Screen", left.screen) << "the menu button leaves for the main menu";
    EXPECT_EQ(SlopeGameManager::State::Menu, left.state);
    // The run was left from the pause, so the time scale has to come back from 0 here too.
    EXPECT_EQ(1.0f, left.timeScale);
    // Leaving for the menu counts as well, though no new run starts: if the first sight read 0,
    // the second run reads 1 and this one 2.
    EXPECT_EQ(second.runs + 1, left.runs);
    EXPECT_EQ(std::vector<std::string>(), FailureLines(console.GetText()));
}
} // namespace runmenusession
