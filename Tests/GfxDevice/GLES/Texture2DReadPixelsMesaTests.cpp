// Texture2D's screen read-back through the OpenGL ES 2.0 device on Mesa: a rectangle that starts left of the
// screen reads only its on-screen columns, from screen column 0, into the texture at the destination.
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/TextureFormatServices.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormatServicesInstall.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

namespace
{
// The screen colour of column x: red x * 4, green 255 - x * 4, blue 60.
uint8_t ScreenRed(int x)
{
    return static_cast<uint8_t>(x * 4);
}
uint8_t ScreenGreen(int x)
{
    return static_cast<uint8_t>(255 - x * 4);
}

TEST(Texture2DReadPixelsMesa, ARectangleLeftOfTheScreenReadsItsOnScreenColumnsFromColumnZero)
{
    std::string reason;
    if (UseMesaGL(2, &reason) == nullptr)
        GTEST_SKIP() << reason;
    FillTextureFormatServices(GetTextureFormatServices());
    const GfxCapabilities savedCaps = GetGraphicsCaps();
    GfxDeviceGLES20* device = nullptr;
    {
        ScopedConsoleCapture quiet;
        device = static_cast<GfxDeviceGLES20*>(CreateGLES20Device());
    }
    SetGfxDevice(device);
    InitializeObjectModule();
    AddClassRegistration(Texture::kClassID, &Texture::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Texture2D::kClassID, &Texture2D::RegisterClass, nullptr, nullptr, nullptr);
    RunClassRegistrations();

    // The shell's screen: a 64 x 8 colour renderbuffer in a framebuffer, the device's back buffer.
    const GLDispatchTable& gl = GetGL();
    const int screenWidth = 64, screenHeight = 8;
    GLuint framebuffer = 0, color = 0;
    gl.glGenRenderbuffers(1, &color);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, color);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, screenWidth, screenHeight);
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    RenderSurfacesGLES20& surfaces = device->GetSurfaces();
    RenderSurfaceHandle screenColor =
        surfaces.CreateExternalColorSurface(nullptr, 0, color, screenWidth, screenHeight, true, 1, true);
    surfaces.SetExternalFramebuffer(screenColor, nullptr, framebuffer);
    surfaces.SetBackBufferFromExternal(screenColor, nullptr);

    device->BeginFrame();
    RenderSurfaceHandle backColor = device->GetBackBufferColorSurface();
    device->SetRenderTargets(1, &backColor, device->GetBackBufferDepthSurface(), 0, -1, 0);
    const int screenRect[4] = {0, 0, screenWidth, screenHeight};
    device->SetViewport(screenRect);
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // One colour per screen column, cleared column by column straight through GL into the screen.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glEnable(GL_SCISSOR_TEST);
    for (int x = 0; x < screenWidth; ++x)
    {
        gl.glScissor(x, 0, 1, screenHeight);
        gl.glClearColor(ScreenRed(x) / 255.0f, ScreenGreen(x) / 255.0f, 60 / 255.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    gl.glDisable(GL_SCISSOR_TEST);
    device->InvalidateState();

    for (int format : {kTexFormatARGB32, kTexFormatRGB24})
    {
        Texture2D* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        ASSERT_TRUE(texture->InitTexture(64, 8, format, 0, 1));
        texture->ReadPixels(0, -10, 0, 50, 8, 0, 0, false, false);
        const int bytes = GetBytesPerPixel(format);
        const uint8_t* row = texture->GetRawImageData() + 3 * 64 * bytes;
        for (int x = 0; x < 64; ++x)
        {
            const uint8_t* texel = row + x * bytes;
            const uint8_t* rgb = format == kTexFormatARGB32 ? texel + 1 : texel;
            if (x < 40)
            {
                EXPECT_EQ(rgb[0], ScreenRed(x)) << "format " << format << " column " << x;
                EXPECT_EQ(rgb[1], ScreenGreen(x)) << "format " << format << " column " << x;
                EXPECT_EQ(rgb[2], 60) << "format " << format << " column " << x;
            }
            else
            {
                EXPECT_EQ(texel[0], 0xCD) << "format " << format << " column " << x << " was written";
            }
        }
        DestroySingleObject(texture);
    }
    device->EndFrame();

    surfaces.DestroyExternalSurface(screenColor);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    gl.glDeleteRenderbuffers(1, &color);
    CleanupObjectModule();
    SetGfxDevice(nullptr);
    delete device;
    GetGraphicsCaps() = savedCaps;
}
} // namespace
