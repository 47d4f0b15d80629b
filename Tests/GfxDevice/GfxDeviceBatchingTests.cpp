// Static and dynamic batching and CPU skinning jobs of the device base.

#include <gtest/gtest.h>

#include <cstring>

#include "RecordingGfxDevice.h"

namespace
{
using Indices = std::vector<uint16_t>;

// Googletest builds a new fixture for each test, so the counters start from zero. A batch runs
// from BeginStaticBatching through one StaticBatchMesh call per submesh to EndStaticBatching,
// which hands the collected indices to the VBO and updates the frame counters.
struct StaticBatchFixture : ::testing::Test
{
    RecordingGfxDevice device;
    RecordingVBO vbo;
    VertexChannelMap channels;
};

TEST_F(StaticBatchFixture, StitchesTriangleStripsAndCountsStripPrimitives)
{
    const Indices strip1 = {0, 1, 2, 3, 4};
    const Indices strip2 = {10, 11, 12};
    device.BeginStaticBatching(channels, kPrimitiveTriangleStrip);
    // The arguments are first vertex, vertex count, byte offset into the index data, indices and
    // index count. The result is the number of submeshes in the batch so far.
    EXPECT_EQ(device.StaticBatchMesh(0, 5, 0, strip1.data(), 5), 1);
    EXPECT_EQ(device.StaticBatchMesh(10, 3, 0, strip2.data(), 3), 2);
    device.EndStaticBatching(vbo, Matrix4x4f(), 0);

    // 5 + 1 repeated last index, 2 stitching indices, 3 + 1 repeated last index.
    const Indices expected = {0, 1, 2, 3, 4, 4, 4, 10, 10, 11, 12, 12};
    // Repeating the last index makes an odd strip even. The first strip takes 6 places and the
    // link 4, 10 takes two more, so the second strip starts at place 8. An even start keeps the
    // winding of its triangles.
    EXPECT_EQ(vbo.drawnIndices, expected);
    EXPECT_EQ(vbo.drawnTopology, kPrimitiveTriangleStrip);
    EXPECT_EQ(vbo.drawnRangeBegin, 0u);
    // The end of the range is exclusive: first vertex 10 plus 3 vertices.
    EXPECT_EQ(vbo.drawnRangeEnd, 13u);
    // This is the sum of the submesh counts, 5 + 3, not the width of the range, which also spans
    // the unused vertices 5 to 9.
    EXPECT_EQ(vbo.drawnVertexCount, 8u);

    const GfxFrameCounters& c = device.GetFrameStats().counters;
    EXPECT_EQ(c.batches, 1);
    EXPECT_EQ(c.batchedDrawCalls, 2);
    // The count includes the degenerate triangles that the repeated indices produce.
    EXPECT_EQ(c.batchedTriangles, 10); // strip: 12 - 2
    EXPECT_EQ(c.batchedVertices, 8);
    EXPECT_FALSE(device.IsStaticBatchingActive());
}

TEST_F(StaticBatchFixture, OtherTopologiesAppendIndicesUnchangedFromTheirFirstByte)
{
    struct Case
    {
        int topology;
        int expectedPrimitives;
    };
    // 12 indices in total for each topology.
    const Case cases[] = {{kPrimitiveTriangles, 4},  {kPrimitiveQuads, 6},   {kPrimitiveLines, 6},
                          {kPrimitiveLineStrip, 11}, {kPrimitivePoints, 12}, {9, 0}};
    // The two leading 99s must never reach the VBO. They would show up if the byte offset were
    // ignored.
    const Indices mesh = {99, 99, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.topology);
        RecordingGfxDevice dev;
        RecordingVBO target;
        dev.BeginStaticBatching(channels, c.topology);
        // The submesh's indices start 4 bytes into the index data.
        dev.StaticBatchMesh(3, 6, 4, mesh.data(), 6);
        // Byte 16 is index 16 / 2 = 8, which holds the value 6, so this submesh continues where
        // the first one stopped.
        dev.StaticBatchMesh(1, 2, 16, mesh.data(), 6);
        dev.EndStaticBatching(target, Matrix4x4f(), 0);
        EXPECT_EQ(target.drawnIndices, (Indices{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
        // The range is the union of the submeshes: 3 to 9 and 1 to 3 give 1 to 9, although the
        // lower one is added second.
        EXPECT_EQ(target.drawnRangeBegin, 1u);
        EXPECT_EQ(target.drawnRangeEnd, 9u);
        EXPECT_EQ(dev.GetFrameStats().counters.batchedTriangles, c.expectedPrimitives);
    }
}

TEST_F(StaticBatchFixture, SetsTheWorldMatrixWithItsFlagsBeforeDrawing)
{
    Matrix4x4f m;
    m[12] = 5.0f;
    const Indices tri = {0, 1, 2};
    device.BeginStaticBatching(channels, kPrimitiveTriangles);
    device.StaticBatchMesh(0, 3, 0, tri.data(), 3);
    device.EndStaticBatching(vbo, m, 5); // normalize (1) and backface flip (bit 2)
    const std::vector<std::string> expected = {"SetWorldMatrix", "SetNormalizationAndBackface 1 1"};
    EXPECT_EQ(device.calls, expected);
    // The device also keeps the matrix, so it can be read back after the batch has ended.
    EXPECT_EQ(device.GetWorldMatrix()[12], 5.0f);
}

TEST_F(StaticBatchFixture, SubmeshThatDoesNotFitIsLeftOutOfTheBatch)
{
    // The first submesh leaves room for two indices. Three more would make 49153, one above the
    // limit of 49152. Every index is 7, which fits the 8 vertices declared below.
    Indices big(kMaxStaticBatchIndices - 2, 7);
    const Indices tri = {0, 1, 2};
    device.BeginStaticBatching(channels, kPrimitiveTriangles);
    EXPECT_EQ(device.StaticBatchMesh(0, 8, 0, big.data(), static_cast<uint32_t>(big.size())), 1);
    // The count stays at 1, so a caller can tell that the submesh was not taken.
    EXPECT_EQ(device.StaticBatchMesh(0, 3, 0, tri.data(), 3), 1);
    device.EndStaticBatching(vbo, Matrix4x4f(), 0);
    EXPECT_EQ(vbo.drawnIndices.size(), big.size());
    // The submesh left out adds no vertices to the statistics either.
    EXPECT_EQ(vbo.drawnVertexCount, 8u);
    EXPECT_EQ(GetMaxStaticBatchIndices(), 49152);
}

// ---- Dynamic batching --------------------------------------------------------------------------------------

// A mesh of positions only (one stream, stride 12).
struct PositionMesh
{
    std::vector<float> positions;
    VertexBufferData data;

    // The x of vertex i is i, so the output shows which source vertex each transformed position
    // came from.
    explicit PositionMesh(int vertexCount)
    {
        for (int i = 0; i < vertexCount; ++i)
        {
            positions.push_back(static_cast<float>(i));
            positions.push_back(0.0f);
            positions.push_back(0.0f);
        }
        data.channels[kVertexChannelVertex].dimension = 3;
        data.streams[0].channelMask = 1u << kVertexChannelVertex;
        data.streams[0].stride = 12;
        // The pointer is taken after the last push_back, since growing the vector could move its
        // storage. It stays tied to this object's vector: a copy of the struct would still point
        // into the original.
        data.buffer = reinterpret_cast<const uint8_t*>(positions.data());
        data.bufferSize = static_cast<uint32_t>(positions.size() * sizeof(float));
        data.vertexCount = static_cast<uint32_t>(vertexCount);
    }
};

// Only the first releasedIndices entries belong to the drawn chunk, so whatever follows them in
// the buffer is left out of the comparison.
Indices ChunkIndices(const RecordingDynamicVBO& vbo)
{
    return Indices(vbo.indices.begin(), vbo.indices.begin() + vbo.releasedIndices);
}

TEST(DynamicBatching, QuadsAreExpandedToTrianglesAndCountedAsTriangles)
{
    RecordingGfxDevice device;
    PositionMesh mesh(8);
    const Indices quads = {0, 1, 2, 3, 4, 5, 6, 7};
    VertexChannelMap channels;
    device.BeginDynamicBatching(channels, 1u << kVertexChannelVertex, 8, 8, kPrimitiveQuads);
    EXPECT_EQ(device.dynamicVBO.chunkRenderMode, kDrawIndexedQuads);
    // The request was for 8 indices, but each quad of 4 becomes two triangles of 3 indices, so the
    // chunk needs 8 / 4 * 6 = 12.
    EXPECT_EQ(device.dynamicVBO.chunkMaxIndices, 12u);
    EXPECT_EQ(device.DynamicBatchMesh(Matrix4x4f(), mesh.data, 0, 8, quads.data(), 0, 8), 1);
    device.EndDynamicBatching(0);

    // A quad a, b, c, d becomes a, b, c and a, c, d.
    EXPECT_EQ(ChunkIndices(device.dynamicVBO), (Indices{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(device.dynamicVBO.releasedVertices, 8u);
    EXPECT_EQ(device.dynamicVBO.drawCount, 1);
    const GfxFrameCounters& c = device.GetFrameStats().counters;
    EXPECT_EQ(c.batches, 1);
    EXPECT_EQ(c.batchedTriangles, 4);
    EXPECT_EQ(c.batchedVertices, 8);
    EXPECT_EQ(c.batchedDrawCalls, 1);
}

TEST(DynamicBatching, RebasesIndicesStitchesStripsAndTransformsVertices)
{
    RecordingGfxDevice device;
    PositionMesh mesh(10);
    // Two submeshes of one mesh: a strip over vertices 0..2 and a strip over vertices 5..7.
    const Indices indices = {0, 1, 2, 5, 6, 7};
    Matrix4x4f translate;
    translate[12] = 100.0f; // x + 100
    VertexChannelMap channels;
    device.BeginDynamicBatching(channels, 1u << kVertexChannelVertex, 16, 32, kPrimitiveTriangleStrip);
    EXPECT_EQ(device.dynamicVBO.chunkRenderMode, kDrawIndexedTriangleStrip);
    device.DynamicBatchMesh(translate, mesh.data, 0, 3, indices.data(), 0, 3);
    // The offset is in bytes: 6 bytes skip the first three 16-bit indices. First vertex 5 is the
    // base that gets subtracted, so index 5 becomes 5 - 5 + 3 = 3 after the three vertices already
    // in the chunk.
    device.DynamicBatchMesh(translate, mesh.data, 5, 3, indices.data(), 6, 3);
    device.EndDynamicBatching(0);

    // The second strip's vertices land at 3..5 of the chunk.
    EXPECT_EQ(ChunkIndices(device.dynamicVBO), (Indices{0, 1, 2, 2, 2, 3, 3, 4, 5, 5}));
    float positions[6 * 3];
    // The chunk is raw bytes, so the floats are copied out instead of being read through a cast
    // pointer.
    std::memcpy(positions, device.dynamicVBO.vertexBytes.data(), sizeof(positions));
    // Vertices 3 and 4 of the mesh are not copied. The second strip brings just its own x values 5
    // to 7, each moved by 100.
    const float expectedX[6] = {100, 101, 102, 105, 106, 107};
    for (int v = 0; v < 6; ++v)
        EXPECT_EQ(positions[v * 3], expectedX[v]) << v;
    EXPECT_EQ(device.GetFrameStats().counters.batchedTriangles, 8); // 10 - 2
    // The chunk is drawn with the identity world matrix.
    EXPECT_EQ(device.GetWorldMatrix()[12], 0.0f);
    const std::vector<std::string> expectedCalls = {"GetChunk", "ReleaseChunk", "SetWorldMatrix",
                                                    "SetNormalizationAndBackface 0 0", "DrawChunk"};
    // The chunk is requested at the start and released before the world matrix is set and the draw
    // is issued.
    EXPECT_EQ(device.calls, expectedCalls);
}

TEST(DynamicBatching, MapsTopologiesToChunkRenderModes)
{
    // Each row pairs a topology with its render mode. Line strips and the unlisted value 7 share
    // mode 0 with plain triangles.
    const int expected[][2] = {{kPrimitiveTriangles, 0},
                               {kPrimitiveTriangleStrip, 3},
                               {kPrimitiveQuads, 6},
                               {kPrimitiveLines, 4},
                               {kPrimitiveLineStrip, 0},
                               {kPrimitivePoints, 5},
                               {7, 0}};
    for (const auto& e : expected)
    {
        RecordingGfxDevice device;
        device.BeginDynamicBatching(VertexChannelMap(), 1, 4, 4, e[0]);
        EXPECT_EQ(device.dynamicVBO.chunkRenderMode, e[1]) << e[0];
        device.EndDynamicBatching(0);
    }
}

TEST(DynamicBatching, GeometryBeyondTheChunkIsLeftOut)
{
    RecordingGfxDevice device;
    PositionMesh mesh(8);
    const Indices tris = {0, 1, 2, 3, 4, 5};
    device.BeginDynamicBatching(VertexChannelMap(), 1u << kVertexChannelVertex, 4, 6, kPrimitiveTriangles);
    // This takes 3 of 4 vertices and 3 of 6 indices, leaving room for one vertex and three
    // indices.
    EXPECT_EQ(device.DynamicBatchMesh(Matrix4x4f(), mesh.data, 0, 3, tris.data(), 0, 3), 1);
    // Too many vertices, then too many indices.
    EXPECT_EQ(device.DynamicBatchMesh(Matrix4x4f(), mesh.data, 0, 3, tris.data(), 0, 3), 1);
    // The vertex would fit, 3 + 1 = 4, but 3 + 6 = 9 indices exceed 6. A refusal returns the count
    // unchanged.
    EXPECT_EQ(device.DynamicBatchMesh(Matrix4x4f(), mesh.data, 0, 1, tris.data(), 0, 6), 1);
    device.EndDynamicBatching(0);
    EXPECT_EQ(device.dynamicVBO.releasedVertices, 3u);
    EXPECT_EQ(device.dynamicVBO.releasedIndices, 3u);
}

TEST(DynamicBatching, FailedChunkBatchesNothing)
{
    RecordingGfxDevice device;
    // This has to be set before BeginDynamicBatching, because that call is the one that requests
    // the chunk.
    device.dynamicVBO.failGetChunk = true;
    PositionMesh mesh(3);
    const Indices tri = {0, 1, 2};
    device.BeginDynamicBatching(VertexChannelMap(), 1, 3, 3, kPrimitiveTriangles);
    EXPECT_EQ(device.DynamicBatchMesh(Matrix4x4f(), mesh.data, 0, 3, tri.data(), 0, 3), 0);
    // Ending the batch is still allowed without a chunk, and it neither draws nor counts a batch.
    device.EndDynamicBatching(0);
    EXPECT_EQ(device.dynamicVBO.drawCount, 0);
    EXPECT_EQ(device.GetFrameStats().counters.batches, 0);
}

TEST(DynamicBatching, SpritesWritePositionNormalColourTexCoordAndTangentAndRebaseIndices)
{
    RecordingGfxDevice device;
    // Two sprite vertices of 20 bytes: position, then u, v.
    const float sprite[2][5] = {{1, 2, 3, 0.25f, 0.5f}, {4, 5, 6, 0.75f, 1.0f}};
    // Repeating index 1 makes a degenerate triangle, which is enough to check rebasing with just
    // two vertices.
    const Indices spriteIndices = {0, 1, 1};
    const uint32_t mask = (1u << kVertexChannelVertex) | (1u << kVertexChannelNormal) | (1u << kVertexChannelColor) |
                          (1u << kVertexChannelTexCoord0) | (1u << kVertexChannelTangent);
    Matrix4x4f m;
    m[12] = 10.0f;
    device.BeginDynamicBatching(VertexChannelMap(), mask, 8, 8, kPrimitiveTriangles);
    // The first sprite gets an explicit colour, the second leaves that argument out. The colour
    // check below looks at the first sprite.
    device.DynamicBatchSprite(m, reinterpret_cast<const uint8_t*>(sprite), 2, spriteIndices.data(), 3, 20, 0x11223344u);
    EXPECT_EQ(device.DynamicBatchSprite(m, reinterpret_cast<const uint8_t*>(sprite), 2, spriteIndices.data(), 3, 20),
              2);
    device.EndDynamicBatching(0);

    // The second sprite's vertices follow the first two, so its indices are raised by 2: 0, 1, 1
    // becomes 2, 3, 3.
    EXPECT_EQ(ChunkIndices(device.dynamicVBO), (Indices{0, 1, 1, 2, 3, 3}));
    // Stride 12 + 12 + 4 + 8 + 16 = 52 bytes.
    const uint8_t* v1 = device.dynamicVBO.vertexBytes.data() + 52;
    float position[3], normal[3], uv[2], tangent[4];
    uint32_t color;
    // The offsets add up the channel sizes: position at 0, normal at 12, colour at 24, texture
    // coordinates at 28 and tangent at 36.
    std::memcpy(position, v1, 12);
    std::memcpy(normal, v1 + 12, 12);
    std::memcpy(&color, v1 + 24, 4);
    std::memcpy(uv, v1 + 28, 8);
    std::memcpy(tangent, v1 + 36, 16);
    // The source x of 4 is moved by the translation of 10. The other two coordinates stay as they
    // were.
    EXPECT_EQ(position[0], 14.0f);
    EXPECT_EQ(position[1], 5.0f);
    EXPECT_EQ(position[2], 6.0f);
    EXPECT_EQ(normal[2], -1.0f);
    EXPECT_EQ(color, 0x11223344u);
    EXPECT_EQ(uv[0], 0.75f);
    EXPECT_EQ(uv[1], 1.0f);
    EXPECT_EQ(tangent[0], 1.0f);
    EXPECT_EQ(tangent[3], -1.0f);
    EXPECT_EQ(device.GetFrameStats().counters.batchedDrawCalls, 2);
    EXPECT_EQ(device.GetFrameStats().counters.batchedTriangles, 2);
}

// ---- Skinning jobs -----------------------------------------------------------------------------------------

struct SkinLog
{
    // The count shows how often a job ran, and the other two fields describe the latest run.
    int skinned = 0;
    void* output = nullptr;
    bool hadMatrices = false;
};
// The skinning function receives just the job record, so the log is reached through this pointer,
// which the fixture sets and clears.
SkinLog* g_SkinLog = nullptr;

int SkinForTest(void* userData)
{
    const SkinJobRecord& record = *static_cast<const SkinJobRecord*>(userData);
    g_SkinLog->skinned++;
    g_SkinLog->output = record.destinationVertices;
    g_SkinLog->hadMatrices = record.skinMatrices != nullptr;
    return 0;
}

// The device's skin jobs run the installed processor skinning on the records it keeps.
class Skinning : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_SkinLog = &log;
        SetCpuSkinningFunction(&SkinForTest);
        job.boneCount = 1;
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs on a
        // record without storage.
        ASSERT_TRUE(job.Allocate());
    }
    void TearDown() override
    {
        // The function is uninstalled before the log pointer is cleared, so it is no longer
        // installed once g_SkinLog is null.
        SetCpuSkinningFunction(nullptr);
        g_SkinLog = nullptr;
        job.Release();
    }
    SkinLog log;
    SkinJobRecord job;
};

TEST_F(Skinning, WithoutTargetVBOAlwaysSucceedsAndRunsTheJobOnItsOwnDestination)
{
    RecordingGfxDevice device;
    uint8_t destination[64] = {};
    job.destinationVertices = destination;
    device.BeginSkinning(1);
    EXPECT_TRUE(device.SkinMesh(job, nullptr));
    // The device owns the storage now.
    EXPECT_EQ(job.storage, nullptr);
    // The caller's record is emptied, yet hadMatrices is true below: the job saw the device's
    // record, which took over the pointers.
    EXPECT_EQ(job.skinMatrices, nullptr);
    device.EndSkinning();
    EXPECT_EQ(log.skinned, 1);
    EXPECT_EQ(log.output, destination);
    EXPECT_TRUE(log.hadMatrices);
}

TEST_F(Skinning, WritesIntoTheMappedStreamAndUnmapsAtTheEnd)
{
    RecordingGfxDevice device;
    RecordingVBO vbo;
    device.BeginSkinning(1);
    EXPECT_TRUE(device.SkinMesh(job, &vbo));
    // The stream has to stay mapped until EndSkinning, because the jobs write straight into its
    // memory.
    EXPECT_TRUE(vbo.IsVertexStreamMapped(0));
    EXPECT_EQ(log.output, vbo.streamMemory.data());
    device.EndSkinning();
    EXPECT_FALSE(vbo.IsVertexStreamMapped(0));
    // The output was already recorded before EndSkinning, so a count of 1 shows that ending does
    // not run the job again.
    EXPECT_EQ(log.skinned, 1);
}

TEST_F(Skinning, FailsAndReleasesTheStorageWhenTheStreamCannotBeMapped)
{
    RecordingGfxDevice device;
    RecordingVBO vbo;
    vbo.canMap = false;
    device.BeginSkinning(1);
    EXPECT_FALSE(device.SkinMesh(job, &vbo));
    // Even when SkinMesh fails the caller no longer owns the storage, so it must not go on using
    // the record's matrices.
    EXPECT_EQ(job.storage, nullptr);
    device.EndSkinning();
    EXPECT_EQ(log.skinned, 0);
}
} // namespace
