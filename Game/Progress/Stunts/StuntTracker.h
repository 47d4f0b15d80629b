#pragma once
// StuntTracker: the scene behaviour that owns the stunt detectors and the run's stunt multiplier. At start it
// makes one copy of every configured detector prefab as its own child. Every recognised stunt first raises the
// multiplier by steps of MultiplierStep up to MaxMultiplier (the player's rank + 1, set when a run starts) and
// then hands its points and the multiplier to the game-state manager, which adds their product to the run's
// score. A skier knocked into another form loses the multiplier (back to 1, with a sound and the manager's
// notice). Stunts no longer count once the run is over (manager state above 4).
//
// StuntDetector: the abstract base of the detectors (Stunt_...). A detector adds its handlers to the game's
// static events when it is enabled and removes exactly those when it is disabled; on a match it scores through
// the tracker that made it, naming the stunt by the string-table text of the matching record's key.
//
// Every step that needs the game-state manager, the sound manager, the rank or the tracker finds it absent now
// and then (between scenes, in tests): the step is then left out.

#include "Game/Player/GameEvent.h"
#include "Game/Player/Player.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <string>
#include <vector>

class Sound;
class StuntTracker;

class StuntDetector : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(StuntDetector, ZorvaEngine::MonoBehaviour, "", "StuntDetector")
  public:
    // ---- Virtual operations, in slot order ----
    // Clears the per-run state; nothing in the base.
    virtual void ResetState() {}
    // The engine's enable messages: the handlers go on and off with the component.
    virtual void OnDisable() = 0;
    virtual void OnEnable() = 0;

    StuntTracker* get_Tracker() { return m_Tracker; }
    void set_Tracker(StuntTracker* tracker) { m_Tracker = tracker; }

    // StuntTracker.AddStunt on the tracker with the points and the string-table text of the key (the empty
    // text for an absent or empty key); nothing without a live tracker.
    void Score(float points, scripthost::ManagedString* nameKey);

    static void DeclareScriptMembers(scripthost::ClassBuilder<StuntDetector>& c);

  private:
    StuntTracker* m_Tracker = nullptr;
};

class StuntTracker : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(StuntTracker, ZorvaEngine::MonoBehaviour, "", "StuntTracker")
  public:
    // The tracker that started last.
    static StuntTracker* Instance;
    // The live instance, or null.
    static StuntTracker* Live();

    // ---- Configuration (serialized, in order) ----
    scripthost::ArrayOf<StuntDetector*>* detectorPrefabs = nullptr;
    // Played when a multiplier above 1 is lost.
    Sound* lossSound = nullptr;

    // Raised with the new multiplier whenever it is raised or reset.
    GameEvent<int32_t> MultiplierChanged;

    // ---- State ----
    // The detectors made at start, in prefab order.
    std::vector<StuntDetector*> detectors;
    int32_t Multiplier = 1;
    int32_t MaxMultiplier = 1;
    int32_t MultiplierStep = 1;

    // ---- Operations ----
    void AddStunt(float points, scripthost::ManagedString* name);
    void AddStuntSteps(float points, scripthost::ManagedString* name, int32_t steps);
    void ResetMultiplier();
    // The start of a run: the multiplier back to 1, the cap from the rank, every detector's state cleared.
    void Activate();
    // Activate on the instance, when there is one.
    static void ActivateInstance();
    void AddMultiplierStep(int32_t amount);
    int32_t get_Multiplier() const { return Multiplier; }
    int32_t get_MaxMultiplier() const { return MaxMultiplier; }
    static StuntTracker* get_Instance() { return Instance; }
    static void set_Instance(StuntTracker* tracker) { Instance = tracker; }

    // The start handler: the detector copies.
    void CreateDetectors();
    // Handler of Player.FormChanged (a skier form replaced by another one).
    void OnFormReplaced(Player* oldPlayer, Player* newPlayer);

    // ---- Engine messages ----
    void Start() { CreateDetectors(); }
    void OnEnable();
    void OnDisable();
    void OnDestroy();

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<StuntTracker>& c);

  private:
    GameEvent<Player*, Player*>::Token m_FormReplaced = 0;
};

// The texts of a stunt's name, the matches of the detectors' records and the small helpers of the records.
namespace stunttext
{
template <class T> int32_t LengthOf(scripthost::ArrayOf<T*>* array)
{
    return array != nullptr ? array->GetLength() : 0;
}
template <class T> T* NewRecord()
{
    return scripthost::Heap::New<T>(&scripthost::ClassOf<T>());
}
// Ordinal equality: two absent texts are equal, an absent and an empty one are not.
bool Same(const scripthost::ManagedString* a, const scripthost::ManagedString* b);
// The shared string table's text of the key; the empty text for an absent or empty key.
scripthost::ManagedString* NameOf(scripthost::ManagedString* key);
// The mount name of a mounted skier (null for every other form).
scripthost::ManagedString* MountNameOf(Player* player);
// The variant name of a skiing form (null for every other form).
scripthost::ManagedString* SkierVariantOf(Player* player);
} // namespace stunttext
