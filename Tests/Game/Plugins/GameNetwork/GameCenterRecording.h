#pragma once
// The game network plugin's native side played by the game's tests: the real natives as the shell registers
// them (RegisterGameCenterNatives), or recording natives registered under the
// "_gameCenter" names (RegisterGameCenterRecordingNatives, called with a player's internal calls, before
// anything binds them), and GameCenterScript, which scripts what the natives answer and posts the native
// side's answers to GameCenterManager through ZorvaSendMessage and the player loop's drain, at the moment
// the test chooses. Each call reaching the native side is one line of Calls(), in the argument order of its
// entry ("reportScore <score> <context> <leaderboard>"). Main thread only; header-only, so every test
// program that starts the game can use it.

#include "Game/Plugins/GameNetwork/GameCenterRecords.h"
#include "Platform/GameNetwork/GameCenterEntryPoints.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Mono/PluginMessageQueue.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace gamecentertest
{
struct RecordingState
{
    bool offDevice = false;
    bool authenticated = false;
    std::optional<std::string> identifier;
    std::optional<std::string> alias;
    std::vector<std::string> calls;
};
inline RecordingState& State()
{
    static RecordingState state;
    return state;
}
inline void Record(std::string line)
{
    if (!State().offDevice)
        State().calls.push_back(std::move(line));
}
inline std::string Arg(const char* text)
{
    return text != nullptr ? text : "null";
}
inline std::string Flag(bool value)
{
    return value ? "true" : "false";
}
inline char* Copy(const std::optional<std::string>& text)
{
    if (!text)
        return nullptr;
    char* copy = static_cast<char*>(std::malloc(text->size() + 1));
    std::memcpy(copy, text->c_str(), text->size() + 1);
    return copy;
}

inline void Authenticate()
{
    Record("authenticateLocalPlayer");
}
inline bool IsAuthenticated()
{
    return !State().offDevice && State().authenticated;
}
// Off the device the binding answers "" without asking; the recording does the same.
inline char* Alias()
{
    return Copy(State().offDevice ? std::optional<std::string>("") : State().alias);
}
inline char* Identifier()
{
    return Copy(State().offDevice ? std::optional<std::string>("") : State().identifier);
}
inline bool IsUnderage()
{
    return false;
}
inline void LoadPlayerData(const char* ids, bool images, bool large)
{
    Record("loadPlayerData " + Arg(ids) + " " + Flag(images) + " " + Flag(large));
}
inline void LoadLocalPhoto()
{
    Record("loadProfilePhotoForLocalPlayer");
}
inline void ShowLeaderboard(int32_t scope, const char* id)
{
    Record("showLeaderboardWithTimeScope " + std::to_string(scope) + " " + Arg(id));
}
inline void ReportScore(int64_t score, uint64_t context, const char* id)
{
    Record("reportScore " + std::to_string(score) + " " + std::to_string(context) + " " + Arg(id));
}
inline void RetrieveScores(bool friends, int32_t scope, int32_t start, int32_t length, const char* id)
{
    Record("retrieveScores " + Flag(friends) + " " + std::to_string(scope) + " " + std::to_string(start) + " " +
           std::to_string(length) + " " + Arg(id));
}
inline void ReportAchievement(const char* id, float percent)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(percent));
    Record("reportAchievement " + Arg(id) + " " + text);
}
inline void ShowAchievements()
{
    Record("showAchievements");
}

// Registers the recording natives (again: harmless). A test program's internal-call registration calls it.
inline void RegisterGameCenterRecordingNatives()
{
    using F = scripthost::InternalCallFunction;
    scripthost::AddInternalCall("_gameCenterAuthenticateLocalPlayer", reinterpret_cast<F>(&Authenticate));
    scripthost::AddInternalCall("_gameCenterIsPlayerAuthenticated", reinterpret_cast<F>(&IsAuthenticated));
    scripthost::AddInternalCall("_gameCenterPlayerAlias", reinterpret_cast<F>(&Alias));
    scripthost::AddInternalCall("_gameCenterPlayerIdentifier", reinterpret_cast<F>(&Identifier));
    scripthost::AddInternalCall("_gameCenterIsUnderage", reinterpret_cast<F>(&IsUnderage));
    scripthost::AddInternalCall("_gameCenterLoadPlayerData", reinterpret_cast<F>(&LoadPlayerData));
    scripthost::AddInternalCall("_gameCenterLoadProfilePhotoForLocalPlayer", reinterpret_cast<F>(&LoadLocalPhoto));
    scripthost::AddInternalCall("_gameCenterShowLeaderboardWithTimeScopeAndLeaderboardId",
                                reinterpret_cast<F>(&ShowLeaderboard));
    scripthost::AddInternalCall("_gameCenterReportScore", reinterpret_cast<F>(&ReportScore));
    scripthost::AddInternalCall("_gameCenterRetrieveScoresForLeaderboard", reinterpret_cast<F>(&RetrieveScores));
    scripthost::AddInternalCall("_gameCenterReportAchievement", reinterpret_cast<F>(&ReportAchievement));
    scripthost::AddInternalCall("_gameCenterShowAchievements", reinterpret_cast<F>(&ShowAchievements));
}

// Registers the plugin's real native side under its names, as the shell does (its messages go to whatever
// sink is set; with none they are dropped).
inline void RegisterGameCenterNatives()
{
    int32_t count = 0;
    const gamecenter::EntryPoint* entries = gamecenter::GetEntryPoints(&count);
    for (int32_t i = 0; i < count; ++i)
        scripthost::AddInternalCall(entries[i].name,
                                    reinterpret_cast<scripthost::InternalCallFunction>(entries[i].function));
}

inline std::string Quote(const std::optional<std::string>& text)
{
    if (!text)
        return "null";
    std::string out = "\"";
    for (const char c : *text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Posts one answer of the native side and runs the drain.
inline void Deliver(const char* method, const std::string& payload)
{
    ZorvaSendMessage("GameCenterManager", method, payload.c_str());
    DispatchPluginMessages();
}
} // namespace gamecentertest

// The stand-in's scripting surface over the real binding and manager.
class GameCenterScript
{
  public:
    using GameCenterPlayer = ::GameCenterPlayer;
    using GameCenterScore = ::GameCenterScore;

    static void SetOffDevice(bool offDevice) { gamecentertest::State().offDevice = offDevice; }
    static void SetAuthenticated(bool authenticated) { gamecentertest::State().authenticated = authenticated; }
    static void SetPlayer(std::optional<std::string> identifier, std::optional<std::string> alias)
    {
        gamecentertest::State().identifier = std::move(identifier);
        gamecentertest::State().alias = std::move(alias);
    }
    static std::vector<std::string>& Calls() { return gamecentertest::State().calls; }
    static void Reset() { gamecentertest::State() = gamecentertest::RecordingState(); }

    static void AnswerAuthenticated(bool success, const std::string& message = "")
    {
        if (success)
        {
            gamecentertest::State().authenticated = true;
            gamecentertest::Deliver("playerDidAuthenticate", gamecentertest::State().alias.value_or(""));
        }
        else
            gamecentertest::Deliver("playerAuthenticationFailed", message);
    }
    static void AnswerScoreReported(bool success, const std::string& leaderboardId)
    {
        gamecentertest::Deliver(success ? "reportScoreDidFinish" : "reportScoreDidFail", leaderboardId);
    }
    static void AnswerScoresLoaded(const std::vector<GameCenterScore>& scores)
    {
        std::string json = "[";
        for (const GameCenterScore& score : scores)
            json += (json.size() > 1 ? "," : "") + std::string("{\"playerId\":") +
                    gamecentertest::Quote(score.playerId) + ",\"alias\":" + gamecentertest::Quote(score.alias) +
                    ",\"value\":" + std::to_string(score.value) + "}";
        gamecentertest::Deliver("retrieveScoresDidLoad", json + "]");
    }
    static void AnswerScoresFailed(const std::string& message)
    {
        gamecentertest::Deliver("retrieveScoresDidFail", message);
    }
    static void AnswerPlayerData(const std::vector<GameCenterPlayer>& players)
    {
        std::string json = "[";
        for (const GameCenterPlayer& player : players)
            json += (json.size() > 1 ? "," : "") + std::string("{\"playerId\":") +
                    gamecentertest::Quote(player.playerId) + ",\"alias\":" + gamecentertest::Quote(player.alias) + "}";
        gamecentertest::Deliver("loadPlayerDataDidLoad", json + "]");
    }
    static void AnswerPlayerDataFailed(const std::string& message)
    {
        gamecentertest::Deliver("loadPlayerDataDidFail", message);
    }
    static void AnswerProfilePhoto(bool success, const std::string& pathOrMessage)
    {
        gamecentertest::Deliver(success ? "loadProfilePhotoDidLoad" : "loadProfilePhotoDidFail", pathOrMessage);
    }
};
