/*
 * Decides which components may sit together on a game object and carries out adding, removing and
 * destroying under those rules. Name tables are expanded on first use into sets keyed by class ID,
 * shared through s_Tables until invalidated. An add first walks the requirements without touching
 * the object, filling an ordered list, and then produces and attaches the entries one by one.
 * Removing a component asks the same tables whether something still depends on it, while
 * destroying a game object takes its hierarchy down in one batch. Because a component's own code
 * may destroy objects midway, liveness is rechecked by instance ID at several steps.
 */
#include "Runtime/Core/Scene/ComponentRules.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/PersistentManagerServices.h"
#include "Runtime/Core/Runtime/RuntimeInitializer.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/SceneQueries.h"
#include "Runtime/Core/Scene/ScriptComponentServices.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Core/Utilities/Word.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>

namespace
{
// A class must derive from this ID before the add path accepts it, and DestroyObjectImmediate uses
// the same ID to choose the component route.
constexpr int kComponentClassID = 2;
constexpr int kTransformClassID = 4;
constexpr int kAssetBundleClassID = 142;
// Flag-word bits of a generated prefab: hide flag 8 (bit 18) together with the persistent bit (19).
constexpr uint32_t kGeneratedPrefabBits = (1u << 18) | (1u << 19);

const char* const kDestroyMultipleTimes =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char* const kDestroyGameObjectWhileActivating =
    "Cannot destroy GameObject while it is being activated or deactivated.";

// --- The rule list -----------------------------------------------------------------------------------------

struct RequireRule
{
    // The rule is spread by AddRuleToDerived over the classes that FindDerivedClassIDs returns for
    // this name, so a rule on a base class such as Collider need not be repeated for each collider
    // type.
    const char* className;
    // An attached or pending component of a class derived from this one satisfies the rule too.
    const char* required;
};
// Rows for the same class add up: Joint2D appears twice and so needs both a Transform and a
// Rigidbody2D. Row order carries no meaning, because the expanded sets are kept sorted by class
// ID.
const RequireRule kRequireRules[] = {
    {"Renderer", "Transform"},
    {"MeshFilter", "Transform"},
    {"ParticleAnimator", "Transform"},
    {"EllipsoidParticleEmitter", "Transform"},
    {"WorldParticleCollider", "Transform"},
    {"ParticleSystem", "Transform"},
    {"ParticleSystemRenderer", "Transform"},
    {"Camera", "Transform"},
    {"Light", "Transform"},
    {"SpriteRenderer", "Transform"},
    {"Rigidbody", "Transform"},
    {"Rigidbody2D", "Transform"},
    {"Collider2D", "Transform"},
    {"Joint2D", "Transform"},
    {"GUIElement", "Transform"},
    {"AudioSource", "Transform"},
    {"AudioListener", "Transform"},
    {"AudioReverbZone", "Transform"},
    {"TextMesh", "Transform"},
    {"Collider", "Transform"},
    {"Halo", "Transform"},
    {"Cloth", "Transform"},
    {"Joint2D", "Rigidbody2D"},
    {"AudioLowPassFilter", "AudioBehaviour"},
    {"AudioEchoFilter", "AudioBehaviour"},
    {"AudioDistortionFilter", "AudioBehaviour"},
    {"AudioReverbFilter", "AudioBehaviour"},
    {"AudioHighPassFilter", "AudioBehaviour"},
    {"AudioChorusFilter", "AudioBehaviour"},
    {"TextMesh", "MeshRenderer"},
    {"Joint", "Rigidbody"},
    {"ConstantForce", "Rigidbody"},
    {"FlareLayer", "Camera"},
    {"GUILayer", "Camera"},
    {"Canvas", "RectTransform"},
    {"ClothRenderer", "InteractiveCloth"},
    {"SkinnedCloth", "SkinnedMeshRenderer"},
};

// Describes one direction only: className is refused while something derived from conflicting is
// attached or about to be.
struct ConflictRule
{
    const char* className;
    const char* conflicting;
};
// The check looks up only the class being added, so each pair must be listed both ways. With just
// Rigidbody against Collider2D, adding a Collider2D to an object that holds a Rigidbody would
// pass.
const ConflictRule kConflictRules[] = {
    {"MeshFilter", "SpriteRenderer"},
    {"MeshRenderer", "SpriteRenderer"},
    {"SpriteRenderer", "MeshFilter"},
    {"SpriteRenderer", "MeshRenderer"},
    {"Rigidbody", "Rigidbody2D"},
    {"Rigidbody", "Collider2D"},
    {"Rigidbody", "Joint2D"},
    {"Collider", "Rigidbody2D"},
    {"Collider", "Collider2D"},
    {"Collider", "Joint2D"},
    {"Joint", "Rigidbody2D"},
    {"Joint", "Collider2D"},
    {"Joint", "Joint2D"},
    {"ConstantForce", "Rigidbody2D"},
    {"ConstantForce", "Collider2D"},
    {"ConstantForce", "Joint2D"},
    {"Rigidbody2D", "Rigidbody"},
    {"Rigidbody2D", "Collider"},
    {"Rigidbody2D", "Joint"},
    {"Rigidbody2D", "ConstantForce"},
    {"Collider2D", "Rigidbody"},
    {"Collider2D", "Collider"},
    {"Collider2D", "Joint"},
    {"Collider2D", "ConstantForce"},
    {"Joint2D", "Rigidbody"},
    {"Joint2D", "Collider"},
    {"Joint2D", "Joint"},
    {"Joint2D", "ConstantForce"},
};

// Names listed here match exactly and are not spread to derived classes, unlike the two rule
// lists. That is why the concrete colliders and joints are written out instead of their base
// classes.
const char* const kMultipleAllowed[] = {
    "SpringJoint2D", "DistanceJoint2D",  "HingeJoint2D",      "SliderJoint2D",  "WheelJoint2D",      "HingeJoint",
    "FixedJoint",    "CharacterJoint",   "ConfigurableJoint", "SpringJoint",    "AudioSource",       "OffMeshLink",
    "Skybox",        "MonoBehaviour",    "NetworkView",       "BoxCollider",    "SphereCollider",    "CapsuleCollider",
    "MeshCollider",  "CircleCollider2D", "BoxCollider2D",     "EdgeCollider2D", "PolygonCollider2D",
};

// --- The expanded tables -----------------------------------------------------------------------------------

struct RuleTables
{
    // Maps a class ID to the sorted IDs it needs. A class without an entry has no requirement;
    // FindSet then supplies the shared empty set.
    core::map<int, ComponentClassSet, std::less<int>, kMemResource> required;
    core::map<int, ComponentClassSet, std::less<int>, kMemResource> conflicting;
    core::vector<int, kMemResource> multipleAllowed; // ascending, unique
    // False means the containers are stale or still empty, and the next call of Tables refills
    // them.
    bool built = false;
};

// Owned by CreateComponentRuleTables and DestroyComponentRuleTables. Queries should go through
// Tables, which handles both the null pointer and the stale state.
RuleTables* s_Tables = nullptr;
// Lets FindSet return a reference even for a class without rules, so callers can iterate or test
// for emptiness with no null check.
const ComponentClassSet s_EmptySet;

// Keeps the set ascending and free of duplicates, which the binary searches elsewhere depend on.
// With {4, 20}, inserting 8 finds the position of 20 and gives {4, 8, 20}; inserting 4 again finds
// an equal element and changes nothing.
void InsertSorted(ComponentClassSet& set, int classID)
{
    auto position = std::lower_bound(set.begin(), set.end(), classID);
    if (position == set.end() || *position != classID)
        set.insert(position, classID);
}

void AddRuleToDerived(core::map<int, ComponentClassSet, std::less<int>, kMemResource>& table, int classID,
                      int ruleClass)
{
    core::vector<int> derived;
    Object::FindDerivedClassIDs(classID, &derived, false);
    // Indexing the map creates the empty set on the first rule for a class, and later rules for
    // that class extend it.
    for (int derivedID : derived)
        InsertSorted(table[derivedID], ruleClass);
}

// Single entry point to the expanded rules: it creates the storage when missing and refills it
// when stale. A refill clears the maps, so references handed out earlier by the query functions
// must not be kept across InvalidateComponentRules and a following query.
RuleTables& Tables()
{
    if (s_Tables == nullptr)
        CreateComponentRuleTables();
    RuleTables& tables = *s_Tables;
    if (tables.built)
        return tables;
    // After an invalidation the old contents are still there, and without clearing them, entries
    // for classes that no longer match a rule would survive the rebuild.
    tables.required.clear();
    tables.conflicting.clear();
    tables.multipleAllowed.clear();
    for (const RequireRule& rule : kRequireRules)
    {
        const int classID = FindClassIDByName(rule.className);
        const int required = FindClassIDByName(rule.required);
        // A rule takes effect only if both names are registered. Unknown names are passed over
        // silently, so a class registered after this build gets its rules only once
        // InvalidateComponentRules forces another one.
        if (classID == -1 || required == -1)
            continue;
        AddRuleToDerived(tables.required, classID, required);
    }
    for (const ConflictRule& rule : kConflictRules)
    {
        const int classID = FindClassIDByName(rule.className);
        const int conflicting = FindClassIDByName(rule.conflicting);
        if (classID == -1 || conflicting == -1)
            continue;
        AddRuleToDerived(tables.conflicting, classID, conflicting);
    }
    for (const char* name : kMultipleAllowed)
    {
        const int classID = FindClassIDByName(name);
        if (classID != -1)
            InsertSorted(tables.multipleAllowed, classID);
    }
    // Set last, once the three containers are filled.
    tables.built = true;
    return tables;
}

// Uses find instead of indexing because the table is const and a lookup must not add empty
// entries.
const ComponentClassSet& FindSet(const core::map<int, ComponentClassSet, std::less<int>, kMemResource>& table,
                                 int classID)
{
    auto found = table.find(classID);
    return found != table.end() ? found->second : s_EmptySet;
}

const core::string& ClassName(int classID)
{
    return Object::GetClassNameByID(classID);
}

bool IsAbstractClass(int classID)
{
    const ClassInfo* info = Object::FindClassInfo(classID);
    // An ID without class information counts as abstract, so both callers refuse it just as they
    // refuse a real abstract class.
    return info == nullptr || info->isAbstract;
}

// Makes the message optional: callers that only need the yes or no pass null. The arguments are
// still formatted before the call, so they must be valid either way.
void Store(core::string* error, const core::string& message)
{
    if (error != nullptr)
        *error = message;
}

// klass is base or derives from it.
bool IsClassOrSubclass(const ScriptingClass* klass, const ScriptingClass* base)
{
    // Null matches nothing, not even another null. An engine class without a bound script class
    // therefore cannot satisfy a script requirement by accident.
    if (klass == nullptr || base == nullptr)
        return false;
    return klass == base || GetScriptComponentServices().IsSubclassOf(klass, base);
}

// The script class of an entry of the pending list: its own, or the one bound to its engine class.
const ScriptingClass* ScriptClassOfEntry(const ComponentToAdd& entry)
{
    if (entry.scriptClass != nullptr)
        return entry.scriptClass;
    return GetScriptComponentServices().ClassIDToScriptingClass(entry.classID);
}

bool IsScriptComponent(const Component& component)
{
    return component.IsDerivedFrom(kScriptComponentClassID);
}

// Gives script and engine components a common type to compare: a script component answers with the
// class of its script, another one with the script class bound to its engine class ID. Null gives
// null, so a raw result of GetComponentPtrAtIndex can be passed in.
const ScriptingClass* ComponentScriptClass(Component* component)
{
    if (component == nullptr)
        return nullptr;
    const IScriptComponentServices& services = GetScriptComponentServices();
    if (IsScriptComponent(*component))
        return services.GetBehaviourScriptClass(component);
    return services.ClassIDToScriptingClass(component->GetClassID());
}

// Takes an ID and not a pointer, because after foreign code has run the pointer may refer to freed
// memory. Save the ID before such a call and ask here afterwards.
bool IsAlive(int instanceID)
{
    return Object::FindLiveObject(instanceID) != nullptr;
}

void ReportError(const char* message, int instanceID)
{
    ReportMessage(message, 0, "", 0, kModeError, instanceID);
}

// The script checks of CheckAndCollectComponents (step 9).
bool CheckScriptComponent(GameObject& gameObject, const ScriptingClass* scriptClass, ComponentsToAdd& addList,
                          ComponentsToAdd& pendingList, core::string* error)
{
    const IScriptComponentServices& services = GetScriptComponentServices();
    // A class for which no script object is found skips the status test and goes straight on to
    // the checks below.
    if (Object* script = services.FindScriptForClass(scriptClass))
    {
        const int status = services.GetScriptStatus(script);
        if (status != 0)
        {
            const char* name = script->GetName();
            const char* format;
            // The order decides which message wins. A status of -3 is reported before the editor
            // test, while an editor script with status -5 gets the editor message and not the
            // interface one. Other nonzero values that have no branch end in the last message.
            if (status == -3)
                format = "Can't add script behaviour %s. The scripts file name does not match the name of the class "
                         "defined in the script!";
            else if (services.IsEditorScript(script))
                format = "Can't add script behaviour %s because it is an editor script. To attach a script it needs "
                         "to be outside the 'Editor' folder.";
            else if (status == -5)
                format = "Can't add script behaviour %s. The script can't be an interface!";
            else if (status == -4)
                format = "Can't add script behaviour %s. The script class can't be abstract!";
            else if (status == -1)
                format = "Script %s has not finished compilation yet. Please wait until compilation of the script has "
                         "finished and try again.";
            else if (status == -6)
                format = "Can't add script behaviour %s. Generic MonoBehaviours are not supported!";
            else
                format = "Can't add script behaviour %s. The script needs to derive from MonoBehaviour!";
            Store(error, FormatString(format, name));
            return false;
        }
    }

    // The service returns the class on which the restriction rests, which may differ from
    // scriptClass. An attached script of that class or of a subclass blocks the add, so two
    // different subclasses of one restricted base exclude each other.
    if (const ScriptingClass* forbidding = services.GetDisallowMultipleClass(scriptClass))
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            // Testing the class ID first ensures that GetBehaviourScriptClass is asked only about
            // script components.
            if (!Object::ClassDerivesFrom(gameObject.GetComponentClassIDAtIndex(i), kScriptComponentClassID))
                continue;
            Component* existing = gameObject.GetComponentPtrAtIndex(i);
            if (existing != nullptr && IsClassOrSubclass(services.GetBehaviourScriptClass(existing), forbidding))
            {
                Store(error, FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!",
                                          services.GetClassName(scriptClass).c_str(), gameObject.GetName(),
                                          services.GetClassName(forbidding).c_str()));
                return false;
            }
        }
    }

    core::vector<const ScriptingClass*> requiredTypes;
    services.GetRequiredComponentTypes(scriptClass, requiredTypes);
    for (const ScriptingClass* type : requiredTypes)
    {
        if (type == nullptr)
            continue;
        bool satisfied = false;
        // Entries already planned in this add count as present. The script being checked is among
        // them too, since CheckAndCollectComponents queues it before calling here.
        for (const ComponentToAdd& entry : pendingList)
            if (IsClassOrSubclass(ScriptClassOfEntry(entry), type))
                satisfied = true;
        for (int i = 0; !satisfied && i < gameObject.GetComponentCount(); ++i)
            satisfied = IsComponentOfScriptClass(gameObject.GetComponentPtrAtIndex(i), type);
        if (satisfied)
            continue;

        int chosenClass = -1;
        const ScriptingClass* chosenScript = nullptr;
        // A type in the engine namespace is looked up as an engine class by its bare name. If that
        // fails, or the class found is not a component, the type is treated as a script below.
        const int engineClass = services.GetClassNamespace(type) == "ZorvaEngine"
                                    ? FindClassIDByName(services.GetClassName(type).c_str())
                                    : -1;
        if (engineClass != -1 && Object::ClassDerivesFrom(engineClass, kComponentClassID))
        {
            chosenClass = engineClass;
        }
        else if (Object* script = services.FindScriptForClass(type))
        {
            chosenClass = kScriptComponentClassID;
            chosenScript = services.GetScriptClass(script);
        }
        else
        {
            // A required type that resolves to neither an engine component nor a script is passed
            // over and does not block the add.
            continue;
        }
        if (!RequireConcreteClass(gameObject, chosenClass, error))
            return false;
        // Recursing with the same two lists puts the requirement, and whatever it needs in turn,
        // into addList ahead of the script that asked for it.
        if (!CheckAndCollectComponents(gameObject, chosenClass, chosenScript, addList, pendingList, error))
            return false;
    }
    return true;
}

// Reads variadic names up to the first null pointer, so callers must end their arguments with one;
// otherwise va_arg would read past them. A null firstName means no names, and the va_list is then
// not touched. Only the pointers are stored, so the strings must outlive the list.
core::vector<const char*> CollectNames(const char* firstName, va_list names)
{
    core::vector<const char*> list;
    if (firstName == nullptr)
        return list;
    list.push_back(firstName);
    while (const char* name = va_arg(names, const char*))
        list.push_back(name);
    return list;
}

// Shared by both public creation functions. Returns null only if the object cannot be produced; a
// component name that fails is reported by AddComponentsByNameList and the game object is still
// returned.
GameObject* CreateGameObjectImpl(const char* name, bool activate, bool setHideFlags, uint32_t hideFlags,
                                 const core::vector<const char*>& componentNames)
{
    Object* object = Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    GameObject* gameObject = static_cast<GameObject*>(object);
    if (setHideFlags)
        gameObject->SetHideFlags(hideFlags);
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Activation comes before the components are added, so with activate set they are attached to
    // an object on which Activate has already run.
    if (activate)
        gameObject->Activate();
    AddComponentsByNameList(*gameObject, componentNames);
    return gameObject;
}

// Depth first from the root: marks every object of the hierarchy that is not being activated, and counts it
// with its components.
void MarkHierarchy(GameObject& gameObject, size_t& count)
{
    if (gameObject.IsActivating())
    {
        ReportError(kDestroyGameObjectWhileActivating, gameObject.GetInstanceID());
        return;
    }
    // The mark is set on the parent before its children are visited. An object in the middle of
    // activation returned above, so its subtree is neither marked nor counted.
    gameObject.MarkForDestruction();
    // The extra one stands for the game object itself. A root with three components and one child
    // with two give 4 + 3 = 7 objects.
    count += static_cast<size_t>(gameObject.GetComponentCount()) + 1;
    if (Transform* transform = gameObject.GetTransformPtr())
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (Transform* child = transform->GetChild(i))
                if (GameObject* childObject = child->GetGameObjectPtr())
                    MarkHierarchy(*childObject, count);
}

using DestroyList = core::vector<Object*, kMemGarbageCollector>;

// Collects one object for DestroyBatch and ends its persistence on the way, while it is still
// alive and its instance ID can be read. Null component slots are dropped here.
void AppendForDestruction(Object* object, DestroyList& list)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent())
        MakeObjectUnpersistent(object->GetInstanceID(), kUnpersistentDestroyed);
    list.push_back(object);
}

// Descendants before their ancestors, components before their game object.
void CollectHierarchy(GameObject& gameObject, DestroyList& list)
{
    Transform* transform = gameObject.GetTransformPtr();
    if (gameObject.IsActivating())
    {
        if (transform != nullptr)
            transform->RemoveFromParentList();
        ReportError(kDestroyGameObjectWhileActivating, gameObject.GetInstanceID());
        return;
    }
    // Children are collected first, so a child's entries stand before those of this object. For a
    // root with one child the list reads: child components, child, root components, root.
    if (transform != nullptr)
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (Transform* child = transform->GetChild(i))
                if (GameObject* childObject = child->GetGameObjectPtr())
                    CollectHierarchy(*childObject, list);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        AppendForDestruction(gameObject.GetComponentPtrAtIndex(i), list);
    AppendForDestruction(&gameObject, list);
}

void DestroyBatch(const DestroyList& list)
{
    // The lock is taken once for the whole batch, which is why the loop uses the deletion variant
    // that does not lock by itself.
    InstanceIdMapLock lock;
    for (Object* object : list)
        if (object != nullptr)
            DeleteObjectNoLock(object);
}

// A Transform is never removable; true (with the message) for one attached to a game object.
bool IsRefusedTransformRemoval(Component& component, core::string* error)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    // A component without a game object is not refused, since there is no hierarchy it could break
    // through an owner.
    if (gameObject == nullptr || component.GetClassID() != kTransformClassID)
        return false;
    Store(error, FormatString("Can't destroy Transform component of '%s'. If you want to destroy the game object, "
                              "please call 'Destroy' on the game object instead. Destroying the transform "
                              "component is not allowed.",
                              gameObject->GetName()));
    return true;
}

// Checks first, then teardown: the refusals report and return before anything has changed. After
// that come deactivation, OnWillDestroy, detaching from the owner and finally the deletion, and
// each of the first two may already have destroyed the component.
void DestroyComponentImmediate(Component& component, bool skipDependencyCheck)
{
    const IScriptComponentServices& services = GetScriptComponentServices();
    // Catches a script that calls for its own destruction from inside its destruction callbacks,
    // which would otherwise start the same teardown a second time.
    if (IsScriptComponent(component) && services.IsBehaviourBeingDestroyed(&component))
    {
        ReportError(kDestroyMultipleTimes, 0);
        return;
    }
    // Saved now because the later liveness checks must not read it from a component that may be
    // gone.
    const int instanceID = component.GetInstanceID();
    if (GameObject* gameObject = component.GetGameObjectPtr())
    {
        if (IsImmediateDestroyForbidden())
        {
            ReportError("Destroying components immediately is not permitted during physics trigger/contact, "
                        "animation event callbacks or OnValidate. You must use Destroy instead.",
                        instanceID);
            return;
        }
        if (gameObject->IsDestroying())
        {
            ReportError(kDestroyMultipleTimes, 0);
            return;
        }
        if (gameObject->IsActivating())
        {
            ReportError("Cannot destroy Component while GameObject is being activated or deactivated.",
                        gameObject->GetInstanceID());
            return;
        }
        // The Transform refusal holds even when the dependency check is skipped: the children and the
        // parent of a destroyed Transform would keep references to freed memory.
        core::string error;
        // Skipping the dependency check leaves only the Transform test. The full check contains
        // that test as well, so a Transform is refused on both paths. The value -1 says that no
        // replacement is planned.
        if (skipDependencyCheck ? IsRefusedTransformRemoval(component, &error)
                                : !CanRemoveComponent(component, -1, &error))
        {
            ReportError(error.c_str(), instanceID);
            return;
        }
        if (gameObject->IsActiveInHierarchy())
        {
            // Deactivation can run the component's own code. If that destroyed the component, the
            // work is done and touching the reference again would read freed memory.
            component.Deactivate(2);
            if (!IsAlive(instanceID))
                return;
        }
        component.OnWillDestroy();
        if (!IsAlive(instanceID))
            return;
        // The owner may have been destroyed by the component's own code; look it up again.
        if (GameObject* owner = component.GetGameObjectPtr())
        {
            // The index is looked up only now, because the calls above may have changed the
            // component list and shifted positions.
            const int index = owner->GetComponentIndex(&component);
            if (index == -1)
                ReportError("Component Removing internal failure", 0);
            else
                owner->RemoveComponentAtIndex(index);
        }
    }
    else
    {
        component.OnWillDestroy();
        if (!IsAlive(instanceID))
            return;
    }
    DestroySingleObject(&component);
}
} // namespace

// --- Tables ---------------------------------------------------------------------------------------------------

void CreateComponentRuleTables()
{
    // Makes a second call harmless, which matters because either the runtime initializer or the
    // first query through Tables may get here first.
    if (s_Tables != nullptr)
        return;
    // The memory comes from the labelled allocator, so the object is built in place.
    // DestroyComponentRuleTables has to mirror this with an explicit destructor call and
    // FreeWithLabel under the same label, not with delete.
    void* memory = AllocateWithLabel(sizeof(RuleTables), kMemResource, 16, "", 0);
    s_Tables = new (memory) RuleTables();
}

void DestroyComponentRuleTables()
{
    if (s_Tables == nullptr)
        return;
    s_Tables->~RuleTables();
    FreeWithLabel(s_Tables, kMemResource);
    // Resetting the pointer lets a later query create the tables again instead of using freed
    // memory.
    s_Tables = nullptr;
}

// Ties creation and release of the tables to the runtime's own start and end. Queries do not rely
// on it for creation, since Tables creates them on demand.
ZORVA_REGISTER_RUNTIME_INITIALIZER(kRuntimeInitializerComponentRules, &CreateComponentRuleTables,
                                   &DestroyComponentRuleTables, 0);

// Only marks the tables as stale, and the cost of rebuilding falls on the next query. Call it when
// the set of registered classes changes, as the rules are resolved by name at build time. Does
// nothing before the tables exist.
void InvalidateComponentRules()
{
    if (s_Tables != nullptr)
        s_Tables->built = false;
}

// Returns only the direct rules, not the requirements of the requirements;
// CheckAndCollectComponents follows those by recursion. The set is sorted, and the reference holds
// until the tables are rebuilt.
const ComponentClassSet& GetRequiredComponents(int classID)
{
    return FindSet(Tables().required, classID);
}

const ComponentClassSet& GetConflictingComponents(int classID)
{
    return FindSet(Tables().conflicting, classID);
}

// Matches the exact class ID, so a class derived from a listed one is not allowed on the strength
// of its base.
bool IsMultipleAllowed(int classID)
{
    const core::vector<int, kMemResource>& allowed = Tables().multipleAllowed;
    return std::binary_search(allowed.begin(), allowed.end(), classID);
}

// --- Adding ---------------------------------------------------------------------------------------------------

bool IsComponentOfScriptClass(Component* component, const ScriptingClass* klass)
{
    return IsClassOrSubclass(ComponentScriptClass(component), klass);
}

// Called before recursing into a requirement, so that an abstract one fails with a list of
// concrete classes the user can add first, not with the general message about abstract types. For
// two candidates A and B the list reads 'A' or 'B'.
bool RequireConcreteClass(GameObject& gameObject, int classID, core::string* error)
{
    if (!IsAbstractClass(classID))
        return true;
    if (error != nullptr)
    {
        core::vector<int> concrete;
        Object::FindDerivedClassIDs(classID, &concrete, true);
        core::string list;
        for (size_t i = 0; i < concrete.size(); ++i)
        {
            if (i != 0)
                list += " or ";
            list += "'" + ClassName(concrete[i]) + "'";
        }
        *error = FormatString("Adding component failed. Add required component of type %s to the game object '%s' "
                              "first.",
                              list.c_str(), gameObject.GetName());
    }
    return false;
}

// Plans an add without changing the game object. pendingList receives a class on entry and answers
// what is already planned, while addList receives it on exit and gives the order of creation. On
// failure the lists keep their partial contents, so the caller must discard them.
bool CheckAndCollectComponents(GameObject& gameObject, int classID, const ScriptingClass* scriptClass,
                               ComponentsToAdd& addList, ComponentsToAdd& pendingList, core::string* error)
{
    const char* className = ClassName(classID).c_str();
    const char* objectName = gameObject.GetName();
    // ProduceAndAttachComponent casts the produced object to Component without a check and relies
    // on this test.
    if (!Object::ClassDerivesFrom(classID, kComponentClassID))
    {
        Store(error, FormatString("Can't add component because '%s' is not derived from Component.", className));
        return false;
    }

    const ComponentClassSet& conflicting = GetConflictingComponents(classID);
    if (!conflicting.empty())
    {
        core::vector<int> conflictList(conflicting.begin(), conflicting.end());
        if (Component* existing = gameObject.FindComponentDerivedFromAny(conflictList))
        {
            Store(error, FormatString("Can't add component '%s' to %s because it conflicts with the existing '%s' "
                                      "derived component!",
                                      className, objectName, existing->GetClassName().c_str()));
            return false;
        }
        // Classes planned earlier in the same add are tested as well, so a component and its
        // requirements cannot bring in two conflicting classes that are not yet attached.
        for (const ComponentToAdd& entry : pendingList)
            for (int conflict : conflicting)
                if (Object::ClassDerivesFrom(entry.classID, conflict))
                {
                    Store(error, FormatString("Can't add component '%s' to %s because it conflicts with the '%s' "
                                              "derived component!",
                                              className, objectName, ClassName(conflict).c_str()));
                    return false;
                }
    }

    // An attached component of a derived class counts as a duplicate too. A second Camera is
    // refused, whereas a second BoxCollider passes because its ID is on the list of multiples.
    if (gameObject.FindComponentDerivedFrom(classID) != nullptr && !IsMultipleAllowed(classID))
    {
        Store(error, FormatString("Can't add component '%s' to %s because such a component is already added to the "
                                  "game object!",
                                  className, objectName));
        return false;
    }

    // Both bits must be set. The mask is 0x40000 + 0x80000 = 0xC0000, so an object with only the
    // hide flag yields 0x40000 and may still be changed.
    if ((gameObject.GetFlagWord() & kGeneratedPrefabBits) == kGeneratedPrefabBits)
    {
        Store(error, FormatString("Can't add component '%s' to %s because the game object is a generated prefab and "
                                  "can only be modified through an AssetPostprocessor.",
                                  className, objectName));
        return false;
    }

    if (IsAbstractClass(classID))
    {
        Store(error, FormatString("Cannot add component of type '%s' because it is abstract. Add component of type "
                                  "that is derived from '%s' instead.",
                                  className, className));
        return false;
    }

    // Queued before its requirements are examined, which ends cycles: if A needs B and B needs A,
    // the visit to B finds A pending and does not descend again.
    pendingList.push_back(ComponentToAdd{classID, scriptClass});

    // A copy: the recursion below may rebuild nothing, but the set must not be read through a reference into
    // a table that a first query could still be filling.
    const ComponentClassSet required = GetRequiredComponents(classID);
    for (int requiredClass : required)
    {
        if (gameObject.FindComponentDerivedFrom(requiredClass) != nullptr)
            continue;
        bool pending = false;
        for (const ComponentToAdd& entry : pendingList)
            if (Object::ClassDerivesFrom(entry.classID, requiredClass))
                pending = true;
        // Something already planned will supply the class, so a requirement shared by two
        // components is not planned twice.
        if (pending)
            continue;
        if (!RequireConcreteClass(gameObject, requiredClass, error))
            return false;
        if (!CheckAndCollectComponents(gameObject, requiredClass, nullptr, addList, pendingList, error))
            return false;
    }

    if (classID == kScriptComponentClassID && scriptClass != nullptr)
        if (!CheckScriptComponent(gameObject, scriptClass, addList, pendingList, error))
            return false;

    // Added after its requirements, so they are created first. For a FlareLayer on an object
    // without components the order becomes Transform, Camera, FlareLayer.
    addList.push_back(ComponentToAdd{classID, scriptClass});
    return true;
}

// Creates one component and attaches it without checking rules, so the class must have passed
// CheckAndCollectComponents. A null result with error untouched means the component was destroyed
// by code that ran during attaching or while its script was set.
Component* ProduceAndAttachComponent(GameObject& gameObject, int classID, const ScriptingClass* scriptClass,
                                     core::string* error)
{
    const IScriptComponentServices& services = GetScriptComponentServices();
    Object* script = scriptClass != nullptr ? services.FindScriptForClass(scriptClass) : nullptr;
    // Read while the script is surely alive. Later the ID is looked up and the result compared
    // with the old pointer, so the pointer is not followed if the script has gone.
    const int scriptID = script != nullptr ? script->GetInstanceID() : 0;

    Object* produced = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (produced == nullptr)
    {
        Store(error, FormatString("Can't add component because the component '%s' can't be produced.",
                                  ClassName(classID).c_str()));
        return nullptr;
    }
    Component* component = static_cast<Component*>(produced);
    const int instanceID = component->GetInstanceID();
    component->Reset();
    gameObject.AddComponentInternal(component);
    if (!IsAlive(instanceID))
        return nullptr;

    if (component->IsDerivedFrom(kScriptComponentClassID))
    {
        // The asset may have gone while the component awoke; only a live one is handed over.
        if (script != nullptr && Object::FindLiveObject(scriptID) == script)
            services.SetBehaviourScript(component, script);
        else
            services.SetBehaviourScriptClass(component, scriptClass);
        if (!IsAlive(instanceID))
            return nullptr;
    }

    // Reset runs once before attaching and again here, when the owner and the script are in place,
    // and AwakeAfterLoad follows only after both resets.
    component->Reset();
    component->ResetFromContext();
    component->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return component;
}

// Returns the requested component, not the ones created for its sake. A failed check leaves the
// game object as it was, but requirements already attached stay if a later step fails.
Component* AddComponent(GameObject& gameObject, int classID, const ScriptingClass* scriptClass, core::string* error)
{
    ComponentsToAdd addList;
    ComponentsToAdd pendingList;
    if (!CheckAndCollectComponents(gameObject, classID, scriptClass, addList, pendingList, error))
        return nullptr;
    const int objectID = gameObject.GetInstanceID();
    // Stops one short of the end, because the last entry is the requested component. With
    // Transform, Camera, FlareLayer the loop creates the first two. A requirement that cannot be
    // produced is reported here and does not stop the rest; only the final one writes to the
    // caller's error.
    for (size_t i = 0; i + 1 < addList.size(); ++i)
    {
        core::string requirementError;
        if (ProduceAndAttachComponent(gameObject, addList[i].classID, addList[i].scriptClass, &requirementError) ==
            nullptr)
            ReportError(requirementError.c_str(), objectID);
        // A requirement's own code may have destroyed the game object.
        if (!IsAlive(objectID))
            return nullptr;
    }
    return ProduceAndAttachComponent(gameObject, addList.back().classID, addList.back().scriptClass, error);
}

Component* AddComponentByName(GameObject& gameObject, const char* name, core::string* error)
{
    static const char kEnginePrefix[] = "ZorvaEngine.";
    const size_t prefixLength = sizeof(kEnginePrefix) - 1;
    if (name == nullptr)
        name = "";
    // Drops the optional namespace, twelve characters long, so the qualified and the bare name of
    // Camera both look up Camera.
    if (std::strncmp(name, kEnginePrefix, prefixLength) == 0)
        name += prefixLength;

    const int classID = FindClassIDByName(name);
    // An engine component wins over a script of the same name. A name that belongs to a class
    // which is not a component still gets a try as a script below.
    if (classID != -1 && Object::ClassDerivesFrom(classID, kComponentClassID))
        return AddComponent(gameObject, classID, nullptr, error);

    const IScriptComponentServices& services = GetScriptComponentServices();
    if (Object* script = services.FindScriptByClassName(name))
        return AddComponent(gameObject, kScriptComponentClassID, services.GetScriptClass(script), error);

    if (classID == -1)
        Store(error, FormatString("Can't add component because class '%s' doesn't exist!", name));
    else
        Store(error, FormatString("Can't add component because '%s' is not derived from Component.", name));
    return nullptr;
}

// A name that fails is reported and the remaining ones are still tried. The loop ends early once
// the game object is gone, since the component just added may have destroyed it.
void AddComponentsByNameList(GameObject& gameObject, const core::vector<const char*>& names)
{
    const int objectID = gameObject.GetInstanceID();
    for (const char* name : names)
    {
        if (!IsAlive(objectID))
            return;
        core::string error;
        if (AddComponentByName(gameObject, name, &error) == nullptr)
            ReportError(error.c_str(), objectID);
    }
}

void AddComponentsByName(GameObject& gameObject, const char* firstName, ...)
{
    va_list names;
    va_start(names, firstName);
    const core::vector<const char*> list = CollectNames(firstName, names);
    va_end(names);
    AddComponentsByNameList(gameObject, list);
}

GameObject* CreateGameObject(const char* name, const char* firstComponentName, ...)
{
    va_list names;
    va_start(names, firstComponentName);
    const core::vector<const char*> list = CollectNames(firstComponentName, names);
    va_end(names);
    return CreateGameObjectImpl(name, true, false, 0, list);
}

GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags,
                                          const char* firstComponentName, ...)
{
    va_list names;
    va_start(names, firstComponentName);
    const core::vector<const char*> list = CollectNames(firstComponentName, names);
    va_end(names);
    return CreateGameObjectImpl(name, activate, true, hideFlags, list);
}

// Runs the same three steps that finish ProduceAndAttachComponent, in the same order but with the
// default awake mode, for an object that needs no attaching.
void ResetAndAwakeObject(Object& object)
{
    object.Reset();
    object.ResetFromContext();
    object.AwakeAfterLoad(kDefaultAwakeFromLoad);
}

// --- Removing and destroying ------------------------------------------------------------------------------

bool CanRemoveComponent(Component& component, int replacementClassID, core::string* error)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->GetComponentIndex(&component) == -1)
        return false;

    if (IsRefusedTransformRemoval(component, error))
        return false;

    const IScriptComponentServices& services = GetScriptComponentServices();
    const int removedClass = component.GetClassID();
    const bool removedIsScript = IsScriptComponent(component);
    const ScriptingClass* removedScriptClass = removedIsScript ? services.GetBehaviourScriptClass(&component) : nullptr;
    const ScriptingClass* replacementScriptClass =
        replacementClassID != -1 ? services.ClassIDToScriptingClass(replacementClassID) : nullptr;

    core::string dependents;
    bool anyDependent = false;
    // Counts components of the removed kind, including the one being removed, so a spare exists
    // only from two upwards.
    int sameKind = 0;
    auto addDependent = [&](const core::string& name)
    {
        if (anyDependent)
            dependents += ", ";
        dependents += name;
        anyDependent = true;
    };

    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* other = gameObject->GetComponentPtrAtIndex(i);
        if (other == nullptr)
            continue;
        const int otherClass = other->GetClassID();
        const ComponentClassSet& required = GetRequiredComponents(otherClass);
        if (std::binary_search(required.begin(), required.end(), removedClass))
            addDependent(ClassName(otherClass));

        if (IsScriptComponent(*other))
        {
            const ScriptingClass* otherScriptClass = services.GetBehaviourScriptClass(other);
            core::vector<const ScriptingClass*> requiredTypes;
            if (otherScriptClass != nullptr)
                services.GetRequiredComponentTypes(otherScriptClass, requiredTypes);
            for (const ScriptingClass* type : requiredTypes)
            {
                // Only requirements that the removed component itself fulfils are at stake; the
                // others are unaffected by its removal.
                if (type == nullptr || !IsComponentOfScriptClass(&component, type))
                    continue;
                bool otherProvider = false;
                for (int j = 0; j < gameObject->GetComponentCount() && !otherProvider; ++j)
                {
                    Component* candidate = gameObject->GetComponentPtrAtIndex(j);
                    // Neither the component that is leaving nor the script that has the
                    // requirement may count as the remaining provider.
                    if (candidate == &component || candidate == other)
                        continue;
                    otherProvider = IsComponentOfScriptClass(candidate, type);
                }
                if (otherProvider)
                    continue;
                if (replacementClassID != -1 && IsClassOrSubclass(replacementScriptClass, type))
                    continue;
                addDependent(services.GetClassName(otherScriptClass) + " (Script)");
            }
        }

        // Scripts are compared by script class, because the engine class ID alone would not tell
        // two different scripts apart.
        if (removedIsScript)
        {
            if (IsScriptComponent(*other) && services.GetBehaviourScriptClass(other) == removedScriptClass)
                ++sameKind;
        }
        else if (otherClass == removedClass)
        {
            ++sameKind;
        }
    }

    // A second component of the same kind keeps the dependents supplied. Removing the only
    // Rigidbody beside a HingeJoint gives one dependent and a count of 1, so it is refused; with a
    // count of 2 it would pass.
    if (anyDependent && sameKind < 2)
    {
        Store(error, FormatString("Can't remove %s because %s depends on it",
                                  GetComponentDisplayName(component).c_str(), dependents.c_str()));
        return false;
    }
    if (error != nullptr)
        error->clear();
    return true;
}

// Deactivates, marks, unlinks, collects and deletes, in that order. It does not ask whether
// destruction is permitted at the moment; DestroyObjectImmediate makes those checks before calling
// here.
void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    const int instanceID = gameObject.GetInstanceID();
    gameObject.Deactivate(kWillDestroyGameObjectDeactivate);
    // A deactivate hook may have destroyed the object already.
    if (!IsAlive(instanceID))
        return;

    size_t count = 0;
    MarkHierarchy(gameObject, count);
    // Unlinks the root so that its surviving parent does not keep a child that is about to be
    // freed.
    if (Transform* transform = gameObject.GetTransformPtr())
        transform->RemoveFromParentList();

    DestroyList list;
    // The count from the marking pass sizes the list up front; null component slots are counted
    // but not appended, so it can end up shorter.
    list.reserve(count);
    CollectHierarchy(gameObject, list);
    DestroyBatch(list);
}

// Chooses the route by class: components, game objects and asset bundles have their own handling,
// and the rest is deleted directly. Null is ignored. The skipDependencyCheck flag matters only for
// components.
void DestroyObjectImmediate(Object* object, bool skipDependencyCheck)
{
    if (object == nullptr)
        return;
    if (object->IsDerivedFrom(kComponentClassID))
    {
        DestroyComponentImmediate(*static_cast<Component*>(object), skipDependencyCheck);
        return;
    }
    if (object->IsDerivedFrom(GameObject::kClassID))
    {
        GameObject& gameObject = *static_cast<GameObject*>(object);
        if (IsImmediateDestroyForbidden())
        {
            ReportError("Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                        "animation event callbacks or OnValidate. You must use Destroy instead.",
                        gameObject.GetInstanceID());
            return;
        }
        if (gameObject.IsDestroying())
        {
            ReportError(kDestroyMultipleTimes, 0);
            return;
        }
        // A parent that is still switching its state blocks the call as well, because destroying
        // this object would take it out of that parent's child list.
        bool parentActivating = false;
        if (Transform* transform = gameObject.GetTransformPtr())
            if (Transform* parent = transform->GetParent())
                if (GameObject* parentObject = parent->GetGameObjectPtr())
                    parentActivating = parentObject->IsActivating();
        if (gameObject.IsActivating() || parentActivating)
        {
            ReportError(kDestroyGameObjectWhileActivating, gameObject.GetInstanceID());
            return;
        }
        DestroyGameObjectHierarchy(gameObject);
        return;
    }
    if (object->IsDerivedFrom(kAssetBundleClassID))
    {
        ReportError("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an "
                    "asset bundle.",
                    object->GetInstanceID());
        return;
    }
    DestroySingleObject(object);
}

// Deletes directly, with no deactivation, dependency check or hierarchy walk, so callers must list
// what belongs together. IDs without a live object are skipped, and a count of zero or less
// deletes nothing.
void DestroyObjectsByInstanceIDs(const int* instanceIDs, int count)
{
    // Each ID is looked up under the lock right before its object goes, so an ID listed twice destroys once.
    InstanceIdMapLock lock;
    for (int i = 0; i < count; ++i)
        if (Object* object = Object::FindLiveObjectLocked(instanceIDs[i]))
            DeleteObjectNoLock(object);
}
