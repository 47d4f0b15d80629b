#include "Runtime/Mono/MonoScriptCacheStandIn.h"

MonoScriptCacheRegistryStandIn::~MonoScriptCacheRegistryStandIn()
{
    for (auto& entry : m_Caches)
        delete entry.second;
}

MonoScriptCacheStandIn* MonoScriptCacheRegistryStandIn::Find(uint32_t keyHash) const
{
    auto found = m_Caches.find(keyHash);
    return found != m_Caches.end() ? found->second : nullptr;
}

MonoScriptCacheStandIn* MonoScriptCacheRegistryStandIn::Register(uint32_t keyHash, MonoScriptCacheStandIn* cache)
{
    auto inserted = m_Caches.emplace(keyHash, cache);
    if (!inserted.second && cache != inserted.first->second)
        delete cache;
    return inserted.first->second;
}

void MonoScriptCacheRegistryStandIn::DropIfUnused(uint32_t keyHash)
{
    auto found = m_Caches.find(keyHash);
    if (found != m_Caches.end() && found->second->references == 0)
    {
        delete found->second;
        m_Caches.erase(found);
    }
}

int GetScriptExecutionOrderStandIn(Object*)
{
    return 0;
}

void ReleaseScriptComponentInstanceStandIn(Object*) {}
