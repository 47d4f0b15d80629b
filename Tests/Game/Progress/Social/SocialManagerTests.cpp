// The social manager over the game network's binding with recording natives, in the real player loop with a manual
// clock: the request queues and the order of their callbacks, sign-in with its decline gate, the leaderboard cache with
// the merge of the local best, achievement percentages, and the portrait cache and batches.

#include "Game/Flow/RankTracker.h"
#include "Game/Progress/Reporters/SocialProgressReporters.h"
#include "Platform/Image/PNGCodec.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Tests/Game/Progress/Social/SocialTestSupport.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <iostream>

using ::testing::ElementsAre;

namespace
{
using Score = GameCenterScript::GameCenterScore;
using NetPlayer = GameCenterScript::GameCenterPlayer;

// The reports form a queue whose head is in flight: the native answer runs that report's callback
// and sends the next one, so the three reports below go out on answers and not on frames.
TEST_F(SocialTest, ScoreReportsGoOutOneAtATimeAndTheirCallbacksRunInQueueOrder)
{
    Binding::SetAuthenticated(true);
    GameNetworkSocialManager* social = StartGameNetwork();
    // TakeCalls empties the record of native calls, so each later check sees just what was sent
    // since the previous take. The call here drops what the start itself sent.
    TakeCalls();
    std::vector<std::string> done;
    social->ReportScore("alpine", 120,
                        [&](bool ok) { done.push_back(std::string("first ") + (ok ? "ok" : "failed")); });
    social->ReportScore("night", 80, [&](bool ok) { done.push_back(std::string("second ") + (ok ? "ok" : "failed")); });
    social->ReportScore("alpine", 90, nullptr);
    EXPECT_THAT(TakeCalls(), ElementsAre("reportScore 120 0 alpine"));
    Frame();
    EXPECT_TRUE(TakeCalls().empty()) << "the second waits for the first answer";

    Binding::AnswerScoreReported(true, "alpine");
    // No Frame stands between the answer and this check: the answer itself sends the second
    // report.
    EXPECT_THAT(TakeCalls(), ElementsAre("reportScore 80 0 night"));
    // The failure event carries the leaderboard id; it is logged with the score and the reports left.
    Binding::AnswerScoreReported(false, "night");
    // The failed report is 80, and the one left is the 90 queued behind it. A failure is logged
    // and passed to its own callback, but the queue goes on.
    EXPECT_TRUE(ConsoleHas("reporting the score 80 failed (night); 1 reports left"));
    EXPECT_THAT(TakeCalls(), ElementsAre("reportScore 90 0 alpine"));
    Binding::AnswerScoreReported(true, "alpine");
    // Three reports were answered but two results are noted, because the third was queued with a
    // null callback, which is accepted.
    EXPECT_THAT(done, ElementsAre("first ok", "second failed"));
    EXPECT_TRUE(TakeCalls().empty());

    // The last report answered well saves the profile (here without a storage service, which the save
    // reports); a last failure does not.
    const std::string saveTried = "no storage service to save to";
    GameStateStore::LocalProfile()->MarkChanged();
    // The count is taken here because the last good answer above may already have tried a save;
    // the checks below compare against it instead of against zero.
    const size_t saves = ConsoleCount(saveTried);
    social->ReportScore("alpine", 10, nullptr);
    Binding::AnswerScoreReported(false, "alpine");
    EXPECT_EQ(saves, ConsoleCount(saveTried));
    social->ReportScore("alpine", 10, nullptr);
    Binding::AnswerScoreReported(true, "alpine");
    EXPECT_EQ(saves + 1, ConsoleCount(saveTried));
}

// The manager starts a silent sign-in by itself, so a request made while that one is open joins
// it: one native call and one answer serve both. Once signed in, a request completes without a
// native call but still raises SignInCompleted and stores the alias again.
TEST_F(SocialTest, SignInRunsOnceAtATimeAndWhenSignedInSucceedsAtOnceStoringTheAlias)
{
    GameNetworkSocialManager* social = StartGameNetwork();
    EXPECT_THAT(TakeCalls(), ElementsAre("authenticateLocalPlayer")) << "the silent sign-in at start";
    std::vector<bool> results;
    social->SignInCompleted.Add([&](bool ok) { results.push_back(ok); });
    social->RequestSignIn(true);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(social->IsSigningIn());

    // On the device the alias may be null: the profile gets the empty text.
    Binding::SetPlayer(std::nullopt, std::nullopt);
    Binding::AnswerAuthenticated(true);
    EXPECT_FALSE(social->IsSigningIn());
    EXPECT_EQ("", GameStateStore::GetString(Tumblecrest::ProgressTexts::kSocialAliasKey));
    // The alias changes while the player is signed in, which shows that the next request writes
    // the profile text afresh even though it prompts nobody.
    Binding::SetPlayer("G:1", "Ada");
    // Drops the calls that followed the first successful sign-in, so that the empty check below
    // covers the second request alone.
    TakeCalls();
    social->RequestSignIn(false);
    EXPECT_TRUE(TakeCalls().empty());
    // The first true comes from the single answer, shared by the silent sign-in and the request
    // made during it; the second comes from the request that succeeded at once.
    EXPECT_THAT(results, ElementsAre(true, true));
    EXPECT_EQ("Ada", GameStateStore::GetString(Tumblecrest::ProgressTexts::kSocialAliasKey));

    // Off the device the alias is "" (never null).
    Binding::SetOffDevice(true);
    EXPECT_EQ(std::optional<std::string>(""), social->PlayerAlias());
    EXPECT_EQ(std::optional<std::string>(""), social->PlayerId());
    // Sign-in was answered with success above, yet off the device the manager reports itself
    // signed out.
    EXPECT_FALSE(social->IsSignedIn());
}

TEST_F(SocialTest, ThreeDeclinedSignInsStopTheSilentPromptUntilThePlayerAsksAndASuccessResetsTheCount)
{
    GameNetworkSocialManager* social = StartGameNetwork();
    std::vector<bool> results;
    social->SignInCompleted.Add([&](bool ok) { results.push_back(ok); });
    // This answers the silent sign-in from the start and is the first decline; the two rounds of
    // the loop bring the count to three.
    Binding::AnswerAuthenticated(false, "cancelled");
    for (int i = 0; i < 2; ++i)
    {
        social->RequestSignIn(false);
        Binding::AnswerAuthenticated(false, "cancelled");
    }
    EXPECT_EQ(3, Declines());
    TakeCalls();
    // With three declines stored, a silent request stops at the gate. It still completes, at once
    // and with false, so listeners that wait for SignInCompleted are not left hanging: that is the
    // fourth result.
    social->RequestSignIn(false);
    EXPECT_TRUE(TakeCalls().empty()) << "no prompt";
    EXPECT_FALSE(social->IsSigningIn());
    EXPECT_EQ(4u, results.size());
    // Passing true marks a request made by the player, which goes past the gate whatever the
    // count. Its success sets the count back to 0, so silent prompts are possible again.
    social->RequestSignIn(true);
    EXPECT_THAT(TakeCalls(), ElementsAre("authenticateLocalPlayer"));
    Binding::AnswerAuthenticated(true);
    EXPECT_EQ(0, Declines());
    EXPECT_THAT(results, ElementsAre(false, false, false, false, true));
}

TEST_F(SocialTest, TheFirstSignInLoadsTheFriendsOfEveryLeaderboardIntoTheCacheOnce)
{
    GameNetworkSocialManager* social = StartGameNetwork();
    TakeCalls();
    Binding::SetPlayer("G:1", "Ada");
    Binding::AnswerAuthenticated(true);
    // Boards load one after the other: night is requested when alpine has been answered. The
    // leading true asks for friends; compare the false sent for scope 2 in the cached read test.
    EXPECT_THAT(TakeCalls(), ElementsAre("retrieveScores true 2 1 5 alpine"));
    EXPECT_TRUE(social->IsLoadingScores());
    Binding::AnswerScoresLoaded({Score{"G:2", "Bo", 300}, Score{std::nullopt, std::nullopt, 5}});
    EXPECT_THAT(TakeCalls(), ElementsAre("retrieveScores true 2 1 5 night"));
    Binding::AnswerScoresFailed("offline");
    EXPECT_FALSE(social->IsLoadingScores());
    // The second score came without id and alias. It is kept in the list, with both shown as empty
    // texts, and does not make the load fail.
    EXPECT_EQ("G:2/Bo/G:2=300 //=5", Describe(social->CachedScores("alpine")));
    EXPECT_EQ(nullptr, social->CachedScores("night")) << "a failed load caches nothing";

    // A later sign-in loads nothing more.
    social->NotifySignedOut();
    social->RequestSignIn(true);
    Binding::AnswerAuthenticated(true);
    EXPECT_THAT(TakeCalls(), ElementsAre()) << "signed in already: no prompt, no loads";
}

// Local scope answers inside the LoadScores call from the scores in GameStateStore, with no
// sign-in and no frame needed. The last argument, which allows a cached answer, is false in one
// call and true in the other, and both behave alike.
TEST_F(SocialTest, LocalScopeReadsTheStoredBoardAndNeverTouchesTheQueueOrTheCache)
{
    GameNetworkSocialManager* social = StartGameNetwork();
    TakeCalls();
    // The fraction is cut off, not rounded: 150.9 is read back as 150.
    GameStateStore::RecordScore("alpine", "Ada", 150.9f);
    GameStateStore::RecordScore("alpine", "Bo", 90.0f);
    std::string answered;
    social->LoadScores(
        "alpine", SocialManager::kScopeLocal,
        [&](bool ok, const LeaderboardScores* scores) { answered = (ok ? "ok " : "failed ") + Describe(scores); },
        false);
    EXPECT_EQ("ok Ada/Ada/=150 Bo/Bo/=90", answered);
    social->LoadScores(
        "nowhere", SocialManager::kScopeLocal,
        [&](bool ok, const LeaderboardScores* scores) { answered = (ok ? "ok " : "failed ") + Describe(scores); },
        true);
    EXPECT_EQ("ok ", answered) << "no local list: an empty list with success";
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_FALSE(social->IsLoadingScores());
    EXPECT_TRUE(social->LeaderboardCache().empty());
}

// When a cached board is read, the local player's entry is raised to the stored best if that is
// higher, and the list is sorted again. The entry is found on the board itself, so a board without
// the local player stays as downloaded.
TEST_F(SocialTest, ACachedReadCorrectsAndResortsTheLocalPlayersLowerEntryAndLeavesOtherBoardsUnchanged)
{
    Binding::SetPlayer("G:1", "Ada");
    GameNetworkSocialManager* social = StartGameNetwork();
    Binding::AnswerAuthenticated(true);
    // The answers must come in the order of the loads, alpine first and night second, since an
    // answer goes to the load in flight.
    Binding::AnswerScoresLoaded({Score{"G:3", "Cy", 500}, Score{"G:2", "Bo", 300}, Score{"G:1", "Ada", 100}});
    Binding::AnswerScoresLoaded({Score{"G:3", "Cy", 50}, Score{"G:2", "Bo", 40}});
    // 400.6 becomes 400, which beats Ada's downloaded 100 and moves her from third place to
    // second, between 500 and 300.
    GameStateStore::RecordScore("alpine", "Ada", 400.6f);
    // 900 would top the night board if it were inserted; it must not be, because Ada has no entry
    // there.
    GameStateStore::RecordScore("night", "Ada", 900.0f);
    TakeCalls();

    std::string alpine;
    std::string night;
    social->LoadScores(
        "alpine", 1, [&](bool, const LeaderboardScores* s) { alpine = Describe(s); }, true);
    social->LoadScores(
        "night", 1, [&](bool, const LeaderboardScores* s) { night = Describe(s); }, true);
    EXPECT_EQ("G:3/Cy/G:3=500 G:1/Ada/G:1=400 G:2/Bo/G:2=300", alpine);
    EXPECT_EQ("G:3/Cy/G:3=50 G:2/Bo/G:2=40", night) << "without the local player nothing is added";
    EXPECT_TRUE(TakeCalls().empty());

    // Not allowed from the cache: a new download, whose answer replaces the cached list.
    social->LoadScores("alpine", 2, nullptr, false);
    // A null callback is accepted here too; the download still runs and its answer fills the
    // cache.
    EXPECT_THAT(TakeCalls(), ElementsAre("retrieveScores false 2 1 5 alpine"));
    Binding::AnswerScoresLoaded({Score{"G:9", "Di", 7}});
    EXPECT_EQ("G:9/Di/G:9=7", Describe(social->CachedScores("alpine")));
}

// The percentage is count x 100 / target with one decimal: 5 giving 50.0 means a target of 10 for
// runs, and 1 giving 33.3 means 3 for coins. An id without a target has no percentage, so its
// progress is not sent, while an unlock needs no target and goes out as 100.0.
TEST_F(SocialTest, ProgressGoesOutAsAPercentageOfTheConfiguredTargetAndUnconfiguredIdsOnlyUnlock)
{
    GameNetworkSocialManager* social = StartGameNetwork();
    TakeCalls();
    // A rank reporter whose rank is far off: it only listens to rank changes.
    auto* reporter = NewBehaviour<RankReporter>("Reporter");
    // The rank is set out of reach so that the reporter does not unlock by itself after Subscribe;
    // its subscription then serves as the sign of whether a call has detached it.
    reporter->targetRank = 1000;
    reporter->Subscribe();
    auto report = [&](const char* id, int32_t count)
    {
        reporter->achievementId = flowtext::Str(id);
        social->ReportAchievementProgress(reporter, count);
        EXPECT_TRUE(RankTracker::RankChanged.HasHandlers()) << "a report leaves the reporter subscribed";
    };
    report("runs", 5);
    report("coins", 1);
    report("unknown", 5);
    // Three reports were made but two calls went out: the progress of the unknown id is dropped
    // without a native call.
    EXPECT_THAT(TakeCalls(), ElementsAre("reportAchievement runs 50.0", "reportAchievement coins 33.3"));
    // Cleared so that the single entry expected below can come only from the report that completes
    // coins.
    StandInCallLog::Clear();
    // 3 of 3 reaches 100.0 and adds an analytics entry. Even then the reporter stays subscribed,
    // as the check in the lambda shows; it is UnlockAchievement that detaches it.
    report("coins", 3);
    EXPECT_THAT(TakeCalls(), ElementsAre("reportAchievement coins 100.0"));
    EXPECT_EQ(1u, StandInCallLog::Calls().size());
    // rfind from position 0 returns 0 exactly when the entry starts with this text, so whatever
    // follows the prefix is left open.
    EXPECT_EQ(0u, StandInCallLog::Calls().front().rfind("Analytics.Report Achievement_coins 1 ", 0));

    reporter->achievementId = flowtext::Str("unknown");
    social->UnlockAchievement(reporter);
    EXPECT_THAT(TakeCalls(), ElementsAre("reportAchievement unknown 100.0"));
    EXPECT_FALSE(RankTracker::RankChanged.HasHandlers()) << "an unlocked reporter stops listening";
}

// The file path is built from the lower-cased id, so "AB" hashes as "ab": 97 x 31 + 98 = 3105.
// Storing moves the source file into the cache; if the target exists already, the source is left
// in place and the first portrait is kept.
TEST_F(SocialTest, PortraitIdsDifferingInCaseShareOneCacheFileAndAnExistingFileIsNeverReplaced)
{
    // h = h x 31 + c over the lower-cased id.
    EXPECT_EQ(97 * 31 + 98, SocialManager::PortraitHash("AB"));
    EXPECT_EQ(SocialManager::PortraitHash("g:Ab"), SocialManager::PortraitHash("G:aB"));
    EXPECT_EQ(SocialManager::PortraitFilePath("Player"), SocialManager::PortraitFilePath("pLAYER"));

    GameNetworkSocialManager* social = StartGameNetwork();
    const std::string first = DataFolder() + "/first.png";
    const std::string second = DataFolder() + "/second.png";
    WriteFile(first, "one");
    WriteFile(second, "two");
    EXPECT_EQ("", social->GetCachedPortraitPath("Player"));
    social->StoreCachedPortrait("Player", first);
    // This id differs from the stored one in case alone, so it maps to the same, already existing
    // file and the store does nothing.
    social->StoreCachedPortrait("PLAYER", second);
    const std::string cached = social->GetCachedPortraitPath("player");
    EXPECT_EQ(SocialManager::PortraitFilePath("player"), cached);
    EXPECT_EQ("one", ReadFile(cached));
    EXPECT_FALSE(Exists(first));
    EXPECT_TRUE(Exists(second)) << "both files stay where they are";
    EXPECT_EQ("", social->GetCachedPortraitPath(""));

    // An empty id answers at once, without the platform.
    std::vector<std::string> answers;
    social->RequestPortrait("", [&](const std::string& id, bool found)
                            { answers.push_back("'" + id + "' " + (found ? "found" : "missing")); });
    EXPECT_THAT(answers, ElementsAre("'' missing"));
    // A frame is run to show that the empty id left nothing behind for the batch hook to send.
    Frame();
    EXPECT_EQ(0u, social->PendingPortraitCount());
}

// Requests wait in a pending list until a frame sends them together, and while that batch is open
// later requests keep collecting. Both a good answer and a failure close the batch, and the next
// frame sends what has collected.
TEST_F(SocialTest, PortraitRequestsGoOutInBatchesAndThoseMadeMeanwhileFormTheNextBatchAlsoAfterAFailure)
{
    GameNetworkSocialManager* social = StartGameNetwork();
    TakeCalls();
    std::vector<std::string> answers;
    auto note = [&](const std::string& id, bool found) { answers.push_back(id + (found ? " found" : " missing")); };
    social->RequestPortrait("G:1", note);
    social->RequestPortrait("G:2", note);
    EXPECT_TRUE(TakeCalls().empty()) << "batches go out from the frame hook";
    Frame();
    EXPECT_THAT(TakeCalls(), ElementsAre("loadPlayerData G:1,G:2 true false"));
    social->RequestPortrait("G:3", note);
    Frame();
    EXPECT_TRUE(TakeCalls().empty()) << "one batch in flight";

    // G:1's photo was downloaded; G:2 is missing from the answer.
    WriteFile(DataFolder() + "/G1.png", "photo");
    // The photo file has to exist before this answer, because the answer handler moves it into the
    // cache. Its name is the player id without the colon: G:1 gives G1.png.
    Binding::AnswerPlayerData({NetPlayer{"G:1", "Ada"}});
    EXPECT_THAT(answers, ElementsAre("G:1 found", "G:2 missing"));
    EXPECT_EQ("photo", ReadFile(social->GetCachedPortraitPath("G:1")));
    EXPECT_TRUE(TakeCalls().empty()) << "the pending request waits for the next frame";
    Frame();
    EXPECT_THAT(TakeCalls(), ElementsAre("loadPlayerData G:3 true false"));
    social->RequestPortrait("G:4", note);
    // The failure answers the requests of the open batch, here G:3, as missing. G:4 was made after
    // that batch left, so it gets no answer yet and goes out with the next frame.
    Binding::AnswerPlayerDataFailed("offline");
    EXPECT_THAT(answers, ElementsAre("G:1 found", "G:2 missing", "G:3 missing"));
    Frame();
    EXPECT_THAT(TakeCalls(), ElementsAre("loadPlayerData G:4 true false"));
}

// The photo's path is built from the player id, so an id can name a place outside the data folder.
// The check accepts a file directly in that folder and refuses parent steps, subfolders and other
// roots.
TEST_F(SocialTest, APhotoPathMadeFromANetworkIdMovesOnlyFromDirectlyInsideTheDataFolder)
{
    GameNetworkSocialManager* social = StartGameNetwork();
    const std::string data = DataFolder();
    EXPECT_TRUE(GameNetworkSocialManager::IsPhotoInDataFolder(data + "/G1.png"));
    EXPECT_FALSE(GameNetworkSocialManager::IsPhotoInDataFolder(data + "/../G1.png"));
    EXPECT_FALSE(GameNetworkSocialManager::IsPhotoInDataFolder(data + "/sub/G1.png"));
    // This name has no separator after its dots and would lie directly in the folder, but it is
    // refused as well.
    EXPECT_FALSE(GameNetworkSocialManager::IsPhotoInDataFolder(data + "/..png"));
    EXPECT_FALSE(GameNetworkSocialManager::IsPhotoInDataFolder("/elsewhere/G1.png"));

    // A player id that climbs out of the folder: the file out there stays, the request still answers found.
    const std::string outside = std::filesystem::path(data).parent_path().string() + "/secret.png";
    WriteFile(outside, "keep");
    std::vector<std::string> answers;
    social->RequestPortrait("../secret", [&](const std::string& id, bool found)
                            { answers.push_back(id + (found ? " found" : " missing")); });
    Frame();
    Binding::AnswerPlayerData({NetPlayer{"../secret", "Eve"}});
    // Found means that the player was part of the answer, not that a portrait was cached: the
    // cached path checked below is empty.
    EXPECT_THAT(answers, ElementsAre("../secret found"));
    EXPECT_EQ("keep", ReadFile(outside));
    EXPECT_EQ("", social->GetCachedPortraitPath("../secret"));
    // The file lies outside the data folder, so the test removes it itself.
    std::filesystem::remove(outside);
}

TEST_F(SocialTest, TheLocalPhotoGoesToTheFirstCachedEntryWhoseIdItNamesAndEmptyIdsNameNobody)
{
    Binding::SetPlayer("G:1", "Ada");
    GameNetworkSocialManager* social = StartGameNetwork();
    Binding::AnswerAuthenticated(true);
    // The entry without an id comes first on purpose: an empty id must not match the photo's name,
    // so the search has to go on to G1.
    Binding::AnswerScoresLoaded({Score{std::nullopt, "Nobody", 9}, Score{"G1", "Ada", 5}});
    std::vector<bool> done;
    social->LoadLocalPlayerPortrait([&](bool ok) { done.push_back(ok); });
    // The calls from start, sign-in and board loading were not taken before, so just the last one
    // is compared.
    EXPECT_EQ("loadProfilePhotoForLocalPlayer", TakeCalls().back());
    const std::string photo = DataFolder() + "/G1.png";
    WriteFile(photo, "me");
    Binding::AnswerProfilePhoto(true, photo);
    EXPECT_EQ("me", ReadFile(social->GetCachedPortraitPath("G1")));
    EXPECT_EQ("", social->GetCachedPortraitPath(""));
    // No new request is made before this second answer; it still reaches the same callback, now
    // with false.
    Binding::AnswerProfilePhoto(false, "no photo");
    EXPECT_THAT(done, ElementsAre(true, false));
}

// The first load of a portrait runs over frames and keeps the texture in memory. Later loads of
// that id in any letter case finish inside StartCoroutine and hand out the same texture object.
TEST_F(SocialTest, ACachedPortraitLoadsOnceThroughItsFileUrlAndIdsDifferingInCaseShareTheTexture)
{
    GameNetworkSocialManager* social = StartGameNetwork();
    std::vector<uint8_t> rgba(4 * 4 * 4, 200);
    std::string png;
    pngcodec::EncodeRequest request;
    request.width = 4;
    request.height = 4;
    request.firstRow = rgba.data();
    // One row is 4 pixels of 4 bytes, so 16 bytes, and the four rows fill the 64 bytes of the
    // buffer.
    request.rowStride = 16;
    request.sink = &png;
    // The encoder hands the sink back as an untyped pointer, so the lambda captures nothing and
    // casts it to the string that was set above.
    request.append = [](void* sink, const uint8_t* bytes, size_t count)
    { static_cast<std::string*>(sink)->append(reinterpret_cast<const char*>(bytes), count); };
    ASSERT_TRUE(pngcodec::EncodePNG(request));
    const std::string photo = DataFolder() + "/photo.png";
    WriteFile(photo, png);
    social->StoreCachedPortrait("G:Ada", photo);

    std::vector<ZorvaEngine::Texture2D*> textures;
    auto keep = [&](ZorvaEngine::Texture2D* texture) { textures.push_back(texture); };
    social->StartCoroutine(SocialManager::LoadCachedPortrait("G:ADA", keep));
    // The file load needs frames to finish. The loop ends with the first answer and gives up after
    // 50 frames, one second of game time.
    for (int i = 0; i < 50 && textures.empty(); ++i)
        Frame(0.02);
    // These are ASSERTs because the lines after them index the list and use the texture.
    ASSERT_EQ(1u, textures.size());
    ASSERT_NE(nullptr, textures[0]);
    EXPECT_EQ(4, textures[0]->get_width());
    // From memory now, at once, for any letter case; an id without a cache file gives nothing.
    social->StartCoroutine(SocialManager::LoadCachedPortrait("g:ada", keep));
    social->StartCoroutine(SocialManager::LoadCachedPortrait("G:Bo", keep));
    // No frame has run since the two calls, so both answers, the shared texture and the null for
    // G:Bo, arrived at once.
    ASSERT_EQ(3u, textures.size());
    EXPECT_EQ(textures[0], textures[1]);
    EXPECT_EQ(nullptr, textures[2]);
}

// One session runs through sign-in, board loading, score reports and a portrait batch, and one log
// collects requests and callbacks in order.
TEST_F(SocialTest, AScriptedSessionPrintsTheRequestLogTheCallbacksInOrderTheCacheAndThePortraitFiles)
{
    std::vector<std::string> log;
    // Callbacks write to the log as they run, while native calls are copied when this lambda is
    // called. After an answer its callback therefore stands before the request that the answer
    // sent, whichever of the two happened first.
    auto requests = [&]
    {
        for (const std::string& call : TakeCalls())
            log.push_back("request " + call);
    };
    auto callback = [&](const std::string& line) { log.push_back("callback " + line); };

    Binding::SetPlayer("G:1", "Ada");
    GameNetworkSocialManager* social = StartGameNetwork();
    social->SignInCompleted.Add([&](bool ok) { callback(std::string("signed in ") + (ok ? "true" : "false")); });
    requests();
    Binding::AnswerAuthenticated(true);
    requests();
    Binding::AnswerScoresLoaded({Score{"G:2", "Bo", 300}, Score{"G:1", "Ada", 100}});
    requests();
    Binding::AnswerScoresLoaded({Score{"G:3", "Cy", 40}});
    requests();

    social->ReportScore("alpine", 120, [&](bool ok) { callback(std::string("score 120 ") + (ok ? "ok" : "failed")); });
    social->ReportScore("night", 80, [&](bool ok) { callback(std::string("score 80 ") + (ok ? "ok" : "failed")); });
    requests();
    Binding::AnswerScoreReported(true, "alpine");
    requests();
    Binding::AnswerScoreReported(false, "night");
    requests();

    auto portrait = [&](const std::string& id, bool found)
    { callback("portrait " + id + (found ? " found" : " missing")); };
    social->RequestPortrait("G:2", portrait);
    social->RequestPortrait("G:3", portrait);
    Frame();
    requests();
    WriteFile(DataFolder() + "/G2.png", "Bo's photo");
    Binding::AnswerPlayerData({NetPlayer{"G:2", "Bo"}});
    // The batch was the last one and nothing is pending, so this frame adds no request to the log.
    Frame();
    requests();

    // Printing comes before the checks, so the whole session can be read even when one of them
    // fails.
    for (const std::string& line : log)
        std::cout << line << "\n";
    const std::vector<std::pair<std::string, std::string>> cache = {
        {"alpine", Describe(social->CachedScores("alpine"))}, {"night", Describe(social->CachedScores("night"))}};
    for (const auto& [board, text] : cache)
        std::cout << "cache " << board << ": " << text << "\n";
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(SocialManager::PortraitFolder()))
        files.push_back(entry.path().filename().string() + " " + ReadFile(entry.path().string()));
    // A directory iterator gives no particular order, so the names are sorted to keep the output
    // stable.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
        std::cout << "portrait file " << file << "\n";

    EXPECT_THAT(log, ElementsAre("request authenticateLocalPlayer", "callback signed in true",
                                 "request retrieveScores true 2 1 5 alpine", "request retrieveScores true 2 1 5 night",
                                 "request reportScore 120 0 alpine", "callback score 120 ok",
                                 "request reportScore 80 0 night", "callback score 80 failed",
                                 "request loadPlayerData G:2,G:3 true false", "callback portrait G:2 found",
                                 "callback portrait G:3 missing"));
    // Ada still shows 100: reporting the score of 120 does not change the cached board.
    EXPECT_EQ("G:2/Bo/G:2=300 G:1/Ada/G:1=100", cache[0].second);
    EXPECT_EQ("G:3/Cy/G:3=40", cache[1].second);
    // G:3 was answered as missing, so the folder holds the one file of G:2.
    EXPECT_THAT(files, ElementsAre(std::filesystem::path(SocialManager::PortraitFilePath("G:2")).filename().string() +
                                   " Bo's photo"));
}
} // namespace
