#include "Runtime/Graphics/TextureDecompression.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace
{
using Rgba = std::array<int, 4>;

Rgba PixelAt(const std::vector<uint8_t>& image, int width, int x, int y)
{
    const uint8_t* p = &image[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

std::vector<uint8_t> DecodeBlock(TextureFormat format, const std::vector<uint8_t>& block)
{
    std::vector<uint8_t> out(4 * 4 * 4, 0xCD);
    EXPECT_TRUE(DecompressNativeTextureFormat(format, 4, 4, block.data(), 4, 4, out.data()));
    return out;
}
} // namespace

// Blocks built by hand; the expected colours are worked out from the block layouts.
TEST(TextureDecompression, Etc2ColourModes)
{
    struct Case
    {
        const char* name;
        TextureFormat format;
        std::vector<uint8_t> block;
        // Expected colour for each pixel (x, y), given as a function of the pixel.
        Rgba (*expected)(int x, int y);
    };
    const Case cases[] = {
        {"individual, codewords 0 and 7, pixel (3,3) at the largest negative modifier",
         kTexFormatETC2_RGB8,
         {0x81, 0x42, 0x23, 0x1C, 0x80, 0x00, 0x80, 0x00},
         [](int x, int y) -> Rgba
         {
             if (x == 3 && y == 3)
                 return {0, 0, 0, 255};
             return x < 2 ? Rgba{138, 70, 36, 255} : Rgba{64, 81, 98, 255};
         }},
        {"differential with flip: top and bottom halves",
         kTexFormatETC2_RGB8,
         {0x81, 0x47, 0x20, 0x2B, 0x00, 0x00, 0xFF, 0xFF},
         [](int, int y) -> Rgba {
             return y < 2 ? Rgba{149, 83, 50, 255} : Rgba{169, 86, 62, 255};
         }},
        {"T mode: index i % 4 picks paint colour",
         kTexFormatETC2_RGB8,
         {0xF9, 0x23, 0x45, 0x67, 0xCC, 0xCC, 0xAA, 0xAA},
         [](int x, int y) -> Rgba
         {
             const Rgba paint[4] = {{221, 34, 51, 255}, {84, 101, 118, 255}, {68, 85, 102, 255}, {52, 69, 86, 255}};
             return paint[(x * 4 + y) % 4];
         }},
        {"T mode punch-through, opaque flag clear: index 2 is transparent black",
         kTexFormatETC2_RGB8A1,
         {0xF9, 0x23, 0x45, 0x65, 0xCC, 0xCC, 0xAA, 0xAA},
         [](int x, int y) -> Rgba
         {
             const Rgba paint[4] = {{221, 34, 51, 255}, {84, 101, 118, 255}, {0, 0, 0, 0}, {52, 69, 86, 255}};
             return paint[(x * 4 + y) % 4];
         }},
        {"H mode, first base colour below the second: distance 23",
         kTexFormatETC2_RGB8,
         {0x00, 0x04, 0x88, 0x06, 0xFF, 0x00, 0x00, 0x00},
         [](int x, int) -> Rgba {
             return x < 2 ? Rgba{23, 23, 40, 255} : Rgba{40, 23, 23, 255};
         }},
        {"H mode, first base colour above the second: distance 32",
         kTexFormatETC2_RGB8,
         {0x08, 0x04, 0x88, 0x06, 0xFF, 0x00, 0x00, 0x00},
         [](int x, int) -> Rgba {
             return x < 2 ? Rgba{49, 32, 49, 255} : Rgba{49, 32, 32, 255};
         }},
        {"planar: red falls off along x + y",
         kTexFormatETC2_RGB8,
         {0x40, 0x00, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00},
         [](int x, int y) -> Rgba
         {
             const int red[7] = {130, 98, 65, 33, 0, 0, 0};
             return {red[x + y], 0, 0, 255};
         }},
        {"punch-through with opaque flag set decodes as plain differential",
         kTexFormatETC2_RGB8A1,
         {0x81, 0x47, 0x20, 0x2B, 0x00, 0x00, 0xFF, 0xFF},
         [](int, int y) -> Rgba {
             return y < 2 ? Rgba{149, 83, 50, 255} : Rgba{169, 86, 62, 255};
         }},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> out = DecodeBlock(c.format, c.block);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(PixelAt(out, 4, x, y), c.expected(x, y)) << c.name << " at " << x << "," << y;
    }
}

TEST(TextureDecompression, PunchThroughAllTransparent)
{
    // Opaque flag clear, differential mode, every index 2 (msb set, lsb clear).
    std::vector<uint8_t> out = DecodeBlock(kTexFormatETC2_RGB8A1, {0x81, 0x47, 0x20, 0x29, 0xFF, 0xFF, 0x00, 0x00});
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(PixelAt(out, 4, i % 4, i / 4), (Rgba{0, 0, 0, 0}));
}

TEST(TextureDecompression, EacAlphaBlocks)
{
    const std::vector<uint8_t> colour = {0x81, 0x47, 0x20, 0x2B, 0x00, 0x00, 0xFF, 0xFF};
    struct Case
    {
        std::vector<uint8_t> alpha;
        int expected;
    } cases[] = {
        {{128, 0x00, 0, 0, 0, 0, 0, 0}, 128},                   // multiplier 0 keeps the base
        {{100, 0x2D, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 118}, // table 13, index 7: +9 x 2
        {{250, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 255}, // clamped high
        {{5, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 0},     // table 0, index 0: -3 x 15
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> block = c.alpha;
        block.insert(block.end(), colour.begin(), colour.end());
        std::vector<uint8_t> out = DecodeBlock(kTexFormatETC2_RGBA8, block);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                EXPECT_EQ(PixelAt(out, 4, x, y)[3], c.expected);
                EXPECT_EQ(PixelAt(out, 4, x, y)[0], y < 2 ? 149 : 169);
            }
    }
}

TEST(TextureDecompression, Etc2WritesOnlyTheDestinationRectangle)
{
    // 6 x 6 texels read as 2 x 2 blocks; the destination row is 6 pixels and nothing past 6 x 6 is touched.
    std::vector<uint8_t> source;
    for (int i = 0; i < 4; ++i)
        source.insert(source.end(), {0x81, 0x47, 0x20, 0x2B, 0x00, 0x00, 0xFF, 0xFF});
    std::vector<uint8_t> out(6 * 6 * 4 + 64, 0xCD);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGB8, 6, 6, source.data(), 6, 6, out.data()));
    EXPECT_EQ(PixelAt(out, 6, 5, 5), (Rgba{149, 83, 50, 255})); // block (1,1), local (1,1): top half
    EXPECT_EQ(PixelAt(out, 6, 4, 2), (Rgba{169, 86, 62, 255})); // block (1,0), local (0,2): bottom half
    for (size_t i = 6 * 6 * 4; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0xCD) << i;
}

TEST(TextureDecompression, RefusedFormatsWriteNothing)
{
    const TextureFormat refused[] = {kTexFormatDXT1,      kTexFormatDXT3,          kTexFormatDXT5,
                                     kTexFormatETC1_RGB4, kTexFormatATC_RGB4,      kTexFormatATC_RGBA8,
                                     kTexFormatEAC_R11,   kTexFormatEAC_RG11,      kTexFormatASTC_4x4,
                                     kTexFormatRGBA32,    kTexFormatEAC_R11_SIGNED};
    std::vector<uint8_t> source(64, 0x5A);
    for (TextureFormat format : refused)
    {
        std::vector<uint8_t> out(64, 0xCD);
        EXPECT_FALSE(DecompressNativeTextureFormat(format, 4, 4, source.data(), 4, 4, out.data())) << format;
        EXPECT_EQ(out, std::vector<uint8_t>(64, 0xCD)) << format;
    }
}

namespace
{
// One PVRTC block: modulation word then colour word (colour B high, colour A low with the mode in bit 0).
void PutPvrtcBlock(std::vector<uint8_t>& source, int index, uint32_t modulation, uint16_t colourA, uint16_t colourB,
                   bool mode)
{
    uint32_t colours = (static_cast<uint32_t>(colourB) << 16) | (colourA & 0xFFFE) | (mode ? 1 : 0);
    uint8_t* p = &source[8 * index];
    for (int i = 0; i < 4; ++i)
    {
        p[i] = static_cast<uint8_t>(modulation >> (8 * i));
        p[4 + i] = static_cast<uint8_t>(colours >> (8 * i));
    }
}

constexpr uint16_t kOpaqueRed = 0xFC00;  // opaque, R 31, G 0, B 0
constexpr uint16_t kOpaqueBlue = 0x801F; // opaque, R 0, G 0, B 31
} // namespace

TEST(TextureDecompression, PvrtcFourBitsUniformBlocks)
{
    // A 4 x 4 texture still has a 2 x 2 grid of blocks (32 bytes). With identical blocks every pixel is the
    // modulated mix of A and B: weight 0 gives A, 8 gives B, 3 gives (A * 5 + B * 3) / 8.
    struct Case
    {
        uint32_t modulation;
        Rgba expected;
    } cases[] = {
        {0x00000000, {255, 0, 0, 255}},
        {0xFFFFFFFF, {0, 0, 255, 255}},
        {0x55555555, {159, 0, 95, 255}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> source(32);
        for (int i = 0; i < 4; ++i)
            PutPvrtcBlock(source, i, c.modulation, kOpaqueRed, kOpaqueBlue, false);
        std::vector<uint8_t> out(4 * 4 * 4);
        ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB4, 4, 4, source.data(), 4, 4, out.data()));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(PixelAt(out, 4, x, y), c.expected) << std::hex << c.modulation << " " << x << "," << y;
    }
}

TEST(TextureDecompression, PvrtcBlocksAreTwiddled)
{
    // 8 x 8 at 4 bits per pixel: 2 x 2 blocks. Block (1, 0) sits at Morton index 2, block (0, 1) at index 1.
    // The pixel at a block's centre offset (x = 4 * bx + 2, y = 4 * by + 2) takes that block's colours alone.
    std::vector<uint8_t> source(32);
    PutPvrtcBlock(source, 0, 0, 0x8000, 0x8000, false);     // black
    PutPvrtcBlock(source, 1, 0, 0x83E0, 0x8000, false);     // (0,1): green
    PutPvrtcBlock(source, 2, 0, kOpaqueRed, 0x8000, false); // (1,0): red
    PutPvrtcBlock(source, 3, 0, 0x801E, 0x8000, false);     // (1,1): blue (4-bit blue 15)
    std::vector<uint8_t> out(8 * 8 * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB4, 8, 8, source.data(), 8, 8, out.data()));
    EXPECT_EQ(PixelAt(out, 8, 2, 2), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(PixelAt(out, 8, 6, 2), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(out, 8, 2, 6), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(PixelAt(out, 8, 6, 6), (Rgba{0, 0, 255, 255}));
    // Pixel (0, 2) lies between red (1, 0) on its left (wrapping) and black (0, 0) on its right, at dx = 2:
    // (31 * 4 - 31 * 2) * 4 >> 1 = 124, widened to 124 + 3.
    EXPECT_EQ(PixelAt(out, 8, 0, 2)[0], 127);
}

TEST(TextureDecompression, PvrtcPunchThroughAndTranslucentColours)
{
    // Mode 1 at 4 bits: value 2 makes the pixel transparent; weights are 0, 4, 4, 8.
    std::vector<uint8_t> source(32);
    for (int i = 0; i < 4; ++i)
        PutPvrtcBlock(source, i, 0xAAAAAAAA, kOpaqueRed, kOpaqueBlue, true);
    std::vector<uint8_t> out(4 * 4 * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA4, 4, 4, source.data(), 4, 4, out.data()));
    EXPECT_EQ(PixelAt(out, 4, 1, 1), (Rgba{127, 0, 127, 0})); // weight 4 of 8, alpha cleared

    // Translucent colour: alpha 3 bits doubled (7 -> 14 -> 238), 4-bit channels widened.
    std::vector<uint8_t> translucent(32);
    for (int i = 0; i < 4; ++i)
        PutPvrtcBlock(translucent, i, 0, 0x7F00, 0x7F00, false); // alpha 7, R 15, G 0, B 0
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA4, 4, 4, translucent.data(), 4, 4, out.data()));
    EXPECT_EQ(PixelAt(out, 4, 0, 0), (Rgba{255, 0, 0, 238}));
}

TEST(TextureDecompression, PvrtcTwoBitsDirectModulation)
{
    // 16 x 8 at 2 bits per pixel: 2 x 2 blocks of 8 x 4. Mode 0: one bit per pixel, 0 or full weight.
    std::vector<uint8_t> source(32);
    for (int i = 0; i < 4; ++i)
        PutPvrtcBlock(source, i, 0x0000FFFF, kOpaqueRed, kOpaqueBlue, false); // rows 0, 1 -> B; rows 2, 3 -> A
    std::vector<uint8_t> out(16 * 8 * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB2, 16, 8, source.data(), 16, 8, out.data()));
    EXPECT_EQ(PixelAt(out, 16, 3, 1), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(out, 16, 3, 2), (Rgba{255, 0, 0, 255}));
}

TEST(TextureDecompression, PvrtcTwoBitsInterpolatedModulation)
{
    // Mode 1: even (x + y) pixels carry 2-bit values; odd ones average their four neighbours.
    // All stored values 3 (weight 8) -> every pixel is B.
    std::vector<uint8_t> source(32);
    for (int i = 0; i < 4; ++i)
        PutPvrtcBlock(source, i, 0xFFFFFFFF, kOpaqueRed, kOpaqueBlue, true);
    std::vector<uint8_t> out(16 * 8 * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA2, 16, 8, source.data(), 16, 8, out.data()));
    EXPECT_EQ(PixelAt(out, 16, 0, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(out, 16, 1, 0), (Rgba{0, 0, 255, 255}));

    // Stored values 1 (weight 3): the odd pixels average to (3 * 4 + 2) / 4 = 3 as well.
    for (int i = 0; i < 4; ++i)
        PutPvrtcBlock(source, i, 0x55555555, kOpaqueRed, kOpaqueBlue, true);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA2, 16, 8, source.data(), 16, 8, out.data()));
    EXPECT_EQ(PixelAt(out, 16, 1, 0), PixelAt(out, 16, 0, 0));
    EXPECT_EQ(PixelAt(out, 16, 0, 0), (Rgba{159, 0, 95, 255}));
}
