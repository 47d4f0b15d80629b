#pragma once
// The engine's script API module "ZorvaEngine.dll" (index 0 of the runtime manager's m_AssemblyNames).
// Only classes that exist are registered; the rest join as their subsystems land.

namespace scripthost
{
class HostModule;
class ModuleBuilder;
} // namespace scripthost

constexpr const char* kZorvaEngineModuleName = "ZorvaEngine.dll";

// Registers the module with the script host (once per process; later calls answer the same module).
scripthost::HostModule* RegisterZorvaEngineScriptModule();

// A part of the engine's module that a target above the script interface declares (the script-side GUI of
// Runtime/IMGUI/ScriptSide): its classes join "ZorvaEngine.dll" after the script interface's own. Added before
// the module is registered, the part runs inside the module's declaration; added after it, the part is declared
// into the registered module at once, which changes the module's class-list hash, so parts are added before
// any module manifest is written or opened (the shell and the content builder add them first). A part added
// twice runs once.
using ZorvaEngineModulePart = void (*)(scripthost::ModuleBuilder& module);
void AddZorvaEngineModulePart(ZorvaEngineModulePart part);
