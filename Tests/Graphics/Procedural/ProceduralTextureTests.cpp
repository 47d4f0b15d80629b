// Procedural textures: the serialized form, the placeholder, baked data (held to the bytes it has), generated
// images updated in place or recreated, the readable copy and the per-renderer copy.

#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Graphics/Procedural/ProceduralTestSupport.h"

#include <gtest/gtest.h>

using namespace proceduraltests;

namespace
{
// The helpers split the work in two. ReadBack sends a texture through the serializer into a second
// object, while Chain and Image build the kind of image a generation hands to
// UploadGeneratedImage. What was uploaded is then read from the recording device's upload,
// deletion and parameter lists.
class ProceduralTextureTest : public ProceduralTest
{
  protected:
    // The object returned has been read but not awakened, so a test that needs its upload must
    // call AwakeAfterLoad itself.
    ProceduralTexture* ReadBack(ProceduralTexture& source)
    {
        SerializationBuffer bytes;
        EXPECT_TRUE(WriteObjectToVector(source, bytes, 0));
        auto* read = static_cast<ProceduralTexture*>(
            Object::Produce(ProceduralTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
        others.push_back(read);
        // The read has to consume exactly the bytes written. A field that is written but not read,
        // or read at another width, shows up here even if no test looks at it.
        EXPECT_EQ(bytes.size(), ReadObjectFromVector(*read, bytes, 0));
        return read;
    }

    // An image of the size with every level filled by the level's index.
    static std::vector<uint8_t> Chain(int width, int height, int mips)
    {
        std::vector<uint8_t> pixels;
        for (int level = 0; level < mips; ++level)
        {
            // The shift reaches 0 on the short side of a non-square image, so each side is held at
            // 1. For 256 x 256 and nine levels, level 8 is 256 >> 8 = 1 pixel, which adds 4 bytes
            // of value 9.
            const size_t size = static_cast<size_t>(std::max(1, width >> level)) * std::max(1, height >> level) * 4;
            pixels.insert(pixels.end(), size, static_cast<uint8_t>(level + 1));
        }
        return pixels;
    }
    // The image only points into the vector, so the vector must outlive it and must not be resized
    // while it is in use. A mip count of 0 is allowed and stands for the full chain.
    static SubstanceOutputImage Image(std::vector<uint8_t>& pixels, int width, int height, int mips)
    {
        SubstanceOutputImage image;
        image.pixels = pixels.data();
        image.byteCount = pixels.size();
        image.width = static_cast<uint16_t>(width);
        image.height = static_cast<uint16_t>(height);
        image.mipCount = static_cast<uint8_t>(mips);
        return image;
    }
};
} // namespace

TEST_F(ProceduralTextureTest, RoundTripsItsFieldsAndReadsAnUnknownFormatAsZero)
{
    ProceduralTexture* source = MakeTexture(kNoiseUID);
    source->SetName("Noise");
    // Both halves of the 64-bit UIDs are non-zero, so a read that kept only 32 bits would fail the
    // comparison.
    source->m_SubstanceTextureUID = 0x0000000B00000021ull;
    source->m_Type = 3;
    source->m_AlphaSource = 6;
    source->m_AlphaSourceUID = 0x0000000C00000022ull;
    source->m_AlphaSourceIsGrayscale = false;
    source->m_Mipmaps = 5;
    source->m_Format = 7;
    source->GetSettings().m_FilterMode = 2;
    // 16 bytes are exactly level 0 of a 2 x 2 RGBA32 image (2 * 2 * 4). With fewer, the read would
    // drop the data and the size check below would fail.
    source->m_BakedData.assign(16, 0xAB);
    source->m_BakedParameters = {2, 2, 1, kTexFormatRGBA32};
    ProceduralTexture* read = ReadBack(*source);
    EXPECT_STREQ("Noise", read->GetName());
    EXPECT_EQ(0x0000000B00000021ull, read->m_SubstanceTextureUID);
    EXPECT_EQ(3, read->m_Type);
    EXPECT_EQ(6, read->m_AlphaSource);
    EXPECT_EQ(0x0000000C00000022ull, read->m_AlphaSourceUID);
    EXPECT_FALSE(read->m_AlphaSourceIsGrayscale);
    EXPECT_EQ(5, read->m_Mipmaps);
    EXPECT_EQ(0, read->m_Format); // 7 reads as 0
    EXPECT_EQ(2, read->GetSettings().m_FilterMode);
    EXPECT_EQ(16u, read->m_BakedData.size());
    EXPECT_EQ(2, read->m_BakedParameters.width);
    // The device format follows from m_Format: 0 gives PVRTC_RGBA4, which is also where the
    // unknown 7 ends up, 2 gives PVRTC_RGB4, and 1 and 3 both give RGBA32.
    read->UpdateTextureFormat();
    EXPECT_EQ(kTexFormatPVRTC_RGBA4, read->GetTextureFormat());
    for (auto [format, expected] :
         {std::pair{1, kTexFormatRGBA32}, std::pair{2, kTexFormatPVRTC_RGB4}, std::pair{3, kTexFormatRGBA32}})
    {
        read->m_Format = format;
        read->UpdateTextureFormat();
        EXPECT_EQ(expected, read->GetTextureFormat());
    }
}

TEST_F(ProceduralTextureTest, WithoutBakedDataOrAnImageItShowsTheBluePlaceholder)
{
    ProceduralTexture* texture = MakeTexture(kCheckerUID);
    texture->AwakeAfterLoad(0);
    ASSERT_EQ(1u, device.uploads.size());
    const auto& upload = device.uploads[0];
    EXPECT_EQ(1, upload.width);
    EXPECT_EQ(1, upload.height);
    EXPECT_EQ(kTexFormatARGB32, upload.format);
    // A flag of 1 marks an upload that creates the device texture; an update in place carries 0.
    EXPECT_EQ(1u, upload.uploadFlags);
    // In ARGB32 the bytes run alpha, red, green, blue, so this pixel is opaque blue.
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0x00, 0x00, 0xFF}), upload.firstLevel);
    EXPECT_EQ(ProceduralTexture::kPlaceholderUploaded, texture->GetUploadState());
    ASSERT_FALSE(device.params.empty());
    EXPECT_FALSE(device.params.back().mipMap);
    // A second awake keeps what is there.
    texture->AwakeAfterLoad(0);
    EXPECT_EQ(1u, device.uploads.size());
}

TEST_F(ProceduralTextureTest, BakedDataUploadsOnlyTheLevelsItsBytesHold)
{
    ProceduralTexture* texture = MakeTexture(kCheckerUID);
    texture->m_BakedParameters = {8, 8, 4, kTexFormatRGBA32}; // records four levels
    // 256 + 64 = 320 bytes. The four recorded levels would need 340, so the upload has to stop
    // after the second one instead of reading past the end.
    texture->m_BakedData.assign(8 * 8 * 4 + 4 * 4 * 4, 7);    // holds two
    texture->AwakeAfterLoad(0);
    ASSERT_EQ(1u, device.uploads.size());
    EXPECT_EQ(2, device.uploads[0].mipCount);
    EXPECT_EQ(ProceduralTexture::kBakedDataUploaded, texture->GetUploadState());
    // The bytes are released once the device has them. From here on the uploaded image's own
    // record gives the true level count, 2, rather than the 4 of the baked parameters.
    EXPECT_TRUE(texture->m_BakedData.empty());
    EXPECT_EQ(2, texture->GetUploadedImage().mipLevels);

    // Bytes that do not hold level 0 are dropped after a read, with a report.
    ProceduralTexture* cut = MakeTexture(kCheckerUID);
    // Level 0 needs 64 * 64 * 4 = 16384 bytes and only 100 are there, which are the two numbers
    // the report must show.
    cut->m_BakedParameters = {64, 64, 1, kTexFormatRGBA32};
    cut->m_BakedData.assign(100, 1);
    ProceduralTexture* read = ReadBack(*cut);
    EXPECT_TRUE(read->m_BakedData.empty());
    EXPECT_TRUE(ConsoleHas("do not hold their first level (100 of 16384 bytes)")) << console.size();
    read->AwakeAfterLoad(0);
    EXPECT_EQ(1, device.uploads.back().width); // the placeholder

    // Stored parameters too large to describe an image, with or without bytes, upload nothing.
    const size_t uploads = device.uploads.size();
    // 1392508928 * 512 is a multiple of 2^32, so a size computed in 32 bits would come out as 0
    // and the empty data would seem to suffice. The second record has a sane size but an absurd
    // level count.
    for (const TextureParameters& huge : {TextureParameters{1392508928, 512, 1, kTexFormatRGBA32},
                                          TextureParameters{8, 8, 2000000000, kTexFormatRGBA32}})
    {
        ProceduralTexture* stored = MakeTexture(kCheckerUID);
        stored->m_BakedParameters = huge;
        stored->m_BakedData.assign(huge.width == 8 ? 340 : 0, 1); // all four levels of 8x8
        stored->UploadBakedData();
    }
    // Of the two records only the 8 x 8 one adds an upload. Its 340 bytes are 256 + 64 + 16 + 4,
    // the levels from 8 x 8 down to 1 x 1.
    ASSERT_EQ(uploads + 1, device.uploads.size());
    EXPECT_EQ(4, device.uploads.back().mipCount); // an 8x8 image has four levels, whatever the record says
}

TEST_F(ProceduralTextureTest, GeneratedImagesUpdateInPlaceAtTheSameSizeAndRecreateAtANewOne)
{
    // The keep-readable flag is what makes the upload leave a copy in m_BakedData. References are
    // resolved before TextureOf is asked for the texture.
    ProceduralMaterial* owner = MakeMaterial(MakeArchive(), "Stone", {kCheckerUID}, kProceduralKeepReadableCopy);
    owner->ResolveReferences(false);
    ProceduralTexture* texture = TextureOf(owner, 0);
    std::vector<uint8_t> first = Chain(256, 256, 9);
    SubstanceOutputImage image = Image(first, 256, 256, 9);
    texture->UploadGeneratedImage(image);
    ASSERT_EQ(1u, device.uploads.size());
    EXPECT_EQ(1u, device.uploads[0].uploadFlags);
    EXPECT_EQ(ProceduralTexture::kGeneratedUploaded, texture->GetUploadState());
    // The readable copy: the top level only, described with the generated mip count.
    EXPECT_EQ(262144u, texture->m_BakedData.size());
    EXPECT_EQ(256, texture->m_BakedParameters.width);
    EXPECT_EQ(256, texture->m_BakedParameters.height);
    EXPECT_EQ(9, texture->m_BakedParameters.mipLevels);
    EXPECT_EQ(kTexFormatRGBA32, texture->m_BakedParameters.textureFormat);

    std::vector<uint8_t> again = Chain(256, 256, 9);
    SubstanceOutputImage same = Image(again, 256, 256, 0); // 0: the full chain
    texture->UploadGeneratedImage(same);
    // Size and level count match what is on the device, so its texture is reused and nothing is
    // deleted. The count of 0 was expanded to nine levels, 256 down to 1.
    EXPECT_EQ(0u, device.uploads.back().uploadFlags);
    EXPECT_EQ(9, device.uploads.back().mipCount);
    EXPECT_TRUE(device.deleted.empty());

    std::vector<uint8_t> smaller = Chain(128, 128, 8);
    SubstanceOutputImage resized = Image(smaller, 128, 128, 8);
    texture->UploadGeneratedImage(resized);
    EXPECT_EQ(1u, device.uploads.back().uploadFlags);
    // A new size cannot reuse the old storage: the old device texture is deleted and the upload
    // creates another.
    EXPECT_EQ(1u, device.deleted.size());

    // The readable copy holds one level although it records eight: a re-upload from it stops at its bytes.
    texture->UploadToGfxDevice();
    EXPECT_EQ(1, device.uploads.back().mipCount);
    EXPECT_EQ(128, device.uploads.back().width);
}

TEST_F(ProceduralTextureTest, UploadingAgainWithoutBakedBytesRereadsTheObjectOnlyWhenItHasBakedData)
{
    ProceduralTexture* texture = MakeTexture(kCheckerUID);
    texture->UploadToGfxDevice(); // no baked record: nothing
    EXPECT_TRUE(device.uploads.empty());
    // Unloading before anything was uploaded must not delete a device texture. After the
    // placeholder it deletes exactly one and sets the state back to nothing uploaded, so that a
    // later upload starts afresh.
    texture->UnloadFromGfxDevice(false);
    EXPECT_TRUE(device.deleted.empty());
    texture->UploadPlaceholder();
    texture->UnloadFromGfxDevice(false);
    EXPECT_EQ(1u, device.deleted.size());
    EXPECT_EQ(ProceduralTexture::kNothingUploaded, texture->GetUploadState());
}
