// The texture atlas packer: placement and growth in powers of two, shared and empty inputs, halving of
// inputs above the maximum, shrink rounds that give up, block atlases copied block by block (DXT1 blocks
// gaining opaque alpha in a DXT5 atlas), unreadable inputs, a maximum between powers of two, a refused atlas
// size and the upload at the end.

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureAtlas.h"
#include "Tests/GfxDevice/GfxReportCapture.h"

#include <cstring>
#include <vector>

#include "TextureTestSupport.h"

namespace
{
// Fixture for the packing tests. It fixes the device's size limit for the length of a test and
// builds inputs whose bytes identify them, so a test can find an input in the atlas through its
// rectangle and check what was copied there.
class TextureAtlasTest : public TextureTest
{
  protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        m_SavedMaxTextureSize = GetGraphicsCaps().maxTextureSize;
        // Far above 2048, the largest maximum a test passes to PackTextures, and enough for the
        // 4096-wide input below.
        GetGraphicsCaps().maxTextureSize = 8192;
    }
    void TearDown() override
    {
        // Restored before the base fixture is taken down, since the capabilities are shared with
        // the other tests.
        GetGraphicsCaps().maxTextureSize = m_SavedMaxTextureSize;
        TextureTest::TearDown();
    }

    // An ARGB32 texture whose every pixel is (255, tag, x, y) (x and y wrapped to a byte).
    Texture2D* MakeTagged(int width, int height, uint8_t tag, int flags = 0)
    {
        Texture2D* texture = MakeTexture();
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatARGB32, flags, 1));
        // Level 0 is written as tightly packed rows, so one pointer can run through the whole
        // image.
        uint8_t* p = texture->GetRawImageData(0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, p += 4)
            {
                // ARGB32 stores alpha first. Byte 0 therefore tells a copied pixel (255) from a
                // cleared one (0), and byte 1 tells which input it came from.
                p[0] = 255;
                p[1] = tag;
                p[2] = static_cast<uint8_t>(x);
                p[3] = static_cast<uint8_t>(y);
            }
        // The loop fills level 0 only; the smaller levels are computed from it here, otherwise
        // they would keep the fill of a new buffer.
        if (flags & kTexture2DMipMap)
            texture->RebuildMipMap();
        return texture;
    }

    // A block texture whose every block is 8 (DXT1) or 16 bytes of the tag.
    Texture2D* MakeBlocks(int side, int format, uint8_t tag)
    {
        Texture2D* texture = MakeTexture();
        EXPECT_TRUE(texture->InitTexture(side, side, format, 0, 1));
        // The complete size is in bytes of block data: a 64 x 64 DXT1 texture has 16 x 16 blocks
        // of 8 bytes, 2048 in all.
        std::memset(texture->GetRawImageData(0), tag, static_cast<size_t>(texture->GetCompleteImageSize()));
        return texture;
    }

    // Holds for atlases with 4 bytes per pixel only. The block atlas tests work out block
    // addresses themselves.
    static const uint8_t* AtlasPixel(Texture2D& atlas, int x, int y)
    {
        return atlas.GetRawImageData(0) + (static_cast<size_t>(y) * atlas.GetDataWidth() + x) * 4;
    }

    int m_SavedMaxTextureSize = 0;
};

TEST_F(TextureAtlasTest, OneTextureGrowsTheAtlasByDoublingUntilItFits)
{
    Texture2D* atlas = MakeTexture();
    Texture2D* input = MakeTagged(300, 200, 7);
    Rectf rect;
    ASSERT_TRUE(PackTextures(atlas, 2048, 1, &input, &rect, 0, false, false));
    EXPECT_EQ(atlas->GetDataWidth(), 512);
    // 256 rows would hold the 200 of the input, yet the height ends at 512 too.
    EXPECT_EQ(atlas->GetDataHeight(), 512);
    EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatARGB32);
    // Rectangles are fractions of the atlas size. Division by a power of two is exact here, so the
    // floats can be compared for equality.
    EXPECT_EQ(rect, Rectf(0.0f, 0.0f, 300.0f / 512.0f, 200.0f / 512.0f));
    // The last pixel inside the rectangle; its x of 299 wraps to 43 in the byte.
    EXPECT_EQ(std::vector<uint8_t>(AtlasPixel(*atlas, 299, 199), AtlasPixel(*atlas, 299, 199) + 4),
              (std::vector<uint8_t>{255, 7, static_cast<uint8_t>(299), 199}));
    // Outside the rectangle the atlas is cleared.
    EXPECT_EQ(AtlasPixel(*atlas, 300, 0)[0], 0);
    EXPECT_EQ(AtlasPixel(*atlas, 0, 200)[0], 0);
}

TEST_F(TextureAtlasTest, RepeatedInputsShareOneRectangleAndANullInputGetsNone)
{
    Texture2D* atlas = MakeTexture();
    Texture2D* a = MakeTagged(32, 32, 1);
    Texture2D* b = MakeTagged(16, 16, 2);
    Texture2D* inputs[] = {a, nullptr, b, a};
    // The same texture comes first and last, with a null between, so results must stay matched to
    // their input positions.
    Rectf rects[4];
    ASSERT_TRUE(PackTextures(atlas, 2048, 4, inputs, rects, 0, false, false));
    EXPECT_EQ(rects[0], rects[3]);
    EXPECT_EQ(rects[1], Rectf(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_NE(rects[0], rects[2]);
    // Only two placements: 32 x 32 and 16 x 16 fit 64 x 32.
    EXPECT_EQ(atlas->GetDataWidth(), 64);
    // The size would show a repeat that was placed twice: two 32 x 32 squares fill 64 x 32 and
    // leave no room for the 16 x 16 one.
    EXPECT_EQ(atlas->GetDataHeight(), 32);
    for (const Rectf& r : {rects[0], rects[2]})
    {
        const int x = static_cast<int>(r.x * 64);
        const int y = static_cast<int>(r.y * 32);
        // The width tells which input the rectangle belongs to, 32 pixels for tag 1 and 16 for tag
        // 2, so the check does not depend on where the packer puts them.
        EXPECT_EQ(AtlasPixel(*atlas, x, y)[1], r.width * 64 == 32 ? 1 : 2);
    }
}

TEST_F(TextureAtlasTest, AnInputAboveTheMaximumIsHalvedAndForcesAnUncompressedAtlas)
{
    Texture2D* atlas = MakeTexture();
    Texture2D* wide = MakeBlocks(4, kTexFormatDXT1, 0x55);
    // Initialising again replaces the 4 x 4 image with a 4096 x 4 one, whose new buffer is then
    // filled with zeros.
    ASSERT_TRUE(wide->InitTexture(4096, 4, kTexFormatDXT1, 0, 1));
    std::memset(wide->GetRawImageData(0), 0, static_cast<size_t>(wide->GetCompleteImageSize()));
    Rectf rect;
    ASSERT_TRUE(PackTextures(atlas, 2048, 1, &wide, &rect, 0, false, false));
    // Copying whole blocks keeps an input at its own size, so one that has to be halved goes into
    // an ARGB32 atlas. Its 4096 columns become 2048 and fill the width.
    EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_EQ(atlas->GetDataWidth(), 2048);
    EXPECT_FLOAT_EQ(rect.width, 1.0f);
}

TEST_F(TextureAtlasTest, ShrinkRoundsThatNeverFitGiveUpAndLeaveTheAtlasAlone)
{
    // Starts with known content, so that a failed packing can be seen to change neither its size
    // nor its pixels.
    Texture2D* atlas = MakeTagged(2, 2, 9);
    // Five 4 x 4 inputs never shrink (a side of 4 stays) and only four fit an 8 x 8 atlas.
    std::vector<Texture2D*> inputs;
    for (int i = 0; i < 5; ++i)
        inputs.push_back(MakeTagged(4, 4, static_cast<uint8_t>(i)));
    std::vector<Rectf> rects(inputs.size());
    EXPECT_FALSE(PackTextures(atlas, 8, 5, inputs.data(), rects.data(), 0, true, false));
    EXPECT_EQ(atlas->GetDataWidth(), 2);
    EXPECT_EQ(atlas->GetDataHeight(), 2);
    EXPECT_EQ(AtlasPixel(*atlas, 1, 1)[1], 9);
    EXPECT_EQ(device.UploadsOf(atlas->GetTextureID()), 0);

    // Textures that can shrink do fit in the end, uncompressed.
    std::vector<Texture2D*> large;
    for (int i = 0; i < 3; ++i)
        large.push_back(MakeTagged(64, 64, static_cast<uint8_t>(i)));
    std::vector<Rectf> largeRects(large.size());
    // Three 64 x 64 inputs cannot share a 64 x 64 atlas. Halved to 32 x 32 they take three of its
    // four quarters, hence widths of at most 0.5.
    ASSERT_TRUE(PackTextures(atlas, 64, 3, large.data(), largeRects.data(), 0, false, false));
    EXPECT_EQ(atlas->GetDataWidth(), 64);
    EXPECT_EQ(atlas->GetDataHeight(), 64);
    for (const Rectf& r : largeRects)
    {
        EXPECT_LE(r.width, 0.5f);
    }
}

TEST_F(TextureAtlasTest, BlockInputsMakeABlockAtlasAndDXT1BlocksGainOpaqueAlphaInADXT5One)
{
    std::vector<Texture2D*> dxt1;
    for (int i = 0; i < 4; ++i)
        dxt1.push_back(MakeBlocks(64, kTexFormatDXT1, static_cast<uint8_t>(0x10 + i)));
    Texture2D* atlas = MakeTexture();
    std::vector<Rectf> rects(4);
    ASSERT_TRUE(PackTextures(atlas, 2048, 4, dxt1.data(), rects.data(), 0, false, false));
    EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatDXT1);
    EXPECT_EQ(atlas->GetDataWidth(), 128);
    EXPECT_EQ(atlas->GetDataHeight(), 128);
    // Every block of the atlas belongs to one input, block rows 32 blocks (8 bytes each) long.
    for (int i = 0; i < 4; ++i)
    {
        // Turns the fraction into pixels and then into 4-pixel blocks. An input at (64, 64) starts
        // at block (16, 16), byte (16 * 32 + 16) * 8 = 4224.
        const int blockX = static_cast<int>(rects[static_cast<size_t>(i)].x * 128) / 4;
        const int blockY = static_cast<int>(rects[static_cast<size_t>(i)].y * 128) / 4;
        const uint8_t* block = atlas->GetRawImageData(0) + (static_cast<size_t>(blockY) * 32 + blockX) * 8;
        EXPECT_EQ(block[0], 0x10 + i) << i;
        EXPECT_EQ(block[7], 0x10 + i) << i;
    }

    std::vector<Texture2D*> mixed = dxt1;
    mixed.push_back(MakeBlocks(64, kTexFormatDXT5, 0x77));
    std::vector<Rectf> mixedRects(5);
    // The same atlas is packed again and changes from DXT1 to DXT5, since one input has its own
    // alpha blocks.
    ASSERT_TRUE(PackTextures(atlas, 2048, 5, mixed.data(), mixedRects.data(), 0, false, false));
    EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatDXT5);
    // Five 64 x 64 inputs exceed 128 x 128, so the row length is taken from the atlas as packed.
    const int rowBlocks = atlas->GetDataWidth() / 4;
    for (int i = 0; i < 5; ++i)
    {
        const int blockX = static_cast<int>(mixedRects[static_cast<size_t>(i)].x * atlas->GetDataWidth()) / 4;
        const int blockY = static_cast<int>(mixedRects[static_cast<size_t>(i)].y * atlas->GetDataHeight()) / 4;
        const uint8_t* block = atlas->GetRawImageData(0) + (static_cast<size_t>(blockY) * rowBlocks + blockX) * 16;
        if (i == 4)
        {
            // A DXT5 input is copied as it is, all 16 bytes of each block.
            EXPECT_EQ(std::vector<uint8_t>(block, block + 16), std::vector<uint8_t>(16, 0x77));
            continue;
        }
        // A DXT5 block is 8 bytes of alpha followed by 8 of colour. With all alpha bits set, both
        // endpoints are 255 and each texel has index 7, which means 255 when the first endpoint is
        // not above the second: fully opaque. The DXT1 block follows unchanged as the colour half.
        EXPECT_EQ(std::vector<uint8_t>(block, block + 8), std::vector<uint8_t>(8, 0xFF)) << i;
        EXPECT_EQ(std::vector<uint8_t>(block + 8, block + 16), std::vector<uint8_t>(8, static_cast<uint8_t>(0x10 + i)))
            << i;
    }
}

TEST_F(TextureAtlasTest, AnUnreadableInputOfABlockAtlasIsReportedAndItsAreaStaysCleared)
{
    Texture2D* readable = MakeBlocks(8, kTexFormatDXT1, 0x33);
    Texture2D* unreadable = MakeTexture();
    ASSERT_TRUE(unreadable->InitTexture(8, 8, kTexFormatDXT1, 0, 1, 5)); // a native texture keeps no buffer
    unreadable->SetName("Distant Hills");
    ASSERT_FALSE(unreadable->HasImageData());
    Texture2D* inputs[] = {readable, unreadable};
    Rectf rects[2];
    Texture2D* atlas = MakeTexture();
    GfxReportCapture reports;
    // A missing buffer does not fail the packing: the input still gets its rectangle, and the call
    // returns true after one report for that texture.
    ASSERT_TRUE(PackTextures(atlas, 2048, 2, inputs, rects, 0, false, false));
    EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatDXT1);
    EXPECT_EQ(reports.CountOf("Could not read texture data for texture 'Distant Hills'. Make sure that Read/Write "
                              "access is enabled in the texture importer advanced settings\n",
                              kLogTypeError),
              1u);
    const int rowBlocks = atlas->GetDataWidth() / 4;
    const int blockX = static_cast<int>(rects[1].x * atlas->GetDataWidth()) / 4;
    const int blockY = static_cast<int>(rects[1].y * atlas->GetDataHeight()) / 4;
    const uint8_t* block = atlas->GetRawImageData(0) + (static_cast<size_t>(blockY) * rowBlocks + blockX) * 8;
    // The area was reserved but never written, so its first block still holds the zeros of the
    // cleared atlas.
    EXPECT_EQ(std::vector<uint8_t>(block, block + 8), std::vector<uint8_t>(8, 0));
}

TEST_F(TextureAtlasTest, AMaximumBetweenPowersOfTwoCountsAsThePowerBelow)
{
    Texture2D* atlas = MakeTexture();
    Texture2D* input = MakeTagged(300, 200, 3);
    Rectf rect;
    ASSERT_TRUE(PackTextures(atlas, 300, 1, &input, &rect, 0, false, false));
    // 300 is halved to 150 (above 256), and the atlas stays within 256 on each side.
    EXPECT_EQ(atlas->GetDataWidth(), 256);
    EXPECT_EQ(atlas->GetDataHeight(), 256);
    // Each side is halved on its own: the width drops to 150 while the height of 200, already
    // within 256, stays. The input's proportions are not kept.
    EXPECT_FLOAT_EQ(rect.width, 150.0f / 256.0f);
    EXPECT_FLOAT_EQ(rect.height, 200.0f / 256.0f);
}

TEST_F(TextureAtlasTest, AnAtlasThatRefusesItsSizeFailsThePacking)
{
    // A cubemap takes square faces only; the packing wants 64 x 32.
    Cubemap* atlas = Make<Cubemap>();
    Texture2D* input = MakeTagged(64, 32, 1);
    Rectf rect;
    GfxReportCapture reports;
    EXPECT_FALSE(PackTextures(atlas, 2048, 1, &input, &rect, 0, true, false));
    // The refusal ends the call before the upload, so nothing has gone up under the atlas's ID.
    EXPECT_EQ(device.UploadsOf(atlas->GetTextureID()), 0);
}

TEST_F(TextureAtlasTest, MipLevelsAreCopiedFromTheInputsOwnLevelsAndTheUploadEndsTheCall)
{
    Texture2D* input = MakeTagged(8, 8, 4, kTexture2DMipMap);
    Texture2D* atlas = MakeTexture();
    Rectf rect;
    // The only packing here with both final flags set; the atlas ends up uploaded once and no
    // longer readable.
    ASSERT_TRUE(PackTextures(atlas, 2048, 1, &input, &rect, 0, true, true));
    EXPECT_TRUE(atlas->HasMipMap());
    EXPECT_FALSE(atlas->IsReadable());
    EXPECT_EQ(device.UploadsOf(atlas->GetTextureID()), 1);
    // An unreadable texture gives up its buffer after the upload, so the test looks at what the
    // device recorded.
    ASSERT_EQ(device.uploads.back().width, 8);
    // The levels 8, 4, 2 and 1 make a full chain for the single 8 x 8 input, which the atlas
    // matches in size.
    EXPECT_EQ(device.uploads.back().mipCount, 4);
}
} // namespace
