/*
 * Turns light, distance, colour and wind values into what the tree shaders take. Every function
 * works from its arguments alone and keeps no state; FillTreeLightSlots writes into the caller's
 * slots, the others return their result. TreeBendMatrix wraps TreeBendRotation, so both give the
 * same rotation for the same input.
 */
#include "Runtime/Terrain/TreeShading.h"

#include "Runtime/Camera/ForceSources.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Graphics/Shaders/ZorvaPropertySheet.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr float kPi = 3.14159265358979f;
}

void FillTreeLightSlots(TreeLightSlots& slots, const TreeLightInput* lights, size_t count, bool linear)
{
    const size_t used = count < static_cast<size_t>(kTreeLightSlots) ? count : static_cast<size_t>(kTreeLightSlots);
    for (size_t i = 0; i < used; ++i)
    {
        const TreeLightInput& light = lights[i];
        // Negated, so the slot holds the direction towards the light.
        slots.directions[i] = Vector4f(-light.forward.x, -light.forward.y, -light.forward.z, 0.0f);
        ColorRGBAf c(light.color.r * light.intensity, light.color.g * light.intensity, light.color.b * light.intensity,
                     light.color.a * light.intensity);
        // Intensity is already multiplied in, so the product is what gets converted; alpha is
        // scaled but not converted.
        if (linear)
        {
            c.r = Lumaquill::GammaToLinearComponent(c.r);
            c.g = Lumaquill::GammaToLinearComponent(c.g);
            c.b = Lumaquill::GammaToLinearComponent(c.b);
        }
        slots.colors[i] = c;
    }
    for (size_t i = used; i < static_cast<size_t>(kTreeLightSlots); ++i)
        slots.colors[i] = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
}

float TreeSquashFactor(float billboardStart, float crossFadeLength, float distanceSqr)
{
    if (std::fabs(crossFadeLength) < 1e-6f)
        return 1.0f;
    // With a start of 50 and a length of 10, distance 55 gives x = (60 - 55) / 10 = 0.5 and S =
    // 0.75 - 0.25 = 0.5.
    float x = (billboardStart + crossFadeLength - std::sqrt(distanceSqr)) / crossFadeLength;
    x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
    return 3.0f * x * x - 2.0f * x * x * x;
}

ColorRGBA32 TreeTintBytes(const ColorRGBA32& color, const ColorRGBA32& lightmapColor)
{
    // The + 1 lets 255 keep a channel whole: 200 x 256 >> 8 = 200, while 127 gives 200 x 128 >> 8
    // = 100.
    auto channel = [](uint8_t c, uint8_t l)
    { return static_cast<uint8_t>((static_cast<uint32_t>(c) * (static_cast<uint32_t>(l) + 1u)) >> 8); };
    return ColorRGBA32(channel(color.r, lightmapColor.r), channel(color.g, lightmapColor.g),
                       channel(color.b, lightmapColor.b), channel(color.a, lightmapColor.a));
}

Quaternionf TreeBendRotation(float s, float bendFactor, const Vector4f& wind, const Vector3f& position, float time)
{
    const float n1 = GradientNoise2D(0.22f * position.x - 4.7f * time, 9.005f * position.x);
    const float n2 = GradientNoise2D(0.22f * position.z - 4.3f * time, 9.005f * position.z);
    const float amplitude = s * bendFactor * wind.w * kPi / 180.0f;
    const Quaternionf sway = EulerToQuaternion(
        Vector3f(0.7f * (n1 + 0.69f) / 1.483f * amplitude, 0.0f, 0.5f * (n2 + 0.69f) / 1.483f * amplitude));
    const float length = std::sqrt(wind.x * wind.x + wind.z * wind.z);
    Quaternionf bend = Quaternionf::identity;
    if (length > 1e-5f)
    {
        // Half the bend angle, as a quaternion needs: S, bend factor and wind length of 1 bend by
        // 7 degrees, so a is 3.5 degrees in radians. The axis is horizontal and perpendicular to
        // the wind; wind along +x tilts the top towards +x.
        const float a = s * bendFactor * 7.0f * (kPi / 180.0f) * length * 0.5f;
        const float sinA = std::sin(a);
        bend = Quaternionf(wind.z / length * sinA, 0.0f, -wind.x / length * sinA, std::cos(a));
    }
    return bend * sway;
}

Matrix4x4f TreeBendMatrix(float s, float bendFactor, const Vector4f& wind, const Vector3f& position, float time)
{
    Matrix4x4f matrix;
    matrix.SetTRS(Vector3f(0.0f, 0.0f, 0.0f), TreeBendRotation(s, bendFactor, wind, position, time),
                  Vector3f(1.0f, 1.0f, 1.0f));
    return matrix;
}
