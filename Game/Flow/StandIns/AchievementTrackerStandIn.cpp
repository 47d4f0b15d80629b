#include "Game/Flow/StandIns/AchievementTrackerStandIn.h"

#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

AchievementTrackerStandIn* AchievementTrackerStandIn::Instance = nullptr;

int32_t AchievementTrackerStandIn::get_CollectedCount()
{
    if (Instance == nullptr || ZorvaEngine::Object::op_Equality(Instance, nullptr))
        return 0;
    return Instance->collectedCount;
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
        .Method<&AchievementTrackerStandIn::get_CollectedCount>("get_CollectedCount")
        .Method<&AchievementTrackerStandIn::Awake>("Awake")
        .Method<&AchievementTrackerStandIn::OnDestroy>("OnDestroy");
}
