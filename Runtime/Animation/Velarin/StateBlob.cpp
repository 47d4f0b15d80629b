/*
 * Flattens an avatar's runtime state, with everything it points to, into one byte buffer. Each
 * record gets a zeroed block, its fields are copied to the offsets they have in memory, and its
 * pointers become distances from the pointer field to the pointee's block. Pointees are appended
 * while their pointer field is being written, so the order of the calls decides the blob's layout,
 * depth first. Blocks are named by position and not by address, because the buffer may move
 * whenever it grows.
 */
#include "Runtime/Animation/Velarin/StateBlob.h"

#include <algorithm>
#include <cstring>

namespace velarin
{
namespace
{
// Position 0 is a real block, the root record, so absence needs a value that no block can have.
constexpr size_t kNoBlock = SIZE_MAX;

size_t AlignUp(size_t value, size_t alignment)
{
    // alignment must be a power of two: for 13 and 8 this is 20 with the low three bits cleared,
    // so 16.
    return (value + alignment - 1) & ~(alignment - 1);
}

class BlobWriter
{
  public:
    explicit BlobWriter(dynamic_array<uint8_t>& out) : m_Out(out) { m_Out.clear(); }

    // A zero-filled block of size bytes at the blob's end rounded up to alignment.
    size_t Reserve(size_t size, size_t alignment)
    {
        const size_t position = AlignUp(m_Out.size(), alignment);
        const size_t old = m_Out.size();
        m_Out.resize(position + size);
        // Clears from the old end, not from position, so the alignment gap is zero as well. Bytes
        // that no later Field call fills, such as padding inside a record, then do not vary
        // between runs.
        std::memset(m_Out.data() + old, 0, position + size - old);
        return position;
    }

    // One field of the record whose block starts at block, copied to its own place in the record.
    template <class R, class F> void Field(size_t block, const R& record, const F& field)
    {
        // field must be a reference into record itself; a copy would give a meaningless distance.
        const size_t offset = FieldOffset(record, field);
        std::memcpy(m_Out.data() + block + offset, &field, sizeof(F));
    }

    // An offset pointer field: writePointee appends the pointee (or answers kNoBlock) and the field takes the
    // distance to it; the cache slot stays 0.
    template <class R, class T, class W> void Pointer(size_t block, const R& record, const OffsetPtr<T>& field, W write)
    {
        const size_t fieldPosition = block + FieldOffset(record, field);
        // write may resize the buffer, so the field's place is held as an index and data() is
        // fetched again only afterwards. A null pointer does not call write.
        const size_t target = field.IsNull() ? kNoBlock : write(*field.Get());
        const intptr_t offset =
            target == kNoBlock ? 0 : static_cast<intptr_t>(target) - static_cast<intptr_t>(fieldPosition);
        // For a field at 24 and a pointee at 64 the stored value is 40. Being relative to the
        // field, it stays true wherever the whole blob is placed; 0 stands for null.
        std::memcpy(m_Out.data() + fieldPosition, &offset, sizeof(offset));
    }

    // An array of count plain elements as one block; kNoBlock when empty.
    template <class T> size_t Elements(const T* data, uint32_t count, size_t alignment)
    {
        if (count == 0 || data == nullptr)
            return kNoBlock;
        // position refers to the blob only; the source elements stay where they are and are copied
        // byte by byte, so T must not hold pointers.
        const size_t position = Reserve(sizeof(T) * count, alignment);
        std::memcpy(m_Out.data() + position, data, sizeof(T) * count);
        return position;
    }

    template <class R, class T>
    void ElementsField(size_t block, const R& record, const OffsetPtr<T>& field, uint32_t count, size_t alignment)
    {
        // first is the element the pointer leads to, and its address is the start of the array.
        // The count has to come from the record, as the pointer does not carry it.
        Pointer(block, record, field,
                [&](const T& first) { return count == 0 ? kNoBlock : Elements(&first, count, alignment); });
    }

    size_t AvatarState(const AvatarRuntimeState& r)
    {
        const size_t b = Reserve(sizeof(r), 16);
        // The controller and all it owns are appended here, before the remaining fields of this
        // record are copied into the block reserved above.
        Pointer(b, r, r.m_ControllerMemory, [this](const ControllerRuntimeState& c) { return Controller(c); });
        Field(b, r, r.m_AvatarX);
        Field(b, r, r.m_LeftFootX);
        Field(b, r, r.m_RightFootX);
        Field(b, r, r.m_Pivot);
        Field(b, r, r.m_PivotWeight);
        Field(b, r, r.m_FirstEval);
        Field(b, r, r.m_SkeletonPoseOutputReady);
        return b;
    }

  private:
    template <class R, class F> static size_t FieldOffset(const R& record, const F& field)
    {
        // Also works for fields of nested structs, as long as they lie inside record.
        return static_cast<size_t>(reinterpret_cast<const uint8_t*>(&field) -
                                   reinterpret_cast<const uint8_t*>(&record));
    }
    // wanted is a lower limit: a request for 4 becomes 8 for a type whose own alignment is 8.
    template <class T> static size_t RecordAlignment(size_t wanted) { return std::max(wanted, alignof(T)); }

    size_t Controller(const ControllerRuntimeState& r)
    {
        const size_t b = Reserve(sizeof(r), RecordAlignment<ControllerRuntimeState>(4));
        Field(b, r, r.m_StateMachineCount);
        Pointer(b, r, r.m_StateMachineMemory,
                [&](const OffsetPtr<StateMachineRunState>& first)
                {
                    if (r.m_StateMachineCount == 0)
                        return kNoBlock;
                    using Entry = OffsetPtr<StateMachineRunState>;
                    // The whole array is reserved before any run state, so its entries stay
                    // contiguous and the pointees follow behind it.
                    const size_t array = Reserve(sizeof(Entry) * r.m_StateMachineCount, RecordAlignment<Entry>(4));
                    const Entry* entries = &first;
                    for (uint32_t i = 0; i < r.m_StateMachineCount; ++i)
                    {
                        const size_t at = array + sizeof(Entry) * i;
                        // The entry is both the record and the field, which makes its offset 0;
                        // its distance is measured from its own place in the array and not from
                        // the array's start.
                        Pointer(at, entries[i], entries[i],
                                [this](const StateMachineRunState& run) { return RunState(run); });
                    }
                    return array;
                });
        Field(b, r, r.m_LayerCount);
        Pointer(b, r, r.m_InteruptedTransitionsBlendingStateArray,
                [&](const LayerTransitionSnapshot& first)
                {
                    if (r.m_LayerCount == 0)
                        return kNoBlock;
                    // The snapshots lie inline in the array, so one block covers them all and
                    // Snapshot fills in each part without reserving one.
                    const size_t array = Reserve(sizeof(LayerTransitionSnapshot) * r.m_LayerCount,
                                                 RecordAlignment<LayerTransitionSnapshot>(4));
                    const LayerTransitionSnapshot* snapshots = &first;
                    for (uint32_t i = 0; i < r.m_LayerCount; ++i)
                        Snapshot(array + sizeof(LayerTransitionSnapshot) * i, snapshots[i]);
                    return array;
                });
        ElementsField(b, r, r.m_LayerWeights, r.m_LayerCount, 4);
        Pointer(b, r, r.m_Values, [this](const ValueArray& values) { return Values(values); });
        return b;
    }

    size_t RunState(const StateMachineRunState& r)
    {
        const size_t b = Reserve(sizeof(r), RecordAlignment<StateMachineRunState>(4));
        Field(b, r, r.m_MotionSetCount);
        // The weights are placed behind this record at once, while the fields below still go into
        // the block at b.
        ElementsField(b, r, r.m_MotionSetAutoWeightArray, r.m_MotionSetCount, 4);
        Field(b, r, r.m_CurrentStateIndex);
        Field(b, r, r.m_NextStateIndex);
        Field(b, r, r.m_TransitionId);
        Field(b, r, r.m_CurrentStatePreviousTime);
        Field(b, r, r.m_NextStatePreviousTime);
        Field(b, r, r.m_CurrentStateDuration);
        Field(b, r, r.m_NextStateDuration);
        Field(b, r, r.m_ExitStateDuration);
        Field(b, r, r.m_TransitionTime);
        Field(b, r, r.m_TransitionDuration);
        Field(b, r, r.m_TransitionOffset);
        Field(b, r, r.m_InInterruptedTransition);
        Field(b, r, r.m_InTransition);
        Field(b, r, r.m_ActiveGotoState);
        return b;
    }

    // An inline snapshot inside the array block: its fields, and its pointees appended.
    void Snapshot(size_t b, const LayerTransitionSnapshot& r)
    {
        Pointer(b, r, r.m_DynamicValuesBlending, [this](const ValueArray& values) { return Values(values); });
        Pointer(b, r, r.m_DynamicValuesBlendingMask, [this](const ValueMask& mask) { return Mask(mask); });
        Pointer(b, r, r.m_MotionBlending, [this](const MotionFrame& motion) { return Motion(motion); });
        Pointer(b, r, r.m_HumanPoseBlending, [this](const HumanPose& pose) { return Pose(pose); });
        Field(b, r, r.m_BlendFactor);
    }

    // A value array or a mask: six counts, each followed by its elements (aligned per kind: bools, ints,
    // floats, positions, rotations, scales).
    template <class R> size_t Slots(const R& r, const size_t (&alignments)[6])
    {
        // Serves ValueArray and ValueMask alike, because both use the same member names; they
        // differ only in element types and in the alignments passed in.
        const size_t b = Reserve(sizeof(r), RecordAlignment<R>(4));
        Field(b, r, r.m_BoolCount);
        ElementsField(b, r, r.m_BoolValues, r.m_BoolCount, alignments[0]);
        Field(b, r, r.m_IntCount);
        ElementsField(b, r, r.m_IntValues, r.m_IntCount, alignments[1]);
        Field(b, r, r.m_FloatCount);
        ElementsField(b, r, r.m_FloatValues, r.m_FloatCount, alignments[2]);
        Field(b, r, r.m_PositionCount);
        ElementsField(b, r, r.m_PositionValues, r.m_PositionCount, alignments[3]);
        Field(b, r, r.m_QuaternionCount);
        ElementsField(b, r, r.m_QuaternionValues, r.m_QuaternionCount, alignments[4]);
        Field(b, r, r.m_ScaleCount);
        ElementsField(b, r, r.m_ScaleValues, r.m_ScaleCount, alignments[5]);
        return b;
    }
    // Three bools starting at 100 end at 103, so the ints begin at 104. Positions, rotations and
    // scales start on multiples of 16.
    size_t Values(const ValueArray& r) { return Slots(r, {1, 4, 4, 16, 16, 16}); }
    size_t Mask(const ValueMask& r) { return Slots(r, {1, 1, 1, 1, 1, 1}); }

    size_t Motion(const MotionFrame& r)
    {
        // The struct has no pointer fields written here, so the block is complete once its fields
        // are copied.
        const size_t b = Reserve(sizeof(r), 16);
        Field(b, r, r.m_DX);
        Field(b, r, r.m_MotionX);
        Field(b, r, r.m_MotionStartX);
        Field(b, r, r.m_MotionStopX);
        Field(b, r, r.m_PrevRootX);
        Field(b, r, r.m_PrevLeftFootX);
        Field(b, r, r.m_PrevRightFootX);
        Field(b, r, r.m_TargetX);
        Field(b, r, r.m_GravityWeight);
        return b;
    }

    // The hand is part of the pose's block. Passing pose as the record makes each offset count
    // from the pose's start; with r as the record, both hands would be written over the beginning
    // of the block.
    void Hand(size_t b, const HumanPose& pose, const HandPose& r)
    {
        Field(b, pose, r.m_GrabX);
        Field(b, pose, r.m_DoFArray);
        Field(b, pose, r.m_Override);
        Field(b, pose, r.m_CloseOpen);
        Field(b, pose, r.m_InOut);
        Field(b, pose, r.m_Grab);
    }

    size_t Pose(const HumanPose& r)
    {
        const size_t b = Reserve(sizeof(r), 16);
        Field(b, r, r.m_RootX);
        Field(b, r, r.m_LookAtPosition);
        Field(b, r, r.m_LookAtWeight);
        // goal must be a reference: the offset comes from its address inside m_GoalArray, which is
        // how each goal finds its own place.
        for (const HumanGoal& goal : r.m_GoalArray)
        {
            Field(b, r, goal.m_X);
            Field(b, r, goal.m_WeightT);
            Field(b, r, goal.m_WeightR);
        }
        Hand(b, r, r.m_LeftHandPose);
        Hand(b, r, r.m_RightHandPose);
        Field(b, r, r.m_DoFArray);
        return b;
    }

    dynamic_array<uint8_t>& m_Out;
};
} // namespace

// Replaces the contents of out. The root record is the first block reserved after the clear, so it
// sits at position 0 and its returned position is not needed. state must not live inside out,
// which is cleared and resized along the way.
void WriteStateBlob(const AvatarRuntimeState& state, dynamic_array<uint8_t>& out)
{
    BlobWriter writer(out);
    writer.AvatarState(state);
}
} // namespace velarin
