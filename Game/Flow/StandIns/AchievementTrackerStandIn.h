#pragma once
// AchievementTrackerStandIn: the goal tracker's count of collected goals and what the game-state manager asks
// of it (points, active goals, completion, refresh, rebuild, run reset and the delayed goal presentation),
// until the achievements land; the calls go to the stand-ins' call log.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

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

    void Awake();
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<AchievementTrackerStandIn>& c);
};
