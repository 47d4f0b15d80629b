#pragma once
// AchievementTrackerStandIn: the goal tracker's count of collected goals, until the achievements land.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class AchievementTrackerStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AchievementTrackerStandIn, ZorvaEngine::MonoBehaviour, "", "AchievementTrackerStandIn")
  public:
    static AchievementTrackerStandIn* Instance;
    // Goals collected; the rank is computed from it.
    int32_t collectedCount = 0;

    // The live tracker's count, 0 without one.
    static int32_t get_CollectedCount();

    void Awake();
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<AchievementTrackerStandIn>& c);
};
