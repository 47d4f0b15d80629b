/*
 * Makes the game objects that the plugin managers rely on, on demand, and remembers the shared
 * ones in three static pointers. The first touch of a manager class passes through
 * InitializeClassOnce to Initialize, which puts a callback object under the root that
 * GetRootObject finds or makes. The work queue and the coroutine host are added to that same root
 * when no live one is known. A stored pointer can outlast its engine object, so the Get methods
 * test it with IsAlive before handing it out.
 */
#include "Game/Tween/PluginKit/PluginManagerBase.h"

#include "Game/Tween/PluginKit/MainThreadDispatcher.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/Math/TextFormat.h"

#include <set>

ZorvaEngine::GameObject* PluginManagerBase::s_RootObject = nullptr;
MainThreadDispatcher* PluginManagerBase::s_Dispatcher = nullptr;
KitCoroutineHost* PluginManagerBase::s_ExtraComponent = nullptr;

namespace
{
using ZorvaEngine::Object;

// False for a null pointer and also for a destroyed engine object whose pointer is still set,
// which a plain pointer test would miss.
bool IsAlive(Object* object)
{
    return Object::op_Inequality(object, nullptr);
}

// The manager classes whose initialiser ran, forgotten with the heap they made their objects in.
std::set<const scripthost::HostClass*>& InitializedClasses()
{
    static auto* classes = new std::set<const scripthost::HostClass*>(); // outlives static destructors of callers
    // The static initialiser hooks the reset handler once, before the first class can be inserted.
    // After a heap reset the set is empty, so the next touch of a manager class makes its object
    // again.
    static const bool resetHooked = []
    {
        scripthost::Heap::AddResetHandler([](void*) { classes->clear(); }, nullptr);
        return true;
    }();
    (void)resetHooked;
    return *classes;
}

std::string TypeText(scripthost::ManagedObject* type)
{
    const scripthost::HostClass* klass = scripthost::GetClassFromTypeObject(type);
    return klass != nullptr ? PluginManagerBase::FullTypeName(klass) : std::string("null");
}

void CreateCallbackObject(scripthost::ManagedObject* type)
{
    auto* existing = dynamic_cast<ZorvaEngine::Behaviour*>(Object::FindObjectOfType(type));
    if (existing != nullptr && IsAlive(existing))
        return;
    ZorvaEngine::GameObject* root = PluginManagerBase::GetRootObject();
    ZorvaEngine::GameObject* owner = ZorvaEngine::GameObject::Create(scripthost::NewStringFromUtf8(TypeText(type)));
    // Until it has a parent the new object is held only by this local, so it is rooted against a
    // collection during the calls below.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&owner));
    owner->AddComponent(type);
    owner->get_transform()->set_parent(root->get_transform());
    Object::DontDestroyOnLoad(owner);
}
} // namespace

std::string PluginManagerBase::FullTypeName(const scripthost::HostClass* klass)
{
    return klass->GetFullName();
}

void PluginManagerBase::Initialize(scripthost::ManagedObject* type)
{
    try
    {
        CreateCallbackObject(type);
    }
    catch (...)
    {
        const std::string name = TypeText(type);
        ZorvaEngine::Debug::LogWarning(
            ZorvaEngine::TextFormat::Format(kInitializeFailedMessage, {name.c_str()}).c_str());
    }
}

void PluginManagerBase::InitializeClassOnce(const scripthost::HostClass* managerClass)
{
    // The class is marked before its object is made, so a nested touch during creation returns at
    // once, and a failed creation is not tried again until the set is cleared.
    if (!InitializedClasses().insert(managerClass).second)
        return;
    Initialize(scripthost::GetTypeObject(managerClass));
}

ZorvaEngine::GameObject* PluginManagerBase::GetRootObject()
{
    if (IsAlive(s_RootObject))
        return s_RootObject;
    // The search by name picks up a root that is still loaded after the stored pointer was
    // dropped, so no second one is made.
    s_RootObject = ZorvaEngine::GameObject::Find(scripthost::NewStringFromUtf8(KitRootName));
    if (!IsAlive(s_RootObject))
    {
        s_RootObject = ZorvaEngine::GameObject::Create(scripthost::NewStringFromUtf8(KitRootName));
        Object::DontDestroyOnLoad(s_RootObject);
    }
    return s_RootObject;
}

MainThreadDispatcher* PluginManagerBase::GetDispatcher()
{
    if (IsAlive(s_Dispatcher))
        return s_Dispatcher;
    // The queue found may sit on an object other than the root; a failed search gives null, which
    // IsAlive rejects below.
    s_Dispatcher =
        dynamic_cast<MainThreadDispatcher*>(Object::FindObjectOfType(ZorvaEngine::TypeOf<MainThreadDispatcher>()));
    if (!IsAlive(s_Dispatcher))
        s_Dispatcher = GetRootObject()->AddComponent<MainThreadDispatcher>();
    return s_Dispatcher;
}

MainThreadDispatcher* PluginManagerBase::DispatcherInstance()
{
    return s_Dispatcher;
}

KitCoroutineHost* PluginManagerBase::GetExtraComponent()
{
    if (!IsAlive(s_ExtraComponent))
        s_ExtraComponent = GetRootObject()->AddComponent<KitCoroutineHost>();
    return s_ExtraComponent;
}

void PluginManagerBase::EnsureExtraComponent()
{
    GetExtraComponent();
}

void PluginManagerBase::Awake()
{
    // Gives the same name that CreateCallbackObject uses, so a manager that got its object in
    // another way also answers to its class name.
    get_gameObject()->set_name(scripthost::NewStringFromUtf8(FullTypeName(GetClass())));
    Object::DontDestroyOnLoad(this);
}

void PluginManagerBase::ResetForTests()
{
    // Only the pointers are dropped; the objects themselves are not destroyed here.
    s_RootObject = nullptr;
    s_Dispatcher = nullptr;
    s_ExtraComponent = nullptr;
    InitializedClasses().clear();
}

void PluginManagerBase::DeclareScriptMembers(scripthost::ClassBuilder<PluginManagerBase>& c)
{
    using P = PluginManagerBase;
    c.Field<&P::s_RootObject>("rootObject", scripthost::kFieldPrivate)
        .Field<&P::s_Dispatcher>("dispatcher", scripthost::kFieldPrivate)
        .Field<&P::s_ExtraComponent>("extraComponent", scripthost::kFieldPrivate)
        .Method<&P::Awake>("Awake");
}
