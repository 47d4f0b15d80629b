#pragma once
// Texture pixel formats. The numbers are persistent: they are stored in texture data and shared by the 2D,
// cube and volume textures, the software decoders, the blitter and the device upload tables. Numbers not
// listed (0, 15 to 29, 37, 60 and above) are invalid.

#include <cstdint>

enum TextureFormat : int32_t
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatLuminanceAlpha16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC1_RGB4 = 34,
    kTexFormatATC_RGB4 = 35,
    kTexFormatATC_RGBA8 = 36,
    kTexFormatEAC_R11 = 41,
    kTexFormatEAC_R11_SIGNED = 42,
    kTexFormatEAC_RG11 = 43,
    kTexFormatEAC_RG11_SIGNED = 44,
    kTexFormatETC2_RGB8 = 45,
    kTexFormatETC2_RGB8A1 = 46,
    kTexFormatETC2_RGBA8 = 47,
    kTexFormatASTC_4x4 = 48,
    kTexFormatASTC_5x5 = 49,
    kTexFormatASTC_6x6 = 50,
    kTexFormatASTC_8x8 = 51,
    kTexFormatASTC_10x10 = 52,
    kTexFormatASTC_12x12 = 53,
    kTexFormatASTC_ALPHA_4x4 = 54,
    kTexFormatASTC_ALPHA_5x5 = 55,
    kTexFormatASTC_ALPHA_6x6 = 56,
    kTexFormatASTC_ALPHA_8x8 = 57,
    kTexFormatASTC_ALPHA_10x10 = 58,
    kTexFormatASTC_ALPHA_12x12 = 59,
};

// The largest bytes-per-pixel of any format; image code sizes per-pixel scratch buffers by it.
constexpr int kTextureFormatMaxBytesPerPixel = 16;

bool IsValidTextureFormat(int format);
bool IsCompressedTextureFormat(int format);
// Bytes of one pixel; 0 for compressed formats.
int GetBytesPerPixel(int format);
int ComputeRowBytes(int width, int format);
// The multiple to which device sizes are rounded: 4 for the 4 x 4 block formats, else 1.
int GetTextureSizeAllowedMultiple(int format);
// The smallest dimension a mip level of the format is given when levels are extracted.
int GetMinimumMipSize(int format);
// The family name messages use for a compressed format: "DXT", "PVRTC", "ETC1", "ATC", "EAC", "ETC2" or
// "UNKNOWN".
const char* GetCompressedFormatFamilyName(int format);
// Bytes of one mip level of width x height texels.
int CalculateImageSize(int width, int height, int format);
int CalculateMipMapCount(int width, int height, int depth);
int CalculateMipMapOffset(int width, int height, int format, int level);
// Bytes of a full mip chain.
int CalculateImageMipMapSize(int width, int height, int format);

// Render-texture format predicates: depth formats force clamp wrapping, unfilterable ones point filtering
// where the device cannot filter them.
bool IsDepthRTFormat(int renderTextureFormat);
bool IsUnfilterableRTFormat(int renderTextureFormat);
