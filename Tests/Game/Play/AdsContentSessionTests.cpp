// The main menu's more-games button, as a player meets it in the 1136x640 window of the shipped program's
// process. With the ads service's credentials configured the menu asked the service for its placement when it
// started, the button shows the service's content over the game, and a touch on its "Close" dismisses it; a
// reward the service unlocks then reaches the game's ad-reward handler. Without them the button shows the
// service's notice that there is nothing to show, and its "Close" leads back to the menu the same way. With
// ZORVA_SCREEN_GALLERY set to a folder the shown card is copied there, to be looked at.

#include "Classes/Ads/BrandrelContentView.h"
#include "Classes/ZorvaAppController.h"
#include "Game/Player/Player.h"
#include "Game/Progress/GameStateStore.h"
#include "Platform/Ads/BrandrelService.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Game/Play/PlaySessionSupport.h"
#include "Tests/Game/Play/PlaySessionTest.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
class AdsContentSessionTest : public PlaySessionTest
{
};

// The placements the service was asked for, in order.
std::vector<std::string> AskedPlacements()
{
    std::vector<std::string> names;
    for (const brandrel::SentRequest& request : brandrel::Service::Get().GetSentRequests())
        names.push_back(request.placement);
    return names;
}

// The first run, the menu, a tap on the more-games button and one on the shown card's "Close"; with
// credentials, then a reward. What was seen, in order; *missing gets what could not be tapped.
std::vector<std::string> PlayToTheMoreGamesCard(bool configured, const char* shotName,
                                                std::vector<std::string>* missing)
{
    playsession::StepSession session;
    std::vector<std::string> seen;
    int coinsBefore = 0;
    ZorvaAppController controller;
    RunFingerTicks(controller, "1136x640", 60 * 30, session.clock, session.finger,
                   session.Steps(
                       [&](long long tick)
                       {
                           switch (session.step)
                           {
                           case 7:
                               seen.push_back(IsBrandrelContentShown() ? "content before any button" : "menu");
                               brandrel::Service::Get().DismissContent(); // the menu's own placement, if it had content
                               session.Tap("More Games Button", 60);
                               break;
                           case 8:
                               if (IsBrandrelContentShown())
                               {
                                   const std::vector<brandrel::ShownContent> shown =
                                       brandrel::Service::Get().GetShownContent();
                                   seen.push_back(!shown.empty() && shown.front().notice ? "notice" : "content");
                                   playsession::CopyToGallery(GetBrandrelContentFile(), shotName);
                               }
                               else
                                   session.missing.push_back("content");
                               // "Close" sits at the bottom of the card, in the middle (the finger's origin is bottom
                               // left).
                               session.finger.Down(568.0f, 640.0f - (320.0f + 260.0f - 40.0f - 38.0f), tick, 4);
                               session.Next(60);
                               break;
                           case 9:
                               seen.push_back(IsBrandrelContentShown() ? "still shown" : "menu");
                               if (!configured)
                               {
                                   session.step = 99;
                                   break;
                               }
                               coinsBefore = GameStateStore::GetCurrency(0);
                               brandrel::Service::Get().UnlockReward("coins", 25, "session-receipt");
                               session.Next(30);
                               break;
                           case 10:
                               seen.push_back("coins +" + std::to_string(GameStateStore::GetCurrency(0) - coinsBefore));
                               session.Next(1);
                               break;
                           default:
                               playsession::EndSession();
                               break;
                           }
                       }));
    missing->insert(missing->end(), session.missing.begin(), session.missing.end());
    return seen;
}

TEST_F(AdsContentSessionTest, TheMoreGamesButtonShowsTheServicesContentAndItsCloseButtonDismissesIt)
{
    setenv(brandrel::kTokenVariable, "session-token", 1);
    setenv(brandrel::kSecretVariable, "session-secret", 1);
    ScopedConsoleCapture console;
    std::vector<std::string> missing;
    const std::vector<std::string> seen = PlayToTheMoreGamesCard(true, "ads content.png", &missing);
    unsetenv(brandrel::kTokenVariable);
    unsetenv(brandrel::kSecretVariable);
    EXPECT_EQ(std::vector<std::string>(), missing);
    EXPECT_EQ((std::vector<std::string>{"menu", "content", "menu", "coins +25"}), seen);
    const std::vector<std::string> asked = AskedPlacements();
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked.front(), "main_menu");
    EXPECT_EQ(asked.back(), "more_games");
    EXPECT_FALSE(brandrel::Service::Get().GetOptOutStatus());
    const std::string printed = console.GetText();
    EXPECT_EQ(printed.find("session-token"), std::string::npos);
    EXPECT_EQ(printed.find("session-secret"), std::string::npos);
}

TEST_F(AdsContentSessionTest, WithoutCredentialsTheMoreGamesButtonSaysThereIsNothingToShowAndCloseLeadsBack)
{
    unsetenv(brandrel::kTokenVariable);
    unsetenv(brandrel::kSecretVariable);
    ScopedConsoleCapture console;
    std::vector<std::string> missing;
    const std::vector<std::string> seen = PlayToTheMoreGamesCard(false, "ads notice.png", &missing);
    EXPECT_EQ(std::vector<std::string>(), missing);
    EXPECT_EQ((std::vector<std::string>{"menu", "notice", "menu"}), seen);
    EXPECT_TRUE(brandrel::Service::Get().GetSentRequests().empty()) << "nothing went to the service";
    EXPECT_NE(console.GetText().find(brandrel::kInitRequiredMessage), std::string::npos);
}
} // namespace
