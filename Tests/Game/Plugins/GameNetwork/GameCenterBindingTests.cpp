// GameCenterBinding over the recording entry table: each operation reaches its native entry with the exact
// arguments in the entry's order, only on the device; off it the queries answer their defaults and nothing
// is called. A missing player list is refused before the native side.

#include "Game/Plugins/GameNetwork/GameCenterBinding.h"
#include "Platform/ScriptHost/HostClass.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Tests/Game/Plugins/GameNetwork/GameCenterTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace gamecentertest
{
namespace
{
using B = GameCenterBinding;
using pluginharness::RecordingEntryTable;

// Adds nothing to the shared fixture but gives these tests a suite name of their own. They compare
// the recorder's whole call list as text, so a missing, extra or swapped call or argument fails
// the comparison.
class GameCenterBindingTest : public GameCenterPlayerTest
{
};

TEST_F(GameCenterBindingTest, EveryOperationSendsItsNativeArgumentsInTheEntrysOrder)
{
    const std::vector<std::string> ids = {"A", "B"};
    B::authenticateLocalPlayer();
    B::retrieveFriends(true, false);
    // A list of ids travels as one string joined with commas, "A,B". An empty list becomes "" and
    // is still sent, unlike a missing list, which is refused.
    B::loadPlayerData(ids, true, true);
    B::loadPlayerData(std::vector<std::string>{}, false, false);
    B::loadProfilePhotoForLocalPlayer();
    // Without a scope and a leaderboard the native side gets 2 and null. 2 is also what kAllTime
    // sends further down, so leaving out the scope means all time.
    B::showGameCenterViewController(GameCenterViewState::kAchievements);
    B::showGameCenterViewController(GameCenterViewState::kLeaderboards, GameCenterTimeScope::kWeek,
                                    std::string("alpine"));
    B::showLeaderboardWithTimeScope(GameCenterTimeScope::kToday);
    // Passing a leaderboard picks a different native entry, not just one more argument.
    // retrieveScores and retrieveScoresForPlayerId split in the same way.
    B::showLeaderboardWithTimeScope(GameCenterTimeScope::kAllTime, std::string("night"));
    B::showAchievements();
    B::showCompletionBannerForAchievements();
    B::loadLeaderboardTitles();
    // The context may be left out and is then sent as 0, as the first of the two recorded scores
    // shows.
    B::reportScore(1200, std::string("alpine"));
    // 18446744073709551615 is the largest unsigned 64-bit value. It would be recorded as -1 if any
    // step on the way treated the context as signed. The score itself is signed, and the missing
    // leaderboard arrives as null.
    B::reportScore(-5, 18446744073709551615ull, std::nullopt);
    B::retrieveScores(true, GameCenterTimeScope::kWeek, 1, 5);
    B::retrieveScores(false, GameCenterTimeScope::kAllTime, 6, 25, std::string("night"));
    B::retrieveScoresForPlayerId(std::string("G:1"));
    B::retrieveScoresForPlayerId(std::string("G:1"), std::string("alpine"));
    B::retrieveScoresForPlayerIds(ids, std::string("alpine"));
    B::reportAchievement(std::string("runs"), 42.5f);
    B::getAchievements();
    B::resetAchievements();
    B::retrieveAchievementMetadata();
    B::configureChallengeBanners(true, false, true);
    B::loadReceivedChallenges();
    // The context is signed here and arrives as -1, unlike the unsigned one of reportScore.
    B::issueScoreChallenge(500, -1, std::string("alpine"), ids, std::string("beat me"));
    B::selectChallengeablePlayerIDsForAchievement(std::string("runs"), ids);
    B::issueAchievementChallenge(std::string("runs"), ids, std::nullopt);
    // The expected lines stand in the order of the calls above, so an operation added in the
    // middle needs its line at the same place.
    EXPECT_EQ(RecordingEntryTable::Calls(),
              (std::vector<std::string>{
                  "_gameCenterAuthenticateLocalPlayer()",
                  "_gameCenterRetrieveFriends(true, false)",
                  "_gameCenterLoadPlayerData(\"A,B\", true, true)",
                  "_gameCenterLoadPlayerData(\"\", false, false)",
                  "_gameCenterLoadProfilePhotoForLocalPlayer()",
                  "_gameCenterShowGameCenterViewController(1, 2, null)",
                  "_gameCenterShowGameCenterViewController(0, 1, \"alpine\")",
                  "_gameCenterShowLeaderboardWithTimeScope(0)",
                  "_gameCenterShowLeaderboardWithTimeScopeAndLeaderboardId(2, \"night\")",
                  "_gameCenterShowAchievements()",
                  "_gameCenterShowCompletionBannerForAchievements()",
                  "_gameCenterLoadLeaderboardLeaderboardTitles()",
                  "_gameCenterReportScore(1200, 0, \"alpine\")",
                  "_gameCenterReportScore(-5, 18446744073709551615, null)",
                  "_gameCenterRetrieveScores(true, 1, 1, 5)",
                  "_gameCenterRetrieveScoresForLeaderboard(false, 2, 6, 25, \"night\")",
                  "_gameCenterRetrieveScoresForPlayerId(\"G:1\")",
                  "_gameCenterRetrieveScoresForPlayerIdAndLeaderboard(\"G:1\", \"alpine\")",
                  "_gameCenterRetrieveScoresForPlayerIds(\"A,B\", \"alpine\")",
                  "_gameCenterReportAchievement(\"runs\", 42.5)",
                  "_gameCenterGetAchievements()",
                  "_gameCenterResetAchievements()",
                  "_gameCenterRetrieveAchievementMetadata()",
                  "_gameCenterConfigureChallengeBanners(true, false, true)",
                  "_gameCenterLoadReceivedChallenges()",
                  "_gameCenterIssueScoreChallenge(500, -1, \"alpine\", \"A,B\", \"beat me\")",
                  "_gameCenterSelectChallengeablePlayerIDsForAchievement(\"runs\", \"A,B\")",
                  "_gameCenterIssueAchievementChallenge(\"runs\", \"A,B\", null)",
              }));
}

TEST_F(GameCenterBindingTest, TheQueriesAnswerTheNativeSidesValuesAndNullWhenItHasNone)
{
    // No return value has been set yet, so the native side has no name to give and the result is
    // empty as an optional. That differs from off the device, where the optional holds "".
    EXPECT_FALSE(B::playerAlias());
    EXPECT_FALSE(B::playerIdentifier());
    // Return values are given to the table as text, for bool entries too, so "true" here arrives
    // as a bool.
    RecordingEntryTable::SetReturn("_gameCenterIsPlayerAuthenticated", "true");
    RecordingEntryTable::SetReturn("_gameCenterIsUnderage", "true");
    RecordingEntryTable::SetReturn("_gameCenterPlayerAlias", "Ada");
    RecordingEntryTable::SetReturn("_gameCenterPlayerIdentifier", "G:1");
    EXPECT_TRUE(B::isPlayerAuthenticated());
    EXPECT_TRUE(B::isUnderage());
    EXPECT_EQ(B::playerAlias(), std::string("Ada"));
    EXPECT_EQ(B::playerIdentifier(), std::string("G:1"));
    EXPECT_TRUE(B::isAvailable());
}

TEST_F(GameCenterBindingTest, OffTheDeviceNothingIsCalledAndTheQueriesAnswerTheirDefaults)
{
    SetPlatform(11);
    // The prepared answers differ from the defaults on purpose: if the binding asked the native
    // side after all, true and "Ada" would show up in place of false and "".
    RecordingEntryTable::SetReturn("_gameCenterIsPlayerAuthenticated", "true");
    RecordingEntryTable::SetReturn("_gameCenterPlayerAlias", "Ada");
    B::authenticateLocalPlayer();
    B::reportScore(1, std::string("alpine"));
    B::showAchievements();
    // The missing list raises nothing here, although the same call throws on the device. The
    // platform is checked before the argument, so callers off the device do not see this error.
    B::loadPlayerData(std::nullopt, true, false);
    EXPECT_FALSE(B::isPlayerAuthenticated());
    EXPECT_FALSE(B::isUnderage());
    EXPECT_EQ(B::playerAlias(), std::string(""));
    EXPECT_EQ(B::playerIdentifier(), std::string(""));
    // isAvailable answers true here as well, and the empty record below shows that it asks no
    // native entry.
    EXPECT_TRUE(B::isAvailable());
    EXPECT_TRUE(RecordingEntryTable::Calls().empty());
}

TEST_F(GameCenterBindingTest, AMissingPlayerListIsRefusedBeforeTheNativeSide)
{
    // Each call leaves out the player list. The score challenge also leaves out the leaderboard
    // and the message, yet the error has to name playerIds. The calls are wrapped in functions so
    // that they run inside the try block below.
    for (const auto& call :
         std::vector<std::function<void()>>{
             [] { B::loadPlayerData(std::nullopt, false, false); },
             [] { B::retrieveScoresForPlayerIds(std::nullopt, std::string("alpine")); },
             [] { B::issueScoreChallenge(1, 0, std::nullopt, std::nullopt, std::nullopt); },
             [] { B::selectChallengeablePlayerIDsForAchievement(std::string("runs"), std::nullopt); },
             [] { B::issueAchievementChallenge(std::string("runs"), std::nullopt, std::nullopt); }})
    {
        // Both strings start empty for each call, so a call that throws nothing fails the
        // comparisons below and does not pass unnoticed.
        std::string raised;
        std::string message;
        try
        {
            call();
        }
        catch (const scripthost::ScriptExceptionThrow& thrown)
        {
            // The C++ exception carries a script exception object, so the kind of error is read
            // from the script class's full name and not from a C++ type.
            raised = thrown.exception->GetClass()->GetFullName();
            message = scripthost::StringToUtf8(thrown.exception->m_Message);
        }
        EXPECT_EQ(raised, "System.ArgumentNullException");
        // The error names the caller's argument.
        EXPECT_EQ(message, "Value cannot be null.\nParameter name: playerIds");
    }
    // Checked once after the loop: none of the refused calls may have reached an entry, not even
    // with an empty list in place of the missing one.
    EXPECT_TRUE(RecordingEntryTable::Calls().empty());
}
} // namespace
} // namespace gamecentertest
