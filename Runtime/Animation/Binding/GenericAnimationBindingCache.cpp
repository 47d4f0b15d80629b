/*
 * Turns a GenericBinding and a transform into a BoundCurve that can be read and written without
 * searching again. BindGeneric picks a route by class and custom type: the Animator, the
 * GameObject's active flag, a registered custom binding, a script property or a component field.
 * The last two use property tables that are built at the first bind of a class and kept in the
 * cache. One global cache is created at runtime start-up, and components register their custom
 * kinds with it after that. The free functions at the end read and write bound values, choosing
 * the access path by bindType.
 */
#include "Runtime/Animation/Binding/GenericAnimationBindingCache.h"

#include "Runtime/Animation/Velarin/CRC32Table.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/EngineEventCallbacks.h"
#include "Runtime/Core/Runtime/RuntimeInitializer.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingUtility.h"

#include <cstring>
#include <new>

namespace
{
// Mode bits of AwakeAfterLoad for objects whose fields the animation wrote.
constexpr int kAnimationWriteAwakeMode = 16;

// Null before CreateGenericAnimationBindingCache and after DestroyGenericAnimationBindingCache;
// the free functions that use it test for that.
GenericAnimationBindingCache* g_Cache = nullptr;

const SeamDeclaration kCacheSeam("GetGenericAnimationBindingCache", "Animation");
// The custom kinds production start-up registers, one seam each (kinds 20, 21, 22, 24).
constexpr const char* kKindSeamNames[] = {
    "GenericAnimationBindingCache.BlendshapePropertyBinding",
    "GenericAnimationBindingCache.RendererAnimationBinding",
    "GenericAnimationBindingCache.RendererMaterialAnimationBinding",
    "GenericAnimationBindingCache.MonoBehaviourPropertyBinding",
};
// Parallel to kKindSeamNames: the kind at position i belongs to the name at position i, so both
// arrays must be changed together.
constexpr int kKindSeamKinds[] = {20, 21, 22, 24};
const SeamTableDeclaration<4> kKindSeams("Animation", kKindSeamNames);

// Plain function for the engine callback list. It goes through g_Cache instead of holding a
// pointer to one cache.
void ClearScriptBindingsOfGlobalCache()
{
    if (g_Cache != nullptr)
        g_Cache->ClearScriptBindings();
}

// The component a binding addresses on the bound transform's GameObject: for class 114 the first behaviour
// whose script instance is of the binding's script (or a class derived from it), else the first component
// derived from the class ID.
Object* FindBindingTarget(const GenericBinding& binding, Transform& bound)
{
    GameObject* owner = bound.GetGameObjectPtr();
    if (owner == nullptr)
        return nullptr;
    // Classes other than behaviours are told apart by class ID alone. Script components share one
    // class ID, so they need the comparison of script classes below.
    if (binding.classID != MonoBehaviour::kClassID)
        return owner->FindComponentDerivedFrom(binding.classID);
    Object* script = binding.script.Resolve();
    if (script == nullptr || !script->IsDerivedFrom(MonoScript::kClassID))
        return nullptr;
    ScriptingClassPtr scriptClass = static_cast<MonoScript*>(script)->GetScriptClass();
    if (scriptClass == nullptr)
        return nullptr;
    for (int i = 0; i < owner->GetComponentCount(); ++i)
    {
        // Only the class ID is looked at first; the cast below is valid only for a component that
        // passes this test.
        if (!Object::ClassDerivesFrom(owner->GetComponentClassIDAtIndex(i), MonoBehaviour::kClassID))
            continue;
        auto& behaviour = static_cast<MonoBehaviour&>(owner->GetComponentAtIndex(i));
        // A behaviour without a script instance is passed over, so a later one of the same script
        // can still be found.
        ScriptingClassPtr instanceClass = behaviour.GetInstance() != nullptr ? behaviour.GetScriptingClass() : nullptr;
        if (instanceClass != nullptr && ScriptingClassIsSubclassOf(instanceClass, scriptClass))
            return &behaviour;
    }
    return nullptr;
}
} // namespace

// --- The cache -------------------------------------------------------------------------------------------------

GenericAnimationBindingCache::GenericAnimationBindingCache()
    : m_Registrations(kMemAnimation), m_Kinds(kMemAnimation), m_ClassTables(kMemAnimation),
      m_ScriptTables(kMemAnimation), m_IsActiveHash(ComputeCRC32("m_IsActive", std::strlen("m_IsActive")))
{
    // Both vectors get their full size here, so a kind or class ID can index them directly after a
    // range check. Null means no binding registered, or no table built yet.
    m_Kinds.resize(kCustomBindingKindCount, nullptr);
    m_ClassTables.resize(kClassTableCount, nullptr);
}

// Frees the property tables only. The custom bindings in m_Kinds belong to whoever registered
// them.
GenericAnimationBindingCache::~GenericAnimationBindingCache()
{
    for (PropertyBindingTable* table : m_ClassTables)
        FreePropertyBindingTable(table);
    ClearScriptBindings();
}

// A later registration of the same kind replaces the earlier one. Lookup goes by kind alone; a
// kind outside 0 to 24 is recorded but gets no slot.
void GenericAnimationBindingCache::RegisterBinding(int classID, int kind, IAnimationBinding* binding)
{
    m_Registrations.push_back(Registration{classID, kind});
    if (kind >= 0 && kind < kCustomBindingKindCount)
        m_Kinds[static_cast<size_t>(kind)] = binding;
}

// Clears the slot only if it still holds this binding: if A and then B registered kind 20,
// unregistering A leaves B in place. Curves bound earlier keep their raw pointer to the binding,
// so it must stay alive while they are in use.
void GenericAnimationBindingCache::UnregisterBinding(int kind, const IAnimationBinding* binding)
{
    if (kind >= 0 && kind < kCustomBindingKindCount && m_Kinds[static_cast<size_t>(kind)] == binding)
        m_Kinds[static_cast<size_t>(kind)] = nullptr;
}

IAnimationBinding* GenericAnimationBindingCache::GetCustomBinding(int kind) const
{
    return kind >= 0 && kind < kCustomBindingKindCount ? m_Kinds[static_cast<size_t>(kind)] : nullptr;
}

// Null for an ID outside the table range and also for a class that no bind has needed yet; nothing
// is built here.
const PropertyBindingTable* GenericAnimationBindingCache::GetClassTable(int classID) const
{
    return classID >= 0 && classID < kClassTableCount ? m_ClassTables[static_cast<size_t>(classID)] : nullptr;
}

// Drops the script tables, which are keyed by scripting class pointers; the next bind of a script
// builds its table anew. Tables of engine classes stay.
void GenericAnimationBindingCache::ClearScriptBindings()
{
    for (PropertyBindingTable* table : m_ScriptTables)
        FreePropertyBindingTable(table);
    m_ScriptTables.clear();
}

// Answers the value's type code or kBindResultUnbound. The order of the tests matters: the
// Animator comes before the custom type test, so muscle curves with custom type 8 are not looked
// up as a custom kind. For Animator curves kBindResultFloat comes back with out untouched, so the
// result alone does not mean that out can be used.
int GenericAnimationBindingCache::BindGeneric(const GenericBinding& binding, Transform& bound, BoundCurve& out)
{
    // Animator curves feed the animator's own values (controller parameters); nothing is bound here.
    if (binding.classID == kGenericBindingAnimatorClassID)
        return kBindResultFloat;
    if (binding.classID == GameObject::kClassID)
    {
        // The animated root cannot switch its own GameObject off.
        GameObject* owner = bound.GetGameObjectPtr();
        // On a GameObject only the active flag can be bound, recognised by the hash of its name. A
        // path of 0 stands for the animated root.
        if (binding.attribute != m_IsActiveHash || binding.path == 0 || owner == nullptr)
            return kBindResultUnbound;
        out.targetPtr = nullptr;
        out.bindType = kBindGameObjectActive;
        out.customBinding = nullptr;
        out.targetObject = owner;
        return kBindResultBoolean;
    }
    // A custom type takes precedence over the field tables, for scripts as well as for engine
    // components.
    if (binding.customType != 0)
        return BindCustom(binding, bound, out);
    if (binding.classID == MonoBehaviour::kClassID)
        return BindScriptProperty(binding, bound, out);
    return BindComponentProperty(binding, bound, out);
}

// Object references are served by custom bindings only; there is no plain field route for them.
int GenericAnimationBindingCache::BindPPtrGeneric(const GenericBinding& binding, Transform& bound, BoundCurve& out)
{
    if (binding.customType == 0)
        return kBindResultUnbound;
    return BindCustom(binding, bound, out);
}

// Needs both a binding registered for the kind and a target on the GameObject. The custom type is
// the kind: type 21 uses slot 21.
int GenericAnimationBindingCache::BindCustom(const GenericBinding& binding, Transform& bound, BoundCurve& out)
{
    Object* target = FindBindingTarget(binding, bound);
    IAnimationBinding* custom = GetCustomBinding(binding.customType);
    if (custom == nullptr || target == nullptr)
        return kBindResultUnbound;
    // The custom binding completes a local copy, so out keeps its old contents if the bind is
    // refused halfway.
    BoundCurve prepared;
    prepared.bindType = binding.customType;
    prepared.customBinding = custom;
    prepared.targetObject = target;
    const int result = custom->BindValue(*target, binding, prepared);
    if (result == kBindResultUnbound)
        return result;
    out = prepared;
    return result;
}

int GenericAnimationBindingCache::BindScriptProperty(const GenericBinding& binding, Transform& bound, BoundCurve& out)
{
    // The cast relies on the caller having checked for the behaviour class ID, for which
    // FindBindingTarget returns only behaviours or null.
    auto* behaviour = static_cast<MonoBehaviour*>(FindBindingTarget(binding, bound));
    ScriptingObjectPtr instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    if (instance == nullptr)
    {
        // out is marked unbound here, so a curve left from an earlier bind is not used after its
        // script instance has gone.
        out.bindType = kUnbound;
        return kBindResultUnbound;
    }
    // The key is the class of the instance, not the script the binding names. If the binding names
    // a base class and the instance is of a derived one, the derived class gets its own table.
    ScriptingClassPtr scriptClass = behaviour->GetScriptingClass();
    PropertyBindingTable* table = nullptr;
    for (PropertyBindingTable* candidate : m_ScriptTables)
    {
        if (candidate->scriptClass == scriptClass)
        {
            table = candidate;
            break;
        }
    }
    if (table == nullptr)
    {
        table = BuildPropertyBindingTable(*behaviour, instance, scriptClass, MonoBehaviour::kClassID);
        // From here the cache owns the table, until ClearScriptBindings frees it.
        m_ScriptTables.push_back(table);
    }
    return LookupPropertyBinding(*table, binding, *behaviour, instance, out);
}

int GenericAnimationBindingCache::BindComponentProperty(const GenericBinding& binding, Transform& bound,
                                                        BoundCurve& out)
{
    // The class ID comes from a file as 16 bits; only IDs the tables cover can name a component.
    if (binding.classID >= kClassTableCount)
        return kBindResultUnbound;
    GameObject* owner = bound.GetGameObjectPtr();
    Component* component = owner != nullptr ? owner->FindComponentDerivedFrom(binding.classID) : nullptr;
    if (component == nullptr)
        return kBindResultUnbound;
    // A reference to the slot, so a table built below is stored for later binds. The key is the
    // binding's class ID, not the component's own: a component of a derived class found through
    // its base uses the base's table.
    PropertyBindingTable*& table = m_ClassTables[binding.classID];
    if (table == nullptr)
        table = BuildPropertyBindingTable(*component, nullptr, nullptr, binding.classID);
    // For an engine component the object itself is the instance that holds the fields; for a
    // script the scripting instance is passed instead.
    return LookupPropertyBinding(*table, binding, *component, component, out);
}

// --- The global and its start-up -------------------------------------------------------------------------------

GenericAnimationBindingCache* GetGenericAnimationBindingCache()
{
    return g_Cache;
}

// Does nothing if the cache exists already. The memory comes from the engine allocator and the
// object from placement new, which is why destruction calls the destructor and frees the memory in
// two steps.
void CreateGenericAnimationBindingCache()
{
    if (g_Cache != nullptr)
        return;
    velarin::InitializeCRC32Table();
    void* memory = ZORVA_MALLOC_ALIGNED(kMemAnimation, sizeof(GenericAnimationBindingCache),
                                        alignof(GenericAnimationBindingCache));
    g_Cache = new (memory) GenericAnimationBindingCache();
    // Registered only after g_Cache is set; Destroy must remove the same function again.
    GetEngineEventCallbacks().Register(EngineEventCallbacks::kAnimationModule, &ClearScriptBindingsOfGlobalCache);
    MarkSeamFilledByProduction("GetGenericAnimationBindingCache");
}

// The callback is removed first, so that it cannot run on a cache that is being torn down. A
// second call finds null and returns.
void DestroyGenericAnimationBindingCache()
{
    if (g_Cache == nullptr)
        return;
    GetEngineEventCallbacks().Unregister(EngineEventCallbacks::kAnimationModule, &ClearScriptBindingsOfGlobalCache);
    g_Cache->~GenericAnimationBindingCache();
    ZORVA_FREE(kMemAnimation, g_Cache);
    g_Cache = nullptr;
}

// Ties creation and destruction to runtime start-up and shutdown; nothing in this part creates the
// cache on demand.
ZORVA_REGISTER_RUNTIME_INITIALIZER(kRuntimeInitializerAnimationBindingCache, &CreateGenericAnimationBindingCache,
                                   &DestroyGenericAnimationBindingCache, 0);

// A registration made before the cache exists is dropped without notice, so components have to
// register after start-up has created it.
void RegisterGenericAnimationBinding(int classID, int kind, IAnimationBinding* binding)
{
    if (g_Cache == nullptr)
        return;
    g_Cache->RegisterBinding(classID, kind, binding);
    // Marks the seam of the kind as filled, but only for a real binding: a null one empties the
    // slot and marks nothing. A kind without an entry, such as 23, is registered without a seam.
    for (size_t i = 0; i < sizeof(kKindSeamKinds) / sizeof(kKindSeamKinds[0]); ++i)
        if (kKindSeamKinds[i] == kind && binding != nullptr)
            MarkSeamFilledByProduction(kKindSeamNames[i]);
}

void UnregisterGenericAnimationBinding(int kind, const IAnimationBinding* binding)
{
    // The test allows components to unregister after the cache has been destroyed.
    if (g_Cache != nullptr)
        g_Cache->UnregisterBinding(kind, binding);
}

// --- Values ----------------------------------------------------------------------------------------------------

float GetBoundCurveFloatValueIndirect(const BoundCurve& bound)
{
    // The active flag has no field to point at, so it is read from the GameObject as 1 or 0. Plain
    // fields come next; what remains is a custom kind, or an unbound curve, which reads 0.
    if (bound.bindType == kBindGameObjectActive)
        return static_cast<GameObject*>(bound.targetObject)->IsActive() ? 1.0f : 0.0f;
    if (bound.bindType == kBindFloat || bound.bindType == kBindFloatToBool)
        return GetBoundCurveFloatValue(bound);
    return bound.customBinding != nullptr ? bound.customBinding->GetFloatValue(bound) : 0.0f;
}

// Write counterpart with the same order of cases. A write to an unbound curve is ignored.
void SetBoundCurveFloatValueIndirect(const BoundCurve& bound, float value)
{
    if (bound.bindType == kBindGameObjectActive)
        static_cast<GameObject*>(bound.targetObject)->SetActive(BoundCurveFloatAsBoolean(value));
    else if (bound.bindType == kBindFloat || bound.bindType == kBindFloatToBool)
        SetBoundCurveFloatValue(bound, value);
    else if (bound.customBinding != nullptr)
        bound.customBinding->SetFloatValue(bound, value);
}

// Object references are bound only through custom bindings, so without one the answer is instance
// ID 0.
int32_t GetBoundCurvePPtrValue(const BoundCurve& bound)
{
    return bound.customBinding != nullptr ? bound.customBinding->GetPPtrValue(bound) : 0;
}

void SetBoundCurvePPtrValue(const BoundCurve& bound, int32_t instanceID)
{
    if (bound.customBinding != nullptr)
        bound.customBinding->SetPPtrValue(bound, instanceID);
}

// True when the value is a field reached through targetPtr. The active flag and the custom kinds
// need the Indirect functions above.
bool IsBoundCurveInPlace(const BoundCurve& bound)
{
    return bound.bindType == kBindFloat || bound.bindType == kBindFloatToBool;
}

// Lets the target react to fields that were written directly through a BoundCurve, since such
// writes bypass its setters.
void AwakeBoundTarget(Object& target)
{
    target.AwakeAfterLoad(kAnimationWriteAwakeMode);
}
