/*
 * Carries sampled clip curves into value slots and a human pose onto the avatar's skeleton. The
 * clip writers look up each slot's curve in a table of 16-bit indices and record in a mask which
 * slots the clip animates; the rebase functions then take the root motion out of a bone's values.
 * For a human, RunHumanRetarget fills human skeleton pose 0 of the scratch, RunHumanIK changes it
 * in place and BuildOutputSkeletonPose maps it to the avatar, so they have to run in that order.
 * They share the scratch poses, the goals in the result's human pose and the avatar transform in
 * the runtime state.
 */
#include "Runtime/Animation/Velarin/HumanPass.h"

#include "Runtime/Animation/Velarin/HumanIK.h"
#include "Runtime/Animation/Velarin/HumanRetarget.h"
#include "Runtime/Animation/Velarin/LimbTwist.h"
#include "Runtime/Animation/Velarin/QuatLanes.h"
#include "Runtime/Animation/Velarin/Skeleton.h"
#include "Runtime/Animation/Velarin/VectorMath.h"
#include "Runtime/Animation/Velarin/XformMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace velarin
{
namespace
{
using math::float4;
using math::xform;

// The sign is tested before the cast, so -1, the mark for no node or slot, fails whatever count
// is. A count of 0 accepts nothing.
bool ValidNode(int32_t node, uint32_t count)
{
    return node >= 0 && static_cast<uint32_t>(node) < count;
}

// One gate for the retarget, the IK and the output pass, although none of them uses everything
// tested here. It keeps a later pass from reading a scratch pose that an earlier one had to skip.
bool HumanReady(const AvatarConstant& avatar, const AvatarFrameResult& result, const AvatarScratch& scratch)
{
    return AvatarIsHuman(avatar) && result.m_HumanPose != nullptr && result.m_BaseHumanPose != nullptr &&
           scratch.m_HumanPoses[0] != nullptr && scratch.m_HumanPoses[1] != nullptr &&
           scratch.m_HumanPoses[2] != nullptr;
}

// The curve index of slot i of a clip's table, -1 when it has none or the curves it needs are not sampled.
int32_t CurveOf(const int16_t* table, uint32_t i, uint32_t components, uint32_t available)
{
    if (table == nullptr)
        return -1;
    const int32_t c = table[i];
    // The whole value has to fit, not just its first curve: with 4 components and 10 curves, 6 is
    // accepted (6 to 9) and 7 is not.
    if (c < 0 || static_cast<uint32_t>(c) + components > available)
        return -1;
    return c;
}

// Where the curve indices end that a table may name for values of components curves when available curves
// are sampled: entry c is usable when 0 <= c < the end (CurveOf's test). Entries are 16-bit, so the end is at
// most 32768, which a negative entry read as unsigned never is below.
uint32_t CurveEnd(uint32_t components, uint32_t available)
{
    // With 3 components and 10 curves the end is 8, as entry 7 still reads curves 7, 8 and 9. Too
    // few curves are caught first because the unsigned subtraction would wrap to a huge end.
    return available < components ? 0 : std::min(available - components + 1, 32768u);
}

// The start values of four curves in a row.
VELARIN_INLINE float4 StartValues4(const ValueDelta* d)
{
#if defined(__SSE2__)
    // The shuffle relies on a record being exactly two floats: each load spans two records, and
    // elements 0 and 2 of it are their start values. A further field in ValueDelta has to stop the
    // build here.
    static_assert(sizeof(ValueDelta) == 2 * sizeof(float));
    const __m128 first = _mm_loadu_ps(&d[0].m_Start);
    const __m128 second = _mm_loadu_ps(&d[2].m_Start);
    return math::lanes::Store(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
#else
    return math::Float4(d[0].m_Start, d[1].m_Start, d[2].m_Start, d[3].m_Start);
#endif
}

// The word at byte offset stride x value of the table; 0 for a value or offset the table does not hold.
int32_t IntegerTableWord(const AnimationSetClip& clip, int32_t stride, float value)
{
    // The range is tested before the cast because converting NaN, a negative number of -1 or
    // below, or a float too large for 32 bits to unsigned is undefined.
    if (clip.m_IntegerTable == nullptr || stride <= 0 || !std::isfinite(value) || value < 0.0f ||
        value >= 4294967296.0f)
        return 0;
    // The fraction is dropped: stride 8 and value 2.7 give offset 16. In 64 bits the product of a
    // positive 31-bit stride and a 32-bit value cannot overflow, so the size test below sees the
    // true offset.
    const uint64_t offset = static_cast<uint64_t>(stride) * static_cast<uint32_t>(value);
    if (offset + sizeof(int32_t) > clip.m_IntegerTableSize)
        return 0;
    int32_t word = 0;
    // Copied bytewise, since the stride may be any positive number and the offset need not be a
    // multiple of 4.
    std::memcpy(&word, static_cast<const uint8_t*>(clip.m_IntegerTable) + offset, sizeof(word));
    return word;
}

// One kind of vector slots from the sampled curves (components 3 or 4; a 3-component value gets w); a slot
// the clip animates stores finish(i, value).
template <uint32_t Components, class Finish>
void WriteClipVectors(const int16_t* table, const float* sampled, uint32_t sampledCount, uint32_t count,
                      const float4* defaults, float4* to, uint8_t* selected, float w, Finish finish)
{
    const uint32_t end = table == nullptr ? 0 : CurveEnd(Components, sampledCount);
    for (uint32_t i = 0; i < count; ++i)
    {
        // An end of 0 also covers a missing table, so the table is not read then, and c = 0 fails
        // the test below. A negative entry is sign-extended first and becomes a huge unsigned
        // number: -1 turns into 0xFFFFFFFF. One comparison thus catches both no curve and too few
        // curves.
        const uint32_t c = end == 0 ? 0 : static_cast<uint32_t>(static_cast<int32_t>(table[i]));
        if (c >= end)
        {
            // Slots without a curve still get a value, so the destination is complete after the
            // loop; the mask alone tells a default from an animated value. The defaults need at
            // least count entries.
            to[i] = defaults[i];
            selected[i] = 0;
            continue;
        }
        const float* v = sampled + c;
        float4 value;
        if constexpr (Components == 4)
            std::memcpy(static_cast<void*>(&value), v, sizeof(value));
        else
            value = math::Float4(v[0], v[1], v[2], w);
        to[i] = finish(i, value);
        selected[i] = 1;
    }
}

// The float and int slots from the sampled curves; a float slot the clip animates stores finish(i, value).
template <class Finish>
void WriteClipScalars(const ValueArray& defaults, const float* sampled, uint32_t sampledCount,
                      const AnimationSetClip& clip, int32_t integerStride, ValueArray& destination, ValueMask& mask,
                      Finish finish)
{
    const int16_t* floats = clip.m_ValueTables[kClipFloatTable];
    for (uint32_t i = 0; i < destination.m_FloatCount; ++i)
    {
        const int32_t c = CurveOf(floats, i, 1, sampledCount);
        destination.m_FloatValues[i] = c < 0 ? defaults.m_FloatValues[i] : finish(i, sampled[c]);
        mask.m_FloatValues[i] = c < 0 ? 0 : 1;
    }
    const int16_t* ints = clip.m_ValueTables[kClipIntTable];
    for (uint32_t i = 0; i < destination.m_IntCount; ++i)
    {
        const int32_t c = CurveOf(ints, i, 1, sampledCount);
        // The curve holds a row number and the slot receives the word found there. Integers bypass
        // finish, so they stay absolute even when the other kinds are written relative to the
        // clip's start. A row outside the table stores 0 and still counts as animated.
        destination.m_IntValues[i] =
            c < 0 ? defaults.m_IntValues[i] : IntegerTableWord(clip, integerStride, sampled[c]);
        mask.m_IntValues[i] = c < 0 ? 0 : 1;
    }
}

// Slot i's start value of a kind into first (when the clip's start values cover its curves), then the
// value relative to whatever first holds there.
template <uint32_t Components, class Relative> struct RelativeVectors
{
    // Only called for the slots of a table that is there.
    const int16_t* table;
    // May be null: end is then 0 and the pointer is not used.
    const ValueDelta* deltas;
    uint32_t end; // CurveEnd of the deltas
    float4* first;
    uint32_t firstCount;
    Relative relative;

    VELARIN_INLINE float4 operator()(uint32_t i, const float4& value) const
    {
        // Where the start values do not cover the slot's curves, first keeps what the caller put
        // there and serves as the reference.
        if (i < firstCount && static_cast<uint32_t>(static_cast<int32_t>(table[i])) < end)
        {
            const ValueDelta* d = deltas + table[i];
            first[i] = Components == 4 ? StartValues4(d) : math::Float4(d[0].m_Start, d[1].m_Start, d[2].m_Start, 0.0f);
        }
        return relative(first[i], value);
    }
};

// Node n of the root-motion skeleton's local pose from the values (the avatar's pose where a slot is -1).
void LocalFromValues(const ControllerEvalContext& context, const ValueArray& values, int32_t avatarNode, xform& local)
{
    const AvatarConstant& avatar = *context.m_Avatar;
    const SkeletonPose* pose = avatar.m_AvatarSkeletonPose.Get();
    // The avatar's pose goes in first and each channel with a slot overwrites its part, so a node
    // with just a rotation slot keeps the avatar's translation and scale. The slot map needs an
    // entry for avatarNode.
    if (pose != nullptr && ValidNode(avatarNode, pose->m_Count))
        local = pose->m_X[avatarNode];
    if (context.m_NodeSlotMap == nullptr)
        return;
    const NodeSlotMap& slots = context.m_NodeSlotMap[avatarNode];
    if (ValidNode(slots.m_TIndex, values.m_PositionCount))
        local.t = values.m_PositionValues[slots.m_TIndex];
    if (ValidNode(slots.m_QIndex, values.m_QuaternionCount))
        local.q = values.m_QuaternionValues[slots.m_QIndex];
    if (ValidNode(slots.m_SIndex, values.m_ScaleCount))
        local.s = values.m_ScaleValues[slots.m_SIndex];
}

// The way back from LocalFromValues through the same slots. A channel without a slot has nowhere
// to go and is dropped.
void LocalToValues(const ControllerEvalContext& context, const xform& local, int32_t avatarNode, ValueArray& values)
{
    if (context.m_NodeSlotMap == nullptr)
        return;
    const NodeSlotMap& slots = context.m_NodeSlotMap[avatarNode];
    if (ValidNode(slots.m_TIndex, values.m_PositionCount))
        values.m_PositionValues[slots.m_TIndex] = local.t;
    if (ValidNode(slots.m_QIndex, values.m_QuaternionCount))
        values.m_QuaternionValues[slots.m_QIndex] = local.q;
    if (ValidNode(slots.m_SIndex, values.m_ScaleCount))
        values.m_ScaleValues[slots.m_SIndex] = local.s;
}

// The avatar node of root-motion node n, -1 when the map has none for it.
int32_t RootMotionAvatarNode(const AvatarConstant& avatar, int32_t n)
{
    // Both steps are checked, n against the map and the map's entry against the avatar skeleton,
    // so callers can index by a result of 0 or more without a further test.
    const int32_t* map = avatar.m_RootMotionSkeletonIndexArray.Get();
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    if (map == nullptr || skeleton == nullptr || !ValidNode(n, avatar.m_RootMotionSkeletonIndexCount))
        return -1;
    return ValidNode(map[n], skeleton->m_Count) ? map[n] : -1;
}

// Calls visit(node) for the parent chain of node (node 0 excluded), parents first.
template <class Visit> void ForChainParentsFirst(const Skeleton& skeleton, int32_t node, Visit visit)
{
    // The walk goes from child to parent and is then replayed backwards. It ends at node 0 or at a
    // parent of -1, and the fixed array bounds it at 256 nodes without allocating.
    int32_t chain[256];
    int count = 0;
    for (int32_t n = node; n > 0 && count < 256; n = skeleton.m_Node[n].m_ParentId)
        chain[count++] = n;
    for (int i = count - 1; i >= 0; --i)
        visit(chain[i]);
}

// Expresses the last node of the root-motion skeleton relative to root: the nodes above it move
// with root while its own global transform stays, so its local value absorbs the difference. Along
// one axis, with its parent at 4 and the bone at 10, a root of 3 moves the parent to 7 and the
// bone's local offset goes from 6 to 3.
void RebaseRootMotionChain(const ControllerEvalContext& context, const xform& root, ValueArray& values,
                           AvatarScratch& scratch)
{
    const AvatarConstant& avatar = *context.m_Avatar;
    const Skeleton* skeleton = avatar.m_RootMotionSkeleton.Get();
    SkeletonPose* local = scratch.m_RootMotionPoses[0];
    SkeletonPose* global = scratch.m_RootMotionPoses[1];
    if (skeleton == nullptr || skeleton->m_Count == 0 || local == nullptr || global == nullptr ||
        local->m_Count < skeleton->m_Count || global->m_Count < skeleton->m_Count)
        return;
    const int32_t bone = static_cast<int32_t>(skeleton->m_Count) - 1;
    ForChainParentsFirst(*skeleton, bone,
                         [&](int32_t n)
                         {
                             const int32_t a = RootMotionAvatarNode(avatar, n);
                             if (a >= 0)
                                 LocalFromValues(context, values, a, local->m_X[n]);
                         });
    // Taken before the root goes in: this fixes the bone's global transform, which the steps below
    // preserve. Node 0 is not filled from the values, so what the local pose holds there counts.
    PoseLocalToGlobal(*skeleton, *local, *global);
    local->m_X[0] = root;
    // Refreshes the nodes from 0 to bone - 1 and leaves bone out, or its global would follow the
    // root and nothing would change. With a root-motion bone index of 0 this step is skipped and
    // the bone's local value comes out as it went in, up to rounding.
    if (avatar.m_RootMotionBoneIndex > 0 && bone >= 1)
        ChainLocalToGlobal(*skeleton, *local, *global, bone - 1, 0);
    ChainGlobalToLocal(*skeleton, *global, *local, bone, bone);
    // Takes root out again. The scratch pose is shared by successive calls, and a root left here
    // would enter the globals the next call starts from.
    local->m_X[0] = xform();
    // Only the last node's local has changed; for the nodes above it the values read earlier go
    // back.
    ForChainParentsFirst(*skeleton, bone,
                         [&](int32_t n)
                         {
                             const int32_t a = RootMotionAvatarNode(avatar, n);
                             if (a >= 0)
                                 LocalToValues(context, local->m_X[n], a, values);
                         });
}
} // namespace

// Accumulates into the state, so a second call with the same motion frame moves the avatar twice.
void AdvanceAvatarTransform(const AvatarConstant& avatar, const AvatarFrameInput&, const AvatarFrameResult& result,
                            AvatarRuntimeState& state)
{
    if (!AvatarHasMotion(&avatar) || result.m_MotionFrame == nullptr)
        return;
    // A human's motion is in units of the human scale, so its translation is multiplied by it: 0.5
    // at scale 1.2 moves the avatar 0.6. Rotation and scale have no length in them and stay as
    // they are.
    xform delta = result.m_MotionFrame->m_DX;
    if (AvatarIsHuman(avatar))
        delta.t = delta.t * avatar.m_Human->m_Scale;
    state.m_AvatarX = math::Compose(state.m_AvatarX, delta);
}

void RunHumanRetarget(const AvatarConstant& avatar, const AvatarFrameInput& input, AvatarFrameResult& result,
                      AvatarRuntimeState& state, AvatarScratch& scratch, const ControllerConstant* controller)
{
    if (controller == nullptr || !HumanReady(avatar, result, scratch))
        return;
    // With two layers or more the blended muscles of every layer drive the skeleton; the retarget reads them
    // before it writes the same record.
    const HumanPose* muscles = controller->m_LayerCount >= 2 ? result.m_HumanPose : nullptr;
    // Writes the local pose that RunHumanIK and BuildOutputSkeletonPose go on with to scratch pose
    // 0. The avatar transform used here is read again by the output pass and should not change in
    // between.
    HumanPoseToSkeletonPose(*avatar.m_Human, *result.m_BaseHumanPose, muscles, state.m_AvatarX, *result.m_HumanPose,
                            *scratch.m_HumanPoses[0], *scratch.m_HumanPoses[1]);
    if (scratch.m_IKOnFeet != 0)
    {
        // Has to follow the retarget, which writes the human pose whose goals are adjusted here.
        PrepareFootGoal(true, avatar, input, state, scratch, result);
        PrepareFootGoal(false, avatar, input, state, scratch, result);
    }
}

// Asks for full foot IK by setting both weights to 1 and moves the goal sideways by the feet
// spacing. The shift is added to the goal, so calling this twice for one foot on the same pose
// moves it twice.
void PrepareFootGoal(bool left, const AvatarConstant& avatar, const AvatarFrameInput&, AvatarRuntimeState&,
                     AvatarScratch&, AvatarFrameResult& result)
{
    if (!AvatarIsHuman(avatar) || result.m_HumanPose == nullptr)
        return;
    HumanGoal& goal = result.m_HumanPose->m_GoalArray[left ? kLeftFootGoal : kRightFootGoal];
    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;
    const float spacing = avatar.m_Human->m_FeetSpacing * avatar.m_Human->m_Scale;
    // The offset runs along the goal's own z axis, negative for the left foot. A spacing of 0.1 at
    // scale 1.2 with an unrotated goal puts the left goal at -0.12 and the right one at +0.12 in
    // z.
    float4 side = math::QuatRotate(goal.m_X.q, math::Float4(0.0f, 0.0f, left ? -spacing : spacing, 0.0f));
    // The goal keeps its height. For a tilted foot the horizontal shift is therefore shorter than
    // the spacing.
    side.y = 0.0f;
    side.w = 0.0f;
    goal.m_X.t = goal.m_X.t + side;
}

void RunHumanIK(const AvatarConstant& avatar, const AvatarFrameInput&, AvatarFrameResult& result,
                AvatarRuntimeState& state, AvatarScratch& scratch, const ControllerConstant* controller)
{
    if (controller == nullptr || !HumanReady(avatar, result, scratch))
        return;
    HumanPose& pose = *result.m_HumanPose;
    SkeletonPose& local = *scratch.m_HumanPoses[0];
    // Done even when no IK follows, because the output pass places the hips from this root. It has
    // to come before the globals are computed below.
    if (local.m_Count > 0)
        local.m_X[0] = pose.m_RootX;
    // Any weight above 0 asks for the solve; without one the conversion to globals is saved too.
    bool needed = pose.m_LookAtWeight.x > 0.0f || pose.m_LookAtWeight.y > 0.0f || pose.m_LookAtWeight.z > 0.0f ||
                  pose.m_LookAtWeight.w > 0.0f;
    for (const HumanGoal& goal : pose.m_GoalArray)
        needed = needed || goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f;
    if (needed)
    {
        const Human& human = *avatar.m_Human;
        // SolveHumanIK expects the globals of the local pose on entry. Pose 1 may hold something
        // else by now, and the root was just replaced.
        PoseLocalToGlobal(*human.m_Skeleton, local, *scratch.m_HumanPoses[1]);
        SolveHumanIK(human, pose, local, *scratch.m_HumanPoses[1], *scratch.m_HumanPoses[2]);
    }
    // The feet are kept in the state whether or not the solver ran. These are the goals, not the
    // positions the limbs reached.
    state.m_LeftFootX = pose.m_GoalArray[kLeftFootGoal].m_X;
    state.m_RightFootX = pose.m_GoalArray[kRightFootGoal].m_X;
    // Weights last for one pass: they are cleared so that a request has to be made again before
    // the next solve.
    pose.m_LookAtWeight = math::Float4(0.0f, 0.0f, 0.0f, 0.0f);
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
    }
}

// Puts the human pose under the avatar's own hierarchy. Human node 1 keeps its global transform
// while its parent changes from the human root to the avatar node that node 0 maps to; the nodes
// below follow through their locals.
void BuildOutputSkeletonPose(const AvatarConstant& avatar, const AvatarFrameInput&, AvatarFrameResult& result,
                             AvatarRuntimeState& state, AvatarScratch& scratch)
{
    if (!HumanReady(avatar, result, scratch) || result.m_SkeletonPose == nullptr)
        return;
    const Human& human = *avatar.m_Human;
    const Skeleton& humanSkeleton = *human.m_Skeleton;
    const Skeleton* avatarSkeleton = avatar.m_AvatarSkeleton.Get();
    const SkeletonPose* avatarPose = avatar.m_AvatarSkeletonPose.Get();
    const int32_t* map = avatar.m_HumanSkeletonIndexArray.Get();
    SkeletonPose& pose = *result.m_SkeletonPose;
    // Everything is checked before the first write, so a mismatch leaves the output pose
    // untouched. Two human nodes are the minimum because node 1 is converted below.
    if (avatarSkeleton == nullptr || avatarPose == nullptr || map == nullptr || pose.m_Count == 0 ||
        pose.m_Count < avatarSkeleton->m_Count || humanSkeleton.m_Count < 2 ||
        avatar.m_HumanSkeletonIndexCount < humanSkeleton.m_Count)
        return;
    const int32_t d = map[0];
    if (!ValidNode(d, avatarSkeleton->m_Count))
        return;

    SkeletonPose& human1 = *scratch.m_HumanPoses[1];
    // The twists are spread in a copy, which leaves pose 0 as the IK made it.
    CopyPoseTransforms(*scratch.m_HumanPoses[0], human1);
    DistributeLimbTwists(human, human1, *scratch.m_HumanPoses[2]);

    // Gives the nodes that no human node maps to their values from the avatar's pose.
    CopyPoseTransforms(*avatarPose, pose);
    pose.m_X[0] = state.m_AvatarX;
    // Runs in place: from here to the matching ChainGlobalToLocal the nodes from 0 to d hold
    // globals, the rest locals.
    ChainLocalToGlobal(*avatarSkeleton, pose, pose, d, 0);
    ChainLocalToGlobal(humanSkeleton, human1, human1, 1, 1);
    // Exchanges the parent while node 1 holds its global. Along one axis, a root at 5 with a local
    // of 1 puts node 1 at 6; under d at 4 its local becomes 2.
    human1.m_X[0] = pose.m_X[d];
    ChainGlobalToLocal(humanSkeleton, human1, human1, 1, 1);
    ChainGlobalToLocal(*avatarSkeleton, pose, pose, d, 0);
    // By now d is local again. The scatter writes human node 0 to d, so it has to carry d's local
    // value; the global set above would apply the parents' transforms twice.
    human1.m_X[0] = pose.m_X[d];
    ScatterPoseTransforms(human1, pose, humanSkeleton.m_Count, map);
}

void PoseFromValueSlots(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                        const NodeSlotMap* map, SkeletonPose& pose, const int32_t* skip, uint32_t firstNode)
{
    const uint32_t count = std::min(skeleton.m_Count, pose.m_Count);
    const float4* positions = values.m_PositionValues.Get();
    const float4* rotations = values.m_QuaternionValues.Get();
    const float4* scales = values.m_ScaleValues.Get();
    const xform* defaults = defaultPose.m_X.Get();
    xform* out = pose.m_X.Get();
    // The counts read once (the stores into the pose cannot change them) and capped where an int's
    // indices end, so one unsigned comparison tells a valid slot: a negative index wraps past the cap.
    constexpr uint32_t kIndexEnd = 0x80000000u;
    const uint32_t defaultCount = defaultPose.m_Count;
    const uint32_t positionCount = std::min(values.m_PositionCount, kIndexEnd);
    const uint32_t rotationCount = std::min(values.m_QuaternionCount, kIndexEnd);
    const uint32_t scaleCount = std::min(values.m_ScaleCount, kIndexEnd);
    for (uint32_t i = firstNode; i < count; ++i)
    {
        // An entry other than -1 leaves the node as it is, so what an earlier step wrote there
        // survives.
        if (skip != nullptr && skip[i] != -1)
            continue;
        const NodeSlotMap slots = map != nullptr ? map[i] : NodeSlotMap{};
        // A node beyond the default pose falls back to its own current value. The three channels
        // are chosen separately, so a node can take its rotation from a slot and its translation
        // from here.
        const xform& fallback = i < defaultCount ? defaults[i] : out[i];
        xform& x = out[i];
        const uint32_t t = static_cast<uint32_t>(slots.m_TIndex);
        const uint32_t q = static_cast<uint32_t>(slots.m_QIndex);
        const uint32_t c = static_cast<uint32_t>(slots.m_SIndex);
        x.t = t < positionCount ? positions[t] : fallback.t;
        x.q = q < rotationCount ? rotations[q] : fallback.q;
        x.s = c < scaleCount ? scales[c] : fallback.s;
    }
}

void PoseToValueSlots(const Skeleton& skeleton, const SkeletonPose& pose, const NodeSlotMap* map, ValueArray& values)
{
    if (map == nullptr || skeleton.m_Count > pose.m_Count)
        return;
    SkeletonPoseToValueArray(pose, map, values);
}

// Stores the sampled values unchanged. The destination's counts drive the loops, so the defaults
// and the mask need at least as many entries of each kind.
void WriteClipValues(const ValueArray& defaults, const float* sampled, uint32_t sampledCount,
                     const AnimationSetClip& clip, int32_t integerStride, ValueArray& destination, ValueMask& mask)
{
    const auto value = [](uint32_t, const auto& v) VELARIN_LAMBDA_INLINE { return v; };
    WriteClipVectors<3>(clip.m_ValueTables[kClipPositionTable], sampled, sampledCount, destination.m_PositionCount,
                        defaults.m_PositionValues.Get(), destination.m_PositionValues.Get(),
                        mask.m_PositionValues.Get(), 0.0f, value);
    WriteClipVectors<4>(clip.m_ValueTables[kClipQuaternionTable], sampled, sampledCount, destination.m_QuaternionCount,
                        defaults.m_QuaternionValues.Get(), destination.m_QuaternionValues.Get(),
                        mask.m_QuaternionValues.Get(), 0.0f, value);
    WriteClipVectors<3>(clip.m_ValueTables[kClipScaleTable], sampled, sampledCount, destination.m_ScaleCount,
                        defaults.m_ScaleValues.Get(), destination.m_ScaleValues.Get(), mask.m_ScaleValues.Get(), 1.0f,
                        value);
    WriteClipScalars(defaults, sampled, sampledCount, clip, integerStride, destination, mask, value);
}

// Writes what the clip adds to its first frame: differences for positions and floats, ratios for
// scales, relative rotations. A position going from 2 to 5 gives 3, a scale from 2 to 3 gives 1.5.
// Slots without a curve receive the plain defaults with mask 0, and start is filled along the way.
void WriteClipRelativeValues(const ValueArray& defaults, const float* sampled, uint32_t sampledCount,
                             const ClipMuscleConstant& clipConstant, const AnimationSetClip& clip,
                             int32_t integerStride, ValueArray& start, ValueArray& destination, ValueMask& mask)
{
    const ValueDelta* deltas = clipConstant.m_ValueArrayDelta.Get();
    // Without deltas the count is 0, no start value is looked up and the caller's start array is
    // the reference.
    const uint32_t deltaCount = deltas == nullptr ? 0 : clipConstant.m_ValueArrayDeltaCount;
    const auto vectors = [&]<uint32_t Components>(ClipValueTable table, uint32_t count, const float4* fallback,
                                                  float4* to, uint8_t* selected, float w, float4* first,
                                                  uint32_t firstCount, auto relative)
    {
        const RelativeVectors<Components, decltype(relative)> finish{
            clip.m_ValueTables[table], deltas, CurveEnd(Components, deltaCount), first, firstCount, relative};
        WriteClipVectors<Components>(clip.m_ValueTables[table], sampled, sampledCount, count, fallback, to, selected, w,
                                     finish);
    };
    vectors.template operator()<3>(kClipPositionTable, destination.m_PositionCount, defaults.m_PositionValues.Get(),
                                   destination.m_PositionValues.Get(), mask.m_PositionValues.Get(), 0.0f,
                                   start.m_PositionValues.Get(), start.m_PositionCount,
                                   [](const float4& s, const float4& d) VELARIN_LAMBDA_INLINE { return d - s; });
    // This call fills start and the mask but stores the rotations still absolute, so
    // RelativeSelected has to run after it.
    vectors.template operator()<4>(
        kClipQuaternionTable, destination.m_QuaternionCount, defaults.m_QuaternionValues.Get(),
        destination.m_QuaternionValues.Get(), mask.m_QuaternionValues.Get(), 0.0f, start.m_QuaternionValues.Get(),
        start.m_QuaternionCount, [](const float4&, const float4& d) VELARIN_LAMBDA_INLINE { return d; });
    // The rotations made relative in a pass of their own, four slots at a time.
    math::lanes::RelativeSelected(start.m_QuaternionValues.Get(), destination.m_QuaternionValues.Get(),
                                  mask.m_QuaternionValues.Get(), destination.m_QuaternionCount);
    vectors.template operator()<3>(
        kClipScaleTable, destination.m_ScaleCount, defaults.m_ScaleValues.Get(), destination.m_ScaleValues.Get(),
        mask.m_ScaleValues.Get(), 1.0f, start.m_ScaleValues.Get(), start.m_ScaleCount,
        [](const float4& s, const float4& d) VELARIN_LAMBDA_INLINE { return d * math::Reciprocal(s); });
    const int16_t* floats = clip.m_ValueTables[kClipFloatTable];
    float* firstFloats = start.m_FloatValues.Get();
    const uint32_t firstFloatCount = start.m_FloatCount;
    WriteClipScalars(defaults, sampled, sampledCount, clip, integerStride, destination, mask,
                     [&](uint32_t i, float value) VELARIN_LAMBDA_INLINE
                     {
                         const int32_t c = i < firstFloatCount ? CurveOf(floats, i, 1, deltaCount) : -1;
                         if (c >= 0)
                             firstFloats[i] = deltas[c].m_Start;
                         return value - firstFloats[i];
                     });
}

// Fills start, and stop when given, with the clip's first and last values for the slots the mask
// marks as animated. Other slots keep their contents and integer slots are not touched. The loops
// follow start's counts, so mask and stop have to be at least as large.
void WriteClipRootValues(const ClipMuscleConstant& clipConstant, const AnimationSetClip& clip, const ValueMask& mask,
                         ValueArray& start, ValueArray* stop)
{
    const ValueDelta* deltas = clipConstant.m_ValueArrayDelta.Get();
    const uint32_t deltaCount = deltas == nullptr ? 0 : clipConstant.m_ValueArrayDeltaCount;
    // One kind's slots; with Stop also the stop values.
    const auto vectors = [&]<uint32_t Components, bool Stop>(ClipValueTable table, uint32_t count,
                                                             const uint8_t* selected, float4* first, float4* last)
    {
        const int16_t* curves = clip.m_ValueTables[table];
        for (uint32_t i = 0; i < count; ++i)
        {
            const int32_t c = CurveOf(curves, i, Components, deltaCount);
            // Both tests are needed: the mask tells whether the slot was animated from the sampled
            // curves, while c tells whether the deltas cover it.
            if (selected[i] != 1 || c < 0)
                continue;
            const ValueDelta* d = deltas + c;
            first[i] = math::Float4(d[0].m_Start, d[1].m_Start, d[2].m_Start, Components == 4 ? d[3].m_Start : 0.0f);
            if (Stop && last != nullptr)
                last[i] = math::Float4(d[0].m_Stop, d[1].m_Stop, d[2].m_Stop, Components == 4 ? d[3].m_Stop : 0.0f);
        }
    };
    const auto kinds = [&]<bool Stop>()
    {
        vectors.template operator()<3, Stop>(kClipPositionTable, start.m_PositionCount, mask.m_PositionValues.Get(),
                                             start.m_PositionValues.Get(),
                                             Stop ? stop->m_PositionValues.Get() : nullptr);
        vectors.template operator()<4, Stop>(kClipQuaternionTable, start.m_QuaternionCount,
                                             mask.m_QuaternionValues.Get(), start.m_QuaternionValues.Get(),
                                             Stop ? stop->m_QuaternionValues.Get() : nullptr);
        vectors.template operator()<3, Stop>(kClipScaleTable, start.m_ScaleCount, mask.m_ScaleValues.Get(),
                                             start.m_ScaleValues.Get(), Stop ? stop->m_ScaleValues.Get() : nullptr);
    };
    // The choice is made once here rather than per slot, and the instantiation without stop does
    // not dereference the null pointer.
    if (stop != nullptr)
        kinds.template operator()<true>();
    else
        kinds.template operator()<false>();
    const int16_t* floats = clip.m_ValueTables[kClipFloatTable];
    for (uint32_t i = 0; i < start.m_FloatCount; ++i)
    {
        const int32_t c = CurveOf(floats, i, 1, deltaCount);
        if (mask.m_FloatValues[i] != 1 || c < 0)
            continue;
        start.m_FloatValues[i] = deltas[c].m_Start;
        if (stop != nullptr)
            stop->m_FloatValues[i] = deltas[c].m_Stop;
    }
}

void RebaseRootMotionChains(const ControllerEvalContext& context, const MotionFrame& motion, ValueArray& start,
                            ValueArray& stop, ValueArray& current, AvatarScratch& scratch)
{
    // -1 means the avatar has no root-motion bone, and the three arrays stay as they are.
    if (context.m_Avatar == nullptr || context.m_Avatar->m_RootMotionBoneIndex == -1)
        return;
    // Each array is paired with the motion of its own moment: start, stop and current. Mixing them
    // would leave part of the root motion in the bone. The calls share one scratch, which each
    // fills anew from its own array.
    RebaseRootMotionChain(context, motion.m_MotionStartX, start, scratch);
    RebaseRootMotionChain(context, motion.m_MotionStopX, stop, scratch);
    RebaseRootMotionChain(context, motion.m_MotionX, current, scratch);
}
} // namespace velarin
