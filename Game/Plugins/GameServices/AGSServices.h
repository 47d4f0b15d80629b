#pragma once
// The first game-services plugin's four services: the service client (readiness, its log), achievements,
// leaderboards and the player's profile. The plugin has no native side on this platform, so no request
// reaches a service: each one fails at once, inside the call, through the same event a real failure would
// raise, with kRequestFailedText; the other operations do nothing. The Handle* functions turn a service's
// answers (the callback receiver's messages) into events; see AGSCallbackReceiver.h for the decoding rules.
//
// The classes are behaviours of the game's module so script code reaches their operations by name, but all
// their state is static and nothing makes an instance. Events: a handler added twice runs twice; an event
// with no handler is not raised (its answer is not even decoded); handlers run in order on the caller's
// thread and one that throws stops the later ones and reaches the raiser. Main thread only.

#include "Game/Plugins/GameServices/AGSRecords.h"
#include "Game/World/Terrain/GameEvent.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scripthost
{
class ManagedString;
}

// A service's answer as the receiver got it: the message's text, or none.
using AGSPayload = std::optional<std::u16string_view>;

class AGSServiceClient : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AGSServiceClient, ZorvaEngine::MonoBehaviour, "", "AGSServiceClient")
  public:
    // The tag of the plugin's log lines.
    static constexpr const char* kLogTag = "AGS";
    // The verbosity the plugin logs at: every line.
    static constexpr int32_t kLogVerbosity = 5;
    // What every request reports on this platform.
    static constexpr const char* kRequestFailedText = "The game services cannot be reached on this platform";
    static constexpr const char* kServiceReadyLine = "AGSServiceClient: the game services are ready";

    // What Init reports through serviceNotReadyEvent (set when the class initialises).
    static std::string notReadyText;

    static inline GameEvent<> serviceReadyEvent;
    static inline GameEvent<const AGSText&> serviceNotReadyEvent;

    // Stores the switches, then reports the service not ready (readiness false, serviceNotReadyEvent with
    // notReadyText) before it returns.
    static void Init(bool first, bool second, bool third);
    static void Init();
    static bool IsReady() { return s_Ready; }

    // The plugin's log lines through PluginLog at kLogVerbosity with kLogTag.
    static void LogError(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogInfo(const std::string& message);

    // Called when the application resumes while the service is ready; nothing to do without a native side.
    static void HandleFlagCleared();
    // How often HandleFlagCleared ran (diagnostics).
    static int32_t FlagClearedCount() { return s_FlagClearedCount; }
    // Operations of the real service that have nothing to act on here.
    static void SetPopUpsEnabled(bool enabled);
    static void SetPopUpLocation(scripthost::ManagedString* location);
    static void ShowSignInPage();
    static void Shutdown();

    // The answers "serviceReady" (payload ignored) and "serviceNotReady" (the text as it came).
    static void HandleServiceReady();
    static void HandleServiceNotReady(const AGSText& text);

    // Start-up state: not ready, switches off, no handlers.
    static void ResetForTests();
    static void DeclareScriptMembers(scripthost::ClassBuilder<AGSServiceClient>& c);

  private:
    static void LogErrorText(scripthost::ManagedString* message);
    static void LogWarningText(scripthost::ManagedString* message);
    static void LogInfoText(scripthost::ManagedString* message);

    static bool s_Ready;
    static bool s_Switches[3];
    static int32_t s_FlagClearedCount;
};

class AGSAchievementService : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AGSAchievementService, ZorvaEngine::MonoBehaviour, "", "AGSAchievementService")
  public:
    // (achievement id, error)
    static inline GameEvent<const AGSText&, const AGSText&> updateProgressFailedEvent;
    // (achievement id)
    static inline GameEvent<const AGSText&> updateProgressSucceededEvent;
    static inline GameEvent<const std::vector<AGSAchievement>&> achievementsReceivedEvent;
    // (error)
    static inline GameEvent<const AGSText&> requestAchievementsFailedEvent;

    // progress: percent.
    static void UpdateProgress(scripthost::ManagedString* achievementId, float progress);
    static void RequestAchievements();
    static void ShowAchievementsOverlay();
    static void ResetAchievements();

    static void HandleUpdateProgressSucceeded(AGSPayload payload);
    static void HandleUpdateProgressFailed(AGSPayload payload);
    static void HandleAchievementsReceived(AGSPayload payload);
    static void HandleRequestAchievementsFailed(AGSPayload payload);

    static void ResetForTests();
    static void DeclareScriptMembers(scripthost::ClassBuilder<AGSAchievementService>& c);
};

class AGSLeaderboardService : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AGSLeaderboardService, ZorvaEngine::MonoBehaviour, "", "AGSLeaderboardService")
  public:
    // The plain line of a local score whose rank or score does not parse (followed by the reason).
    static constexpr const char* kLocalScoreUnparsablePrefix = "AGSLeaderboardService: a local score does not parse: ";

    // (leaderboard id, error)
    static inline GameEvent<const AGSText&, const AGSText&> submitScoreFailedEvent;
    // (leaderboard id)
    static inline GameEvent<const AGSText&> submitScoreSucceededEvent;
    // (error)
    static inline GameEvent<const AGSText&> requestLeaderboardsFailedEvent;
    static inline GameEvent<const std::vector<AGSLeaderboard>&> leaderboardsReceivedEvent;
    // (leaderboard id, error)
    static inline GameEvent<const AGSText&, const AGSText&> requestLocalScoreFailedEvent;
    // (leaderboard id, rank, score)
    static inline GameEvent<const AGSText&, int32_t, int64_t> localScoreReceivedEvent;
    // (text)
    static inline GameEvent<const AGSText&> requestScoresFailedEvent;
    static inline GameEvent<const AGSLeaderboard&> scoresReceivedEvent;

    static void SubmitScore(scripthost::ManagedString* leaderboardId, int64_t score);
    static void RequestLeaderboards();
    // scope: the service's player scope (everyone, friends).
    static void RequestLocalScore(scripthost::ManagedString* leaderboardId, int32_t scope);
    // scope as above; the first rank and the count of the page.
    static void RequestScores(scripthost::ManagedString* leaderboardId, int32_t scope, int32_t from, int32_t count);
    static void ShowLeaderboardsOverlay();
    static void ShowLeaderboardOverlay();

    static void HandleSubmitScoreFailed(AGSPayload payload);
    static void HandleSubmitScoreSucceeded(AGSPayload payload);
    static void HandleRequestLeaderboardsFailed(AGSPayload payload);
    static void HandleLeaderboardsReceived(AGSPayload payload);
    static void HandleRequestLocalScoreFailed(AGSPayload payload);
    static void HandleLocalScoreReceived(AGSPayload payload);
    static void HandleRequestScoresFailed(AGSPayload payload);
    static void HandleScoresReceived(AGSPayload payload);

    static void ResetForTests();
    static void DeclareScriptMembers(scripthost::ClassBuilder<AGSLeaderboardService>& c);
};

class AGSProfileService : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AGSProfileService, ZorvaEngine::MonoBehaviour, "", "AGSProfileService")
  public:
    // The profile, or none when the answer was no table.
    static inline GameEvent<const std::optional<AGSProfile>&> profileReceivedEvent;
    // (error)
    static inline GameEvent<const AGSText&> profileRequestFailedEvent;

    static void RequestLocalProfile();
    static void ShowProfileOverlay();

    static void HandleProfileReceived(AGSPayload payload);
    static void HandleProfileRequestFailed(AGSPayload payload);

    static void ResetForTests();
    static void DeclareScriptMembers(scripthost::ClassBuilder<AGSProfileService>& c);
};

// A payload's text as an event hands it on (null for none).
AGSText AGSPayloadText(AGSPayload payload);
