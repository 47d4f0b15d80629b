// OpenGL ES 3.0 geometry on Mesa: meshes drawn through GLES3VBO and its vertex array objects with "!!GLES3" and
// generated programs, dynamic chunks through mapped pooled buffers or client memory, stream rotation, quad
// conversion, the rebuild after the GL objects were released, screen read-back into images, and skinning by
// transform feedback against a CPU reference. Pixels are read back.
#include "Runtime/GfxDevice/GLES/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES/DynamicVBOGLES30.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramCache.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES/TransformFeedbackSkinning.h"
#include "Runtime/GfxDevice/GLES/VBOGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TextureFormatServices.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureFormatServicesInstall.h"
#include "Tests/GfxDevice/GLES/GeometryTestMeshes.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using RGBA = std::array<uint8_t, 4>;

// The ES3 device on Mesa drawing into a 16 x 16 screen registered as the back buffer; the parameter says
// whether dynamic chunks avoid mapped buffers (client memory, as on Adreno).
class GeometryGLES30Mesa : public ::testing::TestWithParam<bool>
{
  protected:
    static constexpr int kSize = 16;

    // The parameter is read here, so it holds for the whole test. When no Mesa context can be had,
    // GTEST_SKIP returns before the device is created and m_Device stays null, which is what
    // TearDown tests for. The saved capabilities are taken before the device is created, because
    // GetGraphicsCaps() is a global that tests change and TearDown has to put back.
    void SetUp() override
    {
        std::string reason;
        if (UseMesaGL(3, &reason) == nullptr)
            GTEST_SKIP() << reason;
        m_SavedCaps = GetGraphicsCaps();
        {
            ScopedConsoleCapture quiet;
            m_Device.reset(static_cast<GfxDeviceGLES30*>(CreateGLES30Device()));
        }
        SetGfxDevice(m_Device.get());
        // The reference reaches the global capabilities, so these two writes last until TearDown.
        // They come after the device's creation and before the first draw.
        GfxCapabilities& caps = GetGraphicsCaps();
        caps.hasProgramBinaryCache = false;
        caps.avoidMappedDynamicBuffers = GetParam();
        m_Screen.width = kSize;
        m_Screen.height = kSize;
        m_Screen.Create();
        m_ScreenColor = m_Device->CreateExternalColorSurface(nullptr, 0, m_Screen.color, kSize, kSize, true, 1, true);
        m_ScreenDepth = m_Device->CreateExternalDepthSurface(nullptr, 0, m_Screen.depth, kSize, kSize, false, 1, true);
        m_Device->SetExternalFramebuffer(m_ScreenColor, m_ScreenDepth, m_Screen.framebuffer);
        m_Device->SetBackBufferFromExternal(m_ScreenColor, m_ScreenDepth);
        // With default view and projection matrices the test meshes give their positions directly
        // in clip space: x from -1 to 1 spans the 16 columns, and x = 0 falls between columns 7
        // and 8, the boundary that TargetIs uses.
        m_Device->SetProjectionMatrix(Matrix4x4f());
        m_Device->SetViewMatrix(Matrix4x4f());
        m_Device->SetFixedFunctionLighting(false, false, 0);
        m_Device->SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        GfxBlendState opaque;
        m_Device->SetBlendState(m_Device->CreateBlendState(opaque), 0.0f);
        GfxRasterState raster;
        // With culling off, the winding of a test quad, or of the triangles a quad is converted
        // to, cannot make it vanish.
        raster.cullMode = kCullOff;
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
        const int rect[4] = {0, 0, kSize, kSize};
        m_Device->SetViewport(rect);
        ClearTarget();
    }
    // The order matters. The VBOs go first because their deleter calls into the device, and the
    // surfaces are destroyed through the device before the screen they wrap. The global device
    // pointer is cleared before the object dies, and the buffer pool is emptied once nothing on
    // the device can hold its buffers any more. The capabilities are restored last.
    void TearDown() override
    {
        if (m_Device == nullptr)
            return;
        m_VBOs.clear();
        m_Device->DestroyExternalSurface(m_ScreenColor);
        m_Device->DestroyExternalSurface(m_ScreenDepth);
        m_Screen.Destroy();
        DestroyFixedFunctionCaches();
        SetGfxDevice(nullptr);
        m_Device.reset();
        DataBufferPool::Get().DropAll();
        SetGlslGpuProgramFactory(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    void ClearTarget() { m_Device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0); }

    // The fixture keeps ownership, so a test must not delete what it gets. The returned pointer
    // stays valid when m_VBOs grows, since growth moves the unique_ptr and not the VBO.
    GLES3VBO* NewVBO()
    {
        m_VBOs.emplace_back(m_Device->CreateVBO(), VBODeleter{m_Device.get()});
        return static_cast<GLES3VBO*>(m_VBOs.back().get());
    }
    struct VBODeleter
    {
        // A plain pointer, not an owner: the device has to outlive the VBOs. TearDown clears
        // m_VBOs before it resets m_Device.
        GfxDeviceGLES30* device;
        void operator()(VBO* vbo) const { device->DeleteVBO(vbo); }
    };

    ::testing::AssertionResult TargetIs(RGBA left, RGBA right, const char* name)
    {
        // The read-back covers the whole screen. Columns 0 to 7 are compared with the left colour
        // and columns 8 to 15 with the right one, so a quad that ends one column too early or too
        // late fails as well.
        const RGBAImage image = ReadPixelsRGBA(0, 0, kSize, kSize);
        return ImageMatches(
            image, [&](int x, int, uint8_t out[4]) { std::memcpy(out, (x < kSize / 2 ? left : right).data(), 4); }, 2,
            name);
    }

    // A quad chunk of positions and colours over [x0, x1], repeated so its vertices take the given bytes at
    // least (16 bytes a vertex).
    void DrawQuadChunk(float x0, float x1, RGBA color, int repeats = 1)
    {
        // The steps are fixed: GetChunk hands out memory, the vertices are written, ReleaseChunk
        // states how many were used, and DrawChunk draws them. ASSERT_TRUE can be used because the
        // helper returns void; a failure leaves the helper but not the test that called it.
        DynamicVBO& dynamic = m_Device->GetDynamicVBO();
        void* vertices = nullptr;
        void* indices = nullptr;
        const uint32_t mask = kTestMaskPosition | kTestMaskColor;
        // Four vertices a quad: 20 repeats give 80 vertices, or 1,280 bytes. The copies lie
        // exactly on top of each other, so the repeats change the size of the chunk but not the
        // pixels.
        const uint32_t count = 4u * static_cast<uint32_t>(repeats);
        ASSERT_TRUE(dynamic.GetChunk(mask, count, 0, kDrawQuads, &vertices, &indices));
        const std::vector<TestVertex> quad = QuadVertices(x0, x1, -1, 1, color);
        uint8_t* out = static_cast<uint8_t*>(vertices);
        for (int r = 0; r < repeats; ++r)
            for (const TestVertex& v : quad)
            {
                // Position and colour are interleaved in the order of the mask: 12 bytes of
                // floats, then 4 bytes of colour. The stride of 16 must agree with the mask given
                // to GetChunk.
                std::memcpy(out, v.position, 12);
                std::memcpy(out + 12, v.color, 4);
                out += 16;
            }
        // Released before the draw, because the vertices may lie in a mapped buffer and GL does
        // not draw from a buffer that is still mapped. The pointers from GetChunk must not be used
        // after this.
        dynamic.ReleaseChunk(count, 0);
        dynamic.DrawChunk(IdentityChannelMap(mask));
    }

    GfxCapabilities m_SavedCaps;
    std::unique_ptr<GfxDeviceGLES30> m_Device;
    // Declared after m_Device, so that even without TearDown the VBOs would be destroyed before
    // the device their deleter needs.
    std::vector<std::unique_ptr<VBO, VBODeleter>> m_VBOs;
    TestScreen m_Screen;
    RenderSurfaceGLES30* m_ScreenColor = nullptr;
    RenderSurfaceGLES30* m_ScreenDepth = nullptr;
};

TEST_P(GeometryGLES30Mesa, AStaticAndADynamicMeshDrawThroughVertexArraysWithAGles3Program)
{
    // One text holds both stages, parted by the VERTEX and FRAGMENT macros. The output colour
    // takes a different attribute in each channel: red from the vertex colour, green from the
    // texture coordinate and blue from the normal. A wrongly bound array therefore shows in its
    // own channel; the expected 128 in green is a texture coordinate of 0.5.
    const char text[] = "!!GLES3#ifdef VERTEX\n#version 300 es\nin vec4 _glesVertex;\nin vec4 _glesColor;\n"
                        "in vec3 _glesNormal;\nin vec4 _glesMultiTexCoord0;\nuniform mat4 glstate_matrix_mvp;\n"
                        "out lowp vec4 v;\nvoid main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                        "  v = vec4(_glesColor.r, _glesMultiTexCoord0.x, _glesNormal.z, 1.0);\n}\n#endif\n"
                        "#ifdef FRAGMENT\n#version 300 es\nin lowp vec4 v;\nout lowp vec4 color;\n"
                        "void main() {\n  color = v;\n}\n#endif\n";
    CreateGpuProgramOutput output;
    std::unique_ptr<GpuProgram> program(CreateGpuProgram(text, output, kGfxRendererOpenGLES30));
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    ASSERT_NE(output.channels, nullptr);
    output.parameters->MakeReady();
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* params[kShaderTypeCount] = {};
    const uint8_t* buffers[kShaderTypeCount] = {};
    // The vertex slot alone is filled, as the one program object was created from the text of both
    // stages.
    programs[kShaderVertex] = program.get();
    params[kShaderVertex] = output.parameters;
    m_Device->SetShaders(programs, params, buffers);

    TwoMeshes meshes({255, 0, 0, 255}, {0, 0, 0, 255});
    GLES3VBO* left = NewVBO();
    meshes.left.SetVBO(left);
    GLES3VBO* dynamic = NewVBO();
    // The modes are set before SetVBO hands the mesh over, so the first buffers are already of the
    // dynamic kinds that are checked below. The left mesh keeps the defaults and gets static ones.
    dynamic->SetVertexStreamMode(0, kStreamModeDynamic);
    dynamic->SetIndicesDynamic(true);
    meshes.right.SetVBO(dynamic);
    // Reset after the meshes were set up, so that the counters hold just the two draws: two quads
    // of 2 triangles and 4 vertices make 4 and 8.
    m_Device->GetFrameStats().ResetFrameCounters();
    DrawTestSubMesh(*output.channels, meshes.left, 0);
    DrawTestSubMesh(*output.channels, meshes.right, 0);
    EXPECT_TRUE(TargetIs({255, 128, 255, 255}, {0, 128, 255, 255}, "gles3_mesh_program"));
    const GfxFrameCounters& counters = m_Device->GetFrameStats().counters;
    EXPECT_EQ(counters.drawCalls, 2);
    EXPECT_EQ(counters.triangles, 4);
    EXPECT_EQ(counters.vertices, 8);
    EXPECT_EQ(left->GetVertexStream(0).buffers[0]->GetKind(), kDataBufferStaticVertex);
    EXPECT_EQ(dynamic->GetVertexStream(0).buffers[0]->GetKind(), kDataBufferDynamicVertex);
    EXPECT_EQ(dynamic->GetIndexBuffer()->GetKind(), kDataBufferDynamicIndex);

    // Drawn again with the same map: the one vertex array is bound again, none is added.
    const GLES3VBO::VertexArray* vao = left->GetVaoCacheEntry(0).vao;
    // The pointer is compared after the second draw: the same address in entry 0 and a null entry
    // 1 together show that the cache was hit and not extended.
    ASSERT_NE(vao, nullptr);
    DrawTestSubMesh(*output.channels, meshes.left, 0);
    EXPECT_EQ(left->GetVaoCacheEntry(0).vao, vao);
    EXPECT_EQ(left->GetVaoCacheEntry(1).vao, nullptr);
    EXPECT_EQ(GetGL().glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The device is given empty slots before the unique_ptr frees the program at the end of the
    // test; otherwise it would keep a pointer to a destroyed object for the draws or the teardown
    // that follow.
    programs[kShaderVertex] = nullptr;
    m_Device->SetShaders(programs, params, buffers);
}

TEST_P(GeometryGLES30Mesa, GeneratedProgramsDrawMeshesAndChunksSmallAndLarge)
{
    TwoMeshes meshes({255, 0, 0, 255}, {0, 255, 0, 255});
    meshes.left.SetVBO(NewVBO());
    meshes.right.SetVBO(NewVBO());
    // No shaders are set in this test, so the draws depend on programs generated for the current
    // fixed-function state. The map names position and colour and leaves the meshes' other
    // channels unbound.
    const VertexChannelMap map = IdentityChannelMap(kTestMaskPosition | kTestMaskColor);
    DrawTestSubMesh(map, meshes.left, 0);
    DrawTestSubMesh(map, meshes.right, 0);
    EXPECT_TRUE(TargetIs({255, 0, 0, 255}, {0, 255, 0, 255}, "gles3_mesh_generated"));

    // A small chunk stays in client memory; 20 quads (1,280 bytes) go through a pooled buffer.
    m_Device->GetFrameStats().ResetFrameCounters();
    // This chunk has 4 vertices, 64 bytes. Both chunks cover what the meshes drew before, so
    // leftover red or green pixels would show that a chunk was not drawn.
    DrawQuadChunk(-1, 0, {0, 0, 255, 255});
    DrawQuadChunk(0, 1, {255, 255, 0, 255}, 20);
    EXPECT_TRUE(TargetIs({0, 0, 255, 255}, {255, 255, 0, 255}, "gles3_chunks"));
    const GfxFrameCounters& counters = m_Device->GetFrameStats().counters;
    EXPECT_EQ(counters.drawCalls, 2);
    EXPECT_EQ(counters.triangles, 2 + 40);
    EXPECT_EQ(counters.vertices, 4 + 80);
    EXPECT_EQ(GetGL().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(GeometryGLES30Mesa, LargeChunksAreMappedUnlessMappingIsAvoided)
{
    // The cast to the concrete type gives access to GetVertexBuffer and GetVertexStorage, which
    // tell where a chunk lives.
    DynamicGLES3VBO& dynamic = static_cast<DynamicGLES3VBO&>(m_Device->GetDynamicVBO());
    void* vertices = nullptr;
    void* indices = nullptr;
    const uint32_t mask = kTestMaskPosition | kTestMaskColor;
    // 60 vertices of 16 bytes (960) stay in client memory; 61 (976, rounded to 1,024) are mapped.
    ASSERT_TRUE(dynamic.GetChunk(mask, 60, 0, kDrawQuads, &vertices, &indices));
    EXPECT_EQ(dynamic.GetVertexBuffer(), nullptr);
    EXPECT_EQ(vertices, dynamic.GetVertexStorage());
    // No vertices are reported as used, yet the chunk is still released and drawn, so that it is
    // finished before the next GetChunk asks for the larger one.
    dynamic.ReleaseChunk(0, 0);
    dynamic.DrawChunk(IdentityChannelMap(mask));
    ASSERT_TRUE(dynamic.GetChunk(mask, 61, 0, kDrawQuads, &vertices, &indices));
    // The parameter decides: in the Mapped run a pooled buffer must be held, and in the
    // ClientMemory run the pointer must stay null although the chunk has passed the size limit.
    EXPECT_EQ(dynamic.GetVertexBuffer() != nullptr, !GetParam());
    dynamic.ReleaseChunk(0, 0);
    dynamic.DrawChunk(IdentityChannelMap(mask));
    EXPECT_EQ(GetGL().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(GeometryGLES30Mesa, AfterReleasingDynamicResourcesTheNextFrameDrawsTheSamePixels)
{
    TwoMeshes meshes({255, 0, 0, 255}, {0, 255, 0, 255});
    meshes.left.SetVBO(NewVBO());
    GLES3VBO* dynamic = NewVBO();
    dynamic->SetVertexStreamMode(0, kStreamModeDynamic);
    meshes.right.SetVBO(dynamic);
    const VertexChannelMap map = IdentityChannelMap(kTestMaskPosition | kTestMaskColor);
    // One complete frame, used before and after the release. Viewport and clear are part of it, so
    // neither run depends on what the other left behind, and the pixels are read before EndFrame.
    auto frame = [&]
    {
        m_Device->BeginFrame();
        const int rect[4] = {0, 0, kSize, kSize};
        m_Device->SetViewport(rect);
        ClearTarget();
        DrawTestSubMesh(map, meshes.left, 0);
        DrawTestSubMesh(map, meshes.right, 0);
        // The blue chunk spans x from -0.5 to 0.5, which is columns 4 to 11. Red stays visible on
        // columns 0 to 3 and green on 12 to 15, so one image shows the static mesh, the dynamic
        // mesh and the chunk.
        DrawQuadChunk(-0.5f, 0.5f, {0, 0, 255, 255}, 20);
        const RGBAImage image = ReadPixelsRGBA(0, 0, kSize, kSize);
        m_Device->EndFrame();
        return image;
    };
    const RGBAImage before = frame();
    // One probe for each draw: column 0 is the static mesh, column 8 the chunk and column 15 the
    // dynamic mesh. Without them two equally empty frames would pass the comparison below.
    EXPECT_EQ(before.At(0, 0)[0], 255);
    EXPECT_EQ(before.At(8, 8)[2], 255);
    EXPECT_EQ(before.At(15, 8)[1], 255);

    m_Device->ReleaseDynamicResources();
    // The shell hands its screen over again after a loss.
    m_Device->SetExternalFramebuffer(m_ScreenColor, m_ScreenDepth, m_Screen.framebuffer);
    m_Device->SetBackBufferFromExternal(m_ScreenColor, m_ScreenDepth);
    m_Device->SetFixedFunctionLighting(false, false, 0);
    GfxBlendState opaque;
    m_Device->SetBlendState(m_Device->CreateBlendState(opaque), 0.0f);
    const RGBAImage after = frame();
    // The whole images are compared byte by byte. The test itself neither creates new VBOs nor
    // calls SetVBO again, so the meshes have to come back through the objects they already had.
    EXPECT_EQ(after.pixels, before.pixels);
    EXPECT_NE(dynamic->GetVertexStream(0).buffers[0], nullptr);
    // The stream has a buffer again and starts over at the first place of its rotation.
    EXPECT_EQ(dynamic->GetVertexStream(0).current, 0);
}

TEST_P(GeometryGLES30Mesa, QuadsAreDrawnAsTrianglesAndAMappedStreamDrawsWhatWasWritten)
{
    // Two quads over the whole target, 8 indices.
    std::vector<TestVertex> vertices = QuadVertices(-1, 0, -1, 1, {255, 0, 0, 255});
    // The second quad is appended, so vertices 0 to 3 are the left half and 4 to 7 the right one.
    // Both are red, and a missing half would stay black.
    for (const TestVertex& v : QuadVertices(0, 1, -1, 1, {255, 0, 0, 255}))
        vertices.push_back(v);
    const uint32_t mask = kTestMaskPosition | kTestMaskColor;
    // Each group of four indices is a quad. ES has no quad primitive, so the 8 indices become 2 x
    // 2 triangles, which is why the counter must read 4 for a single draw call.
    TestMesh mesh(vertices, mask, {0, 1, 2, 3, 4, 5, 6, 7}, kPrimitiveQuads);
    GLES3VBO* vbo = NewVBO();
    vbo->SetVertexStreamMode(0, kStreamModeDynamic);
    mesh.SetVBO(vbo);
    const VertexChannelMap map = IdentityChannelMap(mask);
    m_Device->GetFrameStats().ResetFrameCounters();
    DrawTestSubMesh(map, mesh, 0);
    EXPECT_TRUE(TargetIs({255, 0, 0, 255}, {255, 0, 0, 255}, "gles3_quads"));
    EXPECT_EQ(m_Device->GetFrameStats().counters.triangles, 4);
    EXPECT_EQ(m_Device->GetFrameStats().counters.drawCalls, 1);

    // Drawn this frame: the map moves to the next buffer, and writes blue through it.
    VertexStreamData stream;
    // Mapping after a draw in the same frame must not overwrite vertices the GPU may still read,
    // so the stream's index goes from 0 to 1.
    ASSERT_TRUE(vbo->MapVertexStream(stream, 0));
    EXPECT_EQ(vbo->GetVertexStream(0).current, 1);
    ASSERT_EQ(stream.vertexCount, 8);
    for (int i = 0; i < stream.vertexCount; ++i)
    {
        // The address is computed from the stride the stream reports. Positions are written as
        // well as colours, because this is a different buffer from the one that was drawn and its
        // old contents cannot be counted on.
        uint8_t* out = stream.buffer + static_cast<size_t>(i) * stream.stride;
        std::memcpy(out, vertices[static_cast<size_t>(i)].position, 12);
        const uint8_t blue[4] = {0, 0, 255, 255};
        std::memcpy(out + 12, blue, 4);
    }
    // The unmap has to come before the draw. The target is then cleared, so the blue that is read
    // back can come from the second draw alone.
    vbo->UnmapVertexStream(0);
    ClearTarget();
    DrawTestSubMesh(map, mesh, 0);
    EXPECT_TRUE(TargetIs({0, 0, 255, 255}, {0, 0, 255, 255}, "gles3_after_map"));
    EXPECT_EQ(GetGL().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Runs the suite twice: false gives the instance named Mapped, true the one named ClientMemory.
INSTANTIATE_TEST_SUITE_P(DynamicBuffers, GeometryGLES30Mesa, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "ClientMemory" : "Mapped"; });

// ---- Read-back -----------------------------------------------------------------------------------------------

using ReadbackGLES30Mesa = GeometryGLES30Mesa;

TEST_P(ReadbackGLES30Mesa, ImagesReadStraightIntoTheirRowsOrThroughABlock)
{
    // Installed before the images are used, since the second read needs a conversion from the RGBA
    // pixels of the screen to RGB24.
    FillTextureFormatServices(GetTextureFormatServices());
    m_Device->Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    // RGBA32 rows of exactly the rectangle's width: straight into row 5.
    std::vector<uint8_t> rgba(static_cast<size_t>(4) * 4 * 8, 7);
    PixelImage image(4, 8, 16, kTexFormatRGBA32, rgba.data());
    // The image lies over the vector's own memory, 8 rows of 16 bytes filled with 7. A rectangle
    // of 4 x 2 placed at row 5 may change rows 5 and 6; the loop checks that the 7s above and
    // below survive.
    ASSERT_TRUE(m_Device->ReadPixelsIntoImage(image, 0, 0, 4, 2, 0, 5));
    for (int y = 0; y < 8; ++y)
    {
        const uint8_t* row = rgba.data() + static_cast<size_t>(y) * 16;
        const bool read = y == 5 || y == 6;
        EXPECT_EQ(row[0], read ? 255 : 7) << y;
        EXPECT_EQ(row[1], read ? 0 : 7) << y;
    }
    // RGB24 through the block, converted, at (1, 1).
    std::vector<uint8_t> rgb(static_cast<size_t>(3) * 4 * 4, 9);
    PixelImage image24(4, 4, 12, kTexFormatRGB24, rgb.data());
    // A row is 12 bytes and a pixel 3, so the 2 x 2 block at (1, 1) starts at byte 12 + 3 and ends
    // before byte 12 + 9. The bytes at 0 and 12 + 9 must keep their 9, which shows that nothing
    // spills to the left, above or to the right.
    ASSERT_TRUE(m_Device->ReadPixelsIntoImage(image24, 0, 0, 2, 2, 1, 1));
    EXPECT_EQ(rgb[0], 9);
    EXPECT_EQ(rgb[12 + 3], 255);
    EXPECT_EQ(rgb[12 + 4], 0);
    EXPECT_EQ(rgb[12 + 9], 9);
}

TEST_P(ReadbackGLES30Mesa, ScreenshotsOfRenderTexturesAndGrabsCopyThePixels)
{
    // RGB10_A2 (format 8) reads; a half-float render texture (format 2) is refused.
    RenderSurfaceHandle target = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 2, 8, 0);
    m_Device->SetRenderTargets(1, &target, nullptr, 0, -1, 0);
    m_Device->Clear(kGfxClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    std::vector<uint8_t> pixels(8 * 8 * 4);
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, 8, 8, pixels.data()));
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[1], 255);
    // A driver may lack this render texture format, and the refusal can be tested only where the
    // surface can be made.
    if (GetGraphicsCaps().supportsRenderTextureFormat[2])
    {
        RenderSurfaceHandle half = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 2, 2, 0);
        m_Device->SetRenderTargets(1, &half, nullptr, 0, -1, 0);
        // Holds the expected error message, which is then searched, and ends with the block.
        ScopedConsoleCapture capture;
        EXPECT_FALSE(m_Device->CaptureScreenshot(0, 0, 8, 8, pixels.data()));
        EXPECT_NE(capture.GetText().find("Active FBO is not compatible with screenshots"), std::string::npos);
        m_Device->DestroyRenderSurface(half);
    }

    // The screen grabbed into a 2D render texture (a copy), then a render texture into another (blits).
    RenderSurfaceHandle back = m_Device->GetBackBufferColorSurface();
    m_Device->SetRenderTargets(1, &back, m_Device->GetBackBufferDepthSurface(), 0, -1, 0);
    m_Device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    RenderSurfaceHandle grabbed = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 2, 0, 0);
    m_Device->GrabIntoRenderTexture(grabbed, nullptr, 0, 0, 8, 8);
    // CaptureScreenshot reads the active target, so the grabbed texture is made active before its
    // pixels can be checked.
    m_Device->SetRenderTargets(1, &grabbed, nullptr, 0, -1, 0);
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, 8, 8, pixels.data()));
    EXPECT_EQ(pixels[2], 255);
    RenderSurfaceHandle copy = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 2, 0, 0);
    m_Device->GrabIntoRenderTexture(copy, nullptr, 4, 0, 4, 8);
    // A grab must leave the caller's target in place: the source is still the active framebuffer
    // although the copy was written in between.
    EXPECT_EQ(m_Device->GetCurrentFramebuffer()->key.color[0], grabbed);
    m_Device->SetRenderTargets(1, &copy, nullptr, 0, -1, 0);
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, 4, 8, pixels.data()));
    EXPECT_EQ(pixels[2], 255);
    m_Device->DestroyRenderSurface(copy);
    m_Device->DestroyRenderSurface(grabbed);
    m_Device->DestroyRenderSurface(target);
    EXPECT_EQ(GetGL().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// These tests run once, with the parameter false. The alias gives them a suite name of their own,
// so they are not repeated for both kinds of dynamic chunks.
INSTANTIATE_TEST_SUITE_P(Mapped, ReadbackGLES30Mesa, ::testing::Values(false));

// ---- Skinning by transform feedback ------------------------------------------------------------------------

struct SkinCase
{
    const char* name;
    // One, two or four. With one bone the weight is implied and is not stored.
    int bonesPerVertex;
    bool normals;
    bool tangents;
    int method; // forced by the limits: 0 uniforms, 1 uniform buffer, 2 texture
};

class SkinningGLES30Mesa : public GeometryGLES30Mesa
{
};

// Bone b: a rotation about z by 0.3 b radians, scaled by 1 + 0.1 b, translated by (0.1 b, -0.2 b, 0.05 b).
Matrix4x4f BoneMatrix(int b)
{
    // Bone 0 comes out without rotation, scale or translation; bone 1 turns by 0.3, scales by 1.1
    // and moves by (0.1, -0.2, 0.05). Transform also reads (0, 2), (1, 2), (2, 0) and (2, 1),
    // which keep their default values here.
    Matrix4x4f m;
    const float angle = 0.3f * static_cast<float>(b);
    const float scale = 1.0f + 0.1f * static_cast<float>(b);
    m(0, 0) = std::cos(angle) * scale;
    m(0, 1) = -std::sin(angle) * scale;
    m(1, 0) = std::sin(angle) * scale;
    m(1, 1) = std::cos(angle) * scale;
    m(2, 2) = scale;
    m(0, 3) = 0.1f * static_cast<float>(b);
    m(1, 3) = -0.2f * static_cast<float>(b);
    m(2, 3) = 0.05f * static_cast<float>(b);
    return m;
}

// Pass w = 1 for a position, which adds the translation, and w = 0 for a direction, which leaves
// it out. The fourth row is not used. The output must not be the input array, since out[0] is
// written before in[0] is read for the next row.
void Transform(const Matrix4x4f& m, const float in[3], float w, float out[3])
{
    for (int r = 0; r < 3; ++r)
        out[r] = m(r, 0) * in[0] + m(r, 1) * in[1] + m(r, 2) * in[2] + m(r, 3) * w;
}

// Works in place and needs a vector that is not zero, as it divides by the length.
void Normalize(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
}

// Builds the source vertices, the packed weights and indices and the expected result side by side,
// runs one job on the GPU, and then maps the destination buffer to compare it float by float. The
// bones must number at least one, because the indices are taken modulo their count.
void SkinsLikeTheCpu(GfxDeviceGLES30& device, const SkinCase& c, GLES3VBO* destination, int boneCount)
{
    constexpr int kVertices = 6;
    // Bit n stands for vertex channel n, as the layout loop below tests it. Normals and tangents
    // together give 1 + 2 + 32 = 35 and 3 + 3 + 4 = 10 floats a vertex.
    const uint32_t channelMask = 1u | (c.normals ? 2u : 0u) | (c.tangents ? 32u : 0u);
    const int floatsPerVertex = 3 + (c.normals ? 3 : 0) + (c.tangents ? 4 : 0);
    std::vector<float> source;
    std::vector<uint8_t> skin;
    std::vector<float> expected;
    for (int v = 0; v < kVertices; ++v)
    {
        const float p[3] = {0.1f * v, 0.2f - 0.05f * v, 0.3f};
        const float n[3] = {0.0f, 0.6f, 0.8f};
        const float t[4] = {1.0f, 0.0f, 0.0f, -1.0f};
        source.insert(source.end(), p, p + 3);
        if (c.normals)
            source.insert(source.end(), n, n + 3);
        if (c.tangents)
            source.insert(source.end(), t, t + 4);
        // The modulo keeps each index inside the bone array and spreads the vertices over
        // different bones: with 13 bones, vertex 5 uses bones 5, 6, 7 and 8.
        int32_t indices[4] = {v % boneCount, (v + 1) % boneCount, (v + 2) % boneCount, (v + 3) % boneCount};
        float weights[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        if (c.bonesPerVertex == 2)
        {
            weights[0] = 0.75f;
            weights[1] = 0.25f;
        }
        if (c.bonesPerVertex == 4)
        {
            weights[0] = 0.4f;
            weights[1] = 0.3f;
            weights[2] = 0.2f;
            weights[3] = 0.1f;
        }
        const int k = c.bonesPerVertex;
        // The skin data holds the weights first and the indices after them, 4 bytes each: 4 bytes
        // a vertex for one bone, 16 for two and 32 for four. The same sizes return in skinWords
        // below.
        if (k > 1)
        {
            const uint8_t* w = reinterpret_cast<const uint8_t*>(weights);
            skin.insert(skin.end(), w, w + 4 * k);
        }
        const uint8_t* i = reinterpret_cast<const uint8_t*>(indices);
        skin.insert(skin.end(), i, i + 4 * k);

        float outP[3] = {}, outN[3] = {}, outT[3] = {};
        // The CPU reference transforms by each bone and sums the weighted results. As the
        // transforms are linear, this equals one transform by the blended matrix.
        for (int b = 0; b < k; ++b)
        {
            if (weights[b] <= 0.0f)
                continue;
            float tp[3], tn[3], tt[3];
            const Matrix4x4f m = BoneMatrix(indices[b]);
            Transform(m, p, 1.0f, tp);
            Transform(m, n, 0.0f, tn);
            Transform(m, t, 0.0f, tt);
            for (int r = 0; r < 3; ++r)
            {
                outP[r] += weights[b] * tp[r];
                outN[r] += weights[b] * tn[r];
                outT[r] += weights[b] * tt[r];
            }
        }
        // The order position, normal, tangent must match the channel offsets of the destination,
        // because the buffer is compared as one plain run of floats.
        expected.insert(expected.end(), outP, outP + 3);
        if (c.normals)
        {
            Normalize(outN);
            expected.insert(expected.end(), outN, outN + 3);
        }
        if (c.tangents)
        {
            // Directions are normalized after the blend, since the bones scale them. The fourth
            // component of the tangent is a sign, not a direction, and passes through unchanged.
            Normalize(outT);
            expected.insert(expected.end(), outT, outT + 3);
            expected.push_back(t[3]);
        }
    }
    std::vector<Matrix4x4f> bones;
    for (int b = 0; b < boneCount; ++b)
        bones.push_back(BoneMatrix(b));

    // The destination: a dynamic stream of the skinned channels, as a skinned mesh's VBO has.
    VertexBufferData data;
    int offset = 0;
    const int channels[3] = {kVertexChannelVertex, kVertexChannelNormal, kVertexChannelTangent};
    for (int ch : channels)
    {
        if ((channelMask & (1u << ch)) == 0)
            continue;
        // Offsets are packed without gaps: with normals and tangents they are 0, 12 and 24 with a
        // stride of 40, and with tangents alone 0 and 12 with a stride of 28.
        data.channels[ch].offset = static_cast<uint8_t>(offset);
        data.channels[ch].dimension = static_cast<uint8_t>(ch == kVertexChannelTangent ? 4 : 3);
        offset += ch == kVertexChannelTangent ? 16 : 12;
    }
    data.streams[0].channelMask = channelMask;
    data.streams[0].stride = static_cast<uint8_t>(offset);
    data.vertexCount = kVertices;
    destination->SetVertexStreamMode(0, kStreamModeDynamic);
    destination->UpdateVertexData(data);

    GpuSkinningJob* job = device.CreateGpuSkinningJob();
    ASSERT_NE(job, nullptr);
    // The job is described in full before the uploads, which need the counts and strides to size
    // the source buffer.
    job->SetVertexCount(kVertices);
    job->SetChannelMask(channelMask);
    job->SetSourceStride(floatsPerVertex * 4);
    job->SetDestinationBuffer(destination);
    job->SetBonesPerVertex(c.bonesPerVertex);
    device.UploadGpuSkinSource(job, source.data(), skin.data(), false);
    device.UploadGpuSkinBones(job, boneCount, bones.data());
    const TransformFeedbackSkinningInfo* info = static_cast<TransformFeedbackSkinningInfo*>(job);
    ASSERT_NE(info->GetBoneMethod(), nullptr);
    EXPECT_EQ(info->GetBoneMethod()->GetKind(), c.method) << c.name;
    const int skinWords = c.bonesPerVertex == 1 ? 1 : c.bonesPerVertex * 2;
    // Vertex and skin data share one buffer: ten floats and eight skin words for 6 vertices make
    // 18 x 4 x 6 = 432 bytes.
    EXPECT_EQ(info->GetSourceBufferSize(), (floatsPerVertex + skinWords) * 4 * kVertices) << c.name;
    device.RunGpuSkinning(job, true);

    const GLDispatchTable& gl = GetGL();
    // Looked up after the run and through the stream's current index, so it names the buffer the
    // stream points to once skinning is done.
    const GLuint target = destination->GetVertexStream(0).buffers[destination->GetVertexStream(0).current]->GetGLName();
    // This binding point takes no part in drawing, so the read-back disturbs neither vertex arrays
    // nor vertex buffer bindings. Mapping for reading waits until the GPU has written the results.
    gl.glBindBuffer(GL_COPY_READ_BUFFER, target);
    const int bytes = static_cast<int>(expected.size() * sizeof(float));
    const float* skinned =
        static_cast<const float*>(gl.glMapBufferRange(GL_COPY_READ_BUFFER, 0, bytes, GL_MAP_READ_BIT));
    ASSERT_NE(skinned, nullptr) << c.name;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(skinned[i], expected[i], 1e-5f) << c.name << " float " << i;
    gl.glUnmapBuffer(GL_COPY_READ_BUFFER);
    gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
    device.DeleteGpuSkinningJob(job);
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
}

TEST_P(SkinningGLES30Mesa, MeshesDeformByTransformFeedbackAsOnTheCpu)
{
    const SkinCase cases[] = {
        {"one bone, positions", 1, false, false, 0},
        {"two bones, normals", 2, true, false, 0},
        {"four bones, normals and tangents", 4, true, true, 0},
        {"four bones, tangents, uniform buffer", 4, false, true, 1},
        {"two bones, normals, texture", 2, true, false, 2},
        {"one bone, normals and tangents, texture", 1, true, true, 2},
    };
    GfxCapabilities& caps = GetGraphicsCaps();
    const GfxCapabilities limits = caps;
    for (const SkinCase& c : cases)
    {
        // Starts from the driver's own limits each time, so a limit lowered for one case does not
        // carry over to the next.
        caps = limits;
        if (c.method >= 1)
            caps.maxVertexUniformComponents = 64; // too few for any bones as plain uniforms
        // With too few uniforms and no uniform buffers, the texture is the method that remains.
        if (c.method == 2)
            caps.skinningUniformBuffersOK = false;
        SkinsLikeTheCpu(*m_Device, c, NewVBO(), 13);
    }
    caps = limits;
}

TEST_P(SkinningGLES30Mesa, MeshesOfOneCombinationShareAProgram)
{
    auto job = [&](GLES3VBO* destination)
    {
        GpuSkinningJob* j = m_Device->CreateGpuSkinningJob();
        j->SetVertexCount(3);
        j->SetChannelMask(1);
        j->SetSourceStride(12);
        j->SetDestinationBuffer(destination);
        j->SetBonesPerVertex(1);
        const float source[9] = {};
        const int32_t indices[3] = {};
        m_Device->UploadGpuSkinSource(j, source, indices, true);
        const Matrix4x4f bones[13];
        m_Device->UploadGpuSkinBones(j, 13, bones);
        return static_cast<TransformFeedbackSkinningInfo*>(j);
    };
    // The check below uses the difference, as programs made earlier may still be counted.
    const size_t before = GetTransformFeedbackProgramCount();
    TransformFeedbackSkinningInfo* a = job(NewVBO());
    TransformFeedbackSkinningInfo* b = job(NewVBO());
    EXPECT_EQ(a->GetBoneCount(), 16);
    ASSERT_NE(a->GetProgram(), nullptr);
    EXPECT_EQ(a->GetProgram(), b->GetProgram());
    EXPECT_EQ(GetTransformFeedbackProgramCount(), before + 1);
    // One index word a vertex and no weights.
    EXPECT_EQ(a->GetSourceBufferSize(), 3 * 4 * 4);
    m_Device->DeleteGpuSkinningJob(a);
    m_Device->DeleteGpuSkinningJob(b);
}

INSTANTIATE_TEST_SUITE_P(Mapped, SkinningGLES30Mesa, ::testing::Values(false));
} // namespace
