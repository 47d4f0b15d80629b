#include "Runtime/Serialize/ResourceManager.h"

#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Utilities/Word.h"

#include <algorithm>
#include <cstring>

ZORVA_DEFINE_OBJECT_TRANSFERS(ResourceManager)

namespace
{
bool KeyLess(const ResourceContainerEntry& a, const ResourceContainerEntry& b)
{
    return std::strcmp(a.first.c_str(), b.first.c_str()) < 0;
}

bool DependencyLess(const ResourceManager_Dependency& a, const ResourceManager_Dependency& b)
{
    return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
}
} // namespace

ResourceManager* GetResourceManager()
{
    return static_cast<ResourceManager*>(GetManagerFromTable(kResourceManagerSlot));
}

void ResourceManager::SortAfterRead()
{
    std::stable_sort(m_Container.entries.begin(), m_Container.entries.end(), &KeyLess);
    // Stable: entries of one object keep their stored order, so reading what was written gives it back.
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(), &DependencyLess);
}

ResourceManager::Range ResourceManager::GetPathRange(const core::string& path) const
{
    ResourceContainerEntry key;
    key.first = ToLower(path);
    const Entry* begin = m_Container.entries.data();
    const Entry* end = begin + m_Container.entries.size();
    return std::equal_range(begin, end, key, &KeyLess);
}

void ResourceManager::PreloadDependencies(int instanceID)
{
    core::vector<int> visited;
    PreloadDependencies(instanceID, visited);
}

void ResourceManager::PreloadDependencies(int instanceID, core::vector<int>& visited)
{
    if (std::find(visited.begin(), visited.end(), instanceID) != visited.end())
        return;
    ResourceManager_Dependency key;
    key.m_Object = PPtr<Object>(instanceID);
    auto found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), key, &DependencyLess);
    if (found == m_DependentAssets.end() || found->m_Object.GetInstanceID() != instanceID)
        return;
    visited.push_back(instanceID);
    // Indices, not iterators: resolving a dependency may load objects, but never this manager's arrays.
    const size_t entry = static_cast<size_t>(found - m_DependentAssets.begin());
    for (size_t i = 0; i < m_DependentAssets[entry].m_Dependencies.size(); ++i)
    {
        const PPtr<Object> dependency = m_DependentAssets[entry].m_Dependencies[i];
        dependency.Resolve();
        PreloadDependencies(dependency.GetInstanceID(), visited);
    }
}

void ResourceManager::AddResource(const core::string& path, Object* object)
{
    ResourceContainerEntry entry;
    entry.first = path;
    entry.second = PPtr<Object>(object);
    auto position = std::upper_bound(m_Container.entries.begin(), m_Container.entries.end(), entry, &KeyLess);
    m_Container.entries.insert(position, entry);
}

void ResourceManager::AddDependencies(Object* object, const core::vector<PPtr<Object>>& dependencies)
{
    ResourceManager_Dependency dependency;
    dependency.m_Object = PPtr<Object>(object);
    dependency.m_Dependencies = dependencies;
    auto position = std::upper_bound(m_DependentAssets.begin(), m_DependentAssets.end(), dependency, &DependencyLess);
    m_DependentAssets.insert(position, dependency);
}
