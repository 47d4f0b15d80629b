#pragma once
// ResourceManager: the directory of the game's own loadable resources (global manager, slot 12, stored in
// "mainData"). A multimap from path to object (several objects may share one path) and, per resource, the
// assets it depends on, so that loading a resource by path brings its dependencies in first. The script
// API's resource loading is its main user: it takes the range of the lower-cased path and, per entry,
// resolves the object and preloads its dependencies.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <utility>

// One container entry, stored as a "pair" of "first" "string" and "second" "PPtr<Object>".
struct ResourceContainerEntry
{
    core::string first;
    PPtr<Object> second;
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// The path multimap, kept sorted by key (byte-wise); entries of one key in the order they were added or
// read. Stored as a "map": a count and the pairs in key order.
struct ResourceContainer
{
    core::vector<ResourceContainerEntry> entries;
    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(entries, 0);
    }
};

struct ResourceManager_Dependency
{
    PPtr<Object> m_Object;
    core::vector<PPtr<Object>> m_Dependencies;
    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Object, "m_Object");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }
};

class ResourceManager : public GlobalGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(ResourceManager, GlobalGameManager, 147, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using Entry = ResourceContainerEntry;
    using Range = std::pair<const Entry*, const Entry*>;

    explicit ResourceManager(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : GlobalGameManager(label, mode)
    {
    }
    bool QueryClassFlag() const override { return true; }

    // Every entry whose key equals the lower-cased path, in stored order (empty when none). Keys are kept
    // as read, so only lower-case keys can ever be found.
    Range GetPathRange(const core::string& path) const;
    // Loads, recursively and each once, everything the object depends on.
    void PreloadDependencies(int instanceID);

    // Builders and tests fill the directory through these.
    void AddResource(const core::string& path, Object* object);
    void AddDependencies(Object* object, const core::vector<PPtr<Object>>& dependencies);
    const core::vector<Entry>& GetContainer() const { return m_Container.entries; }
    const core::vector<ResourceManager_Dependency>& GetDependentAssets() const { return m_DependentAssets; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    static void RegisterClass() { RegisterObjectClass<ResourceManager>(); }

  private:
    // Re-establishes the sort orders after reading: the container by key (stable), the dependencies by
    // ascending instance ID of their object.
    void SortAfterRead();
    void PreloadDependencies(int instanceID, core::vector<int>& visited);

    ResourceContainer m_Container;
    core::vector<ResourceManager_Dependency> m_DependentAssets;
};

// The manager in slot 12; null before it is loaded.
ResourceManager* GetResourceManager();

template <class TransferFunction> void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    if (transfer.IsReading())
        SortAfterRead();
}
