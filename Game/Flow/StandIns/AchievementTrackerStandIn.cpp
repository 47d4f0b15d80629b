#include "Game/Flow/StandIns/AchievementTrackerStandIn.h"

#include "Game/World/Terrain/StandIns/StandInCallLog.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <algorithm>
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

ZorvaEngine::MonoBehaviour* AchievementTrackerStandIn::GoalAt(int32_t index)
{
    AchievementTrackerStandIn* tracker = Live();
    if (tracker == nullptr || index < 0 || index >= static_cast<int32_t>(tracker->activeGoals.size()))
        return nullptr;
    return tracker->activeGoals[static_cast<size_t>(index)];
}

bool AchievementTrackerStandIn::IsGoalComplete(ZorvaEngine::MonoBehaviour* goal)
{
    AchievementTrackerStandIn* tracker = Live();
    return tracker != nullptr && std::find(tracker->completedGoals.begin(), tracker->completedGoals.end(), goal) !=
                                     tracker->completedGoals.end();
}

std::string AchievementTrackerStandIn::GoalText(ZorvaEngine::MonoBehaviour* goal)
{
    return goal != nullptr && !ZorvaEngine::Object::op_Equality(goal, nullptr)
               ? scripthost::StringToUtf8(goal->get_name())
               : std::string();
}

void AchievementTrackerStandIn::CompleteGoal(ZorvaEngine::MonoBehaviour* goal)
{
    StandInCallLog::Record("AchievementTracker.CompleteGoal " + GoalText(goal));
    if (AchievementTrackerStandIn* tracker = Live(); tracker != nullptr && !IsGoalComplete(goal))
        tracker->completedGoals.push_back(goal);
}

void AchievementTrackerStandIn::ImportGoalPreferences(ZorvaEngine::MonoBehaviour* goal)
{
    StandInCallLog::Record("AchievementTracker.ImportGoalPreferences " + GoalText(goal));
}

void AchievementTrackerStandIn::TraceExtraReferences(scripthost::Tracer& tracer)
{
    for (ZorvaEngine::MonoBehaviour* goal : activeGoals)
        tracer.Mark(goal);
    for (ZorvaEngine::MonoBehaviour* goal : completedGoals)
        tracer.Mark(goal);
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
