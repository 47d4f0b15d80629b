#include "Runtime/Animation/Legacy/LegacyAnimationEvents.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"

#include <cstring>

namespace
{
// The native record of a script AnimationEvent: one pointer right after the host's header. A script event
// handed to a method points at the engine's record only for the call; clearing it afterwards keeps the
// script object's finaliser from freeing a record it does not own.
void SetScriptEventRecord(ScriptingObjectPtr object, AnimationEvent* record)
{
    std::memcpy(reinterpret_cast<unsigned char*>(object) + sizeof(scripthost::ManagedObject), &record, sizeof(record));
}

// How an event's argument reaches a method of one parameter.
enum class EventArgument
{
    kNone,
    kFloat,
    kInt,
    kString,
    kEvent,
    kObject,
    kUnsupported,
};

EventArgument ArgumentForParameters(ScriptingMethodPtr method, const ScriptCoreClassTable& core)
{
    const int count = GetScriptingMethodParameterCount(method);
    if (count == 0)
        return EventArgument::kNone;
    if (count != 1)
        return EventArgument::kUnsupported;
    ScriptingClassPtr klass = GetScriptingMethodFirstParameterClass(method);
    if (klass == nullptr)
        return EventArgument::kUnsupported;
    if (klass == core.floatSingle)
        return EventArgument::kFloat;
    if (klass == core.int32)
        return EventArgument::kInt;
    if (klass == core.string)
        return EventArgument::kString;
    if (core.animationEvent != nullptr && klass == core.animationEvent)
        return EventArgument::kEvent;
    if (core.engineObject != nullptr &&
        (klass == core.engineObject || ScriptingClassIsSubclassOf(klass, core.engineObject)))
        return EventArgument::kObject;
    if (ScriptingClassIsEnum(klass))
        return EventArgument::kInt;
    return EventArgument::kUnsupported;
}

// Calls the event's method on one behaviour; the behaviour has a script instance and the method.
void CallEventMethod(MonoBehaviour& behaviour, ScriptingMethodPtr method, EventArgument argument, AnimationEvent& event,
                     AnimationState* state, const ScriptCoreClassTable& core)
{
    ScriptingInvocation invocation(method);
    invocation.object = behaviour.GetInstance();
    invocation.logContext = behaviour.GetInstanceID();
    invocation.logException = true;
    ScriptingObjectPtr eventObject = nullptr;
    switch (argument)
    {
    case EventArgument::kNone:
    case EventArgument::kUnsupported:
        break;
    case EventArgument::kFloat:
        invocation.AddFloat(event.floatParameter);
        break;
    case EventArgument::kInt:
        invocation.AddInt(event.intParameter);
        break;
    case EventArgument::kString:
        invocation.AddString(event.data.c_str());
        break;
    case EventArgument::kEvent:
        eventObject = NewScriptingObject(core.animationEvent);
        if (eventObject != nullptr)
            SetScriptEventRecord(eventObject, &event);
        invocation.AddObject(eventObject);
        break;
    case EventArgument::kObject:
        // A dead or empty reference reaches the method as null.
        invocation.AddObject(GetOrCreateScriptingObjectForInstanceID(event.objectReferenceParameter.GetInstanceID()));
        break;
    }

    const bool wasForbidden = IsImmediateDestroyForbidden();
    SetImmediateDestroyForbidden(true);
    event.firingState = state;
    ScriptingObjectPtr result = invocation.InvokeNoExceptionOut();
    // The coroutine's first step runs as part of the event, under the same rule.
    if (result != nullptr && invocation.exception == nullptr)
        behaviour.StartCoroutineIfEnumerator(method, result);
    event.firingState = nullptr;
    SetImmediateDestroyForbidden(wasForbidden);
    if (eventObject != nullptr)
        SetScriptEventRecord(eventObject, nullptr);
}

// Cycle index of a ping-pong time: the quotient truncated, moved down first when negative (so -0.5 is cycle
// -1), as the state's own wrapping counts its bounces.
int PingPongCycle(double time, float start, float length)
{
    const double quotient = (time - start) / length;
    return static_cast<int>(quotient < 0.0 ? quotient - 0.99999994 : quotient);
}
} // namespace

bool FireEvent(AnimationEvent& event, AnimationState* state, Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return false;
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return true;
    const ScriptCoreClassTable& core = manager->GetCoreClassTable();
    // A callback may add components (never remove one at once: immediate destruction is forbidden), so the
    // count is read again for every step.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component& candidate = gameObject->GetComponentAtIndex(i);
        if (!candidate.IsDerivedFrom(MonoBehaviour::kClassID))
            continue;
        auto& behaviour = static_cast<MonoBehaviour&>(candidate);
        if (behaviour.GetInstance() == nullptr)
            continue;
        ScriptingMethodPtr method = behaviour.FindMethodInCache(event.functionName.c_str());
        if (method == nullptr)
            continue;
        const EventArgument argument = ArgumentForParameters(method, core);
        if (argument == EventArgument::kUnsupported)
        {
            ErrorStringObject(FormatString(kAnimationEventSignatureFormat, GetScriptingMethodName(method),
                                           behaviour.GetScriptClassNameForMessages().c_str())
                                  .c_str(),
                              behaviour.GetInstanceID());
            continue;
        }
        CallEventMethod(behaviour, method, argument, event, state, core);
    }
    return true;
}

namespace
{
// Fires the clip's event at the index through a copy: a callback may add events to the clip, which moves the
// list's records.
void FireClipEvent(AnimationClip& clip, size_t index, AnimationState* state, Component& component)
{
    AnimationEvent event = clip.GetEvents()[index];
    FireEvent(event, state, component);
}
} // namespace

void FireAnimationEvents(AnimationClip& clip, float from, float to, Component& component)
{
    if (from == to || !clip.HasEvents())
        return;
    if (from < to)
    {
        if (from == 0.0f && clip.GetEvents()[0].time == 0.0f)
            FireClipEvent(clip, 0, nullptr, component);
        for (size_t i = 0; i < clip.GetEvents().size(); ++i)
        {
            const float time = clip.GetEvents()[i].time;
            if (time > from && time <= to)
                FireClipEvent(clip, i, nullptr, component);
        }
        return;
    }
    for (size_t i = 0; i < clip.GetEvents().size(); ++i)
    {
        if (clip.GetEvents()[i].time > from)
            FireClipEvent(clip, i, nullptr, component);
    }
    for (size_t i = 0; i < clip.GetEvents().size(); ++i)
    {
        if (clip.GetEvents()[i].time < to)
            FireClipEvent(clip, i, nullptr, component);
    }
}

bool StepStateEvents(AnimationState& state, float x, bool forward, Component& component, float b, double c,
                     bool mirrored)
{
    AnimationClip* clip = state.m_Clip;
    if (clip == nullptr)
        return true;
    const int count = static_cast<int>(clip->GetEvents().size());
    if (state.m_EventCursorState == AnimationState::kEventCursorReseek)
    {
        const float w = state.m_WrappedTime;
        int found = -1;
        if (forward)
        {
            for (int i = 0; i < count && found < 0; ++i)
                if (clip->GetEvents()[static_cast<size_t>(i)].time >= w)
                    found = i;
        }
        else
        {
            for (int i = count - 1; i >= 0 && found < 0; --i)
                if (clip->GetEvents()[static_cast<size_t>(i)].time <= w)
                    found = i;
        }
        if (found >= 0)
        {
            state.m_EventIndex = found;
            state.m_EventCursorState = AnimationState::kEventCursorPositioned;
        }
        else
        {
            state.m_EventCursorState = AnimationState::kEventCursorNoEventAhead;
        }
    }
    if (state.m_EventIndex < 0)
        return true;

    const int speedSign = SignOfSpeed(state.m_EffectiveSpeed);
    const float wrappedAtStart = state.m_WrappedTime;
    while (state.m_Clip != nullptr && state.m_EventIndex >= 0 &&
           state.m_EventIndex < static_cast<int>(state.m_Clip->GetEvents().size()))
    {
        AnimationEvent event = state.m_Clip->GetEvents()[static_cast<size_t>(state.m_EventIndex)];
        if (forward ? event.time > x : event.time < x)
            break;
        FireEvent(event, &state, component);
        if (state.m_EventCursorState != AnimationState::kEventCursorReseek)
        {
            state.m_EventIndex += forward ? 1 : -1;
            continue;
        }
        // The callback set the time or turned the state round. Only a plain turn (same time, other direction)
        // is placed here, on the event it happened at; anything else stays as the callback left it.
        if (SignOfSpeed(state.m_EffectiveSpeed) == speedSign || state.m_WrappedTime != wrappedAtStart)
            return false;
        state.m_Time = mirrored ? c - (event.time - b) : c + (event.time - b);
        state.m_WrappedTime = event.time;
        if (state.m_EffectiveSpeed != 0.0f)
        {
            state.m_EventIndex += forward ? -1 : 1;
            state.m_EventCursorState = AnimationState::kEventCursorPositioned;
        }
        else
        {
            state.m_EventCursorState = AnimationState::kEventCursorHaltedAtEvent;
        }
        return false;
    }
    return true;
}

void FireStateEventPasses(AnimationState& state, double oldTime, float oldWrapped, float newWrapped,
                          Component& component)
{
    AnimationClip* clip = state.m_Clip;
    if (clip == nullptr || !clip->HasEvents())
        return;
    const double t = state.m_Time;
    const float w = newWrapped;
    const float start = state.m_Range.first;
    const float stop = state.m_Range.second;
    const float length = stop - start;
    const bool forward = state.m_EffectiveSpeed >= 0.0f;
    const float delta = static_cast<float>(t - oldTime);
    const float candidate = oldWrapped + delta;

    switch (state.m_WrapMode)
    {
    case kWrapClampOnce:
    case kWrapClampHold:
        // The unclamped time, so events past the end still fire in the step that reaches them.
        StepStateEvents(state, static_cast<float>(t), forward, component, start, start, false);
        return;
    case kWrapLoop:
        if (candidate >= stop)
        {
            const double c1 = t - (w - start) - length;
            if (StepStateEvents(state, stop, forward, component, start, c1, false) && state.m_Clip != nullptr)
            {
                state.m_EventIndex = 0;
                state.m_EventCursorState = AnimationState::kEventCursorPositioned;
                StepStateEvents(state, w, forward, component, start, c1 + length, false);
            }
        }
        else if (candidate < start)
        {
            const double c1 = t + (stop - w);
            if (StepStateEvents(state, start, forward, component, start, c1, false) && state.m_Clip != nullptr)
            {
                state.m_EventIndex = static_cast<int>(state.m_Clip->GetEvents().size()) - 1;
                state.m_EventCursorState = AnimationState::kEventCursorPositioned;
                StepStateEvents(state, w, forward, component, start, c1 - length, false);
            }
        }
        else
        {
            StepStateEvents(state, w, forward, component, start, t - (w - start), false);
        }
        return;
    case kWrapPingPong:
    {
        if (!(length > 0.0f))
            return;
        const int oldCycle = PingPongCycle(oldTime, start, length);
        const int newCycle = PingPongCycle(t, start, length);
        const bool odd = (newCycle & 1) != 0;
        const bool clipForward = odd ? !forward : forward;
        if (oldCycle == newCycle)
        {
            StepStateEvents(state, w, clipForward, component, start, t - (w - start), false);
            return;
        }
        const bool speedNegative = state.m_EffectiveSpeed < 0.0f;
        if (clipForward)
        {
            // Turned at the start: down to it, then up from it. An event exactly at the start fired on the way
            // down.
            const double m = speedNegative ? t + (w - start) : t - (w - start);
            if (StepStateEvents(state, start, false, component, start, m, !speedNegative) && state.m_Clip != nullptr)
            {
                state.m_EventIndex = state.m_Clip->GetEvents()[0].time == start ? 1 : 0;
                state.m_EventCursorState = AnimationState::kEventCursorPositioned;
                StepStateEvents(state, w, true, component, stop, m, speedNegative);
            }
        }
        else
        {
            // Turned at the stop: up to it, then down from it; an event exactly at the stop fires once.
            const double m = speedNegative ? t + (stop - w) : t - (stop - w);
            if (StepStateEvents(state, stop, true, component, stop, m, speedNegative) && state.m_Clip != nullptr)
            {
                const auto& events = state.m_Clip->GetEvents();
                const int last = static_cast<int>(events.size()) - 1;
                state.m_EventIndex = events[static_cast<size_t>(last)].time == stop ? last - 1 : last;
                state.m_EventCursorState = AnimationState::kEventCursorPositioned;
                StepStateEvents(state, w, false, component, start, m, !speedNegative);
            }
        }
        return;
    }
    default:
        // The default mode and unknown ones do not wrap: the target is the old wrapped time plus the step.
        StepStateEvents(state, candidate, forward, component, start, start, false);
        return;
    }
}
