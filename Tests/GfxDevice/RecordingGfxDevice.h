#pragma once
// A device for tests: derives from the null device (itself on the threadable device base, like the OpenGL ES
// devices) and records the calls that reach it as short text lines ("BeginFrame", "Clear 3",
// "ImmediateVertex 1 2 3" ...), so a test can check what the base and the frame cycle did. It also provides
// recording vertex buffers.

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/GfxDevice/VBO.h"

#include <functional>
#include <string>
#include <vector>

std::string FormatFloat(float value);

struct ImmediateVertexRecord
{
    float x, y, z;
};

// The device's one dynamic buffer: hands out chunks from plain arrays and records what it was asked.
class RecordingDynamicVBO : public DynamicVBO
{
  public:
    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode, void** outVertices,
                  void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const VertexChannelMap& channels) override;

    bool failGetChunk = false;
    uint32_t chunkChannelMask = 0;
    uint32_t chunkMaxVertices = 0;
    uint32_t chunkMaxIndices = 0;
    int chunkRenderMode = -1;
    uint32_t releasedVertices = 0;
    uint32_t releasedIndices = 0;
    int drawCount = 0;
    std::vector<uint8_t> vertexBytes;
    std::vector<uint16_t> indices;
    std::vector<std::string>* log = nullptr;
    // Called at every DrawChunk (a test reads the device's state as the draw sees it).
    std::function<void()> onDrawChunk;
};

// A vertex buffer that records custom-index draws and can map stream 0 into a plain array.
class RecordingVBO : public VBO
{
  public:
    // Keep a copy of what was uploaded and of the last draw's range.
    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    void DrawVBO(const VertexChannelMap&, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                 uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, uint32_t indexCount, int topology,
                           uint32_t vertexRangeBegin, uint32_t vertexRangeEnd, uint32_t vertexCount) override;
    bool MapVertexStream(VertexStreamData& outData, int stream) override;
    bool IsVertexBufferLost() const override { return false; }
    void DeleteBuffers() override {}

    bool canMap = true;
    std::vector<uint8_t> streamMemory = std::vector<uint8_t>(256);
    std::vector<uint16_t> drawnIndices;
    int drawnTopology = -1;
    uint32_t drawnRangeBegin = 0;
    uint32_t drawnRangeEnd = 0;
    uint32_t drawnVertexCount = 0;
    int drawCount = 0;
    int vertexUploads = 0;
    int indexUploads = 0;
    VertexBufferData uploadedLayout;
    std::vector<uint8_t> uploadedVertices;
    std::vector<uint16_t> uploadedIndices;
    uint32_t uploadedTopologyMask = 0;
    int vboDrawCount = 0;
    uint32_t drawnFirstIndexByte = 0;
    uint32_t drawnIndexCount = 0;
    uint32_t drawnFirstVertex = 0;
};

class RecordingGfxDevice : public GfxDeviceNull
{
  public:
    RecordingGfxDevice();
    ~RecordingGfxDevice() override;

    // ---- scripted answers ----
    bool presentsAtEndOfFrame = true;
    // IsValidState answers these in turn, then repeats the last (empty = always valid).
    std::vector<bool> validStates;
    bool handleInvalidStateResult = true;

    // ---- records ----
    std::vector<std::string> calls;
    std::vector<ImmediateVertexRecord> immediateVertices;
    int presentCount = 0;
    int invalidateCount = 0;
    RecordingDynamicVBO dynamicVBO;

    int CountCalls(const std::string& prefix) const;

    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) override;
    // Records "SetWorldMatrix"; the null device keeps the matrix.
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetNormalizationAndBackface(int mode, bool backface) override;
    void EnableFog(const GfxFogParams& fog) override { fogParams = fog; }
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override { delete vbo; }
    DynamicVBO& GetDynamicVBO() override { return dynamicVBO; }
    void SetRenderTargets(int count, RenderSurfaceHandle*, RenderSurfaceHandle, int, int, uint32_t) override;
    bool PresentsAtEndOfFrame() const override { return presentsAtEndOfFrame; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentBackBuffer() override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateBegin(int primitiveType) override;
    void ImmediateEnd() override;

    // A stand-in draw: counts one draw of indexCount indices into the frame statistics.
    void DrawForTest(int indexCount, int topology);

  private:
    size_t m_ValidStateIndex = 0;
};

// The recording device with the texture combiners that fixed-function passes need.
class CombinerRecordingGfxDevice : public RecordingGfxDevice
{
  public:
    TextureCombiners* CreateTextureCombiners(const TextureCombinersDesc& desc) override
    {
        return new TextureCombiners(desc);
    }
    void DeleteTextureCombiners(TextureCombiners*& combiners) override
    {
        delete combiners;
        combiners = nullptr;
    }
    void SetTextureCombiners(TextureCombiners*, const ::PropertySheet*) override {}
};
