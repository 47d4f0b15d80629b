// The goals and scores buttons of the main menu, as a player meets them in the 1136x640 window of the shipped
// program's process: after one run, the scores button opens the game network's leaderboard with the run's
// score on it, the engine pauses under it, and a touch on its "Done" brings the menu back running; the goals
// button opens the achievements the same way. With ZORVA_SCREEN_GALLERY set to a folder the two screens are
// copied there, to be looked at.

#include "Classes/GameCenter/GameNetworkScreen.h"
#include "Classes/ZorvaAppController.h"
#include "Game/Player/Player.h"
#include "Platform/GameNetwork/GameNetwork.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Game/Play/PlaySessionSupport.h"
#include "Tests/Game/Play/PlaySessionTest.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
class GameNetworkScreenSessionTest : public PlaySessionTest
{
};

TEST_F(GameNetworkScreenSessionTest, TheScoresAndGoalsButtonsOpenThePlatformScreensAndDoneLeadsBackToTheMenu)
{
    playsession::StepSession session;
    ScopedConsoleCapture console;
    std::vector<std::string> seen;
    ZorvaAppController controller;
    const auto keep = [&](const char* name)
    {
        seen.push_back(std::string(name) + (GetEnginePause() != kEngineRunning ? " paused" : " running"));
        playsession::CopyToGallery(GetGameNetworkScreenFile(), name);
    };
    RunFingerTicks(controller, "1136x640", 60 * 40, session.clock, session.finger,
                   session.Steps(
                       [&](long long tick)
                       {
                           // "Done" sits in the screen's top bar at the right (the finger's origin is bottom left).
                           const auto done = [&](long long wait)
                           {
                               session.finger.Down(1136.0f - 100.0f, 640.0f - 48.0f, tick, 4);
                               session.Next(wait);
                           };
                           switch (session.step)
                           {
                           case 7:
                               seen.push_back(IsGameNetworkScreenShown() ? "a screen before any button" : "menu");
                               session.Tap("Leaderboard Button", 60);
                               break;
                           case 8:
                               if (IsGameNetworkScreenShown())
                                   keep("game network leaderboard in game.png");
                               else
                                   session.missing.push_back("leaderboard screen");
                               done(60);
                               break;
                           case 9:
                               seen.push_back(IsGameNetworkScreenShown() ? "still shown" : "menu running");
                               session.Tap("Achievements Button", 60);
                               break;
                           case 10:
                               if (IsGameNetworkScreenShown())
                                   keep("game network achievements in game.png");
                               else
                                   session.missing.push_back("achievements screen");
                               done(60);
                               break;
                           case 11:
                               seen.push_back(IsGameNetworkScreenShown() || GetEnginePause() != kEngineRunning
                                                  ? "still shown"
                                                  : "menu running");
                               session.Next(1);
                               break;
                           default:
                               playsession::EndSession();
                               break;
                           }
                       }));
    EXPECT_EQ(std::vector<std::string>(), session.missing);
    EXPECT_EQ((std::vector<std::string>{"menu", "game network leaderboard in game.png paused", "menu running",
                                        "game network achievements in game.png paused", "menu running"}),
              seen);
    // The run's score went to the network and stands on the theme's leaderboard.
    ASSERT_FALSE(gamenet::GetService().ReportedScores().empty());
    const gamenet::Score reported = gamenet::GetService().ReportedScores().back();
    EXPECT_EQ(reported.playerID, std::string("G:desktop"));
    // The board the Scores button opens for the default slope.
    EXPECT_EQ(reported.category.value_or(""), std::string("slope.alpine"));
    const std::optional<gamenet::Service::LeaderboardTable> board =
        gamenet::GetService().GetLeaderboardTable(reported.category.value_or(""));
    ASSERT_TRUE(board) << reported.category.value_or("(none)") << " " << reported.value;
    // The screen names the board by its title, and the run's score stands on it as the player's.
    EXPECT_EQ(board->title.value_or(""), "Best runs");
    ASSERT_FALSE(board->scores.empty());
    EXPECT_EQ(board->scores.front().playerID, std::string("G:desktop"));
    EXPECT_EQ(board->scores.front().value, reported.value);
}
} // namespace
