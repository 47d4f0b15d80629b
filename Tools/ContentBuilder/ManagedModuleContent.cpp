/*
 * Registers the build's compiled script modules with the host, lists their names for the runtime
 * manager and writes a manifest file for each. Both public functions begin with
 * RegisterCompiledModules, so neither needs the other to have run first. The reserved name appears
 * in the list only and gets no file.
 */
#include "Tools/ContentBuilder/ManagedModuleContent.h"

#include "Game/Module/GameScriptModule.h"
#include "Platform/ScriptHost/HostClass.h"
#include "Platform/ScriptHost/ModuleManifest.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/IMGUI/ScriptSide/IMGUIScriptClasses.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"

#include <cstdio>
#include <vector>

namespace
{
// The reserved second entry of the module list.
constexpr const char* kReservedModuleName = "ZorvaEditor.dll";

// Every compiled module whose file goes into "Managed", in list order after the reserved entry. The game's
// behaviour module follows.
std::vector<scripthost::HostModule*> RegisterCompiledModules()
{
    // The engine module's manifest hash covers the script-side GUI's classes, as the shell registers them.
    RegisterIMGUIScriptClasses();
    // The order is part of the result: GetScriptAssemblyNames places the reserved name by
    // position, between the engine's module and the game's.
    return {RegisterZorvaEngineScriptModule(), RegisterGameScriptModule()};
}

bool WriteBytes(const core::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write. A failed close counts as a failure, because
    // buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && written;
}
} // namespace

core::vector<core::string> GetScriptAssemblyNames(const std::vector<std::string>& extraModules)
{
    core::vector<core::string> names;
    const std::vector<scripthost::HostModule*> modules = RegisterCompiledModules();
    for (size_t i = 0; i < modules.size(); ++i)
    {
        // Gives index 0 to the engine's module, 1 to the reserved name and 2 to the game's; extra
        // modules follow from 3.
        if (i == 1)
            names.push_back(kReservedModuleName);
        names.push_back(modules[i]->name.c_str());
    }
    for (const std::string& name : extraModules)
        names.push_back(name.c_str());
    return names;
}

bool WriteModuleManifests(const core::string& managedFolder, core::string* error,
                          const std::vector<std::string>& extraModules)
{
    std::vector<scripthost::HostModule*> modules = RegisterCompiledModules();
    for (const std::string& name : extraModules)
    {
        // All extra names are resolved before the first file is written, so an unregistered one
        // leaves the folder untouched.
        scripthost::HostModule* module = scripthost::FindRegisteredModule(name.c_str());
        if (module == nullptr)
        {
            if (error != nullptr)
                *error = ("The script module \"" + name + "\" is not registered").c_str();
            return false;
        }
        modules.push_back(module);
    }
    for (scripthost::HostModule* module : modules)
    {
        scripthost::ModuleManifest manifest;
        manifest.moduleName = module->name;
        manifest.classListHash = module->GetClassListHash();
        const core::string path = managedFolder + "/" + module->name.c_str();
        // The name is checked first, so a name that is not a plain file name is never opened as a
        // path. The loop stops at the first failure, and manifests written before it remain.
        if (!scripthost::IsPlainModuleFileName(module->name) ||
            !WriteBytes(path, scripthost::WriteModuleManifest(manifest)))
        {
            if (error != nullptr)
                *error = "Could not write the module manifest \"" + path + "\"";
            return false;
        }
    }
    return true;
}
