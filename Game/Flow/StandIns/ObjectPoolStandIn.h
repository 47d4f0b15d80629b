#pragma once
// ObjectPoolStandIn: what the game flow calls of the object pool until the pool itself lands. Spawning is a
// plain instantiation, despawning a destruction at the end of the frame, and the pool never preloads.

#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

class ObjectPoolStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ObjectPoolStandIn, ZorvaEngine::MonoBehaviour, "", "ObjectPoolStandIn")
  public:
    static ObjectPoolStandIn* instance;
    // Set while the pool fills itself at start; the stand-in never does.
    bool isPreloading = false;

    // A new copy of the prefab at the position and rotation; null for a missing prefab.
    static ZorvaEngine::GameObject* Spawn(ZorvaEngine::GameObject* prefab, ZorvaEngine::Vector3 position,
                                          ZorvaEngine::Quaternion rotation);
    // The copy's component of the prefab component's own class.
    template <class T>
    static T* SpawnComponent(T* prefab, ZorvaEngine::Vector3 position, ZorvaEngine::Quaternion rotation)
    {
        if (prefab == nullptr || ZorvaEngine::Object::op_Equality(prefab, nullptr))
            return nullptr;
        ZorvaEngine::GameObject* copy = Spawn(prefab->get_gameObject(), position, rotation);
        return copy != nullptr ? copy->template GetComponent<T>() : nullptr;
    }
    static void Despawn(ZorvaEngine::GameObject* instance);
    static void DespawnComponent(ZorvaEngine::Component* component);
    // False: the stand-in has no preloading pass.
    static bool IsPreloading();

    void Awake();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ObjectPoolStandIn>& c);
};
