/*
 * Runs the script host against the Data folder being built, so that scripts and behaviours can be
 * created with their classes and instances present. Start sets up the folder provider, the host
 * and the manager in that order, and the two Create methods answer null until it has succeeded.
 * Stop tests what each step recorded, so it also clears up after a Start that returned false part
 * way.
 */
#include "Tools/ContentBuilder/ContentScripts.h"

#include "Game/Module/GameScriptModule.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/ManagedModuleContent.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

bool ContentScripts::Start(const core::string& dataFolder)
{
    // A manager that already exists is used as it is. m_Manager and m_StartedHost stay unset, so
    // Stop leaves that manager and its host running.
    if (GetMonoManagerPtr() != nullptr)
    {
        m_Available = true;
        return true;
    }
    if (scripthost::IsRunning())
        return false;

    std::error_code code;
    const std::filesystem::path data = std::filesystem::absolute(std::filesystem::path(dataFolder.c_str()), code);
    std::string bundle = data.parent_path().string();
    // The bundle is the folder with "Data" in it: "/out/Data" gives "/out". For "/out/build7" a
    // temporary folder takes that part, with a link named "Data" to the real one.
    if (data.filename() != "Data")
    {
        std::string pattern = (std::filesystem::temp_directory_path(code) / "zorva-build-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return false;
        m_LinkBundle = pattern;
        std::filesystem::create_directory_symlink(data, std::filesystem::path(pattern) / "Data", code);
        if (code)
            return false;
        bundle = pattern;
    }
    // Kept as found, null included, because Stop puts this same value back.
    m_PreviousFolders = GetApplicationFolderProvider();
    m_Folders = std::make_unique<BuildFolders>(
        m_PreviousFolders != nullptr ? *m_PreviousFolders : GetDefaultApplicationFolderProvider(), bundle);
    SetApplicationFolderProvider(m_Folders.get());

    const core::string managedFolder = dataFolder + "/Managed";
    core::vector<core::string> paths;
    paths.push_back(managedFolder);
    if (!InitializeScriptHost(paths, managedFolder))
    {
        CleanupScriptHost();
        return false;
    }
    m_StartedHost = true;
    m_Manager =
        static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (m_Manager == nullptr)
        return false;
    m_Manager->GetAssemblyNames() = GetScriptAssemblyNames();
    SetManagerInTable(kMonoManagerSlot, m_Manager);
    m_Manager->AwakeAfterLoad(0);
    m_Available = true;
    return true;
}

MonoScript* ContentScripts::CreateScript(ContentSession& session, const char* className, const char* nameSpace)
{
    if (!m_Available)
        return nullptr;
    MonoScript* script = session.Create<MonoScript>();
    if (script == nullptr)
        return nullptr;
    script->SetName(className);
    script->InitMonoScript(core::string(), core::string(className), core::string(nameSpace),
                           core::string(kGameScriptModuleName), false);
    script->RebuildMonoScriptCache();
    // The script object stays created in the session even when its class is not found and null is
    // answered.
    return script->GetScriptClass() != nullptr ? script : nullptr;
}

MonoBehaviour* ContentScripts::CreateBehaviour(ContentSession& session, MonoScript& script)
{
    if (!m_Available)
        return nullptr;
    MonoBehaviour* behaviour = session.Create<MonoBehaviour>();
    if (behaviour == nullptr)
        return nullptr;
    // Recorded before the script is set, so Stop also destroys a behaviour that got no instance.
    // IDs are kept instead of pointers because the object may be gone by then.
    m_Bound.push_back(behaviour->GetInstanceID());
    behaviour->SetScript(script.GetInstanceID());
    return behaviour->GetInstance() != nullptr ? behaviour : nullptr;
}

void ContentScripts::Stop()
{
    // Behaviours go while the manager and the host are still up, since they hold script instances.
    for (int instanceID : m_Bound)
        if (Object* behaviour = Object::FindLiveObject(instanceID))
        {
            behaviour->SetPersistentFlag(false);
            DestroySingleObject(behaviour);
        }
    m_Bound.clear();
    if (m_Manager != nullptr)
    {
        // The slot is emptied first so that the table never points at a destroyed manager.
        SetManagerInTable(kMonoManagerSlot, nullptr);
        DestroySingleObject(m_Manager);
        m_Manager = nullptr;
    }
    if (m_StartedHost)
        CleanupScriptHost();
    m_StartedHost = false;
    m_Available = false;
    if (m_Folders != nullptr)
    {
        // The provider in use is m_Folders itself, so it is replaced before being freed.
        SetApplicationFolderProvider(m_PreviousFolders);
        m_Folders.reset();
    }
    if (!m_LinkBundle.empty())
    {
        std::error_code ignored;
        // remove_all deletes the "Data" link without following it, so the built folder stays.
        std::filesystem::remove_all(m_LinkBundle, ignored);
        m_LinkBundle.clear();
    }
}
