#pragma once
// The player the engine's benchmarks run in: started once per program on the null audio output, from a Data
// folder the content builder writes into a temporary bundle (removed when the program ends), with the engine's
// script module, the player's natives and the benchmark's own script module; level 0 is loaded, no frame is
// run.

#include "Platform/Core/ApplicationFolders.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Player/ApplicationBindings.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestBundleFolders.h"
#include "Tests/Support/TestDataFolder.h"
#include "Tools/ContentBuilder/ContentBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace enginebench
{
inline void RegisterBenchInternalCalls()
{
    RegisterAllScriptInterfaceInternalCalls();
    RegisterPlayerInternalCalls();
}

// Starts the player in a bundle folder named after folderPrefix and loads level 0; false (with a line on
// stderr) when any step fails. Call it once per program.
inline bool StartEngineBenchPlayer(const char* folderPrefix, const char* moduleName,
                                   void (*declareModule)(scripthost::ModuleBuilder&))
{
    setenv("ZORVA_AUDIO_OUTPUT", "null", 1);
    StartRuntime();
    static TestBundleFolders folders;
    // The folder goes with the process.
    static struct Folder
    {
        std::string path;
        ~Folder()
        {
            if (!path.empty())
                RemoveTestDataFolder(path);
        }
    } s_Folder;
    s_Folder.path = MakeTestDataFolder(folderPrefix);
    const std::string& bundle = s_Folder.path;
    if (bundle.empty())
        return false;
    ClearCurrentDirectory();
    const std::string data = bundle + "/Data";
    core::string error;
    if (!BuildDataFolder(data.c_str(), &error))
    {
        std::fprintf(stderr, "the data folder was not built: %s\n", error.c_str());
        return false;
    }
    folders.bundle = bundle;
    SetApplicationFolderProvider(&folders);
    SetConsoleHook(&QuietConsole);
    scripthost::RegisterModule(moduleName, declareModule);
    RegisterZorvaEngineScriptModule();
    SetScriptInterfaceInternalCallRegistration(&RegisterBenchInternalCalls);
    if (!StartScriptHostOn(data + "/Managed"))
    {
        std::fprintf(stderr, "the script host did not start\n");
        return false;
    }
    if (!PlayerInitEngineNoGraphics(data.c_str(), bundle.c_str()) || !PlayerInitEngineGraphics())
    {
        std::fprintf(stderr, "the engine did not start\n");
        return false;
    }
    LoadFirstLevel();
    return true;
}
} // namespace enginebench
