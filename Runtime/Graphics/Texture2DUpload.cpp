// Texture2D's way to the device: the texture's own buffer when the device takes its size, else a filtered
// copy at GL size for the texture ID and an unscaled, padded copy for the unscaled ID.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/WakeEvent.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderingWindowOrigin.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
int FloorLog2(int value)
{
    int result = 0;
    while (value > 1)
    {
        value >>= 1;
        ++result;
    }
    return result;
}

constexpr int kHoldQueueAboveBytes = 0x80000;

Mutex& GetUploadQueueMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}

std::vector<Texture2D*>& GetUploadQueue()
{
    static std::vector<Texture2D*> s_Queue;
    return s_Queue;
}

int ImageBytes(int width, int height, int format, bool mipMap)
{
    return mipMap ? CalculateImageMipMapSize(width, height, format) : CalculateImageSize(width, height, format);
}
} // namespace

bool Texture2D::ExtractLevel(int frame, uint8_t* destination, int destinationWidth, int destinationHeight,
                             int destinationRowBytes, int destinationFormat, bool scaled) const
{
    const uint8_t* image = GetRawImageData(frame);
    if (image == nullptr || destination == nullptr)
        return false;
    const int lastLevel = m_MipMap ? CountDataMipmaps() - 1 : 0;
    const int level = std::min(lastLevel, std::max({0, FloorLog2(m_Width) - FloorLog2(destinationWidth),
                                                    FloorLog2(m_Height) - FloorLog2(destinationHeight)}));
    const int width = std::max(1, m_Width >> level);
    const int height = std::max(1, m_Height >> level);
    const uint8_t* source = image + CalculateMipMapOffset(m_Width, m_Height, m_TextureFormat, level);
    // Block copies take the compressed destination as it is; every other way goes through a pixel image.
    const PixelImage target(destinationWidth, destinationHeight, destinationRowBytes, destinationFormat, destination);

    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        if (!scaled)
        {
            CopyBlockImage(m_TextureFormat, source, width, height, destination, destinationWidth, destinationHeight,
                           true);
            return true;
        }
        const int scratchWidth = (width + 3) & ~3;
        const int scratchHeight = (height + 3) & ~3;
        std::vector<uint8_t> scratch(static_cast<size_t>(scratchWidth) * scratchHeight * 4, 0);
        if (!DecompressNativeTextureFormat(static_cast<TextureFormat>(m_TextureFormat), width, height, source,
                                           scratchWidth, scratchHeight, scratch.data()))
            return false;
        const PixelImage decoded(width, height, scratchWidth * 4, kTexFormatRGBA32, scratch.data());
        PixelImage::BlitImage(target, decoded, kBlitModeBilinear);
        return true;
    }
    const PixelImage level0(width, height, ComputeRowBytes(width, m_TextureFormat), m_TextureFormat,
                            const_cast<uint8_t*>(source));
    if (scaled)
        PixelImage::BlitImage(target, level0, kBlitModeBilinear);
    else
    {
        BlitImageAt(target, 0, 0, level0);
        PadImageEdges(target, std::min(width, destinationWidth), std::min(height, destinationHeight));
    }
    return true;
}

bool Texture2D::PrepareRepresentations(TextureRepresentation& scaled, TextureRepresentation& unscaled)
{
    if (m_TextureDimension == kTexDim1D)
        m_TextureDimension = kTexDim2D;
    const int multiple = GetTextureSizeAllowedMultiple(m_TextureFormat);
    // The device must also take the size as it is: compressed formats without full NPOT support get a
    // power-of-two GL size even where an uncompressed texture of that size would not.
    if (m_Width % multiple == 0 && m_Height % multiple == 0 && (m_PowerOfTwo || IsNPOTSupported()) &&
        m_GLWidth == m_Width && m_GLHeight == m_Height)
    {
        scaled = unscaled = GetRepresentation();
        SetTexelSize(1.0f / static_cast<float>(m_Width), 1.0f / static_cast<float>(m_Height));
        return false;
    }
    // Both copies take the texture's GL size (the texel size and the sampler settings are made for it),
    // also when the decoded copy of a compressed texture could have kept the data size.
    const auto make = [&](TextureRepresentation& representation, int format)
    {
        representation.format = format;
        representation.width = m_GLWidth;
        representation.height = m_GLHeight;
        representation.imageSize = ImageBytes(representation.width, representation.height, format, m_MipMap);
        const size_t bytes = static_cast<size_t>(representation.imageSize) * static_cast<size_t>(m_ImageCount);
        representation.data = static_cast<uint8_t*>(ZORVA_MALLOC_ALIGNED(kMemTexture, bytes + 16, 32));
        // Levels the extraction cannot fill stay cleared rather than holding stale heap bytes.
        std::memset(representation.data, 0, bytes + 16);
    };
    make(scaled, IsCompressedTextureFormat(m_TextureFormat) ? kTexFormatRGBA32 : m_TextureFormat);
    make(unscaled, m_TextureFormat);
    const int levels = CountMipmaps();
    for (int frame = 0; frame < m_ImageCount; ++frame)
    {
        for (int level = 0; level < levels; ++level)
        {
            for (TextureRepresentation* representation : {&scaled, &unscaled})
            {
                const int w = std::max(1, representation->width >> level);
                const int h = std::max(1, representation->height >> level);
                uint8_t* destination =
                    representation->data + static_cast<size_t>(frame) * representation->imageSize +
                    CalculateMipMapOffset(representation->width, representation->height, representation->format, level);
                ExtractLevel(frame, destination, w, h, ComputeRowBytes(w, representation->format),
                             representation->format, representation == &scaled);
            }
        }
    }
    return true;
}

uint32_t Texture2D::ComputeUploadFlags(bool alreadyUploaded, bool forceCreate) const
{
    uint32_t uploadFlags = (forceCreate || !alreadyUploaded) ? 1u : 0u;
    if ((m_InitFlags & kTexture2DUploadFlag1) != 0)
        uploadFlags |= 2u;
    return uploadFlags;
}

void Texture2D::UploadRepresentation(const TextureRepresentation& representation, TextureID texture,
                                     bool alreadyUploaded, bool forceCreate)
{
    GfxDevice& device = GetGfxDevice();
    const int mipCount = CountMipmaps();
    const int skip = std::min(GetMasterTextureLimit(), mipCount - 1);
    const uint32_t uploadFlags = ComputeUploadFlags(alreadyUploaded, forceCreate);
    device.UploadTexture2D(texture, GetDimension(), representation.data, representation.imageSize, representation.width,
                           representation.height, representation.format, mipCount, uploadFlags, skip, m_LightmapFormat,
                           GetColorSpaceForDevice());
    device.SetTextureParams(texture, GetDimension(), m_TextureSettings.m_FilterMode, m_TextureSettings.m_WrapMode,
                            GetEffectiveAnisoLevel(), m_MipMap, GetColorSpaceForDevice());
}

void Texture2D::UploadTexture(bool forceCreate)
{
    if (m_ImageData == nullptr)
    {
        ErrorStringObject("No Texture memory available to upload", GetInstanceID());
        return;
    }
    if (m_Width == 0 || m_Height == 0 || !IsGfxDeviceCreated())
        return;
    TextureRepresentation scaled, unscaled;
    const bool copies = PrepareRepresentations(scaled, unscaled);
    UploadRepresentation(scaled, m_TexID, m_Uploaded, forceCreate);
    m_Uploaded = true;
    if (m_Width != m_GLWidth || m_Height != m_GLHeight)
    {
        const bool wasUploaded = m_UnscaledUploaded;
        m_UnscaledUploaded = true;
        UploadRepresentation(unscaled, m_UnscaledTexID, wasUploaded, forceCreate);
    }
    if (copies)
    {
        ZORVA_FREE(kMemTexture, scaled.data);
        ZORVA_FREE(kMemTexture, unscaled.data);
    }
    if (!m_IsReadable)
    {
        DeleteImageData();
        m_CompleteImageSize = 0;
    }
}

void Texture2D::UploadToGfxDevice()
{
    if (m_NotReloadable)
        return;
    if (m_ImageData != nullptr || m_IsReadable)
    {
        UploadTexture(true);
        return;
    }
    // The pixels were dropped after the last upload: they come again from the texture's file (whose load
    // uploads them), while the settings made since loading stay.
    const GLTextureSettings settings = m_TextureSettings;
    if (PersistentManager* manager = GetPersistentManager())
        manager->ReloadFromDisk(this);
    m_TextureSettings = settings;
    ApplySettings();
}

void Texture2D::ApplySettings()
{
    ApplySamplerSettings(m_TexID);
    if (m_UnscaledUploaded)
        ApplySamplerSettings(m_UnscaledTexID);
    PassMipBiasToBindings();
}

// ---- Upload queue ------------------------------------------------------------------------------------------

void Texture2D::QueueForUpload()
{
    GetUploadQueueMutex().Lock();
    GetUploadQueue().push_back(this);
    GetUploadQueueMutex().Unlock();
    // The main thread's loader step waits on this event: it wakes to upload the texture now, while this
    // thread reads on. A batch above 512 KiB keeps the queue locked while it uploads, which holds the next
    // append back until then.
    GetLoaderWakeEvent().Signal();
}

bool Texture2D::IsQueuedForUpload() const
{
    GetUploadQueueMutex().Lock();
    const std::vector<Texture2D*>& queue = GetUploadQueue();
    const bool queued = std::find(queue.begin(), queue.end(), this) != queue.end();
    GetUploadQueueMutex().Unlock();
    return queued;
}

void Texture2D::AwakeAfterLoadOffThread()
{
    QueueForUpload();
}

void Texture2D::AwakeAfterLoad(int awakeMode)
{
    Texture::AwakeAfterLoad(awakeMode);
    if ((awakeMode == 0 || awakeMode == 4) && m_ImageData == nullptr)
        return;
    // Read on the loading thread and still waiting in the upload queue: the queue goes up first, in its
    // order, so that this texture is uploaded once, as the queue would have done it.
    if ((awakeMode & 2) != 0 && !m_Uploaded && IsQueuedForUpload())
        UploadQueuedTextures();
    if ((awakeMode & 2) != 0 && m_Uploaded)
        return;
    UploadTexture(false);
}

void Texture2D::UploadQueuedTextures()
{
    Mutex& mutex = GetUploadQueueMutex();
    mutex.Lock();
    std::vector<Texture2D*> batch;
    batch.swap(GetUploadQueue());
    int64_t bytes = 0;
    for (const Texture2D* texture : batch)
        bytes += texture->m_CompleteImageSize;
    bool locked = true;
    if (batch.empty() || bytes <= kHoldQueueAboveBytes)
    {
        mutex.Unlock();
        locked = false;
    }
    for (Texture2D* texture : batch)
        if (texture->m_ImageData != nullptr)
            texture->UploadTexture(false);
    if (locked)
        mutex.Unlock();
}

size_t Texture2D::GetQueuedUploadCount()
{
    GetUploadQueueMutex().Lock();
    const size_t count = GetUploadQueue().size();
    GetUploadQueueMutex().Unlock();
    return count;
}

void Texture2D::RemoveFromUploadQueue()
{
    GetUploadQueueMutex().Lock();
    std::vector<Texture2D*>& queue = GetUploadQueue();
    queue.erase(std::remove(queue.begin(), queue.end(), this), queue.end());
    GetUploadQueueMutex().Unlock();
}

// ---- Script edits ------------------------------------------------------------------------------------------

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_NotReloadable = true;
    }
    if (!IsCompressedTextureFormat(m_TextureFormat) && updateMipmaps)
        UpdateImageData();
    else
        UpdateImageDataDontTouchMipmap();
}

void Texture2D::UpdateImageData()
{
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::UpdateImageDataDontTouchMipmap()
{
    UploadTexture(false);
}

void Texture2D::RebuildMipMap()
{
    if (m_ImageData == nullptr || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    for (int frame = 0; frame < m_ImageCount; ++frame)
        BuildMipMaps(GetRawImageData(frame), m_Width, m_Height, 1, m_TextureFormat);
}

// ---- Read-back -------------------------------------------------------------------------------------------

void Texture2D::ReadPixels(int frame, int x, int y, int width, int height, int destX, int destY, bool flipVertically,
                           bool recalculateMipMaps)
{
    if (destX < 0 || destY < 0 || destX >= m_Width || destY >= m_Height)
    {
        ErrorStringObject("Trying to read pixels out of bounds", GetInstanceID());
        return;
    }
    if (width < 0 || height < 0)
    {
        ErrorStringObject("Negative read pixels rectangle width|height", GetInstanceID());
        return;
    }
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    const bool fromScreen = device.GetActiveRenderTexture() == nullptr;
    if (!device.IsInsideFrame() && fromScreen)
        ErrorStringObject("ReadPixels was called to read pixels from system frame buffer, while not inside drawing "
                          "frame.",
                          GetInstanceID());
    if (frame < 0 || frame > m_ImageCount - 1)
    {
        ErrorStringObject(
            FormatString("ReadPixels called on undefined image %d (valid values are 0 - %d", frame, m_ImageCount - 1)
                .c_str(),
            GetInstanceID());
        return;
    }
    if (m_TextureFormat != kTexFormatARGB32 && m_TextureFormat != kTexFormatRGB24 &&
        m_TextureFormat != kTexFormatAlpha8)
    {
        ErrorStringObject("Unsupported image format - the texture needs to be ARGB32 or RGB24", GetInstanceID());
        return;
    }
    uint8_t* data = GetRawImageData(frame);
    if (data == nullptr)
    {
        ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    PixelImage image(m_Width, m_Height, ComputeRowBytes(m_Width, m_TextureFormat), m_TextureFormat, data);
    if (fromScreen)
    {
        int originX = 0, originY = 0;
        GetRenderingWindowOrigin(originX, originY);
        x += originX;
        y += originY;
    }
    int clippedWidth = x < 0 ? width + x : width;
    if (destX + clippedWidth > m_Width)
        clippedWidth = m_Width - destX;
    int clippedHeight = y < 0 ? height + y : height;
    if (destY + clippedHeight > m_Height)
        clippedHeight = m_Height - destY;
    // A rectangle wholly left of or below the screen reads nothing.
    if (clippedWidth <= 0 || clippedHeight <= 0)
        return;
    device.ReadPixelsIntoImage(image, std::max(x, 0), std::max(y, 0), clippedWidth, clippedHeight, destX, destY);
    if (flipVertically)
    {
        PixelImage part;
        PixelImage::GetSubImage(part, image, destX, destY, clippedWidth, clippedHeight);
        FlipImageY(part);
    }
    if (recalculateMipMaps && m_MipMap)
        RebuildMipMap();
}
