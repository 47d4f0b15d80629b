// The main menu's more-games button, as a player meets it in the 1136x640 window of the shipped program's
// process. With the ads service's credentials configured the menu asked the service for its placement when it
// started, the button shows the service's content over the game, and a touch on its "Close" dismisses it; a
// reward the service unlocks then reaches the game's ad-reward handler. Without them the button shows the
// service's notice that there is nothing to show, and its "Close" leads back to the menu the same way. With
// ZORVA_SCREEN_GALLERY set to a folder the shown card is copied there, to be looked at.

#include "Classes/Ads/BrandrelContentView.h"
#include "Classes/ZorvaAppController.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/Player.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Platform/Ads/BrandrelService.h"
#include "Platform/Clock/ManualClock.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Game/Play/PlaySessionSupport.h"
#include "Tests/Game/Play/PlaySessionTest.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using playsession::Finger;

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
    ManualClock clock(100.0);
    ScopedClockSource clockScope(clock);
    int step = 0;
    long long stepTick = 0;
    std::vector<std::string> seen;
    int coinsBefore = 0;
    Finger finger(640);
    ZorvaAppController controller;
    const char* gallery = std::getenv("ZORVA_SCREEN_GALLERY");
    RunFingerTicks(
        controller, "1136x640", 60 * 30, clock, finger,
        [&](long long tick)
        {
            SlopeGameManager* manager = SlopeGameManager::Live();
            MenuManager* menu = MenuManager::Live();
            if (manager == nullptr || menu == nullptr || finger.IsDown() || tick < stepTick)
                return;
            const auto next = [&](long long wait)
            {
                ++step;
                stepTick = tick + wait;
            };
            const auto tap = [&](const char* name, long long wait)
            {
                if (!finger.TapObject(name, tick))
                    missing->push_back(name);
                next(wait);
            };
            if (playsession::FirstRunToTheMenu(step, *manager, *menu, tap, next))
                return;
            switch (step)
            {
            case 7:
                seen.push_back(IsBrandrelContentShown() ? "content before any button" : "menu");
                brandrel::Service::Get().DismissContent(); // the menu's own placement, if it had content
                tap("More Games Button", 60);
                break;
            case 8:
                if (IsBrandrelContentShown())
                {
                    const std::vector<brandrel::ShownContent> shown = brandrel::Service::Get().GetShownContent();
                    seen.push_back(!shown.empty() && shown.front().notice ? "notice" : "content");
                    if (gallery != nullptr && *gallery != '\0')
                    {
                        std::filesystem::create_directories(gallery);
                        std::filesystem::copy_file(GetBrandrelContentFile(), std::filesystem::path(gallery) / shotName,
                                                   std::filesystem::copy_options::overwrite_existing);
                    }
                }
                else
                    missing->push_back("content");
                // "Close" sits at the bottom of the card, in the middle (the finger's origin is bottom
                // left).
                finger.Down(568.0f, 640.0f - (320.0f + 260.0f - 40.0f - 38.0f), tick, 4);
                next(60);
                break;
            case 9:
                seen.push_back(IsBrandrelContentShown() ? "still shown" : "menu");
                if (!configured)
                {
                    step = 99;
                    break;
                }
                coinsBefore = GameStateStore::GetCurrency(0);
                brandrel::Service::Get().UnlockReward("coins", 25, "session-receipt");
                next(30);
                break;
            case 10:
                seen.push_back("coins +" + std::to_string(GameStateStore::GetCurrency(0) - coinsBefore));
                next(1);
                break;
            default:
                playsession::EndSession();
                break;
            }
        });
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
