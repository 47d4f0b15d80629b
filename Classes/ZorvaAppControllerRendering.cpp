// The rendering half of ZorvaAppController: the display link that drives one engine frame per tick, the
// repaint, and the callbacks through which the engine reports the graphics device, presents and frame-rate
// changes.

#include "Classes/EngineEntrySurface.h"
#include "Classes/ZorvaAppController.h"
#include "Runtime/Input/DeviceInformation.h"
#include "Runtime/Input/ScreenManager.h"

#include <cassert>

int DisplayLinkIntervalAtCreation(int clampedFramesPerSecond)
{
    // The rate is already clamped to 1..60, so the interval is 1..60.
    return clampedFramesPerSecond > 0 ? 60 / clampedFramesPerSecond : 60;
}

int DisplayLinkIntervalForRateChange(int framesPerSecond)
{
    // Unlike the creation, a rate below 1 means as fast as the display goes here.
    if (framesPerSecond < 1)
        return 1;
    const int interval = 60 / framesPerSecond;
    return interval < 1 ? 1 : interval;
}

void ZorvaAppController::createDisplayLink()
{
    if (m_DisplayLink != nullptr || m_Application == nullptr)
        return;
    const int interval = DisplayLinkIntervalAtCreation(ShellTargetFrameRate());
    assert(interval >= 1 && "animationFrameInterval >= 1");
    m_DisplayLink = std::make_unique<shell::DisplayLink>([this] { repaintDisplayLink(); });
    m_DisplayLink->SetFrameInterval(interval);
    m_DisplayLink->AddToRunLoop(m_Application->GetRunLoop());
}

void ZorvaAppController::callbackFramerateChange(int framesPerSecond)
{
    if (m_DisplayLink != nullptr)
        m_DisplayLink->SetFrameInterval(DisplayLinkIntervalForRateChange(framesPerSecond));
}

void ZorvaAppController::repaintDisplayLink()
{
    if (GetShellFlags().didResignActive)
        return;
    repaint();
    // External displays would be presented here; this platform has the main display only.
}

void ZorvaAppController::repaint()
{
    shell::GLContext* previous = shell::GetCurrentGLContext();
    if (m_MainDisplay.context != nullptr)
        m_MainDisplay.context->MakeCurrent();
    const int requested = ShellRequestedOrientation();
    if (requested != 5 && requested >= 1 && requested <= 4 && requested != m_ContentOrientation)
        orientZorva(requested);
    ShellUpdateInput();
    ShellRunFrame();
    if (previous != nullptr && previous != m_MainDisplay.context)
        previous->MakeCurrent();
}

void ZorvaAppController::callbackPresent(const void* frameStats)
{
    (void)frameStats; // the device's record; the shell does not read it
    const ShellFlags& flags = GetShellFlags();
    if (flags.skipPresent || flags.didResignActive)
        return;
    if (m_MainDisplay.context != nullptr)
        m_MainDisplay.context->Present();
    ++m_MainDisplay.presentedFrames;
}

void ZorvaAppController::callbackGfxInited()
{
    const int apiLevel = m_MainDisplay.context != nullptr ? m_MainDisplay.context->GetAPILevel() : 0;
    if (apiLevel == 3)
    {
        m_MainDisplay.supportsDiscard = true;
        m_MainDisplay.supportsMSAA = true;
        m_MainDisplay.supportsPackedDepthStencil = true;
    }
    else
    {
        m_MainDisplay.supportsDiscard = ShellHasGLExtension("GL_EXT_discard_framebuffer");
        m_MainDisplay.supportsMSAA = ShellHasGLExtension("GL_APPLE_framebuffer_multisample");
        m_MainDisplay.supportsPackedDepthStencil = ShellHasGLExtension("GL_OES_packed_depth_stencil");
    }
    GetShellFlags().renderingInited = true;
    shouldAttachRenderDelegate();
    m_MainDisplay.allowScreenshot = true;
    if (m_MainDisplay.context != nullptr)
    {
        const GLDispatchTable& gl = m_MainDisplay.context->GetDispatch();
        if (gl.glViewport != nullptr)
            gl.glViewport(0, 0, m_MainDisplay.targetW, m_MainDisplay.targetH);
    }
}

bool ZorvaAppController::createMainContext(int* outWidth, int* outHeight, int* outApiLevel)
{
    if (m_Application == nullptr || m_Window == nullptr)
        return false;
    // The view reports its surface, then the rendering resolution follows the target resolution setting.
    ShellSurfaceSizeChanged(m_Window->GetWidth(), m_Window->GetHeight(), m_ContentOrientation);
    int width = m_Window->GetWidth();
    int height = m_Window->GetHeight();
    ShellRenderingResolutionForTarget(ShellTargetResolution(), m_Window->GetWidth(), m_Window->GetHeight(), &width,
                                      &height);
    ShellRequestRenderingResolution(static_cast<unsigned>(width), static_cast<unsigned>(height));

    std::string failure;
    shell::GLContext* context = m_Application->CreateMainGLContext(ShellIsGLESApiAllowed(3) ? 3 : 2, &failure);
    if (context == nullptr)
    {
        std::printf("GL context creation failed: %s\n", failure.c_str());
        return false;
    }
    m_MainDisplay.context = context;
    m_MainDisplay.targetW = width;
    m_MainDisplay.targetH = height;
    *outWidth = width;
    *outHeight = height;
    *outApiLevel = context->GetAPILevel();
    return context->MakeCurrent();
}

void ShellGfxInited()
{
    if (ZorvaAppController* controller = GetAppController())
        controller->callbackGfxInited();
}

void ShellCallbackPresent(const void* frameStats)
{
    if (ZorvaAppController* controller = GetAppController())
        controller->callbackPresent(frameStats);
}

void ShellFramerateChanged(int framesPerSecond)
{
    if (ZorvaAppController* controller = GetAppController())
        controller->callbackFramerateChange(framesPerSecond);
}

int ShellCreateMainContext(void** outWindow, int* outWidth, int* outHeight, int* outApiLevel)
{
    ZorvaAppController* controller = GetAppController();
    if (controller == nullptr)
        return 0;
    int width = 0;
    int height = 0;
    int level = 0;
    if (!controller->createMainContext(&width, &height, &level))
        return 0;
    if (outWindow != nullptr)
        *outWindow = controller->window();
    if (outWidth != nullptr)
        *outWidth = width;
    if (outHeight != nullptr)
        *outHeight = height;
    if (outApiLevel != nullptr)
        *outApiLevel = level;
    return 1;
}
