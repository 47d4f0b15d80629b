/*
 * Describes the stored layout of the clip once, as overloads that hand a record's fields to a
 * visitor, so that the type tree, the writer and the reader share one field order. The walk starts
 * at the ClipMuscleConstant overload and descends through the pose, then the Clip with its curve
 * parts and binding. The order of the calls is the stored order, and the strings are the field
 * names given to the visitor, so moving or renaming a line changes the format.
 */
#pragma once
// Stored form of the compiled clip and of the human pose inside it (see ConstantTransfer.h for the visitors).
// The human pose's goal, hand and muscle arrays are fixed-capacity arrays, always written with their
// capacity as the count.

#include "Runtime/Animation/Velarin/AvatarConstantTransfer.h"
#include "Runtime/Animation/Velarin/ClipMuscleConstant.h"
#include "Runtime/Animation/Velarin/ValueArrayTransfer.h"

namespace velarin
{
template <class V> void Visit(HumanGoal& r, V& v)
{
    v.Inline(r.m_X, "m_X");
    v.Value(r.m_WeightT, "m_WeightT");
    v.Value(r.m_WeightR, "m_WeightR");
}

template <class V> void Visit(HandPose& r, V& v)
{
    v.Inline(r.m_GrabX, "m_GrabX");
    v.StaticArray(r.m_DoFArray, "m_DoFArray");
    v.Value(r.m_Override, "m_Override");
    v.Value(r.m_CloseOpen, "m_CloseOpen");
    v.Value(r.m_InOut, "m_InOut");
    v.Value(r.m_Grab, "m_Grab");
}

template <class V> void Visit(HumanPose& r, V& v)
{
    v.Inline(r.m_RootX, "m_RootX");
    v.Inline(r.m_LookAtPosition, "m_LookAtPosition");
    v.Inline(r.m_LookAtWeight, "m_LookAtWeight");
    v.StaticArray(r.m_GoalArray, "m_GoalArray");
    v.Inline(r.m_LeftHandPose, "m_LeftHandPose");
    v.Inline(r.m_RightHandPose, "m_RightHandPose");
    v.StaticArray(r.m_DoFArray, "m_DoFArray");
}

template <class V> void Visit(StreamedClip& r, V& v)
{
    // The count has no name of its own here: it travels with the pointer as one array called
    // "data", so the two must be passed as a pair.
    v.Array(r.m_DataCount, r.data, "data");
    v.Value(r.curveCount, "curveCount");
}

template <class V> void Visit(DenseClip& r, V& v)
{
    v.Value(r.m_FrameCount, "m_FrameCount");
    v.Value(r.m_CurveCount, "m_CurveCount");
    v.Value(r.m_SampleRate, "m_SampleRate");
    v.Value(r.m_BeginTime, "m_BeginTime");
    v.Array(r.m_SampleArrayCount, r.m_SampleArray, "m_SampleArray");
}

template <class V> void Visit(ConstantClip& r, V& v)
{
    v.Array(r.m_DataCount, r.data, "data");
}

template <class V> void Visit(Clip& r, V& v)
{
    v.Inline(r.m_StreamedClip, "m_StreamedClip");
    v.Inline(r.m_DenseClip, "m_DenseClip");
    v.Inline(r.m_ConstantClip, "m_ConstantClip");
    // The binding is a record of its own behind an OffsetPtr, hence Pointer where the three curve
    // parts, held by value, use Inline.
    v.Pointer(r.m_Binding, "m_Binding");
}

template <class V> void Visit(ValueDelta& r, V& v)
{
    v.Value(r.m_Start, "m_Start");
    v.Value(r.m_Stop, "m_Stop");
}

template <class V> void Visit(ClipMuscleConstant& r, V& v)
{
    v.Inline(r.m_DeltaPose, "m_DeltaPose");
    v.Inline(r.m_StartX, "m_StartX");
    v.Inline(r.m_LeftFootStartX, "m_LeftFootStartX");
    v.Inline(r.m_RightFootStartX, "m_RightFootStartX");
    v.Inline(r.m_MotionStartX, "m_MotionStartX");
    v.Inline(r.m_MotionStopX, "m_MotionStopX");
    v.Inline(r.m_AverageSpeed, "m_AverageSpeed");
    v.Pointer(r.m_Clip, "m_Clip");
    v.Value(r.m_StartTime, "m_StartTime");
    v.Value(r.m_StopTime, "m_StopTime");
    v.Value(r.m_OrientationOffsetY, "m_OrientationOffsetY");
    v.Value(r.m_Level, "m_Level");
    v.Value(r.m_CycleOffset, "m_CycleOffset");
    v.Value(r.m_AverageAngularSpeed, "m_AverageAngularSpeed");
    // Entries pass through here unchecked; ReadClipMuscleConstant tests them against the clip's
    // curve count once the whole visit has succeeded.
    v.StaticArray(r.m_IndexArray, "m_IndexArray");
    v.Array(r.m_ValueArrayDeltaCount, r.m_ValueArrayDelta, "m_ValueArrayDelta");
    // The ten flags from here on are visited back to back and share the one Align after them, so a
    // further flag belongs before that call.
    v.Value(r.m_Mirror, "m_Mirror");
    v.Value(r.m_LoopTime, "m_LoopTime");
    v.Value(r.m_LoopBlend, "m_LoopBlend");
    v.Value(r.m_LoopBlendOrientation, "m_LoopBlendOrientation");
    v.Value(r.m_LoopBlendPositionY, "m_LoopBlendPositionY");
    v.Value(r.m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
    v.Value(r.m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
    v.Value(r.m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
    v.Value(r.m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
    v.Value(r.m_HeightFromFeet, "m_HeightFromFeet");
    v.Align();
}
} // namespace velarin
