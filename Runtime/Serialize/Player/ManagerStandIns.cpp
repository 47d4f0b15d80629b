#include "Runtime/Serialize/Player/ManagerStandIns.h"

#include "Runtime/Camera/LightManager.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Serialize/SerializationRenames.h"

#include <cstdio>

ZORVA_DEFINE_OBJECT_TRANSFERS(NavMeshLayers)
ZORVA_DEFINE_OBJECT_TRANSFERS(RenderSettings)
ZORVA_DEFINE_OBJECT_TRANSFERS(NavMeshSettings)

namespace
{
// The lights read the scene's render settings through this until the render settings component exists.
LightRenderSettings ReadLightRenderSettings()
{
    LightRenderSettings settings;
    const Object* object = GetManagerFromTable(kRenderSettingsSlot);
    const RenderSettings* render = dynamic_cast<const RenderSettings*>(object);
    if (render == nullptr)
        return settings;
    settings.haloStrength = render->m_HaloStrength;
    settings.flareStrength = render->m_FlareStrength;
    settings.flareFadeSpeed = render->m_FlareFadeSpeed;
    settings.spotCookieInstanceID = render->m_SpotCookie.GetInstanceID();
    settings.ambientLight = render->m_AmbientLight;
    return settings;
}

// Clean-up of the render settings' registration: the light manager, then the built-in textures.
void CleanupRenderSettingsClass()
{
    SetLightRenderSettingsQuery(nullptr);
    DisposeLightManager();
    CleanupBuiltinTextures();
}
} // namespace

void RenderSettings::InitializeClass()
{
    RegisterRenamedSerializedField("RenderSettings", "m_Ambient", "m_AmbientLight");
    // The render settings' registration makes the light manager and serves the lights its fields.
    MakeLightManager();
    SetLightRenderSettingsQuery(&ReadLightRenderSettings);
    MarkSeamFilledByProduction("SetLightRenderSettingsQuery");
}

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
    // The render settings make the built-in textures once the graphics start.
    ProvideStandIn<RenderSettings>(&RenderSettings::InitializeClass, &CleanupRenderSettingsClass,
                                   &InitializeBuiltinTextures);
    ProvideStandIn<HaloManager>();
    ProvideStandIn<LightmapSettings>();
    ProvideStandIn<NavMeshSettings>();
}
