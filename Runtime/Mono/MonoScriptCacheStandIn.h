#pragma once
// Stand-ins until the script method cache and the script component exist:
// - MonoScriptCacheStandIn: the shared per-class cache record that the runtime manager's registry holds by
//   the script class's key hash (the method cache fills the real record);
// - the two operations the reload steps call on script components: the execution order of a component's
//   script asset (0 without one) and the release of a component's script instance.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class Object;

struct MonoScriptCacheStandIn
{
    ScriptingClassPtr klass = nullptr;
    int references = 0; // holders besides the registry
};

// The registry of shared caches: find by key hash, register unless present, drop when only the registry
// holds the cache.
class MonoScriptCacheRegistryStandIn
{
  public:
    ~MonoScriptCacheRegistryStandIn();
    MonoScriptCacheStandIn* Find(uint32_t keyHash) const;
    // The registered cache of that hash: the given one when none was registered (the registry takes it).
    MonoScriptCacheStandIn* Register(uint32_t keyHash, MonoScriptCacheStandIn* cache);
    void DropIfUnused(uint32_t keyHash);
    size_t GetCount() const { return m_Caches.size(); }

  private:
    core::map<uint32_t, MonoScriptCacheStandIn*, std::less<uint32_t>, kMemScriptManager> m_Caches;
};

int GetScriptExecutionOrderStandIn(Object* scriptComponent);
void ReleaseScriptComponentInstanceStandIn(Object* scriptComponent);
