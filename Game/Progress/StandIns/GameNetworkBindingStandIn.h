#pragma once
// GameNetworkBindingStandIn: the game-network plugin's binding (GameCenterBinding), the ten events of its
// manager (GameCenterManager) that the social manager hears, and its two records (GameCenterPlayer,
// GameCenterScore), until the plugin bridge lands. An in-process fake: every binding call is recorded in
// Calls() as one line; the native side's answers are raised by whoever plays it (a test) through the
// Answer... calls, at the frame it chooses, so answers, failures and delays are all scripted. An unanswered
// request simply stays unanswered, as with a platform that is not reachable. Main thread only.
//
// As on the device: the alias and the identifier may be null (nothing signed in on the native side);
// SetOffDevice(true) gives the off-device answers instead (false, "" and "", and no call reaches the
// native side).

#include "Game/World/Terrain/GameEvent.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class GameNetworkBindingStandIn
{
  public:
    // The plugin's player record. The photo path is where the native side stores the player's downloaded
    // picture: the persistent data folder joined with the identifier without ':' plus ".png".
    struct GameCenterPlayer
    {
        std::optional<std::string> playerId;
        std::optional<std::string> alias;
        std::string profilePhotoFilePath() const;
    };
    // The plugin's score record.
    struct GameCenterScore
    {
        std::optional<std::string> playerId;
        std::optional<std::string> alias;
        int64_t value = 0;
    };

    // GameKit's all-time scope.
    static constexpr int32_t kTimeScopeAllTime = 2;

    // ---- The binding (lower-camel wrappers of the native entries) ----
    static void authenticateLocalPlayer();
    static bool isPlayerAuthenticated();
    static std::optional<std::string> playerAlias();
    static std::optional<std::string> playerIdentifier();
    // The binding joins the ids with ',' for the native side.
    static void loadPlayerData(const std::vector<std::string>& playerIds, bool loadProfileImages,
                               bool loadLargeProfileImages);
    static void loadProfilePhotoForLocalPlayer();
    static void showLeaderboardWithTimeScope(int32_t timeScope, const std::string& leaderboardId);
    // Context 0.
    static void reportScore(int64_t score, const std::string& leaderboardId);
    static void retrieveScores(bool friendsOnly, int32_t timeScope, int32_t rangeStart, int32_t rangeLength,
                               const std::string& leaderboardId);
    static void reportAchievement(const std::string& identifier, float percentComplete);
    static void showAchievements();

    // ---- The manager's events, in its order ----
    static inline GameEvent<> playerDidAuthenticateEvent;
    static inline GameEvent<const std::string&> playerAuthenticationFailedEvent;
    // Both carry the leaderboard id of the score.
    static inline GameEvent<const std::string&> reportScoreDidFinishEvent;
    static inline GameEvent<const std::string&> reportScoreDidFailEvent;
    static inline GameEvent<const std::vector<GameCenterScore>&> retrieveScoresDidLoadEvent;
    static inline GameEvent<const std::string&> retrieveScoresDidFailEvent;
    static inline GameEvent<const std::vector<GameCenterPlayer>&> loadPlayerDataDidLoadEvent;
    static inline GameEvent<const std::string&> loadPlayerDataDidFailEvent;
    static inline GameEvent<const std::string&> loadProfilePhotoDidLoadEvent;
    static inline GameEvent<const std::string&> loadProfilePhotoDidFailEvent;

    // ---- Scripted by the caller (the native side) ----
    static void SetOffDevice(bool offDevice);
    static void SetAuthenticated(bool authenticated);
    static void SetPlayer(std::optional<std::string> identifier, std::optional<std::string> alias);
    static std::vector<std::string>& Calls();
    // Each raises its event when it has handlers, as the manager does.
    static void AnswerAuthenticated(bool success, const std::string& message = "");
    static void AnswerScoreReported(bool success, const std::string& leaderboardId);
    static void AnswerScoresLoaded(const std::vector<GameCenterScore>& scores);
    static void AnswerScoresFailed(const std::string& message);
    static void AnswerPlayerData(const std::vector<GameCenterPlayer>& players);
    static void AnswerPlayerDataFailed(const std::string& message);
    static void AnswerProfilePhoto(bool success, const std::string& pathOrMessage);
    static void Reset();
};
