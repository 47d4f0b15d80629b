// Texture2D's pixels for scripts: texels with wrapping, level views, RGBA copies of levels (compressed ones
// decoded), filtered copies into an image, PNG files, resizing; initialisation limits and native textures;
// the sampler settings of both device copies.
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Tests/GfxDevice/GfxReportCapture.h"

#include <png.h>

#include <cstring>
#include <string>

#include "TextureTestSupport.h"

namespace
{
// The tests take their textures from the fixture's MakeTexture, and MakePattern gives them texels
// whose colour tells their position, so a wrong row, column or channel order shows up as a wrong
// number.
class Texture2DPixelsTest : public TextureTest
{
  protected:
    // A w x h texture of the format whose level-0 texel (x, y) reads as (x * 10, y * 10, 100, 200) in RGBA32
    // (converted into the format by the blitter).
    Texture2D* MakePattern(int width, int height, int format, int flags = 0)
    {
        Texture2D* texture = MakeTexture();
        EXPECT_TRUE(texture->InitTexture(width, height, format, flags, 1));
        // The pattern is built tightly packed in RGBA32 whatever the target format is. The cast
        // makes the product size_t before the multiplications, so it is not computed in int.
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                // The position factor of 10 keeps neighbours distinct but fits a byte only up to
                // coordinate 25 (250); at 26 the value would wrap to 4. Callers must keep patterns
                // smaller than that.
                p[0] = static_cast<uint8_t>(x * 10);
                p[1] = static_cast<uint8_t>(y * 10);
                p[2] = 100;
                p[3] = 200;
            }
        const PixelImage source(width, height, width * 4, kTexFormatRGBA32, rgba.data());
        // The target image points straight into the texture's own buffer, so the blit fills level
        // 0 in place. Further levels of a mipmapped pattern are not written here and keep what
        // InitTexture left in them.
        const PixelImage target(width, height, ComputeRowBytes(width, format), format, texture->GetRawImageData());
        PixelImage::BlitImage(target, source, kBlitModeNoScaling);
        return texture;
    }
};

TEST_F(Texture2DPixelsTest, InitialisationLimitsAreReported)
{
    Texture2D* texture = MakeTexture();
    GfxReportCapture reports;
    // The limit is inclusive: a side of 10000 passes and 10001 is refused, checked for width and
    // height separately.
    EXPECT_TRUE(texture->InitTexture(10000, 1, kTexFormatAlpha8, 0, 1));
    EXPECT_FALSE(texture->InitTexture(10001, 1, kTexFormatAlpha8, 0, 1));
    EXPECT_FALSE(texture->InitTexture(1, 10001, kTexFormatAlpha8, 0, 1));
    EXPECT_EQ(reports.CountOf("Texture has out of range width / height", kLogTypeError), 2u);
    EXPECT_EQ(texture->GetDataWidth(), 10000); // the refused calls changed nothing
    EXPECT_FALSE(texture->InitTexture(4, 4, 15, 0, 1));
    EXPECT_EQ(reports.CountOf("TextureFormat is invalid!", kLogTypeError), 1u);
    // A size whose images do not fit 32 bits is refused without a message.
    EXPECT_FALSE(texture->InitTexture(8192, 8192, kTexFormatRGBA32, 0, 9));
    // One image takes 8192 * 8192 * 4 = 268435456 bytes, so nine take 2415919104, more than a
    // signed 32-bit size can hold (2147483647). The total stays at the two size reports plus the
    // one format report, which proves that this refusal was silent.
    EXPECT_EQ(reports.Reports().size(), 3u);
}

TEST_F(Texture2DPixelsTest, ANativeTextureTakesNoBufferAndNamesTheDevicesTexture)
{
    Texture2D* texture = MakeTexture();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
    // The extra last argument is the device's own texture name. The first call gave the texture a
    // pixel buffer, so this also checks that switching to a native texture drops it while the new
    // size is still recorded.
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, 4321));
    EXPECT_FALSE(texture->HasImageData());
    EXPECT_EQ(texture->GetDataWidth(), 8);
    EXPECT_EQ(GetTextureIdMap().FindName(texture->GetTextureID()), 4321u);
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, 99)); // a later handle replaces it
    EXPECT_EQ(GetTextureIdMap().FindName(texture->GetTextureID()), 99u);
    // The ID map is global, so the entry is taken out by hand to keep the made-up name 99 from
    // outliving this test.
    GetTextureIdMap().Erase(texture->GetTextureID());
}

TEST_F(Texture2DPixelsTest, GetPixelWrapsOrClampsAndAnswersWhiteOnFailure)
{
    Texture2D* texture = MakePattern(4, 4, kTexFormatRGBA32);
    struct Case
    {
        int wrap, x, y;
        int expectedX, expectedY;
    };
    // With a side of 4, repeat takes 5 to 1 and -1 to 3, so negative coordinates must wrap upwards
    // and not give a negative remainder. Clamp takes 5 and 9 to 3, and -1 to 0.
    const Case cases[] = {
        {kTexWrapRepeat, 1, 2, 1, 2},
        {kTexWrapRepeat, 5, -1, 1, 3},
        {kTexWrapClamp, 5, -1, 3, 0},
        {kTexWrapClamp, 2, 9, 2, 3},
    };
    for (const Case& c : cases)
    {
        // The mode is changed directly in the settings between reads, so GetPixel has to consult
        // it on every call. Texel (1, 3), for example, must then read as red 10 / 255 and green 30
        // / 255.
        texture->GetSettings().m_WrapMode = c.wrap;
        const ColorRGBAf colour = texture->GetPixel(0, c.x, c.y);
        EXPECT_FLOAT_EQ(colour.r, c.expectedX * 10 / 255.0f) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(colour.g, c.expectedY * 10 / 255.0f) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(colour.a, 200 / 255.0f);
    }

    GfxReportCapture reports;
    // The pattern has no mip chain, so level 0 is its only level and asking for level 1 fails.
    // White is four channels of 1, hence the sum of 4.
    const ColorRGBAf outside = texture->GetPixel(1, 0, 0);
    EXPECT_FLOAT_EQ(outside.r + outside.g + outside.b + outside.a, 4.0f);
    EXPECT_EQ(reports.CountOf("GetPixel called on an undefined image (valid values are 0 - 0", kLogTypeError), 1u);

    Texture2D* empty = MakeTexture();
    empty->SetName("sky");
    EXPECT_FLOAT_EQ(empty->GetPixel(0, 0, 0).g, 1.0f);
    EXPECT_EQ(reports.CountOf("Texture 'sky' has no data", kLogTypeError), 1u);
    // The texture still has no data at this point, so this shows that being unreadable gets its
    // own message even when there would be nothing to read.
    empty->SetIsReadable(false);
    empty->GetPixel(0, 0, 0);
    EXPECT_EQ(reports.CountOf("Texture 'sky' is not readable, the texture memory can not be accessed from scripts. You "
                              "can make the texture readable in the Texture Import Settings.",
                              kLogTypeError),
              1u);
}

TEST_F(Texture2DPixelsTest, PixelImagesViewOneLevelOfOneFrame)
{
    Texture2D* texture = MakeTexture();
    // The chain of an 8 x 4 texture is 8 x 4, 4 x 2, 2 x 1 and 1 x 1, so levels 0 to 3 exist and
    // level 4 is the first one past the end. Two images make frames 0 and 1 valid.
    ASSERT_TRUE(texture->InitTexture(8, 4, kTexFormatRGB24, kTexture2DMipMap, 2));
    PixelImage image;
    ASSERT_TRUE(texture->GetPixelImage(1, 2, image));
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 1);
    EXPECT_EQ(image.GetRowBytes(), 6);
    // Comparing addresses proves that the image is a view into the texture's buffer: the start of
    // frame 1 plus the levels before level 2. Writing through it changes the texture, and it must
    // not be used once that buffer is replaced.
    EXPECT_EQ(image.GetData(), texture->GetRawImageData(1) + CalculateMipMapOffset(8, 4, kTexFormatRGB24, 2));
    EXPECT_FALSE(texture->GetPixelImage(2, 0, image));  // no such frame
    EXPECT_FALSE(texture->GetPixelImage(0, 4, image));  // past the chain
    EXPECT_FALSE(texture->GetPixelImage(0, -1, image)); // before it
    Texture2D* compressed = MakeTexture();
    ASSERT_TRUE(compressed->InitTexture(8, 8, kTexFormatETC2_RGB8, 0, 1));
    EXPECT_FALSE(compressed->GetPixelImage(0, 0, image));
}

TEST_F(Texture2DPixelsTest, ExtractImageCopiesLevelsAsRGBAAndDecodesWhatItCan)
{
    Texture2D* texture = MakePattern(4, 4, kTexFormatARGB32, kTexture2DMipMap);
    std::vector<uint8_t> level0(4 * 4 * 4);
    ASSERT_TRUE(texture->ExtractImage(0, level0.data()));
    // Index (2 * 4 + 3) * 4 = 44 is the texel (3, 2), so red 30 and green 20 are expected. The
    // source is ARGB32, so these values also show that the channels were reordered to RGBA.
    EXPECT_EQ(level0[(2 * 4 + 3) * 4 + 0], 30);
    EXPECT_EQ(level0[(2 * 4 + 3) * 4 + 1], 20);
    EXPECT_EQ(level0[(2 * 4 + 3) * 4 + 3], 200);

    // ETC2 levels decode straight into the buffer when they are whole blocks (12, 4 and the 4 x 4 minimum of
    // the 1 x 1 level), else through a block-sized scratch whose top-left part is copied (6 x 6).
    Texture2D* etc = MakeTexture();
    ASSERT_TRUE(etc->InitTexture(12, 12, kTexFormatETC2_RGB8, kTexture2DMipMap, 1));
    // Varied bytes make the blocks differ from each other, so decoding from a wrong level offset
    // would be noticed.
    for (int i = 0; i < etc->GetCompleteImageSize(); ++i)
        etc->GetRawImageData()[i] = static_cast<uint8_t>(i * 29 + 3);
    for (int level = 0; level < 4; ++level)
    {
        // The levels are 12, 6, 3 and 1 texels wide, but the extracted sizes are 12, 6, 4 and 4. A
        // caller must therefore provide room for at least 4 x 4 texels even for the smallest
        // levels.
        const int size = std::max(12 >> level, 4);
        // Rounding up to whole blocks gives 12, 8, 4 and 4, so level 1 is the one where the
        // extracted and the decoded sizes differ.
        const int blocks = (size + 3) / 4 * 4;
        // The two buffers start with different values, 0 and 1, so bytes that neither call wrote
        // could not pass as equal.
        std::vector<uint8_t> extracted(static_cast<size_t>(size) * size * 4, 0);
        std::vector<uint8_t> decoded(static_cast<size_t>(blocks) * blocks * 4, 1);
        ASSERT_TRUE(etc->ExtractImage(level, extracted.data())) << level;
        ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGB8, size, size,
                                                  etc->GetRawImageData() +
                                                      CalculateMipMapOffset(12, 12, kTexFormatETC2_RGB8, level),
                                                  blocks, blocks, decoded.data()));
        // Rows are compared one by one because the strides differ: at level 1 an extracted row has
        // 6 * 4 = 24 bytes and a decoded row 8 * 4 = 32, of which the last 8 are padding.
        for (int y = 0; y < size; ++y)
            EXPECT_TRUE(std::equal(extracted.begin() + y * size * 4, extracted.begin() + (y + 1) * size * 4,
                                   decoded.begin() + y * blocks * 4))
                << "level " << level << " row " << y;
    }

    Texture2D* dxt = MakeTexture();
    ASSERT_TRUE(dxt->InitTexture(8, 8, kTexFormatDXT1, 0, 1));
    EXPECT_FALSE(dxt->ExtractImage(0, level0.data())); // no software decoder for DXT
    Texture2D* empty = MakeTexture();
    EXPECT_FALSE(empty->ExtractImage(0, level0.data()));
}

TEST_F(Texture2DPixelsTest, ExtractScaledImagePicksTheClosestLevelAndScales)
{
    Texture2D* texture = MakePattern(8, 8, kTexFormatRGBA32, kTexture2DMipMap);
    // Level 1 is filled with a value that the pattern does not produce at the places checked
    // below. Had level 0 been scaled down instead, the last byte, an alpha, would come out near
    // 200 and not 77.
    std::memset(texture->GetRawImageData() + CalculateMipMapOffset(8, 8, kTexFormatRGBA32, 1), 77, 4 * 4 * 4);
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    PixelImage image(4, 4, 16, kTexFormatRGBA32, pixels.data());
    ASSERT_TRUE(texture->ExtractScaledImage(&image, 0));
    EXPECT_EQ(pixels[0], 77); // level 1 is the 4 x 4 one
    EXPECT_EQ(pixels[63], 77);

    Texture2D* empty = MakeTexture();
    GfxReportCapture reports;
    EXPECT_FALSE(empty->ExtractScaledImage(&image, 0));
    EXPECT_EQ(reports.CountOf("Texture is not accessible.", kLogTypeError), 1u);
    Texture2D* dxt = MakeTexture();
    ASSERT_TRUE(dxt->InitTexture(8, 8, kTexFormatDXT5, 0, 1));
    EXPECT_FALSE(dxt->ExtractScaledImage(&image, 0));
}

// The PNG's size, colour type and rows (top row first) as libpng reads them back.
struct DecodedPNG
{
    // Stays false unless the whole read succeeds, so callers must check it before they index the
    // pixels.
    bool ok = false;
    png_uint_32 width = 0, height = 0;
    int colorType = -1;
    std::vector<uint8_t> rgba; // top row first
};

DecodedPNG DecodePNGBytes(const core::vector<uint8_t, kMemGLibImage>& bytes)
{
    DecodedPNG result;
    png_image image;
    // libpng needs the structure zeroed, with its opaque pointer null and the version set, before
    // the read begins.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return result;
    result.width = image.width;
    result.height = image.height;
    // After the header is read, the format field describes the file itself. It has to be looked at
    // here, because the next statement overwrites it with the layout wanted for the output.
    result.colorType = (image.format & PNG_FORMAT_FLAG_ALPHA) ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
    image.format = PNG_FORMAT_RGBA;
    // The size macro depends on the format just set, so this must follow it. A 2 x 3 image needs 2
    // * 3 * 4 = 24 bytes.
    result.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows from the top down. No background colour is
    // needed because the output keeps its alpha.
    result.ok = png_image_finish_read(&image, nullptr, result.rgba.data(), 0, nullptr) != 0;
    return result;
}

TEST_F(Texture2DPixelsTest, EncodeToPNGWritesTheTopRowFirstInRGBOrRGBA)
{
    struct Case
    {
        int format;
        int colorType;
    };
    const Case cases[] = {
        {kTexFormatRGB24, PNG_COLOR_TYPE_RGB},   {kTexFormatBGR24, PNG_COLOR_TYPE_RGB},
        {kTexFormatARGB32, PNG_COLOR_TYPE_RGBA}, {kTexFormatRGBA32, PNG_COLOR_TYPE_RGBA},
        {kTexFormatAlpha8, PNG_COLOR_TYPE_RGBA},
    };
    for (const Case& c : cases)
    {
        // The pattern is 2 wide and 3 high, so swapped sides or a missing vertical flip cannot go
        // unnoticed.
        Texture2D* texture = MakePattern(2, 3, c.format);
        core::vector<uint8_t, kMemGLibImage> bytes;
        ASSERT_TRUE(texture->EncodeToPNG(bytes)) << c.format;
        const DecodedPNG png = DecodePNGBytes(bytes);
        ASSERT_TRUE(png.ok) << c.format;
        EXPECT_EQ(png.width, 2u);
        EXPECT_EQ(png.height, 3u);
        EXPECT_EQ(png.colorType, c.colorType) << c.format;
        if (c.format == kTexFormatAlpha8)
        {
            // Black with the texture's alpha.
            EXPECT_EQ(png.rgba[0] + png.rgba[1] + png.rgba[2], 0);
            EXPECT_EQ(png.rgba[3], 200);
            continue;
        }
        // The file's first row is the texture's row 2.
        EXPECT_EQ(png.rgba[0 * 4 + 1], 20) << c.format;
        // Index (2 * 2 + 1) * 4 = 20 is the second pixel of the file's last row, which is the
        // texel (1, 0): red 10, green 0, blue 100. Unequal red and blue also catch a swap of the
        // two for BGR24.
        EXPECT_EQ(png.rgba[(2 * 2 + 1) * 4 + 0], 10) << c.format;
        EXPECT_EQ(png.rgba[(2 * 2 + 1) * 4 + 1], 0) << c.format;
        EXPECT_EQ(png.rgba[(2 * 2 + 1) * 4 + 2], 100) << c.format;
    }

    GfxReportCapture reports;
    Texture2D* compressed = MakeTexture();
    ASSERT_TRUE(compressed->InitTexture(4, 4, kTexFormatETC1_RGB4, 0, 1));
    core::vector<uint8_t, kMemGLibImage> bytes;
    EXPECT_FALSE(compressed->EncodeToPNG(bytes));
    EXPECT_EQ(
        reports.CountOf("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8", kLogTypeError), 1u);
    Texture2D* empty = MakeTexture();
    EXPECT_FALSE(empty->EncodeToPNG(bytes));
    EXPECT_EQ(reports.CountOf("Unable to retrieve image reference", kLogTypeError), 1u);
    // Both refused calls were given the same vector, so neither may leave partial output in it.
    EXPECT_TRUE(bytes.empty());
}

TEST_F(Texture2DPixelsTest, ResizeReinitialisesReadableTexturesToUncompressedFormats)
{
    Texture2D* texture = MakePattern(4, 4, kTexFormatRGBA32);
    GfxReportCapture reports;
    EXPECT_FALSE(texture->Resize(8, 8, kTexFormatDXT1, 0));
    EXPECT_EQ(reports.CountOf("Can't resize to a compressed texture format", kLogTypeError), 1u);
    ASSERT_TRUE(texture->Resize(8, 2, kTexFormatRGB24, kTexture2DMipMap));
    EXPECT_EQ(texture->GetDataWidth(), 8);
    EXPECT_EQ(texture->GetDataHeight(), 2);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_TRUE(texture->HasMipMap());
    // The first byte was the red of texel (0, 0), which is 0 in the pattern, so 0xCD shows a
    // freshly filled buffer.
    EXPECT_EQ(texture->GetRawImageData()[0], 0xCD); // the old pixels are gone
    texture->SetIsReadable(false);
    EXPECT_FALSE(texture->Resize(4, 4, kTexFormatRGB24, 0));
    EXPECT_EQ(reports.CountOf("Texture is not readable.", kLogTypeError), 1u);
    EXPECT_EQ(texture->GetDataWidth(), 8);
}

TEST_F(Texture2DPixelsTest, SettingsReachTheUnscaledCopyOnceItExists)
{
    // Without NPOT support the 6 x 6 texture gets a separate unscaled copy besides its main device
    // texture. The value is set before the texture is made because initialisation already reads
    // it.
    GetGraphicsCaps().npotSupport = 0;
    Texture2D* texture = MakePattern(6, 6, kTexFormatRGBA32);
    device.params.clear();
    texture->SetFilterMode(kTexFilterNearest);
    // Before the upload there is no unscaled copy, so one setting change reaches one device
    // texture.
    ASSERT_EQ(device.params.size(), 1u);
    texture->UploadTexture(false);
    // Drops whatever the upload itself sent, so that the count below belongs to SetWrapMode alone.
    device.params.clear();
    texture->SetWrapMode(kTexWrapClamp);
    ASSERT_EQ(device.params.size(), 2u);
    EXPECT_EQ(device.params[0].texture, texture->GetTextureID());
    EXPECT_EQ(device.params[1].texture, texture->GetUnscaledTextureID());
    EXPECT_EQ(device.params[1].wrap, kTexWrapClamp);
    // The filter was chosen before the copy existed, yet it arrives along with the wrap mode: a
    // change sends the current settings, not just the altered one.
    EXPECT_EQ(device.params[1].filter, kTexFilterNearest);
}

TEST_F(Texture2DPixelsTest, TheTextureByIDRegistryForgetsTexturesThatGiveTheirIDUp)
{
    Texture2D* first = MakeTexture();
    Texture2D* second = MakeTexture();
    // The registry is shared by the whole program, so sizes are compared with this starting value
    // and not with zero.
    const size_t before = TextureIDToTextureMap::Size();
    TextureIDToTextureMap::Add(first->GetTextureID(), first);
    TextureIDToTextureMap::Add(second->GetUnscaledTextureID(), second);
    TextureIDToTextureMap::Add(0, first);
    TextureIDToTextureMap::Add(12345, nullptr);
    // ID 0 and a null texture are both ignored, so four calls add two entries.
    EXPECT_EQ(TextureIDToTextureMap::Size(), before + 2);
    EXPECT_EQ(TextureIDToTextureMap::Find(first->GetTextureID()), first);
    EXPECT_EQ(TextureIDToTextureMap::Find(second->GetTextureID()), nullptr);
    // Entering another texture under an ID replaces the entry; the first one then leaves nothing behind.
    TextureIDToTextureMap::Add(first->GetTextureID(), second);
    // The ID is kept because the texture can't be asked for it after it has been destroyed.
    const TextureID firstID = first->GetTextureID();
    // The fixture's list must not keep a pointer to a texture that the test destroys itself.
    textures.erase(std::find(textures.begin(), textures.end(), first));
    DestroySingleObject(first);
    // Destroying the first texture must leave this entry alone, since it now belongs to the second
    // one. An implementation that erased by ID without comparing the texture would fail here.
    EXPECT_EQ(TextureIDToTextureMap::Find(firstID), second);
    TextureIDToTextureMap::Remove(firstID);
    const TextureID unscaled = second->GetUnscaledTextureID();
    textures.erase(std::find(textures.begin(), textures.end(), second));
    DestroySingleObject(second);
    EXPECT_EQ(TextureIDToTextureMap::Find(unscaled), nullptr);
    EXPECT_EQ(TextureIDToTextureMap::Size(), before);
}
} // namespace
