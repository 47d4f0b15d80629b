#pragma once
// What the samples' behaviours share: the engine objects behind a behaviour's script object.

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

// The engine game object behind a sample behaviour, or null once it is gone.
inline GameObject* GameObjectOf(ZorvaEngine::MonoBehaviour* behaviour)
{
    ::MonoBehaviour* native = ScriptingObjectToObject<::MonoBehaviour>(behaviour);
    return native != nullptr ? native->GetGameObjectPtr() : nullptr;
}

// The behaviour's game object's first component of class T (or derived), or null.
template <class T> T* SiblingComponentOf(ZorvaEngine::MonoBehaviour* behaviour)
{
    GameObject* gameObject = GameObjectOf(behaviour);
    return gameObject != nullptr ? static_cast<T*>(gameObject->FindComponentDerivedFrom(T::kClassID)) : nullptr;
}
