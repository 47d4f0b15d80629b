#pragma once
// LightmapSettings (class 157, a level manager in slot 20): the scene's baked lightmaps and light probes and
// how the render loops use them. Renderers name a lightmap by index (255 none); the texture-ID table kept
// here turns an index into the device IDs of the entry's textures (0 where a reference is missing: such an
// index draws without a lightmap). At most 254 entries. Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class Texture2D;

struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;
    PPtr<Texture2D> m_ThirdLightmap; // not stored: null in loaded data

    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
};

class LightmapSettings : public LevelGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(LightmapSettings, LevelGameManager, 157, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr int kMaxLightmaps = 254;

    struct TextureIDs
    {
        TextureID lightmap = 0;
        TextureID indirect = 0;
        TextureID third = 0;
    };

    using LevelGameManager::LevelGameManager;
    ~LightmapSettings() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static void RegisterClass() { RegisterObjectClass<LightmapSettings>(); }

    // Rebuilds the texture-ID table.
    void AwakeAfterLoad(int awakeMode) override;

    // The light-probes object (loaded when not in memory); null for a null reference.
    Object* GetLightProbes() const;
    bool UseDualLightmapsInForward() const { return m_LightmapsMode == 1 && m_UseDualLightmapsInForward; }
    // Adds an additively loaded level's lightmaps, as many as fit under the limit (reported when not all).
    void AppendLightmaps(const core::vector<LightmapData>& lightmaps);

    // The table the render loops read: an index is usable below the count when its lightmap ID is not 0.
    const TextureIDs* GetTextureIDs() const { return m_TextureIDs; }
    int GetTextureIDCount() const { return m_TextureIDCount; }
    void RebuildTextureIDTable();

    PPtr<Object> m_LightProbes; // "PPtr<LightProbes>"
    core::vector<LightmapData> m_Lightmaps;
    int32_t m_LightmapsMode = 1; // dual lightmaps
    int32_t m_BakedColorSpace = 0;
    bool m_UseDualLightmapsInForward = false;

  private:
    void FreeTextureIDTable();

    TextureIDs* m_TextureIDs = nullptr;
    int32_t m_TextureIDCount = 0;
};

template <class TransferFunction> void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Transfer(m_BakedColorSpace, "m_BakedColorSpace");
    transfer.Transfer(m_UseDualLightmapsInForward, "m_UseDualLightmapsInForward");
    transfer.Align();
}

// The loaded scene's lightmap settings (slot 20), or null.
LightmapSettings* GetLightmapSettings();
