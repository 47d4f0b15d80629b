#pragma once
// The light attenuation function over the normalised distance t in 0..1 (0 at the light, 1 at its range):
// 1 / (1 + 25t), faded linearly to 0 over the last 36 % of the range. It fills the attenuation lookup
// texture, and lights use the same function.

inline float AttenuationTextureFalloff(float t)
{
    constexpr float kFadeStart = 0.64000005f;
    constexpr float kFadeLength = -0.35999995f;
    const float attenuation = 1.0f / (1.0f + 25.0f * t);
    if (t < kFadeStart)
        return attenuation;
    if (t > 1.0f)
        return 0.0f;
    return attenuation * ((t - kFadeStart) / kFadeLength + 1.0f);
}
