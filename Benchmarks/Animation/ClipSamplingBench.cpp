// SampleClip over a clip of 200 streamed, 50 dense and 50 constant curves played forwards at 60 frames
// per second (keys every 1/30 s, looping over 4 s), against a flat loop evaluating the same cubics, lerps
// and copies from plain arrays (every segment of the clip laid out beforehand, one array per coefficient and
// key frame). Goal: at most 1.5 times the flat loop. Every second sample applies a stream frame of 200 keys,
// which the flat loop, with every segment at hand, never pays for. BM_SampleClipOverFlatLoop plays the
// clip's four seconds (240 samples) by turns through both and reports the ratio of their median CPU times
// (counter "ratio"), which the machine's load disturbs less than separate runs.

#include "Runtime/Animation/Velarin/ClipSampling.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Benchmarks/CpuTimeRatio.h"

namespace
{
using namespace velarin;

constexpr uint32_t kStreamed = 200;
constexpr uint32_t kDense = 50;
constexpr uint32_t kConstant = 50;
constexpr uint32_t kCurves = kStreamed + kDense + kConstant;
constexpr float kKeyRate = 30.0f;
constexpr float kLength = 4.0f;
constexpr float kFrameStep = 1.0f / 60.0f;

uint32_t Word(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

struct Fixture
{
    memory::ChainedAllocator block{1 << 20};
    memory::VelarinAllocator heap{kMemAnimation};
    Clip* clip = nullptr;
    ClipSampleCache* cache = nullptr;
    std::vector<float> output = std::vector<float>(kCurves);

    Fixture()
    {
        clip = memory::New<Clip>(block);
        std::vector<uint32_t> words;
        const int frames = static_cast<int>(kLength * kKeyRate);
        for (int f = 0; f <= frames; ++f)
        {
            words.push_back(Word(static_cast<float>(f) / kKeyRate));
            words.push_back(kStreamed);
            for (uint32_t c = 0; c < kStreamed; ++c)
            {
                words.push_back(c);
                words.push_back(Word(0.01f * c));
                words.push_back(Word(-0.2f));
                words.push_back(Word(1.0f + f));
                words.push_back(Word(0.5f * c));
            }
        }
        words.push_back(Word(1e30f)); // closing frame
        words.push_back(0);
        uint32_t* stream = memory::NewArray<uint32_t>(block, words.size());
        std::memcpy(stream, words.data(), words.size() * sizeof(uint32_t));
        clip->m_StreamedClip.m_DataCount = static_cast<uint32_t>(words.size());
        clip->m_StreamedClip.data = stream;
        clip->m_StreamedClip.curveCount = kStreamed;

        const int denseFrames = frames + 1;
        float* samples = memory::NewArray<float>(block, static_cast<size_t>(denseFrames) * kDense);
        for (int i = 0; i < denseFrames * static_cast<int>(kDense); ++i)
            samples[i] = 0.1f * i;
        clip->m_DenseClip.m_FrameCount = denseFrames;
        clip->m_DenseClip.m_CurveCount = kDense;
        clip->m_DenseClip.m_SampleRate = kKeyRate;
        clip->m_DenseClip.m_SampleArrayCount = static_cast<uint32_t>(denseFrames) * kDense;
        clip->m_DenseClip.m_SampleArray = samples;

        float* constants = memory::NewArray<float>(block, kConstant);
        for (uint32_t i = 0; i < kConstant; ++i)
            constants[i] = static_cast<float>(i);
        clip->m_ConstantClip.m_DataCount = kConstant;
        clip->m_ConstantClip.data = constants;
        cache = CreateClipSampleCache(*clip, kCurves, heap);
    }
    ~Fixture() { DestroyClipSampleCache(cache, heap); }
};

// The flat loop's plain arrays: per key frame and coefficient the streamed curves' values (the same
// cubics as the stream's keys), the dense samples and the constants as the clip holds them.
struct FlatClip
{
    std::vector<float> t, a, b, c, d; // key frame f, curve i at f * kStreamed + i; t the segment's start
    const float* samples = nullptr;
    const float* constants = nullptr;

    explicit FlatClip(const Fixture& f)
    {
        const int frames = static_cast<int>(kLength * kKeyRate) + 1;
        for (int frame = 0; frame < frames; ++frame)
            for (uint32_t i = 0; i < kStreamed; ++i)
            {
                t.push_back(static_cast<float>(frame) / kKeyRate);
                a.push_back(0.01f * i);
                b.push_back(-0.2f);
                c.push_back(1.0f + frame);
                d.push_back(0.5f * i);
            }
        samples = f.clip->m_DenseClip.m_SampleArray.Get();
        constants = f.clip->m_ConstantClip.data.Get();
    }

    void Sample(float time, float* out) const
    {
        const float frame = time * kKeyRate;
        const int whole = static_cast<int>(frame);
        const float r = frame - static_cast<float>(whole);
        const size_t at = static_cast<size_t>(whole) * kStreamed;
        const float* st = t.data() + at;
        const float* sa = a.data() + at;
        const float* sb = b.data() + at;
        const float* sc = c.data() + at;
        const float* sd = d.data() + at;
        for (uint32_t i = 0; i < kStreamed; ++i)
        {
            const float u = time - st[i];
            out[i] = sd[i] + u * (sc[i] + u * (sb[i] + u * sa[i]));
        }
        const float* y0 = samples + static_cast<size_t>(whole) * kDense;
        const float* y1 = y0 + kDense;
        for (uint32_t i = 0; i < kDense; ++i)
            out[kStreamed + i] = y0[i] + r * (y1[i] - y0[i]);
        std::memcpy(out + kStreamed + kDense, constants, kConstant * sizeof(float));
    }
};

void BM_SampleClip(benchmark::State& state)
{
    Fixture f;
    float time = 0.0f;
    for (auto _ : state)
    {
        SampleClip(*f.clip, *f.cache, time, f.output.data());
        benchmark::DoNotOptimize(f.output.data());
        benchmark::ClobberMemory();
        time += kFrameStep;
        if (time >= kLength)
            time = 0.0f;
    }
}
BENCHMARK(BM_SampleClip);

// The part of a sample that reads no stream frame: times creep forwards inside the first key interval, so
// nearly every sample evaluates the cached segments only. Against the flat loop this shows what the
// forward playback's frame application adds above.
void BM_SampleClipBetweenStreamFrames(benchmark::State& state)
{
    Fixture f;
    const float first = 0.001f;
    const float last = 1.0f / kKeyRate - 0.001f;
    float time = first;
    for (auto _ : state)
    {
        SampleClip(*f.clip, *f.cache, time, f.output.data());
        benchmark::DoNotOptimize(f.output.data());
        benchmark::ClobberMemory();
        time += 1e-6f;
        if (time >= last)
            time = first;
    }
}
BENCHMARK(BM_SampleClipBetweenStreamFrames);

// The same arithmetic with every segment already at hand: cubics from plain coefficient arrays, lerps
// between two dense frames, a copy of the constants.
void BM_SampleClipFlatLoop(benchmark::State& state)
{
    Fixture f;
    const FlatClip flat(f);
    float* out = f.output.data();
    float time = 0.0f;
    for (auto _ : state)
    {
        flat.Sample(time, out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
        time += kFrameStep;
        if (time >= kLength)
            time = 0.0f;
    }
}
BENCHMARK(BM_SampleClipFlatLoop);

void BM_SampleClipOverFlatLoop(benchmark::State& state)
{
    Fixture f;
    const FlatClip flat(f);
    float* out = f.output.data();
    const int samples = static_cast<int>(kLength / kFrameStep);
    std::vector<double> clipTimes, flatTimes;
    for (auto _ : state)
    {
        const double t0 = benchratio::CpuSeconds();
        float time = 0.0f;
        for (int i = 0; i < samples; ++i, time += kFrameStep)
        {
            SampleClip(*f.clip, *f.cache, time, out);
            benchmark::DoNotOptimize(out);
            benchmark::ClobberMemory();
        }
        const double t1 = benchratio::CpuSeconds();
        time = 0.0f;
        for (int i = 0; i < samples; ++i, time += kFrameStep)
        {
            flat.Sample(time, out);
            benchmark::DoNotOptimize(out);
            benchmark::ClobberMemory();
        }
        const double t2 = benchratio::CpuSeconds();
        clipTimes.push_back(t1 - t0);
        flatTimes.push_back(t2 - t1);
    }
    if (!clipTimes.empty())
    {
        const double clipTime = benchratio::Median(clipTimes), flatTime = benchratio::Median(flatTimes);
        state.counters["clip_ns"] = clipTime * 1e9 / samples;
        state.counters["flat_ns"] = flatTime * 1e9 / samples;
        state.counters["ratio"] = clipTime / std::max(flatTime, 1e-12);
    }
}
BENCHMARK(BM_SampleClipOverFlatLoop);
} // namespace
