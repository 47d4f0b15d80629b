// The OpenGL ES 3.0 device on a Mesa ES3 context: immediate-mode batches drawn with the generated "300 es"
// fixed-function programs into the shell's screen and into render textures, a multisampled surface resolved by
// a framebuffer blit, a built-in matrix uploaded through a uniform block, and the back buffer after the active
// target is destroyed. Pixels are read back.
#include "Runtime/GfxDevice/GLES/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramCache.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TextureFormatServices.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureFormatServicesInstall.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using RGBA = std::array<uint8_t, 4>;

// Each test gets its own device on a real Mesa context, drawing into an offscreen 32 x 16 screen.
// SetUp and TearDown mirror each other, because the current device, the capability record, the
// buffer pool and the program factory are global and would otherwise leak from one test into the
// next.
class GLES30DeviceMesa : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::string reason;
        // Without a Mesa ES3 context the skip returns from SetUp here. m_Device stays null and no
        // screen is created, which is what TearDown tests for.
        if (UseMesaGL(3, &reason) == nullptr)
            GTEST_SKIP() << reason;
        // Copied before the device is made and before the flag below is changed, so that TearDown
        // can restore the record as it was.
        m_SavedCaps = GetGraphicsCaps();
        {
            // The capture covers device creation alone. Its text is kept because the first test
            // looks for the creation line in it.
            ScopedConsoleCapture quiet;
            m_Device.reset(static_cast<GfxDeviceGLES30*>(CreateGLES30Device()));
            m_CreationText = quiet.GetText();
        }
        SetGfxDevice(m_Device.get());
        GetGraphicsCaps().hasProgramBinaryCache = false;
        m_Screen.width = 32;
        m_Screen.height = 16;
        m_Screen.Create();
        // The screen as the shell hands it over: its renderbuffers wrapped, its framebuffer registered.
        m_ScreenColor = m_Device->CreateExternalColorSurface(nullptr, 0, m_Screen.color, m_Screen.width,
                                                             m_Screen.height, true, 1, true);
        m_ScreenDepth = m_Device->CreateExternalDepthSurface(nullptr, 0, m_Screen.depth, m_Screen.width,
                                                             m_Screen.height, false, 1, true);
        // The pair of surfaces is registered with its framebuffer name first; the next call then
        // finds that framebuffer when it makes the same pair the back buffer.
        m_Device->SetExternalFramebuffer(m_ScreenColor, m_ScreenDepth, m_Screen.framebuffer);
        m_Device->SetBackBufferFromExternal(m_ScreenColor, m_ScreenDepth);
        // With plain view and projection matrices the positions passed to Quad and Triangles are
        // clip-space coordinates, so x = 0 falls on the border between the two halves of the
        // viewport.
        m_Device->SetProjectionMatrix(Matrix4x4f());
        m_Device->SetViewMatrix(Matrix4x4f());
        // Lighting and blending are off, the colour is white and nothing is culled, so a pixel
        // read back equals the colour given to the batch, and the winding of its corners doesn't
        // matter.
        m_Device->SetFixedFunctionLighting(false, false, 0);
        m_Device->SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        GfxBlendState opaque;
        m_Device->SetBlendState(m_Device->CreateBlendState(opaque), 0.0f);
        GfxRasterState raster;
        raster.cullMode = kCullOff;
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when there is nothing to release.
        if (m_Device == nullptr)
            return;
        // The wrappers go first, while the device still exists. They don't own the GL objects,
        // which m_Screen frees afterwards.
        m_Device->DestroyExternalSurface(m_ScreenColor);
        m_Device->DestroyExternalSurface(m_ScreenDepth);
        m_Screen.Destroy();
        DestroyFixedFunctionCaches();
        // The global pointer is cleared before the device is destroyed, so it never points to a
        // dead object.
        SetGfxDevice(nullptr);
        m_Device.reset();
        // Emptied after the device is gone, so that buffers it may hand back while being destroyed
        // are dropped as well.
        DataBufferPool::Get().DropAll();
        SetGlslGpuProgramFactory(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    void Viewport(int width, int height)
    {
        // The order is x, y, width, height. Tests call this again after switching between the 32 x
        // 16 screen and a 16 x 8 target before they draw.
        const int rect[4] = {0, 0, width, height};
        m_Device->SetViewport(rect);
    }
    // Quads over [x0, x1] x [-1, 1] in clip space, in one batch.
    void Quad(float x0, float x1, float r, float g, float b)
    {
        // Four vertices of 220 bytes make 880 bytes, few enough to be drawn from client memory;
        // only the indices come from a buffer.
        m_Device->ImmediateBegin(kPrimitiveQuads);
        m_Device->ImmediateColor(r, g, b, 1.0f);
        const float corners[4][2] = {{x0, -1}, {x1, -1}, {x1, 1}, {x0, 1}};
        for (const auto& corner : corners)
            m_Device->ImmediateVertex(corner[0], corner[1], 0.0f);
        m_Device->ImmediateEnd();
    }
    // Two triangles over [x0, x1] x [-1, 1], repeated so the batch (12 vertices) goes through a pooled buffer.
    void Triangles(float x0, float x1, float r, float g, float b)
    {
        m_Device->ImmediateBegin(kPrimitiveTriangles);
        m_Device->ImmediateColor(r, g, b, 1.0f);
        const float corners[6][2] = {{x0, -1}, {x1, -1}, {x1, 1}, {x0, -1}, {x1, 1}, {x0, 1}};
        // One pass gives 6 vertices or 1,320 bytes, which would still go through client memory.
        // Two passes give 12 vertices or 2,640 bytes. The second pass covers the same pixels in
        // the same colour, so the image is unaffected.
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& corner : corners)
                m_Device->ImmediateVertex(corner[0], corner[1], 0.0f);
        m_Device->ImmediateEnd();
    }
    static ::testing::AssertionResult HalvesAre(int width, int height, RGBA left, RGBA right, const char* name)
    {
        // Reads whichever framebuffer is bound at the time, so the caller has to bind the one it
        // means to check.
        const RGBAImage image = ReadPixelsRGBA(0, 0, width, height);
        // The split is at width / 2: for a width of 32, columns 0 to 15 must be the left colour
        // and 16 to 31 the right one. The row is ignored, so every row has to match.
        return ImageMatches(
            image, [&](int x, int, uint8_t out[4]) { std::memcpy(out, (x < width / 2 ? left : right).data(), 4); }, 2,
            name);
    }

    GfxCapabilities m_SavedCaps;
    std::unique_ptr<GfxDeviceGLES30> m_Device;
    std::string m_CreationText;
    TestScreen m_Screen;
    // Wrappers made by the device around the renderbuffers of m_Screen. They must be given back to
    // the device before m_Screen is destroyed.
    RenderSurfaceGLES30* m_ScreenColor = nullptr;
    RenderSurfaceGLES30* m_ScreenDepth = nullptr;
};

TEST_F(GLES30DeviceMesa, ImmediateQuadsAndTrianglesDrawIntoTheBackBufferAndIntoARenderTexture)
{
    EXPECT_NE(m_CreationText.find("Creating OpenGL ES 3.0 graphics device\n"), std::string::npos);
    // An upper bound, not an exact value, because the real driver decides how many attachments
    // there are and the device caps the number at 4.
    EXPECT_LE(GetGraphicsCaps().maxMRTs, 4);
    EXPECT_FALSE(GetGraphicsCaps().hasSRGB);

    m_Device->BeginFrame();
    Viewport(m_Screen.width, m_Screen.height);
    // Blue is used by neither half, so a batch that draws nothing shows up in the comparison.
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    // The left half comes from client memory with shared quad indices and the right half from a
    // pooled vertex buffer, so one image covers both paths.
    Quad(-1, 0, 1, 0, 0);
    Triangles(0, 1, 0, 1, 0);
    // Bound directly in GL because HalvesAre reads the bound framebuffer.
    GetGL().glBindFramebuffer(GL_FRAMEBUFFER, m_Screen.framebuffer);
    EXPECT_TRUE(HalvesAre(m_Screen.width, m_Screen.height, {255, 0, 0, 255}, {0, 255, 0, 255}, "gles3_back_buffer"));

    // Into a render texture, then back to the screen, which keeps its pixels.
    RenderSurfaceHandle target = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 16, 8, 2, 0, 0);
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(0, 16, 8, 2, kDepthFormat24, 0);
    m_Device->SetRenderTargets(1, &target, depth, 0, -1, 0);
    Viewport(16, 8);
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // The two paths swap sides compared with the screen, so each is seen drawing on both halves.
    Triangles(-1, 0, 1, 1, 0);
    Quad(0, 1, 0, 1, 1);
    // No bind is needed here, since SetRenderTargets left the render texture's framebuffer bound.
    EXPECT_TRUE(HalvesAre(16, 8, {255, 255, 0, 255}, {0, 255, 255, 255}, "gles3_render_texture"));

    RenderSurfaceHandle back = m_Device->GetBackBufferColorSurface();
    // This time the switch goes through the device. The read that follows shows both that the
    // shell's framebuffer was bound again and that drawing into the texture left the screen alone.
    m_Device->SetRenderTargets(1, &back, m_Device->GetBackBufferDepthSurface(), 0, -1, 0);
    EXPECT_TRUE(HalvesAre(m_Screen.width, m_Screen.height, {255, 0, 0, 255}, {0, 255, 0, 255}, "gles3_screen_kept"));
    m_Device->EndFrame();
    m_Device->DestroyRenderSurface(target);
    m_Device->DestroyRenderSurface(depth);
    // GL keeps an error flag set until it is read, so one check at the end can catch an error from
    // an earlier call.
    EXPECT_EQ(GetGL().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLES30DeviceMesa, TheFrameStartClearsARenderTextureBoundBeforeItAndTheScreenIsBoundAgain)
{
    RenderSurfaceHandle target = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 16, 8, 2, 0, 0);
    m_Device->SetRenderTargets(1, &target, nullptr, 0, -1, 0);
    // These raw calls bypass the device, which goes on counting the render texture as its active
    // target. White is chosen so that the black clear of BeginFrame can be told apart from it.
    GetGL().glBindFramebuffer(GL_FRAMEBUFFER, m_Screen.framebuffer);
    GetGL().glClearColor(1, 1, 1, 1);
    GetGL().glClear(GL_COLOR_BUFFER_BIT);
    m_Device->SetRenderTargets(1, &target, nullptr, 0, -1, 0); // still counted as active: nothing rebinds
    // The device's record of the GL state no longer matches GL after the raw calls, so it is
    // dropped before the target is set once more.
    m_Device->InvalidateState();
    RenderSurfaceHandle bound = target;
    m_Device->SetRenderTargets(1, &bound, nullptr, 0, -1, 0);
    m_Device->BeginFrame();
    // A null current framebuffer means the back buffer is active. The binding is then queried from
    // GL itself, so the check doesn't rest on the device's own record.
    EXPECT_EQ(m_Device->GetCurrentFramebuffer(), nullptr);
    GLint framebuffer = 0;
    GetGL().glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(static_cast<GLuint>(framebuffer), m_Screen.framebuffer);
    EXPECT_TRUE(HalvesAre(m_Screen.width, m_Screen.height, {0, 0, 0, 255}, {0, 0, 0, 255}, "gles3_frame_start"));
    m_Device->EndFrame();
    m_Device->DestroyRenderSurface(target);
}

TEST_F(GLES30DeviceMesa, AMultisampledSurfaceResolvesIntoATextureSurfaceByABlit)
{
    RenderSurfaceGLES30* multisampled = m_Device->CreateColorSurface(0, 16, 8, 4, 2, 0, 0);
    ASSERT_NE(multisampled, nullptr);
    EXPECT_EQ(multisampled->kind, kSurfaceKindRenderbuffer);
    // Four samples are requested, but a driver may support fewer, so the test only insists on real
    // multisampling.
    EXPECT_GE(multisampled->samples, 2);
    RenderSurfaceHandle source = multisampled;
    RenderSurfaceHandle resolved = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 16, 8, 2, 0, 0);
    m_Device->SetRenderTargets(1, &source, nullptr, 0, -1, 0);
    Viewport(16, 8);
    m_Device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // Only the left half is drawn; the right keeps the black clear. The edge at x = 0 lies exactly
    // between columns 7 and 8, so no pixel is partly covered and the resolve blends no colours
    // there.
    Quad(-1, 0, 1, 0, 1);
    m_Device->ResolveColorSurface(source, resolved);
    // A multisampled framebuffer can't be read with glReadPixels in ES 3.0, so the resolved
    // texture is bound for the comparison.
    m_Device->SetRenderTargets(1, &resolved, nullptr, 0, -1, 0);
    EXPECT_TRUE(HalvesAre(16, 8, {255, 0, 255, 255}, {0, 0, 0, 255}, "gles3_resolved"));
    m_Device->DestroyRenderSurface(source);
    m_Device->DestroyRenderSurface(resolved);
    EXPECT_EQ(GetGL().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLES30DeviceMesa, DestroyingTheActiveTargetsSurfaceLeavesTheScreenBoundAndActive)
{
    RenderSurfaceHandle target = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 16, 8, 2, 0, 0);
    m_Device->SetRenderTargets(1, &target, nullptr, 0, -1, 0);
    // The surface is destroyed while it is still the active target, so the device has to go back
    // to the screen by itself.
    m_Device->DestroyRenderSurface(target);
    EXPECT_EQ(m_Device->GetCurrentFramebuffer(), nullptr);
    GLint framebuffer = 0;
    GetGL().glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(static_cast<GLuint>(framebuffer), m_Screen.framebuffer);
    Viewport(m_Screen.width, m_Screen.height);
    // Clearing through the device shows that the screen is its active target too, and not merely
    // the framebuffer bound in GL.
    m_Device->Clear(kGfxClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    EXPECT_TRUE(HalvesAre(m_Screen.width, m_Screen.height, {0, 255, 0, 255}, {0, 255, 0, 255}, "gles3_after_destroy"));
}

TEST_F(GLES30DeviceMesa, ABuiltInMatrixInAUniformBlockIsUploadedOnceTheDrawIsPrepared)
{
    // The model-view-projection matrix lives in a block: a translation by +1 in x moves the quad over
    // [-1, 0] onto the right half.
    const char text[] = "!!GLES3#ifdef VERTEX\n#version 300 es\nin vec4 _glesVertex;\nin vec4 _glesColor;\n"
                        "layout(std140) uniform Builtins { mat4 glstate_matrix_mvp; };\nout lowp vec4 v;\n"
                        "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n  v = _glesColor;\n}\n"
                        "#endif\n#ifdef FRAGMENT\n#version 300 es\nin lowp vec4 v;\nout lowp vec4 color;\n"
                        "void main() {\n  color = v;\n}\n#endif\n";
    CreateGpuProgramOutput output;
    // The text holds both stages behind the VERTEX and FRAGMENT guards, so one program object
    // covers both and only the vertex slot is filled below.
    std::unique_ptr<GpuProgram> program(CreateGpuProgram(text, output, kGfxRendererOpenGLES30));
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    output.parameters->MakeReady();
    ASSERT_EQ(output.parameters->GetConstantBuffers().size(), 1u);
    const GpuProgramParameters::BuiltinSlot& slot = output.parameters->GetBuiltinSlot(kShaderInstanceMatMVP);
    // The slot names the block, which marks the matrix as a block member and not a plain uniform.
    // As the only member it starts at 0.
    EXPECT_EQ(slot.cbName, output.parameters->GetConstantBuffers()[0].name);
    EXPECT_EQ(slot.gpuIndex, 0);

    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* params[kShaderTypeCount] = {};
    const uint8_t* buffers[kShaderTypeCount] = {};
    programs[kShaderVertex] = program.get();
    params[kShaderVertex] = output.parameters;
    m_Device->SetShaders(programs, params, buffers);
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1.0f, 0.0f, 0.0f));
    m_Device->SetWorldMatrix(world);

    m_Device->BeginFrame();
    Viewport(m_Screen.width, m_Screen.height);
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // Drawn on the left on purpose: if the matrix didn't reach the block, the white quad would
    // stay there and both halves would fail.
    Quad(-1, 0, 1, 1, 1);
    GetGL().glBindFramebuffer(GL_FRAMEBUFFER, m_Screen.framebuffer);
    EXPECT_TRUE(HalvesAre(m_Screen.width, m_Screen.height, {0, 0, 0, 255}, {255, 255, 255, 255}, "gles3_block_mvp"));
    // The block's copy holds the matrix; its GL buffer is up to date (nothing dirty after the draw).
    GlesConstantBuffers& blocks = m_Device->GetConstantBuffers();
    ASSERT_EQ(blocks.GetCount(), 1);
    float stored[16];
    std::memcpy(stored, blocks.GetBuffer(0).data, sizeof(stored));
    // The matrix is stored by columns, so element 12 is the first entry of the fourth column, the
    // x translation of 1.
    EXPECT_EQ(stored[12], 1.0f);
    EXPECT_EQ(blocks.GetBuffer(0).dirty, 0);
    m_Device->EndFrame();

    // The program is a local and dies at the end of this test, before TearDown, so the device must
    // stop referring to it first.
    programs[kShaderVertex] = nullptr;
    m_Device->SetShaders(programs, params, buffers);
}

TEST_F(GLES30DeviceMesa, TexturesUploadIntoGLAndReadBackThroughAFramebuffer)
{
    FillTextureFormatServices(GetTextureFormatServices());
    // 4 x 2 RGBA texels, each row a colour: the bottom row red, the top row blue.
    std::vector<uint8_t> texels;
    // GL takes the first row of the data as the bottom one, so row y = 0 here is also y = 0 when
    // read back. The whole image is 4 * 2 * 4 = 32 bytes.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            texels.insert(texels.end(),
                          {static_cast<uint8_t>(y == 0 ? 255 : 0), 0, static_cast<uint8_t>(y == 0 ? 0 : 255), 255});
    const TextureID texture = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(texture, 2, texels.data(), static_cast<int>(texels.size()), 4, 2, kTexFormatRGBA32, 1, 0,
                              0, 0, 0);
    m_Device->SetTextureParams(texture, 2, 0, 1, 1, false, 0);
    // CreateTextureID alone gives no GL name; the upload does. Raw GL calls need that name, and 0
    // would mean that there is none.
    const uint32_t name = GetTextureIdMap().FindName(texture);
    ASSERT_NE(name, 0u);
    const GLDispatchTable& gl = GetGL();
    GLuint framebuffer = 0;
    // A framebuffer made by hand keeps the device's render surface code out of this test, so a
    // mismatch points to the upload.
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    const RGBAImage image = ReadPixelsRGBA(0, 0, 4, 2);
    EXPECT_TRUE(ImageMatches(
        image,
        [](int, int y, uint8_t out[4])
        {
            out[0] = y == 0 ? 255 : 0;
            out[1] = 0;
            out[2] = y == 0 ? 0 : 255;
            out[3] = 255;
        },
        0, "gles3_uploaded_texture"));
    // The screen is bound before the delete, because deleting the bound framebuffer would make GL
    // fall back to framebuffer 0.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, m_Screen.framebuffer);
    gl.glDeleteFramebuffers(1, &framebuffer);

    // A volume texture takes its levels on this device.
    const TextureID volume = m_Device->CreateTextureID();
    std::vector<uint8_t> voxels(4 * 4 * 4 * 4, 200);
    m_Device->UploadTexture3D(volume, voxels.data(), static_cast<int>(voxels.size()), 4, 4, 4, kTexFormatRGBA32, 1, 0);
    // Only the GL name and the absence of a GL error are checked for the volume; its voxels are
    // not read back.
    EXPECT_NE(GetTextureIdMap().FindName(volume), 0u);
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    m_Device->DeleteTexture(texture);
    m_Device->DeleteTexture(volume);
}
} // namespace
