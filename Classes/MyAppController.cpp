#include "Classes/MyAppController.h"

#include "Classes/ShellRegistration.h"

namespace
{
// The class-load hook: runs while the program's static objects are made, before the process entry.
const bool g_OverrideAppDelegate = []
{
    RegisterAppControllerClass("MyAppController",
                               [] { return std::unique_ptr<ZorvaAppController>(std::make_unique<MyAppController>()); });
    SetAppControllerClassName("MyAppController");
    return true;
}();
} // namespace

bool MyAppController::DidFinishLaunching(shell::Application& application)
{
    (void)g_OverrideAppDelegate;
    // The three kits (test distribution, audience measurement, analytics with offline tracking) are outside
    // this build; there is nothing to start before the shell's launch.
    return ZorvaAppController::DidFinishLaunching(application);
}
