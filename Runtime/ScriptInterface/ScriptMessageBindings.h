#pragma once
// Messages by method name from scripts: SendMessage (one game object), BroadcastMessage (the game object and
// its whole subtree, children in transform order) and SendMessageUpwards (the game object and each ancestor).
// Only game objects active in the hierarchy receive; on each, every script component with an instance whose
// method cache has a method of that exact name is called with the value (a method returning an enumerator
// starts a coroutine). A receiver that destroys its game object ends the sending. The option argument is
// accepted and has no effect; nothing is reported when nobody receives.

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class GameObject;

namespace ZorvaEngine
{
void SendMessageToGameObject(GameObject& gameObject, const char* name, ScriptingObjectPtr value);
void BroadcastMessageToHierarchy(GameObject& gameObject, const char* name, ScriptingObjectPtr value);
void SendMessageUpwardsToParents(GameObject& gameObject, const char* name, ScriptingObjectPtr value);

void Component_CUSTOM_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                                  int32_t options);
void Component_CUSTOM_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                                       int32_t options);
void GameObject_CUSTOM_SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                          ScriptingObjectPtr value, int32_t options);
void GameObject_CUSTOM_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                                   int32_t options);
void GameObject_CUSTOM_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                        ScriptingObjectPtr value, int32_t options);

void RegisterScriptMessageInternalCalls();
} // namespace ZorvaEngine
