/*
 * Creates and destroys objects directly behind a pool's interface, with no reuse. Spawn and the
 * despawn calls are static and need no instance; only IsPreloading consults the one Awake
 * published.
 */
#include "Game/Flow/StandIns/ObjectPoolStandIn.h"

#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

ObjectPoolStandIn* ObjectPoolStandIn::instance = nullptr;

ZorvaEngine::GameObject* ObjectPoolStandIn::Spawn(ZorvaEngine::GameObject* prefab, ZorvaEngine::Vector3 position,
                                                  ZorvaEngine::Quaternion rotation)
{
    // The pointer test comes first; the engine's own comparison then also turns away a pointer
    // that it counts as null.
    if (prefab == nullptr || ZorvaEngine::Object::op_Equality(prefab, nullptr))
        return nullptr;
    return dynamic_cast<ZorvaEngine::GameObject*>(ZorvaEngine::Object::Instantiate(prefab, position, rotation));
}

void ObjectPoolStandIn::Despawn(ZorvaEngine::GameObject* instance)
{
    // The parameter hides the static member of the same name, so this concerns the object passed
    // in, not the pool.
    if (instance != nullptr && !ZorvaEngine::Object::op_Equality(instance, nullptr))
        ZorvaEngine::Object::Destroy(instance);
}

void ObjectPoolStandIn::DespawnComponent(ZorvaEngine::Component* component)
{
    // The component's whole game object goes, not just the component.
    if (component != nullptr && !ZorvaEngine::Object::op_Equality(component, nullptr))
        Despawn(component->get_gameObject());
}

bool ObjectPoolStandIn::IsPreloading()
{
    // Answers false before any pool has woken.
    return instance != nullptr && !ZorvaEngine::Object::op_Equality(instance, nullptr) && instance->isPreloading;
}

void ObjectPoolStandIn::Awake()
{
    instance = this;
}

void ObjectPoolStandIn::DeclareScriptMembers(scripthost::ClassBuilder<ObjectPoolStandIn>& c)
{
    c.Field<&ObjectPoolStandIn::instance>("instance", scripthost::kFieldPrivate)
        .Field<&ObjectPoolStandIn::isPreloading>("isPreloading", scripthost::kFieldPrivate)
        .Method<&ObjectPoolStandIn::Awake>("Awake");
}
