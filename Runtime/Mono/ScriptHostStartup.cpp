// Start and end of the script host for the process (InitializeScriptHost / CleanupScriptHost).
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/Core/Objects/ScriptingObjectHooks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingUtility.h"

namespace
{
core::vector<core::string>& SearchPaths()
{
    static core::vector<core::string> paths;
    return paths;
}
} // namespace

const core::vector<core::string>& GetScriptHostSearchPaths()
{
    return SearchPaths();
}

bool InitializeScriptHost(const core::vector<core::string>& searchPaths, const core::string& configPath)
{
    for (size_t i = 0; i < searchPaths.size(); ++i)
        PrintConsoleLine("Mono path[%d] = '%s'\n", static_cast<int>(i), searchPaths[i].c_str());
    PrintConsoleLine("Mono config path = '%s'\n", configPath.c_str());

    core::string joined;
    for (size_t i = 0; i < searchPaths.size(); ++i)
        joined += (i == 0 ? "" : ":") + searchPaths[i];
    scripthost::SetDirectories(searchPaths.empty() ? "" : searchPaths[0].c_str(), configPath.c_str());
    scripthost::SetAssembliesPath(joined.c_str());
    SearchPaths() = searchPaths;

    scripthost::ParseDefaultConfiguration();
    if (scripthost::InitializeRootDomain("Zorva Root Domain", "v2.0.50727") == nullptr)
        return false;
    // The host recorded the calling thread as its main thread when it created the root domain.
    InstallScriptingObjectHooks();
    RegisterAllInternalCalls();
    return true;
}

void CleanupScriptHost()
{
    SetLogCallback(nullptr, false);
    SetScriptingObjectHooks(nullptr);
    scripthost::Shutdown();
    SearchPaths().clear();
}
