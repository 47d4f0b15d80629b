// The script side of ZorvaEngine.Object, Component, GameObject and ZorvaException: bodies that run in the script
// host and reach the engine only through the internal calls, bound by name on first use. Overloads fill in the default
// arguments and forward to one internal call.

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;
using Str = ScriptingStringPtr;
using Arr = ScriptingArrayPtr;

// --- Object ------------------------------------------------------------------------------------------------
const InternalCallSite<bool(Ref, Ref)> s_CompareBaseObjectsInternal("ZorvaEngine.Object::CompareBaseObjectsInternal");
// Instance members pass the script object as the first argument. The native sees it as self and
// resolves it to the engine object, so these bodies don't check it themselves.
const InternalCallSite<Str(Ref)> s_ObjectToString("ZorvaEngine.Object::ToString");
const InternalCallSite<Str(Ref)> s_GetName("ZorvaEngine.Object::get_name");
const InternalCallSite<void(Ref, Str)> s_SetName("ZorvaEngine.Object::set_name");
const InternalCallSite<int32_t(Ref)> s_GetHideFlags("ZorvaEngine.Object::get_hideFlags");
const InternalCallSite<void(Ref, int32_t)> s_SetHideFlags("ZorvaEngine.Object::set_hideFlags");
const InternalCallSite<Ref(Ref)> s_CloneSingle("ZorvaEngine.Object::Internal_CloneSingle");
// Position and rotation travel by address, unlike the other arguments here. The native reads
// through both pointers, so neither may be null.
const InternalCallSite<Ref(Ref, const Vector3*, const Quaternion*)>
    s_InstantiateSingle("ZorvaEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle");
const InternalCallSite<void(Ref, float)> s_Destroy("ZorvaEngine.Object::Destroy");
const InternalCallSite<void(Ref, bool)> s_DestroyImmediate("ZorvaEngine.Object::DestroyImmediate");
const InternalCallSite<Arr(Ref)> s_FindObjectsOfType("ZorvaEngine.Object::FindObjectsOfType");
const InternalCallSite<void(Ref)> s_DontDestroyOnLoad("ZorvaEngine.Object::DontDestroyOnLoad");

// --- Component -----------------------------------------------------------------------------------------------
const InternalCallSite<Ref(Ref)> s_ComponentTransform("ZorvaEngine.Component::InternalGetTransform");
const InternalCallSite<Ref(Ref)> s_ComponentGameObject("ZorvaEngine.Component::InternalGetGameObject");
const InternalCallSite<Ref(Ref)> s_ComponentRigidbody("ZorvaEngine.Component::get_rigidbody");
const InternalCallSite<Ref(Ref)> s_ComponentRigidbody2D("ZorvaEngine.Component::get_rigidbody2D");
const InternalCallSite<Ref(Ref)> s_ComponentCamera("ZorvaEngine.Component::get_camera");
const InternalCallSite<Ref(Ref)> s_ComponentLight("ZorvaEngine.Component::get_light");
const InternalCallSite<Ref(Ref)> s_ComponentAnimation("ZorvaEngine.Component::get_animation");
const InternalCallSite<Ref(Ref)> s_ComponentRenderer("ZorvaEngine.Component::get_renderer");
const InternalCallSite<Ref(Ref)> s_ComponentAudio("ZorvaEngine.Component::get_audio");
const InternalCallSite<Ref(Ref)> s_ComponentGuiText("ZorvaEngine.Component::get_guiText");
const InternalCallSite<Ref(Ref)> s_ComponentCollider("ZorvaEngine.Component::get_collider");
const InternalCallSite<Ref(Ref)> s_ComponentCollider2D("ZorvaEngine.Component::get_collider2D");
const InternalCallSite<Ref(Ref)> s_ComponentParticleEmitter("ZorvaEngine.Component::get_particleEmitter");
// Component and GameObject have separate natives for the same lookups, here
// Component::GetComponent and further down GameObject::GetComponent. A change to one does not
// reach the other.
const InternalCallSite<Ref(Ref, Ref)> s_ComponentGetComponent("ZorvaEngine.Component::GetComponent");
const InternalCallSite<Arr(Ref, Ref)>
    s_ComponentGetComponents("ZorvaEngine.Component::GetComponentsWithCorrectReturnType");
const InternalCallSite<void(Ref, Str, Ref, int32_t)> s_ComponentSendMessage("ZorvaEngine.Component::SendMessage");
const InternalCallSite<void(Ref, Str, Ref, int32_t)>
    s_ComponentBroadcastMessage("ZorvaEngine.Component::BroadcastMessage");

// --- GameObject ----------------------------------------------------------------------------------------------
const InternalCallSite<void(Ref, Str)> s_CreateGameObject("ZorvaEngine.GameObject::Internal_CreateGameObject");
// Static script members have no receiver, so the signature starts with the first real argument.
// The tag searches and Find below follow the same pattern.
const InternalCallSite<Ref(int32_t)> s_CreatePrimitive("ZorvaEngine.GameObject::CreatePrimitive");
const InternalCallSite<Ref(Ref)> s_GameObjectTransform("ZorvaEngine.GameObject::get_transform");
const InternalCallSite<Ref(Ref)> s_GameObjectRigidbody("ZorvaEngine.GameObject::get_rigidbody");
const InternalCallSite<Ref(Ref)> s_GameObjectRigidbody2D("ZorvaEngine.GameObject::get_rigidbody2D");
const InternalCallSite<Ref(Ref)> s_GameObjectCamera("ZorvaEngine.GameObject::get_camera");
const InternalCallSite<Ref(Ref)> s_GameObjectLight("ZorvaEngine.GameObject::get_light");
const InternalCallSite<Ref(Ref)> s_GameObjectAnimation("ZorvaEngine.GameObject::get_animation");
const InternalCallSite<Ref(Ref)> s_GameObjectConstantForce("ZorvaEngine.GameObject::get_constantForce");
const InternalCallSite<Ref(Ref)> s_GameObjectRenderer("ZorvaEngine.GameObject::get_renderer");
const InternalCallSite<Ref(Ref)> s_GameObjectAudio("ZorvaEngine.GameObject::get_audio");
const InternalCallSite<Ref(Ref)> s_GameObjectGuiText("ZorvaEngine.GameObject::get_guiText");
const InternalCallSite<Ref(Ref)> s_GameObjectNetworkView("ZorvaEngine.GameObject::get_networkView");
const InternalCallSite<Ref(Ref)> s_GameObjectGuiElement("ZorvaEngine.GameObject::get_guiElement");
const InternalCallSite<Ref(Ref)> s_GameObjectGuiTexture("ZorvaEngine.GameObject::get_guiTexture");
const InternalCallSite<Ref(Ref)> s_GameObjectCollider("ZorvaEngine.GameObject::get_collider");
const InternalCallSite<Ref(Ref)> s_GameObjectCollider2D("ZorvaEngine.GameObject::get_collider2D");
const InternalCallSite<Ref(Ref)> s_GameObjectHingeJoint("ZorvaEngine.GameObject::get_hingeJoint");
const InternalCallSite<Ref(Ref)> s_GameObjectParticleEmitter("ZorvaEngine.GameObject::get_particleEmitter");
const InternalCallSite<Ref(Ref)> s_GameObjectParticleSystem("ZorvaEngine.GameObject::get_particleSystem");
const InternalCallSite<Ref(Ref, Ref)> s_GameObjectGetComponent("ZorvaEngine.GameObject::GetComponent");
const InternalCallSite<Ref(Ref, Str)> s_GetComponentByName("ZorvaEngine.GameObject::GetComponentByName");
// The four flags are, in order, typed result array, recursive, include inactive and reverse. They
// are all plain bools, so the compiler won't notice two of them swapped.
const InternalCallSite<Arr(Ref, Ref, bool, bool, bool, bool)>
    s_GetComponentsInternal("ZorvaEngine.GameObject::GetComponentsInternal");
const InternalCallSite<bool(Ref)> s_GetIsStatic("ZorvaEngine.GameObject::get_isStatic");
const InternalCallSite<void(Ref, bool)> s_SetIsStatic("ZorvaEngine.GameObject::set_isStatic");
const InternalCallSite<bool(Ref)> s_GetIsStaticBatchable("ZorvaEngine.GameObject::get_isStaticBatchable");
const InternalCallSite<int32_t(Ref)> s_GetLayer("ZorvaEngine.GameObject::get_layer");
const InternalCallSite<void(Ref, int32_t)> s_SetLayer("ZorvaEngine.GameObject::set_layer");
const InternalCallSite<bool(Ref)> s_GetActive("ZorvaEngine.GameObject::get_active");
const InternalCallSite<void(Ref, bool)> s_SetActiveProperty("ZorvaEngine.GameObject::set_active");
const InternalCallSite<bool(Ref)> s_GetActiveSelf("ZorvaEngine.GameObject::get_activeSelf");
const InternalCallSite<bool(Ref)> s_GetActiveInHierarchy("ZorvaEngine.GameObject::get_activeInHierarchy");
const InternalCallSite<void(Ref, bool)> s_SetActive("ZorvaEngine.GameObject::SetActive");
const InternalCallSite<void(Ref, bool)> s_SetActiveRecursively("ZorvaEngine.GameObject::SetActiveRecursively");
const InternalCallSite<void(Ref, Ref, float)> s_SampleAnimation("ZorvaEngine.GameObject::SampleAnimation");
const InternalCallSite<Str(Ref)> s_GetTag("ZorvaEngine.GameObject::get_tag");
const InternalCallSite<void(Ref, Str)> s_SetTag("ZorvaEngine.GameObject::set_tag");
const InternalCallSite<bool(Ref, Str)> s_CompareTag("ZorvaEngine.GameObject::CompareTag");
const InternalCallSite<Ref(Str)> s_FindGameObjectWithTag("ZorvaEngine.GameObject::FindGameObjectWithTag");
const InternalCallSite<Arr(Str)> s_FindGameObjectsWithTag("ZorvaEngine.GameObject::FindGameObjectsWithTag");
const InternalCallSite<Ref(Str)> s_Find("ZorvaEngine.GameObject::Find");
const InternalCallSite<void(Ref, Str, Ref, int32_t)> s_SendMessageUpwards("ZorvaEngine.GameObject::SendMessageUpwards");
const InternalCallSite<void(Ref, Str, Ref, int32_t)> s_GameObjectSendMessage("ZorvaEngine.GameObject::SendMessage");
const InternalCallSite<void(Ref, Str, Ref, int32_t)>
    s_GameObjectBroadcastMessage("ZorvaEngine.GameObject::BroadcastMessage");
const InternalCallSite<Ref(Ref, Str)> s_AddComponent("ZorvaEngine.GameObject::AddComponent");
const InternalCallSite<Ref(Ref, Ref)> s_AddComponentWithType("ZorvaEngine.GameObject::Internal_AddComponentWithType");
const InternalCallSite<void(Ref, Ref)> s_PlayAnimation("ZorvaEngine.GameObject::PlayAnimation");
const InternalCallSite<void(Ref)> s_StopAnimation("ZorvaEngine.GameObject::StopAnimation");

// Narrows the untyped reference returned by an internal call to the class the script API promises.
// Null stays null, and an object of another class also becomes null instead of raising.
template <class T> T* As(Ref object)
{
    return dynamic_cast<T*>(object);
}

// The component's game object; a member called on none raises the host's null-reference error, as in script
// code.
GameObject* OwnerOrRaise(Component* component)
{
    // The owner is fetched through the internal call each time and is not cached. The return below
    // is reached with a non-null pointer because RaiseNew does not come back.
    GameObject* owner = component->get_gameObject();
    if (owner == nullptr)
        scripthost::RaiseNew<scripthost::NullReferenceException>(
            "Object reference not set to an instance of an object");
    return owner;
}
} // namespace

// --- Object ----------------------------------------------------------------------------------------------------

bool Object::Equals(ManagedObject* other)
{
    // An argument that is not an engine Object turns into null in As, so comparing with a string,
    // for example, gives the same answer as comparing with null.
    return s_CompareBaseObjectsInternal(this, As<Object>(other));
}

int32_t Object::GetHashCode()
{
    // The hash is the instance ID itself, read from the script object's own field without an
    // engine call. Two wrappers carrying the same ID therefore hash alike.
    return m_InstanceID;
}

int32_t Object::GetInstanceID()
{
    return m_InstanceID;
}

bool Object::op_Equality(Object* a, Object* b)
{
    // The operators are static, so either operand may be null and still reach the native, where a
    // call on a null receiver could not.
    return CompareBaseObjectsInternal(a, b);
}

bool Object::op_Inequality(Object* a, Object* b)
{
    return !CompareBaseObjectsInternal(a, b);
}

bool Object::op_Implicit(Object* a)
{
    // Truth is defined as not equal to null by the engine's comparison, not by a plain pointer
    // test. A wrapper pointer that is not null is therefore not by itself enough to make this
    // true.
    return !CompareBaseObjectsInternal(a, nullptr);
}

bool Object::CompareBaseObjectsInternal(Object* a, Object* b)
{
    // The one route for the three operators above. Equals calls the same native directly, so all
    // four share one notion of equality.
    return s_CompareBaseObjectsInternal(a, b);
}

ManagedString* Object::ToString()
{
    // The native looks the object up without raising, so a destroyed object still yields text
    // here, whereas get_name raises for it.
    return s_ObjectToString(this);
}

ManagedString* Object::get_name()
{
    return s_GetName(this);
}

void Object::set_name(ManagedString* value)
{
    s_SetName(this, value);
}

int32_t Object::get_hideFlags()
{
    return s_GetHideFlags(this);
}

void Object::set_hideFlags(int32_t value)
{
    // The value is passed on whole, but the native keeps just its low four bits, so reading the
    // property back can give a smaller number than was set.
    s_SetHideFlags(this, value);
}

Object* Object::Instantiate(Object* original)
{
    // The test comes before the internal call so that a null original raises ArgumentException
    // with the instantiate message. Without it the native would raise its empty
    // NullReferenceException. A wrapper whose engine object is gone is not null, passes this test
    // and gets the native's exception.
    if (original == nullptr)
        scripthost::RaiseNew<scripthost::ArgumentException>(kInstantiateNullMessage);
    return As<Object>(s_CloneSingle(original));
}

Object* Object::Instantiate(Object* original, Vector3 position, Quaternion rotation)
{
    // The same null test as in the one-argument form is repeated because this overload calls a
    // different native and does not go through the other.
    if (original == nullptr)
        scripthost::RaiseNew<scripthost::ArgumentException>(kInstantiateNullMessage);
    // position and rotation are this function's own copies, so their addresses stay valid for the
    // length of the call. The native must not keep them.
    return As<Object>(s_InstantiateSingle(original, &position, &rotation));
}

void Object::Destroy(Object* object)
{
    // A delay of zero is the default, so both forms end in the same native call.
    Destroy(object, 0.0f);
}

void Object::Destroy(Object* object, float delay)
{
    // No null test is made here, unlike in Instantiate: the native reduces the reference to an
    // instance ID and works from that.
    s_Destroy(object, delay);
}

void Object::DestroyImmediate(Object* object)
{
    // Assets are protected by default. A caller has to ask for their destruction by passing true
    // to the two-argument form.
    DestroyImmediate(object, false);
}

void Object::DestroyImmediate(Object* object, bool allowDestroyingAssets)
{
    s_DestroyImmediate(object, allowDestroyingAssets);
}

ManagedArray* Object::FindObjectsOfType(ManagedObject* type)
{
    return s_FindObjectsOfType(type);
}

Object* Object::FindObjectOfType(ManagedObject* type)
{
    // Finding one object costs as much as finding them all: the whole array is built and its first
    // element taken. With three matches, element 0 is returned and the other two are ignored. The
    // order is whatever the engine's search produces, so callers should not count on a particular
    // match.
    ManagedArray* found = FindObjectsOfType(type);
    if (found == nullptr)
        scripthost::RaiseNew<scripthost::NullReferenceException>(
            "Object reference not set to an instance of an object");
    // An empty array means nothing matched and gives null, which is different from the missing
    // array that raises just above.
    return found->GetLength() > 0 ? As<Object>(found->At<ManagedObject*>(0)) : nullptr;
}

void Object::DontDestroyOnLoad(Object* target)
{
    s_DontDestroyOnLoad(target);
}

void Object::DeclareScriptMembers(scripthost::ClassBuilder<Object>& c)
{
    // These two fields are declared as private script fields. The instance ID is the one that
    // GetHashCode and GetInstanceID read directly, so it has to hold the right value before either
    // is called.
    c.Field<&Object::m_InstanceID>("m_InstanceID", scripthost::kFieldPrivate)
        .Field<&Object::m_CachedPtr>("m_CachedPtr", scripthost::kFieldPrivate);
    // Instantiate, Destroy and DestroyImmediate each appear twice under one script name. The casts
    // pick the overload, and the parameter lists tell the entries apart. Static members use plain
    // function pointer types in the casts, since they have no receiver.
    c.Method<&Object::Equals>("Equals")
        .Method<&Object::GetHashCode>("GetHashCode")
        .Method<&Object::GetInstanceID>("GetInstanceID")
        .Method<&Object::op_Equality>("op_Equality")
        .Method<&Object::op_Inequality>("op_Inequality")
        .Method<&Object::op_Implicit>("op_Implicit")
        .Method<&Object::CompareBaseObjectsInternal>("CompareBaseObjectsInternal")
        .Method<&Object::ToString>("ToString")
        .Method<&Object::get_name>("get_name")
        .Method<&Object::set_name>("set_name")
        .Method<&Object::get_hideFlags>("get_hideFlags")
        .Method<&Object::set_hideFlags>("set_hideFlags")
        .Method<static_cast<Object* (*)(Object*)>(&Object::Instantiate)>("Instantiate")
        .Method<static_cast<Object* (*)(Object*, Vector3, Quaternion)>(&Object::Instantiate)>("Instantiate")
        .Method<static_cast<void (*)(Object*)>(&Object::Destroy)>("Destroy")
        .Method<static_cast<void (*)(Object*, float)>(&Object::Destroy)>("Destroy")
        .Method<static_cast<void (*)(Object*)>(&Object::DestroyImmediate)>("DestroyImmediate")
        .Method<static_cast<void (*)(Object*, bool)>(&Object::DestroyImmediate)>("DestroyImmediate")
        .Method<&Object::FindObjectsOfType>("FindObjectsOfType")
        .Method<&Object::FindObjectOfType>("FindObjectOfType")
        .Method<&Object::DontDestroyOnLoad>("DontDestroyOnLoad");
}

// --- Component -------------------------------------------------------------------------------------------------

Transform* Component::get_transform()
{
    // The transform and the game object come back as their own types because code here calls their
    // members. An absent one comes back as null.
    return As<Transform>(s_ComponentTransform(this));
}
GameObject* Component::get_gameObject()
{
    return As<GameObject>(s_ComponentGameObject(this));
}
// This and the shortcuts that follow return the base Object type, so a caller wanting the specific
// class has to cast. Null means that the native supplied no object, and no error is raised here
// for it.
Object* Component::get_rigidbody()
{
    return As<Object>(s_ComponentRigidbody(this));
}
Object* Component::get_rigidbody2D()
{
    return As<Object>(s_ComponentRigidbody2D(this));
}
Object* Component::get_camera()
{
    return As<Object>(s_ComponentCamera(this));
}
Object* Component::get_light()
{
    return As<Object>(s_ComponentLight(this));
}
Object* Component::get_animation()
{
    return As<Object>(s_ComponentAnimation(this));
}
Object* Component::get_renderer()
{
    return As<Object>(s_ComponentRenderer(this));
}
Object* Component::get_audio()
{
    return As<Object>(s_ComponentAudio(this));
}
Object* Component::get_guiText()
{
    return As<Object>(s_ComponentGuiText(this));
}
Object* Component::get_collider()
{
    return As<Object>(s_ComponentCollider(this));
}
Object* Component::get_collider2D()
{
    return As<Object>(s_ComponentCollider2D(this));
}
Object* Component::get_particleEmitter()
{
    return As<Object>(s_ComponentParticleEmitter(this));
}

Component* Component::GetComponent(ManagedObject* type)
{
    // The result is narrowed to Component, so a null from the native passes through as null and
    // not as an error.
    return As<Component>(s_ComponentGetComponent(this, type));
}

Component* Component::GetComponentInChildren(ManagedObject* type)
{
    // The search belongs to the game object, which looks at itself first and then at its children.
    // The result may thus be a component on the same object, even this very one.
    return OwnerOrRaise(this)->GetComponentInChildren(type);
}

ManagedArray* Component::GetComponentsInChildren(ManagedObject* type, bool includeInactive)
{
    // OwnerOrRaise turns a missing game object into a script null-reference error, where a direct
    // call through a null pointer would be undefined behaviour in C++.
    return OwnerOrRaise(this)->GetComponentsInChildren(type, includeInactive);
}

ManagedArray* Component::GetComponentsWithCorrectReturnType(ManagedObject* type)
{
    // This uses the component's own native, not GameObject::GetComponentsInternal, so the flags of
    // that call have no counterpart here.
    return s_ComponentGetComponents(this, type);
}

void Component::SendMessage(ManagedString* methodName, ManagedObject* value, int32_t options)
{
    // The options value travels as a plain integer and is not checked against the known options on
    // this side.
    s_ComponentSendMessage(this, methodName, value, options);
}

void Component::SendMessage(ManagedString* methodName, int32_t options)
{
    // Leaves out the value but not the options. The null literal makes this a three-argument call,
    // so it resolves to the overload above and does not call itself.
    SendMessage(methodName, nullptr, options);
}

void Component::BroadcastMessage(ManagedString* methodName, ManagedObject* value, int32_t options)
{
    s_ComponentBroadcastMessage(this, methodName, value, options);
}

void Component::BroadcastMessage(ManagedString* methodName, int32_t options)
{
    // Follows the same pattern as SendMessage: three arguments select the full overload, which
    // makes the one internal call.
    BroadcastMessage(methodName, nullptr, options);
}

void Component::DeclareScriptMembers(scripthost::ClassBuilder<Component>& c)
{
    using C = Component;
    // SendMessage and BroadcastMessage have two forms each on Component, while GameObject also
    // declares one that takes a value and no options. The casts on the single-overload lookups
    // further down keep those entries bound to the intended signature if overloads are added.
    c.Method<&C::get_transform>("get_transform")
        .Method<&C::get_gameObject>("get_gameObject")
        .Method<&C::get_rigidbody>("get_rigidbody")
        .Method<&C::get_rigidbody2D>("get_rigidbody2D")
        .Method<&C::get_camera>("get_camera")
        .Method<&C::get_light>("get_light")
        .Method<&C::get_animation>("get_animation")
        .Method<&C::get_renderer>("get_renderer")
        .Method<&C::get_audio>("get_audio")
        .Method<&C::get_guiText>("get_guiText")
        .Method<&C::get_collider>("get_collider")
        .Method<&C::get_collider2D>("get_collider2D")
        .Method<&C::get_particleEmitter>("get_particleEmitter")
        .Method<static_cast<Component* (C::*)(ManagedObject*)>(&C::GetComponent)>("GetComponent")
        .Method<static_cast<Component* (C::*)(ManagedObject*)>(&C::GetComponentInChildren)>("GetComponentInChildren")
        .Method<static_cast<ManagedArray* (C::*)(ManagedObject*, bool)>(&C::GetComponentsInChildren)>(
            "GetComponentsInChildren")
        .Method<&C::GetComponentsWithCorrectReturnType>("GetComponentsWithCorrectReturnType")
        .Method<static_cast<void (C::*)(ManagedString*, ManagedObject*, int32_t)>(&C::SendMessage)>("SendMessage")
        .Method<static_cast<void (C::*)(ManagedString*, int32_t)>(&C::SendMessage)>("SendMessage")
        .Method<static_cast<void (C::*)(ManagedString*, ManagedObject*, int32_t)>(&C::BroadcastMessage)>(
            "BroadcastMessage")
        .Method<static_cast<void (C::*)(ManagedString*, int32_t)>(&C::BroadcastMessage)>("BroadcastMessage");
}

// --- GameObject ------------------------------------------------------------------------------------------------

void GameObject::Construct()
{
    // Passes a null name, so what an unnamed game object is called is decided by the native and
    // not here.
    s_CreateGameObject(this, nullptr);
}

void GameObject::Construct(ManagedString* name)
{
    s_CreateGameObject(this, name);
}

void GameObject::Construct(ManagedString* name, scripthost::ArrayOf<ManagedObject*>* components)
{
    // The native has to create the engine object before the loop runs, because each AddComponent
    // call passes this wrapper as its receiver.
    s_CreateGameObject(this, name);
    // A null array counts as empty, so the object is created with just what the native gives it.
    const int32_t count = components != nullptr ? components->GetLength() : 0;
    // Elements are type objects, so the overload taking a ManagedObject is chosen. Its result is
    // dropped: if an entry yields no component, the loop goes on to the next. Components are added
    // in array order, and a type listed twice is requested twice.
    for (int32_t i = 0; i < count; ++i)
        AddComponent((*components)[i]);
}

GameObject* GameObject::Create(ManagedString* name)
{
    // Allocation and construction are separate steps here. The new wrapper is an empty script
    // object until Construct makes the internal call that creates its engine side.
    GameObject* created = As<GameObject>(scripthost::Heap::NewObject(&scripthost::ClassOf<GameObject>()));
    // Keeps the new wrapper reachable for the collector while Construct runs, since a C++ local
    // alone need not count as a reference. The scope takes the variable's address and reads it as
    // a ManagedObject pointer, so this depends on ManagedObject lying at the start of GameObject,
    // and on created outliving the scope.
    scripthost::RootScope keep(reinterpret_cast<ManagedObject* const*>(&created));
    created->Construct(name);
    return created;
}

GameObject* GameObject::CreatePrimitive(int32_t type)
{
    // The primitive type is passed as a bare integer with no range check on this side.
    return As<GameObject>(s_CreatePrimitive(type));
}

Transform* GameObject::get_transform()
{
    // GetComponentInChildren and GetComponentInParent use this as the starting point for walking
    // the hierarchy, and both treat null as the end of the walk.
    return As<Transform>(s_GameObjectTransform(this));
}
Object* GameObject::get_rigidbody()
{
    return As<Object>(s_GameObjectRigidbody(this));
}
Object* GameObject::get_rigidbody2D()
{
    return As<Object>(s_GameObjectRigidbody2D(this));
}
Object* GameObject::get_camera()
{
    return As<Object>(s_GameObjectCamera(this));
}
Object* GameObject::get_light()
{
    return As<Object>(s_GameObjectLight(this));
}
Object* GameObject::get_animation()
{
    return As<Object>(s_GameObjectAnimation(this));
}
Object* GameObject::get_constantForce()
{
    return As<Object>(s_GameObjectConstantForce(this));
}
Object* GameObject::get_renderer()
{
    return As<Object>(s_GameObjectRenderer(this));
}
Object* GameObject::get_audio()
{
    return As<Object>(s_GameObjectAudio(this));
}
Object* GameObject::get_guiText()
{
    return As<Object>(s_GameObjectGuiText(this));
}
Object* GameObject::get_networkView()
{
    return As<Object>(s_GameObjectNetworkView(this));
}
Object* GameObject::get_guiElement()
{
    return As<Object>(s_GameObjectGuiElement(this));
}
Object* GameObject::get_guiTexture()
{
    return As<Object>(s_GameObjectGuiTexture(this));
}
Object* GameObject::get_collider()
{
    return As<Object>(s_GameObjectCollider(this));
}
Object* GameObject::get_collider2D()
{
    return As<Object>(s_GameObjectCollider2D(this));
}
Object* GameObject::get_hingeJoint()
{
    return As<Object>(s_GameObjectHingeJoint(this));
}
Object* GameObject::get_particleEmitter()
{
    return As<Object>(s_GameObjectParticleEmitter(this));
}
Object* GameObject::get_particleSystem()
{
    return As<Object>(s_GameObjectParticleSystem(this));
}

Component* GameObject::GetComponent(ManagedObject* type)
{
    return As<Component>(s_GameObjectGetComponent(this, type));
}

Component* GameObject::GetComponent(ManagedString* typeName)
{
    // The string overload is a second name for GetComponentByName, so a change there affects both.
    return GetComponentByName(typeName);
}

Component* GameObject::GetComponentByName(ManagedString* typeName)
{
    return As<Component>(s_GetComponentByName(this, typeName));
}

Component* GameObject::GetComponentInChildren(ManagedObject* type)
{
    // Depth first; an inactive game object's whole subtree is inactive, so it gives nothing.
    if (get_activeInHierarchy())
        if (Component* own = GetComponent(type))
            return own;
    // The walk goes on even when this object is inactive. The children then answer for themselves,
    // and as each is inactive in the hierarchy too, the result is still null; the cost is a full
    // visit of the subtree.
    Transform* transform = get_transform();
    if (transform == nullptr)
        return nullptr;
    // The child count is read once before the loop, so the loop assumes that no child is added or
    // removed while it runs.
    const int32_t count = transform->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Transform* child = transform->GetChild(i);
        GameObject* childObject = child != nullptr ? child->get_gameObject() : nullptr;
        // A child without a transform or a game object is skipped, so one gap does not end the
        // search among its siblings.
        if (childObject == nullptr)
            continue;
        // Each child's whole subtree is searched before the next sibling. With children A and B,
        // and A1 below A, the order is this object, A, A1, B, so a match on A1 wins over one on B
        // although B is nearer to the root.
        if (Component* found = childObject->GetComponentInChildren(type))
            return found;
    }
    return nullptr;
}

Component* GameObject::GetComponentInParent(ManagedObject* type)
{
    // The object itself is tried first, but it counts only while active in the hierarchy. If it is
    // switched off under an active parent, its own component is passed over and the parent's can
    // still be returned.
    if (get_activeInHierarchy())
        if (Component* own = GetComponent(type))
            return own;
    Transform* transform = get_transform();
    // Climbs one parent at a time to the root, so the nearest match wins. This is a loop and not a
    // recursion like the child search, since there is a single path upwards.
    for (Transform* parent = transform != nullptr ? transform->get_parent() : nullptr; parent != nullptr;
         parent = parent->get_parent())
    {
        GameObject* parentObject = parent->get_gameObject();
        // An inactive ancestor is skipped without ending the climb, because an object further up
        // may still be active and hold a match.
        if (parentObject != nullptr && parentObject->get_activeInHierarchy())
            if (Component* found = parentObject->GetComponent(type))
                return found;
    }
    return nullptr;
}

ManagedArray* GameObject::GetComponents(ManagedObject* type)
{
    // Read with the parameter names: typed array, not recursive, inactive included, not reversed.
    // Components are therefore listed even if this game object is inactive, unlike in
    // GetComponentInChildren, which passes over inactive objects.
    return GetComponentsInternal(type, true, false, true, false);
}

ManagedArray* GameObject::GetComponentsInChildren(ManagedObject* type, bool includeInactive)
{
    // Recursive, with the caller deciding about inactive objects. GetComponentsInChildren(type,
    // false) becomes (type, true, true, false, false).
    return GetComponentsInternal(type, true, true, includeInactive, false);
}

ManagedArray* GameObject::GetComponentsInParent(ManagedObject* type, bool includeInactive)
{
    // Differs from the children form in the last flag alone: GetComponentsInParent(type, false)
    // becomes (type, true, true, false, true). It is the reverse flag that turns the search
    // towards the parents.
    return GetComponentsInternal(type, true, true, includeInactive, true);
}

ManagedArray* GameObject::GetComponentsInternal(ManagedObject* type, bool useSearchTypeAsArrayReturnType,
                                                bool recursive, bool includeInactive, bool reverse)
{
    // The common end of the three array lookups above. They differ in nothing but the flags they
    // pass, so the whole search takes place in the native and no recursion happens on this side.
    return s_GetComponentsInternal(this, type, useSearchTypeAsArrayReturnType, recursive, includeInactive, reverse);
}

bool GameObject::get_isStatic()
{
    return s_GetIsStatic(this);
}
void GameObject::set_isStatic(bool value)
{
    s_SetIsStatic(this, value);
}
bool GameObject::get_isStaticBatchable()
{
    return s_GetIsStaticBatchable(this);
}
int32_t GameObject::get_layer()
{
    return s_GetLayer(this);
}
void GameObject::set_layer(int32_t value)
{
    s_SetLayer(this, value);
}
bool GameObject::get_active()
{
    // active, activeSelf and activeInHierarchy each read through a native of their own. The
    // searches above use activeInHierarchy, so that is the one that decides what they can find.
    return s_GetActive(this);
}
void GameObject::set_active(bool value)
{
    // Setting the property uses a different native from SetActive, so neither body can be changed
    // in the belief that it covers the other.
    s_SetActiveProperty(this, value);
}
bool GameObject::get_activeSelf()
{
    return s_GetActiveSelf(this);
}
bool GameObject::get_activeInHierarchy()
{
    return s_GetActiveInHierarchy(this);
}
void GameObject::SetActive(bool value)
{
    s_SetActive(this, value);
}
void GameObject::SetActiveRecursively(bool state)
{
    s_SetActiveRecursively(this, state);
}
void GameObject::SampleAnimation(AnimationClip* clip, float time)
{
    s_SampleAnimation(this, clip, time);
}

ManagedString* GameObject::get_tag()
{
    return s_GetTag(this);
}
void GameObject::set_tag(ManagedString* value)
{
    s_SetTag(this, value);
}
bool GameObject::CompareTag(ManagedString* tag)
{
    // Hands the tag to the engine and gets a bool back, so a script can test a tag without first
    // fetching it as a string through get_tag.
    return s_CompareTag(this, tag);
}
GameObject* GameObject::FindWithTag(ManagedString* tag)
{
    // An alias for FindGameObjectWithTag that makes no internal call of its own.
    return FindGameObjectWithTag(tag);
}
GameObject* GameObject::FindGameObjectWithTag(ManagedString* tag)
{
    // Static, so the tag is the only input. A null result is passed on as null, and callers have
    // to test for it.
    return As<GameObject>(s_FindGameObjectWithTag(tag));
}
ManagedArray* GameObject::FindGameObjectsWithTag(ManagedString* tag)
{
    return s_FindGameObjectsWithTag(tag);
}
GameObject* GameObject::Find(ManagedString* name)
{
    return As<GameObject>(s_Find(name));
}

void GameObject::SendMessageUpwards(ManagedString* methodName, ManagedObject* value, int32_t options)
{
    // The other two overloads end here, so this is the one place where an upward message leaves
    // the script side.
    s_SendMessageUpwards(this, methodName, value, options);
}
void GameObject::SendMessageUpwards(ManagedString* methodName, ManagedObject* value)
{
    // With no options given, RequireReceiver is used. The same default applies to the two-argument
    // forms of SendMessage and BroadcastMessage that take a value.
    SendMessageUpwards(methodName, value, RequireReceiver);
}
void GameObject::SendMessageUpwards(ManagedString* methodName, int32_t options)
{
    // An int32_t second argument means options and a ManagedObject means a value. The argument's
    // type alone decides which two-argument overload runs, and here the value becomes null.
    SendMessageUpwards(methodName, nullptr, options);
}
void GameObject::SendMessage(ManagedString* methodName, ManagedObject* value, int32_t options)
{
    // GameObject has its own native for this, apart from the one Component::SendMessage calls.
    s_GameObjectSendMessage(this, methodName, value, options);
}
void GameObject::SendMessage(ManagedString* methodName, ManagedObject* value)
{
    SendMessage(methodName, value, RequireReceiver);
}
void GameObject::SendMessage(ManagedString* methodName, int32_t options)
{
    // The options are passed on as given, so RequireReceiver is not applied here unless the caller
    // names it.
    SendMessage(methodName, nullptr, options);
}
void GameObject::BroadcastMessage(ManagedString* methodName, ManagedObject* parameter, int32_t options)
{
    s_GameObjectBroadcastMessage(this, methodName, parameter, options);
}
void GameObject::BroadcastMessage(ManagedString* methodName, ManagedObject* parameter)
{
    // The value is called parameter here, but it takes the same place as value in the other two
    // message families.
    BroadcastMessage(methodName, parameter, RequireReceiver);
}
void GameObject::BroadcastMessage(ManagedString* methodName, int32_t options)
{
    BroadcastMessage(methodName, nullptr, options);
}

Component* GameObject::AddComponent(ManagedString* className)
{
    // Adding by class name and adding by type object are separate natives. The string goes down as
    // it is, and null comes back if the native supplies no component.
    return As<Component>(s_AddComponent(this, className));
}
Component* GameObject::AddComponent(ManagedObject* componentType)
{
    // The constructor that takes a component array also comes through this overload, so a change
    // here affects object creation as well.
    return Internal_AddComponentWithType(componentType);
}
Component* GameObject::Internal_AddComponentWithType(ManagedObject* componentType)
{
    return As<Component>(s_AddComponentWithType(this, componentType));
}

void GameObject::PlayAnimation(Object* animation)
{
    s_PlayAnimation(this, animation);
}
void GameObject::StopAnimation()
{
    s_StopAnimation(this);
}

void GameObject::DeclareScriptMembers(scripthost::ClassBuilder<GameObject>& c)
{
    using G = GameObject;
    using S = ManagedString*;
    using O = ManagedObject*;
    // The three Construct overloads are declared as .ctor, so a script picks one by its arguments.
    // Create is not in the list: it is a helper for C++ callers, doing the allocation that comes
    // before a constructor call. The short aliases stand for the string and object pointer types
    // and keep the overload casts readable.
    c.Method<static_cast<void (G::*)()>(&G::Construct)>(".ctor")
        .Method<static_cast<void (G::*)(S)>(&G::Construct)>(".ctor")
        .Method<static_cast<void (G::*)(S, scripthost::ArrayOf<O>*)>(&G::Construct)>(".ctor")
        .Method<&G::CreatePrimitive>("CreatePrimitive")
        .Method<&G::get_transform>("get_transform")
        .Method<&G::get_rigidbody>("get_rigidbody")
        .Method<&G::get_rigidbody2D>("get_rigidbody2D")
        .Method<&G::get_camera>("get_camera")
        .Method<&G::get_light>("get_light")
        .Method<&G::get_animation>("get_animation")
        .Method<&G::get_constantForce>("get_constantForce")
        .Method<&G::get_renderer>("get_renderer")
        .Method<&G::get_audio>("get_audio")
        .Method<&G::get_guiText>("get_guiText")
        .Method<&G::get_networkView>("get_networkView")
        .Method<&G::get_guiElement>("get_guiElement")
        .Method<&G::get_guiTexture>("get_guiTexture")
        .Method<&G::get_collider>("get_collider")
        .Method<&G::get_collider2D>("get_collider2D")
        .Method<&G::get_hingeJoint>("get_hingeJoint")
        .Method<&G::get_particleEmitter>("get_particleEmitter")
        .Method<&G::get_particleSystem>("get_particleSystem")
        .Method<static_cast<Component* (G::*)(O)>(&G::GetComponent)>("GetComponent")
        .Method<static_cast<Component* (G::*)(S)>(&G::GetComponent)>("GetComponent")
        .Method<&G::GetComponentByName>("GetComponentByName")
        .Method<static_cast<Component* (G::*)(O)>(&G::GetComponentInChildren)>("GetComponentInChildren")
        .Method<static_cast<Component* (G::*)(O)>(&G::GetComponentInParent)>("GetComponentInParent")
        .Method<static_cast<ManagedArray* (G::*)(O)>(&G::GetComponents)>("GetComponents")
        .Method<static_cast<ManagedArray* (G::*)(O, bool)>(&G::GetComponentsInChildren)>("GetComponentsInChildren")
        .Method<static_cast<ManagedArray* (G::*)(O, bool)>(&G::GetComponentsInParent)>("GetComponentsInParent")
        .Method<&G::GetComponentsInternal>("GetComponentsInternal")
        .Method<&G::get_isStatic>("get_isStatic")
        .Method<&G::set_isStatic>("set_isStatic")
        .Method<&G::get_isStaticBatchable>("get_isStaticBatchable")
        .Method<&G::get_layer>("get_layer")
        .Method<&G::set_layer>("set_layer")
        .Method<&G::get_active>("get_active")
        .Method<&G::set_active>("set_active")
        .Method<&G::get_activeSelf>("get_activeSelf")
        .Method<&G::get_activeInHierarchy>("get_activeInHierarchy")
        .Method<&G::SetActive>("SetActive")
        .Method<&G::SetActiveRecursively>("SetActiveRecursively")
        .Method<&G::SampleAnimation>("SampleAnimation")
        .Method<&G::get_tag>("get_tag")
        .Method<&G::set_tag>("set_tag")
        .Method<&G::CompareTag>("CompareTag")
        .Method<&G::FindWithTag>("FindWithTag")
        .Method<&G::FindGameObjectWithTag>("FindGameObjectWithTag")
        .Method<&G::FindGameObjectsWithTag>("FindGameObjectsWithTag")
        .Method<&G::Find>("Find")
        .Method<static_cast<void (G::*)(S, O, int32_t)>(&G::SendMessageUpwards)>("SendMessageUpwards")
        .Method<static_cast<void (G::*)(S, O)>(&G::SendMessageUpwards)>("SendMessageUpwards")
        .Method<static_cast<void (G::*)(S, int32_t)>(&G::SendMessageUpwards)>("SendMessageUpwards")
        .Method<static_cast<void (G::*)(S, O, int32_t)>(&G::SendMessage)>("SendMessage")
        .Method<static_cast<void (G::*)(S, O)>(&G::SendMessage)>("SendMessage")
        .Method<static_cast<void (G::*)(S, int32_t)>(&G::SendMessage)>("SendMessage")
        .Method<static_cast<void (G::*)(S, O, int32_t)>(&G::BroadcastMessage)>("BroadcastMessage")
        .Method<static_cast<void (G::*)(S, O)>(&G::BroadcastMessage)>("BroadcastMessage")
        .Method<static_cast<void (G::*)(S, int32_t)>(&G::BroadcastMessage)>("BroadcastMessage")
        .Method<static_cast<Component* (G::*)(S)>(&G::AddComponent)>("AddComponent")
        .Method<static_cast<Component* (G::*)(O)>(&G::AddComponent)>("AddComponent")
        .Method<&G::Internal_AddComponentWithType>("Internal_AddComponentWithType")
        .Method<&G::PlayAnimation>("PlayAnimation")
        .Method<&G::StopAnimation>("StopAnimation");
}

// --- ZorvaException --------------------------------------------------------------------------------------------

void ZorvaException::Construct()
{
    // The default text is turned into a new script string on each call, so exceptions built this
    // way do not share a message object.
    m_Message = scripthost::NewStringFromUtf8(kZorvaExceptionDefaultMessage);
    m_HResult = kZorvaExceptionResult;
}

void ZorvaException::Construct(ManagedString* message)
{
    // The message is stored as given. A null stays null here and is not replaced by the default
    // text of the parameterless form.
    m_Message = message;
    m_HResult = kZorvaExceptionResult;
}

void ZorvaException::Construct(ManagedString* message, scripthost::Exception* innerException)
{
    m_Message = message;
    // The inner exception may be null, in which case this form leaves the same state as the one
    // taking a message alone.
    m_InnerException = innerException;
    // All three forms set the same result code, so the code identifies the exception class and not
    // the way it was built. A new constructor has to set it too.
    m_HResult = kZorvaExceptionResult;
}

void ZorvaException::Throw(ManagedString* message, scripthost::Exception* innerException)
{
    // The static cast is enough because the class handed to NewObject is ZorvaException itself, so
    // the type of the result is known.
    ZorvaException* exception =
        static_cast<ZorvaException*>(scripthost::Heap::NewObject(&scripthost::ClassOf<ZorvaException>()));
    // Construct only stores three fields and allocates nothing, so nothing between the allocation
    // and the raise asks the heap for memory. GameObject::Create differs: it makes an internal
    // call at this point and roots its object first.
    exception->Construct(message, innerException);
    scripthost::Raise(exception);
}

void ZorvaException::DeclareScriptMembers(scripthost::ClassBuilder<ZorvaException>& c)
{
    using E = ZorvaException;
    // Scripts see this field as _HResult, not under its C++ name, so code that looks it up by name
    // must use that spelling. The message and inner exception are also set by the constructors but
    // are not declared here.
    c.Field<&E::m_HResult>("_HResult", scripthost::kFieldPrivate)
        .Method<static_cast<void (E::*)()>(&E::Construct)>(".ctor")
        .Method<static_cast<void (E::*)(ManagedString*)>(&E::Construct)>(".ctor")
        .Method<static_cast<void (E::*)(ManagedString*, scripthost::Exception*)>(&E::Construct)>(".ctor");
}
} // namespace ZorvaEngine
