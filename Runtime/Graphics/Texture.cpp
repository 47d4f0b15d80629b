/*
 * Holds the behaviour common to textures: the device id, the sampler settings and the process-wide
 * quality policy. Setters store a changed value and call ApplySettings, which sends the sampler
 * state to the device and the mip bias to the texture's registered users. The anisotropy limits in
 * the policy are read when settings are applied, so a new mode is followed by a pass over all live
 * textures. A separate map leads from device ids back to texture objects.
 */
#include "Runtime/Graphics/Texture.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Procedural/ProceduralMaterial.h"

#include <algorithm>
#include <cstring>

namespace
{
// The process-wide policy; main thread only.
struct TexturePolicy
{
    int anisoMode = kAnisoPerTexture;
    int userMinAniso = 1;
    int userMaxAniso = Texture::kMaxAnisoLevel;
    int masterTextureLimit = 0;
};
TexturePolicy g_TexturePolicy;

core::unordered_map<TextureID, Texture*>& TextureIDMapStorage()
{
    // Built on first use, so it is ready however early a texture registers.
    static core::unordered_map<TextureID, Texture*> s_Map;
    return s_Map;
}

void CollectTextures(core::vector<Object*>& textures, bool sorted)
{
    Object::FindObjectsOfClass(Texture::kClassID, &textures, sorted);
}
} // namespace

// Id 0 means no device id and is never stored. Adding an id that is already present replaces its
// texture.
void TextureIDToTextureMap::Add(TextureID id, Texture* texture)
{
    if (id == 0 || texture == nullptr)
        return;
    TextureIDMapStorage()[id] = texture;
}

void TextureIDToTextureMap::Remove(TextureID id)
{
    TextureIDMapStorage().erase(id);
}

// Removes the entry only while it still belongs to this texture, so releasing an old texture
// cannot drop an id since registered for another.
void TextureIDToTextureMap::RemoveIfMapsTo(TextureID id, const Texture* texture)
{
    auto& map = TextureIDMapStorage();
    auto found = map.find(id);
    if (found != map.end() && found->second == texture)
        map.erase(found);
}

Texture* TextureIDToTextureMap::Find(TextureID id)
{
    auto& map = TextureIDMapStorage();
    auto found = map.find(id);
    return found != map.end() ? found->second : nullptr;
}

size_t TextureIDToTextureMap::Size()
{
    return TextureIDMapStorage().size();
}

TextureID CreateTextureIDIfDevice()
{
    return IsGfxDeviceCreated() ? GetGfxDevice().CreateTextureID() : 0;
}

Texture::Texture(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    m_TexID = CreateTextureIDIfDevice();
}

Texture::~Texture()
{
    // The derived parts are already gone at this point, so only this class's own release can run.
    Texture::ReleaseMainThreadResources();
}

void Texture::ReleaseMainThreadResources()
{
    // Must come before m_TexID is cleared, as the id is the key. Once it is 0 a repeated call,
    // such as the destructor's after an explicit release, neither unmaps nor frees anything again.
    TextureIDToTextureMap::RemoveIfMapsTo(m_TexID, this);
    if (m_TexID != 0 && IsGfxDeviceCreated())
        GetGfxDevice().FreeTextureID(m_TexID);
    m_TexID = 0;
    DetachTexEnvUsers();
}

// Returns the bits of the float mip bias, not its rounded value: a bias of 1.0 gives 0x3F800000.
// Copying the bytes avoids reading a float through an integer pointer.
uint32_t Texture::GetBindingData() const
{
    uint32_t bits;
    std::memcpy(&bits, &m_TextureSettings.m_MipBias, sizeof(bits));
    return bits;
}

// Brings stored settings into range: a filter mode of 7 becomes 2 and a wrap mode of -1 becomes 0.
void Texture::CheckConsistency()
{
    m_TextureSettings.m_FilterMode = std::clamp<int32_t>(m_TextureSettings.m_FilterMode, 0, 2);
    m_TextureSettings.m_WrapMode = std::clamp<int32_t>(m_TextureSettings.m_WrapMode, 0, 1);
}

void Texture::Reset()
{
    NamedObject::Reset();
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

// The texture's own value counts only in linear colour space; otherwise the device gets 0 while
// the stored value is kept.
int Texture::GetColorSpaceForDevice() const
{
    return GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
}

int Texture::GetEffectiveAnisoLevel() const
{
    // Tested before the limits, so a texture with level 0 or nearest filtering stays at 1 even
    // when a higher minimum is in force. For others, limits of 8 and 16 raise a level of 2 to 8
    // and leave 12 alone.
    if (m_TextureSettings.m_Aniso == 0 || m_TextureSettings.m_FilterMode == kTexFilterNearest)
        return 1;
    if (m_TextureSettings.m_Aniso < g_TexturePolicy.userMinAniso)
        return g_TexturePolicy.userMinAniso;
    return std::min(m_TextureSettings.m_Aniso, g_TexturePolicy.userMaxAniso);
}

void Texture::ApplySettings()
{
    ApplySamplerSettings(m_TexID);
    PassMipBiasToBindings();
}

// Takes the id as a parameter, so these settings can be applied to an id other than m_TexID.
void Texture::ApplySamplerSettings(TextureID texture)
{
    // Without a device (tools, data checks) there is nothing to set; the settings stay stored.
    if (!IsGfxDeviceCreated())
        return;
    // The device clamps the level once more to its own maximum.
    GetGfxDevice().SetTextureParams(texture, GetDimension(), m_TextureSettings.m_FilterMode,
                                    m_TextureSettings.m_WrapMode, GetEffectiveAnisoLevel(), HasMipMap(),
                                    GetColorSpaceForDevice());
}

// The bias is not among the sampler parameters above; users get it as binding data and must be
// told when it changes.
void Texture::PassMipBiasToBindings()
{
    NotifyTexEnvUsersTextureData(GetBindingData());
}

void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetMipMapBias(float bias)
{
    if (m_TextureSettings.m_MipBias == bias)
        return;
    m_TextureSettings.m_MipBias = bias;
    ApplySettings();
}

void Texture::SetLightmapFormat(int format)
{
    if (m_LightmapFormat == format)
        return;
    m_LightmapFormat = format;
    ApplySettings();
}

void Texture::SetColorSpace(int colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    m_ColorSpace = colorSpace;
    ApplySettings();
}

void Texture::NotifyUVScaleChanged()
{
    NotifyTexEnvUsersUVScale(m_UVScaleX, m_UVScaleY);
}

// Restores the default policy without touching textures; each one picks it up at its next
// ApplySettings.
void Texture::InitializeTexturePolicy()
{
    g_TexturePolicy = TexturePolicy();
}

// Only stores the limits. Textures already set up keep their level until their settings are
// applied again.
void Texture::SetAnisoLimits(int minAniso, int maxAniso)
{
    g_TexturePolicy.userMinAniso = minAniso;
    g_TexturePolicy.userMaxAniso = maxAniso;
    if (minAniso <= 0)
        ErrorString("gUserMinAniso < 1");
    if (maxAniso > kMaxAnisoLevel)
        ErrorString("gUserMaxAniso > 16");
}

void Texture::GetAnisoLimits(int& minAniso, int& maxAniso)
{
    minAniso = g_TexturePolicy.userMinAniso;
    maxAniso = g_TexturePolicy.userMaxAniso;
}

void Texture::SetAnisotropicFiltering(int mode, bool force)
{
    // Forcing re-derives the limits from an unchanged mode, which also overwrites limits set
    // directly through SetAnisoLimits.
    if (mode == g_TexturePolicy.anisoMode && !force)
        return;
    g_TexturePolicy.anisoMode = mode;
    if (mode == kAnisoForcedOn)
        SetAnisoLimits(kForcedMinAnisoLevel, kMaxAnisoLevel);
    else if (mode == kAnisoDisabled)
        SetAnisoLimits(1, 1);
    else
        SetAnisoLimits(1, kMaxAnisoLevel);

    core::vector<Object*> textures;
    CollectTextures(textures, false);
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySettings();
}

int Texture::GetAnisotropicFiltering()
{
    return g_TexturePolicy.anisoMode;
}

void Texture::SetMasterTextureLimit(int limit, bool reload)
{
    if (limit == g_TexturePolicy.masterTextureLimit)
        return;
    // Stored before the reload, so the new limit is already in place when the textures upload.
    // Without reload, textures already on the device are left as they are.
    g_TexturePolicy.masterTextureLimit = limit;
    if (!reload)
        return;
    core::vector<Object*> textures;
    CollectTextures(textures, false);
    for (Object* object : textures)
    {
        // Procedural textures are left to ProceduralMaterial::ReloadAll after the loop.
        if (object->IsDerivedFrom(kProceduralTextureClassID))
            continue;
        Texture* texture = static_cast<Texture*>(object);
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
    }
    ProceduralMaterial::ReloadAll(true, true);
}

int Texture::GetMasterTextureLimit()
{
    return g_TexturePolicy.masterTextureLimit;
}

// The two flags allow separate passes: (true, false) takes everything off the device and a later
// (false, true) puts it back. With both set, each texture is unloaded and uploaded before the next
// one. The textures are collected in sorted order here, unlike in the policy changes above.
void Texture::ReloadAll(bool unload, bool load)
{
    core::vector<Object*> textures;
    CollectTextures(textures, true);
    for (Object* object : textures)
    {
        if (object->IsDerivedFrom(kProceduralTextureClassID))
            continue;
        Texture* texture = static_cast<Texture*>(object);
        if (unload)
            texture->UnloadFromGfxDevice(false);
        if (load)
            texture->UploadToGfxDevice();
    }
    ProceduralMaterial::ReloadAll(unload, load);
}
