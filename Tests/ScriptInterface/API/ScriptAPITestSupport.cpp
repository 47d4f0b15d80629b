#include "Tests/ScriptInterface/API/ScriptAPITestSupport.h"

#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ModuleManifest.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/RuntimeSupportClasses.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/RuntimeTestEnvironment.h"

#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace apitest
{
std::vector<Report> ScriptAPITest::s_Reports;
std::vector<std::pair<std::string, LogType>> ScriptAPITest::s_Logged;

std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

void Record(scripthost::ManagedObject* self, const std::string& what)
{
    auto* wrapper = static_cast<ScriptingObject*>(self);
    auto* component = static_cast<::MonoBehaviour*>(wrapper->m_CachedPtr);
    Log().push_back(std::string(component != nullptr ? component->GetName() : "?") + ":" + what);
}

scripthost::ManagedString* S(const std::string& text)
{
    return scripthost::NewStringFromUtf8(text);
}

std::string Text(const scripthost::ManagedString* text)
{
    return scripthost::StringToUtf8(text);
}

std::string RaisedMessage(const std::function<void()>& call, std::string* exceptionClass)
{
    try
    {
        call();
    }
    catch (const scripthost::ScriptExceptionThrow& thrown)
    {
        if (exceptionClass != nullptr)
            *exceptionClass = thrown.exception->GetClass()->GetFullName();
        return scripthost::StringToUtf8(thrown.exception->m_Message);
    }
    return "(nothing raised)";
}

bool StepEnumerator::MoveNext()
{
    ++moves;
    if (moves > steps)
    {
        Log().push_back(name + ":end");
        return false;
    }
    Log().push_back(name + ":" + std::to_string(moves));
    return true;
}

void StepEnumerator::DeclareScriptMembers(scripthost::ClassBuilder<StepEnumerator>& c)
{
    c.Implements<scripthost::corlib::IEnumerator>()
        .Method<&StepEnumerator::MoveNext>("MoveNext")
        .Method<&StepEnumerator::GetCurrent>("get_Current");
}

void Probe::Receive(scripthost::ManagedObject* value)
{
    auto* text = dynamic_cast<scripthost::ManagedString*>(value);
    Record(this, "Receive:" + (text != nullptr ? Text(text) : std::string(value == nullptr ? "null" : "object")));
}

void Probe::Fail()
{
    Record(this, "Fail");
    scripthost::RaiseNew<scripthost::ArgumentException>("it failed");
}

void Probe::DestroyOwner()
{
    Record(this, "DestroyOwner");
    ZorvaEngine::Object::DestroyImmediate(get_gameObject());
}

scripthost::ManagedObject* Probe::Walk()
{
    auto* enumerator =
        static_cast<StepEnumerator*>(scripthost::Heap::NewObject(&scripthost::ClassOf<StepEnumerator>()));
    enumerator->name = "Walk";
    enumerator->steps = 2;
    return enumerator;
}

void Probe::DeclareScriptMembers(scripthost::ClassBuilder<Probe>& c)
{
    c.Method<&Probe::Ping>("Ping")
        .Method<&Probe::Tick>("Tick")
        .Method<&Probe::Receive>("Receive")
        .Method<&Probe::TakesTwo>("TakesTwo")
        .Method<&Probe::Fail>("Fail")
        .Method<&Probe::DestroyOwner>("DestroyOwner")
        .Method<&Probe::Walk>("Walk");
    // Walk is a coroutine: its declared result is System.Collections.IEnumerator.
    c.GetClass().methods.back()->returnType = {scripthost::kTypeClass,
                                               &scripthost::ClassOf<scripthost::corlib::IEnumerator>()};
}

namespace
{
void DeclareGameModule(scripthost::ModuleBuilder& m)
{
    m.Class<StepEnumerator>();
    m.Class<Probe>();
    m.Class<SubProbe>();
    m.Class<SingleBase>().GetClass().attributes.push_back(&scripthost::ClassOf<ZorvaEngine::SingleInstanceAttribute>());
    m.Class<SingleLeaf>();
    m.Class<NeedsTransform>().GetClass().attributes.push_back(
        ZorvaEngine::RequireComponentAttribute<ZorvaEngine::Transform>());
    m.Class<NeedsTransformDeep>().GetClass().attributes.push_back(
        ZorvaEngine::RequireComponentAttribute<ZorvaEngine::Transform>());
    m.Class<EditorTool>().GetClass().attributes.push_back(&scripthost::ClassOf<ZorvaEngine::EditModeScriptAttribute>());
}

void WriteManifest(const std::string& folder, const char* moduleName)
{
    scripthost::ModuleManifest manifest;
    manifest.moduleName = moduleName;
    manifest.classListHash = scripthost::FindRegisteredModule(moduleName)->GetClassListHash();
    const std::vector<uint8_t> bytes = scripthost::WriteModuleManifest(manifest);
    std::ofstream(folder + "/" + moduleName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void CaptureReport(const char* message, core::string*, core::string*, int, core::string* fileName, int* line,
                   uint32_t mode, int instanceID)
{
    ScriptAPITest::s_Reports.push_back(
        {message, mode, instanceID, fileName != nullptr ? fileName->c_str() : "", line != nullptr ? *line : 0});
}

void CaptureLog(const char* message, const char*, LogType type)
{
    ScriptAPITest::s_Logged.emplace_back(message, type);
}

int QuietConsole(int, const char*, va_list)
{
    return 0;
}

template <class T> T* MakeManager(int slot)
{
    T* manager = new (kMemBaseObject) T(kMemBaseObject);
    Object::AssignNewInstanceID(manager);
    manager->Reset();
    manager->AwakeAfterLoad(0);
    SetManagerInTable(slot, manager);
    return manager;
}
} // namespace

void ScriptAPITest::SetUp()
{
    RegisterZorvaEngineScriptModule();
    scripthost::RegisterModule(kGameModule, &DeclareGameModule);
    CleanupActiveObjectLists();
    CleanupObjectModule();
    InitializeObjectModule();
    AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GameObject::kClassID, &GameObject::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Component::kClassID, &Component::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(::MonoBehaviour::kClassID, &::MonoBehaviour::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GameManager::kClassID, &GameManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GlobalGameManager::kClassID, &GlobalGameManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(TimeManager::kClassID, &TimeManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(DelayedCallManager::kClassID, &DelayedCallManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(MonoManager::kClassID, &MonoManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(::TextAsset::kClassID, &::TextAsset::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(MonoScript::kClassID, &MonoScript::RegisterClass, nullptr, nullptr, nullptr);
    RunClassRegistrations();
    BuildManagerClassIDTable();
    InvalidateComponentRules();
    Behaviour::InitializeClass();
    ::MonoBehaviour::InitializeClass();
    RegisterDefaultTagsAndLayers();

    MessageHandlerTable& table = CreateMessageHandlerTable();
    NumberMessages(table);
    MessageForwarders forwarders;
    RegisterMonoBehaviourMessageHandlers(forwarders);
    BuildMessageHandlerTableFromForwarders(table, forwarders);

    char pattern[] = "/tmp/zorva-script-api-XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(nullptr, made);
    m_Folders.bundle = made;
    const std::string managed = m_Folders.bundle + "/Data/Managed";
    std::filesystem::create_directories(managed);
    SetApplicationFolderProvider(&m_Folders);
    WriteManifest(managed, kZorvaEngineModuleName);
    WriteManifest(managed, kGameModule);

    SetConsoleHook(&QuietConsole);
    InstallScriptInterfaceInternalCalls();
    core::vector<core::string> paths;
    paths.push_back(core::string(managed.c_str()));
    ASSERT_TRUE(InitializeScriptHost(paths, paths[0]));
    m_Manager =
        static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Manager->GetAssemblyNames().push_back(core::string(kZorvaEngineModuleName));
    m_Manager->GetAssemblyNames().push_back(core::string("ZorvaEditor.dll"));
    m_Manager->GetAssemblyNames().push_back(core::string(kGameModule));
    SetManagerInTable(kMonoManagerSlot, m_Manager);
    m_Manager->AwakeAfterLoad(0);

    MakeManager<TimeManager>(kTimeManagerSlot);
    MakeManager<DelayedCallManager>(kDelayedCallManagerSlot);
    ResetPlayerLoopState();
    GetPlayerServices() = PlayerServices();
    GetModuleHookTable() = ModuleHookTable();
    // The first frame advances no time; the second takes the time manager's start-up step.
    PlayerLoop();
    m_Clock.Advance(0.01);
    PlayerLoop();
    Log().clear();
    s_Reports.clear();
    s_Logged.clear();
    SetReportPreprocessHook(&CaptureReport);
    SetLogCallback(&CaptureLog, false);
}

void ScriptAPITest::TearDown()
{
    SetReportPreprocessHook(nullptr);
    DestroyBackgroundLoadQueue();
    if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
        delayed->ClearAll();
    // Root game objects by instance ID (destroying a root frees its children, which are in the list too).
    core::vector<int> gameObjectIDs;
    Object::FindInstanceIDsOfClass(GameObject::kClassID, &gameObjectIDs, false);
    for (const int instanceID : gameObjectIDs)
        if (GameObject* gameObject = dynamic_cast<GameObject*>(Object::FindLiveObject(instanceID)))
        {
            Transform* transform = gameObject->GetTransformPtr();
            if (transform == nullptr || transform->GetParent() == nullptr)
                DestroyObjectImmediate(gameObject);
        }
    for (Object*& manager : GetManagerTable().managers)
        manager = nullptr;
    DestroyLiveObjects();
    CleanupScriptHost();
    SetLogCallback(nullptr, false);
    SetConsoleHook(nullptr);
    SetApplicationFolderProvider(nullptr);
    ::MonoBehaviour::CleanupClass();
    Behaviour::CleanupClass();
    DestroyMessageHandlerTable();
    std::error_code ignored;
    std::filesystem::remove_all(m_Folders.bundle, ignored);
    CleanupObjectModule();
    InitializeObjectModule();
}

GameObject* ScriptAPITest::MakeObject(const char* name, Transform* parent)
{
    GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    if (parent != nullptr)
        gameObject->GetTransformPtr()->SetParent(parent, 0);
    return gameObject;
}

scripthost::ManagedObject* ScriptAPITest::GetOrCreateScriptingObjectOf(Object* object)
{
    return GetOrCreateScriptingObject(object);
}

void ScriptAPITest::Frame(double seconds)
{
    m_Clock.Advance(seconds);
    PlayerLoop();
}

std::vector<std::string> ScriptAPITest::ReportsOfType(LogType type) const
{
    std::vector<std::string> out;
    for (const Report& report : s_Reports)
        if (LogTypeFromMode(report.mode) == type)
            out.push_back(report.message);
    return out;
}
} // namespace apitest
