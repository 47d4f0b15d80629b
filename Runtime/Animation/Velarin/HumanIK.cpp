#include "Runtime/Animation/Velarin/HumanIK.h"

#include "Runtime/Animation/Velarin/HumanRetarget.h"
#include "Runtime/Animation/Velarin/LimbTwist.h"
#include "Runtime/Animation/Velarin/Skeleton.h"
#include "Runtime/Animation/Velarin/XformMath.h"

#include <algorithm>
#include <cmath>

namespace velarin
{
using namespace math;

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
// The head's gaze is -y of its axes frame, an eye's +x of its own.
const float4 kHeadGazeAxis = Float4(0.0f, 1.0f, 0.0f, 0.0f);
const float4 kEyeGazeAxis = Float4(-1.0f, 0.0f, 0.0f, 0.0f);

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

class HumanIKPass
{
  public:
    HumanIKPass(const Human& human, SkeletonPose& local, SkeletonPose& global)
        : m_Human(human), m_Skeleton(*human.m_Skeleton), m_Local(local), m_Global(global)
    {
    }

    int32_t Node(int bone) const { return m_Human.m_HumanBoneIndex[bone]; }
    bool Has(int bone) const { return Node(bone) != -1; }
    const xform& Global(int32_t node) const { return m_Global.m_X[node]; }

    // The point between the eyes (from their default offsets under the head), or the head's position when
    // an eye is missing.
    float4 EyesMiddle() const
    {
        const xform& head = Global(Node(kHead));
        if (!Has(kLeftEye) || !Has(kRightEye))
            return head.t;
        const xform* defaults = m_Human.m_SkeletonPose->m_X.Get();
        const float4 offset = (defaults[Node(kLeftEye)].t + defaults[Node(kRightEye)].t) * 0.5f;
        return Translation3(head.t + QuatRotate(head.q, head.s * offset));
    }
    float4 HeadAxesFrame() const { return ToAxesFrame(m_Human, Node(kHead), Global(Node(kHead)).q); }

    // Turns node by delta in global space; its local rotation follows against its parent's global.
    void Turn(int32_t node, const float4& delta)
    {
        xform& global = m_Global.m_X[node];
        global.q = Normalize(QuatMul(delta, global.q));
        const int32_t parent = m_Skeleton.m_Node[node].m_ParentId;
        m_Local.m_X[node].q = parent < 0 ? global.q : Normalize(QuatMul(QuatConj(Global(parent).q), global.q));
    }
    // The globals from stop (its parent's global taken as valid) down to node, from the locals.
    void Refresh(int32_t node, int32_t stop) { ChainLocalToGlobal(m_Skeleton, m_Local, m_Global, node, stop); }

    // A look-at target off the head's gaze by more than the allowed angle ((1 - clamp) half circles) is
    // pulled toward the gaze line, keeping its distance from the eyes.
    float4 ClampTarget(const float4& target, float clamp) const
    {
        const float4 eyes = EyesMiddle();
        const float distance = Length3(target - eyes);
        const float4 gaze = QuatRotate(HeadAxesFrame(), Float4(0.0f, -distance, 0.0f, 0.0f));
        float4 q = QuatFromTo(gaze, target - eyes);
        if (q.w < 0.0f)
            q = q * -1.0f;
        const float c = std::cos((1.0f - clamp) * 180.0f * kDegreesToRadians * 0.5f);
        if (!(c > q.w))
            return target;
        // A rotation nearer the identity than q (not renormalised), applied to the gaze vector.
        const float4 u = Translation3(q * (q.w / c));
        const float w = c + (1.0f - c) * (c - q.w) / c;
        const float4 turned = u * Dot3(u, gaze) + (gaze * w + Cross3(u, gaze)) * w;
        return Translation3(eyes + turned * 2.0f - gaze);
    }

    void LookAtBody(const float4& target, float weight)
    {
        const int32_t head = Node(kHead);
        const int32_t spine = Node(kSpine);
        // With a chest the spine carries half the turn and the chest, turning after it, the full weight.
        const float spineWeight = Has(kChest) ? weight * 0.5f : weight;
        Turn(spine,
             LookAtBoneDelta(Global(spine).t, Global(head).t, HeadAxesFrame(), kHeadGazeAxis, target, spineWeight));
        Refresh(head, spine);
        if (Has(kChest))
        {
            const int32_t chest = Node(kChest);
            Turn(chest,
                 LookAtBoneDelta(Global(chest).t, Global(head).t, HeadAxesFrame(), kHeadGazeAxis, target, weight));
            Refresh(head, chest);
        }
    }

    void LookAtHead(const float4& target, float weight)
    {
        const int32_t head = Node(kHead);
        if (Has(kNeck))
        {
            const int32_t neck = Node(kNeck);
            Turn(neck,
                 LookAtBoneDelta(Global(neck).t, EyesMiddle(), HeadAxesFrame(), kHeadGazeAxis, target, weight * 0.5f));
            Refresh(head, neck);
        }
        // Three smaller steps converge on the target better than one: each starts from the gaze the last left.
        for (int step = 0; step < 3; ++step)
            Turn(head, LookAtBoneDelta(Global(head).t, EyesMiddle(), HeadAxesFrame(), kHeadGazeAxis, target,
                                       weight * weight));
    }

    void LookAtEyes(const float4& target, float weight)
    {
        for (const int bone : {kLeftEye, kRightEye})
        {
            if (!Has(bone))
                continue;
            const int32_t eye = Node(bone);
            Refresh(eye, eye);
            const xform& x = Global(eye);
            Turn(eye, LookAtBoneDelta(x.t, x.t, ToAxesFrame(m_Human, eye, x.q), kEyeGazeAxis, target, weight));
        }
    }

    void ReachGoal(int g, const HumanGoal& goal)
    {
        const int32_t top = Node(kHumanGoalBones[g][1]);
        const int32_t middle = Node(kHumanGoalBones[g][2]);
        const int32_t end = Node(kHumanGoalBones[g][3]);
        const float weight = Clamp01(goal.m_WeightT);
        Refresh(end, Node(kHips));
        // The stretch is judged on the part of the way the weight asks for.
        const float4 reach = Global(end).t + (goal.m_X.t - Global(end).t) * weight;
        const bool foot = g == kLeftFootGoal || g == kRightFootGoal;
        const float stretch = weight * (foot ? m_Human.m_LegStretch : m_Human.m_ArmStretch);
        StretchLimb(top, middle, end, reach, stretch, m_Local, m_Global);
        Refresh(end, top);
        SolveLimbIK(m_Skeleton, top, middle, end, goal.m_X.t, weight, m_Local, m_Global);
    }

    void RotateGoal(int g, const HumanGoal& goal, SkeletonPose& scratch)
    {
        const int32_t end = Node(kHumanGoalBones[g][3]);
        Refresh(end, Node(kHips));
        const float4 current = ToAxesFrame(m_Human, end, Global(end).q);
        const float4 wanted = Dot4(current, goal.m_X.q) < 0.0f ? goal.m_X.q * -1.0f : goal.m_X.q;
        const float4 blended = current + (wanted - current) * Clamp01(goal.m_WeightR);
        // A goal rotation of length 0 names no rotation: the bone keeps its own.
        if (Dot4(blended, blended) == 0.0f)
            return;
        ApplyGoalRotation(m_Human, FromAxesFrame(m_Human, end, Normalize(blended)), g, m_Local, m_Global, scratch);
    }

  private:
    const Human& m_Human;
    const Skeleton& m_Skeleton;
    SkeletonPose& m_Local;
    SkeletonPose& m_Global;
};
} // namespace

float4 LookAtBoneDelta(const float4& bonePosition, const float4& head, const float4& headRotation,
                       const float4& gazeAxis, const float4& target, float weight)
{
    const float distance = Length3(target - head);
    const float4 gazePoint = head - QuatRotate(headRotation, gazeAxis * distance);
    const float4 q = QuatFromTo(gazePoint - bonePosition, target - bonePosition);
    const float4 weighted = Float4(q.x * weight, q.y * weight, q.z * weight, q.w);
    // Only a half turn at weight 0 leaves nothing to normalise.
    if (Dot4(weighted, weighted) == 0.0f)
        return Float4(0.0f, 0.0f, 0.0f, 1.0f);
    return Normalize(weighted);
}

void MoveEndTwistToMiddle(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int middleBone, int endBone)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t middle = human.m_HumanBoneIndex[middleBone];
    const int32_t end = human.m_HumanBoneIndex[endBone];
    ChainRotationsBelowParent(skeleton, local, scratch, middle, end);
    float4 rotation = scratch.m_X[end].q;
    KeepNodeTwist(skeleton, local.m_X[middle].q, rotation, middle);
    SetUpperKeepingLower(skeleton, local, scratch, middle, end, rotation);
}

void ApplyGoalRotation(const Human& human, const float4& rotation, int goal, SkeletonPose& local,
                       const SkeletonPose& global, SkeletonPose& scratch)
{
    const int middleBone = kHumanGoalBones[goal][2];
    const int endBone = kHumanGoalBones[goal][3];
    const int32_t end = human.m_HumanBoneIndex[endBone];
    const int32_t parent = human.m_Skeleton->m_Node[end].m_ParentId;
    local.m_X[end].q = parent < 0 ? Normalize(rotation) : Normalize(QuatMul(QuatConj(global.m_X[parent].q), rotation));
    MoveEndTwistToMiddle(human, local, scratch, middleBone, endBone);
}

void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& scratch)
{
    HumanIKPass pass(human, local, global);
    const float4& weights = pose.m_LookAtWeight;
    float4 target = Translation3(pose.m_LookAtPosition);
    if (Clamp01(weights.x) > 0.0f)
        target = pass.ClampTarget(target, Clamp01(weights.x));
    if (Clamp01(weights.y) > 0.0f)
        pass.LookAtBody(target, Clamp01(weights.y));
    if (Clamp01(weights.z) > 0.0f)
        pass.LookAtHead(target, Clamp01(weights.z));
    if (Clamp01(weights.w) > 0.0f)
        pass.LookAtEyes(target, Clamp01(weights.w));
    for (int g = 0; g < kHumanGoalCount; ++g)
        if (pose.m_GoalArray[g].m_WeightT > 0.0f)
            pass.ReachGoal(g, pose.m_GoalArray[g]);
    for (int g = 0; g < kHumanGoalCount; ++g)
        if (pose.m_GoalArray[g].m_WeightR > 0.0f)
            pass.RotateGoal(g, pose.m_GoalArray[g], scratch);
}
} // namespace velarin
