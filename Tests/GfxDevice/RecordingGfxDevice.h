#pragma once
// A device for tests: derives from the threadable device base like the OpenGL ES devices do and records the
// calls that reach it as short text lines ("BeginFrame", "Clear 3", "ImmediateVertex 1 2 3" ...), so a test
// can check what the base and the frame cycle did. It also provides recording vertex buffers.

#include "Runtime/GfxDevice/GfxThreadableDevice.h"
#include "Runtime/GfxDevice/VBO.h"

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
};

// A vertex buffer that records custom-index draws and can map stream 0 into a plain array.
class RecordingVBO : public VBO
{
  public:
    void UpdateVertexData(const VertexDataStandIn&) override {}
    void UpdateIndexData(const uint16_t*, int) override {}
    void DrawVBO(const VertexChannelMap&, uint32_t, uint32_t, int, uint32_t, uint32_t) override {}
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
};

class RecordingGfxDevice : public GfxThreadableDevice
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
    Matrix4x4f world, view, proj;
    RecordingDynamicVBO dynamicVBO;

    int CountCalls(const std::string& prefix) const;

    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) override;
    DeviceBlendState* CreateBlendState(const GfxBlendState&) override { return nullptr; }
    DeviceDepthState* CreateDepthState(const GfxDepthState&) override { return nullptr; }
    DeviceStencilState* CreateStencilState(const GfxStencilState&) override { return nullptr; }
    DeviceRasterState* CreateRasterState(const GfxRasterState&) override { return nullptr; }
    void SetBlendState(const DeviceBlendState*, float) override {}
    void SetRasterState(const DeviceRasterState*) override {}
    void SetDepthState(const DeviceDepthState*) override {}
    void SetStencilState(const DeviceStencilState*, int) override {}
    void SetInvertFrontFace(bool) override {}
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override { view = matrix; }
    void SetProjectionMatrix(const Matrix4x4f& matrix) override { proj = matrix; }
    const Matrix4x4f& GetWorldViewMatrix() const override { return world; }
    const Matrix4x4f& GetWorldMatrix() const override { return world; }
    const Matrix4x4f& GetViewMatrix() const override { return view; }
    const Matrix4x4f& GetProjectionMatrix() const override { return proj; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return proj; }
    void SetNormalizationAndBackface(int mode, bool backface) override;
    void SetFixedFunctionLighting(bool, bool, int) override {}
    void SetMaterial(const ColorRGBAf&, const ColorRGBAf&, const ColorRGBAf&, const ColorRGBAf&, float) override {}
    void SetColor(const ColorRGBAf&) override {}
    void SetViewport(const int[4]) override {}
    void GetViewport(int outRect[4]) const override;
    void SetScissorRect(const int[4]) override {}
    void DisableScissor() override {}
    bool IsScissorEnabled() const override { return false; }
    void GetScissorRect(int outRect[4]) const override;
    TextureCombiners* CreateTextureCombiners(const TextureCombinersDesc&) override { return nullptr; }
    void DeleteTextureCombiners(TextureCombiners*& combiners) override { combiners = nullptr; }
    void SetTextureCombiners(TextureCombiners*, const PropertySheet*) override {}
    void SetTexture(int, int, int, TextureID, int, float) override {}
    void SetTextureParams(TextureID, int, int, int, int, bool, int) override {}
    void SetTextureTransform(int, int, int, bool, const float[16]) override {}
    bool IsShaderActive() const override { return false; }
    void DestroySubProgram(SubProgram*) override {}
    void DisableLights(int) override {}
    void SetLight(int, const GfxVertexLight&) override {}
    void SetAmbient(const ColorRGBAf&) override {}
    void EnableFog(const GfxFogParams& fog) override { fogParams = fog; }
    void DisableFog() override {}
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override { delete vbo; }
    DynamicVBO& GetDynamicVBO() override { return dynamicVBO; }
    GpuSkinningJob* CreateGpuSkinningJob() override { return nullptr; }
    void DeleteGpuSkinningJob(GpuSkinningJob*) override {}
    void RunGpuSkinning(GpuSkinningJob*, bool) override {}
    void UploadGpuSkinSource(GpuSkinningJob*, const void*, const void*, bool) override {}
    void UploadGpuSkinBones(GpuSkinningJob*, int, const Matrix4x4f*) override {}
    RenderSurfaceHandle CreateRenderColorSurface(TextureID, int, int, int, int, uint32_t) override { return nullptr; }
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID, int, int, int, int, uint32_t) override { return nullptr; }
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override { surface = nullptr; }
    void SetRenderTargets(int count, RenderSurfaceHandle*, RenderSurfaceHandle, int, int, uint32_t) override;
    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void DiscardSurfaceContents(RenderSurfaceHandle) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int) override { return nullptr; }
    RenderSurfaceHandle GetActiveRenderDepthSurface() override { return nullptr; }
    void UploadTexture2D(TextureID, int, const uint8_t*, int, int, int, int, int, uint32_t, int, int) override {}
    void UploadTextureSubData2D(TextureID, const uint8_t*, int, int, int, int, int, int, int, int) override {}
    void UploadTextureCube(TextureID, const uint8_t*, int, int, int, int, int, uint32_t, int) override {}
    void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, int, int, uint32_t) override {}
    void DeleteTexture(TextureID) override {}
    bool PresentsAtEndOfFrame() const override { return presentsAtEndOfFrame; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentBackBuffer() override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void FinishRendering() override {}
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float, float, float, float) override {}
    void ImmediateTexCoordAllUnits(float, float, float) override {}
    void ImmediateTexCoord(int, float, float, float) override {}
    void ImmediateBegin(int primitiveType) override;
    void ImmediateEnd() override;
    bool CaptureScreenshot(int, int, int, int, uint8_t*) override { return false; }
    bool ReadPixelsIntoImage(PixelImage&, int, int, int, int, int, int) override { return false; }
    void GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int) override {}
    void PrepareDraw(int) override {}
    bool TexGenNeedsPosition(int) const override { return false; }
    bool TexGenNeedsNormal(int) const override { return false; }
    bool AnyTexGenNeedsPosition() const override { return false; }
    bool AnyTexGenNeedsNormal() const override { return false; }
    void ReleaseDynamicResources() override {}
    uint32_t GetNativeTextureName(TextureID texture) override { return GetNativeTextureNameBase(texture); }
    void ApplyTextureCombiners(TextureCombiners*, const TexEnvBinding*, const ColorRGBAf*) override {}
    void SetShaders(GpuProgram* const[kShaderTypeCount], const GpuProgramParameters* const[kShaderTypeCount],
                    const uint8_t* const[kShaderTypeCount]) override
    {
    }
    int CreateGpuProgramFogVariant(SubProgram* const[kShaderTypeCount], int fogMode) override { return fogMode; }

    // A stand-in draw: counts one draw of indexCount indices into the frame statistics.
    void DrawForTest(int indexCount, int topology);

  private:
    size_t m_ValidStateIndex = 0;
};
