// The device base's batching and CPU skinning: static batching collects the indices of many submeshes that
// share one VBO into one index buffer; dynamic batching transforms geometry on the CPU straight into a chunk
// of the device's dynamic VBO; skinning jobs deform meshes on the job scheduler into mapped vertex memory.

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TransformVertex.h"
#include "Runtime/GfxDevice/VertexBufferData.h"

#include <algorithm>
#include <cstring>

namespace
{
// Dynamic VBO render mode per topology (triangles, strip, quads, lines, line strip, points).
int DynamicRenderModeForTopology(int topology)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
        return kDrawIndexedTriangles;
    case kPrimitiveTriangleStrip:
        return kDrawIndexedTriangleStrip;
    case kPrimitiveQuads:
        return kDrawIndexedQuads;
    case kPrimitiveLines:
        return kDrawIndexedLines;
    case kPrimitivePoints:
        return kDrawIndexedPoints;
    case kPrimitiveLineStrip:
    default:
        return kDrawIndexedTriangles;
    }
}

// Zeros read with stride 0 for a batch channel the mesh lacks.
constexpr uint8_t kMissingChannelZeros[16] = {};

// The source of every channel of the batch's mask, starting at firstVertex. A channel the mesh lacks, or
// holds in another format than the packed layout's, reads zeros (which needs the generic path). False when
// the block does not hold the vertices the records describe.
bool DynamicBatchSources(const VertexBufferData& vertices, uint32_t firstVertex, uint32_t vertexCount,
                         uint32_t channelMask, VertexStreamSource* sources, bool& forceGeneric)
{
    // The checks here only refuse a block; nothing has been written to the chunk yet, so the
    // caller can drop the mesh and keep the batch as it was.
    if (vertices.buffer == nullptr)
        return false;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        sources[c] = VertexStreamSource();
        if ((channelMask & (1u << c)) == 0)
            continue;
        const ChannelInfo& channel = vertices.channels[c];
        const int size = GetVertexChannelSize(c);
        // Extra components are accepted because the reader steps by the stream's stride: a channel
        // qualifies when it has the packed layout's format and holds at least as many bytes as
        // that layout takes from it.
        const bool usable = channel.IsValid() && channel.stream < kMaxVertexStreams &&
                            channel.format == GetDefaultChannelFormat(c) &&
                            GetChannelFormatSize(channel.format) * channel.dimension >= size;
        if (usable)
        {
            const StreamInfo& stream = vertices.streams[channel.stream];
            // End of the last vertex, counted with its full stride: offset 64, stride 32,
            // firstVertex 10 and vertexCount 4 give 64 + 14 * 32 = 512, so bufferSize must be at
            // least 512. DynamicBatchMesh has already checked firstVertex + vertexCount against
            // the vertex count.
            const uint64_t end =
                static_cast<uint64_t>(stream.offset) + static_cast<uint64_t>(firstVertex + vertexCount) * stream.stride;
            if (channel.offset + size > stream.stride || end > vertices.bufferSize)
                return false;
            sources[c].data =
                vertices.buffer + stream.offset + static_cast<size_t>(firstVertex) * stream.stride + channel.offset;
            sources[c].stride = stream.stride;
            continue;
        }
        sources[c].data = kMissingChannelZeros;
        sources[c].stride = 0;
        // The flag is only ever raised here, so one substituted channel sends the whole mesh down
        // the generic path; the caller has to start it at false.
        forceGeneric = true;
    }
    return sources[kVertexChannelVertex].data != nullptr || (channelMask & 1u) == 0;
}

// The offset is in bytes, not indices, hence the detour through uint8_t: firstIndexByte 12 skips
// six 16-bit indices.
const uint16_t* IndicesAt(const uint16_t* indexData, uint32_t firstIndexByte)
{
    return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(indexData) + firstIndexByte);
}

// Job entry point, also called directly by SkinMesh when no job is submitted. With no skinning
// function available the destination vertices are left unwritten, and the result is still 0.
int RunSkinJob(void* record)
{
    if (CpuSkinningFunction skin = GetCpuSkinningFunction())
        skin(record);
    return 0;
}
} // namespace

// Copies count indices behind the written ones, adding rebase to each, and returns how many
// entries were used, or -1 if they do not fit. The capacity test precedes the first write, so a
// refusal leaves dest untouched. Callers must advance by the returned number, not by count,
// because strips may gain up to three entries.
int GfxDevice::AppendBatchIndices(uint16_t* dest, uint32_t written, uint32_t capacity, const uint16_t* source,
                                  uint32_t count, int topology, int rebase)
{
    if (count == 0)
        return 0;
    const bool strip = topology == kPrimitiveTriangleStrip;
    const uint32_t stitch = (strip && written > 0) ? 2 : 0;
    // Padding an odd strip to an even length keeps the next strip's winding. Strip 0 1 2 is stored
    // as 0 1 2 2; a following strip of four then takes 2 + 4 = 6 entries, and its own first index
    // lands at position 6, an even one, so its triangles face as they did alone.
    const uint32_t repeat = (strip && (count & 1) != 0) ? 1 : 0;
    const uint32_t needed = stitch + count + repeat;
    if (written + needed > capacity)
        return -1;

    uint16_t* out = dest + written;
    if (stitch != 0)
    {
        // Two degenerate triangles join this strip to the previous one.
        out[0] = dest[written - 1];
        out[1] = static_cast<uint16_t>(source[0] + rebase);
        out += 2;
    }
    for (uint32_t i = 0; i < count; ++i)
        out[i] = static_cast<uint16_t>(source[i] + rebase);
    if (repeat != 0)
        out[count] = out[count - 1];
    return static_cast<int>(needed);
}

// ---- Static batching ---------------------------------------------------------------------------------------

void GfxDevice::BeginStaticBatching(const VertexChannelMap& channels, int topology)
{
    m_StaticBatch.startTicks = GetGfxTicks();
    // Allocated by the first static batch and kept for later ones, so a new batch overwrites the
    // previous indices from the start.
    if (m_StaticBatchIndices == nullptr)
        m_StaticBatchIndices = static_cast<uint16_t*>(
            AllocateWithLabel(kMaxStaticBatchIndices * sizeof(uint16_t), kMemGfxDevice, 32, __FILE__, __LINE__));
    m_StaticBatch.channels = channels;
    m_StaticBatch.indexCount = 0;
    m_StaticBatch.vertexCount = 0;
    m_StaticBatch.meshCount = 0;
    // Starting values for the min and max in StaticBatchMesh: the first mesh replaces both,
    // whatever its range.
    m_StaticBatch.lowestVertex = 0xFFFFFFFFu;
    m_StaticBatch.highestVertexEnd = 0;
    m_StaticBatch.topology = topology;
    m_StaticBatch.active = true;
}

// Adds one submesh and returns the number of meshes in the batch; an unchanged number tells the
// caller that the submesh was refused. Indices are copied with rebase 0 because all submeshes
// address the same VBO.
int GfxDevice::StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, uint32_t firstIndexByte,
                               const uint16_t* indexData, uint32_t indexCount)
{
    StaticBatchState& batch = m_StaticBatch;
    if (!batch.active || (indexData == nullptr && indexCount != 0))
        return batch.meshCount;
    // A submesh whose indices no longer fit is left out of the batch instead of overrunning the buffer.
    const int appended = AppendBatchIndices(m_StaticBatchIndices, batch.indexCount, kMaxStaticBatchIndices,
                                            IndicesAt(indexData, firstIndexByte), indexCount, batch.topology, 0);
    if (appended < 0)
        return batch.meshCount;
    // vertexCount sums the meshes while the other two span them. Ranges 100 to 150 and 20 to 30
    // give vertexCount 60, lowestVertex 20 and highestVertexEnd 150, the end being exclusive.
    batch.vertexCount += vertexCount;
    batch.lowestVertex = std::min(batch.lowestVertex, firstVertex);
    batch.highestVertexEnd = std::max(batch.highestVertexEnd, firstVertex + vertexCount);
    batch.indexCount += static_cast<uint32_t>(appended);
    return ++batch.meshCount;
}

// Draws everything collected since BeginStaticBatching in one call under a single world matrix, so
// the submeshes of a batch must share that transform. Without an active batch it does nothing.
void GfxDevice::EndStaticBatching(VBO& vbo, const Matrix4x4f& worldMatrix, int transformFlags)
{
    StaticBatchState& batch = m_StaticBatch;
    if (!batch.active)
        return;
    SetWorldMatrixWithFlags(worldMatrix, transformFlags);
    vbo.DrawCustomIndexed(batch.channels, m_StaticBatchIndices, batch.indexCount, batch.topology, batch.lowestVertex,
                          batch.highestVertexEnd, batch.vertexCount);
    // The time runs from BeginStaticBatching, so it includes whatever the caller did between the
    // mesh calls.
    const uint64_t elapsed = GetGfxTicks() - batch.startTicks;
    const int primitives = GetPrimitiveCount(static_cast<int>(batch.indexCount), batch.topology);
    stats.AddBatch(primitives, static_cast<int>(batch.vertexCount), batch.meshCount);
    stats.AddBatchTime(elapsed);
    batch.active = false;
}

// ---- Dynamic batching --------------------------------------------------------------------------------------

void GfxDevice::BeginDynamicBatching(const VertexChannelMap& channels, uint32_t channelMask, uint32_t maxVertices,
                                     uint32_t maxIndices, int topology)
{
    DynamicBatchState& batch = m_DynamicBatch;
    batch.startTicks = GetGfxTicks();
    batch.channels = channels;
    batch.channelMask = channelMask;
    batch.topology = topology;
    // Quads are written as two triangles each.
    batch.indexCapacity = topology == kPrimitiveQuads ? maxIndices / 4 * 6 : maxIndices;
    batch.vertexCapacity = maxVertices == 0 ? 8 : maxVertices;
    // Bytes per vertex in the chunk, which holds just the channels in the mask; DynamicBatchMesh
    // advances its write pointer by this amount per vertex.
    batch.vertexStride = GetVertexStrideForChannels(channelMask);
    batch.vertexCount = 0;
    batch.indexCount = 0;
    batch.meshCount = 0;

    void* vertices = nullptr;
    void* indices = nullptr;
    // The chunk request decides whether the batch exists. If it is refused, the counts are already
    // zero, the mesh and sprite calls return 0, and EndDynamicBatching returns without releasing
    // or drawing.
    batch.active = GetDynamicVBO().GetChunk(channelMask, maxVertices, batch.indexCapacity,
                                            DynamicRenderModeForTopology(topology), &vertices, &indices);
    batch.vertexWrite = static_cast<uint8_t*>(vertices);
    batch.indexBase = static_cast<uint16_t*>(indices);
    batch.indexWrite = batch.indexBase;
    if (batch.active && (vertices == nullptr || (indices == nullptr && batch.indexCapacity != 0)))
    {
        // A chunk without memory cannot be written; hand it back empty.
        GetDynamicVBO().ReleaseChunk(0, 0);
        batch.active = false;
    }
}

// Appends one mesh, transformed by its own matrix, and returns the mesh count, unchanged if the
// mesh was refused. All checks and the index append come before the vertices are written and the
// counters move, so a refused mesh leaves no trace in the batch. With indexCount 0 the vertices
// are still added.
int GfxDevice::DynamicBatchMesh(const Matrix4x4f& worldMatrix, const VertexBufferData& vertices, uint32_t firstVertex,
                                uint32_t vertexCount, const uint16_t* indexData, uint32_t firstIndexByte,
                                uint32_t indexCount)
{
    DynamicBatchState& batch = m_DynamicBatch;
    if (!batch.active || (indexData == nullptr && indexCount != 0))
        return batch.meshCount;
    // Geometry that does not fit into the chunk is left out rather than written past it.
    if (batch.vertexCount + vertexCount > batch.vertexCapacity ||
        static_cast<uint64_t>(firstVertex) + vertexCount > vertices.vertexCount)
        return batch.meshCount;
    VertexStreamSource sources[kVertexChannelCount];
    bool forceGeneric = false;
    if (!DynamicBatchSources(vertices, firstVertex, vertexCount, batch.channelMask, sources, forceGeneric))
        return batch.meshCount;

    // Moves indices from the mesh's numbering to the chunk's. With 100 vertices in the batch and
    // firstVertex 40, rebase is 60 and index 45 becomes 105; in an empty batch it is -40 and 45
    // becomes 5.
    const int rebase = static_cast<int>(batch.vertexCount) - static_cast<int>(firstVertex);
    const uint16_t* source = IndicesAt(indexData, firstIndexByte);
    int appended;
    if (batch.topology == kPrimitiveQuads)
    {
        // Each quad is split along its 0-2 diagonal, keeping its winding: 4 5 6 7 becomes 4 5 6
        // and 4 6 7. Indices beyond the last full quad are dropped. The result is appended as
        // plain triangles, matching the capacity reserved in BeginDynamicBatching.
        const uint32_t quadCount = indexCount / 4;
        core::vector<uint16_t, kMemGfxDevice> triangles(quadCount * 6);
        for (uint32_t q = 0; q < quadCount; ++q)
        {
            const uint16_t* quad = source + q * 4;
            uint16_t* tri = triangles.data() + q * 6;
            tri[0] = quad[0];
            tri[1] = quad[1];
            tri[2] = quad[2];
            tri[3] = quad[0];
            tri[4] = quad[2];
            tri[5] = quad[3];
        }
        appended = AppendBatchIndices(batch.indexBase, batch.indexCount, batch.indexCapacity, triangles.data(),
                                      quadCount * 6, kPrimitiveTriangles, rebase);
    }
    else
    {
        appended = AppendBatchIndices(batch.indexBase, batch.indexCount, batch.indexCapacity, source, indexCount,
                                      batch.topology, rebase);
    }
    if (appended < 0)
        return batch.meshCount;

    TransformVertexStreams(sources[kVertexChannelVertex], sources[kVertexChannelNormal], sources[kVertexChannelColor],
                           sources[kVertexChannelTexCoord0], sources[kVertexChannelTexCoord1],
                           sources[kVertexChannelTangent], batch.vertexWrite, worldMatrix, vertexCount, forceGeneric);
    // The next mesh or sprite starts right behind this one: 10 vertices of 24 bytes move the
    // pointer by 240.
    batch.vertexWrite += static_cast<size_t>(vertexCount) * batch.vertexStride;
    batch.indexCount += static_cast<uint32_t>(appended);
    batch.indexWrite = batch.indexBase + batch.indexCount;
    batch.vertexCount += vertexCount;
    return ++batch.meshCount;
}

// Counterpart of DynamicBatchMesh for small position-and-UV vertices. It writes the packed layout
// itself, filling channels the sprite data lacks with constants, and may share a batch with meshes
// since both advance the same counters. Like there, an unchanged return value means refusal.
int GfxDevice::DynamicBatchSprite(const Matrix4x4f& worldMatrix, const uint8_t* spriteVertices, uint32_t vertexCount,
                                  const uint16_t* indices, uint32_t indexCount, uint32_t stride, uint32_t color)
{
    DynamicBatchState& batch = m_DynamicBatch;
    constexpr uint32_t kSpriteVertexSize = 20; // position (3 floats), then u, v
    if (!batch.active || spriteVertices == nullptr || (indices == nullptr && indexCount != 0))
        return batch.meshCount;
    if (batch.vertexCount + vertexCount > batch.vertexCapacity || batch.indexCount + indexCount > batch.indexCapacity)
        return batch.meshCount;
    // A smaller stride, 0 included, is read as tightly packed vertices of 20 bytes, so
    // neighbouring vertices never overlap.
    if (stride < kSpriteVertexSize)
        stride = kSpriteVertexSize;

    const Matrix4x4f& m = worldMatrix;
    // Sprites are flat: every vertex of the call shares the normal -M.col2 and the tangent (M.col0, -1).
    const float normal[3] = {-m.Get(0, 2), -m.Get(1, 2), -m.Get(2, 2)};
    // With an identity matrix the normal points along -z and the tangent is (1, 0, 0, -1).
    const float tangent[4] = {m.Get(0, 0), m.Get(1, 0), m.Get(2, 0), -1.0f};
    const float noTexCoord[2] = {0.0f, 0.0f};
    uint8_t* out = batch.vertexWrite;
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        float source[5];
        // Copying into a local array puts no alignment demand on spriteVertices or stride.
        std::memcpy(source, spriteVertices + static_cast<size_t>(v) * stride, sizeof(source));
        // Channels are written in ascending order with no gaps, and out moves by the channel's
        // size after each one; the order must stay the same for all vertices of the chunk.
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            if ((batch.channelMask & (1u << c)) == 0)
                continue;
            switch (c)
            {
            case kVertexChannelVertex:
            {
                // Affine transform: column 3 supplies the translation, and the matrix's fourth row
                // is not used, so there is no perspective divide.
                float p[3];
                for (int r = 0; r < 3; ++r)
                    p[r] = m.Get(r, 0) * source[0] + m.Get(r, 1) * source[1] + m.Get(r, 2) * source[2] + m.Get(r, 3);
                std::memcpy(out, p, sizeof(p));
                break;
            }
            case kVertexChannelNormal:
                std::memcpy(out, normal, sizeof(normal));
                break;
            case kVertexChannelColor:
                // The 32 bits are copied as passed in, with no conversion, and are the same for
                // every vertex of the call.
                std::memcpy(out, &color, sizeof(color));
                break;
            case kVertexChannelTexCoord0:
                std::memcpy(out, source + 3, 2 * sizeof(float));
                break;
            case kVertexChannelTexCoord1:
                std::memcpy(out, noTexCoord, sizeof(noTexCoord));
                break;
            case kVertexChannelTangent:
                std::memcpy(out, tangent, sizeof(tangent));
                break;
            default:
                break;
            }
            out += GetVertexChannelSize(c);
        }
    }

    // Sprite indices count from 0 within the call. With 8 vertices already in the batch, 0 1 2
    // become 8 9 10, so vertexCount may only be advanced after this loop.
    for (uint32_t i = 0; i < indexCount; ++i)
        batch.indexBase[batch.indexCount + i] = static_cast<uint16_t>(indices[i] + batch.vertexCount);

    batch.vertexWrite = out;
    batch.indexCount += indexCount;
    batch.indexWrite = batch.indexBase + batch.indexCount;
    batch.vertexCount += vertexCount;
    return ++batch.meshCount;
}

// Hands the chunk back with the amounts really used, which may be less than reserved, and only
// then draws it. The vertices were transformed when they were added, so no mesh's own matrix takes
// part.
void GfxDevice::EndDynamicBatching(int transformFlags)
{
    DynamicBatchState& batch = m_DynamicBatch;
    if (!batch.active)
        return;
    DynamicVBO& vbo = GetDynamicVBO();
    vbo.ReleaseChunk(batch.vertexCount, batch.indexCount);
    SetWorldMatrixWithFlags(Matrix4x4f(), transformFlags);
    vbo.DrawChunk(batch.channels);
    const uint64_t elapsed = GetGfxTicks() - batch.startTicks;
    // Quads were already expanded into triangles.
    const int primitives = batch.topology == kPrimitiveQuads
                               ? static_cast<int>(batch.indexCount / 3)
                               : GetPrimitiveCount(static_cast<int>(batch.indexCount), batch.topology);
    stats.AddBatch(primitives, static_cast<int>(batch.vertexCount), batch.meshCount);
    stats.AddBatchTime(elapsed);
    // From here on meshes and sprites are refused, and a second end call does nothing, until a new
    // batch begins.
    batch.active = false;
}

// ---- CPU skinning jobs -------------------------------------------------------------------------------------

void GfxDevice::BeginSkinning(int maxSkinCount)
{
    // Without a scheduler (tools, tests) or with every group open, each skin runs at once on the caller.
    JobScheduler* scheduler = GetJobSchedulerPointer();
    // A group of -1 means that no group is open, which makes SkinMesh run its jobs on the calling
    // thread.
    m_SkinningGroup = scheduler != nullptr && maxSkinCount > 0 ? scheduler->BeginJobGroup(maxSkinCount) : -1;
    m_PendingSkins.clear();
}

// Takes over the record's storage whether or not it succeeds, so the caller must not use it again
// after a false result. A started job is finished only by EndSkinning, which must follow before
// the vertices are used.
bool GfxDevice::SkinMesh(SkinJobRecord& skin, VBO* targetVBO)
{
    PendingSkin job;
    job.record = skin;
    // The storage is the device's from here on: the caller's record no longer points at it.
    skin.storage = nullptr;
    skin.skinMatrices = nullptr;
    skin.blendWeights = nullptr;
    job.targetVBO = targetVBO;
    if (targetVBO != nullptr)
    {
        VertexStreamData stream;
        // Mapping comes before queueing, so a failed job never enters m_PendingSkins and
        // EndSkinning will not unmap a stream that was not mapped. Without a target VBO the record
        // keeps the destination its caller set.
        if (!targetVBO->MapVertexStream(stream, 0))
        {
            job.record.Release();
            return false;
        }
        job.record.destinationVertices = stream.buffer;
    }
    m_PendingSkins.push_back(job);
    // The deque keeps the record where it is while the job reads it; a skin beyond the announced count runs here.
    void* record = &m_PendingSkins.back().record;
    JobScheduler* scheduler = GetJobSchedulerPointer();
    // The group is tested before anything is submitted; any failing condition, a refused
    // submission included, runs the skin here, so it is complete when SkinMesh returns.
    if (m_SkinningGroup < 0 || scheduler == nullptr ||
        !scheduler->SubmitJob(m_SkinningGroup, &RunSkinJob, record, nullptr))
        RunSkinJob(record);
    return true;
}

// Waiting has to come first: workers may still be reading the records and writing to the mapped
// streams, which the loop below unmaps and releases.
void GfxDevice::EndSkinning()
{
    if (m_SkinningGroup >= 0)
        if (JobScheduler* scheduler = GetJobSchedulerPointer())
            scheduler->WaitForJobGroup(m_SkinningGroup);
    for (PendingSkin& job : m_PendingSkins)
    {
        if (job.targetVBO != nullptr)
            job.targetVBO->UnmapVertexStream(0);
        job.record.Release();
    }
    m_PendingSkins.clear();
    // Later SkinMesh calls must not submit to the finished group; they run on the caller until
    // BeginSkinning opens another.
    m_SkinningGroup = -1;
}
