#include "Game/Plugins/GameNetwork/GameCenterDemoScreen.h"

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
bool NetworkDemoButton(const char* text)
{
    return ZorvaEngine::GUILayoutControls::Button(scripthost::NewStringFromUtf8(text));
}

GameCenterBinding::Identifiers ChallengedPlayers()
{
    return std::vector<std::string>{GameCenterDemoScreen::kFirstChallengedPlayer,
                                    GameCenterDemoScreen::kSecondChallengedPlayer};
}
} // namespace

void GameCenterDemoScreen::Start()
{
    const auto keep = [this](auto& event, auto handler)
    {
        const auto token = event.Add(std::move(handler));
        removers.push_back([&event, token] { event.Remove(token); });
    };
    keep(GameCenterManager::categoriesDidLoadEvent,
         [this](const std::vector<GameCenterLeaderboard>& list)
         {
             leaderboards = list;
             hasLeaderboards = !leaderboards.empty();
         });
    keep(GameCenterManager::achievementMetadataDidLoadEvent,
         [this](const std::vector<GameCenterAchievementMetadata>& list)
         {
             achievementMetadata = list;
             hasAchievementMetadata = !achievementMetadata.empty();
         });
    keep(GameCenterManager::playerDidAuthenticateEvent, [this] { OnPlayerDidAuthenticate(); });
    GameCenterBinding::authenticateLocalPlayer();
}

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
    GameCenterBinding::retrieveFriends(true, true);
}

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
    if (NetworkDemoButton(kAliasText))
        ZorvaEngine::Debug::Log("GameCenter demo: alias " + GameCenterBinding::playerAlias().value_or("null"));
    if (hasFriends)
    {
        bool anyPhoto = false;
        for (GameCenterPlayer& player : friends)
            anyPhoto = anyPhoto || player.profilePhotoExists();
        const bool wasEnabled = ZorvaEngine::GUI::get_enabled();
        ZorvaEngine::GUI::set_enabled(wasEnabled && anyPhoto);
        const bool pressed = NetworkDemoButton(kPhotoText);
        ZorvaEngine::GUI::set_enabled(wasEnabled);
        if (pressed && anyPhoto)
            ShowFriendPhoto();
    }
    if (NetworkDemoButton(kChallengesText))
        GameCenterBinding::loadReceivedChallenges();
    if (NetworkDemoButton(kShowLeaderboardsText))
        GameCenterBinding::showGameCenterViewController(GameCenterViewState::kLeaderboards);
    if (NetworkDemoButton(kShowAchievementsText))
        GameCenterBinding::showGameCenterViewController(GameCenterViewState::kAchievements);
}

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
    if (NetworkDemoButton(kTitlesText))
        GameCenterBinding::loadLeaderboardTitles();
    if (NetworkDemoButton(kShowAllTimeText))
        GameCenterBinding::showLeaderboardWithTimeScope(GameCenterTimeScope::kAllTime);
    if (!hasLeaderboards)
    {
        ZorvaEngine::GUILayoutControls::Label(scripthost::NewStringFromUtf8(kNoLeaderboardsText));
        return;
    }
    const GameCenterText& board = leaderboards.front().leaderboardId;
    if (NetworkDemoButton(kReportScoreText))
    {
        ZorvaEngine::Debug::Log("GameCenter demo: reporting a score to " + board.value_or("null"));
        GameCenterBinding::reportScore(ZorvaEngine::Random::Range(1, 99999), board);
    }
    if (NetworkDemoButton(kScoreChallengeText))
        GameCenterBinding::issueScoreChallenge(ZorvaEngine::Random::Range(1, 9999), 0, board, ChallengedPlayers(),
                                               std::string(kChallengeMessage));
    if (NetworkDemoButton(kRetrieveScoresText))
        GameCenterBinding::retrieveScores(false, GameCenterTimeScope::kAllTime, 1, 25, board);
    if (NetworkDemoButton(kPlayerScoresText))
        GameCenterBinding::retrieveScoresForPlayerId(GameCenterBinding::playerIdentifier(), board);
}

void GameCenterDemoScreen::DrawAchievementPage()
{
    if (NetworkDemoButton(kMetadataText))
        GameCenterBinding::retrieveAchievementMetadata();
    if (NetworkDemoButton(kGetAchievementsText))
        GameCenterBinding::getAchievements();
    if (NetworkDemoButton(kAchievementsUiText))
        GameCenterBinding::showAchievements();
    if (!hasAchievementMetadata)
    {
        ZorvaEngine::GUILayoutControls::Label(scripthost::NewStringFromUtf8(kNoMetadataText));
        return;
    }
    const GameCenterText& achievement = achievementMetadata.front().identifier;
    if (NetworkDemoButton(kReportAchievementText))
    {
        const float percent = static_cast<float>(ZorvaEngine::Random::Range(2, 60));
        ZorvaEngine::Debug::Log("GameCenter demo: reporting progress " + std::to_string(static_cast<int>(percent)));
        GameCenterBinding::reportAchievement(achievement, percent);
    }
    if (NetworkDemoButton(kAchievementChallengeText))
        GameCenterBinding::issueAchievementChallenge(achievement, ChallengedPlayers(), std::string(kChallengeMessage));
}

void GameCenterDemoScreen::DeclareScriptMembers(scripthost::ClassBuilder<GameCenterDemoScreen>& c)
{
    using S = GameCenterDemoScreen;
    c.Method<&S::Start>("Start").Method<&S::OnGUI>("OnGUI").Method<&S::OnDestroy>("OnDestroy");
}
