#pragma once
// GfxDeviceGLES30: the graphics device used when the shell obtained an OpenGL ES 3.0 context. It is built on
// the OpenGL ES 2.0 device's plan and shares its code (it derives from GfxDeviceGLES20): the state record that
// shadows GL state, transforms, render-state objects, texture combiners, fixed-function state and draw
// preparation are the same. What differs is here:
//
// - the object, its capabilities and the frame (GfxDeviceGLES30.cpp, GlesCapabilitiesGLES30.cpp): the frame
//   start clears the back buffer, the frame end invalidates its depth and advances the buffer pool;
// - render state, textures, immediate mode and draw preparation (GfxDeviceGLES30Draw.cpp): the colour mask
//   follows the bound framebuffer, viewport and scissor go straight to GL, textures may be 3D and keep
//   their mip bias, immediate batches draw from client memory or pooled buffers, generated programs are
//   GLSL 300 and built-in matrices may live in uniform blocks;
// - every GL buffer comes from the buffer pool (DataBufferGLES30.h);
// - render surfaces are bound at once through a cache of framebuffer objects (GfxDeviceGLES30Surfaces.cpp,
//   RenderSurfacesGLES30.h), with the shell's entry points for the screen's GL objects;
// - vertex buffers keep their data in pooled buffers with vertex array objects (VBOGLES30.h), the dynamic
//   vertex buffer maps pooled buffers (DynamicVBOGLES30.h);
// - read-back and grabs resolve multisampled sources by framebuffer blits (GfxDeviceGLES30Readback.cpp);
// - skinned meshes are deformed on the GPU by transform feedback (TransformFeedbackSkinning.h).

#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GlesConstantBuffers.h"
#include "Runtime/GfxDevice/GLES/RenderSurfacesGLES30.h"

#include <cmath>
#include <cstdint>

class DataBufferGLES30;
class DynamicGLES3VBO;

class GfxDeviceGLES30 final : public GfxDeviceGLES20
{
  public:
    GfxDeviceGLES30();
    ~GfxDeviceGLES30() override;

    // ---- State and clearing --------------------------------------------------------------------------------
    void InvalidateState() override;
    void SyncExternalState() override {}
    void ResetExternalState() override { InvalidateState(); }
    // As on OpenGL ES 2.0, without the surface layer; a bound framebuffer without colour drops the colour bit.
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) override;
    void RegisterConstantBuffer(int bufferName, int sizeInBytes) override;

    // ---- Viewport and scissor: straight to GL --------------------------------------------------------------
    void SetViewport(const int rect[4]) override;
    void SetScissorRect(const int rect[4]) override;

    // ---- Textures ------------------------------------------------------------------------------------------
    void SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel, bool hasMipMap,
                          int colorSpace) override;
    void DeleteTexture(TextureID texture) override;
    // The mip bias SetTexture stored for the unit (+infinity when none was given since the last reset).
    float GetTextureUnitMipBias(int unit) const;

    // ---- Texture upload (the OpenGL ES 3.0 upload, 3D textures included) -----------------------------------
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* srcData, int srcSize, int width, int height,
                         int format, int mipCount, uint32_t uploadFlags, int skipMipLevels, int lightmapFormat,
                         int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y,
                                int width, int height, int format, int colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize, int size,
                           int format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height, int depth,
                         int format, int mipCount, uint32_t uploadFlags) override;

    // ---- Render surfaces (GfxDeviceGLES30Surfaces.cpp) -----------------------------------------------------
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int dimension, int format,
                                                 uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int dimension,
                                                 int depthFormat, uint32_t createFlags) override;
    // With the sample count the device interface does not carry (the shell's and tests' multisampled
    // surfaces). volumeDepth is not used: render targets are 2D or cube.
    RenderSurfaceGLES30* CreateColorSurface(TextureID texture, int width, int height, int samples, int dimension,
                                            int format, uint32_t createFlags);
    RenderSurfaceGLES30* CreateDepthSurface(TextureID texture, int width, int height, int samples, int dimension,
                                            int depthFormat, uint32_t createFlags);
    // Back-buffer surfaces are left alone, as on OpenGL ES 2.0: the shell's GL objects are never deleted
    // through the device.
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void SetRenderTargets(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface, int mipLevel,
                          int cubeFace, uint32_t flags) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardSurfaceContents(RenderSurfaceHandle surface) override;
    // Blits the active render texture's depth into the depth surface; nothing while the back buffer is active.
    void ResolveDepthIntoTexture(RenderSurfaceHandle colorSurface, RenderSurfaceHandle depthSurface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    // The temporary framebuffer of screen read-back and grabs: renderbuffers of the internal formats (0: none)
    // at the size, kept in the cache for reuse.
    FramebufferGLES30* GetReadbackFramebuffer(uint32_t colorFormat, uint32_t depthFormat, int width, int height);

    // ---- The shell's entry points for the screen's GL objects -----------------------------------------------
    // A new surface every time over the given GL texture (a 2D texture surface, no GL allocation) or
    // renderbuffer (0 makes one); existing gives its texture identifier to the new surface.
    RenderSurfaceGLES30* CreateExternalColorSurface(RenderSurfaceHandle existing, uint32_t textureName,
                                                    uint32_t renderbuffer, int width, int height, bool use32bitColor,
                                                    int samples, bool isBackBuffer);
    RenderSurfaceGLES30* CreateExternalDepthSurface(RenderSurfaceHandle existing, uint32_t textureName,
                                                    uint32_t renderbuffer, int width, int height, bool use24bitDepth,
                                                    int samples, bool isBackBuffer);
    // Destroys the surface and what it holds (its texture identifier or renderbuffer).
    void DestroyExternalSurface(RenderSurfaceHandle surface);
    // Caches the pair's framebuffer record under the shell's GL framebuffer name.
    void SetExternalFramebuffer(RenderSurfaceHandle color, RenderSurfaceHandle depth, uint32_t framebuffer);
    // Caches the pair's record as the window's own framebuffer (name 0): the pair's GL objects are only its
    // description (size, format), the window system's buffers are drawn.
    void SetExternalWindowFramebuffer(RenderSurfaceHandle color, RenderSurfaceHandle depth);
    // The pair's record becomes the back buffer, bound at once.
    void SetBackBufferFromExternal(RenderSurfaceHandle color, RenderSurfaceHandle depth);

    // ---- Immediate mode and draw preparation ---------------------------------------------------------------
    void ImmediateEnd() override;

    // ---- Vertex buffers (VBOGLES30.cpp, DynamicVBOGLES30.cpp) ----------------------------------------------
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;

    // ---- Read-back and grabs (GfxDeviceGLES30Readback.cpp) ---------------------------------------------------
    // False, with the error "Active FBO is not compatible with screenshots", when the active render texture's
    // colour is not a format GL reads as RGBA bytes.
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32) override;
    bool ReadPixelsIntoImage(PixelImage& image, int x, int y, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle surface, RenderSurfaceHandle depthSurface, int x, int y, int width,
                               int height) override;
    // The internal format of the back buffer's colour from its bit depths; 0 when none fits.
    uint32_t QueryBackBufferColorFormat();

    // ---- GPU skinning by transform feedback ----------------------------------------------------------------
    GpuSkinningJob* CreateGpuSkinningJob() override;
    void DeleteGpuSkinningJob(GpuSkinningJob* job) override;
    void RunGpuSkinning(GpuSkinningJob* job, bool flush) override;
    void UploadGpuSkinSource(GpuSkinningJob* job, const void* sourceVertices, const void* skinData,
                             bool force) override;
    void UploadGpuSkinBones(GpuSkinningJob* job, int boneCount, const Matrix4x4f* bones) override;

    // ---- Frame cycle ---------------------------------------------------------------------------------------
    void BeginFrame() override;
    void EndFrame() override;

    // ---- Resources -----------------------------------------------------------------------------------------
    void ReleaseDynamicResources() override;
    int GetDefaultRenderTextureFormat() override { return GfxDevice::GetDefaultRenderTextureFormat(); }
    int GetDefaultHdrRenderTextureFormat() override { return GfxDevice::GetDefaultHdrRenderTextureFormat(); }

    // ---- Inspection (tests, the shell) ---------------------------------------------------------------------
    // The framebuffer bound for drawing; null while the back buffer is.
    const FramebufferGLES30* GetCurrentFramebuffer() const { return m_CurrentFramebuffer; }
    const FramebufferGLES30* GetBackBufferFramebuffer() const { return m_ScreenFramebuffer; }
    // The shell's surfaces alive now (a rebuild replaces them, never leaks them).
    int GetLiveExternalSurfaceCount() const { return m_LiveExternalSurfaces; }
    const FramebufferCacheGLES30* GetFramebufferCache() const { return m_FramebufferCache; }
    GlesConstantBuffers& GetConstantBuffers() { return m_ConstantBufferSet; }
    const DataBufferGLES30* GetImmediateQuadIndexBuffer() const { return m_QuadIndexBuffer; }

  private:
    void ChangeTexture(int unit, TextureID texture, int dimension, float mipBias) override;
    void DisableAttributeArrays() override;
    void ActivateTextureUnit(int unit);

    FramebufferCacheGLES30& Cache();
    // Binds a framebuffer record (draw buffers, pending invalidations); null binds the back buffer.
    void BindFramebuffer(FramebufferGLES30* framebuffer);
    void BindBackBuffer();
    // Makes the record the active one (null: the back buffer) and notes whether it writes colour.
    void MakeActive(FramebufferGLES30* framebuffer);
    bool IsBackBufferSurface(const RenderSurfaceGLES30* surface) const;
    RenderSurfaceGLES30* CreateTextureSurface(TextureID texture, int width, int height, int dimension,
                                              uint32_t internalFormat, bool depth, uint32_t createFlags);
    RenderSurfaceGLES30* CreateRenderbufferSurface(int width, int height, int samples, int dimension,
                                                   uint32_t internalFormat);
    RenderSurfaceGLES30* CreateExternalSurface(RenderSurfaceHandle existing, uint32_t textureName,
                                               uint32_t renderbuffer, int width, int height, uint32_t internalFormat,
                                               int samples, bool isBackBuffer, bool color);
    void ReleaseImmediateQuadIndexBuffer();
    uint32_t BackBufferReadBuffer() const;
    bool IsBackBufferMultisampled();
    // Skinning binds programs, textures and vertex arrays behind the state record: it forgets what they were.
    void ForgetStateChangedBySkinning();

    GlesConstantBuffers m_ConstantBufferSet;
    float m_MipBias[kGLES20TextureUnits];
    DataBufferGLES30* m_QuadIndexBuffer = nullptr; // pooled, made on the first quad batch
    DynamicGLES3VBO* m_DynamicVBO = nullptr;       // made on the first request
    FramebufferCacheGLES30* m_FramebufferCache = nullptr;
    FramebufferGLES30* m_CurrentFramebuffer = nullptr;
    // Nothing assigns it: switching to the back buffer binds the shell's registered record.
    FramebufferGLES30* m_BackBufferFramebuffer = nullptr;
    FramebufferGLES30* m_ScreenFramebuffer = nullptr; // the record the shell registered for the screen
    int m_LiveExternalSurfaces = 0;
    DummyRenderSurfaceGLES30 m_BackBufferColor;
    DummyRenderSurfaceGLES30 m_BackBufferDepth;
};

// Fills GfxCapabilities from the current GL (InitGLES30Capabilities), then constructs the device.
GfxDevice* CreateGLES30Device();
// The device, when the current device is the OpenGL ES 3.0 one; null otherwise.
GfxDeviceGLES30* GetGLES30DeviceIfCurrent();
