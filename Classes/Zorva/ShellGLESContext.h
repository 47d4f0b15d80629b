#pragma once
// The shell's window context as a rendering-surface context, and the presenter that shows a display's
// system framebuffer in that window. The main display adopts the context the back end made for the main
// window (SDL2's window context, or the headless pbuffer context); its system framebuffer is a renderbuffer,
// so presenting blits it onto the window's own framebuffer and then lets the back end present (a buffer swap,
// or waiting for the frame when headless).

#include "Classes/Zorva/GLES/GLESContext.h"
#include "Classes/Zorva/GLES/GLLayer.h"
#include "Platform/Shell/GLSurface.h"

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
    // Scales the renderbuffer onto the window's framebuffer (its whole drawable), then presents it.
    bool PresentRenderbuffer(GLLayer& layer, GLESContext& context, uint32_t renderbuffer) override;
    // The same blit from a scratch renderbuffer of the layer's format without presenting: the GL builds the
    // blit's programs now (Mesa compiles them at the first blit), not at the first present. An unscaled
    // present is prepared with a scratch of a few pixels, blitted unscaled into the corner; a scaled one with
    // a scratch of the layer's size. What it writes into the window's framebuffer is covered by the first
    // present's blit. The framebuffer and renderbuffer bindings are restored.
    void PreparePresent(GLLayer& layer, GLESContext& context);

  private:
    shell::GLContext& m_Context;
};
