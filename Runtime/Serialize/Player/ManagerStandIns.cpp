#include "Runtime/Serialize/Player/ManagerStandIns.h"

#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"

#include <cstdio>

namespace
{
// The stand-ins of this file in the wiring report, open until their subsystems replace them.
const SeamDeclaration kNavMeshLayersDeclaration("NavMeshLayers", "Player");
const SeamDeclaration kNavMeshSettingsDeclaration("NavMeshSettings", "Player");
} // namespace

ZORVA_DEFINE_OBJECT_TRANSFERS(NavMeshLayers)
ZORVA_DEFINE_OBJECT_TRANSFERS(NavMeshSettings)

void NavMeshLayers::Reset()
{
    GlobalGameManager::Reset();
    static const NavMeshLayerData kBuiltin[kBuiltinLayerCount] = {
        {"Default", 1.0f, 2}, {"Not Walkable", 1.0f, 0}, {"Jump", 2.0f, 2}};
    for (int i = 0; i < kBuiltinLayerCount; ++i)
        m_Layers[i] = kBuiltin[i];
    for (int i = kBuiltinLayerCount; i < kLayerCount; ++i)
    {
        m_Layers[i].cost = 1.0f;
        m_Layers[i].editType = 3;
    }
}

void NavMeshLayers::FormatLayerFieldName(int layer, char* output, int size)
{
    if (layer < kBuiltinLayerCount)
        std::snprintf(output, static_cast<size_t>(size), "Built-in Layer %d", layer);
    else
        std::snprintf(output, static_cast<size_t>(size), "User Layer %d", layer - kBuiltinLayerCount);
}

namespace
{
template <class T>
void ProvideStandIn(ClassRegistrationFunction initialize = nullptr, ClassRegistrationFunction cleanup = nullptr,
                    ClassRegistrationFunction postInitialize = nullptr)
{
    if (!IsClassRegistrationProvided(T::kClassID))
        ProvideClassRegistration(T::kClassID, &T::RegisterClass, initialize, postInitialize, cleanup);
}
} // namespace

void ProvideManagerStandInClassRegistrations()
{
    ProvideStandIn<NavMeshLayers>();
    ProvideStandIn<MasterServerInterface>();
    ProvideStandIn<LightmapSettings>();
    ProvideStandIn<NavMeshSettings>();
}
