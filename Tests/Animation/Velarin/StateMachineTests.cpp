// State machines driven by scripted frames: after each frame the run state is printed and compared with
// what the rules give (transitions, exit times, interruptions, play requests, trigger consumption).

#include "Runtime/Animation/Velarin/StateMachine.h"
#include "Tests/Animation/Velarin/BlendTreeFixture.h"
#include "Tests/Animation/Velarin/ControllerEvaluation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace velarin;
using namespace velarin_test;

// Braced lists in the tests fill the members by position, so their order is part of every scripted
// machine. An exit-time condition passes a null parameter and has to spell out the threshold to
// reach exitTime.
struct Condition
{
    uint32_t mode;
    const char* parameter;
    float threshold = 0.0f;
    float exitTime = 0.0f;
};

// Filled by position as well: destination index, conditions, duration, offset. The duration is a
// fraction of the source state's length, not seconds: with a 1 s source and 0.5, a frame of 0.25 s
// moves the transition by 0.25 / 0.5 = 0.5.
struct TransitionDesc
{
    uint32_t destination;
    std::vector<Condition> conditions;
    float duration = 0.5f;
    float offset = 0.0f;
    // Uninterruptible unless a test clears it, so the interruption tests must set it to false
    // themselves.
    bool atomic = true;
    bool canTransitionToSelf = false;
};

// Speed and clip length together give the state's pace: a clip of 2 s at speed -1 advances 0.25 of
// its length in a frame of 0.5 s. With the defaults, normalized time equals seconds.
struct StateDesc
{
    const char* name;
    std::vector<TransitionDesc> transitions;
    float speed = 1.0f;
    float clipLength = 1.0f;
};

// One state machine of single-clip states, each state with a clip list entry of its own.
struct Machine
{
    // The constants are built in this block and never destroyed one by one; the run state, scratch
    // and result come from the heap and are destroyed explicitly. Both allocators are declared
    // before everything built from them, so they outlive it.
    memory::ChainedAllocator block{8192};
    memory::VelarinAllocator heap{kMemAnimation};
    Parameters params;
    std::vector<AnimationSetClip> clips;
    StateMachineConstant* constant = nullptr;
    StateMachineRunState* run = nullptr;
    StateMachineScratch* scratch = nullptr;
    StateMachineResult* result = nullptr;
    // Handed to the evaluator every frame, but acted on only while the run state's
    // m_ActiveGotoState is set; a test sets both.
    LayerGotoRequest request;
    std::vector<uint8_t> consumed;
    float motionSetWeights[1] = {1.0f};

    // Builds the constants first, because the run state, scratch and result are created from the
    // finished machine constant. State and transition indices follow the order of the
    // descriptions, so destination 1 means the second StateDesc.
    Machine(std::initializer_list<std::pair<const char*, uint32_t>> parameters, const std::vector<StateDesc>& states,
            const std::vector<TransitionDesc>& anyState = {})
        : params(parameters)
    {
        std::vector<StateConstant*> built;
        for (const StateDesc& desc : states)
        {
            std::vector<TransitionConstant*> transitions;
            for (const TransitionDesc& t : desc.transitions)
                transitions.push_back(MakeTransition(t));
            BlendTreeConstant* tree = CreateSingleClipBlendTree(Hash(desc.name), block);
            // Each state is registered under two hashes, its plain name and its name behind
            // "Base.", so a lookup can use "Walk" or "Base.Walk".
            StateConstant* state = CreateStateConstant(
                transitions.data(), static_cast<uint32_t>(transitions.size()), desc.speed, true, false, 0.0f, &tree, 1,
                Hash(desc.name), Hash((std::string("Base.") + desc.name).c_str()), 0, true, block);
            // Taken before the push below, so the offset is the index of the entry about to be
            // added. The second state gets offset 1, and its only leaf then resolves to clip index
            // 1.
            state->m_LeafInfoArray[0].m_IndexOffset = static_cast<uint32_t>(clips.size());
            AnimationSetClip clip;
            clip.m_Clip = MakeClipConstant(block, desc.clipLength);
            clips.push_back(clip);
            built.push_back(state);
        }
        std::vector<TransitionConstant*> any;
        for (const TransitionDesc& t : anyState)
            any.push_back(MakeTransition(t));
        // The literal 0 is the default state, so every Machine starts in its first description;
        // the literal 1 is the number of motion sets, matching the single tree per state and the
        // single entry of motionSetWeights.
        constant = CreateStateMachineConstant(built.data(), static_cast<uint32_t>(built.size()), 0, any.data(),
                                              static_cast<uint32_t>(any.size()), 1, block);
        run = CreateStateMachineRunState(*constant, heap);
        scratch = CreateStateMachineScratch(*constant, 2, heap);
        result = CreateStateMachineResult(*constant, 2, heap);
        // One flag per bool slot, with one spare byte so that the vector is not empty, and its
        // pointer not null, when a machine has no bools. The count given to the scratch leaves the
        // spare out.
        consumed.assign(params.values->m_BoolCount + 1, 0);
        scratch->m_Parameters = params.constant;
        scratch->m_ConsumedTriggers = consumed.data();
        scratch->m_ConsumedTriggerCount = params.values->m_BoolCount;
    }
    // The records go back to the heap they came from while it is still alive: members are
    // destroyed only after this body has run.
    ~Machine()
    {
        DestroyStateMachineRunState(run, heap);
        DestroyStateMachineScratch(scratch, heap);
        DestroyStateMachineResult(result, heap);
    }

    // Turns a description into block-allocated constants. An empty condition list gives a count of
    // 0, which the evaluator treats as a transition that does not fire, not as one that always
    // holds.
    TransitionConstant* MakeTransition(const TransitionDesc& desc)
    {
        TransitionConstant* transition = memory::New<TransitionConstant>(block);
        const uint32_t n = static_cast<uint32_t>(desc.conditions.size());
        OffsetPtr<ConditionConstant>* conditions = memory::NewArray<OffsetPtr<ConditionConstant>>(block, n);
        for (uint32_t i = 0; i < n; ++i)
        {
            ConditionConstant* condition = memory::New<ConditionConstant>(block);
            condition->m_ConditionMode = desc.conditions[i].mode;
            // A null parameter, as exit-time conditions have, gets the ID 0 instead of being
            // hashed.
            condition->m_EventID = desc.conditions[i].parameter ? Hash(desc.conditions[i].parameter) : 0;
            condition->m_EventThreshold = desc.conditions[i].threshold;
            condition->m_ExitTime = desc.conditions[i].exitTime;
            conditions[i] = condition;
        }
        transition->m_ConditionConstantCount = n;
        transition->m_ConditionConstantArray = conditions;
        transition->m_DestinationState = desc.destination;
        transition->m_TransitionDuration = desc.duration;
        transition->m_TransitionOffset = desc.offset;
        transition->m_Atomic = desc.atomic;
        transition->m_CanTransitionToSelf = desc.canTransitionToSelf;
        return transition;
    }

    // One frame, then what the evaluation layer does after all state machines: reset consumed triggers.
    std::string Frame(float deltaTime)
    {
        StateMachineFrameInput input;
        input.m_DeltaTime = deltaTime;
        input.m_Values = params.values;
        input.m_MotionSetWeights = motionSetWeights;
        input.m_GotoRequest = &request;
        // The evaluator only flags the triggers it used; their values are still set when it
        // returns, and the loop below clears them.
        StateMachineEvaluate(*constant, input, *result, *run, *scratch,
                             {clips.data(), static_cast<uint32_t>(clips.size())});
        std::string consumedText;
        for (uint32_t i = 0; i < params.values->m_BoolCount; ++i)
        {
            // Flags and bool values share the slot index. Clearing the flag along with the value
            // keeps the next frame from reporting the same trigger again.
            if (consumed[i] != 0)
            {
                consumedText += " consumed" + std::to_string(i);
                params.values->m_BoolValues[i] = false;
                consumed[i] = 0;
            }
        }
        // Two decimals hide small float errors, but exact ties show: 0.125 is expected as 0.12 and
        // 0.625 as 0.62, that is, ties rounded to even. Tests also search for pieces of this text,
        // so the order of the fields matters.
        char text[160];
        // The state indices come from the run state after the frame, the times from the result of
        // the frame. On the frame a transition completes, s is already the destination while t is
        // still the source's time.
        std::snprintf(text, sizeof(text), "s=%u n=%u id=%u in=%d tt=%.2f w=%.2f t=%.2f nt=%.2f",
                      run->m_CurrentStateIndex, run->m_NextStateIndex, run->m_TransitionId, run->m_InTransition ? 1 : 0,
                      run->m_TransitionTime, result->m_BlendWeight, result->m_CurrentState.m_Time,
                      result->m_NextState.m_Time);
        return text + consumedText;
    }
};

TEST(StateMachine, ATriggerStaysSetWhileItsTransitionRunsAndIsConsumedWhenItCompletes)
{
    // A step of 0.25 s in a 1 s state with duration 0.5 gives half a transition per frame, so it
    // starts on one frame and completes on the next.
    Machine m({{"Jump", kTriggerType}}, {{"Idle", {{1, {{kConditionIf, "Jump"}}, 0.5f}}}, {"Jump", {}}});
    EXPECT_EQ(m.Frame(0.25f), "s=0 n=0 id=0 in=0 tt=0.00 w=0.00 t=0.25 nt=0.00");
    m.params.Bool("Jump") = true;
    EXPECT_EQ(m.Frame(0.25f), "s=0 n=1 id=0 in=1 tt=0.50 w=0.50 t=0.50 nt=0.00");
    EXPECT_TRUE(m.params.Bool("Jump"));
    // The completing frame still reports both sides, with the full weight on the destination:
    // t=0.75 is Idle's time and nt=0.25 is Jump's.
    EXPECT_EQ(m.Frame(0.25f), "s=1 n=1 id=0 in=0 tt=0.00 w=1.00 t=0.75 nt=0.25 consumed0");
    EXPECT_FALSE(m.params.Bool("Jump"));
    // Jump is now the current state and goes on from 0.25 to 0.50. The nt value is left over from
    // the frame before, since no next state is played.
    EXPECT_EQ(m.Frame(0.25f), "s=1 n=1 id=0 in=0 tt=0.00 w=0.00 t=0.50 nt=0.25");
}

TEST(StateMachine, ReversedStatesPlayBackwardsWithTheirTimeIncreasing)
{
    // The normalized step is 0.5 s / 2 s = 0.25 and stays positive at speed -1; the direction is
    // carried by the leaf's reverse flag, and the state's duration stays positive too.
    Machine m({}, {{"Back", {}, -1.0f, 2.0f}});
    EXPECT_EQ(m.Frame(0.5f), "s=0 n=0 id=0 in=0 tt=0.00 w=0.00 t=0.25 nt=0.00");
    EXPECT_EQ(m.Frame(0.5f), "s=0 n=0 id=0 in=0 tt=0.00 w=0.00 t=0.50 nt=0.00");
    const MotionSetLeaves& leaves = m.result->m_CurrentState.m_MotionSets[0];
    ASSERT_EQ(leaves.m_Count, 1u);
    EXPECT_TRUE(leaves.m_Reverse[0]);
    EXPECT_EQ(leaves.m_ClipIndices[0], 0u);
    EXPECT_EQ(m.run->m_CurrentStateDuration, 2.0f);
}

TEST(StateMachine, AStateOfSpeedZeroHoldsItsTimeAndItsTransitionsMakeNoProgress)
{
    // Transition progress is measured in the source's normalized time, so a source that does not
    // move keeps tt and the blend weight at 0 however long the condition holds.
    Machine m({{"Go", kBoolType}}, {{"Still", {{1, {{kConditionIf, "Go"}}, 0.5f}}, 0.0f}, {"Walk", {}}});
    m.Frame(0.25f);
    m.params.Bool("Go") = true;
    // The destination plays on (nt grows); the source and the transition stand still.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(m.Frame(0.25f).rfind("s=0 n=1 id=0 in=1 tt=0.00 w=0.00 t=0.00 nt=", 0), 0u) << frame;
}

TEST(StateMachine, ATransitionToTheCurrentStateNeedsCanTransitionToSelf)
{
    for (bool toSelf : {false, true})
    {
        // Destination 0 is the state itself, so n equals s in both runs and only in, tt and w tell
        // whether the transition started.
        TransitionDesc again{0, {{kConditionIf, "Go"}}, 0.5f};
        again.canTransitionToSelf = toSelf;
        Machine m({{"Go", kBoolType}}, {{"Idle", {again}}});
        m.params.Bool("Go") = true;
        // When allowed, the state blends into a second playthrough of itself that starts at 0
        // while the first one plays on at 0.25.
        EXPECT_EQ(m.Frame(0.25f), toSelf ? "s=0 n=0 id=0 in=1 tt=0.50 w=0.50 t=0.25 nt=0.00"
                                         : "s=0 n=0 id=0 in=0 tt=0.00 w=0.00 t=0.25 nt=0.00");
    }
}

TEST(StateMachine, ExitTimesCompareWholeTimesAboveOneAndCyclesBelow)
{
    struct Case
    {
        float exitTime;
        float previous;
        float deltaTime;
        const char* expected; // duration 1: tt is the frame's step less the overshoot
    };
    // Exit time 0.9 fires from 1.85 because only the fraction within the cycle counts, and 0.0
    // fires as the step from 0.95 to 1.05 passes the cycle's end. Exit time 1.5 does not fire from
    // 2.45, though the fraction fits, as 1.5 itself is long past. Starting exactly on 0.9 does not
    // fire either: the start of the step is excluded.
    const Case cases[] = {
        {0.9f, 0.85f, 0.1f, "in=1 tt=0.05"}, {0.9f, 1.85f, 0.1f, "in=1 tt=0.05"}, {0.0f, 0.95f, 0.1f, "in=1 tt=0.05"},
        {1.0f, 0.95f, 0.1f, "in=1 tt=0.05"}, {1.5f, 1.45f, 0.1f, "in=1 tt=0.05"}, {1.5f, 2.45f, 0.1f, "in=0 tt=0.00"},
        {0.9f, 0.75f, 0.1f, "in=0 tt=0.00"}, {0.9f, 0.9f, 0.1f, "in=0 tt=0.00"},
    };
    for (const Case& c : cases)
    {
        Machine m({}, {{"Idle", {{1, {{kConditionExitTime, nullptr, 0.0f, c.exitTime}}, 1.0f}}}, {"Walk", {}}});
        // Places the state in the middle of its playback without running frames; the evaluated
        // step then goes from this time to this time plus 0.1, since the clip lasts 1 s.
        m.run->m_CurrentStatePreviousTime = c.previous;
        const std::string trace = m.Frame(c.deltaTime);
        EXPECT_NE(trace.find(c.expected), std::string::npos) << c.exitTime << " from " << c.previous << ": " << trace;
        // Rows that do not fire have no next state to check.
        if (m.run->m_InTransition)
        {
            // The destination starts the overshoot into its own time.
            EXPECT_NEAR(m.result->m_NextState.m_Time, 0.05f, 1e-5f);
        }
    }
}

TEST(StateMachine, AnyStateTransitionsComeFirstAndTransitionsWithoutConditionsNeverFire)
{
    // State A's first transition has no conditions and would show as id=0 if an empty list held;
    // its second one holds together with the any-state transition and would show as id=1.
    Machine m({{"Go", kBoolType}}, {{"A", {{2, {}, 0.5f}, {2, {{kConditionIf, "Go"}}, 0.5f}}}, {"B", {}}, {"C", {}}},
              {{1, {{kConditionIf, "Go"}}, 0.5f}});
    m.params.Bool("Go") = true;
    // The ID 20000 stands for the first any-state transition, apart from the state's own, which
    // are numbered from 0.
    EXPECT_EQ(m.Frame(0.25f), "s=0 n=1 id=20000 in=1 tt=0.50 w=0.50 t=0.25 nt=0.00");
    // Starting from rest is not an interruption, even for an any-state transition.
    EXPECT_FALSE(m.run->m_InInterruptedTransition);
}

TEST(StateMachine, NonAtomicTransitionsAreInterruptedOnlyByEarlierOnes)
{
    std::vector<TransitionDesc> transitions;
    for (uint32_t t = 0; t < 4; ++t)
    {
        static const char* const names[] = {"c0", "c1", "c2", "c3"};
        // Transition t waits for its own bool and leads to state t + 1, so id and n in the trace
        // always differ by one here. At duration 4 a frame of 0.5 s adds 0.125, leaving room for
        // several frames of interruptions.
        TransitionDesc desc{t + 1, {{kConditionIf, names[t]}}, 4.0f};
        desc.atomic = false;
        transitions.push_back(desc);
    }
    TransitionDesc any{5, {{kConditionIf, "any"}}, 4.0f};
    any.atomic = false;
    Machine m({{"c0", kBoolType}, {"c1", kBoolType}, {"c2", kBoolType}, {"c3", kBoolType}, {"any", kBoolType}},
              {{"A", transitions}, {"B", {}}, {"C", {}}, {"D", {}}, {"E", {}}, {"F", {}}}, {any});
    m.params.Bool("c2") = true;
    EXPECT_EQ(m.Frame(0.5f), "s=0 n=3 id=2 in=1 tt=0.12 w=0.12 t=0.50 nt=0.00");
    m.params.Bool("c3") = true;
    // The condition of transition 3 holds, but it stands after the running transition 2, which
    // simply goes on from 0.125 to 0.25.
    EXPECT_EQ(m.Frame(0.5f), "s=0 n=3 id=2 in=1 tt=0.25 w=0.25 t=1.00 nt=0.50");
    EXPECT_FALSE(m.run->m_InInterruptedTransition);
    m.params.Bool("c1") = true;
    // Transition 1 stands earlier and takes over: progress begins again at one frame's worth and
    // the new destination at 0, while the source plays on without a break. c2 is still set but now
    // belongs to a later transition.
    EXPECT_EQ(m.Frame(0.5f), "s=0 n=2 id=1 in=1 tt=0.12 w=0.12 t=1.50 nt=0.00");
    EXPECT_TRUE(m.run->m_InInterruptedTransition);
    m.params.Bool("any") = true;
    // Any-state transitions rank before all of the state's own, so this one interrupts even an
    // interruption.
    EXPECT_EQ(m.Frame(0.5f), "s=0 n=5 id=20000 in=1 tt=0.12 w=0.12 t=2.00 nt=0.00");
    // An atomic transition runs to its end.
    Machine atomic(
        {{"c0", kBoolType}, {"c1", kBoolType}},
        {{"A", {{1, {{kConditionIf, "c0"}}, 1.0f}, {2, {{kConditionIf, "c1"}}, 1.0f}}}, {"B", {}}, {"C", {}}});
    atomic.params.Bool("c1") = true;
    atomic.Frame(0.5f);
    // Transition 0 stands before the running transition 1 and would take over if that one were not
    // atomic.
    atomic.params.Bool("c0") = true;
    // Two frames of 0.5 s fill the duration of 1, so state 2 is reached although c0 has been set
    // since the frame began.
    EXPECT_EQ(atomic.Frame(0.5f), "s=2 n=2 id=0 in=0 tt=0.00 w=1.00 t=1.00 nt=0.50");
}

TEST(StateMachine, AZeroDurationTransitionCompletesInTheFrameItFires)
{
    Machine m({{"Go", kBoolType}}, {{"A", {{1, {{kConditionIf, "Go"}}, 0.0f, 0.25f}}}, {"B", {}}});
    m.params.Bool("Go") = true;
    // The destination is reported at the transition's offset of 0.25 with no frame step added, and
    // it has the full weight at once. The source still takes its own step to 0.50.
    EXPECT_EQ(m.Frame(0.5f), "s=1 n=1 id=0 in=0 tt=0.00 w=1.00 t=0.50 nt=0.25");
    EXPECT_EQ(m.result->m_NextState.m_MotionSets[0].m_ClipIndices[0], 1u);
}

TEST(StateMachine, ConditionModes)
{
    struct Case
    {
        uint32_t mode;
        const char* parameter;
        float threshold;
        bool holds;
    };
    // Speed 2.5 (float), Mode 3 (int), Go true (bool at slot 0), Off false (bool at slot 1).
    const Case cases[] = {
        {kConditionIf, "Go", 0, true},
        {kConditionIf, "Off", 0, false},
        {kConditionIfNot, "Off", 0, true},
        {kConditionIfNot, "Go", 0, false},
        {kConditionIf, "Speed", 0, true}, // reads bool slot 0 whatever the kind
        {kConditionIf, "Mode", 0, true},  // likewise: its slot 0 is Go's
        {kConditionIf, "Missing", 0, false},
        {kConditionGreater, "Speed", 2.0f, true},
        {kConditionGreater, "Speed", 2.5f, false},
        {kConditionLess, "Speed", 3.0f, true},
        {kConditionGreater, "Mode", 2.0f, true},
        {kConditionLess, "Mode", 3.0f, false},
        {kConditionGreater, "Go", -1.0f, false}, // a bool is no number
        {kConditionEquals, "Mode", 3.0f, true},
        {kConditionEquals, "Mode", 2.0f, false},
        {kConditionNotEqual, "Mode", 2.0f, true},
        {kConditionNotEqual, "Mode", 3.0f, false},
        {0, "Go", 0, false},
        {8, "Go", 0, false},
    };
    for (const Case& c : cases)
    {
        // Slots are numbered per kind, so Speed, Mode and Go all have slot 0 and Off has bool slot
        // 1. The order of this list is what the rows above depend on.
        Machine m({{"Speed", kFloatType}, {"Mode", kIntType}, {"Go", kBoolType}, {"Off", kBoolType}},
                  {{"A", {{1, {{c.mode, c.parameter, c.threshold}}, 0.5f}}}, {"B", {}}});
        m.params.Float("Speed") = 2.5f;
        m.params.Int("Mode") = 3;
        m.params.Bool("Go") = true;
        // A condition is tested in the same frame, and 0.1 s covers only 0.2 of the transition, so
        // one that fired is still running when the flag is read.
        m.Frame(0.1f);
        EXPECT_EQ(m.run->m_InTransition, c.holds) << c.mode << " " << c.parameter << " " << c.threshold;
    }

    // A parameter whose slot lies beyond the bool values: modes 1 and 2 fail instead of reading past them.
    for (uint32_t mode : {kConditionIf, kConditionIfNot})
    {
        Machine m({{"Speed", kFloatType}, {"Go", kBoolType}}, {{"A", {{1, {{mode, "Speed"}}, 0.5f}}}, {"B", {}}});
        // Entry 0 is Speed, the first parameter declared. Slot 40 is far past the single bool;
        // kConditionIfNot has to fail as well, so an invalid slot does not count as a bool that is
        // false.
        m.params.constant->m_ValueArray[0].m_Index = 40;
        m.Frame(0.1f);
        EXPECT_FALSE(m.run->m_InTransition) << mode;
    }
}

TEST(StateMachine, PlayRequestsCrossFadeAndUnknownStatesStayPending)
{
    Machine m({}, {{"Idle", {}}, {"Walk", {}, 1.0f, 2.0f}});
    m.request.m_StateID = Hash("Nowhere");
    m.request.m_TransitionDuration = 0.5f;
    m.run->m_ActiveGotoState = true;
    EXPECT_EQ(m.Frame(0.25f), "s=0 n=0 id=0 in=0 tt=0.00 w=0.00 t=0.25 nt=0.00");
    // The flag stays set when no state matches, so the request is tried again on the next frame
    // and can succeed once its ID names a state.
    EXPECT_TRUE(m.run->m_ActiveGotoState);
    m.request.m_StateID = Hash("Base.Walk");
    m.request.m_NormalizedTime = 0.5f;
    // The request sets the next state's start; the state's own step then moves it by a frame (0.25 s of 2 s).
    EXPECT_EQ(m.Frame(0.25f), "s=0 n=1 id=30000 in=1 tt=0.50 w=0.50 t=0.50 nt=0.62");
    // Cleared as soon as the cross-fade starts, or each later frame would start it over.
    EXPECT_FALSE(m.run->m_ActiveGotoState);
    // Walk moves 0.25 s of its 2 s, from 0.625 to 0.75, and the second half of the fade is done.
    EXPECT_EQ(m.Frame(0.25f), "s=1 n=1 id=0 in=0 tt=0.00 w=1.00 t=0.75 nt=0.75");
    EXPECT_EQ(StateMachineFindState(*m.constant, Hash("Walk")), 1);
    EXPECT_EQ(StateMachineFindState(*m.constant, Hash("Run")), -1);
    // The ID 30000 marks a play request, which has no transition constant behind it; code that
    // looks up the running transition has to expect null.
    EXPECT_EQ(StateMachineGetTransition(*m.constant, *m.constant->m_StateConstantArray[0], 30000), nullptr);
}

TEST(StateMachine, AMachineWithoutStatesZeroesItsWeightsAndRecordsFreeNull)
{
    memory::ChainedAllocator block(1024);
    memory::VelarinAllocator heap(kMemAnimation);
    StateMachineConstant* constant = CreateStateMachineConstant(nullptr, 0, 0, nullptr, 0, 2, block);
    StateMachineRunState* run = CreateStateMachineRunState(*constant, heap);
    ASSERT_EQ(run->m_MotionSetCount, 2u);
    // Set to a nonzero value first, so that the zero found after the evaluation shows it was
    // written.
    run->m_MotionSetAutoWeightArray[0] = 1.0f;
    StateMachineScratch* scratch = CreateStateMachineScratch(*constant, 0, heap);
    StateMachineResult* result = CreateStateMachineResult(*constant, 0, heap);
    // Created with size 0, the result has a null weight array, though the records of both motion
    // sets exist.
    EXPECT_EQ(result->m_CurrentState.m_MotionSets[1].m_Weights, nullptr);
    // Parameters, weights and clips are not filled in, so a machine without states has to be
    // handled before any of them is needed.
    StateMachineFrameInput input;
    StateMachineEvaluate(*constant, input, *result, *run, *scratch, {});
    EXPECT_EQ(run->m_MotionSetAutoWeightArray[0], 0.0f);
    DestroyStateMachineRunState(run, heap);
    DestroyStateMachineScratch(scratch, heap);
    DestroyStateMachineResult(result, heap);
    // Destroying null is allowed for all three records, so callers need no check of their own.
    DestroyStateMachineRunState(nullptr, heap);
    DestroyStateMachineScratch(nullptr, heap);
    DestroyStateMachineResult(nullptr, heap);
}

TEST(StateMachine, StateConstantsListTheirMotionsPerMotionSet)
{
    memory::ChainedAllocator block(4096);
    BlendTreeConstant* tree = MakeTree(block, {Blend1d(Hash("P"), {1, 2}, {0, 1}), Leaf("Walk"), Leaf("Run")});
    BlendTreeConstant* trees[2] = {tree, nullptr};
    StateConstant* state =
        CreateStateConstant(nullptr, 0, 2.0f, false, true, 0.5f, trees, 2, Hash("S"), Hash("Base.S"), 7, true, block);
    ASSERT_EQ(state->m_MotionSetCount, 2u);
    EXPECT_EQ(state->m_BlendTreeConstantIndexArray[0], 0);
    // The index array has one entry per motion set, with -1 for a set without a tree, while the
    // tree count covers only the trees that exist. Indexing the trees by motion set directly would
    // therefore go wrong; StateGetBlendTree does the mapping.
    EXPECT_EQ(state->m_BlendTreeConstantIndexArray[1], -1);
    ASSERT_EQ(state->m_BlendTreeCount, 1u);
    EXPECT_EQ(StateGetBlendTree(*state, 0), tree);
    EXPECT_EQ(StateGetBlendTree(*state, 1), nullptr);
    ASSERT_EQ(state->m_LeafInfoArray[0].m_Count, 2u);
    EXPECT_EQ(state->m_LeafInfoArray[0].m_IDArray[1], Hash("Run"));
    // A set without a tree still has a leaf record, with a count of 0, so loops over the motion
    // sets need no special case.
    EXPECT_EQ(state->m_LeafInfoArray[1].m_Count, 0u);
    // Starts at 0; whoever builds the clip list sets the real offset afterwards, as Machine does.
    EXPECT_EQ(state->m_LeafInfoArray[0].m_IndexOffset, 0u);
    EXPECT_EQ(state->m_Speed, 2.0f);
    EXPECT_TRUE(state->m_Mirror);
    EXPECT_FALSE(state->m_IKOnFeet);
    EXPECT_EQ(state->m_TagID, 7u);
}
// The hand-built controller of the stored-form tests (two motion sets, a tree with a node of every blend
// type, any-state and state transitions) played frame by frame.
TEST(StateMachine, AHandBuiltControllerPlaysThroughItsTransitions)
{
    memory::ChainedAllocator block(8192);
    const ControllerConstant* controller = BuildController(block);
    const std::vector<uint32_t> trace = PlayController(*controller, 12, 0.1f, 1.0f);
    ASSERT_EQ(trace.size(), 12u);
    // Idle (the default) leaves for Locomotion at once since Speed starts at 0.5; the cross-fade of 0.25
    // Idle lengths takes three frames of 0.1 s. From frame 6 the Jump trigger sends it back through the
    // any-state transition, which consumes the trigger, and Speed takes it to Locomotion again.
    EXPECT_EQ(trace[0], 1u);
    EXPECT_EQ(trace[2], 0u);
    EXPECT_EQ(trace[5], 0u);
    // Only the order is checked here, not the exact frames: Idle has to appear at or after frame
    // 6, and Locomotion again after that. The size check above keeps begin() + 6 inside the
    // vector.
    const auto back = std::find(trace.begin() + 6, trace.end(), 1u);
    ASSERT_NE(back, trace.end());
    EXPECT_NE(std::find(back, trace.end(), 0u), trace.end());
}
// Two motion sets (a layer and one synced to it): the state's duration weighs each set's tree by what the
// later sets leave, and a set that only one side of a transition plays fades by the blend weight.
TEST(StateMachine, MotionSetsWeighDurationsAndFadeByTheBlendWeight)
{
    memory::ChainedAllocator block(8192);
    memory::VelarinAllocator heap(kMemAnimation);
    Parameters params({{"Go", kBoolType}});
    BlendTreeConstant* walk = CreateSingleClipBlendTree(Hash("Walk"), block);
    BlendTreeConstant* run = CreateSingleClipBlendTree(Hash("Run"), block);
    ConditionConstant* condition = memory::New<ConditionConstant>(block);
    // The mode keeps its default, so this test relies on that default firing the transition when
    // Go is set.
    condition->m_EventID = Hash("Go");
    TransitionConstant* transition = memory::New<TransitionConstant>(block);
    OffsetPtr<ConditionConstant>* conditions = memory::NewArray<OffsetPtr<ConditionConstant>>(block, 1);
    conditions[0] = condition;
    transition->m_ConditionConstantCount = 1;
    transition->m_ConditionConstantArray = conditions;
    transition->m_DestinationState = 1;
    transition->m_TransitionDuration = 1.0f;
    BlendTreeConstant* both[2] = {walk, run};
    // The position in these arrays is the motion set, so the null keeps B's tree in set 1 and
    // leaves set 0 empty.
    BlendTreeConstant* secondOnly[2] = {nullptr, run};
    StateConstant* states[2] = {
        CreateStateConstant(&transition, 1, 1.0f, true, false, 0.0f, both, 2, Hash("A"), Hash("A"), 0, true, block),
        CreateStateConstant(nullptr, 0, 1.0f, true, false, 0.0f, secondOnly, 2, Hash("B"), Hash("B"), 0, true, block)};
    // Clip entries: A's Walk 2 s, A's Run 4 s, B's Run 4 s.
    states[0]->m_LeafInfoArray[1].m_IndexOffset = 1;
    // B's set 0 has no leaves, so only its set 1 needs an offset; entry 2 is the last 4 s clip.
    states[1]->m_LeafInfoArray[1].m_IndexOffset = 2;
    ClipList clips({2.0f, 4.0f, 4.0f});
    StateMachineConstant* machine = CreateStateMachineConstant(states, 2, 0, nullptr, 0, 2, block);
    StateMachineRunState* runState = CreateStateMachineRunState(*machine, heap);
    StateMachineScratch* scratch = CreateStateMachineScratch(*machine, 2, heap);
    StateMachineResult* result = CreateStateMachineResult(*machine, 2, heap);
    scratch->m_Parameters = params.constant;
    LayerGotoRequest request;
    const float weights[2] = {1.0f, 0.25f};
    StateMachineFrameInput input;
    input.m_DeltaTime = 0.5f;
    input.m_Values = params.values;
    input.m_MotionSetWeights = weights;
    input.m_GotoRequest = &request;

    StateMachineEvaluate(*machine, input, *result, *runState, *scratch, clips.List());
    // 2 s × 1 × (1 − 0.25) + 4 s × 0.25
    EXPECT_FLOAT_EQ(runState->m_CurrentStateDuration, 2.5f);
    EXPECT_EQ(runState->m_MotionSetAutoWeightArray[0], 1.0f);
    EXPECT_EQ(runState->m_MotionSetAutoWeightArray[1], 1.0f);
    // Offset 1 plus leaf 0: set 1 of A plays the second clip entry.
    EXPECT_EQ(result->m_CurrentState.m_MotionSets[1].m_ClipIndices[0], 1u);

    params.Bool("Go") = true;
    StateMachineEvaluate(*machine, input, *result, *runState, *scratch, clips.List());
    ASSERT_TRUE(runState->m_InTransition);
    EXPECT_FLOAT_EQ(result->m_BlendWeight, 0.2f); // 0.5 s of a 2.5 s state
    // B has nothing in set 0, so this set fades out with the transition: 1 - 0.2 = 0.8. Set 1 is
    // played by both sides and keeps its full weight.
    EXPECT_FLOAT_EQ(runState->m_MotionSetAutoWeightArray[0], 0.8f);
    EXPECT_EQ(runState->m_MotionSetAutoWeightArray[1], 1.0f);
    EXPECT_FLOAT_EQ(runState->m_NextStateDuration, 1.0f); // B plays set 1 only: 4 s × 0.25
    EXPECT_EQ(result->m_NextState.m_MotionSets[0].m_Count, 0u);
    EXPECT_EQ(result->m_NextState.m_MotionSets[1].m_ClipIndices[0], 2u);

    DestroyStateMachineRunState(runState, heap);
    DestroyStateMachineScratch(scratch, heap);
    DestroyStateMachineResult(result, heap);
}
} // namespace
