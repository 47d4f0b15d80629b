// PNG and JPEG files into textures and back: every PNG colour type and depth as ARGB32 (interlaced and
// gamma-tagged files included), JPEG as RGB24, data that ends early, the red question mark for bytes that are
// no picture, refused re-initialisations, and files written from textures read back by the libraries.

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageJPEG.h"
#include "Runtime/Graphics/ImagePNG.h"
#include "Tests/GfxDevice/GfxReportCapture.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "ImageFileTestSupport.h"
#include "TextureTestSupport.h"

namespace
{
using imagefiles::PNGSpec;

// The members stand in the byte order of an ARGB32 texel, so a braced value reads alpha, red,
// green, blue.
struct ARGB
{
    uint8_t a, r, g, b;
    bool operator==(const ARGB& o) const { return a == o.a && r == o.r && g == o.g && b == o.b; }
};

// One PNG case: the file's spec and rows, and the ARGB pixel every (x, file row y) must become.
struct PNGCase
{
    const char* name;
    PNGSpec spec;
    // One entry per file row, packed as libpng expects it for the spec's colour type and bit
    // depth.
    std::vector<std::vector<uint8_t>> rows;
    std::vector<ARGB> expected; // file rows top first
};

// Calls pixel once per position, top row first. The callback writes the file's bytes for that
// position through its pointer and returns the ARGB value they must decode to, so input and
// expectation can't drift apart. It needs a whole number of bytes per pixel, which is why the
// one-bit case below is packed by hand.
template <class Pixel> PNGCase MakeCase(const char* name, PNGSpec spec, int bytesPerPixel, Pixel pixel)
{
    PNGCase c{name, spec, {}, {}};
    for (int y = 0; y < spec.height; ++y)
    {
        // Sized for the packed layout without padding: three 16-bit RGB pixels take 3 * 6 = 18
        // bytes.
        std::vector<uint8_t> row(static_cast<size_t>(spec.width * bytesPerPixel));
        for (int x = 0; x < spec.width; ++x)
            c.expected.push_back(pixel(x, y, &row[static_cast<size_t>(x * bytesPerPixel)]));
        c.rows.push_back(row);
    }
    return c;
}

// The order of the list matters to the encoding test, which picks the RGBA case as cases[1]; add
// new cases at the end.
std::vector<PNGCase> MakePNGCases()
{
    std::vector<PNGCase> cases;
    // The other specs start as copies of this 3 x 2, 8-bit RGB one and change only what their case
    // is about.
    PNGSpec rgb;
    rgb.width = 3;
    rgb.height = 2;
    cases.push_back(MakeCase("rgb", rgb, 3,
                             [](int x, int y, uint8_t* p)
                             {
                                 p[0] = static_cast<uint8_t>(10 * x + 1);
                                 p[1] = static_cast<uint8_t>(20 * y + 2);
                                 p[2] = static_cast<uint8_t>(30 + x + y);
                                 return ARGB{255, p[0], p[1], p[2]};
                             }));
    PNGSpec rgba = rgb;
    rgba.colorType = PNG_COLOR_TYPE_RGBA;
    cases.push_back(MakeCase("rgba", rgba, 4,
                             [](int x, int y, uint8_t* p)
                             {
                                 p[0] = static_cast<uint8_t>(10 * x + 1);
                                 p[1] = static_cast<uint8_t>(20 * y + 2);
                                 p[2] = 77;
                                 // Alpha runs from 0 at (0, 0) to 130 at (2, 1). The fully
                                 // transparent first pixel must still keep its colour 1, 2, 77, so
                                 // a decoder that premultiplied or cleared it would fail here.
                                 p[3] = static_cast<uint8_t>(40 * x + 50 * y);
                                 return ARGB{p[3], p[0], p[1], p[2]};
                             }));
    PNGSpec grey = rgb;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    cases.push_back(MakeCase("grey", grey, 1,
                             [](int x, int y, uint8_t* p)
                             {
                                 p[0] = static_cast<uint8_t>(50 * x + 60 * y);
                                 return ARGB{255, p[0], p[0], p[0]};
                             }));
    PNGSpec greyAlpha = rgb;
    greyAlpha.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    cases.push_back(MakeCase("grey+alpha", greyAlpha, 2,
                             [](int x, int y, uint8_t* p)
                             {
                                 p[0] = static_cast<uint8_t>(50 * x + 60 * y);
                                 // Alpha falls 200, 170, 140 along the row while grey rises, so
                                 // swapping the two bytes would show.
                                 p[1] = static_cast<uint8_t>(200 - 30 * x);
                                 return ARGB{p[1], p[0], p[0], p[0]};
                             }));
    PNGSpec sixteen = rgb;
    sixteen.bitDepth = 16;
    cases.push_back(MakeCase("rgb 16-bit", sixteen, 6,
                             [](int x, int y, uint8_t* p)
                             {
                                 for (int k = 0; k < 3; ++k)
                                 {
                                     // PNG stores 16-bit samples with the high byte first, so the
                                     // even offsets hold what survives. At (1, 1) the red sample
                                     // is 0x32AB and must become 0x32, that is 50.
                                     p[2 * k] = static_cast<uint8_t>(10 * x + 40 * y + k);
                                     // The value 0xAB also tells dropping from rounding: the red
                                     // sample at (0, 0) is 0x00AB, which would round to 1 on the
                                     // 8-bit scale but must come out as 0.
                                     p[2 * k + 1] = 0xAB; // the low byte is dropped
                                 }
                                 return ARGB{255, p[0], p[2], p[4]};
                             }));
    PNGSpec palette = rgb;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{200, 10, 20}, {30, 220, 40}, {50, 60, 240}};
    palette.transparency = {0, 128}; // the third entry stays opaque
    cases.push_back(
        MakeCase("palette with tRNS", palette, 1,
                 [](int x, int y, uint8_t* p)
                 {
                     // The palette with the tRNS alphas merged in. Entry 0 is fully transparent
                     // but keeps its colour. The index (x + y) % 3 runs 0, 1, 2 in the top row and
                     // 1, 2, 0 in the next, so both rows touch each entry.
                     static const ARGB kColours[3] = {{0, 200, 10, 20}, {128, 30, 220, 40}, {255, 50, 60, 240}};
                     p[0] = static_cast<uint8_t>((x + y) % 3);
                     return kColours[p[0]];
                 }));
    PNGSpec interlaced = rgb;
    // Larger than the 8 x 8 Adam7 tile in both directions, so all seven passes carry pixels and
    // the tiles at the right and bottom edges are partial. The largest sample is 20 * 10 = 200, so
    // no value wraps.
    interlaced.width = 9;
    interlaced.height = 11;
    interlaced.interlace = true;
    cases.push_back(MakeCase("interlaced rgb", interlaced, 3,
                             [](int x, int y, uint8_t* p)
                             {
                                 p[0] = static_cast<uint8_t>(20 * x);
                                 p[1] = static_cast<uint8_t>(20 * y);
                                 p[2] = static_cast<uint8_t>(x * y);
                                 return ARGB{255, p[0], p[1], p[2]};
                             }));
    // One-bit grey: eight pixels a byte, most significant bit first.
    PNGSpec oneBit = rgb;
    oneBit.colorType = PNG_COLOR_TYPE_GRAY;
    oneBit.bitDepth = 1;
    PNGCase bits{"grey 1-bit", oneBit, {}, {}};
    for (int y = 0; y < oneBit.height; ++y)
    {
        uint8_t packed = 0;
        for (int x = 0; x < oneBit.width; ++x)
        {
            const bool on = (x + y) % 2 == 1;
            // Row 0 sets only x = 1 and packs to 0x40; row 1 sets x = 0 and x = 2 and packs to
            // 0xA0. One byte per row is enough only while the width stays at 8 or less.
            packed = static_cast<uint8_t>(packed | (on ? 0x80 >> x : 0));
            // A set bit must be stretched to the full range, 255 and not 1.
            const uint8_t v = on ? 255 : 0;
            bits.expected.push_back(ARGB{255, v, v, v});
        }
        bits.rows.push_back({packed});
    }
    cases.push_back(bits);
    return cases;
}

// Translates file coordinates into texture addresses: files run top row first, while level 0 of a
// texture starts with the bottom row. Neither helper checks the format, so a test must know the
// texture is ARGB32 or RGB24 before choosing one.
class ImageCodingTest : public TextureTest
{
  protected:
    // Level-0 pixel (x, y) of an ARGB32 texture, y counted from the file's top row.
    static ARGB TexturePixelFromTop(const Texture2D& texture, int x, int yFromTop)
    {
        // With a height of 2, the file's top row 0 is texture row 1.
        const int row = texture.GetDataHeight() - 1 - yFromTop;
        // Rows follow each other without padding. In a 3 x 2 texture the file pixel (1, 0) lies at
        // byte (1 * 3 + 1) * 4 = 16.
        const uint8_t* p = texture.GetRawImageData(0) + (static_cast<size_t>(row) * texture.GetDataWidth() + x) * 4;
        return ARGB{p[0], p[1], p[2], p[3]};
    }
    // The same flip with three bytes a texel; the result points at the red byte, with green and
    // blue after it.
    static const uint8_t* RGB24PixelFromTop(const Texture2D& texture, int x, int yFromTop)
    {
        const int row = texture.GetDataHeight() - 1 - yFromTop;
        return texture.GetRawImageData(0) + (static_cast<size_t>(row) * texture.GetDataWidth() + x) * 3;
    }
};

TEST_F(ImageCodingTest, EveryPNGKindLoadsAsARGB32WithTheFilesTopRowLast)
{
    for (const PNGCase& c : MakePNGCases())
    {
        const std::vector<uint8_t> file = imagefiles::WritePNG(c.spec, c.rows);
        // WritePNG answers a libpng error with an empty vector, so this separates a test file that
        // couldn't be made from a decoder that failed.
        ASSERT_FALSE(file.empty()) << c.name;
        Texture2D* texture = MakeTexture();
        // The last argument stays false because the pixels are read back below; passing true
        // leaves the texture unreadable, as the mip chain test checks.
        ASSERT_TRUE(texture->LoadImage(file.data(), file.size(), false)) << c.name;
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32) << c.name;
        // The size checks are fatal because the loops below address the texture by the size in the
        // spec; a smaller texture would be read out of bounds.
        ASSERT_EQ(texture->GetDataWidth(), c.spec.width) << c.name;
        ASSERT_EQ(texture->GetDataHeight(), c.spec.height) << c.name;
        for (int y = 0; y < c.spec.height; ++y)
        {
            for (int x = 0; x < c.spec.width; ++x)
            {
                const ARGB want = c.expected[static_cast<size_t>(y * c.spec.width + x)];
                const ARGB got = TexturePixelFromTop(*texture, x, y);
                // The channels are printed as int because a uint8_t would go into the stream as a
                // character.
                EXPECT_TRUE(got == want) << c.name << " pixel " << x << "," << y << ": " << int(got.a) << " "
                                         << int(got.r) << " " << int(got.g) << " " << int(got.b);
            }
        }
    }
}

TEST_F(ImageCodingTest, AFileGammaOfOneHalfLeavesSamplesAndOtherGammasAreCorrectedForTwo)
{
    // 0 and 255 are fixed points of any gamma curve; 64 and 128 are the samples that can move.
    const uint8_t samples[] = {0, 64, 128, 255};
    struct GammaCase
    {
        double fileGamma;
        bool corrected;
    };
    // The decoder corrects with the exponent 1 / (fileGamma * 2). For 0.5 that is 1 and the
    // samples stay; for 0.45455 it is about 1.1, which turns 64 into 56 and 128 into 119.
    for (const GammaCase& g : {GammaCase{0.5, false}, GammaCase{0.45455, true}})
    {
        PNGSpec spec;
        spec.width = 4;
        spec.height = 1;
        spec.colorType = PNG_COLOR_TYPE_GRAY;
        spec.gamma = g.fileGamma;
        // The inner braces make one row from the pointer pair: the four samples.
        const std::vector<uint8_t> file = imagefiles::WritePNG(spec, {{samples, samples + 4}});
        Texture2D* texture = MakeTexture();
        ASSERT_TRUE(DecodePNGIntoTexture(*texture, file.data(), file.size())) << g.fileGamma;
        for (int x = 0; x < 4; ++x)
        {
            const ARGB got = TexturePixelFromTop(*texture, x, 0);
            const double exact = 255.0 * std::pow(samples[x] / 255.0, 1.0 / (g.fileGamma * 2.0));
            const int want = g.corrected ? static_cast<int>(std::lround(exact)) : samples[x];
            // Uncorrected samples must match exactly; corrected ones may be one step off, which
            // leaves room for a different rounding in the decoder.
            EXPECT_NEAR(got.r, want, g.corrected ? 1 : 0) << g.fileGamma << " sample " << int(samples[x]);
            EXPECT_EQ(got.a, 255);
            // Without this check a decoder that ignored the gAMA chunk would be caught only by the
            // distance above. The end points are left out because they don't move.
            if (g.corrected && samples[x] != 0 && samples[x] != 255)
            {
                EXPECT_NE(got.r, samples[x]);
            }
        }
    }
}

TEST_F(ImageCodingTest, JPEGsLoadAsRGB24GreyWithEqualChannelsAndColoursTheRightWayUp)
{
    constexpr int kSide = 16;
    std::vector<uint8_t> grey(kSide * kSide);
    std::vector<uint8_t> colour(kSide * kSide * 3);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            // The change at row 8 falls on the border between 8 x 8 JPEG blocks, so each grey
            // block is flat and survives compression almost unchanged. That is what allows the
            // small tolerance of 4 below.
            grey[static_cast<size_t>(y * kSide + x)] = static_cast<uint8_t>(y < kSide / 2 ? 40 : 220);
            uint8_t* p = &colour[static_cast<size_t>(y * kSide + x) * 3];
            // Top half red, bottom half blue.
            p[0] = y < kSide / 2 ? 255 : 0;
            p[1] = 0;
            p[2] = y < kSide / 2 ? 0 : 255;
        }

    const std::vector<uint8_t> greyFile = imagefiles::WriteJPEG(kSide, kSide, 1, grey.data(), 100);
    Texture2D* greyTexture = MakeTexture();
    ASSERT_TRUE(greyTexture->LoadImage(greyFile.data(), greyFile.size(), false));
    EXPECT_EQ(greyTexture->GetTextureFormat(), kTexFormatRGB24);
    ASSERT_EQ(greyTexture->GetDataWidth(), kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            const uint8_t* p = RGB24PixelFromTop(*greyTexture, x, y);
            EXPECT_EQ(p[0], p[1]);
            EXPECT_EQ(p[1], p[2]);
            // Comparing with the source row by row also fixes the orientation: 40 must be in the
            // upper half and 220 in the lower.
            EXPECT_NEAR(p[0], grey[static_cast<size_t>(y * kSide + x)], 4) << x << "," << y;
        }

    const std::vector<uint8_t> colourFile = imagefiles::WriteJPEG(kSide, kSide, 3, colour.data(), 100);
    Texture2D* colourTexture = MakeTexture();
    ASSERT_TRUE(colourTexture->LoadImage(colourFile.data(), colourFile.size(), false));
    EXPECT_EQ(colourTexture->GetTextureFormat(), kTexFormatRGB24);
    // Texture row 0 is the file's bottom row: blue; the last row red.
    const uint8_t* bottom = colourTexture->GetRawImageData(0);
    // First byte of the last texture row: 15 * 16 * 3 = 720.
    const uint8_t* top = colourTexture->GetRawImageData(0) + (kSide - 1) * kSide * 3;
    // Only the outermost rows are looked at, with loose limits, since colour bleeds across the red
    // and blue border when chroma is stored at lower resolution.
    EXPECT_LT(bottom[0], 24);
    EXPECT_GT(bottom[2], 230);
    EXPECT_GT(top[0], 230);
    EXPECT_LT(top[2], 24);
}

TEST_F(ImageCodingTest, ADecodeKeepsTheMipChainFlagOfTheTexture)
{
    constexpr int kSide = 8;
    const std::vector<uint8_t> pixels(kSide * kSide * 3, 90);
    const std::vector<uint8_t> jpeg = imagefiles::WriteJPEG(kSide, kSide, 3, pixels.data(), 90);
    PNGSpec spec;
    spec.width = spec.height = kSide;
    // Eight rows of 8 * 3 = 24 bytes; the spec's defaults already say 8-bit RGB.
    const std::vector<uint8_t> png =
        imagefiles::WritePNG(spec, std::vector<std::vector<uint8_t>>(kSide, std::vector<uint8_t>(kSide * 3, 90)));
    for (const std::vector<uint8_t>* file : {&jpeg, &png})
    {
        Texture2D* texture = MakeTexture();
        // Size and format are chosen to differ from the files, so the load has to replace both
        // while the mip flag carries over.
        ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatAlpha8, kTexture2DMipMap, 1));
        ASSERT_TRUE(texture->LoadImage(file->data(), file->size(), true));
        EXPECT_TRUE(texture->HasMipMap());
        EXPECT_EQ(texture->GetDataWidth(), kSide);
        // The true passed to LoadImage gives up the readable copy, so from here on the picture is
        // checked through the upload the device recorded.
        EXPECT_FALSE(texture->IsReadable());
        ASSERT_FALSE(device.uploads.empty());
        EXPECT_EQ(device.uploads.back().width, kSide);
        // An 8 x 8 picture has the levels 8, 4, 2 and 1. The texture's first size of 4 x 4 would
        // have given 3, so the chain was rebuilt for the new size.
        EXPECT_EQ(device.uploads.back().mipCount, 4);
    }
}

TEST_F(ImageCodingTest, AJPEGCutInItsScanDataStillDecodes)
{
    constexpr int kSide = 64;
    std::vector<uint8_t> pixels(kSide * kSide * 3);
    // A fixed seed gives the same noise on each run. Noise compresses badly, which makes the scan
    // data by far the largest part of the file.
    uint32_t noise = 12345;
    for (uint8_t& v : pixels)
    {
        // The multiplication wraps modulo 2^32 by design, and the top byte is used because the low
        // bits of such a generator repeat after short periods.
        noise = noise * 1103515245u + 12345u;
        v = static_cast<uint8_t>(noise >> 24);
    }
    for (int x = 0; x < kSide * 3; ++x)
        pixels[static_cast<size_t>(x)] = 200; // a flat top row to compare
    std::vector<uint8_t> file = imagefiles::WriteJPEG(kSide, kSide, 3, pixels.data(), 90);
    // Makes sure that half the file, at least 2000 bytes, reaches past the headers and tables, so
    // the cut lands in the scan data.
    ASSERT_GT(file.size(), 4000u);
    file.resize(file.size() / 2);

    Texture2D* texture = MakeTexture();
    // Missing scan data has to count as a picture, not as an error: the decoder fills up what it
    // lacks and answers true.
    ASSERT_TRUE(DecodeJPEGIntoTexture(*texture, file.data(), file.size()));
    EXPECT_EQ(texture->GetDataWidth(), kSide);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    for (int x = 0; x < kSide; ++x)
    {
        // Only the top row is compared because it lies well before the cut. The tolerance is wide
        // since the noise of rows 1 to 7 shares its 8 x 8 blocks.
        EXPECT_NEAR(RGB24PixelFromTop(*texture, x, 0)[1], 200, 40) << x;
    }
    Texture2D* loaded = MakeTexture();
    EXPECT_TRUE(loaded->LoadImage(file.data(), file.size(), false));
}

TEST_F(ImageCodingTest, BytesThatAreNoPictureLeaveTheRedQuestionMarkAndAnswerFalse)
{
    // Top row first, as the mark is seen: 'R' red, '.' white.
    const char* const kMark[8] = {"..RRRR..", ".RR..RR.", ".RR..RR.", "....RR..",
                                  "...RR...", "........", "...RR...", "...RR..."};
    PNGSpec spec;
    spec.width = spec.height = 4;
    std::vector<uint8_t> truncatedPNG =
        imagefiles::WritePNG(spec, std::vector<std::vector<uint8_t>>(4, std::vector<uint8_t>(12, 7)));
    // Removes the 12 bytes of the IEND chunk, the CRC of the image data before it and the last
    // four bytes of that data.
    truncatedPNG.resize(truncatedPNG.size() - 20);
    const std::string text = "neither a PNG nor a JPEG";
    struct Input
    {
        const char* name;
        const uint8_t* data;
        size_t size;
    };
    // The cut PNG still begins with a valid signature, so unlike the text it can't be turned away
    // by its first bytes alone.
    const Input inputs[] = {
        {"nothing", nullptr, 0},
        {"text", reinterpret_cast<const uint8_t*>(text.data()), text.size()},
        {"cut PNG", truncatedPNG.data(), truncatedPNG.size()},
    };
    for (const Input& input : inputs)
    {
        Texture2D* texture = MakeTexture();
        // Starts from another size and format, so the 8 x 8 RGB24 found afterwards must come from
        // the failed load.
        ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatARGB32, 0, 1));
        EXPECT_FALSE(texture->LoadImage(input.data, input.size, false)) << input.name;
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24) << input.name;
        ASSERT_EQ(texture->GetDataWidth(), 8) << input.name;
        ASSERT_EQ(texture->GetDataHeight(), 8) << input.name;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                // Red and white both have a full red channel; only green and blue tell the mark
                // from its ground.
                const bool red = kMark[y][x] == 'R';
                const uint8_t* p = RGB24PixelFromTop(*texture, x, y);
                EXPECT_EQ(p[0], 0xFF);
                EXPECT_EQ(p[1], red ? 0x00 : 0xFF) << input.name << " " << x << "," << y;
                EXPECT_EQ(p[2], red ? 0x00 : 0xFF) << input.name << " " << x << "," << y;
            }
        // The mark is uploaded like any loaded picture.
        ASSERT_FALSE(device.uploads.empty());
        EXPECT_EQ(device.uploads.back().texture, texture->GetTextureID());
        EXPECT_EQ(device.uploads.back().format, kTexFormatRGB24);
    }
}

TEST_F(ImageCodingTest, ARefusedReinitialisationFailsTheDecodeWithoutWritingTheOldBuffer)
{
    GfxReportCapture reports;
    // Wider than any texture may be initialised.
    PNGSpec wide;
    // A single row of 8-bit grey keeps the file small although its width is one past the limit.
    wide.width = kMaxTexture2DInitSize + 1;
    wide.height = 1;
    wide.colorType = PNG_COLOR_TYPE_GRAY;
    const std::vector<uint8_t> widePNG = imagefiles::WritePNG(wide, {std::vector<uint8_t>(wide.width, 9)});
    const std::vector<uint8_t> wideRow(static_cast<size_t>(wide.width), 9);
    const std::vector<uint8_t> wideJPEG = imagefiles::WriteJPEG(wide.width, 1, 1, wideRow.data(), 50);
    // Not square: a cubemap refuses it.
    PNGSpec oblong;
    oblong.width = 3;
    oblong.height = 5;
    const std::vector<uint8_t> oblongPNG =
        imagefiles::WritePNG(oblong, std::vector<std::vector<uint8_t>>(5, std::vector<uint8_t>(9, 9)));
    const std::vector<uint8_t> oblongPixels(3 * 5 * 3, 9);
    const std::vector<uint8_t> oblongJPEG = imagefiles::WriteJPEG(3, 5, 3, oblongPixels.data(), 50);

    struct Case
    {
        const char* name;
        bool cube;
        const std::vector<uint8_t>* file;
        bool png;
    };
    const Case cases[] = {
        {"wide PNG", false, &widePNG, true},
        {"wide JPEG", false, &wideJPEG, false},
        {"oblong PNG", true, &oblongPNG, true},
        {"oblong JPEG", true, &oblongJPEG, false},
    };
    for (const Case& c : cases)
    {
        // A cubemap is passed through its Texture2D base, so the decoders see the same interface
        // while the re-initialisation applies the cubemap's own rules.
        Texture2D* texture = c.cube ? static_cast<Texture2D*>(Make<Cubemap>()) : MakeTexture();
        // The last argument is the number of images: six faces for a cubemap, one otherwise.
        ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatAlpha8, 0, c.cube ? 6 : 1)) << c.name;
        // The files hold samples of 9, so a decoder that wrote its rows after the refusal would
        // disturb this pattern. The size covers all faces.
        std::memset(texture->GetRawImageData(0), 0x11, static_cast<size_t>(texture->GetCompleteImageSize()));
        // The decoders are called directly because LoadImage answers a failed decode with the
        // question mark, which would hide whether the old buffer was left alone.
        const bool decoded = c.png ? DecodePNGIntoTexture(*texture, c.file->data(), c.file->size())
                                   : DecodeJPEGIntoTexture(*texture, c.file->data(), c.file->size());
        EXPECT_FALSE(decoded) << c.name;
        EXPECT_EQ(texture->GetDataWidth(), 4) << c.name;
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatAlpha8) << c.name;
        for (int i = 0; i < texture->GetCompleteImageSize(); ++i)
        {
            // Stops at the first changed byte instead of reporting each one.
            ASSERT_EQ(texture->GetRawImageData(0)[i], 0x11) << c.name << " byte " << i;
        }
    }
    // Exactly the wide PNG and the wide JPEG give this message; the oblong files must be refused
    // by the cubemap without it.
    EXPECT_EQ(reports.CountOf("Texture has out of range width / height", kLogTypeError), 2u);
}

TEST_F(ImageCodingTest, TexturesEncodeToFilesTheLibrariesReadBackAsTheSamePixels)
{
    // A PNG with alpha loads and encodes back to the same RGBA file pixels.
    const std::vector<PNGCase> cases = MakePNGCases();
    const PNGCase& rgba = cases[1];
    const std::vector<uint8_t> file = imagefiles::WritePNG(rgba.spec, rgba.rows);
    Texture2D* texture = MakeTexture();
    ASSERT_TRUE(texture->LoadImage(file.data(), file.size(), false));
    PixelImage level;
    // Image 0, level 0. The same variable is filled again for the JPEG half below, after the PNG
    // half is done with it.
    ASSERT_TRUE(texture->GetPixelImage(0, 0, level));
    ImageFileBytes png;
    ASSERT_TRUE(EncodeImageToPNG(level, png));
    const imagefiles::RGBAFile back = imagefiles::ReadPNG(png);
    ASSERT_TRUE(back.ok);
    EXPECT_TRUE(back.hasAlpha);
    ASSERT_EQ(back.width, 3u);
    // PNG loses nothing, so the bytes must match exactly. The expected pixels run top row first
    // like the file, which means the flip on loading and the flip on encoding have to cancel out.
    for (size_t i = 0; i < rgba.expected.size(); ++i)
    {
        const ARGB& want = rgba.expected[i];
        EXPECT_EQ(back.rgba[i * 4 + 0], want.r) << i;
        EXPECT_EQ(back.rgba[i * 4 + 1], want.g) << i;
        EXPECT_EQ(back.rgba[i * 4 + 2], want.b) << i;
        EXPECT_EQ(back.rgba[i * 4 + 3], want.a) << i;
    }

    // An RGB24 texture encodes to a JPEG the library reads the right way up in the true colours.
    constexpr int kSide = 16;
    Texture2D* colour = MakeTexture();
    ASSERT_TRUE(colour->InitTexture(kSide, kSide, kTexFormatRGB24, 0, 1));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            // Written straight in texture order, bottom row first, without the helpers that flip.
            uint8_t* p = colour->GetRawImageData(0) + (y * kSide + x) * 3;
            p[0] = y < kSide / 2 ? 0 : 250; // texture rows 8-15 (the picture's top) red
            p[1] = 10;
            p[2] = y < kSide / 2 ? 250 : 0;
        }
    ASSERT_TRUE(colour->GetPixelImage(0, 0, level));
    ImageFileBytes jpeg;
    ASSERT_TRUE(EncodeImageToJPEG(level, jpeg, 95));
    const imagefiles::JPEGFile decoded = imagefiles::ReadJPEG(jpeg);
    ASSERT_EQ(decoded.width, kSide);
    ASSERT_EQ(decoded.components, 3);
    EXPECT_GT(decoded.pixels[0], 220); // the file's top-left: red
    EXPECT_LT(decoded.pixels[2], 30);
    // The last of the 256 pixels starts at 255 * 3 = 765.
    EXPECT_LT(decoded.pixels[(kSide * kSide - 1) * 3 + 0], 30); // the bottom-right: blue
    EXPECT_GT(decoded.pixels[(kSide * kSide - 1) * 3 + 2], 220);
    // And back into a texture, close to where it started away from the colour edge (chroma is subsampled).
    Texture2D* again = MakeTexture();
    ASSERT_TRUE(again->LoadImage(jpeg.data(), jpeg.size(), false));
    // Both sides are in texture order here, so equal indices are equal places and no flip is
    // needed.
    for (int i = 0; i < kSide * kSide * 3; ++i)
    {
        const int row = i / (kSide * 3);
        // Leaves out rows 5 to 10, three on each side of the border between rows 7 and 8.
        if (row >= kSide / 2 - 3 && row < kSide / 2 + 3)
            continue;
        ASSERT_NEAR(again->GetRawImageData(0)[i], colour->GetRawImageData(0)[i], 24) << i;
    }
}

TEST_F(ImageCodingTest, SavingAPNGFileWritesTheEncodedBytesOrFails)
{
    Texture2D* texture = MakeTexture();
    ASSERT_TRUE(texture->InitTexture(2, 3, kTexFormatRGB24, 0, 1));
    // 2 * 3 texels of three bytes make 18; the values reach 170 and don't wrap.
    for (int i = 0; i < 18; ++i)
        texture->GetRawImageData(0)[i] = static_cast<uint8_t>(i * 10);
    PixelImage level;
    ASSERT_TRUE(texture->GetPixelImage(0, 0, level));
    ImageFileBytes encoded;
    // The reference for the file on disk: saving must write the same bytes that encoding in memory
    // gives.
    ASSERT_TRUE(EncodeImageToPNG(level, encoded));

    char folder[] = "/tmp/zorva-png-XXXXXX";
    // mkdtemp replaces the X characters in place, so folder has to be a writable array, and it
    // holds the real name only after this call.
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/shot.png";
    ASSERT_TRUE(SaveImageAsPNGFile(level, path.c_str()));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. The stream
    // buffer iterators hand over raw bytes, including those that formatted input would skip as
    // white space.
    const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, std::vector<uint8_t>(encoded.begin(), encoded.end()));
    // The file has to go first, since rmdir removes only an empty folder.
    std::remove(path.c_str());
    rmdir(folder);

    GfxReportCapture reports;
    // The folder in this path doesn't exist, so the file can't be opened and the save must answer
    // false.
    EXPECT_FALSE(SaveImageAsPNGFile(level, (std::string(folder) + "/missing/shot.png").c_str()));
    EXPECT_FALSE(SaveImageAsPNGFile(PixelImage(), path.c_str()));
}
} // namespace
