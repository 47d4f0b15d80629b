#include "Runtime/Serialize/PathNamePersistentManager.h"

#include "Runtime/Core/Utilities/Word.h"

PathNamePersistentManager::PathNamePersistentManager(int cacheBlockCount) : PersistentManager(cacheBlockCount) {}

PathNamePersistentManager::~PathNamePersistentManager()
{
    // The base closes the files (which need no path names); the path table goes with the members.
    Mutex::AutoLock lock(GetMainMutex());
    m_PathToIndex.clear();
}

int PathNamePersistentManager::IndexForExternalReference(const ExternalReference& reference, bool create)
{
    return IndexForPathName(reference.pathName, create);
}

int PathNamePersistentManager::IndexForPathName(const core::string& pathName, bool create)
{
    Mutex::AutoLock lock(GetMainMutex());
    const core::string lowered = ToLower(pathName);
    auto found = m_PathToIndex.find(lowered);
    if (found != m_PathToIndex.end())
        return found->second;
    if (!create)
        return -1;
    const int index = static_cast<int>(m_PathNames.size());
    m_PathToIndex.emplace(lowered, index);
    m_PathNames.push_back(pathName);
    AddFileSlot();
    return index;
}

core::string PathNamePersistentManager::PathNameForIndex(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_PathNames.size())
        return core::string();
    return m_PathNames[static_cast<size_t>(index)];
}

ExternalReference PathNamePersistentManager::ExternalReferenceForIndex(int index) const
{
    ExternalReference reference;
    reference.pathName = PathNameForIndex(index);
    return reference;
}

void CreatePathNamePersistentManager()
{
    if (GetPersistentManager() != nullptr)
        return;
    // The constructor makes itself the global manager.
    new PathNamePersistentManager(kPersistentManagerCacheBlockCount);
}
