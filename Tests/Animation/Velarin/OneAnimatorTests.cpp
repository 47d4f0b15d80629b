// One Animator's evaluation over a generic controller of two layers: the values of every frame against the
// clips' cubics at the state times the state machines report, through a float-driven transition, with the
// additive layer on top; the transforms written out of the values; the layer weighting, skipped layers,
// transition snapshots and the bounds of the per-frame lists.

#include "Runtime/Animation/Velarin/VectorMath.h"
#include "Tests/Animation/Velarin/OneAnimatorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using namespace velarin;
using math::float4;
using velarin_test::OneAnimatorRig;
using velarin_test::RigOptions;

constexpr float kTolerance = 1e-4f;
constexpr float kFrame = 0.1f;

// The clip time of a state (clips of 1 s, not looping: the normalised time clamped to 0..1).
float ClipTime(float normalizedTime)
{
    return std::clamp(normalizedTime, 0.0f, 1.0f);
}

float Curve(uint32_t clip, uint32_t curve, float time)
{
    return OneAnimatorRig::Coefficients(clip, curve)(ClipTime(time));
}

// The leaves of one state's motion set at the state's time, each at its weight times the state's.
float LeavesValue(const StateResult& state, uint32_t motionSet, float stateWeight, uint32_t curve)
{
    float value = 0.0f;
    const MotionSetLeaves& leaves = state.m_MotionSets[motionSet];
    for (uint32_t h = 0; h < leaves.m_Count; ++h)
        value += stateWeight * leaves.m_Weights[h] * Curve(leaves.m_ClipIndices[h], curve, state.m_Time);
    return value;
}

// Expected value of a curve: layer 0's current and next state blended by the transition weight the state
// machine reports, then the additive layer's clip relative to its start at the layer weight.
struct Expectation
{
    OneAnimatorRig& rig;
    float additiveWeight = 1.0f;
    bool additive = true;

    float operator()(uint32_t curve)
    {
        const StateMachineResult& base = rig.MachineResult(0);
        const bool current = base.m_CurrentState.m_MotionSets[0].m_Count > 0;
        const bool next = base.m_NextState.m_MotionSets[0].m_Count > 0;
        const float b = base.m_BlendWeight;
        float value = LeavesValue(base.m_CurrentState, 0, next ? 1.0f - b : 1.0f, curve) +
                      LeavesValue(base.m_NextState, 0, current ? b : 1.0f, curve);
        if (additive)
        {
            const float t = rig.MachineResult(1).m_CurrentState.m_Time;
            value += additiveWeight * (Curve(2, curve, t) - Curve(2, curve, 0.0f));
        }
        return value;
    }
};

void ExpectFrameValues(OneAnimatorRig& rig, Expectation expected, int frame)
{
    const ValueArray& values = rig.Values();
    for (uint32_t i = 0; i < rig.FloatCount(); ++i)
        EXPECT_NEAR(values.m_FloatValues[i], expected(i), kTolerance) << "frame " << frame << " float " << i;
    for (uint32_t i = 0; i < rig.TransformCount(); ++i)
    {
        const math::float4& p = values.m_PositionValues[i];
        EXPECT_NEAR(p.x, expected(rig.PositionCurve(i, 0)), kTolerance) << "frame " << frame << " position " << i;
        EXPECT_NEAR(p.y, expected(rig.PositionCurve(i, 1)), kTolerance) << "frame " << frame << " position " << i;
        EXPECT_NEAR(p.z, expected(rig.PositionCurve(i, 2)), kTolerance) << "frame " << frame << " position " << i;
        // The transforms take the positions and rotations; their scales stay the default pose's.
        const math::xform& x = rig.Pose().m_X[i];
        EXPECT_EQ(x.t.x, p.x);
        EXPECT_EQ(x.q.w, values.m_QuaternionValues[i].w);
        EXPECT_EQ(x.s.x, 2.0f);
    }
}

TEST(OneAnimator, GenericTwoLayersFollowTheFloatDrivenTransition)
{
    OneAnimatorRig rig;
    Expectation expected{rig};
    bool sawTransition = false;
    for (int frame = 0; frame < 16; ++frame)
    {
        if (frame == 4)
            rig.SetSpeed(1.0f);
        rig.Frame(kFrame);
        const StateMachineRunState& run = rig.Run(0);
        if (frame < 4)
        {
            EXPECT_EQ(run.m_CurrentStateIndex, 0u) << frame;
            EXPECT_FALSE(run.m_InTransition) << frame;
        }
        sawTransition = sawTransition || run.m_InTransition;
        // Two clips without transition (Idle, Breathe), three while the next state plays too.
        const bool blending = rig.MachineResult(0).m_NextState.m_MotionSets[0].m_Count > 0;
        EXPECT_EQ(rig.Scratch().m_EvaluatedClipCount, blending ? 3u : 2u) << frame;
        ExpectFrameValues(rig, expected, frame);
    }
    EXPECT_TRUE(sawTransition);
    EXPECT_EQ(rig.Run(0).m_CurrentStateIndex, 1u);
    EXPECT_FALSE(rig.Run(0).m_InTransition);
}

TEST(OneAnimator, EvaluatedClipsRecordLayerWeightAndTimes)
{
    OneAnimatorRig rig;
    rig.Frame(kFrame);
    rig.Frame(kFrame);
    const ControllerScratch& scratch = rig.Scratch();
    ASSERT_EQ(scratch.m_EvaluatedClipCount, 2u);
    const EvaluatedClip& idle = scratch.m_EvaluatedClips[0];
    const EvaluatedClip& breathe = scratch.m_EvaluatedClips[1];
    EXPECT_EQ(idle.m_ClipID, 0);
    EXPECT_EQ(idle.m_LayerIndex, 0);
    EXPECT_FLOAT_EQ(idle.m_Weight, 1.0f);
    EXPECT_NEAR(idle.m_CurrentTime, ClipTime(rig.MachineResult(0).m_CurrentState.m_Time), 1e-6f);
    EXPECT_NEAR(idle.m_PreviousTime, ClipTime(rig.MachineResult(0).m_CurrentState.m_PreviousTime), 1e-6f);
    EXPECT_EQ(breathe.m_ClipID, 2);
    EXPECT_EQ(breathe.m_LayerIndex, 1);
}

TEST(OneAnimator, LayerWeightScalesTheAdditiveLayerAndZeroChangesNothing)
{
    for (float weight : {0.0f, 0.5f})
    {
        RigOptions options;
        options.additiveWeight = weight;
        OneAnimatorRig rig(options);
        Expectation expected{rig, weight};
        for (int frame = 0; frame < 5; ++frame)
        {
            rig.Frame(kFrame);
            ExpectFrameValues(rig, expected, frame);
        }
    }
}

TEST(OneAnimator, SyncedLayerTakesTheMotionSetAutoWeight)
{
    RigOptions options;
    options.synced = true;
    OneAnimatorRig rig(options);
    // Only Idle has a motion in the synced set: while it plays, Breathe is added at full weight (at the state
    // machine's own time); once Walk plays alone, the set's auto weight is 0 and the layer adds nothing.
    for (int frame = 0; frame < 16; ++frame)
    {
        if (frame == 3)
            rig.SetSpeed(1.0f);
        rig.Frame(kFrame);
        const StateMachineResult& result = rig.MachineResult(0);
        if (result.m_NextState.m_MotionSets[0].m_Count > 0)
            continue;
        const MotionSetLeaves& leaves = result.m_CurrentState.m_MotionSets[0];
        ASSERT_EQ(leaves.m_Count, 1u);
        const uint32_t clip = leaves.m_ClipIndices[0];
        const float t = result.m_CurrentState.m_Time;
        EXPECT_EQ(rig.Run(0).m_MotionSetAutoWeightArray[1], clip == 0 ? 1.0f : 0.0f) << frame;
        for (uint32_t i = 0; i < rig.FloatCount(); ++i)
        {
            float value = Curve(clip, i, t);
            if (clip == 0)
                value += Curve(2, i, t) - Curve(2, i, 0.0f);
            EXPECT_NEAR(rig.Values().m_FloatValues[i], value, kTolerance) << "frame " << frame << " float " << i;
        }
    }
    EXPECT_EQ(rig.Run(0).m_CurrentStateIndex, 1u);
}

TEST(OneAnimator, SyncedLayerWithZeroWeightChangesNoValue)
{
    RigOptions options;
    options.synced = true;
    options.additiveWeight = 0.0f;
    OneAnimatorRig rig(options);
    Expectation expected{rig, 0.0f, false};
    for (int frame = 0; frame < 4; ++frame)
    {
        rig.Frame(kFrame);
        ExpectFrameValues(rig, expected, frame);
    }
}

TEST(OneAnimator, LayerWithoutStateMachineIsSkipped)
{
    OneAnimatorRig rig;
    const_cast<LayerConstant&>(*rig.Controller().m_LayerArray[1]).m_StateMachineIndex = kNoStateMachine;
    Expectation expected{rig, 1.0f, false};
    rig.Frame(kFrame);
    ExpectFrameValues(rig, expected, 0);
    EXPECT_EQ(rig.Scratch().m_EvaluatedClipCount, 1u);
}

TEST(OneAnimator, UnanimatedValuesTakeTheirDefaults)
{
    OneAnimatorRig rig;
    // Idle and Breathe stop animating float 1; Breathe stops animating position 0.
    rig.Set().m_ClipArray[0].m_ValueTables[kClipFloatTable][1] = -1;
    rig.Set().m_ClipArray[2].m_ValueTables[kClipFloatTable][1] = -1;
    rig.Set().m_ClipArray[2].m_ValueTables[kClipPositionTable][0] = -1;
    rig.Frame(kFrame);
    EXPECT_EQ(rig.Values().m_FloatValues[1], -1.0f);
    const float t = rig.MachineResult(0).m_CurrentState.m_Time;
    EXPECT_NEAR(rig.Values().m_PositionValues[0].x, Curve(0, rig.PositionCurve(0, 0), t), kTolerance);
}

TEST(OneAnimator, ControllerWithoutStateMachineRecordsRunsNoLayer)
{
    OneAnimatorRig rig;
    rig.Frame(kFrame);
    const float before = rig.Values().m_FloatValues[0];
    const float parameter = rig.State().m_ControllerMemory->m_Values->m_FloatValues[0];
    ControllerRuntimeState& memory = *rig.State().m_ControllerMemory;
    const uint32_t machines = memory.m_StateMachineCount;
    memory.m_StateMachineCount = 0;
    rig.Frame(kFrame);
    EXPECT_EQ(rig.Values().m_FloatValues[0], before);
    EXPECT_EQ(rig.State().m_ControllerMemory->m_Values->m_FloatValues[0], parameter);
    EXPECT_EQ(rig.Scratch().m_EvaluatedClipCount, 0u);
    memory.m_StateMachineCount = machines;
}

TEST(OneAnimator, AnimatedParameterIsWrittenBack)
{
    OneAnimatorRig rig;
    // Float 0 of the clips drives the "Speed" parameter: Idle holds it at 1, which starts the transition.
    rig.Set().m_ParameterMap[0] = 0;
    rig.Frame(kFrame);
    EXPECT_NEAR(rig.State().m_ControllerMemory->m_Values->m_FloatValues[0], rig.Values().m_FloatValues[0], 1e-6f);
    rig.Frame(kFrame);
    EXPECT_TRUE(rig.Run(0).m_InTransition);
}

TEST(OneAnimator, TriggerConsumedByTransitionIsReset)
{
    OneAnimatorRig rig;
    // The transition needs the trigger "Jump" as well as the speed.
    TransitionConstant& transition =
        *rig.Controller().m_StateMachineArray[0]->m_StateConstantArray[0]->m_TransitionConstantArray[0];
    ConditionConstant* jump = memory::New<ConditionConstant>(rig.Block());
    jump->m_ConditionMode = kConditionIf;
    jump->m_EventID = velarin_test::NameHash("Jump");
    OffsetPtr<ConditionConstant>* conditions = memory::NewArray<OffsetPtr<ConditionConstant>>(rig.Block(), 2);
    conditions[0] = transition.m_ConditionConstantArray[0].Get();
    conditions[1] = jump;
    transition.m_ConditionConstantArray = conditions;
    transition.m_ConditionConstantCount = 2;
    ASSERT_EQ(rig.Scratch().m_ConsumedBoolCount, 1u);

    ValueArray& parameters = *rig.State().m_ControllerMemory->m_Values;
    parameters.m_BoolValues[0] = true;
    rig.Frame(kFrame); // speed 0: the trigger stays set
    EXPECT_TRUE(parameters.m_BoolValues[0]);
    rig.SetSpeed(1.0f);
    rig.Frame(kFrame);
    EXPECT_TRUE(rig.Run(0).m_InTransition);
    // The transition uses the trigger up when it completes.
    for (int frame = 0; frame < 10 && rig.Run(0).m_InTransition; ++frame)
        rig.Frame(kFrame);
    EXPECT_EQ(rig.Run(0).m_CurrentStateIndex, 1u);
    EXPECT_FALSE(parameters.m_BoolValues[0]);
}

TEST(OneAnimator, DirectLayerZeroInTransitionSnapshotsTheFrameValues)
{
    RigOptions options;
    options.emptyIdle = true;
    OneAnimatorRig rig(options);
    rig.SetSpeed(1.0f);
    bool checked = false;
    for (int frame = 0; frame < 4 && !checked; ++frame)
    {
        rig.Frame(kFrame);
        if (!rig.Run(0).m_InTransition)
            continue;
        // Idle has no motion, so Walk is layer 0's only source, at full weight, written straight into the
        // frame values: the snapshot holds what was written there before the additive layer was applied.
        const LayerTransitionSnapshot& snapshot =
            rig.State().m_ControllerMemory->m_InteruptedTransitionsBlendingStateArray[0];
        const float t = rig.MachineResult(0).m_NextState.m_Time;
        for (uint32_t i = 0; i < rig.FloatCount(); ++i)
        {
            EXPECT_NEAR(snapshot.m_DynamicValuesBlending->m_FloatValues[i], Curve(1, i, t), kTolerance) << i;
            EXPECT_EQ(snapshot.m_DynamicValuesBlendingMask->m_FloatValues[i], 1);
        }
        checked = true;
    }
    EXPECT_TRUE(checked);
}

TEST(OneAnimator, SourcesStayWithinTheSourceCount)
{
    OneAnimatorRig rig;
    MotionSetSources& sources = *rig.Scratch().m_Sources;
    const uint32_t slots = sources.m_Count;
    // With a single slot a transition's second clip has no room and is left out.
    sources.m_Count = 1;
    rig.SetSpeed(1.0f);
    for (int frame = 0; frame < 4; ++frame)
    {
        rig.Frame(kFrame);
        EXPECT_LE(rig.Scratch().m_EvaluatedClipCount, 2u);
    }
    sources.m_Count = slots;
}

// In an interrupted transition the snapshot is the layer's first source: the layer mask is the snapshot's
// mask united with the next state's clip's, and without snapshot values only the clip's, whatever the mask
// held before the layer.
TEST(OneAnimator, InterruptedTransitionLayerMaskIsTheSnapshotsAndTheNextClips)
{
    OneAnimatorRig rig;
    // Walk animates no floats.
    rig.Set().m_ClipArray[1].m_ValueTables[kClipFloatTable] = nullptr;
    rig.SetSpeed(1.0f);
    for (int frame = 0; frame < 4 && !rig.Run(0).m_InTransition; ++frame)
        rig.Frame(kFrame);
    ASSERT_TRUE(rig.Run(0).m_InTransition);
    RunStateMachinePass(&rig.Controller(), rig.Input(), rig.State(), rig.AvatarScratchRecord(), &rig.Set());
    rig.Run(0).m_InInterruptedTransition = true;
    LayerTransitionSnapshot& snapshot = rig.State().m_ControllerMemory->m_InteruptedTransitionsBlendingStateArray[0];
    SetValueMask(*snapshot.m_DynamicValuesBlendingMask, 0);
    snapshot.m_DynamicValuesBlendingMask->m_FloatValues[1] = 1;
    ValueMask& layerMask = *rig.Scratch().m_LayerMask;

    for (bool values : {true, false})
    {
        const OffsetPtr<ValueArray> kept = snapshot.m_DynamicValuesBlending;
        if (!values)
            snapshot.m_DynamicValuesBlending = nullptr;
        SetValueMask(layerMask, 1);
        bool direct = false;
        const uint32_t count = SampleLayer(rig.Context(), rig.Input(), 0, rig.State(), rig.AvatarScratchRecord(),
                                           &rig.Result(), rig.ClipMemory(), direct);
        snapshot.m_DynamicValuesBlending = kept;
        EXPECT_EQ(count, 2u);
        for (uint32_t i = 0; i < rig.FloatCount(); ++i)
            EXPECT_EQ(layerMask.m_FloatValues[i], values && i == 1 ? 1 : 0) << values << " float " << i;
        for (uint32_t i = 0; i < rig.TransformCount(); ++i)
            EXPECT_EQ(layerMask.m_QuaternionValues[i], 1) << values << " rotation " << i;
    }
}

// Int values come from the clip's integer table at stride x the sampled value.
TEST(OneAnimator, WriteClipValuesReadsIntsOnlyInsideTheIntegerTable)
{
    memory::ChainedAllocator block(4096);
    const uint32_t kinds[] = {kIntType};
    ValueArrayConstant* constant = MakeValueArrayConstantForKinds(kinds, 1, block);
    ValueArray* defaults = MakeValueArray(*constant, block);
    defaults->m_IntValues[0] = 77;
    ValueArray* values = MakeValueArray(*constant, block);
    ValueMask* mask = MakeValueMask(*constant, block);
    const int32_t table[] = {11, 22, 33};
    int16_t curve = 0;
    AnimationSetClip clip;
    clip.m_ValueTables[kClipIntTable] = &curve;
    clip.m_IntegerTable = table;
    clip.m_IntegerTableSize = sizeof(table);

    const struct
    {
        float sampled;
        int32_t expected;
    } cases[] = {{0.0f, 11}, {2.0f, 33}, {2.9f, 33}, {3.0f, 0}, {1e9f, 0}, {-1.0f, 0}, {NAN, 0}, {INFINITY, 0}};
    for (const auto& c : cases)
    {
        WriteClipValues(*defaults, &c.sampled, 1, clip, 4, *values, *mask);
        EXPECT_EQ(values->m_IntValues[0], c.expected) << c.sampled;
        EXPECT_EQ(mask->m_IntValues[0], 1);
    }
    // A curve index past the sampled curves leaves the default, unmasked.
    curve = 1;
    const float one = 1.0f;
    WriteClipValues(*defaults, &one, 1, clip, 4, *values, *mask);
    EXPECT_EQ(values->m_IntValues[0], 77);
    EXPECT_EQ(mask->m_IntValues[0], 0);
}

// The additive clip's one-pass write leaves values, masks and start values as WriteClipValues,
// WriteClipRootValues and RelativeToValueArray one after the other do: slots without a curve, curves past
// the sampled ones, and slots whose curves the start values do not cover (they are made relative to what the
// start values already held).
TEST(OneAnimator, WriteClipRelativeValuesMatchesTheThreeSteps)
{
    memory::ChainedAllocator block(1 << 16);
    const uint32_t kinds[] = {kFloatType,      kFloatType,      kFloatType,    kIntType,
                              kPositionType,   kPositionType,   kPositionType, kQuaternionType,
                              kQuaternionType, kQuaternionType, kScaleType,    kScaleType};
    ValueArrayConstant* constant = MakeValueArrayConstantForKinds(kinds, 12, block);
    ValueArray* defaults = MakeValueArray(*constant, block);
    for (uint32_t i = 0; i < 3; ++i)
    {
        defaults->m_FloatValues[i] = -5.0f - static_cast<float>(i);
        defaults->m_PositionValues[i] = math::Float4(9, 8, 7, 0);
        defaults->m_QuaternionValues[i] = math::Float4(0, 1, 0, 0);
    }
    defaults->m_IntValues[0] = 6;
    // Curves: floats 0..2, positions 3..11, rotations 12..23, scales 24..29; 27 sampled, deltas for 22.
    std::vector<float> sampled(30);
    for (uint32_t k = 0; k < sampled.size(); ++k)
        sampled[k] = 0.37f * static_cast<float>(k) - 2.0f + (k % 4 == 3 ? 0.9f : 0.0f);
    const uint32_t sampledCount = 27;
    std::vector<ValueDelta> deltas(22);
    for (uint32_t k = 0; k < deltas.size(); ++k)
        deltas[k].m_Start = 0.5f - 0.11f * static_cast<float>(k);
    ClipMuscleConstant* clipConstant = memory::New<ClipMuscleConstant>(block);
    velarin_test::FillArray(block, clipConstant->m_ValueArrayDeltaCount, clipConstant->m_ValueArrayDelta, deltas);
    int16_t floats[] = {0, -1, 2};
    int16_t ints[] = {1};
    int16_t positions[] = {3, 6, -1};
    int16_t rotations[] = {12, 20, 16}; // 20 lies past the deltas' end
    int16_t scales[] = {24, 27};        // 27 lies past the sampled curves
    AnimationSetClip clip;
    clip.m_ValueTables[kClipFloatTable] = floats;
    clip.m_ValueTables[kClipIntTable] = ints;
    clip.m_ValueTables[kClipPositionTable] = positions;
    clip.m_ValueTables[kClipQuaternionTable] = rotations;
    clip.m_ValueTables[kClipScaleTable] = scales;

    ValueArray* values[2];
    ValueArray* starts[2];
    ValueMask* masks[2];
    for (int k = 0; k < 2; ++k)
    {
        values[k] = MakeValueArray(*constant, block);
        starts[k] = MakeValueArray(*constant, block);
        masks[k] = MakeValueMask(*constant, block);
        // Start values an earlier clip left behind.
        for (uint32_t i = 0; i < 3; ++i)
        {
            starts[k]->m_FloatValues[i] = 1.5f + static_cast<float>(i);
            starts[k]->m_PositionValues[i] = math::Float4(1, 2, 3, 0);
            starts[k]->m_QuaternionValues[i] = math::Float4(0.6f, 0, 0, 0.8f);
        }
        starts[k]->m_ScaleValues[1] = math::Float4(2, 4, 8, 1);
    }
    WriteClipValues(*defaults, sampled.data(), sampledCount, clip, 4, *values[0], *masks[0]);
    WriteClipRootValues(*clipConstant, clip, *masks[0], *starts[0], nullptr);
    RelativeToValueArray(*starts[0], *values[0], *masks[0]);
    WriteClipRelativeValues(*defaults, sampled.data(), sampledCount, *clipConstant, clip, 4, *starts[1], *values[1],
                            *masks[1]);

    const auto same = [](const auto* a, const auto* b, uint32_t n, const char* what)
    {
        for (uint32_t i = 0; i < n; ++i)
            EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(a[i])), 0) << what << " slot " << i;
    };
    const auto sameArrays = [&](const ValueArray& a, const ValueArray& b, const char* what)
    {
        same(a.m_FloatValues.Get(), b.m_FloatValues.Get(), 3, what);
        same(a.m_IntValues.Get(), b.m_IntValues.Get(), 1, what);
        same(a.m_PositionValues.Get(), b.m_PositionValues.Get(), 3, what);
        same(a.m_QuaternionValues.Get(), b.m_QuaternionValues.Get(), 3, what);
        same(a.m_ScaleValues.Get(), b.m_ScaleValues.Get(), 2, what);
    };
    sameArrays(*values[0], *values[1], "values");
    sameArrays(*starts[0], *starts[1], "starts");
    same(masks[0]->m_FloatValues.Get(), masks[1]->m_FloatValues.Get(), 3, "float mask");
    same(masks[0]->m_PositionValues.Get(), masks[1]->m_PositionValues.Get(), 3, "position mask");
    same(masks[0]->m_QuaternionValues.Get(), masks[1]->m_QuaternionValues.Get(), 3, "rotation mask");
    same(masks[0]->m_ScaleValues.Get(), masks[1]->m_ScaleValues.Get(), 2, "scale mask");
    // The cases the table was made for: the uncovered rotation is relative to the earlier start value, the
    // scale past the sampled curves keeps its default, the float without a curve its default.
    EXPECT_EQ(masks[1]->m_ScaleValues[1], 0);
    EXPECT_EQ(values[1]->m_FloatValues[1], -6.0f);
    EXPECT_EQ(masks[1]->m_QuaternionValues[1], 1);
    const float4 earlier = math::Float4(0.6f, 0, 0, 0.8f);
    const float4 rotation = math::Float4(sampled[20], sampled[21], sampled[22], sampled[23]);
    const float4 relative = math::Normalize(math::QuatMul(math::QuatConj(earlier), rotation));
    EXPECT_EQ(std::memcmp(&values[1]->m_QuaternionValues[1], &relative, sizeof(float4)), 0);
}
} // namespace
