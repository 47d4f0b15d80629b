#include "Game/Flow/StandIns/AchievementTrackerStandIn.h"

#include "Game/World/Terrain/StandIns/StandInCallLog.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <cstdio>

AchievementTrackerStandIn* AchievementTrackerStandIn::Instance = nullptr;

int32_t AchievementTrackerStandIn::get_CollectedCount()
{
    if (Instance == nullptr || ZorvaEngine::Object::op_Equality(Instance, nullptr))
        return 0;
    return Instance->collectedCount;
}

AchievementTrackerStandIn* AchievementTrackerStandIn::Live()
{
    return Instance != nullptr && !ZorvaEngine::Object::op_Equality(Instance, nullptr) ? Instance : nullptr;
}

void AchievementTrackerStandIn::Refresh()
{
    StandInCallLog::Record("AchievementTracker.Refresh");
}

void AchievementTrackerStandIn::RebuildGoals()
{
    StandInCallLog::Record("AchievementTracker.RebuildGoals");
}

void AchievementTrackerStandIn::RunReset()
{
    StandInCallLog::Record("AchievementTracker.RunReset");
}

void AchievementTrackerStandIn::PresentGoals(float delay)
{
    char line[64];
    std::snprintf(line, sizeof(line), "AchievementTracker.PresentGoals %g", delay);
    StandInCallLog::Record(line);
}

void AchievementTrackerStandIn::Awake()
{
    Instance = this;
}

void AchievementTrackerStandIn::OnDestroy()
{
    if (Instance == this)
        Instance = nullptr;
}

void AchievementTrackerStandIn::DeclareScriptMembers(scripthost::ClassBuilder<AchievementTrackerStandIn>& c)
{
    c.Field<&AchievementTrackerStandIn::Instance>("Instance", scripthost::kFieldPrivate)
        .Field<&AchievementTrackerStandIn::collectedCount>("collectedCount", scripthost::kFieldPrivate)
        .Field<&AchievementTrackerStandIn::points>("points")
        .Field<&AchievementTrackerStandIn::activeGoalCount>("activeGoalCount")
        .Field<&AchievementTrackerStandIn::anyGoalCompleted>("anyGoalCompleted")
        .Method<&AchievementTrackerStandIn::get_CollectedCount>("get_CollectedCount")
        .Method<&AchievementTrackerStandIn::Awake>("Awake")
        .Method<&AchievementTrackerStandIn::OnDestroy>("OnDestroy");
}
