/*
 * Implements the engine side of the script animation classes as free functions that the script
 * host reaches by name. A call arrives with a script object, one of the resolvers at the top turns
 * it into the engine object or raises a script exception, and the rest of the function forwards to
 * the engine and converts the result back. Unqualified names such as AnimationClip mean the script
 * class here, while the same name with a leading :: means the engine class. Curves and events are
 * owned through a raw pointer kept in their script object, so they have explicit create and
 * destroy calls. Nothing can be called until the two registration functions at the end have run,
 * because they tie the names to the functions.
 */
#include "Runtime/ScriptInterface/AnimationBindings.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationCurveOperations.h"
#include "Runtime/Animation/Animator/AnimatorSampling.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Mono/Serialization/ScriptFieldEngineValues.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Runtime/ScriptInterface/SmallScriptTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace ZorvaEngine
{
namespace
{
using Ref = ScriptingObjectPtr;
using Str = ScriptingStringPtr;
using Arr = ScriptingArrayPtr;
using EngineCurve = ::AnimationCurve;
using EngineKey = ::KeyframeTpl<float>;

// SetCurveKeys and GetKeys copy whole key arrays with memcpy, so both structs need the same fields
// in the same order. The assert compares sizes only, so a reordered field must be matched by hand
// on the other side.
static_assert(sizeof(EngineKey) == sizeof(Keyframe), "script keys cross in the engine key's layout");

constexpr const char* kStateOutOfBounds = "Animation State out of bounds!";
constexpr const char* kScriptClassNotFound = "The script class couldn't be found";

::Animation& AnimationOf(Ref self)
{
    // The OrRaise variant leaves by exception when there is no component, so the dereference is
    // reached only with a real one.
    return *ScriptingObjectToObjectOrRaise<::Animation>(self);
}

::AnimationClip& ClipOf(Ref self)
{
    return *ScriptingObjectToObjectOrRaise<::AnimationClip>(self);
}

::AnimationState& StateOf(Ref self)
{
    ::AnimationState* state = GetAnimationStateOfScriptObject(self);
    // A script state object can exist without an engine state behind it, and every AnimationState
    // call passes through this test.
    if (state == nullptr)
        RaiseNullReferenceException("GetRef");
    return *state;
}

// The cast has no type check, so callers must pass an object whose native value really is a curve.
// SetCurve uses this form directly because it lets a curve without a native value go through as
// null; the others go through CurveOf.
EngineCurve* CurveOfOrNull(Ref self)
{
    return static_cast<EngineCurve*>(GetScriptingNativeValue(self));
}

// Same lookup as CurveOfOrNull, but for callers that need a curve to work on: null becomes a
// script exception.
EngineCurve& CurveOf(Ref self)
{
    EngineCurve* curve = CurveOfOrNull(self);
    if (curve == nullptr)
        RaiseNullReferenceException("GetRef");
    return *curve;
}

// 0 <= index < key count, else IndexOutOfRangeException named after the member; a negative index is refused
// before the curve is looked at.
EngineCurve& CurveForIndex(Ref self, int32_t index, const char* member)
{
    // Testing the sign first means that index -1 on an object without a curve raises the index
    // error and not the null-reference error.
    if (index < 0)
        RaiseIndexOutOfRangeException("%s", member);
    EngineCurve& curve = CurveOf(self);
    // With 3 keys the indices 0 to 2 pass and 3 raises. A curve without keys refuses every index.
    if (index >= curve.GetKeyCount())
        RaiseIndexOutOfRangeException("%s", member);
    return curve;
}

Ref StateObject(::AnimationState* state)
{
    // Lets GetState and the queued calls hand an engine null straight to the script as a null
    // reference, with no wrapper made for it.
    if (state == nullptr)
        return nullptr;
    // The state's m_ScriptObject slot is passed by address because the call may have to fill it as
    // well as read it. That ties the script object to the state instead of making a new one for
    // each query.
    return GetOrCreateNativeItemReferenceObject(&state->m_ScriptObject, &scripthost::ClassOf<AnimationState>());
}

core::string Text(Str string)
{
    return MakeStdStringFromScriptingString(string);
}

// --- Curve helpers ---------------------------------------------------------------------------------------------

void RemoveCurveKey(EngineCurve& curve, int index)
{
    // The range is given as first key and one past the last, so index 2 becomes 2 to 3 and takes
    // out a single key. The caller must have checked the index, which RemoveKey does through
    // CurveForIndex.
    curve.RemoveKeys(index, index + 1);
}

// Replaces all keys of the curve with the script array's content. The work is done on a local
// copy, so the sort never reorders the array the script still holds.
void SetCurveKeys(EngineCurve& curve, Arr array)
{
    const int32_t count = ScriptingArrayLength(array);
    std::vector<EngineKey> keys(static_cast<size_t>(count));
    // An empty array has no element 0 whose address could be taken, so the copy is skipped and the
    // curve is assigned zero keys.
    if (count > 0)
        std::memcpy(static_cast<void*>(keys.data()), ScriptingArrayElementAddress(array, 0, sizeof(EngineKey)),
                    sizeof(EngineKey) * static_cast<size_t>(count));
    // Scripts may pass keys in any order, but the curve is given them by ascending time: times 2,
    // 0, 1 are stored as 0, 1, 2. std::sort is not stable, so keys with equal times may end up in
    // either order.
    std::sort(keys.begin(), keys.end(), [](const EngineKey& a, const EngineKey& b) { return a.time < b.time; });
    curve.AssignKeys(keys.data(), keys.size());
}

// --- Animation -------------------------------------------------------------------------------------------------

Ref Animation_Get_Custom_PropClip(Ref self)
{
    return GetOrCreateScriptingObject(AnimationOf(self).GetClip());
}
void Animation_Set_Custom_PropClip(Ref self, Ref value)
{
    ::Animation& animation = AnimationOf(self);
    // Uses the lookup that does not raise, unlike the one for the component itself, so a script
    // can assign null as the clip.
    animation.SetClip(ScriptingObjectToObject<::AnimationClip>(value));
}
bool Animation_Get_Custom_PropPlayAutomatically(Ref self)
{
    return AnimationOf(self).GetPlayAutomatically();
}
void Animation_Set_Custom_PropPlayAutomatically(Ref self, bool value)
{
    AnimationOf(self).SetPlayAutomatically(value);
}
int32_t Animation_Get_Custom_PropWrapMode(Ref self)
{
    return AnimationOf(self).GetWrapMode();
}
void Animation_Set_Custom_PropWrapMode(Ref self, int32_t value)
{
    AnimationOf(self).SetWrapMode(value);
}
void Animation_CUSTOM_INTERNAL_CALL_Stop(Ref self)
{
    AnimationOf(self).StopAll();
}
// The component is resolved in a statement of its own before the name is converted. A missing
// component is therefore reported first, whatever the name is. The other calls that take a name
// follow the same order.
void Animation_CUSTOM_Internal_StopByName(Ref self, Str name)
{
    ::Animation& animation = AnimationOf(self);
    animation.Stop(Text(name));
}
void Animation_CUSTOM_Internal_RewindByName(Ref self, Str name)
{
    ::Animation& animation = AnimationOf(self);
    animation.Rewind(Text(name));
}
void Animation_CUSTOM_INTERNAL_CALL_Rewind(Ref self)
{
    AnimationOf(self).RewindAll();
}
void Animation_CUSTOM_INTERNAL_CALL_Sample(Ref self)
{
    AnimationOf(self).Sample();
}
bool Animation_Get_Custom_PropIsPlaying(Ref self)
{
    // Asks about the component as a whole; the named form below asks about one animation.
    return AnimationOf(self).IsPlayingAny();
}
bool Animation_CUSTOM_IsPlaying(Ref self, Str name)
{
    ::Animation& animation = AnimationOf(self);
    return animation.IsPlaying(Text(name));
}
bool Animation_CUSTOM_Play(Ref self, Str name, int32_t mode)
{
    ::Animation& animation = AnimationOf(self);
    return animation.Play(Text(name), mode);
}
void Animation_CUSTOM_CrossFade(Ref self, Str name, float fadeLength, int32_t mode)
{
    ::Animation& animation = AnimationOf(self);
    animation.CrossFade(Text(name), fadeLength, mode);
}
void Animation_CUSTOM_Blend(Ref self, Str name, float targetWeight, float fadeLength)
{
    ::Animation& animation = AnimationOf(self);
    animation.Blend(Text(name), targetWeight, fadeLength);
}
Ref Animation_CUSTOM_CrossFadeQueued(Ref self, Str name, float fadeLength, int32_t queue, int32_t mode)
{
    ::Animation& animation = AnimationOf(self);
    // The queued state comes back as a script object, or as null when the engine returns no state.
    return StateObject(animation.QueueCrossFade(Text(name), fadeLength, queue, mode));
}
Ref Animation_CUSTOM_PlayQueued(Ref self, Str name, int32_t queue, int32_t mode)
{
    ::Animation& animation = AnimationOf(self);
    // There is no separate engine call for a queued play: it is a queued cross-fade with a fade
    // length of 0, so a change to QueueCrossFade affects both script calls.
    return StateObject(animation.QueueCrossFade(Text(name), 0.0f, queue, mode));
}
void Animation_CUSTOM_AddClip(Ref self, Ref clip, Str newName, int32_t firstFrame, int32_t lastFrame, bool addLoopFrame)
{
    ::Animation& animation = AnimationOf(self);
    // The clip is looked up without raising, so a missing one reaches AddClip as the lookup's
    // result and it is the engine's AddClip that has to deal with it.
    animation.AddClip(ScriptingObjectToObject<::AnimationClip>(clip), Text(newName), firstFrame, lastFrame,
                      addLoopFrame != 0);
}
void Animation_CUSTOM_RemoveClip(Ref self, Ref clip)
{
    ::Animation& animation = AnimationOf(self);
    animation.RemoveClip(ScriptingObjectToObject<::AnimationClip>(clip));
}
int32_t Animation_CUSTOM_GetClipCount(Ref self)
{
    return AnimationOf(self).GetClipCount();
}
void Animation_CUSTOM_RemoveClip2(Ref self, Str name)
{
    ::Animation& animation = AnimationOf(self);
    animation.RemoveClipNamed(Text(name));
}
bool Animation_CUSTOM_PlayDefaultAnimation(Ref self, int32_t mode)
{
    return AnimationOf(self).PlayDefault(mode);
}
void Animation_CUSTOM_INTERNAL_CALL_SyncLayer(Ref self, int32_t layer)
{
    AnimationOf(self).SyncLayer(layer);
}
Ref Animation_CUSTOM_GetState(Ref self, Str name)
{
    ::Animation& animation = AnimationOf(self);
    // An unknown name is not an error here: a null state turns into a null script reference.
    // Compare GetStateAtIndex, which raises.
    return StateObject(animation.GetState(Text(name)));
}
Ref Animation_CUSTOM_GetStateAtIndex(Ref self, int32_t index)
{
    ::Animation& animation = AnimationOf(self);
    ::AnimationState* state = animation.GetStateAtIndex(index);
    // The engine reports a bad index by returning null, and this turns it into a script exception.
    // The state enumerator does no check of its own in get_Current and relies on this one.
    if (state == nullptr)
        RaiseZorvaException("%s", kStateOutOfBounds);
    return StateObject(state);
}
int32_t Animation_CUSTOM_GetStateCount(Ref self)
{
    return AnimationOf(self).GetStateCount();
}
bool Animation_Get_Custom_PropAnimatePhysics(Ref self)
{
    return AnimationOf(self).GetAnimatePhysics();
}
void Animation_Set_Custom_PropAnimatePhysics(Ref self, bool value)
{
    AnimationOf(self).SetAnimatePhysics(value);
}
bool Animation_Get_Custom_PropAnimateOnlyIfVisible(Ref self)
{
    // A yes-or-no view of the culling type. Only type 1 reads as true; any other value reads as
    // false, so the flag can't tell those values apart.
    return AnimationOf(self).GetCullingType() == 1;
}
void Animation_Set_Custom_PropAnimateOnlyIfVisible(Ref self, bool value)
{
    // Writes the same field as the culling type setter. Setting false stores 0 even if the type
    // held something other than 1 before.
    AnimationOf(self).SetCullingType(value ? 1 : 0);
}
int32_t Animation_Get_Custom_PropCullingType(Ref self)
{
    return AnimationOf(self).GetCullingType();
}
void Animation_Set_Custom_PropCullingType(Ref self, int32_t value)
{
    AnimationOf(self).SetCullingType(value);
}
void Animation_CUSTOM_INTERNAL_get_localBounds(Ref self, Bounds* value)
{
    // The result is dropped on purpose: the call is kept for the exception it raises when the
    // component is missing.
    AnimationOf(self);
    *value = Bounds();
}
void Animation_CUSTOM_INTERNAL_set_localBounds(Ref self, Bounds*)
{
    AnimationOf(self);
}

// --- AnimationState --------------------------------------------------------------------------------------------

float AnimationState_Get_Custom_PropTime(Ref self)
{
    // Reads take the field directly, while the setter goes through SetTime, so whatever SetTime
    // does besides storing the value is not bypassed. Speed follows the same pattern.
    return static_cast<float>(StateOf(self).m_Time);
}
void AnimationState_Set_Custom_PropTime(Ref self, float value)
{
    StateOf(self).SetTime(value);
}
float AnimationState_Get_Custom_PropSpeed(Ref self)
{
    return StateOf(self).m_Speed;
}
void AnimationState_Set_Custom_PropSpeed(Ref self, float value)
{
    StateOf(self).SetSpeed(value);
}
// A legacy clip is measured from 0: its length is the stop of its range.
float AnimationState_Get_Custom_PropLength(Ref self)
{
    return StateOf(self).m_Range.second;
}
void AnimationState_Set_Custom_PropLayer(Ref self, int32_t value)
{
    StateOf(self).SetLayer(value);
}
Ref AnimationState_Get_Custom_PropClip(Ref self)
{
    // The clip comes back through the general object wrapper, not through StateObject, because a
    // clip is an engine object of its own and not a record inside the component.
    return GetOrCreateScriptingObject(StateOf(self).GetClip());
}
Str AnimationState_Get_Custom_PropName(Ref self)
{
    return CreateScriptingStringFromStdString(StateOf(self).m_Name);
}

// --- AnimationClip ---------------------------------------------------------------------------------------------

void AnimationClip_CUSTOM_Internal_CreateAnimationClip(Ref self)
{
    // Produce works from a class ID and returns the base type, so the cast relies on kClassID
    // being the clip's own.
    auto* clip = static_cast<::AnimationClip*>(
        ::Object::Produce(::AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    // If no clip could be made, the script object is left unbound and nothing further is done to
    // it.
    if (clip == nullptr)
        return;
    // The clip gets its default values before a script can reach it, is then bound to its script
    // object, and is woken last, when both are in place.
    clip->Reset();
    if (self != nullptr)
        BindScriptingWrapper(self, clip);
    clip->AwakeAfterLoad(4);
}
float AnimationClip_Get_Custom_PropLength(Ref self)
{
    return ClipOf(self).GetLength();
}
float AnimationClip_Get_Custom_PropStartTime(Ref self)
{
    return ClipOf(self).GetRange().first;
}
float AnimationClip_Get_Custom_PropStopTime(Ref self)
{
    return ClipOf(self).GetRange().second;
}
float AnimationClip_Get_Custom_PropFrameRate(Ref self)
{
    return ClipOf(self).GetSampleRate();
}
void AnimationClip_Set_Custom_PropFrameRate(Ref self, float value)
{
    ClipOf(self).SetSampleRate(value);
}
void AnimationClip_CUSTOM_SetCurve(Ref self, Str relativePath, Ref type, Str propertyName, Ref curve)
{
    // Checked before any other argument, so a null type is the first thing to be reported.
    RaiseNullReferenceIfNull(type);
    ScriptingClassPtr klass = ScriptingClassFromTypeObject(type);
    int classID = ScriptingClassToClassID(klass);
    // Curves can be bound by class ID only to components. Any other engine class is turned into
    // -1, the same as having no usable class; an ID that is already negative skips the test, since
    // there is no class to look up.
    if (classID >= 0 && !::Object::ClassDerivesFrom(classID, ::Component::kClassID))
        classID = -1;
    PPtr<MonoScript> script;
    // User scripts share the class ID of MonoBehaviour, so the ID alone does not say which script
    // is meant and the MonoScript has to go along. For built-in components the script reference
    // stays empty.
    if (classID == MonoBehaviour::kClassID)
    {
        MonoScript* found = FindMonoScriptForClass(klass);
        if (found == nullptr)
        {
            // This is logged and not raised, so the calling script carries on and the clip keeps
            // its curves as they were. The clip itself is resolved later, so a missing clip goes
            // unreported on this path.
            ErrorString(kScriptClassNotFound);
            return;
        }
        script = found;
    }
    ::AnimationClip& clip = ClipOf(self);
    // CurveOfOrNull is used instead of CurveOf, so a curve argument without a native value reaches
    // the clip as null and raises nothing here.
    clip.SetCurve(Text(relativePath), classID, script, Text(propertyName), CurveOfOrNull(curve));
}
void AnimationClip_CUSTOM_INTERNAL_CALL_EnsureQuaternionContinuity(Ref self)
{
    ClipOf(self).EnsureQuaternionContinuity();
}
void AnimationClip_CUSTOM_INTERNAL_CALL_ClearCurves(Ref self)
{
    ClipOf(self).ClearCurves();
}
int32_t AnimationClip_Get_Custom_PropWrapMode(Ref self)
{
    return ClipOf(self).GetWrapMode();
}
void AnimationClip_Set_Custom_PropWrapMode(Ref self, int32_t value)
{
    ClipOf(self).SetWrapMode(value);
}
void AnimationClip_CUSTOM_AddEvent(Ref self, Ref evt)
{
    ::AnimationClip& clip = ClipOf(self);
    // The cast gives null both for a null reference and for an object of another class, so one
    // test covers these and an event whose record has already been destroyed.
    auto* event = dynamic_cast<AnimationEvent*>(evt);
    if (event == nullptr || event->m_Ptr == nullptr)
        RaiseNullReferenceException("(null)");
    // The record is passed by reference and m_Ptr stays set, so the script event still owns it and
    // deletes it when it is finalized.
    clip.AddEvent(*static_cast<::AnimationEvent*>(event->m_Ptr));
}
void AnimationClip_CUSTOM_INTERNAL_get_localBounds(Ref self, Bounds* value)
{
    const AABB& bounds = ClipOf(self).GetBounds();
    // Both types describe a box by its centre and its extents, so the values cross without
    // scaling. They are converted component by component because the two vector types differ.
    value->set_center(Vector3(bounds.m_Center.x, bounds.m_Center.y, bounds.m_Center.z));
    value->set_extents(Vector3(bounds.m_Extent.x, bounds.m_Extent.y, bounds.m_Extent.z));
}
void AnimationClip_CUSTOM_INTERNAL_set_localBounds(Ref self, Bounds* value)
{
    ::AnimationClip& clip = ClipOf(self);
    // Both values are read through the script type's accessors, then packed into the engine box in
    // the order centre, extents.
    const Vector3 center = value->get_center();
    const Vector3 extents = value->get_extents();
    clip.SetBounds(AABB(Vector3f(center.x, center.y, center.z), Vector3f(extents.x, extents.y, extents.z)));
}

// --- AnimationCurve --------------------------------------------------------------------------------------------

void AnimationCurve_CUSTOM_Init(Ref self, Arr keys)
{
    // The wrapper is needed as such, not just its value, because the new curve has to be stored in
    // it.
    auto* wrapper = dynamic_cast<ScriptingNativeValueObject*>(self);
    if (wrapper == nullptr)
        RaiseNullReferenceException("GetRef");
    auto* curve = new EngineCurve();
    // Stored before the keys are copied, so the curve already has an owner if the copying fails,
    // and Cleanup can free it.
    wrapper->m_NativeValue = curve;
    // The script constructor without arguments passes null, which leaves a curve with no keys.
    if (keys != nullptr)
        SetCurveKeys(*curve, keys);
}
void AnimationCurve_CUSTOM_Cleanup(Ref self)
{
    auto* wrapper = dynamic_cast<ScriptingNativeValueObject*>(self);
    // Cleanup runs from the finalizer, so it returns quietly where other calls would raise. This
    // covers a curve that was never initialised and one already cleaned up.
    if (wrapper == nullptr || wrapper->m_NativeValue == nullptr)
        return;
    delete static_cast<EngineCurve*>(wrapper->m_NativeValue);
    // Clearing the pointer makes a second Cleanup return early, and a later Evaluate raises
    // "GetRef" instead of reading freed memory.
    wrapper->m_NativeValue = nullptr;
}
float AnimationCurve_CUSTOM_Evaluate(Ref self, float time)
{
    return CurveOf(self).Evaluate(time);
}
Arr AnimationCurve_CUSTOM_GetKeys(Ref self)
{
    const EngineCurve& curve = CurveOf(self);
    const int count = curve.GetKeyCount();
    // A new script array is made on each call and filled with a copy, so editing its elements does
    // not change the curve until the array is passed to SetKeys.
    Arr array = CreateScriptingArray(&scripthost::ClassOf<Keyframe>(), count);
    if (count > 0)
        std::memcpy(ScriptingArrayElementAddress(array, 0, sizeof(EngineKey)), curve.GetKeys().data(),
                    sizeof(EngineKey) * static_cast<size_t>(count));
    return array;
}
void AnimationCurve_CUSTOM_SetKeys(Ref self, Arr keys)
{
    SetCurveKeys(CurveOf(self), keys);
}
int32_t AnimationCurve_CUSTOM_AddKey(Ref self, float time, float value)
{
    // Only a time and a value are given here, so the helper works out the slopes. The overload
    // that takes a key uses the key's own tangents.
    return AddKeyWithAutoSlopes(CurveOf(self), time, value);
}
int32_t AnimationCurve_CUSTOM_INTERNAL_CALL_AddKey_Internal(Ref self, Keyframe* key)
{
    // The engine key is built from the four named fields, so this path, unlike the array copies,
    // does not depend on the two layouts matching.
    return CurveOf(self).AddKey(EngineKey(key->m_Time, key->m_Value, key->m_InTangent, key->m_OutTangent));
}
int32_t AnimationCurve_CUSTOM_INTERNAL_CALL_MoveKey(Ref self, int32_t index, Keyframe* key)
{
    EngineCurve& curve = CurveForIndex(self, index, "MoveKey");
    // The index has passed CurveForIndex. The helper's return value goes back to the script as the
    // key's index, which may differ from the one passed in if the new time puts the key elsewhere.
    return MoveKey(curve, index, EngineKey(key->m_Time, key->m_Value, key->m_InTangent, key->m_OutTangent));
}
void AnimationCurve_CUSTOM_RemoveKey(Ref self, int32_t index)
{
    RemoveCurveKey(CurveForIndex(self, index, "RemoveKey"), index);
}
Keyframe AnimationCurve_CUSTOM_GetKey_Internal(Ref self, int32_t index)
{
    const EngineKey& key = CurveForIndex(self, index, "GetKey").GetKey(index);
    // Returned by value, so changing the result has no effect on the curve; MoveKey is the way to
    // write a key back.
    return Keyframe(key.time, key.value, key.inSlope, key.outSlope);
}
int32_t AnimationCurve_Get_Custom_PropLength(Ref self)
{
    return CurveOf(self).GetKeyCount();
}
void AnimationCurve_CUSTOM_SmoothTangents(Ref self, int32_t index, float weight)
{
    ComputeAutoSlope(CurveForIndex(self, index, "SmoothTangents"), index, weight);
}
int32_t AnimationCurve_Get_Custom_PropPreWrapMode(Ref self)
{
    return CurveOf(self).GetPreWrapMode();
}
void AnimationCurve_Set_Custom_PropPreWrapMode(Ref self, int32_t value)
{
    CurveOf(self).SetPreWrapMode(value);
}
int32_t AnimationCurve_Get_Custom_PropPostWrapMode(Ref self)
{
    return CurveOf(self).GetPostWrapMode();
}
void AnimationCurve_Set_Custom_PropPostWrapMode(Ref self, int32_t value)
{
    CurveOf(self).SetPostWrapMode(value);
}

// --- Events, infos, hashes, sampling ---------------------------------------------------------------------------

void AnimationEvent_CUSTOM_Destroy(Ref self)
{
    auto* event = dynamic_cast<AnimationEvent*>(self);
    // Like the curve's Cleanup, this is called from a finalizer and must not raise when there is
    // nothing left to free.
    if (event == nullptr || event->m_Ptr == nullptr)
        return;
    delete static_cast<::AnimationEvent*>(event->m_Ptr);
    // With the pointer cleared, a repeated Destroy does nothing and AddEvent refuses the object.
    event->m_Ptr = nullptr;
}

// Turns an ID stored in a value struct back into a script clip. An ID that no longer resolves, or
// that belongs to an object which is not a clip, gives null and no error.
Ref AnimationInfo_CUSTOM_ClipInstanceToScriptingObject(int32_t instanceID)
{
    ::Object* object = ResolveInstanceID(instanceID);
    if (object == nullptr || !object->IsDerivedFrom(::AnimationClip::kClassID))
        return nullptr;
    return GetOrCreateScriptingObject(object);
}

void GameObject_CUSTOM_SampleAnimation(Ref self, Ref clip, float time)
{
    ::GameObject& target = *ScriptingObjectToObjectOrRaise<::GameObject>(self);
    ::AnimationClip& sampled = ClipOf(clip);
    // Both objects are resolved by now, the GameObject first, so when both are missing the error
    // is about the GameObject.
    SampleAnimation(target, sampled, time);
}
} // namespace

int32_t AnimatorStringToHash(Str name)
{
    if (name == nullptr)
        return 0;
    const char16_t* chars = name->GetChars();
    const int count = name->GetLength();
    // For ASCII text the UTF-8 bytes equal the low bytes of the UTF-16 characters, so both
    // branches give the same hash and this one saves building a string. "A" is the byte 0x41
    // either way, whereas U+00E9 becomes the two bytes C3 A9 and has to be converted.
    if (IsAsciiUtf16(chars, count))
    {
        uint32_t crc = CRC32Begin();
        for (int i = 0; i < count; ++i)
        {
            const unsigned char low = static_cast<unsigned char>(chars[i]);
            crc = CRC32Update(crc, &low, 1);
        }
        // The 32 bits are kept and only read as signed, so hashes from 0x80000000 upwards are
        // negative in scripts: 0xFFFFFFFF becomes -1.
        return static_cast<int32_t>(CRC32End(crc));
    }
    const core::string utf8 = Text(name);
    return static_cast<int32_t>(ComputeCRC32(utf8.data(), utf8.size()));
}

// Each entry ties a full script name to a function above, and the call sites in
// AnimationScriptAPI.cpp look up the same strings. The string carries no parameter types, so a
// changed signature must be changed at its call site too.
void RegisterAnimationInternalCalls()
{
// The name is built by joining adjacent string literals, so class and member must be written as
// literals and not passed as variables.
#define ZORVA_REGISTER(cls, member, function) RegisterInternalCallFunction("ZorvaEngine." cls "::" member, &function)
    ZORVA_REGISTER("AnimationEvent", "Destroy", AnimationEvent_CUSTOM_Destroy);

    ZORVA_REGISTER("AnimationClip", "Internal_CreateAnimationClip", AnimationClip_CUSTOM_Internal_CreateAnimationClip);
    ZORVA_REGISTER("AnimationClip", "get_length", AnimationClip_Get_Custom_PropLength);
    ZORVA_REGISTER("AnimationClip", "get_startTime", AnimationClip_Get_Custom_PropStartTime);
    ZORVA_REGISTER("AnimationClip", "get_stopTime", AnimationClip_Get_Custom_PropStopTime);
    ZORVA_REGISTER("AnimationClip", "get_frameRate", AnimationClip_Get_Custom_PropFrameRate);
    ZORVA_REGISTER("AnimationClip", "set_frameRate", AnimationClip_Set_Custom_PropFrameRate);
    ZORVA_REGISTER("AnimationClip", "SetCurve", AnimationClip_CUSTOM_SetCurve);
    ZORVA_REGISTER("AnimationClip", "INTERNAL_CALL_EnsureQuaternionContinuity",
                   AnimationClip_CUSTOM_INTERNAL_CALL_EnsureQuaternionContinuity);
    ZORVA_REGISTER("AnimationClip", "INTERNAL_CALL_ClearCurves", AnimationClip_CUSTOM_INTERNAL_CALL_ClearCurves);
    ZORVA_REGISTER("AnimationClip", "get_wrapMode", AnimationClip_Get_Custom_PropWrapMode);
    ZORVA_REGISTER("AnimationClip", "set_wrapMode", AnimationClip_Set_Custom_PropWrapMode);
    ZORVA_REGISTER("AnimationClip", "AddEvent", AnimationClip_CUSTOM_AddEvent);
    ZORVA_REGISTER("AnimationClip", "INTERNAL_get_localBounds", AnimationClip_CUSTOM_INTERNAL_get_localBounds);
    ZORVA_REGISTER("AnimationClip", "INTERNAL_set_localBounds", AnimationClip_CUSTOM_INTERNAL_set_localBounds);

    ZORVA_REGISTER("AnimationCurve", "Init", AnimationCurve_CUSTOM_Init);
    ZORVA_REGISTER("AnimationCurve", "Cleanup", AnimationCurve_CUSTOM_Cleanup);
    ZORVA_REGISTER("AnimationCurve", "Evaluate", AnimationCurve_CUSTOM_Evaluate);
    ZORVA_REGISTER("AnimationCurve", "GetKeys", AnimationCurve_CUSTOM_GetKeys);
    ZORVA_REGISTER("AnimationCurve", "SetKeys", AnimationCurve_CUSTOM_SetKeys);
    ZORVA_REGISTER("AnimationCurve", "AddKey", AnimationCurve_CUSTOM_AddKey);
    ZORVA_REGISTER("AnimationCurve", "INTERNAL_CALL_AddKey_Internal",
                   AnimationCurve_CUSTOM_INTERNAL_CALL_AddKey_Internal);
    ZORVA_REGISTER("AnimationCurve", "INTERNAL_CALL_MoveKey", AnimationCurve_CUSTOM_INTERNAL_CALL_MoveKey);
    ZORVA_REGISTER("AnimationCurve", "RemoveKey", AnimationCurve_CUSTOM_RemoveKey);
    ZORVA_REGISTER("AnimationCurve", "GetKey_Internal", AnimationCurve_CUSTOM_GetKey_Internal);
    ZORVA_REGISTER("AnimationCurve", "get_length", AnimationCurve_Get_Custom_PropLength);
    ZORVA_REGISTER("AnimationCurve", "SmoothTangents", AnimationCurve_CUSTOM_SmoothTangents);
    ZORVA_REGISTER("AnimationCurve", "get_preWrapMode", AnimationCurve_Get_Custom_PropPreWrapMode);
    ZORVA_REGISTER("AnimationCurve", "set_preWrapMode", AnimationCurve_Set_Custom_PropPreWrapMode);
    ZORVA_REGISTER("AnimationCurve", "get_postWrapMode", AnimationCurve_Get_Custom_PropPostWrapMode);
    ZORVA_REGISTER("AnimationCurve", "set_postWrapMode", AnimationCurve_Set_Custom_PropPostWrapMode);

    ZORVA_REGISTER("Animation", "get_clip", Animation_Get_Custom_PropClip);
    ZORVA_REGISTER("Animation", "set_clip", Animation_Set_Custom_PropClip);
    ZORVA_REGISTER("Animation", "get_playAutomatically", Animation_Get_Custom_PropPlayAutomatically);
    ZORVA_REGISTER("Animation", "set_playAutomatically", Animation_Set_Custom_PropPlayAutomatically);
    ZORVA_REGISTER("Animation", "get_wrapMode", Animation_Get_Custom_PropWrapMode);
    ZORVA_REGISTER("Animation", "set_wrapMode", Animation_Set_Custom_PropWrapMode);
    // Overloads can't share an entry, since the name is all that identifies one. Stop and Rewind
    // therefore have one name for the whole component and another for a named animation.
    ZORVA_REGISTER("Animation", "INTERNAL_CALL_Stop", Animation_CUSTOM_INTERNAL_CALL_Stop);
    ZORVA_REGISTER("Animation", "Internal_StopByName", Animation_CUSTOM_Internal_StopByName);
    ZORVA_REGISTER("Animation", "Internal_RewindByName", Animation_CUSTOM_Internal_RewindByName);
    ZORVA_REGISTER("Animation", "INTERNAL_CALL_Rewind", Animation_CUSTOM_INTERNAL_CALL_Rewind);
    ZORVA_REGISTER("Animation", "INTERNAL_CALL_Sample", Animation_CUSTOM_INTERNAL_CALL_Sample);
    ZORVA_REGISTER("Animation", "get_isPlaying", Animation_Get_Custom_PropIsPlaying);
    ZORVA_REGISTER("Animation", "IsPlaying", Animation_CUSTOM_IsPlaying);
    ZORVA_REGISTER("Animation", "Play", Animation_CUSTOM_Play);
    ZORVA_REGISTER("Animation", "CrossFade", Animation_CUSTOM_CrossFade);
    ZORVA_REGISTER("Animation", "Blend", Animation_CUSTOM_Blend);
    ZORVA_REGISTER("Animation", "CrossFadeQueued", Animation_CUSTOM_CrossFadeQueued);
    ZORVA_REGISTER("Animation", "PlayQueued", Animation_CUSTOM_PlayQueued);
    ZORVA_REGISTER("Animation", "AddClip", Animation_CUSTOM_AddClip);
    ZORVA_REGISTER("Animation", "RemoveClip", Animation_CUSTOM_RemoveClip);
    ZORVA_REGISTER("Animation", "GetClipCount", Animation_CUSTOM_GetClipCount);
    // The form of RemoveClip that takes a name; the 2 keeps it apart from the entry that takes a
    // clip.
    ZORVA_REGISTER("Animation", "RemoveClip2", Animation_CUSTOM_RemoveClip2);
    ZORVA_REGISTER("Animation", "PlayDefaultAnimation", Animation_CUSTOM_PlayDefaultAnimation);
    ZORVA_REGISTER("Animation", "INTERNAL_CALL_SyncLayer", Animation_CUSTOM_INTERNAL_CALL_SyncLayer);
    ZORVA_REGISTER("Animation", "GetState", Animation_CUSTOM_GetState);
    ZORVA_REGISTER("Animation", "GetStateAtIndex", Animation_CUSTOM_GetStateAtIndex);
    ZORVA_REGISTER("Animation", "GetStateCount", Animation_CUSTOM_GetStateCount);
    ZORVA_REGISTER("Animation", "get_animatePhysics", Animation_Get_Custom_PropAnimatePhysics);
    ZORVA_REGISTER("Animation", "set_animatePhysics", Animation_Set_Custom_PropAnimatePhysics);
    ZORVA_REGISTER("Animation", "get_animateOnlyIfVisible", Animation_Get_Custom_PropAnimateOnlyIfVisible);
    ZORVA_REGISTER("Animation", "set_animateOnlyIfVisible", Animation_Set_Custom_PropAnimateOnlyIfVisible);
    ZORVA_REGISTER("Animation", "get_cullingType", Animation_Get_Custom_PropCullingType);
    ZORVA_REGISTER("Animation", "set_cullingType", Animation_Set_Custom_PropCullingType);
    ZORVA_REGISTER("Animation", "INTERNAL_get_localBounds", Animation_CUSTOM_INTERNAL_get_localBounds);
    ZORVA_REGISTER("Animation", "INTERNAL_set_localBounds", Animation_CUSTOM_INTERNAL_set_localBounds);

    ZORVA_REGISTER("AnimationState", "get_time", AnimationState_Get_Custom_PropTime);
    ZORVA_REGISTER("AnimationState", "set_time", AnimationState_Set_Custom_PropTime);
    ZORVA_REGISTER("AnimationState", "get_speed", AnimationState_Get_Custom_PropSpeed);
    ZORVA_REGISTER("AnimationState", "set_speed", AnimationState_Set_Custom_PropSpeed);
    ZORVA_REGISTER("AnimationState", "get_length", AnimationState_Get_Custom_PropLength);
    ZORVA_REGISTER("AnimationState", "set_layer", AnimationState_Set_Custom_PropLayer);
    ZORVA_REGISTER("AnimationState", "get_clip", AnimationState_Get_Custom_PropClip);
    ZORVA_REGISTER("AnimationState", "get_name", AnimationState_Get_Custom_PropName);

    ZORVA_REGISTER("GameObject", "SampleAnimation", GameObject_CUSTOM_SampleAnimation);
#undef ZORVA_REGISTER
}

// Must run as well as RegisterAnimationInternalCalls before scripts use AnimationInfo::get_clip or
// any name hash, because these two entries are not in the larger list.
void RegisterAnimationInfoInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.AnimationInfo::ClipInstanceToScriptingObject",
                                 &AnimationInfo_CUSTOM_ClipInstanceToScriptingObject);
    // Scripts get the very function that engine code can call through the header, so hashes
    // computed on either side agree.
    RegisterInternalCallFunction("ZorvaEngine.Animator::StringToHash", &AnimatorStringToHash);
}
} // namespace ZorvaEngine
