#pragma once
// GPUSkinningInfo: what a device that skins on the GPU knows of one skinned mesh, set by its renderer before
// the skinning operations (CreateGpuSkinningJob and the others of GfxDevice) run: the vertex count, the
// channels that are skinned, the bytes of one source vertex, the vertex buffer that receives the skinned
// vertices and the bone influences per vertex. A device derives its own record from it.

#include <cstdint>

class VBO;

class GPUSkinningInfo
{
  public:
    virtual ~GPUSkinningInfo() = default;

    virtual int GetVertexCount() const { return m_VertexCount; }
    // Bit 0 position, bit 1 normal, bit 5 tangent.
    virtual uint32_t GetChannelMask() const { return m_ChannelMask; }
    // Bytes of one source vertex (position, then normal and tangent when present).
    virtual int GetSourceStride() const { return m_SourceStride; }
    virtual VBO* GetDestinationBuffer() const { return m_DestinationBuffer; }
    // 1, 2 or 4.
    virtual int GetBonesPerVertex() const { return m_BonesPerVertex; }

    virtual void SetVertexCount(int count) { m_VertexCount = count; }
    virtual void SetChannelMask(uint32_t mask) { m_ChannelMask = mask; }
    virtual void SetSourceStride(int stride) { m_SourceStride = stride; }
    virtual void SetDestinationBuffer(VBO* buffer) { m_DestinationBuffer = buffer; }
    virtual void SetBonesPerVertex(int bones) { m_BonesPerVertex = bones; }

  protected:
    int32_t m_VertexCount = 0;
    uint32_t m_ChannelMask = 0;
    int32_t m_SourceStride = 0;
    VBO* m_DestinationBuffer = nullptr;
    int32_t m_BonesPerVertex = 0;
};
