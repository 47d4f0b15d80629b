#include "Runtime/Serialize/PathNamePersistentManager.h"

namespace
{
// ASCII letters only, as the engine's ToLower folds them.
unsigned char FoldCase(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}
} // namespace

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

bool PathNamePersistentManager::CaseFoldedLess::operator()(std::string_view a, std::string_view b) const
{
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i)
    {
        const unsigned char x = FoldCase(a[i]);
        const unsigned char y = FoldCase(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

int PathNamePersistentManager::IndexForPathName(const core::string& pathName, bool create)
{
    Mutex::AutoLock lock(GetMainMutex());
    const std::string_view name(pathName.data(), pathName.size());
    // Loading asks for the same file over and over: a name spelled exactly as the last one found is that
    // file, with no walk through the map.
    if (m_LastFoundIndex >= 0 && std::string_view(m_PathNames[static_cast<size_t>(m_LastFoundIndex)]) == name)
        return m_LastFoundIndex;
    auto found = m_PathToIndex.find(name);
    if (found != m_PathToIndex.end())
    {
        m_LastFoundIndex = found->second;
        return found->second;
    }
    if (!create)
        return -1;
    const int index = static_cast<int>(m_PathNames.size());
    m_PathToIndex.emplace(pathName, index);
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
