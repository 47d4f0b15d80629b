#pragma once
// Everything that runs before the application controller exists, and the registrations that tie the
// compiled script modules, the native plugin entry points and the internal calls to the script host.
//
// Process entry: ShellPrepare, ShellParseCommandLine, ShellRegisterModules, then the application with the
// controller class named by GetAppControllerClassName. ShellRegisterInternalCalls runs inside the script
// host's start (ShellInitEngine); the engine classes are registered by ShellRegisterClasses inside
// InitializeEngine.

#include "Platform/Core/PropertyList.h"
#include "Runtime/Input/OSVersionFlags.h"

#include <cstddef>

// ---- Process preparation -------------------------------------------------------------------------------------
// Installs the uncaught-exception handler, sets the OS-version flags, installs the console hook when standard
// output is not a seekable file, points XDG_CONFIG_HOME at the documents folder, looks up the optional
// game-controller support.
void ShellPrepare();

// Ends the process at once and abnormally (crash reporters record it).
[[noreturn]] void ShellAbortOnUnhandledException();
// The system-log line of an uncaught exception, then the previous handler (tests call it directly).
void ShellReportUncaughtException(const char* name, const char* reason, const char* callStack);

// ---- Modules and plugin entry points -------------------------------------------------------------------------
// Stores the gyroscope switch (false), sets the host's mode switches, registers the compiled script modules
// and then the plugin entry-point table.
void ShellRegisterModules();
bool GetGyroscopeUseSwitch();

// A compiled script module of the game or of a plugin kit: its registration with the script host.
using CompiledScriptModuleRegistration = void (*)();
// Adds a module that ShellRegisterModules registers (in the order added, after the plugin-bindings module
// slot and before the engine's script API module). Modules not compiled into this build are simply absent.
void AddCompiledScriptModule(CompiledScriptModuleRegistration registration);

struct PluginEntryPoint
{
    const char* name;
    void (*function)();
};
// The plugin entry-point table in registration order (105 entries).
const PluginEntryPoint* GetPluginEntryPoints(size_t* outCount);

// The game's own natives. The two version texts are copied with malloc (the caller frees them); null when
// the bundle's information has no such key.
char* _GetAppVersion();
char* _GetShortAppVersion();
bool _IsMusicPlaying();
// A string value of the bundle's "Info.plist", or "" when absent or not a string; found false then.
const char* GetBundleInfoString(const char* key, bool* found);
// The bundle's "Info.plist" (its top-level dictionary), read anew on each call; empty without the file.
PropertyList ReadBundleInfo();

// ---- Internal calls ------------------------------------------------------------------------------------------
// Registers the engine's natives: the script interface's list, the player's, the game network's and the
// display's. Every name of the internal-call table has one.
void ShellRegisterInternalCalls();
const char* const* GetInternalCallTable(size_t* outCount);

// ---- Application controller class ----------------------------------------------------------------------------
// "ZorvaAppController", or "MyAppController" once the game's subclass is loaded.
const char* GetAppControllerClassName();
void SetAppControllerClassName(const char* name);
