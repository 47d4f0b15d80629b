// Sampling compiled clips: forward playback through the cache, replay when going back, dense frames,
// constants, the bounds every read keeps, and a clip read back through its stored form.

#include "Runtime/Animation/Velarin/ClipSampling.h"
#include "Tests/Animation/Velarin/AvatarConstantStreams.h"
#include "Tests/Animation/Velarin/ClipFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace
{
using namespace velarin;
using namespace velarin_test;

// Two streamed curves with a segment per frame every 0.25 s up to 1 s, closed by a frame at 2 s.
std::vector<StreamFrame> QuarterFrames()
{
    std::vector<StreamFrame> frames;
    for (int f = 0; f <= 4; ++f)
    {
        const float t = 0.25f * f;
        frames.push_back({t, {{0, 0.0f, 0.0f, 1.0f, t}, {1, 1.0f, -2.0f, 0.5f, 10.0f * f}}});
    }
    frames.push_back({2.0f, {}});
    return frames;
}

struct Sampler
{
    memory::ChainedAllocator block{4096};
    memory::VelarinAllocator heap{kMemAnimation};
    Clip* clip = nullptr;
    ClipSampleCache* cache = nullptr;

    explicit Sampler(const ClipParts& parts, uint32_t curves = 0)
    {
        clip = MakeClip(block, parts);
        const uint32_t total =
            curves != 0 ? curves
                        : parts.streamedCurves + parts.denseCurves + static_cast<uint32_t>(parts.constants.size());
        cache = CreateClipSampleCache(*clip, total, heap);
    }
    ~Sampler() { DestroyClipSampleCache(cache, heap); }
};

TEST(ClipSampling, ForwardPlaybackAppliesOnlyTheFramesBetweenAndGoingBackReplays)
{
    ClipParts parts;
    parts.stream = StreamWords(QuarterFrames());
    parts.streamedCurves = 2;
    Sampler s(parts);
    float out[2];

    struct Step
    {
        float time;
        uint32_t appliedFrames; // since the cache was made
        uint32_t position;      // byte offset of the next frame
    };
    // Frames of two keys are 48 bytes long.
    const Step steps[] = {
        {0.5f, 3, 144},  // frames 0, 0.25, 0.5
        {0.5f, 3, 144},  // the same time touches nothing
        {0.7f, 3, 144},  // no frame between 0.5 and 0.7
        {0.8f, 4, 192},  // the frame at 0.75
        {0.3f, 6, 96},   // back in time: replay 0 and 0.25
        {5.0f, 10, 248}, // past the closing frame: the stream's end
    };
    for (const Step& step : steps)
    {
        SampleClip(*s.clip, *s.cache, step.time, out);
        EXPECT_EQ(s.cache->m_AppliedFrameCount, step.appliedFrames) << step.time;
        EXPECT_EQ(s.cache->m_Position, step.position) << step.time;
        EXPECT_EQ(s.cache->m_Time, step.time);
    }
    SampleClip(*s.clip, *s.cache, 0.6f, out);
    // Curve 0 in the segment at 0.5: 0.1 past it, c = 1, d = 0.5.
    EXPECT_FLOAT_EQ(out[0], 0.5f + 0.1f);
    const float u = 0.1f;
    EXPECT_FLOAT_EQ(out[1], 20.0f + u * (0.5f + u * (-2.0f + u * 1.0f)));
}

TEST(ClipSampling, SampleClipEqualsEveryCurveAndTheScalarFormula)
{
    // Seven streamed curves: one four-lane group and three single curves; keys out of order and only some
    // curves keyed in later frames.
    std::vector<StreamFrame> frames = {
        {0.0f, {}},
        {0.4f, {}},
        {3.0f, {}},
    };
    for (uint32_t c = 0; c < 7; ++c)
        frames[0].keys.push_back({6 - c, 0.1f * c, -0.3f, 1.0f + c, 2.0f * c});
    for (uint32_t c = 1; c < 7; c += 2)
        frames[1].keys.push_back({c, -0.5f, 0.25f * c, 0.0f, -1.0f});
    ClipParts parts;
    parts.stream = StreamWords(frames);
    parts.streamedCurves = 7;
    parts.denseFrames = 3;
    parts.denseCurves = 2;
    parts.samples = {0.0f, 10.0f, 1.0f, 20.0f, 2.0f, 40.0f};
    parts.constants = {7.0f, 8.0f, 9.0f};
    Sampler all(parts);
    Sampler single(parts);

    for (float time : {0.0f, 0.13f, 0.4f, 0.77f, 0.2f, 2.5f})
    {
        float out[12];
        SampleClip(*all.clip, *all.cache, time, out);
        for (uint32_t c = 0; c < 12; ++c)
            EXPECT_FLOAT_EQ(out[c], SampleClipCurve(*single.clip, *single.cache, c, time)) << c << " at " << time;
        for (uint32_t c = 0; c < 7; ++c)
        {
            const ClipSampleCache& k = *all.cache;
            const float u = time - k.m_SegmentTime[c];
            EXPECT_FLOAT_EQ(out[c],
                            k.m_SegmentD[c] + u * (k.m_SegmentC[c] + u * (k.m_SegmentB[c] + u * k.m_SegmentA[c])))
                << c;
        }
    }
    EXPECT_EQ(SampleClipCurve(*all.clip, *all.cache, 7 + 2 + 2, 0.0f), 9.0f);
    EXPECT_EQ(SampleClipCurve(*all.clip, *all.cache, 12, 0.0f), 0.0f);
}

TEST(ClipSampling, FramesSetEverySegmentTheirKeysNameInKeyOrder)
{
    // Keys of four consecutive curves are applied four at a time; every other run of keys one by one. Either
    // way the segments must be exactly the keys' words, later keys of a curve winning, keys past the curves
    // skipped. Ten curves, all keyed at 0 (in reverse order), then the case's keys at 0.5.
    constexpr uint32_t kCurves = 10;
    struct Case
    {
        const char* name;
        std::vector<uint32_t> curves; // of the keys at 0.5, in stream order
    };
    const Case cases[] = {
        {"every curve in order", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"a group from 2, then a single", {2, 3, 4, 5, 9}},
        {"a group ending at the last curve", {6, 7, 8, 9}},
        {"a run reaching past the curves", {7, 8, 9, 10, 11}},
        {"a group given twice", {0, 1, 2, 3, 0, 1, 2, 3}},
        {"a gap inside four keys", {0, 1, 2, 4, 5, 6, 7, 8}},
        {"descending", {3, 2, 1, 0}},
        {"indices near the word's end", {0xFFFFFFFEu, 0xFFFFFFFFu, 0, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        std::vector<StreamFrame> frames = {{0.0f, {}}, {0.5f, {}}, {5.0f, {}}};
        for (uint32_t k = 0; k < kCurves; ++k)
            frames[0].keys.push_back({kCurves - 1 - k, 1.0f + k, 2.0f + k, 3.0f + k, 4.0f + k});
        float expected[5][kCurves] = {};
        for (uint32_t curve = 0; curve < kCurves; ++curve)
        {
            const float k = static_cast<float>(kCurves - 1 - curve);
            const float values[5] = {0.0f, 1.0f + k, 2.0f + k, 3.0f + k, 4.0f + k};
            for (int field = 0; field < 5; ++field)
                expected[field][curve] = values[field];
        }
        for (size_t i = 0; i < c.curves.size(); ++i)
        {
            // A NaN among the words shows they are moved, not computed with.
            const float base = 100.0f * static_cast<float>(i + 1);
            const StreamKey key{c.curves[i], base + 1.0f, i == 1 ? std::nanf("7") : base + 2.0f, -base, base + 0.25f};
            frames[1].keys.push_back(key);
            if (key.curve >= kCurves)
                continue;
            const float values[5] = {0.5f, key.a, key.b, key.c, key.d};
            for (int field = 0; field < 5; ++field)
                expected[field][key.curve] = values[field];
        }
        ClipParts parts;
        parts.stream = StreamWords(frames);
        parts.streamedCurves = kCurves;
        Sampler s(parts);
        float out[kCurves];
        SampleClip(*s.clip, *s.cache, 0.6f, out);
        EXPECT_EQ(s.cache->m_AppliedFrameCount, 2u) << c.name;
        const float* fields[5] = {s.cache->m_SegmentTime, s.cache->m_SegmentA, s.cache->m_SegmentB, s.cache->m_SegmentC,
                                  s.cache->m_SegmentD};
        for (int field = 0; field < 5; ++field)
            for (uint32_t curve = 0; curve < kCurves; ++curve)
                EXPECT_EQ(FloatWord(fields[field][curve]), FloatWord(expected[field][curve]))
                    << c.name << ", field " << field << " of curve " << curve;
    }
}

TEST(ClipSampling, TheLastFrameAppliedGivesTheSameValuesAsItsSegments)
{
    // A frame keying every streamed curve once and in order is evaluated as its keys are stored, when it is
    // the last one a sample applies; every other frame leaves the values to the segments. Either way each
    // value must be the segment's formula bit for bit. Eight curves (two four-lane groups).
    constexpr uint32_t kCurves = 8;
    const auto keys = [](std::vector<uint32_t> curves, float scale)
    {
        std::vector<StreamKey> out;
        for (uint32_t c : curves)
            out.push_back({c, 0.1f * scale * (c + 1), -0.7f + scale, 1.5f - 0.2f * c, scale * c - 3.0f});
        return out;
    };
    const std::vector<uint32_t> all = {0, 1, 2, 3, 4, 5, 6, 7};
    struct Case
    {
        const char* name;
        std::vector<StreamFrame> frames;
        std::vector<float> times;
        uint32_t cacheCurves = kCurves; // the output's room
        size_t cutWords = 0;            // words dropped from the stream's end
    };
    const Case cases[] = {
        {"one whole frame, sampled inside it", {{0.0f, keys(all, 1.0f)}, {9.0f, {}}}, {0.0f, 0.3f, 0.3f, 0.6f}},
        {"a whole frame then one keying some curves, both in one sample",
         {{0.0f, keys(all, 1.0f)}, {0.5f, keys({1, 2, 6}, 2.0f)}, {9.0f, {}}},
         {0.75f, 1.0f}},
        {"two whole frames in one sample, and back to the first",
         {{0.0f, keys(all, 1.0f)}, {0.5f, keys(all, 3.0f)}, {9.0f, {}}},
         {0.7f, 0.2f, 0.9f}},
        {"eight keys giving a group twice", {{0.0f, keys({0, 1, 2, 3, 0, 1, 2, 3}, 1.0f)}, {9.0f, {}}}, {0.4f}},
        {"eight keys in two runs out of order", {{0.0f, keys({4, 5, 6, 7, 0, 1, 2, 3}, 1.0f)}, {9.0f, {}}}, {0.4f}},
        {"an output narrower than the streamed curves", {{0.0f, keys(all, 1.0f)}, {9.0f, {}}}, {0.4f, 0.8f}, 6},
        {"a whole frame followed by one cut short",
         {{0.0f, keys(all, 1.0f)}, {0.5f, keys(all, 2.0f)}},
         {0.25f, 0.75f},
         kCurves,
         3},
    };
    for (const Case& c : cases)
    {
        ClipParts parts;
        parts.stream = StreamWords(c.frames);
        parts.stream.resize(parts.stream.size() - c.cutWords);
        parts.streamedCurves = kCurves;
        Sampler all(parts, c.cacheCurves);
        Sampler single(parts, c.cacheCurves);
        for (float time : c.times)
        {
            float out[kCurves + 1];
            std::fill(std::begin(out), std::end(out), -7.0f);
            SampleClip(*all.clip, *all.cache, time, out);
            const ClipSampleCache& k = *all.cache;
            for (uint32_t curve = 0; curve < c.cacheCurves; ++curve)
            {
                const float u = time - k.m_SegmentTime[curve];
                const float formula = k.m_SegmentD[curve] +
                                      u * (k.m_SegmentC[curve] + u * (k.m_SegmentB[curve] + u * k.m_SegmentA[curve]));
                EXPECT_EQ(FloatWord(out[curve]), FloatWord(formula)) << c.name << ", curve " << curve << " at " << time;
                EXPECT_EQ(FloatWord(out[curve]), FloatWord(SampleClipCurve(*single.clip, *single.cache, curve, time)))
                    << c.name << ", curve " << curve << " at " << time;
            }
            for (uint32_t curve = c.cacheCurves; curve <= kCurves; ++curve)
                EXPECT_EQ(out[curve], -7.0f) << c.name << ": written past the output at " << curve;
        }
    }
}

TEST(ClipSampling, LeadingWholeFramesAreFoundOnceAndSampleAsKeyByKey)
{
    // A cache notes where the stream's leading run of frames keying every streamed curve once, in curve order,
    // ends; those frames are then applied without looking at their indices. They must give what reading them
    // key by key gives (the same cache with no run noted), every segment word and value bit for bit.
    const auto frame = [](float time, const std::vector<uint32_t>& curves)
    {
        StreamFrame f{time, {}};
        for (const uint32_t c : curves)
            f.keys.push_back(
                {c, 0.01f * (c + 1) + time, -0.3f * time, 1.0f + c, time == 0.5f ? std::nanf("3") : 2.0f * c});
        return f;
    };
    const auto inOrder = [](uint32_t count)
    {
        std::vector<uint32_t> curves;
        for (uint32_t c = 0; c < count; ++c)
            curves.push_back(c);
        return curves;
    };
    constexpr uint32_t kWholeFrameWords = 2 + 4 * 5;
    struct Shape
    {
        const char* name;
        std::vector<StreamFrame> frames;
        size_t cutWords;
        uint32_t orderedEnd; // a word index
    };
    const Shape shapes[] = {
        {"whole frames up to the closing one",
         {frame(0.0f, inOrder(4)), frame(0.5f, inOrder(4)), {9.0f, {}}},
         0,
         2 * kWholeFrameWords},
        {"a first frame in reverse", {frame(0.0f, {3, 2, 1, 0}), frame(0.5f, inOrder(4)), {9.0f, {}}}, 0, 0},
        {"a frame keying some curves", {frame(0.0f, inOrder(4)), frame(0.5f, {1, 2}), {9.0f, {}}}, 0, kWholeFrameWords},
        {"a frame naming a curve twice",
         {frame(0.0f, inOrder(4)), frame(0.5f, {0, 1, 1, 3}), frame(0.7f, inOrder(4)), {9.0f, {}}},
         0,
         kWholeFrameWords},
        {"a whole frame cut short", {frame(0.0f, inOrder(4)), frame(0.5f, inOrder(4))}, 3, kWholeFrameWords},
        {"a key past the curves", {frame(0.0f, {0, 1, 2, 7}), {9.0f, {}}}, 0, 0},
        {"no stream", {}, 0, 0},
    };
    const auto compare = [](const Sampler& a, const Sampler& b, uint32_t curves, const char* name)
    {
        const float* fieldsA[5] = {a.cache->m_SegmentTime, a.cache->m_SegmentA, a.cache->m_SegmentB,
                                   a.cache->m_SegmentC, a.cache->m_SegmentD};
        const float* fieldsB[5] = {b.cache->m_SegmentTime, b.cache->m_SegmentA, b.cache->m_SegmentB,
                                   b.cache->m_SegmentC, b.cache->m_SegmentD};
        for (int field = 0; field < 5; ++field)
            for (uint32_t c = 0; c < curves; ++c)
                EXPECT_EQ(FloatWord(fieldsA[field][c]), FloatWord(fieldsB[field][c]))
                    << name << ", field " << field << " of curve " << c;
        EXPECT_EQ(a.cache->m_Position, b.cache->m_Position) << name;
        EXPECT_EQ(a.cache->m_AppliedFrameCount, b.cache->m_AppliedFrameCount) << name;
    };
    const auto play = [&](const ClipParts& parts, uint32_t curves, const char* name, Sampler* clipFor = nullptr)
    {
        // One cache reads the leading run whole (or, with clipFor, was made for another clip), one key by key.
        Sampler fast(parts);
        Sampler keyed(parts);
        keyed.cache->m_OrderedFrameEnd = 0;
        ClipSampleCache* cache = clipFor != nullptr ? clipFor->cache : fast.cache;
        for (uint32_t i = 0; i < 5 * curves; ++i)
            cache->m_SegmentTime[i] = keyed.cache->m_SegmentTime[i] = -1.0f;
        for (const float time : {0.0f, 0.25f, 0.5f, 0.6f, 0.75f, 0.2f, 0.9f, 9.5f, 0.55f})
        {
            std::vector<float> out(curves + 1, -7.0f), expected(curves + 1, -7.0f);
            SampleClip(*fast.clip, *cache, time, out.data());
            SampleClip(*keyed.clip, *keyed.cache, time, expected.data());
            for (uint32_t c = 0; c <= curves; ++c)
                EXPECT_EQ(FloatWord(out[c]), FloatWord(expected[c])) << name << ", curve " << c << " at " << time;
            compare(clipFor != nullptr ? *clipFor : fast, keyed, curves, name);
        }
    };
    for (const Shape& shape : shapes)
    {
        ClipParts parts;
        parts.stream = StreamWords(shape.frames);
        parts.stream.resize(parts.stream.size() - shape.cutWords);
        parts.streamedCurves = 4;
        Sampler s(parts);
        EXPECT_EQ(s.cache->m_OrderedFrameEnd, shape.orderedEnd) << shape.name;
        play(parts, 4, shape.name);
    }
    // Curve counts taking the sixteen-curve steps, the four-curve steps and the single curves after them.
    for (const uint32_t curves : {1u, 3u, 4u, 6u, 16u, 19u, 37u})
    {
        ClipParts parts;
        parts.stream = StreamWords(
            {frame(0.0f, inOrder(curves)), frame(0.5f, inOrder(curves)), frame(0.7f, inOrder(curves)), {9.0f, {}}});
        parts.streamedCurves = curves;
        Sampler s(parts);
        EXPECT_EQ(s.cache->m_OrderedFrameEnd, 3 * (2 + 5 * curves)) << curves;
        play(parts, curves, "whole frames");
    }
    // A cache made for one clip and handed another of the same curves: the other clip's keys are read one by
    // one, by their indices.
    ClipParts whole;
    whole.stream = StreamWords({frame(0.0f, inOrder(8)), frame(0.5f, inOrder(8)), {9.0f, {}}});
    whole.streamedCurves = 8;
    Sampler madeFor(whole);
    ClipParts reversed;
    reversed.stream =
        StreamWords({frame(0.0f, {7, 6, 5, 4, 3, 2, 1, 0}), frame(0.5f, {1, 0, 3, 2, 5, 4, 7, 6}), {9.0f, {}}});
    reversed.streamedCurves = 8;
    ASSERT_EQ(reversed.stream.size(), whole.stream.size());
    play(reversed, 8, "another clip's cache", &madeFor);
}

TEST(ClipSampling, DenseFramesInterpolateAndHoldTheEnds)
{
    ClipParts parts;
    parts.denseFrames = 3;
    parts.denseCurves = 2;
    parts.sampleRate = 10.0f;
    parts.samples = {0.0f, 100.0f, 1.0f, 200.0f, 4.0f, 300.0f};
    Sampler s(parts);
    struct Case
    {
        float time;
        float curve0;
        float curve1;
    };
    const Case cases[] = {
        {0.05f, 0.5f, 150.0f},  // halfway between frames 0 and 1
        {0.15f, 2.5f, 250.0f},  // halfway between frames 1 and 2
        {0.5f, 4.0f, 300.0f},   // past the last frame
        {-0.1f, 0.0f, 100.0f},  // a frame early
        {-0.05f, 0.0f, 100.0f}, // less than a frame early: still the first frame, no extrapolation
        {-1e30f, 0.0f, 100.0f}, {1e30f, 4.0f, 300.0f},
    };
    for (const Case& c : cases)
    {
        float out[2];
        SampleClip(*s.clip, *s.cache, c.time, out);
        EXPECT_FLOAT_EQ(out[0], c.curve0) << c.time;
        EXPECT_FLOAT_EQ(out[1], c.curve1) << c.time;
    }
}

TEST(ClipSampling, EveryDenseCurveCountInterpolatesEachCurveAndWritesNoFurther)
{
    // Counts below four, whole fours and fours with one to three curves after them; with a constant after the
    // dense curves and without one, when the slots after them are the caller's and must keep their values.
    for (const bool constant : {false, true})
        for (const uint32_t curves : {1u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 13u})
        {
            ClipParts parts;
            parts.denseFrames = 3;
            parts.denseCurves = curves;
            for (uint32_t i = 0; i < 3 * curves; ++i)
                parts.samples.push_back(std::sin(0.7f * static_cast<float>(i)) * (1.0f + static_cast<float>(i)));
            if (constant)
                parts.constants = {-3.0f};
            Sampler s(parts);
            for (const float time : {0.0f, 0.037f, 0.1f, 0.1729f, 0.5f})
            {
                SCOPED_TRACE(testing::Message() << curves << " curves at " << time << (constant ? ", a constant" : ""));
                std::vector<float> out(curves + 2, -7.0f);
                SampleClip(*s.clip, *s.cache, time, out.data());
                const float f = std::min(time * parts.sampleRate, 3.0f);
                const int whole = std::min(static_cast<int>(f), 2);
                const int next = std::min(whole + 1, 2);
                const float r = f - static_cast<float>(static_cast<int>(f));
                for (uint32_t i = 0; i < curves; ++i)
                {
                    const float y0 = parts.samples[whole * curves + i], y1 = parts.samples[next * curves + i];
                    EXPECT_EQ(out[i], y0 + r * (y1 - y0)) << "curve " << i;
                    EXPECT_EQ(out[i], SampleClipCurve(*s.clip, *s.cache, i, time)) << "curve " << i;
                }
                EXPECT_EQ(out[curves], constant ? -3.0f : -7.0f);
                EXPECT_EQ(out[curves + 1], -7.0f);
            }
        }
}

TEST(ClipSampling, AClipOfConstantsOnlyWritesItsConstants)
{
    ClipParts parts;
    parts.constants = {1.0f, 2.0f, 3.0f};
    Sampler s(parts);
    float out[5] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    SampleClip(*s.clip, *s.cache, 0.5f, out);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[2], 3.0f);
    EXPECT_EQ(out[3], -1.0f);
    EXPECT_EQ(SampleClipCurve(*s.clip, *s.cache, 2, 0.0f), 3.0f);
    EXPECT_EQ(s.cache->m_AppliedFrameCount, 0u);
}

TEST(ClipSampling, DamagedDataIsReadOnlyAsFarAsItGoes)
{
    // No closing frame, then a frame claiming more keys than the stream holds.
    std::vector<StreamFrame> frames = {{0.0f, {{0, 0, 0, 0, 1.0f}}}, {0.5f, {{0, 0, 0, 0, 2.0f}, {9, 0, 0, 0, 99.0f}}}};
    std::vector<uint32_t> words = StreamWords(frames);
    std::vector<uint32_t> truncated = words;
    truncated.push_back(FloatWord(0.75f));
    truncated.push_back(1000);
    truncated.push_back(0);

    for (const std::vector<uint32_t>& stream : {words, truncated})
    {
        ClipParts parts;
        parts.stream = stream;
        parts.streamedCurves = 1;
        Sampler s(parts);
        float out = 0.0f;
        SampleClip(*s.clip, *s.cache, 10.0f, &out);
        EXPECT_EQ(out, 2.0f); // the key of curve 9 (at or above the curve count) is skipped
        EXPECT_EQ(s.cache->m_AppliedFrameCount, 2u);
        EXPECT_EQ(s.cache->m_Position, 4u * static_cast<uint32_t>(words.size()));
    }

    ClipParts noFrames;
    noFrames.denseFrames = 0;
    noFrames.denseCurves = 1;
    noFrames.samples = {5.0f};
    Sampler empty(noFrames);
    float out = -1.0f;
    SampleClip(*empty.clip, *empty.cache, 0.0f, &out);
    EXPECT_EQ(out, 0.0f);
    EXPECT_EQ(SampleClipCurve(*empty.clip, *empty.cache, 0, 0.0f), 0.0f);

    // Four frames promised, two stored: the second is the last one there is.
    ClipParts shortSamples;
    shortSamples.denseFrames = 4;
    shortSamples.denseCurves = 2;
    shortSamples.samples = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    Sampler shortClip(shortSamples);
    float pair[2];
    SampleClip(*shortClip.clip, *shortClip.cache, 1.0f, pair);
    EXPECT_EQ(pair[0], 3.0f);
    EXPECT_EQ(pair[1], 4.0f);

    // A cache made for fewer curves than the clip has never writes past them.
    ClipParts wide;
    wide.stream = words;
    wide.streamedCurves = 1;
    wide.denseFrames = 1;
    wide.denseCurves = 2;
    wide.samples = {6.0f, 7.0f};
    Sampler narrow(wide, 2);
    float two[3] = {0.0f, 0.0f, -1.0f};
    SampleClip(*narrow.clip, *narrow.cache, 0.0f, two);
    EXPECT_EQ(two[1], 6.0f);
    EXPECT_EQ(two[2], -1.0f);
}

TEST(ClipSampling, CurveCountAndBuffers)
{
    memory::ChainedAllocator block(4096);
    ClipParts parts;
    parts.stream = StreamWords(QuarterFrames());
    parts.streamedCurves = 2;
    parts.denseFrames = 1;
    parts.denseCurves = 3;
    parts.samples = {1, 2, 3};
    parts.constants = {4, 5, 6, 7};
    ClipMuscleConstant* constant = MakeClipConstant(block, 1.0f, MakeClip(block, parts));
    EXPECT_EQ(ClipCurveCount(*constant), 2u + 3u + 4u);
    EXPECT_EQ(ClipCurveCount(*MakeClipConstant(block, 1.0f)), 0u);

    memory::VelarinAllocator heap(kMemAnimation);
    ClipSampleCache* cache = CreateClipSampleCache(*constant->m_Clip, 9, heap);
    EXPECT_EQ(cache->m_ConstantCurveCount, 4u);
    EXPECT_EQ(cache->m_StreamedCurveCount, 2u);
    EXPECT_TRUE(std::isinf(cache->m_Time) && cache->m_Time < 0.0f);
    DestroyClipSampleCache(cache, heap);
    ClipSampleBuffer* buffer = CreateClipSampleBuffer(0, heap);
    EXPECT_EQ(buffer->m_Values, nullptr);
    DestroyClipSampleBuffer(buffer, heap);
    DestroyClipSampleBuffer(nullptr, heap);
    DestroyClipSampleCache(nullptr, heap);
}

TEST(ClipSampling, AClipReadBackThroughItsStoredFormSamplesTheSame)
{
    memory::ChainedAllocator block(4096);
    ClipParts parts;
    parts.stream = StreamWords(QuarterFrames());
    parts.streamedCurves = 2;
    parts.denseFrames = 3;
    parts.denseCurves = 1;
    parts.samples = {1.0f, 2.0f, 3.0f};
    parts.constants = {0.5f};
    ClipMuscleConstant written;
    written.m_Clip = MakeClip(block, parts);
    const SerializationBuffer bytes =
        WriteStream([&](BinaryWriteTransfer& t) { WriteClipMuscleConstant(t, written, block); });
    memory::ChainedAllocator readBlock(4096);
    ClipMuscleConstant read;
    ASSERT_TRUE(ReadStream(bytes, [&](BinaryReadTransfer& t) { return ReadClipMuscleConstant(t, read, readBlock); }));
    ASSERT_FALSE(read.m_Clip.IsNull());
    ASSERT_EQ(ClipCurveCount(read), 4u);

    memory::VelarinAllocator heap(kMemAnimation);
    ClipSampleCache* writtenCache = CreateClipSampleCache(*written.m_Clip, 4, heap);
    ClipSampleCache* readCache = CreateClipSampleCache(*read.m_Clip, 4, heap);
    for (float time : {0.1f, 0.6f, 0.9f, 0.3f})
    {
        float a[4];
        float b[4];
        SampleClip(*written.m_Clip, *writtenCache, time, a);
        SampleClip(*read.m_Clip, *readCache, time, b);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(a[c], b[c]) << c << " at " << time;
    }
    DestroyClipSampleCache(writtenCache, heap);
    DestroyClipSampleCache(readCache, heap);
}
} // namespace
