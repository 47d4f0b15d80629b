#pragma once
// The render-surface layer of the OpenGL ES 2.0 device: colour and depth surfaces (render textures' buffers
// and the screen's), the framebuffer objects that combine them, lazy switching between target setups,
// multisample resolve, discard and clear of contents, and the entry points through which the application
// shell hands the screen's own GL objects to the device.
//
// Target switches are lazy: SetRenderTargets records the requested setup; the GL sees it only when the
// device applies it (before clears, read-backs and draws, and at state synchronisation).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/GfxDevice/RenderSurface.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class GfxDeviceGLES20;

struct RenderSurfaceGLES20 : RenderSurfaceBase
{
    uint32_t renderbuffer = 0; // 0 when the pixels are in a texture or there is no buffer
    int32_t format = 0;        // RenderTextureFormat (colour) or DepthBufferFormat (depth)
    int32_t dimension = 2;     // colour surfaces: 2 or 4 (cube)
    bool hasStencil = false;   // depth surfaces
};

// Compared byte for byte: every setup is zero-filled before its fields are set.
struct RenderTargetSetup
{
    RenderSurfaceGLES20* color[4];
    RenderSurfaceGLES20* depth;
    int32_t colorCount;
    int32_t mipLevel;
    int32_t cubeFace; // -1 for none
    int32_t padding;

    RenderTargetSetup() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }
    bool operator==(const RenderTargetSetup& other) const { return std::memcmp(this, &other, sizeof(*this)) == 0; }
    bool operator<(const RenderTargetSetup& other) const { return std::memcmp(this, &other, sizeof(*this)) < 0; }
    bool Holds(const RenderSurfaceGLES20* surface) const;
};
static_assert(sizeof(RenderTargetSetup) == 56, "five surface pointers and four words, no hidden padding");

class RenderSurfacesGLES20
{
  public:
    explicit RenderSurfacesGLES20(GfxDeviceGLES20& device);
    ~RenderSurfacesGLES20();
    RenderSurfacesGLES20(const RenderSurfacesGLES20&) = delete;
    RenderSurfacesGLES20& operator=(const RenderSurfacesGLES20&) = delete;

    // ---- Device operations ---------------------------------------------------------------------------------
    RenderSurfaceGLES20* CreateColorSurface(TextureID texture, int width, int height, int samples, int dimension,
                                            int format, uint32_t flags);
    RenderSurfaceGLES20* CreateDepthSurface(TextureID texture, int width, int height, int samples, int depthFormat,
                                            uint32_t flags);
    // False for a back-buffer surface (left alone); otherwise destroys it and nulls the pointer.
    bool DestroySurface(RenderSurfaceHandle& surface);
    // True when the targets changed.
    bool SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                          int cubeFace);
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination);
    void DiscardContents(RenderSurfaceHandle surface);
    void GrabIntoRenderTexture(RenderSurfaceHandle surface, int x, int y, int width, int height);
    RenderSurfaceGLES20* GetActiveColor() const { return m_Requested.color[0]; }
    // Reading the active colour target: applies the requested setup and remembers the bound framebuffer; a
    // multisampled target is resolved into a temporary single-sample surface, which is bound. End re-binds
    // the remembered framebuffer and destroys the temporary surface.
    struct ColorReadBack
    {
        uint32_t boundFramebuffer = 0;
        RenderSurfaceGLES20* temporary = nullptr;
    };
    ColorReadBack BeginColorReadBack();
    void EndColorReadBack(ColorReadBack& readBack);
    RenderSurfaceGLES20* GetActiveDepth() const { return m_Requested.depth; }

    // Applies the requested setup when it is not applied yet.
    void ApplyRequested();
    void SetViewport(const int rect[4]);
    void SetScissorRect(const int rect[4]);
    void BeginFrame();
    void EndFrame();
    // Forgets every cached framebuffer without deleting the GL names (the GL objects were lost).
    void ForgetFramebuffers();
    // Records the framebuffer bound now as the back buffer's, once (unless the shell registered one).
    void CaptureDefaultFramebuffer();

    // Inline: every blend-state change asks.
    bool ActiveTargetHasColor() const
    {
        const RenderSurfaceGLES20* color = m_Requested.color[0];
        return color == nullptr || color->backBuffer || !IsDepthRTFormat(color->format);
    }
    bool ActiveTargetIsMultisampled() const
    {
        const RenderSurfaceGLES20* color = m_Requested.color[0];
        return color != nullptr && color->samples > 1;
    }
    // The requested colour surface's format; -1 when the requested colour is the back buffer's.
    int GetDefaultFormat() const;

    // ---- The shell's entry points ----------------------------------------------------------------------------
    RenderSurfaceGLES20* CreateExternalColorSurface(RenderSurfaceHandle existing, uint32_t textureName,
                                                    uint32_t renderbuffer, int width, int height, bool use32bitColor,
                                                    int samples, bool isBackBuffer);
    RenderSurfaceGLES20* CreateExternalDepthSurface(RenderSurfaceHandle existing, uint32_t textureName,
                                                    uint32_t renderbuffer, int width, int height, bool use24bitDepth,
                                                    int samples, bool isBackBuffer);
    void DestroyExternalSurface(RenderSurfaceHandle surface);
    void SetExternalFramebuffer(RenderSurfaceHandle color, RenderSurfaceHandle depth, uint32_t framebuffer);
    void SetBackBufferFromExternal(RenderSurfaceHandle color, RenderSurfaceHandle depth);

    // ---- Inspection (tests, diagnostics) -------------------------------------------------------------------
    RenderSurfaceGLES20* GetBackBufferColor() { return &m_BackBufferColor; }
    RenderSurfaceGLES20* GetBackBufferDepth() { return &m_BackBufferDepth; }
    const RenderTargetSetup& GetRequested() const { return m_Requested; }
    const RenderTargetSetup& GetApplied() const { return m_Applied; }
    bool IsRequestedApplied() const { return m_RequestedApplied; }
    size_t GetFramebufferCount() const { return m_Framebuffers.size(); }
    uint32_t GetDefaultFramebuffer() const { return m_DefaultFramebuffer; }
    int GetLiveSurfaceCount() const { return m_LiveSurfaces; }

  private:
    // The record the shell's entry points fill: the existing one reset (its old texture identifier given
    // back) or a new one, with the fields colour and depth surfaces share.
    RenderSurfaceGLES20* ResetExternalSurface(RenderSurfaceHandle existing, uint32_t textureName, uint32_t renderbuffer,
                                              int width, int height, int samples, bool isBackBuffer);
    RenderTargetSetup MakeBackBufferSetup();
    RenderTargetSetup MakeSetup(RenderSurfaceGLES20* color, RenderSurfaceGLES20* depth);
    uint32_t GetOrCreateFramebuffer(const RenderTargetSetup& setup);
    void BindFramebuffer(uint32_t framebuffer);
    uint32_t CurrentFramebuffer() const;
    // Frees the record and every cached framebuffer that holds it (no device-state invalidation).
    void DestroySurfaceObjects(RenderSurfaceGLES20*& surface);
    void DiscardAttachments(bool color, bool depth, uint32_t target);
    void ClearContents(bool color, bool depth);
    bool ResolveInto(RenderSurfaceGLES20* destination);
    RenderSurfaceGLES20* CreateTemporaryResolveSurface();
    uint32_t EnsureGLTexture(TextureID texture);

    GfxDeviceGLES20& m_Device;
    // Placeholders for a missing colour or depth surface in a setup, and the back buffer's records.
    RenderSurfaceGLES20 m_PlaceholderColor;
    RenderSurfaceGLES20 m_PlaceholderDepth;
    RenderSurfaceGLES20 m_BackBufferColor;
    RenderSurfaceGLES20 m_BackBufferDepth;
    RenderTargetSetup m_Requested;
    RenderTargetSetup m_Applied;
    bool m_RequestedApplied = true;
    bool m_DefaultFramebufferCaptured = false;
    uint32_t m_DefaultFramebuffer = 0;
    core::map<RenderTargetSetup, uint32_t, std::less<RenderTargetSetup>, kMemGfxDevice> m_Framebuffers;
    int m_Viewport[4] = {0, 0, 0, 0};
    int m_Scissor[4] = {0, 0, 0, 0};
    int m_LiveSurfaces = 0;
};
