#pragma once
// Retargeting a human pose onto the human's own skeleton: muscles become local rotations through each
// node's axes, finger muscles become phalange rotations, and the hips are placed so that the centre of mass
// and the body orientation measured on the muscle-driven pose coincide with the pose's root. The root and
// the four goals are taken from body space into avatar space on the way (human scale, avatar transform, the
// foot-length offset of the foot goals).
//
// Every operation here reads the required bones (hips, both legs with feet, spine, head, both arms with
// hands) through m_HumanBoneIndex without a test and the feet's axes for their length: they are meant for
// humans that passed CheckAvatarConstant, which switches off any other. Optional bones (chest, neck,
// shoulders, toes, eyes, jaw) may be missing; their steps are skipped or folded into their neighbours.

#include "Runtime/Animation/Velarin/Human.h"

namespace velarin
{
// A rotation into (and out of) the frame in which a node's axes are defined: normalize(rotation m_PostQ)
// and normalize(rotation conj(m_PostQ)); a node without axes keeps the rotation (normalised).
math::float4 ToAxesFrame(const Human& human, int32_t node, const math::float4& rotation);
math::float4 FromAxesFrame(const Human& human, int32_t node, const math::float4& rotation);

// Moves the muscles of a missing neck, chest or shoulder into the head, the spine or the upper arm of that
// side and clears them.
void FoldMissingBoneMuscles(const Human& human, HumanPose& pose);
// One bone's local rotation in local from its muscles (t and s untouched); nothing for a missing bone.
void SetHumanBoneRotation(const Human& human, const HumanPose& pose, SkeletonPose& local, int bone);
// Bones 1 to 23 in order (the hips have no muscles), then the hands the human has.
void MusclesToSkeletonPose(const Human& human, const HumanPose& pose, SkeletonPose& local);

// The mass centre of one body part in the global pose (0 for a missing bone).
math::float4 BodyPartCenter(const Human& human, const SkeletonPose& global, int bone);
// The mass-weighted centre of the present bones; 0 when their masses add up to 0.
math::float4 HumanCenterOfMass(const Human& human, const SkeletonPose& global);
// The body's orientation from hips and shoulders (up from the hips' middle to the shoulders' middle, side
// from left to right), relative to m_RootX's rotation. A figure whose hips and shoulders give no frame (up
// or side of length 0) counts as upright and facing +z.
math::float4 HumanBodyOrientation(const Human& human, const SkeletonPose& global);

// The whole retargeting step. out receives pose's root and goals in avatar space (through the human's
// scale and avatarX, the foot goals moved back by the foot's length) and the muscles applied: muscles's
// when it is given, else pose's; its goal weights and look-at are not written. local becomes the retargeted
// local pose (node 0 the avatar-space root, the hips placed by pose's muscles); global is left holding the
// globals measured before the muscle pose was applied. out may be the same record as pose or muscles.
void HumanPoseToSkeletonPose(const Human& human, const HumanPose& pose, const HumanPose* muscles,
                             const math::xform& avatarX, HumanPose& out, SkeletonPose& local, SkeletonPose& global);
} // namespace velarin
