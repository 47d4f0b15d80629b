// BM_ModulesStep against BM_PlainModuleLoops: one step of the colour (a gradient over age), size (an optimized
// curve over age), velocity (optimized curves, one a random blend of two), force (constants) and limit (by
// magnitude) modules over 10,000 particles, against plain loops doing the same arithmetic on the same arrays.
// Goal: the modules take at most 1.5 times the plain loops.

#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/OverLifetimeModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRandom.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/VelocityModules.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr size_t kParticles = 10000;
constexpr float kStep = 1.0f / 60.0f;

// Puts keys at 0, 0.5 and 1. The keys and the state must be set before BuildOptimized, whose
// result is kept in isOptimized; the plain loops read the polynomials directly.
void SetCurve(MinMaxCurve& curve, float a, float b, float c)
{
    const Keyframe keys[3] = {Keyframe(0.0f, a), Keyframe(0.5f, b), Keyframe(1.0f, c)};
    curve.minMaxState = kMMCCurve;
    curve.maxCurve.AssignKeys(keys, 3);
    curve.isOptimized = curve.BuildOptimized();
}

// Particles, modules and output arrays shared by both benchmarks. Ages and seeds stay as they are
// set here, so each pass evaluates the curves at the same points, while velocities carry over from
// pass to pass.
struct BenchSetup
{
    ParticleSystemParticles ps;
    std::vector<ColorRGBA32> colors;
    std::vector<float> sizes;
    ParticleSystemReadOnlyState settings;
    ParticleSystemState state;
    ColorModule color;
    SizeModule size;
    VelocityModule velocity;
    ForceModule force;
    ClampVelocityModule clamp;

    BenchSetup() : colors(kParticles), sizes(kParticles)
    {
        ps.SetCount(kParticles);
        ParticleRandom random(7);
        for (size_t i = 0; i < kParticles; ++i)
        {
            ps.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
            ps.velocity[i] = Vector3f(random.GetFloat(), random.GetFloat(), random.GetFloat() * 4.0f);
            ps.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            ps.randomSeed[i] = random.Get();
            ps.startLifetime[i] = 2.0f;
            // The small addition keeps the remaining life above zero. Ages spread over the whole
            // life: a remaining life of 0.5 out of 2 is an age of 0.75.
            ps.lifetime[i] = 2.0f * random.GetFloat() + 0.001f;
        }
        color.gradient.minMaxState = kMMGGradient;
        const GradientColorKey colorKeys[3] = {
            {ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 1, 0, 1), 0.4f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
        const GradientAlphaKey alphaKeys[2] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
        color.gradient.maxGradient.SetKeys(colorKeys, 3, alphaKeys, 2);
        SetCurve(size.curve, 0.2f, 1.5f, 0.5f);
        SetCurve(velocity.x, 0.0f, 1.0f, 0.0f);
        SetCurve(velocity.y, 1.0f, 2.0f, 3.0f);
        SetCurve(velocity.z, -1.0f, 0.0f, 1.0f);
        // z blends two curves by the particle's pick.
        velocity.z.minMaxState = kMMCTwoCurves;
        // Both curves are equal, so the blend gives the same value for any pick, but the plain
        // loop still evaluates both polynomials and draws the pick.
        velocity.z.minCurve = velocity.z.maxCurve;
        // Built again because SetCurve built it for a single curve, before the state and minCurve
        // changed.
        velocity.z.isOptimized = velocity.z.BuildOptimized();
        force.x.SetScalar(0.0f);
        force.y.SetScalar(-9.81f);
        force.z.SetScalar(0.5f);
        clamp.magnitude.SetScalar(3.0f);
        clamp.dampen = 0.5f;
    }
    // Colours and sizes are multiplied in place, so without this reset the values would shrink or
    // grow from one pass to the next.
    void ResetOutputs()
    {
        std::fill(colors.begin(), colors.end(), ColorRGBA32(255, 255, 255, 255));
        std::fill(sizes.begin(), sizes.end(), 1.0f);
    }
};

BenchSetup& Setup()
{
    static BenchSetup setup;
    return setup;
}

// Runs the modules in the order that the plain loops follow: velocity fills the animated part,
// force changes the particle's own velocity, and the limit comes last because it works on the sum
// of both.
void BM_ModulesStep(benchmark::State& state)
{
    BenchSetup& s = Setup();
    for (auto _ : state)
    {
        s.ResetOutputs();
        s.color.Update(s.ps, s.colors.data(), 0, kParticles);
        s.size.Update(s.ps, s.sizes.data(), 0, kParticles);
        // The velocity step adds to this array, so it must start each pass at zero.
        std::fill(s.ps.animatedVelocity.begin(), s.ps.animatedVelocity.end(), Vector3f(0.0f, 0.0f, 0.0f));
        s.velocity.Update(s.settings, s.state, s.ps, 0, kParticles);
        s.force.Update(s.settings, s.state, s.ps, 0, kParticles, kStep);
        s.clamp.Update(s.settings, s.state, s.ps, 0, kParticles);
        benchmark::DoNotOptimize(s.colors.data());
        benchmark::DoNotOptimize(s.sizes.data());
        benchmark::DoNotOptimize(s.ps.velocity.data());
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = static_cast<double>(kParticles);
}

// Evaluates one of two cubics, highest power first in the array. The second is measured from the
// split: with a split at 0.5, t = 0.7 uses segment1 at u = 0.2.
inline float Poly(const PolyCurve2& c, float t)
{
    const float* k = t <= c.split ? c.segment0 : c.segment1;
    const float u = t <= c.split ? t : t - c.split;
    return k[3] + u * (k[2] + u * (k[1] + u * k[0]));
}

// Looks up the gradient in integer arithmetic: x becomes a 16-bit time (0.5 gives 32768), the loop
// finds the pair of keys around it, and the reciprocal turns the distance from the earlier key
// into a blend weight without a division. It needs at least two keys.
inline uint32_t PackedAt(const OptimizedGradient& g, float x)
{
    const float clamped = x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
    // Held between the first and last key times, so the subtraction below cannot wrap and times
    // outside the keys take the end colours.
    uint32_t key = std::clamp(static_cast<uint32_t>(clamped * 65535.0f + 0.5f), g.times[0], g.times[g.count - 1]);
    uint32_t k = 1;
    // Stops at the last key at the latest. A time equal to a key's belongs to the segment that
    // ends there.
    while (k < g.count - 1 && key > g.times[k])
        ++k;
    const uint32_t f = ((key - g.times[k - 1]) * g.reciprocals[k]) >> 16;
    return BlendColor32(ColorRGBA32(g.colors[k - 1]), ColorRGBA32(g.colors[k]), f).GetUInt32();
}

void BM_PlainModuleLoops(benchmark::State& state)
{
    BenchSetup& s = Setup();
    ParticleSystemParticles& ps = s.ps;
    for (auto _ : state)
    {
        s.ResetOutputs();
        // Packed anew on each pass, so this cost is part of the timing.
        OptimizedGradient packed;
        packed.FromGradient(s.color.gradient.maxGradient);
        for (size_t i = 0; i < kParticles; ++i)
        {
            const float t = (ps.startLifetime[i] - ps.lifetime[i]) / ps.startLifetime[i];
            const ColorRGBA32 g(PackedAt(packed, t));
            ColorRGBA32& c = s.colors[i];
            // Adding 1 lets a factor of 255 leave the channel unchanged: 255 * 256 >> 8 is 255. A
            // factor of 128 gives 128, and 0 gives 0.
            c = ColorRGBA32(
                static_cast<uint8_t>((c.r * (g.r + 1u)) >> 8), static_cast<uint8_t>((c.g * (g.g + 1u)) >> 8),
                static_cast<uint8_t>((c.b * (g.b + 1u)) >> 8), static_cast<uint8_t>((c.a * (g.a + 1u)) >> 8));
        }
        const PolyCurve2 sizeCurve = s.size.curve.polyMax;
        for (size_t i = 0; i < kParticles; ++i)
        {
            const float t = (ps.startLifetime[i] - ps.lifetime[i]) / ps.startLifetime[i];
            const float v = Poly(sizeCurve, t);
            // A curve value at or below zero gives size zero, never a negative size.
            s.sizes[i] = v > 0.0f ? s.sizes[i] * v : 0.0f;
        }
        std::fill(ps.animatedVelocity.begin(), ps.animatedVelocity.end(), Vector3f(0.0f, 0.0f, 0.0f));
        const PolyCurve2 vx = s.velocity.x.polyMax, vy = s.velocity.y.polyMax;
        const PolyCurve2 vzMax = s.velocity.z.polyMax, vzMin = s.velocity.z.polyMin;
        for (size_t i = 0; i < kParticles; ++i)
        {
            const float t = (ps.startLifetime[i] - ps.lifetime[i]) / ps.startLifetime[i];
            // Seeded from the particle, so it gets the same pick on every pass. The first two
            // draws are thrown away and the third is the pick for z.
            ParticleRandom random(ps.randomSeed[i] + VelocityModule::kSeedOffset);
            random.GetFloat();
            random.GetFloat();
            const float r = random.GetFloat();
            ps.animatedVelocity[i] +=
                Vector3f(Poly(vx, t), Poly(vy, t), (1.0f - r) * Poly(vzMin, t) + r * Poly(vzMax, t));
        }
        const Vector3f dv = Vector3f(0.0f, -9.81f, 0.5f) * kStep;
        for (size_t i = 0; i < kParticles; ++i)
            ps.velocity[i] += dv;
        for (size_t i = 0; i < kParticles; ++i)
        {
            // The limit applies to the particle's own and animated velocity together. The animated
            // part is taken off again at the end, so that the sum has the limited speed.
            const Vector3f v = ps.velocity[i] + ps.animatedVelocity[i];
            float speed = Magnitude(v);
            // A particle almost at rest gets a zero direction, which avoids dividing by zero.
            const Vector3f u = speed > 0.00001f ? v / speed : Vector3f(0.0f, 0.0f, 0.0f);
            // Goes half of the way to the limit: a speed of 5 becomes 0.5 * 5 + 0.5 * 3 = 4.
            if (speed > 3.0f)
                speed = 0.5f * speed + 0.5f * 3.0f;
            ps.velocity[i] = u * speed - ps.animatedVelocity[i];
        }
        benchmark::DoNotOptimize(s.colors.data());
        benchmark::DoNotOptimize(s.sizes.data());
        benchmark::DoNotOptimize(ps.velocity.data());
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = static_cast<double>(kParticles);
}

BENCHMARK(BM_ModulesStep);
BENCHMARK(BM_PlainModuleLoops);
} // namespace
