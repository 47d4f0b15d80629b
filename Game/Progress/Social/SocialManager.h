#pragma once
// SocialManager: the game's one entry point to a platform game network: sign-in, leaderboard score reports,
// leaderboard downloads with a local cache, achievement progress and unlocks, the platform's own screens
// and player portraits with an on-disk cache. The platform-independent logic lives here: queues that keep at
// most one score report and one leaderboard download in flight, the leaderboard cache, the merge of the
// locally stored best score into cached leaderboards, and the portrait cache. Everything that touches a
// platform is a virtual operation of a concrete implementation (SocialManagerImplementations.h); the scene or
// prefab data places one, and it becomes the class-level instance when it starts.
//
// Implementations answer each asynchronous platform operation with exactly one of the On... completions.
// There is no time-out and no retry: a failed report is dropped after its callback. Main thread only.
//
// SocialProgressReporter is the base of the behaviours that feed platform achievements (their kinds live
// with the game flow, above this area); the manager only reads its id and unsubscribes it on unlock.

#include "Game/World/Terrain/GameEvent.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ZorvaEngine
{
class Texture2D;
}

// A leaderboard entry. The portrait key is the id under which the player's picture is cached.
struct LeaderboardScore
{
    std::string playerId;
    std::string playerName;
    std::string portraitKey;
    int64_t value = 0;

    // The board's order: a larger value first; equal values by name, descending (the other entry's name
    // against this one's, by the game's collation). Negative when this entry sorts before `other`.
    int CompareTo(const LeaderboardScore* other) const;
};
using LeaderboardScores = std::vector<LeaderboardScore>;
// Leaderboard id to its last downloaded list, in the order the ids first arrived.
using LeaderboardTable = std::vector<std::pair<std::string, LeaderboardScores>>;

// A configured platform achievement: its id and the count at which it is complete.
class SocialAchievementWithId : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(SocialAchievementWithId, scripthost::ManagedObject, "", "SocialAchievementWithId")
  public:
    scripthost::ManagedString* id = nullptr;
    int32_t targetCount = 0;

    static SocialAchievementWithId* Create(const std::string& id, int32_t targetCount);
    static void DeclareScriptMembers(scripthost::ClassBuilder<SocialAchievementWithId>& c);
};

class SocialProgressReporter : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SocialProgressReporter, ZorvaEngine::MonoBehaviour, "", "SocialProgressReporter")
  public:
    // Serialized: the platform achievement id.
    scripthost::ManagedString* achievementId = nullptr;

    std::string AchievementId() const;
    // Removes exactly the handlers Subscribe added.
    virtual void Unsubscribe() = 0;
    virtual void Subscribe() = 0;

    static void DeclareScriptMembers(scripthost::ClassBuilder<SocialProgressReporter>& c);
};

class SocialManager : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SocialManager, ZorvaEngine::MonoBehaviour, "", "SocialManager")
  public:
    using DoneCallback = std::function<void(bool success)>;
    using ScoresCallback = std::function<void(bool success, const LeaderboardScores* scores)>;
    using PortraitCallback = std::function<void(const std::string& playerId, bool found)>;
    using TextureCallback = std::function<void(ZorvaEngine::Texture2D* texture)>;

    struct ScoreReport
    {
        std::string leaderboardId;
        DoneCallback callback;
        int32_t score = 0;
    };
    struct ScoresRequest
    {
        std::string leaderboardId;
        ScoresCallback callback;
        int32_t scope = 0;
    };
    struct PortraitRequest
    {
        std::string playerId;
        PortraitCallback callback;
    };

    // Scopes of LoadScores; any other value is global.
    static constexpr int32_t kScopeLocal = 0;
    static constexpr int32_t kScopeFriends = 1;

    // The active manager: set when it starts, never cleared (a destroyed one counts as absent: Live()).
    static SocialManager* Instance;
    static SocialManager* Live();
    // The loaded portraits by lower-cased player id; never emptied.
    static std::map<std::u16string, ZorvaEngine::Texture2D*>& PortraitTextures();

    // ---- Serialized ----
    scripthost::ArrayOf<SocialAchievementWithId*>* achievements = nullptr;

    // ---- Events ----
    GameEvent<bool> SignInCompleted;

    // ---- Virtual operations, in slot order ----
    virtual void Tick() {}
    virtual void Start();
    virtual void PlatformShowAchievements() = 0;
    virtual void PlatformShowLeaderboard(const std::string& leaderboardId) = 0;
    virtual void PlatformLoadLocalPortrait() = 0;
    virtual void PlatformRequestPortrait(const std::string& playerId, PortraitCallback callback) = 0;
    virtual void PlatformLoadScores(const std::string& leaderboardId, int32_t scope) = 0;
    virtual void PlatformUnlockAchievement(const std::string& achievementId) = 0;
    virtual void PlatformReportProgress(const std::string& achievementId, int32_t count) = 0;
    virtual void PlatformReportScore(const std::string& leaderboardId, int64_t score) = 0;
    virtual void PlatformSignOut() = 0;
    virtual void PlatformSignIn(bool userInitiated) = 0;
    virtual std::optional<std::vector<std::string>> LeaderboardIds() = 0;
    // Null where the platform has no player (the device's game network before a sign-in).
    virtual std::optional<std::string> LocalPortraitKey() = 0;
    virtual std::optional<std::string> PlayerId() = 0;
    virtual std::optional<std::string> PlayerAlias() = 0;
    virtual bool IsSignedIn() = 0;
    virtual bool IsAvailable() = 0;

    // ---- Public operations ----
    void RequestSignIn(bool userInitiated);
    void SignOut() { PlatformSignOut(); }
    void ReportScore(const std::string& leaderboardId, int32_t score, DoneCallback callback);
    void ReportAchievementProgress(SocialProgressReporter* reporter, int32_t count);
    void UnlockAchievement(SocialProgressReporter* reporter);
    // The callback must be given for scope 0 and for a cached answer; only queued requests may go without.
    void LoadScores(const std::string& leaderboardId, int32_t scope, ScoresCallback callback, bool allowCached);
    void LoadLocalPlayerPortrait(DoneCallback callback);
    void RequestPortrait(const std::string& playerId, PortraitCallback callback);
    void ShowAchievements() { PlatformShowAchievements(); }
    void ShowLeaderboard(const std::string& leaderboardId) { PlatformShowLeaderboard(leaderboardId); }
    // The cache file of the id when it exists (the folder is made on the way); empty for an empty id.
    std::string GetCachedPortraitPath(const std::string& playerId);
    // The coroutine that gives the portrait from memory or from the cache file (null when there is none);
    // the caller runs it.
    static scripthost::ManagedObject* LoadCachedPortrait(const std::string& playerId, TextureCallback callback);
    // Moves a downloaded picture into the cache; an existing cache file is never replaced.
    void StoreCachedPortrait(const std::string& key, const std::string& sourcePath);

    bool IsLoadingScores() const { return m_LoadingScores; }
    bool IsSigningIn() const { return m_SigningIn; }
    const LeaderboardTable& LeaderboardCache() const { return m_LeaderboardCache; }
    // The cached list of the leaderboard, or null.
    const LeaderboardScores* CachedScores(const std::string& leaderboardId) const;
    // The configured record with the id, or null.
    SocialAchievementWithId* FindAchievement(const std::string& achievementId);

    // ---- Completions (called by the implementations) ----
    void OnSignInSucceeded();
    void OnSignInFailed(const std::string& message);
    void NotifySignedOut();
    void OnScoreReported();
    void OnScoreReportFailed(const std::string& message);
    void OnScoresLoaded(const LeaderboardScores& scores);
    void OnScoresLoadFailed(const std::string& message);
    void OnLocalPortraitLoaded(const std::string& path);
    void OnLocalPortraitFailed(const std::string& message);

    // ---- Portrait cache ----
    // The 32-bit hash of the lower-cased key: h = h x 31 + c over its UTF-16 code units, wrapping.
    static int32_t PortraitHash(const std::string& key);
    // The cache folder under the temporary cache path, made when missing.
    static std::string PortraitFolder();
    static std::string PortraitFilePath(const std::string& key);
    static std::u16string LowerKey(const std::string& id);

    void Update() { Tick(); }
    // The class-level state as at a first start (tests; a new run of the game).
    static void ResetClassState();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SocialManager>& c);

  protected:
    void OnFirstSignIn(bool success);
    void SendNextScore();
    void SendNextScoresRequest();
    void MergeLocalBestScores();

    std::deque<ScoreReport> m_ScoreQueue;
    DoneCallback m_PortraitCallback;
    std::deque<ScoresRequest> m_ScoresQueue;
    // The batch of portrait requests in flight (the game-network implementation installs each batch here).
    std::deque<PortraitRequest> m_PortraitBatch;
    LeaderboardTable m_LeaderboardCache;
    bool m_SendingScore = false;
    bool m_LoadingScores = false;
    bool m_SigningIn = false;
    GameEvent<bool>::Token m_FirstSignInToken = 0;
};

void DeclareSocialManagerScriptClasses(scripthost::ModuleBuilder& m);
