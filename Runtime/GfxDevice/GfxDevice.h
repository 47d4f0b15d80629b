#pragma once
// GfxDevice: the one abstract rendering device through which every drawing path talks to the GPU. Exactly
// one device exists per process (an OpenGL ES 2.0 or 3.0 device, both derived from GfxThreadableDevice),
// chosen once at start-up by CreateGraphicsDevice. Everything runs on the main thread; only the texture
// identifier counter is shared with loading threads.
//
// The virtual operations below are declared in the order of the device's operation table, which is part of
// the interface. Operations with a body here or in GfxDevice*.cpp are the base behaviour; pure ones are
// implemented by each device. Colours are four floats, matrices column-major, rectangles four int32
// (x, y, width, height) in pixels with a bottom-left origin.
//
// Index of the implementation files:
//   GfxDevice.cpp           construction, state helpers, texture identifiers, frame and statistics hooks,
//                           the current-device globals
//   GfxDeviceBatching.cpp   static and dynamic batching, CPU skinning jobs
//   GfxDeviceImmediate.cpp  ImmediateShape (cube and dodecahedron "sphere")
//   GfxDeviceSetup.cpp      CreateGraphicsDevice and the device factories
// Beside it: GfxFrameCycle (the device's part of a player-loop frame), BatchRenderer (collection of
// batchable renderers), GfxResourceReload (rebuilding GPU resources), GfxDeviceStats (frame statistics),
// GfxDeviceNull (the device that draws nothing: the base of stand-in and test devices).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GfxShell.h"
#include "Runtime/GfxDevice/SkinJobRecord.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannels.h"

#include <cstdint>

// Renderer kinds the shader system selects program variants by.
enum GfxDeviceRenderer : int
{
    kGfxRendererNone = 0,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES30 = 11,
};

// Shapes of ImmediateShape.
enum ImmediateShapeType : int
{
    kImmediateShapeCube = 0,
    kImmediateShapeSphere = 1,
};

// Capacity of the static-batching index buffer in 16-bit indices (98304 bytes).
constexpr int kMaxStaticBatchIndices = 49152;
int GetMaxStaticBatchIndices();

class GfxDevice
{
  public:
    GfxDevice();
    // Unlinks every VBO still in the list (the VBOs themselves belong to their meshes) and frees the
    // per-draw arrays and the static-batching index buffer.
    virtual ~GfxDevice();

    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // ---- State, render states and clearing -----------------------------------------------------------------
    virtual void InvalidateState() = 0;
    virtual void SyncExternalState() { InvalidateState(); }
    virtual void ResetExternalState() { InvalidateState(); }
    virtual void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) = 0;
    // Flips _ProjectionParams.x and the y row of glstate_matrix_projection; the GLES devices override it
    // with nothing.
    virtual void SetInvertProjectionMatrix(bool invert);
    virtual DeviceBlendState* CreateBlendState(const GfxBlendState& state) = 0;
    virtual DeviceDepthState* CreateDepthState(const GfxDepthState& state) = 0;
    virtual DeviceStencilState* CreateStencilState(const GfxStencilState& state) = 0;
    virtual DeviceRasterState* CreateRasterState(const GfxRasterState& state) = 0;
    // Recording operations refuse: this system has no recording device.
    virtual void RecordSetBlendState(const DeviceBlendState* state, const GfxFloatValue& alphaRef,
                                     const PropertySheet* props);
    virtual void SetBlendState(const DeviceBlendState* state, float alphaRef) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetInvertFrontFace(bool invert) = 0;

    // ---- Transforms ----------------------------------------------------------------------------------------
    // SetWorldMatrix (matrix), then SetNormalizationAndBackface (flags & 3, (flags >> 2) & 1).
    virtual void SetWorldMatrixWithFlags(const Matrix4x4f& matrix, int transformFlags);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetViewMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual const Matrix4x4f& GetWorldViewMatrix() const = 0;
    virtual const Matrix4x4f& GetWorldMatrix() const = 0;
    virtual const Matrix4x4f& GetViewMatrix() const = 0;
    virtual const Matrix4x4f& GetProjectionMatrix() const = 0;
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const = 0;
    // Stores (0, 0, 0, s) as the per-draw vector zorva_Scale.
    virtual void SetInverseScale(float invScale);
    // mode: 0 none, 1 normalize, 2 rescale.
    virtual void SetNormalizationAndBackface(int normalizationMode, bool backface) = 0;
    virtual void SetFixedFunctionLighting(bool on, bool separateSpecular, int colorMaterial) = 0;

    // ---- Material, colour, viewport and scissor ------------------------------------------------------------
    virtual void RecordSetMaterial(const GfxColorValue& ambient, const GfxColorValue& diffuse,
                                   const GfxColorValue& specular, const GfxColorValue& emission,
                                   const GfxFloatValue& shininess, const PropertySheet* props);
    virtual void SetMaterial(const ColorRGBAf& ambient, const ColorRGBAf& diffuse, const ColorRGBAf& specular,
                             const ColorRGBAf& emission, float shininess) = 0;
    virtual void RecordSetColor(const GfxColorValue& color, const PropertySheet* props);
    virtual void SetColor(const ColorRGBAf& color) = 0;
    virtual void SetViewport(const int rect[4]) = 0;
    virtual void GetViewport(int outRect[4]) const = 0;
    virtual void SetScissorRect(const int rect[4]) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual void GetScissorRect(int outRect[4]) const = 0;

    // ---- Textures and texture combiners --------------------------------------------------------------------
    virtual TextureCombiners* CreateTextureCombiners(const TextureCombinersDesc& desc) = 0;
    // Frees the object and nulls the pointer.
    virtual void DeleteTextureCombiners(TextureCombiners*& combiners) = 0;
    virtual void SetTextureCombiners(TextureCombiners* combiners, const PropertySheet* props) = 0;
    // mipBias +infinity leaves the bias unchanged.
    virtual void SetTexture(int shaderType, int unit, int samplerUnit, TextureID texture, int dimension,
                            float mipBias) = 0;
    virtual void SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel,
                                  bool hasMipMap, int colorSpace) = 0;
    virtual void SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16]) = 0;
    // Copies the block's descriptors and data words; the device applies them to the next draw.
    virtual void SetPerDrawProperties(const GfxPerDrawPropertyBlock& block);

    // ---- GPU programs --------------------------------------------------------------------------------------
    // The GPU-program factory; null when the text names no program kind the device knows.
    virtual GpuProgram* CreateGpuProgram(const char* source, CreateGpuProgramOutput& output);
    virtual void SetShadersMainThread(GpuProgram* const programs[kShaderTypeCount], const PropertySheet* props) = 0;
    virtual bool IsShaderActive() const = 0;
    virtual void DestroySubProgram(SubProgram* subProgram) = 0;
    virtual void DestroyGpuProgram(GpuProgram* program);
    virtual void RegisterConstantBuffer(int /*bufferName*/, int /*sizeInBytes*/) {}

    // ---- Fixed-function lights and fog ---------------------------------------------------------------------
    virtual void DisableLights(int startLight) = 0;
    virtual void SetLight(int light, const GfxVertexLight& data) = 0;
    virtual void SetAmbient(const ColorRGBAf& ambient) = 0;
    virtual void RecordEnableFog(int fogMode, const GfxFloatValue& fogStart, const GfxFloatValue& fogEnd,
                                 const GfxFloatValue& fogDensity, const GfxColorValue& fogColor,
                                 const PropertySheet* props);
    virtual void EnableFog(const GfxFogParams& fog) = 0;
    virtual void DisableFog() = 0;

    // ---- Vertex buffers, batching and skinning -------------------------------------------------------------
    virtual VBO* CreateVBO() = 0;
    virtual void DeleteVBO(VBO* vbo) = 0;
    virtual DynamicVBO& GetDynamicVBO() = 0;

    // CPU skinning on the job scheduler: jobs run between SkinMesh and EndSkinning and write only their own
    // mapped vertex memory (or the record's own destination when there is no target VBO).
    virtual void BeginSkinning(int maxSkinCount);
    // Takes the record's storage over (the caller's record holds none afterwards): the device releases it
    // once the skin has run, or at once when the target VBO cannot map its vertex stream 0 (false then).
    virtual bool SkinMesh(SkinJobRecord& skin, VBO* targetVBO);
    virtual void EndSkinning();

    // Static batching: the indices of many submeshes sharing one VBO are collected into one index buffer and
    // drawn with one call.
    virtual void BeginStaticBatching(const VertexChannelMap& channels, int topology);
    // Returns the number of meshes batched so far.
    virtual int StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, uint32_t firstIndexByte,
                                const uint16_t* indexData, uint32_t indexCount);
    virtual void EndStaticBatching(VBO& vbo, const Matrix4x4f& worldMatrix, int transformFlags);

    // Dynamic batching: geometry transformed on the CPU into one chunk of the dynamic VBO.
    virtual void BeginDynamicBatching(const VertexChannelMap& channels, uint32_t channelMask, uint32_t maxVertices,
                                      uint32_t maxIndices, int topology);
    // The vertices are transformed with TransformVertexStreams into the chunk's layout; a channel of the
    // batch that the mesh lacks is written as zeros.
    virtual int DynamicBatchMesh(const Matrix4x4f& worldMatrix, const VertexBufferData& vertices, uint32_t firstVertex,
                                 uint32_t vertexCount, const uint16_t* indexData, uint32_t firstIndexByte,
                                 uint32_t indexCount);
    virtual void EndDynamicBatching(int transformFlags);
    // Sprite vertices are a position (3 floats) and one texture coordinate (2 floats); stride is their size
    // in bytes (20 for the plain record). Every vertex gets the colour (32-bit RGBA, white by default), the
    // normal -M.col2 and the tangent (M.col0, -1) when the batch's channels have them.
    virtual int DynamicBatchSprite(const Matrix4x4f& worldMatrix, const uint8_t* spriteVertices, uint32_t vertexCount,
                                   const uint16_t* indices, uint32_t indexCount, uint32_t stride,
                                   uint32_t color = 0xFFFFFFFFu);
    // Adds one batch to the statistics.
    virtual void AddBatchingStats(int batchedTriangles, int batchedVertices, int batchedDrawCalls);

    virtual GpuSkinningJob* CreateGpuSkinningJob() = 0;
    virtual void DeleteGpuSkinningJob(GpuSkinningJob* job) = 0;
    virtual void RunGpuSkinning(GpuSkinningJob* job, bool flush) = 0;
    virtual void UploadGpuSkinSource(GpuSkinningJob* job, const void* sourceVertices, const void* skinData,
                                     bool force) = 0;
    virtual void UploadGpuSkinBones(GpuSkinningJob* job, int boneCount, const Matrix4x4f* bones) = 0;

    // ---- Render surfaces -----------------------------------------------------------------------------------
    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int dimension,
                                                         int format, uint32_t createFlags) = 0;
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int dimension,
                                                         int depthFormat, uint32_t createFlags) = 0;
    virtual void DestroyRenderSurface(RenderSurfaceHandle& surface) = 0;
    virtual void SetRenderTargets(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface,
                                  int mipLevel, int cubeFace, uint32_t flags) = 0;
    // Render-texture activation calls this one; it forwards to SetRenderTargets.
    virtual void SetRenderTarget(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface,
                                 int mipLevel, int cubeFace, uint32_t flags);
    virtual void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) = 0;
    virtual void DiscardSurfaceContents(RenderSurfaceHandle surface) = 0;
    virtual void ResolveDepthIntoTexture(RenderSurfaceHandle /*colorSurface*/, RenderSurfaceHandle /*depthSurface*/) {}
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() = 0;
    virtual RenderSurfaceHandle GetBackBufferColorSurface() { return backBufferColor; }
    virtual RenderSurfaceHandle GetBackBufferDepthSurface() { return backBufferDepth; }
    virtual void SetBackBufferColorSurface(RenderSurfaceHandle surface) { backBufferColor = surface; }
    virtual void SetBackBufferDepthSurface(RenderSurfaceHandle surface) { backBufferDepth = surface; }
    // True when both sizes are at most the capability maxRenderTextureSize (formats are not looked at).
    virtual bool SupportsRenderTextureSize(int width, int height, int colorFormat, int depthFormat) const;

    // ---- Texture identifiers and upload --------------------------------------------------------------------
    // Atomically the next identifier of the one counter: 11 first, only ever growing, never reused.
    virtual TextureID CreateTextureID();
    virtual void FreeTextureID(TextureID /*texture*/) {}
    virtual TextureID GetTextureIDForUpload(TextureID texture) { return texture; }
    virtual void RegisterNativeTexture(TextureID texture, uint32_t glName);
    virtual void UploadTexture2D(TextureID texture, int dimension, const uint8_t* srcData, int srcSize, int width,
                                 int height, int format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                                 int lightmapFormat, int colorSpace) = 0;
    virtual void UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel, int x,
                                        int y, int width, int height, int format, int colorSpace) = 0;
    virtual void UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize, int size,
                                   int format, int mipCount, uint32_t uploadFlags, int colorSpace) = 0;
    virtual void UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height,
                                 int depth, int format, int mipCount, uint32_t uploadFlags) = 0;
    virtual void DeleteTexture(TextureID texture) = 0;

    // ---- Frame cycle and presentation ----------------------------------------------------------------------
    virtual bool PresentsAtEndOfFrame() const = 0;
    // Sets insideFrame.
    virtual void BeginFrame() = 0;
    // Clears insideFrame.
    virtual void EndFrame() = 0;
    virtual void PresentBackBuffer() = 0;
    virtual void PresentFrame() { PresentBackBuffer(); }
    virtual bool IsValidState() = 0;
    // True = the device recovered and the frame may be retried.
    virtual bool HandleInvalidState() { return true; }
    virtual void FinishRendering() = 0;

    // ---- Immediate mode and read-back ----------------------------------------------------------------------
    // A cube (size = half the edge) or a dodecahedron "sphere" (size = radius) around (x, y, z) through the
    // immediate-mode calls; any other shape reports "Unknown ImmediateShape" and draws nothing.
    virtual void ImmediateShape(float x, float y, float z, float size, int shape);
    virtual void ImmediateVertex(float x, float y, float z) = 0;
    virtual void ImmediateNormal(float x, float y, float z) = 0;
    virtual void ImmediateColor(float r, float g, float b, float a) = 0;
    virtual void ImmediateTexCoordAllUnits(float x, float y, float z) = 0;
    virtual void ImmediateTexCoord(int unit, float x, float y, float z) = 0;
    virtual void ImmediateBegin(int primitiveType) = 0;
    virtual void ImmediateEnd() = 0;
    // Reads RGBA, 8 bits per channel, into rgba32.
    virtual bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32) = 0;
    virtual bool ReadPixelsIntoImage(PixelImage& image, int x, int y, int width, int height, int destX, int destY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle surface, RenderSurfaceHandle depthSurface, int x, int y,
                                       int width, int height) = 0;
    // Called before every draw (1 from immediate mode, 0 from vertex buffers).
    virtual void PrepareDraw(int fromImmediateMode) = 0;
    virtual bool TexGenNeedsPosition(int unit) const = 0;
    virtual bool TexGenNeedsNormal(int unit) const = 0;
    virtual bool AnyTexGenNeedsPosition() const = 0;
    virtual bool AnyTexGenNeedsNormal() const = 0;

    // ---- Statistics, resources and plug-ins ----------------------------------------------------------------
    virtual void BeginFrameStats();
    virtual void BeginClientFrameStats();
    virtual void EndClientFrameStats();
    virtual void SaveStats();
    virtual void RestoreStats();
    virtual void ReleaseDynamicResources() = 0;
    virtual int GetDefaultRenderTextureFormat() { return 0; }
    virtual int GetDefaultHdrRenderTextureFormat() { return 2; }
    virtual uint32_t GetNativeTextureName(TextureID texture) = 0;
    // The GL name registered for the identifier, 0 when it is not registered.
    virtual uint32_t GetNativeTextureNameBase(TextureID texture);
    // For every native plug-in with a render-event callback, in registration order: SyncExternalState,
    // the callback, ResetExternalState.
    virtual void SendRenderPluginEvent(int eventId);

    // Operations every device of this system implements as nothing or a constant; callers rely on the calls
    // having somewhere to go.
    virtual void SetSRGBWrite(bool /*enable*/) {}
    virtual void SetDrawOverrideMode(int /*mode*/) {}
    virtual int GetDrawOverrideMode() const { return 0; }
    virtual int BeginMeshJobs() { return 0; }
    virtual void EndMeshJobs() {}
    virtual void WaitForMeshToken(int /*token*/) {}
    virtual void SetStereoTarget(int /*eye*/) {}
    virtual void BeginForwardLightPass() {}
    virtual void ConfigureRenderSurface(RenderSurfaceHandle /*surface*/, int /*option*/, int /*value*/) {}

    // ---- Non-virtual members -------------------------------------------------------------------------------
    bool GetInvertProjectionMatrix() const { return invertProjection; }
    BuiltinShaderParamValues& GetBuiltinParamValues() { return builtinParams; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return builtinParams; }
    const float* GetInverseScale() const { return inverseScale; }
    // The LOD fade rides in the third component of the per-object vector (after SetInverseScale).
    void SetLODFadeComponent(float fade) { inverseScale[2] = fade; }
    const GfxFogParams& GetFogParams() const { return fogParams; }
    GfxDeviceStats& GetFrameStats() { return stats; }
    const GfxDeviceStats& GetFrameStats() const { return stats; }
    const GfxDeviceStats& GetSavedStats() const { return savedStats; }
    bool IsInsideFrame() const { return insideFrame; }
    bool IsRecording() const { return isRecording; }
    bool IsThreadable() const { return isThreadable; }
    RenderTexture* GetActiveRenderTexture() const { return activeRenderTexture; }
    void SetActiveRenderTexture(RenderTexture* texture) { activeRenderTexture = texture; }
    // Called when a render texture is destroyed so the device forgets it as its target.
    void ForgetActiveRenderTexture(const RenderTexture* texture)
    {
        if (activeRenderTexture == texture)
            activeRenderTexture = nullptr;
    }
    const core::vector<GfxPerDrawProperty, kMemGfxDevice>& GetPerDrawProperties() const { return perDrawProperties; }
    const core::vector<uint32_t, kMemGfxDevice>& GetPerDrawData() const { return perDrawData; }
    void ClearPerDrawProperties()
    {
        perDrawProperties.clear();
        perDrawData.clear();
    }
    int GetRenderer() const { return rendererKind; }
    bool UsesBottomLeftOrigin() const { return usesBottomLeftOrigin; }
    bool UsesHalfTexelOffset() const { return usesHalfTexelOffset; }
    int GetBackBufferDepthFormat() const { return backBufferDepthFormat; }
    void SetBackBufferDepthFormat(int format) { backBufferDepthFormat = format; }
    // The device's VBO list (the head node links every VBO made by CreateVBO).
    VBOListNode& GetVBOList() { return vbos; }
    bool IsStaticBatchingActive() const { return m_StaticBatch.active; }

  protected:
    // Device-independent state, in record order.
    BuiltinShaderParamValues builtinParams;
    float inverseScale[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GfxFogParams fogParams;
    GfxDeviceStats stats;
    GfxDeviceStats savedStats;
    bool insideFrame = false;
    bool isRecording = false;
    bool isThreadable = false;
    RenderTexture* activeRenderTexture = nullptr;
    core::vector<GfxPerDrawProperty, kMemGfxDevice> perDrawProperties;
    core::vector<uint32_t, kMemGfxDevice> perDrawData;
    bool invertProjection = false;
    int32_t rendererKind = kGfxRendererNone;
    bool usesBottomLeftOrigin = false;
    bool usesHalfTexelOffset = false;
    int32_t backBufferDepthFormat = kBackBufferDepthNone;
    RenderSurfaceHandle backBufferColor = nullptr;
    RenderSurfaceHandle backBufferDepth = nullptr;
    VBOListNode vbos;

  private:
    // Appends one submesh's indices to a batch index stream (rebased by rebase): triangle strips that follow
    // earlier indices are stitched with the previous last and the new first index, and an odd strip repeats
    // its last index so the next strip keeps its winding. Returns the count written, or -1 when the indices
    // do not fit into capacity (nothing is written then).
    static int AppendBatchIndices(uint16_t* dest, uint32_t written, uint32_t capacity, const uint16_t* source,
                                  uint32_t count, int topology, int rebase);

    struct StaticBatchState
    {
        uint64_t startTicks = 0;
        VertexChannelMap channels;
        int topology = 0;
        uint32_t indexCount = 0;
        uint32_t vertexCount = 0;
        int meshCount = 0;
        uint32_t lowestVertex = 0xFFFFFFFFu;
        uint32_t highestVertexEnd = 0;
        bool active = false;
    };
    struct DynamicBatchState
    {
        uint64_t startTicks = 0;
        VertexChannelMap channels;
        uint32_t channelMask = 0;
        int topology = 0;
        uint32_t vertexCapacity = 0;
        uint32_t indexCapacity = 0;
        int vertexStride = 0;
        uint32_t vertexCount = 0;
        uint32_t indexCount = 0;
        int meshCount = 0;
        uint8_t* vertexWrite = nullptr;
        uint16_t* indexWrite = nullptr;
        uint16_t* indexBase = nullptr;
        bool active = false;
    };

    uint16_t* m_StaticBatchIndices = nullptr; // kMaxStaticBatchIndices, allocated on first use
    StaticBatchState m_StaticBatch;
    DynamicBatchState m_DynamicBatch;
    int m_SkinningGroup = -1;
    // A submitted CPU skin: the record the job reads and the VBO whose stream 0 it writes (or null).
    struct PendingSkin
    {
        SkinJobRecord record;
        VBO* targetVBO = nullptr;
    };
    // A deque, so the records that running jobs read never move when more jobs are added.
    core::deque<PendingSkin, kMemGfxDevice> m_PendingSkins;
};

// The current device: set once by CreateGraphicsDevice and never replaced afterwards.
GfxDevice& GetGfxDevice();
bool IsGfxDeviceCreated();
// The same device, for texture code, render surfaces and GLES internals.
GfxDevice& GetRealGfxDevice();
// Installs the current device (CreateGraphicsDevice uses it; start-up and tests may pass null to forget it).
void SetGfxDevice(GfxDevice* device);
