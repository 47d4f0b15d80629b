#pragma once
// Natives of ZorvaEngine.Object's internal calls. Receivers are resolved strictly (a missing object raises
// NullReferenceException with an empty message), except ToString, which describes a missing object as
// "null". Destruction takes the object's instance ID, so a destroyed or unloaded object is simply skipped.

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

class Object;

namespace ZorvaEngine
{
bool Object_CUSTOM_CompareBaseObjectsInternal(ScriptingObjectPtr a, ScriptingObjectPtr b);
ScriptingStringPtr Object_CUSTOM_ToString(ScriptingObjectPtr self);
ScriptingStringPtr Object_Get_Custom_PropName(ScriptingObjectPtr self);
void Object_Set_Custom_PropName(ScriptingObjectPtr self, ScriptingStringPtr value);
int32_t Object_Get_Custom_PropHideFlags(ScriptingObjectPtr self);
void Object_Set_Custom_PropHideFlags(ScriptingObjectPtr self, int32_t value);
ScriptingObjectPtr Object_CUSTOM_Internal_CloneSingle(ScriptingObjectPtr original);
ScriptingObjectPtr Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle(ScriptingObjectPtr original,
                                                                          const Vector3* position,
                                                                          const Quaternion* rotation);
void Object_CUSTOM_Destroy(ScriptingObjectPtr object, float delay);
void Object_CUSTOM_DestroyImmediate(ScriptingObjectPtr object, bool allowDestroyingAssets);
ScriptingArrayPtr Object_CUSTOM_FindObjectsOfType(ScriptingObjectPtr type);
void Object_CUSTOM_DontDestroyOnLoad(ScriptingObjectPtr target);

void RegisterObjectInternalCalls();

// Where DontDestroyOnLoad records the objects that survive a level load. The level loader lives above the
// script interface and installs its recorder at start-up; without one the call records nothing.
using KeepAcrossLevelLoadsFunction = void (*)(::Object* object);
void SetKeepAcrossLevelLoadsFunction(KeepAcrossLevelLoadsFunction function);
} // namespace ZorvaEngine
