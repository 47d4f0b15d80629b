#pragma once
// What the display connections and the main view call outside themselves: the engine entry surface's
// settings and screen functions, the application controller (its main view, its flags, a frame), the render
// delegate and the script side's display list. The controller installs the entry-surface functions at
// launch (InstallShellWiring, Classes/ShellWiring.h, or member by member); until then the
// defaults answer as a fresh engine would (32-bit colour, 24-bit depth, no anti-aliasing, the system size as
// rendering size) and the frame and delegate calls do nothing.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <memory>

namespace shell
{
class View;
class Window;
} // namespace shell
struct RenderingSurfaceParams;

struct DisplayShellServices
{
    // ---- Entry surface (settings and screen) ----
    bool (*use32BitDisplayBuffer)();
    bool (*use24BitDepthBuffer)();
    int (*antiAliasingLevel)(int defaultLevel);
    void (*getRenderingSize)(int& outWidth, int& outHeight);
    void (*getSystemSurfaceSize)(int& outWidth, int& outHeight);
    void (*setRenderingSize)(int width, int height);
    void (*surfaceSizeChanged)(int width, int height, int orientation);
    void (*requestRenderingResolution)(unsigned width, unsigned height);
    int (*runFrame)();
    void (*finishRendering)();
    void (*releaseDisplayRenderTargets)(RenderSurfaceHandle color, RenderSurfaceHandle depth);

    // ---- Application controller ----
    // The main screen's view (the controller's initZorvaView); must be a ZorvaView.
    std::shared_ptr<shell::View> (*initZorvaView)();
    // The application's main window, which the main screen's connection uses; null: it makes its own.
    shell::Window* (*mainWindow)();
    // The OS version flag "8.0 or later" of process start (content scale from the native scale).
    bool (*isSystemVersion8OrLater)();
    bool (*isRenderingInited)();
    bool (*isAppReady)();
    void (*setSkipPresent)(bool skip);

    // ---- Render delegate ----
    void (*onOrientationChange)(int orientation);
    void (*onBeforeMainDisplaySurfaceRecreate)(const RenderingSurfaceParams& params);
    void (*onAfterMainDisplaySurfaceRecreate)();

    // ---- Scripts ----
    // Display.RecreateDisplayList with an array of the screen handles (native pointers).
    void (*recreateDisplayListInScripts)(void* const* screens, int count);

    // ---- Assertions ----
    // A failed assertion of the display code ("You MUST use ZorvaView subclass as zorva view"); the default
    // prints it and stops the program, as the platform's assertion handler does.
    void (*assertionFailed)(const char* message);
};

DisplayShellServices& GetDisplayShellServices();
DisplayShellServices MakeDefaultDisplayShellServices();
