/*
 * Clamps a system's stored cycle length, start delay and speed in place; infinity leaves the last
 * two bounded only from below.
 */
#include "Runtime/ParticleSystem/ParticleSystemState.h"

#include <limits>

void ParticleSystemReadOnlyState::CheckConsistency()
{
    constexpr float kUnbounded = std::numeric_limits<float>::infinity();
    lengthInSec = ClampStoredValue(lengthInSec, 0.1f, 100000.0f);
    startDelay = ClampStoredValue(startDelay, 0.0f, kUnbounded);
    speed = ClampStoredValue(speed, 0.0f, kUnbounded);
}
