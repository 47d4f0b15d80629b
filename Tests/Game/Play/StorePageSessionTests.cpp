// The main menu's store button, as a player meets it in the 1136x640 window of the shipped program's process:
// on a system of version 6 or later it opens the store's page of the game's product inside the game; the shell
// draws that page over the game (the store kit's card naming the product), a touch on the card's text does
// nothing, and a touch on "Close" closes it and the player is back on the menu. With ZORVA_SCREEN_GALLERY set
// to a folder the shown page is copied there as "store page.png", to be looked at.

#include "Classes/StoreKit/StoreKitPageView.h"
#include "Classes/ZorvaAppController.h"
#include "Platform/StoreKit/StoreKitPageScreen.h"
#include "Platform/StoreKit/StoreKitService.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Game/Play/PlaySessionSupport.h"
#include "Tests/Game/Play/PlaySessionTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
using playsession::CurrentScreenName;

class StorePageSessionTest : public PlaySessionTest
{
  protected:
    void SetUp() override
    {
        PlaySessionTest::SetUp();
        storekit::Service::Get().Reset();
    }
    void TearDown() override
    {
        RemoveStoreKitPageView();
        storekit::Service::Get().Reset();
        PlaySessionTest::TearDown();
    }
};

TEST_F(StorePageSessionTest, TheStoreButtonShowsTheProductsPageOverTheGameAndItsCloseButtonLeadsBackToTheMenu)
{
    playsession::StepSession session;
    ScopedConsoleCapture console;
    std::vector<std::string> seen;
    std::string product;
    std::string menuScreen;
    ZorvaAppController controller;
    RunFingerTicks(controller, "1136x640", 60 * 30, session.clock, session.finger,
                   session.Steps(
                       [&](long long tick)
                       {
                           const std::optional<storekit::ShownPage> shown = storekit::Service::Get().GetShownPage();
                           switch (session.step)
                           {
                           case 7:
                               menuScreen = CurrentScreenName();
                               seen.push_back(IsStoreKitPageShown() ? "page before any button" : "menu");
                               session.Tap("Store Page Button", 60);
                               break;
                           case 8:
                               seen.push_back(IsStoreKitPageShown() ? "page" : "no page");
                               product = shown ? shown->productId : "";
                               if (IsStoreKitPageShown())
                                   playsession::CopyToGallery(GetStoreKitPageFile(), "store page.png");
                               // A touch on the card's text is the page's, not the game's.
                               session.finger.Down(568.0f, 640.0f - 260.0f, tick, 4);
                               session.Next(30);
                               break;
                           case 9:
                           {
                               seen.push_back(IsStoreKitPageShown() ? "page" : "no page");
                               // "Close" where the page's picture has it (the finger's origin is bottom left).
                               const storekit::PagePicture picture =
                                   storekit::DrawStorePage(shown.value_or(storekit::ShownPage{}), 1136, 640);
                               session.finger.Down(
                                   static_cast<float>(picture.closeLeft + picture.closeWidth / 2),
                                   640.0f - static_cast<float>(picture.closeTop + picture.closeHeight / 2), tick, 4);
                               session.Next(60);
                               break;
                           }
                           case 10:
                               seen.push_back(IsStoreKitPageShown() ? "still shown" : "menu");
                               seen.push_back(shown ? "still open" : "closed");
                               seen.push_back(CurrentScreenName() == menuScreen ? "same screen" : CurrentScreenName());
                               session.Next(1);
                               break;
                           default:
                               playsession::EndSession();
                               break;
                           }
                       }));
    EXPECT_EQ(std::vector<std::string>(), session.missing);
    EXPECT_EQ((std::vector<std::string>{"menu", "page", "page", "menu", "closed", "same screen"}), seen);
    EXPECT_EQ("1000000001", product);
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console.GetText()));
}
} // namespace
