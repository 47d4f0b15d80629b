// A mesh's vertex buffer on the OpenGL ES 2.0 device: under the GL recorder, the uploads per frame of a mesh
// edited every frame, meshes without triangles, texture coordinates read from the nearest set, the white
// colour channel, and UploadMeshData giving up the CPU copies; on Mesa, the pixels of an edited quad.

#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramCache.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/VBOGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshDrawing.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/Support/TestClassRegistration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Calls = std::vector<std::string>;

// Channel sets are masks with bit c standing for channel c. IdentityMap, GetVertexBuffer and
// GetAvailableChannels all work with this form, so masks can be joined with | and tested with &.
constexpr uint32_t kPos = 1u << kVertexChannelVertex;
constexpr uint32_t kColor = 1u << kVertexChannelColor;
constexpr uint32_t kUV0 = 1u << kVertexChannelTexCoord0;
constexpr uint32_t kUV1 = 1u << kVertexChannelTexCoord1;

// Binds each channel whose bit is set to its own identity slot and leaves the others unbound, so
// the map says exactly which channels a draw asks for. kPos | kUV0 gives two bindings.
VertexChannelMap IdentityMap(uint32_t channels)
{
    VertexChannelMap map;
    for (int c = 0; c < kVertexChannelCount; ++c)
        if ((channels & (1u << c)) != 0)
            map.Bind(c, GetIdentityInputSlot(c));
    return map;
}

// rfind with start position 0 can match only at the beginning of a call. Callers keep the opening
// parenthesis in the prefix so that a longer function name is not counted too, and give the whole
// call when the arguments matter.
int Count(const Calls& calls, const std::string& prefix)
{
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

// The object module with the mesh class, and meshes made as scripts make them.
class MeshObjects
{
  public:
    MeshObjects()
    {
        InitializeObjectModuleWithClasses({ClassRegistrationOf<NamedObject>(), ClassRegistrationOf<Mesh>()});
    }
    // The meshes go first because destroying an object still needs the object module, which is
    // cleaned up last.
    ~MeshObjects()
    {
        for (Mesh* mesh : m_Meshes)
            DestroySingleObject(mesh);
        CleanupObjectModule();
    }
    // The mesh stays owned by this object: the reference is valid until the destructor runs, and
    // callers must not destroy it themselves.
    Mesh& Make()
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->AwakeAfterLoad(4);
        m_Meshes.push_back(mesh);
        return *mesh;
    }

  private:
    std::vector<Mesh*> m_Meshes;
};

// A quad over [x0, x1] x [y0, y1] with one colour, as two triangles.
void SetQuad(Mesh& mesh, float x0, float x1, float y0, float y1, ColorRGBA32 color)
{
    // The corners run around the quad from (x0, y0), so the triangles 0, 1, 2 and 0, 2, 3 share
    // the diagonal from corner 0 to corner 2 and wind the same way.
    const Vector3f positions[4] = {Vector3f(x0, y0, 0), Vector3f(x1, y0, 0), Vector3f(x1, y1, 0), Vector3f(x0, y1, 0)};
    const ColorRGBA32 colors[4] = {color, color, color, color};
    const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
    const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    mesh.SetVertices(positions, 4);
    mesh.SetUv(0, uvs, 4);
    mesh.SetColors32(colors, 4);
    mesh.SetIndices(triangles, 6, 0, kMeshTopologyTriangles, kMeshIndicesDirtyCollision);
    mesh.RecalculateBounds();
}

// Runs each test on a real device object whose GL calls go to a recorder, so tests compare call
// text and frame counters instead of pixels.
class MeshGLES20Recorder : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ResetGlesGlobalState();
        // Tests change the global capabilities, so they are copied here and put back at the end of
        // TearDown. Otherwise one test's settings would leak into the next.
        m_SavedCaps = GetGraphicsCaps();
        // These limits are set before the device is created, so that a query made during creation
        // already gets them.
        m_GL->SetInteger(GL_MAX_VERTEX_ATTRIBS, 16);
        m_GL->SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 8);
        m_GL->SetInteger(GL_MAX_TEXTURE_SIZE, 4096);
        {
            ScopedConsoleCapture quiet;
            m_Device.reset(static_cast<GfxDeviceGLES20*>(CreateGLES20Device()));
        }
        // The global device is a plain pointer; m_Device keeps the ownership.
        SetGfxDevice(m_Device.get());
        GetGraphicsCaps().hasProgramBinaryCache = false;
        m_Objects = std::make_unique<MeshObjects>();
        // Drops the calls made while setting up, so the first Take in a test holds only what the
        // test caused.
        m_GL->ClearCalls();
    }
    void TearDown() override
    {
        m_Objects.reset(); // the meshes delete their vertex buffers through the device
        DestroyFixedFunctionCaches();
        // The global pointer is cleared before the device is deleted, so it never points at a dead
        // device. The fixed function caches are destroyed earlier, while the device is still set.
        SetGfxDevice(nullptr);
        m_Device.reset();
        SetGlslGpuProgramFactory(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }
    // Returns the calls since the previous Take or the end of SetUp and empties the recorder.
    // Taking twice gives disjoint lists, so keep the result when several counts are needed from
    // it.
    Calls Take()
    {
        Calls calls = m_GL->GetCalls();
        m_GL->ClearCalls();
        return calls;
    }

    // Declared first and therefore destroyed last: the recorder outlives the device and meshes
    // even if they are released only by their destructors.
    ScopedGLRecorder m_GL;
    GfxCapabilities m_SavedCaps;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    std::unique_ptr<MeshObjects> m_Objects;
};

TEST_F(MeshGLES20Recorder, FramesOfEditsUploadOnceEachIntoTheSameBuffers)
{
    Mesh& mesh = m_Objects->Make();
    const VertexChannelMap map = IdentityMap(kPos | kColor | kUV0);
    for (int frame = 0; frame < 10; ++frame)
    {
        SCOPED_TRACE(frame);
        m_Device->GetFrameStats().ResetFrameCounters();
        // Both the positions and the green value depend on the frame number, so every frame brings
        // new vertex data.
        const float shift = static_cast<float>(frame) * 0.01f;
        SetQuad(mesh, -1 + shift, shift, -1, 1, ColorRGBA32{255, static_cast<uint8_t>(frame), 0, 255});
        // Two edits and two draws in one frame still upload once.
        SetQuad(mesh, -1 + shift, shift, -1, 1, ColorRGBA32{255, static_cast<uint8_t>(frame), 0, 255});
        DrawSubMesh(map, mesh, 0);
        const Calls calls = Take();
        const GfxFrameCounters& counters = m_Device->GetFrameStats().counters;
        EXPECT_EQ(counters.vertexUploads, 1);
        EXPECT_EQ(counters.indexUploads, 1);
        EXPECT_EQ(counters.drawCalls, 1);
        // Frame 0 creates two buffers, one for vertices and one for indices. Later frames must
        // create none, which shows that the same buffers are reused.
        EXPECT_EQ(Count(calls, "glGenBuffers("), frame == 0 ? 2 : 0);
        // A vertex takes 12 bytes of position, 4 of colour and 8 of texture coordinate, 24 in all,
        // so four vertices make 96. Frame 0 expects no such call; later frames rewrite the whole
        // range in place.
        EXPECT_EQ(Count(calls, "glBufferSubData(GL_ARRAY_BUFFER, 0, 96, ptr)"), frame == 0 ? 0 : 1);
        EXPECT_EQ(Count(calls, "glDrawElements(4, 6, GL_UNSIGNED_SHORT, null)"), 1);
        DrawSubMesh(map, mesh, 0); // nothing changed: no upload
        EXPECT_EQ(m_Device->GetFrameStats().counters.vertexUploads, 1);
        // Discards the second draw's calls; left in the recorder, they would make the next frame
        // count two glDrawElements calls.
        Take();
    }
}

TEST_F(MeshGLES20Recorder, AMeshWithoutTrianglesHasNoVertexBuffer)
{
    Mesh& mesh = m_Objects->Make();
    const Vector3f positions[3] = {};
    mesh.SetVertices(positions, 3);
    EXPECT_EQ(mesh.GetVertexBuffer(kPos), nullptr);
    DrawSubMesh(IdentityMap(kPos), mesh, 0);
    // Nothing has been taken since SetUp, so this covers both the GetVertexBuffer request and the
    // draw.
    EXPECT_EQ(Count(Take(), "glGenBuffers("), 0);
    // Triangles make one; emptying them deletes it again.
    const uint32_t triangles[3] = {0, 1, 2};
    mesh.SetIndices(triangles, 3, 0, kMeshTopologyTriangles, 0);
    EXPECT_NE(mesh.GetVertexBuffer(kPos), nullptr);
    // A null pointer is passed together with a count of 0, which leaves the submesh without
    // indices.
    mesh.SetIndices(nullptr, 0, 0, kMeshTopologyTriangles, 0);
    EXPECT_EQ(mesh.GetVertexBuffer(kPos), nullptr);
}

TEST_F(MeshGLES20Recorder, MissingTextureCoordinatesAndColoursAreFilledForTheDraw)
{
    Mesh& mesh = m_Objects->Make();
    const Vector3f positions[3] = {};
    const Vector2f uvs[3] = {Vector2f(0.5f, 0.5f), Vector2f(1, 0), Vector2f(0, 1)};
    const uint32_t triangles[3] = {0, 1, 2};
    mesh.SetVertices(positions, 3);
    mesh.SetUv(0, uvs, 3);
    mesh.SetIndices(triangles, 3, 0, kMeshTopologyTriangles, 0);
    // The draw asks for two channels the mesh lacks, and they are filled differently: colours are
    // added to the mesh, while the second texture coordinate set only borrows the first one's
    // data.
    DrawSubMesh(IdentityMap(kPos | kUV0 | kUV1 | kColor), mesh, 0);
    const Calls calls = Take();
    // Texture coordinate 1 (location 4) reads texture coordinate 0's bytes (location 3), offset 12 + 4.
    EXPECT_EQ(Count(calls, "glVertexAttribPointer(3, 2, GL_FLOAT, 0, 24, ptr)"), 1);
    // The stride of 24 already includes the added colours: 12 + 4 + 8. Without them it would be
    // 20.
    EXPECT_EQ(Count(calls, "glVertexAttribPointer(4, 2, GL_FLOAT, 0, 24, ptr)"), 1);
    auto* vbo = static_cast<GLES2VBO*>(mesh.GetExistingVertexBuffer());
    ASSERT_NE(vbo, nullptr);
    // The recorded calls show pointers only as "ptr", so equal channel records are what proves
    // that both sets read the same bytes.
    EXPECT_EQ(vbo->GetChannel(kVertexChannelTexCoord1), vbo->GetChannel(kVertexChannelTexCoord0));
    // The colours the draw wanted were added to the mesh, opaque white.
    core::vector<ColorRGBA32> colors;
    mesh.GetColors32(colors);
    // An assertion rather than an expectation, because colors[2] is read next.
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(colors[2].r, 255);
    EXPECT_EQ(colors[2].a, 255);
    EXPECT_EQ(mesh.GetAvailableChannels() & kUV1, 0u); // the mesh itself gains no second set
}

TEST_F(MeshGLES20Recorder, UploadMeshDataGivesUpTheCpuCopiesOnceTheGpuHoldsThem)
{
    GetGraphicsCaps().clientMemoryForDynamicGeometry = false;
    Mesh& mesh = m_Objects->Make();
    // Quads: the vertex buffer converts them at every draw from its own copy of the indices.
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
    const uint32_t quad[4] = {0, 1, 2, 3};
    mesh.SetVertices(positions, 4);
    mesh.SetIndices(quad, 4, 0, kMeshTopologyQuads, 0);
    // Copied by value before the upload, to compare with after the mesh has given up its vertex
    // data.
    const AABB bounds = mesh.GetBounds();
    mesh.UploadMeshData(true);
    EXPECT_FALSE(mesh.IsReadable());
    EXPECT_EQ(mesh.GetVertexData().GetDataPtr(), nullptr);
    EXPECT_TRUE(mesh.GetIndexBuffer().empty());
    EXPECT_EQ(mesh.GetVertexCount(), 4u); // the layout and counts stay
    VBO* vbo = mesh.GetExistingVertexBuffer();
    ASSERT_NE(vbo, nullptr);
    EXPECT_FALSE(vbo->NeedsCpuVertexData());
    // Drops the upload's calls so that only the draw below is counted.
    Take();

    m_Device->GetFrameStats().ResetFrameCounters();
    DrawSubMesh(IdentityMap(kPos), mesh, 0);
    const Calls calls = Take();
    // OpenGL ES 2.0 has no quad primitive, so the 4 quad indices are drawn as two triangles with 6
    // indices.
    EXPECT_EQ(Count(calls, "glDrawElements(4, 6, GL_UNSIGNED_SHORT, null)"), 1);
    EXPECT_EQ(m_Device->GetFrameStats().counters.vertexUploads, 0); // the GPU copy is drawn as it is
    EXPECT_EQ(m_Device->GetFrameStats().counters.triangles, 2);

    // Growing the submesh count recomputes bounds from data that is gone: the old bounds stay.
    mesh.SetSubMeshCount(3);
    EXPECT_EQ(mesh.GetBounds().GetCenter().x, bounds.GetCenter().x);
    EXPECT_EQ(mesh.GetBounds().GetExtent().y, bounds.GetExtent().y);
    // A restored context rebuilds the index buffer from the vertex buffer's own copy.
    m_Device->ReleaseDynamicResources();
    vbo->Recreate();
    // 8 bytes are the 4 original quad indices at 2 bytes each; the 6 converted ones would take 12.
    EXPECT_EQ(Count(Take(), "glBufferData(GL_ELEMENT_ARRAY_BUFFER, 8, ptr, GL_STATIC_DRAW)"), 1);
}

TEST_F(MeshGLES20Recorder, DynamicMeshesAskForDynamicStreamsAndIndices)
{
    GetGraphicsCaps().clientMemoryForDynamicGeometry = false;
    Mesh& mesh = m_Objects->Make();
    mesh.MarkDynamic();
    SetQuad(mesh, -1, 1, -1, 1, ColorRGBA32{1, 2, 3, 4});
    // The mesh was marked dynamic before this first request, so the buffer is created with the
    // dynamic modes already chosen.
    VBO* vbo = mesh.GetVertexBuffer(kPos);
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(vbo->GetVertexStreamMode(0), kStreamModeDynamic);
    EXPECT_TRUE(vbo->AreIndicesDynamic());
    EXPECT_EQ(static_cast<GLES2VBO*>(vbo)->GetVertexUsage(), static_cast<uint32_t>(GL_STREAM_DRAW));
}

// ---- Mesa ----------------------------------------------------------------------------------------------

using RGBA = std::array<uint8_t, 4>;

// Draws through Mesa into a small offscreen colour buffer and reads the pixels back, checking what
// the recorder tests cannot see.
class MeshGLES20Mesa : public ::testing::Test
{
  protected:
    static constexpr int kSize = 16;

    void SetUp() override
    {
        std::string reason;
        // Skipping returns from SetUp at once with m_Device still null, and TearDown runs all the
        // same.
        if (UseMesaGL(2, &reason) == nullptr)
            GTEST_SKIP() << reason;
        m_SavedCaps = GetGraphicsCaps();
        {
            ScopedConsoleCapture quiet;
            m_Device.reset(static_cast<GfxDeviceGLES20*>(CreateGLES20Device()));
        }
        SetGfxDevice(m_Device.get());
        GetGraphicsCaps().hasProgramBinaryCache = false;
        const GLDispatchTable& gl = GetGL();
        gl.glGenRenderbuffers(1, &m_Color);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, m_Color);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, kSize, kSize);
        gl.glGenFramebuffers(1, &m_Framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Color);
        gl.glViewport(0, 0, kSize, kSize);
        gl.glDisable(GL_BLEND);
        // The expected pixels need positions to reach clip space unchanged: x from -1 to 1 spans
        // 16 pixels, so x = 0 lies between pixels 7 and 8.
        m_Device->SetProjectionMatrix(Matrix4x4f());
        m_Device->SetViewMatrix(Matrix4x4f());
        m_Device->SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        m_Device->SetFixedFunctionLighting(false, false, 0); // unlit: colour from the vertices
        m_Objects = std::make_unique<MeshObjects>();
    }
    void TearDown() override
    {
        // After a skipped SetUp there is nothing to release, and m_SavedCaps was never filled, so
        // restoring it would overwrite the global capabilities.
        if (m_Device == nullptr)
            return;
        // The meshes must go while the device can still delete their buffers.
        m_Objects.reset();
        const GLDispatchTable& gl = GetGL();
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glDeleteFramebuffers(1, &m_Framebuffer);
        gl.glDeleteRenderbuffers(1, &m_Color);
        DestroyFixedFunctionCaches();
        SetGfxDevice(nullptr);
        m_Device.reset();
        SetGlslGpuProgramFactory(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }
    void ClearTarget()
    {
        const GLDispatchTable& gl = GetGL();
        // Opaque black, the value tests expect in the half that the quad leaves uncovered.
        gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    ::testing::AssertionResult TargetIs(RGBA left, RGBA right, const char* name)
    {
        // Compares columns 0 to 7 with left and 8 to 15 with right on every row. The pixels come
        // from the framebuffer bound in SetUp.
        const RGBAImage image = ReadPixelsRGBA(0, 0, kSize, kSize);
        return ImageMatches(
            image, [&](int x, int, uint8_t out[4]) { std::memcpy(out, (x < kSize / 2 ? left : right).data(), 4); }, 2,
            name);
    }

    GfxCapabilities m_SavedCaps;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    std::unique_ptr<MeshObjects> m_Objects;
    GLuint m_Framebuffer = 0;
    GLuint m_Color = 0;
};

TEST_F(MeshGLES20Mesa, TheDrawnQuadShowsTheEditedPositionsAndColours)
{
    Mesh& mesh = m_Objects->Make();
    mesh.MarkDynamic();
    const VertexChannelMap map = IdentityMap(kPos | kColor);
    ClearTarget();
    SetQuad(mesh, -1, 0, -1, 1, ColorRGBA32{255, 0, 0, 255});
    DrawSubMesh(map, mesh, 0);
    EXPECT_TRUE(TargetIs({255, 0, 0, 255}, {0, 0, 0, 255}, "mesh_quad_left_red"));

    // Without this clear the red of the first draw would remain on the left, and the check could
    // not tell whether the quad had moved.
    ClearTarget();
    SetQuad(mesh, 0, 1, -1, 1, ColorRGBA32{0, 255, 0, 255});
    DrawSubMesh(map, mesh, 0);
    EXPECT_TRUE(TargetIs({0, 0, 0, 255}, {0, 255, 0, 255}, "mesh_quad_right_green"));
}
} // namespace
