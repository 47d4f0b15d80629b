#pragma once
// ClearFrameGfxDevice: a named stand-in for the OpenGL ES 2.0 and 3.0 devices until they land. It draws
// nothing: each frame it clears its back buffer (the main display's engine surfaces, set through the shell's
// back-buffer hook) to opaque black and presents it through the shell (ShellPresentFrame: the main display
// resolves, blits and shows it in the window), so the shell's frame and present path runs end to end. It keeps
// the viewport and scissor rectangle as set and reads screenshots back from the bound framebuffer; every
// other operation keeps the null device's no-op or neutral answer (GfxDeviceNull).
//
// InstallClearFrameGfxDeviceFactories registers it for GL levels 2 and 3.

#include "Runtime/GfxDevice/GfxDeviceNull.h"

class ClearFrameGfxDevice final : public GfxDeviceNull
{
  public:
    explicit ClearFrameGfxDevice(int glLevel);

    int GetGLLevel() const { return m_GLLevel; }
    int GetFramesPresented() const { return m_FramesPresented; }

    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) override;
    void SetViewport(const int rect[4]) override;
    void GetViewport(int outRect[4]) const override;
    void SetScissorRect(const int rect[4]) override;
    void DisableScissor() override { m_ScissorEnabled = false; }
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    void GetScissorRect(int outRect[4]) const override;
    // Binds the back buffer's framebuffer and clears its colour, depth and stencil, colour to black.
    void BeginFrame() override;
    // Hands the frame to the shell, which presents the main display.
    void PresentBackBuffer() override;
    void FinishRendering() override;
    // Reads the bound framebuffer back as the OpenGL ES devices do (RGBA, unsigned bytes, tight rows).
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32) override;

  private:
    int m_GLLevel;
    int m_FramesPresented = 0;
    int m_Viewport[4] = {0, 0, 0, 0};
    int m_Scissor[4] = {0, 0, 0, 0};
    bool m_ScissorEnabled = false;
};

// Registers the stand-in as the device of GL levels 2 and 3.
void InstallClearFrameGfxDeviceFactories();
