/*
 * Runs small images through the blitter and compares the resulting bits with worked values or with
 * a second conversion path. An Image pairs a pixel buffer with the surface that describes it, and
 * spare bytes or a fill value show writes that land outside the target area. ConvertOne sends a
 * single pixel through the unscaled path, while AsGeneric steers the same masks into the generic
 * loops so that both paths can be compared. The remaining tests cover scaling, clipping, flipping,
 * direct calls of a row loop, and the refusal of float layouts, whose report a console hook
 * collects in a global list.
 */
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/Blit/BlitRowLoops.h"
#include "Runtime/GfxDevice/Blit/Blitter.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
const PixelFormatDesc& Std(StandardPixelFormat f)
{
    return GetStandardPixelFormat(f);
}

// A surface over its own pixel buffer.
struct Image
{
    BlitSurface surface;
    std::vector<uint8_t> bytes;

    Image(int width, int height, const PixelFormatDesc& format, int padding = 0, uint8_t fill = 0)
    {
        surface.width = width;
        surface.height = height;
        surface.format = format;
        // Padding is counted in bytes and added to each row: 3 pixels of 4 bytes with a padding of
        // 4 give a pitch of 16, so two rows take 32 bytes.
        surface.pitch = width * format.BytesPerPixel() + padding;
        bytes.assign(static_cast<size_t>(surface.pitch) * height, fill);
        // Points into this object's own vector. A copied Image gets its own bytes, but its surface
        // still addresses the buffer of the object it was copied from. Use At, Get and Set on a
        // copy, and do not blit through its surface.
        surface.data = bytes.data();
    }
    uint8_t* At(int x, int y) { return bytes.data() + y * surface.pitch + x * surface.format.BytesPerPixel(); }
    uint32_t Get(int x, int y)
    {
        uint32_t v = 0;
        // The lowest byte comes first whatever the host's byte order, so the 24-bit value 0x123456
        // lies in memory as 56 34 12.
        for (int i = 0; i < surface.format.BytesPerPixel(); ++i)
            v |= static_cast<uint32_t>(At(x, y)[i]) << (8 * i);
        return v;
    }
    void Set(int x, int y, uint32_t v)
    {
        // Bits above the pixel size are dropped: a 16-bit layout stores the low two bytes of v.
        for (int i = 0; i < surface.format.BytesPerPixel(); ++i)
            At(x, y)[i] = static_cast<uint8_t>(v >> (8 * i));
    }
};

// The same masks as a standard layout but not equal to it (another kind bit), so the set-up cannot find it
// among the standard layouts and chooses the generic loops.
PixelFormatDesc AsGeneric(const PixelFormatDesc& f)
{
    PixelFormatDesc g(f.BitsPerPixel(), f.redMask, f.greenMask, f.blueMask, f.alphaMask, kPixelFormatInteger);
    // Added after construction, so the channel widths and top bits are still derived from the
    // unchanged masks, and the low bits keep the pixel size.
    g.sizeAndKind |= 0x04000000;
    return g;
}

// Has an alpha mask and no colour masks, so a conversion into it shows what becomes of alpha
// alone.
const PixelFormatDesc kAlpha8(8, 0, 0, 0, 0xFF, kPixelFormatInteger | kPixelFormatGrey);

uint32_t ConvertOne(const PixelFormatDesc& dst, const PixelFormatDesc& src, uint32_t pixel)
{
    // Both images are 1 x 1 and the target starts at zero, so target bits that no channel covers
    // read back as 0.
    Image s(1, 1, src), d(1, 1, dst);
    s.Set(0, 0, pixel);
    BlitPixels(d.surface, s.surface, kBlitModeNoScaling);
    return d.Get(0, 0);
}

std::vector<std::string> g_Reports;
int CaptureConsole(int, const char* format, va_list args)
{
    // Longer messages are cut to 1023 characters; vsnprintf terminates the text within the given
    // size.
    char buffer[1024];
    vsnprintf(buffer, sizeof buffer, format, args);
    g_Reports.push_back(buffer);
    return 0;
}
} // namespace

TEST(PixelFormatDesc, StandardLayoutsAndDerivedBytes)
{
    // The low bits hold the bits per pixel, 8, 16 and 32 in these three lines, and the high bits
    // tell the grey layout from the colour ones.
    EXPECT_EQ(Std(kStandardL8).sizeAndKind, 0x88000008u);
    EXPECT_EQ(Std(kStandardR5G6B5).sizeAndKind, 0x90000010u);
    EXPECT_EQ(Std(kStandardA8R8G8B8).sizeAndKind, 0x90000020u);
    EXPECT_EQ(Std(kStandardR8G8B8).BytesPerPixel(), 3);
    const PixelFormatDesc& a4 = Std(kStandardA4R4G4B4);
    // The mask 0xF000 covers bits 12 to 15, hence a width of 4 and a top bit of 15.
    EXPECT_EQ(a4.channelWidth[kPixelSlotAlpha], 4);
    EXPECT_EQ(a4.channelTopBit[kPixelSlotAlpha], 15);
    // 255 marks a channel the layout does not have.
    EXPECT_EQ(Std(kStandardR5G6B5).channelTopBit[kPixelSlotAlpha], 255);
    // The lookup goes by size, masks and kind, so a description built from scratch is recognised
    // as the standard layout.
    EXPECT_EQ(FindStandardPixelFormat(PixelFormatDesc(16, 0x7C00, 0x03E0, 0x1F, 0x8000, kPixelFormatInteger)),
              kStandardA1R5G5B5);
    EXPECT_EQ(FindStandardPixelFormat(AsGeneric(Std(kStandardR5G6B5))), kStandardNone);
    // Equality ignores the derived bytes.
    PixelFormatDesc tweaked = Std(kStandardR3G3B2);
    tweaked.channelWidth[0] = 99;
    EXPECT_EQ(tweaked, Std(kStandardR3G3B2));
}

TEST(Blitter, DirectConversionExamples)
{
    // Colour is moved by shifts and not rescaled: a 5-bit 31 becomes 31 << 3 = 0xF8, a 6-bit 63
    // becomes 0xFC. Alpha is stretched instead, so a 4-bit 0xF becomes 0xF * 0x11 = 0xFF.
    // Narrowing keeps the top bits: in 0x80FF7F01, green 0x7F >> 3 is 15, blue 0x01 >> 3 is 0, and
    // alpha 0x80 has its top bit set. A source without alpha counts as opaque.
    struct Case
    {
        const char* name;
        StandardPixelFormat src, dst;
        uint32_t in, out;
    } cases[] = {
        {"565 white to 8888", kStandardR5G6B5, kStandardA8R8G8B8, 0xFFFF, 0xFFF8FCF8},
        {"4444 to 8888 widens alpha by 0x11", kStandardA4R4G4B4, kStandardA8R8G8B8, 0xF8C4, 0xFF80C040},
        {"8888 to 1555 keeps top bits", kStandardA8R8G8B8, kStandardA1R5G5B5, 0x80FF7F01,
         0x8000 | (31 << 10) | (15 << 5)},
        {"1555 colour without alpha to 4444", kStandardA1R5G5B5, kStandardA4R4G4B4, 0x7FFF, 0x0FFF},
        {"1555 alpha only to 4444", kStandardA1R5G5B5, kStandardA4R4G4B4, 0x8000, 0xF000},
        {"1555 alpha to 8888 is 0xFF", kStandardA1R5G5B5, kStandardA8R8G8B8, 0x8000, 0xFF000000},
        {"332 white to 888", kStandardR3G3B2, kStandardR8G8B8, 0xFF, 0xE0E0C0},
        {"8888 to 565 drops alpha", kStandardA8R8G8B8, kStandardR5G6B5, 0x12FFFFFF, 0xFFFF},
        {"565 to 4444 makes alpha opaque", kStandardR5G6B5, kStandardA4R4G4B4, 0x0000, 0xF000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertOne(Std(c.dst), Std(c.src), c.in), c.out) << c.name;
}

TEST(Blitter, DirectLoopsMatchTheGenericMappingExceptWidenedAlpha)
{
    const StandardPixelFormat colour[] = {kStandardR3G3B2,   kStandardR5G6B5,   kStandardR8G8B8,
                                          kStandardA1R5G5B5, kStandardA4R4G4B4, kStandardA8R8G8B8};
    // The fixed seed repeats the same pixels on each run, so a reported failure can be reproduced.
    std::mt19937 rng(7);
    for (StandardPixelFormat s : colour)
        for (StandardPixelFormat d : colour)
        {
            if (s == d)
                continue;
            // True for 1555 to 4444, 1555 to 8888 and 4444 to 8888. The direct loops stretch alpha
            // in these pairs, so it is masked out on both sides and the colour bits alone are
            // compared.
            const bool widened = Std(s).alphaMask != 0 && Std(d).alphaMask != 0 &&
                                 Std(s).channelWidth[kPixelSlotAlpha] < Std(d).channelWidth[kPixelSlotAlpha];
            for (int i = 0; i < 64; ++i)
            {
                const uint32_t bits = Std(s).BitsPerPixel();
                // Shifting a 32-bit 1 by 32 is undefined, hence the separate case. For 24 bits the
                // mask is 0xFFFFFF.
                const uint32_t pixel = rng() & (bits == 32 ? 0xFFFFFFFFu : ((1u << bits) - 1));
                uint32_t direct = ConvertOne(Std(d), Std(s), pixel);
                uint32_t generic = ConvertOne(AsGeneric(Std(d)), AsGeneric(Std(s)), pixel);
                if (widened)
                {
                    direct &= ~Std(d).alphaMask;
                    generic &= ~Std(d).alphaMask;
                }
                ASSERT_EQ(direct, generic) << s << "->" << d << " pixel " << std::hex << pixel;
            }
        }
}

TEST(Blitter, WholeByteLayoutsMoveEachChannelByteAndMayConvertInPlace)
{
    // The four-byte layouts of RGBA32, ARGB32 and BGRA32 textures: unscaled conversions between them move
    // whole bytes (their own loops), with the result the channel masks give.
    const PixelFormatDesc layouts[] = {
        PixelFormatDesc(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, kPixelFormatInteger),
        PixelFormatDesc(32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF, kPixelFormatInteger),
        PixelFormatDesc(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kPixelFormatInteger),
    };
    // Brings a channel down to bit 0 so that values from different positions compare: mask
    // 0xFF0000 gives low = 16. The mask must not be zero, because the loop stops at its first set
    // bit.
    const auto channel = [](uint32_t pixel, uint32_t mask)
    {
        int low = 0;
        while (((mask >> low) & 1) == 0)
            ++low;
        return (pixel & mask) >> low;
    };
    std::mt19937 rng(11);
    for (const PixelFormatDesc& s : layouts)
        for (const PixelFormatDesc& d : layouts)
        {
            if (s == d)
                continue;
            for (bool inPlace : {false, true})
            {
                // A width of 37 is no multiple of 2, 4, 8 or 16, so a loop that takes several
                // pixels at a time also has to handle a remainder. The rows are 152 bytes apart
                // here and 156 in the separate target.
                Image source(37, 3, s, 4);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 37; ++x)
                        source.Set(x, y, static_cast<uint32_t>(rng()));
                Image original = source; // its own copy of the bytes (Get reads the copy's buffer)
                Image separate(37, 3, d, 8);
                Image& target = inPlace ? source : separate;
                // For the in-place case this is the source's own memory and pitch under another
                // format. That works because both layouts use four bytes per pixel, so no pixel
                // overwrites its neighbour.
                BlitSurface destination = target.surface;
                destination.format = d;
                BlitPixels(destination, source.surface, kBlitModeNoScaling);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 37; ++x)
                    {
                        // Read from the copy, since the in-place blit has already overwritten the
                        // source image.
                        const uint32_t from = original.Get(x, y);
                        const uint32_t to = target.Get(x, y);
                        ASSERT_EQ(channel(to, d.redMask), channel(from, s.redMask)) << x << "," << y;
                        ASSERT_EQ(channel(to, d.greenMask), channel(from, s.greenMask)) << x << "," << y;
                        ASSERT_EQ(channel(to, d.blueMask), channel(from, s.blueMask)) << x << "," << y;
                        ASSERT_EQ(channel(to, d.alphaMask), channel(from, s.alphaMask)) << x << "," << y;
                    }
                // The row padding is left alone.
                if (!inPlace)
                {
                    // Byte 148 is the first one behind the 37 pixels of row 0 and still holds the
                    // zero fill.
                    EXPECT_EQ(separate.bytes[37 * 4], 0);
                }
            }
        }
}

TEST(Blitter, SameLayoutCopiesEveryByteOfTheRows)
{
    // A 32-bit layout whose masks cover only 24 bits: the copy still takes the uncovered byte.
    const PixelFormatDesc partial(32, 0xFF0000, 0xFF00, 0xFF, 0, kPixelFormatInteger);
    Image src(3, 2, partial), dst(3, 2, partial, 4, 0xEE);
    // Values 1 to 24, none of them zero and none equal to the 0xEE fill, so a byte that was
    // skipped would show.
    for (size_t i = 0; i < src.bytes.size(); ++i)
        src.bytes[i] = static_cast<uint8_t>(i + 1);
    BlitPixels(dst.surface, src.surface, kBlitModeBilinear); // same size: no scaling whatever the mode
    // The rows are compared one at a time because the pitches differ: row 1 starts at byte 12 in
    // the source and at byte 16 in the target.
    EXPECT_EQ(std::memcmp(dst.At(0, 0), src.At(0, 0), 12), 0);
    EXPECT_EQ(std::memcmp(dst.At(0, 1), src.At(0, 1), 12), 0);
    EXPECT_EQ(dst.bytes[12], 0xEE); // pitch padding untouched
}

TEST(Blitter, ModeZeroCopiesOnlyTheCommonRectangle)
{
    // The common rectangle is 2 x 4. Target rows 4 and 5 lie below the source and keep the fill,
    // which reads as 0x1111 in a 16-bit pixel.
    Image src(4, 4, Std(kStandardA8R8G8B8)), dst(2, 6, Std(kStandardR5G6B5), 0, 0x11);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.Set(x, y, 0xFFFFFFFF);
    BlitPixels(dst.surface, src.surface, kBlitModeNoScaling);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(dst.Get(x, y), y < 4 ? 0xFFFFu : 0x1111u) << x << "," << y;
}

TEST(Blitter, BilinearBetweenLayoutsFallsBackToNearest)
{
    // 4 pixels of increasing red into 2: nearest takes source pixels 1 and 3 (start = step / 2 = 1.0).
    Image src(4, 1, Std(kStandardA8R8G8B8)), dst(2, 1, Std(kStandardR8G8B8));
    // Red is 0, 60, 120 and 180. Averaging pairs would give 30 and 150, so the 60 and 180 expected
    // below show that whole pixels were picked.
    for (int x = 0; x < 4; ++x)
        src.Set(x, 0, 0xFF000000u | ((x * 60) << 16));
    BlitPixels(dst.surface, src.surface, kBlitModeBilinear);
    EXPECT_EQ(dst.Get(0, 0), 60u << 16);
    EXPECT_EQ(dst.Get(1, 0), 180u << 16);
}

TEST(Blitter, BilinearHalvingAveragesTwoByTwoBlocks)
{
    // The standard description and its generic twin must give the same averages.
    for (const PixelFormatDesc& format : {Std(kStandardA8R8G8B8), AsGeneric(Std(kStandardA8R8G8B8))})
    {
        Image src(4, 4, format), dst(2, 2, format);
        const uint32_t values[4] = {0x10, 0x20, 0x30, 0x40}; // per pixel of each 2 x 2 block
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                // The block average is (0x10 + 0x20 + 0x30 + 0x40) / 4 = 0x28. The two right-hand
                // columns add 0x80, which gives 0xA8 there, and the largest value, 0xC0, still
                // fits a byte.
                const uint32_t v = values[(y % 2) * 2 + (x % 2)] + (x / 2) * 0x80;
                src.Set(x, y, (v << 24) | (v << 16) | (v << 8) | v);
            }
        BlitPixels(dst.surface, src.surface, kBlitModeBilinear);
        EXPECT_EQ(dst.Get(0, 0), 0x28282828u);
        EXPECT_EQ(dst.Get(1, 1), 0xA8A8A8A8u);
    }
}

TEST(Blitter, BilinearEnlargementLandsOnTheLastSourcePixel)
{
    // The step is (2 - 1) / (5 - 1) = 0.25 source pixels, so target pixels 0, 2 and 4 sit at 0,
    // 0.5 and 1.0. Halfway between 0 and 255 is 127.5, stored as 0x7F.
    Image src(2, 1, Std(kStandardA8R8G8B8)), dst(5, 1, Std(kStandardA8R8G8B8));
    src.Set(0, 0, 0x00000000);
    src.Set(1, 0, 0xFFFFFFFF);
    BlitPixels(dst.surface, src.surface, kBlitModeBilinear);
    EXPECT_EQ(dst.Get(0, 0), 0u);
    EXPECT_EQ(dst.Get(2, 0), 0x7F7F7F7Fu); // halfway, truncated
    EXPECT_EQ(dst.Get(4, 0), 0xFFFFFFFFu);

    // Widths 1 and 1 with only the heights differing: x divisor 1, step 0.
    Image column(1, 2, Std(kStandardR8G8B8)), tall(1, 3, Std(kStandardR8G8B8));
    column.Set(0, 0, 0x000000);
    column.Set(0, 1, 0xC8C8C8);
    // Vertically the step is (2 - 1) / (3 - 1) = 0.5, so the middle row is half of 0xC8, which is
    // 0x64.
    BlitPixels(tall.surface, column.surface, kBlitModeBilinear);
    EXPECT_EQ(tall.Get(0, 0), 0u);
    EXPECT_EQ(tall.Get(0, 1), 0x646464u);
    EXPECT_EQ(tall.Get(0, 2), 0xC8C8C8u);
}

TEST(Blitter, DirectBilinearLayoutRules)
{
    // 2 x 2 into 3 x 3: steps of 0x8000. A1R5G5B5 keeps the alpha bit of each pixel's upper-left sample.
    Image src(2, 2, Std(kStandardA1R5G5B5)), dst(3, 3, Std(kStandardA1R5G5B5));
    // Black with the alpha bit set; the other three pixels are white without it, so the alpha bit
    // in a result can be traced to this pixel.
    src.Set(0, 0, 0x8000);
    src.Set(1, 0, 0x7FFF);
    src.Set(0, 1, 0x7FFF);
    src.Set(1, 1, 0x7FFF);
    BlitPixels(dst.surface, src.surface, kBlitModeBilinear);
    // Target positions 0, 1 and 2 sit at source 0, 0.5 and 1.0. The first two round down to source
    // pixel 0 and take its alpha bit; position 2 takes pixel 1, which has none.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(dst.Get(x, y) & 0x8000, x < 2 && y < 2 ? 0x8000u : 0u) << x << "," << y;
    // Red at (1, 1), 32 weight levels: top (0 * 16 + 31 * 16) >> 5 = 15, bottom 31, then (15 + 31) * 16 >> 5.
    EXPECT_EQ((dst.Get(1, 1) >> 10) & 31, 23u);
}

TEST(Blitter, AlphaFillAndDrop)
{
    // Both sides are generic descriptions, so filling and dropping alpha is checked in the
    // mask-driven loops and not in the direct ones.
    EXPECT_EQ(ConvertOne(AsGeneric(Std(kStandardA8R8G8B8)), AsGeneric(Std(kStandardR8G8B8)), 0x123456), 0xFF123456u);
    EXPECT_EQ(ConvertOne(AsGeneric(Std(kStandardR8G8B8)), AsGeneric(Std(kStandardA8R8G8B8)), 0x80123456), 0x123456u);
    // Alpha-only grey destination: the source alpha, or opaque without one.
    EXPECT_EQ(ConvertOne(kAlpha8, Std(kStandardA8R8G8B8), 0x5A123456), 0x5Au);
    EXPECT_EQ(ConvertOne(kAlpha8, Std(kStandardR8G8B8), 0x123456), 0xFFu);
}

TEST(Blitter, GreyDestination)
{
    // Each weighted channel is truncated before the sum: 255 gives 76 for red, 149 for green and
    // 29 for blue, so white reaches 254 and not 255.
    EXPECT_EQ(ConvertOne(Std(kStandardL8), Std(kStandardR8G8B8), 0xFFFFFF), 254u);
    EXPECT_EQ(ConvertOne(Std(kStandardL8), Std(kStandardR8G8B8), 0xFF0000), 76u); // red
    EXPECT_EQ(ConvertOne(Std(kStandardL8), Std(kStandardR5G6B5), 0x07E0), 147u);  // green 252 * 0.587
    const uint8_t(&table)[256][4] = GetGreyWeightTable();
    // The same sum read from the table, which is indexed by channel value first and by channel
    // second.
    EXPECT_EQ(table[255][0] + table[255][1] + table[255][2], 254);
    EXPECT_EQ(table[0][3], 0);
}

TEST(Blitter, FloatLayoutsAreRefused)
{
    const PixelFormatDesc floats(128, 0, 0, 0, 0, kPixelFormatFloat32);
    Image src(2, 2, floats), dst(2, 2, Std(kStandardA8R8G8B8), 0, 0x33);
    // Emptied first, so the count of one below belongs to this blit.
    g_Reports.clear();
    SetConsoleHook(CaptureConsole);
    BlitPixels(dst.surface, src.surface, kBlitModeNoScaling);
    // Removed before the checks, because a failing ASSERT leaves the test at once and would
    // otherwise leave the hook installed.
    SetConsoleHook(nullptr);
    ASSERT_EQ(g_Reports.size(), 1u);
    // rfind with position 0 tests for a prefix, so text that follows the first line of the report
    // does not matter.
    EXPECT_EQ(g_Reports[0].rfind("Float blitting is not supported in the standalone player\n", 0), 0u) << g_Reports[0];
    EXPECT_EQ(dst.bytes, std::vector<uint8_t>(dst.bytes.size(), 0x33));
}

TEST(Blitter, BlitPixelsAtClipsToTheOverlap)
{
    Image src(5, 4, Std(kStandardR8G8B8)), dst(4, 4, Std(kStandardR8G8B8), 0, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            src.Set(x, y, (x << 8) | y | 0x100000);
    // Three columns and two rows fall off the upper left, so the copy starts at source (3, 2) and
    // covers 5 - 3 = 2 columns and 4 - 2 = 2 rows. The zero checks below look just outside that 2
    // x 2 area.
    BlitPixelsAt(dst.surface, -3, -2, src.surface);
    EXPECT_EQ(dst.Get(0, 0), (3u << 8) | 2u | 0x100000u);
    EXPECT_EQ(dst.Get(1, 1), (4u << 8) | 3u | 0x100000u);
    EXPECT_EQ(dst.Get(2, 0), 0u);
    EXPECT_EQ(dst.Get(0, 2), 0u);

    Image untouched(4, 4, Std(kStandardR8G8B8), 0, 0x77);
    // Offset 4 equals the target width and -5 the negative source width: the images touch at an
    // edge without sharing a pixel, and nothing is written.
    BlitPixelsAt(untouched.surface, 4, 0, src.surface);
    BlitPixelsAt(untouched.surface, -5, 0, src.surface);
    EXPECT_EQ(untouched.bytes, std::vector<uint8_t>(untouched.bytes.size(), 0x77));

    PixelRect overlap;
    // The second rectangle spans 3 to 5 on each axis and the first ends at 4, which leaves one
    // pixel. Starting at 4 instead leaves none, and the result is false.
    EXPECT_TRUE(IntersectPixelRects(overlap, PixelRect{0, 0, 4, 4}, PixelRect{3, 3, 2, 2}));
    EXPECT_EQ(overlap.width, 1);
    EXPECT_FALSE(IntersectPixelRects(overlap, PixelRect{0, 0, 4, 4}, PixelRect{4, 0, 2, 2}));
}

TEST(Blitter, FlipExchangesRowsFromTheOutsideIn)
{
    Image image(2, 5, Std(kStandardR5G6B5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 2; ++x)
            image.Set(x, y, y * 10 + x);
    // With five rows, 0 changes places with 4 and 1 with 3, while the middle row stays and still
    // reads 21 in column 1.
    FlipPixelsVertically(image.surface);
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(image.Get(1, y), static_cast<uint32_t>((4 - y) * 10 + 1));
}

TEST(BlitRowLoops, EdgeCases)
{
    // A count of 0 writes nothing.
    BlitSetup setup;
    // The target format comes first: this sets up 1555 to 4444. The chosen row loop is then called
    // directly, without BlitPixels around it.
    SetupBlit(setup, Std(kStandardA4R4G4B4), Std(kStandardA1R5G5B5), kBlitConvert);
    ASSERT_NE(setup.loop, nullptr);
    uint16_t out[8] = {0x1234, 0x1234, 0x1234, 0x1234, 0x1234, 0x1234, 0x1234, 0x1234};
    uint16_t in[8] = {0x8000, 0x0000, 0x8000, 0x0000, 0x8000, 0x0000, 0x8000, 0x0000};
    BlitRow row{
        reinterpret_cast<uint8_t*>(out), reinterpret_cast<uint8_t*>(in), reinterpret_cast<uint8_t*>(in), 0, 0, 0, 0};
    setup.loop(setup, row);
    EXPECT_EQ(out[0], 0x1234);

    // Alternating alpha converts pixel by pixel at any alignment.
    for (int offset = 0; offset < 2; ++offset)
    {
        // The two pointers start at opposite indexes, 0 and 1, then 1 and 0, so each is moved by
        // one 16-bit pixel between the passes. Six pixels from index 1 end at index 6, inside the
        // arrays of eight.
        row.destination = reinterpret_cast<uint8_t*>(out + offset);
        row.source = reinterpret_cast<uint8_t*>(in + (1 - offset));
        row.count = 6;
        setup.loop(setup, row);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(out[offset + i] & 0xF000, (in[1 - offset + i] & 0x8000) ? 0xF000 : 0x0000) << offset << " " << i;
    }

    // Transparent A8R8G8B8 scaled into 1555 or 4444 keeps alpha 0.
    for (StandardPixelFormat d : {kStandardA1R5G5B5, kStandardA4R4G4B4})
    {
        Image src(4, 1, Std(kStandardA8R8G8B8)), dst(2, 1, Std(d));
        for (int x = 0; x < 4; ++x)
            src.Set(x, 0, 0x00FFFFFF);
        BlitPixels(dst.surface, src.surface, kBlitModeNearest);
        // The alpha check alone would also hold for an untouched zero target, so the second check
        // requires the white colour bits to have arrived.
        EXPECT_EQ(dst.Get(0, 0) & Std(d).alphaMask, 0u) << d;
        EXPECT_NE(dst.Get(0, 0), 0u) << d;
    }
}

TEST(Blitter, GenericBilinearOnL8)
{
    Image src(4, 1, Std(kStandardL8)), dst(2, 1, Std(kStandardL8));
    const uint8_t values[4] = {10, 30, 100, 200};
    // A single row of one-byte pixels without padding, so the values can be copied straight into
    // the buffer.
    std::memcpy(src.bytes.data(), values, 4);
    BlitPixels(dst.surface, src.surface, kBlitModeBilinear);
    // Each target pixel is the mean of two neighbours: (10 + 30) / 2 = 20 and (100 + 200) / 2 =
    // 150.
    EXPECT_EQ(dst.Get(0, 0), 20u);
    EXPECT_EQ(dst.Get(1, 0), 150u);
}
