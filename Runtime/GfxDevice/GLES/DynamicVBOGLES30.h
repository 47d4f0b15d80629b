#pragma once
// DynamicGLES3VBO: the OpenGL ES 3.0 device's one buffer for geometry rebuilt every frame (dynamic batching,
// sprites, particles, text, GUI). A chunk of 1,024 bytes or more is written straight into a mapped pooled
// buffer and only the bytes written are flushed; smaller chunks, and every chunk where mapping is avoided,
// are written into client memory and uploaded into a pooled buffer at ReleaseChunk when they reach 1,024
// bytes. Nothing of a chunk survives its draw but the client storages' capacity: its buffers go back to the
// pool, so a frame of dynamic geometry allocates no GL storage in steady state.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/GfxDevice/VBO.h"

#include <cstdint>

class DataBufferGLES30;
class GfxDeviceGLES30;
struct VertexAttribLayoutGLES30;

class DynamicGLES3VBO final : public DynamicVBO
{
  public:
    // Chunks below this many bytes stay in client memory: a GL buffer costs more than it saves for them.
    static constexpr int kBufferThresholdBytes = 1024;

    explicit DynamicGLES3VBO(GfxDeviceGLES30& device);
    ~DynamicGLES3VBO() override;
    DynamicGLES3VBO(const DynamicGLES3VBO&) = delete;
    DynamicGLES3VBO& operator=(const DynamicGLES3VBO&) = delete;

    // False when a mapping yields null: then no buffer stays mapped or held and nothing is locked.
    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode, void** outVertices,
                  void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const VertexChannelMap& channels) override;
    // The context's objects were lost: the chunk's buffers go; the next chunk acquires new ones.
    void Recreate() override { ReleaseChunkBuffers(); }

    // Inspection (tests).
    const DataBufferGLES30* GetVertexBuffer() const { return m_VertexBuffer; }
    const DataBufferGLES30* GetIndexBuffer() const { return m_IndexBuffer; }
    const DataBufferGLES30* GetQuadIndexBuffer() const { return m_QuadIndexBuffer; }
    const uint8_t* GetVertexStorage() const { return m_VertexStorage.data(); }

  private:
    void BuildChunkLayout(VertexAttribLayoutGLES30& layout, const VertexChannelMap& channels) const;
    DataBufferGLES30* MakeQuadIndexBuffer(int vertexCount);
    void ReleaseChunkBuffers();

    GfxDeviceGLES30& m_Device;
    core::vector<uint8_t, kMemGfxDevice> m_VertexStorage;
    core::vector<uint16_t, kMemGfxDevice> m_IndexStorage;
    DataBufferGLES30* m_VertexBuffer = nullptr; // null while the chunk lives in client memory
    DataBufferGLES30* m_IndexBuffer = nullptr;
    int32_t m_RenderMode = 0;
    uint32_t m_ChannelMask = 0;
    int32_t m_Stride = 0;
    int32_t m_VertexCount = 0;
    int32_t m_IndexCount = 0;
    DataBufferGLES30* m_QuadIndexBuffer = nullptr;
    // What the open chunk may hold (ReleaseChunk clamps to it).
    uint32_t m_ReservedVertices = 0;
    uint32_t m_ReservedIndices = 0;
};
