#pragma once
// Calls by method name on the script behaviours of one game object: the delivery that scripts' SendMessage
// and the native plugins' message queue share.

#include "Runtime/Mono/ScriptingTypes.h"

class GameObject;

// Calls the method named `methodName` with `argument` on every script behaviour (class ID 114) of the game
// object whose script class has it, in component order (a method returning an enumerator starts a
// coroutine; a script exception is logged by the invocation and the delivery goes on). Stops when a call
// destroys the game object. False when the game object is not active in the hierarchy or when no
// behaviour had the method; true when at least one had it.
bool SendScriptMessage(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);
