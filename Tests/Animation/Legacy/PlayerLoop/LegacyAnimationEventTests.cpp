// Animation events fired into test behaviours from inside the player loop: the argument each parameter class
// gets, the refused signature, coroutines, the cursor of looping, ping-pong and halted states, the order of
// events of one time, the clip-level window, and the rule that nothing is destroyed at once while an event's
// method runs.

#include "Runtime/Animation/Legacy/LegacyAnimationEvents.h"
#include "Runtime/Core/Objects/Object.h"
#include "Tests/Animation/Legacy/PlayerLoop/LegacyAnimationPlayerTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using legacyanimtest::Log;
using Lines = std::vector<std::string>;

// Adds nothing to the base fixture; it gives these tests a suite name of their own. The base clip
// lasts one second, so event times from 0 to 1 cover the whole range.
class LegacyAnimationEventTest : public LegacyAnimationPlayerTest
{
};

TEST_F(LegacyAnimationEventTest, EachParameterClassGetsItsArgumentAndOtherSignaturesAreRefused)
{
    // Receiver::Pair takes two parameters and is refused, while Listener::Pair takes one int and
    // gets the 5. The refusal on one behaviour must not keep the event from the other.
    AddEvent(0.1f, "Pair", 5);
    AddEvent(0.2f, "Step");
    ::AnimationEvent withFloat;
    withFloat.time = 0.3f;
    withFloat.functionName = "Float";
    withFloat.floatParameter = 1.5f;
    m_Clip->AddEvent(withFloat);
    AddEvent(0.4f, "Int", 7);
    ::AnimationEvent withText;
    withText.time = 0.5f;
    withText.functionName = "Text";
    withText.data = "hello";
    m_Clip->AddEvent(withText);
    // Pace takes a Gait, so the int parameter 7 has to arrive as the enum value kGallop.
    AddEvent(0.6f, "Pace", 7);
    AddEvent(0.7f, "Event");
    ::AnimationEvent withObject;
    withObject.time = 0.8f;
    withObject.functionName = "Target";
    withObject.objectReferenceParameter = m_Dancer;
    m_Clip->AddEvent(withObject);
    // The same method without an object reference, which has to be handed null instead of being
    // skipped.
    AddEvent(0.9f, "Target");

    ::AnimationState& state = Play(kWrapLoop);
    // A single step crosses all nine events, so the log also proves that they fire in time order,
    // and that Receiver hears Step before Listener, which was added after it.
    Advance(state, 0.95);

    EXPECT_EQ(Log(), (Lines{"Listener:Pair 5", "Receiver:Step", "Listener:Step", "Receiver:Float 1.5", "Receiver:Int 7",
                            "Receiver:Text hello", "Receiver:Pace 7", "Receiver:Event Event 0.7 firing",
                            "Receiver:Target Dancer", "Receiver:Target null"}));
    EXPECT_EQ(
        CountConsole("Failed to call AnimationEvent Pair of class Receiver.\nThe function must have either 0 or 1 "
                     "parameters and the parameter can only be: string, float, int, enum, Object and "
                     "AnimationEvent."),
        1);
    // The script event no longer reaches the clip's record once its call returned.
    ASSERT_NE(legacyanimtest::LastEventObject(), nullptr);
    EXPECT_EQ(legacyanimtest::LastEventObject()->m_Ptr, nullptr);
    // Index 6 is the "Event" record at 0.7, counted in time order. It logged "firing" during the
    // call, so the firing state has to be cleared afterwards.
    EXPECT_EQ(m_Clip->GetEvents()[6].firingState, nullptr);
}

TEST_F(LegacyAnimationEventTest, AnInactiveGameObjectHearsNothingWhileTheCursorMovesOn)
{
    AddEvent(0.2f, "Step");
    AddEvent(0.6f, "Int", 3);
    ::AnimationState& state = Play(kWrapLoop);
    // The step to 0.4 passes Step at 0.2 while the dancer is inactive. The event is lost, not held
    // back: after reactivation the step to 0.8 delivers just the one at 0.6.
    m_Dancer->SetActive(false);
    Advance(state, 0.4);
    m_Dancer->SetActive(true);
    Advance(state, 0.4);
    EXPECT_EQ(Log(), (Lines{"Receiver:Int 3"}));
}

TEST_F(LegacyAnimationEventTest, AnExceptionInAnEventMethodIsLoggedAndFiringGoesOn)
{
    AddEvent(0.2f, "Fail");
    AddEvent(0.3f, "Step");
    ::AnimationState& state = Play(kWrapLoop);
    Advance(state, 0.5);
    EXPECT_EQ(Log(), (Lines{"Receiver:Fail", "Receiver:Step", "Listener:Step"}));
    EXPECT_EQ(CountConsole("the event failed"), 1);
    // The ban on immediate destruction that holds during an event's method has to be lifted even
    // when the method leaves by an exception.
    EXPECT_FALSE(IsImmediateDestroyForbidden());
}

TEST_F(LegacyAnimationEventTest, AMethodReturningAnEnumeratorRunsAsACoroutine)
{
    AddEvent(0.25f, "Walk");
    ::AnimationState& state = Play(kWrapLoop);
    // Passing 0.25 calls Walk, and the enumerator it returns takes its first step in the same
    // frame, so "Walk:1" is logged before any further frame runs.
    Advance(state, 0.5);
    EXPECT_EQ(Log(), (Lines{"Receiver:Walk", "Walk:1"}));
    // One frame logs "Walk:2"; the next one makes the MoveNext call that logs "Walk:end" and
    // returns false.
    Frame();
    Frame();
    EXPECT_EQ(Log(), (Lines{"Receiver:Walk", "Walk:1", "Walk:2", "Walk:end"}));
}

TEST_F(LegacyAnimationEventTest, ALoopThatWrapsFiresTheEndThenTheStartButNothingBetween)
{
    ::AnimationEvent event;
    for (const float time : {0.0f, 0.5f, 1.0f})
    {
        event.time = time;
        event.functionName = "Mark";
        event.floatParameter = time;
        m_Clip->AddEvent(event);
    }
    ::AnimationState& state = Play(kWrapLoop);
    state.SetTime(0.9);
    // The step is measured from this clock value, so the next Advance moves exactly 0.2: from 0.9
    // to 1.1, which wraps to 0.1. The events at 1 and 0 lie on that way, the one at 0.5 does not.
    state.m_LastGlobalTime = 0.0;
    Advance(state, 0.2);
    EXPECT_EQ(Log(), (Lines{"Receiver:Mark 1", "Receiver:Mark 0"}));
    EXPECT_NEAR(state.m_WrappedTime, 0.1f, 1e-6f);
}

TEST_F(LegacyAnimationEventTest, ALoopPlayedBackwardWrapsFromTheStartToTheEnd)
{
    ::AnimationEvent event;
    event.functionName = "Mark";
    for (const float time : {0.0f, 0.5f, 1.0f})
    {
        event.time = time;
        event.floatParameter = time;
        m_Clip->AddEvent(event);
    }
    ::AnimationState& state = Play(kWrapLoop);
    state.SetTime(0.1);
    state.SetSpeed(-1.0f);
    // From 0.1 back by 0.2 gives -0.1, which wraps to 0.9, so the start is passed before the end.
    Advance(state, 0.2);
    EXPECT_EQ(Log(), (Lines{"Receiver:Mark 0", "Receiver:Mark 1"}));
    EXPECT_NEAR(state.m_WrappedTime, 0.9f, 1e-6f);
    // From 0.9 down to 0.4 passes 0.5 alone; the event at 1 must not fire a second time.
    Advance(state, 0.5);
    EXPECT_EQ(Log(), (Lines{"Receiver:Mark 0", "Receiver:Mark 1", "Receiver:Mark 0.5"}));
}

TEST_F(LegacyAnimationEventTest, APingPongTurningAtTheStartFiresTheEventThereOnce)
{
    ::AnimationEvent event;
    event.functionName = "Mark";
    for (const float time : {0.0f, 0.5f})
    {
        event.time = time;
        event.floatParameter = time;
        m_Clip->AddEvent(event);
    }
    ::AnimationState& state = Play(kWrapPingPong);
    // The event at the start fires as play starts there and once more at the turn near 2.
    for (int i = 0; i < 7; ++i)
        Advance(state, 0.4);
    // The seven steps end at wrapped times 0.4, 0.8, 0.8, 0.4, 0, 0.4 and 0.8. The fifth lands on
    // the turn at 2, give or take rounding, and must count the event at 0 once, not once for each
    // direction.
    EXPECT_EQ(Log(), (Lines{"Receiver:Mark 0", "Receiver:Mark 0.5", "Receiver:Mark 0.5", "Receiver:Mark 0",
                            "Receiver:Mark 0.5"}));
}

TEST_F(LegacyAnimationEventTest, APingPongTurningAtTheStopFiresTheEventThereOnceOnTheWayIn)
{
    ::AnimationEvent event;
    for (const float time : {0.5f, 1.0f})
    {
        event.time = time;
        event.functionName = "Mark";
        event.floatParameter = time;
        m_Clip->AddEvent(event);
    }
    ::AnimationState& state = Play(kWrapPingPong);
    // Up past 0.5, turning at 1 on the way to 1.2 (wrapped 0.8), down past 0.5, turning at 0 at 2, up past 0.5
    // again.
    for (int i = 0; i < 7; ++i)
        Advance(state, 0.4);
    EXPECT_EQ(Log(), (Lines{"Receiver:Mark 0.5", "Receiver:Mark 1", "Receiver:Mark 0.5", "Receiver:Mark 0.5"}));
    // Seven steps of 0.4 make 2.8, which is 0.8 on the second way up.
    EXPECT_NEAR(state.m_WrappedTime, 0.8f, 1e-5f);
}

TEST_F(LegacyAnimationEventTest, ACallbackThatStopsTheStateHaltsItThereAndTheOtherWayWalksBackWithoutRefiring)
{
    ::AnimationEvent event;
    event.functionName = "Mark";
    event.time = 0.2f;
    event.floatParameter = 0.2f;
    m_Clip->AddEvent(event);
    AddEvent(0.5f, "Halt");
    event.time = 0.8f;
    event.floatParameter = 0.8f;
    m_Clip->AddEvent(event);
    ::AnimationState& state = Play(kWrapLoop);
    // The hook runs inside the Halt method, so the speed drops to 0 while the state is still in
    // the middle of its step.
    legacyanimtest::OnHalt() = [&] { state.SetSpeed(0.0f); };

    Advance(state, 0.3);
    // This step would reach 0.6, but the callback at 0.5 cuts it short. Both the wrapped time and
    // the unwrapped time must stay on the event, not on the step's target.
    Advance(state, 0.3);
    EXPECT_EQ(state.m_EventCursorState, ::AnimationState::kEventCursorHaltedAtEvent);
    EXPECT_EQ(state.m_WrappedTime, 0.5f);
    EXPECT_DOUBLE_EQ(state.m_Time, 0.5);
    // With speed 0 another step neither moves the state nor fires Halt again.
    Advance(state, 0.3);
    EXPECT_EQ(state.m_WrappedTime, 0.5f);

    legacyanimtest::OnHalt() = nullptr;
    // Backward from 0.5 the two steps reach 0.3 and 0.1. Halt, where the cursor stands, stays
    // silent; Mark 0.2 fires again because it is passed anew, and 0.8 was never reached.
    state.SetSpeed(-1.0f);
    Advance(state, 0.2);
    Advance(state, 0.2);
    EXPECT_EQ(Log(), (Lines{"Receiver:Mark 0.2", "Receiver:Halt", "Receiver:Mark 0.2"}));
    EXPECT_NEAR(state.m_WrappedTime, 0.1f, 1e-6f);
}

TEST_F(LegacyAnimationEventTest, EventsOfOneTimeFireMostRecentlyAddedFirst)
{
    ::AnimationEvent event;
    event.time = 0.5f;
    event.functionName = "Mark";
    event.floatParameter = 1.0f;
    m_Clip->AddEvent(event);
    event.floatParameter = 2.0f;
    m_Clip->AddEvent(event);
    ::AnimationState& state = Play(kWrapClampOnce);
    // One step passes both events, so their order comes from the clip's event list alone.
    Advance(state, 0.75);
    EXPECT_EQ(Log(), (Lines{"Receiver:Mark 2", "Receiver:Mark 1"}));
}

TEST_F(LegacyAnimationEventTest, TheClipLevelWindowIncludesItsEndAndAnEventAtZeroWhenItStartsThere)
{
    ::AnimationEvent event;
    event.functionName = "Mark";
    for (const float time : {0.0f, 0.0f, 0.5f, 0.95f})
    {
        event.time = time;
        event.floatParameter = time;
        m_Clip->AddEvent(event);
    }
    // Two events sit at 0, yet this window reports one of them, followed by the event exactly at
    // its end. The wrapped window further down reports both.
    InUpdate([&] { FireAnimationEvents(*m_Clip, 0.0f, 0.5f, *m_Dancer->GetTransformPtr()); });
    EXPECT_EQ(Log(), (Lines{"Receiver:Mark 0", "Receiver:Mark 0.5"}));
    Log().clear();
    // A window past the end: events after 0.9, then those before 0.5 (not at it).
    InUpdate([&] { FireAnimationEvents(*m_Clip, 0.9f, 0.5f, *m_Dancer->GetTransformPtr()); });
    EXPECT_EQ(Log(), (Lines{"Receiver:Mark 0.95", "Receiver:Mark 0", "Receiver:Mark 0"}));
}

TEST_F(LegacyAnimationEventTest, AnEventsMethodCannotDestroyAtOnceButDestroyStillWorks)
{
    auto* victim = ZorvaEngine::GameObject::Create(scriptapitest::S("Victim"));
    legacyanimtest::Victim() = victim;
    // Kept because the pointer cannot be used to ask whether the object still lives once it has
    // been destroyed.
    const int victimID = victim->m_InstanceID;
    AddEvent(0.2f, "Smash");
    ::AnimationState& state = Play(kWrapLoop);
    // Smash calls DestroyImmediate from inside the event. The call must log an error and leave the
    // victim alive.
    Advance(state, 0.3);
    EXPECT_EQ(CountConsole("Destroying GameObjects immediately is not permitted"), 1);
    EXPECT_NE(Object::FindLiveObject(victimID), nullptr);
    EXPECT_FALSE(IsImmediateDestroyForbidden());

    // Added while the state is already playing at 0.3; the step to 0.5 still has to find it.
    AddEvent(0.4f, "Sweep");
    Advance(state, 0.2);
    // Destroy is deferred, so a further full frame passes before the victim is looked up.
    Frame();
    EXPECT_EQ(Log(), (Lines{"Receiver:Smash", "Receiver:Sweep"}));
    EXPECT_EQ(Object::FindLiveObject(victimID), nullptr);
}
} // namespace
