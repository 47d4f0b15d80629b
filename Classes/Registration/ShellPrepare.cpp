// Process preparation, the module registration and the application-controller class name.

#include "Classes/MotionSensors.h"
#include "Classes/ShellRegistration.h"
#include "Game/Module/GameScriptModule.h"
#include "Platform/Core/ApplicationFolders.h"
#include "Platform/Core/ShellConsole.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/IMGUI/ScriptSide/IMGUIScriptClasses.h"
#include "Runtime/Input/DeviceInformation.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Tools/Samples/SampleScriptModule.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <syslog.h>
#include <typeinfo>
#include <vector>

namespace
{
bool g_UseGyroscope = true;
std::terminate_handler g_PreviousTerminateHandler = nullptr;
const char* g_AppControllerClassName = "ZorvaAppController";

std::vector<CompiledScriptModuleRegistration>& CompiledModules()
{
    static std::vector<CompiledScriptModuleRegistration> modules;
    return modules;
}

// The platform's uncaught exceptions are C++ exceptions here: the terminate handler reports the one in
// flight, then hands over to the handler that was installed before.
void ShellTerminateHandler()
{
    const char* name = "unknown";
    const char* reason = "";
    if (std::exception_ptr current = std::current_exception())
    {
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& exception)
        {
            name = typeid(exception).name();
            reason = exception.what();
        }
        catch (...)
        {
        }
    }
    ShellReportUncaughtException(name, reason, "");
    std::abort();
}
} // namespace

void ShellReportUncaughtException(const char* name, const char* reason, const char* callStack)
{
    syslog(LOG_ERR, "Uncaught exception: %s: %s\n%s", name != nullptr ? name : "", reason != nullptr ? reason : "",
           callStack != nullptr ? callStack : "");
    if (g_PreviousTerminateHandler != nullptr && g_PreviousTerminateHandler != &ShellTerminateHandler)
        g_PreviousTerminateHandler();
}

void ShellAbortOnUnhandledException()
{
    std::abort();
}

void ShellPrepare()
{
    g_PreviousTerminateHandler = std::set_terminate(&ShellTerminateHandler);
    SetOSVersionFlags(ShellSystemVersion());

    // A newline first, then the position: a terminal or a pipe cannot tell one, and then the console lines
    // also go to the system log.
    std::fputs("\n", stdout);
    std::fflush(stdout);
    if (std::ftell(stdout) < 0)
        SetConsoleHook(&ShellConsoleHook);

    const std::string configHome = GetDocumentsPath();
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    // The optional game-controller support.
    GameControllerLookup();
}

void AddCompiledScriptModule(CompiledScriptModuleRegistration registration)
{
    if (registration != nullptr)
        CompiledModules().push_back(registration);
}

bool GetGyroscopeUseSwitch()
{
    return g_UseGyroscope;
}

void ShellRegisterModules()
{
    g_UseGyroscope = false;
    // The host runs precompiled code only, as on the device.
    scripthost::SetPrecompiledOnly(true);

    // The game's and the plugin kits' modules that are compiled in, then the engine's script API module;
    // the core class library registers itself when the host starts.
    for (CompiledScriptModuleRegistration registration : CompiledModules())
        registration();
    RegisterGameScriptModule();
    // The engine samples' behaviours, for a sample bundle started in this program.
    RegisterSampleScriptModule();
    // The script-side GUI's classes join the engine's module, so they go in first.
    RegisterIMGUIScriptClasses();
    RegisterZorvaEngineScriptModule();

    size_t count = 0;
    const PluginEntryPoint* entries = GetPluginEntryPoints(&count);
    for (size_t i = 0; i < count; ++i)
        scripthost::AddInternalCall(entries[i].name,
                                    reinterpret_cast<scripthost::InternalCallFunction>(entries[i].function));
}

const char* GetAppControllerClassName()
{
    return g_AppControllerClassName;
}

void SetAppControllerClassName(const char* name)
{
    g_AppControllerClassName = name;
}
