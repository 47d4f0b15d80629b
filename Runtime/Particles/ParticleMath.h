#pragma once
// Small numeric steps the older particle components share: their conversions of outside values (stored
// settings, script counts) to counts and lives, and the random direction and ball point of new particles.

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/ParticleSystem/ParticleSystemRandom.h"

#include <cmath>
#include <cstdint>

// The delay that makes a delayed destruction happen at the delayed-call manager's next pass over fixed-step or
// after-Update calls (the next frame).
inline constexpr float kDestroyAtNextDelayedPass = -100.0f;

// 2π in single precision (2 × 3.14159274).
inline constexpr float kParticleTwoPi = 6.28318548f;

// Truncation to an unsigned count: negative values and NaN give 0, values past the range the largest count.
inline uint32_t TruncateToUnsigned(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= 4294967296.0)
        return UINT32_MAX;
    return static_cast<uint32_t>(value);
}

// A life in seconds clamped to 0..1e20 (negative values and NaN give 0).
inline float ClampEnergy(float energy)
{
    if (!(energy > 0.0f))
        return 0.0f;
    return energy > 1e20f ? 1e20f : energy;
}

// A point uniform in the unit ball (3 draws): z = 1 − 2u₁, θ = 2π(1 − u₂), radius u₃^(1/3).
inline Vector3f RandomPointInUnitBall(ParticleRandom& random)
{
    const float z = 1.0f - 2.0f * random.GetFloat();
    const float theta = kParticleTwoPi * (1.0f - random.GetFloat());
    const float radius = std::pow(random.GetFloat(), 1.0f / 3.0f);
    const float ring = std::sqrt(1.0f - z * z);
    return Vector3f(radius * ring * std::cos(theta), radius * ring * std::sin(theta), radius * z);
}
