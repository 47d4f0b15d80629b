#pragma once
// GameCenterBinding: the script side's entry to the game network plugin (sign-in and the local player,
// player data and photos, the platform's leaderboard, achievement and challenge screens, scores,
// achievements, challenges). A static class without state: each operation forwards its arguments to one
// native entry and returns at once; the answers come later as messages to GameCenterManager.
//
// Only on the device (running platform 8) does a call reach the native side; elsewhere every operation does
// nothing and the four queries answer false, "" (alias and identifier) or false. On the device the alias and
// the identifier are null while the native side has none (before sign-in). Lists of player identifiers
// cross as one text joined with ','; a null list is refused with System.ArgumentNullException before the
// native side is reached.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// GameKit's values, passed unchanged.
enum class GameCenterViewState : int32_t
{
    kDefault = -1,
    kLeaderboards = 0,
    kAchievements = 1,
    kChallenges = 2,
};

enum class GameCenterTimeScope : int32_t
{
    kToday = 0,
    kWeek = 1,
    kAllTime = 2,
};

class GameCenterBinding
{
  public:
    using Text = std::optional<std::string>;
    // A list argument; null (std::nullopt) is refused on the device.
    using Identifiers = std::optional<std::vector<std::string>>;

    // ---- Player and authentication ---------------------------------------------------------------------------
    static void authenticateLocalPlayer();
    static bool isPlayerAuthenticated();
    static Text playerAlias();
    static Text playerIdentifier();
    static bool isUnderage();
    static void retrieveFriends(bool loadProfileImages, bool loadLargeProfileImages);
    static void loadPlayerData(const Identifiers& playerIds, bool loadProfileImages, bool loadLargeProfileImages);
    static void loadProfilePhotoForLocalPlayer();

    // ---- Platform screens (the native side pauses the engine while one is shown) ----------------------------
    static void showGameCenterViewController(GameCenterViewState viewState);
    static void showGameCenterViewController(GameCenterViewState viewState, GameCenterTimeScope timeScope,
                                             const Text& leaderboardId);
    static void showLeaderboardWithTimeScope(GameCenterTimeScope timeScope);
    static void showLeaderboardWithTimeScope(GameCenterTimeScope timeScope, const Text& leaderboardId);
    static void showAchievements();
    static void showCompletionBannerForAchievements();

    // ---- Leaderboards and scores --------------------------------------------------------------------------------
    static void loadLeaderboardTitles();
    // Context 0.
    static void reportScore(int64_t score, const Text& leaderboardId);
    static void reportScore(int64_t score, uint64_t context, const Text& leaderboardId);
    // The default leaderboard; rangeStart counts ranks from 1.
    static void retrieveScores(bool friendsOnly, GameCenterTimeScope timeScope, int32_t rangeStart,
                               int32_t rangeLength);
    static void retrieveScores(bool friendsOnly, GameCenterTimeScope timeScope, int32_t rangeStart, int32_t rangeLength,
                               const Text& leaderboardId);
    static void retrieveScoresForPlayerId(const Text& playerId);
    static void retrieveScoresForPlayerId(const Text& playerId, const Text& leaderboardId);
    static void retrieveScoresForPlayerIds(const Identifiers& playerIds, const Text& leaderboardId);

    // ---- Achievements -------------------------------------------------------------------------------------------
    static void reportAchievement(const Text& identifier, float percentComplete);
    static void getAchievements();
    static void resetAchievements();
    static void retrieveAchievementMetadata();

    // ---- Challenges ---------------------------------------------------------------------------------------------
    static void configureChallengeBanners(bool showLocallyCompleted, bool showLocallyReceived,
                                          bool showRemotelyCompleted);
    static void loadReceivedChallenges();
    static void issueScoreChallenge(int64_t score, int64_t context, const Text& leaderboardId,
                                    const Identifiers& playerIds, const Text& message);
    static void selectChallengeablePlayerIDsForAchievement(const Text& achievementId, const Identifiers& playerIds);
    static void issueAchievementChallenge(const Text& achievementId, const Identifiers& playerIds, const Text& message);

    // Always true, wherever the game runs.
    static bool isAvailable() { return true; }

    // The identifiers as the native side takes them: joined with ',', no escaping.
    static std::string JoinIdentifiers(const std::vector<std::string>& playerIds);
};
