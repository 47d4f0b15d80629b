// Render textures on the OpenGL ES 2.0 device over Mesa: created, made active, cleared, read back, released.
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/Graphics/RenderTextures/RenderTextureTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The fixture runs on a real GL context. An offscreen TestScreen is wrapped in external surfaces
// and made the back buffer, so that SetActive(nullptr) has something to render to and read from.
class RenderTextureMesaTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::string reason;
        // On a skip the device stays null, and TearDown relies on that to leave early: nothing
        // after this point has been set up.
        if (UseMesaGL(2, &reason) == nullptr)
            GTEST_SKIP() << reason;
        // The object module is started before the device is created, so the capabilities it saves
        // are those from before the device.
        objects.Start();
        {
            ScopedConsoleCapture quiet;
            device = static_cast<GfxDeviceGLES20*>(CreateGLES20Device());
        }
        SetGfxDevice(device);
        screen.Create();
        RenderSurfacesGLES20& surfaces = device->GetSurfaces();
        screenColor =
            surfaces.CreateExternalColorSurface(nullptr, 0, screen.color, screen.width, screen.height, true, 1, true);
        screenDepth =
            surfaces.CreateExternalDepthSurface(nullptr, 0, screen.depth, screen.width, screen.height, false, 1, true);
        surfaces.SetExternalFramebuffer(screenColor, screenDepth, screen.framebuffer);
        // The back buffer is taken from the external surfaces, so they have to be created first.
        surfaces.SetBackBufferFromExternal(screenColor, screenDepth);
        device->BeginFrame();
    }
    void TearDown() override
    {
        if (device == nullptr)
            return;
        device->EndFrame();
        // The objects go while the device is still current, because destroying a created render
        // texture releases its surfaces through it. The external surfaces follow, then the screen
        // they wrap, and the device last.
        objects.Stop();
        device->GetSurfaces().DestroyExternalSurface(screenColor);
        device->GetSurfaces().DestroyExternalSurface(screenDepth);
        screen.Destroy();
        SetGfxDevice(nullptr);
        delete device;
    }
    // Reads the active target from its origin and compares red, green and blue exactly. Alpha is
    // ignored, so a clear colour has to use channels of 0 or 1 to avoid rounding.
    bool AllPixels(int width, int height, uint8_t r, uint8_t g, uint8_t b)
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        device->CaptureScreenshot(0, 0, width, height, pixels.data());
        for (size_t i = 0; i < pixels.size(); i += 4)
            if (pixels[i] != r || pixels[i + 1] != g || pixels[i + 2] != b)
                return false;
        return true;
    }

    RenderTextureObjects objects;
    GfxDeviceGLES20* device = nullptr;
    TestScreen screen;
    RenderSurfaceHandle screenColor = nullptr;
    RenderSurfaceHandle screenDepth = nullptr;
};

TEST_F(RenderTextureMesaTest, ATextureIsCreatedActivatedClearedReadBackAndReleased)
{
    RenderTexture* texture = RenderTextureObjects::Make(32, 16);
    const int64_t bytesBefore = static_cast<int64_t>(device->GetFrameStats().renderTextureBytes);
    // Make does not create the surfaces; activating the texture does.
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), texture);
    // 4 bytes of colour and 4 of depth per pixel: 32 * 16 * 8 = 4096.
    EXPECT_EQ(static_cast<int64_t>(device->GetFrameStats().renderTextureBytes) - bytesBefore, 32 * 16 * (4 + 4));
    int viewport[4];
    device->GetViewport(viewport);
    EXPECT_EQ(viewport[2], 32);
    EXPECT_EQ(viewport[3], 16);
    device->Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    EXPECT_TRUE(AllPixels(32, 16, 0, 255, 0));
    // The same target again changes nothing.
    EXPECT_FALSE(RenderTexture::SetActive(texture));

    GfxReportCapture reports;
    // Releasing the active texture is reported as an error but still carried out: nothing is left
    // active and the byte count returns to where it began.
    texture->Release();
    EXPECT_EQ(reports.CountOf("Releasing render texture that is set to be RenderTexture.active!", kLogTypeError), 1u);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(static_cast<int64_t>(device->GetFrameStats().renderTextureBytes), bytesBefore);

    // The screen again.
    EXPECT_TRUE(RenderTexture::SetActive(nullptr));
    device->Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    EXPECT_TRUE(AllPixels(screen.width, screen.height, 255, 0, 0));
}

TEST_F(RenderTextureMesaTest, CreationFailuresAreReportedAndLeaveTheTextureUncreated)
{
    GfxReportCapture reports;
    RenderTexture* empty = RenderTextureObjects::Make(32, 16);
    // After the awake a size of 0 can only come from the setters before creation.
    empty->SetWidth(0);
    EXPECT_FALSE(empty->Create());
    EXPECT_EQ(reports.CountOf("RenderTexture.Create failed: width & height must be larger than 0", kLogTypeError), 1u);
    EXPECT_FALSE(empty->IsCreated());

    RenderTexture* cube = RenderTextureObjects::Make(64, 32);
    cube->SetDimension(kTexDimCube);
    // 64 and 32 are both powers of two, so it is the mismatch of the sides that fails the cube
    // map.
    cube->SetHeight(32);
    EXPECT_FALSE(cube->Create());
    EXPECT_EQ(reports.CountOf("RenderTexture.Create failed: cube maps must be power of two and width must match height",
                              kLogTypeError),
              1u);

    RenderTexture* samples = RenderTextureObjects::Make(8, 8);
    // 3 is refused by the setter and does not spoil the texture, which can still be created below.
    samples->SetAntiAliasing(3);
    EXPECT_EQ(reports.CountOf("Invalid antiAliasing value (must be 1, 2, 4 or 8)", kLogTypeError), 1u);
    ASSERT_TRUE(samples->Create());
    samples->SetAntiAliasing(4);
    EXPECT_EQ(
        reports.CountOf("Setting anti-aliasing of already created render texture is not supported!", kLogTypeError),
        1u);
    samples->SetAntiAliasing(1);
    // Once created, the size is fixed: the setter reports and the width stays 8.
    samples->SetWidth(16);
    EXPECT_EQ(reports.CountOf("Resizing of render texture that is loaded not supported!", kLogTypeError), 1u);
    EXPECT_EQ(samples->GetWidth(), 8);
}

TEST_F(RenderTextureMesaTest, ADepthFormatTextureHasOnlyADepthSurfaceCarryingItsID)
{
    // Both capabilities are switched on before the texture is made, so the outcome does not depend
    // on the driver. The fixture restores the saved ones afterwards.
    GetGraphicsCaps().hasDepthTexture = true;
    GetGraphicsCaps().supportsRenderTextureFormat[1] = true;
    RenderTexture* texture = RenderTextureObjects::Make(16, 16, 1);
    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(texture->GetColorSurface(), nullptr);
    ASSERT_NE(texture->GetDepthSurface(), nullptr);
    // There is no colour surface to sample, so the depth surface carries the texture's ID and
    // sampling the texture reads depth.
    EXPECT_EQ(texture->GetDepthSurface()->textureID, texture->GetTextureID());
    EXPECT_EQ(texture->GetSettings().m_Aniso, 0);
}
} // namespace
