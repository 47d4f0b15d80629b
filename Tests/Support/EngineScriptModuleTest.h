#pragma once
// Fixture of the tests of the engine's script API natives: a fresh object module with the classes the
// natives use, a bundle in a temporary folder whose "Data/Managed" holds the engine module's manifest
// ("ZorvaEngine.dll"), the script host started on it with the internal calls installed, and an awake
// runtime manager in its slot that loads the engine module. The console is kept quiet.

#include "Platform/ScriptHost/ModuleManifest.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/TestBundleFolders.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

class EngineScriptModuleTest : public ::testing::Test
{
  protected:
    // Adds the registrations of the engine classes the test needs; they run after EditorExtension's and
    // before the runtime manager's.
    virtual void AddTestClassRegistrations() = 0;
    // Runs once the script host is up, before the manager is made and awoken.
    virtual void OnScriptHostStarted() {}

    void SetUp() override
    {
        RegisterZorvaEngineScriptModule();
        CleanupObjectModule();
        InitializeObjectModule();
        AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
        AddTestClassRegistrations();
        AddClassRegistration(MonoManager::kClassID, &MonoManager::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        BuildManagerClassIDTable();

        char pattern[] = "/tmp/zorva-binding-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(nullptr, made);
        m_Folders.bundle = made;
        const std::string managed = m_Folders.bundle + "/Data/Managed";
        std::filesystem::create_directories(managed);
        SetApplicationFolderProvider(&m_Folders);
        scripthost::ModuleManifest manifest;
        manifest.moduleName = kZorvaEngineModuleName;
        manifest.classListHash = scripthost::FindRegisteredModule(kZorvaEngineModuleName)->GetClassListHash();
        const std::vector<uint8_t> bytes = scripthost::WriteModuleManifest(manifest);
        std::ofstream(managed + "/ZorvaEngine.dll", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

        SetConsoleHook(&QuietConsole);
        InstallScriptInterfaceInternalCalls();
        core::vector<core::string> paths;
        paths.push_back(core::string(managed.c_str()));
        ASSERT_TRUE(InitializeScriptHost(paths, paths[0]));
        OnScriptHostStarted();
        m_Manager =
            static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->GetAssemblyNames().push_back(core::string(kZorvaEngineModuleName));
        SetManagerInTable(kMonoManagerSlot, m_Manager);
        m_Manager->AwakeAfterLoad(0);
    }

    void TearDown() override
    {
        SetManagerInTable(kMonoManagerSlot, nullptr);
        if (m_Manager != nullptr)
            DestroySingleObject(m_Manager);
        m_Manager = nullptr;
        CleanupScriptHost();
        SetLogCallback(nullptr, false);
        SetConsoleHook(nullptr);
        SetApplicationFolderProvider(nullptr);
        if (!m_Folders.bundle.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_Folders.bundle, ignored);
        }
        CleanupObjectModule();
        InitializeObjectModule();
    }

    TestBundleFolders m_Folders;
    MonoManager* m_Manager = nullptr;

  private:
    static int QuietConsole(int, const char*, va_list) { return 0; }
};
