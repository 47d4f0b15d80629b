/*
 * Drives a run as a state machine: Resetting rebuilds the level, Starting waits for the player
 * object, Playing counts distance, score and time, RunOver books the result, and Leaving saves and
 * tears down. SetState does the work of entering a state and Update the work of each frame, so a
 * transition has to go through SetState. The loop closes through the engine: Leaving leads to
 * Restart, which switches the object off and on, and OnEnable then zeroes the run and enters
 * Resetting. The front end, item store, sound and social services are looked up when needed and
 * may be absent.
 */
#include "Game/Flow/SlopeGameManager.h"

#include "Game/Flow/Attachment.h"
#include "Game/Flow/CoroutineRunner.h"
#include "Game/Flow/DailyReward.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/FollowCamera.h"
#include "Game/Flow/FrontEnd.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/GoalLink.h"
#include "Game/Flow/ItemSpawnScheduler.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/MusicTrack.h"
#include "Game/Flow/PlayerItems.h"
#include "Game/Flow/PlayerManager.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/SerializableClass.h"
#include "Game/Flow/Sound.h"
#include "Game/Flow/StuntLink.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Flow/Tips.h"
#include "Game/Flow/VoiceCommentator.h"
#include "Game/Player/Skier.h"
#include "Game/Progress/AnalyticsService.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ItemStore.h"
#include "Game/Progress/Social/SocialManager.h"
#include "Game/Tween/TweenRunner.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Game/World/Terrain/SequencePlacer.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

using flowtext::IsLive;
using flowtext::Str;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector3;

SlopeGameManager* SlopeGameManager::Instance = nullptr;

namespace
{
// Collects the engine's objects of type T. A null result gives an empty list, and entries that are
// null or fail the cast are dropped, so callers get no null elements.
template <class T> std::vector<T*> FindAll()
{
    std::vector<T*> found;
    scripthost::ManagedArray* all = ZorvaEngine::Object::FindObjectsOfType(ZorvaEngine::TypeOf<T>());
    const int32_t count = all != nullptr ? all->GetLength() : 0;
    for (int32_t i = 0; i < count; ++i)
        if (auto* item = dynamic_cast<T*>(all->At<scripthost::ManagedObject*>(i)))
            found.push_back(item);
    return found;
}

// The selected item of an item group, as T.
template <class T> T* SelectedOf(const char* groupId)
{
    // Null when there is no store, when nothing is selected, or when the selected item is of
    // another type than T.
    ItemStore* store = ItemStore::Live();
    return store != nullptr ? dynamic_cast<T*>(store->SelectedOf(groupId)) : nullptr;
}

// Runs one of the closure's steps after the delay. The closure is held by a strong handle until then (a later
// run may start before the delay is over), and let go once the step ran.
void CallClosureAfter(SlopeGameManagerBeginRunClosure* closure, void (SlopeGameManagerBeginRunClosure::*step)(),
                      float delay)
{
    const scripthost::GCHandle handle = scripthost::Heap::NewHandle(closure);
    CoroutineRunner::CallAfter(
        [handle, step]
        {
            if (auto* held = dynamic_cast<SlopeGameManagerBeginRunClosure*>(scripthost::Heap::GetHandleTarget(handle)))
                (held->*step)();
            // Freed only after the step has returned, so the closure cannot be collected while its
            // own method runs. It is freed as well when the cast failed, since otherwise the
            // strong handle would keep its target for good.
            scripthost::Heap::FreeHandle(handle);
        },
        delay);
}

void SetEnabled(ZorvaEngine::Behaviour* behaviour, bool enabled)
{
    if (IsLive(behaviour))
        behaviour->set_enabled(enabled);
}

void DestroyObject(ZorvaEngine::GameObject*& object)
{
    if (IsLive(object))
        ZorvaEngine::Object::Destroy(object);
    // Clears the caller's own pointer, even when the object was already dead, so a second call
    // finds nothing to destroy.
    object = nullptr;
}
} // namespace

void RunStartPrefab::DeclareScriptMembers(scripthost::ClassBuilder<RunStartPrefab>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&RunStartPrefab::prefab>("prefab")
        .Field<&RunStartPrefab::worldIndex>("worldIndex");
}

void SlopeGameManagerBeginRunClosure::AttachWithPreview()
{
    // The owner may have been destroyed while the delay ran.
    if (IsLive(owner))
        owner->SpawnAtStart(attachmentPrefab, Vector3::get_zero());
}

// Used when the run has no character with a live preview prefab; BeginRun then does not consult a
// list of attachment names.
void SlopeGameManagerBeginRunClosure::AttachWithoutPreview()
{
    if (IsLive(owner))
        owner->SpawnAtStart(attachmentPrefab, Vector3::get_zero());
}

void SlopeGameManagerBeginRunClosure::DeclareScriptMembers(scripthost::ClassBuilder<SlopeGameManagerBeginRunClosure>& c)
{
    c.Field<&SlopeGameManagerBeginRunClosure::owner>("<>f__this", scripthost::kFieldPrivate)
        .Field<&SlopeGameManagerBeginRunClosure::attachmentPrefab>("attachmentPrefab", scripthost::kFieldPrivate)
        .Method<&SlopeGameManagerBeginRunClosure::AttachWithPreview>("<>m__0")
        .Method<&SlopeGameManagerBeginRunClosure::AttachWithoutPreview>("<>m__1");
}

SlopeGameManager* SlopeGameManager::Live()
{
    // Instance can still point at an object the engine has destroyed; callers get null in that
    // case and need only one test.
    return IsLive(Instance) ? Instance : nullptr;
}

// ---- Queries -------------------------------------------------------------------------------------------

bool SlopeGameManager::IsCurrentScreen(ZorvaEngine::MonoBehaviour* screen)
{
    FrontEndLink* frontEnd = FrontEnd::WithManager();
    if (frontEnd == nullptr)
        return false;
    ZorvaEngine::MonoBehaviour* current = frontEnd->GetCurrentScreen();
    // The null test keeps an unassigned screen field from matching a front end that shows no
    // screen.
    return current != nullptr && current == screen;
}

bool SlopeGameManager::IsMainScreenShowing()
{
    return IsCurrentScreen(mainScreen);
}

bool SlopeGameManager::IsPauseScreenShowing()
{
    return IsCurrentScreen(pauseScreen);
}

bool SlopeGameManager::IsSummaryScreenShowing()
{
    FrontEndLink* frontEnd = FrontEnd::WithManager();
    if (frontEnd == nullptr)
        return false;
    ZorvaEngine::MonoBehaviour* current = frontEnd->GetCurrentScreen();
    if (current == nullptr)
        return false;
    // These are the four screens ShowRunResult can push. The continue screen is not among them,
    // because the run is still undecided there.
    return current == resultScreen || current == endScreenA || current == endScreenB || current == endScreenC;
}

// ---- State machine ---------------------------------------------------------------------------------------

void SlopeGameManager::SetState(State s)
{
    // The field changes and the handlers run before the entry work below. A handler of Starting
    // therefore still reads the previous run's coin count, and a handler of RunOver runs before
    // the score has been recorded.
    state = s;
    if (StateChanged.HasHandlers())
        StateChanged.Raise(s);
    switch (s)
    {
    case State::Starting:
        EnterStarting();
        break;
    case State::Playing:
        ZorvaEngine::AudioListener::set_volume(1.0f);
        break;
    case State::Paused:
        // A paused game may be closed without ever resuming, so progress is written on the way in.
        GameStateStore::SaveProfile();
        break;
    case State::RunOver:
        EnterRunOver();
        break;
    case State::Leaving:
        EnterLeaving();
        break;
    default:
        break;
    }
}

void SlopeGameManager::EnterStarting()
{
    if (DailyReward* reward = DailyReward::Live())
        reward->Refresh();
    StuntLink::Activate();
    // The continue's per-run count; the item store resets the consumables' counters itself when it sees this
    // state.
    RespawnItem::ResetUseCount();
    // Coins are zeroed here, while score, distance and time are zeroed in OnEnable. The last run's
    // coin count thus stays readable in the menu until the next run starts.
    coinsThisRun = 0;
    if (ScoreChanged.HasHandlers())
        ScoreChanged.Raise(score, false);
    // Makes the first Playing frame announce the zero, so that a listener drops the old figure.
    coinsDirty = true;
}

// Books a finished run: it removes the main player, settles the score, pushes the result screen,
// then updates the lifetime counters and the best distance, and saves last so that all of it is
// written. A run left through LeaveRun without reaching this state skips these steps.
void SlopeGameManager::EnterRunOver()
{
    if (SocialManager* social = SocialManager::Live())
        social->RequestSignIn(false);
    if (SoundManager* sound = SoundManager::Live())
        sound->StopMusic();
    PlayerManager::RemovePlayer(PlayerType::Main);
    const std::string board = flowtext::Utf8(scoreBoardKey);
    // Asked before RecordScore, because afterwards this score would be among those it is compared
    // with.
    isNewBest = GameStateStore::IsTopScoreOf(1, board, score);
    if (isNewBest)
        scoreRecord = GameStateStore::RecordScore(board, flowtext::Utf8(GetPlayerName()), score);
    ShowRunResult(isNewBest);
    const int32_t rank = CurrentRank();
    Report(GameConstants::kRunEndedEvent, coinsThisRun, rank);
    // Run time is reported in units of ten seconds: 124 s gives 12.4 and is sent as 12.
    Report(GameConstants::kRunTimeEvent, ZorvaEngine::Mathf::RoundToInt(runTime / 10.0f), rank);
    GameStateStore::AddToCounter(GameConstants::kCoinsCounter, coinsThisRun);
    // Each run is rounded to minutes by itself: 100 s adds 2, 80 s adds 1, and a run of 20 s adds
    // nothing.
    GameStateStore::AddToCounter(GameConstants::kMinutesCounter, ZorvaEngine::Mathf::RoundToInt(runTime / 60.0f));
    GameStateStore::AddToCounter(GameConstants::kDistanceCounter, ZorvaEngine::Mathf::RoundToInt(distance));
    // The best distance the menu's marker and the best-distance signs show, kept when this run went further.
    if (distance > GameStateStore::GetFloat(GameConstants::kBestDistanceKey))
        GameStateStore::SetFloat(GameConstants::kBestDistanceKey, distance);
    // The run's end is where a player expects what it earned to be kept: the screens after it (the record, the
    // summary) are left at any later moment, or never, when the game is stopped on them.
    GameStateStore::SaveProfile();
    // Currency and best distance are read back from the store, so the line shows what the store
    // holds and not only what this run counted.
    ZorvaEngine::Debug::Log(
        std::string(GameConstants::kRunSavedLogPrefix) + std::to_string(coinsThisRun) + " coins, " +
        std::to_string(ZorvaEngine::Mathf::RoundToInt(distance)) + " m; saved with " +
        std::to_string(GameStateStore::GetCurrency(0)) + " coins, best " +
        std::to_string(ZorvaEngine::Mathf::RoundToInt(GameStateStore::GetFloat(GameConstants::kBestDistanceKey))) +
        " m");
}

void SlopeGameManager::EnterLeaving()
{
    // The item store runs its run-end hooks itself when it sees this state.
    SequencePlacer::SetActive(false);
    if (TipManager* tips = TipManager::Live())
        tips->CountDownAll();
    // Counted before SaveAll so that the save includes this run. runsThisSession below is not
    // stored here and starts again from 0 in Awake.
    GameStateStore::AddToCounter(GameConstants::kRunsCounter, 1);
    GameStateStore::SaveAll();
    ++runsThisSession;
}

void SlopeGameManager::Update()
{
    switch (state)
    {
    case State::Resetting:
        UpdateResetting();
        break;
    case State::Menu:
        TickBackgroundSpawns();
        break;
    case State::Starting:
        UpdateStarting();
        break;
    case State::Playing:
        UpdatePlaying();
        break;
    case State::RunOver:
        if (SoundManager* sound = SoundManager::Live(); sound != nullptr && sound->IsSoundOn())
        {
            sound->SetSoundOn(false);
            sound->SetSoundOn(true);
        }
        break;
    case State::Leaving:
        // The teardown waits for Update and is not part of EnterLeaving, because LeaveRun assigns
        // its two flags after SetState returns and Restart reads them.
        Restart();
        break;
    default:
        break;
    }
}

void SlopeGameManager::UpdateResetting()
{
    ThemeItem* theme = ThemeItem::Live();
    // Without a live theme there is no start position, so the state stays Resetting and the next
    // frame tries again.
    if (theme == nullptr)
        return;
    if (ItemStore* store = ItemStore::Live())
        store->RefreshAll();
    startPosition = theme->startPosition;
    if (FollowCamera* camera = FollowCamera::Live())
        camera->Snap();
    // Places the level before the marker request below, so that the placement managers are enabled
    // and the worlds restarted when the request arrives.
    PlaceStart();
    const float best = GameStateStore::GetFloat(GameConstants::kBestDistanceKey);
    // There is no marker until a best distance above 0 is stored. The request goes to the first
    // placement manager only, at the distance rounded up to a whole number.
    if (best > 0.0f && !placementManagers.empty() && IsLive(placementManagers.front()))
        if (SpawnSet* marker = BestMarkerSet())
            placementManagers.front()->AddRequest(marker, 0, ZorvaEngine::Mathf::CeilToInt(best));
    // A quick restart goes straight into BeginRun and skips Menu. A return to the pause screen
    // enters Menu but leaves the music as it is; only the plain path sets the menu music.
    // returnToPause is used up here, so it affects a single reset.
    if (restartImmediately)
        BeginRun();
    else if (returnToPause)
    {
        SetState(State::Menu);
        returnToPause = false;
        if (FollowCamera* camera = FollowCamera::Live())
            camera->Snap();
    }
    else
    {
        SetState(State::Menu);
        if (SoundManager* sound = SoundManager::Live())
            sound->SetMusic(menuMusic);
    }
}

void SlopeGameManager::UpdateStarting()
{
    // SpawnPlayer runs through a delayed Invoke, so several frames can pass in Starting before
    // there is a current player.
    if (!IsLive(Player::current))
        return;
    SetState(State::Playing);
    const bool flagClear = !SequencePlacer::IsActive();
    // The goal panel needs a collected goal as well as an active one, and it gives way to a
    // running sequence. The preference is only read here; a nonzero value suppresses the panel.
    if (GoalLink::CollectedCount() > 0 && flagClear &&
        ZorvaEngine::PlayerPrefs::GetInt(Str(GameConstants::kGoalsPresentedPreference)) == 0 &&
        GoalLink::ActiveCount() > 0)
        GoalLink::ShowPanelFor(GameConstants::kGoalPresentationDelay);
}

void SlopeGameManager::UpdatePlaying()
{
    TickDistance();
    // The key is polled each frame, but SetPressBit acts only when the mask changes, so holding it
    // sends nothing more. Sharing the mask with the pointers means that releasing the key while a
    // pointer is down keeps the input on.
    SetPressBit(ZorvaEngine::Input::GetKey(GameConstants::kSpaceKeyCode), GameConstants::kSpacePressBit);
    runTime += ZorvaEngine::Time::get_deltaTime();
    // Several pickups in one frame lead to a single event with the total. While nobody listens the
    // flag stays set, so a handler added later gets the current count on the next Playing frame.
    if (coinsDirty && CoinsChanged.HasHandlers())
    {
        CoinsChanged.Raise(coinsThisRun);
        coinsDirty = false;
    }
}

// ---- A run -------------------------------------------------------------------------------------------------

CharacterItem* SlopeGameManager::ResolveCharacter()
{
    // The theme has the last word on the selected character. The preview and player steps resolve
    // again after their delays instead of using the result BeginRun stored, so a change made in
    // between takes effect.
    CharacterItem* selected = SelectedOf<CharacterItem>(GameConstants::kCharacterGroupId);
    ThemeItem* theme = ThemeItem::Live();
    CharacterItem* character = theme != nullptr ? theme->ResolveCharacter(selected) : selected;
    return IsLive(character) ? character : nullptr;
}

// Prepares a run and schedules its pieces: preview, attachment and player each appear after a
// delay of their own, while the scenery is placed at once. The HUD push comes first because a
// refusal must leave nothing scheduled. The method ends in Starting, and the player's arrival
// moves the run on to Playing.
void SlopeGameManager::BeginRun()
{
    // 1. The HUD; a refused push cancels the start.
    if (FrontEndLink* frontEnd = FrontEnd::WithManager();
        frontEnd != nullptr && !frontEnd->IsInStack(hudScreen) && !frontEnd->Push(hudScreen))
        return;
    // 2.
    rankAtStart = CurrentRank();
    Report(GameConstants::kRunStartedEvent, 1, rankAtStart);
    // 3. The character and its preview.
    characterItem = ResolveCharacter();
    if (characterItem != nullptr)
    {
        // Reloaded before SpawnPlayer is scheduled, since that step spawns the item's asset. The
        // prefab tested next belongs to the preview and is a separate object.
        characterItem->ReloadAsset();
        if (IsLive(characterItem->prefab))
            Invoke(Str("SpawnCharacterPreview"), characterItem->previewDelay);
    }
    // 4. The gift attachment.
    AttachmentItem* gift = SelectedOf<AttachmentItem>(GameConstants::kAttachmentGroupId);
    if (!IsLive(gift))
        ZorvaEngine::Debug::Log(GameConstants::kMissingAttachmentMessage);
    else if (IsLive(gift->attachmentPrefab))
    {
        auto* closure = scripthost::Heap::New<SlopeGameManagerBeginRunClosure>(
            &scripthost::ClassOf<SlopeGameManagerBeginRunClosure>());
        // Until CallClosureAfter takes its handle, only this local variable refers to the closure.
        // The scope keeps it alive through calls that may allocate managed memory.
        scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&closure));
        closure->owner = this;
        closure->attachmentPrefab = gift->attachmentPrefab;
        if (characterItem != nullptr && IsLive(characterItem->prefab))
        {
            // The list names the attachments that are not to be spawned for this character. With
            // the names "a" and "b", an attachment "b" spawns nothing and "c" is scheduled. An
            // empty list lets any attachment through; a null list schedules none.
            scripthost::ArrayOf<scripthost::ManagedString*>* names = characterItem->attachmentNames;
            if (names != nullptr)
            {
                // A prefab without the component is compared by an empty name, so it counts as
                // listed only if the list has an empty entry.
                Attachment* attachment = gift->attachmentPrefab->GetComponent<Attachment>();
                const std::string wanted =
                    IsLive(attachment) ? flowtext::Utf8(attachment->attachmentName) : std::string();
                bool listed = false;
                for (int32_t i = 0; i < names->GetLength(); ++i)
                    listed = listed || flowtext::Utf8((*names)[i]) == wanted;
                if (!listed)
                    CallClosureAfter(closure, &SlopeGameManagerBeginRunClosure::AttachWithPreview, gift->delay);
            }
        }
        else
            CallClosureAfter(closure, &SlopeGameManagerBeginRunClosure::AttachWithoutPreview, gift->delay);
    }
    // 5.
    Invoke(Str("SpawnPlayer"), characterItem != nullptr ? characterItem->spawnDelay : 0.0f);
    // 6. The store's pre-run hook: the choices the run uses are acknowledged.
    if (ItemStore* store = ItemStore::Live())
        store->AcknowledgeSelected();
    if (IsLive(RankTracker::Instance))
        RankTracker::Instance->set_RankUpPending(false);
    // 7. The run-start scenery.
    GroundPrefab(runStartPrefab, 0);
    // The single prefab above goes to world 0, while each entry here chooses its own world. Null
    // entries are skipped, and GroundPrefab ignores an index without a live world.
    if (runStartPrefabs != nullptr)
        for (int32_t i = 0; i < runStartPrefabs->GetLength(); ++i)
            if (RunStartPrefab* entry = (*runStartPrefabs)[i])
                GroundPrefab(entry->prefab, entry->worldIndex);
    // 8.
    if (SoundManager* sound = SoundManager::Live(); sound != nullptr && runStartSound != nullptr)
        sound->Play(runStartSound);
    // Entered last, so the handlers and EnterStarting run when the player's spawn is already
    // scheduled and the scenery stands.
    SetState(State::Starting);
}

TerrainWorld* SlopeGameManager::WorldAt(int32_t index)
{
    // Start keeps empty slots in the list, so an index in range can still have no world. That
    // case, a destroyed world and an index out of range all give null.
    if (index < 0 || static_cast<size_t>(index) >= terrainWorlds.size())
        return nullptr;
    return IsLive(terrainWorlds[static_cast<size_t>(index)]) ? terrainWorlds[static_cast<size_t>(index)] : nullptr;
}

void SlopeGameManager::GroundPrefab(ZorvaEngine::GameObject* prefab, int32_t worldIndex)
{
    TerrainWorld* world = WorldAt(worldIndex);
    if (!IsLive(prefab) || world == nullptr)
        return;
    const float x = startPosition.x + startDecorOffset;
    // The height stays 0 if SampleGround leaves it untouched.
    float y = 0.0f;
    world->SampleGround(x, y);
    // The depth comes from the chosen world, so the prefab stands in that world's layer; x is the
    // same for all layers.
    const Vector3 at(x, y, world->get_transform()->get_position().z);
    ZorvaEngine::Object::Instantiate(prefab, at, Quaternion::get_identity());
}

void SlopeGameManager::SpawnCharacterPreview()
{
    CharacterItem* character = ResolveCharacter();
    if (character == nullptr || !IsLive(character->prefab))
        return;
    // Kept so that SpawnPlayer can give the copy back. It comes from the object pool and has to be
    // returned with Despawn, not destroyed.
    characterPreview =
        ObjectPool::Spawn(character->prefab, startPosition + character->previewOffset, Quaternion::get_identity());
}

void SlopeGameManager::SpawnPlayer()
{
    CharacterItem* character = ResolveCharacter();
    // With keepPreview set, the preview stays in the scene beside the player and characterPreview
    // goes on pointing at it.
    if (character != nullptr && !character->keepPreview && IsLive(characterPreview))
    {
        ObjectPool::Despawn(characterPreview);
        characterPreview = nullptr;
    }
    // Registering under the Main role is what makes this object Player::current, which
    // UpdateStarting is waiting for.
    Player* player = character != nullptr ? PlayerManager::Spawn(character->asset, startPosition,
                                                                 Quaternion::get_identity(), PlayerType::Main)
                                          : nullptr;
    if (IsLive(player))
    {
        // The gift is handed over before PlayerSpawned is raised, so handlers meet a player that
        // already has it.
        if (IsLive(playerGift))
            player->ReceiveGift(playerGift, false);
        if (PlayerSpawned.HasHandlers())
            PlayerSpawned.Raise(player);
    }
    // The start object makes way once the player's turn has come. This and the change to the game
    // music also happen when no player could be spawned.
    DestroyObject(startObject);
    if (SoundManager* sound = SoundManager::Live())
        sound->SetMusic(gameMusic);
}

void SlopeGameManager::SpawnAtStart(ZorvaEngine::GameObject* prefab, Vector3 offset)
{
    if (!IsLive(prefab))
        return;
    ObjectPool::Spawn(prefab, startPosition + offset, Quaternion::get_identity());
    if (VoiceCommentator* commentator = VoiceCommentator::Instance; IsLive(commentator))
        commentator->PlayGroup(commentator->firstSpawnLines);
}

// Decides between the continue offer and the end of the run. The first RespawnItem of the continue
// group counts and later ones are ignored. At a price of 3, a balance of 3 pushes the continue
// screen and leaves both the state and the player object alone; a balance of 2 ends the run.
void SlopeGameManager::OnPlayerDied(Player* p)
{
    RespawnItem* continueItem = nullptr;
    if (ItemStore* store = ItemStore::Live())
        if (ItemGroup* group = store->FindGroup(GameConstants::kContinueGroupId))
            for (int32_t i = 0; i < group->Count() && continueItem == nullptr; ++i)
                if (auto* item = dynamic_cast<RespawnItem*>(group->At(i)))
                    continueItem = item;
    if (continueItem != nullptr)
    {
        // The price is refreshed before the comparison below, so the balance is checked against
        // the current amount.
        continueItem->RefreshPrice();
        FrontEndLink* frontEnd = FrontEnd::WithManager();
        if (GameStateStore::GetCurrency(GameConstants::kContinueCurrencyKind) >= continueItem->GetCost()->Amount &&
            frontEnd != nullptr)
        {
            frontEnd->Push(continueScreen);
            return;
        }
    }
    EndRun(p);
}

void SlopeGameManager::EndRun(Player* p)
{
    // Raised before the despawn, while the player object is still in the scene for the handlers to
    // read.
    if (PlayerLost.HasHandlers())
        PlayerLost.Raise(p);
    if (IsLive(p))
        ObjectPool::Despawn(p->get_gameObject());
    FinishRun();
}

void SlopeGameManager::FinishRun()
{
    // Enters RunOver without PlayerLost and without a despawn; the booking of the run hangs on the
    // state alone, so EndRun and direct callers get the same result.
    SetState(State::RunOver);
}

// Shows one result screen, in this order of preference: a friend newly overtaken, a new personal
// best, an ordinary end screen. Without a front end nothing is pushed, but an overtaken friend is
// still counted and announced.
void SlopeGameManager::ShowRunResult(bool newBest)
{
    ThemeItem* theme = ThemeItem::Live();
    const std::string board = theme != nullptr ? flowtext::Utf8(theme->leaderboardId) : std::string();
    SocialManager* social = SocialManager::Live();
    // This call passes no callback, and the code below looks only at the scores cached at this
    // moment. Scores that arrive later do not change the screen of this run.
    if (social != nullptr)
        social->LoadScores(board, SocialManager::kScopeFriends, nullptr, false);
    if (social != nullptr && social->IsSignedIn())
        if (const LeaderboardScores* scores = social->CachedScores(board))
        {
            const LeaderboardScore* candidate = nullptr;
            const std::string local = social->PlayerId().value_or("");
            // Walks from the last entry to the first, and the player's own entry discards the
            // candidates found so far. With a list sorted best first, A 900, player 700, B 600, C
            // 400: a score of 650 picks C, then B, then drops both, since the older 700 had
            // already beaten them. A score of 950 goes on to pick A.
            for (auto it = scores->rbegin(); it != scores->rend(); ++it)
            {
                if (it->playerId == local)
                    candidate = nullptr;
                else if (static_cast<float>(it->value) < score)
                    candidate = &*it;
            }
            if (candidate != nullptr)
            {
                GameStateStore::AddToCounter(GameConstants::kFriendsBeatenCounter, 1);
                // The counter has already been raised, so handlers receive the new total.
                if (FriendBeaten.HasHandlers())
                    FriendBeaten.Raise(GameStateStore::GetCounter(GameConstants::kFriendsBeatenCounter));
                if (FrontEndLink* frontEnd = FrontEnd::WithManager())
                {
                    frontEnd->Push(resultScreen);
                    frontEnd->ShowRecordEntry(resultScreen, 1, score, *candidate);
                }
                return;
            }
        }
    // scoreRecord is written only for a new best and can still hold an earlier run's record, so
    // newBest has to be tested along with it.
    if (newBest && scoreRecord)
    {
        if (FrontEndLink* frontEnd = FrontEnd::WithManager())
        {
            frontEnd->Push(resultScreen);
            frontEnd->ShowRecord(resultScreen, 0, score, scoreRecord);
        }
        return;
    }
    if (FrontEndLink* frontEnd = FrontEnd::WithManager())
        frontEnd->Push(ChooseEndScreen());
}

ZorvaEngine::MonoBehaviour* SlopeGameManager::ChooseEndScreen()
{
    // The first match wins, so news in the store hides finished goals until a later visit.
    if (ItemStore* store = ItemStore::Live(); store != nullptr && store->AnyNewsAvailable())
        return endScreenA;
    if (GoalLink::AnyDone())
        return endScreenB;
    return endScreenC;
}

// Leaves the run for the main screen, or for a new run with option 2, or for the pause screen with
// option 3. From a run in progress this goes straight to Leaving: the run is counted, but its
// score, distance and lifetime counters are not booked.
void SlopeGameManager::LeaveRun(int32_t option)
{
    // Quit and restart events are sent only from the run menu; leaving a result screen with the
    // same option is not reported.
    if (IsCurrentScreen(runMenuScreen))
    {
        const char* eventName = option == 0   ? GameConstants::kRunQuitEvent
                                : option == 2 ? GameConstants::kRunRestartEvent
                                              : nullptr;
        if (eventName != nullptr)
            Report(eventName, 1, CurrentRank());
    }
    if (FrontEndLink* frontEnd = FrontEnd::WithManager())
        frontEnd->FlashThemeColour();
    SetState(State::Leaving);
    // Both flags are assigned on each call, so an earlier choice cannot carry over: 2 sets only
    // the first, 3 only the second, and other options clear both.
    restartImmediately = option == 2;
    returnToPause = option == 3;
}

void SlopeGameManager::Restart()
{
    ClearRun();
    DestroyObject(startObject);
    ZorvaEngine::GameObject* self = get_gameObject();
    // Switching the object off and on makes the engine call OnEnable, which zeroes the run's
    // values and enters Resetting. Without this pair the state would remain Leaving and Update
    // would restart again in each frame.
    self->SetActive(false);
    self->SetActive(true);
    FrontEndLink* frontEnd = FrontEnd::WithManager();
    if (frontEnd == nullptr)
        return;
    // Going back to the HUD keeps it in the screen stack, so BeginRun finds it there and does not
    // push it again. The other branches end on the main screen, with the pause screen or the
    // finished goals on top where needed.
    if (restartImmediately)
        frontEnd->BackTo(hudScreen);
    else if (returnToPause)
        frontEnd->BackToAndPush(mainScreen, pauseScreen);
    else if (GoalLink::AnyDone())
        frontEnd->BackToAndPush(mainScreen, endScreenB);
    else
        frontEnd->BackTo(mainScreen);
}

// Rebuilds the level in place. Unlike Restart it does not switch the object off and on, so the
// state, score, distance and screens are left as they are.
void SlopeGameManager::ResetLevel()
{
    ClearRun();
    PlaceStart();
}

// Takes the level down to a state PlaceStart can rebuild. Worlds and spawners are only disabled
// and come back there, whereas the hazard and the start object are destroyed.
void SlopeGameManager::ClearRun()
{
    if (PursuingHazard* hazard = PursuingHazard::Live())
        ZorvaEngine::Object::Destroy(hazard->get_gameObject());
    for (PlacementManager* placement : placementManagers)
        SetEnabled(placement, false);
    Skier::DespawnAll();
    for (TerrainWorld* world : terrainWorlds)
        SetEnabled(world, false);
    SetEnabled(ItemSpawnScheduler::instance, false);
    SetEnabled(SequencePlacer::instance, false);
    StuntLink::Activate();
    GoalLink::ReloadGoals();
    // Needed here as well as in EnterRunOver, because a run left from its menu never passes
    // through RunOver.
    PlayerManager::RemovePlayer(PlayerType::Main);
    DestroyObject(startObject);
}

// Counterpart of ClearRun. The worlds come first, so that the spawners and the ground sample below
// work on restarted terrain.
void SlopeGameManager::PlaceStart()
{
    for (TerrainWorld* world : terrainWorlds)
        if (IsLive(world))
        {
            world->set_enabled(true);
            world->Restart();
        }
    for (PlacementManager* placement : placementManagers)
        SetEnabled(placement, true);
    SetEnabled(ItemSpawnScheduler::instance, true);
    SetEnabled(SequencePlacer::instance, true);
    // The start object stands at x = 0 on world 0, not at startPosition. With ground at 12 and a
    // theme offset of (0, 1, 0) it is created at (0, 13, 0). Without a world the height stays 0.
    float height = 0.0f;
    if (TerrainWorld* world = WorldAt(0))
        world->SampleGround(0.0f, height);
    // Removes an object left by an earlier call, since the pointer is about to be overwritten and
    // would no longer reach it.
    DestroyObject(startObject);
    if (!IsLive(startObjectPrefab))
        return;
    ThemeItem* theme = ThemeItem::Live();
    const Vector3 offset = theme != nullptr ? theme->startOffset : Vector3::get_zero();
    startObject = dynamic_cast<ZorvaEngine::GameObject*>(ZorvaEngine::Object::Instantiate(
        startObjectPrefab, Vector3(0.0f, height, 0.0f) + offset, Quaternion::get_identity()));
    if (IsLive(startObject))
        startObject->get_transform()->set_parent(get_transform());
}

// ---- Background spawns ------------------------------------------------------------------------------------

void SlopeGameManager::TickBackgroundSpawns()
{
    if (backgroundSets == nullptr || backgroundSets->GetLength() == 0)
        return;
    spawnCountdown -= ZorvaEngine::Time::get_deltaTime();
    // The integer range excludes its upper bound, so the index always names an existing set.
    if (spawnCountdown <= 0.0f)
        SpawnBackgroundSet(ZorvaEngine::Random::Range(0, backgroundSets->GetLength()));
}

void SlopeGameManager::SpawnBackgroundSet(int32_t index)
{
    // The countdown is drawn again before the checks, so an attempt that fails below waits a full
    // interval instead of repeating each frame.
    spawnCountdown = ZorvaEngine::Random::Range(spawnIntervalMin, spawnIntervalMax);
    if (backgroundSets == nullptr || backgroundSets->GetLength() == 0)
        return;
    // An index past the end picks the last set: 7 with three sets gives 2. The lower end is not
    // clamped, so callers must pass 0 or more.
    SpawnSet* set = (*backgroundSets)[std::min(backgroundSets->GetLength() - 1, index)];
    TerrainWorld* world = WorldAt(0);
    ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
    if (set == nullptr || world == nullptr || !IsLive(camera) || placementManagers.empty() ||
        !IsLive(placementManagers.front()))
        return;
    const float worldZ = world->get_transform()->get_position().z;
    // The viewport conversion needs the distance from the camera to the world's plane; at another
    // depth a perspective camera would give a different x.
    const float depth = std::fabs(worldZ - camera->get_transform()->get_position().z);
    // Viewport x = 0 is the left edge of the view, and leadDistance moves the spawn further left.
    // With the edge at 40 and a lead of 5 the set is placed at 35.
    const float x = camera->ViewportToWorldPoint(Vector3(0.0f, 0.0f, depth)).x - set->leadDistance;
    float y = 0.0f;
    Vector3 normal;
    world->SampleGroundContact(x, y, normal, false);
    const Vector3 point(x, y + set->heightOffset, worldZ);
    const Quaternion rotation =
        set->alignToGround ? Quaternion::LookRotation(Vector3::get_forward(), normal) : Quaternion::get_identity();
    placementManagers.front()->SpawnFromSet(set, point, rotation, GameConstants::kBackgroundSpawnFlags);
}

void SlopeGameManager::StopBackgroundSpawns()
{
    // Subtracting frame times from this value never brings it near 0, so background spawns rest
    // until OnEnable or SpawnBackgroundSet draws a new interval.
    spawnCountdown = FLT_MAX;
}

// ---- Score, coins and distance -----------------------------------------------------------------------------

void SlopeGameManager::TickDistance()
{
    if (IsLive(Player::current))
    {
        // Distance counts whole metres from the start. With the start at 10 and the player at 23.7
        // it is 13; if it was 12 before, then 2 points per metre and a multiplier of 3 add 6
        // points. Between whole metres the difference is 0 and the score rests.
        const float d = std::floor(Player::current->get_transform()->get_position().x - startPosition.x);
        const float delta = d - distance;
        distance = d;
        // Moving back lowers the distance but takes no score away. The lower bound of 1 keeps a
        // multiplier of 0 from cancelling the points.
        if (delta > 0.0f)
            score += delta * pointsPerMetre * std::max(1.0f, static_cast<float>(StuntLink::Multiplier()));
    }
    if (ScoreChanged.HasHandlers())
        ScoreChanged.Raise(score, false);
}

// One pickup feeds the score, the stored currency and the run's count. With 10 points and 2
// currency per coin and a multiplier of 2, three coins give 60 points and 6 currency: the
// multiplier does not touch the currency. The null label means ScoreAdded is not raised.
void SlopeGameManager::AddCoins(int32_t n)
{
    AddScore(static_cast<float>(n) * pointsPerCoin, std::max(1, StuntLink::Multiplier()), nullptr);
    GameStateStore::AddCurrency(0, n * currencyPerCoin);
    coinsThisRun += n * currencyPerCoin;
    coinsDirty = true;
}

void SlopeGameManager::AddScore(float points, int32_t multiplier, scripthost::ManagedString* label)
{
    // The multiplier is used as given, so a caller that needs at least 1 has to ensure it, as
    // AddCoins does. ScoreAdded receives the points before multiplication, with the multiplier
    // beside them.
    score += points * static_cast<float>(multiplier);
    if (!flowtext::IsNullOrEmpty(label) && ScoreAdded.HasHandlers())
        ScoreAdded.Raise(points, multiplier, label);
    if (ScoreChanged.HasHandlers())
        ScoreChanged.Raise(score, true);
}

void SlopeGameManager::RaiseNotice()
{
    if (Notice.HasHandlers())
        Notice.Raise();
}

// ---- Input ---------------------------------------------------------------------------------------------------

void SlopeGameManager::SetPressBit(bool down, int32_t bit)
{
    const int32_t old = pressMask;
    // Limiting the bit to 0..31 keeps the shift defined: 33 becomes 1 and -1 becomes 31. The
    // unsigned type lets bit 31 be used without signed overflow.
    const uint32_t mask = 1u << (static_cast<uint32_t>(bit) & 31u);
    pressMask = static_cast<int32_t>(down ? (static_cast<uint32_t>(pressMask) | mask)
                                          : (static_cast<uint32_t>(pressMask) & ~mask));
    Player* player = Player::current;
    // The mask above has been updated even without a live player, so a later release still matches
    // its press.
    if (!IsLive(player) || old == pressMask)
        return;
    if (old == 0)
    {
        player->SetInput(1.0f);
        if (Pressed.HasHandlers())
            Pressed.Raise(player);
    }
    else if (pressMask == 0)
        player->SetInput(0.0f);
}

// Sets the input directly, past the press mask. Each call with true raises Pressed again, because
// no earlier state is compared.
void SlopeGameManager::SetPressed(bool down)
{
    Player* player = Player::current;
    if (!IsLive(player))
        return;
    if (down)
    {
        player->SetInput(1.0f);
        if (Pressed.HasHandlers())
            Pressed.Raise(player);
    }
    else
        player->SetInput(0.0f);
}

void SlopeGameManager::OnPressChanged(bool pressed)
{
    // The offset turns small negative pointer ids into usable bits: -1 becomes 2 and 0 becomes 3,
    // so each pointer holds a bit of its own.
    SetPressBit(pressed, Toolkit::UICamera::activePointerId + 3);
}

// ---- Pause ---------------------------------------------------------------------------------------------------

void SlopeGameManager::SetPaused(bool paused)
{
    if (paused)
    {
        // Stops scaled time. Update has no case for Paused, so distance, score and run time rest
        // too.
        ZorvaEngine::Time::set_timeScale(0.0f);
        SetState(State::Paused);
        return;
    }
    // Only a paused game goes back to Playing; in another state a call with false restores the
    // time scale and leaves the state alone.
    if (state == State::Paused)
        SetState(State::Playing);
    ZorvaEngine::Time::set_timeScale(1.0f);
}

void SlopeGameManager::ShowPauseScreen(bool show)
{
    FrontEndLink* frontEnd = FrontEnd::WithManager();
    if (frontEnd == nullptr)
        return;
    // Saves on opening and on closing, even when the screen is already where it should be. Below,
    // a second show pushes no second copy, and hiding goes back only while the pause screen is on
    // top.
    GameStateStore::SaveAll();
    if (show)
    {
        if (!IsCurrentScreen(pauseScreen))
            frontEnd->Push(pauseScreen);
    }
    else if (IsCurrentScreen(pauseScreen))
        frontEnd->Back();
}

void SlopeGameManager::OnApplicationPause(bool paused)
{
    // Only a run in progress gets the menu, so suspending the application in another state changes
    // no screens. Coming back does nothing here; the menu stays until the player leaves it.
    if (FrontEndLink* frontEnd = FrontEnd::WithManager(); paused && state == State::Playing && frontEnd != nullptr)
        frontEnd->Push(runMenuScreen);
}

// ---- Player name -----------------------------------------------------------------------------------------

scripthost::ManagedString* SlopeGameManager::GetPlayerName()
{
    scripthost::ManagedString* name = ZorvaEngine::PlayerPrefs::GetString(Str(GameConstants::kPlayerNamePreference));
    if (!flowtext::IsNullOrEmpty(name))
        return name;
    // The default is looked up on each call and not written back, so it follows a later change of
    // language.
    return Str(LanguageManager::Text(flowtext::Utf8(defaultNameKey)));
}

void SlopeGameManager::SetPlayerName(scripthost::ManagedString* name)
{
    const std::string text = flowtext::Utf8(name);
    // Compared in the current language, so that the default name or the input prompt left unedited
    // is not kept as if the player had chosen it.
    const bool placeholder = text == LanguageManager::Text(GameConstants::kDefaultNameKey) ||
                             text == LanguageManager::Text(GameConstants::kNamePlaceholderKey);
    ZorvaEngine::PlayerPrefs::SetString(Str(GameConstants::kPlayerNamePreference), placeholder ? Str("") : name);
}

// ---- Engine messages ---------------------------------------------------------------------------------------

void SlopeGameManager::Awake()
{
    Instance = this;
    // A key set in the scene wins; the constant only fills an unset one.
    if (defaultNameKey == nullptr)
        defaultNameKey = Str(GameConstants::kDefaultNameKey);
    if (scoreBoardKey == nullptr)
        scoreBoardKey = Str(GameConstants::kScoreBoardKey);
    ZorvaEngine::Application::set_targetFrameRate(60);
    ZorvaEngine::Shader::SetGlobalFloat(Str(GameConstants::kRunFadeShaderProperty), -1.0f);
    // Creates the store only when none is found, so an existing one keeps its data and is not
    // doubled.
    if (IsLive(storePrefab) && FindAll<GameStateStore>().empty())
    {
        ZorvaEngine::Object* copy = ZorvaEngine::Object::Instantiate(storePrefab);
        if (IsLive(copy))
            copy->set_name(storePrefab->get_name());
    }
    GameStateStore::SaveAll();
    TweenRunner::defaultEase = 17;
    TweenRunner::defaultUpdatePass = 3;
    runsThisSession = 0;
}

// Collects the scene's objects and brings the progress data up to date, then takes the same
// Restart path as between runs. The lists must be filled before that call, because ClearRun and
// PlaceStart walk them.
void SlopeGameManager::Start()
{
    placementManagers = FindAll<PlacementManager>();
    terrainWorlds.clear();
    // One slot per layer (entries may be none), so a world index is its layer.
    for (TerrainWorld* world : TerrainWorld::instances)
        terrainWorlds.push_back(world);
    Toolkit::UICamera::missReceiver = get_gameObject();
    if (SocialManager* social = SocialManager::Live())
    {
        // Remembered together with the subscription, so that OnDestroy removes the handler from
        // the very object it was added to.
        signInSource = social;
        signInSubscription = social->SignInCompleted.Add(
            [](bool success)
            {
                if (success)
                    GameStateStore::SubmitPendingScores();
            });
    }
    // Must precede Recompute, which derives the rank from the collected count.
    GoalLink::RecountCollected();
    if (IsLive(RankTracker::Instance))
        RankTracker::Instance->Recompute();
    if (ItemStore* store = ItemStore::Live())
        store->RefreshAll();
    GoalLink::RebuildGoals();
    AnalyticsService::Get()->LogEvent(GameConstants::kLaunchEvent, std::nullopt, std::nullopt,
                                      GameConstants::kAnalyticsCategory, GameConstants::kAnalyticsSource);
    Restart();
}

void SlopeGameManager::OnEnable()
{
    // Lifts the zero time scale a pause may have left; delayed calls that run on scaled time would
    // otherwise never come due.
    ZorvaEngine::Time::set_timeScale(1.0f);
    ZorvaEngine::AudioListener::set_volume(1.0f);
    spawnCountdown = ZorvaEngine::Random::Range(spawnIntervalMin, spawnIntervalMax);
    distance = 0.0f;
    score = 0.0f;
    runTime = 0.0f;
    rankAtStart = 0;
    // Last, so that handlers of Resetting already find the run's values at zero.
    SetState(State::Resetting);
}

void SlopeGameManager::OnDestroy()
{
    // The social manager may have been destroyed first, and then there is nothing left to
    // unsubscribe from.
    if (IsLive(signInSource))
        signInSource->SignInCompleted.Remove(signInSubscription);
    signInSource = nullptr;
    if (Instance == this)
        Instance = nullptr;
}

int32_t SlopeGameManager::CurrentRank()
{
    // 0 stands for no tracker, since the tracker's own levels start at 1.
    return IsLive(RankTracker::Instance) ? RankTracker::Instance->Level : 0;
}

void SlopeGameManager::Report(const char* eventName, int32_t value, int32_t rank)
{
    // The rank travels as a number in a 16-bit character: rank 5 is the code unit 5, not the digit
    // '5'.
    AnalyticsService::Get()->LogEvent(eventName, value, static_cast<char16_t>(rank), GameConstants::kAnalyticsCategory,
                                      GameConstants::kAnalyticsSource);
}

// These references are not among the fields registered in DeclareScriptMembers, so the collector
// learns of them only here. A managed pointer added outside that list needs a mark of its own.
void SlopeGameManager::TraceExtraReferences(scripthost::Tracer& tracer)
{
    for (PlacementManager* placement : placementManagers)
        tracer.Mark(placement);
    for (TerrainWorld* world : terrainWorlds)
        if (world != nullptr)
            tracer.Mark(world);
    tracer.Mark(bestMarkerSet);
    tracer.Mark(signInSource);
}

// Built on first use and then reused for later resets; a new set is made only if the old one was
// destroyed. Without a marker prefab the result is null and UpdateResetting adds no request.
SpawnSet* SlopeGameManager::BestMarkerSet()
{
    if (!IsLive(bestMarkerPrefab))
        return nullptr;
    if (!IsLive(bestMarkerSet))
    {
        // A set of the marker alone, on a child object; it stands on any ground.
        ZorvaEngine::GameObject* holder = ZorvaEngine::GameObject::Create(Str(GameConstants::kBestMarkerSetName));
        // As a child of the manager, the set lives and is switched off and on together with it.
        holder->get_transform()->set_parent(get_transform());
        bestMarkerSet = holder->AddComponent<SpawnSet>();
        bestMarkerSet->prefabs =
            scripthost::NewArrayOf<ZorvaEngine::GameObject*>(&scripthost::ClassOf<ZorvaEngine::GameObject>(), 1);
        (*bestMarkerSet->prefabs)[0] = bestMarkerPrefab;
        bestMarkerSet->minSlopeAngle = -90.0f;
        bestMarkerSet->maxSlopeAngle = 90.0f;
    }
    return bestMarkerSet;
}

// The registered strings matter at run time: BeginRun invokes "SpawnCharacterPreview" and
// "SpawnPlayer" by name, so a method renamed here has to be renamed there too.
void SlopeGameManager::DeclareScriptMembers(scripthost::ClassBuilder<SlopeGameManager>& c)
{
    using M = SlopeGameManager;
    c.Field<&M::Instance>("Instance", scripthost::kFieldPrivate)
        .Field<&M::storePrefab>("storePrefab")
        .Field<&M::backgroundSets>("backgroundSets")
        .Field<&M::startObjectPrefab>("startObjectPrefab")
        .Field<&M::bestMarkerPrefab>("bestMarkerPrefab")
        .Field<&M::defaultNameKey>("defaultNameKey")
        .Field<&M::scoreBoardKey>("scoreBoardKey")
        .Field<&M::playerGift>("playerGift")
        .Field<&M::runStartPrefab>("runStartPrefab")
        .Field<&M::runStartPrefabs>("runStartPrefabs")
        .Field<&M::runStartSound>("runStartSound")
        .Field<&M::menuMusic>("menuMusic")
        .Field<&M::mainScreen>("mainScreen")
        .Field<&M::hudScreen>("hudScreen")
        .Field<&M::pauseScreen>("pauseScreen")
        .Field<&M::runMenuScreen>("runMenuScreen")
        .Field<&M::resultScreen>("resultScreen")
        .Field<&M::continueScreen>("continueScreen")
        .Field<&M::endScreenA>("endScreenA")
        .Field<&M::endScreenB>("endScreenB")
        .Field<&M::endScreenC>("endScreenC")
        .Field<&M::gameMusic>("gameMusic")
        .Field<&M::spawnIntervalMin>("spawnIntervalMin")
        .Field<&M::spawnIntervalMax>("spawnIntervalMax")
        .Field<&M::pointsPerMetre>("pointsPerMetre")
        .Field<&M::pointsPerCoin>("pointsPerCoin")
        .Field<&M::currencyPerCoin>("currencyPerCoin")
        .Field<&M::startDecorOffset>("startDecorOffset")
        .Field<&M::characterItem>("characterItem", scripthost::kFieldPrivate)
        .Field<&M::startObject>("startObject", scripthost::kFieldPrivate)
        .Field<&M::characterPreview>("characterPreview", scripthost::kFieldPrivate)
        .Field<&M::distance>("distance", scripthost::kFieldPrivate)
        .Field<&M::score>("score", scripthost::kFieldPrivate)
        .Field<&M::coinsThisRun>("coinsThisRun", scripthost::kFieldPrivate)
        .Field<&M::runsThisSession>("runsThisSession", scripthost::kFieldPrivate)
        .Method<&M::BeginRun>("BeginRun")
        .Method<&M::SpawnCharacterPreview>("SpawnCharacterPreview")
        .Method<&M::SpawnPlayer>("SpawnPlayer")
        .Method<&M::OnPlayerDied>("OnPlayerDied")
        .Method<&M::EndRun>("EndRun")
        .Method<&M::FinishRun>("FinishRun")
        .Method<&M::LeaveRun>("LeaveRun")
        .Method<&M::Restart>("Restart")
        .Method<&M::ResetLevel>("ResetLevel")
        .Method<&M::SetPaused>("SetPaused")
        .Method<&M::ShowPauseScreen>("ShowPauseScreen")
        .Method<&M::IsMainScreenShowing>("IsMainScreenShowing")
        .Method<&M::IsPauseScreenShowing>("IsPauseScreenShowing")
        .Method<&M::IsSummaryScreenShowing>("IsSummaryScreenShowing")
        .Method<&M::AddCoins>("AddCoins")
        .Method<&M::AddScore>("AddScore")
        .Method<&M::RaiseNotice>("RaiseNotice")
        .Method<&M::SetPressBit>("SetPressBit")
        .Method<&M::SetPressed>("SetPressed")
        .Method<&M::OnPressChanged>("OnPressChanged")
        .Method<&M::GetPlayerName>("GetPlayerName")
        .Method<&M::SetPlayerName>("SetPlayerName")
        .Method<&M::Awake>("Awake")
        .Method<&M::Start>("Start")
        .Method<&M::OnEnable>("OnEnable")
        .Method<&M::Update>("Update")
        .Method<&M::OnApplicationPause>("OnApplicationPause")
        .Method<&M::OnDestroy>("OnDestroy");
}

void DeclareSlopeGameManagerScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<RunStartPrefab>();
    // BeginRun allocates the closure through its script class, so it is registered along with the
    // manager.
    m.Class<SlopeGameManagerBeginRunClosure>();
    m.Class<SlopeGameManager>();
}
