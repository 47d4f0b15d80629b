#pragma once
// Animation events: the calls of script methods named by a clip's events as playback passes their times.
// Two players fire them: the animator asks for the events inside a time window of a clip
// (FireAnimationEvents), and a legacy state walks its event cursor along the clip's list as its time advances,
// wraps or bounces (StepStateEvents, and FireStateEventPasses from the state's time step). Both end in
// FireEvent, which calls the method on every script behaviour of the animated game object that has one.
//
// While an event's method runs, objects cannot be destroyed immediately (Destroy still works). Main thread.

#include "Runtime/Animation/AnimationEvent.h"

class AnimationClip;
class AnimationState;
class Component;

// The report of a method whose signature an event cannot call; printf arguments: method name, script class.
constexpr const char* kAnimationEventSignatureFormat =
    "Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 parameters and the "
    "parameter can only be: string, float, int, enum, Object and AnimationEvent.";

// Calls the event's method on the script behaviours of the component's game object, in component order;
// false (nothing called) when that game object is not active in the hierarchy. state is the firing legacy
// state, or null for the clip-level rule.
bool FireEvent(AnimationEvent& event, AnimationState* state, Component& component);

// The clip-level window (from, to], with an event at exactly 0 firing when the window starts at 0; a window
// with from > to wraps past the clip's end. Fired in list order without a state.
void FireAnimationEvents(AnimationClip& clip, float from, float to, Component& component);

// Moves the state's event cursor toward the target time x (inclusive) in the direction given, firing each
// event it passes. b and c place a reversed state's unwrapped time: m_Time = c + (event time - b), mirrored
// c - (event time - b). False when a callback changed the state's time or direction.
bool StepStateEvents(AnimationState& state, float x, bool forward, Component& component, float b, double c,
                     bool mirrored);

// The one or two cursor passes of a legacy state's time step, by its wrap mode: oldTime and oldWrapped are
// the unwrapped and wrapped times before the step, newWrapped the wrapped time computed for the state's new
// m_Time. Only one wrap or turn is handled per step: events of whole cycles a long step skips do not fire.
void FireStateEventPasses(AnimationState& state, double oldTime, float oldWrapped, float newWrapped,
                          Component& component);
