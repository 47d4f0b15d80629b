#pragma once
// AchievementTrackerStandIn: the goal tracker's count of collected goals and what the game-state manager asks
// of it (points, active goals, completion, refresh, rebuild, run reset and the delayed goal presentation),
// and what the items ask of goals (a goal of the active list by index, whether it is complete, its text, its
// completion by a goal-skip item, the import of its old preferences), until the achievements land; the calls
// go to the stand-ins' call log. A test sets the active goals (any behaviours; a goal's text is its object
// name).

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <string>
#include <vector>

class AchievementTrackerStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AchievementTrackerStandIn, ZorvaEngine::MonoBehaviour, "", "AchievementTrackerStandIn")
  public:
    static AchievementTrackerStandIn* Instance;
    // Goals collected; the rank is computed from it.
    int32_t collectedCount = 0;

    // Set by a test.
    int32_t points = 0;
    int32_t activeGoalCount = 0;
    bool anyGoalCompleted = false;

    // The live tracker's count, 0 without one.
    static int32_t get_CollectedCount();
    // The live tracker, or null.
    static AchievementTrackerStandIn* Live();
    void Refresh();
    static void RebuildGoals();
    void RunReset();
    // After `delay` seconds it shows the goals.
    void PresentGoals(float delay);

    // ---- Goals, as the items read them ----
    // Set by a test: the active goals in order, and those complete.
    std::vector<ZorvaEngine::MonoBehaviour*> activeGoals;
    std::vector<ZorvaEngine::MonoBehaviour*> completedGoals;
    // The live tracker's active goal at the index, or null.
    static ZorvaEngine::MonoBehaviour* GoalAt(int32_t index);
    static bool IsGoalComplete(ZorvaEngine::MonoBehaviour* goal);
    static std::string GoalText(ZorvaEngine::MonoBehaviour* goal);
    static void CompleteGoal(ZorvaEngine::MonoBehaviour* goal);
    static void ImportGoalPreferences(ZorvaEngine::MonoBehaviour* goal);
    void TraceExtraReferences(scripthost::Tracer& tracer) override;

    void Awake();
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<AchievementTrackerStandIn>& c);
};
