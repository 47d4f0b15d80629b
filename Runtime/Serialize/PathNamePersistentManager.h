#pragma once
// PathNamePersistentManager: the persistent manager of this build, which names files by path name alone.
// Path names are compared ignoring ASCII case ("mainData" and "maindata" are one file), and each keeps the
// spelling of its first registration. An external reference is resolved by its path only; its GUID and type
// carry no meaning here.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <string_view>

class PathNamePersistentManager final : public PersistentManager
{
  public:
    explicit PathNamePersistentManager(int cacheBlockCount);
    ~PathNamePersistentManager() override;

    int IndexForExternalReference(const ExternalReference& reference, bool create) override;
    int IndexForPathName(const core::string& pathName, bool create) override;
    core::string PathNameForIndex(int index) const override;
    ExternalReference ExternalReferenceForIndex(int index) const override;

  private:
    // Orders names as their lower-cased forms would order, without making them: a look-up by name then
    // allocates nothing.
    struct CaseFoldedLess
    {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    // Path name (as first registered) -> file index, compared ignoring ASCII case.
    core::map<core::string, int, CaseFoldedLess, kMemSerialization> m_PathToIndex;
    // The names as first registered, by file index.
    core::vector<core::string, kMemSerialization> m_PathNames;
    // The index the last look-up found (-1: none yet), tried first by exact spelling.
    int m_LastFoundIndex = -1;
};
