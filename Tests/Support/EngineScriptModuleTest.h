#pragma once
// Fixture of the tests of the engine's script API natives: a fresh object module with the classes the
// natives use, a bundle in a temporary folder whose "Data/Managed" holds the engine module's manifest
// ("ZorvaEngine.dll"), the script host started on it with the internal calls installed, and an awake
// runtime manager in its slot that loads the engine module. The console is kept quiet.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestBundleFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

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

        const std::string managed = MakeManagedBundleFolder(m_Folders, "zorva-binding");
        ASSERT_FALSE(managed.empty());
        WriteScriptModuleManifest(managed, kZorvaEngineModuleName);

        SetConsoleHook(&QuietConsole);
        InstallScriptInterfaceInternalCalls();
        ASSERT_TRUE(StartScriptHostOn(managed));
        OnScriptHostStarted();
        m_Manager = MakeAwakeMonoManager({kZorvaEngineModuleName});
    }

    void TearDown() override
    {
        DestroyObjectsOutsideGameObjects();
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
    // What a test left alive outside game objects (scripted assets that script code made among them) goes
    // while the script host still runs: the object module is made afresh after, and would lose them.
    void DestroyObjectsOutsideGameObjects()
    {
        core::vector<int> ids;
        Object::FindInstanceIDsOfClass(Object::kClassID, &ids, false);
        for (int id : ids)
        {
            Object* object = Object::FindLiveObject(id);
            if (object == nullptr || object == m_Manager || object->IsDerivedFrom(GameObject::kClassID))
                continue;
            if (object->IsDerivedFrom(Component::kClassID) &&
                static_cast<Component*>(object)->GetGameObjectPtr() != nullptr)
                continue;
            DestroySingleObject(object);
        }
    }
};
