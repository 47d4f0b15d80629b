/*
 * Copies the front part of a value description into a new allocation, and spreads a pose's
 * transforms over the typed slots of a value array. The two functions are independent of each
 * other and keep no state.
 */
#include "Runtime/Animation/Velarin/SkeletonValueCopy.h"

#include <algorithm>
#include <cstring>

namespace velarin
{
ValueArrayConstant* CloneValueArrayConstantPrefix(const ValueArrayConstant& constant, uint32_t count,
                                                  memory::Allocator& allocator)
{
    ValueArrayConstant* clone = memory::New<ValueArrayConstant>(allocator);
    if (clone == nullptr)
        return nullptr;
    const uint32_t kept = std::min(count, constant.m_Count);
    ValueConstant* values = memory::NewArray<ValueConstant>(allocator, kept);
    // A null array is a failure just when entries were asked for; a clone of 0 entries is valid.
    if (kept != 0 && values == nullptr)
    {
        allocator.Deallocate(clone);
        return nullptr;
    }
    clone->m_Count = kept;
    clone->m_ValueArray = values;
    if (kept != 0)
        std::memcpy(values, constant.m_ValueArray.Get(), kept * sizeof(ValueConstant));
    return clone;
}

void SkeletonPoseToValueArray(const SkeletonPose& pose, const SkeletonTQSMap* map, ValueArray& values)
{
    const math::xform* nodes = pose.m_X.Get();
    // map is read once per pose node without a check, so it must have at least m_Count entries.
    for (uint32_t i = 0; i < pose.m_Count && nodes != nullptr; ++i)
    {
        const SkeletonTQSMap& slots = map[i];
        // The three slots are tested separately, so a node may have a rotation slot and no
        // position or scale slot.
        if (slots.m_TIndex >= 0 && static_cast<uint32_t>(slots.m_TIndex) < values.m_PositionCount)
            values.m_PositionValues[slots.m_TIndex] = nodes[i].t;
        if (slots.m_QIndex >= 0 && static_cast<uint32_t>(slots.m_QIndex) < values.m_QuaternionCount)
            values.m_QuaternionValues[slots.m_QIndex] = nodes[i].q;
        if (slots.m_SIndex >= 0 && static_cast<uint32_t>(slots.m_SIndex) < values.m_ScaleCount)
            values.m_ScaleValues[slots.m_SIndex] = nodes[i].s;
    }
}
} // namespace velarin
