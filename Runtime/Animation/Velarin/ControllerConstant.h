/*
 * Plain data with no behaviour of its own: the visitors of ConstantTransfer.h fill, write and
 * describe it, and ValidateControllerConstant checks that its numbers fit together. A layer picks
 * a state machine and one of its motion sets by index; each state of that machine maps the motion
 * set to a blend tree, whose nodes are linked by index as well. These links are array positions,
 * so reordering machines, states, trees or nodes means rewriting the indices that name them. A
 * count and its array must change together, because the checks index up to the count without
 * testing the array for null.
 */
#pragma once
// The controller constant: an animator controller's whole state-machine graph as one block of records that
// refer to each other through offset pointers. Arrays are an element count followed by an offset pointer to
// the first element. Field names are the stored names; defaults are those a fresh record of each kind gets.

#include "Runtime/Animation/Velarin/Memory.h"
#include "Runtime/Animation/Velarin/ValueArray.h"
#include "Runtime/Core/Math/Vector2.h"

#include <cstdint>

namespace velarin
{
// A layer holding this in m_StateMachineIndex has no state machine, and its motion set index is
// then not checked either.
constexpr uint32_t kNoStateMachine = 0xFFFFFFFF;
constexpr uint32_t kNoClip = 0xFFFFFFFF;
constexpr uint32_t kNoBlendEvent = 0xFFFFFFFF;

struct HumanPoseMask
{
    // TypeNameOf puts this name on the record's type tree node, so it belongs to the stored form
    // and must not follow a rename of the struct.
    static constexpr const char* kTypeName = "HumanPoseMask";
    uint32_t word0 = 0;
    uint32_t word1 = 0;
};

struct SkeletonMaskElement
{
    static constexpr const char* kTypeName = "SkeletonMaskElement";
    uint32_t m_PathHash = 0;
    float m_Weight = 0.0f;
};

struct SkeletonMask
{
    static constexpr const char* kTypeName = "SkeletonMask";
    uint32_t m_Count = 0;
    OffsetPtr<SkeletonMaskElement> m_Data;
};

struct LayerConstant
{
    static constexpr const char* kTypeName = "LayerConstant";
    uint32_t m_StateMachineIndex = 0;
    uint32_t m_StateMachineMotionSetIndex = 0;
    HumanPoseMask m_BodyMask;
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    int32_t m_LayerBlendingMode = 0; // 0 override, 1 additive
    float m_DefaultWeight = 0.0f;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;
};

struct ConditionConstant
{
    static constexpr const char* kTypeName = "ConditionConstant";
    uint32_t m_ConditionMode = 1;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0.0f;
    float m_ExitTime = 0.0f;
};

struct TransitionConstant
{
    static constexpr const char* kTypeName = "TransitionConstant";
    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    // Position in the state array of the same state machine, for any-state transitions as well.
    uint32_t m_DestinationState = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    bool m_Atomic = true;
    bool m_CanTransitionToSelf = false;
};

struct LeafInfoConstant
{
    static constexpr const char* kTypeName = "LeafInfoConstant";
    uint32_t m_Count = 0;
    OffsetPtr<uint32_t> m_IDArray;
    uint32_t m_IndexOffset = 0;
};

// The one-dimensional data of a blend node; stored under the type name of the 2D data, as data written by
// earlier tools is.
struct Blend1dDataConstant
{
    static constexpr const char* kTypeName = "Blend2dDataConstant";
    uint32_t m_ChildCount = 0;
    // A kSimple1D node is rejected unless there is one threshold per child.
    OffsetPtr<float> m_ChildThresholdArray;
};

struct MotionNeighborList
{
    static constexpr const char* kTypeName = "MotionNeighborList";
    uint32_t m_Count = 0;
    // Positions among the blend node's children, 0 to child count - 1, not positions in the tree's
    // node array.
    OffsetPtr<uint32_t> m_NeighborArray;
};

struct Blend2dDataConstant
{
    static constexpr const char* kTypeName = "Blend2dDataConstant";
    uint32_t m_ChildCount = 0;
    OffsetPtr<Vector2f> m_ChildPositionArray;
    uint32_t m_ChildMagnitudeCount = 0;
    OffsetPtr<float> m_ChildMagnitudeArray;
    uint32_t m_ChildPairVectorCount = 0;
    // With 3 children there are 9 entries, and pair (1, 2) is at 1 + 2 * 3 = 7.
    OffsetPtr<Vector2f> m_ChildPairVectorArray; // pair (i, j) at i + j * child count
    uint32_t m_ChildPairAvgMagInvCount = 0;
    OffsetPtr<float> m_ChildPairAvgMagInvArray;
    uint32_t m_ChildNeighborListCount = 0;
    OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;
};

// m_BlendType stores these numbers, so giving an existing one a new meaning would misread stored
// controllers.
enum BlendType : uint32_t
{
    kSimple1D = 0,
    kSimpleDirectional2D = 1,
    kFreeformDirectional2D = 2,
    kFreeformCartesian2D = 3
};

struct BlendTreeNodeConstant
{
    static constexpr const char* kTypeName = "BlendTreeNodeConstant";
    // VersionOf passes this to the type tree; a record kind without the constant counts as version
    // 1.
    static constexpr int kVersion = 2;
    uint32_t m_BlendType = kSimple1D;
    uint32_t m_BlendEventID = kNoBlendEvent;
    uint32_t m_BlendEventYID = kNoBlendEvent;
    uint32_t m_ChildCount = 0;
    // Positions in the owning tree's m_NodeArray, each greater than this node's own, which rules
    // out cycles.
    OffsetPtr<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    uint32_t m_ClipID = kNoClip;
    uint32_t m_ClipIndex = kNoClip;
    float m_Duration = 0.0f;
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;
};

struct BlendTreeConstant
{
    static constexpr const char* kTypeName = "BlendTreeConstant";
    uint32_t m_NodeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;
};

struct StateConstant
{
    static constexpr const char* kTypeName = "StateConstant";
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    // One count for both per-motion-set arrays; a read leaves the later array's count here.
    uint32_t m_MotionSetCount = 0;
    // Signed because -1 marks a motion set without a blend tree; other values are positions in
    // m_BlendTreeConstantArray.
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray;
    OffsetPtr<LeafInfoConstant> m_LeafInfoArray;
    uint32_t m_BlendTreeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_TagID = 0;
    float m_Speed = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_IKOnFeet = true;
    bool m_Loop = false;
    bool m_Mirror = false;
};

struct StateMachineConstant
{
    static constexpr const char* kTypeName = "StateMachineConstant";
    uint32_t m_StateConstantCount = 0;
    OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
    uint32_t m_AnyStateTransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_DefaultState = 0;
    // Each state must have at least this many motion sets, so a motion set index valid for the
    // machine is valid in all its states.
    uint32_t m_MotionSetCount = 0;
};

struct ControllerConstant
{
    static constexpr const char* kTypeName = "ControllerConstant";
    uint32_t m_LayerCount = 0;
    OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray;
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineConstant>> m_StateMachineArray;
    // A value's type and index pick a slot in the matching array of m_DefaultValues.
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;
};
} // namespace velarin
