// The OpenGL ES 2.0 device on Mesa: render surfaces made, bound, cleared and read back on a real driver.
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

::testing::AssertionResult AllPixels(GfxDeviceGLES20& device, int width, int height, uint8_t r, uint8_t g, uint8_t b,
                                     const char* name)
{
    // The buffer has to be sized before the call, because the screenshot is written through a bare
    // pointer. At four bytes a pixel the 32 x 16 target takes 2048 bytes.
    RGBAImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    device.CaptureScreenshot(0, 0, width, height, image.pixels.data());
    return ImageMatches(
        image,
        [&](int, int, uint8_t out[4])
        {
            // The callback ignores the pixel's coordinates, since one colour is expected across
            // the whole rectangle. Alpha is fixed at 255, so a clear that left alpha lower would
            // show up here too.
            out[0] = r;
            out[1] = g;
            out[2] = b;
            out[3] = 255;
        },
        1, name);
}

TEST(GLES20DeviceMesa, TextureSurfaceWithDepthClearedGreenReadsBackGreenAndTheBackBufferKeepsItsColour)
{
    std::string reason;
    // The skip returns from the test, so it has to come before anything that would need undoing,
    // such as the saved capabilities and the device.
    if (UseMesaGL(2, &reason) == nullptr)
        GTEST_SKIP() << reason;
    // This is a copy, not a reference: making the device fills the global record, and the last
    // line of the test puts the old contents back.
    const GfxCapabilities savedCaps = GetGraphicsCaps();
    GfxDeviceGLES20* device = nullptr;
    {
        ScopedConsoleCapture quiet;
        device = static_cast<GfxDeviceGLES20*>(CreateGLES20Device());
    }
    SetGfxDevice(device);
    EXPECT_TRUE(GetGraphicsCaps().hasRenderToTexture);
    GLint maxTextureSize = 0;
    // The limit depends on the driver, so it is asked from the GL itself instead of being written
    // as a number.
    GetGL().glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    EXPECT_EQ(GetGraphicsCaps().maxTextureSize, maxTextureSize);

    TestScreen screen;
    screen.Create();
    RenderSurfacesGLES20& surfaces = device->GetSurfaces();
    RenderSurfaceHandle screenColor =
        surfaces.CreateExternalColorSurface(nullptr, 0, screen.color, screen.width, screen.height, true, 1, true);
    RenderSurfaceHandle screenDepth =
        surfaces.CreateExternalDepthSurface(nullptr, 0, screen.depth, screen.width, screen.height, false, 1, true);
    surfaces.SetExternalFramebuffer(screenColor, screenDepth, screen.framebuffer);
    surfaces.SetBackBufferFromExternal(screenColor, screenDepth);

    device->BeginFrame();
    const int screenRect[4] = {0, 0, screen.width, screen.height};
    device->SetViewport(screenRect);
    // The last check of the test reads this red back. No later clear may touch the back buffer, or
    // that check no longer shows that its contents survived.
    device->Clear(kGfxClearAll, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    EXPECT_TRUE(AllPixels(*device, screen.width, screen.height, 255, 0, 0, "gles20_backbuffer_red"));

    const TextureID texture = device->CreateTextureID();
    RenderSurfaceHandle color = device->CreateRenderColorSurface(texture, 32, 16, 2, 0, 0);
    RenderSurfaceHandle depth = device->CreateRenderDepthSurface(0, 32, 16, 2, kDepthFormat24, 0);
    ASSERT_NE(color, nullptr);
    ASSERT_NE(depth, nullptr);
    // From here clears and screenshots work on the 32 x 16 surface, so the viewport is set again
    // to fit it.
    device->SetRenderTargets(1, &color, depth, 0, -1, 0);
    const int targetRect[4] = {0, 0, 32, 16};
    device->SetViewport(targetRect);
    device->Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    // The target was cleared to opaque black when it was bound (clear at frame start), then green.
    EXPECT_TRUE(AllPixels(*device, 32, 16, 0, 255, 0, "gles20_texture_surface_green"));
    GLenum status = GetGL().glCheckFramebufferStatus(GL_FRAMEBUFFER);
    EXPECT_EQ(status, static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    RenderSurfaceHandle backColor = device->GetBackBufferColorSurface();
    // Nothing is cleared after this switch back, so red pixels can have come from the first clear
    // alone.
    device->SetRenderTargets(1, &backColor, device->GetBackBufferDepthSurface(), 0, -1, 0);
    device->SetViewport(screenRect);
    device->SyncExternalState();
    EXPECT_TRUE(AllPixels(*device, screen.width, screen.height, 255, 0, 0, "gles20_backbuffer_kept"));
    device->EndFrame();

    // The surfaces go while the device that owns their bookkeeping still exists, and the global
    // device pointer is reset before the delete so that it does not dangle.
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
    surfaces.DestroyExternalSurface(screenColor);
    surfaces.DestroyExternalSurface(screenDepth);
    screen.Destroy();
    SetGfxDevice(nullptr);
    delete device;
    GetGraphicsCaps() = savedCaps;
}
} // namespace
