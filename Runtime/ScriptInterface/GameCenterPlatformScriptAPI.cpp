// GameCenterPlatform and GcLeaderboard: the script side of the social provider. Requests store their
// callback and start an internal call; the entry points the engine calls by name convert its records and
// call the stored callback. No locking: the engine calls the entry points on the main thread, or on a
// completion's thread attached to the script runtime.

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/GameCenterPlatformAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <string>

namespace ZorvaEngine
{
namespace SocialPlatforms
{
namespace GameCenter
{
namespace
{
using scripthost::InternalCallSite;
using Str = ManagedString*;
using Arr = ManagedArray*;
using Ref = ManagedObject*;

// The argument must be a string literal, because adjacent literals are joined into one name:
// "Internal_UserID" becomes
// "ZorvaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID". The signature at
// each site has to agree with the native registered under that name.
#define ZORVA_GC_CALL(name) "ZorvaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" name
const InternalCallSite<void()> s_Authenticate(ZORVA_GC_CALL("Internal_Authenticate"));
const InternalCallSite<bool()> s_Authenticated(ZORVA_GC_CALL("Internal_Authenticated"));
const InternalCallSite<Str()> s_UserName(ZORVA_GC_CALL("Internal_UserName"));
const InternalCallSite<Str()> s_UserID(ZORVA_GC_CALL("Internal_UserID"));
const InternalCallSite<bool()> s_Underage(ZORVA_GC_CALL("Internal_Underage"));
const InternalCallSite<Ref()> s_UserImage(ZORVA_GC_CALL("Internal_UserImage"));
const InternalCallSite<void()> s_LoadFriends(ZORVA_GC_CALL("Internal_LoadFriends"));
const InternalCallSite<void()> s_LoadAchievementDescriptions(ZORVA_GC_CALL("Internal_LoadAchievementDescriptions"));
const InternalCallSite<void()> s_LoadAchievements(ZORVA_GC_CALL("Internal_LoadAchievements"));
const InternalCallSite<void(Str, double)> s_ReportProgress(ZORVA_GC_CALL("Internal_ReportProgress"));
// The score comes before the board ID, while the progress call above takes its ID first.
const InternalCallSite<void(int64_t, Str)> s_ReportScore(ZORVA_GC_CALL("Internal_ReportScore"));
const InternalCallSite<void(Str)> s_LoadScores(ZORVA_GC_CALL("Internal_LoadScores"));
const InternalCallSite<void()> s_ShowAchievementsUI(ZORVA_GC_CALL("Internal_ShowAchievementsUI"));
const InternalCallSite<void()> s_ShowLeaderboardUI(ZORVA_GC_CALL("Internal_ShowLeaderboardUI"));
const InternalCallSite<void(Arr)> s_LoadUsers(ZORVA_GC_CALL("Internal_LoadUsers"));
const InternalCallSite<void()> s_ResetAllAchievements(ZORVA_GC_CALL("Internal_ResetAllAchievements"));
const InternalCallSite<void(bool)>
    s_ShowDefaultAchievementBanner(ZORVA_GC_CALL("Internal_ShowDefaultAchievementBanner"));
const InternalCallSite<void(Str, int32_t)>
    s_ShowSpecificLeaderboardUI(ZORVA_GC_CALL("Internal_ShowSpecificLeaderboardUI"));
#undef ZORVA_GC_CALL
#define ZORVA_GC_BOARD_CALL(name) "ZorvaEngine.SocialPlatforms.GameCenter.GcLeaderboard::" name
// The board calls pass the GcLeaderboard itself first, as for an instance method, which lets the
// engine reach the handle stored in it. The four integers are from, count, player scope and time
// scope; as they share one type, swapping two of them would still compile.
const InternalCallSite<void(Ref, Str, int32_t, int32_t, int32_t, int32_t)>
    s_BoardLoadScores(ZORVA_GC_BOARD_CALL("Internal_LoadScores"));
// The user list takes the place of the range and the player scope, so a single integer, the time
// scope, is left.
const InternalCallSite<void(Ref, Str, int32_t, Arr)>
    s_BoardLoadScoresWithUsers(ZORVA_GC_BOARD_CALL("Internal_LoadScoresWithUsers"));
const InternalCallSite<bool(Ref)> s_BoardLoading(ZORVA_GC_BOARD_CALL("Loading"));
const InternalCallSite<void(Ref)> s_BoardDispose(ZORVA_GC_BOARD_CALL("Dispose"));
#undef ZORVA_GC_BOARD_CALL

constexpr const char* kNotAuthenticatedMessage = "Not authenticated: the local player must authenticate first";
constexpr const char* kIndexOutOfRangeMessage = "Array index is out of range.";

// Used where a bad index or an empty result from the engine should leave a trace without raising
// an error into the engine's call.
void Inform(const std::string& line)
{
    Debug::Log(std::string_view(line));
}

ManagedArray* NewArrayOf(const scripthost::HostClass* klass, int32_t length)
{
    return scripthost::NewArray(klass, length);
}

// Length 0 gives a real, empty array, which is what refused requests hand to their callbacks in
// place of null.
template <class T> ManagedArray* NewArrayOf(int32_t length)
{
    return NewArrayOf(&scripthost::ClassOf<T>(), length);
}

// Null counts as length 0, so the log lines and the user filter test need no null check of their
// own.
int32_t LengthOf(const ManagedArray* array)
{
    return array != nullptr ? array->GetLength() : 0;
}

// The records of an engine array, or none when its elements are not records of that layout.
template <class Record> int32_t RecordCount(const ManagedArray* array)
{
    // The element size is what tells the layouts apart. With 8-byte references, GcAchievementData
    // takes 8 + 8 + 4 + 4 + 4 = 28 bytes under 4-byte packing, so an array with 32-byte elements
    // counts as having no records.
    if (array == nullptr || array->GetElementSize() != sizeof(Record))
        return 0;
    return array->GetLength();
}

// Null and an object of another class both give null, so the converters can pass a record's image
// field on unchecked.
Texture2D* AsTexture(ManagedObject* object)
{
    return dynamic_cast<Texture2D*>(object);
}

// Whether the local player is authenticated; otherwise one informational line.
bool VerifyAuthentication(GameCenterPlatform& platform)
{
    // Goes through get_localPlayer and not the cached pointer, because that call creates the
    // player when needed and fills one that still has the placeholder ID. A sign-in that had no
    // callback is therefore noticed here as well.
    if (platform.get_localPlayer()->get_authenticated())
        return true;
    Inform(kNotAuthenticatedMessage);
    return false;
}

// Serves the callback types that take an array; a bool answer goes to the overload below. A null
// callback is accepted, so a request can be made without wanting its answer.
template <class Callback> void Answer(Callback* callback, ManagedArray* value)
{
    if (callback != nullptr)
        callback->Invoke(value);
}

void Answer(BoolCallback* callback, bool value)
{
    if (callback != nullptr)
        callback->Invoke(value);
}

// A profile buffer of `size` entries, kept as it is (old entries included) when it already has that size.
void SafeClearArray(ManagedArray*& buffer, int32_t size)
{
    // ClearFriends(3) on a buffer of three keeps the same array, and the following SetFriends
    // calls overwrite its entries one by one; ClearFriends(5) replaces it with a new array of
    // five.
    if (buffer == nullptr || buffer->GetLength() != size)
        buffer = NewArrayOf<PlayerProfile>(size);
}

void AddToArray(ManagedArray* buffer, const GcUserProfileData& data, int32_t index)
{
    // Valid indices run from 0 to length - 1. A negative index and a null buffer end in the same
    // log line as one that is too high, a null buffer being reported with size 0.
    if (buffer != nullptr && index >= 0 && index < buffer->GetLength())
    {
        buffer->At<ManagedObject*>(index) = GameCenterPlatform::ToPlayerProfile(data);
        return;
    }
    Inform("Index number " + std::to_string(index) + " higher than array size of " + std::to_string(LengthOf(buffer)));
}

void SafeSetUserImage(ManagedArray* buffer, ManagedObject* texture, int32_t index)
{
    PlayerProfile* profile = nullptr;
    // The slot must already hold a profile, so an index has to be filled by SetFriends or SetUser
    // before its image arrives. Otherwise two lines are logged and the texture is dropped.
    if (buffer != nullptr && index >= 0 && index < buffer->GetLength())
        profile = dynamic_cast<PlayerProfile*>(buffer->At<ManagedObject*>(index));
    if (profile == nullptr)
    {
        Inform("Invalid texture index " + std::to_string(index) + " for an array of " +
               std::to_string(LengthOf(buffer)));
        Inform("Failed to set the user image");
        return;
    }
    profile->SetImage(AsTexture(texture));
}

// The records of `array` converted in order into a new array of T.
template <class T, class Record, T* (*Convert)(const Record&)> ManagedArray* ConvertRecords(ManagedArray* array)
{
    // Null and arrays of another element size give count 0, so the result is then an empty array
    // and not null. The source array is only read; the objects handed on are new.
    const int32_t count = RecordCount<Record>(array);
    ManagedArray* result = NewArrayOf<T>(count);
    for (int32_t i = 0; i < count; ++i)
        result->At<ManagedObject*>(i) = Convert(array->At<Record>(i));
    return result;
}
} // namespace

// --- Statics ---------------------------------------------------------------------------------------------------------

BoolCallback* GameCenterPlatform::pendingAuthenticateCallback = nullptr;
BoolCallback* GameCenterPlatform::pendingFriendsCallback = nullptr;
AchievementDescriptionsCallback* GameCenterPlatform::pendingAchievementInfoCallback = nullptr;
AchievementsCallback* GameCenterPlatform::pendingAchievementsCallback = nullptr;
BoolCallback* GameCenterPlatform::pendingProgressCallback = nullptr;
BoolCallback* GameCenterPlatform::pendingScoreCallback = nullptr;
ScoresCallback* GameCenterPlatform::pendingScoresCallback = nullptr;
BoolCallback* GameCenterPlatform::pendingScoreBoardCallback = nullptr;
UserProfilesCallback* GameCenterPlatform::pendingUsersCallback = nullptr;
ManagedArray* GameCenterPlatform::achievementInfoCache = nullptr;
ManagedArray* GameCenterPlatform::friendsBuffer = nullptr;
ManagedArray* GameCenterPlatform::usersBuffer = nullptr;
BoolCallback* GameCenterPlatform::pendingResetCallback = nullptr;
LocalPlayerProfile* GameCenterPlatform::cachedLocalPlayer = nullptr;
scripthost::ArrayOf<ManagedObject*>* GameCenterPlatform::activeScoreBoards = nullptr;
int32_t GameCenterPlatform::activeScoreBoardCount = 0;

namespace
{
// The class constructor's part: the buffers start as empty arrays.
void EnsureStaticBuffers()
{
    // Each buffer is made only when it is null, so creating another platform object keeps results
    // already gathered. The entry points are static and can run before any Create, which is why
    // they check the buffers for null themselves.
    if (GameCenterPlatform::achievementInfoCache == nullptr)
        GameCenterPlatform::achievementInfoCache = NewArrayOf<AchievementInfo>(0);
    if (GameCenterPlatform::friendsBuffer == nullptr)
        GameCenterPlatform::friendsBuffer = NewArrayOf<PlayerProfile>(0);
    if (GameCenterPlatform::usersBuffer == nullptr)
        GameCenterPlatform::usersBuffer = NewArrayOf<PlayerProfile>(0);
}

// The one place that creates the local player. The same object is then handed out until
// ResetStatics drops it, so a pointer obtained earlier sees the values that PopulateLocalPlayer
// writes later.
LocalPlayerProfile& LocalPlayer()
{
    if (GameCenterPlatform::cachedLocalPlayer == nullptr)
        GameCenterPlatform::cachedLocalPlayer = LocalPlayerProfile::Create();
    return *GameCenterPlatform::cachedLocalPlayer;
}

ScoreBoard* AsScoreBoard(IScoreBoard* board)
{
    // Null is tested apart because dynamic_cast also gives null for it, and a missing board would
    // then be reported as an invalid cast.
    if (board == nullptr)
        scripthost::RaiseCore("System", "NullReferenceException", "");
    ScoreBoard* scoreBoard = dynamic_cast<ScoreBoard*>(board);
    if (scoreBoard == nullptr)
        scripthost::RaiseCore("System", "InvalidCastException", "Specified cast is not valid.");
    return scoreBoard;
}

// The list must exist and index must be below its length; the callers get their index from
// FindActiveBoard or stay below activeScoreBoardCount.
GcLeaderboard* ActiveBoardAt(int32_t index)
{
    return static_cast<GcLeaderboard*>((*GameCenterPlatform::activeScoreBoards)[index]);
}

// The live request of the board: its position in the list, or -1.
int32_t FindActiveBoard(ScoreBoard* board)
{
    // Before the first board load the count is 0, so the loop ends without touching the list,
    // which is still null then.
    for (int32_t i = 0; i < GameCenterPlatform::activeScoreBoardCount; ++i)
        if (ActiveBoardAt(i) != nullptr && ActiveBoardAt(i)->Contains(board))
            return i;
    return -1;
}

// Closes the gap and keeps the order: removing index 0 from A, B, C moves B and C down, lowers the
// count from 3 to 2 and leaves B, C, null.
void RemoveActiveBoard(int32_t index)
{
    auto& list = *GameCenterPlatform::activeScoreBoards;
    for (int32_t i = index; i + 1 < GameCenterPlatform::activeScoreBoardCount; ++i)
        list[i] = list[i + 1];
    --GameCenterPlatform::activeScoreBoardCount;
    // The slot just past the new end still holds the entry that was moved down, or the removed one
    // if it was last; clearing it drops that leftover reference.
    list[GameCenterPlatform::activeScoreBoardCount] = nullptr;
}

void AppendActiveBoard(GcLeaderboard* leaderboard)
{
    // A reference to the static pointer, so that assigning the grown array below replaces the
    // shared list and not a local copy.
    auto*& list = GameCenterPlatform::activeScoreBoards;
    if (list == nullptr || GameCenterPlatform::activeScoreBoardCount == list->GetLength())
    {
        // Capacity starts at 4 and doubles when the list is full: the fifth board finds 4 of 4
        // slots in use, gets an array of 8, has the four entries copied in order and is stored at
        // index 4.
        const int32_t capacity = list != nullptr ? list->GetLength() * 2 : 4;
        auto* grown = scripthost::NewArrayOf<ManagedObject*>(&scripthost::ClassOf<GcLeaderboard>(), capacity);
        for (int32_t i = 0; i < GameCenterPlatform::activeScoreBoardCount; ++i)
            (*grown)[i] = (*list)[i];
        list = grown;
    }
    (*list)[GameCenterPlatform::activeScoreBoardCount++] = leaderboard;
}
} // namespace

GameCenterPlatform* GameCenterPlatform::Create()
{
    EnsureStaticBuffers();
    return static_cast<GameCenterPlatform*>(scripthost::Heap::NewObject(&scripthost::ClassOf<GameCenterPlatform>()));
}

// Drops references and nothing more: boards still in the list are not disposed here, which leaves
// their native requests to GcLeaderboard's finalizer.
void GameCenterPlatform::ResetStatics()
{
    pendingAuthenticateCallback = nullptr;
    pendingFriendsCallback = nullptr;
    pendingAchievementInfoCallback = nullptr;
    pendingAchievementsCallback = nullptr;
    pendingProgressCallback = nullptr;
    pendingScoreCallback = nullptr;
    pendingScoresCallback = nullptr;
    pendingScoreBoardCallback = nullptr;
    pendingUsersCallback = nullptr;
    achievementInfoCache = nullptr;
    friendsBuffer = nullptr;
    usersBuffer = nullptr;
    pendingResetCallback = nullptr;
    cachedLocalPlayer = nullptr;
    activeScoreBoards = nullptr;
    activeScoreBoardCount = 0;
    // This one belongs to another class but is part of the same state, so it has to be reset along
    // with the fields above.
    ActiveSocialPlatform::s_Instance = nullptr;
}

// --- Provider --------------------------------------------------------------------------------------------------------

ILocalPlayer* GameCenterPlatform::get_localPlayer()
{
    LocalPlayerProfile& player = LocalPlayer();
    // The placeholder ID marks a player that was not filled yet. Once a real ID is in place, reads
    // return the cached values without a refresh, and it is AuthenticateCallbackWrapper that
    // fetches them again.
    if (s_Authenticated() && scripthost::StringToUtf8(player.get_id()) == kPlaceholderUserID)
        PopulateLocalPlayer();
    return &player;
}

void GameCenterPlatform::LoadUsers(ManagedArray* userIDs, UserProfilesCallback* callback)
{
    // The pattern of the requests that need an authenticated player: a refusal is answered at
    // once, inside this call, with an empty array or false. The slot is left alone, so the
    // callback of an earlier request still waiting for its answer is not lost.
    if (!VerifyAuthentication(*this))
    {
        Answer(callback, NewArrayOf<PlayerProfile>(0));
        return;
    }
    // The slot is filled before the native call because the answer may come while that call is
    // still running; in the other order it would go to the previous callback.
    pendingUsersCallback = callback;
    s_LoadUsers(userIDs);
}

void GameCenterPlatform::ReportProgress(ManagedString* achievementID, double progress, BoolCallback* callback)
{
    if (!VerifyAuthentication(*this))
    {
        Answer(callback, false);
        return;
    }
    pendingProgressCallback = callback;
    s_ReportProgress(achievementID, progress);
}

void GameCenterPlatform::LoadAchievementDescriptions(AchievementDescriptionsCallback* callback)
{
    if (!VerifyAuthentication(*this))
    {
        Answer(callback, NewArrayOf<AchievementInfo>(0));
        return;
    }
    pendingAchievementInfoCallback = callback;
    // The answer comes in steps that share achievementInfoCache: ClearAchievementDescriptions
    // sizes it, SetAchievementDescription fills a slot, SetAchievementDescriptionImage adds the
    // picture and TriggerAchievementDescriptionCallback hands the array over.
    s_LoadAchievementDescriptions();
}

void GameCenterPlatform::LoadAchievements(AchievementsCallback* callback)
{
    if (!VerifyAuthentication(*this))
    {
        Answer(callback, NewArrayOf<AchievementRecord>(0));
        return;
    }
    pendingAchievementsCallback = callback;
    // Unlike the descriptions, these arrive as one array of records, in
    // AchievementCallbackWrapper.
    s_LoadAchievements();
}

// Makes a plain object without asking the engine, so no authenticated player is needed.
IAchievement* GameCenterPlatform::CreateAchievement()
{
    return AchievementRecord::Create();
}

void GameCenterPlatform::ReportScore(int64_t score, ManagedString* board, BoolCallback* callback)
{
    if (!VerifyAuthentication(*this))
    {
        Answer(callback, false);
        return;
    }
    pendingScoreCallback = callback;
    s_ReportScore(score, board);
}

// Answers with the scores themselves through pendingScoresCallback. The overload that takes a
// board has its own slot and answers with a success flag, its scores going into the board.
void GameCenterPlatform::LoadScores(ManagedString* leaderboardID, ScoresCallback* callback)
{
    if (!VerifyAuthentication(*this))
    {
        Answer(callback, NewArrayOf<ScoreRecord>(0));
        return;
    }
    pendingScoresCallback = callback;
    s_LoadScores(leaderboardID);
}

IScoreBoard* GameCenterPlatform::CreateScoreBoard()
{
    return ScoreBoard::Create();
}

void GameCenterPlatform::ShowAchievementsUI()
{
    s_ShowAchievementsUI();
}

void GameCenterPlatform::ShowLeaderboardUI()
{
    s_ShowLeaderboardUI();
}

// Has no authentication check, as this is the request that brings authentication about. The user
// argument is ignored, because the provider keeps a single local player.
void GameCenterPlatform::Authenticate(ILocalPlayer*, BoolCallback* callback)
{
    pendingAuthenticateCallback = callback;
    s_Authenticate();
}

// Does not check authentication here, so the outcome is the engine's to report through
// TriggerFriendsCallbackWrapper. The user argument is ignored, and the friends are stored in the
// cached local player.
void GameCenterPlatform::LoadFriends(ILocalPlayer*, BoolCallback* callback)
{
    pendingFriendsCallback = callback;
    s_LoadFriends();
}

// Starts a load that has its own request object. The GcLeaderboard made here is what the engine
// gets; through its SetScores, SetLocalScore, SetMaxRange and SetTitle the results reach the
// ScoreBoard, while LeaderboardCallbackWrapper passes the success flag to the callback.
void GameCenterPlatform::LoadScores(IScoreBoard* board, BoolCallback* callback)
{
    if (!VerifyAuthentication(*this))
    {
        Answer(callback, false);
        return;
    }
    pendingScoreBoardCallback = callback;
    ScoreBoard* scoreBoard = AsScoreBoard(board);
    // A new load replaces the board's earlier request: the list stays one entry per board, and the board's
    // loading state is that of its latest load.
    const int32_t earlier = FindActiveBoard(scoreBoard);
    if (earlier >= 0)
    {
        // Fetched before the removal, which moves later entries down or clears the slot, so that
        // the index no longer leads to this request.
        GcLeaderboard* previous = ActiveBoardAt(earlier);
        RemoveActiveBoard(earlier);
        previous->Dispose();
    }
    GcLeaderboard* leaderboard = GcLeaderboard::Create(scoreBoard);
    // Listed before the native call starts, so that GetLoading finds the request even when asked
    // while that call is running.
    AppendActiveBoard(leaderboard);
    ManagedArray* filter = scoreBoard->GetUserFilter();
    // A filter with at least one user ID selects the load for those users, and the board's range
    // and user scope are then not used. A null or empty filter selects the load by range.
    if (LengthOf(filter) > 0)
        leaderboard->Internal_LoadScoresWithUsers(scoreBoard->get_id(),
                                                  static_cast<int32_t>(scoreBoard->get_timeScope()), filter);
    else
    {
        const Range range = scoreBoard->get_range();
        leaderboard->Internal_LoadScores(scoreBoard->get_id(), range.from, range.count,
                                         static_cast<int32_t>(scoreBoard->get_userScope()),
                                         static_cast<int32_t>(scoreBoard->get_timeScope()));
    }
}

// Being in the list does not mean that a load is running: entries stay there after it has
// finished, until the same board is loaded again. The request itself is therefore asked, and a
// board without an entry counts as not loading.
bool GameCenterPlatform::GetLoading(IScoreBoard* board)
{
    if (!VerifyAuthentication(*this))
        return false;
    ScoreBoard* scoreBoard = AsScoreBoard(board);
    const int32_t index = FindActiveBoard(scoreBoard);
    return index >= 0 && ActiveBoardAt(index)->Loading();
}

// Needs no platform object and makes no authentication check; the answer comes through
// TriggerResetAchievementCallback.
void GameCenterPlatform::ResetAllAchievements(BoolCallback* callback)
{
    pendingResetCallback = callback;
    s_ResetAllAchievements();
}

void GameCenterPlatform::ShowDefaultAchievementBanner(bool value)
{
    s_ShowDefaultAchievementBanner(value);
}

void GameCenterPlatform::ShowSpecificLeaderboardUI(ManagedString* leaderboardID, ScoreBoardTimeScope timeScope)
{
    s_ShowSpecificLeaderboardUI(leaderboardID, static_cast<int32_t>(timeScope));
}

// --- Entry points
// ------------------------------------------------------------------------------------------------------

void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result)
{
    // Without a callback the player is not filled here; get_localPlayer then does it on the next
    // read, while the ID is still the placeholder.
    if (pendingAuthenticateCallback == nullptr)
        return;
    // Comes before the callback, so that the callback already reads the new name, ID and
    // authenticated flag from the local player.
    PopulateLocalPlayer();
    // Only 1 means success: a result of 2 gives false. The wrappers that take a success flag count
    // any nonzero value as true.
    pendingAuthenticateCallback->Invoke(result == 1);
}

// First step of a friends answer, to be followed by SetFriends for the entries, SetFriendImage for
// their pictures and TriggerFriendsCallbackWrapper at the end. SetFriends accepts no index beyond
// the size given here.
void GameCenterPlatform::ClearFriends(int32_t size)
{
    SafeClearArray(friendsBuffer, size);
}

void GameCenterPlatform::ClearUsers(int32_t size)
{
    SafeClearArray(usersBuffer, size);
}

void GameCenterPlatform::SetFriends(GcUserProfileData data, int32_t index)
{
    AddToArray(friendsBuffer, data, index);
}

void GameCenterPlatform::SetUser(GcUserProfileData data, int32_t index)
{
    AddToArray(usersBuffer, data, index);
}

void GameCenterPlatform::SetFriendImage(ManagedObject* texture, int32_t index)
{
    SafeSetUserImage(friendsBuffer, texture, index);
}

void GameCenterPlatform::SetUserImage(ManagedObject* texture, int32_t index)
{
    SafeSetUserImage(usersBuffer, texture, index);
}

void GameCenterPlatform::TriggerFriendsCallbackWrapper(int32_t result)
{
    // The local player is made when nothing has read it yet, so the friends and the callback are not lost.
    if (friendsBuffer != nullptr)
        LocalPlayer().SetFriendProfiles(friendsBuffer);
    // Answered after the friends are stored, so the callback can read them from the local player.
    // As with authentication, only a result of 1 counts as success.
    Answer(pendingFriendsCallback, result == 1);
}

void GameCenterPlatform::TriggerUsersCallbackWrapper()
{
    // The buffer itself is handed over and not a copy, so whoever keeps it shares its entries with
    // a later load of the same size.
    Answer(pendingUsersCallback, usersBuffer);
}

void GameCenterPlatform::ClearAchievementDescriptions(int32_t size)
{
    // The same rule as for the profile buffers: a cache that already has this size is kept
    // together with its entries, and the new descriptions overwrite them.
    if (achievementInfoCache == nullptr || achievementInfoCache->GetLength() != size)
        achievementInfoCache = NewArrayOf<AchievementInfo>(size);
}

void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, int32_t index)
{
    // A bad index raises here, whereas the image call below logs it and returns. The cache must
    // have been sized by ClearAchievementDescriptions first.
    if (achievementInfoCache == nullptr || index < 0 || index >= achievementInfoCache->GetLength())
        scripthost::RaiseCore("System", "IndexOutOfRangeException", kIndexOutOfRangeMessage);
    achievementInfoCache->At<ManagedObject*>(index) = ToAchievementInfo(data);
}

void GameCenterPlatform::SetAchievementDescriptionImage(ManagedObject* texture, int32_t index)
{
    if (achievementInfoCache == nullptr || index < 0 || index >= achievementInfoCache->GetLength())
    {
        Inform("Achievement description image index " + std::to_string(index) + " is out of bounds of " +
               std::to_string(LengthOf(achievementInfoCache)));
        return;
    }
    auto* info = dynamic_cast<AchievementInfo*>(achievementInfoCache->At<ManagedObject*>(index));
    // The index is in range but no description was stored there: a description has to be set
    // before its image.
    if (info == nullptr)
        scripthost::RaiseCore("System", "NullReferenceException", "");
    info->SetImage(AsTexture(texture));
}

void GameCenterPlatform::TriggerAchievementDescriptionCallback()
{
    // The cache is null when nothing has sized it or created a platform yet; the callback is then
    // not called, so it does not get a null array.
    if (pendingAchievementInfoCallback == nullptr || achievementInfoCache == nullptr)
        return;
    // An empty result is still answered, with the empty array; the line only tells it apart in the
    // log.
    if (achievementInfoCache->GetLength() == 0)
        Inform("No achievement descriptions returned");
    pendingAchievementInfoCallback->Invoke(achievementInfoCache);
}

void GameCenterPlatform::AchievementCallbackWrapper(ManagedArray* achievements)
{
    if (pendingAchievementsCallback == nullptr)
        return;
    // Counts records and not elements, so null or an array of another element size is logged too,
    // and the callback still gets an empty array.
    if (RecordCount<GcAchievementData>(achievements) == 0)
        Inform("No achievements returned");
    pendingAchievementsCallback->Invoke(
        ConvertRecords<AchievementRecord, GcAchievementData, &GameCenterPlatform::ToAchievementRecord>(achievements));
}

void GameCenterPlatform::ProgressCallbackWrapper(int32_t success)
{
    Answer(pendingProgressCallback, success != 0);
}

void GameCenterPlatform::ScoreCallbackWrapper(int32_t success)
{
    Answer(pendingScoreCallback, success != 0);
}

void GameCenterPlatform::LeaderboardCallbackWrapper(int32_t success)
{
    // Passes on the flag alone; the scores are in the ScoreBoard that the request's GcLeaderboard
    // belongs to.
    Answer(pendingScoreBoardCallback, success != 0);
}

void GameCenterPlatform::TriggerResetAchievementCallback(int32_t success)
{
    Answer(pendingResetCallback, success != 0);
}

void GameCenterPlatform::ScoreLoaderCallbackWrapper(ManagedArray* scores)
{
    // Checked before the conversion, so no score objects are made when nobody waits for them.
    if (pendingScoresCallback == nullptr)
        return;
    pendingScoresCallback->Invoke(ConvertRecords<ScoreRecord, GcScoreData, &GameCenterPlatform::ToScoreRecord>(scores));
}

// --- Support
// ------------------------------------------------------------------------------------------------------------

void GameCenterPlatform::PopulateLocalPlayer()
{
    LocalPlayerProfile& player = LocalPlayer();
    // The flag is asked from the engine and not taken from the result of the sign-in, so after a
    // failed attempt the cached player shows what the engine currently reports.
    player.SetAuthenticated(s_Authenticated());
    player.SetUserName(s_UserName());
    player.SetUserID(s_UserID());
    player.SetUnderage(s_Underage());
    player.SetImage(AsTexture(s_UserImage()));
}

AchievementRecord* GameCenterPlatform::ToAchievementRecord(const GcAchievementData& data)
{
    // Any nonzero flag is true. The date counts from the start of 1970 in seconds, so 86400
    // becomes 1970-01-02 00:00:00.
    return AchievementRecord::Create(data.identifier, data.percentCompleted, data.completed != 0, data.hidden != 0,
                                     ScriptDateTime::FromUnixSeconds(data.lastReportedDate));
}

AchievementInfo* GameCenterPlatform::ToAchievementInfo(const GcAchievementDescriptionData& data)
{
    // The image may still be null at this point; SetAchievementDescriptionImage puts it into the
    // finished object later.
    return AchievementInfo::Create(data.identifier, data.title, AsTexture(data.image), data.achievedDescription,
                                   data.unachievedDescription, data.hidden != 0, data.points);
}

// A high word of 1 and a low word of 5 make 4294967296 + 5 = 4294967301. The arguments follow the
// order of ScoreRecord::Create, not that of the record: player ID and date come before the
// formatted text.
ScoreRecord* GameCenterPlatform::ToScoreRecord(const GcScoreData& data)
{
    // The record's 64-bit value is the high word times 2^32 plus the low word read as unsigned.
    return ScoreRecord::Create(data.category, data.value, data.playerID, ScriptDateTime::FromUnixSeconds(data.date),
                               data.formattedValue, data.rank);
}

PlayerProfile* GameCenterPlatform::ToPlayerProfile(const GcUserProfileData& data)
{
    // Only 1 marks a friend, so another nonzero value does not. The record carries no presence,
    // hence the default one.
    return PlayerProfile::Create(data.userName, data.userID, data.isFriend == 1, kPlayerPresenceDefault,
                                 AsTexture(data.image));
}

void GameCenterPlatform::DeclareScriptMembers(scripthost::ClassBuilder<GameCenterPlatform>& c)
{
    using P = GameCenterPlatform;
    constexpr uint32_t kStatic = scripthost::kFieldPrivate;
    // The strings are the names known to scripts and to the engine's calls by name. The fields'
    // strings differ from the C++ names, so a C++ member can be renamed freely, but a changed
    // string breaks the lookup without a compile error.
    c.Field<&P::pendingAuthenticateCallback>("s_AuthenticateCallback", kStatic)
        .Field<&P::pendingFriendsCallback>("s_FriendsCallback", kStatic)
        .Field<&P::pendingAchievementInfoCallback>("s_AchievementDescriptionLoaderCallback", kStatic)
        .Field<&P::pendingAchievementsCallback>("s_AchievementLoaderCallback", kStatic)
        .Field<&P::pendingProgressCallback>("s_ProgressCallback", kStatic)
        .Field<&P::pendingScoreCallback>("s_ScoreCallback", kStatic)
        .Field<&P::pendingScoresCallback>("s_ScoreLoaderCallback", kStatic)
        .Field<&P::pendingScoreBoardCallback>("s_LeaderboardCallback", kStatic)
        .Field<&P::pendingUsersCallback>("s_UsersCallback", kStatic)
        .Field<&P::achievementInfoCache>("s_adCache", kStatic)
        .Field<&P::friendsBuffer>("s_friends", kStatic)
        .Field<&P::usersBuffer>("s_users", kStatic)
        .Field<&P::pendingResetCallback>("s_ResetAchievements", kStatic)
        .Field<&P::cachedLocalPlayer>("m_LocalUser", kStatic)
        .Field<&P::activeScoreBoards>("m_GcBoards", kStatic)
        .Method<&P::ResetAllAchievements>("ResetAllAchievements")
        .Method<&P::ShowDefaultAchievementBanner>("ShowDefaultAchievementBanner")
        .Method<&P::AuthenticateCallbackWrapper>("AuthenticateCallbackWrapper")
        .Method<&P::ClearFriends>("ClearFriends")
        .Method<&P::ClearUsers>("ClearUsers")
        .Method<&P::SetFriends>("SetFriends")
        .Method<&P::SetUser>("SetUser")
        .Method<&P::SetFriendImage>("SetFriendImage")
        .Method<&P::SetUserImage>("SetUserImage")
        .Method<&P::TriggerFriendsCallbackWrapper>("TriggerFriendsCallbackWrapper")
        .Method<&P::TriggerUsersCallbackWrapper>("TriggerUsersCallbackWrapper")
        .Method<&P::ClearAchievementDescriptions>("ClearAchievementDescriptions")
        .Method<&P::SetAchievementDescription>("SetAchievementDescription")
        .Method<&P::SetAchievementDescriptionImage>("SetAchievementDescriptionImage")
        .Method<&P::TriggerAchievementDescriptionCallback>("TriggerAchievementDescriptionCallback")
        .Method<&P::AchievementCallbackWrapper>("AchievementCallbackWrapper")
        .Method<&P::ProgressCallbackWrapper>("ProgressCallbackWrapper")
        .Method<&P::ScoreCallbackWrapper>("ScoreCallbackWrapper")
        .Method<&P::LeaderboardCallbackWrapper>("LeaderboardCallbackWrapper")
        .Method<&P::TriggerResetAchievementCallback>("TriggerResetAchievementCallback")
        .Method<&P::ScoreLoaderCallbackWrapper>("ScoreLoaderCallbackWrapper");
}

// --- GcLeaderboard
// ------------------------------------------------------------------------------------------------------

GcLeaderboard* GcLeaderboard::Create(ScoreBoard* board)
{
    auto* leaderboard = static_cast<GcLeaderboard*>(scripthost::Heap::NewObject(&scripthost::ClassOf<GcLeaderboard>()));
    // Ties the request to its board, which is how FindActiveBoard recognises it. The native handle
    // stays null until the engine writes it.
    leaderboard->ownerBoard = board;
    return leaderboard;
}

void GcLeaderboard::SetScores(ManagedArray* scores)
{
    if (ownerBoard == nullptr)
        return;
    // The board gets a newly built array, which is empty when the engine passes null or records of
    // another size.
    ownerBoard->SetScores(ConvertRecords<ScoreRecord, GcScoreData, &GameCenterPlatform::ToScoreRecord>(scores));
}

void GcLeaderboard::SetLocalScore(GcScoreData score)
{
    if (ownerBoard != nullptr)
        ownerBoard->SetLocalUserScore(GameCenterPlatform::ToScoreRecord(score));
}

void GcLeaderboard::SetMaxRange(ManagedObject* boxedMaxRange)
{
    if (ownerBoard == nullptr)
        return;
    // Unbox gives the address of the value inside the box, which must hold an unsigned 32-bit
    // integer because it is read as one. Without a box the board keeps its present maximum.
    if (const void* value = boxedMaxRange != nullptr ? scripthost::Unbox(boxedMaxRange) : nullptr)
        ownerBoard->SetMaxRange(*static_cast<const uint32_t*>(value));
}

void GcLeaderboard::SetTitle(ManagedString* title)
{
    if (ownerBoard != nullptr)
        ownerBoard->SetTitle(title);
}

void GcLeaderboard::Internal_LoadScores(ManagedString* category, int32_t from, int32_t count, int32_t playerScope,
                                        int32_t timeScope)
{
    s_BoardLoadScores(this, category, from, count, playerScope, timeScope);
}

void GcLeaderboard::Internal_LoadScoresWithUsers(ManagedString* category, int32_t timeScope, ManagedArray* userIDs)
{
    s_BoardLoadScoresWithUsers(this, category, timeScope, userIDs);
}

bool GcLeaderboard::Loading()
{
    return s_BoardLoading(this);
}

// Passes the request on whatever the handle holds, unlike Finalize, which checks it first.
void GcLeaderboard::Dispose()
{
    s_BoardDispose(this);
}

void GcLeaderboard::Finalize()
{
    // An object whose load was not started, or whose handle the engine has set back to null, has
    // nothing native left to release, so the call is skipped.
    if (nativeHandle != nullptr)
        s_BoardDispose(this);
}

void GcLeaderboard::DeclareScriptMembers(scripthost::ClassBuilder<GcLeaderboard>& c)
{
    // The handle is declared first, in keeping with its place as the first field of the class.
    c.Field<&GcLeaderboard::nativeHandle>("m_InternalLeaderboard", scripthost::kFieldPrivate)
        .Field<&GcLeaderboard::ownerBoard>("m_GenericLeaderboard", scripthost::kFieldPrivate)
        .Method<&GcLeaderboard::Contains>("Contains")
        .Method<&GcLeaderboard::SetScores>("SetScores")
        .Method<&GcLeaderboard::SetLocalScore>("SetLocalScore")
        .Method<&GcLeaderboard::SetMaxRange>("SetMaxRange")
        .Method<&GcLeaderboard::SetTitle>("SetTitle")
        .Method<&GcLeaderboard::Loading>("Loading")
        .Method<&GcLeaderboard::Dispose>("Dispose")
        .Finalizer<&GcLeaderboard::Finalize>();
}
} // namespace GameCenter
} // namespace SocialPlatforms

void DeclareGameCenterClasses(scripthost::ModuleBuilder& m)
{
    using namespace SocialPlatforms::GameCenter;
    // The records are declared as value types, so script arrays hold them inline; RecordCount's
    // comparison with sizeof(Record) and the reads by At<Record> depend on that.
    const scripthost::HostClass* valueType = &scripthost::ClassOf<scripthost::corlib::ValueType>();
    m.ValueType<GcUserProfileData>(kGameCenterNamespace, "GcUserProfileData", valueType);
    m.ValueType<GcAchievementDescriptionData>(kGameCenterNamespace, "GcAchievementDescriptionData", valueType);
    m.ValueType<GcAchievementData>(kGameCenterNamespace, "GcAchievementData", valueType);
    m.ValueType<GcScoreData>(kGameCenterNamespace, "GcScoreData", valueType);
    // Declaring the interface lets scripts use the platform object as a social provider.
    m.Class<GameCenterPlatform>().Implements<SocialPlatforms::ISocialProvider>();
    m.Class<GcLeaderboard>();
}
} // namespace ZorvaEngine
