#include "Runtime/ScriptInterface/TransformBindings.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/Math/EngineMathConversions.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

#include <cmath>

namespace ZorvaEngine
{
namespace
{
::Transform& Self(ScriptingObjectPtr self)
{
    return *ScriptingObjectToObjectOrRaise<::Transform>(self);
}

void Transform_CUSTOM_INTERNAL_get_position(ScriptingObjectPtr self, Vector3* value)
{
    *value = FromEngine(Self(self).GetPosition());
}
void Transform_CUSTOM_INTERNAL_set_position(ScriptingObjectPtr self, const Vector3* value)
{
    Self(self).SetPosition(ToEngine(*value));
}
void Transform_CUSTOM_INTERNAL_get_localPosition(ScriptingObjectPtr self, Vector3* value)
{
    *value = FromEngine(Self(self).GetLocalPosition());
}
void Transform_CUSTOM_INTERNAL_set_localPosition(ScriptingObjectPtr self, const Vector3* value)
{
    Self(self).SetLocalPosition(ToEngine(*value));
}
void Transform_CUSTOM_INTERNAL_get_localEulerAngles(ScriptingObjectPtr self, Vector3* value)
{
    *value = FromEngine(Self(self).GetLocalEulerAngles());
}
void Transform_CUSTOM_INTERNAL_set_localEulerAngles(ScriptingObjectPtr self, const Vector3* value)
{
    Self(self).SetLocalEulerAngles(ToEngine(*value));
}
void Transform_CUSTOM_INTERNAL_get_rotation(ScriptingObjectPtr self, Quaternion* value)
{
    *value = FromEngine(Self(self).GetRotation());
}
void Transform_CUSTOM_INTERNAL_set_rotation(ScriptingObjectPtr self, const Quaternion* value)
{
    Self(self).SetRotation(ToEngine(*value));
}
void Transform_CUSTOM_INTERNAL_get_localRotation(ScriptingObjectPtr self, Quaternion* value)
{
    *value = FromEngine(Self(self).GetLocalRotation());
}
void Transform_CUSTOM_INTERNAL_set_localRotation(ScriptingObjectPtr self, const Quaternion* value)
{
    Self(self).SetLocalRotation(ToEngine(*value));
}
void Transform_CUSTOM_INTERNAL_get_localScale(ScriptingObjectPtr self, Vector3* value)
{
    *value = FromEngine(Self(self).GetLocalScale());
}
void Transform_CUSTOM_INTERNAL_set_localScale(ScriptingObjectPtr self, const Vector3* value)
{
    Self(self).SetLocalScale(ToEngine(*value));
}
void Transform_Set_Custom_PropParent(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    ::Transform& transform = Self(self);
    transform.SetParent(ScriptingObjectToObject<::Transform>(parent));
}
void Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4* value)
{
    *value = FromEngine(Self(self).GetWorldToLocalMatrix());
}
void Transform_CUSTOM_INTERNAL_get_localToWorldMatrix(ScriptingObjectPtr self, Matrix4x4* value)
{
    *value = FromEngine(Self(self).GetLocalToWorldMatrix());
}
void Transform_CUSTOM_INTERNAL_CALL_RotateAround(ScriptingObjectPtr self, const Vector3* axis, float radians)
{
    Self(self).RotateAround(ToEngine(*axis), radians);
}
void Transform_CUSTOM_INTERNAL_CALL_RotateAroundLocal(ScriptingObjectPtr self, const Vector3* axis, float radians)
{
    Self(self).RotateAroundLocal(ToEngine(*axis), radians);
}
void Transform_CUSTOM_INTERNAL_CALL_LookAt(ScriptingObjectPtr self, const Vector3* target, const Vector3* up)
{
    ::Transform& transform = Self(self);
    const Vector3f forward = ToEngine(*target) - transform.GetPosition();
    Quaternionf rotation;
    if (!LookRotationToQuaternion(forward, ToEngine(*up), rotation))
    {
        const float length = Magnitude(forward);
        if (!(length > 0.00001f))
            return;
        Matrix3x3f turn;
        turn.SetFromToRotation(Vector3f(0.0f, 0.0f, 1.0f), forward / length);
        rotation = MatrixToQuaternion(turn);
    }
    transform.SetRotation(rotation);
}
Vector3 Transform_CUSTOM_INTERNAL_CALL_TransformDirection(ScriptingObjectPtr self, const Vector3* direction)
{
    return FromEngine(Self(self).TransformDirection(ToEngine(*direction)));
}
Vector3 Transform_CUSTOM_INTERNAL_CALL_InverseTransformDirection(ScriptingObjectPtr self, const Vector3* direction)
{
    return FromEngine(Self(self).InverseTransformDirection(ToEngine(*direction)));
}
Vector3 Transform_CUSTOM_INTERNAL_CALL_TransformPoint(ScriptingObjectPtr self, const Vector3* point)
{
    return FromEngine(Self(self).TransformPoint(ToEngine(*point)));
}
Vector3 Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint(ScriptingObjectPtr self, const Vector3* point)
{
    return FromEngine(Self(self).InverseTransformPoint(ToEngine(*point)));
}
void Transform_CUSTOM_INTERNAL_get_lossyScale(ScriptingObjectPtr self, Vector3* value)
{
    *value = FromEngine(Self(self).GetWorldScaleLossy());
}
ScriptingObjectPtr Transform_Get_Custom_PropRoot(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingObject(Self(self).GetRoot());
}
void Transform_CUSTOM_DetachChildren(ScriptingObjectPtr self)
{
    ::Transform& transform = Self(self);
    // A child the hierarchy refuses to let go (its object being destroyed) ends the loop, which would
    // otherwise never see the count fall.
    while (transform.GetChildrenCount() > 0)
    {
        ::Transform* child = transform.GetChild(0);
        if (child == nullptr || !child->SetParent(nullptr))
            break;
    }
}
void Transform_CUSTOM_SetAsFirstSibling(ScriptingObjectPtr self)
{
    Self(self).SetAsFirstSibling();
}
void Transform_CUSTOM_SetAsLastSibling(ScriptingObjectPtr self)
{
    Self(self).SetAsLastSibling();
}
void Transform_CUSTOM_SetSiblingIndex(ScriptingObjectPtr self, int32_t index)
{
    Self(self).SetSiblingIndex(index);
}
int32_t Transform_CUSTOM_GetSiblingIndex(ScriptingObjectPtr self)
{
    return Self(self).GetSiblingIndex();
}
ScriptingObjectPtr Transform_CUSTOM_Find(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    ::Transform& transform = Self(self);
    const core::string path = MakeStdStringFromScriptingString(name);
    return GetOrCreateScriptingObject(transform.FindRelative(path.c_str()));
}
bool Transform_CUSTOM_IsChildOf(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    ::Transform& transform = Self(self);
    return transform.IsChildOf(ScriptingObjectToObjectOrRaise<::Transform>(parent));
}
bool Transform_Get_Custom_PropHasChanged(ScriptingObjectPtr self)
{
    return Self(self).GetHasChanged();
}
void Transform_Set_Custom_PropHasChanged(ScriptingObjectPtr self, bool value)
{
    Self(self).SetHasChanged(value);
}
} // namespace

ScriptingObjectPtr Transform_Get_Custom_PropParent(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingObject(Self(self).GetParent());
}

int32_t Transform_Get_Custom_PropChildCount(ScriptingObjectPtr self)
{
    return Self(self).GetChildrenCount();
}

ScriptingObjectPtr Transform_CUSTOM_GetChild(ScriptingObjectPtr self, int32_t index)
{
    ::Transform& transform = Self(self);
    if (index < 0 || index >= transform.GetChildrenCount())
        RaiseZorvaException("%s", kTransformChildOutOfBoundsMessage);
    return GetOrCreateScriptingObject(transform.GetChild(index));
}

void RegisterTransformInternalCalls()
{
    // In the order of the unit's natives.
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_get_position",
                                 &Transform_CUSTOM_INTERNAL_get_position);
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_set_position",
                                 &Transform_CUSTOM_INTERNAL_set_position);
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_get_localPosition",
                                 &Transform_CUSTOM_INTERNAL_get_localPosition);
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_set_localPosition",
                                 &Transform_CUSTOM_INTERNAL_set_localPosition);
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_get_localEulerAngles",
                                 &Transform_CUSTOM_INTERNAL_get_localEulerAngles);
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_set_localEulerAngles",
                                 &Transform_CUSTOM_INTERNAL_set_localEulerAngles);
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_get_rotation",
                                 &Transform_CUSTOM_INTERNAL_get_rotation);
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_set_rotation",
                                 &Transform_CUSTOM_INTERNAL_set_rotation);
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_get_localRotation",
                                 &Transform_CUSTOM_INTERNAL_get_localRotation);
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_set_localRotation",
                                 &Transform_CUSTOM_INTERNAL_set_localRotation);
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_get_localScale",
                                 &Transform_CUSTOM_INTERNAL_get_localScale);
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_set_localScale",
                                 &Transform_CUSTOM_INTERNAL_set_localScale);
    RegisterInternalCallFunction("ZorvaEngine.Transform::get_parent", &Transform_Get_Custom_PropParent);
    RegisterInternalCallFunction("ZorvaEngine.Transform::set_parent", &Transform_Set_Custom_PropParent);
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_get_worldToLocalMatrix",
                                 &Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix);
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_get_localToWorldMatrix",
                                 &Transform_CUSTOM_INTERNAL_get_localToWorldMatrix);
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_CALL_RotateAroundInternal",
                                 &Transform_CUSTOM_INTERNAL_CALL_RotateAround);
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_CALL_RotateAround",
                                 &Transform_CUSTOM_INTERNAL_CALL_RotateAround);
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_CALL_RotateAroundLocal",
                                 &Transform_CUSTOM_INTERNAL_CALL_RotateAroundLocal);
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_CALL_LookAt", &Transform_CUSTOM_INTERNAL_CALL_LookAt);
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_CALL_TransformDirection",
                                 &Transform_CUSTOM_INTERNAL_CALL_TransformDirection);
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_CALL_InverseTransformDirection",
                                 &Transform_CUSTOM_INTERNAL_CALL_InverseTransformDirection);
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_CALL_TransformPoint",
                                 &Transform_CUSTOM_INTERNAL_CALL_TransformPoint);
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_CALL_InverseTransformPoint",
                                 &Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint);
    RegisterInternalCallFunction("ZorvaEngine.Transform::INTERNAL_get_lossyScale",
                                 &Transform_CUSTOM_INTERNAL_get_lossyScale);
    RegisterInternalCallFunction("ZorvaEngine.Transform::get_root", &Transform_Get_Custom_PropRoot);
    RegisterInternalCallFunction("ZorvaEngine.Transform::get_childCount", &Transform_Get_Custom_PropChildCount);
    RegisterInternalCallFunction("ZorvaEngine.Transform::DetachChildren", &Transform_CUSTOM_DetachChildren);
    RegisterInternalCallFunction("ZorvaEngine.Transform::SetAsFirstSibling", &Transform_CUSTOM_SetAsFirstSibling);
    RegisterInternalCallFunction("ZorvaEngine.Transform::SetAsLastSibling", &Transform_CUSTOM_SetAsLastSibling);
    RegisterInternalCallFunction("ZorvaEngine.Transform::SetSiblingIndex", &Transform_CUSTOM_SetSiblingIndex);
    RegisterInternalCallFunction("ZorvaEngine.Transform::GetSiblingIndex", &Transform_CUSTOM_GetSiblingIndex);
    RegisterInternalCallFunction("ZorvaEngine.Transform::Find", &Transform_CUSTOM_Find);
    RegisterInternalCallFunction("ZorvaEngine.Transform::IsChildOf", &Transform_CUSTOM_IsChildOf);
    RegisterInternalCallFunction("ZorvaEngine.Transform::get_hasChanged", &Transform_Get_Custom_PropHasChanged);
    RegisterInternalCallFunction("ZorvaEngine.Transform::set_hasChanged", &Transform_Set_Custom_PropHasChanged);
    RegisterInternalCallFunction("ZorvaEngine.Transform::GetChild", &Transform_CUSTOM_GetChild);
    RegisterInternalCallFunction("ZorvaEngine.Transform::GetChildCount", &Transform_Get_Custom_PropChildCount);
}
} // namespace ZorvaEngine
