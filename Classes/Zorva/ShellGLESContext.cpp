#include "Classes/Zorva/ShellGLESContext.h"

#include "Classes/Zorva/GLES/GlesHelper.h"

ShellGLESContext::ShellGLESContext(shell::GLContext& context) : GLESContext(context.GetAPILevel()), m_Context(context)
{
}

bool ShellGLESContext::MakeCurrentNative()
{
    // Another display's context may have been made current behind the shell's back: forget the shell's
    // record first, so the switch really happens.
    shell::ClearCurrentGLContext(&m_Context);
    return m_Context.MakeCurrent();
}

namespace
{
// The scratch side for a drawable side: one pixel for a power of two, three (no power of two) otherwise.
GLint ScratchSide(GLint side)
{
    if ((side & (side - 1)) == 0)
        return 1;
    return side < 3 ? side : 3;
}
} // namespace

void ShellWindowPresenter::PreparePresent(GLLayer& layer, GLESContext& context)
{
    const GLDispatchTable& gl = context.GetDispatch();
    const GLint width = static_cast<GLint>(layer.GetDrawableWidth());
    const GLint height = static_cast<GLint>(layer.GetDrawableHeight());
    if (gl.glBlitFramebuffer == nullptr || width <= 0 || height <= 0)
        return;
    GLint readBinding = 0;
    GLint drawBinding = 0;
    GLint renderbufferBinding = 0;
    gl.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
    gl.glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbufferBinding);
    GLuint scratch = 0;
    GLuint readFramebuffer = 0;
    gl.glGenRenderbuffers(1, &scratch);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, scratch);
    // A present that copies pixel for pixel is built from a few pixels: the programs depend on the formats,
    // the filter (an unscaled blit samples the nearest pixel) and whether each side is a power of two, not
    // on the size. A scaled present is prepared at its own size.
    const bool unscaled = width == m_Context.GetWidth() && height == m_Context.GetHeight();
    const GLint scratchWidth = unscaled ? ScratchSide(width) : width;
    const GLint scratchHeight = unscaled ? ScratchSide(height) : height;
    if (unscaled)
        gl.glRenderbufferStorage(GL_RENDERBUFFER, layer.GetDrawableProperties().rgba8 ? GL_RGBA8 : GL_RGB565,
                                 scratchWidth, scratchHeight);
    else
        layer.AllocateStorage(context);
    gl.glGenFramebuffers(1, &readFramebuffer);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    gl.glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scratch);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.glBlitFramebuffer(0, 0, scratchWidth, scratchHeight, 0, 0, unscaled ? scratchWidth : m_Context.GetWidth(),
                         unscaled ? scratchHeight : m_Context.GetHeight(), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBinding));
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBinding));
    gl.glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbufferBinding));
    gl.glDeleteFramebuffers(1, &readFramebuffer);
    gl.glDeleteRenderbuffers(1, &scratch);
    CheckGLError(__FILE__, __LINE__);
}

bool ShellWindowPresenter::PresentRenderbuffer(GLLayer& layer, GLESContext& context, uint32_t renderbuffer)
{
    const GLDispatchTable& gl = context.GetDispatch();
    if (gl.glBlitFramebuffer == nullptr)
        return false;
    GLuint readFramebuffer = 0;
    gl.glGenFramebuffers(1, &readFramebuffer);
    CheckGLError(__FILE__, __LINE__);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    CheckGLError(__FILE__, __LINE__);
    gl.glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    CheckGLError(__FILE__, __LINE__);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    CheckGLError(__FILE__, __LINE__);
    gl.glBlitFramebuffer(0, 0, static_cast<GLint>(layer.GetDrawableWidth()),
                         static_cast<GLint>(layer.GetDrawableHeight()), 0, 0, m_Context.GetWidth(),
                         m_Context.GetHeight(), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    CheckGLError(__FILE__, __LINE__);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    CheckGLError(__FILE__, __LINE__);
    gl.glDeleteFramebuffers(1, &readFramebuffer);
    CheckGLError(__FILE__, __LINE__);
    m_Context.Present();
    return true;
}
