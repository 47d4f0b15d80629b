#pragma once
// VBO: the abstract vertex buffer through which meshes hand vertex and index data to the device, and
// DynamicVBO: the device's one buffer for geometry rebuilt every frame (dynamic batching, immediate mode).
// The OpenGL ES devices implement both. Every VBO made by CreateVBO is linked into the device's list.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/GfxDevice/VertexChannels.h"

#include <cstdint>

// Link of a VBO in the device's intrusive circular list; a lone node points at itself.
struct VBOListNode
{
    VBOListNode* prev = this;
    VBOListNode* next = this;
    VBO* owner = nullptr;

    bool IsInList() const { return next != this; }
    // Links this node in front of head (at the end of head's list).
    void InsertBefore(VBOListNode& head)
    {
        RemoveFromList();
        prev = head.prev;
        next = &head;
        head.prev->next = this;
        head.prev = this;
    }
    void RemoveFromList()
    {
        prev->next = next;
        next->prev = prev;
        prev = next = this;
    }
};

// One stream as the mesh last described it: its channels, its byte offset and its stride.
struct VertexStreamDesc
{
    uint32_t channelMask = 0;
    uint32_t offset = 0;
    uint8_t stride = 0;
    uint8_t reserved[3] = {};
};

// What MapVertexStream hands out: where the stream's vertices may be written.
struct VertexStreamData
{
    uint8_t* buffer = nullptr;
    uint32_t channelMask = 0;
    uint32_t stride = 0;
    int vertexCount = 0;
};

// Stream modes (SetVertexStreamMode).
enum VertexStreamMode : uint8_t
{
    kStreamModeDefault = 0,
    kStreamModeKeepCpuCopy = 1,
    kStreamModeDynamic = 2, // rewritten often, e.g. skinned output
};

class VBO
{
  public:
    VBO();
    virtual ~VBO();

    // The mesh's vertex block as its records describe it; the VBO copies what it keeps.
    virtual void UpdateVertexData(const VertexBufferData& data) = 0;
    // The mesh's indices; the VBO keeps its own copy of what it reads after the call, so the mesh may free
    // its indices once they are uploaded.
    virtual void UpdateIndexData(const IndexBufferData& data) = 0;
    virtual void DrawVBO(const VertexChannelMap& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                         uint32_t firstVertex, uint32_t vertexCount) = 0;
    // Draws with indices the caller supplies; static batching draws through it. The vertices used lie in
    // [vertexRangeBegin, vertexRangeEnd).
    virtual void DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, uint32_t indexCount,
                                   int topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                                   uint32_t vertexCount) = 0;
    virtual void Recreate() {}
    virtual bool MapVertexStream(VertexStreamData& outData, int stream);
    virtual void UnmapVertexStream(int stream);
    virtual bool IsVertexStreamMapped(int stream) const { return m_StreamMapped[stream]; }
    virtual bool IsVertexBufferLost() const = 0;
    virtual bool IsIndexBufferLost() const { return false; }
    virtual bool NeedsCpuVertexData() const { return false; }
    virtual bool NeedsCpuIndexData() const { return false; }
    virtual void UnloadSourceVertices() {}
    virtual void SetHideFromRuntimeStats(bool) {}
    virtual void SetVertexStreamMode(int stream, int mode) { m_StreamModes[stream] = static_cast<uint8_t>(mode); }
    virtual void SetIndicesDynamic(bool dynamic) { m_IndicesDynamic = dynamic; }
    virtual int GetCpuCopySize() const { return 0; }
    virtual void MarkBuffersLost() {}
    virtual void Reserved() {}
    virtual void DeleteBuffers() = 0;

    VBOListNode& GetListNode() { return m_ListNode; }
    int GetVertexStreamMode(int stream) const { return m_StreamModes[stream]; }
    const VertexStreamDesc& GetStream(int stream) const { return m_Streams[stream]; }
    bool AreIndicesDynamic() const { return m_IndicesDynamic; }

  protected:
    VBOListNode m_ListNode;
    VertexStreamDesc m_Streams[kMaxVertexStreams];
    uint8_t m_StreamModes[kMaxVertexStreams] = {};
    bool m_StreamMapped[kMaxVertexStreams] = {};
    bool m_IndicesDynamic = false;
};

// Render modes of a dynamic chunk.
enum DynamicVBORenderMode : int
{
    kDrawIndexedTriangles = 0,
    kDrawTriangleStrip = 1,
    kDrawQuads = 2,
    kDrawIndexedTriangleStrip = 3,
    kDrawIndexedLines = 4,
    kDrawIndexedPoints = 5,
    kDrawIndexedQuads = 6, // quads the writer already turned into triangles
};

class DynamicVBO
{
  public:
    virtual ~DynamicVBO() = default;

    // Locks a chunk for up to maxVertices vertices (0 = 8) and maxIndices 16-bit indices of the channels in
    // channelMask; false when no chunk can be given. At most one chunk is open at a time.
    virtual bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                          void** outVertices, void** outIndices) = 0;
    // Unlocks the chunk with the counts actually written.
    virtual void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) = 0;
    virtual void DrawChunk(const VertexChannelMap& channels) = 0;
    virtual void Recreate() {}

    bool IsLocked() const { return m_Locked; }

  protected:
    uint32_t m_LastChunkChannelMask = 0;
    int32_t m_LastChunkStride = 0;
    int32_t m_LastChunkVertices = 0;
    int32_t m_LastChunkIndices = 0;
    int32_t m_Reserved = 0;
    bool m_Locked = false;
    int32_t m_ChannelOffsets[kVertexChannelCount] = {};
    int32_t m_LastRenderMode = 0;
};
