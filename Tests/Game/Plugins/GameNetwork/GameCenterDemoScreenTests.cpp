// The game network plugin's demo screen in the started player: sign-in at start, one friends-list handler
// however often the sign-in notice comes, the photo button only once friends arrived (disabled while none has
// a photo file), the score and achievement buttons only after non-empty lists, and each button's binding call.

#include "Game/Plugins/GameNetwork/GameCenterDemoScreen.h"
#include "Game/Plugins/GameNetwork/GameCenterManager.h"
#include "Tests/Game/Plugins/GameNetwork/GameCenterTestSupport.h"
#include "Tests/Game/Plugins/Support/PluginHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace gamecentertest
{
namespace
{
using pluginharness::RecordingEntryTable;
using S = GameCenterDemoScreen;

// Runs the demo screen in a started player whose binding calls are recorded and whose drawn
// controls can be read back. SetUp puts the screen on a fresh object and runs one frame. After
// that the tests post native answers with Deliver, look at what the screen draws now, press
// buttons by their text and count the recorded binding calls. The call record is shared by the
// whole test, so it has to be cleared before any press whose calls are counted.
class GameCenterDemoScreenTest : public GameCenterPlayerTest
{
  protected:
    void SetUp() override
    {
        GameCenterPlayerTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the screen would be built on a player that did not start.
        if (HasFatalFailure())
            return;
        SetScreenSize(1136, 640);
        pluginkit::RecordGUIControls();
        // With pass-through off the entries are recorded and not handed on, so no native answer
        // arrives except those a test posts itself.
        RecordingEntryTable::SetPassThrough(false);
        // This frame runs before the record is cleared, so calls made while the player starts are
        // not counted as the screen's.
        Frame();
        RecordingEntryTable::ClearCalls();
        m_Screen = ZorvaEngine::GameObject::Create(Text("Game network demo"))->AddComponent<S>();
        Frame();
    }
    // The drawn control of that text, or null.
    std::vector<pluginkit::GuiControlCall> Drawn() const { return pluginkit::DrawnControls(m_Screen); }
    bool IsDrawn(const std::string& text) const
    {
        const std::vector<pluginkit::GuiControlCall> calls = Drawn();
        return std::any_of(calls.begin(), calls.end(), [&](const auto& call) { return call.text == text; });
    }
    // Takes the first control with that text. A text that is not drawn also gives false, so a test
    // for "disabled" must first assert IsDrawn.
    bool IsEnabled(const std::string& text) const
    {
        for (const pluginkit::GuiControlCall& call : Drawn())
            if (call.text == text)
                return call.enabled;
        return false;
    }
    S* m_Screen = nullptr;
};

TEST_F(GameCenterDemoScreenTest, SignInAddsOneFriendsHandlerAndThePhotoButtonFollowsTheFriendsAndTheirFiles)
{
    // The record was cleared just before the screen was created, so this one call comes from the
    // screen's own start, without a button press.
    EXPECT_EQ(RecordingEntryTable::CallsOf("_gameCenterAuthenticateLocalPlayer").size(), 1u);
    EXPECT_FALSE(IsDrawn(S::kPhotoText));

    // Each of the two notices asks for the friends and the local photo again, hence two calls of
    // both below, but the handler is added once. A handler per notice would process a single
    // friends list twice.
    Deliver({{"playerDidAuthenticate", ""}, {"playerDidAuthenticate", ""}});
    EXPECT_EQ(m_Screen->FriendsHandlerCount(), 1);
    EXPECT_EQ(RecordingEntryTable::CallsOf("_gameCenterRetrieveFriends").size(), 2u);
    EXPECT_EQ(RecordingEntryTable::CallsOf("_gameCenterLoadProfilePhotoForLocalPlayer").size(), 2u);
    EXPECT_FALSE(IsDrawn(S::kPhotoText));

    // An empty list leaves the button away; friends without photo files draw it disabled.
    Deliver({{"loadPlayerDataDidLoad", "[]"}});
    EXPECT_FALSE(IsDrawn(S::kPhotoText));
    Deliver({{"loadPlayerDataDidLoad", R"([{"playerId":"G:77","alias":"Ada"},{"playerId":"G:78","alias":"Bo"}])"}});
    ASSERT_EQ(m_Screen->friends.size(), 2u);
    // Asserted first because IsEnabled is also false for a button that is missing.
    ASSERT_TRUE(IsDrawn(S::kPhotoText));
    EXPECT_FALSE(IsEnabled(S::kPhotoText));
    // Once the second friend's photo file is there, the button is enabled.
    const std::vector<uint8_t> png = PngBytes(4, 4);
    // The file name is the identifier without its colon: "G:78" becomes G78.png. The temporary
    // stream closes at the end of this statement, so the file is complete before the next draw
    // looks for it.
    std::ofstream(DataFolder() + "/G78.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // No message or frame comes in between: drawing the controls is enough to notice the new file,
    // and one friend with a photo suffices.
    EXPECT_TRUE(IsEnabled(S::kPhotoText));
    // The other buttons of the left column stay enabled.
    EXPECT_TRUE(IsEnabled(S::kChallengesText));
}

TEST_F(GameCenterDemoScreenTest, ScoreAndAchievementButtonsAppearOnlyAfterNonEmptyListsAndReachTheBinding)
{
    EXPECT_TRUE(IsDrawn(S::kNoLeaderboardsText));
    EXPECT_FALSE(IsDrawn(S::kReportScoreText));
    // Leaderboards arrive as one JSON object of title to identifier, so the empty case is "{}" and
    // not "[]".
    Deliver({{"categoriesDidLoad", "{}"}});
    EXPECT_FALSE(IsDrawn(S::kReportScoreText));
    Deliver({{"categoriesDidLoad", R"({"Downhill":"board.downhill","Slalom":"board.slalom"})"}});
    EXPECT_TRUE(IsDrawn(S::kReportScoreText));
    EXPECT_FALSE(IsDrawn(S::kNoLeaderboardsText));

    struct Press
    {
        const char* button;
        const char* entry;
    };
    const std::vector<Press> leaderboardPage = {
        {S::kTitlesText, "_gameCenterLoadLeaderboardLeaderboardTitles"},
        {S::kShowAllTimeText, "_gameCenterShowLeaderboardWithTimeScope"},
        {S::kReportScoreText, "_gameCenterReportScore"},
        {S::kScoreChallengeText, "_gameCenterIssueScoreChallenge"},
        {S::kRetrieveScoresText, "_gameCenterRetrieveScoresForLeaderboard"},
        {S::kPlayerScoresText, "_gameCenterRetrieveScoresForPlayerIdAndLeaderboard"},
        {S::kChallengesText, "_gameCenterLoadReceivedChallenges"},
        {S::kShowLeaderboardsText, "_gameCenterShowGameCenterViewController"},
    };
    for (const Press& press : leaderboardPage)
    {
        // Cleared for each press, so the count of one belongs to this button and not to an earlier
        // row.
        RecordingEntryTable::ClearCalls();
        ASSERT_TRUE(pluginkit::ClickButton(m_Screen, press.button)) << press.button;
        EXPECT_EQ(RecordingEntryTable::CallsOf(press.entry).size(), 1u)
            << press.button << ::testing::PrintToString(RecordingEntryTable::Calls());
    }
    // The random score goes to the first leaderboard, from 1 to 99998.
    RecordingEntryTable::ClearCalls();
    ASSERT_TRUE(pluginkit::ClickButton(m_Screen, S::kReportScoreText));
    const std::vector<std::string> reported = RecordingEntryTable::CallsOf("_gameCenterReportScore");
    ASSERT_EQ(reported.size(), 1u);
    // The score itself is random, so the check is on the leaderboard: "Downhill" stands first in
    // the delivered object, so board.downhill is expected and not board.slalom.
    EXPECT_NE(reported[0].find("board.downhill"), std::string::npos) << reported[0];

    // The achievement page.
    ASSERT_TRUE(pluginkit::ClickButton(m_Screen, S::kLeaderboardPageText));
    EXPECT_TRUE(IsDrawn(S::kAchievementPageText));
    EXPECT_TRUE(IsDrawn(S::kNoMetadataText));
    EXPECT_FALSE(IsDrawn(S::kReportAchievementText));
    // Metadata comes as an array, unlike the leaderboards. An empty one counts as no metadata and
    // keeps the report button away.
    Deliver({{"achievementMetadataDidLoad", "[]"}});
    EXPECT_FALSE(IsDrawn(S::kReportAchievementText));
    Deliver({{"achievementMetadataDidLoad", R"([{"identifier":"ach.first","title":"First run"}])"}});
    EXPECT_TRUE(IsDrawn(S::kReportAchievementText));
    const std::vector<Press> achievementPage = {
        {S::kMetadataText, "_gameCenterRetrieveAchievementMetadata"},
        {S::kGetAchievementsText, "_gameCenterGetAchievements"},
        {S::kAchievementsUiText, "_gameCenterShowAchievements"},
        {S::kReportAchievementText, "_gameCenterReportAchievement"},
        {S::kAchievementChallengeText, "_gameCenterIssueAchievementChallenge"},
    };
    for (const Press& press : achievementPage)
    {
        RecordingEntryTable::ClearCalls();
        ASSERT_TRUE(pluginkit::ClickButton(m_Screen, press.button)) << press.button;
        EXPECT_EQ(RecordingEntryTable::CallsOf(press.entry).size(), 1u)
            << press.button << ::testing::PrintToString(RecordingEntryTable::Calls());
    }
    // Reads what the last press of the loop recorded. The challenge button must stay the last row
    // of achievementPage, since a later row would clear this call.
    const std::vector<std::string> challenge = RecordingEntryTable::CallsOf("_gameCenterIssueAchievementChallenge");
    ASSERT_EQ(challenge.size(), 1u);
    EXPECT_NE(challenge[0].find("ach.first"), std::string::npos) << challenge[0];
    EXPECT_NE(challenge[0].find(S::kSecondChallengedPlayer), std::string::npos) << challenge[0];
}
} // namespace
} // namespace gamecentertest
