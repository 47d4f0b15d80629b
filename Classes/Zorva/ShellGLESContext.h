#pragma once
// The shell's window context as a rendering-surface context, and the presenter that shows a display's
// system framebuffer in that window. The main display adopts the context the back end made for the main
// window (SDL2's window context, or the headless pbuffer context); its system framebuffer is a renderbuffer,
// so presenting copies it onto the window's own framebuffer and then lets the back end present (a buffer swap,
// or handing the frame to the driver when headless). Where EGL lets a renderbuffer share a texture's pixels,
// the presenter gives the layer such storage and draws the texture into the window; elsewhere it blits. Where
// the application lets it and the copy would change nothing (the layer's size and formats are the window's),
// the engine draws its frames straight into the window's framebuffer and the present only presents.

#include "Classes/Zorva/GLES/GLESContext.h"
#include "Classes/Zorva/GLES/GLLayer.h"
#include "Platform/GLES/EGLContextGLES.h"
#include "Platform/Shell/GLSurface.h"

#include <cstdint>

namespace shell
{
class Window;
} // namespace shell

class ShellGLESContext final : public GLESContext
{
  public:
    explicit ShellGLESContext(shell::GLContext& context);
    const GLDispatchTable& GetDispatch() const override { return m_Context.GetDispatch(); }
    shell::GLContext& GetShellContext() const { return m_Context; }

  private:
    bool MakeCurrentNative() override;
    shell::GLContext& m_Context;
};

class ShellWindowPresenter final : public GLLayerPresenter
{
  public:
    explicit ShellWindowPresenter(shell::GLContext& context) : m_Context(context) {}
    ~ShellWindowPresenter() override;
    ShellWindowPresenter(const ShellWindowPresenter&) = delete;
    ShellWindowPresenter& operator=(const ShellWindowPresenter&) = delete;

    // Shows the renderbuffer on the window's framebuffer (its whole drawable), then presents it. A
    // renderbuffer of this presenter's storage at the window's size is drawn from the storage's texture
    // pixel for pixel; otherwise the renderbuffer is blitted (scaled when the sizes differ).
    bool PresentRenderbuffer(GLLayer& layer, GLESContext& context, uint32_t renderbuffer) override;
    // RGBA8 storage on an OpenGL ES 3 EGL context: a texture of the drawable's size whose pixels the bound
    // renderbuffer shares through an EGL image. False (plain storage) elsewhere.
    bool AllocateStorage(GLLayer& layer, GLESContext& context) override;
    void ReleaseStorage(GLLayer& layer, GLESContext& context) override;
    // Lets the engine draw the layer's frames straight into the window's framebuffer. The application allows it
    // for its main view, which fills the window; the window's overlays are drawn over each frame once it is in
    // the window (and in the engine's stead while it pauses, over a cleared window). Off by default: the
    // frames are drawn into the layer's renderbuffer and copied into the window.
    void AllowDrawingIntoWindow(bool allow) { m_DrawingIntoWindowAllowed = allow; }
    // The window whose overlays (the screens the shell draws over the game) are drawn over each frame before
    // it is presented; null: none. Kept by pointer.
    void SetOverlayWindow(const shell::Window* window) { m_OverlayWindow = window; }
    // True when allowed, on this presenter's window context at API level 3, for an RGBA8 layer of the window's
    // size, and when the window's framebuffer has RGBA8 colour, 24-bit depth and 8-bit stencil (what the
    // surface's own buffers have): the window then gets the very pixels the copy would give it.
    bool CanDrawIntoWindow(const GLLayer& layer, GLESContext& context) override;
    // Whether the renderbuffer's storage is this presenter's texture (its unscaled presents draw it).
    bool GaveStorageTo(uint32_t renderbuffer) const
    {
        return m_StorageTexture != 0 && renderbuffer != 0 && renderbuffer == m_StorageRenderbuffer;
    }
    // Builds what the first present runs without presenting: the GL builds its programs now (Mesa compiles
    // them at the first draw or blit), not at the first present. The draw from the storage's texture is
    // prepared by drawing it once; a blit from a scratch renderbuffer of the layer's format: an unscaled one
    // with a scratch of a few pixels blitted unscaled into the corner (the programs depend on the formats,
    // the filter and whether each side is a power of two, not on the size), a scaled one with a scratch of
    // the layer's size. What it writes into the window's framebuffer is covered by the first present. The
    // framebuffer and renderbuffer bindings, and the state the draw touches, are restored.
    void PreparePresent(GLLayer& layer, GLESContext& context);

  private:
    bool BlitRenderbuffer(GLLayer& layer, GLESContext& context, uint32_t renderbuffer);
    // Draws the overlay window's overlays over the frame in the window's framebuffer, then presents.
    void PresentWithOverlays();
    // Draws the storage's texture over the window's framebuffer; false when the draw's program cannot be
    // built (the caller blits instead).
    bool DrawStorage(const GLDispatchTable& gl);
    bool BuildDraw(const GLDispatchTable& gl);
    // Whether the window's framebuffer has the surface's formats (asked of the GL once).
    bool WindowFramebufferMatches(const GLDispatchTable& gl);

    shell::GLContext& m_Context;
    // The storage this presenter gave a renderbuffer: the texture, the image the renderbuffer was given, and
    // the size.
    uint32_t m_StorageRenderbuffer = 0;
    uint32_t m_StorageTexture = 0;
    EGLTextureImage m_StorageImage;
    int m_StorageWidth = 0;
    int m_StorageHeight = 0;
    // The draw's program and its empty vertex array (the quad's corners come from the vertex index).
    uint32_t m_DrawProgram = 0;
    uint32_t m_DrawVertexArray = 0;
    bool m_DrawUnavailable = false;
    bool m_DrawingIntoWindowAllowed = false;
    const shell::Window* m_OverlayWindow = nullptr;
    // The window framebuffer's formats: unknown until asked, then whether they match.
    enum class WindowFormat
    {
        kUnknown,
        kMatches,
        kDiffers
    };
    WindowFormat m_WindowFormat = WindowFormat::kUnknown;
};
