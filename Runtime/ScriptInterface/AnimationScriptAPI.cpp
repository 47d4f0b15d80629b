// The script side of the animation classes: overloads that fill in defaults and forward to the internal
// calls, bound by name on first use. Float results go through the host's float wrapper.

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"

#include <climits>

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;
using Str = ScriptingStringPtr;
using Arr = ScriptingArrayPtr;

// Builds the full name under which the engine side registers the function. A misspelt name still
// compiles, because the string is only looked up when the call is first used. The template
// argument gives the signature and has to agree with the registered function, parameter by
// parameter.
#define ZORVA_ANIMATION_CALL(name) "ZorvaEngine.Animation::" name
const InternalCallSite<Ref(Ref)> s_GetClip(ZORVA_ANIMATION_CALL("get_clip"));
const InternalCallSite<void(Ref, Ref)> s_SetClip(ZORVA_ANIMATION_CALL("set_clip"));
const InternalCallSite<bool(Ref)> s_GetPlayAutomatically(ZORVA_ANIMATION_CALL("get_playAutomatically"));
const InternalCallSite<void(Ref, bool)> s_SetPlayAutomatically(ZORVA_ANIMATION_CALL("set_playAutomatically"));
const InternalCallSite<int32_t(Ref)> s_GetWrapMode(ZORVA_ANIMATION_CALL("get_wrapMode"));
const InternalCallSite<void(Ref, int32_t)> s_SetWrapMode(ZORVA_ANIMATION_CALL("set_wrapMode"));
// Stop and Rewind each have two sites, as their overloads are registered under different names.
const InternalCallSite<void(Ref)> s_Stop(ZORVA_ANIMATION_CALL("INTERNAL_CALL_Stop"));
const InternalCallSite<void(Ref, Str)> s_StopByName(ZORVA_ANIMATION_CALL("Internal_StopByName"));
const InternalCallSite<void(Ref, Str)> s_RewindByName(ZORVA_ANIMATION_CALL("Internal_RewindByName"));
const InternalCallSite<void(Ref)> s_Rewind(ZORVA_ANIMATION_CALL("INTERNAL_CALL_Rewind"));
const InternalCallSite<void(Ref)> s_Sample(ZORVA_ANIMATION_CALL("INTERNAL_CALL_Sample"));
const InternalCallSite<bool(Ref)> s_GetIsPlaying(ZORVA_ANIMATION_CALL("get_isPlaying"));
const InternalCallSite<bool(Ref, Str)> s_IsPlaying(ZORVA_ANIMATION_CALL("IsPlaying"));
const InternalCallSite<bool(Ref, Str, int32_t)> s_Play(ZORVA_ANIMATION_CALL("Play"));
const InternalCallSite<void(Ref, Str, float, int32_t)> s_CrossFade(ZORVA_ANIMATION_CALL("CrossFade"));
const InternalCallSite<void(Ref, Str, float, float)> s_Blend(ZORVA_ANIMATION_CALL("Blend"));
const InternalCallSite<Ref(Ref, Str, float, int32_t, int32_t)>
    s_CrossFadeQueued(ZORVA_ANIMATION_CALL("CrossFadeQueued"));
const InternalCallSite<Ref(Ref, Str, int32_t, int32_t)> s_PlayQueued(ZORVA_ANIMATION_CALL("PlayQueued"));
const InternalCallSite<void(Ref, Ref, Str, int32_t, int32_t, bool)> s_AddClip(ZORVA_ANIMATION_CALL("AddClip"));
const InternalCallSite<void(Ref, Ref)> s_RemoveClip(ZORVA_ANIMATION_CALL("RemoveClip"));
const InternalCallSite<int32_t(Ref)> s_GetClipCount(ZORVA_ANIMATION_CALL("GetClipCount"));
// Backs the RemoveClip overload that takes a name; the plain entry above takes a clip object.
const InternalCallSite<void(Ref, Str)> s_RemoveClip2(ZORVA_ANIMATION_CALL("RemoveClip2"));
const InternalCallSite<bool(Ref, int32_t)> s_PlayDefaultAnimation(ZORVA_ANIMATION_CALL("PlayDefaultAnimation"));
const InternalCallSite<void(Ref, int32_t)> s_SyncLayer(ZORVA_ANIMATION_CALL("INTERNAL_CALL_SyncLayer"));
const InternalCallSite<Ref(Ref, Str)> s_GetState(ZORVA_ANIMATION_CALL("GetState"));
const InternalCallSite<Ref(Ref, int32_t)> s_GetStateAtIndex(ZORVA_ANIMATION_CALL("GetStateAtIndex"));
const InternalCallSite<int32_t(Ref)> s_GetStateCount(ZORVA_ANIMATION_CALL("GetStateCount"));
const InternalCallSite<bool(Ref)> s_GetAnimatePhysics(ZORVA_ANIMATION_CALL("get_animatePhysics"));
const InternalCallSite<void(Ref, bool)> s_SetAnimatePhysics(ZORVA_ANIMATION_CALL("set_animatePhysics"));
const InternalCallSite<bool(Ref)> s_GetAnimateOnlyIfVisible(ZORVA_ANIMATION_CALL("get_animateOnlyIfVisible"));
const InternalCallSite<void(Ref, bool)> s_SetAnimateOnlyIfVisible(ZORVA_ANIMATION_CALL("set_animateOnlyIfVisible"));
const InternalCallSite<int32_t(Ref)> s_GetCullingType(ZORVA_ANIMATION_CALL("get_cullingType"));
const InternalCallSite<void(Ref, int32_t)> s_SetCullingType(ZORVA_ANIMATION_CALL("set_cullingType"));
// Bounds cross by pointer in both directions: the getter fills the caller's struct and the setter
// reads from it.
const InternalCallSite<void(Ref, Bounds*)> s_GetLocalBounds(ZORVA_ANIMATION_CALL("INTERNAL_get_localBounds"));
const InternalCallSite<void(Ref, Bounds*)> s_SetLocalBounds(ZORVA_ANIMATION_CALL("INTERNAL_set_localBounds"));
#undef ZORVA_ANIMATION_CALL

// Same scheme as for Animation, with the AnimationState prefix. Each macro is undefined after its
// group, so a site can't pick up the wrong class by accident.
#define ZORVA_STATE_CALL(name) "ZorvaEngine.AnimationState::" name
const InternalCallSite<float(Ref)> s_StateGetTime(ZORVA_STATE_CALL("get_time"));
const InternalCallSite<void(Ref, float)> s_StateSetTime(ZORVA_STATE_CALL("set_time"));
const InternalCallSite<float(Ref)> s_StateGetSpeed(ZORVA_STATE_CALL("get_speed"));
const InternalCallSite<void(Ref, float)> s_StateSetSpeed(ZORVA_STATE_CALL("set_speed"));
const InternalCallSite<float(Ref)> s_StateGetLength(ZORVA_STATE_CALL("get_length"));
const InternalCallSite<void(Ref, int32_t)> s_StateSetLayer(ZORVA_STATE_CALL("set_layer"));
const InternalCallSite<Ref(Ref)> s_StateGetClip(ZORVA_STATE_CALL("get_clip"));
const InternalCallSite<Str(Ref)> s_StateGetName(ZORVA_STATE_CALL("get_name"));
#undef ZORVA_STATE_CALL

#define ZORVA_CLIP_CALL(name) "ZorvaEngine.AnimationClip::" name
const InternalCallSite<void(Ref)> s_CreateClip(ZORVA_CLIP_CALL("Internal_CreateAnimationClip"));
const InternalCallSite<float(Ref)> s_ClipLength(ZORVA_CLIP_CALL("get_length"));
const InternalCallSite<float(Ref)> s_ClipStartTime(ZORVA_CLIP_CALL("get_startTime"));
const InternalCallSite<float(Ref)> s_ClipStopTime(ZORVA_CLIP_CALL("get_stopTime"));
const InternalCallSite<float(Ref)> s_ClipFrameRate(ZORVA_CLIP_CALL("get_frameRate"));
const InternalCallSite<void(Ref, float)> s_ClipSetFrameRate(ZORVA_CLIP_CALL("set_frameRate"));
// The arguments are the path, the component type, the property name and the curve. The type and
// the curve are both plain references here, so the compiler won't notice if they are swapped.
const InternalCallSite<void(Ref, Str, Ref, Str, Ref)> s_ClipSetCurve(ZORVA_CLIP_CALL("SetCurve"));
const InternalCallSite<void(Ref)> s_ClipEnsureContinuity(ZORVA_CLIP_CALL("INTERNAL_CALL_EnsureQuaternionContinuity"));
const InternalCallSite<void(Ref)> s_ClipClearCurves(ZORVA_CLIP_CALL("INTERNAL_CALL_ClearCurves"));
const InternalCallSite<int32_t(Ref)> s_ClipGetWrapMode(ZORVA_CLIP_CALL("get_wrapMode"));
const InternalCallSite<void(Ref, int32_t)> s_ClipSetWrapMode(ZORVA_CLIP_CALL("set_wrapMode"));
const InternalCallSite<void(Ref, Ref)> s_ClipAddEvent(ZORVA_CLIP_CALL("AddEvent"));
const InternalCallSite<void(Ref, Bounds*)> s_ClipGetLocalBounds(ZORVA_CLIP_CALL("INTERNAL_get_localBounds"));
const InternalCallSite<void(Ref, Bounds*)> s_ClipSetLocalBounds(ZORVA_CLIP_CALL("INTERNAL_set_localBounds"));
#undef ZORVA_CLIP_CALL

#define ZORVA_CURVE_CALL(name) "ZorvaEngine.AnimationCurve::" name
// The array may be null, which stands for a curve without keys.
const InternalCallSite<void(Ref, Arr)> s_CurveInit(ZORVA_CURVE_CALL("Init"));
const InternalCallSite<void(Ref)> s_CurveCleanup(ZORVA_CURVE_CALL("Cleanup"));
const InternalCallSite<float(Ref, float)> s_CurveEvaluate(ZORVA_CURVE_CALL("Evaluate"));
const InternalCallSite<Arr(Ref)> s_CurveGetKeys(ZORVA_CURVE_CALL("GetKeys"));
const InternalCallSite<void(Ref, Arr)> s_CurveSetKeys(ZORVA_CURVE_CALL("SetKeys"));
const InternalCallSite<int32_t(Ref, float, float)> s_CurveAddKey(ZORVA_CURVE_CALL("AddKey"));
// A single key goes in by pointer, while GetKey_Internal below returns one by value. The native
// functions are declared the same way, and the two forms can't be mixed.
const InternalCallSite<int32_t(Ref, Keyframe*)>
    s_CurveAddKeyInternal(ZORVA_CURVE_CALL("INTERNAL_CALL_AddKey_Internal"));
const InternalCallSite<int32_t(Ref, int32_t, Keyframe*)> s_CurveMoveKey(ZORVA_CURVE_CALL("INTERNAL_CALL_MoveKey"));
const InternalCallSite<void(Ref, int32_t)> s_CurveRemoveKey(ZORVA_CURVE_CALL("RemoveKey"));
const InternalCallSite<Keyframe(Ref, int32_t)> s_CurveGetKey(ZORVA_CURVE_CALL("GetKey_Internal"));
const InternalCallSite<int32_t(Ref)> s_CurveLength(ZORVA_CURVE_CALL("get_length"));
const InternalCallSite<void(Ref, int32_t, float)> s_CurveSmoothTangents(ZORVA_CURVE_CALL("SmoothTangents"));
const InternalCallSite<int32_t(Ref)> s_CurveGetPreWrap(ZORVA_CURVE_CALL("get_preWrapMode"));
const InternalCallSite<void(Ref, int32_t)> s_CurveSetPreWrap(ZORVA_CURVE_CALL("set_preWrapMode"));
const InternalCallSite<int32_t(Ref)> s_CurveGetPostWrap(ZORVA_CURVE_CALL("get_postWrapMode"));
const InternalCallSite<void(Ref, int32_t)> s_CurveSetPostWrap(ZORVA_CURVE_CALL("set_postWrapMode"));
#undef ZORVA_CURVE_CALL

const InternalCallSite<void(Ref)> s_EventDestroy("ZorvaEngine.AnimationEvent::Destroy");
// This site and the one for StringToHash are served by RegisterAnimationInfoInternalCalls, not by
// the registration function that covers the other names in this list.
const InternalCallSite<Ref(int32_t)>
    s_ClipInstanceToScriptingObject("ZorvaEngine.AnimationInfo::ClipInstanceToScriptingObject");
const InternalCallSite<int32_t(Str)> s_StringToHash("ZorvaEngine.Animator::StringToHash");

// Only allocates the script object on the host heap. It does not call Construct, so each Create
// below does that itself before handing the object out.
template <class T> T* NewScriptObject()
{
    return static_cast<T*>(scripthost::Heap::NewObject(&scripthost::ClassOf<T>()));
}

// Narrows a reference that an internal call returned. Null stays null and an object of another
// class also becomes null, so callers get either the right type or nothing.
template <class T> T* As(Ref object)
{
    return dynamic_cast<T*>(object);
}

::AnimationEvent* EventData(AnimationEvent* event)
{
    // The event's accessors work directly on the engine record with no internal call in between,
    // so the missing-record test that the bindings do elsewhere has to be done here.
    if (event->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return static_cast<::AnimationEvent*>(event->m_Ptr);
}

// Makes a new script string from engine text, so what the script receives is independent of the
// event's own field.
ManagedString* Utf8(const core::string& text)
{
    return CreateScriptingStringFromStdString(text);
}
} // namespace

// --- AnimationCurve --------------------------------------------------------------------------------------------

void AnimationCurve::Construct()
{
    // The null array makes Init create the native curve and leave it empty.
    s_CurveInit(this, nullptr);
}
void AnimationCurve::Construct(scripthost::ArrayOf<Keyframe>* keys)
{
    // Init copies the keys and sorts them by time, so the caller's array is neither kept nor
    // reordered. A null array gives an empty curve, as in the constructor without arguments.
    s_CurveInit(this, keys);
}
// Frees the native curve that Construct created. Cleanup accepts an object that has none, so an
// instance whose constructor never ran can be finalized too.
void AnimationCurve::Finalize()
{
    s_CurveCleanup(this);
}
// For engine code that needs a script curve. It performs the two steps that "new" does in a
// script, allocation and constructor; without the second, every other method would raise for want
// of a native curve.
AnimationCurve* AnimationCurve::Create(scripthost::ArrayOf<Keyframe>* keys)
{
    AnimationCurve* curve = NewScriptObject<AnimationCurve>();
    curve->Construct(keys);
    return curve;
}
float AnimationCurve::Evaluate(float time)
{
    return scripthost::InvokeFloatInternalCall(s_CurveEvaluate, static_cast<Ref>(this), time);
}
scripthost::ArrayOf<Keyframe>* AnimationCurve::get_keys()
{
    // The result is a fresh copy. Changing an element has no effect until the whole array goes
    // back through set_keys.
    return static_cast<scripthost::ArrayOf<Keyframe>*>(s_CurveGetKeys(this));
}
void AnimationCurve::set_keys(scripthost::ArrayOf<Keyframe>* value)
{
    // Replaces all existing keys. The curve stores them by time, so an index into this array need
    // not be the same key's index in the curve.
    s_CurveSetKeys(this, value);
}
int32_t AnimationCurve::AddKey(float time, float value)
{
    // Slopes are worked out by the engine for this form, whereas the overload taking a Keyframe
    // keeps the tangents in the key.
    return s_CurveAddKey(this, time, value);
}
int32_t AnimationCurve::AddKey(Keyframe key)
{
    // The pointer refers to the by-value parameter, which lives only as long as this call. The
    // native side reads the four fields at once and keeps no pointer.
    return s_CurveAddKeyInternal(this, &key);
}
int32_t AnimationCurve::MoveKey(int32_t index, Keyframe key)
{
    // The index is checked natively: anything outside 0 to length - 1 raises an index error. Use
    // the returned index afterwards, since the new time can change the key's place.
    return s_CurveMoveKey(this, index, &key);
}
void AnimationCurve::RemoveKey(int32_t index)
{
    s_CurveRemoveKey(this, index);
}
Keyframe AnimationCurve::get_Item(int32_t index)
{
    // Backs the script indexer. It returns a copy, so writing to a field of the result does not
    // alter the curve.
    return s_CurveGetKey(this, index);
}
int32_t AnimationCurve::get_length()
{
    return s_CurveLength(this);
}
void AnimationCurve::SmoothTangents(int32_t index, float weight)
{
    // Raises for an index outside the keys, like MoveKey and RemoveKey; the weight is handed on
    // unchecked.
    s_CurveSmoothTangents(this, index, weight);
}
int32_t AnimationCurve::get_preWrapMode()
{
    return s_CurveGetPreWrap(this);
}
void AnimationCurve::set_preWrapMode(int32_t value)
{
    s_CurveSetPreWrap(this, value);
}
int32_t AnimationCurve::get_postWrapMode()
{
    return s_CurveGetPostWrap(this);
}
void AnimationCurve::set_postWrapMode(int32_t value)
{
    s_CurveSetPostWrap(this, value);
}

// Builds a straight line from two keys whose facing tangents equal the slope between them. From
// (0, 1) to (2, 5) the slope is (5 - 1) / (2 - 0) = 2, so the first key leaves with 2 and the
// second arrives with 2. The two times must differ, because their difference is the divisor.
AnimationCurve* AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    // Differences and quotient are computed in double and rounded to float once at the end, which
    // avoids rounding each step separately.
    const float slope = static_cast<float>((static_cast<double>(valueEnd) - static_cast<double>(valueStart)) /
                                           (static_cast<double>(timeEnd) - static_cast<double>(timeStart)));
    // The outer tangents, into the first key and out of the last, are 0, as no neighbouring key
    // lies on those sides.
    auto* keys = scripthost::NewArrayOf<Keyframe>(&scripthost::ClassOf<Keyframe>(), 2);
    (*keys)[0] = Keyframe(timeStart, valueStart, 0.0f, slope);
    (*keys)[1] = Keyframe(timeEnd, valueEnd, slope, 0.0f);
    return Create(keys);
}

// The same two keys as Linear but with all tangents 0, so the curve leaves the start value and
// reaches the end value flat. No slope is computed, so nothing is divided here.
AnimationCurve* AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    auto* keys = scripthost::NewArrayOf<Keyframe>(&scripthost::ClassOf<Keyframe>(), 2);
    (*keys)[0] = Keyframe(timeStart, valueStart, 0.0f, 0.0f);
    (*keys)[1] = Keyframe(timeEnd, valueEnd, 0.0f, 0.0f);
    // Create copies the keys into the native curve, so the temporary array is not needed after
    // this call.
    return Create(keys);
}

// Lists what scripts can see, by the names they look up. An overloaded method needs a static_cast
// to pick one signature, and its overloads then share a script name. Construct appears as ".ctor",
// while Create is left out because it exists for engine code only.
void AnimationCurve::DeclareScriptMembers(scripthost::ClassBuilder<AnimationCurve>& c)
{
    using C = AnimationCurve;
    // The native value is engine data, not a script field.
    c.Finalizer<&C::Finalize>()
        .Method<static_cast<void (C::*)()>(&C::Construct)>(".ctor")
        .Method<static_cast<void (C::*)(scripthost::ArrayOf<Keyframe>*)>(&C::Construct)>(".ctor")
        .Method<&C::Evaluate>("Evaluate")
        .Method<&C::get_keys>("get_keys")
        .Method<&C::set_keys>("set_keys")
        .Method<static_cast<int32_t (C::*)(float, float)>(&C::AddKey)>("AddKey")
        .Method<static_cast<int32_t (C::*)(Keyframe)>(&C::AddKey)>("AddKey")
        .Method<&C::MoveKey>("MoveKey")
        .Method<&C::RemoveKey>("RemoveKey")
        .Method<&C::get_Item>("get_Item")
        .Method<&C::get_length>("get_length")
        .Method<&C::SmoothTangents>("SmoothTangents")
        .Method<&C::get_preWrapMode>("get_preWrapMode")
        .Method<&C::set_preWrapMode>("set_preWrapMode")
        .Method<&C::get_postWrapMode>("get_postWrapMode")
        .Method<&C::set_postWrapMode>("set_postWrapMode")
        .Method<&C::Linear>("Linear")
        .Method<&C::EaseInOut>("EaseInOut");
}

// --- AnimationEvent --------------------------------------------------------------------------------------------

void AnimationEvent::Construct()
{
    // Keeps an existing record, so running the constructor twice neither leaks the first one nor
    // loses the values set on it.
    if (m_Ptr == nullptr)
        m_Ptr = new ::AnimationEvent();
}
void AnimationEvent::Finalize()
{
    // The record is allocated in Construct but freed on the bindings side, which also clears
    // m_Ptr. The two places must go on using matching new and delete of the engine type.
    s_EventDestroy(this);
}
// Gives engine code an event that is ready for use. Without the Construct step there would be no
// record and each accessor would raise.
AnimationEvent* AnimationEvent::Create()
{
    AnimationEvent* event = NewScriptObject<AnimationEvent>();
    event->Construct();
    return event;
}
float AnimationEvent::get_time()
{
    return EventData(this)->time;
}
void AnimationEvent::set_time(float value)
{
    // Writes straight into this event's own record, the one that AddEvent later passes to a clip.
    EventData(this)->time = value;
}
ManagedString* AnimationEvent::get_functionName()
{
    // Each call makes a new script string, so two reads give equal text but not necessarily the
    // same object.
    return Utf8(EventData(this)->functionName);
}
void AnimationEvent::set_functionName(ManagedString* value)
{
    // The text is converted into the engine's own string type, so the record holds no reference to
    // the script string.
    EventData(this)->functionName = MakeStdStringFromScriptingString(value);
}
ManagedString* AnimationEvent::get_stringParameter()
{
    // The engine field behind the script's stringParameter is called data, so look for that name
    // when following the value through the engine.
    return Utf8(EventData(this)->data);
}
void AnimationEvent::set_stringParameter(ManagedString* value)
{
    EventData(this)->data = MakeStdStringFromScriptingString(value);
}

// m_Ptr is not declared as a script field, so the record's address stays out of the script's view.
// The finalizer has to be listed, since it is what frees the record.
void AnimationEvent::DeclareScriptMembers(scripthost::ClassBuilder<AnimationEvent>& c)
{
    using C = AnimationEvent;
    c.Field<&C::m_Source>("m_Source", scripthost::kFieldPrivate)
        .Finalizer<&C::Finalize>()
        .Method<&C::Construct>(".ctor")
        .Method<&C::get_time>("get_time")
        .Method<&C::set_time>("set_time")
        .Method<&C::get_functionName>("get_functionName")
        .Method<&C::set_functionName>("set_functionName")
        .Method<&C::get_stringParameter>("get_stringParameter")
        .Method<&C::set_stringParameter>("set_stringParameter");
}

// --- AnimationClip ---------------------------------------------------------------------------------------------

void AnimationClip::Construct()
{
    // Creates the engine clip and binds it to this script object. Until that has happened, the
    // other methods find no clip and raise.
    s_CreateClip(this);
}
// For engine code: allocates the script object, then creates the engine clip behind it. Skipping
// Construct would return an object that looks valid but has no clip.
AnimationClip* AnimationClip::Create()
{
    AnimationClip* clip = NewScriptObject<AnimationClip>();
    clip->Construct();
    return clip;
}
float AnimationClip::get_length()
{
    return scripthost::InvokeFloatInternalCall(s_ClipLength, static_cast<Ref>(this));
}
float AnimationClip::get_startTime()
{
    // Start and stop time are the two ends of the clip's range, read separately; the length comes
    // from a call of its own and is not computed from them here.
    return scripthost::InvokeFloatInternalCall(s_ClipStartTime, static_cast<Ref>(this));
}
float AnimationClip::get_stopTime()
{
    return scripthost::InvokeFloatInternalCall(s_ClipStopTime, static_cast<Ref>(this));
}
float AnimationClip::get_frameRate()
{
    return scripthost::InvokeFloatInternalCall(s_ClipFrameRate, static_cast<Ref>(this));
}
void AnimationClip::set_frameRate(float value)
{
    s_ClipSetFrameRate(this, value);
}
void AnimationClip::SetCurve(ManagedString* relativePath, ManagedObject* type, ManagedString* propertyName,
                             AnimationCurve* curve)
{
    // A null type raises. A script class that can't be found is only logged and the clip stays
    // unchanged, so a return from this call does not prove that the curve was set.
    s_ClipSetCurve(this, relativePath, type, propertyName, curve);
}
void AnimationClip::EnsureQuaternionContinuity()
{
    s_ClipEnsureContinuity(this);
}
void AnimationClip::ClearCurves()
{
    s_ClipClearCurves(this);
}
int32_t AnimationClip::get_wrapMode()
{
    return s_ClipGetWrapMode(this);
}
void AnimationClip::set_wrapMode(int32_t value)
{
    s_ClipSetWrapMode(this, value);
}
void AnimationClip::AddEvent(AnimationEvent* evt)
{
    // The event object goes on owning its record after this call. A null event, or one whose
    // record is gone, raises a null-reference error.
    s_ClipAddEvent(this, evt);
}
Bounds AnimationClip::get_localBounds()
{
    // The native getter has no return value and fills this local through the pointer, so the
    // struct must exist before the call.
    Bounds bounds;
    s_ClipGetLocalBounds(this, &bounds);
    return bounds;
}
void AnimationClip::set_localBounds(Bounds value)
{
    // Passes the address of the by-value parameter. The native side reads centre and extents
    // during the call, so the pointer is not used once the parameter is gone.
    s_ClipSetLocalBounds(this, &value);
}

// No finalizer is declared, unlike for curves and events: the script clip refers to an engine
// object and does not free it when it is collected.
void AnimationClip::DeclareScriptMembers(scripthost::ClassBuilder<AnimationClip>& c)
{
    using C = AnimationClip;
    c.Method<&C::Construct>(".ctor")
        .Method<&C::get_length>("get_length")
        .Method<&C::get_startTime>("get_startTime")
        .Method<&C::get_stopTime>("get_stopTime")
        .Method<&C::get_frameRate>("get_frameRate")
        .Method<&C::set_frameRate>("set_frameRate")
        .Method<&C::SetCurve>("SetCurve")
        .Method<&C::EnsureQuaternionContinuity>("EnsureQuaternionContinuity")
        .Method<&C::ClearCurves>("ClearCurves")
        .Method<&C::get_wrapMode>("get_wrapMode")
        .Method<&C::set_wrapMode>("set_wrapMode")
        .Method<&C::AddEvent>("AddEvent")
        .Method<&C::get_localBounds>("get_localBounds")
        .Method<&C::set_localBounds>("set_localBounds");
}

// --- AnimationState --------------------------------------------------------------------------------------------

float AnimationState::get_time()
{
    // Goes through the state lookup, so a state object with no engine state behind it raises here
    // and in each of the other accessors.
    return scripthost::InvokeFloatInternalCall(s_StateGetTime, static_cast<Ref>(this));
}
void AnimationState::set_time(float value)
{
    s_StateSetTime(this, value);
}
float AnimationState::get_speed()
{
    return scripthost::InvokeFloatInternalCall(s_StateGetSpeed, static_cast<Ref>(this));
}
void AnimationState::set_speed(float value)
{
    s_StateSetSpeed(this, value);
}
float AnimationState::get_length()
{
    return scripthost::InvokeFloatInternalCall(s_StateGetLength, static_cast<Ref>(this));
}
void AnimationState::set_layer(int32_t value)
{
    // Write only: there is no matching getter among the script members.
    s_StateSetLayer(this, value);
}
AnimationClip* AnimationState::get_clip()
{
    // The reference comes back as a general object and is narrowed here. A state without a clip
    // gives null.
    return As<AnimationClip>(s_StateGetClip(this));
}
ManagedString* AnimationState::get_name()
{
    return s_StateGetName(this);
}

// There is no constructor in the list, because state objects are not made by scripts: they are
// handed out by calls such as GetState, GetStateAtIndex and PlayQueued.
void AnimationState::DeclareScriptMembers(scripthost::ClassBuilder<AnimationState>& c)
{
    using C = AnimationState;
    c.Method<&C::get_time>("get_time")
        .Method<&C::set_time>("set_time")
        .Method<&C::get_speed>("get_speed")
        .Method<&C::set_speed>("set_speed")
        .Method<&C::get_length>("get_length")
        .Method<&C::set_layer>("set_layer")
        .Method<&C::get_clip>("get_clip")
        .Method<&C::get_name>("get_name");
}

// --- Animation -------------------------------------------------------------------------------------------------

AnimationClip* Animation::get_clip()
{
    // Null when no clip is assigned, and also if the returned object were not a clip, because As
    // maps both to null.
    return As<AnimationClip>(s_GetClip(this));
}
void Animation::set_clip(AnimationClip* value)
{
    s_SetClip(this, value);
}
bool Animation::get_playAutomatically()
{
    return s_GetPlayAutomatically(this);
}
void Animation::set_playAutomatically(bool value)
{
    s_SetPlayAutomatically(this, value);
}
int32_t Animation::get_wrapMode()
{
    return s_GetWrapMode(this);
}
void Animation::set_wrapMode(int32_t value)
{
    s_SetWrapMode(this, value);
}
void Animation::Stop()
{
    // Stops the whole component; the overload with a name stops one animation.
    s_Stop(this);
}
void Animation::Stop(ManagedString* name)
{
    s_StopByName(this, name);
}
void Animation::Rewind(ManagedString* name)
{
    s_RewindByName(this, name);
}
void Animation::Rewind()
{
    s_Rewind(this);
}
void Animation::Sample()
{
    s_Sample(this);
}
bool Animation::get_isPlaying()
{
    return s_GetIsPlaying(this);
}
bool Animation::IsPlaying(ManagedString* name)
{
    return s_IsPlaying(this, name);
}
AnimationState* Animation::get_Item(ManagedString* name)
{
    // The script indexer, animation["name"], is only another spelling of GetState, so an unknown
    // name gives null and does not raise.
    return GetState(name);
}
bool Animation::Play()
{
    // The chain runs from Play() to Play(mode) to PlayDefaultAnimation, so both forms without a
    // name end in the same internal call and differ only in who picks the mode.
    return Play(kAnimationStopSameLayer);
}
bool Animation::Play(int32_t mode)
{
    return PlayDefaultAnimation(mode);
}
bool Animation::Play(ManagedString* name)
{
    // Overloads that leave out the mode stop animations on the same layer. The default is passed
    // on explicitly, so it is the fuller overload that does the work.
    return Play(name, kAnimationStopSameLayer);
}
bool Animation::Play(ManagedString* name, int32_t mode)
{
    return s_Play(this, name, mode);
}
void Animation::CrossFade(ManagedString* name, float fadeLength, int32_t mode)
{
    s_CrossFade(this, name, fadeLength, mode);
}
void Animation::CrossFade(ManagedString* name, float fadeLength)
{
    // Adds the default mode and hands over to the three-argument form, the only one that makes the
    // internal call.
    CrossFade(name, fadeLength, kAnimationStopSameLayer);
}
void Animation::CrossFade(ManagedString* name)
{
    // Fills in both missing values at once and does not pass through the two-argument form, so a
    // change to the default mode has to be made in both.
    CrossFade(name, kAnimationDefaultFade, kAnimationStopSameLayer);
}
void Animation::Blend(ManagedString* name, float targetWeight, float fadeLength)
{
    s_Blend(this, name, targetWeight, fadeLength);
}
void Animation::Blend(ManagedString* name, float targetWeight)
{
    Blend(name, targetWeight, kAnimationDefaultFade);
}
void Animation::Blend(ManagedString* name)
{
    // A target weight of 1 is assumed when none is given. Blend takes no stop mode, in contrast to
    // CrossFade.
    Blend(name, 1.0f, kAnimationDefaultFade);
}
AnimationState* Animation::CrossFadeQueued(ManagedString* name, float fadeLength, int32_t queue, int32_t mode)
{
    // Returns the state that was queued, not the one playing now, or null if the engine gave none.
    return As<AnimationState>(s_CrossFadeQueued(this, name, fadeLength, queue, mode));
}
AnimationState* Animation::CrossFadeQueued(ManagedString* name, float fadeLength, int32_t queue)
{
    return CrossFadeQueued(name, fadeLength, queue, kAnimationStopSameLayer);
}
AnimationState* Animation::CrossFadeQueued(ManagedString* name, float fadeLength)
{
    // Without a queue mode the animation waits for the others to complete. Each shorter overload
    // here calls the four-argument form directly.
    return CrossFadeQueued(name, fadeLength, kAnimationQueueCompleteOthers, kAnimationStopSameLayer);
}
AnimationState* Animation::CrossFadeQueued(ManagedString* name)
{
    return CrossFadeQueued(name, kAnimationDefaultFade, kAnimationQueueCompleteOthers, kAnimationStopSameLayer);
}
AnimationState* Animation::PlayQueued(ManagedString* name, int32_t queue, int32_t mode)
{
    // Arrives natively as a queued cross-fade of length 0, so it takes the same queue and stop
    // modes as CrossFadeQueued.
    return As<AnimationState>(s_PlayQueued(this, name, queue, mode));
}
AnimationState* Animation::PlayQueued(ManagedString* name, int32_t queue)
{
    return PlayQueued(name, queue, kAnimationStopSameLayer);
}
AnimationState* Animation::PlayQueued(ManagedString* name)
{
    return PlayQueued(name, kAnimationQueueCompleteOthers, kAnimationStopSameLayer);
}
void Animation::AddClip(AnimationClip* clip, ManagedString* newName)
{
    // No frame range was given, so the widest one an int can express is passed: whatever frames
    // the clip has lie between INT_MIN and INT_MAX. No loop frame is added.
    AddClip(clip, newName, INT_MIN, INT_MAX, false);
}
void Animation::AddClip(AnimationClip* clip, ManagedString* newName, int32_t firstFrame, int32_t lastFrame)
{
    AddClip(clip, newName, firstFrame, lastFrame, false);
}
void Animation::AddClip(AnimationClip* clip, ManagedString* newName, int32_t firstFrame, int32_t lastFrame,
                        bool addLoopFrame)
{
    // The frame numbers are forwarded as they are, with no check here that the first lies before
    // the last.
    s_AddClip(this, clip, newName, firstFrame, lastFrame, addLoopFrame);
}
void Animation::RemoveClip(AnimationClip* clip)
{
    s_RemoveClip(this, clip);
}
void Animation::RemoveClip(ManagedString* clipName)
{
    // Uses the separately named entry, because an internal call is found by its name alone and
    // can't be overloaded.
    s_RemoveClip2(this, clipName);
}
int32_t Animation::GetClipCount()
{
    return s_GetClipCount(this);
}
bool Animation::PlayDefaultAnimation(int32_t mode)
{
    // Reached from scripts through Play() and Play(mode); it is not declared as a script member
    // itself.
    return s_PlayDefaultAnimation(this, mode);
}
void Animation::SyncLayer(int32_t layer)
{
    s_SyncLayer(this, layer);
}
// Lets a script walk the states with foreach. The enumerator keeps a reference to this component
// and reads from it at every step, so it is a live view and not a snapshot of the states.
ManagedObject* Animation::GetEnumerator()
{
    auto* enumerator = NewScriptObject<AnimationStateEnumerator>();
    enumerator->m_Outer = this;
    return enumerator;
}
AnimationState* Animation::GetState(ManagedString* name)
{
    // Null for a name that has no state, so callers must test the result before using it.
    return As<AnimationState>(s_GetState(this, name));
}
AnimationState* Animation::GetStateAtIndex(int32_t index)
{
    // Unlike the lookup by name, an index without a state raises an exception and does not return
    // null.
    return As<AnimationState>(s_GetStateAtIndex(this, index));
}
int32_t Animation::GetStateCount()
{
    return s_GetStateCount(this);
}
// Finds a clip by the name of its state, since there is no direct internal call for it.
AnimationClip* Animation::GetClip(ManagedString* name)
{
    AnimationState* state = GetState(name);
    // Stops here for a name without a state, so the caller gets null and not the error that
    // get_clip would raise on a missing state.
    if (!NativeItemReference::op_Implicit(state))
        return nullptr;
    return state->get_clip();
}
bool Animation::get_animatePhysics()
{
    return s_GetAnimatePhysics(this);
}
void Animation::set_animatePhysics(bool value)
{
    s_SetAnimatePhysics(this, value);
}
bool Animation::get_animateOnlyIfVisible()
{
    // True only while the culling type is 1. Code that needs to tell the other types apart should
    // read get_cullingType.
    return s_GetAnimateOnlyIfVisible(this);
}
void Animation::set_animateOnlyIfVisible(bool value)
{
    // Shares its storage with the culling type: true stores 1 and false stores 0, replacing
    // whatever set_cullingType had put there.
    s_SetAnimateOnlyIfVisible(this, value);
}
int32_t Animation::get_cullingType()
{
    return s_GetCullingType(this);
}
void Animation::set_cullingType(int32_t value)
{
    s_SetCullingType(this, value);
}
Bounds Animation::get_localBounds()
{
    Bounds bounds;
    s_GetLocalBounds(this, &bounds);
    return bounds;
}
void Animation::set_localBounds(Bounds value)
{
    s_SetLocalBounds(this, &value);
}

// The order of overloads in this list matches no other list, but each static_cast must match a
// declared signature exactly or the build fails. PlayDefaultAnimation is absent on purpose of
// access: scripts reach it through Play.
void Animation::DeclareScriptMembers(scripthost::ClassBuilder<Animation>& c)
{
    using C = Animation;
    using Str1 = ManagedString*;
    c.Method<&C::get_clip>("get_clip")
        .Method<&C::set_clip>("set_clip")
        .Method<&C::get_playAutomatically>("get_playAutomatically")
        .Method<&C::set_playAutomatically>("set_playAutomatically")
        .Method<&C::get_wrapMode>("get_wrapMode")
        .Method<&C::set_wrapMode>("set_wrapMode")
        .Method<static_cast<void (C::*)()>(&C::Stop)>("Stop")
        .Method<static_cast<void (C::*)(Str1)>(&C::Stop)>("Stop")
        .Method<static_cast<void (C::*)(Str1)>(&C::Rewind)>("Rewind")
        .Method<static_cast<void (C::*)()>(&C::Rewind)>("Rewind")
        .Method<&C::Sample>("Sample")
        .Method<&C::get_isPlaying>("get_isPlaying")
        .Method<&C::IsPlaying>("IsPlaying")
        .Method<&C::get_Item>("get_Item")
        .Method<static_cast<bool (C::*)()>(&C::Play)>("Play")
        .Method<static_cast<bool (C::*)(int32_t)>(&C::Play)>("Play")
        .Method<static_cast<bool (C::*)(Str1)>(&C::Play)>("Play")
        .Method<static_cast<bool (C::*)(Str1, int32_t)>(&C::Play)>("Play")
        .Method<static_cast<void (C::*)(Str1, float, int32_t)>(&C::CrossFade)>("CrossFade")
        .Method<static_cast<void (C::*)(Str1, float)>(&C::CrossFade)>("CrossFade")
        .Method<static_cast<void (C::*)(Str1)>(&C::CrossFade)>("CrossFade")
        .Method<static_cast<void (C::*)(Str1, float, float)>(&C::Blend)>("Blend")
        .Method<static_cast<void (C::*)(Str1, float)>(&C::Blend)>("Blend")
        .Method<static_cast<void (C::*)(Str1)>(&C::Blend)>("Blend")
        .Method<static_cast<AnimationState* (C::*)(Str1, float, int32_t, int32_t)>(&C::CrossFadeQueued)>(
            "CrossFadeQueued")
        .Method<static_cast<AnimationState* (C::*)(Str1, float, int32_t)>(&C::CrossFadeQueued)>("CrossFadeQueued")
        .Method<static_cast<AnimationState* (C::*)(Str1, float)>(&C::CrossFadeQueued)>("CrossFadeQueued")
        .Method<static_cast<AnimationState* (C::*)(Str1)>(&C::CrossFadeQueued)>("CrossFadeQueued")
        .Method<static_cast<AnimationState* (C::*)(Str1, int32_t, int32_t)>(&C::PlayQueued)>("PlayQueued")
        .Method<static_cast<AnimationState* (C::*)(Str1, int32_t)>(&C::PlayQueued)>("PlayQueued")
        .Method<static_cast<AnimationState* (C::*)(Str1)>(&C::PlayQueued)>("PlayQueued")
        .Method<static_cast<void (C::*)(AnimationClip*, Str1)>(&C::AddClip)>("AddClip")
        .Method<static_cast<void (C::*)(AnimationClip*, Str1, int32_t, int32_t)>(&C::AddClip)>("AddClip")
        .Method<static_cast<void (C::*)(AnimationClip*, Str1, int32_t, int32_t, bool)>(&C::AddClip)>("AddClip")
        .Method<static_cast<void (C::*)(AnimationClip*)>(&C::RemoveClip)>("RemoveClip")
        .Method<static_cast<void (C::*)(Str1)>(&C::RemoveClip)>("RemoveClip")
        .Method<&C::GetClipCount>("GetClipCount")
        .Method<&C::SyncLayer>("SyncLayer")
        .Method<&C::GetEnumerator>("GetEnumerator")
        .Method<&C::GetState>("GetState")
        .Method<&C::GetStateAtIndex>("GetStateAtIndex")
        .Method<&C::GetStateCount>("GetStateCount")
        .Method<&C::GetClip>("GetClip")
        .Method<&C::get_animatePhysics>("get_animatePhysics")
        .Method<&C::set_animatePhysics>("set_animatePhysics")
        .Method<&C::get_animateOnlyIfVisible>("get_animateOnlyIfVisible")
        .Method<&C::set_animateOnlyIfVisible>("set_animateOnlyIfVisible")
        .Method<&C::get_cullingType>("get_cullingType")
        .Method<&C::set_cullingType>("set_cullingType")
        .Method<&C::get_localBounds>("get_localBounds")
        .Method<&C::set_localBounds>("set_localBounds");
}

bool AnimationStateEnumerator::MoveNext()
{
    // The index is advanced before the test, so a walk has to start from -1. With 2 states the
    // index goes to 0 (true), 1 (true) and 2 (false).
    ++m_CurrentIndex;
    // The count is asked for on each step, so states added or removed during the walk change where
    // it ends.
    return m_CurrentIndex < m_Outer->GetStateCount();
}
ManagedObject* AnimationStateEnumerator::get_Current()
{
    // Makes no range check of its own. Before the first MoveNext, or after one has returned false,
    // there is no state at the index and GetStateAtIndex raises.
    return m_Outer->GetStateAtIndex(m_CurrentIndex);
}
void AnimationStateEnumerator::Reset()
{
    // One before the first state, so that the next MoveNext lands on index 0.
    m_CurrentIndex = -1;
}

// The script fields are called "outer" and "currentIndex", which differ from the C++ member names;
// code that looks fields up by name must use the script names. The three methods are the ones
// IEnumerator asks for.
void AnimationStateEnumerator::DeclareScriptMembers(scripthost::ClassBuilder<AnimationStateEnumerator>& c)
{
    using C = AnimationStateEnumerator;
    c.Implements<scripthost::corlib::IEnumerator>()
        .Field<&C::m_Outer>("outer", scripthost::kFieldPrivate)
        .Field<&C::m_CurrentIndex>("currentIndex", scripthost::kFieldPrivate)
        .Method<&C::MoveNext>("MoveNext")
        .Method<&C::get_Current>("get_Current")
        .Method<&C::Reset>("Reset");
}

// --- Value types and Animator ----------------------------------------------------------------------------------

AnimationClip* AnimationInfo::get_clip() const
{
    // An ID of 0 means that there is no clip, so the lookup is skipped altogether.
    if (m_ClipInstanceID == 0)
        return nullptr;
    // An ID whose object is gone, or is not a clip, also ends in null. The ID is resolved on each
    // call, so the struct itself does not keep the clip alive.
    return As<AnimationClip>(s_ClipInstanceToScriptingObject(m_ClipInstanceID));
}

// Matches on either of two stored hashes. If m_Name holds the hash of "Run" and m_Path that of
// "Base.Run", both spellings return true.
bool AnimatorStateInfo::IsName(ManagedString* name) const
{
    // Hashed once for both comparisons. As only hashes are kept, two different names with the same
    // CRC-32 could not be told apart.
    const int32_t hash = Animator::StringToHash(name);
    return hash == m_Name || hash == m_Path;
}
bool AnimatorStateInfo::IsTag(ManagedString* tag) const
{
    // A null tag hashes to 0, so it matches a state whose m_Tag is 0.
    return Animator::StringToHash(tag) == m_Tag;
}
bool AnimatorTransitionInfo::IsName(ManagedString* name) const
{
    // A transition has one hash for its name and another for its user name, and each is tested by
    // its own method; a state's IsName accepts either of its two.
    return Animator::StringToHash(name) == m_Name;
}
bool AnimatorTransitionInfo::IsUserName(ManagedString* name) const
{
    return Animator::StringToHash(name) == m_UserName;
}

// Every name test above goes through here, so names are hashed by the same engine function that
// engine code can use. Scripts can store the result and compare numbers instead of hashing the
// string again. Upper and lower case give different hashes.
int32_t Animator::StringToHash(ManagedString* name)
{
    return s_StringToHash(name);
}

void Animator::DeclareScriptMembers(scripthost::ClassBuilder<Animator>& c)
{
    c.Method<&Animator::StringToHash>("StringToHash");
}

// Adds the animation types to the script module. The classes bring their own DeclareScriptMembers,
// while the value types have none in this code, so their fields are listed right here.
void DeclareAnimationClasses(scripthost::ModuleBuilder& m)
{
    // The script runtime recognises a struct by its base class, so the three structs below are
    // declared with ValueType as parent.
    const scripthost::HostClass* valueType = &scripthost::ClassOf<scripthost::corlib::ValueType>();
    m.Class<AnimationCurve>();
    m.Class<AnimationEvent>();
    m.Class<AnimationClip>();
    m.Class<AnimationState>();
    m.Class<Animation>();
    m.Class<AnimationStateEnumerator>();
    m.Class<Animator>();
    // Fields are registered through their member pointers, so a renamed C++ member fails to
    // compile here, but the script name beside it is a plain string and has to be kept in step by
    // hand.
    m.ValueType<AnimationInfo>("ZorvaEngine", "AnimationInfo", valueType)
        .Field<&AnimationInfo::m_ClipInstanceID>("m_ClipInstanceID", scripthost::kFieldPrivate)
        .Field<&AnimationInfo::m_Weight>("m_Weight", scripthost::kFieldPrivate);
    // m_Name, m_Path and m_Tag hold name hashes, not text, which is why IsName and IsTag hash
    // their argument before comparing.
    m.ValueType<AnimatorStateInfo>("ZorvaEngine", "AnimatorStateInfo", valueType)
        .Field<&AnimatorStateInfo::m_Name>("m_Name", scripthost::kFieldPrivate)
        .Field<&AnimatorStateInfo::m_Path>("m_Path", scripthost::kFieldPrivate)
        .Field<&AnimatorStateInfo::m_NormalizedTime>("m_NormalizedTime", scripthost::kFieldPrivate)
        .Field<&AnimatorStateInfo::m_Length>("m_Length", scripthost::kFieldPrivate)
        .Field<&AnimatorStateInfo::m_Tag>("m_Tag", scripthost::kFieldPrivate)
        .Field<&AnimatorStateInfo::m_Loop>("m_Loop", scripthost::kFieldPrivate);
    m.ValueType<AnimatorTransitionInfo>("ZorvaEngine", "AnimatorTransitionInfo", valueType)
        .Field<&AnimatorTransitionInfo::m_Name>("m_Name", scripthost::kFieldPrivate)
        .Field<&AnimatorTransitionInfo::m_UserName>("m_UserName", scripthost::kFieldPrivate)
        .Field<&AnimatorTransitionInfo::m_NormalizedTime>("m_NormalizedTime", scripthost::kFieldPrivate);
}
} // namespace ZorvaEngine
