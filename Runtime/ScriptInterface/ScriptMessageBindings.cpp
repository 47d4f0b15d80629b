/*
 * Delivers a named message to one game object, down its subtree or up its parent chain, and binds
 * these sends as internal calls for scripts. The bound functions unwrap the script object, convert
 * the method name and pass both to one of the three senders. Receivers run script code that may
 * destroy or move objects, so the walks carry instance IDs across each send and look the object up
 * again instead of keeping a pointer.
 */
#include "Runtime/ScriptInterface/ScriptMessageBindings.h"

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Mono/SendScriptMessage.h"
#include "Runtime/ScriptInterface/ComponentBindings.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

namespace ZorvaEngine
{
namespace
{
// Null when the ID resolves to nothing or to an object that is not a GameObject. The walks rely on
// this to notice that a receiver has destroyed an object.
GameObject* LookUp(int instanceID)
{
    return dynamic_cast<GameObject*>(ResolveInstanceID(instanceID));
}

GameObject& AttachedGameObject(ScriptingObjectPtr self)
{
    Component& component = *ScriptingObjectToObjectOrRaise<Component>(self);
    GameObject* gameObject = component.GetGameObjectPtr();
    // A component may have no game object; this raises a script exception before the null pointer
    // could be dereferenced.
    if (gameObject == nullptr)
        RaiseZorvaException("%s", kComponentNotAttachedMessage);
    return *gameObject;
}

// The instance IDs of the children's game objects, in transform order, taken before any receiver runs.
core::vector<int> ChildObjectIDs(GameObject& gameObject)
{
    core::vector<int> children;
    if (Transform* transform = gameObject.GetTransformPtr())
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (Transform* child = transform->GetChild(i))
                children.push_back(child->GetGameObjectInstanceID());
    return children;
}
} // namespace

void SendMessageToGameObject(GameObject& gameObject, const char* name, ScriptingObjectPtr value)
{
    SendScriptMessage(gameObject, name, value);
}

void BroadcastMessageToHierarchy(GameObject& gameObject, const char* name, ScriptingObjectPtr value)
{
    // Read before the send, because the reference may no longer be valid once the receivers have
    // run.
    const int gameObjectID = gameObject.GetInstanceID();
    SendMessageToGameObject(gameObject, name, value);
    GameObject* self = LookUp(gameObjectID);
    if (self == nullptr)
        return;
    // The IDs are collected after this object's own receivers ran, so children they added are
    // included, while children added to it later in the loop are not. A child destroyed meanwhile
    // fails the lookup and is skipped. The order is depth first: a root with children A and B,
    // where A has child A1, gives root, A, A1, B.
    for (const int childID : ChildObjectIDs(*self))
        if (GameObject* child = LookUp(childID))
            BroadcastMessageToHierarchy(*child, name, value);
}

void SendMessageUpwardsToParents(GameObject& gameObject, const char* name, ScriptingObjectPtr value)
{
    int currentID = gameObject.GetInstanceID();
    while (GameObject* current = LookUp(currentID))
    {
        SendMessageToGameObject(*current, name, value);
        // The parent is read only after the send, from a fresh lookup. A destroyed object thus
        // ends the walk, and one that a receiver moved continues with its new parent.
        current = LookUp(currentID);
        Transform* transform = current != nullptr ? current->GetTransformPtr() : nullptr;
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        if (parent == nullptr)
            return;
        currentID = parent->GetGameObjectInstanceID();
    }
}

void Component_CUSTOM_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                                  int32_t)
{
    GameObject& gameObject = AttachedGameObject(self);
    // The converted name is a temporary that lives until this statement ends, so the pointer from
    // c_str stays valid for the whole send.
    SendMessageToGameObject(gameObject, MakeStdStringFromScriptingString(methodName).c_str(), value);
}

void Component_CUSTOM_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                                       int32_t)
{
    GameObject& gameObject = AttachedGameObject(self);
    BroadcastMessageToHierarchy(gameObject, MakeStdStringFromScriptingString(methodName).c_str(), value);
}

void GameObject_CUSTOM_SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                          ScriptingObjectPtr value, int32_t)
{
    GameObject& gameObject = *ScriptingObjectToObjectOrRaise<GameObject>(self);
    SendMessageUpwardsToParents(gameObject, MakeStdStringFromScriptingString(methodName).c_str(), value);
}

void GameObject_CUSTOM_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                                   int32_t)
{
    GameObject& gameObject = *ScriptingObjectToObjectOrRaise<GameObject>(self);
    SendMessageToGameObject(gameObject, MakeStdStringFromScriptingString(methodName).c_str(), value);
}

void GameObject_CUSTOM_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                        ScriptingObjectPtr value, int32_t)
{
    GameObject& gameObject = *ScriptingObjectToObjectOrRaise<GameObject>(self);
    BroadcastMessageToHierarchy(gameObject, MakeStdStringFromScriptingString(methodName).c_str(), value);
}

// The type before the colons must match the one its function unwraps from self: a Component for
// the first two entries, a GameObject for the others.
void RegisterScriptMessageInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.Component::SendMessage", &Component_CUSTOM_SendMessage);
    RegisterInternalCallFunction("ZorvaEngine.Component::BroadcastMessage", &Component_CUSTOM_BroadcastMessage);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::SendMessageUpwards", &GameObject_CUSTOM_SendMessageUpwards);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::SendMessage", &GameObject_CUSTOM_SendMessage);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::BroadcastMessage", &GameObject_CUSTOM_BroadcastMessage);
}
} // namespace ZorvaEngine
