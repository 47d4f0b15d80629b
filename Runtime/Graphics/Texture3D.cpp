#include "Runtime/Graphics/Texture3D.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr size_t kVolumeDataAlignment = 32;
constexpr uint8_t kFreshVolumeFill = 0xCD;

// Zero passes: an empty axis is as good as a power of two here.
bool IsPowerOfTwoOrZero(int size)
{
    return size >= 0 && (size & (size - 1)) == 0;
}

bool IsVolumeFormat(uint32_t format)
{
    return format <= static_cast<uint32_t>(Texture3D::kMaxFormat) && IsValidTextureFormat(static_cast<int>(format));
}

int64_t VolumeChainBytes(int width, int height, int depth, int format, int levels)
{
    const int64_t bytesPerPixel = GetBytesPerPixel(format);
    int64_t total = 0;
    for (int level = 0; level < levels; ++level)
        total +=
            bytesPerPixel * std::max(1, width >> level) * std::max(1, height >> level) * std::max(1, depth >> level);
    return total;
}
} // namespace

Texture3D::Texture3D(MemLabelIdentifier label, ObjectCreationMode mode) : Texture(label, mode) {}

Texture3D::~Texture3D()
{
    DeleteImageData();
    Texture3D::ReleaseMainThreadResources();
}

void Texture3D::ReleaseMainThreadResources()
{
    UnloadFromGfxDevice(false);
    Texture::ReleaseMainThreadResources();
}

void Texture3D::Reset()
{
    Texture::Reset();
    m_TextureSettings.Reset();
}

int Texture3D::CountMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount(m_Width, m_Height, m_Depth) : 1;
}

int64_t Texture3D::ComputeDataSize() const
{
    if (m_Width < 0 || m_Height < 0 || m_Depth < 0 || !IsVolumeFormat(m_Format))
        return 0;
    return VolumeChainBytes(m_Width, m_Height, m_Depth, static_cast<int>(m_Format), CountMipmaps());
}

uint8_t* Texture3D::AllocateImageData(size_t byteCount) const
{
    const size_t spare = static_cast<size_t>(GetBytesPerPixel(static_cast<int>(m_Format)));
    return static_cast<uint8_t*>(ZORVA_MALLOC_ALIGNED(kMemTexture, byteCount + spare, kVolumeDataAlignment));
}

void Texture3D::DeleteImageData()
{
    if (m_ImageData != nullptr)
        ZORVA_FREE(kMemTexture, m_ImageData);
    m_ImageData = nullptr;
}

bool Texture3D::InitTexture(int width, int height, int depth, int format, bool mipMap)
{
    if (!IsPowerOfTwoOrZero(width) || !IsPowerOfTwoOrZero(height) || !IsPowerOfTwoOrZero(depth))
    {
        ErrorStringObject("Texture3D has non-power of two size", GetInstanceID());
        return false;
    }
    if (format < 0 || !IsVolumeFormat(static_cast<uint32_t>(format)))
    {
        ErrorStringObject("Invalid texture format for Texture3D", GetInstanceID());
        return false;
    }
    if (width > kMaxSize || height > kMaxSize || depth > kMaxSize)
    {
        ErrorStringObject("Texture3D has out of range width / height / depth", GetInstanceID());
        return false;
    }
    const int levels = mipMap ? CalculateMipMapCount(width, height, depth) : 1;
    const int64_t size = VolumeChainBytes(width, height, depth, format, levels);
    const uint32_t oldFormat = m_Format;
    m_Format = static_cast<uint32_t>(format); // the spare bytes follow the new format
    uint8_t* data = AllocateImageData(static_cast<size_t>(size));
    if (data == nullptr)
    {
        m_Format = oldFormat;
        return false;
    }
    std::memset(data, kFreshVolumeFill, static_cast<size_t>(size));

    DeleteImageData();
    UnloadFromGfxDevice(false);
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_MipMap = mipMap;
    m_ImageData = data;
    m_DataSize = static_cast<uint32_t>(size);
    SetTexelSize(width > 0 ? 1.0f / static_cast<float>(width) : 1.0f,
                 height > 0 ? 1.0f / static_cast<float>(height) : 1.0f);
    return true;
}

void Texture3D::UpdateImageData(bool rebuildMipMaps)
{
    if (rebuildMipMaps && m_ImageData != nullptr && m_MipMap)
    {
        if (IsCompressedTextureFormat(static_cast<int>(m_Format)))
            ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        else
            BuildMipMaps(m_ImageData, m_Width, m_Height, m_Depth, static_cast<int>(m_Format));
    }
    UploadTexture(false);
}

bool Texture3D::UploadTexture(bool forceCreate)
{
    if (!GetGraphicsCaps().has3DTextures || !IsGfxDeviceCreated() || m_ImageData == nullptr)
        return false;
    const uint32_t uploadFlags = (forceCreate || !m_Uploaded) ? 1u : 0u;
    GetGfxDevice().UploadTexture3D(m_TexID, m_ImageData, static_cast<int>(m_DataSize), m_Width, m_Height, m_Depth,
                                   static_cast<int>(m_Format), CountMipmaps(), uploadFlags);
    ApplySettings();
    m_Uploaded = true;
    return true;
}

void Texture3D::ApplySettings()
{
    if (GetGraphicsCaps().has3DTextures)
        ApplySamplerSettings(m_TexID);
    PassMipBiasToBindings();
}

void Texture3D::UnloadFromGfxDevice(bool)
{
    if (m_Uploaded && IsGfxDeviceCreated())
        GetGfxDevice().DeleteTexture(m_TexID);
    m_Uploaded = false;
}

void Texture3D::UploadToGfxDevice()
{
    UploadTexture(true);
}

void Texture3D::AwakeAfterLoad(int awakeMode)
{
    Texture::AwakeAfterLoad(awakeMode);
    if ((awakeMode == 0 || awakeMode == 4) && m_ImageData == nullptr)
        return;
    UploadTexture(false);
}

bool Texture3D::ExtractScaledImage(void* image, int)
{
    if (m_ImageData == nullptr || image == nullptr)
        return false;
    const int format = static_cast<int>(m_Format);
    const PixelImage slice(m_Width, m_Height, m_Width * GetBytesPerPixel(format), format, m_ImageData);
    PixelImage::BlitImage(*static_cast<PixelImage*>(image), slice, kBlitModeBilinear);
    return true;
}

void Texture3D::ReadImageData(BinaryReadTransfer& transfer)
{
    uint32_t byteCount = 0;
    transfer.TransferTypelessDataHeader(byteCount, "image data", 0);
    DeleteImageData();
    UnloadFromGfxDevice(false);

    // The header is outside input: the stated size must be the bytes that follow and cover the whole chain
    // the sizes, format and mip flag describe before any of it is used.
    const bool headerUsable = IsVolumeFormat(m_Format) && m_Width >= 0 && m_Height >= 0 && m_Depth >= 0 &&
                              m_Width <= kMaxSize && m_Height <= kMaxSize && m_Depth <= kMaxSize;
    const int64_t needed = headerUsable ? ComputeDataSize() : 0;
    if (!headerUsable || byteCount != m_DataSize || static_cast<int64_t>(m_DataSize) < needed)
    {
        ErrorStringObject(FormatString("Texture3D '%s' has %u bytes of image data but needs %lld (%d x %d x %d, format "
                                       "%u); the image data is dropped",
                                       GetName(), byteCount, static_cast<long long>(needed), m_Width, m_Height, m_Depth,
                                       m_Format)
                              .c_str(),
                          GetInstanceID());
        transfer.TransferTypelessData(byteCount, nullptr);
        m_Width = m_Height = m_Depth = 0;
        m_DataSize = 0;
        SetTexelSize(1.0f, 1.0f);
        return;
    }
    if (byteCount > 0)
        m_ImageData = AllocateImageData(byteCount);
    transfer.TransferTypelessData(byteCount, m_ImageData);
    SetTexelSize(m_Width > 0 ? 1.0f / static_cast<float>(m_Width) : 1.0f,
                 m_Height > 0 ? 1.0f / static_cast<float>(m_Height) : 1.0f);
}

ZORVA_DEFINE_OBJECT_TRANSFERS(Texture3D)
