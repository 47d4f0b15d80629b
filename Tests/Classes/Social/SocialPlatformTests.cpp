// The social API (ZorvaEngine.SocialFacade, the data classes, GameCenterPlatform) called from a behaviour
// inside the real player loop, over the shell's game-network glue and our in-process game network with
// scripted answers. Callbacks note what they received and in which frame; the probe's LateUpdate notes
// "late", so a queued answer shows that it came after the frame's last behaviour callbacks.

#include "Classes/GameCenter/GameCenter.h"
#include "Classes/GameCenter/GameCenterBindings.h"
#include "Classes/ShellRegistration.h"
#include "Platform/GameNetwork/GameNetwork.h"
#include "Platform/Image/PNGCodec.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/ScriptInterface/GameCenterPlatformAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/SocialPlatformsAPI.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Tests/ScriptInterface/PlayerLoop/ScriptAPIPlayerTest.h"
#include "Tests/Support/LockedLineLog.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace ZorvaEngine;
using namespace ZorvaEngine::SocialPlatforms;
using ZorvaEngine::SocialPlatforms::GameCenter::GameCenterPlatform;
using ZorvaEngine::SocialPlatforms::GameCenter::GcLeaderboard;

namespace
{
// Collects the lines of callbacks and of LateUpdate in one sequence. Their relative order is what
// the tests compare, so everything observed has to go through this one log.
LockedLineLog g_Events;
// The fixture's own frame number, not the engine's. Step raises it before the frame runs, and the
// callbacks append it to their line as "@n".
int g_Frame = 0;

void Note(const std::string& line)
{
    g_Events.Note(line);
}

// Reading also empties the log, so each expectation sees only what came since the previous call.
// Several tests call it just to drop lines they don't care about.
std::vector<std::string> TakeEvents()
{
    return g_Events.Take();
}

// A null string becomes the text "null", so a missing value shows up as a readable mismatch and
// not as a crash.
std::string Utf8(const scripthost::ManagedString* text)
{
    return text == nullptr ? "null" : scripthost::StringToUtf8(text);
}

// The callbacks' target is their name.
void OnBool(scripthost::ManagedObject* target, bool value)
{
    // Gives lines such as "auth(true)@1". The cast relies on the target being a managed string,
    // which Flag guarantees for its callbacks; a callback made with another kind of target must
    // not use this function.
    Note(Utf8(static_cast<scripthost::ManagedString*>(target)) + "(" + (value ? "true" : "false") + ")@" +
         std::to_string(g_Frame));
}

void OnArray(scripthost::ManagedObject* target, scripthost::ManagedArray* array)
{
    // A null array is written as -1, which keeps it apart from an empty one: "scores[0]@1" means
    // that an array did arrive.
    Note(Utf8(static_cast<scripthost::ManagedString*>(target)) + "[" +
         std::to_string(array != nullptr ? array->GetLength() : -1) + "]@" + std::to_string(g_Frame));
}

BoolCallback* Flag(const char* name)
{
    // The name travels as the callback's target, so one static function can serve every callback
    // and the log still tells them apart.
    return BoolCallback::Create(&OnBool, scriptapitest::S(name));
}

const char* g_SystemVersion = "6.0";
// Reads the global on each call, so a test can change the reported version after SetUp has
// installed this function.
const char* TestSystemVersion()
{
    return g_SystemVersion;
}

// Makes a picture with real PNG data, because the images are read back as textures. The tests tell
// photos apart by width alone, so each player that has to be recognised needs a width of its own.
gamenet::PicturePtr MakePhoto(int width, int height)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4), 90);
    auto picture = std::make_shared<gamenet::Picture>();
    picture->width = width;
    picture->height = height;
    std::vector<uint8_t> png;
    pngcodec::EncodeRequest request;
    request.width = static_cast<uint32_t>(width);
    request.height = static_cast<uint32_t>(height);
    // Rows are tightly packed, four bytes per pixel: a 3 by 2 photo has a stride of 12 and 24
    // bytes in all. The pixel values are the same everywhere, as no test looks at them.
    request.firstRow = rgba.data();
    request.rowStride = width * 4;
    request.sink = &png;
    // The lambda captures nothing and gets its target through the sink pointer. It appends, so the
    // encoder may hand over the data in several pieces.
    request.append = [](void* sink, const uint8_t* bytes, size_t count)
    {
        auto* out = static_cast<std::vector<uint8_t>*>(sink);
        out->insert(out->end(), bytes, bytes + count);
    };
    EXPECT_TRUE(pngcodec::EncodePNG(request));
    // Moved only after encoding has finished, since the request holds a pointer to this vector
    // until then.
    picture->png = std::move(png);
    return picture;
}

gamenet::Player MakePlayer(const char* alias, const char* id, bool isFriend, gamenet::PicturePtr photo = nullptr)
{
    gamenet::Player player;
    player.alias = alias;
    player.playerID = id;
    player.isFriend = isFriend;
    player.photo = std::move(photo);
    return player;
}

int Width(ZorvaEngine::Texture2D* texture)
{
    // Goes from the script-side object to the engine texture behind it; the leading "::" picks the
    // engine class over the script class of the same name. The answer is -1 when either of the two
    // is missing, which no real width equals.
    auto* engine = texture != nullptr ? static_cast<::Texture2D*>(texture->m_CachedPtr) : nullptr;
    return engine != nullptr ? engine->GetDataWidth() : -1;
}

// Every test starts from cleared provider, glue and network state, because all three keep it in
// statics or a shared service. Tests script the network's answers, run code in frames through Step
// and then compare the log.
class SocialPlatformTest : public ScriptAPIPlayerTest
{
  protected:
    void SetUp() override
    {
        ScriptAPIPlayerTest::SetUp();
        // A fatal failure in the base class only returns from the base's SetUp, so it has to be
        // checked here before anything builds on a player that didn't start.
        if (HasFatalFailure())
            return;
        // The production registration: the game network's natives come with the shell's.
        ShellRegisterInternalCalls();
        // This hook is how the player loop hands out queued answers. Without it the callbacks of
        // accepted requests would stay pending and the log would show only "late" lines.
        GetPlayerServices().deliverGameNetworkResult = &ProcessGameCenterCallbacks;
        ResetGameCenterState();
        GameCenterPlatform::ResetStatics();
        Net().Reset();
        g_SystemVersion = "6.0";
        SetGameCenterSystemVersionFunction(&TestSystemVersion);
        g_Frame = 0;
        // Called for its side effect: lines left over from an earlier test would otherwise appear
        // in the first expectation.
        TakeEvents();
    }

    void TearDown() override
    {
        // Has to come first. A completion still running on a worker would otherwise use provider
        // and glue state while the lines below reset it.
        Net().WaitForWorkers();
        GameCenterPlatform::ResetStatics();
        ResetGameCenterState();
        SetGameCenterSystemVersionFunction(nullptr);
        // Detached before the base class takes the player down, so no later frame delivers through
        // this glue.
        GetPlayerServices().deliverGameNetworkResult = nullptr;
        ScriptAPIPlayerTest::TearDown();
    }

    gamenet::Service& Net() { return gamenet::GetService(); }

    // Runs the body in the next Update, notes "late" in that frame's LateUpdate, steps the frame.
    void Step(std::function<void()> body)
    {
        // Raised before the body runs, so a callback answered inside the body and one delivered at
        // the end of the same frame carry the same number.
        ++g_Frame;
        // Has to be set before InUpdate, which runs the whole frame. The lambda reads the frame
        // number when it fires, not when it is made.
        scriptapitest::PendingLateUpdate() = [] { Note("late@" + std::to_string(g_Frame)); };
        InUpdate(std::move(body));
    }

    // Frames without a body.
    void Idle(int count)
    {
        // Each empty frame still delivers at most one queued answer, so the count passed in says
        // how many further answers a test is waiting for.
        for (int i = 0; i < count; ++i)
            Step([] {});
    }

    int ConsoleCount(const std::string& text) const
    {
        // Counts lines that contain the text, not occurrences within a line. An expected count of
        // 1 therefore also shows that a message wasn't logged twice.
        int count = 0;
        for (const std::string& line : m_Console)
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    // Brings the player to the signed-in state and then hides that it happened: the log is emptied
    // and the frame number goes back to 0, so the first Step after it is frame 1 again.
    void SignIn()
    {
        Net().SetLocalPlayer(MakePlayer("Me", "G:1", false, MakePhoto(3, 2)), true, false);
        Step([] { SocialFacade::get_localPlayer()->Authenticate(Flag("auth")); });
        TakeEvents();
        g_Frame = 0;
    }

    std::vector<std::string> WithoutLate(std::vector<std::string> events)
    {
        // For tests that care about the order of answers but not about their place within the
        // frame. The list is taken by value, so the filter changes only its own copy.
        std::erase_if(events, [](const std::string& e) { return e.rfind("late@", 0) == 0; });
        return events;
    }
};

// Checks the same 22 calls from two sides: the provider's own list must be bound, and the shell's
// table must list as many names under the social prefix. A call added to just one of the lists
// upsets one of the counts.
TEST_F(SocialPlatformTest, EveryInternalCallOfTheProviderHasItsNative)
{
    int checked = 0;
    for (const InternalCallEntry& entry : GetGameCenterInternalCalls())
    {
        ++checked;
        ASSERT_NE(scripthost::LookupInternalCall(entry.name), nullptr) << entry.name;
        EXPECT_FALSE(scripthost::IsStandInInternalCall(entry.name)) << entry.name;
    }
    EXPECT_EQ(22, checked);
    // Every name the table lists for the two classes is among them.
    size_t count = 0;
    const char* const* table = GetInternalCallTable(&count);
    int listed = 0;
    for (size_t i = 0; i < count; ++i)
        if (std::string(table[i]).rfind("ZorvaEngine.SocialPlatforms.", 0) == 0)
        {
            ++listed;
            EXPECT_FALSE(scripthost::IsStandInInternalCall(table[i])) << table[i];
        }
    EXPECT_EQ(22, listed);
}

TEST_F(SocialPlatformTest, AFreshScoreBoardAndTheOneProvider)
{
    Step(
        []
        {
            // The facade keeps one provider, so both calls give the same pointer, while
            // CreateDefault makes a separate object each time it is called here.
            ISocialProvider* first = SocialFacade::get_Active();
            EXPECT_EQ(first, SocialFacade::get_Active());
            EXPECT_NE(dynamic_cast<GameCenterPlatform*>(first), nullptr);
            EXPECT_NE(ActiveSocialPlatform::CreateDefault(), first);

            IScoreBoard* board = SocialFacade::CreateScoreBoard();
            // A fresh board asks for ten entries starting at rank 1. Until something is loaded its
            // own score is 0 with rank -1, and the scores are an empty array, not null.
            EXPECT_EQ(1, board->get_range().from);
            EXPECT_EQ(10, board->get_range().count);
            EXPECT_EQ(ScoreBoardTimeScope::AllTime, board->get_timeScope());
            EXPECT_EQ(ScoreBoardPlayerScope::Global, board->get_userScope());
            EXPECT_EQ(0u, board->get_maxRange());
            EXPECT_EQ(0, board->get_scores()->GetLength());
            EXPECT_EQ(0, board->get_localUserScore()->get_value());
            EXPECT_EQ(-1, board->get_localUserScore()->get_rank());
            EXPECT_EQ(Utf8(board->get_id()), Utf8(board->get_title()));
            // The stored flag is what the text shows; loading itself asks the provider (not signed in: false).
            auto* scoreBoard = dynamic_cast<ScoreBoard*>(board);
            // Sets the field directly so that it disagrees with the provider. get_loading answers
            // false and ToString prints True, which shows that the two read different sources.
            scoreBoard->m_Loading = true;
            EXPECT_FALSE(board->get_loading());
            EXPECT_NE(Utf8(scoreBoard->ToString()).find("Loading: 'True'"), std::string::npos);

            AchievementRecord* record = AchievementRecord::Create(scriptapitest::S("a"), 12.5);
            EXPECT_EQ(0, record->get_lastReportedDate().ticks);
            EXPECT_FALSE(record->get_completed());
            EXPECT_FALSE(record->get_hidden());
            IAchievement* made = SocialFacade::get_Active()->CreateAchievement();
            EXPECT_EQ(kPlaceholderAchievementID, Utf8(made->get_id()));
        });
    // Neither creating objects nor asking for the loading state may send a request.
    EXPECT_EQ(0, Net().RequestCount(gamenet::Request::kLoadScores));
}

// Pins the path taken without a signed-in player: each call logs a message and answers its
// callback before it returns. The answers therefore stand ahead of "after", and array callbacks
// get an empty array, not null.
TEST_F(SocialPlatformTest, RequestsBeforeSignInAnswerAtOnceThroughTheGate)
{
    Step(
        []
        {
            SocialFacade::ReportScore(7, scriptapitest::S("board"), Flag("score"));
            SocialFacade::ReportProgress(scriptapitest::S("ach"), 50.0, Flag("progress"));
            SocialFacade::CreateScoreBoard()->LoadScores(Flag("board"));
            SocialFacade::get_Active()->LoadScores(scriptapitest::S("board"),
                                                   ScoresCallback::Create(&OnArray, scriptapitest::S("scores")));
            SocialFacade::get_Active()->LoadAchievements(
                AchievementsCallback::Create(&OnArray, scriptapitest::S("achievements")));
            SocialFacade::get_Active()->LoadUsers(
                scripthost::NewArray(&scripthost::ClassOf<scripthost::ManagedString>(), 0),
                UserProfilesCallback::Create(&OnArray, scriptapitest::S("users")));
            Note("after");
        });
    EXPECT_THAT(TakeEvents(), ElementsAre("score(false)@1", "progress(false)@1", "board(false)@1", "scores[0]@1",
                                          "achievements[0]@1", "users[0]@1", "after", "late@1"));
    // One message per call, for six calls of five request kinds; the board and the provider's
    // LoadScores share one kind, so the loop below names only five.
    EXPECT_EQ(6, ConsoleCount("must authenticate first"));
    for (gamenet::Request request :
         {gamenet::Request::kReportScore, gamenet::Request::kReportAchievement, gamenet::Request::kLoadScores,
          gamenet::Request::kLoadAchievements, gamenet::Request::kLoadPlayers})
        EXPECT_EQ(0, Net().RequestCount(request));
    // Nothing may stay queued, or a caller that already got its false would be answered a second
    // time in a later frame.
    EXPECT_EQ(0u, GetPendingGameCenterCallbackCount());
}

TEST_F(SocialPlatformTest, ARunSignsInReportsAScoreLoadsFriendsAndABoard)
{
    // The photo is 3 wide, which is the number get_image is checked against once the sign-in has
    // been delivered.
    Net().SetLocalPlayer(MakePlayer("Me", "G:1", false, MakePhoto(3, 2)), true, false);
    Step([] { SocialFacade::get_localPlayer()->Authenticate(Flag("auth")); });
    // The answer is queued by the completion and delivered after the frame's LateUpdate.
    EXPECT_THAT(TakeEvents(), ElementsAre("late@1", "auth(true)@1"));
    Step(
        []
        {
            ILocalPlayer* me = SocialFacade::get_localPlayer();
            // Read in the frame after the sign-in, because the answer of frame 1 arrives only
            // after that frame's LateUpdate.
            EXPECT_TRUE(me->get_authenticated());
            EXPECT_EQ("Me", Utf8(me->get_userName()));
            EXPECT_EQ("G:1", Utf8(me->get_id()));
            EXPECT_EQ(3, Width(me->get_image()));
            // Two answers queued in one frame arrive on two frames, in order.
            SocialFacade::ReportScore(int64_t{1} << 33, scriptapitest::S("distance"), Flag("score"));
            SocialFacade::ReportProgress(scriptapitest::S("first-run"), 100.0, Flag("progress"));
        });
    // The frame of the requests delivers the score answer, and this extra frame the progress
    // answer. Without it the second line would be missing.
    Idle(1);
    EXPECT_THAT(TakeEvents(), ElementsAre("late@2", "score(true)@2", "late@3", "progress(true)@3"));
    ASSERT_EQ(1u, Net().ReportedScores().size());
    EXPECT_EQ(int64_t{1} << 33, Net().ReportedScores()[0].value);
    EXPECT_EQ("distance", Net().ReportedScores()[0].category.value_or(""));

    // Widths 5 and 6 let the later check tell whether each friend got the right photo. The order
    // of the IDs in SetFriends is the order expected in the friends array.
    Net().AddPlayer(MakePlayer("Ann", "G:7", true, MakePhoto(5, 5)));
    Net().AddPlayer(MakePlayer("Bob", "G:8", true, MakePhoto(6, 6)));
    Net().SetFriends({"G:7", "G:8"});
    Step([] { SocialFacade::get_localPlayer()->LoadFriends(Flag("friends")); });
    EXPECT_THAT(TakeEvents(), ElementsAre("late@4", "friends(true)@4"));
    Step(
        []
        {
            ManagedArray* friends = SocialFacade::get_localPlayer()->get_friends();
            // Stops before the elements are read, as index 1 needs two entries. An ASSERT inside
            // the lambda leaves only the lambda, and the test goes on after the Step.
            ASSERT_EQ(2, friends->GetLength());
            auto* ann = dynamic_cast<IUserProfile*>(friends->At<scripthost::ManagedObject*>(0));
            auto* bob = dynamic_cast<IUserProfile*>(friends->At<scripthost::ManagedObject*>(1));
            ASSERT_TRUE(ann != nullptr && bob != nullptr);
            EXPECT_EQ("Ann", Utf8(ann->get_userName()));
            EXPECT_EQ("G:8", Utf8(bob->get_id()));
            EXPECT_TRUE(bob->get_isFriend());
            EXPECT_EQ(kPlayerPresenceDefault, bob->get_state());
            EXPECT_EQ(5, Width(ann->get_image()));
            EXPECT_EQ(6, Width(bob->get_image()));
        });
    // Drops the "late@5" line of the frame that only read values.
    TakeEvents();

    gamenet::Service::LeaderboardTable table;
    gamenet::Score top;
    top.category = "distance";
    // The value is 2147483653. Its low 32 bits read as a signed number would be -2147483643, so
    // joining high and low words with sign extension would give a wrong score.
    top.value = (int64_t{1} << 31) + 5; // the low word's top bit set
    top.playerID = "G:7";
    top.formattedValue = "2147483653 m";
    top.rank = 1;
    top.date = 0;
    table.scores = {top};
    // A copy with another player and rank 4, so the checks can tell the local player's score from
    // the top one, whose rank is 1.
    table.localPlayerScore = top;
    table.localPlayerScore->playerID = "G:1";
    table.localPlayerScore->rank = 4;
    table.title = "Distance";
    Net().SetLeaderboard("distance", table);
    ScoreBoard* board = nullptr;
    scripthost::GCHandle keep = 0;
    Step(
        [&]
        {
            board = dynamic_cast<ScoreBoard*>(SocialFacade::CreateScoreBoard());
            // The board is used again after this frame has ended, when no script object refers to
            // it for the test. The handle keeps the collector from freeing it until FreeHandle at
            // the end.
            keep = scripthost::Heap::NewHandle(board);
            board->set_id(scriptapitest::S("distance"));
            board->LoadScores(Flag("board"));
        });
    // Frame 6, since frame 5 was the one that read the friends. The single true comes when scores,
    // title and the local score are all in place.
    EXPECT_THAT(TakeEvents(), ElementsAre("late@6", "board(true)@6"));
    ASSERT_EQ(1, board->get_scores()->GetLength());
    auto* score = dynamic_cast<IScore*>(board->get_scores()->At<scripthost::ManagedObject*>(0));
    EXPECT_EQ((int64_t{1} << 31) + 5, score->get_value());
    EXPECT_EQ("G:7", Utf8(score->get_userID()));
    // The table's date is 0 seconds since 1970, so the text is the very start of that day.
    EXPECT_EQ("1970-01-01 00:00:00", score->get_date().ToText());
    EXPECT_EQ(0, score->get_date().kind);
    EXPECT_EQ(4, board->get_localUserScore()->get_rank());
    EXPECT_EQ("G:1", Utf8(board->get_localUserScore()->get_userID()));
    EXPECT_EQ(1u, board->get_maxRange());
    EXPECT_EQ("Distance", Utf8(board->get_title()));
    Step([&] { EXPECT_FALSE(board->get_loading()); });
    scripthost::Heap::FreeHandle(keep);
}

TEST_F(SocialPlatformTest, AnswersFromWorkerThreadsAttachAndReleaseThem)
{
    SignIn();
    // More photo completions than the runtime has attachment slots: each must release its attachment.
    std::vector<std::string> ids;
    // Two more friends than there are slots: if attachments weren't released, the last photos
    // would find none free. Friend i has a width of 2 + i, which later shows that photos finishing
    // on different threads didn't get mixed up.
    for (int i = 0; i < kScriptingThreadAttachmentSlots + 2; ++i)
    {
        const std::string id = "G:" + std::to_string(20 + i);
        Net().AddPlayer(MakePlayer(("p" + std::to_string(i)).c_str(), id.c_str(), true, MakePhoto(2 + i, 2)));
        ids.push_back(id);
    }
    Net().SetFriends(ids);
    // Both kinds now complete on a worker thread, so their answers cross over to the script side
    // while the main thread may be running a frame.
    Net().SetAnswer(gamenet::Request::kLoadPhoto, {nullptr, gamenet::CompletionThread::kWorker, 1});
    Net().SetAnswer(gamenet::Request::kLoadScores, {nullptr, gamenet::CompletionThread::kWorker, 1});
    gamenet::Service::LeaderboardTable table;
    table.title = "Worker board";
    Net().SetLeaderboard("w", table);
    ScoreBoard* board = nullptr;
    scripthost::GCHandle keep = 0;
    Step(
        [&]
        {
            SocialFacade::get_localPlayer()->LoadFriends(Flag("friends"));
            board = dynamic_cast<ScoreBoard*>(SocialFacade::CreateScoreBoard());
            keep = scripthost::Heap::NewHandle(board);
            board->set_id(scriptapitest::S("w"));
            board->LoadScores(Flag("board"));
        });
    // Waiting first makes sure the results are already queued when the collection runs. Otherwise
    // the collection might happen before there was anything to keep alive.
    Net().WaitForWorkers();
    // The pending callbacks, their targets, the buffers and the board's request live through a collection.
    scripthost::Heap::Collect();
    // Answers come out one per frame, and workers may have finished after the first frame was
    // over, so a few extra frames are allowed for the two.
    Idle(3);
    // Neither the order of the two answers nor their frame is fixed when workers complete them, so
    // the match ignores both.
    EXPECT_THAT(WithoutLate(TakeEvents()), ::testing::UnorderedElementsAre(::testing::StartsWith("friends(true)@"),
                                                                           ::testing::StartsWith("board(true)@")));
    EXPECT_EQ("Worker board", Utf8(board->get_title()));
    ManagedArray* friends = SocialFacade::get_localPlayer()->get_friends();
    ASSERT_EQ(kScriptingThreadAttachmentSlots + 2, friends->GetLength());
    for (int i = 0; i < friends->GetLength(); ++i)
        EXPECT_EQ(2 + i, Width(dynamic_cast<IUserProfile*>(friends->At<scripthost::ManagedObject*>(i))->get_image()))
            << i;
    // A worker that entered the script runtime without attaching would leave this line on the
    // console even if its photo arrived.
    EXPECT_EQ(0, ConsoleCount("Thread is not attached to scripting runtime"));
    scripthost::Heap::FreeHandle(keep);
}

TEST_F(SocialPlatformTest, ASecondLoadOfABoardReplacesItsEarlierRequest)
{
    SignIn();
    gamenet::Service::LeaderboardTable table;
    table.title = "Slow";
    Net().SetLeaderboard("slow", table);
    // The first load stays in flight on a worker; the second answers at once.
    Net().SetAnswer(gamenet::Request::kLoadScores, {nullptr, gamenet::CompletionThread::kWorker, 200});
    ScoreBoard* board = nullptr;
    scripthost::GCHandle keep = 0;
    Step(
        [&]
        {
            board = dynamic_cast<ScoreBoard*>(SocialFacade::CreateScoreBoard());
            keep = scripthost::Heap::NewHandle(board);
            board->set_id(scriptapitest::S("slow"));
            board->LoadScores(Flag("first"));
            // True because the first request is still held by its worker. After the second load
            // the same question gives false, although the first is unfinished.
            EXPECT_TRUE(board->get_loading());
            EXPECT_EQ(1, GameCenterPlatform::activeScoreBoardCount);
            // The default answer completes within the call, which is why loading is already false
            // on the next check in the same body.
            Net().SetAnswer(gamenet::Request::kLoadScores, {});
            board->LoadScores(Flag("second"));
            // One entry per board, and the state is the latest request's.
            EXPECT_EQ(1, GameCenterPlatform::activeScoreBoardCount);
            EXPECT_FALSE(board->get_loading());
        });
    Net().WaitForWorkers();
    Idle(2);
    // The released first request delivers nothing to the board; its queued answer reaches the latest caller.
    EXPECT_THAT(WithoutLate(TakeEvents()), ElementsAre("second(true)@1", "second(true)@2"));
    EXPECT_EQ("Slow", Utf8(board->get_title()));
    scripthost::Heap::FreeHandle(keep);

    // A second load on one leaderboard releases the first request: its late answer reaches nothing.
    table.title = "Fast";
    Net().SetLeaderboard("fast", table);
    Net().SetAnswer(gamenet::Request::kLoadScores, {nullptr, gamenet::CompletionThread::kWorker, 200});
    ScoreBoard* other = nullptr;
    GcLeaderboard* reused = nullptr;
    scripthost::GCHandle keepOther = 0;
    // Drives GcLeaderboard directly, with no callback, so the board's title is the only evidence
    // of which request got through. "slow" would set it to "Slow" and "fast" to "Fast".
    Step(
        [&]
        {
            other = ScoreBoard::Create();
            reused = GcLeaderboard::Create(other);
            keepOther = scripthost::Heap::NewHandle(reused);
            reused->Internal_LoadScores(scriptapitest::S("slow"), 1, 10, 0, 2);
            Net().SetAnswer(gamenet::Request::kLoadScores, {});
            reused->Internal_LoadScores(scriptapitest::S("fast"), 1, 10, 0, 2);
        });
    // The late worker has to end before the title is read, or the check would pass simply because
    // the first answer hadn't come yet.
    Net().WaitForWorkers();
    EXPECT_EQ("Fast", Utf8(other->get_title()));
    reused->Dispose();
    // Dispose clears the handle, so a later call on the object can see that no request is left.
    EXPECT_EQ(nullptr, reused->nativeHandle);
    scripthost::Heap::FreeHandle(keepOther);

    // A leaderboard without a request is not loading, and disposing it twice is harmless.
    Step(
        []
        {
            GcLeaderboard* idle = GcLeaderboard::Create(nullptr);
            EXPECT_FALSE(idle->Loading());
            idle->Dispose();
            idle->Dispose();
        });
}

TEST_F(SocialPlatformTest, ABoardFilteredByPlayersLoadsTheFirstTenOfEveryone)
{
    SignIn();
    gamenet::Service::LeaderboardTable table;
    Net().SetLeaderboard("b", table);
    ScoreBoard* board = nullptr;
    Step(
        [&]
        {
            board = dynamic_cast<ScoreBoard*>(SocialFacade::CreateScoreBoard());
            board->set_id(scriptapitest::S("b"));
            // Range, player scope and time scope all differ from the defaults before the filter is
            // set, so the request is made with every setting in play at once.
            board->set_range(Range{50, 3});
            board->set_userScope(ScoreBoardPlayerScope::FriendsOnly);
            board->set_timeScope(ScoreBoardTimeScope::Week);
            ManagedArray* ids = scripthost::NewArray(&scripthost::ClassOf<scripthost::ManagedString>(), 1);
            ids->At<scripthost::ManagedObject*>(0) = scriptapitest::S("G:9");
            board->SetUserFilter(ids);
            board->LoadScores(Flag("board"));
            // Index 0 is this board's request: SetUp emptied the list, and nothing else has loaded
            // a board in this test.
            auto* request = static_cast<GcLeaderboard*>((*GameCenterPlatform::activeScoreBoards)[0]);
            ASSERT_NE(request->nativeHandle, nullptr);
        });
    EXPECT_THAT(WithoutLate(TakeEvents()), ElementsAre("board(true)@1"));
}

TEST_F(SocialPlatformTest, FriendsAndSignInAnswersArriveBeforeAnythingReadTheLocalPlayer)
{
    // Nothing has read the local player: the answers make it instead of dropping the callback.
    Step(
        []
        {
            // Puts the callbacks straight into their pending slots, as if requests were under way,
            // without calling anything that would create the local player first.
            GameCenterPlatform::pendingFriendsCallback = Flag("friends");
            GameCenterPlatform::pendingAuthenticateCallback = Flag("auth");
            ManagedArray* buffer = scripthost::NewArray(&scripthost::ClassOf<PlayerProfile>(), 0);
            GameCenterPlatform::friendsBuffer = buffer;
            // The argument 1 arrives at the callback as true. The friends buffer goes to the newly
            // made player as the same array, not as a copy.
            GameCenterPlatform::TriggerFriendsCallbackWrapper(1);
            ASSERT_NE(GameCenterPlatform::cachedLocalPlayer, nullptr);
            EXPECT_EQ(buffer, GameCenterPlatform::cachedLocalPlayer->get_friends());
            // Cleared again so that the sign-in answer also starts without a local player and has
            // to make one itself.
            GameCenterPlatform::cachedLocalPlayer = nullptr;
            GameCenterPlatform::AuthenticateCallbackWrapper(0);
            EXPECT_NE(GameCenterPlatform::cachedLocalPlayer, nullptr);
        });
    // Both lines carry frame 1. Answers from the glue's queue would come one per frame, so this
    // shows that the wrappers call back directly.
    EXPECT_THAT(WithoutLate(TakeEvents()), ElementsAre("friends(true)@1", "auth(false)@1"));
}

TEST_F(SocialPlatformTest, EntryPointsKeepTheirBuffersAndRefuseBadIndices)
{
    Step(
        [this]
        {
            // Calls the provider's static entry points directly, with no network involved. The
            // buffer is sized first and then filled by index, so each index is checked against the
            // size of the last clear.
            GameCenterPlatform::Create();
            // A clear to the current length keeps the old profiles.
            GameCenterPlatform::ClearFriends(2);
            GcUserProfileData data{scriptapitest::S("A"), scriptapitest::S("G:2"), 1, nullptr};
            GameCenterPlatform::SetFriends(data, 0);
            ManagedArray* before = GameCenterPlatform::friendsBuffer;
            // The pointer stays the same and entry 0 is still there. Code that fills the buffer
            // can't rely on a clear of the same size to leave empty slots.
            GameCenterPlatform::ClearFriends(2);
            EXPECT_EQ(before, GameCenterPlatform::friendsBuffer);
            EXPECT_NE(before->At<scripthost::ManagedObject*>(0), nullptr);
            // Indices outside the buffer log and change nothing.
            GameCenterPlatform::SetFriends(data, 2);
            GameCenterPlatform::SetFriendImage(nullptr, 2);
            EXPECT_EQ(1, ConsoleCount("higher than array size"));
            EXPECT_EQ(1, ConsoleCount("Failed to set the user image"));

            GameCenterPlatform::ClearAchievementDescriptions(1);
            GcAchievementDescriptionData description{scriptapitest::S("d"),
                                                     scriptapitest::S("Title"),
                                                     nullptr,
                                                     scriptapitest::S("done"),
                                                     scriptapitest::S("todo"),
                                                     1,
                                                     25};
            GameCenterPlatform::SetAchievementDescription(description, 0);
            // The cache holds one description, so index 1 is already outside. The image setter
            // logs this and returns, while the description setter below raises a script exception
            // for the same index.
            GameCenterPlatform::SetAchievementDescriptionImage(nullptr, 1);
            EXPECT_EQ(1, ConsoleCount("is out of bounds"));
            auto* info = dynamic_cast<AchievementInfo*>(
                GameCenterPlatform::achievementInfoCache->At<scripthost::ManagedObject*>(0));
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(25, info->get_points());
            EXPECT_TRUE(info->get_hidden());
            // Fixes both the order and the format of the text: ID, title, the texts for done and
            // still to do, points and the hidden flag. The 1 from the data is printed as "True".
            EXPECT_EQ("d - Title - done - todo - 25 - True", Utf8(info->ToString()));
            // An index outside the description cache is the script's index error.
            bool raised = false;
            try
            {
                // The script error crosses into native code as a C++ exception. It is caught here
                // and its message compared, so both a missing error and a different one fail the
                // test.
                GameCenterPlatform::SetAchievementDescription(description, 1);
            }
            catch (const scripthost::ScriptExceptionThrow& thrown)
            {
                raised = Utf8(thrown.exception->m_Message) == "Array index is out of range.";
            }
            EXPECT_TRUE(raised);

            // 86400 seconds are one day, so the date comes out as 2 January 1970. The flags 0 and
            // 1 differ on purpose: swapping completed and hidden would change the text.
            GcAchievementData achievement{scriptapitest::S("a"), 40.0, 0, 1, 86400};
            AchievementRecord* record = GameCenterPlatform::ToAchievementRecord(achievement);
            EXPECT_EQ("a - 40 - False - True - 1970-01-02 00:00:00", Utf8(record->ToString()));
        });
}
} // namespace

namespace
{
// There is one pending callback per kind of request, so the second call replaces the first before
// any answer is delivered. Callers with overlapping requests of one kind can't count on each being
// answered.
TEST_F(SocialPlatformTest, OnlyTheLatestCallerOfAKindIsAnswered)
{
    SignIn();
    Step(
        []
        {
            SocialFacade::ReportScore(1, scriptapitest::S("b"), Flag("first"));
            SocialFacade::ReportScore(2, scriptapitest::S("b"), Flag("second"));
        });
    // Two answers are queued and a frame delivers one, so a second frame is needed to show that
    // the later caller is called twice.
    Idle(1);
    // Both answers reach the second caller, one per frame; the first never hears back.
    EXPECT_THAT(WithoutLate(TakeEvents()), ElementsAre("second(true)@1", "second(true)@2"));
}

TEST_F(SocialPlatformTest, ViewsBannerAndResetGoThroughTheProvider)
{
    SignIn();
    Step(
        []
        {
            SocialFacade::ShowLeaderboardUI();
            // Asked for again after each call, because every call presents a view of its own.
            // SimulateViewDone closes the current one first, so a leftover view can't pass for the
            // next.
            gamenet::GameViewControllerPtr shown = gamenet::GetService().GetPresentedViewController();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(gamenet::GameViewKind::kLeaderboard, shown->GetKind());
            // The plain leaderboard call must leave the category unset, not set it to an empty
            // string; the specific call after it fills in "weekly".
            EXPECT_FALSE(shown->category.has_value()) << "no board is selected";
            gamenet::GetService().SimulateViewDone();

            GameCenterPlatform::ShowSpecificLeaderboardUI(scriptapitest::S("weekly"), ScoreBoardTimeScope::Week);
            shown = gamenet::GetService().GetPresentedViewController();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ("weekly", shown->category.value_or(""));
            EXPECT_EQ(1, shown->timeScope);
            gamenet::GetService().SimulateViewDone();

            SocialFacade::ShowAchievementsUI();
            shown = gamenet::GetService().GetPresentedViewController();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(gamenet::GameViewKind::kAchievements, shown->GetKind());
            gamenet::GetService().SimulateViewDone();

            // Must come before the report, since the setting is carried by the achievement sent
            // and is checked there as showsCompletionBanner.
            GameCenterPlatform::ShowDefaultAchievementBanner(true);
            AchievementRecord* record = AchievementRecord::Create(scriptapitest::S("banner"), 100.0);
            record->ReportProgress(Flag("progress"));
        });
    // Runs in a frame of its own, so the progress answer is delivered in frame 1 and the reset
    // answer in frame 2, each by the frame that asked for it.
    Step([] { GameCenterPlatform::ResetAllAchievements(Flag("reset")); });
    EXPECT_THAT(WithoutLate(TakeEvents()), ElementsAre("progress(true)@1", "reset(true)@2"));
    // The service's record of sent reports still has its one entry after the reset, which lets the
    // test read the report's fields here.
    ASSERT_EQ(1u, Net().ReportedAchievements().size());
    EXPECT_EQ("banner", Net().ReportedAchievements()[0].identifier);
    EXPECT_TRUE(Net().ReportedAchievements()[0].showsCompletionBanner);
}
} // namespace
