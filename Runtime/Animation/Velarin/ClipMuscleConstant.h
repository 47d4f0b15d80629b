#pragma once
// The compiled clip: what the runtime samples in place for one animation clip (the streamed, dense and
// constant curve data with the description of the values they animate), the clip's human delta pose, its
// start and stop transforms, loop and root-motion settings. A clip owns one, in its own chained allocator,
// together with everything it points at.

#include "Runtime/Animation/Velarin/Human.h"
#include "Runtime/Animation/Velarin/ValueArray.h"

#include <cstdint>

class BinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeBuilder;

namespace velarin
{
// Entries of the clip's index table (one per human pose value the runtime can map).
constexpr int kClipIndexArrayCount = 134;

// The curve words of the streamed part; their layout belongs to the sampler.
struct StreamedClip
{
    static constexpr const char* kTypeName = "StreamedClip";
    uint32_t m_DataCount = 0;
    OffsetPtr<uint32_t> data;
    uint32_t curveCount = 0;
};

struct DenseClip
{
    static constexpr const char* kTypeName = "DenseClip";
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0.0f;
    float m_BeginTime = 0.0f;
    uint32_t m_SampleArrayCount = 0;
    OffsetPtr<float> m_SampleArray;
};

struct ConstantClip
{
    static constexpr const char* kTypeName = "ConstantClip";
    uint32_t m_DataCount = 0;
    OffsetPtr<float> data;
};

struct Clip
{
    static constexpr const char* kTypeName = "Clip";
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;
};

// A value's range over the clip (first and last sample).
struct ValueDelta
{
    static constexpr const char* kTypeName = "ValueDelta";
    float m_Start = 0.0f;
    float m_Stop = 0.0f;
};

struct alignas(16) ClipMuscleConstant
{
    static constexpr const char* kTypeName = "ClipMuscleConstant";
    static constexpr int kVersion = 2;
    HumanPose m_DeltaPose;
    math::xform m_StartX;
    math::xform m_LeftFootStartX;
    math::xform m_RightFootStartX;
    math::xform m_MotionStartX;
    math::xform m_MotionStopX;
    math::float4 m_AverageSpeed;
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    float m_AverageAngularSpeed = 0.0f;
    int32_t m_IndexArray[kClipIndexArrayCount];
    uint32_t m_ValueArrayDeltaCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;

    ClipMuscleConstant()
    {
        for (int32_t& index : m_IndexArray)
            index = -1;
    }
};

// Emits the constant's nodes under one node of type "ClipMuscleConstant" (version 2) named name (the clip
// passes "m_MuscleClip").
void TransferClipMuscleConstantTypeTree(TypeTreeBuilder& builder, const char* name);
// Writes the constant in stored order; a missing Clip or binding record is first created in the allocator
// (the clip's block) and stays there, so a second write allocates nothing.
void WriteClipMuscleConstant(BinaryWriteTransfer& transfer, ClipMuscleConstant& constant, memory::Allocator& allocator);
// Reads into the constant, its arrays drawn afresh from the allocator and its Clip and binding records
// reused when present; an m_IndexArray entry that names no curve of the clip is read as -1. False when the
// stream ran short or was damaged (the stream reported it) or the allocator ran out; the constant is then
// not to be used.
bool ReadClipMuscleConstant(BinaryReadTransfer& transfer, ClipMuscleConstant& constant, memory::Allocator& allocator);
} // namespace velarin
