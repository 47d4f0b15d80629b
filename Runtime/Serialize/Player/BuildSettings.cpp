/*
 * Turns the stored level list into data file names and answers lookups by index, level name or
 * class ID. AwakeAfterLoad derives the file list and version number from the transferred fields,
 * so GetLevelPathName returns empty text until it has run. It leaves levels and m_LevelFiles
 * equally long, one index addressing both.
 */
#include "Runtime/Serialize/Player/BuildSettings.h"

#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Utilities/Word.h"

#include <algorithm>
#include <cstdio>

namespace
{
core::string LevelNameOfPath(const core::string& path)
{
    return StripPathExtension(PathLastComponent(path));
}
} // namespace

BuildSettings::BuildSettings(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    m_VersionNumber = VersionStringToNumber(m_Version);
}

void BuildSettings::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    m_LevelFiles.clear();
    // An empty list becomes one unnamed level, so index 0 still resolves to mainData.
    if (levels.empty())
    {
        m_LevelFiles.push_back("mainData");
        levels.push_back(core::string());
    }
    else
    {
        for (size_t i = 0; i < levels.size(); ++i)
        {
            if (i == 0)
            {
                m_LevelFiles.push_back("mainData");
                continue;
            }
            char name[32];
            // File numbers trail the index by one: levels[1] gives level0, levels[3] gives level2.
            std::snprintf(name, sizeof(name), "level%d", static_cast<int>(i) - 1);
            m_LevelFiles.push_back(name);
        }
    }
    // The transfer may have replaced the m_Version the constructor converted.
    m_VersionNumber = VersionStringToNumber(m_Version);
}

core::string BuildSettings::GetLevelPathName(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_LevelFiles.size())
        return core::string();
    return m_LevelFiles[static_cast<size_t>(index)];
}

core::string BuildSettings::GetLevelName(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= levels.size())
        return core::string();
    return LevelNameOfPath(levels[static_cast<size_t>(index)]);
}

int BuildSettings::GetLevelIndexByName(const core::string& name) const
{
    // Folders are ignored, so of two levels sharing a file name the lower index wins.
    for (size_t i = 0; i < levels.size(); ++i)
        if (StrICmp(LevelNameOfPath(levels[i]), name) == 0)
            return static_cast<int>(i);
    return -1;
}

uint32_t BuildSettings::GetClassHash(int classID) const
{
    const auto& pairs = runtimeClassHashes.pairs;
    // The binary search relies on pairs being stored in ascending class ID; nothing here sorts
    // them.
    auto found = std::lower_bound(pairs.begin(), pairs.end(), classID,
                                  [](const ClassHashPair& pair, int id) { return pair.first < id; });
    if (found == pairs.end() || found->first != classID)
        return 0;
    return found->second;
}

BuildSettings* GetBuildSettings()
{
    Object* manager = GetManagerFromTable(kBuildSettingsSlot);
    if (manager == nullptr || !manager->IsDerivedFrom(BuildSettings::kClassID))
        return nullptr;
    return static_cast<BuildSettings*>(manager);
}

ZORVA_DEFINE_OBJECT_TRANSFERS(BuildSettings)
