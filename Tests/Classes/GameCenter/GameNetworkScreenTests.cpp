// The platform's game network screens as the shell shows them: the leaderboard and achievements pictures
// drawn from the network's data (with ZORVA_SCREEN_GALLERY set to a folder, the pictures are written there
// to be looked at), laid over the window while a view is presented, and dismissed by a touch on "Done".

#include "Classes/GameCenter/GameNetworkScreen.h"
#include "Platform/GameNetwork/GameNetwork.h"
#include "Platform/GameNetwork/GameNetworkScreens.h"
#include "Platform/Shell/OverlayViews.h"
#include "Platform/Shell/PNGImage.h"
#include "Platform/Shell/ShellWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace
{
// Runs the network service, the picture drawing and the window overlay against one small set of
// data. The fixture fills the service that GetService returns and resets it after each test, so
// scores do not carry over. One test draws pictures directly and judges them by counting dark
// pixels in bands. The other presents a view, calls UpdateGameNetworkScreen to bring the overlay
// in line, then touches the screen; the touch reaches this delegate, which counts it and asks the
// service to dismiss, and the next update removes the overlay.
class DismissingDelegate : public gamenet::GameViewControllerDelegate
{
  public:
    int finished = 0;
    void GameViewControllerDidFinish(gamenet::GameViewController&) override
    {
        ++finished;
        gamenet::GetService().DismissViewController(true);
    }
};

class GameNetworkScreenTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        gamenet::Service& network = gamenet::GetService();
        network.Reset();
        gamenet::Player local;
        local.playerID = "G:1";
        local.alias = "Ada";
        network.SetLocalPlayer(local, true, false);
        gamenet::Player bo;
        bo.playerID = "G:2";
        bo.alias = "Bo the Brave";
        network.AddPlayer(bo);
        // No player is added for G:3, so the third row covers a score whose player the service was
        // never given; G:2 leads and the local player G:1 comes second.
        network.SetLeaderboard("alpine", {{gamenet::Score{"alpine", 12840, 1.0, "12,840", "G:2", 1},
                                           gamenet::Score{"alpine", 9120, 2.0, "9,120", "G:1", 2},
                                           gamenet::Score{"alpine", 450, 3.0, "450", "G:3", 3}},
                                          std::nullopt,
                                          "Alpine Run"});
        network.SetAchievementDescriptions({{"runs", "Ten runs", "", "", false, 10, nullptr, nullptr}});
        network.SetAchievements({gamenet::Achievement{"runs", 40.0, false, 0}, gamenet::Achievement{"coins", 100.0}});
    }
    void TearDown() override
    {
        RemoveGameNetworkScreen();
        gamenet::GetService().Reset();
    }
    static void Keep(const gamenet::ScreenImage& picture, const char* name)
    {
        const char* gallery = std::getenv("ZORVA_SCREEN_GALLERY");
        // Without the variable nothing is encoded or written. The folder must exist already, since
        // ofstream creates no directories, and a failed open passes silently.
        if (gallery == nullptr)
            return;
        shell::RGBAImage image{picture.width, picture.height, picture.rgba};
        const std::vector<uint8_t> png = shell::EncodePNG(image);
        std::ofstream(std::string(gallery) + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    static const uint8_t* Pixel(const gamenet::ScreenImage& picture, int x, int y)
    {
        // Rows follow one another at four bytes a pixel: at width 1136, x 2 and y 1 give (1136 +
        // 2) * 4 = 4552. The range is not checked, and the pointer lasts only as long as the
        // picture's buffer.
        return &picture.rgba[(static_cast<size_t>(y) * static_cast<size_t>(picture.width) + x) * 4];
    }
    // How many pixels of the row band differ from the card's white: text was drawn there.
    static int InkIn(const gamenet::ScreenImage& picture, int top, int bottom)
    {
        int ink = 0;
        // Scans the middle three quarters of the width, columns 142 to 993 at width 1136, with
        // bottom exclusive. Only the red byte is compared, so text with red at 200 or more counts
        // as no ink.
        for (int y = top; y < bottom; ++y)
            for (int x = picture.width / 8; x < picture.width * 7 / 8; ++x)
                ink += Pixel(picture, x, y)[0] < 200 ? 1 : 0;
        return ink;
    }
};

TEST_F(GameNetworkScreenTest, TheLeaderboardAndTheAchievementsAreDrawnWithTheirRowsAndADoneButton)
{
    gamenet::GameViewController board(gamenet::GameViewKind::kLeaderboard);
    board.category = "alpine";
    const gamenet::ScreenImage leaderboard = gamenet::DrawGameView(gamenet::GetService(), board, 1136, 640);
    Keep(leaderboard, "game network leaderboard.png");
    ASSERT_EQ(leaderboard.rgba.size(), 1136u * 640u * 4u);
    EXPECT_GT(leaderboard.doneLeft, 1136 / 2);
    EXPECT_LT(leaderboard.doneTop + leaderboard.doneHeight, 100);
    const uint8_t* done = Pixel(leaderboard, leaderboard.doneLeft + 6, leaderboard.doneTop + 6);
    EXPECT_GT(done[2], done[0]) << "the button is blue";
    EXPECT_GT(InkIn(leaderboard, 130, 190), 200) << "the first row's texts";
    EXPECT_GT(InkIn(leaderboard, 260, 320), 200) << "the third row's texts";
    // The bands for rows one and three start 130 apart, 65 a row, so a fourth row would start near
    // 325 and leave ink here.
    EXPECT_EQ(InkIn(leaderboard, 330, 500), 0) << "three rows only";

    gamenet::GameViewController achievements(gamenet::GameViewKind::kAchievements);
    const gamenet::ScreenImage list = gamenet::DrawGameView(gamenet::GetService(), achievements, 1136, 640);
    Keep(list, "game network achievements.png");
    EXPECT_GT(InkIn(list, 130, 190), 200);

    // The controller still asks for "alpine", but the service no longer holds that leaderboard, so
    // the same view now draws its empty state.
    gamenet::GetService().Reset();
    const gamenet::ScreenImage empty = gamenet::DrawGameView(gamenet::GetService(), board, 1136, 640);
    Keep(empty, "game network leaderboard empty.png");
    EXPECT_GT(InkIn(empty, 300, 400), 100) << "a line saying there are no scores yet";
}

TEST_F(GameNetworkScreenTest, APresentedViewLiesOverTheWindowUntilATouchOnDoneDismissesIt)
{
    shell::Window window(1136, 640);
    UpdateGameNetworkScreen(window, nullptr, 0.0);
    EXPECT_FALSE(IsGameNetworkScreenShown());

    DismissingDelegate delegate;
    gamenet::GameViewControllerPtr view =
        gamenet::GetService().CreateViewController(gamenet::GameViewKind::kLeaderboard);
    view->category = "alpine";
    // The view is given the address of a local, so the delegate has to live until the touch below
    // has been delivered.
    view->delegate = &delegate;
    ASSERT_TRUE(gamenet::GetService().PresentViewController(view, "root", true));
    UpdateGameNetworkScreen(window, nullptr, 0.0);
    ASSERT_TRUE(IsGameNetworkScreenShown());
    ASSERT_EQ(window.GetOverlays().size(), 1u);
    EXPECT_EQ(window.GetOverlays()[0]->GetKind(), "GameNetworkScreen");
    shell::RGBAImage written;
    EXPECT_TRUE(shell::LoadPNGFile(GetGameNetworkScreenFile(), written));
    EXPECT_EQ(written.width, 1136);

    EXPECT_FALSE(TouchGameNetworkScreen(568.0f, 320.0f)) << "the list is no way back";
    EXPECT_EQ(delegate.finished, 0);
    // This is x 1036, y 48: in the right half and above y 100, where the drawing test requires the
    // button to be. The touch before it hit the exact centre.
    EXPECT_TRUE(TouchGameNetworkScreen(1136.0f - 100.0f, 48.0f));
    EXPECT_EQ(delegate.finished, 1);
    UpdateGameNetworkScreen(window, nullptr, 0.0);
    EXPECT_FALSE(IsGameNetworkScreenShown());
    EXPECT_TRUE(window.GetOverlays().empty());
}
} // namespace
