#pragma once
// Shared pieces of the fixtures that run script components in a player loop (the script component tests
// and the script API tests): the log the test behaviours append to, the scene and script classes with the
// message table of the script component, the loop's managers and its first frames, and the teardown.

#include "Platform/Clock/ManualClock.h"
#include "Platform/Core/ApplicationFolders.h"
#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/TestGameObjects.h"
#include "Tests/Support/TestManagers.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace scripttest
{
// What the test behaviours did, in order ("<game object name>:<what>").
inline std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// Appends "<game object name>:<what>" for the script object's component ("?:<what>" when it has none).
inline void Record(scripthost::ManagedObject* self, const std::string& what)
{
    auto* wrapper = static_cast<ScriptingObject*>(self);
    auto* component = static_cast<::MonoBehaviour*>(wrapper->m_CachedPtr);
    Log().push_back(std::string(component != nullptr ? component->GetName() : "?") + ":" + what);
}

// One MoveNext of a test enumerator named `name` that answers true `steps` times: counts the move and
// logs "<name>:<move>", or "<name>:end" once the steps are used up.
inline bool CountEnumeratorStep(int32_t& moves, int32_t steps, const std::string& name)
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

// Marks the last declared method as returning System.Collections.IEnumerator (a coroutine).
template <class T> void ReturnsEnumerator(scripthost::ClassBuilder<T>& c)
{
    c.GetClass().methods.back()->returnType = {scripthost::kTypeClass,
                                               &scripthost::ClassOf<scripthost::corlib::IEnumerator>()};
}

// Adds the registrations of the scene classes, the script component and the managers of the player loop
// (time, delayed calls, script runtime), in the engine's order.
inline void AddScriptSceneClassRegistrations()
{
    AddSceneClassRegistrations();
    AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(::MonoBehaviour::kClassID, &::MonoBehaviour::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GameManager::kClassID, &GameManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GlobalGameManager::kClassID, &GlobalGameManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(TimeManager::kClassID, &TimeManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(DelayedCallManager::kClassID, &DelayedCallManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(MonoManager::kClassID, &MonoManager::RegisterClass, nullptr, nullptr, nullptr);
}

// The message table numbered as at start-up, with the script component's handlers.
inline void CreateScriptComponentMessageTable()
{
    MessageHandlerTable& table = CreateMessageHandlerTable();
    NumberMessages(table);
    MessageForwarders forwarders;
    RegisterMonoBehaviourMessageHandlers(forwarders);
    BuildMessageHandlerTableFromForwarders(table, forwarders);
}

// The time and delayed-call managers in their slots, the loop's state, services and hooks reset.
inline void InstallPlayerLoopManagers()
{
    MakeManager<TimeManager>(kTimeManagerSlot);
    MakeManager<DelayedCallManager>(kDelayedCallManagerSlot);
    ResetPlayerLoopState();
    GetPlayerServices() = PlayerServices();
    GetModuleHookTable() = ModuleHookTable();
}

// The first two frames: the first advances no time; the second takes the time manager's start-up step.
inline void RunFirstPlayerLoopFrames(ManualClock& clock)
{
    PlayerLoop();
    clock.Advance(0.01);
    PlayerLoop();
}

// Ends the fixture: scene objects first (their scripts still run OnDisable and OnDestroy), then the rest;
// the script host, hooks, message table and bundle folder go, and the object module starts empty.
inline void TearDownScriptScene(const std::string& bundleFolder)
{
    DestroyBackgroundLoadQueue();
    if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
        delayed->ClearAll();
    DestroyRootGameObjects();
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
    std::filesystem::remove_all(bundleFolder, ignored);
    CleanupObjectModule();
    InitializeObjectModule();
}
} // namespace scripttest
