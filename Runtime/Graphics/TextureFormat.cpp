/*
 * Answers questions about pixel formats from the format number alone: validity, bytes per pixel
 * and the bytes of one image or a mip chain. It keeps no state. The size functions build on each
 * other: a full chain is the offset one past its last level, and an offset is a sum of single
 * image sizes. Many tests use number ranges, so a new format number has to be checked against each
 * of them.
 */
#include "Runtime/Graphics/TextureFormat.h"

#include <algorithm>

namespace
{
// Bytes per pixel by format number. The entry of BGRA32 (14) is 0: GetBytesPerPixel answers 4 for it by a
// special case, as older data relies on the table itself.
constexpr int kBytesPerPixel[60] = {
    0, 1, 2, 3, 4, 4, 16, 2, 3, 2, 0, 0, 0, 2, 0, // 0..14
};

// Rounds up for non-negative a and positive b: 5 texels in blocks of 4 give 8 / 4 = 2 blocks, and
// 0 texels give 0.
inline int CeilDiv(int a, int b)
{
    return (a + b - 1) / b;
}

inline int AstcFootprint(int format)
{
    // The ALPHA formats repeat the six footprints in the same order, hence the modulo: 57 - 48 =
    // 9, 9 % 6 = 3, an 8 x 8 block.
    static constexpr int kBlock[6] = {4, 5, 6, 8, 10, 12};
    return kBlock[(format - kTexFormatASTC_4x4) % 6];
}
} // namespace

bool IsValidTextureFormat(int format)
{
    return (format >= 1 && format <= 14) || (format >= 30 && format <= 36) || (format >= 38 && format <= 59);
}

bool IsCompressedTextureFormat(int format)
{
    return (format >= 10 && format <= 12) || (format >= 30 && format <= 36) || (format >= 38 && format <= 59);
}

int GetBytesPerPixel(int format)
{
    if (format == kTexFormatBGRA32)
        return 4;
    if (format < 0 || format >= 60)
        return 0;
    return kBytesPerPixel[format];
}

int ComputeRowBytes(int width, int format)
{
    return width * GetBytesPerPixel(format);
}

int GetTextureSizeAllowedMultiple(int format)
{
    if ((format >= 10 && format <= 12) || (format >= 34 && format <= 36) || (format >= 41 && format <= 47))
        return 4;
    return 1;
}

int GetMinimumMipSize(int format)
{
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatETC1_RGB4:
    case kTexFormatATC_RGB4:
    case kTexFormatATC_RGBA8:
        return 4;
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
        return 16;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return 8;
    default:
        // EAC and ETC2 share the 4 x 4 block minimum; ASTC and uncompressed formats get 1.
        return (format >= 41 && format <= 47) ? 4 : 1;
    }
}

const char* GetCompressedFormatFamilyName(int format)
{
    if (format >= 10 && format <= 12)
        return "DXT";
    if (format >= 30 && format <= 33)
        return "PVRTC";
    if (format == kTexFormatETC1_RGB4)
        return "ETC1";
    if (format == kTexFormatATC_RGB4 || format == kTexFormatATC_RGBA8)
        return "ATC";
    if (format >= 41 && format <= 44)
        return "EAC";
    if (format >= 45 && format <= 47)
        return "ETC2";
    return "UNKNOWN";
}

int CalculateImageSize(int width, int height, int format)
{
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatATC_RGB4:
        return CeilDiv(width, 4) * CeilDiv(height, 4) * 8;
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatATC_RGBA8:
        return CeilDiv(width, 4) * CeilDiv(height, 4) * 16;
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
        // Small levels are charged at a minimum of 16 x 8 texels, so 4 x 4 takes 16 * 2 * 8 / 8 =
        // 32 bytes.
        return (std::max(width, 16) * 2 * std::max(height, 8) + 7) / 8;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return (std::max(width, 8) * 4 * std::max(height, 8) + 7) / 8;
    case kTexFormatETC1_RGB4:
    case kTexFormatEAC_R11:
    case kTexFormatEAC_R11_SIGNED:
    case kTexFormatETC2_RGB8:
    case kTexFormatETC2_RGB8A1:
        return (std::max(width, 4) * 4 * std::max(height, 4) + 7) / 8;
    case kTexFormatEAC_RG11:
    case kTexFormatEAC_RG11_SIGNED:
    case kTexFormatETC2_RGBA8:
        return (std::max(width, 4) * 8 * std::max(height, 4) + 7) / 8;
    default:
        break;
    }
    if (format >= kTexFormatASTC_4x4 && format <= kTexFormatASTC_ALPHA_12x12)
    {
        const int block = AstcFootprint(format);
        return CeilDiv(width, block) * CeilDiv(height, block) * 16;
    }
    // A number without a size in the byte table ends up as 0 bytes here.
    return width * height * GetBytesPerPixel(format);
}

int CalculateMipMapCount(int width, int height, int depth)
{
    int largest = std::max(width, std::max(height, depth));
    // The longest side decides: 256 x 64 gives 9 levels, down to 1 x 1. Sides of 0 still count as
    // one level.
    int count = 1;
    while (largest > 1)
    {
        largest >>= 1;
        ++count;
    }
    return count;
}

int CalculateMipMapOffset(int width, int height, int format, int level)
{
    if (width == 0 || height == 0 || level <= 0)
        return 0;
    int offset = 0;
    // Sides stop at 1, so the short side of a non-square image never drops its level to 0 bytes: 8
    // x 2 goes 4 x 1, 2 x 1, 1 x 1.
    for (int i = 0; i < level; ++i)
        offset += CalculateImageSize(std::max(1, width >> i), std::max(1, height >> i), format);
    return offset;
}

int CalculateImageMipMapSize(int width, int height, int format)
{
    // With the count as level, the sum covers the whole chain: 4 x 4 RGBA32 has 3 levels, 64 + 16
    // + 4 = 84 bytes. A zero side gives 0.
    return CalculateMipMapOffset(width, height, format, CalculateMipMapCount(width, height, 1));
}

bool IsDepthRTFormat(int renderTextureFormat)
{
    return renderTextureFormat == 1 || renderTextureFormat == 3;
}

bool IsUnfilterableRTFormat(int renderTextureFormat)
{
    switch (renderTextureFormat)
    {
    case 1:
    case 2:
    case 3:
    case 13:
    case 15:
        return true;
    default:
        return false;
    }
}
