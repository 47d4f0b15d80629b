#pragma once
// The first game-services plugin behind the engine's social-platform interfaces: AGSSocialPlatform (the
// provider), AGSLocalUser and four adapters that show the plugin's records as the engine's achievement,
// achievement description, score board and score objects. Code written against ISocialProvider can take
// AGSSocialPlatform::get_Instance() in place of the active provider; nothing installs it as the active one,
// so SocialFacade keeps answering through the game network's provider.
//
// Every call that waits for an answer sends one service request (AGSServices.h) and hooks the caller's
// callback onto that request's success and failure events. The hook is one-shot: the first of the two
// events calls the callback and takes both handlers off again, so a callback hears only the answer to its
// own request and handlers do not pile up. Without a native side each request fails inside the call, so
// the callback runs with false or null before the call returns. A null callback is never called.
//
// Unsupported operations write an error line through AGSServiceClient::LogError and answer a neutral value.
// Main thread only.

#include "Game/Plugins/GameServices/AGSRecords.h"
#include "Runtime/ScriptInterface/SocialPlatformsAPI.h"

#include <cstdint>
#include <optional>

// The error lines (the operation's own wording, one per place).
namespace agssocialtext
{
inline constexpr const char* kLoadUsers = "AGSSocialPlatform: loading user profiles is not supported";
inline constexpr const char* kNoDescriptionsCallback =
    "AGSSocialPlatform: LoadAchievementDescriptions needs a callback; no request sent";
inline constexpr const char* kNoAchievementsCallback =
    "AGSSocialPlatform: LoadAchievements needs a callback; no request sent";
inline constexpr const char* kFriendsOfNoUser = "AGSSocialPlatform: LoadFriends was given no user";
inline constexpr const char* kScoresOfNoBoard = "AGSSocialPlatform: LoadScores was given no leaderboard";
inline constexpr const char* kLoadingOfNoBoard = "AGSSocialPlatform: GetLoading was given no leaderboard";
inline constexpr const char* kUserLoadFriends = "AGSLocalUser: friends are not supported";
inline constexpr const char* kUserFriends = "AGSLocalUser: friends are not supported";
inline constexpr const char* kUserUnderage = "AGSLocalUser: the underage flag is not supported";
inline constexpr const char* kUserIsFriend = "AGSLocalUser: isFriend is not supported";
inline constexpr const char* kUserState = "AGSLocalUser: the user state is not supported";
inline constexpr const char* kUserImage = "AGSLocalUser: the user image is not supported";
inline constexpr const char* kNullAchievement = "AGSAchievementAdapter: made from no achievement";
inline constexpr const char* kAchievementDate = "AGSAchievementAdapter: no achievement, so no last reported date";
inline constexpr const char* kNullDescription = "AGSAchievementDescriptionAdapter: made from no achievement";
inline constexpr const char* kDescriptionImage = "AGSAchievementDescriptionAdapter: images are not supported";
inline constexpr const char* kNullLeaderboard = "AGSLeaderboardAdapter: made from no leaderboard";
inline constexpr const char* kUserFilter = "AGSLeaderboardAdapter: user filters are not supported";
inline constexpr const char* kBoardLoading = "AGSLeaderboardAdapter: the loading flag is not supported";
inline constexpr const char* kMaxRange = "AGSLeaderboardAdapter: the maximum range is not supported";
inline constexpr const char* kNullScore = "AGSScoreAdapter: made from no score";
inline constexpr const char* kScoreWithoutBoard = "AGSScoreAdapter: made without its leaderboard";
inline constexpr const char* kScoreDate = "AGSScoreAdapter: score dates are not supported";
} // namespace agssocialtext

class AGSLocalUser : public scripthost::ManagedObject, public ZorvaEngine::SocialPlatforms::ILocalPlayer
{
    ZORVA_SCRIPT_CLASS(AGSLocalUser, scripthost::ManagedObject, "", "AGSLocalUser")
  public:
    using BoolCallback = ZorvaEngine::SocialPlatforms::BoolCallback;

    static AGSLocalUser* Create();

    // Signs in through the engine's active provider, handing it this user and a callback that calls
    // `callback` first and then HandleSignIn.
    void Authenticate(BoolCallback* callback) override;
    void LoadFriends(BoolCallback* callback) override;
    scripthost::ManagedArray* get_friends() override;
    // True once a profile answer arrived after a successful sign-in.
    bool get_authenticated() override { return profile.has_value(); }
    bool get_underage() override;
    scripthost::ManagedString* get_userName() override;
    scripthost::ManagedString* get_id() override;
    bool get_isFriend() override;
    ZorvaEngine::SocialPlatforms::PlayerPresence get_state() override;
    ZorvaEngine::Texture2D* get_image() override;

    // The sign-in outcome: false forgets the profile; true asks the profile service for the player's
    // profile, whose answer is stored (one profile handler per user, however often it signs in).
    void HandleSignIn(bool signedIn);
    // Takes the profile handler off the service (the collector finalizes the user, or the heap resets).
    void Finalize();

    static void DeclareScriptMembers(scripthost::ClassBuilder<AGSLocalUser>& c);

    std::optional<AGSProfile> profile;

  private:
    // The profile handler's token; 0 while none is added.
    uint64_t m_ProfileToken = 0;
};

class AGSAchievementAdapter : public scripthost::ManagedObject, public ZorvaEngine::SocialPlatforms::IAchievement
{
    ZORVA_SCRIPT_CLASS(AGSAchievementAdapter, scripthost::ManagedObject, "", "AGSAchievementAdapter")
  public:
    // No achievement: id null, percent 0.
    static AGSAchievementAdapter* Create();
    // Null: an error line and the defaults.
    static AGSAchievementAdapter* Create(const AGSAchievement* achievement);

    // Sends the progress (narrowed to a float) for the id.
    void ReportProgress(ZorvaEngine::SocialPlatforms::BoolCallback* callback) override;
    scripthost::ManagedString* get_id() override { return id; }
    void set_id(scripthost::ManagedString* value) override { id = value; }
    double get_percentCompleted() override { return percent; }
    void set_percentCompleted(double value) override { percent = value; }
    bool get_completed() override;
    bool get_hidden() override;
    // The achievement's date; without one an error line and 0001-01-01 00:00.
    ZorvaEngine::SocialPlatforms::ScriptDateTime get_lastReportedDate() override;

    static void DeclareScriptMembers(scripthost::ClassBuilder<AGSAchievementAdapter>& c);

    std::optional<AGSAchievement> achievement;
    scripthost::ManagedString* id = nullptr;
    // Percent.
    double percent = 0.0;
};

class AGSAchievementDescriptionAdapter : public scripthost::ManagedObject,
                                         public ZorvaEngine::SocialPlatforms::IAchievementDescription
{
    ZORVA_SCRIPT_CLASS(AGSAchievementDescriptionAdapter, scripthost::ManagedObject, "",
                       "AGSAchievementDescriptionAdapter")
  public:
    static AGSAchievementDescriptionAdapter* Create();
    static AGSAchievementDescriptionAdapter* Create(const AGSAchievement* achievement);

    scripthost::ManagedString* get_id() override { return id; }
    void set_id(scripthost::ManagedString* value) override { id = value; }
    scripthost::ManagedString* get_title() override;
    ZorvaEngine::Texture2D* get_image() override;
    // The service has one description for both states.
    scripthost::ManagedString* get_achievedDescription() override;
    scripthost::ManagedString* get_unachievedDescription() override;
    bool get_hidden() override;
    int32_t get_points() override;

    static void DeclareScriptMembers(scripthost::ClassBuilder<AGSAchievementDescriptionAdapter>& c);

    std::optional<AGSAchievement> achievement;
    scripthost::ManagedString* id = nullptr;
};

class AGSScoreAdapter : public scripthost::ManagedObject, public ZorvaEngine::SocialPlatforms::IScore
{
    ZORVA_SCRIPT_CLASS(AGSScoreAdapter, scripthost::ManagedObject, "", "AGSScoreAdapter")
  public:
    static AGSScoreAdapter* Create();
    // Either null: one error line (the missing score's when both are) and nothing set.
    static AGSScoreAdapter* Create(const AGSLeaderboardScore* score, const AGSLeaderboard* leaderboard);

    // Submits the value to the leaderboard id.
    void ReportScore(ZorvaEngine::SocialPlatforms::BoolCallback* callback) override;
    scripthost::ManagedString* get_leaderboardID() override { return leaderboardId; }
    void set_leaderboardID(scripthost::ManagedString* value) override { leaderboardId = value; }
    int64_t get_value() override { return value; }
    void set_value(int64_t newValue) override { value = newValue; }
    // Not kept by the service: an error line and 0001-01-01 00:00.
    ZorvaEngine::SocialPlatforms::ScriptDateTime get_date() override;
    scripthost::ManagedString* get_formattedValue() override;
    scripthost::ManagedString* get_userID() override;
    int32_t get_rank() override;

    static void DeclareScriptMembers(scripthost::ClassBuilder<AGSScoreAdapter>& c);

    std::optional<AGSLeaderboardScore> score;
    scripthost::ManagedString* leaderboardId = nullptr;
    int64_t value = 0;
};

class AGSLeaderboardAdapter : public scripthost::ManagedObject, public ZorvaEngine::SocialPlatforms::IScoreBoard
{
    ZORVA_SCRIPT_CLASS(AGSLeaderboardAdapter, scripthost::ManagedObject, "", "AGSLeaderboardAdapter")
  public:
    using PlayerScope = ZorvaEngine::SocialPlatforms::ScoreBoardPlayerScope;
    using TimeScope = ZorvaEngine::SocialPlatforms::ScoreBoardTimeScope;

    static AGSLeaderboardAdapter* Create();
    static AGSLeaderboardAdapter* Create(const AGSLeaderboard* leaderboard);

    void SetUserFilter(scripthost::ManagedArray* userIDs) override;
    // Loads nothing: the callback hears whether the adapter holds a leaderboard.
    void LoadScores(ZorvaEngine::SocialPlatforms::BoolCallback* callback) override;
    bool get_loading() override;
    scripthost::ManagedString* get_id() override { return id; }
    void set_id(scripthost::ManagedString* value) override { id = value; }
    PlayerScope get_userScope() override { return static_cast<PlayerScope>(userScope); }
    void set_userScope(PlayerScope value) override { userScope = static_cast<int32_t>(value); }
    ZorvaEngine::SocialPlatforms::Range get_range() override { return range; }
    void set_range(ZorvaEngine::SocialPlatforms::Range value) override { range = value; }
    TimeScope get_timeScope() override { return static_cast<TimeScope>(timeScope); }
    void set_timeScope(TimeScope value) override { timeScope = static_cast<int32_t>(value); }
    // A new score adapter over the first score; null without scores.
    ZorvaEngine::SocialPlatforms::IScore* get_localUserScore() override;
    uint32_t get_maxRange() override;
    // One new score adapter per score, in order (an IScore array); null without scores.
    scripthost::ManagedArray* get_scores() override;
    scripthost::ManagedString* get_title() override;

    // A leaderboard with at least one score.
    bool HasScores() const { return leaderboard.has_value() && !leaderboard->scores.empty(); }

    static void DeclareScriptMembers(scripthost::ClassBuilder<AGSLeaderboardAdapter>& c);

    std::optional<AGSLeaderboard> leaderboard;
    scripthost::ManagedString* id = nullptr;
    int32_t userScope = 0;
    ZorvaEngine::SocialPlatforms::Range range;
    int32_t timeScope = 0;
};

class AGSSocialPlatform : public scripthost::ManagedObject, public ZorvaEngine::SocialPlatforms::ISocialProvider
{
    ZORVA_SCRIPT_CLASS(AGSSocialPlatform, scripthost::ManagedObject, "", "AGSSocialPlatform")
  public:
    using BoolCallback = ZorvaEngine::SocialPlatforms::BoolCallback;

    // The one platform, made on first use (again after a heap reset).
    static AGSSocialPlatform* get_Instance();

    ZorvaEngine::SocialPlatforms::ILocalPlayer* get_localPlayer() override { return localUser; }
    void LoadUsers(scripthost::ManagedArray* userIDs,
                   ZorvaEngine::SocialPlatforms::UserProfilesCallback* callback) override;
    // progress: percent, sent as a float.
    void ReportProgress(scripthost::ManagedString* achievementID, double progress, BoolCallback* callback) override;
    void LoadAchievementDescriptions(ZorvaEngine::SocialPlatforms::AchievementDescriptionsCallback* callback) override;
    void LoadAchievements(ZorvaEngine::SocialPlatforms::AchievementsCallback* callback) override;
    ZorvaEngine::SocialPlatforms::IAchievement* CreateAchievement() override;
    void ReportScore(int64_t score, scripthost::ManagedString* board, BoolCallback* callback) override;
    // The scores of the first leaderboard of the answer whose id equals leaderboardID (null when none does,
    // or it has no scores).
    void LoadScores(scripthost::ManagedString* leaderboardID,
                    ZorvaEngine::SocialPlatforms::ScoresCallback* callback) override;
    ZorvaEngine::SocialPlatforms::IScoreBoard* CreateScoreBoard() override;
    void ShowAchievementsUI() override {}
    void ShowLeaderboardUI() override {}
    // The user is not looked at: the service signs its own player in.
    void Authenticate(ZorvaEngine::SocialPlatforms::ILocalPlayer* user, BoolCallback* callback) override;
    void LoadFriends(ZorvaEngine::SocialPlatforms::ILocalPlayer* user, BoolCallback* callback) override;
    void LoadScores(ZorvaEngine::SocialPlatforms::IScoreBoard* board, BoolCallback* callback) override;
    bool GetLoading(ZorvaEngine::SocialPlatforms::IScoreBoard* board) override;

    // The one-shot hooks waiting for an answer (diagnostics: nothing waits here once a call returns).
    static size_t PendingCallCount();

    static void DeclareScriptMembers(scripthost::ClassBuilder<AGSSocialPlatform>& c);

    AGSLocalUser* localUser = nullptr;

  private:
    static AGSSocialPlatform* s_Instance;
};

void DeclareGameServicesSocialClasses(scripthost::ModuleBuilder& m);
