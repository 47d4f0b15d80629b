#pragma once
// Value-array services the binding layer builds on: a copy of the first entries of a value array
// description (the animated transforms keep their leading slots when constant ones are trimmed), and the
// copy of a skeleton pose into a value array through each node's position, rotation and scale slots (an
// avatar's default pose as the values of the transforms an Animator binds).

#include "Runtime/Animation/Velarin/AvatarConstant.h"
#include "Runtime/Animation/Velarin/ValueArray.h"

#include <cstdint>

namespace velarin
{
// The value slots one skeleton node's local transform fills; -1 where the node has none.
struct SkeletonTQSMap
{
    int32_t m_TIndex = -1;
    int32_t m_QIndex = -1;
    int32_t m_SIndex = -1;
};

// A new description of the first count entries (all of them when count is larger); null when the allocator
// runs out.
ValueArrayConstant* CloneValueArrayConstantPrefix(const ValueArrayConstant& constant, uint32_t count,
                                                  memory::Allocator& allocator);

// For each of the pose's nodes, its position, rotation and scale go to the slots its map entry names. Slots
// outside the value array are skipped.
void SkeletonPoseToValueArray(const SkeletonPose& pose, const SkeletonTQSMap* map, ValueArray& values);
} // namespace velarin
