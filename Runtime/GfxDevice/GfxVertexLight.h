#pragma once
// The light record that lights hand to the device's SetLight, and the conversion of one fixed-function light
// into the built-in light vectors (zorva_LightColor/Position/SpotDirection/Atten of its index) that both
// generated and authored programs read.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>

// Light types as the device tells them apart: only directional lights are treated differently (by direction
// instead of position); every other type is positional.
constexpr int32_t kGfxLightDirectional = 1;

struct GfxVertexLight
{
    Vector4f position;      // world position, or the direction of a directional light; w unread
    Vector4f spotDirection; // w unread
    ColorRGBAf color;
    float range = 0.0f;
    float attenuationQuad = 0.0f; // the light's attenuation factor
    float spotAngle = 0.0f;       // degrees; 0 or less: not a spot light
    int32_t type = 0;
};

class GfxDevice;

constexpr int kMaxSupportedVertexLights = 8;

// Fills the built-in light vectors of light lightIndex (0..7) from the light, transformed by the device's
// current zorva_MatrixV; indices outside 0..7 are ignored.
void SetupVertexLightParams(GfxDevice& device, int lightIndex, const GfxVertexLight& light);
