/*
 * Writes Data folders from objects made in memory and runs the player on them for the engine
 * tests. A DataFolderWriter registers the build's classes, collects objects by file name,
 * serializes them and then empties the object module again. EngineTest starts the script host
 * first, then the two player halves with the recording handlers registered in between, and tears
 * down what is left. The object module is shared by the whole process, so a writer must be gone
 * before the player starts. The handlers append to one shared list, and a flag makes them cancel a
 * quit.
 */
#include "EngineTestSupport.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Scene/BehaviourManager.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Runtime/Serialize/Player/BuildSettings.h"
#include "Runtime/Serialize/Player/EngineInitialization.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Runtime/Serialize/Player/ShellRegisterClasses.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/PersistentPointerConversion.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/FileRelativeReferences.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestDataFolder.h"
#include "Tests/Support/TestGameObjects.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>

namespace
{
// Read by RecordMessage at each quit message; SetUp resets it, so a test's choice does not reach
// the next one.
bool g_CancelQuit = false;

// The handler is registered for class Transform, which makes the cast of the receiver valid. A
// pause of "Root" gives "Root:OnApplicationPause:true"; a message without a bool parameter gets no
// suffix.
void RecordMessage(Object* receiver, int messageID, MessageData& data)
{
    Transform* transform = static_cast<Transform*>(receiver);
    std::string entry = std::string(transform->GetGameObject().GetName()) + ":" + GetMessageName(messageID);
    if (data.kind == kMessageParameterBool)
        entry += data.value != 0 ? ":true" : ":false";
    HeardMessages().push_back(entry);
    if (messageID == kPlayerQuit.messageID && g_CancelQuit)
        GetInputManager().SetShouldQuit(false);
}

void StartFreshObjectModule()
{
    CleanupActiveObjectLists();
    CleanupObjectModule();
    InitializeObjectModule();
}
} // namespace

std::vector<std::string>& HeardMessages()
{
    static std::vector<std::string> heard;
    return heard;
}

void RegisterRecordingHandlers()
{
    RegisterMessageHandler(Transform::kClassID, kPlayerPause, &RecordMessage);
    RegisterMessageHandler(Transform::kClassID, kPlayerQuit, &RecordMessage);
}

void SetCancelQuitInScripts(bool cancel)
{
    g_CancelQuit = cancel;
}

// The module is emptied first so that the build's classes are registered into a clean one. The
// component rules are invalidated after the class set has changed.
DataFolderWriter::DataFolderWriter()
{
    StartFreshObjectModule();
    ShellRegisterClasses();
    RunClassRegistrations();
    InvalidateComponentRules();
    CreateBehaviourManagers();
}

// The objects go first, while the behaviour managers and their classes still exist.
DataFolderWriter::~DataFolderWriter()
{
    DestroyLiveObjects();
    DestroyBehaviourManagers();
    ClearProvidedClassRegistrations();
    StartFreshObjectModule();
}

Object* DataFolderWriter::MakeByClassID(int classID, const std::string& file, int pathID)
{
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    EXPECT_NE(object, nullptr) << "class " << classID;
    if (object == nullptr)
        return nullptr;
    object->Reset();
    // The entry does not own the object; the destructor destroys it with the other live objects.
    // Path IDs must be distinct within a file, which is not checked here.
    m_Files[file].push_back(Entry{object, pathID});
    return object;
}

// Uses two path IDs: with pathID 100 the game object is 100 and its Transform 101, so the next
// free one is 102.
GameObject* DataFolderWriter::MakeGameObject(const std::string& file, int pathID, const char* name, Transform* parent)
{
    GameObject* gameObject = GameObject::CreateFromCode(name);
    Transform* transform = static_cast<Transform*>(MakeByClassID(Transform::kClassID, file, pathID + 1));
    // The Transform is attached first and so becomes component 0, the one the tests fetch when
    // they need a parent.
    gameObject->AddComponentInternal(transform);
    if (parent != nullptr)
        transform->SetParent(parent, 0);
    gameObject->Activate();
    m_Files[file].push_back(Entry{gameObject, pathID});
    return gameObject;
}

void DataFolderWriter::MakeGlobalManagers(bool allGlobal, const std::vector<std::string>& levels,
                                          const std::vector<int>& skip)
{
    // Fills the class IDs that the loop reads from the manager table.
    BuildManagerClassIDTable();
    static const int kCoreSlots[] = {kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot, kGraphicsSettingsSlot,
                                     kQualitySettingsSlot};
    for (int slot = 0; slot < kFirstLevelManagerSlot; ++slot)
    {
        const int classID = GetManagerTable().classIDs[slot];
        const bool core = std::find(std::begin(kCoreSlots), std::end(kCoreSlots), slot) != std::end(kCoreSlots);
        // A class ID of -1 marks a slot without a class. The skip list also wins over the core
        // slots, so {30} leaves out the graphics settings.
        if (classID == -1 || (!core && !allGlobal) || std::find(skip.begin(), skip.end(), classID) != skip.end())
            continue;
        Object* manager = MakeByClassID(classID, "mainData", slot + 1);
        // The same module name goes into the manifest that StartScriptHost writes.
        if (slot == kMonoManagerSlot)
            static_cast<MonoManager*>(manager)->GetAssemblyNames().push_back(kZorvaEngineModuleName);
        if (slot == kBuildSettingsSlot)
            for (const std::string& level : levels)
                static_cast<BuildSettings*>(manager)->levels.push_back(level.c_str());
    }
}

void DataFolderWriter::Write(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    for (auto& file : m_Files)
    {
        // References are collected for the whole file before anything is written, so an object may
        // refer to one that comes later. Index 0 stands for the file itself.
        std::map<int, FileObjectRef> refs;
        for (const Entry& entry : file.second)
            refs[entry.object->GetInstanceID()] = FileObjectRef{0, entry.pathID};
        SerializedFileWriter writer;
        {
            const ScopedFileRelativeReferences references(refs);
            for (const Entry& entry : file.second)
                AddObjectToWriter(writer, *entry.object, entry.pathID);
        }
        EXPECT_TRUE(writer.WriteToFile((folder + "/" + file.first).c_str())) << file.first;
    }
}

void EngineTest::SetUp()
{
    m_Bundle = MakeTestDataFolder("zorva-engine");
    ASSERT_FALSE(m_Bundle.empty());
    ClearCurrentDirectory();
    HeardMessages().clear();
    g_CancelQuit = false;
    GetPlayerShellServices() = PlayerShellServices();
    GetEngineSubsystemHooks() = EngineSubsystemHooks();
    CaptureConsoleLines(&console);

    m_Folders.bundle = m_Bundle;
    // Hands out a pointer to a fixture member, so TearDown must withdraw it before the fixture
    // dies.
    SetApplicationFolderProvider(&m_Folders);
    StartScriptHost();
    // Lets a full shutdown end the script host. A test that replaces this hook must call
    // CleanupScriptHost itself.
    GetPlayerShellServices().cleanupScriptRuntime = &CleanupScriptHost;
}

void EngineTest::TearDown()
{
    // A persistent manager means the player is up, and its shutdown ends the script host through
    // the hook. Otherwise the host is ended directly. The forced quit also holds against a
    // cancelling handler.
    if (GetPersistentManager() != nullptr)
        ShutdownPlayer(true, true);
    else
        CleanupScriptHost();
    SetApplicationFolderProvider(nullptr);
    CaptureConsoleLines(nullptr);
    GetPlayerShellServices() = PlayerShellServices();
    GetEngineSubsystemHooks() = EngineSubsystemHooks();
    ResetLoadedLevel(-1);
    // A test that failed half-way may leave objects behind; the next test starts from nothing.
    DestroyLiveObjects();
    // The objects are gone by now, so pointers left in the table would dangle.
    for (Object*& manager : GetManagerTable().managers)
        manager = nullptr;
    StartFreshObjectModule();
    RemoveTestDataFolder(m_Bundle);
}

void EngineTest::StartScriptHost()
{
    // The shell's part of the start: the script host over the bundle's "Data/Managed", which holds the
    // engine module's manifest.
    const std::string managed = DataFolder() + "/Managed";
    std::filesystem::create_directories(managed);
    RegisterZorvaEngineScriptModule();
    WriteScriptModuleManifest(managed, kZorvaEngineModuleName);
    InstallScriptInterfaceInternalCalls();
    ASSERT_TRUE(StartScriptHostOn(managed));
    // Discards the host's own lines, so a test's transcript begins with the player's.
    TakeConsole();
}

bool EngineTest::StartPlayer()
{
    if (!PlayerInitEngineNoGraphics(DataFolder().c_str(), BundleFolder().c_str()))
        return false;
    RegisterRecordingHandlers();
    return PlayerInitEngineGraphics();
}

std::vector<std::string> EngineTest::TakeConsole()
{
    std::vector<std::string> taken;
    // Swapping empties the member but keeps its address, which the console capture still writes
    // to.
    taken.swap(console);
    return taken;
}

int EngineTest::LiveObjectCount()
{
    return Object::FindInstanceIDsOfClass(Object::kClassID, nullptr, false);
}

GameObject* EngineTest::FindGameObject(const std::string& name)
{
    return FindGameObjectNamed(name);
}
