#pragma once
// GameCenterPlatform, the social provider over the platform game network (namespace
// ZorvaEngine.SocialPlatforms.GameCenter). Every request stores its callback in the static slot of its kind
// and starts the matching "GameCenterPlatform::Internal_" call; the engine answers later by calling the
// static entry points below by name (at once from a completion, or from the game-network result queue one
// entry per frame), which turn the records into the data classes and call the stored callback. One slot per
// kind: a newer request of a kind replaces the older one's callback, and a slot is never cleared.
//
// GcLeaderboard ties one ScoreBoard to one native leaderboard request; the records are the layouts in which
// the engine hands results over (4-byte packing; strings and textures are object references).

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/SocialPlatformsAPI.h"

#include <cstdint>

// --- Records handed to scripts ---------------------------------------------------------------------------------
#pragma pack(push, 4)
struct GcUserProfileData
{
    scripthost::ManagedString* userName;
    scripthost::ManagedString* userID;
    int32_t isFriend; // 1: a friend
    scripthost::ManagedObject* image;
};

struct GcAchievementDescriptionData
{
    scripthost::ManagedString* identifier;
    scripthost::ManagedString* title;
    scripthost::ManagedObject* image; // null until the image arrives
    scripthost::ManagedString* achievedDescription;
    scripthost::ManagedString* unachievedDescription;
    int32_t hidden;
    int32_t points;
};

struct GcAchievementData
{
    scripthost::ManagedString* identifier;
    double percentCompleted; // 0 to 100
    int32_t completed;
    int32_t hidden;
    int32_t lastReportedDate; // whole seconds since 1970-01-01 00:00:00
};

// The 64-bit score is the low and the high word of a little-endian value.
struct GcScoreData
{
    scripthost::ManagedString* category;
    int64_t value;
    int32_t date; // whole seconds since 1970-01-01 00:00:00
    scripthost::ManagedString* formattedValue;
    scripthost::ManagedString* playerID;
    int32_t rank;
};
#pragma pack(pop)

namespace ZorvaEngine
{
namespace SocialPlatforms
{
namespace GameCenter
{
inline constexpr const char* kGameCenterNamespace = "ZorvaEngine.SocialPlatforms.GameCenter";

class GcLeaderboard : public ManagedObject
{
    ZORVA_SCRIPT_CLASS(GcLeaderboard, scripthost::ManagedObject, "ZorvaEngine.SocialPlatforms.GameCenter",
                       "GcLeaderboard")
  public:
    static GcLeaderboard* Create(ScoreBoard* board);
    bool Contains(ScoreBoard* board) { return ownerBoard == board; }
    // Called by the engine by name; nothing happens without an owner.
    void SetScores(ManagedArray* scores);
    void SetLocalScore(GcScoreData score);
    // The maximum range boxed as the host's unsigned 32-bit integer.
    void SetMaxRange(ManagedObject* boxedMaxRange);
    void SetTitle(ManagedString* title);

    void Internal_LoadScores(ManagedString* category, int32_t from, int32_t count, int32_t playerScope,
                             int32_t timeScope);
    void Internal_LoadScoresWithUsers(ManagedString* category, int32_t timeScope, ManagedArray* userIDs);
    bool Loading();
    void Dispose();
    void Finalize();
    static void DeclareScriptMembers(scripthost::ClassBuilder<GcLeaderboard>& c);

    // The native leaderboard request; written and read by the engine only. First field.
    void* nativeHandle = nullptr;
    ScoreBoard* ownerBoard = nullptr;
};

class GameCenterPlatform : public ManagedObject, public ISocialProvider
{
    ZORVA_SCRIPT_CLASS(GameCenterPlatform, scripthost::ManagedObject, "ZorvaEngine.SocialPlatforms.GameCenter",
                       "GameCenterPlatform")
  public:
    static GameCenterPlatform* Create();

    // --- The provider ------------------------------------------------------------------------------------------
    ILocalPlayer* get_localPlayer() override;
    void LoadUsers(ManagedArray* userIDs, UserProfilesCallback* callback) override;
    void ReportProgress(ManagedString* achievementID, double progress, BoolCallback* callback) override;
    void LoadAchievementDescriptions(AchievementDescriptionsCallback* callback) override;
    void LoadAchievements(AchievementsCallback* callback) override;
    IAchievement* CreateAchievement() override;
    void ReportScore(int64_t score, ManagedString* board, BoolCallback* callback) override;
    void LoadScores(ManagedString* leaderboardID, ScoresCallback* callback) override;
    IScoreBoard* CreateScoreBoard() override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI() override;
    void Authenticate(ILocalPlayer* user, BoolCallback* callback) override;
    void LoadFriends(ILocalPlayer* user, BoolCallback* callback) override;
    // A board of another implementation than ScoreBoard raises InvalidCastException.
    void LoadScores(IScoreBoard* board, BoolCallback* callback) override;
    bool GetLoading(IScoreBoard* board) override;

    static void ResetAllAchievements(BoolCallback* callback);
    static void ShowDefaultAchievementBanner(bool value);
    static void ShowSpecificLeaderboardUI(ManagedString* leaderboardID, ScoreBoardTimeScope timeScope);

    // --- Entry points the engine calls by name -------------------------------------------------------------------
    static void AuthenticateCallbackWrapper(int32_t result);
    static void ClearFriends(int32_t size);
    static void ClearUsers(int32_t size);
    static void SetFriends(GcUserProfileData data, int32_t index);
    static void SetUser(GcUserProfileData data, int32_t index);
    static void SetFriendImage(ManagedObject* texture, int32_t index);
    static void SetUserImage(ManagedObject* texture, int32_t index);
    static void TriggerFriendsCallbackWrapper(int32_t result);
    static void TriggerUsersCallbackWrapper();
    static void ClearAchievementDescriptions(int32_t size);
    static void SetAchievementDescription(GcAchievementDescriptionData data, int32_t index);
    static void SetAchievementDescriptionImage(ManagedObject* texture, int32_t index);
    static void TriggerAchievementDescriptionCallback();
    static void AchievementCallbackWrapper(ManagedArray* achievements);
    // The glue hands the success flag over as a 32-bit value (nonzero: true).
    static void ProgressCallbackWrapper(int32_t success);
    static void ScoreCallbackWrapper(int32_t success);
    static void LeaderboardCallbackWrapper(int32_t success);
    static void TriggerResetAchievementCallback(int32_t success);
    static void ScoreLoaderCallbackWrapper(ManagedArray* scores);

    // --- Support ---------------------------------------------------------------------------------------------------
    // Fills the cached local player from the engine (made first when nothing has read it yet).
    static void PopulateLocalPlayer();
    static AchievementRecord* ToAchievementRecord(const GcAchievementData& data);
    static AchievementInfo* ToAchievementInfo(const GcAchievementDescriptionData& data);
    static ScoreRecord* ToScoreRecord(const GcScoreData& data);
    static PlayerProfile* ToPlayerProfile(const GcUserProfileData& data);
    // Back to the state of a process that has not used the provider (tests).
    static void ResetStatics();
    static void DeclareScriptMembers(scripthost::ClassBuilder<GameCenterPlatform>& c);

    static BoolCallback* pendingAuthenticateCallback;
    static BoolCallback* pendingFriendsCallback;
    static AchievementDescriptionsCallback* pendingAchievementInfoCallback;
    static AchievementsCallback* pendingAchievementsCallback;
    static BoolCallback* pendingProgressCallback;
    static BoolCallback* pendingScoreCallback;
    static ScoresCallback* pendingScoresCallback;
    static BoolCallback* pendingScoreBoardCallback;
    static UserProfilesCallback* pendingUsersCallback;
    static ManagedArray* achievementInfoCache; // AchievementInfo elements
    static ManagedArray* friendsBuffer;        // PlayerProfile elements
    static ManagedArray* usersBuffer;          // PlayerProfile elements
    static BoolCallback* pendingResetCallback;
    static LocalPlayerProfile* cachedLocalPlayer;
    // The boards being loaded: GcLeaderboard elements, the first activeScoreBoardCount of them in use.
    static scripthost::ArrayOf<ManagedObject*>* activeScoreBoards;
    static int32_t activeScoreBoardCount;
};

} // namespace GameCenter
} // namespace SocialPlatforms

void DeclareGameCenterClasses(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
