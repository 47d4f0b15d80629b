#include "Runtime/Animation/Velarin/HumanClipMotion.h"

#include "Runtime/Animation/Velarin/RootMotionMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace velarin
{
using namespace math;

namespace
{
// A clip time of one normalised input time: n the normalised clip time, t seconds, whole the integral part of
// the time plus the cycle offset.
struct HumanClipTime
{
    float n = 0.0f;
    float t = 0.0f;
    float whole = 0.0f;
};

HumanClipTime HumanClipTimeOf(const ClipMuscleConstant& clipConstant, float time, float cycle, bool reverse)
{
    HumanClipTime result;
    result.t = ClipLocalTime(time, clipConstant.m_StartTime, clipConstant.m_StopTime, cycle, clipConstant.m_LoopTime,
                             reverse, result.n, result.whole);
    return result;
}

// Fills pose from a reader of slot values; value(slot, fallback) answers fallback for a slot without curve.
template <class F> void HumanPoseFromSlots(const ClipMuscleConstant& clipConstant, HumanPose& pose, F value)
{
    auto slot = [&clipConstant, &value](int index, float fallback)
    {
        const int32_t curve = clipConstant.m_IndexArray[index];
        return curve < 0 ? fallback : value(static_cast<uint32_t>(curve));
    };
    auto transform = [&slot](xform& x, int first)
    {
        x.t = Float4(slot(first, 0.0f), slot(first + 1, 0.0f), slot(first + 2, 0.0f), 0.0f);
        x.q = NormalizeRotation(
            Float4(slot(first + 3, 0.0f), slot(first + 4, 0.0f), slot(first + 5, 0.0f), slot(first + 6, 1.0f)));
    };
    transform(pose.m_RootX, kClipRootSlot);
    pose.m_RootX.s = Float4(1.0f, 1.0f, 1.0f, 1.0f);
    for (int goal = 0; goal < kHumanGoalCount; ++goal)
        transform(pose.m_GoalArray[goal].m_X, kClipGoalSlot + kClipTransformSlotCount * goal);
    for (int i = 0; i < kHumanMuscleCount; ++i)
        pose.m_DoFArray[i] = slot(kClipBodyMuscleSlot + i, 0.0f);
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = slot(kClipLeftFingerSlot + i, 0.0f);
        pose.m_RightHandPose.m_DoFArray[i] = slot(kClipRightFingerSlot + i, 0.0f);
    }
}

// x's position and heading; its scale with keepScale, else 1.
xform HeadingTransform(const xform& x, bool keepScale)
{
    xform result;
    result.t = Translation3(x.t);
    result.q = HeadingOf(x.q);
    if (keepScale)
        result.s = x.s;
    return result;
}

// The lowest of the root's height and its two feet placed in the world (the root's scale included).
float LowestHeight(const xform& root, const xform& leftFoot, const xform& rightFoot)
{
    return std::min({root.t.y, Compose(root, leftFoot).t.y, Compose(root, rightFoot).t.y});
}

// x weighted towards the identity by w (x^w): t * w, the rotation's vector part scaled, sign(s) |s|^w.
xform WeightedTowardsIdentity(const xform& x, float w)
{
    xform result = ScaledTransform(x, w);
    result.q = NormalizeRotation(result.q);
    return result;
}

// base followed by step count times (count >= 1), by squaring so that a far target costs a few products.
xform RigidRepeat(const xform& base, xform step, double count)
{
    // Beyond a billion cycles float time has long stopped telling cycles apart.
    int64_t n = static_cast<int64_t>(std::min(count, 1.0e9));
    xform result = base;
    while (n > 0)
    {
        if (n & 1)
            result = RigidMul(result, step);
        step = RigidMul(step, step);
        n >>= 1;
    }
    return result;
}

// from's position and rotation, keeping to's scale.
void SetPositionAndRotationOf(xform& to, const xform& from)
{
    to.t = from.t;
    to.q = from.q;
}

constexpr float4 kMirrorHalfTurnY = Float4(0.0f, 1.0f, 0.0f, 0.0f);
constexpr float4 kMirrorHalfTurnZ = Float4(0.0f, 0.0f, 1.0f, 0.0f);
constexpr float4 kClipUnitScale = Float4(1.0f, 1.0f, 1.0f, 1.0f);
} // namespace

bool ClipHasMotionCurves(const ClipMuscleConstant& clipConstant)
{
    for (int i = 0; i < kClipTransformSlotCount; ++i)
        if (clipConstant.m_IndexArray[kClipMotionSlot + i] != -1)
            return true;
    return false;
}

void XformMulInverse(xform& out, const xform& a, const xform& b)
{
    const float4 inverseScale = Reciprocal(b.s);
    const float4 inverseRotation = QuatConj(b.q);
    xform result;
    result.t = Translation3(a.t - QuatRotate(a.q, (a.s * inverseScale) * QuatRotate(inverseRotation, b.t)));
    result.q = NormalizeRotation(QuatMul(a.q, inverseRotation));
    result.s = a.s * inverseScale;
    out = result;
}

void HumanPoseFromClipValues(const ClipMuscleConstant& clipConstant, const float* values, HumanPose& pose)
{
    HumanPoseFromSlots(clipConstant, pose, [values](uint32_t curve) { return values[curve]; });
}

void HumanPoseFromClipDeltaStarts(const ClipMuscleConstant& clipConstant, const ValueDelta* deltas, HumanPose& pose)
{
    HumanPoseFromSlots(clipConstant, pose, [deltas](uint32_t curve) { return deltas[curve].m_Start; });
}

void EvaluateHumanClipMotion(const ClipMuscleConstant& clipConstant, const ClipMotionInput& input, const float* values,
                             MotionFrame& motionFrame, HumanPose& pose, ClipSampleCache& clipMemory)
{
    const ClipMuscleConstant& c = clipConstant;

    // Times.
    const float cycle = c.m_CycleOffset + input.m_CycleOffset;
    const bool reverse = input.m_Reverse != 0;
    const HumanClipTime previous = HumanClipTimeOf(c, input.m_PreviousTime, cycle, reverse);
    const HumanClipTime current = HumanClipTimeOf(c, input.m_CurrentTime, cycle, reverse);
    const HumanClipTime target = HumanClipTimeOf(c, input.m_TargetTime, cycle, reverse);
    const bool targetAtStop = input.m_TargetTime == 1.0f;
    const float targetWhole = targetAtStop ? 0.0f : target.whole;

    const bool hasMotion = ClipHasMotionCurves(c);
    const bool mirror = c.m_Mirror != (input.m_Mirror != 0);
    const bool loopBlend = c.m_LoopTime && c.m_LoopBlend;
    // The caller clamps it; held here as well because it picks a goal record.
    const int targetIndex = std::clamp(input.m_TargetIndex, 0, 5);

    xform stopRoot;
    XformMulInverse(stopRoot, c.m_StartX, c.m_DeltaPose.m_RootX);
    HumanPoseFromClipValues(c, values, pose);
    const xform& deltaLeftFoot = c.m_DeltaPose.m_GoalArray[kLeftFootGoal].m_X;
    const xform& deltaRightFoot = c.m_DeltaPose.m_GoalArray[kRightFootGoal].m_X;

    // The motion at the previous and current time and at the clip's ends.
    xform P, C, S, E;
    if (hasMotion)
    {
        SampleClipMotionTransform(P, c, clipMemory, previous.t);
        SampleClipMotionTransform(C, c, clipMemory, current.t);
        S = c.m_MotionStartX;
        E = c.m_MotionStopX;
    }
    else
    {
        P = HeadingTransform(motionFrame.m_PrevRootX, false);
        C = HeadingTransform(pose.m_RootX, true);
        S = HeadingTransform(c.m_StartX, true);
        E = HeadingTransform(stopRoot, true);
    }

    // The target: the motion T and root R at the target time and the goal G asked for. A target at the
    // clip's end takes the stored ends without sampling them.
    const float goalTime = targetAtStop ? c.m_StopTime : target.t;
    xform T, R, G;
    if (targetAtStop)
    {
        T = E;
        R = stopRoot;
    }
    else
    {
        SampleClipRootTransform(R, c, clipMemory, target.t);
        if (hasMotion)
            SampleClipMotionTransform(T, c, clipMemory, target.t);
        else
            T = HeadingTransform(R, false);
    }
    int goal = targetIndex - 2;
    if (goal >= 0)
    {
        if (mirror)
            goal ^= 1;
        SampleClipGoalTransform(G, c, clipMemory, goalTime, goal);
    }

    // Without motion curves the clip's settings shape the root-derived motion; each step reads the start as
    // the steps before left it.
    if (!hasMotion)
    {
        xform* const shaped[] = {&S, &E, &P, &C, &T};
        if (c.m_HeightFromFeet)
        {
            xform leftStop, rightStop, leftTarget, rightTarget;
            XformMulInverse(leftStop, c.m_LeftFootStartX, deltaLeftFoot);
            XformMulInverse(rightStop, c.m_RightFootStartX, deltaRightFoot);
            SampleClipGoalTransform(leftTarget, c, clipMemory, goalTime, kLeftFootGoal);
            SampleClipGoalTransform(rightTarget, c, clipMemory, goalTime, kRightFootGoal);
            S.t.y = LowestHeight(c.m_StartX, c.m_LeftFootStartX, c.m_RightFootStartX);
            E.t.y = LowestHeight(stopRoot, leftStop, rightStop);
            C.t.y =
                LowestHeight(pose.m_RootX, pose.m_GoalArray[kLeftFootGoal].m_X, pose.m_GoalArray[kRightFootGoal].m_X);
            P.t.y = LowestHeight(motionFrame.m_PrevRootX, motionFrame.m_PrevLeftFootX, motionFrame.m_PrevRightFootX);
            T.t.y = LowestHeight(R, leftTarget, rightTarget);
        }
        const float4 bakedStart = S.t;
        for (xform* x : shaped)
        {
            if (c.m_LoopBlendPositionY)
                x->t.y = bakedStart.y;
            if (c.m_LoopBlendPositionXZ)
            {
                x->t.x = bakedStart.x;
                x->t.z = bakedStart.z;
            }
        }
        const float4 keptStart = S.t;
        for (xform* x : shaped)
        {
            if (c.m_KeepOriginalPositionY)
                x->t.y -= keptStart.y;
            if (c.m_KeepOriginalPositionXZ)
            {
                x->t.x -= keptStart.x;
                x->t.z -= keptStart.z;
            }
            x->t.y += c.m_Level;
        }
        const float4 startHeading = S.q;
        const float4 inverseStartHeading = QuatConj(HeadingOf(c.m_StartX.q));
        const float4 offset = HeadingOffsetRotation(c.m_OrientationOffsetY);
        for (xform* x : shaped)
        {
            if (c.m_LoopBlendOrientation)
                x->q = startHeading;
            if (c.m_KeepOriginalOrientation)
                x->q = NormalizeRotation(QuatMul(inverseStartHeading, x->q));
            x->q = NormalizeRotation(QuatMul(x->q, offset));
        }
    }

    // Loop blending spreads the clip's start/stop difference over the cycle: the delta pose grows with the
    // normalised time, and D carries the root from where the stop leaves it to where the start expects it.
    const xform root = pose.m_RootX;
    xform D;
    double wholeCyclesAhead = 0.0;
    if (loopBlend)
    {
        HumanPose scaled;
        InitHumanPose(scaled);
        ScaleHumanPose(scaled, c.m_DeltaPose, current.n);
        ComposeHumanPoses(pose, pose, scaled);
        D = RigidInvMul(RigidInvMul(E, stopRoot), RigidInvMul(S, c.m_StartX));
        wholeCyclesAhead = static_cast<double>(targetWhole) - static_cast<double>(current.whole);
    }

    // The pose relative to the current motion.
    const xform rootLoop = loopBlend ? RigidMul(root, WeightedTowardsIdentity(D, current.n)) : root;
    const xform rootInMotion = RigidInvMul(C, rootLoop);
    pose.m_RootX = rootInMotion;
    pose.m_RootX.s = kClipUnitScale;
    for (HumanGoal& g : pose.m_GoalArray)
        SetPositionAndRotationOf(g.m_X, RigidMul(rootInMotion, g.m_X));

    // The previous feet relative to the previous motion.
    const xform previousRoot = RigidInvMul(P, motionFrame.m_PrevRootX);
    const std::pair<xform*, const xform*> feet[] = {{&motionFrame.m_PrevLeftFootX, &deltaLeftFoot},
                                                    {&motionFrame.m_PrevRightFootX, &deltaRightFoot}};
    for (const auto& [foot, deltaFoot] : feet)
    {
        if (loopBlend)
        {
            const xform weightedGoal = WeightedTowardsIdentity(*deltaFoot, previous.n);
            const xform placed =
                RigidMul(RigidMul(RigidMul(previousRoot, WeightedTowardsIdentity(D, previous.n)), *foot), weightedGoal);
            SetPositionAndRotationOf(*foot, placed);
            foot->s = foot->s * weightedGoal.s;
        }
        else
        {
            SetPositionAndRotationOf(*foot, RigidMul(previousRoot, *foot));
        }
    }

    // The motion delta. Over a loop's wrap it joins the run to the end with the run from the other end; that
    // join is the one full product here, so the end's scale carries into the second half.
    xform dx;
    if (c.m_LoopTime)
    {
        const float d = current.n - previous.n;
        if (std::fabs(d) <= 0.5f)
        {
            if (current.n != previous.n)
                dx = RigidInvMul(P, C);
        }
        else if (current.n < previous.n)
        {
            dx = Compose(RigidInvMul(P, E), RigidInvMul(S, C));
        }
        else
        {
            dx = Compose(RigidInvMul(P, S), RigidInvMul(E, C));
        }
    }
    else if (input.m_CurrentTime != input.m_PreviousTime)
    {
        dx = RigidInvMul(P, C);
    }
    float vx = dx.q.x;
    float vy = dx.q.y;
    float vz = dx.q.z;
    if (!hasMotion)
    {
        vx = 0.0f;
        vz = 0.0f;
        if (c.m_LoopBlendPositionY)
            dx.t.y = 0.0f;
        if (c.m_LoopBlendPositionXZ)
        {
            dx.t.x = 0.0f;
            dx.t.z = 0.0f;
        }
        if (c.m_LoopBlendOrientation)
            vy = 0.0f;
    }
    dx.q = PositiveWRotation(vx, vy, vz, dx.q.w);
    dx.s = kClipUnitScale;

    // The target transform, relative to the current motion.
    const xform targetMotion =
        loopBlend && wholeCyclesAhead >= 1.0 ? RigidRepeat(T, RigidInvMul(S, E), wholeCyclesAhead) : T;
    xform targetX;
    if (targetIndex == 0)
    {
        targetX = RigidInvMul(C, targetMotion);
        targetX.s = kClipUnitScale;
    }
    else
    {
        xform body = RigidMul(RigidInvMul(C, targetMotion), RigidInvMul(T, R));
        if (loopBlend)
            body = RigidMul(body, WeightedTowardsIdentity(D, target.n));
        body.s = kClipUnitScale;
        targetX = body;
        if (targetIndex >= 2)
        {
            targetX = RigidMul(body, G);
            targetX.s = G.s;
            if (loopBlend)
            {
                const xform weightedGoal = WeightedTowardsIdentity(c.m_DeltaPose.m_GoalArray[goal].m_X, target.n);
                targetX = RigidMul(targetX, weightedGoal);
                targetX.s = G.s * weightedGoal.s;
            }
        }
    }

    // Mirroring exchanges left and right; a mirrored goal turns half a circle about its own y (feet) or z
    // (hands) so that its frame stays right-handed. The motion itself is never mirrored.
    if (mirror)
    {
        MirrorHumanPose(pose);
        dx = MirroredTransform(dx);
        std::swap(motionFrame.m_PrevLeftFootX, motionFrame.m_PrevRightFootX);
        for (xform* foot : {&motionFrame.m_PrevLeftFootX, &motionFrame.m_PrevRightFootX})
        {
            *foot = MirroredTransform(*foot);
            foot->q = NormalizeRotation(QuatMul(foot->q, kMirrorHalfTurnY));
        }
        targetX = MirroredTransform(targetX);
        if (targetIndex == 2 || targetIndex == 3)
            targetX.q = NormalizeRotation(QuatMul(targetX.q, kMirrorHalfTurnY));
        else if (targetIndex >= 4)
            targetX.q = NormalizeRotation(QuatMul(targetX.q, kMirrorHalfTurnZ));
    }

    motionFrame.m_DX = dx;
    motionFrame.m_MotionX = C;
    motionFrame.m_TargetX = targetX;
}
} // namespace velarin
