/*
 * Runs the image views, the owning image and the free helpers on small buffers whose results are
 * worked out by hand. Read turns a single ReadPixelRGBA32 call into an array that can be compared
 * and printed. g_Console is the only state shared between tests: a test clears it, installs
 * Capture through SetConsoleHook, makes its calls and removes the hook again before it looks at
 * the lines.
 */
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Rgba = std::array<int, 4>;

Rgba Read(const std::vector<uint8_t>& data, int width, int height, int format, bool clamp, int x, int y)
{
    uint8_t out[4];
    ReadPixelRGBA32(out, data.data(), width, height, format, clamp, x, y);
    return {out[0], out[1], out[2], out[3]};
}

std::vector<std::string> g_Console;
int Capture(int, const char* format, va_list args)
{
    // Longer messages are cut to 511 characters and still end in a zero.
    char buffer[512];
    vsnprintf(buffer, sizeof buffer, format, args);
    g_Console.push_back(buffer);
    return 0;
}
} // namespace

TEST(PixelImage, ImagesWithoutDataDoNothing)
{
    uint8_t pixels[64];
    std::memset(pixels, 0x42, sizeof pixels);
    // Three formats the image refuses and one zero width: each must drop the pointer it was given
    // and keep a null one.
    for (const PixelImage& empty :
         {PixelImage(4, 4, 16, kTexFormatLuminanceAlpha16, pixels), PixelImage(4, 4, 16, kTexFormatDXT1, pixels),
          PixelImage(4, 4, 16, 0, pixels), PixelImage(0, 4, 16, kTexFormatRGBA32, pixels)})
    {
        EXPECT_EQ(empty.GetData(), nullptr);
        uint8_t target[64] = {};
        PixelImage destination(4, 4, 16, kTexFormatRGBA32, target);
        // The empty image is tried as source and as destination; neither the zeros in target nor
        // the 0x42 pattern may change.
        PixelImage::BlitImage(destination, empty, kBlitModeNoScaling);
        PixelImage::BlitImage(empty, destination, kBlitModeNoScaling);
        EXPECT_EQ(target[0], 0);
        EXPECT_EQ(pixels[0], 0x42);
    }
}

TEST(PixelImage, FormatDescriptorsMeetTheDirectLoops)
{
    EXPECT_EQ(FindStandardPixelFormat(DescribeTextureFormat(kTexFormatARGB4444)), kStandardA4R4G4B4);
    EXPECT_EQ(FindStandardPixelFormat(DescribeTextureFormat(kTexFormatRGB565)), kStandardR5G6B5);
    EXPECT_EQ(FindStandardPixelFormat(DescribeTextureFormat(kTexFormatBGR24)), kStandardR8G8B8);
    EXPECT_EQ(FindStandardPixelFormat(DescribeTextureFormat(kTexFormatBGRA32)), kStandardA8R8G8B8);
    // RGBA32 matches none of the standard layouts, yet the blit below still has to convert it.
    EXPECT_EQ(FindStandardPixelFormat(DescribeTextureFormat(kTexFormatRGBA32)), kStandardNone);
    EXPECT_EQ(DescribeTextureFormat(kTexFormatAlpha8).sizeAndKind, 0x88000008u);
    EXPECT_EQ(DescribeTextureFormat(kTexFormatDXT5).sizeAndKind, 0u);

    // RGBA32 bytes R, G, B, A into ARGB32 bytes A, R, G, B.
    uint8_t rgba[4] = {10, 20, 30, 40}, argb[4] = {};
    PixelImage::BlitImage(PixelImage(1, 1, 4, kTexFormatARGB32, argb), PixelImage(1, 1, 4, kTexFormatRGBA32, rgba),
                          kBlitModeNoScaling);
    EXPECT_EQ((std::array<int, 4>{argb[0], argb[1], argb[2], argb[3]}), (std::array<int, 4>{40, 10, 20, 30}));
}

TEST(PixelImage, SubImageClampsTheOrigin)
{
    std::vector<uint8_t> pixels(10 * 10 * 4);
    PixelImage image(10, 10, 40, kTexFormatRGBA32, pixels.data());
    PixelImage sub;
    // An origin of -2 moves to 0 without shortening the width of 4, while the height of 100 is cut
    // to the 10 - 1 = 9 rows that are left.
    PixelImage::GetSubImage(sub, image, -2, 1, 4, 100);
    EXPECT_EQ(sub.GetWidth(), 4);
    EXPECT_EQ(sub.GetHeight(), 9);
    EXPECT_EQ(sub.GetRowBytes(), 40);
    // A view into the parent, not a copy: column 0 of row 1 lies one stride of 40 bytes in.
    EXPECT_EQ(sub.GetData(), pixels.data() + 40);

    PixelImage none;
    PixelImage::GetSubImage(none, PixelImage(0, 0, 0, kTexFormatRGBA32, nullptr), 0, 0, 4, 4);
    EXPECT_EQ(none.GetWidth(), 0);
    EXPECT_EQ(none.GetData(), nullptr);
}

TEST(PixelImage, ReadPixelAddressing)
{
    std::vector<uint8_t> row(4 * 4);
    // Red holds the column plus one, so the value read names the column it came from.
    for (int x = 0; x < 4; ++x)
        row[x * 4] = static_cast<uint8_t>(x + 1);
    struct Case
    {
        bool clamp;
        int x;
        // Without clamping x wraps around the width of 4: -1 and -5 both land on 3, and 9 on 1.
        // With clamping 7 stops at 3 and -4 at 0.
        int expectedColumn;
    } cases[] = {{false, -1, 3}, {false, -5, 3}, {false, 9, 1}, {true, 7, 3}, {true, -4, 0}, {false, 2, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(Read(row, 4, 1, kTexFormatRGBA32, c.clamp, c.x, 0)[0], c.expectedColumn + 1) << c.clamp << " " << c.x;
}

TEST(PixelImage, ReadPixelFormats)
{
    struct Case
    {
        int format;
        // The 16-bit formats are stored low byte first. In ARGB4444 the bytes C4 F8 are the value
        // 0xF8C4, so A = F, R = 8, G = C and B = 4, and each digit is doubled: 8 becomes 0x88. In
        // RGB565 the value 0x001F is full blue.
        std::vector<uint8_t> bytes;
        Rgba expected;
    } cases[] = {
        {kTexFormatAlpha8, {0x33}, {255, 255, 255, 0x33}},
        {kTexFormatARGB4444, {0xC4, 0xF8}, {0x88, 0xCC, 0x44, 0xFF}},
        {kTexFormatRGB24, {1, 2, 3}, {1, 2, 3, 255}},
        {kTexFormatRGBA32, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {kTexFormatARGB32, {4, 1, 2, 3}, {1, 2, 3, 4}},
        {kTexFormatRGB565, {0xFF, 0xFF}, {255, 255, 255, 255}},
        {kTexFormatRGB565, {0x1F, 0x00}, {0, 0, 255, 255}},
        {kTexFormatRGBA4444, {0x21, 0x43}, {0x44, 0x33, 0x22, 0x11}},
        {kTexFormatBGRA32, {3, 2, 1, 4}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.bytes, 1, 1, c.format, true, 0, 0), c.expected) << c.format;
}

TEST(PixelImage, ReadPixelRefusals)
{
    std::vector<uint8_t> data(64, 0);
    g_Console.clear();
    SetConsoleHook(Capture);
    // Each refused format reads as opaque white and reports once, so the five formats here must
    // give the five lines counted below.
    for (int format : {int(kTexFormatARGBFloat), int(kTexFormatBGR24), int(kTexFormatLuminanceAlpha16),
                       int(kTexFormatETC2_RGB8), 99})
        EXPECT_EQ(Read(data, 2, 2, format, true, 0, 0), (Rgba{255, 255, 255, 255})) << format;
    // The hook comes off before the fatal check, so a failure there can't leave it installed for
    // later tests.
    SetConsoleHook(nullptr);
    ASSERT_EQ(g_Console.size(), 5u);
    // Finding the text at position 0 means the message starts with it; whatever follows is not
    // compared.
    EXPECT_EQ(g_Console[0].rfind(
                  "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT\n", 0),
              0u);

    // DXT blocks have no software decoder: the pixel reads as opaque white, without a report.
    g_Console.clear();
    SetConsoleHook(Capture);
    // The data is all zeros, which as a DXT1 block would be black, so white shows that nothing was
    // decoded.
    EXPECT_EQ(Read(data, 6, 8, kTexFormatDXT1, true, 5, 4), (Rgba{255, 255, 255, 255}));
    SetConsoleHook(nullptr);
    EXPECT_TRUE(g_Console.empty());
}

TEST(OwnedPixelImage, SetFormatKeepsOrReallocates)
{
    OwnedPixelImage image(4, 4, kTexFormatRGBA32);
    ASSERT_NE(image.GetData(), nullptr);
    uint8_t* block = image.GetData();
    // RGB24 needs 48 bytes and the block has 64, so with false the same block stays in use and
    // only the row size shrinks to 12.
    image.SetFormat(4, 4, kTexFormatRGB24, false);
    EXPECT_EQ(image.GetData(), block);
    EXPECT_EQ(image.GetRowBytes(), 12);
    image.SetFormat(4, 4, kTexFormatRGBA32, true);
    // A new block could land at the old address, so only its presence is checked.
    EXPECT_NE(image.GetData(), nullptr);
    EXPECT_EQ(image.GetRowBytes(), 16);

    OwnedPixelImage unblittable(4, 4, kTexFormatDXT5);
    // A block-compressed format gets no pixel memory, though the size is still recorded.
    EXPECT_EQ(unblittable.GetData(), nullptr);
    EXPECT_EQ(unblittable.GetWidth(), 4);
}

TEST(OwnedPixelImage, ConvertInPlace)
{
    OwnedPixelImage image(2, 1, kTexFormatRGBA32);
    const uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(image.GetData(), pixels, 8);
    image.ConvertIfChanged(2, 1, kTexFormatRGB24, kBlitModeNoScaling);
    ASSERT_EQ(image.GetFormat(), kTexFormatRGB24);
    // The alpha bytes 4 and 8 are gone and the second pixel has moved up to byte 3.
    const uint8_t expected[6] = {1, 2, 3, 5, 6, 7};
    EXPECT_EQ(std::memcmp(image.GetData(), expected, 6), 0);
    uint8_t* block = image.GetData();
    image.ConvertIfChanged(2, 1, kTexFormatRGB24, kBlitModeNoScaling); // unchanged: nothing happens
    EXPECT_EQ(image.GetData(), block);
}

TEST(ImageHelpers, BuildMipMapsOfAFlatChain)
{
    // 8 x 2 RGBA32: levels 4 x 1, 2 x 1, 1 x 1. Each 4 x 1 channel is ((a + b) / 2 + (c + d) / 2) / 2.
    const int total = CalculateImageMipMapSize(8, 2, kTexFormatRGBA32);
    std::vector<uint8_t> chain(total, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 4; ++c)
                chain[(y * 8 + x) * 4 + c] = static_cast<uint8_t>(x * 30 + y * 7 + c);
    BuildMipMaps(chain.data(), 8, 2, 1, kTexFormatRGBA32);
    EXPECT_EQ(CalculateMipMapCount(8, 2, 1), 4);
    const uint8_t* level1 = chain.data() + 8 * 2 * 4;
    for (int x = 0; x < 4; ++x)
    {
        // For x = 0 the four values are 0, 30, 7 and 37: the pairs halve to 15 and 22, and those
        // to 18. The exact mean is 18.5, so halving in stages and rounding down is part of what is
        // checked.
        const int a = (2 * x) * 30, b = (2 * x + 1) * 30, c = a + 7, d = b + 7;
        EXPECT_EQ(level1[x * 4], ((a + b) / 2 + (c + d) / 2) / 2) << x;
    }
    // Skips level 1 with 4 texels and level 2 with 2, at four bytes each.
    const uint8_t* level3 = level1 + 4 * 4 + 2 * 4;
    EXPECT_NE(level3[0], 0); // the 1 x 1 level was written
}

TEST(ImageHelpers, BuildMipMapsOfAVolume)
{
    // 4 x 4 x 3: level 1 (2 x 2 x 1) is the byte-wise average of halved slices 0 and 1; slice 2 is unused.
    const int slice = 4 * 4 * 4;
    // Three slices of 64 bytes, then 16 bytes for level 1 and 4 for the last level.
    std::vector<uint8_t> chain(slice * 3 + 2 * 2 * 4 + 4, 0);
    std::memset(chain.data(), 100, slice);
    std::memset(chain.data() + slice, 51, slice);
    // The brightest value goes into the slice that must not count; mixing it in would lift the
    // result above 75.
    std::memset(chain.data() + 2 * slice, 255, slice);
    BuildMipMaps(chain.data(), 4, 4, 3, kTexFormatRGBA32);
    for (int i = 0; i < 2 * 2 * 4; ++i)
        EXPECT_EQ(chain[3 * slice + i], (100 + 51) >> 1) << i;
}

TEST(ImageHelpers, PadImageEdges)
{
    std::vector<uint8_t> pixels(4 * 4, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            pixels[y * 4 + x] = static_cast<uint8_t>(10 * y + x + 1);
    PadImageEdges(PixelImage(4, 4, 4, kTexFormatAlpha8, pixels.data()), 3, 2);
    // Column 3 repeats column 2, and rows 2 and 3 repeat row 1 including its padded end, which
    // puts 13 in the corner.
    const uint8_t expected[16] = {1, 2, 3, 3, 11, 12, 13, 13, 11, 12, 13, 13, 11, 12, 13, 13};
    EXPECT_EQ(std::memcmp(pixels.data(), expected, 16), 0);
}

TEST(ImageHelpers, BlockImageCopies)
{
    // 6 x 6 DXT1 into 12 x 12 with clearing: rows of 16 bytes into rows of 24, then one more zero row.
    std::vector<uint8_t> source(32, 0xAB), destination(24 * 3, 0x77);
    CopyBlockImage(kTexFormatDXT1, source.data(), 6, 6, destination.data(), 12, 12, true);
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 24; ++i)
            EXPECT_EQ(destination[row * 24 + i], row < 2 && i < 16 ? 0xAB : 0x00) << row << " " << i;

    std::vector<uint8_t> keep(24 * 3, 0x77);
    CopyBlockImage(kTexFormatDXT1, source.data(), 6, 6, keep.data(), 12, 12, false);
    // Byte 20 lies in the third block of the first row and byte 48 starts the third row; the
    // source reaches neither, so without clearing both keep their old value.
    EXPECT_EQ(keep[20], 0x77);
    EXPECT_EQ(keep[2 * 24], 0x77);

    const uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t expanded[16] = {};
    ExpandDXT1ToDXT5(block, 4, 4, expanded, 4);
    for (int i = 0; i < 8; ++i)
    {
        // A DXT5 block is eight alpha bytes followed by eight colour bytes. With the alpha half
        // all ones each texel is opaque, and the DXT1 block moves unchanged into the colour half.
        EXPECT_EQ(expanded[i], 0xFF);
        EXPECT_EQ(expanded[8 + i], block[i]);
    }
}
