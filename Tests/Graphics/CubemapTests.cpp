// Cubemaps: square power-of-two faces, always six of them, one cube upload with clamped wrapping and no scaled
// copies, per-face mip rebuilds, and their serialized form (the 2D form plus the source textures).
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/GfxDevice/GfxReportCapture.h"
#include "Tests/Support/ObjectBytesTestSupport.h"

#include <cstring>

#include "TextureTestSupport.h"

namespace
{
using CubemapTest = TextureTest;

// A new cubemap already holds six source slots, all null, before any initialisation or load.
TEST_F(CubemapTest, IsRegisteredUnderTexture2D)
{
    EXPECT_EQ(Object::GetClassNameByID(Cubemap::kClassID), "Cubemap");
    EXPECT_EQ(Object::GetParentClassID(Cubemap::kClassID), Texture2D::kClassID);
    Cubemap* cube = Make<Cubemap>();
    EXPECT_EQ(cube->GetDimension(), kTexDimCube);
    ASSERT_EQ(cube->GetSourceTextures().size(), 6u);
    for (const PPtr<Texture2D>& source : cube->GetSourceTextures())
        EXPECT_TRUE(source.IsNull());
}

// Every case starts from a new cubemap and its own report capture, so neither pixel data nor
// errors carry over from the case before.
TEST_F(CubemapTest, InitialisationWantsSquarePowerOfTwoFacesAndAlwaysMakesSix)
{
    struct Case
    {
        int width, height, imageCount;
        const char* message; // null: accepted
    };
    // Each refused size breaks one rule at a time: 64 and 32 are both powers of two, so only
    // squareness can fail, while 48 x 48 is square. Zero counts as a non-power-of-two size. The 16
    // x 16 case asks for one image and must still end up with six.
    const Case cases[] = {
        {64, 32, 6, "Cubemap faces must be square"},
        {48, 48, 6, "Texture has non-power of two size"},
        {0, 0, 6, "Texture has non-power of two size"},
        {16, 16, 1, nullptr},
        {8, 8, 6, nullptr},
    };
    for (const Case& c : cases)
    {
        Cubemap* cube = Make<Cubemap>();
        GfxReportCapture reports;
        const bool accepted = cube->InitTexture(c.width, c.height, kTexFormatRGBA32, 0, c.imageCount);
        EXPECT_EQ(accepted, c.message == nullptr) << c.width << "x" << c.height;
        if (c.message != nullptr)
        {
            EXPECT_EQ(reports.CountOf(c.message, kLogTypeError), 1u) << c.width << "x" << c.height;
            EXPECT_FALSE(cube->HasImageData());
            continue;
        }
        EXPECT_EQ(cube->GetImageCount(), 6);
        // These cases have no mip flag, so a face is a single level: 16 x 16 at 4 bytes a pixel
        // gives 1024.
        EXPECT_EQ(cube->GetCompleteImageSize(), c.width * c.width * 4);
        EXPECT_NE(cube->GetRawImageData(5), nullptr);
        EXPECT_TRUE(reports.Reports().empty());
    }
}

TEST_F(CubemapTest, UploadSendsTheSixFacesAsOneCubeAndClampsWrapping)
{
    Cubemap* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, kTexture2DMipMap, 6));
    const int faceBytes = cube->GetCompleteImageSize();
    // A 4 x 4 face has levels of 16, 4 and 1 pixels, so one face takes 21 * 4 = 84 bytes and the
    // whole cube 504.
    ASSERT_EQ(faceBytes, (16 + 4 + 1) * 4);
    // Each face gets its own byte value, 10 to 15, so that the recorded upload shows which face
    // landed where.
    for (int face = 0; face < 6; ++face)
        std::memset(cube->GetRawImageData(face), 10 + face, static_cast<size_t>(faceBytes));
    // The active colour space and the texture's own are both set to 1 before the upload, and the
    // recorded call must carry 1.
    SetActiveColorSpace(1);
    cube->SetColorSpaceNoApply(1);
    cube->UploadTexture(false);
    ASSERT_EQ(device.cubes.size(), 1u);
    EXPECT_TRUE(device.uploads.empty()); // no 2D copies
    const TextureRecordingDevice::CubeCall& call = device.cubes[0];
    EXPECT_EQ(call.texture, cube->GetTextureID());
    EXPECT_EQ(call.srcSize, 6 * faceBytes);
    EXPECT_EQ(call.faceDataSize, faceBytes);
    EXPECT_EQ(call.size, 4);
    EXPECT_EQ(call.mipCount, 3);
    EXPECT_EQ(call.uploadFlags, 1u);
    EXPECT_EQ(call.colorSpace, 1);
    // The size check has to stop the test on failure, because the next line indexes the data. Byte
    // 5 * 84 = 420 is the first of the last face, which was filled with 10 + 5 = 15.
    ASSERT_EQ(call.data.size(), static_cast<size_t>(6 * faceBytes));
    EXPECT_EQ(call.data[static_cast<size_t>(5 * faceBytes)], 15);
    EXPECT_EQ(cube->GetWrapMode(), kTexWrapClamp);
    ASSERT_FALSE(device.params.empty());
    EXPECT_EQ(device.params.back().dimension, kTexDimCube);
    EXPECT_EQ(device.params.back().wrap, kTexWrapClamp);
    EXPECT_TRUE(cube->IsUploaded());

    // Uploaded once: the next upload is no longer a creation, unless forced.
    cube->UploadTexture(false);
    cube->UploadTexture(true);
    ASSERT_EQ(device.cubes.size(), 3u);
    EXPECT_EQ(device.cubes[1].uploadFlags, 0u);
    EXPECT_EQ(device.cubes[2].uploadFlags, 1u);

    // Not readable: the buffer goes after the upload.
    cube->SetIsReadable(false);
    cube->UploadTexture(false);
    EXPECT_FALSE(cube->HasImageData());
    EXPECT_EQ(cube->GetCompleteImageSize(), 0);
}

// The 8 x 8 faces are square, so the image count alone triggers the upload error. One capture
// spans both rebuilds: the count stays 0 without mips and becomes 1 once the texture has a mip
// chain.
TEST_F(CubemapTest, ABufferWithoutSixFacesIsReportedAndNotRead)
{
    Cubemap* cube = Make<Cubemap>();
    // The 2D initialisation is the only way to a cubemap of one image outside loaded data.
    ASSERT_TRUE(cube->Texture2D::InitTexture(8, 8, kTexFormatRGBA32, 0, 1));
    GfxReportCapture reports;
    cube->UploadTexture(false);
    EXPECT_EQ(reports.CountOf("GetGLWidth() != GetGLHeight() || m_ImageCount != 6", kLogTypeError), 1u);
    EXPECT_TRUE(device.cubes.empty());
    cube->RebuildMipMap(); // no mips: nothing
    EXPECT_EQ(reports.CountOf("Cubemap must have 6 faces", kLogTypeError), 0u);
    ASSERT_TRUE(cube->Texture2D::InitTexture(8, 8, kTexFormatRGBA32, kTexture2DMipMap, 1));
    cube->RebuildMipMap();
    EXPECT_EQ(reports.CountOf("Cubemap must have 6 faces", kLogTypeError), 1u);
}

TEST_F(CubemapTest, RebuildMipMapWorksFaceByFace)
{
    Cubemap* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, kTexture2DMipMap, 6));
    // Only the 64 bytes of the top level are written. A uniform face averages to its own value, so
    // after the rebuild its 1 x 1 level must still read 20 * face; mixing in another face would
    // change it.
    for (int face = 0; face < 6; ++face)
        std::memset(cube->GetRawImageData(face), 20 * face, 4 * 4 * 4);
    cube->RebuildMipMap();
    // Level 2 starts after the 16 + 4 pixels of the larger levels, 80 bytes into the face.
    const int lastLevel = CalculateMipMapOffset(4, 4, kTexFormatRGBA32, 2);
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(cube->GetRawImageData(face)[lastLevel], 20 * face) << face;

    Cubemap* compressed = Make<Cubemap>();
    ASSERT_TRUE(compressed->InitTexture(8, 8, kTexFormatDXT1, kTexture2DMipMap, 6));
    GfxReportCapture reports;
    compressed->RebuildMipMap();
    EXPECT_EQ(reports.CountOf("Rebuilding mipmaps of compressed textures is not supported", kLogTypeError), 1u);
}

TEST_F(CubemapTest, SerializedFormIsThe2DFormThenTheSourceTextures)
{
    Cubemap* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(2, 2, kTexFormatAlpha8, 0, 6));
    Texture2D* source = MakeTexture();
    // Just slot 2 is set, so a shifted or reordered list would show when the record is read back.
    cube->GetSourceTextures()[2].SetInstanceID(source->GetInstanceID());

    Texture2D* flat = MakeTexture();
    ASSERT_TRUE(flat->InitTexture(2, 2, kTexFormatAlpha8, 0, 6));
    // The 24 bytes are six 2 x 2 images at one byte a pixel. The cube's own pixels are never
    // written here, so the byte comparison below also relies on a new cubemap's buffer holding
    // 0xCD.
    std::memset(flat->GetRawImageData(), 0xCD, 24);
    SerializationBuffer flatBytes = WriteObjectBytes(*flat);
    const SerializationBuffer cubeBytes = WriteObjectBytes(*cube);
    // The cubemap adds a 4-byte element count and six 8-byte references, 52 bytes in all, after
    // the 2D part.
    ASSERT_EQ(cubeBytes.size(), flatBytes.size() + 4 + 6 * 8);
    // The stored dimension differs (4 against 2); everything else of the 2D part is the same.
    const size_t dimensionOffset = 4 + 4 * 4 + 4 + 4;
    EXPECT_EQ(IntAt(cubeBytes, dimensionOffset), kTexDim2D); // the 2D initialisation stores 2
    EXPECT_TRUE(std::equal(flatBytes.begin(), flatBytes.end(), cubeBytes.begin()));
    EXPECT_EQ(IntAt(cubeBytes, flatBytes.size()), 6);

    Cubemap* back = Make<Cubemap>();
    // The read must consume the whole record, and writing the result again must give identical
    // bytes.
    EXPECT_EQ(ReadObjectFromVector(*back, cubeBytes, 0), cubeBytes.size());
    EXPECT_EQ(back->GetImageCount(), 6);
    EXPECT_EQ(back->GetSourceTextures()[2].GetInstanceID(), source->GetInstanceID());
    EXPECT_EQ(WriteObjectBytes(*back), cubeBytes);

    TypeTree tree;
    GenerateTypeTree(*cube, tree, 0);
    EXPECT_EQ(tree.m_Type, "Cubemap");
    ASSERT_FALSE(tree.m_Children.empty());
    // The source textures come last in the type tree, as they do in the bytes. A vector is
    // described by a single Array child, which in turn holds the size and one element description.
    const TypeTree& sources = *tree.m_Children.back();
    EXPECT_EQ(sources.m_Name, "m_SourceTextures");
    EXPECT_EQ(sources.m_Type, "vector");
    ASSERT_EQ(sources.m_Children.size(), 1u);
    const TypeTree& array = *sources.m_Children[0];
    EXPECT_EQ(array.m_Type, "Array");
    ASSERT_EQ(array.m_Children.size(), 2u);
    EXPECT_EQ(array.m_Children[0]->m_Name, "size");
    EXPECT_EQ(array.m_Children[1]->m_Name, "data");
    EXPECT_EQ(array.m_Children[1]->m_Type, "PPtr<Texture2D>");
}
} // namespace
