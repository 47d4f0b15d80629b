#include "Runtime/Mono/ScriptHeapScan.h"

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingUtility.h"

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
    scripthost::Heap::ForEachReachableObject(&AddWrappedInstanceID, &outInstanceIDs);
}

void ReleaseScriptComponentInstance(Object& component)
{
    if (MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(&component))
        behaviour->ReleaseScriptInstance();
}
