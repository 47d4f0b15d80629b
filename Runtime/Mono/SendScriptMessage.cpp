/*
 * Walks the components by index, picks out the script behaviours, and looks up and invokes the
 * named method on each one, checking after every call that the game object still exists.
 */
#include "Runtime/Mono/SendScriptMessage.h"

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"

bool SendScriptMessage(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    if (!gameObject.IsActiveInHierarchy())
        return false;
    // Taken before any call, because the reference must not be used once a script method has
    // destroyed the object.
    const int gameObjectID = gameObject.GetInstanceID();
    bool received = false;
    // The count is read again on each pass, since a called method can change the component list.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != MonoBehaviour::kClassID)
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentPtrAtIndex(i));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        ScriptingMethodPtr method = behaviour->FindMethodInCache(methodName);
        if (method == nullptr)
            continue;
        received = true;
        behaviour->CallMethodOrCoroutine(method, argument);
        // The call may have destroyed the game object (and with it the components being walked).
        if (dynamic_cast<GameObject*>(ResolveInstanceID(gameObjectID)) == nullptr)
            return true;
    }
    return received;
}
