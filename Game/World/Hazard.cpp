#include "Game/World/Hazard.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/Player/Player.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

void Hazard::OnHit(Player*)
{
    if (flowtext::IsLive(hitEffect))
        HierarchyUtils::InstantiateAttached(hitEffect, get_transform(), false, true);
    if (hitAction == kHitDeactivates)
        get_gameObject()->SetActive(false);
    else if (hitAction == kHitDespawns)
        ObjectPool::Despawn(get_gameObject());
    if (flowtext::IsLive(hitObject))
        hitObject->SetActive(true);
}

void Hazard::OnEnable()
{
    if (flowtext::IsLive(hitObject))
        hitObject->SetActive(false);
}

void Hazard::DeclareScriptMembers(scripthost::ClassBuilder<Hazard>& c)
{
    c.Field<&Hazard::kind>("kind")
        .Field<&Hazard::hitEffect>("hitEffect")
        .Field<&Hazard::hitObject>("hitObject")
        .Field<&Hazard::speedLoss>("speedLoss")
        .Field<&Hazard::hitAction>("hitAction")
        .Field<&Hazard::flag>("flag")
        .Method<&Hazard::OnHit>("OnHit")
        .Method<&Hazard::OnEnable>("OnEnable");
}
