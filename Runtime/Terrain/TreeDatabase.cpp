#include "Runtime/Terrain/TreeDatabase.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <cstdio>
#include <set>

void TreeDatabase::RefreshPrototypes()
{
    if (m_Owner != nullptr)
        m_Owner->SendChangedToUsers(kTerrainDataReloaded);
}

void TreeDatabase::ValidateTrees()
{
    std::set<int32_t> badIndices;
    const int32_t prototypeCount = static_cast<int32_t>(m_TreePrototypes.size());
    size_t i = 0;
    while (i < m_TreeInstances.size())
    {
        TreeInstance& tree = m_TreeInstances[i];
        // NaN fails both comparisons and becomes 1, keeping every stored position inside the terrain.
        for (float* c : {&tree.position.x, &tree.position.y, &tree.position.z})
            *c = *c < 0.0f ? 0.0f : (*c < 1.0f ? *c : 1.0f);
        if (tree.index < 0 || tree.index >= prototypeCount)
        {
            badIndices.insert(tree.index);
            m_TreeInstances.erase(m_TreeInstances.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    for (int32_t index : badIndices)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "Tree removed: invalid prototype index %d", index);
        ReportMessage(message, 0, "", 0, kModeError, 0);
    }
}
