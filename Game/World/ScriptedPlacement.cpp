/*
 * Spawns scenery through the shared PlacementManager when small marker behaviours are enabled.
 * SetSpawnPoint and SpawnRow first check that a run is under way and that the manager is live;
 * otherwise they do nothing for that enable. Both then hand a spawn set to SpawnFromSet, the first
 * until one object is placed, the second at regular steps along a line. ToggledSpawnSet supplies
 * its prefabs from the collection checklist, and BlockedSpanMarker reports a stretch to the
 * manager without asking whether a run has begun.
 */
#include "Game/World/ScriptedPlacement.h"

#include "Game/Flow/CollectionChecklist.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/CircleCollider.h"
#include "Game/World/Terrain/GeometryUtils.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/GizmosAPI.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"

using flowtext::IsLive;
using ZorvaEngine::Vector3;

namespace
{
// A run is under way (state 3 or more).
bool RunUnderWay()
{
    // Without a live manager there is no run, so enabling the markers then spawns nothing.
    SlopeGameManager* manager = SlopeGameManager::Live();
    return manager != nullptr && static_cast<int32_t>(manager->state) >= 3;
}
} // namespace

scripthost::ArrayOf<ZorvaEngine::GameObject*>* ToggledSpawnSet::GetPrefabs()
{
    if (CollectionChecklist* checklist = CollectionChecklist::Live(); checklist != nullptr)
        if (PrefabToggleList* list = checklist->prefabToggleList; IsLive(list))
            return list->GetEnabledPrefabs();
    // With no live checklist or toggle list the result is an empty array, not null, so a caller
    // can still read its length.
    return scripthost::NewArrayOf<ZorvaEngine::GameObject*>(&scripthost::ClassOf<ZorvaEngine::GameObject>(), 0);
}

SpawnPointChoice* SpawnPointChoice::Create(SpawnSet* set, int32_t weight)
{
    auto* choice = scripthost::Heap::New<SpawnPointChoice>(&scripthost::ClassOf<SpawnPointChoice>());
    choice->set = set;
    choice->weight = weight;
    return choice;
}

void SpawnPointChoice::DeclareScriptMembers(scripthost::ClassBuilder<SpawnPointChoice>& c)
{
    c.Flags(scripthost::kClassSerializable)
        .Field<&SpawnPointChoice::set>("set")
        .Field<&SpawnPointChoice::weight>("weight");
}

void SetSpawnPoint::OnEnable()
{
    PlacementManager* manager = PlacementManager::Instance;
    if (!RunUnderWay() || !IsLive(manager))
        return;
    // The weighted list is built once, so later edits to choices or weights have no effect on this
    // instance. Each choice is entered weight times: weights 3 and 1 give four entries, and the
    // first choice leads the shuffled list three times in four. Null choices and weights of 0 or
    // less add nothing.
    if (!hasOrder)
    {
        hasOrder = true;
        for (int32_t i = 0; choices != nullptr && i < choices->GetLength(); ++i)
            if (SpawnPointChoice* choice = (*choices)[i])
                for (int32_t k = 0; k < choice->weight; ++k)
                    order.push_back(choice);
    }
    CollectionUtils::Shuffle(order);
    ZorvaEngine::Transform* t = get_transform();
    // Walks the shuffled entries until one set yields a live object, then stops, so at most one
    // object is placed per enable.
    for (SpawnPointChoice* choice : order)
    {
        ZorvaEngine::GameObject* placed =
            manager->SpawnFromSet(choice->set, t->get_position(), t->get_rotation(), flags);
        if (!IsLive(placed))
            continue;
        if (auto* motor = placed->GetComponent<CircleCollider>(); IsLive(motor))
            motor->set_enabled(false);
        if (auto* animation = placed->GetComponent<ZorvaEngine::Animation>(); IsLive(animation))
            animation->set_enabled(false);
        return;
    }
}

void SetSpawnPoint::TraceExtraReferences(scripthost::Tracer& tracer)
{
    // order is a plain vector that is not declared as a script field, so its entries must be
    // marked here to stay alive even if choices is replaced.
    for (SpawnPointChoice* choice : order)
        tracer.Mark(choice);
}

void SetSpawnPoint::DeclareScriptMembers(scripthost::ClassBuilder<SetSpawnPoint>& c)
{
    c.Field<&SetSpawnPoint::choices>("choices").Field<&SetSpawnPoint::flags>("flags").Method<&SetSpawnPoint::OnEnable>(
        "OnEnable");
}

void SpawnRow::OnEnable()
{
    PlacementManager* manager = PlacementManager::Instance;
    if (!RunUnderWay() || !IsLive(manager) || !IsLive(set))
        return;
    const float r = ZorvaEngine::Random::get_value();
    // With chance 0.5 a draw of 0.7 places nothing and a draw of 0.3 places the row.
    if (chance < r)
        return;
    const float spacing = static_cast<float>(set->clearanceBefore + set->length);
    ZorvaEngine::Transform* t = get_transform();
    Vector3 p = t->get_position();
    const Vector3 step = t->get_right() * spacing;
    float covered = 0.0f;
    // The body runs before the test, so even a length of 0 gets one attempt. With clearanceBefore
    // 2, set length 3 and row length 12 the spacing is 5, and attempts fall at 0, 5 and 10.
    do
    {
        // The row follows the right axis, but the objects get the identity rotation. The result is
        // ignored, so a failed spawn leaves a gap and still counts as covered.
        manager->SpawnFromSet(set, p, ZorvaEngine::Quaternion::get_identity(), flags);
        // A spacing of 0 or less would never cover the row: one attempt only.
        if (spacing <= 0.0f)
            break;
        covered += spacing;
        p = p + step;
    } while (covered < length);
}

void SpawnRow::DeclareScriptMembers(scripthost::ClassBuilder<SpawnRow>& c)
{
    c.Field<&SpawnRow::set>("set")
        .Field<&SpawnRow::flags>("flags")
        .Field<&SpawnRow::length>("length")
        .Field<&SpawnRow::chance>("chance")
        .Method<&SpawnRow::OnEnable>("OnEnable");
}

void BlockedSpanMarker::OnEnable()
{
    if (PlacementManager* manager = PlacementManager::Instance; IsLive(manager))
    {
        const Vector3 p = get_transform()->get_position();
        manager->AddBlockedSpan(p, p + Vector3(width, 0.0f, 0.0f));
    }
}

void BlockedSpanMarker::OnDrawGizmos()
{
    const Vector3 p = get_transform()->get_position();
    ZorvaEngine::Gizmos::set_color(ZorvaEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    // The cube is drawn around its centre, hence the half width: at x 20 with width 10 it is
    // centred on 25 and shows the blocked 20 to 30.
    ZorvaEngine::Gizmos::DrawCube(p + Vector3(width * 0.5f, 0.0f, 0.0f), Vector3(width, 1.0f, 0.0f));
}

void BlockedSpanMarker::DeclareScriptMembers(scripthost::ClassBuilder<BlockedSpanMarker>& c)
{
    c.Field<&BlockedSpanMarker::width>("width")
        .Method<&BlockedSpanMarker::OnEnable>("OnEnable")
        .Method<&BlockedSpanMarker::OnDrawGizmos>("OnDrawGizmos");
}

void DeclareScriptedPlacementScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<ToggledSpawnSet>();
    m.Class<SpawnPointChoice>();
    m.Class<SetSpawnPoint>();
    m.Class<SpawnRow>();
    m.Class<BlockedSpanMarker>();
}
