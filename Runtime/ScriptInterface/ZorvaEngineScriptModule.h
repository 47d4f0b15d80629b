#pragma once
// The engine's script API module "ZorvaEngine.dll" (index 0 of the runtime manager's m_AssemblyNames).
// Only classes that exist are registered; the rest join as their subsystems land.

namespace scripthost
{
class HostModule;
}

constexpr const char* kZorvaEngineModuleName = "ZorvaEngine.dll";

// Registers the module with the script host (once per process; later calls answer the same module).
scripthost::HostModule* RegisterZorvaEngineScriptModule();
