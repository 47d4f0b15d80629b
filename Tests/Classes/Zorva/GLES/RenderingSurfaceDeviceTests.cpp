// The engine-surface hooks of API level 2 with the OpenGL ES 2.0 device current: the shell's screen objects
// become the device's surfaces, its back buffer follows the shell, and the lower-resolution blit draws into
// the device's back buffer (on Mesa).

#include "Classes/Zorva/GLES/GlesHelper.h"
#include "Classes/Zorva/GLES/RenderingSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Tests/Classes/Zorva/GLES/RenderingSurfaceTestSupport.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

namespace
{
TEST_F(RenderingSurfaceTest, LevelTwoScreenBecomesTheDevicesSurfacesAndItsBlitDrawsIntoTheDevicesBackBuffer)
{
    GLESContext* context = UseMesaContext(2);
    if (context == nullptr)
        GTEST_SKIP() << "no Mesa OpenGL ES 2 context through EGL";
    CheckGLESExtensions(2);
    const GfxCapabilities savedCaps = GetGraphicsCaps();
    GfxDeviceGLES20* device = nullptr;
    {
        ScopedConsoleCapture quiet;
        device = static_cast<GfxDeviceGLES20*>(CreateGLES20Device());
    }
    SetGfxDevice(device);
    const int surfacesBefore = device->GetSurfaces().GetLiveSurfaceCount();

    PrepareSurface(context, 32.0f, 24.0f, 2.0f); // 64 x 48 pixels, rendered at 32 x 24
    surface.targetW = 32;
    surface.targetH = 24;
    surface.use32bitColor = true;
    surface.use24bitDepth = true;
    BuildAll();
    ASSERT_NE(surface.targetFB, 0u);
    // Four screen surfaces, all the device's: the rendering pair and the system pair.
    EXPECT_EQ(device->GetSurfaces().GetLiveSurfaceCount(), surfacesBefore + 4);
    EXPECT_EQ(surface.zorvaColorBuffer->width, 32);
    EXPECT_TRUE(surface.zorvaColorBuffer->colorSurface);
    EXPECT_TRUE(surface.zorvaColorBuffer->backBuffer);

    SetEngineBackBuffer(&surface);
    EXPECT_EQ(device->GetBackBufferColorSurface()->width, 32);
    device->BeginFrame();
    device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    device->EndFrame();
    PreparePresentRenderingSurface(&surface, context);
    // The blit made the system pair the back buffer and drew the green target into it.
    EXPECT_EQ(device->GetBackBufferColorSurface()->width, 64);
    GetGL().glBindFramebuffer(GL_FRAMEBUFFER, surface.systemFB);
    const RGBAImage image = ReadPixelsRGBA(0, 0, 64, 48);
    EXPECT_TRUE(ImageMatches(
        image,
        [](int, int, uint8_t out[4])
        {
            out[0] = 0;
            out[1] = 255;
            out[2] = 0;
            out[3] = 255;
        },
        1, "level2_device_blit"));

    DestroyWholeRenderingSurface(&surface);
    EXPECT_EQ(device->GetSurfaces().GetLiveSurfaceCount(), surfacesBefore);
    SetGfxDevice(nullptr);
    delete device;
    GetGraphicsCaps() = savedCaps;
}
} // namespace
