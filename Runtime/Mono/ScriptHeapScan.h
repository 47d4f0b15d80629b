#pragma once
// The script runtime's part of the unused-asset pass: which engine objects live script objects still wrap,
// and the release of a script component's instance before the component is unloaded.

#include "Runtime/Core/Containers/CoreContainers.h"

class Object;

// Appends the instance ID of every engine object that a live script object wraps: one reachable from the
// static fields, the running invocations or the instance of a script component in the scene (attached to a
// game object and not loaded from a file: a prefab's components are no roots). The host never collects on
// its own, so nothing is freed while the scan runs.
void CollectInstanceIDsWrappedByLiveScripts(core::vector<int>& outInstanceIDs);

// A script component (MonoBehaviour) lets go of its script instance; other objects are left alone.
void ReleaseScriptComponentInstance(Object& component);
