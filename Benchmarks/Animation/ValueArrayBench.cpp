// The blend kernels of value arrays against plain loops doing the same arithmetic over the same arrays
// (no mask, no records): a value array of 400 floats, 100 positions and 100 rotations. Goal: at most 1.2
// times the plain loops.

#include "Runtime/Animation/Velarin/ValueArray.h"
#include "Runtime/Animation/Velarin/VectorMath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
using namespace velarin;
using math::Float4;
using math::float4;

// Times two blend operations, a weighted sum of two sources with the defaults and a layer blended
// onto a destination, each next to a hand-written counterpart. Every benchmark builds its own
// Fixture, so no values carry over between them. The plain loops fetch raw pointers once, before
// timing starts, and those stay valid until the Fixture's destructor frees the arrays. The plain
// sum overwrites its destination each time, while the plain layer loop blends in place and so
// continues from its own last result.
constexpr uint32_t kFloats = 400;
constexpr uint32_t kPositions = 100;
constexpr uint32_t kRotations = 100;

struct Fixture
{
    // Declared first so that it is destroyed last; the destructor hands every array back to it.
    memory::VelarinAllocator allocator{kMemAnimation};
    ValueArrayConstant* constant = nullptr;
    ValueMask* mask = nullptr;
    ValueMask* unwritten = nullptr;
    ValueArray* defaults = nullptr;
    ValueArray* sources[2] = {};
    ValueArray* destination = nullptr;

    Fixture()
    {
        // One kind per value, not per component, so this holds 400 + 100 + 100 = 600 entries.
        std::vector<uint32_t> kinds;
        kinds.insert(kinds.end(), kFloats, kFloatType);
        kinds.insert(kinds.end(), kPositions, kPositionType);
        kinds.insert(kinds.end(), kRotations, kQuaternionType);
        constant = MakeValueArrayConstantForKinds(kinds.data(), static_cast<uint32_t>(kinds.size()), allocator);
        mask = MakeValueMask(*constant, allocator);
        // Switches every value on, in line with the plain loops, which test nothing per value.
        SetValueMask(*mask, 1);
        unwritten = MakeValueMask(*constant, allocator);
        defaults = MakeValueArray(*constant, allocator);
        destination = MakeValueArray(*constant, allocator);
        for (int s = 0; s < 2; ++s)
        {
            sources[s] = MakeValueArray(*constant, allocator);
            for (uint32_t i = 0; i < kFloats; ++i)
                sources[s]->m_FloatValues[i] = 0.01f * i + s;
            for (uint32_t i = 0; i < kPositions; ++i)
                sources[s]->m_PositionValues[i] = Float4(i * 0.1f, s, -1.0f * i, 0);
            // The two sources differ in the sign of y, yet their dot product stays positive
            // because the 1 in w outweighs it.
            for (uint32_t i = 0; i < kRotations; ++i)
                sources[s]->m_QuaternionValues[i] = math::Normalize(Float4(0.01f * i, s ? 0.3f : -0.2f, 0.1f, 1));
        }
    }
    ~Fixture()
    {
        FreeValueArray(destination, allocator);
        for (ValueArray* source : sources)
            FreeValueArray(source, allocator);
        FreeValueArray(defaults, allocator);
        FreeValueMask(unwritten, allocator);
        FreeValueMask(mask, allocator);
        FreeValueArrayConstant(constant, allocator);
    }
};

void BM_WeightedSumOfValueArrays(benchmark::State& state)
{
    Fixture f;
    const ValueArray* sources[] = {f.sources[0], f.sources[1]};
    // These add up to 0.75. The plain loops give the remaining 0.25 to the defaults as wd.
    const float weights[] = {0.5f, 0.25f};
    for (auto _ : state)
    {
        WeightedSumOfValueArrays(f.defaults, *f.destination, sources, weights, 2, *f.mask);
        benchmark::DoNotOptimize(f.destination->m_FloatValues.Get());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WeightedSumOfValueArrays);

// The same sums over the same arrays, straight.
void BM_WeightedSumPlainLoops(benchmark::State& state)
{
    Fixture f;
    const float w0 = 0.5f, w1 = 0.25f, wd = 0.25f;
    const float* a = f.sources[0]->m_FloatValues.Get();
    const float* b = f.sources[1]->m_FloatValues.Get();
    const float* d = f.defaults->m_FloatValues.Get();
    float* out = f.destination->m_FloatValues.Get();
    const float4* pa = f.sources[0]->m_PositionValues.Get();
    const float4* pb = f.sources[1]->m_PositionValues.Get();
    const float4* pd = f.defaults->m_PositionValues.Get();
    float4* pout = f.destination->m_PositionValues.Get();
    const float4* qa = f.sources[0]->m_QuaternionValues.Get();
    const float4* qb = f.sources[1]->m_QuaternionValues.Get();
    const float4* qd = f.defaults->m_QuaternionValues.Get();
    float4* qout = f.destination->m_QuaternionValues.Get();
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < kFloats; ++i)
            out[i] = w0 * a[i] + w1 * b[i] + wd * d[i];
        for (uint32_t i = 0; i < kPositions; ++i)
            pout[i] = pa[i] * w0 + pb[i] * w1 + pd[i] * wd;
        for (uint32_t i = 0; i < kRotations; ++i)
        {
            float4 sum = qa[i] * w0;
            // q and -q are the same rotation, so a term pointing away from the running sum is
            // added with its weight negated; otherwise the two would partly cancel. The test is
            // against the sum so far, not the first source.
            sum = sum + qb[i] * (math::Dot4(sum, qb[i]) < 0.0f ? -w1 : w1);
            sum = sum + qd[i] * (math::Dot4(sum, qd[i]) < 0.0f ? -wd : wd);
            // A weighted sum of differing unit quaternions is shorter than 1, so it must be
            // brought back to unit length.
            qout[i] = math::Normalize(sum);
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WeightedSumPlainLoops);

void BM_LayerValueArray(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state)
    {
        // Reset inside the timed loop so that each call starts from the same mask. Its cost counts
        // towards this benchmark and has no counterpart in the plain loops.
        SetValueMask(*f.unwritten, 0);
        LayerValueArray(*f.defaults, *f.sources[0], *f.mask, 0.5f, false, *f.destination, *f.unwritten);
        benchmark::DoNotOptimize(f.destination->m_FloatValues.Get());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LayerValueArray);

void BM_LayerPlainLoops(benchmark::State& state)
{
    Fixture f;
    const float w = 0.5f;
    const float* s = f.sources[0]->m_FloatValues.Get();
    float* out = f.destination->m_FloatValues.Get();
    const float4* ps = f.sources[0]->m_PositionValues.Get();
    float4* pout = f.destination->m_PositionValues.Get();
    const float4* qs = f.sources[0]->m_QuaternionValues.Get();
    float4* qout = f.destination->m_QuaternionValues.Get();
    for (auto _ : state)
    {
        // Each iteration halves the gap to the source: from 0 towards 1 it goes 0.5, 0.75, 0.875.
        // The amount of arithmetic stays the same.
        for (uint32_t i = 0; i < kFloats; ++i)
            out[i] = out[i] + w * (s[i] - out[i]);
        for (uint32_t i = 0; i < kPositions; ++i)
            pout[i] = pout[i] + (ps[i] - pout[i]) * w;
        for (uint32_t i = 0; i < kRotations; ++i)
        {
            // Picks the sign of the source that lies nearer the current value, so the blend takes
            // the shorter way round. signbit also counts -0.0 as negative, unlike a comparison
            // with zero.
            const float k = std::signbit(math::Dot4(qout[i], qs[i])) ? -1.0f : 1.0f;
            qout[i] = math::Normalize(qout[i] + (qs[i] * k - qout[i]) * w);
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LayerPlainLoops);
} // namespace
