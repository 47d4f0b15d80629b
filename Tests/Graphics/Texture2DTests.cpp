/*
 * Checks the texture's serialised form in both directions, its type tree, and the rules for device
 * sizes, wrapping and fresh buffers. Bytes assembles little-endian streams, and MakeRecord uses it
 * to lay out a whole texture record that is either compared with what the texture writes or fed to
 * the reader. Because the record's header and its image bytes are set independently, the same
 * helper also makes contradictory or cut-off input. Reading tests then look at the texture's state
 * and, for bad records, at the captured reports. The tests on NPOT sizes set the device capability
 * first, because initialising and loading depend on it.
 */
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/GfxDevice/GfxReportCapture.h"
#include "Tests/Support/ObjectBytesTestSupport.h"

#include <cstring>

#include "TextureTestSupport.h"

namespace
{
// Little-endian stream builder for hand-made texture records.
struct Bytes
{
    // The methods append here and return the builder, so calls can be chained in stream order.
    // Alignment is not automatic: Pad has to be called where the record needs it.
    SerializationBuffer data;
    Bytes& U32(uint32_t v)
    {
        // The low byte goes first whatever the host's byte order is: 0x11223344 becomes 44 33 22
        // 11.
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes& U8(uint8_t v)
    {
        data.push_back(v);
        return *this;
    }
    Bytes& F32(float f)
    {
        uint32_t v;
        // Copies the bit pattern without converting the value: 0.25f is 0x3E800000 and lands in
        // the stream as 00 00 80 3E.
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    Bytes& Pad()
    {
        // Pads relative to the start of the whole record: 23 bytes get one zero, and a length that
        // is already a multiple of 4 gets none.
        while (data.size() % 4)
            data.push_back(0);
        return *this;
    }
};

// A record with an empty name: header fields, the settings and n image bytes of value 0x11.
SerializationBuffer MakeRecord(int width, int height, int completeSize, int format, bool mipMap, int imageCount,
                               uint32_t byteCount, uint32_t bytesPresent)
{
    // byteCount is what the record claims and bytesPresent is what really follows, so a caller can
    // make a stream that ends too early.
    Bytes b;
    b.U32(0); // empty name
    // The name's length word, four words and three flag bytes make 4 + 16 + 3 = 23 bytes, padded
    // to 24. Negative sizes pass through as two's complement, so -4 is stored as 0xFFFFFFFC.
    b.U32(width).U32(height).U32(completeSize).U32(format).U8(mipMap).U8(1).U8(1).Pad();
    b.U32(imageCount).U32(kTexDim2D);
    b.U32(2).U32(4).F32(0.25f).U32(1); // settings
    b.U32(3).U32(1);                   // lightmap format, colour space
    b.U32(byteCount);
    for (uint32_t i = 0; i < bytesPresent; ++i)
        b.U8(0x11);
    b.Pad();
    return b.data;
}

using Texture2DTest = TextureTest;

TEST_F(Texture2DTest, WritesTheFieldsInTheirOrder)
{
    Texture2D* texture = MakeTexture();
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, kTexture2DMipMap, 1));
    // These settings, the lightmap format and the colour space repeat the constants in MakeRecord;
    // changing either side alone breaks the comparison. The name stays unset because the record
    // has an empty one.
    texture->GetSettings() = GLTextureSettings{2, 4, 0.25f, 1};
    texture->SetLightmapFormat(3);
    texture->SetColorSpaceNoApply(1);
    // A 2 x 2 RGBA32 chain has 16 + 4 = 20 bytes, and each must be overwritten with the record's
    // 0x11 in place of the initial fill.
    for (int i = 0; i < 20; ++i)
        texture->GetRawImageData()[i] = 0x11;
    EXPECT_EQ(texture->GetCompleteImageSize(), 20);
    EXPECT_EQ(WriteObjectBytes(*texture), MakeRecord(2, 2, 20, kTexFormatRGBA32, true, 1, 20, 20));
}

TEST_F(Texture2DTest, ReadsBackWhatItWrote)
{
    Texture2D* source = MakeTexture();
    source->SetName("bricks");
    ASSERT_TRUE(source->InitTexture(8, 4, kTexFormatDXT1, kTexture2DMipMap, 2));
    // The complete size covers one image with its levels, so two images need twice as many bytes.
    for (int i = 0; i < 2 * source->GetCompleteImageSize(); ++i)
        source->GetRawImageData()[i] = static_cast<uint8_t>(i * 7);
    source->GetSettings() = GLTextureSettings{0, 3, -1.5f, 1};
    source->SetIsReadable(false);
    const SerializationBuffer bytes = WriteObjectBytes(*source);

    Texture2D* back = MakeTexture();
    // Returning the full length shows that the reader stopped exactly at the end, with no field
    // skipped or read twice.
    EXPECT_EQ(ReadObjectFromVector(*back, bytes, 0), bytes.size());
    EXPECT_STREQ(back->GetName(), "bricks");
    EXPECT_EQ(back->GetDataWidth(), 8);
    EXPECT_EQ(back->GetDataHeight(), 4);
    EXPECT_EQ(back->GetTextureFormat(), kTexFormatDXT1);
    EXPECT_TRUE(back->HasMipMap());
    EXPECT_FALSE(back->IsReadable());
    EXPECT_EQ(back->GetImageCount(), 2);
    EXPECT_EQ(back->GetDimension(), kTexDim2D);
    EXPECT_EQ(back->GetCompleteImageSize(), source->GetCompleteImageSize());
    EXPECT_EQ(back->GetSettings().m_Aniso, 3);
    EXPECT_FLOAT_EQ(back->GetMipMapBias(), -1.5f);
    ASSERT_TRUE(back->HasImageData());
    EXPECT_EQ(std::memcmp(back->GetRawImageData(), source->GetRawImageData(), 2 * source->GetCompleteImageSize()), 0);
    // Writing the loaded texture again also covers the fields without a check of their own, such
    // as the colour space.
    EXPECT_EQ(WriteObjectBytes(*back), bytes);
    // The texel size is not part of the record, so the reader has to work it out from the loaded
    // dimensions.
    EXPECT_FLOAT_EQ(back->GetTexelSizeX(), 1.0f / 8);
    EXPECT_FLOAT_EQ(back->GetTexelSizeY(), 1.0f / 4);
}

TEST_F(Texture2DTest, TypeTreeListsEveryFieldWithItsMetaFlags)
{
    Texture2D* texture = MakeTexture();
    TypeTree tree;
    GenerateTypeTree(*texture, tree, 0);
    EXPECT_EQ(tree.m_Type, "Texture2D");
    struct Field
    {
        const char* name;
        const char* type;
        int byteSize;
        int metaFlags;
    };
    // The rows are in stream order, which is also the order of the tree's children. The checks
    // below use positions 7 and 10, so inserting a field means adjusting them. A byte size of -1
    // stands for a variable length.
    const Field fields[] = {
        {"m_Name", "string", -1, 1},
        {"m_Width", "int", 4, 16},
        {"m_Height", "int", 4, 16},
        {"m_CompleteImageSize", "int", 4, 16},
        {"m_TextureFormat", "int", 4, 1},
        {"m_MipMap", "bool", 1, 16},
        {"m_IsReadable", "bool", 1, 0},
        {"m_ReadAllowed", "bool", 1, 16},
        {"m_ImageCount", "int", 4, 16},
        {"m_TextureDimension", "int", 4, 1},
        {"m_TextureSettings", "GLTextureSettings", 16, 0},
        {"m_LightmapFormat", "int", 4, 0},
        {"m_ColorSpace", "int", 4, 0},
        {"image data", "TypelessData", -1, 0},
    };
    // The alignment flags come from the layout and not from the field, so they are masked out of
    // the comparison and tested separately.
    const int kLayoutFlags = kAlignBytesFlag | kAnyChildUsesAlignBytesFlag;
    ASSERT_EQ(tree.m_Children.size(), std::size(fields));
    for (size_t i = 0; i < std::size(fields); ++i)
    {
        const TypeTree& node = *tree.m_Children[i];
        EXPECT_EQ(node.m_Name, fields[i].name);
        EXPECT_EQ(node.m_Type, fields[i].type) << fields[i].name;
        EXPECT_EQ(node.m_ByteSize, fields[i].byteSize) << fields[i].name;
        EXPECT_EQ(node.m_MetaFlag & ~kLayoutFlags, fields[i].metaFlags) << fields[i].name;
    }
    // The bools are followed by the alignment to 4.
    EXPECT_NE(tree.m_Children[7]->m_MetaFlag & kAlignBytesFlag, 0);
    // Child 10 is m_TextureSettings; its four members of 4 bytes each account for the 16 bytes
    // listed above.
    const TypeTree& settings = *tree.m_Children[10];
    const char* const settingNames[] = {"m_FilterMode", "m_Aniso", "m_MipBias", "m_WrapMode"};
    const char* const settingTypes[] = {"int", "int", "float", "int"};
    ASSERT_EQ(settings.m_Children.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(settings.m_Children[i]->m_Name, settingNames[i]);
        EXPECT_EQ(settings.m_Children[i]->m_Type, settingTypes[i]);
        EXPECT_EQ(settings.m_Children[i]->m_ByteSize, 4);
    }
}

TEST_F(Texture2DTest, ImageDataShorterThanTheImageIsDroppedAndReported)
{
    struct Case
    {
        const char* what;
        int width, height, completeSize, format;
        bool mipMap;
        int imageCount;
        uint32_t byteCount;
    };
    // Each row breaks one rule. Two images of 64 bytes need 128 but 100 are given; a 4 x 4 RGBA32
    // chain needs 64 + 16 + 4 = 84 but claims 64; and 1 << 20 = 1048576 is far above the permitted
    // side.
    const Case cases[] = {
        {"bytes short of the images", 4, 4, 64, kTexFormatRGBA32, false, 2, 100},
        {"image size short of the mip chain", 4, 4, 64, kTexFormatRGBA32, true, 1, 64},
        {"invalid format", 4, 4, 64, 37, false, 1, 64},
        {"negative width", -4, 4, 64, kTexFormatRGBA32, false, 1, 64},
        {"negative image count", 4, 4, 64, kTexFormatRGBA32, false, -1, 64},
        {"side beyond the largest size", 1 << 20, 1, 64, kTexFormatAlpha8, false, 1, 64},
    };
    for (const Case& c : cases)
    {
        Texture2D* texture = MakeTexture();
        // The byte count is passed as both the claimed and the present number, so the stream
        // itself is complete and the header is what contradicts it.
        const SerializationBuffer bytes =
            MakeRecord(c.width, c.height, c.completeSize, c.format, c.mipMap, c.imageCount, c.byteCount, c.byteCount);
        GfxReportCapture capture;
        // A rejected record must still be consumed to its end, so that whatever follows it in a
        // stream would be read from the right place.
        EXPECT_EQ(ReadObjectFromVector(*texture, bytes, 0), bytes.size()) << c.what;
        EXPECT_FALSE(texture->HasImageData()) << c.what;
        EXPECT_EQ(texture->GetDataWidth(), 0) << c.what;
        EXPECT_EQ(texture->GetImageCount(), 0) << c.what;
        ASSERT_EQ(capture.Reports().size(), 1u) << c.what;
        EXPECT_EQ(capture.Reports()[0].type, kLogTypeError);
        EXPECT_NE(capture.Reports()[0].message.find("image data is dropped"), std::string::npos);
    }
}

TEST_F(Texture2DTest, ByteCountBeyondTheStreamKeepsNoData)
{
    Texture2D* texture = MakeTexture();
    // The record claims 64 image bytes, but 10 and two bytes of padding follow. Here the stream
    // runs out, unlike the cases above, where the bytes are there but do not fit the header.
    const SerializationBuffer bytes = MakeRecord(4, 4, 64, kTexFormatRGBA32, false, 1, 64, 10);
    GfxReportCapture capture;
    ReadObjectFromVector(*texture, bytes, 0);
    EXPECT_FALSE(texture->HasImageData());
    EXPECT_GE(capture.Reports().size(), 1u);
}

TEST_F(Texture2DTest, ReadingReplacesTheBufferAndDeletesNoCopyThatWasNeverMade)
{
    Texture2D* texture = MakeTexture();
    ASSERT_TRUE(texture->InitTexture(16, 16, kTexFormatRGBA32, 0, 1));
    EXPECT_EQ(texture->GetRawImageData()[0], 0xCD);
    const SerializationBuffer bytes = MakeRecord(4, 4, 64, kTexFormatRGBA32, false, 1, 64, 64);
    ReadObjectFromVector(*texture, bytes, 0);
    ASSERT_TRUE(texture->HasImageData());
    // Byte 63 is the last one of the 4 x 4 image, so the new data arrived in full and replaced the
    // 0xCD fill.
    EXPECT_EQ(texture->GetRawImageData()[63], 0x11);
    // The texture was never uploaded, so it has no unscaled copy, and loading must not ask the
    // device to delete one.
    EXPECT_TRUE(device.deleted.empty());
}

TEST(Texture2DGLSize, FollowsTheDeviceNPOTSupport)
{
    struct Case
    {
        int size, format;
        bool mipMap;
        int none, restricted, full;
    };
    // Without support, 100 rounds up to 128. Restricted support keeps 100 only for uncompressed
    // textures without mipmaps. Full support keeps 100 for DXT1 too, since it is 25 whole blocks,
    // but 30 and 6 are no multiples of 4 and become 32 and 8.
    const Case cases[] = {
        {100, kTexFormatRGBA32, false, 128, 100, 100}, {100, kTexFormatRGBA32, true, 128, 128, 100},
        {100, kTexFormatDXT1, false, 128, 128, 100},   {30, kTexFormatDXT5, false, 32, 32, 32},
        {30, kTexFormatDXT5, true, 32, 32, 32},        {64, kTexFormatETC1_RGB4, true, 64, 64, 64},
        {6, kTexFormatETC2_RGB8, false, 8, 8, 8},      {5, kTexFormatAlpha8, false, 8, 5, 5},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ComputeTextureGLSize(c.size, c.mipMap, c.format, 0), c.none) << c.size << " " << c.format;
        EXPECT_EQ(ComputeTextureGLSize(c.size, c.mipMap, c.format, 1), c.restricted) << c.size << " " << c.format;
        EXPECT_EQ(ComputeTextureGLSize(c.size, c.mipMap, c.format, 2), c.full) << c.size << " " << c.format;
    }
}

TEST_F(Texture2DTest, NPOTPermissionAndClampWrapping)
{
    struct Case
    {
        int npot;
        bool mipMap;
        bool allowed;
        int wrapAfterInit; // for a 100 x 64 texture
    };
    // Restricted support (1) without mipmaps is the one combination that turns repeat into clamp.
    // With mipmaps, or with support 0, the size is not allowed and the wrap mode stays repeat,
    // because the device gets a scaled power-of-two texture.
    const Case cases[] = {
        {0, false, false, kTexWrapRepeat}, {0, true, false, kTexWrapRepeat}, {1, false, true, kTexWrapClamp},
        {1, true, false, kTexWrapRepeat},  {2, false, true, kTexWrapRepeat}, {2, true, true, kTexWrapRepeat},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().npotSupport = c.npot;
        EXPECT_EQ(IsNPOTTextureAllowed(c.mipMap), c.allowed);
        Texture2D* texture = MakeTexture();
        ASSERT_TRUE(texture->InitTexture(100, 64, kTexFormatRGBA32, c.mipMap ? kTexture2DMipMap : 0, 1));
        EXPECT_EQ(texture->IsNPOTSupported(), c.allowed);
        EXPECT_FALSE(texture->IsPowerOfTwo());
        EXPECT_EQ(texture->GetWrapMode(), c.wrapAfterInit) << "npot " << c.npot << " mips " << c.mipMap;

        // Loading the same size applies the same rule.
        Texture2D* loaded = MakeTexture();
        // Taking the size from the initialised texture keeps the record consistent for both the
        // mipmapped and the plain case, so it is not dropped.
        const int complete = static_cast<int>(texture->ComputeCompleteImageSize());
        ReadObjectFromVector(*loaded, MakeRecord(100, 64, complete, kTexFormatRGBA32, c.mipMap, 1, complete, complete),
                             0);
        ASSERT_TRUE(loaded->HasImageData());
        // The record asks for clamp, so only a repeat request shows the rule; check the flag and sizes.
        EXPECT_FALSE(loaded->IsPowerOfTwo());
        EXPECT_EQ(loaded->GetGLWidth(), ComputeTextureGLSize(100, c.mipMap, kTexFormatRGBA32, c.npot));
        // The texel size follows the device width and not the data width: without NPOT support it
        // is 1 / 128 for these 100 texels.
        EXPECT_FLOAT_EQ(loaded->GetTexelSizeX(), 1.0f / static_cast<float>(loaded->GetGLWidth()));
    }
}

TEST_F(Texture2DTest, LoadingARestrictedNPOTTextureForcesClamp)
{
    GetGraphicsCaps().npotSupport = 1;
    Texture2D* texture = MakeTexture();
    SerializationBuffer bytes =
        MakeRecord(100, 64, 100 * 64 * 4, kTexFormatRGBA32, false, 1, 100 * 64 * 4, 100 * 64 * 4);
    // Wrap mode is the fourth settings word: name (4) + 7 words of header with padding (4 * 4 + 4) + count and
    // dimension (8) + three settings words (12).
    const size_t wrapOffset = 4 + 16 + 4 + 8 + 12;
    // Changing the low byte is enough, because the word is little-endian and its other three bytes
    // are already zero.
    bytes[wrapOffset] = kTexWrapRepeat;
    ReadObjectFromVector(*texture, bytes, 0);
    EXPECT_EQ(texture->GetWrapMode(), kTexWrapClamp);
}

TEST_F(Texture2DTest, InitialisationRefusesInvalidFormatsAndFillsFreshBuffers)
{
    Texture2D* texture = MakeTexture();
    EXPECT_FALSE(texture->InitTexture(4, 4, 15, 0, 1));
    EXPECT_FALSE(texture->InitTexture(-1, 4, kTexFormatRGBA32, 0, 1));
    EXPECT_FALSE(texture->HasImageData());
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, kTexture2DMipMap, 1));
    // The levels of 4 x 4, 2 x 2 and 1 x 1 texels take 64 + 16 + 4 = 84 bytes.
    EXPECT_EQ(texture->GetCompleteImageSize(), 84);
    EXPECT_EQ(texture->CountDataMipmaps(), 3);
    for (int i = 0; i < 84; ++i)
        ASSERT_EQ(texture->GetRawImageData()[i], 0xCD);
    EXPECT_TRUE(texture->InitTexture(8, 8, 38, 0, 1)); // a valid number without size: no buffer
    // The call succeeds, yet the 84-byte buffer from before must be gone, so a true result from
    // InitTexture does not promise that there is image data.
    EXPECT_FALSE(texture->HasImageData());
}
} // namespace
