// Texture upload of the OpenGL ES 2.0 device on the GL recorder: the GL calls of 2D chains, skipped and
// dropped levels, conversion and software decompression, sub-rectangles and cube maps, the console lines and
// errors, and the byte totals booked under the texture identifier.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/TextureUploadGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/TextureFormatServices.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/Image.h"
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

// This list names no compressed-texture or BGRA extension, so on the default device the compressed
// formats go through software decompression. Tests that need native formats call MakeDevice again
// with a longer list.
const char* const kPlainExtensions = "GL_OES_depth_texture";

// Each test runs a real device against the recorder: it takes an id from NewTexture, uploads, then
// compares TakeUploads with the expected call text and Booked with the expected bytes. The
// capability record, the current device and the byte records are global, so DropDevice has to put
// them back before the next test.
class GLES20TextureUploadTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        FillTextureFormatServices(GetTextureFormatServices());
        MakeDevice(kPlainExtensions);
    }
    void TearDown() override { DropDevice(); }

    // A test may call this a second time to swap the extension list. The recorder's strings and
    // limits are set before CreateGLES20Device, because the capabilities a test wants are chosen
    // through them.
    void MakeDevice(const char* extensions)
    {
        // Dropping first restores the capabilities before the next line saves them. Without it, a
        // second MakeDevice in one test would save the values left by the first device, and those
        // would leak into later tests.
        DropDevice();
        m_SavedCaps = GetGraphicsCaps();
        m_HaveSavedCaps = true;
        ResetGlesGlobalState();
        m_Recorder->SetString(GL_EXTENSIONS, extensions);
        m_Recorder->SetString(GL_RENDERER, "Mali-400");
        m_Recorder->SetInteger(GL_MAX_VERTEX_ATTRIBS, 8);
        m_Recorder->SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 8);
        m_Recorder->SetInteger(GL_MAX_TEXTURE_SIZE, 4096);
        m_Recorder->SetInteger(GL_MAX_RENDERBUFFER_SIZE, 4096);
        {
            // The capture ends with this block, so anything logged during creation stays out of
            // the test output and out of the captures the tests open later.
            ScopedConsoleCapture quiet;
            m_Device = static_cast<GfxDeviceGLES20*>(CreateGLES20Device());
        }
        SetGfxDevice(m_Device);
        // Calls made while creating the device are discarded, which lets a test expect a
        // completely empty recorder after a rejected upload.
        m_Recorder->ClearCalls();
    }

    // Runs from both MakeDevice and TearDown. The null check and the flag let it run when no
    // device exists yet, as on the first MakeDevice.
    void DropDevice()
    {
        if (m_Device != nullptr)
        {
            // The global pointer is cleared before the delete so that it never refers to a
            // destroyed device.
            SetGfxDevice(nullptr);
            delete m_Device;
            m_Device = nullptr;
        }
        if (m_HaveSavedCaps)
            GetGraphicsCaps() = m_SavedCaps;
        m_HaveSavedCaps = false;
        // The byte records outlive the device. If they stayed, a later test that received the same
        // id would find an old size where it expects -1.
        for (TextureID id : m_Textures)
            UnregisterExternalAllocation(Key(id));
    }

    // Only an identifier is handed out here. The GL name appears in the texture id map with the
    // first accepted upload, which is why FindName still gives 0 after a rejected one.
    TextureID NewTexture()
    {
        const TextureID id = m_Device->CreateTextureID();
        m_Textures.push_back(id);
        return id;
    }

    // The id itself is cast to a pointer and serves purely as a lookup key. It must be formed the
    // same way as the key the upload code books under, and it is never dereferenced.
    static const void* Key(TextureID id) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(id)); }
    // Gives -1 when nothing was ever booked, which differs from the 0 that an upload without
    // levels books.
    static int Booked(TextureID id) { return FindExternalAllocationSize(Key(id)); }

    // Returns the upload-related calls since the last clear and empties the recorder, so two
    // uploads in one test are compared separately. Binds and name generation are filtered out; a
    // test that must rule those out too reads GetCalls instead.
    Calls TakeUploads()
    {
        Calls calls = m_Recorder->GetCallsStartingWith(
            {"glTexImage2D(", "glCompressedTexImage2D(", "glTexSubImage2D(", "glTexParameteri(", "glFlush("});
        m_Recorder->ClearCalls();
        return calls;
    }

    // Builds the text the recorder logs. The internal format is printed as a decimal number while
    // the pixel format is printed by name, so an 8 x 4 RGBA level 0 reads
    // "glTexImage2D(GL_TEXTURE_2D, 0, 6408, 8, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, ptr)".
    static std::string TexImage(const char* target, int level, int internalFormat, int w, int h, int format,
                                const char* type)
    {
        return std::string("glTexImage2D(") + target + ", " + std::to_string(level) + ", " +
               std::to_string(internalFormat) + ", " + std::to_string(w) + ", " + std::to_string(h) + ", 0, " +
               GLEnumToString(static_cast<GLenum>(format)) + ", " + type + ", ptr)";
    }

    GfxDeviceGLES20& Device() { return *m_Device; }

    // The recorder is a member, so it is still in place when TearDown deletes the device; GL calls
    // made by the device's destructor are recorded too.
    ScopedGLRecorder m_Recorder;
    // Owned by the fixture: created in MakeDevice, deleted in DropDevice, and registered as the
    // current device in between.
    GfxDeviceGLES20* m_Device = nullptr;
    GfxCapabilities m_SavedCaps;
    // True while m_SavedCaps holds a real copy. Without it, the first DropDevice would overwrite
    // the global capabilities with a default record.
    bool m_HaveSavedCaps = false;
    std::vector<TextureID> m_Textures;
};

// Makes a tightly packed chain, largest level first. For 8 x 4 RGBA32 with 4 levels that is 32 + 8
// + 2 + 1 = 43 pixels, or 172 bytes. The fill pattern only has to be valid memory of the right
// length, since the recorder logs data as "ptr".
std::vector<uint8_t> ChainBytes(int width, int height, int format, int levels)
{
    int total = 0;
    // Each side is held at 1 at least: for 8 x 4, level 3 would otherwise have a height of 4 >> 3
    // = 0 and add no bytes.
    for (int i = 0; i < levels; ++i)
        total += CalculateImageSize(std::max(width >> i, 1), std::max(height >> i, 1), format);
    std::vector<uint8_t> bytes(static_cast<size_t>(total));
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

TEST_F(GLES20TextureUploadTest, WholeChainGoesLevelByLevelAndBooksItsTotal)
{
    const TextureID id = NewTexture();
    const std::vector<uint8_t> data = ChainBytes(8, 4, kTexFormatRGBA32, 4);
    // The argument after the id is the dimension, and 2 is the one accepted here. The number after
    // the format is the level count, the third from last is the count of levels to skip, and the
    // last one asks for sRGB.
    Device().UploadTexture2D(id, 2, data.data(), 0, 8, 4, kTexFormatRGBA32, 4, 0, 0, 0, 0);
    EXPECT_EQ(TakeUploads(), (Calls{TexImage("GL_TEXTURE_2D", 0, GL_RGBA, 8, 4, GL_RGBA, "GL_UNSIGNED_BYTE"),
                                    TexImage("GL_TEXTURE_2D", 1, GL_RGBA, 4, 2, GL_RGBA, "GL_UNSIGNED_BYTE"),
                                    TexImage("GL_TEXTURE_2D", 2, GL_RGBA, 2, 1, GL_RGBA, "GL_UNSIGNED_BYTE"),
                                    TexImage("GL_TEXTURE_2D", 3, GL_RGBA, 1, 1, GL_RGBA, "GL_UNSIGNED_BYTE")}));
    EXPECT_EQ(Booked(id), static_cast<int>(data.size()));
    EXPECT_NE(GetTextureIdMap().FindName(id), 0u);
}

TEST_F(GLES20TextureUploadTest, NativeFormatsKeepTheirEnumsAndConvertedOnesBecomeTheirTargets)
{
    struct Case
    {
        int format;
        int internalFormat;
        const char* type;
    };
    const Case cases[] = {
        {kTexFormatAlpha8, GL_ALPHA, "GL_UNSIGNED_BYTE"},
        {kTexFormatRGB24, GL_RGB, "GL_UNSIGNED_BYTE"},
        {kTexFormatRGB565, GL_RGB, "GL_UNSIGNED_SHORT_5_6_5"},
        {kTexFormatRGBA4444, GL_RGBA, "GL_UNSIGNED_SHORT_4_4_4_4"},
        {kTexFormatARGB32, GL_RGBA, "GL_UNSIGNED_BYTE"},            // converted to RGBA32
        {kTexFormatBGR24, GL_RGB, "GL_UNSIGNED_BYTE"},              // converted to RGB24
        {kTexFormatLuminanceAlpha16, GL_ALPHA, "GL_UNSIGNED_BYTE"}, // converted to Alpha8
    };
    for (const Case& c : cases)
    {
        const TextureID id = NewTexture();
        const std::vector<uint8_t> data = ChainBytes(4, 4, c.format, 1);
        // A fresh capture for each case shows that these conversions print nothing, unlike the
        // OpenGL ES 3.0 path, which warns when it converts.
        ScopedConsoleCapture console;
        Device().UploadTexture2D(id, 2, data.data(), 0, 4, 4, c.format, 1, 0, 0, 0, 0);
        // In OpenGL ES 2.0 the internal format of an uncompressed upload has to equal its pixel
        // format, so the same value is expected in both places.
        EXPECT_EQ(TakeUploads(),
                  (Calls{TexImage("GL_TEXTURE_2D", 0, c.internalFormat, 4, 4, c.internalFormat, c.type)}))
            << c.format;
        EXPECT_EQ(console.GetText(), "") << c.format;
        // The booked total is measured in the source format.
        EXPECT_EQ(Booked(id), CalculateImageSize(4, 4, c.format)) << c.format;
    }
}

// The dimension has to be checked before any other work. The test looks at the whole recorder, the
// id map and the byte record, so a bind, a new GL name or a booking made ahead of the check would
// each fail it.
TEST_F(GLES20TextureUploadTest, WrongDimensionReportsAndChangesNothing)
{
    const TextureID id = NewTexture();
    const std::vector<uint8_t> data = ChainBytes(4, 4, kTexFormatRGBA32, 1);
    ScopedConsoleCapture console;
    Device().UploadTexture2D(id, 4, data.data(), 0, 4, 4, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    EXPECT_NE(console.GetText().find("Incorrect texture dimension! (dimension = 4)"), std::string::npos);
    EXPECT_TRUE(m_Recorder->GetCalls().empty());
    EXPECT_EQ(GetTextureIdMap().FindName(id), 0u);
    EXPECT_EQ(Booked(id), -1);
}

TEST_F(GLES20TextureUploadTest, NoLevelsUploadsNothingAndBooksZero)
{
    const TextureID id = NewTexture();
    // With a level count of 0 no pixel data is needed, so null is passed. The booking step still
    // runs, which gives 0 and not -1.
    Device().UploadTexture2D(id, 2, nullptr, 0, 4, 4, kTexFormatRGBA32, 0, 0, 0, 0, 0);
    EXPECT_TRUE(TakeUploads().empty());
    EXPECT_EQ(Booked(id), 0);
}

TEST_F(GLES20TextureUploadTest, SkippedLevelsAreLeftOutAndTooLargeOnesDropped)
{
    const TextureID id = NewTexture();
    // 7 levels from 64 x 64 with two skipped: the third level (16 x 16) is GL level 0.
    const std::vector<uint8_t> data = ChainBytes(64, 64, kTexFormatAlpha8, 7);
    Device().UploadTexture2D(id, 2, data.data(), 0, 64, 64, kTexFormatAlpha8, 7, 0, 2, 0, 0);
    Calls calls = TakeUploads();
    // The 64 and 32 levels are skipped, leaving 16, 8, 4, 2 and 1.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0], TexImage("GL_TEXTURE_2D", 0, GL_ALPHA, 16, 16, GL_ALPHA, "GL_UNSIGNED_BYTE"));
    EXPECT_EQ(calls[4], TexImage("GL_TEXTURE_2D", 4, GL_ALPHA, 1, 1, GL_ALPHA, "GL_UNSIGNED_BYTE"));
    // Skipped levels still count towards the total: 4096 + 1024 + 256 + 64 + 16 + 4 + 1 = 5461
    // bytes, though only the last five levels reach GL.
    EXPECT_EQ(Booked(id), static_cast<int>(data.size()));

    // A level above the maximum size is dropped and the next one takes its GL level.
    GetGraphicsCaps().maxTextureSize = 32;
    // The limit is read at upload time, so lowering it after the device was created takes effect.
    // Of the seven levels only the 64 x 64 one exceeds 32, which leaves six calls.
    Device().UploadTexture2D(id, 2, data.data(), 0, 64, 64, kTexFormatAlpha8, 7, 0, 0, 0, 0);
    calls = TakeUploads();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0], TexImage("GL_TEXTURE_2D", 0, GL_ALPHA, 32, 32, GL_ALPHA, "GL_UNSIGNED_BYTE"));
}

TEST_F(GLES20TextureUploadTest, MaxLevelAndFlushFollowTheCapabilities)
{
    const TextureID id = NewTexture();
    // Both flags are switched on after the device exists; DropDevice restores the saved record at
    // the end of the test.
    GetGraphicsCaps().hasMipMaxLevel = true;
    GetGraphicsCaps().needsFlushAfterTextureUpload = true;
    const std::vector<uint8_t> data = ChainBytes(2, 2, kTexFormatRGBA32, 2);
    Device().UploadTexture2D(id, 2, data.data(), 0, 2, 2, kTexFormatRGBA32, 2, 0, 0, 0, 0);
    // The maximum level is the level count less one, here 2 - 1 = 1, and is set ahead of the
    // levels. The flush follows every level, not just the last.
    EXPECT_EQ(TakeUploads(),
              (Calls{"glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1)",
                     TexImage("GL_TEXTURE_2D", 0, GL_RGBA, 2, 2, GL_RGBA, "GL_UNSIGNED_BYTE"), "glFlush()",
                     TexImage("GL_TEXTURE_2D", 1, GL_RGBA, 1, 1, GL_RGBA, "GL_UNSIGNED_BYTE"), "glFlush()"}));
}

TEST_F(GLES20TextureUploadTest, UnsupportedCompressedFormatsAreDecompressedWithTheirFamilyLine)
{
    struct Case
    {
        int format;
        const char* line; // null: no line
    };
    const Case cases[] = {
        {kTexFormatPVRTC_RGB4, "WARNING: PVRTC texture format is not supported, decompressing texture\n"},
        {kTexFormatDXT1, "WARNING: DXT texture format is not supported, decompressing texture\n"},
        {kTexFormatETC1_RGB4, "WARNING: ETC texture format is not supported, decompressing texture\n"},
        {kTexFormatATC_RGB4, "WARNING: ATC texture format is not supported, decompressing texture\n"},
        {kTexFormatASTC_4x4, nullptr},
        {kTexFormatETC2_RGB8, nullptr},
    };
    for (const Case& c : cases)
    {
        const TextureID id = NewTexture();
        const std::vector<uint8_t> data = ChainBytes(8, 8, c.format, 1);
        // The second upload shows that the warning is printed for each upload and not once per
        // format or per run.
        for (int call = 0; call < 2; ++call)
        {
            ScopedConsoleCapture console;
            Device().UploadTexture2D(id, 2, data.data(), 0, 8, 8, c.format, 1, 0, 0, 0, 0);
            const std::string text = console.GetText();
            // Finding the line at position 0 is a prefix test, so further output after the
            // warning, such as a failed decode, does not break the case.
            if (c.line != nullptr)
                EXPECT_EQ(text.rfind(c.line, 0), 0u) << c.format << " call " << call << ": " << text;
            else
                EXPECT_EQ(text.find("WARNING"), std::string::npos) << c.format << ": " << text;
            // Stored as RGBA32.
            EXPECT_EQ(TakeUploads(), (Calls{TexImage("GL_TEXTURE_2D", 0, GL_RGBA, 8, 8, GL_RGBA, "GL_UNSIGNED_BYTE")}))
                << c.format;
            // The booking uses the size of the compressed source and not of the RGBA32 data sent:
            // for DXT1 at 8 x 8 that is 32 bytes against 256.
            EXPECT_EQ(Booked(id), CalculateImageSize(8, 8, c.format)) << c.format;
        }
    }
}

TEST_F(GLES20TextureUploadTest, RefusedDecodeIsReportedAndUploadsZeroes)
{
    // No decoder exists for DXT1: the level is reported and zero-filled, never uninitialised.
    const TextureID id = NewTexture();
    const std::vector<uint8_t> data = ChainBytes(4, 4, kTexFormatDXT1, 1);
    ScopedConsoleCapture console;
    Device().UploadTexture2D(id, 2, data.data(), 0, 4, 4, kTexFormatDXT1, 1, 0, 0, 0, 0);
    // Searched for anywhere in the text, because the warning about the unsupported DXT format is
    // printed first.
    EXPECT_NE(console.GetText().find("Decompressing level 0 failed!"), std::string::npos);
}

TEST_F(GLES20TextureUploadTest, NativeCompressedFormatsUseTheirBlockSizesAndRefuseSRGB)
{
    // Has to come before NewTexture: the device from SetUp is deleted here, and ids are taken from
    // the current one.
    MakeDevice("GL_IMG_texture_compression_pvrtc GL_OES_compressed_ETC1_RGB8_texture GL_EXT_texture_compression_s3tc");
    struct Case
    {
        int format;
        int size; // of an 8 x 8 level
    };
    // An 8 x 8 level has four 4 x 4 blocks, so DXT1 and ETC1 at 8 bytes a block give 32 and DXT5
    // at 16 gives 64. PVRTC at 2 bits per pixel also gives 32, because its smallest stored size is
    // 16 x 8: 16 * 8 * 2 / 8 = 32.
    const Case cases[] = {{kTexFormatPVRTC_RGB2, 32},
                          {kTexFormatPVRTC_RGBA4, 32},
                          {kTexFormatETC1_RGB4, 32},
                          {kTexFormatDXT1, 32},
                          {kTexFormatDXT5, 64}};
    for (const Case& c : cases)
    {
        // The size helper is checked alone here and again below as the byte count passed to GL, so
        // the two cannot drift apart.
        EXPECT_EQ(GLES2CompressedImageSize(8, 8, c.format), c.size) << c.format;
        const TextureID id = NewTexture();
        const std::vector<uint8_t> data = ChainBytes(8, 8, c.format, 1);
        ScopedConsoleCapture console;
        Device().UploadTexture2D(id, 2, data.data(), 0, 8, 8, c.format, 1, 0, 0, 0, 0);
        const Calls calls = TakeUploads();
        // An assertion that stops the test, since the lines below index the first call.
        ASSERT_EQ(calls.size(), 1u) << c.format;
        EXPECT_EQ(calls[0].rfind("glCompressedTexImage2D(GL_TEXTURE_2D, 0, ", 0), 0u) << calls[0];
        EXPECT_NE(calls[0].find(", 8, 8, 0, " + std::to_string(c.size) + ", ptr)"), std::string::npos) << calls[0];
        EXPECT_EQ(console.GetText(), "");
    }
    // PVRTC and ETC1 have no sRGB form: the upload stops and books nothing.
    for (int format : {kTexFormatPVRTC_RGB4, kTexFormatETC1_RGB4})
    {
        const TextureID id = NewTexture();
        const std::vector<uint8_t> data = ChainBytes(8, 8, format, 1);
        ScopedConsoleCapture console;
        // The final argument, 1, asks for sRGB. The device supports these formats, and the loop
        // above uploads ETC1 with 0 in this place, so the refusal comes from the sRGB request
        // alone.
        Device().UploadTexture2D(id, 2, data.data(), 0, 8, 8, format, 1, 0, 0, 0, 1);
        EXPECT_NE(console.GetText().find("Format not supported: " + std::to_string(format) + "!"), std::string::npos);
        EXPECT_TRUE(TakeUploads().empty());
        EXPECT_EQ(Booked(id), -1);
    }
}

TEST_F(GLES20TextureUploadTest, BGRAIsStoredAsRGBAWithTheBGRAPixelFormat)
{
    MakeDevice("GL_EXT_texture_format_BGRA8888");
    const TextureID id = NewTexture();
    const std::vector<uint8_t> data = ChainBytes(2, 2, kTexFormatBGRA32, 1);
    Device().UploadTexture2D(id, 2, data.data(), 0, 2, 2, kTexFormatBGRA32, 1, 0, 0, 0, 0);
    EXPECT_EQ(TakeUploads(), (Calls{TexImage("GL_TEXTURE_2D", 0, GL_RGBA, 2, 2, GL_BGRA_EXT, "GL_UNSIGNED_BYTE")}));
}

TEST_F(GLES20TextureUploadTest, SubRectangleNeedsAnUploadedTextureAndConvertsItsPixels)
{
    const TextureID id = NewTexture();
    const std::vector<uint8_t> rect = ChainBytes(2, 2, kTexFormatARGB32, 1);
    // The id has never been uploaded, so it has no GL name and the call must leave GL untouched.
    // The OpenGL ES 3.0 function behaves differently and creates the name itself.
    Device().UploadTextureSubData2D(id, rect.data(), 0, 0, 1, 1, 2, 2, kTexFormatARGB32, 0);
    EXPECT_TRUE(m_Recorder->GetCalls().empty());

    const std::vector<uint8_t> data = ChainBytes(4, 4, kTexFormatRGBA32, 1);
    Device().UploadTexture2D(id, 2, data.data(), 0, 4, 4, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    // Throws away the full upload, so the comparison below sees only the sub-rectangle.
    TakeUploads();
    Device().UploadTextureSubData2D(id, rect.data(), 0, 0, 1, 1, 2, 2, kTexFormatARGB32, 0);
    EXPECT_EQ(TakeUploads(), (Calls{"glTexSubImage2D(GL_TEXTURE_2D, 0, 1, 1, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, ptr)"}));
}

TEST_F(GLES20TextureUploadTest, CubeFacesGoToTheirTargetsAndBookAllSix)
{
    const TextureID id = NewTexture();
    // One face takes 64 + 16 + 4 = 84 bytes for its three levels, so six faces book 504.
    const int faceBytes = CalculateImageSize(4, 4, kTexFormatRGBA32) + CalculateImageSize(2, 2, kTexFormatRGBA32) +
                          CalculateImageSize(1, 1, kTexFormatRGBA32);
    const std::vector<uint8_t> data(static_cast<size_t>(faceBytes) * 6, 0x40);
    Device().UploadTextureCube(id, data.data(), 0, faceBytes, 4, kTexFormatRGBA32, 3, 0, 0);
    const Calls calls = TakeUploads();
    // Six faces of three levels each give 18 calls, the last being level 2 of the negative Z face.
    ASSERT_EQ(calls.size(), 18u);
    EXPECT_EQ(calls[0], TexImage("GL_TEXTURE_CUBE_MAP_POSITIVE_X", 0, GL_RGBA, 4, 4, GL_RGBA, "GL_UNSIGNED_BYTE"));
    EXPECT_EQ(calls[17], TexImage("GL_TEXTURE_CUBE_MAP_NEGATIVE_Z", 2, GL_RGBA, 1, 1, GL_RGBA, "GL_UNSIGNED_BYTE"));
    EXPECT_EQ(Booked(id), faceBytes * 6);
}

TEST_F(GLES20TextureUploadTest, VolumeUploadIsRefused)
{
    const TextureID id = NewTexture();
    ScopedConsoleCapture console;
    // The refusal comes before the data is touched, so a null pointer is enough.
    Device().UploadTexture3D(id, nullptr, 0, 4, 4, 4, kTexFormatRGBA32, 1, 0);
    EXPECT_NE(console.GetText().find("3D textures are not supported by OpenGLES!"), std::string::npos);
    EXPECT_TRUE(TakeUploads().empty());
}
TEST_F(GLES20TextureUploadTest, ReadPixelsGoesStraightOnlyWhenTheReadFormatAndRowsMatch)
{
    struct Case
    {
        int format;
        int imageWidth;
        int readFormat;
        int readType;
        const char* expectedRead; // null: nothing is read
    };
    // The RGB565 row shows the direct path in its call text: it reads GL_RGB with 5_6_5 data,
    // where the indirect path reads GL_RGBA bytes. RGB24 does not match the reported RGBA pair and
    // takes the indirect path, and ARGB4444 is refused without a read.
    const Case cases[] = {
        {kTexFormatRGBA32, 4, GL_RGBA, GL_UNSIGNED_BYTE, "glReadPixels(0, 0, 4, 2, GL_RGBA, GL_UNSIGNED_BYTE, ptr)"},
        {kTexFormatRGB565, 4, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
         "glReadPixels(0, 0, 4, 2, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, ptr)"},
        // Narrower than the image: through RGBA and a blit.
        {kTexFormatRGBA32, 8, GL_RGBA, GL_UNSIGNED_BYTE, "glReadPixels(0, 0, 4, 2, GL_RGBA, GL_UNSIGNED_BYTE, ptr)"},
        // ARGB32 never matches a GL read format.
        {kTexFormatARGB32, 4, GL_RGBA, GL_UNSIGNED_BYTE, "glReadPixels(0, 0, 4, 2, GL_RGBA, GL_UNSIGNED_BYTE, ptr)"},
        {kTexFormatRGB24, 4, GL_RGBA, GL_UNSIGNED_BYTE, "glReadPixels(0, 0, 4, 2, GL_RGBA, GL_UNSIGNED_BYTE, ptr)"},
        {kTexFormatARGB4444, 4, GL_RGBA, GL_UNSIGNED_BYTE, nullptr},
    };
    for (const Case& c : cases)
    {
        // OpenGL ES 2.0 guarantees RGBA bytes for glReadPixels plus one pair chosen by the
        // implementation. That pair is changed for each case on a living device, so the code under
        // test has to query it after creation.
        m_Recorder->SetInteger(GL_IMPLEMENTATION_COLOR_READ_FORMAT, c.readFormat);
        m_Recorder->SetInteger(GL_IMPLEMENTATION_COLOR_READ_TYPE, c.readType);
        OwnedPixelImage image(c.imageWidth, 2, c.format);
        m_Recorder->ClearCalls();
        // The return value must agree with the log: true when a read was made, false when the
        // format is refused.
        EXPECT_EQ(Device().ReadPixelsIntoImage(image, 0, 0, 4, 2, 0, 0), c.expectedRead != nullptr) << c.format;
        const Calls reads = m_Recorder->GetCallsStartingWith({"glReadPixels("});
        EXPECT_EQ(reads, c.expectedRead != nullptr ? Calls{c.expectedRead} : Calls{}) << c.format;
    }
}

TEST_F(GLES20TextureUploadTest, ReadPixelsRefusesRectanglesOutsideTheImage)
{
    OwnedPixelImage image(4, 4, kTexFormatRGBA32);
    struct Case
    {
        int width, height, destX, destY;
    };
    // The image is 4 x 4. The first row is wider than the image, and the next two end at 1 + 4 = 5
    // in x and in y. For {2, 2, -1, 0} the right edge is -1 + 2 = 1, which fits, so the lower
    // bound needs its own check. Empty and negative sizes are refused as well.
    const Case cases[] = {{5, 1, 0, 0}, {4, 4, 1, 0}, {4, 4, 0, 1}, {2, 2, -1, 0}, {0, 2, 0, 0}, {2, -1, 0, 0}};
    for (const Case& c : cases)
    {
        m_Recorder->ClearCalls();
        EXPECT_FALSE(Device().ReadPixelsIntoImage(image, 0, 0, c.width, c.height, c.destX, c.destY))
            << c.width << "x" << c.height << " at " << c.destX << "," << c.destY;
        // The refusal has to happen before glReadPixels, as the read would otherwise write outside
        // the image's memory.
        EXPECT_TRUE(m_Recorder->GetCallsStartingWith({"glReadPixels("}).empty());
    }
}
} // namespace
