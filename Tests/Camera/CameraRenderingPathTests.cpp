// The camera's rendering path and HDR decisions over the device's capabilities and the player and quality
// settings, the HDR warnings at load, and the device-side view helpers (viewport mirror, pixel and unit-square
// projections, world clip planes, matrix savers).

#include "Runtime/Camera/CameraViewHelpers.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Tests/Camera/CameraTestSupport.h"
#include "Tests/Support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Runs a camera and the view helpers against null devices whose state the tests set by hand. In
// the camera tests the settings query returns this shared struct and the capabilities are global,
// so each case writes its inputs to both and then asks the camera for its decision. The helper
// tests work on a 1024 x 768 screen instead and read the outcome back from the rectangle or from
// the device's viewport, matrices and shader parameters.
CameraRenderingSettings g_Settings;
CameraRenderingSettings TestSettings()
{
    return g_Settings;
}

class CameraRenderingPathTest : public CameraSceneTest
{
  protected:
    void SetUp() override
    {
        CameraSceneTest::SetUp();
        // Copied before the next line changes the global, so that TearDown puts back the state
        // from before the test.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().supportsRenderTextureFormat[2] = true; // the device's default HDR format
        SetGfxDevice(&device);
        // The struct outlives each test, so anti-aliasing or a player path left by one would
        // otherwise carry over into the next.
        g_Settings = CameraRenderingSettings();
        SetCameraRenderingSettingsQuery(&TestSettings);
    }
    void TearDown() override
    {
        SetCameraRenderingSettingsQuery(nullptr);
        // The device is a member of this fixture, so the global pointer to it must be gone before
        // the fixture is destroyed.
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        CameraSceneTest::TearDown();
    }

    GfxDeviceNull device;
    GfxCapabilities m_SavedCaps;
};

TEST_F(CameraRenderingPathTest, TheLightingModeFollowsTheCameraThePlayerAndTheDevice)
{
    struct Case
    {
        int cameraPath;
        int playerPath;
        bool deferredDevice;
        bool renderToTexture;
        bool orthographic;
        int shaderLevel;
        int expected;
    };
    // The camera's own path wins unless it defers to the player's: the first row stays forward
    // although the player asks for vertex-lit, the second takes vertex-lit. Rows four to six each
    // take away one thing deferred lighting needs (the device's support, render to texture, a
    // perspective view) and end at forward.
    const Case cases[] = {
        {kRenderPathForward, kRenderPathVertexLit, true, true, false, 30, kRenderPathForward},
        {kRenderPathUsePlayerSettings, kRenderPathVertexLit, true, true, false, 30, kRenderPathVertexLit},
        {kRenderPathUsePlayerSettings, kRenderPathDeferredLighting, true, true, false, 30, kRenderPathDeferredLighting},
        {kRenderPathDeferredLighting, kRenderPathForward, false, true, false, 30, kRenderPathForward},
        {kRenderPathDeferredLighting, kRenderPathForward, true, false, false, 30, kRenderPathForward},
        {kRenderPathDeferredLighting, kRenderPathForward, true, true, true, 30, kRenderPathForward},
        // Forward below shader level 20 is vertex-lit, also when it came from a refused deferred path.
        {kRenderPathForward, kRenderPathForward, true, true, false, 10, kRenderPathVertexLit},
        {kRenderPathDeferredLighting, kRenderPathForward, false, true, false, 10, kRenderPathVertexLit},
        {kRenderPathVertexLit, kRenderPathForward, true, true, false, 30, kRenderPathVertexLit},
    };
    Camera* camera = MakeCamera("camera");
    for (const Case& c : cases)
    {
        // One camera and the same globals serve all rows, so each row writes all six inputs; one
        // left out would keep the value of the row before.
        camera->SetRenderingPath(c.cameraPath);
        camera->SetOrthographic(c.orthographic);
        g_Settings.playerRenderingPath = c.playerPath;
        GetGraphicsCaps().hasDeferredRenderPath = c.deferredDevice;
        GetGraphicsCaps().hasRenderToTexture = c.renderToTexture;
        GetGraphicsCaps().shaderLevel = c.shaderLevel;
        EXPECT_EQ(camera->ResolveLightingMode(), c.expected)
            << c.cameraPath << " " << c.playerPath << " " << c.deferredDevice << c.renderToTexture << c.orthographic
            << " " << c.shaderLevel;
    }
}

TEST_F(CameraRenderingPathTest, AFloatTargetNeedsHDRItsFormatAndNoAntiAliasingOutsideDeferredLighting)
{
    struct Case
    {
        bool hdr;
        bool formatSupported;
        int antiAliasing;
        int path;
        bool expected;
    };
    // The first row meets every condition and the next three break one each: HDR off, format
    // missing, 4 samples in forward. The last keeps the 4 samples but still gets a float target,
    // because deferred lighting is exempt from that rule.
    const Case cases[] = {
        {true, true, 0, kRenderPathForward, true},          {false, true, 0, kRenderPathForward, false},
        {true, false, 0, kRenderPathForward, false},        {true, true, 4, kRenderPathForward, false},
        {true, true, 4, kRenderPathDeferredLighting, true},
    };
    // Without deferred support or render to texture the last row would resolve to forward, where
    // its 4 samples rule the float target out.
    GetGraphicsCaps().hasDeferredRenderPath = true;
    GetGraphicsCaps().hasRenderToTexture = true;
    GetGraphicsCaps().shaderLevel = 30;
    Camera* camera = MakeCamera("camera");
    for (const Case& c : cases)
    {
        camera->SetHDR(c.hdr);
        camera->SetRenderingPath(c.path);
        GetGraphicsCaps().supportsRenderTextureFormat[2] = c.formatSupported;
        g_Settings.antiAliasing = c.antiAliasing;
        EXPECT_EQ(camera->DecideFloatTarget(), c.expected) << c.hdr << c.formatSupported << " " << c.antiAliasing;
        EXPECT_EQ(camera->IsUsingHDR(), c.expected);
    }
}

TEST_F(CameraRenderingPathTest, LoadingAnHDRCameraWarnsOfAntiAliasingInForwardAndOfAMissingFormat)
{
    Camera* camera = MakeCamera("camera");
    camera->SetRenderingPath(kRenderPathForward);
    std::vector<std::string> lines;
    CaptureConsoleLines(&lines);
    camera->AwakeAfterLoad(1); // no HDR: nothing
    camera->SetHDR(true);
    camera->AwakeAfterLoad(1); // HDR, supported format, no anti-aliasing: nothing
    // Both reasons now hold at once, so a single load has to give both messages, anti-aliasing
    // first.
    g_Settings.antiAliasing = 2;
    GetGraphicsCaps().supportsRenderTextureFormat[2] = false;
    camera->AwakeAfterLoad(1);
    CaptureConsoleLines(nullptr);
    std::string text;
    for (const std::string& line : lines)
        text += line;
    const std::string aa = "HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera "
                           "will render without HDR buffers. Disable Antialiasing in the Quality settings if you want "
                           "to use HDR.";
    const std::string format =
        "HDR RenderTexture format is not supported on this platform. This camera will render without HDR buffers.";
    // First and last position agree when the text occurs once, but also when it is absent, since
    // both searches then give npos; the next check rules that out. A warning from the two earlier
    // loads would show up here as a second copy.
    EXPECT_EQ(text.find(aa), text.rfind(aa));
    EXPECT_NE(text.find(aa), std::string::npos) << text;
    EXPECT_NE(text.find(format), std::string::npos) << text;
    EXPECT_LT(text.find(aa), text.find(format));
}

class CameraViewHelpersTest : public CameraSceneTest
{
  protected:
    void SetUp() override
    {
        CameraSceneTest::SetUp();
        CreateScreenManager();
        ScreenSetRenderingSize(1024, 768);
    }
    void TearDown() override
    {
        DestroyScreenManager();
        ResetScreenState();
        CameraSceneTest::TearDown();
    }

    // The null device reads its viewport as zeros; this one keeps what it is given.
    class ViewportDevice : public GfxDeviceNull
    {
      public:
        void SetViewport(const int rect[4]) override { std::copy(rect, rect + 4, m_Viewport); }
        void GetViewport(int outRect[4]) const override { std::copy(m_Viewport, m_Viewport + 4, outRect); }

      private:
        int m_Viewport[4] = {0, 0, 0, 0};
    };
    ViewportDevice device;
};

TEST_F(CameraViewHelpersTest, ViewportsAreMirroredInsideTheScreenUnlessARenderTextureIsTheTarget)
{
    struct Case
    {
        int in[4];
        int out[4];
    };
    // The mirrored y is 768 - y - height, so 768 - 100 - 300 = 368. The last row gives 768 - 700 -
    // 100 = -32; its upper edge stays at 68 and the 32 rows under 0 are cut from the height.
    const Case cases[] = {
        {{0, 0, 1024, 768}, {0, 0, 1024, 768}},
        {{10, 100, 200, 300}, {10, 368, 200, 300}},
        {{0, 700, 50, 100}, {0, 0, 50, 68}}, // reaching below the screen is cut at 0
    };
    for (const Case& c : cases)
    {
        int rect[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        MirrorViewportVertically(device, rect);
        EXPECT_EQ(std::vector<int>(rect, rect + 4), std::vector<int>(c.out, c.out + 4)) << c.in[1];
    }
    // The pointer only has to be non-null to count as a target; no texture lives at that address,
    // so nothing may read through it.
    device.SetActiveRenderTexture(reinterpret_cast<RenderTexture*>(&device));
    int rect[4] = {10, 100, 200, 300};
    MirrorViewportVertically(device, rect);
    EXPECT_EQ(rect[1], 100);
    device.SetActiveRenderTexture(nullptr);

    // Rounding comes to 10, 100, 200 and 300, and the mirror then moves y to 768 - 100 - 300 =
    // 368.
    ApplyViewportFromRect(device, Rectf(10.4f, 99.6f, 199.6f, 300.2f));
    int viewport[4];
    device.GetViewport(viewport);
    EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{10, 368, 200, 300}));
}

// A device whose window coordinates start at the bottom left, as the OpenGL ES devices' do.
class BottomLeftDevice : public GfxDeviceNull
{
  public:
    BottomLeftDevice() { usesBottomLeftOrigin = true; }
};

TEST_F(CameraViewHelpersTest, ABottomLeftOriginDeviceTakesViewportsAsTheyAreUnlessItsProjectionIsInverted)
{
    BottomLeftDevice bottomLeft;
    int rect[4] = {10, 600, 200, 168}; // the top of the 768-pixel screen
    MirrorViewportVertically(bottomLeft, rect);
    EXPECT_EQ(std::vector<int>(rect, rect + 4), (std::vector<int>{10, 600, 200, 168}));
    // The first call left the rectangle as it was, so the same values go in again and now give y =
    // 768 - 600 - 168 = 0.
    bottomLeft.SetInvertProjectionMatrix(true);
    MirrorViewportVertically(bottomLeft, rect);
    EXPECT_EQ(std::vector<int>(rect, rect + 4), (std::vector<int>{10, 0, 200, 168}));
}

TEST_F(CameraViewHelpersTest, PixelAndUnitSquareProjectionsAndTheWorldClipPlanes)
{
    Matrix4x4f view;
    // The x translation of 1 is the marker the checks below read at (0, 3) to tell this view from
    // a replaced one.
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    device.SetViewMatrix(view);
    UsePixelProjection(Rectf(0.0f, 0.0f, 640.0f, 480.0f), device, false, false);
    Matrix4x4f pixels;
    pixels.SetOrtho(0.0f, 640.0f, 0.0f, 480.0f, -1.0f, 100.0f);
    EXPECT_EQ(std::vector<float>(device.GetProjectionMatrix().m_Data, device.GetProjectionMatrix().m_Data + 16),
              std::vector<float>(pixels.m_Data, pixels.m_Data + 16));
    EXPECT_EQ(device.GetViewMatrix().Get(0, 3), 1.0f); // the view is kept unless asked

    {
        // Takes the matrices before the helper changes them and puts them back at the closing
        // brace, so the checks after the block see the guard's work.
        MatrixStateGuard guard(device);
        UseUnitSquareProjection(-1.0f, 1.0f, device, false);
        Matrix4x4f unit;
        unit.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
        // This entry alone tells the projections apart: the x scale is 2 for the unit square and 2
        // / 640 for the pixels.
        EXPECT_EQ(device.GetProjectionMatrix().Get(0, 0), unit.Get(0, 0));
        EXPECT_EQ(device.GetViewMatrix().Get(0, 3), 0.0f);
    }
    // The guard restored the view and the projection and published their clip planes.
    EXPECT_EQ(device.GetViewMatrix().Get(0, 3), 1.0f);
    EXPECT_EQ(device.GetProjectionMatrix().Get(0, 0), pixels.Get(0, 0));
    Vector4f planes[6];
    // The expected planes come from projection times view, in that order, with the values the
    // guard must have restored.
    PlanesFromMatrix(pixels * view, planes);
    for (int i = 0; i < 6; ++i)
    {
        const Vector4f& stored = device.GetBuiltinParamValues().GetVectorParam(kShaderVecCameraWorldClipPlanes0 + i);
        EXPECT_EQ(stored.x, planes[i].x) << i;
        EXPECT_EQ(stored.w, planes[i].w) << i;
    }

    {
        ViewProjectionStateGuard guard(device);
        UseWindowPixelProjection(device);
        int viewport[4];
        device.GetViewport(viewport);
        // The full window mirrors onto itself, 768 - 0 - 768 = 0, so the origin stays at 0.
        EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{0, 0, 1024, 768}));
        EXPECT_EQ(device.GetViewMatrix().Get(0, 3), 0.0f);
    }
    EXPECT_EQ(device.GetViewMatrix().Get(0, 3), 1.0f);
}
} // namespace
