// One Animator's frame: the state-machine pass, the layer pass and the output of the animated transforms, for
// a controller of two layers (an override layer playing one clip, an additive layer on top) animating 30
// transforms (60 values: a position and a rotation each), against a plain loop that samples the same cubics
// and blends them into the same arrays. Goal: at most 1.5 times the plain loop.

#include "Runtime/Animation/Velarin/VectorMath.h"
#include "Tests/Animation/Velarin/OneAnimatorRig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
using namespace velarin;
using velarin_test::OneAnimatorRig;

constexpr uint32_t kTransforms = 30;
constexpr float kFrameStep = 1.0f / 60.0f;

velarin_test::RigOptions Options()
{
    velarin_test::RigOptions options;
    options.floats = 0;
    options.transforms = kTransforms;
    options.additiveWeight = 0.5f;
    return options;
}

void BM_OneAnimatorFrame(benchmark::State& state)
{
    OneAnimatorRig rig(Options());
    for (auto _ : state)
    {
        rig.Frame(kFrameStep);
        benchmark::DoNotOptimize(rig.Pose().m_X.Get());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OneAnimatorFrame);

// The same arithmetic straight from coefficient arrays: layer 0's clip sampled into the values, the additive
// clip sampled, made relative to its start and added at the layer weight as the additive layer blends
// (positions by difference, rotations by the relative rotation), then the transforms written.
void BM_OneAnimatorPlainLoop(benchmark::State& state)
{
    OneAnimatorRig rig(Options());
    const uint32_t curves = rig.CurveCount();
    struct Coefficients
    {
        std::vector<float> a, b, c, d;
    } clips[2];
    for (uint32_t clip = 0; clip < 2; ++clip)
    {
        for (uint32_t k = 0; k < curves; ++k)
        {
            const velarin_test::Cubic cubic = OneAnimatorRig::Coefficients(clip == 0 ? 0 : 2, k);
            clips[clip].a.push_back(cubic.a);
            clips[clip].b.push_back(cubic.b);
            clips[clip].c.push_back(cubic.c);
            clips[clip].d.push_back(cubic.d);
        }
    }
    std::vector<float> base(curves), extra(curves);
    ValueArray& values = rig.Values();
    math::float4* positions = values.m_PositionValues.Get();
    math::float4* rotations = values.m_QuaternionValues.Get();
    math::xform* pose = rig.Pose().m_X.Get();
    const float weight = 0.5f;
    float time = 0.0f;
    for (auto _ : state)
    {
        time += kFrameStep;
        const float t = std::min(time, 1.0f);
        for (uint32_t k = 0; k < curves; ++k)
        {
            const Coefficients& c0 = clips[0];
            const Coefficients& c1 = clips[1];
            base[k] = ((c0.a[k] * t + c0.b[k]) * t + c0.c[k]) * t + c0.d[k];
            extra[k] = ((c1.a[k] * t + c1.b[k]) * t + c1.c[k]) * t + c1.d[k];
        }
        // The additive clip relative to its first values (the cubics' d), added at the layer weight: positions
        // by difference, rotations by the relative rotation scaled toward the identity.
        for (uint32_t i = 0; i < kTransforms; ++i)
        {
            const uint32_t p = rig.PositionCurve(i, 0);
            const math::float4 position = math::Float4(base[p], base[p + 1], base[p + 2], 0.0f);
            const math::float4 moved = math::Float4(extra[p] - clips[1].d[p], extra[p + 1] - clips[1].d[p + 1],
                                                    extra[p + 2] - clips[1].d[p + 2], 0.0f);
            positions[i] = position + moved * weight;
            const uint32_t r = rig.RotationCurve(i, 0);
            const math::float4 rotation = math::Float4(base[r], base[r + 1], base[r + 2], base[r + 3]);
            const math::float4 start =
                math::Float4(clips[1].d[r], clips[1].d[r + 1], clips[1].d[r + 2], clips[1].d[r + 3]);
            const math::float4 turned = math::Float4(extra[r], extra[r + 1], extra[r + 2], extra[r + 3]);
            const math::float4 relative = math::Normalize(math::QuatMul(math::QuatConj(start), turned));
            rotations[i] = math::QuatMul(rotation, math::QuatWeight(relative, weight));
            pose[i].t = positions[i];
            pose[i].q = rotations[i];
        }
        benchmark::DoNotOptimize(pose);
        benchmark::ClobberMemory();
        if (time >= 4.0f)
            time = 0.0f;
    }
}
BENCHMARK(BM_OneAnimatorPlainLoop);
} // namespace
