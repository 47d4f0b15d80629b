/*
 * Decides what a procedural texture shows on the graphics device: a one-pixel placeholder, baked
 * pixels, or a generated image passed in by the caller. m_UploadState records which of these was
 * uploaded last, kUploaded guards the device texture's deletion, and m_UploadedImage describes the
 * last baked or generated upload. Waking chooses between the first two and uploads neither over a
 * generated image. m_BakedData has two uses: it is the source of a baked upload, and later it can
 * hold a readable copy of a generated image's top level.
 */
#include "Runtime/Graphics/Procedural/ProceduralTexture.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Procedural/SubstanceWorkQueue.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/TexEnv.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

ZORVA_DEFINE_OBJECT_TRANSFERS(ProceduralTexture)

namespace
{
// One opaque blue pixel in ARGB32 order.
constexpr uint8_t kPlaceholderPixel[4] = {0xFF, 0x00, 0x00, 0xFF};
// Sizes a baked record may describe: the device's largest texture side.
constexpr int kMaxBakedSide = 16384;
} // namespace

ProceduralTexture::ProceduralTexture(MemLabelIdentifier label, ObjectCreationMode mode) : Texture(label, mode) {}

// The material leaves the work queue and forgets this pointer while the object is still whole; the
// device texture and the buffers go afterwards.
ProceduralTexture::~ProceduralTexture()
{
    ProceduralMaterial* owner = m_Owner;
    if (owner == nullptr)
    {
        // m_Owner is not serialized and may never have been set, so the stored reference is the
        // fallback. Its instance ID is looked up among live objects, and the class ID is checked
        // because the static_cast would not notice a different type.
        Object* found = Object::FindLiveObject(m_SubstanceMaterial.GetInstanceID());
        if (found != nullptr && found->GetClassID() == ProceduralMaterial::kClassID)
            owner = static_cast<ProceduralMaterial*>(found);
    }
    if (owner != nullptr)
    {
        if (SubstanceWorkQueue* queue = GetSubstanceWorkQueue())
            queue->RemoveMaterial(*owner);
        owner->ForgetTexture(this);
    }
    UnloadFromGfxDevice(false);
    ZORVA_FREE(kMemSubstance, m_ExtraBuffer);
    m_ExtraBuffer = nullptr;
    m_BakedData = core::vector<uint8_t>();
}

void ProceduralTexture::CheckBakedDataAfterRead()
{
    // A width of 0 marks a texture without a baked image, a convention AwakeAfterLoad and
    // UploadToGfxDevice share.
    if (m_BakedParameters.width == 0 || m_BakedData.empty())
        return;
    const TextureParameters& p = m_BakedParameters;
    const bool described = p.width > 0 && p.height > 0 && p.width <= kMaxBakedSide && p.height <= kMaxBakedSide &&
                           IsValidTextureFormat(p.textureFormat);
    // An unusable record keeps level0 at 0 and never reaches the size calculation. As an example,
    // a 64 x 64 RGBA32 record needs 64 * 64 * 4 = 16384 bytes, so 16383 bytes are dropped and
    // 16384 are kept.
    const size_t level0 = described ? static_cast<size_t>(CalculateImageSize(p.width, p.height, p.textureFormat)) : 0;
    if (described && level0 != 0 && m_BakedData.size() >= level0)
        return;
    char message[256];
    std::snprintf(message, sizeof(message),
                  "The baked pixels of the procedural texture '%s' do not hold their first level (%zu of %zu bytes); "
                  "they are not used",
                  GetName(), m_BakedData.size(), level0);
    ErrorStringObject(message, GetInstanceID());
    // Assigning a new vector gives up the storage, which clear() would keep. The parameters stay,
    // so width can be non-zero while there are no pixels.
    m_BakedData = core::vector<uint8_t>();
}

int ProceduralTexture::BakedMipLevelsCovered() const
{
    const TextureParameters& p = m_BakedParameters;
    // Stored parameters without pixels are kept as read; they describe nothing to upload.
    if (m_BakedData.empty() || p.width <= 0 || p.height <= 0 || p.width > kMaxBakedSide || p.height > kMaxBakedSide ||
        !IsValidTextureFormat(p.textureFormat))
        return 0;
    // The recorded count is forced into the range from 1 to the full chain, so a stored 0 still
    // tries the first level and an oversized count cannot run past the 1 x 1 level.
    const int wanted = std::clamp(p.mipLevels, 1, CalculateMipMapCount(p.width, p.height, 1));
    int covered = 0;
    for (int level = 1; level <= wanted; ++level)
    {
        // The offset of level n is the byte size of the n levels before it. For 4 x 4 RGBA32 the
        // offsets for 1, 2 and 3 are 64, 80 and 84, so 80 bytes cover two levels and 83 still
        // cover only two.
        if (static_cast<size_t>(CalculateMipMapOffset(p.width, p.height, p.textureFormat, level)) > m_BakedData.size())
            break;
        covered = level;
    }
    return covered;
}

void ProceduralTexture::ApplySettingsWith(bool mipMaps, int colorSpace)
{
    if (IsGfxDeviceCreated())
        GetGfxDevice().SetTextureParams(m_TexID, kTexDim2D, m_TextureSettings.m_FilterMode,
                                        m_TextureSettings.m_WrapMode, GetEffectiveAnisoLevel(), mipMaps, colorSpace);
    // The mip bias goes to the bindings and not through SetTextureParams, so it is passed on even
    // when there is no device.
    PassMipBiasToBindings();
}

void ProceduralTexture::AwakeAfterLoad(int awakeMode)
{
    Texture::AwakeAfterLoad(awakeMode);
    if ((awakeMode & kProceduralAwakeResolvedOffThread) == 0)
        (void)m_SubstanceMaterial.Resolve();
    if (m_BakedParameters.width != 0 && !m_BakedData.empty())
    {
        // Baked pixels may replace the placeholder, but a second awake does not upload them again
        // or put them over a generated image.
        if (m_UploadState == kNothingUploaded || m_UploadState == kPlaceholderUploaded)
            UploadBakedData();
    }
    else if (m_UploadState == kNothingUploaded)
        UploadPlaceholder();
    UpdateTextureFormat();
}

// Derives the device format from the serialized m_Format: 1 and 3 give RGBA32, 2 gives PVRTC RGB,
// and 0 gives PVRTC RGBA. It touches nothing but fields, which lets AwakeAfterLoadOffThread call
// it too.
void ProceduralTexture::UpdateTextureFormat()
{
    m_TextureFormat = m_Format == 1 || m_Format == 3 ? kTexFormatRGBA32
                      : m_Format == 2                ? kTexFormatPVRTC_RGB4
                                                     : kTexFormatPVRTC_RGBA4;
    if (m_LightmapFormat == 3)
        m_LightmapFormat = 4;
}

void ProceduralTexture::UploadPlaceholder()
{
    UnloadFromGfxDevice(false);
    if (!IsGfxDeviceCreated())
        return;
    GetGfxDevice().UploadTexture2D(m_TexID, kTexDim2D, kPlaceholderPixel, 4, 1, 1, kTexFormatARGB32, 1, 1, 0,
                                   m_LightmapFormat, 0);
    m_TextureFlags |= kUploaded;
    m_UploadState = kPlaceholderUploaded;
    ApplySettingsWith(false, 0);
}

void ProceduralTexture::UploadBakedData()
{
    UnloadFromGfxDevice(false);
    const int levels = BakedMipLevelsCovered();
    // The old texture is already gone at this point, so without a whole first level or without a
    // device the state stays at kNothingUploaded.
    if (levels == 0 || !IsGfxDeviceCreated())
        return;
    const TextureParameters& p = m_BakedParameters;
    const int size = CalculateMipMapOffset(p.width, p.height, p.textureFormat, levels);
    GetGfxDevice().UploadTexture2D(m_TexID, kTexDim2D, m_BakedData.data(), size, p.width, p.height, p.textureFormat,
                                   levels, 1, 0, m_LightmapFormat, GetColorSpaceForDevice());
    m_TextureFlags |= kUploaded;
    m_UploadState = kBakedDataUploaded;
    ApplySettingsWith(levels != 1, GetColorSpaceForDevice());
    // The record takes the level count that was really uploaded, which can be lower than the one
    // in m_BakedParameters when the bytes end early.
    m_UploadedImage = p;
    m_UploadedImage.mipLevels = levels;
    m_BakedData.clear(); // the storage stays for the next readable copy
}

// Expects pixels already in m_TextureFormat, since the image carries no format of its own. A mip
// count of 0 is filled in on the caller's image as well.
void ProceduralTexture::UploadGeneratedImage(SubstanceOutputImage& image)
{
    if (image.mipCount == 0)
        image.mipCount = static_cast<uint8_t>(CalculateMipMapCount(image.width, image.height, 1));
    const int mipCount = image.mipCount;
    const int size = CalculateMipMapOffset(image.width, image.height, m_TextureFormat, mipCount);
    // A buffer shorter than its mip chain is refused before anything is unloaded, so the previous
    // picture stays up.
    if (image.pixels == nullptr || size <= 0 || image.byteCount < static_cast<size_t>(size))
        return;
    uint32_t flags = 0;
    // An image of the same size, mip count and format goes into the existing device texture; any
    // difference deletes that texture first. A new object's record is 0 x 0 with format 60, so the
    // first generated image always takes the second path and removes the placeholder.
    if (image.width != m_UploadedImage.width || image.height != m_UploadedImage.height ||
        mipCount != m_UploadedImage.mipLevels || m_TextureFormat != m_UploadedImage.textureFormat)
    {
        UnloadFromGfxDevice(false);
        flags = 1;
    }
    if (IsGfxDeviceCreated())
        GetGfxDevice().UploadTexture2D(
            m_TexID, kTexDim2D, image.pixels, size, image.width, image.height, m_TextureFormat, mipCount, flags,
            std::min(GetMasterTextureLimit(), mipCount - 1), m_LightmapFormat, GetColorSpaceForDevice());
    m_TextureFlags |= kUploaded;
    m_UploadedImage = TextureParameters{image.width, image.height, mipCount, m_TextureFormat};
    if (m_Owner != nullptr && m_Owner->HasFlag(kProceduralKeepReadableCopy) &&
        (m_TextureFormat == kTexFormatRGBA32 || m_TextureFormat == kTexFormatARGB32))
    {
        // Only the top level is copied, at four bytes per pixel, which is why the formats are
        // limited to the two 32-bit ones. The parameters still record the whole chain;
        // BakedMipLevelsCovered later counts just the level the bytes hold.
        const size_t top = static_cast<size_t>(image.width) * image.height * 4;
        m_BakedData.assign(image.pixels, image.pixels + top);
        m_BakedParameters = m_UploadedImage;
    }
    if ((m_TextureFlags & kRebindInOwner) != 0)
        RebindInOwner();
    ApplySettingsWith(mipCount != 1, GetColorSpaceForDevice());
    m_UploadState = kGeneratedUploaded;
}

void ProceduralTexture::RebindInOwner()
{
    if (m_Owner != nullptr)
    {
        if (Lumaquill::PropertySheet* sheet = m_Owner->GetPropertySheet())
        {
            // The names are collected first because SetTexture may change the very table this loop
            // walks.
            core::vector<int32_t> names;
            for (const auto& entry : sheet->GetTextures())
            {
                const Lumaquill::TexEnv* env = entry.second.texEnv;
                const Lumaquill::TexEnvTexture* bound = env != nullptr ? env->GetTextureObject() : nullptr;
                if (bound != nullptr && bound->GetTextureID() == m_SourceTextureID)
                    names.push_back(entry.first);
            }
            for (int32_t name : names)
                m_Owner->SetTexture(Lumaquill::FastPropertyName(name), this);
        }
    }
    // The flag is cleared even without an owner or a property sheet, so the rebind is tried once,
    // at the first generated image.
    m_TextureFlags &= ~kRebindInOwner;
}

ProceduralTexture* ProceduralTexture::CreateProceduralTexture(int awakeMode, MemLabelIdentifier label)
{
    auto* texture = static_cast<ProceduralTexture*>(Object::Produce(kClassID, 0, label, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(awakeMode);
    return texture;
}

ProceduralTexture* ProceduralTexture::Clone(const ProceduralTexture& source, ProceduralMaterial& owner)
{
    // Creation already runs AwakeAfterLoad, before any field below is copied, so the new texture
    // wakes without baked data and with the default format.
    ProceduralTexture* copy = CreateProceduralTexture(kProceduralCloneAwakeMode, kMemBaseObject);
    if (copy == nullptr)
        return nullptr;
    copy->m_SubstanceMaterial = &owner;
    copy->m_Owner = &owner;
    copy->m_SubstanceTextureUID = source.m_SubstanceTextureUID;
    copy->m_Type = source.m_Type;
    copy->m_AlphaSource = source.m_AlphaSource;
    copy->m_AlphaSourceUID = source.m_AlphaSourceUID;
    copy->m_AlphaSourceIsGrayscale = source.m_AlphaSourceIsGrayscale;
    copy->m_Mipmaps = source.m_Mipmaps;
    copy->m_Format = source.m_Format;
    // Copied directly, because UpdateTextureFormat ran while m_Format was still 0.
    copy->m_TextureFormat = source.m_TextureFormat;
    // RebindInOwner compares this ID with the owner's bound textures to find the slots that still
    // show the source.
    copy->m_SourceTextureID = source.GetTextureID();
    copy->SetName(source.GetName());
    copy->m_TextureFlags |= kRebindInOwner;
    copy->SetLightmapFormat(source.GetLightmapFormat());
    copy->SetColorSpace(source.GetStoredColorSpace());
    return copy;
}

// Can be called repeatedly: without kUploaded it does nothing. m_UploadedImage and m_BakedData are
// left alone, so the size getters keep answering for the last upload.
void ProceduralTexture::UnloadFromGfxDevice(bool)
{
    if ((m_TextureFlags & kUploaded) == 0)
        return;
    if (IsGfxDeviceCreated())
        GetGfxDevice().DeleteTexture(m_TexID);
    m_TextureFlags &= ~kUploaded;
    m_UploadState = kNothingUploaded;
}

void ProceduralTexture::UploadToGfxDevice()
{
    if (m_BakedParameters.width == 0)
        return;
    // UploadBakedData empties the vector after use, so a later upload has to read the object from
    // disk again.
    if (m_BakedData.empty())
    {
        if (PersistentManager* manager = GetPersistentManager())
            manager->ReloadFromDisk(this);
        return;
    }
    UploadBakedData();
}
