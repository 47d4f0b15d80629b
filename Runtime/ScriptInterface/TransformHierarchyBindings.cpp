/*
 * Serves hierarchy reads for script transforms. Each native turns the script receiver into its
 * engine transform, raising for one that can't be resolved, then asks that transform and wraps an
 * object result for script. Registration binds these functions to the names the script side calls.
 */
#include "Runtime/ScriptInterface/TransformHierarchyBindings.h"

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

namespace ZorvaEngine
{
ScriptingObjectPtr Transform_Get_Custom_PropParent(ScriptingObjectPtr self)
{
    // The receiver is resolved before anything is read, so a bad one raises instead of yielding a
    // null parent.
    return GetOrCreateScriptingObject(ScriptingObjectToObjectOrRaise<::Transform>(self)->GetParent());
}

int32_t Transform_Get_Custom_PropChildCount(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrRaise<::Transform>(self)->GetChildrenCount();
}

ScriptingObjectPtr Transform_CUSTOM_GetChild(ScriptingObjectPtr self, int32_t index)
{
    ::Transform& transform = *ScriptingObjectToObjectOrRaise<::Transform>(self);
    // With two children, 0 and 1 pass while -1 and 2 raise, so GetChild below sees only valid
    // indices.
    if (index < 0 || index >= transform.GetChildrenCount())
        RaiseZorvaException("%s", kTransformChildOutOfBoundsMessage);
    return GetOrCreateScriptingObject(transform.GetChild(index));
}

void RegisterTransformHierarchyInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.Transform::get_parent", &Transform_Get_Custom_PropParent);
    RegisterInternalCallFunction("ZorvaEngine.Transform::get_childCount", &Transform_Get_Custom_PropChildCount);
    // The property and the method name share one function, so both give the same count.
    RegisterInternalCallFunction("ZorvaEngine.Transform::GetChildCount", &Transform_Get_Custom_PropChildCount);
    RegisterInternalCallFunction("ZorvaEngine.Transform::GetChild", &Transform_CUSTOM_GetChild);
}
} // namespace ZorvaEngine
