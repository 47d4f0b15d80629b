#pragma once
// GameCenterDemoScreen: drives the game network binding from demonstration buttons. At start it listens for
// the leaderboard and achievement-description lists and for sign-in (which asks for the local player's
// photo and the friends list), then signs in. The left column holds the player's buttons (the friend photo
// button once friends arrived, disabled while no friend has a photo file); the right column shows the
// leaderboard or the achievement page, switched by a toggle, whose score and achievement buttons appear
// only once the lists arrived non-empty. A bottom button loads the next demo scene.

#include "Game/Plugins/GameNetwork/GameCenterRecords.h"
#include "Game/Tween/PluginKit/DemoGuiBase.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <cstdint>
#include <functional>
#include <vector>

class GameCenterDemoScreen : public DemoGuiBase
{
    ZORVA_SCRIPT_CLASS(GameCenterDemoScreen, DemoGuiBase, "", "GameCenterDemoScreen")
  public:
    // The page toggle's two texts (the first, on, shows the leaderboard page).
    static constexpr const char* kLeaderboardPageText = "Page: leaderboards";
    static constexpr const char* kAchievementPageText = "Page: achievements";
    static constexpr const char* kAliasText = "Log the player's alias";
    static constexpr const char* kPhotoText = "Show a friend's photo";
    static constexpr const char* kChallengesText = "Load received challenges";
    static constexpr const char* kShowLeaderboardsText = "Show leaderboards";
    static constexpr const char* kShowAchievementsText = "Show achievements";
    static constexpr const char* kTitlesText = "Load leaderboard titles";
    static constexpr const char* kShowAllTimeText = "Show the all-time leaderboard";
    static constexpr const char* kNoLeaderboardsText = "Load the leaderboard titles to report scores";
    static constexpr const char* kReportScoreText = "Report a random score";
    static constexpr const char* kScoreChallengeText = "Issue a score challenge";
    static constexpr const char* kRetrieveScoresText = "Retrieve the top scores";
    static constexpr const char* kPlayerScoresText = "Retrieve the player's scores";
    static constexpr const char* kMetadataText = "Load achievement descriptions";
    static constexpr const char* kGetAchievementsText = "Get achievements";
    static constexpr const char* kAchievementsUiText = "Show the achievements screen";
    static constexpr const char* kNoMetadataText = "Load the achievement descriptions to report progress";
    static constexpr const char* kReportAchievementText = "Report random progress";
    static constexpr const char* kAchievementChallengeText = "Issue an achievement challenge";
    static constexpr const char* kNextSceneText = "Next demo scene";
    static constexpr const char* kNextSceneName = "AdsDemo";
    // The scene object that shows a friend's photo.
    static constexpr const char* kPhotoObjectName = "FriendPhoto";
    static constexpr const char* kFriendsLine = "GameCenter demo: signed in, loading the friends list";
    static constexpr const char* kChallengeMessage = "Can you beat this on the slopes?";
    // The two fixed players the challenges go to.
    static constexpr const char* kFirstChallengedPlayer = "G:1000000001";
    static constexpr const char* kSecondChallengedPlayer = "G:1000000002";

    std::vector<GameCenterLeaderboard> leaderboards;
    std::vector<GameCenterAchievementMetadata> achievementMetadata;
    std::vector<GameCenterPlayer> friends;
    bool hasFriends = false;
    bool hasLeaderboards = false;
    bool hasAchievementMetadata = false;

    void Start();
    void OnGUI();
    void OnDestroy();
    // How many friends-list handlers it has added (one at most).
    int32_t FriendsHandlerCount() const { return friendsHandlerAdded ? 1 : 0; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<GameCenterDemoScreen>& c);

  private:
    void OnPlayerDidAuthenticate();
    void DrawLeftColumn();
    void DrawLeaderboardPage();
    void DrawAchievementPage();
    void ShowFriendPhoto();

    bool friendsHandlerAdded = false;
    // One per added handler: takes it off its event again when the screen goes.
    std::vector<std::function<void()>> removers;
};
