#pragma once
// One frame's root motion of a clip, a motion set or a layer, and the operations the layer pass blends these
// frames with. The fields fall into four groups, and every operation except the reset touches only the
// groups its selectors choose:
//
//   delta          m_DX, m_GravityWeight                    generic, or human with mask bit 0 (the root)
//   generic        m_MotionX, m_MotionStartX, m_MotionStopX generic
//   human history  m_PrevRootX, m_PrevLeftFootX/RightFootX  human with all sixteen leg-muscle bits
//   target         m_TargetX                                human with mask bit 0
//
// generic says the avatar has a root-motion node, human that it is human; with neither, nothing is touched.

#include "Runtime/Animation/Velarin/ControllerConstant.h"
#include "Runtime/Animation/Velarin/Memory.h"

namespace velarin
{
// Every transform starts as the identity. The field names are those of the record's stored form.
struct alignas(16) MotionFrame
{
    static constexpr const char* kTypeName = "MotionFrame";
    math::xform m_DX;             // the motion from the previous to the current evaluation
    math::xform m_MotionX;        // the motion transform at the current time
    math::xform m_MotionStartX;   // the clip's motion at its start, projected
    math::xform m_MotionStopX;    // the clip's motion at its stop, projected
    math::xform m_PrevRootX;      // the human body root at the previous time
    math::xform m_PrevLeftFootX;  // the left-foot goal at the previous time
    math::xform m_PrevRightFootX; // the right-foot goal at the previous time
    math::xform m_TargetX;        // what a match-target request reaches for
    float m_GravityWeight = 0.0f;
};

// Every transform the identity, the gravity weight 0.
void ResetMotionFrame(MotionFrame& frame);
// The selected groups of source, whole.
void CopyMotionFrame(MotionFrame& destination, const MotionFrame& source, bool generic, bool human,
                     const HumanPoseMask& mask);
// The weighted sum of count frames. Translations are summed, not divided by the total weight; rotations are
// summed in the first one's hemisphere with the missing weight (1 - total, within 0..1) given to the identity;
// scales stay 1; the gravity weight is the weighted mean. Transforms of unselected groups become the identity.
// destination may be one of the sources.
void BlendMotionFrames(MotionFrame& destination, const MotionFrame* const* sources, const float* weights, int count,
                       bool generic, bool human, const HumanPoseMask& mask);
// source applied on top of destination at weight (additive layer): each transform composed with source scaled
// toward the identity by weight. The caller passes weights above 0.
void AddMotionFrameLayer(MotionFrame& destination, const MotionFrame& source, float weight, bool generic, bool human,
                         const HumanPoseMask& mask);
// destination moved towards source by weight (override layer); weight 1 or above (or NaN) copies.
void OverrideMotionFrameLayer(MotionFrame& destination, const MotionFrame& source, float weight, bool generic,
                              bool human, const HumanPoseMask& mask);
} // namespace velarin
