// Texture upload of the OpenGL ES 3.0 device on the GL recorder with an OpenGL ES 3.0 capability record
// (ETC1, ETC2 and EAC native; no S3TC, PVRTC, ATC or ASTC): the loops each format takes, the warnings, the
// unpack row length of decoded levels narrower than their blocks, and the byte totals.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/TextureUploadGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/TextureFormatServices.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureFormatServicesInstall.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Calls = std::vector<std::string>;

// Binds as the device's unit-0 SetTexture would, so the recorder shows which target each upload uses.
class BindingDevice : public GfxDeviceNull
{
  public:
    // The upload functions bind through the device they are given, and this override turns that
    // into a recorded GL call. The name is looked up at the moment of binding, so it must already
    // be in the id map by then. The other arguments play no part.
    void SetTexture(int, int, int, TextureID texture, int dimension, float) override
    {
        const GLenum target = dimension == 3 ? GL_TEXTURE_3D : dimension == 4 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        GetGL().glBindTexture(target, GetTextureIdMap().FindName(texture));
    }
};

// No OpenGL ES device is created here. The tests call the upload functions directly with a small
// binding device, and the capability record is written by hand in SetUp, which decides which
// formats count as native.
class GLES30TextureUploadTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        FillTextureFormatServices(GetTextureFormatServices());
        m_SavedCaps = GetGraphicsCaps();
        GfxCapabilities& caps = GetGraphicsCaps();
        // Starting from a default record keeps capabilities left by other tests from making a
        // format native here.
        caps = GfxCapabilities();
        caps.supportsTextureFormat[kTexFormatETC1_RGB4] = true;
        // Relies on the EAC and ETC2 formats being consecutive in the enumeration, from
        // kTexFormatEAC_R11 to kTexFormatETC2_RGBA8. A format inserted between them would become
        // native in these tests.
        for (int format = kTexFormatEAC_R11; format <= kTexFormatETC2_RGBA8; ++format)
            caps.supportsTextureFormat[format] = true;
        caps.has3DTextures = true;
    }
    // The id map and the byte records are global and keyed by the texture id, so both are cleared
    // for each id before the capabilities are put back.
    void TearDown() override
    {
        for (TextureID id : m_Textures)
        {
            GetTextureIdMap().Erase(id);
            ForgetTextureMemory(id);
        }
        GetGraphicsCaps() = m_SavedCaps;
    }

    TextureID NewTexture()
    {
        const TextureID id = m_Device.CreateTextureID();
        m_Textures.push_back(id);
        return id;
    }
    static int Booked(TextureID id)
    {
        return FindExternalAllocationSize(reinterpret_cast<const void*>(static_cast<uintptr_t>(id)));
    }
    // The prefixes cover whole families: "glTexImage" matches the 2D and 3D calls,
    // "glCompressedTex" both full and partial uploads. Binds are included, so in the tests below
    // index 0 is the bind, the levels start at index 1, and the maximum level comes last.
    Calls TakeUploads()
    {
        Calls calls = m_Recorder->GetCallsStartingWith({"glTexImage", "glCompressedTex", "glTexSub", "glTexParameteri(",
                                                        "glPixelStorei(GL_UNPACK_ROW_LENGTH", "glBindTexture("});
        m_Recorder->ClearCalls();
        return calls;
    }

    ScopedGLRecorder m_Recorder;
    BindingDevice m_Device;
    GfxCapabilities m_SavedCaps;
    std::vector<TextureID> m_Textures;
};

TEST_F(GLES30TextureUploadTest, EachFormatKindTakesItsLoopWithItsWarning)
{
    struct Case
    {
        int format;
        const char* warning;    // "" none
        const char* firstLevel; // the upload of the 8 x 8 level
    };
    // The internal format is logged as a decimal number and differs from the pixel format beside
    // it, unlike in OpenGL ES 2.0. The conversion warning prints formats as numbers too: 5 is
    // ARGB32, the format of that row.
    const Case cases[] = {
        {kTexFormatRGBA32, "", "glTexImage2D(GL_TEXTURE_2D, 0, 32856, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, ptr)"},
        {kTexFormatRGB565, "", "glTexImage2D(GL_TEXTURE_2D, 0, 36194, 8, 8, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, ptr)"},
        {kTexFormatARGB32, "WARNING: no native support for texture format 5, converting to 4!\n",
         "glTexImage2D(GL_TEXTURE_2D, 0, 32856, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, ptr)"},
        {kTexFormatETC2_RGB8, "",
         "glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB8_ETC2, 8, 8, 0, 32, ptr)"},
        {kTexFormatDXT1, "WARNING: DXT compressed texture format not supported, decompressing!\n",
         "glTexImage2D(GL_TEXTURE_2D, 0, 32856, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, ptr)"},
        {kTexFormatASTC_4x4, "WARNING: UNKNOWN compressed texture format not supported, decompressing!\n",
         "glTexImage2D(GL_TEXTURE_2D, 0, 32856, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, ptr)"},
    };
    for (const Case& c : cases)
    {
        const TextureID id = NewTexture();
        const std::vector<uint8_t> data(static_cast<size_t>(CalculateImageMipMapSize(8, 8, c.format)), 0x5A);
        // The second round uploads to a texture that already has its GL name and must give the
        // same warning and the same calls.
        for (int call = 0; call < 2; ++call)
        {
            ScopedConsoleCapture console;
            UploadTexture2DGLES30(m_Device, id, 2, data.data(), 8, 8, c.format, 4, 0, 0);
            // Only the start of the text is compared, so lines after the warning, such as reports
            // of failed decoding, do not matter.
            EXPECT_EQ(console.GetText().rfind(c.warning, 0), 0u) << c.format << ": " << console.GetText();
            const Calls calls = TakeUploads();
            ASSERT_GE(calls.size(), 3u) << c.format;
            EXPECT_EQ(calls[1], c.firstLevel) << c.format;
            // Four levels, 8, 4, 2 and 1, make the highest index 3. It is set after the levels
            // here, whereas the OpenGL ES 2.0 upload sets it before them.
            EXPECT_EQ(calls.back(), "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 3)") << c.format;
        }
    }
}

TEST_F(GLES30TextureUploadTest, DecodedLevelsNarrowerThanTheirBlocksGiveTheRowLength)
{
    const TextureID id = NewTexture();
    const std::vector<uint8_t> data(static_cast<size_t>(CalculateImageMipMapSize(8, 8, kTexFormatDXT5)), 0);
    ScopedConsoleCapture console;
    // The final argument, 1, changes the internal format for the same RGBA data: 35907 is expected
    // below, where uploads with 0 have 32856.
    UploadTexture2DGLES30(m_Device, id, 2, data.data(), 8, 8, kTexFormatDXT5, 4, 0, 1);
    // No DXT decoder: every level is reported and sent as zeroes.
    EXPECT_NE(console.GetText().find("Decompressing level 3 failed!"), std::string::npos);
    const Calls calls = TakeUploads();
    // DXT5 decodes in blocks of 4 x 4, so the 2 x 2 and 1 x 1 levels lie in buffers with rows of 4
    // pixels. With a row length of 0, GL would take the level's width as the row and read the
    // second row from the wrong place. The value goes back to 0 after each such level because it
    // is context state and would distort later uploads. The 4 x 4 level fills its block and needs
    // none.
    const Calls expectedTail = {
        "glTexImage2D(GL_TEXTURE_2D, 1, 35907, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, ptr)",
        "glPixelStorei(GL_UNPACK_ROW_LENGTH, 4)",
        "glTexImage2D(GL_TEXTURE_2D, 2, 35907, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, ptr)",
        "glPixelStorei(GL_UNPACK_ROW_LENGTH, 0)",
        "glPixelStorei(GL_UNPACK_ROW_LENGTH, 4)",
        "glTexImage2D(GL_TEXTURE_2D, 3, 35907, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, ptr)",
        "glPixelStorei(GL_UNPACK_ROW_LENGTH, 0)",
        "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 3)",
    };
    // Guards the iterator arithmetic below, which would step before the start of a shorter list.
    ASSERT_GE(calls.size(), expectedTail.size());
    EXPECT_EQ(Calls(calls.end() - static_cast<long>(expectedTail.size()), calls.end()), expectedTail);
    // Decoded levels are booked at their block-rounded RGBA32 size.
    EXPECT_EQ(Booked(id), (64 + 16 + 16 + 16) * 4);
}

TEST_F(GLES30TextureUploadTest, SkippedLevelsAreSteppedOverAndTheChainStartsLower)
{
    const TextureID id = NewTexture();
    const std::vector<uint8_t> data(static_cast<size_t>(CalculateImageMipMapSize(16, 8, kTexFormatRGBA32)), 1);
    // The chain is 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1. Skipping two leaves three levels, so
    // there are five calls with the bind and the maximum level, and 4 x 2 becomes GL level 0.
    UploadTexture2DGLES30(m_Device, id, 2, data.data(), 16, 8, kTexFormatRGBA32, 5, 2, 0);
    const Calls calls = TakeUploads();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[1], "glTexImage2D(GL_TEXTURE_2D, 0, 32856, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, ptr)");
    EXPECT_EQ(calls[4], "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 2)");
    // Only the levels sent are counted, 11 pixels or 44 bytes, while the OpenGL ES 2.0 upload
    // counts skipped levels as well.
    EXPECT_EQ(Booked(id), (8 + 2 + 1) * 4);
}

TEST_F(GLES30TextureUploadTest, SixOneKilobyteFacesBookSixKilobytes)
{
    const TextureID id = NewTexture();
    const int faceBytes = CalculateImageSize(16, 16, kTexFormatRGBA32);
    ASSERT_EQ(faceBytes, 1024);
    const std::vector<uint8_t> data(static_cast<size_t>(faceBytes) * 6, 3);
    UploadTextureCubeGLES30(m_Device, id, data.data(), faceBytes, 16, kTexFormatRGBA32, 1, 0);
    const Calls calls = TakeUploads();
    // One bind, six faces and the maximum level. The bind and the parameter use the cube map
    // target, and the images use the target of each face.
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[0], "glBindTexture(GL_TEXTURE_CUBE_MAP, " + std::to_string(GetTextureIdMap().FindName(id)) + ")");
    EXPECT_EQ(calls[6],
              "glTexImage2D(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, 32856, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, ptr)");
    EXPECT_EQ(calls[7], "glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, 0)");
    EXPECT_EQ(Booked(id), 6 * 1024);
}

TEST_F(GLES30TextureUploadTest, VolumesUploadPlainOrConvertedAndRefuseCompressedFormats)
{
    const TextureID compressed = NewTexture();
    const std::vector<uint8_t> block(256, 0);
    {
        ScopedConsoleCapture console;
        UploadTexture3DGLES30(m_Device, compressed, block.data(), 4, 4, 4, kTexFormatETC2_RGB8, 1);
        EXPECT_NE(console.GetText().find("Compressed 3D textures are not supported!"), std::string::npos);
    }
    Calls calls = TakeUploads();
    // Only image calls are counted, so a bind or a parameter call made before the refusal is
    // allowed.
    EXPECT_EQ(
        std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("glTexImage3D", 0) == 0; }),
        0);
    // The refused volume is booked as 0, not left without a record, which would read as -1.
    EXPECT_EQ(Booked(compressed), 0);

    const TextureID converted = NewTexture();
    // Depth is halved along with width and height: 4 x 4 x 2 takes 128 bytes and 2 x 2 x 1 takes
    // 16, together 144.
    const std::vector<uint8_t> argb(static_cast<size_t>(4 * 4 * 2 * 4 + 2 * 2 * 1 * 4), 9);
    {
        ScopedConsoleCapture console;
        UploadTexture3DGLES30(m_Device, converted, argb.data(), 4, 4, 2, kTexFormatARGB32, 2);
        // Compared as a whole, so the warning must appear once for the upload although two levels
        // are converted.
        EXPECT_EQ(console.GetText(), "WARNING: no native support for texture format 5, converting to 4!\n");
    }
    calls = TakeUploads();
    EXPECT_EQ(calls[1], "glTexImage3D(GL_TEXTURE_3D, 0, 32856, 4, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, ptr)");
    EXPECT_EQ(calls[2], "glTexImage3D(GL_TEXTURE_3D, 1, 32856, 2, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, ptr)");
    EXPECT_EQ(Booked(converted), static_cast<int>(argb.size()));
}

TEST_F(GLES30TextureUploadTest, SubRectanglesCreateTheNameAndFollowTheFormatKind)
{
    const TextureID id = NewTexture();
    const std::vector<uint8_t> data(64, 0);
    // Writes one 4 x 4 block at (4, 8) of level 1. The offsets are multiples of the block size, as
    // GL requires for compressed sub-images, and one ETC2 RGB block is 8 bytes, the size expected
    // in the call.
    UploadTextureSubData2DGLES30(m_Device, id, data.data(), 1, 4, 8, 4, 4, kTexFormatETC2_RGB8);
    // No full upload came before, so the name can only come from the sub-rectangle call itself.
    EXPECT_NE(GetTextureIdMap().FindName(id), 0u);
    UploadTextureSubData2DGLES30(m_Device, id, data.data(), 0, 0, 0, 2, 2, kTexFormatARGB32);
    {
        ScopedConsoleCapture quiet;
        // A failed decode is reported but the rectangle is still sent, which accounts for the
        // third call expected below. It is also the one call of the three that sets the row
        // length.
        UploadTextureSubData2DGLES30(m_Device, id, data.data(), 0, 0, 0, 2, 2, kTexFormatDXT1);
        EXPECT_NE(quiet.GetText().find("Decompressing texture data failed!"), std::string::npos);
    }
    // The recorder is not cleared between the three uploads, so their calls are compared together
    // and in order.
    const Calls subs = m_Recorder->GetCallsStartingWith({"glCompressedTexSubImage2D(", "glTexSubImage2D("});
    EXPECT_EQ(subs, (Calls{"glCompressedTexSubImage2D(GL_TEXTURE_2D, 1, 4, 8, 4, 4, GL_COMPRESSED_RGB8_ETC2, 8, ptr)",
                           "glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, ptr)",
                           "glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, ptr)"}));
    // The decoded 2 x 2 rectangle sits in rows of 4 pixels.
    EXPECT_EQ(m_Recorder->GetCallsStartingWith({"glPixelStorei(GL_UNPACK_ROW_LENGTH"}),
              (Calls{"glPixelStorei(GL_UNPACK_ROW_LENGTH, 4)", "glPixelStorei(GL_UNPACK_ROW_LENGTH, 0)"}));
}
} // namespace
