/*
 * Fills a scrolling list with the scores of one leaderboard and keeps the display state in step
 * with sign-in and loading. Showing the screen picks the board set and enters the current tab;
 * SetTab then loads, waits for a running sign-in or shows the prompt. LoadStep, repeated by Update
 * while the social manager is busy, sends the request, and the answer returns through
 * OnScoresLoaded to Fill, which builds the rows. The rows vector is shared by filling, clearing
 * and portrait answers, and a row's index in it decides its name, colour and local picture.
 */
#include "Game/UI/Panels/Leaderboard.h"

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Progress/ItemKinds.h"
#include "Game/Progress/ItemStore.h"
#include "Game/UI/Panels/ModeTab.h"
#include "Game/UI/Screens/MenuScreen.h"
#include "Game/UI/Toolkit/Controls/UIGridLayout.h"
#include "Game/UI/Toolkit/Controls/UIScrollArea.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Game/UI/Widgets/CountFormat.h"
#include "Game/UI/Widgets/PictureList.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cstdio>

using flowtext::IsLive;
using ZorvaEngine::Vector3;

namespace
{
// A strong host handle on the object for as long as a callback that names it waits: the object's wrapper
// is not collected meanwhile, so the callback can ask whether its engine object still exists.
std::shared_ptr<uint32_t> HoldObject(scripthost::ManagedObject* object)
{
    // The shared pointer's deleter frees the handle together with the number, so the hold ends
    // when the last copy of the callback is dropped, whether or not it ever ran.
    return std::shared_ptr<uint32_t>(new uint32_t(scripthost::Heap::NewHandle(object)),
                                     [](uint32_t* handle)
                                     {
                                         scripthost::Heap::FreeHandle(*handle);
                                         delete handle;
                                     });
}

// Gives null when the target has another type or its engine object is gone. The handle keeps just
// the wrapper from being collected, so callers must test the result each time they use it.
template <class T> T* HeldObject(const std::shared_ptr<uint32_t>& hold)
{
    auto* object = dynamic_cast<T*>(scripthost::Heap::GetHandleTarget(*hold));
    return IsLive(object) ? object : nullptr;
}

void SetActive(ZorvaEngine::GameObject* object, bool active)
{
    if (IsLive(object))
        object->SetActive(active);
}

void SetEnabled(ZorvaEngine::Behaviour* behaviour, bool enabled)
{
    if (IsLive(behaviour))
        behaviour->set_enabled(enabled);
}

// The row's object name: its place (two digits, so the grid's name order is the list order) and the name.
std::string RowName(size_t place, const std::string& playerName)
{
    // Place 3 and the name Ada give "03 Ada". Without the leading zero, place 10 would sort before
    // place 2.
    char number[16];
    std::snprintf(number, sizeof number, "%02zu ", place);
    return number + playerName;
}

// Runs the cached-portrait routine of the social manager on the behaviour; the texture goes to the row
// while it still exists.
void StartPortraitLoad(ZorvaEngine::MonoBehaviour* runner, LeaderboardRow* row, const std::string& id)
{
    // The runner and the row may differ: AddRow runs the routine on the panel, OnPortraitRequested
    // on the row itself. The callback therefore holds the row and finds out on arrival whether it
    // still exists.
    std::shared_ptr<uint32_t> held = HoldObject(row);
    scripthost::ManagedObject* routine =
        SocialManager::LoadCachedPortrait(id,
                                          [held](ZorvaEngine::Texture2D* texture)
                                          {
                                              if (auto* target = HeldObject<LeaderboardRow>(held))
                                                  target->SetPortrait(texture);
                                          });
    // The routine is a managed object known just to this local variable, so it is rooted until
    // StartCoroutine has taken it.
    scripthost::RootScope keep(&routine);
    runner->StartCoroutine(routine);
}
} // namespace

// ---- LeaderboardRow

void LeaderboardRow::SetScore(const LeaderboardScore& score)
{
    if (IsLive(nameLabel))
        nameLabel->SetText(flowtext::Str(score.playerName));
    if (IsLive(scoreLabel))
        scoreLabel->SetText(flowtext::Str(widgets::FormatCount(score.value)));
    // The identifiers are stored even when the labels are missing, because OnPortraitReady finds
    // the row by playerId and not by what it displays.
    scoreId = flowtext::Str(score.portraitKey);
    playerId = flowtext::Str(score.playerId);
}

void LeaderboardRow::SetColour(ZorvaEngine::Color colour)
{
    if (IsLive(background))
        background->SetColor(colour);
}

// Without a texture the placeholder stands in for the picture and its frame; with one it is the
// other way round. The flags can only suppress a part, never force it on: the global tab passes
// true for both, so a missing local picture leaves the place empty.
void LeaderboardRow::SetPortrait(ZorvaEngine::Texture* texture, bool hideFrame, bool hidePlaceholder)
{
    const bool has = IsLive(texture);
    SetEnabled(portraitPlaceholder, !has && !hidePlaceholder);
    SetEnabled(portraitFrame, has && !hideFrame);
    if (IsLive(portrait))
    {
        portrait->set_enabled(has);
        portrait->SetMainTexture(has ? texture : nullptr);
    }
}

void LeaderboardRow::OnPortraitRequested(const std::string& id, bool success)
{
    if (success)
        StartPortraitLoad(this, this, id);
    else
        SetPortrait(nullptr);
}

std::string LeaderboardRow::GetScoreId() const
{
    return flowtext::Utf8(scoreId);
}

std::string LeaderboardRow::GetPlayerId() const
{
    return flowtext::Utf8(playerId);
}

void LeaderboardRow::DeclareScriptMembers(scripthost::ClassBuilder<LeaderboardRow>& c)
{
    c.Field<&LeaderboardRow::portrait>("portrait")
        .Field<&LeaderboardRow::nameLabel>("nameLabel")
        .Field<&LeaderboardRow::scoreLabel>("scoreLabel")
        .Field<&LeaderboardRow::background>("background")
        .Field<&LeaderboardRow::portraitFrame>("portraitFrame")
        .Field<&LeaderboardRow::portraitPlaceholder>("portraitPlaceholder")
        .Field<&LeaderboardRow::scoreId>("scoreId")
        .Field<&LeaderboardRow::playerId>("playerId");
}

// ---- LeaderboardPanel: set-up and the screen

SocialManager* LeaderboardPanel::Social() const
{
    // The manager found in Awake is used while it lives; otherwise the current one is looked up on
    // each call, which covers a manager that woke after the panel or replaced the first. The
    // result can be null.
    return IsLive(social) ? social : SocialManager::Live();
}

std::shared_ptr<uint32_t> LeaderboardPanel::Hold()
{
    return HoldObject(this);
}

void LeaderboardPanel::Awake()
{
    if (IsLive(screen))
    {
        // Remembers the screen that was subscribed to, so OnDestroy removes the listener from that
        // one even if the screen field has changed. The listener captures this directly, which
        // makes the removal necessary.
        m_Screen = screen;
        m_ShownToken = screen->OnShown().Add([this] { OnScreenShown(); });
    }
    // The pull callback receives the panel as its target and tests that it is alive, so it
    // captures nothing.
    if (IsLive(scrollArea))
        scrollArea->SetPullTriggered(Toolkit::UICallbackFunction::Create(
            [](scripthost::ManagedObject* target)
            {
                if (auto* panel = dynamic_cast<LeaderboardPanel*>(target); IsLive(panel))
                    panel->Reload();
            },
            this, "Reload"));
    social = SocialManager::Live();
    // Replaces the serialized tab. Nothing is loaded here; that waits for OnScreenShown, which
    // enters whatever tab is set by then.
    tab = kFriendsTab;
    if (IsLive(tabSprite))
        tabSprite->SetSpriteName(flowtext::Str(kTabSpriteName));
}

void LeaderboardPanel::OnDestroy()
{
    if (auto* shownOn = dynamic_cast<MenuScreen*>(m_Screen); IsLive(shownOn))
        shownOn->OnShown().Remove(m_ShownToken);
    m_Screen = nullptr;
    StopWaitingForSignIn();
}

// Walks the groups in store order and returns the first live leaderboard set with the wanted name.
// Null groups and null item lists are skipped, and items of other kinds drop out at the cast. The
// log line needs a store: without one the result is null and nothing is logged.
LeaderboardSetItem* LeaderboardPanel::FindBoardSet()
{
    ItemStore* store = ItemStore::Live();
    if (store != nullptr && store->Groups != nullptr)
        for (int32_t g = 0; g < store->Groups->GetLength(); ++g)
            if (ItemGroup* group = (*store->Groups)[g]; group != nullptr && group->Items != nullptr)
                for (int32_t i = 0; i < group->Items->GetLength(); ++i)
                    if (auto* set = dynamic_cast<LeaderboardSetItem*>((*group->Items)[i]);
                        IsLive(set) && flowtext::Utf8(set->get_name()) == kBoardSetId)
                        return set;
    if (store != nullptr)
        ZorvaEngine::Debug::Log(flowtext::Str(std::string("No item ") + kBoardSetId + " in the item store"));
    return nullptr;
}

void LeaderboardPanel::OnScreenShown()
{
    // The set and the index come first because RefreshBoard and the load started by SetTab both
    // read them through GetBoard. Each showing returns to the set's default board but keeps the
    // tab last chosen.
    boards = FindBoardSet();
    boardIndex = boards != nullptr ? boards->defaultIndex : 0;
    RefreshBoard();
    SetTab(tab);
}

// ---- Tabs and boards

void LeaderboardPanel::SetTab(int32_t value)
{
    tab = value;
    // The rows go before any load starts, so StateLoading finds the list empty and shows the busy
    // indicator.
    ClearRows();
    if (tabButtons != nullptr)
        for (int32_t i = 0; i < tabButtons->GetLength(); ++i)
            if (ModeTab* button = (*tabButtons)[i]; IsLive(button))
                button->SetSelected(button->GetMode() == tab);
    // Global scores need no sign-in and are requested without allowing a cached answer. The
    // friends tab below does allow one, and any other tab value stops after the clearing and the
    // button marks.
    if (tab == kGlobalTab)
    {
        Load(false);
        return;
    }
    if (tab != kFriendsTab)
        return;
    SocialManager* manager = Social();
    if (manager != nullptr && manager->IsSignedIn())
        Load(true);
    else if (manager == nullptr || !manager->IsSigningIn())
        SetState(StateSignInNeeded);
    else
    {
        // A sign-in is already running, so the panel just listens for its end instead of
        // requesting a second one; OnSignedIn then starts the load.
        WaitForSignIn();
        SetState(StateSigningIn);
    }
}

// The index is stored unchecked, since GetBoard tests the range at each use. Entering the same tab
// again is what clears the old board's rows and loads the new scores.
void LeaderboardPanel::SetBoardIndex(int32_t index)
{
    boardIndex = index;
    RefreshBoard();
    SetTab(tab);
}

// Wraps at the end: with three boards, index 2 gives 3, which is not below the count, so the
// result is 0. Without boards the count is 0 and the index stays at 0.
void LeaderboardPanel::NextBoard()
{
    const int32_t count = boards != nullptr && boards->boards != nullptr ? boards->boards->GetLength() : 0;
    SetBoardIndex(boardIndex + 1 >= count ? 0 : boardIndex + 1);
}

// Wraps at the start: with three boards, index 0 goes to 2. Without boards index 0 becomes -1,
// which GetBoard answers with null.
void LeaderboardPanel::PreviousBoard()
{
    const int32_t count = boards != nullptr && boards->boards != nullptr ? boards->boards->GetLength() : 0;
    SetBoardIndex(boardIndex - 1 < 0 ? count - 1 : boardIndex - 1);
}

LeaderboardSetBoard* LeaderboardPanel::GetBoard() const
{
    if (!IsLive(boards) || boards->boards == nullptr || boardIndex < 0 || boardIndex >= boards->boards->GetLength())
        return nullptr;
    return (*boards->boards)[boardIndex];
}

void LeaderboardPanel::RefreshBoard()
{
    // The picture shown before is released through the material ahead of clearing the widget, so
    // each load is paired with one release. This happens before the board is looked up, so the
    // icon is also emptied when there is no board.
    if (IsLive(boardIcon) && IsLive(boardIcon->GetMainTexture()))
    {
        AssetManager::ReleaseMaterialTexture(boardIcon->GetMaterial());
        boardIcon->SetMainTexture(nullptr);
    }
    LeaderboardSetBoard* board = GetBoard();
    if (board == nullptr)
        return;
    if (IsLive(boardTitle))
        boardTitle->SetText(flowtext::Str(LanguageManager::Text(flowtext::Utf8(board->titleKey))));
    // The picture path is a resource name of the game's assets, looked up among the loaded sources only.
    if (IsLive(boardIcon) && !flowtext::IsNullOrEmpty(board->picturePath))
        boardIcon->SetMainTexture(AssetManager::LoadAsset<ZorvaEngine::Texture2D>(board->picturePath));
}

// ---- Sign-in

void LeaderboardPanel::WaitForSignIn()
{
    // A set m_SignInSource marks an existing subscription, so repeated calls add no second
    // listener. It also records which manager holds the token, because Social() may return a
    // different one later.
    SocialManager* manager = Social();
    if (manager == nullptr || m_SignInSource != nullptr)
        return;
    m_SignInSource = manager;
    std::shared_ptr<uint32_t> held = Hold();
    m_SignInToken = manager->SignInCompleted.Add(
        [held](bool success)
        {
            if (auto* panel = HeldObject<LeaderboardPanel>(held))
                panel->OnSignedIn(success);
        });
}

void LeaderboardPanel::StopWaitingForSignIn()
{
    if (IsLive(m_SignInSource))
        m_SignInSource->SignInCompleted.Remove(m_SignInToken);
    m_SignInSource = nullptr;
    m_SignInToken = 0;
}

void LeaderboardPanel::RequestSignIn()
{
    // State and listener are in place before the request goes out, so an answer that arrives
    // during the call is neither missed nor overwritten by StateSigningIn.
    SetState(StateSigningIn);
    WaitForSignIn();
    if (SocialManager* manager = Social())
        manager->RequestSignIn(true);
}

void LeaderboardPanel::OnSignedIn(bool success)
{
    // The subscription serves one answer. Ending it first clears m_SignInSource, without which a
    // later WaitForSignIn would return at once and never listen.
    StopWaitingForSignIn();
    if (success)
        Load(false);
    else
        SetState(StateSignInNeeded);
}

// ---- Loading and filling

void LeaderboardPanel::Reload()
{
    Load(false);
}

// Records the request and tries it immediately. A second call while the first still waits just
// replaces the cache choice, so one request is sent, for the board and tab current at that moment.
void LeaderboardPanel::Load(bool allowCached)
{
    SetState(StateLoading);
    m_LoadWaiting = true;
    m_LoadAllowCached = allowCached;
    LoadStep();
}

void LeaderboardPanel::LoadStep()
{
    SocialManager* manager = Social();
    if (manager != nullptr && manager->IsLoadingScores())
        return; // the next frame
    // Dropped before the request, so Update does not send it again while the answer is pending.
    m_LoadWaiting = false;
    LeaderboardSetBoard* board = GetBoard();
    if (manager == nullptr || board == nullptr)
    {
        // Nothing to ask: the load fails as a failed answer would.
        OnScoresLoaded(false, nullptr);
        return;
    }
    std::shared_ptr<uint32_t> held = Hold();
    manager->LoadScores(
        flowtext::Utf8(board->boardId), tab == kFriendsTab ? SocialManager::kScopeFriends : kGlobalScope,
        [held](bool success, const LeaderboardScores* scores)
        {
            if (auto* panel = HeldObject<LeaderboardPanel>(held))
                panel->OnScoresLoaded(success, scores);
        },
        m_LoadAllowCached);
}

void LeaderboardPanel::Update()
{
    if (m_LoadWaiting)
        LoadStep();
    if (m_SnapPending)
    {
        // Cleared before the snap so that one fill leads to one snap.
        m_SnapPending = false;
        if (IsLive(scrollArea))
            scrollArea->SnapToStartPosition();
    }
}

void LeaderboardPanel::OnScoresLoaded(bool success, const LeaderboardScores* scores)
{
    // Success without a list counts as a failure. An empty list passes this test and is turned
    // into StateFailed by Fill.
    if (success && scores != nullptr)
        Fill(*scores);
    else
        SetState(StateFailed);
}

void LeaderboardPanel::Fill(const LeaderboardScores& scores)
{
    // A copy: the list may be the social manager's cache, which a row's portrait answer could change.
    const LeaderboardScores list = scores;
    ClearRows();
    if (!list.empty())
    {
        for (const LeaderboardScore& score : list)
        {
            // The vector was just cleared, so its size counts the rows built in this fill: with
            // maxRows at 5 and eight scores, the first five are shown.
            if (static_cast<int32_t>(rows.size()) >= maxRows)
                break;
            AddRow(score);
        }
        SetState(StateIdle);
    }
    else
        SetState(StateFailed);
    if (IsLive(scrollArea))
    {
        // A reload may have been started by a pull, so the pull is let go once the answer is in.
        // Pulling is enabled on the friends tab alone.
        scrollArea->ReleasePull();
        scrollArea->pullEnabled = tab == kFriendsTab;
    }
    SetActive(friendsOnly, tab == kFriendsTab);
    // The grid is laid out once, after the whole set of rows has been named and parented.
    if (IsLive(grid))
        grid->Reposition();
    m_SnapPending = true;
}

void LeaderboardPanel::AddRow(const LeaderboardScore& score)
{
    if (!IsLive(rowPrefab))
        return;
    auto* row = dynamic_cast<LeaderboardRow*>(ZorvaEngine::Object::Instantiate(rowPrefab));
    if (row == nullptr)
        return;
    // The zero-based index, taken before the row joins the vector. The name uses it plus one,
    // while the local picture and the colour use it as it is.
    const size_t place = rows.size();
    row->get_gameObject()->set_name(flowtext::Str(RowName(place + 1, score.playerName)));
    ZorvaEngine::Transform* t = row->get_transform();
    t->set_parent(IsLive(grid) ? grid->get_transform() : get_transform());
    // Local values are relative to the parent, so they are reset after set_parent; otherwise the
    // row could keep an offset or scale from the prefab.
    t->set_localPosition(Vector3(0.0f, 0.0f, 0.0f));
    t->set_localRotation(ZorvaEngine::Quaternion::get_identity());
    t->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    row->SetScore(score);
    if (tab == kFriendsTab)
    {
        SocialManager* manager = Social();
        // A portrait already on disk is loaded straight away. Otherwise it is requested, and the
        // answer goes to the panel, which looks for the row by player id, since this row may have
        // been replaced by then.
        if (manager != nullptr && !manager->GetCachedPortraitPath(score.playerId).empty())
            StartPortraitLoad(this, row, score.playerId);
        else if (manager != nullptr)
        {
            std::shared_ptr<uint32_t> held = Hold();
            manager->RequestPortrait(score.playerId,
                                     [held](const std::string& id, bool found)
                                     {
                                         if (auto* panel = HeldObject<LeaderboardPanel>(held))
                                             panel->OnPortraitReady(id, found);
                                     });
        }
    }
    else
    {
        ZorvaEngine::Texture2D* picture =
            IsLive(globalPortraits) ? globalPortraits->Get(static_cast<int32_t>(place)) : nullptr;
        row->SetPortrait(picture, true, true);
    }
    // The colours repeat down the list: with three of them, index 4 takes 4 % 3 = 1, the second.
    // The length test also keeps the remainder from dividing by zero.
    if (rowColours != nullptr && rowColours->GetLength() > 0)
        row->SetColour((*rowColours)[static_cast<int32_t>(place % static_cast<size_t>(rowColours->GetLength()))]);
    rows.push_back(row);
}

void LeaderboardPanel::OnPortraitReady(const std::string& id, bool success)
{
    // A player no longer listed (the rows were cleared meanwhile) matches no row: nothing changes.
    const std::vector<LeaderboardRow*> listed = rows;
    for (LeaderboardRow* row : listed)
        if (IsLive(row) && row->GetPlayerId() == id)
            row->OnPortraitRequested(id, success);
}

// The objects are destroyed immediately, not at a later point in the frame, so the Reposition at
// the end of Fill does not lay out old rows among the new ones.
void LeaderboardPanel::ClearRows()
{
    for (LeaderboardRow* row : rows)
        if (IsLive(row))
            ZorvaEngine::Object::DestroyImmediate(row->get_gameObject());
    rows.clear();
    if (IsLive(scrollArea))
        scrollArea->SnapToStartPosition();
}

// Starts from a neutral display, with prompt, error and busy indicator off and the tabs clickable,
// then adds what the state needs. StateIdle needs nothing more and falls to the default case; a
// new state has to switch on its own parts here.
void LeaderboardPanel::SetState(int32_t state)
{
    m_State = state;
    SetActive(signInPrompt, false);
    SetEnabled(errorMessage, false);
    SetActive(busyIndicator, false);
    const auto setTabColliders = [this](bool enabled)
    {
        if (tabColliders != nullptr)
            for (int32_t i = 0; i < tabColliders->GetLength(); ++i)
                if (ZorvaEngine::Collider* collider = (*tabColliders)[i]; IsLive(collider))
                    collider->set_enabled(enabled);
    };
    setTabColliders(true);
    switch (state)
    {
    case StateSignInNeeded:
        SetActive(signInPrompt, true);
        break;
    case StateSigningIn:
        SetActive(busyIndicator, true);
        // The tabs cannot be clicked while an answer is pending. Fill goes by the tab current when
        // the scores arrive, not the one they were requested for.
        setTabColliders(false);
        break;
    case StateLoading:
        // During a reload the old rows stay visible until the answer comes, so the busy indicator
        // appears only over an empty list.
        SetActive(busyIndicator, rows.empty());
        setTabColliders(false);
        break;
    case StateFailed:
        SetEnabled(errorMessage, true);
        break;
    default:
        break;
    }
}

// These references are not among the fields declared below, so they are marked by hand to keep the
// collector from freeing them. Another managed pointer added outside that list needs a mark here
// too.
void LeaderboardPanel::TraceExtraReferences(scripthost::Tracer& tracer)
{
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    for (LeaderboardRow* row : rows)
        tracer.Mark(row);
    tracer.Mark(m_Screen);
    tracer.Mark(m_SignInSource);
}

// The serialized fields are listed in the header's order, and the two must stay in step. The
// social manager and the board set are found at run time, in Awake and OnScreenShown, so they are
// not serialized.
void LeaderboardPanel::DeclareScriptMembers(scripthost::ClassBuilder<LeaderboardPanel>& c)
{
    c.Field<&LeaderboardPanel::screen>("screen")
        .Field<&LeaderboardPanel::boardIcon>("boardIcon")
        .Field<&LeaderboardPanel::rowPrefab>("rowPrefab")
        .Field<&LeaderboardPanel::globalPortraits>("globalPortraits")
        .Field<&LeaderboardPanel::boardTitle>("boardTitle")
        .Field<&LeaderboardPanel::scrollArea>("scrollArea")
        .Field<&LeaderboardPanel::grid>("grid")
        .Field<&LeaderboardPanel::errorMessage>("errorMessage")
        .Field<&LeaderboardPanel::rowColours>("rowColours")
        .Field<&LeaderboardPanel::tabButtons>("tabButtons")
        .Field<&LeaderboardPanel::friendsOnly>("friendsOnly")
        .Field<&LeaderboardPanel::signInPrompt>("signInPrompt")
        .Field<&LeaderboardPanel::busyIndicator>("busyIndicator")
        .Field<&LeaderboardPanel::tabSprite>("tabSprite")
        .Field<&LeaderboardPanel::tabColliders>("tabColliders")
        .Field<&LeaderboardPanel::social>("social", scripthost::kFieldNotSerialized)
        .Field<&LeaderboardPanel::boards>("boards", scripthost::kFieldNotSerialized)
        .Field<&LeaderboardPanel::maxRows>("maxRows")
        .Field<&LeaderboardPanel::boardIndex>("boardIndex")
        .Field<&LeaderboardPanel::tab>("tab")
        .Method<&LeaderboardPanel::Awake>("Awake")
        .Method<&LeaderboardPanel::OnDestroy>("OnDestroy")
        .Method<&LeaderboardPanel::Update>("Update")
        .Method<&LeaderboardPanel::GetTab>("GetTab")
        .Method<&LeaderboardPanel::SetTab>("SetTab")
        .Method<&LeaderboardPanel::GetBoardIndex>("GetBoardIndex")
        .Method<&LeaderboardPanel::SetBoardIndex>("SetBoardIndex")
        .Method<&LeaderboardPanel::NextBoard>("NextBoard")
        .Method<&LeaderboardPanel::PreviousBoard>("PreviousBoard")
        .Method<&LeaderboardPanel::RefreshBoard>("RefreshBoard")
        .Method<&LeaderboardPanel::RequestSignIn>("RequestSignIn")
        .Method<&LeaderboardPanel::OnSignedIn>("OnSignedIn")
        .Method<&LeaderboardPanel::Reload>("Reload")
        .Method<&LeaderboardPanel::Load>("Load")
        .Method<&LeaderboardPanel::ClearRows>("ClearRows")
        .Method<&LeaderboardPanel::SetState>("SetState");
}

void DeclareLeaderboardScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<LeaderboardRow>();
    m.Class<LeaderboardPanel>();
}
