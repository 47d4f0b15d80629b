#pragma once
// Stored form of the controller constant (the visit functions of its records, in stored order) and its
// type-tree, write and read operations.

#include "Runtime/Animation/Velarin/ConstantTransfer.h"
#include "Runtime/Animation/Velarin/ControllerConstant.h"
#include "Runtime/Animation/Velarin/ValueArrayTransfer.h"
#include "Runtime/Core/Containers/CoreContainers.h"

namespace velarin
{
template <class V> void Visit(HumanPoseMask& r, V& v)
{
    v.Value(r.word0, "word0");
    v.Value(r.word1, "word1");
}

template <class V> void Visit(SkeletonMaskElement& r, V& v)
{
    v.Value(r.m_PathHash, "m_PathHash");
    v.Value(r.m_Weight, "m_Weight");
}

template <class V> void Visit(SkeletonMask& r, V& v)
{
    v.Array(r.m_Count, r.m_Data, "m_Data");
}

template <class V> void Visit(LayerConstant& r, V& v)
{
    v.Value(r.m_StateMachineIndex, "m_StateMachineIndex");
    v.Value(r.m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
    v.Inline(r.m_BodyMask, "m_BodyMask");
    v.Pointer(r.m_SkeletonMask, "m_SkeletonMask");
    v.Value(r.m_Binding, "m_Binding");
    v.Value(r.m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
    v.Value(r.m_DefaultWeight, "m_DefaultWeight");
    v.Value(r.m_IKPass, "m_IKPass");
    v.Value(r.m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
    v.Align();
}

template <class V> void Visit(ConditionConstant& r, V& v)
{
    v.Value(r.m_ConditionMode, "m_ConditionMode");
    v.Value(r.m_EventID, "m_EventID");
    v.Value(r.m_EventThreshold, "m_EventThreshold");
    v.Value(r.m_ExitTime, "m_ExitTime");
}

template <class V> void Visit(TransitionConstant& r, V& v)
{
    v.PointerArray(r.m_ConditionConstantCount, r.m_ConditionConstantArray, "m_ConditionConstantArray");
    v.Value(r.m_DestinationState, "m_DestinationState");
    v.Value(r.m_ID, "m_ID");
    v.Value(r.m_UserID, "m_UserID");
    v.Value(r.m_TransitionDuration, "m_TransitionDuration");
    v.Value(r.m_TransitionOffset, "m_TransitionOffset");
    v.Value(r.m_Atomic, "m_Atomic");
    v.Value(r.m_CanTransitionToSelf, "m_CanTransitionToSelf");
    v.Align();
}

template <class V> void Visit(LeafInfoConstant& r, V& v)
{
    v.Array(r.m_Count, r.m_IDArray, "m_IDArray");
    v.Value(r.m_IndexOffset, "m_IndexOffset");
}

template <class V> void Visit(Blend1dDataConstant& r, V& v)
{
    v.Array(r.m_ChildCount, r.m_ChildThresholdArray, "m_ChildThresholdArray");
}

template <class V> void Visit(MotionNeighborList& r, V& v)
{
    v.Array(r.m_Count, r.m_NeighborArray, "m_NeighborArray");
}

template <class V> void Visit(Blend2dDataConstant& r, V& v)
{
    v.Array(r.m_ChildCount, r.m_ChildPositionArray, "m_ChildPositionArray");
    v.Array(r.m_ChildMagnitudeCount, r.m_ChildMagnitudeArray, "m_ChildMagnitudeArray");
    v.Array(r.m_ChildPairVectorCount, r.m_ChildPairVectorArray, "m_ChildPairVectorArray");
    v.Array(r.m_ChildPairAvgMagInvCount, r.m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvArray");
    v.Array(r.m_ChildNeighborListCount, r.m_ChildNeighborListArray, "m_ChildNeighborListArray");
}

template <class V> void Visit(BlendTreeNodeConstant& r, V& v)
{
    v.Value(r.m_BlendType, "m_BlendType");
    v.Value(r.m_BlendEventID, "m_BlendEventID");
    v.Value(r.m_BlendEventYID, "m_BlendEventYID");
    v.Array(r.m_ChildCount, r.m_ChildIndices, "m_ChildIndices");
    v.Pointer(r.m_Blend1dData, "m_Blend1dData");
    v.Pointer(r.m_Blend2dData, "m_Blend2dData");
    v.Value(r.m_ClipID, "m_ClipID");
    v.Value(r.m_ClipIndex, "m_ClipIndex");
    v.Value(r.m_Duration, "m_Duration");
    v.Value(r.m_CycleOffset, "m_CycleOffset");
    v.Value(r.m_Mirror, "m_Mirror");
    v.Align();
}

template <class V> void Visit(BlendTreeConstant& r, V& v)
{
    v.PointerArray(r.m_NodeCount, r.m_NodeArray, "m_NodeArray");
}

template <class V> void Visit(StateConstant& r, V& v)
{
    v.PointerArray(r.m_TransitionConstantCount, r.m_TransitionConstantArray, "m_TransitionConstantArray");
    // Both per-motion-set arrays share m_MotionSetCount in memory but are stored with a count each.
    uint32_t indexCount = r.m_MotionSetCount;
    v.Array(indexCount, r.m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexArray");
    uint32_t leafCount = r.m_MotionSetCount;
    v.Array(leafCount, r.m_LeafInfoArray, "m_LeafInfoArray");
    if (indexCount != leafCount)
        v.CountMismatch();
    r.m_MotionSetCount = leafCount;
    v.PointerArray(r.m_BlendTreeCount, r.m_BlendTreeConstantArray, "m_BlendTreeConstantArray");
    v.Value(r.m_NameID, "m_NameID");
    v.Value(r.m_PathID, "m_PathID");
    v.Value(r.m_TagID, "m_TagID");
    v.Value(r.m_Speed, "m_Speed");
    v.Value(r.m_CycleOffset, "m_CycleOffset");
    v.Value(r.m_IKOnFeet, "m_IKOnFeet");
    v.Value(r.m_Loop, "m_Loop");
    v.Value(r.m_Mirror, "m_Mirror");
    v.Align();
}

template <class V> void Visit(StateMachineConstant& r, V& v)
{
    v.PointerArray(r.m_StateConstantCount, r.m_StateConstantArray, "m_StateConstantArray");
    v.PointerArray(r.m_AnyStateTransitionConstantCount, r.m_AnyStateTransitionConstantArray,
                   "m_AnyStateTransitionConstantArray");
    v.Value(r.m_DefaultState, "m_DefaultState");
    v.Value(r.m_MotionSetCount, "m_MotionSetCount");
}

template <class V> void Visit(ControllerConstant& r, V& v)
{
    v.PointerArray(r.m_LayerCount, r.m_LayerArray, "m_LayerArray");
    v.PointerArray(r.m_StateMachineCount, r.m_StateMachineArray, "m_StateMachineArray");
    v.Pointer(r.m_Values, "m_Values");
    v.Pointer(r.m_DefaultValues, "m_DefaultValues");
}

// The renamed fields of older data (type name, old field name, current field name), which the start-up of
// every player registers with the serialization layer.
struct RenamedConstantField
{
    const char* typeName;
    const char* oldName;
    const char* currentName;
};
extern const RenamedConstantField kRenamedConstantFields[];
extern const int kRenamedConstantFieldCount;

// Emits the constant's nodes under one node of type "ControllerConstant" named name (the controller asset
// passes "m_Controller").
void TransferControllerConstantTypeTree(TypeTreeBuilder& builder, const char* name);
// Writes the constant in stored order. A null offset pointer met on the way first gets a default record
// from the allocator (the constant's block), which stays there.
void WriteControllerConstant(BinaryWriteTransfer& transfer, ControllerConstant& constant, memory::Allocator& allocator);

enum ControllerConstantReadResult
{
    kControllerConstantRead,          // read and checked
    kControllerConstantStreamDamaged, // the stream ran short or was damaged (the stream reported it)
    kControllerConstantOutOfMemory,   // the allocator had no memory left
    kControllerConstantInvalid        // indices or array sizes out of range (one error reported)
};

// Reads a constant into the allocator: into *constant when it is given, else into a new zeroed record that
// is stored there. The result says whether the constant may be used; only kControllerConstantRead does.
ControllerConstantReadResult ReadControllerConstant(BinaryReadTransfer& transfer, memory::Allocator& allocator,
                                                    ControllerConstant*& constant);

// Checks every index and array size that evaluation relies on; false with the first problem in words.
bool ValidateControllerConstant(const ControllerConstant& constant, core::string& problem);
} // namespace velarin
