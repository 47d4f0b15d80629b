/*
 * Answers questions about the live scene by walking three structures: the list of tagged active
 * objects, each object's component list, and the Transform links to parents and children. Tag
 * lookups go through ForEachTagged, subtree searches share AppendDerived and
 * ForEachChildGameObject, and questions about script classes are put to the installed script
 * services. Searches that fill a caller's vector append to it without clearing it. The broadcast
 * works from instance IDs, since receivers may change the scene while it runs.
 */
#include "Runtime/Core/Scene/SceneQueries.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/ScriptComponentServices.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Core/Utilities/Word.h"

#include <algorithm>

namespace
{
// The list is circular with lists.tagged as its head, so reaching the head again ends the walk.
// The next link is read after the visitor returns, so a visitor must not unlink or destroy the
// current object. Returning false stops the walk early.
template <class Visit> void ForEachTagged(Visit visit)
{
    ActiveObjectLists& lists = GetActiveObjectLists();
    for (ActiveListNode* node = lists.tagged.next; node != &lists.tagged; node = node->next)
        if (!visit(*node->owner))
            return;
}

// The class ID is tested by index first and the pointer is fetched only for a match. A null
// pointer is skipped, so the output receives no nulls.
void AppendDerived(GameObject& gameObject, int classID, core::vector<Component*>& output)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Object::ClassDerivesFrom(gameObject.GetComponentClassIDAtIndex(i), classID))
            if (Component* component = gameObject.GetComponentPtrAtIndex(i))
                output.push_back(component);
}
} // namespace

// --- Tags -------------------------------------------------------------------------------------------------------

GameObject* FindGameObjectWithTag(int tag)
{
    GameObject* result = nullptr;
    ForEachTagged(
        [&](GameObject& gameObject)
        {
            if (gameObject.GetTag() != tag)
                return true;
            result = &gameObject;
            return false;
        });
    return result;
}

void FindGameObjectsWithTag(int tag, core::vector<GameObject*>& output)
{
    ForEachTagged(
        [&](GameObject& gameObject)
        {
            if (gameObject.GetTag() == tag)
                output.push_back(&gameObject);
            // Returning true whether or not this object matched keeps the walk going to the end of
            // the list.
            return true;
        });
}

// Only one exact-class camera per candidate is examined. If it is disabled, the search moves on to
// the next tagged object, not to a second camera on the same one.
Behaviour* FindMainCamera()
{
    core::vector<GameObject*> candidates;
    FindGameObjectsWithTag(kMainCameraTag, candidates);
    for (GameObject* gameObject : candidates)
    {
        Component* camera = gameObject->FindComponentOfExactClass(kCameraClassID);
        // A Camera is a Behaviour; the check keeps a foreign class registered under the ID from being misread.
        if (camera == nullptr || !camera->IsDerivedFrom(Behaviour::kClassID))
            continue;
        Behaviour* behaviour = static_cast<Behaviour*>(camera);
        if (behaviour->GetEnabled())
            return behaviour;
    }
    return nullptr;
}

int TagFromScriptString(const char* name)
{
    // Null becomes empty text, because a string cannot be built from a null pointer and the
    // message below needs real text for its %s.
    const core::string text = name != nullptr ? name : "";
    const int tag = StringToTag(text);
    if (tag != -1)
        return tag;
    GetScriptComponentServices().RaiseZorvaException(FormatString("Tag: %s is not defined!", text.c_str()).c_str());
    return -1;
}

// --- Components in the hierarchy ------------------------------------------------------------------------------

GameObject* GetParentGameObject(GameObject& gameObject)
{
    Transform* transform = gameObject.GetTransformPtr();
    if (transform == nullptr)
        return nullptr;
    Transform* parent = transform->GetParent();
    return parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
}

// The search starts at the object itself and climbs through GetParentGameObject, so the nearest
// match wins. An object without a Transform ends the search before its own components are looked
// at, even when it is the starting object.
Component* FindComponentOfExactClassInParents(GameObject& gameObject, int classID)
{
    for (GameObject* current = &gameObject; current != nullptr; current = GetParentGameObject(*current))
    {
        if (current->GetTransformPtr() == nullptr)
            return nullptr;
        if (Component* component = current->FindComponentOfExactClass(classID))
            return component;
    }
    return nullptr;
}

// Climbs in the same way as the exact-class search, with the same stop at an object without a
// Transform, but tests each object by class derivation.
Component* FindComponentDerivedFromInParents(GameObject& gameObject, int classID)
{
    for (GameObject* current = &gameObject; current != nullptr; current = GetParentGameObject(*current))
    {
        if (current->GetTransformPtr() == nullptr)
            return nullptr;
        if (Component* component = current->FindComponentDerivedFrom(classID))
            return component;
    }
    return nullptr;
}

Component* FindComponentOfClassOrScript(GameObject& gameObject, int classID, Object* script)
{
    // The script argument matters only for the script component class; for other class IDs it is
    // ignored.
    if (classID != kScriptComponentClassID)
        return gameObject.FindComponentDerivedFrom(classID);
    if (script == nullptr)
        return nullptr;
    const IScriptComponentServices& services = GetScriptComponentServices();
    const ScriptingClass* klass = services.GetScriptClass(script);
    if (klass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (!Object::ClassDerivesFrom(gameObject.GetComponentClassIDAtIndex(i), kScriptComponentClassID))
            continue;
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        const ScriptingClass* instanceClass = services.GetBehaviourInstanceClass(component);
        // IsSubclassOf is not true for a class against itself, so equality is tested separately.
        // If the asset's class is Enemy, an Enemy instance passes the first test and an instance
        // of Boss, derived from Enemy, passes the second. A component without a script instance is
        // passed over.
        if (instanceClass != nullptr && (instanceClass == klass || services.IsSubclassOf(instanceClass, klass)))
            return component;
    }
    return nullptr;
}

// An inactive object adds nothing itself, yet its children are still visited and tested on their
// own. For a root R with children A and B, and C under A, the order is R, A, C, B.
void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, int classID,
                             core::vector<Component*>& output)
{
    if (includeInactive || gameObject.IsActiveInHierarchy())
        AppendDerived(gameObject, classID, output);
    ForEachChildGameObject(gameObject, [&](GameObject& child)
                           { GetComponentsInChildren(child, includeInactive, classID, output); });
}

void CollectComponentsInHierarchy(GameObject& gameObject, int classID, core::vector<Component*>& output)
{
    AppendDerived(gameObject, classID, output);
    ForEachChildGameObject(gameObject,
                           [&](GameObject& child) { CollectComponentsInHierarchy(child, classID, output); });
}

// --- Description ------------------------------------------------------------------------------------------------

core::string ObjectToString(Object* object)
{
    if (object == nullptr)
        return "null";
    core::string type;
    // Only the exact class ID takes this path, whereas GetComponentDisplayName tests derivation.
    if (object->GetClassID() == kScriptComponentClassID)
    {
        const IScriptComponentServices& services = GetScriptComponentServices();
        Component* behaviour = static_cast<Component*>(object);
        // The script asset's name is preferred, and the class record is used only without an
        // asset. Namespace Game and class Enemy give "Game.Enemy"; an empty namespace gives
        // "Enemy". With neither asset nor class the type stays empty and the text ends in "()".
        if (Object* script = services.GetBehaviourScript(behaviour))
        {
            type = services.GetScriptFullClassName(script);
        }
        else if (const ScriptingClass* klass = services.GetBehaviourScriptClass(behaviour))
        {
            const core::string space = services.GetClassNamespace(klass);
            type = space.empty() ? services.GetClassName(klass) : space + "." + services.GetClassName(klass);
        }
    }
    else
    {
        type = "ZorvaEngine." + object->GetClassName();
    }
    return FormatString("%s (%s)", object->GetName(), type.c_str());
}

core::string GetComponentDisplayName(Component& component)
{
    if (component.IsDerivedFrom(kScriptComponentClassID))
    {
        // With the default services the class name is empty, so only " (Script)" is returned.
        const IScriptComponentServices& services = GetScriptComponentServices();
        return services.GetClassName(services.GetBehaviourScriptClass(&component)) + " (Script)";
    }
    return component.GetClassName();
}

// --- Broadcast ----------------------------------------------------------------------------------------------------

void BroadcastToAllGameObjects(const MessageIdentifier& message, MessageData& data)
{
    // A receiver may destroy objects, so pointers gathered here could dangle during the sends.
    // Instance IDs are kept instead and resolved again just before each send.
    core::vector<Object*> gameObjects;
    Object::FindObjectsOfClass(GameObject::kClassID, &gameObjects, false);
    core::vector<int> instanceIDs;
    instanceIDs.reserve(gameObjects.size());
    for (Object* object : gameObjects)
        if (static_cast<GameObject*>(object)->IsActiveInHierarchy())
            instanceIDs.push_back(object->GetInstanceID());
    // Sorting makes the order independent of how the objects were found and brings equal IDs
    // together, which std::unique needs. IDs 30, 12, 12, -4 become -4, 12, 30, so no ID is sent
    // the message twice.
    std::sort(instanceIDs.begin(), instanceIDs.end());
    instanceIDs.erase(std::unique(instanceIDs.begin(), instanceIDs.end()), instanceIDs.end());

    for (int instanceID : instanceIDs)
    {
        Object* object = Object::FindLiveObject(instanceID);
        // The class test must precede the cast below. Objects created or activated after the ID
        // list was built are not in it and so are not reached.
        if (object == nullptr || !object->IsDerivedFrom(GameObject::kClassID))
            continue;
        GameObject* gameObject = static_cast<GameObject*>(object);
        if (gameObject->IsActiveInHierarchy())
            gameObject->SendMessage(message, data);
    }
}
