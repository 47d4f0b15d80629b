#pragma once
// The four social managers; the scene or prefab data places one, and callers only see SocialManager:
// - GameNetworkSocialManager: over the platform game-network plugin (the device's choice). Sign-in passes a
//   decline gate (after three failed or refused prompts the game stops prompting at start, until the player
//   asks), progress goes out as a percentage of the configured record's target, and portrait requests go out
//   in batches, one batch in flight.
// - EngineSocialManager: over the engine's own social API (ZorvaEngine.SocialFacade).
// - OfflineSocialManager: never available; every asynchronous request fails at once.
// - SimulatedSocialManager: answers with fixed data after delays, for running without a network.

#include "Game/Plugins/GameNetwork/GameCenterBinding.h"
#include "Game/Plugins/GameNetwork/GameCenterManager.h"
#include "Game/Progress/Social/SocialManager.h"

#include <cstdint>
#include <deque>

namespace ZorvaEngine::SocialPlatforms
{
class IScoreBoard;
}

class GameNetworkSocialManager : public SocialManager
{
    ZORVA_SCRIPT_CLASS(GameNetworkSocialManager, SocialManager, "", "GameNetworkSocialManager")
  public:
    using Binding = GameCenterBinding;
    using Manager = GameCenterManager;
    static constexpr int32_t kDeclineLimit = 3;
    // The leaderboard range asked for: from rank 1, five ranks.
    static constexpr int32_t kRangeStart = 1;
    static constexpr int32_t kRangeLength = 5;

    // Serialized.
    scripthost::ArrayOf<scripthost::ManagedString*>* leaderboardIds = nullptr;

    void Tick() override;
    void Start() override;
    void PlatformShowAchievements() override;
    void PlatformShowLeaderboard(const std::string& leaderboardId) override;
    void PlatformLoadLocalPortrait() override;
    void PlatformRequestPortrait(const std::string& playerId, PortraitCallback callback) override;
    void PlatformLoadScores(const std::string& leaderboardId, int32_t scope) override;
    void PlatformUnlockAchievement(const std::string& achievementId) override;
    void PlatformReportProgress(const std::string& achievementId, int32_t count) override;
    void PlatformReportScore(const std::string& leaderboardId, int64_t score) override;
    void PlatformSignOut() override {}
    void PlatformSignIn(bool userInitiated) override;
    std::optional<std::vector<std::string>> LeaderboardIds() override;
    std::optional<std::string> LocalPortraitKey() override { return PlayerId(); }
    std::optional<std::string> PlayerId() override { return Binding::playerIdentifier(); }
    std::optional<std::string> PlayerAlias() override { return Binding::playerAlias(); }
    bool IsSignedIn() override { return Binding::isPlayerAuthenticated(); }
    bool IsAvailable() override { return true; }

    bool IsPortraitBatchInFlight() const { return m_BatchInFlight; }
    size_t PendingPortraitCount() const { return m_PendingPortraits.size(); }
    // Whether a player photo path lies directly in the persistent data folder (one plain file name).
    static bool IsPhotoInDataFolder(const std::string& path);

    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<GameNetworkSocialManager>& c);

  private:
    void OnPlayerData(const std::vector<GameCenterPlayer>& players);
    void OnPlayerDataFailed();

    bool m_BatchInFlight = false;
    std::deque<PortraitRequest> m_PendingPortraits;
    std::vector<std::function<void()>> m_Unsubscribe;
};

class EngineSocialManager : public SocialManager
{
    ZORVA_SCRIPT_CLASS(EngineSocialManager, SocialManager, "", "EngineSocialManager")
  public:
    void PlatformShowAchievements() override;
    void PlatformShowLeaderboard(const std::string& leaderboardId) override;
    void PlatformLoadLocalPortrait() override {}
    void PlatformRequestPortrait(const std::string&, PortraitCallback) override {}
    void PlatformLoadScores(const std::string& leaderboardId, int32_t scope) override;
    void PlatformUnlockAchievement(const std::string& achievementId) override;
    void PlatformReportProgress(const std::string& achievementId, int32_t count) override;
    void PlatformReportScore(const std::string& leaderboardId, int64_t score) override;
    void PlatformSignOut() override {}
    void PlatformSignIn(bool userInitiated) override;
    std::optional<std::vector<std::string>> LeaderboardIds() override { return std::nullopt; }
    std::optional<std::string> LocalPortraitKey() override { return PlayerId(); }
    std::optional<std::string> PlayerId() override;
    std::optional<std::string> PlayerAlias() override;
    bool IsSignedIn() override;
    bool IsAvailable() override { return true; }

    // The leaderboard of the last load (null before the first).
    ZorvaEngine::SocialPlatforms::IScoreBoard* LoadingBoard() const { return m_Board; }

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<EngineSocialManager>& c);

  private:
    static void OnAuthenticated(scripthost::ManagedObject* target, bool success);
    static void OnScoreAnswered(scripthost::ManagedObject* target, bool success);
    static void OnProgressAnswered(scripthost::ManagedObject*, bool) {}
    static void OnBoardLoaded(scripthost::ManagedObject* target, bool success);

    // The leaderboard being loaded; each load replaces it.
    ZorvaEngine::SocialPlatforms::IScoreBoard* m_Board = nullptr;
};

class OfflineSocialManager : public SocialManager
{
    ZORVA_SCRIPT_CLASS(OfflineSocialManager, SocialManager, "", "OfflineSocialManager")
  public:
    void PlatformShowAchievements() override {}
    void PlatformShowLeaderboard(const std::string&) override {}
    void PlatformLoadLocalPortrait() override;
    void PlatformRequestPortrait(const std::string&, PortraitCallback) override {}
    void PlatformLoadScores(const std::string& leaderboardId, int32_t scope) override;
    void PlatformUnlockAchievement(const std::string&) override {}
    void PlatformReportProgress(const std::string&, int32_t) override {}
    void PlatformReportScore(const std::string& leaderboardId, int64_t score) override;
    void PlatformSignOut() override {}
    void PlatformSignIn(bool userInitiated) override;
    std::optional<std::vector<std::string>> LeaderboardIds() override { return std::nullopt; }
    std::optional<std::string> LocalPortraitKey() override { return std::string(); }
    std::optional<std::string> PlayerId() override { return std::string(); }
    std::optional<std::string> PlayerAlias() override { return std::string(); }
    bool IsSignedIn() override { return false; }
    bool IsAvailable() override { return false; }
};

class SimulatedSocialManager : public SocialManager
{
    ZORVA_SCRIPT_CLASS(SimulatedSocialManager, SocialManager, "", "SimulatedSocialManager")
  public:
    // Serialized: seconds.
    float signInDelay = 2.0f;
    float loadDelay = 1.0f;
    bool signedIn = false;

    void PlatformShowAchievements() override;
    void PlatformShowLeaderboard(const std::string& leaderboardId) override;
    void PlatformLoadLocalPortrait() override {}
    void PlatformRequestPortrait(const std::string&, PortraitCallback) override {}
    void PlatformLoadScores(const std::string& leaderboardId, int32_t scope) override;
    void PlatformUnlockAchievement(const std::string& achievementId) override;
    void PlatformReportProgress(const std::string& achievementId, int32_t count) override;
    void PlatformReportScore(const std::string& leaderboardId, int64_t score) override;
    void PlatformSignOut() override;
    void PlatformSignIn(bool userInitiated) override;
    std::optional<std::vector<std::string>> LeaderboardIds() override;
    std::optional<std::string> LocalPortraitKey() override { return PlayerId(); }
    std::optional<std::string> PlayerId() override;
    std::optional<std::string> PlayerAlias() override;
    bool IsSignedIn() override { return signedIn; }
    bool IsAvailable() override { return true; }

    // Invoked by name after the delays.
    void CompleteSignIn();
    void AnswerGlobalScores();
    static LeaderboardScores FriendScores(const std::string& leaderboardId);
    static LeaderboardScores GlobalScores();

    static void DeclareScriptMembers(scripthost::ClassBuilder<SimulatedSocialManager>& c);
};

void DeclareSocialManagerImplementationScriptClasses(scripthost::ModuleBuilder& m);
