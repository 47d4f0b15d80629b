#pragma once
// The rules by which components are added to and removed from game objects, and by which objects are
// destroyed at once. A fixed rule list names, per component class, the classes it requires, the classes it
// cannot live with and the classes of which a game object may hold more than one; script classes add
// requirements and exclusions of their own through the scripting runtime (ScriptComponentServices.h).
//
// Adding checks every rule, collects the missing requirements and adds them (deepest first) before the
// requested component. Rule checks take an optional error text: with one the refusal message is stored for
// the caller to report, without one the check refuses silently.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"

#include <cstdint>

class Component;
class GameObject;
class Object;
struct ScriptingClass;

// One component to create or being checked: the class and, for a script component, its script class.
struct ComponentToAdd
{
    int classID;
    const ScriptingClass* scriptClass;
};
using ComponentsToAdd = core::vector<ComponentToAdd, kMemTempAlloc>;

// --- Rule queries (the tables are expanded to every derived class on first use) ------------------------------
using ComponentClassSet = core::vector<int, kMemResource>; // ascending, unique
const ComponentClassSet& GetRequiredComponents(int classID);
const ComponentClassSet& GetConflictingComponents(int classID);
// Exact class, not derived.
bool IsMultipleAllowed(int classID);
// Forgets the expanded tables; the next query rebuilds them from the registered classes (class registration
// changed, e.g. a fresh object module in tests).
void InvalidateComponentRules();
// The rule tables' start-up and clean-up (runtime initialiser).
void CreateComponentRuleTables();
void DestroyComponentRuleTables();

// --- Adding ----------------------------------------------------------------------------------------------------
Component* AddComponent(GameObject& gameObject, int classID, const ScriptingClass* scriptClass = nullptr,
                        core::string* error = nullptr);
// "ZorvaEngine." in front of the name is dropped; an engine component class by name, else a script class.
Component* AddComponentByName(GameObject& gameObject, const char* name, core::string* error = nullptr);
// The first name and then each further name until a null, each failure reported as an error.
void AddComponentsByName(GameObject& gameObject, const char* firstName, ...);
void AddComponentsByNameList(GameObject& gameObject, const core::vector<const char*>& names);
// A new active game object from code with the named components.
GameObject* CreateGameObject(const char* name, const char* firstComponentName, ...);
GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags,
                                          const char* firstComponentName, ...);
// Reset, ResetFromContext, then AwakeAfterLoad with mode 0.
void ResetAndAwakeObject(Object& object);

// The steps of AddComponent, for callers that check before they add.
bool CheckAndCollectComponents(GameObject& gameObject, int classID, const ScriptingClass* scriptClass,
                               ComponentsToAdd& addList, ComponentsToAdd& pendingList, core::string* error);
bool RequireConcreteClass(GameObject& gameObject, int classID, core::string* error);
Component* ProduceAndAttachComponent(GameObject& gameObject, int classID, const ScriptingClass* scriptClass,
                                     core::string* error);
// The component's script class (for a script component the class of its script, for an engine component the
// script class bound to its class ID) is klass or derives from it; false when either is missing.
bool IsComponentOfScriptClass(Component* component, const ScriptingClass* klass);

// --- Removing and destroying ---------------------------------------------------------------------------------
// Whether the component can leave its game object (replacement: the class about to take its place, or -1).
bool CanRemoveComponent(Component& component, int replacementClassID, core::string* error);
// Destroys a component (after deactivating it and detaching it), a game object with its whole hierarchy, or
// any other object; refusals are reported as errors and destroy nothing. Null does nothing.
void DestroyObjectImmediate(Object* object, bool skipDependencyCheck = false);
void DestroyGameObjectHierarchy(GameObject& gameObject);
// Destroys the live objects among the IDs as one batch under the instance-ID map's lock.
void DestroyObjectsByInstanceIDs(const int* instanceIDs, int count);
