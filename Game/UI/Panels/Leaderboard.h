#pragma once
// The leaderboard panel of a front-end menu screen: the top scores of one of the slope's leaderboards in a
// scrolling list, on two tabs (0 the global scores with local pictures, 1 the player's friends with their
// portraits, which needs a sign-in to the platform's game network). The social manager (Game/Progress/Social)
// does the loading; the panel drives it and builds one LeaderboardRow per score.
// - LeaderboardPanel: loads when its screen is shown, steps through the leaderboard set with two arrows and
//   shows one of five display states (idle, sign-in needed, signing in, loading, failed);
// - LeaderboardRow: a score's name, value, coloured background and portrait (or its placeholder).
//
// Callbacks of the social manager may arrive after the panel or a row is gone: each callback holds its
// object through a host handle and checks that it still exists (and, for a row, that it is still listed).
// Main thread only.

#include "Game/Progress/Social/SocialManager.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LeaderboardSetBoard;
class LeaderboardSetItem;
class MenuScreen;
class ModeTab;
class PictureList;
namespace Toolkit
{
class UIGridLayout;
class UIScrollArea;
class UISpriteWidget;
class UITextureWidget;
class UITextWidget;
class UIWidget;
} // namespace Toolkit
namespace ZorvaEngine
{
class Collider;
class Texture;
} // namespace ZorvaEngine

class LeaderboardRow : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(LeaderboardRow, ZorvaEngine::MonoBehaviour, "", "LeaderboardRow")
  public:
    // ---- Serialized, in order ----
    Toolkit::UITextureWidget* portrait = nullptr;
    Toolkit::UITextWidget* nameLabel = nullptr;
    Toolkit::UITextWidget* scoreLabel = nullptr;
    Toolkit::UIWidget* background = nullptr;
    ZorvaEngine::Behaviour* portraitFrame = nullptr;
    ZorvaEngine::Behaviour* portraitPlaceholder = nullptr;
    scripthost::ManagedString* scoreId = nullptr;
    scripthost::ManagedString* playerId = nullptr;

    // The name, the value in the front end's count format, and the score's two identifiers.
    void SetScore(const LeaderboardScore& score);
    void SetColour(ZorvaEngine::Color colour);
    void SetPortrait(ZorvaEngine::Texture* texture, bool hideFrame, bool hidePlaceholder);
    void SetPortrait(ZorvaEngine::Texture* texture) { SetPortrait(texture, false, false); }
    // The answer of a portrait request: the cached picture on success (loaded by a routine on this row),
    // the placeholder otherwise.
    void OnPortraitRequested(const std::string& id, bool success);
    std::string GetScoreId() const;
    std::string GetPlayerId() const;

    static void DeclareScriptMembers(scripthost::ClassBuilder<LeaderboardRow>& c);
};

class LeaderboardPanel : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(LeaderboardPanel, ZorvaEngine::MonoBehaviour, "", "LeaderboardPanel")
  public:
    // The item id (its object's name) of the slope's leaderboard set in the item store.
    static constexpr const char* kBoardSetId = "Slope Boards";
    // The sprite the tab strip shows.
    static constexpr const char* kTabSpriteName = "leaderboard_tabs";
    // Tabs, and the social manager's scope each loads with (scope 0 would be the local board).
    static constexpr int32_t kGlobalTab = 0;
    static constexpr int32_t kFriendsTab = 1;
    static constexpr int32_t kGlobalScope = 2;
    // Display states.
    enum State : int32_t
    {
        StateIdle = 0,
        StateSignInNeeded = 1,
        StateSigningIn = 2,
        StateLoading = 3,
        StateFailed = 4,
    };

    // ---- Serialized, in order ----
    MenuScreen* screen = nullptr;
    Toolkit::UITextureWidget* boardIcon = nullptr;
    LeaderboardRow* rowPrefab = nullptr;
    PictureList* globalPortraits = nullptr;
    Toolkit::UITextWidget* boardTitle = nullptr;
    Toolkit::UIScrollArea* scrollArea = nullptr;
    Toolkit::UIGridLayout* grid = nullptr;
    ZorvaEngine::Behaviour* errorMessage = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Color>* rowColours = nullptr;
    scripthost::ArrayOf<ModeTab*>* tabButtons = nullptr;
    ZorvaEngine::GameObject* friendsOnly = nullptr;
    ZorvaEngine::GameObject* signInPrompt = nullptr;
    ZorvaEngine::GameObject* busyIndicator = nullptr;
    Toolkit::UISpriteWidget* tabSprite = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Collider*>* tabColliders = nullptr;
    SocialManager* social = nullptr;
    LeaderboardSetItem* boards = nullptr;
    int32_t maxRows = 5;
    int32_t boardIndex = 0;
    int32_t tab = 0;

    std::vector<LeaderboardRow*> rows;

    void Awake();
    void OnDestroy();
    void Update();
    void OnScreenShown();
    // The store's item of the set's id, or null (after a line naming the id).
    static LeaderboardSetItem* FindBoardSet();

    int32_t GetTab() const { return tab; }
    void SetTab(int32_t value);
    int32_t GetBoardIndex() const { return boardIndex; }
    void SetBoardIndex(int32_t index);
    void NextBoard();
    void PreviousBoard();
    // The record at the board index, or null.
    LeaderboardSetBoard* GetBoard() const;
    void RefreshBoard();

    // The sign-in prompt's button.
    void RequestSignIn();
    void OnSignedIn(bool success);
    // The scroll area's pull action.
    void Reload();
    void Load(bool allowCached);
    void OnScoresLoaded(bool success, const LeaderboardScores* scores);
    void AddRow(const LeaderboardScore& score);
    void ClearRows();
    void OnPortraitReady(const std::string& id, bool success);
    void SetState(int32_t state);
    int32_t GetState() const { return m_State; }
    // A request of the load routine waits for the social manager (tests).
    bool IsLoadWaiting() const { return m_LoadWaiting; }

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<LeaderboardPanel>& c);

  private:
    SocialManager* Social() const;
    // One step of the load routine: the request once the social manager is no longer busy.
    void LoadStep();
    // The fill routine up to its one-frame wait (the snap to the start follows in the next update).
    void Fill(const LeaderboardScores& scores);
    void WaitForSignIn();
    void StopWaitingForSignIn();
    // A holder of this panel for the social manager's callbacks.
    std::shared_ptr<uint32_t> Hold();

    ZorvaEngine::MonoBehaviour* m_Screen = nullptr;
    uint64_t m_ShownToken = 0;
    SocialManager* m_SignInSource = nullptr;
    uint64_t m_SignInToken = 0;
    bool m_LoadWaiting = false;
    bool m_LoadAllowCached = false;
    bool m_SnapPending = false;
    int32_t m_State = StateIdle;
};

void DeclareLeaderboardScriptClasses(scripthost::ModuleBuilder& m);
