#pragma once
// NavMeshLayers (class 126, global manager slot 15): the project's 32 navigation layers. A layer number is the
// area of navigation polygons and off-mesh connections (a polygon's filter flags are 1 << area); an agent's
// walkable mask is a bit mask of layers, and its query filter's area costs are the layers' costs.
// Layers 0..2 are built in ("Default", "Not Walkable", "Jump"), 3..31 are the project's own.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <cstdint>

struct NavMeshLayerData
{
    static constexpr int32_t kEditName = 1;
    static constexpr int32_t kEditCost = 2;
    // Fields the inspector may not edit are marked "not editable" in the type tree.
    static constexpr int32_t kNotEditableFlag = 0x10;

    core::string name;
    float cost = 1.0f;
    int32_t editType = kEditName | kEditCost;
    static const char* GetTypeString() { return "NavMeshLayerData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name", (editType & kEditName) != 0 ? 0 : kNotEditableFlag);
        transfer.Transfer(cost, "cost", (editType & kEditCost) != 0 ? 0 : kNotEditableFlag);
        transfer.Transfer(editType, "editType", kNotEditableFlag | 1);
    }
};

class NavMeshLayers : public GlobalGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(NavMeshLayers, GlobalGameManager, 126, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr int kLayerCount = 32;
    static constexpr int kBuiltinLayerCount = 3;
    static constexpr int kNotWalkableLayer = 1;

    using GlobalGameManager::GlobalGameManager;
    void Reset() override;

    // The cost of layer 0..31; any other index reports "Index out of bounds" and answers 0.
    float GetLayerCost(int index) const;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        for (int i = 0; i < kLayerCount; ++i)
        {
            char name[32];
            FormatLayerFieldName(i, name, sizeof(name));
            transfer.Transfer(m_Layers[i], name);
        }
    }
    static void RegisterClass() { RegisterObjectClass<NavMeshLayers>(); }

    NavMeshLayerData m_Layers[kLayerCount];

    // "Built-in Layer %d" for layers 0..2, "User Layer %d" (numbered from 0) for the rest.
    static void FormatLayerFieldName(int layer, char* output, int size);
};

// The manager in global slot 15, null when there is none.
NavMeshLayers* GetNavMeshLayers();
