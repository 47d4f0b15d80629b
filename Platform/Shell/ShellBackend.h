#pragma once
// What a back end gives the application object: the screen, the main window's GL context, events and the
// pacing of the run loop. Implementations: SDLBackend (SDL2 window), HeadlessBackend (EGL surfaceless).

#include "Platform/Shell/GLSurface.h"
#include "Platform/Shell/ShellSettings.h"

#include <memory>
#include <string>

namespace shell
{
class Application;

class Backend
{
  public:
    virtual ~Backend() = default;
    virtual const char* GetName() const = 0;

    // Called once by the application's constructor with its settings.
    virtual void Configure(const ShellSettings& settings) { (void)settings; }
    // Called once when the application starts running, before the delegate launches.
    virtual bool Start(Application& application, std::string* failure) = 0;
    // The main screen's size in pixels.
    virtual void GetScreenSize(int& outWidth, int& outHeight) const = 0;
    // The main window's context at the highest level up to maxLevel it can make; null with the reason.
    virtual std::unique_ptr<GLContext> CreateGLContext(int maxLevel, int width, int height, std::string* failure) = 0;
    // The application will soon ask for its main context with these arguments: the back end may begin making
    // it off the calling thread. What CreateGLContext makes and answers stays the same, whatever it is then
    // asked for.
    virtual void PrepareGLContext(int maxLevel, int width, int height)
    {
        (void)maxLevel;
        (void)width;
        (void)height;
    }
    // Whether the back end calls SDL2 itself (then every SDL2 call of the process stays on this thread; one
    // that does not leaves the sound output's SDL2 free to start on a thread of its own).
    virtual bool UsesSDL() const { return true; }
    // Collects pending events and sends them to the application (life cycle) and the main window's root
    // view (input). Called at the start of every run-loop turn.
    virtual void PumpEvents(Application& application) = 0;
    // Waits until the time (monotonic seconds) or until an event arrives.
    virtual void WaitUntil(double time) = 0;
    // After every display-link tick (the headless back end counts frames and plays its script here).
    virtual void AfterTick(Application& application) { (void)application; }
    // Refresh period of the main display in seconds.
    virtual double GetRefreshPeriod() const { return 1.0 / 60.0; }
};

std::unique_ptr<Backend> CreateHeadlessBackend();
// Null with the reason when SDL2 has no video system here. With a video driver named ("x11", "wayland"),
// SDL2 starts that one or none (unless SDL_VIDEODRIVER names one itself).
std::unique_ptr<Backend> CreateSDLBackend(std::string* failure, const char* videoDriver = nullptr);
// The name of the video driver SDL2 started with (after CreateSDLBackend succeeded), e.g. "x11".
std::string GetSDLVideoDriverName();
} // namespace shell
