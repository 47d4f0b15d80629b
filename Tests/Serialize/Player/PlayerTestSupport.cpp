/*
 * Builds and dismantles the small engine environment in which the player tests run, and gives them
 * helpers for writing level files and driving the background loader. SetUp registers the classes,
 * creates the managers and a data folder and then hooks up the log; TearDown undoes this. A test
 * typically writes live objects to a file with LevelFileBuilder, destroys them, loads the file
 * again and steps the queue until the operation is done. What happens on the way is collected in
 * the fixture's message lists and in the event log shared by all tests, which SetUp empties.
 */
#include "PlayerTestSupport.h"

#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/BehaviourManager.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Player/AsyncOperation.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Runtime/Serialize/Player/BuildSettings.h"
#include "Runtime/Serialize/Player/LevelIntegration.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Runtime/Serialize/Player/UnloadUnusedAssets.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/PersistentPointerConversion.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/FileRelativeReferences.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/TestDataFolder.h"
#include "Tests/Support/TestGameObjects.h"
#include "Tests/Support/TestMessageHandlers.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <thread>

ZORVA_DEFINE_OBJECT_TRANSFERS(TestTexture)
ZORVA_DEFINE_OBJECT_TRANSFERS(TestMaterial)
ZORVA_DEFINE_OBJECT_TRANSFERS(TestRenderer)
ZORVA_DEFINE_OBJECT_TRANSFERS(TestScript)

namespace
{
// The fixture of the running test. The log callback is a plain function without a user pointer, so
// it reaches the fixture through this global; it is null outside SetUp and TearDown, and messages
// are then dropped.
PlayerTest* g_Test = nullptr;

void OnLog(const char* message, const char*, LogType type)
{
    if (g_Test == nullptr)
        return;
    // Both lists grow together, so the same index gives a message and its type.
    g_Test->messages.emplace_back(message);
    g_Test->messageTypes.push_back(type);
}

// SetUp registers this handler for TestScript alone, which is what makes the static_cast valid. An
// entry is the script's tag and the message name joined by a colon, with ":3" added if the message
// carries the int 3.
void RecordMessage(Object* receiver, int messageID, MessageData& data)
{
    TestScript* script = static_cast<TestScript*>(receiver);
    std::string entry = std::string(script->m_Tag.c_str()) + ":" + GetMessageName(messageID);
    if (data.kind == kMessageParameterInt)
        entry += ":" + std::to_string(static_cast<int>(data.value));
    PlayerEventLog().push_back(entry);
}
} // namespace

std::vector<std::string>& PlayerEventLog()
{
    // Lives as long as the process, so entries would carry over from test to test if SetUp did not
    // clear it.
    static std::vector<std::string> log;
    return log;
}

void TestScript::AwakeAfterLoad(int awakeMode)
{
    Component::AwakeAfterLoad(awakeMode);
    // Goes to the same log as the messages, so a test can check whether a script awoke before or
    // after it received one.
    PlayerEventLog().push_back(std::string(m_Tag.c_str()) + ":awake");
}

void LevelFileBuilder::AddForeign(Object* object, const std::string& path, int32_t pathID)
{
    // Keyed by instance ID: adding the same object again replaces its path and ID.
    m_Foreign[object->GetInstanceID()] = {path, pathID};
}

void LevelFileBuilder::Write(const std::string& pathName)
{
    // Maps each instance ID to its place on disk. File ID 0 means the file being written; external
    // files count from 1 in the order of m_Externals.
    std::map<int, FileObjectRef> refs;
    for (const Entry& entry : m_Objects)
        refs[entry.object->GetInstanceID()] = FileObjectRef{0, entry.pathID};
    // Rebuilt on each call, so writing twice does not list the external files twice.
    m_Externals.clear();
    for (const auto& foreign : m_Foreign)
    {
        // 0 doubles as "not found yet", since external IDs begin at 1. Two foreign objects from
        // the same path share one ID; the next new path gets the following number.
        int fileID = 0;
        for (size_t i = 0; i < m_Externals.size(); ++i)
            if (m_Externals[i] == foreign.second.first)
                fileID = static_cast<int>(i) + 1;
        if (fileID == 0)
        {
            m_Externals.push_back(foreign.second.first);
            fileID = static_cast<int>(m_Externals.size());
        }
        refs[foreign.first] = FileObjectRef{fileID, foreign.second.second};
    }

    SerializedFileWriter writer;
    {
        // Must be in force while the objects are added, as their references are to be stored by
        // file and path ID. The externals are then added in list order, so that they match the
        // file IDs handed out above.
        const ScopedFileRelativeReferences references(refs);
        for (const Entry& entry : m_Objects)
            AddObjectToWriter(writer, *entry.object, entry.pathID);
        for (const std::string& path : m_Externals)
        {
            ExternalReference reference;
            reference.pathName = path.c_str();
            writer.AddExternal(reference);
        }
    }
    // A failed ASSERT only leaves this function; the calling test carries on unless it checks for
    // the failure itself.
    ASSERT_TRUE(writer.WriteToFile(pathName.c_str()));
}

void LevelFileBuilder::DestroyObjects()
{
    // IDs are gathered before anything is destroyed, because destroying one object can take others
    // with it and leave the stored pointers dangling. Each ID is looked up again just before use.
    std::vector<int> ids;
    for (const Entry& entry : m_Objects)
        ids.push_back(entry.object->GetInstanceID());
    for (const auto& foreign : m_Foreign)
        ids.push_back(foreign.first);
    for (int id : ids)
        if (Object* object = Object::FindLiveObject(id))
        {
            // Components other than transforms wait for the second pass. Those that went with
            // their game object are no longer found there, and only the remaining ones are
            // destroyed singly.
            if (object->IsDerivedFrom(Component::kClassID) && !object->IsDerivedFrom(Transform::kClassID))
                continue;
            DestroyObjectImmediate(object);
        }
    for (int id : ids)
        if (Object* object = Object::FindLiveObject(id))
            DestroyObjectImmediate(object);
    m_Objects.clear();
    m_Foreign.clear();
}

void PlayerTest::SetUp()
{
    // Starts from an empty object module, whatever ran before in the process.
    CleanupActiveObjectLists();
    CleanupObjectModule();
    InitializeObjectModule();
    AddSceneClassRegistrations();
    AddClassRegistration(GameManager::kClassID, &GameManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GlobalGameManager::kClassID, &GlobalGameManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(LevelGameManager::kClassID, &LevelGameManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(TagManager::kClassID, &TagManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(DelayedCallManager::kClassID, &DelayedCallManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(TestTexture::kClassID, &TestTexture::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(TestMaterial::kClassID, &TestMaterial::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(TestRenderer::kClassID, &TestRenderer::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(TestScript::kClassID, &TestScript::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(RenderSettings::kClassID, &RenderSettings::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(LightmapSettings::kClassID, &LightmapSettings::RegisterClass, nullptr, nullptr, nullptr);
    // The provided registrations are refilled and added to the others first, because
    // RunClassRegistrations has to see the complete list.
    ClearProvidedClassRegistrations();
    ProvideLevelClassRegistrations();
    AddProvidedClassRegistrations();
    RunClassRegistrations();
    InvalidateComponentRules();
    CreateBehaviourManagers();
    BuildManagerClassIDTable();

    CreateTestMessageHandlerTable(TestScript::kClassID, &RecordMessage, {&kLevelWasLoaded, &kShiftLightmapIndex});

    m_Folder = MakeTestDataFolder("zorva-player");
    // A fatal failure here skips the test body, but GoogleTest still calls TearDown.
    ASSERT_FALSE(m_Folder.empty());
    CreatePathNamePersistentManager();

    ResetLoadedLevel(-1);
    ResetPlayerLoopState();
    // Assigning a fresh table drops the hooks that an earlier test may have installed.
    GetPlayerServices() = PlayerServices();
    GetModuleHookTable() = ModuleHookTable();
    PlayerEventLog().clear();
    // Set just before the callback is installed, and after the rest of the preparation, so
    // messages from the steps above are not recorded.
    g_Test = this;
    SetLogCallback(&OnLog, false);
    CaptureConsoleLines(&consoleLines);
}

void PlayerTest::TearDown()
{
    // The queue goes first, while the objects and managers that a load may use still exist.
    DestroyBackgroundLoadQueue();
    CaptureConsoleLines(nullptr);
    SetLogCallback(nullptr, false);
    g_Test = nullptr;
    SetLevelLightmaps(nullptr);
    SetAssetBundleFiles(nullptr);
    SetUnusedAssetScriptHooks(nullptr, nullptr);
    GetPlayerServices() = PlayerServices();
    GetModuleHookTable() = ModuleHookTable();
    ResetLoadedLevel(-1);

    // The slots are emptied before the objects are destroyed, so the table never points to a dead
    // manager.
    for (Object*& manager : GetManagerTable().managers)
        manager = nullptr;
    DestroyLiveObjects();
    DestroyBehaviourManagers();
    DestroyMessageHandlerTable();
    DestroyPersistentManager();
    RemoveTestDataFolder(m_Folder);
    ClearProvidedClassRegistrations();
    CleanupActiveObjectLists();
    CleanupObjectModule();
}

GameObject* PlayerTest::MakeObject(const char* name, Transform* parent)
{
    return MakeGameObjectFromCode(name, parent);
}

void PlayerTest::InstallBuildSettings(const std::vector<std::string>& levels)
{
    BuildSettings* build =
        static_cast<BuildSettings*>(Object::Produce(BuildSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    for (const std::string& level : levels)
        build->levels.push_back(level.c_str());
    // Called by hand after the level list is filled, so the object awakes with its final contents.
    build->AwakeAfterLoad(0);
    SetManagerInTable(kBuildSettingsSlot, build);
}

// Returns true as soon as the condition holds, without a step if it already does, and false after
// about 60 seconds. The limit is checked between steps, so it can't interrupt one that blocks.
bool PlayerTest::StepQueueUntil(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        GetBackgroundLoadQueue().MainThreadStep(false);
        // The short sleep gives the loading thread time to work; it is skipped if the step has
        // just met the condition.
        if (!done())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool PlayerTest::StepUntilDone(AsyncOperation& operation)
{
    StepQueueUntil([&] { return operation.IsDone(); });
    // The loading thread hands a finished operation back after the main thread integrated it, and its
    // completion runs in the step after that.
    StepQueueUntil([] { return !GetBackgroundLoadQueue().IsBusy(); });
    GetBackgroundLoadQueue().MainThreadStep(false);
    // The results of both waits are ignored, so a timeout shows up here as false if the operation
    // never finished.
    return operation.IsDone();
}

// Counts all matches, so a test can detect an object that was loaded twice as well as one that is
// gone.
int PlayerTest::CountNamed(int classID, const std::string& name)
{
    core::vector<Object*> objects;
    Object::FindObjectsOfClass(classID, &objects, false);
    int count = 0;
    for (Object* object : objects)
        if (name == object->GetName())
            ++count;
    return count;
}

GameObject* PlayerTest::FindGameObject(const std::string& name)
{
    return FindGameObjectNamed(name);
}
