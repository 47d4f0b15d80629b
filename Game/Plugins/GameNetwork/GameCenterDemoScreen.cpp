/*
 * Runs the plugin from buttons in a loop of request and answer: a button calls the binding, the
 * answer arrives later through a manager event, and its handler copies the list into a member with
 * a flag for whether it is non-empty. OnGUI draws from those members in each pass, so newly
 * arrived data shows up by itself. Start adds the handlers before signing in, and the friends
 * handler joins them at the first sign-in notice. Each added handler leaves a remover behind, and
 * OnDestroy runs them all because the handlers hold a pointer to this screen.
 */
#include "Game/Plugins/GameNetwork/GameCenterDemoScreen.h"

#include "Game/Plugins/DemoScreenControls.h"
#include "Game/Plugins/GameNetwork/GameCenterBinding.h"
#include "Game/Plugins/GameNetwork/GameCenterManager.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/GUI.h"
#include "Runtime/IMGUI/ScriptSide/GUILayoutControls.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <string>

namespace
{

// The list is always present, so the binding's refusal of a null list cannot be met from here.
GameCenterBinding::Identifiers ChallengedPlayers()
{
    return std::vector<std::string>{GameCenterDemoScreen::kFirstChallengedPlayer,
                                    GameCenterDemoScreen::kSecondChallengedPlayer};
}
} // namespace

void GameCenterDemoScreen::Start()
{
    // Adds a handler and stores the matching removal in one step, so neither can be forgotten. The
    // event is captured by reference and is the manager's own object, not a local of this lambda,
    // so the remover can use it after the lambda has returned.
    const auto keep = [this](auto& event, auto handler)
    {
        const auto token = event.Add(std::move(handler));
        removers.push_back([&event, token] { event.Remove(token); });
    };
    keep(GameCenterManager::categoriesDidLoadEvent,
         [this](const std::vector<GameCenterLeaderboard>& list)
         {
             leaderboards = list;
             // The flag is set together with the list, so a later empty answer hides the score
             // buttons again.
             hasLeaderboards = !leaderboards.empty();
         });
    keep(GameCenterManager::achievementMetadataDidLoadEvent,
         [this](const std::vector<GameCenterAchievementMetadata>& list)
         {
             achievementMetadata = list;
             hasAchievementMetadata = !achievementMetadata.empty();
         });
    keep(GameCenterManager::playerDidAuthenticateEvent, [this] { OnPlayerDidAuthenticate(); });
    // Signing in comes last, so that the handlers are in place before any answer to it can arrive.
    GameCenterBinding::authenticateLocalPlayer();
}

// May run more than once. The photo and the friends list are requested each time, but the handler
// is added only the first time; a second one would copy the same list again.
void GameCenterDemoScreen::OnPlayerDidAuthenticate()
{
    GameCenterBinding::loadProfilePhotoForLocalPlayer();
    // One friends-list handler, however often the sign-in notice comes.
    if (!friendsHandlerAdded)
    {
        friendsHandlerAdded = true;
        const auto token = GameCenterManager::loadPlayerDataDidLoadEvent.Add(
            [this](const std::vector<GameCenterPlayer>& list)
            {
                friends = list;
                hasFriends = !friends.empty();
            });
        removers.push_back([token] { GameCenterManager::loadPlayerDataDidLoadEvent.Remove(token); });
    }
    ZorvaEngine::Debug::Log(std::string(kFriendsLine));
    // Asked for only after the handler above exists, since the answer comes through that event.
    GameCenterBinding::retrieveFriends(true, true);
}

// Takes the handlers off first, so no event can call into a destroyed screen, and then lets the
// base class clean up. Clearing the list makes a repeated call remove nothing.
void GameCenterDemoScreen::OnDestroy()
{
    for (const std::function<void()>& remove : removers)
        remove();
    removers.clear();
    DemoGuiBase::OnDestroy();
}

void GameCenterDemoScreen::OnGUI()
{
    BeginColumn();
    DrawLeftColumn();
    EndColumn(true);
    if (ToggleButton(kLeaderboardPageText, kAchievementPageText))
        DrawLeaderboardPage();
    else
        DrawAchievementPage();
    EndColumn();
    if (BottomRightButton(kNextSceneText, 340.0f))
        ZorvaEngine::Application::LoadLevelAsync(scripthost::NewStringFromUtf8(kNextSceneName));
}

void GameCenterDemoScreen::DrawLeftColumn()
{
    if (democontrols::Button(kAliasText))
        ZorvaEngine::Debug::Log("GameCenter demo: alias " + GameCenterBinding::playerAlias().value_or("null"));
    if (hasFriends)
    {
        bool anyPhoto = false;
        // Once one photo is found, || skips the file check for the remaining friends.
        for (GameCenterPlayer& player : friends)
            anyPhoto = anyPhoto || player.profilePhotoExists();
        const bool wasEnabled = ZorvaEngine::GUI::get_enabled();
        // Combined with the earlier state, so a GUI that was already disabled is not enabled here.
        // The old state is put back right after the button, or the buttons below would be greyed
        // out too.
        ZorvaEngine::GUI::set_enabled(wasEnabled && anyPhoto);
        const bool pressed = democontrols::Button(kPhotoText);
        ZorvaEngine::GUI::set_enabled(wasEnabled);
        if (pressed && anyPhoto)
            ShowFriendPhoto();
    }
    if (democontrols::Button(kChallengesText))
        GameCenterBinding::loadReceivedChallenges();
    if (democontrols::Button(kShowLeaderboardsText))
        GameCenterBinding::showGameCenterViewController(GameCenterViewState::kLeaderboards);
    if (democontrols::Button(kShowAchievementsText))
        GameCenterBinding::showGameCenterViewController(GameCenterViewState::kAchievements);
}

// Shows the first friend in list order who has a photo file, then stops. If the scene lacks the
// photo object or it has no renderer, nothing changes.
void GameCenterDemoScreen::ShowFriendPhoto()
{
    for (GameCenterPlayer& player : friends)
        if (player.profilePhotoExists())
        {
            ZorvaEngine::GameObject* target =
                ZorvaEngine::GameObject::Find(scripthost::NewStringFromUtf8(kPhotoObjectName));
            auto* renderer = target != nullptr ? static_cast<ZorvaEngine::Renderer*>(target->get_renderer()) : nullptr;
            if (renderer == nullptr)
                return;
            renderer->set_enabled(true);
            renderer->get_material()->set_mainTexture(player.profilePhotoTexture());
            return;
        }
}

void GameCenterDemoScreen::DrawLeaderboardPage()
{
    if (democontrols::Button(kTitlesText))
        GameCenterBinding::loadLeaderboardTitles();
    if (democontrols::Button(kShowAllTimeText))
        GameCenterBinding::showLeaderboardWithTimeScope(GameCenterTimeScope::kAllTime);
    // Leaving here keeps the code below from calling front() on an empty list.
    if (!hasLeaderboards)
    {
        ZorvaEngine::GUILayoutControls::Label(scripthost::NewStringFromUtf8(kNoLeaderboardsText));
        return;
    }
    // The first leaderboard of the list serves all the buttons below. Its id may itself be null,
    // hence the "null" fallback in the log line.
    const GameCenterText& board = leaderboards.front().leaderboardId;
    if (democontrols::Button(kReportScoreText))
    {
        ZorvaEngine::Debug::Log("GameCenter demo: reporting a score to " + board.value_or("null"));
        GameCenterBinding::reportScore(ZorvaEngine::Random::Range(1, 99999), board);
    }
    if (democontrols::Button(kScoreChallengeText))
        GameCenterBinding::issueScoreChallenge(ZorvaEngine::Random::Range(1, 9999), 0, board, ChallengedPlayers(),
                                               std::string(kChallengeMessage));
    // Everyone's scores, not just friends', for ranks 1 to 25 of all time.
    if (democontrols::Button(kRetrieveScoresText))
        GameCenterBinding::retrieveScores(false, GameCenterTimeScope::kAllTime, 1, 25, board);
    if (democontrols::Button(kPlayerScoresText))
        GameCenterBinding::retrieveScoresForPlayerId(GameCenterBinding::playerIdentifier(), board);
}

void GameCenterDemoScreen::DrawAchievementPage()
{
    if (democontrols::Button(kMetadataText))
        GameCenterBinding::retrieveAchievementMetadata();
    if (democontrols::Button(kGetAchievementsText))
        GameCenterBinding::getAchievements();
    if (democontrols::Button(kAchievementsUiText))
        GameCenterBinding::showAchievements();
    if (!hasAchievementMetadata)
    {
        ZorvaEngine::GUILayoutControls::Label(scripthost::NewStringFromUtf8(kNoMetadataText));
        return;
    }
    // Safe to take the first element because the flag checked above is true only for a non-empty
    // list.
    const GameCenterText& achievement = achievementMetadata.front().identifier;
    if (democontrols::Button(kReportAchievementText))
    {
        // Drawn as a whole number and then widened, so the cast back for the log loses nothing: 37
        // is reported as 37.0 and logged as "37".
        const float percent = static_cast<float>(ZorvaEngine::Random::Range(2, 60));
        ZorvaEngine::Debug::Log("GameCenter demo: reporting progress " + std::to_string(static_cast<int>(percent)));
        GameCenterBinding::reportAchievement(achievement, percent);
    }
    if (democontrols::Button(kAchievementChallengeText))
        GameCenterBinding::issueAchievementChallenge(achievement, ChallengedPlayers(), std::string(kChallengeMessage));
}

void GameCenterDemoScreen::DeclareScriptMembers(scripthost::ClassBuilder<GameCenterDemoScreen>& c)
{
    using S = GameCenterDemoScreen;
    // Only the methods the script host calls are registered; the drawing helpers are reached
    // through OnGUI, and the sign-in handler through its event.
    c.Method<&S::Start>("Start").Method<&S::OnGUI>("OnGUI").Method<&S::OnDestroy>("OnDestroy");
}
