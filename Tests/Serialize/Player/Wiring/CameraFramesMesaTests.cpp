// The started player's frames on Mesa's OpenGL ES 2.0: the device the shell's context asks for, the level's
// camera culling and drawing mesh renderers made at run time through the real player loop, the callbacks
// script behaviours receive around each camera in their order, a super-sized screenshot of the real
// cameras, and cameras whose viewport covers part of the screen, with and without an image effect.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStageRunner.h"
#include "Runtime/Camera/EffectChain.h"
#include "Runtime/Camera/ImageEffects.h"
#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/RenderSurfacesGLES20.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Serialize/Player/Screenshot.h"
#include "Runtime/Text/GUILayer.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/Serialize/Player/Wiring/StartedPlayerOnMesaTest.h"
#include "Tests/Support/PlayerDataFolderTest.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int kWindow = kMesaPlayerWindow;
constexpr int kTestLayer = 10;

std::vector<std::string> g_Calls;
// Run by the render logs' OnPreRender when set.
std::function<void()> g_PreRenderStep;

// Logs the render callbacks it receives, with its game object's name.
class RenderLog : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(RenderLog, ZorvaEngine::MonoBehaviour, "", "RenderLog")
  public:
    void OnPreCull() { Log("OnPreCull"); }
    void OnBecameVisible() { Log("OnBecameVisible"); }
    void OnWillRenderObject() { Log("OnWillRenderObject"); }
    void OnPreRender()
    {
        Log("OnPreRender");
        if (g_PreRenderStep)
            g_PreRenderStep();
    }
    void OnPostRender() { Log("OnPostRender"); }
    void OnRenderObject() { Log("OnRenderObject"); }
    static void DeclareScriptMembers(scripthost::ClassBuilder<RenderLog>& c)
    {
        c.Method<&RenderLog::OnPreCull>("OnPreCull")
            .Method<&RenderLog::OnBecameVisible>("OnBecameVisible")
            .Method<&RenderLog::OnWillRenderObject>("OnWillRenderObject")
            .Method<&RenderLog::OnPreRender>("OnPreRender")
            .Method<&RenderLog::OnPostRender>("OnPostRender")
            .Method<&RenderLog::OnRenderObject>("OnRenderObject");
    }

  private:
    void Log(const char* what)
    {
        const ::MonoBehaviour* native = static_cast<const ::MonoBehaviour*>(m_CachedPtr);
        g_Calls.push_back(std::string(native != nullptr ? native->GetGameObject().GetName() : "?") + ":" + what);
    }
};

void DeclareRenderLogModule(scripthost::ModuleBuilder& m)
{
    m.Class<RenderLog>();
}

// The material's colour over every covered pixel.
const char kColourShader[] =
    "Shader \"Test/Colour\" { Properties { _Color (\"c\", Color) = (1, 1, 1, 1) } SubShader { Tags { "
    "\"RenderType\" = \"Opaque\" } Pass { Cull Off Program \"vp\" { SubProgram \"gles \" { \"!!GLES#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\nvoid main() {\n  gl_Position = "
    "glstate_matrix_mvp * _glesVertex;\n}\n#endif\n#ifdef FRAGMENT\nuniform lowp vec4 _Color;\nvoid main() {\n  "
    "gl_FragColor = _Color;\n}\n#endif\n\" } } } } }";

void RegisterRenderLogModule()
{
    scripthost::RegisterModule("CameraFramesTestScripts.dll", &DeclareRenderLogModule);
}

class CameraFramesMesaTest : public StartedPlayerOnMesaTest
{
  protected:
    void SetUp() override
    {
        StartPlayerOnMesa("zorva-camera-frames", &RegisterRenderLogModule);
        g_Calls.clear();
    }
    void TearDown() override
    {
        g_PreRenderStep = nullptr;
        if (m_Started)
            WaitForScreenshotWriter();
        StartedPlayerOnMesaTest::TearDown();
    }

    // The level's camera, orthographic over [-16, 16] at the origin looking down +z, seeing the test layer
    // only and clearing to black, with a render log.
    Camera& SetUpMainCamera()
    {
        RenderManager& manager = GetRenderManager();
        EXPECT_EQ(manager.GetScreenCameras().size(), 1u);
        Camera& camera = *manager.GetScreenCameras()[0].Resolve();
        Transform& transform = *camera.GetGameObject().GetTransformPtr();
        transform.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        transform.SetRotation(Quaternionf::identity);
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(16.0f);
        camera.SetNearClipPlane(0.1f);
        camera.SetFarClipPlane(100.0f);
        camera.StoreClearMode(kClearSolidColor);
        camera.StoreBackdropColour(ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
        camera.StoreLayerMask(1u << kTestLayer);
        AddLog(camera.GetGameObject());
        return camera;
    }
    static void AddLog(GameObject& owner)
    {
        ASSERT_NE(AddComponent(owner, ::MonoBehaviour::kClassID,
                               reinterpret_cast<const ScriptingClass*>(&scripthost::ClassOf<RenderLog>())),
                  nullptr);
    }
    // A quad over [x0, x1] x [y0, y1], 10 units in front of the camera, in the colour.
    GameObject* MakeQuad(const char* name, float x0, float y0, float x1, float y1, const ColorRGBAf& colour)
    {
        if (m_ColourShader == nullptr)
        {
            m_ColourShader =
                static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
            m_ColourShader->SetScriptText(core::string(kColourShader));
        }
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->Reset();
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        const Vector3f vertices[4] = {Vector3f(x0, y0, 0), Vector3f(x1, y0, 0), Vector3f(x1, y1, 0),
                                      Vector3f(x0, y1, 0)};
        mesh->SetVertices(vertices, 4);
        mesh->SetSubMeshCount(1);
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetIndices(indices, 6, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
        mesh->RecalculateBounds();

        GameObject* owner = MakeGameObjectFromCode(name);
        owner->SetLayer(kTestLayer);
        owner->GetTransformPtr()->SetPosition(Vector3f(0.0f, 0.0f, 10.0f));
        auto* filter = static_cast<MeshFilter*>(AddComponent(*owner, MeshFilter::kClassID));
        filter->m_Mesh = PPtr<Mesh>(mesh);
        auto* renderer = static_cast<MeshRenderer*>(AddComponent(*owner, MeshRenderer::kClassID));
        Material* material = Material::CreateWithShader(m_ColourShader, 0);
        material->SetColor(Lumaquill::FastPropertyName::Make("_Color"), colour);
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(0, PPtr<Material>(material));
        AddLog(*owner);
        return owner;
    }
    RGBAImage ReadBack()
    {
        GetGL().glBindFramebuffer(GL_FRAMEBUFFER, m_Screen.framebuffer);
        RGBAImage image = ReadPixelsRGBA(0, 0, kWindow, kWindow);
        GetGfxDevice().InvalidateState();
        return image;
    }
    static int Count(const RGBAImage& image, int r, int g, int b)
    {
        int count = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const uint8_t* p = image.At(x, y);
                if (std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2)
                    ++count;
            }
        return count;
    }

    // The pixels of the image in the colour inside [x0, x1) x [y0, y1) (rows from the bottom) and outside it.
    static std::pair<int, int> CountInsideAndOutside(const RGBAImage& image, int x0, int y0, int x1, int y1, int r,
                                                     int g, int b)
    {
        std::pair<int, int> counts{0, 0};
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const uint8_t* p = image.At(x, y);
                if (std::abs(p[0] - r) > 2 || std::abs(p[1] - g) > 2 || std::abs(p[2] - b) > 2)
                    continue;
                const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                ++(inside ? counts.first : counts.second);
            }
        return counts;
    }

    Shader* m_ColourShader = nullptr;
};

// An image effect that copies its source into its destination, as a script's blit would.
void CopyEffect(Object*, RenderTexture* source, RenderTexture* destination)
{
    BlitCopy(source, destination);
}

TEST_F(CameraFramesMesaTest, MeshRenderersShowInTheirColoursAndScriptsSeeTheCallbacksInOrder)
{
    SetUpMainCamera();
    MakeQuad("Red", -12, -4, -4, 4, ColorRGBAf(1, 0, 0, 1));
    MakeQuad("Green", 4, -2, 10, 2, ColorRGBAf(0, 1, 0, 1));
    g_Calls.clear();
    ASSERT_TRUE(PlayerLoop());
    ASSERT_EQ(m_Shell.presents, 1);
    const RGBAImage& image = m_Shell.presented;
    EXPECT_EQ(Count(image, 255, 0, 0), 64);
    EXPECT_EQ(Count(image, 0, 255, 0), 24);
    EXPECT_EQ(Count(image, 0, 0, 255), kWindow * kWindow - 88);
    EXPECT_EQ(image.At(8, 16)[0], 255);
    if (HasFailure())
        WritePNG("player_camera_frame.png", image);

    std::vector<std::string> expected = {"Main Camera:OnPreCull"};
    // The renderers first become visible, then are told they will render, in the scene's order.
    std::vector<std::string> visible, willRender, renderObject;
    for (const std::string& call : g_Calls)
    {
        if (call.find(":OnBecameVisible") != std::string::npos)
            visible.push_back(call);
        if (call.find(":OnWillRenderObject") != std::string::npos)
            willRender.push_back(call);
    }
    EXPECT_EQ(visible.size(), 2u);
    EXPECT_EQ(willRender.size(), 2u);
    expected.insert(expected.end(), visible.begin(), visible.end());
    expected.insert(expected.end(), willRender.begin(), willRender.end());
    expected.push_back("Main Camera:OnPreRender");
    expected.push_back("Main Camera:OnPostRender");
    // OnRenderObject after the scene, to every behaviour that has it.
    for (size_t i = expected.size(); i < g_Calls.size(); ++i)
        EXPECT_NE(g_Calls[i].find(":OnRenderObject"), std::string::npos) << g_Calls[i];
    ASSERT_EQ(g_Calls.size(), expected.size() + 3);
    EXPECT_EQ(std::vector<std::string>(g_Calls.begin(), g_Calls.begin() + expected.size()), expected);

    // The next frame: still visible, so no OnBecameVisible.
    g_Calls.clear();
    ASSERT_TRUE(PlayerLoop());
    for (const std::string& call : g_Calls)
        EXPECT_EQ(call.find(":OnBecameVisible"), std::string::npos) << call;
}

TEST_F(CameraFramesMesaTest, AFactorTwoScreenshotRendersTheRealCameras)
{
    SetUpMainCamera();
    MakeQuad("Red", -12, -4, -4, 4, ColorRGBAf(1, 0, 0, 1));
    ASSERT_TRUE(PlayerLoop());
    RequestScreenshot(core::string("frames.png"), 2);
    g_Calls.clear();
    CaptureRequestedScreenshot();
    WaitForScreenshotWriter();
    int culls = 0;
    for (const std::string& call : g_Calls)
        culls += call == "Main Camera:OnPreCull" ? 1 : 0;
    EXPECT_EQ(culls, 4);

    const std::string path = m_Folders.GetDocumentsFolder() + "/frames.png";
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&png, path.c_str())) << path;
    EXPECT_EQ(png.width, 2u * kWindow);
    EXPECT_EQ(png.height, 2u * kWindow);
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr));
    int red = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
        red += rgb[i] > 250 && rgb[i + 1] < 5 && rgb[i + 2] < 5 ? 1 : 0;
    // 8 x 8 units at twice the resolution, give or take the sub-pixel edges.
    EXPECT_NEAR(red, 256, 40);
}
// Text in the real frames: the camera's GUI layer draws a GUI text of the built-in font after the scene, and a
// text mesh drawn by its mesh renderer with the font's material shows in the scene; their glyph pixels lie
// where the layout placed the glyphs.
TEST_F(CameraFramesMesaTest, TheGUILayerAndATextMeshDrawTheirGlyphsWhereTheLayoutPlacedThem)
{
    Camera& camera = SetUpMainCamera();
    ASSERT_NE(AddComponent(camera.GetGameObject(), GUILayer::kClassID), nullptr);
    GameObject* label = MakeGameObjectFromCode("Label");
    label->SetLayer(kTestLayer);
    label->GetTransformPtr()->SetPosition(Vector3f(0.0f, 1.0f, 0.0f)); // hanging from the top-left corner
    auto* gui = static_cast<GUIText*>(AddComponent(*label, GUIText::kClassID));
    ASSERT_NE(gui, nullptr);
    gui->m_Text = "HI";

    Font* font = GetBuiltinTextFont();
    ASSERT_NE(font, nullptr);
    GameObject* sign = MakeGameObjectFromCode("Sign");
    sign->SetLayer(kTestLayer);
    sign->GetTransformPtr()->SetPosition(Vector3f(-14.0f, -4.0f, 10.0f));
    auto* text = static_cast<TextMesh*>(AddComponent(*sign, TextMesh::kClassID));
    text->m_Text = "T";
    // One font pixel per screen pixel: the camera shows 32 units over 32 pixels.
    text->m_CharacterSize = 1.0f / font->GetPixelScale();
    text->ApplyToMesh();
    // The component rules gave the text mesh its mesh renderer.
    auto* renderer = static_cast<MeshRenderer*>(sign->FindComponentOfExactClass(MeshRenderer::kClassID));
    ASSERT_NE(renderer, nullptr);
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(0, PPtr<Material>(font->GetMaterialInstanceID()));
    EXPECT_EQ(renderer->GetSharedMesh().GetInstanceID(), text->GetMesh()->GetInstanceID());

    ASSERT_TRUE(PlayerLoop());
    ASSERT_TRUE(PlayerLoop());
    const RGBAImage& image = m_Shell.presented;

    // The boxes of the glyph quads on screen (y up): the GUI text's layout point (x, y) is pixel (x, 32 - y);
    // the text mesh's is pixel (16 - 14 + x, 16 - 4 - y).
    struct Box
    {
        float x0, y0, x1, y1;
    };
    const auto boxes = [](const Mesh& mesh, int glyphs, float ox, float oy, float sy)
    {
        core::vector<Vector3f> v;
        mesh.GetVertices(v);
        std::vector<Box> out;
        for (int c = 0; c < glyphs; ++c)
        {
            Box b{1e9f, 1e9f, -1e9f, -1e9f};
            for (int k = 0; k < 4; ++k)
            {
                const Vector3f& p = v[static_cast<size_t>(c * 4 + k)];
                b.x0 = std::min(b.x0, ox + p.x);
                b.x1 = std::max(b.x1, ox + p.x);
                b.y0 = std::min(b.y0, oy + sy * p.y);
                b.y1 = std::max(b.y1, oy + sy * p.y);
            }
            out.push_back(b);
        }
        return out;
    };
    CachedTextMesh* entry = GetCachedTextMesh(UTF16String("HI"), font, 0, 0, 0.0f, 4.0f, 1.0f, true, true,
                                              ColorRGBA32(255, 255, 255, 255), 0, 0);
    ASSERT_NE(entry, nullptr);
    std::vector<Box> glyphs = boxes(*entry->GetMesh(), 2, 0.0f, 32.0f, -1.0f);
    const std::vector<Box> signGlyph = boxes(*text->GetMesh(), 1, 2.0f, 12.0f, 1.0f);
    glyphs.insert(glyphs.end(), signGlyph.begin(), signGlyph.end());
    std::vector<int> inside(glyphs.size(), 0);
    int outside = 0;
    for (int y = 0; y < kWindow; ++y)
        for (int x = 0; x < kWindow; ++x)
        {
            // Glyph pixels are the font's white over the blue background.
            if (image.At(x, y)[0] < 100)
                continue;
            bool in = false;
            for (size_t g = 0; g < glyphs.size(); ++g)
            {
                const Box& b = glyphs[g];
                if (x + 0.5f >= b.x0 - 1.0f && x + 0.5f <= b.x1 + 1.0f && y + 0.5f >= b.y0 - 1.0f &&
                    y + 0.5f <= b.y1 + 1.0f)
                {
                    ++inside[g];
                    in = true;
                }
            }
            outside += in ? 0 : 1;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside[0], 5); // 'H'
    EXPECT_GT(inside[1], 3); // 'I'
    EXPECT_GT(inside[2], 3); // the text mesh's 'T'
    if (HasFailure())
        WritePNG("player_text_frame.png", image);
}
} // namespace

// A mesh built through the script classes, handed to a mesh filter and tinted through its renderer's own
// material, shows in the frame; a script texture reads the drawn frame back.
TEST_F(CameraFramesMesaTest, AScriptBuiltMeshTintedThroughItsOwnMaterialShowsAndReadsBack)
{
    namespace api = ZorvaEngine;
    SetUpMainCamera();
    auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    shader->SetScriptText(core::string(kColourShader));

    api::Mesh* mesh = api::Mesh::Create();
    auto* vertices = scripthost::NewArrayOf<api::Vector3>(&scripthost::ClassOf<api::Vector3>(), 4);
    (*vertices)[0] = api::Vector3(-4, 2, 0);
    (*vertices)[1] = api::Vector3(4, 2, 0);
    (*vertices)[2] = api::Vector3(4, 10, 0);
    (*vertices)[3] = api::Vector3(-4, 10, 0);
    auto* triangles = scripthost::NewArrayOf<int32_t>(GetMonoManagerPtr()->GetCoreClassTable().int32, 6);
    const int32_t indices[6] = {0, 1, 2, 0, 2, 3};
    for (int32_t i = 0; i < 6; ++i)
        (*triangles)[i] = indices[i];
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();

    api::GameObject* owner = api::GameObject::Create(scripthost::NewStringFromUtf8("Scripted"));
    auto* engineOwner = static_cast<GameObject*>(owner->m_CachedPtr);
    engineOwner->SetLayer(kTestLayer);
    engineOwner->GetTransformPtr()->SetPosition(Vector3f(0.0f, 0.0f, 10.0f));
    auto* filter = dynamic_cast<api::MeshFilter*>(owner->AddComponent(scripthost::NewStringFromUtf8("MeshFilter")));
    auto* renderer = dynamic_cast<api::Renderer*>(owner->AddComponent(scripthost::NewStringFromUtf8("MeshRenderer")));
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(renderer, nullptr);
    filter->set_mesh(mesh);
    auto* materials = scripthost::NewArrayOf<api::Material*>(&scripthost::ClassOf<api::Material>(), 1);
    (*materials)[0] = api::Material::Create(dynamic_cast<api::Shader*>(GetOrCreateScriptingObject(shader)));
    renderer->set_sharedMaterials(materials);
    renderer->get_material()->set_color(api::Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(renderer->get_sharedMaterial()->get_color().g, 1.0f);

    ASSERT_TRUE(PlayerLoop());
    const RGBAImage image = ReadBack();
    EXPECT_EQ(Count(image, 0, 255, 0), 64);
    EXPECT_EQ(Count(image, 0, 0, 255), kWindow * kWindow - 64);
    if (HasFailure())
        WritePNG("script_mesh_frame.png", image);

    // The OpenGL ES 2.0 device keeps the bottom-left origin (it never inverts its projection), so the read
    // image is not flipped: row y of the texture is row y of the frame.
    ASSERT_FALSE(GetGfxDevice().GetInvertProjectionMatrix());
    api::Texture2D* texture = api::Texture2D::Create(kWindow, kWindow);
    GetGL().glBindFramebuffer(GL_FRAMEBUFFER, m_Screen.framebuffer);
    texture->ReadPixels(api::Rect(0, 0, kWindow, kWindow), 0, 0, false);
    GetGfxDevice().InvalidateState();
    int matching = 0;
    for (int y = 0; y < kWindow; ++y)
        for (int x = 0; x < kWindow; ++x)
        {
            const api::Color read = texture->GetPixel(x, y);
            const uint8_t* drawn = image.At(x, y);
            matching += std::abs(static_cast<int>(read.g * 255.0f + 0.5f) - drawn[1]) <= 2 &&
                                std::abs(static_cast<int>(read.b * 255.0f + 0.5f) - drawn[2]) <= 2
                            ? 1
                            : 0;
        }
    EXPECT_EQ(matching, kWindow * kWindow);
}

// Camera rectangles count from the bottom left of the screen, as the device's viewports do: a camera over the
// top quarter draws there, clears nothing else (the rest keeps the frame's black) and keeps its view's
// proportions.
TEST_F(CameraFramesMesaTest, ACameraOverTheTopOfTheScreenDrawsAtTheTop)
{
    Camera& camera = SetUpMainCamera();
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.75f, 1.0f, 0.25f));
    MakeQuad("Red", -32, -8, 32, 8, ColorRGBAf(1, 0, 0, 1));
    ASSERT_TRUE(PlayerLoop());
    const RGBAImage image = ReadBack();
    const int top = kWindow * 3 / 4;
    const std::pair<int, int> blue = CountInsideAndOutside(image, 0, top, kWindow, kWindow, 0, 0, 255);
    // The view is 128 x 32 units over 32 x 8 pixels: the quad's 64 x 16 units are the middle 16 x 4 pixels.
    const std::pair<int, int> red = CountInsideAndOutside(image, 8, top + 2, 24, top + 6, 255, 0, 0);
    const std::pair<int, int> black = CountInsideAndOutside(image, 0, 0, kWindow, top, 0, 0, 0);
    EXPECT_EQ(black.first, kWindow * top) << "below the camera the screen is as the frame began";
    EXPECT_EQ(black.second, 0);
    EXPECT_EQ(red.first, 64);
    EXPECT_EQ(red.second, 0);
    EXPECT_EQ(red.first + blue.first, kWindow * (kWindow - top));
    EXPECT_EQ(blue.second, 0);
    if (HasFailure())
        WritePNG("player_camera_top_frame.png", image);
}

// A camera over the top right quarter with an image effect: the camera draws its whole view into the
// effect's source, and the effect's copy into the screen lands in the camera's viewport, leaving the rest of
// the screen as the frame began (black).
// Each case: (whether the device is prepared again within the render, as the forward loop does after it drew
// shadow maps).
TEST_F(CameraFramesMesaTest, AnImageEffectDrawnToTheScreenFillsItsCamerasViewportOnly)
{
    Camera& camera = SetUpMainCamera();
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.5f, 0.5f, 0.5f));
    EffectEntry effect;
    effect.target = &camera;
    effect.callback = &CopyEffect;
    camera.AttachPostEffect(effect);
    MakeQuad("Red", -8, -8, 8, 8, ColorRGBAf(1, 0, 0, 1));
    for (const bool preparedAgain : {false, true})
    {
        SCOPED_TRACE(preparedAgain ? "prepared again" : "prepared once");
        // Prepared again, the camera binds the texture the effect reads again, not the screen: the loops draw
        // the rest of the scene into what the device is bound to then.
        RenderTexture* bound = nullptr;
        RenderTexture* canvas = nullptr;
        if (preparedAgain)
            g_PreRenderStep = [&]
            {
                camera.PrepareDeviceForView(kRenderFlagBindTargets);
                bound = RenderTexture::GetActive();
                canvas = camera.GetStageRunner().GetEffectChain().GetFirstIntermediate();
            };
        ASSERT_TRUE(PlayerLoop());
        const RGBAImage image = ReadBack();
        g_PreRenderStep = nullptr;
        if (preparedAgain)
        {
            EXPECT_NE(canvas, nullptr);
            EXPECT_EQ(bound, canvas);
        }
        const int half = kWindow / 2;
        const std::pair<int, int> black = CountInsideAndOutside(image, half, half, kWindow, kWindow, 0, 0, 0);
        EXPECT_EQ(black.first, 0);
        EXPECT_EQ(black.second, kWindow * kWindow - half * half) << "the other quarters are as the frame began";
        // The quad covers the middle half of the view both ways: 8 x 8 pixels in the middle of the quarter.
        const int quadX = half + half / 4;
        const std::pair<int, int> red =
            CountInsideAndOutside(image, quadX, quadX, quadX + half / 2, quadX + half / 2, 255, 0, 0);
        EXPECT_EQ(red.first, half * half / 4);
        EXPECT_EQ(red.second, 0);
        const std::pair<int, int> blue = CountInsideAndOutside(image, half, half, kWindow, kWindow, 0, 0, 255);
        EXPECT_EQ(blue.first, half * half - half * half / 4);
        if (HasFailure())
            WritePNG("player_image_effect_viewport_frame.png", image);
    }
    camera.DetachPostEffect(&camera, &CopyEffect);
}
