// The script side of ZorvaEngine.Transform and its child enumerator: property wrappers that pass value types
// by reference to the internal calls, and the translations, rotations and look-at overloads computed here
// from the value-type math.

#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;
using Str = ScriptingStringPtr;

// Pi divided by 180. It is used where a method taking degrees hands its angle to
// RotateAroundInternal, which works in radians: 90 becomes about 1.5708.
constexpr float kDegreesToRadians = 0.017453292f;

// Each site ties a native's name to a C++ signature. The name must match the registered string
// exactly, and the signature must match the native's parameters, since the string alone cannot
// reveal a mismatch to the compiler. Value types travel by pointer: a getter's pointer is an
// output, while a setter's is const input.
const InternalCallSite<void(Ref, Vector3*)> s_GetPosition("ZorvaEngine.Transform::INTERNAL_get_position");
const InternalCallSite<void(Ref, const Vector3*)> s_SetPosition("ZorvaEngine.Transform::INTERNAL_set_position");
const InternalCallSite<void(Ref, Vector3*)> s_GetLocalPosition("ZorvaEngine.Transform::INTERNAL_get_localPosition");
const InternalCallSite<void(Ref, const Vector3*)>
    s_SetLocalPosition("ZorvaEngine.Transform::INTERNAL_set_localPosition");
const InternalCallSite<void(Ref, Vector3*)>
    s_GetLocalEulerAngles("ZorvaEngine.Transform::INTERNAL_get_localEulerAngles");
const InternalCallSite<void(Ref, const Vector3*)>
    s_SetLocalEulerAngles("ZorvaEngine.Transform::INTERNAL_set_localEulerAngles");
const InternalCallSite<void(Ref, Quaternion*)> s_GetRotation("ZorvaEngine.Transform::INTERNAL_get_rotation");
const InternalCallSite<void(Ref, const Quaternion*)> s_SetRotation("ZorvaEngine.Transform::INTERNAL_set_rotation");
const InternalCallSite<void(Ref, Quaternion*)> s_GetLocalRotation("ZorvaEngine.Transform::INTERNAL_get_localRotation");
const InternalCallSite<void(Ref, const Quaternion*)>
    s_SetLocalRotation("ZorvaEngine.Transform::INTERNAL_set_localRotation");
const InternalCallSite<void(Ref, Vector3*)> s_GetLocalScale("ZorvaEngine.Transform::INTERNAL_get_localScale");
const InternalCallSite<void(Ref, const Vector3*)> s_SetLocalScale("ZorvaEngine.Transform::INTERNAL_set_localScale");
const InternalCallSite<void(Ref, Vector3*)> s_GetLossyScale("ZorvaEngine.Transform::INTERNAL_get_lossyScale");
const InternalCallSite<void(Ref, Matrix4x4*)>
    s_GetWorldToLocal("ZorvaEngine.Transform::INTERNAL_get_worldToLocalMatrix");
const InternalCallSite<void(Ref, Matrix4x4*)>
    s_GetLocalToWorld("ZorvaEngine.Transform::INTERNAL_get_localToWorldMatrix");
// References are passed directly rather than through a pointer, so the hierarchy calls have no
// INTERNAL_ wrapper name.
const InternalCallSite<Ref(Ref)> s_GetParent("ZorvaEngine.Transform::get_parent");
const InternalCallSite<void(Ref, Ref)> s_SetParent("ZorvaEngine.Transform::set_parent");
const InternalCallSite<Ref(Ref)> s_GetRoot("ZorvaEngine.Transform::get_root");
const InternalCallSite<int32_t(Ref)> s_ChildCount("ZorvaEngine.Transform::get_childCount");
// Reaches the same native function as get_childCount under a second registered name.
const InternalCallSite<int32_t(Ref)> s_GetChildCount("ZorvaEngine.Transform::GetChildCount");
const InternalCallSite<Ref(Ref, int32_t)> s_GetChild("ZorvaEngine.Transform::GetChild");
const InternalCallSite<void(Ref)> s_DetachChildren("ZorvaEngine.Transform::DetachChildren");
const InternalCallSite<void(Ref)> s_SetAsFirstSibling("ZorvaEngine.Transform::SetAsFirstSibling");
const InternalCallSite<void(Ref)> s_SetAsLastSibling("ZorvaEngine.Transform::SetAsLastSibling");
const InternalCallSite<void(Ref, int32_t)> s_SetSiblingIndex("ZorvaEngine.Transform::SetSiblingIndex");
const InternalCallSite<int32_t(Ref)> s_GetSiblingIndex("ZorvaEngine.Transform::GetSiblingIndex");
const InternalCallSite<Ref(Ref, Str)> s_Find("ZorvaEngine.Transform::Find");
const InternalCallSite<bool(Ref, Ref)> s_IsChildOf("ZorvaEngine.Transform::IsChildOf");
const InternalCallSite<bool(Ref)> s_GetHasChanged("ZorvaEngine.Transform::get_hasChanged");
const InternalCallSite<void(Ref, bool)> s_SetHasChanged("ZorvaEngine.Transform::set_hasChanged");
// This native receives radians from the methods below, unlike the script-facing overloads that
// accept degrees.
const InternalCallSite<void(Ref, const Vector3*, float)>
    s_RotateAroundInternal("ZorvaEngine.Transform::INTERNAL_CALL_RotateAroundInternal");
const InternalCallSite<void(Ref, const Vector3*, float)>
    s_RotateAround("ZorvaEngine.Transform::INTERNAL_CALL_RotateAround");
const InternalCallSite<void(Ref, const Vector3*, float)>
    s_RotateAroundLocal("ZorvaEngine.Transform::INTERNAL_CALL_RotateAroundLocal");
const InternalCallSite<void(Ref, const Vector3*, const Vector3*)>
    s_LookAt("ZorvaEngine.Transform::INTERNAL_CALL_LookAt");
// The conversion natives return their vector by value instead of filling an output pointer, so the
// wrappers below can return the call's result directly.
const InternalCallSite<Vector3(Ref, const Vector3*)>
    s_TransformDirection("ZorvaEngine.Transform::INTERNAL_CALL_TransformDirection");
const InternalCallSite<Vector3(Ref, const Vector3*)>
    s_InverseTransformDirection("ZorvaEngine.Transform::INTERNAL_CALL_InverseTransformDirection");
const InternalCallSite<Vector3(Ref, const Vector3*)>
    s_TransformPoint("ZorvaEngine.Transform::INTERNAL_CALL_TransformPoint");
const InternalCallSite<Vector3(Ref, const Vector3*)>
    s_InverseTransformPoint("ZorvaEngine.Transform::INTERNAL_CALL_InverseTransformPoint");

// Narrows a reference from an internal call to the expected script class. Null stays null, and an
// object of another class also becomes null rather than a wrongly typed pointer.
template <class T> T* As(Ref object)
{
    return dynamic_cast<T*>(object);
}
} // namespace

// The native writes into a local through its address and the copy is returned, so changing the
// returned vector does not move the transform. A caller must pass the changed value back to
// set_position. The other value-type getters follow the same pattern.
Vector3 Transform::get_position()
{
    Vector3 value;
    s_GetPosition(this, &value);
    return value;
}
// The parameter is already a private copy, so its address stays valid for the length of the call
// and the caller's vector is untouched.
void Transform::set_position(Vector3 value)
{
    s_SetPosition(this, &value);
}
Vector3 Transform::get_localPosition()
{
    Vector3 value;
    s_GetLocalPosition(this, &value);
    return value;
}
void Transform::set_localPosition(Vector3 value)
{
    s_SetLocalPosition(this, &value);
}
// Angles are derived from the world rotation on each call and not stored here. Several angle
// triples describe one rotation, so a value read back may differ from the triple that was set.
Vector3 Transform::get_eulerAngles()
{
    return get_rotation().get_eulerAngles();
}
// Converts to a quaternion first and goes through set_rotation, so world angles have no native of
// their own.
void Transform::set_eulerAngles(Vector3 value)
{
    set_rotation(Quaternion::Euler(value));
}
// Unlike the world angles, the local ones are read from a native directly and are not computed
// from the local rotation here.
Vector3 Transform::get_localEulerAngles()
{
    Vector3 value;
    s_GetLocalEulerAngles(this, &value);
    return value;
}
void Transform::set_localEulerAngles(Vector3 value)
{
    s_SetLocalEulerAngles(this, &value);
}
// Turns the constant right axis by the world rotation, giving a world-space direction that ignores
// scale. The up and forward getters work the same way.
Vector3 Transform::get_right()
{
    return get_rotation() * Vector3::get_right();
}
// Replaces the whole world rotation with the one that carries the world right axis onto the value.
// The turn starts from the unrotated axis and not from the current pose, so any earlier roll about
// the value is lost.
void Transform::set_right(Vector3 value)
{
    set_rotation(Quaternion::FromToRotation(Vector3::get_right(), value));
}
Vector3 Transform::get_up()
{
    return get_rotation() * Vector3::get_up();
}
// Builds the rotation from the world up axis alone. Setting (0, 1, 0) therefore gives the identity
// rotation, even if the transform was heading elsewhere before.
void Transform::set_up(Vector3 value)
{
    set_rotation(Quaternion::FromToRotation(Vector3::get_up(), value));
}
Vector3 Transform::get_forward()
{
    return get_rotation() * Vector3::get_forward();
}
// Uses LookRotation instead of FromToRotation, so the roll about the new forward direction is
// decided by that function and not by the shortest arc from the world axis.
void Transform::set_forward(Vector3 value)
{
    set_rotation(Quaternion::LookRotation(value));
}
// World rotation is the base for the axis getters, the world Euler angles and the world branch of
// Rotate, so a change here reaches all of them.
Quaternion Transform::get_rotation()
{
    Quaternion value;
    s_GetRotation(this, &value);
    return value;
}
void Transform::set_rotation(Quaternion value)
{
    s_SetRotation(this, &value);
}
Quaternion Transform::get_localRotation()
{
    Quaternion value;
    s_GetLocalRotation(this, &value);
    return value;
}
void Transform::set_localRotation(Quaternion value)
{
    s_SetLocalRotation(this, &value);
}
Vector3 Transform::get_localScale()
{
    Vector3 value;
    s_GetLocalScale(this, &value);
    return value;
}
void Transform::set_localScale(Vector3 value)
{
    s_SetLocalScale(this, &value);
}
// World scale has a getter but no setter in this class; scale is changed through set_localScale.
Vector3 Transform::get_lossyScale()
{
    Vector3 value;
    s_GetLossyScale(this, &value);
    return value;
}
// Returns a copy of the matrix as it is at the call. A copy kept by the caller does not follow
// later moves.
Matrix4x4 Transform::get_worldToLocalMatrix()
{
    Matrix4x4 value;
    s_GetWorldToLocal(this, &value);
    return value;
}
Matrix4x4 Transform::get_localToWorldMatrix()
{
    Matrix4x4 value;
    s_GetLocalToWorld(this, &value);
    return value;
}

// A null result from the native passes through the cast as null, so callers walking upwards can
// stop on it.
Transform* Transform::get_parent()
{
    return As<Transform>(s_GetParent(this));
}
// The value goes to the native as it is, null included; no check is made on this side.
void Transform::set_parent(Transform* value)
{
    s_SetParent(this, value);
}
Transform* Transform::get_root()
{
    return As<Transform>(s_GetRoot(this));
}
int32_t Transform::get_childCount()
{
    return s_ChildCount(this);
}
int32_t Transform::GetChildCount()
{
    return s_GetChildCount(this);
}
// The range check is in the native, which raises "Transform child out of bounds" for a negative
// index or one at or past the child count. No null is returned for a bad index.
Transform* Transform::GetChild(int32_t index)
{
    return As<Transform>(s_GetChild(this, index));
}
void Transform::DetachChildren()
{
    s_DetachChildren(this);
}
void Transform::SetAsFirstSibling()
{
    s_SetAsFirstSibling(this);
}
void Transform::SetAsLastSibling()
{
    s_SetAsLastSibling(this);
}
void Transform::SetSiblingIndex(int32_t index)
{
    s_SetSiblingIndex(this, index);
}
int32_t Transform::GetSiblingIndex()
{
    return s_GetSiblingIndex(this);
}
Transform* Transform::Find(ManagedString* name)
{
    return As<Transform>(s_Find(this, name));
}
// Makes the same native call as Find, so the two names cannot differ in what they match.
Transform* Transform::FindChild(ManagedString* name)
{
    return As<Transform>(s_Find(this, name));
}
bool Transform::IsChildOf(Transform* parent)
{
    return s_IsChildOf(this, parent);
}
bool Transform::get_hasChanged()
{
    return s_GetHasChanged(this);
}
void Transform::set_hasChanged(bool value)
{
    s_SetHasChanged(this, value);
}
// Makes a new enumerator on each call, so nested loops over the same transform keep separate
// positions.
ManagedObject* Transform::GetEnumerator()
{
    auto* enumerator =
        scripthost::Heap::New<TransformChildEnumerator>(&scripthost::ClassOf<TransformChildEnumerator>());
    enumerator->outer = this;
    // One before the first child, because MoveNext advances before it tests. Starting at 0 would
    // skip the first child.
    enumerator->currentIndex = -1;
    return enumerator;
}

// Without a space the move follows the transform's own axes, not the world's.
void Transform::Translate(Vector3 translation)
{
    Translate(translation, CoordinateSpace::Local);
}
// Adds an offset to the world position in both branches. For a transform whose forward points
// along world x, a translation of (0, 0, 1) moves it by (1, 0, 0) in local space and by (0, 0, 1)
// in world space.
void Transform::Translate(Vector3 translation, int32_t relativeTo)
{
    // Any value other than World counts as local here, whereas the Euler form of Rotate treats any
    // value other than Local as world. The offset is turned as a direction, because converting it
    // as a point would add the transform's position a second time.
    if (relativeTo != CoordinateSpace::World)
        set_position(get_position() + TransformDirection(translation));
    else
        set_position(get_position() + translation);
}
void Transform::Translate(float x, float y, float z)
{
    Translate(Vector3(x, y, z), CoordinateSpace::Local);
}
void Transform::Translate(float x, float y, float z, int32_t relativeTo)
{
    Translate(Vector3(x, y, z), relativeTo);
}
// Moves along the axes of another transform. Only the direction comes from that transform; the
// starting point is still this one's world position.
void Transform::Translate(Vector3 translation, Transform* relativeTo)
{
    // The engine's own truth test is used instead of a plain pointer comparison. A reference that
    // tests false falls back to the world axes and raises nothing.
    if (Object::op_Implicit(relativeTo))
        set_position(get_position() + relativeTo->TransformDirection(translation));
    else
        set_position(get_position() + translation);
}
void Transform::Translate(float x, float y, float z, Transform* relativeTo)
{
    Translate(Vector3(x, y, z), relativeTo);
}
// The three angles are in degrees and turn about the transform's own axes by default.
void Transform::Rotate(Vector3 eulerAngles)
{
    Rotate(eulerAngles, CoordinateSpace::Local);
}
// Combines an Euler turn with the present rotation. Quaternion products do not commute, so the
// side on which q stands decides whose axes the turn uses.
void Transform::Rotate(Vector3 eulerAngles, int32_t relativeTo)
{
    const Quaternion q = Quaternion::Euler(eulerAngles.x, eulerAngles.y, eulerAngles.z);
    if (relativeTo == CoordinateSpace::Local)
    {
        // With q on the right, the turn happens in the transform's own axes after its current
        // local rotation. No world rotation is needed.
        set_localRotation(get_localRotation() * q);
        return;
    }
    // Read once, because the same value appears three times in the product below and all three
    // must agree.
    const Quaternion r = get_rotation();
    // The inner product expresses the world turn q in the transform's own frame. Multiplied by r
    // from the left, the whole reduces to q * r, which is the present rotation followed by a turn
    // about the world axes.
    set_rotation(r * ((Quaternion::Inverse(r) * q) * r));
}
void Transform::Rotate(float x, float y, float z)
{
    Rotate(Vector3(x, y, z), CoordinateSpace::Local);
}
void Transform::Rotate(float x, float y, float z, int32_t relativeTo)
{
    Rotate(Vector3(x, y, z), relativeTo);
}
// Takes the angle in degrees and reads the axis in the transform's own space.
void Transform::Rotate(Vector3 axis, float angle)
{
    Rotate(axis, angle, CoordinateSpace::Local);
}
// Both spaces end in one native call about a world axis, so only the axis needs converting: a
// local axis is turned to world space first, and for any other space value it is used as given.
void Transform::Rotate(Vector3 axis, float angle, int32_t relativeTo)
{
    const float radians = angle * kDegreesToRadians;
    const Vector3 worldAxis = relativeTo == CoordinateSpace::Local ? TransformDirection(axis) : axis;
    RotateAroundInternal(worldAxis, radians);
}
// Orbits a world point and turns the transform by the same angle, so it keeps the same side
// towards the point. With point (1, 0, 0), position (3, 0, 0) and 180 degrees about the up axis,
// the offset (2, 0, 0) becomes (-2, 0, 0) and the new position is (-1, 0, 0).
void Transform::RotateAround(Vector3 point, Vector3 axis, float angle)
{
    // AngleAxis takes the angle in degrees, so the unconverted value is used here and the radians
    // only in the last step.
    const Quaternion q = Quaternion::AngleAxis(angle, axis);
    // The point is subtracted before the turn and added back after it. Turning the position itself
    // would orbit the world origin instead.
    set_position(point + q * (get_position() - point));
    RotateAroundInternal(axis, angle * kDegreesToRadians);
}
// Turns in place, since no point is given. The angle reaches the native unchanged, without the
// conversion to radians that the overload with a point applies.
void Transform::RotateAround(Vector3 axis, float angle)
{
    s_RotateAround(this, &axis, angle);
}
// As with the in-place RotateAround, the angle is forwarded in whatever unit the caller used.
void Transform::RotateAroundLocal(Vector3 axis, float angle)
{
    s_RotateAroundLocal(this, &axis, angle);
}
// Expects radians and a world-space axis. Callers holding degrees must multiply by
// kDegreesToRadians first, as Rotate and RotateAround do.
void Transform::RotateAroundInternal(Vector3 axis, float angle)
{
    s_RotateAroundInternal(this, &axis, angle);
}
// The base of the look-at overloads: the others fill in a position or an up vector and end here.
void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp)
{
    s_LookAt(this, &worldPosition, &worldUp);
}
// Uses the world up axis to settle the roll, not the transform's current up.
void Transform::LookAt(Vector3 worldPosition)
{
    LookAt(worldPosition, Vector3::get_up());
}
// The target's position is read once, at the call, so the transform does not keep following a
// moving target. A target that tests false leaves the rotation as it was.
void Transform::LookAt(Transform* target, Vector3 worldUp)
{
    if (Object::op_Implicit(target))
        LookAt(target->get_position(), worldUp);
}
void Transform::LookAt(Transform* target)
{
    LookAt(target, Vector3::get_up());
}
// The single point where directions go to world space; the local branches of Translate and Rotate
// depend on it.
Vector3 Transform::TransformDirection(Vector3 direction)
{
    return s_TransformDirection(this, &direction);
}
Vector3 Transform::TransformDirection(float x, float y, float z)
{
    return TransformDirection(Vector3(x, y, z));
}
// The opposite conversion to TransformDirection, from world space into the transform's own.
Vector3 Transform::InverseTransformDirection(Vector3 direction)
{
    return s_InverseTransformDirection(this, &direction);
}
Vector3 Transform::InverseTransformDirection(float x, float y, float z)
{
    return InverseTransformDirection(Vector3(x, y, z));
}
Vector3 Transform::TransformPoint(Vector3 position)
{
    return s_TransformPoint(this, &position);
}
Vector3 Transform::TransformPoint(float x, float y, float z)
{
    return TransformPoint(Vector3(x, y, z));
}
Vector3 Transform::InverseTransformPoint(Vector3 position)
{
    return s_InverseTransformPoint(this, &position);
}
Vector3 Transform::InverseTransformPoint(float x, float y, float z)
{
    return InverseTransformPoint(Vector3(x, y, z));
}

// Publishes the methods to script under the given names. Property accessors appear under their
// get_ and set_ names, and script looks members up by these strings, so renaming a C++ method must
// leave its string alone.
void Transform::DeclareScriptMembers(scripthost::ClassBuilder<Transform>& c)
{
    using T = Transform;
    using V = Vector3;
    using I = int32_t;
    // An overloaded name needs a static_cast to pick one signature, since its address alone is
    // ambiguous. A new overload of Translate, Rotate, RotateAround, LookAt or a conversion needs
    // its own entry here to be visible to script.
    c.Method<&T::get_position>("get_position")
        .Method<&T::set_position>("set_position")
        .Method<&T::get_localPosition>("get_localPosition")
        .Method<&T::set_localPosition>("set_localPosition")
        .Method<&T::get_eulerAngles>("get_eulerAngles")
        .Method<&T::set_eulerAngles>("set_eulerAngles")
        .Method<&T::get_localEulerAngles>("get_localEulerAngles")
        .Method<&T::set_localEulerAngles>("set_localEulerAngles")
        .Method<&T::get_right>("get_right")
        .Method<&T::set_right>("set_right")
        .Method<&T::get_up>("get_up")
        .Method<&T::set_up>("set_up")
        .Method<&T::get_forward>("get_forward")
        .Method<&T::set_forward>("set_forward")
        .Method<&T::get_rotation>("get_rotation")
        .Method<&T::set_rotation>("set_rotation")
        .Method<&T::get_localRotation>("get_localRotation")
        .Method<&T::set_localRotation>("set_localRotation")
        .Method<&T::get_localScale>("get_localScale")
        .Method<&T::set_localScale>("set_localScale")
        .Method<&T::get_lossyScale>("get_lossyScale")
        .Method<&T::get_worldToLocalMatrix>("get_worldToLocalMatrix")
        .Method<&T::get_localToWorldMatrix>("get_localToWorldMatrix")
        .Method<&T::get_parent>("get_parent")
        .Method<&T::set_parent>("set_parent")
        .Method<&T::get_root>("get_root")
        .Method<&T::get_childCount>("get_childCount")
        .Method<&T::GetChildCount>("GetChildCount")
        .Method<&T::GetChild>("GetChild")
        .Method<&T::DetachChildren>("DetachChildren")
        .Method<&T::SetAsFirstSibling>("SetAsFirstSibling")
        .Method<&T::SetAsLastSibling>("SetAsLastSibling")
        .Method<&T::SetSiblingIndex>("SetSiblingIndex")
        .Method<&T::GetSiblingIndex>("GetSiblingIndex")
        .Method<&T::Find>("Find")
        .Method<&T::FindChild>("FindChild")
        .Method<&T::IsChildOf>("IsChildOf")
        .Method<&T::get_hasChanged>("get_hasChanged")
        .Method<&T::set_hasChanged>("set_hasChanged")
        .Method<&T::GetEnumerator>("GetEnumerator")
        .Method<static_cast<void (T::*)(V)>(&T::Translate)>("Translate")
        .Method<static_cast<void (T::*)(V, I)>(&T::Translate)>("Translate")
        .Method<static_cast<void (T::*)(float, float, float)>(&T::Translate)>("Translate")
        .Method<static_cast<void (T::*)(float, float, float, I)>(&T::Translate)>("Translate")
        .Method<static_cast<void (T::*)(V, T*)>(&T::Translate)>("Translate")
        .Method<static_cast<void (T::*)(float, float, float, T*)>(&T::Translate)>("Translate")
        .Method<static_cast<void (T::*)(V)>(&T::Rotate)>("Rotate")
        .Method<static_cast<void (T::*)(V, I)>(&T::Rotate)>("Rotate")
        .Method<static_cast<void (T::*)(float, float, float)>(&T::Rotate)>("Rotate")
        .Method<static_cast<void (T::*)(float, float, float, I)>(&T::Rotate)>("Rotate")
        .Method<static_cast<void (T::*)(V, float)>(&T::Rotate)>("Rotate")
        .Method<static_cast<void (T::*)(V, float, I)>(&T::Rotate)>("Rotate")
        .Method<static_cast<void (T::*)(V, V, float)>(&T::RotateAround)>("RotateAround")
        .Method<static_cast<void (T::*)(V, float)>(&T::RotateAround)>("RotateAround")
        .Method<&T::RotateAroundLocal>("RotateAroundLocal")
        .Method<&T::RotateAroundInternal>("RotateAroundInternal")
        .Method<static_cast<void (T::*)(V, V)>(&T::LookAt)>("LookAt")
        .Method<static_cast<void (T::*)(V)>(&T::LookAt)>("LookAt")
        .Method<static_cast<void (T::*)(T*, V)>(&T::LookAt)>("LookAt")
        .Method<static_cast<void (T::*)(T*)>(&T::LookAt)>("LookAt")
        .Method<static_cast<V (T::*)(V)>(&T::TransformDirection)>("TransformDirection")
        .Method<static_cast<V (T::*)(float, float, float)>(&T::TransformDirection)>("TransformDirection")
        .Method<static_cast<V (T::*)(V)>(&T::InverseTransformDirection)>("InverseTransformDirection")
        .Method<static_cast<V (T::*)(float, float, float)>(&T::InverseTransformDirection)>("InverseTransformDirection")
        .Method<static_cast<V (T::*)(V)>(&T::TransformPoint)>("TransformPoint")
        .Method<static_cast<V (T::*)(float, float, float)>(&T::TransformPoint)>("TransformPoint")
        .Method<static_cast<V (T::*)(V)>(&T::InverseTransformPoint)>("InverseTransformPoint")
        .Method<static_cast<V (T::*)(float, float, float)>(&T::InverseTransformPoint)>("InverseTransformPoint");
}

// Valid only after a MoveNext that returned true. Before the first one the index is -1 and
// GetChild raises the out-of-bounds error, as it does once the loop has run past the last child.
ManagedObject* TransformChildEnumerator::get_Current()
{
    return outer->GetChild(currentIndex);
}

// Steps first and tests afterwards. With two children the index goes from -1 to 0 and 1, both
// true, then to 2, which returns false. With no children the first call already returns false.
bool TransformChildEnumerator::MoveNext()
{
    // The count is read again on each step, so children added or removed during the loop change
    // where it ends.
    const int32_t count = outer->get_childCount();
    return ++currentIndex < count;
}

// Returns to the position before the first child, so MoveNext must be called again before
// get_Current.
void TransformChildEnumerator::Reset()
{
    currentIndex = -1;
}

void TransformChildEnumerator::DeclareScriptMembers(scripthost::ClassBuilder<TransformChildEnumerator>& c)
{
    // Implementing the enumerator interface is what lets a script foreach loop drive this class
    // through MoveNext and get_Current.
    c.Implements<scripthost::corlib::IEnumerator>()
        .Field<&TransformChildEnumerator::outer>("outer", scripthost::kFieldPrivate)
        .Field<&TransformChildEnumerator::currentIndex>("currentIndex", scripthost::kFieldPrivate)
        .Method<&TransformChildEnumerator::get_Current>("get_Current")
        .Method<&TransformChildEnumerator::MoveNext>("MoveNext")
        .Method<&TransformChildEnumerator::Reset>("Reset");
}
} // namespace ZorvaEngine
