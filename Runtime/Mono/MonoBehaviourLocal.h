#pragma once
// Helpers that only the script component's own files (MonoBehaviour*.cpp) share.

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTypes.h"

// The core class table of the running script runtime, or null before it starts.
inline const ScriptCoreClassTable* CoreClasses()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? &manager->GetCoreClassTable() : nullptr;
}

// Whether the script instance still stands for its component: a script may destroy the component (or its
// game object) during any call, and the wrapper then no longer points at native memory. The wrapper itself
// lives on the script heap, so reading it after the component is gone is safe.
inline bool StillBound(const ScriptingObject* instance)
{
    return instance != nullptr && instance->m_CachedPtr != nullptr;
}

inline bool IsGameObjectActive(const MonoBehaviour& behaviour)
{
    GameObject* owner = behaviour.GetGameObjectPtr();
    return owner != nullptr && owner->IsActiveInHierarchy();
}
