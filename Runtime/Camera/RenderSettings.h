#pragma once
// RenderSettings (class 104, level manager slot 18): a scene's fog, ambient light, skybox material, halo and
// flare settings, pushed into the device's built-in shader values and the global property sheet. Beside it:
// the per-renderer lightmap set-up with the lightmap keywords, the soft-vegetation test of passes and the
// world-matrix forwarder the render loops use.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>

class LightmapSettings;
class Shader;
class Texture;
class Texture2D;

class RenderSettings : public LevelGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager, 104, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using LevelGameManager::LevelGameManager;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Fog, "m_Fog", 2048);
        transfer.Align();
        transfer.Transfer(m_FogColor, "m_FogColor", 2048);
        transfer.Transfer(m_FogMode, "m_FogMode", 2048);
        transfer.Transfer(m_FogDensity, "m_FogDensity", 2048);
        transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", 2048);
        transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", 2048);
        transfer.Transfer(m_AmbientLight, "m_AmbientLight", 2048);
        transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", 2048);
        transfer.Transfer(m_HaloStrength, "m_HaloStrength");
        transfer.Transfer(m_FlareStrength, "m_FlareStrength");
        transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
        transfer.Transfer(m_HaloTexture, "m_HaloTexture");
        transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    }

    static void RegisterClass() { RegisterObjectClass<RenderSettings>(); }
    // Registers the old name "m_Ambient" of m_AmbientLight and makes the light manager.
    static void InitializeClass();
    // Makes the built-in textures once the graphics start.
    static void PostInitializeClass();
    // Destroys the light manager and the built-in textures.
    static void CleanupClass();

    // Scene fog mode, fog start, end, density and colour into the device's built-in values.
    void ApplyFog() const;
    // The ambient colour (linear in linear colour space) times 0.5 to the device.
    void ApplyAmbient() const;
    // The default spot cookie, or the built-in "Soft.psd" when that does not resolve.
    Texture2D* GetSpotCookie() const;
    // The halos' falloff: m_HaloTexture, or the built-in 64 x 64 radial falloff when that does not resolve.
    Texture* GetHaloTexture() const;
    // 0 with fog off, else 1 - exp(-(d * density)^2) whatever the fog mode.
    float FogFactorAtDistance(float distance) const;
    // The ambient colour converted as the lit passes read it (linear in linear colour space).
    ColorRGBAf GetAmbientForShading() const;

    bool m_Fog = false;
    ColorRGBAf m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    int32_t m_FogMode = 3; // 1 linear, 2 exponential, 3 exponential squared
    float m_FogDensity = 0.01f;
    float m_LinearFogStart = 0.0f;
    float m_LinearFogEnd = 300.0f;
    ColorRGBAf m_AmbientLight = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    PPtr<Object> m_SkyboxMaterial; // "PPtr<Material>"
    float m_HaloStrength = 0.5f;
    float m_FlareStrength = 1.0f;
    float m_FlareFadeSpeed = 3.0f;
    PPtr<Object> m_HaloTexture; // "PPtr<Texture2D>"
    PPtr<Object> m_SpotCookie;  // "PPtr<Texture2D>"
};

// The scene's render settings (level manager slot 18), or null.
RenderSettings* GetRenderSettingsPtr();

// The one sRGB-to-linear conversion of a colour (alpha unchanged).
ColorRGBAf SRGBColorToLinear(const ColorRGBAf& colour);

// Lightmap set-up of one renderer: keywords LIGHTMAP_ON/OFF and DIRLIGHTMAP_ON/OFF, the three lightmap
// textures, zorva_LightmapST and, in mode 1 (vertex-lit), zorva_LightmapMatrix. 1 when a lightmap was set.
int ApplyRendererLightmap(const LightmapSettings* settings, int lightmapIndex, const float tilingOffset[4], int mode);

// The soft-vegetation flag of the current quality level.
uint8_t GetQualitySoftVegetation();
// False when the pass asks for soft vegetation and the quality level has it off.
bool IsPassAllowedBySoftVegetation(uint32_t passLightModeWord);
// The world matrix with flags, forwarded to the device.
void SetDeviceWorldMatrix(const Matrix4x4f& matrix, int flags);
