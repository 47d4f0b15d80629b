#pragma once
// The game's behaviour module, "Assembly-CSharp.dll", with the classes of every game area.

namespace scripthost
{
class HostModule;
}

inline constexpr const char* kGameScriptModuleName = "Assembly-CSharp.dll";

// Registers the module with the script host (once; later calls return the same module).
scripthost::HostModule* RegisterGameScriptModule();
