// Volume textures: validated sizes and formats, the chain's byte size, the upload only where the device has
// volume textures, the serialized form and a read whose stated size must cover the chain.
#include "Runtime/Graphics/Image.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/GfxDevice/GfxReportCapture.h"
#include "Tests/Support/ObjectBytesTestSupport.h"

#include <cstring>

#include "TextureTestSupport.h"

namespace
{
// Little-endian record builder for hand-made volume records.
struct VolumeRecordBytes
{
    SerializationBuffer data;
    // Appends the value low byte first, so 18724 (0x4924) becomes the bytes 24 49 00 00. Returning
    // the record lets fields be chained in the order they are stored.
    VolumeRecordBytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    VolumeRecordBytes& U8(uint8_t v)
    {
        data.push_back(v);
        return *this;
    }
    // Zero-fills to the next multiple of four, counted from the start of the record; a size that
    // is already a multiple adds nothing.
    VolumeRecordBytes& Pad()
    {
        while (data.size() % 4)
            data.push_back(0);
        return *this;
    }
};

// An unnamed record: sizes, format, mip flag, stated size, settings (2, 3, 0.0, 1), then byteCount bytes of 0x5A.
SerializationBuffer MakeVolumeRecord(int width, int height, int depth, int format, bool mipMap, uint32_t dataSize,
                                     uint32_t byteCount)
{
    VolumeRecordBytes b;
    // A zero length stands for the empty name, with no characters after it.
    b.U32(0);
    // A negative size keeps its bit pattern in the conversion to uint32_t: -2 is stored as FE FF
    // FF FF. The one-byte flag is padded so that the stated size starts at offset 24.
    b.U32(width).U32(height).U32(depth).U32(format).U8(mipMap).Pad();
    // The stated size and the byte count further down are separate fields, which lets a test make
    // them disagree.
    b.U32(dataSize);
    b.U32(2).U32(3).U32(0).U32(1);
    b.U32(byteCount);
    for (uint32_t i = 0; i < byteCount; ++i)
        b.U8(0x5A);
    // The fixed fields take 48 bytes, so 8 payload bytes give a 56-byte record with no padding,
    // while 73 give 121 bytes padded to 124.
    b.Pad();
    return b.data;
}

class Texture3DTest : public TextureTest
{
  protected:
    // The upload test overwrites has3DTextures in the shared capabilities, so the value found here
    // is kept and put back in TearDown; otherwise the change would reach tests that run later.
    void SetUp() override
    {
        TextureTest::SetUp();
        savedHas3D = GetGraphicsCaps().has3DTextures;
    }
    void TearDown() override
    {
        GetGraphicsCaps().has3DTextures = savedHas3D;
        TextureTest::TearDown();
    }
    bool savedHas3D = false;
};

TEST_F(Texture3DTest, IsRegisteredUnderTextureWithItsDefaults)
{
    EXPECT_EQ(Object::GetClassNameByID(Texture3D::kClassID), "Texture3D");
    EXPECT_EQ(Object::GetParentClassID(Texture3D::kClassID), Texture::kClassID);
    Texture3D* volume = Make<Texture3D>();
    EXPECT_EQ(volume->GetDimension(), kTexDim3D);
    EXPECT_EQ(volume->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_EQ(volume->GetDataSize(), 0u);
    EXPECT_FALSE(volume->HasMipMap());
    EXPECT_FALSE(volume->IsNPOTSupported());
    // A volume has no second, unscaled device texture: both IDs are the same, unlike a Texture2D
    // that uploads a padded copy.
    EXPECT_EQ(volume->GetUnscaledTextureID(), volume->GetTextureID());
}

TEST_F(Texture3DTest, InitialisationValidatesAndSizesTheWholeChain)
{
    struct Case
    {
        int width, height, depth, format;
        bool mipMap;
        const char* message; // null: accepted
        // Bytes of all levels together; the rejected rows leave the test before it is compared.
        uint32_t dataSize;
    };
    // For the first row the levels hold 4096 + 512 + 64 + 8 + 1 = 4681 texels, times 4 bytes =
    // 18724. The zero width of the third row counts as 1, giving 1 x 4 x 4 x 3 = 48. The last row
    // uses 2048, a power of two, so that it meets the range check and not the power-of-two one.
    const Case cases[] = {
        {16, 16, 16, kTexFormatRGBA32, true, nullptr, 18724},
        {16, 8, 4, kTexFormatAlpha8, false, nullptr, 512},
        {0, 4, 4, kTexFormatRGB24, false, nullptr, 48}, // an empty axis still holds one texel per level
        {3, 4, 4, kTexFormatRGBA32, false, "Texture3D has non-power of two size", 0},
        {4, 4, 4, kTexFormatDXT1, false, "Invalid texture format for Texture3D", 0},
        {4, 4, 4, 0, false, "Invalid texture format for Texture3D", 0},
        {4, 4, 2048, kTexFormatRGBA32, false, "Texture3D has out of range width / height / depth", 0},
    };
    for (const Case& c : cases)
    {
        // Each row gets a new volume, so the null buffer expected after a refusal cannot be
        // confused with one left by an earlier row.
        Texture3D* volume = Make<Texture3D>();
        GfxReportCapture reports;
        EXPECT_EQ(volume->InitTexture(c.width, c.height, c.depth, c.format, c.mipMap), c.message == nullptr)
            << c.width << "x" << c.height << "x" << c.depth;
        if (c.message != nullptr)
        {
            EXPECT_EQ(reports.CountOf(c.message, kLogTypeError), 1u) << c.message;
            EXPECT_EQ(volume->GetImageData(), nullptr);
            continue;
        }
        EXPECT_EQ(volume->GetDataSize(), c.dataSize);
        EXPECT_EQ(volume->GetRuntimeMemorySize(), static_cast<int>(c.dataSize));
        ASSERT_NE(volume->GetImageData(), nullptr);
        if (c.dataSize > 0)
        {
            // The first and last byte both hold the fill of a new buffer, which shows that the
            // fill covers the smaller levels as well as level 0.
            EXPECT_EQ(volume->GetImageData()[0], 0xCD);
            EXPECT_EQ(volume->GetImageData()[c.dataSize - 1], 0xCD);
        }
    }
}

TEST_F(Texture3DTest, UploadNeedsVolumeTexturesOnTheDevice)
{
    Texture3D* volume = Make<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(4, 4, 2, kTexFormatRGBA32, true));
    GetGraphicsCaps().has3DTextures = false;
    // Without the capability the upload returns false and awakening stays silent about it: nothing
    // reaches the device and the volume is not marked as uploaded.
    EXPECT_FALSE(volume->UploadTexture(false));
    volume->AwakeAfterLoad(0);
    EXPECT_FALSE(volume->IsUploaded());
    EXPECT_TRUE(device.volumes.empty());

    GetGraphicsCaps().has3DTextures = true;
    EXPECT_TRUE(volume->UploadTexture(false));
    ASSERT_EQ(device.volumes.size(), 1u);
    const TextureRecordingDevice::VolumeCall& call = device.volumes[0];
    EXPECT_EQ(call.texture, volume->GetTextureID());
    // One call carries the whole chain. Here that is 32 + 4 + 1 texels of 4 bytes, 148 in all.
    EXPECT_EQ(call.srcSize, static_cast<int>(volume->GetDataSize()));
    EXPECT_EQ(call.width, 4);
    EXPECT_EQ(call.depth, 2);
    EXPECT_EQ(call.format, kTexFormatRGBA32);
    // 4 x 4 x 2 goes to 2 x 2 x 1 and then 1 x 1 x 1: depth stays at 1 while the other axes go on
    // halving.
    EXPECT_EQ(call.mipCount, 3);
    EXPECT_EQ(call.uploadFlags, 1u);
    ASSERT_FALSE(device.params.empty());
    EXPECT_EQ(device.params.back().dimension, kTexDim3D);
    EXPECT_TRUE(volume->IsUploaded());
    EXPECT_NE(volume->GetImageData(), nullptr); // the buffer is kept

    volume->UpdateImageData(true);
    ASSERT_EQ(device.volumes.size(), 2u);
    // The flag is 1 for a first upload and 0 for an update of a volume that is already up.
    // UploadToGfxDevice below sends it as a first upload again.
    EXPECT_EQ(device.volumes[1].uploadFlags, 0u);
    volume->UploadToGfxDevice();
    EXPECT_EQ(device.volumes[2].uploadFlags, 1u);
    volume->UnloadFromGfxDevice(false);
    // Comparing the whole list also shows that none of the earlier uploads deleted the device
    // texture.
    EXPECT_EQ(device.deleted, std::vector<TextureID>{volume->GetTextureID()});
    EXPECT_FALSE(volume->IsUploaded());
}

TEST_F(Texture3DTest, RebuiltMipsComeFromLevelZero)
{
    Texture3D* volume = Make<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(2, 2, 2, kTexFormatAlpha8, true));
    // Eight bytes cover level 0 only. The ninth byte still holds the fill, so finding 90 there
    // means that the rebuild wrote it.
    std::memset(volume->GetImageData(), 90, 8);
    volume->UpdateImageData(true);
    EXPECT_EQ(volume->GetImageData()[8], 90); // the 1 x 1 x 1 level
}

TEST_F(Texture3DTest, ExtractScaledImageScalesTheFirstSlice)
{
    Texture3D* volume = Make<Texture3D>();
    // Room for 2 x 2 RGBA32 pixels in rows of 8 bytes.
    uint8_t pixels[4 * 4];
    PixelImage image(2, 2, 8, kTexFormatRGBA32, pixels);
    // With no image data yet there is nothing to scale, and the call returns false.
    EXPECT_FALSE(volume->ExtractScaledImage(&image, 0));
    ASSERT_TRUE(volume->InitTexture(4, 4, 2, kTexFormatAlpha8, false));
    std::memset(volume->GetImageData(), 40, 16);       // first slice
    std::memset(volume->GetImageData() + 16, 200, 16); // second slice
    EXPECT_TRUE(volume->ExtractScaledImage(&image, 3));
    // Bytes 3 and 15 are the alpha of the first and last pixel, where Alpha8 data lands. Mixing in
    // the second slice would pull them from 40 towards 200.
    EXPECT_EQ(pixels[3], 40);
    EXPECT_EQ(pixels[15], 40);
}

TEST_F(Texture3DTest, WritesItsFieldsInOrderAndReadsThemBack)
{
    Texture3D* volume = Make<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(2, 2, 2, kTexFormatAlpha8, false));
    std::memset(volume->GetImageData(), 0x5A, 8);
    // These are the settings MakeVolumeRecord writes, so the two byte sequences can be compared
    // whole.
    volume->GetSettings() = GLTextureSettings{2, 3, 0.0f, 1};
    const SerializationBuffer bytes = WriteObjectBytes(*volume);
    EXPECT_EQ(bytes, MakeVolumeRecord(2, 2, 2, kTexFormatAlpha8, false, 8, 8));

    Texture3D* back = Make<Texture3D>();
    // The read has to consume the record to its last byte; a field skipped or read twice would
    // change the count.
    EXPECT_EQ(ReadObjectFromVector(*back, bytes, 0), bytes.size());
    EXPECT_EQ(back->GetDepth(), 2);
    EXPECT_EQ(back->GetDataSize(), 8u);
    ASSERT_NE(back->GetImageData(), nullptr);
    EXPECT_EQ(back->GetImageData()[7], 0x5A);
    EXPECT_EQ(back->GetSettings().m_Aniso, 3);
    EXPECT_FLOAT_EQ(back->GetTexelSizeX(), 0.5f);
    EXPECT_EQ(WriteObjectBytes(*back), bytes);

    TypeTree tree;
    GenerateTypeTree(*volume, tree, 0);
    EXPECT_EQ(tree.m_Type, "Texture3D");
    const char* const names[] = {"m_Name",   "m_Width",    "m_Height",          "m_Depth",   "m_Format",
                                 "m_MipMap", "m_DataSize", "m_TextureSettings", "image data"};
    const char* const types[] = {
        "string", "int", "int", "int", "unsigned int", "bool", "unsigned int", "GLTextureSettings", "TypelessData"};
    // Stops the test on a wrong count, because the loop below indexes the children by position.
    ASSERT_EQ(tree.m_Children.size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i)
    {
        EXPECT_EQ(tree.m_Children[i]->m_Name, names[i]);
        EXPECT_EQ(tree.m_Children[i]->m_Type, types[i]) << names[i];
    }
}

TEST_F(Texture3DTest, ReadsWhoseStatedSizeMissesTheChainKeepNoData)
{
    struct Case
    {
        const char* what;
        int width, height, depth, format;
        bool mipMap;
        uint32_t dataSize, byteCount;
        bool kept;
    };
    // A 4 x 4 x 4 Alpha8 chain takes 64 + 8 + 1 = 73 bytes, so a stated 64 covers level 0 only. In
    // the third row 64 is right for a volume without mips, but just 60 bytes follow.
    const Case cases[] = {
        {"exact", 4, 4, 4, kTexFormatAlpha8, true, 73, 73, true},
        {"stated size below the chain", 4, 4, 4, kTexFormatAlpha8, true, 64, 64, false},
        {"bytes other than the stated size", 4, 4, 4, kTexFormatAlpha8, false, 64, 60, false},
        {"format outside the volume formats", 2, 2, 2, kTexFormatDXT1, false, 32, 32, false},
        {"negative size", -2, 2, 2, kTexFormatAlpha8, false, 8, 8, false},
    };
    for (const Case& c : cases)
    {
        Texture3D* volume = Make<Texture3D>();
        GfxReportCapture reports;
        ReadObjectFromVector(
            *volume, MakeVolumeRecord(c.width, c.height, c.depth, c.format, c.mipMap, c.dataSize, c.byteCount), 0);
        EXPECT_EQ(volume->GetImageData() != nullptr, c.kept) << c.what;
        // A kept record reads without a report, and each dropped one leaves at least one.
        EXPECT_EQ(reports.Reports().empty(), c.kept) << c.what;
        if (!c.kept)
        {
            // The size goes back to zero along with the buffer, so a caller never sees a size with
            // no data behind it.
            EXPECT_EQ(volume->GetDataSize(), 0u) << c.what;
        }
    }
}
} // namespace
