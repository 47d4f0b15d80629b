#include "Game/Progress/StandIns/GameNetworkBindingStandIn.h"

#include "Game/World/Terrain/TerrainText.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/StandInDeclaration.h"

#include <cstdio>

namespace
{
// The stand-in in the wiring report, open until its subsystem replaces it.
const ZorvaEngine::StandInDeclaration kGameNetworkBindingStandInDeclaration("GameNetworkBindingStandIn",
                                                                            "Game/Progress");
} // namespace

namespace
{
struct BindingState
{
    bool offDevice = false;
    bool authenticated = false;
    std::optional<std::string> identifier;
    std::optional<std::string> alias;
    std::vector<std::string> calls;
};
BindingState& State()
{
    static BindingState state;
    return state;
}

// The calls that reach the native side are recorded; off the device none does.
bool Record(std::string line)
{
    if (State().offDevice)
        return false;
    State().calls.push_back(std::move(line));
    return true;
}

std::string Float(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
    return buffer;
}
} // namespace

std::string GameNetworkBindingStandIn::GameCenterPlayer::profilePhotoFilePath() const
{
    std::string name;
    for (const char ch : playerId.value_or(""))
        if (ch != ':')
            name += ch;
    return terraintext::Utf8(ZorvaEngine::Application::get_persistentDataPath()) + "/" + name + ".png";
}

void GameNetworkBindingStandIn::authenticateLocalPlayer()
{
    Record("authenticateLocalPlayer");
}

bool GameNetworkBindingStandIn::isPlayerAuthenticated()
{
    return !State().offDevice && State().authenticated;
}

std::optional<std::string> GameNetworkBindingStandIn::playerAlias()
{
    return State().offDevice ? std::optional<std::string>("") : State().alias;
}

std::optional<std::string> GameNetworkBindingStandIn::playerIdentifier()
{
    return State().offDevice ? std::optional<std::string>("") : State().identifier;
}

void GameNetworkBindingStandIn::loadPlayerData(const std::vector<std::string>& playerIds, bool loadProfileImages,
                                               bool loadLargeProfileImages)
{
    std::string joined;
    for (size_t i = 0; i < playerIds.size(); ++i)
        joined += (i == 0 ? "" : ",") + playerIds[i];
    Record("loadPlayerData " + joined + " " + (loadProfileImages ? "true" : "false") + " " +
           (loadLargeProfileImages ? "true" : "false"));
}

void GameNetworkBindingStandIn::loadProfilePhotoForLocalPlayer()
{
    Record("loadProfilePhotoForLocalPlayer");
}

void GameNetworkBindingStandIn::showLeaderboardWithTimeScope(int32_t timeScope, const std::string& leaderboardId)
{
    Record("showLeaderboardWithTimeScope " + std::to_string(timeScope) + " " + leaderboardId);
}

void GameNetworkBindingStandIn::reportScore(int64_t score, const std::string& leaderboardId)
{
    Record("reportScore " + std::to_string(score) + " 0 " + leaderboardId);
}

void GameNetworkBindingStandIn::retrieveScores(bool friendsOnly, int32_t timeScope, int32_t rangeStart,
                                               int32_t rangeLength, const std::string& leaderboardId)
{
    Record("retrieveScores " + std::string(friendsOnly ? "true" : "false") + " " + std::to_string(timeScope) + " " +
           std::to_string(rangeStart) + " " + std::to_string(rangeLength) + " " + leaderboardId);
}

void GameNetworkBindingStandIn::reportAchievement(const std::string& identifier, float percentComplete)
{
    Record("reportAchievement " + identifier + " " + Float(percentComplete));
}

void GameNetworkBindingStandIn::showAchievements()
{
    Record("showAchievements");
}

void GameNetworkBindingStandIn::SetOffDevice(bool offDevice)
{
    State().offDevice = offDevice;
}

void GameNetworkBindingStandIn::SetAuthenticated(bool authenticated)
{
    State().authenticated = authenticated;
}

void GameNetworkBindingStandIn::SetPlayer(std::optional<std::string> identifier, std::optional<std::string> alias)
{
    State().identifier = std::move(identifier);
    State().alias = std::move(alias);
}

std::vector<std::string>& GameNetworkBindingStandIn::Calls()
{
    return State().calls;
}

void GameNetworkBindingStandIn::AnswerAuthenticated(bool success, const std::string& message)
{
    if (success)
    {
        State().authenticated = true;
        if (playerDidAuthenticateEvent.HasHandlers())
            playerDidAuthenticateEvent.Raise();
    }
    else if (playerAuthenticationFailedEvent.HasHandlers())
        playerAuthenticationFailedEvent.Raise(message);
}

void GameNetworkBindingStandIn::AnswerScoreReported(bool success, const std::string& leaderboardId)
{
    auto& event = success ? reportScoreDidFinishEvent : reportScoreDidFailEvent;
    if (event.HasHandlers())
        event.Raise(leaderboardId);
}

void GameNetworkBindingStandIn::AnswerScoresLoaded(const std::vector<GameCenterScore>& scores)
{
    if (retrieveScoresDidLoadEvent.HasHandlers())
        retrieveScoresDidLoadEvent.Raise(scores);
}

void GameNetworkBindingStandIn::AnswerScoresFailed(const std::string& message)
{
    if (retrieveScoresDidFailEvent.HasHandlers())
        retrieveScoresDidFailEvent.Raise(message);
}

void GameNetworkBindingStandIn::AnswerPlayerData(const std::vector<GameCenterPlayer>& players)
{
    if (loadPlayerDataDidLoadEvent.HasHandlers())
        loadPlayerDataDidLoadEvent.Raise(players);
}

void GameNetworkBindingStandIn::AnswerPlayerDataFailed(const std::string& message)
{
    if (loadPlayerDataDidFailEvent.HasHandlers())
        loadPlayerDataDidFailEvent.Raise(message);
}

void GameNetworkBindingStandIn::AnswerProfilePhoto(bool success, const std::string& pathOrMessage)
{
    auto& event = success ? loadProfilePhotoDidLoadEvent : loadProfilePhotoDidFailEvent;
    if (event.HasHandlers())
        event.Raise(pathOrMessage);
}

void GameNetworkBindingStandIn::Reset()
{
    State() = BindingState();
    playerDidAuthenticateEvent.Clear();
    playerAuthenticationFailedEvent.Clear();
    reportScoreDidFinishEvent.Clear();
    reportScoreDidFailEvent.Clear();
    retrieveScoresDidLoadEvent.Clear();
    retrieveScoresDidFailEvent.Clear();
    loadPlayerDataDidLoadEvent.Clear();
    loadPlayerDataDidFailEvent.Clear();
    loadProfilePhotoDidLoadEvent.Clear();
    loadProfilePhotoDidFailEvent.Clear();
}
