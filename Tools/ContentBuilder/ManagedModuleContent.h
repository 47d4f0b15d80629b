#pragma once
// The "Managed" folder: one module manifest per compiled script module, named by the module's file name,
// carrying the hash of the module's class list as this build compiles it. The host opens a module file only
// when the program has the same module with the same class list, so the folder is rebuilt whenever the
// builder is (the two programs link the same modules).
//
// The modules, in the runtime manager's order: index 0 the engine's script API module ("ZorvaEngine.dll"),
// index 1 reserved (never loaded by the player; it has no file), then the game's behaviour module
// ("Assembly-CSharp.dll"). The core library ("mscorlib.dll") is part of the host and has no file.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"

#include <string>
#include <vector>

// The runtime manager's m_AssemblyNames for this build (registers the modules with the host first), with
// further registered modules (a test's own, named by its levels) after the build's.
core::vector<core::string> GetScriptAssemblyNames(const std::vector<std::string>& extraModules = {});

// Writes the manifests into the folder (which must exist), the further modules' too (each must be
// registered). False with the reason in error.
bool WriteModuleManifests(const core::string& managedFolder, core::string* error,
                          const std::vector<std::string>& extraModules = {});
