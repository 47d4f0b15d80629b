#pragma once
// Helpers of the particle script API whose classes (ZorvaEngine.ParticleSystem, ParticleEmitter and
// ParticleAnimator) are declared in ScriptObjectClasses.h.

#include <cstdint>

namespace ZorvaEngine
{
// The drawn emission count as an integer: NaN gives 0, values beyond the 32-bit range its limits.
int32_t SaturatedEmissionCount(float count);
} // namespace ZorvaEngine
