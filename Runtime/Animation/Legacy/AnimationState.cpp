/*
 * Steps one clip's playback: time, wrapping, weight fades and the stop at a range end. Update adds
 * scaled time to m_Time, derives the wrapped time, lets events fire, then starts or advances fades
 * through FadeTo and AdvanceFade. The setters keep derived values in step: speed and wrap mode
 * recompute m_StopTime, while a new time makes the event cursor seek again. States also sit on
 * their clip's list, through which DidModifyClip refreshes or orphans them, and requests to the
 * component are left as bits in m_DirtyMask.
 */
#include "Runtime/Animation/Legacy/AnimationState.h"

#include "Runtime/Animation/Legacy/LegacyAnimationEvents.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Scene/GameTimeSource.h"
#include "Runtime/Mono/ScriptingUtility.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The native record of a state's script object: one pointer right after the host's header.
void* GetScriptObjectRecord(ScriptingObjectPtr object)
{
    void* record = nullptr;
    std::memcpy(&record, reinterpret_cast<unsigned char*>(object) + sizeof(scripthost::ManagedObject), sizeof(record));
    return record;
}

void ClearScriptObjectRecord(ScriptingObjectPtr object)
{
    void* const none = nullptr;
    std::memcpy(reinterpret_cast<unsigned char*>(object) + sizeof(scripthost::ManagedObject), &none, sizeof(none));
}

} // namespace

// The range is half open, so the stop time itself is wrapped: with range 0 to 2, time 2 gives 0 in
// loop, but 2 in ping-pong and the clamping modes.
float WrapAnimationTime(float time, std::pair<float, float> range, int32_t wrapMode)
{
    const float start = range.first;
    const float stop = range.second;
    if (time >= start && time < stop)
        return time;
    if (wrapMode == kWrapClampOnce || wrapMode == kWrapClampHold)
        return time >= stop ? stop : start;
    const float length = stop - start;
    // An empty range (a state without clip) has nothing to fold into; the start is the only time it has.
    if ((wrapMode == kWrapLoop || wrapMode == kWrapPingPong) && !(length > 0.0f))
        return start;
    const float a = time - start;
    // The floor also folds negative times: with range 0 to 2, time -0.5 gives floor(-0.25) = -1
    // and so 1.5.
    if (wrapMode == kWrapLoop)
        return start + (a - length * std::floor(a / length));
    // One full period is twice the length. With range 0 to 2, time 3 lies one second into the way
    // back: 2 - |3 - 0 - 2| = 1.
    if (wrapMode == kWrapPingPong)
        return start + (length - std::fabs(a - 2.0f * length * std::floor(a / (2.0f * length)) - length));
    return time;
}

AnimationState::AnimationState() = default;

AnimationState::~AnimationState()
{
    m_Clip = nullptr;
    m_Name.clear();
    FreeCurves();
    if (m_ScriptObject != 0)
    {
        if (ScriptingObjectPtr object = GetScriptingObjectFromGCHandle(m_ScriptObject))
        {
            // The record is cleared only while it still names this state; the handle is freed in
            // either case.
            if (GetScriptObjectRecord(object) == this)
                ClearScriptObjectRecord(object);
        }
        ScriptingGCHandleFree(m_ScriptObject);
        m_ScriptObject = 0;
    }
    m_ParentName.clear();
    m_ClipNode.Unlink();
}

void AnimationState::Init(const core::string& name, AnimationClip* clip, double globalTime, int32_t wrapMode,
                          bool isClone)
{
    m_Clip = clip;
    m_IsClone = isClone;
    m_HasEvents = false;
    if (clip != nullptr)
    {
        // Without a clip the name is not stored and the range stays as it was, 0 to 0 on a new
        // state.
        m_Range = clip->GetRange();
        clip->GetAnimationStates().PushBack(m_ClipNode);
        m_Name = name;
        m_HasEvents = clip->HasEvents();
    }
    m_BlendMode = 0;
    m_Weight = 0.0f;
    m_WrappedTime = 0.0f;
    m_FadeOutLength = 0.0f;
    m_EventIndex = -1;
    m_Time = 0.0;
    m_LastGlobalTime = globalTime;
    m_Layer = 0;
    m_Speed = m_EffectiveSpeed = 1.0f;
    m_Fading = m_Enabled = m_StopWhenFaded = m_Queued = m_AutoFadeOutStarted = m_Destroy = false;
    m_EventCursorState = kEventCursorReseek;
    // Must follow the range and the speed, because the wrapped time and the stop time are computed
    // from them.
    SetWrapMode(wrapMode);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f);
    m_EventCursorState = kEventCursorReseek;
    m_DirtyMask = kDirtyRebind | kDirtyResort;
}

// The stop time depends on wrap mode, direction and range. With range 0 to 2, a clamp-once state
// stops at 2 when playing forward and at 0 when playing backward; a looping one gets an infinity
// that play never reaches.
void AnimationState::UpdateStopTime()
{
    const float infinity = std::numeric_limits<float>::infinity();
    if (WrapModeStopsAtRangeEnd(m_WrapMode))
        m_StopTime = m_Speed >= 0.0f ? m_Range.second : m_Range.first;
    else
        m_StopTime = m_Speed >= 0.0f ? infinity : -infinity;
}

void AnimationState::SetWrapMode(int32_t wrapMode)
{
    m_WrapMode = wrapMode;
    m_WrappedTime = WrapTime(static_cast<float>(m_Time));
    UpdateStopTime();
}

void AnimationState::SetTime(double time)
{
    m_Time = time;
    m_WrappedTime = WrapTime(static_cast<float>(time));
    m_EventCursorState = kEventCursorReseek;
}

void AnimationState::SetSpeed(float speed)
{
    if (m_EventCursorState == kEventCursorHaltedAtEvent && speed != 0.0f)
    {
        // Off the event the cursor stands on, in the new direction of play (a ping-pong state on a backward
        // cycle plays its clip the other way).
        int step = speed > 0.0f ? 1 : -1;
        const float length = GetLength();
        if (m_WrapMode == kWrapPingPong && length > 0.0f)
        {
            // Odd cycles run backward. With range 0 to 2 and m_Time 3, floor(1.5) = 1, so a
            // positive speed steps the cursor to the previous event. The absolute value keeps the
            // test right for cycles below zero.
            const double cycle = std::floor((m_Time - m_Range.first) / length);
            if (std::fmod(std::fabs(cycle), 2.0) == 1.0)
                step = -step;
        }
        m_EventCursorState = kEventCursorPositioned;
        m_EventIndex += step;
    }
    else if (SignOfSpeed(speed) != SignOfSpeed(m_Speed))
    {
        m_EventCursorState = kEventCursorReseek;
    }
    m_Speed = m_EffectiveSpeed = speed;
    UpdateStopTime();
}

void AnimationState::SetEnabled(bool enabled)
{
    // Without this the first Update would advance by the whole time spent disabled. Enabling an
    // enabled state must leave the clock alone, or the time since its last step would be lost.
    if (enabled && !m_Enabled)
        m_LastGlobalTime = GetGameTime();
    m_Enabled = enabled;
}

void AnimationState::Stop()
{
    // Tested before m_Enabled is cleared below; a queued state that has not started yet is
    // therefore not marked.
    if (m_Enabled && m_Queued)
        m_Destroy = true;
    m_Enabled = m_Fading = m_StopWhenFaded = false;
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f);
    m_EventCursorState = kEventCursorReseek;
}

void AnimationState::FadeTo(float target, float length, bool stopWhenFaded)
{
    // The rate is signed weight per second: from 0.25 to 1 over 0.5 seconds it is 1.5.
    const float rate = length > kAnimationInstantFadeLength ? (target - m_Weight) / length
                                                            : (target - m_Weight) * kAnimationInstantFadeRate;
    // A faster fade already running toward the same target keeps its rate.
    const bool sameTarget = m_Fading && std::fabs(m_TargetWeight - target) < kAnimationWeightEpsilon;
    if (!(sameTarget && std::fabs(m_FadeSpeed) > std::fabs(rate)))
        m_FadeSpeed = rate;
    // A target already reached would never end the fade; end it at the next step instead.
    if (std::fabs(m_FadeSpeed) < kAnimationWeightEpsilon)
        m_FadeSpeed = kAnimationInstantFadeRate;
    m_TargetWeight = target;
    m_AutoFadeOutStarted = false;
    m_Fading = true;
    m_StopWhenFaded = stopWhenFaded;
}

void AnimationState::SetWeightNow(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    m_Fading = m_AutoFadeOutStarted = false;
    m_StopWhenFaded = stopWhenFaded;
}

bool AnimationState::AdvanceFade(float dt, bool immediate)
{
    m_Weight += m_FadeSpeed * dt;
    // The fade ends only once the weight has passed its target, and is then set exactly to it. The
    // sign of the rate tells which side counts as past.
    const bool ended = immediate || (m_FadeSpeed > 0.0f && m_Weight > m_TargetWeight) ||
                       (m_FadeSpeed <= 0.0f && m_Weight < m_TargetWeight);
    if (!ended)
        return false;
    m_Weight = m_TargetWeight;
    m_Fading = m_AutoFadeOutStarted = false;
    if (!m_StopWhenFaded)
        return false;
    // Saved first, because Stop rewinds m_WrappedTime.
    m_StoppedWrappedTime = m_WrappedTime;
    Stop();
    return true;
}

// The weight fades run on unscaled time, so a state with effective speed 0 keeps its play time but
// still fades.
bool AnimationState::Update(double globalTime, Component& component)
{
    const float dt = static_cast<float>(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    const float delta = dt * m_EffectiveSpeed;
    if (delta != 0.0f)
    {
        const double oldTime = m_Time;
        m_Time += delta;
        const float old = m_WrappedTime;
        const float candidate = old + delta;
        const float start = m_Range.first;
        const float stop = m_Range.second;
        const float length = stop - start;
        float wrapped = candidate;
        switch (m_WrapMode)
        {
        case kWrapDefault:
            break;
        case kWrapClampOnce:
        case kWrapClampHold:
            wrapped = m_Time < start ? start : (m_Time > stop ? stop : static_cast<float>(m_Time));
            break;
        case kWrapLoop:
            // Inside the range the step is simply added. On crossing an end, range 0 to 2 with
            // m_Time going from 5.9 to 6.1 gives 6.1 - 2 * floor(3.05) = 0.1.
            if (candidate >= stop || candidate < start)
            {
                // From the absolute time in double precision, so the wrapped time never drifts from the play time
                // however many loops have passed.
                if (length > 0.0f)
                {
                    const double a = m_Time - start;
                    wrapped = static_cast<float>(start + (a - length * std::floor(a / length)));
                }
                else
                {
                    wrapped = start;
                }
            }
            break;
        case kWrapPingPong:
            if (length > 0.0f)
            {
                const float a = static_cast<float>(m_Time - start);
                wrapped = start + (length - std::fabs(a - 2.0f * length * std::floor(a / (2.0f * length)) - length));
            }
            else
            {
                wrapped = start;
            }
            break;
        default:
            ErrorString("Unknown wrapMode");
            break;
        }
        // Handlers run with m_Time already advanced but m_WrappedTime still at its old value,
        // which is how the check below notices a change made by a handler.
        if (m_HasEvents)
            FireStateEventPasses(*this, oldTime, old, wrapped, component);
        // An event handler that set the time keeps its value.
        if (m_WrappedTime == old)
            m_WrappedTime = wrapped;
    }

    bool stopped = false;
    if (!m_AutoFadeOutStarted && WrapModeStopsAtRangeEnd(m_WrapMode))
    {
        // How far play has gone past the point where the fade-out is due. With stop time 2 and a
        // fade of 0.3, the point is 1.7; at time 1.8 the overshoot is 0.1. Backward play mirrors
        // this from the range start.
        const double overshoot =
            m_Speed >= 0.0f ? m_Time - (m_StopTime - m_FadeOutLength) : (m_StopTime + m_FadeOutLength) - m_Time;
        if (overshoot > 0.0)
        {
            FadeTo(0.0f, m_FadeOutLength, true);
            // Set after FadeTo, which clears it. The flag keeps later steps from restarting the
            // fade while it runs.
            m_AutoFadeOutStarted = true;
            stopped = AdvanceFade(static_cast<float>(overshoot), m_FadeOutLength == 0.0f);
        }
    }
    // A fade that stopped the state above also cleared m_Fading, so a true result is not
    // overwritten here.
    if (m_Fading)
        stopped = AdvanceFade(dt, false);
    return stopped;
}

// Entries start as null, which stands for a target the clip has no curve for. A count of 0 leaves
// no table at all.
void AnimationState::AllocateCurves(int count)
{
    FreeCurves();
    m_CurveCount = count;
    if (count > 0)
    {
        m_Curves = static_cast<const void**>(
            ZORVA_MALLOC_ALIGNED(kMemAnimation, sizeof(const void*) * static_cast<size_t>(count), 16));
        for (int i = 0; i < count; ++i)
            m_Curves[i] = nullptr;
    }
    m_OwnsCurves = true;
}

// The table is borrowed, not copied: it is valid only as long as the other state keeps its own,
// and FreeCurves here merely drops the pointer.
void AnimationState::ShareCurves(const AnimationState& from)
{
    FreeCurves();
    m_Curves = from.m_Curves;
    m_CurveCount = from.m_CurveCount;
    m_OwnsCurves = false;
}

void AnimationState::FreeCurves()
{
    if (m_OwnsCurves && m_Curves != nullptr)
        ZORVA_FREE(kMemAnimation, m_Curves);
    m_Curves = nullptr;
    m_CurveCount = 0;
}

void AnimationState::DidModifyClip(AnimationClip* clip, AnimationClipStateList& states)
{
    for (AnimationClipStateNode* node = states.begin(); node != states.end(); node = node->next)
    {
        AnimationState& state = *node->state;
        if (clip != nullptr)
        {
            state.m_Range = clip->GetRange();
            state.m_HasEvents = clip->HasEvents();
        }
        else
        {
            // The range is kept, so an orphan can still wrap its time, but without a clip
            // ShouldBeSampled keeps it out of the blend.
            state.m_Clip = nullptr;
            state.m_HasEvents = false;
        }
        state.m_DirtyMask |= kDirtyRebind;
    }
    // Unlinked only after the walk, which follows each node's next pointer.
    if (clip == nullptr)
        states.UnlinkAll();
}

// Null comes back both for a null object and for one whose record the state's destructor has
// cleared.
AnimationState* GetAnimationStateOfScriptObject(ScriptingObjectPtr object)
{
    return object != nullptr ? static_cast<AnimationState*>(GetScriptObjectRecord(object)) : nullptr;
}
