/*
 * Checks the vertex channel tables, the map from source channels to shader targets, the CPU copy
 * kept by a buffered vertex buffer and the conversion of quads to triangles. The buffer tests
 * share a small mesh with two streams that lie apart in one block. They upload it through a
 * minimal subclass and compare offsets, sizes and bytes of the packed copy. Mapping a stream
 * depends on an earlier upload and on a mode set for that stream, so those tests follow this
 * order.
 */
#include "Runtime/GfxDevice/BufferedVBO.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/GfxDevice/WindowArea.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
TEST(VertexChannels, NamesMatchAfterUpperCasing)
{
    const struct
    {
        const char* name;
        int channel;
    } cases[] = {
        {"VERTEX", 0},    {"normal", 1},    {"Color", 2},      {"TEXCOORD", 3},
        {"texcoord1", 4}, {"Tangent", 5},   {"TEXCOORD2", -1}, {"TEXCOORD0", -1},
        {"", -1},         {"POSITION", -1}, {" VERTEX", -1},   {"TANGENTTANGENTTANGENT", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.channel, VertexChannelFromName(c.name)) << c.name;
    EXPECT_EQ(-1, VertexChannelFromName(nullptr));
}

TEST(VertexChannels, DefaultSizesDimensionsAndFormats)
{
    // For float channels the size is the dimension times four, so 3 gives 12. Colour is the
    // exception: one element of dimension 1 that takes 4 bytes.
    const int sizes[] = {12, 12, 4, 8, 8, 16};
    const int dimensions[] = {3, 3, 1, 2, 2, 4};
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        EXPECT_EQ(sizes[c], GetVertexChannelSize(c));
        EXPECT_EQ(dimensions[c], GetDefaultChannelDimension(c));
        EXPECT_EQ(c == kVertexChannelColor ? kChannelFormatColor : kChannelFormatFloat, GetDefaultChannelFormat(c));
    }
    // Channel 6 is one past the last and has dimension 0.
    EXPECT_EQ(0, GetDefaultChannelDimension(6));
}

TEST(VertexChannelMap, IdentityFollowsTheBoundPairs)
{
    VertexChannelMap map;
    EXPECT_TRUE(map.isIdentity);
    // The first argument is the source channel and the second the target. Identity does not mean
    // equal numbers: 0 to 1 and 3 to 5 both keep it.
    map.Bind(0, 1);
    map.Bind(2, 2);
    map.Bind(3, 5);
    EXPECT_TRUE(map.isIdentity);
    EXPECT_EQ((1u << 1) | (1u << 2) | (1u << 5), map.targetMask);
    EXPECT_EQ(1u | (1u << 2) | (1u << 3), map.sourceMask);
    // Target 5 was bound to source 3, and binding it again replaces that source. The new pair is
    // not an identity pair, so the flag drops.
    map.Bind(4, 5);
    EXPECT_FALSE(map.isIdentity);
    EXPECT_EQ(4, map.sources[5]);
    map.Unbind(5);
    // The flag is true again once the one pair that broke it has gone, and 0xFF marks the target
    // as having no source.
    EXPECT_TRUE(map.isIdentity);
    EXPECT_EQ(0xFF, map.sources[5]);
    EXPECT_EQ((1u << 1) | (1u << 2), map.targetMask);
    EXPECT_EQ(1u | (1u << 2) | (1u << 3) | (1u << 4), map.sourceMask); // source bits stay

    VertexChannelMap slotZero;
    slotZero.Bind(1, 0);
    EXPECT_FALSE(slotZero.isIdentity);
    // Binding to target 0 leaves the target mask empty, yet it still sets the source bit and
    // clears the identity flag.
    EXPECT_EQ(0u, slotZero.targetMask);
    EXPECT_EQ(2u, slotZero.sourceMask);
}

TEST(VertexChannelMap, EqualityComparesMasksAndSources)
{
    VertexChannelMap a;
    VertexChannelMap b;
    a.Bind(0, 1);
    b.Bind(0, 1);
    EXPECT_EQ(a, b);
    // Changing the flag alone keeps the maps equal, so it takes no part in the comparison.
    b.isIdentity = false;
    EXPECT_EQ(a, b);
    b.Bind(1, 3);
    EXPECT_NE(a, b);
}

// A BufferedVBO as the GLES VBOs use it: UpdateVertexData copies every stream mode.
class TestBufferedVBO : public BufferedVBO
{
  public:
    void UpdateVertexData(const VertexBufferData& data) override { CopyVertexData(data, CopyModes()); }
    void UpdateIndexData(const IndexBufferData&) override {}
    void DrawVBO(const VertexChannelMap&, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                 uint32_t firstVertex, uint32_t vertexCount) override
    {
        draws.push_back(std::to_string(firstIndexByte) + " " + std::to_string(indexCount) + " " +
                        std::to_string(topology) + " " + std::to_string(firstVertex) + " " +
                        std::to_string(vertexCount));
    }
    void DrawCustomIndexed(const VertexChannelMap&, const uint16_t*, uint32_t, int, uint32_t, uint32_t,
                           uint32_t) override
    {
    }
    bool IsVertexBufferLost() const override { return false; }
    void DeleteBuffers() override {}

    // Lets a test choose which stream modes are copied; streams in a mode whose entry is false are
    // left out.
    void CopyOnlyModes(const VertexBufferData& data, bool mode0, bool mode1, bool mode2)
    {
        CopyModes modes;
        modes.copyMode[0] = mode0;
        modes.copyMode[1] = mode1;
        modes.copyMode[2] = mode2;
        CopyVertexData(data, modes);
    }

    std::vector<std::string> draws;
};

// Ten vertices: stream 0 positions (stride 12) at 0, stream 1 normal + texcoord (stride 20) at 200; each
// byte holds its own offset in the source so copies can be checked.
struct TwoStreamMesh
{
    std::vector<uint8_t> bytes = std::vector<uint8_t>(400);
    VertexBufferData data;

    TwoStreamMesh()
    {
        // Byte i holds i * 7 modulo 256, so byte 200 holds 120. The pattern repeats only after 256
        // bytes, which tells the start of stream 1 from that of stream 0.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 7);
        // The fields are stream, offset within the vertex, format and dimension. In stream 1 the
        // normal takes bytes 0 to 11 and the texture coordinate 12 to 19, hence the stride of 20.
        data.channels[kVertexChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        data.channels[kVertexChannelNormal] = {1, 0, kChannelFormatFloat, 3};
        data.channels[kVertexChannelTexCoord0] = {1, 12, kChannelFormatFloat, 2};
        data.streams[0].channelMask = 1u << kVertexChannelVertex;
        data.streams[0].offset = 0;
        data.streams[0].stride = 12;
        data.streams[1].channelMask = (1u << kVertexChannelNormal) | (1u << kVertexChannelTexCoord0);
        data.streams[1].offset = 200;
        data.streams[1].stride = 20;
        // Points into this object's own vector, so the mesh has to stay alive and in place while
        // the description is in use.
        data.buffer = bytes.data();
        data.bufferSize = static_cast<uint32_t>(bytes.size());
        data.vertexCount = 10;
    }
};

TEST(BufferedVBO, StreamsArePackedOnSixteenByteBoundaries)
{
    TwoStreamMesh mesh;
    TestBufferedVBO vbo;
    EXPECT_EQ(0, vbo.GetCpuCopySize());
    vbo.UpdateVertexData(mesh.data);
    EXPECT_EQ(0u, vbo.GetCopyStream(0).offset);
    // Stream 0 needs 10 * 12 = 120 bytes, which rounds up to 128.
    EXPECT_EQ(128u, vbo.GetCopyStream(1).offset);
    EXPECT_EQ(20, vbo.GetCopyStream(1).stride);
    // Stream 1 ends at 128 + 200 = 328, rounded up to 336. The size of the copy is 16 bytes more
    // than that of its data.
    EXPECT_EQ(336, vbo.GetCpuCopyDataSize());
    EXPECT_EQ(352, vbo.GetCpuCopySize());
    EXPECT_EQ(10, vbo.GetVertexCount());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(vbo.GetCpuCopy()) % 32);
    EXPECT_EQ(0, std::memcmp(vbo.GetCpuCopy(), mesh.bytes.data(), 120));
    EXPECT_EQ(0, std::memcmp(vbo.GetCpuCopy() + 128, mesh.bytes.data() + 200, 200));
    EXPECT_EQ(200u, vbo.GetStream(1).offset); // the mesh's own description is kept as given

    const uint8_t* data = nullptr;
    int stride = 0;
    vbo.GetChannelDataAndStride(kVertexChannelTexCoord0, data, stride);
    // The stream starts at 128 and the texture coordinate lies 12 bytes into each vertex.
    EXPECT_EQ(vbo.GetCpuCopy() + 140, data);
    EXPECT_EQ(20, stride);
    int offset = 0;
    vbo.GetChannelOffsetAndStride(kVertexChannelVertex, offset, stride);
    EXPECT_EQ(0, offset);
    EXPECT_EQ(12, stride);
    vbo.GetChannelDataAndStride(kVertexChannelColor, data, stride);
    // A channel that the mesh lacks gives a null pointer and a stride of 0, so callers can test
    // for it.
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0, stride);
}

TEST(BufferedVBO, AStreamReachingPastTheBlockIsLeftOut)
{
    TwoStreamMesh mesh;
    mesh.data.bufferSize = 399; // stream 1 ends at 400
    TestBufferedVBO vbo;
    vbo.UpdateVertexData(mesh.data);
    // One missing byte drops the entire stream and clears its channel mask, while stream 0 is
    // still copied in full.
    EXPECT_EQ(0u, vbo.GetCopyStream(1).channelMask);
    EXPECT_EQ(128, vbo.GetCpuCopyDataSize());
    EXPECT_EQ(0, std::memcmp(vbo.GetCpuCopy(), mesh.bytes.data(), 120));
}

TEST(BufferedVBO, StreamsOfModesTheTableRefusesAreLeftOut)
{
    TwoStreamMesh mesh;
    TestBufferedVBO vbo;
    vbo.SetVertexStreamMode(0, kStreamModeDynamic);
    // Only the dynamic mode is let through, so stream 0 is copied and stream 1, still in the
    // default mode, is not.
    vbo.CopyOnlyModes(mesh.data, false, false, true);
    EXPECT_EQ(0u, vbo.GetCopyStream(1).channelMask);
    EXPECT_EQ(128, vbo.GetCpuCopyDataSize());
    EXPECT_EQ(144, vbo.GetCpuCopySize());
    EXPECT_TRUE(HasStreamWithMode(vbo, kStreamModeDynamic));
    // The answer depends on the modes set, not on what was copied: the default mode is found
    // although no stream of that mode is in the copy.
    EXPECT_TRUE(HasStreamWithMode(vbo, kStreamModeDefault));
    EXPECT_FALSE(HasStreamWithMode(vbo, kStreamModeKeepCpuCopy));
}

TEST(BufferedVBO, MappingNeedsAStreamModeAndACopy)
{
    TwoStreamMesh mesh;
    TestBufferedVBO vbo;
    vbo.SetVertexStreamMode(1, kStreamModeKeepCpuCopy);
    vbo.UpdateVertexData(mesh.data);

    VertexStreamData out;
    EXPECT_FALSE(vbo.MapVertexStream(out, 0)); // mode byte 0
    EXPECT_FALSE(vbo.IsVertexStreamMapped(0));
    ASSERT_TRUE(vbo.MapVertexStream(out, 1));
    EXPECT_EQ(vbo.GetCpuCopy() + 128, out.buffer);
    EXPECT_EQ(mesh.data.streams[1].channelMask, out.channelMask);
    EXPECT_EQ(20u, out.stride);
    EXPECT_EQ(10, out.vertexCount);
    EXPECT_TRUE(vbo.IsVertexStreamMapped(1));
    vbo.UnmapVertexStream(1);
    EXPECT_FALSE(vbo.IsVertexStreamMapped(1));

    vbo.UnloadSourceVertices();
    EXPECT_EQ(0, vbo.GetCpuCopySize());
    // Stream 1 still has its mode, but with the CPU copy gone there is no memory to hand out.
    EXPECT_FALSE(vbo.MapVertexStream(out, 1));
}

TEST(VertexBufferHelpers, QuadsBecomeTwoTrianglesWithinTheDestination)
{
    const uint16_t quads[] = {0, 1, 2, 3, 4, 5, 6, 7};
    uint16_t out[12] = {};
    // Returns the number of quads converted. A quad a, b, c, d becomes a, b, c and a, c, d, so 4,
    // 5, 6, 7 gives 4, 5, 6 and 4, 6, 7.
    EXPECT_EQ(2, ConvertQuadIndicesToTriangles(out, sizeof(out), quads, 2));
    const uint16_t expected[] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(0, std::memcmp(expected, out, sizeof(out)));

    uint16_t small[12] = {};
    // The size is in bytes and a quad needs 12. With 23 bytes the second does not fit, and no part
    // of it is written, so entry 6 stays 0.
    EXPECT_EQ(1, ConvertQuadIndicesToTriangles(small, 23, quads, 2));
    EXPECT_EQ(0, small[6]);
}

} // namespace
