#pragma once
// BufferedVBO: a VBO that keeps a packed CPU copy of the mesh's vertex streams, from which the GLES VBOs
// upload, rebuild lost buffers and serve MapVertexStream. The streams are laid out one after another, each
// starting on a 16-byte boundary, in a 32-byte aligned block with 16 spare bytes at the end.
//
// Also here: the small VBO helpers (HasStreamWithMode, ConvertQuadIndicesToTriangles).

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexBufferData.h"

#include <cstdint>

class BufferedVBO : public VBO
{
  public:
    BufferedVBO() = default;
    // Frees the CPU copy (the VBO base unlinks it from the device list).
    ~BufferedVBO() override;

    // False when the stream's mode byte is 0 or there is no CPU copy; else points into the copy and marks
    // the stream mapped.
    bool MapVertexStream(VertexStreamData& outData, int stream) override;
    void UnmapVertexStream(int stream) override;
    void UnloadSourceVertices() override;
    int GetCpuCopySize() const override { return m_CpuCopyAllocated; }

    // Where channel c lies for drawing from the CPU copy: pointer and stride, or null and 0 when the channel
    // is absent (or there is no copy).
    void GetChannelDataAndStride(int channel, const uint8_t*& outData, int& outStride) const;
    // The same as an offset within the copy (for drawing from a GPU buffer made from it); -1 when absent.
    void GetChannelOffsetAndStride(int channel, int& outOffset, int& outStride) const;

    const uint8_t* GetCpuCopy() const { return m_CpuCopy; }
    int GetCpuCopyDataSize() const { return m_CpuCopyDataSize; }
    int GetVertexCount() const { return m_VertexCount; }
    const VertexStreamDesc& GetCopyStream(int stream) const { return m_CopyStreams[stream]; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }

  protected:
    // Which stream modes (indexed by mode byte 0..2) a copy takes; the GLES VBOs copy every mode.
    struct CopyModes
    {
        bool copyMode[3] = {true, true, true};
    };

    // Copies the mesh's channel descriptors and the streams the table allows into the CPU copy (the
    // implementations' UpdateVertexData calls it first). A stream whose vertices would lie outside the
    // block the data describes is left out of the copy.
    void CopyVertexData(const VertexBufferData& data, const CopyModes& modes);
    void FreeCpuCopy();

    ChannelInfo m_Channels[kVertexChannelCount] = {};
    VertexStreamDesc m_CopyStreams[kMaxVertexStreams];
    uint8_t* m_CpuCopy = nullptr; // 32-byte aligned
    int32_t m_CpuCopyDataSize = 0;
    int32_t m_VertexCount = 0;
    int32_t m_CpuCopyAllocated = 0; // m_CpuCopyDataSize + 16, 0 without a copy
};

// True when a stream with channels has that mode byte.
bool HasStreamWithMode(const VBO& vbo, int mode);

// Writes min(destBytes / 12, quadCount) quads (a, b, c, d) as the triangles (a, b, c, a, c, d); returns the
// quads written.
int ConvertQuadIndicesToTriangles(uint16_t* dest, int destBytes, const uint16_t* source, int quadCount);
