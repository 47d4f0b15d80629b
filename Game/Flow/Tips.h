#pragma once
// Tips for beginners. Each kind of tip is a TipTrigger (a base whose subclasses watch game events) kept as a
// template in the TipManager. Before a run the manager makes an instance of every trigger that is due; when
// an instance's condition fires it shows its hint entries through the hint panel, re-arms itself to come back
// only after a random number of further runs, and removes itself. A trigger's run counter lives in the player
// preferences under the trigger object's name; tips stop once the player's rank exceeds the trigger's limit.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class HintEntry;

class TipTrigger : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(TipTrigger, ZorvaEngine::MonoBehaviour, "", "TipTrigger")
  public:
    // Serialized, in order.
    scripthost::ArrayOf<HintEntry*>* tipIds = nullptr;
    int32_t minRuns = 2;
    int32_t maxRuns = 10;
    int32_t maxPlayerLevel = 15;

    // The runs to wait, stored under the object's name (0 when missing).
    int32_t GetCountdown();
    bool IsDue();
    void ResetCountdown();
    void CountDown();
    // Shows every tip entry and re-arms, unless a scripted stretch runs. An instance shows once: it is
    // destroyed at the end of the frame, and a second condition met before then changes nothing.
    void Show();
    void Rearm();

    static void DeclareScriptMembers(scripthost::ClassBuilder<TipTrigger>& c);

  private:
    bool shown = false;
};

// The predicate of SpawnDue's search for a live instance of a due template.
class TipManagerSpawnDueClosure : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(TipManagerSpawnDueClosure, scripthost::ManagedObject, "", "TipManager/<SpawnDue>c__AnonStorey0")
  public:
    TipTrigger* templateTrigger = nullptr;
    bool Matches(TipTrigger* element);
    static void DeclareScriptMembers(scripthost::ClassBuilder<TipManagerSpawnDueClosure>& c);
};

class TipManager : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(TipManager, ZorvaEngine::MonoBehaviour, "", "TipManager")
  public:
    static TipManager* Instance;
    static TipManager* Live();

    // Serialized, in order.
    scripthost::ArrayOf<TipTrigger*>* templates = nullptr;
    // The hint panel (an in-run panel, reached through HintDisplay).
    ZorvaEngine::MonoBehaviour* display = nullptr;
    std::vector<TipTrigger*> active;

    void Awake();
    void Start();
    void OnDestroy();
    void ShowTip(HintEntry* entry);
    void Remove(TipTrigger* trigger);
    void SpawnDue();
    void CountDownAll();
    void ResetAll();

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<TipManager>& c);
};

void DeclareTipScriptClasses(scripthost::ModuleBuilder& m);
