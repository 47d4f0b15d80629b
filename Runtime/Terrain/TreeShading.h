#pragma once
// The values the tree renderer feeds the tree shaders: the four tree light slots, the squash factor of a
// mesh tree nearing the billboard start, its tint bytes, and its bend matrix (a sway from gradient noise
// scaled by the wind's turbulence, then a bend away from the wind's horizontal part).

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstddef>

constexpr int kTreeLightSlots = 4;

// One light as the tree pass sees it: its forward direction in world space, colour and intensity.
struct TreeLightInput
{
    Vector3f forward = Vector3f(0.0f, 0.0f, 1.0f);
    ColorRGBAf color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    float intensity = 1.0f;
};

// The four slots of "_TerrainTreeLightDirections0..3" and "_TerrainTreeLightColors0..3".
struct TreeLightSlots
{
    Vector4f directions[kTreeLightSlots];
    ColorRGBAf colors[kTreeLightSlots];
};

// Fills slot i from light i for the first four lights; the slots without a light get colour (0, 0, 0, 0)
// and keep their direction. Colours are linearised (r, g, b) in linear colour space.
void FillTreeLightSlots(TreeLightSlots& slots, const TreeLightInput* lights, size_t count, bool linear);

// S: 1 at and inside the billboard start, 0 at the mesh distance, smooth in between; 1 without a cross-fade.
float TreeSquashFactor(float billboardStart, float crossFadeLength, float distanceSqr);
// "_SquashAmount" from S.
inline float TreeSquashAmount(float s)
{
    return s + 0.04f * (1.0f - s);
}
// (color channel x (lightmap channel + 1)) >> 8 per channel.
ColorRGBA32 TreeTintBytes(const ColorRGBA32& color, const ColorRGBA32& lightmapColor);
// The bend rotation of a tree at world position P with squash S, its prototype's bend factor, the wind W
// (xyz force, w turbulence) and the time since the level was loaded.
Quaternionf TreeBendRotation(float s, float bendFactor, const Vector4f& wind, const Vector3f& position, float time);
Matrix4x4f TreeBendMatrix(float s, float bendFactor, const Vector4f& wind, const Vector3f& position, float time);
