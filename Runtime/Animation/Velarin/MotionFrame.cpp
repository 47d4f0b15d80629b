/*
 * Copies, blends and layers root-motion frames, touching only the transforms that the avatar kind
 * and the body mask select. An operation first turns its selectors into group flags, then passes a
 * small function to one shared walk that applies it to the matching transforms of two frames. The
 * gravity weight is no transform, so the operations handle it themselves after the walk, under the
 * delta flag. Nothing is kept between calls; the result lives in the destination frame.
 */
#include "Runtime/Animation/Velarin/MotionFrame.h"

#include "Runtime/Animation/Velarin/Human.h"
#include "Runtime/Animation/Velarin/RootMotionMath.h"
#include "Runtime/Animation/Velarin/XformMath.h"

#include <cmath>

namespace velarin
{
using namespace math;

namespace
{
// Which of the four field groups the selectors choose.
struct MotionFrameGroups
{
    bool delta = false;
    bool generic = false;
    bool history = false;
    bool target = false;
};

// The mask counts only for a human. A human with the root bit but without all the leg bits gets
// delta and target, but neither history nor generic.
MotionFrameGroups SelectMotionFrameGroups(bool generic, bool human, const HumanPoseMask& mask)
{
    const bool root = human && HumanPoseMaskBit(mask, kMaskRootBit);
    MotionFrameGroups groups;
    groups.delta = generic || root;
    groups.generic = generic;
    groups.history = human && MaskHasBothLegs(mask);
    groups.target = root;
    return groups;
}

// Calls f(destination transform, source transform) for every transform of the selected groups.
template <class F>
void ForSelectedTransforms(MotionFrame& destination, const MotionFrame& source, const MotionFrameGroups& groups, F f)
{
    // A transform added to MotionFrame must be listed in this walk, or the copy, blend and layer
    // operations will pass over it.
    if (groups.delta)
        f(destination.m_DX, source.m_DX);
    if (groups.generic)
    {
        f(destination.m_MotionX, source.m_MotionX);
        f(destination.m_MotionStartX, source.m_MotionStartX);
        f(destination.m_MotionStopX, source.m_MotionStopX);
    }
    if (groups.history)
    {
        f(destination.m_PrevRootX, source.m_PrevRootX);
        f(destination.m_PrevLeftFootX, source.m_PrevLeftFootX);
        f(destination.m_PrevRightFootX, source.m_PrevRightFootX);
    }
    if (groups.target)
        f(destination.m_TargetX, source.m_TargetX);
}
} // namespace

void ResetMotionFrame(MotionFrame& frame)
{
    frame = MotionFrame();
}

void CopyMotionFrame(MotionFrame& destination, const MotionFrame& source, bool generic, bool human,
                     const HumanPoseMask& mask)
{
    const MotionFrameGroups groups = SelectMotionFrameGroups(generic, human, mask);
    ForSelectedTransforms(destination, source, groups, [](xform& d, const xform& s) { d = s; });
    if (groups.delta)
        destination.m_GravityWeight = source.m_GravityWeight;
}

void BlendMotionFrames(MotionFrame& destination, const MotionFrame* const* sources, const float* weights, int count,
                       bool generic, bool human, const HumanPoseMask& mask)
{
    const MotionFrameGroups groups = SelectMotionFrameGroups(generic, human, mask);
    // Summed apart from destination so that it may be one of the sources; unselected transforms end as the
    // identity (rather than the all-zero rotation the sum starts from), which no reader tells apart.
    MotionFrame sum;
    // The sum serves as both arguments because only the destination side is used. Translations
    // already start at 0 and scales at 1, so only the rotations need clearing.
    ForSelectedTransforms(sum, sum, groups, [](xform& d, const xform&) { d.q = Float4(0.0f, 0.0f, 0.0f, 0.0f); });
    float total = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float w = weights[i];
        total += w;
        ForSelectedTransforms(sum, *sources[i], groups,
                              [w](xform& d, const xform& s)
                              {
                                  d.t = d.t + s.t * w;
                                  // q and -q are the same rotation, so a source pointing away from
                                  // the sum so far is subtracted instead of cancelling it. The
                                  // first source meets a zero sum, whose dot product is not below
                                  // 0, and is added as it is.
                                  d.q = Dot4(d.q, s.q) < 0.0f ? d.q - s.q * w : d.q + s.q * w;
                              });
        if (groups.delta)
            sum.m_GravityWeight += w * sources[i]->m_GravityWeight;
    }
    // Weights 0.25 and 0.5 leave 0.25 for the identity, while a total of 1.2 leaves 0. With no
    // sources the rest is 1, so the rotations end as the identity.
    const float rest = std::fmin(std::fmax(1.0f - total, 0.0f), 1.0f);
    ForSelectedTransforms(sum, sum, groups,
                          [rest](xform& d, const xform&)
                          {
                              d.q.w += rest;
                              d.q = NormalizeRotation(d.q);
                          });
    // Weights 0.25 and 0.5 on gravity weights 1 and 0 give 0.25 / 0.75, a third. The test avoids 0
    // / 0 when nothing was blended.
    if (groups.delta && total > 0.0f)
        sum.m_GravityWeight /= total;
    destination = sum;
}

void AddMotionFrameLayer(MotionFrame& destination, const MotionFrame& source, float weight, bool generic, bool human,
                         const HumanPoseMask& mask)
{
    const MotionFrameGroups groups = SelectMotionFrameGroups(generic, human, mask);
    ForSelectedTransforms(destination, source, groups,
                          [weight](xform& d, const xform& s)
                          {
                              xform weighted = ScaledTransform(s, weight);
                              weighted.q = NormalizeRotation(weighted.q);
                              // The translation must be computed first, because it uses the
                              // destination's rotation and scale from before this layer; the two
                              // lines below overwrite them.
                              const float4 t = d.t + QuatRotate(d.q, d.s * weighted.t);
                              d.t = Translation3(t);
                              d.q = NormalizeRotation(QuatMul(d.q, weighted.q));
                              d.s = d.s * weighted.s;
                          });
    if (groups.delta)
        destination.m_GravityWeight += weight * source.m_GravityWeight;
}

void OverrideMotionFrameLayer(MotionFrame& destination, const MotionFrame& source, float weight, bool generic,
                              bool human, const HumanPoseMask& mask)
{
    // Written as a negation because any comparison with NaN is false, so a NaN weight also takes
    // the copy.
    if (!(weight < 1.0f))
    {
        CopyMotionFrame(destination, source, generic, human, mask);
        return;
    }
    const MotionFrameGroups groups = SelectMotionFrameGroups(generic, human, mask);
    const float w = weight;
    ForSelectedTransforms(destination, source, groups,
                          [w](xform& d, const xform& s)
                          {
                              d.t = Translation3(d.t + (s.t - d.t) * w);
                              // The sign bit decides, so a dot product of +0 or -0 keeps the source as it is.
                              const float k = std::signbit(Dot4(d.q, s.q)) ? -1.0f : 1.0f;
                              d.q = NormalizeRotation(d.q + (s.q * k - d.q) * w);
                              // Scales blend by powers, not linearly: 1 and 4 at weight 0.5 give
                              // 2. The sign comes from the side with the larger weight, and from
                              // the destination at exactly 0.5.
                              const float4 magnitude = PowAbs(d.s, 1.0f - w) * PowAbs(s.s, w);
                              d.s = CopySign(magnitude, w > 0.5f ? s.s : d.s);
                          });
    // A linear step, unlike the additive layer's plain sum: from 0.2 towards 1 at weight 0.5 gives
    // 0.6.
    if (groups.delta)
        destination.m_GravityWeight += w * (source.m_GravityWeight - destination.m_GravityWeight);
}
} // namespace velarin
