#pragma once
// The game network plugin's C entry points, as the script side declares them: 32-bit integers and floats,
// 64-bit integers, one-byte booleans and UTF-8 strings (null allowed). A string result is a new copy made
// with malloc that the caller frees (null when there is none). Lists of player identifiers arrive joined
// with ','. Each forwards to the plugin's native side (GameCenterPlugin.h).

#include <cstdint>

extern "C"
{
    void _gameCenterAuthenticateLocalPlayer();
    bool _gameCenterIsPlayerAuthenticated();
    char* _gameCenterPlayerAlias();
    char* _gameCenterPlayerIdentifier();
    bool _gameCenterIsUnderage();
    void _gameCenterRetrieveFriends(bool loadProfileImages, bool loadLargeProfileImages);
    void _gameCenterLoadPlayerData(const char* playerIds, bool loadProfileImages, bool loadLargeProfileImages);
    void _gameCenterLoadProfilePhotoForLocalPlayer();
    void _gameCenterShowGameCenterViewController(int32_t viewState, int32_t timeScope, const char* leaderboardId);
    void _gameCenterLoadLeaderboardLeaderboardTitles();
    void _gameCenterReportScore(int64_t score, uint64_t context, const char* leaderboardId);
    void _gameCenterShowLeaderboardWithTimeScope(int32_t timeScope);
    void _gameCenterShowLeaderboardWithTimeScopeAndLeaderboardId(int32_t timeScope, const char* leaderboardId);
    void _gameCenterRetrieveScores(bool friendsOnly, int32_t timeScope, int32_t rangeStart, int32_t rangeLength);
    void _gameCenterRetrieveScoresForLeaderboard(bool friendsOnly, int32_t timeScope, int32_t rangeStart,
                                                 int32_t rangeLength, const char* leaderboardId);
    void _gameCenterRetrieveScoresForPlayerId(const char* playerId);
    void _gameCenterRetrieveScoresForPlayerIdAndLeaderboard(const char* playerId, const char* leaderboardId);
    void _gameCenterRetrieveScoresForPlayerIds(const char* playerIds, const char* leaderboardId);
    void _gameCenterReportAchievement(const char* identifier, float percentComplete);
    void _gameCenterGetAchievements();
    void _gameCenterResetAchievements();
    void _gameCenterShowAchievements();
    void _gameCenterRetrieveAchievementMetadata();
    void _gameCenterShowCompletionBannerForAchievements();
    void _gameCenterConfigureChallengeBanners(bool showLocallyCompleted, bool showLocallyReceived,
                                              bool showRemotelyCompleted);
    void _gameCenterLoadReceivedChallenges();
    void _gameCenterIssueScoreChallenge(int64_t score, int64_t context, const char* leaderboardId,
                                        const char* playerIds, const char* message);
    void _gameCenterSelectChallengeablePlayerIDsForAchievement(const char* achievementId, const char* playerIds);
    void _gameCenterIssueAchievementChallenge(const char* achievementId, const char* playerIds, const char* message);
}

namespace gamecenter
{
struct EntryPoint
{
    const char* name;
    void (*function)();
};
// The 29 entries by name, in the plugin's declaration order.
const EntryPoint* GetEntryPoints(int32_t* outCount);
} // namespace gamecenter
