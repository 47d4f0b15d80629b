// Texture2D's pixels for scripts and tools: single texels, level views, RGBA copies of levels (compressed
// ones decoded), filtered copies into a caller's image, PNG files and re-initialisation to a new size.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImagePNG.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureDecompression.h"

#include <algorithm>
#include <vector>

bool Texture2D::ExtractScaledImage(void* image, int frame)
{
    if (m_ImageData == nullptr)
    {
        ErrorStringObject("Texture is not accessible.", GetInstanceID());
        return false;
    }
    const PixelImage* target = static_cast<const PixelImage*>(image);
    if (target == nullptr || target->GetData() == nullptr)
        return false;
    return ExtractLevel(frame, target->GetData(), target->GetWidth(), target->GetHeight(), target->GetRowBytes(),
                        target->GetFormat(), true);
}

ColorRGBAf Texture2D::GetPixel(int frame, int x, int y) const
{
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    if (m_ImageData == nullptr)
    {
        if (m_IsReadable)
            ErrorStringObject(FormatString("Texture '%s' has no data", GetName()).c_str(), GetInstanceID());
        else
            ErrorStringObject(FormatString("Texture '%s' is not readable, the texture memory can not be accessed from "
                                           "scripts. You can make the texture readable in the Texture Import "
                                           "Settings.",
                                           GetName())
                                  .c_str(),
                              GetInstanceID());
        return white;
    }
    if (frame < 0 || frame > m_ImageCount - 1)
    {
        ErrorStringObject(
            FormatString("GetPixel called on an undefined image (valid values are 0 - %d", m_ImageCount - 1).c_str(),
            GetInstanceID());
        return white;
    }
    uint8_t texel[4];
    ReadPixelRGBA32(texel, GetRawImageData(frame), m_Width, m_Height, m_TextureFormat,
                    m_TextureSettings.m_WrapMode == kTexWrapClamp, x, y);
    return ColorRGBAf(texel[0] / 255.0f, texel[1] / 255.0f, texel[2] / 255.0f, texel[3] / 255.0f);
}

bool Texture2D::GetPixelImage(int frame, int level, PixelImage& image) const
{
    const uint8_t* data = GetRawImageData(frame);
    if (data == nullptr || IsCompressedTextureFormat(m_TextureFormat) || level < 0 || level >= CountDataMipmaps())
        return false;
    const int width = std::max(1, m_Width >> level);
    const int height = std::max(1, m_Height >> level);
    image = PixelImage(width, height, ComputeRowBytes(width, m_TextureFormat), m_TextureFormat,
                       const_cast<uint8_t*>(data) + CalculateMipMapOffset(m_Width, m_Height, m_TextureFormat, level));
    return true;
}

bool Texture2D::ExtractImage(int level, uint8_t* destination) const
{
    PixelImage levelImage;
    if (GetPixelImage(0, level, levelImage))
    {
        const PixelImage target(levelImage.GetWidth(), levelImage.GetHeight(), levelImage.GetWidth() * 4,
                                kTexFormatRGBA32, destination);
        PixelImage::BlitImage(target, levelImage, kBlitModeNoScaling);
        return true;
    }
    const uint8_t* data = GetRawImageData(0);
    if (data == nullptr || !IsCompressedTextureFormat(m_TextureFormat) || level < 0 || level >= CountDataMipmaps())
        return false;
    const int minimum = GetMinimumMipSize(m_TextureFormat);
    const int width = std::max(m_Width >> level, minimum);
    const int height = std::max(m_Height >> level, minimum);
    const uint8_t* source = data + CalculateMipMapOffset(m_Width, m_Height, m_TextureFormat, level);
    const TextureFormat format = static_cast<TextureFormat>(m_TextureFormat);
    if (width % minimum == 0 && height % minimum == 0)
        return DecompressNativeTextureFormat(format, width, height, source, width, height, destination);
    const int scratchWidth = (width + minimum - 1) / minimum * minimum;
    const int scratchHeight = (height + minimum - 1) / minimum * minimum;
    std::vector<uint8_t> scratch(static_cast<size_t>(scratchWidth) * scratchHeight * 4, 0);
    if (!DecompressNativeTextureFormat(format, width, height, source, scratchWidth, scratchHeight, scratch.data()))
        return false;
    const PixelImage decoded(width, height, scratchWidth * 4, kTexFormatRGBA32, scratch.data());
    const PixelImage target(width, height, width * 4, kTexFormatRGBA32, destination);
    PixelImage::BlitImage(target, decoded, kBlitModeNoScaling);
    return true;
}

bool Texture2D::EncodeToPNG(core::vector<uint8_t, kMemGLibImage>& output) const
{
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringObject("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8", GetInstanceID());
        return false;
    }
    PixelImage image;
    if (!GetPixelImage(0, 0, image))
    {
        ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return false;
    }
    if (!EncodeImageToPNG(image, output))
    {
        ErrorStringObject(FormatString("Failed to encode to %s", "PNG").c_str(), GetInstanceID());
        return false;
    }
    return true;
}

bool Texture2D::Resize(int width, int height, int format, int flags)
{
    if (!m_IsReadable)
    {
        ErrorStringObject("Texture is not readable.", GetInstanceID());
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObject("Can't resize to a compressed texture format", GetInstanceID());
        return false;
    }
    return InitTexture(width, height, format, flags, 1, 0);
}
