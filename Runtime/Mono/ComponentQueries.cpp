/*
 * Answers component lookups by walking a game object's component list and testing entries against
 * a class ID paired with a script class. The lookups by script type translate the type into that
 * pair first, with -1 as the ID of a script class, and leave the decision to one shared match
 * test. The array query gathers matches in a temporary list before it creates the script array,
 * because the array's length is set at creation. The lookup by class ID and script asset has its
 * own loop and compares script classes directly.
 */
#include "Runtime/Mono/ComponentQueries.h"

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/SceneQueries.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"

namespace
{
// Classes for which only the exact class matches a query: derived Transforms, Animations and Cameras stay
// out of the answers for their base.
bool MatchesExactClassOnly(int classID)
{
    return classID == 4 || classID == 111 || classID == 20;
}

// The engine class ID of the class, or -1 for a script class.
int EngineClassIDOf(ScriptingClassPtr klass)
{
    MonoManager* manager = GetMonoManagerPtr();
    // Without a manager engine types also come out as -1, so they are then tested as script
    // classes.
    return manager != nullptr ? manager->ScriptingClassToClassIDByTable(klass) : -1;
}

bool Matches(Component& component, int classID, ScriptingClassPtr klass)
{
    const int componentClassID = component.GetClassID();
    // An ID of 0 or more decides on class IDs alone and ignores klass. Equality comes first so
    // that the exact-only classes still match themselves: a query for 20 accepts a component with
    // ID 20 but refuses one whose ID merely derives from 20.
    if (classID >= 0)
        return componentClassID == classID ||
               (!MatchesExactClassOnly(classID) && Object::ClassDerivesFrom(componentClassID, classID));
    // This check makes the cast below valid.
    if (componentClassID != MonoBehaviour::kClassID)
        return false;
    ScriptingClassPtr scriptClass = static_cast<MonoBehaviour&>(component).GetScriptingClass();
    return scriptClass != nullptr && scriptClass->IsSubclassOf(klass, true);
}

using FoundList = core::vector<Component*, kMemTempAlloc>;

void CollectOwn(GameObject& gameObject, int classID, ScriptingClassPtr klass, bool includeInactive, FoundList& found)
{
    if (!includeInactive && !gameObject.IsActiveInHierarchy())
        return;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && Matches(*component, classID, klass))
        {
            // The first match reserves ten slots, so a search that finds nothing reserves none.
            if (found.capacity() == 0)
                found.reserve(10);
            found.push_back(component);
        }
    }
}

void CollectRecursive(GameObject& gameObject, int classID, ScriptingClassPtr klass, bool includeInactive,
                      FoundList& found)
{
    CollectOwn(gameObject, classID, klass, includeInactive, found);
    ForEachChildGameObject(gameObject,
                           [&](GameObject& child) { CollectRecursive(child, classID, klass, includeInactive, found); });
}
} // namespace

bool ComponentMatchesScriptingClass(Component& component, ScriptingClassPtr klass)
{
    return klass != nullptr && Matches(component, EngineClassIDOf(klass), klass);
}

ScriptingObjectPtr GetComponentOfScriptingType(GameObject& gameObject, ScriptingObjectPtr typeObject)
{
    if (typeObject == nullptr)
        RaiseArgumentException("Type cannot be null.");
    ScriptingClassPtr klass = ScriptingClassFromTypeObject(typeObject);
    // A type without a class gives null quietly, whereas a null type raises.
    if (klass == nullptr)
        return nullptr;
    const int classID = EngineClassIDOf(klass);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && Matches(*component, classID, klass))
            return GetOrCreateScriptingObject(component);
    }
    return nullptr;
}

ScriptingArrayPtr GetComponentsOfScriptingType(GameObject& gameObject, ScriptingObjectPtr typeObject, bool typed,
                                               bool recursive, bool includeInactive, bool towardsParents)
{
    // A null type does not raise here: klass stays null, the search is skipped and the result is
    // an array of length 0.
    ScriptingClassPtr klass = typeObject != nullptr ? ScriptingClassFromTypeObject(typeObject) : nullptr;
    FoundList found;
    if (klass != nullptr)
    {
        const int classID = EngineClassIDOf(klass);
        if (!recursive)
            CollectOwn(gameObject, classID, klass, includeInactive, found);
        else if (!towardsParents)
            CollectRecursive(gameObject, classID, klass, includeInactive, found);
        else
        {
            // The walk starts at the object itself, and activity is tested per object, so an
            // inactive one does not end the climb.
            for (GameObject* current = &gameObject; current != nullptr; current = GetParentGameObject(*current))
                CollectOwn(*current, classID, klass, includeInactive, found);
        }
    }

    ScriptingClassPtr elementClass = typed ? klass : nullptr;
    // Reached for untyped queries and for typed ones whose class is unknown.
    if (elementClass == nullptr)
        if (MonoManager* manager = GetMonoManagerPtr())
            elementClass = manager->GetCoreClassTable().component;
    ScriptingArrayPtr array = CreateScriptingArray(elementClass, static_cast<int>(found.size()));
    if (array == nullptr)
        return nullptr;
    // Script objects are requested only once the array exists, so a failed creation requests none.
    for (size_t i = 0; i < found.size(); ++i)
        SetScriptingArrayElement(array, static_cast<int>(i), GetOrCreateScriptingObject(found[i]));
    return array;
}

Component* QueryComponent(GameObject& gameObject, int classID, const MonoScript* script)
{
    // The script narrows the search only for the MonoBehaviour ID; with any other ID it is
    // ignored.
    if (classID != MonoBehaviour::kClassID || script == nullptr)
        return gameObject.FindComponentDerivedFrom(classID);
    ScriptingClassPtr wanted = script->GetScriptClass();
    // A script without a class matches nothing, rather than falling back to any behaviour.
    if (wanted == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component& component = gameObject.GetComponentAtIndex(i);
        if (!component.IsDerivedFrom(MonoBehaviour::kClassID))
            continue;
        ScriptingClassPtr klass = static_cast<MonoBehaviour&>(component).GetScriptingClass();
        if (klass != nullptr && (klass == wanted || ScriptingClassIsSubclassOf(klass, wanted)))
            return &component;
    }
    return nullptr;
}
