#pragma once
// Mesh data for the vertex-buffer tests: interleaved vertices of the channels in a mask (position, normal,
// colour bytes, first UV, in one stream), 16-bit indices, and the identity channel map of a mask.
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/GfxDevice/VertexChannels.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

struct TestVertex
{
    float position[3] = {0, 0, 0};
    float normal[3] = {0, 0, 1};
    uint8_t color[4] = {255, 255, 255, 255};
    float uv[2] = {0, 0};
};

constexpr uint32_t kTestMaskPosition = 1u << kVertexChannelVertex;
constexpr uint32_t kTestMaskNormal = 1u << kVertexChannelNormal;
constexpr uint32_t kTestMaskColor = 1u << kVertexChannelColor;
constexpr uint32_t kTestMaskUV = 1u << kVertexChannelTexCoord0;
constexpr uint32_t kTestMaskAll = kTestMaskPosition | kTestMaskNormal | kTestMaskColor | kTestMaskUV;

// Mesh data as a mesh hands it to its VBO: the vertex records (pointing into bytes), the indices and one
// submesh over all of them.
class TestMesh
{
  public:
    TestMesh(const std::vector<TestVertex>& vertices, uint32_t channelMask, std::vector<uint16_t> indices, int topology)
        : m_Indices(std::move(indices))
    {
        static const int kSizes[4] = {12, 12, 4, 8};
        int offset = 0;
        for (int c = 0; c < 4; ++c)
        {
            if ((channelMask & (1u << c)) == 0)
                continue;
            ChannelInfo& channel = m_Data.channels[c];
            channel.stream = 0;
            channel.offset = static_cast<uint8_t>(offset);
            channel.format = static_cast<uint8_t>(GetDefaultChannelFormat(c));
            channel.dimension = static_cast<uint8_t>(GetDefaultChannelDimension(c));
            offset += kSizes[c];
        }
        m_Data.streams[0].channelMask = channelMask;
        m_Data.streams[0].offset = 0;
        m_Data.streams[0].stride = static_cast<uint8_t>(offset);
        m_Bytes.resize(vertices.size() * static_cast<size_t>(offset));
        for (size_t v = 0; v < vertices.size(); ++v)
        {
            uint8_t* out = m_Bytes.data() + v * static_cast<size_t>(offset);
            const TestVertex& in = vertices[v];
            const void* sources[4] = {in.position, in.normal, in.color, in.uv};
            for (int c = 0; c < 4; ++c)
            {
                if ((channelMask & (1u << c)) == 0)
                    continue;
                std::memcpy(out, sources[c], static_cast<size_t>(kSizes[c]));
                out += kSizes[c];
            }
        }
        m_Data.buffer = m_Bytes.data();
        m_Data.bufferSize = static_cast<uint32_t>(m_Bytes.size());
        m_Data.vertexCount = static_cast<uint32_t>(vertices.size());
        SubMesh sub;
        sub.indexCount = static_cast<uint32_t>(m_Indices.size());
        sub.topology = topology;
        sub.vertexCount = m_Data.vertexCount;
        m_SubMeshes.push_back(sub);
    }

    int GetSubMeshCount() const { return static_cast<int>(m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(int index) const { return m_SubMeshes[static_cast<size_t>(index)]; }
    // Uploads into the VBO on first use and again whenever the VBO lost its buffers.
    VBO* GetSharedVBO(uint32_t)
    {
        if (m_VBO == nullptr)
            return nullptr;
        if (!m_Uploaded || m_VBO->IsVertexBufferLost())
            m_VBO->UpdateVertexData(m_Data);
        if (!m_Uploaded || m_VBO->IsIndexBufferLost())
            m_VBO->UpdateIndexData(GetIndexData());
        m_Uploaded = true;
        return m_VBO;
    }

    void SetVBO(VBO* vbo)
    {
        m_VBO = vbo;
        m_Uploaded = false;
    }
    const VertexBufferData& GetData() const { return m_Data; }
    const std::vector<uint16_t>& GetIndices() const { return m_Indices; }
    IndexBufferData GetIndexData() const
    {
        IndexBufferData data;
        data.indices = m_Indices.empty() ? nullptr : m_Indices.data();
        data.count = static_cast<uint32_t>(m_Indices.size());
        for (const SubMesh& sub : m_SubMeshes)
            data.topologyMask |= 1u << sub.topology;
        return data;
    }

  private:
    std::vector<uint8_t> m_Bytes;
    VertexBufferData m_Data;
    std::vector<uint16_t> m_Indices;
    std::vector<SubMesh> m_SubMeshes;
    VBO* m_VBO = nullptr;
    bool m_Uploaded = false;
};

// Draws the submesh through the mesh's VBO (uploading it when needed), as the mesh's submesh drawing does.
inline void DrawTestSubMesh(const VertexChannelMap& channels, TestMesh& mesh, int subMeshIndex)
{
    VBO* vbo = mesh.GetSharedVBO(channels.sourceMask);
    if (vbo == nullptr || mesh.GetSubMeshCount() == 0)
        return;
    const SubMesh& sub = mesh.GetSubMesh(subMeshIndex);
    vbo->DrawVBO(channels, sub.firstByte, sub.indexCount, sub.topology, sub.firstVertex, sub.vertexCount);
}

// The map binding every channel of the mask to its fixed-layout slot.
inline VertexChannelMap IdentityChannelMap(uint32_t channelMask)
{
    VertexChannelMap map;
    for (int c = 0; c < kVertexChannelCount; ++c)
        if ((channelMask & (1u << c)) != 0)
            map.Bind(c, GetIdentityInputSlot(c));
    return map;
}

// n vertices of the mask's channels with positions along x.
inline std::vector<TestVertex> RowOfVertices(int n)
{
    std::vector<TestVertex> vertices(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        vertices[static_cast<size_t>(i)].position[0] = static_cast<float>(i);
    return vertices;
}

// A quad of four vertices over [x0, x1] x [y0, y1] in clip space, corners in order around it, with the colour,
// UV (0.5, 1) and the default normal.
inline std::vector<TestVertex> QuadVertices(float x0, float x1, float y0, float y1, std::array<uint8_t, 4> color)
{
    std::vector<TestVertex> vertices(4);
    const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i)
    {
        TestVertex& v = vertices[static_cast<size_t>(i)];
        v.position[0] = corners[i][0];
        v.position[1] = corners[i][1];
        std::memcpy(v.color, color.data(), 4);
        v.uv[0] = 0.5f;
        v.uv[1] = 1.0f;
    }
    return vertices;
}

// A static mesh on the left and a dynamic quad mesh on the right half of the target.
struct TwoMeshes
{
    TestMesh left;
    TestMesh right;
    TwoMeshes(std::array<uint8_t, 4> leftColor, std::array<uint8_t, 4> rightColor)
        : left(QuadVertices(-1, 0, -1, 1, leftColor), kTestMaskAll, {0, 1, 2, 0, 2, 3}, kPrimitiveTriangles),
          right(QuadVertices(0, 1, -1, 1, rightColor), kTestMaskAll, {0, 1, 2, 3}, kPrimitiveQuads)
    {
    }
};
