// The human solver's three passes over the synthetic humanoid (retargeting a bent pose, IK with look-at and
// all four goals, the twist distribution over a copy), against plain loops doing the same quaternion work
// over flat arrays: the same axes conversions, compositions, shortest arcs and twist extractions, with the
// chains written out as node lists instead of walked through the skeleton and the human's bone table.
// Goal: the passes take at most 1.5 times the plain loops.

#include "Runtime/Animation/Velarin/HumanIK.h"
#include "Runtime/Animation/Velarin/HumanRetarget.h"
#include "Runtime/Animation/Velarin/LimbTwist.h"
#include "Runtime/Animation/Velarin/Skeleton.h"
#include "Runtime/Animation/Velarin/XformMath.h"
#include "Tools/ContentBuilder/Samples/SyntheticHumanoid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using namespace velarin;
using math::Float4;
using math::float4;
using math::xform;

// Two benchmarks push one posed humanoid through retargeting, look-at, limb goals and twist
// distribution, first with the library's passes and then with loops over arrays indexed by node.
// Each builds its own Fixture, whose constructor fills the default globals before the goals are
// derived from them. The plain version also calls Flatten ahead of its timed loop, so the copying
// is not measured. Its sweeps run from node 0 upwards and need every parent to come before its
// children. Each stage reads rotations that the stage before it left behind, so their order is
// part of the result.
HumanPose BenchPose(const SkeletonPose& global, const Human& human)
{
    HumanPose pose;
    InitHumanPose(pose);
    for (int m = 0; m < kHumanMuscleCount; ++m)
        pose.m_DoFArray[m] = 0.3f * std::sin(1.7f * static_cast<float>(m) + 0.4f);
    for (int i = 0; i < kHandDoFCount; ++i)
        pose.m_LeftHandPose.m_DoFArray[i] = pose.m_RightHandPose.m_DoFArray[i] = 0.2f;
    pose.m_RootX.t = Float4(0.0f, 0.95f, 0.0f, 0.0f);
    pose.m_LookAtPosition = Float4(0.5f, 1.7f, 1.5f, 0.0f);
    pose.m_LookAtWeight = Float4(0.5f, 0.5f, 0.5f, 1.0f);
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        const float4 end = global.m_X[human.m_HumanBoneIndex[kHumanGoalBones[g][3]]].t;
        // The goal lies about 0.15 from where the end bone sits in the default pose, sqrt(0.05² +
        // 0.1² + 0.1²), so the limb has a real distance to cover.
        pose.m_GoalArray[g].m_X.t = end + Float4(0.05f, 0.1f, 0.1f, 0.0f);
        pose.m_GoalArray[g].m_X.q = math::QuatAxisAngle(Float4(0.0f, 1.0f, 0.0f, 0.0f), 0.3f);
        // Full weights match the plain loops, which aim straight at the goal position and blend
        // its rotation with a factor of 1.
        pose.m_GoalArray[g].m_WeightT = 1.0f;
        pose.m_GoalArray[g].m_WeightR = 1.0f;
    }
    return pose;
}

struct Fixture
{
    // Must stay the first member: the humanoid and the four poses are allocated from it, and
    // members are initialised in declaration order and destroyed in reverse.
    memory::ChainedAllocator block{64 * 1024};
    content::SyntheticHumanoid humanoid = content::BuildSyntheticHumanoid(block);
    const Human& human = *humanoid.constant->m_Human;
    const Skeleton& skeleton = *human.m_Skeleton;
    SkeletonPose& local = *NewSkeletonPose(&skeleton, block);
    SkeletonPose& global = *NewSkeletonPose(&skeleton, block);
    SkeletonPose& scratch = *NewSkeletonPose(&skeleton, block);
    SkeletonPose& output = *NewSkeletonPose(&skeleton, block);
    HumanPose pose;
    HumanPose out;

    Fixture()
    {
        CopyPoseTransforms(*human.m_SkeletonPose, local);
        // BenchPose reads the end bones' positions from global, so the globals have to be computed
        // before it runs.
        PoseLocalToGlobal(skeleton, local, global);
        pose = BenchPose(global, human);
        InitHumanPose(out);
    }
};

void BM_HumanSolverPasses(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state)
    {
        HumanPoseToSkeletonPose(f.human, f.pose, nullptr, xform(), f.out, f.local, f.global);
        // The IK takes locals and globals side by side, so the globals are rebuilt from the locals
        // the retargeting has just written.
        PoseLocalToGlobal(f.skeleton, f.local, f.global);
        SolveHumanIK(f.human, f.pose, f.local, f.global, f.scratch);
        // The twists are distributed over a copy, which leaves the IK result in f.local as it was.
        CopyPoseTransforms(f.local, f.output);
        DistributeLimbTwists(f.human, f.output, f.scratch);
        benchmark::DoNotOptimize(f.output.m_X.Get());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HumanSolverPasses);

// Flat copies of what the passes read: per node its parent, its axes (null without), its default transform
// and its muscle values, plus the bone nodes and masses.
struct Flat
{
    std::vector<int32_t> parent;
    // Points into the skeleton's own axes array, so a Flat must not outlive the Fixture it was
    // made from.
    std::vector<const Axes*> axes;
    std::vector<xform> defaults;
    std::vector<float4> dof;
    // Maps a human bone to its node. The plain loops index with these values unchecked, so every
    // human bone must be mapped, the eyes included.
    int32_t bone[kHumanBoneCount];
    float mass[kHumanBoneCount];
};

Flat Flatten(Fixture& f)
{
    Flat flat;
    const uint32_t count = f.skeleton.m_Count;
    for (uint32_t i = 0; i < count; ++i)
    {
        flat.parent.push_back(f.skeleton.m_Node[i].m_ParentId);
        const int32_t a = f.skeleton.m_Node[i].m_AxesId;
        flat.axes.push_back(a < 0 ? nullptr : &f.skeleton.m_AxesArray[a]);
        flat.defaults.push_back(f.human.m_SkeletonPose->m_X[i]);
    }
    // The muscle vectors of the bones and the finger values of the phalanges, as the retargeting reads them.
    SkeletonPose& probe = *NewSkeletonPose(&f.skeleton, f.block);
    // Starting from the default pose gives nodes that no muscle drives a defined rotation to be
    // read back below.
    CopyPoseTransforms(*f.human.m_SkeletonPose, probe);
    MusclesToSkeletonPose(f.human, f.pose, probe);
    // One entry per node, with or without axes, keeps dof indexed like parent and defaults.
    // Entries of nodes without axes are never used.
    for (uint32_t i = 0; i < count; ++i)
        flat.dof.push_back(NodeRotationToDoF(f.skeleton, probe, static_cast<int32_t>(i)));
    for (int b = 0; b < kHumanBoneCount; ++b)
    {
        flat.bone[b] = f.human.m_HumanBoneIndex[b];
        flat.mass[b] = f.human.m_HumanBoneMass[b];
    }
    return flat;
}

// Keeps the part of a rotation that turns about x. For (0.5, 0.5, 0.5, 0.5) it gives (0.707, 0, 0,
// 0.707), a quarter turn about x. The input need not be of unit length, as the scale drops out,
// but x and w must not both be zero.
float4 TwistOf(const float4& a)
{
    return math::Normalize(Float4(a.x, 0.0f, 0.0f, a.w));
}

// The same work as the passes, straight: the chains are index lists and every global a chain needs is
// recomputed once from its parent.
void BM_HumanSolverPlainLoops(benchmark::State& state)
{
    Fixture f;
    const Flat flat = Flatten(f);
    const uint32_t count = static_cast<uint32_t>(flat.parent.size());
    std::vector<xform> local(count), global(count), output(count);
    std::vector<float4> rotation(count);
    const int32_t* bone = flat.bone;
    // Reads the parent's global, which must already be up to date. Not for node 0, whose global is
    // assigned directly.
    const auto compose = [&](int32_t n) { global[n] = math::Compose(global[flat.parent[n]], local[n]); };
    // The conjugate stands in for the inverse, which holds only while parentQ has unit length; the
    // normalisation keeps rounding from building up.
    const auto relativeQ = [&](const float4& parentQ, const float4& q)
    { return math::Normalize(math::QuatMul(math::QuatConj(parentQ), q)); };
    const float4 target = f.pose.m_LookAtPosition;
    const int lookAtBones[] = {kSpine, kChest, kNeck, kHead, kHead, kHead, kLeftEye, kRightEye};
    // Runs parallel to lookAtBones. The head appears three times at 0.25, and as each turn starts
    // from what the last one left, about 0.75³ or 42% of a small angle remains after them.
    const float lookAtWeights[] = {0.25f, 0.5f, 0.25f, 0.25f, 0.25f, 0.25f, 1.0f, 1.0f};

    for (auto _ : state)
    {
        // Retargeting: rotations from muscles, globals, centre of mass and frame, hips placement.
        for (uint32_t i = 0; i < count; ++i)
        {
            // Restores the default translation as well as the rotation. Otherwise the stretch
            // applied to the limbs further down would pile up from one iteration to the next.
            local[i] = flat.defaults[i];
            if (flat.axes[i] != nullptr)
                local[i].q = AxesDoFToRotation(flat.axes[i], flat.dof[i]);
        }
        global[0] = local[0];
        for (uint32_t i = 1; i < count; ++i)
            compose(static_cast<int32_t>(i));
        float4 centre = Float4(0.0f, 0.0f, 0.0f, 0.0f);
        float massSum = 0.0f;
        // Dividing by the summed mass afterwards means the masses need not add up to 1.
        for (int b = 0; b < kHumanBoneCount; ++b)
        {
            centre = centre + global[bone[b]].t * flat.mass[b];
            massSum += flat.mass[b];
        }
        xform body;
        body.t = math::Translation3(centre * (1.0f / massSum));
        body.q = math::QuatFromTo(global[bone[kRightUpperLeg]].t - global[bone[kLeftUpperLeg]].t,
                                  Float4(1.0f, 0.0f, 0.0f, 0.0f));
        // Uses the hips' global from the first sweep, so it has to come before the root is
        // replaced and the globals are swept again.
        local[bone[kHips]] = math::Relative(body, global[bone[kHips]]);
        local[0] = f.out.m_RootX;
        global[0] = local[0];
        for (uint32_t i = 1; i < count; ++i)
            compose(static_cast<int32_t>(i));

        // Look-at: each turn a shortest arc and a local rotation, then the globals up to the head again.
        for (int k = 0; k < 8; ++k)
        {
            const int32_t n = bone[lookAtBones[k]];
            // The gaze is the head's even when an eye or the spine is turning, and it is taken
            // afresh each time so that a turn corrects only what is still missing.
            const float4 gaze = math::QuatRotate(math::QuatMul(global[bone[kHead]].q, flat.axes[bone[kHead]]->m_PostQ),
                                                 Float4(0.0f, -1.0f, 0.0f, 0.0f));
            float4 q = math::QuatFromTo(gaze, target - global[n].t);
            // Scaling the vector part and normalising scales the tangent of the half angle, not
            // the angle: weight 0.5 on a 90 degree arc gives 2 * atan(0.5), about 53 degrees.
            q = math::Normalize(Float4(q.x * lookAtWeights[k], q.y * lookAtWeights[k], q.z * lookAtWeights[k], q.w));
            global[n].q = math::Normalize(math::QuatMul(q, global[n].q));
            local[n].q = relativeQ(global[flat.parent[n]].q, global[n].q);
            // Only the spine, chest and neck turns move the head, so only they refresh the globals
            // up to it. This counts on the nodes between having indices in parent-first order.
            for (int32_t c = bone[lookAtBones[k]] + 1; c <= bone[kHead] && k < 3; ++c)
                compose(c);
        }

        // Goal positions: chain from the hips, stretch, bend and aim.
        for (int g = 0; g < kHumanGoalCount; ++g)
        {
            const int32_t a = bone[kHumanGoalBones[g][1]];
            const int32_t b = bone[kHumanGoalBones[g][2]];
            const int32_t c = bone[kHumanGoalBones[g][3]];
            const float4 goal = f.pose.m_GoalArray[g].m_X.t;
            compose(a);
            compose(b);
            compose(c);
            const float upper = math::Length3(global[b].t - global[a].t);
            const float lower = math::Length3(global[c].t - global[b].t);
            const float ratio = math::Length3(goal - global[a].t) / (upper + lower);
            // Stretch starts at 95% of the limb's length and is capped at 5%: a ratio of 0.9 gives
            // 1, 1.0 gives 1.025, and 1.05 or more gives 1.05.
            const float s = 1.0f + 0.05f * std::clamp((ratio - 0.95f) * 10.0f, 0.0f, 1.0f);
            local[b].t = math::Translation3(local[b].t * s);
            local[c].t = math::Translation3(local[c].t * s);
            // Going through joint values lets each axis be changed alone: x is kept, y is dropped,
            // and z shrinks by a tenth, such as 0.5 to 0.45.
            float4 dof = AxesRotationToDoF(flat.axes[b], local[b].q);
            local[b].q = AxesDoFToRotation(flat.axes[b], Float4(dof.x, 0.0f, dof.z * 0.9f, 0.0f));
            compose(a);
            compose(b);
            compose(c);
            // Normal of the plane the limb bends in, used as the axis for opening or closing the
            // middle joint. It needs the globals composed just above.
            const float4 normal = math::Normalize3(math::Cross3(global[a].t - global[b].t, global[c].t - global[b].t));
            const float twice = 2.0f * upper * lower;
            const float ac = math::Length3(global[c].t - global[a].t);
            const float at = math::Length3(goal - global[a].t);
            // Law of cosines for the angle at the middle joint. With both segments 1, a span of 1
            // gives 60 degrees and a goal at 1.414 gives 90, so the joint opens by 30. The clamp
            // turns an unreachable goal into a straight limb instead of a NaN.
            const float current = std::acos(std::clamp((upper * upper + lower * lower - ac * ac) / twice, -1.0f, 1.0f));
            const float wanted = std::acos(std::clamp((upper * upper + lower * lower - at * at) / twice, -1.0f, 1.0f));
            global[b].q = math::Normalize(math::QuatMul(math::QuatAxisAngle(normal, wanted - current), global[b].q));
            local[b].q = relativeQ(global[a].q, global[b].q);
            compose(c);
            // The bend has set the span, so a single turn of the upper bone points the end at the
            // goal. The end must be composed again first, since the bend moved it.
            const float4 aim = math::QuatFromTo(global[c].t - global[a].t, goal - global[a].t);
            global[a].q = math::Normalize(math::QuatMul(aim, global[a].q));
            local[a].q = relativeQ(global[flat.parent[a]].q, global[a].q);
        }

        // Goal rotations: the end's rotation, then its twist moved into the middle bone.
        for (int g = 0; g < kHumanGoalCount; ++g)
        {
            const int32_t a = bone[kHumanGoalBones[g][1]];
            const int32_t m = bone[kHumanGoalBones[g][2]];
            const int32_t n = bone[kHumanGoalBones[g][3]];
            // The aim changed only the upper bone's rotation, so the globals of the two bones
            // below it are still the old ones.
            compose(a);
            compose(m);
            compose(n);
            const float4 post = flat.axes[n]->m_PostQ;
            const float4 current = math::Normalize(math::QuatMul(global[n].q, post));
            const float4 blended = math::QuatNlerp(current, f.pose.m_GoalArray[g].m_X.q, 1.0f);
            local[n].q = relativeQ(global[m].q, math::Normalize(math::QuatMul(blended, math::QuatConj(post))));
            // The end's rotation seen from the middle bone's parent. Holding on to it lets the
            // middle bone turn while the end keeps its orientation.
            const float4 both = math::Normalize(math::QuatMul(local[m].q, local[n].q));
            const float4 middlePost = flat.axes[m]->m_PostQ;
            const float4 frame = math::QuatMul(local[m].q, middlePost);
            // The turn from the middle bone to the end, in the middle bone's axes frame. If it is
            // purely about x, the middle bone takes all of it and the end's local rotation becomes
            // the identity.
            const float4 change = math::QuatMul(math::QuatMul(math::QuatConj(frame), both), middlePost);
            local[m].q =
                math::Normalize(math::QuatMul(math::QuatMul(frame, TwistOf(change)), math::QuatConj(middlePost)));
            local[n].q = relativeQ(local[m].q, both);
        }

        // Twist distribution over a copy: lower segments first.
        output = local;
        // Within a limb the lower segment must come first. The upper one's step rewrites the lower
        // bone's rotation, and its share of twist would otherwise be halved again.
        const int segments[8][2] = {{kLeftLowerArm, kLeftHand},   {kLeftUpperArm, kLeftLowerArm},
                                    {kRightLowerArm, kRightHand}, {kRightUpperArm, kRightLowerArm},
                                    {kLeftLowerLeg, kLeftFoot},   {kLeftUpperLeg, kLeftLowerLeg},
                                    {kRightLowerLeg, kRightFoot}, {kRightUpperLeg, kRightLowerLeg}};
        for (const auto& segment : segments)
        {
            const int32_t u = bone[segment[0]];
            const int32_t l = bone[segment[1]];
            const float4 old = output[u].q;
            const float4 both = math::Normalize(math::QuatMul(old, output[l].q));
            float4 dof = AxesRotationToDoF(flat.axes[u], old);
            // Half of the twist stays on this bone and the rest passes to the next: an x of 0.4
            // becomes 0.2.
            dof.x *= 0.5f;
            const float4 r = AxesDoFToRotation(flat.axes[u], dof);
            const float4 post = flat.axes[u]->m_PostQ;
            const float4 frame = math::QuatMul(old, post);
            const float4 change = math::QuatMul(math::QuatMul(math::QuatConj(frame), r), post);
            output[u].q = math::Normalize(math::QuatMul(math::QuatMul(frame, TwistOf(change)), math::QuatConj(post)));
            // Recomputed against the new parent rotation so that the product of the two stays
            // equal to both, and nothing further down the limb turns.
            output[l].q = relativeQ(output[u].q, both);
        }
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HumanSolverPlainLoops);
} // namespace
