/*
 * Links engine objects and script objects in both directions: the wrapper stores a pointer and an
 * instance ID, and the engine object caches the wrapper. Wrappers are created outside the
 * instance-ID map lock and bound under it, so callers must go on with the returned object and not
 * the one they passed in. Liveness and comparison start from the wrapper's pointer and fall back
 * to its ID. A type search maps the script class to an engine class ID, collects instance IDs and
 * comes back to script objects through the same creation path.
 */
#include "Runtime/Mono/ScriptingObjectBridge.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/ScriptComponentServices.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingUtility.h"

#include <cstring>

namespace
{
const SeamDeclaration kBindScriptInstanceFunctionSeam("SetBindScriptInstanceFunction", "Mono");
} // namespace

namespace
{
constexpr int kCubemapClassID = 89;
constexpr uint32_t kHideFlagsNotInScene = 4;

// Null while no manager is registered, which ScriptingClassToClassID answers with -1.
const ScriptCoreClassTable* GetCoreClasses()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? &manager->GetCoreClassTable() : nullptr;
}

void DisableBehavioursOf(GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && component->IsDerivedFrom(Behaviour::kClassID))
            static_cast<Behaviour*>(component)->SetEnabled(false);
    }
}

// A script component whose script is a script-defined data object (script kind 1).
bool IsScriptableObjectComponent(Object* object)
{
    if (!object->IsDerivedFrom(kScriptComponentClassID))
        return false;
    const ScriptingClass* klass = GetScriptComponentServices().GetBehaviourScriptClass(static_cast<Component*>(object));
    return ClassifyScriptClass(reinterpret_cast<ScriptingClassPtr>(klass), GetCoreClasses()) ==
           kScriptKindScriptableObject;
}

// Decides what the in-scene search mode keeps. Persistent objects are out, game objects must be
// active in the hierarchy, and an object that is neither a game object nor a component passes once
// it is not persistent.
bool IsFoundInScene(Object* object)
{
    if (object->IsPersistent())
        return false;
    if (object->IsDerivedFrom(GameObject::kClassID))
        return static_cast<GameObject*>(object)->IsActiveInHierarchy();
    if (object->IsDerivedFrom(Component::kClassID))
    {
        GameObject* gameObject = static_cast<Component*>(object)->GetGameObjectPtr();
        // A component without an active game object is kept only if it carries a script-defined
        // data object, which does not depend on a game object being active.
        if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
            return IsScriptableObjectComponent(object);
    }
    return true;
}
} // namespace

ScriptingObjectPtr NewScriptingObjectOfClass(ScriptingClassPtr klass)
{
    return klass != nullptr ? NewScriptingObject(klass) : nullptr;
}

ScriptingObjectPtr CreateScriptingObjectForClassID(int classID)
{
    return NewScriptingWrapperOfClassID(classID);
}

ScriptingObjectPtr BindScriptingWrapper(ScriptingObjectPtr wrapper, Object* object)
{
    // Two threads can each have made a wrapper for the same object. The cache is checked again
    // under the lock, so the first one bound wins and both callers end up with it.
    InstanceIdMapLock lock;
    if (ScriptingObject* existing = object->GetCachedScriptingObject())
        return existing; // the new one is left to the collector
    ScriptingObject* bound = AsWrapper(wrapper);
    if (bound == nullptr)
        return nullptr;
    // The pointer gives the quick liveness answer; the ID still identifies the object when the
    // pointer is null.
    bound->m_CachedPtr = object;
    bound->m_InstanceID = object->GetInstanceID();
    Object::SetCachedScriptingObject(object, bound);
    return bound;
}

ScriptingObjectPtr GetOrCreateScriptingObject(Object* object)
{
    if (object == nullptr)
        return nullptr;
    // Quick path without the lock. A stale null here does no harm, because BindScriptingWrapper
    // repeats the check under the lock.
    if (ScriptingObject* existing = object->GetCachedScriptingObject())
        return existing;
    // Script components make their script instances themselves.
    if (object->GetCachedClassID() == kScriptComponentClassID)
        return nullptr;
    ScriptingObjectPtr created = CreateScriptingObjectForClassID(object->GetCachedClassID());
    if (created == nullptr)
        return nullptr;
    return BindScriptingWrapper(created, object);
}

ScriptingObjectPtr GetOrCreateScriptingObjectForInstanceID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return GetOrCreateScriptingObject(ResolveInstanceID(instanceID));
}

namespace
{
bool IsWrapperAlive(const ScriptingObject* wrapper)
{
    // Null counts as dead, which is what makes a dead wrapper equal to null in CompareBaseObjects.
    if (wrapper == nullptr)
        return false;
    if (wrapper->m_CachedPtr != nullptr)
        return true;
    Object* resolved = ResolveInstanceID(wrapper->m_InstanceID);
    if (resolved == nullptr)
        return false;
    // Resolving the ID is not enough: the class must be registered, and a script component is
    // refused even when it was found.
    const int classID = resolved->GetCachedClassID();
    return Object::IsClassRegistered(classID) && classID != kScriptComponentClassID;
}
} // namespace

bool IsScriptingObjectAlive(ScriptingObjectPtr object)
{
    return IsWrapperAlive(AsWrapper(object));
}

bool CompareBaseObjects(ScriptingObjectPtr a, ScriptingObjectPtr b)
{
    // Scripts compare objects with null many times a frame: each side's wrapper is cast once.
    const ScriptingObject* wrapperA = a != nullptr ? AsWrapper(a) : nullptr;
    const ScriptingObject* wrapperB = b != nullptr ? AsWrapper(b) : nullptr;
    const bool aDead = !IsWrapperAlive(wrapperA);
    const bool bDead = !IsWrapperAlive(wrapperB);
    // With b null the answer is simply whether a is dead, so a wrapper whose object is gone
    // compares equal to null although its reference is not null.
    if (b == nullptr)
        return aDead;
    // One dead side against a live one is unequal, two dead sides are equal whatever their IDs.
    if (aDead || bDead)
        return aDead && bDead;
    // Both wrappers are non-null here, since a null one would have counted as dead above. Two
    // different wrappers carrying ID 120 are therefore equal.
    return wrapperA->m_InstanceID == wrapperB->m_InstanceID;
}

void DestroyObjectFromScripting(int instanceID, float delaySeconds)
{
    Object* object = ResolveInstanceID(instanceID);
    if (object == nullptr)
        return;
    // With a positive delay nothing is disabled, so the behaviours keep running until the delayed
    // call. A delay of 0 silences them now, although the object itself still exists when this
    // returns.
    if (delaySeconds <= 0.0f)
    {
        if (object->IsDerivedFrom(Behaviour::kClassID))
        {
            static_cast<Behaviour*>(object)->SetEnabled(false);
        }
        else if (object->IsDerivedFrom(GameObject::kClassID))
        {
            GameObject& gameObject = *static_cast<GameObject*>(object);
            DisableBehavioursOf(gameObject);
            // Direct children only; grandchildren keep running until the destruction pass.
            if (Transform* transform = gameObject.GetTransformPtr())
                for (int i = 0; i < transform->GetChildrenCount(); ++i)
                    if (Transform* child = transform->GetChild(i))
                        if (GameObject* childObject = child->GetGameObjectPtr())
                            DisableBehavioursOf(*childObject);
        }
    }
    DestroyObjectDelayed(object, delaySeconds);
}

void DestroyObjectImmediateFromScripting(Object* object, bool)
{
    if (object == nullptr)
        return;
    DestroyObjectImmediate(object, false);
}

void UnloadAssetFromScripting(Object* object)
{
    if (object == nullptr)
        return;
    // Without the persistent manager's step: a stored object keeps its file registration and loads again.
    InstanceIdMapLock lock;
    DeleteObjectNoLock(object);
}

namespace
{
BindScriptInstanceFunction g_BindScriptInstance = nullptr;
}

void SetBindScriptInstanceFunction(BindScriptInstanceFunction function)
{
    g_BindScriptInstance = function;
}

void CreateScriptableObjectFromScripting(ScriptingObjectPtr object)
{
    ScriptingObject* wrapper = AsWrapper(object);
    // A non-zero ID means the wrapper is already bound; going on would give it a second engine
    // object.
    if (wrapper == nullptr || wrapper->m_InstanceID != 0)
        return;
    ScriptingClassPtr klass = wrapper->GetClass();
    const char* nameSpace = klass->nameSpace.c_str();
    const core::string warning =
        FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.",
                     nameSpace, klass->nameSpace.empty() ? "" : ".", klass->name.c_str(), klass->name.c_str());
    ReportMessage(warning.c_str(), 0, "", 0, kModeWarning);

    // Produce with ID 0 gives the new object its run-time instance ID.
    Object* behaviour = Object::Produce(kScriptComponentClassID, 0, kMemBaseObject, kCreateObjectDefault);
    if (behaviour == nullptr)
        return;
    // The binding must come before Reset and AwakeAfterLoad, so that both run on a component that
    // already has its script object. An installed function takes over the whole binding; the plain
    // wrapper link is only the fallback.
    if (g_BindScriptInstance != nullptr)
        g_BindScriptInstance(behaviour, object, klass);
    else
        BindScriptingWrapper(object, behaviour);
    behaviour->Reset();
    behaviour->AwakeAfterLoad(4);
}

int ScriptingClassToClassID(ScriptingClassPtr klass)
{
    const ScriptCoreClassTable* core = GetCoreClasses();
    if (klass == nullptr || core == nullptr || core->engineObject == nullptr ||
        !klass->IsSubclassOf(core->engineObject, false))
        return -1;
    const bool isBehaviourScript = core->monoBehaviour != nullptr && klass->IsSubclassOf(core->monoBehaviour, false);
    int result = -1;
    // Walks from the class towards its bases until a name matches an engine class. For a script
    // Enemy derived from MonoBehaviour, the name Enemy finds nothing and the next step looks up
    // MonoBehaviour.
    for (ScriptingClassPtr current = klass; current != nullptr && current->IsSubclassOf(core->engineObject, false);
         current = current->parent)
    {
        core::string name(current->name.c_str());
        // Script-defined data objects are backed by script components, so their base is looked up
        // under that component's name.
        if (name == "ScriptableObject" && current->nameSpace == "ZorvaEngine")
            name = "MonoBehaviour";
        result = Object::FindClassIDByNameString(name);
        // Only the bare name is looked up, without the namespace. A behaviour script called Camera
        // would hit the engine's camera class, which does not derive from the script component, so
        // the match is dropped and the walk moves on to the base.
        if (result >= 0 && isBehaviourScript && !Object::ClassDerivesFrom(result, kScriptComponentClassID))
        {
            result = -1; // a script named like an engine class
            continue;
        }
        if (result >= 0)
            return result;
    }
    // Reached when no base matched; the value is the last failed lookup's and need not be -1, so
    // callers should test the range.
    return result;
}

ScriptingArrayPtr FindAllObjectsOfType(ScriptingObjectPtr typeObject, int mode)
{
    ScriptingClassPtr klass = ScriptingClassFromTypeObject(typeObject);
    if (klass == nullptr)
    {
        ReportMessage("FindAllObjectsOfType: Invalid Type", 0, "", 0, kModeError);
        return nullptr;
    }
    const int classID = ScriptingClassToClassID(klass);
    if (classID < 0 || !Object::IsClassRegistered(classID))
    {
        const core::string message =
            core::string("FindAllObjectsOfType: The type has to be derived from ZorvaEngine.Object. "
                         "Type is ") +
            klass->name.c_str() + ".";
        ReportMessage(message.c_str(), 0, "", 0, kModeError);
        return nullptr;
    }

    core::vector<int> instanceIDs;
    // IDs are collected instead of pointers; each is resolved again below, and one that no longer
    // resolves is skipped.
    Object::FindInstanceIDsOfClass(classID, &instanceIDs, true);

    // The stack buffer is bounded in bytes: with 8-byte references it holds 249 entries.
    alignas(ScriptingObjectPtr) unsigned char stackBytes[kFindObjectsStackBufferBytes];
    constexpr size_t kStackEntries = kFindObjectsStackBufferBytes / sizeof(ScriptingObjectPtr);
    core::vector<ScriptingObjectPtr, kMemTempAlloc> heapBuffer;
    ScriptingObjectPtr* buffer = reinterpret_cast<ScriptingObjectPtr*>(stackBytes);
    // Sized for all candidates before filtering, so the writes through kept cannot run past the
    // end. With 8-byte references, 249 candidates stay on the stack and 250 go to the heap.
    if (instanceIDs.size() > kStackEntries)
    {
        heapBuffer.resize(instanceIDs.size());
        buffer = heapBuffer.data();
    }

    size_t kept = 0;
    for (const int instanceID : instanceIDs)
    {
        Object* object = ResolveInstanceID(instanceID);
        if (object == nullptr)
            continue;
        // Mode 2 skips both this test and the next, mode 1 applies both, and any other value
        // applies only this one. Hide flags of 4 or 5 have the tested bit set, 3 does not.
        if (mode != kFindObjectsAll && (object->GetHideFlags() & kHideFlagsNotInScene) != 0)
            continue;
        if (mode == kFindObjectsInScene && !IsFoundInScene(object))
            continue;
        // May create the wrapper on the spot. A script component without a script instance yields
        // null and is left out.
        ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(object);
        if (wrapper == nullptr)
            continue;
        // The class ID is too coarse here: every script component shares one, so a search for
        // Enemy also collects components running other scripts. The wrapper's own class decides.
        if ((object->IsDerivedFrom(kScriptComponentClassID) || object->IsDerivedFrom(kCubemapClassID)) &&
            !wrapper->GetClass()->IsSubclassOf(klass, true))
            continue;
        buffer[kept++] = wrapper;
    }

    // The array is made only now because its length is the number of objects that passed the
    // filters.
    ScriptingArrayPtr result = CreateScriptingArray(klass, static_cast<int>(kept));
    for (size_t i = 0; i < kept; ++i)
        SetScriptingArrayElement(result, static_cast<int>(i), buffer[i]);
    return result;
}

ScriptingObjectPtr GetOrCreateNativeItemReferenceObject(ScriptingGCHandle* slot, ScriptingClassPtr klass)
{
    if (slot == nullptr)
        return nullptr;
    // A handle can outlive its object. It is then freed and the slot zeroed before a new object is
    // made, so the old handle does not leak and a failure below leaves the slot empty.
    if (*slot != 0)
    {
        if (ScriptingObjectPtr existing = GetScriptingObjectFromGCHandle(*slot))
            return existing;
        ScriptingGCHandleFree(*slot);
        *slot = 0;
    }
    // Native-record script objects keep one pointer right after the host's header.
    if (klass == nullptr || klass->instanceSize < sizeof(scripthost::ManagedObject) + sizeof(void*))
        return nullptr;
    ScriptingObjectPtr object = NewScriptingObject(klass);
    if (object == nullptr)
        return nullptr;
    *slot = ScriptingGCHandleNew(object);
    // The script object keeps the address of the slot itself, so the native record must not move
    // while that object is in use.
    void* record = slot;
    std::memcpy(reinterpret_cast<unsigned char*>(object) + sizeof(scripthost::ManagedObject), &record, sizeof(record));
    return object;
}

int ScriptingStringLength(ScriptingStringPtr string)
{
    return string != nullptr ? string->GetLength() : 0;
}
