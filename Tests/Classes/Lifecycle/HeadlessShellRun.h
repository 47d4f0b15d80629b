#pragma once
// Running the controller over headless shell frames in the test's process: the process's start as the
// program makes it, then a run of the headless shell with a script, and a probe on every run-loop turn.

#include "Classes/EngineEntrySurface.h"
#include "Classes/ShellRegistration.h"
#include "Classes/ZorvaAppController.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/Shell/ShellBackend.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Tests/Classes/ShellTestBundle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

// The shell's flags, the bundle and home folders, the command line, the modules and the devices, as a
// fresh process has them before the application starts.
inline void StartShellProcess(const ShellTestBundle& bundle)
{
    GetShellFlags() = ShellFlags{};
    setenv("ZORVA_BUNDLE_PATH", bundle.bundle.c_str(), 1);
    setenv("ZORVA_HOME", bundle.home.c_str(), 1);
    // The engine keeps the command line it is given (a process's argv lives as long as the process).
    static char name[] = "Tumblecrest";
    static char* argv[] = {name, nullptr};
    ShellParseCommandLine(1, argv);
    ShellRegisterModules();
    SetGfxDeviceFactory(kGfxLevelGLES20, &CreateGLES20Device);
    SetGfxDeviceFactory(kGfxLevelGLES30, &CreateGLES30Device);
}

// Runs the headless shell unpaced at the window size ("320x480") for the frames with the script. The probe
// runs on every run-loop turn with the number of frames run so far: the script's events of that tick have
// been played, the next frame has not run yet.
inline void RunHeadlessFrames(ZorvaAppController& controller, const char* windowSize, long long frames,
                              const char* script, const std::function<void(long long)>& probe)
{
    const std::string count = std::to_string(frames);
    const shell::ShellSettings settings =
        shell::ParseShellSettings("headless", windowSize, count.c_str(), nullptr, "1", script, nullptr);
    shell::Application application(shell::CreateHeadlessBackend(), settings);
    auto step = std::make_shared<std::function<void()>>();
    *step = [&application, &probe, step]
    {
        probe(application.GetTickCount());
        application.GetRunLoop().PerformAfterDelay(0.0, *step);
    };
    application.GetRunLoop().PerformAfterDelay(0.0, *step);
    EXPECT_EQ(application.Run(controller), 0);
    // The step holds itself; break the cycle.
    *step = nullptr;
}

// Runs the headless shell as above on the manual clock: at each new tick the clock advances a frame, then the
// body sees the tick, once (the run loop may turn more than once between two frames).
inline void RunClockedFrames(ZorvaAppController& controller, const char* windowSize, long long frames,
                             const char* script, ManualClock& clock, double frameSeconds,
                             const std::function<void(long long)>& body)
{
    long long lastTick = -1;
    RunHeadlessFrames(controller, windowSize, frames, script,
                      [&](long long tick)
                      {
                          if (tick == lastTick)
                              return;
                          clock.Advance(frameSeconds);
                          lastTick = tick;
                          body(tick);
                      });
}
