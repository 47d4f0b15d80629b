#pragma once
// GfxDeviceGLES20: the graphics device used when the shell asks for OpenGL ES 2.0. Its state record,
// DeviceStateGLES20, shadows the GL state the device has sent so that redundant GL calls are skipped (a
// shadow of -1, or a float sentinel, means unknown; InvalidateState marks everything unknown instead of
// re-sending).
//
// Built here: the object and its frame, transforms, clearing, viewport and scissor (GfxDeviceGLES20.cpp),
// render state (GfxDeviceGLES20States.cpp), texture units, sampler settings and texture combiners
// (GfxDeviceGLES20Textures.cpp), 2D, sub-rectangle and cube texture upload (TextureUploadGLES20.cpp), the
// render-surface layer (RenderSurfacesGLES20), the screenshot and grab read-backs, fixed-function state and
// draw preparation (GfxDeviceGLES20FixedFunction.cpp, GfxDeviceGLES20Draw.cpp), immediate mode
// (GfxDeviceGLES20Immediate.cpp) and the vertex buffers (VBOGLES20, DynamicVBOGLES20).

#include "Runtime/GfxDevice/GLES/GlesDeviceStates.h"
#include "Runtime/GfxDevice/GLES/GlslUniforms.h"
#include "Runtime/GfxDevice/GLES/RenderSurfacesGLES20.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <cstdint>

struct TextureUnitStateGLES20
{
    float textureMatrix[16];
    float envColor[4];
    int32_t boundTexture;  // GL name; -1 unknown
    int32_t colorCombiner; // -1 unknown
    int32_t alphaCombiner;
    int32_t dimension;  // of the bound texture (2 = 2D, 4 = cube)
    int32_t texGenMode; // 0 none, 1 sphere map, 2 object linear, 3 eye linear, 4 cube reflection, 5 cube normal
    uint8_t matrixIsIdentity;
    uint8_t matrixIsProjective;
    uint8_t texGenNeedsPosition; // mode 2 or 3
    uint8_t texGenNeedsNormal;   // mode 1, 4 or 5
    // The identifier whose name is bound and the texture map's version when it was looked up (0: none), so
    // a redundant set is found without a look-up.
    TextureID boundTextureID;
    uint32_t boundMapVersion;

    void Reset();
    void SetTexGen(int mode);
};

constexpr int kGLES20TextureUnits = 16;

class DynamicGLES2VBO;
class GlesConstantBuffers;
struct GfxCapabilities;

// One immediate-mode vertex as it is collected and drawn (220 bytes, the GL vertex stride).
struct ImmediateVertexGLES20
{
    float position[3];
    float normal[3];
    uint8_t color[4]; // R, G, B, A
    float texCoords[kGLES20TextureUnits][3];
};
static_assert(sizeof(ImmediateVertexGLES20) == 220, "immediate vertices are drawn with a stride of 220 bytes");

struct ImmediateStateGLES20
{
    static constexpr int kQuadTableQuads = 2048;

    core::vector<ImmediateVertexGLES20, kMemGfxDevice> vertices;
    ImmediateVertexGLES20 current = {};
    int32_t mode = 0;                                  // 0 triangles, 1 triangle strip, 2 quads, 3 lines
    core::vector<uint16_t, kMemGfxDevice> quadIndices; // 2,048 quads as triangles, built at construction
    uint32_t quadIndexBuffer = 0;                      // GL name, made on the first quad batch
};

struct DeviceStateGLES20
{
    Matrix4x4f worldMatrix;
    Matrix4x4f projectionMatrix;
    Matrix4x4f worldViewMatrix;
    uint32_t matrixDirty = 7; // bit 0 world, bit 1 view, bit 2 projection changed

    TextureUnitStateGLES20 textureUnits[kGLES20TextureUnits];
    int32_t activeUnitCount = 0;
    const void* userProgram = nullptr; // GLSL program set for drawing; null = fixed function
    int32_t boundProgram = -1;

    // Fixed-function lighting and material (GfxDeviceGLES20FixedFunction.cpp).
    int32_t lightTypes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    int32_t enabledLightCount = 0;
    uint8_t colorMaterialMode = 255;
    uint8_t lightingEnabled = 0;
    uint8_t separateSpecular = 0;
    ColorRGBAf materialAmbient;
    ColorRGBAf materialDiffuse;
    ColorRGBAf materialSpecular;
    ColorRGBAf materialEmission;
    float materialShininess = 0.0f;
    ColorRGBAf ambientLight;
    int32_t primitiveTopology = 0; // of the draw about to be issued
    uint8_t hasVertexColor = 1;
    ColorRGBAf currentColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    GpuProgramParameters* userProgramParams = nullptr; // parameters of userProgram
    core::vector<uint8_t, kMemGfxDevice> userProgramValues;
    const GpuProgramParameters* currentBuiltins = nullptr; // per-draw slots of the program drawn with

    float alphaRef = -1.0f;
    uint8_t alphaFunc = 255;
    uint32_t surfaceFramebuffers[2] = {0, 0};
    int32_t blendEnabledGL = -1;
    int32_t blendFactorsGL[4] = {-1, -1, -1, -1};
    int32_t blendEquationsGL[2] = {-1, -1};
    int32_t cullModeGL = -1;
    uint8_t backfaceFlip = 0;
    uint8_t invertFrontFace = 0;
    int32_t normalizationMode = -1;
    int32_t scissorEnabledGL = -1;
    float polygonOffsetGL[2] = {-1000.0f, -1000.0f};
    int32_t colorMaskGL = -1;
    int32_t activeTextureUnitGL = -1;
    uint32_t texGenPositionMask = 0;
    uint32_t texGenNormalMask = 0;
    int viewport[4] = {0, 0, 0, 0};
    int scissorRect[4] = {0, 0, 0, 0};

    GfxStateObjectCache<GfxBlendState, DeviceBlendState> blendStates;
    GfxStateObjectCache<GfxDepthState, DeviceDepthState> depthStates;
    GfxStateObjectCache<GfxStencilState, DeviceStencilState> stencilStates;
    GfxStateObjectCache<GfxRasterState, DeviceRasterState> rasterStates;
    const DeviceBlendState* currentBlendState = nullptr;
    const DeviceDepthState* currentDepthState = nullptr;
    const DeviceStencilState* currentStencilState = nullptr;
    int32_t currentStencilRef = -1;
    const DeviceRasterState* currentRasterState = nullptr;

    DynamicGLES2VBO* dynamicVBO = nullptr; // made on the first request
    ImmediateStateGLES20 immediate;
};

class GfxDeviceGLES20 : public GfxDeviceNull
{
  public:
    GfxDeviceGLES20();
    ~GfxDeviceGLES20() override;
    GfxDeviceGLES20(const GfxDeviceGLES20&) = delete;
    GfxDeviceGLES20& operator=(const GfxDeviceGLES20&) = delete;

    // ---- State, render states and clearing -----------------------------------------------------------------
    void InvalidateState() override;
    void SyncExternalState() override { m_Surfaces.ApplyRequested(); }
    void ResetExternalState() override { InvalidateState(); }
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool) override {}
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    // The redundant-set checks of the blend, raster, depth and texture sets are inline: through
    // GfxDeviceGLES20& a redundant set costs no call, through GfxDevice& a call without a stack frame. Every
    // other set goes on to the Change operation of its kind (below, out of line).
    void SetBlendState(const DeviceBlendState* state, float alphaRef) final
    {
        // & rather than &&: one branch per check for the predictor to learn in loops of mixed sets.
        if ((state == m_State.currentBlendState) & (alphaRef == m_State.alphaRef))
            return;
        ChangeBlendState(state, alphaRef);
    }
    void SetRasterState(const DeviceRasterState* state) final
    {
        // The same object is already applied: InvalidateState forgets the current object along with the GL
        // caches, so this shortcut never skips a resend the caches would have asked for.
        if ((state == m_State.currentRasterState) & (state != nullptr))
            return;
        ChangeRasterState(state);
    }
    void SetDepthState(const DeviceDepthState* state) final
    {
        // A null state is ignored: storing it would leave the next comparison against nothing, and the
        // object that matches the GL (set by InvalidateState or Clear) would be lost.
        if ((state == m_State.currentDepthState) | (state == nullptr))
            return;
        ChangeDepthState(state);
    }
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetInvertFrontFace(bool invert) override;

    // ---- Transforms ----------------------------------------------------------------------------------------
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_State.worldMatrix; }
    const Matrix4x4f& GetViewMatrix() const override { return m_ViewMatrix; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_State.projectionMatrix; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_State.projectionMatrix; }
    void SetNormalizationAndBackface(int normalizationMode, bool backface) override;

    // ---- Viewport and scissor ------------------------------------------------------------------------------
    void SetViewport(const int rect[4]) override;
    void GetViewport(int outRect[4]) const override;
    void SetScissorRect(const int rect[4]) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_State.scissorEnabledGL == 1; }
    void GetScissorRect(int outRect[4]) const override;

    // ---- Textures and texture combiners --------------------------------------------------------------------
    TextureCombiners* CreateTextureCombiners(const TextureCombinersDesc& desc) override;
    void DeleteTextureCombiners(TextureCombiners*& combiners) override;
    void SetTextureCombiners(TextureCombiners* combiners, const PropertySheet* props) override;
    void ApplyTextureCombiners(TextureCombiners* combiners, const TexEnvBinding* bindings,
                               const ColorRGBAf* stageColors) override;
    // The shader type and sampler unit are not used; the mip bias only by the OpenGL ES 3.0 device.
    void SetTexture(int, int unit, int, TextureID texture, int dimension, float mipBias) final
    {
        // Redundant when the unit is the active one and in use, and holds the identifier bound last there with
        // the map unchanged since.
        if (static_cast<unsigned>(unit) < static_cast<unsigned>(kGLES20TextureUnits))
        {
            const TextureUnitStateGLES20& bound = m_State.textureUnits[unit];
            if ((bound.boundTextureID == texture) & (bound.boundMapVersion == m_TextureIds.GetVersion()) &
                (unit == m_State.activeTextureUnitGL) & (unit < m_State.activeUnitCount))
                return;
        }
        ChangeTexture(unit, texture, dimension, mipBias);
    }
    void SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel, bool hasMipMap,
                          int colorSpace) override;
    void SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16]) override;
    void DeleteTexture(TextureID texture) override;
    uint32_t GetNativeTextureName(TextureID texture) override { return GetNativeTextureNameBase(texture); }
    bool TexGenNeedsPosition(int unit) const override;
    bool TexGenNeedsNormal(int unit) const override;
    bool AnyTexGenNeedsPosition() const override;
    bool AnyTexGenNeedsNormal() const override;

    // ---- Render surfaces -----------------------------------------------------------------------------------
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int dimension, int format,
                                                 uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int dimension,
                                                 int depthFormat, uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void SetRenderTargets(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface, int mipLevel,
                          int cubeFace, uint32_t flags) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardSurfaceContents(RenderSurfaceHandle surface) override { m_Surfaces.DiscardContents(surface); }
    RenderSurfaceHandle GetActiveRenderColorSurface(int) override { return m_Surfaces.GetActiveColor(); }
    RenderSurfaceHandle GetActiveRenderDepthSurface() override { return m_Surfaces.GetActiveDepth(); }

    // ---- Texture upload ------------------------------------------------------------------------------------
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* srcData, int srcSize, int width, int height,
                         int format, int mipCount, uint32_t uploadFlags, int skipMipLevels, int lightmapFormat,
                         int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y,
                                int width, int height, int format, int colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize, int size,
                           int format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
    // Reports "3D textures are not supported by OpenGLES!".
    void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, int, int, uint32_t) override;

    // ---- Fixed-function lighting, material and fog (GfxDeviceGLES20FixedFunction.cpp) ---------------------
    void SetFixedFunctionLighting(bool on, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const ColorRGBAf& ambient, const ColorRGBAf& diffuse, const ColorRGBAf& specular,
                     const ColorRGBAf& emissive, float shininess) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;
    void SetColor(const ColorRGBAf& color) override;
    void DisableLights(int startLight) override;
    void SetAmbient(const ColorRGBAf& ambient) override;

    // ---- Programs and draw preparation (GfxDeviceGLES20Draw.cpp) -------------------------------------------
    void SetShaders(GpuProgram* const programs[kShaderTypeCount],
                    const GpuProgramParameters* const params[kShaderTypeCount],
                    const uint8_t* const paramsBuffer[kShaderTypeCount]) override;
    bool IsShaderActive() const override { return m_State.userProgram != nullptr; }
    // Makes the program of the draw current (the user's GLSL program or the generated fixed-function one)
    // and sends the per-draw values.
    void PrepareDraw(int fromImmediateMode) override;
    // Draw-path state of the draw about to be issued.
    void SetCurrentTopology(int topology) { m_State.primitiveTopology = topology; }
    void SetVertexColorPresent(bool present) { m_State.hasVertexColor = present ? 1 : 0; }

    // ---- Frame cycle and presentation ----------------------------------------------------------------------
    void BeginFrame() override;
    void EndFrame() override;
    void PresentBackBuffer() override;
    bool IsValidState() override { return true; }
    bool HandleInvalidState() override { return true; }
    void FinishRendering() override;

    // ---- Vertex buffers and immediate mode (VBOGLES20, DynamicVBOGLES20, GfxDeviceGLES20Immediate.cpp) ----
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    DynamicGLES2VBO& GetDynamicGLES2VBO();
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAllUnits(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(int primitiveType) override;
    void ImmediateEnd() override;

    // ---- Read-back -----------------------------------------------------------------------------------------
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32) override;
    // Reads formats 1, 3, 4, 5 and 7 (straight when the GL's read format matches, else through RGBA and a
    // blit); false for other formats and for a rectangle that does not fit the image at the destination.
    bool ReadPixelsIntoImage(PixelImage& image, int x, int y, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle surface, RenderSurfaceHandle depthSurface, int x, int y, int width,
                               int height) override;

    // ---- Resources -----------------------------------------------------------------------------------------
    void ReleaseDynamicResources() override;
    int GetDefaultRenderTextureFormat() override;
    int GetDefaultHdrRenderTextureFormat() override;

    // ---- Surface layer and shell entry points --------------------------------------------------------------
    RenderSurfacesGLES20& GetSurfaces() { return m_Surfaces; }
    // GL_DEPTH_BITS of the bound framebuffer as the back buffer's depth format (0, 16 or other bits).
    void QueryBackBufferDepthFormat();
    // The surface framebuffer of the slot (0 or 1), generated on first need when render to texture exists.
    uint32_t EnsureSurfaceFramebuffer(int which);
    // The GL name of the texture, made (glGenTextures, recorded in the map) when it has none.
    uint32_t GetOrCreateGLTexture(TextureID texture);
    const DeviceStateGLES20& GetState() const { return m_State; }

  protected:
    // The OpenGL ES 3.0 device (GfxDeviceGLES30) shares this device's code for everything its own rules leave
    // as on OpenGL ES 2.0. It is built through this constructor, which sets up the members only: no console
    // line, no quad index table, no GL call; the derived constructor does its own steps.
    struct SharedCodeOnly
    {
    };
    explicit GfxDeviceGLES20(SharedCodeOnly);

    // The work of the sets above that are not redundant, out of line so that the checks stay small. The
    // texture change is virtual for the OpenGL ES 3.0 device's binding rules (the redundant-set check holds for
    // both devices); the blend change serves both, as the capability flags of its work-arounds are never set
    // on the 3.0 path and the colour rule asks ActiveTargetHasColor.
    [[gnu::noinline]] void ChangeBlendState(const DeviceBlendState* state, float alphaRef);
    [[gnu::noinline]] void ChangeRasterState(const DeviceRasterState* state);
    [[gnu::noinline]] void ChangeDepthState(const DeviceDepthState* state);
    [[gnu::noinline]] virtual void ChangeTexture(int unit, TextureID texture, int dimension, float mipBias);
    // The GL part of Clear once the target's colour rule has been applied to the flags.
    void ClearTargetBuffers(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil);
    // Whether the bound target has a colour buffer (a depth-only render texture has none): the surface layer's
    // answer on this device, the bound framebuffer record's on the OpenGL ES 3.0 device.
    bool ActiveTargetHasColor() const { return !m_TargetWithoutColor && m_Surfaces.ActiveTargetHasColor(); }
    void ApplyFrontFace();
    void SendPerDrawMatrices(const GpuProgramParameters& slots, UniformCache& cache);
    // The renderer's per-draw properties, onto the user program's parameters of the same name and kind.
    void ApplyPerDrawProperties(GpuProgramParameters& layout, UniformCache& cache);
    // SetTexture on unit 0 with the dimension and a mip bias of positive infinity.
    void BindTextureForUpload(TextureID texture, int dimension);
    // Every vertex attribute array off and the device's record of enabled arrays cleared (InvalidateState).
    virtual void DisableAttributeArrays();
    // Empties the immediate buffer and zeroes its current vertex; the quad index buffer is deleted, or only
    // forgotten when the GL objects were lost.
    void ResetImmediate(bool deleteQuadIndexBuffer);

    DeviceStateGLES20 m_State;
    TextureIdMap& m_TextureIds;    // the process-wide map
    const GfxCapabilities& m_Caps; // the process-wide capabilities, read by the render-state changes
    Matrix4x4f m_ViewMatrix;
    RenderSurfacesGLES20 m_Surfaces;
    // What differs on the OpenGL ES 3.0 device: its bound framebuffer may have no colour buffer, its generated
    // fixed-function programs are GLSL 300, and built-in matrices may live in its uniform blocks.
    bool m_TargetWithoutColor = false;
    int m_FixedFunctionGlslVersion = 200;
    GlesConstantBuffers* m_ConstantBuffers = nullptr; // null: no uniform blocks
};

// Indices of the built-in vectors draw preparation writes (-1 when the table lacks one), found once.
struct GLES20DrawVectors
{
    int materialEmission, materialAmbient, materialDiffuse, materialSpecular, materialShininess;
    int fogColor, fogParams, alphaTestReference, fixedFunctionColor, lightModelAmbient;
    int textureEnvColors[8];
};
const GLES20DrawVectors& GetGLES20DrawVectors();
// Writes built-in vector index unless it is -1.
void SetGLES20BuiltinVector(BuiltinShaderParamValues& params, int index, const Vector4f& value);

// Fills GfxCapabilities from the current GL (InitGLES20Capabilities), then constructs the device.
GfxDevice* CreateGLES20Device();
// The device, when the current device is the OpenGL ES 2.0 one; null otherwise.
GfxDeviceGLES20* GetGLES20DeviceIfCurrent();
