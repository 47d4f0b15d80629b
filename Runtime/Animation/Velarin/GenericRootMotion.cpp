/*
 * Turns a clip's motion transform into root motion for a generic avatar. The transform is sampled
 * at the previous and current clip times, and both samples go through the same projection as the
 * clip's stored start and stop. The frame's delta is built from those four projected transforms,
 * so one set of clip flags shapes both pose and delta.
 */
#include "Runtime/Animation/Velarin/GenericRootMotion.h"

#include "Runtime/Animation/Velarin/RootMotionMath.h"

#include <cmath>

namespace velarin
{
using namespace math;

namespace
{
// A motion transform reduced to its heading and position under the clip's settings; start is the clip's
// stored start transform, before projection.
xform ProjectGenericMotion(const ClipMuscleConstant& c, const xform& x, const xform& start, const float4& offset)
{
    xform result;
    float4 q = c.m_LoopBlendOrientation ? HeadingOf(start.q) : HeadingOf(x.q);
    // When the heading is baked too, q is already the start heading, so this leaves the identity
    // and only the offset turns the result.
    if (c.m_KeepOriginalOrientation)
        q = NormalizeRotation(QuatMul(QuatConj(HeadingOf(start.q)), q));
    result.q = NormalizeRotation(QuatMul(q, offset));

    float4 t = Translation3(x.t);
    if (c.m_LoopBlendPositionY)
        t.y = start.t.y;
    if (c.m_LoopBlendPositionXZ)
    {
        t.x = start.t.x;
        t.z = start.t.z;
    }
    // Follows the bake above, so both Y flags together leave just the level. With start 1, sample
    // 1.5 and level 0.2, this flag alone gives 0.7 and both give 0.2.
    if (c.m_KeepOriginalPositionY)
        t.y -= start.t.y;
    if (c.m_KeepOriginalPositionXZ)
    {
        t.x -= start.t.x;
        t.z -= start.t.z;
    }
    t.y += c.m_Level;
    result.t = t;
    return result;
}
} // namespace

void ComputeGenericRootMotion(const ClipMuscleConstant& clipConstant, const ClipMotionInput& input,
                              MotionFrame& motionFrame, ClipSampleCache& clipMemory)
{
    const ClipMuscleConstant& c = clipConstant;
    // Reset ahead of the early return, so a clip without the curve can't repeat the last frame's
    // delta.
    motionFrame.m_DX = xform();
    motionFrame.m_MotionX = xform();
    if (c.m_IndexArray[kClipMotionSlot] == -1)
        return;

    const float cycle = c.m_CycleOffset + input.m_CycleOffset;
    const bool reverse = input.m_Reverse != 0;
    float np = 0.0f, nc = 0.0f, wholeCycles = 0.0f;
    const float tp =
        ClipLocalTime(input.m_PreviousTime, c.m_StartTime, c.m_StopTime, cycle, c.m_LoopTime, reverse, np, wholeCycles);
    const float tc =
        ClipLocalTime(input.m_CurrentTime, c.m_StartTime, c.m_StopTime, cycle, c.m_LoopTime, reverse, nc, wholeCycles);

    xform sampledP, sampledC;
    SampleClipMotionTransform(sampledP, c, clipMemory, tp);
    SampleClipMotionTransform(sampledC, c, clipMemory, tc);
    const float4 offset = HeadingOffsetRotation(c.m_OrientationOffsetY);
    const xform& start = c.m_MotionStartX;
    const xform P = ProjectGenericMotion(c, sampledP, start, offset);
    const xform C = ProjectGenericMotion(c, sampledC, start, offset);
    const xform S = ProjectGenericMotion(c, start, start, offset);
    const xform E = ProjectGenericMotion(c, c.m_MotionStopX, start, offset);
    motionFrame.m_MotionX = C;
    motionFrame.m_MotionStartX = S;
    motionFrame.m_MotionStopX = E;

    // The projected transforms have unit scale, so the rigid products are the deltas and their joins.
    xform dx;
    // A jump of over half a cycle in a looping clip counts as a wrap. From 0.9 to 0.1 the delta
    // joins P to E with S to C; from 0.1 to 0.9 it joins P to S with E to C.
    if (c.m_LoopTime && std::fabs(nc - np) > 0.5f)
        dx = nc < np ? RigidMul(RigidInvMul(P, E), RigidInvMul(S, C)) : RigidMul(RigidInvMul(P, S), RigidInvMul(E, C));
    else if (nc != np)
        dx = RigidInvMul(P, C);

    if (c.m_LoopBlendPositionY)
        dx.t.y = 0.0f;
    if (c.m_LoopBlendPositionXZ)
    {
        dx.t.x = 0.0f;
        dx.t.z = 0.0f;
    }
    dx.q = c.m_LoopBlendOrientation ? kIdentityRotation : PositiveWRotation(0.0f, dx.q.y, 0.0f, dx.q.w);
    dx.s = Float4(1.0f, 1.0f, 1.0f, 1.0f);
    motionFrame.m_DX = dx;
}
} // namespace velarin
