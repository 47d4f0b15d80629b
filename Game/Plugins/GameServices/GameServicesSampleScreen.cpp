/*
 * Runs a sign-in and then a score load as a chain of callbacks, the load being requested only from
 * the sign-in's answer. Steps report through one function, which logs the line and keeps it in
 * status. OnGUI draws that text on each pass, so an answer shows up without further signalling.
 */
#include "Game/Plugins/GameServices/GameServicesSampleScreen.h"

#include "Game/Plugins/DemoScreenControls.h"
#include "Game/Plugins/GameServices/AGSSocialPlatform.h"
#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/GUILayoutControls.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/SocialPlatformsAPI.h"

namespace
{
namespace SP = ZorvaEngine::SocialPlatforms;

void OpenScene(const char* scene)
{
    ZorvaEngine::Application::LoadLevelAsync(scripthost::NewStringFromUtf8(scene));
}
} // namespace

void GameServicesSampleScreen::Start()
{
    SignInAndLoadScores();
}

void GameServicesSampleScreen::SignInAndLoadScores()
{
    Report(kSigningInLine);
    SP::ILocalPlayer* user = AGSSocialPlatform::get_Instance()->get_localPlayer();
    // Without a local player the chain ends here and status keeps the signing-in line.
    if (user != nullptr)
        user->Authenticate(SP::BoolCallback::Create(&GameServicesSampleScreen::OnSignedIn, this));
}

void GameServicesSampleScreen::OnSignedIn(scripthost::ManagedObject* target, bool signedIn)
{
    // The target arrives as a plain object; a null one or another type casts to null and ends the
    // chain silently.
    auto* screen = dynamic_cast<GameServicesSampleScreen*>(target);
    if (screen == nullptr)
        return;
    screen->Report(std::string(kSignedInLine) + (signedIn ? "true" : "false"));
    // Scores are requested after a refused sign-in too: signedIn only changes the reported text.
    AGSSocialPlatform::get_Instance()->LoadScores(
        scripthost::NewStringFromUtf8(kLeaderboardId),
        SP::ScoresCallback::Create(&GameServicesSampleScreen::OnScoresLoaded, screen));
}

void GameServicesSampleScreen::OnScoresLoaded(scripthost::ManagedObject* target, scripthost::ManagedArray* scores)
{
    // A null array reports 0, the same line as an empty one.
    if (auto* screen = dynamic_cast<GameServicesSampleScreen*>(target))
        screen->Report(std::string(kScoresLine) + std::to_string(scores != nullptr ? scores->GetLength() : 0));
}

void GameServicesSampleScreen::Report(const std::string& line)
{
    status = line;
    ZorvaEngine::Debug::Log(line);
}

void GameServicesSampleScreen::OnGUI()
{
    BeginColumn();
    if (democontrols::Button(kDeviceUtilitiesText))
        OpenScene(kDeviceUtilitiesScene);
    if (democontrols::Button(kGameNetworkText))
        OpenScene(kGameNetworkScene);
    if (democontrols::Button(kAdsText))
        OpenScene(kAdsScene);
    if (democontrols::Button(kCloudText))
        OpenScene(kCloudScene);
    // Ends the left column; the controls below belong to the right one, which the last EndColumn
    // closes.
    EndColumn(true);
    if (democontrols::Button(kSignInText))
        SignInAndLoadScores();
    ZorvaEngine::GUILayoutControls::Label(scripthost::NewStringFromUtf8(status));
    EndColumn();
}

void GameServicesSampleScreen::DeclareScriptMembers(scripthost::ClassBuilder<GameServicesSampleScreen>& c)
{
    using S = GameServicesSampleScreen;
    c.Method<&S::Start>("Start").Method<&S::OnGUI>("OnGUI");
}
