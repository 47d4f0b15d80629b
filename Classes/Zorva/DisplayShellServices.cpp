/*
 * Supplies the table of function pointers through which the display code reaches the rest of the
 * program, filled with defaults that work before anything is installed. Size queries read the
 * screen state, flags and frame calls get fixed answers, and script and assertion calls go to real
 * functions. One table is shared by all callers.
 */
#include "Classes/Zorva/DisplayShellServices.h"

#include "Classes/Zorva/DisplayScriptList.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Input/ScreenManagerIPhone.h"

#include <cstdlib>

namespace
{
// A seam as a whole: the shell fills every entry that reaches the entry surface or the controller at once.
const SeamDeclaration kDisplayShellServicesSeam("DisplayShellServices", "Display");

bool Yes()
{
    return true;
}
bool No()
{
    return false;
}
// Clamps the level to 0..4 instead of replacing it: -1 gives 0, 2 stays 2 and 8 gives 4.
int DefaultAntiAliasing(int defaultLevel)
{
    return defaultLevel < 0 ? 0 : defaultLevel > 4 ? 4 : defaultLevel;
}
// The screen state's answers, as the entry surface gives them.
void RenderingSizeFromScreenState(int& outWidth, int& outHeight)
{
    const ScreenState& state = GetScreenState();
    // Each side falls back on its own: a request of 1280 x 0 on a 1920 x 1080 state gives 1280 x
    // 1080.
    outWidth = state.requestedWidth > 0 ? state.requestedWidth : state.width;
    outHeight = state.requestedHeight > 0 ? state.requestedHeight : state.height;
}
void SystemSizeFromScreenState(int& outWidth, int& outHeight)
{
    outWidth = GetScreenState().systemWidth;
    outHeight = GetScreenState().systemHeight;
}
void NoRequest(unsigned, unsigned) {}
int NoFrame()
{
    return 0;
}
void Nothing() {}
void NoRelease(RenderSurfaceHandle, RenderSurfaceHandle) {}
std::shared_ptr<shell::View> NoView()
{
    return nullptr;
}
void NoFlag(bool) {}
void NoOrientation(int) {}
void NoParams(const RenderingSurfaceParams&) {}
shell::Window* NoWindow()
{
    return nullptr;
}
[[noreturn]] void StopOnAssertion(const char* message)
{
    PrintConsoleLine("Assertion failed: %s\n", message);
    // The abort below keeps the noreturn promise even if the report returns.
    ReportMessage(message, 0, "", 0, kModeFatal);
    std::abort();
}
} // namespace

DisplayShellServices MakeDefaultDisplayShellServices()
{
    // The struct has no member initialisers, so an entry left unassigned here would hold an
    // indeterminate pointer; a new member needs its default in this function.
    DisplayShellServices services;
    services.use32BitDisplayBuffer = &Yes;
    services.use24BitDepthBuffer = &Yes;
    services.antiAliasingLevel = &DefaultAntiAliasing;
    services.getRenderingSize = &RenderingSizeFromScreenState;
    services.getSystemSurfaceSize = &SystemSizeFromScreenState;
    services.setRenderingSize = &ScreenSetRenderingSize;
    services.surfaceSizeChanged = &ScreenSurfaceSizeChanged;
    services.requestRenderingResolution = &NoRequest;
    services.runFrame = &NoFrame;
    services.finishRendering = &Nothing;
    services.releaseDisplayRenderTargets = &NoRelease;
    services.initZorvaView = &NoView;
    services.mainWindow = &NoWindow;
    services.isSystemVersion8OrLater = &Yes;
    services.isRenderingInited = &No;
    services.isAppReady = &No;
    services.setSkipPresent = &NoFlag;
    services.onOrientationChange = &NoOrientation;
    services.onBeforeMainDisplaySurfaceRecreate = &NoParams;
    services.onAfterMainDisplaySurfaceRecreate = &Nothing;
    services.recreateDisplayListInScripts = &RecreateDisplayListThroughScriptHost;
    services.assertionFailed = &StopOnAssertion;
    return services;
}

DisplayShellServices& GetDisplayShellServices()
{
    // Built on the first call and handed out by reference, so an entry replaced by one caller is
    // seen by all later ones.
    static DisplayShellServices s_Services = MakeDefaultDisplayShellServices();
    return s_Services;
}
