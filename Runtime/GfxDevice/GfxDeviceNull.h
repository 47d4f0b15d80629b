#pragma once
// GfxDeviceNull: the device that draws nothing. Every operation the device interface leaves to the devices
// is here a no-op or a neutral answer, so a device (a stand-in, a test device, a real device while it is
// being built) derives from it and overrides only what it does. Like the OpenGL ES devices it derives from
// GfxThreadableDevice and is threadable; its renderer kind stays kGfxRendererNone until a derived device
// sets its own.
//
// The answers:
// - state, render states, material, colour, lights, fog, texture binding and parameters, texture
//   transforms, shaders, skinning, uploads, surface resolves and discards, immediate-mode calls and draw
//   preparation do nothing;
// - creation operations (render-state objects, texture combiners, VBOs, GPU skinning jobs, render
//   surfaces) answer null, and the deletions null the caller's pointer where it is passed by reference;
// - the world, view and projection matrices are kept as set (identity at first); the world-view matrix is
//   the world matrix (the device multiplies nothing);
// - the viewport and scissor rectangle read as zeros and the scissor as disabled;
// - the dynamic VBO hands out no chunks;
// - the frame: BeginFrame sets and EndFrame clears insideFrame, presenting does nothing, the device
//   presents at the end of the frame and its state is always valid;
// - read-backs (screenshot, pixels into an image) answer false and leave the destination untouched;
// - texture generation needs neither positions nor normals; shader activity is false;
// - native texture names are the ones registered with the base (GetNativeTextureNameBase);
// - a fog variant answers the fog mode asked for.

#include "Runtime/GfxDevice/GfxThreadableDevice.h"

class GfxDeviceNull : public GfxThreadableDevice
{
  public:
    GfxDeviceNull();

    // ---- State, render states and clearing -----------------------------------------------------------------
    void InvalidateState() override {}
    void Clear(uint32_t, const ColorRGBAf&, float, int) override {}
    DeviceBlendState* CreateBlendState(const GfxBlendState&) override { return nullptr; }
    DeviceDepthState* CreateDepthState(const GfxDepthState&) override { return nullptr; }
    DeviceStencilState* CreateStencilState(const GfxStencilState&) override { return nullptr; }
    DeviceRasterState* CreateRasterState(const GfxRasterState&) override { return nullptr; }
    void SetBlendState(const DeviceBlendState*, float) override {}
    void SetRasterState(const DeviceRasterState*) override {}
    void SetDepthState(const DeviceDepthState*) override {}
    void SetStencilState(const DeviceStencilState*, int) override {}
    void SetInvertFrontFace(bool) override {}

    // ---- Transforms ----------------------------------------------------------------------------------------
    void SetWorldMatrix(const Matrix4x4f& matrix) override { m_World = matrix; }
    void SetViewMatrix(const Matrix4x4f& matrix) override { m_View = matrix; }
    void SetProjectionMatrix(const Matrix4x4f& matrix) override { m_Projection = matrix; }
    const Matrix4x4f& GetWorldViewMatrix() const override { return m_World; }
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_Projection; }
    void SetNormalizationAndBackface(int, bool) override {}
    void SetFixedFunctionLighting(bool, bool, int) override {}

    // ---- Material, colour, viewport and scissor ------------------------------------------------------------
    void SetMaterial(const ColorRGBAf&, const ColorRGBAf&, const ColorRGBAf&, const ColorRGBAf&, float) override {}
    void SetColor(const ColorRGBAf&) override {}
    void SetViewport(const int[4]) override {}
    void GetViewport(int outRect[4]) const override;
    void SetScissorRect(const int[4]) override {}
    void DisableScissor() override {}
    bool IsScissorEnabled() const override { return false; }
    void GetScissorRect(int outRect[4]) const override;

    // ---- Textures and texture combiners --------------------------------------------------------------------
    TextureCombiners* CreateTextureCombiners(const TextureCombinersDesc&) override { return nullptr; }
    void DeleteTextureCombiners(TextureCombiners*& combiners) override { combiners = nullptr; }
    void SetTextureCombiners(TextureCombiners*, const PropertySheet*) override {}
    void SetTexture(int, int, int, TextureID, int, float) override {}
    void SetTextureParams(TextureID, int, int, int, int, bool, int) override {}
    void SetTextureTransform(int, int, int, bool, const float[16]) override {}

    // ---- GPU programs --------------------------------------------------------------------------------------
    bool IsShaderActive() const override { return false; }
    void DestroySubProgram(SubProgram*) override {}

    // ---- Fixed-function lights and fog ---------------------------------------------------------------------
    void DisableLights(int) override {}
    void SetLight(int, const GfxVertexLight&) override {}
    void SetAmbient(const ColorRGBAf&) override {}
    void EnableFog(const GfxFogParams&) override {}
    void DisableFog() override {}

    // ---- Vertex buffers and skinning -----------------------------------------------------------------------
    VBO* CreateVBO() override { return nullptr; }
    void DeleteVBO(VBO*) override {}
    DynamicVBO& GetDynamicVBO() override { return m_DynamicVBO; }
    GpuSkinningJob* CreateGpuSkinningJob() override { return nullptr; }
    void DeleteGpuSkinningJob(GpuSkinningJob*) override {}
    void RunGpuSkinning(GpuSkinningJob*, bool) override {}
    void UploadGpuSkinSource(GpuSkinningJob*, const void*, const void*, bool) override {}
    void UploadGpuSkinBones(GpuSkinningJob*, int, const Matrix4x4f*) override {}

    // ---- Render surfaces -----------------------------------------------------------------------------------
    RenderSurfaceHandle CreateRenderColorSurface(TextureID, int, int, int, int, uint32_t) override { return nullptr; }
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID, int, int, int, int, uint32_t) override { return nullptr; }
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override { surface = nullptr; }
    void SetRenderTargets(int, RenderSurfaceHandle*, RenderSurfaceHandle, int, int, uint32_t) override {}
    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void DiscardSurfaceContents(RenderSurfaceHandle) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int) override { return nullptr; }
    RenderSurfaceHandle GetActiveRenderDepthSurface() override { return nullptr; }

    // ---- Texture upload ------------------------------------------------------------------------------------
    void UploadTexture2D(TextureID, int, const uint8_t*, int, int, int, int, int, uint32_t, int, int, int) override {}
    void UploadTextureSubData2D(TextureID, const uint8_t*, int, int, int, int, int, int, int, int) override {}
    void UploadTextureCube(TextureID, const uint8_t*, int, int, int, int, int, uint32_t, int) override {}
    void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, int, int, uint32_t) override {}
    void DeleteTexture(TextureID) override {}

    // ---- Frame cycle and presentation ----------------------------------------------------------------------
    bool PresentsAtEndOfFrame() const override { return true; }
    void BeginFrame() override { insideFrame = true; }
    void EndFrame() override { insideFrame = false; }
    void PresentBackBuffer() override {}
    bool IsValidState() override { return true; }
    void FinishRendering() override {}

    // ---- Immediate mode and read-back ----------------------------------------------------------------------
    void ImmediateVertex(float, float, float) override {}
    void ImmediateNormal(float, float, float) override {}
    void ImmediateColor(float, float, float, float) override {}
    void ImmediateTexCoordAllUnits(float, float, float) override {}
    void ImmediateTexCoord(int, float, float, float) override {}
    void ImmediateBegin(int) override {}
    void ImmediateEnd() override {}
    bool CaptureScreenshot(int, int, int, int, uint8_t*) override { return false; }
    bool ReadPixelsIntoImage(PixelImage&, int, int, int, int, int, int) override { return false; }
    void GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int) override {}
    void PrepareDraw(int) override {}
    bool TexGenNeedsPosition(int) const override { return false; }
    bool TexGenNeedsNormal(int) const override { return false; }
    bool AnyTexGenNeedsPosition() const override { return false; }
    bool AnyTexGenNeedsNormal() const override { return false; }

    // ---- Resources -----------------------------------------------------------------------------------------
    void ReleaseDynamicResources() override {}
    uint32_t GetNativeTextureName(TextureID texture) override { return GetNativeTextureNameBase(texture); }

    // ---- Threadable device ---------------------------------------------------------------------------------
    void ApplyTextureCombiners(TextureCombiners*, const TexEnvBinding*, const ColorRGBAf*) override {}
    void SetShaders(GpuProgram* const[kShaderTypeCount], const GpuProgramParameters* const[kShaderTypeCount],
                    const uint8_t* const[kShaderTypeCount]) override
    {
    }
    int CreateGpuProgramFogVariant(SubProgram* const[kShaderTypeCount], int fogMode) override { return fogMode; }

  private:
    // Hands out no chunks: nothing draws through this device.
    class NoChunkDynamicVBO final : public DynamicVBO
    {
      public:
        bool GetChunk(uint32_t, uint32_t, uint32_t, int, void** outVertices, void** outIndices) override;
        void ReleaseChunk(uint32_t, uint32_t) override {}
        void DrawChunk(const VertexChannelMap&) override {}
    };

    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    NoChunkDynamicVBO m_DynamicVBO;
};
