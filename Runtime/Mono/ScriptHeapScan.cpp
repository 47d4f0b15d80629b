#include "Runtime/Mono/ScriptHeapScan.h"

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingUtility.h"

#include <vector>

namespace
{
void AddWrappedInstanceID(scripthost::ManagedObject* object, void* userData)
{
    // Wrappers of destroyed objects keep their ID; the pass marks only IDs it knows.
    const int instanceID = GetScriptingWrapperInstanceID(object);
    if (instanceID != 0)
        static_cast<core::vector<int>*>(userData)->push_back(instanceID);
}
} // namespace

void CollectInstanceIDsWrappedByLiveScripts(core::vector<int>& outInstanceIDs)
{
    // Live scripts: what static fields and running invocations reach, and the instances of the script
    // components in the scene with everything their fields reach. The engine's own handles on wrappers say
    // nothing about use by scripts, so they are no roots here. A component loaded from a file (a prefab's)
    // is no scene component: its instance is live only when something live reaches it, and what the scene
    // references of a prefab keeps the prefab's own objects through the pass's marking.
    core::vector<Object*> components;
    Object::FindObjectsOfClass(MonoBehaviour::kClassID, &components, false);
    std::vector<scripthost::ManagedObject*> sceneInstances;
    for (Object* object : components)
    {
        const MonoBehaviour* behaviour = static_cast<const MonoBehaviour*>(object);
        if (behaviour->IsPersistent() || behaviour->GetGameObjectPtr() == nullptr)
            continue;
        if (ScriptingObjectPtr instance = behaviour->GetInstance())
            sceneInstances.push_back(instance);
    }
    scripthost::Heap::ForEachObjectReachableFromScripts(sceneInstances.data(), sceneInstances.size(),
                                                        &AddWrappedInstanceID, &outInstanceIDs);
}

void ReleaseScriptComponentInstance(Object& component)
{
    if (MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(&component))
        behaviour->ReleaseScriptInstance();
}
