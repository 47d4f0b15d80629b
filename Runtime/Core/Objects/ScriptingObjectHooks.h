#pragma once
// What the object model needs of the behaviour scripting runtime for an object's script wrapper: a collector
// handle that keeps the wrapper alive, its release, and clearing the wrapper's cached native pointer (the
// script side then sees a destroyed object). The scripting runtime installs its functions at start-up;
// without them a wrapper is stored with handle 0 and nothing is called.

#include <cstdint>

struct ScriptingObject;

struct ScriptingObjectHooks
{
    int32_t (*gcHandleNew)(ScriptingObject* wrapper) = nullptr;
    void (*gcHandleFree)(int32_t handle) = nullptr;
    void (*setNativePointer)(ScriptingObject* wrapper, void* nativePointer) = nullptr;
};

// Copies the hooks; null restores the empty set.
void SetScriptingObjectHooks(const ScriptingObjectHooks* hooks);
const ScriptingObjectHooks& GetScriptingObjectHooks();
