// Mesh renderers on Mesa's OpenGL ES 2.0: one submesh per material, the scaled copy against the same vertices
// scaled in the mesh, and a run of renderers read back the same with dynamic batching on and off.

#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramCache.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Mesh/Mesh.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Equals the 32 units the projection spans, so one unit covers one pixel. The exact pixel counts
// in the tests depend on this; changing the size means changing the projection and the counts too.
constexpr int kMesaMeshSize = 32;

// Lives at namespace scope because the batching query is a lambda without captures, which can
// still read a global. Tests change it between draws.
bool g_MesaDynamicBatching = true;

// Positions and vertex colours through the model-view-projection matrix.
const char kColourProgram[] = "!!GLES#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesColor;\n"
                              "uniform mat4 glstate_matrix_mvp;\nvarying lowp vec4 v;\n"
                              "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n  v = _glesColor;\n}\n"
                              "#endif\n#ifdef FRAGMENT\nvarying lowp vec4 v;\nvoid main() {\n  gl_FragColor = v;\n}\n"
                              "#endif\n";

// Runs mesh renderers on a real ES 2.0 device and checks the pixels read back. Materials play no
// part in the shading: SetUp binds one vertex-colour program by hand, and tests draw with its
// channels through DrawSubset or RenderMultiple. A material slot matters only as the thing that
// selects a submesh.
class MeshRendererMesa : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::string reason;
        // The skip leaves SetUp before the device exists. TearDown still runs then, and recognises
        // the case by the null m_Device.
        if (UseMesaGL(2, &reason) == nullptr)
            GTEST_SKIP() << reason;
        // The capabilities are global, so they are saved before the device is created and a flag
        // is changed, and put back at the end of TearDown.
        m_SavedCaps = GetGraphicsCaps();
        {
            ScopedConsoleCapture quiet;
            m_Device.reset(static_cast<GfxDeviceGLES20*>(CreateGLES20Device()));
        }
        // Registers a plain pointer while m_Device keeps ownership, so the registration has to be
        // cleared before the device is destroyed.
        SetGfxDevice(m_Device.get());
        GetGraphicsCaps().hasProgramBinaryCache = false;
        m_Screen.width = m_Screen.height = kMesaMeshSize;
        m_Screen.Create();
        const GLDispatchTable& gl = GetGL();
        gl.glViewport(0, 0, kMesaMeshSize, kMesaMeshSize);
        // With blending off, a pixel takes the vertex colour as it is, which the colour counts
        // need.
        gl.glDisable(GL_BLEND);
        Clear();
        // One pixel per unit of view space over [-16, 16].
        Matrix4x4f projection;
        // An orthographic projection keeps sizes independent of depth: an 8-unit quad covers 8
        // pixels at z = -10 and at z = -20 alike. Both depths lie between the near and far planes.
        projection.SetOrtho(-16.0f, 16.0f, -16.0f, 16.0f, 0.1f, 100.0f);
        m_Device->SetProjectionMatrix(projection);
        m_Device->SetViewMatrix(Matrix4x4f());

        CleanupActiveObjectLists();
        InitializeObjectModule();
        // The registrations are collected first and take effect together in RunClassRegistrations,
        // so a class added after that call could not be produced by the tests.
        AddSceneClassRegistrations();
        AddClassRegistration(Renderer::kClassID, &Renderer::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(TagManager::kClassID, &TagManager::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Mesh::kClassID, &Mesh::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(MeshFilter::kClassID, &MeshFilter::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(MeshRenderer::kClassID, &MeshRenderer::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        MessageHandlerTable& table = CreateMessageHandlerTable();
        NumberMessages(table);
        // The base class is initialised before the mesh renderer, and all three come before the
        // table build, which takes the forwarders registered up to then.
        Renderer::InitializeClass();
        MeshFilter::InitializeClass();
        MeshRenderer::InitializeClass();
        BuildMessageHandlerTableFromForwarders(table, GetRegisteredMessageForwarders());
        Renderer::PostInitializeClass();
        MakeRendererScene();
        g_MesaDynamicBatching = true;
        SetDynamicBatchingQuery([]() { return g_MesaDynamicBatching; });

        // Besides returning the program, this fills m_Output with the channels used by the draws
        // and the parameters used by BindProgram. The parameters are made ready before the first
        // bind.
        m_Program.reset(CreateGpuProgram(kColourProgram, m_Output, 8));
        ASSERT_NE(m_Program, nullptr);
        ASSERT_NE(m_Output.channels, nullptr);
        m_Output.parameters->MakeReady();
        BindProgram(m_Program.get());
        // Set as the last step, so an assertion that ends SetUp early leaves it false.
        m_Ready = true;
    }
    void TearDown() override
    {
        if (m_Device == nullptr)
            return;
        // The device must let go of the program before the program is deleted below.
        if (m_Program != nullptr)
            BindProgram(nullptr);
        if (m_Ready)
        {
            // The query is dropped first, then the objects go while the scene, the classes and the
            // device still exist. Class cleanup follows in reverse order, with the derived
            // renderer before its base, and the object module goes last.
            SetDynamicBatchingQuery(nullptr);
            DestroyLiveObjects();
            DisposeRendererScene();
            MeshRenderer::CleanupClass();
            Renderer::CleanupClass();
            ClearRegisteredMessageForwarders();
            DestroyMessageHandlerTable();
            CleanupObjectModule();
        }
        // The program, the screen and the cached programs are released while the device is still
        // current. Only then is the device unregistered and deleted.
        m_Program.reset();
        m_Screen.Destroy();
        DestroyFixedFunctionCaches();
        SetGfxDevice(nullptr);
        m_Device.reset();
        SetGlslGpuProgramFactory(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // Fills just the vertex entry of the per-stage arrays. The source holds both stages behind the
    // VERTEX and FRAGMENT conditions, so the one program object covers both. Passing null unbinds
    // it.
    void BindProgram(GpuProgram* program)
    {
        GpuProgram* programs[kShaderTypeCount] = {};
        const GpuProgramParameters* params[kShaderTypeCount] = {};
        const uint8_t* buffers[kShaderTypeCount] = {};
        programs[kShaderVertex] = program;
        params[kShaderVertex] = m_Output.parameters;
        m_Device->SetShaders(programs, params, buffers);
    }
    // Clears depth along with colour, so that nothing of an earlier draw in the same test can hide
    // or tint the next one. The black background is also what the cube test counts as uncovered.
    static void Clear()
    {
        const GLDispatchTable& gl = GetGL();
        gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // A mesh of the triangles (16-bit indices per submesh) with one colour per vertex.
    static Mesh* MakeMesh(const char* name, const std::vector<Vector3f>& vertices,
                          const std::vector<ColorRGBA32>& colours, const std::vector<std::vector<uint16_t>>& submeshes)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->Reset();
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        mesh->SetName(name);
        mesh->SetVertices(vertices.data(), vertices.size());
        mesh->SetColors32(colours.data(), colours.size());
        // The submesh count is set before the loop, since SetIndices addresses submeshes by
        // number.
        mesh->SetSubMeshCount(static_cast<uint32_t>(submeshes.size()));
        for (size_t s = 0; s < submeshes.size(); ++s)
            mesh->SetIndices(submeshes[s].data(), static_cast<uint32_t>(submeshes[s].size()), static_cast<uint32_t>(s),
                             kMeshTopologyTriangles, kMeshIndices16Bit);
        return mesh;
    }
    // Two triangles over [x0, x1] x [y0, y1], appended to the vertices and colours, their indices returned.
    static std::vector<uint16_t> AddQuad(std::vector<Vector3f>& vertices, std::vector<ColorRGBA32>& colours, float x0,
                                         float y0, float x1, float y1, ColorRGBA32 colour)
    {
        // Index of the quad's first corner, taken before the corners are appended. For a second
        // quad it is 4, giving the triangles 4, 5, 6 and 4, 6, 7. Indices are 16-bit, so the list
        // must stay within 65536 vertices.
        const uint16_t b = static_cast<uint16_t>(vertices.size());
        vertices.insert(vertices.end(), {Vector3f(x0, y0, 0.0f), Vector3f(x1, y0, 0.0f), Vector3f(x1, y1, 0.0f),
                                         Vector3f(x0, y1, 0.0f)});
        colours.insert(colours.end(), 4, colour);
        return {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
    }
    static MeshRenderer* MakeDrawn(const char* name, Mesh* mesh, int materials, const Vector3f& position)
    {
        // The mesh is put in the filter before either component is attached, and the renderer is
        // attached last; the first test expects the renderer to know its mesh as soon as this
        // returns. The slots hold no materials: their number just sets how many submeshes DrawAll
        // goes through.
        GameObject* owner = MakeGameObjectFromCode(name);
        owner->GetTransformPtr()->SetLocalPosition(position);
        auto* filter =
            static_cast<MeshFilter*>(Object::Produce(MeshFilter::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        filter->Reset();
        filter->m_Mesh = PPtr<Mesh>(mesh);
        owner->AddComponentInternal(filter);
        auto* renderer = static_cast<MeshRenderer*>(
            Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->Reset();
        renderer->SetMaterialCount(materials);
        owner->AddComponentInternal(renderer);
        return renderer;
    }
    // Draws every material's submesh of the renderer at the matrix.
    void DrawAll(MeshRenderer& renderer, const Matrix4x4f& world)
    {
        // The world matrix is set once and holds for all the subsets. The caller picks it, which
        // lets the cube test pass one without scale.
        m_Device->SetWorldMatrixWithFlags(world, 0);
        for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
            renderer.DrawSubset(renderer.GetSubsetIndex(slot), *m_Output.channels);
    }
    static RGBAImage ReadBack() { return ReadPixelsRGBA(0, 0, kMesaMeshSize, kMesaMeshSize); }

    // Pixels of the colour (each channel within 2).
    static int Count(const RGBAImage& image, const uint8_t (&rgb)[3])
    {
        // Alpha is not compared.
        int count = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const uint8_t* p = image.At(x, y);
                if (std::abs(p[0] - rgb[0]) <= 2 && std::abs(p[1] - rgb[1]) <= 2 && std::abs(p[2] - rgb[2]) <= 2)
                    ++count;
            }
        return count;
    }
    // Pixels where the two images differ by more than 2 in a channel.
    static int Differing(const RGBAImage& a, const RGBAImage& b)
    {
        // Compares alpha too, and leaves the channel loop at the first difference so that a pixel
        // counts once. Both images must have the same size, because the bounds come from the
        // first.
        int count = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                for (int c = 0; c < 4; ++c)
                    if (std::abs(a.At(x, y)[c] - b.At(x, y)[c]) > 2)
                    {
                        ++count;
                        break;
                    }
        return count;
    }

    GfxCapabilities m_SavedCaps;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    std::unique_ptr<GpuProgram> m_Program;
    CreateGpuProgramOutput m_Output;
    TestScreen m_Screen;
    // True once SetUp has run to its end; TearDown takes down the scene and the object module only
    // in that case.
    bool m_Ready = false;
};

const uint8_t kRed[3] = {255, 0, 0};
const uint8_t kGreen[3] = {0, 255, 0};
const uint8_t kBlue[3] = {0, 0, 255};
} // namespace

TEST_F(MeshRendererMesa, TwoMaterialsDrawOneSubmeshEachAndBothReadBack)
{
    std::vector<Vector3f> vertices;
    std::vector<ColorRGBA32> colours;
    // Submesh 0: 8 x 8 red on the left; submesh 1: 6 x 4 green on the right.
    const std::vector<uint16_t> left = AddQuad(vertices, colours, -12, -4, -4, 4, ColorRGBA32(255, 0, 0, 255));
    // Appends to the same vertex list, so these indices start at 4, and each submesh refers to its
    // own four vertices.
    const std::vector<uint16_t> right = AddQuad(vertices, colours, 4, -2, 10, 2, ColorRGBA32(0, 255, 0, 255));
    Mesh* mesh = MakeMesh("Two", vertices, colours, {left, right});
    MeshRenderer* renderer = MakeDrawn("Drawn", mesh, 2, Vector3f(0.0f, 0.0f, -10.0f));
    ASSERT_EQ(renderer->GetCachedMesh(), mesh);

    DrawAll(*renderer, renderer->GetGameObject().GetTransformPtr()->GetLocalToWorldMatrix());
    RGBAImage image = ReadBack();
    // One pixel per unit makes the areas exact: 8 * 8 = 64 red and 6 * 4 = 24 green.
    EXPECT_EQ(Count(image, kRed), 64);
    EXPECT_EQ(Count(image, kGreen), 24);
    // Counts alone would not notice swapped or shifted quads. Pixel (8, 16) is view position (-8,
    // 0), inside the left quad, and (22, 16) is (6, 0), inside the right one.
    EXPECT_EQ(image.At(8, 16)[0], 255);
    EXPECT_EQ(image.At(22, 16)[1], 255);
    if (HasFailure())
        WritePNG("mesh_two_materials.png", image);

    // One material: only the first submesh.
    Clear();
    renderer->SetMaterialCount(1);
    DrawAll(*renderer, renderer->GetGameObject().GetTransformPtr()->GetLocalToWorldMatrix());
    image = ReadBack();
    EXPECT_EQ(Count(image, kRed), 64);
    EXPECT_EQ(Count(image, kGreen), 0);

    // A deleted mesh draws nothing.
    Clear();
    // Both slots are back, so the draw below tries both submeshes of the deleted mesh. The filter
    // and the renderer still refer to it and must cope with its absence. The matrix does not
    // matter, as nothing may be drawn.
    renderer->SetMaterialCount(2);
    DestroySingleObject(mesh);
    DrawAll(*renderer, Matrix4x4f::identity);
    image = ReadBack();
    EXPECT_EQ(Count(image, kRed) + Count(image, kGreen), 0);
}

TEST_F(MeshRendererMesa, AScaledCubeDrawsTheSamePixelsAsTheVerticesScaledInTheMesh)
{
    // A cube of side 8 around the origin with one colour per face.
    const ColorRGBA32 faceColours[6] = {ColorRGBA32(255, 0, 0, 255),   ColorRGBA32(0, 255, 0, 255),
                                        ColorRGBA32(0, 0, 255, 255),   ColorRGBA32(255, 255, 0, 255),
                                        ColorRGBA32(0, 255, 255, 255), ColorRGBA32(255, 0, 255, 255)};
    const Vector3f corners[8] = {{-4, -4, -4}, {4, -4, -4}, {4, 4, -4}, {-4, 4, -4},
                                 {-4, -4, 4},  {4, -4, 4},  {4, 4, 4},  {-4, 4, 4}};
    // Each row lists four corners of one face. The corners are not shared between faces, because a
    // vertex carries one colour: the mesh gets 6 * 4 = 24 vertices and 36 indices.
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3}, {1, 2, 6, 5}, {0, 1, 5, 4}, {3, 7, 6, 2}};
    // Multiplies the scale into the positions, so Vector3f(2, 1, 1) turns a corner at x = 4 into
    // one at x = 8 and the mesh needs no scale on its transform.
    auto cube = [&](const char* name, const Vector3f& scale)
    {
        std::vector<Vector3f> vertices;
        std::vector<ColorRGBA32> colours;
        std::vector<uint16_t> indices;
        for (int f = 0; f < 6; ++f)
        {
            const uint16_t b = static_cast<uint16_t>(vertices.size());
            for (int k = 0; k < 4; ++k)
            {
                const Vector3f& c = corners[faces[f][k]];
                vertices.push_back(Vector3f(c.x * scale.x, c.y * scale.y, c.z * scale.z));
                colours.push_back(faceColours[f]);
            }
            indices.insert(indices.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), b,
                                           static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)});
        }
        return MakeMesh(name, vertices, colours, {indices});
    };
    // Turning the cube about all three axes makes the order of scale and rotation visible:
    // stretching after the rotation would give a different outline.
    const Vector3f angles(25.0f, 35.0f, 10.0f);
    const Vector3f position(1.0f, -1.0f, -20.0f);

    // Two routes to one shape: here a plain cube with a transform scaled by 2 along x, below a
    // cube already twice as wide with an unscaled transform. Rotation and position are the same
    // for both.
    MeshRenderer* scaled = MakeDrawn("Scaled", cube("Cube", Vector3f(1, 1, 1)), 1, position);
    Transform& scaledTransform = *scaled->GetGameObject().GetTransformPtr();
    scaledTransform.SetLocalEulerAngles(angles);
    scaledTransform.SetLocalScale(Vector3f(2.0f, 1.0f, 1.0f));
    MeshRenderer* reference = MakeDrawn("Reference", cube("Wide cube", Vector3f(2, 1, 1)), 1, position);
    Transform& referenceTransform = *reference->GetGameObject().GetTransformPtr();
    referenceTransform.SetLocalEulerAngles(angles);

    // The renderer base draws a non-uniformly scaled renderer without its scale: the copy carries it.
    DrawAll(*scaled, scaledTransform.GetLocalToWorldMatrixNoScale());
    // Checked after the draw and before the pixels are compared, to prove that the scaled copy was
    // really used.
    ASSERT_NE(scaled->GetScaledMesh(), nullptr);
    const RGBAImage throughCopy = ReadBack();
    Clear();
    DrawAll(*reference, referenceTransform.GetLocalToWorldMatrix());
    // An unscaled renderer gets no copy, so the reference shows the mesh's own vertices.
    EXPECT_EQ(reference->GetScaledMesh(), nullptr);
    const RGBAImage inMesh = ReadBack();

    // No face is black, so pixels that are not black belong to the cube. Requiring more than 150
    // of the 1024 keeps two empty frames from passing as equal.
    const uint8_t black[3] = {0, 0, 0};
    EXPECT_GT(kMesaMeshSize * kMesaMeshSize - Count(inMesh, black), 150); // the cube covers a good part
    EXPECT_EQ(Differing(throughCopy, inMesh), 0);
    if (HasFailure())
    {
        WritePNG("mesh_scaled_copy.png", throughCopy);
        WritePNG("mesh_scaled_reference.png", inMesh);
    }
}

TEST_F(MeshRendererMesa, ARunReadsBackTheSameWithDynamicBatchingOnAndOff)
{
    std::vector<Vector3f> quadVertices;
    std::vector<ColorRGBA32> quadColours;
    // A 4 x 4 quad with its corner at the origin, so each upright placement covers 16 pixels.
    const std::vector<uint16_t> quad = AddQuad(quadVertices, quadColours, 0, 0, 4, 4, ColorRGBA32(255, 0, 0, 255));
    Mesh* red = MakeMesh("Red", quadVertices, quadColours, {quad});
    // The blue mesh reuses the positions and indices; only the colours differ. The run therefore
    // changes mesh part way without changing the geometry.
    quadColours.assign(4, ColorRGBA32(0, 0, 255, 255));
    Mesh* blue = MakeMesh("Blue", quadVertices, quadColours, {quad});

    // Six renderers of two meshes over the frame, one rotated, drawn as one run sharing a pass.
    const struct
    {
        Mesh* mesh;
        Vector3f position;
    } placed[] = {{red, {-14, -14, -10}}, {red, {-8, -14, -10}}, {blue, {-2, -14, -10}},
                  {red, {4, 2, -10}},     {blue, {10, 2, -10}},  {blue, {-14, 6, -10}}};
    std::vector<BatchInstance> run;
    // The loop takes references, which is what allows the address comparison below to pick out the
    // last entry.
    for (const auto& p : placed)
    {
        MeshRenderer* renderer = MakeDrawn(p.mesh->GetName(), p.mesh, 1, p.position);
        Transform& transform = *renderer->GetGameObject().GetTransformPtr();
        // Turned by 30 degrees, this quad reaches from x = -16 to about -10.5, still in the frame
        // and clear of the others. Its matrix is more than a translation, so batching has to apply
        // the rotation correctly as well.
        if (&p == &placed[5])
            transform.SetLocalEulerAngles(Vector3f(0.0f, 0.0f, 30.0f));
        BatchInstance instance;
        instance.renderer = renderer;
        instance.objectToWorld = transform.GetLocalToWorldMatrix();
        run.push_back(instance);
    }

    RGBAImage frames[2];
    int batches[2] = {};
    // Pass 0 draws without dynamic batching and pass 1 with it; the run, its order and the
    // matrices are identical.
    for (int on = 0; on < 2; ++on)
    {
        g_MesaDynamicBatching = on == 1;
        Clear();
        // Resetting the counters makes the number read after the draw belong to this pass alone.
        m_Device->GetFrameStats().ResetFrameCounters();
        MeshRenderer::RenderMultiple(*m_Device, run.data(), static_cast<int>(run.size()), *m_Output.channels);
        frames[on] = ReadBack();
        batches[on] = m_Device->GetFrameStats().counters.batches;
    }
    // The counter covers batched groups and not single draws, so six separate draws leave it at 0.
    EXPECT_EQ(batches[0], 0);
    EXPECT_EQ(batches[1], 1); // one dynamic group of all six
    // Three upright red quads of 16 pixels each give exactly 48.
    EXPECT_EQ(Count(frames[0], kRed), 3 * 16);
    // Two blue quads are upright and give 32. The turned one covers pixels that depend on
    // rasterisation, so the test asks just for more than 32.
    EXPECT_GT(Count(frames[0], kBlue), 2 * 16);
    // The unbatched frame is the reference, its contents having been checked by the two counts
    // above.
    EXPECT_EQ(Differing(frames[0], frames[1]), 0);
    if (HasFailure())
    {
        WritePNG("mesh_run_unbatched.png", frames[0]);
        WritePNG("mesh_run_batched.png", frames[1]);
    }
}
