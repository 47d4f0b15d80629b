/*
 * Loads the scene's lightmap list and derives from it a plain array of device texture IDs, one
 * entry per lightmap at the same index. Each change of the list made here is followed by a rebuild
 * of that array; code that edits m_Lightmaps directly must call RebuildTextureIDTable itself.
 */
#include "Runtime/Graphics/LightmapSettings.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>
#include <cstdio>

ZORVA_DEFINE_OBJECT_TRANSFERS(LightmapSettings)

namespace
{
TextureID LightmapTextureIDOf(const PPtr<Texture2D>& reference)
{
    // A missing object or one that is not a Texture makes the cast null, which gives ID 0.
    const Texture* texture = dynamic_cast<const Texture*>(ResolveInstanceID(reference.GetInstanceID()));
    return texture != nullptr ? texture->GetTextureID() : 0;
}
} // namespace

LightmapSettings::~LightmapSettings()
{
    FreeTextureIDTable();
}

void LightmapSettings::FreeTextureIDTable()
{
    // Resetting pointer and count makes a second call harmless, as when the destructor follows an
    // earlier free.
    delete[] m_TextureIDs;
    m_TextureIDs = nullptr;
    m_TextureIDCount = 0;
}

void LightmapSettings::RebuildTextureIDTable()
{
    // The old array is gone from here on, so a pointer from GetTextureIDs must not be held across
    // a rebuild.
    FreeTextureIDTable();
    const size_t count = m_Lightmaps.size();
    if (count == 0)
        return;
    m_TextureIDs = new TextureIDs[count]();
    m_TextureIDCount = static_cast<int32_t>(count);
    for (size_t i = 0; i < count; ++i)
    {
        m_TextureIDs[i].lightmap = LightmapTextureIDOf(m_Lightmaps[i].m_Lightmap);
        m_TextureIDs[i].indirect = LightmapTextureIDOf(m_Lightmaps[i].m_IndirectLightmap);
        m_TextureIDs[i].third = LightmapTextureIDOf(m_Lightmaps[i].m_ThirdLightmap);
    }
}

void LightmapSettings::AwakeAfterLoad(int awakeMode)
{
    LevelGameManager::AwakeAfterLoad(awakeMode);
    // The IDs are not part of Transfer, so they have to be looked up again after each load.
    RebuildTextureIDTable();
}

Object* LightmapSettings::GetLightProbes() const
{
    return ResolveInstanceID(m_LightProbes.GetInstanceID());
}

void LightmapSettings::AppendLightmaps(const core::vector<LightmapData>& lightmaps)
{
    int count = static_cast<int>(lightmaps.size());
    const int existing = static_cast<int>(m_Lightmaps.size());
    if (existing + count > kMaxLightmaps)
    {
        // With 250 entries present and 10 offered, 4 are allowed; a list already at or over 254
        // allows 0.
        const int allowed = std::max(kMaxLightmaps - existing, 0);
        char message[256];
        std::snprintf(message, sizeof(message),
                      "Can't append %i lightmaps, since that would exceed the %i lightmaps limit. Appending only %i "
                      "lightmaps. Objects that use lightmaps past that limit won't get proper lightmaps.",
                      count, kMaxLightmaps, allowed);
        ErrorString(message);
        count = allowed;
    }
    if (count < 1)
        return;
    // Adding at the end keeps the indices of existing entries valid.
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.begin() + count);
    RebuildTextureIDTable();
}

LightmapSettings* GetLightmapSettings()
{
    return dynamic_cast<LightmapSettings*>(GetManagerFromTable(kLightmapSettingsSlot));
}
