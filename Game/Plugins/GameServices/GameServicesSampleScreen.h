#pragma once
// GameServicesSampleScreen: the first screen of the plugins' sample bundle (Samples/Plugins.app). At start it
// signs the player in through the first game-services plugin's social platform (AGSSocialPlatform, whose local
// user signs in through the engine's active provider) and, once the sign-in has answered, loads the sample
// leaderboard's scores through it; each answer is logged and shown. Its left column opens the demonstration
// scenes of the other plugins by name; its right column shows the last answer and signs in again.

#include "Game/Tween/PluginKit/DemoGuiBase.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <string>

namespace scripthost
{
class ManagedArray;
class ManagedObject;
} // namespace scripthost

class GameServicesSampleScreen : public DemoGuiBase
{
    ZORVA_SCRIPT_CLASS(GameServicesSampleScreen, DemoGuiBase, "", "GameServicesSampleScreen")
  public:
    // The left column: a caption and the scene it opens.
    static constexpr const char* kDeviceUtilitiesText = "Device utilities demo";
    static constexpr const char* kDeviceUtilitiesScene = "PellucetDemoOne";
    static constexpr const char* kGameNetworkText = "Game network demo";
    static constexpr const char* kGameNetworkScene = "GameCenterDemo";
    static constexpr const char* kAdsText = "Ads demo";
    static constexpr const char* kAdsScene = "AdsDemo";
    static constexpr const char* kCloudText = "Cloud demo";
    static constexpr const char* kCloudScene = "CloudDemo";
    static constexpr const char* kSignInText = "Sign in and load scores";
    // The sample leaderboard whose scores are loaded.
    static constexpr const char* kLeaderboardId = "best_runs";
    // The log lines (and the status shown): the answer follows the first two.
    static constexpr const char* kSigningInLine = "Game services sample: signing in";
    static constexpr const char* kSignedInLine = "Game services sample: signed in ";
    static constexpr const char* kScoresLine = "Game services sample: scores loaded ";

    void Start();
    void OnGUI();
    // Signs in, then loads the scores once the sign-in has answered.
    void SignInAndLoadScores();
    const std::string& GetStatus() const { return status; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<GameServicesSampleScreen>& c);

  private:
    static void OnSignedIn(scripthost::ManagedObject* target, bool signedIn);
    static void OnScoresLoaded(scripthost::ManagedObject* target, scripthost::ManagedArray* scores);
    void Report(const std::string& line);

    std::string status;
};
