// Connects the display side (Classes/Zorva: display connections, the main view, the rendering surfaces) to
// the engine entry surface and the application controller. The controller installs it at launch, before the
// main display connection makes its view.

#include "Classes/EngineEntrySurface.h"
#include "Classes/ShellRegistration.h"
#include "Classes/Zorva/DisplayShellServices.h"
#include "Classes/Zorva/GLES/RenderingSurfaceHooks.h"
#include "Classes/ZorvaAppController.h"

namespace
{
std::shared_ptr<shell::View> ControllerZorvaView()
{
    ZorvaAppController* controller = GetAppController();
    if (controller == nullptr)
        return nullptr;
    shell::View* view = controller->zorvaView() != nullptr ? controller->zorvaView() : controller->initZorvaView();
    // The controller keeps the view alive; the connection only refers to it.
    return std::shared_ptr<shell::View>(std::shared_ptr<shell::View>(), view);
}

shell::Window* ControllerWindow()
{
    ZorvaAppController* controller = GetAppController();
    return controller != nullptr ? controller->window() : nullptr;
}

} // namespace

void InstallEntrySurfaceDisplayServices()
{
    DisplayShellServices& services = GetDisplayShellServices();
    services.use32BitDisplayBuffer = &ShellUse32BitDisplayBuffer;
    services.use24BitDepthBuffer = &ShellUse24BitDepthBuffer;
    services.antiAliasingLevel = &ShellAntiAliasingLevel;
    services.getRenderingSize = &ShellGetRenderingSize;
    services.getSystemSurfaceSize = &ShellGetSystemSurfaceSize;
    services.setRenderingSize = &ShellSetRenderingSize;
    services.surfaceSizeChanged = &ShellSurfaceSizeChanged;
    services.requestRenderingResolution = &ShellRequestRenderingResolution;
    services.runFrame = &ShellRunFrame;
    services.finishRendering = &ShellFinishRendering;
    services.initZorvaView = &ControllerZorvaView;
    services.mainWindow = &ControllerWindow;
    services.isSystemVersion8OrLater = [] { return GetOSVersionFlag(kOSVersion80); };
    services.isRenderingInited = [] { return GetShellFlags().renderingInited; };
    services.isAppReady = [] { return GetShellFlags().appReady; };
    services.setSkipPresent = [](bool skip) { GetShellFlags().skipPresent = skip; };

    RenderingSurfaceHooks& hooks = GetRenderingSurfaceHooks();
    hooks.isGLESApiAllowed = &ShellIsGLESApiAllowed;
    hooks.hasGLExtension = &ShellHasGLExtension;
    hooks.isSystemVersion7OrLater = [] { return GetOSVersionFlag(kOSVersion70); };
    hooks.isScreenshotPending = &ShellIsScreenshotPending;
    hooks.captureScreenshot = &ShellCaptureScreenshot;
}
