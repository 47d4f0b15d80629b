/*
 * Turns a scene's stored fog, ambient, halo and cookie settings into device values, global
 * textures and keywords. AwakeAfterLoad is where loaded settings take effect: it publishes the
 * light textures, applies the fog, then has the loaded lights rebuild their halos and flares.
 * Lights take their values through a query that InitializeClass installs and CleanupClass removes,
 * so they need no pointer to the settings object. The lightmap set-up works on global keyword and
 * texture state, so it has to run for each renderer before its draw.
 */
#include "Runtime/Camera/RenderSettings.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraViewHelpers.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/ColorSpaceSetting.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Lumaquill/PassState.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Graphics/Shaders/ZorvaPropertySheet.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/BuiltinResourceManager.h"
#include "Runtime/Serialize/SerializationRenames.h"

#include <algorithm>
#include <cmath>

ZORVA_DEFINE_OBJECT_TRANSFERS(RenderSettings)

namespace
{
// Without a global property sheet the texture is dropped silently; nothing here tries again later.
void SetGlobalTexture(const char* name, Texture* texture)
{
    if (Lumaquill::PropertySheet* global = Lumaquill::GetGlobalPropertySheet())
        global->SetTexture(Lumaquill::FastPropertyName::Make(name), texture);
}

struct LightmapKeywords
{
    Lumaquill::KeywordIndex on, off, dirOn, dirOff;
};

// The four indices are looked up on the first call and kept, so the per-renderer lightmap set-up
// does no name lookups.
const LightmapKeywords& GetLightmapKeywords()
{
    static const LightmapKeywords s_Keywords = {Lumaquill::KeywordRegistry::GetKeyword("LIGHTMAP_ON"),
                                                Lumaquill::KeywordRegistry::GetKeyword("LIGHTMAP_OFF"),
                                                Lumaquill::KeywordRegistry::GetKeyword("DIRLIGHTMAP_ON"),
                                                Lumaquill::KeywordRegistry::GetKeyword("DIRLIGHTMAP_OFF")};
    return s_Keywords;
}

// The lights read the scene's render settings through this query.
LightRenderSettings ReadLightRenderSettings()
{
    LightRenderSettings settings;
    const RenderSettings* render = GetRenderSettingsPtr();
    // With no settings in the level manager slot the lights get the defaults of
    // LightRenderSettings.
    if (render == nullptr)
        return settings;
    settings.haloStrength = render->m_HaloStrength;
    settings.flareStrength = render->m_FlareStrength;
    settings.flareFadeSpeed = render->m_FlareFadeSpeed;
    // Only the ID goes out. The "Soft.psd" fallback of GetSpotCookie is not applied here.
    settings.spotCookieInstanceID = render->m_SpotCookie.GetInstanceID();
    settings.ambientLight = render->m_AmbientLight;
    return settings;
}
} // namespace

ColorRGBAf SRGBColorToLinear(const ColorRGBAf& colour)
{
    return ColorRGBAf(Lumaquill::GammaToLinearComponent(colour.r), Lumaquill::GammaToLinearComponent(colour.g),
                      Lumaquill::GammaToLinearComponent(colour.b), colour.a);
}

RenderSettings* GetRenderSettingsPtr()
{
    // The cast gives null both for an empty slot and for a manager of another class, so callers
    // have to test the result.
    return dynamic_cast<RenderSettings*>(GetManagerFromTable(kRenderSettingsSlot));
}

void RenderSettings::InitializeClass()
{
    RegisterRenamedSerializedField("RenderSettings", "m_Ambient", "m_AmbientLight");
    MakeLightManager();
    SetLightRenderSettingsQuery(&ReadLightRenderSettings);
    MarkSeamFilledByProduction("SetLightRenderSettingsQuery");
}

void RenderSettings::PostInitializeClass()
{
    InitializeBuiltinTextures();
}

void RenderSettings::CleanupClass()
{
    // The query goes first, so nothing can read scene settings through it while the light manager
    // is being destroyed.
    SetLightRenderSettingsQuery(nullptr);
    DisposeLightManager();
    CleanupBuiltinTextures();
}

// These are the same values as the field initialisers in the header; change both together.
void RenderSettings::Reset()
{
    LevelGameManager::Reset();
    m_Fog = false;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_FogMode = 3;
    m_FogDensity = 0.01f;
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_AmbientLight = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
}

// Limits density and halo strength to 0..1, so a stored density of 1.7 becomes 1. The fog mode and
// the linear fog distances pass unchecked.
void RenderSettings::CheckConsistency()
{
    LevelGameManager::CheckConsistency();
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
}

void RenderSettings::AwakeAfterLoad(int awakeMode)
{
    LevelGameManager::AwakeAfterLoad(awakeMode);
    SetGlobalTexture("_LightTextureB0", GetAttenuationLookupTexture());
    ApplyFog();
    SetGlobalTexture("_HaloFalloff", GetHaloTexture());
    if (IsGfxDeviceCreated())
        GetGfxDevice().DisableLights(0);
    // Bit 0 of the awake mode skips the light refresh: modes 0 and 2 run it, 1 and 3 do not.
    // Lights that are already loaded need it because their halo and flare strengths come from
    // these settings.
    if ((awakeMode & 1) == 0)
    {
        core::vector<Object*> lights;
        Object::FindObjectsOfClass(Light::kClassID, &lights, false);
        for (Object* object : lights)
        {
            Light* light = static_cast<Light*>(object);
            light->UpdateHalo();
            light->UpdateFlare();
        }
    }
}

void RenderSettings::ApplyFog() const
{
    // The mode is set before the device check, so it is right even when no device exists yet.
    Lumaquill::SetSceneFogMode(m_Fog ? m_FogMode : 0);
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    // Fog that is off is also expressed in the numbers, for shaders that read them regardless of
    // the mode. With 10000 and 20000, a linear factor at distance 100 is (20000 - 100) / 10000 =
    // 1.99, which clamps to 1, meaning no fog.
    const float start = m_Fog ? m_LinearFogStart : 10000.0f;
    const float end = m_Fog ? m_LinearFogEnd : 20000.0f;
    const float density = m_Fog ? m_FogDensity : 0.0f;
    SetBuiltinVector(device, "zorva_FogStart", Vector4f(start, start, start, start));
    SetBuiltinVector(device, "zorva_FogEnd", Vector4f(end, end, end, end));
    SetBuiltinVector(device, "zorva_FogDensity", Vector4f(density, density, density, density));
    // Works on a copy, so the stored colour stays as entered and a repeated call does not convert
    // it twice.
    ColorRGBAf colour = m_FogColor;
    if (GetActiveColorSpace() == 1)
        colour = SRGBColorToLinear(colour);
    SetBuiltinVector(device, "zorva_FogColor", Vector4f(colour.r, colour.g, colour.b, colour.a));
}

ColorRGBAf RenderSettings::GetAmbientForShading() const
{
    return GetActiveColorSpace() == 1 ? SRGBColorToLinear(m_AmbientLight) : m_AmbientLight;
}

void RenderSettings::ApplyAmbient() const
{
    if (!IsGfxDeviceCreated())
        return;
    const ColorRGBAf c = GetAmbientForShading();
    // The halving comes after the colour space conversion. The conversion is not linear, so
    // swapping the two would change the result. In gamma space the default 0.2 grey goes out as
    // 0.1, and alpha 1 as 0.5.
    GetGfxDevice().SetAmbient(ColorRGBAf(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a * 0.5f));
}

Texture* RenderSettings::GetHaloTexture() const
{
    Texture* halo = dynamic_cast<Texture*>(m_HaloTexture.Resolve());
    return halo != nullptr ? halo : GetAttenuationTexture();
}

Texture2D* RenderSettings::GetSpotCookie() const
{
    if (Texture2D* cookie = dynamic_cast<Texture2D*>(m_SpotCookie.Resolve()))
        return cookie;
    static PPtr<Object> s_Soft;
    // The built-in cookie is remembered by ID, not by pointer, and resolved on each call. A failed
    // lookup leaves the ID at 0, so the next call looks again; until one succeeds the result is
    // null.
    if (s_Soft.GetInstanceID() == 0)
    {
        Object* soft = GetBuiltinResourceManager().GetResource(Texture2D::kClassID, "Soft.psd");
        s_Soft = PPtr<Object>(soft != nullptr ? soft->GetInstanceID() : 0);
    }
    return dynamic_cast<Texture2D*>(s_Soft.Resolve());
}

float RenderSettings::FogFactorAtDistance(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    // With the default density 0.01, distance 100 gives x = 1 and a factor of 1 - exp(-1), about
    // 0.63.
    const float x = distance * m_FogDensity;
    return 1.0f - std::exp(-(x * x));
}

int ApplyRendererLightmap(const LightmapSettings* settings, int lightmapIndex, const float tilingOffset[4], int mode)
{
    const LightmapKeywords& keywords = GetLightmapKeywords();
    Lumaquill::KeywordBitSet& set = Lumaquill::GetGlobalKeywordSet();
    Texture* first = nullptr;
    const LightmapData* entry = nullptr;
    // A negative index, or one past the end of the array, means the renderer has no lightmap. So
    // does an entry whose first texture does not resolve.
    if (settings != nullptr && lightmapIndex >= 0 && lightmapIndex < static_cast<int>(settings->m_Lightmaps.size()))
    {
        entry = &settings->m_Lightmaps[static_cast<size_t>(lightmapIndex)];
        first = dynamic_cast<Texture*>(entry->m_Lightmap.Resolve());
    }
    // Only the keywords change on this path. The textures and the tiling vector keep what the last
    // lightmapped renderer set, so the OFF keywords alone must keep shaders from reading them.
    if (first == nullptr)
    {
        set.Enable(keywords.off);
        set.Enable(keywords.dirOff);
        set.Disable(keywords.on);
        set.Disable(keywords.dirOn);
        return 0;
    }
    set.Enable(keywords.on);
    set.Disable(keywords.off);
    // Settings cannot be null here, since a first texture was found through them. Both keywords of
    // the pair are written, so exactly one is on whatever the previous renderer left.
    const bool directional = settings->m_LightmapsMode == 2;
    set.Enable(directional ? keywords.dirOn : keywords.dirOff);
    set.Disable(directional ? keywords.dirOff : keywords.dirOn);
    Texture* second = dynamic_cast<Texture*>(entry->m_IndirectLightmap.Resolve());
    Texture* third = dynamic_cast<Texture*>(entry->m_ThirdLightmap.Resolve());
    SetGlobalTexture("zorva_Lightmap", first);
    // Black replaces a missing map, so the texture of an earlier renderer does not stay bound.
    SetGlobalTexture("zorva_LightmapInd", second != nullptr ? second : GetBlackTexture());
    SetGlobalTexture("zorva_LightmapThird", third != nullptr ? third : GetBlackTexture());
    if (IsGfxDeviceCreated())
    {
        GfxDevice& device = GetGfxDevice();
        SetBuiltinVector(device, "zorva_LightmapST",
                         Vector4f(tilingOffset[0], tilingOffset[1], tilingOffset[2], tilingOffset[3]));
        // Mode 1 puts the scale on the diagonal and the offset in the last column. With tiling
        // (0.5, 0.5, 0.25, 0) the coordinate (1, 1) becomes (0.75, 0.5). Other modes upload the
        // identity, which also clears a matrix left by mode 1.
        Matrix4x4f matrix = Matrix4x4f::identity;
        if (mode == 1)
        {
            matrix.Get(0, 0) = tilingOffset[0];
            matrix.Get(1, 1) = tilingOffset[1];
            matrix.Get(0, 3) = tilingOffset[2];
            matrix.Get(1, 3) = tilingOffset[3];
        }
        SetBuiltinMatrix(device, "zorva_LightmapMatrix", matrix);
    }
    return 1;
}

uint8_t GetQualitySoftVegetation()
{
    return GetCameraRenderingSettings().softVegetation ? 1 : 0;
}

bool IsPassAllowedBySoftVegetation(uint32_t passLightModeWord)
{
    // With soft vegetation off the complement is 0xFFFF, so any low bit in the word refuses the
    // pass. With it on the complement is 0xFFFE, so bit 0 is accepted: word 1 passes only when the
    // flag is on, word 0 passes either way and word 2 never does. The outer cast trims the bits
    // that integer promotion adds.
    const uint32_t complement = static_cast<uint16_t>(~static_cast<uint16_t>(GetQualitySoftVegetation()));
    return (passLightModeWord & 0xFFFFu & complement) == 0;
}

// The device must exist; unlike ApplyFog, this does not test for it.
void SetDeviceWorldMatrix(const Matrix4x4f& matrix, int flags)
{
    GetGfxDevice().SetWorldMatrixWithFlags(matrix, flags);
}
