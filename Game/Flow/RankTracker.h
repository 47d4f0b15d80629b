#pragma once
// RankTracker: turns the goals collected from the achievements into the player's rank. The rank steps are
// walked from the first while the count lasts; the last step is never passed, so the rank is at most the
// number of steps. The rank is stored in the game-state store and announced through RankChanged.

#include "Game/Player/GameEvent.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

// One rank step: what it takes to pass it, and how the front end names it.
class RankStep : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(RankStep, scripthost::ManagedObject, "", "RankStep")
  public:
    int32_t pointsNeeded = 3;
    // The string-table key of the step's name.
    scripthost::ManagedString* nameKey = nullptr;
    static RankStep* Create(int32_t pointsNeeded);
    static void DeclareScriptMembers(scripthost::ClassBuilder<RankStep>& c);
};

class ItemDisplay;

// A reward for reaching a rank: shown as `display`, granted `amount` when the rank is `rank`. ItemDisplay lives
// with the front end's widgets, which register `display` when they join the game's module
// (DeclareRankDisplayFields).
class RankRewardRecord : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(RankRewardRecord, scripthost::ManagedObject, "", "RankRewardRecord")
  public:
    int32_t rank = 4;
    int32_t amount = 100;
    ItemDisplay* display = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<RankRewardRecord>& c);
};

class RankTracker : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(RankTracker, ZorvaEngine::MonoBehaviour, "", "RankTracker")
  public:
    static RankTracker* Instance;
    static GameEvent<> RankChanged;

    // Serialized, in order.
    scripthost::ArrayOf<RankStep*>* steps = nullptr;
    scripthost::ArrayOf<RankRewardRecord*>* rankRewards = nullptr;
    // How the rank badge is shown (the rank-up pop-up sets its count); registered with the widgets, as above.
    ItemDisplay* rankBadge = nullptr;

    // 1-based; and the points left over toward the next rank.
    int32_t Level = 1;
    int32_t PointsInLevel = 0;

    void Recompute();
    int32_t NextLevel() const { return Level + 1; }
    // steps[Level - 1], or null when there is no such step.
    RankStep* CurrentStep();
    int32_t GetStepCount() const { return steps != nullptr ? steps->GetLength() : 0; }
    bool get_RankUpPending() const { return m_RankUpPending; }
    void set_RankUpPending(bool value) { m_RankUpPending = value; }

    void Awake();
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<RankTracker>& c);

  private:
    bool m_RankUpPending = false;
};

void DeclareRankScriptClasses(scripthost::ModuleBuilder& m);
