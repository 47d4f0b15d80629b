// GameCenterManager: messages posted through ZorvaSendMessage and drained by the player loop's own step
// raise their events with decoded records, in posting order; a payload that does not decode is reported by
// the dispatch and raises nothing, and the drain goes on.

#include "Game/Plugins/GameNetwork/GameCenterEventLogger.h"
#include "Game/Plugins/GameNetwork/GameCenterManager.h"
#include "Tests/Game/Plugins/GameNetwork/GameCenterTestSupport.h"

#include <gtest/gtest.h>

namespace gamecentertest
{
namespace
{
using M = GameCenterManager;

// Drives the manager with posted messages alone. Each test adds handlers that write short lines
// into Heard(), posts a batch with Deliver, which also drains it, and compares the lines heard.
// Errors() and Names() turn reports and score records into strings for these comparisons. A
// handler has to be added before Deliver, both to hear the event and because the first
// subscription makes the object that receives the messages.
class GameCenterManagerTest : public GameCenterPlayerTest
{
  protected:
    // Every error and exception report since the last ClearReports.
    std::string Errors() const
    {
        std::string errors;
        // Errors come first and exceptions after them, so the joined text does not show the order
        // in which the two kinds were reported. It is meant for find.
        for (const LogType type : {kLogTypeError, kLogTypeException})
            for (const std::string& line : ReportsOf(type))
                errors += line + "\n";
        return errors;
    }
    // Joins the player identifiers with commas and keeps the list's order. An empty list gives "",
    // and a score without an identifier shows as "null".
    static std::string Names(const std::vector<GameCenterScore>& scores)
    {
        std::string names;
        for (const GameCenterScore& score : scores)
            names += (names.empty() ? "" : ",") + score.playerId.value_or("null");
        return names;
    }
};

TEST_F(GameCenterManagerTest, TheFirstSubscriptionMakesTheCallbackObject)
{
    // Messages are addressed to an object by name, so the manager's object has to exist before any
    // can arrive. Nothing makes it until the subscription in the next line.
    EXPECT_EQ(Find(gamecenter::kManagerObjectName), nullptr);
    M::playerDidLogOutEvent.Add([] { Heard().push_back("logged out"); });
    EXPECT_NE(Find(gamecenter::kManagerObjectName), nullptr);
    Deliver({{"playerDidLogOut", ""}});
    EXPECT_EQ(Heard(), (std::vector<std::string>{"logged out"}));
}

TEST_F(GameCenterManagerTest, MessagesRaiseTheirEventsWithDecodedRecordsInPostingOrder)
{
    M::playerDidAuthenticateEvent.Add([] { Heard().push_back("signed in"); });
    M::playerAuthenticationFailedEvent.Add([](const std::string& text) { Heard().push_back("failed " + text); });
    M::retrieveScoresDidLoadEvent.Add([this](const std::vector<GameCenterScore>& scores)
                                      { Heard().push_back("scores [" + Names(scores) + "]"); });
    // One message raises this event once with the whole list. The object {"Alpha":"a","Beta":"b"}
    // becomes two records, each key a title and its value the leaderboard identifier, so two lines
    // are heard.
    M::categoriesDidLoadEvent.Add(
        [](const std::vector<GameCenterLeaderboard>& boards)
        {
            for (const GameCenterLeaderboard& board : boards)
                Heard().push_back("board " + *board.title + "=" + *board.leaderboardId);
        });
    M::reportScoreDidFailEvent.Add([](const std::string& id) { Heard().push_back("score failed on " + id); });
    M::localPlayerDidCompleteChallengeEvent.Add([](const GameCenterChallenge& challenge)
                                                { Heard().push_back("challenge " + *challenge.message); });
    // This event hands over the decoded JSON list itself and not records, so the handler looks at
    // its size.
    M::challengeIssuedSuccessfullyEvent.Add([](const JsonList& ids)
                                            { Heard().push_back("issued to " + std::to_string(ids.size())); });
    // All nine messages are posted before the drain, so the order heard is the posting order. The
    // sign-in event carries no text, so "Ada" and "" raise it alike, and an empty score list still
    // raises its event.
    Deliver({{"playerDidAuthenticate", "Ada"},
             {"playerDidAuthenticate", ""},
             {"retrieveScoresDidLoad", "[]"},
             {"retrieveScoresDidLoad", "[{\"playerId\":\"G:2\"},{\"playerId\":\"G:1\"}]"},
             {"categoriesDidLoad", "{\"Alpha\":\"a\",\"Beta\":\"b\"}"},
             {"reportScoreDidFail", "night"},
             {"playerAuthenticationFailed", "cancelled"},
             {"localPlayerDidCompleteChallenge", "{\"message\":\"beat me\"}"},
             {"challengeIssuedSuccessfully", "[\"G:1\",\"G:2\"]"}});
    EXPECT_EQ(Heard(), (std::vector<std::string>{"signed in", "signed in", "scores []", "scores [G:2,G:1]",
                                                 "board Alpha=a", "board Beta=b", "score failed on night",
                                                 "failed cancelled", "challenge beat me", "issued to 2"}));
    EXPECT_EQ(pluginharness::PendingPluginMessages(), 0u);
}

TEST_F(GameCenterManagerTest, GameCenterDisabledReachesNoMethodAndRaisesNothing)
{
    // The two handlers also make the manager's object, so the silence checked below is not due to
    // a missing receiver. The messages still leave the queue.
    M::playerDidAuthenticateEvent.Add([] { Heard().push_back("signed in"); });
    M::playerAuthenticationFailedEvent.Add([](const std::string&) { Heard().push_back("failed"); });
    Deliver({{"gameCenterDisabled", ""}, {"retrieveMatchesBestScoresDidFail", "gone"}});
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(pluginharness::PendingPluginMessages(), 0u);
}

TEST_F(GameCenterManagerTest, ABadPayloadIsReportedRaisesNothingAndTheDrainGoesOn)
{
    M::retrieveScoresDidLoadEvent.Add([this](const std::vector<GameCenterScore>& scores)
                                      { Heard().push_back("scores [" + Names(scores) + "]"); });
    M::challengesLoadedEvent.Add([](const std::vector<GameCenterChallenge>&) { Heard().push_back("challenges"); });
    // Drops what was reported before, so Errors() holds the reports of this batch.
    ClearReports();
    // Three payloads fail to decode: a number where isFriend needs a boolean, a rank of
    // 99999999999 where a 32-bit integer ends at 2147483647, and an object where a list is
    // expected. The good one comes last, so hearing G:7 shows that the drain went on past all
    // three.
    Deliver({{"retrieveScoresDidLoad", "[{\"isFriend\":1}]"},
             {"retrieveScoresDidLoad", "[{\"rank\":99999999999}]"},
             {"challengesLoaded", "{}"},
             {"retrieveScoresDidLoad", "[{\"playerId\":\"G:7\"}]"}});
    EXPECT_EQ(Heard(), (std::vector<std::string>{"scores [G:7]"}));
    const std::string errors = Errors();
    EXPECT_NE(errors.find("InvalidCastException"), std::string::npos) << errors;
    EXPECT_NE(errors.find("OverflowException"), std::string::npos) << errors;
}

TEST_F(GameCenterManagerTest, SomeListsAreDecodedEvenWithoutAHandlerAndOthersOnlyForOne)
{
    // The handler sits on an unrelated event: the object must exist, but the four events posted
    // below must have no handler.
    M::playerDidLogOutEvent.Add([] {}); // makes the object
    ClearReports();
    // None of these payloads decodes, so a report shows that a message was decoded. The first two
    // are reported although nobody listens. The last two are passed over before decoding, so their
    // bad payloads go unnoticed.
    Deliver({{"loadPlayerDataDidLoad", "{}"},
             {"achievementsDidLoad", "[1]"},
             {"retrieveScoresDidLoad", "{}"},
             {"challengesLoaded", "[5]"}});
    const std::string errors = Errors();
    EXPECT_NE(errors.find("loadPlayerDataDidLoad"), std::string::npos) << errors;
    EXPECT_NE(errors.find("achievementsDidLoad"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("retrieveScoresDidLoad"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("challengesLoaded"), std::string::npos) << errors;
}

TEST_F(GameCenterManagerTest, AThrowingHandlerStopsTheLaterOnesOfThatMessageOnly)
{
    // Handlers run in the order they were added. The second one's exception ends the raising of
    // this event, so "third" is never heard, but the dispatch takes the next message and "reset"
    // is.
    M::reportAchievementDidFinishEvent.Add([](const std::string&) { Heard().push_back("first"); });
    M::reportAchievementDidFinishEvent.Add([](const std::string&)
                                           { scripthost::RaiseCore("System", "Exception", "handler failed"); });
    M::reportAchievementDidFinishEvent.Add([](const std::string&) { Heard().push_back("third"); });
    M::resetAchievementsDidFinishEvent.Add([] { Heard().push_back("reset"); });
    Deliver({{"reportAchievementDidFinish", "runs"}, {"resetAchievementsDidFinish", ""}});
    EXPECT_EQ(Heard(), (std::vector<std::string>{"first", "reset"}));
}
TEST_F(GameCenterManagerTest, TheLoggerWritesItsThirtyEventsWhileEnabledAndNothingAfterwards)
{
    GameCenterEventLogger* logger =
        ZorvaEngine::GameObject::Create(Text("Game network logger"))->AddComponent<GameCenterEventLogger>();
    EXPECT_EQ(logger->HandlerCount(), 30u);
    const std::string p = GameCenterEventLogger::kLinePrefix;
    const std::string players = R"([{"playerId":"G:1","alias":"Ada"},{"playerId":"G:2","alias":"Bo"}])";
    std::vector<std::string> playerLines;
    // The expected lines come from the same decoding and ToString as the records, so the test does
    // not fix how a player is written out. The text here repeats the content of players as UTF-16.
    for (const GameCenterPlayer& player : GameCenterPlayer::FromJson(u"[{\"playerId\":\"G:1\",\"alias\":\"Ada\"},"
                                                                     u"{\"playerId\":\"G:2\",\"alias\":\"Bo\"}]"))
        playerLines.push_back(player.ToString());
    // The cases below index playerLines[0] and [1], which would be out of bounds if decoding gave
    // fewer.
    ASSERT_EQ(playerLines.size(), 2u);
    struct Case
    {
        const char* message;
        std::string payload;
        std::vector<std::string> lines;
    };
    // lines holds the complete log expected for one message, label first. An empty scores list
    // gives the label alone, and an empty lines means that nothing may be logged.
    const std::vector<Case> cases = {
        {"playerDidAuthenticate", "", {p + "playerDidAuthenticate"}},
        {"playerDidLogOut", "", {p + "playerDidLogOut"}},
        {"reportScoreDidFail", "night", {p + "reportScoreDidFail: night"}},
        {"loadProfilePhotoDidLoad", "/p/G1.png", {p + "loadProfilePhotoDidLoad: /p/G1.png"}},
        {"loadPlayerDataDidLoad", players, {p + "loadPlayerDataDidLoad", playerLines[0], playerLines[1]}},
        {"retrieveScoresDidLoad", "[]", {p + "retrieveScoresDidLoad"}},
        // The two events about challengeable players are not the logger's.
        {"selectChallengeablePlayerIDsDidFail", "none", {}},
        {"selectChallengeablePlayerIDsDidFinish", "[\"G:1\"]", {}},
    };
    for (const Case& c : cases)
    {
        ClearReports();
        Deliver({{c.message, c.payload}});
        // Compares the whole list, so a surplus line fails as well as a missing one.
        EXPECT_EQ(ReportsOf(kLogTypeLog), c.lines) << c.message;
    }
    // The challenge lists: the label, then the list as JSON text.
    ClearReports();
    Deliver({{"challengeIssuedSuccessfully", "[\"G:1\",\"G:2\"]"}});
    const std::vector<std::string> issued = ReportsOf(kLogTypeLog);
    ASSERT_EQ(issued.size(), 2u) << ::testing::PrintToString(issued);
    EXPECT_EQ(issued[0], p + "challengeIssuedSuccessfully");
    // Looks for one identifier with its quotes, which leaves the spacing of the JSON text open.
    EXPECT_NE(issued[1].find("\"G:2\""), std::string::npos) << issued[1];
    ClearReports();
    Deliver({{"localPlayerDidCompleteChallenge", "{\"message\":\"beat me\"}"}});
    ASSERT_EQ(ReportsOf(kLogTypeLog).size(), 1u);
    // rfind with position 0 can match only at the very start, so this tests for a prefix. The
    // challenge's own text after it is left open.
    EXPECT_EQ(ReportsOf(kLogTypeLog)[0].rfind(p + "localPlayerDidCompleteChallenge: ", 0), 0u);

    // Enabled and disabled twice: none of its handlers is left.
    logger->set_enabled(false);
    logger->set_enabled(true);
    EXPECT_EQ(logger->HandlerCount(), 30u);
    logger->set_enabled(false);
    EXPECT_EQ(logger->HandlerCount(), 0u);
    ClearReports();
    // Replays the same cases. Six of the eight logged at least a label before, so a handler left
    // behind would show here.
    for (const Case& c : cases)
        Deliver({{c.message, c.payload}});
    EXPECT_TRUE(ReportsOf(kLogTypeLog).empty()) << ::testing::PrintToString(ReportsOf(kLogTypeLog));
}

} // namespace
} // namespace gamecentertest
