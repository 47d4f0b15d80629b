#pragma once
// Small services over the game-object world: finding active game objects by tag and the main camera,
// finding components in a game object's parents and children, turning a tag name into its number,
// describing an object as text, and sending one engine message to every active game object.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"

class Behaviour;
class Object;

// Tag 5, "MainCamera"; class 20, Camera.
constexpr int kMainCameraTag = 5;
constexpr int kCameraClassID = 20;

// --- Tags ------------------------------------------------------------------------------------------------------
// The first active tagged game object with the tag (untagged objects are never found), or null.
GameObject* FindGameObjectWithTag(int tag);
// Appends every active tagged game object with the tag, in list order.
void FindGameObjectsWithTag(int tag, core::vector<GameObject*>& output);
// The first enabled Camera (exact class 20) of the "MainCamera"-tagged objects, in list order; null if none.
Behaviour* FindMainCamera();
// The tag manager's number for the name; an undefined name raises the script exception
// "Tag: %s is not defined!" (the call does not return under the script host; -1 without one).
int TagFromScriptString(const char* name);

// --- Components in the hierarchy ----------------------------------------------------------------------------
// The game object of the parent Transform; null for a root or a game object without a Transform.
GameObject* GetParentGameObject(GameObject& gameObject);
// Calls visit(GameObject&) with the game object of each child Transform, in child order.
template <class Visit> void ForEachChildGameObject(GameObject& gameObject, Visit visit)
{
    Transform* transform = gameObject.GetTransformPtr();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (Transform* child = transform->GetChild(i))
            if (GameObject* childObject = child->GetGameObjectPtr())
                visit(*childObject);
}
Component* FindComponentOfExactClassInParents(GameObject& gameObject, int classID);
Component* FindComponentDerivedFromInParents(GameObject& gameObject, int classID);
// For class 114 the first script component whose script instance's class is the script asset's class or
// derives from it (null without an asset or class); for any other class the first component derived from it.
Component* FindComponentOfClassOrScript(GameObject& gameObject, int classID, Object* script);
// Components deriving from the class of every game object of the subtree that is active in the hierarchy (or
// all with includeInactive), depth first, each object's components in list order before its children.
void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, int classID,
                             core::vector<Component*>& output);
// The same without any activity test.
void CollectComponentsInHierarchy(GameObject& gameObject, int classID, core::vector<Component*>& output);

// --- Description -----------------------------------------------------------------------------------------------
// "null", or "<name> (<type>)": the script's full class name for a script component, else "ZorvaEngine."
// and the class name.
core::string ObjectToString(Object* object);
// A script component's script class name and " (Script)"; else the class name.
core::string GetComponentDisplayName(Component& component);

// --- Broadcast -------------------------------------------------------------------------------------------------
// Sends the message to every game object active in the hierarchy when the broadcast starts, in ascending
// instance ID, skipping those destroyed or deactivated by an earlier receiver.
void BroadcastToAllGameObjects(const MessageIdentifier& message, MessageData& data);
