// The game-network glue driven through the real player loop over the engine's script module: answers reach
// the real GameCenterPlatform and GcLeaderboard, our in-process game network answers as each case scripts
// it. The provider's pending callbacks are recorders named after the entry point that calls them, so the log
// shows which answers reached scripts at once and which arrived frame by frame; what the immediate entry
// points stored is read back from the provider's buffers and the board.

#include "Classes/EngineEntrySurface.h"
#include "Classes/GameCenter/GameCenter.h"
#include "Classes/GameCenter/GameCenterBindings.h"
#include "Platform/Clock/Clock.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/GameNetwork/GameNetwork.h"
#include "Platform/Image/PNGCodec.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/GameCenterPlatformAPI.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/LockedLineLog.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/ScriptComponentTestSupport.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestBundleFolders.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace gctest
{
// The recorders append here both on the main thread and on network workers, so the log has to
// accept lines from several threads. It is global because the recorders are plain functions with
// no access to the fixture.
LockedLineLog g_Log;

void Note(const std::string& line)
{
    g_Log.Note(line);
}

// Taking the log also empties it, so an expectation sees only the lines noted since the previous
// take. That is how the tests tell an immediate answer (taken before any frame) from a queued one
// (taken after Frames).
std::vector<std::string> TakeLog()
{
    return g_Log.Take();
}

// The quotes keep a null string apart from an empty one: null gives null, while an empty string
// gives a pair of quotes. Several expectations depend on that difference.
std::string Text(scripthost::ManagedString* text)
{
    return text == nullptr ? "null" : "\"" + std::string(ScriptingStringToStdString(text).c_str()) + "\"";
}

// "76x76 ARGB32" for a texture's script object, "null" for none.
std::string Picture(scripthost::ManagedObject* object)
{
    if (object == nullptr)
        return "null";
    // The object must be a texture's script object, since the casts are unchecked. Its m_CachedPtr
    // leads to the native texture, and a null there means that the script object exists without
    // one, which prints as "dead" rather than "null".
    auto* texture = static_cast<Texture2D*>(static_cast<ScriptingObject*>(object)->m_CachedPtr);
    if (texture == nullptr)
        return "dead";
    // The size comes from the native texture's data, so a decoded 5 by 3 photo reads "5x3 ARGB32".
    // Any other format prints "other", which makes an unexpected conversion visible in the
    // comparison.
    return std::to_string(texture->GetDataWidth()) + "x" + std::to_string(texture->GetDataHeight()) +
           (texture->GetTextureFormat() == kTexFormatARGB32 ? " ARGB32" : " other");
}

// Where each immediate call ran: "" on the main thread, " (worker)" on an attached worker.
std::string Where()
{
    // The suffix is appended by the recorder itself, so it describes the thread the script
    // callback ran on and not the thread that asked for the data.
    return CurrentThreadIsMainThread() ? "" : " (worker)";
}

using ZorvaEngine::SocialPlatforms::AchievementDescriptionsCallback;
using ZorvaEngine::SocialPlatforms::AchievementInfo;
using ZorvaEngine::SocialPlatforms::AchievementRecord;
using ZorvaEngine::SocialPlatforms::AchievementsCallback;
using ZorvaEngine::SocialPlatforms::BoolCallback;
using ZorvaEngine::SocialPlatforms::PlayerProfile;
using ZorvaEngine::SocialPlatforms::ScoreBoard;
using ZorvaEngine::SocialPlatforms::ScoreRecord;
using ZorvaEngine::SocialPlatforms::ScoresCallback;
using ZorvaEngine::SocialPlatforms::UserProfilesCallback;
using ZorvaEngine::SocialPlatforms::GameCenter::GameCenterPlatform;
using ZorvaEngine::SocialPlatforms::GameCenter::GcLeaderboard;

// A recorder's target is the string that Named made for it, which is why the unchecked cast holds.
// Binding a recorder to any other kind of object would break it.
std::string Name(scripthost::ManagedObject* target)
{
    return ScriptingStringToStdString(static_cast<scripthost::ManagedString*>(target)).c_str();
}

// One function serves every yes-or-no callback, and the target string tells them apart: a
// successful sign-in logs AuthenticateCallbackWrapper(1) and a refused one
// AuthenticateCallbackWrapper(0).
void OnFlag(scripthost::ManagedObject* target, bool value)
{
    Note(Name(target) + "(" + (value ? "1" : "0") + ")" + Where());
}

// The array is deliberately left out of the line. Users and descriptions are checked through the
// provider's buffers instead, so only the fact and the moment of the call matter here.
void OnArrayTrigger(scripthost::ManagedObject* target, scripthost::ManagedArray*)
{
    Note(Name(target) + "()" + Where());
}

// Writes the records in array order, so the expectations also fix the order. Two records give a
// line such as AchievementCallbackWrapper("done" 100 done, "half" 50), and an empty array gives
// just the parentheses.
void OnAchievements(scripthost::ManagedObject* target, scripthost::ManagedArray* a)
{
    std::string line = Name(target) + "(";
    for (int32_t i = 0; i < ScriptingArrayLength(a); ++i)
    {
        auto* r = dynamic_cast<AchievementRecord*>(a->At<scripthost::ManagedObject*>(i));
        // The separator goes in front of each entry but the first. The percentage is cut to a
        // whole number, so 99.9 would print as 99, and "done" follows only when the record's own
        // completed flag is set.
        line += (i ? ", " : "") + Text(r->get_id()) + " " +
                std::to_string(static_cast<int>(r->get_percentCompleted())) + (r->get_completed() ? " done" : "");
    }
    Note(line + ")" + Where());
}

// A score reads as user, value and rank: 20 points for "b" at rank 2 become "b"=20#2.
std::string ScoreText(ScoreRecord* r)
{
    return Text(r->get_userID()) + "=" + std::to_string(r->get_value()) + "#" + std::to_string(r->get_rank());
}

// Shared by the score callback and by Board, so scores look the same in the log and in a board's
// state.
std::string ScoreList(scripthost::ManagedArray* a)
{
    std::string line;
    for (int32_t i = 0; i < ScriptingArrayLength(a); ++i)
        line += (i ? ", " : "") + ScoreText(dynamic_cast<ScoreRecord*>(a->At<scripthost::ManagedObject*>(i)));
    return line;
}

// An empty array prints as ScoreLoaderCallbackWrapper(), which is also what a failed static load
// is expected to deliver.
void OnScores(scripthost::ManagedObject* target, scripthost::ManagedArray* a)
{
    Note(Name(target) + "(" + ScoreList(a) + ")" + Where());
}

// Wraps the entry point's name as a script string so that it can travel as the delegate's target
// and come back out in Name.
scripthost::ManagedString* Named(const char* name)
{
    return scripthost::NewStringFromUtf8(name);
}

// Every pending callback of the provider records under the name of the entry point that calls it.
void InstallRecorders()
{
    using P = GameCenterPlatform;
    // These are static fields of the provider, set once per test. Cases that expect several
    // answers through one field, such as three progress reports, rely on it staying set between
    // calls.
    P::pendingAuthenticateCallback = BoolCallback::Create(&OnFlag, Named("AuthenticateCallbackWrapper"));
    P::pendingFriendsCallback = BoolCallback::Create(&OnFlag, Named("TriggerFriendsCallbackWrapper"));
    P::pendingUsersCallback = UserProfilesCallback::Create(&OnArrayTrigger, Named("TriggerUsersCallbackWrapper"));
    P::pendingAchievementInfoCallback =
        AchievementDescriptionsCallback::Create(&OnArrayTrigger, Named("TriggerAchievementDescriptionCallback"));
    // Achievements, like scores below, are handed to the callback itself, so this recorder prints
    // the contents instead of only the call.
    P::pendingAchievementsCallback = AchievementsCallback::Create(&OnAchievements, Named("AchievementCallbackWrapper"));
    P::pendingProgressCallback = BoolCallback::Create(&OnFlag, Named("ProgressCallbackWrapper"));
    P::pendingResetCallback = BoolCallback::Create(&OnFlag, Named("TriggerResetAchievementCallback"));
    P::pendingScoreCallback = BoolCallback::Create(&OnFlag, Named("ScoreCallbackWrapper"));
    P::pendingScoresCallback = ScoresCallback::Create(&OnScores, Named("ScoreLoaderCallbackWrapper"));
    P::pendingScoreBoardCallback = BoolCallback::Create(&OnFlag, Named("LeaderboardCallbackWrapper"));
}

// "name id friend picture" per entry of a profile buffer.
std::vector<std::string> Profiles(scripthost::ManagedArray* buffer)
{
    // A slot that is null or holds something other than a PlayerProfile becomes "empty", so a
    // buffer that was sized but not filled differs from one with no entries. A filled slot reads
    // like "u" "G:7" 0 5x3 ARGB32.
    std::vector<std::string> out;
    for (int32_t i = 0; i < ScriptingArrayLength(buffer); ++i)
    {
        auto* p = dynamic_cast<PlayerProfile*>(buffer->At<scripthost::ManagedObject*>(i));
        out.push_back(p == nullptr
                          ? "empty"
                          : Text(p->get_userName()) + " " + Text(p->get_id()) + " " + (p->get_isFriend() ? "1" : "0") +
                                " " + Picture(static_cast<ScriptingObject*>(p->get_image())));
    }
    return out;
}

// "id title points picture" per cached achievement description.
std::vector<std::string> Descriptions()
{
    std::vector<std::string> out;
    // The static field is read again on each call, so the result reflects whatever array the
    // provider holds at that moment, even if a load has replaced it.
    scripthost::ManagedArray* cache = GameCenterPlatform::achievementInfoCache;
    for (int32_t i = 0; i < ScriptingArrayLength(cache); ++i)
    {
        auto* d = dynamic_cast<AchievementInfo*>(cache->At<scripthost::ManagedObject*>(i));
        // As with profiles, an unfilled slot shows as "empty". An entry whose image failed still
        // prints its texts, followed by "null" for the picture.
        out.push_back(d == nullptr
                          ? "empty"
                          : Text(d->get_id()) + " " + Text(d->get_title()) + " " + std::to_string(d->get_points()) +
                                " " + Picture(static_cast<ScriptingObject*>(d->get_image())));
    }
    return out;
}

// What a board got from its leaderboard's load.
std::vector<std::string> Board(ScoreBoard* board)
{
    // The four strings have a fixed order that the ElementsAre lists follow. A board that no load
    // has touched reads scores(), local("0"=0#-1), max(0) and title("unknown_board"), which makes
    // an untouched board recognizable.
    return {"scores(" + ScoreList(board->get_scores()) + ")",
            "local(" + ScoreText(dynamic_cast<ScoreRecord*>(board->get_localUserScore())) + ")",
            "max(" + std::to_string(board->get_maxRange()) + ")", "title(" + Text(board->get_title()) + ")"};
}

// The script interface takes a single registration function, so this one joins the engine's calls
// and the game-network calls.
void RegisterGameCenterTestInternalCalls()
{
    RegisterAllScriptInterfaceInternalCalls();
    RegisterGameCenterInternalCalls();
}

// Read through TestSystemVersion at the time of the call, so a test can switch systems by
// assigning a new string. The assignment has to come before the calls whose behavior depends on
// it; SetUp puts it back to 6.0.
const char* g_Version = "6.0";
const char* TestSystemVersion()
{
    return g_Version;
}

// Builds a real PNG rather than a fake handle, so the glue's decoding is exercised and the
// texture's size can be compared. All pixels share one value, as only size and format are checked.
gamenet::PicturePtr MakePhoto(int width, int height)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4), 200);
    auto picture = std::make_shared<gamenet::Picture>();
    // MakePhoto(5, 3) reports a width of 5.75 while its PNG is 5 wide. The expected texture is
    // 5x3, so rounding to the nearest whole number would show up as 6.
    picture->width = width + 0.75; // points are truncated
    picture->height = height;
    std::vector<uint8_t> png;
    pngcodec::EncodeRequest request;
    request.width = static_cast<uint32_t>(width);
    request.height = static_cast<uint32_t>(height);
    request.firstRow = rgba.data();
    // The stride is in bytes, four per RGBA pixel, so a row 5 pixels wide takes 20 bytes.
    request.rowStride = width * 4;
    request.sink = &png;
    // The vector travels through the untyped sink pointer, so the lambda captures nothing.
    // Inserting at the end keeps the bytes in order however many pieces the encoder hands over.
    request.append = [](void* sink, const uint8_t* bytes, size_t count)
    {
        static_cast<std::vector<uint8_t>*>(sink)->insert(static_cast<std::vector<uint8_t>*>(sink)->end(), bytes,
                                                         bytes + count);
    };
    // A failed encode marks the test as failed, but the picture is still returned because EXPECT
    // does not stop the function.
    EXPECT_TRUE(pngcodec::EncodePNG(request));
    picture->png = std::move(png);
    return picture;
}

gamenet::ErrorPtr MakeError(const char* domain, int code, const char* text)
{
    return std::make_shared<gamenet::Error>(gamenet::Error{domain, code, text});
}

// A null alias leaves the player's alias unset instead of empty. The old-system test uses this and
// expects the user name to reach scripts as null.
gamenet::Player MakePlayer(const char* alias, const char* id, bool isFriend)
{
    gamenet::Player p;
    if (alias != nullptr)
        p.alias = alias;
    p.playerID = id;
    p.isFriend = isFriend;
    return p;
}

// Gives each test a running script host, a player loop on a manual clock, a reset game network and
// a provider whose callbacks are recorders. Tests script the network's answers, call an entry
// point, look at what happened at once and then step frames to see what was queued.
class GameCenterTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        RegisterZorvaEngineScriptModule();
        // Cleaning before initializing lets the class registrations below start from an empty
        // module in each test, whatever ran earlier in the same process.
        CleanupObjectModule();
        InitializeObjectModule();
        scripttest::AddScriptSceneClassRegistrations();
        // Photos and achievement images become Texture2D objects, so the texture classes are added
        // to the scene's classes before RunClassRegistrations works through the list.
        AddClassRegistration(Texture::kClassID, &Texture::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Texture2D::kClassID, &Texture2D::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        BuildManagerClassIDTable();
        const std::string managed = MakeManagedBundleFolder(m_Folders, "zorva-gamecenter");
        // The folder helper answers with an empty path when it cannot make the folder. Stopping
        // here keeps the manifest from being written to, and the host started on, an empty path.
        ASSERT_FALSE(managed.empty());
        WriteScriptModuleManifest(managed, kZorvaEngineModuleName);
        SetConsoleHook(&QuietConsole);
        // The registration function has to be in place before the script host starts on the next
        // line.
        SetScriptInterfaceInternalCallRegistration(&RegisterGameCenterTestInternalCalls);
        ASSERT_TRUE(StartScriptHostOn(managed));
        m_Manager = MakeAwakeMonoManager({kZorvaEngineModuleName});
        scripttest::InstallPlayerLoopManagers();
        // This connects the glue's queue to the player loop. Without it Frames would still run the
        // loop, but queued results would never reach the recorders.
        GetPlayerServices().deliverGameNetworkResult = &ProcessGameCenterCallbacks;
        scripttest::RunFirstPlayerLoopFrames(m_Clock);

        // The glue's state and the network's are reset separately: the glue caches the local user
        // and achievements, while the service holds scripted answers, players and recorded
        // requests.
        ResetGameCenterState();
        gamenet::Service& net = gamenet::GetService();
        net.Reset();
        g_Version = "6.0";
        SetGameCenterSystemVersionFunction(&TestSystemVersion);
        // Replaces the quiet hook only now, so m_Console holds what is printed from here on and
        // not the start-up output.
        CaptureConsoleLines(&m_Console);
        // The recorders go in after the provider is reset and created, so neither step can
        // overwrite them. The final take drops anything logged during set-up, and each test starts
        // from an empty log.
        GameCenterPlatform::ResetStatics();
        GameCenterPlatform::Create();
        InstallRecorders();
        TakeLog();
    }

    void TearDown() override
    {
        // Must come first: a worker that is still running could call into the recorders, the
        // script runtime or m_Console while the lines below take them down.
        gamenet::GetService().WaitForWorkers();
        // Console capture holds a pointer to m_Console, which dies with the fixture, so it is
        // released before the remaining steps can print anything.
        CaptureConsoleLines(nullptr);
        ResetGameCenterState();
        GameCenterPlatform::ResetStatics();
        SetGameCenterSystemVersionFunction(nullptr);
        scripttest::TearDownScriptScene(m_Folders.bundle);
        // The registration function and the version function are process-wide hooks, so both are
        // cleared to keep them from leaking into other tests.
        SetScriptInterfaceInternalCallRegistration(nullptr);
    }

    gamenet::Service& Net() { return gamenet::GetService(); }

    // Authenticates the local player (answers on the main thread) and takes the log.
    void SignIn()
    {
        // The last argument is the underage flag; the authentication test passes true there and
        // reads it back through IsUnderage.
        Net().SetLocalPlayer(MakePlayer("Me", "G:1", false), true, false);
        GetGameCenterLocalUser().Authenticate();
        // The first sign-in is answered through the queue, so one frame has to pass before the log
        // is taken. Otherwise AuthenticateCallbackWrapper(1) would turn up in the caller's next
        // expectation.
        Frames(1);
        TakeLog();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Moving the manual clock by 20 ms before each pass gives every frame a new time
            // without real waiting. One pass delivers at most one queued result, so the count also
            // limits how many answers can arrive.
            m_Clock.Advance(0.02);
            PlayerLoop();
        }
    }

    // Compares whole lines, including the trailing newline. Lines pile up for the length of the
    // test and TakeLog does not clear them, so a match proves that the line was printed but not
    // when.
    bool Printed(const std::string& line) const
    {
        for (const std::string& l : m_Console)
            if (l == line)
                return true;
        return false;
    }

    // Declared before m_ClockScope because members are built in order and destroyed in reverse:
    // the scope needs a live clock both when it installs it and when it lets go.
    ManualClock m_Clock{100.0};
    ScopedClockSource m_ClockScope{m_Clock};
    TestBundleFolders m_Folders;
    MonoManager* m_Manager = nullptr;
    std::vector<std::string> m_Console;
};
} // namespace gctest

namespace gctest
{
namespace
{
// --- Friends and players -------------------------------------------------------------------------------------

struct PhotoCase
{
    // Becomes the suffix of the generated test name, so it has to be unique and made only of
    // letters, digits and underscores.
    const char* name;
    gamenet::CompletionThread thread;
    int friends;
};

class FriendPhotoTest : public GameCenterTest, public ::testing::WithParamInterface<PhotoCase>
{
};

TEST_P(FriendPhotoTest, FailedPhotosWithoutAPictureGivePlaceholdersThenOneTrigger)
{
    const PhotoCase& c = GetParam();
    SignIn();
    std::vector<std::string> ids;
    for (int i = 0; i < c.friends; ++i)
    {
        const std::string id = "G:" + std::to_string(10 + i);
        gamenet::Player p = MakePlayer(("friend" + std::to_string(i)).c_str(), id.c_str(), true);
        // The player carries an error and no picture, which is the combination that leads to the
        // placeholder.
        p.photoError = MakeError("GKErrorDomain", 3, "no photo");
        Net().AddPlayer(p);
        ids.push_back(id);
    }
    Net().SetFriends(ids);
    // The request itself gets no error, because the failure comes from each player's photoError.
    // This line only chooses the thread on which the photos answer.
    Net().SetAnswer(gamenet::Request::kLoadPhoto, {nullptr, c.thread, 0});

    GetGameCenterLocalUser().LoadFriends();
    // Waiting here makes reading the buffer below free of races when photos complete on workers.
    // With the main-thread case there is nothing to wait for.
    Net().WaitForWorkers();
    // Records and pictures came at once (on the workers, attached, when the photos answer there): every
    // entry holds its friend and the placeholder picture.
    std::vector<std::string> expected;
    // Rebuilds the same names and identifiers as above, so friend 0 is expected as "friend0"
    // "G:10" 1 with the 76x76 placeholder, in the order in which the identifiers were given.
    for (int i = 0; i < c.friends; ++i)
        expected.push_back("\"friend" + std::to_string(i) + "\" \"G:" + std::to_string(10 + i) + "\" 1 76x76 ARGB32");
    EXPECT_EQ(expected, Profiles(GameCenterPlatform::friendsBuffer));
    EXPECT_THAT(TakeLog(), IsEmpty());
    EXPECT_TRUE(Printed("The user probably does not have a profile photo set up\n"));

    // The count is one for three friends and for six: the trigger belongs to the whole lookup and
    // not to each photo.
    EXPECT_EQ(1u, GetPendingGameCenterCallbackCount()) << "the trigger waits for the frame";
    // One frame would be enough for the trigger. The second would reveal a duplicate.
    Frames(2);
    EXPECT_THAT(TakeLog(), ElementsAre("TriggerFriendsCallbackWrapper(1)"));
}

// Six friends on workers: more completions than the runtime has attachment slots, so every attachment must
// be released after its call for the later ones to reach scripts.
INSTANTIATE_TEST_SUITE_P(Threads, FriendPhotoTest,
                         ::testing::Values(PhotoCase{"MainThread", gamenet::CompletionThread::kCaller, 3},
                                           PhotoCase{"Worker", gamenet::CompletionThread::kWorker, 3},
                                           PhotoCase{"ManyWorkers", gamenet::CompletionThread::kWorker, 6}),
                         [](const ::testing::TestParamInfo<PhotoCase>& info) { return info.param.name; });

TEST_F(GameCenterTest, OldSystemsSendNoPhotoRequestsAndTheTriggerFollowsTheLoop)
{
    // Set before SignIn so that the local user is also created under the old version.
    g_Version = "4.3";
    SignIn();
    Net().AddPlayer(MakePlayer(nullptr, "G:2", true));
    Net().AddPlayer(MakePlayer("b", "G:3", true));
    Net().SetFriends({"G:2", "G:3"});
    GetGameCenterLocalUser().LoadFriends();
    // The friends get the placeholder here too, although no photo was ever asked for, and the
    // player without an alias comes through as a null name.
    EXPECT_THAT(Profiles(GameCenterPlatform::friendsBuffer),
                ElementsAre("null \"G:2\" 1 76x76 ARGB32", "\"b\" \"G:3\" 1 76x76 ARGB32"));
    EXPECT_THAT(TakeLog(), IsEmpty());
    EXPECT_EQ(0, Net().RequestCount(gamenet::Request::kLoadPhoto));
    EXPECT_EQ(1u, GetPendingGameCenterCallbackCount());
    Frames(1);
    EXPECT_THAT(TakeLog(), ElementsAre("TriggerFriendsCallbackWrapper(1)"));
}

// Separates the two ways of answering a friend lookup. Without a signed-in player the refusal
// comes inside the call, while an outcome of the network, good or bad, waits in the queue for a
// frame.
TEST_F(GameCenterTest, FriendLookupsAnswerTheirOutcome)
{
    struct Case
    {
        const char* name;
        gamenet::Request failing; // kRequestCount: nothing fails
        bool signedIn;
        // Holds the lines expected before any frame runs; queued holds those expected after two
        // frames. An answer moving from one to the other would fail both comparisons.
        std::vector<std::string> now;
        std::vector<std::string> queued;
    };
    const std::vector<Case> cases = {
        {"not signed in", gamenet::Request::kRequestCount, false, {"TriggerFriendsCallbackWrapper(0)"}, {}},
        {"identifier load fails", gamenet::Request::kLoadFriends, true, {}, {"TriggerFriendsCallbackWrapper(0)"}},
        {"player load fails", gamenet::Request::kLoadPlayers, true, {}, {"TriggerFriendsCallbackWrapper(0)"}},
        {"no friends", gamenet::Request::kRequestCount, true, {}, {"TriggerFriendsCallbackWrapper(1)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts afresh: resetting the glue signs the player out, and resetting the
        // service drops the answer scripted by the previous case.
        ResetGameCenterState();
        Net().Reset();
        if (c.signedIn)
            SignIn();
        // kRequestCount is no real request, so it serves as the "nothing fails" value and must not
        // be passed to SetAnswer.
        if (c.failing != gamenet::Request::kRequestCount)
            Net().SetAnswer(c.failing,
                            {MakeError("GKErrorDomain", 2, "failed"), gamenet::CompletionThread::kCaller, 0});
        // Drops the array left by the previous case, so a leftover friend list cannot be taken for
        // this lookup's result.
        GameCenterPlatform::friendsBuffer = nullptr;
        GetGameCenterLocalUser().LoadFriends();
        EXPECT_EQ(c.now, TakeLog());
        if (c.failing == gamenet::Request::kRequestCount && c.signedIn)
        {
            EXPECT_THAT(Profiles(GameCenterPlatform::friendsBuffer), IsEmpty());
        }
        Frames(2);
        EXPECT_EQ(c.queued, TakeLog());
    }
}

TEST_F(GameCenterTest, UsersGetTheirPhotosDecodedAndAnUntypedTrigger)
{
    gamenet::Player p = MakePlayer("u", "G:7", false);
    p.photo = MakePhoto(5, 3);
    Net().AddPlayer(p);
    // A null identifier array still produces the trigger, on the next frame, so a script waiting
    // for an answer is not left hanging.
    GameCenterLoadUsers(nullptr);
    EXPECT_THAT(TakeLog(), IsEmpty());
    Frames(1);
    EXPECT_THAT(TakeLog(), ElementsAre("TriggerUsersCallbackWrapper()"));

    // The array needs the script string class as its element type, which comes from the manager's
    // core class table.
    ScriptingArrayPtr ids = CreateScriptingArray(m_Manager->GetCoreClassTable().string, 1);
    SetScriptingArrayElement(ids, 0, CreateScriptingString("G:7"));
    GameCenterLoadUsers(ids);
    EXPECT_THAT(TakeLog(), IsEmpty());
    // Already filled before the frame that delivers the trigger, so a script finds the users in
    // place when its callback runs.
    EXPECT_THAT(Profiles(GameCenterPlatform::usersBuffer), ElementsAre("\"u\" \"G:7\" 0 5x3 ARGB32"));
    Frames(1);
    EXPECT_THAT(TakeLog(), ElementsAre("TriggerUsersCallbackWrapper()"));
}

// The first part shows that only the first sign-in goes through the queue; a repeat by a player
// already authenticated is answered inside the call. The second part covers a device without the
// service.
TEST_F(GameCenterTest, AuthenticationAndAnAbsentService)
{
    Net().SetLocalPlayer(MakePlayer("Me", "G:1", false), true, true);
    GameCenterLocalUser& user = GetGameCenterLocalUser();
    user.Authenticate();
    EXPECT_THAT(TakeLog(), IsEmpty());
    Frames(1);
    EXPECT_THAT(TakeLog(), ElementsAre("AuthenticateCallbackWrapper(1)"));
    EXPECT_TRUE(user.IsAuthenticated());
    EXPECT_TRUE(user.IsUnderage());
    EXPECT_EQ("Me", std::string(user.GetUserName().c_str()));
    user.Authenticate();
    EXPECT_THAT(TakeLog(), ElementsAre("AuthenticateCallbackWrapper(1)")) << "answered at once the second time";

    ResetGameCenterState();
    Net().Reset();
    // The service is made absent before the local user is fetched again, because the
    // missing-service warning is expected as soon as the user has been fetched. The earlier
    // reference is not used past the reset.
    Net().SetPresent(false);
    GameCenterLocalUser& absent = GetGameCenterLocalUser();
    EXPECT_TRUE(Printed("Warning, GameCenter is not supported on this device\n"));
    absent.Authenticate();
    EXPECT_THAT(TakeLog(), ElementsAre("AuthenticateCallbackWrapper(0)"));
    EXPECT_EQ("", std::string(absent.GetUserName().c_str()));
    // With no service these two calls end without any answer, unlike sign-in, which reports
    // failure at once. Two frames pass to show that nothing was queued, and the request count
    // shows that no score was sent.
    GameCenterLoadAchievementDescriptions();
    GameCenterReportScore(5, "board");
    Frames(2);
    EXPECT_THAT(TakeLog(), IsEmpty());
    EXPECT_EQ(0, Net().RequestCount(gamenet::Request::kReportScore));
}

// --- Delivery ----------------------------------------------------------------------------------------------

TEST_F(GameCenterTest, QueuedResultsArriveOnePerFrameOldestFirst)
{
    // Results are queued directly here, without a network request, to pin down the delivery rules
    // alone: order, pace, conversion of the value and an unknown name.
    QueueGameCenterCallback("ProgressCallbackWrapper", 0);
    QueueGameCenterCallback("ScoreCallbackWrapper", -5);
    // Queued without a value, so it reaches the array-taking callback as an untyped trigger and
    // not as a flag.
    QueueGameCenterCallback("TriggerUsersCallbackWrapper");
    QueueGameCenterCallback("NoSuchMethod", 1);
    QueueGameCenterCallback("LeaderboardCallbackWrapper", 1);
    // Any nonzero value is success.
    for (const char* expected :
         {"ProgressCallbackWrapper(0)", "ScoreCallbackWrapper(1)", "TriggerUsersCallbackWrapper()"})
    {
        Frames(1);
        EXPECT_THAT(TakeLog(), ElementsAre(expected));
    }
    // The unknown name uses up a frame of its own: LeaderboardCallbackWrapper arrives on the frame
    // after it, not on the same one.
    Frames(1);
    EXPECT_THAT(TakeLog(), IsEmpty()) << "a missing method is reported and skipped";
    Frames(1);
    EXPECT_THAT(TakeLog(), ElementsAre("LeaderboardCallbackWrapper(1)"));
    // The queue grows past its first block.
    for (int i = 0; i < 70; ++i)
        QueueGameCenterCallback("ScoreCallbackWrapper", i);
    EXPECT_EQ(70u, GetPendingGameCenterCallbackCount());
    // Seventy results need seventy frames at one per frame. The front entry was queued with 0 and
    // reads as failure; the last was queued with 69 and reads as 1, which shows that the order
    // held.
    Frames(70);
    std::vector<std::string> log = TakeLog();
    ASSERT_EQ(70u, log.size());
    EXPECT_EQ("ScoreCallbackWrapper(0)", log.front());
    EXPECT_EQ("ScoreCallbackWrapper(1)", log.back());
}

// --- Achievements --------------------------------------------------------------------------------------------

TEST_F(GameCenterTest, ZeroDescriptionsClearAtOnceAndQueueOneTrigger)
{
    // Called with 3 beforehand, so that the empty cache below is the load's doing and not simply
    // the state left by SetUp.
    GameCenterPlatform::ClearAchievementDescriptions(3);
    GameCenterLoadAchievementDescriptions();
    EXPECT_THAT(Descriptions(), IsEmpty()) << "cleared at once";
    EXPECT_THAT(TakeLog(), IsEmpty());
    EXPECT_EQ(1u, GetPendingGameCenterCallbackCount());
    Frames(2);
    EXPECT_THAT(TakeLog(), ElementsAre("TriggerAchievementDescriptionCallback()"));
}

// One description is complete; the other has no title, no points and an image that fails to load.
// The failure must neither drop the entry nor hold back the trigger.
TEST_F(GameCenterTest, DescriptionsWithImagesAndAFailedImage)
{
    gamenet::AchievementDescription a;
    a.identifier = "first";
    a.title = "First";
    a.maximumPoints = 10;
    a.image = MakePhoto(4, 4);
    gamenet::AchievementDescription b;
    b.identifier = "second";
    b.imageError = MakeError("GKErrorDomain", 1, "gone");
    Net().SetAchievementDescriptions({a, b});
    GameCenterLoadAchievementDescriptions();
    EXPECT_THAT(TakeLog(), IsEmpty());
    // The missing title arrives as an empty string, not as null. A failed image leaves the picture
    // null, unlike a friend's photo, which falls back to a placeholder.
    EXPECT_THAT(Descriptions(), ElementsAre("\"first\" \"First\" 10 4x4 ARGB32", "\"second\" \"\" 0 null"));
    // The number in the message is the zero-based position, so 1 stands for the second
    // description.
    EXPECT_TRUE(Printed("Failed to load achievement image nr 1\n"));
    Frames(2);
    EXPECT_THAT(TakeLog(), ElementsAre("TriggerAchievementDescriptionCallback()"));
}

TEST_F(GameCenterTest, NewAchievementsGetTheBannerOnlyWhenAskedForFromFiveOn)
{
    struct Case
    {
        const char* version;
        bool setFlag;
        bool banner;
    };
    // The banner needs both conditions. On 6.0 the flag decides, and on 4.3 the flag is set but
    // has no effect.
    for (const Case& c : {Case{"6.0", true, true}, Case{"6.0", false, false}, Case{"4.3", true, false}})
    {
        SCOPED_TRACE(std::string(c.version) + (c.setFlag ? " flag" : " no flag"));
        // The reset also clears the banner flag. The second case depends on this, because the
        // first one has just turned the flag on.
        ResetGameCenterState();
        Net().Reset();
        g_Version = c.version;
        if (c.setFlag)
            GameCenterSetShowDefaultAchievementBanner(true);
        GameCenterReportProgress("win", 100.0);
        const std::vector<gamenet::Achievement> reported = Net().ReportedAchievements();
        // Stops the test before reported[0] is read if nothing was sent.
        ASSERT_EQ(1u, reported.size());
        EXPECT_EQ(c.banner, reported[0].showsCompletionBanner);
        Frames(1);
        EXPECT_THAT(TakeLog(), ElementsAre("ProgressCallbackWrapper(1)"));
    }
}

TEST_F(GameCenterTest, ProgressReportsAgainstTheCache)
{
    gamenet::Achievement done;
    done.identifier = "done";
    done.percentComplete = 100.0;
    Net().SetAchievements({done});
    // The player already has "done" at 100 on the network. Reporting 50 for "half" is new and goes
    // out; 40 is lower than the cached 50 and is refused; 100 for "done" brings nothing new and is
    // refused. One report is therefore sent, and the answers are 1, 0, 0.
    GameCenterReportProgress("half", 50.0);
    GameCenterReportProgress("half", 40.0);
    GameCenterReportProgress("done", 100.0);
    EXPECT_EQ(1u, Net().ReportedAchievements().size());
    EXPECT_TRUE(Printed("Already reported done\n"));
    // Three answers are waiting, so three frames are needed to collect them.
    Frames(3);
    EXPECT_THAT(TakeLog(),
                ElementsAre("ProgressCallbackWrapper(1)", "ProgressCallbackWrapper(0)", "ProgressCallbackWrapper(0)"));

    GameCenterLoadAchievements();
    // The load answers without a frame and includes "half" at 50 after the entry set on the
    // network, so the accepted report is part of what scripts now see.
    EXPECT_THAT(TakeLog(), ElementsAre("AchievementCallbackWrapper(\"done\" 100 done, \"half\" 50)"));

    // A report whose cache load fails is still answered, as a failure.
    ResetGameCenterState();
    // The glue has just been reset, so the next report has to load the achievements again and runs
    // into this error.
    Net().SetAnswer(gamenet::Request::kLoadAchievements,
                    {MakeError("GKErrorDomain", 2, "offline"), gamenet::CompletionThread::kCaller, 0});
    GameCenterReportProgress("half", 60.0);
    EXPECT_TRUE(Printed("Failed to populate achievement cache\n"));
    Frames(1);
    EXPECT_THAT(TakeLog(), ElementsAre("ProgressCallbackWrapper(0)"));
    GameCenterLoadAchievements();
    // A failed load still calls back at once, with an empty list, so scripts cannot tell it from a
    // player without achievements.
    EXPECT_THAT(TakeLog(), ElementsAre("AchievementCallbackWrapper()"));
}

// SignIn is left out on purpose: the completion arrives on a worker while no local user has been
// set up. The expected suffix shows that the callback ran on that worker, with no frame involved.
TEST_F(GameCenterTest, WorkerCompletionsAttachBeforeTheLocalUserExists)
{
    gamenet::Achievement a;
    a.identifier = "a";
    a.percentComplete = 20;
    Net().SetAchievements({a});
    Net().SetAnswer(gamenet::Request::kLoadAchievements, {nullptr, gamenet::CompletionThread::kWorker, 5});
    GameCenterLoadAchievements();
    Net().WaitForWorkers();
    EXPECT_THAT(TakeLog(), ElementsAre("AchievementCallbackWrapper(\"a\" 20) (worker)"));
}

// --- Scores and leaderboards ---------------------------------------------------------------------------------

gamenet::Score MakeScore(const char* player, int64_t value, int rank)
{
    gamenet::Score s;
    s.category = "board";
    s.playerID = player;
    s.value = value;
    s.rank = rank;
    s.date = 1000.9;
    return s;
}

// A script leaderboard owned by a new board.
ScriptingObjectPtr NewLeaderboardObject(ScoreBoard** owner = nullptr)
{
    // The optional owner gives the test the board that the load writes into, so the results can be
    // read with Board.
    ScoreBoard* board = ScoreBoard::Create();
    if (owner != nullptr)
        *owner = board;
    return GcLeaderboard::Create(board);
}

TEST_F(GameCenterTest, LeaderboardWithoutALocalScoreGetsRangeAndTitleOnly)
{
    // The three parts are the scores, the local player's score and the title; empty braces mean
    // that the part is missing.
    Net().SetLeaderboard("board", {{MakeScore("a", 30, 1), MakeScore("b", 20, 2), MakeScore("c", 10, 3)}, {}, {}});
    ScoreBoard* owner = nullptr;
    ScriptingObjectPtr script = NewLeaderboardObject(&owner);
    NativeLeaderboard* board = NativeLeaderboard::Create();
    board->SetScriptObject(script);
    // The load starts at rank 2, so "a" at rank 1 is left out and the two remaining scores come
    // back.
    board->LoadScores("board", 2, 5, 0, 2);
    EXPECT_THAT(TakeLog(), IsEmpty());
    // The maximum range is 3, the size of the whole leaderboard, although two scores were
    // returned. The local score keeps its initial value, while the missing title is written as an
    // empty string over the board's default.
    EXPECT_THAT(Board(owner),
                ElementsAre("scores(\"b\"=20#2, \"c\"=10#3)", "local(\"0\"=0#-1)", "max(3)", "title(\"\")"));
    EXPECT_TRUE(Printed("No local player score found\n"));
    Frames(1);
    EXPECT_THAT(TakeLog(), ElementsAre("LeaderboardCallbackWrapper(1)"));

    Net().SetLeaderboard("board", {{MakeScore("a", 30, 1)}, MakeScore("me", 7, 9), std::string("Best")});
    // The same native leaderboard loads a second time, and its results replace those of the first:
    // one score, a local score and a title.
    board->LoadScores("board", 1, 1, 0, 2);
    EXPECT_THAT(Board(owner), ElementsAre("scores(\"a\"=30#1)", "local(\"me\"=7#9)", "max(1)", "title(\"Best\")"));
    // Gives up the reference obtained from Create, so the native leaderboard is not used after
    // this line.
    board->Release();
}

TEST_F(GameCenterTest, AFailedLoadGetsNoScoresAndFalseOnALaterFrame)
{
    Net().SetAnswer(gamenet::Request::kLoadScores,
                    {MakeError("GKErrorDomain", 2, "offline"), gamenet::CompletionThread::kCaller, 0});
    NativeLeaderboard* board = NativeLeaderboard::Create();
    board->SetScriptObject(NewLeaderboardObject());
    board->LoadScores("board", 1, 10, 0, 2);
    EXPECT_THAT(TakeLog(), IsEmpty());
    Frames(1);
    // The failure is reported as 0 only once a frame has run; before that, the log is empty as it
    // is for a successful load.
    EXPECT_THAT(TakeLog(), ElementsAre("LeaderboardCallbackWrapper(0)"));
    board->Release();

    // The static load answers with an array even on error.
    GameCenterLoadScores("board");
    EXPECT_THAT(TakeLog(), ElementsAre("ScoreLoaderCallbackWrapper()"));
}

TEST_F(GameCenterTest, TheStaticLoadAsksForTheTopEntryOnly)
{
    Net().SetLeaderboard("board", {{MakeScore("a", 30, 1), MakeScore("b", 20, 2)}, {}, {}});
    // The leaderboard holds two scores, yet one is expected back. The list goes straight to the
    // callback within the call.
    GameCenterLoadScores("board");
    EXPECT_THAT(TakeLog(), ElementsAre("ScoreLoaderCallbackWrapper(\"a\"=30#1)"));
    GameCenterReportScore(42, "board");
    Frames(1);
    EXPECT_THAT(TakeLog(), ElementsAre("ScoreCallbackWrapper(1)"));
    ASSERT_EQ(1u, Net().ReportedScores().size());
    EXPECT_EQ(42, Net().ReportedScores()[0].value);
}

TEST_F(GameCenterTest, DisposingWithALoadInFlightDeliversNothingToTheScriptObject)
{
    Net().SetLeaderboard("board", {{MakeScore("a", 30, 1)}, {}, {}});
    Net().SetAnswer(gamenet::Request::kLoadScores, {nullptr, gamenet::CompletionThread::kWorker, 50});
    ScoreBoard* owner = nullptr;
    NativeLeaderboard* board = NativeLeaderboard::Create();
    board->SetScriptObject(NewLeaderboardObject(&owner));
    board->LoadScores("board", 1, 10, 0, 2);
    EXPECT_TRUE(board->IsLoading());
    // Released while the worker still owes an answer. The later completion must cope with a
    // leaderboard that its owner has given up and must leave the script board alone.
    board->Release();
    Net().WaitForWorkers();
    EXPECT_THAT(TakeLog(), IsEmpty());
    // These are the values of an untouched board, so the score "a" was not written even though the
    // request itself succeeded.
    EXPECT_THAT(Board(owner), ElementsAre("scores()", "local(\"0\"=0#-1)", "max(0)", "title(\"unknown_board\")"));
    Frames(1);
    // The waiting script is still answered, and with success, although it received no scores.
    EXPECT_THAT(TakeLog(), ElementsAre("LeaderboardCallbackWrapper(1)"));
}
} // namespace
} // namespace gctest

namespace gctest
{
namespace
{
// --- The two views -------------------------------------------------------------------------------------------

struct ShownView
{
    gamenet::GameViewKind kind;
    // An unset category means that no leaderboard was named, which is not the same as an empty
    // name.
    std::optional<std::string> category;
    int32_t timeScope;
};

struct ViewCase
{
    const char* name;
    // A plain function without parameters, so entry points with arguments need the small wrappers
    // below to fit the table.
    void (*show)();
    ShownView expected;
};

void ShowAchievements()
{
    GameCenterShowAchievementsUI();
}
void ShowDefaultLeaderboard()
{
    GameCenterShowLeaderboardUI();
}
void ShowSpecificLeaderboard()
{
    GameCenterShowSpecificLeaderboardUI("board.weekly", 1);
}

// The same table drives the parameterized test and the absent-service test, so a view added here
// is covered by both. The two views opened without a time scope are expected to carry 2.
const ViewCase kViewCases[] = {
    {"Achievements", &ShowAchievements, {gamenet::GameViewKind::kAchievements, std::nullopt, 2}},
    {"DefaultLeaderboard", &ShowDefaultLeaderboard, {gamenet::GameViewKind::kLeaderboard, std::nullopt, 2}},
    {"SpecificLeaderboard", &ShowSpecificLeaderboard, {gamenet::GameViewKind::kLeaderboard, "board.weekly", 1}},
};

class GameViewTest : public GameCenterTest, public ::testing::WithParamInterface<ViewCase>
{
};

TEST_P(GameViewTest, ShowsOverTheRootControllerUntilDoneThenDismisses)
{
    const ViewCase& c = GetParam();
    c.show();
    gamenet::GameViewControllerPtr shown = Net().GetPresentedViewController();
    // The checks below read through this pointer, so the test has to end here if nothing was
    // presented.
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(c.expected.kind, shown->GetKind());
    EXPECT_EQ(c.expected.category, shown->category);
    EXPECT_EQ(c.expected.timeScope, shown->timeScope);
    EXPECT_NE(nullptr, shown->delegate) << "the wrapper is the view's delegate";
    EXPECT_EQ(ShellRootViewController(), Net().GetPresentingController());
    EXPECT_TRUE(Net().WasPresentationAnimated());

    // A second view while one is shown is refused; the first stays and its wrapper still answers.
    c.show();
    // Compares the controller objects themselves, so a replacement view with equal settings would
    // also fail.
    EXPECT_EQ(shown, Net().GetPresentedViewController());

    Net().SimulateViewDone();
    EXPECT_EQ(nullptr, Net().GetPresentedViewController());
    // Read again after the view has gone, so this time it covers the dismissal.
    EXPECT_TRUE(Net().WasPresentationAnimated());
    Net().SimulateViewDone(); // nothing shown: nothing to finish
    EXPECT_THAT(TakeLog(), IsEmpty()) << "the views answer no script";
}

INSTANTIATE_TEST_SUITE_P(Views, GameViewTest, ::testing::ValuesIn(kViewCases),
                         [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

TEST_F(GameCenterTest, WithoutTheServiceNoViewIsShown)
{
    // Clears the glue's state before the service is made absent, so nothing remembered from SetUp
    // can still lead to a view.
    ResetGameCenterState();
    Net().SetPresent(false);
    for (const ViewCase& c : kViewCases)
    {
        c.show();
        EXPECT_EQ(nullptr, Net().GetPresentedViewController()) << c.name;
    }
}
} // namespace
} // namespace gctest
