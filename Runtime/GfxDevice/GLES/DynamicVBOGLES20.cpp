/*
 * Supplies memory for geometry that is rewritten all the time and draws it. The caller opens a
 * chunk with GetChunk, writes vertices and indices through the returned pointers, closes it with
 * ReleaseChunk, which uploads the data, and then calls DrawChunk. The memory is either a
 * client-side scratch block, which GL reads directly, or the staging block of a DynamicBufferRing,
 * which Commit copies into the next of several GL buffers. AcquireDynamicStorage and
 * ReleaseDynamicStorage offer the same memory without the drawing. The scratch blocks and rings
 * are shared by both routes, so one use has to be finished before the next begins.
 */
#include "Runtime/GfxDevice/GLES/DynamicVBOGLES20.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/VBOGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
constexpr size_t kStagingAlignment = 32;
constexpr int kChunkRounding = 1024;
constexpr int kInitialVertexScratch = 8096;
constexpr int kInitialIndexScratch = 4096;
// Two triangles of three indices per quad. The indices are 16-bit, so kMaxQuads * 4 must not
// exceed 65,536.
constexpr int kQuadIndexCount = DynamicGLES2VBO::kMaxQuads * 6;

// GL layout of the channels of a dynamic chunk.
constexpr int32_t kChunkComponents[kVertexChannelCount] = {3, 3, 4, 2, 2, 4};
// This table and kChunkComponents are indexed by vertex channel and have to agree with the channel
// sizes used for the stride and offsets. Channel 2 is four unsigned bytes; the other channels are
// floats.
constexpr uint32_t kChunkTypes[kVertexChannelCount] = {GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE,
                                                       GL_FLOAT, GL_FLOAT, GL_FLOAT};

int RoundUpTo(int value, int multiple)
{
    // For values from 0 up: 13 with a multiple of 8 gives 20 / 8 * 8 = 16, and 0 stays 0.
    return (value + multiple - 1) / multiple * multiple;
}

// bytes rounded up to 1,024; false when that does not fit the storage sizes (int32).
bool ChunkBytes(uint64_t bytes, int& outBytes)
{
    // Worked out in 64 bits so that a large vertex count times the stride cannot wrap before the
    // limit is tested. 2,400 bytes become 3,072; 1,024 stay 1,024.
    const uint64_t rounded = (bytes + kChunkRounding - 1) / kChunkRounding * kChunkRounding;
    if (rounded > static_cast<uint64_t>(std::numeric_limits<int32_t>::max() / 2))
        return false;
    outBytes = static_cast<int>(rounded);
    return true;
}

bool ModeHasIndices(int mode)
{
    // A plain strip is drawn from consecutive vertices and quads use the shared quad index buffer,
    // so neither takes indices from the caller.
    return mode != kDrawTriangleStrip && mode != kDrawQuads;
}

// A scratch block smaller than the request is replaced by one of exactly that size (contents discarded).
uint8_t* GrowScratch(uint8_t*& block, int32_t& capacity, int bytes)
{
    // A sufficient block is handed out again as it is, so a pointer from an earlier call then
    // refers to the same memory. Once the block is replaced, earlier pointers are invalid.
    if (block != nullptr && capacity >= bytes)
        return block;
    if (block != nullptr)
        ZORVA_FREE(kMemGfxDevice, block);
    block = static_cast<uint8_t*>(
        ZORVA_MALLOC_ALIGNED(kMemGfxDevice, static_cast<size_t>(std::max(bytes, 1)), kStagingAlignment));
    // A failed allocation leaves capacity 0 and a null block, so the next request tries again.
    capacity = block != nullptr ? bytes : 0;
    return block;
}
} // namespace

// Writes six indices for each quad, forming the triangles (1, 2, 0) and (2, 3, 0) relative to its
// first vertex. Quad 1 starts at vertex 4 and gets 5, 6, 4, 6, 7, 4. The out array needs room for
// quadCount * 6 entries.
void FillQuadIndexTable(uint16_t* out, int quadCount)
{
    for (int q = 0; q < quadCount; ++q)
    {
        const uint16_t v = static_cast<uint16_t>(q * 4);
        uint16_t* quad = out + q * 6;
        quad[0] = static_cast<uint16_t>(v + 1);
        quad[1] = static_cast<uint16_t>(v + 2);
        quad[2] = v;
        quad[3] = static_cast<uint16_t>(v + 2);
        quad[4] = static_cast<uint16_t>(v + 3);
        quad[5] = v;
    }
}

// ---- DynamicBufferRing -------------------------------------------------------------------------------------

DynamicBufferRing::DynamicBufferRing(uint32_t target, int size, int count) : m_Target(target)
{
    const int rounded = RoundUpTo(std::max(size, 0), 8);
    m_Staging = static_cast<uint8_t*>(
        ZORVA_MALLOC_ALIGNED(kMemGfxDevice, static_cast<size_t>(std::max(rounded, 8)), kStagingAlignment));
    // CreateBuffers uploads this block as the first contents of the buffers, so it must not be
    // left uninitialised.
    std::memset(m_Staging, 0, static_cast<size_t>(std::max(rounded, 8)));
    m_StagingCapacity = rounded;
    // At least one buffer is made even for a count of 0, because Commit takes the remainder by the
    // number of names.
    m_Names.assign(static_cast<size_t>(std::max(count, 1)), 0u);
    m_Sizes.assign(static_cast<size_t>(std::max(count, 1)), rounded);
    CreateBuffers();
}

DynamicBufferRing::~DynamicBufferRing()
{
    const GLDispatchTable& gl = GetGL();
    for (uint32_t& name : m_Names)
    {
        if (name == 0)
            continue;
        ForgetGLVertexBuffer(name);
        // The entry point is tested so that a ring can still be destroyed, and its staging memory
        // freed, when the dispatch table holds no delete function.
        if (gl.glDeleteBuffers != nullptr)
            gl.glDeleteBuffers(1, &name);
    }
    ZORVA_FREE(kMemGfxDevice, m_Staging);
}

void DynamicBufferRing::CreateBuffers()
{
    const GLDispatchTable& gl = GetGL();
    gl.glGenBuffers(static_cast<GLsizei>(m_Names.size()), m_Names.data());
    for (size_t i = 0; i < m_Names.size(); ++i)
    {
        gl.glBindBuffer(m_Target, m_Names[i]);
        // A buffer that grew is given its grown size again: the staging block is at least that large.
        const int size = std::min(m_Sizes[i], m_StagingCapacity);
        m_Sizes[i] = size;
        gl.glBufferData(m_Target, size, m_Staging, GL_STREAM_DRAW);
        BookGLVertexBuffer(m_Names[i], size);
    }
    gl.glBindBuffer(m_Target, 0);
}

// Forgets the names without deleting them in GL, as fits buffers that went away with their
// context, and then generates new ones. The sizes and the staging block carry over.
void DynamicBufferRing::RecreateBuffers()
{
    for (uint32_t& name : m_Names)
    {
        ForgetGLVertexBuffer(name);
        name = 0;
    }
    CreateBuffers();
}

// Returns the staging block for the caller to fill; GL sees nothing until Commit. Growing may move
// the block, so pointers from an earlier Reserve must not be used afterwards. On failure the old
// block and capacity stay in place and null is returned.
void* DynamicBufferRing::Reserve(int length)
{
    m_Reserved = std::max(length, 0);
    if (m_StagingCapacity < m_Reserved)
    {
        const int grown = RoundUpTo(m_Reserved, 8);
        void* block = ReallocateWithLabel(m_Staging, static_cast<size_t>(grown), kStagingAlignment, kMemGfxDevice, 0,
                                          __FILE__, __LINE__);
        if (block == nullptr)
        {
            m_Reserved = 0;
            return nullptr;
        }
        m_Staging = static_cast<uint8_t*>(block);
        m_StagingCapacity = grown;
    }
    return m_Staging;
}

void DynamicBufferRing::Commit(int length)
{
    // Zero or less stands for the whole reserved length, not for an empty upload.
    if (length <= 0)
        length = m_Reserved;
    // Never upload more than the staging block holds.
    length = std::min(length, m_StagingCapacity);
    const GLDispatchTable& gl = GetGL();
    m_Current = m_Next;
    // Moving on at each commit spreads the uploads over the ring, so a buffer is not rewritten
    // until the others have had their turn. With 32 buffers, 31 other commits lie between two
    // writes to the same one, which gives the GPU time to finish reading it.
    m_Next = (m_Next + 1) % static_cast<int32_t>(m_Names.size());
    gl.glBindBuffer(m_Target, m_Names[m_Current]);
    // A buffer that is too small is specified anew at exactly this length; otherwise just its
    // front part is overwritten and its size stays.
    if (m_Sizes[m_Current] < length)
    {
        gl.glBufferData(m_Target, length, m_Staging, GL_STREAM_DRAW);
        m_Sizes[m_Current] = length;
    }
    else
    {
        gl.glBufferSubData(m_Target, 0, length, m_Staging);
    }
    gl.glBindBuffer(m_Target, 0);
    m_Reserved = 0;
}

// ---- DynamicGLES2VBO ---------------------------------------------------------------------------------------

DynamicGLES2VBO::DynamicGLES2VBO(GfxDeviceGLES20& device) : m_Device(device)
{
    const GfxCapabilities& caps = GetGraphicsCaps();
    // The capabilities give three set-ups: scratch blocks without rings, scratch blocks with rings
    // for callers that force GL buffers, or rings alone. Later code tells them apart by testing
    // the scratch and ring pointers for null.
    if (caps.clientMemoryForDynamicGeometry)
    {
        GrowScratch(m_VertexScratch, m_VertexScratchCapacity, kInitialVertexScratch);
        GrowScratch(m_IndexScratch, m_IndexScratchCapacity, kInitialIndexScratch);
        if (caps.dynamicBuffersInClientMemoryOnly)
            return;
    }
    m_SmallVertexRing = new DynamicBufferRing(GL_ARRAY_BUFFER, 8096, 32);
    m_SmallIndexRing = new DynamicBufferRing(GL_ELEMENT_ARRAY_BUFFER, 4096, 16);
    m_LargeVertexRing = new DynamicBufferRing(GL_ARRAY_BUFFER, 32768, 32);
    m_LargeIndexRing = new DynamicBufferRing(GL_ELEMENT_ARRAY_BUFFER, 16384, 32);
}

DynamicGLES2VBO::~DynamicGLES2VBO()
{
    if (m_VertexScratch != nullptr)
        ZORVA_FREE(kMemGfxDevice, m_VertexScratch);
    if (m_IndexScratch != nullptr)
        ZORVA_FREE(kMemGfxDevice, m_IndexScratch);
    if (m_QuadIndices != nullptr)
        ZORVA_FREE(kMemGfxDevice, m_QuadIndices);
    delete m_SmallVertexRing;
    delete m_LargeVertexRing;
    delete m_SmallIndexRing;
    delete m_LargeIndexRing;
    if (m_QuadIndexBuffer != 0)
    {
        ForgetGLVertexBuffer(m_QuadIndexBuffer);
        if (GetGL().glDeleteBuffers != nullptr)
            GetGL().glDeleteBuffers(1, &m_QuadIndexBuffer);
    }
}

DynamicBufferRing* DynamicGLES2VBO::ChooseRing(DynamicBufferRing* small, DynamicBufferRing* large, int length) const
{
    if (large == nullptr)
        return small;
    // Picks the large ring when the request is more than twice the small size, or when the small
    // size has come to a quarter of the large one. With sizes of 8,096 and 32,768, a request of
    // 10,000 bytes stays on the small ring (16,192 is neither below 10,000 nor at least 16,384),
    // while 20,000 goes to the large one.
    const int twiceSmall = 2 * small->GetNextBufferSize();
    if (twiceSmall < length || twiceSmall >= large->GetNextBufferSize() / 2)
        return large;
    return small;
}

// Returns memory for bytes of vertex or index data, from a scratch block unless there is none or
// forceGL is set. The chosen ring is remembered in m_PendingRing for ReleaseDynamicStorage; there
// is one such slot, so a second ring request before the release replaces the first.
void* DynamicGLES2VBO::AcquireDynamicStorage(uint32_t target, int bytes, bool forceGL)
{
    bytes = std::max(bytes, 0);
    if (m_VertexScratch == nullptr || forceGL)
    {
        m_PendingRing = nullptr;
        if (m_SmallVertexRing == nullptr)
            return nullptr; // client memory only: there are no rings
        m_PendingRing = target == GL_ELEMENT_ARRAY_BUFFER ? ChooseRing(m_SmallIndexRing, m_LargeIndexRing, bytes)
                                                          : ChooseRing(m_SmallVertexRing, m_LargeVertexRing, bytes);
        void* storage = m_PendingRing->Reserve(bytes);
        if (storage == nullptr)
            m_PendingRing = nullptr;
        return storage;
    }
    if (target == GL_ELEMENT_ARRAY_BUFFER)
        return GrowScratch(m_IndexScratch, m_IndexScratchCapacity, bytes);
    return GrowScratch(m_VertexScratch, m_VertexScratchCapacity, bytes);
}

// Uploads what was written and returns the GL buffer that holds it. 0 means that nothing was
// uploaded, as with scratch memory, where the caller's pointer itself is the data. forceGL must
// have the value given to AcquireDynamicStorage, or the pending ring is not committed.
uint32_t DynamicGLES2VBO::ReleaseDynamicStorage(int bytes, bool forceGL)
{
    if (m_VertexScratch != nullptr && !forceGL)
        return 0;
    DynamicBufferRing* ring = m_PendingRing;
    m_PendingRing = nullptr;
    if (ring == nullptr)
        return 0;
    ring->Commit(bytes);
    return ring->GetCurrentBuffer();
}

bool DynamicGLES2VBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                               void** outVertices, void** outIndices)
{
    *outVertices = nullptr;
    if (outIndices != nullptr)
        *outIndices = nullptr;
    // A request for 0 vertices still reserves 8, so the chunk has real memory behind it.
    const uint32_t vertexCapacity = maxVertices == 0 ? 8 : maxVertices;
    // The quad index buffer holds kMaxQuads quads: a larger quad chunk could not be drawn.
    if (renderMode == kDrawQuads && vertexCapacity > static_cast<uint32_t>(kMaxQuads) * 4)
        return false;
    const int stride = GetVertexStrideForChannels(channelMask);
    int vertexBytes = 0;
    if (!ChunkBytes(static_cast<uint64_t>(stride) * vertexCapacity, vertexBytes))
        return false;

    // Set once the size checks have passed. After a failed GetChunk the lock is off, so a
    // ReleaseChunk that follows clears the channel mask and DrawChunk draws nothing.
    m_Locked = true;
    m_LastRenderMode = renderMode;
    m_LastChunkChannelMask = channelMask;
    m_LastChunkStride = stride;

    if (m_VertexScratch != nullptr)
    {
        *outVertices = GrowScratch(m_VertexScratch, m_VertexScratchCapacity, vertexBytes);
        m_ChosenVertexRing = nullptr;
    }
    else
    {
        m_ChosenVertexRing = ChooseRing(m_SmallVertexRing, m_LargeVertexRing, vertexBytes);
        *outVertices = m_ChosenVertexRing != nullptr ? m_ChosenVertexRing->Reserve(vertexBytes) : nullptr;
    }
    if (*outVertices == nullptr)
    {
        m_Locked = false;
        return false;
    }

    m_ChosenIndexRing = nullptr;
    m_ReservedIndices = 0;
    if (maxIndices != 0 && ModeHasIndices(renderMode))
    {
        int indexBytes = 0;
        void* indices = nullptr;
        // Indices take two bytes each: 300 of them need 600 bytes, rounded up to 1,024.
        if (ChunkBytes(static_cast<uint64_t>(maxIndices) * 2, indexBytes))
        {
            if (m_IndexScratch != nullptr)
            {
                indices = GrowScratch(m_IndexScratch, m_IndexScratchCapacity, indexBytes);
            }
            else if (m_SmallIndexRing != nullptr)
            {
                m_ChosenIndexRing = ChooseRing(m_SmallIndexRing, m_LargeIndexRing, indexBytes);
                indices = m_ChosenIndexRing->Reserve(indexBytes);
            }
        }
        // Without index memory the chunk as a whole fails, so the caller does not keep a vertex
        // pointer for a chunk that is not open.
        if (indices == nullptr)
        {
            m_ChosenIndexRing = nullptr;
            *outVertices = nullptr;
            m_Locked = false;
            return false;
        }
        if (outIndices != nullptr)
            *outIndices = indices;
        m_ReservedIndices = maxIndices;
    }
    // ReleaseChunk limits the caller's final counts to these reservations. For modes without
    // indices the index reservation stays 0.
    m_ReservedVertices = vertexCapacity;
    return true;
}

void DynamicGLES2VBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    if (!m_Locked)
    {
        // No chunk is open: there is nothing to upload or draw.
        m_LastChunkChannelMask = 0;
        return;
    }
    m_Locked = false;
    const uint32_t vertices = std::min(actualVertices, m_ReservedVertices);
    const uint32_t indices = std::min(actualIndices, m_ReservedIndices);
    m_LastChunkVertices = static_cast<int32_t>(vertices);
    m_LastChunkIndices = static_cast<int32_t>(indices);

    // The upload has to happen before DrawChunk, which takes the ring's current buffer, and that
    // is chosen in Commit. Scratch memory needs no upload because GL reads it during the draw
    // call.
    if (m_VertexScratch == nullptr && m_ChosenVertexRing != nullptr)
        m_ChosenVertexRing->Commit(static_cast<int>(vertices) * m_LastChunkStride);
    if (m_IndexScratch == nullptr && m_ChosenIndexRing != nullptr)
        m_ChosenIndexRing->Commit(static_cast<int>(indices) * 2);

    if (vertices == 0 || (ModeHasIndices(m_LastRenderMode) && indices == 0))
    {
        m_LastChunkChannelMask = 0; // the chunk will not draw
        return;
    }
    // The vertices are interleaved, with the present channels packed in channel order. Present
    // channels of 12, 4 and 8 bytes get the offsets 0, 12 and 16; the caller must have written
    // them in that same layout.
    int32_t offset = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if ((m_LastChunkChannelMask & (1u << c)) != 0)
        {
            m_ChannelOffsets[c] = offset;
            offset += GetVertexChannelSize(c);
        }
        else
        {
            m_ChannelOffsets[c] = 0;
        }
    }
}

void DynamicGLES2VBO::EnsureQuadIndexBuffer()
{
    // Made on the first quad draw and then reused. The client-side table is kept, so after
    // Recreate the buffer can be filled again without computing the indices anew.
    if (m_QuadIndexBuffer != 0)
        return;
    if (m_QuadIndices == nullptr)
    {
        m_QuadIndices = static_cast<uint16_t*>(
            ZORVA_MALLOC_ALIGNED(kMemGfxDevice, sizeof(uint16_t) * kQuadIndexCount, kStagingAlignment));
        FillQuadIndexTable(m_QuadIndices, kMaxQuads);
    }
    const GLDispatchTable& gl = GetGL();
    gl.glGenBuffers(1, &m_QuadIndexBuffer);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer);
    const int bytes = static_cast<int>(sizeof(uint16_t)) * kQuadIndexCount;
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytes, m_QuadIndices, GL_STATIC_DRAW);
    BookGLVertexBuffer(m_QuadIndexBuffer, bytes);
}

// Draws the chunk that was released last. It leaves the chunk's state as it is, so the same chunk
// can be drawn more than once until the next GetChunk. A mask of 0 marks a chunk with nothing to
// draw.
void DynamicGLES2VBO::DrawChunk(const VertexChannelMap& channels)
{
    const uint32_t mask = m_LastChunkChannelMask;
    if (mask == 0)
        return;
    const GLDispatchTable& gl = GetGL();
    const int mode = m_LastRenderMode;
    const uint32_t vertexBuffer = m_ChosenVertexRing != nullptr ? m_ChosenVertexRing->GetCurrentBuffer() : 0;
    // With a GL buffer bound, the base is null and the attribute pointers become byte offsets into
    // that buffer; with scratch memory they are real addresses. The index pointer below works the
    // same way.
    const uint8_t* vertexBase = m_ChosenVertexRing != nullptr ? nullptr : m_VertexScratch;
    const void* indices = m_ChosenIndexRing == nullptr ? m_IndexScratch : nullptr;
    uint32_t indexBuffer = 0;
    if (mode == kDrawQuads)
    {
        EnsureQuadIndexBuffer();
        indexBuffer = m_QuadIndexBuffer;
        indices = nullptr;
    }
    else if (m_ChosenIndexRing != nullptr)
    {
        indexBuffer = m_ChosenIndexRing->GetCurrentBuffer();
    }
    // Binding 0 matters as much as binding a buffer: GL treats a pointer as a client address only
    // while no buffer is bound to the target.
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);

    int topology = kPrimitiveTriangles;
    if (mode == kDrawTriangleStrip || mode == kDrawIndexedTriangleStrip)
        topology = kPrimitiveTriangleStrip;
    else if (mode == kDrawIndexedLines)
        topology = kPrimitiveLines;
    else if (mode == kDrawIndexedPoints)
        topology = kPrimitivePoints;
    // Topology and vertex-colour presence are handed over before PrepareDraw so that the device
    // knows them when it prepares the draw.
    m_Device.SetCurrentTopology(topology);
    m_Device.SetVertexColorPresent((mask & (1u << kVertexChannelColor)) != 0);
    m_Device.PrepareDraw(0);

    VertexChannelArrays arrays;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if ((mask & (1u << c)) == 0)
            continue;
        arrays.pointers[c] = vertexBase + m_ChannelOffsets[c];
        arrays.strides[c] = m_LastChunkStride;
        arrays.components[c] = kChunkComponents[c];
        arrays.types[c] = kChunkTypes[c];
    }
    // The last argument names the channels that the map asks for but the chunk lacks: a source
    // mask of binary 1011 with a chunk mask of 0011 leaves 1000.
    SetupVertexAttributes(m_Device, channels, arrays, channels.sourceMask & ~mask);

    const int vertices = m_LastChunkVertices;
    const int indexCount = m_LastChunkIndices;
    int primitives = 0;
    const uint64_t start = GetGfxTicks();
    switch (mode)
    {
    case kDrawTriangleStrip:
        gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, vertices);
        // The first triangle needs three vertices and each further vertex adds one. Fewer than two
        // vertices give a negative count, which AddDrawCall is spared by the max below.
        primitives = vertices - 2;
        break;
    case kDrawQuads:
        // Whole quads only: a trailing partial quad would index vertices that were never written.
        gl.glDrawElements(GL_TRIANGLES, vertices / 4 * 6, GL_UNSIGNED_SHORT, indices);
        // Ten vertices make two whole quads: 12 indices and 4 triangles, with the last two
        // vertices left out.
        primitives = vertices / 4 * 2;
        break;
    case kDrawIndexedTriangleStrip:
        gl.glDrawElements(GL_TRIANGLE_STRIP, indexCount, GL_UNSIGNED_SHORT, indices);
        primitives = indexCount - 2;
        break;
    case kDrawIndexedLines:
        gl.glDrawElements(GL_LINES, indexCount, GL_UNSIGNED_SHORT, indices);
        primitives = indexCount / 2;
        break;
    case kDrawIndexedPoints:
        gl.glDrawElements(GL_POINTS, indexCount, GL_UNSIGNED_SHORT, indices);
        primitives = indexCount;
        break;
    default: // indexed triangles (modes 0 and 6)
        gl.glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, indices);
        primitives = indexCount / 3;
        break;
    }
    // Measures the CPU time spent in the draw call itself; binding and attribute set-up lie
    // outside it.
    const uint64_t elapsed = GetGfxTicks() - start;
    m_Device.GetFrameStats().AddDrawCall(std::max(primitives, 0), vertices, elapsed);
}

// Replaces the GL buffers after their names have become invalid. The rings get new buffers at
// once, while the quad index buffer is reset to 0 and comes back with the next quad draw. Scratch
// blocks are not GL objects and stay as they are.
void DynamicGLES2VBO::Recreate()
{
    ForgetGLVertexBuffer(m_QuadIndexBuffer);
    m_QuadIndexBuffer = 0;
    for (DynamicBufferRing* ring : {m_SmallVertexRing, m_LargeVertexRing, m_SmallIndexRing, m_LargeIndexRing})
        if (ring != nullptr)
            ring->RecreateBuffers();
}
