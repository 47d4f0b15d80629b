#pragma once
// ObjectPoolSpawnStandIn: the object pool's spawn for the line collider's break effect until the pool lands
// (it sits above this area): a plain copy of the prefab at the position and rotation.

#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

class ObjectPoolSpawnStandIn
{
  public:
    static ZorvaEngine::GameObject* Spawn(ZorvaEngine::GameObject* prefab, ZorvaEngine::Vector3 position,
                                          ZorvaEngine::Quaternion rotation)
    {
        if (prefab == nullptr || ZorvaEngine::Object::op_Equality(prefab, nullptr))
            return nullptr;
        return dynamic_cast<ZorvaEngine::GameObject*>(ZorvaEngine::Object::Instantiate(prefab, position, rotation));
    }
};
