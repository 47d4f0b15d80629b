// The headless script's plugin lines: each does its own plugin's work and nothing of the line after it.

#include "Platform/Cloud/CloudService.h"
#include "Platform/GameNetwork/GameNetwork.h"
#include "Platform/Shell/PluginScriptLines.h"
#include "Platform/Shell/ShellSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Counts the "Done" taps on the shown game-network view and dismisses it, as the view's owner does.
class CountingDelegate : public gamenet::GameViewControllerDelegate
{
  public:
    void GameViewControllerDidFinish(gamenet::GameViewController&) override
    {
        ++finished;
        // Dismissing here is what makes the presented view null at the end of the test; the count
        // by itself would not show that the view went.
        gamenet::GetService().DismissViewController(false);
    }
    int finished = 0;
};

class PluginScriptLinesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's
        // folders. A folder left behind under the same id is removed before use.
        m_Folder = fs::temp_directory_path() / ("zorva-plugin-lines-" + std::to_string(::getpid()));
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder / "Documents");
        cloud::Settings settings;
        settings.cloudFolder = (m_Folder / "Cloud").string();
        settings.documentsFolder = (m_Folder / "Documents").string();
        cloud::Service::Get().Reset(settings);
        cloud::Service::Get().Launch();
        // The search of the container has to be over before a test starts, so that it cannot
        // change the cloud's state between the two readings of the identity token.
        cloud::Service::Get().WaitForContainerSearch();

        m_View = gamenet::GetService().CreateViewController(gamenet::GameViewKind::kLeaderboard);
        // A fatal failure in SetUp keeps the test body from running, and here it also stops the
        // null view from being used on the next line.
        ASSERT_NE(m_View, nullptr);
        m_View->delegate = &m_Delegate;
        ASSERT_TRUE(gamenet::GetService().PresentViewController(m_View, "root", false));
    }
    void TearDown() override
    {
        // The view refers to the fixture's delegate, so it is dismissed while that still exists.
        // The test below has dismissed it already, and then this call finds nothing presented.
        gamenet::GetService().DismissViewController(false);
        cloud::Service::Get().Reset();
        fs::remove_all(m_Folder);
    }
    // Sends the line through the real parser first, so a test uses the same text a script would.
    // The result is false if the line gave no event or if no plugin took it.
    static bool Play(const char* line)
    {
        std::vector<std::string> problems;
        const shell::ShellSettings settings =
            shell::ParseShellSettings(nullptr, nullptr, nullptr, nullptr, nullptr, line, &problems);
        EXPECT_TRUE(problems.empty()) << line;
        EXPECT_EQ(settings.script.size(), 1u) << line;
        return !settings.script.empty() && shell::PlayPluginScriptLine(settings.script[0]);
    }

    fs::path m_Folder;
    CountingDelegate m_Delegate;
    gamenet::GameViewControllerPtr m_View;
};

// Both services are live at once, so a line that ran on into the next plugin's work would finish
// the view. The count and the presented view are checked after the cloud line, then again after
// the game network's own line, to show that the view could have reacted.
TEST_F(PluginScriptLinesTest, TheCloudAccountLineChangesTheAccountAndLeavesTheShownGameNetworkViewAlone)
{
    // Kept as a copy of the token, which may also be empty, to compare with the one after the
    // account has changed.
    const std::optional<std::string> before = cloud::Service::Get().UbiquityIdentityToken();
    EXPECT_TRUE(Play("0:cloud-account"));
    EXPECT_NE(cloud::Service::Get().UbiquityIdentityToken(), before) << "a new account's token";
    EXPECT_EQ(m_Delegate.finished, 0) << "the line is no tap on the view's Done";
    EXPECT_EQ(gamenet::GetService().GetPresentedViewController(), m_View);

    // The game network's own line still finishes the view.
    EXPECT_TRUE(Play("0:gamecenter-done"));
    EXPECT_EQ(m_Delegate.finished, 1);
    EXPECT_EQ(gamenet::GetService().GetPresentedViewController(), nullptr);
}
} // namespace
