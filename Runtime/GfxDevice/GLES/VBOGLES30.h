#pragma once
// GLES3VBO: the OpenGL ES 3.0 vertex buffer of a mesh. Every byte of GPU data sits in pooled data buffers
// (DataBufferGLES30.h), and the buffer keeps a CPU copy of what it uploaded, so it rebuilds itself after the
// context's objects are lost and serves mapping where map support is off. Each stream rotates through up to
// three buffers, so a stream the GPU may still read is never overwritten, and up to eight vertex array
// objects remember the attribute configurations the mesh is drawn with.
//
// Also here, shared with the dynamic vertex buffer and immediate mode of this device: the attribute layout
// record of one draw, ApplyAttributeLayout and the cache of attribute arrays enabled outside any vertex
// array object. Attribute locations are fixed: 0 position, 1 colour, 2 normal, 3..10 texture coordinates
// 0..7.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/GfxDevice/VBO.h"

#include <cstdint>

class DataBufferGLES30;
class GfxDeviceGLES30;

constexpr int kGLES30AttributeLocations = 11;

// The vertex input of one draw: for each location in mask, the GL buffer it reads (0: client memory, the
// offset then being the address) and how.
struct VertexAttribLayoutGLES30
{
    struct Attribute
    {
        uintptr_t offset = 0;  // bytes into the buffer, or an address in client memory
        uint8_t format = 0;    // 0 float, 1 half float, 2 colour bytes, 3 signed bytes
        uint8_t dimension = 0; // components
        uint16_t stride = 0;   // bytes
    };

    uint32_t mask = 0; // bit i: location i in use
    uint32_t buffers[kGLES30AttributeLocations] = {};
    Attribute attributes[kGLES30AttributeLocations];

    // Location i with its buffer and description.
    void Set(int location, uint32_t buffer, uintptr_t offset, int format, int dimension, int stride);
};

// The program input slot (target of the channel map) that location i serves: 1, 2, 3, 5..12.
int GetGLES30AttributeTarget(int location);

// Points the locations of the layout at their buffers, with the enabled-array cache: arrays are enabled and
// disabled only where it changes. Vertex array 0 must be bound.
void ApplyAttributeLayout(const VertexAttribLayoutGLES30& layout);
// Adds the TexGen feeds of the device's texture units to a layout: units that generate coordinates from the
// position (or normal) read the given attribute at their texture-coordinate location.
void AddTexGenFeeds(const GfxDeviceGLES30& device, VertexAttribLayoutGLES30& layout, bool positionPresent,
                    const VertexAttribLayoutGLES30::Attribute& position, uint32_t positionBuffer, bool normalPresent,
                    const VertexAttribLayoutGLES30::Attribute& normal, uint32_t normalBuffer);

namespace GLES30
{
// Disables every attribute array below maxVertexAttribs and clears the enabled-array cache.
void DisableAllAttributes();
// Bit i: attribute array i is enabled outside any vertex array object.
uint32_t GetEnabledArrayCache();
} // namespace GLES30

class GLES3VBO : public VBO
{
  public:
    static constexpr int kVaoCacheSize = 8;
    static constexpr int kBuffersPerStream = 3;

    struct VertexStream
    {
        uint32_t channelMask = 0;
        int32_t stride = 0;
        int32_t current = 0; // 0..2, the buffer drawn from
        DataBufferGLES30* buffers[kBuffersPerStream] = {};
        uint8_t* cpuCopy = nullptr; // 16-byte aligned
    };
    struct VertexArray
    {
        VertexAttribLayoutGLES30 layout;
        uint32_t glName = 0;
        // The mesh's index buffer bound into the array (null: none known). Its name cannot be reused while
        // recorded: the mesh holds the buffer, and the record is forgotten whenever the mesh lets it go.
        const DataBufferGLES30* boundIndexBuffer = nullptr;
    };
    struct VertexArrayCacheEntry
    {
        int32_t key = -1;
        VertexChannelMap channelMap;
        VertexArray* vao = nullptr;
    };

    explicit GLES3VBO(GfxDeviceGLES30& device);
    ~GLES3VBO() override;
    GLES3VBO(const GLES3VBO&) = delete;
    GLES3VBO& operator=(const GLES3VBO&) = delete;

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    void DrawVBO(const VertexChannelMap& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                 uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, uint32_t indexCount, int topology,
                           uint32_t vertexRangeBegin, uint32_t vertexRangeEnd, uint32_t vertexCount) override;
    // New pooled buffers filled from the CPU copies (the old names were lost with the context).
    void Recreate() override;
    // False (nothing marked) when the mapping yields null.
    bool MapVertexStream(VertexStreamData& outData, int stream) override;
    void UnmapVertexStream(int stream) override;
    // This buffer rebuilds itself in Recreate: it never asks the mesh for its data again.
    bool IsVertexBufferLost() const override { return false; }
    bool IsIndexBufferLost() const override { return false; }
    bool NeedsCpuVertexData() const override { return false; }
    bool NeedsCpuIndexData() const override { return true; }
    // Bytes of every pooled buffer held.
    int GetCpuCopySize() const override;
    void DeleteBuffers() override;

    // The GL buffer transform-feedback skinning writes this mesh's skinned vertices into (stream 0); later
    // draws read stream 0 from it.
    uint32_t GetTransformFeedbackTarget();

    // Inspection (tests).
    const VertexStream& GetVertexStream(int stream) const { return m_VertexStreams[stream]; }
    const DataBufferGLES30* GetIndexBuffer() const { return m_IndexBuffer; }
    const VertexArrayCacheEntry& GetVaoCacheEntry(int index) const { return m_VaoCache[index]; }
    int GetVertexCount() const { return m_VertexCount; }

  private:
    int VertexKind(int stream) const;
    int IndexKind() const;
    void DrawInternal(DataBufferGLES30* indexBuffer, const VertexChannelMap& channels, int topology, int indexCount,
                      uintptr_t indexByteOffset, int vertexCount);
    VertexArray* FindOrCreateVertexArray(const VertexChannelMap& channels);
    void BuildAttributeLayout(VertexAttribLayoutGLES30& layout, const VertexChannelMap& channels) const;
    void ClearVertexArrayCache();
    void ForgetArrayIndexBindings();
    void ReleaseStreamBuffers();

    GfxDeviceGLES30& m_Device;
    VertexStream m_VertexStreams[kMaxVertexStreams];
    ChannelInfo m_Channels[kVertexChannelCount];
    int32_t m_VertexCount = 0;
    core::vector<uint16_t, kMemVertexData> m_IndexCopy;
    DataBufferGLES30* m_IndexBuffer = nullptr;
    VertexArrayCacheEntry m_VaoCache[kVaoCacheSize];
    int32_t m_VaoCacheNext = 0;
};

// The vertex array object of a layout, built once (CreateVertexArray): its arrays enabled and pointed.
GLES3VBO::VertexArray* CreateVertexArray(const VertexAttribLayoutGLES30& layout);
void DestroyVertexArray(GLES3VBO::VertexArray* vao);
