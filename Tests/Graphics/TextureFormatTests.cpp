/*
 * Checks the pure format arithmetic and lookups with tables of inputs and expected results: image
 * sizes, mip chain lengths and offsets, validity, and the limits of the compressed families. No
 * fixture or device is needed, since the functions take plain numbers.
 */
#include "Runtime/Graphics/TextureFormat.h"

#include <gtest/gtest.h>

// Formats round differently. DXT5 at 5 x 5 takes 2 x 2 blocks of 16 bytes, 64 in all, and PVRTC
// has a floor of 32 bytes even for 1 x 1. ETC2 RGB8 at 6 x 4 is counted by texel: 24 texels at
// half a byte give 12. Formats 38 and 40 give 0.
TEST(TextureFormat, ImageSizes)
{
    struct Case
    {
        int width, height, format, expected;
    } cases[] = {
        {1, 1, kTexFormatDXT1, 8},
        {5, 5, kTexFormatDXT5, 64},
        {1, 1, kTexFormatPVRTC_RGB4, 32},
        {1, 1, kTexFormatPVRTC_RGB2, 32},
        {4, 4, kTexFormatETC1_RGB4, 8},
        {6, 4, kTexFormatETC2_RGB8, 12},
        {12, 12, kTexFormatASTC_10x10, 64},
        {3, 2, kTexFormatBGRA32, 24},
        {64, 64, 38, 0},
        {7, 3, 40, 0},
        {16, 16, kTexFormatETC2_RGBA8, 256},
        {4, 4, kTexFormatARGBFloat, 256},
        {12, 12, kTexFormatASTC_ALPHA_10x10, 64},
        {10, 2, kTexFormatRGB24, 60},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateImageSize(c.width, c.height, c.format), c.expected)
            << c.width << "x" << c.height << " format " << c.format;
}

TEST(TextureFormat, MipChains)
{
    // The largest dimension decides: 256 needs eight halvings to reach 1, plus the base level, so
    // 9. In the third case depth 9 goes 9, 4, 2, 1 and gives 4.
    EXPECT_EQ(CalculateMipMapCount(256, 16, 1), 9);
    EXPECT_EQ(CalculateMipMapCount(1, 1, 1), 1);
    EXPECT_EQ(CalculateMipMapCount(1, 1, 9), 4);
    EXPECT_EQ(CalculateImageMipMapSize(4, 4, kTexFormatRGBA32), 64 + 16 + 4);
    // Level 2 starts after levels 0 and 1, at 64 + 16 = 80. A zero width gives offset 0.
    EXPECT_EQ(CalculateMipMapOffset(4, 4, kTexFormatRGBA32, 2), 80);
    EXPECT_EQ(CalculateMipMapOffset(0, 4, kTexFormatRGBA32, 2), 0);
    EXPECT_EQ(CalculateMipMapOffset(4, 4, kTexFormatRGBA32, 0), 0);
    // Compressed levels keep their minimum footprint: 8 x 8 DXT1 is 32 + 8 + 8 + 8.
    EXPECT_EQ(CalculateImageMipMapSize(8, 8, kTexFormatDXT1), 56);
}

TEST(TextureFormat, Predicates)
{
    EXPECT_FALSE(IsValidTextureFormat(37));
    EXPECT_FALSE(IsValidTextureFormat(15));
    EXPECT_FALSE(IsValidTextureFormat(0));
    EXPECT_FALSE(IsValidTextureFormat(60));
    // 38 counts as valid and compressed, although ImageSizes expects a size of 0 for it.
    EXPECT_TRUE(IsValidTextureFormat(38));
    EXPECT_TRUE(IsCompressedTextureFormat(38));
    EXPECT_FALSE(IsCompressedTextureFormat(kTexFormatBGRA32));
    EXPECT_EQ(GetBytesPerPixel(kTexFormatBGRA32), 4);
    EXPECT_EQ(GetBytesPerPixel(kTexFormatDXT1), 0);
    EXPECT_EQ(ComputeRowBytes(10, kTexFormatRGB565), 20);

    // ASTC has no family name here and shares the fallback limits of 1 and 1 with uncompressed
    // formats.
    struct Family
    {
        int format;
        const char* name;
        int multiple, minMip;
    } families[] = {
        {kTexFormatDXT3, "DXT", 4, 4},         {kTexFormatPVRTC_RGBA2, "PVRTC", 1, 16},
        {kTexFormatPVRTC_RGB4, "PVRTC", 1, 8}, {kTexFormatETC1_RGB4, "ETC1", 4, 4},
        {kTexFormatATC_RGBA8, "ATC", 4, 4},    {kTexFormatEAC_RG11_SIGNED, "EAC", 4, 4},
        {kTexFormatETC2_RGB8A1, "ETC2", 4, 4}, {kTexFormatASTC_6x6, "UNKNOWN", 1, 1},
        {kTexFormatRGBA32, "UNKNOWN", 1, 1},
    };
    for (const Family& f : families)
    {
        EXPECT_STREQ(GetCompressedFormatFamilyName(f.format), f.name) << f.format;
        EXPECT_EQ(GetTextureSizeAllowedMultiple(f.format), f.multiple) << f.format;
        EXPECT_EQ(GetMinimumMipSize(f.format), f.minMip) << f.format;
    }

    // Sweeps a range of values so that the ones outside the lists are checked too. Both depth
    // values, 1 and 3, are also unfilterable.
    for (int rt = 0; rt < 20; ++rt)
    {
        EXPECT_EQ(IsDepthRTFormat(rt), rt == 1 || rt == 3) << rt;
        EXPECT_EQ(IsUnfilterableRTFormat(rt), rt == 1 || rt == 2 || rt == 3 || rt == 13 || rt == 15) << rt;
    }
}
