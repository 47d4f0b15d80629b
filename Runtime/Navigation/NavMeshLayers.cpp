/*
 * Fills the layer table with its defaults, looks up costs with a bounds check, and builds the
 * field names under which Transfer stores the layers.
 */
#include "Runtime/Navigation/NavMeshLayers.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"

#include <cstdio>

ZORVA_DEFINE_OBJECT_TRANSFERS(NavMeshLayers)

void NavMeshLayers::Reset()
{
    GlobalGameManager::Reset();
    static const NavMeshLayerData kBuiltin[kBuiltinLayerCount] = {{"Default", 1.0f, NavMeshLayerData::kEditCost},
                                                                  {"Not Walkable", 1.0f, 0},
                                                                  {"Jump", 2.0f, NavMeshLayerData::kEditCost}};
    for (int i = 0; i < kBuiltinLayerCount; ++i)
        m_Layers[i] = kBuiltin[i];
    // The user layers keep their names.
    for (int i = kBuiltinLayerCount; i < kLayerCount; ++i)
    {
        // Only cost and editType are written here, and both name and cost become editable.
        m_Layers[i].cost = 1.0f;
        m_Layers[i].editType = NavMeshLayerData::kEditName | NavMeshLayerData::kEditCost;
    }
}

float NavMeshLayers::GetLayerCost(int index) const
{
    if (index < 0 || index >= kLayerCount)
    {
        ReportMessage("Index out of bounds", 0, "", 0, kModeError, 0);
        return 0.0f;
    }
    return m_Layers[index].cost;
}

void NavMeshLayers::FormatLayerFieldName(int layer, char* output, int size)
{
    // Transfer uses these texts as field names, so changing them would change the stored layout.
    // Layer 2 gives "Built-in Layer 2", layer 3 "User Layer 0" and layer 31 "User Layer 28".
    if (layer < kBuiltinLayerCount)
        std::snprintf(output, static_cast<size_t>(size), "Built-in Layer %d", layer);
    else
        std::snprintf(output, static_cast<size_t>(size), "User Layer %d", layer - kBuiltinLayerCount);
}

NavMeshLayers* GetNavMeshLayers()
{
    return static_cast<NavMeshLayers*>(GetManagerFromTable(kNavMeshLayersSlot));
}
