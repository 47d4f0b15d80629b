/*
 * Forwards each operation to one native entry looked up by name, with a platform check in front so
 * that nothing native is called off the device. Arguments are turned into plain C values just
 * before the call: texts become borrowed pointers, enums their integers and lists one joined
 * string, while string results are copied and their buffers freed. The call sites are the only
 * data kept here, so an operation leaves nothing behind for the next one. Shorter overloads either
 * fill in defaults and go through the longer one, or use a native entry of their own.
 */
#include "Game/Plugins/GameNetwork/GameCenterBinding.h"

#include "Game/Plugins/PluginPlatform.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"

#include <cstdlib>

namespace
{
using scripthost::InternalCallSite;

// The native entries, bound by name on first use.
const InternalCallSite<void()> s_Authenticate("_gameCenterAuthenticateLocalPlayer");
// The entry name is only a string, so the compiler cannot check the signature in the template
// argument against it. A change to the parameter types or their order has to be made on both
// sides.
const InternalCallSite<bool()> s_IsAuthenticated("_gameCenterIsPlayerAuthenticated");
// This entry and the next hand over a buffer that the caller must free, so their results go
// through TakeNativeCopy.
const InternalCallSite<char*()> s_Alias("_gameCenterPlayerAlias");
const InternalCallSite<char*()> s_Identifier("_gameCenterPlayerIdentifier");
const InternalCallSite<bool()> s_IsUnderage("_gameCenterIsUnderage");
const InternalCallSite<void(bool, bool)> s_RetrieveFriends("_gameCenterRetrieveFriends");
const InternalCallSite<void(const char*, bool, bool)> s_LoadPlayerData("_gameCenterLoadPlayerData");
const InternalCallSite<void()> s_LoadLocalPhoto("_gameCenterLoadProfilePhotoForLocalPlayer");
const InternalCallSite<void(int32_t, int32_t, const char*)> s_ShowView("_gameCenterShowGameCenterViewController");
const InternalCallSite<void()> s_LoadTitles("_gameCenterLoadLeaderboardLeaderboardTitles");
// The context is unsigned here but signed in the score challenge entry further down.
const InternalCallSite<void(int64_t, uint64_t, const char*)> s_ReportScore("_gameCenterReportScore");
const InternalCallSite<void(int32_t)> s_ShowLeaderboard("_gameCenterShowLeaderboardWithTimeScope");
const InternalCallSite<void(int32_t, const char*)>
    s_ShowLeaderboardWithId("_gameCenterShowLeaderboardWithTimeScopeAndLeaderboardId");
// The default leaderboard has its own entry; it is not the entry below called with a null id.
const InternalCallSite<void(bool, int32_t, int32_t, int32_t)> s_RetrieveScores("_gameCenterRetrieveScores");
const InternalCallSite<void(bool, int32_t, int32_t, int32_t, const char*)>
    s_RetrieveScoresFor("_gameCenterRetrieveScoresForLeaderboard");
const InternalCallSite<void(const char*)> s_ScoresForPlayer("_gameCenterRetrieveScoresForPlayerId");
const InternalCallSite<void(const char*, const char*)>
    s_ScoresForPlayerOn("_gameCenterRetrieveScoresForPlayerIdAndLeaderboard");
const InternalCallSite<void(const char*, const char*)> s_ScoresForPlayers("_gameCenterRetrieveScoresForPlayerIds");
const InternalCallSite<void(const char*, float)> s_ReportAchievement("_gameCenterReportAchievement");
const InternalCallSite<void()> s_GetAchievements("_gameCenterGetAchievements");
const InternalCallSite<void()> s_ResetAchievements("_gameCenterResetAchievements");
const InternalCallSite<void()> s_ShowAchievements("_gameCenterShowAchievements");
const InternalCallSite<void()> s_Metadata("_gameCenterRetrieveAchievementMetadata");
const InternalCallSite<void()> s_CompletionBanner("_gameCenterShowCompletionBannerForAchievements");
const InternalCallSite<void(bool, bool, bool)> s_ChallengeBanners("_gameCenterConfigureChallengeBanners");
const InternalCallSite<void()> s_LoadChallenges("_gameCenterLoadReceivedChallenges");
const InternalCallSite<void(int64_t, int64_t, const char*, const char*, const char*)>
    s_ScoreChallenge("_gameCenterIssueScoreChallenge");
const InternalCallSite<void(const char*, const char*)>
    s_SelectChallengeable("_gameCenterSelectChallengeablePlayerIDsForAchievement");
const InternalCallSite<void(const char*, const char*, const char*)>
    s_AchievementChallenge("_gameCenterIssueAchievementChallenge");

// Borrows the text's own buffer, so the pointer is good only while the text lives and is
// unchanged. Null and "" stay distinct: a null text gives a null pointer, an empty one a pointer
// to a terminating zero.
const char* NativeArgument(const GameCenterBinding::Text& text)
{
    return text ? text->c_str() : nullptr;
}

// A native string result: copied, then freed; null stays null.
GameCenterBinding::Text TakeNativeCopy(char* text)
{
    // Building a std::string from a null pointer is undefined, so null has to leave before the
    // copy.
    if (text == nullptr)
        return std::nullopt;
    std::string value(text);
    // Pairs with malloc: the native side has to allocate the text with the malloc family, not with
    // new[].
    std::free(text);
    return value;
}

// The joined list, or the argument-null error for a missing one.
std::string JoinedOrRaise(const GameCenterBinding::Identifiers& playerIds)
{
    // Only a missing list is refused. An empty one passes and becomes "". Callers come here inside
    // their platform check, so off the device even a null list goes by without an error.
    if (!playerIds)
        scripthost::RaiseCore("System", "ArgumentNullException", "Value cannot be null.\nParameter name: playerIds");
    return GameCenterBinding::JoinIdentifiers(*playerIds);
}

// The enum's number is what crosses to the native side, so kAllTime goes over as 2; renumbering
// the enum would change the request.
int32_t ScopeValue(GameCenterTimeScope scope)
{
    return static_cast<int32_t>(scope);
}
} // namespace

// The separator goes before each item but the first, so there is none at either end: {"a", "b",
// "c"} gives "a,b,c", {"a"} gives "a" and an empty list gives "".
std::string GameCenterBinding::JoinIdentifiers(const std::vector<std::string>& playerIds)
{
    std::string joined;
    for (size_t i = 0; i < playerIds.size(); ++i)
        joined += (i == 0 ? "" : ",") + playerIds[i];
    return joined;
}

void GameCenterBinding::authenticateLocalPlayer()
{
    if (plugins::OnDevicePlatform())
        s_Authenticate();
}

bool GameCenterBinding::isPlayerAuthenticated()
{
    // The && stops at a false platform check, so the native entry is not even looked up off the
    // device.
    return plugins::OnDevicePlatform() && s_IsAuthenticated();
}

GameCenterBinding::Text GameCenterBinding::playerAlias()
{
    // The fallback is a present but empty text, not std::nullopt, so a caller can tell "not on the
    // device" ("") from "the native side has no alias" (null).
    return plugins::OnDevicePlatform() ? TakeNativeCopy(s_Alias()) : Text(std::string());
}

GameCenterBinding::Text GameCenterBinding::playerIdentifier()
{
    return plugins::OnDevicePlatform() ? TakeNativeCopy(s_Identifier()) : Text(std::string());
}

bool GameCenterBinding::isUnderage()
{
    return plugins::OnDevicePlatform() && s_IsUnderage();
}

void GameCenterBinding::retrieveFriends(bool loadProfileImages, bool loadLargeProfileImages)
{
    if (plugins::OnDevicePlatform())
        s_RetrieveFriends(loadProfileImages, loadLargeProfileImages);
}

void GameCenterBinding::loadPlayerData(const Identifiers& playerIds, bool loadProfileImages,
                                       bool loadLargeProfileImages)
{
    // The joined string is a temporary that lives until the end of this statement. That covers the
    // native call, but the pointer dangles afterwards, so the native side must copy the text if it
    // needs it later.
    if (plugins::OnDevicePlatform())
        s_LoadPlayerData(JoinedOrRaise(playerIds).c_str(), loadProfileImages, loadLargeProfileImages);
}

void GameCenterBinding::loadProfilePhotoForLocalPlayer()
{
    if (plugins::OnDevicePlatform())
        s_LoadLocalPhoto();
}

void GameCenterBinding::showGameCenterViewController(GameCenterViewState viewState)
{
    // Shows the all-time scope with no leaderboard chosen: kLeaderboards reaches the native entry
    // as (0, 2, null). The platform check is in the longer overload.
    showGameCenterViewController(viewState, GameCenterTimeScope::kAllTime, std::nullopt);
}

void GameCenterBinding::showGameCenterViewController(GameCenterViewState viewState, GameCenterTimeScope timeScope,
                                                     const Text& leaderboardId)
{
    if (plugins::OnDevicePlatform())
        s_ShowView(static_cast<int32_t>(viewState), ScopeValue(timeScope), NativeArgument(leaderboardId));
}

void GameCenterBinding::showLeaderboardWithTimeScope(GameCenterTimeScope timeScope)
{
    if (plugins::OnDevicePlatform())
        s_ShowLeaderboard(ScopeValue(timeScope));
}

void GameCenterBinding::showLeaderboardWithTimeScope(GameCenterTimeScope timeScope, const Text& leaderboardId)
{
    // A null id still goes to this entry, as a null pointer; it does not fall back to the overload
    // without an id.
    if (plugins::OnDevicePlatform())
        s_ShowLeaderboardWithId(ScopeValue(timeScope), NativeArgument(leaderboardId));
}

void GameCenterBinding::showAchievements()
{
    if (plugins::OnDevicePlatform())
        s_ShowAchievements();
}

void GameCenterBinding::showCompletionBannerForAchievements()
{
    if (plugins::OnDevicePlatform())
        s_CompletionBanner();
}

void GameCenterBinding::loadLeaderboardTitles()
{
    if (plugins::OnDevicePlatform())
        s_LoadTitles();
}

void GameCenterBinding::reportScore(int64_t score, const Text& leaderboardId)
{
    // The platform check sits in the longer overload, so none is needed here.
    reportScore(score, 0, leaderboardId);
}

void GameCenterBinding::reportScore(int64_t score, uint64_t context, const Text& leaderboardId)
{
    if (plugins::OnDevicePlatform())
        s_ReportScore(score, context, NativeArgument(leaderboardId));
}

void GameCenterBinding::retrieveScores(bool friendsOnly, GameCenterTimeScope timeScope, int32_t rangeStart,
                                       int32_t rangeLength)
{
    // The range is a start and a length, not a start and an end: 1 and 25 ask for ranks 1 to 25,
    // 26 and 25 for ranks 26 to 50. Neither number is checked here.
    if (plugins::OnDevicePlatform())
        s_RetrieveScores(friendsOnly, ScopeValue(timeScope), rangeStart, rangeLength);
}

void GameCenterBinding::retrieveScores(bool friendsOnly, GameCenterTimeScope timeScope, int32_t rangeStart,
                                       int32_t rangeLength, const Text& leaderboardId)
{
    if (plugins::OnDevicePlatform())
        s_RetrieveScoresFor(friendsOnly, ScopeValue(timeScope), rangeStart, rangeLength, NativeArgument(leaderboardId));
}

void GameCenterBinding::retrieveScoresForPlayerId(const Text& playerId)
{
    if (plugins::OnDevicePlatform())
        s_ScoresForPlayer(NativeArgument(playerId));
}

void GameCenterBinding::retrieveScoresForPlayerId(const Text& playerId, const Text& leaderboardId)
{
    if (plugins::OnDevicePlatform())
        s_ScoresForPlayerOn(NativeArgument(playerId), NativeArgument(leaderboardId));
}

void GameCenterBinding::retrieveScoresForPlayerIds(const Identifiers& playerIds, const Text& leaderboardId)
{
    // A null list raises while the arguments are being built, so the native call is not made at
    // all.
    if (plugins::OnDevicePlatform())
        s_ScoresForPlayers(JoinedOrRaise(playerIds).c_str(), NativeArgument(leaderboardId));
}

void GameCenterBinding::reportAchievement(const Text& identifier, float percentComplete)
{
    // The percentage is passed on as given, without clamping or rounding.
    if (plugins::OnDevicePlatform())
        s_ReportAchievement(NativeArgument(identifier), percentComplete);
}

void GameCenterBinding::getAchievements()
{
    if (plugins::OnDevicePlatform())
        s_GetAchievements();
}

void GameCenterBinding::resetAchievements()
{
    if (plugins::OnDevicePlatform())
        s_ResetAchievements();
}

void GameCenterBinding::retrieveAchievementMetadata()
{
    if (plugins::OnDevicePlatform())
        s_Metadata();
}

void GameCenterBinding::configureChallengeBanners(bool showLocallyCompleted, bool showLocallyReceived,
                                                  bool showRemotelyCompleted)
{
    // Three flags of the same type cross by position, so swapping two of them would still compile.
    if (plugins::OnDevicePlatform())
        s_ChallengeBanners(showLocallyCompleted, showLocallyReceived, showRemotelyCompleted);
}

void GameCenterBinding::loadReceivedChallenges()
{
    if (plugins::OnDevicePlatform())
        s_LoadChallenges();
}

void GameCenterBinding::issueScoreChallenge(int64_t score, int64_t context, const Text& leaderboardId,
                                            const Identifiers& playerIds, const Text& message)
{
    // All arguments are evaluated before the call, so a null player list raises before any part of
    // the challenge is sent. The id, the joined players and the message are all const char*, so
    // their order has to follow the entry's by hand.
    if (plugins::OnDevicePlatform())
        s_ScoreChallenge(score, context, NativeArgument(leaderboardId), JoinedOrRaise(playerIds).c_str(),
                         NativeArgument(message));
}

void GameCenterBinding::selectChallengeablePlayerIDsForAchievement(const Text& achievementId,
                                                                   const Identifiers& playerIds)
{
    // The achievement comes first and the players second, the reverse of
    // retrieveScoresForPlayerIds, where the list leads.
    if (plugins::OnDevicePlatform())
        s_SelectChallengeable(NativeArgument(achievementId), JoinedOrRaise(playerIds).c_str());
}

void GameCenterBinding::issueAchievementChallenge(const Text& achievementId, const Identifiers& playerIds,
                                                  const Text& message)
{
    // A null message is allowed and crosses as a null pointer; of the three arguments only the
    // player list is refused when null.
    if (plugins::OnDevicePlatform())
        s_AchievementChallenge(NativeArgument(achievementId), JoinedOrRaise(playerIds).c_str(),
                               NativeArgument(message));
}
