#pragma once
// The engine samples' behaviour module, "ZorvaSamples.dll": what the sample scenes (Samples/<Name>.app) run
// that the data alone does not show. The shell registers it beside the game's module, so a sample bundle
// starts in the shipped program (ZORVA_BUNDLE_PATH=<bundle>).

namespace scripthost
{
class HostModule;
}

inline constexpr const char* kSampleScriptModuleName = "ZorvaSamples.dll";
// The namespace of the module's classes.
inline constexpr const char* kSampleScriptNamespace = "ZorvaSamples";

// Registers the module with the script host (once; later calls return the same module).
scripthost::HostModule* RegisterSampleScriptModule();
