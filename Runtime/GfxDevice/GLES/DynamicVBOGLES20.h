#pragma once
// DynamicGLES2VBO: the OpenGL ES 2.0 device's one buffer for geometry rebuilt every frame (dynamic
// batching, sprites, particles, text, GUI). Chunks are written by the CPU and drawn once. Storage is plain
// client memory (scratch blocks that only grow) or rings of GL buffers used in turn, chosen once from the
// capabilities; quads are drawn through one static index buffer of up to 16,380 quads.
//
// The same object hands out the streaming storage that immediate mode and the quad conversion of GLES2VBO
// write into (AcquireDynamicStorage / ReleaseDynamicStorage).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/GfxDevice/VBO.h"

#include <cstdint>

class GfxDeviceGLES20;

// Writes the six indices of each of quadCount quads as two triangles: quad q, v = 4q, gives v+1, v+2, v,
// v+2, v+3, v.
void FillQuadIndexTable(uint16_t* out, int quadCount);

// A ring of GL buffers of one target, filled in turn from a CPU staging block.
class DynamicBufferRing
{
  public:
    // size is rounded up to a multiple of 8; every buffer starts with that much storage.
    DynamicBufferRing(uint32_t target, int size, int count);
    ~DynamicBufferRing();
    DynamicBufferRing(const DynamicBufferRing&) = delete;
    DynamicBufferRing& operator=(const DynamicBufferRing&) = delete;

    // Generates every buffer and gives it its recorded storage (GL_STREAM_DRAW), booked in the memory
    // accounting.
    void CreateBuffers();
    // Forgets the GL names without deleting them (they were lost) and creates fresh buffers.
    void RecreateBuffers();
    // The staging block, grown (contents kept) to hold length bytes; null when it cannot grow.
    void* Reserve(int length);
    // Uploads length bytes of staging (0 = the reserved length) into the next buffer, which becomes the
    // current one; the buffer is re-specified only when it must grow.
    void Commit(int length);

    int GetNextBufferSize() const { return m_Sizes[m_Next]; }
    uint32_t GetCurrentBuffer() const { return m_Current >= 0 ? m_Names[m_Current] : 0; }
    uint32_t GetBufferName(int index) const { return m_Names[index]; }
    int GetBufferCount() const { return static_cast<int>(m_Names.size()); }
    int GetStagingCapacity() const { return m_StagingCapacity; }
    int GetReserved() const { return m_Reserved; }

  private:
    uint32_t m_Target;
    core::vector<uint32_t, kMemGfxDevice> m_Names;
    core::vector<int32_t, kMemGfxDevice> m_Sizes;
    int32_t m_Next = 0;
    int32_t m_Current = -1;
    uint8_t* m_Staging = nullptr; // 32-byte aligned
    int32_t m_StagingCapacity = 0;
    int32_t m_Reserved = 0;
};

class DynamicGLES2VBO final : public DynamicVBO
{
  public:
    // A quad chunk holds at most this many quads (the quad index buffer's size).
    static constexpr int kMaxQuads = 16380;

    explicit DynamicGLES2VBO(GfxDeviceGLES20& device);
    ~DynamicGLES2VBO() override;
    DynamicGLES2VBO(const DynamicGLES2VBO&) = delete;
    DynamicGLES2VBO& operator=(const DynamicGLES2VBO&) = delete;

    // False (nothing locked, the caller skips the draw) when a ring gives no storage or a quad chunk asks
    // for more than kMaxQuads quads.
    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode, void** outVertices,
                  void** outIndices) override;
    // The counts are clamped to what GetChunk reserved.
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const VertexChannelMap& channels) override;
    // Forgets the quad index buffer and gives every ring fresh GL buffers (the old names were lost).
    void Recreate() override;

    // Write storage of bytes for GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER data: a ring's staging block
    // (without client memory, or when forced), else the grown scratch block. Null when none can be given.
    void* AcquireDynamicStorage(uint32_t target, int bytes, bool forceGL);
    // Uploads what was written into the pending ring (bytes 0 = all reserved) and returns the GL buffer
    // filled; 0 in client memory (without force) or when nothing was pending.
    uint32_t ReleaseDynamicStorage(int bytes, bool forceGL);

    bool UsesClientMemory() const { return m_VertexScratch != nullptr; }
    bool HasRings() const { return m_SmallVertexRing != nullptr; }
    const DynamicBufferRing* GetSmallVertexRing() const { return m_SmallVertexRing; }
    const DynamicBufferRing* GetLargeVertexRing() const { return m_LargeVertexRing; }
    const DynamicBufferRing* GetSmallIndexRing() const { return m_SmallIndexRing; }
    const DynamicBufferRing* GetLargeIndexRing() const { return m_LargeIndexRing; }
    const DynamicBufferRing* GetChosenVertexRing() const { return m_ChosenVertexRing; }
    const DynamicBufferRing* GetChosenIndexRing() const { return m_ChosenIndexRing; }
    const void* GetVertexScratch() const { return m_VertexScratch; }
    int GetVertexScratchCapacity() const { return m_VertexScratchCapacity; }
    const void* GetIndexScratch() const { return m_IndexScratch; }
    int GetIndexScratchCapacity() const { return m_IndexScratchCapacity; }
    uint32_t GetQuadIndexBuffer() const { return m_QuadIndexBuffer; }

  private:
    // The ring of the pair for a request of length bytes.
    DynamicBufferRing* ChooseRing(DynamicBufferRing* small, DynamicBufferRing* large, int length) const;
    void EnsureQuadIndexBuffer();

    GfxDeviceGLES20& m_Device;
    DynamicBufferRing* m_SmallVertexRing = nullptr;
    DynamicBufferRing* m_LargeVertexRing = nullptr;
    DynamicBufferRing* m_ChosenVertexRing = nullptr;
    DynamicBufferRing* m_SmallIndexRing = nullptr;
    DynamicBufferRing* m_LargeIndexRing = nullptr;
    DynamicBufferRing* m_ChosenIndexRing = nullptr;
    DynamicBufferRing* m_PendingRing = nullptr; // of AcquireDynamicStorage
    uint16_t* m_QuadIndices = nullptr;
    uint32_t m_QuadIndexBuffer = 0;
    uint8_t* m_VertexScratch = nullptr;
    int32_t m_VertexScratchCapacity = 0;
    uint8_t* m_IndexScratch = nullptr;
    int32_t m_IndexScratchCapacity = 0;
    // What the open chunk may hold (ReleaseChunk clamps to it).
    uint32_t m_ReservedVertices = 0;
    uint32_t m_ReservedIndices = 0;
};
