#pragma once
// AnimationState: the playback of one clip inside one legacy animation component: its own unwrapped time
// (double, so long loops do not drift) and wrapped time, speed, wrap mode, weight with a running fade, layer,
// blend mode, enabled flag, event cursor and the table of its curves for the component's bound targets.
//
// The component creates, orders and destroys states; a state only steps itself (Update), wraps its time and
// runs its fades, including the automatic fade-out before the end of a clip that plays once. The events a step
// passes are fired through LegacyAnimationEvents.h, with the component as context. Reports go through the
// engine's report call; nothing throws. Main thread only.

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>
#include <utility>

class Component;

// Wrap modes of states and clips (a clip's 0 lets the component's mode decide).
enum LegacyWrapMode : int32_t
{
    kWrapDefault = 0,
    kWrapClampOnce = 1,
    kWrapLoop = 2,
    kWrapPingPong = 4,
    kWrapClampHold = 8,
};

// Weights at or below this take no part in the blend.
constexpr float kAnimationWeightEpsilon = 0.0001f;
// Fades of this length or shorter act at once.
constexpr float kAnimationInstantFadeLength = 0.001f;
// The rate of a fade that ends at the next step, weight per second.
constexpr float kAnimationInstantFadeRate = 100000.0f;

// Whether a state of the wrap mode stops at the end of its range (the others play on for ever).
inline bool WrapModeStopsAtRangeEnd(int32_t wrapMode)
{
    return wrapMode == kWrapDefault || wrapMode == kWrapClampOnce;
}

// -1, 0 or 1: the direction of play of a speed.
inline int SignOfSpeed(float speed)
{
    return speed > 0.0f ? 1 : (speed < 0.0f ? -1 : 0);
}

// The time after the wrap mode, single precision: inside [start, stop) a time is itself; the clamping modes
// hold the ends; loop and ping-pong fold the time into the range; every other mode leaves it unchanged.
float WrapAnimationTime(float time, std::pair<float, float> range, int32_t wrapMode);

class AnimationState
{
  public:
    // Event cursor states (m_EventCursorState).
    static constexpr uint8_t kEventCursorPositioned = 0;
    static constexpr uint8_t kEventCursorReseek = 1;
    static constexpr uint8_t kEventCursorNoEventAhead = 2;
    static constexpr uint8_t kEventCursorHaltedAtEvent = 3;
    // Requests to the component (m_DirtyMask).
    static constexpr uint32_t kDirtyRebind = 1;
    static constexpr uint32_t kDirtyResort = 2;

    AnimationState();
    // Leaves the clip's list, frees owned curves and detaches the script object, so scripts that still hold it
    // see a dead state.
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const core::string& name, AnimationClip* clip, double globalTime, int32_t wrapMode, bool isClone);

    // One time step to globalTime (seconds of the time manager), with the component as the events' context;
    // true when the step stopped the state. Called for enabled states only.
    bool Update(double globalTime, Component& component);

    void SetTime(double time);
    void SetSpeed(float speed);
    void SetWrapMode(int32_t wrapMode);
    // Enabling a disabled state restarts its step clock at the time manager's current time.
    void SetEnabled(bool enabled);
    void FadeTo(float target, float length, bool stopWhenFaded);
    void SetWeightNow(float weight, bool stopWhenFaded);
    void SetFadeOutLength(float length) { m_FadeOutLength = length; }
    // Disables and rewinds; the weight stays. An enabled queued clone is marked for destruction.
    void Stop();
    // The script setter: the component re-sorts its states before the next sampling.
    void SetLayer(int32_t layer)
    {
        m_Layer = layer;
        m_DirtyMask |= kDirtyResort;
    }

    float WrapTime(float time) const { return WrapAnimationTime(time, m_Range, m_WrapMode); }

    // The curve table: one pointer per bound target of the component (an AnimationCurveQuaternion for
    // rotations, an AnimationCurveVec3 for positions and scales, an AnimationCurve otherwise), null where the
    // clip has none.
    void AllocateCurves(int count);
    void ShareCurves(const AnimationState& from);
    void FreeCurves();
    int GetCurveCount() const { return m_CurveCount; }
    const void* GetCurve(int index) const { return m_Curves[index]; }
    void SetCurve(int index, const void* curve) { m_Curves[index] = curve; }

    AnimationClip* GetClip() const { return m_Clip; }
    const core::string& GetName() const { return m_Name; }
    // The name a lookup by name sees: a queued clone answers to its parent's.
    const core::string& GetLookupName() const { return m_IsClone ? m_ParentName : m_Name; }
    float GetLength() const { return m_Range.second - m_Range.first; }
    bool IsEnabled() const { return m_Enabled; }
    bool IsFading() const { return m_Fading; }
    // Whether the state takes part in the blend.
    bool ShouldBeSampled() const { return m_Enabled && m_Clip != nullptr && m_Weight > kAnimationWeightEpsilon; }

    // The class-wide hook of clips: refreshes (clip) or orphans (null, the clip is going) every state on the
    // list and asks their components to rebind. Installed by the legacy animation module.
    static void DidModifyClip(AnimationClip* clip, AnimationClipStateList& states);

    // --- Data, in the order the component, the binder, the blending and the network provider know it -------
    // First, so the state's address is its script object's native record (see the destructor).
    ScriptingGCHandle m_ScriptObject = 0;
    const void** m_Curves = nullptr;
    int m_CurveCount = 0;
    float m_Weight = 0.0f;
    float m_WrappedTime = 0.0f; // the time the curves are sampled at
    double m_Time = 0.0;        // unwrapped play time, seconds
    double m_LastGlobalTime = 0.0;
    int32_t m_Layer = 0;
    float m_Speed = 1.0f;
    float m_EffectiveSpeed = 1.0f; // m_Speed, or a synchronised layer's speed
    float m_StopTime = 0.0f;
    float m_FadeOutLength = 0.0f;
    float m_TargetWeight = 0.0f;
    bool m_Fading = false;
    bool m_Enabled = false;
    bool m_StopWhenFaded = false;
    bool m_Queued = false;
    bool m_OwnsCurves = false;
    bool m_AutoFadeOutStarted = false;
    bool m_Destroy = false;
    bool m_HasEvents = false;
    bool m_IsClone = false;
    uint8_t m_EventCursorState = kEventCursorReseek;
    int32_t m_EventIndex = -1;
    uint32_t m_DirtyMask = kDirtyRebind | kDirtyResort;
    int32_t m_WrapMode = kWrapDefault;
    int32_t m_BlendMode = 0; // 0 blend, 1 additive
    float m_FadeSpeed = 0.0f;
    float m_StoppedWrappedTime = 0.0f;
    float m_SavedWeight = 0.0f;
    std::pair<float, float> m_Range{0.0f, 0.0f};
    AnimationClip* m_Clip = nullptr;
    AnimationClipStateNode m_ClipNode{this};
    core::string m_Name;
    core::string m_ParentName;

  private:
    // Weight step of the running fade; true when it ended and stopped the state.
    bool AdvanceFade(float dt, bool immediate);
    void UpdateStopTime();
};

// The state of an AnimationState script object: null once the state is gone.
AnimationState* GetAnimationStateOfScriptObject(ScriptingObjectPtr object);
