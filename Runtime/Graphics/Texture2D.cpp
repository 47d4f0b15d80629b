/*
 * Keeps a 2D texture's pixel buffer, the sizes derived from it and the flags for its two device
 * copies in step. A buffer comes either from InitTexture, which fills a fresh one, or from
 * ReadImageData, which takes the bytes from a stream. Both then derive GL size, texel size and
 * power-of-two flag from the new fields. A refused InitTexture leaves the texture as it was, while
 * a refused read leaves it empty. UnloadFromGfxDevice deletes copies by texture ID, so release
 * runs it before either ID is given up.
 */
#include "Runtime/Graphics/Texture2D.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr size_t kImageDataAlignment = 32;
constexpr uint8_t kFreshImageFill = 0xCD;

// A power of two shares no bit with the number below it: 8 & 7 is 0, but 6 & 5 is 4. Zero and
// negative sizes answer false.
bool IsPowerOfTwoSize(int size)
{
    return size > 0 && (size & (size - 1)) == 0;
}

// Doubles from 1, so 300 gives 512, 256 stays 256 and 0 gives 1.
int NextPowerOfTwo(int size)
{
    int result = 1;
    while (result < size)
        result <<= 1;
    return result;
}

// Integer division drops the remainder: 5 with multiple 4 becomes 8 / 4 * 4 = 8. The multiple must
// not be 0.
int RoundUpToMultiple(int size, int multiple)
{
    return (size + multiple - 1) / multiple * multiple;
}

// One level's bytes in 64 bits: uncompressed formats could pass 32 bits at the largest sizes.
int64_t LevelByteSize(int width, int height, int format)
{
    if (IsCompressedTextureFormat(format))
        return CalculateImageSize(width, height, format);
    return static_cast<int64_t>(width) * height * GetBytesPerPixel(format);
}
} // namespace

int ComputeTextureGLSize(int size, bool hasMipMap, int format, int npotSupport)
{
    size = RoundUpToMultiple(size, GetTextureSizeAllowedMultiple(format));
    // Needed for compressed textures without mips at support 1: the keep test below would let
    // their non-power-of-two size through.
    if (IsCompressedTextureFormat(format) && npotSupport <= 1)
        size = NextPowerOfTwo(size);
    // At support 1, an uncompressed side of 300 (already a valid multiple) stays 300 without mips
    // but becomes 512 with them.
    const bool keep = hasMipMap ? npotSupport == 2 : npotSupport > 0;
    return keep ? size : NextPowerOfTwo(size);
}

bool IsNPOTTextureAllowed(bool hasMipMap)
{
    const int npot = GetGraphicsCaps().npotSupport;
    if (npot == 0)
        return false;
    return hasMipMap ? npot == 2 : npot > 0;
}

Texture2D::Texture2D(MemLabelIdentifier label, ObjectCreationMode mode) : Texture(label, mode)
{
    m_UnscaledTexID = CreateTextureIDIfDevice();
}

Texture2D::~Texture2D()
{
    // Leaves the queue first, so that a later drain cannot reach a destroyed texture. The buffer
    // is freed separately because the release below handles only device resources.
    RemoveFromUploadQueue();
    Texture2D::ReleaseMainThreadResources();
    DeleteImageData();
}

void Texture2D::ReleaseMainThreadResources()
{
    // Forced, so that even a non-reloadable texture gives up its device copies.
    UnloadFromGfxDevice(true);
    TextureIDToTextureMap::RemoveIfMapsTo(m_UnscaledTexID, this);
    if (m_UnscaledTexID != 0 && IsGfxDeviceCreated())
        GetGfxDevice().FreeTextureID(m_UnscaledTexID);
    // With the ID at 0, a repeated release skips the free above.
    m_UnscaledTexID = 0;
    Texture::ReleaseMainThreadResources();
}

void Texture2D::Reset()
{
    Texture::Reset();
    // The base reset covers only lightmap format and colour space, so the sampler defaults are
    // restored here.
    m_TextureSettings.Reset();
}

int Texture2D::CountDataMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount(m_Width, m_Height, 1) : 1;
}

// Counts from the GL size, which may differ from the data size: 300 x 200 data stretched to 512 x
// 256 has 10 levels on the device but 9 in the buffer.
int Texture2D::CountMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount(m_GLWidth, m_GLHeight, 1) : 1;
}

int64_t Texture2D::ComputeCompleteImageSize() const
{
    if (m_Width <= 0 || m_Height <= 0)
        return 0;
    int64_t total = 0;
    const int levels = CountDataMipmaps();
    // Sides stop at 1 while the other still shrinks: 4 x 2 in ARGB32 with mips is 8 + 2 + 1
    // pixels, 44 bytes.
    for (int i = 0; i < levels; ++i)
        total += LevelByteSize(std::max(1, m_Width >> i), std::max(1, m_Height >> i), m_TextureFormat);
    return total;
}

void Texture2D::UnloadFromGfxDevice(bool forceUnloadAll)
{
    // A texture that dropped its pixels for good could not come back: only its release takes it down.
    if (m_NotReloadable && !forceUnloadAll)
        return;
    if (!IsGfxDeviceCreated())
    {
        // Without a device there is nothing to delete, but the flags must still stop claiming that
        // copies exist.
        m_Uploaded = m_UnscaledUploaded = false;
        return;
    }
    GfxDevice& device = GetGfxDevice();
    if (m_Uploaded)
        device.DeleteTexture(m_TexID);
    if (m_UnscaledUploaded)
        device.DeleteTexture(m_UnscaledTexID);
    m_Uploaded = m_UnscaledUploaded = false;
}

uint8_t* Texture2D::GetRawImageData(int frame)
{
    if (m_ImageData == nullptr || frame < 0 || frame >= m_ImageCount)
        return nullptr;
    // Multiplied as size_t, so the offset of a late frame is not computed in 32 bits.
    return m_ImageData + static_cast<size_t>(frame) * static_cast<size_t>(m_CompleteImageSize);
}

const uint8_t* Texture2D::GetRawImageData(int frame) const
{
    return const_cast<Texture2D*>(this)->GetRawImageData(frame);
}

TextureRepresentation Texture2D::GetRepresentation() const
{
    // A view, not a copy: its pointer starts at image 0 and is stale once DeleteImageData runs.
    return TextureRepresentation{m_ImageData, m_Width, m_Height, m_TextureFormat, m_CompleteImageSize};
}

MemLabelIdentifier Texture2D::GetImageDataLabel() const
{
    // Allocation and free both ask for this label, so the answer must not change while a buffer is
    // alive.
    return GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
}

uint8_t* Texture2D::AllocateImageData(size_t byteCount) const
{
    const size_t spare = IsCompressedTextureFormat(m_TextureFormat) ? 0 : GetBytesPerPixel(m_TextureFormat);
    return static_cast<uint8_t*>(ZORVA_MALLOC_ALIGNED(GetImageDataLabel(), byteCount + spare, kImageDataAlignment));
}

void Texture2D::DeleteImageData()
{
    if (m_ImageData != nullptr)
        ZORVA_FREE(GetImageDataLabel(), m_ImageData);
    m_ImageData = nullptr;
}

void Texture2D::UpdateGLSizeAndTexelSize()
{
    const int npot = GetGraphicsCaps().npotSupport;
    m_GLWidth = ComputeTextureGLSize(m_Width, m_MipMap, m_TextureFormat, npot);
    m_GLHeight = ComputeTextureGLSize(m_Height, m_MipMap, m_TextureFormat, npot);
    // An empty texture keeps texel size 1 rather than an infinite one.
    SetTexelSize(m_GLWidth > 0 ? 1.0f / static_cast<float>(m_GLWidth) : 1.0f,
                 m_GLHeight > 0 ? 1.0f / static_cast<float>(m_GLHeight) : 1.0f);
}

void Texture2D::UpdatePowerOfTwo()
{
    m_PowerOfTwo = IsPowerOfTwoSize(m_Width) && IsPowerOfTwoSize(m_Height);
    // Overwrites the stored wrap mode without applying it to the device. Nothing here restores the
    // old mode if the size later becomes a power of two.
    if (!m_PowerOfTwo && !m_MipMap && GetGraphicsCaps().npotSupport == 1)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

bool Texture2D::InitTexture(int width, int height, int format, int flags, int imageCount, int nativeTexture)
{
    if (width < 0 || height < 0 || width > kMaxTexture2DInitSize || height > kMaxTexture2DInitSize)
    {
        ErrorStringObject("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    if (imageCount < 0)
        return false;
    // ComputeCompleteImageSize reads the members, so the new values go in first and these copies
    // undo them if the total is too large.
    const int oldWidth = m_Width, oldHeight = m_Height, oldFormat = m_TextureFormat;
    const bool oldMipMap = m_MipMap;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_MipMap = (flags & kTexture2DMipMap) != 0;
    const int64_t imageSize = ComputeCompleteImageSize();
    const int64_t total = imageSize * imageCount;
    const int64_t spare = IsCompressedTextureFormat(format) ? 0 : GetBytesPerPixel(format);
    // At 10000 x 10000 in ARGB32 without mips an image takes 400,000,000 bytes: five images fit,
    // six are refused.
    if (total + spare > INT32_MAX)
    {
        m_Width = oldWidth;
        m_Height = oldHeight;
        m_TextureFormat = oldFormat;
        m_MipMap = oldMipMap;
        return false;
    }
    if ((flags & kTexture2DKeepData) == 0)
        UnloadFromGfxDevice(false);
    DeleteImageData();
    m_CompleteImageSize = static_cast<int32_t>(imageSize);
    m_ImageCount = imageCount;
    m_TextureDimension = kTexDim2D;
    m_InitFlags = flags;
    if (nativeTexture != 0)
    {
        if (IsGfxDeviceCreated())
        {
            GfxDevice& device = GetGfxDevice();
            device.RegisterNativeTexture(m_TexID, static_cast<uint32_t>(device.GetTextureIDForUpload(nativeTexture)));
        }
    }
    else if (total > 0)
    {
        // A zero side or zero images gives a total of 0 and no buffer, which still counts as
        // success.
        m_ImageData = AllocateImageData(static_cast<size_t>(total));
        std::memset(m_ImageData, kFreshImageFill, static_cast<size_t>(total));
    }
    UpdateGLSizeAndTexelSize();
    UpdatePowerOfTwo();
    return true;
}

void Texture2D::ReadImageData(BinaryReadTransfer& transfer)
{
    uint32_t byteCount = 0;
    transfer.TransferTypelessDataHeader(byteCount, "image data", 0);

    DeleteImageData();
    UnloadFromGfxDevice(false);

    // The header is outside input: the bytes must cover every image as its size, format and mip chain give
    // it before any of them is used. Anything shorter (or a header no image can have) keeps no data.
    const bool headerUsable = IsValidTextureFormat(m_TextureFormat) && m_Width >= 0 && m_Height >= 0 &&
                              m_Width <= kMaxTexture2DDataSize && m_Height <= kMaxTexture2DDataSize &&
                              m_ImageCount >= 0 && m_CompleteImageSize >= 0;
    const int64_t computedImageSize = headerUsable ? ComputeCompleteImageSize() : 0;
    // Uses the larger of stored and computed size: two 4 x 4 ARGB32 images without mips need 128
    // bytes, so 100 are refused.
    const int64_t needed =
        static_cast<int64_t>(std::max<int64_t>(computedImageSize, m_CompleteImageSize)) * std::max(m_ImageCount, 0);
    // The stored image size is also the stride between frames, so one below the computed size
    // would make images overlap. A larger one is accepted.
    if (!headerUsable || m_CompleteImageSize < computedImageSize || static_cast<int64_t>(byteCount) < needed)
    {
        char message[256];
        std::snprintf(message, sizeof(message),
                      "Texture2D '%s' has %u bytes of image data but needs %lld (%d x %d, format %d, %d images); "
                      "the image data is dropped",
                      GetName(), byteCount, static_cast<long long>(needed), m_Width, m_Height, m_TextureFormat,
                      m_ImageCount);
        ErrorStringObject(message, GetInstanceID());
        transfer.TransferTypelessData(byteCount, nullptr);
        // Size, image size and count are cleared together, so no field describes pixels that were
        // dropped.
        m_Width = m_Height = 0;
        m_CompleteImageSize = 0;
        m_ImageCount = 0;
        UpdateGLSizeAndTexelSize();
        UpdatePowerOfTwo();
        return;
    }

    // Sized by the stream's count, which may exceed what the images need. With 0 bytes the pointer
    // stays null.
    if (byteCount > 0)
        m_ImageData = AllocateImageData(byteCount);
    UpdateGLSizeAndTexelSize();
    transfer.TransferTypelessData(byteCount, m_ImageData);
    // Transfer has read the sampler settings by now, so the clamp this may force replaces the wrap
    // mode from the stream.
    UpdatePowerOfTwo();
}

ZORVA_DEFINE_OBJECT_TRANSFERS(Texture2D)
