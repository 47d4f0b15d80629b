/*
 * Stands in as the OpenGL ES 2.0 or 3.0 device by clearing and presenting frames without drawing
 * anything. BeginFrame binds the framebuffer the shell supplied as back buffer and blackens it
 * through Clear; PresentBackBuffer then hands the frame to the shell. The viewport and scissor
 * setters only store values for their getters and issue no GL call.
 */
#include "Classes/StandIns/ClearFrameGfxDevice.h"

#include "Classes/EngineEntrySurface.h"
#include "Classes/Zorva/GLES/RenderingSurfaceHooks.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

namespace
{
// The stand-in in the wiring report, open until its subsystem replaces it.
const SeamDeclaration kClearFrameGfxDeviceDeclaration("ClearFrameGfxDevice", "Shell");
} // namespace

ClearFrameGfxDevice::ClearFrameGfxDevice(int glLevel) : m_GLLevel(glLevel)
{
    // Any level other than kGfxLevelGLES30 is reported as the ES 2.0 renderer.
    rendererKind = glLevel == kGfxLevelGLES30 ? kGfxRendererOpenGLES30 : kGfxRendererOpenGLES20;
    usesBottomLeftOrigin = true;
}

void ClearFrameGfxDevice::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    const GLDispatchTable& gl = GetGL();
    // Without a loaded glClear the call does nothing, not even set the clear values.
    if (gl.glClear == nullptr)
        return;
    GLbitfield mask = 0;
    if ((clearFlags & kGfxClearColor) != 0)
    {
        gl.glClearColor(color.r, color.g, color.b, color.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((clearFlags & kGfxClearDepth) != 0)
    {
        gl.glClearDepthf(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((clearFlags & kGfxClearStencil) != 0)
    {
        gl.glClearStencil(stencil);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // The requested buffers are gathered into one mask and cleared by a single call; flags that
    // select none of the three leave GL untouched.
    if (mask != 0)
        gl.glClear(mask);
}

void ClearFrameGfxDevice::SetViewport(const int rect[4])
{
    for (int i = 0; i < 4; ++i)
        m_Viewport[i] = rect[i];
}

void ClearFrameGfxDevice::GetViewport(int outRect[4]) const
{
    for (int i = 0; i < 4; ++i)
        outRect[i] = m_Viewport[i];
}

void ClearFrameGfxDevice::SetScissorRect(const int rect[4])
{
    m_ScissorEnabled = true;
    for (int i = 0; i < 4; ++i)
        m_Scissor[i] = rect[i];
}

void ClearFrameGfxDevice::GetScissorRect(int outRect[4]) const
{
    for (int i = 0; i < 4; ++i)
        outRect[i] = m_Scissor[i];
}

void ClearFrameGfxDevice::BeginFrame()
{
    insideFrame = true;
    // The frame draws into the back buffer the shell gave the device (the main display's engine surfaces),
    // whatever a present or another display left bound since.
    const GLDispatchTable& gl = GetGL();
    // Binding has to precede the clear below, since glClear acts on the bound framebuffer. With no
    // back buffer the clear lands on whatever is bound. The viewport set here goes straight to GL,
    // so GetViewport keeps answering the last SetViewport.
    if (const RenderSurfaceStandIn* back = GetRenderSurfaceStandIn(GetStandInBackBufferColor());
        back != nullptr && gl.glBindFramebuffer != nullptr)
    {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, back->resolveFramebuffer);
        gl.glViewport(0, 0, static_cast<GLsizei>(back->width), static_cast<GLsizei>(back->height));
    }
    Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
}

void ClearFrameGfxDevice::PresentBackBuffer()
{
    insideFrame = false;
    ++m_FramesPresented;
    ShellPresentFrame();
}

void ClearFrameGfxDevice::FinishRendering()
{
    const GLDispatchTable& gl = GetGL();
    if (gl.glFinish != nullptr)
        gl.glFinish();
}

void InstallClearFrameGfxDeviceFactories()
{
    // Nothing is constructed here: each factory makes a new device when it is called, with its own
    // level fixed in the lambda.
    SetGfxDeviceFactory(kGfxLevelGLES20,
                        [] { return static_cast<GfxDevice*>(new ClearFrameGfxDevice(kGfxLevelGLES20)); });
    SetGfxDeviceFactory(kGfxLevelGLES30,
                        [] { return static_cast<GfxDevice*>(new ClearFrameGfxDevice(kGfxLevelGLES30)); });
}

bool ClearFrameGfxDevice::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32)
{
    const GLDispatchTable& gl = GetGL();
    if (gl.glReadPixels == nullptr || gl.glPixelStorei == nullptr)
        return false;
    // The caller's buffer must hold width * height * 4 bytes, 16 for a 2 by 2 read. The pack
    // alignment stays at 1 afterwards.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    return true;
}
