// The OpenGL ES 3.0 device's geometry, read-back and skinning on the GL recorder: pool traffic of vertex
// buffers and chunks, stream rotation, the vertex array cache, the quad conversion, failed mappings, the exact
// blits of screenshots and grabs, and skinning programs that fail or are shared.
#include "Runtime/GfxDevice/GLES/DynamicVBOGLES30.h"
#include "Runtime/GfxDevice/GLES/TransformFeedbackSkinning.h"
#include "Runtime/GfxDevice/GLES/VBOGLES30.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Tests/GfxDevice/GLES/GLES30RecorderDevice.h"
#include "Tests/GfxDevice/GLES/GeometryTestMeshes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The recorder stands in for GL, so these tests check the calls that are made and the objects that
// are held, not pixels. The VBOs made here belong to the fixture and are deleted while the device
// still exists.
class GeometryGLES30Test : public GLES30DeviceTest
{
  protected:
    void SetUp() override
    {
        GLES30DeviceTest::SetUp();
        // Past the first frames, in which every buffer still counts as drawn from.
        for (int i = 0; i < 3; ++i)
            DataBufferPool::Get().AdvanceFrame();
        // Drops the calls recorded so far, so a test's first Take() does not include those of the
        // set-up.
        Take();
    }
    void TearDown() override
    {
        // The VBOs are deleted before the base class tears down the device that DeleteVBO is
        // called on.
        for (VBO* vbo : m_VBOs)
            Device().DeleteVBO(vbo);
        m_VBOs.clear();
        GLES30DeviceTest::TearDown();
    }
    GLES3VBO* NewVBO()
    {
        m_VBOs.push_back(Device().CreateVBO());
        return static_cast<GLES3VBO*>(m_VBOs.back());
    }
    std::vector<VBO*> m_VBOs;
};

TEST_F(GeometryGLES30Test, UpdatingIndicesDrawnThisFrameRetiresTheOldBuffer)
{
    TestMesh mesh(RowOfVertices(4), kTestMaskPosition, {0, 1, 2, 0, 2, 3}, kPrimitiveTriangles);
    GLES3VBO* vbo = NewVBO();
    mesh.SetVBO(vbo);
    const VertexChannelMap map = IdentityChannelMap(kTestMaskPosition);
    // Not drawn: the indices go into the same buffer.
    vbo->UpdateVertexData(mesh.GetData());
    vbo->UpdateIndexData(mesh.GetIndexData());
    // Kept for comparing addresses. The retired buffer stays in the pool's pending list, so a new
    // buffer cannot turn up at the same address and spoil the last check.
    const DataBufferGLES30* first = vbo->GetIndexBuffer();
    vbo->UpdateIndexData(mesh.GetIndexData());
    EXPECT_EQ(vbo->GetIndexBuffer(), first);
    const size_t pending = DataBufferPool::Get().GetPendingCount();
    vbo->DrawVBO(map, 0, 6, kPrimitiveTriangles, 0, 4);
    vbo->UpdateIndexData(mesh.GetIndexData());
    // The old indices may still be read by the draw of this frame, so the buffer waits as pending
    // instead of being overwritten, and the update goes into another one.
    EXPECT_EQ(DataBufferPool::Get().GetPendingCount(), pending + 1);
    EXPECT_NE(vbo->GetIndexBuffer(), first);
}

TEST_F(GeometryGLES30Test, InvalidatingStateDisablesEveryAttributeArrayAndEmptiesTheEnabledArrayCache)
{
    // A mesh drawn without a vertex array (a full cache is not needed: TexGen-free draws would make one, so the
    // arrays are enabled through an immediate batch, which uses the plain attribute path).
    Device().ImmediateBegin(kPrimitiveTriangles);
    for (int i = 0; i < 3; ++i)
        Device().ImmediateVertex(static_cast<float>(i), 0.0f, 0.0f);
    Device().ImmediateEnd();
    // Without an enabled array beforehand, the zero expected after the invalidation would prove
    // nothing.
    EXPECT_NE(GLES30::GetEnabledArrayCache(), 0u);
    Take();
    Device().InvalidateState();
    const Calls calls = Take();
    EXPECT_EQ(GLES30::GetEnabledArrayCache(), 0u);
    EXPECT_TRUE(Has(calls, "glBindVertexArray(0)"));
    // One call for each attribute the device has, whether the cache believed it enabled or not,
    // because after an invalidation the cache can no longer be trusted to match GL. Disabling acts
    // on the bound vertex array, hence the bind of 0 that is also expected.
    EXPECT_EQ(CountPrefix(calls, "glDisableVertexAttribArray("), GetGraphicsCaps().maxVertexAttribs);
}

TEST_F(GeometryGLES30Test, MappingAStreamDrawnThisFrameMovesToItsNextBuffer)
{
    TestMesh mesh(RowOfVertices(4), kTestMaskPosition, {0, 1, 2}, kPrimitiveTriangles);
    GLES3VBO* vbo = NewVBO();
    vbo->SetVertexStreamMode(0, kStreamModeDynamic);
    mesh.SetVBO(vbo);
    vbo->UpdateVertexData(mesh.GetData());
    vbo->UpdateIndexData(mesh.GetIndexData());
    const VertexChannelMap map = IdentityChannelMap(kTestMaskPosition);
    VertexStreamData stream;
    // Maps and unmaps once and returns the stream's place in its rotation, so the lines below read
    // as a sequence: 0, then 1 after a draw, still 1 without one, then 2 after the next draw.
    auto mapAndUnmap = [&]
    {
        EXPECT_TRUE(vbo->MapVertexStream(stream, 0));
        EXPECT_TRUE(vbo->IsVertexStreamMapped(0));
        vbo->UnmapVertexStream(0);
        return vbo->GetVertexStream(0).current;
    };
    EXPECT_EQ(mapAndUnmap(), 0); // not drawn yet
    vbo->DrawVBO(map, 0, 3, kPrimitiveTriangles, 0, 4);
    EXPECT_EQ(mapAndUnmap(), 1);
    // The map that moved the stream also had to provide a buffer at the new place.
    EXPECT_NE(vbo->GetVertexStream(0).buffers[1], nullptr);
    EXPECT_EQ(mapAndUnmap(), 1); // no draw in between
    vbo->DrawVBO(map, 0, 3, kPrimitiveTriangles, 0, 4);
    EXPECT_EQ(mapAndUnmap(), 2);
    EXPECT_FALSE(vbo->IsVertexStreamMapped(0));
    // Each buffer drawn from gets a vertex array of its own.
    vbo->DrawVBO(map, 0, 3, kPrimitiveTriangles, 0, 4);
    // A vertex array remembers the buffers it was set up with, so the key has to tell the stream's
    // buffers apart. The three draws used buffers 0, 1 and 2 and filled entries 0, 1 and 2; the
    // third key has the buffer number 2 in the bits from 24 up and nothing else for this map.
    EXPECT_EQ(vbo->GetVaoCacheEntry(2).key, 2 << 24);
}

TEST_F(GeometryGLES30Test, AFullVertexArrayCacheDrawsWithoutAVertexArray)
{
    // The mesh has all the test channels, since the maps below bind normals, colours and texture
    // coordinates as well.
    TestMesh mesh(RowOfVertices(3), kTestMaskAll, {0, 1, 2}, kPrimitiveTriangles);
    GLES3VBO* vbo = NewVBO();
    vbo->UpdateVertexData(mesh.GetData());
    vbo->UpdateIndexData(mesh.GetIndexData());
    // Nine distinct maps: the position alone on slot 1, plus one of eight other bindings.
    auto mapNumber = [](int i)
    {
        // Map 0 has the position alone. Maps 1 to 4 bind normal, colour, texture coordinate and
        // position to the first texture coordinate input, and maps 5 to 8 bind the same four to
        // the second: for 8, (8 - 1) % 4 = 3 picks the position and (8 - 1) / 4 = 1 the input. No
        // two maps are equal, so none can hit another's entry.
        VertexChannelMap map;
        map.Bind(kVertexChannelVertex, kVertexInputPosition);
        const int channels[4] = {kVertexChannelNormal, kVertexChannelColor, kVertexChannelTexCoord0,
                                 kVertexChannelVertex};
        if (i > 0)
            map.Bind(channels[(i - 1) % 4], kVertexInputTexCoord0 + (i - 1) / 4);
        return map;
    };
    // Eight draws with eight maps fill entries 0 to 7, which is the whole cache.
    for (int i = 0; i < 8; ++i)
        vbo->DrawVBO(mapNumber(i), 0, 3, kPrimitiveTriangles, 0, 3);
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(vbo->GetVaoCacheEntry(i).vao, nullptr) << i;
    Take();
    vbo->DrawVBO(mapNumber(8), 0, 3, kPrimitiveTriangles, 0, 3);
    const Calls calls = Take();
    // The ninth map finds no free entry and evicts none. It is drawn by setting the attribute
    // pointers directly, at least two of them: the position and the extra binding.
    EXPECT_EQ(CountPrefix(calls, "glGenVertexArrays"), 0);
    EXPECT_EQ(CountPrefix(calls, "glBindVertexArray"), 0);
    EXPECT_GE(CountPrefix(calls, "glVertexAttribPointer"), 2);
    // The first map binds its array again.
    vbo->DrawVBO(mapNumber(0), 0, 3, kPrimitiveTriangles, 0, 3);
    // No pointers are set, because the vertex array of map 0 survived the overflow and already
    // holds them.
    EXPECT_EQ(CountPrefix(Take(), "glVertexAttribPointer"), 0);
}

TEST_F(GeometryGLES30Test, QuadMeshesDrawTwelveIndicesFromATemporaryBufferAndRangesOutsideDrawNothing)
{
    TestMesh mesh(RowOfVertices(8), kTestMaskPosition, {0, 1, 2, 3, 4, 5, 6, 7}, kPrimitiveQuads);
    GLES3VBO* vbo = NewVBO();
    vbo->UpdateVertexData(mesh.GetData());
    vbo->UpdateIndexData(mesh.GetIndexData());
    const VertexChannelMap map = IdentityChannelMap(kTestMaskPosition);
    Device().GetFrameStats().ResetFrameCounters();
    Take();
    vbo->DrawVBO(map, 0, 8, kPrimitiveQuads, 0, 8);
    Calls calls = Take();
    // Two quads become four triangles with 2 x 3 x 2 = 12 indices, while the draw was asked for 8.
    // The triangle counter follows the converted count.
    EXPECT_EQ(CountPrefix(calls, "glDrawElements(4, 12, GL_UNSIGNED_SHORT"), 1);
    EXPECT_EQ(Device().GetFrameStats().counters.triangles, 4);
    EXPECT_EQ(DataBufferPool::Get().GetPendingCount(), 1u); // the temporary indices, drawn from this frame
    // Indices past the copy: nothing is drawn.
    vbo->DrawVBO(map, 8, 8, kPrimitiveQuads, 0, 8);
    EXPECT_EQ(CountPrefix(Take(), "glDrawElements"), 0);
    EXPECT_EQ(Device().GetFrameStats().counters.drawCalls, 1);
}

TEST_F(GeometryGLES30Test, AQuadChunkDrawsFromItsOwnIndexBufferWhichGoesBackToThePool)
{
    DynamicGLES3VBO& dynamic = static_cast<DynamicGLES3VBO&>(Device().GetDynamicVBO());
    void* vertices = nullptr;
    void* indices = nullptr;
    // Eight vertices of 16 bytes are 128 bytes, small enough for client memory, so the buffer seen
    // below is the one for the quad indices.
    ASSERT_TRUE(dynamic.GetChunk(kTestMaskPosition | kTestMaskColor, 8, 0, kDrawQuads, &vertices, &indices));
    dynamic.ReleaseChunk(8, 0);
    Device().GetFrameStats().ResetFrameCounters();
    Take();
    dynamic.DrawChunk(IdentityChannelMap(kTestMaskPosition | kTestMaskColor));
    Calls calls = Take();
    EXPECT_EQ(CountPrefix(calls, "glDrawElements(4, 12, GL_UNSIGNED_SHORT"), 1);
    // Twelve 16-bit indices are 24 bytes. They are uploaded through GL_ARRAY_BUFFER, whose binding
    // is not part of a vertex array, whereas binding GL_ELEMENT_ARRAY_BUFFER would change the
    // vertex array that is bound.
    EXPECT_TRUE(Has(calls, "glBufferData(GL_ARRAY_BUFFER, 24, ptr, GL_STATIC_DRAW)"));
    // The chunk gives up its pointer after the draw, and the buffer waits in the pool as pending
    // because this frame's draw reads it.
    EXPECT_EQ(dynamic.GetQuadIndexBuffer(), nullptr);
    EXPECT_EQ(DataBufferPool::Get().GetPendingCount(), 1u);
    EXPECT_EQ(Device().GetFrameStats().counters.triangles, 4);

    // Drawn again without a chunk: one draw of nothing.
    dynamic.DrawChunk(IdentityChannelMap(kTestMaskPosition | kTestMaskColor));
    calls = Take();
    // The first draw used the chunk up, so the count is 0 and the index pointer null. The call is
    // still made and counted as a draw, but adds no triangles or vertices.
    EXPECT_TRUE(Has(calls, "glDrawElements(4, 0, GL_UNSIGNED_SHORT, null)"));
    EXPECT_EQ(Device().GetFrameStats().counters.drawCalls, 2);
    EXPECT_EQ(Device().GetFrameStats().counters.triangles, 4);
    EXPECT_EQ(Device().GetFrameStats().counters.vertices, 8);
}

TEST_F(GeometryGLES30Test, ChunkPrimitiveCountsFollowTheRenderMode)
{
    DynamicVBO& dynamic = Device().GetDynamicVBO();
    struct Case
    {
        int mode;
        uint32_t indices;
        int primitives;
    };
    // The expected count depends on the mode: 9 triangle indices make 9 / 3 = 3, and a strip of 5
    // makes 5 - 2 = 3. A strip of 2 indices is too short for a triangle and gives 0.
    const Case cases[] = {{kDrawIndexedLines, 10, 10},
                          {kDrawIndexedPoints, 10, 20},
                          {kDrawIndexedTriangles, 9, 3},
                          {kDrawIndexedTriangleStrip, 5, 3},
                          {kDrawIndexedTriangleStrip, 2, 0}};
    for (const Case& c : cases)
    {
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(kTestMaskPosition, 10, c.indices, c.mode, &vertices, &indices));
        dynamic.ReleaseChunk(10, c.indices);
        // Reset inside the loop, so each case is compared with its own draw and not with a running
        // sum.
        Device().GetFrameStats().ResetFrameCounters();
        dynamic.DrawChunk(IdentityChannelMap(kTestMaskPosition));
        EXPECT_EQ(Device().GetFrameStats().counters.triangles, c.primitives) << c.mode << " " << c.indices;
    }
}

TEST_F(GeometryGLES30Test, AChunkWhoseMappingFailsHoldsAndMapsNothing)
{
    DynamicGLES3VBO& dynamic = static_cast<DynamicGLES3VBO&>(Device().GetDynamicVBO());
    // From here on every map request to the recorder fails, until the flag is cleared at the end
    // of the test.
    m_Recorder->SetMapsFail(true);
    void* vertices = nullptr;
    void* indices = nullptr;
    const size_t freeBefore = DataBufferPool::Get().GetFreeCount(kDataBufferDynamicVertex);
    // 200 vertices of 12 bytes are 2,400 bytes, too many for client memory, so the chunk has to
    // map a buffer and fails.
    EXPECT_FALSE(dynamic.GetChunk(kTestMaskPosition, 200, 0, kDrawIndexedTriangles, &vertices, &indices));
    EXPECT_EQ(dynamic.GetVertexBuffer(), nullptr);
    // The buffer that was taken for the chunk returns to the free list and not to the pending one,
    // as nothing was drawn from it. A leak would show as an unchanged count.
    EXPECT_EQ(DataBufferPool::Get().GetFreeCount(kDataBufferDynamicVertex), freeBefore + 1);
    // A failed GetChunk must not count as open; the next GetChunk follows without a ReleaseChunk.
    EXPECT_FALSE(dynamic.IsLocked());
    // Client-memory vertices with indices that fail to map: the index buffer goes back, nothing stays held.
    const size_t freeIndices = DataBufferPool::Get().GetFreeCount(kDataBufferDynamicIndex);
    // 16 vertices of 12 bytes are 192 bytes and stay in client memory, so the failure comes from
    // the 600 indices, after the vertex part has succeeded.
    EXPECT_FALSE(dynamic.GetChunk(kTestMaskPosition, 16, 600, kDrawIndexedTriangles, &vertices, &indices));
    EXPECT_EQ(dynamic.GetIndexBuffer(), nullptr);
    EXPECT_EQ(DataBufferPool::Get().GetFreeCount(kDataBufferDynamicIndex), freeIndices + 1);
    // A mapped stream of a mesh that cannot map is not marked.
    TestMesh mesh(RowOfVertices(4), kTestMaskPosition, {0, 1, 2}, kPrimitiveTriangles);
    GLES3VBO* vbo = NewVBO();
    vbo->UpdateVertexData(mesh.GetData());
    VertexStreamData stream;
    EXPECT_FALSE(vbo->MapVertexStream(stream, 0));
    // The flag must follow the result of the mapping, since the caller gets no memory to write to
    // and will not unmap.
    EXPECT_FALSE(vbo->IsVertexStreamMapped(0));
    m_Recorder->SetMapsFail(false);
}

// ---- Read-back and grabs -----------------------------------------------------------------------------------

TEST_F(GeometryGLES30Test, AMultisampledBackBufferIsResolvedUpToTheRectanglesFarCorner)
{
    // The recorder answers these queries with a multisampled back buffer of 8 bits a channel,
    // which makes GL_RGBA8 the format of the buffer it is resolved into.
    m_Recorder->SetInteger(GL_SAMPLE_BUFFERS, 1);
    m_Recorder->SetInteger(GL_RED_BITS, 8);
    m_Recorder->SetInteger(GL_GREEN_BITS, 8);
    m_Recorder->SetInteger(GL_BLUE_BITS, 8);
    m_Recorder->SetInteger(GL_ALPHA_BITS, 8);
    std::vector<uint8_t> pixels(4 * 3 * 4);
    Take();
    // The rectangle starts at (10, 20) and is 4 x 3, so its far corner is (14, 23). The resolve
    // covers everything from the origin to that corner, because ES 3.0 requires equal source and
    // destination rectangles when it resolves samples. The pixels can then be read at their
    // original position.
    ASSERT_TRUE(Device().CaptureScreenshot(10, 20, 4, 3, pixels.data()));
    const Calls calls = Take();
    EXPECT_TRUE(Has(calls, "glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 14, 23)"));
    EXPECT_TRUE(Has(calls, "glBlitFramebuffer(0, 0, 14, 23, 0, 0, 14, 23, 0x4000, GL_NEAREST)"));
    EXPECT_TRUE(Has(calls, "glReadPixels(10, 20, 4, 3, GL_RGBA, GL_UNSIGNED_BYTE, ptr)"));
    // The back buffer is bound again; a second screenshot of the size makes no new renderbuffer.
    ASSERT_GE(calls.size(), 3u);
    // The size is checked first because calls.size() - 3 is unsigned and would wrap around for a
    // shorter list.
    EXPECT_EQ(calls[calls.size() - 3], "glBindFramebuffer(GL_FRAMEBUFFER, 0)");
    ASSERT_TRUE(Device().CaptureScreenshot(10, 20, 4, 3, pixels.data()));
    // The second call has the same far corner, so the renderbuffer of the first one fits and is
    // kept.
    EXPECT_EQ(CountPrefix(Take(), "glGenRenderbuffers"), 0);
}

TEST_F(GeometryGLES30Test, ScreenshotsOfIncompatibleRenderTexturesAreRefused)
{
    RenderSurfaceHandle half = Device().CreateRenderColorSurface(Device().CreateTextureID(), 8, 8, 2, 2, 0);
    Device().SetRenderTargets(1, &half, nullptr, 0, -1, 0);
    std::vector<uint8_t> pixels(8 * 8 * 4);
    Take();
    {
        ScopedConsoleCapture capture;
        EXPECT_FALSE(Device().CaptureScreenshot(0, 0, 8, 8, pixels.data()));
        EXPECT_NE(capture.GetText().find("Active FBO is not compatible with screenshots"), std::string::npos);
    }
    // The refusal comes before the read: the message alone would not show that GL was left
    // untouched.
    EXPECT_EQ(CountPrefix(Take(), "glReadPixels"), 0);
    RenderSurfaceHandle packed = Device().CreateRenderColorSurface(Device().CreateTextureID(), 8, 8, 2, 8, 0);
    Device().SetRenderTargets(1, &packed, nullptr, 0, -1, 0);
    Take();
    EXPECT_TRUE(Device().CaptureScreenshot(0, 0, 8, 8, pixels.data()));
    const Calls calls = Take();
    // For a render texture the read buffer is the first colour attachment, and it must be selected
    // before glReadPixels.
    EXPECT_TRUE(Has(calls, "glReadBuffer(GL_COLOR_ATTACHMENT0)"));
    EXPECT_EQ(CountPrefix(calls, "glReadPixels(0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE"), 1);
    Device().DestroyRenderSurface(half);
    Device().DestroyRenderSurface(packed);
}

TEST_F(GeometryGLES30Test, GrabsBlitOnceBetweenEqualFormatsAtTheOriginElseThroughTheTemporaryBuffer)
{
    RenderSurfaceHandle source = ColorTarget(16, 16);
    RenderSurfaceHandle destination = ColorTarget(8, 8);
    Device().SetRenderTargets(1, &source, nullptr, 0, -1, 0);
    // Remembered so that the test can check that each grab binds this framebuffer again and leaves
    // it current.
    const FramebufferGLES30* active = Device().GetCurrentFramebuffer();
    Device().GrabIntoRenderTexture(destination, nullptr, 0, 0, 8, 8); // builds the destination's framebuffer
    Take();
    Device().GrabIntoRenderTexture(destination, nullptr, 0, 0, 8, 8);
    Calls calls = Take();
    // Equal formats and a rectangle at the origin need a single blit from source to destination.
    EXPECT_EQ(CountPrefix(calls, "glBlitFramebuffer"), 1);
    EXPECT_TRUE(Has(calls, "glBlitFramebuffer(0, 0, 8, 8, 0, 0, 8, 8, 0x4000, GL_NEAREST)"));
    ASSERT_FALSE(calls.empty());
    // The grab ends by restoring the read buffer of the caller's framebuffer, so a later read does
    // not depend on the blit's state.
    EXPECT_EQ(calls.back(), "glReadBuffer(GL_COLOR_ATTACHMENT0)");
    EXPECT_TRUE(Has(calls, "glBindFramebuffer(GL_FRAMEBUFFER, " + std::to_string(active->glName) + ")"));

    Device().GrabIntoRenderTexture(destination, nullptr, 4, 0, 8, 8);
    calls = Take();
    // With the source at (4, 0) it takes two steps: the whole 16 x 16 source goes to the temporary
    // buffer at the same coordinates, then (4, 0) to (12, 8) goes from there to the destination's
    // origin.
    EXPECT_EQ(CountPrefix(calls, "glBlitFramebuffer"), 2);
    EXPECT_TRUE(Has(calls, "glBlitFramebuffer(0, 0, 16, 16, 0, 0, 16, 16, 0x4000, GL_NEAREST)"));
    EXPECT_TRUE(Has(calls, "glBlitFramebuffer(4, 0, 12, 8, 0, 0, 8, 8, 0x4000, GL_NEAREST)"));
    EXPECT_EQ(Device().GetCurrentFramebuffer(), active);

    // Into a multisampled surface: reported, nothing done.
    RenderSurfaceGLES30* multisampled = Device().CreateColorSurface(0, 8, 8, 4, 2, 0, 0);
    Take();
    {
        ScopedConsoleCapture capture;
        Device().GrabIntoRenderTexture(multisampled, nullptr, 0, 0, 8, 8);
        EXPECT_NE(capture.GetText().find("GrabIntoRenderTexture(): Grabbing to MSAA RenderSurfaces is not supported"),
                  std::string::npos);
    }
    // The request is turned down before any GL call, so neither bindings nor contents can have
    // changed.
    EXPECT_TRUE(Take().empty());
    RenderSurfaceHandle handles[] = {source, destination, multisampled};
    for (RenderSurfaceHandle h : handles)
        Device().DestroyRenderSurface(h);
}

TEST_F(GeometryGLES30Test, GrabbingTheBackBufferIntoATextureCopiesOnUnitZero)
{
    RenderSurfaceHandle destination = ColorTarget(8, 8);
    Take();
    // No render target was set in this test, so the back buffer is the source. The rectangle at
    // (2, 3) is copied to the origin of the texture with one call and needs no framebuffer for the
    // destination.
    Device().GrabIntoRenderTexture(destination, nullptr, 2, 3, 8, 8);
    const Calls calls = Take();
    EXPECT_TRUE(Has(calls, "glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 3, 8, 8)"));
    EXPECT_EQ(CountPrefix(calls, "glBlitFramebuffer"), 0);
    EXPECT_EQ(Device().GetState().activeTextureUnitGL, 0);
    Device().DestroyRenderSurface(destination);
}

// ---- Skinning ----------------------------------------------------------------------------------------------

TEST_F(GeometryGLES30Test, BoneCountsRoundUpAndChooseTheirMethodByTheLimits)
{
    GfxCapabilities& caps = GetGraphicsCaps();
    caps.maxVertexUniformComponents = 1024; // plain uniforms below 82 bones
    caps.maxUniformBlockSize = 16384;       // a uniform buffer up to 341 bones
    caps.skinningUniformBuffersOK = true;
    struct Case
    {
        int bones;
        int rounded;
        int method;
    };
    // The count is rounded up to a multiple of 8 first, and the rounded count picks the method. 81
    // bones would still fit below 82 but become 88 and move to the uniform buffer; 337 would fit
    // within 341 but become 344 and move to the texture. 80 and 336 are already multiples and
    // stay.
    const Case cases[] = {{13, 16, TFMethod::kUniforms},
                          {80, 80, TFMethod::kUniforms},
                          {81, 88, TFMethod::kUniformBuffer},
                          {336, 336, TFMethod::kUniformBuffer},
                          {337, 344, TFMethod::kTexture}};
    for (const Case& c : cases)
    {
        GpuSkinningJob* job = Device().CreateGpuSkinningJob();
        job->SetVertexCount(1);
        job->SetChannelMask(1);
        job->SetSourceStride(12);
        job->SetBonesPerVertex(1);
        std::vector<Matrix4x4f> bones(static_cast<size_t>(c.bones));
        // No source vertices are uploaded here: the bone upload alone settles the rounded count
        // and the method.
        Device().UploadGpuSkinBones(job, c.bones, bones.data());
        const TransformFeedbackSkinningInfo* info = static_cast<TransformFeedbackSkinningInfo*>(job);
        EXPECT_EQ(info->GetBoneCount(), c.rounded) << c.bones;
        EXPECT_EQ(info->GetBoneMethod()->GetKind(), c.method) << c.bones;
        Device().DeleteGpuSkinningJob(job);
    }
    // 16 to 24 bones keeps the uniform method and looks the program up again.
    GpuSkinningJob* job = Device().CreateGpuSkinningJob();
    job->SetChannelMask(1);
    job->SetBonesPerVertex(1);
    // Holds enough matrices for the larger of the two uploads; the first one uses 16 of them.
    std::vector<Matrix4x4f> bones(24);
    Device().UploadGpuSkinBones(job, 16, bones.data());
    const TransformFeedbackSkinningInfo* info = static_cast<TransformFeedbackSkinningInfo*>(job);
    const TFMethod* method = info->GetBoneMethod();
    Device().UploadGpuSkinBones(job, 24, bones.data());
    // The same method object is kept when the new count still falls under the same method.
    EXPECT_EQ(info->GetBoneMethod(), method);
    // The bone count is written into the shader text as a constant, so a job that goes from 16 to
    // 24 bones needs a different program even though its method stays.
    EXPECT_NE(GenerateTransformFeedbackVertexText(1, 1, 0, 24).find("const int max_bone_count = 24;"),
              std::string::npos);
    Device().DeleteGpuSkinningJob(job);
}

TEST_F(GeometryGLES30Test, AJobWhoseProgramFailsIsSkippedAndItsMeshKeepsItsVertices)
{
    // Makes each shader compilation report failure, so the job ends up without a program.
    m_Recorder->SetShaderParameter(GL_COMPILE_STATUS, GL_FALSE);
    TestMesh mesh(RowOfVertices(3), kTestMaskPosition, {0, 1, 2}, kPrimitiveTriangles);
    GLES3VBO* destination = NewVBO();
    destination->UpdateVertexData(mesh.GetData());
    // Remembered to show later that the skipped job neither replaced nor rotated the mesh's vertex
    // buffer.
    const DataBufferGLES30* vertices = destination->GetVertexStream(0).buffers[0];
    GpuSkinningJob* job = Device().CreateGpuSkinningJob();
    job->SetVertexCount(3);
    job->SetChannelMask(1);
    job->SetSourceStride(12);
    job->SetDestinationBuffer(destination);
    job->SetBonesPerVertex(1);
    const float source[9] = {};
    const int32_t indices[3] = {};
    std::string printed;
    {
        ScopedConsoleCapture capture;
        Device().UploadGpuSkinSource(job, source, indices, false);
        Device().UploadGpuSkinBones(job, 2, nullptr);
        Device().UploadGpuSkinBones(job, 2, nullptr); // the failure is not retried
        printed = capture.GetText();
    }
    EXPECT_NE(printed.find("ERROR: Unable to compile Transform Feedback fragment shader!\n Error log:\n"),
              std::string::npos);
    // The first and the last place of the text are the same, so it was printed once although the
    // bones were uploaded twice. The check before it rules out that both searches found nothing.
    EXPECT_EQ(printed.find("Transform Feedback fragment shader"), printed.rfind("Transform Feedback fragment shader"));
    Take();
    // A job without a program must be passed over: with no draw and no transform feedback started,
    // the destination still holds the vertices the mesh was given.
    Device().RunGpuSkinning(job, true);
    const Calls calls = Take();
    EXPECT_EQ(CountPrefix(calls, "glDrawArrays"), 0);
    EXPECT_EQ(CountPrefix(calls, "glBeginTransformFeedback"), 0);
    EXPECT_EQ(destination->GetVertexStream(0).buffers[0], vertices);
    Device().DeleteGpuSkinningJob(job);
    // Compilation is made to work again before the programs are destroyed. Destroying them here
    // keeps the failed one from being found by a later test that asks for the same combination.
    m_Recorder->SetShaderParameter(GL_COMPILE_STATUS, GL_TRUE);
    DestroyTransformFeedbackPrograms();
}

TEST_F(GeometryGLES30Test, QueuedJobsRunGroupedWithRasterizationOff)
{
    auto job = [&](uint32_t mask)
    {
        TestMesh mesh(RowOfVertices(3), kTestMaskPosition, {0, 1, 2}, kPrimitiveTriangles);
        // The destination belongs to the fixture and outlives the lambda, as the job still writes
        // to it when the queue runs. The mesh is a local and is gone by then.
        GLES3VBO* destination = NewVBO();
        destination->UpdateVertexData(mesh.GetData());
        GpuSkinningJob* j = Device().CreateGpuSkinningJob();
        j->SetVertexCount(3);
        j->SetChannelMask(mask);
        j->SetSourceStride(12);
        j->SetDestinationBuffer(destination);
        j->SetBonesPerVertex(1);
        const float source[9] = {};
        const int32_t indices[3] = {};
        Device().UploadGpuSkinSource(j, source, indices, false);
        Matrix4x4f bone;
        Device().UploadGpuSkinBones(j, 1, &bone);
        return static_cast<TransformFeedbackSkinningInfo*>(j);
    };
    TransformFeedbackSkinningInfo* a = job(1);
    TransformFeedbackSkinningInfo* b = job(1);
    // Both jobs have the same channels, bones per vertex and bone count, so they share a program
    // and can run as one group.
    EXPECT_EQ(a->GetProgram(), b->GetProgram());
    Take();
    // With false the job is only queued and nothing is drawn. The call with true adds the second
    // job and runs the queue, which gives the two draws below.
    Device().RunGpuSkinning(a, false);
    EXPECT_EQ(CountPrefix(Take(), "glDrawArrays"), 0);
    Device().RunGpuSkinning(b, true);
    const Calls calls = Take();
    // One draw a job, with 3 points for its 3 vertices: transform feedback writes one output
    // vertex for each point.
    EXPECT_EQ(CountPrefix(calls, "glDrawArrays(0, 0, 3)"), 2);
    // Rasterization is switched off once before the group and on again once after it, not around
    // each job. Leaving it off would discard the normal draws that follow.
    EXPECT_EQ(CountPrefix(calls, "glEnable(GL_RASTERIZER_DISCARD)"), 1);
    EXPECT_EQ(CountPrefix(calls, "glDisable(GL_RASTERIZER_DISCARD)"), 1);
    Device().DeleteGpuSkinningJob(a);
    Device().DeleteGpuSkinningJob(b);
    DestroyTransformFeedbackPrograms();
}
} // namespace
