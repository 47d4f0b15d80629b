#pragma once
// The player the toolkit's benchmarks run in: started once per program on a manual clock and the null audio
// output, from a Data folder the content builder writes into a temporary bundle, with the game's and the
// engine's script modules, the player's natives and, when given, the benchmark's own script module.

#include "Game/Module/GameScriptModule.h"
#include "Platform/Clock/ManualClock.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Player/ApplicationBindings.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestBundleFolders.h"
#include "Tools/ContentBuilder/ContentBuilder.h"

#include <cstdlib>
#include <string>

namespace toolkitbench
{
struct BenchModule
{
    const char* name = nullptr; // none: no module of the benchmark's own
    void (*declare)(scripthost::ModuleBuilder&) = nullptr;
};

inline void RegisterBenchInternalCalls()
{
    RegisterAllScriptInterfaceInternalCalls();
    RegisterPlayerInternalCalls();
}

// Starts the player and runs its first frame; screenSize > 0 gives the screen that size (with no device the
// player reports 0 by 0). False when any step fails. Call it once per program.
inline bool StartToolkitBenchPlayer(BenchModule module = {}, int screenSize = 0)
{
    static TestBundleFolders folders;
    static ManualClock clock(1.0);
    static ScopedClockSource clockScope(clock);
    setenv("ZORVA_AUDIO_OUTPUT", "null", 1);
    StartRuntime();
    char pattern[] = "/tmp/zorva-ui-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return false;
    folders.bundle = pattern;
    const std::string data = folders.bundle + "/Data";
    if (!BuildDataFolder(data.c_str(), nullptr))
        return false;
    if (module.name != nullptr)
    {
        scripthost::RegisterModule(module.name, module.declare);
        WriteScriptModuleManifest(data + "/Managed", module.name);
    }
    SetApplicationFolderProvider(&folders);
    SetConsoleHook(&QuietConsole);
    RegisterGameScriptModule();
    RegisterZorvaEngineScriptModule();
    SetScriptInterfaceInternalCallRegistration(&RegisterBenchInternalCalls);
    if (!StartScriptHostOn(data + "/Managed"))
        return false;
    if (!PlayerInitEngineNoGraphics(data.c_str(), folders.bundle.c_str()) || !PlayerInitEngineGraphics())
        return false;
    if (screenSize > 0)
    {
        ScreenSurfaceSizeChanged(screenSize, screenSize, 1);
        ScreenSetRenderingSize(screenSize, screenSize);
    }
    LoadFirstLevel();
    return PlayerLoop();
}
} // namespace toolkitbench
