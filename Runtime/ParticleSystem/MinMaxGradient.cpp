/*
 * Picks a colour by mode, where a random byte of 0 gives the minimum side.
 */
#include "Runtime/ParticleSystem/MinMaxGradient.h"

ColorRGBA32 BlendColor32(ColorRGBA32 a, ColorRGBA32 b, uint32_t f)
{
    const uint32_t A = a.GetUInt32();
    const uint32_t B = b.GetUInt32();
    // Masking leaves a spare byte above each channel for the product, and wrapped negative
    // differences still add up: 200 towards 100 at f = 128 gives 150.
    const uint32_t even = ((A & 0x00FF00FFu) + ((((B & 0x00FF00FFu) - (A & 0x00FF00FFu)) * f) >> 8)) & 0x00FF00FFu;
    const uint32_t odd = ((A & 0xFF00FF00u) + (((B >> 8) & 0x00FF00FFu) - ((A & 0xFF00FF00u) >> 8)) * f) & 0xFF00FF00u;
    return ColorRGBA32(even | odd);
}

ColorRGBA32 MinMaxGradient::Evaluate(float t, uint32_t randomByte) const
{
    switch (minMaxState)
    {
    case kMMGGradient:
        return maxGradient.Evaluate(t);
    case kMMGTwoColors:
        return BlendColor32(minColor, maxColor, randomByte);
    case kMMGTwoGradients:
        return BlendColor32(minGradient.Evaluate(t), maxGradient.Evaluate(t), randomByte);
    default:
        return maxColor;
    }
}
