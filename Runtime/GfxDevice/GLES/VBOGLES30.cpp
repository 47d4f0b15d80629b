/*
 * Turns mesh data into pooled GL buffers and issues indexed draws from them. An update fills the
 * current buffer of each used stream and a CPU copy; a draw then looks up a vertex array by
 * channel map and current buffers, or points the attributes directly when no array can serve.
 * Mapping and skinning move a stream on to another buffer when the current one is still in flight,
 * and that choice is part of the array lookup. Cached arrays hold buffer names, so code that
 * replaces a buffer they may name must clear the cache. The enabled-array mask is shared by all
 * callers and describes vertex array 0 alone.
 */
#include "Runtime/GfxDevice/GLES/VBOGLES30.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES/VBOGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <algorithm>
#include <cstring>

namespace
{
// Indexed by attribute location, giving the channel map's input slot. Slot 4 has no location, so
// the texture coordinates at locations 3 to 10 read slots 5 to 12.
constexpr int kTargetOfLocation[kGLES30AttributeLocations] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr int kFirstTexCoordFeedLocation = 3;
constexpr int kMaxTexGenFeeds = 8;

// Bit i: attribute array i is enabled while vertex array 0 is bound.
uint32_t g_EnabledArrays = 0;

// Any format number without a case of its own, 0 included, is read as 32-bit floats.
GLenum GLTypeOfFormat(int format)
{
    switch (format)
    {
    case kChannelFormatFloat16:
        return GL_HALF_FLOAT;
    case kChannelFormatColor:
        return GL_UNSIGNED_BYTE;
    case kChannelFormatByte:
        return GL_BYTE;
    default:
        return GL_FLOAT;
    }
}

// Byte formats are normalised, except at the position, which is never.
GLboolean IsNormalized(int location, int format)
{
    // Normalised colour byte 255 reaches the shader as 1.0 and signed byte 127 as 1.0 too. At
    // location 0 a signed 127 stays 127.0, so byte positions keep their units.
    return location != 0 && (format == kChannelFormatColor || format == kChannelFormatByte) ? GL_TRUE : GL_FALSE;
}

// GL records the buffer bound to GL_ARRAY_BUFFER at the time of this call, so the caller has to
// bind the attribute's buffer first. With buffer 0 bound, the offset is taken as a client memory
// address.
void PointAttribute(const GLDispatchTable& gl, int location, const VertexAttribLayoutGLES30::Attribute& a)
{
    gl.glVertexAttribPointer(static_cast<GLuint>(location), a.dimension, GLTypeOfFormat(a.format),
                             IsNormalized(location, a.format), a.stride, reinterpret_cast<const void*>(a.offset));
}

// Takes the pointer by reference and nulls it, so a second call on the same stream does nothing.
void FreeCpuCopy(uint8_t*& copy)
{
    if (copy != nullptr)
        ZORVA_FREE(kMemVertexData, copy);
    copy = nullptr;
}
} // namespace

// ---- Attribute layouts -------------------------------------------------------------------------------------

void VertexAttribLayoutGLES30::Set(int location, uint32_t buffer, uintptr_t offset, int format, int dimension,
                                   int stride)
{
    // The location must be 0 to 10, as it indexes both arrays unchecked. Setting a location twice
    // keeps the later description, which AddTexGenFeeds relies on to replace a mesh's own texture
    // coordinates.
    mask |= 1u << location;
    buffers[location] = buffer;
    Attribute& a = attributes[location];
    a.offset = offset;
    a.format = static_cast<uint8_t>(format);
    a.dimension = static_cast<uint8_t>(dimension);
    // Stored in 16 bits, so a stride has to stay below 65536.
    a.stride = static_cast<uint16_t>(stride);
}

int GetGLES30AttributeTarget(int location)
{
    // Location 3 gives 5, and anything outside 0 to 10 gives -1.
    return location >= 0 && location < kGLES30AttributeLocations ? kTargetOfLocation[location] : -1;
}

void ApplyAttributeLayout(const VertexAttribLayoutGLES30& layout)
{
    const GLDispatchTable& gl = GetGL();
    // Brings GL in line with previousBuffer = 0 below. Without it, a first attribute in client
    // memory would skip its bind and be read from whichever buffer was left bound.
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    uint32_t previousBuffer = 0;
    for (int i = 0; i < kGLES30AttributeLocations; ++i)
    {
        const uint32_t bit = 1u << i;
        if ((layout.mask & bit) == 0)
        {
            if ((g_EnabledArrays & bit) != 0)
                gl.glDisableVertexAttribArray(static_cast<GLuint>(i));
            continue;
        }
        if ((g_EnabledArrays & bit) == 0)
            gl.glEnableVertexAttribArray(static_cast<GLuint>(i));
        // Interleaved attributes share a buffer, so neighbouring locations usually need one bind
        // between them.
        if (layout.buffers[i] != previousBuffer)
            gl.glBindBuffer(GL_ARRAY_BUFFER, layout.buffers[i]);
        PointAttribute(gl, i, layout.attributes[i]);
        previousBuffer = layout.buffers[i];
    }
    // The loop has brought all eleven locations in line with the mask, so the mask is now the true
    // state. With arrays 0 and 1 enabled and a mask of 0b101, array 1 was disabled, array 2
    // enabled and array 0 only pointed again.
    g_EnabledArrays = layout.mask;
}

void AddTexGenFeeds(const GfxDeviceGLES30& device, VertexAttribLayoutGLES30& layout, bool positionPresent,
                    const VertexAttribLayoutGLES30::Attribute& position, uint32_t positionBuffer, bool normalPresent,
                    const VertexAttribLayoutGLES30::Attribute& normal, uint32_t normalBuffer)
{
    // A feed needs both a unit that asks for it and a mesh that has the channel. Otherwise the
    // unit's location keeps what the layout already holds.
    const bool feedPosition = positionPresent && device.AnyTexGenNeedsPosition();
    const bool feedNormal = normalPresent && device.AnyTexGenNeedsNormal();
    if (!feedPosition && !feedNormal)
        return;
    const DeviceStateGLES20& state = device.GetState();
    // At most eight units, so the highest location written is 3 + 7 = 10, the last one a layout
    // has.
    const int units = std::min(GetGraphicsCaps().maxTexCoords, kMaxTexGenFeeds);
    auto feed = [&](uint32_t unitMask, const VertexAttribLayoutGLES30::Attribute& a, uint32_t buffer)
    {
        for (int u = 0; u < units; ++u)
            if (((unitMask >> u) & 1u) != 0)
                layout.Set(kFirstTexCoordFeedLocation + u, buffer, a.offset, a.format, a.dimension, a.stride);
    };
    if (feedPosition)
        feed(state.texGenPositionMask, position, positionBuffer);
    // Runs after the position feed, so a unit set in both masks ends up reading the normal.
    if (feedNormal)
        feed(state.texGenNormalMask, normal, normalBuffer);
}

// Goes through the hardware's whole attribute range instead of the cached mask, so it also reaches
// arrays that were enabled without the cache knowing. The disables act on the bound vertex array,
// so array 0 must be bound for the cleared cache to be true.
void GLES30::DisableAllAttributes()
{
    const GLDispatchTable& gl = GetGL();
    g_EnabledArrays = 0;
    const int count = GetGraphicsCaps().maxVertexAttribs;
    for (int i = 0; i < count; ++i)
        gl.glDisableVertexAttribArray(static_cast<GLuint>(i));
}

uint32_t GLES30::GetEnabledArrayCache()
{
    return g_EnabledArrays;
}

// The enables made here belong to the new array object, so g_EnabledArrays is left alone. The
// caller owns the result and frees it with DestroyVertexArray.
GLES3VBO::VertexArray* CreateVertexArray(const VertexAttribLayoutGLES30& layout)
{
    const GLDispatchTable& gl = GetGL();
    GLES3VBO::VertexArray* vao = new GLES3VBO::VertexArray;
    vao->layout = layout;
    GLuint name = 0;
    gl.glGenVertexArrays(1, &name);
    vao->glName = name;
    gl.glBindVertexArray(name);
    uint32_t previousBuffer = 0;
    for (int i = 0; i < kGLES30AttributeLocations; ++i)
    {
        if ((layout.mask & (1u << i)) == 0)
            continue;
        if (layout.buffers[i] != previousBuffer)
            gl.glBindBuffer(GL_ARRAY_BUFFER, layout.buffers[i]);
        previousBuffer = layout.buffers[i];
        gl.glEnableVertexAttribArray(static_cast<GLuint>(i));
        PointAttribute(gl, i, layout.attributes[i]);
    }
    // Unbound before anything else runs, as later attribute or index buffer calls would otherwise
    // be recorded into this array.
    gl.glBindVertexArray(0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    return vao;
}

// Accepts null, so clearing the cache can pass unused slots straight in.
void DestroyVertexArray(GLES3VBO::VertexArray* vao)
{
    if (vao == nullptr)
        return;
    const GLuint name = vao->glName;
    if (name != 0)
        GetGL().glDeleteVertexArrays(1, &name);
    delete vao;
}

// ---- GLES3VBO ----------------------------------------------------------------------------------------------

GLES3VBO::GLES3VBO(GfxDeviceGLES30& device) : m_Device(device) {}

GLES3VBO::~GLES3VBO()
{
    DeleteBuffers();
    GetListNode().RemoveFromList();
}

// Asked when a buffer is acquired, so a changed stream mode reaches only buffers acquired
// afterwards. Any mode other than dynamic counts as static.
int GLES3VBO::VertexKind(int stream) const
{
    return m_StreamModes[stream] == kStreamModeDynamic ? kDataBufferDynamicVertex : kDataBufferStaticVertex;
}

int GLES3VBO::IndexKind() const
{
    return m_IndicesDynamic ? kDataBufferDynamicIndex : kDataBufferStaticIndex;
}

// Leaves each stream's current index as it is, and UpdateVertexData then fills that same slot.
// Cached vertex arrays still name the released buffers, so callers clear the cache right after.
void GLES3VBO::ReleaseStreamBuffers()
{
    DataBufferPool& pool = DataBufferPool::Get();
    for (VertexStream& stream : m_VertexStreams)
    {
        for (DataBufferGLES30*& buffer : stream.buffers)
        {
            if (buffer != nullptr)
                pool.Release(buffer);
            buffer = nullptr;
        }
        FreeCpuCopy(stream.cpuCopy);
    }
}

// Replaces all streams at once: old buffers go back to the pool instead of being overwritten,
// since earlier draws may still read them.
void GLES3VBO::UpdateVertexData(const VertexBufferData& data)
{
    ReleaseStreamBuffers();
    ClearVertexArrayCache();
    DataBufferPool& pool = DataBufferPool::Get();
    const int vertexCount = static_cast<int>(data.vertexCount);
    for (int j = 0; j < kMaxVertexStreams; ++j)
    {
        const StreamInfo& info = data.streams[j];
        VertexStream& stream = m_VertexStreams[j];
        stream.channelMask = info.channelMask;
        stream.stride = info.stride;
        m_Streams[j].channelMask = info.channelMask;
        m_Streams[j].offset = info.offset;
        m_Streams[j].stride = info.stride;
        // An unused stream gets no buffer and no copy, and a draw then finds null in its slot.
        if (info.channelMask == 0)
            continue;
        const int bytes = vertexCount * info.stride;
        // Null vertex data still sizes the stream: 100 vertices of 32 bytes get a 3200-byte buffer
        // with no source, and a zeroed CPU copy.
        const uint8_t* source = data.buffer != nullptr ? data.buffer + info.offset : nullptr;
        DataBufferGLES30* buffer = pool.Acquire(bytes, VertexKind(j));
        buffer->SetData(bytes, source);
        // The other two slots are null after the release. They are filled only when the stream has
        // to rotate.
        stream.buffers[stream.current] = buffer;
        if (bytes > 0)
        {
            stream.cpuCopy = static_cast<uint8_t*>(ZORVA_MALLOC_ALIGNED(kMemVertexData, bytes, 16));
            if (source != nullptr)
                std::memcpy(stream.cpuCopy, source, static_cast<size_t>(bytes));
            else
                std::memset(stream.cpuCopy, 0, static_cast<size_t>(bytes));
        }
    }
    // Draws build their attribute layouts from these channel descriptions, and mapping computes
    // its byte sizes from the count, so both must belong to the buffers just filled.
    std::memcpy(m_Channels, data.channels, sizeof(m_Channels));
    m_VertexCount = vertexCount;
}

void GLES3VBO::UpdateIndexData(const IndexBufferData& data)
{
    // Null indices count as none, whatever count says, which leaves an empty copy.
    const int count = data.indices != nullptr ? static_cast<int>(data.count) : 0;
    const int bytes = count * 2;
    DataBufferPool& pool = DataBufferPool::Get();
    // A buffer the GPU may still read is swapped for another; an idle one is refilled in place.
    if (m_IndexBuffer != nullptr && m_IndexBuffer->IsInFlight())
    {
        pool.Release(m_IndexBuffer);
        m_IndexBuffer = nullptr;
        // The arrays remember their index buffer by pointer, and the pool may hand out the same
        // object again. A stale record would match it and skip the bind.
        ForgetArrayIndexBindings();
    }
    if (m_IndexBuffer == nullptr)
        m_IndexBuffer = pool.Acquire(bytes, IndexKind());
    m_IndexBuffer->SetData(bytes, data.indices);
    // DrawVBO reads this copy to split quads, and Recreate uploads it again.
    m_IndexCopy.assign(data.indices, data.indices + count);
}

// Adds up the GL buffers, not the CPU copies. A stream that has rotated through all its slots
// counts three times.
int GLES3VBO::GetCpuCopySize() const
{
    int bytes = m_IndexBuffer != nullptr ? m_IndexBuffer->GetSize() : 0;
    for (const VertexStream& stream : m_VertexStreams)
        for (const DataBufferGLES30* buffer : stream.buffers)
            if (buffer != nullptr)
                bytes += buffer->GetSize();
    return bytes;
}

void GLES3VBO::ForgetArrayIndexBindings()
{
    for (VertexArrayCacheEntry& entry : m_VaoCache)
        if (entry.vao != nullptr)
            entry.vao->boundIndexBuffer = nullptr;
}

// Pointers are nulled as they are released, so a second call finds nothing to release. The index
// copy and vertex count stay.
void GLES3VBO::DeleteBuffers()
{
    if (m_IndexBuffer != nullptr)
        DataBufferPool::Get().Release(m_IndexBuffer);
    m_IndexBuffer = nullptr;
    ReleaseStreamBuffers();
    ClearVertexArrayCache();
}

bool GLES3VBO::MapVertexStream(VertexStreamData& outData, int streamIndex)
{
    if (streamIndex < 0 || streamIndex >= kMaxVertexStreams)
        return false;
    VertexStream& stream = m_VertexStreams[streamIndex];
    const int bytes = m_VertexCount * stream.stride;
    DataBufferGLES30* current = stream.buffers[stream.current];
    if (current != nullptr && current->IsInFlight())
    {
        // Slots run 0, 1, 2 and back to 0. The vertex array cache needs no clearing here, because
        // its key includes the current slot and draws from another slot look up another array.
        stream.current = (stream.current + 1) % kBuffersPerStream;
        if (stream.buffers[stream.current] == nullptr)
            stream.buffers[stream.current] = DataBufferPool::Get().Acquire(bytes, VertexKind(streamIndex));
        current = stream.buffers[stream.current];
    }
    uint8_t* address = nullptr;
    if (GetGraphicsCaps().mapStreamsWithMapRange)
    {
        // Invalidating discards the old contents, so the caller must write every vertex it wants
        // to keep. The CPU copy path below instead hands out the last data held there.
        if (current != nullptr)
            address =
                static_cast<uint8_t*>(current->MapRange(0, bytes, GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_WRITE_BIT));
    }
    else
    {
        address = stream.cpuCopy;
    }
    if (address == nullptr)
        return false;
    outData.buffer = address;
    outData.channelMask = stream.channelMask;
    outData.stride = static_cast<uint32_t>(stream.stride);
    outData.vertexCount = m_VertexCount;
    m_StreamMapped[streamIndex] = true;
    return true;
}

void GLES3VBO::UnmapVertexStream(int streamIndex)
{
    if (streamIndex < 0 || streamIndex >= kMaxVertexStreams)
        return;
    VertexStream& stream = m_VertexStreams[streamIndex];
    DataBufferGLES30* current = stream.buffers[stream.current];
    if (current != nullptr)
    {
        // On the copy path nothing has reached GL yet, so the whole stream is uploaded now. Unmap
        // acts on the slot that MapVertexStream chose, so the stream must not rotate in between.
        if (GetGraphicsCaps().mapStreamsWithMapRange)
            current->Unmap();
        else
            current->SetData(m_VertexCount * stream.stride, stream.cpuCopy);
    }
    m_StreamMapped[streamIndex] = false;
}

void GLES3VBO::Recreate()
{
    DataBufferPool& pool = DataBufferPool::Get();
    if (m_IndexBuffer != nullptr)
    {
        // The name belonged to the lost context, so the object forgets it and is deleted instead
        // of going back to the pool, where it could be handed out again.
        m_IndexBuffer->ForgetGLBuffer();
        delete m_IndexBuffer;
        const int bytes = static_cast<int>(m_IndexCopy.size() * 2);
        m_IndexBuffer = pool.Acquire(bytes, IndexKind());
        m_IndexBuffer->SetData(bytes, m_IndexCopy.empty() ? nullptr : m_IndexCopy.data());
    }
    for (int j = 0; j < kMaxVertexStreams; ++j)
    {
        VertexStream& stream = m_VertexStreams[j];
        for (DataBufferGLES30*& buffer : stream.buffers)
        {
            if (buffer != nullptr)
            {
                buffer->ForgetGLBuffer();
                delete buffer;
            }
            buffer = nullptr;
        }
        // Rotation restarts at slot 0, the only slot refilled here. MapVertexStream acquires the
        // others again when it needs them.
        stream.current = 0;
        const int bytes = m_VertexCount * stream.stride;
        if (bytes > 0)
        {
            stream.buffers[0] = pool.Acquire(bytes, VertexKind(j));
            stream.buffers[0]->SetData(bytes, stream.cpuCopy);
        }
    }
    // Cached arrays refer to the old buffer names and to the deleted index buffer, so the next
    // draw has to build new ones.
    ClearVertexArrayCache();
}

// Returns a buffer of stream 0 that becomes the one later draws read. Nothing is copied into it,
// so the skinning pass must write every vertex.
uint32_t GLES3VBO::GetTransformFeedbackTarget()
{
    DataBufferPool& pool = DataBufferPool::Get();
    VertexStream& stream = m_VertexStreams[0];
    const int size = m_VertexCount * stream.stride;
    auto newTarget = [&]
    {
        DataBufferGLES30* buffer = pool.Acquire(size, kDataBufferTransformFeedback);
        buffer->EnsureStorage(size);
        return buffer;
    };
    DataBufferGLES30*& current = stream.buffers[stream.current];
    // On the first call the slot usually holds the plain vertex buffer from UpdateVertexData,
    // which is exchanged for one of the transform feedback kind.
    if (current == nullptr || current->GetKind() != kDataBufferTransformFeedback)
    {
        if (current != nullptr)
            pool.Release(current);
        current = newTarget();
        ClearVertexArrayCache(); // the stream's buffer changed under the cached arrays
    }
    // The last skinned result may still be in use by earlier draws, so the new one goes to the
    // next slot.
    if (stream.buffers[stream.current]->IsInFlight())
    {
        stream.current = (stream.current + 1) % kBuffersPerStream;
        DataBufferGLES30*& next = stream.buffers[stream.current];
        if (next != nullptr && next->GetKind() != kDataBufferTransformFeedback)
        {
            pool.Release(next);
            next = nullptr;
            ClearVertexArrayCache();
        }
        // An empty slot needs no cache clearing, unlike the exchange above: no cached array names
        // a buffer from it.
        if (next == nullptr)
            next = newTarget();
    }
    DataBufferGLES30* target = stream.buffers[stream.current];
    target->MarkWritten();
    return target->GetGLName();
}

// ---- Drawing -----------------------------------------------------------------------------------------------

void GLES3VBO::DrawVBO(const VertexChannelMap& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                       uint32_t, uint32_t vertexCount)
{
    // Other topologies draw straight from the mesh's index buffer. The vertex count goes only into
    // the frame statistics.
    if (topology != kPrimitiveQuads)
    {
        DrawInternal(m_IndexBuffer, channels, topology, static_cast<int>(indexCount), firstIndexByte,
                     static_cast<int>(vertexCount));
        return;
    }
    // Quads become two triangles each, from indices built for this draw. A range outside the copy draws
    // nothing: it would read indices the mesh never gave.
    const size_t first = firstIndexByte / 2;
    const size_t quads = indexCount / 4;
    // With firstIndexByte 12 and indexCount 8, first is 6 and quads is 2, so the copy must hold at
    // least 14 indices. An odd byte offset would split a 16-bit index. Leftover indices are
    // dropped: 10 also make 2 quads.
    if ((firstIndexByte & 1u) != 0 || first + quads * 4 > m_IndexCopy.size() || quads == 0)
        return;
    core::vector<uint16_t, kMemGfxDevice> triangles(quads * 6);
    const uint16_t* in = m_IndexCopy.data() + first;
    for (size_t q = 0; q < quads; ++q, in += 4)
    {
        // Quad 0, 1, 2, 3 becomes triangles 0, 1, 2 and 0, 2, 3, which share a diagonal and keep
        // the winding.
        uint16_t* out = triangles.data() + q * 6;
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = in[0];
        out[4] = in[2];
        out[5] = in[3];
    }
    DataBufferPool& pool = DataBufferPool::Get();
    // Six 2-byte indices per quad.
    const int bytes = static_cast<int>(quads * 12);
    DataBufferGLES30* buffer = pool.Acquire(bytes, kDataBufferDynamicIndex);
    buffer->SetData(bytes, triangles.data());
    DrawInternal(buffer, channels, kPrimitiveTriangles, static_cast<int>(quads * 6), 0, static_cast<int>(vertexCount));
    // Released only after DrawInternal has issued the draw and marked the buffer used.
    pool.Release(buffer);
}

// The indices are copied into a temporary buffer, so the caller's array is free once this returns.
// The vertex range gives only the vertex count for the statistics.
void GLES3VBO::DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, uint32_t indexCount,
                                 int topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd, uint32_t)
{
    if (indices == nullptr || indexCount == 0)
        return;
    DataBufferPool& pool = DataBufferPool::Get();
    const int bytes = static_cast<int>(indexCount * 2);
    DataBufferGLES30* buffer = pool.Acquire(bytes, kDataBufferDynamicIndex);
    buffer->SetData(bytes, indices);
    DrawInternal(buffer, channels, topology, static_cast<int>(indexCount), 0,
                 static_cast<int>(vertexRangeEnd - vertexRangeBegin));
    pool.Release(buffer);
}

void GLES3VBO::DrawInternal(DataBufferGLES30* indexBuffer, const VertexChannelMap& channels, int topology,
                            int indexCount, uintptr_t indexByteOffset, int vertexCount)
{
    const GLDispatchTable& gl = GetGL();
    // Done before the array is bound, as creating one ends with array 0 bound. Null means the
    // attributes are set on array 0 instead.
    VertexArray* vao = FindOrCreateVertexArray(channels);
    m_Device.SetVertexColorPresent(channels.sources[kVertexInputColor] == kVertexChannelColor);
    m_Device.SetCurrentTopology(topology);
    m_Device.PrepareDraw(0);
    if (vao != nullptr)
    {
        gl.glBindVertexArray(vao->glName);
    }
    else
    {
        VertexAttribLayoutGLES30 layout;
        BuildAttributeLayout(layout, channels);
        ApplyAttributeLayout(layout);
    }
    // A vertex array keeps its index buffer binding: the mesh's own index buffer is bound into it once, and only
    // temporary index buffers (quads, custom indices) are bound and unbound around their draw. Binding an index
    // buffer marks the array's state changed, which drivers revalidate at the next draw.
    const bool keepInArray = vao != nullptr && indexBuffer == m_IndexBuffer && indexBuffer != nullptr;
    // A new array has no index buffer recorded, so its first draw binds one and later draws of the
    // mesh's own indices skip the call.
    if (!keepInArray || vao->boundIndexBuffer != indexBuffer)
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer != nullptr ? indexBuffer->GetGLName() : 0);
    // Measures the CPU time spent inside the draw call, not the time the GPU takes.
    const uint64_t start = GetGfxTicks();
    gl.glDrawElements(GLPrimitiveOfTopology(topology), indexCount, GL_UNSIGNED_SHORT,
                      reinterpret_cast<const void*>(indexByteOffset));
    const uint64_t ticks = GetGfxTicks() - start;
    m_Device.GetFrameStats().AddDrawCall(GetPrimitiveCount(indexCount, topology), vertexCount, ticks);
    if (keepInArray)
    {
        vao->boundIndexBuffer = indexBuffer;
    }
    else
    {
        // Must come before the array is unbound, because the index binding belongs to the bound
        // array. Clearing the record makes the next draw with the mesh's own indices bind them
        // again.
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        if (vao != nullptr)
            vao->boundIndexBuffer = nullptr;
    }
    if (vao != nullptr)
        gl.glBindVertexArray(0);
    // Each stream's current buffer is told that this draw reads it. Mapping and skinning ask the
    // same buffers whether they are in flight before writing.
    for (VertexStream& stream : m_VertexStreams)
        if (DataBufferGLES30* buffer = stream.buffers[stream.current])
            buffer->MarkUsed();
    if (indexBuffer != nullptr)
        indexBuffer->MarkUsed();
}

GLES3VBO::VertexArray* GLES3VBO::FindOrCreateVertexArray(const VertexChannelMap& channels)
{
    // TexGen feeds change from draw to draw: an array built for one would be wrong for the next.
    if (m_Device.AnyTexGenNeedsPosition() || m_Device.AnyTexGenNeedsNormal())
        return nullptr;
    // One byte per stream, each 0 to 2: current slots 1, 0, 2, 0 give 0x01000200. The empty key of
    // -1 can therefore never match.
    const int32_t key = m_VertexStreams[0].current << 24 | m_VertexStreams[1].current << 16 |
                        m_VertexStreams[2].current << 8 | m_VertexStreams[3].current;
    for (VertexArrayCacheEntry& entry : m_VaoCache)
    {
        if (entry.key != key || entry.channelMap != channels)
            continue;
        if (entry.vao != nullptr)
            return entry.vao;
        break;
    }
    // Slots fill in order from 0. After the eighth array the index wraps to 0, which is taken, and
    // that is how a full cache shows.
    VertexArrayCacheEntry& slot = m_VaoCache[m_VaoCacheNext];
    // A full cache makes no more arrays: later configurations take the plain attribute path until the cache is
    // cleared, rather than thrash through creating and deleting arrays every draw.
    if (slot.vao != nullptr)
        return nullptr;
    VertexAttribLayoutGLES30 layout;
    BuildAttributeLayout(layout, channels);
    slot.key = key;
    slot.channelMap = channels;
    slot.vao = CreateVertexArray(layout);
    m_VaoCacheNext = (m_VaoCacheNext + 1) % kVaoCacheSize;
    return slot.vao;
}

// Needed whenever a buffer that a cached array may name is released or replaced. Returning to slot
// 0 lets the cache fill again.
void GLES3VBO::ClearVertexArrayCache()
{
    for (VertexArrayCacheEntry& entry : m_VaoCache)
    {
        DestroyVertexArray(entry.vao);
        entry.vao = nullptr;
        entry.key = -1;
        entry.channelMap = VertexChannelMap();
    }
    m_VaoCacheNext = 0;
}

// Walks the fixed locations and keeps those whose input slot is in the channel map and whose
// source channel some stream holds. Buffers come from each stream's current slot, so the result
// holds only until a stream rotates or is refilled.
void GLES3VBO::BuildAttributeLayout(VertexAttribLayoutGLES30& layout, const VertexChannelMap& channels) const
{
    uint32_t present = 0;
    for (const VertexStream& stream : m_VertexStreams)
        present |= stream.channelMask;
    // The mask keeps the index within the four streams. A stream without a buffer gives 0.
    auto bufferOf = [&](const ChannelInfo& channel) -> uint32_t
    {
        const VertexStream& stream = m_VertexStreams[channel.stream & 3];
        const DataBufferGLES30* buffer = stream.buffers[stream.current];
        return buffer != nullptr ? buffer->GetGLName() : 0;
    };
    for (int i = 0; i < kGLES30AttributeLocations; ++i)
    {
        const int target = kTargetOfLocation[i];
        if ((channels.targetMask & (1u << target)) == 0)
            continue;
        const int c = channels.sources[target];
        // The map can name a source that is no mesh channel, so the range check has to come before
        // the shift.
        if (c >= kVertexChannelCount || (present & (1u << c)) == 0)
            continue;
        const ChannelInfo& channel = m_Channels[c];
        // A colour is always read as four bytes, whatever dimension the channel states.
        const int dimension = channel.format == kChannelFormatColor ? 4 : channel.dimension;
        layout.Set(i, bufferOf(channel), channel.offset, channel.format, dimension,
                   m_VertexStreams[channel.stream & 3].stride);
    }
    auto attributeOf = [&](int c)
    {
        const ChannelInfo& channel = m_Channels[c];
        VertexAttribLayoutGLES30::Attribute a;
        a.offset = channel.offset;
        a.format = channel.format;
        a.dimension = channel.dimension;
        a.stride = static_cast<uint16_t>(m_VertexStreams[channel.stream & 3].stride);
        return a;
    };
    // Comes after the mesh's own channels so that generated coordinates win at their locations.
    // The attributes are described even for absent channels, but the presence flags, bit 0 for
    // position and bit 1 for normal, keep those from being used.
    AddTexGenFeeds(m_Device, layout, (present & 1u) != 0, attributeOf(kVertexChannelVertex),
                   bufferOf(m_Channels[kVertexChannelVertex]), (present & 2u) != 0, attributeOf(kVertexChannelNormal),
                   bufferOf(m_Channels[kVertexChannelNormal]));
}
