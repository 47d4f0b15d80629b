#pragma once
// PathNamePersistentManager: the persistent manager of this build, which names files by path name alone.
// Path names are compared ignoring ASCII case ("mainData" and "maindata" are one file), and each keeps the
// spelling of its first registration. An external reference is resolved by its path only; its GUID and type
// carry no meaning here.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Serialize/PersistentManager.h"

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
    // Lower-cased path name -> file index.
    core::map<core::string, int, std::less<core::string>, kMemSerialization> m_PathToIndex;
    // The names as first registered, by file index.
    core::vector<core::string, kMemSerialization> m_PathNames;
};
