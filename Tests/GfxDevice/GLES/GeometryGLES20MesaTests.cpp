// OpenGL ES 2.0 geometry on Mesa: meshes, dynamic chunks, immediate mode and the immediate shapes draw the
// pixels they should, count what they drew, and draw the same again after the GL objects were released.
// Every case runs with and without client memory for dynamic geometry.
#include "Runtime/GfxDevice/GLES/DynamicVBOGLES20.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramCache.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/VBOGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxVertexLight.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TexEnvBinding.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Tests/GfxDevice/GLES/GeometryTestMeshes.h"
#include "Tests/GfxDevice/GLES/ModulatedTexelSetup.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace
{
using RGBA = std::array<uint8_t, 4>;

// Each test draws into a 16 by 16 renderbuffer through a real device and checks the pixels read
// back. The bool parameter is the value given to clientMemoryForDynamicGeometry, so expected
// upload counts depend on it while expected pixels do not.
class GeometryGLES20Mesa : public ::testing::TestWithParam<bool>
{
  protected:
    static constexpr int kSize = 16;

    void SetUp() override
    {
        std::string reason;
        // Skipping leaves m_Device null, which is how TearDown knows there is nothing to undo.
        if (UseMesaGL(2, &reason) == nullptr)
            GTEST_SKIP() << reason;
        // Taken before the device is created and before the two changes below, so TearDown
        // restores the values from before the test.
        m_SavedCaps = GetGraphicsCaps();
        {
            ScopedConsoleCapture quiet;
            m_Device.reset(static_cast<GfxDeviceGLES20*>(CreateGLES20Device()));
        }
        SetGfxDevice(m_Device.get());
        GetGraphicsCaps().hasProgramBinaryCache = false;
        // Set before a test makes its first VBO, so all of its geometry is handled in one mode.
        GetGraphicsCaps().clientMemoryForDynamicGeometry = GetParam();
        const GLDispatchTable& gl = GetGL();
        gl.glGenRenderbuffers(1, &m_Color);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, m_Color);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, kSize, kSize);
        gl.glGenFramebuffers(1, &m_Framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Color);
        gl.glViewport(0, 0, kSize, kSize);
        gl.glDisable(GL_BLEND);
        ClearTarget();
        // With these matrices positions act as clip coordinates: -1 to 1 spans the 16 pixels, each
        // 0.125 wide, and x = 0 falls between pixels 7 and 8.
        m_Device->SetProjectionMatrix(Matrix4x4f());
        m_Device->SetViewMatrix(Matrix4x4f());
        m_Device->SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    }
    void TearDown() override
    {
        // After a skip the capabilities were never saved either, so going on would replace them
        // with default ones.
        if (m_Device == nullptr)
            return;
        const GLDispatchTable& gl = GetGL();
        // The deleter calls into the device, so the VBOs have to go before m_Device is reset.
        m_VBOs.clear();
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
        gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
    }

    // The fixture keeps ownership and the caller only borrows the pointer. It stays valid when the
    // vector grows, because only the owning pointers move, not the VBOs.
    VBO* NewVBO()
    {
        m_VBOs.emplace_back(m_Device->CreateVBO(), VBODeleter{m_Device.get()});
        return m_VBOs.back().get();
    }
    struct VBODeleter
    {
        GfxDeviceGLES20* device;
        void operator()(VBO* vbo) const { device->DeleteVBO(vbo); }
    };

    // Expected colour per pixel: the left and right halves, and an optional middle row.
    ::testing::AssertionResult TargetIs(RGBA left, RGBA right, const char* name)
    {
        const RGBAImage image = ReadPixelsRGBA(0, 0, kSize, kSize);
        // Only x picks the colour: columns 0 to 7 expect left and columns 8 to 15 expect right, in
        // all rows.
        return ImageMatches(
            image, [&](int x, int, uint8_t out[4]) { std::memcpy(out, (x < kSize / 2 ? left : right).data(), 4); }, 2,
            name);
    }

    // Fixed function, unlit, colour from the vertices.
    void UseVertexColours() { m_Device->SetFixedFunctionLighting(false, false, 0); }

    GfxCapabilities m_SavedCaps;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    // Declared after m_Device so that it is destroyed first, since its deleters need a living
    // device.
    std::vector<std::unique_ptr<VBO, VBODeleter>> m_VBOs;
    GLuint m_Framebuffer = 0;
    GLuint m_Color = 0;
};

// The shader packs one component each of the colour, the texture coordinate and the normal into
// separate output channels, so an attribute that is bound wrongly shows up in its own channel.
TEST_P(GeometryGLES20Mesa, MeshesDrawWithAGlesProgram)
{
    const char text[] = "!!GLES#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesColor;\n"
                        "attribute vec3 _glesNormal;\nattribute vec4 _glesMultiTexCoord0;\n"
                        "uniform mat4 glstate_matrix_mvp;\nvarying lowp vec4 v;\n"
                        "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                        "  v = vec4(_glesColor.r, _glesMultiTexCoord0.x, _glesNormal.z, 1.0);\n}\n#endif\n"
                        "#ifdef FRAGMENT\nvarying lowp vec4 v;\nvoid main() {\n  gl_FragColor = v;\n}\n#endif\n";
    CreateGpuProgramOutput output;
    std::unique_ptr<GpuProgram> program(CreateGpuProgram(text, output, 8));
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    ASSERT_NE(output.channels, nullptr);
    output.parameters->MakeReady();
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* params[kShaderTypeCount] = {};
    const uint8_t* buffers[kShaderTypeCount] = {};
    // One program object holds both stages of the text, so just the vertex slot is filled and the
    // other slots stay null.
    programs[kShaderVertex] = program.get();
    params[kShaderVertex] = output.parameters;
    m_Device->SetShaders(programs, params, buffers);

    TwoMeshes meshes({255, 0, 0, 255}, {0, 0, 0, 255});
    meshes.left.SetVBO(NewVBO());
    VBO* dynamic = NewVBO();
    dynamic->SetVertexStreamMode(0, kStreamModeDynamic);
    dynamic->SetIndicesDynamic(true);
    meshes.right.SetVBO(dynamic);
    // Reset right before the draws, so the counts below cover these two meshes and nothing from
    // the setup.
    m_Device->GetFrameStats().ResetFrameCounters();
    DrawTestSubMesh(*output.channels, meshes.left, 0);
    DrawTestSubMesh(*output.channels, meshes.right, 0);
    // Red (or none), the UV's 0.5 and the normal's z.
    EXPECT_TRUE(TargetIs({255, 128, 255, 255}, {0, 128, 255, 255}, "gles2_mesh_program"));
    const GfxFrameCounters& counters = m_Device->GetFrameStats().counters;
    // Two quads, one draw each: 2 x 2 triangles and 2 x 4 vertices.
    EXPECT_EQ(counters.drawCalls, 2);
    EXPECT_EQ(counters.triangles, 4);
    EXPECT_EQ(counters.vertices, 8);
    // The static mesh always has GL buffers; the small dynamic one only without client memory (three).
    EXPECT_EQ(counters.vertexUploads, GetParam() ? 1 : 4);
    // Index uploads follow the same split: one for the static mesh, plus one for the dynamic mesh
    // when it uses GL buffers.
    EXPECT_EQ(counters.indexUploads, GetParam() ? 1 : 2);
    EXPECT_EQ(static_cast<GLES2VBO*>(dynamic)->UsesVertexBuffer(), !GetParam());

    // The device goes on using the program it was given, and the local unique_ptr destroys it when
    // the test returns, so it is taken off the device first.
    programs[kShaderVertex] = nullptr;
    m_Device->SetShaders(programs, params, buffers);
}

// The light meets the surface head on, so the lit colour is white x 0.5. Times the texel (255,
// 128, 0) that gives about (128, 64, 0) on both halves, whichever way the mesh is stored.
TEST_P(GeometryGLES20Mesa, MeshesDrawVertexLitAndTexturedWithAGeneratedProgram)
{
    // Texture times the lit colour: a white material under a half-bright light straight on.
    const uint8_t texel[4] = {255, 128, 0, 255};
    ModulatedTexel modulated = ApplyModulatedTexel(*m_Device, texel);
    ASSERT_NE(modulated.combiners, nullptr);
    const ColorRGBAf black(0, 0, 0, 1);
    const ColorRGBAf white(1, 1, 1, 1);
    m_Device->SetFixedFunctionLighting(true, false, 0);
    m_Device->SetMaterial(black, white, black, black, 0.0f);
    m_Device->SetAmbient(black);
    GfxVertexLight light;
    light.type = kGfxLightDirectional;
    light.position = Vector4f(0.0f, 0.0f, -1.0f, 0.0f); // shining into the screen
    light.color = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_Device->SetLight(0, light);
    m_Device->DisableLights(1);

    TwoMeshes meshes({255, 255, 255, 255}, {255, 255, 255, 255});
    meshes.left.SetVBO(NewVBO());
    VBO* dynamic = NewVBO();
    // Only the vertex stream is made dynamic here, while the test above makes the indices dynamic
    // as well.
    dynamic->SetVertexStreamMode(0, kStreamModeDynamic);
    meshes.right.SetVBO(dynamic);
    const VertexChannelMap map = IdentityChannelMap(kTestMaskAll);
    DrawTestSubMesh(map, meshes.left, 0);
    DrawTestSubMesh(map, meshes.right, 0);
    EXPECT_TRUE(TargetIs({128, 64, 0, 255}, {128, 64, 0, 255}, "gles2_mesh_vertex_lit_textured"));

    // The combiners and the texture belong to this test, not to the fixture, so they are released
    // here while the device still exists.
    m_Device->SetFixedFunctionLighting(false, false, 0);
    m_Device->DeleteTextureCombiners(modulated.combiners);
    m_Device->DeleteTexture(modulated.texture);
}

// A dynamic quad chunk of positions and colours over the half [x0, x1].
void DrawQuadChunk(GfxDevice& device, float x0, float x1, RGBA color)
{
    DynamicVBO& dynamic = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    const uint32_t mask = kTestMaskPosition | kTestMaskColor;
    // Quads are asked for with 4 vertices and 0 indices, so the index pointer is never written
    // through. A failed ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_TRUE(dynamic.GetChunk(mask, 4, 0, kDrawQuads, &vertices, &indices));
    const std::vector<TestVertex> quad = QuadVertices(x0, x1, -1, 1, color);
    uint8_t* out = static_cast<uint8_t*>(vertices);
    for (const TestVertex& v : quad)
    {
        // The chunk holds just the two channels of the mask, tightly packed: 12 bytes of position,
        // then 4 of colour. Vertex 2 therefore starts at byte 32.
        std::memcpy(out, v.position, 12);
        std::memcpy(out + 12, v.color, 4);
        out += 16;
    }
    // The chunk is released with the counts really written before it is drawn.
    dynamic.ReleaseChunk(4, 0);
    dynamic.DrawChunk(IdentityChannelMap(mask));
}

// Four draws build on one another without a clear between them, so each check also shows that a
// later draw left the other half alone.
TEST_P(GeometryGLES20Mesa, DynamicQuadChunkAndImmediateQuadsStripsAndLines)
{
    UseVertexColours();
    m_Device->GetFrameStats().ResetFrameCounters();
    DrawQuadChunk(*m_Device, -1, 0, {0, 0, 255, 255});
    // A strip over the right half.
    m_Device->ImmediateBegin(kPrimitiveTriangleStrip);
    // Set once, the colour applies to all the vertices that follow.
    m_Device->ImmediateColor(0.0f, 1.0f, 0.0f, 1.0f);
    const float strip[4][2] = {{0, -1}, {1, -1}, {0, 1}, {1, 1}};
    for (const auto& corner : strip)
        m_Device->ImmediateVertex(corner[0], corner[1], 0.0f);
    m_Device->ImmediateEnd();
    EXPECT_TRUE(TargetIs({0, 0, 255, 255}, {0, 255, 0, 255}, "gles2_chunk_and_strip"));

    // Immediate quads over the left half, then a line through the middle of the bottom row.
    m_Device->ImmediateBegin(kPrimitiveQuads);
    m_Device->ImmediateColor(1.0f, 0.0f, 0.0f, 1.0f);
    for (const TestVertex& v : QuadVertices(-1, 0, -1, 1, {0, 0, 0, 0}))
        m_Device->ImmediateVertex(v.position[0], v.position[1], 0.0f);
    m_Device->ImmediateEnd();
    EXPECT_TRUE(TargetIs({255, 0, 0, 255}, {0, 255, 0, 255}, "gles2_immediate_quads"));
    // A pixel is 2/16 high in clip space, so the centre of row 0 lies half of that above -1, at
    // -0.9375.
    const float bottomRow = -1.0f + 1.0f / kSize;
    m_Device->ImmediateBegin(kPrimitiveLines);
    m_Device->ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_Device->ImmediateVertex(-1.0f, bottomRow, 0.0f);
    m_Device->ImmediateVertex(1.0f, bottomRow, 0.0f);
    m_Device->ImmediateEnd();
    const RGBAImage image = ReadPixelsRGBA(0, 0, kSize, kSize);
    // Under the line the left half is red, so green and blue tell white from the quad. Row 1 must
    // still have no green, which shows the line is one pixel high. On the green right half it is
    // the red channel that tells.
    EXPECT_EQ(image.At(3, 0)[1], 255);
    EXPECT_EQ(image.At(3, 0)[2], 255);
    EXPECT_EQ(image.At(3, 1)[1], 0);
    EXPECT_EQ(image.At(12, 0)[0], 255);

    const GfxFrameCounters& counters = m_Device->GetFrameStats().counters;
    EXPECT_EQ(counters.drawCalls, 4);
    // In the order chunk, strip, quads and line: the line counts as one primitive in the triangle
    // counter, giving 7, and it adds 2 vertices, giving 14.
    EXPECT_EQ(counters.triangles, 2 + 2 + 2 + 1);
    EXPECT_EQ(counters.vertices, 4 + 4 + 4 + 2);
    // Drawing must leave no vertex attribute array enabled.
    EXPECT_EQ(GetEnabledAttributeMask(), 0u);
}

// Both shapes take their colour from ImmediateColor called outside a begin and end pair.
TEST_P(GeometryGLES20Mesa, ImmediateCubeAndSphereDraw)
{
    UseVertexColours();
    m_Device->ImmediateColor(1.0f, 1.0f, 0.0f, 1.0f);
    // The 0.5 is half the edge length: -0.5 maps to (-0.5 + 1) / 2 x 16 = 4, and 0.5 maps to 12,
    // the first pixel outside.
    m_Device->ImmediateShape(0.0f, 0.0f, 0.0f, 0.5f, kImmediateShapeCube);
    RGBAImage image = ReadPixelsRGBA(0, 0, kSize, kSize);
    // The cube covers [-0.5, 0.5]: pixels 4 to 11.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const bool inside = x >= 4 && x < 12 && y >= 4 && y < 12;
            EXPECT_EQ(image.At(x, y)[0], inside ? 255 : 0) << x << ", " << y;
        }

    ClearTarget();
    m_Device->ImmediateColor(0.0f, 1.0f, 1.0f, 1.0f);
    m_Device->ImmediateShape(0.0f, 0.0f, 0.0f, 0.5f, kImmediateShapeSphere);
    image = ReadPixelsRGBA(0, 0, kSize, kSize);
    // Its faces touch the sphere of radius 0.5; its corners lie within 0.63 of the centre.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // Converts the pixel's centre to clip space: x = 8 gives 8.5 / 16 x 2 - 1 = 0.0625.
            const float dx = (x + 0.5f) / kSize * 2.0f - 1.0f;
            const float dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Pixels between 0.45 and 0.68 go unchecked, because the outline of the flat-faced
            // sphere runs there. Pixel (8, 8), at about 0.09, must be covered, and pixel (0, 0),
            // at about 1.33, must be empty.
            if (r < 0.45f)
            {
                EXPECT_EQ(image.At(x, y)[2], 255) << x << ", " << y;
            }
            else if (r > 0.68f)
            {
                EXPECT_EQ(image.At(x, y)[2], 0) << x << ", " << y;
            }
        }
}

TEST_P(GeometryGLES20Mesa, AfterReleasingDynamicResourcesTheNextFrameDrawsTheSamePixels)
{
    UseVertexColours();
    TwoMeshes meshes({255, 0, 0, 255}, {0, 255, 0, 255});
    meshes.left.SetVBO(NewVBO());
    VBO* dynamic = NewVBO();
    dynamic->SetVertexStreamMode(0, kStreamModeDynamic);
    meshes.right.SetVBO(dynamic);
    const VertexChannelMap map = IdentityChannelMap(kTestMaskPosition | kTestMaskColor);
    // One frame goes through three paths: a static mesh on the left, a dynamic mesh on the right
    // and a dynamic chunk over the middle, pixels 4 to 11 across.
    auto frame = [&]
    {
        ClearTarget();
        DrawTestSubMesh(map, meshes.left, 0);
        DrawTestSubMesh(map, meshes.right, 0);
        DrawQuadChunk(*m_Device, -0.5f, 0.5f, {0, 0, 255, 255});
        return ReadPixelsRGBA(0, 0, kSize, kSize);
    };
    const RGBAImage before = frame();
    // One sample for each of the three draws, so that two equally blank frames could not pass the
    // comparison below.
    EXPECT_EQ(before.At(0, 0)[0], 255);
    EXPECT_EQ(before.At(8, 8)[2], 255);
    EXPECT_EQ(before.At(15, 8)[1], 255);

    m_Device->ReleaseDynamicResources();
    const GLDispatchTable& gl = GetGL();
    // The target and viewport were set with direct GL calls, not through the device, so the test
    // sets them again itself to have the second frame land in the same place.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    gl.glViewport(0, 0, kSize, kSize);
    UseVertexColours();
    const RGBAImage after = frame();
    // Both frames come from the same calls on the same driver, so they are compared exactly, with
    // no tolerance.
    EXPECT_EQ(after.pixels, before.pixels);
    // A nonzero name shows that the static mesh has a GL vertex buffer after the second frame.
    EXPECT_NE(static_cast<GLES2VBO*>(meshes.left.GetSharedVBO(0))->GetVertexBufferName(0), 0u);
}

TEST_P(GeometryGLES20Mesa, AMappedDynamicStreamDrawsWhatWasWrittenIntoIt)
{
    UseVertexColours();
    // Positions and colours (16 bytes a vertex) over the whole target, dynamic: GL buffers need more than
    // 1,024 bytes in client-memory mode, so the quad is repeated 20 times (80 vertices).
    std::vector<TestVertex> vertices;
    // 80 vertices x 16 bytes are 1,280 bytes, above the limit, where a single quad would be only
    // 64. The copies lie on top of each other in one opaque colour, so the picture is that of one
    // quad.
    std::vector<uint16_t> indices;
    for (int i = 0; i < 20; ++i)
    {
        for (const TestVertex& v : QuadVertices(-1, 1, -1, 1, {255, 0, 0, 255}))
            vertices.push_back(v);
        // Each quad gets two triangles over its own four vertices: i = 1 adds 4, 5, 6, 4, 6, 7,
        // and the highest index is 79.
        for (int k : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<uint16_t>(i * 4 + k));
    }
    const uint32_t mask = kTestMaskPosition | kTestMaskColor;
    TestMesh mesh(vertices, mask, indices, kPrimitiveTriangles);
    VBO* vbo = NewVBO();
    vbo->SetVertexStreamMode(0, kStreamModeDynamic);
    mesh.SetVBO(vbo);
    const VertexChannelMap map = IdentityChannelMap(mask);
    DrawTestSubMesh(map, mesh, 0);
    EXPECT_TRUE(TargetIs({255, 0, 0, 255}, {255, 0, 0, 255}, "gles2_before_map"));
    // Makes sure that both modes really use a GL buffer here; otherwise the mapping below would
    // not exercise one.
    ASSERT_TRUE(static_cast<GLES2VBO*>(vbo)->UsesVertexBuffer());

    // Rewrite every vertex blue through the map, as skinning does, and draw again.
    VertexStreamData stream;
    ASSERT_TRUE(vbo->MapVertexStream(stream, 0));
    ASSERT_EQ(stream.vertexCount, 80);
    ASSERT_EQ(stream.stride, 16u);
    for (int i = 0; i < stream.vertexCount; ++i)
    {
        uint8_t* out = stream.buffer + static_cast<size_t>(i) * stream.stride;
        // The position is written again along with the colour, so the result does not depend on
        // what the mapped memory held. The last vertex starts at 79 x 16 = 1,264.
        std::memcpy(out, vertices[static_cast<size_t>(i)].position, 12);
        const uint8_t blue[4] = {0, 0, 255, 255};
        std::memcpy(out + 12, blue, 4);
    }
    // The stream has to be unmapped before the next draw, because GL does not allow drawing from a
    // buffer that is still mapped.
    vbo->UnmapVertexStream(0);
    // Without the clear, red pixels from the first draw could remain where the second drew
    // nothing.
    ClearTarget();
    DrawTestSubMesh(map, mesh, 0);
    EXPECT_TRUE(TargetIs({0, 0, 255, 255}, {0, 0, 255, 255}, "gles2_after_map"));
}

// Bool() yields false and true, so each test runs once as GLBuffers and once as ClientMemory.
// Google Test requires these suffixes to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(ClientMemory, GeometryGLES20Mesa, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "ClientMemory" : "GLBuffers"; });
} // namespace
