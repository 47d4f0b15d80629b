#pragma once
// StatsTracker: turns what happens in a run into statistics of the game-state store: the forms and mounts the
// player used, how far it went in each form, frozen and through the air, what it touched, hit and collected,
// and which stunts it made. Every statistic goes through GameStateStore::RecordStat (total, run sum, best run,
// largest value, per sub-key and over all). A run's start ends the run sums and takes a snapshot of every
// watched statistic; the run's end records the last leg and logs the watches that rose.
//
// StatWatch: one watched statistic (its name and sub-key, a label for the log, whether the best run or the
// largest single value is read) and the value it read at the last snapshot. A statistic the store does not
// hold reads 0; reading never changes the snapshot.
//
// The tracker subscribes once, when it first becomes active, and keeps listening while disabled; its handlers
// go when it is destroyed. Main thread only.

#include "Game/Player/GameEvent.h"
#include "Game/Player/Player.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SlopeGameManager;

// The statistics' names.
namespace StatKey
{
inline constexpr const char* FormUsed = "FormUsed";
inline constexpr const char* FormDistance = "FormDistance";
inline constexpr const char* FrozenDistance = "FrozenDistance";
inline constexpr const char* FormChain = "FormChain";
inline constexpr const char* AttachmentAdded = "AttachmentAdded";
// The piledrive form's own name.
const char* PiledriveForm();
inline constexpr const char* ObjectHit = "ObjectHit";
inline constexpr const char* HazardHit = "HazardHit";
inline constexpr const char* Frozen = "Frozen";
inline constexpr const char* FlipCombo = "FlipCombo";
inline constexpr const char* CollectChain = "CollectChain";
inline constexpr const char* ChargeLevel = "ChargeLevel";
inline constexpr const char* ObjectLeap = "ObjectLeap";
inline constexpr const char* NearMiss = "NearMiss";
inline constexpr const char* DoorPassed = "DoorPassed";
inline constexpr const char* AirDistance = "AirDistance";
// Between the old and the new form's names in a form chain's sub-key.
inline constexpr const char* ChainSeparator = " > ";
} // namespace StatKey

class StatWatch : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StatWatch, scripthost::ManagedObject, "", "StatWatch")
  public:
    // ---- Serialized, in order ----
    scripthost::ManagedString* statName = nullptr;
    // Empty: the statistic over all its sub-keys.
    scripthost::ManagedString* subKey = nullptr;
    scripthost::ManagedString* label = nullptr;
    // Set: the best run is read; else the largest single value.
    bool bestRun = false;
    int32_t snapshot = 0;

    int32_t GetValue();
    void TakeSnapshot() { snapshot = GetValue(); }

    static StatWatch* Create(const char* statName, const char* subKey, const char* label, bool bestRun);
    static void DeclareScriptMembers(scripthost::ClassBuilder<StatWatch>& c);
};

class StatsTracker : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(StatsTracker, ZorvaEngine::MonoBehaviour, "", "StatsTracker")
  public:
    static StatsTracker* Instance;
    // The live instance, or null.
    static StatsTracker* Live();

    // ---- Serialized, in order ----
    scripthost::ArrayOf<StatWatch*>* watches = nullptr;
    // ---- State ----
    Player* currentPlayer = nullptr;
    Player* airPlayer = nullptr;
    ZorvaEngine::Vector3 legStart{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Vector3 frozenStart{0.0f, 0.0f, 0.0f};
    int32_t chainStreak = 0;
    bool airborne = false;
    ZorvaEngine::Vector3 takeOffPosition{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Vector3 lastAirPosition{0.0f, 0.0f, 0.0f};

    // ---- Engine messages ----
    void Awake();
    void OnEnable();
    void Start();
    void Update();
    void OnDestroy();

    // Adds the handlers, once.
    void Subscribe();
    void OnStateChanged(int32_t state);
    void OnPlayerSpawned(Player* player);
    void OnPlayerRemoved(Player* player);
    void SwitchPlayer(Player* newPlayer);
    void OnFormReplaced(Player* oldPlayer, Player* newPlayer);
    void BeginAir(Player* player);
    void EndAir();

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<StatsTracker>& c);

  private:
    void SubscribeToManager();
    void Unsubscribe();
    template <class... Args, class Handler> void Listen(GameEvent<Args...>& event, Handler handler);

    bool m_Subscribed = false;
    SlopeGameManager* m_Manager = nullptr;
    std::vector<std::function<void()>> m_Removers;
};

void DeclareStatsTrackerClasses(scripthost::ModuleBuilder& m);
