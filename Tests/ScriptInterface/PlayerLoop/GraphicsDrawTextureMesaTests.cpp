// Graphics.DrawTexture called by a behaviour in the player loop on Mesa's OpenGL ES 2.0: the texture shows
// where the rectangle is, a destroyed material draws with the built-in one, and a destroyed texture is the
// drawing's error report. A failing image is written as a PNG. Skipped without EGL.

#include "Runtime/Camera/CameraViewHelpers.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramCache.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ScriptInterface/GraphicsAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/Text/DrawGUITexture.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/GfxDevice/GLES/Support/MesaScreenDevice.h"
#include "Tests/ScriptInterface/PlayerLoop/ScriptAPIPlayerTest.h"

#include <memory>
#include <string>

namespace
{
using namespace scriptapitest;
namespace api = ZorvaEngine;

// Draws an 8 by 8 white texture through the scripting call into a 64 by 48 framebuffer and checks
// the pixels read back against a function that gives the expected colour for a position. The
// fixture creates the GL device before the player-loop fixture starts and takes the two down in
// reverse order. Inside an update callback each test makes the texture, prepares the screen, draws
// and reads back.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

class GraphicsDrawTextureMesaTest : public ScriptAPIPlayerTest
{
  protected:
    void SetUp() override
    {
        std::string reason;
        // GTEST_SKIP returns from SetUp at once, so m_Device stays null and the base fixture is
        // not set up.
        if (UseMesaGL(2, &reason) == nullptr)
            GTEST_SKIP() << reason;
        CreateMesaScreenDevice(kWidth, kHeight, m_SavedCaps, m_Device, m_Screen);
        ScriptAPIPlayerTest::SetUp();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a skipped SetUp. A null device means there is no
        // base fixture and no screen to take down.
        if (m_Device == nullptr)
            return;
        ScriptAPIPlayerTest::TearDown();
        DestroyMesaScreenDevice(m_SavedCaps, m_Device, m_Screen);
    }

    // The screen cleared to black with a pixel projection, as the GUI's drawing pass has it.
    void PrepareScreen()
    {
        // GL clears and draws act on the bound framebuffer, so the test's own is bound before
        // anything is drawn.
        GetGL().glBindFramebuffer(GL_FRAMEBUFFER, m_Screen.framebuffer);
        const int viewport[4] = {0, 0, kWidth, kHeight};
        m_Device->SetViewport(viewport);
        m_Device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        m_Device->SetWorldMatrix(Matrix4x4f::identity);
        UsePixelProjection(Rectf(0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight)), *m_Device, true,
                           true);
    }

    // A white RGBA32 texture, point-filtered and uploaded, and its script object.
    static api::Texture* WhiteTexture()
    {
        auto* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        texture->Reset();
        texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, 0);
        uint8_t* pixels = texture->GetRawImageData();
        // 8 by 8 texels of four bytes make 256 bytes; 255 in each gives opaque white.
        for (int i = 0; i < 8 * 8 * 4; ++i)
            pixels[i] = 255;
        texture->SetFilterMode(0);
        texture->Apply(false, false);
        return dynamic_cast<api::Texture*>(GetOrCreateScriptingObject(texture));
    }

    // Pixels 8..39 by 10..29 lit, the rest black.
    static ::testing::AssertionResult ShowsTheRectangle(const char* name)
    {
        const RGBAImage image = ReadPixelsRGBA(0, 0, kWidth, kHeight);
        return ImageMatches(
            image,
            [](int x, int y, uint8_t out[4])
            {
                // The bounds are half-open and follow the rectangle in Draw: 8 + 32 = 40 and 10 +
                // 20 = 30, so column 39 is lit and column 40 is black. The rectangle is off centre
                // vertically, so an upside-down image would light rows 18 to 37 and fail. Change
                // both places together.
                const bool inside = x >= 8 && x < 40 && y >= 10 && y < 30;
                out[0] = out[1] = out[2] = inside ? 255 : 0;
                out[3] = 255;
            },
            3, name);
    }

    static void Draw(api::Texture* texture, api::Material* material)
    {
        // Grey 128 leaves the texture as it is under the GUI texture shader.
        api::Graphics::DrawTexture(api::Rect(8.0f, 10.0f, 32.0f, 20.0f), texture, api::Rect(0.0f, 0.0f, 1.0f, 1.0f), 0,
                                   0, 0, 0, api::Color32(128, 128, 128, 255), material);
    }

    GfxCapabilities m_SavedCaps;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    TestScreen m_Screen;
};

TEST_F(GraphicsDrawTextureMesaTest, ABehavioursTextureShowsAndADestroyedMaterialDrawsWithTheBuiltInOne)
{
    // Checked before the frame runs, because the second half of the test dereferences this
    // material to get its shader.
    ASSERT_NE(GetGUITextureMaterial(), nullptr) << "the built-in GUI texture shader is missing";
    InUpdate(
        [&]
        {
            api::Texture* texture = WhiteTexture();
            PrepareScreen();
            Draw(texture, nullptr);
            EXPECT_TRUE(ShowsTheRectangle("draw_texture_builtin"));

            auto* own = Material::CreateWithShader(GetGUITextureMaterial()->GetShader(), 0);
            auto* material = dynamic_cast<api::Material*>(GetOrCreateScriptingObject(own));
            ASSERT_NE(material, nullptr);
            // Destroys the engine material while the script object is still held, so the next draw
            // gets a non-null reference to a dead material, unlike the plain null passed above.
            DestroySingleObject(own);
            // Without this second clear the rectangle left by the first draw would satisfy the
            // check even if the second draw did nothing.
            PrepareScreen();
            Draw(texture, material);
            EXPECT_TRUE(ShowsTheRectangle("draw_texture_destroyed_material"));
        });
}

TEST_F(GraphicsDrawTextureMesaTest, ADestroyedTextureIsReportedAndDrawsNothing)
{
    InUpdate(
        [&]
        {
            api::Texture* texture = WhiteTexture();
            // The engine texture goes but the script object stays, so Draw is still called with a
            // non-null pointer.
            DestroySingleObject(static_cast<Object*>(texture->m_CachedPtr));
            PrepareScreen();
            Draw(texture, nullptr);
            const RGBAImage image = ReadPixelsRGBA(0, 0, kWidth, kHeight);
            EXPECT_TRUE(ImageMatches(
                image,
                [](int, int, uint8_t out[4])
                {
                    // This is the colour PrepareScreen cleared to, expected at every position, so
                    // a rectangle drawn in white would fail.
                    out[0] = out[1] = out[2] = 0;
                    out[3] = 255;
                },
                0, "draw_texture_destroyed_texture"));
        });
    EXPECT_TRUE(ConsoleHas("DrawGUITexture: texture is null"));
}
} // namespace
