#pragma once
// The script side of a test's own bundle: a temporary bundle folder whose "Data/Managed" holds the manifests
// of registered script modules, the script host started over that folder, and an awake runtime manager in
// its slot. Shared by the fixtures of the script component, the script API and the engine start-up.

#include "Platform/ScriptHost/ModuleManifest.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Support/TestBundleFolders.h"

#include <cstdarg>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

// Writes the manifest of the registered script module into the folder, under the module's name.
inline void WriteScriptModuleManifest(const std::string& managedFolder, const char* moduleName)
{
    scripthost::ModuleManifest manifest;
    manifest.moduleName = moduleName;
    manifest.classListHash = scripthost::FindRegisteredModule(moduleName)->GetClassListHash();
    const std::vector<uint8_t> bytes = scripthost::WriteModuleManifest(manifest);
    std::ofstream(managedFolder + "/" + moduleName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Makes "/tmp/<prefix>-XXXXXX" the folders' bundle, with an empty "Data/Managed" in it, and installs the
// folders as the application's. Answers the managed folder's path, or "" when the bundle could not be made.
inline std::string MakeManagedBundleFolder(TestBundleFolders& folders, const char* prefix)
{
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return std::string();
    folders.bundle = pattern;
    const std::string managed = folders.bundle + "/Data/Managed";
    std::filesystem::create_directories(managed);
    SetApplicationFolderProvider(&folders);
    return managed;
}

// Starts the script host with the managed folder as its only search path and its configuration folder.
inline bool StartScriptHostOn(const std::string& managedFolder)
{
    core::vector<core::string> paths;
    paths.push_back(core::string(managedFolder.c_str()));
    return InitializeScriptHost(paths, paths[0]);
}

// The runtime manager with these assemblies, in its slot and awoken (which loads them).
inline MonoManager* MakeAwakeMonoManager(std::initializer_list<const char*> assemblyNames)
{
    MonoManager* manager =
        static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    for (const char* name : assemblyNames)
        manager->GetAssemblyNames().push_back(core::string(name));
    SetManagerInTable(kMonoManagerSlot, manager);
    manager->AwakeAfterLoad(0);
    return manager;
}

// A console hook that drops every line (SetConsoleHook(&QuietConsole) keeps a fixture's output clean).
inline int QuietConsole(int, const char*, va_list)
{
    return 0;
}
