// Rendering surfaces: the GL objects of each build step on Mesa (sizes, formats, attachments, read back),
// the present-time resolve, blit and discard, the rebuild rules, the error check, the context policy, and
// the level-2 extension paths over the recorder (they exist only on the device).

#include "Classes/Zorva/GLES/GLESContext.h"
#include "Classes/Zorva/GLES/GlesHelper.h"
#include "Classes/Zorva/GLES/RenderingSurfaceHooks.h"
#include "Classes/Zorva/GLES/RenderingSurfaceRebuild.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES/RenderSurfacesGLES30.h"
#include "Tests/Classes/Zorva/GLES/RenderingSurfaceTestSupport.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The value starts at -1, which a failed query leaves untouched, so it can't match an expected
// size, format or sample count by accident. The renderbuffer stays bound afterwards.
GLint RenderbufferParameter(GLuint renderbuffer, GLenum pname)
{
    const GLDispatchTable& gl = GetGL();
    GLint value = -1;
    gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    gl.glGetRenderbufferParameteriv(GL_RENDERBUFFER, pname, &value);
    return value;
}

GLint AttachmentName(GLuint framebuffer, GLenum attachment)
{
    const GLDispatchTable& gl = GetGL();
    GLint type = GL_NONE;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type == GL_NONE)
        return 0;
    GLint name = 0;
    gl.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    return name;
}

GLenum FramebufferStatus(GLuint framebuffer)
{
    GetGL().glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return GetGL().glCheckFramebufferStatus(GL_FRAMEBUFFER);
}

// The framebuffer the engine renders into: the multisampled one, else the target, else the system's.
GLuint EngineFramebuffer(const ZorvaRenderingSurface& surface)
{
    // With 4 samples and a smaller target all three exist and msaaFB wins; without multisampling
    // it is targetFB; at system size without samples both are 0 and systemFB remains.
    return surface.msaaFB != 0 ? surface.msaaFB : surface.targetFB != 0 ? surface.targetFB : surface.systemFB;
}

// The GL framebuffer the OpenGL ES 3.0 device binds for its back buffer.
GLuint BackBufferFramebuffer()
{
    const GfxDeviceGLES30* device = GetGLES30DeviceIfCurrent();
    const FramebufferGLES30* back = device != nullptr ? device->GetBackBufferFramebuffer() : nullptr;
    // The fallback is not 0, because 0 is also the value of a framebuffer field that was not
    // built, and comparing the two would then pass.
    return back != nullptr ? back->glName : 0xFFFFFFFFu;
}

// Clears what the engine renders into, as a frame of the engine would.
void ClearEngineTarget(const ZorvaRenderingSurface& surface, float r, float g, float b)
{
    ASSERT_NE(surface.zorvaColorBuffer, nullptr);
    const GLDispatchTable& gl = GetGL();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, EngineFramebuffer(surface));
    gl.glViewport(0, 0, static_cast<GLsizei>(surface.targetW), static_cast<GLsizei>(surface.targetH));
    gl.glClearColor(r, g, b, 1.0f);
    gl.glClearDepthf(1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

::testing::AssertionResult SystemFramebufferIs(const ZorvaRenderingSurface& surface, uint8_t r, uint8_t g, uint8_t b,
                                               const std::string& name)
{
    GetGL().glBindFramebuffer(GL_FRAMEBUFFER, surface.systemFB);
    // The framebuffer is read at its full size, so a smaller target passes only if the blit
    // stretched it over all pixels. Alpha is expected as 255: ClearEngineTarget clears it to 1,
    // and a format without alpha reads back as opaque.
    const RGBAImage image = ReadPixelsRGBA(0, 0, static_cast<int>(surface.systemW), static_cast<int>(surface.systemH));
    return ImageMatches(
        image,
        [&](int, int, uint8_t out[4])
        {
            out[0] = r;
            out[1] = g;
            out[2] = b;
            out[3] = 255;
        },
        2, name);
}
} // namespace

// ---- On Mesa -------------------------------------------------------------------------------------------------

TEST_F(RenderingSurfaceTest, LowerResolutionFrameIsResolvedBlittedAndReadBackAtSystemSize)
{
    // The longest path: 32 x 24 points at scale 2 make a 64 x 48 system buffer, the 32 x 24 target
    // differs from it and so gets its own framebuffer, and 4 samples add a multisampled one in
    // front. A frame goes from msaaFB through targetFB to systemFB.
    GLESContext* context = UseMesaContext(3);
    if (context == nullptr)
        GTEST_SKIP() << "no Mesa OpenGL ES 3 context through EGL";
    UseDevice(3);
    CheckGLESExtensions(3);
    PrepareSurface(context, 32.0f, 24.0f, 2.0f); // 64 x 48 pixels
    surface.targetW = 32;
    surface.targetH = 24;
    surface.msaaSamples = 4;
    surface.use32bitColor = true;
    surface.use24bitDepth = true;
    ScopedConsoleCapture console;
    BuildAll();

    EXPECT_EQ(RenderbufferParameter(surface.systemColorRB, GL_RENDERBUFFER_WIDTH), 64);
    EXPECT_EQ(RenderbufferParameter(surface.systemColorRB, GL_RENDERBUFFER_HEIGHT), 48);
    EXPECT_EQ(surface.colorFormat, kSurfaceColorFormatRGBA8);
    EXPECT_TRUE(layer.IsOpaque());
    EXPECT_NE(surface.targetFB, 0u);
    EXPECT_NE(surface.targetColorRT, 0u);
    EXPECT_NE(surface.msaaFB, 0u);
    EXPECT_EQ(RenderbufferParameter(surface.msaaColorRB, GL_RENDERBUFFER_SAMPLES), 4);
    // Depth needs the sample count of the colour buffer beside it, or msaaFB would be incomplete.
    // Its width is the target's 32, not the system's 64.
    EXPECT_EQ(RenderbufferParameter(surface.depthRB, GL_RENDERBUFFER_SAMPLES), 4);
    EXPECT_EQ(RenderbufferParameter(surface.depthRB, GL_RENDERBUFFER_WIDTH), 32);
    EXPECT_EQ(surface.depthFormat, kSurfaceDepthFormat24Stencil8);
    EXPECT_EQ(AttachmentName(surface.msaaFB, GL_DEPTH_ATTACHMENT), static_cast<GLint>(surface.depthRB));
    EXPECT_EQ(AttachmentName(surface.msaaFB, GL_STENCIL_ATTACHMENT), static_cast<GLint>(surface.depthRB));
    EXPECT_EQ(FramebufferStatus(surface.systemFB), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(FramebufferStatus(surface.targetFB), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(FramebufferStatus(surface.msaaFB), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    // The engine renders into the multisampled framebuffer through the device's wrapper of its renderbuffer; the
    // system one is seen through its own pair.
    ASSERT_NE(surface.zorvaColorBuffer, nullptr);
    const auto* color = static_cast<const RenderBufferGLES30*>(AsSurfaceGLES30(surface.zorvaColorBuffer));
    EXPECT_EQ(color->kind, kSurfaceKindRenderbuffer);
    EXPECT_EQ(color->renderbuffer, surface.msaaColorRB);
    EXPECT_EQ(color->samples, 4);
    EXPECT_TRUE(color->backBuffer);
    SetEngineBackBuffer(&surface);
    EXPECT_EQ(BackBufferFramebuffer(), surface.msaaFB);
    ASSERT_NE(surface.systemColorBuffer, nullptr);
    ASSERT_NE(surface.systemDepthBuffer, nullptr);
    EXPECT_EQ(surface.systemColorBuffer->width, 64);

    ClearEngineTarget(surface, 1.0f, 0.0f, 0.0f);
    int resolvedCalls = 0;
    static int* s_Resolved;
    // The lambda captures nothing, so it reaches the local counter through a static pointer.
    // TearDown puts the default hooks back, so later tests don't call it.
    s_Resolved = &resolvedCalls;
    GetRenderingSurfaceHooks().notifyFrameResolved = [] { ++*s_Resolved; };
    PreparePresentRenderingSurface(&surface, context);
    EXPECT_EQ(resolvedCalls, 1);
    EXPECT_EQ(BackBufferFramebuffer(), surface.systemFB) << "the system pair became the back buffer";
    EXPECT_TRUE(SystemFramebufferIs(surface, 255, 0, 0, "lower_resolution_frame"));
    EXPECT_EQ(console.GetText(), "");
    EXPECT_EQ(GetCurrentGLESContext(), context);
}

TEST_F(RenderingSurfaceTest, TargetAtSystemSizeRendersStraightIntoTheSystemFramebuffer)
{
    GLESContext* context = UseMesaContext(3);
    if (context == nullptr)
        GTEST_SKIP() << "no Mesa OpenGL ES 3 context through EGL";
    UseDevice(3);
    CheckGLESExtensions(3);
    // 40 x 30 points at scale 1 equal the 40 x 30 target, and no samples are asked for, so the
    // engine can draw into systemFB itself. No target or multisampled objects are made, and the
    // depth buffer hangs on systemFB.
    PrepareSurface(context, 40.0f, 30.0f, 1.0f);
    surface.targetW = 40;
    surface.targetH = 30;
    surface.use32bitColor = false;
    surface.use24bitDepth = false;
    ScopedConsoleCapture console;
    BuildAll();

    EXPECT_EQ(surface.targetFB, 0u);
    EXPECT_EQ(surface.targetColorRT, 0u);
    EXPECT_EQ(surface.msaaFB, 0u);
    EXPECT_EQ(surface.systemColorBuffer, nullptr);
    EXPECT_EQ(surface.systemDepthBuffer, nullptr);
    EXPECT_EQ(surface.colorFormat, kSurfaceColorFormatRGB565);
    EXPECT_EQ(surface.depthFormat, kSurfaceDepthFormat16);
    EXPECT_EQ(RenderbufferParameter(surface.systemColorRB, GL_RENDERBUFFER_INTERNAL_FORMAT), GL_RGB565);
    EXPECT_EQ(AttachmentName(surface.systemFB, GL_DEPTH_ATTACHMENT), static_cast<GLint>(surface.depthRB));
    EXPECT_EQ(AttachmentName(surface.systemFB, GL_STENCIL_ATTACHMENT), 0);
    SetEngineBackBuffer(&surface);
    EXPECT_EQ(BackBufferFramebuffer(), surface.systemFB);

    ClearEngineTarget(surface, 0.0f, 1.0f, 0.0f);
    PreparePresentRenderingSurface(&surface, context);
    // Full green survives the RGB565 buffer exactly: 63 of 63 in the six green bits reads back as
    // 255.
    EXPECT_TRUE(SystemFramebufferIs(surface, 0, 255, 0, "system_size_frame"));
    EXPECT_EQ(console.GetText(), "");
}

TEST_F(RenderingSurfaceTest, WithoutMultisampleSupportNoMultisampleObjectsAndDepthAtTargetSize)
{
    GLESContext* context = UseMesaContext(3);
    if (context == nullptr)
        GTEST_SKIP() << "no Mesa OpenGL ES 3 context through EGL";
    UseDevice(3);
    // The flags are set by hand in place of CheckGLESExtensions, so the paths without
    // multisampling and packed depth-stencil run even on an OpenGL ES 3 context, which offers
    // both.
    GetGLESSurfaceCapabilities() = GLESSurfaceCapabilities{true, false, false};
    PrepareSurface(context, 64.0f, 64.0f, 1.0f);
    surface.targetW = 16;
    surface.targetH = 8;
    surface.msaaSamples = 4;
    surface.use32bitColor = true;
    surface.use24bitDepth = true;
    BuildAll();

    // The 4 samples asked for are dropped. That leaves targetFB as the engine's framebuffer, so
    // depth is a single-sampled 16 x 8 buffer, the size of the target and not of the 64 x 64
    // system buffer.
    EXPECT_EQ(surface.msaaFB, 0u);
    EXPECT_EQ(surface.msaaColorRB, 0u);
    EXPECT_EQ(RenderbufferParameter(surface.depthRB, GL_RENDERBUFFER_SAMPLES), 0);
    EXPECT_EQ(RenderbufferParameter(surface.depthRB, GL_RENDERBUFFER_WIDTH), 16);
    EXPECT_EQ(RenderbufferParameter(surface.depthRB, GL_RENDERBUFFER_HEIGHT), 8);
    // 24-bit depth without packed depth-stencil: no stencil attachment.
    EXPECT_EQ(surface.depthFormat, kSurfaceDepthFormat24);
    EXPECT_EQ(AttachmentName(surface.targetFB, GL_DEPTH_ATTACHMENT), static_cast<GLint>(surface.depthRB));
    EXPECT_EQ(AttachmentName(surface.targetFB, GL_STENCIL_ATTACHMENT), 0);
    SetEngineBackBuffer(&surface);
    EXPECT_EQ(BackBufferFramebuffer(), surface.targetFB);
    ASSERT_NE(surface.zorvaColorBuffer, nullptr);
    // Without a multisampled renderbuffer the engine's colour surface is the target texture
    // itself. The device knows it by a texture ID, so its GL name has to be looked up for the
    // comparison.
    EXPECT_EQ(AsSurfaceGLES30(surface.zorvaColorBuffer)->kind, kSurfaceKind2DTexture);
    EXPECT_EQ(GetGfxDevice().GetNativeTextureName(surface.zorvaColorBuffer->textureID), surface.targetColorRT);

    ClearEngineTarget(surface, 0.0f, 0.0f, 1.0f);
    PreparePresentRenderingSurface(&surface, context);
    EXPECT_TRUE(SystemFramebufferIs(surface, 0, 0, 255, "no_multisample_frame"));
}

TEST_F(RenderingSurfaceTest, DestroyingTheSystemSurfaceKeepsTheDepthBufferOnlyWhenItHangsElsewhere)
{
    GLESContext* context = UseMesaContext(3);
    if (context == nullptr)
        GTEST_SKIP() << "no Mesa OpenGL ES 3 context through EGL";
    UseDevice(3);
    CheckGLESExtensions(3);
    // With a 10 x 10 target the depth buffer hangs on targetFB and has to outlive the system
    // surface; at 20 x 20 there is no target, so it hangs on systemFB and goes with it.
    for (const bool withTarget : {true, false})
    {
        SCOPED_TRACE(withTarget ? "with a target" : "without a target");
        PrepareSurface(context, 20.0f, 20.0f, 1.0f);
        surface.targetW = withTarget ? 10 : 20;
        surface.targetH = withTarget ? 10 : 20;
        BuildAll();
        // Kept in a local, since the field becomes 0 in the second round and glIsRenderbuffer
        // needs the old name.
        const uint32_t depth = surface.depthRB;
        DestroySystemRenderingSurface(&surface);
        EXPECT_EQ(surface.systemFB, 0u);
        EXPECT_EQ(surface.systemColorRB, 0u);
        EXPECT_EQ(surface.depthRB, withTarget ? depth : 0u);
        EXPECT_EQ(GetGL().glIsRenderbuffer(depth) == GL_TRUE, withTarget);
        // PrepareSurface overwrites the surface without releasing anything, so each round has to
        // free its own objects first.
        DestroyWholeRenderingSurface(&surface);
        EXPECT_EQ(GetGLES30DeviceIfCurrent()->GetLiveExternalSurfaceCount(), 0);
    }
}

TEST_F(RenderingSurfaceTest, TextureCacheGivesTheTargetEvenAtSystemSize)
{
    GLESContext* context = UseMesaContext(3);
    if (context == nullptr)
        GTEST_SKIP() << "no Mesa OpenGL ES 3 context through EGL";
    UseDevice(3);
    CheckGLESExtensions(3);
    // Equal sizes would otherwise give no target, as in the system-size test. The texture cache
    // forces one, since the engine then draws into the cache's texture and the frame reaches the
    // system buffer from there.
    PrepareSurface(context, 16.0f, 16.0f, 1.0f);
    surface.targetW = 16;
    surface.targetH = 16;
    surface.useCVTextureCache = true;
    surface.use32bitColor = true;
    BuildAll();
    ASSERT_NE(surface.cvTextureCache, nullptr);
    ASSERT_NE(surface.cvTextureCacheTexture, nullptr);
    EXPECT_NE(surface.cvPixelBuffer, nullptr);
    // The colour texture comes from the cache: targetColorRT repeats the name that the hook
    // reports for it.
    EXPECT_EQ(surface.targetColorRT, GetRenderingSurfaceHooks().textureName(surface.cvTextureCacheTexture));
    EXPECT_EQ(AttachmentName(surface.targetFB, GL_COLOR_ATTACHMENT0), static_cast<GLint>(surface.targetColorRT));
    ClearEngineTarget(surface, 1.0f, 1.0f, 0.0f);
    PreparePresentRenderingSurface(&surface, context);
    EXPECT_TRUE(SystemFramebufferIs(surface, 255, 255, 0, "cache_frame"));
    DestroyRenderingSurface(&surface);
    EXPECT_EQ(surface.cvTextureCache, nullptr);
    EXPECT_EQ(surface.cvTextureCacheTexture, nullptr);
    EXPECT_EQ(surface.cvPixelBuffer, nullptr);
    EXPECT_EQ(surface.targetColorRT, 0u);
    EXPECT_EQ(surface.targetFB, 0u);
}

TEST_F(RenderingSurfaceTest, SharedContextMakesItsOwnSurfaceAndScopesRestoreTheMainContext)
{
    GLESContext* mainContext = UseMesaContext(3);
    if (mainContext == nullptr)
        GTEST_SKIP() << "no Mesa OpenGL ES 3 context through EGL";
    UseDevice(3);
    CheckGLESExtensions(3);
    GLESContext* external = CreateGLESContext(mainContext);
    ASSERT_NE(external, nullptr);
    EXPECT_EQ(external->GetApiLevel(), 3);
    EXPECT_EQ(GetCurrentGLESContext(), mainContext);

    PrepareSurface(external, 24.0f, 16.0f, 1.0f);
    surface.targetW = 24;
    surface.targetH = 16;
    // The build runs while the main context is current, though the surface belongs to the external
    // one, so the steps must switch to the surface's context and back. Framebuffer objects are not
    // shared within a context group: built in the wrong context, their names would mean nothing in
    // the other.
    BuildAll();
    EXPECT_EQ(GetCurrentGLESContext(), mainContext);
    {
        ContextScope scope(external);
        EXPECT_EQ(GetCurrentGLESContext(), external);
        ClearEngineTarget(surface, 1.0f, 0.0f, 1.0f);
        PreparePresentRenderingSurface(&surface, mainContext);
        EXPECT_EQ(GetCurrentGLESContext(), external);
        EXPECT_TRUE(SystemFramebufferIs(surface, 255, 0, 255, "external_frame"));
        DestroyWholeRenderingSurface(&surface);
    }
    EXPECT_EQ(GetCurrentGLESContext(), mainContext);
    // The surface still points at the external context. Resetting it before that context is
    // destroyed leaves TearDown with a null pointer and nothing to release.
    surface = ZorvaRenderingSurface{};
    DestroyGLESContext(external);
    EXPECT_EQ(GetCurrentGLESContext(), mainContext);
    // The main context still works after another context of its group went away.
    GetGL().glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(GetGL().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- Rebuilds ------------------------------------------------------------------------------------------------

TEST_F(RenderingSurfaceTest, RebuildRunsOnlyTheStepsTheChangedSettingsNeed)
{
    GLESContext* context = UseMesaContext(3);
    if (context == nullptr)
        GTEST_SKIP() << "no Mesa OpenGL ES 3 context through EGL";
    UseDevice(3);
    CheckGLESExtensions(3);
    PrepareSurface(context, 32.0f, 32.0f, 1.0f);
    // PrepareSurface has filled in 32 x 32 from the layer. Zeroing it makes the first rebuild see
    // a new system size, so all four steps must run.
    surface.systemW = surface.systemH = 0;

    RenderingSurfaceParams params;
    params.msaaSampleCount = 0;
    // A size of -1 makes the target follow the system size, which is why targetW and targetH
    // become 32 below.
    params.renderW = -1;
    params.renderH = -1;
    const uint32_t all = kRebuiltSystemSurface | kRebuiltRenderingSurface | kRebuiltDepthBuffer | kRebuiltEngineBuffers;
    EXPECT_EQ(RebuildRenderingSurface(&surface, params, 32, 32), all);
    EXPECT_EQ(surface.targetW, 32u);
    EXPECT_EQ(surface.targetH, 32u);
    EXPECT_EQ(RebuildRenderingSurface(&surface, params, 32, 32), static_cast<uint32_t>(kRebuiltNothing));

    struct Case
    {
        const char* what;
        RenderingSurfaceParams params;
        uint32_t systemSize;
        uint32_t expected;
    };
    // Each set is copied from the one before and changes one setting, and the surface carries over
    // between rows. A row thus tests the step from the row above it, so moving or removing one
    // changes what the next must expect.
    RenderingSurfaceParams lowRes = params;
    lowRes.renderW = 16;
    lowRes.renderH = 16;
    RenderingSurfaceParams lowResMsaa = lowRes;
    lowResMsaa.msaaSampleCount = 4;
    RenderingSurfaceParams depth16 = lowResMsaa;
    depth16.use24bitDepth = false;
    RenderingSurfaceParams color16 = depth16;
    color16.use32bitColor = false;
    RenderingSurfaceParams cache = color16;
    cache.useCVTextureCache = true;
    // A new depth format leaves the colour buffers alone; a new target size or sample count also
    // needs a matching depth buffer; a new colour format or system size reaches the system buffer
    // and so everything. Any rebuild includes the engine buffers, since they describe the GL
    // objects.
    const Case cases[] = {
        {"lower target size", lowRes, 32, kRebuiltRenderingSurface | kRebuiltDepthBuffer | kRebuiltEngineBuffers},
        {"same again", lowRes, 32, kRebuiltNothing},
        {"sample count", lowResMsaa, 32, kRebuiltRenderingSurface | kRebuiltDepthBuffer | kRebuiltEngineBuffers},
        {"depth format", depth16, 32, kRebuiltDepthBuffer | kRebuiltEngineBuffers},
        {"colour format", color16, 32, all},
        {"texture cache", cache, 32, kRebuiltRenderingSurface | kRebuiltDepthBuffer | kRebuiltEngineBuffers},
        {"system size", cache, 48, all},
        {"unchanged", cache, 48, kRebuiltNothing},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RebuildRenderingSurface(&surface, c.params, c.systemSize, c.systemSize), c.expected);
        EXPECT_EQ(FramebufferStatus(surface.msaaFB != 0 ? surface.msaaFB : surface.systemFB),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // Some rows make the framebuffers anew and one makes just the depth buffer, so this checks
        // that the framebuffer the engine uses has depth attached after either kind.
        EXPECT_NE(AttachmentName(surface.msaaFB != 0     ? surface.msaaFB
                                 : surface.targetFB != 0 ? surface.targetFB
                                                         : surface.systemFB,
                                 GL_DEPTH_ATTACHMENT),
                  0);
    }
    // The target stays 16 while the system grows to 48, because an explicit render size doesn't
    // follow the system's.
    EXPECT_EQ(surface.msaaSamples, 4);
    EXPECT_EQ(surface.systemW, 48u);
    EXPECT_EQ(surface.targetW, 16u);
    // Engine surfaces were updated in place, never leaked: two pairs exist.
    EXPECT_EQ(GetGLES30DeviceIfCurrent()->GetLiveExternalSurfaceCount(), 4);

    // Back to the system size: the system pair goes away.
    EXPECT_NE(RebuildRenderingSurface(&surface, params, 48, 48), static_cast<uint32_t>(kRebuiltNothing));
    // The first settings ask for no samples, no cache and a target of the system's 48 x 48, so the
    // separate target goes and with it the system pair: 4 device surfaces become 2.
    EXPECT_EQ(surface.systemColorBuffer, nullptr);
    EXPECT_EQ(GetGLES30DeviceIfCurrent()->GetLiveExternalSurfaceCount(), 2);
}

TEST_F(RenderingSurfaceTest, SampleCountChangeWithoutMultisampleSupportRebuildsNothing)
{
    GLRecorder recorder;
    // CheckGLESExtensions is not called, so the flags are still cleared from SetUp and
    // multisampling counts as unsupported. The recorder can then show that no GL call was made at
    // all.
    RecordingGLESContext context(2, recorder);
    SetCurrentGLESContext(&context);
    PrepareSurface(&context, 10.0f, 10.0f, 1.0f);
    RenderingSurfaceParams params;
    params.renderW = -1;
    params.renderH = -1;
    RebuildRenderingSurface(&surface, params, 10, 10);
    recorder.ClearCalls();
    params.msaaSampleCount = 4;
    // Without support the wanted 4 samples count as 0, which equals the stored 0. Comparing the
    // raw 4 would rebuild on every call, as the stored value would never reach it.
    EXPECT_EQ(RebuildRenderingSurface(&surface, params, 10, 10), static_cast<uint32_t>(kRebuiltNothing));
    EXPECT_EQ(surface.msaaSamples, 0);
    EXPECT_TRUE(recorder.GetCalls().empty());
    // The context and the recorder are locals and are gone when TearDown runs, so the surface has
    // to be destroyed here while they exist.
    DestroyWholeRenderingSurface(&surface);
    SetCurrentGLESContext(nullptr);
    recorder.Uninstall();
}

// ---- Over the recorder ----------------------------------------------------------------------------------------

TEST_F(RenderingSurfaceTest, GLErrorsArePrintedWithFileAndLineAndWorkGoesOn)
{
    GLRecorder recorder;
    RecordingGLESContext context(2, recorder);
    SetCurrentGLESContext(&context);
    ScopedConsoleCapture console;
    // The first check reports the one queued error and takes it off the queue; the second finds
    // none and prints nothing. GL_INVALID_OPERATION is 0x0502.
    recorder.PushError(GL_INVALID_OPERATION);
    CheckGLError("Display.cpp", 42);
    CheckGLError("Display.cpp", 43);
    EXPECT_EQ(console.GetText(), "OpenGLES error 0x0502 in Display.cpp:42\n");

    // A failing call in the middle of a build is reported and the build continues.
    PrepareSurface(&context, 8.0f, 8.0f, 1.0f);
    // Queued before the build, so a check inside CreateSystemRenderingSurface meets it. The
    // comparison below stops at the colon after the file name, since the number that follows
    // changes whenever GlesHelper.cpp is edited.
    recorder.PushError(GL_INVALID_ENUM);
    CreateSystemRenderingSurface(&surface);
    const std::string text = console.GetText();
    const std::string expectedStart =
        "OpenGLES error 0x0502 in Display.cpp:42\nOpenGLES error 0x0500 in GlesHelper.cpp:";
    EXPECT_EQ(text.compare(0, expectedStart.size(), expectedStart), 0) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_NE(surface.systemFB, 0u);
    EXPECT_NE(surface.systemColorRB, 0u);
    DestroyWholeRenderingSurface(&surface);
    SetCurrentGLESContext(nullptr);
    recorder.Uninstall();
}

TEST_F(RenderingSurfaceTest, LevelTwoUsesTheAppleMultisampleAndDiscardExtensions)
{
    GLRecorder recorder;
    recorder.SetString(GL_EXTENSIONS, "GL_EXT_discard_framebuffer GL_APPLE_framebuffer_multisample "
                                      "GL_OES_packed_depth_stencil");
    recorder.ExportFunctions(
        {"glRenderbufferStorageMultisampleAPPLE", "glResolveMultisampleFramebufferAPPLE", "glDiscardFramebufferEXT"});
    recorder.SetIntegers(GL_MAX_VERTEX_ATTRIBS, {16});
    recorder.SetIntegers(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, {8});
    recorder.SetIntegers(GL_MAX_TEXTURE_SIZE, {4096});
    RecordingGLESContext context(2, recorder);
    SetCurrentGLESContext(&context);
    CheckGLESExtensions(2);
    UseDevice(2);
    ASSERT_TRUE(GetGLESSurfaceCapabilities().discardSupported);
    ASSERT_TRUE(GetGLESSurfaceCapabilities().multisampleSupported);
    ASSERT_TRUE(GetGLESSurfaceCapabilities().packedDepthStencilSupported);

    PrepareSurface(&context, 8.0f, 8.0f, 1.0f);
    surface.targetW = 4;
    surface.targetH = 4;
    surface.msaaSamples = 2;
    surface.use32bitColor = true;
    surface.use24bitDepth = true;
    BuildAll();
    // Colour storage comes first and depth second, as BuildAll makes the rendering surface before
    // the depth buffer. Both have 2 samples and the target's 4 x 4 size.
    const std::vector<std::string> storage = recorder.GetCallsStartingWith({"glRenderbufferStorageMultisampleAPPLE("});
    ASSERT_EQ(storage.size(), 2u);
    EXPECT_EQ(storage[0], "glRenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER, 2, GL_RGBA8, 4, 4)");
    EXPECT_EQ(storage[1], "glRenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER, 2, GL_DEPTH24_STENCIL8, 4, 4)");

    recorder.ClearCalls();
    PreparePresentRenderingSurface(&surface, &context);
    const std::vector<std::string> calls = recorder.GetCallsStartingWith(
        {"glDiscardFramebufferEXT(", "glResolveMultisampleFramebufferAPPLE(", "glBlitFramebuffer("});
    // Order matters, since discarded contents are undefined: the discards of three attachments
    // come after the resolve and the blit have read their sources. The blit stretches the 4 x 4
    // target to the 8 x 8 system buffer, and 0x4000 is GL_COLOR_BUFFER_BIT; GL_LINEAR would not be
    // allowed with depth or stencil.
    const std::vector<std::string> expected = {
        "glDiscardFramebufferEXT(GL_READ_FRAMEBUFFER, 2, ptr)",
        "glResolveMultisampleFramebufferAPPLE()",
        "glBlitFramebuffer(0, 0, 4, 4, 0, 0, 8, 8, 0x4000, GL_LINEAR)",
        "glDiscardFramebufferEXT(GL_READ_FRAMEBUFFER, 3, ptr)",
        "glDiscardFramebufferEXT(GL_FRAMEBUFFER, 3, ptr)",
        "glDiscardFramebufferEXT(GL_FRAMEBUFFER, 2, ptr)",
    };
    EXPECT_EQ(calls, expected);
    DestroyWholeRenderingSurface(&surface);
    SetCurrentGLESContext(nullptr);
    recorder.Uninstall();
}

// ---- Contexts -------------------------------------------------------------------------------------------------

namespace
{
struct ContextRequest
{
    int apiLevel;
    bool shared;
};

// Notes each request before deciding on it, so failed levels show up in the list as well. A
// failingLevel of 0 matches none of the levels asked for. The contexts it makes all use its one
// recorder, so the provider must outlive them.
class ScriptedProvider final : public GLESContextProvider
{
  public:
    GLESContext* CreateContext(int apiLevel, GLESContext* shareWith) override
    {
        requests.push_back({apiLevel, shareWith != nullptr});
        if (apiLevel == failingLevel)
            return nullptr;
        return new RecordingGLESContext(apiLevel, recorder);
    }
    GLRecorder recorder;
    int failingLevel = 0;
    std::vector<ContextRequest> requests;
};

// The hook lambdas capture nothing and read these instead, so each case can change the policy
// without setting the hooks again.
bool s_AllowLevel3 = true;
bool s_AllowLevel2 = true;
bool s_Version7 = true;
} // namespace

TEST_F(RenderingSurfaceTest, ContextLevelsAreTriedNewestFirstWithinThePolicy)
{
    ScriptedProvider provider;
    SetGLESContextProvider(&provider);
    RenderingSurfaceHooks& hooks = GetRenderingSurfaceHooks();
    hooks.isGLESApiAllowed = [](int level) { return level == 3 ? s_AllowLevel3 : level == 2 && s_AllowLevel2; };
    hooks.isSystemVersion7OrLater = [] { return s_Version7; };

    struct Case
    {
        const char* what;
        bool allow3, allow2, version7;
        int failingLevel;
        std::vector<int> tried;
        int answered; // 0: none
    };
    // Level 3 needs both permission and OS 7.0; lacking either, the first attempt is level 2. A
    // failed level 3 falls back to 2, giving {3, 2}. When level 2 fails or is not allowed, no
    // further level is tried and the answer is null.
    const Case cases[] = {
        {"level 3 first", true, true, true, 0, {3}, 3},        {"level 3 fails", true, true, true, 3, {3, 2}, 2},
        {"level 3 not allowed", false, true, true, 0, {2}, 2}, {"before OS 7.0", true, true, false, 0, {2}, 2},
        {"nothing allowed", false, false, true, 0, {}, 0},     {"level 2 fails too", false, true, true, 2, {2}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        s_AllowLevel3 = c.allow3;
        s_AllowLevel2 = c.allow2;
        s_Version7 = c.version7;
        provider.failingLevel = c.failingLevel;
        provider.requests.clear();
        GLESContext* context = CreateGLESContext(nullptr);
        std::vector<int> tried;
        for (const ContextRequest& request : provider.requests)
            tried.push_back(request.apiLevel);
        EXPECT_EQ(tried, c.tried);
        EXPECT_EQ(context != nullptr ? context->GetApiLevel() : 0, c.answered);
        DestroyGLESContext(context);
    }

    // Sharing takes the level of the context shared with, whatever the policy.
    s_AllowLevel3 = s_AllowLevel2 = false;
    // Both levels are now refused, yet level 3 is granted because this context has it. The single
    // request shows that no second level is tried.
    RecordingGLESContext main(3, provider.recorder);
    provider.requests.clear();
    GLESContext* shared = CreateGLESContext(&main);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetApiLevel(), 3);
    ASSERT_EQ(provider.requests.size(), 1u);
    EXPECT_TRUE(provider.requests[0].shared);
    DestroyGLESContext(shared);
    provider.recorder.Uninstall();
}

TEST_F(RenderingSurfaceTest, ContextScopeSwitchesOnlyBetweenDifferentContexts)
{
    GLRecorder first;
    GLRecorder second;
    RecordingGLESContext a(2, first);
    RecordingGLESContext b(3, second);
    SetCurrentGLESContext(&a);
    {
        // This scope finds its context already current. Its end must not disturb that, even after
        // a nested scope has switched away and back.
        ContextScope same(&a);
        EXPECT_EQ(GetCurrentGLESContext(), &a);
        {
            ContextScope other(&b);
            EXPECT_EQ(GetCurrentGLESContext(), &b);
            // GL calls go through GetGL, so the function table has to change along with the
            // current context, and change back when the scope ends.
            EXPECT_EQ(&GetGL(), &second.GetDispatch());
        }
        EXPECT_EQ(GetCurrentGLESContext(), &a);
        EXPECT_EQ(&GetGL(), &first.GetDispatch());
    }
    EXPECT_EQ(GetCurrentGLESContext(), &a);
    SetCurrentGLESContext(nullptr);
    {
        // A scope opened with no context current has to return to none, not leave its own behind.
        ContextScope scope(&b);
        EXPECT_EQ(GetCurrentGLESContext(), &b);
    }
    EXPECT_EQ(GetCurrentGLESContext(), nullptr);
    first.Uninstall();
    second.Uninstall();
}
