#include "Runtime/Animation/Velarin/ClipSampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velarin
{
namespace
{
constexpr uint32_t kFrameHeaderWords = 2;
constexpr uint32_t kKeyWords = 5;

float WordAsFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

float EvaluateSegment(const ClipSampleCache& cache, uint32_t curve, float time)
{
    const float u = time - cache.m_SegmentTime[curve];
    return cache.m_SegmentD[curve] +
           u * (cache.m_SegmentC[curve] + u * (cache.m_SegmentB[curve] + u * cache.m_SegmentA[curve]));
}

// Four stream words in one vector register; loaded from any alignment. Only moved between lanes, never
// computed with, so every bit pattern stays as it is.
using WordLanes = uint32_t __attribute__((vector_size(16)));
#if defined(__clang__)
#define VELARIN_SHUFFLE(a, b, i0, i1, i2, i3) __builtin_shufflevector(a, b, i0, i1, i2, i3)
#else
#define VELARIN_SHUFFLE(a, b, i0, i1, i2, i3) __builtin_shuffle(a, b, WordLanes{i0, i1, i2, i3})
#endif

WordLanes LoadWordLanes(const uint32_t* words)
{
    WordLanes lanes;
    std::memcpy(&lanes, words, sizeof(lanes));
    return lanes;
}

// Four floats in one vector register; loaded from any alignment.
using Lanes = float __attribute__((vector_size(16)));

Lanes LoadLanes(const float* values)
{
    Lanes lanes;
    std::memcpy(&lanes, values, sizeof(lanes));
    return lanes;
}

// Sixteen bytes of lanes seen as another lane type, bit for bit.
template <class To, class From> To LanesAs(const From& from)
{
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof(to));
    return to;
}

// One streamed curve's value from its segment, for four curves at once: the same operations in the same order
// as the scalar formula, so every lane equals it.
Lanes EvaluateLanes(const Lanes& u, const Lanes& a, const Lanes& b, const Lanes& c, const Lanes& d)
{
    return d + u * (c + u * (b + u * a));
}

// The cache's five segment arrays, which never overlap each other, the stream or an output.
struct SegmentArrays
{
    float* __restrict time;
    float* __restrict a;
    float* __restrict b;
    float* __restrict c;
    float* __restrict d;
};

// True when every lane of a equals b's.
bool SameWords(const WordLanes& a, const WordLanes& b)
{
#if defined(__SSE2__)
    return _mm_movemask_epi8(_mm_cmpeq_epi32(LanesAs<__m128i>(a), LanesAs<__m128i>(b))) == 0xFFFF;
#else
    const WordLanes difference = a ^ b;
    return (difference[0] | difference[1] | difference[2] | difference[3]) == 0;
#endif
}

// The last word of each of four keys (their d): four single-word loads paired up in lanes.
WordLanes LastWords(const uint32_t* key)
{
#if defined(__SSE2__)
    const __m128i d0 = _mm_cvtsi32_si128(static_cast<int>(key[4]));
    const __m128i d1 = _mm_cvtsi32_si128(static_cast<int>(key[9]));
    const __m128i d2 = _mm_cvtsi32_si128(static_cast<int>(key[14]));
    const __m128i d3 = _mm_cvtsi32_si128(static_cast<int>(key[19]));
    return LanesAs<WordLanes>(_mm_unpacklo_epi64(_mm_unpacklo_epi32(d0, d1), _mm_unpacklo_epi32(d2, d3)));
#else
    return WordLanes{key[4], key[9], key[14], key[19]};
#endif
}

// Stores four consecutive curves' segments from the frame time and their coefficient rows (16 bytes of lanes
// each), one store per array; with kEvaluate their values at u go to output as well.
template <bool kEvaluate, class Row>
void StoreSegmentRows(const SegmentArrays& segments, size_t c, const WordLanes& times, const Row& as, const Row& bs,
                      const Row& cs, const Row& ds, const Lanes& u, float* __restrict output)
{
    std::memcpy(segments.time + c, &times, sizeof(times));
    std::memcpy(segments.a + c, &as, sizeof(as));
    std::memcpy(segments.b + c, &bs, sizeof(bs));
    std::memcpy(segments.c + c, &cs, sizeof(cs));
    std::memcpy(segments.d + c, &ds, sizeof(ds));
    if constexpr (kEvaluate)
    {
        const Lanes value =
            EvaluateLanes(u, LanesAs<Lanes>(as), LanesAs<Lanes>(bs), LanesAs<Lanes>(cs), LanesAs<Lanes>(ds));
        std::memcpy(output + c, &value, sizeof(value));
    }
}

// Stores a run of keys for the consecutive curves curve, curve + 1, ... four at a time, for at most groups
// fours: the keys' words turned into coefficient arrays in vector lanes, bit for bit, one store per array. With
// kEvaluate their values at u from the frame time go to output as well. Stops at the first four whose curves do
// not continue the run; gives the number of fours stored.
template <bool kEvaluate>
uint32_t StoreKeyRun(const uint32_t* __restrict key, uint32_t curve, uint32_t groups, const WordLanes& times,
                     const Lanes& u, const SegmentArrays& segments, float* __restrict output)
{
    // The curve indices the next four keys must name.
    WordLanes expected = {curve, curve + 1, curve + 2, curve + 3};
    const WordLanes step = {4, 4, 4, 4};
    uint32_t c = curve;
    uint32_t group = 0;
    for (; group != groups; ++group, c += 4, key += 4 * kKeyWords)
    {
        // Each key's index and first three coefficients in one load; the transpose gives the four indices as a
        // row of their own, checked in one comparison.
        const WordLanes k0 = LoadWordLanes(key);
        const WordLanes k1 = LoadWordLanes(key + 5);
        const WordLanes k2 = LoadWordLanes(key + 10);
        const WordLanes k3 = LoadWordLanes(key + 15);
        const WordLanes ia01 = VELARIN_SHUFFLE(k0, k1, 0, 4, 1, 5);
        const WordLanes ia23 = VELARIN_SHUFFLE(k2, k3, 0, 4, 1, 5);
        if (!SameWords(VELARIN_SHUFFLE(ia01, ia23, 0, 1, 4, 5), expected))
            break;
        const WordLanes bc01 = VELARIN_SHUFFLE(k0, k1, 2, 6, 3, 7);
        const WordLanes bc23 = VELARIN_SHUFFLE(k2, k3, 2, 6, 3, 7);
        const WordLanes as = VELARIN_SHUFFLE(ia01, ia23, 2, 3, 6, 7);
        const WordLanes bs = VELARIN_SHUFFLE(bc01, bc23, 0, 1, 4, 5);
        const WordLanes cs = VELARIN_SHUFFLE(bc01, bc23, 2, 3, 6, 7);
        const WordLanes ds = LastWords(key);
        StoreSegmentRows<kEvaluate>(segments, c, times, as, bs, cs, ds, u, output);
        expected += step;
    }
    return group;
}

// Stores a frame known to key every streamed curve once, in curve order (the cache's run of whole frames, so
// no index is read): four keys at a time turned into coefficient rows in vector lanes (words moved, never
// computed with, so every bit pattern stays), one store per coefficient array; the curves past the last four
// one by one. With kEvaluate the values at u from the frame time go to output as well, by the segment
// formula's operations in its order.
template <bool kEvaluate>
void StoreOrderedFrame(const uint32_t* __restrict key, uint32_t curveCount, float frameTime, float time,
                       const WordLanes& times, const Lanes& u, const SegmentArrays& segments, float* __restrict output)
{
    const auto storeFour = [&](const uint32_t* four, size_t c)
    {
#if defined(__SSE2__)
        // Two keys' a and b (or c and d) in one register from two 8-byte loads, then one shuffle per
        // coefficient row.
        const auto pair = [](const uint32_t* first, const uint32_t* second)
        {
            const __m128 low = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(first)));
            return _mm_loadh_pi(low, reinterpret_cast<const __m64*>(second));
        };
        const __m128 ab01 = pair(four + 1, four + 1 + kKeyWords);
        const __m128 ab23 = pair(four + 1 + 2 * kKeyWords, four + 1 + 3 * kKeyWords);
        const __m128 cd01 = pair(four + 3, four + 3 + kKeyWords);
        const __m128 cd23 = pair(four + 3 + 2 * kKeyWords, four + 3 + 3 * kKeyWords);
        const __m128 as = _mm_shuffle_ps(ab01, ab23, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 bs = _mm_shuffle_ps(ab01, ab23, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 cs = _mm_shuffle_ps(cd01, cd23, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 ds = _mm_shuffle_ps(cd01, cd23, _MM_SHUFFLE(3, 1, 3, 1));
#else
        const WordLanes k0 = LoadWordLanes(four + 1);
        const WordLanes k1 = LoadWordLanes(four + 1 + kKeyWords);
        const WordLanes k2 = LoadWordLanes(four + 1 + 2 * kKeyWords);
        const WordLanes k3 = LoadWordLanes(four + 1 + 3 * kKeyWords);
        const WordLanes ab01 = VELARIN_SHUFFLE(k0, k1, 0, 4, 1, 5);
        const WordLanes ab23 = VELARIN_SHUFFLE(k2, k3, 0, 4, 1, 5);
        const WordLanes cd01 = VELARIN_SHUFFLE(k0, k1, 2, 6, 3, 7);
        const WordLanes cd23 = VELARIN_SHUFFLE(k2, k3, 2, 6, 3, 7);
        const WordLanes as = VELARIN_SHUFFLE(ab01, ab23, 0, 1, 4, 5);
        const WordLanes bs = VELARIN_SHUFFLE(ab01, ab23, 2, 3, 6, 7);
        const WordLanes cs = VELARIN_SHUFFLE(cd01, cd23, 0, 1, 4, 5);
        const WordLanes ds = VELARIN_SHUFFLE(cd01, cd23, 2, 3, 6, 7);
#endif
        StoreSegmentRows<kEvaluate>(segments, c, times, as, bs, cs, ds, u, output);
    };
    const size_t whole = curveCount & ~size_t{3};
    size_t c = 0;
    for (; c + 16 <= whole; c += 16, key += 16 * kKeyWords)
    {
        storeFour(key, c);
        storeFour(key + 4 * kKeyWords, c + 4);
        storeFour(key + 8 * kKeyWords, c + 8);
        storeFour(key + 12 * kKeyWords, c + 12);
    }
    for (; c < whole; c += 4, key += 4 * kKeyWords)
        storeFour(key, c);
    for (; c < curveCount; ++c, key += kKeyWords)
    {
        const float a = WordAsFloat(key[1]);
        const float b = WordAsFloat(key[2]);
        const float cc = WordAsFloat(key[3]);
        const float d = WordAsFloat(key[4]);
        segments.time[c] = frameTime;
        segments.a[c] = a;
        segments.b[c] = b;
        segments.c[c] = cc;
        segments.d[c] = d;
        if constexpr (kEvaluate)
        {
            const float v = time - frameTime;
            output[c] = d + v * (cc + v * (b + v * a));
        }
    }
}

// Applies the frames up to time. Every read stays inside the stream's words: a frame whose header or keys
// run past the end is where the stream stops, as a closing frame would.
//
// With an output (room for every streamed curve), the last frame this call applies is also evaluated at time
// while its keys are in registers, when it keys every streamed curve once and in order (the common frame);
// true then says the output holds every streamed value, false that the caller evaluates the segments.
bool ApplyFrames(const StreamedClip& streamed, ClipSampleCache& cache, float time, float* output)
{
    if (!(time >= cache.m_Time))
    {
        cache.m_Time = -std::numeric_limits<float>::infinity();
        cache.m_Position = 0;
    }
    const uint32_t* words = streamed.data.Get();
    const uint32_t wordCount = words == nullptr ? 0 : streamed.m_DataCount;
    uint32_t position = cache.m_Position / 4;
    const uint32_t curveCount = cache.m_StreamedCurveCount;
    const SegmentArrays segments{cache.m_SegmentTime, cache.m_SegmentA, cache.m_SegmentB, cache.m_SegmentC,
                                 cache.m_SegmentD};
    // Frames before this word are known to key every curve in order (when the stream is the one the cache
    // looked at).
    const uint32_t orderedEnd =
        words != nullptr && words == cache.m_OrderedStream && wordCount == cache.m_OrderedWordCount
            ? cache.m_OrderedFrameEnd
            : 0;
    bool evaluated = false;
    while (position <= wordCount && wordCount - position >= kFrameHeaderWords)
    {
        const float frameTime = WordAsFloat(words[position]);
        if (!(frameTime <= time))
            break;
        const uint32_t keyCount = words[position + 1];
        const uint32_t keyWordsLeft = (wordCount - position - kFrameHeaderWords) / kKeyWords;
        if (keyCount > keyWordsLeft)
            break;
        const uint32_t* key = words + position + kFrameHeaderWords;
        const uint32_t next = position + kFrameHeaderWords + keyCount * kKeyWords;
        // The frame is the last this call applies when no frame follows that starts at or before time (when a
        // following frame is then refused for its length, the values come from the segments instead).
        const bool last = !(wordCount - next >= kFrameHeaderWords && WordAsFloat(words[next]) <= time);
        const WordLanes times = {words[position], words[position], words[position], words[position]};
        const Lanes u = Lanes{time, time, time, time} - LanesAs<Lanes>(times);
        evaluated = false;
        if (position < orderedEnd)
        {
            if (output != nullptr && last)
            {
                StoreOrderedFrame<true>(key, curveCount, frameTime, time, times, u, segments, output);
                evaluated = true;
            }
            else
                StoreOrderedFrame<false>(key, curveCount, frameTime, time, times, u, segments, nullptr);
            position = next;
            ++cache.m_AppliedFrameCount;
            continue;
        }
        const bool evaluate = output != nullptr && last && keyCount == curveCount && (curveCount & 3) == 0;
        for (uint32_t k = 0; k < keyCount;)
        {
            const uint32_t curve = key[0];
            // Runs of keys for consecutive curves (the common case: a frame keying every curve in order) go four
            // at a time.
            const uint32_t groups = curve < curveCount ? std::min(keyCount - k, curveCount - curve) / 4 : 0;
            const uint32_t group = groups == 0 ? 0
                                   : evaluate  ? StoreKeyRun<true>(key, curve, groups, times, u, segments, output)
                                               : StoreKeyRun<false>(key, curve, groups, times, u, segments, nullptr);
            if (group > 0)
            {
                // A frame that is one run over every curve from the first has set each curve exactly once.
                evaluated = evaluate && k == 0 && curve == 0 && group * 4 == keyCount;
                k += group * 4;
                key += group * 4 * kKeyWords;
                continue;
            }
            if (curve < curveCount)
            {
                segments.time[curve] = frameTime;
                segments.a[curve] = WordAsFloat(key[1]);
                segments.b[curve] = WordAsFloat(key[2]);
                segments.c[curve] = WordAsFloat(key[3]);
                segments.d[curve] = WordAsFloat(key[4]);
            }
            ++k;
            key += kKeyWords;
        }
        position = next;
        ++cache.m_AppliedFrameCount;
    }
    cache.m_Position = position * 4;
    cache.m_Time = time;
    return evaluated;
}

// Brings the cache to time (see ApplyFrames). A sample that moves forwards to no new frame (every other sample
// of a clip keyed at half the sampling rate) only moves the cache time.
bool AdvanceStream(const StreamedClip& streamed, ClipSampleCache& cache, float time, float* output)
{
    if (time == cache.m_Time)
        return false;
    if (time > cache.m_Time)
    {
        const uint32_t* words = streamed.data.Get();
        const uint32_t wordCount = words == nullptr ? 0 : streamed.m_DataCount;
        const uint32_t position = cache.m_Position / 4;
        if (!(position <= wordCount && wordCount - position >= kFrameHeaderWords &&
              WordAsFloat(words[position]) <= time))
        {
            cache.m_Position = position * 4;
            cache.m_Time = time;
            return false;
        }
    }
    return ApplyFrames(streamed, cache, time, output);
}

// Where the stream's leading run of frames that each key every one of curveCount curves once, in curve order,
// ends (a word index); 0 when the first frame is not one.
uint32_t OrderedFrameEnd(const StreamedClip& streamed, uint32_t curveCount)
{
    const uint32_t* words = streamed.data.Get();
    const uint32_t wordCount = words == nullptr ? 0 : streamed.m_DataCount;
    uint32_t position = 0;
    while (curveCount > 0 && wordCount - position >= kFrameHeaderWords)
    {
        if (words[position + 1] != curveCount || (wordCount - position - kFrameHeaderWords) / kKeyWords < curveCount)
            break;
        const uint32_t* key = words + position + kFrameHeaderWords;
        uint32_t curve = 0;
        while (curve < curveCount && key[curve * kKeyWords] == curve)
            ++curve;
        if (curve != curveCount)
            break;
        position += kFrameHeaderWords + curveCount * kKeyWords;
    }
    return position;
}

// The dense frames as far as the sample array holds them.
uint32_t DenseFrameCount(const DenseClip& dense)
{
    if (dense.m_FrameCount <= 0 || dense.m_CurveCount == 0 || dense.m_SampleArray.IsNull())
        return 0;
    // The common case, every frame stored, without a division.
    const uint32_t frames = static_cast<uint32_t>(dense.m_FrameCount);
    if (static_cast<uint64_t>(frames) * dense.m_CurveCount <= dense.m_SampleArrayCount)
        return frames;
    return dense.m_SampleArrayCount / dense.m_CurveCount;
}

struct DenseFrames
{
    const float* y0 = nullptr;
    const float* y1 = nullptr;
    float r = 0.0f;
};

inline __attribute__((always_inline)) bool LocateDenseFrames(const DenseClip& dense, float time, DenseFrames& frames)
{
    const uint32_t frameCount = DenseFrameCount(dense);
    if (frameCount == 0)
        return false;
    float f = (time - dense.m_BeginTime) * dense.m_SampleRate;
    // Held inside the frames before the whole part is taken, so no time converts out of int range. Any time
    // before the first frame gives that frame (the fraction of a time less than a frame early would
    // otherwise extrapolate away from it).
    if (!(f > 0.0f))
        f = 0.0f;
    if (f > static_cast<float>(frameCount))
        f = static_cast<float>(frameCount);
    const int whole = static_cast<int>(f);
    frames.r = f - static_cast<float>(whole);
    const int last = static_cast<int>(frameCount) - 1;
    const int i0 = std::min(std::max(whole, 0), last);
    const int i1 = std::min(std::max(whole + 1, 0), last);
    const float* samples = dense.m_SampleArray.Get();
    frames.y0 = samples + static_cast<size_t>(i0) * dense.m_CurveCount;
    frames.y1 = samples + static_cast<size_t>(i1) * dense.m_CurveCount;
    return true;
}

uint32_t ConstantCount(const Clip& clip, const ClipSampleCache& cache)
{
    return clip.m_ConstantClip.data.IsNull() ? 0
                                             : std::min(cache.m_ConstantCurveCount, clip.m_ConstantClip.m_DataCount);
}
} // namespace

ClipSampleCache* CreateClipSampleCache(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& allocator)
{
    ClipSampleCache* cache = memory::New<ClipSampleCache>(allocator);
    if (cache == nullptr)
        return nullptr;
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    const uint64_t animated = static_cast<uint64_t>(streamed) + clip.m_DenseClip.m_CurveCount;
    cache->m_StreamedCurveCount = streamed;
    cache->m_ConstantCurveCount = totalCurveCount > animated ? static_cast<uint32_t>(totalCurveCount - animated) : 0;
    cache->m_CurveCount = totalCurveCount;
    cache->m_Time = -std::numeric_limits<float>::infinity();
    if (streamed > 0)
    {
        float* segments = streamed <= UINT32_MAX / 5 ? memory::NewArray<float>(allocator, 5u * streamed) : nullptr;
        if (segments == nullptr)
        {
            memory::Delete(allocator, cache);
            return nullptr;
        }
        cache->m_SegmentTime = segments;
        cache->m_SegmentA = segments + streamed;
        cache->m_SegmentB = segments + 2u * streamed;
        cache->m_SegmentC = segments + 3u * streamed;
        cache->m_SegmentD = segments + 4u * streamed;
        cache->m_OrderedStream = clip.m_StreamedClip.data.Get();
        cache->m_OrderedWordCount = cache->m_OrderedStream == nullptr ? 0 : clip.m_StreamedClip.m_DataCount;
        cache->m_OrderedFrameEnd = OrderedFrameEnd(clip.m_StreamedClip, streamed);
    }
    return cache;
}

void DestroyClipSampleCache(ClipSampleCache* cache, memory::Allocator& allocator)
{
    if (cache == nullptr)
        return;
    memory::Delete(allocator, cache->m_SegmentTime);
    memory::Delete(allocator, cache);
}

ClipSampleBuffer* CreateClipSampleBuffer(uint32_t curveCount, memory::Allocator& allocator)
{
    ClipSampleBuffer* buffer = memory::New<ClipSampleBuffer>(allocator);
    if (buffer == nullptr)
        return nullptr;
    buffer->m_Values = memory::NewArray<float>(allocator, curveCount);
    buffer->m_Count = buffer->m_Values == nullptr ? 0 : curveCount;
    return buffer;
}

void DestroyClipSampleBuffer(ClipSampleBuffer* buffer, memory::Allocator& allocator)
{
    if (buffer == nullptr)
        return;
    memory::Delete(allocator, buffer->m_Values);
    memory::Delete(allocator, buffer);
}

void SampleClip(const Clip& clip, ClipSampleCache& cache, float time, float* output)
{
    uint32_t room = cache.m_CurveCount;
    const uint32_t streamed = std::min(cache.m_StreamedCurveCount, room);
    if (streamed > 0)
    {
        // The frame applied last may already have written every streamed value; else they come from the
        // segments, four curves per step in vector lanes, whatever the optimisation level. The output never
        // overlaps the cache.
        float* const fused = streamed == cache.m_StreamedCurveCount ? output : nullptr;
        if (!AdvanceStream(clip.m_StreamedClip, cache, time, fused))
        {
            const float* __restrict segmentTime = cache.m_SegmentTime;
            const float* __restrict a = cache.m_SegmentA;
            const float* __restrict b = cache.m_SegmentB;
            const float* __restrict c = cache.m_SegmentC;
            const float* __restrict d = cache.m_SegmentD;
            float* __restrict out = output;
            const Lanes x = {time, time, time, time};
            const auto evaluateFour = [&](size_t i)
            {
                const Lanes value = EvaluateLanes(x - LoadLanes(segmentTime + i), LoadLanes(a + i), LoadLanes(b + i),
                                                  LoadLanes(c + i), LoadLanes(d + i));
                std::memcpy(out + i, &value, sizeof(value));
            };
            const size_t whole = streamed & ~size_t{3};
            size_t i = 0;
            for (; i + 16 <= whole; i += 16)
            {
                evaluateFour(i);
                evaluateFour(i + 4);
                evaluateFour(i + 8);
                evaluateFour(i + 12);
            }
            for (; i < whole; i += 4)
                evaluateFour(i);
            for (size_t i = whole; i < streamed; ++i)
            {
                const float u = time - segmentTime[i];
                out[i] = d[i] + u * (c[i] + u * (b[i] + u * a[i]));
            }
        }
    }
    room -= streamed;
    output += streamed;

    const uint32_t dense = std::min(clip.m_DenseClip.m_CurveCount, room);
    if (dense > 0)
    {
        DenseFrames frames;
        if (LocateDenseFrames(clip.m_DenseClip, time, frames))
        {
            const float* __restrict y0 = frames.y0;
            const float* __restrict y1 = frames.y1;
            float* __restrict out = output;
            const float fraction = frames.r;
            const Lanes r = {fraction, fraction, fraction, fraction};
            const auto lerpFour = [&](size_t i)
            {
                const Lanes from = LoadLanes(y0 + i);
                const Lanes value = from + r * (LoadLanes(y1 + i) - from);
                std::memcpy(out + i, &value, sizeof(value));
            };
            if (dense >= 4)
            {
                const size_t whole = dense & ~size_t{3};
                size_t i = 0;
                for (; i + 8 <= whole; i += 8)
                {
                    lerpFour(i);
                    lerpFour(i + 4);
                }
                if (i < whole)
                    lerpFour(i);
                // The last curves past the fours: the last four again, which rewrites the values before them
                // with the same ones.
                if (whole < dense)
                    lerpFour(dense - 4);
            }
            else
                for (uint32_t i = 0; i < dense; ++i)
                    out[i] = y0[i] + fraction * (y1[i] - y0[i]);
        }
        else
        {
            std::fill(output, output + dense, 0.0f);
        }
    }
    room -= dense;
    output += dense;

    const uint32_t constants = std::min(cache.m_ConstantCurveCount, room);
    if (constants > 0)
    {
        const uint32_t stored = ConstantCount(clip, cache);
        const uint32_t copied = std::min(stored, constants);
        if (copied > 0)
            std::memcpy(output, clip.m_ConstantClip.data.Get(), copied * sizeof(float));
        std::fill(output + copied, output + constants, 0.0f);
    }
}

float SampleClipCurve(const Clip& clip, ClipSampleCache& cache, uint32_t index, float time)
{
    const uint32_t streamed = cache.m_StreamedCurveCount;
    if (index < streamed)
    {
        AdvanceStream(clip.m_StreamedClip, cache, time, nullptr);
        return EvaluateSegment(cache, index, time);
    }
    index -= streamed;
    const uint32_t dense = clip.m_DenseClip.m_CurveCount;
    if (index < dense)
    {
        DenseFrames frames;
        if (!LocateDenseFrames(clip.m_DenseClip, time, frames))
            return 0.0f;
        return frames.y0[index] + frames.r * (frames.y1[index] - frames.y0[index]);
    }
    index -= dense;
    if (index < ConstantCount(clip, cache))
        return clip.m_ConstantClip.data[index];
    return 0.0f;
}

uint32_t ClipCurveCount(const ClipMuscleConstant& clipConstant)
{
    const Clip* clip = clipConstant.m_Clip.Get();
    if (clip == nullptr)
        return 0;
    // Counts read from a damaged file could wrap around in 32 bits; held to the largest count instead.
    const uint64_t total = static_cast<uint64_t>(clip->m_StreamedClip.curveCount) + clip->m_DenseClip.m_CurveCount +
                           clip->m_ConstantClip.m_DataCount;
    return total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
}
} // namespace velarin
