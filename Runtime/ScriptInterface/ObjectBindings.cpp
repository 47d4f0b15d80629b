/*
 * Implements the engine half of the script Object class: each native turns a script reference into
 * an engine object, calls the core object or scene code, and wraps the result back for scripts.
 * RegisterObjectInternalCalls publishes the natives under the string names that the script-side
 * call sites look up, so it has to run before a script first uses one of them. The one piece of
 * shared state is a function pointer, installed from outside, through which DontDestroyOnLoad
 * hands objects to the level loader.
 */
#include "Runtime/ScriptInterface/ObjectBindings.h"

#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/CloneObject.h"
#include "Runtime/Core/Scene/SceneQueries.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/Math/EngineMathConversions.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

namespace
{
// The first string repeats the name of the setter defined below, so keep the two in step when
// renaming.
const SeamDeclaration kKeepAcrossLevelLoadsFunctionSeam("SetKeepAcrossLevelLoadsFunction", "ScriptInterface");
} // namespace

namespace ZorvaEngine
{
namespace
{
// There is one slot, null until a recorder is installed. Installing another replaces the first,
// and installing null turns recording off again.
KeepAcrossLevelLoadsFunction g_KeepAcrossLevelLoads = nullptr;
// Hide flags are the 4 bits the object's bit field has room for.
constexpr uint32_t kHideFlagsBits = 0xF;
} // namespace

void SetKeepAcrossLevelLoadsFunction(KeepAcrossLevelLoadsFunction function)
{
    g_KeepAcrossLevelLoads = function;
}

bool Object_CUSTOM_CompareBaseObjectsInternal(ScriptingObjectPtr a, ScriptingObjectPtr b)
{
    return CompareBaseObjects(a, b);
}

ScriptingStringPtr Object_CUSTOM_ToString(ScriptingObjectPtr self)
{
    // Without raising: a destroyed object still has a text.
    return CreateScriptingStringFromStdString(ObjectToString(ScriptingObjectToObject<::Object>(self)));
}

ScriptingStringPtr Object_Get_Custom_PropName(ScriptingObjectPtr self)
{
    ::Object& object = *ScriptingObjectToObjectOrRaise<::Object>(self);
    // Dereferencing the lookup result without a test relies on the OrRaise form not returning for
    // a missing object.
    return CreateScriptingString(object.GetName());
}

void Object_Set_Custom_PropName(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    ::Object& object = *ScriptingObjectToObjectOrRaise<::Object>(self);
    // The converted string is a temporary that lives until the end of this statement, so its
    // character pointer is valid during SetName but not afterwards.
    object.SetName(MakeStdStringFromScriptingString(value).c_str());
}

int32_t Object_Get_Custom_PropHideFlags(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(ScriptingObjectToObjectOrRaise<::Object>(self)->GetHideFlags());
}

void Object_Set_Custom_PropHideFlags(ScriptingObjectPtr self, int32_t value)
{
    ::Object& object = *ScriptingObjectToObjectOrRaise<::Object>(self);
    // Bits above the low four are dropped silently rather than refused: 0x13 is stored as 0x3, 16
    // as 0, and -1 as 0xF.
    object.SetHideFlags(static_cast<uint32_t>(value) & kHideFlagsBits);
}

ScriptingObjectPtr Object_CUSTOM_Internal_CloneSingle(ScriptingObjectPtr original)
{
    ::Object& source = *ScriptingObjectToObjectOrRaise<::Object>(original);
    return GetOrCreateScriptingObject(InstantiateObject(source));
}

ScriptingObjectPtr Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle(ScriptingObjectPtr original,
                                                                          const Vector3* position,
                                                                          const Quaternion* rotation)
{
    ::Object& source = *ScriptingObjectToObjectOrRaise<::Object>(original);
    // Both pointers are dereferenced unchecked, so the caller must pass real addresses. The script
    // side passes those of its own by-value parameters.
    return GetOrCreateScriptingObject(InstantiateObjectAt(source, ToEngine(*position), ToEngine(*rotation)));
}

void Object_CUSTOM_Destroy(ScriptingObjectPtr object, float delay)
{
    DestroyObjectFromScripting(ScriptingObjectToInstanceID(object), delay);
}

void Object_CUSTOM_DestroyImmediate(ScriptingObjectPtr object, bool allowDestroyingAssets)
{
    // This lookup does not raise, so a null pointer can reach the destroy function, unlike in the
    // natives that use the OrRaise form.
    DestroyObjectImmediateFromScripting(ScriptingObjectToObject<::Object>(object), allowDestroyingAssets);
}

ScriptingArrayPtr Object_CUSTOM_FindObjectsOfType(ScriptingObjectPtr type)
{
    return FindAllObjectsOfType(type, kFindObjectsInScene);
}

void Object_CUSTOM_DontDestroyOnLoad(ScriptingObjectPtr target)
{
    ::Object* object = ScriptingObjectToObject<::Object>(target);
    // A missing target and a missing recorder are both ignored quietly, so the script gets no
    // error in either case.
    if (object != nullptr && g_KeepAcrossLevelLoads != nullptr)
        g_KeepAcrossLevelLoads(object);
}

void RegisterObjectInternalCalls()
{
    // Each string must equal the one in the matching call site on the script side, letter for
    // letter, since the name is what links the two.
    RegisterInternalCallFunction("ZorvaEngine.Object::CompareBaseObjectsInternal",
                                 &Object_CUSTOM_CompareBaseObjectsInternal);
    RegisterInternalCallFunction("ZorvaEngine.Object::ToString", &Object_CUSTOM_ToString);
    RegisterInternalCallFunction("ZorvaEngine.Object::get_name", &Object_Get_Custom_PropName);
    RegisterInternalCallFunction("ZorvaEngine.Object::set_name", &Object_Set_Custom_PropName);
    RegisterInternalCallFunction("ZorvaEngine.Object::get_hideFlags", &Object_Get_Custom_PropHideFlags);
    RegisterInternalCallFunction("ZorvaEngine.Object::set_hideFlags", &Object_Set_Custom_PropHideFlags);
    RegisterInternalCallFunction("ZorvaEngine.Object::Internal_CloneSingle", &Object_CUSTOM_Internal_CloneSingle);
    RegisterInternalCallFunction("ZorvaEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle",
                                 &Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle);
    RegisterInternalCallFunction("ZorvaEngine.Object::Destroy", &Object_CUSTOM_Destroy);
    RegisterInternalCallFunction("ZorvaEngine.Object::DestroyImmediate", &Object_CUSTOM_DestroyImmediate);
    RegisterInternalCallFunction("ZorvaEngine.Object::FindObjectsOfType", &Object_CUSTOM_FindObjectsOfType);
    RegisterInternalCallFunction("ZorvaEngine.Object::DontDestroyOnLoad", &Object_CUSTOM_DontDestroyOnLoad);
}
} // namespace ZorvaEngine
