#pragma once
// The unused-asset pass: a mark-and-sweep over every object of the instance-ID map that frees the assets
// nothing in the running scene, the global managers, the asset bundles or (when scripts asked) the script
// heap still references. Scene game objects and transforms are never unloaded by it. Main thread only,
// while no background load is being integrated.

#include "Runtime/Core/Containers/CoreContainers.h"

class Object;

// fromScript: scripts asked for the pass (the unload operation), so live script objects keep the engine
// objects they wrap; engine-internal calls pass false.
void UnloadUnusedAssets(bool fromScript);

// The script runtime's part, installed by it: the engine objects that live script objects wrap (with its
// collector stopped), and the release of a script component's instance before it is unloaded.
using ScriptHeapScanFunction = void (*)(core::vector<int>& wrappedInstanceIDs);
using ReleaseScriptInstanceFunction = void (*)(Object& scriptComponent);
void SetUnusedAssetScriptHooks(ScriptHeapScanFunction scan, ReleaseScriptInstanceFunction release);
