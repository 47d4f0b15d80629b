#pragma once
// Sampling of a compiled clip's curves: streamed cubic segments read forward through a per-player cache,
// dense curves interpolated between fixed-rate frames, and constants copied. Curves are numbered streamed
// first, then dense, then constant.
//
// The stream is a sequence of frames in ascending time, each a time word, a key count k and k keys of five
// words (curve index, then the a, b, c, d of the cubic that starts at the frame time). The cache remembers
// the byte offset of the first frame not applied and the latest segment of every streamed curve, so forward
// playback applies each frame once; going back in time replays from the start.

#include "Runtime/Animation/Velarin/ClipMuscleConstant.h"
#include "Runtime/Animation/Velarin/Memory.h"

#include <cstdint>

namespace velarin
{
// Per streamed curve its current segment, value(t) = a·u³ + b·u² + c·u + d with u = t − segment time,
// 20 bytes a curve. The five fields lie in five arrays of one block (times, then a, b, c and d), so the
// evaluation reads each coefficient of consecutive curves from consecutive floats, four curves per vector.
struct ClipSampleCache
{
    float* m_SegmentTime = nullptr;
    float* m_SegmentA = nullptr;
    float* m_SegmentB = nullptr;
    float* m_SegmentC = nullptr;
    float* m_SegmentD = nullptr;
    uint32_t m_StreamedCurveCount = 0;
    float m_Time = 0.0f;     // minus infinity until the first sample
    uint32_t m_Position = 0; // byte offset of the first frame not yet applied
    uint32_t m_ConstantCurveCount = 0;
    // The curve count the cache was made for: SampleClip writes no more values than this, so an output
    // sized by it is never overrun, whatever the clip's groups add up to.
    uint32_t m_CurveCount = 0;
    // Stream frames applied since creation; tools and tests read it to see what forward playback cost.
    uint32_t m_AppliedFrameCount = 0;
    // The stream's leading frames that each key every streamed curve once, in curve order, found when the
    // cache is made: they end at word m_OrderedFrameEnd of the stream at m_OrderedStream of m_OrderedWordCount
    // words. Those frames are applied without looking at their curve indices again; any other stream is read
    // key by key.
    const uint32_t* m_OrderedStream = nullptr;
    uint32_t m_OrderedWordCount = 0;
    uint32_t m_OrderedFrameEnd = 0;
};

struct ClipSampleBuffer
{
    float* m_Values = nullptr;
    uint32_t m_Count = 0;
};

// Null when the allocator runs out.
ClipSampleCache* CreateClipSampleCache(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& allocator);
void DestroyClipSampleCache(ClipSampleCache* cache, memory::Allocator& allocator);
ClipSampleBuffer* CreateClipSampleBuffer(uint32_t curveCount, memory::Allocator& allocator);
void DestroyClipSampleBuffer(ClipSampleBuffer* buffer, memory::Allocator& allocator);

// Writes every curve's value at time into output, in curve order, up to the cache's curve count.
void SampleClip(const Clip& clip, ClipSampleCache& cache, float time, float* output);
// One curve's value at time; 0 for an index past the clip's curves.
float SampleClipCurve(const Clip& clip, ClipSampleCache& cache, uint32_t index, float time);

// The clip's streamed, dense and constant curves together; 0 without a Clip record.
uint32_t ClipCurveCount(const ClipMuscleConstant& clipConstant);
} // namespace velarin
