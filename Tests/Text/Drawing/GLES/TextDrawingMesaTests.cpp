// Screen drawing on Mesa's OpenGL ES 2.0 with the built-in "Internal-GUITexture" and "GUI/Text Shader" shaders: a
// GUI texture's snapped rectangle and a nine-slice grid's corner cells, and a pixel-correct GUI text drawn by
// the GUI layer in frames of the player loop whose glyphs show coverage where the layout placed them and
// nowhere else. A failing image is written as a PNG.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraViewHelpers.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramCache.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/GfxDevice/TextureFormatServices.h"
#include "Runtime/Graphics/Shaders/ShaderLanguage.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormatServicesInstall.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Runtime/Text/DrawGUITexture.h"
#include "Runtime/Text/FontFreeType.h"
#include "Runtime/Text/GUILayer.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/SystemFonts.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/GfxDevice/GLES/Support/MesaScreenDevice.h"
#include "Tests/Graphics/ShaderAssetTestSupport.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

namespace
{
// Draws through the real GLES 2.0 device on Mesa and judges the pixels read back from the screen.
// The fixture brings up the device, shader language, classes, fonts and render manager in that
// order, and sets a projection of one unit per pixel, so drawing coordinates can be compared with
// image coordinates. Two tests draw a texture directly and match every pixel against a function.
// The third builds a font, a camera with a GUI layer and a text object, lets the player loop
// render them, and compares lit pixels with the boxes of the cached text mesh.
constexpr int kWidth = 128;
// Carries the layer to the render callback, which captures nothing. It must be set before the
// first PlayerLoop call, as the callback uses it without a null check.
GUILayer* g_FrameLayer = nullptr;
constexpr int kHeight = 96;

std::string ReadBuiltinShader(const char* file)
{
    // Appended in place: GCC 12 misreads the moves of a chain of string additions as a copy past the end.
    std::string path = ZORVA_SOURCE_ROOT;
    path += "/Runtime/Graphics/BuiltinShaders/";
    path += file;
    // The shader is read from the source tree at run time. A file that cannot be opened gives an
    // empty string here, with no error of its own.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Handed to m_Assets.Start as a callback. The glyph test creates its font, camera, layer and text
// by these class IDs through Object::Produce.
void AddMesaTextClasses()
{
    AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GameObject::kClassID, &GameObject::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Component::kClassID, &Component::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(TagManager::kClassID, &TagManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Camera::kClassID, &Camera::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Mesh::kClassID, &Mesh::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Font::kClassID, &Font::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GUIElement::kClassID, &GUIElement::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GUILayer::kClassID, &GUILayer::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GUIText::kClassID, &GUIText::RegisterClass, nullptr, nullptr, nullptr);
}

class TextDrawingMesa : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::string reason;
        // A skip returns from SetUp, but the test framework still runs TearDown; m_Device is null
        // then, which is what the early return there checks.
        if (UseMesaGL(2, &reason) == nullptr)
            GTEST_SKIP() << reason;
        FillTextureFormatServices(GetTextureFormatServices());
        CreateMesaScreenDevice(kWidth, kHeight, m_SavedCaps, m_Device, m_Screen);
        const int viewport[4] = {0, 0, kWidth, kHeight};
        m_Device->SetViewport(viewport);
        // Opaque black is the background that the expected images assume: every pixel outside a
        // drawn shape must read 0, 0, 0, 255.
        m_Device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        Lumaquill::ShaderLanguage::Initialize();
        m_Assets.Start(&AddMesaTextClasses);
        InitializeDynamicFonts();
        // Keeps the machine's installed fonts out of the lookup; the glyph test loads its font
        // file itself.
        SetSystemFontFolderOverride("/nonexistent-zorva-fonts");
        GUILayer::InitializeClass();
        MakeRenderManager();
        GetRenderManager().StoreWindowArea(Rectf(0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight)));
        m_Device->SetWorldMatrix(Matrix4x4f::identity);
        UsePixelProjection(Rectf(0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight)), *m_Device, true,
                           true);
        // Set last, so that TearDown shuts down the services only if all of them were started;
        // otherwise it destroys just the device.
        m_Ready = true;
    }
    void TearDown() override
    {
        if (m_Device == nullptr)
            return;
        if (m_Ready)
        {
            // Cached entries own text meshes, so they go while the object system still runs. The
            // device is destroyed after everything else.
            TextMeshCache::FreeAllEntries();
            DisposeRenderManager();
            GUILayer::CleanupClass();
            m_Assets.Stop();
            CleanupDynamicFonts();
            ClearSystemFontFolderOverride();
            Lumaquill::ShaderLanguage::Shutdown();
        }
        DestroyMesaScreenDevice(m_SavedCaps, m_Device, m_Screen);
    }

    // An RGBA32 texture of that size, each texel from the function, point-filtered and uploaded.
    template <class Fill> Texture2D* MakeTexture(int size, Fill fill)
    {
        Texture2D* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        texture->Reset();
        texture->InitTexture(size, size, kTexFormatRGBA32, 0, 1, 0);
        uint8_t* pixels = texture->GetRawImageData();
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                fill(x, y, pixels + (static_cast<size_t>(y) * size + x) * 4);
        // Point filtering keeps neighbouring texels from blending, so a colour border in the
        // texture stays a hard edge on the screen. Apply must follow the fill, since it uploads
        // the pixels written above.
        texture->SetFilterMode(0);
        texture->Apply(false, false);
        return texture;
    }
    static bool Lit(const RGBAImage& image, int x, int y)
    {
        const uint8_t* p = image.At(x, y);
        // Alpha is left out because the cleared background is already opaque and would count as
        // lit. The threshold of 40 drops the faintest antialiased edge pixels.
        return p[0] > 40 || p[1] > 40 || p[2] > 40;
    }

    GfxCapabilities m_SavedCaps;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    TestScreen m_Screen;
    ShaderAssetScene m_Assets;
    bool m_Ready = false;
};

TEST_F(TextDrawingMesa, AGUITextureCoversItsSnappedRectangle)
{
    Texture2D* white = MakeTexture(32, [](int, int, uint8_t* p) { p[0] = p[1] = p[2] = p[3] = 255; });
    Material* material =
        Material::CreateWithShader(m_Assets.MakeShader(ReadBuiltinShader("Internal-GUITexture.shader")), 0);
    // A colour of 0.5 grey leaves the texture unchanged.
    DrawGUITexture(Rectf(10.4f, 20.6f, 100.2f, 50.0f), white, ColorRGBA32(128, 128, 128, 255), material);
    const RGBAImage image = ReadPixelsRGBA(0, 0, kWidth, kHeight);
    // Edges at x 10 and 111, y 21 and 71: pixels 10 to 110 and 21 to 70 are inside.
    const ::testing::AssertionResult match = ImageMatches(
        image,
        [](int x, int y, uint8_t out[4])
        {
            const bool inside = x >= 10 && x <= 110 && y >= 21 && y <= 70;
            out[0] = out[1] = out[2] = inside ? 255 : 0;
            out[3] = 255;
        },
        3, "gui_texture_rectangle");
    EXPECT_TRUE(match);
}

TEST_F(TextDrawingMesa, NineSliceCornerCellsKeepTheirPixelSize)
{
    // Red 4 x 4 corners on a blue texture.
    Texture2D* framed = MakeTexture(32,
                                    [](int x, int y, uint8_t* p)
                                    {
                                        // Texels 0 to 3 and 28 to 31 on both axes are red,
                                        // matching the borders of 4 passed to the draw.
                                        const bool corner = (x < 4 || x >= 28) && (y < 4 || y >= 28);
                                        p[0] = corner ? 255 : 0;
                                        p[1] = 0;
                                        p[2] = corner ? 0 : 255;
                                        p[3] = 255;
                                    });
    Material* material =
        Material::CreateWithShader(m_Assets.MakeShader(ReadBuiltinShader("Internal-GUITexture.shader")), 0);
    DrawGUITexture(Rectf(10.0f, 10.0f, 60.0f, 40.0f), framed, 4, 4, 4, 4, ColorRGBA32(128, 128, 128, 255), material);
    const RGBAImage image = ReadPixelsRGBA(0, 0, kWidth, kHeight);
    const ::testing::AssertionResult match = ImageMatches(
        image,
        [](int x, int y, uint8_t out[4])
        {
            const bool inside = x >= 10 && x < 70 && y >= 10 && y < 50;
            // The rectangle spans x 10 to 70 and y 10 to 50, so borders of 4 split it at x 14 and
            // 66 and at y 14 and 46. Stretched as a single quad, the red corners would instead be
            // 60 x 4 / 32 = 7.5 pixels wide and 5 high.
            const bool corner = inside && (x < 14 || x >= 66) && (y < 14 || y >= 46);
            out[0] = corner ? 255 : 0;
            out[1] = 0;
            out[2] = inside && !corner ? 255 : 0;
            out[3] = 255;
        },
        3, "gui_texture_nine_slice");
    EXPECT_TRUE(match);
}

TEST_F(TextDrawingMesa, AGUITextShowsGlyphCoverageWhereTheLayoutPlacedTheGlyphs)
{
    Font* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemFont, kCreateObjectDefault));
    font->Reset();
    font->SetConvertCase(kDynamicFont);
    font->SetFontSize(24);
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    // The font bytes and the size are in place before AwakeAfterLoad is called on the font.
    font->GetFontData().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    font->AwakeAfterLoad(1);
    Texture2D* atlas =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    atlas->Reset();
    font->SetTexture(PPtr<Texture>(atlas->GetInstanceID()));
    ASSERT_TRUE(font->ResetCachedTexture());
    Material* material = Material::CreateWithShader(m_Assets.MakeShader(ReadBuiltinShader("Font.shader")), 0);
    // The font and its material must share one atlas: glyphs are put into the font's texture, and
    // the shader samples _MainTex.
    material->SetTexture(Lumaquill::FastPropertyName::Make("_MainTex"), atlas);
    font->SetMaterialInstanceID(material->GetInstanceID());

    GameObject* cameraObject = MakeGameObjectFromCode("camera");
    auto* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    camera->Reset();
    cameraObject->AddComponentInternal(camera);
    auto* layer = static_cast<GUILayer*>(Object::Produce(GUILayer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    layer->Reset();
    cameraObject->AddComponentInternal(layer);
    GameObject* textObject = MakeGameObjectFromCode("label");
    // The position is a fraction of the screen: 0.25 x 128 = 32 and 0.75 x 96 = 72, the pixel
    // origin used for the glyph boxes below.
    textObject->GetTransformPtr()->SetLocalPosition(Vector3f(0.25f, 0.75f, 0.0f));
    auto* text = static_cast<GUIText*>(Object::Produce(GUIText::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    text->Reset();
    text->m_Text = "HIT";
    text->m_Font = PPtr<Font>(font);
    textObject->AddComponentInternal(text);

    // Frames of the player loop: each frame's render draws the GUI layer over a cleared screen.
    const PlayerServices saved = GetPlayerServices();
    // Starts from default services, so the loop calls only the two callbacks set here. The copy
    // taken above is put back after the frames.
    GetPlayerServices() = PlayerServices();
    GetPlayerServices().releaseTextGeneratorEntries = &TextMeshCache::Cleanup;
    g_FrameLayer = layer;
    GetPlayerServices().renderOnscreenCameras = []
    {
        // Each frame clears first, so the image read back shows the last frame alone and not three
        // layers of blended text.
        GetGfxDevice().Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        g_FrameLayer->RenderGUILayer();
    };
    ResetPlayerLoopState();
    // More than one frame shows that the text still draws once its mesh is in the cache and the
    // loop has been round again.
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(PlayerLoop());
    // Restored before the pixel checks, so later tests do not inherit a callback that points at
    // this test's layer.
    GetPlayerServices() = saved;
    ResetPlayerLoopState();
    const RGBAImage image = ReadPixelsRGBA(0, 0, kWidth, kHeight);

    // Where the layout put each glyph: a layout point (x, y) lands on pixel (px + ox + x, py + oy - y), with
    // (px, py) = (32, 72) and the upper-left anchor's offset 0.
    CachedTextMesh* entry = GetCachedTextMesh(UTF16String("HIT"), font, 0, 0, 0.0f, 4.0f, 1.0f, true, true,
                                              ColorRGBA32(255, 255, 255, 255), 0, 0);
    core::vector<Vector3f> vertices;
    entry->GetMesh()->GetVertices(vertices);
    std::vector<Rectf> glyphs;
    for (int c = 0; c < 3; ++c)
    {
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (int k = 0; k < 4; ++k)
        {
            const Vector3f& v = vertices[static_cast<size_t>(c * 4 + k)];
            minX = std::min(minX, 32.0f + v.x);
            maxX = std::max(maxX, 32.0f + v.x);
            // Layout y runs against image y, so the vertex with the largest y gives the lowest
            // edge of the box. Taking the minimum and maximum makes the order of the corners
            // irrelevant.
            minY = std::min(minY, 72.0f - v.y);
            maxY = std::max(maxY, 72.0f - v.y);
        }
        glyphs.push_back(Rectf(minX, minY, maxX - minX, maxY - minY));
    }
    int outside = 0;
    std::vector<int> inside(3, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            if (!Lit(image, x, y))
                continue;
            bool in = false;
            for (int c = 0; c < 3; ++c)
            {
                const Rectf& g = glyphs[static_cast<size_t>(c)];
                // Tests the pixel's centre against the box grown by one pixel, which allows for
                // antialiased edges. With a right edge at 48, pixel 48 passes (48.5 is within 49)
                // and pixel 49 does not.
                if (x + 0.5f >= g.x - 1.0f && x + 0.5f <= g.x + g.width + 1.0f && y + 0.5f >= g.y - 1.0f &&
                    y + 0.5f <= g.y + g.height + 1.0f)
                {
                    // A pixel in the overlap of two grown boxes counts for both glyphs, but a
                    // pixel counts as outside only if no box holds it.
                    ++inside[static_cast<size_t>(c)];
                    in = true;
                }
            }
            outside += in ? 0 : 1;
        }
    // Repeats the conditions expected below, so that the image is written whenever one of them
    // fails. The minimum counts only need to tell a drawn glyph from a blank one.
    const bool good = outside == 0 && inside[0] > 20 && inside[1] > 10 && inside[2] > 10;
    if (!good)
        WritePNG("gui_text_glyphs.png", image);
    EXPECT_EQ(outside, 0) << "image written as gui_text_glyphs.png";
    EXPECT_GT(inside[0], 20); // 'H'
    EXPECT_GT(inside[1], 10); // 'I'
    EXPECT_GT(inside[2], 10); // 'T'
}
} // namespace
