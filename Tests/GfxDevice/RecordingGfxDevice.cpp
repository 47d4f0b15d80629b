/*
 * Stands in for a graphics device and its buffers by noting each recorded call as text or in plain
 * fields, so that tests can inspect them afterwards. The device hands its call list to its dynamic
 * buffer, so chunk calls and device calls end up in one list in the order they happened. Uploaded
 * data is copied, because tests look at it after the caller's memory may be gone. A few answers,
 * such as whether the state is valid, are scripted by the test through public fields.
 */
#include "RecordingGfxDevice.h"

#include <cstdio>
#include <cstring>

std::string FormatFloat(float value)
{
    char buffer[64];
    // The %g format drops trailing zeros and keeps six significant digits, so 1.0f becomes "1" and
    // 0.5f becomes "0.5". Expected strings in tests have to be written that way.
    std::snprintf(buffer, sizeof(buffer), "%g", static_cast<double>(value));
    return buffer;
}

// ---- RecordingDynamicVBO -----------------------------------------------------------------------------------

bool RecordingDynamicVBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                                   void** outVertices, void** outIndices)
{
    // The request is stored and logged before the scripted failure, so a test can also see what a
    // refused call asked for.
    chunkChannelMask = channelMask;
    // A request for 0 vertices gets room for 8, so the caller still receives memory to write to.
    chunkMaxVertices = maxVertices == 0 ? 8 : maxVertices;
    chunkMaxIndices = maxIndices;
    chunkRenderMode = renderMode;
    if (log != nullptr)
        log->push_back("GetChunk");
    if (failGetChunk)
        return false;
    // The fill patterns make bytes and indices that the caller never wrote easy to spot. The next
    // GetChunk assigns both arrays anew, so pointers from an earlier chunk must not be used after
    // it.
    vertexBytes.assign(static_cast<size_t>(chunkMaxVertices) * GetVertexStrideForChannels(channelMask), 0xCD);
    indices.assign(maxIndices, 0xCDCD);
    *outVertices = vertexBytes.data();
    *outIndices = indices.data();
    m_Locked = true;
    return true;
}

void RecordingDynamicVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    releasedVertices = actualVertices;
    releasedIndices = actualIndices;
    // Only the lock is dropped; the arrays keep their contents, so a test can read the vertices
    // after the release.
    m_Locked = false;
    if (log != nullptr)
        log->push_back("ReleaseChunk");
}

void RecordingDynamicVBO::DrawChunk(const VertexChannelMap&)
{
    drawCount++;
    if (log != nullptr)
        log->push_back("DrawChunk");
    // Runs after the draw has been counted and logged. The check is needed because calling an
    // empty std::function throws.
    if (onDrawChunk)
        onDrawChunk();
}

// ---- RecordingVBO ------------------------------------------------------------------------------------------

void RecordingVBO::DrawCustomIndexed(const VertexChannelMap&, const uint16_t* indices, uint32_t indexCount,
                                     int topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                                     uint32_t vertexCount)
{
    // Takes a copy of the indices, as the caller's array need not outlive the draw. The pointer
    // must cover indexCount entries.
    drawnIndices.assign(indices, indices + indexCount);
    drawnTopology = topology;
    drawnRangeBegin = vertexRangeBegin;
    drawnRangeEnd = vertexRangeEnd;
    drawnVertexCount = vertexCount;
    drawCount++;
}

void RecordingVBO::UpdateVertexData(const VertexBufferData& data)
{
    ++vertexUploads;
    uploadedLayout = data;
    // The stored layout must not keep a pointer to the caller's memory. The bytes are copied
    // separately below, and an upload without a buffer empties that copy but still counts.
    uploadedLayout.buffer = nullptr;
    if (data.buffer != nullptr)
        uploadedVertices.assign(data.buffer, data.buffer + data.bufferSize);
    else
        uploadedVertices.clear();
}

void RecordingVBO::UpdateIndexData(const IndexBufferData& data)
{
    ++indexUploads;
    // An upload without indices clears the earlier copy, so a test never reads stale ones.
    if (data.indices != nullptr)
        uploadedIndices.assign(data.indices, data.indices + data.count);
    else
        uploadedIndices.clear();
    uploadedTopologyMask = data.topologyMask;
}

void RecordingVBO::DrawVBO(const VertexChannelMap&, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                           uint32_t firstVertex, uint32_t vertexCount)
{
    // Counted apart from DrawCustomIndexed, but the topology and vertex count fields are shared
    // and hold the values of whichever draw came last.
    ++vboDrawCount;
    drawnFirstIndexByte = firstIndexByte;
    drawnIndexCount = indexCount;
    drawnTopology = topology;
    drawnFirstVertex = firstVertex;
    drawnVertexCount = vertexCount;
}

bool RecordingVBO::MapVertexStream(VertexStreamData& outData, int stream)
{
    if (!canMap || stream != 0)
        return false;
    // Hands out the fixed array and reports 0 vertices. The other fields of outData keep what the
    // caller had in them.
    outData.buffer = streamMemory.data();
    outData.vertexCount = 0;
    m_StreamMapped[stream] = true;
    return true;
}

// ---- RecordingGfxDevice ------------------------------------------------------------------------------------

RecordingGfxDevice::RecordingGfxDevice()
{
    // Set as the OpenGL ES 2.0 device sets them.
    rendererKind = kGfxRendererOpenGLES20;
    usesBottomLeftOrigin = true;
    // The buffer keeps a pointer to this device's own list, so a copied device would still log
    // into the original.
    dynamicVBO.log = &calls;
}

RecordingGfxDevice::~RecordingGfxDevice() = default;

// Compares only the start of each line, so "Draw" counts "Draw 6" as well as "DrawChunk", while
// "Draw " counts just the former. An empty prefix counts every call.
int RecordingGfxDevice::CountCalls(const std::string& prefix) const
{
    int count = 0;
    for (const std::string& call : calls)
        if (call.compare(0, prefix.size(), prefix) == 0)
            count++;
    return count;
}

void RecordingGfxDevice::InvalidateState()
{
    invalidateCount++;
    calls.push_back("InvalidateState");
}

void RecordingGfxDevice::Clear(uint32_t clearFlags, const ColorRGBAf&, float, int)
{
    calls.push_back("Clear " + std::to_string(clearFlags));
}

void RecordingGfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    GfxDeviceNull::SetWorldMatrix(matrix);
    calls.push_back("SetWorldMatrix");
}

void RecordingGfxDevice::SetNormalizationAndBackface(int mode, bool backface)
{
    calls.push_back("SetNormalizationAndBackface " + std::to_string(mode) + " " + (backface ? "1" : "0"));
}

VBO* RecordingGfxDevice::CreateVBO()
{
    RecordingVBO* vbo = new RecordingVBO();
    // Links the new buffer into the device's own list, so that code walking vbos reaches it. It
    // stays allocated until DeleteVBO.
    vbo->GetListNode().InsertBefore(vbos);
    return vbo;
}

void RecordingGfxDevice::SetRenderTargets(int count, RenderSurfaceHandle*, RenderSurfaceHandle, int, int, uint32_t)
{
    calls.push_back("SetRenderTargets " + std::to_string(count));
}

void RecordingGfxDevice::BeginFrame()
{
    insideFrame = true;
    calls.push_back("BeginFrame");
}

void RecordingGfxDevice::EndFrame()
{
    insideFrame = false;
    calls.push_back("EndFrame");
}

void RecordingGfxDevice::PresentBackBuffer()
{
    presentCount++;
    calls.push_back("PresentBackBuffer");
}

bool RecordingGfxDevice::IsValidState()
{
    // With no script the state is valid; returning here also keeps the index below from reading an
    // empty vector.
    if (validStates.empty())
        return true;
    const bool valid = validStates[m_ValidStateIndex];
    // The index stops at the last entry. A script of false, true answers false, true, true and so
    // on.
    if (m_ValidStateIndex + 1 < validStates.size())
        m_ValidStateIndex++;
    return valid;
}

bool RecordingGfxDevice::HandleInvalidState()
{
    calls.push_back("HandleInvalidState");
    return handleInvalidStateResult;
}

void RecordingGfxDevice::ImmediateVertex(float x, float y, float z)
{
    // The position is kept here because the text line holds only the call's name.
    immediateVertices.push_back({x, y, z});
    calls.push_back("ImmediateVertex");
}

void RecordingGfxDevice::ImmediateNormal(float x, float y, float z)
{
    calls.push_back("ImmediateNormal " + FormatFloat(x) + " " + FormatFloat(y) + " " + FormatFloat(z));
}

void RecordingGfxDevice::ImmediateBegin(int primitiveType)
{
    calls.push_back("ImmediateBegin " + std::to_string(primitiveType));
}

void RecordingGfxDevice::ImmediateEnd()
{
    calls.push_back("ImmediateEnd");
}

void RecordingGfxDevice::DrawForTest(int indexCount, int topology)
{
    // Nothing is drawn: the primitive count follows from the index count and topology, and the
    // vertex count is passed as 0.
    stats.AddDrawCall(GetPrimitiveCount(indexCount, topology), indexCount, 0);
    calls.push_back("Draw " + std::to_string(indexCount));
}
