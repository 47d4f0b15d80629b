/*
 * Gives the script side plain C functions over the gamecenter namespace, and a table that finds
 * them by name. The functions only convert at the border: a null string becomes an absent value or
 * an empty string, a string result becomes a malloc copy, and numbers and flags pass through
 * unchanged. Void entries hand nothing back themselves; what they ask for arrives as messages that
 * the plugin posts. The challenge requests are the exception, since they are only logged and
 * dropped.
 */
#include "Platform/GameNetwork/GameCenterEntryPoints.h"

#include "Platform/GameNetwork/GameCenterPlugin.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace
{
// Keeps null and empty apart at this point: null gives no value, "" gives an empty string. Code
// that picks a leaderboard to show or load treats both as a wish for the default board.
std::optional<std::string> EntryText(const char* text)
{
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

// Copies with the terminator, so "Ann" takes 4 bytes. The result is null both when there is no
// text and when malloc fails, and the caller must release it with free, not delete.
char* EntryCopy(const std::optional<std::string>& text)
{
    if (!text)
        return nullptr;
    char* copy = static_cast<char*>(std::malloc(text->size() + 1));
    if (copy != nullptr)
        std::memcpy(copy, text->c_str(), text->size() + 1);
    return copy;
}
} // namespace

// C linkage keeps the names unmangled, so they can be looked up exactly as written here; it also
// rules out overloads, hence the long name for each variant.
extern "C"
{
    void _gameCenterAuthenticateLocalPlayer()
    {
        gamecenter::AuthenticateLocalPlayer();
    }
    bool _gameCenterIsPlayerAuthenticated()
    {
        return gamecenter::IsPlayerAuthenticated();
    }
    char* _gameCenterPlayerAlias()
    {
        return EntryCopy(gamecenter::PlayerAlias());
    }
    char* _gameCenterPlayerIdentifier()
    {
        return EntryCopy(gamecenter::PlayerIdentifier());
    }
    bool _gameCenterIsUnderage()
    {
        return gamecenter::IsUnderage();
    }
    void _gameCenterRetrieveFriends(bool loadProfileImages, bool loadLargeProfileImages)
    {
        gamecenter::RetrieveFriends(loadProfileImages, loadLargeProfileImages);
    }
    void _gameCenterLoadPlayerData(const char* playerIds, bool loadProfileImages, bool loadLargeProfileImages)
    {
        // LoadPlayerData takes a std::string, which must not be built from null. Null therefore
        // goes on as "", which is split into an empty list of players.
        gamecenter::LoadPlayerData(playerIds != nullptr ? playerIds : "", loadProfileImages, loadLargeProfileImages);
    }
    void _gameCenterLoadProfilePhotoForLocalPlayer()
    {
        gamecenter::LoadProfilePhotoForLocalPlayer();
    }
    void _gameCenterShowGameCenterViewController(int32_t viewState, int32_t timeScope, const char* leaderboardId)
    {
        gamecenter::ShowGameCenterViewController(viewState, timeScope, EntryText(leaderboardId));
    }
    void _gameCenterLoadLeaderboardLeaderboardTitles()
    {
        gamecenter::LoadLeaderboardTitles();
    }
    void _gameCenterReportScore(int64_t score, uint64_t context, const char* leaderboardId)
    {
        // A null leaderboard is not replaced by the default board here: the score is reported with
        // no category set.
        gamecenter::ReportScore(score, context, EntryText(leaderboardId));
    }
    void _gameCenterShowLeaderboardWithTimeScope(int32_t timeScope)
    {
        // No leaderboard is named, so the plugin opens the first one the network lists.
        gamecenter::ShowLeaderboard(timeScope, std::nullopt);
    }
    void _gameCenterShowLeaderboardWithTimeScopeAndLeaderboardId(int32_t timeScope, const char* leaderboardId)
    {
        gamecenter::ShowLeaderboard(timeScope, EntryText(leaderboardId));
    }
    void _gameCenterRetrieveScores(bool friendsOnly, int32_t timeScope, int32_t rangeStart, int32_t rangeLength)
    {
        gamecenter::RetrieveScores(friendsOnly, timeScope, rangeStart, rangeLength, std::nullopt);
    }
    void _gameCenterRetrieveScoresForLeaderboard(bool friendsOnly, int32_t timeScope, int32_t rangeStart,
                                                 int32_t rangeLength, const char* leaderboardId)
    {
        gamecenter::RetrieveScores(friendsOnly, timeScope, rangeStart, rangeLength, EntryText(leaderboardId));
    }
    void _gameCenterRetrieveScoresForPlayerId(const char* playerId)
    {
        // A single identifier takes the same path as a joined list, so a comma inside it would
        // split it: "a,b" asks for two players.
        gamecenter::RetrieveScoresForPlayerIds(playerId != nullptr ? playerId : "", std::nullopt);
    }
    void _gameCenterRetrieveScoresForPlayerIdAndLeaderboard(const char* playerId, const char* leaderboardId)
    {
        gamecenter::RetrieveScoresForPlayerIds(playerId != nullptr ? playerId : "", EntryText(leaderboardId));
    }
    void _gameCenterRetrieveScoresForPlayerIds(const char* playerIds, const char* leaderboardId)
    {
        gamecenter::RetrieveScoresForPlayerIds(playerIds != nullptr ? playerIds : "", EntryText(leaderboardId));
    }
    void _gameCenterReportAchievement(const char* identifier, float percentComplete)
    {
        // Null becomes an empty identifier and is still reported.
        gamecenter::ReportAchievement(identifier != nullptr ? identifier : "", percentComplete);
    }
    void _gameCenterGetAchievements()
    {
        gamecenter::GetAchievements();
    }
    void _gameCenterResetAchievements()
    {
        gamecenter::ResetAchievements();
    }
    void _gameCenterShowAchievements()
    {
        gamecenter::ShowAchievements();
    }
    void _gameCenterRetrieveAchievementMetadata()
    {
        gamecenter::RetrieveAchievementMetadata();
    }
    void _gameCenterShowCompletionBannerForAchievements()
    {
        gamecenter::ShowCompletionBannerForAchievements();
    }
    void _gameCenterConfigureChallengeBanners(bool showLocallyCompleted, bool showLocallyReceived,
                                              bool showRemotelyCompleted)
    {
        gamecenter::ConfigureChallengeBanners(showLocallyCompleted, showLocallyReceived, showRemotelyCompleted);
    }
    // This and the three challenge requests below pass only their own name on for the log; no
    // message is posted to the game.
    void _gameCenterLoadReceivedChallenges()
    {
        gamecenter::DropChallengeRequest("loadReceivedChallenges");
    }
    // The parameters are unnamed because they are not read, but their types must stay in step with
    // the header's declaration.
    void _gameCenterIssueScoreChallenge(int64_t, int64_t, const char*, const char*, const char*)
    {
        gamecenter::DropChallengeRequest("issueScoreChallenge");
    }
    void _gameCenterSelectChallengeablePlayerIDsForAchievement(const char*, const char*)
    {
        gamecenter::DropChallengeRequest("selectChallengeablePlayerIDsForAchievement");
    }
    void _gameCenterIssueAchievementChallenge(const char*, const char*, const char*)
    {
        gamecenter::DropChallengeRequest("issueAchievementChallenge");
    }
}

namespace gamecenter
{
// Builds one table row from a function's name as text and its address. The cast gives all rows one
// pointer type, so a caller has to cast back to the real signature before calling.
#define GAME_CENTER_ENTRY(name)                                                                                        \
    {                                                                                                                  \
#name, reinterpret_cast < void (*)()>(&name)                                                                   \
    }
const EntryPoint* GetEntryPoints(int32_t* outCount)
{
    // Built once and never freed, so the returned pointer stays valid. A new entry point must be
    // added here as well, or it cannot be found by name.
    static const EntryPoint kEntries[] = {
        GAME_CENTER_ENTRY(_gameCenterAuthenticateLocalPlayer),
        GAME_CENTER_ENTRY(_gameCenterIsPlayerAuthenticated),
        GAME_CENTER_ENTRY(_gameCenterPlayerAlias),
        GAME_CENTER_ENTRY(_gameCenterPlayerIdentifier),
        GAME_CENTER_ENTRY(_gameCenterIsUnderage),
        GAME_CENTER_ENTRY(_gameCenterRetrieveFriends),
        GAME_CENTER_ENTRY(_gameCenterLoadPlayerData),
        GAME_CENTER_ENTRY(_gameCenterLoadProfilePhotoForLocalPlayer),
        GAME_CENTER_ENTRY(_gameCenterShowGameCenterViewController),
        GAME_CENTER_ENTRY(_gameCenterLoadLeaderboardLeaderboardTitles),
        GAME_CENTER_ENTRY(_gameCenterReportScore),
        GAME_CENTER_ENTRY(_gameCenterShowLeaderboardWithTimeScope),
        GAME_CENTER_ENTRY(_gameCenterShowLeaderboardWithTimeScopeAndLeaderboardId),
        GAME_CENTER_ENTRY(_gameCenterRetrieveScores),
        GAME_CENTER_ENTRY(_gameCenterRetrieveScoresForLeaderboard),
        GAME_CENTER_ENTRY(_gameCenterRetrieveScoresForPlayerId),
        GAME_CENTER_ENTRY(_gameCenterRetrieveScoresForPlayerIdAndLeaderboard),
        GAME_CENTER_ENTRY(_gameCenterRetrieveScoresForPlayerIds),
        GAME_CENTER_ENTRY(_gameCenterReportAchievement),
        GAME_CENTER_ENTRY(_gameCenterGetAchievements),
        GAME_CENTER_ENTRY(_gameCenterResetAchievements),
        GAME_CENTER_ENTRY(_gameCenterShowAchievements),
        GAME_CENTER_ENTRY(_gameCenterRetrieveAchievementMetadata),
        GAME_CENTER_ENTRY(_gameCenterShowCompletionBannerForAchievements),
        GAME_CENTER_ENTRY(_gameCenterConfigureChallengeBanners),
        GAME_CENTER_ENTRY(_gameCenterLoadReceivedChallenges),
        GAME_CENTER_ENTRY(_gameCenterIssueScoreChallenge),
        GAME_CENTER_ENTRY(_gameCenterSelectChallengeablePlayerIDsForAchievement),
        GAME_CENTER_ENTRY(_gameCenterIssueAchievementChallenge),
    };
    // The count comes from the array itself, 29 at present, and follows when rows are added. A
    // caller that passes null gets only the table.
    if (outCount != nullptr)
        *outCount = static_cast<int32_t>(sizeof kEntries / sizeof kEntries[0]);
    return kEntries;
}
#undef GAME_CENTER_ENTRY
} // namespace gamecenter
