// OpenGL ES 2.0 geometry on the GL recorder: the mesh vertex buffer's buffer policy, mapping and draws, the
// attribute arrays, the dynamic vertex buffer's chunks and rings, and immediate mode.
#include "Runtime/GfxDevice/GLES/DynamicVBOGLES20.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramCache.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/VBOGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Tests/GfxDevice/GLES/GeometryTestMeshes.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Calls = std::vector<std::string>;
// The recorder writes primitive enums (below 0x100) as numbers: 4 triangles, 5 strip, 1 lines, 0 points.

struct GeometryDriver
{
    // MakeDevice hands this to the recorder as GL_EXTENSIONS before the device is created, so a
    // test that wants an extension path has to fill it in first.
    const char* extensions = "";
    // Names of GL entry points the recorder exports. The mapping tests set these together with the
    // extension string, as the device is expected to report a mapping capability with both in
    // place.
    std::vector<const char*> exported;
    // Lowered to 8 by the last immediate mode test, which checks how many texture units still get
    // an attribute array.
    int vertexAttribs = 16;
    int textureUnits = 8;
};

// Owns one recorder, one device and the vertex buffers a test creates. Tests act on the device,
// pull the recorded GL calls with Take and compare them as text. SetUp builds a device for the
// default driver; a test that needs another driver, or a fresh device for each loop pass, calls
// MakeDevice again.
class GeometryGLES20Test : public ::testing::Test
{
  protected:
    void SetUp() override { MakeDevice(GeometryDriver()); }
    void TearDown() override { DropDevice(); }

    // Replaces the current device with one built for the given driver description.
    // GetGraphicsCaps() is a global that is saved here and put back by DropDevice, so capability
    // flags a test changes have to be set after this call and last only until the next one.
    void MakeDevice(const GeometryDriver& driver)
    {
        // Dropping first also restores the capabilities. Otherwise the save below would record
        // values left by the previous device and by the test's own changes.
        DropDevice();
        ResetGlesGlobalState(); // the extension string is read again
        m_SavedCaps = GetGraphicsCaps();
        m_HaveSavedCaps = true;
        m_GL->SetString(GL_EXTENSIONS, driver.extensions);
        for (const char* name : driver.exported)
            m_GL->ExportFunction(name);
        // The limits and the extension string are set before CreateGLES20Device, so the device can
        // see them while it is being built.
        m_GL->SetInteger(GL_MAX_VERTEX_ATTRIBS, driver.vertexAttribs);
        m_GL->SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, driver.textureUnits);
        m_GL->SetInteger(GL_MAX_TEXTURE_SIZE, 4096);
        m_GL->SetInteger(GL_DEPTH_BITS, 24);
        {
            // Scoped to the creation alone, so that console captures opened later in the tests see
            // their own messages.
            ScopedConsoleCapture quiet;
            m_Device.reset(static_cast<GfxDeviceGLES20*>(CreateGLES20Device()));
        }
        SetGfxDevice(m_Device.get());
        GetGraphicsCaps().hasProgramBinaryCache = false;
        // Drops the calls made while creating the device, so a test's first Take starts from an
        // empty log.
        m_GL->ClearCalls();
    }
    // Works in any state: with no device, as on the first MakeDevice, and when called twice,
    // because the device pointer and m_HaveSavedCaps guard the two halves.
    void DropDevice()
    {
        // The deleter calls DeleteVBO on the device, so the buffers have to go while the device
        // still exists.
        m_VBOs.clear();
        if (m_Device != nullptr)
        {
            // The fixed function caches are destroyed while the device is still set as the current
            // one. The global pointer is then cleared before the object is freed, so it never
            // points at a deleted device.
            DestroyFixedFunctionCaches();
            SetGfxDevice(nullptr);
            m_Device.reset();
            SetGlslGpuProgramFactory(nullptr);
        }
        if (m_HaveSavedCaps)
            GetGraphicsCaps() = m_SavedCaps;
        // Cleared so that a second DropDevice does not write an old snapshot over capabilities
        // changed since.
        m_HaveSavedCaps = false;
    }

    // Returns the calls recorded since the last Take or ClearCalls and empties the log. Tests
    // often call it just to discard setup calls, so the next expectation covers one operation
    // only.
    Calls Take()
    {
        Calls calls = m_GL->GetCalls();
        m_GL->ClearCalls();
        return calls;
    }
    // Keeps the calls that start with one of the prefixes, in their recorded order, so a
    // comparison checks order as well as content. A short prefix such as "glDraw" covers both
    // glDrawArrays and glDrawElements.
    static Calls Only(const Calls& calls, std::initializer_list<const char*> prefixes)
    {
        Calls out;
        for (const std::string& call : calls)
            for (const char* prefix : prefixes)
                if (call.rfind(prefix, 0) == 0)
                {
                    // The break after this keeps a call that matches two prefixes from being added
                    // twice.
                    out.push_back(call);
                    break;
                }
        return out;
    }
    // Counts by prefix, so an expectation can leave off trailing arguments. Including the opening
    // bracket, as in "glGenBuffers(", pins the full function name.
    static int Count(const Calls& calls, const std::string& prefix)
    {
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    // The vector stores owning pointers, so the returned reference stays valid when later calls
    // make the vector grow. It ends when m_VBOs is cleared, which MakeDevice and DropDevice both
    // do.
    GLES2VBO& NewVBO()
    {
        m_VBOs.emplace_back(static_cast<GLES2VBO*>(m_Device->CreateVBO()), VBODeleter{m_Device.get()});
        return static_cast<GLES2VBO&>(*m_VBOs.back());
    }

    // Sends deletion through the device that created the buffer instead of a plain delete. The
    // device pointer is not owned, so a VBO must not outlive its device.
    struct VBODeleter
    {
        GfxDeviceGLES20* device;
        void operator()(VBO* vbo) const { device->DeleteVBO(vbo); }
    };

    // Declared first and so destroyed last: the device and the buffers can still make GL calls
    // while they are torn down.
    ScopedGLRecorder m_GL;
    GfxCapabilities m_SavedCaps;
    bool m_HaveSavedCaps = false;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    // Declared after m_Device, so that destruction in reverse order releases the buffers before
    // the device.
    std::vector<std::unique_ptr<VBO, VBODeleter>> m_VBOs;
};

// ---- Mesh vertex buffers -----------------------------------------------------------------------------------

TEST_F(GeometryGLES20Test, BufferPolicyFollowsDynamicStreamsClientMemoryAndSize)
{
    // Positions and UVs: 20 bytes a vertex, so 45 vertices are 900 bytes and 55 are 1,100.
    const struct
    {
        bool dynamic;
        bool clientMemory;
        int vertices;
        // Only a dynamic mesh that is allowed client memory and is small enough goes without a GL
        // buffer: 45 * 20 = 900 bytes does, 55 * 20 = 1100 does not. Static data gets a buffer
        // even when client memory is allowed.
        bool usesBuffer;
        // A dynamic mesh that uses GL buffers gets three, a static one gets one.
        int buffers;
        const char* usage;
    } cases[] = {
        {true, true, 45, false, 0, ""},
        {true, true, 55, true, 3, "GL_STREAM_DRAW"},
        {true, false, 45, true, 3, "GL_STREAM_DRAW"},
        {false, true, 45, true, 1, "GL_STATIC_DRAW"},
        {false, false, 55, true, 1, "GL_STATIC_DRAW"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "dynamic " << c.dynamic << " client " << c.clientMemory << " vertices "
                                        << c.vertices);
        GetGraphicsCaps().clientMemoryForDynamicGeometry = c.clientMemory;
        TestMesh mesh(RowOfVertices(c.vertices), kTestMaskPosition | kTestMaskUV, {0, 1, 2}, kPrimitiveTriangles);
        GLES2VBO& vbo = NewVBO();
        // The capability flag and the stream mode are set before UpdateVertexData, because the
        // choice of storage checked below is made during that call.
        vbo.SetVertexStreamMode(0, c.dynamic ? kStreamModeDynamic : kStreamModeDefault);
        m_Device->GetFrameStats().ResetFrameCounters();
        vbo.UpdateVertexData(mesh.GetData());
        const Calls calls = Take();
        EXPECT_EQ(vbo.UsesVertexBuffer(), c.usesBuffer);
        EXPECT_EQ(Count(calls, "glGenBuffers("), c.buffers);
        int named = 0;
        for (int i = 0; i < 3; ++i)
            named += vbo.GetVertexBufferName(i) != 0 ? 1 : 0;
        EXPECT_EQ(named, c.buffers);
        // The uploaded size is a little larger than the vertex data: 900 + 12 = 912 and 1100 + 4 =
        // 1104, both the next multiple of 16. For the client memory case the expected count is
        // zero.
        EXPECT_EQ(Count(calls, std::string("glBufferData(GL_ARRAY_BUFFER, ") +
                                   std::to_string(c.vertices * 20 + (c.vertices == 45 ? 12 : 4)) + ", ptr, " + c.usage),
                  c.buffers);
        // The three buffers of a dynamic mesh are filled by the one update, and the statistics
        // count them as three uploads.
        EXPECT_EQ(m_Device->GetFrameStats().counters.vertexUploads, c.buffers);
        // Static data keeps no CPU copy once uploaded; dynamic and client-memory data do.
        EXPECT_EQ(vbo.GetCpuCopy() != nullptr, c.dynamic);
        EXPECT_EQ(vbo.NeedsCpuVertexData(), c.buffers == 0);
    }
}

// Switching the mode alone is not what is tested: the buffers are looked at after the next
// UpdateVertexData. 55 vertices are 1100 bytes, too large for client memory, so the mesh starts
// with three buffers even though the flag is on.
TEST_F(GeometryGLES20Test, AMeshThatStopsBeingDynamicKeepsOneBufferAndDeletesTwo)
{
    GetGraphicsCaps().clientMemoryForDynamicGeometry = true;
    TestMesh mesh(RowOfVertices(55), kTestMaskPosition | kTestMaskUV, {0, 1, 2}, kPrimitiveTriangles);
    GLES2VBO& vbo = NewVBO();
    vbo.SetVertexStreamMode(0, kStreamModeDynamic);
    vbo.UpdateVertexData(mesh.GetData());
    const uint32_t first = vbo.GetVertexBufferName(0);
    const uint32_t second = vbo.GetVertexBufferName(1);
    const uint32_t third = vbo.GetVertexBufferName(2);
    ASSERT_NE(third, 0u);
    Take();

    vbo.SetVertexStreamMode(0, kStreamModeDefault);
    vbo.UpdateVertexData(mesh.GetData());
    const Calls calls = Take();
    // Two separate calls for one name each. Together with the unchanged name 0, this shows that
    // the second and third buffers are the ones released.
    EXPECT_EQ(Only(calls, {"glDeleteBuffers("}), (Calls{"glDeleteBuffers(1, ptr)", "glDeleteBuffers(1, ptr)"}));
    EXPECT_EQ(Count(calls, "glGenBuffers("), 0);
    EXPECT_EQ(vbo.GetVertexBufferName(0), first);
    EXPECT_EQ(vbo.GetVertexBufferName(1), 0u);
    EXPECT_EQ(vbo.GetVertexBufferName(2), 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(vbo.GetVertexUsage(), static_cast<uint32_t>(GL_STATIC_DRAW));
    // The same size again: the kept buffer is updated in place.
    EXPECT_EQ(Count(calls, "glBufferSubData(GL_ARRAY_BUFFER, 0, 1104, ptr)"), 1);
}

// The limit is inclusive and counted in bytes: 512 indices of two bytes are exactly 1024 and stay
// in client memory, 513 are 1026 and get a buffer. Static indices get a buffer at the same 512.
TEST_F(GeometryGLES20Test, DynamicIndicesStayInClientMemoryUpToOneKilobyte)
{
    GetGraphicsCaps().clientMemoryForDynamicGeometry = true;
    const struct
    {
        int indices;
        bool dynamic;
        bool usesBuffer;
    } cases[] = {{512, true, false}, {513, true, true}, {512, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.indices);
        std::vector<uint16_t> indices(static_cast<size_t>(c.indices), 0);
        GLES2VBO& vbo = NewVBO();
        // Set before UpdateIndexData, which picks the storage and the usage from it.
        vbo.SetIndicesDynamic(c.dynamic);
        IndexBufferData indexData;
        indexData.indices = indices.data();
        indexData.count = static_cast<uint32_t>(c.indices);
        vbo.UpdateIndexData(indexData);
        EXPECT_EQ(vbo.UsesIndexBuffer(), c.usesBuffer);
        EXPECT_EQ(vbo.GetIndexBufferName() != 0, c.usesBuffer);
        // The usage follows the dynamic flag even when no index buffer was made, as in the first
        // case.
        EXPECT_EQ(vbo.GetIndexUsage(), static_cast<uint32_t>(c.dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW));
    }
}

// GLES 2.0 has no quad primitive, so the indices are converted: eight make two quads, each becomes
// two triangles of three indices, which gives 12 indices and 4 triangles. The vertex counter still
// reports the mesh's 8.
TEST_F(GeometryGLES20Test, AQuadMeshOfEightIndicesDrawsTwelveAndCountsFourTriangles)
{
    for (const bool clientMemory : {false, true})
    {
        SCOPED_TRACE(clientMemory);
        MakeDevice(GeometryDriver());
        GetGraphicsCaps().clientMemoryForDynamicGeometry = clientMemory;
        TestMesh mesh(RowOfVertices(8), kTestMaskPosition, {0, 1, 2, 3, 4, 5, 6, 7}, kPrimitiveQuads);
        mesh.SetVBO(&NewVBO());
        m_Device->GetFrameStats().ResetFrameCounters();
        DrawTestSubMesh(IdentityChannelMap(kTestMaskPosition), mesh, 0);
        const Calls calls = Take();
        // With an index buffer bound, the last argument is an offset, and offset 0 is recorded as
        // null. With client memory it is a real address, recorded as ptr.
        EXPECT_EQ(Only(calls, {"glDrawElements("}), (Calls{std::string("glDrawElements(4, 12, GL_UNSIGNED_SHORT, ") +
                                                           (clientMemory ? "ptr)" : "null)")}));
        const GfxFrameCounters& counters = m_Device->GetFrameStats().counters;
        EXPECT_EQ(counters.drawCalls, 1);
        EXPECT_EQ(counters.triangles, 4);
        EXPECT_EQ(counters.vertices, 8);
        // Without client memory the converted indices went through the dynamic index ring.
        EXPECT_EQ(Count(calls, "glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, 24, ptr)"), clientMemory ? 0 : 1);
        m_VBOs.clear();
    }
}

TEST_F(GeometryGLES20Test, IndicesPastTheMeshsDataAreNotDrawn)
{
    TestMesh mesh(RowOfVertices(3), kTestMaskPosition, {0, 1, 2}, kPrimitiveTriangles);
    GLES2VBO& vbo = NewVBO();
    mesh.SetVBO(&vbo);
    // Brings the vertex and index data into the VBO without drawing, so that DrawVBO can be called
    // directly below.
    mesh.GetSharedVBO(kTestMaskPosition);
    Take();
    const VertexChannelMap map = IdentityChannelMap(kTestMaskPosition);
    // Both calls run past the three indices the mesh has: this one starts beyond the first and
    // still asks for three, the next asks for six. Such a draw is skipped as a whole and not
    // shortened to what fits; the last call shows that the exact range does draw.
    vbo.DrawVBO(map, 2, 3, kPrimitiveTriangles, 0, 3);
    vbo.DrawVBO(map, 0, 6, kPrimitiveTriangles, 0, 3);
    EXPECT_EQ(Count(Take(), "glDrawElements("), 0);
    vbo.DrawVBO(map, 0, 3, kPrimitiveTriangles, 0, 3);
    EXPECT_EQ(Count(Take(), "glDrawElements(4, 3, GL_UNSIGNED_SHORT, null)"), 1);
}

// Two streams: positions (stream 0, 12 bytes) and UVs (stream 1, 8 bytes), 32 vertices, both dynamic.
struct TwoStreamMesh
{
    // data.buffer points into this vector, so the struct has to outlive the uses of data. A copy
    // would still point at the bytes of the original.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(32 * 20, 0);
    VertexBufferData data;
    TwoStreamMesh()
    {
        // The first value is the stream and the last the number of float components: three for
        // positions in stream 0, two for UVs in stream 1.
        data.channels[kVertexChannelVertex] = {0, 0, 0, 3};
        data.channels[kVertexChannelTexCoord0] = {1, 0, 0, 2};
        data.streams[0].channelMask = kTestMaskPosition;
        data.streams[0].stride = 12;
        data.streams[1].channelMask = kTestMaskUV;
        // The UVs follow the whole position stream, at 32 * 12 = 384 bytes. The mapping tests
        // expect this same offset.
        data.streams[1].offset = 32 * 12;
        data.streams[1].stride = 8;
        data.buffer = bytes.data();
        data.bufferSize = static_cast<uint32_t>(bytes.size());
        data.vertexCount = 32;
    }
};

// Without a range map, the VBO can map only the buffer as a whole. The three blocks cover a stream
// that fills the buffer, one that shares it, and a map that the driver refuses.
TEST_F(GeometryGLES20Test, MappingOnAGpuWithOnlyTheWholeBufferMap)
{
    GeometryDriver driver;
    driver.extensions = "GL_OES_mapbuffer";
    driver.exported = {"glMapBufferOES", "glUnmapBufferOES"};
    MakeDevice(driver);
    // These two checks guard the setup: if the device had also found the range map, the calls
    // expected below would be different ones.
    ASSERT_TRUE(GetGraphicsCaps().hasMapBuffer);
    ASSERT_FALSE(GetGraphicsCaps().hasMapBufferRange);
    GetGraphicsCaps().clientMemoryForDynamicGeometry = false;

    // A stream that is the whole buffer maps the GL buffer and unmaps it.
    {
        TestMesh mesh(RowOfVertices(32), kTestMaskPosition, {0, 1, 2}, kPrimitiveTriangles);
        GLES2VBO& vbo = NewVBO();
        vbo.SetVertexStreamMode(0, kStreamModeDynamic);
        vbo.UpdateVertexData(mesh.GetData());
        Take();
        VertexStreamData mapped;
        ASSERT_TRUE(vbo.MapVertexStream(mapped, 0));
        EXPECT_NE(mapped.buffer, nullptr);
        EXPECT_EQ(mapped.stride, 12u);
        EXPECT_EQ(mapped.vertexCount, 32);
        EXPECT_TRUE(vbo.IsVertexStreamMapped(0));
        // The data was written straight into GL memory, so no CPU copy is left that could be out
        // of date.
        EXPECT_EQ(vbo.GetCpuCopy(), nullptr);
        vbo.UnmapVertexStream(0);
        EXPECT_FALSE(vbo.IsVertexStreamMapped(0));
        // The map and unmap pair is the whole transfer; no glBufferSubData follows.
        EXPECT_EQ(Only(Take(), {"glMap", "glUnmap", "glBufferSubData"}),
                  (Calls{"glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES)", "glUnmapBufferOES(GL_ARRAY_BUFFER)"}));
    }
    // A stream that is part of the buffer is written into the CPU copy and uploaded once at unmap.
    {
        TwoStreamMesh mesh;
        GLES2VBO& vbo = NewVBO();
        vbo.SetVertexStreamMode(0, kStreamModeDynamic);
        vbo.SetVertexStreamMode(1, kStreamModeDynamic);
        vbo.UpdateVertexData(mesh.data);
        Take();
        VertexStreamData mapped;
        ASSERT_TRUE(vbo.MapVertexStream(mapped, 1));
        // The pointer lies inside the CPU copy, at the start of the UV stream.
        EXPECT_EQ(mapped.buffer, vbo.GetCpuCopy() + 384);
        EXPECT_EQ(mapped.stride, 8u);
        vbo.UnmapVertexStream(1);
        // Although only stream 1 was mapped, the upload covers both streams: 32 * 20 = 640 bytes
        // from offset 0.
        EXPECT_EQ(Only(Take(), {"glMap", "glUnmap", "glBufferSubData"}),
                  (Calls{"glBufferSubData(GL_ARRAY_BUFFER, 0, 640, ptr)"}));
    }
    // A failed map answers false and leaves the stream unmapped; unmapping it then sends nothing.
    {
        TestMesh mesh(RowOfVertices(32), kTestMaskPosition, {0, 1, 2}, kPrimitiveTriangles);
        GLES2VBO& vbo = NewVBO();
        vbo.SetVertexStreamMode(0, kStreamModeDynamic);
        vbo.UpdateVertexData(mesh.GetData());
        Take();
        // Set after the upload, so that only the map itself fails.
        m_GL->SetMapsFail(true);
        VertexStreamData mapped;
        EXPECT_FALSE(vbo.MapVertexStream(mapped, 0));
        EXPECT_FALSE(vbo.IsVertexStreamMapped(0));
        // The CPU copy has to survive a failed map, since it still holds the mesh's vertices.
        EXPECT_NE(vbo.GetCpuCopy(), nullptr);
        vbo.UnmapVertexStream(0);
        // The failed attempt is the only call. The unmap sends neither glUnmapBufferOES, for a
        // buffer that is not mapped, nor an upload.
        EXPECT_EQ(Only(Take(), {"glMap", "glUnmap", "glBufferSubData"}),
                  (Calls{"glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES)"}));
        m_GL->SetMapsFail(false);
    }
}

TEST_F(GeometryGLES20Test, DynamicStreamsMapTheirThreeBuffersInTurn)
{
    GeometryDriver driver;
    driver.extensions = "GL_EXT_map_buffer_range";
    driver.exported = {"glMapBufferRangeEXT", "glUnmapBufferOES"};
    MakeDevice(driver);
    ASSERT_TRUE(GetGraphicsCaps().hasMapBufferRange);
    GetGraphicsCaps().clientMemoryForDynamicGeometry = false;
    TwoStreamMesh mesh;
    GLES2VBO& vbo = NewVBO();
    // Only stream 0 is marked dynamic, yet mapping stream 1 also moves on to the next buffer: the
    // three buffers hold the complete mesh and rotate as a unit.
    vbo.SetVertexStreamMode(0, kStreamModeDynamic);
    vbo.UpdateVertexData(mesh.data);
    Take();
    // Each map advances to the next of the three buffers before writing. The upload leaves buffer
    // 0 current, so the order is 1, 2, back to 0, then 1; four passes are needed to see the wrap
    // and the step after it.
    for (int expected : {1, 2, 0, 1})
    {
        VertexStreamData mapped;
        ASSERT_TRUE(vbo.MapVertexStream(mapped, 1));
        vbo.UnmapVertexStream(1);
        EXPECT_EQ(vbo.GetCurrentVertexBuffer(), expected);
    }
    // A part of the buffer is mapped with the range bits for a part.
    EXPECT_EQ(Count(Take(), "glMapBufferRangeEXT(GL_ARRAY_BUFFER, 384, 256, 0x6)"), 4);
}

// ---- Attribute arrays --------------------------------------------------------------------------------------

TEST_F(GeometryGLES20Test, ArraysAreEnabledAndDisabledOnlyOnChange)
{
    // A vertex with all channels is 36 bytes: 12 for the position, 4 for the colour, 12 for the
    // normal and 8 for the UVs. This is the stride in the calls below.
    TestMesh mesh(RowOfVertices(3), kTestMaskAll, {0, 1, 2}, kPrimitiveTriangles);
    mesh.SetVBO(&NewVBO());
    const VertexChannelMap all = IdentityChannelMap(kTestMaskAll);
    DrawTestSubMesh(all, mesh, 0);
    const std::initializer_list<const char*> arrays = {"glEnableVertexAttribArray", "glDisableVertexAttribArray",
                                                       "glVertexAttribPointer"};
    // The position starts at offset 0, which is recorded as null; the other channels have non-zero
    // offsets and show as ptr. The colour is four unsigned bytes with the normalize argument set
    // to 1.
    EXPECT_EQ(Only(Take(), arrays),
              (Calls{"glEnableVertexAttribArray(0)", "glVertexAttribPointer(0, 3, GL_FLOAT, 0, 36, null)",
                     "glEnableVertexAttribArray(1)", "glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, 1, 36, ptr)",
                     "glEnableVertexAttribArray(2)", "glVertexAttribPointer(2, 3, GL_FLOAT, 0, 36, ptr)",
                     "glEnableVertexAttribArray(3)", "glVertexAttribPointer(3, 2, GL_FLOAT, 0, 36, ptr)"}));
    // The same arrays again: pointers only.
    DrawTestSubMesh(all, mesh, 0);
    EXPECT_EQ(Count(Only(Take(), arrays), "glVertexAttribPointer("), 4);
    // Positions only: the other three go off.
    DrawTestSubMesh(IdentityChannelMap(kTestMaskPosition), mesh, 0);
    // The position array stays enabled from the draws before, so only its pointer is sent again.
    EXPECT_EQ(Only(Take(), arrays),
              (Calls{"glVertexAttribPointer(0, 3, GL_FLOAT, 0, 36, null)", "glDisableVertexAttribArray(1)",
                     "glDisableVertexAttribArray(2)", "glDisableVertexAttribArray(3)"}));
    // The tracked mask has to match what GL was told, because later draws compare against it to
    // decide which enables and disables to send.
    EXPECT_EQ(GetEnabledAttributeMask(), 1u << kVertexInputPosition);
}

// The channel map asks for normals that the mesh does not have. Location 2 must then stay
// disabled, as an enabled array without data would make GL read from a stale pointer.
TEST_F(GeometryGLES20Test, AMeshWithoutNormalsLeavesTheNormalArrayOff)
{
    TestMesh mesh(RowOfVertices(3), kTestMaskPosition | kTestMaskUV, {0, 1, 2}, kPrimitiveTriangles);
    mesh.SetVBO(&NewVBO());
    DrawTestSubMesh(IdentityChannelMap(kTestMaskPosition | kTestMaskNormal | kTestMaskUV), mesh, 0);
    const Calls calls = Only(Take(), {"glEnableVertexAttribArray", "glVertexAttribPointer"});
    EXPECT_EQ(calls, (Calls{"glEnableVertexAttribArray(0)", "glVertexAttribPointer(0, 3, GL_FLOAT, 0, 20, null)",
                            "glEnableVertexAttribArray(3)", "glVertexAttribPointer(3, 2, GL_FLOAT, 0, 20, ptr)"}));
    EXPECT_EQ(GetEnabledAttributeMask() & (1u << kVertexInputNormal), 0u);
}

TEST_F(GeometryGLES20Test, SphereMapTexGenTakesTheNormalsAtItsUnitsLocation)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m_Device->SetTextureTransform(1, 2, 1, true, identity); // unit 1, sphere map
    ASSERT_TRUE(m_Device->AnyTexGenNeedsNormal());
    TestMesh mesh(RowOfVertices(3), kTestMaskAll, {0, 1, 2}, kPrimitiveTriangles);
    mesh.SetVBO(&NewVBO());
    DrawTestSubMesh(IdentityChannelMap(kTestMaskAll), mesh, 0);
    // Location 4 is the texture coordinate of unit 1, one after unit 0's location 3. It gets three
    // floats, the shape of a normal, and not the two floats of the mesh's UVs.
    const Calls calls = Only(Take(), {"glEnableVertexAttribArray(4)", "glVertexAttribPointer(4"});
    EXPECT_EQ(calls, (Calls{"glEnableVertexAttribArray(4)", "glVertexAttribPointer(4, 3, GL_FLOAT, 0, 36, ptr)"}));
}

TEST_F(GeometryGLES20Test, AnInvalidChannelFormatIsReportedAndStillSpecified)
{
    TestMesh mesh(RowOfVertices(3), kTestMaskPosition, {0, 1, 2}, kPrimitiveTriangles);
    // A copy of the description, so the bad format does not reach the mesh itself. The vertex
    // bytes are still the mesh's, which therefore has to stay alive.
    VertexBufferData data = mesh.GetData();
    data.channels[kVertexChannelVertex].format = 7;
    GLES2VBO& vbo = NewVBO();
    vbo.UpdateVertexData(data);
    // DrawVBO is called directly here, so the indices have to be uploaded by hand as well.
    vbo.UpdateIndexData(mesh.GetIndexData());
    Take();
    // Opened after the uploads, so the message can only come from the draw.
    ScopedConsoleCapture console;
    vbo.DrawVBO(IdentityChannelMap(kTestMaskPosition), 0, 3, kPrimitiveTriangles, 0, 3);
    EXPECT_NE(console.GetText().find("Vertex channel has invalid type for GLES"), std::string::npos);
    // The match stops before the type argument, so the test does not depend on which GL type
    // stands in for the invalid format.
    EXPECT_EQ(Count(Take(), "glVertexAttribPointer(0, 3, "), 1);
}

// ---- Lost GL objects ---------------------------------------------------------------------------------------

TEST_F(GeometryGLES20Test, ReleaseDynamicResourcesForgetsNamesWithoutDeletingThem)
{
    // Set before the dynamic vertex buffer is fetched, so that it has rings to lose.
    GetGraphicsCaps().clientMemoryForDynamicGeometry = false;
    TestMesh mesh(RowOfVertices(4), kTestMaskPosition, {0, 1, 2, 0, 2, 3}, kPrimitiveTriangles);
    GLES2VBO& vbo = NewVBO();
    mesh.SetVBO(&vbo);
    mesh.GetSharedVBO(kTestMaskPosition);
    DynamicGLES2VBO& dynamic = m_Device->GetDynamicGLES2VBO();
    ASSERT_TRUE(dynamic.HasRings());
    // Remembered to show further down that the ring got a new buffer and did not keep the old
    // name.
    const uint32_t oldRingBuffer = dynamic.GetSmallVertexRing()->GetBufferName(0);
    Take();

    m_Device->ReleaseDynamicResources();
    const Calls calls = Take();
    // When the GL objects are already gone, their names mean nothing any more, and deleting them
    // could hit new objects that were given the same names. The names are therefore only set to
    // zero and the buffers marked as lost.
    EXPECT_EQ(Count(calls, "glDeleteBuffers("), 0);
    EXPECT_EQ(vbo.GetVertexBufferName(0), 0u);
    EXPECT_EQ(vbo.GetIndexBufferName(), 0u);
    EXPECT_TRUE(vbo.IsVertexBufferLost());
    EXPECT_TRUE(vbo.IsIndexBufferLost());
    // Every ring buffer was made again: 112 names.
    EXPECT_EQ(Count(calls, "glGenBuffers("), 4);
    EXPECT_NE(dynamic.GetSmallVertexRing()->GetBufferName(0), oldRingBuffer);
    EXPECT_EQ(dynamic.GetQuadIndexBuffer(), 0u);

    // Nothing draws from lost buffers; the mesh re-uploads and draws again.
    vbo.DrawVBO(IdentityChannelMap(kTestMaskPosition), 0, 6, kPrimitiveTriangles, 0, 4);
    EXPECT_EQ(Count(Take(), "glDrawElements("), 0);
    // Drawing through the mesh, unlike the direct DrawVBO above, first restores the lost data: 4
    // vertices of 12 bytes are 48, and 6 indices of two bytes are 12.
    DrawTestSubMesh(IdentityChannelMap(kTestMaskPosition), mesh, 0);
    const Calls again = Take();
    EXPECT_EQ(Count(again, "glBufferData(GL_ARRAY_BUFFER, 48, ptr, GL_STATIC_DRAW)"), 1);
    EXPECT_EQ(Count(again, "glBufferData(GL_ELEMENT_ARRAY_BUFFER, 12, ptr, GL_STATIC_DRAW)"), 1);
    EXPECT_EQ(Count(again, "glDrawElements(4, 6, GL_UNSIGNED_SHORT, null)"), 1);
}

// ---- Dynamic vertex buffer ---------------------------------------------------------------------------------

class DynamicGeometryGLES20Test : public GeometryGLES20Test
{
  protected:
    // Sets the storage policy before fetching the dynamic vertex buffer, which has rings only when
    // client memory is off. Calls made by the fetch are discarded. Tests that loop over both
    // policies make a new device first.
    DynamicGLES2VBO& Dynamic(bool clientMemory)
    {
        GetGraphicsCaps().clientMemoryForDynamicGeometry = clientMemory;
        DynamicGLES2VBO& dynamic = m_Device->GetDynamicGLES2VBO();
        Take();
        return dynamic;
    }
};

TEST_F(DynamicGeometryGLES20Test, StripAndQuadChunksNeverReserveIndexStorage)
{
    for (const bool clientMemory : {false, true})
    {
        MakeDevice(GeometryDriver());
        DynamicGLES2VBO& dynamic = Dynamic(clientMemory);
        for (const int mode : {kDrawIndexedTriangles, kDrawTriangleStrip, kDrawQuads, kDrawIndexedLines})
        {
            SCOPED_TRACE(testing::Message() << "client " << clientMemory << " mode " << mode);
            void* vertices = nullptr;
            void* indices = nullptr;
            // 30 indices are requested in every mode, so for strips and quads the null index
            // pointer shows that the request was ignored: strips need no indices, and quads use a
            // shared index buffer.
            ASSERT_TRUE(dynamic.GetChunk(kTestMaskPosition, 4, 30, mode, &vertices, &indices));
            EXPECT_NE(vertices, nullptr);
            const bool wantsIndices = mode != kDrawTriangleStrip && mode != kDrawQuads;
            EXPECT_EQ(indices != nullptr, wantsIndices);
            EXPECT_EQ(dynamic.GetChosenIndexRing() != nullptr, wantsIndices && !clientMemory);
            // A chunk has to be released before the next one is requested. Zero counts are
            // accepted for a chunk that was never filled.
            dynamic.ReleaseChunk(0, 0);
        }
    }
}

TEST_F(DynamicGeometryGLES20Test, ATriangleChunkReleasedWithoutIndicesDoesNotDraw)
{
    for (const bool clientMemory : {false, true})
    {
        SCOPED_TRACE(clientMemory);
        MakeDevice(GeometryDriver());
        DynamicGLES2VBO& dynamic = Dynamic(clientMemory);
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(kTestMaskPosition, 3, 3, kDrawIndexedTriangles, &vertices, &indices));
        // Three vertices but no indices. An indexed mode must not fall back to drawing the
        // vertices as plain arrays, so no draw of either kind is expected.
        dynamic.ReleaseChunk(3, 0);
        dynamic.DrawChunk(IdentityChannelMap(kTestMaskPosition));
        EXPECT_EQ(Count(Take(), "glDraw"), 0);
    }
}

TEST_F(DynamicGeometryGLES20Test, RingChoiceByChunkSize)
{
    DynamicGLES2VBO& dynamic = Dynamic(false);
    const struct
    {
        uint32_t vertices; // of 12 bytes
        bool large;
        // Reservations are whole multiples of 1024 bytes. 834 * 12 = 10008 becomes 10240 and stays
        // in the small ring, 1667 * 12 = 20004 becomes 20480 and goes to the large one, and an
        // empty chunk still reserves 1024.
        int reserved;
    } cases[] = {{0, false, 1024}, {834, false, 10240}, {1667, true, 20480}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.vertices);
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(kTestMaskPosition, c.vertices, 0, kDrawTriangleStrip, &vertices, &indices));
        EXPECT_EQ(dynamic.GetChosenVertexRing(), c.large ? dynamic.GetLargeVertexRing() : dynamic.GetSmallVertexRing());
        EXPECT_EQ(dynamic.GetChosenVertexRing()->GetReserved(), c.reserved);
        dynamic.ReleaseChunk(0, 0);
    }
}

TEST_F(DynamicGeometryGLES20Test, ClientMemoryScratchGrowsForLargerRequestsOnly)
{
    DynamicGLES2VBO& dynamic = Dynamic(true);
    EXPECT_FALSE(dynamic.HasRings()); // client memory only on this path
    EXPECT_EQ(dynamic.GetVertexScratchCapacity(), 8096);
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(dynamic.GetChunk(kTestMaskPosition, 1667, 0, kDrawTriangleStrip, &vertices, &indices));
    // 1667 * 12 = 20004 bytes do not fit the initial 8096, so the scratch memory grows, to the
    // next multiple of 1024.
    EXPECT_EQ(dynamic.GetVertexScratchCapacity(), 20480);
    dynamic.ReleaseChunk(0, 0);
    // Taken after the growth. The small request that follows has to return the same address, which
    // shows that the memory is neither shrunk nor allocated again.
    const void* grown = dynamic.GetVertexScratch();
    ASSERT_TRUE(dynamic.GetChunk(kTestMaskPosition, 10, 0, kDrawTriangleStrip, &vertices, &indices));
    EXPECT_EQ(vertices, grown);
    EXPECT_EQ(dynamic.GetVertexScratchCapacity(), 20480);
    dynamic.ReleaseChunk(0, 0);
    EXPECT_EQ(Count(Take(), "gl"), 0); // client memory sends nothing to write a chunk
}

TEST_F(DynamicGeometryGLES20Test, QuadChunksUpToTheQuadIndexBufferDrawAllTheirIndices)
{
    for (const bool clientMemory : {false, true})
    {
        SCOPED_TRACE(clientMemory);
        MakeDevice(GeometryDriver());
        DynamicGLES2VBO& dynamic = Dynamic(clientMemory);
        void* vertices = nullptr;
        void* indices = nullptr;
        // One quad more than the quad index buffer holds is refused.
        EXPECT_FALSE(dynamic.GetChunk(kTestMaskPosition, 65524, 0, kDrawQuads, &vertices, &indices));
        // A refused request must not leave the buffer locked, because no ReleaseChunk follows it
        // and the next GetChunk has to succeed.
        EXPECT_FALSE(dynamic.IsLocked());
        EXPECT_EQ(vertices, nullptr);

        // The largest quad chunk: 65520 vertices are 16380 quads, which take 16380 * 6 = 98280
        // indices or 196560 bytes, and give 32760 triangles. The highest index, 65519, still fits
        // 16 bits.
        ASSERT_TRUE(dynamic.GetChunk(kTestMaskPosition, 65520, 0, kDrawQuads, &vertices, &indices));
        dynamic.ReleaseChunk(65520, 0);
        m_Device->GetFrameStats().ResetFrameCounters();
        // The log is emptied after the release, so the index buffer upload expected below is made
        // by DrawChunk, when quads are first drawn.
        Take();
        dynamic.DrawChunk(IdentityChannelMap(kTestMaskPosition));
        const Calls calls = Take();
        EXPECT_EQ(Count(calls, "glBufferData(GL_ELEMENT_ARRAY_BUFFER, 196560, ptr, GL_STATIC_DRAW)"), 1);
        // The index argument is null with client memory too: quads take their indices from the
        // static GL buffer under both policies.
        EXPECT_EQ(Only(calls, {"glDraw"}), (Calls{"glDrawElements(4, 98280, GL_UNSIGNED_SHORT, null)"}));
        EXPECT_EQ(m_Device->GetFrameStats().counters.triangles, 32760);
        EXPECT_EQ(m_Device->GetFrameStats().counters.vertices, 65520);
    }
}

TEST_F(DynamicGeometryGLES20Test, ReleaseChunkClampsTheCountsToWhatWasReserved)
{
    DynamicGLES2VBO& dynamic = Dynamic(false);
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(dynamic.GetChunk(kTestMaskPosition, 10, 30, kDrawIndexedTriangles, &vertices, &indices));
    // Both counts are far above the 10 vertices and 30 indices reserved. They are cut back to 10 *
    // 12 = 120 bytes and 30 * 2 = 60 bytes; uploading the counts as given would read past the
    // chunk.
    dynamic.ReleaseChunk(5000, 9000);
    const Calls uploads = Only(Take(), {"glBufferSubData", "glBufferData"});
    EXPECT_EQ(uploads, (Calls{"glBufferSubData(GL_ARRAY_BUFFER, 0, 120, ptr)",
                              "glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, 60, ptr)"}));
    dynamic.DrawChunk(IdentityChannelMap(kTestMaskPosition));
    // The draw uses the clamped count as well, not the 9000 passed in.
    EXPECT_EQ(Only(Take(), {"glDraw"}), (Calls{"glDrawElements(4, 30, GL_UNSIGNED_SHORT, null)"}));
}

TEST_F(DynamicGeometryGLES20Test, ChunksDrawWithTheirModesPrimitiveAndCounts)
{
    const struct
    {
        int mode;
        uint32_t vertices, indices;
        const char* draw;
        // For lines and points the counter holds primitives: 6 line indices count as 3, and 3
        // points as 3. A strip counts two fewer than its vertices or indices, so 5 give 3.
        int triangles;
    } cases[] = {
        {kDrawIndexedTriangles, 4, 6, "glDrawElements(4, 6, GL_UNSIGNED_SHORT, ptr)", 2},
        {kDrawTriangleStrip, 5, 0, "glDrawArrays(5, 0, 5)", 3},
        {kDrawQuads, 8, 0, "glDrawElements(4, 12, GL_UNSIGNED_SHORT, null)", 4},
        {kDrawIndexedTriangleStrip, 4, 5, "glDrawElements(5, 5, GL_UNSIGNED_SHORT, ptr)", 3},
        {kDrawIndexedLines, 4, 6, "glDrawElements(1, 6, GL_UNSIGNED_SHORT, ptr)", 3},
        {kDrawIndexedPoints, 4, 3, "glDrawElements(0, 3, GL_UNSIGNED_SHORT, ptr)", 3},
        {kDrawIndexedQuads, 4, 6, "glDrawElements(4, 6, GL_UNSIGNED_SHORT, ptr)", 2},
    };
    // With client memory the chunk's own indices are recorded as ptr. Plain quads are the
    // exception and show null, as their indices come from the shared buffer.
    DynamicGLES2VBO& dynamic = Dynamic(true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(
            dynamic.GetChunk(kTestMaskPosition | kTestMaskColor, c.vertices, c.indices, c.mode, &vertices, &indices));
        dynamic.ReleaseChunk(c.vertices, c.indices);
        m_Device->GetFrameStats().ResetFrameCounters();
        Take();
        dynamic.DrawChunk(IdentityChannelMap(kTestMaskPosition | kTestMaskColor));
        EXPECT_EQ(Only(Take(), {"glDraw"}), (Calls{c.draw}));
        EXPECT_EQ(m_Device->GetFrameStats().counters.triangles, c.triangles);
        EXPECT_EQ(m_Device->GetFrameStats().counters.drawCalls, 1);
    }
}

// ---- Immediate mode ----------------------------------------------------------------------------------------

TEST_F(GeometryGLES20Test, ImmediateTexCoordOnUnitEightIsRefused)
{
    // A valid write first, so the test can tell that the refused call leaves earlier coordinates
    // alone.
    m_Device->ImmediateTexCoord(2, 0.25f, 0.5f, 0.75f);
    ScopedConsoleCapture console;
    // The driver reports eight units, so 8 is the first one out of range.
    m_Device->ImmediateTexCoord(8, 9.0f, 9.0f, 9.0f);
    EXPECT_NE(console.GetText().find("Invalid unit for texcoord"), std::string::npos);
    const ImmediateVertexGLES20& current = m_Device->GetState().immediate.current;
    EXPECT_EQ(current.texCoords[2][1], 0.5f);
    // The state may have room for more units than the driver offers. Those slots must not have
    // taken the rejected value either.
    for (int unit = 8; unit < kGLES20TextureUnits; ++unit)
        EXPECT_EQ(current.texCoords[unit][0], 0.0f) << unit;
}

TEST_F(GeometryGLES20Test, ImmediateColourBytesAndTexCoordsForAllUnits)
{
    m_Device->ImmediateColor(1.5f, -0.2f, 0.5f, 1.0f);
    m_Device->ImmediateTexCoordAllUnits(1.0f, 2.0f, 3.0f);
    const ImmediateVertexGLES20& current = m_Device->GetState().immediate.current;
    // Components are clamped to the range 0 to 1 and then scaled by 255 with the fraction dropped:
    // 1.5 gives 255, -0.2 gives 0, and 0.5 gives 127.5, stored as 127.
    EXPECT_EQ(std::vector<int>(current.color, current.color + 4), (std::vector<int>{255, 0, 127, 255}));
    const int units = GetGraphicsCaps().maxTexImageUnits;
    for (int unit = 0; unit < kGLES20TextureUnits; ++unit)
        EXPECT_EQ(current.texCoords[unit][1], unit < units ? 2.0f : 0.0f) << unit;
}

// The whole log is compared, so an empty batch may not even send state changes or enable an array.
TEST_F(GeometryGLES20Test, ImmediateEndWithoutVerticesIssuesNoGLCall)
{
    m_Device->ImmediateBegin(kPrimitiveQuads);
    m_Device->ImmediateEnd();
    EXPECT_EQ(Take(), Calls{});
}

TEST_F(GeometryGLES20Test, ImmediateBatchesAreCutAtPrimitiveBoundaries)
{
    const struct
    {
        int mode;
        int vertices;
        // Batches end on a whole primitive below 2048 vertices. Quads are cut at 2044, a multiple
        // of 4, giving 511 * 6 = 3066 indices, and the other 56 vertices give 14 * 6 = 84.
        // Triangles are cut at 2046, a multiple of 3, leaving 54.
        Calls draws;
    } cases[] = {
        {kPrimitiveQuads,
         2100,
         {"glDrawElements(4, 3066, GL_UNSIGNED_SHORT, null)", "glDrawElements(4, 84, GL_UNSIGNED_SHORT, null)"}},
        {kPrimitiveTriangles, 2100, {"glDrawArrays(4, 0, 2046)", "glDrawArrays(4, 0, 54)"}},
        {kPrimitiveTriangleStrip, 2100, {"glDrawArrays(5, 0, 2044)", "glDrawArrays(5, 0, 56)"}},
        {kPrimitiveLines, 10, {"glDrawArrays(1, 0, 10)"}},
    };
    for (const bool clientMemory : {false, true})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "client " << clientMemory << " mode " << c.mode);
            MakeDevice(GeometryDriver());
            GetGraphicsCaps().clientMemoryForDynamicGeometry = clientMemory;
            m_Device->GetFrameStats().ResetFrameCounters();
            m_Device->ImmediateBegin(c.mode);
            for (int i = 0; i < c.vertices; ++i)
                m_Device->ImmediateVertex(static_cast<float>(i), 0.0f, 0.0f);
            m_Device->ImmediateEnd();
            const Calls calls = Take();
            EXPECT_EQ(Only(calls, {"glDraw"}), c.draws);
            EXPECT_EQ(m_Device->GetFrameStats().counters.drawCalls, static_cast<int>(c.draws.size()));
            // The counter adds up the vertices submitted over the batches, not the indices that
            // quads expand to.
            EXPECT_EQ(m_Device->GetFrameStats().counters.vertices, c.vertices);
            // 12288 bytes are 6144 indices, enough for 1024 quads. One upload serves both quad
            // batches, and the other modes need none.
            EXPECT_EQ(Count(calls, "glBufferData(GL_ELEMENT_ARRAY_BUFFER, 12288, ptr, GL_STATIC_DRAW)"),
                      c.mode == kPrimitiveQuads ? 1 : 0);
            // Immediate mode switches its arrays off when it ends, so a later mesh draw does not
            // inherit arrays that point at immediate data.
            EXPECT_EQ(GetEnabledAttributeMask(), 0u);
        }
    }
}

TEST_F(GeometryGLES20Test, ImmediateModeWithEightVertexAttributesFeedsUnitsZeroToFour)
{
    GeometryDriver driver;
    driver.vertexAttribs = 8;
    MakeDevice(driver);
    m_Device->ImmediateBegin(kPrimitiveTriangles);
    // Three vertices make one triangle; without any, ImmediateEnd would send nothing and there
    // would be no enables to check.
    for (int i = 0; i < 3; ++i)
        m_Device->ImmediateVertex(0.0f, 0.0f, 0.0f);
    m_Device->ImmediateEnd();
    const Calls calls = Only(Take(), {"glEnableVertexAttribArray"});
    // Position, colour and normal take locations 0, 1 and 2, which leaves 3 to 7 of the eight for
    // texture units 0 to 4. Location 8 and above do not exist on this driver and must not be
    // enabled. The normal, at 2, is enabled before the colour, at 1, and the comparison is
    // sensitive to that order.
    EXPECT_EQ(calls,
              (Calls{"glEnableVertexAttribArray(0)", "glEnableVertexAttribArray(2)", "glEnableVertexAttribArray(1)",
                     "glEnableVertexAttribArray(3)", "glEnableVertexAttribArray(4)", "glEnableVertexAttribArray(5)",
                     "glEnableVertexAttribArray(6)", "glEnableVertexAttribArray(7)"}));
}
} // namespace
