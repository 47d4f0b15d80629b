// Cameras on Mesa's OpenGL ES 2.0: a scene of mesh renderers culled and drawn by the render manager's screen
// pass reads back with each mesh in its material's colour where it projects; the clear colour in gamma and
// linear colour space; the messages around the scene; script renders of a disabled camera and with a
// replacement shader. On the GL recorder: the loops' draw orders, and their batching and queue callbacks over
// the stage's draw items.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraStageRunner.h"
#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/PrepassRenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/VertexLitRenderLoop.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramCache.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/RenderSurfacesGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/Graphics/ColorSpaceSetting.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderLanguage.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Graphics/Shaders/TexEnv.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Mesh/Mesh.h"
#include "Tests/Camera/RendererTestSupport.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/Graphics/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The orthographic cameras show 32 units in height, so on this screen one unit is one pixel. The
// expected pixel counts and viewport numbers below depend on that.
constexpr int kSize = 32;

// The material's colour over every covered pixel.
const char kColourShader[] =
    "Shader \"Test/Colour\" { Properties { _Color (\"c\", Color) = (1, 1, 1, 1) } SubShader { Tags { "
    "\"RenderType\" = \"Opaque\" } Pass { Cull Off Program \"vp\" { SubProgram \"gles \" { \"!!GLES#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\nvoid main() {\n  gl_Position = "
    "glstate_matrix_mvp * _glesVertex;\n}\n#endif\n#ifdef FRAGMENT\nuniform lowp vec4 _Color;\nvoid main() {\n  "
    "gl_FragColor = _Color;\n}\n#endif\n\" } } } } }";
// Draws every "Opaque" object white.
const char kWhiteReplacement[] =
    "Shader \"Test/White\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { Cull Off Program \"vp\" { "
    "SubProgram \"gles \" { \"!!GLES#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
    "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n#endif\n#ifdef FRAGMENT\nvoid main() "
    "{\n  gl_FragColor = vec4(1.0);\n}\n#endif\n\" } } } } }";

// While this is null nothing is recorded. SetUp points it at the fixture's list, and TearDown
// clears it before objects are destroyed, so a late message cannot reach a list that is going
// away.
std::vector<std::string>* g_Messages = nullptr;
std::function<void()> g_Nested; // run once from OnPostRender
// Handler for the messages that SetUp registers on VisibilityRecorder. Each entry is the message's
// name and the receiver's name, such as "OnPreCull Eye", so a test can compare the whole order at
// once.
void LogMessage(Object* receiver, int messageID, MessageData&)
{
    if (g_Messages != nullptr)
        g_Messages->push_back(std::string(GetMessageName(messageID)) + " " + receiver->GetName());
    if (messageID == kPostRender.messageID && g_Nested)
    {
        // The function is moved out before it is called. If the nested render sent OnPostRender
        // again, g_Nested would already be empty and the call could not repeat itself.
        std::function<void()> nested;
        nested.swap(g_Nested);
        nested();
    }
}

// Handed to m_Assets.Start. Bases stand before the classes derived from them, such as Component
// before Behaviour and Behaviour before Camera. The helpers create components by class ID, so a
// component type that a test starts to use needs an entry.
void AddClasses()
{
    AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GameObject::kClassID, &GameObject::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Component::kClassID, &Component::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Camera::kClassID, &Camera::RegisterClass, &Camera::InitializeClass, nullptr, nullptr);
    AddClassRegistration(Renderer::kClassID, &Renderer::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(TagManager::kClassID, &TagManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Mesh::kClassID, &Mesh::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(MeshFilter::kClassID, &MeshFilter::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(MeshRenderer::kClassID, &MeshRenderer::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(VisibilityRecorder::kClassID, &VisibilityRecorder::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Light::kClassID, &Light::RegisterClass, nullptr, nullptr, nullptr);
}

// Builds a complete renderer around one device for each test: GL, device, screen, object system,
// messages, then scene and render manager. Tests make cameras and quads, call Frame() and check
// the pixels from ReadBack() or the recorded messages. A derived fixture can swap Mesa for the GL
// recorder through UsesRecorder().
class CameraRenderMesa : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The virtual call reaches the derived fixture's answer because SetUp runs after
        // construction has finished.
        if (UsesRecorder())
        {
            // The recorder has to be in place, with its limits and a successful link status,
            // before the device is created against it.
            m_Recorder = std::make_unique<ScopedGLRecorder>();
            GLRecorder& gl = **m_Recorder;
            gl.SetIntegers(GL_MAX_VERTEX_ATTRIBS, {16});
            gl.SetIntegers(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, {8});
            gl.SetIntegers(GL_MAX_TEXTURE_SIZE, {4096});
            gl.SetProgramParameter(GL_LINK_STATUS, GL_TRUE);
        }
        else
        {
            std::string reason;
            // The skip returns from this function only. m_Device is still null then, which is how
            // TearDown knows that there is nothing to undo.
            if (UseMesaGL(2, &reason) == nullptr)
                GTEST_SKIP() << reason;
        }
        // The capabilities are global, and both the device creation and some tests write to them.
        // The copy is taken first so that TearDown can put the old values back.
        m_SavedCaps = GetGraphicsCaps();
        {
            // The block limits the capture to the device creation, so later messages reach the
            // console again.
            ScopedConsoleCapture quiet;
            m_Device.reset(static_cast<GfxDeviceGLES20*>(CreateGLES20Device()));
        }
        // The global gets a plain pointer and m_Device stays the owner, so TearDown must clear the
        // global before it frees the device.
        SetGfxDevice(m_Device.get());
        GetGraphicsCaps().hasProgramBinaryCache = false;
        m_Screen.width = m_Screen.height = kSize;
        m_Screen.Create();
        RenderSurfacesGLES20& surfaces = m_Device->GetSurfaces();
        // The screen's colour and depth were made by TestScreen, and the device only wraps them as
        // external surfaces. Making them the back buffer sends the screen cameras into
        // m_Screen.framebuffer, the one ReadBack reads.
        m_ScreenColor = surfaces.CreateExternalColorSurface(nullptr, 0, m_Screen.color, kSize, kSize, true, 1, true);
        m_ScreenDepth = surfaces.CreateExternalDepthSurface(nullptr, 0, m_Screen.depth, kSize, kSize, false, 1, true);
        surfaces.SetExternalFramebuffer(m_ScreenColor, m_ScreenDepth, m_Screen.framebuffer);
        surfaces.SetBackBufferFromExternal(m_ScreenColor, m_ScreenDepth);
        // One device frame stays open for the whole test, and TearDown ends it. Frame() can
        // therefore run several times inside it.
        m_Device->BeginFrame();

        CleanupActiveObjectLists();
        Lumaquill::ShaderLanguage::Initialize();
        m_Assets.Start(&AddClasses);
        MessageHandlerTable& table = CreateMessageHandlerTable();
        // The messages are numbered before handlers are registered, since LogMessage tells them
        // apart by messageID.
        NumberMessages(table);
        Camera::InitializeClass();
        Renderer::InitializeClass();
        MeshFilter::InitializeClass();
        MeshRenderer::InitializeClass();
        // The handlers must be registered before the table is built below, because it is built
        // from the forwarders collected up to that point. Other messages do not show up in
        // m_Messages.
        for (const MessageIdentifier* message :
             {&kPreCull, &kPreRender, &kPostRender, &kBecameVisible, &kWillRenderObject})
            RegisterMessageHandler(VisibilityRecorder::kClassID, *message, &LogMessage);
        BuildMessageHandlerTableFromForwarders(table, GetRegisteredMessageForwarders());
        Renderer::PostInitializeClass();
        MakeRendererScene();
        MakeRenderManager();
        CreateTempRenderTexturePool();
        // As the player wires it: relative temporaries take the current camera's pixel rectangle.
        RenderTextureCameraQueries queries;
        queries.currentCameraPixelRect = [](int rect[4])
        {
            Camera* camera = GetRenderManager().GetActiveCamera();
            // With no camera rendering there is no rectangle to give, so the query reports failure
            // and leaves rect untouched.
            if (camera == nullptr)
                return false;
            const Rectf pixels = camera->GetPixelRect(false);
            rect[0] = static_cast<int>(pixels.x);
            rect[1] = static_cast<int>(pixels.y);
            rect[2] = static_cast<int>(pixels.width);
            rect[3] = static_cast<int>(pixels.height);
            return true;
        };
        SetRenderTextureCameraQueries(queries);
        // Normalized viewports are scaled by this area: a camera on the right half gets x = 0.5 *
        // 32 = 16 and a width of 16.
        GetRenderManager().StoreWindowArea(Rectf(0.0f, 0.0f, kSize, kSize));
        // 0 is gamma and 1 is linear. The setting is global, so it is set here and again in
        // TearDown, whatever a test left behind.
        SetActiveColorSpace(0);
        g_Messages = &m_Messages;
        m_Colour = m_Assets.MakeShader(kColourShader);
        m_Ready = true;
    }
    void TearDown() override
    {
        // True when Mesa was not available and SetUp skipped before it made anything.
        if (m_Device == nullptr)
            return;
        if (m_Ready)
        {
            g_Messages = nullptr;
            SetActiveColorSpace(0);
            // No pooled texture may still be the active target when the pool is destroyed two
            // lines further down.
            RenderTexture::SetActive(nullptr);
            SetRenderTextureCameraQueries(RenderTextureCameraQueries());
            DestroyTempRenderTexturePool();
            // Cameras and renderers are destroyed while the render manager and the renderer scene
            // they belong to still exist.
            DestroyLiveObjects();
            DisposeRenderManager();
            DisposeRendererScene();
            MeshRenderer::CleanupClass();
            Renderer::CleanupClass();
            ClearRegisteredMessageForwarders();
            DestroyMessageHandlerTable();
            m_Assets.Stop();
        }
        m_Device->EndFrame();
        // The wrappers are released through the device while it is alive, and only then the GL
        // objects they wrap.
        m_Device->GetSurfaces().DestroyExternalSurface(m_ScreenColor);
        m_Device->GetSurfaces().DestroyExternalSurface(m_ScreenDepth);
        m_Screen.Destroy();
        DestroyFixedFunctionCaches();
        SetGfxDevice(nullptr);
        m_Device.reset();
        SetGlslGpuProgramFactory(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        // Last, because the steps above still make GL calls that go to the recorder.
        m_Recorder.reset();
    }
    // Asked once, at the start of SetUp. False means real pixels from Mesa.
    virtual bool UsesRecorder() const { return false; }

    // An orthographic camera at the origin looking down +z, one pixel per unit over [-16, 16].
    Camera* MakeCamera(const char* name, const ColorRGBAf& background)
    {
        GameObject* owner = MakeGameObjectFromCode(name);
        // The recorder component on the camera's object is what turns OnPreCull, OnPreRender and
        // OnPostRender into entries in m_Messages.
        auto* recorder = static_cast<VisibilityRecorder*>(
            Object::Produce(VisibilityRecorder::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        recorder->Reset();
        owner->AddComponentInternal(recorder);
        auto* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        camera->Reset();
        camera->SetOrthographic(true);
        // This is half the height: 16 units up and 16 down fill the 32 pixels.
        camera->SetOrthographicSize(16.0f);
        camera->SetNearClipPlane(0.1f);
        camera->SetFarClipPlane(100.0f);
        camera->StoreClearMode(kClearSolidColor);
        camera->StoreBackdropColour(background);
        owner->AddComponentInternal(camera);
        // Activation comes last, so the camera goes live with its settings and its recorder
        // already in place.
        owner->Activate();
        return camera;
    }
    // A quad over [x0, x1] x [y0, y1] in the material's colour, 10 units in front of the camera.
    MeshRenderer* MakeQuad(const char* name, float x0, float y0, float x1, float y1, const ColorRGBAf& colour)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->Reset();
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        const Vector3f vertices[4] = {Vector3f(x0, y0, 0), Vector3f(x1, y0, 0), Vector3f(x1, y1, 0),
                                      Vector3f(x0, y1, 0)};
        mesh->SetVertices(vertices, 4);
        mesh->SetSubMeshCount(1);
        // Two triangles that share the diagonal from 0 to 2, so a quad is one draw of 6 indices.
        // The recorder tests look for that number.
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetIndices(indices, 6, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
        // Culling needs the bounds, so they are computed after the vertices and indices are set.
        mesh->RecalculateBounds();

        GameObject* owner = MakeGameObjectFromCode(name);
        auto* recorder = static_cast<VisibilityRecorder*>(
            Object::Produce(VisibilityRecorder::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        recorder->Reset();
        recorder->messageMask = 16; // asks for OnWillRenderObject
        owner->AddComponentInternal(recorder);
        owner->GetTransformPtr()->SetPosition(Vector3f(0.0f, 0.0f, 10.0f));
        auto* filter =
            static_cast<MeshFilter*>(Object::Produce(MeshFilter::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        filter->Reset();
        filter->m_Mesh = PPtr<Mesh>(mesh);
        owner->AddComponentInternal(filter);
        auto* renderer = static_cast<MeshRenderer*>(
            Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->Reset();
        renderer->SetMaterialCount(1);
        // Each quad gets a material of its own, so its colour does not spread to the others. It
        // replaces the shader's default white.
        Material* material = Material::CreateWithShader(m_Colour, 0);
        material->SetColor(Lumaquill::FastPropertyName::Make("_Color"), colour);
        renderer->SetMaterialAt(0, PPtr<Material>(material));
        owner->AddComponentInternal(renderer);
        // The object works out again which messages it takes, now that the recorder's mask and all
        // components are set.
        owner->UpdateSupportedMessages();
        owner->Activate();
        return renderer;
    }
    // One player frame in the order the parts need: renderers made by the test enter the scene
    // with the pending updates, the cameras cull and draw, and the last call closes the visibility
    // of the frame. Because of that call a quad still in view gets no second OnBecameVisible in
    // the next frame.
    void Frame()
    {
        RenderManager& manager = GetRenderManager();
        manager.BeforeDrawingStep();
        ProcessPendingSceneUpdates();
        manager.DrawScreenCameras();
        GetRendererScene().ReportNoLongerSeen();
    }
    // Bottom row first, as GL reads the screen.
    RGBAImage ReadBack()
    {
        const GLDispatchTable& gl = GetGL();
        // Binds the framebuffer behind the device's back, so the device has to drop its cached
        // state afterwards. Otherwise it could skip a bind that the next frame needs.
        gl.glBindFramebuffer(GL_FRAMEBUFFER, m_Screen.framebuffer);
        RGBAImage image = ReadPixelsRGBA(0, 0, kSize, kSize);
        m_Device->InvalidateState();
        return image;
    }
    // Counts the pixels within 2 steps of the colour in each channel and ignores alpha. The
    // tolerance takes up rounding: a grey of 0.5 is 127.5 and may read back as 127 or 128.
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

    GfxCapabilities m_SavedCaps;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    TestScreen m_Screen;
    RenderSurfaceHandle m_ScreenColor = nullptr;
    RenderSurfaceHandle m_ScreenDepth = nullptr;
    ShaderAssetScene m_Assets;
    Shader* m_Colour = nullptr;
    std::vector<std::string> m_Messages;
    // Set as the last step of SetUp. It tells TearDown and derived fixtures that the scene, the
    // render manager and the pool exist.
    bool m_Ready = false;
    std::unique_ptr<ScopedGLRecorder> m_Recorder;
};

// The same scene on the GL recorder: exact call sequences instead of pixels.
class CameraRenderRecorder : public CameraRenderMesa
{
  protected:
    // Everything else is inherited, so the same helpers build the scene, and the tests check GL
    // calls and stage statistics where the Mesa fixture checks colours.
    bool UsesRecorder() const override { return true; }

    // The index counts of the draws, in order (a quad of n triangle pairs draws 6 n indices).
    std::vector<int> DrawnIndexCounts() const
    {
        std::vector<int> counts;
        for (const std::string& call : (*m_Recorder)->GetCallsStartingWith({"glDrawElements("}))
            counts.push_back(std::atoi(call.c_str() + std::string("glDrawElements(4, ").size()));
        return counts;
    }
    // A strip of `pairs` quads side by side at depth z, drawn with the shader (its own material).
    MeshRenderer* MakeStrip(const char* name, int pairs, float z, Shader* shader)
    {
        // Starts from an ordinary quad and then replaces its geometry, depth and material, so the
        // components and the message recorder come from one place.
        MeshRenderer* renderer = MakeQuad(name, -2, -2, 2, 2, ColorRGBAf(1, 1, 1, 1));
        Mesh* mesh = static_cast<MeshFilter*>(renderer->GetGameObject().FindComponentOfExactClass(MeshFilter::kClassID))
                         ->m_Mesh.Resolve();
        std::vector<Vector3f> vertices;
        std::vector<uint16_t> indices;
        for (int q = 0; q < pairs; ++q)
        {
            const float x = -2.0f + static_cast<float>(q);
            // The base index must be taken before the four corners are added. The second quad has
            // b = 4 and the indices 4, 5, 6, 4, 6, 7.
            const uint16_t b = static_cast<uint16_t>(vertices.size());
            vertices.insert(vertices.end(),
                            {Vector3f(x, -2, 0), Vector3f(x + 1, -2, 0), Vector3f(x + 1, 2, 0), Vector3f(x, 2, 0)});
            indices.insert(indices.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), b,
                                           static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)});
        }
        mesh->SetVertices(vertices.data(), vertices.size());
        mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, kMeshTopologyTriangles,
                         kMeshIndices16Bit);
        // The bounds still describe the quad from MakeQuad until they are computed again.
        mesh->RecalculateBounds();
        renderer->GetGameObject().GetTransformPtr()->SetPosition(Vector3f(0.0f, 0.0f, z));
        Material* material = Material::CreateWithShader(shader, 0);
        renderer->SetMaterialAt(0, PPtr<Material>(material));
        return renderer;
    }

    // The stage's draw items of the renderers (one material each), every renderer seen with the LOD fade.
    void BuildItems(Camera& camera, const std::vector<MeshRenderer*>& renderers, const std::vector<float>& fades)
    {
        // A test may build items several times, so the nodes of the previous call have to go
        // first.
        m_Report.visibleNodes.clear();
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            // The returned box is dropped. The call is made for its effect on the renderer before
            // the transform info is copied into the node.
            renderers[i]->GetWorldAABB();
            SeenRenderer node;
            node.renderer = renderers[i];
            node.transformInfo = renderers[i]->GetTransformInfo();
            // Fades are matched to renderers by position, so the two lists need the same length.
            node.lodFade = fades[i];
            m_Report.visibleNodes.push_back(node);
        }
        // The pointer is overwritten without freeing the old runner. A caller that builds items
        // twice must destroy the first runner itself, and TearDown destroys the last one.
        m_Runner = CameraStageRunner::Create(camera);
        m_Runner->BuildDrawItems(m_Report);
        // A copy, so tests can change queues and batch keys before they pass the items to a stage.
        m_Items = m_Runner->GetOpaqueItems();
    }
    void TearDown() override
    {
        // The runner was created for a camera, so it goes before the base class destroys the
        // objects and the device.
        if (m_Runner != nullptr)
            CameraStageRunner::Destroy(m_Runner);
        CameraRenderMesa::TearDown();
    }

    VisibilityReport m_Report;
    CameraStageRunner* m_Runner = nullptr;
    dynamic_array<DrawItem> m_Items{kMemDynamicArray};
    // Stays empty: the tests that run a stage directly draw without lights.
    VisibleLightList m_Lights;
};

// Records, at each call, how many passes the stage had drawn so far.
class StageQueueHook : public QueueHookRenderable
{
  public:
    // Takes a function and not a number, because the count has to be read when the hook fires, in
    // the middle of a stage.
    explicit StageQueueHook(const std::function<size_t()>& drawn) : m_Drawn(drawn) {}
    void RenderAtQueue(int queue) override { calls.emplace_back(queue, m_Drawn()); }
    std::vector<std::pair<int, size_t>> calls;

  private:
    std::function<size_t()> m_Drawn;
};

// The same program as kColourShader. The Queue tag is what moves its objects from the opaque to
// the transparent stage.
const char kTransparentColourShader[] =
    "Shader \"Test/ColourTransparent\" { Properties { _Color (\"c\", Color) = (1, 1, 1, 1) } SubShader { Tags { "
    "\"Queue\" = \"Transparent\" } Pass { Cull Off Program \"vp\" { SubProgram \"gles \" { \"!!GLES#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\nvoid main() {\n  gl_Position = "
    "glstate_matrix_mvp * _glesVertex;\n}\n#endif\n#ifdef FRAGMENT\nuniform lowp vec4 _Color;\nvoid main() {\n  "
    "gl_FragColor = _Color;\n}\n#endif\n\" } } } } }";
} // namespace

TEST_F(CameraRenderMesa, EachMeshShowsInItsColourWhereItProjectsAndTheMessagesComeInOrder)
{
    MakeCamera("Eye", ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    // Left half-ish red (8 x 8), right green (6 x 4), one out of view.
    MakeQuad("Red", -12, -4, -4, 4, ColorRGBAf(1, 0, 0, 1));
    // 6 units wide and 4 high, which makes the 24 pixels expected below. The quad after it starts
    // at 40, well outside the view that ends at 16.
    MakeQuad("Green", 4, -2, 10, 2, ColorRGBAf(0, 1, 0, 1));
    MakeQuad("Gone", 40, 40, 44, 44, ColorRGBAf(0, 0, 1, 1));
    Frame();
    const RGBAImage image = ReadBack();
    EXPECT_EQ(Count(image, 255, 0, 0), 64);
    EXPECT_EQ(Count(image, 0, 255, 0), 24);
    EXPECT_EQ(Count(image, 0, 0, 255), 0);
    // What is left is background: 1024 pixels less 64 red and 24 green ones.
    EXPECT_EQ(Count(image, 0, 0, 0), kSize * kSize - 88);
    // World x maps to screen x, y up: red's centre (-8, 0) is pixel (8, 16).
    EXPECT_EQ(image.At(8, 16)[0], 255);
    // Pixel 22 is world x = 6, inside the green quad from 4 to 10.
    EXPECT_EQ(image.At(22, 16)[1], 255);
    // The image is written only on a failure, so it can be looked at.
    if (HasFailure())
        WritePNG("camera_mesh_scene.png", image);
    // The renderers in the scene's node order.
    EXPECT_EQ(m_Messages, (std::vector<std::string>{"OnPreCull Eye", "OnBecameVisible Green", "OnBecameVisible Red",
                                                    "OnWillRenderObject Green", "OnWillRenderObject Red",
                                                    "OnPreRender Eye", "OnPostRender Eye"}));
    m_Messages.clear();
    Frame();
    // Seen again: no new OnBecameVisible.
    EXPECT_EQ(m_Messages.size(), 5u);
}

TEST_F(CameraRenderMesa, TheBackgroundClearsThroughTheColourSpace)
{
    Camera* camera = MakeCamera("Eye", ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    Frame();
    // 0.5 is 127.5 in eight bits, which the tolerance of Count covers.
    EXPECT_EQ(Count(ReadBack(), 128, 128, 128), kSize * kSize);
    SetActiveColorSpace(1);
    Frame();
    // 0.5 in sRGB is about 0.214 linear.
    const RGBAImage linear = ReadBack();
    // 0.214 * 255 is about 55, so the background was converted before the clear.
    EXPECT_EQ(Count(linear, 55, 55, 55), kSize * kSize) << int(linear.At(0, 0)[0]);
    // Depth only keeps the colour drawn before.
    SetActiveColorSpace(0);
    camera->StoreClearMode(kClearDepthOnly);
    Frame();
    // The colour space is back to gamma, where a colour clear would give 128. Reading 55 proves
    // that the previous frame's colour was left alone.
    EXPECT_EQ(Count(ReadBack(), 55, 55, 55), kSize * kSize);
}

TEST_F(CameraRenderMesa, AScriptRendersADisabledCameraThatTheRenderManagerNeverDraws)
{
    Camera* camera = MakeCamera("Eye", ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    MakeQuad("Red", -12, -4, -4, 4, ColorRGBAf(1, 0, 0, 1));
    camera->SetEnabled(false);
    const GLDispatchTable& gl = GetGL();
    // The screen is cleared to black directly through GL. The camera's background is blue, so any
    // drawing by the render manager would show against it.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, m_Screen.framebuffer);
    gl.glClearColor(0, 0, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    m_Device->InvalidateState();
    // Draws nothing, but it also runs the pending scene updates, so the quad is in the scene when
    // the script renders.
    Frame();
    EXPECT_EQ(Count(ReadBack(), 0, 0, 0), kSize * kSize);

    // A script render binds the camera's targets as the render manager's pass does.
    camera->DrawNowForScript(kRenderFlagBindTargets, nullptr, core::string());
    const RGBAImage image = ReadBack();
    EXPECT_EQ(Count(image, 255, 0, 0), 64);
    EXPECT_EQ(Count(image, 0, 0, 255), kSize * kSize - 64);
}

TEST_F(CameraRenderMesa, AReplacementShaderDrawsTaggedObjectsWithoutThePreAndPostRenderMessages)
{
    Camera* camera = MakeCamera("Eye", ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    MakeQuad("Red", -12, -4, -4, 4, ColorRGBAf(1, 0, 0, 1));
    Shader* white = m_Assets.MakeShader(kWhiteReplacement);
    // Frame() is not used in this part, so the quad has to be brought into the scene by hand
    // before the camera culls.
    ProcessPendingSceneUpdates();
    m_Messages.clear();
    // The tag picks the subshader: the quad's own shader has RenderType "Opaque", and so does the
    // only subshader of the replacement, so the quad is drawn with that one.
    camera->DrawNowForScript(kRenderFlagBindTargets, white, core::string("RenderType"));
    const RGBAImage image = ReadBack();
    EXPECT_EQ(Count(image, 255, 255, 255), 64);
    EXPECT_EQ(Count(image, 255, 0, 0), 0);
    EXPECT_EQ(m_Messages, (std::vector<std::string>{"OnPreCull Eye", "OnBecameVisible Red", "OnWillRenderObject Red"}));
    // The rendering flag has to be cleared again after the render, or the plain render below would
    // be refused as a nested one.
    EXPECT_FALSE(camera->IsRendering());

    // Rendering the camera from inside its own render is refused with a warning and draws nothing twice.
    int nested = 0;
    g_Nested = [&]()
    {
        ++nested;
        camera->DrawNowForScript(kRenderFlagBindTargets, nullptr, core::string());
    };
    ScopedConsoleCapture console;
    // Without a replacement shader, since only such a render sends OnPostRender, the message from
    // which LogMessage starts the nested call.
    camera->DrawNowForScript(kRenderFlagBindTargets, nullptr, core::string());
    // The function refers to local variables of this test, so the global must not keep it.
    g_Nested = nullptr;
    EXPECT_EQ(nested, 1);
    EXPECT_NE(console.GetText().find("Attempting to render from a camera that is currently rendering."),
              std::string::npos);
}

TEST_F(CameraRenderMesa, ACameraAskingForADepthTextureGetsOneMadeWithTheHiddenDepthShader)
{
    std::ifstream in(std::string(ZORVA_SOURCE_ROOT) + "/Runtime/Graphics/BuiltinShaders/Camera-DepthTexture.shader");
    std::stringstream text;
    text << in.rdbuf();
    Shader* depthShader = m_Assets.MakeShader(text.str());
    // Checked first because the camera looks the shader up under this name. A file that could not
    // be read also ends the test here.
    ASSERT_STREQ(depthShader->GetName(), "Hidden/Camera-DepthTexture");
    if (!GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth])
        GTEST_SKIP() << "no depth render textures on this GL";

    Camera* camera = MakeCamera("Eye", ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    MakeQuad("Red", -12, -4, -4, 4, ColorRGBAf(1, 0, 0, 1));
    camera->SetDepthTextureMode(kDepthTextureModeDepth);
    Frame();
    // The global entry is still there after the frame, although the texture itself has gone back
    // to the pool. That is how the test gets hold of it.
    const Lumaquill::PropertySheet::TextureMap& textures = Lumaquill::GetGlobalPropertySheet()->GetTextures();
    const auto found = textures.find(Lumaquill::FastPropertyName::Make("_CameraDepthTexture").index);
    // Fatal, because the iterator is dereferenced on the next line.
    ASSERT_NE(found, textures.end());
    auto* depth = dynamic_cast<RenderTexture*>(found->second.texEnv->GetTextureObject());
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->GetColorFormat(), kRTFormatDepth);
    EXPECT_EQ(depth->GetWidth(), kSize);
    EXPECT_EQ(depth->GetHeight(), kSize);
    // Back in the pool after the camera's render; the screen still shows the scene.
    EXPECT_EQ(GetTempRenderTexturePoolPtr()->GetTakenCount(), 0);
    const RGBAImage image = ReadBack();
    EXPECT_EQ(Count(image, 255, 0, 0), 64);
    EXPECT_EQ(Count(image, 0, 0, 255), kSize * kSize - 64);
}

TEST_F(CameraRenderRecorder, EachCameraBindsItsTargetSetsItsViewportClearsAndDraws)
{
    // A camera drawing into a 16 x 16 render texture first (it renders before every screen camera), then
    // the screen camera over the right half of the window.
    Camera* offscreen = MakeCamera("Offscreen", ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    auto* texture =
        static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    texture->Reset();
    texture->SetWidth(16);
    texture->SetHeight(16);
    texture->AwakeAfterLoad(4);
    offscreen->SetTargetTexture(RenderTextureRef{texture->GetInstanceID()});
    Camera* screen = MakeCamera("Screen", ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    // The right half of the 32 pixel window, so the viewport and scissor checked below are (16, 0,
    // 16, 32).
    screen->SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    MakeQuad("Red", -12, -4, -4, 4, ColorRGBAf(1, 0, 0, 1));
    // The steps of Frame() are written out because the texture cameras and the screen cameras are
    // recorded separately. The calls are cleared after the updates, so only drawing is in the
    // lists.
    GetRenderManager().BeforeDrawingStep();
    ProcessPendingSceneUpdates();
    GLRecorder& gl = **m_Recorder;
    gl.ClearCalls();
    GetRenderManager().DrawTextureCameras();
    const std::vector<std::string> offscreenCalls =
        gl.GetCallsStartingWith({"glBindFramebuffer(", "glViewport(", "glScissor(", "glClear(", "glDrawElements("});
    gl.ClearCalls();
    GetRenderManager().DrawScreenCameras();
    const std::vector<std::string> screenCalls =
        gl.GetCallsStartingWith({"glBindFramebuffer(", "glViewport(", "glScissor(", "glClear(", "glDrawElements("});

    // Each camera: its target bound, then the viewport, the scissored clear of the camera's rectangle, and
    // one draw of the quad.
    auto indexOf = [](const std::vector<std::string>& calls, const std::string& prefix, size_t from = 0)
    {
        for (size_t i = from; i < calls.size(); ++i)
            if (calls[i].rfind(prefix, 0) == 0)
                return static_cast<int>(i);
        return -1;
    };
    const int offscreenBind = indexOf(offscreenCalls, "glBindFramebuffer(");
    // Fatal, because the position is used as an index on the next line.
    ASSERT_GE(offscreenBind, 0);
    EXPECT_NE(offscreenCalls[offscreenBind], "glBindFramebuffer(GL_FRAMEBUFFER, 0)");
    const int offscreenViewport = indexOf(offscreenCalls, "glViewport(0, 0, 16, 16)");
    const int offscreenScissor = indexOf(offscreenCalls, "glScissor(0, 0, 16, 16)");
    const int offscreenClear = indexOf(offscreenCalls, "glClear(");
    // 6 indices are one quad.
    const int offscreenDraw = indexOf(offscreenCalls, "glDrawElements(4, 6, GL_UNSIGNED_SHORT");
    EXPECT_GE(offscreenViewport, 0);
    EXPECT_LT(offscreenViewport, offscreenDraw);
    EXPECT_LT(offscreenScissor, offscreenClear);
    EXPECT_LT(offscreenClear, offscreenDraw);
    EXPECT_GE(offscreenScissor, 0);

    const int screenViewport = indexOf(screenCalls, "glViewport(16, 0, 16, 32)");
    const int screenScissor = indexOf(screenCalls, "glScissor(16, 0, 16, 32)");
    // Looks for the first clear after the scissor. The max turns a missing scissor's -1 into 0, as
    // it would otherwise become a huge size_t.
    const int screenClear = indexOf(screenCalls, "glClear(", static_cast<size_t>(std::max(screenScissor, 0)));
    const int screenDraw = indexOf(screenCalls, "glDrawElements(4, 6, GL_UNSIGNED_SHORT");
    EXPECT_GE(screenViewport, 0);
    EXPECT_GE(screenScissor, 0);
    EXPECT_LT(screenScissor, screenClear);
    // Half as wide, the camera still sees the quad's right end.
    EXPECT_LT(screenClear, screenDraw);
    EXPECT_EQ(std::count_if(screenCalls.begin(), screenCalls.end(),
                            [](const std::string& c) { return c.rfind("glDrawElements(", 0) == 0; }),
              1);
    if (HasFailure())
    {
        ADD_FAILURE() << "offscreen: " << ::testing::PrintToString(offscreenCalls);
        ADD_FAILURE() << "screen: " << ::testing::PrintToString(screenCalls);
    }
}

TEST_F(CameraRenderRecorder, BothLoopsDrawOpaqueNearestFirstAndTransparentFarthestFirst)
{
    Camera* camera = MakeCamera("Eye", ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    Shader* transparent = m_Assets.MakeShader(kTransparentColourShader);
    // Told apart by their index counts: opaque 6 (near), 12 (far), 18 (middle); transparent 24 (near), 30 (far).
    // The opaque ones share their material (distance orders them only then) and are drawn one by one.
    SetDynamicBatchingQuery([]() { return false; });
    // One material for all opaque strips, set in the loop below over the one MakeStrip gave them.
    // With separate materials the material could decide the order before the distance does.
    Material* shared = Material::CreateWithShader(m_Colour, 0);
    for (MeshRenderer* opaque :
         {MakeStrip("Opaque near", 1, 5.0f, m_Colour), MakeStrip("Opaque far", 2, 30.0f, m_Colour),
          MakeStrip("Opaque middle", 3, 15.0f, m_Colour)})
        opaque->SetMaterialAt(0, PPtr<Material>(shared));
    MakeStrip("Transparent near", 4, 6.0f, transparent);
    MakeStrip("Transparent far", 5, 25.0f, transparent);
    // Both paths draw the same scene and must give the same order.
    for (int path : {kRenderPathForward, kRenderPathVertexLit})
    {
        camera->SetRenderingPath(path);
        GetRenderManager().BeforeDrawingStep();
        ProcessPendingSceneUpdates();
        (*m_Recorder)->ClearCalls();
        GetRenderManager().DrawScreenCameras();
        // Opaque depths 5, 15 and 30 give 6, 18 and 12 indices, then transparent depths 25 and 6
        // give 30 and 24. The near transparent strip lies in front of two opaque ones and is still
        // drawn last.
        EXPECT_EQ(DrawnIndexCounts(), (std::vector<int>{6, 18, 12, 30, 24})) << "path " << path;
    }
    // The query is global, so the override is taken back for the tests that follow.
    SetDynamicBatchingQuery(nullptr);
}

TEST_F(CameraRenderRecorder, StaticallyBatchedObjectsNeverFlushOnAnEqualState)
{
    Camera* camera = MakeCamera("Eye", ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    Material* shared = Material::CreateWithShader(m_Colour, 0);
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < 3; ++i)
    {
        renderers.push_back(MakeStrip("Piece", 1, 10.0f + static_cast<float>(i), m_Colour));
        renderers.back()->SetMaterialAt(0, PPtr<Material>(shared));
    }
    // The depths 10, 11 and 12 and the shared material give three items that differ only in
    // distance.
    BuildItems(*camera, renderers, {0.0f, 0.0f, 0.0f});
    ASSERT_EQ(m_Items.size(), 3u);
    // With batching disabled for the call, equal states still flush between loose objects...
    ForwardStageStats loose;
    // The fourth argument is the one that disables batching for this call. The other tests that
    // run a forward stage pass false.
    RunForwardStage(*m_Runner, m_Items, true, true, nullptr, m_Lights, false, false, &loose);
    EXPECT_EQ(loose.stateChanges, 1);
    EXPECT_EQ(loose.executed.size(), 3u);
    // ... but never between the pieces of a static batch.
    for (DrawItem& item : m_Items)
        item.staticBatchKey = 77;
    ForwardStageStats batched;
    RunForwardStage(*m_Runner, m_Items, true, true, nullptr, m_Lights, false, false, &batched);
    EXPECT_EQ(batched.stateChanges, 1);
    // Three items have two gaps between them. The loose run flushes at both and the batched run at
    // neither. Comparing the two runs cancels the flushes they have in common.
    EXPECT_EQ(loose.flushes - batched.flushes, 2);
}

TEST_F(CameraRenderRecorder, LODFadesCloserThanASixteenthKeepOneBatchInBothLoops)
{
    Camera* camera = MakeCamera("Eye", ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    Material* shared = Material::CreateWithShader(m_Colour, 0);
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < 3; ++i)
    {
        renderers.push_back(MakeStrip("Piece", 1, 10.0f + static_cast<float>(i), m_Colour));
        renderers.back()->SetMaterialAt(0, PPtr<Material>(shared));
    }
    struct Case
    {
        std::vector<float> fades;
        // The number of states both loops must set up for the three strips.
        int states;
    };
    // In drawing order (nearest first): a change below 0.0625 from the state's fade keeps it, one above breaks it.
    const Case cases[] = {{{0.5f, 0.53f, 0.56f}, 1}, {{0.5f, 0.6f, 0.6f}, 2}, {{0.2f, 0.5f, 0.8f}, 3}};
    // In the first case 0.53 and 0.56 are 0.03 and 0.06 from the state's 0.5, both under 0.0625,
    // so one state serves all. In the second, 0.6 is 0.1 away and starts a new state, which the
    // equal third fade keeps. In the third each step is 0.3, which makes three states.
    for (const Case& c : cases)
    {
        BuildItems(*camera, renderers, c.fades);
        ForwardStageStats forward;
        RunForwardStage(*m_Runner, m_Items, true, false, nullptr, m_Lights, false, false, &forward);
        EXPECT_EQ(forward.stateChanges, c.states) << c.fades[1];
        VertexLitStageStats vertexLit;
        // Runs over the same items as the forward stage, so a difference can only come from the
        // loop.
        RunVertexLitStage(*m_Runner, m_Items, true, m_Lights, false, false, &vertexLit);
        EXPECT_EQ(vertexLit.stateChanges, c.states) << c.fades[1];
        // The next BuildItems overwrites the pointer, so the runner is destroyed here. It is set
        // to null so that TearDown does not destroy the last one a second time.
        CameraStageRunner::Destroy(m_Runner);
        m_Runner = nullptr;
    }
}

TEST_F(CameraRenderRecorder, AQueueCallbackRunsBeforeTheFirstObjectAboveItsQueue)
{
    Camera* camera = MakeCamera("Eye", ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    std::vector<MeshRenderer*> renderers = {MakeStrip("Background", 1, 10.0f, m_Colour),
                                            MakeStrip("Geometry", 2, 10.0f, m_Colour)};
    BuildItems(*camera, renderers, {0.0f, 0.0f});
    ASSERT_EQ(m_Items.size(), 2u);
    // Both strips are at the same depth, so the queues set here on the copied items are what tells
    // them apart.
    m_Items[0].queue = 1000;
    m_Items[1].queue = 2000;
    ForwardStageStats forward;
    VertexLitStageStats vertexLit;
    // The two loops count into different statistics. This flag tells the hooks which one belongs
    // to the loop that is running, and it is switched between the two calls.
    bool inForward = true;
    StageQueueHook at1000([&]() { return inForward ? forward.executed.size() : vertexLit.executed.size(); });
    StageQueueHook at1500([&]() { return inForward ? forward.executed.size() : vertexLit.executed.size(); });
    StageQueueHook at2400([&]() { return inForward ? forward.executed.size() : vertexLit.executed.size(); });
    GetRenderManager().AddQueueHook(1000, &at1000);
    GetRenderManager().AddQueueHook(1500, &at1500);
    GetRenderManager().AddQueueHook(2400, &at2400);
    RunForwardStage(*m_Runner, m_Items, true, false, nullptr, m_Lights, false, false, &forward);
    inForward = false;
    RunVertexLitStage(*m_Runner, m_Items, true, m_Lights, false, false, &vertexLit);
    // The hooks live on this function's stack and the manager was given their addresses, so they
    // must be removed before the function returns.
    GetRenderManager().DropQueueHook(&at1000);
    GetRenderManager().DropQueueHook(&at1500);
    GetRenderManager().DropQueueHook(&at2400);
    // Queue 1000 before the background object, 1500 between the two, 2400 after the stage's last object.
    using Calls = std::vector<std::pair<int, size_t>>;
    // Each hook has two equal entries, one from the forward and one from the vertex-lit loop. A
    // hook runs before the first object whose queue is at least its own, so 1000 fires with
    // nothing drawn.
    EXPECT_EQ(at1000.calls, (Calls{{1000, 0}, {1000, 0}}));
    EXPECT_EQ(at1500.calls, (Calls{{1500, 1}, {1500, 1}}));
    // No object reaches queue 2400, yet the hook must still run once per loop, with both objects
    // drawn.
    EXPECT_EQ(at2400.calls, (Calls{{2400, 2}, {2400, 2}}));
}

// A shadowed spot light over two quads: its map is drawn into a framebuffer of its own (cleared, the casters
// drawn) before the camera's framebuffer is bound again for the opaque passes. Without shadows every draw goes to
// the camera's framebuffer.
namespace
{
// The built-in lit shader, and what the recorder's context lacks of a device that can draw shadows.
Shader* OfferShadows(ShaderAssetScene& assets)
{
    std::ifstream in(std::string(ZORVA_SOURCE_ROOT) + "/Runtime/Graphics/BuiltinShaders/Normal-Diffuse.shader");
    std::stringstream text;
    text << in.rdbuf();
    // Written to the global capabilities, which the fixture's TearDown restores from the copy it
    // made in SetUp.
    GfxCapabilities& caps = GetGraphicsCaps();
    caps.hasRenderToTexture = caps.hasDepthTexture = caps.hasRenderToCubemap = true;
    caps.npotRenderTextureSupport = 2;
    caps.supportsRenderTextureFormat[kRTFormatDepth] = true;
    caps.supportsRenderTextureFormat[3] = false;
    caps.videoMemoryMB = 256.0f;
    caps.maxRenderTextureSize = 2048;
    return assets.MakeShader(text.str());
}

// An important light of the type, at full intensity, on a game object of its own.
Light* MakeImportantLight(const char* name, LightKind type)
{
    // Uses no VisibilityRecorder, so lights leave no entries in the message list.
    GameObject* owner = MakeGameObjectFromCode(name);
    auto* light = static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    light->Reset();
    owner->AddComponentInternal(light);
    owner->Activate();
    light->SetType(type);
    light->SetIntensity(1.0f);
    // An important light gets a pass of its own for each object it reaches. The draw counts in the
    // shadow test include it.
    light->SetRenderMode(LightPriority::Important);
    return light;
}
} // namespace

TEST_F(CameraRenderRecorder, AShadowMapIsDrawnBeforeTheOpaquePassesAndALightWithoutOneDrawsUnshadowed)
{
    Shader* diffuse = OfferShadows(m_Assets);
    ASSERT_STREQ(diffuse->GetName(), "Diffuse");
    // The base fixture makes no light manager, so a test with lights makes one before its first
    // light and disposes of it at the end.
    MakeLightManager();

    Camera* camera = MakeCamera("Eye", ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    camera->SetOrthographic(false);
    MeshRenderer* caster = MakeQuad("Caster", -2, -2, 2, 2, ColorRGBAf(1, 1, 1, 1));
    MeshRenderer* receiver = MakeQuad("Receiver", -12, -12, 12, 12, ColorRGBAf(1, 1, 1, 1));
    // Moved from 10 to 8, so the small quad lies between the lamp and the large one.
    caster->GetGameObject().GetTransformPtr()->SetPosition(Vector3f(0.0f, 0.0f, 8.0f));
    for (MeshRenderer* renderer : {caster, receiver})
        renderer->SetMaterialAt(0, PPtr<Material>(Material::CreateWithShader(diffuse, 0)));
    Light* light = MakeImportantLight("Lamp", LightKind::Spot);
    light->SetRange(40.0f);
    light->SetSpotAngle(90.0f);
    // 1 turns the light's shadows on. The second half of the test sets it to 0.
    light->GetShadows().m_Type = 1;

    GLRecorder& gl = **m_Recorder;
    // The same steps as Frame(), but with the recorder cleared after the scene updates, so the
    // returned calls begin with the camera's drawing.
    auto frameCalls = [&]()
    {
        GetRenderManager().BeforeDrawingStep();
        ProcessPendingSceneUpdates();
        gl.ClearCalls();
        GetRenderManager().DrawScreenCameras();
        GetRendererScene().ReportNoLongerSeen();
        return gl.GetCallsStartingWith({"glBindFramebuffer(", "glClear(", "glDrawElements("});
    };
    // Counts the draws in the half-open range from `from` to `to`, so neighbouring ranges can
    // share a border without counting a call twice.
    auto draws = [](const std::vector<std::string>& calls, size_t from, size_t to)
    {
        int count = 0;
        for (size_t i = from; i < to && i < calls.size(); ++i)
            count += calls[i].rfind("glDrawElements(", 0) == 0 ? 1 : 0;
        return count;
    };
    const std::vector<std::string> shadowed = frameCalls();
    // The camera's framebuffer is the last one bound; the shadow map's is bound, cleared and cast into before it.
    std::string screenBind;
    for (const std::string& call : shadowed)
        if (call.rfind("glBindFramebuffer(", 0) == 0)
            screenBind = call;
    const size_t mapBind = 0;
    size_t backToScreen = 0;
    // Finds the first bind of the camera's framebuffer. What comes before it belongs to the shadow
    // map, what comes after it to the opaque passes.
    while (backToScreen < shadowed.size() && shadowed[backToScreen] != screenBind)
        ++backToScreen;
    // Comes before the checks that read the first call, which does not exist in an empty list.
    ASSERT_FALSE(shadowed.empty());
    ASSERT_EQ(shadowed[mapBind].rfind("glBindFramebuffer(", 0), 0u) << ::testing::PrintToString(shadowed);
    // If the first bind were already the camera's framebuffer, the map would have been drawn late
    // or not at all.
    ASSERT_NE(shadowed[mapBind], screenBind) << ::testing::PrintToString(shadowed);
    ASSERT_LT(backToScreen, shadowed.size()) << ::testing::PrintToString(shadowed);
    size_t mapClear = mapBind;
    while (mapClear < backToScreen && shadowed[mapClear].rfind("glClear(", 0) != 0)
        ++mapClear;
    // A caster drawn before the clear would be wiped out of the map.
    EXPECT_EQ(draws(shadowed, mapBind, mapClear), 0) << ::testing::PrintToString(shadowed);
    EXPECT_LT(mapClear, backToScreen) << "the map is cleared";
    EXPECT_EQ(draws(shadowed, mapClear, backToScreen), 2) << "both quads cast: " << ::testing::PrintToString(shadowed);
    // The opaque passes (base and spot light pass of each quad) all come after.
    EXPECT_EQ(draws(shadowed, backToScreen, shadowed.size()), 4) << ::testing::PrintToString(shadowed);

    light->GetShadows().m_Type = 0;
    // The same scene again with only the shadow type changed, so the missing framebuffer is due to
    // that setting.
    const std::vector<std::string> plain = frameCalls();
    for (const std::string& call : plain)
        if (call.rfind("glBindFramebuffer(", 0) == 0)
        {
            EXPECT_EQ(call, screenBind) << "no shadow map for a light without shadows";
        }
    // Again two passes for each of the two quads: the light still has its own pass, only without a
    // map.
    EXPECT_EQ(draws(plain, 0, plain.size()), 4);
    EXPECT_EQ(GetTempRenderTexturePoolPtr()->GetTakenCount(), 0) << "the map went back to the pool";
    DisposeLightManager();
}

// Shadows are on, yet no light casts them: a renderer that receives shadows and one that does not are drawn
// alike, so with one material they go through the dynamic batcher as one draw.
TEST_F(CameraRenderRecorder, ReceiversAndNonReceiversShareABatchWhileNoShadowMapIsInEffect)
{
    Shader* diffuse = OfferShadows(m_Assets);
    ASSERT_STREQ(diffuse->GetName(), "Diffuse");
    MakeLightManager();
    Camera* camera = MakeCamera("Eye", ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    camera->SetOrthographic(false);
    // Both quads need the same material, since a difference there would keep them apart whatever
    // their shadow flags are.
    Material* shared = Material::CreateWithShader(diffuse, 0);
    MeshRenderer* receiver = MakeQuad("Receiver", -6, -2, -2, 2, ColorRGBAf(1, 1, 1, 1));
    MeshRenderer* other = MakeQuad("Non-receiver", 2, -2, 6, 2, ColorRGBAf(1, 1, 1, 1));
    for (MeshRenderer* renderer : {receiver, other})
        renderer->SetMaterialAt(0, PPtr<Material>(shared));
    // It still casts shadows but does not receive them, so receiving is the only shadow flag in
    // which the two quads may differ.
    other->SetShadowFlags(true, false);
    // The light is there and reaches the loop, but its type 0 means that no map is made.
    MakeImportantLight("Sun", LightKind::Directional)->GetShadows().m_Type = 0;

    GetRenderManager().BeforeDrawingStep();
    ProcessPendingSceneUpdates();
    (*m_Recorder)->ClearCalls();
    GetRenderManager().DrawScreenCameras();
    GetRendererScene().ReportNoLongerSeen();
    // 6 indices from each quad, joined into one call. Two separate draws would give {6, 6}.
    EXPECT_EQ(DrawnIndexCounts(), (std::vector<int>{12})) << "both quads in one draw";
    DisposeLightManager();
}

// --- The deferred lighting path ------------------------------------------------------------------------------

namespace
{
// Returns an empty string when the file cannot be opened.
std::string ReadBuiltinShader(const char* file)
{
    std::ifstream in(std::string(ZORVA_SOURCE_ROOT) + "/Runtime/Graphics/BuiltinShaders/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The recorder's device told to offer the deferred path (no OpenGL ES device of ours does), with the built-in
// lit shader (its deferred base and final passes) and the path's hidden shaders; a perspective camera looking
// at a lit quad.
class DeferredRecorder : public CameraRenderRecorder
{
  protected:
    // Adds to the recorder fixture what the deferred path needs: the capabilities, a light
    // manager, the shaders, and a camera that asks for the path and looks at one lit quad. Each
    // test starts from this scene and mostly adds a light.
    void SetUp() override
    {
        CameraRenderRecorder::SetUp();
        // The base SetUp can return early, and that does not stop this function. Without its scene
        // and device there is nothing to build on.
        if (!m_Ready)
            return;
        GfxCapabilities& caps = GetGraphicsCaps();
        caps.hasDeferredRenderPath = true;
        caps.hasRenderToTexture = caps.hasDepthTexture = true;
        caps.npotRenderTextureSupport = 2;
        caps.supportsRenderTextureFormat[kRTFormatDepth] = true;
        caps.supportsRenderTextureFormat[2] = true; // the default HDR format
        caps.maxRenderTextureSize = 2048;
        MakeLightManager();
        m_Diffuse = m_Assets.MakeShader(ReadBuiltinShader("Normal-Diffuse.shader"));
        // The path finds its hidden shaders among the loaded ones, so they have to exist before
        // the first frame.
        for (const char* hidden : {"Internal-PrePassLighting.shader", "Internal-PrePassCollectShadows.shader",
                                   "Internal-CombineDepthNormals.shader"})
            m_Assets.MakeShader(ReadBuiltinShader(hidden));
        m_Camera = MakeCamera("Eye", ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
        m_Camera->SetOrthographic(false);
        m_Camera->SetRenderingPath(kRenderPathDeferredLighting);
        // The camera's runner gets the address of m_Stats and fills it during each render.
        // RenderFrame empties it first.
        m_Camera->GetStageRunner().SetPrepassStats(&m_Stats);
        m_Quad = MakeQuad("Lit", -12, -12, 12, 12, ColorRGBAf(1, 1, 1, 1));
        m_Quad->SetMaterialAt(0, PPtr<Material>(Material::CreateWithShader(m_Diffuse, 0)));
    }
    void TearDown() override
    {
        // The light manager was made after the base set up, so it goes before the base tears down.
        if (m_Ready)
            DisposeLightManager();
        CameraRenderRecorder::TearDown();
    }
    Light* MakeLight(const char* name, LightKind type, const Vector3f& position)
    {
        GameObject* owner = MakeGameObjectFromCode(name);
        auto* light = static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        light->Reset();
        owner->AddComponentInternal(light);
        owner->GetTransformPtr()->SetPosition(position);
        owner->Activate();
        light->SetType(type);
        // A range of 6 is enough for a light at depth 8 to reach the quad at depth 10.
        light->SetRange(6.0f);
        light->SetIntensity(1.0f);
        light->SetRenderMode(LightPriority::Important);
        return light;
    }
    // One frame of the screen cameras; the recorded calls that start with the prefixes (the clears by default).
    std::vector<std::string> RenderFrame(std::initializer_list<const char*> prefixes = {"glClearColor(", "glClear("})
    {
        // Most statistics are lists that grow during a frame, so they are reset to show this frame
        // alone.
        m_Stats = PrepassStageStats();
        GetRenderManager().BeforeDrawingStep();
        ProcessPendingSceneUpdates();
        (*m_Recorder)->ClearCalls();
        GetRenderManager().DrawScreenCameras();
        GetRendererScene().ReportNoLongerSeen();
        return (*m_Recorder)->GetCallsStartingWith(prefixes);
    }

    std::vector<float> LightBufferClear() const
    {
        // Copies the four floats into a vector, so tests can compare the whole colour at once.
        return std::vector<float>(m_Stats.lightBufferClear, m_Stats.lightBufferClear + 4);
    }

    Shader* m_Diffuse = nullptr;
    Camera* m_Camera = nullptr;
    MeshRenderer* m_Quad = nullptr;
    PrepassStageStats m_Stats;
};
} // namespace

TEST(PrepassLayerStencilTable, TheFirstFourExcludedLayersGetBitsThreeToZeroAndTheFifthNone)
{
    // Two lights leave out layers 3, 5, 8 and 9, 12; a light with an empty mask excludes nothing.
    const uint32_t all = 0xFFFFFFFFu;
    // Bits are handed out in ascending layer order, from 3 down to 0: layer 3 gets bit 3, layer 5
    // bit 2, layer 8 bit 1 and layer 9 bit 0. Layer 12 comes fifth and finds none left.
    const LayerStencilTable table =
        BuildLayerStencilTable({all & ~(1u << 3) & ~(1u << 5), all & ~(1u << 8) & ~(1u << 9) & ~(1u << 12), 0u});
    // The mask and the count hold all five excluded layers, including the one that got no bit.
    EXPECT_EQ(table.mask, (1u << 3) | (1u << 5) | (1u << 8) | (1u << 9) | (1u << 12));
    EXPECT_EQ(table.count, 5);
    // Pairs of a layer and its bit number. -1 stands both for layer 12, which came too late, and
    // for layers 0 and 31, which no light leaves out.
    const int expected[][2] = {{3, 3}, {5, 2}, {8, 1}, {9, 0}, {12, -1}, {0, -1}, {31, -1}};
    for (const auto& e : expected)
        EXPECT_EQ(table.values[e[0]], e[1]) << "layer " << e[0];
    // BitOf turns the number into a mask: bit 3 is 8 and bit 0 is 1, while -1 gives 0.
    EXPECT_EQ(table.BitOf(3), 8u);
    EXPECT_EQ(table.BitOf(9), 1u);
    EXPECT_EQ(table.BitOf(12), 0u) << "the fifth layer cannot be excluded: every light lights it";
    // A mask of 0 would leave out all 32 layers if it were simply inverted. Such a light is passed
    // over and uses up no bits.
    EXPECT_EQ(BuildLayerStencilTable({0u}).mask, 0u);
}

TEST(PrepassLightShape, APointLightHigherThanAQuarterOfTheViewUsesTheFinerSphere)
{
    EXPECT_STREQ(PointLightShapeMeshName(0.3f), "icosphere.fbx");
    EXPECT_STREQ(PointLightShapeMeshName(0.2f), "icosahedron.fbx");
    // The limit is exclusive: exactly a quarter still takes the coarser shape.
    EXPECT_STREQ(PointLightShapeMeshName(0.25f), "icosahedron.fbx");
}

TEST(PrepassItemOrderTest, LayerOrderQueueLightmapBatchMaterialThenNearestFirst)
{
    dynamic_array<DrawItem> items(kMemDynamicArray);
    auto add = [&](uint32_t sortKey, int queue, int lightmap, int batch, float distance)
    {
        DrawItem item;
        item.sortKey = sortKey;
        item.queue = static_cast<int16_t>(queue);
        item.lightmapIndex = static_cast<uint16_t>(lightmap);
        item.staticBatchKey = batch;
        item.sortDistance = distance;
        items.push_back(item);
    };
    add(0, 2000, 0, 0, -100.0f);         // 0: far
    add(0, 2000, 0, 0, -1.0f);           // 1: near
    add(0, 2000, 0, 5, -50.0f);          // 2: static batch first
    add(0, 2000, 1, 0, -1.0f);           // 3: a later lightmap
    add(0, 1000, 0, 0, -1.0f);           // 4: an earlier queue
    add(0x00010000u, 1000, 0, 0, -1.0f); // 5: sorting order 1 last
    std::vector<int> order(items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // Sorts indices and not the items, so the result names them by the order in which they were
    // added.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return PrepassItemOrder(items[a], items[b]); });
    // The sorting order puts 5 last despite its early queue, then queue 1000 puts 4 first. Within
    // queue 2000, lightmap 1 moves 3 behind the others, the batch key puts 2 first although it is
    // farther than 1, and distance places 1 before 0.
    EXPECT_EQ(order, (std::vector<int>{4, 2, 1, 0, 3, 5}));
}

TEST_F(DeferredRecorder, WithoutLightsTheSixteenSquareLightBufferIsWhiteInLDRAndBlackInHDR)
{
    // Fatal: on any other path the statistics would stay empty and the checks below would say
    // nothing about the deferred loop.
    ASSERT_EQ(m_Camera->ResolveLightingMode(), kRenderPathDeferredLighting);
    std::vector<std::string> calls = RenderFrame();
    EXPECT_TRUE(m_Stats.lightBufferFromEmptyScene);
    EXPECT_EQ(m_Stats.lightBufferWidth, 16);
    EXPECT_EQ(m_Stats.lightBufferHeight, 16);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "glClearColor(1, 1, 1, 1)"), calls.end())
        << ::testing::PrintToString(calls);
    // Four frames follow one another here: LDR and HDR without a light, then HDR and LDR with one.
    // In LDR an unlit buffer is white, in HDR it is black.
    EXPECT_EQ(LightBufferClear(), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(m_Stats.finalDraws, 1) << "the quad's final pass";
    // Fatal, because the first entry is read on the next line.
    ASSERT_EQ(m_Stats.baseStencilRefs.size(), 1u);
    // 0xC0 is 128 + 64: 128 marks a drawn pixel and 64 one whose object has no lightmap.
    EXPECT_EQ(m_Stats.baseStencilRefs[0] & 0xC0, 0xC0) << "drawn, and not lightmapped";

    m_Camera->SetHDR(true);
    calls = RenderFrame();
    ASSERT_TRUE(m_Camera->IsUsingHDR());
    EXPECT_TRUE(m_Stats.lightBufferFromEmptyScene);
    EXPECT_EQ(m_Stats.lightBufferWidth, 16);
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "glClearColor(1, 1, 1, 1)"), calls.end())
        << ::testing::PrintToString(calls);
    EXPECT_EQ(LightBufferClear(), (std::vector<float>{0, 0, 0, 0}));

    // With a light the HDR buffer takes the screen's size and the lighting material's second pass.
    MakeLight("Lamp", LightKind::Point, Vector3f(0.0f, 0.0f, 8.0f));
    RenderFrame();
    EXPECT_FALSE(m_Stats.lightBufferFromEmptyScene);
    EXPECT_EQ(m_Stats.lightBufferWidth, kSize);
    // Pass 1 is the HDR one. The frame after HDR is switched off must go back to pass 0.
    EXPECT_EQ(m_Stats.lightingMaterialPasses, (std::vector<int>{1}));
    EXPECT_EQ(LightBufferClear(), (std::vector<float>{0, 0, 0, 0}));
    m_Camera->SetHDR(false);
    RenderFrame();
    EXPECT_EQ(m_Stats.lightingMaterialPasses, (std::vector<int>{0}));
    EXPECT_EQ(LightBufferClear(), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(GetTempRenderTexturePoolPtr()->GetTakenCount(), 0) << "every temporary went back to the pool";
}

TEST_F(DeferredRecorder, AClearModeOfNothingKeepsDepthAndStencilInTheBasePass)
{
    RenderFrame();
    // MakeCamera sets a solid colour clear, for which colour, depth and stencil are all cleared.
    EXPECT_EQ(m_Stats.normalsClearFlags, static_cast<int>(kGfxClearAll));
    m_Camera->StoreClearMode(kClearNothing);
    RenderFrame();
    // The colour is cleared even now, because the target receives the normals of this frame. Depth
    // and stencil stay as they were drawn before.
    EXPECT_EQ(m_Stats.normalsClearFlags, static_cast<int>(kGfxClearColor));
}

TEST(PrepassLightPassesTest, BakedOnlyAndDualAutoLightsDrawTwicePassesOthersOnce)
{
    struct Case
    {
        // 0 is a realtime light, 1 an auto one and 2 a baked-only one.
        int lightmapping;
        bool dual;
        int passes, first, second;
    };
    // `first` and `second` are the stencil bits of the passes, where 64 selects pixels without a
    // lightmap. A realtime light needs one pass with no such limit. An auto light gets its second
    // pass only with dual lightmaps, a baked-only one in both settings.
    const Case cases[] = {{0, false, 1, 0, 0}, {0, true, 1, 0, 0},   {1, false, 1, 64, 0},
                          {1, true, 2, 64, 0}, {2, false, 2, 64, 0}, {2, true, 2, 64, 0}};
    for (const Case& c : cases)
    {
        // Starts at -1, a value no pass uses, so a slot the function forgot to fill is noticed.
        int sub[2] = {-1, -1};
        EXPECT_EQ(PrepassLightPasses(c.lightmapping, c.dual, sub), c.passes) << c.lightmapping << " " << c.dual;
        EXPECT_EQ(sub[0], c.first);
        // With a single pass the second slot has no meaning and is not checked.
        if (c.passes == 2)
        {
            EXPECT_EQ(sub[1], c.second);
        }
    }
}

// A baked-only light that is lightmapped never reaches the loop (culling leaves it to the lightmaps); an auto one
// without lightmap settings draws once, over the pixels of objects that are not lightmapped.
TEST_F(DeferredRecorder, AnAutoLightDrawsOnceOverUnbakedPixelsAndARealtimeOneOverAll)
{
    Light* lamp = MakeLight("Lamp", LightKind::Point, Vector3f(0.0f, 0.0f, 8.0f));
    lamp->SetLightmapping(LightBakeMode::Auto);
    // Without this the light would count as not baked, whatever its lightmapping setting says.
    lamp->SetActuallyLightmapped(true);
    RenderFrame();
    EXPECT_EQ(m_Stats.lightPassCounts, (std::vector<int>{1}));
    ASSERT_EQ(m_Stats.lightPassStencilRefs.size(), 1u);
    // Both bits are required, so only pixels that were drawn and have no lightmap are lit.
    EXPECT_EQ(m_Stats.lightPassStencilRefs[0], 128 + 64);
    lamp->SetLightmapping(LightBakeMode::BakedOnly);
    RenderFrame();
    // The light is dropped by culling, so there is no entry at all, not an entry with zero passes.
    EXPECT_TRUE(m_Stats.lightPassCounts.empty());
    lamp->SetLightmapping(LightBakeMode::RealtimeOnly);
    RenderFrame();
    EXPECT_EQ(m_Stats.lightPassCounts, (std::vector<int>{1}));
    ASSERT_EQ(m_Stats.lightPassStencilRefs.size(), 1u);
    // 0xEF drops the bit 16. What remains is 128 without the 64, so lightmapped pixels are lit
    // too.
    EXPECT_EQ(m_Stats.lightPassStencilRefs[0] & 0xEF, 128) << "the shape-marking bit aside";
}

TEST_F(DeferredRecorder, PointLightsPickTheirSphereByScreenSizeAndDirectionalLightsAQuad)
{
    // Made first but expected last in the list, so the order of creation does not decide.
    MakeLight("Sun", LightKind::Directional, Vector3f(0.0f, 0.0f, 0.0f));
    MakeLight("Near", LightKind::Point, Vector3f(0.0f, 0.0f, 8.0f));
    RenderFrame();
    ASSERT_FALSE(m_Stats.lightShapes.empty());
    EXPECT_EQ(m_Stats.lightShapes.back(), "quad") << "the main directional light comes last";
    // The light is 8 units away with a range of 6, so it takes up far more than a quarter of the
    // view's height and gets the finer sphere.
    EXPECT_NE(std::find(m_Stats.lightShapes.begin(), m_Stats.lightShapes.end(), "icosphere.fbx"),
              m_Stats.lightShapes.end())
        << ::testing::PrintToString(m_Stats.lightShapes);
}

TEST_F(DeferredRecorder, LayersExcludedByLightsGetTheirStencilBitsInTheBasePass)
{
    Light* lamp = MakeLight("Lamp", LightKind::Point, Vector3f(0.0f, 0.0f, 8.0f));
    lamp->SetCullingMask(~(1u << 0)); // the quad's layer 0 is left out
    RenderFrame();
    // Layer 0 is the only one excluded and so gets the first bit to be handed out, number 3.
    EXPECT_EQ(m_Stats.table.values[0], 3);
    ASSERT_EQ(m_Stats.baseStencilRefs.size(), 1u);
    // Bit 3 has the value 8. The mask 0x0F leaves out the upper bits, which the drawn and lightmap
    // marks use.
    EXPECT_EQ(m_Stats.baseStencilRefs[0] & 0x0F, 8) << "layer 0's bit";
}

TEST_F(DeferredRecorder, OnlyADepthNormalsRequestRunsTheCombinePass)
{
    RenderFrame();
    EXPECT_FALSE(m_Stats.combinedDepthNormals);
    // Depth and normals are drawn in each deferred frame. Joining them into one texture is extra
    // work that is done only for a camera that asks for it.
    m_Camera->SetDepthTextureMode(kDepthTextureModeDepthNormals);
    RenderFrame();
    EXPECT_TRUE(m_Stats.combinedDepthNormals);
    EXPECT_EQ(GetTempRenderTexturePoolPtr()->GetTakenCount(), 0);
}

// The camera's run-time stencil-clear flag: off on a new camera; when set, the stencil alone is cleared once the
// lights are drawn, so the final pass and the forward objects after it start from a clear stencil.
TEST_F(DeferredRecorder, TheStencilIsClearedBetweenTheLightingAndTheFinalPassOnlyWhenTheCameraAsks)
{
    MakeLight("Lamp", LightKind::Point, Vector3f(0.0f, 0.0f, 8.0f));
    EXPECT_FALSE(m_Camera->GetClearStencilAfterLightingPass());
    const std::string stencilOnly = "glClear(0x400)"; // GL_STENCIL_BUFFER_BIT alone
    // Renders one frame and returns two things: the number of draws made before each stencil-only
    // clear, and the number of draws in all.
    auto stencilClears = [&]
    {
        // Where the stencil-only clears fall: after how many draws.
        std::vector<int> at;
        int draws = 0;
        for (const std::string& call : RenderFrame({"glClear(", "glDrawElements("}))
        {
            if (call.rfind("glDrawElements(", 0) == 0)
                ++draws;
            else if (call == stencilOnly)
                at.push_back(draws);
        }
        return std::make_pair(at, draws);
    };
    EXPECT_TRUE(stencilClears().first.empty());

    m_Camera->SetClearStencilAfterLightingPass(true);
    const auto [at, draws] = stencilClears();
    // Fatal, since the position of the one clear is read below. It also rules out a second one.
    ASSERT_EQ(at.size(), 1u);
    ASSERT_EQ(m_Stats.finalDraws, 1);
    // The base pass and the light went before it; only the quad's final pass comes after.
    EXPECT_EQ(at[0], draws - m_Stats.finalDraws);
    // At least the quad's base pass and the light's draw must lie before the clear.
    EXPECT_GT(at[0], 1);
}

// On Mesa no device offers the deferred path: a camera asking for it renders forward, with the same pixels.
TEST_F(CameraRenderMesa, ACameraAskingForDeferredLightingRendersForwardOnMesa)
{
    Camera* camera = MakeCamera("Eye", ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    camera->SetRenderingPath(kRenderPathDeferredLighting);
    // In perspective the quad covers no round number of pixels. The test therefore asks only that
    // both colours appear and compares the two frames with each other.
    camera->SetOrthographic(false);
    MakeQuad("Red", -4, -4, 4, 4, ColorRGBAf(1, 0, 0, 1));
    // The property keeps what was asked for, while the resolved mode is what the device can do.
    EXPECT_EQ(camera->ResolveLightingMode(), kRenderPathForward);
    Frame();
    const RGBAImage image = ReadBack();
    EXPECT_GT(Count(image, 255, 0, 0), 0);
    EXPECT_GT(Count(image, 0, 0, 0), 0);
    // The same scene with forward chosen outright must cover the same number of red pixels.
    camera->SetRenderingPath(kRenderPathForward);
    Frame();
    const RGBAImage forward = ReadBack();
    EXPECT_EQ(Count(forward, 255, 0, 0), Count(image, 255, 0, 0));
}
