// Screen read-back through the OpenGL ES 2.0 device on Mesa: ReadPixelsIntoImage reads straight into images
// whose format and width match the implementation's read format and through an RGBA read and a blit
// otherwise; Texture2D::ReadPixels of a rectangle that starts left of the screen reads only its on-screen
// columns, from screen column 0, into the texture at the destination.
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/TextureFormatServices.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormatServicesInstall.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The screen colour of column x: red x * 4, green 255 - x * 4, blue 60.
uint8_t ScreenRed(int x)
{
    // Neighbouring columns differ by 4, so in an exact format a read shifted by a single column
    // already fails.
    return static_cast<uint8_t>(x * 4);
}
uint8_t ScreenGreen(int x)
{
    return static_cast<uint8_t>(255 - x * 4);
}

// A 64 x 8 screen as the shell makes one (a colour renderbuffer in a framebuffer, the device's back buffer),
// inside a frame, one colour per column.
class ScreenReadMesaTest : public ::testing::Test
{
  protected:
    // At 64 columns the largest value is 63 * 4 = 252, which still fits a byte; a wider screen
    // would wrap the colours round.
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 8;

    // Builds the fixture in dependency order: the GL context, the format services, the device, the
    // screen surfaces, then an open frame with the columns painted. The caps are saved before the
    // device is made, so TearDown can put back the earlier ones.
    void SetUp() override
    {
        std::string reason;
        // GTEST_SKIP returns from SetUp here, but TearDown still runs; m_Device being null tells
        // it that there is nothing to undo.
        if (UseMesaGL(2, &reason) == nullptr)
            GTEST_SKIP() << reason;
        FillTextureFormatServices(GetTextureFormatServices());
        m_SavedCaps = GetGraphicsCaps();
        {
            ScopedConsoleCapture quiet;
            m_Device = static_cast<GfxDeviceGLES20*>(CreateGLES20Device());
        }
        SetGfxDevice(m_Device);

        const GLDispatchTable& gl = GetGL();
        gl.glGenRenderbuffers(1, &m_Color);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, m_Color);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, kWidth, kHeight);
        gl.glGenFramebuffers(1, &m_Framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Color);
        // The device works with surface handles, not GL names, so the renderbuffer and framebuffer
        // made above are wrapped and then named as the back buffer. This screen has no depth
        // surface, hence the null handles.
        RenderSurfacesGLES20& surfaces = m_Device->GetSurfaces();
        m_ScreenColor = surfaces.CreateExternalColorSurface(nullptr, 0, m_Color, kWidth, kHeight, true, 1, true);
        surfaces.SetExternalFramebuffer(m_ScreenColor, nullptr, m_Framebuffer);
        surfaces.SetBackBufferFromExternal(m_ScreenColor, nullptr);

        m_Device->BeginFrame();
        RenderSurfaceHandle backColor = m_Device->GetBackBufferColorSurface();
        m_Device->SetRenderTargets(1, &backColor, m_Device->GetBackBufferDepthSurface(), 0, -1, 0);
        const int screenRect[4] = {0, 0, kWidth, kHeight};
        m_Device->SetViewport(screenRect);
        m_Device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        // One colour per column, cleared column by column straight through GL into the screen.
        gl.glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        // glClear obeys the scissor box, so each clear in the loop fills a single column over the
        // full height.
        gl.glEnable(GL_SCISSOR_TEST);
        for (int x = 0; x < kWidth; ++x)
        {
            gl.glScissor(x, 0, 1, kHeight);
            // Dividing by 255 gives back the same byte in an RGBA8 target: column 1 clears red to
            // 4 / 255 and is stored as 4.
            gl.glClearColor(ScreenRed(x) / 255.0f, ScreenGreen(x) / 255.0f, 60 / 255.0f, 1.0f);
            gl.glClear(GL_COLOR_BUFFER_BIT);
        }
        // Left on, the scissor would confine later clears and draws to the last column.
        gl.glDisable(GL_SCISSOR_TEST);
        // The raw GL calls above changed the framebuffer binding, the scissor box and the clear
        // colour behind the device's back, so it must not rely on what it last set.
        m_Device->InvalidateState();
    }

    void TearDown() override
    {
        if (m_Device == nullptr)
            return;
        // The frame is closed and the surface released while the device still exists. The device
        // is then withdrawn as the current one before it is deleted, so the global never points to
        // a deleted object.
        m_Device->EndFrame();
        m_Device->GetSurfaces().DestroyExternalSurface(m_ScreenColor);
        const GLDispatchTable& gl = GetGL();
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glDeleteFramebuffers(1, &m_Framebuffer);
        gl.glDeleteRenderbuffers(1, &m_Color);
        SetGfxDevice(nullptr);
        delete m_Device;
        GetGraphicsCaps() = m_SavedCaps;
    }

    GfxDeviceGLES20* m_Device = nullptr;
    GfxCapabilities m_SavedCaps;
    GLuint m_Framebuffer = 0;
    GLuint m_Color = 0;
    RenderSurfaceHandle m_ScreenColor = nullptr;
};

TEST_F(ScreenReadMesaTest, ReadPixelsIntoImageReadsEveryFormatItTakes)
{
    struct Case
    {
        int format;
        bool read;
        int imageWidth, destX; // an RGBA32 image as wide as the rectangle is read without the blit
    };
    // The first two cases share a format but differ in width: 24 equals the rectangle's width, 32
    // does not, so both read paths run. ARGB4444 is the format expected to be refused.
    const Case cases[] = {
        {kTexFormatRGBA32, true, 24, 0}, {kTexFormatRGBA32, true, 32, 4}, {kTexFormatARGB32, true, 32, 4},
        {kTexFormatRGB24, true, 32, 4},  {kTexFormatRGB565, true, 32, 4}, {kTexFormatARGB4444, false, 32, 4},
    };
    for (const Case& c : cases)
    {
        // A 24 x 4 rectangle from screen column 20, row 1 lands at (destX, 2) of a w x 8 image.
        const int width = c.imageWidth;
        const int bytes = GetBytesPerPixel(c.format);
        // Filled with 0xEE so that a write outside the destination rectangle shows up.
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * 8 * bytes, 0xEE);
        PixelImage image(width, 8, width * bytes, c.format, pixels.data());
        EXPECT_EQ(m_Device->ReadPixelsIntoImage(image, 20, 1, 24, 4, c.destX, 2), c.read) << c.format;
        if (!c.read)
            continue;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < width; ++x)
            {
                uint8_t rgba[4];
                // Turns each format into RGBA bytes, so the same three comparisons serve them all.
                ReadPixelRGBA32(rgba, pixels.data(), width, 8, c.format, true, x, y);
                // With destX 4 the rectangle covers image columns 4 to 27 and rows 2 to 5.
                const bool inside = x >= c.destX && x < c.destX + 24 && y >= 2 && y < 6;
                if (!inside)
                {
                    ASSERT_EQ(pixels[(static_cast<size_t>(y) * width + x) * bytes], 0xEE)
                        << "format " << c.format << " wrote outside at " << x << "," << y;
                    continue;
                }
                // Maps the image column back to the screen: with destX 4, x = 4 came from column
                // 20 and x = 27 from column 43.
                const int column = 20 + x - c.destX;
                // RGB565 keeps 5 bits of red and blue and 6 of green, so values come back changed:
                // red 84 is stored as 10 and expands to 82. The 8-bit formats must match exactly.
                const int tolerance = c.format == kTexFormatRGB565 ? 8 : 0;
                ASSERT_NEAR(rgba[0], ScreenRed(column), tolerance) << "format " << c.format << " at " << x;
                ASSERT_NEAR(rgba[1], ScreenGreen(column), tolerance) << "format " << c.format << " at " << x;
                ASSERT_NEAR(rgba[2], 60, tolerance) << "format " << c.format << " at " << x;
            }
    }
}

TEST_F(ScreenReadMesaTest, TextureReadPixelsLeftOfTheScreenReadsItsOnScreenColumnsFromColumnZero)
{
    // The object module and both texture classes are set up before a texture is produced, and the
    // module is cleaned up after the last texture is destroyed.
    InitializeObjectModule();
    AddClassRegistration(Texture::kClassID, &Texture::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Texture2D::kClassID, &Texture2D::RegisterClass, nullptr, nullptr, nullptr);
    RunClassRegistrations();
    for (int format : {kTexFormatARGB32, kTexFormatRGB24})
    {
        Texture2D* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        ASSERT_TRUE(texture->InitTexture(64, 8, format, 0, 1));
        // The rectangle spans screen columns -10 to 39. The ten columns left of the screen are
        // dropped and the other 40 land at texture columns 0 to 39, not 10 to 49.
        texture->ReadPixels(0, -10, 0, 50, 8, 0, 0, false, false);
        const int bytes = GetBytesPerPixel(format);
        // Row 3 stands for all rows, since each screen column has one colour over its full height.
        // For ARGB32 it starts 3 * 64 * 4 = 768 bytes in.
        const uint8_t* row = texture->GetRawImageData() + 3 * 64 * bytes;
        for (int x = 0; x < 64; ++x)
        {
            const uint8_t* texel = row + x * bytes;
            // ARGB32 stores alpha in its first byte, so the colour starts one byte later than in
            // RGB24.
            const uint8_t* rgb = format == kTexFormatARGB32 ? texel + 1 : texel;
            if (x < 40)
            {
                EXPECT_EQ(rgb[0], ScreenRed(x)) << "format " << format << " column " << x;
                EXPECT_EQ(rgb[1], ScreenGreen(x)) << "format " << format << " column " << x;
                EXPECT_EQ(rgb[2], 60) << "format " << format << " column " << x;
            }
            else
            {
                // Columns 40 to 63 must still hold the 0xCD expected in texture storage that
                // nothing has written. The byte tested is alpha for ARGB32 and red for RGB24.
                EXPECT_EQ(texel[0], 0xCD) << "format " << format << " column " << x << " was written";
            }
        }
        DestroySingleObject(texture);
    }
    CleanupObjectModule();
}
} // namespace
