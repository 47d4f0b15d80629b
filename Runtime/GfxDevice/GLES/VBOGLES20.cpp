/*
 * Keeps a mesh's vertices and 16-bit indices in GL buffers or in client memory, and turns draw
 * requests into vertex attribute arrays and a glDrawElements call. The update methods first take a
 * CPU copy of the mesh data, and the private upload methods send it from there. Both public draw
 * methods choose a vertex and an index source and meet in DrawInternal, which binds them, calls
 * SetupVertexAttributes and draws. The mask of enabled arrays is shared by the whole process, so
 * code that switches an array directly in GL would leave it wrong. A stream that was mapped must
 * be unmapped before the next draw.
 */
#include "Runtime/GfxDevice/GLES/VBOGLES20.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/DynamicVBOGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionFunctions.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"

#include <algorithm>

namespace
{
// Arrays of the program input slots (targets) in location order: location l takes target
// kAttributeTargets[l].
constexpr int kAttributeLocations = 11;
// Targets 0 and 4 have no location. The masks below are indexed by target while the GL calls take
// the location, so the two must not be mixed: location 5 is bit 7 of a mask.
constexpr int kAttributeTargets[kAttributeLocations] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12};
// Texture-coordinate unit u sits at location 3 + u. With eight units the last one is location 10,
// the end of the table above, so these constants must change together.
constexpr int kFirstTexCoordLocation = 3;
constexpr int kMaxTexCoordFeeds = 8;
// The slot a channel fills by default (position 1, normal 3, colour 2, UVs 5 and 6, tangent 7).
constexpr int kDefaultTargetOfChannel[kVertexChannelCount] = {1, 3, 2, 5, 6, 7};

// Marks the key of a GL buffer in the memory accounting, so that name 5 becomes 0xC0000005.
constexpr uint32_t kVertexBufferTrackingKind = 0xC0000000u;
// The limit is inclusive: 1024 bytes of dynamic data may stay in client memory, 1025 go to a GL
// buffer.
constexpr int kClientMemoryLimitBytes = 1024;

// Bit t of the mask: the array of input slot t is enabled.
uint32_t g_EnabledAttributeTargets = 0;

// The result serves only as a lookup key. It points at no memory and must not be read through.
const void* TrackedVertexBufferKey(uint32_t glName)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(glName | kVertexBufferTrackingKind));
}

// Primitives drawn by the indices of a draw; quad indices were converted to two triangles per quad.
int DrawnPrimitiveCount(uint32_t indexCount, int topology)
{
    // For quads the count is the one after conversion: 2 quads arrive as 8 indices and are drawn
    // with 12, and 12 / 3 gives the 4 triangles.
    const int count = static_cast<int>(indexCount);
    if (topology == kPrimitiveQuads)
        return count / 3;
    return GetPrimitiveCount(count, topology);
}

// Component count and GL type of a mesh channel; false for a format outside 0..3.
bool ChannelLayout(const ChannelInfo& channel, int32_t& outComponents, uint32_t& outType)
{
    outComponents = channel.dimension;
    switch (channel.format)
    {
    case kChannelFormatFloat:
        outType = GL_FLOAT;
        return true;
    case kChannelFormatFloat16:
        // The enum for half floats differs between the ES 2.0 extension and ES 3.0, so it comes
        // from the capabilities.
        outType = GetGraphicsCaps().halfFloatType;
        return true;
    case kChannelFormatColor:
        // A colour is read as four bytes whatever dimension the channel states.
        outType = GL_UNSIGNED_BYTE;
        outComponents = 4;
        return true;
    case kChannelFormatByte:
        outType = GL_BYTE;
        return true;
    default:
        // The type is set even on failure, so a caller that only reports the error still passes GL
        // a valid enum.
        outType = GL_FLOAT;
        return false;
    }
}
} // namespace

uint32_t GLPrimitiveOfTopology(int topology)
{
    switch (topology)
    {
    case kPrimitiveTriangleStrip:
        return GL_TRIANGLE_STRIP;
    case kPrimitiveLines:
        return GL_LINES;
    case kPrimitiveLineStrip:
        return GL_LINE_STRIP;
    case kPrimitivePoints:
        return GL_POINTS;
    default: // triangles, and quads once converted
        return GL_TRIANGLES;
    }
}

// ---- Attribute arrays --------------------------------------------------------------------------------------

void SetupVertexAttributes(GfxDeviceGLES20& device, const VertexChannelMap& channels, const VertexChannelArrays& arrays,
                           uint32_t missingChannels)
{
    // The array buffer must be bound before this call, since glVertexAttribPointer records the
    // binding of that moment. The pointers are offsets into that buffer or, with buffer 0 bound,
    // client addresses.
    const GLDispatchTable& gl = GetGL();
    // The loop below clears a missing channel's default slot whatever source the map names for it:
    // a missing tangent (channel 5) clears bit 7. Slots that take a missing channel by another
    // route are caught later, by their actual source.
    uint32_t wanted = channels.targetMask;
    for (int c = 0; c < kVertexChannelCount; ++c)
        if ((missingChannels & (1u << c)) != 0)
            wanted &= ~(1u << kDefaultTargetOfChannel[c]);

    // TexGen units reading positions or normals take them at their texture-coordinate location.
    const int feedUnits = std::min(GetGraphicsCaps().maxTexUnits, kMaxTexCoordFeeds);
    // One bit per usable unit: 2 units give binary 11, and the cap of 8 gives 255. Feeds for units
    // beyond that are dropped.
    const uint32_t unitMask = feedUnits > 0 ? (1u << feedUnits) - 1u : 0u;
    const DeviceStateGLES20& state = device.GetState();
    uint32_t positionFeeds = 0;
    uint32_t normalFeeds = 0;
    if (device.AnyTexGenNeedsPosition() && (channels.sourceMask & 1u) != 0 && (missingChannels & 1u) == 0)
        positionFeeds = state.texGenPositionMask & unitMask;
    // A unit has a single array, so one that asks for both positions and normals gets the
    // positions.
    if (device.AnyTexGenNeedsNormal() && (channels.sourceMask & 2u) != 0 && (missingChannels & 2u) == 0)
        normalFeeds = state.texGenNormalMask & unitMask & ~positionFeeds;

    // Collects the arrays this draw uses. The old mask must stay untouched until the loop ends,
    // because each location is compared with it.
    uint32_t enabled = 0;
    for (int location = 0; location < kAttributeLocations; ++location)
    {
        const int target = kAttributeTargets[location];
        const uint32_t bit = 1u << target;
        int channel = -1;
        // Normalized integers reach the shader as fractions: colour bytes as 0..1, signed bytes in
        // other slots as -1..1. Positions keep their raw values.
        bool normalized = false;
        // Negative for position, colour and normal (locations 0 to 2). The unit >= 0 tests must
        // come first, as shifting by a negative amount is undefined.
        const int unit = location - kFirstTexCoordLocation;
        if (unit >= 0 && ((positionFeeds >> unit) & 1u) != 0)
        {
            // A feed goes ahead of the slot's own channel and applies even when the map does not
            // want that slot.
            channel = kVertexChannelVertex;
        }
        else if (unit >= 0 && ((normalFeeds >> unit) & 1u) != 0)
        {
            channel = kVertexChannelNormal;
        }
        else if ((wanted & bit) != 0)
        {
            channel = channels.sources[target];
            // A slot bound to a channel the data lacks is left off as well: its array would read nothing.
            if (channel >= kVertexChannelCount || (missingChannels & (1u << channel)) != 0)
                channel = -1;
            else
                normalized = location == 1 || (location != 0 && arrays.types[channel] == GL_BYTE);
        }

        if (channel < 0)
        {
            if ((g_EnabledAttributeTargets & bit) != 0)
                gl.glDisableVertexAttribArray(static_cast<GLuint>(location));
            continue;
        }
        // Only a change reaches GL: with bits 1 and 5 on from the last draw and 1 and 3 wanted
        // now, bit 3 is enabled, bit 5 disabled and bit 1 left alone.
        if ((g_EnabledAttributeTargets & bit) == 0)
            gl.glEnableVertexAttribArray(static_cast<GLuint>(location));
        enabled |= bit;
        // The pointer is set again even for an array that was already on, because the buffer,
        // offset or stride may differ from the last draw.
        gl.glVertexAttribPointer(static_cast<GLuint>(location), arrays.components[channel], arrays.types[channel],
                                 normalized ? GL_TRUE : GL_FALSE, arrays.strides[channel], arrays.pointers[channel]);
    }
    g_EnabledAttributeTargets = enabled;
}

void DisableAllAttributes()
{
    const GLDispatchTable& gl = GetGL();
    const GfxCapabilities& caps = GetGraphicsCaps();
    // These go off without consulting the mask, so arrays enabled behind its back are covered too.
    gl.glDisableVertexAttribArray(0);
    gl.glDisableVertexAttribArray(2);
    gl.glDisableVertexAttribArray(1);
    // Bits are targets, so locations 0, 1 and 2 are recorded as 1, 2 and 3. The last loop uses
    // this to avoid disabling an array twice.
    uint32_t disabled = (1u << 1) | (1u << 2) | (1u << 3);
    for (int unit = 0; unit < caps.maxTexUnits; ++unit)
    {
        const int location = kFirstTexCoordLocation + unit;
        // A GPU may report more texture units than it has attributes left, and disabling a
        // location past the limit is a GL error. Locations from 11 up are still disabled here but
        // have no target to record.
        if (location >= caps.maxVertexAttribs)
            break;
        gl.glDisableVertexAttribArray(static_cast<GLuint>(location));
        if (location < kAttributeLocations)
            disabled |= 1u << kAttributeTargets[location];
    }
    // An array enabled beyond the units' locations (a tangent on a GPU with few units) goes off too.
    for (int location = kFirstTexCoordLocation; location < kAttributeLocations; ++location)
    {
        const uint32_t bit = 1u << kAttributeTargets[location];
        if ((g_EnabledAttributeTargets & bit) != 0 && (disabled & bit) == 0)
            gl.glDisableVertexAttribArray(static_cast<GLuint>(location));
    }
    g_EnabledAttributeTargets = 0;
}

uint32_t GetEnabledAttributeMask()
{
    return g_EnabledAttributeTargets;
}

void BookGLVertexBuffer(uint32_t glName, int bytes)
{
    // Dropping the old entry first lets the same name be booked again when its storage is resized,
    // without being counted twice.
    UnregisterExternalAllocation(TrackedVertexBufferKey(glName));
    RegisterExternalAllocation(TrackedVertexBufferKey(glName), static_cast<size_t>(std::max(bytes, 0)), nullptr, "", 0);
}

void ForgetGLVertexBuffer(uint32_t glName)
{
    if (glName != 0)
        UnregisterExternalAllocation(TrackedVertexBufferKey(glName));
}

// ---- GLES2VBO ----------------------------------------------------------------------------------------------

GLES2VBO::~GLES2VBO()
{
    // Inside a destructor the call resolves to this class's own DeleteBuffers. The base destructor
    // could no longer reach it, so the GL names have to be released here.
    DeleteBuffers();
    if (m_IndexCopy != nullptr)
        ZORVA_FREE(kMemVertexData, m_IndexCopy);
}

void GLES2VBO::UpdateVertexData(const VertexBufferData& data)
{
    // Read before the copy replaces it. Growth, say from 800 to 1200 bytes, needs new storage,
    // while equal or smaller data is written into the existing storage.
    const int previousSize = m_VertexDataSize;
    CopyVertexData(data, CopyModes());
    m_VertexDataSize = m_CpuCopyDataSize;
    UploadVertexBuffers(m_VertexDataSize > previousSize);
}

void GLES2VBO::UploadVertexBuffers(bool newStorage)
{
    const GLDispatchTable& gl = GetGL();
    const GfxCapabilities& caps = GetGraphicsCaps();
    const bool dynamic = HasStreamWithMode(*this, kStreamModeDynamic);
    const int count = dynamic ? 3 : 1;

    // Index of the first buffer without a name. It is 0 on first use, 1 when a static mesh turns
    // dynamic and buffer 0 already exists, and count when nothing has to be generated.
    int firstToGenerate = count; // no names needed
    if (m_VertexBuffers[0] == 0)
    {
        firstToGenerate = 0;
        newStorage = true;
    }
    else if (dynamic && m_VertexBuffers[1] == 0)
    {
        firstToGenerate = 1;
        // All three buffers are reallocated, including the existing one, so that they share the
        // same size and the streaming usage.
        newStorage = true;
    }
    else if (!dynamic && m_VertexBuffers[1] != 0)
    {
        // The mesh is no longer dynamic, so buffers 1 and 2 go and only buffer 0 remains in use.
        for (int i = 1; i < 3; ++i)
        {
            ForgetGLVertexBuffer(m_VertexBuffers[i]);
            gl.glDeleteBuffers(1, &m_VertexBuffers[i]);
            m_VertexBuffers[i] = 0;
        }
    }

    m_VertexUsage = dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    const int size = m_VertexDataSize;
    // Client memory needs all three conditions; a static mesh gets a GL buffer however small it
    // is. Buffers that already have names are kept while client memory is in use.
    m_UsesVertexBuffer = !(dynamic && caps.clientMemoryForDynamicGeometry && size <= kClientMemoryLimitBytes);
    if (m_UsesVertexBuffer)
    {
        for (int i = firstToGenerate; i < count; ++i)
            gl.glGenBuffers(1, &m_VertexBuffers[i]);
        GfxDeviceStats& stats = m_Device.GetFrameStats();
        // Every buffer in the rotation gets the full data, so a draw finds valid vertices
        // whichever one is current. A dynamic mesh of 2000 bytes therefore counts as 6000 bytes
        // uploaded.
        for (int i = 0; i < count; ++i)
        {
            gl.glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[i]);
            if (newStorage)
            {
                gl.glBufferData(GL_ARRAY_BUFFER, size, m_CpuCopy, m_VertexUsage);
                BookGLVertexBuffer(m_VertexBuffers[i], size);
            }
            else
            {
                gl.glBufferSubData(GL_ARRAY_BUFFER, 0, size, m_CpuCopy);
            }
            stats.AddVertexUpload(size);
        }
        // Dynamic streams still need the CPU copy for later updates, and other streams can ask to
        // keep it. In client memory the copy is what draws read, so this is skipped.
        if (!HasStreamWithMode(*this, kStreamModeDynamic) && !HasStreamWithMode(*this, kStreamModeKeepCpuCopy))
            UnloadSourceVertices();
    }
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Back to the first buffer, which also keeps the index valid when three buffers have just
    // become one.
    m_CurrentVertexBuffer = 0;
}

void GLES2VBO::UpdateIndexData(const IndexBufferData& data)
{
    // The VBO keeps its own copy of the indices: quads are converted from it at every draw, client memory
    // draws from it and lost buffers are rebuilt from it, so nothing reads the mesh's indices after this
    // call and the mesh may free them once they are uploaded. The block is reused while it is big enough.
    const int count = data.indices != nullptr ? static_cast<int>(data.count) : 0;
    // The old contents are about to be overwritten, so the block is freed and allocated anew
    // instead of being grown. A smaller count keeps the larger block and its capacity.
    if (count > m_IndexCopyCapacity)
    {
        if (m_IndexCopy != nullptr)
            ZORVA_FREE(kMemVertexData, m_IndexCopy);
        m_IndexCopy = static_cast<uint16_t*>(ZORVA_MALLOC_ALIGNED(kMemVertexData, static_cast<size_t>(count) * 2, 16));
        m_IndexCopyCapacity = count;
    }
    if (count > 0)
        std::memcpy(m_IndexCopy, data.indices, static_cast<size_t>(count) * 2);
    m_IndexCount = count;
    UploadIndexBuffer();
}

void GLES2VBO::UploadIndexBuffer()
{
    const GLDispatchTable& gl = GetGL();
    m_IndexUsage = m_IndicesDynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    const int bytes = m_IndexCount * 2;
    // Two bytes per index, so up to 512 dynamic indices can stay in client memory.
    m_UsesIndexBuffer =
        !(m_IndicesDynamic && GetGraphicsCaps().clientMemoryForDynamicGeometry && bytes <= kClientMemoryLimitBytes);
    if (m_UsesIndexBuffer)
    {
        if (m_IndexBuffer == 0)
            gl.glGenBuffers(1, &m_IndexBuffer);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
        // With no indices the buffer is still created, at zero size. It then has a name and does
        // not count as lost.
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytes, bytes > 0 ? m_IndexCopy : nullptr, m_IndexUsage);
        BookGLVertexBuffer(m_IndexBuffer, bytes);
        m_Device.GetFrameStats().AddIndexUpload(bytes);
        m_IndexBufferBytes = bytes;
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    else if (m_IndexBuffer != 0)
    {
        // The indices now live in client memory. A zero name is what tells DrawVBO to read
        // m_IndexCopy, so the old buffer has to go.
        ForgetGLVertexBuffer(m_IndexBuffer);
        gl.glDeleteBuffers(1, &m_IndexBuffer);
        m_IndexBuffer = 0;
    }
}

void GLES2VBO::Recreate()
{
    // The old names must be cleared first: the uploads generate a buffer only where the name is 0.
    MarkBuffersLost();
    if (m_CpuCopyDataSize > 0)
        UploadVertexBuffers(true);
    if (m_IndexBufferBytes > 0)
        UploadIndexBuffer();
}

// Makes no GL call. The names belonged to a context that is gone, and in a new one the same
// numbers could denote other buffers, so they are only forgotten. DeleteBuffers is the counterpart
// for a live context.
void GLES2VBO::MarkBuffersLost()
{
    for (uint32_t& name : m_VertexBuffers)
    {
        ForgetGLVertexBuffer(name);
        name = 0;
    }
    ForgetGLVertexBuffer(m_IndexBuffer);
    m_IndexBuffer = 0;
    // Vertices that were in client memory are dropped as well. With the flag set and no buffer
    // name, IsVertexBufferLost reports true and draws are refused until vertex data is uploaded
    // again.
    if (!m_UsesVertexBuffer)
    {
        FreeCpuCopy();
        m_VertexDataSize = 0;
        m_UsesVertexBuffer = true;
    }
    m_UsesIndexBuffer = true;
    m_CurrentVertexBuffer = 0;
}

void GLES2VBO::DeleteBuffers()
{
    const GLDispatchTable& gl = GetGL();
    for (uint32_t& name : m_VertexBuffers)
    {
        if (name == 0)
            continue;
        ForgetGLVertexBuffer(name);
        gl.glDeleteBuffers(1, &name);
        name = 0;
    }
    if (m_IndexBuffer != 0)
    {
        ForgetGLVertexBuffer(m_IndexBuffer);
        gl.glDeleteBuffers(1, &m_IndexBuffer);
        m_IndexBuffer = 0;
    }
    // Without buffers this is the only GL function the method would use, so the test lets an empty
    // VBO be destroyed when the GL functions are not loaded. Binding 0 leaves no deleted name
    // bound.
    if (gl.glBindBuffer != nullptr)
    {
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

bool GLES2VBO::MapVertexStream(VertexStreamData& outData, int stream)
{
    if (stream < 0 || stream >= kMaxVertexStreams)
        return false;
    const GfxCapabilities& caps = GetGraphicsCaps();
    // Dynamic meshes move on to the next buffer (0, 1, 2, 0 and so on), so the CPU does not have
    // to wait for a draw still reading the previous one.
    m_CurrentVertexBuffer = HasStreamWithMode(*this, kStreamModeDynamic) ? (m_CurrentVertexBuffer + 1) % 3 : 0;
    const VertexStreamDesc& desc = m_CopyStreams[stream];
    const int length = static_cast<int>(desc.stride) * m_VertexCount;
    // True when the stream starts at 0 and fills the data: a stride of 32 with 100 vertices covers
    // all of 3200 bytes. glMapBufferOES maps the whole buffer, so without range mapping only such
    // a stream can be mapped.
    const bool whole = desc.offset == 0 && length == m_VertexDataSize;
    if (m_UsesVertexBuffer && (caps.hasMapBufferRange || (whole && caps.hasMapBuffer)))
    {
        const GlesExtensionFunctions& ext = GetGlesExtensionFunctions();
        GetGL().glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[m_CurrentVertexBuffer]);
        void* mapped = nullptr;
        if (caps.hasMapBufferRange && ext.glMapBufferRange != nullptr)
        {
            // Invalidation leaves the old contents undefined, so the caller has to write every
            // vertex of the stream. For a partial stream only its own range is discarded, which
            // keeps the other streams in this buffer.
            const GLbitfield access =
                GL_MAP_WRITE_BIT | (whole ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_INVALIDATE_RANGE_BIT);
            mapped = ext.glMapBufferRange(GL_ARRAY_BUFFER, desc.offset, length, access);
        }
        else if (!caps.hasMapBufferRange && ext.glMapBufferOES != nullptr)
        {
            mapped = ext.glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
        }
        if (mapped == nullptr)
            return false;
        outData.buffer = static_cast<uint8_t*>(mapped);
        outData.channelMask = desc.channelMask;
        outData.stride = desc.stride;
        outData.vertexCount = m_VertexCount;
        // What the caller writes goes straight to GL memory, so the CPU copy would no longer match
        // it.
        UnloadSourceVertices();
        m_StreamMapped[stream] = true;
        m_MappedWholeBuffer = whole && caps.hasMapBuffer;
        return true;
    }
    return BufferedVBO::MapVertexStream(outData, stream);
}

void GLES2VBO::UnmapVertexStream(int stream)
{
    if (stream < 0 || stream >= kMaxVertexStreams || !m_StreamMapped[stream])
        return; // nothing was mapped: nothing to hand back
    m_StreamMapped[stream] = false;
    // Draws read client memory directly, so there is nothing to send.
    if (!m_UsesVertexBuffer)
        return;
    const GLDispatchTable& gl = GetGL();
    const GfxCapabilities& caps = GetGraphicsCaps();
    gl.glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[m_CurrentVertexBuffer]);
    const GlesExtensionFunctions& ext = GetGlesExtensionFunctions();
    // Mirrors the choice made in MapVertexStream: GL is asked to unmap only where GL did the
    // mapping. Otherwise the writes went to the CPU copy, which is sent in full to the current
    // buffer.
    if (caps.hasMapBufferRange || (caps.hasMapBuffer && m_MappedWholeBuffer))
    {
        if (ext.glUnmapBuffer != nullptr)
            ext.glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    else if (m_CpuCopy != nullptr)
    {
        gl.glBufferSubData(GL_ARRAY_BUFFER, 0, m_VertexDataSize, m_CpuCopy);
    }
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_MappedWholeBuffer = false;
}

bool GLES2VBO::CanDraw() const
{
    // A lost index buffer also stops DrawCustomIndexed, although that method brings its own
    // indices.
    if (IsVertexBufferLost() || IsIndexBufferLost())
        return false;
    return m_UsesVertexBuffer || m_CpuCopy != nullptr;
}

void GLES2VBO::DrawVBO(const VertexChannelMap& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                       uint32_t, uint32_t vertexCount)
{
    if (!CanDraw())
        return;
    // The indices drawn must lie inside the index data the mesh gave.
    if ((firstIndexByte & 1u) != 0 ||
        firstIndexByte / 2 + static_cast<uint64_t>(indexCount) > static_cast<uint64_t>(m_IndexCount))
        return;
    // The range test above adds in 64 bits so that a huge count cannot wrap round to a small sum.
    // With 12 indices, byte offset 12 is index 6, so 6 more may be drawn but not 7.
    const uint32_t vertexBuffer = m_UsesVertexBuffer ? m_VertexBuffers[m_CurrentVertexBuffer] : 0;

    if (topology == kPrimitiveQuads)
    {
        if (m_IndexCount == 0)
            return;
        const int quads = static_cast<int>(indexCount / 4);
        // Six 16-bit indices per quad: 8 source indices make 2 quads, 24 bytes and 12 triangle
        // indices. One to three indices left over at the end are dropped.
        const int bytes = quads * 12;
        const uint16_t* source = m_IndexCopy + firstIndexByte / 2;
        const uint32_t triangleIndices = static_cast<uint32_t>(quads) * 6;
        if (!GetGraphicsCaps().clientMemoryForDynamicGeometry)
        {
            DynamicGLES2VBO& dynamic = m_Device.GetDynamicGLES2VBO();
            if (void* ring = dynamic.AcquireDynamicStorage(GL_ELEMENT_ARRAY_BUFFER, bytes, false))
            {
                ConvertQuadIndicesToTriangles(static_cast<uint16_t*>(ring), bytes, source, quads);
                // The release yields the buffer name, so it has to come before the draw. The null
                // index pointer passed on then means offset 0 in that buffer.
                const uint32_t indexBuffer = dynamic.ReleaseDynamicStorage(bytes, false);
                DrawInternal(vertexBuffer, indexBuffer, channels, nullptr, triangleIndices, topology, vertexCount);
                return;
            }
        }
        // Reached when the GPU prefers client memory or the ring gave no storage. The size is at
        // least 1, so fewer than four indices still give a valid allocation.
        uint16_t* block =
            static_cast<uint16_t*>(ZORVA_MALLOC_ALIGNED(kMemGfxDevice, static_cast<size_t>(std::max(bytes, 1)), 16));
        ConvertQuadIndicesToTriangles(block, bytes, source, quads);
        DrawInternal(vertexBuffer, 0, channels, block, triangleIndices, topology, vertexCount);
        // glDrawElements has finished with client-side indices when it returns, so the block can
        // be freed at once.
        ZORVA_FREE(kMemGfxDevice, block);
        return;
    }

    const void* indices = nullptr;
    // With a buffer bound, GL takes the pointer as a byte offset into it; without one it is a real
    // address in the VBO's own copy. CanDraw has already ruled out a buffer that should exist but
    // has no name.
    if (m_IndexBuffer != 0)
        indices = reinterpret_cast<const void*>(static_cast<uintptr_t>(firstIndexByte));
    else if (m_IndexCount > 0)
        indices = reinterpret_cast<const uint8_t*>(m_IndexCopy) + firstIndexByte;
    else
        return;
    DrawInternal(vertexBuffer, m_IndexBuffer, channels, indices, indexCount, topology, vertexCount);
}

void GLES2VBO::DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, uint32_t indexCount,
                                 int topology, uint32_t, uint32_t, uint32_t vertexCount)
{
    if (!CanDraw() || indices == nullptr)
        return;
    const uint32_t vertexBuffer = m_UsesVertexBuffer ? m_VertexBuffers[m_CurrentVertexBuffer] : 0;
    if (!GetGraphicsCaps().dynamicBuffersInClientMemoryOnly)
    {
        DynamicGLES2VBO& dynamic = m_Device.GetDynamicGLES2VBO();
        const int bytes = static_cast<int>(indexCount) * 2;
        // If the ring has no storage to give, the draw falls through to the caller's own array,
        // which must stay valid until this call returns.
        if (void* ring = dynamic.AcquireDynamicStorage(GL_ELEMENT_ARRAY_BUFFER, bytes, true))
        {
            std::memcpy(ring, indices, static_cast<size_t>(bytes));
            const uint32_t indexBuffer = dynamic.ReleaseDynamicStorage(bytes, true);
            DrawInternal(vertexBuffer, indexBuffer, channels, nullptr, indexCount, topology, vertexCount);
            return;
        }
    }
    DrawInternal(vertexBuffer, 0, channels, indices, indexCount, topology, vertexCount);
}

void GLES2VBO::DrawInternal(uint32_t vertexBuffer, uint32_t indexBuffer, const VertexChannelMap& channels,
                            const void* indices, uint32_t indexCount, int topology, uint32_t vertexCount)
{
    const GLDispatchTable& gl = GetGL();
    uint32_t present = 0;
    for (const VertexStreamDesc& stream : m_CopyStreams)
        present |= stream.channelMask;
    // Channels the shader input map reads but no stream of this mesh contains. Their arrays are
    // left disabled.
    const uint32_t missing = channels.sourceMask & ~present;
    m_Device.SetVertexColorPresent(channels.sources[kVertexInputColor] == kVertexChannelColor &&
                                   (missing & (1u << kVertexChannelColor)) == 0);

    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    // Must precede SetupVertexAttributes, which ties the arrays to the buffer bound here. Binding
    // 0 makes the pointers client addresses.
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);

    VertexChannelArrays arrays;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (vertexBuffer != 0)
        {
            // Stays -1 for a channel without data, which then gets a null pointer instead of an
            // offset.
            int offset = -1;
            GetChannelOffsetAndStride(c, offset, arrays.strides[c]);
            arrays.pointers[c] = offset >= 0 ? reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)) : nullptr;
        }
        else
        {
            const uint8_t* data = nullptr;
            GetChannelDataAndStride(c, data, arrays.strides[c]);
            arrays.pointers[c] = data;
        }
        const ChannelInfo& channel = m_Channels[c];
        // An absent channel has dimension 0 and may carry any format, so only a channel with data
        // is reported. The draw still goes on.
        if (!ChannelLayout(channel, arrays.components[c], arrays.types[c]) && channel.dimension != 0)
            ErrorString("Vertex channel has invalid type for GLES");
    }
    SetupVertexAttributes(m_Device, channels, arrays, missing);

    m_Device.SetCurrentTopology(topology);
    m_Device.PrepareDraw(0);
    // The timing covers the GL call alone, not the binding and state setup before it.
    const uint64_t start = GetGfxTicks();
    gl.glDrawElements(GLPrimitiveOfTopology(topology), static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, indices);
    const uint64_t elapsed = GetGfxTicks() - start;
    m_Device.GetFrameStats().AddDrawCall(DrawnPrimitiveCount(indexCount, topology), static_cast<int>(vertexCount),
                                         elapsed);
}
