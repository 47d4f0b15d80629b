#pragma once
// The game network plugin's native side: the C entry points "_gameCenter..." (GameCenterEntryPoints.h) over
// our in-process game network (GameNetwork.h), the same network state the engine's own social glue uses.
// Every outcome goes back as a message to the object "GameCenterManager" through the message sink (the
// shell sets it to ZorvaSendMessage; with none the messages are dropped), with the payloads the script side
// decodes: plain texts, JSON arrays of player, score, achievement and description objects, and a JSON
// object of leaderboard titles to IDs.
//
// What the native side keeps for the process: the completion-banner flag, the challenge banner settings,
// the large-photo flag of the last player-data request, the achievements loaded at sign-in (updated by each
// report) and the scores the network refused, in a file, sent again after the next sign-in.
//
// Photos are PNG files "<player identifier without ':'>.png" in the documents folder (the engine's
// persistent data folder). The identifier comes from the network: only a plain name of letters, digits,
// '-', '_' and '.' is used as a file name; any other gets no file and the photo's failure message.
//
// The platform screens (leaderboards, achievements) are presented over the shell's root view controller;
// while one is shown the engine is paused through the pause sink, and the player's "Done" (a touch on the
// screen's button, or the headless script line) dismisses it and resumes the engine. This game network has
// no challenges: challenge requests are dropped with a log line and answered by nothing.
//
// Threads: the entry points come from the main thread; the network's completions may run on its workers.
// The plugin's state is behind one lock, messages go out without it.

#include "Platform/GameNetwork/GameNetwork.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gamecenter
{
inline constexpr const char* kManagerObjectName = "GameCenterManager";

// ZorvaSendMessage's form: (object name, method name, text).
using MessageSink = void (*)(const char* objectName, const char* methodName, const char* text);
void SetMessageSink(MessageSink sink);
// Pauses (true) or resumes (false) the engine; null: the screens pause nothing.
using PauseSink = void (*)(bool paused);
void SetPauseSink(PauseSink sink);
// Where the plugin's own lines go; null: standard error.
using LogSink = void (*)(const char* line);
void SetLogSink(LogSink sink);

// The name of the view controller the screens are presented over (the shell's root); null: "".
using PresentingControllerSource = std::string (*)();
void SetPresentingControllerSource(PresentingControllerSource source);

struct Settings
{
    // Where photos and the refused scores go; empty: the application's documents folder.
    std::string documentsFolder;
};

// Back to a process that has not used the plugin, with the settings (tests, the shell's start).
void Reset(Settings settings = Settings());
Settings GetSettings();

// ---- The entry points' work -------------------------------------------------------------------------------------
void AuthenticateLocalPlayer();
bool IsPlayerAuthenticated();
std::optional<std::string> PlayerAlias();
std::optional<std::string> PlayerIdentifier();
bool IsUnderage();
void RetrieveFriends(bool loadProfileImages, bool loadLargeProfileImages);
// The identifiers joined with ','.
void LoadPlayerData(const std::string& joinedIds, bool loadProfileImages, bool loadLargeProfileImages);
void LoadProfilePhotoForLocalPlayer();
void ShowGameCenterViewController(int32_t viewState, int32_t timeScope,
                                  const std::optional<std::string>& leaderboardId);
void ShowLeaderboard(int32_t timeScope, const std::optional<std::string>& leaderboardId);
void ShowAchievements();
void ShowCompletionBannerForAchievements();
void LoadLeaderboardTitles();
void ReportScore(int64_t score, uint64_t context, const std::optional<std::string>& leaderboardId);
void RetrieveScores(bool friendsOnly, int32_t timeScope, int32_t rangeStart, int32_t rangeLength,
                    const std::optional<std::string>& leaderboardId);
void RetrieveScoresForPlayerIds(const std::string& joinedIds, const std::optional<std::string>& leaderboardId);
void ReportAchievement(const std::string& identifier, float percentComplete);
void GetAchievements();
void ResetAchievements();
void RetrieveAchievementMetadata();
void ConfigureChallengeBanners(bool showLocallyCompleted, bool showLocallyReceived, bool showRemotelyCompleted);
// The four challenge requests: dropped with a log line naming the entry.
void DropChallengeRequest(const char* entry);

// ---- What a test or the shell sees and answers ------------------------------------------------------------------
struct ShownScreen
{
    gamenet::GameViewKind kind = gamenet::GameViewKind::kLeaderboard;
    std::optional<std::string> category; // leaderboards: the one shown (none: the default)
    int32_t timeScope = 2;
};
// The plugin's screen on display, if any.
std::optional<ShownScreen> GetShownScreen();
// The player's "Done" on the plugin's screen: dismissed, engine resumed. False when none is shown.
bool DismissShownScreen();
struct NativeState
{
    bool completionBanners = false;
    bool challengeBanners[3] = {true, true, true};
    bool largePhotos = false;
    std::vector<gamenet::Achievement> achievements;
};
NativeState GetNativeState();
// The photo file name of a player identifier, or none when it is not a plain name.
std::optional<std::string> PhotoFileName(const std::string& playerId);
// The refused scores' file.
std::string RefusedScoresPath();
} // namespace gamecenter
