#pragma once
// Natives of ZorvaEngine.GameObject's internal calls: creation (with the script object bound to the new game
// object), primitives, component getters and queries, components by name and by type, static flags, layers,
// activity, tags, the path search, and the unsupported animation calls. The message calls live in
// ScriptMessageBindings.h.

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class GameObject;

namespace ZorvaEngine
{
inline constexpr const char* kDefaultGameObjectName = "New Game Object";
inline constexpr const char* kUndefinedTagMessage = "GameObject has undefined tag!";
inline constexpr const char* kTagNotDefinedFormat = "Tag: %s is not defined!";
inline constexpr const char* kStopAnimationMessage =
    "gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();";
inline constexpr const char* kPlayAnimationMessage =
    "gameObject.PlayAnimation(); is not supported anymore. Use animation.Play();";

// The game object's component of the class: exact class, or the first one derived from it. Null for classes
// that are not registered.
ScriptingObjectPtr GetComponentScriptObject(GameObject& gameObject, int classID, bool exact);

void GameObject_CUSTOM_Internal_CreateGameObject(ScriptingObjectPtr self, ScriptingStringPtr name);
ScriptingObjectPtr GameObject_CUSTOM_CreatePrimitive(int32_t type);
ScriptingObjectPtr GameObject_CUSTOM_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type);
ScriptingObjectPtr GameObject_CUSTOM_GetComponentByName(ScriptingObjectPtr self, ScriptingStringPtr type);
ScriptingArrayPtr GameObject_CUSTOM_GetComponentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                          bool useSearchTypeAsArrayReturnType, bool recursive,
                                                          bool includeInactive, bool reverse);
ScriptingObjectPtr GameObject_CUSTOM_AddComponent(ScriptingObjectPtr self, ScriptingStringPtr className);
ScriptingObjectPtr GameObject_CUSTOM_Internal_AddComponentWithType(ScriptingObjectPtr self,
                                                                   ScriptingObjectPtr componentType);
bool GameObject_Get_Custom_PropIsStatic(ScriptingObjectPtr self);
void GameObject_Set_Custom_PropIsStatic(ScriptingObjectPtr self, bool value);
bool GameObject_Get_Custom_PropIsStaticBatchable(ScriptingObjectPtr self);
int32_t GameObject_Get_Custom_PropLayer(ScriptingObjectPtr self);
void GameObject_Set_Custom_PropLayer(ScriptingObjectPtr self, int32_t value);
bool GameObject_Get_Custom_PropActive(ScriptingObjectPtr self);
void GameObject_Set_Custom_PropActive(ScriptingObjectPtr self, bool value);
bool GameObject_Get_Custom_PropActiveSelf(ScriptingObjectPtr self);
bool GameObject_Get_Custom_PropActiveInHierarchy(ScriptingObjectPtr self);
void GameObject_CUSTOM_SetActive(ScriptingObjectPtr self, bool value);
void GameObject_CUSTOM_SetActiveRecursively(ScriptingObjectPtr self, bool state);
ScriptingStringPtr GameObject_Get_Custom_PropTag(ScriptingObjectPtr self);
void GameObject_Set_Custom_PropTag(ScriptingObjectPtr self, ScriptingStringPtr value);
bool GameObject_CUSTOM_CompareTag(ScriptingObjectPtr self, ScriptingStringPtr tag);
ScriptingObjectPtr GameObject_CUSTOM_FindGameObjectWithTag(ScriptingStringPtr tag);
ScriptingArrayPtr GameObject_CUSTOM_FindGameObjectsWithTag(ScriptingStringPtr tag);
ScriptingObjectPtr GameObject_CUSTOM_Find(ScriptingStringPtr name);
void GameObject_CUSTOM_PlayAnimation(ScriptingObjectPtr self, ScriptingObjectPtr animation);
void GameObject_CUSTOM_StopAnimation(ScriptingObjectPtr self);

void RegisterGameObjectInternalCalls();
// The component getters of ZorvaEngine.GameObject (get_transform .. get_particleSystem), in ComponentBindings.cpp.
void RegisterGameObjectComponentGetters();
} // namespace ZorvaEngine
