/*
 * Runs one dynamic chunk at a time through three calls in fixed order: GetChunk hands out write
 * pointers, ReleaseChunk settles the final counts and gets the bytes to GL, and DrawChunk issues
 * the draw and gives the buffers back to the shared pool. Vertices and indices choose their
 * storage independently, so a chunk may read one from a GL buffer and the other from client
 * memory. A null buffer member is the only mark of client memory, and every later step branches on
 * it. The layout, draw mode and counts live in members that are zeroed once the chunk is drawn, so
 * a chunk can be drawn only once.
 */
#include "Runtime/GfxDevice/GLES/DynamicVBOGLES30.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES/DynamicVBOGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES/VBOGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <algorithm>

namespace
{
// Invalidating lets the driver drop the old contents instead of waiting for draws that still read
// them. With explicit flushing, GL takes over only the ranges passed to a flush, so ReleaseChunk
// must flush before it unmaps.
constexpr uint32_t kMapChunkBits = GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_WRITE_BIT;

// Rounds up to a multiple of 64: 0 stays 0, 1 gives 64, 64 stays 64 and 1000 gives 1024.
int RoundUp64(int bytes)
{
    return (bytes + 63) & ~63;
}
} // namespace

DynamicGLES3VBO::DynamicGLES3VBO(GfxDeviceGLES30& device) : m_Device(device) {}

DynamicGLES3VBO::~DynamicGLES3VBO()
{
    ReleaseChunkBuffers();
}

bool DynamicGLES3VBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                               void** outVertices, void** outIndices)
{
    // A request for no vertices still reserves 8, and that raised number becomes the limit
    // ReleaseChunk clamps to.
    if (maxVertices == 0)
        maxVertices = 8;
    // A chunk still open (or drawn never) gives its buffers back first: each goes to the pool once.
    ReleaseChunkBuffers();
    const GfxCapabilities& caps = GetGraphicsCaps();
    const int stride = GetVertexStrideForChannels(channelMask);
    const bool mappable = caps.mapStreamsWithMapRange && !caps.avoidMappedDynamicBuffers;
    const int vbytes = RoundUp64(static_cast<int>(maxVertices) * stride);
    const int ibytes = RoundUp64(static_cast<int>(maxIndices) * 2);
    DataBufferPool& pool = DataBufferPool::Get();

    void* vertices = nullptr;
    void* indices = nullptr;
    // The rounded size is compared, so a request of 961 bytes already counts as 1024 and is
    // mapped.
    if (mappable && vbytes >= kBufferThresholdBytes)
    {
        m_VertexBuffer = pool.Acquire(vbytes, kDataBufferDynamicVertex);
        vertices = m_VertexBuffer->MapRange(0, vbytes, kMapChunkBits);
    }
    else
    {
        // Growing may move the block, so a client pointer from an earlier chunk must not be used
        // after this call.
        if (m_VertexStorage.size() < static_cast<size_t>(vbytes))
            m_VertexStorage.resize(static_cast<size_t>(vbytes));
        vertices = vbytes > 0 ? m_VertexStorage.data() : nullptr;
    }
    // Only a null from a mapping is a failure. A null with no buffer means an empty request, which
    // is allowed.
    const bool vertexMapFailed = m_VertexBuffer != nullptr && vertices == nullptr;
    if (!vertexMapFailed)
    {
        if (mappable && ibytes >= kBufferThresholdBytes)
        {
            m_IndexBuffer = pool.Acquire(ibytes, kDataBufferDynamicIndex);
            indices = m_IndexBuffer->MapRange(0, ibytes, kMapChunkBits);
        }
        else
        {
            // The storage holds 16-bit elements, hence the factor 2 between its size and ibytes.
            // As ibytes is a multiple of 64, the halving is exact.
            if (m_IndexStorage.size() * 2 < static_cast<size_t>(ibytes))
                m_IndexStorage.resize(static_cast<size_t>(ibytes) / 2);
            indices = ibytes > 0 ? m_IndexStorage.data() : nullptr;
        }
    }
    if (vertexMapFailed || (m_IndexBuffer != nullptr && indices == nullptr))
    {
        // Nothing may stay mapped: the vertex mapping that did succeed is closed before its buffer goes back.
        if (m_VertexBuffer != nullptr && !vertexMapFailed)
            m_VertexBuffer->Unmap();
        ReleaseChunkBuffers();
        return false;
    }
    *outVertices = vertices;
    // Callers of non-indexed modes may pass null for outIndices; outVertices must be valid.
    // Neither is written when the call fails.
    if (outIndices != nullptr)
        *outIndices = indices;
    m_RenderMode = renderMode;
    m_ChannelMask = channelMask;
    m_Stride = stride;
    // ReleaseChunkBuffers leaves the m_Last members alone, so they still describe this chunk after
    // its draw has cleared the others.
    m_LastChunkChannelMask = channelMask;
    m_LastChunkStride = stride;
    m_LastRenderMode = renderMode;
    m_Locked = true;
    m_ReservedVertices = maxVertices;
    m_ReservedIndices = maxIndices;
    return true;
}

void DynamicGLES3VBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    // Never more than GetChunk reserved: a larger count would flush or upload bytes that were never written.
    const int vertices = static_cast<int>(std::min(actualVertices, m_ReservedVertices));
    const int indices = static_cast<int>(std::min(actualIndices, m_ReservedIndices));
    DataBufferPool& pool = DataBufferPool::Get();
    const int vertexBytes = vertices * m_Stride;
    const int vlen = RoundUp64(vertexBytes);
    if (m_VertexBuffer != nullptr)
    {
        // The rounded length stays inside the mapping because the count is clamped and GetChunk
        // rounded the full reservation the same way. Unmapping has to happen before the draw, as
        // GL refuses to draw from a buffer mapped like this.
        m_VertexBuffer->FlushRange(0, vlen);
        m_VertexBuffer->Unmap();
    }
    else if (vertexBytes >= kBufferThresholdBytes)
    {
        m_VertexBuffer = pool.Acquire(vlen, kDataBufferDynamicVertex);
        m_VertexBuffer->UpdateRange(0, vlen, m_VertexStorage.data());
    }
    const int indexBytes = indices * 2;
    const int ilen = RoundUp64(indexBytes);
    if (m_IndexBuffer != nullptr)
    {
        m_IndexBuffer->FlushRange(0, ilen);
        m_IndexBuffer->Unmap();
    }
    else if (indexBytes >= kBufferThresholdBytes)
    {
        m_IndexBuffer = pool.Acquire(ilen, kDataBufferDynamicIndex);
        m_IndexBuffer->UpdateRange(0, ilen, m_IndexStorage.data());
    }
    m_VertexCount = vertices;
    m_IndexCount = indices;
    m_LastChunkVertices = vertices;
    m_LastChunkIndices = indices;
    m_Locked = false;
}

void DynamicGLES3VBO::BuildChunkLayout(VertexAttribLayoutGLES30& layout, const VertexChannelMap& channels) const
{
    // With buffer 0 bound, GL reads an attribute offset as a client address, so the storage
    // address is the base; with a real buffer, offsets count from its start.
    const uintptr_t base = m_VertexBuffer != nullptr ? 0 : reinterpret_cast<uintptr_t>(m_VertexStorage.data());
    const uint32_t buffer = m_VertexBuffer != nullptr ? m_VertexBuffer->GetGLName() : 0;
    int offsets[kVertexChannelCount] = {};
    int offset = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        // Channels are packed in index order and absent ones take no space. With only channels 0
        // and 2 present, channel 2 starts right after channel 0. An absent channel gets the offset
        // of the next present one, so offsets mean something only together with the mask.
        offsets[c] = offset;
        if ((m_ChannelMask & (1u << c)) != 0)
            offset += GetVertexChannelSize(c);
    }
    for (int i = 0; i < kGLES30AttributeLocations; ++i)
    {
        const int target = GetGLES30AttributeTarget(i);
        if ((channels.targetMask & (1u << target)) == 0)
            continue;
        // An attribute is left out of the layout when its target is not requested, has no valid
        // source channel, or has a source this chunk does not carry.
        const int c = channels.sources[target];
        if (c >= kVertexChannelCount || (m_ChannelMask & (1u << c)) == 0)
            continue;
        const bool color = c == kVertexChannelColor;
        layout.Set(i, buffer, base + static_cast<uintptr_t>(offsets[c]),
                   color ? kChannelFormatColor : kChannelFormatFloat, color ? 4 : GetDefaultChannelDimension(c),
                   m_Stride);
    }
    VertexAttribLayoutGLES30::Attribute position;
    position.offset = base + static_cast<uintptr_t>(offsets[kVertexChannelVertex]);
    position.dimension = 3;
    position.stride = static_cast<uint16_t>(m_Stride);
    VertexAttribLayoutGLES30::Attribute normal = position;
    normal.offset = base + static_cast<uintptr_t>(offsets[kVertexChannelNormal]);
    // Both descriptions are filled in even if the chunk lacks the channel; the two flags tell
    // which of them may be used.
    AddTexGenFeeds(m_Device, layout, (m_ChannelMask & 1u) != 0, position, buffer, (m_ChannelMask & 2u) != 0, normal,
                   buffer);
}

DataBufferGLES30* DynamicGLES3VBO::MakeQuadIndexBuffer(int vertexCount)
{
    // Leftover vertices are dropped: 10 vertices make 2 quads, 12 indices and 24 bytes, reading 1,
    // 2, 0, 2, 3, 0, then 5, 6, 4, 6, 7, 4.
    const int quads = vertexCount / 4;
    const int bytes = quads * 12;
    core::vector<uint16_t, kMemGfxDevice> indices(static_cast<size_t>(quads) * 6);
    FillQuadIndexTable(indices.data(), quads);
    if (m_QuadIndexBuffer != nullptr)
        DataBufferPool::Get().Release(m_QuadIndexBuffer);
    m_QuadIndexBuffer = DataBufferPool::Get().Acquire(bytes, kDataBufferStaticVertex);
    m_QuadIndexBuffer->SetData(bytes, indices.data());
    return m_QuadIndexBuffer;
}

void DynamicGLES3VBO::DrawChunk(const VertexChannelMap& channels)
{
    const GLDispatchTable& gl = GetGL();
    VertexAttribLayoutGLES30 layout;
    BuildChunkLayout(layout, channels);
    int topology = kPrimitiveTriangles;
    switch (m_RenderMode)
    {
    case kDrawTriangleStrip:
    case kDrawIndexedTriangleStrip:
        topology = kPrimitiveTriangleStrip;
        break;
    case kDrawIndexedLines:
        topology = kPrimitiveLines;
        break;
    case kDrawIndexedPoints:
        topology = kPrimitivePoints;
        break;
    default:
        break;
    }
    m_Device.SetCurrentTopology(topology);
    m_Device.SetVertexColorPresent(channels.sources[kVertexInputColor] == kVertexChannelColor &&
                                   (m_ChannelMask & (1u << kVertexChannelColor)) != 0);
    m_Device.PrepareDraw(0);
    ApplyAttributeLayout(layout);

    const void* indices = nullptr;
    // With an index buffer bound, the draw calls take a null pointer as offset 0 into it. Without
    // one they read the client pointer, which relies on no element buffer being bound, so each
    // branch that binds one resets the binding to 0 after drawing.
    if (m_IndexBuffer != nullptr)
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer->GetGLName());
    else
        indices = m_IndexCount == 0 ? nullptr : m_IndexStorage.data();

    int primitives = 0;
    switch (m_RenderMode)
    {
    case kDrawTriangleStrip:
        gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, m_VertexCount);
        // A strip of n vertices has n - 2 triangles, so 10 give 8; the clamp keeps 0 or 1 vertices
        // from counting as negative.
        primitives = std::max(m_VertexCount - 2, 0);
        break;
    case kDrawQuads:
    {
        // Quad chunks ignore their own indices: this binding replaces any made above, and the
        // index count follows from the vertices alone.
        DataBufferGLES30* quadIndices = MakeQuadIndexBuffer(m_VertexCount);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices->GetGLName());
        gl.glDrawElements(GL_TRIANGLES, m_VertexCount / 4 * 6, GL_UNSIGNED_SHORT, nullptr);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        quadIndices->MarkUsed();
        primitives = m_VertexCount / 4 * 2;
        break;
    }
    case kDrawIndexedTriangleStrip:
        gl.glDrawElements(GL_TRIANGLE_STRIP, m_IndexCount, GL_UNSIGNED_SHORT, indices);
        primitives = std::max(m_IndexCount - 2, 0);
        break;
    case kDrawIndexedLines:
        gl.glDrawElements(GL_LINES, m_IndexCount, GL_UNSIGNED_SHORT, indices);
        primitives = m_IndexCount;
        break;
    case kDrawIndexedPoints:
        gl.glDrawElements(GL_POINTS, m_IndexCount, GL_UNSIGNED_SHORT, indices);
        primitives = 2 * m_IndexCount;
        break;
    default:
        gl.glDrawElements(GL_TRIANGLES, m_IndexCount, GL_UNSIGNED_SHORT, indices);
        primitives = m_IndexCount / 3;
        break;
    }
    if (m_VertexBuffer != nullptr)
        m_VertexBuffer->MarkUsed();
    if (m_IndexBuffer != nullptr)
    {
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        m_IndexBuffer->MarkUsed();
    }
    m_Device.GetFrameStats().AddDrawCall(primitives, m_VertexCount, 0);
    // Must come last: it zeroes the counts used by the statistics and hands back buffers that the
    // draw and MarkUsed still need.
    ReleaseChunkBuffers();
}

// Safe to repeat, since each pointer is nulled once its buffer is returned. GetChunk calls it
// before it acquires or records anything, because it would wipe the new chunk's state.
void DynamicGLES3VBO::ReleaseChunkBuffers()
{
    DataBufferPool& pool = DataBufferPool::Get();
    for (DataBufferGLES30** buffer : {&m_VertexBuffer, &m_IndexBuffer, &m_QuadIndexBuffer})
    {
        if (*buffer != nullptr)
            pool.Release(*buffer);
        *buffer = nullptr;
    }
    m_IndexCount = 0;
    m_RenderMode = 0;
    m_ChannelMask = 0;
    m_Stride = 0;
    m_VertexCount = 0;
    // The client storages keep their bytes and size: they only ever grow, so a chunk never pays for clearing.
}
