#pragma once
// Operations on skeletons and skeleton poses: creation and copies, node lookup by id and index maps, local
// and global conversions of a whole pose or one chain, a node's three degrees of freedom and its rotation
// through the node's axes, twist extraction, limb stretch and two-bone limb IK.
//
// Skeletons are read-only here and are those the avatar read has checked (parents before children, axes
// ids in range). Node indices passed in must name nodes of the skeleton; index maps may hold -1, which the
// operations skip.

#include "Runtime/Animation/Velarin/AvatarConstant.h"

namespace velarin
{
// A pose with one identity transform per node of skeleton (no transform array for 0 nodes or null); null
// without memory.
SkeletonPose* NewSkeletonPose(const Skeleton* skeleton, memory::Allocator& allocator);
SkeletonPose* NewSkeletonPose(uint32_t count, memory::Allocator& allocator);
void FreeSkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);

// The first min(source count, destination count) transforms.
void CopyPoseTransforms(const SkeletonPose& source, SkeletonPose& destination);
// For i < count: destination[index[i]] := source[i]; entries of -1 or outside the destination are skipped.
void ScatterPoseTransforms(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* index);

// Index of the first node with that id, else -1.
int32_t FindNodeByID(const Skeleton& skeleton, uint32_t id);
// out[i] := the target node with source node i's id (-1 when none), for every source node.
void MapNodesByID(int32_t* out, const Skeleton& source, const Skeleton& target);
// out[j] := -1 for every target node j, then out[map[i]] := i for every source node i whose entry is a
// target node (a later i wins).
void InvertNodeMap(int32_t* out, const int32_t* map, const Skeleton& source, const Skeleton& target);

// global[0] := local[0]; global[i] := global[parent(i)] followed by local[i] in node order.
void PoseLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
// The chain from stop down to node made global; the stop node's parent's global is taken as valid. The two
// poses may be the same.
void ChainLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node,
                        int32_t stop);
void ChainLocalToGlobalRotation(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node,
                                int32_t stop);
// The chain from node up to stop made local (parents read before they are converted). The two poses may be
// the same.
void ChainGlobalToLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node,
                        int32_t stop);
void ChainGlobalToLocalRotation(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node,
                                int32_t stop);

// The node's rotation from three degrees of freedom (x, y, z; w unused) through its axes; t and s stay.
void NodeDoFToRotation(const Skeleton& skeleton, SkeletonPose& pose, const math::float4& dof, int32_t node);
// The inverse: the degrees of freedom of the node's local rotation (w 0). Not clamped to [-1, 1].
math::float4 NodeRotationToDoF(const Skeleton& skeleton, const SkeletonPose& pose, int32_t node);
// The rotation from degrees of freedom through one axes record (null: no axes).
math::float4 AxesDoFToRotation(const Axes* axes, const math::float4& dof);
math::float4 AxesRotationToDoF(const Axes* axes, const math::float4& rotation);

// Keeps only the twist (about the x axis of the node's axes) of rotation relative to reference.
void KeepNodeTwist(const Skeleton& skeleton, const math::float4& reference, math::float4& rotation, int32_t node);

// Lengthens the limb a-b-c (by scaling b's and c's translations in stretched) when target lies beyond
// 1 - amount of its length measured in measuring.
void StretchLimb(int32_t a, int32_t b, int32_t c, const math::float4& target, float amount, SkeletonPose& stretched,
                 const SkeletonPose& measuring);
// Bends b and aims a so that the end c reaches target, blended by weight from the rotations on entry. The
// global pose must hold valid globals of the chain on entry and is left as the steps wrote it.
void SolveLimbIK(const Skeleton& skeleton, int32_t a, int32_t b, int32_t c, const math::float4& target, float weight,
                 SkeletonPose& local, SkeletonPose& global);
} // namespace velarin
