#pragma once
// ClearFrameGfxDevice: a named stand-in for the OpenGL ES 2.0 and 3.0 devices until they land. It draws
// nothing: each frame it clears its back buffer (the main display's engine surfaces, set through the shell's
// back-buffer hook) to opaque black and presents it through the shell (ShellPresentFrame: the main display
// resolves, blits and shows it in the window), so the shell's frame and present path runs end to end. Every other
// operation is a no-op with a neutral answer; creation operations answer null.
//
// InstallClearFrameGfxDeviceFactories registers it for GL levels 2 and 3.

#include "Runtime/GfxDevice/GfxThreadableDevice.h"

class ClearFrameGfxDevice final : public GfxThreadableDevice
{
  public:
    explicit ClearFrameGfxDevice(int glLevel);

    int GetGLLevel() const { return m_GLLevel; }
    int GetFramesPresented() const { return m_FramesPresented; }

    void InvalidateState() override {}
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
    void SetMaterial(const ColorRGBAf&, const ColorRGBAf&, const ColorRGBAf&, const ColorRGBAf&, float) override {}
    void SetColor(const ColorRGBAf&) override {}
    void SetViewport(const int rect[4]) override;
    void GetViewport(int outRect[4]) const override;
    void SetScissorRect(const int rect[4]) override;
    void DisableScissor() override { m_ScissorEnabled = false; }
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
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
    void EnableFog(const GfxFogParams&) override {}
    void DisableFog() override {}
    VBO* CreateVBO() override { return nullptr; }
    void DeleteVBO(VBO*) override {}
    DynamicVBO& GetDynamicVBO() override { return m_DynamicVBO; }
    GpuSkinningJob* CreateGpuSkinningJob() override { return nullptr; }
    void DeleteGpuSkinningJob(GpuSkinningJob*) override {}
    void RunGpuSkinning(GpuSkinningJob*, bool) override {}
    void UploadGpuSkinSource(GpuSkinningJob*, const void*, const void*, bool) override {}
    void UploadGpuSkinBones(GpuSkinningJob*, int, const Matrix4x4f*) override {}
    RenderSurfaceHandle CreateRenderColorSurface(TextureID, int, int, int, int, uint32_t) override { return nullptr; }
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID, int, int, int, int, uint32_t) override { return nullptr; }
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override { surface = nullptr; }
    void SetRenderTargets(int, RenderSurfaceHandle*, RenderSurfaceHandle, int, int, uint32_t) override {}
    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void DiscardSurfaceContents(RenderSurfaceHandle) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int) override { return nullptr; }
    RenderSurfaceHandle GetActiveRenderDepthSurface() override { return nullptr; }
    void UploadTexture2D(TextureID, int, const uint8_t*, int, int, int, int, int, uint32_t, int, int) override {}
    void UploadTextureSubData2D(TextureID, const uint8_t*, int, int, int, int, int, int, int, int) override {}
    void UploadTextureCube(TextureID, const uint8_t*, int, int, int, int, int, uint32_t, int) override {}
    void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, int, int, uint32_t) override {}
    void DeleteTexture(TextureID) override {}
    bool PresentsAtEndOfFrame() const override { return true; }
    // Binds the back buffer's framebuffer and clears its colour, depth and stencil, colour to black.
    void BeginFrame() override;
    void EndFrame() override {}
    // Hands the frame to the shell, which presents the main display.
    void PresentBackBuffer() override;
    bool IsValidState() override { return true; }
    void FinishRendering() override;
    void ImmediateVertex(float, float, float) override {}
    void ImmediateNormal(float, float, float) override {}
    void ImmediateColor(float, float, float, float) override {}
    void ImmediateTexCoordAllUnits(float, float, float) override {}
    void ImmediateTexCoord(int, float, float, float) override {}
    void ImmediateBegin(int) override {}
    void ImmediateEnd() override {}
    // Reads the bound framebuffer back as the OpenGL ES devices do (RGBA, unsigned bytes, tight rows).
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32) override;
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

  private:
    // Hands out no chunks: nothing draws through this device.
    class NoChunkDynamicVBO final : public DynamicVBO
    {
      public:
        bool GetChunk(uint32_t, uint32_t, uint32_t, int, void** outVertices, void** outIndices) override
        {
            if (outVertices != nullptr)
                *outVertices = nullptr;
            if (outIndices != nullptr)
                *outIndices = nullptr;
            return false;
        }
        void ReleaseChunk(uint32_t, uint32_t) override {}
        void DrawChunk(const VertexChannelMap&) override {}
    };

    int m_GLLevel;
    int m_FramesPresented = 0;
    int m_Viewport[4] = {0, 0, 0, 0};
    int m_Scissor[4] = {0, 0, 0, 0};
    bool m_ScissorEnabled = false;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    NoChunkDynamicVBO m_DynamicVBO;
};

// Registers the stand-in as the device of GL levels 2 and 3.
void InstallClearFrameGfxDeviceFactories();
