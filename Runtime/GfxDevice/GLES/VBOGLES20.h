#pragma once
// GLES2VBO: the OpenGL ES 2.0 vertex buffer of a mesh. Its vertex streams live in one GL buffer (three used
// in turn when a stream is dynamic) and its 16-bit indices in a GL index buffer; small dynamic data stays in
// client memory when the GPU prefers that (clientMemoryForDynamicGeometry). Quads are drawn as triangles
// through indices converted per draw.
//
// Also here, shared with the dynamic vertex buffer and immediate mode: the translation of vertex channels
// into GL vertex attribute arrays. Attribute locations are fixed (0 position, 1 colour, 2 normal, 3..10
// texture coordinates 0..7), and a process-wide mask of enabled arrays lets a draw enable and disable only
// the arrays that change.

#include "Runtime/GfxDevice/BufferedVBO.h"

#include <cstdint>

class GfxDeviceGLES20;

// Where each source channel's data lies for one draw: pointer (an offset when a GL buffer is bound), stride,
// component count and GL type.
struct VertexChannelArrays
{
    const void* pointers[kVertexChannelCount] = {};
    int32_t strides[kVertexChannelCount] = {};
    int32_t components[kVertexChannelCount] = {};
    uint32_t types[kVertexChannelCount] = {};
};

// Points the attribute arrays the channel map wants at the channels (channels in missingChannels are left
// disabled), enables and disables arrays only where the enabled mask changes, and feeds TexGen units that
// need positions or normals from those channels.
void SetupVertexAttributes(GfxDeviceGLES20& device, const VertexChannelMap& channels, const VertexChannelArrays& arrays,
                           uint32_t missingChannels);
// Disables the position, normal and colour arrays and the texture-coordinate array of every texture unit
// (and any other array still enabled), and clears the enabled mask.
void DisableAllAttributes();
// The enabled mask: bit t set when the array of program input slot t is enabled.
uint32_t GetEnabledAttributeMask();
// The GL primitive mode of a mesh topology; quads draw as triangles once their indices are converted.
uint32_t GLPrimitiveOfTopology(int topology);

class GLES2VBO : public BufferedVBO
{
  public:
    explicit GLES2VBO(GfxDeviceGLES20& device) : m_Device(device) {}
    ~GLES2VBO() override;

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    void DrawVBO(const VertexChannelMap& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                 uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, uint32_t indexCount, int topology,
                           uint32_t vertexRangeBegin, uint32_t vertexRangeEnd, uint32_t vertexCount) override;
    void Recreate() override;
    bool MapVertexStream(VertexStreamData& outData, int stream) override;
    void UnmapVertexStream(int stream) override;
    bool IsVertexBufferLost() const override
    {
        return m_UsesVertexBuffer && m_VertexBuffers[m_CurrentVertexBuffer] == 0;
    }
    bool IsIndexBufferLost() const override { return m_UsesIndexBuffer && m_IndexBuffer == 0; }
    bool NeedsCpuVertexData() const override { return m_VertexBuffers[0] == 0; }
    bool NeedsCpuIndexData() const override { return m_IndexBuffer == 0; }
    int GetCpuCopySize() const override { return 0; }
    void MarkBuffersLost() override;
    void DeleteBuffers() override;

    uint32_t GetVertexBufferName(int index) const { return m_VertexBuffers[index]; }
    int GetCurrentVertexBuffer() const { return m_CurrentVertexBuffer; }
    uint32_t GetIndexBufferName() const { return m_IndexBuffer; }
    uint32_t GetVertexUsage() const { return m_VertexUsage; }
    uint32_t GetIndexUsage() const { return m_IndexUsage; }
    bool UsesVertexBuffer() const { return m_UsesVertexBuffer; }
    bool UsesIndexBuffer() const { return m_UsesIndexBuffer; }

  private:
    void UploadVertexBuffers(bool newStorage);
    void UploadIndexBuffer();
    // Binds the buffers, points the attributes at this VBO's channels, prepares and issues the draw.
    void DrawInternal(uint32_t vertexBuffer, uint32_t indexBuffer, const VertexChannelMap& channels,
                      const void* indices, uint32_t indexCount, int topology, uint32_t vertexCount);
    // False when the vertices cannot be read: lost buffers, or client memory without a CPU copy.
    bool CanDraw() const;

    GfxDeviceGLES20& m_Device;
    uint32_t m_VertexBuffers[3] = {0, 0, 0};
    int32_t m_CurrentVertexBuffer = 0;
    uint32_t m_IndexBuffer = 0;
    int32_t m_IndexBufferBytes = 0;
    uint32_t m_VertexUsage = 0;
    uint32_t m_IndexUsage = 0;
    bool m_UsesVertexBuffer = false;
    bool m_UsesIndexBuffer = false;
    bool m_MappedWholeBuffer = false;
    // The VBO's own copy of the indices last given (m_IndexCount of them), and the vertex bytes last uploaded
    // (kept when the CPU copy is freed, for mapping and sub-updates).
    uint16_t* m_IndexCopy = nullptr;
    int32_t m_IndexCopyCapacity = 0;
    int32_t m_IndexCount = 0;
    int32_t m_VertexDataSize = 0;
};

// GL buffers in the memory accounting: vertex and index buffers are keyed by their GL name with kind 0xC in
// the top nibble.
void BookGLVertexBuffer(uint32_t glName, int bytes);
void ForgetGLVertexBuffer(uint32_t glName);
