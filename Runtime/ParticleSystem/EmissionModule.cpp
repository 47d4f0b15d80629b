/*
 * Turns one step of the emission cycle into a number of births. EmitCount works out the rate part
 * from the time passed or the distance travelled, adds bursts only when the rate is per second,
 * and keeps the unemitted fraction of a particle in accumulator[1]. The caller must pass the same
 * pair at each step, or that fraction is lost and low rates emit too few.
 */
#include "Runtime/ParticleSystem/EmissionModule.h"

#include "Runtime/ParticleSystem/ParticleSystemState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// max(0, n) limited to room; NaN gives 0.
float LimitToRoom(float n, int room)
{
    if (!(n > 0.0f))
        return 0.0f;
    return std::min(n, static_cast<float>(std::max(room, 0)));
}

float Rate(const ParticleEmissionSettings& settings, float t)
{
    // The random blend is always 1: with two curves the rate follows the maximum curve.
    const float rate = settings.rate.Evaluate(t, 1.0f);
    return rate > 0.0f ? rate : 0.0f;
}
} // namespace

int ParticleEmissionSettings::CountBursts(float t0, float t1) const
{
    int sum = 0;
    // A stored count above four (damaged data) uses the four bursts there are.
    const int bursts = std::min<int>(burstsInUse, kMaxBursts);
    // The interval is half open, so a burst at 1.0 is left out of [0.9, 1.0) and fires once in
    // [1.0, 1.1).
    for (int i = 0; i < bursts; ++i)
        if (burstTime[i] >= t0 && burstTime[i] < t1)
            sum += burstCount[i];
    return sum;
}

EmissionModule::EmissionModule() : ParticleSystemModule(true)
{
    m_Settings.rate.scalar = 1.0f;
}

void EmissionModule::CheckConsistency()
{
    m_Settings.rate.scalar = ClampStoredValue(m_Settings.rate.scalar, 0.0f, std::numeric_limits<float>::infinity());
    m_Settings.rate.isOptimized = m_Settings.rate.BuildOptimized();
    const int bursts = std::min<int>(m_Settings.burstsInUse, ParticleEmissionSettings::kMaxBursts);
    for (int i = 0; i < bursts; ++i)
        m_Settings.burstTime[i] =
            ClampStoredValue(m_Settings.burstTime[i], 0.0f, std::numeric_limits<float>::infinity());
}

ParticleEmitCount EmitCount(float accumulator[2], const ParticleEmissionSettings& settings,
                            const Vector3f& emitterVelocity, float t0, float t1, float dt, float length, int room)
{
    float n = 0.0f;
    int bursts = 0;
    if (settings.type != 0)
    {
        const float speed = std::sqrt(emitterVelocity.x * emitterVelocity.x + emitterVelocity.y * emitterVelocity.y +
                                      emitterVelocity.z * emitterVelocity.z);
        n = speed * Rate(settings, t1 / length) * dt;
    }
    else
    {
        const float a = std::max(0.0f, t0);
        const float b = std::max(0.0f, t1);
        // An end before the start means the cycle wrapped: with length 5, going from 4.9 to 0.1
        // counts 0.1 s on each side of the end.
        if (b >= a)
        {
            n = (b - a) * Rate(settings, b / length);
            bursts = settings.CountBursts(a, b);
        }
        else
        {
            // The interval wrapped past the end of the cycle; a burst at exactly the length is included.
            n = b * Rate(settings, b / length) + (length - a) * Rate(settings, 1.0f);
            bursts = settings.CountBursts(0.0f, b) + settings.CountBursts(a, 2.0f * length);
        }
    }
    n = LimitToRoom(n, room);
    // Spacing is the share of the step between two births, 0.25 for n = 4; the floor keeps a zero
    // n from dividing.
    accumulator[0] = n < 1e-4f ? 1.0f : 1.0f / n;
    const float owed = n + accumulator[1];
    ParticleEmitCount result;
    // Truncation emits whole particles only: n = 2.4 with 0.7 carried owes 3.1, emits 3 and
    // carries 0.1.
    result.rateEmitted = static_cast<int>(owed);
    accumulator[1] = owed - static_cast<float>(result.rateEmitted);
    result.total = result.rateEmitted + bursts;
    return result;
}
