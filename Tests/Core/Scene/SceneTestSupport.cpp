/*
 * Builds and tears down the world each scene test runs in, and turns what happens there into text
 * a test can compare. SetUp starts a fresh object module, runs the class registrations, routes
 * five scene messages to RecordMessage and points RecordingComponent::log at the fixture's own
 * log; TearDown undoes this, detaching the log first. The helpers then produce objects, and
 * recorders append entries such as "p:OnTransformChanged:2" as messages reach them. Reports from
 * the logger take a separate path, through a global pointer to the current SceneReportCapture, so
 * one capture can be current at a time.
 */
#include "SceneTestSupport.h"

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Scene/BehaviourManager.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Scene/GameTimeSource.h"
#include "Runtime/Core/Scene/ScriptComponentServices.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/TestClassRegistration.h"
#include "Tests/Support/TestMessageHandlers.h"

#include <algorithm>

namespace
{
SceneReportCapture* g_Capture = nullptr;

void OnLog(const char* message, const char*, LogType)
{
    if (g_Capture != nullptr)
        g_Capture->messages.emplace_back(message);
}

void RecordMessage(Object* receiver, int messageID, MessageData& data)
{
    // The cast holds because SetUp registers this handler under RecordingComponent's class ID
    // alone.
    RecordingComponent* recorder = static_cast<RecordingComponent*>(receiver);
    // Without a log the message is dropped whole, so onMessage does not run either.
    if (RecordingComponent::log == nullptr)
        return;
    std::string entry = recorder->tag + ":" + GetMessageName(messageID);
    if (data.kind == kMessageParameterInt)
        entry += ":" + std::to_string(static_cast<int>(data.value));
    RecordingComponent::log->push_back(entry);
    if (recorder->onMessage)
        recorder->onMessage(GetMessageName(messageID));
}
} // namespace

std::vector<std::string>* RecordingComponent::log = nullptr;

void RecordingComponent::AwakeAfterLoad(int awakeMode)
{
    Component::AwakeAfterLoad(awakeMode);
    if (log != nullptr)
        log->push_back(tag + ":awake:" + std::to_string(awakeMode));
}

void RecordingComponent::Deactivate(int operation)
{
    if (log != nullptr)
        log->push_back(tag + ":deactivate:" + std::to_string(operation));
}

SceneReportCapture::SceneReportCapture()
{
    // Set before the callback is installed, and cleared after it is removed, so OnLog finds the
    // capture for as long as it is installed.
    g_Capture = this;
    SetLogCallback(&OnLog, false);
}

SceneReportCapture::~SceneReportCapture()
{
    SetLogCallback(nullptr, false);
    g_Capture = nullptr;
}

bool SceneReportCapture::Contains(const std::string& text) const
{
    return Count(text) > 0;
}

int SceneReportCapture::Count(const std::string& text) const
{
    // Matches whole messages by equality, not substrings, so Contains needs the full text as well.
    return static_cast<int>(std::count(messages.begin(), messages.end(), text));
}

void SceneTest::SetUp()
{
    CleanupActiveObjectLists();
    CleanupObjectModule();
    InitializeObjectModule();
    SetPersistentManagerServices(&persistentManager);
    AddTestClassRegistrations({ClassRegistrationOf<EditorExtension>(), ClassRegistrationOf<GameObject>(),
                               ClassRegistrationOf<Component>(), ClassRegistrationOf<Transform>(),
                               ClassRegistrationOf<RecordingComponent>(), ClassRegistrationOf<GameManager>(),
                               ClassRegistrationOf<GlobalGameManager>(), ClassRegistrationOf<LevelGameManager>(),
                               ClassRegistrationOf<TagManager>()});
    // Has to sit before RunClassRegistrations, which handles what was added up to then.
    RegisterExtraClasses();
    RunClassRegistrations();
    InvalidateComponentRules();
    CreateBehaviourManagers();

    CreateTestMessageHandlerTable(
        RecordingComponent::kClassID, &RecordMessage,
        {&kTransformChanged, &kLayerChanged, &kDidAddComponent, &kLevelWasLoaded, &kPlayerQuit});

    // Attached last, so nothing done during set-up is recorded.
    RecordingComponent::log = &log;
}

void SceneTest::TearDown()
{
    RecordingComponent::log = nullptr;
    // Before the managers and services go: a persistent object leaves the persistent manager double, and a
    // destroyed manager clears its own slot.
    DestroyLiveObjects();
    DestroyBehaviourManagers();
    SetGameTimeSource(nullptr);
    SetScriptComponentServices(nullptr);
    // Taken by reference so the table slot itself is cleared; a manager put there by one test must
    // not be seen by the next.
    for (Object*& manager : GetManagerTable().managers)
        manager = nullptr;
    DestroyMessageHandlerTable();
    SetPersistentManagerServices(nullptr);
    CleanupActiveObjectLists();
    CleanupObjectModule();
}

Transform* SceneTest::MakeTransformOnly(GameObject* owner)
{
    Transform* transform =
        static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    transform->Reset();
    if (owner != nullptr)
        owner->AddComponentInternal(transform);
    return transform;
}

GameObject* SceneTest::MakeObject(const char* name, Transform* parent, bool active)
{
    GameObject* gameObject = GameObject::CreateFromCode(name);
    Transform* transform = MakeTransformOnly(gameObject);
    // Option 0 keeps the local values, and parenting comes before activation, so the object is
    // activated in its final place.
    if (parent != nullptr)
        transform->SetParent(parent, 0);
    if (active)
        gameObject->Activate();
    return gameObject;
}

RecordingComponent* SceneTest::AddRecorder(GameObject* gameObject, const char* tag)
{
    RecordingComponent* recorder = static_cast<RecordingComponent*>(
        Object::Produce(RecordingComponent::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Set before attaching, so that entries logged while the component is being added already
    // carry the tag.
    recorder->tag = tag;
    gameObject->AddComponentInternal(recorder);
    return recorder;
}
