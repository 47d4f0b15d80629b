/*
 * Implements the native side of the script class ZorvaEngine.GameObject as free functions that
 * RegisterGameObjectInternalCalls binds to managed method names. Calls made on an existing
 * instance first turn the script wrapper into a native GameObject through Self, work on that
 * object, and hand any resulting object back as a wrapper. Tag names go through TagOrRaise, so an
 * unknown tag ends in a script exception, while a refused component add is reported and gives the
 * script null. Apart from one result list reused by the tag search, no state is kept here between
 * calls.
 */
#include "Runtime/ScriptInterface/GameObjectBindings.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/SceneQueries.h"
#include "Runtime/Core/Scene/ScriptComponentServices.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/PrimitiveCreation.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

namespace ZorvaEngine
{
namespace
{
// Refusals of the adds are reported with these mode bits and the game object's instance ID.
constexpr uint32_t kAddComponentReportMode = 4;

// The unwrapped pointer is dereferenced without a null test, so callers depend on the helper
// raising a script exception instead of returning null.
GameObject& Self(ScriptingObjectPtr self)
{
    return *ScriptingObjectToObjectOrRaise<GameObject>(self);
}

// StringToTag answers -1 for a name it does not know. Raising here keeps that value away from
// callers: GameObject_Set_Custom_PropTag narrows the result to uint16_t, where -1 would turn into
// 65535.
int TagOrRaise(ScriptingStringPtr name)
{
    const core::string text = MakeStdStringFromScriptingString(name);
    const int tag = StringToTag(text);
    if (tag == -1)
        RaiseZorvaException(kTagNotDefinedFormat, text.c_str());
    return tag;
}

// Common ending of both add calls. The error text is read only when no component was added, and
// the instance ID ties the report to the game object concerned.
ScriptingObjectPtr AddedOrReported(Component* added, const core::string& error, GameObject& gameObject)
{
    if (added == nullptr)
    {
        ReportMessage(error.c_str(), 0, "", 0, kAddComponentReportMode, gameObject.GetInstanceID());
        return nullptr;
    }
    return GetOrCreateScriptingObject(added);
}
} // namespace

// With exact set, a component of a class derived from classID is not a match; without it, such a
// component is found too. An unregistered class ID gives null before the components are searched.
ScriptingObjectPtr GetComponentScriptObject(GameObject& gameObject, int classID, bool exact)
{
    if (!Object::IsClassRegistered(classID))
        return nullptr;
    return GetOrCreateScriptingObject(exact ? gameObject.FindComponentOfExactClass(classID)
                                            : gameObject.FindComponentDerivedFrom(classID));
}

void GameObject_CUSTOM_Internal_CreateGameObject(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // A null name and an empty one differ: null selects kDefaultGameObjectName, while an empty
    // string is passed on as the name.
    const core::string text = name != nullptr ? MakeStdStringFromScriptingString(name) : core::string();
    GameObject* created =
        CreateGameObject(name != nullptr ? text.c_str() : kDefaultGameObjectName, "Transform", nullptr);
    // The caller's own wrapper is tied to the new object, so no wrapper is requested through
    // GetOrCreateScriptingObject as the other calls do.
    if (created != nullptr && self != nullptr)
        BindScriptingWrapper(self, created);
}

ScriptingObjectPtr GameObject_CUSTOM_CreatePrimitive(int32_t type)
{
    GameObject* created = ::CreatePrimitive(type);
    return created != nullptr ? GetOrCreateScriptingObject(created) : nullptr;
}

ScriptingObjectPtr GameObject_CUSTOM_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return ::GetComponentOfScriptingType(Self(self), type);
}

// Resolves the name in three stages: as a native class, as the class of a script asset, and last
// as the full name of a behaviour already on this object. Only the last two lead to the search
// through the script components at the end.
ScriptingObjectPtr GameObject_CUSTOM_GetComponentByName(ScriptingObjectPtr self, ScriptingStringPtr type)
{
    GameObject& gameObject = Self(self);
    const core::string name = MakeStdStringFromScriptingString(type);
    const int classID = FindClassIDByName(name.c_str());
    // A native component class settles the call, even if the object has no such component and the
    // search comes back empty. A registered class that is not a component falls through to the
    // script lookup.
    if (classID != -1 && Object::ClassDerivesFrom(classID, Component::kClassID))
        return GetOrCreateScriptingObject(gameObject.FindComponentDerivedFrom(classID));

    const IScriptComponentServices& services = GetScriptComponentServices();
    const ScriptingClass* klass = nullptr;
    if (Object* script = services.FindScriptByClassName(name.c_str()))
        klass = services.GetScriptClass(script);
    // Reached when no script asset yields a class for the name. The scan only identifies a class
    // from the behaviours present; the component to return is chosen further down.
    if (klass == nullptr && !name.empty())
    {
        for (int i = 0; i < gameObject.GetComponentCount() && klass == nullptr; ++i)
        {
            if (gameObject.GetComponentClassIDAtIndex(i) != kScriptComponentClassID)
                continue;
            const ScriptingClass* candidate = services.GetBehaviourScriptClass(gameObject.GetComponentPtrAtIndex(i));
            if (candidate == nullptr)
                continue;
            const core::string space = services.GetClassNamespace(candidate);
            // A class Door in namespace Game is compared as "Game.Door", so plain "Door" matches
            // here only for a class without a namespace.
            const core::string full =
                space.empty() ? services.GetClassName(candidate) : space + "." + services.GetClassName(candidate);
            if (full == name)
                klass = candidate;
        }
    }
    if (klass == nullptr)
        return nullptr;
    // The services hand out const ScriptingClass pointers while the class test takes a
    // ScriptingClassPtr. The cast changes only the type, so both must describe the same class
    // object.
    const ScriptingClassPtr wanted = reinterpret_cast<ScriptingClassPtr>(klass);
    // Starts again from index 0, because an earlier component of a derived class also counts. If
    // component 1 is a SlidingDoor derived from Door and component 2 is a Door, asking for Door
    // returns component 1.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != kScriptComponentClassID)
            continue;
        // The test reads the class from the wrapper, so script components that are passed over get
        // a wrapper requested too.
        ScriptingObjectPtr instance = GetOrCreateScriptingObject(gameObject.GetComponentPtrAtIndex(i));
        if (instance != nullptr && instance->GetClass()->IsSubclassOf(wanted, true))
            return instance;
    }
    return nullptr;
}

// Four bool arguments in a row are forwarded in the same order; swapping two of them would still
// compile.
ScriptingArrayPtr GameObject_CUSTOM_GetComponentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                          bool useSearchTypeAsArrayReturnType, bool recursive,
                                                          bool includeInactive, bool reverse)
{
    return ::GetComponentsOfScriptingType(Self(self), type, useSearchTypeAsArrayReturnType, recursive, includeInactive,
                                          reverse);
}

ScriptingObjectPtr GameObject_CUSTOM_AddComponent(ScriptingObjectPtr self, ScriptingStringPtr className)
{
    GameObject& gameObject = Self(self);
    core::string error;
    // The temporary string lives until the end of this full expression, so the character pointer
    // stays valid for the whole call.
    Component* added = AddComponentByName(gameObject, MakeStdStringFromScriptingString(className).c_str(), &error);
    return AddedOrReported(added, error, gameObject);
}

// Classes derived from the behaviour base are added as script components carrying their class; any
// other class is added by its name, as in GameObject_CUSTOM_AddComponent.
ScriptingObjectPtr GameObject_CUSTOM_Internal_AddComponentWithType(ScriptingObjectPtr self,
                                                                   ScriptingObjectPtr componentType)
{
    GameObject& gameObject = Self(self);
    ScriptingClassPtr klass = ScriptingClassFromTypeObject(componentType);
    // A type object without a class returns null with no report, unlike a refused add.
    if (klass == nullptr)
        return nullptr;
    MonoManager* manager = GetMonoManagerPtr();
    // Without a manager the base class is null, and every type then takes the by-name path.
    ScriptingClassPtr behaviourClass = manager != nullptr ? manager->GetCoreClassTable().monoBehaviour : nullptr;
    core::string error;
    Component* added = nullptr;
    // The behaviour base itself is excluded explicitly, so a request for it goes by name.
    if (behaviourClass != nullptr && klass != behaviourClass && klass->IsSubclassOf(behaviourClass, false))
    {
        // The behaviour's script asset: the one the runtime manager knows, or a new one for the class.
        if (FindMonoScriptForClass(klass) == nullptr)
            CreateMonoScriptForClass(klass);
        // Comes after the script asset step, so that the asset is looked up or created before the
        // component is added.
        added =
            AddComponent(gameObject, kScriptComponentClassID, reinterpret_cast<const ScriptingClass*>(klass), &error);
    }
    else
        added = AddComponentByName(gameObject, klass->name.c_str(), &error);
    return AddedOrReported(added, error, gameObject);
}

bool GameObject_Get_Custom_PropIsStatic(ScriptingObjectPtr self)
{
    // The result is dropped; the call is made so that a wrapper that cannot be unwrapped raises
    // instead of getting an answer.
    Self(self);
    return false;
}

void GameObject_Set_Custom_PropIsStatic(ScriptingObjectPtr self, bool)
{
    Self(self);
}

bool GameObject_Get_Custom_PropIsStaticBatchable(ScriptingObjectPtr self)
{
    Self(self);
    return false;
}

int32_t GameObject_Get_Custom_PropLayer(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(Self(self).GetLayer());
}

// For example, -1 reaches SetLayer as 4294967295, so negative values need no test of their own
// here.
void GameObject_Set_Custom_PropLayer(ScriptingObjectPtr self, int32_t value)
{
    // A negative layer becomes a large one, which the game object refuses with its own report.
    Self(self).SetLayer(static_cast<uint32_t>(value));
}

// Reads the state in the hierarchy, whereas the matching setter goes through SetActive on this
// object alone. After setting true, this can still read false while a parent is inactive;
// get_activeSelf gives the object's own flag.
bool GameObject_Get_Custom_PropActive(ScriptingObjectPtr self)
{
    return Self(self).IsActiveInHierarchy();
}

void GameObject_Set_Custom_PropActive(ScriptingObjectPtr self, bool value)
{
    Self(self).SetActive(value);
}

bool GameObject_Get_Custom_PropActiveSelf(ScriptingObjectPtr self)
{
    return Self(self).IsActive();
}

bool GameObject_Get_Custom_PropActiveInHierarchy(ScriptingObjectPtr self)
{
    return Self(self).IsActiveInHierarchy();
}

void GameObject_CUSTOM_SetActive(ScriptingObjectPtr self, bool value)
{
    Self(self).SetActive(value);
}

void GameObject_CUSTOM_SetActiveRecursively(ScriptingObjectPtr self, bool state)
{
    Self(self).SetActiveRecursively(state);
}

ScriptingStringPtr GameObject_Get_Custom_PropTag(ScriptingObjectPtr self)
{
    const core::string& name = TagToString(Self(self).GetTag());
    // The message is passed as an argument to "%s", so a percent sign in it would not be taken as
    // a format directive.
    if (name.empty())
        RaiseZorvaException("%s", kUndefinedTagMessage);
    return CreateScriptingStringFromStdString(name);
}

void GameObject_Set_Custom_PropTag(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    GameObject& gameObject = Self(self);
    // TagOrRaise runs before SetTag, so an unknown name leaves the current tag unchanged.
    gameObject.SetTag(static_cast<uint16_t>(TagOrRaise(value)));
}

bool GameObject_CUSTOM_CompareTag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    GameObject& gameObject = Self(self);
    // An undefined tag name raises rather than comparing as false. The object's tag is widened to
    // int, so neither side loses bits.
    return static_cast<int>(gameObject.GetTag()) == TagOrRaise(tag);
}

ScriptingObjectPtr GameObject_CUSTOM_FindGameObjectWithTag(ScriptingStringPtr tag)
{
    return GetOrCreateScriptingObject(FindGameObjectWithTag(TagOrRaise(tag)));
}

// Calls must not overlap, since they share the list. It is created on first use and never deleted,
// so no destructor runs for it at exit.
ScriptingArrayPtr GameObject_CUSTOM_FindGameObjectsWithTag(ScriptingStringPtr tag)
{
    // One list for the process, emptied by each call.
    static core::vector<GameObject*>* const s_Found = new core::vector<GameObject*>();
    // Resolved before the list is touched, so an unknown tag raises without starting a search.
    const int tagIndex = TagOrRaise(tag);
    // Drops the pointers of the previous search, while the vector normally keeps its storage for
    // reuse.
    s_Found->clear();
    FindGameObjectsWithTag(tagIndex, *s_Found);
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr klass = manager != nullptr ? manager->ClassIDToScriptingClass(GameObject::kClassID) : nullptr;
    ScriptingArrayPtr result = CreateScriptingArray(klass, static_cast<int>(s_Found->size()));
    // Three objects found give an array of length 3 with slots 0 to 2 filled in search order. If
    // the array could not be created, the loop is skipped and null is returned.
    for (size_t i = 0; i < s_Found->size() && result != nullptr; ++i)
        SetScriptingArrayElement(result, static_cast<int>(i), GetOrCreateScriptingObject((*s_Found)[i]));
    return result;
}

ScriptingObjectPtr GameObject_CUSTOM_Find(ScriptingStringPtr name)
{
    Transform* found = FindActiveTransformWithPath(MakeStdStringFromScriptingString(name).c_str());
    // The path search yields a Transform, so the game object that owns it is what the script
    // receives.
    return found != nullptr ? GetOrCreateScriptingObject(found->GetGameObjectPtr()) : nullptr;
}

// Starts no animation: after the wrapper check it reports an error message and returns normally.
// The second argument is not used.
void GameObject_CUSTOM_PlayAnimation(ScriptingObjectPtr self, ScriptingObjectPtr)
{
    Self(self);
    ReportMessage(kPlayAnimationMessage, 0, "", 0, kModeError);
}

void GameObject_CUSTOM_StopAnimation(ScriptingObjectPtr self)
{
    Self(self);
    ReportMessage(kStopAnimationMessage, 0, "", 0, kModeError);
}

// Each string has to match the managed namespace, class and method exactly, and the function's
// parameters must agree with the managed declaration. Property accessors appear under their get_
// and set_ method names. A new binding needs both its function above and an entry here.
void RegisterGameObjectInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.GameObject::Internal_CreateGameObject",
                                 &GameObject_CUSTOM_Internal_CreateGameObject);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::CreatePrimitive", &GameObject_CUSTOM_CreatePrimitive);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::GetComponent", &GameObject_CUSTOM_GetComponent);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::GetComponentByName", &GameObject_CUSTOM_GetComponentByName);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::GetComponentsInternal",
                                 &GameObject_CUSTOM_GetComponentsInternal);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::AddComponent", &GameObject_CUSTOM_AddComponent);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::Internal_AddComponentWithType",
                                 &GameObject_CUSTOM_Internal_AddComponentWithType);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_isStatic", &GameObject_Get_Custom_PropIsStatic);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::set_isStatic", &GameObject_Set_Custom_PropIsStatic);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_isStaticBatchable",
                                 &GameObject_Get_Custom_PropIsStaticBatchable);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_layer", &GameObject_Get_Custom_PropLayer);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::set_layer", &GameObject_Set_Custom_PropLayer);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_active", &GameObject_Get_Custom_PropActive);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::set_active", &GameObject_Set_Custom_PropActive);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_activeSelf", &GameObject_Get_Custom_PropActiveSelf);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_activeInHierarchy",
                                 &GameObject_Get_Custom_PropActiveInHierarchy);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::SetActive", &GameObject_CUSTOM_SetActive);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::SetActiveRecursively",
                                 &GameObject_CUSTOM_SetActiveRecursively);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_tag", &GameObject_Get_Custom_PropTag);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::set_tag", &GameObject_Set_Custom_PropTag);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::CompareTag", &GameObject_CUSTOM_CompareTag);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::FindGameObjectWithTag",
                                 &GameObject_CUSTOM_FindGameObjectWithTag);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::FindGameObjectsWithTag",
                                 &GameObject_CUSTOM_FindGameObjectsWithTag);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::Find", &GameObject_CUSTOM_Find);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::PlayAnimation", &GameObject_CUSTOM_PlayAnimation);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::StopAnimation", &GameObject_CUSTOM_StopAnimation);
    RegisterGameObjectComponentGetters();
}
} // namespace ZorvaEngine
