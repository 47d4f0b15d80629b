#pragma once
// The animation classes of the script API module: ZorvaEngine.Animation (the legacy animation component)
// with its state enumerator, AnimationState, AnimationClip, AnimationCurve, AnimationEvent, the value types
// AnimationInfo, AnimatorStateInfo and AnimatorTransitionInfo, and Animator's name hash. Their members are
// the script side: overloads that fill in defaults and reach the engine through the internal calls bound by
// name (AnimationBindings.h); float results go through the host's float wrapper.

#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Mono/Serialization/ScriptFieldEngineValues.h"
#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/RuntimeSupportClasses.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/ScriptInterface/SmallScriptTypes.h"

#include <climits>
#include <cstdint>

namespace scripthost
{
class ModuleBuilder;
}

namespace ZorvaEngine
{
class AnimationClip;
class AnimationEvent;

// ZorvaEngine.AnimationCurve: owns an engine curve (the native value after the header) from its
// constructor until its finalizer.
class AnimationCurve : public ScriptingNativeValueObject
{
    ZORVA_SCRIPT_CLASS(AnimationCurve, scripthost::ManagedObject, "ZorvaEngine", "AnimationCurve")
  public:
    void Construct();
    void Construct(scripthost::ArrayOf<Keyframe>* keys);
    void Finalize();
    // The C++ form of "new AnimationCurve(keys)".
    static AnimationCurve* Create(scripthost::ArrayOf<Keyframe>* keys = nullptr);

    float Evaluate(float time);
    scripthost::ArrayOf<Keyframe>* get_keys();
    void set_keys(scripthost::ArrayOf<Keyframe>* value);
    int32_t AddKey(float time, float value);
    int32_t AddKey(Keyframe key);
    int32_t MoveKey(int32_t index, Keyframe key);
    void RemoveKey(int32_t index);
    Keyframe get_Item(int32_t index);
    int32_t get_length();
    void SmoothTangents(int32_t index, float weight);
    int32_t get_preWrapMode();
    void set_preWrapMode(int32_t value);
    int32_t get_postWrapMode();
    void set_postWrapMode(int32_t value);
    static AnimationCurve* Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve* EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    static void DeclareScriptMembers(scripthost::ClassBuilder<AnimationCurve>& c);
};

// ZorvaEngine.AnimationEvent: owns the event data (the native pointer after the header), then one further
// reference (the state that fired it, when the engine hands it over).
class AnimationEvent : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(AnimationEvent, scripthost::ManagedObject, "ZorvaEngine", "AnimationEvent")
  public:
    void* m_Ptr = nullptr;
    scripthost::ManagedObject* m_Source = nullptr;

    void Construct();
    void Finalize();
    static AnimationEvent* Create();
    float get_time();
    void set_time(float value);
    ManagedString* get_functionName();
    void set_functionName(ManagedString* value);
    ManagedString* get_stringParameter();
    void set_stringParameter(ManagedString* value);

    static void DeclareScriptMembers(scripthost::ClassBuilder<AnimationEvent>& c);
};

class AnimationClip : public Object
{
    ZORVA_SCRIPT_CLASS(AnimationClip, Object, "ZorvaEngine", "AnimationClip")
  public:
    void Construct();
    static AnimationClip* Create();
    float get_length();
    float get_startTime();
    float get_stopTime();
    float get_frameRate();
    void set_frameRate(float value);
    void SetCurve(ManagedString* relativePath, ManagedObject* type, ManagedString* propertyName, AnimationCurve* curve);
    void EnsureQuaternionContinuity();
    void ClearCurves();
    int32_t get_wrapMode();
    void set_wrapMode(int32_t value);
    void AddEvent(AnimationEvent* evt);
    Bounds get_localBounds();
    void set_localBounds(Bounds value);

    static void DeclareScriptMembers(scripthost::ClassBuilder<AnimationClip>& c);
};

// ZorvaEngine.AnimationState: a reference to one playback state of a component; null once the state is gone.
class AnimationState : public NativeItemReference
{
    ZORVA_SCRIPT_CLASS(AnimationState, NativeItemReference, "ZorvaEngine", "AnimationState")
  public:
    float get_time();
    void set_time(float value);
    float get_speed();
    void set_speed(float value);
    float get_length();
    void set_layer(int32_t value);
    AnimationClip* get_clip();
    ManagedString* get_name();

    static void DeclareScriptMembers(scripthost::ClassBuilder<AnimationState>& c);
};

// Play modes (AnimationStopMode; the older AnimationLegacyPlayMode's 1 asks for a queued play) and queue modes.
inline constexpr int32_t kAnimationStopSameLayer = 0;
inline constexpr int32_t kAnimationLegacyPlayQueued = 1;
inline constexpr int32_t kAnimationStopAllLayers = 4;
inline constexpr int32_t kAnimationQueueCompleteOthers = 0;
inline constexpr int32_t kAnimationQueuePlayNow = 2;
inline constexpr float kAnimationDefaultFade = 0.3f;

class Animation : public Behaviour
{
    ZORVA_SCRIPT_CLASS(Animation, Behaviour, "ZorvaEngine", "Animation")
  public:
    AnimationClip* get_clip();
    void set_clip(AnimationClip* value);
    bool get_playAutomatically();
    void set_playAutomatically(bool value);
    int32_t get_wrapMode();
    void set_wrapMode(int32_t value);
    void Stop();
    void Stop(ManagedString* name);
    void Rewind(ManagedString* name);
    void Rewind();
    void Sample();
    bool get_isPlaying();
    bool IsPlaying(ManagedString* name);
    AnimationState* get_Item(ManagedString* name);
    bool Play();
    bool Play(int32_t mode);
    bool Play(ManagedString* name);
    bool Play(ManagedString* name, int32_t mode);
    void CrossFade(ManagedString* name, float fadeLength, int32_t mode);
    void CrossFade(ManagedString* name, float fadeLength);
    void CrossFade(ManagedString* name);
    void Blend(ManagedString* name, float targetWeight, float fadeLength);
    void Blend(ManagedString* name, float targetWeight);
    void Blend(ManagedString* name);
    AnimationState* CrossFadeQueued(ManagedString* name, float fadeLength, int32_t queue, int32_t mode);
    AnimationState* CrossFadeQueued(ManagedString* name, float fadeLength, int32_t queue);
    AnimationState* CrossFadeQueued(ManagedString* name, float fadeLength);
    AnimationState* CrossFadeQueued(ManagedString* name);
    AnimationState* PlayQueued(ManagedString* name, int32_t queue, int32_t mode);
    AnimationState* PlayQueued(ManagedString* name, int32_t queue);
    AnimationState* PlayQueued(ManagedString* name);
    void AddClip(AnimationClip* clip, ManagedString* newName);
    void AddClip(AnimationClip* clip, ManagedString* newName, int32_t firstFrame, int32_t lastFrame);
    void AddClip(AnimationClip* clip, ManagedString* newName, int32_t firstFrame, int32_t lastFrame, bool addLoopFrame);
    void RemoveClip(AnimationClip* clip);
    void RemoveClip(ManagedString* clipName);
    int32_t GetClipCount();
    bool PlayDefaultAnimation(int32_t mode);
    void SyncLayer(int32_t layer);
    ManagedObject* GetEnumerator();
    AnimationState* GetState(ManagedString* name);
    AnimationState* GetStateAtIndex(int32_t index);
    int32_t GetStateCount();
    AnimationClip* GetClip(ManagedString* name);
    bool get_animatePhysics();
    void set_animatePhysics(bool value);
    bool get_animateOnlyIfVisible();
    void set_animateOnlyIfVisible(bool value);
    int32_t get_cullingType();
    void set_cullingType(int32_t value);
    Bounds get_localBounds();
    void set_localBounds(Bounds value);

    static void DeclareScriptMembers(scripthost::ClassBuilder<Animation>& c);
};

// ZorvaEngine.Animation/Enumerator: walks the states by index, reading the count anew on every step.
class AnimationStateEnumerator : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(AnimationStateEnumerator, scripthost::ManagedObject, "ZorvaEngine", "Animation/Enumerator")
  public:
    Animation* m_Outer = nullptr;
    int32_t m_CurrentIndex = -1;

    bool MoveNext();
    ManagedObject* get_Current();
    void Reset();
    static void DeclareScriptMembers(scripthost::ClassBuilder<AnimationStateEnumerator>& c);
};

struct AnimationInfo
{
    int32_t m_ClipInstanceID = 0;
    float m_Weight = 0.0f;

    AnimationClip* get_clip() const;
    float get_weight() const { return m_Weight; }
};

struct AnimatorStateInfo
{
    int32_t m_Name = 0;
    int32_t m_Path = 0;
    float m_NormalizedTime = 0.0f;
    float m_Length = 0.0f;
    int32_t m_Tag = 0;
    int32_t m_Loop = 0;

    bool IsName(ManagedString* name) const;
    int32_t get_nameHash() const { return m_Path; }
    float get_normalizedTime() const { return m_NormalizedTime; }
    float get_length() const { return m_Length; }
    int32_t get_tagHash() const { return m_Tag; }
    bool IsTag(ManagedString* tag) const;
    bool get_loop() const { return m_Loop != 0; }
};

struct AnimatorTransitionInfo
{
    int32_t m_Name = 0;
    int32_t m_UserName = 0;
    float m_NormalizedTime = 0.0f;

    bool IsName(ManagedString* name) const;
    bool IsUserName(ManagedString* name) const;
    int32_t get_nameHash() const { return m_Name; }
    int32_t get_userNameHash() const { return m_UserName; }
    float get_normalizedTime() const { return m_NormalizedTime; }
};

class Animator : public Behaviour
{
    ZORVA_SCRIPT_CLASS(Animator, Behaviour, "ZorvaEngine", "Animator")
  public:
    // CRC-32 of the name's UTF-8 text; null gives 0.
    static int32_t StringToHash(ManagedString* name);
    static void DeclareScriptMembers(scripthost::ClassBuilder<Animator>& c);
};

// Registers the animation classes with the script API module.
void DeclareAnimationClasses(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
