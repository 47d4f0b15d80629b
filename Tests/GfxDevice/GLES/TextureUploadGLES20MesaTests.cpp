// Texture upload of the OpenGL ES 2.0 device on Mesa: every level of every uploaded chain, attached to a
// framebuffer and read back, holds the pixels it was given (natively uploaded, converted or decoded in
// software), and each upload books its byte total.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/TextureFormatServices.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureFormatServicesInstall.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The test colour of texel (x, y) of a level: the eight corners of the colour cube, alpha 0 or 255.
void TestColour(int x, int y, int level, uint8_t out[4])
{
    // Each step in x, y or level changes the colour, so swapped rows or a wrong level show up. For
    // x = 3, y = 1, level 0 the index is 5: red and blue 255, green 0, and alpha 0 because 3 + 1
    // is even.
    const int index = (x + 2 * y + level) % 8;
    out[0] = (index & 1) ? 255 : 0;
    out[1] = (index & 2) ? 255 : 0;
    out[2] = (index & 4) ? 255 : 0;
    out[3] = ((x + y) % 2) ? 255 : 0;
}

// The colour in the bytes of a format (only the exactly representable corner colours are used).
void EncodeTexel(int format, const uint8_t c[4], uint8_t* out)
{
    // Any non-zero channel counts as full in the 16-bit formats, so only 0 and 255 survive the
    // encoding unchanged.
    const bool r = c[0] != 0, g = c[1] != 0, b = c[2] != 0, a = c[3] != 0;
    uint16_t word = 0;
    switch (format)
    {
    case kTexFormatRGB24:
        out[0] = c[0], out[1] = c[1], out[2] = c[2];
        return;
    case kTexFormatRGBA32:
        out[0] = c[0], out[1] = c[1], out[2] = c[2], out[3] = c[3];
        return;
    case kTexFormatARGB32:
        out[0] = c[3], out[1] = c[0], out[2] = c[1], out[3] = c[2];
        return;
    case kTexFormatRGB565:
        // Yellow, for example, gives 0xF800 | 0x07E0 = 0xFFE0, stored below as the bytes 0xE0,
        // 0xFF.
        word = static_cast<uint16_t>((r ? 0xF800 : 0) | (g ? 0x07E0 : 0) | (b ? 0x001F : 0));
        break;
    case kTexFormatRGBA4444:
        word = static_cast<uint16_t>((r ? 0xF000 : 0) | (g ? 0x0F00 : 0) | (b ? 0x00F0 : 0) | (a ? 0x000F : 0));
        break;
    default:
        // A format not listed leaves the output bytes as they were.
        return;
    }
    // Low byte first, the way a little-endian machine holds the 16-bit word that GL reads.
    out[0] = static_cast<uint8_t>(word & 0xFF);
    out[1] = static_cast<uint8_t>(word >> 8);
}

// Decides what alpha the read-back should show: GL returns 255 for a texture that has no alpha
// channel.
bool FormatHasAlpha(int format)
{
    return format == kTexFormatRGBA32 || format == kTexFormatARGB32 || format == kTexFormatRGBA4444;
}

class GLES20TextureUploadMesaTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::string reason;
        // The skip leaves m_Device null, which TearDown checks, as it runs after a skipped SetUp
        // too.
        if (UseMesaGL(2, &reason) == nullptr)
            GTEST_SKIP() << reason;
        FillTextureFormatServices(GetTextureFormatServices());
        m_SavedCaps = GetGraphicsCaps();
        {
            ScopedConsoleCapture quiet;
            m_Device = static_cast<GfxDeviceGLES20*>(CreateGLES20Device());
        }
        SetGfxDevice(m_Device);
        GetGL().glGenFramebuffers(1, &m_Framebuffer);
    }

    void TearDown() override
    {
        if (m_Device == nullptr)
            return;
        // The framebuffer goes before the textures, since it may still have one attached from the
        // last ReadLevel.
        GetGL().glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GetGL().glDeleteFramebuffers(1, &m_Framebuffer);
        for (TextureID id : m_Textures)
        {
            m_Device->DeleteTexture(id);
            // The byte totals are kept outside the device under the texture's key, so they are
            // dropped here; a later test that gets the same id must not find an old total.
            UnregisterExternalAllocation(Key(id));
        }
        SetGfxDevice(nullptr);
        delete m_Device;
        GetGraphicsCaps() = m_SavedCaps;
    }

    // Remembers the id at once, so TearDown deletes the texture even when an assertion ends the
    // test early.
    TextureID NewTexture()
    {
        const TextureID id = m_Device->CreateTextureID();
        m_Textures.push_back(id);
        return id;
    }

    // The id's own number serves as the address, a mere key that must never be dereferenced. It
    // has to be formed as the upload code forms it, or the lookups find no entry.
    static const void* Key(TextureID id) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(id)); }

    // Level `level` of the texture as the GL holds it.
    RGBAImage ReadLevel(TextureID id, int level, int width, int height)
    {
        // OpenGL ES 2.0 has no call that reads a texture back, so the level is attached to a
        // framebuffer and read from there.
        const GLDispatchTable& gl = GetGL();
        gl.glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GetTextureIdMap().FindName(id),
                                  level);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function must return an image.
        EXPECT_EQ(gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE))
            << "level " << level;
        RGBAImage image = ReadPixelsRGBA(0, 0, width, height);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return image;
    }

    GfxDeviceGLES20* m_Device = nullptr;
    GfxCapabilities m_SavedCaps;
    GLuint m_Framebuffer = 0;
    std::vector<TextureID> m_Textures;
};

TEST_F(GLES20TextureUploadMesaTest, EveryLevelOfNativeAndConvertedFormatsHoldsItsPixels)
{
    // The chain is 8 x 4, 4 x 2, 2 x 1, 1 x 1. At the last level 4 >> 3 is 0, which is why both
    // sides are held at 1 or more.
    const int width = 8, height = 4, levels = 4;
    for (int format : {kTexFormatRGB24, kTexFormatRGBA32, kTexFormatARGB32, kTexFormatRGB565, kTexFormatRGBA4444})
    {
        std::vector<uint8_t> data(static_cast<size_t>(CalculateImageMipMapSize(width, height, format)));
        size_t offset = 0;
        for (int level = 0; level < levels; ++level)
        {
            const int w = std::max(width >> level, 1), h = std::max(height >> level, 1);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    uint8_t colour[4];
                    TestColour(x, y, level, colour);
                    // Rows are placed by ComputeRowBytes and not by width times texel size, so the
                    // layout follows the engine's own row rule.
                    EncodeTexel(format, colour,
                                &data[offset + static_cast<size_t>(y) * ComputeRowBytes(w, format) +
                                      static_cast<size_t>(x) * GetBytesPerPixel(format)]);
                }
            // Levels lie one after the other, so offset is the start of the next level and, after
            // the loop, the byte total that the upload should have booked.
            offset += static_cast<size_t>(CalculateImageSize(w, h, format));
        }
        const TextureID id = NewTexture();
        m_Device->UploadTexture2D(id, 2, data.data(), 0, width, height, format, levels, 0, 0, 0, 0);
        EXPECT_EQ(FindExternalAllocationSize(Key(id)), static_cast<int>(offset)) << format;
        for (int level = 0; level < levels; ++level)
        {
            const int w = std::max(width >> level, 1), h = std::max(height >> level, 1);
            EXPECT_TRUE(ImageMatches(
                ReadLevel(id, level, w, h),
                [&](int x, int y, uint8_t out[4])
                {
                    TestColour(x, y, level, out);
                    // The data has no alpha to give back, so the test colour's 0 or 255 is
                    // replaced by opaque.
                    if (!FormatHasAlpha(format))
                        out[3] = 255;
                },
                0, "gles20_upload_format" + std::to_string(format) + "_level" + std::to_string(level)));
        }
    }
}

TEST_F(GLES20TextureUploadMesaTest, SoftwareDecodedLevelsHoldTheDecodersPixelsDownToOneTexel)
{
    // Mesa's OpenGL ES 2.0 has no ETC2 here, so the chain is decoded in software; the levels narrower than
    // a block (2 x 2, 1 x 1) must arrive tightly packed.
    const int format = kTexFormatETC2_RGB8, size = 8, levels = 4;
    std::vector<uint8_t> data(static_cast<size_t>(CalculateImageMipMapSize(size, size, format)));
    // The bytes need not form a picture, since the expected pixels come from decoding the same
    // data. The shift term varies the pattern between blocks: i = 8 gives 307 ^ 1 = 306, cut to
    // 50.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>((i * 37 + 11) ^ (i >> 3));
    const TextureID id = NewTexture();
    {
        ScopedConsoleCapture quiet;
        m_Device->UploadTexture2D(id, 2, data.data(), 0, size, size, format, levels, 0, 0, 0, 0);
    }
    // The expected total is the size of the compressed chain, not that of the decoded pixels.
    EXPECT_EQ(FindExternalAllocationSize(Key(id)), static_cast<int>(data.size()));
    const uint8_t* source = data.data();
    for (int level = 0; level < levels; ++level)
    {
        const int s = std::max(size >> level, 1);
        // Blocks are 4 x 4, so the decoder needs room for a whole block even at the 2 x 2 and 1 x
        // 1 levels.
        const int blockSize = std::max(s, 4);
        std::vector<uint8_t> decoded(static_cast<size_t>(blockSize) * blockSize * 4);
        ASSERT_TRUE(DecompressNativeTextureFormat(static_cast<TextureFormat>(format), s, s, source, blockSize,
                                                  blockSize, decoded.data()));
        // The decoded rows are blockSize apart while the level read back is tightly packed. At 2 x
        // 2 the second row starts at byte 16 of the decoded buffer, not at byte 8.
        EXPECT_TRUE(ImageMatches(
            ReadLevel(id, level, s, s),
            [&](int x, int y, uint8_t out[4])
            { std::copy_n(&decoded[(static_cast<size_t>(y) * blockSize + x) * 4], 4, out); },
            0, "gles20_upload_etc2_level" + std::to_string(level)));
        // Steps by compressed size, in which the 2 x 2 and 1 x 1 levels still take a full 8-byte
        // block: the levels start at bytes 0, 32, 40 and 48.
        source += CalculateImageSize(s, s, format);
    }
}
} // namespace
