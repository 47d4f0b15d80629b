/*
 * Applies colour, size and angular velocity curves to a range of particles, looked up by age or by
 * speed. Each module's Update pairs its curve or gradient with an input functor, AgeInput or
 * SpeedInput, and hands both to a shared loop that tints, scales or adds. Colour and size write to
 * arrays passed in by the caller, while rotation writes into the particle store. The random pick
 * is derived from the particle's stored seed and the module's offset, so no generator state is
 * advanced.
 */
#include "Runtime/ParticleSystem/OverLifetimeModules.h"

#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/ParticleSystem/ParticleModuleCurves.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

#include <algorithm>

namespace
{
// The packed gradient at x: the key x * 65535 + 0.5 (x clamped to [0, 1]) inside the merged times, and the
// blend fraction (0..256) from the segment's factor.
uint32_t EvaluatePackedGradient(const OptimizedGradient& packed, float x)
{
    // Written so that a NaN fails the first comparison and becomes 0, before the conversion to an
    // integer.
    const float clamped = x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
    uint32_t key = static_cast<uint32_t>(clamped * 65535.0f + 0.5f);
    // Needs a count above 0, or the subtraction wraps; TintColors tests for that before calling.
    const uint32_t last = packed.count - 1;
    // Keys outside the merged times take the nearest end, which also keeps the unsigned
    // subtraction below from wrapping.
    key = std::clamp(key, packed.times[0], packed.times[last]);
    uint32_t k = 1;
    while (k < last && key > packed.times[k])
        ++k;
    // The product is fixed point with 16 fractional bits. A fraction of 256 makes BlendColor32
    // return the second colour exactly, which 255 would not.
    const uint32_t fraction = ((key - packed.times[k - 1]) * packed.reciprocals[k]) >> 16;
    return BlendColor32(ColorRGBA32(packed.colors[k - 1]), ColorRGBA32(packed.colors[k]), fraction).GetUInt32();
}

ColorRGBA32 TintColor(ColorRGBA32 c, ColorRGBA32 g)
{
    // The + 1 makes a tint of 255 neutral: 200 * 256 >> 8 = 200. A tint of 127 halves it to 100,
    // and 0 gives 0.
    auto channel = [](uint8_t value, uint8_t tint)
    { return static_cast<uint8_t>((static_cast<uint32_t>(value) * (static_cast<uint32_t>(tint) + 1u)) >> 8); };
    return ColorRGBA32(channel(c.r, g.r), channel(c.g, g.g), channel(c.b, g.b), channel(c.a, g.a));
}

// colors[i] tinted by the gradient at input(i) with the particle's byte. Gradients go through their packed
// forms, built here once per call; single and two colours through the general evaluation.
template <class Input>
void TintColors(const MinMaxGradient& gradient, uint32_t seedOffset, const ParticleSystemParticles& ps,
                ColorRGBA32* colors, size_t fromIndex, size_t toIndex, Input&& input)
{
    const uint32_t* seeds = ps.randomSeed.data();
    switch (gradient.minMaxState)
    {
    case kMMGGradient:
    {
        OptimizedGradient packed;
        packed.FromGradient(gradient.maxGradient);
        // An empty packed form leaves the switch for the general loop at the end, which evaluates
        // the gradient itself.
        if (packed.count == 0)
            break;
        for (size_t i = fromIndex; i < toIndex; ++i)
            colors[i] = TintColor(colors[i], ColorRGBA32(EvaluatePackedGradient(packed, input(i))));
        return;
    }
    case kMMGTwoGradients:
    {
        OptimizedGradient packedMax, packedMin;
        packedMax.FromGradient(gradient.maxGradient);
        packedMin.FromGradient(gradient.minGradient);
        if (packedMax.count == 0 || packedMin.count == 0)
            break;
        for (size_t i = fromIndex; i < toIndex; ++i)
        {
            const float t = input(i);
            // The minimum comes first, as in MinMaxGradient::Evaluate, so a particle's byte means
            // the same on both paths.
            const ColorRGBA32 g = BlendColor32(ColorRGBA32(EvaluatePackedGradient(packedMin, t)),
                                               ColorRGBA32(EvaluatePackedGradient(packedMax, t)),
                                               ParticleRandomByte(seeds[i] + seedOffset));
            colors[i] = TintColor(colors[i], g);
        }
        return;
    }
    default:
        break;
    }
    for (size_t i = fromIndex; i < toIndex; ++i)
        colors[i] = TintColor(colors[i], gradient.Evaluate(input(i), ParticleRandomByte(seeds[i] + seedOffset)));
}

void ScaleSizes(const MinMaxCurve& curve, uint32_t seedOffset, const ParticleSystemParticles& ps, float* sizes,
                size_t fromIndex, size_t toIndex, auto&& input)
{
    // A factor of 0 or less collapses the particle instead of giving it a negative size; a NaN
    // factor fails the comparison and also gives 0.
    ForEachCurveValue(curve, seedOffset, ps.randomSeed.data(), fromIndex, toIndex, input,
                      [sizes](size_t i, float v) { sizes[i] = v > 0.0f ? sizes[i] * v : 0.0f; });
}

void AddAngularVelocity(const MinMaxCurve& curve, uint32_t seedOffset, ParticleSystemParticles& ps, size_t fromIndex,
                        size_t toIndex, auto&& input)
{
    if (!ps.usesAngularVelocity)
        return;
    float* angularVelocity = ps.angularVelocity.data();
    // Adding rather than assigning lets the age and speed modules combine within one step.
    ForEachCurveValue(curve, seedOffset, ps.randomSeed.data(), fromIndex, toIndex, input,
                      [angularVelocity](size_t i, float v) { angularVelocity[i] += v; });
}

// The functor holds raw pointers into the particle arrays, so it must not outlive a resize of
// them; here it lives only for the one call it is passed to.
auto AgeInput(const ParticleSystemParticles& ps)
{
    return [lifetime = ps.lifetime.data(), startLifetime = ps.startLifetime.data()](size_t i)
    { return ParticleNormalizedAge(lifetime, startLifetime, i); };
}

auto SpeedInput(const ParticleSystemParticles& ps, const Vector2f& range)
{
    // The speed is taken from the sum of simulated and animated velocity, so motion added by other
    // modules counts too.
    return [velocity = ps.velocity.data(), animated = ps.animatedVelocity.data(),
            fraction = ParticleSpeedFraction(range.x, range.y)](size_t i)
    { return fraction(velocity[i] + animated[i]); };
}
} // namespace

void ColorModule::Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t fromIndex,
                         size_t toIndex) const
{
    TintColors(gradient, kSeedOffset, particles, colors, fromIndex, toIndex, AgeInput(particles));
}

void ColorBySpeedModule::Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t fromIndex,
                                size_t toIndex) const
{
    TintColors(gradient, kSeedOffset, particles, colors, fromIndex, toIndex, SpeedInput(particles, range));
}

void ColorBySpeedModule::CheckConsistency()
{
    // Keeps the range ascending by moving the lower end: (5, 3) becomes (2.999, 3).
    if (range.x > range.y)
        range.x = range.y - 0.001f;
}

void SizeModule::Update(const ParticleSystemParticles& particles, float* sizes, size_t fromIndex, size_t toIndex) const
{
    ScaleSizes(curve, kSeedOffset, particles, sizes, fromIndex, toIndex, AgeInput(particles));
}

void SizeBySpeedModule::Update(const ParticleSystemParticles& particles, float* sizes, size_t fromIndex,
                               size_t toIndex) const
{
    ScaleSizes(curve, kSeedOffset, particles, sizes, fromIndex, toIndex, SpeedInput(particles, range));
}

void SizeBySpeedModule::CheckConsistency()
{
    if (range.x > range.y)
        range.x = range.y - 0.001f;
}

void RotationModule::Update(const ParticleSystemReadOnlyState&, const ParticleSystemState&,
                            ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex) const
{
    AddAngularVelocity(curve, kSeedOffset, particles, fromIndex, toIndex, AgeInput(particles));
}

void RotationModule::UpdateProcedural(const ParticleSystemState&, ParticleSystemParticles& particles) const
{
    // Prepared once for the whole loop, since the curve is the same for all particles and only t
    // and r vary.
    const MinMaxCurveIntegrals integrals(curve, curve.isOptimized);
    const float* lifetime = particles.lifetime.data();
    const float* startLifetime = particles.startLifetime.data();
    const uint32_t* seeds = particles.randomSeed.data();
    const size_t count = particles.GetCount();
    for (size_t i = 0; i < count; ++i)
    {
        const float t = ParticleNormalizedAge(lifetime, startLifetime, i);
        const float r = ParticleRandomFloat(seeds[i] + kSeedOffset);
        // The integral runs over normalised age, so startLifetime converts it to seconds: a
        // constant 90 with a lifetime of 4 at age 2 gives 4 * 45 = 180. It adds to the rotation
        // already stored, so a second call on the same particles would count the turn twice.
        particles.rotation[i] += startLifetime[i] * integrals.Integral(t, r);
    }
}

void RotationBySpeedModule::Update(const ParticleSystemReadOnlyState&, const ParticleSystemState&,
                                   ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex) const
{
    AddAngularVelocity(curve, kSeedOffset, particles, fromIndex, toIndex, SpeedInput(particles, range));
}

void RotationBySpeedModule::CheckConsistency()
{
    // Here the upper end moves, unlike in the colour and size modules: (5, 3) becomes (5, 5.001).
    if (range.y < range.x)
        range.y = range.x + 0.001f;
}

float GetMaxSizeFactor(const MinMaxCurve& curve)
{
    if (curve.minMaxState == kMMCScalar)
        return curve.scalar;
    // The blend is linear in r, so its maximum is at r = 0 or r = 1. Just the first keys count in
    // this mode, hence no search over the whole curves.
    if (curve.minMaxState == kMMCTwoConstants)
        return std::max(curve.Evaluate(0.0f, 0.0f), curve.Evaluate(0.0f, 1.0f));
    float lo = 0.0f, hi = 0.0f;
    curve.GetScalarRange(lo, hi);
    // Both ends are compared because a negative scalar makes lo the larger.
    return std::max(lo, hi);
}
