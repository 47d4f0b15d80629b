// The game network plugin's real native side over our in-process game network, reached through the binding
// (pass-through), answering through the message sink into the real manager: sign-in and its notice, player
// data with photos written as PNG files (only for plain identifiers), scores refused and sent again after
// the next sign-in, achievements from the sign-in's cache, and the platform screens, which pause the engine
// until the headless script's "Done".

#include "Game/Plugins/GameNetwork/GameCenterBinding.h"
#include "Platform/GameNetwork/GameCenterEntryPoints.h"
#include "Platform/Shell/PluginScriptLines.h"
#include "Tests/Game/Plugins/GameNetwork/GameCenterTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace gamecentertest
{
namespace
{
using B = GameCenterBinding;
using M = GameCenterManager;

// Calls go through the binding into the real native side, which asks an in-process game network
// set up by the test. Its answers take two routes: TakeSent() returns the messages sent since the
// last call, each as "method 'payload'", and DrainPluginMessages() hands the same messages to the
// manager, which raises its events. A test that checks events must therefore drain, while one that
// checks the native answers needs TakeSent alone. The network service and the native state are
// reached through global accessors, so the order of set-up and calls within a test matters.
class GameCenterNativeTest : public GameCenterPlayerTest
{
  protected:
    void SetUp() override
    {
        GameCenterPlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        // Lets the recorded calls go on to the registered natives. Without it the binding calls
        // would end in the record and nothing would answer.
        pluginharness::RecordingEntryTable::SetPassThrough(true);
    }
    static gamenet::Player Player(const std::string& id, const std::string& alias, std::vector<uint8_t> png = {})
    {
        gamenet::Player player;
        player.playerID = id;
        player.alias = alias;
        // With no bytes the player has no photo at all, not an empty one, and a photo request for
        // that player is answered with a failure.
        if (!png.empty())
            player.photo = std::make_shared<gamenet::Picture>(gamenet::Picture{8, 8, std::move(png)});
        return player;
    }
    // Brings a test to the signed-in state with Ada as the local player, who has a photo. The
    // messages of the sign-in are taken and drained here, so the test's first TakeSent() starts
    // with its own.
    void SignIn()
    {
        gamenet::GetService().SetLocalPlayer(Player("G:1", "Ada", PngBytes(4, 4)), true, false);
        B::authenticateLocalPlayer();
        TakeSent();
        pluginharness::DrainPluginMessages();
    }
    // A file that is missing reads as "". The callers' substr(1, 3) then throws std::out_of_range,
    // so a photo that was not written fails the test.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(GameCenterNativeTest, ASignInAnswersTwiceAndLoadsTheAchievementsBeforeItThePlayerIsNull)
{
    gamenet::GetService().SetLocalPlayer(Player("G:1", "Ada"), true, false);
    // The percentage is passed on as a whole number with its decimals cut off: 42.7 arrives as 42
    // and not 43.
    gamenet::GetService().SetAchievements({gamenet::Achievement{"runs", 42.7, false, 10}});
    // Before the sign-in the binding gives no value at all here, not an empty string.
    EXPECT_FALSE(B::playerAlias());
    EXPECT_FALSE(B::playerIdentifier());
    EXPECT_FALSE(B::isPlayerAuthenticated());
    int signedIn = 0;
    M::playerDidAuthenticateEvent.Add([&] { ++signedIn; });
    M::achievementsDidLoadEvent.Add(
        [](const std::vector<GameCenterAchievement>& list)
        { Heard().push_back(*list.at(0).identifier + " " + std::to_string(list.at(0).percentComplete)); });
    B::authenticateLocalPlayer();
    // A fresh sign-in is answered by its completion and by the network's notice, both with the
    // alias, and the achievements follow without being asked for.
    EXPECT_EQ(TakeSent(),
              (std::vector<std::string>{"playerDidAuthenticate 'Ada'", "playerDidAuthenticate 'Ada'",
                                        "achievementsDidLoad '[{\"identifier\":\"runs\",\"completed\":false,"
                                        "\"hidden\":false,\"lastReportedDate\":10,\"percentComplete\":42}]'"}));
    // Sending raises no events. signedIn and Heard() change only when the queue is drained.
    pluginharness::DrainPluginMessages();
    EXPECT_EQ(signedIn, 2);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"runs 42.000000"}));
    EXPECT_EQ(B::playerAlias(), std::string("Ada"));
    EXPECT_EQ(B::playerIdentifier(), std::string("G:1"));

    // Already signed in: only the completion answers.
    B::authenticateLocalPlayer();
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"playerDidAuthenticate 'Ada'"}));
}

TEST_F(GameCenterNativeTest, ARefusedSignInAndAMissingNetworkAnswerWithTheirMessages)
{
    // The first flag decides whether the network accepts the sign-in. Refused, it answers with the
    // text of a cancelled operation.
    gamenet::GetService().SetLocalPlayer(Player("G:1", "Ada"), false, false);
    B::authenticateLocalPlayer();
    EXPECT_EQ(TakeSent(),
              (std::vector<std::string>{"playerAuthenticationFailed 'The requested operation has been cancelled.'"}));
    // The player is still set to be refused, yet a missing network gets its own message with no
    // text, so its presence is decided before any sign-in.
    gamenet::GetService().SetPresent(false);
    B::authenticateLocalPlayer();
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"gameCenterDisabled ''"}));
}

TEST_F(GameCenterNativeTest, PlayerDataWritesThePhotosOfPlainIdentifiersFirstThenTheList)
{
    SignIn();
    // The three players cover the outcomes of a photo load: Bo has a plain identifier and a photo,
    // Eve a photo but an identifier with path parts, Di a plain identifier and no photo.
    gamenet::GetService().AddPlayer(Player("G:2", "Bo", PngBytes(3, 3)));
    gamenet::GetService().AddPlayer(Player("../evil", "Eve", PngBytes(3, 3)));
    gamenet::GetService().AddPlayer(Player("G:4", "Di"));
    gamenet::GetService().SetFriends({"G:2"});
    std::vector<std::string> loaded;
    M::loadPlayerDataDidLoadEvent.Add(
        [&](const std::vector<GameCenterPlayer>& players)
        {
            // Builds one line per player from the identifier and two marks: Bo, a friend whose
            // file was written, gives "G:2 friend photo", and Di gives just "G:4".
            for (GameCenterPlayer player : players)
                loaded.push_back(*player.playerId + (player.isFriend ? " friend" : "") +
                                 (player.profilePhotoTexture() != nullptr ? " photo" : ""));
        });
    B::loadPlayerData(std::vector<std::string>{"G:2", "../evil", "G:4"}, true, true);
    const std::vector<std::string> sent = TakeSent();
    // One photo answer for each of the three players, then the list. With the list last, Bo's file
    // is already on disk when the event's handler asks for the texture.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0], "loadProfilePhotoDidLoad '" + DataFolder() + "/G2.png'");
    EXPECT_EQ(sent[1].rfind("loadProfilePhotoDidFail '../evil : Eve - ", 0), 0u) << sent[1];
    EXPECT_EQ(sent[2], "loadProfilePhotoDidFail 'G:4 : Di - the player has no photo'");
    EXPECT_EQ(sent[3].rfind("loadPlayerDataDidLoad '[{\"playerId\":\"G:2\"", 0), 0u) << sent[3];
    // The last argument of loadPlayerData, asking for large photos, is kept in the native state.
    EXPECT_TRUE(gamecenter::GetNativeState().largePhotos);
    pluginharness::DrainPluginMessages();
    EXPECT_EQ(loaded, (std::vector<std::string>{"G:2 friend photo", "../evil", "G:4"}));
    // Joined to the data folder, "../evil" would name evil.png in the parent folder. The load is
    // refused, so no file may appear there.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(DataFolder()).parent_path() / "evil.png"));
    // A PNG file starts with one non-text byte followed by the letters "PNG", hence the three
    // characters from index 1.
    EXPECT_EQ(Read(DataFolder() + "/G2.png").substr(1, 3), "PNG");

    // A photo already on disk is not fetched again.
    const int photoRequests = gamenet::GetService().RequestCount(gamenet::Request::kLoadPhoto);
    B::loadPlayerData(std::vector<std::string>{"G:2"}, true, false);
    EXPECT_EQ(TakeSent().at(0), "loadProfilePhotoDidLoad '" + DataFolder() + "/G2.png'");
    EXPECT_EQ(gamenet::GetService().RequestCount(gamenet::Request::kLoadPhoto), photoRequests);
}

TEST_F(GameCenterNativeTest, TheLocalPlayersPhotoIsWrittenUnderItsIdentifier)
{
    SignIn();
    B::loadProfilePhotoForLocalPlayer();
    // The photo given to Ada in SignIn() is written by the same naming rule: "G:1" becomes G1.png.
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"loadProfilePhotoDidLoad '" + DataFolder() + "/G1.png'"}));
    EXPECT_EQ(Read(DataFolder() + "/G1.png").substr(1, 3), "PNG");
}

TEST_F(GameCenterNativeTest, ARefusedScoreIsKeptAndSentAgainAfterTheNextSignIn)
{
    SignIn();
    // From here on the service answers score reports with this error, until the empty Answer below
    // replaces it.
    gamenet::GetService().SetAnswer(gamenet::Request::kReportScore, gamenet::Answer{std::make_shared<gamenet::Error>(
                                                                        gamenet::Error{"net", 1, "down"})});
    B::reportScore(1200, std::string("alpine"));
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"reportScoreDidFail 'alpine'"}));
    // The refused score is kept in a file with its value and its leaderboard, which is what a
    // later report needs.
    EXPECT_NE(Read(gamecenter::RefusedScoresPath()).find("1200 0 alpine"), std::string::npos);

    // The error has to go before the sign-in, because the kept score is sent again during it and
    // would be refused once more. The player is set signed out because the resend hangs on a new
    // sign-in.
    gamenet::GetService().SetAnswer(gamenet::Request::kReportScore, gamenet::Answer{});
    gamenet::GetService().SetLocalPlayer(Player("G:1", "Ada"), true, false); // signed out again
    B::authenticateLocalPlayer();
    const std::vector<std::string> sent = TakeSent();
    ASSERT_FALSE(sent.empty());
    // The answer to the resent score comes after the sign-in's own messages, so it is looked for
    // at the end of the list.
    EXPECT_EQ(sent.back(), "reportScoreDidFinish 'alpine'");
    EXPECT_FALSE(std::filesystem::exists(gamecenter::RefusedScoresPath()));
    // The service lists accepted reports: the refused attempt is not in it, so one entry means
    // that the score arrived exactly once.
    ASSERT_EQ(gamenet::GetService().ReportedScores().size(), 1u);
    EXPECT_EQ(gamenet::GetService().ReportedScores()[0].value, 1200);
}

TEST_F(GameCenterNativeTest, ScoresComeWithTheirPlayersAliasesAndTheTitlesAsOneObject)
{
    SignIn();
    gamenet::GetService().AddPlayer(Player("G:2", "Bo"));
    // The scores name their players by identifier alone. The aliases expected below come from the
    // players: "Bo" from the one just added, "Ada" from the signed-in local player.
    gamenet::GetService().SetLeaderboard("alpine", {{gamenet::Score{"alpine", 300, 5.0, "300", "G:2", 1},
                                                     gamenet::Score{"alpine", 100, 6.0, "100", "G:1", 2}},
                                                    std::nullopt,
                                                    "Alpine"});
    gamenet::GetService().SetLeaderboard("night", {{}, std::nullopt, "Night"});
    std::vector<std::string> heard;
    M::retrieveScoresDidLoadEvent.Add(
        [&](const std::vector<GameCenterScore>& scores)
        {
            for (const GameCenterScore& score : scores)
                heard.push_back(*score.alias + "=" + std::to_string(score.value) + " of " +
                                std::to_string(score.maxRange));
        });
    // Asks for five scores starting at 1. The board holds two, so two come back, both with a
    // maxRange of 2.
    B::retrieveScores(false, GameCenterTimeScope::kAllTime, 1, 5, std::string("alpine"));
    B::loadLeaderboardTitles();
    const std::vector<std::string> sent = TakeSent();
    ASSERT_EQ(sent.size(), 2u);
    // The titles of both boards travel in one object of title to identifier, the form the manager
    // expects for categoriesDidLoad.
    EXPECT_EQ(sent[1], "categoriesDidLoad '{\"Alpine\":\"alpine\",\"Night\":\"night\"}'");
    pluginharness::DrainPluginMessages();
    EXPECT_EQ(heard, (std::vector<std::string>{"Bo=300 of 2", "Ada=100 of 2"}));
}

TEST_F(GameCenterNativeTest, APlatformScreenPausesTheEngineUntilTheHeadlessScriptsDone)
{
    SignIn();
    B::showLeaderboardWithTimeScope(GameCenterTimeScope::kWeek, std::string("alpine"));
    // Asserted because the next lines dereference the shown screen.
    ASSERT_TRUE(gamecenter::GetShownScreen());
    EXPECT_EQ(gamecenter::GetShownScreen()->kind, gamenet::GameViewKind::kLeaderboard);
    EXPECT_EQ(gamecenter::GetShownScreen()->category, std::string("alpine"));
    EXPECT_EQ(Pauses(), (std::vector<std::string>{"pause"}));

    // One screen at a time: a second is refused and pauses nothing more.
    B::showAchievements();
    EXPECT_EQ(Pauses(), (std::vector<std::string>{"pause"}));

    // Plays the event that a headless script's "Done" line stands for, so the screen closes by the
    // shell's own path and not by a direct call.
    shell::ScriptedEvent done;
    done.kind = shell::ScriptedEventKind::kGameCenterDone;
    EXPECT_TRUE(shell::PlayPluginScriptLine(done));
    // Closing clears both sides, the plugin's shown screen and the network's presented controller,
    // and then resumes the engine once for the one pause.
    EXPECT_FALSE(gamecenter::GetShownScreen());
    EXPECT_EQ(gamenet::GetService().GetPresentedViewController(), nullptr);
    EXPECT_EQ(Pauses(), (std::vector<std::string>{"pause", "resume"}));

    // With the first screen gone a new one is accepted, which shows that the refusal above lasted
    // only while a screen was up.
    B::showAchievements();
    EXPECT_EQ(gamecenter::GetShownScreen()->kind, gamenet::GameViewKind::kAchievements);
    EXPECT_TRUE(gamecenter::DismissShownScreen());
    // The second dismissal finds no screen and returns false. It must not resume either, so the
    // list ends with two matching pairs.
    EXPECT_FALSE(gamecenter::DismissShownScreen());
    EXPECT_EQ(Pauses(), (std::vector<std::string>{"pause", "resume", "pause", "resume"}));
}

TEST_F(GameCenterNativeTest, AchievementReportsUpdateTheCacheAndChallengesAreDropped)
{
    SignIn();
    // Has to come before the report: it sets the completion banner that the report below is
    // expected to carry.
    B::showCompletionBannerForAchievements();
    B::reportAchievement(std::string("runs"), 100.0f);
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"reportAchievementDidFinish 'runs'"}));
    ASSERT_EQ(gamenet::GetService().ReportedAchievements().size(), 1u);
    EXPECT_TRUE(gamenet::GetService().ReportedAchievements()[0].showsCompletionBanner);
    B::getAchievements();
    // The sign-in had no achievements to load, so "runs" is in the answer because of the report,
    // and its 100 percent makes it completed.
    EXPECT_EQ(TakeSent().at(0).rfind("achievementsDidLoad '[{\"identifier\":\"runs\",\"completed\":true", 0), 0u);
    B::loadReceivedChallenges();
    B::issueAchievementChallenge(std::string("runs"), std::vector<std::string>{"G:2"}, std::nullopt);
    // Both challenge calls end without an answer of any kind, neither a success nor a failure
    // message.
    EXPECT_TRUE(TakeSent().empty());
    B::resetAchievements();
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"resetAchievementsDidFinish ''"}));
    // The reset also empties the native cache. Otherwise getAchievements would go on answering
    // with "runs".
    EXPECT_TRUE(gamecenter::GetNativeState().achievements.empty());
}
} // namespace
} // namespace gamecentertest
