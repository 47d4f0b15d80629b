#pragma once
// PluginManagerBase: the base behaviour of every script-side manager of a native plugin. The native side
// answers by posting (object name, method name, text) through ZorvaSendMessage, which reaches the game
// object of that name; the base makes sure that for each manager class exactly one such object exists,
// named after the class, kept across level loads and hung under the kit's one root object. The root also
// carries the kit's main-thread work queue and its coroutine host, both made on first request.
//
// A manager class runs its class initialiser, InitializeClass<T>, at the top of every static entry point
// (adding a handler to one of its events counts), so the object exists as soon as the class is first
// touched. A manager that declares its own Awake calls PluginManagerBase::Awake from it.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <string>

class MainThreadDispatcher;

// The name of the kit's root object.
inline constexpr const char* KitRootName = "PluginKit";

// The kit's coroutine host: a plain behaviour on the root object that the plugin bridges start their
// coroutines on (the root outlives their scenes).
class KitCoroutineHost : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(KitCoroutineHost, ZorvaEngine::MonoBehaviour, "", "KitCoroutineHost")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<KitCoroutineHost>&) {}
};

class PluginManagerBase : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PluginManagerBase, ZorvaEngine::MonoBehaviour, "", "PluginManagerBase")
  public:
    // Creates the manager's callback object when no live behaviour of the type exists. Never raises: a
    // failure becomes one warning naming the type.
    static void Initialize(scripthost::ManagedObject* type);
    // The class initialiser of manager class T: Initialize(typeof(T)) the first time the class is touched
    // in this run of the script host.
    template <class T> static void InitializeClass() { InitializeClassOnce(&scripthost::ClassOf<T>()); }
    static void InitializeClassOnce(const scripthost::HostClass* managerClass);

    // The root object: the stored one while alive, else the one found by name, else a new one kept across
    // level loads.
    static ZorvaEngine::GameObject* GetRootObject();
    // The work queue: the stored one while alive, else the first loaded one, else a new one on the root.
    static MainThreadDispatcher* GetDispatcher();
    // The stored work queue, made by nothing (null before GetDispatcher, or once destroyed).
    static MainThreadDispatcher* DispatcherInstance();
    // The coroutine host: the stored one while alive, else a new one on the root.
    static KitCoroutineHost* GetExtraComponent();
    static void EnsureExtraComponent();

    // "Namespace.Class", or the class name alone without a namespace: the callback object's name.
    static std::string FullTypeName(const scripthost::HostClass* klass);

    // Names the object after the concrete class and keeps it across level loads.
    void Awake();

    // Forgets the stored objects and which classes ran their initialiser (tests between players; a reset of
    // the script host's heap does the same).
    static void ResetForTests();

    static void DeclareScriptMembers(scripthost::ClassBuilder<PluginManagerBase>& c);

  private:
    // Static reference fields of the class, so the collector keeps them and a heap reset clears them.
    static ZorvaEngine::GameObject* s_RootObject;
    static MainThreadDispatcher* s_Dispatcher;
    static KitCoroutineHost* s_ExtraComponent;
};

// Defines a manager class's static event field s_<Event> and its add_<Event> and remove_<Event>: each first
// runs the class initialiser (a use of the class), then appends the handler or takes out the last equal one
// (PluginEventHandler, EventInvoker.h, where the macro is used).
#define PLUGIN_MANAGER_DEFINE_EVENT(Manager, Event)                                                                    \
    PluginEventHandler* Manager::s_##Event = nullptr;                                                                  \
    void Manager::add_##Event(PluginEventHandler* handler)                                                             \
    {                                                                                                                  \
        InitializeClass<Manager>();                                                                                    \
        s_##Event = PluginEventHandler::Combine(s_##Event, handler);                                                   \
    }                                                                                                                  \
    void Manager::remove_##Event(PluginEventHandler* handler)                                                          \
    {                                                                                                                  \
        InitializeClass<Manager>();                                                                                    \
        s_##Event = PluginEventHandler::Remove(s_##Event, handler);                                                    \
    }

// The warning of a failed Initialize: the manager's type fills both placeholders.
inline constexpr const char* kInitializeFailedMessage =
    "PluginManagerBase: could not create the callback object of {0}; native messages to {0} will not arrive";
