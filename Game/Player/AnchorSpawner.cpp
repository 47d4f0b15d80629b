/*
 * Places pooled copies of a prefab on anchor transforms at start and remembers them for the
 * garbage collector.
 */
#include "Game/Player/AnchorSpawner.h"

#include "Game/Player/PlayerSupport.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

using terraintext::IsLive;

void AnchorSpawner::Start()
{
    spawned.clear();
    for (int32_t i = 0; i < playersupport::LengthOf(anchors); ++i)
    {
        // The data sets every anchor and the prefab; a missing one only skips its copy.
        ZorvaEngine::Transform* anchor = (*anchors)[i];
        if (!IsLive(anchor) || !IsLive(prefab))
            continue;
        ZorvaEngine::GameObject* copy = ObjectPool::Spawn(prefab, anchor->get_position(), anchor->get_rotation());
        // Skipped anchors leave no gap in the list. If the second of three anchors is missing,
        // spawned[1] is the copy on the third, so an index here need not match one in anchors.
        if (copy == nullptr)
            continue;
        copy->get_transform()->set_parent(anchor);
        spawned.push_back(copy);
    }
}

// The spawned vector is not declared as a script field, so its copies have to be marked by hand.
void AnchorSpawner::TraceExtraReferences(scripthost::Tracer& tracer)
{
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    for (ZorvaEngine::GameObject* copy : spawned)
        tracer.Mark(copy);
}

void AnchorSpawner::DeclareScriptMembers(scripthost::ClassBuilder<AnchorSpawner>& c)
{
    c.Field<&AnchorSpawner::anchors>("anchors").Field<&AnchorSpawner::prefab>("prefab").Method<&AnchorSpawner::Start>(
        "Start");
}
