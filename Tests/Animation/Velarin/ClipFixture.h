/*
 * Packs hand-written curve data into the arrays of a compiled clip. StreamWords flattens frames
 * and keys into the word stream, ClipParts gathers it with the dense and constant values, and
 * MakeClip copies everything into the caller's allocator. MakeClipConstant then wraps such a clip,
 * or none, with its start and stop time.
 */
#pragma once
// Compiled clips built by hand: streamed frames of cubic keys, dense frames and constants, in a chained
// block as a clip's own allocator holds them.

#include "Runtime/Animation/Velarin/ClipMuscleConstant.h"

#include <cstring>
#include <vector>

namespace velarin_test
{
struct StreamKey
{
    uint32_t curve;
    float a, b, c, d;
};

struct StreamFrame
{
    float time;
    std::vector<StreamKey> keys;
};

// Copies the bits instead of converting the value: 1.0f becomes 0x3F800000, not 1.
inline uint32_t FloatWord(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

// Each frame gives its time, its key count and then five words per key, so a frame with two keys
// takes 2 + 2 * 5 = 12 words. Frames are written in the order given, without sorting.
inline std::vector<uint32_t> StreamWords(const std::vector<StreamFrame>& frames)
{
    std::vector<uint32_t> words;
    for (const StreamFrame& frame : frames)
    {
        words.push_back(FloatWord(frame.time));
        words.push_back(static_cast<uint32_t>(frame.keys.size()));
        for (const StreamKey& key : frame.keys)
        {
            words.push_back(key.curve);
            words.push_back(FloatWord(key.a));
            words.push_back(FloatWord(key.b));
            words.push_back(FloatWord(key.c));
            words.push_back(FloatWord(key.d));
        }
    }
    return words;
}

// Sets count and data together so that they agree. The elements are copied, so the vector may be a
// temporary.
template <class T>
void FillArray(velarin::memory::Allocator& a, uint32_t& count, velarin::OffsetPtr<T>& data,
               const std::vector<T>& values)
{
    count = static_cast<uint32_t>(values.size());
    T* elements = velarin::memory::NewArray<T>(a, values.size());
    for (size_t i = 0; i < values.size(); ++i)
        elements[i] = values[i];
    data = elements;
}

// The curve and frame counts are copied as given, not derived from the arrays, so the caller has
// to keep them in step.
struct ClipParts
{
    std::vector<uint32_t> stream;
    uint32_t streamedCurves = 0;
    int32_t denseFrames = 0;
    uint32_t denseCurves = 0;
    float sampleRate = 10.0f;
    float beginTime = 0.0f;
    std::vector<float> samples;
    std::vector<float> constants;
};

inline velarin::Clip* MakeClip(velarin::memory::Allocator& a, const ClipParts& parts)
{
    velarin::Clip* clip = velarin::memory::New<velarin::Clip>(a);
    FillArray(a, clip->m_StreamedClip.m_DataCount, clip->m_StreamedClip.data, parts.stream);
    clip->m_StreamedClip.curveCount = parts.streamedCurves;
    clip->m_DenseClip.m_FrameCount = parts.denseFrames;
    clip->m_DenseClip.m_CurveCount = parts.denseCurves;
    clip->m_DenseClip.m_SampleRate = parts.sampleRate;
    clip->m_DenseClip.m_BeginTime = parts.beginTime;
    FillArray(a, clip->m_DenseClip.m_SampleArrayCount, clip->m_DenseClip.m_SampleArray, parts.samples);
    FillArray(a, clip->m_ConstantClip.m_DataCount, clip->m_ConstantClip.data, parts.constants);
    return clip;
}

// A clip constant of length seconds around clip (null: a constant without curve data).
inline velarin::ClipMuscleConstant* MakeClipConstant(velarin::memory::Allocator& a, float length,
                                                     velarin::Clip* clip = nullptr)
{
    // Starting at 0 makes the stop time equal to the length.
    velarin::ClipMuscleConstant* constant = velarin::memory::New<velarin::ClipMuscleConstant>(a);
    constant->m_StartTime = 0.0f;
    constant->m_StopTime = length;
    constant->m_Clip = clip;
    return constant;
}
} // namespace velarin_test
