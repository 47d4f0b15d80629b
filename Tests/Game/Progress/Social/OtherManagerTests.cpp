// The engine's, the offline and the simulated social managers in the player loop with a manual clock. The
// engine's manager talks to the engine's social API, whose provider answers through the shell's game-network
// glue over the in-process game network; the glue's answers arrive one per frame after the frame's last step.

#include "Classes/GameCenter/GameCenter.h"
#include "Classes/GameCenter/GameCenterBindings.h"
#include "Game/Progress/Reporters/SocialProgressReporters.h"
#include "Platform/GameNetwork/GameNetwork.h"
#include "Runtime/ScriptInterface/GameCenterPlatformAPI.h"
#include "Runtime/ScriptInterface/SocialPlatformsAPI.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Tests/Game/Progress/Social/SocialTestSupport.h"

#include <gmock/gmock.h>

#include <iostream>

using ::testing::ElementsAre;

namespace
{
// Puts a load's outcome and its list on one line in list order: true with entries A=3 and B=2
// gives "ok A=3 B=2". A null list and an empty one read the same, just the word, so a check on
// "failed" does not tell the two apart.
std::string Answer(bool ok, const LeaderboardScores* scores)
{
    std::string text = ok ? "ok" : "failed";
    if (scores != nullptr)
        for (const LeaderboardScore& entry : *scores)
            text += " " + entry.playerName + "=" + std::to_string(entry.value);
    return text;
}

// The system version the glue is told during these tests. It is handed over as a function pointer,
// set in SetUp and taken back with null in TearDown, so no later fixture inherits it.
const char* SystemVersionSix()
{
    return "6.0";
}

// Wires the engine's social API to the in-process game network for one test at a time. The glue,
// the platform class and the network all keep state outside the fixture, so it is cleared at both
// ends; otherwise one test's player, scores or request counts would show up in the next.
class EngineSocialTest : public SocialTest
{
  protected:
    using GameCenterPlatform = ZorvaEngine::SocialPlatforms::GameCenter::GameCenterPlatform;

    // The base starts the player first. After a fatal failure there the rest is skipped, and the
    // test body does not run either.
    void SetUp() override
    {
        SocialTest::SetUp();
        if (HasFatalFailure())
            return;
        // The production registration of the game network's natives, and its result queue in the player loop.
        RegisterGameCenterInternalCalls();
        // This hook is what brings queued answers into the player loop. The tests count on it
        // whenever they call Frame() and then look for an answer.
        GetPlayerServices().deliverGameNetworkResult = &ProcessGameCenterCallbacks;
        ResetGameCenterState();
        GameCenterPlatform::ResetStatics();
        Net().Reset();
        SetGameCenterSystemVersionFunction(&SystemVersionSix);
    }
    // Runs even when SetUp gave up early, so each step has to cope with a fixture that was only
    // partly built.
    void TearDown() override
    {
        // Worker threads finish before any state is cleared, so that no late answer lands in state
        // that was just reset.
        Net().WaitForWorkers();
        GameCenterPlatform::ResetStatics();
        ResetGameCenterState();
        SetGameCenterSystemVersionFunction(nullptr);
        GetPlayerServices().deliverGameNetworkResult = nullptr;
        SocialTest::TearDown();
        // The network is emptied last, once the player that talks to it has been taken down.
        Net().Reset();
    }

    // One service for the whole process, not a member: what a test sets on it stays until Reset().
    static gamenet::Service& Net() { return gamenet::GetService(); }
    static gamenet::Player NetPlayer(const char* alias, const char* id)
    {
        gamenet::Player player;
        player.alias = alias;
        player.playerID = id;
        return player;
    }
    // An answer that carries an error makes the request fail. A default gamenet::Answer{} has no
    // error, which is how the tests switch a request kind back to success.
    static gamenet::Answer Failing(const char* text)
    {
        gamenet::Answer answer;
        answer.error = std::make_shared<gamenet::Error>(gamenet::Error{"GKErrorDomain", 3, text});
        return answer;
    }
    // Lists the achievements the network received, in its order, with one decimal: an identifier
    // "metres" at 7 reads "metres 7.0". What arrives here is the raw number, so a wrong scale
    // would be seen.
    static std::vector<std::string> Reported()
    {
        std::vector<std::string> lines;
        for (const gamenet::Achievement& a : Net().ReportedAchievements())
        {
            char percent[32];
            std::snprintf(percent, sizeof percent, "%.1f", a.percentComplete);
            lines.push_back(a.identifier + " " + percent);
        }
        return lines;
    }

    // The manager, its answers noted in order from before its start.
    EngineSocialManager* StartEngineManager()
    {
        // The listener is added before the first frame, because the silent sign-in belongs to the
        // manager's start and its answer would otherwise be missed. The first frame runs the
        // start, the second leaves room for the answer.
        auto* social = NewBehaviour<EngineSocialManager>("Social Manager");
        social->SignInCompleted.Add([this](bool ok) { m_Answers.push_back(ok ? "signed in" : "not signed in"); });
        Frame();
        Frame();
        return social;
    }
    // Hands over the notes and empties the list, so each check sees only what came since the
    // previous one.
    std::vector<std::string> TakeAnswers()
    {
        std::vector<std::string> taken = std::move(m_Answers);
        // A moved-from vector is valid but its content is unspecified, hence the explicit clear.
        m_Answers.clear();
        for (const std::string& line : taken)
            std::cout << "engine social: " << line << "\n";
        return taken;
    }
    // Score answers go into the same list as the sign-in answers, so one check covers the order
    // across both kinds.
    void NoteScore(const char* what, bool ok)
    {
        m_Answers.push_back(std::string(what) + (ok ? " reported" : " failed"));
    }

    // Filled by callbacks that hold a pointer to this fixture, in the order in which they run.
    std::vector<std::string> m_Answers;
};

TEST_F(EngineSocialTest, TheEngineManagerSignsInThroughTheEngineApiAndStoresTheAlias)
{
    // The platform refuses the first, silent sign-in at start; the player's own attempt succeeds.
    Net().SetLocalPlayer(NetPlayer("Ada", "G:1"), false, false);
    EngineSocialManager* social = StartEngineManager();
    EXPECT_TRUE(social->IsAvailable());
    EXPECT_THAT(TakeAnswers(), ElementsAre("not signed in"));
    EXPECT_FALSE(social->IsSignedIn());
    EXPECT_FALSE(social->IsSigningIn());
    EXPECT_FALSE(GameStateStore::HasKey(Tumblecrest::ProgressTexts::kSocialAliasKey));

    // The network's verdict must be changed before the request goes out. Nothing is delivered
    // until the next Frame(), which is why the manager still counts as signing in right after the
    // call.
    Net().SetLocalPlayer(NetPlayer("Ada", "G:1"), true, false);
    social->RequestSignIn(true);
    EXPECT_TRUE(social->IsSigningIn());
    Frame();
    EXPECT_THAT(TakeAnswers(), ElementsAre("signed in"));
    EXPECT_TRUE(social->IsSignedIn());
    EXPECT_EQ(std::optional<std::string>("G:1"), social->PlayerId());
    EXPECT_EQ(std::optional<std::string>("Ada"), social->PlayerAlias());
    // The portrait key is simply the player id here, "G:1" for both.
    EXPECT_EQ(social->PlayerId(), social->LocalPortraitKey());
    EXPECT_EQ("Ada", GameStateStore::GetString(Tumblecrest::ProgressTexts::kSocialAliasKey));
    EXPECT_EQ(std::nullopt, social->LeaderboardIds()) << "no leaderboards of its own: the first sign-in loads none";
    EXPECT_EQ(0, Net().RequestCount(gamenet::Request::kLoadScores));
    // One request from the start and one from RequestSignIn: the refused attempt is not repeated
    // by the manager on its own.
    EXPECT_EQ(2, Net().RequestCount(gamenet::Request::kAuthenticate));
}

TEST_F(EngineSocialTest, TheEngineManagersReportsAndLoadsAnswerThroughItsCallbacksInOrder)
{
    Net().SetLocalPlayer(NetPlayer("Ada", "G:1"), true, false);
    EngineSocialManager* social = StartEngineManager();
    ASSERT_THAT(TakeAnswers(), ElementsAre("signed in"));

    // Scores: one report in flight at a time; a failure answers false.
    social->ReportScore("alpine", 120, [&](bool ok) { NoteScore("120", ok); });
    // Three reports are queued without a frame between them, so the later two have to wait inside
    // the manager.
    social->ReportScore("night", 80, [&](bool ok) { NoteScore("80", ok); });
    social->ReportScore("night", 90, [&](bool ok) { NoteScore("90", ok); });
    EXPECT_EQ(1, Net().RequestCount(gamenet::Request::kReportScore)) << "the others wait for the first answer";
    // The network fails the second report, which goes out when the first one's answer arrives.
    Net().SetAnswer(gamenet::Request::kReportScore, Failing("no network"));
    // Exactly one frame: it delivers the success of 120 and sends 80, which meets the failing
    // answer. The answer is then set back before 90 goes out. A second frame here could let 90
    // fail as well.
    Frame();
    Net().SetAnswer(gamenet::Request::kReportScore, gamenet::Answer{});
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_THAT(TakeAnswers(), ElementsAre("120 reported", "80 failed", "90 reported"));
    // The failed 80 is not among the network's scores, so the second entry is 90.
    ASSERT_EQ(2u, Net().ReportedScores().size());
    EXPECT_EQ(120, Net().ReportedScores()[0].value);
    EXPECT_EQ("alpine", Net().ReportedScores()[0].category.value_or(""));
    EXPECT_EQ(90, Net().ReportedScores()[1].value);
    EXPECT_EQ("night", Net().ReportedScores()[1].category.value_or(""));

    // Achievements: an unlock is progress 1.0, a count goes as it is (a double); their answers are ignored.
    auto* reporter = NewBehaviour<RankReporter>("Reporter");
    reporter->achievementId = flowtext::Str("first-run");
    social->UnlockAchievement(reporter);
    // The same reporter object is used for both calls. The id is read when the call is made, so
    // changing it afterwards does not alter the first report.
    reporter->achievementId = flowtext::Str("metres");
    // The count 7 arrives as 7.0, not turned into a percentage of a target.
    social->ReportAchievementProgress(reporter, 7);
    Frame();
    Frame();
    EXPECT_THAT(Reported(), ElementsAre("first-run 1.0", "metres 7.0"));

    // Leaderboards: the board of the last load, all time, friends for scope 1 and global otherwise; each
    // score gives the user id as the name and the value, with no player id or portrait key.
    gamenet::Service::LeaderboardTable table;
    for (const auto& [id, value] : {std::pair<const char*, int64_t>{"G:7", 300}, {"G:8", 200}})
    {
        gamenet::Score score;
        score.category = "alpine";
        score.playerID = id;
        score.value = value;
        table.scores.push_back(score);
    }
    Net().SetLeaderboard("alpine", table);
    struct Case
    {
        int32_t scope;
        ZorvaEngine::SocialPlatforms::ScoreBoardPlayerScope userScope;
        bool fails;
        std::string answer;
    };
    using Scope = ZorvaEngine::SocialPlatforms::ScoreBoardPlayerScope;
    // The failing case has to come last: the two successes before it fill the cache, and the check
    // after the loop shows that the failure left it alone.
    const Case cases[] = {
        {SocialManager::kScopeFriends, Scope::FriendsOnly, false, "ok /G:7/=300 /G:8/=200"},
        {2, Scope::Global, false, "ok /G:7/=300 /G:8/=200"},
        {SocialManager::kScopeFriends, Scope::FriendsOnly, true, "failed null"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scope);
        // Set anew in each round, since an answer stays in force for its request kind until it is
        // replaced.
        Net().SetAnswer(gamenet::Request::kLoadScores, c.fails ? Failing("offline") : gamenet::Answer{});
        std::string answer;
        social->LoadScores(
            "alpine", c.scope,
            [&](bool ok, const LeaderboardScores* scores) { answer = (ok ? "ok " : "failed ") + Describe(scores); },
            false);
        // The board can be inspected only while the load is under way, so this comes before the
        // first frame.
        ZorvaEngine::SocialPlatforms::IScoreBoard* board = social->LoadingBoard();
        ASSERT_NE(board, nullptr);
        EXPECT_EQ("alpine", flowtext::Utf8(board->get_id()));
        EXPECT_EQ(ZorvaEngine::SocialPlatforms::ScoreBoardTimeScope::AllTime, board->get_timeScope());
        EXPECT_EQ(c.userScope, board->get_userScope());
        // Stops as soon as the callback has run. Its text starts with "ok" or "failed", so an
        // empty string means no answer yet, and three frames are the limit. The callback writes to
        // a local of this round, so the wait must stay inside the round.
        for (int i = 0; i < 3 && answer.empty(); ++i)
            Frame();
        std::cout << "engine social: load scope " << c.scope << ": " << answer << "\n";
        EXPECT_EQ(c.answer, answer);
        EXPECT_FALSE(social->IsLoadingScores());
    }
    std::cout << "engine social: cache alpine " << Describe(social->CachedScores("alpine")) << "\n";
    EXPECT_EQ("/G:7/=300 /G:8/=200", Describe(social->CachedScores("alpine"))) << "a failed load keeps the cache";
}

TEST_F(SocialTest, TheOfflineManagerIsNeverAvailableAndFailsEveryRequestAtOnce)
{
    // No frame follows the requests below, so their answers must come from within the calls
    // themselves.
    auto* social = StartManager<OfflineSocialManager>();
    EXPECT_FALSE(social->IsAvailable());
    EXPECT_FALSE(social->IsSignedIn());
    EXPECT_FALSE(social->IsSigningIn()) << "the silent sign-in at start failed at once";
    std::vector<std::string> answers;
    // Added only after the start, so the failure of the silent sign-in is not in the list and the
    // first note belongs to RequestSignIn.
    social->SignInCompleted.Add([&](bool ok) { answers.push_back(ok ? "signed in" : "not signed in"); });
    social->RequestSignIn(true);
    social->ReportScore("alpine", 5, [&](bool ok) { answers.push_back(ok ? "reported" : "not reported"); });
    social->LoadScores(
        "alpine", 1, [&](bool ok, const LeaderboardScores* s) { answers.push_back(Answer(ok, s)); }, false);
    social->LoadLocalPlayerPortrait([&](bool ok) { answers.push_back(ok ? "photo" : "no photo"); });
    EXPECT_THAT(answers, ElementsAre("not signed in", "not reported", "failed", "no photo"));
    EXPECT_FALSE(social->IsLoadingScores());
    // The id is present but empty, not absent: a caller that only tests the optional would take it
    // for an id.
    EXPECT_EQ(std::optional<std::string>(""), social->PlayerId());
}

TEST_F(SocialTest, TheSimulatedManagerSignsInAfterItsDelayAndAnswersLoadsWithFixedLists)
{
    auto* social = StartManager<SimulatedSocialManager>();
    EXPECT_TRUE(social->IsSigningIn());
    // The sign-in is pinned between 1.8 and 2.2 seconds after the start, with slack on both sides
    // for the length of a frame.
    RunFor(1.8);
    EXPECT_FALSE(social->IsSignedIn());
    RunFor(0.4);
    EXPECT_TRUE(social->IsSignedIn());
    EXPECT_FALSE(social->IsSigningIn());
    EXPECT_EQ(Tumblecrest::ProgressTexts::kSimulatedPlayerAlias,
              GameStateStore::GetString(Tumblecrest::ProgressTexts::kSocialAliasKey));

    // The first sign-in asked for the friends of the three simulated boards: one after another, a second apart.
    const char* first = Tumblecrest::ProgressTexts::kSimulatedLeaderboardIds[0];
    EXPECT_TRUE(social->IsLoadingScores());
    // Three loads of about one second each fit into 3.2 seconds. The first began at the sign-in,
    // up to 0.4 seconds before this line.
    RunFor(3.2);
    EXPECT_FALSE(social->IsLoadingScores());
    ASSERT_NE(nullptr, social->CachedScores(first));
    // The cache keeps the boards in the order they were loaded, so the first board is its front
    // entry.
    EXPECT_EQ(Answer(true, social->CachedScores(first)), Answer(true, &social->LeaderboardCache().front().second));
    std::string friends = "ok";
    // Builds the expected ten friends, best first: the board's id as the name, with values from
    // 10000 down to 1000.
    for (int i = 10; i >= 1; --i)
        friends += std::string(" ") + first + "=" + std::to_string(i * 1000);
    EXPECT_EQ(friends, Answer(true, social->CachedScores(first)));

    std::string global;
    social->LoadScores(
        "any", 2, [&](bool ok, const LeaderboardScores* s) { global = Answer(ok, s); }, false);
    // Brackets the one-second delay of a load: nothing after 0.9 seconds, an answer by 1.1.
    RunFor(0.9);
    EXPECT_EQ("", global);
    RunFor(0.2);
    // With position 0, rfind matches only at the start of the text and so returns 0. Just the
    // first entry of the list is checked, not its length or its tail.
    EXPECT_EQ(0u, global.rfind(std::string("ok ") + Tumblecrest::ProgressTexts::kSimulatedGlobalName + "=10000000", 0));

    // Reports answer at once; signing out tells the listeners.
    std::vector<std::string> answers;
    social->ReportScore("any", 1, [&](bool ok) { answers.push_back(ok ? "reported" : "failed"); });
    // Added after the sign-in, so the only event it can note is the one from SignOut(), which
    // raises SignInCompleted with false. No frame is run: both answers come from within the calls.
    social->SignInCompleted.Add([&](bool ok) { answers.push_back(ok ? "in" : "out"); });
    social->SignOut();
    EXPECT_THAT(answers, ElementsAre("reported", "out"));
    EXPECT_FALSE(social->IsSignedIn());
}
} // namespace
