#pragma once
// SlopeGameManager: the scene singleton that runs the game's life cycle: the idle menu with its background
// spawns, the start of a run (character, player and start scenery), distance, score and coin counting,
// pausing, the player's death with an optional continue, the results and the restart of the level for the
// next run. Restarting switches the manager's own object off and on: the enable handler resets the run
// values and enters Resetting, and the next frame rebuilds the start scenery.
//
// Its events are fields of the instance; listeners add their handler when enabled and remove it when
// disabled. Every reference is tested before use and a missing one skips its step. Main thread only.

#include "Game/Player/GameEvent.h"
#include "Game/Player/Player.h"
#include "Game/Progress/ScoreBoard.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class CharacterItem;
class MusicTrack;
class PlacementManager;
class Sound;
class SpawnSet;
class TerrainWorld;

// A run-start prefab grounded on the terrain world of its index.
class RunStartPrefab : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(RunStartPrefab, scripthost::ManagedObject, "", "RunStartPrefab")
  public:
    ZorvaEngine::GameObject* prefab = nullptr;
    int32_t worldIndex = 0;
    static void DeclareScriptMembers(scripthost::ClassBuilder<RunStartPrefab>& c);
};

// The closure of BeginRun's attachment steps: the manager and the attachment prefab. Both steps spawn the
// prefab at the start (their bodies are the same).
class SlopeGameManagerBeginRunClosure : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(SlopeGameManagerBeginRunClosure, scripthost::ManagedObject, "",
                       "SlopeGameManager/<BeginRun>c__AnonStorey0")
  public:
    class SlopeGameManager* owner = nullptr;
    ZorvaEngine::GameObject* attachmentPrefab = nullptr;
    void AttachWithPreview();
    void AttachWithoutPreview();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SlopeGameManagerBeginRunClosure>& c);
};

class SlopeGameManager : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SlopeGameManager, ZorvaEngine::MonoBehaviour, "", "SlopeGameManager")
  public:
    // SlopeGameManager/State.
    enum class State : int32_t
    {
        Resetting = 0,
        Menu = 1,
        Starting = 2,
        Playing = 3,
        Paused = 4,
        RunOver = 5,
        Leaving = 6,
    };

    static SlopeGameManager* Instance;
    // The live instance, or null.
    static SlopeGameManager* Live();

    // ---- Configuration (serialized, in order) ----
    ZorvaEngine::GameObject* storePrefab = nullptr;
    scripthost::ArrayOf<SpawnSet*>* backgroundSets = nullptr;
    ZorvaEngine::GameObject* startObjectPrefab = nullptr;
    ZorvaEngine::GameObject* bestMarkerPrefab = nullptr;
    scripthost::ManagedString* defaultNameKey = nullptr;
    scripthost::ManagedString* scoreBoardKey = nullptr;
    ZorvaEngine::Object* playerGift = nullptr;
    ZorvaEngine::GameObject* runStartPrefab = nullptr;
    scripthost::ArrayOf<RunStartPrefab*>* runStartPrefabs = nullptr;
    Sound* runStartSound = nullptr;
    MusicTrack* menuMusic = nullptr;
    ZorvaEngine::MonoBehaviour* mainScreen = nullptr;
    ZorvaEngine::MonoBehaviour* hudScreen = nullptr;
    ZorvaEngine::MonoBehaviour* pauseScreen = nullptr;
    ZorvaEngine::MonoBehaviour* runMenuScreen = nullptr;
    ZorvaEngine::MonoBehaviour* resultScreen = nullptr;
    ZorvaEngine::MonoBehaviour* continueScreen = nullptr;
    ZorvaEngine::MonoBehaviour* endScreenA = nullptr;
    ZorvaEngine::MonoBehaviour* endScreenB = nullptr;
    ZorvaEngine::MonoBehaviour* endScreenC = nullptr;
    MusicTrack* gameMusic = nullptr;
    float spawnIntervalMin = 2.0f;
    float spawnIntervalMax = 10.0f;
    float pointsPerMetre = 1.0f;
    float pointsPerCoin = 10.0f;
    int32_t currencyPerCoin = 1;
    float startDecorOffset = -200.0f;

    // ---- Found at start ----
    std::vector<PlacementManager*> placementManagers;
    // The set of the best-distance marker alone, made on first use.
    SpawnSet* bestMarkerSet = nullptr;
    std::vector<TerrainWorld*> terrainWorlds;

    // ---- Run values ----
    State state = State::Resetting;
    int32_t pressMask = 0;
    bool restartImmediately = false;
    bool returnToPause = false;
    ZorvaEngine::Vector3 startPosition{0.0f, 0.0f, 0.0f};
    float spawnCountdown = 0.0f;
    float distance = 0.0f;
    float runTime = 0.0f;
    float score = 0.0f;
    bool isNewBest = false;
    int32_t rankAtStart = 0;
    int32_t runsThisSession = 0;
    int32_t coinsThisRun = 0;
    bool coinsDirty = false;
    CharacterItem* characterItem = nullptr;
    ZorvaEngine::GameObject* startObject = nullptr;
    ZorvaEngine::GameObject* characterPreview = nullptr;
    Tumblecrest::ScoreEntryRef scoreRecord;

    // ---- Events ----
    GameEvent<State> StateChanged;
    GameEvent<float, int32_t, scripthost::ManagedString*> ScoreAdded;
    GameEvent<float, bool> ScoreChanged;
    GameEvent<> Notice;
    GameEvent<int32_t> CoinsChanged;
    GameEvent<Player*> PlayerSpawned;
    GameEvent<Player*> PlayerLost;
    GameEvent<Player*> Pressed;
    GameEvent<int32_t> FriendBeaten;
    // Declared for the goals that follow it; nothing in the game raises it.
    GameEvent<Player*> PlayerSignal;

    // ---- Queries ----
    State get_gameState() const { return state; }
    bool IsRunActive() const { return state >= State::Playing; }
    bool IsPlaying() const { return state == State::Playing; }
    bool IsPaused() const { return state == State::Paused; }
    bool IsRunFinished() const { return state >= State::RunOver; }
    // False without a menu manager, else whether the current screen is that screen.
    bool IsMainScreenShowing();
    bool IsPauseScreenShowing();
    // The current screen is the result screen or one of the three end screens.
    bool IsSummaryScreenShowing();

    // ---- Operations ----
    void SetState(State s);
    void BeginRun();
    void SpawnCharacterPreview();
    void SpawnPlayer();
    void SpawnAtStart(ZorvaEngine::GameObject* prefab, ZorvaEngine::Vector3 offset);
    void OnPlayerDied(Player* p);
    void EndRun(Player* p);
    void FinishRun();
    void LeaveRun(int32_t option);
    void Restart();
    void ResetLevel();
    void SetPaused(bool paused);
    void ShowPauseScreen(bool show);
    void AddCoins(int32_t n);
    void AddScore(float points, int32_t multiplier, scripthost::ManagedString* label);
    void RaiseNotice();
    void SetPressBit(bool down, int32_t bit);
    void SetPressed(bool down);
    // The toolkit's press notification (this object is its miss receiver).
    void OnPressChanged(bool pressed);
    scripthost::ManagedString* GetPlayerName();
    void SetPlayerName(scripthost::ManagedString* name);
    void StopBackgroundSpawns();
    void SpawnBackgroundSet(int32_t index);
    // The screen a run's end shows when no record was made (also the prize reveal's next screen).
    ZorvaEngine::MonoBehaviour* ChooseEndScreen();

    // ---- Engine messages ----
    void Awake();
    void Start();
    void OnEnable();
    void Update();
    void OnApplicationPause(bool paused);
    void OnDestroy();

    static void DeclareScriptMembers(scripthost::ClassBuilder<SlopeGameManager>& c);
    void TraceExtraReferences(scripthost::Tracer& tracer) override;

  private:
    bool IsCurrentScreen(ZorvaEngine::MonoBehaviour* screen);
    void UpdateResetting();
    void UpdateStarting();
    void UpdatePlaying();
    void EnterStarting();
    void EnterRunOver();
    void EnterLeaving();
    void ClearRun();
    void PlaceStart();
    void TickBackgroundSpawns();
    void TickDistance();
    void ShowRunResult(bool newBest);
    CharacterItem* ResolveCharacter();
    // The best-distance marker's spawn set (none without a marker prefab).
    SpawnSet* BestMarkerSet();
    void GroundPrefab(ZorvaEngine::GameObject* prefab, int32_t worldIndex);
    TerrainWorld* WorldAt(int32_t index);
    int32_t CurrentRank();
    void Report(const char* eventName, int32_t value, int32_t rank);

    // The social manager whose sign-in this manager hears, and the handler's token.
    class SocialManager* signInSource = nullptr;
    uint64_t signInSubscription = 0;
};

void DeclareSlopeGameManagerScriptClasses(scripthost::ModuleBuilder& m);
