#include "Game/Flow/StandIns/AchievementTrackerStandIn.h"

#include "Game/Flow/BannerLink.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/Sound.h"
#include "Game/World/Terrain/StandIns/StandInCallLog.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <cstdio>

scripthost::ManagedString* AchievementStandIn::GetText()
{
    return text != nullptr ? text : scripthost::NewEmptyString();
}

void AchievementStandIn::DeclareScriptMembers(scripthost::ClassBuilder<AchievementStandIn>& c)
{
    c.Field<&AchievementStandIn::text>("text").Method<&AchievementStandIn::GetText>("GetText");
}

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

void AchievementTrackerStandIn::CompleteGoal(AchievementStandIn* goal)
{
    StandInCallLog::Record("AchievementTracker.CompleteGoal " +
                           (flowtext::IsLive(goal) ? flowtext::Utf8(goal->get_name()) : std::string("null")));
    BannerLink* link = Banners::Link();
    if (link == nullptr)
        return;
    link->AddGoal(goalBanner, goal);
    if (!flowtext::IsLive(notificationBanner) || !notificationBanner->get_gameObject()->get_activeInHierarchy() ||
        link->IsQueued(notificationBanner, goalBanner))
        return;
    if (SoundManager* sound = SoundManager::Live())
        sound->PlayRandom(completeSounds);
    link->Show(notificationBanner, goalBanner);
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
        .Field<&AchievementTrackerStandIn::goalBanner>("goalBanner")
        .Field<&AchievementTrackerStandIn::notificationBanner>("notificationBanner")
        .Field<&AchievementTrackerStandIn::completeSounds>("completeSounds")
        .Method<&AchievementTrackerStandIn::get_CollectedCount>("get_CollectedCount")
        .Method<&AchievementTrackerStandIn::CompleteGoal>("CompleteGoal")
        .Method<&AchievementTrackerStandIn::Awake>("Awake")
        .Method<&AchievementTrackerStandIn::OnDestroy>("OnDestroy");
}
