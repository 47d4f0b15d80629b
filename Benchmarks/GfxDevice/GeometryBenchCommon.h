#pragma once
// What the OpenGL ES 2.0 and 3.0 geometry benchmarks share: their frame sizes, the mesh (a small box of 24
// vertices, four per face, position, colour and UV in one stream, and 36 indices) with its upload into a
// device VBO and into plain GL buffers for the direct side, the chunks' vertices and quad index buffer, and
// the skip when no Mesa context could be made.

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/DynamicVBOGLES20.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexBufferData.h"

#include <cstdint>
#include <vector>

constexpr int kMeshDrawsPerFrame = 1000;
constexpr int kChunksPerFrame = 200;
constexpr int kQuadsPerChunk = 32;
constexpr int kChunkVertices = kQuadsPerChunk * 4;
constexpr int kChunkStride = 24; // position, colour, UV

// Skips the benchmark, with the reason, when the Mesa set-up failed.
#define REQUIRE_MESA(mesa)                                                                                             \
    if ((mesa).device == nullptr)                                                                                      \
    {                                                                                                                  \
        state.SkipWithError((mesa).failure.c_str());                                                                   \
        return;                                                                                                        \
    }

struct MeshVertex
{
    float position[3];
    uint8_t color[4];
    float uv[2];
};

struct BenchBoxMesh
{
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    VertexBufferData data; // points into vertices

    BenchBoxMesh()
    {
        for (int face = 0; face < 6; ++face)
        {
            for (int corner = 0; corner < 4; ++corner)
            {
                MeshVertex v = {};
                v.position[0] = 0.02f * static_cast<float>((corner & 1) * 2 - 1);
                v.position[1] = 0.02f * static_cast<float>((corner >> 1) * 2 - 1);
                v.position[2] = 0.02f * static_cast<float>(face - 3) / 3.0f;
                v.color[0] = v.color[3] = 255;
                v.uv[0] = 1.0f;
                vertices.push_back(v);
            }
            const uint16_t base = static_cast<uint16_t>(face * 4);
            for (uint16_t i : {0, 1, 2, 2, 1, 3})
                indices.push_back(static_cast<uint16_t>(base + i));
        }
        data.channels[kVertexChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        data.channels[kVertexChannelColor] = {0, 12, kChannelFormatColor, 1};
        data.channels[kVertexChannelTexCoord0] = {0, 16, kChannelFormatFloat, 2};
        data.streams[0].channelMask =
            (1u << kVertexChannelVertex) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);
        data.streams[0].stride = sizeof(MeshVertex);
        data.buffer = reinterpret_cast<const uint8_t*>(vertices.data());
        data.bufferSize = static_cast<uint32_t>(vertices.size() * sizeof(MeshVertex));
        data.vertexCount = static_cast<uint32_t>(vertices.size());
    }
    BenchBoxMesh(const BenchBoxMesh&) = delete;
    BenchBoxMesh& operator=(const BenchBoxMesh&) = delete;

    void UploadInto(VBO& vbo) const
    {
        vbo.UpdateVertexData(data);
        IndexBufferData indexData;
        indexData.indices = indices.data();
        indexData.count = static_cast<uint32_t>(indices.size());
        indexData.topologyMask = 1u << kPrimitiveTriangles;
        vbo.UpdateIndexData(indexData);
    }

    // Generates the two buffers and fills them with static copies of the vertices and indices.
    void UploadBaseline(GLuint& vertexBuffer, GLuint& indexBuffer) const
    {
        const GLDispatchTable& gl = GetGL();
        gl.glGenBuffers(1, &vertexBuffer);
        gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                        GL_STATIC_DRAW);
        gl.glGenBuffers(1, &indexBuffer);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
                        GL_STATIC_DRAW);
    }
};

// The vertices a sprite writer puts into a chunk: 32 small quads.
inline void WriteChunkVertices(uint8_t* out, int frame)
{
    for (int q = 0; q < kQuadsPerChunk; ++q)
    {
        const float x = -0.9f + 0.05f * static_cast<float>(q % 32);
        const float y = -0.9f + 0.001f * static_cast<float>(frame & 255);
        for (int corner = 0; corner < 4; ++corner)
        {
            float* position = reinterpret_cast<float*>(out);
            position[0] = x + 0.01f * static_cast<float>(corner == 1 || corner == 2);
            position[1] = y + 0.01f * static_cast<float>(corner >= 2);
            position[2] = 0.0f;
            out[12] = out[15] = 255;
            out[13] = out[14] = 0;
            float* uv = reinterpret_cast<float*>(out + 16);
            uv[0] = 1.0f;
            uv[1] = 0.0f;
            out += kChunkStride;
        }
    }
}

// A static index buffer of one chunk's quads as two triangles each.
inline GLuint MakeChunkQuadIndexBuffer()
{
    std::vector<uint16_t> quads(static_cast<size_t>(kQuadsPerChunk) * 6);
    FillQuadIndexTable(quads.data(), kQuadsPerChunk);
    const GLDispatchTable& gl = GetGL();
    GLuint buffer = 0;
    gl.glGenBuffers(1, &buffer);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * 2), quads.data(), GL_STATIC_DRAW);
    return buffer;
}
