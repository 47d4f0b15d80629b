// The OpenGL ES 3.0 device on the GL recorder: the capability record a driver implies, the exact GL calls of
// the frame, invalidation, clearing, texture units, immediate mode and render surfaces. The device is made as
// production makes it (CreateGLES30Device over a scripted driver).
#include "Runtime/GfxDevice/GLES/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Tests/GfxDevice/GLES/GLES30RecorderDevice.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// ---- Object and capabilities -------------------------------------------------------------------------------

TEST_F(GLES30DeviceTest, CreationPrintsTheDeviceLineAndSetsTheConstantAnswers)
{
    // The text was captured while the device was made; the renderer name in it comes from the
    // scripted driver.
    EXPECT_NE(m_CreationText.find("Creating OpenGL ES 3.0 graphics device\n"), std::string::npos);
    EXPECT_NE(m_CreationText.find("Renderer: Mali-T628\n"), std::string::npos);
    EXPECT_EQ(Device().GetRenderer(), kGfxRendererOpenGLES30);
    EXPECT_TRUE(Device().IsThreadable());
    EXPECT_TRUE(Device().UsesBottomLeftOrigin());
    EXPECT_TRUE(Device().IsValidState());
    EXPECT_TRUE(Device().PresentsAtEndOfFrame());
    // Format 0 gets GL_RGBA8 storage and format 2 GL_RGBA16F, as the surface test at the end
    // shows.
    EXPECT_EQ(Device().GetDefaultRenderTextureFormat(), 0);
    EXPECT_EQ(Device().GetDefaultHdrRenderTextureFormat(), 2);
    EXPECT_EQ(GetGLES30DeviceIfCurrent(), m_Device);
    // The back buffer's surfaces are placeholders of the device.
    RenderSurfaceHandle color = Device().GetBackBufferColorSurface();
    // The handle is dereferenced below, so a null one must end the test here.
    ASSERT_NE(color, nullptr);
    EXPECT_TRUE(color->backBuffer);
    EXPECT_TRUE(color->colorSurface);
    EXPECT_TRUE(Device().GetBackBufferDepthSurface()->backBuffer);
    EXPECT_FALSE(Device().GetBackBufferDepthSurface()->colorSurface);
    // Vertex buffers are linked into the device's list; skinning jobs are made (transform feedback is core).
    VBO* vbo = Device().CreateVBO();
    ASSERT_NE(vbo, nullptr);
    EXPECT_TRUE(vbo->GetListNode().IsInList());
    Device().DeleteVBO(vbo);
    GpuSkinningJob* job = Device().CreateGpuSkinningJob();
    EXPECT_NE(job, nullptr);
    Device().DeleteGpuSkinningJob(job);
    // Deleting a null job has to be accepted, so callers need no check of their own.
    Device().DeleteGpuSkinningJob(nullptr);
}

TEST_F(GLES30DeviceTest, CapabilitiesFollowTheThreeZeroPathWithoutAProbe)
{
    const GfxCapabilities& caps = GetGraphicsCaps();
    EXPECT_EQ(caps.shaderLevel, 30);
    EXPECT_EQ(caps.maxLights, 4);
    EXPECT_EQ(caps.maxMRTs, 4); // 8 colour attachments, capped
    EXPECT_FALSE(caps.hasSRGB);
    EXPECT_TRUE(caps.has3DTextures);
    EXPECT_FALSE(caps.hasRenderTextureMipMaps);
    EXPECT_TRUE(caps.hasBlendMinMax);
    EXPECT_TRUE(caps.hasUniformBuffers);
    EXPECT_TRUE(caps.hasTwoSidedStencil);
    EXPECT_EQ(caps.npotSupport, 2);
    EXPECT_EQ(caps.maxUniformBlockSize, 16384);
    EXPECT_EQ(caps.maxVertexUniformComponents, 1024);
    EXPECT_EQ(caps.maxVertexAttribs, 11);
    EXPECT_EQ(caps.shaderPlatform, 11);
    // This flag and the next have the opposite values under the Adreno script of the following
    // test, so they depend on the driver and not on the ES version.
    EXPECT_TRUE(caps.mapStreamsWithMapRange);
    EXPECT_FALSE(caps.avoidMappedDynamicBuffers);
    EXPECT_TRUE(caps.hasTransformFeedbackSkinning);
    EXPECT_FALSE(caps.regenerateNameAfterTextureDelete);
    // The 2.0 path's work-around flags stay off.
    EXPECT_FALSE(caps.needsFullColorMaskWhenBlending);
    EXPECT_FALSE(caps.alphaTestOffForTinyGreater);
    EXPECT_FALSE(caps.hasDiscardFramebuffer);
    // The list is 0 to 19 without 10. Its tail, 2, 9 and 11 to 15, holds the formats that depend
    // on the float colour extension; the next test expects exactly those to be missing.
    for (int format : {0, 1, 3, 4, 5, 6, 7, 8, 16, 17, 18, 19, 2, 9, 11, 12, 13, 14, 15})
        EXPECT_TRUE(caps.supportsRenderTextureFormat[format]) << format;
    EXPECT_FALSE(caps.supportsRenderTextureFormat[10]);
    for (int format : {34, 41, 47, 48, 59})
        EXPECT_TRUE(caps.supportsTextureFormat[format]) << format;
    // Format 14 is unsupported here but supported under the next test's extension string, while 48
    // goes the other way.
    for (int format : {10, 14, 30, 35})
        EXPECT_FALSE(caps.supportsTextureFormat[format]) << format;
}

TEST_F(GLES30DeviceTest, WithoutTheFloatColourExtensionFloatTargetsAreUnsupportedAndNothingIsProbed)
{
    GLES30DriverScript script;
    script.extensions = "GL_APPLE_texture_format_BGRA8888";
    script.renderer = "Adreno (TM) 330";
    // The scripted query leaves its output variable untouched, which is how maxMRTs ends up at 0
    // below.
    script.writeColorAttachments = false;
    // Drops the calls recorded for the fixture's first device before a second one is made over the
    // new script.
    m_Recorder->ClearCalls();
    MakeDevice(script);
    const GfxCapabilities& caps = GetGraphicsCaps();
    for (int format : {2, 9, 11, 12, 13, 14, 15})
        EXPECT_FALSE(caps.supportsRenderTextureFormat[format]) << format;
    EXPECT_TRUE(caps.supportsRenderTextureFormat[0]);
    EXPECT_TRUE(caps.supportsTextureFormat[14]);
    EXPECT_FALSE(caps.supportsTextureFormat[48]);
    EXPECT_EQ(caps.maxMRTs, 0); // the query wrote nothing: no lower bound
    EXPECT_FALSE(caps.mapStreamsWithMapRange);
    EXPECT_TRUE(caps.avoidMappedDynamicBuffers);
    EXPECT_FALSE(caps.skinningUniformBuffersOK);
}

TEST_F(GLES30DeviceTest, TheEmulatorRendererTakesANameAfterEachTextureDelete)
{
    GLES30DriverScript script;
    script.renderer = "Mali OpenGL ES Emulator";
    MakeDevice(script);
    // The flag follows from the renderer string, the one thing this script changes.
    EXPECT_TRUE(GetGraphicsCaps().regenerateNameAfterTextureDelete);
    const TextureID texture = NamedTexture();
    Device().DeleteTexture(texture);
    const Calls calls = Take();
    // Exactly two calls, in this order: the old name is deleted, then a fresh one is generated at
    // once.
    ASSERT_EQ(calls.size(), 2u);
    // rfind with position 0 finds a match only at the start of the string, so this is a prefix
    // test that leaves the pointer argument open.
    EXPECT_EQ(calls[0].rfind("glDeleteTextures(1, ", 0), 0u);
    EXPECT_EQ(calls[1].rfind("glGenTextures(1, ", 0), 0u);
}

// ---- State and frame ---------------------------------------------------------------------------------------

TEST_F(GLES30DeviceTest, SyncExternalStateIssuesNoCallAndResetExternalStateIsInvalidation)
{
    Device().SyncExternalState();
    EXPECT_TRUE(Take().empty());
    Device().InvalidateState();
    const Calls invalidate = Take();
    Device().ResetExternalState();
    // The whole list is issued a second time although GL already has those values, so invalidation
    // doesn't filter against the cached state. The comparison covers the order as well.
    EXPECT_EQ(Take(), invalidate);
    EXPECT_EQ(invalidate.front(), "glFrontFace(GL_CW)");
    EXPECT_EQ(invalidate.back(), "glDepthMask(0)");
}

TEST_F(GLES30DeviceTest, BeginFrameWithARenderTextureBoundClearsTheBackBufferAndRestoresTheViewport)
{
    RenderSurfaceHandle color = ColorTarget();
    RenderSurfaceHandle depth = Device().CreateRenderDepthSurface(0, 16, 16, 2, kDepthFormat24, 0);
    Device().SetRenderTargets(1, &color, depth, 0, -1, 0);
    const int viewport[4] = {1, 2, 30, 40};
    // An off-origin viewport is easy to recognise when BeginFrame restores it after its clear.
    Device().SetViewport(viewport);
    const int scissor[4] = {0, 0, 8, 8};
    // Setting a rectangle also turns the scissor test on. A clear obeys the scissor, so BeginFrame
    // has to switch it off for a moment.
    Device().SetScissorRect(scissor);
    Take();

    Device().BeginFrame();
    // The back buffer is bound first so that the clear lands there. The clear mask 0x4500 is
    // colour (0x4000), stencil (0x400) and depth (0x100). The viewport and the scissor test come
    // back last, so the caller's settings outlive the frame start.
    EXPECT_EQ(Take(),
              (Calls{"glBindFramebuffer(GL_FRAMEBUFFER, 0)", "glDrawBuffers(1, ptr)", "glDisable(GL_SCISSOR_TEST)",
                     "glViewport(0, 0, 4096, 4096)", "glClearColor(0, 0, 0, 1)", "glClearStencil(0)",
                     "glClearDepthf(1)", "glClear(0x4500)", "glViewport(1, 2, 30, 40)", "glEnable(GL_SCISSOR_TEST)"}));
    // Null stands for the back buffer: the render texture bound before the frame is no longer the
    // active target.
    EXPECT_EQ(Device().GetCurrentFramebuffer(), nullptr);
    EXPECT_TRUE(Device().IsInsideFrame());

    Device().EndFrame();
    // With the back buffer active, the end of the frame discards one attachment that needn't be
    // kept.
    EXPECT_EQ(Take(), (Calls{"glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, ptr)"}));
    EXPECT_FALSE(Device().IsInsideFrame());

    // With the render texture still bound at the end of the frame nothing is invalidated.
    Device().BeginFrame();
    Device().SetRenderTargets(1, &color, depth, 0, -1, 0);
    Take();
    // Read before EndFrame, because the pool's frame number has to advance by one even when the
    // frame end issues no GL call.
    const uint32_t frame = DataBufferPool::Get().GetFrame();
    Device().EndFrame();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(DataBufferPool::Get().GetFrame(), frame + 1);
    Device().DestroyRenderSurface(color);
    Device().DestroyRenderSurface(depth);
}

TEST_F(GLES30DeviceTest, ViewportAndScissorGoStraightToGL)
{
    const int rect[4] = {3, 4, 50, 60};
    Device().SetViewport(rect);
    Device().SetScissorRect(rect);
    Device().SetScissorRect(rect);
    // The same rectangle is sent twice but the enable only once: the on/off state is cached, the
    // rectangle is not.
    EXPECT_EQ(Take(), (Calls{"glViewport(3, 4, 50, 60)", "glEnable(GL_SCISSOR_TEST)", "glScissor(3, 4, 50, 60)",
                             "glScissor(3, 4, 50, 60)"}));
    int out[4] = {};
    Device().GetViewport(out);
    EXPECT_EQ(out[2], 50);
    EXPECT_TRUE(Device().IsScissorEnabled());
}

// ---- Textures ----------------------------------------------------------------------------------------------

TEST_F(GLES30DeviceTest, SetTextureWithoutAGLNameChangesNothing)
{
    // The ID exists, but no upload has given it a GL name yet, so there is nothing to bind.
    const TextureID unnamed = Device().CreateTextureID();
    Device().SetTexture(kShaderFragment, 2, 2, unnamed, 2, 0.5f);
    EXPECT_TRUE(Take().empty());
    // The early return comes before any bookkeeping: no unit is counted, no unit is active (-1)
    // and the bias of unit 2 keeps its infinite initial value.
    EXPECT_EQ(Device().GetState().activeUnitCount, 0);
    EXPECT_EQ(Device().GetState().activeTextureUnitGL, -1);
    EXPECT_TRUE(std::isinf(Device().GetTextureUnitMipBias(2)));
}

TEST_F(GLES30DeviceTest, AMipBiasThatBindsIsStoredAndInfinityKeepsIt)
{
    const TextureID a = NamedTexture();
    const TextureID b = NamedTexture();
    // Infinity as an argument means that no bias is given, so the stored one is left as it is.
    const float none = std::numeric_limits<float>::infinity();
    Device().SetTexture(kShaderFragment, 1, 1, a, 2, 0.5f);
    EXPECT_EQ(Device().GetTextureUnitMipBias(1), 0.5f);
    // Texture b is new on this unit, so the call gets past the check for an unchanged binding, and
    // the 0.5 survives because of the infinity alone.
    Device().SetTexture(kShaderFragment, 1, 1, b, 2, none);
    EXPECT_EQ(Device().GetTextureUnitMipBias(1), 0.5f);
    // Already bound there: the call returns before the bias is looked at.
    Device().SetTexture(kShaderFragment, 1, 1, b, 2, 2.0f);
    EXPECT_EQ(Device().GetTextureUnitMipBias(1), 0.5f);
}

TEST_F(GLES30DeviceTest, RebindingUnitZerosTextureWhileAnotherUnitIsActiveOnlyActivatesUnitZero)
{
    const TextureID a = NamedTexture();
    const TextureID b = NamedTexture();
    Device().SetTexture(kShaderFragment, 0, 0, a, 2, 0.0f);
    // Leaves unit 3 active while texture a stays bound on unit 0.
    Device().SetTexture(kShaderFragment, 3, 3, b, 2, 0.0f);
    Take();
    Device().SetTexture(kShaderFragment, 0, 0, a, 2, 0.0f);
    // The binding of unit 0 is already right, so no glBindTexture follows. The active unit still
    // has to move, because later texture calls act on it.
    EXPECT_EQ(Take(), (Calls{"glActiveTexture(GL_TEXTURE0)"}));
}

TEST_F(GLES30DeviceTest, AVolumeTextureBindsTheThreeDTargetAndGetsOnlyTwoWrapModes)
{
    const TextureID volume = NamedTexture();
    // The second argument, 3, selects the GL_TEXTURE_3D target, and wrap mode 1 becomes
    // GL_CLAMP_TO_EDGE.
    Device().SetTextureParams(volume, 3, 1, 1, 1, false, 0);
    const Calls calls = Take();
    EXPECT_TRUE(Has(calls, "glBindTexture(GL_TEXTURE_3D, " + std::to_string(GetTextureIdMap().FindName(volume)) + ")"));
    EXPECT_TRUE(
        Has(calls, "glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, " + std::to_string(GL_CLAMP_TO_EDGE) + ")"));
    EXPECT_TRUE(
        Has(calls, "glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, " + std::to_string(GL_CLAMP_TO_EDGE) + ")"));
    EXPECT_EQ(CountPrefix(calls, "glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R"), 0);
    // It stays bound on unit 0: the last call is the filter, no unbind.
    EXPECT_EQ(calls.back(), "glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, " + std::to_string(GL_LINEAR) + ")");
}

// ---- Clearing and the colour rule --------------------------------------------------------------------------

TEST_F(GLES30DeviceTest, ADepthOnlyTargetClearsDepthAloneAndGetsColourMaskZero)
{
    RenderSurfaceHandle depth =
        Device().CreateRenderDepthSurface(Device().CreateTextureID(), 16, 16, 2, kDepthFormat24, 0);
    // No colour surface at all: a count of zero with a null list.
    Device().SetRenderTargets(0, nullptr, depth, 0, -1, 0);
    Take();
    Device().Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    const Calls clear = Take();
    // Colour was asked for as well, but the target has none, so the colour value isn't even sent
    // and the mask shrinks to the depth bit, 0x100.
    EXPECT_EQ(CountPrefix(clear, "glClearColor"), 0);
    EXPECT_TRUE(Has(clear, "glClear(0x100)"));

    GfxBlendState blend;
    // All four channel bits are set in the state. The mask sent to GL is zero all the same,
    // because the active target has no colour surface.
    blend.renderTargetWriteMask = 15;
    Device().SetBlendState(Device().CreateBlendState(blend), 0.0f);
    EXPECT_TRUE(Has(Take(), "glColorMask(0, 0, 0, 0)"));

    // Back on the screen the same state writes every channel again.
    RenderSurfaceHandle back = Device().GetBackBufferColorSurface();
    Device().SetRenderTargets(1, &back, Device().GetBackBufferDepthSurface(), 0, -1, 0);
    // The blend state is set again after the target change. The Take below covers both calls, so
    // the test doesn't tell which of them sends the mask.
    Device().SetBlendState(Device().CreateBlendState(blend), 0.0f);
    EXPECT_TRUE(Has(Take(), "glColorMask(1, 1, 1, 1)"));
    Device().DestroyRenderSurface(depth);
}

TEST_F(GLES30DeviceTest, TheMaxBlendOperationIsSentOnEveryGPU)
{
    GfxBlendState blend;
    blend.renderTargetWriteMask = 15;
    blend.srcBlend = kBlendOne;
    blend.dstBlend = kBlendOne;
    blend.srcBlendAlpha = kBlendOne;
    blend.dstBlendAlpha = kBlendOne;
    blend.blendOp = kBlendOpMax;
    blend.blendOpAlpha = kBlendOpMax;
    Device().SetBlendState(Device().CreateBlendState(blend), 0.0f);
    // GL_MAX is core in ES 3.0, so the operation is passed through for colour and alpha alike and
    // needs no extension.
    EXPECT_TRUE(Has(Take(), "glBlendEquationSeparate(GL_MAX, GL_MAX)"));
}

// ---- Immediate mode ----------------------------------------------------------------------------------------

TEST_F(GLES30DeviceTest, SmallImmediateBatchesUseClientMemoryLargerOnesAPooledBuffer)
{
    // Draws one batch and returns only the calls it caused. That relies on Take emptying the
    // record each time.
    auto draw = [&](int vertices)
    {
        Device().ImmediateBegin(kPrimitiveTriangles);
        for (int i = 0; i < vertices; ++i)
            Device().ImmediateVertex(static_cast<float>(i), 0.0f, 0.0f);
        Device().ImmediateEnd();
        return Take();
    };
    // A vertex takes 220 bytes, so 9 vertices are 1,980 bytes and 10 are 2,200. The switch to a
    // buffer lies between the two.
    const Calls nine = draw(9); // 1,980 bytes
    EXPECT_EQ(CountPrefix(nine, "glBufferData"), 0);
    EXPECT_EQ(CountPrefix(nine, "glGenBuffers"), 0);
    // With no array buffer bound, GL reads the attribute pointers as client memory addresses. A
    // buffer left bound would turn them into offsets.
    EXPECT_TRUE(Has(nine, "glBindBuffer(GL_ARRAY_BUFFER, 0)"));
    EXPECT_TRUE(Has(nine, "glDrawArrays(4, 0, 9)"));

    // Free and pending buffers are added up, so the check holds whichever of the two lists the
    // buffer goes to. The sum grows by one because the batch needed a new buffer; reusing a free
    // one would leave it unchanged.
    const size_t freeBefore = DataBufferPool::Get().GetFreeCount(kDataBufferDynamicVertex);
    const size_t pendingBefore = DataBufferPool::Get().GetPendingCount();
    const Calls ten = draw(10); // 2,200 bytes
    EXPECT_TRUE(Has(ten, "glBufferData(GL_ARRAY_BUFFER, 2200, ptr, GL_DYNAMIC_DRAW)"));
    EXPECT_TRUE(Has(ten, "glDrawArrays(4, 0, 10)"));
    // Drawn from this frame: back in the pool, waiting.
    EXPECT_EQ(DataBufferPool::Get().GetPendingCount() + DataBufferPool::Get().GetFreeCount(kDataBufferDynamicVertex),
              pendingBefore + freeBefore + 1);
}

TEST_F(GLES30DeviceTest, QuadBatchesShareOneIndexBufferOfFiveHundredTwelveQuads)
{
    auto quad = [&]
    {
        Device().ImmediateBegin(kPrimitiveQuads);
        // Bit 0 of i gives x and bit 1 gives y, so the corners are (0,0), (1,0), (0,1) and (1,1).
        // Only the calls are recorded, so the shape itself doesn't matter.
        for (int i = 0; i < 4; ++i)
            Device().ImmediateVertex(static_cast<float>(i & 1), static_cast<float>(i >> 1), 0.0f);
        Device().ImmediateEnd();
        return Take();
    };
    const Calls first = quad();
    // 512 quads * 6 indices * 2 bytes = 6,144 bytes. They refer to 2,048 vertices, which fits
    // 16-bit indices.
    EXPECT_TRUE(Has(first, "glBufferData(GL_ELEMENT_ARRAY_BUFFER, 6144, ptr, GL_STATIC_DRAW)"));
    // One quad uses the first 6 indices as two triangles. The null is an offset of 0 into the
    // bound index buffer, not a client pointer.
    EXPECT_TRUE(Has(first, "glDrawElements(4, 6, GL_UNSIGNED_SHORT, null)"));
    const DataBufferGLES30* indices = Device().GetImmediateQuadIndexBuffer();
    ASSERT_NE(indices, nullptr);
    const Calls second = quad();
    // The second batch uploads nothing: its indices come from the buffer already filled, and its
    // four vertices stay in client memory.
    EXPECT_EQ(CountPrefix(second, "glBufferData"), 0);
    EXPECT_EQ(Device().GetImmediateQuadIndexBuffer(), indices);
    EXPECT_TRUE(Has(second, "glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, " + std::to_string(indices->GetGLName()) + ")"));
    // Invalidation gives it back to the pool.
    Device().InvalidateState();
    EXPECT_EQ(Device().GetImmediateQuadIndexBuffer(), nullptr);
}

// ---- Render surfaces ---------------------------------------------------------------------------------------

TEST_F(GLES30DeviceTest, AskingForTheActiveBackBufferCountsNoChangeAndMipLevelsAreIgnored)
{
    RenderSurfaceHandle back = Device().GetBackBufferColorSurface();
    RenderSurfaceHandle backDepth = Device().GetBackBufferDepthSurface();
    const int before = Device().GetFrameStats().counters.renderTargetChanges;
    // Both surfaces equal the active pair, so the call returns before it touches GL or the
    // counter.
    Device().SetRenderTargets(1, &back, backDepth, 0, -1, 0);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Device().GetFrameStats().counters.renderTargetChanges, before);

    RenderSurfaceHandle color = ColorTarget();
    Device().SetRenderTargets(1, &color, nullptr, 2, -1, 0);
    // Kept for the comparison below, where asking for level 0 must find the same cached
    // framebuffer.
    const FramebufferGLES30* level2 = Device().GetCurrentFramebuffer();
    ASSERT_NE(level2, nullptr);
    EXPECT_EQ(Device().GetFrameStats().counters.renderTargetChanges, before + 1);
    Device().SetRenderTargets(1, &color, nullptr, 0, -1, 0);
    EXPECT_EQ(Device().GetCurrentFramebuffer(), level2); // level 0 and level 2 are one framebuffer
    EXPECT_EQ(Device().GetActiveRenderColorSurface(0), color);
    // A target set without depth reports a null depth surface and does not fall back to the back
    // buffer's.
    EXPECT_EQ(Device().GetActiveRenderDepthSurface(), nullptr);
    Device().DestroyRenderSurface(color);
}

TEST_F(GLES30DeviceTest, DiscardingAnUnboundSurfaceInvalidatesItOnceAtItsNextBind)
{
    RenderSurfaceHandle color = ColorTarget();
    Take();
    // glInvalidateFramebuffer acts on the bound framebuffer, so for an unbound surface the request
    // can only be remembered.
    Device().DiscardSurfaceContents(color);
    EXPECT_TRUE(Take().empty());
    Device().SetRenderTargets(1, &color, nullptr, 0, -1, 0);
    Calls bind = Take();
    EXPECT_EQ(CountPrefix(bind, "glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, ptr)"), 1);
    // The invalidation comes last, once the framebuffer is bound and its attachments are in place.
    EXPECT_EQ(bind.back(), "glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, ptr)");

    RenderSurfaceHandle back = Device().GetBackBufferColorSurface();
    Device().SetRenderTargets(1, &back, Device().GetBackBufferDepthSurface(), 0, -1, 0);
    // A second bind of the same surface shows that the remembered request was used up by the
    // first.
    Device().SetRenderTargets(1, &color, nullptr, 0, -1, 0);
    EXPECT_EQ(CountPrefix(Take(), "glInvalidateFramebuffer"), 0);

    // The bound one is invalidated at once.
    Device().DiscardSurfaceContents(color);
    EXPECT_EQ(Take(), (Calls{"glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, ptr)"}));
    Device().DestroyRenderSurface(color);
}

TEST_F(GLES30DeviceTest, AnIncompleteFramebufferIsReportedWithItsStatusName)
{
    struct Case
    {
        GLenum status;
        const char* message;
    };
    // The first two are real GL status values; 0x1234 is none, so it takes the fallback text.
    const Case cases[] = {
        {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "Framebuffer is not complete: INCOMPLETE_ATTACHMENT"},
        {GL_FRAMEBUFFER_UNSUPPORTED, "Framebuffer is not complete: UNSUPPORTED"},
        {0x1234, "Framebuffer is not complete: unknown error"},
    };
    for (const Case& c : cases)
    {
        // A fresh surface for each case makes the device build a new framebuffer, and so check its
        // status, instead of finding one in the cache.
        RenderSurfaceHandle color = ColorTarget();
        // Queued before SetRenderTargets, since that is where the status is asked for.
        m_Recorder->PushFramebufferStatus(c.status);
        ScopedConsoleCapture console;
        Device().SetRenderTargets(1, &color, nullptr, 0, -1, 0);
        EXPECT_NE(console.GetText().find(c.message), std::string::npos) << console.GetText();
        // Cached and used all the same.
        EXPECT_NE(Device().GetCurrentFramebuffer(), nullptr);
        Device().DestroyRenderSurface(color);
    }
}

TEST_F(GLES30DeviceTest, DestroyingTheActiveSurfaceLeavesTheBackBufferBoundAndBackBufferSurfacesAreKept)
{
    RenderSurfaceHandle color = ColorTarget();
    Device().SetRenderTargets(1, &color, nullptr, 0, -1, 0);
    const uint32_t framebuffer = Device().GetCurrentFramebuffer()->glName;
    Take();
    Device().DestroyRenderSurface(color);
    const Calls calls = Take();
    EXPECT_EQ(color, nullptr);
    EXPECT_EQ(Device().GetCurrentFramebuffer(), nullptr);
    ASSERT_GE(calls.size(), 2u);
    // The back buffer is bound before anything is deleted, so the framebuffer is no longer in use
    // when it goes.
    EXPECT_EQ(calls[0], "glBindFramebuffer(GL_FRAMEBUFFER, 0)");
    EXPECT_TRUE(Has(calls, "glDeleteFramebuffers(1, ptr)"));
    // Framebuffers built around a surface leave the cache together with it; otherwise a later
    // lookup could return one with a deleted attachment.
    EXPECT_EQ(Device().GetFramebufferCache()->GetFramebufferCount(), 0u);
    (void)framebuffer;

    RenderSurfaceHandle back = Device().GetBackBufferColorSurface();
    Device().DestroyRenderSurface(back);
    // The handle of a render texture is set to null on destruction, but a back buffer surface is
    // refused and its handle stays valid.
    EXPECT_EQ(back, Device().GetBackBufferColorSurface());
    EXPECT_TRUE(Take().empty());
}

TEST_F(GLES30DeviceTest, ResolvingDepthWhileTheBackBufferIsActiveDoesNothing)
{
    RenderSurfaceHandle color = ColorTarget();
    RenderSurfaceHandle depth =
        Device().CreateRenderDepthSurface(Device().CreateTextureID(), 16, 16, 2, kDepthFormat24, 0);
    Take();
    // No target has been set in this test, so the back buffer is still active and there is no
    // rendered depth to resolve.
    Device().ResolveDepthIntoTexture(color, depth);
    EXPECT_TRUE(Take().empty());
    Device().DestroyRenderSurface(color);
    Device().DestroyRenderSurface(depth);
}

TEST_F(GLES30DeviceTest, TheShellsScreenBecomesTheBackBufferAndItsObjectsAreNotDeletedByTheDevice)
{
    // 41 and 42 are the shell's renderbuffer names and 40 is its framebuffer. The recorder only
    // logs calls, so no such objects need to exist.
    RenderSurfaceGLES30* color = Device().CreateExternalColorSurface(nullptr, 0, 41, 64, 48, true, 1, true);
    RenderSurfaceGLES30* depth = Device().CreateExternalDepthSurface(nullptr, 0, 42, 64, 48, true, 1, true);
    // Must come before SetBackBufferFromExternal, which looks up the framebuffer registered for
    // this pair and binds 40.
    Device().SetExternalFramebuffer(color, depth, 40);
    Take();
    Device().SetBackBufferFromExternal(color, depth);
    EXPECT_EQ(Take(), (Calls{"glBindFramebuffer(GL_FRAMEBUFFER, 40)", "glDrawBuffers(1, ptr)"}));
    ASSERT_NE(Device().GetBackBufferFramebuffer(), nullptr);
    EXPECT_EQ(Device().GetBackBufferFramebuffer()->glName, 40u);

    // A render texture and back: the back buffer is the shell's framebuffer.
    RenderSurfaceHandle target = ColorTarget();
    Device().SetRenderTargets(1, &target, nullptr, 0, -1, 0);
    RenderSurfaceHandle back = color;
    Device().SetRenderTargets(1, &back, depth, 0, -1, 0);
    EXPECT_EQ(Take().back(), "glDrawBuffers(1, ptr)");
    // Destroyed after the switch back, so it is no longer the active target; the Take that follows
    // drops its delete calls from the checks below.
    Device().DestroyRenderSurface(target);
    Take();

    Device().DestroyExternalSurface(color);
    Device().DestroyExternalSurface(depth);
    const Calls calls = Take();
    // The shell owns these objects. The device forgets its wrappers and its back buffer
    // framebuffer but issues no delete for either kind.
    EXPECT_EQ(CountPrefix(calls, "glDeleteRenderbuffers"), 0);
    EXPECT_EQ(CountPrefix(calls, "glDeleteFramebuffers"), 0);
    EXPECT_EQ(Device().GetBackBufferFramebuffer(), nullptr);
}

TEST_F(GLES30DeviceTest, SurfacesGetTheirInternalFormatsAndMultisampledOnesAreRenderbuffers)
{
    struct Case
    {
        int format;
        uint32_t flags;
        uint32_t internalFormat;
    };
    // Each row pairs a format and its flags with the storage expected for them. The last row
    // repeats format 0 with the sRGB flag, which turns GL_RGBA8 into GL_SRGB8_ALPHA8.
    const Case cases[] = {
        {0, 0, GL_RGBA8},
        {2, 0, GL_RGBA16F},
        {18, 0, GL_RG32I},
        {25, 0, GL_RGBA8},
        {0, kSurfaceCreateSRGB, GL_SRGB8_ALPHA8},
    };
    for (const Case& c : cases)
    {
        RenderSurfaceHandle surface =
            Device().CreateRenderColorSurface(Device().CreateTextureID(), 8, 8, 2, c.format, c.flags);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(AsSurfaceGLES30(surface)->internalFormat, c.internalFormat) << c.format;
        EXPECT_EQ(AsSurfaceGLES30(surface)->kind, kSurfaceKind2DTexture);
        Device().DestroyRenderSurface(surface);
    }
    // Asks for 16 samples. A texture ID is passed, yet the surface becomes a renderbuffer because
    // it is multisampled.
    RenderSurfaceGLES30* multisampled = Device().CreateColorSurface(Device().CreateTextureID(), 8, 8, 16, 2, 0, 0);
    EXPECT_EQ(multisampled->kind, kSurfaceKindRenderbuffer);
    EXPECT_EQ(multisampled->samples, 4); // clamped to the driver's maximum
    RenderSurfaceHandle handle = multisampled;
    Device().DestroyRenderSurface(handle);
    // Empties the record so that the compare mode found below can only come from the depth
    // surfaces.
    Take();
    // Depth: packed depth and stencil, or the plain depth formats for shadow maps; no depth is a placeholder.
    RenderSurfaceHandle depth = Device().CreateRenderDepthSurface(0, 8, 8, 2, kDepthFormat16, 0);
    // 16-bit depth was asked for, but a depth surface that is no shadow map gets the packed 24/8
    // format whatever its depth format.
    EXPECT_EQ(AsSurfaceGLES30(depth)->internalFormat, static_cast<uint32_t>(GL_DEPTH24_STENCIL8));
    RenderSurfaceHandle shadow =
        Device().CreateRenderDepthSurface(Device().CreateTextureID(), 8, 8, 2, kDepthFormat24, kSurfaceCreateShadowMap);
    EXPECT_EQ(AsSurfaceGLES30(shadow)->internalFormat, static_cast<uint32_t>(GL_DEPTH_COMPONENT24));
    // A shadow map is sampled through a comparison, so its texture gets the compare mode when it
    // is created.
    EXPECT_TRUE(Has(Take(), "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, " +
                                std::to_string(GL_COMPARE_REF_TO_TEXTURE) + ")"));
    RenderSurfaceHandle none = Device().CreateRenderDepthSurface(0, 8, 8, 2, kDepthFormatNone, 0);
    EXPECT_TRUE(AsSurfaceGLES30(none)->IsPlaceholder());
    // The fourth argument is 3 here where the other calls pass 2. No surface is made, so there is
    // nothing to destroy afterwards.
    EXPECT_EQ(Device().CreateRenderColorSurface(Device().CreateTextureID(), 8, 8, 3, 0, 0), nullptr);
    Device().DestroyRenderSurface(depth);
    Device().DestroyRenderSurface(shadow);
    Device().DestroyRenderSurface(none);
}
} // namespace
