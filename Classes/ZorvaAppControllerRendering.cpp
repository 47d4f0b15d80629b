// The rendering half of ZorvaAppController: the display link that drives one engine frame per tick, the
// repaint, and the callbacks through which the engine reports the graphics device, presents and frame-rate
// changes.

#include "Classes/Ads/BrandrelContentView.h"
#include "Classes/EngineEntrySurface.h"
#include "Classes/GameCenter/GameNetworkScreen.h"
#include "Classes/Pellucet/PellucetAlertView.h"
#include "Classes/Pellucet/PellucetWebPageView.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/StoreKit/StoreKitPageView.h"
#include "Classes/Zorva/DisplayConnection.h"
#include "Classes/Zorva/DisplayManager.h"
#include "Classes/Zorva/GLES/GLESContext.h"
#include "Classes/Zorva/GLES/GLLayer.h"
#include "Classes/Zorva/GLES/GlesHelper.h"
#include "Classes/Zorva/ShellGLESContext.h"
#include "Classes/Zorva/ZorvaView.h"
#include "Classes/ZorvaAppController.h"
#include "Platform/Clock/Clock.h"
#include "Platform/Shell/ShellApplication.h"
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
    if (DisplayManager* manager = DisplayManager::InstanceIfExists())
        manager->presentAllButMain();
    if (m_MainDisplay != nullptr)
        SetEngineBackBuffer(&m_MainDisplay->surface());
}

void ZorvaAppController::repaint()
{
    GLESContext* previous = GetCurrentGLESContext();
    GLESContext* context = m_MainDisplay != nullptr ? m_MainDisplay->surface().context : nullptr;
    if (context != nullptr && context != previous)
        SetCurrentGLESContext(context);
    if (m_MainDisplay != nullptr)
        SetEngineBackBuffer(&m_MainDisplay->surface());
    ZorvaView* view = dynamic_cast<ZorvaView*>(m_ZorvaView.get());
    const int contentOrientation = view != nullptr ? view->contentOrientation() : m_ContentOrientation;
    const int requested = ShellRequestedOrientation();
    if (requested != 5 && requested >= 1 && requested <= 4 && requested != contentOrientation)
        orientZorva(requested);
    // A changed rendering resolution or quality setting rebuilds the surface before the frame draws.
    if (view != nullptr)
        view->recreateGLESSurfaceIfNeeded();
    ShellUpdateInput();
    ShellRunFrame();
    // The game network's platform screen, over the game or, while it pauses the engine, alone.
    if (m_Window != nullptr)
        UpdateGameNetworkScreen(*m_Window, m_Application != nullptr ? m_Application->GetMainGLContext() : nullptr,
                                GetTimeSinceStartup());
    // The ads service's shown content, over the game.
    if (m_Window != nullptr)
        UpdateBrandrelContentView(*m_Window);
    // The device-utilities plugin's full-screen web page, over the game.
    if (m_Window != nullptr)
        UpdatePellucetWebPageView(*m_Window);
    // The device-utilities plugin's oldest alert, over the game (and over its web page).
    if (m_Window != nullptr)
        UpdatePellucetAlertView(*m_Window);
    // The store kit's product page, over the game.
    if (m_Window != nullptr)
        UpdateStoreKitPageView(*m_Window);
    // No context before is none to go back to: the frame's context stays current.
    if (previous != nullptr && GetCurrentGLESContext() != previous)
        SetCurrentGLESContext(previous);
}

void ZorvaAppController::callbackPresent(const void* frameStats)
{
    (void)frameStats; // the device's record; the shell does not read it
    const ShellFlags& flags = GetShellFlags();
    if (flags.skipPresent || flags.didResignActive)
        return;
    if (m_MainDisplay != nullptr)
        m_MainDisplay->present();
}

void ZorvaAppController::callbackGfxInited()
{
    ZorvaRenderingSurface* surface = m_MainDisplay != nullptr ? &m_MainDisplay->surface() : nullptr;
    CheckGLESExtensions(surface != nullptr && surface->context != nullptr ? surface->context->GetApiLevel() : 0);
    GetShellFlags().renderingInited = true;
    shouldAttachRenderDelegate();
    if (m_RenderDelegate != nullptr)
        ShellNotifyRenderDelegateWithArg(kMainDisplayInited, surface);
    // The main surface is built now, at the rendering resolution the context's creation requested.
    if (ZorvaView* view = dynamic_cast<ZorvaView*>(m_ZorvaView.get()))
        view->recreateGLESSurface();
    if (surface == nullptr)
        return;
    surface->allowScreenshot = true;
    SetEngineBackBuffer(surface);
    if (surface->context != nullptr)
    {
        const GLDispatchTable& gl = surface->context->GetDispatch();
        if (gl.glViewport != nullptr)
            gl.glViewport(0, 0, static_cast<GLsizei>(surface->targetW), static_cast<GLsizei>(surface->targetH));
    }
}

bool ZorvaAppController::createMainContext(int* outWidth, int* outHeight, int* outApiLevel)
{
    if (m_Application == nullptr || m_Window == nullptr || m_MainDisplay == nullptr)
        return false;
    // The view reports its surface again (the engine's screen state exists now), then the rendering
    // resolution follows the target resolution setting.
    ZorvaView* view = dynamic_cast<ZorvaView*>(m_ZorvaView.get());
    if (view != nullptr)
        view->onUpdateSurfaceSize(view->GetSurfaceWidth(), view->GetSurfaceHeight());
    int systemW = 0;
    int systemH = 0;
    ShellGetSystemSurfaceSize(systemW, systemH);
    int width = systemW;
    int height = systemH;
    ShellRenderingResolutionForTarget(ShellTargetResolution(), systemW, systemH, &width, &height);
    ShellRequestRenderingResolution(static_cast<unsigned>(width), static_cast<unsigned>(height));

    // The main connection renders through the window's own context: level 3 where the settings allow it
    // and the back end offers it, else 2.
    if (m_MainDisplay->surface().context == nullptr)
    {
        std::string failure;
        shell::GLContext* context = m_Application->CreateMainGLContext(ShellIsGLESApiAllowed(3) ? 3 : 2, &failure);
        if (context == nullptr)
        {
            std::printf("GL context creation failed: %s\n", failure.c_str());
            return false;
        }
        m_MainDisplay->adoptContext(new ShellGLESContext(*context), true);
        m_Presenter = std::make_unique<ShellWindowPresenter>(*context);
        // The main view fills the window and the shell's overlays are drawn over each frame once it is in the
        // window: its frames may go straight into the window.
        m_Presenter->AllowDrawingIntoWindow(true);
        // The screens the shell draws (the game network's, the ads card, the plugins' pages) lie over the game.
        m_Presenter->SetOverlayWindow(m_Window);
        if (m_MainDisplay->surface().layer != nullptr)
            m_MainDisplay->surface().layer->SetPresenter(m_Presenter.get());
    }
    GLESContext* context = m_MainDisplay->surface().context;
    *outWidth = width;
    *outHeight = height;
    *outApiLevel = context->GetApiLevel();
    return SetCurrentGLESContext(context);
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

void ShellPrepareFirstPresent()
{
    if (ZorvaAppController* controller = GetAppController())
        controller->prepareFirstPresent();
}

void ZorvaAppController::prepareFirstPresent()
{
    if (m_Presenter == nullptr || m_MainDisplay == nullptr)
        return;
    GLLayer* layer = m_MainDisplay->surface().layer;
    GLESContext* context = m_MainDisplay->surface().context;
    if (layer != nullptr && context != nullptr && context == GetCurrentGLESContext())
        m_Presenter->PreparePresent(*layer, *context);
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

void ShellNotifyRenderDelegate(const char* selector)
{
    ShellNotifyRenderDelegateWithArg(selector, std::any());
}

void ShellNotifyRenderDelegateWithArg(const char* selector, const std::any& argument)
{
    ZorvaAppController* controller = GetAppController();
    // Held for the call: the delegate may replace itself while it is told.
    const std::shared_ptr<SelectorResponder> delegate = controller != nullptr ? controller->renderDelegate() : nullptr;
    if (delegate != nullptr && delegate->respondsToSelector(selector))
        delegate->performSelector(selector, argument);
}
