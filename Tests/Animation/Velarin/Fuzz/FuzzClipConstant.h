#pragma once
// The clip constant a fuzz input stands for: the bytes read as a stored ClipMuscleConstant, kept only when its
// curve counts are of a size a real clip has (the sampling caches are sized by them).

#include "Runtime/Animation/Velarin/ClipSampling.h"
#include "Tests/Animation/Velarin/AvatarConstantStreams.h"

#include <cstddef>
#include <cstdint>

namespace velarin_test
{
constexpr uint32_t kFuzzMostClipCurves = 1 << 16;

// The constant's Clip record, or null when the bytes are no constant or one too large to sample.
inline const velarin::Clip* ReadFuzzClipConstant(const uint8_t* data, size_t size, velarin::memory::Allocator& block,
                                                 velarin::ClipMuscleConstant& constant)
{
    const SerializationBuffer bytes(data, data + size);
    if (!ReadStream(bytes, [&](BinaryReadTransfer& t) { return velarin::ReadClipMuscleConstant(t, constant, block); }))
        return nullptr;
    const velarin::Clip* clip = constant.m_Clip.Get();
    if (clip == nullptr || velarin::ClipCurveCount(constant) > kFuzzMostClipCurves ||
        clip->m_StreamedClip.curveCount > kFuzzMostClipCurves || clip->m_DenseClip.m_CurveCount > kFuzzMostClipCurves)
        return nullptr;
    return clip;
}
} // namespace velarin_test
