/*
 * Builds a complete animator in memory and steps it frame by frame, so that tests can compare its
 * values with cubics they evaluate themselves. Construction runs in stages, each using what the
 * stage before left in the members: controller, animated values and defaults, clips with masks and
 * skeleton, then the per-frame records. A frame passes data through shared records: the state
 * machines leave their results in the scratch, the layers turn those into values in the frame
 * result, and the pose is read from these. Accessors hand out the live records, so a test can
 * alter them between frames.
 */
#pragma once
// The "one Animator" headless driver: a generic controller of two layers built with the runtime's own
// builders, three clips of streamed cubics, the animation set and the evaluation records filled by hand as
// the binding sets will, and one frame = the state-machine pass, the layer pass and the output of the
// animated transforms into a skeleton pose.
//
// Layer 0 (override) plays state machine 0: "Idle" (clip 0) and "Walk" (clip 1), with a transition from
// Idle to Walk when the float "Speed" is above 0.5. Layer 1 (additive) plays state machine 1: "Breathe"
// (clip 2). The animated values are kFloats floats, then kTransforms positions and kTransforms rotations
// (transform i animated by position slot i and rotation slot i). Every curve of clip c is one cubic from
// time 0: value(t) = a t^3 + b t^2 + c t + d with the coefficients of Coefficients(c, curve).

#include "Runtime/Animation/Velarin/AnimationSet.h"
#include "Runtime/Animation/Velarin/BlendTree.h"
#include "Runtime/Animation/Velarin/ClipSampling.h"
#include "Runtime/Animation/Velarin/ControllerEvaluation.h"
#include "Runtime/Animation/Velarin/EvaluationRecords.h"
#include "Runtime/Animation/Velarin/HumanPass.h"
#include "Runtime/Animation/Velarin/Skeleton.h"
#include "Runtime/Animation/Velarin/StateMachine.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Tests/Animation/Velarin/ClipFixture.h"

#include <cstring>
#include <vector>

namespace velarin_test
{
// One curve segment, coefficients from the highest power down, the order in which BuildClips
// copies them into the stream keys. Evaluation nests the powers: {0.5, -0.25, 1, 0} at t = 1 gives
// ((0.5 - 0.25) + 1) + 0 = 1.25.
struct Cubic
{
    float a, b, c, d;
    float operator()(float t) const { return ((a * t + b) * t + c) * t + d; }
};

// Hashes the characters without the terminating zero. A condition finds its parameter by this
// number, so both sides must hash the same spelling, as "Speed" is in BuildController.
inline uint32_t NameHash(const char* name)
{
    return ComputeCRC32(name, std::strlen(name));
}

struct RigOptions
{
    uint32_t floats = 4;
    // Each transform adds seven curves to every clip, three for position and four for rotation;
    // the defaults make 4 + 7 * 2 = 18.
    uint32_t transforms = 2;
    // Becomes layer 1's default weight; at 0 the layer leaves the values as layer 0 wrote them.
    float additiveWeight = 1.0f;
    // Layer 1 is an additive layer synced to state machine 0 (motion set 1), where only Idle plays Breathe.
    bool synced = false;
    // Idle plays nothing.
    bool emptyIdle = false;
};

class OneAnimatorRig
{
  public:
    // Clip indices run Idle, Walk, Breathe. Coefficients, the clip records and the order of the
    // controller's leaves all rely on this numbering.
    static constexpr uint32_t kClipCount = 3;
    static constexpr float kClipLength = 1.0f;

    // floats + 3 x transforms position curves + 4 x transforms rotation curves per clip.
    explicit OneAnimatorRig(const RigOptions& options = RigOptions())
        : m_Floats(options.floats), m_Transforms(options.transforms)
    {
        using namespace velarin;
        // The order matters: the animation set is created from the controller, the layer masks
        // from the animated values, and the records from all of these.
        BuildController(options);
        BuildAnimatedValues();
        BuildClips();
        BuildRecords();
    }
    // Frees what BuildRecords took from m_Heap. The constants, clips, skeleton and poses came from
    // m_Block and are not freed one by one.
    ~OneAnimatorRig()
    {
        using namespace velarin;
        FreeClipMemorySet(m_ClipMemory, m_Heap);
        // Reached through m_Scratch, so it has to go before the avatar scratch itself; the
        // controller memory precedes m_State for the same reason.
        DestroyControllerScratch(m_Scratch->m_ControllerScratch, m_Heap);
        DestroyAvatarScratch(m_Scratch, m_Heap);
        DestroyControllerRuntimeState(m_State->m_ControllerMemory.Get(), m_Heap);
        DestroyAvatarRuntimeState(m_State, m_Heap);
        // Takes both the input and the result by reference, so it must run while the two still
        // exist.
        DestroyControllerFrameRecords(*m_Input, *m_Result, m_Heap);
        DestroyAvatarFrameInput(m_Input, m_Heap);
        DestroyAvatarFrameResult(m_Result, m_Heap);
    }

    // The coefficients of one curve of a clip (curves: floats, then 3 per position, then 4 per rotation).
    static Cubic Coefficients(uint32_t clip, uint32_t curve)
    {
        // Gives neighbouring curves different values, so a mixed-up index shows. The pattern
        // repeats every seven curves: curve 9 has 9 % 7 = 2 and k = 0.5, the same as curve 2.
        const float k = static_cast<float>(curve % 7) * 0.25f;
        switch (clip)
        {
        case 0: // Idle: constants
            return {0.0f, 0.0f, 0.0f, 1.0f + k};
        case 1: // Walk: lines
            // With k = 0.5, the value at 0.5 s is 2 * 0.5 + 3.5 = 4.5.
            return {0.0f, 0.0f, 2.0f, 3.0f + k};
        default: // Breathe: cubics starting at k
            // Starting at k rather than 0 makes the subtraction of the start value matter in an
            // additive layer: at 1 s the curve is 1.25 + k, and its contribution at full weight is
            // 1.25 for any k.
            return {0.5f, -0.25f, 1.0f, k};
        }
    }

    // One frame of the Animator: state machines, layers, transforms out.
    void Frame(float deltaTime)
    {
        using namespace velarin;
        m_Input->m_DeltaTime = deltaTime;
        // Must come before the layer pass, which samples the clips at the state times and weights
        // this pass leaves in the scratch.
        RunStateMachinePass(m_Controller, *m_Input, *m_State, *m_Scratch, m_Set);
        RunLayerPass(m_Context, *m_Input, *m_Result, *m_State, *m_Scratch, m_ClipMemory);
        // Scales are not among the animated values, so they come from m_DefaultPose.
        PoseFromValueSlots(*m_Skeleton, *m_DefaultPose, *m_Result->m_Values, m_SlotMap.data(), *m_Pose, nullptr, 0);
    }

    // Writes the live parameter, not the controller's default, so it counts from the next Frame.
    // Slot 0 is Speed because it is the only float parameter; Jump, a trigger, is kept among the
    // bools.
    void SetSpeed(float speed) { m_State->m_ControllerMemory->m_Values->m_FloatValues[0] = speed; }
    velarin::ValueArray& Values() { return *m_Result->m_Values; }
    velarin::SkeletonPose& Pose() { return *m_Pose; }
    // The index is that of a state machine, not of a layer. A synced rig has only machine 0, so 1
    // is valid only without that option; the same holds for MachineResult.
    velarin::StateMachineRunState& Run(uint32_t machine)
    {
        return *m_State->m_ControllerMemory->m_StateMachineMemory[machine];
    }
    velarin::StateMachineResult& MachineResult(uint32_t machine)
    {
        return *m_Scratch->m_ControllerScratch->m_StateMachineResults[machine];
    }
    velarin::ControllerScratch& Scratch() { return *m_Scratch->m_ControllerScratch; }
    velarin::AvatarRuntimeState& State() { return *m_State; }
    velarin::AvatarFrameResult& Result() { return *m_Result; }
    velarin::AvatarFrameInput& Input() { return *m_Input; }
    velarin::AvatarScratch& AvatarScratchRecord() { return *m_Scratch; }
    velarin::AnimationSet& Set() { return *m_Set; }
    velarin::ClipMemorySet& ClipMemory() { return *m_ClipMemory; }
    velarin::ControllerConstant& Controller() { return *m_Controller; }
    velarin::ControllerEvalContext& Context() { return m_Context; }
    velarin::ClipMuscleConstant& Clip(uint32_t c) { return *m_Clips[c]; }
    const velarin::ValueArray& Defaults() const { return *m_Defaults; }
    uint32_t FloatCount() const { return m_Floats; }
    uint32_t TransformCount() const { return m_Transforms; }
    uint32_t CurveCount() const { return m_Floats + 7 * m_Transforms; }
    // Curve of position component k of transform i, rotation component k of transform i.
    uint32_t PositionCurve(uint32_t i, uint32_t k) const { return m_Floats + 3 * i + k; }
    // Rotations follow all the positions. With 4 floats and 2 transforms, transform 1's rotation
    // starts at 4 + 6 + 4 = 14, its position at 4 + 3 = 7.
    uint32_t RotationCurve(uint32_t i, uint32_t k) const { return m_Floats + 3 * m_Transforms + 4 * i + k; }
    velarin::memory::Allocator& Heap() { return m_Heap; }
    velarin::memory::Allocator& Block() { return m_Block; }

  private:
    void BuildController(const RigOptions& options)
    {
        using namespace velarin;
        memory::Allocator& a = m_Block;
        const uint32_t kinds[] = {kFloatType, kTriggerType};
        ValueArrayConstant* parameters = MakeValueArrayConstantForKinds(kinds, 2, a);
        parameters->m_ValueArray[0].m_ID = NameHash("Speed");
        parameters->m_ValueArray[1].m_ID = NameHash("Jump");
        ValueArray* defaults = MakeValueArray(*parameters, a);

        ConditionConstant* fast = memory::New<ConditionConstant>(a);
        fast->m_ConditionMode = kConditionGreater;
        fast->m_EventID = NameHash("Speed");
        fast->m_EventThreshold = 0.5f;
        TransitionConstant* toWalk = memory::New<TransitionConstant>(a);
        toWalk->m_ConditionConstantCount = 1;
        toWalk->m_ConditionConstantArray = memory::NewArray<OffsetPtr<ConditionConstant>>(a, 1);
        toWalk->m_ConditionConstantArray[0] = fast;
        // An index into the base array below, where Walk is entry 1.
        toWalk->m_DestinationState = 1;
        toWalk->m_TransitionDuration = 0.25f;
        toWalk->m_ID = NameHash("IdleToWalk");

        BlendTreeConstant* idleTree = CreateSingleClipBlendTree(NameHash("IdleClip"), a);
        BlendTreeConstant* walkTree = CreateSingleClipBlendTree(NameHash("WalkClip"), a);
        BlendTreeConstant* breatheTree = CreateSingleClipBlendTree(NameHash("BreatheClip"), a);
        // Every state of machine 0 carries one tree per motion set. The second entries of
        // idleTrees and walkTrees count only when this is 2.
        const uint32_t sets = options.synced ? 2 : 1;
        BlendTreeConstant* idleTrees[] = {options.emptyIdle ? nullptr : idleTree, breatheTree};
        // The null tree leaves Walk without a motion in set 1, so a synced layer 1 fades out as
        // Walk takes over.
        BlendTreeConstant* walkTrees[] = {walkTree, nullptr};
        StateConstant* idle = CreateStateConstant(&toWalk, 1, 1.0f, false, false, 0.0f, idleTrees, sets,
                                                  NameHash("Idle"), NameHash("Base.Idle"), 0, true, a);
        StateConstant* walk = CreateStateConstant(nullptr, 0, 1.0f, false, false, 0.0f, walkTrees, sets,
                                                  NameHash("Walk"), NameHash("Base.Walk"), 0, true, a);
        StateConstant* breathe = CreateStateConstant(nullptr, 0, 1.0f, false, false, 0.0f, &breatheTree, 1,
                                                     NameHash("Breathe"), NameHash("Extra.Breathe"), 0, true, a);
        StateConstant* base[] = {idle, walk};
        // The second machine is built in either case, but a synced controller is given a machine
        // count of 1 and leaves it out.
        StateMachineConstant* machines[] = {CreateStateMachineConstant(base, 2, 0, nullptr, 0, sets, a),
                                            CreateStateMachineConstant(&breathe, 1, 0, nullptr, 0, 1, a)};
        // The arguments are the state machine and the motion set: a synced layer 1 reads set 1 of
        // machine 0, otherwise set 0 of machine 1.
        LayerConstant* layers[] = {CreateLayerConstant(0, 0, a),
                                   options.synced ? CreateLayerConstant(0, 1, a) : CreateLayerConstant(1, 0, a)};
        layers[1]->m_LayerBlendingMode = 1;
        layers[1]->m_DefaultWeight = options.additiveWeight;
        m_Controller = BuildControllerConstant(2, layers, options.synced ? 1 : 2, machines, parameters, defaults, a);
        // The clip list stays Idle, Walk, Breathe when Idle has no leaves to count.
        if (options.emptyIdle)
            walk->m_LeafInfoArray[0].m_IndexOffset = 1;
    }

    void BuildAnimatedValues()
    {
        using namespace velarin;
        // The order of kinds sets the order of the values; within a kind, slots count from 0
        // again, so transform i uses position slot i and rotation slot i.
        std::vector<uint32_t> kinds(m_Floats, kFloatType);
        kinds.insert(kinds.end(), m_Transforms, kPositionType);
        kinds.insert(kinds.end(), m_Transforms, kQuaternionType);
        m_Animated = MakeValueArrayConstantForKinds(kinds.data(), static_cast<uint32_t>(kinds.size()), m_Block);
        for (uint32_t i = 0; i < m_Animated->m_Count; ++i)
            m_Animated->m_ValueArray[i].m_ID = 1000 + i;
        m_Defaults = MakeValueArray(*m_Animated, m_Block);
        // No clip yields -1 within its length (Idle is at least 1, Walk at least 3, Breathe at
        // least 0), so a -1 in the output shows that the default was taken.
        for (uint32_t i = 0; i < m_Floats; ++i)
            m_Defaults->m_FloatValues[i] = -1.0f;
        for (uint32_t i = 0; i < m_Transforms; ++i)
        {
            m_Defaults->m_PositionValues[i] = velarin::math::Float4(0.0f, -2.0f, 0.0f, 0.0f);
            m_Defaults->m_QuaternionValues[i] = velarin::math::Float4(0.0f, 0.0f, 0.0f, 1.0f);
        }
    }

    void BuildClips()
    {
        using namespace velarin;
        memory::Allocator& a = m_Block;
        m_Set = CreateAnimationSet(*m_Controller, kClipCount, a);
        m_Set->m_AnimatedValueConstant = nullptr; // the rig's block owns the constant
        m_Set->m_IntegerStride = 4;
        const uint32_t curves = CurveCount();
        for (uint32_t c = 0; c < kClipCount; ++c)
        {
            // A single frame at time 0 holds one key per curve, the key's index being the curve
            // number.
            StreamFrame frame{0.0f, {}};
            std::vector<ValueDelta> deltas(curves);
            for (uint32_t k = 0; k < curves; ++k)
            {
                const Cubic cubic = Coefficients(c, k);
                frame.keys.push_back({k, cubic.a, cubic.b, cubic.c, cubic.d});
                // The start value is what an additive layer subtracts from the sampled curve, so
                // it must agree with the cubic in the stream.
                deltas[k].m_Start = cubic(0.0f);
                deltas[k].m_Stop = cubic(kClipLength);
            }
            // A frame without keys, far beyond the 1 s clip, so the segment from time 0 covers
            // every time sampled.
            StreamFrame end{1e30f, {}};
            ClipParts parts;
            parts.stream = StreamWords({frame, end});
            parts.streamedCurves = curves;
            ClipMuscleConstant* clip = MakeClipConstant(a, kClipLength, MakeClip(a, parts));
            FillArray(a, clip->m_ValueArrayDeltaCount, clip->m_ValueArrayDelta, deltas);
            m_Clips[c] = clip;

            AnimationSetClip& record = m_Set->m_ClipArray[c];
            record.m_Clip = clip;
            record.m_ClipIndex = static_cast<int32_t>(c);
            record.m_BoundCurveCount = curves;
            // The tables lead from a value slot to its first curve, and -1 marks a slot the clip
            // does not animate. Curve numbers have to fit in int16_t.
            int16_t* floats = memory::NewArray<int16_t>(a, m_Floats);
            for (uint32_t i = 0; i < m_Floats; ++i)
                floats[i] = static_cast<int16_t>(i);
            int16_t* positions = memory::NewArray<int16_t>(a, m_Transforms);
            int16_t* rotations = memory::NewArray<int16_t>(a, m_Transforms);
            for (uint32_t i = 0; i < m_Transforms; ++i)
            {
                // Only the first component's curve is stored; the others are the ones right after
                // it. The default options give positions {4, 7} and rotations {10, 14}.
                positions[i] = static_cast<int16_t>(PositionCurve(i, 0));
                rotations[i] = static_cast<int16_t>(RotationCurve(i, 0));
            }
            record.m_ValueTables[kClipFloatTable] = floats;
            record.m_ValueTables[kClipPositionTable] = positions;
            record.m_ValueTables[kClipQuaternionTable] = rotations;
        }
        // A mask of ones lets each layer write every animated value.
        for (uint32_t l = 0; l < m_Set->m_LayerCount; ++l)
        {
            m_Set->m_LayerMaskArray[l] = MakeValueMask(*m_Animated, a);
            SetValueMask(*m_Set->m_LayerMaskArray[l], 1);
        }

        // The transforms' skeleton: a chain of nodes, node i animated by position and rotation slot i.
        m_Skeleton = memory::New<Skeleton>(a);
        velarin::Node* nodes = memory::NewArray<velarin::Node>(a, m_Transforms);
        uint32_t* ids = memory::NewArray<uint32_t>(a, m_Transforms);
        for (uint32_t i = 0; i < m_Transforms; ++i)
        {
            // Node 0 gets -1, no parent; each later node hangs from the one before it.
            nodes[i].m_ParentId = static_cast<int32_t>(i) - 1;
            ids[i] = 2000 + i;
            // Position slot, rotation slot and scale slot; -1 means no animated scale.
            m_SlotMap.push_back({static_cast<int32_t>(i), static_cast<int32_t>(i), -1});
        }
        m_Skeleton->m_Count = m_Transforms;
        m_Skeleton->m_Node = nodes;
        m_Skeleton->m_ID = ids;
        m_DefaultPose = NewSkeletonPose(m_Skeleton, a);
        // A scale of 2 makes it visible in the pose that the scale was taken from here.
        for (uint32_t i = 0; i < m_Transforms; ++i)
            m_DefaultPose->m_X[i].s = velarin::math::Float4(2.0f, 2.0f, 2.0f, 1.0f);
        m_Pose = NewSkeletonPose(m_Skeleton, a);
    }

    void BuildRecords()
    {
        using namespace velarin;
        // Without any skeleton or human data, the avatar leaves the rig purely generic.
        m_Avatar = BuildAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::xform(), m_Block);
        m_Input = CreateAvatarFrameInput(m_Heap);
        m_State = CreateAvatarRuntimeState(m_Heap);
        m_Scratch = CreateAvatarScratch(*m_Avatar, m_Heap);
        m_Result = CreateAvatarFrameResult(*m_Avatar, false, m_Heap);
        // Fills in parts of the input and the result, so both must have been created already.
        CreateControllerFrameRecords(*m_Input, *m_Result, *m_Controller, *m_Animated, m_Heap);
        m_State->m_ControllerMemory = CreateControllerRuntimeState(*m_Controller, m_Avatar, *m_Set, m_Animated, m_Heap);
        m_Scratch->m_ControllerScratch = CreateControllerScratch(*m_Controller, m_Avatar, *m_Set, *m_Animated, m_Heap);
        m_ClipMemory = CreateClipMemorySet(*m_Set, false, m_Heap);
        // The context only points at objects owned elsewhere in the rig, and the layer pass
        // receives it every frame.
        m_Context.m_AnimatedValueConstant = m_Animated;
        m_Context.m_DefaultValues = m_Defaults;
        m_Context.m_Avatar = m_Avatar;
        m_Context.m_Controller = m_Controller;
        m_Context.m_AnimationSet = m_Set;
    }

    // Both counts stay fixed after construction, since the curve numbering and the array sizes
    // derive from them.
    uint32_t m_Floats;
    uint32_t m_Transforms;
    // Backs the data built once: controller, clips, tables, masks, skeleton and poses. Tests also
    // allocate replacement conditions from it.
    velarin::memory::ChainedAllocator m_Block{1 << 20};
    velarin::memory::VelarinAllocator m_Heap{kMemAnimation};
    velarin::ControllerConstant* m_Controller = nullptr;
    velarin::ValueArrayConstant* m_Animated = nullptr;
    velarin::ValueArray* m_Defaults = nullptr;
    velarin::AnimationSet* m_Set = nullptr;
    velarin::ClipMuscleConstant* m_Clips[kClipCount] = {};
    velarin::Skeleton* m_Skeleton = nullptr;
    velarin::SkeletonPose* m_DefaultPose = nullptr;
    velarin::SkeletonPose* m_Pose = nullptr;
    // One entry per skeleton node, in node order; Frame passes the bare pointer without a count.
    std::vector<velarin::NodeSlotMap> m_SlotMap;
    velarin::AvatarConstant* m_Avatar = nullptr;
    velarin::AvatarFrameInput* m_Input = nullptr;
    velarin::AvatarRuntimeState* m_State = nullptr;
    velarin::AvatarScratch* m_Scratch = nullptr;
    velarin::AvatarFrameResult* m_Result = nullptr;
    velarin::ClipMemorySet* m_ClipMemory = nullptr;
    velarin::ControllerEvalContext m_Context;
};
} // namespace velarin_test
